// The settings API's process-wide levels and availability bitmaps.
#include "api_state.h"

#include <atomic>

namespace {
// Holds two process-wide levels in atomics, so a thread may read or store one without a lock, and
// lends out two plain 64-byte bitmaps by pointer.
std::atomic<int32_t> g_currentLevel{API_LEVEL_LOAD_CURRENT};
std::atomic<int32_t> g_driverLevel{API_LEVEL_LOAD_DRIVER};
BYTE g_capabilityBitmap[64];
BYTE g_statusBitmap[64];
}  // namespace

int32_t ApiGetLevel(void) { return g_currentLevel.load(); }
int32_t ApiGetDriverLevel(void) { return g_driverLevel.load(); }
void ApiSetLevel(int32_t level) { g_currentLevel.store(level); }
void ApiSetDriverLevel(int32_t level) { g_driverLevel.store(level); }

// Clamps instead of refusing: -5 gives 0 and 20 gives 16.
int32_t ApiLevelIndex(int32_t level) {
  if (level < 0) return 0;
  if (level > API_LEVEL_MAX) return API_LEVEL_MAX;
  return level;
}

BYTE *ApiCapabilityBitmap(void) { return g_capabilityBitmap; }
BYTE *ApiStatusBitmap(void) { return g_statusBitmap; }
