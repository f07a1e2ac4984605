// The preset cache's slots freed, for the preset lists and the watermark store alike.
#include "persistence/preset_cache.h"

#include "services/memory.h"

void FreePresetCache(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  for (DWORD n = 0; n < KORV_PRESET_SLOTS; ++n) {
    FreeIfNotNull(ctx->work->presetCache[n]);
    ctx->work->presetCache[n] = nullptr;
  }
}
