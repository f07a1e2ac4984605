// The module events the edit fields and the scroll bars raise, with their parameter records,
// the decimal text parser of the number fields, and the slider bar's painter.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

#define MODULE_EVENT_NUMBER_SHOWN 38       // NumberValueEvent: the value to show or compare
#define MODULE_EVENT_NUMBER_TYPED 39       // NumberValueEvent: a typed number about to be stored
#define MODULE_EVENT_NUMBER_CURRENT 40     // NumberValueEvent: the value to compare on leaving
#define MODULE_EVENT_NUMBER_COMMITTED 41   // NumberValueEvent: the value leaving the field stores
#define MODULE_EVENT_SPIN_POSITION 43      // NumberValueEvent: a spinner's position in display units
#define MODULE_EVENT_SPIN_RANGE 46         // SpinRangeEvent: the range of a spinner
#define MODULE_EVENT_INCH_TEXT_COMPARE 51  // NumberValueEvent: nonzero compares the inch text

// Events 38-41, 43 and 51: the control and one 64-bit value (0 on entry for 38, 40 and 51,
// where a module's nonzero answer counts as supplied).
struct NumberValueEvent {
  Control *control;
  LONGLONG value;
};
static_assert(sizeof(NumberValueEvent) == 16, "NumberValueEvent is a pointer and a 64-bit value");

// Event 46: a module sets supplied to 1 to replace the spinner's range.
struct SpinRangeEvent {
  Control *control;
  LONGLONG maximum;
  LONGLONG minimum;
  LONGLONG supplied;
};
static_assert(sizeof(SpinRangeEvent) == 32, "SpinRangeEvent is a pointer and three 64-bit values");
static_assert(offsetof(SpinRangeEvent, minimum) == 16, "SpinRangeEvent: minimum after maximum");

// The number in the text at `scale` (10: one decimal, 100: two; 0 or 1 integer): the first
// digit run with at most as many fraction digits as the scale has, after the language's
// decimal separator; a '-' before it makes it negative; 0 without a digit. The integer part
// and the result saturate to the 32-bit signed range.
LONG ParseDecimalValue(LPCWSTR text, LONG scale, DriverContext *ctx);

// The width of a scroll-bar button and of the slider bar's thumb.
LONG GetScrollArrowWidth(DriverContext *ctx);
// The slider bar in the work area's paint DC (or the window's): background, minus and plus
// buttons (swapped when mirrored), the scale picture and the square thumb.
void PaintScrollBar(DriverContext *ctx, Page *page, Control *control, BOOL mirrored);
