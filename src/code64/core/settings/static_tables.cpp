// Getters and lookups of the compiled-in value tables, and the small tables and tests
// that go with them.
#include <algorithm>
#include <cstring>

#include <settings_item.h>

#include "settings/static_tables_data.h"
#include "settings/generated/setting_ids.h"

// ---- Pictures ----

const PictureDescriptor *GetControlDescriptorTable() { return g_pictureDescriptors; }

const BitmapRangeRow *GetBitmapRangeTable() { return g_bitmapRanges; }

// Only the low 16 bits of the id count, so 0x10065 is looked up as 101. Both ends of a range
// belong to it, the first matching row wins, and a row with firstId 0 ends the walk. No match
// gives null.
const BitmapRangeRow *FindBitmapRange(DWORD bitmapId) {
  const BitmapRangeRow *result = nullptr;
  const LONG id = static_cast<LONG>(bitmapId & 0xFFFFu);
  for (const BitmapRangeRow *row = g_bitmapRanges; row->firstId != 0 && result == nullptr; ++row) {
    if (id >= row->firstId && id <= row->lastId) result = row;
  }
  return result;
}

// One model is built in: machine 93 has spots, any other none.
#define HOTSPOT_MACHINE_ID 93u

const HotspotEntry *GetSourceHotspotTable(DWORD machineId) {
  return machineId == HOTSPOT_MACHINE_ID ? g_sourceHotspots93 : g_noHotspots;
}

const HotspotEntry *GetOutputTrayHotspotTable(DWORD machineId) {
  return machineId == HOTSPOT_MACHINE_ID ? g_outputHotspots93 : g_noHotspots;
}

// ---- Driver-type texts ----

const char *GetDriverTypeName(DWORD type) {
  // Type 0 gets the plain name; every other value, not just 1, gets the Auto Tray text.
  return type == 0 ? "KORV Page Printer" : "KORV Page Printer (Auto Tray)";
}

// Rewrites the field of the kQdmOther item from the driver type now set in the context. With no
// context, item, address or size, nothing is written.
void StoreDriverTypeName(DriverContext *ctx) {
  SettingItem *item = nullptr;
  const ULONGLONG type = ctx != nullptr ? GetSettingRaw(ctx, kQdmDriverType, nullptr) : 0;
  if (ctx != nullptr) item = FindItemById(ctx, kQdmOther);
  BYTE *field = item != nullptr ? GetItemAddress(ctx, item) : nullptr;
  const DWORD size = item != nullptr ? ITEM_SIZE(item) : 0;
  if (field != nullptr && size > 0) {
    const char *text = GetDriverTypeName(static_cast<DWORD>(type));
    // One byte is held back for the terminator that the memset leaves: in an 8-byte field the
    // 17-character plain name becomes "KORV Pa" and a zero. Clearing the whole field also removes
    // the tail of a longer earlier text.
    const size_t length = std::min<size_t>(std::strlen(text), size - 1u);
    std::memset(field, 0, size);
    std::memcpy(field, text, length);
  }
}

// ---- Allowed values ----

const AllowedValuesRow *GetAllowedValuesTable() { return g_allowedRows; }

// The rows are compiled in listing order, which is not ascending by id; the generated
// id index is, so the row is found by a binary search over it.
const AllowedValuesRow *FindAllowedValuesRow(DWORD settingId) {
  // Narrows down to the first index entry whose id is not below the wanted one. With ids 3, 8, 20
  // and 8 wanted, mid 1 sets hi to 1, mid 0 sets lo to 1, and entry 1 is the candidate. A new row
  // needs its place in g_allowedById too, or the search misses it.
  const WORD id = static_cast<WORD>(settingId);
  int lo = 0, hi = ALLOWED_VALUES_ROW_COUNT;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (g_allowedRows[g_allowedById[mid]].settingId < id)
      lo = mid + 1;
    else
      hi = mid;
  }
  const AllowedValuesRow *result = nullptr;
  // lo equals the row count when every id is smaller, so the bound is tested before the entry is
  // read.
  if (lo < ALLOWED_VALUES_ROW_COUNT && g_allowedRows[g_allowedById[lo]].settingId == id)
    result = &g_allowedRows[g_allowedById[lo]];
  return result;
}

