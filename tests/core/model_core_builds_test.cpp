// The rule engine under the three builds of the core: the two values the libraries without a
// user interface always take, Transacts that write setting 1018 instead of running a built-in
// function, the repeated false Judge asked once, and the rule tests of the settings API and the
// rendering library's node look-ups; the settings API's value lists and limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core_build_guard.h"
#include "model/api_rule_queries.h"
#include "model/api_value_limits.h"
#include "model/capability_lists.h"
#include "model/paper_geometry.h"
#include "model/builtin_func.h"
#include "model/condition_dispatch.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/model_services.h"
#include "model/value_validation.h"
#include "model_builder.h"
#include "model_rule_fixture.h"
#include "settings/generated/setting_ids.h"
#include "settings_fixture.h"
#include "template_tables.h"

using korvtest::C;
using korvtest::End;
using korvtest::ModelBuilder;
using korvtest::S;

namespace {

class BuildRuleTest : public korvtest::ModelRuleTest {
 protected:
  ULONGLONG Raw(DWORD id) { return GetSettingRaw(ctx(), id, nullptr); }
  // Builds a node whose payload holds just the two limits, for the tests of the limit getters. The
  // record comes from builder_ and not from the stack, because the node keeps a pointer to it
  // after this returns.
  FeatureNode *Numeric(WORD featureIndex, WORD id, LONG low, LONG high) {
    FeatureNode *node = builder_.Node(featureIndex, id, FEATURE_TYPE_NUMERIC);
    NumericRecord *range = builder_.New<NumericRecord>();
    range->minimum = low;
    range->maximum = high;
    node->payload = range;
    return node;
  }
};

// Counts the computed conditions a Judge reads; built-in functions run as in the core.
int g_conditionReads = 0;
// Answers 0 for every id, so a Judge made of one computed condition is false while the counter
// shows how often it was really evaluated.
DWORD CountingCondition(DriverContext *, DWORD) {
  ++g_conditionReads;
  return 0;
}
const JudgeEvalLinks kCountingLinks = {CountingCondition, RunBuiltInFunc};
// The links are installed without a context, so they outlast the test that sets them. This set is
// what the counting test puts back.
const JudgeEvalLinks kCoreLinks = {GetVirtualConditionValue, RunBuiltInFunc};

// The settings API's option names: the kept options' names in list order and one more NUL.
TEST_F(BuildRuleTest, OptionNamesListTheOptionsThatSurviveTheWhatIfTest) {
  CoreBuildGuard guard(CORE_BUILD_SETTINGS_API);
  // 70000 does not fit the 16-bit copies field, so it does not survive the what-if test.
  const AvailabilityValue options[] = {
      {0, 1, "A", 0, nullptr, nullptr, 0}, {0, 70000, "X", 0, nullptr, nullptr, 0}, {0, 2, "BC", 0, nullptr, nullptr, 0}};
  const AvailabilityValueList list = {3, options};
  AvailabilityRow row = {};
  row.key = kDmCopies;
  row.flags = AVAIL_ROW_LISTED;
  row.values = &list;
  // 99 is a value no call here should report, so an out parameter that was left unwritten shows
  // up.
  DWORD needed = 99;
  EXPECT_EQ(ListRowOptionNames(ctx(), &row, 0, nullptr, &needed), 1) << "a size query";
  // "A" and "BC" take 2 and 3 bytes with their NULs, and the closing NUL makes 6. The dropped "X"
  // is not counted.
  EXPECT_EQ(needed, 6u);
  char buffer[8];
  // The fill character reveals stray writes: the refused call must leave all 8 bytes alone, and
  // the call that fits must stop before buffer[6].
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(ListRowOptionNames(ctx(), &row, 5, buffer, &needed), 1) << "one byte short";
  EXPECT_EQ(std::string(buffer, 8), std::string(8, '#')) << "nothing written";
  EXPECT_EQ(ListRowOptionNames(ctx(), &row, 6, buffer, &needed), 0);
  // The length is given explicitly because the list has NULs inside it; a plain C string
  // comparison would end after "A".
  EXPECT_EQ(std::string(buffer, 6), std::string("A\0BC\0\0", 6));
  EXPECT_EQ(buffer[6], '#');
  // No row, or no option kept: nothing listed and a size of 0.
  needed = 99;
  EXPECT_EQ(ListSettingOptionNames(ctx(), 0, 8, buffer, &needed), 0);
  EXPECT_EQ(needed, 0u);
  // The list's single entry is the 70000 option, so the row exists but nothing in it survives.
  // That is reported as success with size 0, unlike the 1 returned for a buffer that is too small.
  const AvailabilityValueList none = {1, &options[1]};
  row.values = &none;
  needed = 99;
  EXPECT_EQ(ListRowOptionNames(ctx(), &row, 8, buffer, &needed), 0);
  EXPECT_EQ(needed, 0u);
}

}  // namespace

