// The registry calls: key handles over the two hives (HKEY_CURRENT_USER is the current user's
// key below HKEY_USERS, HKEY_CLASSES_ROOT the machine's Software\Classes), values of every type
// with the documented size rules, enumeration and key information.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "files/file_internal.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "registry/registry_store.h"
#include "security/current_user.h"

namespace korvplat {
namespace {

// Returned by JoinPath for a subkey path that starts with a backslash or has an empty component.
constexpr LONG kBadPathname = 161;  // ERROR_BAD_PATHNAME
constexpr LONG kNoAccess = 998;     // ERROR_NOACCESS
// Limit for one component of a subkey path, not for the whole path: JoinPath measures each part
// between backslashes on its own. RegEnumKeyExA sizes its wide buffer from the same number.
constexpr size_t kMaxKeyNameChars = 255;
constexpr size_t kMaxValueNameChars = 16383;
// Bound on one value's data, tested in RegSetValueExW before the bytes are copied. A hive stores
// each byte as two hex digits, so a value of this size takes 32 MiB in the file.
constexpr DWORD kMaxValueBytes = 16u * 1024u * 1024u;
// An access request that names no particular right; GrantedAccess turns it into KEY_ALL_ACCESS.
// RegOpenKeyW and RegCreateKeyW ask for it because their callers pass no access mask.
constexpr DWORD kMaximumAllowed = 0x02000000u;

// The object behind an opened HKEY: the handle value is its address. It holds no pointer into a
// hive, so each call looks the key up again in the current hive and compares ids.
struct KeyHandle {
  int hive = kHiveMachine;
  std::u16string path;  // below the hive root, as spelled by the caller
  uint64_t id = 0;
  REGSAM access = 0;
};

// What a handle names: a hive, a path, the key id it was opened on (0: a predefined key,
// which exists whether or not the store holds it yet) and its access.
struct KeyRef {
  // A KeyRef is a copy taken under g_keyLock, so a call can go on using it after the lock is
  // released, even when another thread closes the handle meanwhile.
  int hive = kHiveMachine;
  std::u16string path;
  uint64_t id = 0;
  REGSAM access = KEY_ALL_ACCESS;
};

// Guards g_keys and the lifetime of the objects in it. It is released before any hive is read or
// changed, so slow file work does not block other handle lookups.
std::mutex g_keyLock;
// Every open handle. An HKEY from a caller is looked up here before it is dereferenced, so an
// unknown or already closed value gives ERROR_INVALID_HANDLE instead of a read through a bad
// pointer.
std::set<KeyHandle *> g_keys;

// Turns an HKEY into a hive, path, id and access. The four predefined keys are compared by value
// first, since they are constants and not addresses of KeyHandle objects; they get id 0 and full
// access.
bool ResolveHandle(HKEY key, KeyRef *ref) {
  if (key == HKEY_LOCAL_MACHINE) {
    *ref = KeyRef{kHiveMachine, u"", 0, KEY_ALL_ACCESS};
    return true;
  }
  if (key == HKEY_USERS) {
    *ref = KeyRef{kHiveUsers, u"", 0, KEY_ALL_ACCESS};
    return true;
  }
  if (key == HKEY_CURRENT_USER) {
    std::string sid = CurrentUserSid();
    // A non-empty SID is needed here: with an empty path HKEY_CURRENT_USER would name the root of
    // the users hive, the same key as HKEY_USERS.
    if (sid.empty()) sid = "S-1-5-21-1000-1000-1000-1001";
    *ref = KeyRef{kHiveUsers, Utf8ToWide(sid), 0, KEY_ALL_ACCESS};
    return true;
  }
  if (key == HKEY_CLASSES_ROOT) {
    *ref = KeyRef{kHiveMachine, u"Software\\Classes", 0, KEY_ALL_ACCESS};
    return true;
  }
  // The lookup and the copy of the fields share one lock. RegCloseKey takes the object out of the
  // set under this lock before deleting it, so the object cannot vanish between the two steps.
  std::lock_guard<std::mutex> guard(g_keyLock);
  KeyHandle *h = reinterpret_cast<KeyHandle *>(key);
  if (g_keys.count(h) == 0) return false;
  *ref = KeyRef{h->hive, h->path, h->id, h->access};
  return true;
}

// Turns the requested mask into the specific rights that later calls test. Generic bits are
// expanded: a request of 0x80000000 alone is stored as KEY_READ, which lets values be read but
// fails the KEY_SET_VALUE test. A request of 0 gives a handle on which queries return
// ERROR_ACCESS_DENIED.
REGSAM GrantedAccess(REGSAM desired) {
  REGSAM granted = desired & (KEY_ALL_ACCESS | KEY_WOW64_64KEY | KEY_WOW64_32KEY);
  if (desired & (0x80000000u | kMaximumAllowed | 0x10000000u)) granted |= KEY_READ;     // generic read, all
  if (desired & (0x40000000u | kMaximumAllowed | 0x10000000u)) granted |= KEY_WRITE;    // generic write, all
  if (desired & (kMaximumAllowed | 0x10000000u)) granted |= KEY_ALL_ACCESS;
  return granted;
}

// Checks a subkey path and joins it to the handle's path. ERROR_SUCCESS or an error code.
LONG JoinPath(const KeyRef &ref, LPCWSTR subKey, std::u16string *out) {
  *out = ref.path;
  // No subkey means the key the handle itself names, so the path stays as it is.
  if (subKey == nullptr || subKey[0] == 0) return ERROR_SUCCESS;
  std::u16string sub(subKey, WideLen(subKey));
  if (sub[0] == u'\\') return kBadPathname;
  // One trailing backslash is accepted: "A\B\" becomes "A\B". A lone backslash was refused on the
  // line before, so the string cannot become empty here.
  if (sub.back() == u'\\') sub.pop_back();
  size_t pos = 0;
  // The loop also runs with pos equal to the size, which is how an empty last component is caught.
  // "A\\" (two backslashes) loses one above, leaving "A\"; after "A" pos is 2, the length is 0 and
  // the path is refused.
  while (pos <= sub.size()) {
    size_t next = sub.find(u'\\', pos);
    if (next == std::u16string::npos) next = sub.size();
    size_t len = next - pos;
    if (len == 0) return kBadPathname;
    if (len > kMaxKeyNameChars) return ERROR_INVALID_PARAMETER;
    pos = next + 1;
  }
  *out = out->empty() ? sub : *out + u"\\" + sub;
  return ERROR_SUCCESS;
}

// The key a handle names in a hive copy; NULL with the error when it is gone. A predefined
// key that the store does not hold yet reads as an empty key (`*virtualRoot` set).
const RegKey *FindRefKey(const RegHive &hive, const KeyRef &ref, LONG *error, bool *virtualRoot) {
  *virtualRoot = false;
  // Keys are indexed by folded path, so the lookup ignores case whatever spelling the handle
  // carries.
  auto it = hive.keys.find(FoldName(ref.path));
  if (it == hive.keys.end()) {
    if (ref.id == 0) {
      *virtualRoot = true;
      *error = ERROR_SUCCESS;
    } else {
      *error = ERROR_KEY_DELETED;
    }
    return nullptr;
  }
  // The path exists but may be another key: if a key with id 7 was deleted and made again as id
  // 12, a handle opened on 7 must report the deletion and not act on the new key.
  if (ref.id != 0 && it->second.id != ref.id) {
    *error = ERROR_KEY_DELETED;
    return nullptr;
  }
  *error = ERROR_SUCCESS;
  return &it->second;
}

// Reads the key a handle names for a query that needs `access`. The hive copy keeps the key
// alive; a NULL key with ERROR_SUCCESS is a predefined key the store does not hold yet.
LONG ReadRefKey(const KeyRef &ref, REGSAM access, std::shared_ptr<const RegHive> *hive, const RegKey **key) {
  *key = nullptr;
  // Passes when the handle has any bit of `access`; the callers each ask for a single right, so
  // this is a plain yes or no.
  if (!(ref.access & access)) return ERROR_ACCESS_DENIED;
  LONG rc = ReadHive(ref.hive, hive);
  if (rc != ERROR_SUCCESS) return rc;
  // The flag is not needed here, because a NULL key together with ERROR_SUCCESS already tells the
  // caller the same.
  bool virtualRoot = false;
  *key = FindRefKey(**hive, ref, &rc, &virtualRoot);
  return rc;
}

// The current time as one 64-bit number, the form in which a key's lastWrite is kept and written
// to the hive file.
uint64_t NowFileTime() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return FileTimeToU64(ft);
}

// Creates every missing key of `path` in a hive copy; returns the key and whether it was new.
RegKey *CreatePath(RegHive *hive, const std::u16string &path, bool *created) {
  *created = false;
  // The root is the start, so an empty path returns the root key. The indexing also makes the root
  // entry if the hive has none.
  RegKey *key = &hive->keys[std::u16string()];
  size_t pos = 0;
  while (pos < path.size()) {
    size_t next = path.find(u'\\', pos);
    if (next == std::u16string::npos) next = path.size();
    // The prefix grows by one component per round: "A\B\C" is handled as "A", "A\B", "A\B\C".
    // Parents are made before children, which keeps the rule checked by Parse that every key's
    // parent is present.
    std::u16string prefix = path.substr(0, next);
    std::u16string folded = FoldName(prefix);
    auto it = hive->keys.find(folded);
    if (it == hive->keys.end()) {
      // Only a missing key is filled in; one that exists keeps its id, time and spelling, so open
      // handles to it stay valid.
      RegKey fresh;
      fresh.path = prefix;
      // The counter moves on with each new key and is saved with the hive. A deleted key's id is
      // thus not handed out again, which is what FindRefKey relies on.
      fresh.id = hive->nextId++;
      fresh.lastWrite = NowFileTime();
      it = hive->keys.emplace(folded, fresh).first;
      *created = true;
    }
    key = &it->second;
    pos = next + 1;
  }
  // The pointer leads into the hive copy being changed; callers must take what they need from it
  // before their ChangeHive callback ends.
  return key;
}

// A null key is allowed and holds no values: it is a predefined key not stored yet. An empty name
// finds the key's default value.
const RegValue *FindValue(const RegKey *key, const std::u16string &name) {
  if (key == nullptr) return nullptr;
  for (const RegValue &v : key->values)
    if (SameNameNoCase(v.name, name)) return &v;
  return nullptr;
}

// Makes the object behind a new HKEY. It is filled in before it enters g_keys, so other threads
// see it complete, and it lives until RegCloseKey. Both callers pass the path as the store spells
// it.
HKEY NewHandle(int hive, const std::u16string &path, uint64_t id, REGSAM access) {
  KeyHandle *h = new KeyHandle;
  h->hive = hive;
  h->path = path;
  h->id = id;
  h->access = access;
  std::lock_guard<std::mutex> guard(g_keyLock);
  g_keys.insert(h);
  return reinterpret_cast<HKEY>(h);
}

// Copies a name into a caller buffer of `*chars` characters (with the terminator).
LONG CopyName(const std::u16string &name, LPWSTR buffer, LPDWORD chars) {
  // On input `*chars` counts the terminator, on output it does not: "Run" needs 4 and reports 3.
  // When the buffer is too small, both buffer and count are left as they were.
  if (name.size() + 1 > *chars) return ERROR_MORE_DATA;
  for (size_t i = 0; i < name.size(); ++i) buffer[i] = name[i];
  buffer[name.size()] = 0;
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// The documented data rules: no buffer gives the size; a short buffer gives ERROR_MORE_DATA
// with the size needed.
LONG CopyData(const RegValue &value, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  // The type is given even when the data does not fit, so a caller can learn type and size in one
  // call.
  if (type != nullptr) *type = value.type;
  DWORD size = static_cast<DWORD>(value.data.size());
  // Without a size pointer there is nowhere to report a length, and the callers have already
  // refused a data buffer without one, so only the type was wanted.
  if (dataSize == nullptr) return ERROR_SUCCESS;
  if (data == nullptr) {
    *dataSize = size;
    return ERROR_SUCCESS;
  }
  // Nothing is copied in part: 10 stored bytes and a 4-byte buffer set `*dataSize` to 10 and leave
  // the buffer alone.
  if (*dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  if (size > 0) std::copy(value.data.begin(), value.data.end(), data);
  *dataSize = size;
  return ERROR_SUCCESS;
}

}  // namespace
}  // namespace korvplat

using namespace korvplat;

// Resolves the handle, joins the path, then looks it up in the current hive. The result is set to
// null first, so a caller does not see an old handle after a failure.
KORVAPI LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM desired, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  KeyRef ref;
  if (!ResolveHandle(key, &ref)) return ERROR_INVALID_HANDLE;
  std::u16string path;
  LONG rc = JoinPath(ref, subKey, &path);
  if (rc != ERROR_SUCCESS) return rc;
  std::shared_ptr<const RegHive> hive;
  rc = ReadHive(ref.hive, &hive);
  if (rc != ERROR_SUCCESS) return rc;
  bool virtualRoot = false;
  // The found key is ignored; the call only makes sure the parent handle's own key still exists,
  // so that a deleted parent gives ERROR_KEY_DELETED and not a missing subkey.
  FindRefKey(*hive, ref, &rc, &virtualRoot);
  if (rc != ERROR_SUCCESS) return rc;
  // This must come before the lookup: a predefined key may not be in the store yet and would
  // otherwise be reported as not found. No object is allocated, and closing the returned value
  // does nothing.
  if (path == ref.path && ref.id == 0) {
    *result = key;  // a predefined key opened on itself is the predefined key
    return ERROR_SUCCESS;
  }
  auto it = hive->keys.find(FoldName(path));
  if (it == hive->keys.end()) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(ref.hive, it->second.path, it->second.id, GrantedAccess(desired));
  return ERROR_SUCCESS;
}

