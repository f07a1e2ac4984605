// The resolution-mode lookups over the static resolution table.
#include "settings/resolution_modes.h"

// Turns mode codes and resolutions into each other by searching the static resolution table, with
// 0 as the code for no match.
const ResolutionRow *FindResolutionMode(WORD mode) { return FindResolutionByCode(mode); }

WORD GetResolutionModeForDpi(WORD dpi) {
  const ResolutionRow *row = dpi != 0 ? FindResolutionByX(dpi) : nullptr;
  return row != nullptr ? row->code : 0;
}

WORD GetNextResolutionModeForDpi(WORD dpi, WORD mode) {
  WORD result = 0;
  const ResolutionRow *row = dpi != 0 ? FindResolutionByCode(mode) : nullptr;
  if (row != nullptr) {
    // Starting one row later lets a caller pass each result back in and step through the modes of
    // one dpi; the row with code 0 ends the table.
    for (++row; row->code != 0; ++row) {
      if (row->xDpi == dpi) {
        result = row->code;
        break;
      }
    }
  }
  return result;
}

WORD GetResolutionModeForDpiPair(WORD xDpi, WORD yDpi) {
  const ResolutionRow *row = xDpi != 0 && yDpi != 0 ? FindResolutionByDpi(xDpi, yDpi) : nullptr;
  return row != nullptr ? row->code : 0;
}

WORD FindResolutionModeByDpiPair(WORD xDpi, WORD yDpi) { return GetResolutionModeForDpiPair(xDpi, yDpi); }
