// The sheet-orientation condition: whether the printed sheet is landscape once N-up and
// booklet layout apply. The settings core asks it for the punch and staple halves.
#include "model/sheet_conditions.h"

#include "model/model_seams.h"
#include "model/virtual_conditions.h"

// N-up kinds that turn the sheet: 1 to 18, 129 and 130, 161 to 164.
static bool IsTurningNupType(WORD type) {
  return (type >= 1 && type <= 18) || type == 129 || type == 130 || (type >= 161 && type <= 164);
}

// dmOrientation of a portrait page.
#define ORIENTATION_PORTRAIT 1u
// The duplex kinds from 17 on print a booklet, which turns the sheet.
#define BOOKLET_DUPLEX_FIRST 17u

DWORD IsSheetLandscapeAfterLayout(DriverContext *ctx) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->isSheetLandscapeAfterLayout != nullptr) return seams->isSheetLandscapeAfterLayout(ctx);
  if (ctx == nullptr) return 0;
  const bool portrait = static_cast<WORD>(ReadConditionSetting(ctx, READER_ORIENTATION)) == ORIENTATION_PORTRAIT;
  bool turned = false;
  if (ReadConditionSetting(ctx, READER_NUP_ON) == 1 &&
      IsTurningNupType(static_cast<WORD>(ReadConditionSetting(ctx, READER_NUP_TYPE)))) {
    turned = true;
  } else if (ReadConditionSetting(ctx, READER_DUPLEX_ON) == 1 &&
             static_cast<WORD>(ReadConditionSetting(ctx, READER_DUPLEX_TYPE)) >= BOOKLET_DUPLEX_FIRST) {
    turned = true;
  }
  return (turned ? portrait : !portrait) ? 1 : 0;
}