KORVAPI LSTATUS WINAPI RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  return RegOpenKeyExW(key, subKey, 0, kMaximumAllowed, result);
}

// Opens the key or creates it with all missing parents. The work is done inside ChangeHive, so the
// check of the parent, the search and the creation all see one state of the hive.
KORVAPI LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM desired,
                                       LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  if (result == nullptr || subKey == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  KeyRef ref;
  if (!ResolveHandle(key, &ref)) return ERROR_INVALID_HANDLE;
  // An empty subkey names the handle's own key, for which the right to create subkeys is not
  // asked.
  if (!(ref.access & KEY_CREATE_SUB_KEY) && subKey[0] != 0) return ERROR_ACCESS_DENIED;
  std::u16string path;
  LONG rc = JoinPath(ref, subKey, &path);
  if (rc != ERROR_SUCCESS) return rc;
  bool created = false;
  std::u16string spelled;
  uint64_t id = 0;
  // The lambda copies spelling and id out to locals because the RegKey belongs to ChangeHive's
  // private copy, which is gone when the call returns.
  rc = ChangeHive(ref.hive, [&](RegHive *hive, bool *changed) -> LONG {
    LONG error = ERROR_SUCCESS;
    bool virtualRoot = false;
    // Checked again on the hive under change: without it CreatePath would quietly bring back a
    // parent key that was deleted after the handle was opened.
    FindRefKey(*hive, ref, &error, &virtualRoot);
    if (error != ERROR_SUCCESS) return error;
    RegKey *target = CreatePath(hive, path, &created);
    spelled = target->path;
    id = target->id;
    *changed = created;
    return ERROR_SUCCESS;
  });
  // The handle is made only after the hive was written, so a failed write leaves no handle to a
  // key that does not exist.
  if (rc != ERROR_SUCCESS) return rc;
  if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(ref.hive, spelled, id, GrantedAccess(desired));
  return ERROR_SUCCESS;
}

