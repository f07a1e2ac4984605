// The records of the two module events a graphic value raises while it paints: the colour
// adjustment asked for each shown option, and the notice that a page picture was drawn.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "settings/control_events.h"
#include "template_tables.h"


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
