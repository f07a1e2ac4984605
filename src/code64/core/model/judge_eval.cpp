// The rule evaluator and the rule actions: the checked rule stack of a context, the
// postfix Judge machine, the option queries of rule rows, Transacts, Alerts with their
// AlertActions, the pass over every item's Transact and the core judge hooks.
#include "model/judge_eval.h"

#include <atomic>

#include "modules/modules.h"
#include "settings/module_dispatch.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/model_seams.h"
#include "model/rule_compiler.h"
#include "platform/window.h"
#include "services/core_build.h"
#include "services/memory.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "template_tables.h"

// Settings without a key name that the preview hook reads.
#define FRONT_FUNC_PREVIEW 0x100u

// Ranges of ids whose values are computed when a Judge reads them.
#define CONDITION_ID_FIRST 723u
// The range is inclusive and must not overlap the hook ranges below, since OperandValue takes the
// first range that fits.
#define CONDITION_ID_LAST 914u

// Holds the caller's pointer and not a copy, so the table must stay alive and unchanged for as
// long as it is set.
static std::atomic<const JudgeEvalLinks *> g_links{nullptr};

// The release store pairs with the acquire loads below, so a thread that sees the new pointer also
// sees the fields filled in before this call. Null removes the links: conditions then read as 0
// and built-in functions do nothing.
void SetJudgeEvalLinks(const JudgeEvalLinks *links) { g_links.store(links, std::memory_order_release); }

static DWORD LinkedConditionValue(DriverContext *ctx, DWORD id) {
  // The pointer is loaded once into a local, so the null tests and the call use the same table
  // even if another thread replaces it in between.
  const JudgeEvalLinks *links = g_links.load(std::memory_order_acquire);
  return links != nullptr && links->conditionValue != nullptr ? links->conditionValue(ctx, id) : 0;
}

static void LinkedBuiltInFunc(DriverContext *ctx, DWORD number) {
  const JudgeEvalLinks *links = g_links.load(std::memory_order_acquire);
  if (links != nullptr && links->runBuiltInFunc != nullptr) links->runBuiltInFunc(ctx, number);
}
#define MODULE_HOOK_FIRST 1260u
#define MODULE_HOOK_LAST 1419u
#define CORE_HOOK_FIRST 1420u
#define CORE_HOOK_LAST 1451u

// Rule rows hold their references as 64-bit numbers that are already addresses. The step through
// UINT_PTR fits them to the pointer size, and 0 becomes null, which ends the lists and marks an
// absent Judge.
template <typename T>
static const T *At(ULONGLONG reference) {
  return reinterpret_cast<const T *>(static_cast<UINT_PTR>(reference));
}

// ---- The stack ----

int AllocRuleStack(DriverContext *ctx) {
  // Returns 0 when the stack is ready and -1 otherwise. An existing stack is kept but emptied, so
  // this must not be called while a Judge is being evaluated.
  if (ctx == nullptr || ctx->work == nullptr) return -1;
  if (ctx->work->ruleStack == nullptr)
    ctx->work->ruleStack = static_cast<LONG *>(AllocZero(sizeof(LONG) * RULE_STACK_SIZE));
  ctx->work->ruleStackDepth = 0;
  return ctx->work->ruleStack != nullptr ? 0 : -1;
}

void FreeRuleStack(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  ctx->work->ruleStack = static_cast<LONG *>(FreeIfNotNull(ctx->work->ruleStack));
  ctx->work->ruleStackDepth = 0;
}

BOOL PushRuleValue(DriverContext *ctx, LONG value) {
  WorkArea *work = ctx != nullptr ? ctx->work : nullptr;
  // The depth is the index of the next free slot and stays within 0 to RULE_STACK_SIZE. A push on
  // a full stack writes nothing and returns FALSE, which makes the running Judge fail.
  if (work == nullptr || work->ruleStack == nullptr || work->ruleStackDepth < 0 ||
      work->ruleStackDepth >= RULE_STACK_SIZE)
    return FALSE;
  work->ruleStack[work->ruleStackDepth++] = value;
  return TRUE;
}

