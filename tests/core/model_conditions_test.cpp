// Computed conditions: the ids without a predicate, the judge hook of the job options,
// the free-size paper codes, the finisher families with the Fin50 variants by machine id,
// and the setting readers that keep their item.
#include <gtest/gtest.h>

#include "driver_description.h"
#include "model/judge_eval.h"
#include "model/condition_dispatch.h"
#include "model/virtual_conditions.h"
#include "model_builder.h"
#include "settings/generated/setting_ids.h"
#include "settings_fixture.h"

using korvtest::End;
using korvtest::ModelBuilder;
using korvtest::S;

namespace {

// Each test gets its own copy of the template description, so SetMachine can change the id without
// touching the template. The context points at that copy, and the next read sees the change.
class ConditionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    description_ = *GetTemplateDriverDescription();
    sc_.ctx()->description = &description_;
    sc_.ctx()->model = builder_.model();
    ASSERT_EQ(AllocRuleStack(sc_.ctx()), 0);
  }
  void TearDown() override { FreeRuleStack(sc_.ctx()); }
  DriverContext *ctx() { return sc_.ctx(); }
  void SetMachine(DWORD id) { description_.slot[DD_MACHINE_ID].value = id; }

  DriverDescription description_{};
  SettingsContext sc_;
  ModelBuilder builder_;
};

}  // namespace

TEST_F(ConditionTest, IdsWithoutAPredicateAndOutsideTheRangeGiveZero) {
  // Every finisher bit set: a predicate that ignored its table would answer 1 somewhere.
  for (DWORD id = kQdmOutputOptionTypeSimple; id <= kQdmOutputOption2TypeFin4Dom; ++id) SetSettingRaw(ctx(), id, 1);
  // Both ends are inclusive. Ids in the gaps, such as 723 to 736 or 795 to 801, are not claimed to
  // give zero. The last row has 723 in its low 16 bits and must still count as outside.
  struct Range {
    DWORD first, last;
  } zero[] = {{737, 794}, {802, 802}, {810, 810}, {818, 818}, {831, 831}, {834, 834},
              {847, 869}, {883, 914}, {0, 722}, {915, 1000}, {0x10000 + 723, 0x10000 + 723}};
  for (const Range &r : zero) {
    for (DWORD id = r.first; id <= r.last; ++id) EXPECT_EQ(GetVirtualConditionValue(ctx(), id), 0u) << id;
  }
  EXPECT_EQ(GetVirtualConditionValue(ctx(), 829), GetVirtualConditionValue(ctx(), 824));
  EXPECT_EQ(EvaluateJudge(builder_.Judge({S(883), End()}), ctx()), 0) << "a Judge sees the computed 0, not the bit";
}

TEST_F(ConditionTest, TheJobOptionsHookComparesCopiesWithTheSeparationCycle) {
  // The 90 hook answers 1 when the copies are below the cycle: 1 against 2 does, 2 against 2 does
  // not. Read as signed 16-bit values, -1 is below 2, and 0x8000 is -32768, so 1 is not below it.
  struct Case {
    LONG copies, cycle;
    DWORD id;
    int want;
  } cases[] = {{1, 2, kWdmJudgeHookUcf90, 1}, {2, 2, kWdmJudgeHookUcf90, 0},   {1, 2, kWdmJudgeHookUcf91, 0},
               {-1, 2, kWdmJudgeHookUcf90, 1}, {1, 0x8000, kWdmJudgeHookUcf90, 0}};  // signed 16-bit
  for (const Case &c : cases) {
    SetSettingRaw(ctx(), kDmCopies, (ULONGLONG)(LONGLONG)c.copies);
    SetSettingRaw(ctx(), kQdmSeparationSheetCycle, (ULONGLONG)(LONGLONG)c.cycle);
    EXPECT_EQ(EvaluateJudge(builder_.Judge({S(c.id), End()}), ctx()), c.want) << c.copies << " " << c.cycle << " " << c.id;
  }
}

TEST_F(ConditionTest, FreeSizeCodes) {
  // The walk covers both sides of every edge: 383 and 394 belong to neither group, 384 and 393 to
  // both, and 256 and 448 are free sizes without being tray free sizes.
  for (DWORD paper = 0; paper < 600; ++paper) {
    const bool tray = (paper >= 384 && paper <= 393) || paper == 449;
    const bool any = tray || paper == 256 || paper == 448;
    EXPECT_EQ(IsFreeSizePaper(ctx(), paper), any ? 1u : 0u) << paper;
    EXPECT_EQ(IsTrayFreeSizePaper(ctx(), paper), tray ? 1u : 0u) << paper;
  }
  // Unlike a condition id, a paper value is cut to its low 16 bits, so 0x10100 is taken as 0x100,
  // which is 256.
  EXPECT_EQ(IsFreeSizePaper(ctx(), 0x10000 + 256), 1u) << "a 16-bit code";
}

