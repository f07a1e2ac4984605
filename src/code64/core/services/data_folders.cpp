// The system, Windows, driver, shared and per-user data folders: which one
// applies, paths built inside them (always bounded), the installation path
// macros, the creation, securing and removal of the shared data folder, and
// support-file copies by policy.
#include "services/data_folders.h"

#include <cstring>

#include "platform/windows.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/printer_data.h"
#include "services/spooler_info.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"

// Length in characters, terminator included, of the path buffers used below, so the longest path
// they hold is one character shorter.
#define SCRATCH_CHARS MAX_PATH
// Starts with its own backslash because it is appended directly to a profile folder that has none
// at its end.
#define DATA_DIR_SUFFIX u"\\_korv"
#define FILE_FULL_CONTROL 0x001F01FFu
// Holds the right to delete but neither the right to change permissions nor to take ownership;
// those stay with holders of full control.
#define FILE_MODIFY (FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE)

// Folds only a to z, so macro matching does not depend on the locale; other characters compare as
// they are.
static WCHAR UpperAscii(WCHAR c) { return (c >= u'a' && c <= u'z') ? (WCHAR)(c - 32) : c; }

// Length of `prefix` when `text` begins with it without regard to case, else 0.
static size_t MatchPrefix(LPCWSTR text, LPCWSTR prefix) {
  size_t i = 0;
  for (; prefix[i] != 0; ++i) {
    // A text shorter than the prefix fails here at its terminator, so nothing is read past its
    // end.
    if (UpperAscii(text[i]) != UpperAscii(prefix[i])) return 0;
  }
  // Callers use the count both as a yes and as the offset of the rest: "%SYSTEMROOT%\x" gives 12,
  // and text + 12 is "\x".
  return i;
}

// ---- Plain folders ----

DWORD GetSystemDir(LPWSTR buffer, DWORD size, DriverContext *ctx) {
  (void)ctx;
  if (buffer == nullptr || size == 0) return 0;
  UINT n = GetSystemDirectoryW(buffer, size);
  // When the buffer is too small, Windows returns the size it needs, terminator included, so n >=
  // size means no usable text. The buffer is emptied so that a caller looking only at the text
  // also sees the failure.
  if (n == 0 || n >= size) {
    buffer[0] = 0;
    return 0;
  }
  return n;
}

// The result is TRUE in every case, even for a null buffer, so callers must look for an empty
// buffer to notice a failure.
BOOL GetWindowsDir(LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return TRUE;
  UINT n = GetSystemWindowsDirectoryW(buffer, size);
  if (n == 0 || n >= size) buffer[0] = 0;
  return TRUE;
}

// Asks GetWindowsDirectoryW, which on a terminal server may name a per-user folder, while
// GetWindowsDir asks for the system's one. The buffer is not checked here: callers pass a real one
// with a size above zero.
static DWORD WindowsFolder(LPWSTR buffer, DWORD size) {
  UINT n = GetWindowsDirectoryW(buffer, size);
  if (n == 0 || n >= size) {
    buffer[0] = 0;
    return 0;
  }
  return n;
}

// Takes the drive root from the system folder and adds the data folder name. "C:\Windows\System32"
// is cut at index 3 to "C:\" and the name follows directly. Returns the length in characters, or 0
// when the system folder is unknown or the result does not fit.
DWORD GetDefaultSharedDataDir(LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  WCHAR system[SCRATCH_CHARS];
  if (GetSystemDir(system, SCRATCH_CHARS, nullptr) < 3) {
    buffer[0] = 0;
    return 0;
  }
  system[3] = 0;
  if (!JoinWideBounded(buffer, size, system, KORV_DATA_DIR_NAME)) return 0;
  return (DWORD)WideTextLength(buffer);
}

// ---- Path-valued printer data ----

// Per-user data folder without the shared-folder fallback: profile folder plus
// "\_korv". Used by "%USERPROFILE%" so that a missing profile cannot lead back here.
static DWORD UserDataDirNoFallback(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size) {
  if (!GetUserProfileDirForInfoEx(printer, info, buffer, size, FALSE)) return 0;
  // Appends in place: the buffer is both the target and the first part of the join.
  if (!JoinWideBounded(buffer, size, buffer, DATA_DIR_SUFFIX)) return 0;
  return (DWORD)WideTextLength(buffer);
}

