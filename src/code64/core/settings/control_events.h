// The module events the page controls raise, with their parameter records: the number
// fields and spinners, the slider bars, the graphic values and the value change. The
// feature modules answer them; the controls above the core send them.
#pragma once

#include <cstddef>

#include "driver_context.h"
#include "platform/win_types.h"
#include "template_tables.h"

#define MODULE_EVENT_NUMBER_SHOWN 38       // NumberValueEvent: the value to show or compare
#define MODULE_EVENT_NUMBER_TYPED 39       // NumberValueEvent: a typed number about to be stored
#define MODULE_EVENT_NUMBER_CURRENT 40     // NumberValueEvent: the value to compare on leaving
#define MODULE_EVENT_NUMBER_COMMITTED 41   // NumberValueEvent: the value leaving the field stores
#define PAGE_EVENT_CHANGE_REFUSED 42u      // none: a change was refused and rolled back
#define MODULE_EVENT_SPIN_POSITION 43      // NumberValueEvent: a spinner's position in display units
#define MODULE_EVENT_SPIN_RANGE 46         // SpinRangeEvent: the range of a spinner
#define PAGE_EVENT_TRANSACT 47u            // PageFeatureEvent: a Transact is about to run
#define MODULE_EVENT_INCH_TEXT_COMPARE 51  // NumberValueEvent: nonzero compares the inch text
#define MODULE_EVENT_NUMBER_KEY_STEP 55    // NumberKeyStepEvent
#define MODULE_EVENT_GRAPHIC_DRAWN 7       // GraphicDrawnNotice (graphics.h)
#define MODULE_EVENT_GRAPHIC_ADJUST 56     // GraphicAdjustQuery
#define MODULE_EVENT_SLIDER_MIRROR 58      // SliderMirrorEvent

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

// Event 47.
struct PageFeatureEvent {
  Page *page;
  const void *feature;
};

// Event 55's record: the field and the value the key gives it.
struct NumberKeyStepEvent {
  Control *control;
  LONG value;
};
static_assert(sizeof(NumberKeyStepEvent) == 16, "NumberKeyStepEvent is a pointer and a padded 32-bit value");
// Event 58's record: a module sets the 64-bit `mirrored` to draw and read the slider bar
// mirrored.
struct SliderMirrorEvent {
  Control *control;
  LONGLONG mirrored;
};
static_assert(sizeof(SliderMirrorEvent) == 16, "SliderMirrorEvent is a pointer and a 64-bit flag");
static_assert(offsetof(SliderMirrorEvent, mirrored) == 8, "SliderMirrorEvent: the flag after the control");

// The answer's `adjustment` when no module replaced it.
#define GRAPHIC_ADJUST_NONE 0xFFFFull

// Event 56: a module may replace `adjustment` (brightness, -50 to 50) for the option.
struct GraphicAdjustQuery {
  Control *control;
  ULONGLONG option;
  ULONGLONG adjustment;
};
static_assert(sizeof(GraphicAdjustQuery) == 24, "GraphicAdjustQuery is 24 bytes");