BOOL PopRuleValue(DriverContext *ctx, LONG *value) {
  WorkArea *work = ctx != nullptr ? ctx->work : nullptr;
  // A depth above the size is refused as well, so the read below stays inside the array. At depth
  // 1 the value comes from slot 0 and the depth becomes 0.
  if (work == nullptr || work->ruleStack == nullptr || work->ruleStackDepth <= 0 ||
      work->ruleStackDepth > RULE_STACK_SIZE)
    return FALSE;
  const LONG top = work->ruleStack[--work->ruleStackDepth];
  // A caller may pass null to drop the top value.
  if (value != nullptr) *value = top;
  return TRUE;
}

// ---- Evaluation ----

// The length in characters of a text item's current string (0 without memory).
static LONG StringLength(DriverContext *ctx, const SettingItem *item) {
  // The item's size is taken as its capacity in characters; a size of 0 gives length 0 without an
  // allocation.
  const DWORD chars = ITEM_SIZE(item);
  // One extra zeroed character leaves room for a terminator. The count is widened before 1 is
  // added, so the sum does not wrap in 32 bits on a 64-bit build.
  WCHAR *text = chars != 0 ? static_cast<WCHAR *>(AllocZero(((SIZE_T)chars + 1) * sizeof(WCHAR))) : nullptr;
  LONG length = 0;
  if (text != nullptr && GetItemString(ctx, item, text) != nullptr) {
    while ((DWORD)length < chars && text[length] != 0) ++length;
  }
  FreeIfNotNull(text);
  return length;
}

// For these types a Judge sees the length and not the text, so it can test for an empty string by
// comparing with 0.
static bool IsTextType(DWORD type) {
  return type == ITEM_TYPE_ANSI || type == ITEM_TYPE_WIDE || type == ITEM_TYPE_ANSI_TEXT ||
         type == ITEM_TYPE_WIDE_TEXT || type == ITEM_TYPE_TEXT13 || type == ITEM_TYPE_TEXT14 ||
         type == ITEM_TYPE_TEXT15;
}

// The value a Judge sees for an item: computed, a string's length, or the logical value.
static LONG OperandValue(DriverContext *ctx, SettingItem *item) {
  const DWORD id = static_cast<WORD>(item->id);
  // The id ranges are tested before the item's type, so an item inside one of them never gives its
  // stored value to a Judge. The ranges of the two hook kinds touch: 1419 goes to the module and
  // 1420 to GetCoreJudgeHook.
  if (id >= CONDITION_ID_FIRST && id <= CONDITION_ID_LAST) return (LONG)LinkedConditionValue(ctx, id);
  if (id >= MODULE_HOOK_FIRST && id <= MODULE_HOOK_LAST) return (LONG)GetModuleVirtualSetting(ctx, (WORD)id);
  if (id >= CORE_HOOK_FIRST && id <= CORE_HOOK_LAST) return (LONG)GetCoreJudgeHook(ctx, id);
  if (IsTextType(ITEM_TYPE(item))) return StringLength(ctx, item);
  // Operands are 32-bit, so only the low half of a wider setting value reaches the Judge.
  return (LONG)GetItemValue(ctx, item);
}

