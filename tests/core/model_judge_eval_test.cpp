// The rule evaluator on hand-built Judge code and rule rows: operators and unsigned
// comparisons, lone operands, string lengths, settings without an item, the stack's
// bounds, the one-setting cache; disabled and hidden options, Transacts, Alerts with
// their AlertActions, the pass over every Transact and the preview hook.
#include <gtest/gtest.h>

#include <functional>

#include "model/builtin_func.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model_builder.h"
#include "model_rule_fixture.h"
#include "platform/window.h"
#include "platform_test/kernel_controls.h"
#include "services/memory.h"
#include "settings/generated/setting_ids.h"
#include "settings_fixture.h"
#include "template_tables.h"

using korvtest::C;
using korvtest::End;
using korvtest::ModelBuilder;
using korvtest::Op;
using korvtest::S;

namespace {

// An id that no item carries.
constexpr DWORD kNoItemId = 5000;

// A settings context with a built model and a rule stack.
class RuleTest : public korvtest::ModelRuleTest {
 protected:
  // Builds the tokens into a Judge and evaluates it on the shared context, so settings and stack
  // depth left by earlier steps of a test are still in force.
  int Eval(std::initializer_list<JudgeToken> tokens) { return EvaluateJudge(builder_.Judge(tokens), ctx()); }
  // Number of values now on the rule stack. It belongs to the context and outlives one evaluation,
  // so a leftover value would show here.
  SHORT Depth() { return sc_.work()->ruleStackDepth; }
};

}  // namespace

TEST_F(RuleTest, OperatorsCompareUnsignedAndALoneOperandIsItsValue) {
  // Tokens are in postfix order: operands are pushed first and an operator takes them from the
  // stack. With copies at 2, the second row pushes 2 and 1, and the equality leaves 0.
  struct Case {
    LONG a;
    std::vector<JudgeToken> code;
    int want;
  } cases[] = {
      {1, {S(kDmCopies), C(1), Op(JUDGE_OP_EQUAL), End()}, 1},
      {2, {S(kDmCopies), C(1), Op(JUDGE_OP_EQUAL), End()}, 0},
      {2, {S(kDmCopies), C(1), Op(JUDGE_OP_NOT_EQUAL), End()}, 1},
      {-1, {S(kDmCopies), C(5), Op(JUDGE_OP_GREATER), End()}, 1},  // -1 is the largest value
      {-1, {S(kDmCopies), C(5), Op(JUDGE_OP_LESS), End()}, 0},
      {5, {S(kDmCopies), C(5), Op(JUDGE_OP_GREATER_EQUAL), End()}, 1},
      {6, {S(kDmCopies), C(5), Op(JUDGE_OP_LESS_EQUAL), End()}, 0},
      {3, {S(kDmCopies), End()}, 3},
      {0, {S(kDmCopies), Op(JUDGE_OP_NOT), End()}, 1},
      {2, {S(kDmCopies), C(0), Op(JUDGE_OP_AND), End()}, 0},
      {2, {S(kDmCopies), C(0), Op(JUDGE_OP_OR), End()}, 1},
      {2, {S(kDmCopies), C(7), Op(JUDGE_OP_AND), End()}, 1},
      {0, {C(65535), End()}, 65535},
      {0, {C(4), Op(99), JudgeToken{9, 1}, End()}, 4},  // unknown operators and kinds are passed over
  };
  for (const Case &c : cases) {
    // The cast widens -1 with its sign to all one bits, which is why the rows with -1 compare as
    // greater than 5.
    SetSettingRaw(ctx(), kDmCopies, (ULONGLONG)(LONGLONG)c.a);
    EXPECT_EQ(EvaluateJudge(builder_.Judge(c.code), ctx()), c.want) << "a=" << c.a << " case " << (&c - cases);
    // Each evaluation has to take its own result off the stack again, or repeated Judges would
    // slowly fill it.
    EXPECT_EQ(Depth(), 0);
  }
  EXPECT_EQ(EvaluateJudge(nullptr, ctx()), 0);
}

TEST_F(RuleTest, AStringSettingPushesItsLength) {
  SettingItem *name = sc_.item(kDmDeviceName);
  for (const char16_t *text : {u"abc", u""}) {
    SetItemString(ctx(), name, text);
    // A string operand stands for its character count, here 3 and then 0. An empty string
    // therefore can't be told from a failed read, which also gives 0; the allocation tests below
    // rely on that.
    EXPECT_EQ(Eval({S(kDmDeviceName), End()}), (int)std::u16string(text).size());
  }
}

