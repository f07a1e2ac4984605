// Settings lock: the module of the administrator's locks on tray, media, N-up,
// print method, resolution and colour.
#include "modules/modules.h"

#include "settings_item.h"
#include "static_tables.h"
#include "settings/generated/setting_ids.h"

// Each locked setting and the work setting that keeps its value for the lock page.
static const DWORD kLockInfoPairs[][2] = {
    {kDmDefaultSource, kWdmLock001Info},
    {kQdmMediaType, kWdmLock002Info},
    {kQdmNUPPOSTKind, kWdmLock003Info},
    {kQdmPrnMethod, kWdmLock006Info},
    {kQdmLockDstResolutionBoth, kWdmLock007Info},
    {kDmColor, kWdmLock008Info},
};

int OnSettingsLockRequest(DriverContext *ctx, WORD request, void *) {
  if (request != SETTINGS_LOCK_REQUEST_STORE_INFO) return 0;
  for (const auto &pair : kLockInfoPairs) SetSettingRaw(ctx, pair[1], GetSettingRaw(ctx, pair[0], nullptr));
  return 1;
}

int OnSettingsLockCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) { return 0; }

// The lock marks of scenario bundles (events 63 and 64) are written with the
// bundle's settings files.
int OnSettingsLockEvent(DriverContext *, DWORD, void *, void *) { return 0; }

#define LOCK_KEY_FIRST 10000u
#define LOCK_KEY_LAST 11976u
#define MODULE_EVENT_PRESET_LOCK_MARKS 59u
#define MODULE_EVENT_QUALITY_LOCK_MARKS 60u

BOOL RevertSettingToLockDefault(DriverContext *ctx, DWORD code) {
  const SettingPair *pair = GetSettingPairTable();
  if (ctx == nullptr || pair == nullptr) return FALSE;
  for (; pair->lockPageId != 0; ++pair) {
    if (pair->lockPageId != static_cast<WORD>(code)) continue;
    SetSettingRaw(ctx, pair->settingId, GetDefaultSettingRaw(ctx, pair->settingId, nullptr));
    return TRUE;
  }
  return FALSE;
}

int OnSettingsLockRequestNoUi(DriverContext *ctx, WORD request, void *privateData) {
  if (request == SETTINGS_LOCK_REQUEST_STORE_INFO) return OnSettingsLockRequest(ctx, request, privateData);
  if (request >= LOCK_KEY_FIRST && request <= LOCK_KEY_LAST && IsDefaultLocked(ctx))
    return RevertSettingToLockDefault(ctx, request) ? 1 : 0;
  return 0;
}

// Not built yet: the lock marks written into the preset and quality files (events 59 and 60)
// arrive with the settings-lock module; the events are answered as handled.
int OnSettingsLockEventNoUi(DriverContext *ctx, DWORD event, void *parameter, void *privateData) {
  if (event != MODULE_EVENT_PRESET_LOCK_MARKS && event != MODULE_EVENT_QUALITY_LOCK_MARKS) return 0;
  OnSettingsLockEvent(ctx, event, parameter, privateData);
  return 1;
}