TEST_F(BuildRuleTest, TheUserMacro160AndColourMode255AreValidOnlyWithoutTheUserInterface) {
  // The model itself speaks against both values: 160 is not among the macro's options, and 255 is
  // an option that its rule row disables with a constant true Judge. Acceptance can therefore come
  // only from the build.
  FeatureNode *macro = builder_.Node(30, kQdmUserPrintMacro, FEATURE_TYPE_PICK_ONE);
  builder_.Options(macro, {32, 33});
  FeatureNode *colour = builder_.Node(31, kQdmColorMode, FEATURE_TYPE_PICK_ONE);
  builder_.Options(colour, {1, 255});
  ExclusiveRow *row = builder_.Row(colour);
  builder_.Item(row, 255, builder_.Judge({C(1), End()}));
  sc_.item(kQdmUserPrintMacro)->featureIndex = 30;
  sc_.item(kQdmColorMode)->featureIndex = 31;
  // In the user interface build ValidateSettingValue reports the disabled 255 as plain invalid,
  // while the two checks below it keep the distinction and report it as disabled. Macro 34 is not
  // an option and fails in every build.
  struct Case {
    DWORD build;
    int macro160, colour255, colourCheck, macro34;
  } cases[] = {
      {CORE_BUILD_UI, VALUE_INVALID, VALUE_INVALID, VALUE_DISABLED, VALUE_INVALID},
      {CORE_BUILD_SETTINGS_API, VALUE_VALID, VALUE_VALID, VALUE_VALID, VALUE_INVALID},
      {CORE_BUILD_RENDERING, VALUE_VALID, VALUE_VALID, VALUE_VALID, VALUE_INVALID},
  };
  for (const Case &c : cases) {
    CoreBuildGuard guard(c.build);
    EXPECT_EQ(ValidateSettingValue(kQdmUserPrintMacro, 160, ctx()), c.macro160) << c.build;
    EXPECT_EQ(ValidateSettingValue(kQdmColorMode, 255, ctx()), c.colour255) << c.build;
    EXPECT_EQ(CheckSettingValueNode(sc_.item(kQdmColorMode), kQdmColorMode, 255, ctx(), colour), c.colourCheck)
        << c.build;
    EXPECT_EQ(CheckSettingValue(sc_.item(kQdmColorMode), kQdmColorMode, 255, ctx()), c.colourCheck) << c.build;
    EXPECT_EQ(ValidateSettingValue(kQdmUserPrintMacro, 34, ctx()), c.macro34) << "other values stay checked";
    // Repair leaves the two values in place in the builds that take them.
    SetSettingRaw(ctx(), kQdmUserPrintMacro, 160);
    ValidateAndRepairSetting(kQdmUserPrintMacro, 160, ctx());
    // Only whether 160 survived is compared. The value that repair chooses in its place is not
    // fixed by this test.
    EXPECT_EQ(Raw(kQdmUserPrintMacro) == 160, c.build != CORE_BUILD_UI) << c.build;
  }
}