// The index is a position among the value group rows, not a setting id; past the last group the
// answer is null.
const AllowedValuesRow *GetAllowedValuesRowByIndex(DWORD index) {
  return index < VALUE_GROUP_ROW_COUNT ? &g_valueGroupRows[index] : nullptr;
}

// A binary search, so each row's values must ascend as unsigned numbers; in an unsorted list a
// value that is present can be missed. A null row contains nothing, which lets the two tests below
// pass on a lookup that found no row.
BOOL ValueListContains(const AllowedValuesRow *row, DWORD value) {
  BOOL found = FALSE;
  if (row != nullptr && row->values != nullptr) {
    DWORD lo = 0, hi = row->count;
    while (lo < hi) {
      const DWORD mid = lo + (hi - lo) / 2;
      if (row->values[mid] < value)
        lo = mid + 1;
      else
        hi = mid;
    }
    found = (lo < row->count && row->values[lo] == value) ? TRUE : FALSE;
  }
  return found;
}

// A setting without a row gets FALSE for every value, so FALSE does not tell a forbidden value
// from an unlisted setting.
BOOL IsSettingValueAllowed(DWORD settingId, DWORD value) {
  return ValueListContains(FindAllowedValuesRow(settingId), value);
}

BOOL IsSettingValueAllowedByIndex(DWORD index, DWORD value) {
  return ValueListContains(GetAllowedValuesRowByIndex(index), value);
}

// ---- Resolutions ----

static const ResolutionRow kResolutions[] = {
    {6, 200, 200},   {1, 300, 300},   {2, 400, 400},   {3, 600, 600},    {4, 1200, 1200},
    {5, 2400, 2400}, {17, 600, 600},  {18, 600, 600},  {19, 600, 600},   {33, 150, 150},
    {34, 300, 300},  {35, 300, 300},  {36, 600, 600},  {37, 1200, 1200}, {20, 600, 600},
    {0, 0, 0},
};
// The three finders below stop at the first row with code 0, so new rows go before the end row and
// need a nonzero code.
static_assert(sizeof(kResolutions) / sizeof(kResolutions[0]) == 15 + 1, "15 resolution codes and the end row");

const ResolutionRow *GetResolutionTable() { return kResolutions; }

// Code 0 is turned away before the first step, so the end row is never handed out as a match.
const ResolutionRow *FindResolutionByCode(DWORD code) {
  const ResolutionRow *result = nullptr;
  for (const ResolutionRow *row = kResolutions; row->code != 0 && code != 0; ++row) {
    if (row->code == code) {
      result = row;
      break;
    }
  }
  return result;
}

// Several codes share a resolution and row order decides between them: 600 by 600 stands under
// codes 3, 17, 18, 19, 36 and 20, and the answer is code 3. Moving rows changes the answers.
const ResolutionRow *FindResolutionByDpi(DWORD xDpi, DWORD yDpi) {
  const ResolutionRow *result = nullptr;
  for (const ResolutionRow *row = kResolutions; row->code != 0; ++row) {
    if (row->xDpi == xDpi && row->yDpi == yDpi) {
      result = row;
      break;
    }
  }
  return result;
}

// The y resolution is not compared. Again the first row wins: 300 gives code 1, not 34 or 35, and
// 1200 gives code 4, not 37.
const ResolutionRow *FindResolutionByX(DWORD xDpi) {
  const ResolutionRow *result = nullptr;
  for (const ResolutionRow *row = kResolutions; row->code != 0; ++row) {
    if (row->xDpi == xDpi) {
      result = row;
      break;
    }
  }
  return result;
}

// ---- Device code maps ----

const DeviceCodeRow *GetDeviceCodeMap(DWORD kind, BOOL fallback) {
  // The kind indexes the map arrays directly, so the range test has to come first; an unknown kind
  // gives null in both sets.
  const DeviceCodeRow *result = nullptr;
  if (kind < DEVICE_MAP_KIND_COUNT) result = fallback ? g_fallbackMaps[kind] : g_primaryMaps[kind];
  return result;
}