// RegCreateKeyExW refuses a null subkey, while this form takes it as the key itself, hence the
// empty string.
KORVAPI LSTATUS WINAPI RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  if (subKey == nullptr) subKey = u"";
  return RegCreateKeyExW(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, kMaximumAllowed, nullptr, result, nullptr);
}

KORVAPI LSTATUS WINAPI RegCloseKey(HKEY key) {
  KeyRef ref;
  if (!ResolveHandle(key, &ref)) return ERROR_INVALID_HANDLE;
  if (ref.id == 0) return ERROR_SUCCESS;  // predefined keys stay open
  KeyHandle *h = reinterpret_cast<KeyHandle *>(key);
  {
    std::lock_guard<std::mutex> guard(g_keyLock);
    // Two threads closing one handle can both get past ResolveHandle. Only the one whose erase
    // removes the entry goes on to delete the object; the other gets ERROR_INVALID_HANDLE.
    if (g_keys.erase(h) == 0) return ERROR_INVALID_HANDLE;
  }
  delete h;
  return ERROR_SUCCESS;
}

KORVAPI LSTATUS WINAPI RegFlushKey(HKEY key) {
  KeyRef ref;
  return ResolveHandle(key, &ref) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;  // every change is on disk already
}

KORVAPI LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                        LPDWORD dataSize) {
  KeyRef ref;
  if (!ResolveHandle(key, &ref)) return ERROR_INVALID_HANDLE;
  if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) return ERROR_INVALID_PARAMETER;
  // `hive` must stay in scope as long as `k` and `v` are used, since both point into it. It is an
  // unchanging copy, so another thread's write does not disturb the read.
  std::shared_ptr<const RegHive> hive;
  const RegKey *k = nullptr;
  LONG rc = ReadRefKey(ref, KEY_QUERY_VALUE, &hive, &k);
  if (rc != ERROR_SUCCESS) return rc;
  const RegValue *v = FindValue(k, valueName == nullptr ? std::u16string() : std::u16string(valueName, WideLen(valueName)));
  if (v == nullptr) return ERROR_FILE_NOT_FOUND;
  return CopyData(*v, type, data, dataSize);
}

