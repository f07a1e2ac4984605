// The storage of the per-context preset cache, freed when a preset or a watermark changes.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Frees every slot of the preset cache.
void FreePresetCache(DriverContext *ctx);
