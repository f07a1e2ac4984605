// Spooler wrappers and the per-context printer facts, OS version tests, the
// terminal-server and administrator tests, the machine-wide driver mutex and the
// two critical sections of the context-cache tables.
#include "settings/platform_services.h"

#include <atomic>
#include <cstring>

#include "platform/windows.h"
#include "devicelink/device_link.h"
#include "driver_description.h"
#include "settings/context_cache.h"
#include "settings/file_locations.h"
#include "settings/memory.h"
#include "settings/printer_names.h"
#include "settings/text_conversion.h"

// Answers questions about printers, the Windows version, terminal services and administrator
// rights, and supplies a named mutex and two cache locks. Printer questions fetch a spooler block,
// read it and free it; those asked with a context keep the facts in ctx->work, so later calls can
// skip the spooler. IsNt5OrLater and the cached terminal-server tests keep one answer per process,
// where 0 means not asked yet. The driver mutex is opened by the first LockDriverMutex and its
// handle is then shared by the threads. InitLocks clears that handle, so it belongs before the
// first LockDriverMutex, and FreeLocks after the last use.
#define CONFIG_LINK_KIND_NOT_RENAMED 17
#define BUILD_OPTION_NO_TS_TEST 0x1u
#define CACHE_LOCK_SPIN_COUNT 4000


// Process-wide state.
static std::atomic<HANDLE> g_driverMutex{nullptr};
static CRITICAL_SECTION g_cacheLocks[2];
// Set-up state of each cache lock: one thread moves it out of "none", and a lock
// that could not be made stays unmade until the next attach.
enum CacheLockState { LOCK_NONE = 0, LOCK_SETTING_UP = 1, LOCK_MADE = 2, LOCK_FAILED = 3 };
static std::atomic<int> g_cacheLockState[2];
static std::atomic<int> g_nt5Cache{0};  // 0 unknown, 1 Windows 2000 or later, 2 older
static std::atomic<int> g_tsCache{0};   // 0 unknown, 1 yes, 2 no

// ---- Spooler information ----

