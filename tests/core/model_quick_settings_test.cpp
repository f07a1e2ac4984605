// The quick-settings block on a light context: the quick-set list and its mask, the codes
// and the settings they write, the Transacts of touched settings, the output-tray list and
// the availability block.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "devmode_private.h"
#include "model/devmode_merge.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/model_seams.h"
#include "model/quick_settings.h"
#include "model_builder.h"
#include "settings/generated/setting_ids.h"
#include "settings_fixture.h"
#include "static_tables.h"
#include "settings_item.h"

using korvtest::C;
using korvtest::End;
using korvtest::ModelBuilder;
using korvtest::Op;
using korvtest::S;

namespace {

using Bytes = std::vector<BYTE>;
using Writes = std::vector<std::pair<DWORD, ULONGLONG>>;

// Allowed values the availability is given, by setting.
std::map<DWORD, std::vector<LONGLONG>> g_allowed;
// Stands in for the allowed-value query and can be called in two steps. A null or too small array
// returns 1 but still delivers the count, so the caller can size its array and ask again. A null
// array returns 1 even for an empty list.
int AllowedFromTable(DriverContext *, DWORD id, DWORD capacity, LONGLONG *values, DWORD *count) {
  // Indexing adds an empty list for an unknown setting, so a setting the test doesn't mention
  // simply allows nothing.
  const std::vector<LONGLONG> &list = g_allowed[id];
  *count = (DWORD)list.size();
  if (values == nullptr || capacity < list.size()) return 1;
  for (size_t i = 0; i < list.size(); ++i) values[i] = list[i];
  return 0;
}

// Runs the quick-settings code on a bare context whose model each test builds node by node. A
// request is a copy of the context's DEVMODE with code bytes written into its private block;
// applying it changes the copy, and the helpers below read settings out of that copy. Availability
// goes the other way, from model and settings into bytes of the context's own DEVMODE. The
// allowed-value table and the seam override are global, so they are reset around each test.
class QuickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sc_.ctx()->model = builder_.model();
    // Paired with FreeRuleStack in TearDown. Tests that attach Judges or Transacts to the model
    // evaluate rules through this context.
    ASSERT_EQ(AllocRuleStack(ctx()), 0);
    // These are dmSize and dmDriverExtra: a public part of 220 bytes followed by 1016 private
    // ones.
    WriteLe16(sc_.bytes() + 68, 220);
    WriteLe16(sc_.bytes() + 70, 1016);
    g_allowed.clear();
  }
  void TearDown() override {
    // The override is a global pointer, and left in place it would steer the tests that follow.
    SetModelSeamOverride(nullptr);
    FreeRuleStack(ctx());
  }
  DriverContext *ctx() { return sc_.ctx(); }
  Bytes Devmode() { return Bytes(sc_.bytes(), sc_.bytes() + KORV_DEVMODE_TOTAL_SIZE); }
  // The context's DEVMODE with a valid request block of mode 0 and these bytes.
  Bytes Request(std::initializer_list<std::pair<size_t, BYTE>> bytes) {
    // Settings already in the context travel along in the copy, so a test prepares the incoming
    // DEVMODE by setting the context first. Offsets count from the start of the request block, and
    // one that falls outside the buffer is dropped.
    Bytes dm = Devmode();
    dm[DM_OFS_YCOM_MEMBER + QUICK_BYTE_VALID] = 1;
    for (const auto &b : bytes) {
      const size_t at = DM_OFS_YCOM_MEMBER + b.first;
      if (at < dm.size()) dm[at] = b.second;
    }
    return dm;
  }
  // A raw value read from a DEVMODE of this layout.
  ULONGLONG RawIn(const Bytes &dm, DWORD id) {
    // The setting accessor works on the context alone, so the foreign bytes are swapped in for one
    // read and the saved ones put back. `dm` must not be longer than the context's buffer.
    const Bytes saved = Devmode();
    std::memcpy(sc_.bytes(), dm.data(), dm.size());
    const ULONGLONG raw = GetSettingRaw(ctx(), id, nullptr);
    std::memcpy(sc_.bytes(), saved.data(), saved.size());
    return raw;
  }
  // Whether every byte of the setting in `dm` is 0xFF.
  bool AllOnesIn(const Bytes &dm, DWORD id) {
    SettingItem *item = sc_.item(id);
    // Both buffers share one layout, so the item's distance from the start of the context's
    // DEVMODE is also its position in `dm`. An item reaching past the end counts as not all ones.
    const size_t at = (size_t)(GetItemAddress(ctx(), item) - sc_.bytes());
    bool ones = at + ITEM_SIZE(item) <= dm.size();
    for (size_t k = at; ones && k < at + ITEM_SIZE(item); ++k) ones = dm[k] == 0xFF;
    return ones;
  }

  SettingsContext sc_;
  ModelBuilder builder_;
};

