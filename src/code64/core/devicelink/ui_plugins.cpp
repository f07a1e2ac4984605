// The UI plug-ins and the user-code store. The plug-in registry is read by the device
// link; until then no toolbox or UI-control plug-in is found. The user-code store is
// switched off in this driver.
#include <settings_item.h>

#include "devicelink/device_link.h"
#include "devicelink/link_settings.h"

#define SETTING_UI_CTRL_COPY_GUARD 541
#define SETTING_UI_CTRL_WATERMARK 542

BOOL HasToolboxPluginId(DriverContext *) { return FALSE; }

BOOL GetToolboxPluginPath(DriverContext *, LPWSTR) { return FALSE; }

void QueryUiControlPlugins(DriverContext *ctx) {
  // No UI-control plug-in takes over the copy-guard or watermark function.
  ClearLinkSetting(ctx, SETTING_UI_CTRL_COPY_GUARD);
  ClearLinkSetting(ctx, SETTING_UI_CTRL_WATERMARK);
}

void ApplyUserCodeProvider(DriverContext *) {}

BOOL RefreshUserCodeIfEnabled(DriverContext *) { return TRUE; }

int SaveUserCodeStore(DriverContext *) { return 0; }
