// The hover tip: its text by control kind, its measure and place clear of the taskbar, the
// hidden window armed with the page's one-second timer, the timer's check of the pointer and
// the focus, and the tip's painting.
#include "pages/hover_tip.h"

#include "controls/control_families.h"
#include "controls/control_types.h"
#include "pages/option_tables.h"
#include "settings/resource_strings.h"
#include "settings/snapshots.h"

namespace {

constexpr WORD kTypeDropDown = 43, kTypeComboOwner = 45, kTypeOwnerDropDown = 48, kTypePresetList = 50;
constexpr WORD kKeyByY[] = {2067, 3203};  // controls whose tip follows the pointer's height
constexpr LONG kRightMargin = 16, kBottomMargin = 12;
constexpr int kTipPadX = 8, kTipPadY = 6, kTipInset = 2;

// The tip window's own procedure before ours: a repaint shows the tip's face again.
WNDPROC g_staticProc = nullptr;

bool IsDropDown(WORD type) { return type == kTypeDropDown || type == kTypeOwnerDropDown; }

bool KeyedByY(WORD dlgItemId) {
  for (WORD id : kKeyByY)
    if (id == dlgItemId) return true;
  return false;
}

// Removes the tip: the timer killed, the window destroyed and the page repainted where a
// shown tip covered it.
void RemoveTip(WorkArea *w, HWND pageWindow) {
  const bool pending = w->tipTimer != 0;
  if (pending) KillTimer(pageWindow, w->tipTimer);
  w->tipTimer = 0;
  if (w->tipWindow != nullptr) {
    DestroyWindow(w->tipWindow);
    w->tipWindow = nullptr;
    w->tipControlItem = 0;
    w->tipKey = 0;
    if (!pending) PostMessageW(pageWindow, WM_PAINT, 0, 0);
  }
}

// The extent of `text` split into lines at `breakAt`; a `skip` character just after a break
// belongs to it (the LF of a CR LF).
SIZE MeasureLines(HDC dc, LPCWSTR text, WCHAR breakAt, WCHAR skip) {
  SIZE total{0, 0};
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  int start = 0;
  for (int i = 0;; ++i) {
    if (text[i] != 0 && text[i] != breakAt) continue;
    SIZE line{0, 0};
    if (i > start) GetTextExtentPoint32W(dc, text + start, i - start, &line);
    if (line.cx > total.cx) total.cx = line.cx;
    total.cy += metrics.tmHeight;
    if (text[i] == 0) break;
    start = i + 1;
    if (skip != 0 && text[start] == skip) {
      ++start;
      ++i;
    }
  }
  return total;
}

// The preset comment under the point, "\n" pairs turned into CR LF; the point moves to the
// middle of the row's column. Empty when no row is there.
void PresetComment(DriverContext *ctx, const Control *control, HWND pageWindow, LONG *x, LONG *y, LPWSTR text) {
  text[0] = 0;
  const ListItemMetric *metric = FindMeasureItemEntry(control->dlgItemId);
  RECT r{};
  if (metric == nullptr || metric->secondMetric <= 0 || control->window == nullptr || !GetWindowRect(control->window, &r))
    return;
  MapWindowPoints(nullptr, pageWindow, reinterpret_cast<POINT *>(&r), 2);
  const LONG width = static_cast<LONG>(metric->secondMetric), height = static_cast<LONG>(metric->itemHeight);
  if (*x < r.left || *y >= r.top + height) return;
  const LONG first = static_cast<LONG>(SendMessageW(control->window, LB_GETTOPINDEX, 0, 0));
  const LONG column = (*x - r.left) / width;
  if (first < 0 || column + first >= static_cast<LONG>(SendMessageW(control->window, LB_GETCOUNT, 0, 0))) return;
  *x = r.left + column * width + width / 2;
  *y = r.top + height / 2;
  ReadPresetListItemText(ctx, control, static_cast<INT>(column + first), 2, text, KORV_SCRATCH_CHARS);
  for (int i = 0; text[i] != 0; ++i) {
    if (text[i] == u'\\' && text[i + 1] == u'n') {
      text[i] = u'\r';
      text[i + 1] = u'\n';
    }
  }
}

// The tip's text and extent for the control in the memory DC holding the page's font; an
// empty width means no tip.
SIZE TipText(DriverContext *ctx, Control *control, HWND pageWindow, HDC dc, INT item, LONG *x, LONG *y, LPWSTR text) {
  text[0] = 0;
  if (control->tipId != 0) {
    LoadResString(ctx, control->tipId, text, KORV_SCRATCH_CHARS, TRUE);
    return MeasureLines(dc, text, u'\n', 0);
  }
  if (IsDropDown(control->typeCode)) {
    const LRESULT data = SendMessageW(control->window, CB_GETITEMDATA, static_cast<WPARAM>(item), 0);
    const WORD tip = data != CB_ERR ? GetOptionTip(control, static_cast<DWORD>(data)) : 0;
    if (tip != 0) {
      LoadResString(ctx, tip, text, KORV_SCRATCH_CHARS, TRUE);
    } else {
      const LRESULT length = SendMessageW(control->window, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0);
      if (length > 0 && length < KORV_SCRATCH_CHARS)
        SendMessageW(control->window, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
    }
    return MeasureLines(dc, text, u'\n', 0);
  }
  // A preset list: its row's comment, read with the settings kept as they are.
  PushSettingsSnapshot(ctx);
  PresetComment(ctx, control, pageWindow, x, y, text);
  const SIZE size = text[0] != 0 ? MeasureLines(dc, text, u'\r', u'\n') : SIZE{0, 0};
  PopSettingsSnapshot(ctx, TRUE);
  return size;
}

// The tip's top-left corner on the screen: the point moved in so the tip ends the margins
// before the right and bottom limits of the screen less the taskbar.
POINT PlaceTip(HWND pageWindow, LONG x, LONG y, SIZE size) {
  const LONG screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  RECT limit{0, 0, screenW, screenH};
  RECT bar{};
  HWND taskbar = FindWindowW(u"Shell_TrayWnd", nullptr);
  if (taskbar != nullptr && GetWindowRect(taskbar, &bar)) {
    if (bar.left > screenW / 2) limit.right = bar.left;
    if (bar.right < screenW / 2) limit.left = bar.right;
    if (bar.bottom < screenH / 2) limit.top = bar.bottom;
    if (bar.top > screenH / 2) limit.bottom = bar.top;
  }
  POINT at{x, y};
  ClientToScreen(pageWindow, &at);
  if (at.x + size.cx + kRightMargin > limit.right) {
    at.x = limit.right - size.cx - kRightMargin;
    if (at.x < limit.left + kRightMargin) at.x = limit.left + kRightMargin;
  }
  if (at.y + size.cy + kBottomMargin > limit.bottom) {
    at.y = limit.bottom - size.cy - kBottomMargin;
    if (at.y < limit.top + kBottomMargin) at.y = limit.top + kBottomMargin;
  }
  return at;
}

// A copy of the window's font (its height unchanged), or none.
HFONT CopyFont(HWND window) {
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW logFont{};
  if (font == nullptr || GetObjectW(font, sizeof logFont, &logFont) == 0) return nullptr;
  return CreateFontIndirectW(&logFont);
}

LRESULT CALLBACK TipWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    DriverContext *ctx = reinterpret_cast<DriverContext *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (ctx != nullptr && ctx->work != nullptr && ctx->work->tipWindow == hwnd) {
      PaintHoverTip(ctx);
      return 0;
    }
  }
  return g_staticProc != nullptr ? CallWindowProcW(g_staticProc, hwnd, message, wParam, lParam)
                                 : DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void ShowHoverTip(DriverContext *ctx, Control *control, HWND pageWindow, LONG x, LONG y, INT item) {
  LONG key = control != nullptr && KeyedByY(control->dlgItemId) ? y : x;
  if (control != nullptr && IsDropDown(control->typeCode)) {
    if (item >= 0) key = item;
    else if (control->window != nullptr) item = static_cast<INT>(SendMessageW(control->window, CB_GETCURSEL, 0, 0));
  }
  if (ctx == nullptr || ctx->work == nullptr) return;
  WorkArea *w = ctx->work;
  if (control != nullptr && w->tipControlItem == control->dlgItemId && w->tipKey == key) return;
  if (control == nullptr && w->tipWindow != nullptr && w->tipTimer != 0) return;
  RemoveTip(w, pageWindow);
  if (control == nullptr || control->window == nullptr || pageWindow == nullptr) return;
  if (control->tipId == 0 && !(IsDropDown(control->typeCode) && item >= 0) && control->typeCode != kTypePresetList)
    return;

  WCHAR *text = w->scratchText;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return;
  HFONT font = CopyFont(pageWindow);
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  const SIZE size = TipText(ctx, control, pageWindow, dc, item, &x, &y, text);
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  if (font != nullptr) DeleteObject(font);
  DeleteDC(dc);
  if (size.cx <= 0) return;

  const POINT at = PlaceTip(pageWindow, x, y, size);
  HWND tip = CreateWindowExW(0, u"STATIC", text, WS_POPUP | WS_BORDER, at.x, at.y, size.cx + kTipPadX,
                             size.cy + kTipPadY, pageWindow, nullptr, ctx->languageResDll, nullptr);
  if (tip == nullptr) return;
  SendMessageW(tip, WM_SETFONT, SendMessageW(pageWindow, WM_GETFONT, 0, 0), FALSE);
  SetWindowLongPtrW(tip, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(ctx));
  WNDPROC replaced = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(tip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TipWindowProc)));
  if (g_staticProc == nullptr) g_staticProc = replaced;
  w->tipWindow = tip;
  w->tipControlItem = control->dlgItemId;
  w->tipKey = key;
  w->tipTimer = SetTimer(pageWindow, HOVER_TIP_TIMER, HOVER_TIP_DELAY_MS, nullptr);
  w->tipAnchor = control->window;
}

