// The machine's users (state in the machine root), the current user, tokens and the
// thread's impersonation.
#include <sys/stat.h>

#include <cstring>
#include <mutex>

#include "kernel/handles.h"
#include "machine/machine_root.h"
#include "platform/kernel.h"
#include "platform/security.h"
#include "platform_test/machine_setup.h"
#include "security/current_user.h"
#include "security/security_internal.h"
#include "spooler/state_file.h"

namespace korvplat {

// Keeps the machine's users in a text file under the machine root and decides which user the
// process and each thread act as. Nothing is cached: each query reads the file again, and each
// change goes through ChangeUsers, which edits a fresh list under the machine lock and rewrites
// the whole file. The process user is the one the file names as current; a thread may override it
// with a thread-local impersonation token. Tokens hold a copy of the user record, so later changes
// to the file do not reach open tokens or impersonating threads. The setup functions at the end
// make their edits as ChangeUsers callbacks.
static const char kMachineSidPrefix[] = "S-1-5-21-3623811015-3361044348-30300820-";
static const char kDefaultUser[] = "korv";
// The default user's last SID part, and the lowest one AddUserChange gives out.
static const DWORD kFirstUserRid = 1001;

// Serves both as the first content of a new users file and as the answer when there is no machine
// root.
static UserRecord DefaultUserRecord() {
  UserRecord u;
  u.name = kDefaultUser;
  u.sid = std::string(kMachineSidPrefix) + std::to_string(kFirstUserRid);
  u.profile = std::string("C:\\Users\\") + kDefaultUser;
  u.admin = true;
  return u;
}

static std::string UsersFile(const std::string &dir) { return dir + "/users.txt"; }

static void MakeProfileFolder(const UserRecord &user) {
  std::string host;
  if (MapWindowsPath(Utf8ToWide(user.profile).c_str(), &host)) MakeHostDirs(host);
}

// Takes "current <name>" and "user <name> <sid> <0 or 1> <profile>" records, with names and
// profiles in hex so that spaces in them cannot split a record. Records of another shape are
// skipped; false means no usable user was left.
static bool ParseUsers(const std::string &text, std::vector<UserRecord> *users, std::string *current) {
  users->clear();
  current->clear();
  for (const auto &rec : SplitRecords(text)) {
    std::vector<uint8_t> a, b;
    if (rec[0] == "current" && rec.size() == 2 && BytesOfHex(rec[1], &a)) {
      current->assign(a.begin(), a.end());
    } else if (rec[0] == "user" && rec.size() == 5 && BytesOfHex(rec[1], &a) && BytesOfHex(rec[4], &b)) {
      UserRecord u;
      u.name.assign(a.begin(), a.end());
      u.sid = rec[2];
      u.admin = rec[3] == "1";
      u.profile.assign(b.begin(), b.end());
      std::vector<uint8_t> sid;
      // A user whose SID text does not parse is dropped here, so GetTokenInformation can later
      // turn the SID of a user read from the file into bytes.
      if (!u.name.empty() && SidBytesOfText(u.sid, &sid)) users->push_back(u);
    }
  }
  return !users->empty();
}

// Writes what ParseUsers reads. A current user named "Ed" gives the line "current 4564".
static std::string FormatUsers(const std::vector<UserRecord> &users, const std::string &current) {
  std::string text = "current " + HexOfBytes(current.data(), current.size()) + "\n";
  for (const UserRecord &u : users) {
    text += "user " + HexOfBytes(u.name.data(), u.name.size()) + " " + u.sid + " " + (u.admin ? "1" : "0") + " " +
            HexOfBytes(u.profile.data(), u.profile.size()) + "\n";
  }
  return text;
}

// Reads the users; a machine without a users file gets the default one written.
static bool ReadUsersAt(const std::string &dir, std::vector<UserRecord> *users, std::string *current) {
  std::string text;
  // The usual case finds a good file and never takes the lock.
  if (ReadStateFile(UsersFile(dir), &text) && ParseUsers(text, users, current)) return true;
  MachineLock lock(dir);
  // Another writer may have created the file while this one waited for the lock; without this
  // second read its users would be overwritten by the default.
  if (ReadStateFile(UsersFile(dir), &text) && ParseUsers(text, users, current)) return true;
  users->assign(1, DefaultUserRecord());
  *current = kDefaultUser;
  // The result is not checked: the caller gets the default user even when the file could not be
  // written.
  ReplaceHostFile(UsersFile(dir), FormatUsers(*users, *current));
  MakeProfileFolder(users->front());
  return true;
}

// False does not mean an empty list. On either result at least one user is filled in, which
// ProcessUser relies on.
bool LoadUsers(std::vector<UserRecord> *users, std::string *current) {
  std::string dir = MachineStateDir("security");
  if (dir.empty()) {
    users->assign(1, DefaultUserRecord());
    *current = kDefaultUser;
    return false;
  }
  return ReadUsersAt(dir, users, current);
}

bool ChangeUsers(bool (*change)(std::vector<UserRecord> *, std::string *, void *), void *arg) {
  std::string dir = MachineStateDir("security");
  if (dir.empty()) return false;
  std::vector<UserRecord> users;
  std::string current;
  // Called before the lock is taken, because it takes the same lock itself when it has to write
  // the default file.
  ReadUsersAt(dir, &users, &current);
  MachineLock lock(dir);
  std::string text;
  // Read again under the lock so that `change` edits the latest list; otherwise a change made
  // since the first read would be lost.
  if (ReadStateFile(UsersFile(dir), &text)) ParseUsers(text, &users, &current);
  if (!change(&users, &current, arg)) return false;
  return ReplaceHostFile(UsersFile(dir), FormatUsers(users, current)) == ERROR_SUCCESS;
}

// Names match without regard to case, so "Korv" and "korv" are one user.
static bool SameName(const std::string &a, const std::string &b) {
  return SameNameNoCase(Utf8ToWide(a), Utf8ToWide(b));
}

UserRecord ProcessUser() {
  std::vector<UserRecord> users;
  std::string current;
  LoadUsers(&users, &current);
  for (const UserRecord &u : users) {
    if (SameName(u.name, current)) return u;
  }
  // When the current name matches nobody, the first user in the file stands in.
  return users.front();
}

// ---- Thread impersonation ----
namespace {
struct ThreadImpersonation {
  bool active = false;
  TokenObject token;
};
// One per thread, so it needs no lock, and a new thread starts without impersonation.
thread_local ThreadImpersonation tImpersonation;
}  // namespace

void SetThreadImpersonation(const TokenObject &token) {
  tImpersonation.active = true;
  tImpersonation.token = token;
  // Forced on, so a handle opened from this thread reports TokenImpersonation whatever the caller
  // passed in.
  tImpersonation.token.impersonation = true;
}

void ClearThreadImpersonation() {
  tImpersonation.active = false;
  tImpersonation.token = TokenObject();
}

bool GetThreadImpersonation(TokenObject *token) {
  if (!tImpersonation.active) return false;
  *token = tImpersonation.token;
  return true;
}

// Without impersonation the file is read on each call, so a switched current user shows at once;
// an impersonating thread keeps the user it started with.
UserRecord EffectiveUser() {
  if (tImpersonation.active) return tImpersonation.token.user;
  return ProcessUser();
}

std::vector<std::string> TokenGroupSids(const UserRecord &user) {
  std::vector<std::string> groups = {"S-1-1-0", "S-1-5-32-545", "S-1-5-11"};
  if (user.admin) groups.push_back("S-1-5-32-544");
  return groups;
}

// ---- Tokens ----
// Guards the token objects between a lookup's copy and a close on another thread.
static std::mutex &TokenLock() {
  static std::mutex *lock = new std::mutex;  // lives to the end of the process
  return *lock;
}

// Runs as the close callback of a token handle. Taking the lock makes it wait until a
// GetTokenObject on another thread has finished copying.
static void CloseToken(void *object) {
  std::lock_guard<std::mutex> guard(TokenLock());
  delete static_cast<TokenObject *>(object);
}

HANDLE NewTokenHandle(const TokenObject &token) {
  TokenObject *copy = new TokenObject(token);
  HANDLE h = RegisterHandle(kHandleToken, copy, CloseToken);
  // On success the handle owns the copy and CloseToken deletes it; without a handle it is still
  // owned here.
  if (h == nullptr) delete copy;
  return h;
}

// Lookup and copy happen under one lock hold, and the caller gets a copy, because the object may
// be deleted as soon as the lock is released.
bool GetTokenObject(HANDLE handle, TokenObject *token) {
  std::lock_guard<std::mutex> guard(TokenLock());
  const TokenObject *t = static_cast<const TokenObject *>(LookupHandle(handle, kHandleToken));
  if (t == nullptr) return false;
  *token = *t;
  return true;
}

// ---- Current user for the other areas ----
std::string CurrentUserSid() { return EffectiveUser().sid; }
std::string CurrentUserProfileDir() { return EffectiveUser().profile; }
bool CurrentUserIsAdmin() { return EffectiveUser().admin; }

}  // namespace korvplat