void *GetPrinterInfo(HANDLE printer, DWORD level) {
  if (printer == nullptr) return nullptr;
  DWORD needed = 0;
  // The size probe has to fail with ERROR_INSUFFICIENT_BUFFER; success, another error or a size of
  // 0 gives no block. If the data outgrows the block before the second call, that call fails and
  // the result is nullptr, without a retry.
  if (GetPrinterW(printer, level, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      needed == 0) {
    return nullptr;
  }
  void *block = AllocZero(needed);
  if (block == nullptr) return nullptr;
  if (!GetPrinterW(printer, level, static_cast<LPBYTE>(block), needed, &needed)) {
    FreeIfNotNull(block);
    return nullptr;
  }
  return block;
}

// Probes and fetches as GetPrinterInfo does. The strings of the returned structure lie in the same
// block, so they are valid only until it is freed.
void *GetPrinterDriverInfo(HANDLE printer, DWORD level) {
  if (printer == nullptr) return nullptr;
  DWORD needed = 0;
  if (GetPrinterDriverW(printer, nullptr, level, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) {
    return nullptr;
  }
  void *block = AllocZero(needed);
  if (block == nullptr) return nullptr;
  if (!GetPrinterDriverW(printer, nullptr, level, static_cast<LPBYTE>(block), needed, &needed)) {
    FreeIfNotNull(block);
    return nullptr;
  }
  return block;
}

// The name is copied because pPrinterName points into the spooler block, which is freed before the
// return. A name of 5 characters takes 6 WCHARs, 12 bytes.
LPWSTR GetPrinterNameAlloc(HANDLE printer) {
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  LPWSTR copy = nullptr;
  if (info != nullptr && info->pPrinterName != nullptr) {
    size_t chars = WideTextLength(info->pPrinterName) + 1;
    copy = static_cast<LPWSTR>(AllocZero(chars * sizeof(WCHAR)));
    if (copy != nullptr) std::memcpy(copy, info->pPrinterName, chars * sizeof(WCHAR));
  }
  FreeIfNotNull(info);
  return copy;
}

// The spooler reports a byte count and the stored text may lack a terminator, so the end is
// settled here. With chars 4 (8 bytes), a value of 6 bytes gives units 3 and a 0 goes into
// buffer[3]. A value of 8 bytes passes only if buffer[3] is already 0; otherwise the buffer is
// emptied and the result is FALSE.
BOOL ReadPrinterDataString(HANDLE printer, LPCWSTR key, LPCWSTR name, LPWSTR buffer, DWORD chars) {
  if (buffer == nullptr || chars == 0) return FALSE;
  buffer[0] = 0;
  if (printer == nullptr || name == nullptr) return FALSE;
  DWORD type = 0;
  DWORD got = 0;
  DWORD bytes = chars * (DWORD)sizeof(WCHAR);
  DWORD rc = (key == nullptr)
                 ? GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(buffer), bytes,
                                   &got)
                 : GetPrinterDataExW(printer, const_cast<LPWSTR>(key), const_cast<LPWSTR>(name), &type,
                                     reinterpret_cast<LPBYTE>(buffer), bytes, &got);
  BOOL ok = FALSE;
  if (rc == ERROR_SUCCESS && got <= bytes) {
    DWORD units = got / (DWORD)sizeof(WCHAR);
    if (units < chars) {
      buffer[units] = 0;
      ok = TRUE;
    } else if (buffer[chars - 1] == 0) {
      ok = TRUE;  // the value filled the buffer and ends in its own terminator
    }
  }
  if (!ok) buffer[0] = 0;
  return ok;
}

// Each field is written only while it still holds its empty value, so the first facts stay and a
// repeated call changes nothing already known.
void CachePrinterFacts(const PRINTER_INFO_2W *info, DriverContext *ctx) {
  if (info == nullptr || ctx == nullptr || ctx->work == nullptr) return;
  WorkArea *work = ctx->work;
  // 0 is not known yet, 1 has a server name, 2 has none. IsServerPrinter asks the spooler only
  // while this is 0.
  if (work->serverPrinterState == 0) work->serverPrinterState = (info->pServerName != nullptr) ? 1 : 2;
  if (work->printerName[0] == 0 && info->pPrinterName != nullptr) {
    CopyWideBounded(work->printerName, KORV_NAME_CHARS, info->pPrinterName);
    // The short form goes into printerName alone; rawPrinterName below takes the name from the
    // spooler block, limited only in length.
    if (IsVistaOrLater()) ConvertToServerShortForm(ctx->printer, work->printerName, KORV_NAME_CHARS);
  }
  if (work->modelName[0] == 0 && info->pDriverName != nullptr) {
    CopyWideBounded(work->modelName, KORV_NAME_CHARS, info->pDriverName);
  }
  if (!work->attributesKnown) {
    work->attributes = info->Attributes;
    work->attributesKnown = 1;
  }
  if (work->rawPrinterName[0] == 0 && info->pPrinterName != nullptr) {
    CopyWideBounded(work->rawPrinterName, KORV_NAME_CHARS, info->pPrinterName);
  }
}

// A failed fetch leaves attributesKnown at 0, so the answer is FALSE and the next call asks the
// spooler again. One common bit is enough: attributes 0x840 with mask 0x800 gives TRUE.
BOOL HasPrinterAttribute(DWORD mask, DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  if (!ctx->work->attributesKnown) {
    PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(ctx->printer, 2));
    if (info != nullptr) {
      ctx->work->attributes = info->Attributes;
      ctx->work->attributesKnown = 1;
      CachePrinterFacts(info, ctx);
    }
    FreeIfNotNull(info);
  }
  return (ctx->work->attributesKnown && (ctx->work->attributes & mask) != 0) ? TRUE : FALSE;
}