// Only existence matters, so the search handle is closed at once and the search record is dropped.
static bool FolderFound(LPCWSTR path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(path, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// Reads a path from the printer's data and turns it into a data folder. Returns 1 for a usable
// path, 0 when the value is absent, empty, too long or names a folder that is not there, and -1
// when memory or the user's profile folder could not be had.
int GetPrinterDataPath(HANDLE printer, LPCWSTR valueName, LPWSTR out, DWORD outSize, const PRINTER_INFO_2W *info) {
  if (valueName == nullptr) return 0;
  LPWSTR raw = static_cast<LPWSTR>(AllocZero(SCRATCH_CHARS * sizeof(WCHAR)));
  LPWSTR path = static_cast<LPWSTR>(AllocZero(SCRATCH_CHARS * sizeof(WCHAR)));
  int result = 0;
  if (raw == nullptr || path == nullptr) {
    result = -1;
  } else if (ReadPrinterDataString(printer, nullptr, valueName, raw, SCRATCH_CHARS) && raw[0] != 0) {
    size_t macro = 0;
    bool mustExist = true;
    // Success is assumed from here on; the branches below lower the result when their path cannot
    // be used, and the later steps run only while it is still 1.
    result = 1;
    if ((macro = MatchPrefix(raw, u"%SYSTEMROOT%")) != 0) {
      DWORD windowsLength = WindowsFolder(path, SCRATCH_CHARS);
      size_t restLength = WideTextLength(raw + macro);
      // Besides fitting, the path must leave 47 characters spare, part of which the backslash and
      // data folder name appended below take up. With "C:\Windows" (10 characters) the rest may
      // have 202: 10 + 202 + 47 = 259 passes, one more gives 260 and is refused.
      if (windowsLength == 0 || windowsLength + restLength >= SCRATCH_CHARS ||
          windowsLength + restLength + 47 >= SCRATCH_CHARS) {
        result = 0;
      } else {
        JoinWideBounded(path, SCRATCH_CHARS, path, raw + macro);
      }
    } else if (MatchPrefix(raw, u"%USERPROFILE%") != 0) {
      // The whole path comes from the profile lookup; text after the macro plays no part. A
      // missing profile gives -1, which callers can tell from a value that is merely unusable.
      DWORD length = UserDataDirNoFallback(printer, info, path, SCRATCH_CHARS);
      if (length == 0) {
        result = -1;
      } else if (length + 41 >= SCRATCH_CHARS) {
        result = 0;
      }
      // This path already ends in the per-user folder name, so clearing the flag skips both the
      // existence test and the appending of the shared folder name. The folder may therefore still
      // have to be created.
      mustExist = false;
    } else {
      // Same reserve as for the system root macro: a plain path of 212 characters passes (212 + 47
      // = 259), one of 213 does not.
      if (WideTextLength(raw) + 47 >= SCRATCH_CHARS) {
        result = 0;
      } else {
        JoinWideBounded(path, SCRATCH_CHARS, raw);
      }
    }
    if (result == 1 && mustExist) {
      // The test is made on the parent folder, before the data folder name is added, so the data
      // folder itself need not exist yet.
      if (!FolderFound(path)) {
        result = 0;
      } else {
        size_t length = WideTextLength(path);
        bool endsInSlash = length > 0 && path[length - 1] == u'\\';
        JoinWideBounded(path, SCRATCH_CHARS, path, endsInSlash ? nullptr : u"\\", KORV_DATA_DIR_NAME);
      }
    }
    // A null or too small target is left untouched while the result stays 1. Callers that need the
    // text must empty their buffer first and check it afterwards, as SharedDataDirCore does; with
    // a null target the call is a pure test.
    if (result == 1 && out != nullptr && WideTextLength(path) < outSize) {
      JoinWideBounded(out, outSize, path);
    }
  }
  FreeIfNotNull(raw);
  FreeIfNotNull(path);
  return result;
}

int GetPrinterDataPathByHandle(HANDLE printer, LPCWSTR valueName, LPWSTR out, DWORD outSize) {
  return GetPrinterDataPath(printer, valueName, out, outSize, nullptr);
}

// ---- Shared data folder ----

// The shared data folder the installation recorded; a text that fills the buffer without
// its terminator is not usable.
static bool ReadDirectoryRegValue(LPWSTR buffer, DWORD size) {
  // Clearing first makes the last character a reliable sign: it can be non-zero only if the value
  // filled the whole buffer. The size must be at least 1, which the caller has checked.
  std::memset(buffer, 0, size * sizeof(WCHAR));
  if (!ReadDriverRegValue(KORV_DIRECTORY_VALUE, buffer, size * (DWORD)sizeof(WCHAR)) || buffer[size - 1] != 0) {
    buffer[0] = 0;
    return false;
  }
  // An empty value counts as not recorded, so the caller goes on to the default folder.
  return buffer[0] != 0;
}

// All shared-folder lookups end here. For a server connection the printer's own data is asked
// first, then the folder recorded by the installation, then the default on the system drive.
// Returns the length in characters, 0 for failure.
static DWORD SharedDataDirCore(HANDLE printer, bool serverConnection, const PRINTER_INFO_2W *info, LPWSTR buffer,
                               DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  if (serverConnection) {
    WCHAR folder[SCRATCH_CHARS];
    // Must be empty before the call, because GetPrinterDataPath can return 1 without writing
    // anything.
    folder[0] = 0;
    // Results 0 and -1 are treated alike: both fall through to the folder recorded on this
    // machine.
    if (GetPrinterDataPath(printer, KORV_DIRECTORY_CLIENT_VALUE, folder, SCRATCH_CHARS, info) == 1 && folder[0] != 0) {
      // A server folder that does not fit ends the lookup with 0 instead of falling through, so a
      // small buffer cannot silently yield a different folder.
      if (!JoinWideBounded(buffer, size, folder)) return 0;
      return (DWORD)WideTextLength(buffer);
    }
  }
  if (ReadDirectoryRegValue(buffer, size)) return (DWORD)WideTextLength(buffer);
  return GetDefaultSharedDataDir(buffer, size);
}

DWORD GetSharedDataDir(DriverContext *ctx, LPWSTR buffer, DWORD size) {
  if (ctx == nullptr) return 0;
  return SharedDataDirCore(ctx->printer, IsServerPrinter(ctx) != FALSE, nullptr, buffer, size);
}

DWORD GetSharedDataDirForInfo(DriverContext *ctx, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size) {
  if (ctx == nullptr) return 0;
  // The caller's printer information comes first, then the one held by the context. Only when both
  // are missing is the context itself asked whether the printer is on a server.
  const PRINTER_INFO_2W *facts = info != nullptr ? info : (ctx->work != nullptr ? ctx->work->printerInfo : nullptr);
  bool server = facts != nullptr ? IsRemotePrinterInfo(facts) != FALSE : IsServerPrinter(ctx) != FALSE;
  return SharedDataDirCore(ctx->printer, server, facts, buffer, size);
}

DWORD GetSharedDataDirForPrinter(HANDLE printer, LPWSTR buffer, DWORD size) {
  return SharedDataDirCore(printer, IsRemotePrinter(printer) != FALSE, nullptr, buffer, size);
}

DWORD GetSharedDataDirForPrinterInfo(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size) {
  // Given information answers the question without the handle; the handle is asked only when there
  // is none.
  bool server = info != nullptr ? IsRemotePrinterInfo(info) != FALSE : IsRemotePrinter(printer) != FALSE;
  return SharedDataDirCore(printer, server, info, buffer, size);
}

// The data folder is the shared folder: this function and the next three only forward, so a change
// of that rule for the path builders belongs here.
DWORD GetDataDir(DriverContext *ctx, LPWSTR buffer, DWORD size) { return GetSharedDataDir(ctx, buffer, size); }

DWORD GetDataDirForInfo(DriverContext *ctx, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size) {
  return GetSharedDataDirForInfo(ctx, info, buffer, size);
}

DWORD GetDataDirForHandle(HANDLE printer, LPWSTR buffer, DWORD size) {
  return GetSharedDataDirForPrinter(printer, buffer, size);
}

DWORD GetDataDirForPrinter(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size) {
  return GetSharedDataDirForPrinterInfo(printer, info, buffer, size);
}

// ---- Profile and per-user data folder ----

typedef BOOL (*ProfileDirFn)(HANDLE token, LPWSTR dir, LPDWORD size);

// Asks for the profile folder of the user the current thread acts for. The printer and its
// information serve only the fallback, which yields the shared data folder instead; TRUE therefore
// means a folder was found, not that it is a profile.
BOOL GetUserProfileDirForInfoEx(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size,
                                BOOL fallback) {
  if (buffer == nullptr || size == 0) return FALSE;
  BOOL found = FALSE;
  HANDLE token = nullptr;
  // Looked up at run time; the library must stay loaded until the last call through profileDir, so
  // it is released only at the end.
  HMODULE userenv = LoadLibraryW(u"UserEnv.dll");
  ProfileDirFn profileDir =
      userenv != nullptr ? reinterpret_cast<ProfileDirFn>(reinterpret_cast<void *>(GetProcAddress(userenv, "GetUserProfileDirectoryW"))) : nullptr;
  if (profileDir != nullptr) {
    // The thread token comes first, so that an impersonated user gets their own profile and not
    // that of the process. The TRUE makes the access check use the process's identity, since the
    // impersonated user may not be allowed to open the token.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
      token = nullptr;
      // Only a thread without a token may use the process token. After any other failure the token
      // stays null, as the process's profile could belong to another user. The error code has to
      // be read before another system call changes it.
      if (GetLastError() == ERROR_NO_TOKEN && !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        token = nullptr;
      }
    }
    // The call overwrites its size argument, so it gets a copy; the fallback below still needs the
    // real size.
    DWORD chars = size;
    if (token != nullptr && profileDir(token, buffer, &chars) && buffer[0] != 0) found = TRUE;
  }
  if (!found) {
    // Removes anything a failed call may have left, so that without a fallback the caller sees an
    // empty text.
    buffer[0] = 0;
    if (fallback) {
      DWORD length = info != nullptr ? GetSharedDataDirForPrinterInfo(printer, info, buffer, size)
                                     : GetSharedDataDirForPrinter(printer, buffer, size);
      found = length > 0 ? TRUE : FALSE;
    }
  }
  if (token != nullptr) CloseHandle(token);
  if (userenv != nullptr) FreeLibrary(userenv);
  return found;
}

BOOL GetUserProfileDirEx(HANDLE printer, LPWSTR buffer, DWORD size, BOOL fallback) {
  return GetUserProfileDirForInfoEx(printer, nullptr, buffer, size, fallback);
}

BOOL GetUserProfileDir(HANDLE printer, LPWSTR buffer, DWORD size) {
  return GetUserProfileDirForInfoEx(printer, nullptr, buffer, size, TRUE);
}

BOOL GetUserProfileDirForInfo(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size) {
  return GetUserProfileDirForInfoEx(printer, info, buffer, size, TRUE);
}

BOOL GetUserProfileDirNoFallback(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size) {
  return GetUserProfileDirForInfoEx(printer, info, buffer, size, FALSE);
}

// Unlike UserDataDirNoFallback, this accepts the fallback: without a profile the result is the
// shared data folder with "\_korv" added, not a failure.
static DWORD UserDataDirFromProfile(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  if (!GetUserProfileDirForInfoEx(printer, info, buffer, size, TRUE)) return 0;
  if (!JoinWideBounded(buffer, size, buffer, DATA_DIR_SUFFIX)) return 0;
  return (DWORD)WideTextLength(buffer);
}

// The folder of a store path already held by the context ("D:\x\y.ini" gives "D:\x").
static DWORD FolderOfStorePath(const DriverContext *ctx, LPWSTR buffer, DWORD size) {
  if (ctx->work == nullptr) return 0;
  LPCWSTR store = ctx->work->userStorePath;
  // Only a path with a drive letter is used. The first test also keeps the second from reading
  // past the end of an empty text.
  if (store[0] == 0 || store[1] != u':') return 0;
  size_t cut = 0;
  for (size_t i = 0; store[i] != 0; ++i) {
    // Ends up at the last backslash. In "D:\x\y.ini" they stand at 2 and 4, so the cut is 4 and
    // the folder "D:\x" needs a buffer of 5.
    if (store[i] == u'\\') cut = i;
  }
  // A cut of 0 means no backslash was found; otherwise the folder and its terminator must fit.
  if (cut == 0 || cut + 1 > size) return 0;
  // Copies correctly even if the buffer overlaps the store path held by the context.
  std::memmove(buffer, store, cut * sizeof(WCHAR));
  buffer[cut] = 0;
  return (DWORD)cut;
}

// A store path already in the context wins over the profile lookup, so files placed in this folder
// lie next to the store in use even if the thread now acts for another user.
DWORD GetUserDataDirForContext(DriverContext *ctx, LPWSTR buffer, DWORD size) {
  if (ctx == nullptr || buffer == nullptr || size == 0) return 0;
  DWORD length = FolderOfStorePath(ctx, buffer, size);
  if (length > 0) return length;
  return UserDataDirFromProfile(ctx->printer, nullptr, buffer, size);
}

// As GetUserDataDirForContext, but the printer information is handed on, so a fallback to the
// shared folder need not ask the handle whether the printer is remote.
DWORD GetUserDataDirForContextInfo(DriverContext *ctx, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size) {
  if (ctx == nullptr || buffer == nullptr || size == 0) return 0;
  DWORD length = FolderOfStorePath(ctx, buffer, size);
  if (length > 0) return length;
  return UserDataDirFromProfile(ctx->printer, info, buffer, size);
}

DWORD GetUserDataDir(HANDLE printer, LPWSTR buffer, DWORD size) {
  return UserDataDirFromProfile(printer, nullptr, buffer, size);
}

DWORD GetUserDataDirForInfo(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size) {
  return UserDataDirFromProfile(printer, info, buffer, size);
}

// The known folder of low-integrity application data, asked through the shell (looked up
// at run time, with the shell's own types, as older systems lack it).
typedef HRESULT(WINAPI *KnownFolderPathFn)(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, PWSTR *path);
// The shell allocates the path it returns, and the caller has to release it with this COM
// function.
typedef void(WINAPI *TaskMemFreeFn)(LPVOID block);

// Returns FALSE with the buffer untouched when the system lacks the function, the lookup fails or
// the path does not fit. There is no fallback folder here.
BOOL GetLocalAppDataLowDir(LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return FALSE;
  BOOL copied = FALSE;
  HMODULE shell = LoadLibraryW(u"shell32.dll");
  HMODULE ole = LoadLibraryW(u"ole32.dll");
  KnownFolderPathFn knownFolder =
      shell != nullptr ? reinterpret_cast<KnownFolderPathFn>(reinterpret_cast<void *>(GetProcAddress(shell, "SHGetKnownFolderPath"))) : nullptr;
  TaskMemFreeFn taskFree = ole != nullptr ? reinterpret_cast<TaskMemFreeFn>(reinterpret_cast<void *>(GetProcAddress(ole, "CoTaskMemFree"))) : nullptr;
  // Both functions are required before the first is called; without the second the returned path
  // could not be released.
  if (knownFolder != nullptr && taskFree != nullptr) {
    LPWSTR path = nullptr;
    if (knownFolder(FOLDERID_LocalAppDataLow, 0, nullptr, &path) == 0 && path != nullptr) {
      if (WideTextLength(path) < size) {
        JoinWideBounded(buffer, size, path);
        copied = TRUE;
      }
    }
    // Done for a path that was too long as well, and before the libraries that own the function
    // are released.
    if (path != nullptr) taskFree(path);
  }
  if (shell != nullptr) FreeLibrary(shell);
  if (ole != nullptr) FreeLibrary(ole);
  return copied;
}

// ---- Path builders ----

static bool BuilderArgumentsUsable(LPWSTR buffer, DWORD size, LPCWSTR name) {
  // Shared by the builders below. When it fails they return the buffer as it came, possibly null
  // and with its old text, so callers should not take the returned pointer as a sign of success.
  return buffer != nullptr && size != 0 && name != nullptr;
}

// Length 0 stands for a failed folder lookup and gives an empty text rather than a path relative
// to the current folder.
static LPWSTR FolderAndName(LPWSTR buffer, DWORD size, DWORD folderLength, LPCWSTR folder, LPCWSTR name) {
  if (folderLength == 0) {
    buffer[0] = 0;
    return buffer;
  }
  JoinWideBounded(buffer, size, folder, u"\\", name);
  return buffer;
}

LPWSTR BuildPathInDataDir(LPWSTR buffer, DWORD size, LPCWSTR name, DriverContext *ctx) {
  if (!BuilderArgumentsUsable(buffer, size, name)) return buffer;
  WCHAR folder[SCRATCH_CHARS];
  // The lookup runs while the arguments are evaluated, so the folder text is complete by the time
  // FolderAndName reads it.
  return FolderAndName(buffer, size, GetDataDir(ctx, folder, SCRATCH_CHARS), folder, name);
}

LPWSTR BuildPathInDataDirForInfo(LPWSTR buffer, DWORD size, LPCWSTR name, DriverContext *ctx,
                                 const PRINTER_INFO_2W *info) {
  if (!BuilderArgumentsUsable(buffer, size, name)) return buffer;
  WCHAR folder[SCRATCH_CHARS];
  return FolderAndName(buffer, size, GetDataDirForInfo(ctx, info, folder, SCRATCH_CHARS), folder, name);
}

LPWSTR BuildPathInWindowsDir(LPWSTR buffer, DWORD size, LPCWSTR name) {
  if (!BuilderArgumentsUsable(buffer, size, name)) return buffer;
  WCHAR folder[SCRATCH_CHARS];
  return FolderAndName(buffer, size, WindowsFolder(folder, SCRATCH_CHARS), folder, name);
}

LPWSTR BuildPathInSystemDir(LPWSTR buffer, DWORD size, LPCWSTR name) {
  if (!BuilderArgumentsUsable(buffer, size, name)) return buffer;
  WCHAR folder[SCRATCH_CHARS];
  return FolderAndName(buffer, size, GetSystemDir(folder, SCRATCH_CHARS, nullptr), folder, name);
}

LPWSTR BuildPathInUserDataDir(LPWSTR buffer, DWORD size, LPCWSTR name, HANDLE printer) {
  if (!BuilderArgumentsUsable(buffer, size, name)) return buffer;
  WCHAR folder[SCRATCH_CHARS];
  return FolderAndName(buffer, size, GetUserDataDir(printer, folder, SCRATCH_CHARS), folder, name);
}

// The driver folder (with its trailing backslash) of the driver information.
static bool DriverFolderOf(const DRIVER_INFO_3W *info, LPWSTR folder, DWORD size) {
  if (info == nullptr || info->pDriverPath == nullptr) return false;
  LPCWSTR path = info->pDriverPath;
  size_t cut = 0;
  for (size_t i = 0; path[i] != 0; ++i) {
    // Points one past the last backslash, so the backslash is kept, unlike in FolderOfStorePath.
    // "C:\d\a.dll" gives 5 and the folder "C:\d\", which needs 6 characters with its terminator.
    if (path[i] == u'\\') cut = i + 1;
  }
  if (cut == 0 || cut + 1 > size) return false;
  std::memcpy(folder, path, cut * sizeof(WCHAR));
  folder[cut] = 0;
  return true;
}

// Leaves the buffer unchanged when the driver folder cannot be determined, unlike the builders
// that go through FolderAndName. Callers have to empty it first to recognise that case.
LPWSTR BuildPathInDriverDirForInfo(LPWSTR buffer, DWORD size, LPCWSTR name, HANDLE printer,
                                   const DRIVER_INFO_3W *driverInfo) {
  if (!BuilderArgumentsUsable(buffer, size, name)) return buffer;
  // Holds only information fetched here. What the caller passed in remains the caller's and is not
  // freed.
  DRIVER_INFO_3W *fetched = nullptr;
  if (driverInfo == nullptr) {
    fetched = static_cast<DRIVER_INFO_3W *>(GetPrinterDriverInfo(printer, 3));
    driverInfo = fetched;
  }
  WCHAR folder[SCRATCH_CHARS];
  // No backslash is added, as the folder text brings its own. The folder is a copy, so the fetched
  // information may be freed afterwards.
  if (DriverFolderOf(driverInfo, folder, SCRATCH_CHARS)) JoinWideBounded(buffer, size, folder, name);
  FreeIfNotNull(fetched);
  return buffer;
}

LPWSTR BuildPathInDriverDir(LPWSTR buffer, DWORD size, LPCWSTR name, HANDLE printer) {
  return BuildPathInDriverDirForInfo(buffer, size, name, printer, nullptr);
}

// Replaces each leading "..\" by one step up from the system folder. With "C:\Windows\System32",
// "..\x" gives "C:\Windows\x" and "..\..\x" gives "C:\x"; a third step finds no backslash left and
// gives an empty text.
LPWSTR ResolvePathAgainstSystemDir(LPWSTR buffer, DWORD size, LPCWSTR relativePath) {
  if (!BuilderArgumentsUsable(buffer, size, relativePath)) return buffer;
  size_t ups = 0;
  LPCWSTR rest = relativePath;
  while (MatchPrefix(rest, u"..\\") != 0) {
    rest += 3;
    ++ups;
  }
  WCHAR system[SCRATCH_CHARS];
  DWORD length = GetSystemDir(system, SCRATCH_CHARS, nullptr);
  // Emptied up front, so each early return below hands back an empty text. A path without a
  // leading "..\" is refused as well.
  buffer[0] = 0;
  if (ups == 0 || length == 0) return buffer;
  size_t cut = length;
  size_t seen = 0;
  // Walks back from the end until it has passed as many backslashes as there were steps up. From
  // length 19 in "C:\Windows\System32" the first is met at index 10.
  while (cut > 0 && seen < ups) {
    --cut;
    if (system[cut] == u'\\') ++seen;
  }
  if (seen < ups) return buffer;
  // Cuts off the backslash too; the join puts it back, which also restores the root when only "C:"
  // is left.
  system[cut] = 0;
  JoinWideBounded(buffer, size, system, u"\\", rest);
  return buffer;
}

LPWSTR BuildPathFromSystemRoot(LPWSTR buffer, DWORD size, LPCWSTR rest) {
  if (!BuilderArgumentsUsable(buffer, size, rest)) return buffer;
  WCHAR folder[SCRATCH_CHARS];
  return FolderAndName(buffer, size, WindowsFolder(folder, SCRATCH_CHARS), folder, rest);
}

LPWSTR BuildPathFromSystemDrive(LPWSTR buffer, DWORD size, LPCWSTR rest) {
  if (!BuilderArgumentsUsable(buffer, size, rest)) return buffer;
  WCHAR system[SCRATCH_CHARS];
  buffer[0] = 0;
  // The 4 covers the three characters of the drive root and the terminator: a rest of 10
  // characters needs a buffer of 14.
  if (size < WideTextLength(rest) + 4 || GetSystemDir(system, SCRATCH_CHARS, nullptr) < 3) return buffer;
  system[3] = 0;
  JoinWideBounded(buffer, size, system, rest);
  return buffer;
}

// Expands a leading macro in place. TRUE means the path now starts with a drive, either because it
// already did or because the macro was replaced; on FALSE the path is unchanged.
BOOL ExpandPathMacros(LPWSTR path, DWORD size, DriverContext *ctx) {
  (void)ctx;
  if (path == nullptr || size == 0 || path[0] == 0) return FALSE;
  if (path[1] == u':') return TRUE;
  size_t length = WideTextLength(path);
  // Built apart from the path, because the rest after the macro is read from the path while the
  // result is written.
  WCHAR expanded[SCRATCH_CHARS];
  expanded[0] = 0;
  size_t macro = 0;
  if ((macro = MatchPrefix(path, u"%SYSTEMDRIVE%")) != 0 && length < MAX_PATH) {
    // Bounded by the smaller of the two buffers, so whatever is built here also fits when it is
    // copied back.
    BuildPathFromSystemDrive(expanded, size < SCRATCH_CHARS ? size : SCRATCH_CHARS, path + macro);
  } else if ((macro = MatchPrefix(path, u"%SYSTEMROOT%")) != 0 && length < MAX_PATH) {
    BuildPathFromSystemRoot(expanded, size < SCRATCH_CHARS ? size : SCRATCH_CHARS, path + macro);
  } else {
    return FALSE;
  }
  // The builders report a failed lookup as an empty text; stopping here keeps the original path.
  if (expanded[0] == 0) return FALSE;
  JoinWideBounded(path, size, expanded);
  return TRUE;
}

// ---- Creating, securing and removing the shared data folder ----

struct FolderSecurity {
  // The three identifiers come from AllocateAndInitializeSid and go back through FreeSid; the
  // access list is an ordinary block of this program's allocator. The descriptors only point to
  // them, so all must live until the descriptors have been used.
  PSID system;
  PSID admins;
  PSID authenticated;
  PACL acl;
  // Owner and access list have separate descriptors because they are applied in separate steps,
  // and a refused owner change must not stop the access list.
  SECURITY_DESCRIPTOR ownerDescriptor;
  SECURITY_DESCRIPTOR daclDescriptor;
  bool ready;
};

// Accepts a partly built structure provided it was zeroed at the start, and zeroes it again so
// that a second call finds nothing to free.
static void FreeFolderSecurity(FolderSecurity *security) {
  FreeIfNotNull(security->acl);
  if (security->system != nullptr) FreeSid(security->system);
  if (security->admins != nullptr) FreeSid(security->admins);
  if (security->authenticated != nullptr) FreeSid(security->authenticated);
  std::memset(security, 0, sizeof(*security));
}

// Owner BUILTIN\Administrators; the system and administrators with full control,
// authenticated users with modify, each inherited by files and subfolders.
static bool BuildFolderSecurity(FolderSecurity *security) {
  // Needed before the first allocation: any failure below frees whatever pointers are set.
  std::memset(security, 0, sizeof(*security));
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  if (!AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &security->system) ||
      !AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                &security->admins) ||
      !AllocateAndInitializeSid(&nt, 1, SECURITY_AUTHENTICATED_USER_RID, 0, 0, 0, 0, 0, 0, 0,
                                &security->authenticated)) {
    FreeFolderSecurity(security);
    return false;
  }
  // Each entry structure already contains the first DWORD of its identifier, so that is subtracted
  // to avoid counting it twice. With 8 bytes for the list header, 3 times 8 for the entries and 12
  // + 16 + 12 for the identifiers this makes 72.
  DWORD aclBytes = (DWORD)sizeof(ACL) + 3 * ((DWORD)sizeof(ACCESS_ALLOWED_ACE) - (DWORD)sizeof(DWORD)) +
                   GetLengthSid(security->system) + GetLengthSid(security->admins) +
                   GetLengthSid(security->authenticated);
  security->acl = static_cast<PACL>(AllocZero(aclBytes));
  const DWORD inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
  // The order matters: the list must be initialised before entries are added, and each descriptor
  // before its owner or list is set. The first failure skips the rest and frees everything.
  if (security->acl == nullptr || !InitializeAcl(security->acl, aclBytes, ACL_REVISION) ||
      !AddAccessAllowedAceEx(security->acl, ACL_REVISION, inherit, FILE_FULL_CONTROL, security->system) ||
      !AddAccessAllowedAceEx(security->acl, ACL_REVISION, inherit, FILE_FULL_CONTROL, security->admins) ||
      !AddAccessAllowedAceEx(security->acl, ACL_REVISION, inherit, FILE_MODIFY, security->authenticated) ||
      !InitializeSecurityDescriptor(&security->ownerDescriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorOwner(&security->ownerDescriptor, security->admins, FALSE) ||
      !InitializeSecurityDescriptor(&security->daclDescriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&security->daclDescriptor, TRUE, security->acl, FALSE)) {
    FreeFolderSecurity(security);
    return false;
  }
  security->ready = true;
  return true;
}

