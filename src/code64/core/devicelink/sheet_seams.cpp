// What the property sheets ask of the device link at their INIT and DESTROY besides the
// device query: the configuration server's settings.
//
// Not built yet: the device link binds the configuration-server modules. Until then this
// answers as a machine without the link does.
#include "devicelink/device_link.h"

void SyncFromConfigServer(DriverContext *ctx, const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo) {
  (void)ctx;
  (void)printerInfo;
  (void)driverInfo;
}
