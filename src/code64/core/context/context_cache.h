// The two process-wide tables of parked contexts (device capabilities, all
// others), their purge, and the busy flag of printer initialisation.
#pragma once

#include <driver_context.h>
#include "platform/windows.h"

#define CONTEXT_CACHE_SLOTS 2
#define CONTEXT_CACHE_LIFETIME_MS 500u

// Empties both tables and their stamps (process attach).
void ResetContextCacheTables();
// A parked context matching the create, taken out of its table, or none. Purges first.
DriverContext *FindCachedContext(HANDLE printer, HANDLE owner, void *reserved, DWORD kindFlags,
                                 DWORD mode, DWORD cacheKey, const PRINTER_INFO_2W *printerInfo);
// Parks ctx; returns the context the caller must destroy (ctx itself, an evicted
// one, or none when nothing is to be destroyed).
DriverContext *ParkContext(DriverContext *ctx, DWORD releaseKind);
// Destroys parked contexts older than 500 ms (all with force); how many.
DWORD PurgeContextCache(BOOL force);

// The process-wide busy flag of the printer-initialisation paths.
void SetContextBusyFlag(DWORD value);
DWORD GetContextBusyFlag();

// Critical sections of the cache tables: set up at process attach (the tables reset),
// freed at detach with the driver mutex.
void InitLocks(void);
void FreeLocks(void);
// n is 1 or 2; any other n does nothing. TRUE when the lock is held; FALSE when
// it could not be made (the table it guards must then be left alone).
BOOL SysEnterLock(int n);
void SysLeaveLock(int n);