// Gives one entry the owner and access list; the result of the access-list step.
static BOOL ApplyFolderSecurity(LPCWSTR path) {
  FolderSecurity security;
  if (!BuildFolderSecurity(&security)) return FALSE;
  // The result is not looked at: an account may lack the right to assign this owner, and the
  // access list is applied either way.
  SetFileSecurityW(path, OWNER_SECURITY_INFORMATION, &security.ownerDescriptor);
  BOOL result = SetFileSecurityW(path, DACL_SECURITY_INFORMATION, &security.daclDescriptor);
  // Only after both calls, since the descriptors point into what is freed here.
  FreeFolderSecurity(&security);
  return result;
}

static bool IsLink(DWORD attributes) {
  // The marker for a failed query has all bits set, so without the first test a missing entry
  // would look like a link.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// TRUE when the plain file has more than one name (a hard link to a file elsewhere).
static bool HasOtherHardLinks(LPCWSTR path) {
  // Asks for no read or write access, enough to query the file's information, and opens a link
  // itself rather than its target.
  HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;  // cannot tell: leave it alone
  BY_HANDLE_FILE_INFORMATION information;
  // A failed query counts as several names. All names of a file share one security descriptor, so
  // changing it here would also change the file elsewhere.
  bool many = !GetFileInformationByHandle(file, &information) || information.nNumberOfLinks > 1;
  CloseHandle(file);
  return many;
}

// The shared store files' descriptor: one local block with the descriptor, whose access
// list is a second block. The system and administrators have full control; every
// authenticated user may read and write, but not delete, nor change permissions or owner.
PSECURITY_DESCRIPTOR CreateSharedAccessDescriptor(void) {
  PSECURITY_DESCRIPTOR result = nullptr;
  FolderSecurity sids;
  // Only the three identifiers of this structure are used; zeroing them lets the cleanup below run
  // after any partial failure.
  std::memset(&sids, 0, sizeof(sids));
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL acl = nullptr;
  if (AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &sids.system) &&
      AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                               &sids.admins) &&
      AllocateAndInitializeSid(&nt, 1, SECURITY_AUTHENTICATED_USER_RID, 0, 0, 0, 0, 0, 0, 0, &sids.authenticated)) {
    const DWORD aclBytes = (DWORD)sizeof(ACL) + 3 * ((DWORD)sizeof(ACCESS_ALLOWED_ACE) - (DWORD)sizeof(DWORD)) +
                           GetLengthSid(sids.system) + GetLengthSid(sids.admins) + GetLengthSid(sids.authenticated);
    // Both blocks come from LocalAlloc, matching the LocalFree calls in
    // FreeSharedAccessDescriptor; the other allocator must not be mixed in.
    descriptor = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(SECURITY_DESCRIPTOR));
    acl = static_cast<PACL>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, aclBytes));
    // The entries carry no inheritance flags because the descriptor is meant for files. Adding an
    // entry copies the identifier into the list, which is why the identifiers can be freed even on
    // success.
    if (descriptor != nullptr && acl != nullptr && InitializeAcl(acl, aclBytes, ACL_REVISION) &&
        AddAccessAllowedAce(acl, ACL_REVISION, FILE_FULL_CONTROL, sids.system) &&
        AddAccessAllowedAce(acl, ACL_REVISION, FILE_FULL_CONTROL, sids.admins) &&
        AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ | FILE_GENERIC_WRITE, sids.authenticated) &&
        InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(descriptor, TRUE, acl, FALSE)) {
      // Ownership passes to the caller; clearing the two local pointers keeps the cleanup below
      // from freeing the blocks.
      result = descriptor;
      descriptor = nullptr;
      acl = nullptr;
    }
  }
  if (acl != nullptr) LocalFree(acl);
  if (descriptor != nullptr) LocalFree(descriptor);
  if (sids.system != nullptr) FreeSid(sids.system);
  if (sids.admins != nullptr) FreeSid(sids.admins);
  if (sids.authenticated != nullptr) FreeSid(sids.authenticated);
  return result;
}

