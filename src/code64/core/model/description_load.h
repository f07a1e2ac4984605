// The seam between a full context and the printer model's description: loading
// the description and building a full context's settings from it.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// The loaded model description for the context's printer, shared read-only and owned by
// the process-wide list, or none when the data file cannot be found or parsed. Runs under
// the context's named mutex and the process-local lock of the list.
const ModelDescription *LoadModelDescription(DriverContext *ctx);

// The settings block a full context with a loaded description starts from (the context
// then loads the stored device settings into it). None when it cannot be had.
SettingsBlock *BuildFullContextSettings(DriverContext *ctx, DWORD kindFlags, const PRINTER_INFO_2W *printerInfo);
