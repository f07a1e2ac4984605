// Built-in list controls: list boxes (owner-drawn, multi-column, multiple selection) and
// drop-down combo boxes with their dropped list. They notify user actions only.
#include <algorithm>
#include <cstring>

#include "platform/kernel.h"
#include "platform_test/window_driver.h"
#include "window/window_internal.h"
#include "window/window_state.h"

using korvplat::FindWindowRecord;
using korvplat::Window;

namespace {

// With strings, the row's value is in text and data is an extra value set by LB_SETITEMDATA or
// CB_SETITEMDATA. Without strings, data is the value itself and text stays empty.
struct Item {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
  UINT height = 0;
};

// The rows of a list box or of a combo box's list.
struct Rows {
  std::vector<Item> items;
  // The selected row, or -1 for none. Inserting and deleting rows shift it, so that it keeps
  // naming the same row.
  int cur = -1;
  // The first row shown; RowRect places rows relative to it, and rows before it get negative
  // positions.
  int top = 0;
  int caret = 0;
  UINT itemHeight = 16;
  // Used by multi-column lists only; 0 makes a column as wide as the client area.
  UINT columnWidth = 0;
};

struct ListState : korvplat::ControlState {
  Rows rows;
  bool tracking = false;
};

struct ComboState : korvplat::ControlState {
  Rows rows;
  UINT fieldHeight = 16;
  HWND dropped = nullptr;  // the dropped list window
  // The highlighted row of the dropped list. It starts as the current selection and follows the
  // mouse, but becomes the selection only when the button is released on a row.
  int hover = -1;
  // Set when the list drops, so that the release belonging to the opening click, which lands
  // outside the list, does not close it again.
  bool ignoreRelease = false;
  DWORD limit = 0x7FFFFFFE;
};

// State of the dropped list window. It holds no rows of its own, only the handle through which
// DropListProc looks up the combo box and its rows on each message.
struct DropState : korvplat::ControlState {
  HWND combo = nullptr;
};

// Creates the state on first use. The cast is unchecked, so a window must be used with the same T
// throughout: ListState for list boxes, ComboState for combo boxes and DropState for the dropped
// list.
template <typename T>
T *StateOf(Window *w) {
  if (w->state == nullptr) w->state = std::make_unique<T>();
  return static_cast<T *>(w->state.get());
}

// Rows hold text unless the control is owner-drawn and lacks the strings style. The answer decides
// whether an lParam is read as a string pointer or as a plain value.
bool HasStrings(DWORD style, DWORD ownerBits, DWORD stringsBit) {
  return (style & ownerBits) == 0 || (style & stringsBit) != 0;
}

// Compares with ASCII letters folded to upper case; other characters must be identical. "AB"
// matches "abc" as a prefix, but not exactly, since n ends at 2 and the text has 3 characters. An
// empty search string is a prefix of every row.
bool FoldEqualPrefix(const std::u16string &text, LPCWSTR find, bool exact) {
  size_t n = 0;
  for (; find[n] != 0; ++n) {
    if (n >= text.size()) return false;
    char16_t a = text[n], b = find[n];
    if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - 32);
    if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - 32);
    if (a != b) return false;
  }
  return !exact || n == text.size();
}

// Searches from the row after `after`, wraps around at the end and tests `after` itself last. With
// 4 rows and after = 2 the order is 3, 0, 1, 2.
int FindRow(const Rows &r, bool strings, int after, LPARAM what, bool exact) {
  int n = static_cast<int>(r.items.size());
  if (n == 0) return -1;
  // An out-of-range start is treated as -1, which makes row 0 the first one tested, since (-1 + 1)
  // % n is 0.
  int start = after < -1 || after >= n ? -1 : after;
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    const Item &it = r.items[static_cast<size_t>(i)];
    if (strings ? FoldEqualPrefix(it.text, reinterpret_cast<LPCWSTR>(what), exact) : it.data == static_cast<ULONG_PTR>(what))
      return i;
  }
  return -1;
}

// Inserts a row; -1 at the end, sorted when asked. Returns its index or -1.
int InsertRow(Rows &r, int at, LPARAM value, bool strings, bool sorted) {
  // A full list gives -2, which callers can tell from the -1 for a bad position and from
  // RowMessage's -3 for a message it doesn't handle.
  if (r.items.size() >= 32767) return -2;
  Item item;
  if (strings) {
    LPCWSTR text = reinterpret_cast<LPCWSTR>(value);
    item.text = text != nullptr ? text : u"";
  } else {
    item.data = static_cast<ULONG_PTR>(value);
  }
  int n = static_cast<int>(r.items.size());
  if (sorted && strings) {
    // Sorting overrides the position asked for. The scan relies on the rows being in order already
    // and passes equal texts, so duplicates keep the order in which they were added. The
    // comparison is by character code, so "Zoo" comes before "apple", unlike the case-folding
    // search.
    at = 0;
    while (at < n && r.items[static_cast<size_t>(at)].text <= item.text) ++at;
  } else if (at < 0) {
    at = n;
  } else if (at > n) {
    return -1;
  }
  r.items.insert(r.items.begin() + at, item);
  // A row inserted at or before the selected one pushes it down: with cur = 2, inserting at 2
  // makes it 3. A cur of -1 is below every valid position and stays -1.
  if (r.cur >= at) ++r.cur;
  return at;
}