TEST_F(ConditionTest, TheFin50VariantsDependOnTheMachine) {
  // Family and unit are separate answers, and one bit can answer differently by machine: FIN2NA
  // gives 1 and 1 on machine 93, but 0 and 1 on machine 162.
  struct Case {
    DWORD machine;
    DWORD bit;
    DWORD family, unit;
  } cases[] = {
      {93, kQdmOutputOption2TypeFin50, 0, 1},         {93, kQdmOutputOption2TypeFIN2NA, 1, 1},
      {93, kQdmOutputOption2TypeFIN4NA2, 0, 0},       {165, kQdmOutputOption2TypeFIN4NA2, 1, 0},
      {186, kQdmOutputOption2TypeFIN4NoPunch, 1, 0},  {162, kQdmOutputOption2TypeFin3000NA3, 1, 0},
      {162, kQdmOutputOption2TypeFIN2NE, 1, 1},       {162, kQdmOutputOption2TypeFIN2NA, 0, 1},
  };
  for (const Case &c : cases) {
    // A reader keeps the item it found first, so a context shared by the rows could answer a later
    // machine from an earlier machine's slot.
    SettingsContext fresh;  // empty reader slots
    DriverDescription description = description_;
    description.slot[DD_MACHINE_ID].value = c.machine;
    fresh.ctx()->description = &description;
    SetSettingRaw(fresh.ctx(), c.bit, 1);
    EXPECT_EQ(IsFin50FamilyInstalled(fresh.ctx()), c.family) << c.machine << " " << c.bit;
    EXPECT_EQ(IsFin50UnitInstalled(fresh.ctx()), c.unit) << c.machine << " " << c.bit;
  }
}

TEST_F(ConditionTest, FamiliesAnswerForAnyOfTheirBits) {
  struct Case {
    DWORD bit;
    DWORD (*test)(DriverContext *);
  } cases[] = {
      {kQdmOutputOptionTypeFin2000NE, IsFin2000Installed},      {kQdmOutputOption2TypeFin3000NoPunch, IsFin3000Installed},
      {kQdmOutputOptionTypeFin2000, IsFin2250FamilyInstalled},  {kQdmOutputOption2TypeFin3000EU2, IsFin2250FamilyInstalled},
      {kQdmOutputOption2TypeFIN1NoPunch, IsFinMFFamilyInstalled}, {kQdmOutputOption2TypeFIN3EU, IsFin100FamilyInstalled},
      {kQdmOutputOption2TypeFIN4NE, IsFin1DomFamilyInstalled},  {kQdmOutputOption2TypeFin2Dom, IsFin1DomOrFin2DomInstalled},
      {kQdmOutputOption2TypeFin3Dom, IsFin3DomInstalled},       {kQdmOutputOption2TypeFIN4EU, IsFin4DomFamilyInstalled},
  };
  for (const Case &c : cases) {
    SettingsContext fresh;
    // Asked before the bit is set as well, so a family test that answers 1 regardless of the bits
    // cannot pass.
    EXPECT_EQ(c.test(fresh.ctx()), 0u) << c.bit;
    SetSettingRaw(fresh.ctx(), c.bit, 1);
    EXPECT_EQ(c.test(fresh.ctx()), 1u) << c.bit;
  }
  SettingsContext fresh;
  SetSettingRaw(fresh.ctx(), kQdmOutputOption2TypeFin2Dom, 1);
  EXPECT_EQ(IsFin1DomFamilyInstalled(fresh.ctx()), 0u) << "Fin2Dom is not of the Fin1Dom family";
}

TEST_F(ConditionTest, AReaderKeepsItsItemAndItsChoiceOfTray5) {
  SetMachine(93);
  SetSettingRaw(ctx(), kQdmTray5Paper, 9);
  SetSettingRaw(ctx(), kQdmTray26PaperLCT1, 8);
  // Machine 93 chooses kQdmTray5Paper, hence 9 and not the 8 held by the other setting. This first
  // read also fills the reader's slot.
  EXPECT_EQ(ReadConditionSetting(ctx(), READER_TRAY5_PAPER), 9u);
  SettingItem *kept = sc_.work()->conditionReaders[READER_TRAY5_PAPER];
  EXPECT_EQ(kept, FindItemById(ctx(), kQdmTray5Paper));
  // The kept item is read as it is: the machine id no longer chooses, nothing is looked up.
  SetMachine(165);
  // The choice by machine now names the other setting, while the read below still goes through the
  // kept item. The two disagree for as long as the slot stays filled.
  EXPECT_EQ(ConditionReaderSetting(ctx(), READER_TRAY5_PAPER), kQdmTray26PaperLCT1);
  SetSettingRaw(ctx(), kQdmTray5Paper, 13);
  EXPECT_EQ(ReadConditionSetting(ctx(), READER_TRAY5_PAPER), 13u);
  sc_.work()->conditionReaders[READER_TRAY5_PAPER] = FindItemById(ctx(), kQdmTray26PaperLCT1);
  EXPECT_EQ(ReadConditionSetting(ctx(), READER_TRAY5_PAPER), 8u) << "the slot's item, not a lookup";

  SettingsContext fresh;
  // description_ still carries machine 165 from above, and the new context's slots are empty, so
  // this read has to choose and look up again.
  DriverDescription other = description_;
  fresh.ctx()->description = &other;
  SetSettingRaw(fresh.ctx(), kQdmTray26PaperLCT1, 8);
  EXPECT_EQ(ReadConditionSetting(fresh.ctx(), READER_TRAY5_PAPER), 8u) << "machine 165 reads the large-capacity tray";
}