TEST_F(RuleTest, ASettingWithoutItemEndsTheEvaluationWithZeroAndTheDepthKept) {
  SetSettingRaw(ctx(), kDmCopies, 1);
  ASSERT_TRUE(PushRuleValue(ctx(), 42));  // an outer evaluation's value
  // Copies pushes 1 before the lookup of the unknown id fails. OR with that 1 would have given 1,
  // so the 0 shows that the evaluation stopped early instead of treating the missing setting as 0.
  EXPECT_EQ(Eval({S(kDmCopies), S(kNoItemId), Op(JUDGE_OP_OR), End()}), 0);
  // The stack goes back to the depth at entry, not to empty: the 1 pushed for copies is dropped,
  // while the outer 42 stays. Clearing the whole stack would break an evaluation that runs inside
  // another.
  EXPECT_EQ(Depth(), 1);
  LONG outer = 0;
  EXPECT_TRUE(PopRuleValue(ctx(), &outer));
  EXPECT_EQ(outer, 42);
}

TEST_F(RuleTest, LeavingTheStacksBoundsEndsTheEvaluationWithZero) {
  // One constant more than the stack holds. The push that doesn't fit ends the evaluation with 0,
  // although every operand is 1.
  std::vector<JudgeToken> tooDeep(RULE_STACK_SIZE + 1, C(1));
  tooDeep.push_back(End());
  EXPECT_EQ(EvaluateJudge(builder_.Judge(tooDeep), ctx()), 0);
  EXPECT_EQ(Depth(), 0);
  std::vector<JudgeToken> full(RULE_STACK_SIZE, C(1));
  // Each AND turns two values into one, so 256 values need 255 operators to leave a single result;
  // hence the loop starts at 1.
  for (int i = 1; i < RULE_STACK_SIZE; ++i) full.push_back(Op(JUDGE_OP_AND));
  full.push_back(End());
  EXPECT_EQ(EvaluateJudge(builder_.Judge(full), ctx()), 1) << "256 values fit";
  EXPECT_EQ(Eval({C(1), Op(JUDGE_OP_EQUAL), End()}), 0) << "an operator without its operands";
  // With only the end token there is no value to take as the result, and the answer is 0 as for
  // the other underflow.
  EXPECT_EQ(Eval({Op(JUDGE_OP_END)}), 0);
  EXPECT_EQ(Depth(), 0);
  LONG v = 0;
  EXPECT_FALSE(PopRuleValue(ctx(), &v));

  // Comes last because the fixture's stack is gone from here on: evaluations give 0 and pushes are
  // refused.
  FreeRuleStack(ctx());
  EXPECT_EQ(Eval({C(1), End()}), 0) << "without a stack every Judge gives 0";
  EXPECT_FALSE(PushRuleValue(ctx(), 1));
}

// The number of heap allocations one read of a string setting takes (the failure armed
// after that many leaves the read whole).
static DWORD AllocationsPerStringRead(const std::function<int()> &read) {
  // Makes the n-th allocation fail, for n = 1, 2 and so on, until the read comes through. If a
  // read takes two allocations, n = 1 and n = 2 spoil it, n = 3 doesn't, and the result is 2.
  DWORD n = 1;
  for (; n < 16; ++n) {
    KorvFailAllocationAfter(n);
    const int value = read();
    KorvFailAllocationAfter(0);
    // 3 is the length of "abc", so callers must store a string of that length first. If no try
    // gives 3, the loop ends at 16 and the function returns 15.
    if (value == 3) break;
  }
  return n - 1;
}

TEST_F(RuleTest, ARunOnOneSettingReadsItOnceAndOtherJudgesAllocateNothing) {
  SetItemString(ctx(), sc_.item(kDmDeviceName), u"abc");
  const DWORD perRead = AllocationsPerStringRead([&] { return Eval({S(kDmDeviceName), End()}); });
  // If a read took no allocation, the armed failure could not reveal a second read and the check
  // below would prove nothing.
  ASSERT_GE(perRead, 1u);
  // The allocation after one read fails: a second read of the string would see 0.
  KorvFailAllocationAfter(perRead + 1);
  // Both comparisons name the same setting with no other setting between them. A second read would
  // give 0, making the right comparison false and the AND 0 instead of 1.
  EXPECT_EQ(Eval({S(kDmDeviceName), C(3), Op(JUDGE_OP_EQUAL), S(kDmDeviceName), C(3), Op(JUDGE_OP_EQUAL),
                  Op(JUDGE_OP_AND), End()}),
            1);
  KorvFailAllocationAfter(0);

  SetSettingRaw(ctx(), kDmCopies, 2);
  // Arms the very next allocation. The evaluation must leave it untouched, so that the AllocZero
  // after it is the call that fails.
  KorvFailAllocationAfter(1);
  EXPECT_EQ(Eval({S(kDmCopies), C(2), Op(JUDGE_OP_EQUAL), S(kDmCopies), Op(JUDGE_OP_AND), End()}), 1);
  void *next = AllocZero(8);
  EXPECT_EQ(next, nullptr) << "the evaluation used the armed allocation";
  KorvFailAllocationAfter(0);
  // Non-null only when the expectation above has failed; the block is then still released.
  FreeIfNotNull(next);
}