// The caller's buffer must have room for the whole text and its terminator, that is one character
// more than LB_GETTEXTLEN or CB_GETLBTEXTLEN reports. Without strings, the item data is copied
// instead and its size in bytes is returned. A bad index or a null buffer gives -1.
LRESULT CopyRowText(const Rows &r, int i, bool strings, LPARAM out) {
  if (i < 0 || static_cast<size_t>(i) >= r.items.size() || out == 0) return -1;
  const Item &it = r.items[static_cast<size_t>(i)];
  if (!strings) {
    std::memcpy(reinterpret_cast<void *>(out), &it.data, sizeof it.data);
    return sizeof it.data;
  }
  std::memcpy(reinterpret_cast<void *>(out), it.text.c_str(), (it.text.size() + 1) * sizeof(WCHAR));
  return static_cast<LRESULT>(it.text.size());
}

// The row rectangle in the list's client area.
RECT RowRect(Window *list, const Rows &r, int i) {
  RECT client;
  GetClientRect(list->handle, &client);
  int rel = i - r.top;
  int h = static_cast<int>(r.itemHeight);
  if ((list->style & LBS_MULTICOLUMN) != 0 && h > 0) {
    // Rows run down a column and then on to the next one. With a client height of 100 and rows of
    // 16, a column holds 6, so the ninth row shown (rel = 8) is in column 1, row 2; with columns
    // 50 wide its rectangle is {50,32,100,48}. The minimum of 1 keeps the divisions below valid
    // when the client area is lower than one row.
    int perColumn = std::max(1, static_cast<int>(client.bottom) / h);
    int width = r.columnWidth != 0 ? static_cast<int>(r.columnWidth) : static_cast<int>(client.right);
    // Rows scrolled off before top get column -1, which puts them to the left of the client area.
    int col = rel >= 0 ? rel / perColumn : -1;
    int row = rel >= 0 ? rel % perColumn : rel;
    return RECT{col * width, row * h, (col + 1) * width, (row + 1) * h};
  }
  return RECT{0, rel * h, client.right, (rel + 1) * h};
}

// Tests the rectangles from RowRect, so a click lands on the row that was painted there. Rows
// before top aren't considered; -1 means the point is on no row.
int RowAt(Window *list, const Rows &r, POINT p) {
  for (int i = r.top; i < static_cast<int>(r.items.size()); ++i) {
    RECT rr = RowRect(list, r, i);
    if (PtInRect(&rr, p)) return i;
    RECT client;
    GetClientRect(list->handle, &client);
    // In a single column the tops only grow, so the search can stop below the client area. With
    // several columns each new column starts at the top again, and the search has to go on.
    if ((list->style & LBS_MULTICOLUMN) == 0 && rr.top > client.bottom) break;
  }
  return -1;
}

