// Option availability: the condition-list walk and its mapped form, the table's rows and
// their value lists, the value listing with installed options, lock forcing and the
// N-up lock, and the sort-type answer of a sample printer whose options are printer data.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "context/context_cache.h"
#include "context/context_create.h"
#include "context/extension_modules.h"
#include "model/option_availability.h"
#include "printer_fixture.h"
#include "settings/availability_table.h"
#include "settings/generated/setting_ids.h"
#include "settings_fixture.h"
#include "settings_item.h"

namespace {

// The settings of the three tests of a walk; each test is "raw value = 1".
constexpr DWORD kA = kQdmScaleH;
constexpr DWORD kB = kQdmScaleV;
constexpr DWORD kC = kQdmMarginOdd;

// Builds a linked condition list in place from {setting id, flags} pairs. Each next pointer points
// into the vector's own storage, so linking waits until the last push_back, as a growing vector
// would move its entries. The last entry keeps a null next. A copied Entries would still link into
// the original's vector, so use the object where it was built.
struct Entries {
  std::vector<ConditionListEntry> list;
  explicit Entries(std::initializer_list<std::pair<DWORD, DWORD>> idFlags) {
    for (const auto &[id, flags] : idFlags) list.push_back({nullptr, flags, static_cast<WORD>(id), 0, 1, 0});
    for (size_t i = 0; i + 1 < list.size(); ++i) list[i].next = &list[i + 1];
  }
  // An empty initializer list gives null, the same head as no condition list.
  const ConditionListEntry *head() const { return list.empty() ? nullptr : &list[0]; }
};

// Runs ListAllowedValues with a buffer of the largest list size and returns the values in the
// order they were written. An empty result can mean no values or a nonzero answer, so pass
// `answer` where the difference matters. The count starts at 99, so a call that leaves it unset
// does not pass for an empty list.
std::vector<LONGLONG> Listed(DriverContext *ctx, DWORD id, int *answer = nullptr) {
  LONGLONG values[AVAILABILITY_MAX_VALUES] = {};
  DWORD count = 99;
  int result = ListAllowedValues(ctx, id, AVAILABILITY_MAX_VALUES, values, &count);
  if (answer != nullptr) *answer = result;
  return std::vector<LONGLONG>(values, values + (result == 0 ? count : 0));
}

}  // namespace

// Checks the walk against a plain boolean formula for all eight states of three settings. Flag 2
// joins an entry to the next one with AND, flag 0 ends the group so that the next is an
// alternative, and flag 1 ends a section, all of which must hold. With flags {0, 1, 0}, A and B
// are alternatives in the first section and C is the second: (A or B) and C. The flags of the last
// entry change nothing, as there is no next entry to join.
TEST(ConditionListTest, GroupsAndSectionsFollowTheFlags) {
  struct Case {
    DWORD fa, fb, fc;
    bool (*want)(bool, bool, bool);
    const char *shape;
  } cases[] = {
      {2, 0, 0, [](bool a, bool b, bool c) { return (a && b) || c; }, "(A and B) or C"},
      {0, 1, 0, [](bool a, bool b, bool c) { return (a || b) && c; }, "(A or B) and C"},
      {0, 0, 0, [](bool a, bool b, bool c) { return a || b || c; }, "A or B or C"},
      {2, 2, 0, [](bool a, bool b, bool c) { return a && b && c; }, "A and B and C"},
      {1, 1, 1, [](bool a, bool b, bool c) { return a && b && c; }, "three sections"},
      {0, 2, 0, [](bool a, bool b, bool c) { return a || (b && c); }, "A or (B and C)"},
      {3, 0, 1, [](bool a, bool b, bool c) { return (a && b) || c; }, "flags 3 join as 2 do"},
      {0, 1, 2, [](bool a, bool b, bool c) { return (a || b) && c; }, "a last entry that would join"},
  };
  // One context serves all the shapes, because every pass sets all three settings again and
  // nothing carries over from the pass before.
  SettingsContext sc;
  for (const Case &c : cases) {
    Entries entries({{kA, c.fa}, {kB, c.fb}, {kC, c.fc}});
    for (int bits = 0; bits < 8; ++bits) {
      const bool a = bits & 1, b = bits & 2, cc = bits & 4;
      SetSettingRaw(sc.ctx(), kA, a ? 1 : 0);
      SetSettingRaw(sc.ctx(), kB, b ? 1 : 0);
      SetSettingRaw(sc.ctx(), kC, cc ? 1 : 0);
      EXPECT_EQ(EvaluateConditionList(sc.ctx(), entries.head()) != FALSE, c.want(a, b, cc))
          << c.shape << " with A=" << a << " B=" << b << " C=" << cc;
      EXPECT_EQ(EvaluateMappedConditionList(sc.ctx(), entries.head()), TRUE)
          << c.shape << ": ids outside the ranges are passed over";
    }
  }
  // No list means no condition, so both forms answer true.
  EXPECT_TRUE(EvaluateConditionList(sc.ctx(), nullptr));
  EXPECT_TRUE(EvaluateMappedConditionList(sc.ctx(), nullptr));
}

