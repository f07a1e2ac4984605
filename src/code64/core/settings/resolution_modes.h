// Lookups in the resolution-mode table: a mode's row, and the mode of a resolution.
#pragma once

#include "platform/win_types.h"
#include "static_tables.h"

// The row of that mode; none for mode 0 or a mode the table lacks.
const ResolutionRow *FindResolutionMode(WORD mode);
// The mode of the first row whose x resolution is dpi; 0 for dpi 0 or none.
WORD GetResolutionModeForDpi(WORD dpi);
// The mode of the first row after the row of `mode` whose x resolution is dpi; 0 when
// the mode is not in the table, for dpi 0, or when no later row has that resolution.
WORD GetNextResolutionModeForDpi(WORD dpi, WORD mode);
// The mode of the first row with both resolutions; 0 when either is 0 or none.
WORD GetResolutionModeForDpiPair(WORD xDpi, WORD yDpi);
// The mode of the first row with both dpi equal to the given ones; 0 when none.
WORD FindResolutionModeByDpiPair(WORD xDpi, WORD yDpi);
