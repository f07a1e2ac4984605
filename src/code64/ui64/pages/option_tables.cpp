// The option-picture and button-label tables and their lookups.
#include "pages/option_tables.h"

// Finds the picture, tip or caption that goes with a dialog item by walking small constant tables
// up to a zero end row. The two option lookups share FindOptionRow, so a picture and its tip come
// from the same row. SelectButtonLabel returns nothing: it leaves its result in the work area's
// buttonLabelId, which the next select or ClearButtonLabel overwrites.
static constexpr OptionPictureRow kOptionPictures[] = {
    {2937, 13137, 7447, 7451, 0},
    {2937, 13138, 7446, 7450, 0},
    {2937, 13139, 7445, 7449, 0},
    {2937, 13140, 7448, 7452, 0},
    {0, 0, 0, 0, 0},
};
static_assert(sizeof(kOptionPictures) / sizeof(kOptionPictures[0]) == 5, "four rows and the end row");

static constexpr ButtonLabelRow kButtonLabels[] = {
    {2037, BUTTON_LABEL_NONE}, {2038, BUTTON_LABEL_NONE}, {2079, BUTTON_LABEL_NONE}, {2080, BUTTON_LABEL_NONE},
    {2096, BUTTON_LABEL_NONE}, {2097, BUTTON_LABEL_NONE}, {2114, BUTTON_LABEL_NONE}, {2115, BUTTON_LABEL_NONE},
    {2714, BUTTON_LABEL_NONE}, {2715, BUTTON_LABEL_NONE}, {2003, 13187},             {2002, BUTTON_LABEL_NONE},
    {2140, 13191},             {2143, 13189},             {2144, 13190},             {2502, 13192},
    {2503, 13193},             {2792, 13194},             {2802, 13195},             {2803, 13196},
    {2922, BUTTON_LABEL_NONE}, {2923, BUTTON_LABEL_NONE}, {3114, BUTTON_LABEL_NONE}, {3115, BUTTON_LABEL_NONE},
    {0, 0},
};
static_assert(sizeof(kButtonLabels) / sizeof(kButtonLabels[0]) == 25, "24 rows and the end row");

const OptionPictureRow *GetOptionPictureTable(void) { return kOptionPictures; }
const ButtonLabelRow *GetButtonLabelTable(void) { return kButtonLabels; }

static const OptionPictureRow *FindOptionRow(const Control *control, DWORD optionValue) {
  if (control == nullptr) return nullptr;
  // The walk stops at the first zero optionValue, so a row added with value 0 would cut off the
  // rows after it.
  for (const OptionPictureRow *row = kOptionPictures; row->optionValue != 0; ++row)
    if (row->dlgItemId == control->dlgItemId && row->optionValue == static_cast<WORD>(optionValue)) return row;
  return nullptr;
}

WORD GetOptionPicture(const Control *control, DWORD optionValue) {
  if (optionValue == 0) return 0;
  const OptionPictureRow *row = FindOptionRow(control, optionValue);
  if (row == nullptr) return 0;
  // A row was found, so control is not null here. Item 2937 with option 13137 gives picture 7451
  // when greyed and 7447 otherwise.
  const bool greyed = (control->state & 0x000Cu) != 0;
  return greyed && row->greyedPictureId != 0 ? row->greyedPictureId : row->pictureId;
}

WORD GetOptionTip(const Control *control, DWORD optionValue) {
  if (optionValue == 0) return 0;
  const OptionPictureRow *row = FindOptionRow(control, optionValue);
  return row != nullptr ? row->tipId : 0;
}

void SelectButtonLabel(DriverContext *ctx, const Control *control) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  WORD label = 0;
  if (control != nullptr) {
    for (const ButtonLabelRow *row = kButtonLabels; row->dlgItemId != 0; ++row) {
      if (row->dlgItemId == control->dlgItemId) {
        label = row->labelId;
        break;
      }
    }
  }
  // Written even without a match, so the previous button's label does not linger: item 2003 gives
  // 13187, item 2037 gives 0xFFFF, an unlisted item 0.
  ctx->work->buttonLabelId = label;
}

void ClearButtonLabel(DriverContext *ctx) {
  if (ctx != nullptr && ctx->work != nullptr) ctx->work->buttonLabelId = 0;
}
