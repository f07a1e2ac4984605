// The sheet-orientation seam of the settings core. The layout conditions arrive with the
// model and rule subsystem; until then the sheet counts as portrait and the answer is 0,
// so the punch and staple values translate through the first half of their tables.
#include "model/sheet_conditions.h"

DWORD IsSheetLandscapeAfterLayout(DriverContext *ctx) {
  (void)ctx;
  return 0;
}
