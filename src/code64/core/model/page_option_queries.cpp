// The pages' option queries over the loaded description and its rule rows.
#include "model/page_option_queries.h"

#include <extension_module.h>
#include <settings_item.h>

#include "driver_description.h"
#include "model/judge_eval.h"
#include "settings/module_dispatch.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/rule_compiler.h"

// Answers, for a page's control, whether the rules hide or disable it now, which label it shows
// and whether its drawn state is out of date. The rules are reached through the feature node in
// the control's ruleNode, and their fresh answers are compared with the bits cached in
// Control::state. The staleness tests go on to scan the rule row's Judge code for changed
// settings, so a control can count as stale although its own answer stayed the same.
// GetRuleGreyedState is where a fresh hidden answer gets stored.
template <typename T>
static const T *At(ULONGLONG reference) {
  return reinterpret_cast<const T *>(static_cast<UINT_PTR>(reference));
}

static bool IsListType(const FeatureNode *node) {
  const WORD kind = node->type & 0xFFu;
  return kind == FEATURE_TYPE_PICK_ONE || kind == FEATURE_TYPE_PICK_MANY;
}

static WORD HiddenBits(const Control *control) {
  return static_cast<WORD>((control->state & CONTROL_STATE_HIDDEN_MASK) >> CONTROL_STATE_HIDDEN_SHIFT);
}

WORD GetOptionValueAndRule(const FeatureNode *node, const void *option, const RuleItemEntry **rule) {
  WORD value = 0;
  if (rule != nullptr) *rule = nullptr;
  if (node != nullptr && option != nullptr) {
    if (IsListType(node)) {
      value = static_cast<WORD>(static_cast<const FeatureOption *>(option)->optionId);
    } else if ((node->type & 0xFFu) == FEATURE_TYPE_STRING) {
      value = *static_cast<const WORD *>(option);
    }
  }
  // A value of 0 means no value, so an option whose id is 0 gets no rule either. The node needs no
  // check here, because the value can differ from 0 only after the node was found present above.
  if (rule != nullptr && value != 0 && node->ruleRow != nullptr) *rule = At<RuleItemEntry>(node->ruleRow->item);
  return value;
}

const FeatureOption *GetNextOptionNode(const FeatureNode *node, const FeatureOption *option) {
  if (node == nullptr || option == nullptr || !IsListType(node)) return nullptr;
  return option->next;
}

BOOL IsFeatureDisabledByIndex(DriverContext *ctx, DWORD featureIndex) {
  if (featureIndex == 0) return FALSE;
  const FeatureNode *node = FindFeatureByIndex(featureIndex, ctx);
  return node != nullptr && IsOptionDisabled(node, 0, ctx) ? TRUE : FALSE;
}

BOOL IsFeatureOrOptionDisabled(DriverContext *ctx, const FeatureNode *node, DWORD option) {
  if (node == nullptr) return FALSE;
  // The node check has to come first: this option counts as disabled only where its feature
  // exists.
  if (option == OPTION_ALWAYS_DISABLED) return TRUE;
  if (IsOptionDisabled(node, 0, ctx)) return TRUE;
  if (!IsListType(node)) return FALSE;
  return IsOptionDisabled(node, static_cast<WORD>(option), ctx);
}

int EvaluateControlHidden(DriverContext *ctx, Page *page, Control *control) {
  if (control == nullptr) return 0;
  const WORD kept = control->state;
  ControlStateQuery query = {control, page, 0};
  // A module may write the hidden bits straight into the control, so the state word was saved
  // above and goes back before returning. Without that, IsControlHiddenStale could compare the new
  // answer with itself. A control without a rule node and without an answering module yields the
  // bits it already holds.
  NotifyModules(ctx, MODULE_EVENT_CONTROL_STATE, &query);
  const FeatureNode *node = static_cast<const FeatureNode *>(control->ruleNode);
  int hidden = 0;
  if (query.handled != 0 || node == nullptr) {
    hidden = HiddenBits(control);
  } else {
    hidden = IsOptionHidden(node, 0, ctx) ? 1 : 0;
    if (hidden == 0 && IsListType(node)) hidden = IsOptionHidden(node, control->dlgItemId, ctx) ? 1 : 0;
  }
  control->state = kept;
  return hidden;
}

