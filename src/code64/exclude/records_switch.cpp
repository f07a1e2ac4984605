// The status records of ids 38 to 269 that carry a function switch or a mode: the switch
// family driven by its rows (folding, manual-tray orientation, edge corner, margin overlap,
// crop marks, creep margins), the load share through the process-wide load-share table, index
// rotation with shift print, and the media of the cover, mark-paper and chapter sheets.
#include <cstddef>

#include "model/judge_eval.h"
#include "model/value_validation.h"
#include "record_access.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "status_engine.h"
#include "status_records.h"

namespace {

constexpr size_t kValueOffset = 4;
constexpr int kValid = 1;
constexpr DWORD kLengthDpi = 1200;
constexpr uint32_t kIndexMedia = 272;
constexpr int32_t kCodeCombination = 15;


ULONGLONG Raw(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }
bool Passes(DriverContext *ctx, DWORD id, ULONGLONG value) {
  return GetStatusEngineHooks()->checkValue(id, value, ctx) == kValid;
}

// ---- The switch family ----

bool HasField(const SwitchRecordField &field) { return field.settingId != 0; }

// The field's value as its setting stores it.
ULONGLONG StoredValue(const SwitchRecordField &field, const void *record) {
  const uint32_t given = RecordU32(record, field.offset);
  return field.unit == SWITCH_UNIT_TENTH_MM ? DisplayUnitsToDots(DISPLAY_UNIT_TENTH_MM, given, kLengthDpi) : given;
}

// The setting as the record shows it.
uint32_t ShownValue(DriverContext *ctx, const SwitchRecordField &field) {
  const ULONGLONG raw = Raw(ctx, field.settingId);
  return field.unit == SWITCH_UNIT_TENTH_MM
             ? static_cast<uint32_t>(DotsToDisplayUnits(DISPLAY_UNIT_TENTH_MM, static_cast<DWORD>(raw), kLengthDpi))
             : static_cast<uint32_t>(raw);
}

// Whether the record's second field counts: it exists and the first field allows it.
bool SecondCounts(const SwitchRecordRow &row, const void *record) {
  if (!HasField(row.fields[1])) return false;
  const uint32_t first = RecordU32(record, row.fields[0].offset);
  if ((row.flags & SWITCH_FLAG_SECOND_IF_ON) != 0) return first != 0;
  if ((row.flags & SWITCH_FLAG_SECOND_IF_ONE) != 0) return first == 1;
  return true;
}

// The switch sits in a field of its own (not one of the values).
bool SeparateSwitch(const SwitchRecordRow &row) {
  return row.switchSetting != 0 && row.switchOffset != row.fields[0].offset;
}

// The margin records are refused while the margin feature is missing or hidden.
bool MarginGateOpen(DriverContext *ctx) {
  const FeatureNode *node = FindSettingNodeGrouped(kQdmFuncSelectMargin, ctx);
  return node != nullptr && IsOptionHidden(node, 0, ctx) != TRUE;
}

bool FieldsPass(DriverContext *ctx, const SwitchRecordRow &row, const void *record) {
  bool ok = Passes(ctx, row.fields[0].settingId, StoredValue(row.fields[0], record));
  if (ok && SecondCounts(row, record)) ok = Passes(ctx, row.fields[1].settingId, StoredValue(row.fields[1], record));
  if (ok && (row.flags & SWITCH_FLAG_TRIAL) != 0) {
    ok = StatusTrySettingValue(ctx, row.statusId, row.switchSetting, row.fields[0].settingId,
                               StoredValue(row.fields[0], record));
  }
  return ok;
}

void WriteFields(DriverContext *ctx, const SwitchRecordRow &row, const void *record) {
  if ((row.flags & SWITCH_FLAG_MARGIN) != 0) SetSettingRaw(ctx, kQdmFuncSelectMargin, 1);
  SetSettingRaw(ctx, row.fields[0].settingId, StoredValue(row.fields[0], record));
  if (SecondCounts(row, record)) SetSettingRaw(ctx, row.fields[1].settingId, StoredValue(row.fields[1], record));
  if (SeparateSwitch(row)) SetSettingRaw(ctx, row.switchSetting, RecordU32(record, row.switchOffset));
}

// ---- Load share ----

// The first offered row of the API value; none without one.
const LoadShareRow *FirstOfferedRow(uint32_t apiValue) {
  const LoadShareRow *rows = GetLoadShareTable();
  for (int i = 0; i < LOAD_SHARE_ROWS; ++i) {
    if (rows[i].offered != 0 && rows[i].apiValue == apiValue) return &rows[i];
  }
  return nullptr;
}

// ---- Index rotation ----

bool IndexModeHolds(DriverContext *ctx, uint32_t mode) {
  const bool rotation = Raw(ctx, kQdmExtOutputIndexRotation) != 0;
  const bool shift = Raw(ctx, kQdmExtOutputShiftPrint) != 0;
  switch (mode) {
    case 0: return !rotation && !shift;
    case 1: return rotation && !shift;
    case 2: return rotation && shift;
    default: return true;
  }
}

// The media settings of the sheets that take the cover's media, in the order they are written.
const DWORD kSheetMedia[] = {kQdmCoverMediaType, kQdmBackCoverMediaType, kQdmMPInputMediaType, kQdmChapterMediaType,
                             kQdmReverseCoverMediaType};

}  // namespace