KORVAPI LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE *data,
                                      DWORD dataSize) {
  KeyRef ref;
  if (!ResolveHandle(key, &ref)) return ERROR_INVALID_HANDLE;
  if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  // A null buffer is accepted only with size 0, which stores an empty value.
  if (data == nullptr && dataSize != 0) return kNoAccess;
  if (dataSize > kMaxValueBytes) return ERROR_INVALID_PARAMETER;
  std::u16string name = valueName == nullptr ? std::u16string() : std::u16string(valueName, WideLen(valueName));
  if (name.size() > kMaxValueNameChars) return ERROR_INVALID_PARAMETER;
  std::string bytes(reinterpret_cast<const char *>(data), data == nullptr ? 0 : dataSize);
  return ChangeHive(ref.hive, [&](RegHive *hive, bool *changed) -> LONG {
    LONG error = ERROR_SUCCESS;
    bool virtualRoot = false;
    // The cast is sound because `hive` is the writable copy that ChangeHive made; FindRefKey
    // merely returns a const pointer into it.
    RegKey *k = const_cast<RegKey *>(FindRefKey(*hive, ref, &error, &virtualRoot));
    if (error != ERROR_SUCCESS) return error;
    // Success without a key means a predefined key not stored yet. The first value set on
    // HKEY_CURRENT_USER, for instance, creates the user's key under the users hive here.
    if (k == nullptr) {
      bool created = false;
      k = CreatePath(hive, ref.path, &created);
    }
    RegValue *target = nullptr;
    for (RegValue &v : k->values)
      if (SameNameNoCase(v.name, name)) target = &v;
    if (target == nullptr) {
      // A new value goes to the end, so the indexes RegEnumValueW gave for earlier values still
      // hold. An existing value keeps its place and the spelling of its name; only type and data
      // are replaced.
      k->values.push_back(RegValue{name, type, std::string()});
      target = &k->values.back();
    }
    target->type = type;
    target->data = bytes;
    k->lastWrite = NowFileTime();
    *changed = true;
    return ERROR_SUCCESS;
  });
}