BOOL JudgeReadsChangedSetting(DriverContext *ctx, const JudgeToken *code) {
  BOOL reads = FALSE;
  // The token limit bounds the scan when no end operator turns up; absent code reads nothing.
  for (DWORD i = 0; code != nullptr && i < JUDGE_MAX_TOKENS && !reads; ++i) {
    const JudgeToken token = code[i];
    if (token.kind == JUDGE_TOKEN_OPERATOR && token.value == JUDGE_OP_END) break;
    if (token.kind != JUDGE_TOKEN_SETTING) continue;
    const SettingItem *item = FindItemById(ctx, token.value);
    if (item != nullptr && (item->marks & ITEM_MARK_CHANGED_MASK) == ITEM_MARK_CHANGED) reads = TRUE;
  }
  return reads;
}

// Whether the row's own Judge, or that of any of its Item entries, reads a changed setting.
static BOOL RowReadsChangedSetting(DriverContext *ctx, const ExclusiveRow *row, bool hide) {
  if (JudgeReadsChangedSetting(ctx, At<JudgeToken>(hide ? row->hideJudge : row->disableJudge))) return TRUE;
  // All Item entries count, not just one for the control's option, so a change behind another
  // entry also makes the control stale.
  for (const RuleItemEntry *entry = At<RuleItemEntry>(row->item); entry != nullptr; entry = entry->next) {
    if (JudgeReadsChangedSetting(ctx, At<JudgeToken>(hide ? entry->hideJudge : entry->disableJudge))) return TRUE;
  }
  return FALSE;
}

BOOL IsControlHiddenStale(DriverContext *ctx, Page *page, Control *control) {
  if (control == nullptr) return FALSE;
  if (HiddenBits(control) != EvaluateControlHidden(ctx, page, control)) return TRUE;
  const FeatureNode *node = static_cast<const FeatureNode *>(control->ruleNode);
  if (node == nullptr || node->ruleRow == nullptr) return FALSE;
  return RowReadsChangedSetting(ctx, node->ruleRow, true);
}

BOOL IsControlDisabledStale(DriverContext *ctx, Control *control) {
  if (control == nullptr) return FALSE;
  const FeatureNode *node = static_cast<const FeatureNode *>(control->ruleNode);
  const WORD cached = control->state & CONTROL_STATE_DISABLED_MASK;
  // The cached field is two bits wide while the answer is 0 or 1, so a cached 2 or 3 always counts
  // as stale.
  if (cached != (IsFeatureOrOptionDisabled(ctx, node, control->dlgItemId) ? 1u : 0u)) return TRUE;
  if (node == nullptr || node->ruleRow == nullptr) return FALSE;
  return RowReadsChangedSetting(ctx, node->ruleRow, false);
}

BOOL UsesAlternateLabel(DriverContext *ctx, const Control *control) {
  if (control == nullptr || !IsFeatureKindEnabled(ctx, 2, 0) || control->altLabelId == 0) return FALSE;
  // The rules decide when the control's feature carries a third Judge: the one of the
  // control's own option first, else the feature's.
  const FeatureNode *node = static_cast<const FeatureNode *>(control->ruleNode);
  if (node != nullptr) {
    const JudgeToken *judge = FindOptionThirdJudge(node, control->dlgItemId);
    if (judge == nullptr) judge = GetFeatureThirdJudge(node);
    // A Judge that is found settles the matter alone; when it gives 0, the flag setting below is
    // not consulted.
    if (judge != nullptr) return EvaluateJudge(judge, ctx) != 0 ? TRUE : FALSE;
  }
  if (control->flagSettingId == 0) return FALSE;
  return GetSettingRaw(ctx, (DWORD)(WORD)control->flagSettingId, nullptr) != 0 ? TRUE : FALSE;
}

int GetRuleGreyedState(DriverContext *ctx, Page *page, Control *control) {
  if (control == nullptr) return 0;
  const int greyed = EvaluateControlHidden(ctx, page, control);
  // Only bits 2-3 change: with state 0x0009 and a result of 1, clearing leaves 0x0001 and the
  // stored state is 0x0005.
  control->state = static_cast<WORD>((control->state & ~CONTROL_STATE_HIDDEN_MASK) |
                                     ((static_cast<WORD>(greyed) << CONTROL_STATE_HIDDEN_SHIFT) & CONTROL_STATE_HIDDEN_MASK));
  return greyed;
}

int HasGreyedRuleChanged(DriverContext *ctx, Page *page, Control *control) {
  return IsControlHiddenStale(ctx, page, control) ? 1 : 0;
}

// Reports on the disabled bits and the disable Judges, not on the hidden bits.
int HasHiddenRuleChanged(DriverContext *ctx, Control *control) { return IsControlDisabledStale(ctx, control) ? 1 : 0; }
