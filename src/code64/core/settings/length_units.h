// Lengths between stored units (1/1200 inch, or dots at a resolution) and the display
// units of the pages (tenths of a millimetre or hundredths of an inch).
#pragma once

#include "platform/win_types.h"

// Display unit codes.
#define DISPLAY_UNIT_TENTH_MM 1u
#define DISPLAY_UNIT_HUNDREDTH_INCH 2u

// value scaled from `from` to `to` units without overflowing the product: 0 when
// either unit is 0.
DWORD ScaleByRatio(DWORD value, DWORD from, DWORD to);

// Fixed conversions between a length of `a` at `b` dots per inch and display units
// (called with b = 1200): 0 where the resolution leaves no divisor.
DWORD DotsToTenthMm(DWORD a, DWORD b);
DWORD DotsToHundredthInch(DWORD a, DWORD b);
DWORD TenthMmToDots(DWORD a, DWORD b);
DWORD HundredthInchToDots(DWORD a, DWORD b);

// A display value as a length at `dpi`: the largest even 1/1200-inch length that does
// not display larger than the value, scaled to dpi. 0 for an unknown unit code.
DWORD DisplayUnitsToDots(DWORD unitCode, DWORD value, DWORD dpi);
// A length at `dpi` as a display value: the smallest display value whose length is not
// shorter than the given one (a display never shows less than is stored).
DWORD DotsToDisplayUnits(DWORD unitCode, DWORD value, DWORD dpi);

// a * b / c in 32-bit signed arithmetic (the product wraps); -1 when c is 0.
LONG MulDivOrFail(LONG a, LONG b, LONG c);
