// The built-in entries of the page seams and the test's table in front of them.
#include "pages/page_seams.h"

#include "modules/modules.h"
#include "pages/hover_tip.h"
#include "pages/sheet_commit.h"
#include "pages/sub_dialogs.h"
#include "pages/value_change.h"

// Hands out the page functions as a table copied by value, in which non-null override entries
// replace the built-in ones. The override is kept as a bare pointer, so its table must stay alive
// while set; null brings back the built-ins. Tables handed out earlier do not change.
static const PageSeams *g_override = nullptr;

// Filled by position, so the order must follow the fields of PageSeams.
static const PageSeams kBuiltIn = {
    RefreshPage,  HasChangedSettings, ApplyControlChange, ApplyRuleTransact,
    ShowConflictMessage, ClearTransactGuard, FitSheetButtons,    RunPresetSavingOk,
    OnSheetApply, HideHoverTip,       NotifyDuplicatePresetName, RunSubDialog,
    ShowHoverTip, ShowRuleAlert,
};

void SetPageSeamsOverride(const PageSeams *seams) { g_override = seams; }

#define TAKE(field) \
  if (o->field != nullptr) seams.field = o->field

PageSeams GetPageSeams(void) {
  PageSeams seams = kBuiltIn;
  const PageSeams *o = g_override;
  if (o == nullptr) return seams;
  // A field without such a line would ignore its override.
  TAKE(refreshPage);
  TAKE(hasChangedSettings);
  TAKE(applyControlChange);
  TAKE(applyRuleTransact);
  TAKE(showConflictMessage);
  TAKE(clearTransactGuard);
  TAKE(fitSheetButtons);
  TAKE(runPresetSavingOk);
  TAKE(onSheetApply);
  TAKE(hideHoverTip);
  TAKE(notifyDuplicatePresetName);
  TAKE(runSubDialog);
  TAKE(showHoverTip);
  TAKE(showRuleAlert);
  return seams;
}
