// Settings lock: the module of the administrator's locks on tray, media, N-up,
// print method, resolution and colour.
#include "modules/modules.h"

#include "settings_item.h"

// Each locked setting and the work setting that keeps its value for the lock page.
static const DWORD kLockInfoPairs[][2] = {
    {13, 1202},     // dmDefaultSource -> wdmLock001Info
    {54, 1203},     // qdmMediaType -> wdmLock002Info
    {91, 1204},     // qdmNUPPOSTKind -> wdmLock003Info
    {209, 1207},    // qdmPrnMethod -> wdmLock006Info
    {10434, 1208},  // qdmLockDstResolutionBoth -> wdmLock007Info
    {15, 1209},     // dmColor -> wdmLock008Info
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
