// The built-in entries of the page seams and the test's table in front of them.
#include "pages/page_seams.h"

#include "pages/value_change.h"

static const PageSeams *g_override = nullptr;

void FitSheetButtons(DriverContext *ctx, HWND pageWindow) {
  // Not built yet: the sheet's extra buttons come with the sheet's OK handling; none added.
  (void)ctx, (void)pageWindow;
}

void RunPresetSavingOk(DriverContext *ctx, Page *page, HWND pageWindow, WORD pressedId) {
  // Not built yet: the preset-saving OK buttons come with the sheet's OK handling.
  (void)ctx, (void)page, (void)pageWindow, (void)pressedId;
}

INT OnSheetApply(DriverContext *ctx, Page *page, HWND pageWindow) {
  // Not built yet: the page rule check and commit on Apply come with the sheet's OK handling.
  // Until then Apply is accepted, so the sheet's end commits.
  (void)page, (void)pageWindow;
  if (ctx != nullptr && ctx->work != nullptr) ctx->work->okPressed = 1;
  return 0;
}

void HideHoverTip(DriverContext *ctx, Control *control, HWND pageWindow, LONG x, LONG y) {
  // Not built yet: the hover tip and its timer come with the hover tips; nothing shows.
  (void)ctx, (void)control, (void)pageWindow, (void)x, (void)y;
}

INT NotifyDuplicatePresetName(DriverContext *ctx, HWND pageWindow, INT from) {
  // Not built yet: the duplicate preset-name check comes with the preset management page.
  (void)ctx, (void)pageWindow, (void)from;
  return -1;
}

static const PageSeams kBuiltIn = {
    RefreshPage,  HasChangedSettings, ApplyControlChange, ApplyRuleTransact,
    ShowConflictMessage, ClearTransactGuard, FitSheetButtons,    RunPresetSavingOk,
    OnSheetApply, HideHoverTip,       NotifyDuplicatePresetName, OpenSubDialog,
};

void SetPageSeamsOverride(const PageSeams *seams) { g_override = seams; }

#define TAKE(field) \
  if (o->field != nullptr) seams.field = o->field

PageSeams GetPageSeams(void) {
  PageSeams seams = kBuiltIn;
  const PageSeams *o = g_override;
  if (o == nullptr) return seams;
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
  return seams;
}
