// The colour records of ids 38 to 269 that carry one value per kind of object: the
// object-adjusted family driven by its rows (colour mode, brightness, contrast, saturation,
// colour revision, ICM intent, colour-matching mode) and the colour balance. A value is
// checked against the setting itself and written to the variant of the adjusted object
// while object adjustment is on.
#include <cstddef>

#include "api_frame.h"
#include "cap_behaviours.h"
#include "chapter_lists.h"
#include "model/value_validation.h"
#include "record_access.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "status_records.h"

using namespace korv_setting_ids;

namespace {

constexpr size_t kValueOffset = 8;
constexpr size_t kVariantsOffset = 10;  // text, line and image at 10, 12 and 14
constexpr size_t kBalanceVariantsOffset = 14;  // text, line and image red, green, blue from 14
constexpr DWORD kVariantCount = 3;
constexpr DWORD kImageVariant = 2;
constexpr int kValid = 1;
constexpr uint32_t kCapColourModes = 61;
constexpr uint32_t kColourModeAllObjects = 255;
constexpr int32_t kFirstProfileMode = 200;
const DWORD kBalanceSettings[3] = {kQdmColorBalanceR, kQdmColorBalanceG, kQdmColorBalanceB};

ULONGLONG Raw(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }
uint16_t Raw16(DriverContext *ctx, DWORD id) { return static_cast<uint16_t>(Raw(ctx, id)); }

// The i16 at `offset` as the raw value of a signed setting.
ULONGLONG SignedField(const void *record, size_t offset) {
  return static_cast<ULONGLONG>(static_cast<LONGLONG>(static_cast<int16_t>(RecordU16(record, offset))));
}

bool Valid(DriverContext *ctx, DWORD id, ULONGLONG value) { return ValidateSettingValue(id, value, ctx) == kValid; }

bool GateOpen(DriverContext *ctx, uint16_t gate) { return gate == 0 || StatusCapabilityGate(ctx, gate); }

// The number of colour-matching profiles, as the chapter-list operations count them.
int32_t ProfileCount(DriverContext *ctx) {
  ChapterListRequest request = {};
  return ChapterListOp(ctx, nullptr, CHAPTER_OP_PROFILE_COUNT, &request) == 1 ? request.word[0] : 0;
}

// The row's own rule beyond the value check.
bool ObjectCheckHolds(DriverContext *ctx, const ObjectValueRow &row, ULONGLONG value) {
  switch (row.check) {
    case OBJECT_CHECK_COLOUR_MODE: {
      if (value != kColourModeAllObjects) return true;
      // 255 is a mode for every object or for images only.
      if (Raw(ctx, kQdmAdjustMode) == 1 && Raw(ctx, kQdmAdjustObject) != kImageVariant) return false;
      const int listed = CapListHolds(ctx, kCapColourModes, kColourModeAllObjects);
      if (listed < 0) StatusRecordCode(ctx, API_ERROR_FAILED);
      return listed == 1;
    }
    case OBJECT_CHECK_MATCHING_ON: return Raw(ctx, kQdmColorMatching) != 0;
    case OBJECT_CHECK_MATCHING_OFF:
      return Raw(ctx, kQdmColorMatching) == 0 &&
             static_cast<LONGLONG>(value) < static_cast<LONGLONG>(kFirstProfileMode) + ProfileCount(ctx);
    default: return true;
  }
}

}  // namespace

const ObjectValueRow *FindObjectValueRow(uint32_t statusId) {
  for (const ObjectValueRow &row : kObjectValueRows) {
    if (row.statusId == statusId) return &row;
  }
  return nullptr;
}

int32_t StatusApplyObjectValue(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *, int32_t) {
  const ObjectValueRow *row = FindObjectValueRow(statusId);
  if (ctx == nullptr || record == nullptr || row == nullptr || !GateOpen(ctx, row->gate)) return -1;
  const ULONGLONG value = SignedField(record, kValueOffset);
  if (!Valid(ctx, row->settingId, value) || !ObjectCheckHolds(ctx, *row, value)) return -1;
  SetSettingRaw(ctx, RemapSettingId(ctx, row->settingId), value);
  return 1;
}

int32_t StatusVerifyObjectValue(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *, int32_t) {
  const ObjectValueRow *row = FindObjectValueRow(statusId);
  if (ctx == nullptr || record == nullptr || row == nullptr) return -1;
  return RecordU16(record, kValueOffset) == Raw16(ctx, RemapSettingId(ctx, row->settingId)) ? 1 : -1;
}

int32_t StatusGetObjectValue(DriverContext *ctx, uint32_t statusId, void *record, int32_t) {
  const ObjectValueRow *row = FindObjectValueRow(statusId);
  if (ctx == nullptr || row == nullptr || !GateOpen(ctx, row->gate)) return -1;
  if (record != nullptr) {
    PutRecordU16(record, kValueOffset, Raw16(ctx, row->settingId));
    for (DWORD k = 0; k < kVariantCount; ++k) {
      PutRecordU16(record, kVariantsOffset + 2 * k, Raw16(ctx, LookupAlternateSetting(ctx, row->settingId, k)));
    }
  }
  return STATUS_SINGLE_RECORD_BYTES;
}

int32_t StatusApplyColourBalance(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  // Every value is checked before the first is written.
  for (size_t i = 0; i < 3; ++i) {
    if (!Valid(ctx, kBalanceSettings[i], SignedField(record, kValueOffset + 2 * i))) return -1;
  }
  for (size_t i = 0; i < 3; ++i) {
    SetSettingRaw(ctx, RemapSettingId(ctx, kBalanceSettings[i]), SignedField(record, kValueOffset + 2 * i));
  }
  return 1;
}

int32_t StatusVerifyColourBalance(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  int32_t result = 1;
  for (size_t i = 0; i < 3; ++i) {
    if (RecordU16(record, kValueOffset + 2 * i) != Raw16(ctx, RemapSettingId(ctx, kBalanceSettings[i]))) result = -1;
  }
  return result;
}

int32_t StatusGetColourBalance(DriverContext *ctx, uint32_t, void *record, int32_t) {
  if (ctx == nullptr) return -1;
  if (record == nullptr) return STATUS_SINGLE_RECORD_BYTES;
  for (size_t i = 0; i < 3; ++i) PutRecordU16(record, kValueOffset + 2 * i, Raw16(ctx, kBalanceSettings[i]));
  // Then by object: text red, green, blue; line; image.
  for (DWORD k = 0; k < kVariantCount; ++k) {
    for (size_t i = 0; i < 3; ++i) {
      PutRecordU16(record, kBalanceVariantsOffset + 6 * k + 2 * i,
                   Raw16(ctx, LookupAlternateSetting(ctx, kBalanceSettings[i], k)));
    }
  }
  return STATUS_SINGLE_RECORD_BYTES;
}
