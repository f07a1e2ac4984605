// Lookups of a loaded description by setting id: slots and the list walk, type words,
// defaults, option counts, the usable node, the free-size node, the font-list copies and
// the node queries behind the display text and alternate labels.
#include <gtest/gtest.h>

#include <string>

#include "model/feature_lookup.h"
#include "model/model_fonts.h"
#include "model/rule_compiler.h"
#include "model_builder.h"
#include "model_rule_fixture.h"
#include "services/memory.h"
#include "settings/generated/setting_ids.h"
#include "settings_fixture.h"

using korvtest::C;
using korvtest::End;
using korvtest::ModelBuilder;
using korvtest::Op;
using korvtest::S;

namespace {

// Adds nothing to the fixture. The tests build nodes through builder_ and query them through
// ctx(); each test gets a new fixture object, so the nodes and settings of one do not reach the
// next.
class LookupTest : public korvtest::ModelRuleTest {};

}  // namespace

TEST_F(LookupTest, SlotsAnswerTheirRangesAndOtherIdsWalkTheList) {
  FeatureNode *walked = builder_.Node(1, 1544, FEATURE_TYPE_BOOLEAN);
  FeatureNode *high = builder_.Node(2, 10434, FEATURE_TYPE_BOOLEAN);
  FeatureNode *mid = builder_.Node(3, 1543, FEATURE_TYPE_BOOLEAN);
  EXPECT_EQ(FindFeatureNode(1544, ctx()), walked);
  EXPECT_EQ(FindFeatureNode(10434, ctx()), high);
  EXPECT_EQ(FindFeatureNode(1543, ctx()), mid);
  // The low slots are indexed by id - 1, so id 0 has no slot of its own and must be answered with
  // null rather than index below the array.
  EXPECT_EQ(FindFeatureNode(0, ctx()), nullptr);
  // A slot that exists is the answer, even empty: a node of the id in the list is not sought.
  FeatureNode *listed = builder_.Node(4, 500, FEATURE_TYPE_BOOLEAN, 1);
  // Guards the setup: the last argument of Node made this a variant, which does not fill the slot,
  // so lowIds[499] exists but is empty. If the builder filled it, the next check would prove
  // nothing about empty slots.
  ASSERT_EQ(builder_.header()->lowIds[500 - 1], nullptr);
  EXPECT_EQ(FindFeatureNode(500, ctx()), nullptr);
  (void)listed;
  // With no description loaded the count is -1, the same answer as for an id without a node. A
  // node that has no options gives 0 instead, so callers can tell the two apart.
  sc_.ctx()->model = nullptr;
  EXPECT_EQ(FindFeatureNode(1544, ctx()), nullptr);
  EXPECT_EQ(GetFeatureOptionCount(1544, ctx()), -1);
}

