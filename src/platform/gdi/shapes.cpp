// Lines, polygons, rectangles, arcs, focus frames, paths and rectangle clipping of the
// stand-in display, and the colour and background-mode settings of a context.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gdi/gdi_internal.h"
#include "platform/kernel.h"

namespace korvplat {
namespace {

// Draws lines and shapes into a context, or records them as path figures, and edits its clip
// rectangles and colours. The API calls take the GDI lock and find the context; those given
// coordinates refuse any at or beyond kFar, then add the origin, since the helpers work in surface
// coordinates. While pathOpen is set, lines and outlines are stored in c.path instead of being
// drawn. BeginPath, EndPath and StrokePath must come in that order, as StrokePath needs the
// pathReady flag that EndPath sets. The current position stays in logical coordinates, while path
// points are surface coordinates.
const int kFar = 1 << 28;
const double kPi = 3.14159265358979323846;

bool Far(int64_t v) { return v <= -kFar || v >= kFar; }

// One pen dot: a square of the pen's width centred on the point.
void PenDot(DrawContext &c, int x, int y) {
  const int w = c.pen ? c.pen->penWidth : 1;
  const COLORREF colour = c.pen ? c.pen->colour : 0;
  if (w <= 1) {
    PlotPixel(c, x, y, colour);
    return;
  }
  // An even width leans up and left: width 4 covers offsets -2 to 1, width 3 covers -1 to 1.
  for (int dy = -(w / 2); dy < w - w / 2; ++dy) FillSpan(c, y + dy, x - w / 2, x + w - w / 2, colour);
}

// Bresenham from (x0, y0) towards (x1, y1); the last point is left out.
void Bresenham(DrawContext &c, int x0, int y0, int x1, int y1) {
  // dy is kept negative so that one error term serves both axes. From (0, 0) to (3, 1) err starts
  // at 2 and the dots are (0, 0), (1, 0) and (2, 1).
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    PenDot(c, x0, y0);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

bool Stroking(const DrawContext &c) { return c.pen && !c.pen->hollow; }

// Draws or records a closed outline through the points (device coordinates).
void Outline(DrawContext &c, const POINT *pts, size_t count, bool closed) {
  if (count == 0) return;
  // Recording comes before the pen test, because the pen that matters for a path is the one
  // selected when StrokePath runs.
  if (c.pathOpen) {
    PathFigure f;
    f.points.assign(pts, pts + count);
    f.closed = closed;
    c.path.push_back(f);
    return;
  }
  if (!Stroking(c)) return;
  const POINT &last = pts[count - 1];
  for (size_t i = 0; i + 1 < count; ++i) Bresenham(c, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
  if (closed && count > 1) Bresenham(c, last.x, last.y, pts[0].x, pts[0].y);
  // Bresenham leaves out its end point, so an open line or a single point needs this last dot; a
  // closed outline ends on its first point, which is already drawn.
  if (!closed || count == 1) PenDot(c, last.x, last.y);
}

// Fills a polygon by the alternate rule, sampling pixel centres.
void FillPolygon(DrawContext &c, const std::vector<POINT> &pts, COLORREF colour) {
  if (pts.size() < 3) return;
  LONG top = pts[0].y, bottom = pts[0].y;
  for (const POINT &p : pts) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // Vertices may lie far outside the surface, so only the rows within the context's bounds are
  // walked.
  top = std::max(top, c.bounds.top);
  bottom = std::min(bottom, c.bounds.bottom);
  std::vector<double> xs;
  xs.reserve(pts.size());
  for (LONG y = top; y < bottom; ++y) {
    const double sy = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
      const POINT &a = pts[i], &b = pts[(i + 1) % pts.size()];
      // A horizontal edge has no crossing to add, and its zero height would be a divisor below.
      if (a.y == b.y) continue;
      const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
      // Rows are sampled at y + 0.5 and vertices are whole numbers, so a sample never hits a
      // vertex and the closed outline is crossed an even number of times.
      if (sy < lo || sy >= hi) continue;
      xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    // Sorted crossings are taken in pairs, so the areas between one pair and the next stay
    // unfilled: that is the alternate rule.
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // A pixel is filled if its centre lies between the crossings. Crossings at 2.3 and 5.5 give
      // x0 = 2 and x1 = 5, the pixels 2, 3 and 4.
      int x0 = static_cast<int>(std::ceil(xs[i] - 0.5)), x1 = static_cast<int>(std::ceil(xs[i + 1] - 0.5));
      FillSpan(c, y, x0, x1, colour);
    }
  }
}

DrawContext *Begin(HDC dc) { return FindContext(dc); }

}  // namespace

// With a path open only the end point is recorded; the start is then the figure's last point or
// the current position, not x0 and y0. The current position is left for the caller to move.
void DrawPenLine(DrawContext &c, int x0, int y0, int x1, int y1) {
  if (c.pathOpen) {
    PathLineTo(c, x1, y1);
    return;
  }
  if (Stroking(c)) Bresenham(c, x0, y0, x1, y1);
}

// Always begins a new figure; if no line follows, it keeps a single point and StrokePath draws
// nothing for it.
void PathMoveTo(DrawContext &c, int x, int y) {
  PathFigure f;
  f.points.push_back(POINT{x, y});
  c.path.push_back(f);
}

void PathLineTo(DrawContext &c, int x, int y) {
  // After CloseFigure, or with no MoveToEx since BeginPath, the line needs a new figure, which
  // starts at the current position shifted to surface coordinates.
  if (c.path.empty() || c.path.back().closed) {
    PathMoveTo(c, c.position.x + c.originX, c.position.y + c.originY);
  }
  c.path.back().points.push_back(POINT{x, y});
}

}  // namespace korvplat

using namespace korvplat;

KORVAPI BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  if (c == nullptr) return FALSE;
  if (Far(x) || Far(y)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (previous != nullptr) *previous = c->position;
  c->position = POINT{x, y};
  if (c->pathOpen) PathMoveTo(*c, x + c->originX, y + c->originY);
  return TRUE;
}

KORVAPI BOOL WINAPI LineTo(HDC dc, int x, int y) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  if (c == nullptr) return FALSE;
  if (Far(x) || Far(y)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DrawPenLine(*c, c->position.x + c->originX, c->position.y + c->originY, x + c->originX, y + c->originY);
  // Moved only after the line, since PathLineTo may still read the old position as a figure's
  // start.
  c->position = POINT{x, y};
  return TRUE;
}

KORVAPI BOOL WINAPI Polygon(HDC dc, const POINT *points, int count) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  if (c == nullptr) return FALSE;
  if (points == nullptr || count < 2 || count > 65536) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // All points are checked and shifted into this copy before anything is painted, so one bad point
  // leaves the surface untouched.
  std::vector<POINT> pts(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (Far(points[i].x) || Far(points[i].y)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    pts[i] = POINT{points[i].x + c->originX, points[i].y + c->originY};
  }
  // The fill goes first so that the outline lies on top of it. With a path open nothing is filled
  // and only the outline is recorded.
  if (!c->pathOpen && c->brush && !c->brush->hollow) FillPolygon(*c, pts, c->brush->colour);
  Outline(*c, pts.data(), pts.size(), true);
  return TRUE;
}

KORVAPI BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  if (c == nullptr) return FALSE;
  if (Far(left) || Far(top) || Far(right) || Far(bottom)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Swapped edges are accepted and put in order here.
  int l = std::min(left, right) + c->originX, r = std::max(left, right) + c->originX;
  int t = std::min(top, bottom) + c->originY, b = std::max(top, bottom) + c->originY;
  if (r - l < 1 || b - t < 1) return TRUE;
  const bool pen = Stroking(*c) || c->pathOpen;
  if (!c->pathOpen && c->brush && !c->brush->hollow) {
    // Right and bottom are exclusive. For 0, 0, 10, 10 the outline runs over pixels 0 to 9 and the
    // brush fills 1 to 8; without a pen the brush fills 0 to 8.
    RECT inside = pen ? RECT{l + 1, t + 1, r - 1, b - 1} : RECT{l, t, r - 1, b - 1};
    FillDeviceRect(*c, inside, c->brush->colour);
  }
  const POINT corners[4] = {POINT{l, t}, POINT{r - 1, t}, POINT{r - 1, b - 1}, POINT{l, b - 1}};
  Outline(*c, corners, 4, true);
  return TRUE;
}

KORVAPI BOOL WINAPI Arc(HDC dc, int left, int top, int right, int bottom, int startX, int startY, int endX,
                        int endY) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  if (c == nullptr) return FALSE;
  if (Far(left) || Far(top) || Far(right) || Far(bottom) || Far(startX) || Far(startY) || Far(endX) || Far(endY)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The radii span pixel centres, hence the minus one: a box 11 wide gives rx = 5, reaching from
  // left to left + 10. An empty box gives -0.5 and draws nothing.
  const double rx = (std::abs(right - left) - 1) / 2.0, ry = (std::abs(bottom - top) - 1) / 2.0;
  if (rx < 0 || ry < 0) return TRUE;
  const double cx = std::min(left, right) + c->originX + rx, cy = std::min(top, bottom) + c->originY + ry;
  // Angles counter-clockwise on the screen (y grows downwards).
  double a0 = std::atan2(-(startY + c->originY - cy), startX + c->originX - cx);
  double a1 = std::atan2(-(endY + c->originY - cy), endX + c->originX - cx);
  // Brought into the range above 0 up to a full turn by the loop below, so equal start and end
  // directions draw the whole ellipse.
  double sweep = a1 - a0;
  while (sweep <= 0) sweep += 2 * kPi;
  // About one and a half steps for each pixel of arc length, kept between 8 and 65536. A full
  // circle of radius 5 takes 48.
  const int steps = std::max(8, std::min(1 << 16, static_cast<int>(sweep * std::max(rx, ry) * 1.5) + 1));
  std::vector<POINT> pts;
  pts.reserve(static_cast<size_t>(steps) + 1);
  for (int i = 0; i <= steps; ++i) {
    double a = a0 + sweep * i / steps;
    POINT p{static_cast<LONG>(std::lround(cx + rx * std::cos(a))), static_cast<LONG>(std::lround(cy - ry * std::sin(a)))};
    // Neighbouring steps often round to the same pixel; repeats are dropped to keep the outline
    // short.
    if (pts.empty() || pts.back().x != p.x || pts.back().y != p.y) pts.push_back(p);
  }
  Outline(*c, pts.data(), pts.size(), false);
  return TRUE;
}

KORVAPI BOOL WINAPI DrawFocusRect(HDC dc, const RECT *rect) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  if (c == nullptr) return FALSE;
  if (rect == nullptr || Far(rect->left) || Far(rect->top) || Far(rect->right) || Far(rect->bottom)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int l = rect->left + c->originX, t = rect->top + c->originY;
  // Made inclusive: r and b are the last column and row of the frame.
  const int r = rect->right + c->originX - 1, b = rect->bottom + c->originY - 1;
  if (r < l || b < t) return TRUE;
  // Every other pixel of the frame is inverted, each once.
  for (int x = l; x <= r; ++x) {
    if (((x + t) & 1) == 0) InvertPixel(*c, x, t);
    // Without the b != t test a frame one row high would have its pixels inverted twice and so
    // vanish.
    if (b != t && ((x + b) & 1) == 0) InvertPixel(*c, x, b);
  }
  // The corners belong to the horizontal edges above, so the sides leave them out. The pattern
  // depends on surface coordinates alone, so a second identical call under the same clip removes
  // the frame.
  for (int y = t + 1; y < b; ++y) {
    if (((l + y) & 1) == 0) InvertPixel(*c, l, y);
    if (r != l && ((r + y) & 1) == 0) InvertPixel(*c, r, y);
  }
  return TRUE;
}

KORVAPI BOOL WINAPI BeginPath(HDC dc) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  if (c == nullptr) return FALSE;
  // Discards a path that was still being recorded or was ended but not stroked.
  c->path.clear();
  c->pathOpen = true;
  c->pathReady = false;
  return TRUE;
}