TEST_F(RuleTest, OptionsFollowTheirEntriesJudgesAndOptionZeroTheRows) {
  const JudgeToken *yes = builder_.Judge({C(1), End()});
  const JudgeToken *no = builder_.Judge({C(0), End()});
  FeatureNode *node = builder_.Node(10, kQdmMediaType, FEATURE_TYPE_PICK_ONE);
  // The three Judges are, in order, disabled, hidden and the third one. The row's own set answers
  // for option 0, which gives TRUE, FALSE and 1.
  ExclusiveRow *row = builder_.Row(node, yes, no, yes);
  builder_.Item(row, 5, no, yes, nullptr);
  builder_.Item(row, 6, yes, nullptr, no);
  // Option 7 has no entry and gets FALSE, FALSE and 0: it doesn't fall back to the row's Judges,
  // which would have disabled it. A null Judge in an entry also counts as not holding.
  struct Case {
    WORD option;
    BOOL disabled, hidden;
    int third;
  } cases[] = {{0, TRUE, FALSE, 1}, {5, FALSE, TRUE, 0}, {6, TRUE, FALSE, 0}, {7, FALSE, FALSE, 0}};
  for (const Case &c : cases) {
    EXPECT_EQ(IsOptionDisabled(node, c.option, ctx()), c.disabled) << c.option;
    EXPECT_EQ(IsOptionHidden(node, c.option, ctx()), c.hidden) << c.option;
    EXPECT_EQ(UsesThirdJudge(node, c.option, ctx()), c.third) << c.option;
  }
  // A node without a row has nothing to forbid its options, so they stay enabled; a null node is
  // answered the same way.
  FeatureNode *bare = builder_.Node(11, kQdmSeparationSheetCycle, FEATURE_TYPE_PICK_ONE);
  EXPECT_FALSE(IsOptionDisabled(bare, 0, ctx()));
  EXPECT_FALSE(IsOptionDisabled(nullptr, 0, ctx()));
  EXPECT_EQ(FindExclusiveRow(10, ctx()), row);
  EXPECT_EQ(FindExclusiveRow(11, ctx()), nullptr);
}