// Meant for descriptors from CreateSharedAccessDescriptor, whose access list is a separate local
// block. A null is accepted, so callers can pass on a failed creation.
void FreeSharedAccessDescriptor(PSECURITY_DESCRIPTOR descriptor) {
  if (descriptor == nullptr) return;
  PACL acl = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  // The list pointer can only be read from the descriptor, so it is fetched and freed first.
  if (GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted) && present && acl != nullptr) LocalFree(acl);
  LocalFree(descriptor);
}

// Makes sure the cache file exists with the shared access list. An existing file keeps its
// contents and only gets the list; a new one starts with a single line break.
BOOL CreateBidiCacheFile(DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  WCHAR *path = static_cast<WCHAR *>(AllocZero(MAX_PATH * sizeof(WCHAR)));
  PSECURITY_DESCRIPTOR descriptor = path != nullptr ? CreateSharedAccessDescriptor() : nullptr;
  BOOL result = FALSE;
  if (descriptor != nullptr && BuildPathInDataDir(path, MAX_PATH, BIDI_CACHE_FILE_NAME, ctx) != nullptr && path[0] != 0) {
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
      result = SetFileSecurityW(path, DACL_SECURITY_INFORMATION, descriptor);
    } else {
      // Passing the descriptor at creation gives the file its access list from the first moment,
      // with no interval under inherited rights.
      SECURITY_ATTRIBUTES attributes = {static_cast<DWORD>(sizeof(SECURITY_ATTRIBUTES)), descriptor, FALSE};
      HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        // A partial write counts as failure, though the file then remains.
        result = WriteFile(file, "\r\n", 2, &written, nullptr) && written == 2;
        CloseHandle(file);
      }
    }
  }
  FreeSharedAccessDescriptor(descriptor);
  FreeIfNotNull(path);
  return result;
}