// One operator: pops its operands and pushes its result; false at the stack's bounds.
static bool ApplyOperator(DriverContext *ctx, WORD op) {
  LONG a = 0, b = 0;
  // The one operator with a single operand. It turns 0 into 1 and any other value into 0.
  if (op == JUDGE_OP_NOT) return PopRuleValue(ctx, &a) && PushRuleValue(ctx, a == 0 ? 1 : 0);
  // An operator code outside this range leaves the stack as it is and does not make the Judge
  // fail.
  if (op < JUDGE_OP_EQUAL || op > JUDGE_OP_LESS_EQUAL) return true;  // passed over
  // The right operand was pushed last and so comes off first. For the tokens 5, 3, greater, b is 3
  // and a is 5, which gives 1; popping in the other order would test 3 > 5.
  if (!PopRuleValue(ctx, &b) || !PopRuleValue(ctx, &a)) return false;
  // Order comparisons are unsigned: a value of -1 counts as 0xFFFFFFFF and is greater than 1.
  // Equality is the same either way.
  const DWORD ua = (DWORD)a, ub = (DWORD)b;
  LONG result = 0;
  switch (op) {
    case JUDGE_OP_EQUAL: result = a == b; break;
    case JUDGE_OP_NOT_EQUAL: result = a != b; break;
    case JUDGE_OP_AND: result = a != 0 && b != 0; break;
    case JUDGE_OP_OR: result = a != 0 || b != 0; break;
    case JUDGE_OP_GREATER: result = ua > ub; break;
    case JUDGE_OP_LESS: result = ua < ub; break;
    case JUDGE_OP_GREATER_EQUAL: result = ua >= ub; break;
    // A code that passes the range test but has no case of its own lands here, so a new operator
    // inside the range needs its own case.
    default: result = ua <= ub; break;
  }
  return PushRuleValue(ctx, result);
}

// Reads the tokens in order and pushes operands until the end operator pops the result. With a
// setting of value 2, the tokens setting, constant 2, equal, end push 2 and 2, replace them with 1
// and return 1. A Judge that fails returns 0, just like one that is false.
int EvaluateJudge(const JudgeToken *judge, DriverContext *ctx) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->evaluateJudge != nullptr) return seams->evaluateJudge(judge, ctx);
  if (judge == nullptr || ctx == nullptr || ctx->work == nullptr || ctx->work->ruleStack == nullptr) return 0;
  // Remembered so that a failed Judge can drop its leftover operands without touching values that
  // were on the stack before it.
  const SHORT startDepth = ctx->work->ruleStackDepth;
  DWORD cachedId = 0;  // 0: empty (id 0 has no item)
  LONG cachedValue = 0;
  LONG result = 0;
  bool ended = false, failed = false;
  // The token limit stops a list that has no end operator; such a list counts as failed.
  for (DWORD i = 0; i < JUDGE_MAX_TOKENS && !ended && !failed; ++i) {
    const JudgeToken token = judge[i];
    if (token.kind == JUDGE_TOKEN_SETTING) {
      // Repeated reads of one setting, as in a test for value 1 or value 2, compute it once as
      // long as no other setting comes between. Testing for 0 keeps id 0 from matching the empty
      // cache and pushing a 0 that was never looked up.
      if (token.value == 0 || token.value != cachedId) {
        SettingItem *item = FindItemById(ctx, token.value);
        // One unknown setting makes the whole Judge 0, even if another part joined by "or" would
        // be true.
        if (item == nullptr) {
          failed = true;
          break;
        }
        cachedValue = OperandValue(ctx, item);
        cachedId = token.value;
      }
      failed = !PushRuleValue(ctx, cachedValue);
    } else if (token.kind == JUDGE_TOKEN_CONSTANT) {
      failed = !PushRuleValue(ctx, (LONG)token.value);
    } else if (token.kind == JUDGE_TOKEN_OPERATOR) {
      if (token.value == JUDGE_OP_END) {
        failed = !PopRuleValue(ctx, &result);
        ended = true;
      } else {
        failed = !ApplyOperator(ctx, token.value);
      }
    }
  }
  // Covers a stack overflow or underflow, an unknown setting and a missing end. The depth is put
  // back so that repeated failures do not fill the stack.
  if (failed || !ended) {
    result = 0;
    ctx->work->ruleStackDepth = startDepth;
  }
  return (int)result;
}

// ---- Option queries ----