// Covers the id mapping first, then the walk that uses it. The evaluation part sets the listed id
// and its target to opposite values, so the result shows which of the two was read.
TEST(ConditionListTest, AMappedListTestsTheTargetOfEachRange) {
  SettingsContext sc;
  struct Case {
    DWORD id;
    DWORD target;  // 0: in no range
  } cases[] = {
      {kQdmSourceOptionTypeDuplex, kQdmInOptionSupportDuplex},
      {kQdmSourceOptionTypeDuplex + 31, kQdmInOptionSupportDuplex + 31},
      {kQdmOutputOptionTypeSimple, kQdmOutOptionSupportSimple},
      {kQdmOutputOption4Type0 + 31, kQdmOutOption4Support0 + 31},
      {kQdmOutputOption4Type0 + 32, 0},
      {kQdmSourceOptionTypeDuplex - 1, 0},
      {kQdmInOptionSupportDuplex, 0},
  };
  // The cases sit on the range edges: the offset inside a range is kept, so start + 31 gives
  // target + 31, while start + 32 of the last output range and the id just before the duplex start
  // map to nothing. A target id is itself in no range, so mapping a second time fails.
  for (const Case &c : cases) {
    DWORD mapped = 0;
    EXPECT_EQ(MapConditionSettingId(c.id, &mapped) != FALSE, c.target != 0) << c.id;
    if (c.target != 0) {
      EXPECT_EQ(mapped, c.target) << c.id;
    }
  }

  // 10014 = 1 tests setting 244, whatever 10014 itself holds.
  Entries duplex({{kQdmSourceOptionTypeDuplex, 0}});
  // The listed id is on and its target off: the mapped walk fails while the plain walk, which
  // reads the listed id, succeeds. The values are then swapped to show the mapped walk following
  // the target.
  SetSettingRaw(sc.ctx(), kQdmSourceOptionTypeDuplex, 1);
  SetSettingRaw(sc.ctx(), kQdmInOptionSupportDuplex, 0);
  EXPECT_FALSE(EvaluateMappedConditionList(sc.ctx(), duplex.head()));
  EXPECT_TRUE(EvaluateConditionList(sc.ctx(), duplex.head()));
  SetSettingRaw(sc.ctx(), kQdmSourceOptionTypeDuplex, 0);
  SetSettingRaw(sc.ctx(), kQdmInOptionSupportDuplex, 1);
  EXPECT_TRUE(EvaluateMappedConditionList(sc.ctx(), duplex.head()));

  // A false unmapped entry ends nothing: [outside (flags 1), 10014 (flags 0)] is the 10014 test.
  Entries mixed({{kA, 1}, {kQdmSourceOptionTypeDuplex, 0}});
  // The first entry is off and ends its section, which makes the plain walk false. The mapped walk
  // skips that entry, so its result changes only with the target of the second one.
  SetSettingRaw(sc.ctx(), kA, 0);
  EXPECT_TRUE(EvaluateMappedConditionList(sc.ctx(), mixed.head()));
  EXPECT_FALSE(EvaluateConditionList(sc.ctx(), mixed.head()));
  SetSettingRaw(sc.ctx(), kQdmInOptionSupportDuplex, 0);
  EXPECT_FALSE(EvaluateMappedConditionList(sc.ctx(), mixed.head()));
}

