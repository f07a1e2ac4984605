// The rule evaluator: the context's rule stack, the stack machine that evaluates a
// compiled Judge, the option queries of a rule row (disabled, hidden, alternate label),
// Transacts, Alerts and AlertActions, and the core judge hooks.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// A compiled Judge: a token sequence owned by the loaded model description.
struct JudgeToken;
struct FeatureNode;
struct ExclusiveRow;
struct RuleItemEntry;
struct RuleTransactEntry;
struct RuleAlertEntry;

// Values of one context's rule stack.
#define RULE_STACK_SIZE 256

// The stack of a full context: allocated with depth 0 (0), or -1 without memory.
int AllocRuleStack(DriverContext *ctx);
void FreeRuleStack(DriverContext *ctx);
// Checked stack steps: FALSE (nothing changed) when there is no stack, it is full
// (push) or empty (pop).
BOOL PushRuleValue(DriverContext *ctx, LONG value);
BOOL PopRuleValue(DriverContext *ctx, LONG *value);

// The value the Judge's code leaves; 0 for no Judge (a missing Judge counts as false),
// for a context without a stack, and for an evaluation that names a setting without an
// item or leaves the stack's bounds (the stack is then left as it was found).
int EvaluateJudge(const JudgeToken *judge, DriverContext *ctx);

// The row's Item entry for that option value, or none.
const RuleItemEntry *FindRuleItemEntry(const ExclusiveRow *row, WORD option);
// Option 0 asks the row's own Judge, any other option its Item entry's; FALSE / 0
// without a row, an entry or a Judge.
BOOL IsOptionDisabled(const FeatureNode *node, WORD option, DriverContext *ctx);
BOOL IsOptionDisabledInRow(const ExclusiveRow *row, WORD option, DriverContext *ctx);
BOOL IsOptionHidden(const FeatureNode *node, WORD option, DriverContext *ctx);
BOOL IsOptionHiddenInRow(const ExclusiveRow *row, WORD option, DriverContext *ctx);
// The row tests by their callers' names (the same tests as the two above).
BOOL IsRowOptionDisabled(const ExclusiveRow *row, WORD option, DriverContext *ctx);
BOOL IsRowOptionHidden(const ExclusiveRow *row, WORD option, DriverContext *ctx);
int UsesThirdJudge(const FeatureNode *node, WORD option, DriverContext *ctx);
int EvaluateThirdJudgeInRow(const ExclusiveRow *row, WORD option, DriverContext *ctx);

// FindUsableFeatureNode flags: the node must not be disabled / hidden by the rules.
#define USABLE_NOT_DISABLED 0x1u
#define USABLE_NOT_HIDDEN 0x2u

// The node to use for a setting: FindFeatureNode, except for the free-size width and
// length, whose node is the one not disabled while wdmInputFreeSizeType reads 1.
const FeatureNode *FindFeatureForSetting(DWORD settingId, DriverContext *ctx);
// The setting's node or, when it fails the asked tests (USABLE_*), the first main node of
// the same setting that passes them; none when none does.
const FeatureNode *FindUsableFeatureNode(DWORD settingId, DriverContext *ctx, DWORD flags);
// The third Judge of the feature's rule entry for that option value; none without a
// rule row, an entry for the option, or a Judge in it.
const JudgeToken *FindOptionThirdJudge(const FeatureNode *node, WORD optionValue);
// The third Judge of the feature's own rule row; none without a row or a Judge.
const JudgeToken *GetFeatureThirdJudge(const FeatureNode *node);

// The feature node of the setting of item `position` of the context's item table.
const FeatureNode *FindFeatureForItemIndex(DriverContext *ctx, DWORD position);
// The first Exclusive row with that feature index, or none.
const ExclusiveRow *FindExclusiveRow(DWORD featureIndex, DriverContext *ctx);

// Runs a Transact list: the page id an action names (the run stops there), else 0.
WORD RunTransactList(const RuleTransactEntry *first, DriverContext *ctx);
// The first Transact of the node's / feature index's row; 0 without a row.
WORD RunFeatureTransact(const FeatureNode *node, DriverContext *ctx);
WORD RunExclusiveTransact(DWORD featureIndex, DWORD unused, DriverContext *ctx);
// The Transact rules of the setting's feature; 0 without a feature.
WORD RunSettingTransact(DriverContext *ctx, DWORD settingId);
// Runs the Transact of every item's feature in table order; the number of items.
DWORD RunAllTransacts(DriverContext *ctx);

// The message of the row's first Alert entry whose Judge holds; 0 when none.
WORD GetFeatureAlert(const FeatureNode *node, DriverContext *ctx);
WORD FindFirstTrueAlertMessage(const RuleAlertEntry *first, DriverContext *ctx);
// The first Alert entry whose Judge holds, or none.
const RuleAlertEntry *FindActiveEntry(const RuleAlertEntry *first, DriverContext *ctx);
// Runs the AlertAction entry for the message-box result: its Transact, then the keyboard
// focus to its dialog item on the context's page. The Transact's page id, or 0.
WORD RunAlertActionEntry(const RuleAlertEntry *alert, int result, DriverContext *ctx);
WORD RunAlertAction(const FeatureNode *node, const RuleAlertEntry *alert, int result, DriverContext *ctx);

// The core judge hooks (1420-1451): 0 or 1.
DWORD GetCoreJudgeHook(DriverContext *ctx, DWORD id);

// What the evaluator asks of the parts of the model above it: the computed conditions
// (723-914) a Judge reads and the built-in functions a rule action runs, whose answers
// evaluate rules again. context/core_links fills the table once per process; unfilled, a
// condition reads 0 and a built-in function does nothing. Not copied; must outlive its use.
struct JudgeEvalLinks {
  DWORD (*conditionValue)(DriverContext *ctx, DWORD id);
  void (*runBuiltInFunc)(DriverContext *ctx, DWORD number);
};
void SetJudgeEvalLinks(const JudgeEvalLinks *links);