const SwitchRecordRow *FindSwitchRecordRow(uint32_t statusId) {
  const SwitchRecordRow *found = nullptr;
  for (const SwitchRecordRow &row : kSwitchRecordRows) {
    if (found == nullptr && row.statusId == statusId) found = &row;
  }
  return found;
}

int32_t StatusApplySwitchRecord(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *, int32_t) {
  const SwitchRecordRow *row = FindSwitchRecordRow(statusId);
  int32_t result = -1;
  if (ctx != nullptr && ctx->settings != nullptr && record != nullptr && row != nullptr) {
    if ((row->flags & SWITCH_FLAG_MARGIN) != 0 && !MarginGateOpen(ctx)) {
      result = -1;
    } else if (row->switchSetting != 0 && RecordU32(record, row->switchOffset) == 0) {
      SetSettingRaw(ctx, row->switchSetting, 0);
      result = 1;
    } else if (FieldsPass(ctx, *row, record)) {
      WriteFields(ctx, *row, record);
      result = 1;
    }
  }
  return result;
}

int32_t StatusVerifySwitchRecord(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *, int32_t) {
  const SwitchRecordRow *row = FindSwitchRecordRow(statusId);
  int32_t result = -1;
  if (ctx != nullptr && record != nullptr && row != nullptr) {
    if (SeparateSwitch(*row) && RecordU32(record, row->switchOffset) == 0) {
      result = 1;
    } else {
      bool kept = !SeparateSwitch(*row) || Raw(ctx, row->switchSetting) != 0;
      kept = kept && ShownValue(ctx, row->fields[0]) == RecordU32(record, row->fields[0].offset);
      if (kept && SecondCounts(*row, record)) {
        kept = ShownValue(ctx, row->fields[1]) == RecordU32(record, row->fields[1].offset);
      }
      result = kept ? 1 : -1;
    }
  }
  return result;
}

int32_t StatusGetSwitchRecord(DriverContext *ctx, uint32_t statusId, void *record, int32_t) {
  const SwitchRecordRow *row = FindSwitchRecordRow(statusId);
  int32_t result = -1;
  if (ctx != nullptr && row != nullptr) {
    if (record != nullptr) {
      const bool shown = (row->flags & SWITCH_FLAG_READ_WITH_MARGIN) == 0 || Raw(ctx, kQdmFuncSelectMargin) != 0;
      for (const SwitchRecordField &field : row->fields) {
        if (HasField(field)) PutRecordU32(record, field.offset, shown ? ShownValue(ctx, field) : 0);
      }
      if (SeparateSwitch(*row)) PutRecordU32(record, row->switchOffset, static_cast<uint32_t>(Raw(ctx, row->switchSetting)));
    }
    result = STATUS_SINGLE_RECORD_BYTES;
  }
  return result;
}

