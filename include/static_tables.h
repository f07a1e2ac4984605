// The compiled-in value tables: allowed values per setting, value groups, resolutions,
// device code maps, and the smaller tables of the pages, the store and the device link.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

struct DriverContext;

// A row of allowed values (or of a value group, whose settingId is 0xFFFF). Every list
// is ascending.
struct AllowedValuesRow {
  WORD settingId;
  WORD reserved;
  DWORD count;
  const DWORD *values;
};
static_assert(sizeof(AllowedValuesRow) == 16, "AllowedValuesRow size");

#define ALLOWED_VALUES_ROW_COUNT 259
#define VALUE_GROUP_ROW_COUNT 13
#define VALUE_GROUP_SETTING_ID 0xFFFFu

// The 259 rows followed by an end row with id 0, in the order they are compiled.
const AllowedValuesRow *GetAllowedValuesTable();
const AllowedValuesRow *FindAllowedValuesRow(DWORD settingId);
// Value-group row 0 to 12, none for 13 or more.
const AllowedValuesRow *GetAllowedValuesRowByIndex(DWORD index);
BOOL ValueListContains(const AllowedValuesRow *row, DWORD value);
BOOL IsSettingValueAllowed(DWORD settingId, DWORD value);
BOOL IsSettingValueAllowedByIndex(DWORD index, DWORD value);

// Resolution codes of qdmDstResolutionBoth; ended by code 0.
struct ResolutionRow {
  WORD code;
  WORD xDpi;
  WORD yDpi;
};
static_assert(sizeof(ResolutionRow) == 6, "ResolutionRow size");
const ResolutionRow *GetResolutionTable();
const ResolutionRow *FindResolutionByCode(DWORD code);
const ResolutionRow *FindResolutionByDpi(DWORD xDpi, DWORD yDpi);  // first match
const ResolutionRow *FindResolutionByX(DWORD xDpi);                // first match

// Device code maps: {target, device code}, ended by an all-zero row.
struct DeviceCodeRow {
  WORD target;
  WORD reserved;
  DWORD deviceCode;
};
static_assert(sizeof(DeviceCodeRow) == 8, "DeviceCodeRow size");

enum DeviceCodeMapKind {
  DEVICE_MAP_TRAY_PRESENCE = 0,
  DEVICE_MAP_TRAY_ORIENTATION = 1,
  DEVICE_MAP_TRAY_PAPER = 2,
  DEVICE_MAP_TRAY_MEDIA = 3,
  DEVICE_MAP_TRAY_LOCK = 4,
  DEVICE_MAP_INSTALLED_OPTION = 5,
  DEVICE_MAP_KIND_COUNT = 6
};
// One of the six primary maps, or with `fallback` its fallback map; none for another kind.
const DeviceCodeRow *GetDeviceCodeMap(DWORD kind, BOOL fallback);
// Paper sizes (markers 2048 and 2049 start the value groups), rotated paper sizes
// (searched when the first has no entry), media types (marker 2048).
const DeviceCodeRow *GetPaperCodeMap(DWORD machineId = 0, DWORD reserved = 0);
const DeviceCodeRow *GetRotatedPaperCodeMap(DWORD machineId = 0, DWORD reserved = 0);
const DeviceCodeRow *GetMediaTypeCodeMap(DWORD machineId = 0, DWORD reserved = 0);
const DeviceCodeRow *GetInstalledOptionCodeMap(DWORD machineId = 0, DWORD reserved = 0);
// The same maps by name (the machine id is not used: one model is built in).
const DeviceCodeRow *GetTrayFieldCodeMap(DWORD machineId = 0, DWORD reserved = 0);
const DeviceCodeRow *GetTrayOrientCodeMap(DWORD machineId = 0, DWORD reserved = 0);
const DeviceCodeRow *GetTrayPaperCodeMap(DWORD machineId = 0, DWORD reserved = 0);
const DeviceCodeRow *GetTrayMediaCodeMap(DWORD machineId = 0, DWORD reserved = 0);
const DeviceCodeRow *GetTrayLockCodeMap(DWORD machineId = 0, DWORD reserved = 0);
const DeviceCodeRow *GetOptionCodeMap(DWORD machineId = 0, DWORD reserved = 0);
const DeviceCodeRow *GetFallbackTrayFieldCodeMap(DWORD machineId = 0, DWORD reserved = 0);
const DeviceCodeRow *GetFallbackTrayOrientCodeMap(DWORD machineId = 0, DWORD reserved = 0);
const DeviceCodeRow *GetFallbackTrayPaperCodeMap(DWORD machineId = 0, DWORD reserved = 0);
const DeviceCodeRow *GetFallbackTrayMediaCodeMap(DWORD machineId = 0, DWORD reserved = 0);
const DeviceCodeRow *GetFallbackTrayLockCodeMap(DWORD machineId = 0, DWORD reserved = 0);
const DeviceCodeRow *GetFallbackOptionCodeMap(DWORD machineId = 0, DWORD reserved = 0);
// TRUE for the eight device option codes 132, 133, 134, 142, 137, 138, 12 and 145.
BOOL IsHookedOptionCode(DWORD code);

