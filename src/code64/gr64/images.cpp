// Image records from GDI source bitmaps: a source of a sendable format and size goes out
// from its own rows; any other is first brought by the engine into a temporary bitmap of a
// format, size, orientation or mask state the record can carry. The printer scales.
#include "images.h"

#include <cstring>

#include "draw_state.h"

// Builds image records on the page stream from engine bitmaps. The builders for stretched, copied
// and blitted sources look up the sendable format, decide whether a temporary copy is needed, let
// ImageHold own what they allocate, attach a palette where one is due, and pass an ImageArgs to
// ImageWrite. Two other routes read the source rows straight into a record of their own. The
// raster operation in the draw state is shared: with a mask, the mask image must go first, as it
// leaves the operation the picture needs. Records written piece by piece are withdrawn if a piece
// cannot be had.
#define IMAGE_HEADER_BYTES 56u
#define SOURCE_ROWS_LIMIT 0xA00000ull  // 10 MiB of 24-bit rows

// The first four rows are matched by source format; the last is the fallback, and its source
// format is not compared. The code of a row goes into the record and also indexes the bit and
// palette tables of RecImageRowByRow, where 3 is not usable.
const ImageFormatRow kImageFormats[5] = {
    {BMF_1BPP, 0, BMF_1BPP, FALSE},
    {BMF_4BPP, 1, BMF_4BPP, FALSE},
    {BMF_8BPP, 2, BMF_8BPP, FALSE},
    {BMF_24BPP, 4, BMF_24BPP, FALSE},
    {0, 4, BMF_24BPP, TRUE},  // 16 and 32 bpp and the rest
};
static_assert(sizeof(kImageFormats) / sizeof(kImageFormats[0]) == 5, "four sendable formats and the rest");

const ImageFormatRow &ImageFormatOf(ULONG sourceFormat) {
  for (DWORD i = 0; i < 4; ++i)
    if (kImageFormats[i].sourceFormat == sourceFormat) return kImageFormats[i];
  return kImageFormats[4];
}

static void Put32(BYTE *p, DWORD v) { memcpy(p, &v, sizeof v); }
static LONG Abs(LONG v) { return v < 0 ? -v : v; }

// Tests for an even ramp from black to white, which needs no palette: entry i of n must be i * 255
// / (n - 1) in all three channels. For 16 entries, entry 3 is 51, so 0x333333. A table of another
// size than the format's own, or one running from white to black, is not a ramp.
BOOL IsGreyRamp(ULONG sourceFormat, const XLATEOBJ *xlate) {
  if (xlate == nullptr || xlate->pulXlate == nullptr) return FALSE;
  const ULONG n = xlate->cEntries;
  const bool pair = (sourceFormat == BMF_1BPP && n == 2) || (sourceFormat == BMF_4BPP && n == 16) ||
                    (sourceFormat == BMF_8BPP && n == 256);
  if (!pair) return FALSE;
  for (ULONG i = 0; i < n; ++i) {
    const ULONG g = i * 255 / (n - 1);
    if (xlate->pulXlate[i] != ((g << 16) | (g << 8) | g)) return FALSE;
  }
  return TRUE;
}

// The caller owns the returned pool buffer. Its size follows the format code and not the table, 48
// bytes for code 1, so a short table leaves zeros and a long one is cut. The low byte goes first:
// 0x332211 is stored as 0x11, 0x22, 0x33.
BYTE *ImagePaletteCreate(Pdev *pdev, DWORD code, const XLATEOBJ *xlate) {
  static const DWORD kEntries[3] = {2, 16, 256};
  if (code > 2 || xlate == nullptr || xlate->pulXlate == nullptr) return nullptr;
  const DWORD size = kEntries[code] * 3;
  BYTE *palette = static_cast<BYTE *>(PoolAlloc(pdev->pool, size));
  if (palette == nullptr) return nullptr;
  memset(palette, 0, size);
  const DWORD count = xlate->cEntries < kEntries[code] ? xlate->cEntries : kEntries[code];
  for (DWORD i = 0; i < count; ++i) {
    const ULONG e = xlate->pulXlate[i];
    palette[3 * i] = static_cast<BYTE>(e);
    palette[3 * i + 1] = static_cast<BYTE>(e >> 8);
    palette[3 * i + 2] = static_cast<BYTE>(e >> 16);
  }
  return palette;
}

// ---- Temporary bitmaps ----

SURFOBJ *TempBitmapCreate(Pdev *pdev, HBITMAP *handle, LONG width, LONG height, ULONG format) {
  if (handle != nullptr) *handle = nullptr;
  if (pdev == nullptr || handle == nullptr || width <= 0 || height <= 0) return nullptr;
  SIZEL size{width, height};
  // BMF_NOZEROINIT leaves the pixels undefined, so a caller that does not draw over the whole
  // bitmap has to erase it first.
  HBITMAP bitmap = EngCreateBitmap(size, BitmapStride(format, width), format, BMF_TOPDOWN | BMF_NOZEROINIT, nullptr);
  if (bitmap == nullptr) return nullptr;
  HSURF surface = reinterpret_cast<HSURF>(bitmap);
  SURFOBJ *locked = nullptr;
  // The surface is tied to the device, with no hooks, before it is locked. If either step fails
  // the bitmap is deleted here and the handle stays null, so the caller has nothing to release.
  if (EngAssociateSurface(surface, pdev->engineDevice, 0)) locked = EngLockSurface(surface);
  if (locked == nullptr) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  *handle = bitmap;
  return locked;
}

