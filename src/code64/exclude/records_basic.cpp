// The status records of ids 1 to 35 that are not job, watermark or settings-file records:
// the single-value family driven by its rows.
#include <cstddef>

#include "model/value_validation.h"
#include "record_access.h"
#include "services/printer_data.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "status_records.h"

namespace {

constexpr size_t kValueOffset = 4;
constexpr int kValid = 1;

bool PreconditionHolds(DriverContext *ctx, const SingleValueRow &row) {
  if (row.check == SINGLE_CHECK_JOB_BINDER) return IsAddOnInstalled(ADDON_KIND_JOB_BINDER, ctx) != FALSE;
  return true;
}

}  // namespace

const SingleValueRow *FindSingleValueRow(uint32_t statusId) {
  for (const SingleValueRow &row : kSingleValueRows) {
    if (row.statusId == statusId) return &row;
  }
  return nullptr;
}

int32_t StatusApplySingleValue(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *, int32_t) {
  const SingleValueRow *row = FindSingleValueRow(statusId);
  int32_t result = -1;
  if (ctx != nullptr && record != nullptr && row != nullptr && PreconditionHolds(ctx, *row)) {
    const ULONGLONG value = RecordU32(record, kValueOffset);
    if (ValidateSettingValue(row->settingId, value, ctx) == kValid) {
      SetSettingRaw(ctx, row->settingId, value);
      if (row->dmFieldsBit != 0) {
        SetSettingRaw(ctx, kDmFields, GetSettingRaw(ctx, kDmFields, nullptr) | row->dmFieldsBit);
      }
      if (row->after == SINGLE_AFTER_ACTION) {
        NotifyActionSetting(ctx, FindItemById(ctx, row->settingId), GetUserStorePath(ctx));
      }
      result = 1;
    }
  }
  return result;
}

int32_t StatusVerifySingleValue(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *, int32_t) {
  const SingleValueRow *row = FindSingleValueRow(statusId);
  if (ctx == nullptr || record == nullptr || row == nullptr) return -1;
  const uint32_t now = static_cast<uint32_t>(GetSettingRaw(ctx, row->settingId, nullptr));
  return RecordU32(record, kValueOffset) == now ? 1 : -1;
}

int32_t StatusGetSingleValue(DriverContext *ctx, uint32_t statusId, void *record, int32_t) {
  const SingleValueRow *row = FindSingleValueRow(statusId);
  if (ctx == nullptr || row == nullptr) return -1;
  if (record != nullptr) {
    PutRecordU32(record, kValueOffset, static_cast<uint32_t>(GetSettingRaw(ctx, row->settingId, nullptr)));
  }
  return STATUS_SINGLE_RECORD_BYTES;
}
