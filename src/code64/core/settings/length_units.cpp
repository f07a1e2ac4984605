// Length conversions between stored units and display units, and the scaling helpers
// the paper geometry uses.
#include "settings/length_units.h"

#define STORED_UNITS_PER_INCH 1200u

DWORD ScaleByRatio(DWORD value, DWORD from, DWORD to) {
  if (from == 0 || to == 0) return 0;
  return to * (value / from) + to * (value % from) / from;
}

DWORD DotsToTenthMm(DWORD a, DWORD b) {
  if (b == 0) return 0;
  return (a / b) * 254 + (a % b) * 254 / b;
}

DWORD DotsToHundredthInch(DWORD a, DWORD b) {
  // A resolution below 100 dpi leaves no whole dots per hundredth of an inch.
  DWORD perHundredth = b / 100;
  return perHundredth != 0 ? a / perHundredth : 0;
}

DWORD TenthMmToDots(DWORD a, DWORD b) { return b * (a / 254) + b * (a % 254) / 254; }

DWORD HundredthInchToDots(DWORD a, DWORD b) { return a * (b / 100); }

// Stored length (1/1200 inch) to display units and back, by unit code; 0 for an unknown code.
static DWORD StoredToDisplay(DWORD unitCode, DWORD length) {
  if (unitCode == DISPLAY_UNIT_TENTH_MM) return DotsToTenthMm(length, STORED_UNITS_PER_INCH);
  if (unitCode == DISPLAY_UNIT_HUNDREDTH_INCH) return DotsToHundredthInch(length, STORED_UNITS_PER_INCH);
  return 0;
}

// The back conversion in 64 bits, so that a search near the top of the 32-bit range
// ends instead of wrapping round.
static ULONGLONG DisplayToStoredWide(DWORD unitCode, DWORD value) {
  const ULONGLONG b = STORED_UNITS_PER_INCH;
  if (unitCode == DISPLAY_UNIT_TENTH_MM) return b * (value / 254) + b * (value % 254) / 254;
  if (unitCode == DISPLAY_UNIT_HUNDREDTH_INCH) return (ULONGLONG)value * (b / 100);
  return 0;
}

DWORD DisplayUnitsToDots(DWORD unitCode, DWORD value, DWORD dpi) {
  DWORD n = 0;
  if (unitCode == DISPLAY_UNIT_TENTH_MM) n = TenthMmToDots(value, STORED_UNITS_PER_INCH);
  if (unitCode == DISPLAY_UNIT_HUNDREDTH_INCH) n = HundredthInchToDots(value, STORED_UNITS_PER_INCH);
  while (n != 0 && ((n & 1u) != 0 || StoredToDisplay(unitCode, n) > value)) --n;
  return ScaleByRatio(n, STORED_UNITS_PER_INCH, dpi);
}

DWORD DotsToDisplayUnits(DWORD unitCode, DWORD value, DWORD dpi) {
  DWORD c = ScaleByRatio(value, dpi, STORED_UNITS_PER_INCH);
  DWORD i = StoredToDisplay(unitCode, c);
  if (unitCode != DISPLAY_UNIT_TENTH_MM && unitCode != DISPLAY_UNIT_HUNDREDTH_INCH) return i;
  while (i != 0xFFFFFFFFu && DisplayToStoredWide(unitCode, i) < c) ++i;
  return i;
}

LONG MulDivOrFail(LONG a, LONG b, LONG c) {
  if (c == 0) return -1;
  LONG product = (LONG)((DWORD)a * (DWORD)b);
  // The one quotient that does not fit (and traps on most machines) wraps as the product does.
  if (product == (LONG)0x80000000u && c == -1) return product;
  return product / c;
}
