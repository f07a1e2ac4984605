// Per-thread error code, the tick count (real or held by a test), process and thread
// identities and Sleep.
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/kernel.h"
#include "platform_test/kernel_controls.h"

namespace {

// Keeps an error code per thread and a millisecond tick count that tests can take over.
// GetTickCount reads the monotonic clock until KorvSetTickCount or KorvAdvanceTickCount holds it,
// then returns the held value until KorvUseRealTickCount. Sleep goes by real time even while the
// count is held.
thread_local DWORD t_lastError = 0;
std::atomic<bool> g_clockHeld{false};
std::atomic<DWORD> g_heldTicks{0};

}  // namespace

KORVAPI DWORD WINAPI GetLastError(void) { return t_lastError; }
KORVAPI void WINAPI SetLastError(DWORD error) { t_lastError = error; }

KORVAPI DWORD WINAPI GetTickCount(void) {
  if (g_clockHeld.load()) return g_heldTicks.load();
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<DWORD>(ms);
}

KORVAPI void KorvSetTickCount(DWORD value) {
  // The value goes in before the flag, so a reader that sees the flag newly set doesn't get the
  // old ticks.
  g_heldTicks.store(value);
  g_clockHeld.store(true);
}

KORVAPI void KorvAdvanceTickCount(DWORD milliseconds) {
  if (!g_clockHeld.load()) KorvSetTickCount(GetTickCount());
  g_heldTicks.fetch_add(milliseconds);  // unsigned: wraps at 32 bits
}

KORVAPI void KorvUseRealTickCount(void) { g_clockHeld.store(false); }

KORVAPI DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }
KORVAPI DWORD WINAPI GetCurrentThreadId(void) { return static_cast<DWORD>(syscall(SYS_gettid)); }
KORVAPI HANDLE WINAPI GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }
KORVAPI HANDLE WINAPI GetCurrentThread(void) { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }

KORVAPI void WINAPI Sleep(DWORD milliseconds) {
  if (milliseconds == INFINITE) {
    // pause returns after a signal handler has run, hence the loop.
    for (;;) pause();
  }
  struct timespec ts;
  ts.tv_sec = milliseconds / 1000;
  ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  // An interrupted nanosleep leaves the remaining time in ts, so the next call waits only that.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}
