// The font lists in printer data: the first load that writes the model's lists, a table
// with a missing pair, the numbered pairs of a shorter table, a failed save that keeps the
// older values, the default table, and the kind-0 skip of an unchanged list.
#include <gtest/gtest.h>

#include "model/model_fonts.h"
#include "persistence/device_store.h"
#include "persistence/font_store.h"
#include "core_build_guard.h"
#include "persistence_store_fixture.h"
#include "settings/font_lists.h"

using korvtest::PrinterDataWatch;
using korvtest::StoreTest;

namespace {

// Runs the font list loads and saves against printer data and checks both sides, the stored values
// and the lists held by a context. SetUp installs a small model (three device fonts, one cartridge
// font, two substitutions) that a load falls back to when the store has no list. Tests put values
// in with Store or SaveTable, load them into a new context and read the table back through Table
// and TableCount. PrinterDataWatch records the writes made while it lives and can refuse one of
// them. The model override holds for the whole process, so TearDown has to remove it.
class FontStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    for (DWORD i = 0; i < 3; ++i) {
      // The ids run from 100 to 102 and the names from "F0" to "F2". The arrays start zeroed,
      // which ends each two-character name.
      deviceFonts_[i].id = 100 + i;
      deviceFonts_[i].name[0] = u'F';
      deviceFonts_[i].name[1] = static_cast<char16_t>(u'0' + i);
    }
    cartridges_[0].id = 7;
    cartridges_[0].name[0] = u'C';
    for (DWORD i = 0; i < 2; ++i) {
      // Both pairs share the TrueType name "M"; the device names "a" and "b" are what tells them
      // apart.
      substitutions_[i].trueTypeName[0] = u'M';
      substitutions_[i].deviceFontName[0] = static_cast<char16_t>(u'a' + i);
    }
    lists_ = {deviceFonts_, 3, cartridges_, 1, substitutions_, 2};
    // The override is given the address of a member, so it must not outlast this fixture object.
    SetModelFontListsOverride(&lists_);
  }
  void TearDown() override {
    SetModelFontListsOverride(nullptr);
    StoreTest::TearDown();
  }
  // The setting holds the table's address as a number. It reads as null while the context has no
  // table, so check TableCount before indexing.
  static const FontSubstitutionRecord *Table(DriverContext *ctx) {
    return reinterpret_cast<const FontSubstitutionRecord *>(
        static_cast<UINT_PTR>(GetSettingRaw(ctx, kQdmFontTable, nullptr)));
  }
  static DWORD TableCount(DriverContext *ctx) {
    return static_cast<DWORD>(GetSettingRaw(ctx, kQdmFontTableNum, nullptr));
  }
  // A table of `count` pairs "T<tag><i>" -> "D<tag><i>" saved from a fresh context.
  bool SaveTable(DWORD count, char16_t tag) {
    // A context of its own for each save keeps the lists of the calling test's contexts out of the
    // stored table.
    DriverContext *ctx = MakeContext();
    if (ctx == nullptr) return false;
    SetFontSubstitutionTable(ctx, count, MakeSubstitutionList(count, tag));
    return SaveFontSubstitutionList(admin_, ctx, 0) != FALSE;
  }
  // Counts are stored as two bytes, low byte first: 03 00 is 3. A missing value or another size
  // gives 0xFFFFFFFF, which no two-byte count can equal.
  DWORD StoredCount(const std::u16string &name) {
    std::vector<uint8_t> bytes;
    if (!Stored(name, &bytes) || bytes.size() != 2) return 0xFFFF'FFFFu;
    return static_cast<DWORD>(bytes[0] | (bytes[1] << 8));
  }
  bool Has(const std::u16string &name) {
    std::vector<uint8_t> bytes;
    return Stored(name, &bytes);
  }

  FontListRecord deviceFonts_[3]{};
  FontListRecord cartridges_[1]{};
  FontSubstitutionRecord substitutions_[2]{};
  ModelFontLists lists_{};
};

}  // namespace