// The position in the list is the bit number: the resolution at index 1 returns 2, and the print
// area at index 18 returns 1 << 18. Reordering the list would therefore change the meaning of
// every mask built from it.
TEST_F(QuickTest, TheQuickSetListGivesEachSettingItsBitAndNothingElse) {
  DWORD count = 0;
  const WORD *list = GetQuickSetList(&count);
  ASSERT_EQ(count, 19u);
  // The terminator sits just past the counted entries and isn't included in the count.
  EXPECT_EQ(list[19], 0xFFFF);
  const std::vector<WORD> expected = {QUICK_SETTING_RUN_MODE, kQdmDstResolutionW, kQdmOutPaperSize, kQdmOutputTrayID,
                                      kQdmFuncSelectScale, kQdmFuncSelectNup, kQdmFuncSelectDuplex, kQdmFuncSelectSort,
                                      kQdmFuncSelectPunch, kQdmFuncSelectStaple, kQdmScaleType, kQdmScaleH,
                                      kQdmNUPPOSTKind, kQdmNUPType, kQdmDuplexType, kQdmSortType, kQdmPunchType,
                                      kQdmStapleType, kQdmExtPrintArea};
  EXPECT_EQ(std::vector<WORD>(list, list + count), expected);
  for (DWORD n = 0; n < count; ++n) {
    SCOPED_TRACE(list[n]);
    EXPECT_EQ(QuickSetSetting(ctx(), list[n], 1), 1u << n);
    if (list[n] != QUICK_SETTING_RUN_MODE) {
      EXPECT_EQ(GetSettingRaw(ctx(), list[n], nullptr), 1u);
    }
  }
  // Cleared first, so the 0 read afterwards shows that the refused write of 1 had no effect.
  SetSettingRaw(ctx(), kDmCollate, 0);
  EXPECT_EQ(QuickSetSetting(ctx(), kDmCollate, 1), 0u);
  EXPECT_EQ(GetSettingRaw(ctx(), kDmCollate, nullptr), 0u) << "a setting outside the list is not written";
}

// `expected` names only the settings a case cares about; others may change unnoticed. The offsets
// in `bytes` are relative to the request block.
struct CodeCase {
  const char *what;
  std::vector<std::pair<size_t, BYTE>> bytes;
  std::vector<std::pair<DWORD, ULONGLONG>> before;  // settings of the incoming DEVMODE
  Writes expected;                                  // ~0: all ones of the setting's width
};

