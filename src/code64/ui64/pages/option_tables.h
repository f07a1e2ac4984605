// The pictures shown before some options of owner-drawn lists and the captions of the small
// owner-drawn push buttons, keyed by dialog item id.
#pragma once

#include "driver_context.h"
#include "template_tables.h"

struct OptionPictureRow {
  WORD dlgItemId;
  WORD optionValue;  // 0 ends the table
  WORD pictureId;
  WORD greyedPictureId;  // 0: none
  WORD tipId;            // 0: none
};
static_assert(sizeof(OptionPictureRow) == 10, "OptionPictureRow is five words");

struct ButtonLabelRow {
  WORD dlgItemId;  // 0 ends the table
  WORD labelId;    // a language-library string, 0xFFFF no caption
};
static_assert(sizeof(ButtonLabelRow) == 4, "ButtonLabelRow is two words");

#define BUTTON_LABEL_NONE 0xFFFFu

// The rows with their end rows.
const OptionPictureRow *GetOptionPictureTable(void);
const ButtonLabelRow *GetButtonLabelTable(void);

// The picture of the first row of the control and value, its greyed one while the control is
// greyed (state bits 2-3) and it has one; 0 when no row matches.
WORD GetOptionPicture(const Control *control, DWORD optionValue);
// The tip string of the first matching row, 0 when none.
WORD GetOptionTip(const Control *control, DWORD optionValue);
// The work area's buttonLabelId := the control's label, 0 ("...") without a row.
void SelectButtonLabel(DriverContext *ctx, const Control *control);
void ClearButtonLabel(DriverContext *ctx);
