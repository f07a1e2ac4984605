// The repair table of the private settings: for each setting the model does not
// describe, the check a merged value must pass and the default it gets otherwise.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"
#include "settings_item.h"

// Passes of the repair: after defaults are built every featureless setting gets its
// default; after a merge a value that passes its row's check stays.
#define REPAIR_MODE_DEFAULTS 1u
#define REPAIR_MODE_MERGE 2u

struct SettingRepairRow;

// A repair callback: (setting id, current raw value, its item, its row, mode, context).
typedef void (*SettingRepairFn)(DWORD id, ULONGLONG raw, SettingItem *item, const SettingRepairRow *row, DWORD mode,
                                DriverContext *ctx);

struct SettingRepairRow {
  DWORD settingId;
  SettingRepairFn repair;  // none: nothing to repair
  DWORD parameter;         // the default written
  LONG low;                // the range kept by RepairIfInRange (signed)
  LONG high;
};

#define SETTING_REPAIR_ROW_COUNT 600u

// The 600 rows in id order, followed by a row of setting id 0.
const SettingRepairRow *GetSettingRepairTable();
// The row of a setting id; none for an id outside 35-615, 647 and 679-696.
const SettingRepairRow *FindRepairRow(DWORD id);
// Runs the row's callback of that setting on the context's current value. TRUE when a
// callback ran (a row without one, or a setting without an item, does nothing).
BOOL RunSettingRepair(DWORD id, DWORD mode, DriverContext *ctx);

// The callbacks of the rows. Each writes with WriteItemValue; the keep test applies in
// the merge pass only.
void RepairWriteDefault(DWORD id, ULONGLONG raw, SettingItem *item, const SettingRepairRow *row, DWORD mode,
                        DriverContext *ctx);
void RepairIfAllowed(DWORD id, ULONGLONG raw, SettingItem *item, const SettingRepairRow *row, DWORD mode,
                     DriverContext *ctx);
void RepairIfInRange(DWORD id, ULONGLONG raw, SettingItem *item, const SettingRepairRow *row, DWORD mode,
                     DriverContext *ctx);
void RepairMachineId(DWORD id, ULONGLONG raw, SettingItem *item, const SettingRepairRow *row, DWORD mode,
                     DriverContext *ctx);
void RepairDisplayLanguage(DWORD id, ULONGLONG raw, SettingItem *item, const SettingRepairRow *row, DWORD mode,
                           DriverContext *ctx);
void RepairNothing(DWORD id, ULONGLONG raw, SettingItem *item, const SettingRepairRow *row, DWORD mode,
                   DriverContext *ctx);