BOOL IsBidiEnabledPrinter(DriverContext *ctx) { return HasPrinterAttribute(KORV_PRINTER_ATTRIBUTE_ENABLE_BIDI, ctx); }

BOOL IsServerPrinter(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  if (ctx->work->serverPrinterState == 0) {
    PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(ctx->printer, 2));
    if (info != nullptr) {
      CachePrinterFacts(info, ctx);
      ctx->work->serverPrinterState = (info->pServerName != nullptr) ? 1 : 2;
    }
    FreeIfNotNull(info);
  }
  return ctx->work->serverPrinterState == 1 ? TRUE : FALSE;
}

// Null info counts as not remote, so IsLocalPrinter reports a printer that could not be queried as
// local.
BOOL IsRemotePrinterInfo(const PRINTER_INFO_2W *info) {
  return (info != nullptr && info->pServerName != nullptr) ? TRUE : FALSE;
}

BOOL IsLocalPrinterInfo(const PRINTER_INFO_2W *info) { return IsRemotePrinterInfo(info) ? FALSE : TRUE; }

BOOL IsRemotePrinter(HANDLE printer) {
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  BOOL remote = IsRemotePrinterInfo(info);
  FreeIfNotNull(info);
  return remote;
}

BOOL IsLocalPrinter(HANDLE printer) { return IsRemotePrinter(printer) ? FALSE : TRUE; }

// Only a printer without a server name can count as renamed. A non-empty ClientName or the kind
// CONFIG_LINK_KIND_NOT_RENAMED settles the answer as FALSE before the recorded name is read, so
// such printers need no KORVPrinterName. The final comparison ignores case: "Office" and "OFFICE"
// are the same name.
BOOL IsPrinterRenamed(HANDLE printer, const PRINTER_INFO_2W *info) {
  if (info == nullptr || info->pServerName != nullptr) return FALSE;
  WCHAR text[KORV_NAME_CHARS];
  if (ReadPrinterDataString(printer, nullptr, u"ClientName", text, KORV_NAME_CHARS) && text[0] != 0) return FALSE;
  BYTE kind = 0;
  if (info->pPrinterName != nullptr && GetConfigLinkPrinterKind(printer, info->pPrinterName, &kind) &&
      kind == CONFIG_LINK_KIND_NOT_RENAMED) {
    return FALSE;
  }
  if (!ReadPrinterDataString(printer, nullptr, u"KORVPrinterName", text, KORV_NAME_CHARS)) return TRUE;
  if (info->pPrinterName == nullptr) return TRUE;
  return lstrcmpiW(text, info->pPrinterName) != 0 ? TRUE : FALSE;
}

// *value is written only when a REG_DWORD of exactly 4 bytes was read and is otherwise left as it
// was. FALSE can thus mean a stored 0 or nothing readable; a caller that must tell them apart has
// to preset *value to something other than 0.
BOOL IsAdminChangeAllowed(HANDLE printer, DWORD *value) {
  if (printer == nullptr || value == nullptr) return FALSE;
  DWORD type = 0;
  DWORD got = 0;
  DWORD data = 0;
  DWORD rc = GetPrinterDataW(printer, const_cast<LPWSTR>(u"AdminChange"), &type, reinterpret_cast<LPBYTE>(&data),
                             sizeof(data), &got);
  if (rc != ERROR_SUCCESS || type != REG_DWORD || got != sizeof(data)) return FALSE;
  *value = data;
  return data != 0 ? TRUE : FALSE;
}

// ---- Operating-system tests ----

BOOL GetOsVersion(OSVERSIONINFOW *info) {
  if (info == nullptr) return FALSE;
  std::memset(info, 0, sizeof(*info));
  info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  return GetVersionExW(info);
}

static BOOL GetOsVersionEx(OSVERSIONINFOEXW *info) {
  std::memset(info, 0, sizeof(*info));
  // GetVersionExW recognizes the structure by this size; the larger one also brings the service
  // pack and product type.
  info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  return GetVersionExW(reinterpret_cast<OSVERSIONINFOW *>(info));
}

