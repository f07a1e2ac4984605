// The administrator locks (locked values forced after a merge, the lock bytes, the locked
// default block "LockDefaultData"), the special-function settings of the user-information
// file, the per-user settings switch and the printer's custom media table. The steps of a
// load pass go through a table that a test may replace to watch when they run.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

#define KORV_CUSTOM_MEDIA_ROWS 16u
#define KORV_CUSTOM_MEDIA_NAME_BYTES 260u
#define KORV_SPECIAL_FUNCTIONS 16u
#define KORV_DRIVER_SETTINGS_KEY u"SOFTWARE\\TARVO\\DRIVER\\SETTINGS"

// One row of the stored custom media table ("CustomMediaData").
struct CustomMediaRecord {
  DWORD quot;
  DWORD charSet;
  char name[KORV_CUSTOM_MEDIA_NAME_BYTES];
};
static_assert(sizeof(CustomMediaRecord) == 268, "CustomMediaRecord is 268 bytes");

struct LockDefaultSteps {
  BOOL (*readLockDefaultData)(HANDLE printer, DriverContext *ctx);
  BOOL (*loadSpecialFunctionSettings)(HANDLE printer, DriverContext *ctx);
  BOOL (*loadDriverSettingsSwitch)(HANDLE printer, DriverContext *ctx);
  BOOL (*loadCustomMediaTable)(HANDLE printer, DriverContext *ctx);
  BOOL (*saveCustomMediaTable)(HANDLE printer, DriverContext *ctx);
};

// ---- Load-pass steps (through the table) ----
// "LockDefaultData" into the context's default block; FALSE without the block, when the
// read fails or the stored block's section starts are not those of this layout (the
// defaults then stay). The list-pointer slots and list counts are cleared after the read.
BOOL ReadLockDefaultData(HANDLE printer, DriverContext *ctx);
// wdmSpecial1 to wdmSpecial16 from the user-information file the driver INI names.
BOOL LoadSpecialFunctionSettings(HANDLE printer, DriverContext *ctx);
// With feature bit 1, wdmSpecial2 from the per-user settings switch.
BOOL LoadDriverSettingsSwitch(HANDLE printer, DriverContext *ctx);
// The custom media table read into the rows (reset first); TRUE when it was read.
BOOL LoadCustomMediaTable(HANDLE printer, DriverContext *ctx);
// The rows written as the stored table; TRUE when both values were written.
BOOL SaveCustomMediaTable(HANDLE printer, DriverContext *ctx);

// The form of the resolution feature (of qdmDstResolutionW): 0 for a list with options,
// 1 for a number while the setting is not 0, else -1.
int GetResolutionFeatureForm(DriverContext *ctx);

// Replaces the steps (none restores the built-in ones). For tests; the table must
// outlive its use.
void SetLockDefaultStepsOverride(const LockDefaultSteps *steps);

// ---- Locks ----
// Applies the locked values (tray, media, print method, colour, N-up, duplex, then the
// resolution); FALSE at the first locked value that cannot be had, the later ones untouched.
BOOL LoadLockedSettings(HANDLE printer, DriverContext *ctx);
// Writes the locked values of the locks that are on; FALSE at the first failed write.
BOOL SaveLockedSettings(HANDLE printer, DriverContext *ctx);
// Writes the seven lock values (tray, media, print method, colour, the two N-up values,
// duplex type) whether locked or not; FALSE at the first failed write.
BOOL WriteLockValues(HANDLE printer, DriverContext *ctx);
// Writes the default block as "LockDefaultData" with the passwords, the list counts and
// the list-pointer slots zero in the written copy.
BOOL WriteLockDefaultData(HANDLE printer, DriverContext *ctx);
// The lock byte of item 10418 ("qdmLock000InfoBit") or 10426 ("qdmLock001InfoBit").
BOOL GetLockInfoBits(HANDLE printer, BYTE *out, DWORD itemId);
BOOL ReadAuthenticationModeValue(HANDLE printer, void *buffer4);

// ---- Switch and custom media ----
// The per-user switch: 2 for "Enabled" 1, 1 for 0, else 0; TRUE when the value was read.
BOOL ReadDriverSettingsEnabled(DWORD *number);
// The number of rows in use: wdmCustomMediaMaxNum, counted as at most 16.
DWORD GetCustomMediaRowCount(DriverContext *ctx);
// wdmCustomMediaDataNum := the row count; every row Quot 1, empty name, character set 0.
void ResetCustomMediaSettings(DriverContext *ctx);