TEST_F(BuildRuleTest, ABuiltInFunctionActionIsASettingWriteWithoutTheUserInterface) {
  FeatureNode *node = builder_.Node(23, kQdmMediaType, FEATURE_TYPE_PICK_ONE);
  ExclusiveRow *row = builder_.Row(node);
  // A null Judge makes the entry unconditional, so both of its actions are reached in every build.
  // Preset 5 is expected even where the first action writes no setting, so a built-in function
  // action does not end the entry.
  RuleTransactEntry *entry = builder_.Transact(&row->transact, nullptr);
  builder_.Action(entry, (WORD)kWdmBuiltInFunc, 1);
  builder_.Action(entry, (WORD)kQdmPresetNo, 5);
  // The second action reads what the first wrote: preset 5 only after 1018 holds 1.
  const JudgeToken *wroteFirst = builder_.Judge({S(kWdmBuiltInFunc), End()});
  // This entry comes after the first one and its Judge reads 1018. Copies become 3 only where the
  // first entry left 1 there; in the user interface build 1018 is still 0 and copies stay at 1.
  builder_.Action(builder_.Transact(&row->transact, wroteFirst), (WORD)kDmCopies, 3);
  struct Case {
    DWORD build;
    ULONGLONG builtIn, preset, copies;
  } cases[] = {{CORE_BUILD_UI, 0, 5, 1}, {CORE_BUILD_SETTINGS_API, 1, 5, 3}, {CORE_BUILD_RENDERING, 1, 5, 3}};
  for (const Case &c : cases) {
    CoreBuildGuard guard(c.build);
    // The three builds share one context, so every setting the actions touch is put back first. A
    // 1 left in 1018 would make the second entry fire by itself.
    SetSettingRaw(ctx(), kWdmBuiltInFunc, 0);
    SetSettingRaw(ctx(), kQdmPresetNo, 0);
    SetSettingRaw(ctx(), kDmCopies, 1);
    EXPECT_EQ(RunFeatureTransact(node, ctx()), 0);
    EXPECT_EQ(Raw(kWdmBuiltInFunc), c.builtIn) << c.build;
    EXPECT_EQ(Raw(kQdmPresetNo), c.preset) << c.build;
    EXPECT_EQ(Raw(kDmCopies), c.copies) << c.build;
  }
}

TEST_F(BuildRuleTest, ARepeatedFalseJudgeIsAskedOnceInEveryBuild) {
  FeatureNode *node = builder_.Node(24, kQdmMediaType, FEATURE_TYPE_PICK_ONE);
  ExclusiveRow *row = builder_.Row(node);
  const JudgeToken *condition = builder_.Judge({S(723), End()});  // a computed condition: 0
  // All three entries point at the same condition tokens, which is what makes the Judge a repeated
  // one. Copies would become 9 if any entry ran.
  for (int i = 0; i < 3; ++i) builder_.Action(builder_.Transact(&row->transact, condition), (WORD)kDmCopies, 9);
  SetJudgeEvalLinks(&kCountingLinks);
  for (const CoreBuildName &b : kCoreBuilds) {
    CoreBuildGuard guard(b.build);
    g_conditionReads = 0;
    SetSettingRaw(ctx(), kDmCopies, 1);
    RunFeatureTransact(node, ctx());
    EXPECT_EQ(g_conditionReads, 1) << b.name;
    EXPECT_EQ(Raw(kDmCopies), 1u) << b.name;
  }
  // The loop uses only EXPECT checks, so this line is reached even after a failure. An ASSERT
  // there could leave the counting links in place for later tests.
  SetJudgeEvalLinks(&kCoreLinks);
}