KORVAPI LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  KeyRef ref;
  if (!ResolveHandle(key, &ref)) return ERROR_INVALID_HANDLE;
  if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::u16string name = valueName == nullptr ? std::u16string() : std::u16string(valueName, WideLen(valueName));
  return ChangeHive(ref.hive, [&](RegHive *hive, bool *changed) -> LONG {
    LONG error = ERROR_SUCCESS;
    bool virtualRoot = false;
    RegKey *k = const_cast<RegKey *>(FindRefKey(*hive, ref, &error, &virtualRoot));
    if (error != ERROR_SUCCESS) return error;
    if (k == nullptr) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    for (size_t i = 0; i < k->values.size(); ++i) {
      if (!SameNameNoCase(k->values[i].name, name)) continue;
      // Later values move down by one: after value 0 is deleted, the former value 1 has index 0.
      // The function returns at once, so the loop does not go on over the shifted list.
      k->values.erase(k->values.begin() + static_cast<long>(i));
      k->lastWrite = NowFileTime();
      *changed = true;
      return static_cast<LONG>(ERROR_SUCCESS);
    }
    return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  });
}

KORVAPI LSTATUS WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
  KeyRef ref;
  if (!ResolveHandle(key, &ref)) return ERROR_INVALID_HANDLE;
  std::u16string path;
  LONG rc = JoinPath(ref, subKey, &path);
  if (rc != ERROR_SUCCESS) return rc;
  // An empty path is a hive root; an unchanged path with id 0 is a predefined key such as
  // HKEY_CURRENT_USER. An empty subkey on an ordinary handle passes and deletes that handle's own
  // key, after which the handle reports ERROR_KEY_DELETED.
  if (path.empty() || (path == ref.path && ref.id == 0)) return ERROR_ACCESS_DENIED;  // a root stays
  return ChangeHive(ref.hive, [&](RegHive *hive, bool *changed) -> LONG {
    LONG error = ERROR_SUCCESS;
    bool virtualRoot = false;
    FindRefKey(*hive, ref, &error, &virtualRoot);
    if (error != ERROR_SUCCESS) return error;
    std::u16string folded = FoldName(path);
    auto it = hive->keys.find(folded);
    if (it == hive->keys.end()) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    // Deleting "A" while "A\B" exists would leave a key without its parent, and Parse refuses such
    // a hive.
    if (!RegChildren(*hive, folded).empty()) return static_cast<LONG>(ERROR_ACCESS_DENIED);
    hive->keys.erase(it);
    *changed = true;
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}

KORVAPI LSTATUS WINAPI RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classChars, LPDWORD reserved,
                                        LPDWORD subKeys, LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values,
                                        LPDWORD maxValueNameLen, LPDWORD maxValueLen, LPDWORD securityDescriptor,
                                        PFILETIME lastWriteTime) {
  KeyRef ref;
  if (!ResolveHandle(key, &ref)) return ERROR_INVALID_HANDLE;
  if (reserved != nullptr || (keyClass != nullptr && classChars == nullptr)) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const RegHive> hive;
  const RegKey *k = nullptr;
  LONG rc = ReadRefKey(ref, KEY_QUERY_VALUE, &hive, &k);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<const RegKey *> children;
  if (k != nullptr) children = RegChildren(*hive, FoldName(ref.path));
  DWORD maxChild = 0, maxName = 0, maxData = 0;
  // Name lengths are in characters without the terminator: children "Run" and "Services" give 8,
  // so a caller needs room for 9. Data sizes below are in bytes.
  for (const RegKey *c : children) maxChild = std::max<DWORD>(maxChild, static_cast<DWORD>(RegLeafName(c->path).size()));
  if (k != nullptr) {
    for (const RegValue &v : k->values) {
      maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
      maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
    }
  }
  if (keyClass != nullptr) {
    // Tested before any output is written, so a class buffer without room for the terminator
    // leaves all the results untouched.
    if (*classChars < 1) return ERROR_MORE_DATA;
    keyClass[0] = 0;
  }
  if (classChars != nullptr) *classChars = 0;
  if (subKeys != nullptr) *subKeys = static_cast<DWORD>(children.size());
  if (maxSubKeyLen != nullptr) *maxSubKeyLen = maxChild;
  if (maxClassLen != nullptr) *maxClassLen = 0;
  if (values != nullptr) *values = k == nullptr ? 0 : static_cast<DWORD>(k->values.size());
  if (maxValueNameLen != nullptr) *maxValueNameLen = maxName;
  if (maxValueLen != nullptr) *maxValueLen = maxData;
  if (securityDescriptor != nullptr) *securityDescriptor = 0;
  if (lastWriteTime != nullptr) *lastWriteTime = FileTimeFromU64(k == nullptr ? 0 : k->lastWrite);
  return ERROR_SUCCESS;
}

