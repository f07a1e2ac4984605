// The raster-operation engine of the stand-in display: one evaluator of all 256 ternary
// codes behind BitBlt, StretchBlt and PatBlt, working row by row over the clip rectangles.
#include <algorithm>

#include "gdi/gdi_internal.h"
#include "platform/kernel.h"

namespace korvplat {
namespace {

// Paints into a context's surface through its clip rectangles: pixels, spans, rectangles and
// raster-operation copies. BitBlt, StretchBlt and PatBlt all go through Blit, which takes the
// lock, checks ranges, finds the contexts and turns logical into surface coordinates; RopBlit then
// normalises the extents, clips and applies Rop3 to each pixel. The helpers that get a DrawContext
// neither lock nor add the origin, so their callers must do both. Destination bounds come from the
// clip rectangles alone, so these must stay inside the surface.
const uint32_t kMask = 0xFFFFFF;

// Bit k of `code` is the result for P, S, D bits with k = P << 2 | S << 1 | D.
inline uint32_t Rop3(uint32_t code, uint32_t p, uint32_t s, uint32_t d) {
  // Shortcuts for common codes; for 24-bit inputs they give what the loop below would.
  switch (code) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x55: return ~d & kMask;
    case 0x00: return 0;
    case 0xFF: return kMask;
    default: break;
  }
  uint32_t r = 0;
  // Each set bit k adds the pixels' bits where P, S and D match k's three bits. Code 0x88 has bits
  // 3 and 7 set: ~p & s & d joined with p & s & d, which is s & d.
  for (uint32_t k = 0; k < 8; ++k)
    if ((code >> k) & 1u) r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
  return r & kMask;
}

// A code reads S if flipping only the S bit of k can change the result, so bits 2, 3, 6, 7 are
// compared with bits 0, 1, 4, 5. For 0xCC that is 0x33 against 0, so it reads S; for 0x55 both
// sides are 0x11, so it does not.
bool UsesSource(uint32_t code) { return ((code >> 2) & 0x33u) != (code & 0x33u); }
// The same test for P, comparing the high four bits with the low four: 0xF0 gives 0x0F against 0,
// 0xCC gives 0x0C twice.
bool UsesPattern(uint32_t code) { return ((code >> 4) & 0x0Fu) != (code & 0x0Fu); }

// The source index of destination step i of n over a source extent of m (nearest pixel).
inline int Nearest(int i, int n, int m) {
  // Scales the middle of step i, hence 2 * i + 1 over 2 * n. Shrinking 4 pixels to 2 picks 1 and
  // 3; stretching 2 to 4 picks 0, 0, 1, 1. The product is 64-bit because both extents can be
  // large.
  return static_cast<int>((static_cast<int64_t>(2 * i + 1) * m) / (2 * static_cast<int64_t>(n)));
}

// Writes *out even when it returns false, so the rectangle is only meaningful after true.
bool Intersect(const RECT &a, const RECT &b, RECT *out) {
  out->left = std::max(a.left, b.left);
  out->top = std::max(a.top, b.top);
  out->right = std::min(a.right, b.right);
  out->bottom = std::min(a.bottom, b.bottom);
  return out->left < out->right && out->top < out->bottom;
}

}  // namespace

void PlotPixel(DrawContext &c, int x, int y, COLORREF colour) {
  for (const RECT &r : c.clip)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      c.surface->Row(y)[x] = colour & kMask;
      return;
    }
}

void InvertPixel(DrawContext &c, int x, int y) {
  for (const RECT &r : c.clip)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      uint32_t &p = c.surface->Row(y)[x];
      p = ~p & kMask;
      // Stops at the first rectangle that holds the pixel; a second inversion would bring the old
      // colour back.
      return;
    }
}

// Fills x0 up to but not including x1; a span with x0 >= x1 paints nothing.
void FillSpan(DrawContext &c, int y, int x0, int x1, COLORREF colour) {
  for (const RECT &r : c.clip) {
    if (y < r.top || y >= r.bottom) continue;
    int a = std::max<int>(x0, r.left), b = std::min<int>(x1, r.right);
    if (a < b) std::fill(c.surface->Row(y) + a, c.surface->Row(y) + b, colour & kMask);
  }
}