// Checks the compiled table for consistency. Looking up each nonzero key must return the very same
// row, so two rows with one key would fail here.
TEST(AvailabilityTableTest, RowsAreFoundByKeyAndValueListsCountedByIdentity) {
  const AvailabilityTable *table = GetAvailabilityTable();
  ASSERT_EQ(table->count, static_cast<ULONGLONG>(AVAILABILITY_ROW_COUNT));
  ULONGLONG longest = 0;
  for (ULONGLONG i = 0; i < table->count; ++i) {
    const AvailabilityRow *row = &table->rows[i];
    ASSERT_NE(row->name, nullptr);
    for (const char *p = row->name; *p != 0; ++p) EXPECT_TRUE(*p > 32 && *p < 127) << row->name;
    if (row->key != 0) {
      EXPECT_EQ(FindAvailabilityRowByKey(static_cast<DWORD>(row->key)), row) << row->name;
    }
    if (row->values != nullptr) {
      EXPECT_EQ(GetStaticTableCount(row->values), row->values->count) << row->name;
      EXPECT_NE(row->values->count, 0u) << row->name;
      if (row->values->count > longest) longest = row->values->count;
    }
  }
  // The limit must equal the longest list exactly; a longer list added to the table needs a larger
  // limit, or buffers of that size, such as the one in Listed, become too small.
  EXPECT_EQ(longest, static_cast<ULONGLONG>(AVAILABILITY_MAX_VALUES));
  EXPECT_EQ(FindAvailabilityRowByKey(0), nullptr) << "the key-0 row is never found";
  EXPECT_EQ(FindAvailabilityRowByKey(kDmScale), nullptr);

  // Rows may share one list: the five tray papers, the media rows and the media type.
  const AvailabilityRow *tray1 = FindAvailabilityRowByKey(kQdmTray1Paper);
  ASSERT_NE(tray1, nullptr);
  EXPECT_EQ(FindAvailabilityRowByKey(kQdmTray5Paper)->values, tray1->values);
  EXPECT_EQ(GetStaticTableCount(tray1->values), 10u);
  EXPECT_EQ(FindAvailabilityRowByKey(kQdmMediaType)->values, FindAvailabilityRowByKey(kQdmTray28MediaManual)->values);
  // The copy has the same count field but another address, and the lookup goes by address, so it
  // answers 0 instead of 10.
  AvailabilityValueList copy = *tray1->values;
  EXPECT_EQ(GetStaticTableCount(&copy), 0u) << "a list that is not compiled in";
  EXPECT_EQ(GetStaticTableCount(nullptr), 0u);

  EXPECT_EQ(GetLockedValueTableCount(), 8u);
  EXPECT_EQ(GetLockedValueTable()[0].setting, kDmDefaultSource);
  EXPECT_EQ(GetLockedValueTable()[7].lockedValueSetting, kWdmLock008Info);
}

