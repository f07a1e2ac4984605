// Brush realization: GDI's hatches and pattern bitmaps made into the 32 x 32 device
// patterns the printer takes (one bit a pixel with two colours, or 24 bits a pixel), and
// the device brush of a BRUSHOBJ for the drawing hooks.
#include <cstring>

#include "draw_state.h"
#include "images.h"

// Realizes GDI brushes as 32 x 32 patterns and hands them to the drawing hooks. DrvRealizeBrush
// picks one of four sources (hatch, one-bit bitmap, two-colour 8 x 8 bitmap, full colour), builds
// the pattern in a stack buffer, puts the top row first and copies it into memory obtained from
// GDI. BrushGetDevice later returns that stored brush, or fills the Pdev's scratch brush for a
// solid colour. In the one-bit forms a 1 bit stands for firstColour and a 0 bit for secondColour.
const BYTE kHatchPatterns[BRUSH_HATCH_STYLES][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};
// HatchPattern indexes this table directly, so its size must match BRUSH_HATCH_STYLES.
static_assert(sizeof(kHatchPatterns) == 48, "six 8 x 8 hatches");

#define SIDE BRUSH_PATTERN_SIDE
// 32 one-bit pixels fill 4 bytes, and 32 pixels of three bytes fill 96; neither row needs padding.
#define ROW_BITS_BYTES 4u
#define ROW_24_BYTES (SIDE * 3u)

// Bits are only switched on, so the buffer must be zeroed first. The leftmost pixel is the highest
// bit: x = 10, y = 1 sets 0x20 in byte 5.
static void SetBit(BYTE *bits, DWORD x, DWORD y, bool on) {
  if (on) bits[y * ROW_BITS_BYTES + x / 8] |= static_cast<BYTE>(0x80u >> (x % 8));
}

// Row y of a pattern in memory order (row 0 is the first in memory), and whether its rows
// must be reversed to put the top row first.
static const BYTE *MemoryRow(const SURFOBJ *s, LONG y) {
  // With a negative lDelta, pvScan0 points at the highest row in memory. For 8 rows and a delta of
  // -4 the first row is at scan0 - 28 and the step is 4, so row 7 is scan0 itself. y must lie
  // within the bitmap's height.
  const BYTE *scan0 = static_cast<const BYTE *>(s->pvScan0);
  const LONG cy = s->sizlBitmap.cy;
  const ptrdiff_t delta = s->lDelta;
  const BYTE *first = delta < 0 ? scan0 + delta * (cy - 1) : scan0;
  const ptrdiff_t step = delta < 0 ? -delta : delta;
  return first + step * y;
}
static bool BottomUp(const SURFOBJ *s) { return (s->fjBitmap & BMF_TOPDOWN) == 0; }

// Puts the rows top first: a bottom-up pattern read in memory order is reversed once.
static void ReverseRows(BYTE *pattern, DWORD rowBytes) {
  // Sized for the wider of the two row kinds, so rowBytes may not exceed 96.
  BYTE tmp[ROW_24_BYTES];
  // Sixteen swaps exchange row 0 with 31 and so on to 15 with 16; going further would undo them.
  for (DWORD y = 0; y < SIDE / 2; ++y) {
    BYTE *a = pattern + y * rowBytes;
    BYTE *b = pattern + (SIDE - 1 - y) * rowBytes;
    memcpy(tmp, a, rowBytes);
    memcpy(a, b, rowBytes);
    memcpy(b, tmp, rowBytes);
  }
}

// A missing translation, a missing table and an index past its end all give the fallback, so
// callers need no checks of their own.
static DWORD XlateEntry(const XLATEOBJ *xlate, ULONG index, DWORD fallback) {
  if (xlate == nullptr || xlate->pulXlate == nullptr || index >= xlate->cEntries) return fallback;
  return xlate->pulXlate[index];
}

// ---- One bit a pixel ----

static void HatchPattern(ULONG hatch, BYTE *bits) {
  memset(bits, 0, BRUSH_ONE_BIT_BYTES);
  // Each hatch bit becomes a 4 x 4 block: pixel (9, 17) tests bit 0x20 of hatch row 4. The caller
  // must have checked that hatch is within the table.
  for (DWORD y = 0; y < SIDE; ++y) {
    const BYTE row = kHatchPatterns[hatch][y / 4];
    for (DWORD x = 0; x < SIDE; ++x) SetBit(bits, x, y, (row & (0x80u >> (x / 4))) != 0);
  }
}

static bool Pixel1(const SURFOBJ *s, LONG x, LONG y) {
  return (MemoryRow(s, y)[x / 8] & (0x80u >> (x % 8))) != 0;
}

