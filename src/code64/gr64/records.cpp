// The fixed page records: rectangle, line attributes, ROP, mix, clip reset and the page
// begin and end records, each written whole into its reservation.
#include "records.h"

#include <cstring>

static void Put16(BYTE *p, WORD v) { memcpy(p, &v, sizeof v); }
static void Put32(BYTE *p, DWORD v) { memcpy(p, &v, sizeof v); }
static void PutRect(BYTE *p, const RECTL *r) {
  RECTL zero{0, 0, 0, 0};
  if (r == nullptr) r = &zero;
  Put32(p, static_cast<DWORD>(r->left));
  Put32(p + 4, static_cast<DWORD>(r->top));
  Put32(p + 8, static_cast<DWORD>(r->right));
  Put32(p + 12, static_cast<DWORD>(r->bottom));
}

// A zeroed record of n bytes with its opcode.
static BYTE *Reserve(PageStream *stream, DWORD n, BYTE opcode) {
  BYTE *p = StreamAllocRecord(stream, n);
  if (p == nullptr) return nullptr;
  memset(p, 0, n);
  p[0] = opcode;
  return p;
}

BYTE *RecRect(PageStream *stream, const RECTL *rect, const RECTL *second, BYTE operation) {
  const DWORD length = (operation == 5 || operation == 6) ? 24u : 40u;
  BYTE *p = Reserve(stream, length, REC_RECT);
  if (p == nullptr) return nullptr;
  p[2] = operation;
  Put32(p + 4, length);
  PutRect(p + 8, rect);
  if (length == 40) PutRect(p + 24, second);
  return p;
}

BYTE *RecLineStyle(PageStream *stream, WORD width, DWORD dashPattern, BYTE dashUnit) {
  BYTE *p = Reserve(stream, 8, REC_LINE_STYLE);
  if (p == nullptr) return nullptr;
  p[1] = dashUnit;
  Put16(p + 2, width);
  Put32(p + 4, dashPattern);
  return p;
}

static BYTE *OneByteRecord(PageStream *stream, BYTE opcode, BYTE value) {
  BYTE *p = Reserve(stream, 4, opcode);
  if (p != nullptr) p[1] = value;
  return p;
}

BYTE *RecDashOffset(PageStream *stream, BYTE offset) { return OneByteRecord(stream, REC_DASH_OFFSET, offset); }
BYTE *RecLineCap(PageStream *stream, BYTE cap) { return OneByteRecord(stream, REC_LINE_CAP, cap); }

BYTE *RecLineJoin(PageStream *stream, BYTE join, DWORD miterLimit) {
  BYTE *p = Reserve(stream, 8, REC_LINE_JOIN);
  if (p == nullptr) return nullptr;
  p[1] = join;
  Put32(p + 4, miterLimit);
  return p;
}

BYTE *RecRop(PageStream *stream, BYTE rop3) { return OneByteRecord(stream, REC_ROP, rop3 == 0xF0 ? 0xCC : rop3); }
BYTE *RecMix(PageStream *stream, BYTE mode) { return OneByteRecord(stream, REC_MIX, mode); }
BYTE *RecClipReset(PageStream *stream) { return OneByteRecord(stream, REC_CLIP_RESET, 0); }

BYTE *RecPageBegin(PageStream *stream, LONG width, LONG height, WORD xResolution, WORD yResolution) {
  BYTE *p = Reserve(stream, 16, REC_PAGE_BEGIN);
  if (p == nullptr) return nullptr;
  Put32(p + 4, static_cast<DWORD>(width));
  Put32(p + 8, static_cast<DWORD>(height));
  Put16(p + 12, xResolution);
  Put16(p + 14, yResolution);
  return p;
}

BYTE *RecPageEnd(PageStream *stream) { return OneByteRecord(stream, REC_PAGE_END, 0); }

// ---- Image ----

#define IMAGE_HEADER_BYTES 56u
#define IMAGE_CHUNK_BYTES 1048576u

struct ImageShape {
  DWORD code;
  DWORD bitsPerPixel;
  DWORD paletteBytes;
  ULONGLONG rowBytes;      // of the source
  ULONGLONG outRowBytes;   // as written (grey rows are narrower)
  BOOL grey;
  BOOL hasPalette;
};

