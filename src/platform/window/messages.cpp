// Messages of the headless window system: sending, posting, the queue in Windows' order
// (posted, input, WM_PAINT, WM_TIMER), timers on the tick count, painting and the default
// window procedure.
#include <algorithm>
#include <cstring>

#include "gdi/gdi_internal.h"
#include "platform/kernel.h"
#include "window/window_internal.h"
#include "window/window_state.h"

using korvplat::FindWindowRecord;
using korvplat::Window;
using korvplat::WindowSystem;
using korvplat::Ws;

namespace {

// A range of 0 to 0 means no filter; otherwise both ends are included.
bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

// A null filter accepts everything, -1 accepts only messages without a window, and a window
// accepts its own messages and those of its descendants.
bool MatchesWindow(HWND hwnd, HWND filter) {
  if (filter == nullptr) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return hwnd == nullptr;
  return hwnd == filter || IsChild(filter, hwnd);
}

// Time and cursor position are those of this call, so a posted message carries the moment it was
// posted, not the moment it is fetched.
MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.pt = Ws().cursorPos;
  return m;
}

// Searches depth first, a parent before its children. A hidden window ends the search for its
// whole subtree, whose invalid areas stay marked until it is visible.
bool FindPaint(Window *w, HWND filter, Window **out) {
  if ((w->style & WS_VISIBLE) == 0) return false;
  if (w->invalid && MatchesWindow(w->handle, filter)) {
    *out = w;
    return true;
  }
  for (Window *c : w->children)
    if (FindPaint(c, filter, out)) return true;
  return false;
}

bool IsMouseMessage(UINT m) { return m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL; }

// Turns the next input event into a message; false when none (or it was swallowed).
bool TakeInput(MSG *msg, HWND filter, UINT first, UINT last, bool remove) {
  WindowSystem &ws = Ws();
  while (!ws.input.empty()) {
    korvplat::InputEvent e = ws.input.front();
    // Only the front event is considered, so input keeps its order: an event outside the filter
    // holds back those behind it.
    if (!InRange(e.message, first, last)) return false;
    HWND target = nullptr;
    LRESULT hit = HTCLIENT;
    if (IsMouseMessage(e.message)) {
      // A capturing window gets the mouse wherever the pointer is; no hit test is made and `hit`
      // stays HTCLIENT.
      target = ws.capture != nullptr ? ws.capture : korvplat::HitTestPoint(e.pt, &hit);
    } else {
      target = ws.focus != nullptr ? ws.focus : ws.active;
    }
    if (target != nullptr && !MatchesWindow(target, filter)) return false;
    // A look without removal changes no input state and sends nothing. Client coordinates are
    // worked out only on removal, so `lParam` is 0 here.
    if (!remove) {
      *msg = MakeMsg(target, e.message, e.wParam, 0);
      return target != nullptr;
    }
    ws.input.pop_front();
    if (target == nullptr) continue;
    // Key state, positions and button flags change only as the event is taken, so a handler sees
    // them as they were for this event and not for later ones still queued.
    korvplat::SetKeyStateFromKeys(e.keys);
    ws.messagePos = e.pt;
    LPARAM lParam = 0;
    WPARAM wParam = e.wParam;
    if (IsMouseMessage(e.message)) {
      ws.cursorPos = e.pt;
      if (e.message == WM_LBUTTONDOWN) ws.keyDown[VK_LBUTTON] = true;
      if (e.message == WM_LBUTTONUP) ws.keyDown[VK_LBUTTON] = false;
      if (e.message == WM_RBUTTONDOWN) ws.keyDown[VK_RBUTTON] = true;
      if (e.message == WM_RBUTTONUP) ws.keyDown[VK_RBUTTON] = false;
      if (ws.capture == nullptr) {
        // WM_SETCURSOR goes out before the mouse message, with the hit code in the low word and
        // the mouse message in the high word.
        SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                     MAKELPARAM(static_cast<WORD>(hit), e.message));
        // The handler may have destroyed the target, so it is looked up again. In both cases the
        // event is used up and the loop turns to the next one.
        if (hit == HTERROR || FindWindowRecord(target) == nullptr) continue;  // no button message
      }
      POINT p = e.pt;
      ScreenToClient(target, &p);
      // Each coordinate is cut to 16 bits and is signed when read back. Under capture an x of -5
      // is stored as 0xFFFB, and GET_X_LPARAM gives -5 again.
      lParam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
      // `keyDown` was updated above, so a WM_LBUTTONDOWN already adds MK_LBUTTON here and a
      // WM_LBUTTONUP no longer does.
      wParam = e.keys | (ws.keyDown[VK_LBUTTON] ? MK_LBUTTON : 0) | (ws.keyDown[VK_RBUTTON] ? MK_RBUTTON : 0);
    } else if (e.message == WM_KEYDOWN) {
      if (e.wParam < 256) ws.keyDown[e.wParam] = true;
      lParam = 1;
    } else if (e.message == WM_KEYUP) {
      if (e.wParam < 256) ws.keyDown[e.wParam] = false;
      // A repeat count of 1, with the two top bits saying that the key was down before and is now
      // being released.
      lParam = static_cast<LPARAM>(0xC0000001u);
    } else {
      lParam = 1;
    }
    *msg = MakeMsg(target, e.message, wParam, lParam);
    // MakeMsg filled in the current cursor position; the event's own point replaces it, which
    // matters for keys because they do not move the cursor.
    msg->pt = e.pt;
    return true;
  }
  return false;
}

