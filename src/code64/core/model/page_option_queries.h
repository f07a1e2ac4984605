// The pages' queries over a control's feature: option values and the next option,
// whether a feature or an option is disabled, whether a control is hidden now, and the
// two staleness tests that decide which controls are redrawn after a change.
#pragma once

#include <driver_context.h>
#include <template_tables.h>

#include "model/judge_eval.h"
#include "platform/win_types.h"

struct FeatureOption;

// The option value the pages report as disabled whenever its feature exists.
#define OPTION_ALWAYS_DISABLED 2478u

// Control::state: the disabled result in bits 0-1, the hidden result in bits 2-3.
#define CONTROL_STATE_DISABLED_MASK 0x0003u
#define CONTROL_STATE_HIDDEN_SHIFT 2
#define CONTROL_STATE_HIDDEN_MASK 0x000Cu

// The block of module event 3 (the control-state query): a module that answers for the
// control writes the control's hidden bits and sets `handled`.
struct ControlStateQuery {
  Control *control;
  Page *page;
  DWORD handled;
};

// The option's 16-bit value: its id for list features, the first word of the value
// record for String, else 0. `rule` (when given) receives the first Item entry of the
// feature's rule row when the value is not 0 and the row has one, else none.
WORD GetOptionValueAndRule(const FeatureNode *node, const void *option, const RuleItemEntry **rule);
// The next option of a list feature; none for other types.
const FeatureOption *GetNextOptionNode(const FeatureNode *node, const FeatureOption *option);
// TRUE when the index is not 0, the feature exists and its row's disable Judge holds.
BOOL IsFeatureDisabledByIndex(DriverContext *ctx, DWORD featureIndex);
// Whether a feature (option 0) or one option of it is disabled now.
BOOL IsFeatureOrOptionDisabled(DriverContext *ctx, const FeatureNode *node, DWORD option);
// 0 or 1: whether the control is hidden now. The control's state word is left as found.
int EvaluateControlHidden(DriverContext *ctx, Page *page, Control *control);
// TRUE when the Judge code reads a setting whose change mark is 1.
BOOL JudgeReadsChangedSetting(DriverContext *ctx, const JudgeToken *code);
// TRUE when the control's hidden / disabled state must be shown again.
BOOL IsControlHiddenStale(DriverContext *ctx, Page *page, Control *control);
BOOL IsControlDisabledStale(DriverContext *ctx, Control *control);

// Whether a control shows its alternate label: FALSE without feature kind 2 or an
// alternate label; the control's rule (its option's third Judge, else its feature's)
// when it has one; else TRUE when its flag setting's raw value is not 0.
BOOL UsesAlternateLabel(DriverContext *ctx, const Control *control);

// The control's greyed state as the pages keep it: module event 3 first (a module that
// sets `handled` decides through the state it wrote), else the row's second Judge and, for
// list features, that of the control's option. Stored in the state's bits 2-3 and returned.
int GetRuleGreyedState(DriverContext *ctx, Page *page, Control *control);
// 1 when the greyed / hidden state the rules give now differs from the stored one, or a
// Judge it depends on reads a setting whose change mark is exactly 1; else 0.
int HasGreyedRuleChanged(DriverContext *ctx, Page *page, Control *control);
int HasHiddenRuleChanged(DriverContext *ctx, Control *control);