TEST_F(FontStoreTest, FirstLoadWritesTheModelsListsAndReadsThemBack) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  EXPECT_TRUE(LoadFontLists(admin_, ctx));
  std::vector<uint8_t> count, list;
  ASSERT_TRUE(Stored(u"DeviceFontNum", &count));
  EXPECT_EQ(count, Le(3, 2));
  ASSERT_TRUE(Stored(u"DeviceFont", &list));
  ASSERT_EQ(list.size(), 3u * sizeof(FontListRecord));
  EXPECT_EQ(std::memcmp(list.data(), deviceFonts_, list.size()), 0);
  // The count joins both lists, 3 device fonts and 1 cartridge font. Indexes 0 to 2 are the device
  // fonts, so index 3 is the cartridge font "C".
  EXPECT_EQ(GetFontCount(ctx), 4u);
  EXPECT_EQ(std::u16string(GetDeviceFontNameByIndex(ctx, 2)), u"F2");
  EXPECT_EQ(std::u16string(GetDeviceFontNameByIndex(ctx, 3)), u"C");
  ASSERT_EQ(TableCount(ctx), 2u);
  EXPECT_EQ(Table(ctx)[1].deviceFontName[0], u'b');
  EXPECT_EQ(StoredCount(u"FontTableNum"), 2u);

  // Stored lists win over the model's from now on.
  Store(u"DeviceFontNum", Le(1, 2));
  // The stored list is cut to one record so that it differs from the model's three. A load that
  // still preferred the model would give a count of 3.
  Store(u"DeviceFont", std::vector<uint8_t>(list.begin(), list.begin() + sizeof(FontListRecord)));
  DriverContext *later = MakeContext();
  ASSERT_NE(later, nullptr);
  EXPECT_TRUE(LoadDeviceFontList(admin_, later));
  EXPECT_EQ(GetSettingRaw(later, kQdmDeviceFontNum, nullptr), 1u);
}

// With no stored list and no model to fall back to, a load succeeds with an empty list. It also
// leaves the store alone: no count of zero is written.
TEST_F(FontStoreTest, WithoutModelListsAMissingListStaysEmpty) {
  SetModelFontListsOverride(nullptr);
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  EXPECT_TRUE(LoadDeviceFontList(admin_, ctx));  // nothing to write: TRUE, empty
  EXPECT_EQ(GetSettingRaw(ctx, kQdmDeviceFontNum, nullptr), 0u);
  EXPECT_TRUE(LoadFontSubstitutionList(admin_, ctx));
  EXPECT_EQ(TableCount(ctx), 0u);
  EXPECT_FALSE(Has(u"DeviceFontNum"));
  EXPECT_FALSE(Has(u"FontTableNum"));
}