// Threads that find 0 together each ask and store their result. A failed version call is cached as
// 2, so it stays FALSE until ForgetPlatformServiceCaches.
BOOL IsNt5OrLater(void) {
  int cached = g_nt5Cache.load();
  if (cached == 0) {
    OSVERSIONINFOW info;
    cached = (GetOsVersion(&info) && info.dwMajorVersion >= 5) ? 1 : 2;
    g_nt5Cache.store(cached);
  }
  return cached == 1 ? TRUE : FALSE;
}

BOOL IsVistaOrLater(void) {
  OSVERSIONINFOW info;
  return (GetOsVersion(&info) && info.dwMajorVersion > 5) ? TRUE : FALSE;
}

BOOL IsWin9x(void) {
  OSVERSIONINFOW info;
  return (GetOsVersion(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) ? TRUE : FALSE;
}

// Version 6.0 and later pass whatever the product type, 5.2 passes only when it is not a
// workstation, and 5.0 and 5.1 fail.
BOOL IsServerOsForHelper(void) {
  OSVERSIONINFOEXW info;
  if (!GetOsVersionEx(&info)) return FALSE;
  if (info.dwMajorVersion >= 6) return TRUE;
  if (info.dwMajorVersion == 5 && info.dwMinorVersion >= 2) {
    return info.wProductType != VER_NT_WORKSTATION ? TRUE : FALSE;
  }
  return FALSE;
}

BOOL IsWin2000BeforeSp4(void) {
  OSVERSIONINFOEXW info;
  if (!GetOsVersionEx(&info)) return FALSE;
  return (info.dwMajorVersion == 5 && info.dwMinorVersion == 0 && info.wServicePackMajor < 4) ? TRUE : FALSE;
}

BOOL IsWin2000Sp4(void) {
  OSVERSIONINFOEXW info;
  if (!GetOsVersionEx(&info)) return FALSE;
  return (info.dwMajorVersion == 5 && info.dwMinorVersion == 0 && info.wServicePackMajor == 4) ? TRUE : FALSE;
}

// ---- Terminal server ----

typedef int (*TsHelperFn)(void);

// Asks the helper library in the driver folder; FALSE when it or its export is missing.
static BOOL AskTerminalServerHelper(LPCWSTR driverDir) {
  if (driverDir == nullptr || driverDir[0] == 0) return FALSE;
  WCHAR path[MAX_PATH];
  if (!JoinWideBounded(path, MAX_PATH, driverDir, KORV_TS_HELPER_LIBRARY)) return FALSE;
  BOOL answer = FALSE;
  HMODULE helper = LoadLibraryW(path);
  if (helper != nullptr) {
    TsHelperFn ask = reinterpret_cast<TsHelperFn>(reinterpret_cast<void *>(GetProcAddress(helper, KORV_TS_HELPER_EXPORT)));
    // Only an exact 1 counts as yes. The library stays loaded until the call is over, since ask
    // points into it.
    if (ask != nullptr && ask() == 1) answer = TRUE;
    FreeLibrary(helper);
  }
  return answer;
}

static BOOL HasTerminalSuite(void) {
  OSVERSIONINFOEXW info;
  std::memset(&info, 0, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(info);
  info.wSuiteMask = VER_SUITE_TERMINAL;
  // With VER_AND the suite named in wSuiteMask must be present; further suites on the system do
  // not matter.
  ULONGLONG condition = VerSetConditionMask(0, VER_SUITENAME, VER_AND);
  return VerifyVersionInfoW(&info, VER_SUITENAME, condition);
}

// The two tests are alternatives, not a fallback chain: with a qualifying OS and a printer handle
// the helper decides, and a missing helper gives FALSE without asking HasTerminalSuite.
static BOOL TerminalServerTest(HANDLE printer, const DRIVER_INFO_3W *driverInfo, bool useInfo) {
  if (IsServerOsForHelper() && printer != nullptr) {
    WCHAR driverDir[MAX_PATH];
    driverDir[0] = 0;
    if (useInfo) {
      GetDriverDirForPrinterInfo(printer, driverDir, 0, driverInfo);
    } else {
      GetDriverDirForPrinter(printer, driverDir, 0);
    }
    return AskTerminalServerHelper(driverDir);
  }
  return HasTerminalSuite();
}

BOOL IsTerminalServer(HANDLE printer) { return TerminalServerTest(printer, nullptr, false); }

BOOL IsTerminalServerForInfo(HANDLE printer, const DRIVER_INFO_3W *driverInfo) {
  return TerminalServerTest(printer, driverInfo, true);
}

// One answer serves the whole process: the first caller's printer and driver info decide it, and
// later arguments are ignored until ForgetPlatformServiceCaches. The build option is tested first
// and its FALSE is not cached.
static BOOL CachedTerminalServer(HANDLE printer, const DRIVER_INFO_3W *driverInfo, bool useInfo) {
  if (GetBuildOptionWord() & BUILD_OPTION_NO_TS_TEST) return FALSE;
  int cached = g_tsCache.load();
  if (cached == 0) {
    cached = TerminalServerTest(printer, driverInfo, useInfo) ? 1 : 2;
    g_tsCache.store(cached);
  }
  return cached == 1 ? TRUE : FALSE;
}

BOOL IsTerminalServerCached(HANDLE printer) { return CachedTerminalServer(printer, nullptr, false); }

BOOL IsTerminalServerCachedForInfo(HANDLE printer, const DRIVER_INFO_3W *driverInfo) {
  return CachedTerminalServer(printer, driverInfo, true);
}

void ForgetPlatformServiceCaches(void) {
  g_nt5Cache.store(0);
  g_tsCache.store(0);
}

// ---- Administrator ----

BOOL IsAdministrator(DriverContext *ctx) {
  // The token is examined only without a work area or when adminCheck is 1; other contexts get
  // TRUE with no test.
  if (ctx == nullptr || ctx->work == nullptr || ctx->work->adminCheck == 1) return CheckAdminAccess();
  return TRUE;
}

// Builds a security descriptor that grants access to the Administrators group alone and asks
// AccessCheck whether the token gets through. A failed step skips the rest and leaves granted
// FALSE, and the cleanup releases just what was obtained.
BOOL CheckAdminAccess(void) {
  BOOL granted = FALSE;
  BOOL impersonating = FALSE;
  HANDLE token = nullptr;
  PSID admins = nullptr;
  PACL acl = nullptr;
  SECURITY_DESCRIPTOR descriptor;
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;

  // AccessCheck wants an impersonation token, so the thread impersonates its own process until
  // RevertToSelf.
  impersonating = ImpersonateSelf(SecurityImpersonation);
  if (impersonating) {
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token)) {
      token = nullptr;
      if (GetLastError() == ERROR_NO_TOKEN && !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        token = nullptr;
      }
    }
  }
  if (token != nullptr &&
      AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                               &admins)) {
    // ACCESS_ALLOWED_ACE already contains the first DWORD of the SID, so one DWORD is taken off.
    // The Administrators SID has 16 bytes, which gives 8 + 12 + 16 - 4 = 32.
    DWORD aclBytes = (DWORD)sizeof(ACL) + (DWORD)sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(admins) - (DWORD)sizeof(DWORD);
    acl = static_cast<PACL>(AllocZero(aclBytes));
    if (acl != nullptr && InitializeAcl(acl, aclBytes, ACL_REVISION) &&
        AddAccessAllowedAce(acl, ACL_REVISION, 3, admins) &&
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
        SetSecurityDescriptorOwner(&descriptor, admins, FALSE) &&
        SetSecurityDescriptorGroup(&descriptor, admins, FALSE) && IsValidSecurityDescriptor(&descriptor)) {
      // These access bits have meaning only within this check: the ACE grants 3, and the call
      // below asks for 1, which that includes.
      GENERIC_MAPPING mapping = {1, 2, 0, 3};
      BYTE privilegeBytes[sizeof(PRIVILEGE_SET) + 4 * sizeof(LUID_AND_ATTRIBUTES)];
      DWORD privilegeLength = sizeof(privilegeBytes);
      DWORD grantedAccess = 0;
      BOOL status = FALSE;
      if (AccessCheck(&descriptor, token, 1, &mapping, reinterpret_cast<PPRIVILEGE_SET>(privilegeBytes),
                      &privilegeLength, &grantedAccess, &status)) {
        granted = status ? TRUE : FALSE;
      }
    }
  }
  FreeIfNotNull(acl);
  if (admins != nullptr) FreeSid(admins);
  if (token != nullptr) CloseHandle(token);
  if (impersonating) RevertToSelf();
  return granted;
}