// Custom-media slots 1 to 16, then an all-zero row.
struct CustomMediaIdRow {
  WORD slot;
  WORD nameStringId;
  WORD quoteSettingId;
  WORD nameSettingId;
  WORD charSetSettingId;
};
static_assert(sizeof(CustomMediaIdRow) == 10, "CustomMediaIdRow size");
const CustomMediaIdRow *GetCustomMediaIdTable();

// Lock-page id to setting id, ended by a zero row.
struct SettingPair {
  WORD lockPageId;
  WORD settingId;
};
static_assert(sizeof(SettingPair) == 4, "SettingPair size");
#define SETTING_PAIR_COUNT 1976
const SettingPair *GetSettingPairTable();

// Owner-drawn list metrics, ended by a zero row.
struct ListItemMetric {
  WORD controlId;
  WORD itemHeight;
  WORD secondMetric;
};
static_assert(sizeof(ListItemMetric) == 6, "ListItemMetric size");
const ListItemMetric *GetListItemMetricsTable();

// Installed options: when an option counts as installed, when it is greyed, and the
// settings switching it on or off also sets. Lists end with a zero setting (pairs) or a
// zero first word (dependents); none for no list.
struct OptionSettingPair {
  SHORT setting;
  LONG value;
};
struct OptionDependentRow {
  SHORT present;  // nonzero
  SHORT optionId;
};
struct OptionDependencyRow {
  WORD optionId;           // 0 ends the table; also the string id of its name
  SHORT setting;           // installed when setting = value
  LONG value;
  SHORT secondSetting;     // and, when not 0, secondSetting = secondValue
  SHORT conditionSetting;  // greyed while conditionSetting = conditionValue (0: never)
  LONG secondValue;
  LONG conditionValue;
  const OptionDependentRow *dependents;
  const OptionSettingPair *onList;   // applied when the option is switched on
  const OptionSettingPair *offList;  // applied when it is switched off
  DWORD rebuild;                     // rebuild the tray list after a change
  DWORD redraw;                      // redraw the option list after a change
};
static_assert(sizeof(OptionSettingPair) == 8, "OptionSettingPair size");
static_assert(sizeof(OptionDependentRow) == 4, "OptionDependentRow size");
static_assert(sizeof(OptionDependencyRow) == 56, "OptionDependencyRow size");
static_assert(offsetof(OptionDependencyRow, dependents) == 24, "OptionDependencyRow: list offset");
// Ended by option id 0; one table for every machine id.
const OptionDependencyRow *GetOptionDependencyTable(DWORD machineId = 0, DWORD reserved = 0);

// Default custom-size limits, in 1/1200 inch, by OS class (1 Windows 9x, 2 Windows NT,
// 3 any), paper source and orientation; ended by a row whose source is 0.
struct FreeSizeLimitRow {
  WORD osClass;
  WORD source;
  WORD orientation;
  WORD reserved;
  LONG mmMaxLength;
  LONG mmMinLength;
  LONG mmMaxWidth;
  LONG mmMinWidth;
  LONG inchMaxLength;
  LONG inchMinLength;
  LONG inchMaxWidth;
  LONG inchMinWidth;
};
static_assert(sizeof(FreeSizeLimitRow) == 40, "FreeSizeLimitRow size");
const FreeSizeLimitRow *GetDefaultFreeSizeLimitTable();

// Directory of per-model limit tables by model bit mask, ended by a row without table;
// empty in this driver.
struct ModelFreeSizeLimits {
  DWORD modelMask;
  const FreeSizeLimitRow *table;
};
const ModelFreeSizeLimits *GetModelFreeSizeLimitTables();

// N-up pages per sheet.
struct NupPagesRow {
  DWORD index;
  DWORD pagesPerSheet;
};
const NupPagesRow *GetNupPagesTable(DWORD *count);

