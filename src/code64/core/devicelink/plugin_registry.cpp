// The plug-in registry reader: the category's subkeys under HKLM
// "Software\TARVO\KorvPlugins" and the "KORVPLUG.ini" of the driver folder, merged into one
// list in which a plug-in registered in both places appears once, with the registry's values.
#include "devicelink/plugin_registry.h"

#include <cstdio>
#include <cstring>

#include "services/memory.h"

// A copy of `text` (`length` bytes) in a zero-filled block of its own.
static LPSTR CopyText(const char *text, size_t length) {
  LPSTR copy = static_cast<LPSTR>(AllocZero(length + 1));
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}

static void FreeEntry(PluginEntry *entry) {
  if (entry == nullptr) return;
  FreeIfNotNull(entry->id);
  FreeIfNotNull(entry->name);
  FreeIfNotNull(entry->installPath);
  FreeIfNotNull(entry);
}

void FreePluginList(PluginList *list) {
  if (list == nullptr) return;
  if (list->entries != nullptr)
    for (DWORD i = 0; i < list->count; ++i) FreeEntry(list->entries[i]);
  FreeIfNotNull(list->entries);
  FreeIfNotNull(list);
}

void FreePluginIdList(PluginIdList *list) {
  if (list == nullptr) return;
  if (list->ids != nullptr)
    for (DWORD i = 0; i < list->count; ++i) FreeIfNotNull(list->ids[i]);
  FreeIfNotNull(list->ids);
  FreeIfNotNull(list);
}

// An id list with room for `capacity` ids (count 0), or none.
static PluginIdList *NewIdList(DWORD capacity) {
  PluginIdList *list = static_cast<PluginIdList *>(AllocZero(sizeof(PluginIdList)));
  if (list == nullptr) return nullptr;
  list->ids = static_cast<LPSTR *>(AllocZero(sizeof(LPSTR) * (capacity == 0 ? 1 : capacity)));
  if (list->ids == nullptr) {
    FreeIfNotNull(list);
    return nullptr;
  }
  return list;
}

static bool IsPluginIdInList(const char *id, const PluginIdList *list) {
  if (list == nullptr) return false;
  for (DWORD i = 0; i < list->count; ++i)
    if (lstrcmpiA(id, list->ids[i]) == 0) return true;
  return false;
}

// "Software\TARVO\KorvPlugins\<category>[\<id>]" into `out`; false when it does not fit.
static bool PluginKeyPath(char *out, size_t size, LPCSTR category, LPCSTR id) {
  int n = id == nullptr ? std::snprintf(out, size, "%s\\%s", PLUGIN_REGISTRY_KEY, category)
                        : std::snprintf(out, size, "%s\\%s\\%s", PLUGIN_REGISTRY_KEY, category, id);
  return n > 0 && static_cast<size_t>(n) < size;
}

// The category's subkey names of 1 to 250 characters, in index order; none when there are
// none (or memory runs out: `*failed`).
static PluginIdList *EnumPluginRegistryIds(LPCSTR category, bool *failed) {
  char path[600];
  if (!PluginKeyPath(path, sizeof path, category, nullptr)) return nullptr;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  PluginIdList *list = nullptr;
  DWORD subKeys = 0;
  if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr) == ERROR_SUCCESS &&
      subKeys > 0) {
    list = NewIdList(subKeys);
    if (list == nullptr) *failed = true;
    for (DWORD i = 0; list != nullptr && i < subKeys; ++i) {
      char name[PLUGIN_ID_MAX_CHARS + 1] = {};
      DWORD chars = sizeof name;
      LSTATUS rc = RegEnumKeyExA(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
      if (rc == ERROR_NO_MORE_ITEMS) break;
      if (rc != ERROR_SUCCESS || chars == 0 || chars > PLUGIN_ID_MAX_CHARS) continue;  // too long: skipped
      LPSTR copy = CopyText(name, chars);
      if (copy == nullptr) {
        *failed = true;
        break;
      }
      list->ids[list->count++] = copy;
    }
  }
  RegCloseKey(key);
  if (*failed || (list != nullptr && list->count == 0)) {
    FreePluginIdList(list);
    list = nullptr;
  }
  return list;
}

// Whether a key name is "PluginID" (any case) followed by at least one character.
static bool StartsWithPluginId(const char *key) {
  static const char kPrefix[] = "pluginid";
  for (size_t i = 0; i < 8; ++i) {
    char c = key[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kPrefix[i]) return false;
  }
  return key[8] != 0;
}

