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

struct DriverContext;

// ---- Lengths of a context ----
// TRUE when qdmDspUnit is 0 (tenths of a millimetre).
BOOL IsMetricUnit(DriverContext *ctx);
// The display value of a 1/1200-inch length (the setting's logical value with a setting
// id, else `value`); 0 for a negative value.
LONG GetLengthForDisplay(DriverContext *ctx, DWORD settingId, LONG value);
// The 1/1200-inch length a display value stands for; 0 for a negative value. With a
// setting id the length is also stored as the setting's value.
LONG SetLengthFromDisplay(DriverContext *ctx, DWORD settingId, LONG value);
// The custom width (wdmFreeSizeWidth) or length (wdmFreeSizeLength) limits of the
// context's description in display units, rounded inwards; FALSE for any other id.
// Either out pointer may be none.
BOOL GetCustomSizeDisplayLimits(DriverContext *ctx, DWORD settingId, LONG *minimum, LONG *maximum);

// ---- Output paper ----
// Output size codes of qdmOutPaperSize.
#define OUT_PAPER_SAME_AS_DOCUMENT 1024
#define OUT_PAPER_FIT_FIRST 1025
#define OUT_PAPER_FIT_LAST 1028

BOOL IsLetterRegion(DriverContext *ctx);
// Letter or Tabloid in the Letter region, else A4 or A3, as the modules choose.
DWORD GetFitPaperSize(DriverContext *ctx);
BOOL IsPaperInFitList(DriverContext *ctx, DWORD paper);
BOOL CanFitOriginalPaper(DriverContext *ctx);
// The paper the output is made on: the document paper for "same as document" (unless
// it may be fitted), the fit paper for the fit codes, else the code itself.
DWORD GetOutputPaperSize(DriverContext *ctx);
