// The status table's lookups and availability, the availability bitmaps, and the get and set
// engines with their gates, snapshots, verification and roll-back.
#pragma once

#include <cstdint>

#include "api_state.h"
#include "driver_context.h"
#include "exc_tables.h"
#include "platform/win_types.h"

#define API_ERROR_VERSION 6
#define API_ERROR_NO_RECORD 5
#define API_ERROR_REFUSED 7
#define API_ERROR_MACRO_MODE 1000
#define API_ERROR_TERMINAL_SERVER 1002

// Bits of a setting's rule state.
#define RULE_STATE_FOUND 1u
#define RULE_STATE_DISABLED 2u
#define RULE_STATE_HIDDEN 4u

// What the engines ask of the rest of the library; tests replace entries.
struct StatusEngineHooks {
  // RULE_STATE_* of the setting's rule feature (option 0); 0 when it has none.
  uint32_t (*settingRuleState)(DriverContext *ctx, uint32_t settingId);
  BOOL (*isSettingOffered)(DriverContext *ctx, uint32_t settingId);
  // A capability asked inside a call (no mutex): CapDispatch.
  int32_t (*queryCapability)(int32_t handle, int32_t capabilityId, void *buffer);
  // After a successful APPLY: the change carried to the other settings and the bitmap of
  // the statuses it changed (`bitmapBytes` long, or none); FALSE when it could not be carried.
  BOOL (*propagateChange)(StatusTableSpan table, int32_t handle, const StatusDescriptor *row, const void *record,
                          uint8_t *bitmap, uint32_t bitmapBytes);
  // The value check the status records' APPLY and VERIFY ask of a setting's new value
  // (ValidateSettingValue's answers; 1 passes).
  int (*checkValue)(DWORD settingId, ULONGLONG value, DriverContext *ctx);
};
StatusEngineHooks *GetStatusEngineHooks(void);
void ResetStatusEngineHooks(void);

// The generated status table as the engines take it.
StatusTableSpan GeneratedStatusTable(void);

// The row of a status id at a level: none for 0, above the level's limits or without a row.
const StatusDescriptor *FindStatusDescriptorAt(StatusTableSpan table, uint32_t statusId, int32_t level);
// The same at the current level over the generated table.
const StatusDescriptor *FindStatusDescriptor(uint32_t statusId);
// The current level's highest id of the low (0) or high (1) block.
uint32_t StatusGetIdLimit(int32_t block);
StatusLimits StatusLimitsAt(int32_t level);

#define AVAILABILITY_CAPABILITIES 0
#define AVAILABILITY_STATUSES 1
// TRUE when the id's bit is set in the bitmap of that table; for capabilities the keyed id
// is always available.
BOOL IsStatusAvailable(int32_t table, uint32_t id);
// Bit of id n (1 to 512) in a bitmap: byte (n - 1) >> 3, bit 0x80 >> ((n - 1) & 7).
void SetAvailabilityBit(BYTE *bitmap, uint32_t id);
BOOL TestAvailabilityBit(const BYTE *bitmap, uint32_t id);
// Both bitmaps rebuilt at the driver's level.
void BuildAvailabilityBitmaps(void);
void BuildAvailabilityBitmapsAt(int32_t level);
// 32 bytes below level 6, 64 from level 6 (the current level).
uint32_t StatusBitmapBytes(void);

// The switch setting of a status (0 without a row); the row when `row` is given.
uint32_t StatusFindMainSetting(uint32_t statusId, const StatusSwitchRow **row);
// 0 when the record's version is not above the table's; else 2 for mode 2, 1 otherwise.
int32_t StatusCompareRecordVersion(const void *record, uint32_t tableVersion, int32_t mode);
// 0 for a request of 0 or equal, 1 when older, 2 when newer (versions unsigned).
int32_t CompareRecordVersion(uint32_t tableVersion, uint32_t requestedVersion);

// Copies of the DEVMODE (1,236 bytes) and the work settings (3,680 bytes); none without
// memory. Restore writes the copy back when `restore` is nonzero, and frees it.
BYTE *SnapshotDevmode(DriverContext *ctx);
void RestoreDevmode(DriverContext *ctx, BYTE *copy, BOOL restore);
BYTE *SnapshotWorkSettings(DriverContext *ctx);
void RestoreWorkSettings(DriverContext *ctx, BYTE *copy, BOOL restore);

// The handle's enable states refilled from the rules of every supported row's settings:
// entry k of a status is the pair {disabled, hidden} of its k-th related setting.
void StatusSnapshotEnables(StatusTableSpan table, DriverContext *ctx, ApiHandleRecord *record);
// The before-change copy of the settings taken again (when the context keeps one), then the
// enable states.
void StatusRefreshSnapshot(StatusTableSpan table, DriverContext *ctx, ApiHandleRecord *record);

// The handle whose get or set is running on this thread (0 outside one): the handlers ask
// capabilities on it.
int32_t StatusCallHandle(void);

// The engines over a table (the exports pass the generated one). The handle is open.
int32_t StatusGetEngine(StatusTableSpan table, int32_t handle, uint32_t statusId, void *record, int32_t version);
int32_t StatusSetEngine(StatusTableSpan table, int32_t handle, uint32_t statusId, void *record, uint8_t *changedBitmap,
                        int32_t mode);