// These getters ignore both arguments, so every caller gets the same map. The Fallback ones read
// the same kind from the fallback set, as GetDeviceCodeMap does when its fallback argument is
// TRUE.
const DeviceCodeRow *GetTrayFieldCodeMap(DWORD, DWORD) { return g_primaryMaps[DEVICE_MAP_TRAY_PRESENCE]; }
const DeviceCodeRow *GetTrayOrientCodeMap(DWORD, DWORD) { return g_primaryMaps[DEVICE_MAP_TRAY_ORIENTATION]; }
const DeviceCodeRow *GetTrayPaperCodeMap(DWORD, DWORD) { return g_primaryMaps[DEVICE_MAP_TRAY_PAPER]; }
const DeviceCodeRow *GetTrayMediaCodeMap(DWORD, DWORD) { return g_primaryMaps[DEVICE_MAP_TRAY_MEDIA]; }
const DeviceCodeRow *GetTrayLockCodeMap(DWORD, DWORD) { return g_primaryMaps[DEVICE_MAP_TRAY_LOCK]; }
const DeviceCodeRow *GetOptionCodeMap(DWORD, DWORD) { return g_primaryMaps[DEVICE_MAP_INSTALLED_OPTION]; }
const DeviceCodeRow *GetFallbackTrayFieldCodeMap(DWORD, DWORD) { return g_fallbackMaps[DEVICE_MAP_TRAY_PRESENCE]; }
const DeviceCodeRow *GetFallbackTrayOrientCodeMap(DWORD, DWORD) { return g_fallbackMaps[DEVICE_MAP_TRAY_ORIENTATION]; }
const DeviceCodeRow *GetFallbackTrayPaperCodeMap(DWORD, DWORD) { return g_fallbackMaps[DEVICE_MAP_TRAY_PAPER]; }
const DeviceCodeRow *GetFallbackTrayMediaCodeMap(DWORD, DWORD) { return g_fallbackMaps[DEVICE_MAP_TRAY_MEDIA]; }
const DeviceCodeRow *GetFallbackTrayLockCodeMap(DWORD, DWORD) { return g_fallbackMaps[DEVICE_MAP_TRAY_LOCK]; }
const DeviceCodeRow *GetFallbackOptionCodeMap(DWORD, DWORD) { return g_fallbackMaps[DEVICE_MAP_INSTALLED_OPTION]; }
const DeviceCodeRow *GetPaperCodeMap(DWORD, DWORD) { return g_paperSizeMap; }
const DeviceCodeRow *GetRotatedPaperCodeMap(DWORD, DWORD) { return g_rotatedPaperSizeMap; }
const DeviceCodeRow *GetMediaTypeCodeMap(DWORD, DWORD) { return g_mediaTypeMap; }
const DeviceCodeRow *GetInstalledOptionCodeMap(DWORD, DWORD) { return g_installedOptionCodeMap; }

BOOL IsHookedOptionCode(DWORD code) {
  static const DWORD kHooked[] = {132, 133, 134, 142, 137, 138, 12, 145};
  BOOL found = FALSE;
  for (DWORD hooked : kHooked) found = found || hooked == code;
  return found;
}

// ---- Smaller tables ----

const CustomMediaIdRow *GetCustomMediaIdTable() { return g_customMediaIds; }
const SettingPair *GetSettingPairTable() { return g_settingPairs; }
const ListItemMetric *GetListItemMetricsTable() { return g_listItemMetrics; }
const OptionDependencyRow *GetOptionDependencyTable(DWORD, DWORD) { return g_optionDependencies; }
const FreeSizeLimitRow *GetDefaultFreeSizeLimitTable() { return g_freeSizeLimits; }

// The directory holds a single row with id 0 and no table, so it offers no limits for any model.
const ModelFreeSizeLimits *GetModelFreeSizeLimitTables() {
  static const ModelFreeSizeLimits kDirectory[] = {{0, nullptr}};
  return kDirectory;
}
const QuickSettingRow *GetQuickSettingTable() { return g_quickSettings; }

