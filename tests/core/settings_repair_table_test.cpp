// The repair table of the featureless private settings: its rows, and the defaults and
// checks its callbacks apply after defaults are built and after a merge.
#include <gtest/gtest.h>

#include <set>

#include "settings/setting_repair.h"
#include "settings_fixture.h"
#include "settings_item.h"
#include "static_tables.h"
#include "settings/generated/setting_ids.h"

namespace {

// Ids 35 to 615, 647 and 679 to 696 give 581 + 1 + 18 = 600 rows. The ids looked up at the end sit
// mostly on the edges of these runs, so moving a run means changing the expected set, the count
// and those probes together.
TEST(RepairTable, OneRowPerPrivateSettingInIdOrderFoundById) {
  const SettingRepairRow *rows = GetSettingRepairTable();
  std::set<DWORD> expected;
  for (DWORD id = kQdmMachineID; id <= kQdmHidden3Func0; ++id) expected.insert(id);
  expected.insert(647);
  for (DWORD id = 679; id <= kQdmFoldingProgramType; ++id) expected.insert(id);
  ASSERT_EQ(expected.size(), 600u);
  std::set<DWORD> seen;
  // Starting at 0 and asking for a strictly greater id each time rejects a repeated row and a
  // swapped pair, which the set comparison after the loop cannot see.
  DWORD previous = 0;
  for (DWORD i = 0; i < SETTING_REPAIR_ROW_COUNT; ++i) {
    EXPECT_GT(rows[i].settingId, previous) << "row " << i;
    previous = rows[i].settingId;
    seen.insert(rows[i].settingId);
    // Compares addresses, so the lookup has to hand out the row inside the table and not a copy of
    // it.
    EXPECT_EQ(FindRepairRow(rows[i].settingId), &rows[i]);
  }
  EXPECT_EQ(seen, expected);
  // The array holds one entry beyond the row count, which makes this index valid. Its id 0 marks
  // the end, and a lookup of id 0 must still find nothing.
  EXPECT_EQ(rows[SETTING_REPAIR_ROW_COUNT].settingId, 0u) << "the end row";
  for (DWORD id : {0u, 34u, 616u, 646u, 648u, 678u, 697u, 1020u}) EXPECT_EQ(FindRepairRow(id), nullptr) << id;
}

// For RepairIfAllowed, RepairIfInRange and RepairWriteDefault the parameter is the default to
// write. The bounds matter to RepairIfInRange and are inclusive: with 1 to 9 and default 5, a 9
// passes and a 10 becomes 5.
TEST(RepairTable, RowsCarryTheirCallbackAndDefault) {
  struct Case {
    DWORD id;
    SettingRepairFn repair;
    DWORD parameter;
    LONG low, high;
  };
  const Case cases[] = {
      {kQdmMachineID, RepairMachineId, 0, 0, 0},
      {kQdmUIModeChange, nullptr, 0, 0, 0},
      {kQdmColorMatchingMode, RepairIfAllowed, 1, 0, 0},
      {kQdmColorBalanceB, RepairIfInRange, 0, -50, 50},
      {kQdmPlaneUseCMYKBlack, RepairWriteDefault, 8, 0, 0},
      {kQdmDspLanguageID, RepairDisplayLanguage, 0, 0, 0},
      {kQdmLocaleID, RepairNothing, 0, 0, 0},
      {kQdmGammaK, RepairIfInRange, 5, 1, 9},
      {kQdmSeparationSheetCycle, RepairIfInRange, 1, 1, 99},
      {kQdmPaperFitType, RepairWriteDefault, 1027, 0, 0},
      {kQdmFoldingType, RepairWriteDefault, 5, 0, 0},
  };
  int withCallback = 0;
  for (DWORD i = 0; i < SETTING_REPAIR_ROW_COUNT; ++i) withCallback += GetSettingRepairTable()[i].repair != nullptr;
  // The other 554 of the 600 rows have a null callback, so code that walks the table must check
  // the pointer before calling it.
  EXPECT_EQ(withCallback, 46);
  for (const Case &c : cases) {
    const SettingRepairRow *row = FindRepairRow(c.id);
    ASSERT_NE(row, nullptr) << c.id;
    EXPECT_EQ(row->repair, c.repair) << c.id;
    EXPECT_EQ(row->parameter, c.parameter) << c.id;
    EXPECT_EQ(row->low, c.low) << c.id;
    EXPECT_EQ(row->high, c.high) << c.id;
  }
}

// A value that is not in a setting's allowed-values row.
DWORD NotAllowed(DWORD id) {
  // Climbs from 90 to the first refused value, so it ends only for a setting that does not allow
  // everything from there up.
  DWORD v = 90;
  while (IsSettingValueAllowed(id, v)) ++v;
  return v;
}

TEST(RepairTable, DefaultsPassWritesEveryDefaultAndMergePassKeepsWhatPasses) {
  const AllowedValuesRow *allowed = FindAllowedValuesRow(kQdmColorMatchingMode);
  ASSERT_NE(allowed, nullptr);
  // With a single allowed value, the last one could be the default 1 itself, and a kept value
  // would look the same as a repaired one.
  ASSERT_GT(allowed->count, 1u);
  const LONGLONG allowedValue = allowed->values[allowed->count - 1];
  struct Case {
    DWORD id;
    LONGLONG value;
    LONGLONG afterDefaults;  // REPAIR_MODE_DEFAULTS
    LONGLONG afterMerge;     // REPAIR_MODE_MERGE
  };
  const Case cases[] = {
      {kQdmSpoolType, 7, 1, 1},              // written whatever it held
      {kQdmKORVVer, 3, 16, 16},              // the description's repair default
      {kQdmSaturation, 40, 0, 40},
      {kQdmSaturation, 60, 0, 0},
      {kQdmSaturation, -50, 0, -50},         // the range is signed
      {kQdmSaturation, -51, 0, 0},
      {kQdmGammaC, 10, 5, 5},
      {kQdmGammaC, 9, 5, 9},
      {kQdmSeparationSheetCycle, 0, 1, 1},
      {kQdmMachineID, 94, 93, 93},
      {kQdmMachineID, 93, 93, 93},
      {kQdmColorMatchingMode, allowedValue, 1, allowedValue},
      {kQdmColorMatchingMode, NotAllowed(kQdmColorMatchingMode), 1, 1},
      {kQdmDspLanguageID, 1, 0, 1},          // a known language index stays after a merge
      {kQdmDspLanguageID, 250, 0, 0},
      {kQdmLocaleID, 77, 77, 77},            // never repaired
  };
  for (const Case &c : cases) {
    for (DWORD mode : {REPAIR_MODE_DEFAULTS, REPAIR_MODE_MERGE}) {
      // Each mode gets a new context, because the first repair would otherwise change the value
      // the second one starts from.
      SettingsContext sc;
      SetSettingRaw(sc.ctx(), kQdmLanguageID, 4);
      SetSettingRaw(sc.ctx(), c.id, (ULONGLONG)c.value);
      // The result says that a callback ran, not that the value changed: kQdmLocaleID keeps its 77
      // and still returns true.
      EXPECT_TRUE(RunSettingRepair(c.id, mode, sc.ctx()));
      LONGLONG expected = mode == REPAIR_MODE_DEFAULTS ? c.afterDefaults : c.afterMerge;
      // Both sides are cut to 32 signed bits, since the getter returns an unsigned 64-bit number.
      // A stored -50 has 0xFFFFFFCE in its low half, which compares equal to -50 only after the
      // cast.
      EXPECT_EQ((LONG)GetSettingRaw(sc.ctx(), c.id, nullptr), (LONG)expected)
          << "setting " << c.id << " holding " << c.value << " in mode " << mode;
    }
  }
}

// False covers three cases: a row without callback, an id without row and a null context. The last
// is tried with an id that does have a callback, so the context alone decides.
TEST(RepairTable, RowsWithoutCallbackChangeNothing) {
  SettingsContext sc;
  SetSettingRaw(sc.ctx(), kQdmUIModeChange, 3);
  EXPECT_FALSE(RunSettingRepair(kQdmUIModeChange, REPAIR_MODE_DEFAULTS, sc.ctx()));
  EXPECT_EQ(GetSettingRaw(sc.ctx(), kQdmUIModeChange, nullptr), 3u);
  EXPECT_FALSE(RunSettingRepair(kWdmConvertVersion, REPAIR_MODE_DEFAULTS, sc.ctx())) << "no row";
  EXPECT_FALSE(RunSettingRepair(kQdmSpoolType, REPAIR_MODE_DEFAULTS, nullptr)) << "no context";
}

}  // namespace