// A one-bit pattern: an 8 x 8 one enlarged twice and repeated, any other repeated; the
// bits inverted (a 0 pixel is a 1 bit).
static void OneBitPattern(const SURFOBJ *s, BYTE *bits) {
  memset(bits, 0, BRUSH_ONE_BIT_BYTES);
  const LONG w = s->sizlBitmap.cx, h = s->sizlBitmap.cy;
  const bool eight = w == 8 && h == 8;
  for (DWORD y = 0; y < SIDE; ++y)
    for (DWORD x = 0; x < SIDE; ++x) {
      // An 8 x 8 pattern doubles to 16 and appears twice each way: x = 18 reads column 1. Other
      // sizes wrap at their own width, so with w = 5, x = 7 reads column 2. Zero dimensions would
      // divide by zero; DrvRealizeBrush rules them out.
      const LONG px = eight ? static_cast<LONG>((x / 2) % 8) : static_cast<LONG>(x % static_cast<DWORD>(w));
      const LONG py = eight ? static_cast<LONG>((y / 2) % 8) : static_cast<LONG>(y % static_cast<DWORD>(h));
      SetBit(bits, x, y, !Pixel1(s, px, py));
    }
}

// The first byte in memory becomes the highest: bytes 10 20 30 read as 0x102030. PatternPixel24
// uses the opposite order, so the two kinds of value must not be mixed.
static DWORD Pixel24Read(const BYTE *p) {
  return (static_cast<DWORD>(p[0]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[2];
}

// Reads 64 packed pixels, so it suits only 8 x 8 patterns, whose 24-byte rows need no padding. A
// third colour gives FALSE and leaves colours untouched; a pattern of one colour succeeds with
// colours[1] = 0.
BOOL PatternTwoColours(const BYTE *bits, ULONG format, DWORD *colours) {
  if (bits == nullptr || colours == nullptr || format != BMF_24BPP) return FALSE;
  DWORD seen[2] = {Pixel24Read(bits), 0};
  DWORD count = 1;
  for (DWORD i = 1; i < 64; ++i) {
    const DWORD v = Pixel24Read(bits + 3 * i);
    if (v == seen[0] || (count == 2 && v == seen[1])) continue;
    if (count == 2) return FALSE;
    seen[count++] = v;
  }
  colours[0] = seen[0];
  colours[1] = seen[1];
  return TRUE;
}

// An 8 x 8 24-bit pattern of two colours as one bit a pixel: 1 where the pixel is the first
// pixel's colour; enlarged twice and repeated.
static void TwoColourPattern(const BYTE *pixels, DWORD first, BYTE *bits) {
  memset(bits, 0, BRUSH_ONE_BIT_BYTES);
  for (DWORD y = 0; y < SIDE; ++y)
    for (DWORD x = 0; x < SIDE; ++x) {
      // Pixel (5, 18) falls on source column 2 of row 1, index 10, whose bytes start at 30.
      const DWORD i = ((y / 2) % 8) * 8 + (x / 2) % 8;
      SetBit(bits, x, y, Pixel24Read(pixels + 3 * i) == first);
    }
}

// ---- 24 bits a pixel ----

static void Put24(BYTE *out, DWORD x, DWORD y, DWORD colour) {
  // Takes colours lowest byte first, as PatternPixel24 returns them, so 24-bit source bytes come
  // out in the same order.
  BYTE *p = out + y * ROW_24_BYTES + x * 3;
  p[0] = static_cast<BYTE>(colour);
  p[1] = static_cast<BYTE>(colour >> 8);
  p[2] = static_cast<BYTE>(colour >> 16);
}

// The colour of pixel (x, y) in memory order, as three bytes lowest first.
static DWORD PatternPixel24(const SURFOBJ *s, const XLATEOBJ *xlate, LONG x, LONG y) {
  const BYTE *row = MemoryRow(s, y);
  switch (s->iBitmapFormat) {
    case BMF_4BPP: {
      const BYTE b = row[x / 2];
      // The high half of the byte is the left pixel. An index missing from the palette gives 0.
      return XlateEntry(xlate, (x % 2) == 0 ? (b >> 4) : (b & 0x0Fu), 0) & 0xFFFFFFu;
    }
    case BMF_8BPP: return XlateEntry(xlate, row[x], 0) & 0xFFFFFFu;
    case BMF_16BPP: {
      const DWORD w = static_cast<DWORD>(row[2 * x]) | (static_cast<DWORD>(row[2 * x + 1]) << 8);
      // Three five-bit fields are scaled by integer division, so 16 becomes 127; the top bit is
      // ignored.
      const DWORD c0 = (w & 0x1Fu) * 255 / 32, c1 = ((w >> 5) & 0x1Fu) * 255 / 32, c2 = ((w >> 10) & 0x1Fu) * 255 / 32;
      return c0 | (c1 << 8) | (c2 << 16);
    }
    case BMF_24BPP: {
      const BYTE *p = row + 3 * x;
      return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16);
    }
    // The fourth byte is dropped, and as with 24-bit pixels the translation is not consulted.
    case BMF_32BPP: {
      const BYTE *p = row + 4 * x;
      return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16);
    }
    default: return 0;
  }
}