void TempBitmapRelease(SURFOBJ *surface, HBITMAP handle) {
  if (surface != nullptr) EngUnlockSurface(surface);
  if (handle != nullptr) EngDeleteSurface(reinterpret_cast<HSURF>(handle));
}

// What an operation holds until it returns: the temporary bitmap, the mask bitmap and the
// palette, each released once on every path.
struct ImageHold {
  Pdev *pdev;
  SURFOBJ *temp = nullptr;
  HBITMAP tempHandle = nullptr;
  SURFOBJ *mask = nullptr;
  HBITMAP maskHandle = nullptr;
  BYTE *palette = nullptr;
  explicit ImageHold(Pdev *p) : pdev(p) {}
  ImageHold(const ImageHold &) = delete;
  ImageHold &operator=(const ImageHold &) = delete;
  // Nulling the members makes a second call harmless, so SendMask can give the mask back early and
  // the destructor can still call this.
  void ReleaseMask() {
    TempBitmapRelease(mask, maskHandle);
    mask = nullptr;
    maskHandle = nullptr;
  }
  ~ImageHold() {
    TempBitmapRelease(temp, tempHandle);
    ReleaseMask();
    if (palette != nullptr) PoolFree(pdev->pool, palette);
  }
};

// ---- Writers ----

BOOL ImageWrite(Pdev *pdev, const ImageArgs &image) {
  // The one-piece record is tried first; when that returns null, the same image is written with a
  // separate stream piece for each row.
  if (RecImage(pdev, image) != nullptr) return TRUE;
  return RecImageRowByRow(&pdev->stream, image) != nullptr;
}

// Fills the 56 bytes: 4 single bytes, the record length, then 12 fields of 4 bytes (8 + 48). The
// fields are the destination as a box with right and bottom, the source part, and the destination
// again as origin and size.
static void ImageHeader(BYTE *p, BYTE second, BYTE flags, BYTE fourth, DWORD length, const ImageArgs &a) {
  memset(p, 0, IMAGE_HEADER_BYTES);
  p[0] = REC_IMAGE;
  p[1] = second;
  p[2] = flags;
  p[3] = fourth;
  Put32(p + 4, length);
  const LONG fields[12] = {a.dstX, a.dstY,
                           static_cast<LONG>(static_cast<DWORD>(a.dstX) + static_cast<DWORD>(a.dstW)),
                           static_cast<LONG>(static_cast<DWORD>(a.dstY) + static_cast<DWORD>(a.dstH)),
                           a.srcX, a.srcY, a.srcW, a.srcH, a.dstX, a.dstY, a.dstW, a.dstH};
  for (int i = 0; i < 12; ++i) Put32(p + 8 + 4 * i, static_cast<DWORD>(fields[i]));
}

