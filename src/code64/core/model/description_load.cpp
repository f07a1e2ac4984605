// The model-description seam of context creation. The description reader and its
// compiled cache arrive with the model subsystem; until then no description loads,
// so no full context (kinds 0 to 3) is created, and light contexts are unaffected. The
// block built from the description's defaults then takes the printer's stored settings
// (LoadStoredSettingsForNewContext, persistence/device_store.h).
#include "model/description_load.h"

const ModelDescription *LoadModelDescription(DriverContext *ctx) {
  (void)ctx;
  return nullptr;
}

SettingsBlock *BuildFullContextSettings(DriverContext *ctx, DWORD kindFlags, const PRINTER_INFO_2W *printerInfo) {
  (void)ctx;
  (void)kindFlags;
  (void)printerInfo;
  return nullptr;
}
