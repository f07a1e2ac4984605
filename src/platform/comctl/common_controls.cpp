// The trackbar, tab, tree and list-view controls of the common controls: their items and
// positions, and the user's moves (WM_HSCROLL, TCN_SELCHANGE, LVN_ITEMCHANGED).
#include <algorithm>
#include <cstring>

#include "platform/comctl.h"
#include "platform_test/window_driver.h"
#include "window/window_internal.h"

using korvplat::FindWindowRecord;
using korvplat::Window;

namespace {

// Implements the trackbar, tab, tree and list-view window procedures, each finding its window
// record and keeping its data in the state that StateOf creates on first use. Changes asked for by
// control messages are silent; mouse and key moves update the state first and then tell the
// parent. A parent's handler may destroy the control, so procedures look the record up again
// before going on. StateOf casts without a check, so a window must be asked for the same type
// every time. RegisterCommonControlClasses binds the procedures to their class names.
template <typename T>
T *StateOf(Window *w) {
  if (w->state == nullptr) w->state = std::make_unique<T>();
  return static_cast<T *>(w->state.get());
}

// The size counts characters with the NUL: "abcdef" into 4 gives "abc". A null buffer or a size of
// zero or less writes nothing.
void CopyOut(const std::u16string &text, LPWSTR out, int size) {
  if (out == nullptr || size <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, text.data(), n * sizeof(WCHAR));
  out[n] = 0;
}

// ---- Trackbar ----

const int kTrackMargin = 8;

// A press on the thumb sets dragging and a press beside it sets paging; either one makes the
// button's release report the end of the move.
struct TrackState : korvplat::ControlState {
  int min = 0, max = 100, pos = 0;
  int page = 20, line = 1;
  bool dragging = false;
  bool paging = false;
};

bool TrackVertical(Window *w) { return (w->style & TBS_VERT) != 0; }

// The pixels the thumb can travel, with the margin taken off both ends. It is at least 1 because
// PosFromPoint divides by it.
int TrackLength(Window *w) {
  RECT r;
  GetClientRect(w->handle, &r);
  return std::max(1, (TrackVertical(w) ? r.bottom : r.right) - 2 * kTrackMargin);
}

// The thumb's pixel along the track. With a range of 0 to 100, position 50 and a client width of
// 216, the length is 200 and the thumb stands at 8 + 50 * 200 / 100 = 108. The span is raised to 1
// so that an empty range does not divide by zero.
int ThumbAt(Window *w) {
  TrackState *s = StateOf<TrackState>(w);
  int span = std::max(1, s->max - s->min);
  return kTrackMargin + (s->pos - s->min) * TrackLength(w) / span;
}

// The inverse of ThumbAt, rounded to the nearest position by adding half the length. On the same
// 216-pixel track, x = 109 gives (101 * 100 + 100) / 200 = 51. The clamp covers points outside the
// control, which arrive while the mouse is captured.
int PosFromPoint(Window *w, POINT p) {
  TrackState *s = StateOf<TrackState>(w);
  int at = (TrackVertical(w) ? p.y : p.x) - kTrackMargin;
  int len = TrackLength(w);
  return std::clamp(s->min + (at * (s->max - s->min) + len / 2) / len, s->min, s->max);
}

// The position travels in the high word of wParam, so only 16 bits of it reach the parent. The
// control's handle in lParam tells the parent which trackbar moved.
void TrackNotify(Window *w, int code, int pos) {
  if (w->parent == nullptr) return;
  SendMessageW(w->parent->handle, TrackVertical(w) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
               reinterpret_cast<LPARAM>(w->handle));
}

LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return 0;
  TrackState *s = StateOf<TrackState>(w);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case TBM_GETPOS: return s->pos;
    case TBM_GETRANGEMIN: return s->min;
    case TBM_GETRANGEMAX: return s->max;
    case TBM_SETPOS: s->pos = std::clamp(static_cast<int>(lParam), s->min, s->max); korvplat::Invalidate(w); return 0;
    case TBM_SETRANGE:
      // The cast to SHORT keeps negative bounds: a low word of 0xFFFB is read as -5.
      s->min = static_cast<SHORT>(LOWORD(lParam));
      s->max = static_cast<SHORT>(HIWORD(lParam));
      // std::clamp needs its bounds in order, so a reversed range is swapped before the position
      // is fitted to it.
      if (s->max < s->min) std::swap(s->min, s->max);
      s->pos = std::clamp(s->pos, s->min, s->max);
      return 0;
    case TBM_SETRANGEMIN: s->min = static_cast<int>(lParam); s->pos = std::max(s->pos, s->min); return 0;
    case TBM_SETRANGEMAX: s->max = static_cast<int>(lParam); s->pos = std::min(s->pos, s->max); return 0;
    case TBM_SETPAGESIZE: {
      int old = s->page;
      s->page = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETPAGESIZE: return s->page;
    case TBM_SETLINESIZE: {
      int old = s->line;
      s->line = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETLINESIZE: return s->line;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      // Moving the focus can run handlers that destroy this window, and the state goes with it.
      if (FindWindowRecord(hwnd) == nullptr) return 0;
      int along = TrackVertical(w) ? p.y : p.x;
      int thumb = ThumbAt(w);
      // With the capture held, moves and the button's release still arrive after the pointer
      // leaves the control.
      SetCapture(hwnd);
      // A press up to 4 pixels from the thumb grabs it and moves nothing yet.
      if (std::abs(along - thumb) <= 4) {
        s->dragging = true;
        return 0;
      }
      s->paging = true;
      bool up = along < thumb;
      // A press beside the thumb moves one page towards the pointer: with page 20 and position 50,
      // a press before the thumb gives 30. The position is stored before the notice, so a parent
      // that asks for it in its handler gets the new one.
      s->pos = std::clamp(s->pos + (up ? -s->page : s->page), s->min, s->max);
      korvplat::Invalidate(w);
      TrackNotify(w, up ? TB_PAGEUP : TB_PAGEDOWN, 0);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->dragging) {
        int to = PosFromPoint(w, p);
        // Mouse moves that stay within the same position send nothing.
        if (to != s->pos) {
          s->pos = to;
          korvplat::Invalidate(w);
          TrackNotify(w, TB_THUMBTRACK, to);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->dragging || s->paging) {
        // The kind of press is kept before the flags are cleared, because the notices depend on
        // it: a drag sends its final position and then the end of the move, a page press only the
        // end.
        bool drag = s->dragging;
        s->dragging = s->paging = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        if (drag) TrackNotify(w, TB_THUMBPOSITION, s->pos);
        // The parent may have destroyed the control while handling the final position.
        if (FindWindowRecord(hwnd) != nullptr) TrackNotify(w, TB_ENDTRACK, 0);
      }
      return 0;
    case WM_KEYDOWN: {
      // The marker for an unhandled key is -1 because TB_LINEUP is 0 and must still count as a
      // code.
      int code = -1, to = s->pos;
      if (wParam == VK_LEFT || wParam == VK_UP) code = TB_LINEUP, to -= s->line;
      else if (wParam == VK_RIGHT || wParam == VK_DOWN) code = TB_LINEDOWN, to += s->line;
      else if (wParam == VK_PRIOR) code = TB_PAGEUP, to -= s->page;
      else if (wParam == VK_NEXT) code = TB_PAGEDOWN, to += s->page;
      else if (wParam == VK_HOME) code = TB_TOP, to = s->min;
      else if (wParam == VK_END) code = TB_BOTTOM, to = s->max;
      if (code < 0) return 0;
      // A key pressed at the end of the range is still reported, though the clamp leaves the
      // position where it was.
      s->pos = std::clamp(to, s->min, s->max);
      TrackNotify(w, code, 0);
      if (FindWindowRecord(hwnd) != nullptr) TrackNotify(w, TB_ENDTRACK, 0);
      return 0;
    }
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      // Losing the capture drops the move without a final notice and leaves the position where the
      // drag had brought it.
      s->dragging = s->paging = false;
      if (message == WM_CANCELMODE && GetCapture() == hwnd) ReleaseCapture();
      return 0;
    // Asks the dialog manager to pass the arrow keys here instead of using them to move between
    // controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// ---- Tab control ----

const int kTabHeight = 20;

// Tabs are 60 wide, narrower when that many would not fit.
int TabWidth(HWND hwnd, size_t count) {
  RECT r;
  GetClientRect(hwnd, &r);
  if (count == 0) return 60;
  // Eight tabs in 300 pixels get 37 each. The width never falls below 1, since the hit test
  // divides by it.
  return std::max(1, std::min(60, static_cast<int>(r.right) / static_cast<int>(count)));
}

struct Tab {
  std::u16string text;
  int image = -1;
  LPARAM param = 0;
};

// cur is -1 exactly when there are no tabs and otherwise a valid index; inserting and deleting
// keep it so.
struct TabState : korvplat::ControlState {
  std::vector<Tab> tabs;
  int cur = -1;
};

// Only the fields named in the mask change. A null text with TCIF_TEXT set clears the tab's text.
void SetTab(Tab &t, const TCITEMW *item) {
  if ((item->mask & TCIF_TEXT) != 0) t.text = item->pszText != nullptr ? item->pszText : u"";
  if ((item->mask & TCIF_IMAGE) != 0) t.image = item->iImage;
  if ((item->mask & TCIF_PARAM) != 0) t.param = item->lParam;
}

// The tab row on the face colour, each tab raised with its text centred (the current one
// a little taller), and the frame of the pane below; the pane's inside is left to the pages.
void PaintTabs(Window *w, const TabState *s, HDC dc) {
  RECT client;
  GetClientRect(w->handle, &client);
  korvplat::FillSys(dc, RECT{0, 0, client.right, std::min<LONG>(client.bottom, kTabHeight)}, COLOR_BTNFACE);
  if (client.bottom > kTabHeight) {
    // The pane starts one pixel above the end of the tab row, so its top highlight lies on the
    // tabs' last line.
    RECT pane{0, kTabHeight - 1, client.right, client.bottom};
    korvplat::FillSys(dc, RECT{pane.left, pane.top, pane.right, pane.top + 1}, COLOR_BTNHIGHLIGHT);
    korvplat::FillSys(dc, RECT{pane.left, pane.top, pane.left + 1, pane.bottom}, COLOR_BTNHIGHLIGHT);
    korvplat::FillSys(dc, RECT{pane.left, pane.bottom - 1, pane.right, pane.bottom}, COLOR_3DDKSHADOW);
    korvplat::FillSys(dc, RECT{pane.right - 1, pane.top, pane.right, pane.bottom}, COLOR_3DDKSHADOW);
  }
  int width = TabWidth(w->handle, s->tabs.size());
  for (size_t k = 0; k < s->tabs.size(); ++k) {
    int i = static_cast<int>(k);
    bool current = i == s->cur;
    // With a width of 60, tab 1 spans 62 to 118 from y = 2 when it is not current, and 60 to 120
    // from y = 0 when it is.
    RECT tab{i * width + (current ? 0 : 2), current ? 0 : 2, (i + 1) * width - (current ? 0 : 2), kTabHeight};
    korvplat::FillSys(dc, RECT{tab.left, tab.top, tab.right, tab.top + 1}, COLOR_BTNHIGHLIGHT);
    korvplat::FillSys(dc, RECT{tab.left, tab.top, tab.left + 1, tab.bottom}, COLOR_BTNHIGHLIGHT);
    korvplat::FillSys(dc, RECT{tab.right - 1, tab.top, tab.right, tab.bottom}, COLOR_3DDKSHADOW);
    // Painting over the pane's highlight below the current tab makes the tab and its page look
    // joined. It has to come after the pane's frame is drawn.
    if (current) korvplat::FillSys(dc, RECT{tab.left + 1, tab.bottom - 1, tab.right - 1, tab.bottom}, COLOR_BTNFACE);
    korvplat::DrawWindowText(dc, w, s->tabs[k].text, tab, DT_CENTER | DT_VCENTER | DT_SINGLELINE, COLOR_BTNTEXT);
  }
}

LRESULT CALLBACK TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return 0;
  TabState *s = StateOf<TabState>(w);
  int i = static_cast<int>(wParam);
  int n = static_cast<int>(s->tabs.size());
  switch (message) {
    case TCM_GETITEMCOUNT: return n;
    case TCM_INSERTITEMW: {
      const TCITEMW *item = reinterpret_cast<const TCITEMW *>(lParam);
      if (item == nullptr || i < 0) return -1;
      i = std::min(i, n);
      Tab t;
      SetTab(t, item);
      s->tabs.insert(s->tabs.begin() + i, t);
      // The first tab inserted becomes the current one. A later insert at or before the current
      // tab moves the index up, so the same tab stays current.
      if (s->cur < 0) s->cur = 0;
      else if (s->cur >= i && n > 0) ++s->cur;
      korvplat::Invalidate(w);
      return i;
    }
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
      TCITEMW *item = reinterpret_cast<TCITEMW *>(lParam);
      if (item == nullptr || i < 0 || i >= n) return FALSE;
      Tab &t = s->tabs[static_cast<size_t>(i)];
      if (message == TCM_SETITEMW) {
        SetTab(t, item);
        return TRUE;
      }
      if ((item->mask & TCIF_TEXT) != 0) CopyOut(t.text, item->pszText, item->cchTextMax);
      if ((item->mask & TCIF_IMAGE) != 0) item->iImage = t.image;
      if ((item->mask & TCIF_PARAM) != 0) item->lParam = t.param;
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (i < 0 || i >= n) return FALSE;
      s->tabs.erase(s->tabs.begin() + i);
      // Deleting the current tab makes the first one current, with no notice to the parent.
      // Deleting an earlier tab moves the index down to follow the current one.
      if (s->cur == i) s->cur = s->tabs.empty() ? -1 : 0;
      else if (s->cur > i) --s->cur;
      return TRUE;
    case TCM_DELETEALLITEMS: s->tabs.clear(); s->cur = -1; return TRUE;
    case TCM_GETCURSEL: return s->cur;
    case TCM_SETCURSEL: {
      int old = s->cur;
      if (i < 0 || i >= n) return -1;
      s->cur = i;
      korvplat::Invalidate(w);
      return old;
    }
    case TCM_GETITEMRECT:
      if (i < 0 || i >= n || lParam == 0) return FALSE;
      {
        int width = TabWidth(hwnd, s->tabs.size());
        *reinterpret_cast<RECT *>(lParam) = RECT{i * width, 0, (i + 1) * width, kTabHeight};
      }
      return TRUE;
    case WM_LBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Uses the same width as the painting, so a click lands on the tab drawn there: x = 130 at
      // width 60 is tab 2. Points outside the row give -1.
      int hit = p.y >= 0 && p.y < kTabHeight && p.x >= 0 ? p.x / TabWidth(hwnd, s->tabs.size()) : -1;
      if (hit < 0 || hit >= n || hit == s->cur) return 0;
      NMHDR h{};
      // The parent can refuse the change by answering nonzero to TCN_SELCHANGING; the old tab then
      // stays current.
      if (korvplat::NotifyParentHeader(w, TCN_SELCHANGING, &h) != 0 || FindWindowRecord(hwnd) == nullptr) return 0;
      // The index is set before TCN_SELCHANGE, so that a handler asking for the current tab gets
      // the new one.
      s->cur = hit;
      korvplat::Invalidate(w);
      NMHDR changed{};
      korvplat::NotifyParentHeader(w, TCN_SELCHANGE, &changed);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      PaintTabs(w, s, ps.hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// ---- Tree view ----

struct TreeItem {
  // Top-level items have the tree's hidden root as their parent; only the root itself has none.
  TreeItem *parent = nullptr;
  std::vector<TreeItem *> children;
  std::u16string text;
  LPARAM param = 0;
  UINT state = 0;
};

// The root is a member that holds the top-level items and is never given out as a handle. Every
// other item is allocated on insertion and owned by its parent's list. The caret is either null or
// an item still in the tree.
struct TreeState : korvplat::ControlState {
  TreeItem root;
  TreeItem *caret = nullptr;
  size_t count = 0;
  ~TreeState() override { Clear(&root); }
  // Frees everything below the item but not the item itself, so it can also be used on the root,
  // which is not allocated separately.
  void Clear(TreeItem *item) {
    for (TreeItem *c : item->children) {
      Clear(c);
      delete c;
    }
    item->children.clear();
  }
  // Searches the tree by address and never reads through `item`, so a handle to a deleted item can
  // be tested without touching freed memory. The cost grows with the size of the subtree.
  bool Owns(const TreeItem *item, const TreeItem *at) const {
    if (item == at) return true;
    for (const TreeItem *c : at->children)
      if (Owns(item, c)) return true;
    return false;
  }
  size_t Count(const TreeItem *at) const {
    size_t n = 0;
    for (const TreeItem *c : at->children) n += 1 + Count(c);
    return n;
  }
};

// Turns a handle into an item, or null when it is not in this tree. TVI_ROOT gives null too, so
// callers that accept the root must test for it first.
TreeItem *Item(TreeState *s, HTREEITEM h) {
  if (h == nullptr || h == TVI_ROOT) return nullptr;
  TreeItem *item = reinterpret_cast<TreeItem *>(h);
  return s->Owns(item, &s->root) && item != &s->root ? item : nullptr;
}

void Unlink(TreeState *s, TreeItem *item) {
  auto &sib = item->parent->children;
  sib.erase(std::remove(sib.begin(), sib.end(), item), sib.end());
  // The caret has to be checked while the subtree still exists, because Owns walks it. The caret
  // is dropped when it is the item itself or anything below it.
  if (s->caret != nullptr && s->Owns(s->caret, item)) s->caret = nullptr;
  s->Clear(item);
  delete item;
}

LRESULT CALLBACK TreeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return 0;
  TreeState *s = StateOf<TreeState>(w);
  switch (message) {
    case TVM_INSERTITEMW: {
      const TVINSERTSTRUCTW *ins = reinterpret_cast<const TVINSERTSTRUCTW *>(lParam);
      if (ins == nullptr) return 0;
      TreeItem *parent = ins->hParent == nullptr || ins->hParent == TVI_ROOT ? &s->root : Item(s, ins->hParent);
      // A parent handle that is not in this tree refuses the insert before anything is allocated.
      if (parent == nullptr) return 0;
      TreeItem *item = new TreeItem;
      item->parent = parent;
      if ((ins->item.mask & TVIF_TEXT) != 0 && ins->item.pszText != nullptr) item->text = ins->item.pszText;
      if ((ins->item.mask & TVIF_PARAM) != 0) item->param = ins->item.lParam;
      auto &sib = parent->children;
      if (ins->hInsertAfter == TVI_FIRST) {
        sib.insert(sib.begin(), item);
      } else if (ins->hInsertAfter == TVI_SORT) {
        // The item goes before the first sibling with a greater text, and so after equal ones. The
        // comparison is by character code, and the list ends up sorted only if it was sorted
        // before.
        auto at = std::find_if(sib.begin(), sib.end(), [item](TreeItem *c) { return c->text > item->text; });
        sib.insert(at, item);
      } else {
        // The handle is only compared with the siblings, so TVI_LAST or one from another branch
        // finds no match and appends the item.
        auto at = std::find(sib.begin(), sib.end(), reinterpret_cast<TreeItem *>(ins->hInsertAfter));
        sib.insert(at == sib.end() ? sib.end() : at + 1, item);
      }
      korvplat::Invalidate(w);
      // The item's address serves as its handle and stays the same until the item is deleted.
      return reinterpret_cast<LRESULT>(item);
    }
    case TVM_DELETEITEM: {
      HTREEITEM h = reinterpret_cast<HTREEITEM>(lParam);
      if (h == TVI_ROOT || h == nullptr) {
        s->Clear(&s->root);
        s->caret = nullptr;
        return TRUE;
      }
      TreeItem *item = Item(s, h);
      if (item == nullptr) return FALSE;
      Unlink(s, item);
      return TRUE;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(s->Count(&s->root));
    case TVM_GETNEXTITEM: {
      TreeItem *item = Item(s, reinterpret_cast<HTREEITEM>(lParam));
      TreeItem *out = nullptr;
      switch (wParam) {
        case TVGN_ROOT: out = s->root.children.empty() ? nullptr : s->root.children.front(); break;
        case TVGN_CARET: out = s->caret; break;
        case TVGN_CHILD: {
          // A zero handle asks for the first top-level item. An unknown handle gives none and does
          // not fall back to the root.
          TreeItem *from = lParam == 0 ? &s->root : item;
          out = from != nullptr && !from->children.empty() ? from->children.front() : nullptr;
          break;
        }
        // A top-level item reports no parent, which keeps the hidden root out of the caller's
        // sight.
        case TVGN_PARENT: out = item != nullptr && item->parent != &s->root ? item->parent : nullptr; break;
        case TVGN_NEXT:
        case TVGN_PREVIOUS:
          if (item != nullptr) {
            auto &sib = item->parent->children;
            // The search cannot fail, since an item is always in its parent's list; the steps to
            // either side need only the bounds tests below.
            auto at = std::find(sib.begin(), sib.end(), item);
            if (wParam == TVGN_NEXT && at + 1 != sib.end()) out = *(at + 1);
            if (wParam == TVGN_PREVIOUS && at != sib.begin()) out = *(at - 1);
          }
          break;
        default: break;
      }
      return reinterpret_cast<LRESULT>(out);
    }
    case TVM_SELECTITEM: {
      TreeItem *item = Item(s, reinterpret_cast<HTREEITEM>(lParam));
      // Zero clears the caret, while an unknown handle is refused and leaves the caret as it was.
      if (lParam != 0 && item == nullptr) return FALSE;
      s->caret = item;
      return TRUE;
    }
    case TVM_GETITEMW:
    case TVM_SETITEMW: {
      TVITEMW *it = reinterpret_cast<TVITEMW *>(lParam);
      TreeItem *item = it != nullptr ? Item(s, it->hItem) : nullptr;
      if (item == nullptr) return FALSE;
      if (message == TVM_SETITEMW) {
        if ((it->mask & TVIF_TEXT) != 0) item->text = it->pszText != nullptr ? it->pszText : u"";
        if ((it->mask & TVIF_PARAM) != 0) item->param = it->lParam;
        // Only the bits in stateMask change: state 0x22 with mask 0x20 and a new value of 0
        // becomes 0x02.
        if ((it->mask & TVIF_STATE) != 0) item->state = (item->state & ~it->stateMask) | (it->state & it->stateMask);
        return TRUE;
      }
      if ((it->mask & TVIF_TEXT) != 0) CopyOut(item->text, it->pszText, it->cchTextMax);
      if ((it->mask & TVIF_PARAM) != 0) it->lParam = item->param;
      if ((it->mask & TVIF_STATE) != 0) it->state = item->state;
      if ((it->mask & TVIF_CHILDREN) != 0) it->cChildren = item->children.empty() ? 0 : 1;
      return TRUE;
    }
    case TVM_EXPAND: return Item(s, reinterpret_cast<HTREEITEM>(lParam)) != nullptr ? TRUE : FALSE;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// ---- List view ----

struct Row {
  std::u16string text;
  LPARAM param = 0;
  UINT state = 0;
};

struct ListViewState : korvplat::ControlState {
  std::vector<Row> rows;
  std::vector<int> columnWidths;
  UINT rowHeight = 16;
};

// The index must be valid. The new state is stored before LVN_ITEMCHANGED goes out, and an
// unchanged state sends nothing. The row is not touched after the notice, as the parent may have
// removed it by then.
void ChangeState(Window *w, int i, UINT state, UINT mask) {
  ListViewState *s = StateOf<ListViewState>(w);
  Row &r = s->rows[static_cast<size_t>(i)];
  UINT old = r.state;
  r.state = (r.state & ~mask) | (state & mask);
  if (r.state == old) return;
  korvplat::Invalidate(w);
  NMLISTVIEW n{};
  n.iItem = i;
  n.uNewState = r.state;
  n.uOldState = old;
  n.uChanged = LVIF_STATE;
  n.lParam = r.param;
  korvplat::NotifyParentHeader(w, LVN_ITEMCHANGED, &n.hdr);
}

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return 0;
  ListViewState *s = StateOf<ListViewState>(w);
  int n = static_cast<int>(s->rows.size());
  int i = static_cast<int>(wParam);
  switch (message) {
    case WM_CREATE:
      // An owner-draw list asks its parent for the row height once, at creation. The height is
      // preset to 16 for a parent that does not answer, and a zero is raised to 1 because clicks
      // are divided by it.
      if ((w->style & LVS_OWNERDRAWFIXED) != 0 && w->parent != nullptr) {
        MEASUREITEMSTRUCT m{};
        m.CtlType = ODT_LISTVIEW;
        m.CtlID = static_cast<UINT>(w->id);
        m.itemHeight = 16;
        SendMessageW(w->parent->handle, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
        s->rowHeight = std::max<UINT>(1, m.itemHeight);
      }
      return 0;
    case LVM_GETITEMCOUNT: return n;
    case LVM_INSERTITEMW: {
      const LVITEMW *it = reinterpret_cast<const LVITEMW *>(lParam);
      if (it == nullptr || it->iItem < 0) return -1;
      Row r;
      if ((it->mask & LVIF_TEXT) != 0 && it->pszText != nullptr) r.text = it->pszText;
      if ((it->mask & LVIF_PARAM) != 0) r.param = it->lParam;
      if ((it->mask & LVIF_STATE) != 0) r.state = it->state & it->stateMask;
      // An index past the end appends the row, so the returned index can differ from the one asked
      // for.
      int at = std::min(it->iItem, n);
      s->rows.insert(s->rows.begin() + at, r);
      korvplat::Invalidate(w);
      return at;
    }
    case LVM_GETITEMW:
    case LVM_SETITEMW: {
      LVITEMW *it = reinterpret_cast<LVITEMW *>(lParam);
      if (it == nullptr || it->iItem < 0 || it->iItem >= n) return FALSE;
      Row &r = s->rows[static_cast<size_t>(it->iItem)];
      if (message == LVM_SETITEMW) {
        if ((it->mask & LVIF_TEXT) != 0) r.text = it->pszText != nullptr ? it->pszText : u"";
        if ((it->mask & LVIF_PARAM) != 0) r.param = it->lParam;
        if ((it->mask & LVIF_STATE) != 0) r.state = (r.state & ~it->stateMask) | (it->state & it->stateMask);
        return TRUE;
      }
      // Only the first column's text is kept in a row; for any other column the caller's buffer is
      // left as it was.
      if ((it->mask & LVIF_TEXT) != 0 && it->iSubItem == 0) CopyOut(r.text, it->pszText, it->cchTextMax);
      if ((it->mask & LVIF_PARAM) != 0) it->lParam = r.param;
      if ((it->mask & LVIF_STATE) != 0) it->state = r.state & it->stateMask;
      return TRUE;
    }
    case LVM_DELETEITEM:
      if (i < 0 || i >= n) return FALSE;
      s->rows.erase(s->rows.begin() + i);
      return TRUE;
    case LVM_DELETEALLITEMS: s->rows.clear(); return TRUE;
    case LVM_SETITEMSTATE: {
      const LVITEMW *it = reinterpret_cast<const LVITEMW *>(lParam);
      if (it == nullptr) return FALSE;
      // Index -1 applies the change to every row. The states are set directly, not through
      // ChangeState, so the parent gets no notice.
      for (int k = 0; k < n; ++k)
        if (i == -1 || k == i) {
          Row &r = s->rows[static_cast<size_t>(k)];
          r.state = (r.state & ~it->stateMask) | (it->state & it->stateMask);
        }
      return i >= -1 && i < n ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE: return i >= 0 && i < n ? (s->rows[static_cast<size_t>(i)].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s->rows.begin(), s->rows.end(), [](const Row &r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETNEXTITEM:
      // The search starts after the given row, so -1 begins at row 0. Without LVNI_SELECTED the
      // next row of any state is returned.
      for (int k = i + 1; k < n; ++k)
        if ((LOWORD(lParam) & LVNI_SELECTED) == 0 || (s->rows[static_cast<size_t>(k)].state & LVIS_SELECTED) != 0)
          return k;
      return -1;
    case LVM_GETITEMRECT: {
      if (i < 0 || i >= n || lParam == 0) return FALSE;
      RECT client;
      GetClientRect(hwnd, &client);
      // Rows are placed without a scroll offset: at height 16, row 3 spans 48 to 64.
      LONG h = static_cast<LONG>(s->rowHeight);
      *reinterpret_cast<RECT *>(lParam) = RECT{0, i * h, client.right, (i + 1) * h};
      return TRUE;
    }
    case LVM_INSERTCOLUMNW: {
      struct ColumnHead {  // the leading fields of LVCOLUMNW
        UINT mask;
        int fmt;
        int cx;
      };
      const ColumnHead *c = reinterpret_cast<const ColumnHead *>(lParam);
      if (c == nullptr || i < 0) return -1;
      // A column index past the end appends, and the index actually used is returned.
      int at = std::min(i, static_cast<int>(s->columnWidths.size()));
      s->columnWidths.insert(s->columnWidths.begin() + at, (c->mask & 0x0002) != 0 ? c->cx : 100);  // LVCF_WIDTH
      return at;
    }
    case LVM_DELETECOLUMN:
      if (i < 0 || i >= static_cast<int>(s->columnWidths.size())) return FALSE;
      s->columnWidths.erase(s->columnWidths.begin() + i);
      return TRUE;
    case LVM_GETCOLUMNWIDTH:
      return i >= 0 && i < static_cast<int>(s->columnWidths.size()) ? s->columnWidths[static_cast<size_t>(i)] : 0;
    case LVM_SETCOLUMNWIDTH:
      if (i < 0 || i >= static_cast<int>(s->columnWidths.size())) return FALSE;
      s->columnWidths[static_cast<size_t>(i)] = static_cast<SHORT>(LOWORD(lParam));
      return TRUE;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      if (FindWindowRecord(hwnd) == nullptr) return 0;
      // At height 16, y = 50 falls in row 3. A click below the last row leaves the selection
      // alone.
      int row = GET_Y_LPARAM(lParam) / static_cast<int>(s->rowHeight);
      if (row < 0 || row >= static_cast<int>(s->rows.size())) return 0;
      // A click without Ctrl, or any click in a single-selection list, first clears the other rows
      // one by one, so the parent hears of the deselections before the new selection. The window
      // and the row count are read again on each pass because each notice may change them.
      if ((w->style & LVS_SINGLESEL) != 0 || (wParam & MK_CONTROL) == 0)
        for (int k = 0; k < static_cast<int>(s->rows.size()) && FindWindowRecord(hwnd) != nullptr; ++k)
          if (k != row) ChangeState(w, k, 0, LVIS_SELECTED | LVIS_FOCUSED);
      if (FindWindowRecord(hwnd) == nullptr) return 0;
      // Ctrl on a selected row of a multiple-selection list clears it; every other click selects
      // it. The focus bit is set and cleared together with the selection.
      bool toggle = (w->style & LVS_SINGLESEL) == 0 && (wParam & MK_CONTROL) != 0;
      UINT now = s->rows[static_cast<size_t>(row)].state;
      ChangeState(w, row, toggle && (now & LVIS_SELECTED) != 0 ? 0 : LVIS_SELECTED | LVIS_FOCUSED,
                  LVIS_SELECTED | LVIS_FOCUSED);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      if ((w->style & LVS_OWNERDRAWFIXED) != 0 && w->parent != nullptr) {
        RECT client;
        GetClientRect(hwnd, &client);
        for (int k = 0; k < static_cast<int>(s->rows.size()); ++k) {
          LONG h = static_cast<LONG>(s->rowHeight);
          // Rows go downwards, so the first one starting at or below the client's bottom ends the
          // painting.
          if (k * h >= client.bottom) break;
          DRAWITEMSTRUCT d{};
          d.CtlType = ODT_LISTVIEW;
          d.CtlID = static_cast<UINT>(w->id);
          d.itemID = static_cast<UINT>(k);
          d.itemAction = ODA_DRAWENTIRE;
          d.itemState = (s->rows[static_cast<size_t>(k)].state & LVIS_SELECTED) != 0 ? ODS_SELECTED : 0;
          d.hwndItem = hwnd;
          d.hDC = ps.hdc;
          d.rcItem = RECT{0, k * h, client.right, (k + 1) * h};
          d.itemData = static_cast<ULONG_PTR>(s->rows[static_cast<size_t>(k)].param);
          SendMessageW(w->parent->handle, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
          // Leaves the loop rather than the procedure when the parent has destroyed the control,
          // so EndPaint still pairs with BeginPaint.
          if (FindWindowRecord(hwnd) == nullptr) break;
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

namespace korvplat {

// Has to run before a window of these classes is created. The up-down class gets only the default
// procedure, so such windows can be created but have no behaviour of their own.
void RegisterCommonControlClasses() {
  RegisterControlClass(TRACKBAR_CLASSW, TrackbarProc, 0);
  RegisterControlClass(WC_TABCONTROLW, TabProc, 0);
  RegisterControlClass(WC_TREEVIEWW, TreeProc, CS_DBLCLKS);
  RegisterControlClass(WC_LISTVIEWW, ListViewProc, CS_DBLCLKS);
  RegisterControlClass(u"msctls_updown32", DefWindowProcW, 0);
}

bool IsTrackbar(HWND hwnd) {
  Window *w = FindWindowRecord(hwnd);
  return w != nullptr && w->cls->name == TRACKBAR_CLASSW;
}

// The client point of a trackbar part: SB_PAGELEFT/RIGHT beside the thumb, the thumb itself.
bool TrackbarPoint(HWND hwnd, int part, int pos, POINT *press, POINT *drag) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return false;
  TrackState *s = StateOf<TrackState>(w);
  RECT r;
  GetClientRect(hwnd, &r);
  int thumb = ThumbAt(w);
  int across = TrackVertical(w) ? r.right / 2 : r.bottom / 2;
  // Puts a coordinate along the track together with the middle of the other axis, so the same
  // cases serve horizontal and vertical trackbars.
  auto at = [&](int a) { return TrackVertical(w) ? POINT{across, a} : POINT{a, across}; };
  // The drag target uses the same scale as ThumbAt: position 25 of 0 to 100 on a 216-pixel track
  // is 8 + 25 * 200 / 100 = 58.
  int span = std::max(1, s->max - s->min);
  switch (part) {
    case SB_PAGELEFT:
      // Six pixels from the thumb lies outside the 4 pixels in which a press grabs it, so a press
      // there moves by a page.
      if (thumb - 6 < 0) return false;
      *press = *drag = at(std::max(0, thumb - 6));
      return true;
    case SB_PAGERIGHT:
      *press = *drag = at(thumb + 6);
      return true;
    case SB_THUMBTRACK:
      *press = at(thumb);
      *drag = at(kTrackMargin + (std::clamp(pos, s->min, s->max) - s->min) * TrackLength(w) / span);
      return true;
    default: return false;
  }
}

}  // namespace korvplat