// The rows must lie exactly rowBytes apart in memory, because the step is worked out from width
// and format and no stride is passed in. Returns the start of the header, or null after
// withdrawing whatever was written.
BYTE *RecImageRowByRow(PageStream *stream, const ImageArgs &a) {
  static const DWORD kBits[5] = {1, 4, 8, 0, 24};
  static const DWORD kPalette[5] = {6, 48, 768, 0, 0};
  const DWORD code = a.format & 0xFu;
  if (stream == nullptr || code > 4 || kBits[code] == 0 || a.srcW <= 0 || a.srcH < 0 || a.firstRow == nullptr)
    return nullptr;
  const DWORD paletteBytes = a.palette != nullptr ? kPalette[code] : 0;
  // Rows are padded to 32 bits: 33 pixels of 1 bit take 8 bytes, 5 pixels of 24 bits take 16. The
  // 64-bit sums let a size past 32 bits be refused below.
  const ULONGLONG rowBytes = ((static_cast<ULONGLONG>(a.srcW) * kBits[code] + 31) / 32) * 4;
  const ULONGLONG length = (IMAGE_HEADER_BYTES + paletteBytes + rowBytes * static_cast<ULONGLONG>(a.srcH) + 3) & ~3ull;
  if (length > 0xFFFFFFFFull || rowBytes > 0xFFFFFFFFull) return nullptr;
  // A 6-byte palette leaves the header 2 bytes short of a multiple of 4: they carry the start
  // of row 0, and each row's piece runs on into the next row.
  const DWORD shift = paletteBytes == 6 ? 2u : 0u;
  // With a 1-bit image of 32 pixels by 2 rows and a palette, the header piece is 56 + 6 + 2 = 64
  // bytes and each row piece 4, which makes 72, the same as the rounded length above.
  const DWORD headerBytes = IMAGE_HEADER_BYTES + paletteBytes + shift;
  BYTE *p = StreamAllocRecord(stream, headerBytes);
  if (p == nullptr) return nullptr;
  const RecordStart start = RecordStartAt(stream, p, headerBytes);
  BYTE flags = static_cast<BYTE>(a.format);
  if (paletteBytes == 0) flags |= 0x20u;
  ImageHeader(p, static_cast<BYTE>(a.format >> 16), flags, static_cast<BYTE>(a.format >> 8),
              static_cast<DWORD>(length), a);
  if (paletteBytes != 0) memcpy(p + IMAGE_HEADER_BYTES, a.palette, paletteBytes);
  // firstRow is the top row in either orientation, so a bottom-up bitmap is walked with a negative
  // step.
  const ptrdiff_t step = a.bottomUp ? -static_cast<ptrdiff_t>(rowBytes) : static_cast<ptrdiff_t>(rowBytes);
  if (shift != 0) {
    if (a.srcH > 0)
      memcpy(p + headerBytes - shift, a.firstRow, shift);
    else
      memset(p + headerBytes - shift, 0, shift);
  }
  const DWORD rowPiece = static_cast<DWORD>(rowBytes);
  for (LONG row = 0; row < a.srcH; ++row) {
    BYTE *out = StreamAllocRecord(stream, rowPiece);
    if (out == nullptr) {
      RecordWithdraw(stream, start);
      return nullptr;
    }
    const BYTE *src = a.firstRow + step * row;
    // With a shift of 2 and 4-byte rows, the first piece holds bytes 2 and 3 of row 0 and then
    // bytes 0 and 1 of row 1. The last piece ends in zeros, as no row follows it.
    memcpy(out, src + shift, rowPiece - shift);
    if (shift != 0) {
      if (row + 1 < a.srcH)
        memcpy(out + rowPiece - shift, src + step, shift);
      else
        memset(out + rowPiece - shift, 0, shift);
    }
  }
  return p;
}

// Device rectangle of a destination given in any order: its top-left and its extents.
static void OrderedRect(const RECTL *r, LONG *x, LONG *y, LONG *w, LONG *h) {
  *x = r->left < r->right ? r->left : r->right;
  *y = r->top < r->bottom ? r->top : r->bottom;
  *w = Abs(r->right - r->left);
  *h = Abs(r->bottom - r->top);
}

// Copies the wanted part of a 24-bit source at its own size into one record, without a temporary
// bitmap. Null means that it does not apply or the stream had no room, and ImageFromCopyBits then
// goes on with an engine copy.
BYTE *RecImageDirect24(Pdev *pdev, SURFOBJ *source, POINTL *sourceOrigin, RECTL *dest) {
  if (pdev == nullptr || source == nullptr || sourceOrigin == nullptr || dest == nullptr) return nullptr;
  if (source->iBitmapFormat != BMF_24BPP || source->pvScan0 == nullptr) return nullptr;
  LONG x, y, w, h;
  OrderedRect(dest, &x, &y, &w, &h);
  const POINTL o = *sourceOrigin;
  if (w <= 0 || h <= 0 || o.x < 0 || o.y < 0) return nullptr;
  if (static_cast<LONGLONG>(o.x) + w > source->sizlBitmap.cx || static_cast<LONGLONG>(o.y) + h > source->sizlBitmap.cy)
    return nullptr;
  const ULONGLONG stride = (static_cast<ULONGLONG>(w) * 3 + 3) & ~3ull;
  const ULONGLONG length = IMAGE_HEADER_BYTES + stride * static_cast<ULONGLONG>(h);
  if (length > 0xFFFFFFFFull) return nullptr;
  BYTE *p = StreamAllocRecord(&pdev->stream, static_cast<DWORD>(length));
  if (p == nullptr) return nullptr;
  ImageArgs a{x, y, w, h, 0, 0, w, h, 4, nullptr, nullptr, FALSE};
  ImageHeader(p, 0, 0x24, 0, static_cast<DWORD>(length), a);
  BYTE *data = p + IMAGE_HEADER_BYTES;
  // Clearing the data first leaves the padding at each row's end zero: 5 pixels use 15 of 16
  // bytes.
  memset(data, 0, static_cast<size_t>(stride * static_cast<ULONGLONG>(h)));
  const BYTE *scan0 = static_cast<const BYTE *>(source->pvScan0);
  for (LONG row = 0; row < h; ++row)
    memcpy(data + stride * static_cast<ULONGLONG>(row),
           scan0 + static_cast<ptrdiff_t>(source->lDelta) * (o.y + row) + static_cast<ptrdiff_t>(o.x) * 3,
           static_cast<size_t>(w) * 3);
  return p;
}

// ---- From the source rows ----