void FillDeviceRect(DrawContext &c, const RECT &rect, COLORREF colour) {
  for (const RECT &r : c.clip) {
    RECT part;
    if (!Intersect(rect, r, &part)) continue;
    for (int y = part.top; y < part.bottom; ++y)
      std::fill(c.surface->Row(y) + part.left, c.surface->Row(y) + part.right, colour & kMask);
  }
}

bool RopBlit(DrawContext &c, int x, int y, int width, int height, const Surface *src, int srcX, int srcY,
             int srcWidth, int srcHeight, DWORD rop) {
  const uint32_t code = (rop >> 16) & 0xFFu;
  const bool useSource = UsesSource(code) && src != nullptr;  // without a source S is all ones
  if (UsesPattern(code) && (!c.brush || c.brush->hollow)) return true;  // a hollow brush paints nothing
  const uint32_t pattern = c.brush ? c.brush->colour & kMask : kMask;
  // Normalise: a negative extent runs the other way over the same pixels.
  bool flipX = false, flipY = false;
  // A negative extent covers the pixels from the start point back: x + width + 1 to x.
  if (width < 0) { x += width + 1; width = -width; flipX = !flipX; }
  // For example y = 10 with height = -3 becomes y = 8 with height 3, the rows 8, 9 and 10, read in
  // reverse.
  if (height < 0) { y += height + 1; height = -height; flipY = !flipY; }
  if (!useSource) {
    // Without a source the extents follow the destination, so the zero test below cannot stop a
    // fill because of an unused source size.
    srcWidth = width;
    srcHeight = height;
  } else {
    // The flip is toggled, not set: when source and destination both run backwards on an axis, the
    // two cancel and the picture is not mirrored.
    if (srcWidth < 0) { srcX += srcWidth + 1; srcWidth = -srcWidth; flipX = !flipX; }
    if (srcHeight < 0) { srcY += srcHeight + 1; srcHeight = -srcHeight; flipY = !flipY; }
  }
  if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return true;
  // A source that is the destination surface is read from a copy of its rectangle.
  Surface copy;
  // Overlapping rectangles would otherwise read pixels this same call had already overwritten, as
  // when scrolling down by a few rows.
  if (useSource && src == c.surface.get()) {
    int x0 = std::max(srcX, 0), y0 = std::max(srcY, 0);
    int x1 = std::min(srcX + srcWidth, src->width), y1 = std::min(srcY + srcHeight, src->height);
    if (x0 >= x1 || y0 >= y1) return true;
    copy.width = x1 - x0;
    copy.height = y1 - y0;
    copy.pixels.resize(static_cast<size_t>(copy.width) * copy.height);
    for (int row = y0; row < y1; ++row)
      std::copy(src->Row(row) + x0, src->Row(row) + x1, copy.Row(row - y0));
    // Moves the source origin into the copy's coordinates. With srcX = -2, x0 is 0 and srcX stays
    // -2, so the first two columns still fall outside and are skipped below.
    srcX -= x0;
    srcY -= y0;
    src = &copy;
  }
  const RECT target{x, y, x + width, y + height};
  for (const RECT &clip : c.clip) {
    RECT part;
    if (!Intersect(target, clip, &part)) continue;
    for (int dy = part.top; dy < part.bottom; ++dy) {
      uint32_t *row = c.surface->Row(dy);
      // Counted from the whole target's top, not the clipped part's, so clipping does not shift or
      // rescale the picture.
      int j = dy - y;
      if (flipY) j = height - 1 - j;
      if (!useSource) {
        for (int dx = part.left; dx < part.right; ++dx) row[dx] = Rop3(code, pattern, kMask, row[dx]);
        continue;
      }
      int sy = srcY + (srcHeight == height ? j : Nearest(j, height, srcHeight));
      // Rows and columns outside the source leave the destination pixels as they were.
      if (sy < 0 || sy >= src->height) continue;
      const uint32_t *srow = src->Row(sy);
      for (int dx = part.left; dx < part.right; ++dx) {
        int i = dx - x;
        if (flipX) i = width - 1 - i;
        int sx = srcX + (srcWidth == width ? i : Nearest(i, width, srcWidth));
        if (sx < 0 || sx >= src->width) continue;
        row[dx] = Rop3(code, pattern, srow[sx], row[dx]);
      }
    }
  }
  return true;
}

}  // namespace korvplat