// The second number is not computable from the first by one rule (2 goes with 4, 3 with 9, but 1
// with 2), hence a table.
static const NupPagesRow kNupPages[] = {{0, 1}, {1, 2}, {2, 4}, {3, 9}, {4, 16}};

// There is no end row, so a caller that walks the table needs the count, which is 5. A null count
// is accepted.
const NupPagesRow *GetNupPagesTable(DWORD *count) {
  if (count != nullptr) *count = sizeof(kNupPages) / sizeof(kNupPages[0]);
  return kNupPages;
}

static const SettingControlRow kSettingControls[] = {
    {13, 1002, 2007}, {54, 1002, 2064}, {53, 1002, 2066},  {8, 1002, 2017},
    {46, 1002, 2053}, {209, 1002, 2041}, {65, 1042, 2071}, {64, 1042, 2073},
    {128, 1038, 2633}, {129, 1038, 2635}, {37, 1001, 2001},
};
static_assert(sizeof(kSettingControls) / sizeof(kSettingControls[0]) == 11, "11 setting-to-control rows");

// This table has no end row either; its array size bounds the walk. Setting 65 gives the row {65,
// 1042, 2071}, and an unlisted setting gives null.
const SettingControlRow *FindSettingControl(DWORD settingId) {
  const SettingControlRow *result = nullptr;
  for (const SettingControlRow &row : kSettingControls) {
    if (row.settingId == settingId) {
      result = &row;
      break;
    }
  }
  return result;
}

DWORD GetSettingControlCount() { return sizeof(kSettingControls) / sizeof(kSettingControls[0]); }

// Each id stands in the table once at present, so the answer is 1 or 0. With a duplicate row it
// would exceed 1, while FindSettingControl would still return the first.
DWORD CountSettingControlRows(DWORD settingId) {
  DWORD n = 0;
  for (const SettingControlRow &row : kSettingControls) {
    if (row.settingId == settingId) ++n;
  }
  return n;
}

// Never runs past the end row with id 0xFFFF and returns that row when no setting is nonzero, so
// callers test settingId rather than null. Without a context the walk goes straight to the end row
// and reads no setting.
const QuickSettingRow *FindFirstSetQuickSetting(DriverContext *ctx) {
  const QuickSettingRow *row = g_quickSettings;
  while (row->settingId != 0xFFFF && (ctx == nullptr || GetSettingRaw(ctx, row->settingId, nullptr) == 0)) ++row;
  return row;
}

// A space compares the value with each row's third field, any other character with the second.
// Only the table is consulted, not the current settings.
BOOL IsQuickSettingValue(LONG value, WCHAR character) {
  BOOL found = FALSE;
  for (const QuickSettingRow *row = g_quickSettings; row->settingId != 0xFFFF && !found; ++row)
    found = (character == u' ' ? row->thirdField : row->secondField) == value;
  return found;
}

BOOL IsPaperInFitList(DWORD) { return FALSE; }

const ValueSubstitutionRow *GetValueSubstitutionTable() {
  static const ValueSubstitutionRow kRows[] = {{0, 0, 0}};
  return kRows;
}

// ---- Small tests of the static data ----


void GetMacroBalanceValue(DWORD resolution, DriverContext *ctx) {
  // The result goes into the kQdmBalanceMacro setting, not back to the caller. It is written only
  // while both the lock setting and the user macro setting read 0; otherwise the present value
  // stays.
  if (ctx != nullptr && GetSettingRaw(ctx, kQdmLock000InfoBitResolution, nullptr) == 0 &&
      GetSettingRaw(ctx, kQdmUseUserMacro, nullptr) == 0) {
    // 200, 300, 400 and 600 give 17, everything else 18: 1200 gives 18, and so does 150.
    const bool standard = resolution == 200 || resolution == 300 || resolution == 400 || resolution == 600;
    SetSettingRaw(ctx, kQdmBalanceMacro, standard ? 17 : 18);
  }
}

BOOL IsSpecialStringSetting(DWORD settingId) { return (settingId == 524 || settingId == 1112) ? TRUE : FALSE; }

BOOL CanMarkSheetChanged(DWORD pageId) { return (pageId == 1020 || pageId == 1025) ? FALSE : TRUE; }