// The 32-bpp route: each (kept) row through a one-row 24-bit bitmap, all of it or its even
// pixels into one output row each.
static BOOL SourceRows32(Pdev *pdev, SURFOBJ *source, const RECTL &src, LONG sy, LONG sw, LONG rows, LONG rowStep,
                         bool halve, DWORD stride, XLATEOBJ *xlate, COLORADJUSTMENT *adjust, POINTL *halftoneOrigin) {
  HBITMAP handle = nullptr;
  SURFOBJ *line = TempBitmapCreate(pdev, &handle, sw, 1, BMF_24BPP);
  if (line == nullptr) return FALSE;
  BOOL ok = TRUE;
  const LONG left = src.left < src.right ? src.left : src.right;
  for (LONG r = 0; r < rows && ok; ++r) {
    const LONG at = sy + r * rowStep;
    RECTL from{left, at, left + sw, at + 1};
    RECTL to{0, 0, sw, 1};
    EngStretchBlt(line, source, nullptr, nullptr, xlate, adjust, halftoneOrigin, &to, &from, nullptr, COLORONCOLOR);
    BYTE *out = StreamAllocRecord(&pdev->stream, stride);
    if (out == nullptr) {
      ok = FALSE;
      break;
    }
    memset(out, 0, stride);
    const BYTE *in = static_cast<const BYTE *>(line->pvScan0);
    if (!halve) {
      memcpy(out, in, static_cast<size_t>(sw) * 3);
    } else {
      // Pixel k of the output is pixel 2k of the row: a width of 5 gives pixels 0 and 2, and the
      // odd last pixel is dropped.
      for (LONG k = 0; k < sw / 2; ++k) memcpy(out + 3 * k, in + 6 * k, 3);
    }
  }
  TempBitmapRelease(line, handle);
  return ok;
}

// StretchImage turns to this when its temporary bitmap cannot be had. It needs no bitmap for 8 and
// 24 bits, whose bytes pass unchanged, and a one-row bitmap for 32 bits, where the engine applies
// the translation.
BYTE *ImageFromSourceRows(Pdev *pdev, SURFOBJ *source, RECTL *sourceRect, RECTL *dest, XLATEOBJ *xlate,
                          COLORADJUSTMENT *adjust, POINTL *halftoneOrigin, BOOL greyRamp) {
  if (pdev == nullptr || source == nullptr || sourceRect == nullptr || dest == nullptr || source->pvScan0 == nullptr)
    return nullptr;
  DWORD readBytes = 0, writeBytes = 0;
  const ULONG format = source->iBitmapFormat;
  if (format == BMF_24BPP) readBytes = 3, writeBytes = 3;
  else if (format == BMF_8BPP) readBytes = 1, writeBytes = 1;
  else if (format == BMF_32BPP) readBytes = 4, writeBytes = 3;
  else return nullptr;
  const bool withPalette = format == BMF_8BPP && xlate != nullptr && xlate->pulXlate != nullptr && !greyRamp;
  LONG x, y, w, h, sx, sy, sw, sh;
  OrderedRect(dest, &x, &y, &w, &h);
  OrderedRect(sourceRect, &sx, &sy, &sw, &sh);
  if (sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || static_cast<LONGLONG>(sx) + sw > source->sizlBitmap.cx ||
      static_cast<LONGLONG>(sy) + sh > source->sizlBitmap.cy)
    return nullptr;
  // Only 32-bit sources are halved: when the destination is smaller both ways, or when the rows
  // would take over 10 MiB at 3 bytes a pixel. 2000 by 1748 pixels come to 10,488,000 bytes, just
  // past the 10,485,760 allowed.
  const bool halve = format == BMF_32BPP &&
                     ((w < sw && h < sh) || static_cast<ULONGLONG>(sw) * static_cast<ULONGLONG>(sh) * 3 > SOURCE_ROWS_LIMIT);
  const LONG outW = halve ? sw / 2 : sw, outH = halve ? sh / 2 : sh;
  const ULONGLONG stride64 = (static_cast<ULONGLONG>(outW) * writeBytes + 3) & ~3ull;
  const DWORD paletteBytes = withPalette ? 768u : 0u;
  const ULONGLONG length = IMAGE_HEADER_BYTES + paletteBytes + stride64 * static_cast<ULONGLONG>(outH);
  if (length > 0xFFFFFFFFull) return nullptr;
  const DWORD stride = static_cast<DWORD>(stride64);
  BYTE *p = StreamAllocRecord(&pdev->stream, IMAGE_HEADER_BYTES + paletteBytes);
  if (p == nullptr) return nullptr;
  const RecordStart start = RecordStartAt(&pdev->stream, p, IMAGE_HEADER_BYTES + paletteBytes);
  // Halving a source 1 pixel wide or high leaves nothing, so the header piece just taken is given
  // back.
  if (outW == 0 || outH == 0) {
    RecordWithdraw(&pdev->stream, start);
    return nullptr;
  }
  // Bit 0x20 goes with a record that has no palette, as in RecImageRowByRow; the low bits are the
  // format code, 2 or 4.
  const BYTE flags = format == BMF_8BPP ? static_cast<BYTE>(withPalette ? 0x02u : 0x22u) : 0x24u;
  ImageArgs a{x, y, w, h, 0, 0, outW, outH, 0, nullptr, nullptr, FALSE};
  ImageHeader(p, halve ? 2 : 0, flags, 0, static_cast<DWORD>(length), a);
  if (withPalette) {
    // The palette at its full size: the translation's entries (at most 256), zeros after.
    memset(p + IMAGE_HEADER_BYTES, 0, 768);
    const DWORD count = xlate->cEntries < 256 ? xlate->cEntries : 256;
    for (DWORD i = 0; i < count; ++i) {
      const ULONG e = xlate->pulXlate[i];
      BYTE *at = p + IMAGE_HEADER_BYTES + 3 * i;
      at[0] = static_cast<BYTE>(e);
      at[1] = static_cast<BYTE>(e >> 8);
      at[2] = static_cast<BYTE>(e >> 16);
    }
  }
  BOOL ok = TRUE;
  if (format == BMF_32BPP) {
    ok = SourceRows32(pdev, source, *sourceRect, sy, sw, outH, halve ? 2 : 1, halve, stride, xlate, adjust,
                      halftoneOrigin);
  } else {
    const BYTE *scan0 = static_cast<const BYTE *>(source->pvScan0);
    for (LONG row = 0; row < sh && ok; ++row) {
      BYTE *out = StreamAllocRecord(&pdev->stream, stride);
      if (out == nullptr) {
        ok = FALSE;
        break;
      }
      memset(out, 0, stride);
      memcpy(out, scan0 + static_cast<ptrdiff_t>(source->lDelta) * (sy + row) + static_cast<ptrdiff_t>(sx) * readBytes,
             static_cast<size_t>(sw) * readBytes);
    }
  }
  if (!ok) {
    RecordWithdraw(&pdev->stream, start);
    return nullptr;
  }
  return p;
}

