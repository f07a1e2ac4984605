// The machine-wide driver mutex, re-entrant for the owning thread.
#include "services/driver_mutex.h"

#include <atomic>
#include <cstring>

#include "platform/windows.h"
#include "services/memory.h"

// Serialises driver work across processes through one named mutex whose handle the whole process
// shares. The first lock opens the mutex and publishes the handle atomically; later locks wait on
// that handle and unlocks release it. A context can opt out, and both calls then do nothing. Every
// lock that acquired needs its own unlock on the same thread.
static std::atomic<HANDLE> g_driverMutex{nullptr};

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

  if (AllocateAndInitializeSid(&worldAuthority, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone) &&
      AllocateAndInitializeSid(&ntAuthority, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system) &&
      AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                               &admins)) {
    // ACCESS_ALLOWED_ACE already holds the first DWORD of its SID, so that DWORD is taken off each
    // entry: 8 + 3 * (12 - 4) + 12 + 12 + 16 = 72 bytes.
    DWORD aclBytes = (DWORD)sizeof(ACL) + 3 * ((DWORD)sizeof(ACCESS_ALLOWED_ACE) - (DWORD)sizeof(DWORD)) +
                     GetLengthSid(everyone) + GetLengthSid(system) + GetLengthSid(admins);
    acl = static_cast<PACL>(AllocZero(aclBytes));
    if (acl != nullptr && InitializeAcl(acl, aclBytes, ACL_REVISION) &&
        AddAccessAllowedAce(acl, ACL_REVISION, SYNCHRONIZE | MUTEX_MODIFY_STATE, everyone) &&
        AddAccessAllowedAce(acl, ACL_REVISION, MUTEX_ALL_ACCESS, system) &&
        AddAccessAllowedAce(acl, ACL_REVISION, MUTEX_ALL_ACCESS, admins) &&
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE)) {
      // Set only when every step succeeded; otherwise it stays null and the mutex gets the default
      // security.
      attributes.lpSecurityDescriptor = &descriptor;
    }
  }
  // CreateMutexW opens the mutex when another process made it.
  mutex = CreateMutexW(&attributes, FALSE, KORV_DRIVER_MUTEX_NAME);
  // The descriptor points into this ACL, so it must outlive CreateMutexW.
  FreeIfNotNull(acl);
  if (everyone != nullptr) FreeSid(everyone);
  if (system != nullptr) FreeSid(system);
  if (admins != nullptr) FreeSid(admins);
  return mutex;
}

// Must answer the same for a lock and its unlock, or the ownership count goes out of balance.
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
    if (g_driverMutex.compare_exchange_strong(expected, opened)) {
      mutex = opened;
    } else {
      // Another thread published first: the failed exchange put its handle in `expected`, so this
      // duplicate is closed.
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

void ResetDriverMutex(void) { g_driverMutex.store(nullptr); }

void CloseDriverMutex(void) {
  // The exchange lets just one caller obtain the handle and close it.
  HANDLE mutex = g_driverMutex.exchange(nullptr);
  if (mutex != nullptr) CloseHandle(mutex);
}
