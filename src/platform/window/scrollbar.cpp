// The scroll-bar control: range, page and position, disabled arrows, and the tracking loop
// a press runs until its release (line and page repeats, thumb tracking, SB_ENDSCROLL).
#include <algorithm>

#include "platform/kernel.h"
#include "platform_test/window_driver.h"
#include "window/window_internal.h"
#include "window/window_state.h"

using korvplat::FindWindowRecord;
using korvplat::Window;

namespace {

// Runs the scroll-bar control as one window procedure over a state record kept with its window;
// the USER32 calls below turn into SBM_ messages to it. A press enters Track, which sets the
// tracking flag and runs a nested modal loop; mouse, timer and release messages meanwhile reach
// the same procedure and change that state until the flag is clear. Painting, hit testing and
// dragging share LayoutOf, so they agree on the geometry. User actions are only reported to the
// parent, which must set the new position itself. Those reports can destroy the bar, so code that
// continues afterwards looks the record up again.
const UINT_PTR kRepeatTimer = 0x7F01;

enum Part { kNone, kArrowLow, kArrowHigh, kPageLow, kPageHigh, kThumb };

struct BarState : korvplat::ControlState {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0;
  // Where the drag has got to, kept apart from pos because a drag leaves pos alone until someone
  // sets it.
  int trackPos = 0;
  // Holds the ESB_DISABLE_* bits, so a set bit means that the arrow is off.
  UINT arrows = ESB_ENABLE_BOTH;
  bool tracking = false;
  Part part = kNone;
  // Latest pointer position in client coordinates; the repeat timer tests it because WM_TIMER
  // brings no point.
  POINT last{0, 0};
};

// Creates the state on first use. The cast is unchecked, so call this only for windows of this
// control; the exported functions test IsBar first.
BarState *StateOf(Window *w) {
  if (w->state == nullptr) w->state = std::make_unique<BarState>();
  return static_cast<BarState *>(w->state.get());
}

bool Vertical(Window *w) { return (w->style & SBS_VERT) != 0; }

// The last page has to fit in the range, so the highest position is max - (page - 1), but not
// below min. With 0..100 and page 10 that is 91; with page 0 or 1 it stays 100.
int MaxPos(const BarState *s) { return std::max(s->min, s->max - std::max(static_cast<int>(s->page) - 1, 0)); }

int Clamp(const BarState *s, int pos) { return std::clamp(pos, s->min, MaxPos(s)); }

// Geometry along the bar: arrow size, track start and end, thumb start and length.
struct Layout {
  int length, arrow, thumbStart, thumbLength;
};

// With length 200, range 0..100 and page 10, the arrows take 17 each, the track is 166 and the
// thumb is 166 * 10 / 101 = 16. At position 91, the highest, the thumb starts at 17 + 150 = 167
// and ends at 183, where the far arrow begins.
Layout LayoutOf(Window *w) {
  BarState *s = StateOf(w);
  RECT r;
  GetClientRect(w->handle, &r);
  Layout l{};
  l.length = Vertical(w) ? r.bottom : r.right;
  // On a bar shorter than 34 the two arrows share the length and leave almost no track.
  l.arrow = std::min(17, l.length / 2);
  int track = std::max(0, l.length - 2 * l.arrow);
  int range = s->max - s->min + 1;
  l.thumbLength = s->page != 0 && range > 0 ? std::max(8, track * static_cast<int>(s->page) / range) : std::min(17, track);
  // The minimum of 8 may exceed a tiny track, so the thumb is cut back to fit.
  l.thumbLength = std::min(l.thumbLength, track);
  int span = MaxPos(s) - s->min;
  // During a thumb drag the thumb follows the pointer's position, not the stored one.
  int pos = s->tracking && s->part == kThumb ? s->trackPos : s->pos;
  // A zero span means there is nowhere to scroll; the test also avoids dividing by zero.
  l.thumbStart = l.arrow + (span > 0 ? (track - l.thumbLength) * (pos - s->min) / span : 0);
  return l;
}

// The order of the tests matters: the arrows are ruled out first, so what remains is track, split
// by the thumb into the two page areas.
Part PartAt(Window *w, POINT p) {
  Layout l = LayoutOf(w);
  int at = Vertical(w) ? p.y : p.x;
  if (at < 0 || at >= l.length) return kNone;
  if (at < l.arrow) return kArrowLow;
  if (at >= l.length - l.arrow) return kArrowHigh;
  if (at < l.thumbStart) return kPageLow;
  if (at >= l.thumbStart + l.thumbLength) return kPageHigh;
  return kThumb;
}

// Takes the pointer as the middle of the thumb and scales its offset to the range. With length
// 200, range 0..100 and no page, the thumb is 17 and its free travel 149; a pointer at 100 gives
// offset 75 and position 100 * 75 / 149 = 50.
int PosAt(Window *w, POINT p) {
  BarState *s = StateOf(w);
  Layout l = LayoutOf(w);
  int track = std::max(1, l.length - 2 * l.arrow - l.thumbLength);
  int at = (Vertical(w) ? p.y : p.x) - l.arrow - l.thumbLength / 2;
  return Clamp(s, s->min + (MaxPos(s) - s->min) * std::clamp(at, 0, track) / track);
}

// MAKEWPARAM keeps 16 bits of the position, so a parent with a larger range has to ask for
// SIF_TRACKPOS during a drag. The vertical codes have the same values as the horizontal ones, so
// CodeOf serves both directions.
void Notify(Window *w, int code, int pos) {
  if (w->parent == nullptr) return;
  SendMessageW(w->parent->handle, Vertical(w) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
               reinterpret_cast<LPARAM>(w->handle));
}

int CodeOf(Part part) {
  switch (part) {
    case kArrowLow: return SB_LINELEFT;
    case kArrowHigh: return SB_LINERIGHT;
    case kPageLow: return SB_PAGELEFT;
    case kPageHigh: return SB_PAGERIGHT;
    default: return -1;
  }
}

// With both arrows disabled the whole bar refuses presses, thumb and page areas included; a single
// disabled arrow blocks just itself.
bool PartEnabled(Window *w, Part part) {
  BarState *s = StateOf(w);
  if ((w->style & WS_DISABLED) != 0 || s->arrows == ESB_DISABLE_BOTH) return false;
  if (part == kArrowLow) return (s->arrows & ESB_DISABLE_LTUP) == 0;
  if (part == kArrowHigh) return (s->arrows & ESB_DISABLE_RTDN) == 0;
  return true;
}

void Track(Window *w, POINT p) {
  HWND hwnd = w->handle;
  BarState *s = StateOf(w);
  Part part = PartAt(w, p);
  if (part == kNone || !PartEnabled(w, part)) return;
  s->tracking = true;
  s->part = part;
  s->trackPos = s->pos;
  s->last = p;
  SetCapture(hwnd);
  if (part == kThumb) {
    s->trackPos = s->pos;
  } else {
    Notify(w, CodeOf(part), 0);
    // The first step is reported at once and repeats start after 400 ms. The parent may have
    // destroyed the bar in that report, hence the lookup before the timer is set.
    if (FindWindowRecord(hwnd) != nullptr) SetTimer(hwnd, kRepeatTimer, 400, nullptr);
  }
  // The condition captures the handle, not the record, since messages run by the loop may destroy
  // the window; a vanished window ends the loop too.
  korvplat::RunModalLoop("scroll", static_cast<int>(w->id), hwnd, [hwnd]() {
    Window *at = FindWindowRecord(hwnd);
    return at == nullptr || !StateOf(at)->tracking;
  });
  // The earlier record and state pointers may be stale after the loop, so both are fetched again.
  w = FindWindowRecord(hwnd);
  if (w == nullptr) return;
  s = StateOf(w);
  if (s->tracking) s->tracking = false;  // ended by the idle cap
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  // Sent after release, cancel or idle cap alike, and after any SB_THUMBPOSITION, so the parent
  // sees it last.
  Notify(w, SB_ENDSCROLL, 0);
}

// The track on the parent's WM_CTLCOLORSCROLLBAR brush (NULL_BRUSH leaves it unpainted),
// a raised arrow button at each end and a raised thumb.
void PaintBar(Window *w, HDC dc) {
  HWND hwnd = w->handle;
  HBRUSH brush = korvplat::ControlBrush(w, WM_CTLCOLORSCROLLBAR, dc);
  // Asking for the brush sends a message to the parent, whose handler may destroy the bar.
  if ((w = FindWindowRecord(hwnd)) == nullptr) return;
  BarState *s = StateOf(w);
  Layout l = LayoutOf(w);
  RECT r;
  GetClientRect(hwnd, &r);
  bool vertical = Vertical(w);
  auto Along = [&](int from, int to) {
    return vertical ? RECT{0, from, r.right, to} : RECT{from, 0, to, r.bottom};
  };
  korvplat::FillWithBrush(dc, Along(l.arrow, l.length - l.arrow), brush);
  bool enabled = korvplat::ReallyEnabled(w);
  const RECT arrows[2] = {Along(0, l.arrow), Along(l.length - l.arrow, l.length)};
  const UINT off[2] = {ESB_DISABLE_LTUP, ESB_DISABLE_RTDN};
  for (int i = 0; i < 2; ++i) {
    korvplat::FillSys(dc, arrows[i], COLOR_BTNFACE);
    korvplat::DrawBevel(dc, arrows[i], true);
    // DrawArrow directions are 0 and 1 for up and down, 2 and 3 for left and right, so the index
    // is shifted by 2 on a horizontal bar.
    korvplat::DrawArrow(dc, arrows[i], vertical ? i : 2 + i, enabled && (s->arrows & off[i]) == 0);
  }
  if (enabled && l.thumbLength > 0 && s->max > s->min) {
    RECT thumb = Along(l.thumbStart, l.thumbStart + l.thumbLength);
    korvplat::FillSys(dc, thumb, COLOR_BTNFACE);
    korvplat::DrawBevel(dc, thumb, true);
  }
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return 0;
  BarState *s = StateOf(w);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case SBM_SETPOS: {
      int old = s->pos;
      s->pos = Clamp(s, static_cast<int>(wParam));
      if (lParam != 0) korvplat::Invalidate(w);
      return old;
    }
    case SBM_GETPOS: return s->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = s->pos;
      s->min = static_cast<int>(wParam);
      s->max = static_cast<int>(lParam);
      s->pos = Clamp(s, s->pos);
      korvplat::Invalidate(w);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam != 0) *reinterpret_cast<int *>(wParam) = s->min;
      if (lParam != 0) *reinterpret_cast<int *>(lParam) = s->max;
      return 0;
    case SBM_ENABLE_ARROWS:
      s->arrows = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
      korvplat::Invalidate(w);
      return TRUE;
    case SBM_SETSCROLLINFO: {
      const SCROLLINFO *info = reinterpret_cast<const SCROLLINFO *>(lParam);
      // The size without the trailing 4-byte nTrackPos is accepted as well; another size changes
      // nothing and returns the current position.
      if (info == nullptr || (info->cbSize != sizeof(SCROLLINFO) && info->cbSize != sizeof(SCROLLINFO) - 4)) return s->pos;
      if ((info->fMask & SIF_RANGE) != 0) {
        s->min = info->nMin;
        s->max = info->nMax;
      }
      // The range is stored first because it limits the page: 0..100 allows at most 101. The
      // position is clamped last, when both are known.
      if ((info->fMask & SIF_PAGE) != 0) s->page = std::min<UINT>(info->nPage, static_cast<UINT>(s->max - s->min + 1));
      if ((info->fMask & SIF_POS) != 0) s->pos = info->nPos;
      s->pos = Clamp(s, s->pos);
      if (wParam != 0) korvplat::Invalidate(w);
      return s->pos;
    }
    case SBM_GETSCROLLINFO: {
      SCROLLINFO *info = reinterpret_cast<SCROLLINFO *>(lParam);
      if (info == nullptr) return FALSE;
      if ((info->fMask & SIF_RANGE) != 0) {
        info->nMin = s->min;
        info->nMax = s->max;
      }
      if ((info->fMask & SIF_PAGE) != 0) info->nPage = s->page;
      if ((info->fMask & SIF_POS) != 0) info->nPos = s->pos;
      if ((info->fMask & SIF_TRACKPOS) != 0) info->nTrackPos = s->tracking ? s->trackPos : s->pos;
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // CS_DBLCLKS turns a quick second press into a double click, so both messages start
      // tracking. The flag test keeps a press from nesting a second loop.
      if (!s->tracking) Track(w, p);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking) {
        s->last = p;
        if (s->part == kThumb) {
          int to = PosAt(w, p);
          if (to != s->trackPos) {
            // Stored before the report, so a parent that asks for SIF_TRACKPOS in its handler gets
            // the new value.
            s->trackPos = to;
            Notify(w, SB_THUMBTRACK, to);
          }
        }
      }
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer && s->tracking) {
        // Setting the same timer id again replaces the first 400 ms delay with 50 ms repeats.
        SetTimer(hwnd, kRepeatTimer, 50, nullptr);
        // Repeats pause while the pointer is off the pressed part. Paging also stops once the
        // parent's updates have moved the thumb under the pointer.
        if (PartAt(w, s->last) == s->part) Notify(w, CodeOf(s->part), 0);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        // Clearing the flag is what lets the loop in Track finish; that code then kills the timer
        // and releases the capture.
        s->tracking = false;
        if (s->part == kThumb) Notify(w, SB_THUMBPOSITION, s->trackPos);
      }
      return 0;
    case WM_CANCELMODE:
      s->tracking = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      PaintBar(w, ps.hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// Class lookup folds case but the record keeps the registered spelling, so a bar created as
// "SCROLLBAR" passes this exact comparison too.
bool IsBar(HWND hwnd) {
  Window *w = FindWindowRecord(hwnd);
  return w != nullptr && w->cls->name == u"ScrollBar";
}

}  // namespace

