// The UI plug-ins and the user-code store. The user-code store is switched off in this
// driver.
// Not built yet: the device link reads the plug-in registry. Until then no toolbox or
// UI-control plug-in is found.
#include <settings_item.h>

#include "devicelink/device_link.h"
#include "devicelink/link_settings.h"
#include "settings/generated/setting_ids.h"


BOOL HasToolboxPluginId(DriverContext *) { return FALSE; }

BOOL GetToolboxPluginPath(DriverContext *, LPWSTR) { return FALSE; }

void QueryUiControlPlugins(DriverContext *ctx) {
  // No UI-control plug-in takes over the copy-guard or watermark function.
  ClearLinkSetting(ctx, kQdmFunc2SelectUICtrlCopyGuard);
  ClearLinkSetting(ctx, kQdmFunc2SelectUICtrlWaterMark);
}

void ApplyUserCodeProvider(DriverContext *) {}

BOOL RefreshUserCodeIfEnabled(DriverContext *) { return TRUE; }

int SaveUserCodeStore(DriverContext *) { return 0; }
