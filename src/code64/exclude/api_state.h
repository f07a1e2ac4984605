// The settings API's process-wide state: the two levels and the availability bitmaps, and
// the per-handle record each open handle keeps.
#pragma once

#include <cstdint>

#include "driver_context.h"
#include "platform/win_types.h"

// Highest status id of the status table: the per-handle enable states are sized by it.
#define API_STATUS_ID_MAX 269
// Eight entries of two i32 per status id.
#define API_ENABLE_STATE_ENTRIES 8
#define API_ENABLE_STATES_BYTES ((API_STATUS_ID_MAX + 1) * API_ENABLE_STATE_ENTRIES * 2 * sizeof(int32_t))

#define API_LEVEL_LOAD_CURRENT 3
#define API_LEVEL_LOAD_DRIVER 16
#define API_LEVEL_MAX 16
// Errors are recorded only above this level.
#define API_LEVEL_NO_ERRORS 8

// Capability ids whose last count a handle keeps (at least the behaviour rows).
#define API_CAPABILITY_COUNT_SLOTS 160

struct ApiHandleRecord {
  int32_t *enableStates;     // API_ENABLE_STATES_BYTES
  SettingsBlock *qualityCopy;  // the whole settings block
  int32_t lastError;
  int32_t chapterIndex;
  // Per capability behaviour row: the count last answered without a buffer, plus 1 (0: none).
  int32_t capabilityCounts[API_CAPABILITY_COUNT_SLOTS];
  // The bytes status 50's punch names needed at the handle's last size request (0: none).
  uint32_t punchNamesBytes;
};

// The negotiated level every call obeys, and the level the printer's driver declares.
int32_t ApiGetLevel(void);
int32_t ApiGetDriverLevel(void);
void ApiSetLevel(int32_t level);
void ApiSetDriverLevel(int32_t level);
// A level as an index of the level tables: 0 to 16.
int32_t ApiLevelIndex(int32_t level);

// The availability bitmaps (one bit per capability and status id, most significant first).
BYTE *ApiCapabilityBitmap(void);
BYTE *ApiStatusBitmap(void);