// "PluginID<n>" for n below the section's "Count", as the INI names them; only the keys the
// section holds are read, so a huge count costs nothing.
static PluginIdList *ReadPluginIniIds(LPCSTR iniPath, LPCSTR category, const PluginIdList *regIds, bool *failed) {
  const INT count = static_cast<INT>(GetPrivateProfileIntA(category, "Count", 0, iniPath));
  if (count <= 0) return nullptr;
  // The section's key names, to find which of the numbered keys exist.
  const DWORD keysSize = 65536;
  char *keys = static_cast<char *>(AllocZero(keysSize));
  if (keys == nullptr) {
    *failed = true;
    return nullptr;
  }
  DWORD keysLength = GetPrivateProfileStringA(category, nullptr, "", keys, keysSize, iniPath);
  DWORD present = 0;
  for (DWORD at = 0; at < keysLength; at += static_cast<DWORD>(std::strlen(keys + at)) + 1) ++present;
  PluginIdList *list = NewIdList(present);
  if (list == nullptr) *failed = true;
  // Numbers in ascending order: each round takes the smallest one above the last.
  long long last = -1;
  while (list != nullptr && !*failed) {
    long long next = -1;
    for (DWORD at = 0; at < keysLength; at += static_cast<DWORD>(std::strlen(keys + at)) + 1) {
      const char *k = keys + at;
      if (!StartsWithPluginId(k)) continue;
      // The decimal form "%d" gives: no sign, no leading zero, no other character.
      const char *digits = k + 8;
      if (digits[0] == '0' && digits[1] != 0) continue;
      long long n = 0;
      bool ok = true;
      for (const char *d = digits; *d != 0 && ok; ++d) {
        ok = *d >= '0' && *d <= '9' && n < 10000000000LL;
        n = n * 10 + (*d - '0');
      }
      if (!ok || n >= count || n <= last) continue;
      if (next < 0 || n < next) next = n;
    }
    if (next < 0) break;
    last = next;
    char keyName[32];
    std::snprintf(keyName, sizeof keyName, "PluginID%lld", next);
    char id[PLUGIN_STRING_BYTES] = {};
    DWORD length = GetPrivateProfileStringA(category, keyName, "", id, sizeof id, iniPath);
    if (length < 1 || length > PLUGIN_ID_MAX_CHARS || IsPluginIdInList(id, regIds)) continue;
    if (list->count >= present) break;
    LPSTR copy = CopyText(id, length);
    if (copy == nullptr) {
      *failed = true;
      break;
    }
    list->ids[list->count++] = copy;
  }
  FreeIfNotNull(keys);
  if (*failed || (list != nullptr && list->count == 0)) {
    FreePluginIdList(list);
    list = nullptr;
  }
  return list;
}

// A string value under 252 bytes; none when absent, too long or not a string.
static bool ReadRegistryString(HKEY key, LPCSTR name, LPSTR *out) {
  char buffer[PLUGIN_STRING_BYTES + 1] = {};
  DWORD type = 0, size = PLUGIN_STRING_BYTES;
  *out = nullptr;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(buffer), &size) != ERROR_SUCCESS)
    return true;
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size >= PLUGIN_STRING_BYTES) return true;
  *out = CopyText(buffer, std::strlen(buffer));
  return *out != nullptr;
}

static DWORD ReadRegistryNumber(HKEY key, LPCSTR name) {
  DWORD value = 0, type = 0, size = sizeof value;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) != ERROR_SUCCESS ||
      size != sizeof value)
    return 0;
  return value;
}

// A zero-filled list with room for `capacity` entries.
static PluginList *NewPluginList(DWORD capacity) {
  PluginList *list = static_cast<PluginList *>(AllocZero(sizeof(PluginList)));
  if (list == nullptr) return nullptr;
  list->entries = static_cast<PluginEntry **>(AllocZero(sizeof(PluginEntry *) * (capacity == 0 ? 1 : capacity)));
  if (list->entries == nullptr) {
    FreeIfNotNull(list);
    return nullptr;
  }
  return list;
}

static PluginEntry *NewEntry(LPCSTR id) {
  PluginEntry *entry = static_cast<PluginEntry *>(AllocZero(sizeof(PluginEntry)));
  if (entry == nullptr) return nullptr;
  entry->id = CopyText(id, std::strlen(id));
  if (entry->id == nullptr) {
    FreeIfNotNull(entry);
    return nullptr;
  }
  return entry;
}