using namespace korvplat;

// Coordinates far beyond any surface are refused before any sum can overflow.
static bool Reasonable(int64_t v) { return v > -(int64_t{1} << 28) && v < (int64_t{1} << 28); }

static BOOL Blit(HDC dc, int x, int y, int width, int height, HDC srcDc, int srcX, int srcY, int srcWidth,
                 int srcHeight, DWORD rop, bool patternOnly) {
  // Held until the drawing is done, because src below is a bare pointer to a surface owned by the
  // source context.
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = FindContext(dc);
  if (c == nullptr) return FALSE;
  if (!Reasonable(x) || !Reasonable(y) || !Reasonable(width) || !Reasonable(height) || !Reasonable(srcX) ||
      !Reasonable(srcY) || !Reasonable(srcWidth) || !Reasonable(srcHeight)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Surface *src = nullptr;
  // The UsesSource test applied to the code in bits 16 to 23 of rop. PatBlt is exempt through
  // patternOnly; a source-reading code there sees S as all ones.
  if (srcDc == nullptr && !patternOnly && ((rop >> 18) & 0x33u) != ((rop >> 16) & 0x33u)) {
    SetLastError(ERROR_INVALID_PARAMETER);  // a code that reads a source needs one
    return FALSE;
  }
  if (srcDc != nullptr) {
    DrawContext *s = FindContext(srcDc);
    if (s == nullptr) return FALSE;
    src = s->surface.get();
    srcX += s->originX;
    srcY += s->originY;
  }
  return RopBlit(*c, x + c->originX, y + c->originY, width, height, src, srcX, srcY, srcWidth, srcHeight, rop)
             ? TRUE
             : FALSE;
}

KORVAPI BOOL WINAPI BitBlt(HDC dc, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  return Blit(dc, x, y, width, height, src, srcX, srcY, width, height, rop, false);
}

KORVAPI BOOL WINAPI StretchBlt(HDC dc, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                               int srcWidth, int srcHeight, DWORD rop) {
  return Blit(dc, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop, false);
}

KORVAPI BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  return Blit(dc, x, y, width, height, nullptr, 0, 0, width, height, rop, true);
}

KORVAPI COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = FindContext(dc);
  if (c == nullptr) return CLR_INVALID;
  x += c->originX;
  y += c->originY;
  // Reading obeys the clip too: a pixel on the surface but outside every clip rectangle gives
  // CLR_INVALID.
  for (const RECT &r : c->clip)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return c->surface->Row(y)[x];
  return CLR_INVALID;
}

KORVAPI int WINAPI FillRect(HDC dc, const RECT *rect, HBRUSH brush) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = FindContext(dc);
  if (c == nullptr) return 0;
  if (rect == nullptr || !Reasonable(rect->left) || !Reasonable(rect->top) || !Reasonable(rect->right) ||
      !Reasonable(rect->bottom)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A brush handle of 1 to 31 stands for the system colour one below it.
  uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  COLORREF colour = 0;
  if (value >= 1 && value <= 31) {
    colour = GetSysColor(static_cast<int>(value - 1));
  } else {
    ObjectRef b = FindObject(brush);
    if (!b || b->type != OBJ_BRUSH) return 0;
    // A hollow brush counts as success although nothing is painted.
    if (b->hollow) return 1;
    colour = b->colour;
  }
  RECT r{rect->left + c->originX, rect->top + c->originY, rect->right + c->originX, rect->bottom + c->originY};
  FillDeviceRect(*c, r, colour);
  return 1;
}
