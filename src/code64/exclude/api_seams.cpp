// The defaults of the settings API's seams, standing in for the parts not built yet.
#include "api_seams.h"

#include "api_frame.h"
#include "settings/generated/setting_ids.h"
#include "shared_routines.h"

namespace {

// Not built yet: the availability bitmaps come with the status and capability tables.
void BuildAvailabilityBitmapsStandIn(void) {}

// Not built yet: the status table answers which statuses exist; until then none does.
BOOL IsStatusAvailableStandIn(int32_t) { return FALSE; }

// Not built yet: the capability table's dispatch; every capability answers 0 until then.
int32_t DispatchCapabilityStandIn(int32_t, int32_t, void *) { return 0; }

// Not built yet: the set and get engines of the status table (never reached while no
// status is available).
int32_t SetEngineStandIn(int32_t handle, int32_t, void *, uint8_t *, int32_t) {
  ApiSetLastError(handle, API_ERROR_FAILED);
  return -1;
}
int32_t GetEngineStandIn(int32_t handle, int32_t, void *, int32_t) {
  ApiSetLastError(handle, API_ERROR_FAILED);
  return -1;
}

// Not built yet: the shift reset of the DEVMODE functions.
void ResetShiftWhenUnavailableStandIn(DriverContext *) {}

// Not built yet: DEVMODE retrieval and quality data answer their failure values.
int32_t GetDevmodeStandIn(int32_t handle, int32_t, void *) {
  ApiSetLastError(handle, API_ERROR_FAILED);
  return -1;
}
int32_t GetDevmodeExStandIn(int32_t handle, int32_t, void *, const void *) {
  ApiSetLastError(handle, API_ERROR_FAILED);
  return -1;
}
int32_t SaveQualityDataStandIn(int32_t) { return 0; }
int32_t RestoreQualityDataStandIn(int32_t) { return 0; }

// The preset list's control bound to its rule feature.
void BindPresetControlFeature(DriverContext *ctx) { BindSettingControlFeature(kQdmPresetNo, ctx); }

const ApiSeams kDefaultSeams = {
    BuildAvailabilityBitmapsStandIn, IsStatusAvailableStandIn, DispatchCapabilityStandIn,
    SetEngineStandIn, GetEngineStandIn, ResetShiftWhenUnavailableStandIn,
    GetDevmodeStandIn, GetDevmodeExStandIn, SaveQualityDataStandIn,
    RestoreQualityDataStandIn, BindPresetControlFeature, MarkLoadShareOptions};

ApiSeams g_seams = kDefaultSeams;

}  // namespace

ApiSeams *GetApiSeams(void) { return &g_seams; }
void ResetApiSeams(void) { g_seams = kDefaultSeams; }