// ---- The builders ----

// The translation the engine copy takes: none when the temporary format is the source's
// (indices and BGR bytes pass unchanged, the palette describes them).
static XLATEOBJ *CopyXlate(const ImageFormatRow &row, const SURFOBJ *source, XLATEOBJ *xlate) {
  return row.tempFormat == source->iBitmapFormat ? nullptr : xlate;
}

// Palette (none for code 4, no translation or a grey ramp) and the host-ICM bit; FALSE
// when a palette was due and the pool refused it.
static BOOL PaletteAndIcm(ImageHold &hold, const ImageFormatRow &row, XLATEOBJ *xlate, BOOL grey, DWORD *format) {
  // The bit is set before the early return, so that a 24-bit image without a palette carries it
  // too.
  if (xlate != nullptr && (xlate->flXlate & XO_HOST_ICM) != 0) *format |= IMAGE_HOST_ICM;
  if (row.code == 4 || xlate == nullptr || xlate->pulXlate == nullptr || grey) return TRUE;
  hold.palette = ImagePaletteCreate(hold.pdev, row.code, xlate);
  return hold.palette != nullptr;
}

static ImageArgs SentImage(LONG x, LONG y, LONG w, LONG h, LONG sx, LONG sy, LONG sw, LONG sh, DWORD format,
                           const SURFOBJ *sent, const BYTE *palette) {
  return ImageArgs{x, y, w, h, sx, sy, sw, sh, format, static_cast<const BYTE *>(sent->pvScan0), palette,
                   (sent->fjBitmap & BMF_TOPDOWN) == 0};
}

// The mask route's first record: the mask (or its inverse) as a one-bit image under ROP
// 0xEE, the ROP left at 0x88 for the image that follows.
static BOOL SendMask(ImageHold &hold, SURFOBJ *mask, POINTL *maskOrigin, ROP4 rop4, LONG x, LONG y, LONG dw, LONG dh,
                     LONG w, LONG h) {
  Pdev *pdev = hold.pdev;
  hold.mask = TempBitmapCreate(pdev, &hold.maskHandle, w, h, BMF_1BPP);
  if (hold.mask == nullptr) return FALSE;
  RECTL r{0, 0, w, h};
  POINTL zero{0, 0};
  if (!EngEraseSurface(hold.mask, &r, 0xFFFFFF)) return FALSE;
  // The bitmap starts as all ones. 0xCCCC copies the mask over them; 0x6666 is source XOR
  // destination, which turns a mask bit of 1 into 0 and so gives the inverse for 0xCCAA.
  if (!EngBitBlt(hold.mask, mask, nullptr, nullptr, nullptr, &r, maskOrigin != nullptr ? maskOrigin : &zero, nullptr,
                 nullptr, nullptr, rop4 == 0xAACC ? 0xCCCC : 0x6666))
    return FALSE;
  // In GDI's codes 0xEE is source OR destination and 0x88 source AND destination. The mask image
  // goes out under the first and the picture after it under the second. The picture's bitmap is
  // erased to white, so the AND leaves the page as it is outside the drawn pixels.
  if (!StateSetRop(pdev, 0xEE)) return FALSE;
  ImageArgs a{x, y, dw, dh, 0, 0, w, h, 0, static_cast<const BYTE *>(hold.mask->pvBits), nullptr, FALSE};
  if (!ImageWrite(pdev, a)) return FALSE;
  hold.ReleaseMask();
  return StateSetRop(pdev, 0x88);
}

