// DEVMODE fields kept in line with the settings they mirror.
#include "settings/devmode_syncs.h"

#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "static_tables.h"

#define VALUE_GROUP_LONG_EDGE 0u  // duplex types bound on the long edge
#define DUPLEX_SIMPLEX 1
#define DUPLEX_VERTICAL 2
#define DUPLEX_HORIZONTAL 3
#define ORIENTATION_LANDSCAPE 2

// Derives dmDuplex from the duplex settings and the page orientation. It reads dmOrientation from
// the DEVMODE, so that field must be up to date before the call.
void SyncDevmodeDuplex(DEVMODEW *devmode, DriverContext *ctx) {
  if (devmode == nullptr || ctx == nullptr) return;
  if (GetSettingRaw(ctx, kQdmFuncSelectDuplex, nullptr) == 0) {
    devmode->dmDuplex = DUPLEX_SIMPLEX;
    return;
  }
  // With the custom function on, a dmDuplex that is neither 2 nor 3 is left alone, so the duplex
  // type setting cannot switch duplex on here. It can still change 2 to 3, or turn either into
  // simplex.
  if (GetCustomFuncSetting(ctx, kWdmCustomFunc0) != 0 && devmode->dmDuplex != DUPLEX_VERTICAL &&
      devmode->dmDuplex != DUPLEX_HORIZONTAL)
    return;
  DWORD type = (DWORD)GetSettingRaw(ctx, kQdmDuplexType, nullptr);
  bool landscape = devmode->dmOrientation == ORIENTATION_LANDSCAPE;
  if (type == 0) {
    devmode->dmDuplex = DUPLEX_SIMPLEX;
  } else if (IsSettingValueAllowedByIndex(VALUE_GROUP_LONG_EDGE, type)) {
    // Landscape swaps the two values: a type in the group gives 3 in portrait and 2 in landscape,
    // and a type outside it gives the reverse.
    devmode->dmDuplex = landscape ? DUPLEX_VERTICAL : DUPLEX_HORIZONTAL;
  } else {
    devmode->dmDuplex = landscape ? DUPLEX_HORIZONTAL : DUPLEX_VERTICAL;
  }
}

void SyncDevmodeMediaType(DEVMODEW *devmode, DriverContext *ctx) {
  if (devmode == nullptr || ctx == nullptr) return;
  devmode->dmMediaType = (DWORD)GetSettingRaw(ctx, kQdmMediaType, nullptr);
}

// Writes through the settings item and not the DEVMODE structure, which is why the resolution
// functions below need only the context.
static void WriteRaw(DriverContext *ctx, DWORD id, ULONGLONG value) {
  WriteItemValue(ctx, FindItemById(ctx, id), value);
}

ULONGLONG GetPrintQualityValue(DriverContext *ctx) { return ctx != nullptr ? GetSettingRaw(ctx, kDmPrintQuality, nullptr) : 0; }
ULONGLONG GetDstResolutionW(DriverContext *ctx) { return ctx != nullptr ? GetSettingRaw(ctx, kQdmDstResolutionW, nullptr) : 0; }
ULONGLONG GetDstResolutionH(DriverContext *ctx) { return ctx != nullptr ? GetSettingRaw(ctx, kQdmDstResolutionH, nullptr) : 0; }

void SetPrintQualityValue(ULONGLONG value, DriverContext *ctx) {
  if (ctx != nullptr) WriteRaw(ctx, kDmPrintQuality, value);
}
void SetYResolutionValue(ULONGLONG value, DriverContext *ctx) {
  if (ctx != nullptr) WriteRaw(ctx, kDmYResolution, value);
}
void SetDstResolutionW(ULONGLONG value, DriverContext *ctx) {
  if (ctx != nullptr) WriteRaw(ctx, kQdmDstResolutionW, value);
}
void SetDstResolutionH(ULONGLONG value, DriverContext *ctx) {
  if (ctx != nullptr) WriteRaw(ctx, kQdmDstResolutionH, value);
}

// Print quality leads here: a value of 600 ends up in the vertical resolution and in both
// destination resolutions. The DEVMODE argument is not used.
void SyncResolutionFromPrintQuality(DEVMODEW *, DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  const ULONGLONG quality = GetPrintQualityValue(ctx);
  SetYResolutionValue(quality, ctx);
  SetDstResolutionW(quality, ctx);
  SetDstResolutionH(quality, ctx);
  GetMacroBalanceValue(static_cast<DWORD>(quality), ctx);
}

// The opposite direction, with the destination width leading. The height is overwritten and not
// compared, so a width of 600 and a height of 1200 become 600 throughout.
void SyncPrintQualityFromDestResolution(DEVMODEW *, DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  const ULONGLONG width = GetDstResolutionW(ctx);
  SetDstResolutionH(width, ctx);
  SetPrintQualityValue(width, ctx);
  SetYResolutionValue(width, ctx);
}
