// Value checks and repairs over small in-memory models: the preset number, the clamped
// scales, disabled and hidden options under the merge flags, the N-up kinds kept in step,
// and the repair table's passes over the settings the model does not describe.
#include <gtest/gtest.h>

#include "model/devmode_merge.h"
#include "model/judge_eval.h"
#include "model/value_validation.h"
#include "model_builder.h"
#include "model_rule_fixture.h"
#include "settings/generated/setting_ids.h"
#include "settings_fixture.h"

using korvtest::C;
using korvtest::End;
using korvtest::ModelBuilder;

namespace {

class ValueCheckTest : public korvtest::ModelRuleTest {
 protected:
  // The repair call returns VALUE_VALID even after replacing a value, so the tests read the stored
  // setting back to see what it did.
  ULONGLONG Raw(DWORD id) { return GetSettingRaw(ctx(), id, nullptr); }
  // The range goes in as the node's payload. Its ends are the clamp results and its default is the
  // reset result, so the three numbers must differ for a test to tell a clamp from a reset.
  FeatureNode *Numeric(WORD featureIndex, WORD id, LONG low, LONG high, LONG dflt) {
    FeatureNode *node = builder_.Node(featureIndex, id, FEATURE_TYPE_NUMERIC);
    NumericRecord *range = builder_.New<NumericRecord>();
    range->minimum = low;
    range->maximum = high;
    range->defaultValue = dflt;
    node->payload = range;
    return node;
  }
  const JudgeToken *True() { return builder_.Judge({C(1), End()}); }
};

}  // namespace

// The model lists neither 125 nor 118, yet the repair leaves both stored, while 200 is reset to 0.
// The plain check still refuses 125, so that tolerance belongs to the repair.
TEST_F(ValueCheckTest, PresetNumbersTheModelRefusesAreMappedOrReset) {
  FeatureNode *node = builder_.Node(528, kQdmPresetNo, FEATURE_TYPE_PICK_ONE);
  builder_.Options(node, {119, 120});  // presets 0 and 1
  struct Case {
    ULONGLONG raw;
    ULONGLONG after;
  } cases[] = {{125, 125}, {118, 118}, {200, 0}, {1, 1}};
  for (const Case &c : cases) {
    SetSettingRaw(ctx(), kQdmPresetNo, c.raw);
    EXPECT_EQ(ValidateAndRepairSetting(kQdmPresetNo, c.raw, ctx()), VALUE_VALID) << c.raw;
    EXPECT_EQ(Raw(kQdmPresetNo), c.after) << c.raw;
  }
  EXPECT_EQ(ValidateSettingValue(kQdmPresetNo, 125, ctx()), VALUE_INVALID);
  EXPECT_EQ(ValidateSettingValue(kQdmPresetNo, 1, ctx()), VALUE_VALID);
}

TEST_F(ValueCheckTest, AScaleOutOfRangeIsClampedOnlyAfterTheQuickBlock) {
  Numeric(543, kQdmScaleH, 25, 400, 100);
  struct Case {
    DWORD flags;
    ULONGLONG raw;
    ULONGLONG after;
  } cases[] = {
      {MERGE_QUICK_BLOCK, 500, 400}, {MERGE_QUICK_BLOCK, 10, 25}, {0, 500, 100}, {DM_MODIFY, 10, 100}, {0, 250, 250},
  };
  for (const Case &c : cases) {
    // The flags must be in the work data before the repair runs. With the quick block flag, 500
    // becomes the maximum 400 and 10 the minimum 25; 500 with no flags and 10 with DM_MODIFY
    // become the default 100.
    sc_.work()->mergeFlags = c.flags;
    SetSettingRaw(ctx(), kQdmScaleH, c.raw);
    EXPECT_EQ(ValidateAndRepairSetting(kQdmScaleH, c.raw, ctx()), VALUE_VALID) << c.raw;
    EXPECT_EQ(Raw(kQdmScaleH), c.after) << "flags " << c.flags << " value " << c.raw;
  }
}

