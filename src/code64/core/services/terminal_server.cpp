// The terminal-server test: the helper library in the driver folder on a server
// system, the terminal suite elsewhere; and its process-wide cached answer.
#include "services/terminal_server.h"

#include <atomic>
#include <cstring>

#include "platform/windows.h"
#include "driver_description.h"
#include "services/file_locations.h"
#include "services/os_tests.h"
#include "services/wide_text.h"

// Decides whether the machine counts as a terminal server and keeps the answer for the whole
// process. The uncached calls run the test each time; the cached ones run it once and share the
// result through one atomic, whichever printer asked first. The ForInfo forms differ only in
// finding the driver folder from a driver record the caller already holds.
#define BUILD_OPTION_NO_TS_TEST 0x1u

static std::atomic<int> g_tsCache{0};   // 0 unknown, 1 yes, 2 no

// ---- Terminal server ----

typedef int (*TsHelperFn)(void);

// Asks the helper library in the driver folder; FALSE when it or its export is missing.
static BOOL AskTerminalServerHelper(LPCWSTR driverDir) {
  // An empty folder would leave a bare library name, which LoadLibraryW would look up along its
  // search path.
  if (driverDir == nullptr || driverDir[0] == 0) return FALSE;
  WCHAR path[MAX_PATH];
  // No separator is added, so driverDir has to end with its backslash.
  if (!JoinWideBounded(path, MAX_PATH, driverDir, KORV_TS_HELPER_LIBRARY)) return FALSE;
  BOOL answer = FALSE;
  HMODULE helper = LoadLibraryW(path);
  if (helper != nullptr) {
    TsHelperFn ask = reinterpret_cast<TsHelperFn>(reinterpret_cast<void *>(GetProcAddress(helper, KORV_TS_HELPER_EXPORT)));
    // Only an answer of exactly 1 counts as yes. The call must come before FreeLibrary, which may
    // unmap the code behind the pointer.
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
  // VER_AND asks that the suite bit be set among the system's suites; the version fields left at
  // zero are not compared.
  ULONGLONG condition = VerSetConditionMask(0, VER_SUITENAME, VER_AND);
  return VerifyVersionInfoW(&info, VER_SUITENAME, condition);
}

static BOOL TerminalServerTest(HANDLE printer, const DRIVER_INFO_3W *driverInfo, bool useInfo) {
  if (IsServerOsForHelper() && printer != nullptr) {
    WCHAR driverDir[MAX_PATH];
    driverDir[0] = 0;
    if (useInfo) {
      GetDriverDirForPrinterInfo(printer, driverDir, 0, driverInfo);
    } else {
      GetDriverDirForPrinter(printer, driverDir, 0);
    }
    // A helper that cannot be loaded means no here; the suite test is not tried afterwards.
    return AskTerminalServerHelper(driverDir);
  }
  return HasTerminalSuite();
}

BOOL IsTerminalServer(HANDLE printer) { return TerminalServerTest(printer, nullptr, false); }

BOOL IsTerminalServerForInfo(HANDLE printer, const DRIVER_INFO_3W *driverInfo) {
  return TerminalServerTest(printer, driverInfo, true);
}

static BOOL CachedTerminalServer(HANDLE printer, const DRIVER_INFO_3W *driverInfo, bool useInfo) {
  // Checked ahead of the cache, so this FALSE is never stored.
  if (GetBuildOptionWord() & BUILD_OPTION_NO_TS_TEST) return FALSE;
  int cached = g_tsCache.load();
  if (cached == 0) {
    // A no is stored as 2, apart from the unknown 0, so it is not tested again either. Threads
    // that both read 0 each run the test.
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
  ForgetOsVersionCache();
  g_tsCache.store(0);
}
