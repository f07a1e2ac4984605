// The machine-wide driver mutex, re-entrant for the owning thread.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

#define KORV_DRIVER_MUTEX_NAME u"Global\\KorvMutexTse"

// ---- Named mutex (machine-wide, re-entrant for the owning thread) ----
HANDLE OpenDriverMutex(void);
// Skipped for a context whose mutexEnabled is 0; none means "no context".
void LockDriverMutex(DriverContext *ctx);
void UnlockDriverMutex(DriverContext *ctx);
// Forgets the process's handle without closing it (process attach) or closes it (detach).
void ResetDriverMutex(void);
void CloseDriverMutex(void);