TEST_F(ValueCheckTest, DisabledValuesStayOnlyUnderKeepDisabledAndHiddenOnesAlwaysPass) {
  // qdmOutputTrayID: raw 0, 2 and 5 are options 24, 25 and 26.
  FeatureNode *node = builder_.Node(536, kQdmOutputTrayID, FEATURE_TYPE_PICK_ONE);
  builder_.Options(node, {24, 25, 26});
  ExclusiveRow *row = builder_.Row(node);
  // The first Judge given to an item disables the option and the second hides it, so option 25 is
  // disabled and option 26 is hidden.
  builder_.Item(row, 25, True());
  builder_.Item(row, 26, nullptr, True());
  EXPECT_EQ(ValidateSettingValue(kQdmOutputTrayID, 2, ctx()), VALUE_INVALID);
  EXPECT_EQ(ValidateSettingValue(kQdmOutputTrayID, 5, ctx()), VALUE_VALID) << "hidden";
  EXPECT_EQ(ValidateSettingPlain(kQdmOutputTrayID, 2, ctx()), VALUE_INVALID);
  EXPECT_EQ(ValidateSettingPlain(kQdmOutputTrayID, 5, ctx()), VALUE_VALID);
  EXPECT_EQ(ValidateSettingValue(kQdmOutputTrayID, 1, ctx()), VALUE_INVALID) << "a raw value of no option";

  sc_.work()->mergeFlags = MERGE_KEEP_DISABLED;
  SetSettingRaw(ctx(), kQdmOutputTrayID, 2);
  EXPECT_EQ(ValidateAndRepairSetting(kQdmOutputTrayID, 2, ctx()), VALUE_VALID);
  EXPECT_EQ(Raw(kQdmOutputTrayID), 2u);
  // The setting still holds 2 from the step above. Only the flags change, which is enough for the
  // repair to reset it.
  sc_.work()->mergeFlags = DM_MODIFY;
  EXPECT_EQ(ValidateAndRepairSetting(kQdmOutputTrayID, 2, ctx()), VALUE_VALID);
  EXPECT_EQ(Raw(kQdmOutputTrayID), 0u) << "the model default, option 24";
}

TEST_F(ValueCheckTest, SettingsTheModelDoesNotDescribeAreLeftToTheRepairTable) {
  // Saturation has no feature index at all, while the scale has one (543 in the clamp test) but no
  // node in this model, hence the two different results.
  EXPECT_EQ(ValidateAndRepairSetting(kQdmSaturation, 60, ctx()), VALUE_NO_FEATURE_INDEX);
  EXPECT_EQ(ValidateAndRepairSetting(kQdmScaleH, 500, ctx()), VALUE_NO_FEATURE_NODE);
  EXPECT_EQ(ValidateSettingValue(5000, 0, ctx()), VALUE_NO_FEATURE_INDEX);
  // The field checks fall back on the driver's ranges.
  EXPECT_FALSE(IsOrientationValid(3, ctx()));
  EXPECT_TRUE(IsOrientationValid(2, ctx()));
  EXPECT_FALSE(IsPaperSizeValid(9, ctx())) << "no fallback for the paper";
  EXPECT_TRUE(IsDitherTypeValid(10, ctx()));
  EXPECT_FALSE(IsDuplexValid(4, ctx()));
}