// The page and control that show a setting.
struct SettingControlRow {
  WORD settingId;
  WORD pageId;
  WORD controlId;
};
const SettingControlRow *FindSettingControl(DWORD settingId);
DWORD GetSettingControlCount();
// The rows that name the setting.
DWORD CountSettingControlRows(DWORD settingId);

// Installed options of the quick-settings block; ended by id 0xFFFF.
struct QuickSettingRow {
  WORD settingId;
  SHORT secondField;
  SHORT thirdField;
};
static_assert(sizeof(QuickSettingRow) == 6, "QuickSettingRow size");
const QuickSettingRow *GetQuickSettingTable();
// The first row whose setting's raw value is not 0, else the end row.
const QuickSettingRow *FindFirstSetQuickSetting(DriverContext *ctx);
// TRUE when in any row the value equals the third field (for a space character) or the
// second field (for any other character).
BOOL IsQuickSettingValue(LONG value, WCHAR character);

// Layout of an option or page picture inside its control, keyed by bitmap id (which is also
// the option id); ended by id 0.
struct PictureDescriptor {
  WORD bitmapId;
  WORD overlayId;        // 0 in every row
  SHORT x;               // offset of the picture inside its control
  SHORT y;
  DWORD placementFlags;  // ORed into the drawing flags: 0, 2 natural size, 16, 80 centred
  WORD width;            // the clickable area
  WORD height;
  WORD kind;             // 0 in every row
  DWORD colour;          // 0 in every row
};
static_assert(sizeof(PictureDescriptor) == 24, "PictureDescriptor size");
static_assert(offsetof(PictureDescriptor, colour) == 20, "PictureDescriptor: colour offset");
// The descriptor rows and the end row.
#define PICTURE_DESCRIPTOR_COUNT 581
const PictureDescriptor *GetControlDescriptorTable();

// Which resource library holds a bitmap id: the first row whose closed range holds it;
// ended by a row whose firstId is 0.
struct BitmapRangeRow {
  LONG firstId;
  LONG lastId;
  DWORD inCommonLibrary;  // 1 the common library, 0 the language library
};
static_assert(sizeof(BitmapRangeRow) == 12, "BitmapRangeRow size");
const BitmapRangeRow *GetBitmapRangeTable();
// The row of the table holding the id, or none.
const BitmapRangeRow *FindBitmapRange(DWORD bitmapId);

// Hot spots of the tray pictures (the paper-source picture 2067 and the output-tray picture
// 3203, whose x values count from the picture's right edge and are negative).
struct HotspotShift {
  WORD settingId;  // 0 ends the list
  LONG dx;         // applied while the setting's value is 1
  LONG dy;
};
static_assert(sizeof(HotspotShift) == 12, "HotspotShift size");
struct HotspotEntry {
  DWORD reserved;
  RECT rect;
  WORD conditionSettingId;  // when nonzero the spot counts only while this setting is 1
  WORD value;               // the value the spot selects and its tip's string id; 0 ends
  WORD secondSettingId;     // when nonzero the spot counts only while it has secondValue
  LONG secondValue;
  const HotspotShift *shifts;  // none for no shifts
};
static_assert(sizeof(HotspotEntry) == 40, "HotspotEntry size");
static_assert(offsetof(HotspotEntry, shifts) == 32, "HotspotEntry: shifts offset");
// The spots for a machine id; a machine without spots gets a table whose first row ends it.
const HotspotEntry *GetSourceHotspotTable(DWORD machineId);
const HotspotEntry *GetOutputTrayHotspotTable(DWORD machineId);

// Driver-type texts (ANSI, each shorter than qdmOther's 33 bytes): one for type 0, another
// for any nonzero type.
const char *GetDriverTypeName(DWORD type);
// qdmOther := the text of the type qdmDriverType names, written without change marks.
void StoreDriverTypeName(DriverContext *ctx);

// Empty tables kept for other builds.
BOOL IsPaperInFitList(DWORD paperSize);  // always FALSE
// Tray values and their substitutes, each enabled by a setting; ended by a zero row,
// which is the first row in this driver.
struct ValueSubstitutionRow {
  WORD value;
  WORD substitute;
  SHORT enablingSettingId;
};
const ValueSubstitutionRow *GetValueSubstitutionTable();

// Smaller switches and tests of the static data.
void GetMacroBalanceValue(DWORD resolution, DriverContext *ctx);
BOOL IsSpecialStringSetting(DWORD settingId);
BOOL CanMarkSheetChanged(DWORD pageId);
