// The defaults of the settings API's seams: the status and capability tables' engines, the
// DEVMODE and quality-data calls and the shared routines the enable runs.
#include "api_seams.h"

#include "api_frame.h"
#include "cap_dispatch.h"
#include "devmode_api.h"
#include "settings/generated/setting_ids.h"
#include "shared_routines.h"
#include "status_engine.h"

namespace {

BOOL IsStatusAvailableEntry(int32_t statusId) {
  return IsStatusAvailable(AVAILABILITY_STATUSES, static_cast<uint32_t>(statusId));
}

int32_t SetEngineEntry(int32_t handle, int32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode) {
  return StatusSetEngine(GeneratedStatusTable(), handle, static_cast<uint32_t>(statusId), record, changedBitmap, mode);
}

int32_t GetEngineEntry(int32_t handle, int32_t statusId, void *record, int32_t version) {
  return StatusGetEngine(GeneratedStatusTable(), handle, static_cast<uint32_t>(statusId), record, version);
}

// The preset list's control bound to its rule feature.
void BindPresetControlFeature(DriverContext *ctx) { BindSettingControlFeature(kQdmPresetNo, ctx); }

const ApiSeams kDefaultSeams = {
    BuildAvailabilityBitmaps, IsStatusAvailableEntry, CapDispatch,
    SetEngineEntry, GetEngineEntry, ResetShiftWhenUnavailable,
    ApiGetDevmode, ApiGetDevmodeEx, ApiSaveQualityData,
    ApiRestoreQualityData, BindPresetControlFeature, MarkLoadShareOptions};

ApiSeams g_seams = kDefaultSeams;

}  // namespace

ApiSeams *GetApiSeams(void) { return &g_seams; }
void ResetApiSeams(void) { g_seams = kDefaultSeams; }
