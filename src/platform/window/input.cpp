// Input of the headless window system: the hit test that finds the window under a point,
// the input queue, and the test driver's mouse, keyboard and state-reading controls.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/window_driver.h"
#include "window/window_internal.h"
#include "window/window_state.h"

namespace korvplat {
namespace {

// The deepest visible, enabled window under `pt` inside w, or NULL when every candidate is
// transparent to the hit test.
HWND Descend(Window *w, POINT pt, LRESULT *hit) {
  // Children are tried in list order, and the first one that yields a window wins, so the order of
  // w->children decides between overlapping siblings.
  for (Window *c : w->children) {
    // A hidden or disabled child is skipped with its whole subtree, and the point falls through to
    // its later siblings or to w itself.
    if ((c->style & WS_VISIBLE) == 0 || (c->style & WS_DISABLED) != 0) continue;
    RECT r = ScreenRect(c);
    if (!PtInRect(&r, pt)) continue;
    HWND found = Descend(c, pt, hit);
    if (found != nullptr) return found;
  }
  // w is asked only after its children have declined. The screen point is packed into two 16-bit
  // halves; a negative coordinate survives this, as -5 becomes 0xFFFB and GET_X_LPARAM reads it
  // back as -5.
  LRESULT h = SendMessageW(w->handle, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
  if (h == HTTRANSPARENT || FindWindowRecord(w->handle) == nullptr) return nullptr;
  *hit = h;
  return w->handle;
}

}  // namespace

// Returns the window under a screen point and puts that window's own WM_NCHITTEST answer in *hit.
// A top-level window whose whole tree is transparent lets the point through to the next one; with
// no taker the result is NULL and HTNOWHERE.
HWND HitTestPoint(POINT screen, LRESULT *hit) {
  std::vector<Window *> tops = TopLevelWindows();
  for (Window *t : tops) {
    if ((t->style & WS_VISIBLE) == 0 || (t->style & WS_DISABLED) != 0) continue;
    RECT r = ScreenRect(t);
    if (!PtInRect(&r, screen)) continue;
    HWND found = Descend(t, screen, hit);
    if (found != nullptr) return found;
  }
  *hit = HTNOWHERE;
  return nullptr;
}

void QueueInput(const InputEvent &event) { Ws().input.push_back(event); }

bool HasInput() { return !Ws().input.empty(); }

// Only the Ctrl and Shift entries are rewritten; the state of other keys stays as it was.
void SetKeyStateFromKeys(DWORD keys) {
  WindowSystem &ws = Ws();
  ws.keyDown[VK_CONTROL] = (keys & MK_CONTROL) != 0;
  ws.keyDown[VK_SHIFT] = (keys & MK_SHIFT) != 0;
}

}  // namespace korvplat

using korvplat::FindWindowRecord;
using korvplat::InputEvent;
using korvplat::Window;

namespace {

// Queued input is processed at once, inside a step too (the step's checks see its effects;
// a loop the input starts runs nested and finds the queued release).
void Settle() {
  korvplat::NoteProgress();
  korvplat::PumpQuiet();
}

// Takes client coordinates of hwnd and converts them to screen coordinates at queue time; with a
// NULL hwnd, x and y are screen coordinates already. The window serves only for this conversion
// and is not put in the event.
void QueueMouse(UINT message, HWND hwnd, int x, int y, DWORD keys) {
  POINT p{x, y};
  if (hwnd != nullptr) ClientToScreen(hwnd, &p);
  InputEvent e;
  e.message = message;
  e.pt = p;
  // Only the modifier bits are kept; button bits passed by a caller are dropped.
  e.keys = keys & (MK_CONTROL | MK_SHIFT);
  korvplat::QueueInput(e);
}

// A key event carries the cursor position as it is when queued.
void QueueKey(UINT message, WPARAM value, DWORD keys) {
  InputEvent e;
  e.message = message;
  e.wParam = value;
  e.keys = keys & (MK_CONTROL | MK_SHIFT);
  e.pt = korvplat::Ws().cursorPos;
  korvplat::QueueInput(e);
}

// The character a key types, or 0.
WCHAR KeyChar(UINT vk, DWORD keys) {
  bool ctrl = (keys & MK_CONTROL) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives a control code: 'V' is 86, so 86 - 65 + 1 = 22.
    if (ctrl) return static_cast<WCHAR>(vk - 'A' + 1);
    // Virtual keys for letters are the upper-case codes, so without Shift 32 is added: 65 ('A')
    // becomes 97 ('a').
    return static_cast<WCHAR>((keys & MK_SHIFT) != 0 ? vk : vk + 32);
  }
  if (ctrl) return 0;
  if (vk >= '0' && vk <= '9') return static_cast<WCHAR>(vk);
  if (vk == VK_SPACE || vk == VK_BACK || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB) return static_cast<WCHAR>(vk);
  return 0;
}

// Writes one line per window, parents before children, indented two spaces per level. The
// rectangle is printed as position and size: {10,20,110,44} gives (10,20 100x24).
void Describe(Window *w, int depth, std::string *out) {
  char line[512];
  std::string cls, text;
  for (char16_t c : w->cls->name) cls += c < 0x80 ? static_cast<char>(c) : '?';
  // Control characters become '?' as well, so a line break in a window text cannot split its line.
  for (char16_t c : w->text) text += c < 0x80 && c >= 0x20 ? static_cast<char>(c) : '?';
  RECT r = w->rect;
  std::snprintf(line, sizeof line, "%*s%s %ld \"%s\"%s%s (%ld,%ld %ldx%ld)\n", depth * 2, "", cls.c_str(),
                static_cast<long>(w->id), text.c_str(), (w->style & WS_VISIBLE) == 0 ? " made, not shown" : "",
                (w->style & WS_DISABLED) != 0 ? " disabled" : "", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top));
  *out += line;
  for (Window *c : w->children) Describe(c, depth + 1, out);
}

