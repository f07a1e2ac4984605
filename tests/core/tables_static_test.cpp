// The static value tables: allowed values and value groups, resolutions, device code
// maps, the smaller tables and the tests built on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "settings_fixture.h"
#include "settings_item.h"
#include "static_tables.h"
#include "settings/generated/setting_ids.h"

namespace {

// Each case names a setting id, a value and the expected answer. Accepted values sit beside
// refused ones to pin the list ends: for id 8, 562 passes and 563 fails; for id 1018, 11976 passes
// and 11977 fails. An id without a row refuses its value instead of letting it through.
TEST(AllowedValues, SettingValueTests) {
  struct Case {
    DWORD id;
    DWORD value;
    BOOL allowed;
  } cases[] = {
      {8, 9, FALSE},        // standard paper codes are accepted by the callers themselves
      {8, 256, TRUE},       {8, 516, FALSE},  {8, 562, TRUE},   {8, 563, FALSE},
      {14, 600, TRUE},      {14, 601, FALSE},
      {918, 1, TRUE},       {918, 12, FALSE},  // rows listed after the 10xxx ids
      {1511, 1040, TRUE},   {1511, 0, FALSE},  // the last row
      {1018, 10000, TRUE},  {1018, 11976, TRUE}, {1018, 11977, FALSE}, {1018, 0, FALSE},
      {10175, 0, TRUE},     {10175, 449, TRUE},  {10175, 448, FALSE},
      {9, 0, FALSE},        // an id without a row
      {0, 0, FALSE},        // the end row is not a row
      {65535, 20, FALSE},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IsSettingValueAllowed(c.id, c.value), c.allowed) << c.id << " " << c.value;
}

// Walks the table up to its end row, whose id is 0, and looks each row up again by its id. The
// pointers are compared, so the test also proves the ids unique: of two rows sharing an id, the
// lookup could return only one.
TEST(AllowedValues, EveryRowIsFoundWhereverItIsListed) {
  const AllowedValuesRow *rows = GetAllowedValuesTable();
  int count = 0;
  bool ascendingIds = true;
  for (const AllowedValuesRow *row = rows; row->settingId != 0; ++row, ++count) {
    ASSERT_EQ(FindAllowedValuesRow(row->settingId), row) << row->settingId;
    EXPECT_TRUE(ValueListContains(row, row->values[0]));
    // The first and last entries are probed because a wrong count shows at the ends. A row needs
    // at least one value here, since count - 1 would index outside the list for an empty one.
    EXPECT_TRUE(ValueListContains(row, row->values[row->count - 1]));
    // The test against the first row must come first, because row[-1] would otherwise read in
    // front of the table.
    if (row != rows && row[-1].settingId > row->settingId) ascendingIds = false;
  }
  EXPECT_EQ(count, ALLOWED_VALUES_ROW_COUNT);
  EXPECT_FALSE(ascendingIds);  // the listing order is kept; the lookup does not rely on it
  EXPECT_EQ(rows[0].settingId, 8);
  EXPECT_EQ(rows[0].count, 56u);
  EXPECT_EQ(FindAllowedValuesRow(1018)->count, 2043u);
  EXPECT_EQ(FindAllowedValuesRow(46)->count, 190u);
  // The pointers are compared, not the contents: editing the values of 10175 changes those of
  // 10206 as well.
  EXPECT_EQ(FindAllowedValuesRow(10175)->values, FindAllowedValuesRow(10206)->values);  // shared list
  EXPECT_FALSE(ValueListContains(nullptr, 0));
}

// Value groups are reached by position, as their rows all carry the same marker id. The in and out
// lists straddle the edges of a group: group 6 takes 10014 and 10045 but refuses 10013 and 10046.
// Group 7 has a hole, taking 10109 and 10290 but neither 10110 nor 10289.
TEST(AllowedValues, ValueGroups) {
  struct Case {
    DWORD index;
    std::vector<DWORD> in;
    std::vector<DWORD> out;
  } cases[] = {
      {0, {1, 17, 20}, {2, 18}},
      {1, {2, 3, 18, 19, 21, 22}, {1, 20}},
      {2, {10004, 10009}, {10003, 10010, 10011}},
      {5, {10001, 10011, 10354, 10355}, {10012, 10353}},
      {6, {10014, 10045}, {10013, 10046}},
      {7, {10046, 10109, 10290, 10353}, {10110, 10289, 10354}},
      {8, {10111, 10174}, {10110, 10175}},
      {12, {20}, {17, 21}},
  };
  for (const Case &c : cases) {
    const AllowedValuesRow *row = GetAllowedValuesRowByIndex(c.index);
    // Must stop the test on a null row, because the next line reads through it.
    ASSERT_NE(row, nullptr) << c.index;
    EXPECT_EQ(row->settingId, VALUE_GROUP_SETTING_ID);
    for (DWORD v : c.in) EXPECT_TRUE(IsSettingValueAllowedByIndex(c.index, v)) << c.index << " " << v;
    for (DWORD v : c.out) EXPECT_FALSE(IsSettingValueAllowedByIndex(c.index, v)) << c.index << " " << v;
  }
  ASSERT_EQ(GetAllowedValuesRowByIndex(12)->count, 1u);
  EXPECT_EQ(GetAllowedValuesRowByIndex(12)->values[0], 20u);
  // The last group is 12, so index 13 has no row, and the value test must answer FALSE for it
  // without reading a row.
  EXPECT_EQ(GetAllowedValuesRowByIndex(13), nullptr);
  EXPECT_FALSE(IsSettingValueAllowedByIndex(13, 0));
}

TEST(StaticTables, Resolutions) {
  EXPECT_EQ(FindResolutionByCode(17)->xDpi, 600);
  EXPECT_EQ(FindResolutionByCode(33)->yDpi, 150);
  // Code 0 marks the end of the table, so it must not be found as if it were a resolution.
  EXPECT_EQ(FindResolutionByCode(0), nullptr);
  EXPECT_EQ(FindResolutionByCode(7), nullptr);
  EXPECT_EQ(FindResolutionByDpi(600, 600)->code, 3);  // first of several
  EXPECT_EQ(FindResolutionByDpi(300, 600), nullptr);
  EXPECT_EQ(FindResolutionByX(300)->code, 1);
  EXPECT_EQ(FindResolutionByX(1200)->code, 4);
  int rows = 0;
  for (const ResolutionRow *row = GetResolutionTable(); row->code != 0; ++row) ++rows;
  EXPECT_EQ(rows, 15);
}

// A row ends the map only when both its fields are 0, so a row with just one zero field is still
// counted. The map must have such an end row, or the loop runs past the array.
int CountRows(const DeviceCodeRow *map) {
  int n = 0;
  while (map[n].target != 0 || map[n].deviceCode != 0) ++n;
  return n;
}

TEST(StaticTables, DeviceCodeMaps) {
  // Each kind has a primary map (FALSE) and a fallback map (TRUE), and both must hold 13 rows. The
  // kinds run from 0 to DEVICE_MAP_KIND_COUNT - 1, so the count itself is the first kind refused
  // below.
  for (DWORD kind = 0; kind < DEVICE_MAP_KIND_COUNT; ++kind) {
    EXPECT_EQ(CountRows(GetDeviceCodeMap(kind, FALSE)), 13) << kind;
    EXPECT_EQ(CountRows(GetDeviceCodeMap(kind, TRUE)), 13) << kind;
  }
  EXPECT_EQ(GetDeviceCodeMap(DEVICE_MAP_KIND_COUNT, FALSE), nullptr);
  // Ties the named getters to the lookup by kind. Both ways must return the very same array, so
  // equal contents in a second copy would not pass.
  struct Named {
    DeviceCodeMapKind kind;
    const DeviceCodeRow *primary;
    const DeviceCodeRow *fallback;
  } named[] = {
      {DEVICE_MAP_TRAY_PRESENCE, GetTrayFieldCodeMap(), GetFallbackTrayFieldCodeMap()},
      {DEVICE_MAP_TRAY_ORIENTATION, GetTrayOrientCodeMap(), GetFallbackTrayOrientCodeMap()},
      {DEVICE_MAP_TRAY_PAPER, GetTrayPaperCodeMap(), GetFallbackTrayPaperCodeMap()},
      {DEVICE_MAP_TRAY_MEDIA, GetTrayMediaCodeMap(), GetFallbackTrayMediaCodeMap()},
      {DEVICE_MAP_TRAY_LOCK, GetTrayLockCodeMap(), GetFallbackTrayLockCodeMap()},
      {DEVICE_MAP_INSTALLED_OPTION, GetOptionCodeMap(), GetFallbackOptionCodeMap()},
  };
  for (const Named &n : named) {
    EXPECT_EQ(n.primary, GetDeviceCodeMap(n.kind, FALSE)) << n.kind;
    EXPECT_EQ(n.fallback, GetDeviceCodeMap(n.kind, TRUE)) << n.kind;
  }
  EXPECT_EQ(GetTrayPaperCodeMap()[0].target, 10175);
  EXPECT_EQ(GetFallbackTrayMediaCodeMap()[5].target, 10212);  // tray 7 is left out of the fallbacks
  // Rows are checked by position from here on, so inserting or reordering rows in these maps
  // breaks the expectations even when the codes stay right.
  const DeviceCodeRow *presence = GetDeviceCodeMap(DEVICE_MAP_TRAY_PRESENCE, FALSE);
  EXPECT_EQ(presence[0].target, 10111);
  EXPECT_EQ(presence[0].deviceCode, 3u);
  EXPECT_EQ(presence[12].deviceCode, 101u);
  const DeviceCodeRow *fallbackLock = GetDeviceCodeMap(DEVICE_MAP_TRAY_LOCK, TRUE);
  EXPECT_EQ(fallbackLock[12].target, 10252);
  EXPECT_EQ(fallbackLock[12].deviceCode, 70u);
  const DeviceCodeRow *options = GetDeviceCodeMap(DEVICE_MAP_INSTALLED_OPTION, FALSE);
  EXPECT_EQ(options[4].target, 256);
  EXPECT_EQ(options[4].deviceCode, 6u);

  EXPECT_EQ(CountRows(GetPaperCodeMap()), 62);
  EXPECT_EQ(GetPaperCodeMap()[0].target, 2048);  // the marker that opens the first value group
  EXPECT_EQ(GetPaperCodeMap()[29].target, 2049);
  EXPECT_EQ(GetPaperCodeMap()[61].target, 562);
  EXPECT_EQ(CountRows(GetRotatedPaperCodeMap()), 35);
  EXPECT_EQ(CountRows(GetMediaTypeCodeMap()), 63);
  EXPECT_EQ(GetMediaTypeCodeMap()[62].target, 1040);
  EXPECT_EQ(CountRows(GetInstalledOptionCodeMap()), 7);
  EXPECT_EQ(GetInstalledOptionCodeMap()[6].deviceCode, 143u);

  // The hooked codes are a set of their own: 143 is the device code of the last installed-option
  // row above, yet it is not hooked.
  for (DWORD code : {132u, 133u, 134u, 142u, 137u, 138u, 12u, 145u}) EXPECT_TRUE(IsHookedOptionCode(code)) << code;
  for (DWORD code : {0u, 11u, 135u, 143u, 146u}) EXPECT_FALSE(IsHookedOptionCode(code)) << code;
}

// Counts the pairs up to the end row, whose lockPageId is 0, and then searches for single pairs by
// that field.
TEST(StaticTables, SettingPairsRunAsListed) {
  const SettingPair *pairs = GetSettingPairTable();
  int n = 0;
  while (pairs[n].lockPageId != 0) ++n;
  ASSERT_EQ(n, SETTING_PAIR_COUNT);
  struct Case {
    WORD lockPageId;
    WORD settingId;
  } cases[] = {{10000, 35}, {10651, 686}, {10652, 697}, {11414, 10001}, {11847, 10434},
               {11880, 1},  {11921, 692}, {11923, 693}, {11976, 1543}};
  for (const Case &c : cases) {
    const SettingPair *found = nullptr;
    // The search stops at the first match, so if a lockPageId were listed twice, the earlier pair
    // would be the one compared.
    for (int i = 0; i < n && found == nullptr; ++i)
      if (pairs[i].lockPageId == c.lockPageId) found = &pairs[i];
    ASSERT_NE(found, nullptr) << c.lockPageId;
    EXPECT_EQ(found->settingId, c.settingId) << c.lockPageId;
  }
  // The ids beside it, 11921 and 11923, are listed, so a table filled as an unbroken run would
  // fail here.
  for (int i = 0; i < n; ++i) EXPECT_NE(pairs[i].lockPageId, 11922);
}

TEST(StaticTables, SmallerTables) {
  // The table has sixteen rows and ends at slot 0. The quote ids go from 1496 in the first row to
  // 1511 in the last, just below 1512, where the name ids start, so the two blocks touch without
  // overlapping.
  const CustomMediaIdRow *media = GetCustomMediaIdTable();
  EXPECT_EQ(media[0].slot, 1);
  EXPECT_EQ(media[0].nameStringId, 13708);
  EXPECT_EQ(media[0].quoteSettingId, 1496);
  EXPECT_EQ(media[0].nameSettingId, 1512);
  EXPECT_EQ(media[0].charSetSettingId, 1528);
  EXPECT_EQ(media[15].quoteSettingId, 1511);
  EXPECT_EQ(media[16].slot, 0);

  const ListItemMetric *metrics = GetListItemMetricsTable();
  int metricRows = 0;
  while (metrics[metricRows].controlId != 0) ++metricRows;
  EXPECT_EQ(metricRows, 131);
  EXPECT_EQ(metrics[0].controlId, 2001);
  EXPECT_EQ(metrics[0].itemHeight, 108);
  EXPECT_EQ(metrics[0].secondMetric, 107);

  // The getter reports its row count through the argument, as this table is read by count and not
  // by an end row. The count is asserted before rows 3 and 4 are read.
  DWORD nupCount = 0;
  const NupPagesRow *nup = GetNupPagesTable(&nupCount);
  ASSERT_EQ(nupCount, 5u);
  EXPECT_EQ(nup[3].pagesPerSheet, 9u);
  EXPECT_EQ(nup[4].pagesPerSheet, 16u);

  EXPECT_EQ(GetSettingControlCount(), 11u);
  ASSERT_NE(FindSettingControl(209), nullptr);
  EXPECT_EQ(FindSettingControl(209)->pageId, 1002);
  EXPECT_EQ(FindSettingControl(209)->controlId, 2041);
  EXPECT_EQ(FindSettingControl(37)->pageId, 1001);
  EXPECT_EQ(FindSettingControl(14), nullptr);

  const FreeSizeLimitRow *limits = GetDefaultFreeSizeLimitTable();
  int limitRows = 0;
  // Picked out during the counting loop. The loop does not stop at a match, so if several rows had
  // source 4 and orientation 1, the last would be kept.
  const FreeSizeLimitRow *manual = nullptr;
  for (; limits[limitRows].source != 0; ++limitRows)
    if (limits[limitRows].source == 4 && limits[limitRows].orientation == 1) manual = &limits[limitRows];
  EXPECT_EQ(limitRows, 10);
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(manual->osClass, 3);
  EXPECT_EQ(manual->mmMaxLength, 28062);
  EXPECT_EQ(manual->mmMinWidth, 4724);
  EXPECT_EQ(manual->inchMinWidth, 4728);

  const OptionDependencyRow *deps = GetOptionDependencyTable();
  int depRows = 0;
  // Trails the loop by one row, so after it this points at the last real row, or stays null if the
  // table is empty.
  const OptionDependencyRow *last = nullptr;
  for (; deps[depRows].optionId != 0; ++depRows) last = &deps[depRows];
  EXPECT_EQ(depRows, 12);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->optionId, 619u);
  // An off list ends at setting 0; this one has two entries and the end mark at index 2. A row may
  // lack either list, as the null onList of row 0 and the null offList of row 1 show, so code that
  // walks them must test the pointer first.
  ASSERT_NE(last->offList, nullptr);
  EXPECT_EQ(last->offList[0].setting, 10013);
  EXPECT_EQ(last->offList[1].value, 619);
  EXPECT_EQ(last->offList[2].setting, 0);
  EXPECT_EQ(deps[0].offList[0].setting, 10058);
  EXPECT_EQ(deps[0].onList, nullptr);
  EXPECT_EQ(deps[1].offList, nullptr);
  EXPECT_EQ(deps[2].rebuild, 1u);