TEST_F(BuildRuleTest, SettingsApiRuleTestsTellANoRowFromAnEnabledOption) {
  const JudgeToken *yes = builder_.Judge({C(1), End()});
  const JudgeToken *no = builder_.Judge({C(0), End()});
  FeatureNode *media = builder_.Node(40, kQdmMediaType, FEATURE_TYPE_PICK_ONE);
  // The first Judge given to Row or Item is the disable rule and the second the hide rule. Option
  // 0 is answered by the row's own pair, options 5 and 6 by their items.
  ExclusiveRow *row = builder_.Row(media, no, yes);
  builder_.Item(row, 5, no, yes);
  builder_.Item(row, 6, yes, no);
  builder_.Node(41, kQdmSeparationSheetCycle, FEATURE_TYPE_PICK_ONE);  // no rule row
  // Option 7 has no item: TestSettingOptionRule answers 1 for it, the same as for the disabled
  // option 6, while the two queries by feature index answer 0. The value -1 is kept for a missing
  // row.
  struct Case {
    WORD option;
    int test, disabled, hidden;
  } cases[] = {{0, 0, 0, 1}, {5, 0, 0, 1}, {6, 1, 1, 0}, {7, 1, 0, 0}};
  for (const Case &c : cases) {
    EXPECT_EQ(TestSettingOptionRule(kQdmMediaType, c.option, ctx()), c.test) << c.option;
    EXPECT_EQ(IsOptionDisabledByFeatureIndex(40, c.option, ctx()), c.disabled) << c.option;
    EXPECT_EQ(IsOptionHiddenByFeatureIndex(40, c.option, ctx()), c.hidden) << c.option;
  }
  EXPECT_EQ(TestSettingOptionRule(kQdmSeparationSheetCycle, 5, ctx()), -1);
  EXPECT_EQ(TestSettingOptionRule(0, 5, ctx()), -1);
  // Index 41 has a node without a rule row and index 99 has no node. Callers get the same -1 for
  // both.
  EXPECT_EQ(IsOptionDisabledByFeatureIndex(41, 5, ctx()), -1);
  EXPECT_EQ(IsOptionHiddenByFeatureIndex(99, 5, ctx()), -1);
  EXPECT_EQ(EvaluateOptionDisableJudge(nullptr, 5, ctx()), 1);
  EXPECT_EQ(FindRuleRowForSetting(kQdmMediaType, ctx()), row);

  // A setting outside the header's index is found by the walk.
  FeatureNode *walked = builder_.Node(42, 20000, FEATURE_TYPE_PICK_ONE);
  ExclusiveRow *walkedRow = builder_.Row(walked, yes);
  EXPECT_EQ(LookupFeatureNode(20000, ctx()), walked);
  EXPECT_EQ(FindRuleRowForSetting(20000, ctx()), walkedRow);
  EXPECT_EQ(TestSettingOptionRule(20000, 0, ctx()), 1);
}

TEST_F(BuildRuleTest, RenderingLookUpsTakeTheTypeClassAndMatchIdentityNodesForAnyVariant) {
  builder_.Node(50, kDmDefaultSource, 0x201);  // PickSlot
  builder_.Node(51, kQdmScaleH, FEATURE_TYPE_NUMERIC | 0x2000);
  // Two nodes share index 52 and differ by variant, 0 and 2. Asking for variant 3 finds nothing,
  // so there is no falling back to the main node.
  FeatureNode *main = builder_.Node(52, kQdmMediaType, FEATURE_TYPE_PICK_ONE);
  FeatureNode *second = builder_.Node(52, kQdmMediaType, FEATURE_TYPE_PICK_ONE, 2);
  // With 0x1000 in its type the node matches whatever variant is asked for, so its own variant
  // number 7 plays no part in the look-up.
  FeatureNode *identity = builder_.Node(53, kQdmColorMode, FEATURE_TYPE_PICK_ONE | 0x1000, 7);
  EXPECT_EQ(GetFeatureTypeClass(kDmDefaultSource, ctx()), 1u);
  // The class leaves out the upper type bits: 0x201 above gives 1, and the 0x2000 added here
  // disappears.
  EXPECT_EQ(GetFeatureTypeClass(kQdmScaleH, ctx()), FEATURE_TYPE_NUMERIC);
  EXPECT_EQ(GetFeatureTypeClass(kQdmSeparationSheetCycle, ctx()), 0u);
  EXPECT_EQ(FindFeatureNodeByIndex(52, 0, ctx()), main);
  EXPECT_EQ(FindFeatureNodeByIndex(52, 2, ctx()), second);
  EXPECT_EQ(FindFeatureNodeByIndex(52, 3, ctx()), nullptr);
  EXPECT_EQ(FindFeatureNodeByIndex(53, 0, ctx()), identity);
  EXPECT_EQ(FindFeatureNodeByIndex(53, 99, ctx()), identity);
  EXPECT_EQ(FindFeatureNodeByIndex(54, 0, ctx()), nullptr);
  sc_.ctx()->model = nullptr;
  EXPECT_EQ(FindFeatureNodeByIndex(52, 0, ctx()), nullptr);
  sc_.ctx()->model = builder_.model();
}