BOOL CreateSharedDataDirForPrinter(HANDLE printer) {
  WCHAR folder[SCRATCH_CHARS];
  if (GetSharedDataDirForPrinter(printer, folder, SCRATCH_CHARS) == 0) return FALSE;
  BOOL created = CreateDirectoryIfMissing(folder);
  // A link is left alone, since the attribute and access list are meant for the data folder and
  // not for whatever a link leads to.
  if (created && !IsLink(GetFileAttributesW(folder))) {
    SetFileAttributesW(folder, FILE_ATTRIBUTE_HIDDEN);
    ApplyFolderSecurity(folder);
  }
  // Reports only whether the folder is there; a failure to hide or secure it does not show.
  return created;
}

BOOL CreateSharedDataDir(DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  return CreateSharedDataDirForPrinter(ctx->printer);
}

// Applies the owner and access list to the existing shared folder and the plain files directly in
// it. It does not create the folder, so CreateSharedDataDir has to come first. The result is that
// of the folder alone; files that are skipped or refused do not change it.
BOOL SecureSettingsStore(DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  // Before NT 5 the store lies in the system folder, whose security is not ours to change:
  // only the device-query cache, which every user writes, is given its access list.
  if (!IsNt5OrLater()) return CreateBidiCacheFile(ctx);
  WCHAR folder[SCRATCH_CHARS];
  if (GetSharedDataDir(ctx, folder, SCRATCH_CHARS) == 0) return FALSE;
  DWORD folderAttributes = GetFileAttributesW(folder);
  if (folderAttributes == INVALID_FILE_ATTRIBUTES || IsLink(folderAttributes)) return FALSE;
  BOOL result = ApplyFolderSecurity(folder);
  WCHAR pattern[SCRATCH_CHARS];
  if (!JoinWideBounded(pattern, SCRATCH_CHARS, folder, u"\\*")) return result;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return result;
  WCHAR path[SCRATCH_CHARS];
  do {
    // Subfolders are not entered, which also disposes of "." and "..". In this loop continue goes
    // on to FindNextFileW, so a skipped entry does not stall the search.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsLink(found.dwFileAttributes)) continue;
    if (!JoinWideBounded(path, SCRATCH_CHARS, folder, u"\\", found.cFileName)) continue;
    // A file that also has a name elsewhere keeps its security, because the change would reach it
    // under that name too.
    if (HasOtherHardLinks(path)) continue;
    ApplyFolderSecurity(path);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return result;
}

// Deletes the folder's contents and then the folder; links are removed as links.
static BOOL RemoveTree(LPCWSTR folder) {
  DWORD attributes = GetFileAttributesW(folder);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  if (IsLink(attributes)) {
    // A link to a folder and a link to a file need different calls; either removes the link and
    // leaves its target.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(folder) : DeleteFileW(folder);
  }
  WCHAR pattern[SCRATCH_CHARS];
  // If the pattern does not fit, the contents stay and the final removal fails, because Windows
  // removes only empty folders.
  if (JoinWideBounded(pattern, SCRATCH_CHARS, folder, u"\\*")) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
      WCHAR path[SCRATCH_CHARS];
      do {
        LPCWSTR name = found.cFileName;
        // Without this the recursion would enter the same folder again or climb into its parent.
        if ((name[0] == u'.' && name[1] == 0) || (name[0] == u'.' && name[1] == u'.' && name[2] == 0)) continue;
        if (!JoinWideBounded(path, SCRATCH_CHARS, folder, u"\\", name)) continue;
        DWORD entry = found.dwFileAttributes;
        // Has to come before the folder test: a linked folder carries both attributes, and
        // entering it would delete files outside this tree.
        if (IsLink(entry)) {
          if (entry & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveDirectoryW(path);
          } else {
            DeleteFileW(path);
          }
        } else if (entry & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(path);
        } else {
          // Clears a read-only attribute, which would make the deletion fail.
          SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
          DeleteFileW(path);
        }
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
  }
  SetFileAttributesW(folder, FILE_ATTRIBUTE_NORMAL);
  // Failures on single entries are not collected, but they show here, since a folder with anything
  // left in it cannot be removed.
  return RemoveDirectoryW(folder);
}

// Removes the default folder only; one recorded by the installation or named by a server is not
// touched.
BOOL RemoveDefaultSharedDataDir(void) {
  WCHAR folder[SCRATCH_CHARS];
  if (GetDefaultSharedDataDir(folder, SCRATCH_CHARS) == 0) return FALSE;
  return RemoveTree(folder);
}

// Writes an INI value and then puts the file's previous last-write time back. Mode 1 gives up when
// the file cannot be opened beforehand, mode 0 writes anyway without keeping the time, and other
// modes are refused.
BOOL WriteIniStringKeepTime(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file, int mode) {
  if (file == nullptr || (mode != 0 && mode != 1)) return FALSE;
  FILETIME lastWrite;
  bool haveTime = false;
  // Creates a missing file, in which case the time kept is that of the creation.
  HANDLE handle = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    haveTime = GetFileTime(handle, nullptr, nullptr, &lastWrite) ? true : false;
    // Closed before the write, as this handle lets others only read the file.
    CloseHandle(handle);
  } else if (mode == 1) {
    return FALSE;
  }
  BOOL result = WriteIniString(section, key, value, file);
  if (haveTime) {
    handle = CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      SetFileTime(handle, nullptr, nullptr, &lastWrite);
      CloseHandle(handle);
    }
  }
  // The result is that of the INI write; a time that could not be restored is not reported.
  return result;
}

