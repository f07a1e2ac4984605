// The value-change path of the pages: write, Alert, conflict box, answer or roll-back,
// Transact, built-in function and the preset follow-up; the conflict box itself; the
// Transact re-entry guard.
#include "pages/value_change.h"

#include "model/builtin_func.h"
#include "model/description_records.h"
#include "model/judge_eval.h"
#include "pages/page_framework.h"
#include "pages/page_seams.h"
#include "persistence/user_presets.h"
#include "services/printer_names.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"
#include "settings/resource_strings.h"
#include "settings/snapshots.h"
#include "settings_item.h"

namespace {

// Carries a changed control value through the rules of its feature. ApplyControlChange writes the
// value and asks for a firing Alert; without one the Transact runs, with one the conflict box's
// answer decides whether the value stays or the old one returns. A preset number changed along the
// way is then applied by FollowPreset. Most steps are called through PageSeams, so what is
// installed there is what runs. The guard in ctx->work is set when a rule opens a dialog and holds
// until ClearTransactGuard.
constexpr WORD kFirstPreset = 119;
constexpr WORD kPresetIconList = 2001;
constexpr int kCaptionChars = 261;

// The print methods whose named messages only inform: the change stands whatever the answer.
struct PrintMethodException {
  WORD method;
  WORD messageId;
};
constexpr PrintMethodException kPrintMethodExceptions[] = {{56, 10011}, {56, 10012}, {13360, 12061}};

// Rule rows store addresses as 64-bit integers; callers test for 0 first, as that means no Alert.
template <typename T>
const T *At(ULONGLONG reference) {
  return reinterpret_cast<const T *>(static_cast<UINT_PTR>(reference));
}

WORD PresetNumber(DriverContext *ctx) { return static_cast<WORD>(GetSettingValue(ctx, kQdmPresetNo, nullptr)); }

// After a Transact or an answer changed qdmPresetNo: the preset it names is applied (or the
// name and comment cleared) and the page's preset list follows.
void FollowPreset(DriverContext *ctx, Page *page, WORD before) {
  const WORD now = PresetNumber(ctx);
  if (now == before) return;
  // Preset numbers start at 119 and slots at 0, so number 121 is slot 2, which is also its index
  // in the list box.
  const WORD n = static_cast<WORD>(now - kFirstPreset);
  ApplyPresetSlot(ctx, n);
  // Written again after the slot is applied, so the number ends as the one that was asked for.
  SetSettingValue(ctx, kQdmPresetNo, static_cast<WORD>(n + kFirstPreset));
  // Without the list on a live page the settings are still changed; only the display part is left
  // out.
  if (page == nullptr || FindControlByDlgItem(ctx, page, kPresetIconList) == nullptr || page->window == nullptr) return;
  SendDlgItemMessageW(page->window, kPresetIconList, LB_SETCURSEL, n, 0);
  GetPageSeams().refreshPage(ctx, page, 1);
}

// Both halves of a row must match: the current print method and the Alert's message id.
bool IsPrintMethodException(DriverContext *ctx, const RuleAlertEntry *entry) {
  const Alert *alert = FindAlertById(ctx, entry->message);
  if (alert == nullptr) return false;
  const ULONGLONG method = GetSettingValue(ctx, kQdmPrnMethod, nullptr);
  for (const PrintMethodException &row : kPrintMethodExceptions)
    if (method == row.method && alert->messageId == row.messageId) return true;
  return false;
}

// OK/Cancel counts as accepted only on OK. A lone OK button is accepted whatever the choice if the
// icon is informational; with another icon the message is a refusal and the value goes back.
bool IsAccepted(const RuleAlertEntry *entry, INT choice) {
  if (entry->buttons == MB_OKCANCEL && choice == IDOK) return true;
  return entry->buttons == MB_OK && entry->icon == MB_ICONINFORMATION;
}

// The first Alert of the feature's row whose message fires now; the item table kept as it
// was while the sheet's Apply checks the pages.
const RuleAlertEntry *FiringAlert(DriverContext *ctx, const FeatureNode *node, WORD *message) {
  // The restore at the end must come after both lookups, since each of them evaluates rules.
  SettingItemTable *saved = ctx->work->applying != 0 ? SaveItemTable(ctx) : nullptr;
  *message = GetFeatureAlert(node, ctx);
  const RuleAlertEntry *entry = nullptr;
  if (*message != 0 && node->ruleRow != nullptr && node->ruleRow->alert != 0)
    entry = FindActiveEntry(At<RuleAlertEntry>(node->ruleRow->alert), ctx);
  if (saved != nullptr) RestoreItemTable(ctx, saved);
  return entry;
}

// The dialog a rule named opened over the page, guarded against its own Transacts.
void OpenRuleDialog(DriverContext *ctx, Page *page, const void *feature, WORD dialogId) {
  ctx->work->transactGuardOn = 1;
  ctx->work->transactGuardFeature = feature;
  // The guard stays on after the dialog has closed; nothing here takes it off.
  if (GetPageSeams().runSubDialog(ctx, 4, dialogId, page->window) == IDCANCEL) GetPageSeams().refreshPage(ctx, page, 1);
}

}  // namespace

