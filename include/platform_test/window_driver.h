// Test driver of the headless window system: a script of steps run by idle modal loops,
// user input (mouse, keys, typing, paste, picks, tabs, scrolls, sheet buttons), the clock,
// state reads, the faults of loops that would hang, and the recorders (message boxes,
// beeps, help calls). Only tests and korvhost include this header.
#pragma once

#include "platform/comctl.h"
#include "platform/win_types.h"
#include "platform/window.h"

// ---- The script ----
// A step runs when a loop matching `match` finds no message. Loops are named "KIND ID":
// "dialog <template id>", "sheet 0", "filedialog 0", "menu 0" (TrackPopupMenu),
// "scroll <control id>", "peek 0" (a caller's PeekMessageW loop), "wait 0" (GetMessageW).
// `match` is "KIND ID", "KIND *" (or just "KIND") or "*". Steps run in the order queued;
// the first pending step that matches the idle loop runs. `window` is the loop's window.
typedef void (*KorvStepFn)(void *context, HWND window);
KORVAPI void KorvWinOnModal(const char *match, KorvStepFn step, void *context);
KORVAPI int KorvWinPendingSteps(void);
// Inside a step: the kind and id of the loop whose idle turn runs it; FALSE outside a step.
KORVAPI BOOL KorvWinStepLoop(char *kind, DWORD size, int *id);
// The id of the template a dialog was made from (a file dialog's own template too); 0 for
// a window made otherwise or no window.
KORVAPI int KorvWinDialogTemplateId(HWND dialog);

// Destroys every window and clears the queue, timers, script, faults, recorders, scripted
// answers, clipboard, key state, caps and the module and host test settings.
KORVAPI void KorvWinReset(void);

// ---- Loops that would hang ----
// After `firstCap` idle turns without a step (default 1000) a loop records the fault
// "modal KIND ID waiting", ends cancelled and the capture holder gets WM_CANCELMODE; past
// `exitCap` idle turns in a row anywhere (default 3000) the process exits with status 4.
KORVAPI void KorvWinSetIdleCaps(DWORD firstCap, DWORD exitCap);
KORVAPI int KorvWinFaultCount(void);
// The text of fault `index` (0 first); FALSE past the last.
KORVAPI BOOL KorvWinGetFault(int index, char *text, DWORD size);

// ---- Input ----
// Each call queues its input and then processes every waiting message, inside a step too
// (so the step's next lines see the effect; a loop the input starts runs nested).
// Points are client coordinates of `hwnd`; `keys` is MK_CONTROL | MK_SHIFT.
// A click queues its release together with the press, so tracking loops see it.
KORVAPI void KorvWinClick(HWND hwnd, int x, int y, DWORD keys);
KORVAPI void KorvWinDoubleClick(HWND hwnd, int x, int y, DWORD keys);
KORVAPI void KorvWinRightClick(HWND hwnd, int x, int y, DWORD keys);
KORVAPI void KorvWinMouseDown(HWND hwnd, int x, int y, DWORD keys);
KORVAPI void KorvWinMouseUp(HWND hwnd, int x, int y, DWORD keys);
KORVAPI void KorvWinHover(HWND hwnd, int x, int y, DWORD keys);
// Clicks the middle of a window (a control).
KORVAPI void KorvWinClickCenter(HWND hwnd);
// A key press and release at the focus window (WM_KEYDOWN, WM_CHAR for keys that type one,
// WM_KEYUP); `keys` holds MK_CONTROL / MK_SHIFT. Ctrl+V types character 0x16.
KORVAPI void KorvWinKey(UINT virtualKey, DWORD keys);
// WM_CHAR for each character, at the focus window.
KORVAPI void KorvWinType(LPCWSTR text);
// Puts `text` on the clipboard, focuses the edit and presses Ctrl+V.
KORVAPI void KorvWinPaste(HWND edit, LPCWSTR text);
// The user picks row `index` of a list box or a drop-down combo box (drop, hover, click).
// FALSE when the window is no list or the row does not exist.
KORVAPI BOOL KorvWinPick(HWND control, int index);
// The user clicks tab `index` of a tab control or of a property sheet.
KORVAPI BOOL KorvWinSelectTab(HWND control, int index);
// The user clicks a part of a scroll bar or trackbar: SB_LINELEFT/UP, SB_LINERIGHT/DOWN,
// SB_PAGELEFT/UP, SB_PAGERIGHT/DOWN; SB_THUMBTRACK drags the thumb to position `pos`.
KORVAPI BOOL KorvWinScroll(HWND control, int part, int pos);
// The user presses a sheet button: PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW, PSBTN_HELP.
KORVAPI BOOL KorvWinPressSheetButton(HWND sheet, int button);
// Inside a "menu" step: the open popup menu's item `id` is picked (0 dismisses the menu).
KORVAPI void KorvWinPickMenuItem(UINT id);
// Advances the tick count and processes what became due (outside a loop).
KORVAPI void KorvWinAdvanceClock(DWORD milliseconds);
// Processes every waiting message (no idle turns).
KORVAPI void KorvWinPump(void);