KORVAPI LSTATUS WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameChars,
                                     LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  KeyRef ref;
  if (!ResolveHandle(key, &ref)) return ERROR_INVALID_HANDLE;
  if (valueName == nullptr || valueNameChars == nullptr || reserved != nullptr ||
      (data != nullptr && dataSize == nullptr))
    return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const RegHive> hive;
  const RegKey *k = nullptr;
  LONG rc = ReadRefKey(ref, KEY_QUERY_VALUE, &hive, &k);
  if (rc != ERROR_SUCCESS) return rc;
  // A predefined key not stored yet enumerates as empty. Each call reads the current hive, so
  // adding or deleting values between calls can change what an index means.
  if (k == nullptr || index >= k->values.size()) return ERROR_NO_MORE_ITEMS;
  const RegValue &v = k->values[index];
  // The name is copied before the data. If the data then does not fit, the name length has already
  // been overwritten, and a caller that retries must set the name capacity again.
  rc = CopyName(v.name, valueName, valueNameChars);
  if (rc != ERROR_SUCCESS) return rc;
  return CopyData(v, type, data, dataSize);
}

KORVAPI LSTATUS WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved,
                                     LPWSTR keyClass, LPDWORD classChars, PFILETIME lastWriteTime) {
  KeyRef ref;
  if (!ResolveHandle(key, &ref)) return ERROR_INVALID_HANDLE;
  if (name == nullptr || nameChars == nullptr || reserved != nullptr || (keyClass != nullptr && classChars == nullptr))
    return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const RegHive> hive;
  const RegKey *k = nullptr;
  LONG rc = ReadRefKey(ref, KEY_ENUMERATE_SUB_KEYS, &hive, &k);
  if (rc != ERROR_SUCCESS) return rc;
  // A key that is not stored cannot have children either, since a stored key always has its parent
  // stored.
  if (k == nullptr) return ERROR_NO_MORE_ITEMS;
  // The children come in the order of their folded paths, and only the last component is returned:
  // "Software\Foo" yields "Foo".
  std::vector<const RegKey *> children = RegChildren(*hive, FoldName(ref.path));
  if (index >= children.size()) return ERROR_NO_MORE_ITEMS;
  const RegKey *child = children[index];
  rc = CopyName(RegLeafName(child->path), name, nameChars);
  if (rc != ERROR_SUCCESS) return rc;
  if (keyClass != nullptr && *classChars > 0) keyClass[0] = 0;
  if (classChars != nullptr) *classChars = 0;
  if (lastWriteTime != nullptr) *lastWriteTime = FileTimeFromU64(child->lastWrite);
  return ERROR_SUCCESS;
}