// DefWindowProcW hands WM_HELP on to the parent, so a request nobody handles climbs to the
// top-level window. `info` lives on this stack frame and is valid only during the send.
void SendHelp(HWND hwnd) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return;
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = static_cast<int>(w->id);
  info.hItemHandle = hwnd;
  info.MousePos = Ws().cursorPos;
  SendMessageW(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace

namespace korvplat {

// Never waits: it returns the first match or false, and callers do the waiting. With `remove`
// false the message stays available for a later call.
bool FetchMessage(MSG *msg, HWND filter, UINT first, UINT last, bool remove) {
  WindowSystem &ws = Ws();
  // Messages that fail the filter are skipped and keep their place, unlike input, where the front
  // event blocks the rest.
  for (auto it = ws.posted.begin(); it != ws.posted.end(); ++it) {
    if (MatchesWindow(it->hwnd, filter) && InRange(it->message, first, last)) {
      *msg = *it;
      if (remove) ws.posted.erase(it);
      return true;
    }
  }
  // Quit is a flag, not a queue entry: matching posted messages come out before it, several
  // requests merge into one with the last exit code, and neither filter holds it back.
  if (ws.quit) {
    *msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(ws.quitCode), 0);
    if (remove) ws.quit = false;
    return true;
  }
  if (TakeInput(msg, filter, first, last, remove)) return true;
  if (InRange(WM_PAINT, first, last)) {
    for (Window *t : ws.topLevel) {
      Window *found = nullptr;
      if (FindPaint(t, filter, &found)) {
        *msg = MakeMsg(found->handle, WM_PAINT, 0, 0);
        if (remove) {
          // The area moves to `paintRect`, where BeginPaint picks it up. Clearing `invalid` keeps
          // the same WM_PAINT from being fetched again and again; the union keeps an area that an
          // earlier WM_PAINT left unpainted.
          UnionRect(&found->paintRect, &found->paintRect, &found->invalidRect);
          found->invalid = false;
          found->invalidRect = RECT{};
        }
        return true;
      }
    }
  }
  if (InRange(WM_TIMER, first, last)) {
    DWORD now = GetTickCount();
    for (Timer &t : ws.timers) {
      // The signed difference stays right when the tick count wraps. With `due` 5 and `now`
      // 0xFFFFFFFB it is -10, so 10 ms remain, where a plain comparison would call the timer due.
      if (static_cast<int32_t>(now - t.due) < 0 || !MatchesWindow(t.hwnd, filter)) continue;
      *msg = MakeMsg(t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc));
      // Counted from now, not from the old due time, so missed periods merge: a 10 ms timer
      // fetched 35 ms late gives one message and is next due 10 ms later.
      if (remove) t.due = now + t.elapse;
      return true;
    }
  }
  return false;
}

