// The pages' option queries on hand-made controls over a built model: option values by
// feature type, the disabled queries (option 2478 always), the hidden query with a module
// answering the control-state event, and the two staleness tests.
#include <gtest/gtest.h>

#include "context/extension_modules.h"
#include "model/description_records.h"
#include "model/model_seams.h"
#include "model/page_option_queries.h"
#include "model_builder.h"
#include "settings/generated/setting_ids.h"
#include "settings_fixture.h"
#include "template_tables.h"

using korvtest::C;
using korvtest::End;
using korvtest::ModelBuilder;
using korvtest::Op;
using korvtest::S;

namespace {

constexpr WORD kFeature = 40;  // the feature index of the control's node
constexpr WORD kAnsweredItem = 2101;

// A module answering the control-state event for the control with dialog item 2101:
// hidden bits 1 and the override word.
int AnswerControlState(DriverContext *, DWORD event, void *parameter, void *) {
  if (event != MODULE_EVENT_CONTROL_STATE) return 0;
  ControlStateQuery *query = static_cast<ControlStateQuery *>(parameter);
  if (query->control->dlgItemId != kAnsweredItem) return 0;
  query->control->state = static_cast<WORD>((query->control->state & ~CONTROL_STATE_HIDDEN_MASK) | (1u << 2));
  query->handled = 1;
  return 1;
}
const ExtensionModule kAnswering[] = {{0, nullptr, nullptr, nullptr, AnswerControlState}};

class PageQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sc_.ctx()->model = builder_.model();
    ASSERT_EQ(AllocRuleStack(sc_.ctx()), 0);
    SetModuleTableOverride(kAnswering, 1);
    InitContextModules(sc_.ctx());
  }
  void TearDown() override {
    FreeContextModules(sc_.ctx());
    SetModuleTableOverride(nullptr, 0);
    FreeRuleStack(sc_.ctx());
  }
  DriverContext *ctx() { return sc_.ctx(); }
  // "setting = value" as Judge code.
  const JudgeToken *Is(DWORD id, DWORD value) { return builder_.Judge({S(id), C(value), Op(JUDGE_OP_EQUAL), End()}); }
  Control MakeControl(const FeatureNode *node, WORD dlgItem, WORD state = 0) {
    Control control{};
    control.ruleNode = node;
    control.dlgItemId = dlgItem;
    control.state = state;
    return control;
  }
  void ClearChangeMarks() {
    for (WORD i = 0; i < ctx()->items->count; ++i) ctx()->items->items[i].marks &= ~ULONGLONG{ITEM_MARK_CHANGED_MASK};
  }

  SettingsContext sc_;
  ModelBuilder builder_;
  Page page_{};
};

}  // namespace

TEST_F(PageQueryTest, OptionValuesAndTheNextOptionFollowTheFeatureType) {
  struct Case {
    WORD type;
    WORD want;  // the value of an option with id 7 / a String record whose first word is 9
  } cases[] = {
      {FEATURE_TYPE_PICK_ONE, 7}, {FEATURE_TYPE_PICK_MANY, 7}, {FEATURE_TYPE_PICK_PAGE, 7},
      {FEATURE_TYPE_PICK_SLOT, 7}, {FEATURE_TYPE_FONT_TABLE, 7}, {FEATURE_TYPE_STRING, 9},
      {FEATURE_TYPE_BOOLEAN, 0},   {FEATURE_TYPE_NUMERIC, 0},
  };
  for (const Case &c : cases) {
    FeatureNode *node = builder_.Node(kFeature, 0, c.type);
    const bool list = c.want == 7;
    const void *option = nullptr;
    if (list) {
      builder_.Options(node, {7, 8});
      option = node->payload;
    } else {
      WORD *record = builder_.New<WORD>(4);
      record[0] = 9;
      node->payload = record;
      option = record;
    }
    EXPECT_EQ(GetOptionValueAndRule(node, option, nullptr), c.want) << "type " << c.type;
    const FeatureOption *next = GetNextOptionNode(node, static_cast<const FeatureOption *>(option));
    if (list) {
      ASSERT_NE(next, nullptr) << "type " << c.type;
      EXPECT_EQ(next->optionId, 8u);
      EXPECT_EQ(GetNextOptionNode(node, next), nullptr);
    } else {
      EXPECT_EQ(next, nullptr) << "type " << c.type;
    }
  }

  // The out pointer: the row's first Item entry while the value is not 0.
  FeatureNode *node = builder_.Node(kFeature + 1, 0, FEATURE_TYPE_PICK_ONE);
  builder_.Options(node, {0, 5});
  const RuleItemEntry *rule = reinterpret_cast<const RuleItemEntry *>(1);
  const FeatureOption *zero = static_cast<const FeatureOption *>(node->payload);
  EXPECT_EQ(GetOptionValueAndRule(node, zero->next, &rule), 5);
  EXPECT_EQ(rule, nullptr) << "no rule row";
  ExclusiveRow *row = builder_.Row(node);
  EXPECT_EQ(GetOptionValueAndRule(node, zero->next, &rule), 5);
  EXPECT_EQ(rule, nullptr) << "a row without Items";
  RuleItemEntry *first = builder_.Item(row, 9, Is(kDmCopies, 1));
  builder_.Item(row, 5, nullptr);
  EXPECT_EQ(GetOptionValueAndRule(node, zero->next, &rule), 5);
  EXPECT_EQ(rule, first);
  EXPECT_EQ(GetOptionValueAndRule(node, zero, &rule), 0);
  EXPECT_EQ(rule, nullptr) << "value 0";
}