// ---- Named mutex ----

HANDLE OpenDriverMutex(void) {
  HANDLE mutex = nullptr;
  PSID everyone = nullptr;
  PSID system = nullptr;
  PSID admins = nullptr;
  PACL acl = nullptr;
  SID_IDENTIFIER_AUTHORITY worldAuthority = SECURITY_WORLD_SID_AUTHORITY;
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  SECURITY_DESCRIPTOR descriptor;
  SECURITY_ATTRIBUTES attributes;
  std::memset(&attributes, 0, sizeof(attributes));
  attributes.nLength = sizeof(attributes);
  attributes.bInheritHandle = FALSE;

  // The DACL lets everyone wait for and release the mutex, so processes under different accounts
  // can share it. If a SID or ACL step fails, lpSecurityDescriptor stays null and a new mutex gets
  // the default descriptor.
  if (AllocateAndInitializeSid(&worldAuthority, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone) &&
      AllocateAndInitializeSid(&ntAuthority, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system) &&
      AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                               &admins)) {
    // Each ACE takes 8 bytes plus its SID: 8 + 3 * 8 + 12 + 12 + 16 = 72.
    DWORD aclBytes = (DWORD)sizeof(ACL) + 3 * ((DWORD)sizeof(ACCESS_ALLOWED_ACE) - (DWORD)sizeof(DWORD)) +
                     GetLengthSid(everyone) + GetLengthSid(system) + GetLengthSid(admins);
    acl = static_cast<PACL>(AllocZero(aclBytes));
    if (acl != nullptr && InitializeAcl(acl, aclBytes, ACL_REVISION) &&
        AddAccessAllowedAce(acl, ACL_REVISION, SYNCHRONIZE | MUTEX_MODIFY_STATE, everyone) &&
        AddAccessAllowedAce(acl, ACL_REVISION, MUTEX_ALL_ACCESS, system) &&
        AddAccessAllowedAce(acl, ACL_REVISION, MUTEX_ALL_ACCESS, admins) &&
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE)) {
      attributes.lpSecurityDescriptor = &descriptor;
    }
  }
  // CreateMutexW opens the mutex when another process made it.
  mutex = CreateMutexW(&attributes, FALSE, KORV_DRIVER_MUTEX_NAME);
  // The descriptor only points at the ACL, so the ACL must outlive CreateMutexW.
  FreeIfNotNull(acl);
  if (everyone != nullptr) FreeSid(everyone);
  if (system != nullptr) FreeSid(system);
  if (admins != nullptr) FreeSid(admins);
  return mutex;
}

