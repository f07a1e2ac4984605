// The print-notification probe.
// Not built yet: the device link binds the notification module. Until then the probe
// finds no module and reports no capability.
#include <settings_item.h>

#include "devicelink/device_link.h"
#include "devicelink/link_settings.h"
#include "settings/generated/setting_ids.h"


void ProbePrintNotification(DriverContext *ctx, DWORD) {
  ClearLinkSetting(ctx, kQdmSupportFunc2SelectJobComplete);
  ClearLinkSetting(ctx, kQdmSupportFunc2SelectJobErr);
}