TEST_F(PageQueryTest, DisabledFeaturesAndOptions) {
  FeatureNode *pick = builder_.Node(kFeature, kQdmStapleType, FEATURE_TYPE_PICK_ONE);
  builder_.Options(pick, {1, 2});
  ExclusiveRow *pickRow = builder_.Row(pick, Is(kDmCopies, 5));
  builder_.Item(pickRow, 2, Is(kDmCopies, 3));
  FeatureNode *boolean = builder_.Node(kFeature + 1, kQdmFuncSelectDuplex, FEATURE_TYPE_BOOLEAN);
  ExclusiveRow *boolRow = builder_.Row(boolean, Is(kDmCopies, 5));
  builder_.Item(boolRow, 1, Is(kDmCopies, 3));  // an option Judge a Boolean feature never asks
  FeatureNode *bare = builder_.Node(kFeature + 2, kQdmPunchType, FEATURE_TYPE_PICK_ONE);

  struct Case {
    const FeatureNode *node;
    DWORD option;
    LONG copies;
    BOOL want;
  } cases[] = {
      {nullptr, 2478, 1, FALSE},
      {bare, 2478, 1, TRUE},
      {bare, 1, 1, FALSE},
      {pick, 1, 5, TRUE},   // the whole feature
      {pick, 2, 3, TRUE},   // the option's entry
      {pick, 1, 3, FALSE},  // another option
      {boolean, 0, 3, FALSE},
      {boolean, 1, 3, FALSE},
      {boolean, 7, 3, FALSE},
      {boolean, 1, 5, TRUE},
      {boolean, 2478, 1, TRUE},
  };
  for (const Case &c : cases) {
    SetSettingRaw(ctx(), kDmCopies, c.copies);
    EXPECT_EQ(IsFeatureOrOptionDisabled(ctx(), c.node, c.option), c.want) << "case " << (&c - cases);
  }

  SetSettingRaw(ctx(), kDmCopies, 5);
  EXPECT_TRUE(IsFeatureDisabledByIndex(ctx(), kFeature));
  EXPECT_FALSE(IsFeatureDisabledByIndex(ctx(), kFeature + 2)) << "no rule row";
  EXPECT_FALSE(IsFeatureDisabledByIndex(ctx(), 999)) << "no feature";
  SetSettingRaw(ctx(), kDmCopies, 1);
  EXPECT_FALSE(IsFeatureDisabledByIndex(ctx(), kFeature));

  // Index 0 is answered without any lookup.
  static int lookups = 0;
  ModelSeamTable counting{};
  counting.findFeatureByIndex = [](DWORD, DriverContext *) -> const FeatureNode * {
    ++lookups;
    return nullptr;
  };
  SetModelSeamOverride(&counting);
  EXPECT_FALSE(IsFeatureDisabledByIndex(ctx(), 0));
  EXPECT_EQ(lookups, 0);
  EXPECT_FALSE(IsFeatureDisabledByIndex(ctx(), kFeature));
  EXPECT_EQ(lookups, 1);
  SetModelSeamOverride(nullptr);
}