// Depth-first search in which a child is tested before its own descendants; w itself is not
// tested. A NULL cls or text matches anything.
HWND FindChildIn(Window *w, const korvplat::WindowClass *cls, LPCWSTR text) {
  for (Window *c : w->children) {
    if ((cls == nullptr || c->cls == cls) && (text == nullptr || c->text == text)) return c->handle;
    HWND deeper = FindChildIn(c, cls, text);
    if (deeper != nullptr) return deeper;
  }
  return nullptr;
}

}  // namespace

namespace korvplat {
void QueueMouseEvent(UINT message, HWND hwnd, int x, int y, DWORD keys) { QueueMouse(message, hwnd, x, y, keys); }
void SettleInput() { Settle(); }
}  // namespace korvplat

KORVAPI void KorvWinClick(HWND hwnd, int x, int y, DWORD keys) {
  QueueMouse(WM_LBUTTONDOWN, hwnd, x, y, keys);
  QueueMouse(WM_LBUTTONUP, hwnd, x, y, keys);
  Settle();
}

// The second press is queued as WM_LBUTTONDBLCLK in place of a second WM_LBUTTONDOWN, so no timing
// is involved.
KORVAPI void KorvWinDoubleClick(HWND hwnd, int x, int y, DWORD keys) {
  QueueMouse(WM_LBUTTONDOWN, hwnd, x, y, keys);
  QueueMouse(WM_LBUTTONUP, hwnd, x, y, keys);
  QueueMouse(WM_LBUTTONDBLCLK, hwnd, x, y, keys);
  QueueMouse(WM_LBUTTONUP, hwnd, x, y, keys);
  Settle();
}

KORVAPI void KorvWinRightClick(HWND hwnd, int x, int y, DWORD keys) {
  QueueMouse(WM_RBUTTONDOWN, hwnd, x, y, keys);
  QueueMouse(WM_RBUTTONUP, hwnd, x, y, keys);
  Settle();
}

// The pump runs with no release queued here, so the caller has to follow up with KorvWinMouseUp.
KORVAPI void KorvWinMouseDown(HWND hwnd, int x, int y, DWORD keys) {
  QueueMouse(WM_LBUTTONDOWN, hwnd, x, y, keys);
  Settle();
}

KORVAPI void KorvWinMouseUp(HWND hwnd, int x, int y, DWORD keys) {
  QueueMouse(WM_LBUTTONUP, hwnd, x, y, keys);
  Settle();
}

