// The records of the two module events a graphic value raises while it paints: the colour
// adjustment asked for each shown option, and the notice that a page picture was drawn.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

#define MODULE_EVENT_GRAPHIC_DRAWN 7
#define MODULE_EVENT_GRAPHIC_ADJUST 56

// The answer's `adjustment` when no module replaced it.
#define GRAPHIC_ADJUST_NONE 0xFFFFull

// Event 56: a module may replace `adjustment` (brightness, -50 to 50) for the option.
struct GraphicAdjustQuery {
  Control *control;
  ULONGLONG option;
  ULONGLONG adjustment;
};
static_assert(sizeof(GraphicAdjustQuery) == 24, "GraphicAdjustQuery is 24 bytes");

// Event 7: the first option of the shape lists was drawn, with the shape's size, the
// caller's DC (none for the control's own window), the picture rectangle at the origin and
// the option's row of the picture descriptors (0 when none).
struct GraphicDrawnNotice {
  Control *control;
  ULONGLONG width;
  ULONGLONG height;
  HDC dc;
  RECT *rect;
  ULONGLONG descriptorIndex;
};
static_assert(sizeof(GraphicDrawnNotice) == 48, "GraphicDrawnNotice is 48 bytes");
static_assert(offsetof(GraphicDrawnNotice, dc) == 24, "GraphicDrawnNotice: dc offset");
static_assert(offsetof(GraphicDrawnNotice, descriptorIndex) == 40, "GraphicDrawnNotice: index offset");