TEST_F(QuickTest, EachCodeWritesItsSettings) {
  constexpr ULONGLONG kOnes = ~0ULL;
  // The scale code spans two bytes, low byte first. Small values are percentages, 16385 and 16389
  // are presets for 67 and 88, and 20000 is a plain number again. A code without a value writes
  // all ones. Switching staple off keeps the type at 34. With the sort byte left at 0, kDmCollate
  // follows the sort switch the DEVMODE already had.
  const CodeCase cases[] = {
      {"paper A4", {{13, 2}}, {{QUICK_SETTING_RUN_MODE, 1}}, {{kQdmOutPaperSize, 9}, {QUICK_SETTING_RUN_MODE, 0}}},
      {"paper 18", {{13, 18}}, {}, {{kQdmOutPaperSize, 269}}},
      {"paper 16 has none", {{13, 16}}, {}, {{kQdmOutPaperSize, kOnes}}},
      {"paper 40 has none", {{13, 40}}, {}, {{kQdmOutPaperSize, kOnes}}},
      {"scale 16389", {{10, 16389 & 0xFF}, {11, 16389 >> 8}}, {},
       {{kQdmFuncSelectScale, 1}, {kQdmScaleType, 1}, {kQdmScaleH, 88}, {kQdmScaleV, 88}}},
      {"scale 16385", {{10, 16385 & 0xFF}, {11, 16385 >> 8}}, {}, {{kQdmScaleH, 67}}},
      {"scale 250", {{10, 250}}, {}, {{kQdmScaleType, 1}, {kQdmScaleH, 250}, {kQdmScaleV, 250}}},
      {"scale 20000", {{10, 20000 & 0xFF}, {11, 20000 >> 8}}, {}, {{kQdmScaleH, 20000}}},
      {"staple 4", {{5, 4}}, {}, {{kQdmFuncSelectStaple, 1}, {kQdmStapleType, 50}}},
      {"staple 11", {{5, 11}}, {}, {{kQdmFuncSelectStaple, 1}, {kQdmStapleType, 50}}},
      {"staple 12", {{5, 12}}, {}, {{kQdmStapleType, 49}}},
      {"staple 13", {{5, 13}}, {}, {{kQdmFuncSelectStaple, 1}, {kQdmStapleType, kOnes}}},
      {"staple off", {{5, 1}}, {{kQdmFuncSelectStaple, 1}, {kQdmStapleType, 34}}, {{kQdmFuncSelectStaple, 0}, {kQdmStapleType, 34}}},
      {"duplex 3", {{2, 3}}, {}, {{kQdmFuncSelectDuplex, 1}, {kQdmDuplexType, 2}}},
      {"duplex off", {{2, 1}}, {{kQdmFuncSelectDuplex, 1}}, {{kQdmFuncSelectDuplex, 0}}},
      {"punch 4", {{4, 4}}, {}, {{kQdmFuncSelectPunch, 1}, {kQdmPunchType, 3}}},
      {"sort off", {{3, 1}}, {{kQdmFuncSelectSort, 1}, {kDmCollate, 1}}, {{kQdmFuncSelectSort, 0}, {kDmCollate, 0}}},
      {"sort 3", {{3, 3}}, {}, {{kQdmFuncSelectSort, 1}, {kQdmSortType, 4}, {kDmCollate, 1}}},
      {"sort 9", {{3, 9}}, {}, {{kQdmFuncSelectSort, 1}, {kQdmSortType, kOnes}}},
      {"sort left, already on", {{13, 2}}, {{kQdmFuncSelectSort, 1}, {kDmCollate, 0}}, {{kDmCollate, 1}}},
      {"sort left, off", {{13, 2}}, {{kQdmFuncSelectSort, 0}, {kDmCollate, 1}}, {{kDmCollate, 0}}},
      {"tray 3", {{6, 3}}, {}, {{kQdmOutputTrayID, 13}}},
      {"tray 7", {{6, 7}}, {}, {{kQdmOutputTrayID, 17}}},
      {"tray 17", {{6, 17}}, {}, {{kQdmOutputTrayID, 1}}},
      {"tray 18", {{6, 18}}, {}, {{kQdmOutputTrayID, kOnes}}},
      {"resolution 3", {{7, 3}}, {}, {{kQdmDstResolutionW, 1200}, {kDmPrintQuality, 1200}}},
      {"print area 2", {{8, 2}}, {}, {{kQdmExtPrintArea, 1}}},
      {"n-up 2 portrait", {{12, 2}}, {{kDmOrientation, 1}}, {{kQdmFuncSelectNup, 1}, {kQdmNUPPOSTKind, 1}, {kQdmNUPType, 1}}},
      {"n-up 2 landscape", {{12, 2}}, {{kDmOrientation, 2}}, {{kQdmNUPType, 3}}},
      {"n-up 5", {{12, 5}}, {}, {{kQdmNUPPOSTKind, 2}, {kQdmNUPType, 34}}},
      {"n-up 9", {{12, 9}}, {}, {{kQdmFuncSelectNup, 1}, {kQdmNUPPOSTKind, kOnes}, {kQdmNUPType, kOnes}}},
  };
  for (const CodeCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before Request, which copies the context's DEVMODE as it is at that moment.
    for (const auto &b : c.before) SetSettingRaw(ctx(), b.first, b.second);
    Bytes incoming = Request({});
    for (const auto &b : c.bytes) incoming[DM_OFS_YCOM_MEMBER + b.first] = b.second;
    // Taken after the `before` settings, so the comparison shows that applying the block gives the
    // context back exactly as it was.
    const Bytes own = Devmode();
    ASSERT_EQ(QuickApplyBlock(ctx(), incoming.data()), 1);
    EXPECT_EQ(Devmode(), own) << "the context's DEVMODE is restored";
    for (const auto &w : c.expected) {
      // All ones is compared over the setting's own width in bytes, because a narrower setting
      // read as a raw value would not equal the 64-bit marker.
      if (w.second == kOnes) {
        EXPECT_TRUE(AllOnesIn(incoming, w.first)) << "setting " << w.first;
      } else {
        EXPECT_EQ(RawIn(incoming, w.first), w.second) << "setting " << w.first;
      }
    }
    // The first 220 bytes aren't cleared, so what a case writes to the public part carries over to
    // later ones. A case that relies on such a field should set it in `before`.
    std::memset(sc_.bytes() + 220, 0, 1016);  // the next case starts from a clear private part
  }
}

