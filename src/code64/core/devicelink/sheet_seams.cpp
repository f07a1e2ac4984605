// What the property sheets ask of the device link at their INIT and DESTROY: the device
// query, the cache file's device items and flags, the device's default trays, the
// configuration server's settings and the toolbox-UI plug-in.
//
// Not built yet: the device link binds the bidirectional-communication module, the
// configuration-server modules and the toolbox-UI plug-in. Until then these answer as a
// machine without device, link or plug-in does: nothing is asked or applied, the cache has
// no flag, the device-link flag comes from printer data "BidiFlag" alone.
#include "devicelink/device_link.h"
#include "services/printer_data.h"
#include "settings/module_dispatch.h"

void RequestDeviceQuery(DriverContext *ctx, HWND parent) {
  if (ctx == nullptr) return;
  DeviceQueryRequest request = {parent, 0};
  NotifyModules(ctx, MODULE_EVENT_DEVICE_QUERY, &request);
}

BOOL LoadBidiCacheFile(DriverContext *ctx) {
  (void)ctx;
  return FALSE;
}

BOOL EnsureDeviceConfiguration(DriverContext *ctx, HWND parent) {
  (void)ctx;
  (void)parent;
  return FALSE;
}

void ApplyDeviceDefaultTrays(DriverContext *ctx) { (void)ctx; }

BOOL AreDeviceTraysApplied(DriverContext *ctx) {
  (void)ctx;
  return FALSE;
}

void MarkDeviceTraysApplied(DriverContext *ctx) { (void)ctx; }

BOOL HasBidiCacheFlag(DriverContext *ctx) {
  (void)ctx;
  return FALSE;
}

BOOL IsBidiCacheFlagSet(DriverContext *ctx) {
  (void)ctx;
  return FALSE;
}

BOOL IsPrinterBidiFlagSet(DriverContext *ctx) {
  DWORD flag = 0;
  return ctx != nullptr && GetPrinterDataValue(ctx->printer, &flag, sizeof flag, u"BidiFlag") && flag != 0;
}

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
