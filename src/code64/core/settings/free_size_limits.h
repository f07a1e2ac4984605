// The custom-size limits per tray and orientation: the model's own limit table, else the
// built-in one.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"
#include "static_tables.h"

// The model's own limit table (the directory row whose mask has bit i - 1 for the printer's
// model at position i > 0 of the description's model-name list), or none; none in this driver.
const FreeSizeLimitRow *FindModelFreeSizeLimitTable(DriverContext *ctx);

// Custom-size limits in 1/1200 inch for (tray, orientation): widths (lengthFlag 0) or
// lengths (1), rounded inwards to lengths the display unit shows exactly. FALSE when
// no limit row matches.
BOOL GetFreeSizeLimits(DriverContext *ctx, DWORD tray, DWORD orientation, LONG *maximum, LONG *minimum,
                       DWORD lengthFlag);