const RuleItemEntry *FindRuleItemEntry(const ExclusiveRow *row, WORD option) {
  // Returns the first entry for the option, or null for a null row, an empty list or an option
  // without an entry.
  const RuleItemEntry *entry = row != nullptr ? At<RuleItemEntry>(row->item) : nullptr;
  while (entry != nullptr && entry->option != option) entry = entry->next;
  return entry;
}

// Selects which of the three Judge references of a row or entry EvaluateRowJudge reads.
enum RowJudge { JUDGE_DISABLE, JUDGE_HIDE, JUDGE_THIRD };

// The row's own Judge (option 0) or the option's entry's; 0 without row, entry or Judge.
static int EvaluateRowJudge(const ExclusiveRow *row, WORD option, DriverContext *ctx, RowJudge which) {
  // No rule means no restriction: a missing row, entry or Judge gives 0, which the callers read as
  // not disabled and not hidden.
  if (row == nullptr) return 0;
  ULONGLONG reference = 0;
  if (option == 0) {
    reference = which == JUDGE_DISABLE ? row->disableJudge : which == JUDGE_HIDE ? row->hideJudge : row->thirdJudge;
  } else {
    const RuleItemEntry *entry = FindRuleItemEntry(row, option);
    if (entry == nullptr) return 0;
    reference = which == JUDGE_DISABLE ? entry->disableJudge : which == JUDGE_HIDE ? entry->hideJudge : entry->thirdJudge;
  }
  return EvaluateJudge(At<JudgeToken>(reference), ctx);
}

static const ExclusiveRow *RowOf(const FeatureNode *node) { return node != nullptr ? node->ruleRow : nullptr; }

// Option 0 asks about the feature as a whole, while another value asks about that option alone. A
// disabled feature is not reported for its options, so a caller that needs both must ask twice.
BOOL IsOptionDisabledInRow(const ExclusiveRow *row, WORD option, DriverContext *ctx) {
  return EvaluateRowJudge(row, option, ctx, JUDGE_DISABLE) != 0 ? TRUE : FALSE;
}
BOOL IsOptionDisabled(const FeatureNode *node, WORD option, DriverContext *ctx) {
  return IsOptionDisabledInRow(RowOf(node), option, ctx);
}
BOOL IsOptionHiddenInRow(const ExclusiveRow *row, WORD option, DriverContext *ctx) {
  return EvaluateRowJudge(row, option, ctx, JUDGE_HIDE) != 0 ? TRUE : FALSE;
}
BOOL IsOptionHidden(const FeatureNode *node, WORD option, DriverContext *ctx) {
  return IsOptionHiddenInRow(RowOf(node), option, ctx);
}
BOOL IsRowOptionDisabled(const ExclusiveRow *row, WORD option, DriverContext *ctx) {
  return IsOptionDisabledInRow(row, option, ctx);
}
BOOL IsRowOptionHidden(const ExclusiveRow *row, WORD option, DriverContext *ctx) {
  return IsOptionHiddenInRow(row, option, ctx);
}
// Unlike the disable and hide queries this returns the Judge's own value: one that ends with 3 on
// the stack gives 3 and not TRUE.
int EvaluateThirdJudgeInRow(const ExclusiveRow *row, WORD option, DriverContext *ctx) {
  return EvaluateRowJudge(row, option, ctx, JUDGE_THIRD);
}
int UsesThirdJudge(const FeatureNode *node, WORD option, DriverContext *ctx) {
  return EvaluateThirdJudgeInRow(RowOf(node), option, ctx);
}

// ---- Feature nodes under the rules ----


// True when the node passes the rule tests the flags ask for.
static bool NodeIsUsable(const FeatureNode *node, DriverContext *ctx, DWORD flags) {
  // Option 0 is used, so the feature's own Judges are tested and those of its options are not.
  if ((flags & USABLE_NOT_DISABLED) != 0 && IsOptionDisabled(node, 0, ctx)) return false;
  if ((flags & USABLE_NOT_HIDDEN) != 0 && IsOptionHidden(node, 0, ctx)) return false;
  return true;
}