// Each of the two codes pairs a plain copy (0xCC) with leaving the destination alone (0xAA), so
// the mask alone decides which pixels are drawn. With any other code the builders ignore the mask.
static bool MaskRoute(SURFOBJ *mask, ROP4 rop4) { return mask != nullptr && (rop4 == 0xAACC || rop4 == 0xCCAA); }

static BOOL StretchImage(Pdev *pdev, XLATEOBJ *xlate, SURFOBJ *source, COLORADJUSTMENT *adjust,
                         POINTL *halftoneOrigin, RECTL *dest, RECTL *sourceRect, SURFOBJ *mask, POINTL *maskOrigin,
                         ROP4 rop4) {
  if (pdev == nullptr || source == nullptr || dest == nullptr || sourceRect == nullptr || source->pvScan0 == nullptr)
    return FALSE;
  // 1. The source rectangle cut to the bitmap; nothing of the bitmap left in it draws
  // nothing (and reads nothing outside the bitmap).
  RECTL src = *sourceRect;
  const SIZEL bm = source->sizlBitmap;
  if (bm.cy != 0) {
    // hi and lo refer into src, so a flipped rectangle stays flipped when cut: in a bitmap of 100
    // rows, top 120 and bottom -10 become 100 and 0.
    LONG &hi = src.top > src.bottom ? src.top : src.bottom;
    LONG &lo = src.top > src.bottom ? src.bottom : src.top;
    if (hi > bm.cy) hi = bm.cy;
    if (lo < 0) lo = 0;
    if (hi <= lo) return TRUE;
  }
  if (bm.cx != 0) {
    LONG &hi = src.left > src.right ? src.left : src.right;
    LONG &lo = src.left > src.right ? src.right : src.left;
    if (hi > bm.cx) hi = bm.cx;
    if (lo < 0) lo = 0;
    if (hi <= lo) return TRUE;
  }
  // 2.-3. Device position and signed size, the source part.
  const LONG x = dest->left < dest->right ? dest->left : dest->right;
  const LONG y = dest->top < dest->bottom ? dest->top : dest->bottom;
  // The signs are kept for now: a negative width or height asks for mirroring, which the engine
  // copy does before the record is written with plain sizes.
  const LONG dw = dest->right - dest->left, dh = dest->bottom - dest->top;
  const LONG sx = src.left, sy = src.top;
  LONG sw = src.right - src.left, sh = src.bottom - src.top;
  // 4.-7. Format and whether a copy is needed.
  const ImageFormatRow &row = ImageFormatOf(source->iBitmapFormat);
  DWORD format = row.code;
  // A copy is needed unless the whole bitmap goes out unflipped in its own format. A flipped
  // source has a negative size, which also differs from the bitmap's.
  bool convert = row.forced || sw != bm.cx || sh != bm.cy || dw < 0 || dh < 0;
  const BOOL grey = xlate != nullptr ? IsGreyRamp(source->iBitmapFormat, xlate) : FALSE;
  const bool deep = source->iBitmapFormat == BMF_24BPP || source->iBitmapFormat == BMF_32BPP;
  const bool ropCopy = pdev->drawState.ropValid != 0 && pdev->drawState.rop == 0xCC;
  if (pdev->noEnlargement != 0 && ropCopy && deep && sw != 0 && sh != 0 && dw != 0 && dh != 0 &&
      (Abs(sw) > Abs(dw) || Abs(sh) > Abs(dh))) {
    // Shrinks on paper: the engine reduces it to device size before it is sent.
    convert = true;
    // Both sizes become the device size even if only one direction shrinks: 3000 by 100 drawn at
    // 600 by 200 gives a 600 by 200 copy.
    sw = Abs(dw);
    sh = Abs(dh);
  }
  const bool masked = MaskRoute(mask, rop4);
  if (masked) convert = true;

  ImageHold hold(pdev);
  const SURFOBJ *sent = source;
  LONG outX = sx, outY = sy, outW = sw, outH = sh;
  if (convert) {
    const LONG w = Abs(sw), h = Abs(sh);
    RECTL temp{0, 0, w, h};
    // Swapped edges make the engine mirror the picture while copying, and the record's sizes stay
    // positive.
    if (dw < 0) temp.left = w, temp.right = 0;
    if (dh < 0) temp.top = h, temp.bottom = 0;
    if (masked && !SendMask(hold, mask, maskOrigin, rop4, x, y, Abs(dw), Abs(dh), w, h)) return FALSE;
    XLATEOBJ *copyXlate = CopyXlate(row, source, xlate);
    hold.temp = TempBitmapCreate(pdev, &hold.tempHandle, w, h, row.tempFormat);
    if (hold.temp == nullptr) {
      const ULONG f = source->iBitmapFormat;
      if ((f == BMF_8BPP || f == BMF_24BPP || f == BMF_32BPP) && bm.cx > 0 && bm.cy > 0)
        return ImageFromSourceRows(pdev, source, &src, dest, xlate, adjust, halftoneOrigin, grey) != nullptr;
      // Memory is short: a half to a fifth of the resolution, without the mask.
      for (LONG d = 2; d <= 5 && hold.temp == nullptr; ++d) {
        // 1000 by 600 is tried as 500 by 300, then 333 by 200, down to 200 by 120. The corners are
        // divided too, so swapped edges still mirror.
        const LONG rw = Abs(sw / d), rh = Abs(sh / d);
        if (rw == 0 || rh == 0) return FALSE;
        RECTL reduced{temp.left / d, temp.top / d, temp.right / d, temp.bottom / d};
        hold.temp = TempBitmapCreate(pdev, &hold.tempHandle, rw, rh, row.tempFormat);
        if (hold.temp == nullptr) continue;
        if (!EngStretchBlt(hold.temp, source, nullptr, nullptr, copyXlate, adjust, halftoneOrigin, &reduced, &src,
                           nullptr, COLORONCOLOR))
          return FALSE;
        sw = rw;
        sh = rh;
        format |= IMAGE_REDUCED;
      }
      if (hold.temp == nullptr) return FALSE;
    } else if (masked) {
      // The mask keeps some pixels undrawn, and the new bitmap's contents are undefined, so it is
      // made white first.
      if (!EngEraseSurface(hold.temp, &temp, 0xFFFFFF)) return FALSE;
      if (!EngStretchBltROP(hold.temp, source, mask, nullptr, copyXlate, adjust, halftoneOrigin, &temp, &src,
                            maskOrigin, COLORONCOLOR, nullptr, rop4))
        return FALSE;
    } else if (!EngStretchBlt(hold.temp, source, nullptr, nullptr, copyXlate, adjust, halftoneOrigin, &temp, &src,
                              nullptr, COLORONCOLOR)) {
      return FALSE;
    }
    sent = hold.temp;
    outX = 0;
    outY = 0;
    outW = Abs(sw);
    outH = Abs(sh);
  }
  if (!PaletteAndIcm(hold, row, xlate, grey, &format)) return FALSE;
  return ImageWrite(pdev, SentImage(x, y, Abs(dw), Abs(dh), outX, outY, outW, outH, format, sent, hold.palette));
}