static BOOL ShapeOf(const Pdev *pdev, const ImageArgs &a, BOOL allowGrey, ImageShape *shape) {
  static const DWORD kBits[5] = {1, 4, 8, 0, 24};
  static const DWORD kPalette[5] = {6, 48, 768, 0, 0};
  const DWORD code = a.format & 0xFu;
  if (code > 4 || kBits[code] == 0 || a.srcW <= 0 || a.srcH < 0 || a.firstRow == nullptr) return FALSE;
  shape->code = code;
  shape->bitsPerPixel = kBits[code];
  shape->hasPalette = a.palette != nullptr && kPalette[code] != 0;
  shape->paletteBytes = shape->hasPalette ? kPalette[code] : 0;
  shape->rowBytes = ((static_cast<ULONGLONG>(a.srcW) * shape->bitsPerPixel + 31) / 32) * 4;
  shape->grey = allowGrey && (pdev->colourMachine == 0 || pdev->colourMode == 1) && a.format == 4;
  shape->outRowBytes = shape->grey ? ((static_cast<ULONGLONG>(a.srcW) * 8 + 31) / 32) * 4 : shape->rowBytes;
  if (shape->grey) shape->paletteBytes = 0, shape->hasPalette = FALSE;
  return shape->rowBytes != 0;
}

static ULONGLONG RecordLength(const ImageShape &shape, const ImageArgs &a) {
  return (IMAGE_HEADER_BYTES + shape.paletteBytes + static_cast<ULONGLONG>(a.srcH) * shape.outRowBytes + 3) & ~3ull;
}

static void ImageHeader(const Pdev *pdev, const ImageShape &shape, const ImageArgs &a, DWORD length, BYTE *p) {
  memset(p, 0, IMAGE_HEADER_BYTES);
  p[0] = REC_IMAGE;
  p[1] = static_cast<BYTE>(a.format >> 16);
  BYTE low = static_cast<BYTE>(a.format);
  if (shape.grey) low = static_cast<BYTE>((low & 0xF0u) | 0x10u | 0x02u);
  if (!shape.hasPalette) low |= 0x20u;
  p[2] = low;
  p[3] = static_cast<BYTE>((a.format >> 8) | (pdev->banding != 0 ? 4u : 0u));
  Put32(p + 4, length);
  // Wrapping sums: the rectangle carries what the caller gave, bit for bit.
  const LONG right = static_cast<LONG>(static_cast<DWORD>(a.dstX) + static_cast<DWORD>(a.dstW));
  const LONG bottom = static_cast<LONG>(static_cast<DWORD>(a.dstY) + static_cast<DWORD>(a.dstH));
  RECTL dst{a.dstX, a.dstY, right, bottom};
  PutRect(p + 8, &dst);
  const LONG fields[8] = {a.srcX, a.srcY, a.srcW, a.srcH, a.dstX, a.dstY, a.dstW, a.dstH};
  for (int i = 0; i < 8; ++i) Put32(p + 24 + 4 * i, static_cast<DWORD>(fields[i]));
}

static const BYTE *RowAt(const ImageArgs &a, const ImageShape &shape, LONG row) {
  const ptrdiff_t step = static_cast<ptrdiff_t>(shape.rowBytes);
  return a.bottomUp ? a.firstRow - step * row : a.firstRow + step * row;
}

// One output row: the source row, or its grey form zero-padded.
static void PutRow(const ImageArgs &a, const ImageShape &shape, LONG row, BYTE *out) {
  const BYTE *src = RowAt(a, shape, row);
  if (!shape.grey) {
    memcpy(out, src, static_cast<size_t>(shape.rowBytes));
    return;
  }
  memset(out, 0, static_cast<size_t>(shape.outRowBytes));
  for (LONG x = 0; x < a.srcW; ++x) {
    const BYTE *px = src + 3 * x;
    out[x] = static_cast<BYTE>((306u * px[2] + 601u * px[1] + 117u * px[0]) >> 10);
  }
}