LPCWSTR GetBatchInstallDoneKey(void) { return u"BatchInstallDone"; }

LPCWSTR GetDriverLanguageCodeRef(DriverContext *ctx) { return GetDriverLanguageCode(ctx); }

// ---- Support files copied from the driver folder by policy ----

static bool IsAbsolute(LPCWSTR path) { return path != nullptr && path[0] != 0 && path[1] == u':'; }

// The four steps shared by the support-file and driver-file copies.
static BOOL CopyByPolicySteps(LPCWSTR source, LPCWSTR target, WORD policy, int mode) {
  // An empty path is how the builders report a folder they could not find.
  if (source[0] == 0 || target[0] == 0) return FALSE;
  // The same file on both sides counts as done. It also keeps the deletion further down from
  // hitting the source.
  if (lstrcmpiW(source, target) == 0) return TRUE;
  if (policy == KORV_COPY_IF_MISSING) {
    // The source is checked first, so a missing source gives FALSE even if the target is already
    // there.
    if (!FileExists(source)) return FALSE;
    if (FileExists(target)) return TRUE;
    return CopyFileKeepArchive(source, target, FALSE);
  }
  // Every other policy lets the file times decide: a zero from CompareFileTimes leads to the copy,
  // anything else ends in FALSE without touching the target.
  if (FileExists(source) && !CompareFileTimes(source, target, mode)) {
    if (FileExists(target)) DeleteFileForce(target);
    return CopyFileKeepArchive(source, target, FALSE);
  }
  return FALSE;
}