const FeatureNode *FindUsableFeatureNode(DWORD settingId, DriverContext *ctx, DWORD flags) {
  const FeatureNode *node = FindFeatureNode(settingId, ctx);
  // Without either flag the first lookup is returned untested, and no Judge runs.
  if (node == nullptr || (flags & (USABLE_NOT_DISABLED | USABLE_NOT_HIDDEN)) == 0) return node;
  if (NodeIsUsable(node, ctx, flags)) return node;
  const WORD id = static_cast<WORD>(settingId);
  // A setting can have several nodes. When the first one fails its rules, the others are tried in
  // list order, limited to variant 0, and null means that none is usable.
  for (const FeatureNode *other = GetContextModelHeader(ctx)->firstNode; other != nullptr; other = other->next) {
    if (other->settingId == id && other->variant == 0 && NodeIsUsable(other, ctx, flags)) return other;
  }
  return nullptr;
}

const FeatureNode *FindFeatureForSetting(DWORD settingId, DriverContext *ctx) {
  if (settingId != kQdmPaperFreeSizeWidth && settingId != kQdmPaperFreeSizeLength) return FindFeatureNode(settingId, ctx);
  // The rules are asked as if the free-size type were 1; the setting is put back after.
  const ULONGLONG saved = GetSettingRaw(ctx, kWdmInputFreeSizeType, nullptr);
  // This lookup writes to the settings for a moment. A return placed before the restoring call
  // below would leave the type at 1 for everything that runs later.
  SetSettingRaw(ctx, kWdmInputFreeSizeType, 1);
  const FeatureNode *node = FindUsableFeatureNode(settingId, ctx, USABLE_NOT_DISABLED);
  SetSettingRaw(ctx, kWdmInputFreeSizeType, saved);
  return node;
}

static const JudgeToken *JudgeAt(ULONGLONG reference) {
  return reinterpret_cast<const JudgeToken *>(static_cast<UINT_PTR>(reference));
}

// Returns the Judge without evaluating it. Option 0 has no special meaning here and is searched
// among the entries like any other value; the row's own Judge comes from GetFeatureThirdJudge.
const JudgeToken *FindOptionThirdJudge(const FeatureNode *node, WORD optionValue) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->findOptionThirdJudge != nullptr) return seams->findOptionThirdJudge(node, optionValue);
  const RuleItemEntry *entry = node != nullptr ? FindRuleItemEntry(node->ruleRow, optionValue) : nullptr;
  return entry != nullptr ? JudgeAt(entry->thirdJudge) : nullptr;
}

const JudgeToken *GetFeatureThirdJudge(const FeatureNode *node) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->getFeatureThirdJudge != nullptr) return seams->getFeatureThirdJudge(node);
  return node != nullptr && node->ruleRow != nullptr ? JudgeAt(node->ruleRow->thirdJudge) : nullptr;
}

// ---- Lookups by index ----

const FeatureNode *FindFeatureForItemIndex(DriverContext *ctx, DWORD position) {
  // The position is a zero-based index into the context's item list, not a setting id; an index at
  // or past the count gives null.
  if (ctx == nullptr || ctx->items == nullptr || ctx->items->items == nullptr || position >= ctx->items->count)
    return nullptr;
  return FindFeatureForSetting(static_cast<WORD>(ctx->items->items[position].id), ctx);
}

// Searches the model's row list directly, without a feature node. The index is compared as 16 bits
// and the first match is returned.
const ExclusiveRow *FindExclusiveRow(DWORD featureIndex, DriverContext *ctx) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->findExclusiveRow != nullptr) return seams->findExclusiveRow(featureIndex, ctx);
  const ExclusiveRow *row = ctx != nullptr && ctx->model != nullptr ? ctx->model->header.firstExclusiveRow : nullptr;
  while (row != nullptr && row->featureIndex != static_cast<WORD>(featureIndex)) row = row->next;
  return row;
}

