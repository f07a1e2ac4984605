// Length conversions between stored units and display units, and the scaling helpers
// the paper geometry uses.
#include "settings/length_units.h"

#include "settings/module_dispatch.h"
#include "driver_description.h"
#include "extension_module.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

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

// ---- Lengths of a context ----

#define PAPER_LETTER 1u
#define PAPER_TABLOID 3u
#define PAPER_A3 8u
#define PAPER_A4 9u
#define FRONT_FUNC_FIT_ORIGINAL 0x8u
#define PRINT_METHOD_NO_FIT_1 5u
#define PRINT_METHOD_NO_FIT_2 7u
#define SCALE_TYPE_FIT 2u

BOOL IsMetricUnit(DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  return GetSettingRaw(ctx, kQdmDspUnit, nullptr) == 0 ? TRUE : FALSE;
}

static DWORD UnitCodeOf(DriverContext *ctx) {
  return IsMetricUnit(ctx) ? DISPLAY_UNIT_TENTH_MM : DISPLAY_UNIT_HUNDREDTH_INCH;
}

LONG GetLengthForDisplay(DriverContext *ctx, DWORD settingId, LONG value) {
  if (ctx == nullptr || value < 0) return 0;
  if (settingId != 0) value = (LONG)GetSettingValue(ctx, settingId, nullptr);
  return (LONG)DotsToDisplayUnits(UnitCodeOf(ctx), (DWORD)value, STORED_UNITS_PER_INCH);
}

LONG SetLengthFromDisplay(DriverContext *ctx, DWORD settingId, LONG value) {
  if (ctx == nullptr || value < 0) return 0;
  LONG length = (LONG)DisplayUnitsToDots(UnitCodeOf(ctx), (DWORD)value, STORED_UNITS_PER_INCH);
  if (settingId != 0) SetSettingValue(ctx, settingId, (ULONGLONG)(DWORD)length);
  return length;
}

// A limit's display value rounded inwards: a maximum never shows more than the limit
// allows, a minimum never less.
static LONG DisplayMaximum(DriverContext *ctx, LONG limit) {
  LONG shown = GetLengthForDisplay(ctx, 0, limit);
  return SetLengthFromDisplay(ctx, 0, shown) > limit ? shown - 1 : shown;
}

static LONG DisplayMinimum(DriverContext *ctx, LONG limit) {
  LONG shown = GetLengthForDisplay(ctx, 0, limit);
  return SetLengthFromDisplay(ctx, 0, shown) < limit ? shown + 1 : shown;
}

BOOL GetCustomSizeDisplayLimits(DriverContext *ctx, DWORD settingId, LONG *minimum, LONG *maximum) {
  if (ctx == nullptr) return FALSE;
  int minSlot = 0;
  int maxSlot = 0;
  if (settingId == kWdmFreeSizeWidth) {
    minSlot = DD_FREE_MIN_WIDTH;
    maxSlot = DD_FREE_MAX_WIDTH;
  } else if (settingId == kWdmFreeSizeLength) {
    minSlot = DD_FREE_MIN_LENGTH;
    maxSlot = DD_FREE_MAX_LENGTH;
  } else {
    return FALSE;
  }
  const DriverDescription *description = GetContextDescription(ctx);
  if (minimum != nullptr) *minimum = DisplayMinimum(ctx, (LONG)GetDescriptionValue(description, minSlot));
  if (maximum != nullptr) *maximum = DisplayMaximum(ctx, (LONG)GetDescriptionValue(description, maxSlot));
  return TRUE;
}

// ---- Output paper ----

BOOL IsLetterRegion(DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  bool letter = GetSettingRaw(ctx, kQdmDriverType, nullptr) != 0 && GetSettingRaw(ctx, kQdmLocaleID, nullptr) != 0;
  if (GetSettingRaw(ctx, kQdmHiddenFunc16, nullptr) == 1) letter = !letter;
  return letter ? TRUE : FALSE;
}

DWORD GetFitPaperSize(DriverContext *ctx) {
  if (ctx == nullptr) return PAPER_A3;
  ULONGLONG answer = 0;  // the modules answer in a 64-bit word
  NotifyModules(ctx, MODULE_EVENT_FIT_PAPER, &answer);
  if (IsLetterRegion(ctx)) return answer == 1 ? PAPER_LETTER : PAPER_TABLOID;
  return answer == 1 ? PAPER_A4 : PAPER_A3;
}

// The papers that may be fitted, before the marker for A4 and Letter, after it for the
// larger fit papers; this driver lists none.
static const DWORD kFitList[] = {1027, 0};
#define FIT_LIST_MARKER 1027u

BOOL IsPaperInFitList(DriverContext *ctx, DWORD paper) {
  if (ctx == nullptr) return FALSE;
  DWORD fit = GetFitPaperSize(ctx);
  bool smallFit = fit == PAPER_A4 || fit == PAPER_LETTER;
  bool afterMarker = false;
  for (const DWORD *p = kFitList; *p != 0; ++p) {
    if (*p == FIT_LIST_MARKER) {
      afterMarker = true;
      continue;
    }
    if (afterMarker != smallFit && *p == paper) return TRUE;
  }
  return FALSE;
}

BOOL CanFitOriginalPaper(DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  if ((GetSettingRaw(ctx, kQdmFrontFunc, nullptr) & FRONT_FUNC_FIT_ORIGINAL) == 0) return FALSE;
  if (GetSettingRaw(ctx, kQdmExtOutput2A4Fit, nullptr) == 0) return FALSE;
  LONG out = (SHORT)GetSettingRaw(ctx, kQdmOutPaperSize, nullptr);
  if (out < OUT_PAPER_SAME_AS_DOCUMENT || out > OUT_PAPER_FIT_LAST) return FALSE;
  ULONGLONG method = GetSettingRaw(ctx, kQdmPrnMethod, nullptr);
  if (method == PRINT_METHOD_NO_FIT_1 || method == PRINT_METHOD_NO_FIT_2) return FALSE;
  if (GetSettingRaw(ctx, kQdmFuncSelectScale, nullptr) != 0 && GetSettingRaw(ctx, kQdmScaleType, nullptr) != SCALE_TYPE_FIT)
    return FALSE;
  DWORD paper = (DWORD)GetSettingRaw(ctx, kDmPaperSize, nullptr);
  if (GetFitPaperSize(ctx) == paper) return FALSE;
  return IsPaperInFitList(ctx, paper);
}

DWORD GetOutputPaperSize(DriverContext *ctx) {
  if (ctx == nullptr) return 0;
  LONG out = (SHORT)GetSettingRaw(ctx, kQdmOutPaperSize, nullptr);
  if (out == OUT_PAPER_SAME_AS_DOCUMENT)
    return CanFitOriginalPaper(ctx) ? GetFitPaperSize(ctx) : (DWORD)GetSettingRaw(ctx, kDmPaperSize, nullptr);
  if (out >= OUT_PAPER_FIT_FIRST && out <= OUT_PAPER_FIT_LAST) return GetFitPaperSize(ctx);
  return (DWORD)out;
}
