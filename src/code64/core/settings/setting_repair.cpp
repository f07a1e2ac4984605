// The repair callbacks of the featureless private settings and the lookup of their rows.
#include "settings/setting_repair.h"

#include "driver_description.h"
#include "services/text_conversion.h"
#include "static_tables.h"
#include "settings/generated/setting_ids.h"

// The rows' id ranges and where each starts in the table.
#define REPAIR_FIRST_ID 35u
#define REPAIR_FIRST_RANGE_END 615u
#define REPAIR_SINGLE_ID kQdmHidden4Func0
#define REPAIR_LAST_RANGE_START 679u
#define REPAIR_LAST_ID 696u
// The three id ranges lie back to back in the table: ids 35 to 615 fill rows 0 to 580, the single
// id has row 581, and ids 679 to 696 fill rows 582 to 599. That adds up to
// SETTING_REPAIR_ROW_COUNT, so a changed range needs the table and that count changed with it.
#define REPAIR_SINGLE_ROW (REPAIR_FIRST_RANGE_END - REPAIR_FIRST_ID + 1)
#define REPAIR_LAST_RANGE_ROW (REPAIR_SINGLE_ROW + 1)

const SettingRepairRow *FindRepairRow(DWORD id) {
  // The row count stands for "no row" and fails the bounds test below.
  DWORD index = SETTING_REPAIR_ROW_COUNT;
  if (id >= REPAIR_FIRST_ID && id <= REPAIR_FIRST_RANGE_END) {
    index = id - REPAIR_FIRST_ID;
  } else if (id == REPAIR_SINGLE_ID) {
    index = REPAIR_SINGLE_ROW;
  } else if (id >= REPAIR_LAST_RANGE_START && id <= REPAIR_LAST_ID) {
    index = REPAIR_LAST_RANGE_ROW + (id - REPAIR_LAST_RANGE_START);
  }
  const SettingRepairRow *row = index < SETTING_REPAIR_ROW_COUNT ? &GetSettingRepairTable()[index] : nullptr;
  // The row must also carry the id asked for, so a table out of step with the ranges yields no row
  // instead of another setting's default.
  return row != nullptr && row->settingId == id ? row : nullptr;
}

BOOL RunSettingRepair(DWORD id, DWORD mode, DriverContext *ctx) {
  const SettingRepairRow *row = FindRepairRow(id);
  SettingItem *item = row != nullptr && row->repair != nullptr ? FindItemById(ctx, id) : nullptr;
  if (item == nullptr) return FALSE;
  row->repair(id, ReadItemValue(ctx, item), item, row, mode, ctx);
  return TRUE;
}

// Outside the merge pass this is false even for a passing value, so the callbacks then write the
// default.
static bool Keeps(DWORD mode, bool passes) { return mode == REPAIR_MODE_MERGE && passes; }

void RepairWriteDefault(DWORD id, ULONGLONG, SettingItem *item, const SettingRepairRow *row, DWORD,
                        DriverContext *ctx) {
  ULONGLONG value = row->parameter;
  // This one setting takes its default from the context's driver description; the row's parameter
  // is ignored.
  if (id == kQdmKORVVer) value = GetDescriptionValue(GetContextDescription(ctx), DD_REPAIR_KORV_VERSION);
  WriteItemValue(ctx, item, value);
}

void RepairIfAllowed(DWORD id, ULONGLONG raw, SettingItem *item, const SettingRepairRow *row, DWORD mode,
                     DriverContext *ctx) {
  if (!Keeps(mode, IsSettingValueAllowed(id, (DWORD)raw) != FALSE)) WriteItemValue(ctx, item, row->parameter);
}

void RepairIfInRange(DWORD, ULONGLONG raw, SettingItem *item, const SettingRepairRow *row, DWORD mode,
                     DriverContext *ctx) {
  // The comparison is signed: a raw 0xFFFFFFFF counts as -1 and passes a row whose low is -1.
  LONG value = (LONG)(DWORD)raw;
  if (!Keeps(mode, value >= row->low && value <= row->high)) WriteItemValue(ctx, item, row->parameter);
}

void RepairMachineId(DWORD, ULONGLONG raw, SettingItem *item, const SettingRepairRow *, DWORD mode,
                     DriverContext *ctx) {
  // The test compares with the template's description, while the value written comes from the
  // context's own description.
  ULONGLONG known = GetDescriptionValue(GetTemplateDriverDescription(), DD_MACHINE_ID);
  if (!Keeps(mode, raw == known)) WriteItemValue(ctx, item, GetDescriptionValue(GetContextDescription(ctx), DD_MACHINE_ID));
}

void RepairDisplayLanguage(DWORD, ULONGLONG raw, SettingItem *item, const SettingRepairRow *, DWORD mode,
                           DriverContext *ctx) {
  if (Keeps(mode, IsKnownLanguageIndex((DWORD)raw) != FALSE)) return;
  if (mode == REPAIR_MODE_DEFAULTS) WriteItemValue(ctx, item, GetSettingRaw(ctx, kQdmLanguageID, nullptr));
  WriteItemValue(ctx, item, GetDescriptionValue(GetContextDescription(ctx), DD_REPAIR_DSP_LANGUAGE));
}

void RepairNothing(DWORD, ULONGLONG, SettingItem *, const SettingRepairRow *, DWORD, DriverContext *) {}