// ---- Transacts ----

WORD RunTransactList(const RuleTransactEntry *first, DriverContext *ctx) {
  if (ctx == nullptr) return 0;
  // Only the user interface runs built-in functions; the other builds write setting 1018.
  const bool builtIns = GetCoreBuild() == CORE_BUILD_UI;
  // These start values make sure the first entry's Judge is evaluated, because the shortcut below
  // needs a previous Judge that was false.
  ULONGLONG previousJudge = 0;
  bool previousHeld = true;
  for (const RuleTransactEntry *entry = first; entry != nullptr; entry = entry->next) {
    bool holds = true;
    // An entry without a Judge always runs its actions. For three entries with Judges A, A and B
    // where A is false, A is evaluated once, both its entries are skipped and B is still asked.
    if (entry->judge != 0) {
      // A false Judge repeated by the next entry is not asked again; a true one is,
      // since the actions in between may have changed what it reads.
      holds = entry->judge == previousJudge && !previousHeld ? false
                                                            : EvaluateJudge(At<JudgeToken>(entry->judge), ctx) != 0;
    }
    previousJudge = entry->judge;
    previousHeld = holds;
    // Entries are independent and not alternatives, so several can run in one pass, each seeing
    // the settings the earlier ones wrote.
    if (!holds) continue;
    for (const RuleActionEntry *action = At<RuleActionEntry>(entry->action); action != nullptr; action = action->next) {
      // A page action ends the whole list at once and returns its page. Settings written before it
      // stay changed, and later actions and entries do not run; 0 at the end means no page was
      // asked for.
      if (action->targetKind == ACTION_TARGET_PAGE) return action->target;
      if (builtIns && action->target == kWdmBuiltInFunc) {
        LinkedBuiltInFunc(ctx, static_cast<WORD>(action->value));
      } else {
        // The value is widened through LONGLONG, so a negative one keeps its sign in the 64-bit
        // setting.
        SetSettingValueOrResourceText(ctx, action->target, (ULONGLONG)(LONGLONG)action->value);
      }
    }
  }
  return 0;
}

WORD RunFeatureTransact(const FeatureNode *node, DriverContext *ctx) {
  const ExclusiveRow *row = RowOf(node);
  return row != nullptr ? RunTransactList(At<RuleTransactEntry>(row->transact), ctx) : 0;
}

// Does the same as RunFeatureTransact but finds the row by feature index. The unused argument
// matters only to an override, which receives it.
WORD RunExclusiveTransact(DWORD featureIndex, DWORD unused, DriverContext *ctx) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->runExclusiveTransact != nullptr) return seams->runExclusiveTransact(featureIndex, unused, ctx);
  const ExclusiveRow *row = FindExclusiveRow(featureIndex, ctx);
  return row != nullptr ? RunTransactList(At<RuleTransactEntry>(row->transact), ctx) : 0;
}

// Uses the plain node lookup, so for the free-size width and length the rules are not asked with
// the free-size type set to 1, as they are in RunAllTransacts.
WORD RunSettingTransact(DriverContext *ctx, DWORD settingId) {
  const FeatureNode *node = ctx != nullptr ? FindFeatureNode(settingId, ctx) : nullptr;
  return node != nullptr ? RunFeatureTransact(node, ctx) : 0;
}

// Makes one pass in item order. An action is seen by the Judges of later items, but an earlier
// item is not visited again, so the order of the items affects the outcome. Pages asked for are
// dropped, and the result is the number of items, not of Transacts run.
DWORD RunAllTransacts(DriverContext *ctx) {
  if (ctx == nullptr || ctx->items == nullptr || ctx->items->items == nullptr) return 0;
  const DWORD count = ctx->items->count;
  for (DWORD i = 0; i < count; ++i) {
    const WORD id = static_cast<WORD>(ctx->items->items[i].id);
    if (id == 0) continue;
    const FeatureNode *node = FindFeatureForSetting(id, ctx);
    if (node != nullptr) RunFeatureTransact(node, ctx);
  }
  return count;
}

