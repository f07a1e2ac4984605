// The window procedure shared by the page controls: pictures that step a setting, the hand
// cursor over hot regions, spin buttons that repeat while held, keyboard stepping of number
// fields and byte-length limits of text fields.
#pragma once

#include <cstddef>

#include "driver_context.h"
#include "platform/windows.h"
#include "settings/control_events.h"
#include "static_tables.h"
#include "template_tables.h"

// The private message a spin button posts itself: wParam nonzero starts the repeat, 0 ends it.
#define SPIN_REPEAT_MESSAGE 0x8002u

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