// The pattern repeated pixel by pixel into 32 x 32 (an 8 x 8 one four times each way).
static void RepeatedPattern(const SURFOBJ *s, const XLATEOBJ *xlate, BYTE *out) {
  const DWORD w = static_cast<DWORD>(s->sizlBitmap.cx), h = static_cast<DWORD>(s->sizlBitmap.cy);
  for (DWORD y = 0; y < SIDE; ++y)
    for (DWORD x = 0; x < SIDE; ++x)
      Put24(out, x, y, PatternPixel24(s, xlate, static_cast<LONG>(x % w), static_cast<LONG>(y % h)));
}

// FALSE means the pattern was not made and the caller should repeat it pixel by pixel; 8 x 8
// patterns are left to that path on purpose.
BOOL PatternFromScaledBitmap(Pdev *pdev, SURFOBJ *pattern, XLATEOBJ *xlate, BYTE *out) {
  if (pdev == nullptr || pattern == nullptr || out == nullptr) return FALSE;
  if (pattern->iBitmapFormat != BMF_8BPP && pattern->iBitmapFormat != BMF_24BPP) return FALSE;
  const LONG w = pattern->sizlBitmap.cx, h = pattern->sizlBitmap.cy;
  if (w == 8 && h == 8) return FALSE;
  // The tile is chosen by width alone and its sizes all divide 32, so copies meet without a cut. A
  // 6 x 12 pattern is stretched to 16 x 16 and laid down twice each way.
  const LONG tile = w < 3 ? 4 : w < 5 ? 8 : w < 11 ? 16 : 32;
  HBITMAP handle = nullptr;
  SURFOBJ *temp = TempBitmapCreate(pdev, &handle, tile, tile, BMF_24BPP);
  if (temp == nullptr) return FALSE;
  RECTL dst{0, 0, tile, tile};
  RECTL src{0, 0, w, h};
  const BOOL ok = EngStretchBlt(temp, pattern, nullptr, nullptr, xlate, nullptr, nullptr, &dst, &src, nullptr,
                                COLORONCOLOR);
  if (ok) {
    const BYTE *scan0 = static_cast<const BYTE *>(temp->pvScan0);
    for (DWORD y = 0; y < SIDE; ++y) {
      // Following lDelta from pvScan0 visits rows from the top down, so this result must not be
      // reversed again.
      const BYTE *row = scan0 + static_cast<ptrdiff_t>(temp->lDelta) * static_cast<LONG>(y % tile);
      for (DWORD x = 0; x < SIDE; ++x) memcpy(out + y * ROW_24_BYTES + x * 3, row + (x % tile) * 3, 3);
    }
  }
  // Released on both outcomes of the stretch, since the bitmap belongs to this function.
  TempBitmapRelease(temp, handle);
  return ok;
}

// ---- The hook ----

