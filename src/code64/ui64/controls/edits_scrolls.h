// The module events the edit fields and the scroll bars raise, with their parameter records,
// the decimal text parser of the number fields, and the slider bar's painter.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "settings/control_events.h"
#include "template_tables.h"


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