KORVAPI LSTATUS WINAPI RegEnumKeyW(HKEY key, DWORD index, LPWSTR name, DWORD nameChars) {
  // The size is passed by value, so the wide call gets a local copy to update; the caller finds
  // the name's length by its terminator.
  DWORD chars = nameChars;
  return RegEnumKeyExW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
}

// ---- The 8-bit forms, over the wide ones ----
namespace {

// ANSI text (NUL-terminated) to UTF-16; a null pointer stays null.
bool AnsiToWide(LPCSTR text, std::u16string *out, bool *isNull) {
  *isNull = text == nullptr;
  out->clear();
  if (text == nullptr) return true;
  // The length -1 makes the count include the terminator: "abc" gives 4, the string is sized to 4,
  // and dropping the last character leaves 3.
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return false;
  out->resize(static_cast<size_t>(n));
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, &(*out)[0], n) != n) return false;
  out->pop_back();  // the NUL
  return true;
}

// UTF-16 characters (NULs among them kept) to ANSI bytes.
std::string WideToAnsi(const char16_t *text, size_t chars) {
  // The explicit count, and not -1, keeps NULs inside the text, which a REG_MULTI_SZ list needs.
  // Zero is handled first because WideCharToMultiByte treats a zero length as an error.
  if (chars == 0) return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(chars), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(chars), &out[0], n, nullptr, nullptr);
  return out;
}

}  // namespace

KORVAPI LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
  std::u16string wide;
  bool isNull = false;
  if (!AnsiToWide(subKey, &wide, &isNull)) {
    if (result != nullptr) *result = nullptr;
    return ERROR_INVALID_PARAMETER;
  }
  // Null and empty names are kept apart on the way to the wide call, so it applies its own rule to
  // each.
  return RegOpenKeyExW(key, isNull ? nullptr : wide.c_str(), options, desired, result);
}

