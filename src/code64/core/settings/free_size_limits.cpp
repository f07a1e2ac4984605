// The limits of a custom paper size for a tray and orientation, from the built-in
// limit table, in stored units rounded to what the display units can show.
#include "settings/free_size_limits.h"

#include "driver_description.h"
#include "platform/text.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "settings/length_units.h"
#include "settings_item.h"
#include "static_tables.h"
#include "settings/generated/setting_ids.h"

// Row value that matches either system class; it is compared for equality, not tested as a bit
// mask.
#define OS_CLASS_ANY 3u

const FreeSizeLimitRow *FindModelFreeSizeLimitTable(DriverContext *ctx) {
  const ModelFreeSizeLimits *directory = GetModelFreeSizeLimitTables();
  const ModelNameList *models = GetDescriptionModelList(GetContextDescription(ctx));
  if (ctx == nullptr || directory == nullptr || directory->table == nullptr || models == nullptr ||
      models->count == 0 || models->entries == nullptr)
    return nullptr;
  LPCWSTR name = GetModelName(ctx);
  if (name == nullptr) return nullptr;
  // Stops at the first entry whose name equals the printer's exactly; entries without a name are
  // skipped but still take up a position, which keeps the mask bits aligned.
  WORD position = 0;
  while (position < models->count &&
         (models->entries[position].name == nullptr || lstrcmpW(models->entries[position].name, name) != 0))
    ++position;
  // Position 0 has no mask bit, and positions above 32 would shift past the 32-bit mask. Position
  // 1 tests bit 0 and position 32 tests bit 31.
  if (position == 0 || position >= models->count || position > 32) return nullptr;
  for (; directory->table != nullptr; ++directory)
    if ((directory->modelMask & (1u << (position - 1))) != 0) return directory->table;
  return nullptr;
}

BOOL GetFreeSizeLimits(DriverContext *ctx, DWORD tray, DWORD orientation, LONG *maximum, LONG *minimum,
                       DWORD lengthFlag) {
  if (ctx == nullptr || maximum == nullptr || minimum == nullptr) return FALSE;
  const FreeSizeLimitRow *row = FindModelFreeSizeLimitTable(ctx);
  if (row == nullptr) row = GetDefaultFreeSizeLimitTable();
  const DWORD osClass = IsWin9x() ? 1u : 2u;
  // A row with source 0 ends the table, so tray 0 can never match; the first fitting row wins.
  for (; row != nullptr && row->source != 0; ++row) {
    if ((row->osClass == osClass || row->osClass == OS_CLASS_ANY) && row->source == tray &&
        row->orientation == orientation)
      break;
  }
  if (row == nullptr || row->source == 0) return FALSE;
  LONG high, low;
  // Rows carry separate metric and inch limits, so the pair is picked by the unit in use, not
  // converted from one to the other.
  if (IsMetricUnit(ctx)) {
    high = lengthFlag != 0 ? row->mmMaxLength : row->mmMaxWidth;
    low = lengthFlag != 0 ? row->mmMinLength : row->mmMinWidth;
  } else {
    high = lengthFlag != 0 ? row->inchMaxLength : row->inchMaxWidth;
    low = lengthFlag != 0 ? row->inchMinLength : row->inchMinWidth;
  }
  // Inwards to lengths the display unit shows exactly.
  LONG shown = GetLengthForDisplay(ctx, 0, high);
  // The round trip may land above the limit, so one display step less is taken. With a step of 120
  // units and rounding to nearest, 1030 shows as 9, which is 1080, so 8 steps give 960.
  if (SetLengthFromDisplay(ctx, 0, shown) > high) high = SetLengthFromDisplay(ctx, 0, shown - 1);
  shown = GetLengthForDisplay(ctx, 0, low);
  // The mirror case for the minimum: 1000 shows as 8 steps, or 960, which is too small, so 9 steps
  // give 1080.
  if (SetLengthFromDisplay(ctx, 0, shown) < low) low = SetLengthFromDisplay(ctx, 0, shown + 1);
  *maximum = high;
  *minimum = low;
  return TRUE;
}