// Returns 1 only when the change was refused. With setFirst 1 the value is written here and can be
// rolled back; otherwise the setting is judged as it stands and never restored.
INT ApplyControlChange(DriverContext *ctx, Page *page, Control *control, ULONGLONG value, DWORD setFirst) {
  if (ctx == nullptr || ctx->work == nullptr || page == nullptr || control == nullptr) return 0;
  PageSeams seams = GetPageSeams();
  seams.hideHoverTip(ctx, nullptr, page->window, 0, 0);
  ULONGLONG old = 0;
  if (setFirst == 1) {
    old = GetControlValue(ctx, control);
    SetControlValue(ctx, control, value);
  }
  const FeatureNode *node = static_cast<const FeatureNode *>(control->ruleNode);
  // A control without a rule node is done once its value is written: no Transact and no preset
  // follow-up.
  if (node == nullptr) return 0;
  // Read after the write, so that FollowPreset reacts only to what a Transact or an answer
  // changes, not to the write itself.
  const WORD presetBefore = PresetNumber(ctx);
  WORD message = 0;
  const RuleAlertEntry *entry = FiringAlert(ctx, node, &message);
  if (message == 0) {
    seams.applyRuleTransact(ctx, page, node, control->builtInFunc);
    FollowPreset(ctx, page, presetBefore);
    return 0;
  }
  // A message without an active entry leaves the value in place, but the Transact is not run
  // either.
  if (entry == nullptr) return 0;
  INT choice = IDOK;
  if (control->typeCode == CONTROL_TYPE_NUMERIC_EDIT) {
    // The box for a numeric edit is posted for later, so the code below goes on at once with IDOK
    // as the choice.
    PostMessageW(page->window, PAGE_MSG_DEFERRED_CONFLICT, control->dlgItemId, reinterpret_cast<LPARAM>(entry));
  } else {
    choice = seams.showConflictMessage(ctx, entry, page->window);
  }
  // Tested before the answer is weighed: even Cancel keeps the value here, though the answer's
  // action still runs.
  if (IsPrintMethodException(ctx, entry)) {
    RunAlertAction(node, entry, choice, ctx);
    return 0;
  }
  if (IsAccepted(entry, choice)) {
    RunAlertAction(node, entry, choice, ctx);
    FollowPreset(ctx, page, presetBefore);
    return 0;
  }
  // The old value is back before the answer's action runs, so the action works on the rolled-back
  // setting. Only setFirst 1 has filled `old`.
  if (setFirst == 1) SetControlValue(ctx, control, old);
  RunAlertAction(node, entry, choice, ctx);
  NotifyModules(ctx, PAGE_EVENT_CHANGE_REFUSED, nullptr);
  FollowPreset(ctx, page, presetBefore);
  RouteCommandToModules(ctx, page, nullptr, PAGE_CMD_CHANGE_REFUSED, entry->message, 0);
  return 1;
}

