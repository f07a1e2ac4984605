// The system libraries around the user: userenv.dll (profile folder), shell32.dll (known
// folders) and ole32.dll (task allocator), answered as built-in modules by name.
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/builtin_modules.h"
#include "machine/machine_root.h"
#include "platform/kernel.h"
#include "platform/security.h"
#include "security/security_internal.h"

namespace {

// Answers profile and known-folder queries from the machine's user records, and offers those
// functions and the task allocator as exports of built-in modules. A folder query turns its token
// into a user, finds a row of the folder table by GUID or CSIDL, joins the row to the user's
// profile and, when asked, creates the folder before returning the path. Exports are found by name
// in small tables, which a global object registers during static initialization.
bool SameGuid(const GUID &a, const GUID &b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// Known folders: the profile-relative ones have a relative path, the machine ones a fixed one.
struct KnownFolderRow {
  const GUID *id;
  // -1 marks a folder that has no CSIDL; SHGetFolderPathW skips such rows, so they are found by
  // GUID only.
  int csidl;
  bool inProfile;
  const char *path;  // below the profile, or absolute
};
const KnownFolderRow kKnownFolders[] = {
    {&FOLDERID_Profile, CSIDL_PROFILE, true, ""},
    {&FOLDERID_LocalAppData, CSIDL_LOCAL_APPDATA, true, "AppData\\Local"},
    {&FOLDERID_LocalAppDataLow, -1, true, "AppData\\LocalLow"},
    {&FOLDERID_RoamingAppData, CSIDL_APPDATA, true, "AppData\\Roaming"},
    {&FOLDERID_Documents, CSIDL_PERSONAL, true, "Documents"},
    {&FOLDERID_Windows, CSIDL_WINDOWS, false, "C:\\Windows"},
    {&FOLDERID_System, CSIDL_SYSTEM, false, "C:\\Windows\\system32"},
};

// The user a token (or the calling thread, for NULL) stands for; false for a bad token.
bool UserOfToken(HANDLE token, korvplat::UserRecord *user) {
  // No token means the calling thread, so an impersonating thread gets the impersonated user's
  // folders.
  if (token == nullptr) {
    *user = korvplat::EffectiveUser();
    return true;
  }
  korvplat::TokenObject t;
  if (!korvplat::GetTokenObject(token, &t)) return false;
  *user = t.user;
  return true;
}

// An empty row path gives the profile itself with no trailing backslash; "AppData\Local" for a
// profile of C:\Users\korv gives C:\Users\korv\AppData\Local.
std::string FolderPath(const KnownFolderRow &row, const korvplat::UserRecord &user) {
  if (!row.inProfile) return row.path;
  std::string path = user.profile;
  if (row.path[0] != 0) path += std::string("\\") + row.path;
  return path;
}

// Best effort: a path that does not map to the host is skipped, and callers return the path either
// way.
void CreateFolder(const std::string &windowsPath) {
  std::string host;
  if (korvplat::MapWindowsPath(korvplat::Utf8ToWide(windowsPath).c_str(), &host)) korvplat::MakeHostDirs(host);
}

}  // namespace

// malloc(0) may return null, so one byte is requested instead; null then means only that memory
// ran out.
KORVAPI LPVOID WINAPI CoTaskMemAlloc(SIZE_T bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

KORVAPI void WINAPI CoTaskMemFree(LPVOID block) { std::free(block); }

KORVAPI BOOL WINAPI GetUserProfileDirectoryW(HANDLE token, LPWSTR buffer, LPDWORD size) {
  korvplat::UserRecord user;
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A null token is refused here, while the folder functions below take it as the calling thread.
  if (token == nullptr || !UserOfToken(token, &user)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::u16string path = korvplat::Utf8ToWide(user.profile);
  // Sizes count characters with the terminator: C:\Users\korv has 13, so 14 are needed. The same
  // figure is written back on success and on a short buffer.
  DWORD needed = static_cast<DWORD>(path.size() + 1);
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, path.c_str(), needed * sizeof(WCHAR));
  *size = needed;
  return TRUE;
}

// The caller owns the returned string and releases it with CoTaskMemFree. `*path` is cleared
// first, so it is null after any later failure.
KORVAPI HRESULT WINAPI SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, PWSTR *path) {
  if (path == nullptr) return E_INVALIDARG;
  *path = nullptr;
  korvplat::UserRecord user;
  if (!UserOfToken(token, &user)) return E_INVALIDARG;
  const KnownFolderRow *row = nullptr;
  for (const KnownFolderRow &r : kKnownFolders) {
    if (SameGuid(*r.id, id)) row = &r;
  }
  if (row == nullptr) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  std::string folder = FolderPath(*row, user);
  if (flags & KF_FLAG_CREATE) CreateFolder(folder);
  std::u16string wide = korvplat::Utf8ToWide(folder);
  PWSTR out = static_cast<PWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
  if (out == nullptr) return E_OUTOFMEMORY;
  std::memcpy(out, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  *path = out;
  return S_OK;
}

KORVAPI HRESULT WINAPI SHGetFolderPathW(HWND, int csidl, HANDLE token, DWORD, LPWSTR path) {
  if (path == nullptr) return E_INVALIDARG;
  path[0] = 0;
  korvplat::UserRecord user;
  if (!UserOfToken(token, &user)) return E_INVALIDARG;
  const KnownFolderRow *row = nullptr;
  for (const KnownFolderRow &r : kKnownFolders) {
    // The create flag travels inside the csidl value, so it is masked off for the lookup and
    // tested separately below.
    if (r.csidl >= 0 && r.csidl == (csidl & ~CSIDL_FLAG_CREATE)) row = &r;
  }
  if (row == nullptr) return E_INVALIDARG;
  std::string folder = FolderPath(*row, user);
  if (csidl & CSIDL_FLAG_CREATE) CreateFolder(folder);
  std::u16string wide = korvplat::Utf8ToWide(folder);
  // The function takes no buffer size; the caller must supply MAX_PATH characters, which leaves
  // 259 for the path and one for the terminator.
  if (wide.size() >= MAX_PATH) return E_FAIL;
  std::memcpy(path, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  return S_OK;
}

// ---- Built-in module tables ----
namespace {

struct ExportRow {
  const char *name;
  void *address;
};

// Exact, case-sensitive match; null for a null or unknown name.
void *FindExport(const ExportRow *rows, size_t count, const char *name) {
  if (name == nullptr) return nullptr;
  for (size_t i = 0; i < count; ++i) {
    if (std::strcmp(rows[i].name, name) == 0) return rows[i].address;
  }
  return nullptr;
}

// The table is a local static, so it is ready even if a lookup comes before this file's globals
// are constructed. The two lookups below work the same way.
void *UserenvLookup(const char *name) {
  static const ExportRow rows[] = {
      {"GetUserProfileDirectoryW", reinterpret_cast<void *>(&GetUserProfileDirectoryW)},
  };
  return FindExport(rows, sizeof rows / sizeof rows[0], name);
}

void *Shell32Lookup(const char *name) {
  static const ExportRow rows[] = {
      {"SHGetKnownFolderPath", reinterpret_cast<void *>(&SHGetKnownFolderPath)},
      {"SHGetFolderPathW", reinterpret_cast<void *>(&SHGetFolderPathW)},
  };
  return FindExport(rows, sizeof rows / sizeof rows[0], name);
}

void *Ole32Lookup(const char *name) {
  static const ExportRow rows[] = {
      {"CoTaskMemAlloc", reinterpret_cast<void *>(&CoTaskMemAlloc)},
      {"CoTaskMemFree", reinterpret_cast<void *>(&CoTaskMemFree)},
  };
  return FindExport(rows, sizeof rows / sizeof rows[0], name);
}

struct RegisterSystemModules {
  RegisterSystemModules() {
    korvplat::RegisterBuiltinModule("userenv.dll", UserenvLookup);
    korvplat::RegisterBuiltinModule("shell32.dll", Shell32Lookup);
    korvplat::RegisterBuiltinModule("ole32.dll", Ole32Lookup);
  }
};
// Exists only for its constructor, which does the registration.
const RegisterSystemModules kRegisterSystemModules;

}  // namespace
