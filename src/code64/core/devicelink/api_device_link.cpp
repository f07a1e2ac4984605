// The settings API's refresh of a printer's device configuration (cache, printer data or a
// window-less query), its default-tray step, and the rendering library's retrieved mark.
#include "devicelink/api_device_link.h"

#include <devmode_private.h>
#include <driver_description.h>
#include <settings_item.h>

#include "devicelink/bidi_query.h"
#include "devicelink/device_link.h"
#include "persistence/batch_install.h"
#include "settings/generated/setting_ids.h"

// With this feature bit set no device query counts as allowed, so ApplyCachedBidiState leaves the
// retrieved mark at 0 whatever the language section says.
#define FEATURE_BIT_DEVICE_QUERY_OFF 37u

static bool IsServerConnection(DriverContext *ctx) { return GetDmServerPrinterFlag(ctx) == 1; }

// Works from the feature bit and the language switch alone and loads no configuration. It returns
// 1 even without a context.
int ApplyCachedBidiState(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return 1;
  SetDmBidiRetrievedFlag(ctx, (!IsFeatureBitSet(FEATURE_BIT_DEVICE_QUERY_OFF) && IsBidiSupportedByDriver(ctx)) ? 1 : 0);
  return 1;
}

int RefreshDeviceConfiguration(DriverContext *ctx, BOOL query) {
  if (ctx == nullptr || ctx->settings == nullptr) return 0;
  // A cached flag decides even when it is 0: with cache 0 and printer data 1, the function goes on
  // to the query or the clearing.
  const bool cached = !IsServerConnection(ctx) && HasBidiCacheFlag(ctx);
  if (cached ? IsBidiCacheFlagSet(ctx) : IsPrinterBidiFlagSet(ctx)) return ApplyCachedBidiState(ctx);
  if (query) return QueryDeviceOptions(ctx);
  ClearDmBidiRetrievedFlag(ctx);
  return 0;
}

void ApplyDefaultTraySettings(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr || HasBatchInstQst(ctx)) return;
  // One default feeds both cover trays. The values are those held at the call, so a device refresh
  // has to come first to count.
  const ULONGLONG cover = GetSettingRaw(ctx, kQdmCoverDefTray, nullptr);
  SetSettingRaw(ctx, kQdmCoverInputTray, cover);
  SetSettingRaw(ctx, kQdmBackCoverInputTray, cover);
  SetSettingRaw(ctx, kQdmMPInputTray, GetSettingRaw(ctx, kQdmMPDefTray, nullptr));
  SetSettingRaw(ctx, kQdmReverseCoverInputTray, GetSettingRaw(ctx, kQdmReverseCoverDefTray, nullptr));
  SetSettingRaw(ctx, kWdmChapterTray, GetSettingRaw(ctx, kQdmChapterDefTray1, nullptr));
}

void RefreshBidiRetrievedFlag(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  // Same choice of source as RefreshDeviceConfiguration, but neither the feature bit nor the
  // language switch is consulted.
  const BOOL retrieved =
      (IsServerConnection(ctx) || !HasBidiCacheFlag(ctx)) ? IsPrinterBidiFlagSet(ctx) : IsBidiCacheFlagSet(ctx);
  SetDmBidiRetrievedFlag(ctx, retrieved ? 1 : 0);
}