KORVAPI BOOL WINAPI EndPath(HDC dc) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  if (c == nullptr) return FALSE;
  if (!c->pathOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  c->pathOpen = false;
  c->pathReady = true;
  return TRUE;
}

KORVAPI BOOL WINAPI CloseFigure(HDC dc) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  if (c == nullptr) return FALSE;
  if (!c->pathOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!c->path.empty()) c->path.back().closed = true;
  return TRUE;
}

KORVAPI BOOL WINAPI StrokePath(HDC dc) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  if (c == nullptr) return FALSE;
  if (!c->pathReady) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<PathFigure> figures;
  // The path is used up even when the pen is hollow; another StrokePath fails until a new path has
  // been begun and ended.
  figures.swap(c->path);
  c->pathReady = false;
  for (const PathFigure &f : figures) {
    if (!Stroking(*c)) break;
    for (size_t i = 0; i + 1 < f.points.size(); ++i)
      Bresenham(*c, f.points[i].x, f.points[i].y, f.points[i + 1].x, f.points[i + 1].y);
    if (f.closed && f.points.size() > 1)
      Bresenham(*c, f.points.back().x, f.points.back().y, f.points[0].x, f.points[0].y);
  }
  return TRUE;
}

// A clip call's rectangle in surface coordinates; FALSE (error set) for one too far out.
static bool ClipRectOnSurface(const DrawContext &c, int left, int top, int right, int bottom, RECT *out) {
  if (Far(left) || Far(top) || Far(right) || Far(bottom)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *out = RECT{left + c.originX, top + c.originY, right + c.originX, bottom + c.originY};
  return true;
}

static int ClipResult(const DrawContext &c) {
  // Judged by the number of rectangles alone, so two that happen to form one larger rectangle
  // still count as complex.
  return c.clip.empty() ? NULLREGION : (c.clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

KORVAPI int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  RECT with;
  if (c == nullptr || !ClipRectOnSurface(*c, left, top, right, bottom, &with)) return ERROR;
  std::vector<RECT> kept;
  for (const RECT &r : c->clip) {
    RECT p{std::max(r.left, with.left), std::max(r.top, with.top), std::min(r.right, with.right),
           std::min(r.bottom, with.bottom)};
    // Empty overlaps are dropped, so the list may end up empty; then nothing is painted and
    // NULLREGION is returned.
    if (p.left < p.right && p.top < p.bottom) kept.push_back(p);
  }
  c->clip.swap(kept);
  return ClipResult(*c);
}

KORVAPI int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  RECT cut;
  if (c == nullptr || !ClipRectOnSurface(*c, left, top, right, bottom, &cut)) return ERROR;
  std::vector<RECT> kept;
  for (const RECT &r : c->clip) {
    RECT p{std::max(r.left, cut.left), std::max(r.top, cut.top), std::min(r.right, cut.right),
           std::min(r.bottom, cut.bottom)};
    if (p.left >= p.right || p.top >= p.bottom) {
      kept.push_back(r);
      continue;
    }
    // Up to four pieces around the cut: above, below, left and right of it.
    if (r.top < p.top) kept.push_back(RECT{r.left, r.top, r.right, p.top});
    // The pieces above and below take the full width, those at the sides only the cut's rows, so
    // none overlap. Cutting 3, 3, 6, 6 out of 0, 0, 10, 10 leaves areas 30, 40, 9 and 12, together
    // 100 less 9.
    if (p.bottom < r.bottom) kept.push_back(RECT{r.left, p.bottom, r.right, r.bottom});
    if (r.left < p.left) kept.push_back(RECT{r.left, p.top, p.left, p.bottom});
    if (p.right < r.right) kept.push_back(RECT{p.right, p.top, r.right, p.bottom});
  }
  c->clip.swap(kept);
  return ClipResult(*c);
}

KORVAPI int WINAPI SetBkMode(HDC dc, int mode) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  if (c == nullptr) return 0;
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int previous = c->bkMode;
  c->bkMode = mode;
  return previous;
}

KORVAPI COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  if (c == nullptr) return CLR_INVALID;
  COLORREF previous = c->bkColour;
  // Only the three colour bytes are stored, so a value set here cannot be mistaken for CLR_INVALID
  // when a later call returns it.
  c->bkColour = colour & 0xFFFFFF;
  return previous;
}

KORVAPI COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  if (c == nullptr) return CLR_INVALID;
  COLORREF previous = c->textColour;
  c->textColour = colour & 0xFFFFFF;
  return previous;
}

KORVAPI COLORREF WINAPI GetTextColor(HDC dc) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = Begin(dc);
  return c != nullptr ? c->textColour : CLR_INVALID;
}