int32_t StatusApplyLoadShare(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && ctx->settings != nullptr && record != nullptr) {
    const LoadShareRow *row = FirstOfferedRow(RecordU32(record, kValueOffset));
    if (row != nullptr) {
      SetSettingRaw(ctx, kQdmLoadShare, row->rawValue);
      RecheckPaperGeometry(ctx);
      result = 1;
    }
  }
  return result;
}

// Every offered row of the value must name the raw value the setting now holds: a value
// with two offered rows of different raw values is never kept.
int32_t StatusVerifyLoadShare(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && record != nullptr) {
    const uint32_t value = RecordU32(record, kValueOffset);
    const ULONGLONG now = Raw(ctx, kQdmLoadShare);
    const LoadShareRow *rows = GetLoadShareTable();
    result = 1;
    for (int i = 0; i < LOAD_SHARE_ROWS; ++i) {
      if (rows[i].offered != 0 && rows[i].apiValue == value && rows[i].rawValue != now) result = -1;
    }
  }
  return result;
}

// The API value of the last offered row whose raw value the setting holds; offset 4 is left
// as it was when no offered row names it.
int32_t StatusGetLoadShare(DriverContext *ctx, uint32_t, void *record, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr) {
    if (record != nullptr) {
      const ULONGLONG now = Raw(ctx, kQdmLoadShare);
      const LoadShareRow *rows = GetLoadShareTable();
      for (int i = 0; i < LOAD_SHARE_ROWS; ++i) {
        if (rows[i].offered != 0 && rows[i].rawValue == now) PutRecordU32(record, kValueOffset, rows[i].apiValue);
      }
    }
    result = STATUS_SINGLE_RECORD_BYTES;
  }
  return result;
}

int32_t StatusApplyIndexRotation(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && ctx->settings != nullptr && record != nullptr) {
    const uint32_t mode = RecordU32(record, kValueOffset);
    if (mode > 2) {
      result = -1;
    } else if (Raw(ctx, kQdmMediaType) != kIndexMedia) {
      StatusRecordCode(ctx, kCodeCombination);
    } else {
      SetSettingRaw(ctx, kQdmExtOutputIndexRotation, mode != 0 ? 1 : 0);
      SetSettingRaw(ctx, kQdmExtOutputShiftPrint, mode == 2 ? 1 : 0);
      result = 1;
    }
  }
  return result;
}

int32_t StatusVerifyIndexRotation(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && record != nullptr) result = IndexModeHolds(ctx, RecordU32(record, kValueOffset)) ? 1 : -1;
  return result;
}

int32_t StatusGetIndexRotation(DriverContext *ctx, uint32_t, void *record, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr) {
    if (record != nullptr) {
      uint32_t mode = 0;
      if (Raw(ctx, kQdmExtOutputIndexRotation) != 0) mode = Raw(ctx, kQdmExtOutputShiftPrint) != 0 ? 2 : 1;
      PutRecordU32(record, kValueOffset, mode);
    }
    result = STATUS_SINGLE_RECORD_BYTES;
  }
  return result;
}

int32_t StatusApplyCoverMedia(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && ctx->settings != nullptr && record != nullptr) {
    const uint32_t media = RecordU32(record, kValueOffset);
    if (ValidateSettingValue(kQdmCoverMediaType, media, ctx) == kValid) {
      for (DWORD id : kSheetMedia) SetSettingRaw(ctx, id, media);
      result = 1;
    }
  }
  return result;
}

int32_t StatusGetCoverMedia(DriverContext *ctx, uint32_t, void *record, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr) {
    if (record != nullptr) PutRecordU32(record, kValueOffset, static_cast<uint32_t>(Raw(ctx, kQdmMPInputMediaType)));
    result = STATUS_SINGLE_RECORD_BYTES;
  }
  return result;
}
