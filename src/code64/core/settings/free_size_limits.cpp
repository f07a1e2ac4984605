// The limits of a custom paper size for a tray and orientation, from the built-in
// limit table, in stored units rounded to what the display units can show.
#include "settings/free_size_limits.h"

#include "services/os_tests.h"
#include "settings_item.h"
#include "static_tables.h"
#include "settings/generated/setting_ids.h"

#define OS_CLASS_ANY 3u
#define STORED_UNITS_PER_INCH 1200u

// ---- Lengths in 1/1200 inch against the display units (tenths of a millimetre when
// metric, hundredths of an inch otherwise) ----
static DWORD ToDisplayUnits(bool metric, DWORD length) {
  return metric ? (length / STORED_UNITS_PER_INCH) * 254 + (length % STORED_UNITS_PER_INCH) * 254 / STORED_UNITS_PER_INCH
                : length / (STORED_UNITS_PER_INCH / 100);
}

static DWORD FromDisplayUnits(bool metric, DWORD value) {
  return metric ? STORED_UNITS_PER_INCH * (value / 254) + STORED_UNITS_PER_INCH * (value % 254) / 254
                : value * (STORED_UNITS_PER_INCH / 100);
}

// The display value of a length, never showing less than the length.
static DWORD DisplayOf(bool metric, DWORD length) {
  DWORD value = ToDisplayUnits(metric, length);
  while (FromDisplayUnits(metric, value) < length) ++value;
  return value;
}

// The largest even length that does not display larger than `value`.
static DWORD LengthOf(bool metric, DWORD value) {
  DWORD length = FromDisplayUnits(metric, value);
  while (length != 0 && ((length & 1u) != 0 || ToDisplayUnits(metric, length) > value)) --length;
  return length;
}

static LONG RoundMaximumDown(bool metric, LONG maximum) {
  if (maximum <= 0) return maximum;
  DWORD value = DisplayOf(metric, static_cast<DWORD>(maximum));
  if (value > 0 && LengthOf(metric, value) > static_cast<DWORD>(maximum)) --value;
  return static_cast<LONG>(LengthOf(metric, value));
}

static LONG RoundMinimumUp(bool metric, LONG minimum) {
  if (minimum <= 0) return minimum;
  DWORD value = DisplayOf(metric, static_cast<DWORD>(minimum));
  if (LengthOf(metric, value) < static_cast<DWORD>(minimum)) ++value;
  return static_cast<LONG>(LengthOf(metric, value));
}

BOOL GetFreeSizeLimits(DriverContext *ctx, DWORD tray, DWORD orientation, LONG *maximum, LONG *minimum,
                       DWORD lengthFlag) {
  if (ctx == nullptr || maximum == nullptr || minimum == nullptr) return FALSE;
  // The model names no limit table of its own in this driver: the built-in one serves.
  const FreeSizeLimitRow *row = GetDefaultFreeSizeLimitTable();
  DWORD osClass = IsNt5OrLater() ? 2u : 1u;
  for (; row != nullptr && row->source != 0; ++row) {
    if ((row->osClass == osClass || row->osClass == OS_CLASS_ANY) && row->source == tray &&
        row->orientation == orientation)
      break;
  }
  if (row == nullptr || row->source == 0) return FALSE;
  bool metric = GetSettingRaw(ctx, kQdmDspUnit, nullptr) == 0;
  LONG high, low;
  if (metric) {
    high = lengthFlag != 0 ? row->mmMaxLength : row->mmMaxWidth;
    low = lengthFlag != 0 ? row->mmMinLength : row->mmMinWidth;
  } else {
    high = lengthFlag != 0 ? row->inchMaxLength : row->inchMaxWidth;
    low = lengthFlag != 0 ? row->inchMinLength : row->inchMinWidth;
  }
  *maximum = RoundMaximumDown(metric, high);
  *minimum = RoundMinimumUp(metric, low);
  return TRUE;
}