// Where the page buffer stands before a builder runs.
static RecordStart BufferMark(const PageStream &stream) {
  // These values must be taken before the builder writes anything; the counts let KeepWhole see
  // whether records were added and whether the buffer was flushed since.
  return RecordStart{stream.current, stream.current->write, stream.buffered, stream.records, stream.flushes};
}

// A builder that failed after the mask route's first records gives them back (while still
// buffered): no part of the image stays, and the ROP is sent again next time.
static BOOL KeepWhole(Pdev *pdev, const RecordStart &mark, BOOL ok) {
  PageStream &stream = pdev->stream;
  if (!ok && stream.records != mark.records && stream.flushes == mark.flushes) {
    RecordWithdraw(&stream, mark);
    pdev->drawState.ropValid = 0;
  }
  return ok;
}

BOOL ImageFromStretchBlt(Pdev *pdev, XLATEOBJ *xlate, SURFOBJ *source, COLORADJUSTMENT *adjust,
                         POINTL *halftoneOrigin, RECTL *dest, RECTL *sourceRect, SURFOBJ *mask, POINTL *maskOrigin,
                         ROP4 rop4) {
  if (pdev == nullptr) return FALSE;
  const RecordStart mark = BufferMark(pdev->stream);
  return KeepWhole(pdev, mark,
                   StretchImage(pdev, xlate, source, adjust, halftoneOrigin, dest, sourceRect, mask, maskOrigin, rop4));
}

