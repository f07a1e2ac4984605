// The lock and special-function steps of a load pass, and the custom media table, with
// the test override.
// Not built yet: the administrator locks, special functions and custom media table of the
// settings store supply these steps; until then they do nothing.
#include "persistence/lock_defaults.h"

#include "model/feature_lookup.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

static BOOL NothingYet(HANDLE, DriverContext *) { return TRUE; }

static const LockDefaultSteps kBuiltInSteps = {NothingYet, NothingYet, NothingYet, NothingYet, NothingYet};
static const LockDefaultSteps *g_steps = &kBuiltInSteps;

void SetLockDefaultStepsOverride(const LockDefaultSteps *steps) { g_steps = steps != nullptr ? steps : &kBuiltInSteps; }

BOOL ReadLockDefaultData(HANDLE printer, DriverContext *ctx) { return g_steps->readLockDefaultData(printer, ctx); }

BOOL LoadSpecialFunctionSettings(HANDLE printer, DriverContext *ctx) {
  return g_steps->loadSpecialFunctionSettings(printer, ctx);
}

BOOL LoadDriverSettingsSwitch(HANDLE printer, DriverContext *ctx) {
  return g_steps->loadDriverSettingsSwitch(printer, ctx);
}

BOOL LoadCustomMediaTable(HANDLE printer, DriverContext *ctx) { return g_steps->loadCustomMediaTable(printer, ctx); }

BOOL SaveCustomMediaTable(HANDLE printer, DriverContext *ctx) { return g_steps->saveCustomMediaTable(printer, ctx); }

int GetResolutionFeatureForm(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return -1;
  const WORD type = GetFeatureType(kQdmDstResolutionW, ctx);
  if ((type & (FEATURE_TYPE_PICK_ONE | FEATURE_TYPE_PICK_MANY)) != 0 && GetFeatureOptionCount(kQdmDstResolutionW, ctx) > 0)
    return 0;
  if ((type & 0xFFu) == FEATURE_TYPE_NUMERIC && GetSettingRaw(ctx, kQdmDstResolutionW, nullptr) != 0) return 1;
  return -1;
}