TEST_F(BuildRuleTest, LimitsComeFromNumericFeaturesAndFailWithoutTouchingTheOuts) {
  // No Numeric copies node exists yet, so the answer comes from the description. Once one is added
  // further down, its maximum of 250 wins.
  EXPECT_EQ(GetMaxCopies(ctx()), 999) << "the description's copy limit";
  Numeric(60, kQdmScaleV, 25, 400);
  // The vertical range already exists at this point, so a getter that wrote as it went could have
  // filled high.v with 400. The -1 values show that both nodes are checked before the first write.
  ScalePair low = {-1, -1}, high = {-1, -1};
  EXPECT_FALSE(GetScaleLimits(ctx(), &low, &high)) << "qdmScaleH is not Numeric";
  EXPECT_EQ(low.h, -1);
  EXPECT_EQ(high.v, -1);
  Numeric(61, kQdmScaleH, 10, 300);
  EXPECT_FALSE(GetScaleLimits(ctx(), nullptr, nullptr));
  ASSERT_TRUE(GetScaleLimits(ctx(), &low, &high));
  EXPECT_EQ(low.h, 10);
  EXPECT_EQ(low.v, 25);
  EXPECT_EQ(high.h, 300);
  EXPECT_EQ(high.v, 400);
  Numeric(62, kDmCopies, 1, 250);
  EXPECT_EQ(GetMaxCopies(ctx()), 250);

  // The shift margins: only Y is Numeric, so only the second pair can be answered.
  Numeric(63, kQdmShiftMarginY, -30, 30);
  // Only the pairs that are asked for are looked up, so Y can be answered while X has no node.
  // Asking for X as well fails and leaves minX at 7, and asking for nothing is also a failure.
  LONG minY = 0, maxY = 0, minX = 7;
  EXPECT_TRUE(GetShiftMarginLimits(ctx(), nullptr, nullptr, &minY, nullptr));
  EXPECT_EQ(minY, -30);
  EXPECT_TRUE(GetShiftMarginLimits(ctx(), nullptr, nullptr, nullptr, &maxY));
  EXPECT_EQ(maxY, 30);
  EXPECT_FALSE(GetShiftMarginLimits(ctx(), &minX, nullptr, &minY, nullptr));
  EXPECT_EQ(minX, 7);
  EXPECT_FALSE(GetShiftMarginLimits(ctx(), nullptr, nullptr, nullptr, nullptr));
  // The creep margins: the first pair written, then FALSE for the missing second.
  Numeric(64, kQdmCreepMarginInside, 0, 50);
  LONG inside = -1, outside = -1;
  // Here FALSE does not mean that nothing changed: the inside maximum is already 50 when the
  // outside look-up fails. A caller has to discard all its outs on FALSE.
  EXPECT_FALSE(GetCreepMarginLimits(ctx(), nullptr, &inside, &outside, nullptr));
  EXPECT_EQ(inside, 50);
  EXPECT_EQ(outside, -1);
  EXPECT_FALSE(GetOddEvenMarginLimits(ctx(), &inside, nullptr, nullptr, nullptr));
  EXPECT_TRUE(HasSettingNode(ctx(), 12345, kQdmCreepMarginInside));
  EXPECT_FALSE(HasSettingNode(ctx(), 0, kQdmCreepMarginOutside));
}

