// The engine's drawing on bitmaps, always clipped: copies, blits with ROP3/ROP4 and a
// mask, stretches (nearest pixel, or averaged and dithered for HALFTONE), erasing, text
// from glyph bits, and paths (filled and one-pixel strokes). On a device surface the
// path services only log; a stretch hands a halftoned bitmap to the driver's DrvCopyBits.
#include <algorithm>
#include <cstring>
#include <memory>

#include "gdi/engine_internal.h"

namespace korvplat {
namespace {

// 8 x 8 ordered-dither thresholds 0..63.
const uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Integer luma of a 0xRRGGBB value. The weights sum to 1000 and the added 500 rounds to nearest,
// so white gives exactly 255 and pure red gives 76745 / 1000 = 76.
ULONG Luma(ULONG rgb) {
  ULONG r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return (r * 299 + g * 587 + b * 114 + 500) / 1000;
}

// 32 bits are handled apart because shifting a 32-bit 1 by 32 is undefined. An unknown format has
// 0 bits and gets mask 0.
ULONG ValueMask(ULONG format) {
  ULONG bits = FormatBits(format);
  return bits >= 32 ? 0xFFFFFFFFu : bits == 24 ? 0xFFFFFFu : ((1u << bits) - 1);
}

// Evaluates the ROP as a truth table on whole values at once: bit i of rop is the result where P,
// S and D equal bits 2, 1 and 0 of i. 0xCC has bits 2, 3, 6 and 7 set, exactly the rows with S =
// 1, so it yields s. The complements also set bits above the pixel's width, so callers must mask
// the result.
ULONG Rop3(ULONG rop, ULONG p, ULONG s, ULONG d) {
  ULONG r = 0;
  for (int i = 0; i < 8; ++i) {
    if (((rop >> i) & 1) == 0) continue;
    ULONG m = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= m;
  }
  return r;
}

// Right and bottom edges are exclusive, so rectangles that only touch do not intersect. out is
// written even when the result is false and then holds no usable rectangle.
bool Intersect(const RECTL &a, const RECTL &b, RECTL *out) {
  out->left = std::max(a.left, b.left);
  out->top = std::max(a.top, b.top);
  out->right = std::min(a.right, b.right);
  out->bottom = std::min(a.bottom, b.bottom);
  return out->left < out->right && out->top < out->bottom;
}

// Drops any mirroring. A caller that needs the direction must compare the original edges, as
// StretchCore does.
RECTL Ordered(const RECTL &r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

// An engine bitmap: only surfaces the engine made are drawn on or read.
bool IsBitmap(const SURFOBJ *s) {
  // LiveSurface comes first so that the fields are read only once it has recognised the pointer.
  // The format range matches the cases that GetPix and PutPix handle.
  return LiveSurface(s) != nullptr && s->pvScan0 != nullptr && s->iType == STYPE_BITMAP && s->iBitmapFormat >= BMF_1BPP &&
         s->iBitmapFormat <= BMF_32BPP && s->sizlBitmap.cx > 0 && s->sizlBitmap.cy > 0;
}

// Source value -> destination value: through the translation, else indices pass
// within one format and colours convert between formats.
ULONG Convert(const SURFOBJ *src, const SURFOBJ *dst, const PixelXlate &xlate, ULONG v) {
  if (xlate.kind != PixelXlate::kNone) {
    ULONG t = Translate(xlate, v);
    // For a 1bpp destination, 0 and 1 pass as indices while a larger result is taken as a colour
    // and thresholded: 0xFF0000 has luma 76 and becomes 0.
    if (dst->iBitmapFormat == BMF_1BPP && t > 1) return Luma(t) >= 128 ? 1 : 0;
    return t & ValueMask(dst->iBitmapFormat);
  }
  // Equal formats skip the trip through RGB, which would lose the top byte of a 32bpp value.
  if (src->iBitmapFormat == dst->iBitmapFormat) return v;
  return FromRgb(dst->iBitmapFormat, ToRgb(src->iBitmapFormat, v));
}


// Nearest source coordinate of destination offset i of n over a source span of m.
LONG Nearest(LONG i, LONG n, LONG m) { return static_cast<LONG>((static_cast<int64_t>(2 * i + 1) * m) / (2 * static_cast<int64_t>(n))); }

// Walks destination pixels and maps each one back to the source, so enlarging leaves no holes.
// Returns false only for unusable surfaces or missing rectangles; an empty rectangle or a clip
// that hides everything counts as success.
bool StretchCore(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate, POINTL *htOrigin,
                 RECTL *destRect, RECTL *sourceRect, POINTL *maskOrigin, ULONG mode, BRUSHOBJ *brush, ROP4 rop4) {
  if (!IsBitmap(dest) || !IsBitmap(source) || destRect == nullptr || sourceRect == nullptr) return false;
  // Mirroring happens only when one rectangle is reversed and the other is not; two reversed
  // rectangles cancel out.
  bool flipX = (destRect->left > destRect->right) != (sourceRect->left > sourceRect->right);
  bool flipY = (destRect->top > destRect->bottom) != (sourceRect->top > sourceRect->bottom);
  RECTL d = Ordered(*destRect);
  RECTL s = Ordered(*sourceRect);
  LONG dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return true;
  POINTL ho = htOrigin != nullptr ? *htOrigin : POINTL{0, 0};
  POINTL mo = maskOrigin != nullptr ? *maskOrigin : POINTL{0, 0};
  bool halftone = mode == HALFTONE;
  // The low byte is the ROP where the mask is set, the next byte the ROP where it is clear.
  ULONG fg = rop4 & 0xFF, bg = (rop4 >> 8) & 0xFF;
  PixelXlate px = ResolveXlate(xlate);
  PixelBrush pb = ResolveBrush(brush);
  std::vector<RECTL> rects;
  ClipRects(dest, clip, &rects);
  for (const RECTL &c : rects) {
    RECTL r;
    if (!Intersect(c, d, &r)) continue;
    for (LONG y = r.top; y < r.bottom; ++y) {
      // Offsets count from the destination rectangle, not from the clipped part, so clipping does
      // not shift the image. With dh = 4 and a flip, the first row reads offset 3.
      LONG iy = flipY ? (dh - 1 - (y - d.top)) : (y - d.top);
      for (LONG x = r.left; x < r.right; ++x) {
        LONG ix = flipX ? (dw - 1 - (x - d.left)) : (x - d.left);
        // Samples at pixel centres: stretching 2 source columns over 4 gives offsets 0, 0, 1, 1.
        LONG sx = s.left + Nearest(ix, dw, sw);
        LONG sy = s.top + Nearest(iy, dh, sh);
        ULONG value;
        if (halftone) {
          // Average the source block this pixel covers.
          LONG x0 = s.left + static_cast<LONG>(static_cast<int64_t>(ix) * sw / dw);
          // At least one column is taken, or enlarging would average nothing. Shrinking 10 columns
          // to 4, ix = 1 covers offsets 2 to 4; enlarging 2 to 4, ix = 0 would span 0 to 0 and is
          // widened to 0 to 1.
          LONG x1 = std::max(x0 + 1, s.left + static_cast<LONG>(static_cast<int64_t>(ix + 1) * sw / dw));
          LONG y0 = s.top + static_cast<LONG>(static_cast<int64_t>(iy) * sh / dh);
          LONG y1 = std::max(y0 + 1, s.top + static_cast<LONG>(static_cast<int64_t>(iy + 1) * sh / dh));
          uint64_t rs = 0, gs = 0, bs = 0, n = 0;
          // The block is cut to the source bitmap, so a source rectangle reaching past its edge
          // averages just the pixels that exist.
          for (LONG yy = std::max<LONG>(y0, 0); yy < std::min(y1, source->sizlBitmap.cy); ++yy)
            for (LONG xx = std::max<LONG>(x0, 0); xx < std::min(x1, source->sizlBitmap.cx); ++xx) {
              ULONG v = GetPix(source, xx, yy);
              // Averaging needs colour channels, so an untranslated value is widened by ToRgb
              // first, while a translated one is split into its three low bytes directly.
              ULONG rgb = px.kind != PixelXlate::kNone ? Translate(px, v) : ToRgb(source->iBitmapFormat, v);
              rs += (rgb >> 16) & 0xFF;
              gs += (rgb >> 8) & 0xFF;
              bs += rgb & 0xFF;
              ++n;
            }
          // The block lies wholly outside the source, so the destination pixel stays as it was;
          // this also avoids a division by zero.
          if (n == 0) continue;
          ULONG rgb = static_cast<ULONG>(((rs / n) << 16) | ((gs / n) << 8) | (bs / n));
          if (dest->iBitmapFormat == BMF_1BPP) {
            // Scales luma 0..255 to 0..63, the range of the thresholds.
            ULONG level = Luma(rgb) * 64 / 256;
            // The threshold is tiled from the halftone origin. Adding 8 after the first remainder
            // keeps the index in 0..7 for pixels left of or above it: an offset of -3 gives index
            // 5. Luma 128 gives level 32, which exceeds the thresholds 0 to 31 and sets half the
            // pixels.
            value = level > kBayer[((y - ho.y) % 8 + 8) % 8][((x - ho.x) % 8 + 8) % 8] ? 1 : 0;
          } else {
            value = FromRgb(dest->iBitmapFormat, rgb);
          }
        } else {
          // A sample outside the source leaves the destination pixel untouched.
          if (sx < 0 || sy < 0 || sx >= source->sizlBitmap.cx || sy >= source->sizlBitmap.cy) continue;
          value = Convert(source, dest, px, GetPix(source, sx, sy));
        }
        ULONG rop = fg;
        // The mask is addressed by the offset inside the source rectangle, so it is stretched and
        // mirrored along with the image. Positions beyond the mask count as clear and take bg;
        // without a usable mask, fg applies to the whole rectangle.
        if (mask != nullptr && IsBitmap(mask)) {
          LONG mx = mo.x + (sx - s.left), my = mo.y + (sy - s.top);
          bool on = mx >= 0 && my >= 0 && mx < mask->sizlBitmap.cx && my < mask->sizlBitmap.cy && GetPix(mask, mx, my) != 0;
          rop = on ? fg : bg;
        }
        ULONG m = ValueMask(dest->iBitmapFormat);
        ULONG p = BrushAt(pb, dest->iBitmapFormat, x, y);
        // The old pixel is read as the D operand just before it is overwritten. The mask removes
        // the high bits that Rop3's complements set.
        PutPix(dest, x, y, Rop3(rop, p, value, GetPix(dest, x, y)) & m);
      }
    }
  }
  return true;
}

// Unscaled blit: the source and mask advance one pixel per destination pixel, counted from the top
// left of the ordered rectangle. A reversed destination rectangle is therefore normalised, not
// mirrored. Failure is reported before any pixel is written.
bool BltCore(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate, RECTL *destRect,
             POINTL *sourceOrigin, POINTL *maskOrigin, BRUSHOBJ *brush, POINTL *brushOrigin, ROP4 rop4) {
  if (!IsBitmap(dest) || destRect == nullptr) return false;
  ULONG fg = rop4 & 0xFF, bg = (rop4 >> 8) & 0xFF;
  // Which operands the ROPs read: source when the bits differ with S, pattern with P.
  bool usesSource = (((fg >> 2) ^ fg) & 0x33) != 0 || (((bg >> 2) ^ bg) & 0x33) != 0;
  // Compares the table rows with P = 1 against those with P = 0. For 0xF0 the nibbles F and 0
  // differ, so a brush is needed; for 0xCC both are C, so it is not.
  bool usesPattern = (((fg >> 4) ^ fg) & 0x0F) != 0 || (((bg >> 4) ^ bg) & 0x0F) != 0;
  // A ROP that ignores the source, such as 0x00 or 0x55, works with a null source. Both ROP bytes
  // are checked, so a background ROP that reads S requires one too.
  if (usesSource && !IsBitmap(source)) return false;
  if (usesPattern && brush == nullptr) return false;
  // With equal ROP bytes the mask cannot change the result, so it is not read.
  bool useMask = fg != bg && mask != nullptr && IsBitmap(mask);
  RECTL d = Ordered(*destRect);
  POINTL so = sourceOrigin != nullptr ? *sourceOrigin : POINTL{0, 0};
  POINTL mo = maskOrigin != nullptr ? *maskOrigin : POINTL{0, 0};
  POINTL bo = brushOrigin != nullptr ? *brushOrigin : POINTL{0, 0};
  ULONG m = ValueMask(dest->iBitmapFormat);
  PixelXlate px = ResolveXlate(xlate);
  PixelBrush pb = ResolveBrush(brush);
  std::vector<RECTL> rects;
  ClipRects(dest, clip, &rects);
  for (const RECTL &c : rects) {
    RECTL r;
    if (!Intersect(c, d, &r)) continue;
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x) {
        ULONG s = 0;
        if (usesSource) {
          LONG sx = so.x + (x - d.left), sy = so.y + (y - d.top);
          // Destination pixels with no source pixel behind them are skipped and keep their value.
          if (sx < 0 || sy < 0 || sx >= source->sizlBitmap.cx || sy >= source->sizlBitmap.cy) continue;
          s = Convert(source, dest, px, GetPix(source, sx, sy));
        }
        ULONG rop = fg;
        if (useMask) {
          // Outside the mask's own size a pixel counts as clear and gets the background ROP.
          LONG mx = mo.x + (x - d.left), my = mo.y + (y - d.top);
          bool on = mx >= 0 && my >= 0 && mx < mask->sizlBitmap.cx && my < mask->sizlBitmap.cy && GetPix(mask, mx, my) != 0;
          rop = on ? fg : bg;
        }
        // Subtracting the brush origin fixes the pattern's phase to that origin, so neighbouring
        // blits with the same origin join without a seam.
        ULONG p = usesPattern ? BrushAt(pb, dest->iBitmapFormat, x - bo.x, y - bo.y) : 0;
        PutPix(dest, x, y, Rop3(rop, p, s, GetPix(dest, x, y)) & m);
      }
    }
  }
  return true;
}

// A pixel of glyph bits drawn where its bit is set.
void DrawGlyph(SURFOBJ *s, const GLYPHBITS *gb, LONG x0, LONG y0, ULONG value, const std::vector<RECTL> &rects) {
  // Glyph rows are padded to whole bytes, not to 32 bits as StrideOf does for bitmaps: 9 pixels
  // take 2 bytes.
  LONG rowBytes = (gb->sizlBitmap.cx + 7) / 8;
  for (const RECTL &c : rects) {
    for (LONG gy = 0; gy < gb->sizlBitmap.cy; ++gy) {
      LONG y = y0 + gy;
      // The rectangles come from ClipRects, already cut to the surface, so passing this test and
      // the one on x also keeps PutPix in bounds.
      if (y < c.top || y >= c.bottom) continue;
      for (LONG gx = 0; gx < gb->sizlBitmap.cx; ++gx) {
        LONG x = x0 + gx;
        if (x < c.left || x >= c.right) continue;
        // The leftmost pixel is the top bit. Clear bits write nothing, so the background shows
        // through.
        if (gb->aj[gy * rowBytes + gx / 8] & (0x80 >> (gx % 8))) PutPix(s, x, y, value);
      }
    }
  }
}

}  // namespace

