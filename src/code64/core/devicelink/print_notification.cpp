// The print-notification probe. The notification module is bound by the device link;
// until then the probe finds no module and reports no capability.
#include <settings_item.h>

#include "devicelink/device_link.h"
#include "devicelink/link_settings.h"

#define SETTING_NOTIFY_CAPABILITY_0 562
#define SETTING_NOTIFY_CAPABILITY_1 563

void ProbePrintNotification(DriverContext *ctx, DWORD) {
  ClearLinkSetting(ctx, SETTING_NOTIFY_CAPABILITY_0);
  ClearLinkSetting(ctx, SETTING_NOTIFY_CAPABILITY_1);
}