TEST_F(BuildRuleTest, EnabledOptionCodesListOnlyPickOneOptionsTheRulesLeave) {
  // Two named value symbols of the media type from the template.
  std::vector<const Symbol *> media;
  const SymbolTable *table = GetTemplateValueSymbolTable();
  for (SHORT i = 0; i < table->count && media.size() < 2; ++i) {
    const Symbol &sym = table->entries[i];
    // The look-up by value must lead back to this very entry. If another symbol had the same
    // value, the raw value expected below would belong to the wrong one.
    if (sym.itemId == kQdmMediaType && sym.isSettingValue != 0 && sym.name != nullptr && sym.name[0] != 0 &&
        FindSymbolByValue(kQdmMediaType, sym.symbolValue) == &sym)
      media.push_back(&sym);
  }
  ASSERT_EQ(media.size(), 2u);
  const WORD first = (WORD)media[0]->symbolValue, second = (WORD)media[1]->symbolValue;
  FeatureNode *node = builder_.Node(70, kQdmMediaType, FEATURE_TYPE_PICK_ONE);
  builder_.Options(node, {first, second});
  ExclusiveRow *row = builder_.Row(node);
  const JudgeToken *yes = builder_.Judge({C(1), End()});
  builder_.Item(row, first, yes);
  DWORD out[4] = {};
  ASSERT_EQ(CollectEnabledOptionCodes(ctx(), out, kQdmMediaType), 1);
  // The options are given as symbol values, but the result holds raw values. The first option is
  // disabled by its item, so the second moves up to out[0].
  EXPECT_EQ(out[0], (DWORD)media[1]->rawValue);
  EXPECT_EQ(ListSelectableValues(ctx(), nullptr, kQdmMediaType), 1);
  builder_.Item(row, second, yes);
  // An empty result is reported as -1 and not as 0, the same answer as for a setting that is no
  // PickOne or has no node.
  EXPECT_EQ(CollectEnabledOptionCodes(ctx(), out, kQdmMediaType), -1) << "every option disabled";
  builder_.Node(71, kQdmSeparationSheetCycle, FEATURE_TYPE_BOOLEAN);
  EXPECT_EQ(CollectEnabledOptionCodes(ctx(), out, kQdmSeparationSheetCycle), -1) << "not a PickOne";
  EXPECT_EQ(CollectEnabledOptionCodes(ctx(), out, kDmCopies), -1) << "no node";
  FeatureNode *unnamed = builder_.Node(72, kQdmColorMode, FEATURE_TYPE_PICK_ONE);
  builder_.Options(unnamed, {0xFFF0});
  EXPECT_EQ(CollectEnabledOptionCodes(ctx(), out, kQdmColorMode), -1) << "an option without a symbol";
}

TEST(ModelTextTests, AlphanumericAndDigitTextsAreAsciiOnly) {
  // The empty text passes both tests, while null passes neither. U+0661 is the Arabic-Indic digit
  // one, which a Unicode-aware digit test would accept.
  struct Case {
    const char16_t *text;
    BOOL alphanumeric, digits;
  } cases[] = {
      {u"", TRUE, TRUE},         {u"0123", TRUE, TRUE},  {u"Ab9z", TRUE, FALSE}, {u"12 3", FALSE, FALSE},
      {u"\u0661", FALSE, FALSE}, {u"a-b", FALSE, FALSE}, {u"Z", TRUE, FALSE},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(IsAlphanumeric(c.text), c.alphanumeric);
    EXPECT_EQ(IsAllDigits(c.text), c.digits);
  }
  EXPECT_FALSE(IsAlphanumeric(nullptr));
  EXPECT_FALSE(IsAllDigits(nullptr));
}
