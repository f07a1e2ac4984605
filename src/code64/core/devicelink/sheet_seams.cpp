// What the property sheets ask of the device link at their INIT and DESTROY besides the
// device query: the configuration server's settings and the toolbox-UI plug-in.
//
// Not built yet: the device link binds the configuration-server modules and the
// toolbox-UI plug-in. Until then these answer as a machine without link or plug-in does.
#include "devicelink/device_link.h"

void SyncFromConfigServer(DriverContext *ctx, const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo) {
  (void)ctx;
  (void)printerInfo;
  (void)driverInfo;
}

BOOL LoadToolboxUiPlugin(DriverContext *ctx) {
  (void)ctx;
  return FALSE;
}

void UnloadToolboxUiPlugin(DriverContext *ctx) { (void)ctx; }