// Copies without scaling. No mark is taken here: this route sends no mask image and changes no
// raster operation, and its one record is the last thing it writes.
BOOL ImageFromCopyBits(Pdev *pdev, XLATEOBJ *xlate, SURFOBJ *source, POINTL *sourceOrigin, RECTL *dest) {
  if (pdev == nullptr || source == nullptr || dest == nullptr || source->pvScan0 == nullptr) return FALSE;
  LONG x, y, w, h;
  OrderedRect(dest, &x, &y, &w, &h);
  const LONG cx = Abs(source->sizlBitmap.cx), cy = Abs(source->sizlBitmap.cy);
  const ImageFormatRow &row = ImageFormatOf(source->iBitmapFormat);
  DWORD format = row.code;
  bool convert = row.forced;
  if (cx != w || cy != h) {
    if (source->iBitmapFormat == BMF_24BPP && source->sizlBitmap.cx > 0 && source->sizlBitmap.cy > 0 &&
        sourceOrigin != nullptr && RecImageDirect24(pdev, source, sourceOrigin, dest) != nullptr)
      return TRUE;
    convert = true;
  }
  const BOOL grey = IsGreyRamp(source->iBitmapFormat, xlate);
  ImageHold hold(pdev);
  const SURFOBJ *sent = source;
  if (convert) {
    const POINTL o = sourceOrigin != nullptr ? *sourceOrigin : POINTL{0, 0};
    // The size is cut to what the source holds past the origin: 100 columns from 30 leave 70 for a
    // width of 80. If nothing is left, TempBitmapCreate refuses the size and the call fails.
    if (cx - o.x < w) w = cx - o.x;
    if (cy - o.y < h) h = cy - o.y;
    hold.temp = TempBitmapCreate(pdev, &hold.tempHandle, w, h, row.tempFormat);
    if (hold.temp == nullptr) return FALSE;
    RECTL temp{0, 0, w, h};
    POINTL from = o;
    if (!EngCopyBits(hold.temp, source, nullptr, CopyXlate(row, source, xlate), &temp, &from)) return FALSE;
    sent = hold.temp;
  }
  if (!PaletteAndIcm(hold, row, xlate, grey, &format)) return FALSE;
  return ImageWrite(pdev, SentImage(x, y, w, h, 0, 0, w, h, format, sent, hold.palette));
}

static BOOL BlitImage(Pdev *pdev, XLATEOBJ *xlate, SURFOBJ *source, RECTL *target, POINTL *sourceOrigin,
                      SURFOBJ *mask, POINTL *maskOrigin, ROP4 rop4) {
  if (pdev == nullptr || source == nullptr || sourceOrigin == nullptr || target == nullptr ||
      source->pvScan0 == nullptr)
    return FALSE;
  const LONG x = target->left, y = target->top;
  const LONG w = target->right - target->left, h = target->bottom - target->top;
  LONG sx = sourceOrigin->x, sy = sourceOrigin->y;
  LONG sw = source->sizlBitmap.cx, sh = source->sizlBitmap.cy;
  const ImageFormatRow &row = ImageFormatOf(source->iBitmapFormat);
  DWORD format = row.code | IMAGE_FROM_BITBLT;
  const bool masked = MaskRoute(mask, rop4);
  const bool convert = row.forced || sw != w || sh != h || masked;
  const BOOL grey = IsGreyRamp(source->iBitmapFormat, xlate);
  ImageHold hold(pdev);
  const SURFOBJ *sent = source;
  if (convert) {
    sx = 0;
    sy = 0;
    // Nothing is scaled on this route, so the temporary bitmap has the target's size and the
    // source is copied into it pixel for pixel from sourceOrigin.
    sw = Abs(w);
    sh = Abs(h);
    RECTL temp{0, 0, sw, sh};
    if (masked && !SendMask(hold, mask, maskOrigin, rop4, x, y, sw, sh, sw, sh)) return FALSE;
    hold.temp = TempBitmapCreate(pdev, &hold.tempHandle, sw, sh, row.tempFormat);
    if (hold.temp == nullptr) return FALSE;
    XLATEOBJ *copyXlate = CopyXlate(row, source, xlate);
    if (masked) {
      // The masked copy leaves some pixels untouched; white there keeps the later AND from
      // changing the page.
      if (!EngEraseSurface(hold.temp, &temp, 0xFFFFFF)) return FALSE;
      if (!EngBitBlt(hold.temp, source, mask, nullptr, copyXlate, &temp, sourceOrigin, maskOrigin, nullptr, nullptr,
                     rop4))
        return FALSE;
    } else if (!EngBitBlt(hold.temp, source, nullptr, nullptr, copyXlate, &temp, sourceOrigin, nullptr, nullptr,
                          nullptr, 0xCCCC)) {
      return FALSE;
    }
    sent = hold.temp;
  }
  if (!PaletteAndIcm(hold, row, xlate, grey, &format)) return FALSE;
  return ImageWrite(pdev, SentImage(x, y, w, h, sx, sy, sw, sh, format, sent, hold.palette));
}

BOOL ImageFromBitBlt(Pdev *pdev, XLATEOBJ *xlate, SURFOBJ *source, POINTL *brushOrigin, RECTL *target,
                     POINTL *sourceOrigin, SURFOBJ *mask, POINTL *maskOrigin, ROP4 rop4) {
  (void)brushOrigin;
  if (pdev == nullptr) return FALSE;
  // Taken before the builder runs, so that a mask already written can be withdrawn if the picture
  // fails.
  const RecordStart mark = BufferMark(pdev->stream);
  return KeepWhole(pdev, mark, BlitImage(pdev, xlate, source, target, sourceOrigin, mask, maskOrigin, rop4));
}