// Lock and unlock both ask here, so mutexEnabled must not change between them; otherwise the mutex
// stays held or is released without being owned.
static bool MutexSkipped(const DriverContext *ctx) {
  return ctx != nullptr && ctx->work != nullptr && ctx->work->mutexEnabled == 0;
}

void LockDriverMutex(DriverContext *ctx) {
  if (MutexSkipped(ctx)) return;
  HANDLE mutex = g_driverMutex.load();
  if (mutex == nullptr) {
    HANDLE opened = OpenDriverMutex();
    if (opened == nullptr) return;  // proceed without the mutex
    HANDLE expected = nullptr;
    // When several threads open the mutex at once, the first to store its handle wins. The others
    // close theirs and use the stored one, which the failed exchange leaves in expected.
    if (g_driverMutex.compare_exchange_strong(expected, opened)) {
      mutex = opened;
    } else {
      CloseHandle(opened);
      mutex = expected;
    }
  }
  WaitForSingleObject(mutex, INFINITE);  // WAIT_ABANDONED counts as acquired
}

void UnlockDriverMutex(DriverContext *ctx) {
  if (MutexSkipped(ctx)) return;
  HANDLE mutex = g_driverMutex.load();
  if (mutex != nullptr) ReleaseMutex(mutex);
}

// ---- Critical sections ----