// ---- State reads ----
// The topmost visible top-level window (a dialog, a sheet), or NULL.
KORVAPI HWND KorvWinTopWindow(void);
// The first descendant with this class (NULL: any) and text (NULL: any), depth first.
KORVAPI HWND KorvWinFindChild(HWND parent, LPCWSTR className, LPCWSTR text);
// The window tree below `root` (NULL: every top-level window), one window a line:
// indent, class, id, text in quotes, flags "made, not shown" / "disabled", the rectangle. Returns
// the length written (the text is cut at size-1 and NUL-ended).
KORVAPI DWORD KorvWinDescribeTree(HWND root, char *text, DWORD size);

// ---- Pictures ----
typedef struct KorvSurface KorvSurface;  // platform_test/gdi_controls.h
// Paints `hwnd` and its visible descendants into `surface`, the window's top-left corner
// at the surface's (0, 0): each window in turn, parents before children and the bottom of
// the z-order first, gets WM_ERASEBKGND and WM_PAINT with its whole client area invalid,
// its contexts clipped to its own rectangle and its parents'. The visible top-level windows
// it or a window below it owns (a tip) go over it at their places, bottom of the z-order
// first, as they were drawn just before the tree. FALSE for a bad window.
KORVAPI BOOL KorvComposeWindow(HWND hwnd, KorvSurface *surface);

// ---- Recorders ----
// MessageBoxW runs no loop: it answers at once, as scripted or with its default button.
typedef struct KorvMessageBoxRecord {
  HWND owner;
  WCHAR text[512];
  WCHAR caption[128];
  UINT style;
  int answer;
  BOOL answered;  // FALSE: no scripted answer, the default button was taken
} KorvMessageBoxRecord;
// The next MessageBoxW returns `answer` (queued, first in first out).
KORVAPI void KorvWinAnswerMessageBox(int answer);
KORVAPI int KorvWinMessageBoxCount(void);
KORVAPI BOOL KorvWinGetMessageBox(int index, KorvMessageBoxRecord *record);
KORVAPI int KorvWinBeepCount(void);
// The sound type MessageBeep was given by the index-th beep; FALSE past the last one.
KORVAPI BOOL KorvWinGetBeep(int index, UINT *type);
typedef struct KorvHelpRecord {
  HWND hwnd;
  WCHAR file[260];
  UINT command;
  ULONG_PTR data;
  DWORD pairs[16];  // HELP_WM_HELP / HELP_CONTEXTMENU: the id pairs up to the 0 pair
  int pairCount;
} KorvHelpRecord;
KORVAPI int KorvWinHelpCount(void);
KORVAPI BOOL KorvWinGetHelp(int index, KorvHelpRecord *record);
// Clipboard text as a test sets it (CF_UNICODETEXT and CF_TEXT); NULL empties it.
KORVAPI void KorvWinSetClipboardText(LPCWSTR text);

// ---- Modules and the property-sheet host ----
// Hides a built-in module ("compstui.dll") from LoadLibrary (ERROR_MOD_NOT_FOUND).
KORVAPI void KorvHideBuiltinModule(const char *lowerName, BOOL hide);
// The host refuses the n-th CPSFUNC_ADD_HPROPSHEETPAGE from now (1 = the next); 0 disarms.
KORVAPI void KorvHostRefusePage(DWORD n);
// The record a live property-sheet page was made from (its first 96 bytes, dwSize as the
// caller gave it); FALSE for a handle that is no live page.
KORVAPI BOOL KorvGetSheetPageRecord(HPROPSHEETPAGE page, PROPSHEETPAGEW *record);
// A property-sheet host callback (the pfnComPropSheet a sheet callback is handed) that
// records each call and answers 1; the calls are kept until cleared or the machine resets.
typedef struct KorvSheetHostCall {
  HANDLE sheet;
  UINT function;
  LPARAM lParam1;
  LPARAM lParam2;
} KorvSheetHostCall;
KORVAPI LONG_PTR CALLBACK KorvRecordingSheetHost(HANDLE sheet, UINT function, LPARAM lParam1, LPARAM lParam2);
KORVAPI int KorvSheetHostCallCount(void);
KORVAPI BOOL KorvGetSheetHostCall(int index, KorvSheetHostCall *call);
KORVAPI void KorvClearSheetHostCalls(void);
// Each call the built-in host made of a sheet callback (INIT, GET_INFO_HEADER, SET_RESULT,
// DESTROY), in order, with the callback's answer; kept until the window system resets.
typedef struct KorvHostReasonRecord {
  WORD reason;
  LONG result;
} KorvHostReasonRecord;
KORVAPI int KorvHostReasonCount(void);
KORVAPI BOOL KorvGetHostReason(int index, KorvHostReasonRecord *record);
// The version comctl32's DllGetVersion reports (default 6.0).
KORVAPI void KorvSetCommonControlsVersion(DWORD major, DWORD minor);
