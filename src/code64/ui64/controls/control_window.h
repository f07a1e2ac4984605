// The window procedure shared by the page controls: pictures that step a setting, the hand
// cursor over hot regions, spin buttons that repeat while held, keyboard stepping of number
// fields and byte-length limits of text fields.
#pragma once

#include <cstddef>

#include "driver_context.h"
#include "platform/windows.h"
#include "static_tables.h"
#include "template_tables.h"

// The private message a spin button posts itself: wParam nonzero starts the repeat, 0 ends it.
#define SPIN_REPEAT_MESSAGE 0x8002u
// Module events raised by the procedure.
#define MODULE_EVENT_NUMBER_KEY_STEP 55
#define MODULE_EVENT_SLIDER_MIRROR 58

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

// The first counting row whose (shifted) rectangle holds the point, or none; the shifted
// rectangle in `rect`. A negative x is tested against the rectangle counted from the right edge.
const HotspotEntry *FindHotspotAtPoint(DriverContext *ctx, RECT *rect, POINT point, const HotspotEntry *table);
// TRUE for the digits, backspace and the language's decimal separator (low byte only).
BOOL IsNumericEditChar(DriverContext *ctx, WPARAM character);
// The control a link names: the dialog item of any page, else a member of the radio group
// with that controlId (for the hover the first usable member, for a click the member after
// the selected one, wrapping). None when nothing usable is found.
Control *FindLinkedControl(DriverContext *ctx, SHORT linkId, BOOL forClick);
// Leaves out of the DC's clip region each shown window above the control in z-order that does
// not wholly contain it (the painters of the graphic control and the slider bar draw under it).
void ExcludeWindowsAbove(HWND hwnd, HDC dc);
