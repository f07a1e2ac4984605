// Internals of the headless window system shared by USER32, the common controls, the
// common dialogs and the property-sheet host: window records, the queue, modal loops.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/resource_library.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "platform_test/gdi_controls.h"

namespace korvplat {

// State of a built-in control or dialog kept with its window.
struct ControlState {
  virtual ~ControlState() = default;
};

struct WindowClass {
  std::u16string name;
  WNDCLASSW info{};
  bool builtin = false;
};

struct Window {
  HWND handle = nullptr;
  const WindowClass *cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  Window *parent = nullptr;  // child windows only
  Window *owner = nullptr;   // top-level windows only
  std::vector<Window *> children;  // top of the z-order first
  RECT rect{};                     // in the parent's client area (screen for top-level)
  std::u16string text;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  HFONT font = nullptr;
  std::vector<uint8_t> extra;  // cbWndExtra bytes
  // Dialogs.
  bool dialog = false;
  DLGPROC dlgProc = nullptr;
  LONG_PTR msgResult = 0;
  LONG_PTR dlgUser = 0;
  bool ended = false;
  INT_PTR endResult = 0;
  int templateId = 0;
  HWND defaultFocus = nullptr;
  // Painting.
  bool invalid = false;
  RECT invalidRect{};
  RECT paintRect{};
  bool redraw = true;
  bool destroying = false;
  std::unique_ptr<ControlState> state;
};

// ---- Windows ----
Window *FindWindowRecord(HWND hwnd);  // NULL for a handle that is not a live window
const WindowClass *FindClass(LPCWSTR name);
bool IsBuiltinClassName(const std::u16string &name);
std::vector<Window *> TopLevelWindows();  // top of the z-order first
RECT ScreenRect(const Window *w);
POINT ClientOrigin(const Window *w);
bool ReallyVisible(const Window *w);
bool ReallyEnabled(const Window *w);
void Invalidate(Window *w);
// Sends WM_COMMAND (id | code << 16, the control) to the control's parent.
void NotifyParent(Window *control, UINT code);
// Sends WM_NOTIFY with a header filled from the control; the record starts with NMHDR.
LRESULT NotifyParentHeader(Window *control, UINT code, NMHDR *header);
// ---- Painting ----
// A context of the client area of `w` (limited to `limit`, client coordinates, when
// given), clipped to its parents, over the surface being drawn. DeleteDC ends it.
HDC WindowContext(Window *w, const RECT *limit);
// Plain looks of the built-in controls, in system colours (COLOR_* indexes).
void FillSys(HDC dc, const RECT &r, int colour);
void DrawBevel(HDC dc, const RECT &r, bool raised);
void DrawFrame(HDC dc, const RECT &r, int colour);
// A small arrow in the middle of `r`: up (0), down (1), left (2), right (3).
void DrawArrow(HDC dc, const RECT &r, int direction, bool enabled);
void DrawCheckMark(HDC dc, const RECT &box, UINT check);
void DrawRadioMark(HDC dc, const RECT &box, bool checked);
// Text in the window's font (WM_SETFONT; the GUI font when it has none), transparent.
void DrawWindowText(HDC dc, const Window *w, const std::u16string &text, RECT r, UINT format, int colour);
// The brush the parent answers for a WM_CTLCOLOR* message (the default one without parent).
HBRUSH ControlBrush(Window *control, UINT message, HDC dc);
void FillWithBrush(HDC dc, const RECT &r, HBRUSH brush);
void RegisterControlClass(LPCWSTR name, WNDPROC proc, UINT style);
void RegisterBuiltinClasses();
LRESULT DispatchToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Queue, idle turns and modal loops ----
// Takes the next message for any window (posted, input, paint, timer) without idle
// accounting. False when none is waiting.
bool FetchMessage(MSG *msg, HWND filter, UINT first, UINT last, bool remove);
// One idle turn of a loop of `kind` (e.g. "dialog") and `id`: runs the script's next
// matching step (true), or counts the turn (false).
bool IdleTurn(const char *kind, int id, HWND window);
// WaitMessage's wait: true once a message is due or a script step ran; false (a fault
// recorded, the capture cancelled) when the idle cap passes with neither.
bool WaitForMessageOrStep();
// Runs messages until done() or the idle cap; false when the cap ended it (the fault is
// recorded and the capture holder got WM_CANCELMODE).
bool RunModalLoop(const char *kind, int id, HWND window, const std::function<bool()> &done);
enum class Turn { kDone, kBusy, kIdle };
// The loop under RunModalLoop: `work` says whether the loop is done, did something, or
// found nothing (an idle turn). False when the idle cap ended it.
bool RunModalLoopRaw(const char *kind, int id, HWND window, const std::function<Turn()> &work);
// Adapter for GetMessageW: work() true when a message came.
bool RunWaitLoop(const char *kind, int id, HWND window, const std::function<bool()> &work);
// An empty PeekMessageW: an idle turn of the caller's own loop.
void PeekIdleTurn(HWND filter);
// Something happened (a message came, the driver acted): the idle counts start again.
void NoteProgress();
// Dispatches one message the way a dialog loop does (dialog keys first).
void DispatchOne(const MSG &msg);
// Processes every waiting message (without idle turns), bounded.
void PumpQuiet();
int ModalDepth();
void RecordFault(const std::string &text);

// ---- Input ----
struct InputEvent {
  UINT message = 0;
  POINT pt{};      // screen
  WPARAM wParam = 0;  // keys (mouse), virtual key or character
  DWORD keys = 0;   // MK_CONTROL / MK_SHIFT held
};
void QueueInput(const InputEvent &event);
// Queues a mouse message at a client point of hwnd (NULL: a screen point).
void QueueMouseEvent(UINT message, HWND hwnd, int x, int y, DWORD keys);
// After queued input: processes it now unless a loop or step is running.
void SettleInput();
bool HasInput();
void SetKeyStateFromKeys(DWORD keys);
HWND HitTestPoint(POINT screen, LRESULT *hit);

// ---- Resets of the test controls (KorvWinReset) ----
void ResetLoops();
void ResetRecorders();
void ResetHost();

// ---- Resources of a module ----
// Dialog templates are the records of the resource library, valid while it is loaded.
using ControlTemplate = ResControl;
using DialogTemplate = ResDialog;
const DialogTemplate *FindDialogTemplate(HINSTANCE instance, LPCWSTR name);
// State the next dialog made gets before its WM_INITDIALOG (NULL drops it).
void PendingDialogState(std::unique_ptr<ControlState> state);
// Makes a dialog (hidden unless the template is visible) and runs its WM_INITDIALOG.
HWND MakeDialogFrom(HINSTANCE instance, const DialogTemplate *t, HWND parent, DLGPROC proc, LPARAM param);
// The static control deletes its picture when it is destroyed (the dialog loaded it).
void StaticOwnsImage(HWND control);

// ---- Menus ----
struct MenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;
  std::u16string text;
  HMENU popup = nullptr;
};

}  // namespace korvplat