void HideHoverTip(DriverContext *ctx, Control *control, HWND pageWindow, LONG x, LONG y) {
  ShowHoverTip(ctx, control, pageWindow, x, y, -1);
}

BOOL OnHoverTipTimer(DriverContext *ctx, Page *page, HWND pageWindow) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->work->tipTimer == 0) return FALSE;
  WorkArea *w = ctx->work;
  KillTimer(pageWindow, w->tipTimer);
  w->tipTimer = 0;
  POINT cursor{};
  GetCursorPos(&cursor);
  HWND anchor = w->tipAnchor;
  const Control *control = page != nullptr ? FindControlByHwnd(ctx, page, anchor) : nullptr;
  RECT r{};
  const WORD type = control != nullptr ? control->typeCode : 0;
  bool known = false;
  if (IsDropDown(type) || type == kTypeComboOwner)
    known = SendMessageW(anchor, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r)) != 0;
  else
    known = GetWindowRect(anchor, &r) != FALSE;
  if (!known || w->tipWindow == nullptr) return TRUE;
  const bool inside = cursor.x >= r.left && cursor.x <= r.right && cursor.y >= r.top && cursor.y <= r.bottom;
  HWND focusParent = GetParent(GetFocus());
  HWND parent = GetParent(anchor);
  const bool samePage = focusParent != nullptr && (focusParent == parent || focusParent == GetParent(parent));
  if (inside && samePage) {
    ShowWindow(w->tipWindow, SW_SHOWNOACTIVATE);
    PaintHoverTip(ctx);
  }
  return TRUE;
}

void PaintHoverTip(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->work->tipWindow == nullptr) return;
  HWND tip = ctx->work->tipWindow;
  HDC dc = GetDC(tip);
  if (dc == nullptr) return;
  WCHAR text[KORV_SCRATCH_CHARS] = {};
  GetWindowTextW(tip, text, KORV_SCRATCH_CHARS);
  HFONT font = CopyFont(tip);
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  RECT r{};
  GetClientRect(tip, &r);
  HBRUSH face = CreateSolidBrush(HOVER_TIP_BACK_COLOR);
  FillRect(dc, &r, face);
  DeleteObject(face);
  const COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  InflateRect(&r, -kTipInset, -kTipInset);
  DrawTextW(dc, text, -1, &r, DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  if (font != nullptr) DeleteObject(font);
  ReleaseDC(tip, dc);
  ValidateRect(tip, nullptr);
}

BOOL IsHoverTipOf(const DriverContext *ctx, const Control *control) {
  return ctx != nullptr && ctx->work != nullptr && control != nullptr && ctx->work->tipWindow != nullptr &&
                 ctx->work->tipControlItem == control->dlgItemId
             ? TRUE
             : FALSE;
}