TEST_F(LookupTest, TypesDefaultsAndOptionCountsFollowTheNode) {
  FeatureNode *pick = builder_.Node(1, (WORD)kQdmMediaType, FEATURE_TYPE_PICK_ONE);
  builder_.Options(pick, {7, 8, 9});
  // The index is zero-based: 2 picks the third option of 7, 8, 9, so the default value is 9.
  pick->defaultIndex = 2;
  FeatureNode *past = builder_.Node(2, (WORD)kQdmNUPType, FEATURE_TYPE_PICK_ONE);
  builder_.Options(past, {7});
  // One past the end of a one-option list. The default then reads as 0, not as the last option's
  // id.
  past->defaultIndex = 1;
  FeatureNode *empty = builder_.Node(3, (WORD)kQdmDuplexType, FEATURE_TYPE_PICK_ONE);
  FeatureNode *boolean = builder_.Node(4, (WORD)kQdmFuncSelectStaple, FEATURE_TYPE_BOOLEAN);
  boolean->payload = builder_.New<BooleanRecord>();
  // Wider than the DWORD that GetFeatureDefault returns; the expected answer is 1, which is the
  // low half.
  static_cast<BooleanRecord *>(boolean->payload)->defaultValue = 0x100000001ull;
  FeatureNode *numeric = builder_.Node(5, (WORD)kDmCopies, FEATURE_TYPE_NUMERIC);
  NumericRecord *number = builder_.New<NumericRecord>();
  number->defaultValue = -4;
  // Not part of the default: this word is what GetFeatureNumericUnitId hands back for a numeric
  // node.
  number->lead = 1234;
  numeric->payload = number;
  FeatureNode *text = builder_.Node(6, (WORD)kDmDeviceName, FEATURE_TYPE_STRING);
  text->payload = builder_.New<StringRecord>();
  static_cast<StringRecord *>(text->payload)->defaultValue = 555;
  // Shows how the two type queries differ: GetFeatureType gives 0 for this node, while
  // GetFeatureTypeWord keeps the 0x2000 bit.
  FeatureNode *unknown = builder_.Node(7, (WORD)kDmScale, FEATURE_TYPE_UNKNOWN);
  FeatureNode *many = builder_.Node(8, (WORD)kQdmPunchType, FEATURE_TYPE_PICK_MANY);
  // The options are counted, but a PickMany type word (2) lacks bit 0, so the expected default is
  // 0 and not option id 1.
  builder_.Options(many, {1, 2});

  struct Case {
    DWORD id;
    WORD type, typeWord;
    DWORD defaultValue;
    int count;
  } cases[] = {
      {kQdmMediaType, 1, 1, 9, 3},  {kQdmNUPType, 1, 1, 0, 1},          {kQdmDuplexType, 1, 1, 0, 0},
      {kQdmFuncSelectStaple, 4, 4, 1, 0}, {kDmCopies, 8, 8, (DWORD)-4, 0}, {kDmDeviceName, 0x10, 0x10, 555, 0},
      {kDmScale, 0, 0x2000, 0, 0},  {kQdmPunchType, 2, 2, 0, 2},        {kQdmStapleType, 0, 0, 0, -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(GetFeatureType(c.id, ctx()), c.type) << c.id;
    EXPECT_EQ(GetFeatureTypeWord(c.id, ctx()), c.typeWord) << c.id;
    EXPECT_EQ(GetFeatureDefault(c.id, ctx()), c.defaultValue) << c.id;
    EXPECT_EQ(GetFeatureOptionCount(c.id, ctx()), c.count) << c.id;
  }
  EXPECT_EQ(GetParseFeatureDefault(kQdmMediaType, builder_.header()), 9u);
  // 77 is a marker that no node here uses as its index, so an untouched out parameter can be told
  // from one that was written.
  WORD index = 77;
  EXPECT_EQ(GetFeatureOptions(kQdmStapleType, ctx(), &index), nullptr);
  EXPECT_EQ(index, 77) << "no node: the index is left";
  EXPECT_EQ(GetFeatureOptions(kQdmMediaType, ctx(), &index), pick->payload);
  EXPECT_EQ(index, 2);
  index = 77;
  EXPECT_EQ(GetFeatureOptions(kDmCopies, ctx(), &index), number);
  EXPECT_EQ(index, 77) << "a type without bit 0 has no default index";
  EXPECT_EQ(GetFeatureNumericUnitId(numeric), 1234);
  EXPECT_EQ(GetFeatureNodeTypeWord(unknown), 0x2000);
  (void)empty;
}

TEST_F(LookupTest, TheUsableNodeIsAnotherMainNodeWhenTheFirstFails) {
  // Judge code is postfix: push the setting, push the constant, compare, end. This one holds while
  // copies is 1.
  const JudgeToken *copiesIs1 = builder_.Judge({S(kDmCopies), C(1), Op(JUDGE_OP_EQUAL), End()});
  const JudgeToken *copiesIs2 = builder_.Judge({S(kDmCopies), C(2), Op(JUDGE_OP_EQUAL), End()});
  FeatureNode *first = builder_.Node(1, (WORD)kQdmMediaType, FEATURE_TYPE_PICK_ONE);
  // The row's first Judge disables and its second hides, so this node is disabled at 1 copy and
  // hidden at 2.
  builder_.Row(first, copiesIs1, copiesIs2);
  // It has no rule row, so no Judge could reject it. Getting the second node instead shows that
  // variants are skipped for being variants.
  FeatureNode *variant = builder_.Node(2, (WORD)kQdmMediaType, FEATURE_TYPE_PICK_ONE, 1);
  FeatureNode *second = builder_.Node(3, (WORD)kQdmMediaType, FEATURE_TYPE_PICK_ONE);
  // Disabled at 2 copies and without a hide Judge. At 2 copies a hidden-only test therefore moves
  // from the first node to this one, while testing both flags rejects the two of them.
  builder_.Row(second, copiesIs2);
  struct Case {
    LONG copies;
    DWORD flags;
    const FeatureNode *want;
  } cases[] = {
      {1, 0, first},
      {1, USABLE_NOT_DISABLED, second},  // the variant is passed over
      {0, USABLE_NOT_DISABLED, first},
      {2, USABLE_NOT_DISABLED, first},
      {2, USABLE_NOT_HIDDEN, second},
      {2, USABLE_NOT_DISABLED | USABLE_NOT_HIDDEN, nullptr},  // hidden, then disabled
      {1, USABLE_NOT_HIDDEN, first},
  };
  for (const Case &c : cases) {
    // The Judges read the live setting, so it must be set before each lookup. The flags decide
    // which Judges count: with flags 0 the first node is returned even while disabled.
    SetSettingRaw(ctx(), kDmCopies, c.copies);
    EXPECT_EQ(FindUsableFeatureNode(kQdmMediaType, ctx(), c.flags), c.want) << c.copies << " " << c.flags;
  }
  (void)variant;
}

TEST_F(LookupTest, TheFreeSizeNodeIsChosenAsIfTheInputTypeWereOne) {
  const JudgeToken *typeIs1 = builder_.Judge({S(kWdmInputFreeSizeType), C(1), Op(JUDGE_OP_EQUAL), End()});
  FeatureNode *first = builder_.Node(1, (WORD)kQdmPaperFreeSizeWidth, FEATURE_TYPE_NUMERIC);
  // Disabled while the type is 1. The stored value below is 0, so a lookup using the stored value
  // would return this node; getting the second one proves that 1 was assumed.
  builder_.Row(first, typeIs1);
  FeatureNode *second = builder_.Node(2, (WORD)kQdmPaperFreeSizeWidth, FEATURE_TYPE_NUMERIC);
  FeatureNode *other = builder_.Node(3, (WORD)kQdmMediaType, FEATURE_TYPE_PICK_ONE);
  // This node would be rejected too if the assumed 1 were applied to every setting.
  builder_.Row(other, typeIs1);
  SetSettingRaw(ctx(), kWdmInputFreeSizeType, 0);
  EXPECT_EQ(FindFeatureForSetting(kQdmPaperFreeSizeWidth, ctx()), second);
  EXPECT_EQ(GetSettingRaw(ctx(), kWdmInputFreeSizeType, nullptr), 0u) << "put back";
  EXPECT_EQ(FindFeatureForSetting(kQdmMediaType, ctx()), other) << "other settings are not tested";
}

TEST_F(LookupTest, FontListsAreCopiedAsRecordsAndOnlyAPlainFontTableIsFound) {
  const char *names[] = {"Courier", "A-very-long-font-name-of-forty-characters"};
  DescriptionFontEntry **fonts = builder_.New<DescriptionFontEntry *>(2);
  for (int i = 0; i < 2; ++i) {
    fonts[i] = builder_.New<DescriptionFontEntry>();
    fonts[i]->fontId = 100 + i;
    // The entry keeps just the pointer, so the name must outlive the copy call; string literals
    // do.
    fonts[i]->name = reinterpret_cast<BYTE *>(const_cast<char *>(names[i]));
  }
  builder_.header()->fontCartridges = fonts;
  builder_.header()->fontCartridgeCount = 2;
  DWORD count = 99;
  EXPECT_EQ(CopyDeviceFontList(ctx(), &count), nullptr);
  EXPECT_EQ(count, 0u) << "an empty list gives count 0";
  // The returned block belongs to the caller and is released with FreeIfNotNull. The names are
  // widened to UTF-16 in it.
  FontListRecord *records = CopyFontCartridgeList(ctx(), &count);
  ASSERT_NE(records, nullptr);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(records[1].id, 101u);
  EXPECT_EQ(std::u16string(records[0].name), u"Courier");
  // The source name is longer than the record's field, so it is cut to 31 characters and still
  // ends in a terminator.
  EXPECT_EQ(std::u16string(records[1].name).size(), 31u);
  FreeIfNotNull(records);

  count = 99;
  // The extra unknown bit makes the type word differ from a plain font table. The node has an
  // option with a pair count of 1, so the type is what rules it out.
  FeatureNode *marked = builder_.Node(1, (WORD)kQdmFontTable, FEATURE_TYPE_FONT_TABLE | FEATURE_TYPE_UNKNOWN);
  builder_.Options(marked, {1}, sizeof(FontTableOption));
  reinterpret_cast<FontTableOption *>(marked->payload)->pairCount = 1;
  EXPECT_EQ(CopyFontSubstitutionList(ctx(), &count), nullptr);
  EXPECT_EQ(count, 99u);
  FeatureNode *table = builder_.Node(2, 1544, FEATURE_TYPE_FONT_TABLE);
  builder_.Options(table, {1, 2}, sizeof(FontTableOption));
  // The pairs are put on the second option, so the copy has to follow the next link instead of
  // stopping at the first one.
  FontTableOption *withPairs = reinterpret_cast<FontTableOption *>(static_cast<FeatureOption *>(table->payload)->next);
  withPairs->pairCount = 2;
  BYTE **trueType = builder_.New<BYTE *>(2);
  BYTE **device = builder_.New<BYTE *>(2);
  trueType[0] = (BYTE *)"Arial"; trueType[1] = (BYTE *)"Times";
  device[0] = (BYTE *)"Helv"; device[1] = (BYTE *)"Tms";
  withPairs->trueTypeNames = trueType;
  withPairs->deviceNames = device;
  FontSubstitutionRecord *pairs = CopyFontSubstitutionList(ctx(), &count);
  ASSERT_NE(pairs, nullptr);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(std::u16string(pairs[1].trueTypeName), u"Times");
  EXPECT_EQ(std::u16string(pairs[1].deviceFontName), u"Tms");
  FreeIfNotNull(pairs);
  sc_.ctx()->model = nullptr;
  count = 99;
  EXPECT_EQ(CopyFontCartridgeList(ctx(), &count), nullptr);
  EXPECT_EQ(count, 99u) << "without a description the count is left";
}

TEST_F(LookupTest, FeatureIndexFindsTheFirstListedNodeAndThirdJudgesComeFromTheRow) {
  const JudgeToken *yes = builder_.Judge({C(1), End()});
  // Listed ahead of the main node under the same index and id. The index lookup returns the first
  // in the list, whereas the id slot goes to the main node.
  FeatureNode *variant = builder_.Node(9, (WORD)kQdmMachineID, FEATURE_TYPE_PICK_ONE, 2);
  FeatureNode *main = builder_.Node(9, (WORD)kQdmMachineID, FEATURE_TYPE_PICK_ONE);
  ExclusiveRow *row = builder_.Row(main, nullptr, nullptr, yes);
  // Rows are reached through the node, so sharing the pointer gives the variant the main node's
  // third Judge and its Item entries.
  variant->ruleRow = row;
  RuleItemEntry *entry = builder_.Item(row, 5, nullptr, nullptr, yes);
  EXPECT_EQ(FindFeatureByIndex(9, ctx()), variant);
  EXPECT_EQ(builder_.header()->lowIds[kQdmMachineID - 1], main) << "a variant never takes the slot";
  EXPECT_EQ(GetFeatureThirdJudge(variant), yes);
  EXPECT_EQ(FindOptionThirdJudge(variant, 5), reinterpret_cast<const JudgeToken *>(entry->thirdJudge));
  // The row has an entry for option 5 alone; an option without one yields null, not the row's own
  // third Judge.
  EXPECT_EQ(FindOptionThirdJudge(variant, 6), nullptr);
  EXPECT_EQ(GetFeatureNumericUnitId(variant), 0) << "not numeric";
}