// 0 marks an unknown format; StrideOf turns it into stride 0 and ValueMask into mask 0.
ULONG FormatBits(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

// Rows are padded to 32 bits: 33 pixels at 1bpp need 8 bytes, and 5 pixels at 24bpp need 16. Bad
// input gives 0. The width limit keeps the largest stride, 2^24 pixels at 4 bytes, within a LONG.
LONG StrideOf(ULONG format, LONG cx) {
  ULONG bits = FormatBits(format);
  if (bits == 0 || cx <= 0 || cx > (1 << 24)) return 0;
  return static_cast<LONG>(((static_cast<int64_t>(cx) * bits + 31) / 32) * 4);
}

// Makes no bounds check: the caller must keep x and y inside sizlBitmap. pvScan0 addresses row 0
// and lDelta is signed, so rows may also run upwards in memory.
ULONG GetPix(const SURFOBJ *s, LONG x, LONG y) {
  const uint8_t *row = static_cast<const uint8_t *>(s->pvScan0) + static_cast<ptrdiff_t>(y) * s->lDelta;
  switch (s->iBitmapFormat) {
    case BMF_1BPP: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    // The even pixel of each pair sits in the high nibble.
    case BMF_4BPP: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case BMF_8BPP: return row[x];
    case BMF_16BPP: return static_cast<ULONG>(row[2 * x] | (row[2 * x + 1] << 8));
    case BMF_24BPP: return static_cast<ULONG>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    case BMF_32BPP: {
      ULONG v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
    default: return 0;
  }
}

// Counterpart of GetPix with the same layout and the same need for checked coordinates. Surplus
// high bits of v are dropped for formats below 32bpp.
void PutPix(SURFOBJ *s, LONG x, LONG y, ULONG v) {
  uint8_t *row = static_cast<uint8_t *>(s->pvScan0) + static_cast<ptrdiff_t>(y) * s->lDelta;
  switch (s->iBitmapFormat) {
    case BMF_1BPP: {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      // Pixels smaller than a byte are merged into it so that their neighbours survive.
      row[x >> 3] = static_cast<uint8_t>((v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
      break;
    }
    case BMF_4BPP:
      // Writing 5 at x = 3 over the byte 0xA0 gives 0xA5; the pixel at x = 2 keeps its A.
      row[x >> 1] = static_cast<uint8_t>((x & 1) ? ((row[x >> 1] & 0xF0) | (v & 0x0F)) : ((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4)));
      break;
    case BMF_8BPP: row[x] = static_cast<uint8_t>(v); break;
    case BMF_16BPP:
      row[2 * x] = static_cast<uint8_t>(v);
      row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      break;
    case BMF_24BPP:
      row[3 * x] = static_cast<uint8_t>(v);
      row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
      break;
    case BMF_32BPP: std::memcpy(row + 4 * x, &v, 4); break;
    default: break;
  }
}

// No palette is consulted: 4bpp and 8bpp values are taken as grey levels. Multiplying copies the
// level into each channel, so 4bpp 0xA becomes 0xAAAAAA.
ULONG ToRgb(ULONG format, ULONG v) {
  switch (format) {
    case BMF_1BPP: return v ? 0xFFFFFF : 0;
    case BMF_4BPP: return (v & 0xF) * 0x111111;
    case BMF_8BPP: return (v & 0xFF) * 0x010101;
    case BMF_16BPP: {
      ULONG r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, b = v & 0x1F;
      // 16bpp is read as 5-5-5. The top bits of a channel refill its low bits so that full
      // intensity stays full: 31 gives 248 | 7 = 255, where a plain shift would stop at 248.
      return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
    }
    default: return v & 0xFFFFFF;
  }
}

// Reverses ToRgb for values it produced, apart from the top byte at 32bpp: 4bpp 0xA widens to grey
// 170, and 170 >> 4 is 10 again. Other colours lose precision, and the formats up to 8bpp keep
// only luma.
ULONG FromRgb(ULONG format, ULONG rgb) {
  switch (format) {
    case BMF_1BPP: return Luma(rgb) >= 128 ? 1 : 0;
    case BMF_4BPP: return Luma(rgb) >> 4;
    case BMF_8BPP: return Luma(rgb);
    case BMF_16BPP: return (((rgb >> 19) & 0x1F) << 10) | (((rgb >> 11) & 0x1F) << 5) | ((rgb >> 3) & 0x1F);
    default: return rgb & 0xFFFFFF;
  }
}

// Every rectangle returned lies inside the surface, and the pixel loops rely on this because
// PutPix does not check. The list is empty when nothing is visible, and then callers draw nothing.
void ClipRects(const SURFOBJ *s, CLIPOBJ *clip, std::vector<RECTL> *out) {
  out->clear();
  RECTL bounds{0, 0, s->sizlBitmap.cx, s->sizlBitmap.cy};
  RECTL r;
  if (clip == nullptr || clip->iDComplexity == DC_TRIVIAL) {
    out->push_back(bounds);
  } else if (clip->iDComplexity == DC_RECT || !IsLive(clip, ObjKind::kClip)) {
    // A clip object that is not a live engine clip has no rects member to read, so only its bounds
    // are used.
    if (Intersect(clip->rclBounds, bounds, &r)) out->push_back(r);
  } else {
    // The cast is valid only here, after IsLive has confirmed the kind.
    for (const RECTL &c : static_cast<EngClip *>(clip)->rects)
      if (Intersect(c, bounds, &r)) out->push_back(r);
  }
}

// Overwrites without a ROP and accepts reversed rectangles. The surface must already have passed
// IsBitmap, since nothing is checked here.
void FillRect(SURFOBJ *s, const RECTL &rect, CLIPOBJ *clip, ULONG value) {
  std::vector<RECTL> rects;
  ClipRects(s, clip, &rects);
  RECTL d = Ordered(rect);
  for (const RECTL &c : rects) {
    RECTL r;
    if (!Intersect(c, d, &r)) continue;
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) PutPix(s, x, y, value);
  }
}

// Resolves the brush once per path instead of at each pixel. A null origin leaves the default one
// of PathInk.
PathInk InkOf(BRUSHOBJ *brush, const POINTL *origin) {
  PathInk ink;
  ink.brush = ResolveBrush(brush);
  if (origin != nullptr) ink.origin = *origin;
  return ink;
}

// Flattens the path into polygons, then fills, then strokes, so the outline lies on top of the
// fill. Either ink may be null to skip that step. Coordinates are 28.4 fixed point, hence the
// division by 16: 40 means 2.5 pixels.
void RasterPath(SURFOBJ *s, EngPath *path, CLIPOBJ *clip, const PathInk *fill, FLONG fillMode, const PathInk *stroke) {
  // Flatten into closed polygons of whole-pixel-scaled doubles.
  struct Pt {
    double x, y;
  };
  std::vector<std::vector<Pt>> polys;
  std::vector<bool> closed;
  for (const PathBatch &b : path->batches) {
    size_t i = 0;
    if (b.flags & PD_BEGINSUBPATH) {
      polys.emplace_back();
      closed.push_back(false);
    }
    // A batch without PD_BEGINSUBPATH continues the last polygon; if there is none yet, one is
    // opened so that back() below is valid.
    if (polys.empty()) {
      polys.emplace_back();
      closed.push_back(false);
    }
    std::vector<Pt> &poly = polys.back();
    if (b.flags & PD_BEGINSUBPATH) {
      // Such a batch must hold at least one point. It is the start of the figure and not a Bezier
      // control point, so i moves past it.
      poly.push_back(Pt{b.points[0].x / 16.0, b.points[0].y / 16.0});
      i = 1;
    }
    if (b.flags & PD_BEZIERS) {
      // Control points are consumed in threes; a remainder of one or two is ignored.
      for (; i + 2 < b.points.size(); i += 3) {
        // The curve starts where the previous segment ended, which is the last point stored.
        Pt p0 = poly.empty() ? Pt{b.points[i].x / 16.0, b.points[i].y / 16.0} : poly.back();
        Pt p1{b.points[i].x / 16.0, b.points[i].y / 16.0}, p2{b.points[i + 1].x / 16.0, b.points[i + 1].y / 16.0},
            p3{b.points[i + 2].x / 16.0, b.points[i + 2].y / 16.0};
        // Sixteen straight pieces per curve. k starts at 1 because p0 is already in the polygon,
        // and at k = 16 the formula reduces to p3 exactly, so curves join without gaps.
        for (int k = 1; k <= 16; ++k) {
          double t = k / 16.0, u = 1 - t;
          poly.push_back(Pt{u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                            u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
        }
      }
    } else {
      for (; i < b.points.size(); ++i) poly.push_back(Pt{b.points[i].x / 16.0, b.points[i].y / 16.0});
    }
    // Matters only to the stroke; the fill joins the last point to the first in any case.
    if (b.flags & PD_CLOSEFIGURE) closed.back() = true;
  }
  std::vector<RECTL> rects;
  ClipRects(s, clip, &rects);
  // A hatch or pattern brush is read at each pixel, tiled from the brush origin.
  const ULONG format = s->iBitmapFormat, valueMask = ValueMask(format);
  // Points outside the clip are dropped, so callers may pass coordinates off the surface.
  // Returning at the first match writes the pixel once even if clip rectangles overlap.
  auto plot = [&](LONG x, LONG y, const PathInk &ink) {
    for (const RECTL &c : rects)
      if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
        PutPix(s, x, y, BrushAt(ink.brush, format, x - ink.origin.x, y - ink.origin.y) & valueMask);
        return;
      }
  };
  if (fill != nullptr) {
    // Starts as an empty range, so a path without points runs no scanlines.
    LONG top = s->sizlBitmap.cy, bottom = 0;
    for (const auto &p : polys)
      for (const Pt &q : p) {
        top = std::min<LONG>(top, static_cast<LONG>(q.y));
        bottom = std::max<LONG>(bottom, static_cast<LONG>(q.y) + 1);
      }
    top = std::max<LONG>(top, 0);
    bottom = std::min<LONG>(bottom, s->sizlBitmap.cy);
    struct Cross {
      double x;
      int dir;
    };
    std::vector<Cross> xs;
    for (LONG y = top; y < bottom; ++y) {
      // Edges are tested at the vertical centre of the pixel row.
      double cy = y + 0.5;
      xs.clear();
      for (const auto &p : polys) {
        for (size_t i = 0; i < p.size(); ++i) {
          Pt a = p[i], b = p[(i + 1) % p.size()];
          // An edge counts only if exactly one end lies at or above the centre line. This skips
          // horizontal edges, which would divide by zero below, and counts a vertex shared by two
          // edges of a passing outline once instead of twice.
          if ((a.y <= cy) == (b.y <= cy)) continue;
          // Interpolates x along the edge: from (0, 0) to (4, 8), row 1 has cy = 1.5 and crosses
          // at 0.75. dir is 1 for an edge going down and -1 for one going up.
          xs.push_back(Cross{a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y), b.y > a.y ? 1 : -1});
        }
      }
      std::sort(xs.begin(), xs.end(), [](const Cross &a, const Cross &b) { return a.x < b.x; });
      int winding = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        winding += xs[i].dir;
        // Decides the span between crossings i and i + 1. Winding mode fills while the running sum
        // is not zero; any other mode fills every second span.
        bool inside = fillMode == FP_WINDINGMODE ? winding != 0 : (i % 2) == 0;
        if (!inside) continue;
        // Rounding selects pixels whose centre lies in the span: 2.3 to 5.7 gives 2 and 6, so
        // pixels 2 to 5 are drawn. The exclusive right end keeps adjoining spans from overlapping.
        LONG x0 = static_cast<LONG>(xs[i].x + 0.5), x1 = static_cast<LONG>(xs[i + 1].x + 0.5);
        for (LONG x = std::max<LONG>(x0, 0); x < std::min(x1, s->sizlBitmap.cx); ++x) plot(x, y, *fill);
      }
    }
  }
  if (stroke != nullptr) {
    for (size_t k = 0; k < polys.size(); ++k) {
      const auto &p = polys[k];
      size_t n = p.size();
      // A closed figure has one more edge, from the last point back to the first.
      size_t edges = closed[k] ? n : (n > 0 ? n - 1 : 0);
      // A lone point has no edge in an open figure but still leaves a dot.
      if (n == 1) plot(static_cast<LONG>(p[0].x), static_cast<LONG>(p[0].y), *stroke);
      for (size_t i = 0; i < edges; ++i) {
        LONG x0 = static_cast<LONG>(p[i].x), y0 = static_cast<LONG>(p[i].y);
        LONG x1 = static_cast<LONG>(p[(i + 1) % n].x), y1 = static_cast<LONG>(p[(i + 1) % n].y);
        // Bresenham's line with dy held negative, so one error term serves all directions.
        LONG dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        LONG err = dx + dy;
        // Normally the loop ends at the end point; the counter bounds the time spent on a huge
        // line.
        for (int guard = 0; guard < (1 << 25); ++guard) {
          plot(x0, y0, *stroke);
          if (x0 == x1 && y0 == y1) break;
          // Both tests use the error from before the step, so x and y can advance together. From
          // (0, 0) to (4, 2) err starts at 2 and the pixels are (0, 0), (1, 1), (2, 1), (3, 2),
          // (4, 2).
          LONG e2 = 2 * err;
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
    }
  }
}

}  // namespace korvplat

using namespace korvplat;

KORVAPI BOOL WINAPI EngEraseSurface(SURFOBJ *surface, RECTL *rect, ULONG color) {
  CallScope c = BeginCall("EngEraseSurface", {static_cast<int64_t>(color)});
  // A forced result ends the call before any argument is checked or pixel touched. Each return
  // goes through EndCall so that the scope opened above is closed.
  if (c.forced) return static_cast<BOOL>(EndCall(c, c.result));
  // Tested before IsBitmap, which rejects device surfaces: here they report success with nothing
  // drawn.
  if (surface != nullptr && surface->iType == STYPE_DEVICE && rect != nullptr) return static_cast<BOOL>(EndCall(c, TRUE));
  if (!IsBitmap(surface) || rect == nullptr) return static_cast<BOOL>(EndCall(c, FALSE));
  FillRect(surface, *rect, nullptr, color & ValueMask(surface->iBitmapFormat));
  return static_cast<BOOL>(EndCall(c, TRUE));
}

KORVAPI BOOL WINAPI EngCopyBits(SURFOBJ *dest, SURFOBJ *source, CLIPOBJ *clip, XLATEOBJ *xlate, RECTL *destRect,
                                POINTL *sourceOrigin) {
  CallScope c = BeginCall("EngCopyBits", {destRect != nullptr ? destRect->left : 0, destRect != nullptr ? destRect->top : 0});
  if (c.forced) return static_cast<BOOL>(EndCall(c, c.result));
  // 0xCC in both bytes is a plain source copy, so neither mask nor brush is needed.
  bool ok = BltCore(dest, source, nullptr, clip, xlate, destRect, sourceOrigin, nullptr, nullptr, nullptr, 0xCCCC);
  return static_cast<BOOL>(EndCall(c, ok));
}

KORVAPI BOOL WINAPI EngBitBlt(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                              RECTL *destRect, POINTL *sourceOrigin, POINTL *maskOrigin, BRUSHOBJ *brush,
                              POINTL *brushOrigin, ROP4 rop4) {
  // A copy, so that the logged coordinates are zeros for a null rectangle; BltCore then rejects
  // the null itself.
  RECTL r = destRect != nullptr ? *destRect : RECTL{};
  CallScope c = BeginCall("EngBitBlt", {static_cast<int64_t>(rop4), r.left, r.top, r.right, r.bottom});
  if (c.forced) return static_cast<BOOL>(EndCall(c, c.result));
  bool ok = BltCore(dest, source, mask, clip, xlate, destRect, sourceOrigin, maskOrigin, brush, brushOrigin, rop4);
  return static_cast<BOOL>(EndCall(c, ok));
}

// A colour adjustment as logged: 0 none, 1 the identity (which is all the stretch applies:
// none), 2 any other.
static int64_t AdjustmentKind(const COLORADJUSTMENT *a) {
  if (a == nullptr) return 0;
  const bool identity = a->caSize == sizeof(COLORADJUSTMENT) && a->caFlags == 0 && a->caIlluminantIndex == 0 &&
                        a->caRedGamma == 10000 && a->caGreenGamma == 10000 && a->caBlueGamma == 10000 &&
                        a->caReferenceBlack == 0 && a->caReferenceWhite == 10000 && a->caContrast == 0 &&
                        a->caBrightness == 0 && a->caColorfulness == 0 && a->caRedGreenTint == 0;
  return identity ? 1 : 2;
}

static BOOL StretchTo(const char *service, SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                      COLORADJUSTMENT *adjust, POINTL *htOrigin, RECTL *destRect, RECTL *sourceRect, POINTL *maskOrigin,
                      ULONG mode, BRUSHOBJ *brush, ROP4 rop4) {
  CallScope c = BeginCall(service, {mode, static_cast<int64_t>(rop4), AdjustmentKind(adjust)});
  if (c.forced) return static_cast<BOOL>(EndCall(c, c.result));
  if (dest != nullptr && dest->iType == STYPE_DEVICE && destRect != nullptr) {
    // No pixels behind a device surface: render into a bitmap and hand it to the driver.
    auto copy = DeviceHookOf<PFN_DrvCopyBits>(LiveDevice(dest->hdev), INDEX_DrvCopyBits);
    RECTL d = Ordered(*destRect);
    LONG w = d.right - d.left, h = d.bottom - d.top;
    // Without a driver hook the call fails; with one, an empty rectangle succeeds without calling
    // it.
    if (copy == nullptr || w <= 0 || h <= 0) return static_cast<BOOL>(EndCall(c, copy != nullptr));
    EngSurface *tmp = CreateBitmapSurface(w, h, dest->iBitmapFormat, true, service, c.number);
    if (tmp == nullptr) return static_cast<BOOL>(EndCall(c, FALSE));
    // StretchCore leaves pixels without a source untouched, so the new bitmap is first set to all
    // ones to give them a defined value.
    FillRect(tmp, RECTL{0, 0, w, h}, nullptr, ValueMask(tmp->iBitmapFormat));
    // Moves the rectangle to the bitmap's origin but keeps its direction: 100 to 40 becomes 60 to
    // 0, so StretchCore still sees the mirroring.
    RECTL local{destRect->left - d.left, destRect->top - d.top, destRect->right - d.left, destRect->bottom - d.top};
    // Shifts the dither origin along with the rectangle, keeping the pattern fixed to device
    // coordinates. With d.left = 40 and origin 0, local x = 5 gives 5 + 40 = 45, its device
    // position.
    POINTL ho = htOrigin != nullptr ? POINTL{htOrigin->x - d.left, htOrigin->y - d.top} : POINTL{-d.left, -d.top};
    // HALFTONE is used whatever mode was asked for, and no clip is passed because the driver
    // receives it with the copy. A rop4 of 0 is replaced by a source copy.
    bool ok = StretchCore(tmp, source, mask, nullptr, xlate, &ho, &local, sourceRect, maskOrigin, HALFTONE, brush,
                          rop4 == 0 ? 0xCCCC : rop4);
    POINTL zero{0, 0};
    CallScope hook = BeginCall("DrvCopyBits", {d.left, d.top, d.right, d.bottom});
    // The translation is null because the stretch already applied it. The driver is not called if
    // the stretch failed or the hook's result is forced.
    BOOL drv = ok ? (hook.forced ? static_cast<BOOL>(hook.result) : copy(dest, tmp, clip, nullptr, &d, &zero)) : FALSE;
    EndCall(hook, drv);
    // Unregistered before it is freed, so that no lookup can find a dead surface. The bitmap
    // exists only for the duration of the driver call.
    Unregister(tmp);
    delete tmp;
    return static_cast<BOOL>(EndCall(c, drv));
  }
  bool ok = StretchCore(dest, source, mask, clip, xlate, htOrigin, destRect, sourceRect, maskOrigin, mode, brush, rop4);
  return static_cast<BOOL>(EndCall(c, ok));
}

// With a mask, 0xAACC copies the source where it is set (0xCC) and yields D where it is clear
// (0xAA).
KORVAPI BOOL WINAPI EngStretchBlt(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                                  COLORADJUSTMENT *adjust, POINTL *halftoneOrigin, RECTL *destRect, RECTL *sourceRect,
                                  POINTL *maskOrigin, ULONG mode) {
  // A mask here keeps the destination where it is 0.
  return StretchTo("EngStretchBlt", dest, source, mask, clip, xlate, adjust, halftoneOrigin, destRect, sourceRect,
                   maskOrigin, mode, nullptr, mask != nullptr ? 0xAACC : 0xCCCC);
}

KORVAPI BOOL WINAPI EngStretchBltROP(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                                     COLORADJUSTMENT *adjust, POINTL *halftoneOrigin, RECTL *destRect,
                                     RECTL *sourceRect, POINTL *maskOrigin, ULONG mode, BRUSHOBJ *brush, ROP4 rop4) {
  return StretchTo("EngStretchBltROP", dest, source, mask, clip, xlate, adjust, halftoneOrigin, destRect, sourceRect,
                   maskOrigin, mode, brush, rop4);
}

KORVAPI BOOL WINAPI EngTextOut(SURFOBJ *surface, STROBJ *text, FONTOBJ *font, CLIPOBJ *clip, RECTL *extra,
                               RECTL *opaque, BRUSHOBJ *fore, BRUSHOBJ *opaqueBrush, POINTL *, MIX) {
  CallScope c = BeginCall("EngTextOut", {text != nullptr ? static_cast<int64_t>(text->cGlyphs) : -1});
  if (c.forced) return static_cast<BOOL>(EndCall(c, c.result));
  if (!IsBitmap(surface) || text == nullptr || font == nullptr) return static_cast<BOOL>(EndCall(c, FALSE));
  ULONG format = surface->iBitmapFormat;
  // The background goes first, or it would cover the glyphs.
  if (opaque != nullptr && opaqueBrush != nullptr) FillRect(surface, *opaque, clip, BrushValue(opaqueBrush, format, 0, 0));
  // The brush is read once at (0, 0), so the whole string and the extra rectangles share a single
  // value.
  ULONG value = BrushValue(fore, format, 0, 0) & ValueMask(format);
  std::vector<RECTL> rects;
  ClipRects(surface, clip, &rects);
  // Restarts the enumeration, which an earlier user of the string may have left part way through.
  STROBJ_vEnumStart(text);
  bool more = true;
  ULONG index = 0;
  // The index test ends the loop even if the enumerator keeps reporting more glyphs.
  while (more && index <= text->cGlyphs) {
    ULONG count = 0;
    GLYPHPOS *pos = nullptr;
    more = STROBJ_bEnum(text, &count, &pos) != FALSE;
    if (count == 0 && text->pgp != nullptr && index == 0) {
      // A string the engine did not make: its own glyph array.
      count = text->cGlyphs;
      pos = text->pgp;
      more = false;
    }
    for (ULONG i = 0; i < count; ++i, ++index) {
      HGLYPH hg = pos[i].hg;
      GLYPHDATA *gd = nullptr;
      // A glyph that cannot be fetched is skipped and the rest of the string is still drawn.
      if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID *>(&gd)) != 1 || gd == nullptr) continue;
      const GLYPHBITS *gb = gd->gdf.pgb;
      // ptlOrigin leads from the glyph's position to the top left of its bitmap.
      DrawGlyph(surface, gb, pos[i].ptl.x + gb->ptlOrigin.x, pos[i].ptl.y + gb->ptlOrigin.y, value, rects);
    }
    // An empty batch makes no progress, so it ends the loop whatever more says.
    if (count == 0) break;
  }
  if (extra != nullptr) {
    // The array carries no count: a rectangle with zero width or height ends it, and at most 64
    // are read.
    for (int i = 0; i < 64 && extra[i].right != extra[i].left && extra[i].bottom != extra[i].top; ++i)
      FillRect(surface, extra[i], clip, value);
  }
  return static_cast<BOOL>(EndCall(c, TRUE));
}

// Path services: drawn on a bitmap; on a device surface only logged, with the result an
// override gives (TRUE otherwise).
static BOOL PathService(const char *service, SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *stroke,
                        BRUSHOBJ *fill, const POINTL *brushOrigin, FLONG options) {
  CallScope c = BeginCall(service, {surface != nullptr ? surface->iType : -1});
  if (c.forced) return static_cast<BOOL>(EndCall(c, c.result));
  // The kind is confirmed before the cast to EngPath further down; a path object the engine does
  // not know gives FALSE.
  bool known = IsLive(path, ObjKind::kPath) || IsLive(path, ObjKind::kGlyphPath);
  if (surface == nullptr || !known) return static_cast<BOOL>(EndCall(c, FALSE));
  if (surface->iType == STYPE_DEVICE) return static_cast<BOOL>(EndCall(c, TRUE));
  if (!IsBitmap(surface)) return static_cast<BOOL>(EndCall(c, FALSE));
  const PathInk fillInk = InkOf(fill, brushOrigin), strokeInk = InkOf(stroke, brushOrigin);
  // Null brushes become null inks here, which is how RasterPath learns what to skip. options
  // serves as the fill mode.
  RasterPath(surface, static_cast<EngPath *>(path), clip, fill != nullptr ? &fillInk : nullptr, options,
             stroke != nullptr ? &strokeInk : nullptr);
  return static_cast<BOOL>(EndCall(c, TRUE));
}

KORVAPI BOOL WINAPI EngStrokePath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform, BRUSHOBJ *brush,
                                  POINTL *brushOrigin, LINEATTRS *line, MIX) {
  StrokePen pen;
  // Leaves before BeginCall because PathService opens its own scope; the call would otherwise be
  // logged twice.
  if (!PenFromLine(line, xform, &pen)) return PathService("EngStrokePath", surface, path, clip, brush, nullptr, brushOrigin, 0);
  // Wide or styled: the widened outline filled with the winding rule.
  CallScope c = BeginCall("EngStrokePath", {surface != nullptr ? surface->iType : -1});
  if (c.forced) return static_cast<BOOL>(EndCall(c, c.result));
  bool known = IsLive(path, ObjKind::kPath) || IsLive(path, ObjKind::kGlyphPath);
  if (surface == nullptr || !known) return static_cast<BOOL>(EndCall(c, FALSE));
  if (surface->iType == STYPE_DEVICE) return static_cast<BOOL>(EndCall(c, TRUE));
  if (!IsBitmap(surface)) return static_cast<BOOL>(EndCall(c, FALSE));
  // The outline is a temporary path, released on every way out by the unique_ptr.
  std::unique_ptr<EngPath> outline(BuildPath(WidenPath(static_cast<EngPath *>(path)->spec, pen), nullptr, 0));
  const PathInk ink = InkOf(brush, brushOrigin);
  // Where parts of the outline overlap in the same direction the winding sum is 2, still inside;
  // the alternate rule would leave a hole there.
  RasterPath(surface, outline.get(), clip, &ink, FP_WINDINGMODE, nullptr);
  return static_cast<BOOL>(EndCall(c, TRUE));
}

KORVAPI BOOL WINAPI EngFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, POINTL *brushOrigin,
                                MIX, FLONG options) {
  return PathService("EngFillPath", surface, path, clip, nullptr, brush, brushOrigin, options);
}

KORVAPI BOOL WINAPI EngStrokeAndFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *, BRUSHOBJ *stroke,
                                         LINEATTRS *, BRUSHOBJ *fill, POINTL *brushOrigin, MIX, FLONG options) {
  return PathService("EngStrokeAndFillPath", surface, path, clip, stroke, fill, brushOrigin, options);
}