namespace korvplat {

void RegisterScrollClasses() { RegisterControlClass(u"ScrollBar", ScrollBarProc, CS_DBLCLKS); }

}  // namespace korvplat

// Only SB_CTL bars are kept; the bars of other windows are not modelled.
KORVAPI int WINAPI SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (bar != SB_CTL || !IsBar(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(info)));
}

KORVAPI BOOL WINAPI GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (bar != SB_CTL || !IsBar(hwnd)) return FALSE;
  return static_cast<BOOL>(SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

KORVAPI int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar != SB_CTL || !IsBar(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
}

KORVAPI int WINAPI GetScrollPos(HWND hwnd, int bar) {
  if (bar != SB_CTL || !IsBar(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, SBM_GETPOS, 0, 0));
}

KORVAPI BOOL WINAPI SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (bar != SB_CTL || !IsBar(hwnd)) return FALSE;
  SendMessageW(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
  return TRUE;
}

KORVAPI BOOL WINAPI EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (bar != SB_CTL || !IsBar(hwnd)) return FALSE;
  return static_cast<BOOL>(SendMessageW(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
}

// The user presses a part of a bar (released at once), or drags the thumb to `pos`.
namespace korvplat {
bool IsTrackbar(HWND hwnd);
bool TrackbarPoint(HWND hwnd, int part, int pos, POINT *press, POINT *drag);
}  // namespace korvplat

// Turns a scroll code into client points from the current layout and queues real mouse input, so
// the normal tracking path runs. With length 200 and a 17-pixel thumb at 91, SB_PAGELEFT presses
// at (17 + 91) / 2 = 54.
KORVAPI BOOL KorvWinScroll(HWND control, int part, int pos) {
  if (korvplat::IsTrackbar(control)) {
    POINT press{}, drag{};
    if (!korvplat::TrackbarPoint(control, part, pos, &press, &drag)) return FALSE;
    korvplat::QueueMouseEvent(WM_LBUTTONDOWN, control, press.x, press.y, 0);
    korvplat::QueueMouseEvent(WM_MOUSEMOVE, control, drag.x, drag.y, 0);
    korvplat::QueueMouseEvent(WM_LBUTTONUP, control, drag.x, drag.y, 0);
    korvplat::SettleInput();
    return TRUE;
  }
  Window *w = FindWindowRecord(control);
  if (w == nullptr || !IsBar(control)) return FALSE;
  BarState *s = StateOf(w);
  Layout l = LayoutOf(w);
  RECT r;
  GetClientRect(control, &r);
  int across = Vertical(w) ? r.right / 2 : r.bottom / 2;
  int along = -1;
  switch (part) {
    case SB_LINELEFT: along = l.arrow / 2; break;
    case SB_LINERIGHT: along = l.length - l.arrow / 2 - 1; break;
    case SB_PAGELEFT: along = l.thumbStart > l.arrow ? (l.arrow + l.thumbStart) / 2 : -1; break;
    case SB_PAGERIGHT: {
      int end = l.thumbStart + l.thumbLength;
      along = end < l.length - l.arrow ? (end + l.length - l.arrow) / 2 : -1;
      break;
    }
    case SB_THUMBTRACK: along = l.thumbStart + l.thumbLength / 2; break;
    default: return FALSE;
  }
  // A page area of no width, such as the low one at the minimum position, cannot be pressed;
  // nothing is queued.
  if (along < 0) return FALSE;
  auto at = [&](int a) { return Vertical(w) ? POINT{across, a} : POINT{a, across}; };
  POINT press = at(along);
  korvplat::QueueMouseEvent(WM_LBUTTONDOWN, control, press.x, press.y, 0);
  if (part == SB_THUMBTRACK) {
    // Both floors of 1 match degenerate bars, where the thumb fills the track or the range has one
    // position, and keep the division below defined.
    int track = std::max(1, l.length - 2 * l.arrow - l.thumbLength);
    int span = std::max(1, MaxPos(s) - s->min);
    int to = l.arrow + l.thumbLength / 2 + (std::clamp(pos, s->min, MaxPos(s)) - s->min) * track / span;
    POINT drag = at(to);
    korvplat::QueueMouseEvent(WM_MOUSEMOVE, control, drag.x, drag.y, 0);
    korvplat::QueueMouseEvent(WM_LBUTTONUP, control, drag.x, drag.y, 0);
  } else {
    korvplat::QueueMouseEvent(WM_LBUTTONUP, control, press.x, press.y, 0);
  }
  korvplat::SettleInput();
  return TRUE;
}
