// The custom-size limits of the built-in limit table.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

// Custom-size limits in 1/1200 inch for (tray, orientation): widths (lengthFlag 0) or
// lengths (1), rounded inwards to lengths the display unit shows exactly. FALSE when
// no limit row matches.
BOOL GetFreeSizeLimits(DriverContext *ctx, DWORD tray, DWORD orientation, LONG *maximum, LONG *minimum,
                       DWORD lengthFlag);