using korvplat::TokenObject;
using korvplat::UserRecord;

// ---- Token functions ----
KORVAPI BOOL WINAPI ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL level) {
  // Relies on the levels being ordered from SecurityAnonymous up to SecurityDelegation.
  if (level < SecurityAnonymous || level > SecurityDelegation) {
    SetLastError(ERROR_BAD_IMPERSONATION_LEVEL);
    return FALSE;
  }
  TokenObject token;
  // Takes the process user, not the effective one, so a call while already impersonating replaces
  // that user with the process's own.
  token.user = korvplat::ProcessUser();
  token.impersonation = true;
  token.level = level;
  korvplat::SetThreadImpersonation(token);
  return TRUE;
}

KORVAPI BOOL WINAPI RevertToSelf(void) {
  korvplat::ClearThreadImpersonation();
  return TRUE;
}

// The thread, access and open-as-self arguments are not used; the answer is for the calling
// thread.
KORVAPI BOOL WINAPI OpenThreadToken(HANDLE, DWORD, BOOL, PHANDLE token) {
  if (token == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *token = nullptr;
  TokenObject t;
  if (!korvplat::GetThreadImpersonation(&t)) {
    // This error is how callers learn that the thread does not impersonate, commonly followed by a
    // call to OpenProcessToken.
    SetLastError(ERROR_NO_TOKEN);
    return FALSE;
  }
  *token = korvplat::NewTokenHandle(t);
  if (*token == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

KORVAPI BOOL WINAPI OpenProcessToken(HANDLE, DWORD, PHANDLE token) {
  if (token == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TokenObject t;
  // Ignores impersonation: the token is for the process user even when the calling thread acts as
  // another.
  t.user = korvplat::ProcessUser();
  t.impersonation = false;
  *token = korvplat::NewTokenHandle(t);
  if (*token == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

// Fills one caller buffer with a fixed record followed by the SIDs it points to. The pointers lead
// into that same buffer, so nothing is freed separately, and a bytewise copy of the buffer would
// still point into the old one.
KORVAPI BOOL WINAPI GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS infoClass, LPVOID info,
                                        DWORD length, PDWORD returnLength) {
  TokenObject t;
  if (!korvplat::GetTokenObject(token, &t)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (returnLength == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The SIDs to place after the record.
  std::vector<std::vector<uint8_t>> sids;
  size_t recordSize = 0;
  if (infoClass == TokenUser) {
    sids.resize(1);
    korvplat::SidBytesOfText(t.user.sid, &sids[0]);
    recordSize = sizeof(TOKEN_USER);
  } else if (infoClass == TokenGroups) {
    for (const std::string &g : korvplat::TokenGroupSids(t.user)) {
      sids.emplace_back();
      korvplat::SidBytesOfText(g, &sids.back());
    }
    // TOKEN_GROUPS declares one array element, so the size is built from the array's offset plus
    // the real number of rows. An administrator has four groups, whose SIDs add 12 + 16 + 12 + 16
    // = 56 bytes.
    recordSize = offsetof(TOKEN_GROUPS, Groups) + sids.size() * sizeof(SID_AND_ATTRIBUTES);
  } else if (infoClass == TokenType) {
    recordSize = sizeof(TOKEN_TYPE);
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size_t needed = recordSize;
  for (const auto &s : sids) needed += s.size();
  *returnLength = static_cast<DWORD>(needed);
  // The needed size is already stored, so a first call with a null buffer learns how much to
  // allocate.
  if (info == nullptr || length < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  BYTE *base = static_cast<BYTE *>(info);
  std::memset(base, 0, needed);
  BYTE *cursor = base + recordSize;
  std::vector<PSID> placed;
  for (const auto &s : sids) {
    std::memcpy(cursor, s.data(), s.size());
    // Remembers where each SID landed, in the order of `sids`, so that the records below can point
    // at them.
    placed.push_back(cursor);
    cursor += s.size();
  }
  if (infoClass == TokenUser) {
    TOKEN_USER *u = static_cast<TOKEN_USER *>(info);
    u->User.Sid = placed[0];
    u->User.Attributes = 0;
  } else if (infoClass == TokenGroups) {
    TOKEN_GROUPS *g = static_cast<TOKEN_GROUPS *>(info);
    g->GroupCount = static_cast<DWORD>(placed.size());
    SID_AND_ATTRIBUTES *rows = reinterpret_cast<SID_AND_ATTRIBUTES *>(base + offsetof(TOKEN_GROUPS, Groups));
    for (size_t i = 0; i < placed.size(); ++i) {
      rows[i].Sid = placed[i];
      rows[i].Attributes = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;
    }
  } else {
    TOKEN_TYPE type = t.impersonation ? TokenImpersonation : TokenPrimary;
    // This class has no SIDs, so the enum value is the whole answer.
    std::memcpy(info, &type, sizeof type);
  }
  return TRUE;
}

KORVAPI BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string name = korvplat::Utf8ToWide(korvplat::EffectiveUser().name);
  // Counted in characters with the terminator: "korv" needs 5.
  DWORD needed = static_cast<DWORD>(name.size() + 1);
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), needed * sizeof(WCHAR));
  *size = needed;
  return TRUE;
}

// ---- Test controls ----
namespace korvsetup {

// The name becomes a folder below C:\Users, so path separators, wildcards and the dot names are
// refused. The limit of 64 counts UTF-8 bytes, not characters.
static bool ValidUserName(const std::string &name) {
  if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
  for (char c : name) {
    // The cast to unsigned matters where char is signed: bytes of non-ASCII letters would be
    // negative and pass for control characters.
    if (c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
        c == '|' || static_cast<unsigned char>(c) < 32)
      return false;
  }
  return true;
}

// Carries the request through ChangeUsers' void pointer and brings the finished record back in
// `added`.
struct AddUserArg {
  std::string name;
  bool admin;
  UserRecord added;
};

static bool AddUserChange(std::vector<UserRecord> *users, std::string *, void *arg) {
  AddUserArg *a = static_cast<AddUserArg *>(arg);
  DWORD rid = korvplat::kFirstUserRid;
  for (const UserRecord &u : *users) {
    // A duplicate name stops the change before the list is touched, so nothing is written.
    if (korvplat::SameName(u.name, a->name)) return false;
    size_t dash = u.sid.rfind('-');
    DWORD r = 0;
    // Keeps `rid` one above the highest last SID part seen. With users ending in 1001 and 1004 it
    // goes from 1001 to 1002 to 1005, so gaps are not filled.
    if (dash != std::string::npos && korvplat::ParseDword(u.sid.substr(dash + 1), &r) && r >= rid) rid = r + 1;
  }
  a->added.name = a->name;
  a->added.sid = std::string(korvplat::kMachineSidPrefix) + std::to_string(rid);
  a->added.profile = "C:\\Users\\" + a->name;
  a->added.admin = a->admin;
  users->push_back(a->added);
  return true;
}

bool AddUser(const std::string &name, bool admin) {
  if (!ValidUserName(name)) return false;
  AddUserArg arg{name, admin, {}};
  if (!korvplat::ChangeUsers(AddUserChange, &arg)) return false;
  // Made only after the user is stored, so a refused or failed change leaves no folder behind.
  korvplat::MakeProfileFolder(arg.added);
  return true;
}

// Stores the name as the list spells it, not as the caller typed it. An unknown name returns false
// and the file stays as it was.
static bool SwitchChange(std::vector<UserRecord> *users, std::string *current, void *arg) {
  const std::string *name = static_cast<const std::string *>(arg);
  for (const UserRecord &u : *users) {
    if (korvplat::SameName(u.name, *name)) {
      *current = u.name;
      return true;
    }
  }
  return false;
}

bool SwitchUser(const std::string &name) {
  // The callback argument is a non-const void pointer, so a local copy is passed instead of the
  // caller's const string.
  std::string copy = name;
  return korvplat::ChangeUsers(SwitchChange, &copy);
}

struct AdminArg {
  std::string name;
  bool admin;
};

// Changes the stored record only; tokens already open keep the flag they were created with.
static bool AdminChange(std::vector<UserRecord> *users, std::string *, void *arg) {
  AdminArg *a = static_cast<AdminArg *>(arg);
  for (UserRecord &u : *users) {
    if (korvplat::SameName(u.name, a->name)) {
      u.admin = a->admin;
      return true;
    }
  }
  return false;
}

bool SetUserAdmin(const std::string &name, bool admin) {
  AdminArg arg{name, admin};
  return korvplat::ChangeUsers(AdminChange, &arg);
}

static UserInfo InfoOf(const UserRecord &u) {
  UserInfo info;
  info.name = u.name;
  info.sid = u.sid;
  info.profileDir = u.profile;
  info.admin = u.admin;
  return info;
}

// `info` may be null when the caller only asks whether the user exists. Without a machine root the
// default user is the one that can be found.
bool GetUser(const std::string &name, UserInfo *info) {
  std::vector<UserRecord> users;
  std::string current;
  korvplat::LoadUsers(&users, &current);
  for (const UserRecord &u : users) {
    if (korvplat::SameName(u.name, name)) {
      if (info != nullptr) *info = InfoOf(u);
      return true;
    }
  }
  return false;
}

// Keeps the order of the file, where AddUser appends new users at the end.
std::vector<UserInfo> ListUsers() {
  std::vector<UserRecord> users;
  std::string current;
  korvplat::LoadUsers(&users, &current);
  std::vector<UserInfo> out;
  for (const UserRecord &u : users) out.push_back(InfoOf(u));
  return out;
}

}  // namespace korvsetup
