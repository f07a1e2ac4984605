// The current paper's size, the text tests, the forced feed directions and the what-if test.
#include "model/model_services.h"

#include "model/condition_dispatch.h"
#include "model/option_availability.h"
#include "model/paper_geometry.h"
#include "model/virtual_conditions.h"
#include "settings/generated/setting_ids.h"
#include "settings/snapshots.h"
#include "settings_item.h"

// Answers small questions about a context from its settings and the model's rules. The paper size
// goes to the free-size or the fixed-size lookup depending on the current paper, and the feed
// tests read one virtual condition each. The what-if test works on the live settings themselves,
// so its snapshot has to enclose both the trial write and the rule resolution.
#define CONDITION_FORCED_PORTRAIT_FEED 827u
#define CONDITION_FORCED_LANDSCAPE_FEED 828u

BOOL GetCurrentPaperMmSize(DriverContext *ctx, PaperSize *size) {
  if (ctx == nullptr || ctx->settings == nullptr || size == nullptr) return FALSE;
  // Only the low 16 bits name the paper: a raw value of 0x10009 is looked up as 9.
  const DWORD paper = static_cast<DWORD>(static_cast<WORD>(GetSettingRaw(ctx, kDmPaperSize, nullptr)));
  if (IsFreeSizePaper(ctx, paper)) return GetDocumentFreeSizeMmSize(ctx, size, paper);
  return GetPaperMmSize(ctx, size, 0);
}

BOOL IsAlphanumeric(const WCHAR *text) {
  if (text == nullptr) return FALSE;
  for (; *text != 0; ++text) {
    const WCHAR c = *text;
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return FALSE;
  }
  return TRUE;
}

BOOL IsAllDigits(const WCHAR *text) {
  if (text == nullptr) return FALSE;
  for (; *text != 0; ++text) {
    if (*text < u'0' || *text > u'9') return FALSE;
  }
  return TRUE;
}

BOOL IsForcedPortraitFeed(DriverContext *ctx) {
  return ctx != nullptr && GetVirtualConditionValue(ctx, CONDITION_FORCED_PORTRAIT_FEED) != 0 ? TRUE : FALSE;
}

BOOL IsForcedLandscapeFeed(DriverContext *ctx) {
  return ctx != nullptr && GetVirtualConditionValue(ctx, CONDITION_FORCED_LANDSCAPE_FEED) != 0 ? TRUE : FALSE;
}

BOOL AvailWhatIf(DriverContext *ctx, const AvailabilityRow *row, const AvailabilityValue *value) {
  if (ctx == nullptr || ctx->settings == nullptr || row == nullptr || value == nullptr) return FALSE;
  const DWORD id = static_cast<DWORD>(row->key);
  // The snapshot must come before the write, because resolving can change other settings than the
  // one tried.
  PushSettingsSnapshot(ctx);
  SetSettingRaw(ctx, id, static_cast<ULONGLONG>(value->value));
  ResolveSettingsAfterChange(ctx);
  // The value is read back while the trial state is still in force; after the pop this would
  // compare the old setting.
  const BOOL survived = GetSettingRaw(ctx, id, nullptr) == static_cast<ULONGLONG>(value->value) ? TRUE : FALSE;
  PopSettingsSnapshot(ctx, TRUE);
  return survived;
}
