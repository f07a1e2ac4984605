// Painting of the window system: window and paint contexts over the surface being drawn
// (the screen, or the surface of a composition in progress), composition of a window tree,
// icons, and the plain looks the built-in controls share (bevels, marks, arrows, text).
#include <algorithm>
#include <cstring>

#include "gdi/gdi_internal.h"
#include "platform/kernel.h"
#include "platform_test/gdi_controls.h"
#include "platform_test/window_driver.h"
#include "window/window_internal.h"
#include "window/window_state.h"

namespace korvplat {

HDC WindowContext(Window *w, const RECT *limit) {
  WindowSystem &ws = Ws();
  POINT o = ClientOrigin(w);
  RECT clip{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  if (limit != nullptr) {
    RECT l = *limit;
    OffsetRect(&l, o.x, o.y);
    IntersectRect(&clip, &clip, &l);
  }
  for (const Window *at = w->parent; at != nullptr; at = at->parent) {
    RECT r = ScreenRect(at);
    IntersectRect(&clip, &clip, &r);
  }
  if (!IsRectEmpty(&clip)) OffsetRect(&clip, ws.paintShift.x, ws.paintShift.y);
  return CreateWindowContext(ws.paintTarget, o.x + ws.paintShift.x, o.y + ws.paintShift.y, clip);
}

// ---- Shared looks ----

void FillSys(HDC dc, const RECT &r, int colour) { FillRect(dc, &r, SysColourBrush(colour)); }

// One-pixel lines of a frame: top and left in `topLeft`, bottom and right in `bottomRight`.
static void Frame2(HDC dc, const RECT &r, int topLeft, int bottomRight) {
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
  FillSys(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
  FillSys(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
  FillSys(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  FillSys(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void DrawBevel(HDC dc, const RECT &r, bool raised) {
  RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (raised) {
    Frame2(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    Frame2(dc, inner, COLOR_3DLIGHT, COLOR_BTNSHADOW);
  } else {
    Frame2(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    Frame2(dc, inner, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
}

void DrawFrame(HDC dc, const RECT &r, int colour) { Frame2(dc, r, colour, colour); }

void DrawArrow(HDC dc, const RECT &r, int direction, bool enabled) {
  // A filled triangle of four rows pointing up (0), down (1), left (2) or right (3).
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  int colour = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  for (int i = 0; i < 4; ++i) {
    int half = direction == 0 || direction == 2 ? i : 3 - i;
    if (direction <= 1)
      FillSys(dc, RECT{cx - half, cy - 2 + i, cx + half + 1, cy - 1 + i}, colour);
    else
      FillSys(dc, RECT{cx - 2 + i, cy - half, cx - 1 + i, cy + half + 1}, colour);
  }
}

void DrawCheckMark(HDC dc, const RECT &box, UINT check) {
  // A sunken white box; checked: a tick of two strokes, three pixels thick; indeterminate: grey.
  DrawBevel(dc, box, false);
  RECT inside{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
  FillSys(dc, inside, check == BST_INDETERMINATE ? COLOR_BTNFACE : COLOR_WINDOW);
  if (check == BST_UNCHECKED) return;
  int x = inside.left + 1, y = inside.top + 3;
  int colour = check == BST_INDETERMINATE ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT;
  for (int i = 0; i < 7; ++i) {
    int top = i < 3 ? y + i : y + 4 - i;
    FillSys(dc, RECT{x + i, top, x + i + 1, top + 3}, colour);
  }
}

void DrawRadioMark(HDC dc, const RECT &box, bool checked) {
  // A round mark of 12 pixels: shadow on the upper left arc, light on the lower right.
  static const char *const kRows[12] = {
      "....ssss....", "..ss....ss..", ".s........h.", ".s........h.", "s..........h", "s..........h",
      "s..........h", "s..........h", ".s........h.", ".s........h.", "..hh....hh..", "....hhhh....",
  };
  for (int y = 0; y < 12; ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < 12; ++x) {
      char k = kRows[y][x];
      if (k == 's' || k == 'h') {
        FillSys(dc, RECT{box.left + x, box.top + y, box.left + x + 1, box.top + y + 1},
                k == 's' ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first >= 0 && last > first + 1)
      FillSys(dc, RECT{box.left + first + 1, box.top + y, box.left + last, box.top + y + 1}, COLOR_WINDOW);
  }
  if (checked) FillSys(dc, RECT{box.left + 4, box.top + 4, box.left + 8, box.top + 8}, COLOR_WINDOWTEXT);
}

void DrawWindowText(HDC dc, const Window *w, const std::u16string &text, RECT r, UINT format, int colour) {
  if (text.empty()) return;
  HFONT font = w->font;
  if (font == nullptr || GetObjectType(font) != OBJ_FONT) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(colour));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
  if (old != nullptr) SelectObject(dc, old);
}

HBRUSH ControlBrush(Window *control, UINT message, HDC dc) {
  if (control->parent == nullptr) return reinterpret_cast<HBRUSH>(DefWindowProcW(control->handle, message,
                                                                                reinterpret_cast<WPARAM>(dc),
                                                                                reinterpret_cast<LPARAM>(control->handle)));
  return reinterpret_cast<HBRUSH>(SendMessageW(control->parent->handle, message, reinterpret_cast<WPARAM>(dc),
                                               reinterpret_cast<LPARAM>(control->handle)));
}

void FillWithBrush(HDC dc, const RECT &r, HBRUSH brush) {
  if (brush != nullptr) FillRect(dc, &r, brush);
}

}  // namespace korvplat

using korvplat::FindWindowRecord;
using korvplat::Window;
using korvplat::WindowSystem;
using korvplat::Ws;

// ---- Contexts ----

KORVAPI HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr || paint == nullptr) {
    SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::memset(paint, 0, sizeof *paint);
  RECT r = w->paintRect;
  if (w->invalid) UnionRect(&r, &r, &w->invalidRect);
  w->invalid = false;
  w->invalidRect = RECT{};
  w->paintRect = RECT{};
  paint->hdc = korvplat::WindowContext(w, &r);
  paint->rcPaint = r;
  if (!IsRectEmpty(&r)) paint->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0;
  return paint->hdc;
}

KORVAPI BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT *paint) {
  // The context ends even when the window went away while it painted.
  if (paint != nullptr && paint->hdc != nullptr) DeleteDC(paint->hdc);
  return FindWindowRecord(hwnd) != nullptr && paint != nullptr ? TRUE : FALSE;
}

KORVAPI HDC WINAPI GetDC(HWND hwnd) {
  // The desktop window's context is the screen's.
  if (hwnd == nullptr || hwnd == GetDesktopWindow()) {
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return korvplat::CreateWindowContext(nullptr, 0, 0, screen);
  }
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return korvplat::WindowContext(w, nullptr);
}

// Windows here have no frame: the window context is the client context.
KORVAPI HDC WINAPI GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

KORVAPI int WINAPI ReleaseDC(HWND, HDC dc) { return dc != nullptr && DeleteDC(dc) ? 1 : 0; }

// ---- Composition ----

namespace {

void PaintTree(HWND hwnd, int depth) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr || depth > 64) return;
  korvplat::Invalidate(w);
  SendMessageW(hwnd, WM_PAINT, 0, 0);
  w = FindWindowRecord(hwnd);
  if (w == nullptr) return;
  std::vector<HWND> kids;
  for (Window *c : w->children) kids.push_back(c->handle);
  // Bottom of the z-order first, so the windows above paint over it.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    Window *c = FindWindowRecord(*it);
    if (c != nullptr && (c->style & WS_VISIBLE) != 0) PaintTree(*it, depth + 1);
  }
}

// Whether `w` is `root` or lies below it.
bool IsWithin(const Window *w, const Window *root) {
  for (; w != nullptr; w = w->parent)
    if (w == root) return true;
  return false;
}

// The visible top-level windows owned by `root` or by a window below it (a tip), bottom of
// the z-order first.
std::vector<HWND> OwnedPopups(const Window *root) {
  std::vector<HWND> popups;
  std::vector<Window *> top = korvplat::TopLevelWindows();
  for (auto it = top.rbegin(); it != top.rend(); ++it)
    if (*it != root && ((*it)->style & WS_VISIBLE) != 0 && IsWithin((*it)->owner, root)) popups.push_back((*it)->handle);
  return popups;
}

}  // namespace

KORVAPI BOOL KorvComposeWindow(HWND hwnd, KorvSurface *surface) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr || surface == nullptr) {
    SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WindowSystem &ws = Ws();
  KorvSurface *oldTarget = ws.paintTarget;
  POINT oldShift = ws.paintShift;
  RECT r = korvplat::ScreenRect(w);
  // The popups are drawn first, as they are now: painting the tree may take them away (a
  // page's erase removes its tip); then they go over the tree at their places.
  struct Popup {
    RECT rect;
    KorvSurface *picture;
  };
  std::vector<Popup> popups;
  for (HWND popup : OwnedPopups(w)) {
    RECT pr = korvplat::ScreenRect(FindWindowRecord(popup));
    KorvSurface *picture = KorvCreateSurface(std::max(1, static_cast<int>(pr.right - pr.left)),
                                             std::max(1, static_cast<int>(pr.bottom - pr.top)), RGB(0, 0, 0));
    if (picture == nullptr) continue;
    ws.paintTarget = picture;
    ws.paintShift = POINT{-pr.left, -pr.top};
    PaintTree(popup, 0);
    popups.push_back(Popup{pr, picture});
  }
  ws.paintTarget = surface;
  ws.paintShift = POINT{-r.left, -r.top};
  PaintTree(hwnd, 0);
  for (const Popup &p : popups) {
    HDC to = KorvCreateSurfaceDC(surface, 0, 0, nullptr);
    HDC from = KorvCreateSurfaceDC(p.picture, 0, 0, nullptr);
    BitBlt(to, p.rect.left - r.left, p.rect.top - r.top, p.rect.right - p.rect.left, p.rect.bottom - p.rect.top, from,
           0, 0, SRCCOPY);
    DeleteDC(from);
    DeleteDC(to);
    KorvDestroySurface(p.picture);
  }
  ws.paintTarget = oldTarget;
  ws.paintShift = oldShift;
  return TRUE;
}
