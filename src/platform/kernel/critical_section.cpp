// Critical sections: a recursive host mutex kept inside the caller's 40-byte record.
#include <pthread.h>

#include <atomic>

#include "platform/kernel.h"
#include "platform_test/kernel_controls.h"

namespace {

// Builds the Win32 critical section calls on a recursive pthread mutex placed directly in the
// caller's record, so the record must not be moved or copied while in use. One of the two
// initialisers has to run before a section is entered, and the delete call ends its use. A
// countdown that tests arm makes the initialiser with a spin count report failure. NULL sections
// are ignored or answered with FALSE.
static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION), "the host mutex fits the record");
static_assert(alignof(pthread_mutex_t) <= alignof(CRITICAL_SECTION));

std::atomic<DWORD> g_failInits{0};

pthread_mutex_t *MutexOf(LPCRITICAL_SECTION section) { return reinterpret_cast<pthread_mutex_t *>(section); }

bool SetUp(LPCRITICAL_SECTION section) {
  pthread_mutexattr_t attr;
  bool ok = false;
  if (pthread_mutexattr_init(&attr) == 0) {
    // The recursive type lets the owning thread enter again; each enter then needs its own leave.
    ok = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
         pthread_mutex_init(MutexOf(section), &attr) == 0;
    pthread_mutexattr_destroy(&attr);
  }
  return ok;
}

}  // namespace

KORVAPI void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) {
  if (section == nullptr) return;
  *section = CRITICAL_SECTION{};
  SetUp(section);
}

KORVAPI BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
  if (section == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *section = CRITICAL_SECTION{};
  DWORD cur = g_failInits.load();
  // Takes one from the countdown without losing a concurrent change. Armed with 2, the next two
  // calls fail and the third finds 0 and goes on to SetUp.
  while (cur != 0 && !g_failInits.compare_exchange_weak(cur, cur - 1)) {
  }
  if (cur != 0 || !SetUp(section)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

KORVAPI void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) {
  if (section != nullptr) pthread_mutex_lock(MutexOf(section));
}

KORVAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  return section != nullptr && pthread_mutex_trylock(MutexOf(section)) == 0;
}

KORVAPI void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) {
  if (section != nullptr) pthread_mutex_unlock(MutexOf(section));
}

KORVAPI void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) {
  if (section == nullptr) return;
  pthread_mutex_destroy(MutexOf(section));
  *section = CRITICAL_SECTION{};
}

KORVAPI void KorvFailCriticalSectionInits(DWORD n) { g_failInits.store(n); }