// These two codes have no fixed tray. Their value comes from the row of an option that is marked
// present: code 14 takes the third field and code 15 the second.
TEST_F(QuickTest, TrayCodes14And15TakeTheFirstInstalledOptionsValues) {
  const QuickSettingRow *rows = GetQuickSettingTable();
  const QuickSettingRow &row = rows[2];  // a row with both values
  ASSERT_GT(row.secondField, 0);
  // Marks the row's option as present; the value taken must be this row's.
  SetSettingRaw(ctx(), row.settingId, 1);
  for (BYTE code : {14, 15}) {
    Bytes incoming = Request({{QUICK_BYTE_OUTPUT_TRAY, code}});
    ASSERT_EQ(QuickApplyBlock(ctx(), incoming.data()), 1);
    EXPECT_EQ(RawIn(incoming, kQdmOutputTrayID), (ULONGLONG)(code == 14 ? row.thirdField : row.secondField)) << +code;
  }
}

// Only the exact value 1 marks a block as valid, so 2 is ignored just like 0. An ignored block
// still returns 1, which means the return value can't tell a caller whether anything was applied;
// the merge flag does.
TEST_F(QuickTest, ABlockNotMarkedValidChangesNothingAndLeavesTheMergeFlag) {
  for (BYTE valid : {0, 2, 1}) {
    // Reset on each pass, so a MERGE_QUICK_BLOCK from an earlier pass can't be mistaken for a new
    // one. DM_MODIFY has to survive beside it.
    sc_.work()->mergeFlags = DM_MODIFY;
    Bytes incoming = Request({{QUICK_BYTE_PAPER, 2}});
    incoming[DM_OFS_YCOM_MEMBER + QUICK_BYTE_VALID] = valid;
    const Bytes before = incoming;
    ASSERT_EQ(QuickApplyBlock(ctx(), incoming.data()), 1);
    EXPECT_EQ(incoming == before, valid != 1) << +valid;
    EXPECT_EQ((sc_.work()->mergeFlags & MERGE_QUICK_BLOCK) != 0, valid == 1) << +valid;
    EXPECT_NE(sc_.work()->mergeFlags & DM_MODIFY, 0u);
  }
}

