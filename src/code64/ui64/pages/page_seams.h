// What the page framework calls of the page refresh, the value change and conflict
// handling, the sheet buttons, the hover tip, the preset names and the sub-dialogs, through
// one table so a test can put its own answers in front (the hover tip's entry is
// HideHoverTip of pages/hover_tip.h). Each built-in entry not yet built says so.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

struct RuleAlertEntry;

// Re-evaluates and shows the page's controls; full = 1 treats every setting as changed.
void RefreshPage(DriverContext *ctx, Page *page, DWORD full);
// TRUE when any item carries a change mark.
BOOL HasChangedSettings(DriverContext *ctx);
// 1 when the change was refused (and with setFirst rolled back), else 0.
INT ApplyControlChange(DriverContext *ctx, Page *page, Control *control, ULONGLONG value, DWORD setFirst);
// 1 when the feature's Transact named a dialog and it was opened.
INT ApplyRuleTransact(DriverContext *ctx, Page *page, const void *feature, LONG builtInFunc);
// The button chosen on the alert's message box, 0 without an alert.
INT ShowConflictMessage(DriverContext *ctx, const RuleAlertEntry *alert, HWND owner);
// Clears the Transact re-entry guard (its flag and feature).
void ClearTransactGuard(DriverContext *ctx);
void FitSheetButtons(DriverContext *ctx, HWND pageWindow);
void RunPresetSavingOk(DriverContext *ctx, Page *page, HWND pageWindow, WORD pressedId);
// 1 when the dialog procedure must answer TRUE with its result already in DWLP_MSGRESULT.
INT OnSheetApply(DriverContext *ctx, Page *page, HWND pageWindow);
// The later slot of the first two presets with one name, -1 when none (the presets module's).
INT NotifyDuplicatePresetName(DriverContext *ctx, HWND pageWindow, INT from);

struct PageSeams {
  void (*refreshPage)(DriverContext *ctx, Page *page, DWORD full);
  BOOL (*hasChangedSettings)(DriverContext *ctx);
  INT (*applyControlChange)(DriverContext *ctx, Page *page, Control *control, ULONGLONG value, DWORD setFirst);
  INT (*applyRuleTransact)(DriverContext *ctx, Page *page, const void *feature, LONG builtInFunc);
  INT (*showConflictMessage)(DriverContext *ctx, const RuleAlertEntry *alert, HWND owner);
  void (*clearTransactGuard)(DriverContext *ctx);
  void (*fitSheetButtons)(DriverContext *ctx, HWND pageWindow);
  void (*runPresetSavingOk)(DriverContext *ctx, Page *page, HWND pageWindow, WORD pressedId);
  INT (*onSheetApply)(DriverContext *ctx, Page *page, HWND pageWindow);
  void (*hideHoverTip)(DriverContext *ctx, Control *control, HWND pageWindow, LONG x, LONG y);
  INT (*notifyDuplicatePresetName)(DriverContext *ctx, HWND pageWindow, INT from);
  INT (*runSubDialog)(DriverContext *ctx, DWORD kind, WORD dialogId, HWND owner);
  void (*showHoverTip)(DriverContext *ctx, Control *control, HWND pageWindow, LONG x, LONG y, INT item);
  // The button chosen on a feature's rule Alert (ShowRuleAlert of pages/value_change.h).
  INT (*showRuleAlert)(DriverContext *ctx, Page *page, const void *feature);
};

// The entries in force: each the override's when it has one, else the built-in one.
PageSeams GetPageSeams(void);
// Tests: the table's non-empty entries in front of the built-in ones (none restores them).
// The table is not copied and must outlive its use.
void SetPageSeamsOverride(const PageSeams *seams);