// Queued input needs no such cleanup, because an event is given its window only when it is taken.
void DropWindowMessages(HWND hwnd) {
  WindowSystem &ws = Ws();
  ws.posted.erase(std::remove_if(ws.posted.begin(), ws.posted.end(), [hwnd](const MSG &m) { return m.hwnd == hwnd; }),
                  ws.posted.end());
  ws.timers.erase(std::remove_if(ws.timers.begin(), ws.timers.end(), [hwnd](const Timer &t) { return t.hwnd == hwnd; }),
                  ws.timers.end());
}

LRESULT DispatchToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(hwnd, message, wParam, lParam);
}

}  // namespace korvplat

KORVAPI LRESULT WINAPI SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  WindowSystem &ws = Ws();
  ++ws.sendDepth;
  // A direct call that may nest to any depth. The procedure may destroy its window, so `w` must
  // not be used after it returns.
  LRESULT r = w->proc(hwnd, message, wParam, lParam);
  --ws.sendDepth;
  return r;
}

KORVAPI BOOL WINAPI InSendMessage(void) { return FALSE; }  // one thread: never a message of another

// A null window is accepted. Such a message is found only with a null or -1 filter, and
// DispatchMessageW drops it unless it is a timer message with a callback.
KORVAPI BOOL WINAPI PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd != nullptr && FindWindowRecord(hwnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Ws().posted.push_back(MakeMsg(hwnd, message, wParam, lParam));
  return TRUE;
}

KORVAPI void WINAPI PostQuitMessage(int exitCode) {
  WindowSystem &ws = Ws();
  ws.quit = true;
  ws.quitCode = exitCode;
}

KORVAPI BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  if (msg == nullptr) return FALSE;
  if (korvplat::FetchMessage(msg, hwnd, first, last, (remove & PM_REMOVE) != 0)) {
    korvplat::NoteProgress();
    return TRUE;
  }
  // A miss may run a script step. FALSE is returned even if that step posted something, which the
  // caller then finds on its next peek.
  korvplat::PeekIdleTurn(hwnd);
  return FALSE;
}

KORVAPI BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last) {
  if (msg == nullptr || (hwnd != nullptr && FindWindowRecord(hwnd) == nullptr)) {
    SetLastError(msg == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  bool got = false;
  // Script steps run on the idle turns of this wait, and they can post the very message that ends
  // it.
  korvplat::RunWaitLoop("wait", 0, hwnd, [&]() {
    got = korvplat::FetchMessage(msg, hwnd, first, last, true);
    return got;
  });
  // Nothing was fetched because the idle cap ended the wait. A made-up WM_QUIT with code -1 gives
  // FALSE, so an ordinary message loop stops instead of calling again forever.
  if (!got) *msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(-1), 0);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

KORVAPI BOOL WINAPI WaitMessage(void) { return korvplat::WaitForMessageOrStep() ? TRUE : FALSE; }

KORVAPI LRESULT WINAPI DispatchMessageW(const MSG *msg) {
  if (msg == nullptr) return 0;
  // Handled before the window check, because a timer created without a window has only its
  // callback to run.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, static_cast<UINT_PTR>(msg->wParam), GetTickCount());
    return 0;
  }
  // The window may have been destroyed between the fetch and this call.
  if (msg->hwnd == nullptr || FindWindowRecord(msg->hwnd) == nullptr) return 0;
  WindowSystem &ws = Ws();
  ws.messageTime = msg->time;
  LRESULT r = SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // Help follows the key's own handler, which may have destroyed the window; SendHelp therefore
  // looks it up again.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) SendHelp(msg->hwnd);
  return r;
}

// Characters come with the input itself (the test driver queues them); nothing to add.
KORVAPI BOOL WINAPI TranslateMessage(const MSG *msg) { return msg != nullptr && msg->message == WM_KEYDOWN ? TRUE : FALSE; }

// Calls the procedure directly, without looking the window up, so a replacement procedure can pass
// a message to the one it replaced.
KORVAPI LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc != nullptr ? proc(hwnd, message, wParam, lParam) : 0;
}

// ---- Timers ----