TEST_F(RuleTest, TransactsSetSettingsStopAtAPageAndSkipARepeatedFalseJudge) {
  FeatureNode *node = builder_.Node(20, kQdmMediaType, FEATURE_TYPE_PICK_ONE);
  ExclusiveRow *row = builder_.Row(node);
  // Judge "copies == 1"; a true entry sets copies to 2, so the repeated Judge turns false.
  const JudgeToken *copiesIs1 = builder_.Judge({S(kDmCopies), C(1), Op(JUDGE_OP_EQUAL), End()});
  RuleTransactEntry *first = builder_.Transact(&row->transact, copiesIs1);
  builder_.Action(first, (WORD)kDmCopies, 2);
  // Has the same Judge as the first entry. Copies starts at 1, the first entry sets it to 2, and 2
  // == 1 is now false, so the sheet cycle stays 0. Reusing the earlier true answer would set it to
  // 4.
  RuleTransactEntry *second = builder_.Transact(&row->transact, copiesIs1);
  builder_.Action(second, (WORD)kQdmSeparationSheetCycle, 4);
  // A Transact entry without a Judge applies unconditionally, whereas an Alert without one is
  // never taken. Null thus means opposite things in the two tables.
  RuleTransactEntry *always = builder_.Transact(&row->transact, nullptr);
  builder_.Action(always, (WORD)kDmScale, 1);

  SetSettingRaw(ctx(), kDmCopies, 1);
  EXPECT_EQ(RunFeatureTransact(node, ctx()), 0);
  EXPECT_EQ(GetSettingValue(ctx(), kDmCopies, nullptr), 2u);
  EXPECT_EQ(GetSettingValue(ctx(), kQdmSeparationSheetCycle, nullptr), 0u) << "a true Judge is asked again after the actions";
  EXPECT_EQ(GetSettingValue(ctx(), kDmScale, nullptr), 1u);

  // A false Judge repeated is evaluated once: it names a string setting whose read needs
  // memory, and the first allocation from now fails.
  ModelBuilder other;
  // The context has to point at the model that holds the node being run. It is set back further
  // down, before nodes of the first model are used again and before this local builder goes away.
  sc_.ctx()->model = other.model();
  FeatureNode *strings = other.Node(21, kQdmMediaType, FEATURE_TYPE_PICK_ONE);
  ExclusiveRow *stringsRow = other.Row(strings);
  const JudgeToken *nameIsEmpty = other.Judge({S(kDmDeviceName), C(0), Op(JUDGE_OP_EQUAL), End()});
  builder_.Action(other.Transact(&stringsRow->transact, nameIsEmpty), (WORD)kDmCopies, 7);
  builder_.Action(other.Transact(&stringsRow->transact, nameIsEmpty), (WORD)kDmCopies, 8);
  SetItemString(ctx(), sc_.item(kDmDeviceName), u"abc");
  const DWORD perRead = AllocationsPerStringRead([&] { return EvaluateJudge(other.Judge({S(kDmDeviceName), End()}), ctx()); });
  KorvFailAllocationAfter(perRead + 1);  // a second evaluation would read a length of 0 and hold
  RunFeatureTransact(strings, ctx());
  KorvFailAllocationAfter(0);
  // Still the 2 from the first part. A 7 would mean that the first Judge held, an 8 that the
  // repeated one was evaluated again and saw the failed read.
  EXPECT_EQ(GetSettingValue(ctx(), kDmCopies, nullptr), 2u);
  sc_.ctx()->model = builder_.model();

  // A page action ends the whole run at once.
  FeatureNode *paged = builder_.Node(22, kDmScale, FEATURE_TYPE_PICK_ONE);
  ExclusiveRow *pagedRow = builder_.Row(paged);
  RuleTransactEntry *opens = builder_.Transact(&pagedRow->transact, nullptr);
  // For a page target the action's id is itself the result of the run: 1011 is returned. Neither
  // the next action of this entry nor the following entry may then set copies to 9.
  builder_.Action(opens, 1011, 0, ACTION_TARGET_PAGE);
  builder_.Action(opens, (WORD)kDmCopies, 9);
  builder_.Action(builder_.Transact(&pagedRow->transact, nullptr), (WORD)kDmCopies, 9);
  EXPECT_EQ(RunExclusiveTransact(22, 0, ctx()), 1011);
  EXPECT_EQ(GetSettingValue(ctx(), kDmCopies, nullptr), 2u);
  EXPECT_EQ(RunFeatureTransact(nullptr, ctx()), 0);
}

TEST_F(RuleTest, ABuiltInFunctionActionRunsItsFunction) {
  FeatureNode *node = builder_.Node(23, kQdmMediaType, FEATURE_TYPE_PICK_ONE);
  ExclusiveRow *row = builder_.Row(node);
  builder_.Action(builder_.Transact(&row->transact, nullptr), (WORD)kWdmBuiltInFunc, 0x10002);
  // Clears every class bit first, so that the bit checked below can only come from the function
  // run by the action.
  ClearChangeClass(ctx(), 0xFFFFFFFFu);
  RunFeatureTransact(node, ctx());
  // The action value 0x10002 is cut to its low 16 bits, 0x0002, which selects function 2.
  EXPECT_EQ(GetChangeClass(ctx()) & BUILTIN_CHANGE_CLASS, BUILTIN_CHANGE_CLASS) << "function 2, taken as 16 bits";
  EXPECT_EQ(GetSettingRaw(ctx(), kWdmBuiltInFunc, nullptr), 0u) << "the function is run, not stored";
}