INT ChangeControlValue(DriverContext *ctx, Page *page, Control *control, ULONGLONG value) {
  return GetPageSeams().applyControlChange(ctx, page, control, value, 1);
}

// Returns 0 when no box could be shown, which IsAccepted does not take for OK on an OK/Cancel
// entry.
INT ShowConflictMessage(DriverContext *ctx, const RuleAlertEntry *entry, HWND owner) {
  if (ctx == nullptr || ctx->work == nullptr || entry == nullptr) return 0;
  const Alert *alert = FindAlertById(ctx, entry->message);
  if (alert == nullptr) return 0;
  WCHAR caption[kCaptionChars] = {};
  if (alert->captionId != 0) {
    LoadResString(ctx, alert->captionId, caption, kCaptionChars, TRUE);
  } else {
    LPCWSTR name = GetPrinterName(ctx);
    // Copies at most 260 characters into the zeroed buffer of 261, so the caption stays
    // terminated.
    for (int i = 0; name != nullptr && name[i] != 0 && i < kCaptionChars - 1; ++i) caption[i] = name[i];
  }
  WCHAR *text = ctx->work->scratchText;
  LoadResString(ctx, alert->messageId, text, KORV_SCRATCH_CHARS, TRUE);
  PostMessageW(owner, WM_PAINT, 0, 0);
  return MessageBoxW(owner, text, caption, static_cast<UINT>(entry->buttons) | entry->icon);
}

// Shows the feature's Alert without any value change and returns the user's choice, or 0 when
// nothing fires. Unlike ApplyControlChange it opens the dialog that the answer's action names,
// provided there is a page to open it over.
INT ShowRuleAlert(DriverContext *ctx, Page *page, const void *feature) {
  const FeatureNode *node = static_cast<const FeatureNode *>(feature);
  if (ctx == nullptr || ctx->work == nullptr || node == nullptr) return 0;
  if (GetFeatureAlert(node, ctx) == 0 || node->ruleRow == nullptr || node->ruleRow->alert == 0) return 0;
  const RuleAlertEntry *entry = FindActiveEntry(At<RuleAlertEntry>(node->ruleRow->alert), ctx);
  if (entry == nullptr) return 0;
  const INT choice = GetPageSeams().showConflictMessage(ctx, entry, page != nullptr ? page->window : nullptr);
  const WORD dialog = RunAlertAction(node, entry, choice, ctx);
  if (dialog != 0 && page != nullptr) OpenRuleDialog(ctx, page, feature, dialog);
  return choice;
}

// Order matters: the modules hear of the Transact first, then the feature's own Transact and the
// built-in function run, and a dialog opens last, over settled values. Returns 1 only when a
// dialog was opened.
INT ApplyRuleTransact(DriverContext *ctx, Page *page, const void *feature, LONG builtInFunc) {
  if (ctx == nullptr || ctx->work == nullptr || feature == nullptr) return 0;
  // Stops a feature whose dialog is open from starting its own Transact again; other features
  // pass.
  if (ctx->work->transactGuardOn != 0 && ctx->work->transactGuardFeature == feature) return 0;
  PageFeatureEvent event{page, feature};
  NotifyModules(ctx, PAGE_EVENT_TRANSACT, &event);
  const WORD dialog = RunFeatureTransact(static_cast<const FeatureNode *>(feature), ctx);
  RunBuiltInFunc(ctx, static_cast<WORD>(builtInFunc));
  if (dialog == 0 || page == nullptr) return 0;
  OpenRuleDialog(ctx, page, feature, dialog);
  return 1;
}

// Until this is called, Transacts of the guarded feature are skipped and answer 0.
void ClearTransactGuard(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  ctx->work->transactGuardOn = 0;
  ctx->work->transactGuardFeature = nullptr;
}