KORVAPI UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd != nullptr && FindWindowRecord(hwnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  WindowSystem &ws = Ws();
  if (elapse < 10) elapse = 10;  // the documented minimum
  // Without a window the caller's id is ignored and a fresh one is made, the first being 0x7F01.
  // The caller needs the returned value for KillTimer.
  if (hwnd == nullptr) {
    static UINT_PTR nextThreadTimer = 0x7F00;
    id = ++nextThreadTimer;
  }
  korvplat::Timer t;
  t.hwnd = hwnd;
  t.id = id;
  t.elapse = elapse;
  t.due = GetTickCount() + elapse;
  t.proc = proc;
  // Setting a timer again for the same window and id replaces it where it stands and restarts its
  // period, so no second timer appears.
  for (korvplat::Timer &old : ws.timers)
    if (old.hwnd == hwnd && old.id == id) {
      old = t;
      // Zero would mean failure, so a window timer with id 0 reports 1, although it is stored, and
      // must be killed, under 0.
      return hwnd != nullptr ? (id != 0 ? id : 1) : id;
    }
  ws.timers.push_back(t);
  return hwnd != nullptr ? (id != 0 ? id : 1) : id;
}

// WM_TIMER is made from this list at fetch time and is not queued by SetTimer, so once the entry
// is gone no further message is fetched for it.
KORVAPI BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
  WindowSystem &ws = Ws();
  for (auto it = ws.timers.begin(); it != ws.timers.end(); ++it)
    if (it->hwnd == hwnd && it->id == id) {
      ws.timers.erase(it);
      return TRUE;
    }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// ---- Painting ----

KORVAPI BOOL WINAPI InvalidateRect(HWND hwnd, const RECT *rect, BOOL) {
  if (hwnd == nullptr) {
    for (auto &kv : Ws().windows) korvplat::Invalidate(kv.second.get());
    return TRUE;
  }
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // While WM_SETREDRAW has drawing off, the request succeeds but the area is not remembered.
  if (!w->redraw) return TRUE;
  RECT client{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  RECT r = client;
  // The rectangle is in client coordinates and is clipped to the window. If nothing is left, the
  // call succeeds without causing a WM_PAINT.
  if (rect != nullptr) IntersectRect(&r, rect, &client);
  if (IsRectEmpty(&r)) return TRUE;
  // One bounding rectangle is kept, not a region: (0,0,10,10) and (50,50,60,60) become
  // (0,0,60,60), which includes parts nobody invalidated.
  if (w->invalid) UnionRect(&w->invalidRect, &w->invalidRect, &r);
  else w->invalidRect = r;
  w->invalid = true;
  return TRUE;
}

KORVAPI BOOL WINAPI ValidateRect(HWND hwnd, const RECT *) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return FALSE;
  w->invalid = false;
  w->invalidRect = RECT{};
  return TRUE;
}

KORVAPI BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return FALSE;
  if (rect != nullptr) *rect = w->invalid ? w->invalidRect : RECT{};
  return w->invalid ? TRUE : FALSE;
}

KORVAPI BOOL WINAPI RedrawWindow(HWND hwnd, const RECT *rect, void *, UINT flags) {
  const UINT kInvalidate = 0x0001, kValidate = 0x0008, kUpdateNow = 0x0100;
  // Validation is tested first and ends the call, so invalidate or update flags given with it have
  // no effect.
  if ((flags & kValidate) != 0) return ValidateRect(hwnd, rect);
  // Invalidation comes before the update, so the new area is already recorded when UpdateWindow
  // runs.
  if ((flags & kInvalidate) != 0 && !InvalidateRect(hwnd, rect, FALSE)) return FALSE;
  if ((flags & kUpdateNow) != 0) UpdateWindow(hwnd);
  return TRUE;
}

// ---- The default window procedure ----

