// Settings lock: the module of the administrator's locks on tray, media, N-up,
// print method, resolution and colour.
#include "modules/modules.h"

#include "settings_item.h"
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