KORVAPI void KorvWinHover(HWND hwnd, int x, int y, DWORD keys) {
  QueueMouse(WM_MOUSEMOVE, hwnd, x, y, keys);
  Settle();
}

// A client rectangle starts at 0,0, so half of right and bottom is the centre: 100x25 is clicked
// at (50,12).
KORVAPI void KorvWinClickCenter(HWND hwnd) {
  RECT r{};
  if (!GetClientRect(hwnd, &r)) return;
  KorvWinClick(hwnd, r.right / 2, r.bottom / 2, 0);
}

KORVAPI void KorvWinKey(UINT virtualKey, DWORD keys) {
  QueueKey(WM_KEYDOWN, virtualKey, keys);
  WCHAR c = KeyChar(virtualKey, keys);
  // The character is queued between key down and key up, and only when the key types one.
  if (c != 0) QueueKey(WM_CHAR, c, keys);
  QueueKey(WM_KEYUP, virtualKey, keys);
  Settle();
}

// Sends characters only, without key down or up, one message per UTF-16 unit. NULL text queues
// nothing.
KORVAPI void KorvWinType(LPCWSTR text) {
  for (LPCWSTR p = text; p != nullptr && *p != 0; ++p) QueueKey(WM_CHAR, *p, 0);
  Settle();
}

KORVAPI void KorvWinPaste(HWND edit, LPCWSTR text) {
  // The clipboard and the focus must be set before Ctrl+V is sent, since the key is processed
  // before KorvWinKey returns.
  KorvWinSetClipboardText(text);
  SetFocus(edit);
  KorvWinKey('V', MK_CONTROL);
}

KORVAPI void KorvWinAdvanceClock(DWORD milliseconds) {
  KorvAdvanceTickCount(milliseconds);
  Settle();
}

// Unlike Settle, this pumps without noting progress.
KORVAPI void KorvWinPump(void) { korvplat::PumpQuiet(); }

KORVAPI HWND KorvWinTopWindow(void) {
  for (Window *w : korvplat::TopLevelWindows())
    if ((w->style & WS_VISIBLE) != 0) return w->handle;
  return nullptr;
}

KORVAPI int KorvWinDialogTemplateId(HWND dialog) {
  Window *w = FindWindowRecord(dialog);
  return w != nullptr ? w->templateId : 0;
}

KORVAPI HWND KorvWinFindChild(HWND parent, LPCWSTR className, LPCWSTR text) {
  Window *w = FindWindowRecord(parent);
  if (w == nullptr) return nullptr;
  const korvplat::WindowClass *cls = nullptr;
  if (className != nullptr) {
    cls = korvplat::FindClass(className);
    // An unknown class name finds nothing; going on with a NULL class would match every class.
    if (cls == nullptr) return nullptr;
  }
  return FindChildIn(w, cls, text);
}

// A NULL root describes all top-level windows. Without a buffer the result is the length needed,
// not counting the terminator; otherwise it is the number of bytes copied: 300 bytes into a size
// of 100 copies 99 and returns 99.
KORVAPI DWORD KorvWinDescribeTree(HWND root, char *text, DWORD size) {
  std::string out;
  if (root != nullptr) {
    Window *w = FindWindowRecord(root);
    if (w != nullptr) Describe(w, 0, &out);
  } else {
    for (Window *w : korvplat::TopLevelWindows()) Describe(w, 0, &out);
  }
  if (text == nullptr || size == 0) return static_cast<DWORD>(out.size());
  size_t n = std::min(out.size(), static_cast<size_t>(size - 1));
  std::memcpy(text, out.data(), n);
  text[n] = 0;
  return static_cast<DWORD>(n);
}

KORVAPI void KorvWinReset(void) {
  // Windows go first, so whatever their destruction posts or queues is cleared by the lines below.
  korvplat::DestroyAllWindows();
  korvplat::WindowSystem &ws = korvplat::Ws();
  ws.posted.clear();
  ws.input.clear();
  ws.timers.clear();
  ws.quit = false;
  ws.focus = ws.active = ws.capture = nullptr;
  std::memset(ws.keyDown, 0, sizeof ws.keyDown);
  ws.cursorPos = POINT{0, 0};
  korvplat::ResetLoops();
  korvplat::ResetRecorders();
  korvplat::ResetHost();
}