KORVAPI LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE: {
      const CREATESTRUCTW *cs = reinterpret_cast<const CREATESTRUCTW *>(lParam);
      // The name may be a resource number instead of a pointer, and reading that as text would
      // access a bad address.
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_SETTEXT: {
      LPCWSTR text = reinterpret_cast<LPCWSTR>(lParam);
      w->text = text != nullptr ? text : u"";
      korvplat::Invalidate(w);
      return TRUE;
    }
    case WM_GETTEXT: {
      LPWSTR out = reinterpret_cast<LPWSTR>(lParam);
      // A size of 0 must be refused first, since `wParam - 1` would wrap to a huge count.
      if (out == nullptr || wParam == 0) return 0;
      // The size includes the terminating zero: "hello" with a size of 4 copies "hel", adds the
      // zero and returns 3.
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
      std::memcpy(out, w->text.data(), n * sizeof(WCHAR));
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      if (lParam != 0) korvplat::Invalidate(w);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    // InvalidateRect tests this flag. Turning it back on marks nothing by itself, so the caller
    // has to invalidate what changed meanwhile.
    case WM_SETREDRAW: w->redraw = wParam != 0; return 0;
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT r = korvplat::ScreenRect(w);
      return PtInRect(&r, p) ? HTCLIENT : HTNOWHERE;
    }
    case WM_SETCURSOR: {
      // The parent is asked first, and its own default handling asks the next one up, so the
      // outermost window decides before the inner ones. A nonzero answer keeps this window from
      // setting its class cursor.
      if (w->parent != nullptr && SendMessageW(w->parent->handle, WM_SETCURSOR, wParam, lParam) != 0) return TRUE;
      SHORT hit = static_cast<SHORT>(LOWORD(lParam));
      UINT mouse = HIWORD(lParam);
      if (hit == HTERROR) {
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN) MessageBeep(0);
        return FALSE;
      }
      if (hit == HTCLIENT && w->cls->info.hCursor != nullptr) {
        SetCursor(w->cls->info.hCursor);
        return TRUE;
      }
      return FALSE;
    }
    case WM_PAINT: {
      // BeginPaint empties the update area and sends WM_ERASEBKGND, so a window without paint code
      // still gets its background; EndPaint deletes the context.
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      // Dialogs erase with the brush they answer for WM_CTLCOLORDLG, other windows with
      // their class brush (a brush or a system colour index + 1).
      HDC dc = reinterpret_cast<HDC>(wParam);
      HBRUSH brush = w->cls->info.hbrBackground;
      if (w->dialog || w->cls->name == u"#32770")
        brush = reinterpret_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
      // The dialog's answer came from a handler that may have destroyed the window, so it is
      // looked up again before use. Returning 0 makes BeginPaint set `fErase`.
      if (brush == nullptr || FindWindowRecord(hwnd) == nullptr) return 0;
      RECT client;
      GetClientRect(hwnd, &client);
      return FillRect(dc, &client, brush) != 0 ? 1 : 0;
    }
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The button message carries client coordinates, WM_CONTEXTMENU screen coordinates.
      ClientToScreen(hwnd, &p);
      SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_CONTEXTMENU:
      // `wParam` is passed on unchanged, so a parent further up still learns which window was
      // clicked.
      if (w->parent != nullptr) SendMessageW(w->parent->handle, WM_CONTEXTMENU, wParam, lParam);
      return 0;
    case WM_HELP:
      if (w->parent != nullptr) return SendMessageW(w->parent->handle, WM_HELP, wParam, lParam);
      return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_CANCELMODE:
      // CancelCapture sends this message when an idle cap is reached. Only the window that holds
      // the capture gives it up.
      if (Ws().capture == hwnd) ReleaseCapture();
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // Fields and lists are white, the scroll track its own colour, the rest the face.
      int back = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ? COLOR_WINDOW
                 : message == WM_CTLCOLORSCROLLBAR                           ? COLOR_SCROLLBAR
                                                                             : COLOR_BTNFACE;
      HDC dc = reinterpret_cast<HDC>(wParam);
      // The text and background colours are set in the control's context as well as returning a
      // brush, so the text matches the filled background. ControlBrush sends these messages to the
      // parent, which can answer differently.
      SetTextColor(dc, GetSysColor(back == COLOR_WINDOW ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
      SetBkColor(dc, GetSysColor(back));
      return reinterpret_cast<LRESULT>(korvplat::SysColourBrush(back));
    }
    case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
    default: return 0;
  }
}