// Four features each write 7 to a marker of their own, so the markers show which Transacts ran. A
// paper request must fire those of the paper and of the run mode; the tray and staple markers must
// stay at 0.
TEST_F(QuickTest, OnlyTheTransactsOfTouchedSettingsRun) {
  // Each setting's Transact marks a setting of its own in the DEVMODE.
  const std::pair<WORD, WORD> marked[] = {{QUICK_SETTING_RUN_MODE, kDmCopies},
                                          {kQdmOutPaperSize, kDmScale},
                                          {kQdmOutputTrayID, kQdmSaturation},
                                          {kQdmStapleType, kDmDefaultSource}};
  WORD index = 30;
  for (const auto &m : marked) {
    FeatureNode *node = builder_.Node(index++, m.first, FEATURE_TYPE_PICK_ONE);
    ExclusiveRow *row = builder_.Row(node);
    builder_.Action(builder_.Transact(&row->transact, nullptr), m.second, 7);
  }
  Bytes incoming = Request({{QUICK_BYTE_PAPER, 2}});
  ASSERT_EQ(QuickApplyBlock(ctx(), incoming.data()), 1);
  EXPECT_EQ(RawIn(incoming, kDmCopies), 7u);
  EXPECT_EQ(RawIn(incoming, kDmScale), 7u);
  EXPECT_EQ(RawIn(incoming, kQdmSaturation), 0u);
  EXPECT_EQ(RawIn(incoming, kDmDefaultSource), 0u);
  // A staple request runs the staple type's and the run mode's, not the paper's.
  incoming = Request({{QUICK_BYTE_STAPLE, 2}});
  // The first request left the context's DEVMODE untouched, so this one starts with clear markers
  // and a 7 can only come from the staple request.
  ASSERT_EQ(QuickApplyBlock(ctx(), incoming.data()), 1);
  EXPECT_EQ(RawIn(incoming, kDmDefaultSource), 7u);
  EXPECT_EQ(RawIn(incoming, kDmScale), 0u);
}

// The settings the codes of the request can give, by code byte, for the availability check.
TEST_F(QuickTest, EveryOfferableValueACodeWritesHasOneAvailabilityBit) {
  DWORD count = 0;
  const QuickCapsBit *bits = GetQuickCapsBits(&count);
  std::set<std::pair<DWORD, WORD>> seen;
  BYTE used[32] = {};
  for (DWORD i = 0; i < count; ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i);
    EXPECT_LT(bits[i].byte, 32);
    EXPECT_EQ(bits[i].mask & (bits[i].mask - 1), 0) << "one bit";
    EXPECT_EQ(used[bits[i].byte] & bits[i].mask, 0) << "the bit is used once";
    used[bits[i].byte] |= bits[i].mask;
    EXPECT_TRUE(seen.insert({bits[i].settingId, bits[i].value}).second) << "the value is listed once";
  }
  // Tray codes 14 and 15 are left out because their values depend on the options present, and
  // paper code 16 because it has no value.
  struct Range {
    size_t byte;
    BYTE first, last;
    DWORD settingId;
  } ranges[] = {{QUICK_BYTE_SORT, 2, 4, kQdmSortType},          {QUICK_BYTE_PUNCH, 2, 4, kQdmPunchType},
                {QUICK_BYTE_STAPLE, 2, 12, kQdmStapleType},     {QUICK_BYTE_PAPER, 1, 15, kQdmOutPaperSize},
                {QUICK_BYTE_PAPER, 18, 18, kQdmOutPaperSize},   {QUICK_BYTE_RESOLUTION, 1, 3, kQdmDstResolutionW},
                {QUICK_BYTE_OUTPUT_TRAY, 1, 13, kQdmOutputTrayID}, {QUICK_BYTE_OUTPUT_TRAY, 16, 16, kQdmOutputTrayID}};
  for (const Range &r : ranges) {
    for (int code = r.first; code <= r.last; ++code) {
      Bytes incoming = Request({{r.byte, (BYTE)code}});
      ASSERT_EQ(QuickApplyBlock(ctx(), incoming.data()), 1);
      // Narrowed to a WORD to match the width of the values in the rows.
      const WORD value = (WORD)RawIn(incoming, r.settingId);
      EXPECT_EQ(seen.count({r.settingId, value}), 1u) << "byte " << r.byte << " code " << code << " value " << value;
    }
  }
}

// An output-tray feature with these option ids (value symbols of qdmOutputTrayID).
FeatureNode *TrayFeature(ModelBuilder &builder, std::initializer_list<WORD> options, WORD type = FEATURE_TYPE_PICK_ONE) {
  FeatureNode *node = builder.Node(53, kQdmOutputTrayID, type);
  builder.Options(node, options);
  return node;
}