BYTE *RecImageSingle(Pdev *pdev, const ImageArgs &a) {
  ImageShape shape;
  if (pdev == nullptr || !ShapeOf(pdev, a, FALSE, &shape)) return nullptr;
  const ULONGLONG length = RecordLength(shape, a);
  if (length > 0xFFFFFFFFull) return nullptr;
  BYTE *p = StreamAllocRecord(&pdev->stream, static_cast<DWORD>(length));
  if (p == nullptr) return nullptr;
  ImageHeader(pdev, shape, a, static_cast<DWORD>(length), p);
  BYTE *at = p + IMAGE_HEADER_BYTES;
  if (shape.hasPalette) memcpy(at, a.palette, shape.paletteBytes);
  at += shape.paletteBytes;
  for (LONG row = 0; row < a.srcH; ++row, at += shape.outRowBytes) PutRow(a, shape, row, at);
  memset(at, 0, static_cast<size_t>(p + length - at));
  return p;
}

// Gives back a record whose header is at `header` in `block`: the blocks after it unlinked,
// the block trimmed to the header's start, the counts lowered.
static void GiveBack(PageStream *stream, StreamBlock *block, BYTE *header, DWORD buffered, DWORD records) {
  StreamBlock *extra = block->next;
  while (extra != nullptr) {
    StreamBlock *next = extra->next;
    PoolFree(stream->pool, extra);
    extra = next;
  }
  block->next = nullptr;
  block->write = header;
  stream->current = block;
  stream->buffered = buffered;
  stream->records = records;
}

BYTE *RecImage(Pdev *pdev, const ImageArgs &a) {
  if (pdev == nullptr) return nullptr;
  if (pdev->printMethod == 5 || pdev->apiUseFlag != 0 || pdev->previewPrint != 0 || pdev->printMethod7 != 0)
    return RecImageSingle(pdev, a);
  ImageShape shape;
  if (!ShapeOf(pdev, a, TRUE, &shape)) return nullptr;
  const ULONGLONG length = RecordLength(shape, a);
  if (length > 0xFFFFFFFFull) return nullptr;
  PageStream *stream = &pdev->stream;
  // The 1-bit palette's 6 bytes leave the header 2 bytes short of a multiple of 4: those 2
  // bytes carry the start of row 0, and every chunk runs on by 2 bytes into the next row.
  const DWORD shift = shape.paletteBytes == 6 ? 2u : 0u;
  const DWORD headerBytes = IMAGE_HEADER_BYTES + shape.paletteBytes + shift;
  BYTE *p = StreamAllocRecord(stream, headerBytes);
  if (p == nullptr) return nullptr;
  // Counted after the header: a flush its reservation made sent nothing of this record.
  StreamBlock *headerBlock = stream->current;
  const DWORD bufferedBefore = stream->buffered - headerBytes, recordsBefore = stream->records - 1;
  const DWORD flushesBefore = stream->flushes;
  ImageHeader(pdev, shape, a, static_cast<DWORD>(length), p);
  if (shape.hasPalette) memcpy(p + IMAGE_HEADER_BYTES, a.palette, shape.paletteBytes);
  const size_t rowBytes = static_cast<size_t>(shape.outRowBytes);
  if (shift != 0) {
    if (a.srcH > 0)
      memcpy(p + headerBytes - shift, RowAt(a, shape, 0), shift);
    else
      memset(p + headerBytes - shift, 0, shift);
  }
  const LONG perChunk = rowBytes > IMAGE_CHUNK_BYTES ? 1 : static_cast<LONG>(IMAGE_CHUNK_BYTES / rowBytes);
  for (LONG row = 0; row < a.srcH; row += perChunk) {
    const LONG rows = a.srcH - row < perChunk ? a.srcH - row : perChunk;
    BYTE *chunk = StreamAllocRecord(stream, static_cast<DWORD>(rows * rowBytes));
    if (chunk == nullptr) {
      if (stream->flushes == flushesBefore)
        GiveBack(stream, headerBlock, p, bufferedBefore, recordsBefore);
      else
        pdev->jobFlags |= PDEV_JOB_ABORTED;  // part of the record is out: the page cannot be framed
      return nullptr;
    }
    for (LONG r = 0; r < rows; ++r) {
      BYTE *out = chunk + r * rowBytes;
      if (shift == 0) {
        PutRow(a, shape, row + r, out);
        continue;
      }
      const BYTE *src = RowAt(a, shape, row + r);
      memcpy(out, src + shift, rowBytes - shift);
      if (row + r + 1 < a.srcH)
        memcpy(out + rowBytes - shift, RowAt(a, shape, row + r + 1), shift);
      else
        memset(out + rowBytes - shift, 0, shift);
    }
  }
  return p;
}