  EXPECT_FALSE(IsPaperInFitList(9));
  EXPECT_EQ(GetValueSubstitutionTable()[0].value, 0);  // empty: the first row ends it
  EXPECT_EQ(GetModelFreeSizeLimitTables()[0].table, nullptr);
  EXPECT_TRUE(IsSpecialStringSetting(524));
  EXPECT_TRUE(IsSpecialStringSetting(1112));
  EXPECT_FALSE(IsSpecialStringSetting(1113));
  EXPECT_FALSE(CanMarkSheetChanged(1020));
  EXPECT_FALSE(CanMarkSheetChanged(1025));
  EXPECT_TRUE(CanMarkSheetChanged(1002));
}

TEST(QuickSettings, ValueTestsOverEveryRow) {
  // This table ends at 0xFFFF, not at 0 as many of the others do.
  const QuickSettingRow *rows = GetQuickSettingTable();
  int n = 0;
  while (rows[n].settingId != 0xFFFF) ++n;
  EXPECT_EQ(n, 35);
  // The character decides which field of a row the value is held against. 45 is found with a space
  // but not with x, while 44 is found with x. -1 counts as a value with a, but not with a space.
  struct Case {
    LONG value;
    WCHAR character;
    BOOL expected;
  } cases[] = {
      {5, u' ', TRUE},    // third field of the first row
      {33, u' ', TRUE},   // third field of the last row
      {5, u'a', FALSE},   {-1, u'a', TRUE}, {-1, u' ', FALSE},
      {44, u'x', TRUE},   {45, u'x', FALSE}, {45, u' ', TRUE},
      {0, u' ', FALSE},   // the end row is no row
  };
  for (const Case &c : cases)
    EXPECT_EQ(IsQuickSettingValue(c.value, c.character), c.expected) << c.value << " " << char(c.character);
}

