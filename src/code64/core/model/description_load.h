// The seam between a full context and the printer model's description: loading
// the description and building a full context's settings from it.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// The loaded model description for the context's printer, shared read-only, or none.
const ModelDescription *LoadModelDescription(DriverContext *ctx);

// The settings block of a full context with a loaded description: the description's
// defaults, the stored device settings (kind 0, or flag 0x400) and, for kind 0, the
// batch-installation check. None when it cannot be built.
SettingsBlock *BuildFullContextSettings(DriverContext *ctx, DWORD kindFlags, const PRINTER_INFO_2W *printerInfo);