// A null result is fine for BuildPathInDriverDirForInfo, which then fetches the information from
// the printer itself.
static const DRIVER_INFO_3W *ContextDriverInfo(const DriverContext *ctx) {
  return (ctx != nullptr && ctx->work != nullptr) ? ctx->work->driverInfo : nullptr;
}

// Copies from the driver folder to the system folder, under the same name unless a source name is
// given. The file times are compared in mode 1.
BOOL InstallSupportFile(LPCWSTR name, LPCWSTR sourceName, WORD policy, DriverContext *ctx) {
  if (name == nullptr || ctx == nullptr) return FALSE;
  WCHAR source[MAX_PATH];
  WCHAR target[MAX_PATH];
  // The driver folder builder leaves its buffer alone on failure, so this empty text is what lets
  // CopyByPolicySteps notice it.
  source[0] = 0;
  target[0] = 0;
  BuildPathInDriverDirForInfo(source, MAX_PATH, sourceName != nullptr ? sourceName : name, ctx->printer,
                              ContextDriverInfo(ctx));
  BuildPathInSystemDir(target, MAX_PATH, name);
  return CopyByPolicySteps(source, target, policy, 1);
}

BOOL InstallDriverFileCore(LPCWSTR target, LPCWSTR sourceName, WORD policy, DriverContext *ctx, int mode) {
  if (target == nullptr || ctx == nullptr) return FALSE;
  // A target without a drive letter is taken as a name in the system folder. The mode passed in is
  // then dropped, as InstallSupportFile uses its own.
  if (!IsAbsolute(target)) return InstallSupportFile(target, sourceName, policy, ctx);
  WCHAR source[MAX_PATH];
  source[0] = 0;
  // Without a source name, the last part of the target path is looked for in the driver folder.
  BuildPathInDriverDirForInfo(source, MAX_PATH, sourceName != nullptr ? sourceName : FindFileNamePart(target),
                              ctx->printer, ContextDriverInfo(ctx));
  return CopyByPolicySteps(source, target, policy, mode);
}