// Option ids of the output-tray symbols and the trays they stand for.
constexpr WORD kTrayDefault = 24;      // 0
constexpr WORD kTrayUpper = 25;        // 2
constexpr WORD kTrayOneBin = 428;      // 13
constexpr WORD kTrayPostProof = 270;   // 14
constexpr WORD kTrayPost1 = 29;        // 15
constexpr WORD kTrayShift = 26;        // 5, a third value of the option table
constexpr WORD kTrayUpperShift = 266;  // 31, a second value of the option table

// An Item ties an option to a Judge, and a true Judge disables that option. Here tray 2 goes when
// kDmCopies is 2, and the rest keep their order in the list.
TEST_F(QuickTest, TrayCodesListTheOptionsTheRulesLeaveEnabled) {
  FeatureNode *node = TrayFeature(builder_, {kTrayDefault, kTrayUpper, kTrayOneBin, kTrayPost1});
  ExclusiveRow *row = builder_.Row(node);
  // The condition is in postfix order: the setting, the constant, then the comparison.
  builder_.Item(row, kTrayUpper, builder_.Judge({S(kDmCopies), C(2), Op(JUDGE_OP_EQUAL), End()}));
  LONG trays[8] = {};
  SetSettingRaw(ctx(), kDmCopies, 1);
  ASSERT_EQ(ListOutputTrayCodes(ctx(), trays), 4);
  EXPECT_EQ(std::vector<LONG>(trays, trays + 4), std::vector<LONG>({0, 2, 13, 15}));
  SetSettingRaw(ctx(), kDmCopies, 2);
  ASSERT_EQ(ListQuickTrayCodes(ctx(), trays, kQdmOutputTrayID), 3);
  EXPECT_EQ(std::vector<LONG>(trays, trays + 3), std::vector<LONG>({0, 13, 15}));
  // Without an array the rules are still applied, so the count is 3 and not 4. A caller can use it
  // to size the array.
  EXPECT_EQ(ListOutputTrayCodes(ctx(), nullptr), 3) << "counted without an array";
}

// Each of these returns -1, including the case where every option is disabled. A caller therefore
// never gets 0 to mean an empty tray list here.
TEST_F(QuickTest, TrayCodesFailForFeaturesTheyCannotRead) {
  struct Case {
    const char *what;
    std::vector<WORD> options;
    WORD type;
    bool allDisabled;
  } cases[] = {
      {"not PickOne", {kTrayDefault}, FEATURE_TYPE_NUMERIC, false},
      {"no options", {}, FEATURE_TYPE_PICK_ONE, false},
      {"an option without a value symbol", {kTrayDefault, 9999}, FEATURE_TYPE_PICK_ONE, false},
      {"every option disabled", {kTrayDefault, kTrayUpper}, FEATURE_TYPE_PICK_ONE, true},
  };
  LONG trays[8] = {};
  EXPECT_EQ(ListOutputTrayCodes(ctx(), trays), -1) << "no feature";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ModelBuilder builder;
    ctx()->model = builder.model();
    FeatureNode *node = builder.Node(53, kQdmOutputTrayID, c.type);
    // Options are added one at a time, so an empty list leaves the node without any.
    for (WORD o : c.options) builder.Options(node, {o});
    if (c.allDisabled) {
      ExclusiveRow *row = builder.Row(node);
      for (WORD o : c.options) builder.Item(row, o, builder.Judge({C(1), End()}));
    }
    EXPECT_EQ(ListOutputTrayCodes(ctx(), trays), -1);
  }
  // The last local builder is gone by now, so the context must point at a live model again before
  // TearDown runs.
  ctx()->model = builder_.model();
}