TEST_F(ValueCheckTest, ANupValueOfAnotherKindMovesThePostKind) {
  FeatureNode *nup = builder_.Node(644, kQdmFuncSelectNup, FEATURE_TYPE_BOOLEAN);
  (void)nup;
  FeatureNode *type = builder_.Node(649, kQdmNUPType, FEATURE_TYPE_PICK_ONE);
  builder_.Options(type, {6245, 6249});  // raw 1 (kind 1) and raw 33 (kind 2)
  SetSettingRaw(ctx(), kQdmNUPPOSTKind, 1);
  SetSettingRaw(ctx(), kDmOrientation, 1);
  SetSettingRaw(ctx(), kQdmFuncSelectNup, 0);
  // This check can write: with N-up on, a valid type moves kQdmNUPPOSTKind to that type's kind.
  // Type 33 is kind 2, so the post kind leaves 1 only once the switch is set.
  EXPECT_EQ(ValidateSettingValue(kQdmNUPType, 33, ctx()), VALUE_VALID);
  EXPECT_EQ(Raw(kQdmNUPPOSTKind), 1u) << "N-up is off";
  SetSettingRaw(ctx(), kQdmFuncSelectNup, 1);
  EXPECT_EQ(ValidateSettingValue(kQdmNUPType, 33, ctx()), VALUE_VALID);
  EXPECT_EQ(Raw(kQdmNUPPOSTKind), 2u);
  // Back to kind 1 from post kind 2: the first layout of the orientation.
  SetSettingRaw(ctx(), kDmOrientation, 2);
  SetSettingRaw(ctx(), kQdmNUPType, 33);
  // The check rewrites the type as well here: 1 is passed, but the move from post kind 2 to kind 1
  // stores 3 for landscape.
  EXPECT_EQ(ValidateSettingValue(kQdmNUPType, 1, ctx()), VALUE_VALID);
  EXPECT_EQ(Raw(kQdmNUPPOSTKind), 1u);
  EXPECT_EQ(Raw(kQdmNUPType), 3u) << "landscape";
}

TEST(NupKind, ValuesMapToTheirKinds) {
  struct Case {
    DWORD value;
    DWORD kind;
    WORD word;
  } cases[] = {{3, 1, 2}, {1, 1, 1}, {37, 2, 1}, {70, 3, 1}, {102, 4, 1}, {130, 11, 1},
               {162, 10, 1}, {32770, 9, 1}, {4, 0, 1}, {0, 0, 1}};
  for (const Case &c : cases) {
    // No row expects 0, so the rows of kind 0 also prove that the word is written, as 1.
    WORD word = 0;
    EXPECT_EQ(NupKindOf(c.value, &word), c.kind) << c.value;
    EXPECT_EQ(word, c.word) << c.value;
  }
  EXPECT_EQ(NupKindOf(3, nullptr), 1u);
}

TEST_F(ValueCheckTest, TheRepairPassesGiveDefaultsOrKeepWhatPasses) {
  SetSettingRaw(ctx(), kQdmSpoolType, 7);
  ValRepairAllSettings(nullptr, ctx(), VALREPAIR_AFTER_DEFAULTS);
  EXPECT_EQ(Raw(kQdmSpoolType), 1u);
  EXPECT_EQ(Raw(kQdmMachineID), 93u);

  struct Case {
    DWORD id;
    LONG before;
    LONG after;
  } cases[] = {
      {kQdmSaturation, 40, 40}, {kQdmSaturation, 60, 0}, {kQdmSaturation, -50, -50},
      {kQdmGammaC, 10, 5},      {kQdmGammaC, 9, 9},      {kQdmMachineID, 94, 93},
  };
  for (const Case &c : cases) {
    // The cast through LONGLONG sign-extends -50 to 64 bits. The read below takes the low byte as
    // signed, 0xCE being -50 again, so expected values must fit -128 to 127.
    SetSettingRaw(ctx(), c.id, (ULONGLONG)(LONGLONG)c.before);
    // The result is 697 whether the value was replaced or kept, so it does not tell how many
    // settings were repaired.
    EXPECT_EQ(ValRepairAllSettings(nullptr, ctx(), VALREPAIR_AFTER_MERGE), 697u);
    EXPECT_EQ((LONG)(signed char)Raw(c.id), c.after) << c.id << " from " << c.before;
  }
}