// WM_DRAWITEM of one row; `dc` NULL: a context of the list window made for the call.
void DrawRow(HWND parent, UINT ctlType, Window *control, HWND listWindow, const Rows &r, int i, UINT action, UINT state,
             HDC dc) {
  if (parent == nullptr) return;
  DRAWITEMSTRUCT d{};
  d.CtlType = ctlType;
  d.CtlID = static_cast<UINT>(control->id);
  d.itemID = static_cast<UINT>(i);
  d.itemAction = action;
  d.itemState = state;
  // The parent is told about the control, while the drawing context and rectangle belong to
  // listWindow. For a list box the two are the same window; for a combo box listWindow is the
  // dropped list.
  d.hwndItem = control->handle;
  // own stays NULL when the caller supplied a context, so that only a context obtained here is
  // released at the end.
  HDC own = dc == nullptr ? GetDC(listWindow) : nullptr;
  d.hDC = dc != nullptr ? dc : own;
  Window *lw = FindWindowRecord(listWindow);
  d.rcItem = lw != nullptr ? RowRect(lw, r, i) : RECT{};
  // For an index that names no row, itemData remains 0.
  if (i >= 0 && static_cast<size_t>(i) < r.items.size()) d.itemData = r.items[static_cast<size_t>(i)].data;
  SendMessageW(parent, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
  if (own != nullptr) ReleaseDC(listWindow, own);
}

// The rows of a list drawn plainly: the text from the left, the selected rows in the
// highlight colours (`cur` the selected row of a single-selection list).
void PaintTextRows(HDC dc, Window *list, const Rows &r, bool multi, int cur) {
  RECT client;
  GetClientRect(list->handle, &client);
  for (int i = r.top; i < static_cast<int>(r.items.size()); ++i) {
    RECT rr = RowRect(list, r, i);
    // Later rows lie further down or to the right, so the first one outside ends the loop.
    if (rr.top >= client.bottom || rr.left >= client.right) break;
    const Item &it = r.items[static_cast<size_t>(i)];
    // Multiple selection reads each row's own flag; otherwise the one row named by `cur` counts.
    // The dropped list of a combo box passes its hovered row here.
    bool selected = multi ? it.selected : i == cur;
    if (selected) korvplat::FillSys(dc, rr, COLOR_HIGHLIGHT);
    RECT text{rr.left + 2, rr.top, rr.right, rr.bottom};
    korvplat::DrawWindowText(dc, list, it.text, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                             selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  }
}

// Asks the parent for an item's size through WM_MEASUREITEM. The structure starts with a height of
// 16 and the control's own width, so a parent that leaves it alone yields those. Without a parent
// the height is 16 and *width is not written.
UINT Measure(Window *control, UINT ctlType, int itemId, ULONG_PTR data, UINT *width) {
  if (control->parent == nullptr) return 16;
  MEASUREITEMSTRUCT m{};
  m.CtlType = ctlType;
  m.CtlID = static_cast<UINT>(control->id);
  m.itemID = static_cast<UINT>(itemId);
  m.itemWidth = static_cast<UINT>(control->rect.right - control->rect.left);
  m.itemHeight = 16;
  m.itemData = data;
  SendMessageW(control->parent->handle, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
  if (width != nullptr) *width = m.itemWidth;
  return m.itemHeight;
}

// The messages list boxes and combo boxes share; -3 when `message` is none of them.
LRESULT RowMessage(Rows &r, bool strings, bool sorted, bool combo, UINT message, WPARAM wParam, LPARAM lParam) {
  int n = static_cast<int>(r.items.size());
  // The narrowing to int turns a WPARAM made from -1 back into -1, which the index checks below
  // depend on.
  int i = static_cast<int>(wParam);
  UINT base = combo ? 0 : 1;  // map the combo messages onto the list ones
  (void)base;
  switch (message) {
    case LB_ADDSTRING:
    case CB_ADDSTRING: return InsertRow(r, -1, lParam, strings, sorted);
    case LB_INSERTSTRING:
    // Insertion at a position ignores the sort style; only the add messages sort. An index of -1
    // appends.
    case CB_INSERTSTRING: return InsertRow(r, i, lParam, strings, false);
    case LB_DELETESTRING:
    case CB_DELETESTRING:
      if (i < 0 || i >= n) return -1;
      r.items.erase(r.items.begin() + i);
      // Deleting the selected row leaves no selection, and deleting an earlier one moves the index
      // down with its row: cur = 3 becomes 2 when row 1 goes.
      if (r.cur == i) r.cur = -1;
      else if (r.cur > i) --r.cur;
      // Keeps top on an existing row: with 5 rows and top = 4, deleting one leaves 4 rows and
      // moves top to 3. An empty list gets 0.
      if (r.top >= static_cast<int>(r.items.size())) r.top = std::max(0, static_cast<int>(r.items.size()) - 1);
      return static_cast<LRESULT>(r.items.size());
    case LB_RESETCONTENT:
    case CB_RESETCONTENT:
      r.items.clear();
      r.cur = -1;
      r.top = 0;
      return 0;
    case LB_GETCOUNT:
    case CB_GETCOUNT: return n;
    case LB_GETCURSEL:
    case CB_GETCURSEL: return r.cur;
    case LB_GETTEXT:
    case CB_GETLBTEXT: return CopyRowText(r, i, strings, lParam);
    case LB_GETTEXTLEN:
    case CB_GETLBTEXTLEN:
      if (i < 0 || i >= n) return -1;
      return strings ? static_cast<LRESULT>(r.items[static_cast<size_t>(i)].text.size()) : sizeof(ULONG_PTR);
    case LB_GETITEMDATA:
    case CB_GETITEMDATA:
      if (i < 0 || i >= n) return -1;
      return static_cast<LRESULT>(r.items[static_cast<size_t>(i)].data);
    case LB_SETITEMDATA:
    case CB_SETITEMDATA:
      if (i < 0 || i >= n) return -1;
      r.items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case LB_FINDSTRING:
    case CB_FINDSTRING: return FindRow(r, strings, i, lParam, false);
    case LB_FINDSTRINGEXACT:
    case CB_FINDSTRINGEXACT: return FindRow(r, strings, i, lParam, true);
    case LB_GETITEMHEIGHT:
    case CB_GETITEMHEIGHT: return r.itemHeight;
    case LB_GETTOPINDEX: return r.top;
    case LB_SETTOPINDEX:
      if (i < 0 || (i >= n && n > 0)) return -1;
      r.top = i;
      return 0;
    // This value sends ListBoxProc and ComboProc on to DefWindowProcW; -1 and -2 are real results
    // and must not be used for it.
    default: return -3;
  }
}

// ---- List box ----

bool ListOwnerDraw(Window *w) { return (w->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool ListStrings(Window *w) { return HasStrings(w->style, LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE, LBS_HASSTRINGS); }
bool MultiSelect(Window *w) { return (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

void ListNotify(Window *w, UINT code) {
  if ((w->style & LBS_NOTIFY) != 0) korvplat::NotifyParent(w, code);
}

void PaintList(Window *w) {
  ListState *s = StateOf<ListState>(w);
  PAINTSTRUCT ps;
  BeginPaint(w->handle, &ps);
  HWND parent = w->parent != nullptr ? w->parent->handle : nullptr;
  // The handle is copied before parent code runs, so that the checks below do not need the window
  // record to get it.
  HWND hwnd = w->handle;
  // The parent's brush fills the list (NULL_BRUSH leaves it as it is).
  HBRUSH brush = korvplat::ControlBrush(w, WM_CTLCOLORLISTBOX, ps.hdc);
  // Asking for the brush runs the parent's handler, which may destroy the list. Painting then
  // stops, but EndPaint must still match BeginPaint.
  if (FindWindowRecord(hwnd) == nullptr) {
    EndPaint(hwnd, &ps);
    return;
  }
  RECT client;
  GetClientRect(hwnd, &client);
  korvplat::FillWithBrush(ps.hdc, client, brush);
  if (!ListOwnerDraw(w)) PaintTextRows(ps.hdc, w, s->rows, MultiSelect(w), s->rows.cur);
  if (ListOwnerDraw(w)) {
    for (int i = s->rows.top; i < static_cast<int>(s->rows.items.size()); ++i) {
      RECT rr = RowRect(w, s->rows, i);
      if (rr.top >= client.bottom || rr.left >= client.right) break;
      bool selected = MultiSelect(w) ? s->rows.items[static_cast<size_t>(i)].selected : i == s->rows.cur;
      // The focus flag goes to the caret row only, and only while the list has the focus.
      UINT state = (selected ? ODS_SELECTED : 0) | (GetFocus() == w->handle && i == s->rows.caret ? ODS_FOCUS : 0) |
                   ((w->style & WS_DISABLED) != 0 ? ODS_DISABLED : 0);
      DrawRow(parent, ODT_LISTBOX, w, w->handle, s->rows, i, ODA_DRAWENTIRE, state, ps.hdc);
      if (FindWindowRecord(w->handle) == nullptr) break;
    }
  }
  // The border is drawn after the rows so that they can't cover it.
  if (FindWindowRecord(hwnd) != nullptr && (w->style & WS_BORDER) != 0) korvplat::DrawFrame(ps.hdc, client, COLOR_WINDOWFRAME);
  EndPaint(hwnd, &ps);
}

// Applies a choice made by mouse or keyboard and notifies the parent, which the LB_SETCURSEL and
// LB_SETSEL handlers do not do. The new state is stored before the notification, so a parent that
// answers by asking for the selection gets the new one.
void UserSelect(Window *w, int row, DWORD keys) {
  ListState *s = StateOf<ListState>(w);
  // RowAt gives -1 for a click on no row; that leaves the selection alone.
  if (row < 0 || (w->style & LBS_NOSEL) != 0) return;
  s->rows.caret = row;
  if (MultiSelect(w)) {
    Item &it = s->rows.items[static_cast<size_t>(row)];
    // Each choice toggles the row without touching the others, for both multiple-selection styles;
    // the modifier keys play no part here.
    it.selected = !it.selected;
    s->rows.cur = row;
    korvplat::Invalidate(w);
    ListNotify(w, LBN_SELCHANGE);
    return;
  }
  // Ctrl with a click on the selected row takes the selection away, which is reported as
  // LBN_SELCANCEL and not as a change.
  if ((keys & MK_CONTROL) != 0 && row == s->rows.cur) {
    s->rows.cur = -1;
    korvplat::Invalidate(w);
    ListNotify(w, LBN_SELCANCEL);
    return;
  }
  // Choosing the selected row again is no change and sends nothing.
  if (row == s->rows.cur) return;
  s->rows.cur = row;
  korvplat::Invalidate(w);
  ListNotify(w, LBN_SELCHANGE);
}

// Handles what is particular to list boxes. Cases that break, and messages without a case, go on
// to RowMessage and, if it returns -3, to DefWindowProcW.
LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return 0;
  ListState *s = StateOf<ListState>(w);
  Rows &r = s->rows;
  switch (message) {
    case WM_CREATE:
      if ((w->style & LBS_OWNERDRAWFIXED) != 0) {
        UINT width = 0;
        // One measurement, made at creation, serves all rows of a fixed-height list. The minimum
        // of 1 keeps a parent's answer of 0 from giving rows without height.
        r.itemHeight = std::max<UINT>(1, Measure(w, ODT_LISTBOX, 0, 0, &width));
        if ((w->style & LBS_MULTICOLUMN) != 0) r.columnWidth = width;
      }
      return 0;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      LRESULT at = RowMessage(r, ListStrings(w), (w->style & LBS_SORT) != 0, false, message, wParam, lParam);
      if (at >= 0 && (w->style & LBS_OWNERDRAWVARIABLE) != 0)
        r.items[static_cast<size_t>(at)].height = Measure(w, ODT_LISTBOX, static_cast<int>(at), r.items[static_cast<size_t>(at)].data, nullptr);
      if (at >= 0) korvplat::Invalidate(w);
      return at;
    }
    case LB_SETCURSEL: {
      int i = static_cast<int>(wParam);
      if (MultiSelect(w)) return LB_ERR;
      korvplat::Invalidate(w);
      // An index of -1 is how a program clears the selection; it takes the same path as a bad
      // index and also returns LB_ERR.
      if (i < 0 || i >= static_cast<int>(r.items.size())) {
        r.cur = -1;
        return LB_ERR;
      }
      // The caret follows the selection. No notification is sent, because the change comes from
      // the program.
      r.cur = r.caret = i;
      return i;
    }
    case LB_SELECTSTRING: {
      int i = FindRow(r, ListStrings(w), static_cast<int>(wParam), lParam, false);
      if (i >= 0) SendMessageW(hwnd, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return i;
    }
    case LB_GETSEL: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= static_cast<int>(r.items.size())) return LB_ERR;
      return MultiSelect(w) ? (r.items[static_cast<size_t>(i)].selected ? 1 : 0) : (i == r.cur ? 1 : 0);
    }
    case LB_SETSEL: {
      if (!MultiSelect(w)) return LB_ERR;
      // The row is in lParam and the new state in wParam, the reverse of LB_GETSEL's use of wParam
      // for the row. A row of -1 addresses all rows.
      int i = static_cast<int>(lParam);
      if (i == -1) {
        for (Item &it : r.items) it.selected = wParam != 0;
      } else if (i >= 0 && i < static_cast<int>(r.items.size())) {
        r.items[static_cast<size_t>(i)].selected = wParam != 0;
      } else {
        return LB_ERR;
      }
      korvplat::Invalidate(w);
      return 0;
    }
    case LB_GETSELCOUNT: {
      if (!MultiSelect(w)) return LB_ERR;
      LRESULT count = 0;
      for (const Item &it : r.items) count += it.selected ? 1 : 0;
      return count;
    }
    case LB_GETSELITEMS: {
      if (!MultiSelect(w) || lParam == 0) return LB_ERR;
      int *out = reinterpret_cast<int *>(lParam);
      LRESULT count = 0;
      // wParam is the capacity of the caller's array; the indexes are written in ascending order
      // and the result is the number written.
      for (size_t i = 0; i < r.items.size() && count < static_cast<LRESULT>(wParam); ++i)
        if (r.items[i].selected) out[count++] = static_cast<int>(i);
      return count;
    }
    case LB_GETCARETINDEX: return r.caret;
    case LB_SETCARETINDEX:
      if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= static_cast<int>(r.items.size())) return LB_ERR;
      r.caret = static_cast<int>(wParam);
      return 0;
    case LB_SETITEMHEIGHT:
      // Only the low word counts, and a height of 0 is refused.
      if (LOWORD(lParam) == 0) return LB_ERR;
      r.itemHeight = LOWORD(lParam);
      korvplat::Invalidate(w);
      return 0;
    case LB_SETCOLUMNWIDTH: r.columnWidth = static_cast<UINT>(wParam); korvplat::Invalidate(w); return 0;
    case LB_GETITEMRECT: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= static_cast<int>(r.items.size()) || lParam == 0) return LB_ERR;
      *reinterpret_cast<RECT *>(lParam) = RowRect(w, r, i);
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      int row = RowAt(w, r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // Off the rows, the high word is set to 1 and the low word names the last row: with 5 rows
      // the result is MAKELONG(4, 1), or 0x10004.
      return row >= 0 ? row : MAKELONG(std::max(0, static_cast<int>(r.items.size()) - 1), 1);
    }
    case LB_SETTOPINDEX: {
      LRESULT res = RowMessage(r, ListStrings(w), false, false, message, wParam, lParam);
      korvplat::Invalidate(w);
      return res;
    }
    case LB_DELETESTRING:
    // The rows themselves are removed by RowMessage after the switch, so this must break and not
    // return.
    case LB_RESETCONTENT: korvplat::Invalidate(w); break;
    case WM_SETREDRAW:
      DefWindowProcW(hwnd, message, wParam, lParam);
      // WM_PAINT draws nothing while redrawing is off, so turning it on again has to repaint for
      // the changes made meanwhile.
      if (wParam != 0) korvplat::Invalidate(w);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      // Moving the focus sends notifications, and a handler may destroy this list; its state must
      // not be used after that.
      if (FindWindowRecord(hwnd) == nullptr) return 0;
      int row = RowAt(w, r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // A double click only notifies. The row was already selected by the WM_LBUTTONDOWN of the
      // first click.
      if (message == WM_LBUTTONDBLCLK) {
        if (row >= 0) ListNotify(w, LBN_DBLCLK);
        return 0;
      }
      UserSelect(w, row, static_cast<DWORD>(wParam));
      return 0;
    }
    case WM_KEYDOWN: {
      int n = static_cast<int>(r.items.size());
      int to = r.cur;
      if (wParam == VK_DOWN) to = std::min(n - 1, r.cur + 1);
      else if (wParam == VK_UP) to = std::max(0, r.cur - 1);
      else if (wParam == VK_HOME) to = 0;
      else if (wParam == VK_END) to = n - 1;
      // Arrow keys stop at the ends: on the last of 3 rows, Down gives min(2, 3) = 2, which equals
      // cur, and nothing is sent. Multiple-selection lists don't react to these keys.
      if (to != r.cur && to >= 0 && !MultiSelect(w)) UserSelect(w, to, 0);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      korvplat::Invalidate(w);
      ListNotify(w, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      korvplat::Invalidate(w);
      ListNotify(w, LBN_KILLFOCUS);
      return 0;
    case WM_PAINT:
      if (!w->redraw) {
        // The area must be validated even though nothing is drawn, or it would remain due for
        // painting.
        ValidateRect(hwnd, nullptr);
        return 0;
      }
      PaintList(w);
      return 0;
    default: break;
  }
  LRESULT shared = RowMessage(r, ListStrings(w), (w->style & LBS_SORT) != 0, false, message, wParam, lParam);
  if (shared != -3) return shared;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// ---- Combo box ----

bool ComboOwnerDraw(Window *w) { return (w->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
bool ComboStrings(Window *w) {
  return HasStrings(w->style, CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE, CBS_HASSTRINGS);
}

// Keeps the window text in step with the selected row and has to be called after cur changes. An
// owner-drawn combo box without strings has no row text, so a selection there leaves the window
// text as it is.
void ComboShowSelection(Window *w) {
  ComboState *s = StateOf<ComboState>(w);
  if (s->rows.cur >= 0 && ComboStrings(w)) w->text = s->rows.items[static_cast<size_t>(s->rows.cur)].text;
  else if (s->rows.cur < 0) w->text.clear();
  korvplat::Invalidate(w);
}

// The dropped list shows 1 to 8 rows: an empty list still gets one row of height, 3 rows get 3 and
// 20 rows get 8.
int DropRows(ComboState *s) { return std::max(1, std::min(8, static_cast<int>(s->rows.items.size()))); }

// The list hangs directly below the field at the same width. This is computed from the current
// rows whether or not the list is open: a field ending at 122 with 3 rows of 16 gives a bottom of
// 170.
RECT DroppedScreenRect(Window *w) {
  ComboState *s = StateOf<ComboState>(w);
  RECT r = korvplat::ScreenRect(w);
  int top = r.bottom;
  return RECT{r.left, top, r.right, top + DropRows(s) * static_cast<int>(s->rows.itemHeight)};
}

// Closes the dropped list; `picked` with a row accepts it, anything else cancels. Does nothing
// when no list is open, so callers needn't check.
void CloseUp(Window *w, bool picked, int row) {
  ComboState *s = StateOf<ComboState>(w);
  if (s->dropped == nullptr) return;
  HWND combo = w->handle;
  HWND list = s->dropped;
  // Must be cleared before the capture is released and the window destroyed: DropListProc closes
  // the list on losing the capture only while dropped still names it, and would otherwise come
  // back in here.
  s->dropped = nullptr;
  s->hover = -1;
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
  // Worked out before cur is overwritten, and used again for the last notification. Picking the
  // row that is already selected therefore reports CBN_SELENDOK and CBN_CLOSEUP, but no
  // CBN_SELCHANGE.
  bool changed = picked && row >= 0 && row != s->rows.cur;
  if (changed) {
    s->rows.cur = row;
    ComboShowSelection(w);
  }
  korvplat::NotifyParent(w, picked ? CBN_SELENDOK : CBN_SELENDCANCEL);
  // Each notification runs parent code that may destroy the combo box, so the saved handle is
  // looked up again before the next one.
  if (FindWindowRecord(combo) == nullptr) return;
  korvplat::NotifyParent(w, CBN_CLOSEUP);
  if (changed && FindWindowRecord(combo) != nullptr) korvplat::NotifyParent(w, CBN_SELCHANGE);
}

void DropDown(Window *w) {
  ComboState *s = StateOf<ComboState>(w);
  if (s->dropped != nullptr) return;
  HWND combo = w->handle;
  // The parent is told first because it may fill the rows in answer; the list's size is computed
  // from them afterwards.
  korvplat::NotifyParent(w, CBN_DROPDOWN);
  if (FindWindowRecord(combo) == nullptr) return;
  RECT r = DroppedScreenRect(w);
  HWND list = CreateWindowExW(WS_EX_TOOLWINDOW, u"ComboLBox", nullptr, WS_POPUP | WS_VISIBLE, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
  Window *lw = FindWindowRecord(list);
  if (lw == nullptr) return;
  // Gives DropListProc its way back to the rows, which stay in the combo box's state.
  StateOf<DropState>(lw)->combo = combo;
  s->dropped = list;
  s->hover = s->rows.cur;
  s->ignoreRelease = true;
  // The capture brings mouse events outside the list to DropListProc too, which is how a click
  // elsewhere can close it.
  SetCapture(list);
}

// Draws one row of an owner-drawn combo box's open list through the parent. The selected state
// comes from s->hover, so a caller must update that first.
void DrawDropRow(Window *combo, int i, UINT action, HDC dc) {
  ComboState *s = StateOf<ComboState>(combo);
  if (!ComboOwnerDraw(combo) || i < 0 || combo->parent == nullptr) return;
  DrawRow(combo->parent->handle, ODT_COMBOBOX, combo, s->dropped, s->rows, i, action, i == s->hover ? ODS_SELECTED : 0,
          dc);
}

LRESULT CALLBACK DropListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *lw = FindWindowRecord(hwnd);
  if (lw == nullptr) return 0;
  Window *combo = FindWindowRecord(StateOf<DropState>(lw)->combo);
  if (combo == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  ComboState *s = StateOf<ComboState>(combo);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT client;
  GetClientRect(hwnd, &client);
  switch (message) {
    case WM_MOUSEMOVE: {
      // With the capture, points outside the window arrive as well and must not count as a row.
      int row = PtInRect(&client, p) ? RowAt(lw, s->rows, p) : -1;
      if (row >= 0 && row != s->hover) {
        int old = s->hover;
        // Stored before the two draws, so that the old row is drawn plain and the new one
        // highlighted.
        s->hover = row;
        DrawDropRow(combo, old, ODA_SELECT, nullptr);
        DrawDropRow(combo, row, ODA_SELECT, nullptr);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (!PtInRect(&client, p)) {
        // A press outside: the drop ends unless it is on the combo box itself.
        POINT sp = p;
        ClientToScreen(hwnd, &sp);
        RECT cr = korvplat::ScreenRect(combo);
        // A press on the combo box itself doesn't close at once; it clears ignoreRelease, and the
        // release that follows closes the list.
        if (!PtInRect(&cr, sp)) CloseUp(combo, false, -1);
        else s->ignoreRelease = false;
      }
      return 0;
    case WM_LBUTTONUP: {
      int row = PtInRect(&client, p) ? RowAt(lw, s->rows, p) : -1;
      if (row < 0) {
        // The release of the opening click finds the flag set and leaves the list open; with the
        // flag cleared, a later release off the rows cancels.
        if (!s->ignoreRelease) CloseUp(combo, false, -1);
        s->ignoreRelease = false;
        return 0;
      }
      // The release alone picks the row, so pressing on the field, dragging to a row and letting
      // go works as well as a separate click.
      CloseUp(combo, true, row);
      return 0;
    }
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      // For WM_CAPTURECHANGED, lParam is the window that gains the capture. Losing it to another
      // window cancels the drop, while the release done by CloseUp finds dropped already cleared
      // and is ignored.
      if (message == WM_CANCELMODE || (s->dropped == hwnd && reinterpret_cast<HWND>(lParam) != hwnd))
        if (s->dropped == hwnd) CloseUp(combo, false, -1);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      HBRUSH brush = korvplat::ControlBrush(combo, WM_CTLCOLORLISTBOX, ps.hdc);
      if (FindWindowRecord(hwnd) != nullptr && FindWindowRecord(combo->handle) != nullptr) {
        korvplat::FillWithBrush(ps.hdc, client, brush);
        // The hovered row is highlighted here, not the selected one.
        if (!ComboOwnerDraw(combo)) PaintTextRows(ps.hdc, lw, s->rows, false, s->hover);
        for (int i = s->rows.top; ComboOwnerDraw(combo) && i < static_cast<int>(s->rows.items.size()); ++i) {
          RECT rr = RowRect(lw, s->rows, i);
          if (rr.top >= client.bottom) break;
          DrawDropRow(combo, i, ODA_DRAWENTIRE, ps.hdc);
        }
        korvplat::DrawFrame(ps.hdc, client, COLOR_WINDOWFRAME);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return 0;
  ComboState *s = StateOf<ComboState>(w);
  Rows &r = s->rows;
  switch (message) {
    case WM_CREATE:
      if (ComboOwnerDraw(w)) {
        // Item -1 asks for the height of the selection field, item 0 for that of the list rows.
        s->fieldHeight = std::max<UINT>(1, Measure(w, ODT_COMBOBOX, -1, 0, nullptr));
        r.itemHeight = std::max<UINT>(1, Measure(w, ODT_COMBOBOX, 0, 0, nullptr));
      }
      // The window is the selection field; the created height was the dropped list's.
      if (FindWindowRecord(hwnd) != nullptr) w->rect.bottom = w->rect.top + static_cast<LONG>(s->fieldHeight) + 6;
      return 0;
    case WM_DESTROY:
      // The dropped list is a popup without a parent, so it has to be destroyed explicitly.
      // Clearing dropped first keeps CloseUp, and with it the closing notifications, from running
      // during destruction.
      if (s->dropped != nullptr) {
        HWND list = s->dropped;
        s->dropped = nullptr;
        DestroyWindow(list);
      }
      return 0;
    case CB_SETCURSEL: {
      int i = static_cast<int>(wParam);
      // As in a list box, -1 clears the selection and still returns CB_ERR; here the window text
      // is cleared too.
      if (i < 0 || i >= static_cast<int>(r.items.size())) {
        r.cur = -1;
        ComboShowSelection(w);
        return CB_ERR;
      }
      r.cur = i;
      ComboShowSelection(w);
      return i;
    }
    case CB_SELECTSTRING: {
      int i = FindRow(r, ComboStrings(w), static_cast<int>(wParam), lParam, false);
      if (i >= 0) SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return i;
    }
    case CB_SHOWDROPDOWN:
      // Closing by message counts as a cancel, so the selection stays as it was.
      if (wParam != 0) DropDown(w);
      else CloseUp(w, false, -1);
      return TRUE;
    case CB_GETDROPPEDSTATE: return s->dropped != nullptr ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
      if (lParam == 0) return CB_ERR;
      {
        // The result spans the field and the list below it, in screen coordinates, also while the
        // list is closed.
        RECT field = korvplat::ScreenRect(w);
        RECT list = DroppedScreenRect(w);
        *reinterpret_cast<RECT *>(lParam) = RECT{field.left, field.top, field.right, list.bottom};
      }
      return TRUE;
    case CB_SETITEMHEIGHT:
      if (static_cast<int>(wParam) == -1) s->fieldHeight = static_cast<UINT>(lParam);
      else r.itemHeight = static_cast<UINT>(lParam);
      return 0;
    // Handled here because RowMessage knows only the row height; -1 asks for the field's height.
    case CB_GETITEMHEIGHT: return static_cast<int>(wParam) == -1 ? s->fieldHeight : r.itemHeight;
    case CB_LIMITTEXT: s->limit = wParam == 0 ? 0x7FFFFFFE : static_cast<DWORD>(wParam); return TRUE;
    case CB_DELETESTRING:
    case CB_RESETCONTENT: {
      LRESULT res = RowMessage(r, ComboStrings(w), false, true, message, wParam, lParam);
      // The removed row may have been the selected one, in which case the text has to go with it.
      ComboShowSelection(w);
      return res;
    }
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      if (FindWindowRecord(hwnd) == nullptr) return 0;
      if (s->dropped == nullptr) DropDown(w);
      else CloseUp(w, false, -1);
      return 0;
    case WM_KEYDOWN: {
      int n = static_cast<int>(r.items.size());
      int to = r.cur;
      if (wParam == VK_DOWN) to = std::min(n - 1, r.cur + 1);
      else if (wParam == VK_UP) to = std::max(0, r.cur - 1);
      // A change by keyboard takes effect at once and sends only CBN_SELCHANGE, after cur and the
      // window text have been updated.
      if (to != r.cur && to >= 0) {
        r.cur = to;
        ComboShowSelection(w);
        korvplat::NotifyParent(w, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: korvplat::NotifyParent(w, CBN_SETFOCUS); return 0;
    case WM_KILLFOCUS:
      // An open list is cancelled before the parent hears of the lost focus; its handlers may
      // destroy the combo box, hence the check that follows.
      CloseUp(w, false, -1);
      if (FindWindowRecord(hwnd) != nullptr) korvplat::NotifyParent(w, CBN_KILLFOCUS);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      // A sunken field with the current row and a raised drop button at its right end.
      RECT field{0, 0, w->rect.right - w->rect.left, static_cast<LONG>(s->fieldHeight)};
      HBRUSH brush = korvplat::ControlBrush(w, WM_CTLCOLOREDIT, ps.hdc);
      if (FindWindowRecord(hwnd) == nullptr) {
        EndPaint(hwnd, &ps);
        return 0;
      }
      korvplat::FillWithBrush(ps.hdc, field, brush);
      korvplat::DrawBevel(ps.hdc, field, false);
      // The button is as wide as a vertical scroll bar and sits 2 pixels inside the field: with a
      // field of 120 and a bar of 17 it runs from 101 to 118. In a very narrow field its left edge
      // stops at 2.
      RECT button{std::max<LONG>(2, field.right - 2 - GetSystemMetrics(SM_CXVSCROLL)), 2, field.right - 2,
                  field.bottom - 2};
      korvplat::FillSys(ps.hdc, button, COLOR_BTNFACE);
      // Raised while the list is closed, sunken while it is open.
      korvplat::DrawBevel(ps.hdc, button, s->dropped == nullptr);
      korvplat::DrawArrow(ps.hdc, button, 1, korvplat::ReallyEnabled(w));
      if (!ComboOwnerDraw(w)) {
        // Without a selected row the field shows the window's own text.
        const std::u16string &text = r.cur >= 0 ? r.items[static_cast<size_t>(r.cur)].text : w->text;
        korvplat::DrawWindowText(ps.hdc, w, text, RECT{4, 2, button.left, field.bottom - 2},
                                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                                 korvplat::ReallyEnabled(w) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
      }
      if (w->parent != nullptr && ComboOwnerDraw(w)) {
        DRAWITEMSTRUCT d{};
        d.CtlType = ODT_COMBOBOX;
        d.CtlID = static_cast<UINT>(w->id);
        d.itemID = static_cast<UINT>(r.cur);
        d.itemAction = ODA_DRAWENTIRE;
        // ODS_COMBOBOXEDIT lets the parent tell the field from a row in the dropped list, which is
        // drawn without this flag.
        d.itemState = ODS_COMBOBOXEDIT | (GetFocus() == hwnd ? ODS_FOCUS | ODS_SELECTED : 0) |
                      ((w->style & WS_DISABLED) != 0 ? ODS_DISABLED : 0);
        d.hwndItem = hwnd;
        d.hDC = ps.hdc;
        d.rcItem = RECT{0, 0, w->rect.right - w->rect.left, static_cast<LONG>(s->fieldHeight)};
        if (r.cur >= 0) d.itemData = r.items[static_cast<size_t>(r.cur)].data;
        SendMessageW(w->parent->handle, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: break;
  }
  LRESULT shared = RowMessage(r, ComboStrings(w), (w->style & CBS_SORT) != 0, true, message, wParam, lParam);
  if (shared != -3) return shared;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

namespace korvplat {

// Must run before any of these controls is created. "ComboLBox" is the class DropDown names when
// it opens a list.
void RegisterListClasses() {
  RegisterControlClass(u"ListBox", ListBoxProc, CS_DBLCLKS);
  RegisterControlClass(u"ComboBox", ComboProc, CS_DBLCLKS);
  RegisterControlClass(u"ComboLBox", DropListProc, 0);
}

}  // namespace korvplat

// The user picks a row: a list box gets a click on the row; a combo box is dropped, the row
// hovered and clicked.
KORVAPI BOOL KorvWinPick(HWND control, int index) {
  Window *w = FindWindowRecord(control);
  if (w == nullptr || index < 0) return FALSE;
  if (w->cls->name == u"ListBox") {
    ListState *s = StateOf<ListState>(w);
    if (static_cast<size_t>(index) >= s->rows.items.size()) return FALSE;
    // A row before top has no place in the client area to click, so the list is scrolled to it
    // first.
    if (index < s->rows.top) s->rows.top = index;
    RECT rr = RowRect(w, s->rows, index);
    KorvWinClick(control, (rr.left + rr.right) / 2, (rr.top + rr.bottom) / 2, 0);
    return TRUE;
  }
  if (w->cls->name == u"ComboBox") {
    ComboState *s = StateOf<ComboState>(w);
    if (static_cast<size_t>(index) >= s->rows.items.size()) return FALSE;
    // Scrolls just far enough to make the row the last one shown: with 20 rows, 8 of them visible,
    // row 10 gives a top of 10 - 8 + 1 = 3.
    if (index >= DropRows(s)) s->rows.top = index - DropRows(s) + 1;
    else s->rows.top = 0;
    RECT field = korvplat::ScreenRect(w);
    RECT list = DroppedScreenRect(w);
    // The middle of the row in screen coordinates: for row 10 with top at 3 and rows of 16, that
    // is 7 * 16 + 8 = 120 below the list's top edge.
    int y = list.top + (index - s->rows.top) * static_cast<int>(s->rows.itemHeight) +
            static_cast<int>(s->rows.itemHeight) / 2;
    int x = (list.left + list.right) / 2;
    // Opens the list with a real click on the field, unless it is open already. These clicks pass
    // a NULL window because the points are screen coordinates.
    if (s->dropped == nullptr)
      KorvWinClick(nullptr, (field.left + field.right) / 2, field.top + static_cast<int>(s->fieldHeight) / 2, 0);
    KorvWinHover(nullptr, x, y, 0);
    // The release of this click over the row is what makes DropListProc accept it.
    KorvWinClick(nullptr, x, y, 0);
    return TRUE;
  }
  if (w->cls->name == u"SysListView32") {
    RECT rr{};
    // This control's rows are not kept here, so it is asked for the item's rectangle; a result of
    // 0 means there is no such row to pick.
    if (SendMessageW(control, 0x1000 + 14 /* LVM_GETITEMRECT */, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rr)) == 0)
      return FALSE;
    KorvWinClick(control, (rr.left + rr.right) / 2, (rr.top + rr.bottom) / 2, 0);
    return TRUE;
  }
  return FALSE;
}