TEST(QuickSettings, FirstSetRowAndMacroBalance) {
  SettingsContext sc;
  DriverContext *ctx = sc.ctx();
  // With nothing set, the result is the end row and not null, so its settingId can be read without
  // a null test.
  EXPECT_EQ(FindFirstSetQuickSetting(ctx)->settingId, 0xFFFF);
  // Two settings are set together, so more than one row qualifies and the answer shows which one
  // is preferred.
  SetSettingRaw(ctx, kQdmOutputOptionTypeFin2000EU, 1);
  SetSettingRaw(ctx, kQdmOutputOption2TypeFIN2NA, 1);
  EXPECT_EQ(FindFirstSetQuickSetting(ctx)->settingId, 10075);

  // Without a lock or user macro the resolution decides: 200 and 600 give 17, 150 and 1200 give
  // 18. Either switch leaves the stored value as it was.
  struct Case {
    ULONGLONG lock;
    ULONGLONG userMacro;
    DWORD resolution;
    ULONGLONG expected;
  } cases[] = {
      {0, 0, 600, 17}, {0, 0, 200, 17}, {0, 0, 1200, 18}, {0, 0, 150, 18},
      {1, 0, 1200, 32},  // the locked resolution keeps the value
      {0, 1, 1200, 32},  // the user macro keeps the value
  };
  for (const Case &c : cases) {
    SetSettingRaw(ctx, kQdmLock000InfoBitResolution, c.lock);
    SetSettingRaw(ctx, kQdmUseUserMacro, c.userMacro);
    // Put back before each call because the previous case may have changed it. 32 is neither 17
    // nor 18, so a kept value cannot be mistaken for a computed one.
    SetSettingRaw(ctx, kQdmBalanceMacro, 32);
    // Called for what it stores in the context; the result is read back from the setting.
    GetMacroBalanceValue(c.resolution, ctx);
    EXPECT_EQ(GetSettingRaw(ctx, kQdmBalanceMacro, nullptr), c.expected) << c.resolution << " " << c.lock << c.userMacro;
  }
}

}  // namespace