BOOL DrvRealizeBrush(BRUSHOBJ *brush, SURFOBJ *target, SURFOBJ *pattern, SURFOBJ *mask, XLATEOBJ *xlate,
                     ULONG hatch) {
  (void)mask;
  Pdev *pdev = target != nullptr ? reinterpret_cast<Pdev *>(target->dhpdev) : nullptr;
  if (!PdevIsValid(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (brush == nullptr) return FALSE;
  // Positive dimensions are required because the repeating loops take remainders by them.
  const bool hasPattern = pattern != nullptr && pattern->pvScan0 != nullptr && pattern->sizlBitmap.cx > 0 &&
                          pattern->sizlBitmap.cy > 0;
  if (hatch >= BRUSH_HATCH_STYLES && !hasPattern) return FALSE;

  DeviceBrush made;
  memset(&made, 0, sizeof made);
  made.size = SIDE;
  BYTE bits[BRUSH_24BIT_BYTES];
  memset(bits, 0, sizeof bits);
  // Set by the paths that read through MemoryRow; hatches and scaled bitmaps already have their
  // top row first.
  bool fromMemoryOrder = false;

  DWORD two[2] = {0, 0};
  const bool eight = hasPattern && pattern->sizlBitmap.cx == 8 && pattern->sizlBitmap.cy == 8;
  // A valid hatch number wins even if a pattern was passed too.
  if (hatch < BRUSH_HATCH_STYLES) {
    made.kind = BRUSH_ONE_BIT;
    made.bitsPerPixel = 1;
    made.firstColour = XlateEntry(xlate, 1, 0);
    made.secondColour = XlateEntry(xlate, 0, 0xFFFFFF);
    if (xlate == nullptr) made.firstColour = 0, made.secondColour = 0xFFFFFF;
    HatchPattern(hatch, bits);
  } else if (pattern->iBitmapFormat == BMF_1BPP) {
    made.kind = BRUSH_ONE_BIT;
    made.bitsPerPixel = 1;
    // The entries are the other way round from the hatch case because OneBitPattern inverts the
    // bits: a 0 pixel becomes a 1 bit and must take entry 0.
    made.firstColour = xlate != nullptr ? XlateEntry(xlate, 0, 0) : 0;
    made.secondColour = xlate != nullptr ? XlateEntry(xlate, 1, 0xFFFFFF) : 0xFFFFFF;
    OneBitPattern(pattern, bits);
    fromMemoryOrder = true;
  } else if (eight && pattern->iBitmapFormat == BMF_24BPP && PatternTwoColours(MemoryRow(pattern, 0), BMF_24BPP, two)) {
    made.kind = BRUSH_ONE_BIT;
    made.bitsPerPixel = 1;
    // The stored colours are swapped into the device order, but TwoColourPattern gets two[0]
    // unswapped, since it compares against Pixel24Read values.
    made.firstColour = ColorSwapRB(two[0]);
    made.secondColour = ColorSwapRB(two[1]);
    TwoColourPattern(MemoryRow(pattern, 0), two[0], bits);
    fromMemoryOrder = true;
  } else {
    made.kind = BRUSH_BITMAP;
    made.bitsPerPixel = 24;
    made.firstColour = 0;
    made.secondColour = 0xFFFFFF;
    const ULONG format = pattern->iBitmapFormat;
    const bool scaled = (format == BMF_8BPP || format == BMF_24BPP) && PatternFromScaledBitmap(pdev, pattern, xlate, bits);
    if (!scaled) {
      RepeatedPattern(pattern, xlate, bits);
      fromMemoryOrder = true;
    }
  }
  made.patternBytes = made.bitsPerPixel == 24 ? BRUSH_24BIT_BYTES : BRUSH_ONE_BIT_BYTES;
  // Runs on the finished 32 rows, so the row size must follow the depth chosen above.
  if (fromMemoryOrder && hasPattern && BottomUp(pattern))
    ReverseRows(bits, made.bitsPerPixel == 24 ? ROW_24_BYTES : ROW_BITS_BYTES);

  // The block holds the header plus just the bytes used, so a one-bit brush takes far less than a
  // 24-bit one. GDI owns the memory and frees it with the brush.
  const ULONG blockBytes = static_cast<ULONG>(offsetof(RealizedBrush, pattern) + made.patternBytes);
  RealizedBrush *stored = static_cast<RealizedBrush *>(BRUSHOBJ_pvAllocRbrush(brush, blockBytes));
  if (stored == nullptr) return FALSE;
  memcpy(stored->pattern, bits, made.patternBytes);
  // The pointer must aim at the stored copy before the header is saved, because bits disappears on
  // return.
  made.pattern = stored->pattern;
  stored->brush = made;
  return TRUE;
}

DeviceBrush *BrushGetDevice(Pdev *pdev, SURFOBJ *target, BRUSHOBJ *brush, POINTL *origin) {
  (void)target;
  (void)origin;
  if (pdev == nullptr || brush == nullptr) return nullptr;
  DeviceBrush *device = nullptr;
  // 0xFFFFFFFF marks a brush that is not solid; GDI then returns its realization, calling
  // DrvRealizeBrush if there is none yet.
  if (brush->iSolidColor == 0xFFFFFFFFu) {
    RealizedBrush *realized = static_cast<RealizedBrush *>(BRUSHOBJ_pvGetRbrush(brush));
    if (realized == nullptr) return nullptr;
    device = &realized->brush;
  } else {
    // A solid brush reuses the shared scratch, so the result holds only until the next solid
    // request. Clearing it removes the previous brush's pattern fields.
    device = &pdev->drawState.scratch;
    memset(device, 0, sizeof *device);
    device->kind = BRUSH_SOLID;
    device->firstColour = brush->iSolidColor;
    device->secondColour = 0xFFFFFF;
  }
  // Set on each request, as a stored realization may serve many drawing calls.
  device->hostIcm = (brush->flColorType & BR_HOST_ICM) != 0 ? BR_HOST_ICM : 0;
  return device;
}
