// The model-description seam of context creation.
// Not built yet: the description reader and its compiled cache (the model subsystem)
// supply the description. Until then none loads, so no full context (kinds 0 to 3) is
// created, and light contexts are unaffected.
// The block built from the description's defaults then takes the printer's stored
// settings (LoadStoredSettingsForNewContext, persistence/device_store.h).
#include "model/description_load.h"

#include "model/model_seams.h"

const ModelDescription *LoadModelDescription(DriverContext *ctx) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->loadModelDescription != nullptr) return seams->loadModelDescription(ctx);
  return nullptr;
}

SettingsBlock *BuildFullContextSettings(DriverContext *ctx, DWORD kindFlags, const PRINTER_INFO_2W *printerInfo) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->buildFullContextSettings != nullptr) {
    return seams->buildFullContextSettings(ctx, kindFlags, printerInfo);
  }
  return nullptr;
}