// The picture descriptors: the rows the pages' pictures are drawn by, one per id, ended by 0.
TEST(PictureTables, DescriptorRows) {
  struct Case {
    WORD id;
    SHORT x, y;
    DWORD flags;
    WORD width, height;
  };
  const Case cases[] = {{6001, 0, 0, 80, 108, 91},  {6129, 0, 0, 80, 108, 91}, {6130, 0, 0, 0, 63, 81},
                        {6205, 0, 0, 2, 147, 123},  {6208, 0, 0, 2, 147, 123}, {6495, 65, 60, 0, 24, 11},
                        {6801, 104, 23, 0, 13, 13}, {7413, 0, 0, 16, 108, 91}, {8434, 133, 40, 0, 19, 21}};
  const PictureDescriptor *table = GetControlDescriptorTable();
  ASSERT_NE(table, nullptr);
  std::vector<WORD> ids;
  for (const PictureDescriptor *row = table; row->bitmapId != 0; ++row) ids.push_back(row->bitmapId);
  // PICTURE_DESCRIPTOR_COUNT includes the end row, which the loop above leaves out, hence the + 1.
  EXPECT_EQ(ids.size() + 1, static_cast<size_t>(PICTURE_DESCRIPTOR_COUNT));
  for (const Case &c : cases) {
    // Also stops at the end row, so an absent id leaves row at bitmapId 0 and the assertion below
    // fails instead of the scan running on.
    const PictureDescriptor *row = table;
    while (row->bitmapId != 0 && row->bitmapId != c.id) ++row;
    ASSERT_EQ(row->bitmapId, c.id);
    EXPECT_EQ(row->x, c.x) << c.id;
    EXPECT_EQ(row->y, c.y) << c.id;
    EXPECT_EQ(row->placementFlags, c.flags) << c.id;
    EXPECT_EQ(row->width, c.width) << c.id;
    EXPECT_EQ(row->height, c.height) << c.id;
  }
  // The scale images of the bars and the hidden-option mark have rows too.
  for (WORD id : {6162, 6163, 7005, 7445, 7452})
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

// Probes both sides of the places where the library changes: 6228 is in library 0, 6229 and 6238
// in library 1, and 6239 in library 0 again. 6000 and 10001 lie just outside the ids that have a
// row.
TEST(PictureTables, BitmapRangesPickTheLibrary) {
  struct Case {
    DWORD id;
    int library;  // -1: no row
  };
  const Case cases[] = {{6001, 0}, {6228, 0}, {6229, 1}, {6238, 1}, {6239, 0}, {6401, 1}, {7954, 1}, {7955, 0},
                        {8213, 1}, {10000, 1}, {10001, -1}, {6000, -1}, {8100, 1}, {8101, 0}, {8183, 1}};
  for (const Case &c : cases) {
    const BitmapRangeRow *row = FindBitmapRange(c.id);
    // The -1 case must branch off before the cast below, which would turn it into a huge unsigned
    // number.
    if (c.library < 0) {
      EXPECT_EQ(row, nullptr) << c.id;
    } else {
      ASSERT_NE(row, nullptr) << c.id;
      EXPECT_EQ(row->inCommonLibrary, static_cast<DWORD>(c.library)) << c.id;
    }
  }
  int rows = 0;
  for (const BitmapRangeRow *row = GetBitmapRangeTable(); row->firstId != 0; ++row) ++rows;
  EXPECT_EQ(rows, 12);
}

TEST(PictureTables, HotspotsOfTheSampleMachine) {
  // Collected in table order, so the comparison below checks the order of the hotspots as well as
  // their values.
  std::vector<WORD> values;
  for (const HotspotEntry *row = GetSourceHotspotTable(93); row->value != 0; ++row) {
    values.push_back(row->value);
    EXPECT_LT(row->rect.left, row->rect.right);
  }
  EXPECT_EQ(values, (std::vector<WORD>{2, 3, 4}));
  const HotspotEntry *output = GetOutputTrayHotspotTable(93);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_NE(output->value, 0);
  for (; output->value != 0; ++output) EXPECT_LT(output->rect.left, 0);  // from the right edge
  // A machine without hotspots gets a list that holds just the end row, not null, so callers can
  // walk the result directly.
  EXPECT_EQ(GetSourceHotspotTable(165)->value, 0);
  EXPECT_EQ(GetOutputTrayHotspotTable(0)->value, 0);
}