// Sets the lock up when nobody has tried yet; a thread arriving while another sets
// it up waits for the outcome. The state is then LOCK_MADE or LOCK_FAILED.
static int SetUpCacheLock(int i) {
  int state = LOCK_NONE;
  // Only the thread that moves LOCK_NONE to LOCK_SETTING_UP initializes the section. For the
  // others the failed exchange puts the current state into state, so a finished lock passes the
  // loop below at once.
  if (g_cacheLockState[i].compare_exchange_strong(state, LOCK_SETTING_UP, std::memory_order_acq_rel)) {
    BOOL made = InitializeCriticalSectionAndSpinCount(&g_cacheLocks[i], CACHE_LOCK_SPIN_COUNT);
    state = made ? LOCK_MADE : LOCK_FAILED;
    // Pairs with the acquire loads: a thread that sees LOCK_MADE also sees the initialized
    // section.
    g_cacheLockState[i].store(state, std::memory_order_release);
    return state;
  }
  while (state == LOCK_SETTING_UP) {
    Sleep(0);
    state = g_cacheLockState[i].load(std::memory_order_acquire);
  }
  return state;
}

void InitLocks(void) {
  ResetContextCacheTables();
  SetUpCacheLock(0);
  SetUpCacheLock(1);
  g_driverMutex.store(nullptr);
}

// No thread may hold or wait for a cache lock here, since its section is deleted. The states
// return to LOCK_NONE, so a later SysEnterLock or InitLocks can set up both locks again, even one
// that had failed.
void FreeLocks(void) {
  for (int i = 0; i < 2; ++i) {
    if (g_cacheLockState[i].load(std::memory_order_acquire) == LOCK_MADE) DeleteCriticalSection(&g_cacheLocks[i]);
    g_cacheLockState[i].store(LOCK_NONE, std::memory_order_release);
  }
  HANDLE mutex = g_driverMutex.exchange(nullptr);
  if (mutex != nullptr) CloseHandle(mutex);
}

// Sets the lock up on demand, so it also works before InitLocks. Lock 2 is g_cacheLocks[1]. A lock
// in LOCK_FAILED is not tried again here.
BOOL SysEnterLock(int n) {
  if (n != 1 && n != 2) return FALSE;
  int i = n - 1;
  int state = g_cacheLockState[i].load(std::memory_order_acquire);
  if (state == LOCK_NONE || state == LOCK_SETTING_UP) state = SetUpCacheLock(i);
  if (state != LOCK_MADE) return FALSE;
  EnterCriticalSection(&g_cacheLocks[i]);
  return TRUE;
}

// Call it once for each SysEnterLock that returned TRUE, on the same thread; the state test does
// not check ownership.
void SysLeaveLock(int n) {
  if (n != 1 && n != 2) return;
  int i = n - 1;
  if (g_cacheLockState[i].load(std::memory_order_acquire) == LOCK_MADE) LeaveCriticalSection(&g_cacheLocks[i]);
}