// The lists mix values that have a bit with some that need not: three sort values give just two
// bits in byte 2. Bytes 3, 11, 12 and 17 hold the same values when no lists exist at all, as the
// next test shows.
TEST_F(QuickTest, AvailabilityOffersTheCodesOfWhatThePrinterHas) {
  // Static because the override keeps its address after this statement; the table must outlive
  // every call made through it.
  static const ModelSeamTable seams = [] {
    ModelSeamTable t{};
    t.listAllowedValues = &AllowedFromTable;
    return t;
  }();
  SetModelSeamOverride(&seams);
  g_allowed[kQdmSortType] = {0, 1, 6};
  g_allowed[kQdmPunchType] = {2};
  g_allowed[kQdmStapleType] = {0, 34, 17, 67, 66, 49};
  g_allowed[kQdmOutPaperSize] = {9, 1, 5, 66, 269, 7};
  // The resolution list: 152 offers the modes of 600 and 1200 dpi.
  builder_.Node(70, static_cast<WORD>(kQdmDstResolutionW), FEATURE_TYPE_NUMERIC);
  builder_.Options(builder_.Node(71, static_cast<WORD>(kQdmDstResolutionBoth), FEATURE_TYPE_PICK_ONE), {86, 87});
  SetSettingRaw(ctx(), kQdmDstResolutionW, 600);
  TrayFeature(builder_, {kTrayDefault, kTrayOneBin, kTrayPostProof, kTrayShift, kTrayUpperShift});
  BYTE *member = sc_.bytes() + DM_OFS_YCOM_MEMBER;
  // Filled with a non-zero pattern, so the zeros expected at the end prove that the request block
  // was cleared.
  std::memset(member, 0x5A, KORV_QUICK_BLOCK_SIZE);
  BYTE expected[32] = {};
  expected[2] = 0x05;
  expected[3] = 3;
  expected[4] = 0x02;
  expected[5] = 0x01 | 0x08 | 0x80;
  expected[6] = 0x01 | 0x04;
  expected[7] = 0x02 | 0x01 | 0x04;
  expected[8] = 0x80 | 0x20 | 0x40;
  expected[10] = 0x06;
  expected[11] = 1;
  expected[12] = 0x3F;
  expected[13] = 0x02 | 0x80;
  expected[14] = 0x01 | 0x40;
  expected[15] = 0x02;
  expected[17] = 1;
  for (ULONGLONG duplex : {0u, 1u}) {
    SetSettingRaw(ctx(), kQdmSourceOptionTypeDuplex, duplex);
    // Byte 1 is the only one that follows the duplex unit: 7 when it is fitted, 0 when it is not.
    expected[1] = duplex != 0 ? 7 : 0;
    ASSERT_EQ(QuickBuildAvailability(ctx()), 1);
    EXPECT_EQ(Bytes(sc_.bytes() + DM_OFS_YCOM_CAPS, sc_.bytes() + DM_OFS_YCOM_CAPS + 32), Bytes(expected, expected + 32))
        << "duplex unit " << duplex;
    EXPECT_EQ(Bytes(member, member + 32), Bytes(32, 0)) << "the request block is cleared";
  }
}

// Empty lists are not an error. The block is still built and returns 1, with the bytes that don't
// depend on any list.
TEST_F(QuickTest, AvailabilityWithoutListsKeepsTheFixedCodesAndTheDriversResolution) {
  // No setting offers any value.
  static const ModelSeamTable none = [] {
    ModelSeamTable t{};
    t.listAllowedValues = [](DriverContext *, DWORD, DWORD, LONGLONG *, DWORD *count) -> int {
      *count = 0;
      return 0;
    };
    return t;
  }();
  SetModelSeamOverride(&none);
  SetSettingRaw(ctx(), kQdmDstResolutionW, 1200);
  ASSERT_EQ(QuickBuildAvailability(ctx()), 1);
  BYTE expected[32] = {};
  expected[3] = 3;
  expected[7] = 0x02;
  // 0x02 is present here without a list and also in the full test, so this bit doesn't come from
  // the allowed values.
  expected[10] = 0x02;  // no resolution feature: the driver's 600 dpi, whatever 38 holds
  expected[11] = 1;
  expected[12] = 0x3F;
  expected[17] = 1;
  EXPECT_EQ(Bytes(sc_.bytes() + DM_OFS_YCOM_CAPS, sc_.bytes() + DM_OFS_YCOM_CAPS + 32), Bytes(expected, expected + 32));
  // A null context is the failure case and returns 0, against 1 for success.
  EXPECT_EQ(QuickBuildAvailability(nullptr), 0);
}

}  // namespace
