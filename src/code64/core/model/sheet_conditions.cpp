// The sheet-orientation seam of the settings core.
// Not built yet: the layout conditions come with the model and rule subsystem. Until then
// the sheet counts as portrait and the answer is 0, so the punch and staple values
// translate through the first half of their tables.
#include "model/sheet_conditions.h"

#include "model/model_seams.h"

DWORD IsSheetLandscapeAfterLayout(DriverContext *ctx) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->isSheetLandscapeAfterLayout != nullptr) return seams->isSheetLandscapeAfterLayout(ctx);
  return 0;
}