// One entry per registry id whose key opens; false when memory runs out.
static bool AppendRegistryPlugins(PluginList *list, LPCSTR category, const PluginIdList *ids) {
  for (DWORD i = 0; i < ids->count; ++i) {
    char path[600];
    HKEY key = nullptr;
    if (!PluginKeyPath(path, sizeof path, category, ids->ids[i]) ||
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
      continue;
    PluginEntry *entry = NewEntry(ids->ids[i]);
    bool ok = entry != nullptr && ReadRegistryString(key, "Name", &entry->name) &&
              ReadRegistryString(key, "InstallPath", &entry->installPath);
    if (ok) {
      entry->forceRaw = ReadRegistryNumber(key, "ForceRAW");
      entry->perPrinter = ReadRegistryNumber(key, "PerPrinter");
    }
    RegCloseKey(key);
    if (!ok) {
      FreeEntry(entry);
      return false;
    }
    list->entries[list->count++] = entry;
  }
  return true;
}

// An INI string of at most 250 characters; empty and too long give none.
static bool ReadIniString(LPCSTR section, LPCSTR key, LPCSTR iniPath, LPCSTR prefix, LPSTR *out) {
  char buffer[PLUGIN_STRING_BYTES] = {};
  DWORD length = GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, iniPath);
  *out = nullptr;
  if (length > PLUGIN_ID_MAX_CHARS) return true;
  if (prefix == nullptr) {
    if (length == 0) return true;
    *out = CopyText(buffer, length);
    return *out != nullptr;
  }
  // The install path: the driver folder, a backslash, the value (empty included).
  const size_t prefixLength = std::strlen(prefix);
  *out = static_cast<LPSTR>(AllocZero(prefixLength + 1 + length + 1));
  if (*out == nullptr) return false;
  std::memcpy(*out, prefix, prefixLength);
  (*out)[prefixLength] = '\\';
  std::memcpy(*out + prefixLength + 1, buffer, length);
  return true;
}

static bool AppendIniPlugins(PluginList *list, LPCSTR iniPath, LPCSTR driverDir, const PluginIdList *ids) {
  for (DWORD i = 0; i < ids->count; ++i) {
    LPCSTR id = ids->ids[i];
    PluginEntry *entry = NewEntry(id);
    bool ok = entry != nullptr && ReadIniString(id, "Name", iniPath, nullptr, &entry->name) &&
              ReadIniString(id, "InstallPath", iniPath, driverDir, &entry->installPath);
    if (!ok) {
      FreeEntry(entry);
      return false;
    }
    entry->forceRaw = GetPrivateProfileIntA(id, "ForceRAW", 0, iniPath);
    entry->perPrinter = GetPrivateProfileIntA(id, "PerPrinter", 0, iniPath);
    list->entries[list->count++] = entry;
  }
  return true;
}

PluginList *ReadPluginList(LPCSTR category, LPCSTR driverDir) {
  PluginList *list = nullptr;
  PluginIdList *regIds = nullptr;
  PluginIdList *iniIds = nullptr;
  bool failed = false;
  char iniPath[MAX_PATH + 16];
  if (category != nullptr && category[0] != 0 && driverDir != nullptr) {
    regIds = EnumPluginRegistryIds(category, &failed);
    const int n = std::snprintf(iniPath, sizeof iniPath, "%s\\%s", driverDir, PLUGIN_INI_FILE);
    if (!failed && n > 0 && static_cast<size_t>(n) < sizeof iniPath)
      iniIds = ReadPluginIniIds(iniPath, category, regIds, &failed);
    const DWORD total = (regIds != nullptr ? regIds->count : 0) + (iniIds != nullptr ? iniIds->count : 0);
    if (!failed && total > 0) {
      list = NewPluginList(total);
      failed = list == nullptr;
    }
    if (!failed && regIds != nullptr) failed = !AppendRegistryPlugins(list, category, regIds);
    if (!failed && iniIds != nullptr) failed = !AppendIniPlugins(list, iniPath, driverDir, iniIds);
    if (!failed && list != nullptr && list->count == 0) {
      FreePluginList(list);
      list = nullptr;
    }
  }
  if (failed) {
    FreePluginList(list);
    list = nullptr;
  }
  FreePluginIdList(regIds);
  FreePluginIdList(iniIds);
  return list;
}

PluginList *FindPluginsOfCategory(LPCSTR category, LPCSTR driverDir) { return ReadPluginList(category, driverDir); }
