// The two process-wide cache tables of parked contexts: parking on release,
// handing out on create, and the purge of contexts parked longer than 500 ms.
#include "context/context_cache.h"

#include <atomic>

#include "context/context_create.h"
#include "services/driver_mutex.h"
#include "services/spooler_info.h"
#include "services/terminal_server.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"

struct CacheSlot {
  DriverContext *ctx;
  DWORD stamp;  // GetTickCount at parking
};

// Table 0 holds device-capabilities contexts (lock 1), table 1 all others (lock 2).
static CacheSlot g_tables[2][CONTEXT_CACHE_SLOTS];
static DWORD g_busyFlag;

static constexpr DWORD kPassThroughSetting = kQdmDorvask;  // bit 0: pass-through printing

static int TableForMode(DWORD mode) { return mode == CTX_MODE_DEVICE_CAPS ? 0 : 1; }
static int LockOfTable(int table) { return table + 1; }

// Elapsed time since the stamp, correct across the wrap of the 32-bit tick count.
static DWORD Elapsed(DWORD now, DWORD stamp) { return now - stamp; }

static bool SameText(const WCHAR *a, const WCHAR *b, DWORD capacity) {
  for (DWORD i = 0; i < capacity; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

void ResetContextCacheTables() {
  for (auto &table : g_tables) {
    for (CacheSlot &slot : table) slot = CacheSlot{nullptr, 0};
  }
}

void SetContextBusyFlag(DWORD value) { g_busyFlag = value; }

DWORD GetContextBusyFlag() { return g_busyFlag; }

DWORD PurgeContextCache(BOOL force) {
  DriverContext *collected[2 * CONTEXT_CACHE_SLOTS] = {};
  DWORD count = 0;
  DWORD now = GetTickCount();
  for (int table = 0; table < 2; ++table) {
    // A table whose lock could not be made never holds a context.
    if (!SysEnterLock(LockOfTable(table))) continue;
    for (CacheSlot &slot : g_tables[table]) {
      if (slot.ctx == nullptr) continue;
      if (force || Elapsed(now, slot.stamp) > CONTEXT_CACHE_LIFETIME_MS) {
        collected[count++] = slot.ctx;
        slot = CacheSlot{nullptr, 0};
      }
    }
    SysLeaveLock(LockOfTable(table));
  }
  for (DWORD i = 0; i < count; ++i) DestroyContext(collected[i], CTX_RELEASE_DESTROY);
  return count;
}

// Whether the system's version can change the name a parked context is matched by: only a
// connection's name ("\\server\printer") has a server form, and only a name without room for
// its terminator is cut on older systems instead of left out; any other name is the same text
// on every system, and the version is not asked for it.
static bool NameDependsOnSystem(LPCWSTR name, DWORD capacity) {
  if (name[0] == u'\\' && name[1] == u'\\') return true;
  return WideTextLength(name) >= capacity;
}

// The name a parked context is matched by: the server form on newer systems.
static bool NameToMatch(HANDLE printer, const PRINTER_INFO_2W *info, WCHAR *name, DWORD capacity) {
  name[0] = 0;
  if (info != nullptr) {
    if (info->pPrinterName != nullptr && !NameDependsOnSystem(info->pPrinterName, capacity)) {
      CopyWideBounded(name, capacity, info->pPrinterName);
    } else if (IsVistaOrLater()) {
      GetPrinterNameFromInfo(printer, name, capacity, info);
    } else {
      CopyWideBounded(name, capacity, info->pPrinterName);
    }
  } else {
    GetPrinterNameForHandle(printer, name, capacity);
  }
  return name[0] != 0;
}

// A parked context serves only a create of the same kind with the same lock and
// administrator flags, so no caller inherits another caller's privileges.
static bool SlotMatches(const DriverContext *parked, HANDLE printer, DWORD kindFlags, DWORD mode,
                        DWORD cacheKey, const WCHAR *name) {
  const WorkArea *work = parked->work;
  if (work == nullptr) return false;
  if ((kindFlags & CTX_FLAG_ANY_HANDLE) == 0 && parked->printer != printer) return false;
  if (work->mode != mode) return false;
  if (work->kind != (kindFlags & CTX_KIND_MASK)) return false;
  if ((work->mutexEnabled == 0) != ((kindFlags & CTX_FLAG_NO_LOCK) != 0)) return false;
  if ((work->adminCheck == 0) != ((kindFlags & CTX_FLAG_AS_ADMIN) != 0)) return false;
  if (!SameText(work->printerName, name, KORV_NAME_CHARS)) return false;
  if (mode == CTX_MODE_DOC_PROPS && cacheKey == 2 && work->lastDocPropsMode != 2) return false;
  return true;
}

DriverContext *FindCachedContext(HANDLE printer, HANDLE owner, void *reserved, DWORD kindFlags,
                                 DWORD mode, DWORD cacheKey, const PRINTER_INFO_2W *printerInfo) {
  (void)reserved;
  PurgeContextCache(FALSE);
  DWORD lowFlags = kindFlags & 0xFFFFu;
  if (lowFlags != 0 && (lowFlags & CTX_FLAG_REUSE) == 0) return nullptr;
  WCHAR name[KORV_NAME_CHARS];
  if (!NameToMatch(printer, printerInfo, name, KORV_NAME_CHARS)) return nullptr;

  int table = TableForMode(mode);
  DriverContext *found = nullptr;
  // Without its lock the table is never touched: the create builds a fresh context.
  if (!SysEnterLock(LockOfTable(table))) return nullptr;
  for (CacheSlot &slot : g_tables[table]) {
    if (slot.ctx != nullptr && SlotMatches(slot.ctx, printer, kindFlags, mode, cacheKey, name)) {
      found = slot.ctx;
      slot = CacheSlot{nullptr, 0};
      break;
    }
  }
  SysLeaveLock(LockOfTable(table));
  if (found != nullptr && (kindFlags & CTX_FLAG_ANY_HANDLE) != 0) {
    found->printer = printer;
    found->owner = owner;
  }
  return found;
}

DriverContext *ParkContext(DriverContext *ctx, DWORD releaseKind) {
  if (ctx == nullptr) return nullptr;
  if ((GetSettingRaw(ctx, kPassThroughSetting, nullptr) & 1u) != 0) return ctx;
  int table = releaseKind == CTX_RELEASE_PARK_DEVCAPS ? 0 : 1;
  DriverContext *evicted = nullptr;
  DWORD now = GetTickCount();
  // Without its lock the table is never touched: the release destroys the context.
  if (!SysEnterLock(LockOfTable(table))) return ctx;
  CacheSlot *target = nullptr;
  for (CacheSlot &slot : g_tables[table]) {
    if (slot.ctx == nullptr) {
      target = &slot;
      break;
    }
  }
  if (target == nullptr) {
    // Both full: the slot parked longest ago gives way (the first of equal ones).
    target = &g_tables[table][0];
    for (CacheSlot &slot : g_tables[table]) {
      if (Elapsed(now, slot.stamp) > Elapsed(now, target->stamp)) target = &slot;
    }
    evicted = target->ctx;
  }
  *target = CacheSlot{ctx, now};
  SysLeaveLock(LockOfTable(table));
  return evicted;
}

// ---- Critical sections of the cache tables ----

#define CACHE_LOCK_SPIN_COUNT 4000

static CRITICAL_SECTION g_cacheLocks[2];
// Set-up state of each cache lock: one thread moves it out of "none", and a lock
// that could not be made stays unmade until the next attach.
enum CacheLockState { LOCK_NONE = 0, LOCK_SETTING_UP = 1, LOCK_MADE = 2, LOCK_FAILED = 3 };
static std::atomic<int> g_cacheLockState[2];

// Sets the lock up when nobody has tried yet; a thread arriving while another sets
// it up waits for the outcome. The state is then LOCK_MADE or LOCK_FAILED.
static int SetUpCacheLock(int i) {
  int state = LOCK_NONE;
  if (g_cacheLockState[i].compare_exchange_strong(state, LOCK_SETTING_UP, std::memory_order_acq_rel)) {
    BOOL made = InitializeCriticalSectionAndSpinCount(&g_cacheLocks[i], CACHE_LOCK_SPIN_COUNT);
    state = made ? LOCK_MADE : LOCK_FAILED;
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
  ResetDriverMutex();
}

void FreeLocks(void) {
  for (int i = 0; i < 2; ++i) {
    if (g_cacheLockState[i].load(std::memory_order_acquire) == LOCK_MADE) DeleteCriticalSection(&g_cacheLocks[i]);
    g_cacheLockState[i].store(LOCK_NONE, std::memory_order_release);
  }
  CloseDriverMutex();
}

BOOL SysEnterLock(int n) {
  if (n != 1 && n != 2) return FALSE;
  int i = n - 1;
  int state = g_cacheLockState[i].load(std::memory_order_acquire);
  if (state == LOCK_NONE || state == LOCK_SETTING_UP) state = SetUpCacheLock(i);
  if (state != LOCK_MADE) return FALSE;
  EnterCriticalSection(&g_cacheLocks[i]);
  return TRUE;
}

void SysLeaveLock(int n) {
  if (n != 1 && n != 2) return;
  int i = n - 1;
  if (g_cacheLockState[i].load(std::memory_order_acquire) == LOCK_MADE) LeaveCriticalSection(&g_cacheLocks[i]);
}