// Each case turns on some installed options and expects the exact list, order included. For the
// sort type, the hard disk option or a printer memory of 256 adds 1 and 6, Fin2000 adds 4, and 0
// stays in every case.
TEST(AvailabilityTest, ValuesFollowTheInstalledOptions) {
  struct Switch {
    DWORD id;
    ULONGLONG value;
  };
  struct Case {
    DWORD setting;
    std::vector<Switch> switches;
    std::vector<LONGLONG> want;
  } cases[] = {
      {kQdmSortType, {{kQdmOutputOptionTypeHDD, 1}}, {1, 6, 0}},
      {kQdmSortType, {{kQdmPrinterMemory, 256}}, {1, 6, 0}},
      {kQdmSortType, {{kQdmOutputOptionTypeFin2000, 1}}, {4, 0}},
      {kQdmSortType, {}, {0}},
      {kQdmOutputTrayID, {{kQdmOutputOptionTypeFin2000, 1}, {kQdmOutputOptionTypeUpperBin, 1}}, {2, 13, 31, 32, 0}},
      {kQdmOutputTrayID, {{kQdmOutputOptionTypeOutside, 1}}, {2, 4, 0}},
      {kDmDefaultSource, {}, {7, 1, 3, 2, 256, 261}},
      {kDmDefaultSource, {{kQdmSourceOptionTypeManual, 1}}, {7, 1, 3, 2, 256, 261, 4}},
      {kQdmFuncSelectDuplex, {}, {0}},
      {kQdmStapleType, {}, {0}},
      {kQdmMediaType, {}, {300, 301, 1, 260, 264, 258, 265, 263, 271, 294}},
      {kQdmShiftDir, {{kQdmFuncSelectDuplex, 1}}, {}},
      {kQdmDuplexType, {{kQdmFuncSelectDuplex, 1}}, {3, 2, 1, 19, 18, 17, 22, 21, 20}},
      {kQdmTray1Paper, {}, {}},  // a printer-configuration row: not listed
      {kDmCopies, {}, {}},       // a number, no value list
      {kDmScale, {}, {}},        // no row
      {0, {}, {}},               // the key-0 row is never found
  };
  // A new context for each case keeps the options of one case out of the next. The answer starts
  // at -2, so the expected 0 has to come from the call, also for settings that have no row.
  for (const Case &c : cases) {
    SettingsContext sc;
    for (const Switch &s : c.switches) SetSettingRaw(sc.ctx(), s.id, s.value);
    int answer = -2;
    EXPECT_EQ(Listed(sc.ctx(), c.setting, &answer), c.want) << "setting " << c.setting << " case " << (&c - cases);
    EXPECT_EQ(answer, 0);
  }
}