TEST_F(RuleTest, AlertsTakeTheFirstHoldingEntryAndAlertActionsTheirButton) {
  const JudgeToken *yes = builder_.Judge({C(1), End()});
  const JudgeToken *no = builder_.Judge({C(0), End()});
  FeatureNode *node = builder_.Node(30, kQdmMediaType, FEATURE_TYPE_PICK_ONE);
  ExclusiveRow *row = builder_.Row(node);
  builder_.Alert(row, nullptr, 400);  // without a Judge: never taken
  builder_.Alert(row, no, 401);
  RuleAlertEntry *active = builder_.Alert(row, yes, 402);
  // Holds as well, but comes after 402, so it is not reached: table order decides between several
  // true entries.
  builder_.Alert(row, yes, 403);
  EXPECT_EQ(GetFeatureAlert(node, ctx()), 402);
  EXPECT_EQ(FindActiveEntry(reinterpret_cast<const RuleAlertEntry *>(row->alert), ctx()), active);
  EXPECT_EQ(GetFeatureAlert(nullptr, ctx()), 0);

  RuleAlertActionEntry *onOk = builder_.AlertAction(active, IDOK);
  RuleTransactEntry *fix = builder_.Transact(&onOk->transact, nullptr);
  builder_.Action(fix, (WORD)kDmCopies, 5);
  // The order of the two actions matters. Copies is set to 5 first, then the page action ends the
  // run with 1011; the other way round copies would stay 1.
  builder_.Action(fix, 1011, 0, ACTION_TARGET_PAGE);
  SetSettingRaw(ctx(), kDmCopies, 1);
  EXPECT_EQ(RunAlertAction(node, active, IDCANCEL, ctx()), 0) << "no entry for Cancel";
  EXPECT_EQ(GetSettingValue(ctx(), kDmCopies, nullptr), 1u);
  EXPECT_EQ(RunAlertActionEntry(active, IDOK, ctx()), 1011);
  EXPECT_EQ(GetSettingValue(ctx(), kDmCopies, nullptr), 5u);
  EXPECT_EQ(RunAlertActionEntry(nullptr, IDOK, ctx()), 0);
}

TEST_F(RuleTest, RunAllTransactsWalksEveryItemInTableOrder) {
  // Scale's Transact sets copies, whose Transact (later in the table) sees it.
  FeatureNode *scale = builder_.Node(40, (WORD)kDmScale, FEATURE_TYPE_NUMERIC);
  builder_.Action(builder_.Transact(&builder_.Row(scale)->transact, nullptr), (WORD)kDmCopies, 1);
  FeatureNode *copies = builder_.Node(41, (WORD)kDmCopies, FEATURE_TYPE_NUMERIC);
  const JudgeToken *copiesSet = builder_.Judge({S(kDmCopies), End()});
  builder_.Action(builder_.Transact(&builder_.Row(copies)->transact, copiesSet), (WORD)kQdmSeparationSheetCycle, 2);
  // Copies starts at 0, so its own Judge is false unless Scale's Transact has already run. Scale
  // sets copies to 1, the lone operand then holds, and the sheet cycle becomes 2.
  SetSettingRaw(ctx(), kDmCopies, 0);
  EXPECT_EQ(RunAllTransacts(ctx()), KORV_ITEM_COUNT);
  EXPECT_EQ(GetSettingValue(ctx(), kQdmSeparationSheetCycle, nullptr), 2u);
}

TEST_F(RuleTest, ThePreviewHookNeedsEveryConditionAndNoSettingsApi) {
  constexpr DWORD kPassThrough = 704, kPreviewAddOn = 705;
  // Sets all five conditions to values under which the hook reports 1. Two of them, the API flag
  // and the pass-through setting, have to be 0.
  auto allSet = [&] {
    SetSettingRaw(ctx(), kQdmFrontFunc, 0x100);
    SetSettingRaw(ctx(), kQdmAPIUseFlag, 0);
    SetSettingRaw(ctx(), kPassThrough, 0);
    SetSettingRaw(ctx(), kQdmPreviewPrint, 1);
    SetSettingRaw(ctx(), kPreviewAddOn, 1);
  };
  allSet();
  EXPECT_EQ(GetCoreJudgeHook(ctx(), kWdmJudgeHookCore00), 1u);
  EXPECT_EQ(GetCoreJudgeHook(ctx(), kWdmJudgeHookCore01), 0u);
  EXPECT_EQ(Eval({S(kWdmJudgeHookCore00), End()}), 1) << "a Judge reads the hook";
  // Each row spoils one condition. Some values are nonzero and still fail: 0x100 for the preview
  // settings has a zero low byte, and 0xFF for the front function lacks the bit 0x100.
  struct Break {
    DWORD id;
    ULONGLONG value;
  } breaks[] = {{kQdmFrontFunc, 0xFF}, {kQdmAPIUseFlag, 1},
                {kPassThrough, 1},     {kQdmPreviewPrint, 0x100}, {kPreviewAddOn, 0x100}};
  for (const Break &b : breaks) {
    // Restores all conditions before each change, so a 0 from the hook is due to that one setting
    // and not to an earlier row.
    allSet();
    SetSettingRaw(ctx(), b.id, b.value);
    EXPECT_EQ(GetCoreJudgeHook(ctx(), kWdmJudgeHookCore00), 0u) << b.id << " " << b.value;
  }
}
