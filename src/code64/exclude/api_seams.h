// What the settings API's frame hands to the status and capability tables, the DEVMODE and
// quality-data functions and the shared routines. Each entry is a function pointer that a
// later part (or a test) replaces; the defaults stand in until those parts exist.
#pragma once

#include <cstdint>

#include "driver_context.h"
#include "platform/win_types.h"

struct ApiSeams {
  // Status and capability tables.
  void (*buildAvailabilityBitmaps)(void);
  BOOL (*isStatusAvailable)(int32_t statusId);
  int32_t (*dispatchCapability)(int32_t handle, int32_t capabilityId, void *buffer);
  int32_t (*runSetEngine)(int32_t handle, int32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
  int32_t (*runGetEngine)(int32_t handle, int32_t statusId, void *record, int32_t version);
  // DEVMODE retrieval and quality data (the handle is open when these run).
  void (*resetShiftWhenUnavailable)(DriverContext *ctx);
  int32_t (*getDevmode)(int32_t handle, int32_t flags, void *out);
  int32_t (*getDevmodeEx)(int32_t handle, int32_t flags, void *out, const void *in);
  int32_t (*saveQualityData)(int32_t handle);
  int32_t (*restoreQualityData)(int32_t handle);
  // Shared routines the enable runs.
  void (*bindPresetControlFeature)(DriverContext *ctx);
  void (*markLoadShareOptions)(DriverContext *ctx);
};

// The table the frame calls through; tests may change its entries.
ApiSeams *GetApiSeams(void);
// Puts back the defaults.
void ResetApiSeams(void);