// With the hard disk option the sort type has three values: 1, 6 and 0. A buffer of 4 is filled
// and answers 0; a buffer of 2 or a null one answers 1 and still reports 3, so a caller can learn
// the size it needs first.
TEST(AvailabilityTest, ASmallOrMissingBufferGetsTheCountOnly) {
  SettingsContext sc;
  SetSettingRaw(sc.ctx(), kQdmOutputOptionTypeHDD, 1);
  LONGLONG values[4] = {-1, -1, -1, -1};
  DWORD count = 0;
  EXPECT_EQ(ListAllowedValues(sc.ctx(), kQdmSortType, 4, values, &count), 0);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(values[3], -1) << "nothing past the count";
  // Bytes of 0xFF make every element -1 again, so that a partial write by the next call would
  // show.
  std::memset(values, 0xFF, sizeof values);
  EXPECT_EQ(ListAllowedValues(sc.ctx(), kQdmSortType, 2, values, &count), 1);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(values[0], -1) << "a buffer too small is left alone";
  EXPECT_EQ(ListAllowedValues(sc.ctx(), kQdmSortType, 8, nullptr, &count), 1);
  EXPECT_EQ(count, 3u);
  // The count starts at 7 to prove that a setting without a value list writes 0 to it.
  count = 7;
  EXPECT_EQ(ListAllowedValues(sc.ctx(), kDmCopies, 4, values, &count), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(ListAllowedValues(nullptr, kQdmSortType, 4, values, &count), 0);
  EXPECT_EQ(count, 0u);
}

// Whether a value counts as off depends on the row and not on the number 0. With nothing
// installed, the sort type and the duplex function both list just 0, yet only the duplex function
// has an available value.
TEST(AvailabilityTest, AnAvailableValueIsOneOtherThanAnOffValue) {
  struct Case {
    DWORD setting;
    DWORD option;  // installed option set to 1, or 0
    BOOL want;
  } cases[] = {
      {kQdmStapleType, 0, FALSE},
      {kQdmStapleType, kQdmOutputOptionTypeFin2000, TRUE},
      {kQdmPunchType, kQdmOutputOptionTypeFin2000, TRUE},
      {kQdmSortType, 0, FALSE},
      {kQdmSortType, kQdmOutputOptionTypeHDD, TRUE},
      {kQdmFuncSelectPunch, kQdmOutputOptionTypeFin2000, FALSE},  // its one value is an off value
      {kQdmFuncSelectDuplex, 0, TRUE},                            // "OFF" of this row is a plain value
      {kDmCopies, 0, FALSE},
  };
  for (const Case &c : cases) {
    SettingsContext sc;
    if (c.option != 0) SetSettingRaw(sc.ctx(), c.option, 1);
    EXPECT_EQ(HasAvailableValue(sc.ctx(), c.setting), c.want) << "setting " << c.setting << " option " << c.option;
  }
}

// Each lock pairs an on/off setting with a setting that holds the forced value. Locked to 3, the
// paper source lists only 3; locked to 99, which its row lacks, it keeps the full list. The
// installed-option conditions do not stop a forced value, as the manual feed case shows.
TEST(AvailabilityTest, ALockForcesItsValueWhenTheRowListsIt) {
  struct Case {
    DWORD setting, lock, lockedValue;
    bool locked;
    ULONGLONG value;
    std::vector<LONGLONG> want;
    bool forces;
  } cases[] = {
      {kDmDefaultSource, kQdmLock000InfoBitTray, kWdmLock001Info, true, 3, {3}, true},
      {kDmDefaultSource, kQdmLock000InfoBitTray, kWdmLock001Info, false, 3, {7, 1, 3, 2, 256, 261}, false},
      {kDmDefaultSource, kQdmLock000InfoBitTray, kWdmLock001Info, true, 99, {7, 1, 3, 2, 256, 261}, false},
      // The manual feed is forced even while no manual tray is installed.
      {kDmDefaultSource, kQdmLock000InfoBitTray, kWdmLock001Info, true, 4, {4}, true},
      {kQdmMediaType, kQdmLock000InfoBitMedia, kWdmLock002Info, true, 260, {260}, true},
      {kQdmFuncSelectDuplex, kQdmLock000InfoBitDuplex, kWdmLock005Info, true, 1, {1}, true},
      {kDmColor, kQdmLock001InfoBitColor, kWdmLock008Info, true, 2, {1}, false},
      // A lock of another setting forces nothing here.
      {kDmDefaultSource, kQdmLock000InfoBitMedia, kWdmLock002Info, true, 3, {7, 1, 3, 2, 256, 261}, false},
  };
  for (const Case &c : cases) {
    SettingsContext sc;
    SetSettingRaw(sc.ctx(), c.lock, c.locked ? 1 : 0);
    SetSettingRaw(sc.ctx(), c.lockedValue, c.value);
    EXPECT_EQ(Listed(sc.ctx(), c.setting), c.want) << "case " << (&c - cases);
    // The result is null when nothing is forced, so the value is compared only after that check.
    const AvailabilityValue *forced = GetLockForcedValue(sc.ctx(), c.setting);
    EXPECT_EQ(forced != nullptr, c.forces) << "case " << (&c - cases);
    if (forced != nullptr) {
      EXPECT_EQ(forced->value, static_cast<LONGLONG>(c.value));
    }
  }
}

// A locked kind filters the list instead of forcing one value. Kind 2 keeps 33, 37, 34 and 38;
// kind 9 matches nothing and leaves the list empty, unlike an unlisted forced value, which is
// ignored. With all kinds allowed the stored kind no longer matters and only 0 drops out. Without
// the lock the stored kind has no effect.
TEST(AvailabilityTest, TheNupLockKeepsTheValuesOfItsKindAndNeverOff) {
  const std::vector<LONGLONG> all = {1, 2, 3, 33, 37, 34, 38, 65, 69, 66, 70, 97, 101, 98, 102, 0};
  struct Case {
    bool nupLocked, allKinds;
    ULONGLONG kind;
    std::vector<LONGLONG> want;
  } cases[] = {
      {false, false, 2, all},
      {true, false, 2, {33, 37, 34, 38}},
      {true, false, 1, {1, 2, 3}},
      {true, false, 9, {}},
      {true, true, 2, {1, 2, 3, 33, 37, 34, 38, 65, 69, 66, 70, 97, 101, 98, 102}},
  };
  for (const Case &c : cases) {
    SettingsContext sc;
    SetSettingRaw(sc.ctx(), kQdmLock000InfoBitNupKind, c.nupLocked ? 1 : 0);
    SetSettingRaw(sc.ctx(), kQdmLock000InfoBitNupKindAll, c.allKinds ? 1 : 0);
    SetSettingRaw(sc.ctx(), kWdmLock003Info, c.kind);
    EXPECT_EQ(Listed(sc.ctx(), kQdmNUPType), c.want) << "case " << (&c - cases);
  }
  // The N-up kind itself is locked through the lock table, not by this test.
  SettingsContext sc;
  SetSettingRaw(sc.ctx(), kQdmLock000InfoBitNupKind, 1);
  SetSettingRaw(sc.ctx(), kWdmLock003Info, 2);
  EXPECT_FALSE(HasAvailableValue(sc.ctx(), kQdmNUPPOSTKind)) << "no row lists the N-up kind";
}

namespace {

// The sample printer, its installed options written as printer data before a full
// context reads its device settings.
class SampleAvailabilityTest : public MachineTest {
 protected:
  // Clears cached contexts and any module table override first, so that state left by an earlier
  // test cannot reach this printer.
  void SetUp() override {
    PurgeContextCache(TRUE);
    SetModuleTableOverride(nullptr, 0);
    korvtest::PrinterFixtureBuilder sample;
    std::string error;
    ASSERT_TRUE(sample.SampleDriver().Build(&error)) << error;
    printer_ = sample.installed().printerName;
  }
  // The context goes before the printer handle it was created with, and the cache is purged last.
  // Both pointers may still be null if a test stopped early.
  void TearDown() override {
    if (ctx_ != nullptr) ReleaseContextEx(ctx_, CTX_RELEASE_DESTROY);
    if (handle_ != nullptr) ClosePrinter(handle_);
    PurgeContextCache(TRUE);
  }
  // A full context after the options are stored (4-byte values as the store keeps them).
  DriverContext *Context(std::initializer_list<const char16_t *> installed) {
    // The options must be stored before CreateContextEx, since the context reads them while it is
    // built. The bytes {1, 0, 0, 0} are a little-endian 1. Handle and context are kept in members
    // so that TearDown frees them even when a test fails; call this once per test, as a second
    // call would overwrite both and lose the first pair.
    korvtest::PrinterFixtureBuilder options;
    for (const char16_t *name : installed) options.Binary(printer_, name, {1, 0, 0, 0});
    std::string error;
    EXPECT_TRUE(options.Build(&error)) << error;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(printer_.c_str(), &handle_, &defaults)) return nullptr;
    ctx_ = CreateContextEx(handle_, handle_, nullptr, 0, CTX_MODE_UI, 0, nullptr, nullptr);
    return ctx_;
  }

  std::u16string printer_;
  HANDLE handle_ = nullptr;
  DriverContext *ctx_ = nullptr;
};

}  // namespace

TEST_F(SampleAvailabilityTest, SortAndStapleFollowTheStoredOptions) {
  DriverContext *ctx = Context({u"HDD", u"Fin2000"});
  ASSERT_NE(ctx, nullptr);
  ASSERT_NE(ctx->model, nullptr);
  // Both options contribute to one list in row order: 1 and 6 from the hard disk, 4 from the
  // finisher, then 0.
  EXPECT_EQ(Listed(ctx, kQdmSortType), (std::vector<LONGLONG>{1, 6, 4, 0}));
  EXPECT_TRUE(HasAvailableValue(ctx, kQdmStapleType));
  EXPECT_TRUE(HasAvailableSortTypes(ctx));
}

TEST_F(SampleAvailabilityTest, WithoutOptionsOnlyTheOffValuesRemain) {
  DriverContext *ctx = Context({});
  ASSERT_NE(ctx, nullptr);
  // The 0 that remains is an off value, so the list is not empty although no sort type is
  // available.
  EXPECT_EQ(Listed(ctx, kQdmSortType), std::vector<LONGLONG>{0});
  EXPECT_FALSE(HasAvailableValue(ctx, kQdmStapleType));
  EXPECT_FALSE(HasAvailableSortTypes(ctx));
}