BOOL InstallDriverFile(LPCWSTR target, LPCWSTR sourceName, WORD policy, DriverContext *ctx) {
  return InstallDriverFileCore(target, sourceName, policy, ctx, 0);
}

BOOL InstallDriverFileEx(LPCWSTR target, LPCWSTR sourceName, WORD policy, DriverContext *ctx, int mode) {
  return InstallDriverFileCore(target, sourceName, policy, ctx, mode);
}

// Same policy as CopyByPolicySteps, but for two complete paths: no folder is looked up, and a path
// without a drive letter on either side is refused. File times are compared in mode 0.
BOOL CopyFileByPolicy(LPCWSTR target, LPCWSTR source, WORD policy) {
  if (!IsAbsolute(target) || !IsAbsolute(source)) return FALSE;
  if (lstrcmpiW(source, target) == 0) return TRUE;
  if (policy == KORV_COPY_IF_MISSING) {
    if (!FileExists(source)) return FALSE;
    if (FileExists(target)) return TRUE;
    return CopyFileKeepArchive(source, target, FALSE);
  }
  // Here too a non-zero comparison means no copy and FALSE, so the result tells whether a copy was
  // made, not whether the target exists.
  if (!FileExists(source) || CompareFileTimes(source, target, 0)) return FALSE;
  if (FileExists(target)) DeleteFileForce(target);
  return CopyFileKeepArchive(source, target, FALSE);
}