TEST_F(PageQueryTest, HiddenNowAndTheStateWordLeftAsFound) {
  FeatureNode *pick = builder_.Node(kFeature, kQdmStapleType, FEATURE_TYPE_PICK_ONE);
  builder_.Options(pick, {2101, 2102});
  ExclusiveRow *row = builder_.Row(pick, nullptr, Is(kDmCopies, 5));
  builder_.Item(row, 2102, nullptr, Is(kDmCopies, 3));
  FeatureNode *boolean = builder_.Node(kFeature + 1, kQdmFuncSelectDuplex, FEATURE_TYPE_BOOLEAN);
  ExclusiveRow *boolRow = builder_.Row(boolean);
  builder_.Item(boolRow, 2102, nullptr, Is(kDmCopies, 3));

  struct Case {
    const FeatureNode *node;
    WORD dlgItem;
    WORD state;
    LONG copies;
    int want;
  } cases[] = {
      {pick, kAnsweredItem, 0x0002, 5, 1},  // the module answers; the rules are not asked
      {nullptr, kAnsweredItem, 0x0000, 1, 1},
      {nullptr, 2102, 0x0008, 1, 2},        // no node: the control's bits as they are
      {pick, 2102, 0x0000, 5, 1},           // the feature's hide Judge
      {pick, 2102, 0x0004, 3, 1},           // the option's
      {pick, 2102, 0x0004, 1, 0},
      {boolean, 2102, 0x0000, 3, 0},        // a Boolean feature's options are not asked
  };
  for (const Case &c : cases) {
    SetSettingRaw(ctx(), kDmCopies, c.copies);
    Control control = MakeControl(c.node, c.dlgItem, c.state);
    EXPECT_EQ(EvaluateControlHidden(ctx(), &page_, &control), c.want) << "case " << (&c - cases);
    EXPECT_EQ(control.state, c.state) << "case " << (&c - cases);
    // The pages' form keeps the answer in bits 2-3 and leaves bits 0-1.
    EXPECT_EQ(GetRuleGreyedState(ctx(), &page_, &control), c.want) << "case " << (&c - cases);
    EXPECT_EQ(control.state, (c.state & 0x3) | ((c.want << 2) & 0xC)) << "case " << (&c - cases);
  }
}

TEST_F(PageQueryTest, AControlIsStaleWhenItsStateChangedOrItsJudgesReadAChangedSetting) {
  FeatureNode *pick = builder_.Node(kFeature, kQdmStapleType, FEATURE_TYPE_PICK_ONE);
  builder_.Options(pick, {2101, 2102});
  ExclusiveRow *row = builder_.Row(pick, Is(kDmCopies, 9), Is(kDmCopies, 5));
  builder_.Item(row, 2102, Is(kDmOrientation, 9), Is(kDmPaperSize, 9));
  FeatureNode *bare = builder_.Node(kFeature + 1, kQdmPunchType, FEATURE_TYPE_PICK_ONE);
  SetSettingRaw(ctx(), kDmCopies, 1);

  // Hidden: cached bits against the state now, then the hide Judges' settings.
  struct Case {
    const FeatureNode *node;
    WORD state;
    DWORD changed;  // a setting with change mark 1, or 0
    BOOL hiddenStale, disabledStale;
  } cases[] = {
      {pick, 0x0000, 0, FALSE, FALSE},
      {pick, 0x0004, 0, TRUE, FALSE},         // cached hidden, visible now
      {pick, 0x0001, 0, FALSE, TRUE},         // cached disabled, enabled now
      {pick, 0x0000, kDmCopies, TRUE, TRUE},  // read by the row's own Judges
      {pick, 0x0000, kDmPaperSize, TRUE, FALSE},   // an Item entry's hide Judge
      {pick, 0x0000, kDmOrientation, FALSE, TRUE},  // an Item entry's disable Judge
      {pick, 0x0000, kDmScale, FALSE, FALSE},       // read by no Judge
      {bare, 0x0000, kDmCopies, FALSE, FALSE},      // no rule row
      {nullptr, 0x0000, kDmCopies, FALSE, FALSE},
  };
  for (const Case &c : cases) {
    ClearChangeMarks();
    if (c.changed != 0) sc_.item(c.changed)->marks |= ITEM_MARK_CHANGED;
    Control control = MakeControl(c.node, 2102, c.state);
    EXPECT_EQ(IsControlHiddenStale(ctx(), &page_, &control), c.hiddenStale) << "case " << (&c - cases);
    EXPECT_EQ(IsControlDisabledStale(ctx(), &control), c.disabledStale) << "case " << (&c - cases);
    EXPECT_EQ(control.state, c.state);
  }

  // Only change mark 1 counts.
  ClearChangeMarks();
  sc_.item(kDmCopies)->marks |= 2;
  EXPECT_FALSE(JudgeReadsChangedSetting(ctx(), Is(kDmCopies, 1)));
  sc_.item(kDmCopies)->marks |= 1;
  EXPECT_FALSE(JudgeReadsChangedSetting(ctx(), Is(kDmCopies, 1))) << "mark 3";
  EXPECT_FALSE(JudgeReadsChangedSetting(ctx(), nullptr));
  // Tokens after the end are not read.
  ClearChangeMarks();
  sc_.item(kDmCopies)->marks |= ITEM_MARK_CHANGED;
  EXPECT_FALSE(JudgeReadsChangedSetting(ctx(), builder_.Judge({C(1), End(), S(kDmCopies), End()})));
  EXPECT_TRUE(JudgeReadsChangedSetting(ctx(), builder_.Judge({C(1), S(kDmCopies), Op(JUDGE_OP_AND), End()})));
}
