// Operating-system version tests.
#include "services/os_tests.h"

#include <atomic>
#include <cstring>

#include "platform/windows.h"
#include "services/context_making.h"

// Version tests that ask GetVersionExW and compare the numbers; a failed query makes a test answer
// FALSE. Two answers are kept: this process-wide one, and a per-thread one for Vista that lasts
// only as long as the context making it was asked in. The other tests query the system at every
// call.
static std::atomic<int> g_nt5Cache{0};  // 0 unknown, 1 Windows 2000 or later, 2 older

// ---- Operating-system tests ----

BOOL GetOsVersion(OSVERSIONINFOW *info) {
  if (info == nullptr) return FALSE;
  std::memset(info, 0, sizeof(*info));
  info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  return GetVersionExW(info);
}

static BOOL GetOsVersionEx(OSVERSIONINFOEXW *info) {
  std::memset(info, 0, sizeof(*info));
  info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  // The extended structure begins with the basic one's fields, and the size set above tells the
  // system which of the two it is filling.
  return GetVersionExW(reinterpret_cast<OSVERSIONINFOW *>(info));
}

BOOL IsNt5OrLater(void) {
  int cached = g_nt5Cache.load();
  if (cached == 0) {
    OSVERSIONINFOW info;
    // A failed query is stored as 2 as well, so the answer stays FALSE until ForgetOsVersionCache.
    cached = (GetOsVersion(&info) && info.dwMajorVersion >= 5) ? 1 : 2;
    g_nt5Cache.store(cached);
  }
  return cached == 1 ? TRUE : FALSE;
}

// Making one context asks this several times; the system's version does not change under a
// making, so its first answer stands until the making ends.
struct KeptVistaAnswer {
  DWORD making;
  BOOL answer;
};
static thread_local KeptVistaAnswer t_vista{0, FALSE};

BOOL IsVistaOrLater(void) {
  const DWORD making = ContextMakingNumber();
  // Making number 0 means no making is under way; it must not match the initial 0 in t_vista,
  // whose FALSE was never asked for.
  if (making != 0 && t_vista.making == making) return t_vista.answer;
  OSVERSIONINFOW info;
  const BOOL answer = (GetOsVersion(&info) && info.dwMajorVersion > 5) ? TRUE : FALSE;
  if (making != 0) t_vista = KeptVistaAnswer{making, answer};
  return answer;
}

BOOL IsWin9x(void) {
  OSVERSIONINFOW info;
  return (GetOsVersion(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) ? TRUE : FALSE;
}

BOOL IsWin98OrMe(void) {
  OSVERSIONINFOW info;
  return (GetOsVersion(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && info.dwMinorVersion != 0)
             ? TRUE
             : FALSE;
}

BOOL IsServerOsForHelper(void) {
  OSVERSIONINFOEXW info;
  if (!GetOsVersionEx(&info)) return FALSE;
  // From 6.0 on the product type is not looked at; 5.2 needs a non-workstation type, and 5.0 and
  // 5.1 give FALSE.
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

// Resets only the process-wide answer; t_vista is left alone.
void ForgetOsVersionCache(void) { g_nt5Cache.store(0); }