TEST_F(FontStoreTest, MissingPairLeavesTheTableEmpty) {
  std::vector<uint8_t> name(64, 0);
  // The low byte of the first UTF-16 character; the zero bytes after it complete the character and
  // end the name.
  name[0] = 'X';
  Store(u"FontTableNum", Le(2, 2));
  Store(u"TTFontTable1", name);
  Store(u"DevFontTable1", name);
  // DevFontTable2 is the gap: the count promises two pairs and the second has just its TrueType
  // half.
  Store(u"TTFontTable2", name);
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  // One missing half drops the whole table from the context, pair 1 included, so a count never
  // stands beside a partly filled table.
  EXPECT_FALSE(LoadFontSubstitutionList(admin_, ctx));
  EXPECT_EQ(TableCount(ctx), 0u);
  EXPECT_EQ(Table(ctx), nullptr);
  FontSubstitutionRecord records[2];
  // Called directly, the reader gives back the error code and keeps what it had read before the
  // gap: pair 1 holds "X", pair 2 is blank.
  EXPECT_EQ(ReadFontSubstitutionTable(admin_, records, 2, 0), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(records[0].trueTypeName[0], u'X');
  EXPECT_EQ(records[1].trueTypeName[0], 0);  // the pair that could not be read
  // A null target is answered with an error code instead of a read.
  EXPECT_EQ(ReadFontSubstitutionTable(admin_, nullptr, 2, 0), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

// The libraries without a user interface leave the pairs beyond a shorter table; the
// count still bounds the read.
TEST_F(FontStoreTest, WithoutTheUserInterfaceAShorterTableLeavesThePairsBeyondIt) {
  for (DWORD build : {CORE_BUILD_SETTINGS_API, CORE_BUILD_RENDERING}) {
    // The guard lives for one pass of the loop, so the setting for one build ends before the next
    // pass begins.
    CoreBuildGuard guard(build, [this] { ReleaseContexts(); });
    ASSERT_TRUE(SaveTable(5, u'a'));
    // Pairs 4 and 5 of the first table stay in the store. The count of 3 is what keeps the load
    // below from picking them up.
    ASSERT_TRUE(SaveTable(3, u'b'));
    EXPECT_EQ(StoredCount(u"FontTableNum"), 3u);
    EXPECT_TRUE(Has(u"TTFontTable5")) << build;
    EXPECT_TRUE(Has(u"DevFontTable4")) << build;
    DriverContext *ctx = MakeContext();
    ASSERT_NE(ctx, nullptr);
    ASSERT_TRUE(LoadFontSubstitutionList(admin_, ctx));
    EXPECT_EQ(TableCount(ctx), 3u);
  }
}

TEST_F(FontStoreTest, ShorterTableRemovesThePairsBeyondIt) {
  ASSERT_TRUE(SaveTable(5, u'a'));
  ASSERT_TRUE(SaveTable(3, u'b'));
  EXPECT_EQ(StoredCount(u"FontTableNum"), 3u);
  // Both counts follow the shorter table, unlike after the refused save in the next test, where
  // both stay at 5.
  EXPECT_EQ(StoredCount(u"LastFontTableNum"), 3u);
  // Value names count from 1 and records from 0, so pair 3 is Table(ctx)[2], saved as "Db2".
  for (int i = 1; i <= 5; ++i) {
    std::u16string trueType = u"TTFontTable", device = u"DevFontTable";
    trueType += static_cast<char16_t>(u'0' + i);
    device += static_cast<char16_t>(u'0' + i);
    EXPECT_EQ(Has(trueType), i <= 3) << i;
    EXPECT_EQ(Has(device), i <= 3) << i;
  }
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  ASSERT_TRUE(LoadFontSubstitutionList(admin_, ctx));
  ASSERT_EQ(TableCount(ctx), 3u);
  EXPECT_EQ(std::u16string(Table(ctx)[2].deviceFontName), u"Db2");
}

TEST_F(FontStoreTest, FailedSaveKeepsTheOlderValues) {
  ASSERT_TRUE(SaveTable(5, u'a'));
  {
    // The watch lives in this inner block so that its refusal is gone before the table is saved
    // again further down.
    PrinterDataWatch watch;
    // Pair 1 has been written when the save stops at pair 2.
    watch.Refuse(u"TTFontTable2", 1, ERROR_WRITE_FAULT);
    EXPECT_FALSE(SaveTable(3, u'b'));
  }
  // The counts are written after the pairs, so a save that stops among the pairs never reaches
  // them. The store still describes five readable pairs, the first one new.
  EXPECT_EQ(StoredCount(u"FontTableNum"), 5u);
  EXPECT_EQ(StoredCount(u"LastFontTableNum"), 5u);
  EXPECT_TRUE(Has(u"TTFontTable4"));
  EXPECT_TRUE(Has(u"DevFontTable5"));
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  ASSERT_TRUE(LoadFontSubstitutionList(admin_, ctx));
  ASSERT_EQ(TableCount(ctx), 5u);
  const char16_t *expected[] = {u"Db0", u"Da1", u"Da2", u"Da3", u"Da4"};  // pair 1 new, 2 to 5 old
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::u16string(Table(ctx)[i].deviceFontName), expected[i]) << i;
  // Saved again once the writes go through, the table ends as a plain save would.
  ASSERT_TRUE(SaveTable(3, u'b'));
  // The stored counts were still 5 after the failed save, and this save removes pair 4 as it would
  // after a successful one.
  EXPECT_EQ(StoredCount(u"FontTableNum"), 3u);
  EXPECT_FALSE(Has(u"TTFontTable4"));
}

TEST_F(FontStoreTest, DefaultTableIsKeptApartAndReplacesTheListWhenNoneIsGiven) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  // The default table goes under names of its own (DefFontTableNum, DevFontDefTable2), so the
  // ordinary table still counts as not stored.
  ASSERT_TRUE(EnsureDefaultFontSubstitution(admin_, ctx));
  EXPECT_EQ(StoredCount(u"DefFontTableNum"), 2u);
  EXPECT_TRUE(Has(u"DevFontDefTable2"));
  EXPECT_FALSE(Has(u"FontTableNum"));
  EXPECT_FALSE(Has(u"LastFontTableNum"));
  SetFontSubstitutionTable(ctx, 4, MakeSubstitutionList(4, u'u'));
  ASSERT_EQ(TableCount(ctx), 4u);
  // A count of 0 with a null list does not empty the setting: the default table takes its place, 2
  // pairs instead of the 4 set before.
  SetFontSubstitutionTable(ctx, 0, nullptr);
  ASSERT_EQ(TableCount(ctx), 2u);
  EXPECT_EQ(Table(ctx)[0].deviceFontName[0], u'a');
  // Already there: the default table is not written again.
  PrinterDataWatch watch;
  EXPECT_TRUE(EnsureDefaultFontSubstitution(admin_, ctx));
  EXPECT_TRUE(watch.sets().empty());
}

TEST_F(FontStoreTest, KindZeroSkipsAnUnchangedListWhenAskedTo) {
  DriverContext *ctx = MakeContext(admin_, 0);
  ASSERT_NE(ctx, nullptr);
  ASSERT_TRUE(LoadFontLists(admin_, ctx));
  // Takes the loaded lists as the state to compare with; the save below finds no difference and
  // writes nothing.
  SaveOriginalSettings(ctx);
  // Created after the load, because a first load writes the model's lists and those writes would
  // be counted too.
  PrinterDataWatch watch;
  EXPECT_TRUE(SaveFontListsIfChanged(admin_, ctx));
  EXPECT_TRUE(watch.sets().empty());
  EXPECT_TRUE(SaveDeviceFontList(admin_, ctx, 0));  // without the flag it is written
  // The two writes are the count and the list.
  EXPECT_EQ(watch.sets().size(), 2u);
  watch.Clear();
  // Changes the substitution table alone, so the names recorded next must not include the device
  // or cartridge fonts.
  SetFontSubstitutionTable(ctx, 1, MakeSubstitutionList(1, u'z'));
  EXPECT_TRUE(SaveFontListsIfChanged(admin_, ctx));
  std::vector<std::u16string> names = watch.setNames();
  // The order matters as well as the names: pairs first, then LastFontTableNum, and FontTableNum
  // last, so that the count is not changed before its pairs are in place.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"TTFontTable1", u"DevFontTable1", u"LastFontTableNum", u"FontTableNum"}));
  // An empty list is not written and says so.
  DriverContext *empty = MakeContext();
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(SaveOptionFontList(admin_, empty, 0));
}

// The three lists loaded together take their values from one read of the printer's values;
// each case must come out as the lists' own loads (one spooler read a value) give it.
TEST_F(FontStoreTest, ListsLoadedTogetherComeOutAsTheirOwnLoadsGiveThem) {
  using Values = std::vector<std::pair<std::u16string, std::vector<uint8_t>>>;
  auto bytesOf = [](const void *data, size_t size) {
    const auto *p = static_cast<const uint8_t *>(data);
    return std::vector<uint8_t>(p, p + size);
  };
  // Makes a value of an exact byte size with one character at its start. 64 bytes is the full size
  // used in `whole`, 66 is over it and 6 is well short of it.
  auto name = [](char16_t first, size_t bytes) {
    std::vector<uint8_t> text(bytes, 0);
    if (bytes >= 2) text[0] = static_cast<uint8_t>(first);
    return text;
  };
  const std::vector<uint8_t> two = bytesOf(deviceFonts_, 2 * sizeof(FontListRecord));
  const std::vector<uint8_t> one = bytesOf(cartridges_, sizeof(FontListRecord));
  const Values whole = {{u"DeviceFontNum", Le(2, 2)},  {u"DeviceFont", two},         {u"OptionFontNum", Le(1, 2)},
                        {u"OptionFont", one},          {u"FontTableNum", Le(2, 2)}, {u"TTFontTable1", name('A', 64)},
                        {u"DevFontTable1", name('B', 64)}, {u"TTFontTable2", name('C', 64)},
                        {u"DevFontTable2", name('D', 64)}};
  struct Case {
    const char *what;
    Values changes;  // over `whole`; an empty value name removes it
    bool writes;     // a count that cannot be read: the model's list is written
  };
  const Case cases[] = {
      {"as saved", {}, false},
      {"names in other cases",
       {{u"DeviceFontNum", {}}, {u"devicefontnum", Le(2, 2)}, {u"TTFontTable2", {}}, {u"ttFONTtable2", name('E', 64)}}, false},
      {"a list longer than its count", {{u"DeviceFont", bytesOf(deviceFonts_, 3 * sizeof(FontListRecord))}}, false},
      {"a list shorter than its count", {{u"OptionFontNum", Le(2, 2)}}, false},
      {"a count of three bytes", {{u"DeviceFontNum", Le(2, 3)}}, true},
      {"a pair missing", {{u"DevFontTable2", {}}}, false},
      {"a name too long", {{u"TTFontTable1", name('F', 66)}}, false},
      {"a short name", {{u"DevFontTable1", name('G', 6)}}, false},
      {"values beyond the first room", {{u"Padding", std::vector<uint8_t>(40000, 7)}}, false},
  };
  for (const Case &c : cases) {
    // The cases share one printer. Besides the usual names, the spellings and the padding that
    // single cases add must go, or they would be read in the next case.
    for (const auto &[valueName, unused] : whole) DeletePrinterDataW(admin_, valueName.c_str());
    DeletePrinterDataW(admin_, u"devicefontnum");
    DeletePrinterDataW(admin_, u"ttFONTtable2");
    DeletePrinterDataW(admin_, u"Padding");
    Values values = whole;
    for (const auto &change : c.changes) {
      const auto &valueName = change.first;
      if (change.second.empty()) {
        // Names are compared exactly here, so the case with other spellings has to remove the
        // usual name before it adds its own.
        std::erase_if(values, [&](const auto &v) { return v.first == valueName; });
      } else {
        // A changed value is appended while the old one stays in the list. The loop below stores
        // in order, so the later bytes replace the earlier ones under the same name.
        values.emplace_back(valueName, change.second);
      }
    }
    for (const auto &[valueName, bytes] : values) Store(valueName, bytes);
    // Two contexts, because a load puts its lists into the context; in a single one the second
    // load would cover the result of the first.
    DriverContext *together = MakeContext(), *apart = MakeContext();
    ASSERT_NE(together, nullptr);
    ASSERT_NE(apart, nullptr);
    PrinterDataWatch watch;
    // The single & makes all three loads run. With && a FALSE from the first would skip the others
    // and leave their lists unloaded in `apart`.
    const BOOL each = LoadDeviceFontList(admin_, apart) & LoadOptionFontList(admin_, apart) &
                      LoadFontSubstitutionList(admin_, apart);
    const BOOL loaded = LoadFontLists(admin_, together);
    EXPECT_EQ(loaded, each) << c.what;
    EXPECT_EQ(watch.sets().empty(), !c.writes) << c.what;
    // Each tuple holds the id of the count, the id of the list and the size of one record; the
    // size times the count gives the bytes to compare.
    for (auto [countId, listId, record] : {std::tuple{kQdmDeviceFontNum, kQdmDeviceFont, sizeof(FontListRecord)},
                                           std::tuple{kQdmOptionFontNum, kQdmOptionFont, sizeof(FontListRecord)},
                                           std::tuple{kQdmFontTableNum, kQdmFontTable, sizeof(FontSubstitutionRecord)}}) {
      const ULONGLONG count = GetSettingRaw(together, countId, nullptr);
      // Has to stop the test on a difference: the count sizes the memcmp below, and a larger one
      // would read past the shorter list.
      ASSERT_EQ(count, GetSettingRaw(apart, countId, nullptr)) << c.what << " " << countId;
      const void *a = reinterpret_cast<const void *>(static_cast<UINT_PTR>(GetSettingRaw(together, listId, nullptr)));
      const void *b = reinterpret_cast<const void *>(static_cast<UINT_PTR>(GetSettingRaw(apart, listId, nullptr)));
      // Once both are known to be null or both set, testing `a` alone is enough before the
      // compare.
      ASSERT_EQ(a == nullptr, b == nullptr) << c.what << " " << listId;
      if (a != nullptr) {
        EXPECT_EQ(std::memcmp(a, b, record * count), 0) << c.what << " " << listId;
      }
    }
  }
}