// ---- Alerts ----

const RuleAlertEntry *FindActiveEntry(const RuleAlertEntry *first, DriverContext *ctx) {
  for (const RuleAlertEntry *entry = first; entry != nullptr; entry = entry->next) {
    // An alert without a Judge is never active, the opposite of a Transact entry, which then
    // always runs. The first true entry wins, so the list order sets the priority.
    if (entry->judge != 0 && EvaluateJudge(At<JudgeToken>(entry->judge), ctx) != 0) return entry;
  }
  return nullptr;
}

// Message 0 means that no alert applies.
WORD FindFirstTrueAlertMessage(const RuleAlertEntry *first, DriverContext *ctx) {
  const RuleAlertEntry *entry = FindActiveEntry(first, ctx);
  return entry != nullptr ? entry->message : 0;
}

WORD GetFeatureAlert(const FeatureNode *node, DriverContext *ctx) {
  const ExclusiveRow *row = RowOf(node);
  return row != nullptr ? FindFirstTrueAlertMessage(At<RuleAlertEntry>(row->alert), ctx) : 0;
}

// Call this after the alert has been answered, with the button as the result. The page returned is
// the one the Transacts asked for; the entry's own page only serves to find the control that gets
// the focus.
WORD RunAlertActionEntry(const RuleAlertEntry *alert, int result, DriverContext *ctx) {
  if (alert == nullptr || ctx == nullptr) return 0;
  const RuleAlertActionEntry *entry = At<RuleAlertActionEntry>(alert->alertAction);
  while (entry != nullptr && entry->button != static_cast<WORD>(result)) entry = entry->next;
  if (entry == nullptr) return 0;
  // The Transacts run before the focus moves, and they run even when the dialog or its window does
  // not exist.
  const WORD page = RunTransactList(At<RuleTransactEntry>(entry->transact), ctx);
  const Page *dialog = FindPageById(ctx, entry->page);
  // Focus only a window that exists: SetFocus(NULL) would take the focus away.
  HWND control = dialog != nullptr && dialog->window != nullptr ? GetDlgItem(dialog->window, entry->control) : nullptr;
  if (control != nullptr) SetFocus(control);
  return page;
}

WORD RunAlertAction(const FeatureNode *node, const RuleAlertEntry *alert, int result, DriverContext *ctx) {
  (void)node;
  return RunAlertActionEntry(alert, result, ctx);
}

// ---- Core judge hooks ----

DWORD GetCoreJudgeHook(DriverContext *ctx, DWORD id) {
  // The other ids in the core hook range read as 0 in a Judge.
  if (ctx == nullptr || id != kWdmJudgeHookCore00) return 0;
  // The hook gives 1 only if every test from here on passes: the preview bit is set, the API flag
  // is 0, bit 0 of the third setting is clear and the last two settings are on.
  if ((GetSettingRaw(ctx, kQdmFrontFunc, nullptr) & FRONT_FUNC_PREVIEW) == 0) return 0;
  if (GetSettingRaw(ctx, kQdmAPIUseFlag, nullptr) != 0) return 0;
  if ((GetSettingRaw(ctx, kQdmDorvask, nullptr) & 1u) != 0) return 0;
  // Only the low byte counts, so a value such as 0x100 is taken as off.
  if ((GetSettingRaw(ctx, kQdmPreviewPrint, nullptr) & 0xFFu) == 0) return 0;
  return (GetSettingRaw(ctx, kQdmVKInstalled, nullptr) & 0xFFu) != 0 ? 1 : 0;
}