KORVAPI LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                        LPDWORD dataSize) {
  if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) return ERROR_INVALID_PARAMETER;
  std::u16string name;
  bool isNull = false;
  if (!AnsiToWide(valueName, &name, &isNull)) return ERROR_INVALID_PARAMETER;
  LPCWSTR wideName = isNull ? nullptr : name.c_str();
  DWORD storedType = 0, storedSize = 0;
  // The whole value is read first, whatever buffer the caller gave, because the ANSI size is known
  // only after conversion. This call gets the size and the next one the data.
  LSTATUS rc = RegQueryValueExW(key, wideName, nullptr, &storedType, nullptr, &storedSize);
  if (rc != ERROR_SUCCESS) return rc;
  std::string bytes(storedSize, '\0');
  if (storedSize > 0) {
    rc = RegQueryValueExW(key, wideName, nullptr, &storedType, reinterpret_cast<LPBYTE>(&bytes[0]), &storedSize);
    if (rc != ERROR_SUCCESS) return rc;
    // The value may have been replaced between the two reads. A shorter one is trimmed here; a
    // longer one made the second read return ERROR_MORE_DATA.
    bytes.resize(storedSize);
  }
  if (storedType == REG_SZ || storedType == REG_EXPAND_SZ || storedType == REG_MULTI_SZ) {
    // An odd last byte is dropped: 7 bytes give 3 characters. "Hi" stored with its terminator is 6
    // bytes and comes back as 3.
    std::u16string text(bytes.size() / 2, u'\0');
    if (!text.empty()) std::memcpy(&text[0], bytes.data(), text.size() * 2);
    bytes = WideToAnsi(text.data(), text.size());
  }
  if (type != nullptr) *type = storedType;
  if (dataSize == nullptr) return ERROR_SUCCESS;
  const DWORD needed = static_cast<DWORD>(bytes.size());
  if (data != nullptr && *dataSize < needed) {
    *dataSize = needed;
    return ERROR_MORE_DATA;
  }
  if (data != nullptr && needed > 0) std::memcpy(data, bytes.data(), needed);
  *dataSize = needed;
  return ERROR_SUCCESS;
}

KORVAPI LSTATUS WINAPI RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classChars, LPDWORD reserved,
                                        LPDWORD subKeys, LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values,
                                        LPDWORD maxValueNameLen, LPDWORD maxValueLen, LPDWORD securityDescriptor,
                                        PFILETIME lastWriteTime) {
  if (reserved != nullptr || (keyClass != nullptr && classChars == nullptr)) return ERROR_INVALID_PARAMETER;
  // The class arguments are kept from the wide call, as the caller's class buffer holds 8-bit
  // characters; the empty class is written below.
  LSTATUS rc = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, subKeys, maxSubKeyLen, maxClassLen, values,
                                maxValueNameLen, maxValueLen, securityDescriptor, lastWriteTime);
  if (rc != ERROR_SUCCESS) return rc;
  if (keyClass != nullptr) {
    if (*classChars < 1) return ERROR_MORE_DATA;
    keyClass[0] = 0;
  }
  if (classChars != nullptr) *classChars = 0;  // keys carry no class
  return ERROR_SUCCESS;
}

KORVAPI LSTATUS WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD reserved,
                                     LPSTR keyClass, LPDWORD classChars, PFILETIME lastWriteTime) {
  if (name == nullptr || nameChars == nullptr || reserved != nullptr || (keyClass != nullptr && classChars == nullptr))
    return ERROR_INVALID_PARAMETER;
  // Room for the longest component JoinPath lets through, 255 characters, and the terminator.
  WCHAR wide[kMaxKeyNameChars + 1] = {};
  DWORD wideChars = kMaxKeyNameChars + 1;
  LSTATUS rc = RegEnumKeyExW(key, index, wide, &wideChars, nullptr, nullptr, nullptr, lastWriteTime);
  if (rc != ERROR_SUCCESS) return rc;
  const std::string text = WideToAnsi(wide, wideChars);
  // Measured after conversion, because one UTF-16 character can take more than one byte in the
  // ANSI code page.
  if (text.size() + 1 > *nameChars) return ERROR_MORE_DATA;
  std::memcpy(name, text.c_str(), text.size() + 1);
  *nameChars = static_cast<DWORD>(text.size());
  if (keyClass != nullptr && *classChars > 0) keyClass[0] = 0;
  if (classChars != nullptr) *classChars = 0;
  return ERROR_SUCCESS;
}
