// The fixed page records: rectangle, line attributes, ROP, mix, clip reset and the page
// begin and end records, each written whole into its reservation.
#include "records.h"

#include <cstring>

// Writes the binary records of a page into the stream's buffer, returning the record's address, or
// null when the input is refused or no room can be reserved. Most builders check their input, work
// out a length that is a multiple of 4, reserve it zeroed and fill in fields at fixed offsets.
// Large images differ: their header and rows take several reservations that must follow one
// another in the stream. If one of these fails, the record is taken back while it is still
// buffered; once a flush has sent part of it, the job is marked aborted.
static void Put16(BYTE *p, WORD v) { memcpy(p, &v, sizeof v); }
static void Put32(BYTE *p, DWORD v) { memcpy(p, &v, sizeof v); }
// A null rectangle is written as four zeros, so callers may pass one where a record has no
// rectangle to give.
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
  // The builders rely on this clearing: they set only the fields they use and leave reserved bytes
  // and end padding at zero.
  memset(p, 0, n);
  p[0] = opcode;
  return p;
}

BYTE *RecRect(PageStream *stream, const RECTL *rect, const RECTL *second, BYTE operation) {
  // Operations 5 and 6 carry one rectangle, 8 + 16 = 24 bytes; the others carry two, 40 bytes, the
  // second being zeros when the caller gives none.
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

// The value sits in byte 1, and the two bytes after it only fill the record up to 4.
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

// The pattern copy code 0xF0 goes out as the source copy code 0xCC; other codes pass unchanged.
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
// Upper bound for one row reservation in RecImage, exceeded only when a single row is longer than
// this.
#define IMAGE_CHUNK_BYTES 1048576u

// Worked out once by ShapeOf and then shared by the length, header and row code, so that all three
// agree on the sizes.
struct ImageShape {
  DWORD code;
  DWORD bitsPerPixel;
  DWORD paletteBytes;
  ULONGLONG rowBytes;      // of the source
  ULONGLONG outRowBytes;   // as written (grey rows are narrower)
  BOOL grey;
  BOOL hasPalette;
};

// Rejects unknown format codes, an empty or negative width, a negative height and a missing first
// row. A height of 0 is accepted and yields a record without rows.
static BOOL ShapeOf(const Pdev *pdev, const ImageArgs &a, BOOL allowGrey, ImageShape *shape) {
  static const DWORD kBits[5] = {1, 4, 8, 0, 24};
  // Three bytes for each of 2, 16 or 256 colours; the 24-bit format has no palette.
  static const DWORD kPalette[5] = {6, 48, 768, 0, 0};
  const DWORD code = a.format & 0xFu;
  if (code > 4 || kBits[code] == 0 || a.srcW <= 0 || a.srcH < 0 || a.firstRow == nullptr) return FALSE;
  shape->code = code;
  shape->bitsPerPixel = kBits[code];
  shape->hasPalette = a.palette != nullptr && kPalette[code] != 0;
  shape->paletteBytes = shape->hasPalette ? kPalette[code] : 0;
  // Rows are padded to 32 bits. Five 24-bit pixels are 120 bits, which round up to 16 bytes. The
  // 64-bit arithmetic keeps wide rows from wrapping.
  shape->rowBytes = ((static_cast<ULONGLONG>(a.srcW) * shape->bitsPerPixel + 31) / 32) * 4;
  // The whole format word must equal 4 here, not just its low four bits, so an image with any
  // other format bit set keeps its colour.
  shape->grey = allowGrey && (pdev->colourMachine == 0 || pdev->colourMode == 1) && a.format == 4;
  // Grey takes one byte a pixel, padded again to 4: five pixels need 8 bytes instead of 16.
  shape->outRowBytes = shape->grey ? ((static_cast<ULONGLONG>(a.srcW) * 8 + 31) / 32) * 4 : shape->rowBytes;
  if (shape->grey) shape->paletteBytes = 0, shape->hasPalette = FALSE;
  return shape->rowBytes != 0;
}

// Computed in 64 bits so that callers can refuse a length the header's 32-bit field cannot hold.
// Two 4-byte rows with a 6-byte palette make 56 + 6 + 8 = 70, rounded up to 72.
static ULONGLONG RecordLength(const ImageShape &shape, const ImageArgs &a) {
  return (IMAGE_HEADER_BYTES + shape.paletteBytes + static_cast<ULONGLONG>(a.srcH) * shape.outRowBytes + 3) & ~3ull;
}

static void ImageHeader(const Pdev *pdev, const ImageShape &shape, const ImageArgs &a, DWORD length, BYTE *p) {
  memset(p, 0, IMAGE_HEADER_BYTES);
  p[0] = REC_IMAGE;
  p[1] = static_cast<BYTE>(a.format >> 16);
  BYTE low = static_cast<BYTE>(a.format);
  // The format code becomes 2, the 8-bit one, and 0x10 marks the grey form. Format 4 becomes 0x12,
  // and the missing palette then makes it 0x32.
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

// For a bottom-up image `firstRow` still addresses row 0, and the following rows lie at lower
// addresses.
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
  // Clears the padding after the last pixel, which the loop does not reach.
  memset(out, 0, static_cast<size_t>(shape.outRowBytes));
  for (LONG x = 0; x < a.srcW; ++x) {
    const BYTE *px = src + 3 * x;
    // The weights for red, green and blue add up to 1024, so the shift by 10 scales back to a
    // byte: white stays 255 and pure red gives 76. The source bytes are in blue, green, red order.
    out[x] = static_cast<BYTE>((306u * px[2] + 601u * px[1] + 117u * px[0]) >> 10);
  }
}

// Writes the whole image in one reservation, never converted to grey. There is nothing to take
// back on failure, but the buffer must provide the full length at once.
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
  // Only a 6-byte palette leaves anything to clear: its record ends 2 bytes short of a multiple of
  // 4.
  memset(at, 0, static_cast<size_t>(p + length - at));
  return p;
}

// Gives back a record whose header is at `header` in `block`: the blocks after it unlinked,
// the block trimmed to the header's start, the counts lowered.
static void GiveBack(PageStream *stream, StreamBlock *block, BYTE *header, DWORD buffered, DWORD records) {
  // Valid only while no flush has happened since the header was reserved; both callers compare the
  // flush counts first. After a flush, the saved block, address and counts no longer describe the
  // buffer.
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

// Call this right after reserving the header, before any further reservation. The current block
// must still be the header's, and the counts must include exactly that one record: 500 bytes
// buffered after a 64-byte header give a starting count of 436.
RecordStart RecordStartAt(const PageStream *stream, BYTE *header, DWORD headerBytes) {
  RecordStart start;
  start.block = stream->current;
  start.header = header;
  start.buffered = stream->buffered - headerBytes;
  start.records = stream->records - 1;
  start.flushes = stream->flushes;
  return start;
}

// With an unchanged flush count the record is still wholly in the buffer and can be removed.
// Otherwise its beginning has gone out, and all that is left is to mark the job aborted.
void RecordWithdraw(PageStream *stream, const RecordStart &start) {
  if (stream->flushes == start.flushes)
    GiveBack(stream, start.block, start.header, start.buffered, start.records);
  else if (stream->jobFlags != nullptr)
    *stream->jobFlags |= PDEV_JOB_ABORTED;
}

// Splits the image into a header reservation and row chunks, so that a large image does not need
// one block of its full size. The header already states the total length, so every chunk must
// follow or the record must be withdrawn.
BYTE *RecImage(Pdev *pdev, const ImageArgs &a) {
  if (pdev == nullptr) return nullptr;
  // Under any of these settings the image goes out as a single reservation and keeps its colour.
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
  // With the 1-bit palette this is 56 + 6 + 2 = 64 bytes. The header and the chunks then add up
  // exactly to the length from RecordLength: two 4-byte rows give 64 + 8 = 72.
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
  // The last 2 header bytes take the start of row 0, or zeros when the image has no rows.
  if (shift != 0) {
    if (a.srcH > 0)
      memcpy(p + headerBytes - shift, RowAt(a, shape, 0), shift);
    else
      memset(p + headerBytes - shift, 0, shift);
  }
  // Whole rows only: 3000-byte rows give 349 to a chunk. A row longer than the chunk size gets a
  // reservation of its own, so the count is never 0 and the loop advances.
  const LONG perChunk = rowBytes > IMAGE_CHUNK_BYTES ? 1 : static_cast<LONG>(IMAGE_CHUNK_BYTES / rowBytes);
  for (LONG row = 0; row < a.srcH; row += perChunk) {
    const LONG rows = a.srcH - row < perChunk ? a.srcH - row : perChunk;
    BYTE *chunk = StreamAllocRecord(stream, static_cast<DWORD>(rows * rowBytes));
    if (chunk == nullptr) {
      // An unchanged flush count means the header and all earlier chunks are still buffered, so
      // the page can go on as if the image had not been started.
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
      // Each output row is the source row without its first 2 bytes, followed by the first 2 of
      // the next row. Rows A0 to A3 and B0 to B3 come out as A2 A3 B0 B1 and B2 B3 0 0, with A0 A1
      // already in the header. Grey conversion is not needed here, because a grey image has no
      // palette and so no shift.
      const BYTE *src = RowAt(a, shape, row + r);
      memcpy(out, src + shift, rowBytes - shift);
      if (row + r + 1 < a.srcH)
        memcpy(out + rowBytes - shift, RowAt(a, shape, row + r + 1), shift);
      else
        memset(out + rowBytes - shift, 0, shift);
    }
  }
  // Use the result as a sign of success: a later chunk's reservation may have flushed the header
  // this address pointed to.
  return p;
}

// ---- Brush and colour ----

BYTE *RecPattern(PageStream *stream, const DeviceBrush *brush) {
  if (brush == nullptr) return nullptr;
  const BOOL solid = brush->kind == BRUSH_SOLID;
  if (!solid && brush->kind != BRUSH_ONE_BIT && brush->kind != BRUSH_BITMAP) return nullptr;
  // A bitmap brush must be 1-bit or 24-bit, since the record can state only these two.
  if (brush->kind == BRUSH_BITMAP && brush->bitsPerPixel != 1 && brush->bitsPerPixel != 24) return nullptr;
  const BOOL wide = brush->kind == BRUSH_BITMAP && brush->bitsPerPixel == 24;
  const DWORD side = brush->size;
  const BOOL knownSide = side == 16 || side == 32 || side == 64;
  // A pattern of another side could not be read back: the record carries no side for it.
  if (!solid && !knownSide) return nullptr;
  // A side of 32 takes 128 bytes at 1 bit and 3072 at 24 bits. The largest case, 64 at 24 bits, is
  // 12288 and fits the 16-bit length field.
  const DWORD dataLength = solid ? 0u : wide ? side * side * 3u : side * side / 8u;
  // The brush must hold at least the bytes its side calls for, or the copy below would read past
  // its pattern.
  if (dataLength > 0 && (brush->pattern == nullptr || brush->patternBytes < dataLength)) return nullptr;
  // Six header bytes plus the data, rounded up to 4: 128 data bytes give 136, and a solid brush
  // gives 8.
  const DWORD length = (dataLength + 9u) & ~3u;
  BYTE *p = Reserve(stream, length, REC_PATTERN);
  if (p == nullptr) return nullptr;
  // Bit 0x01 marks 24-bit data, 0x40 the brush's `hostIcm` setting, and 0x80 that pattern data
  // follows.
  p[1] = static_cast<BYTE>((wide ? 0x01u : 0u) | (brush->hostIcm != 0 ? 0x40u : 0u) | (solid ? 0u : 0x80u));
  p[2] = knownSide ? static_cast<BYTE>(side) : 0;
  p[3] = 1;
  Put16(p + 4, static_cast<WORD>(dataLength));
  if (dataLength > 0) memcpy(p + 6, brush->pattern, dataLength);
  return p;
}

BYTE *RecColor(PageStream *stream, const DrawAttributes *attributes) {
  if (attributes == nullptr) return nullptr;
  DWORD colours[3];
  DWORD count = 0;
  BYTE flags = 0x01;
  colours[count++] = attributes->firstColour;
  if (attributes->mode == 2) {
    colours[count++] = attributes->secondColour;
    flags |= 0x08;
  }
  // The third colour takes the next free place, so its offset depends on whether a second colour
  // was written; a reader needs the flags to tell them apart.
  if (attributes->thirdColourFlag != 0) {
    colours[count++] = attributes->thirdColour;
    flags |= 0x10;
  }
  if (attributes->primitiveKind == PRIMITIVE_TEXT) flags |= 0x40;
  if (attributes->hostIcm != 0) flags |= 0x80;
  // Four bytes are reserved for each colour although only three are stored, packed from offset 4.
  // Two colours give a length of 12, with bytes 4 to 9 used and the last two zero.
  const DWORD length = 4 + 4 * count;
  BYTE *p = Reserve(stream, length, REC_COLOR);
  if (p == nullptr) return nullptr;
  p[1] = static_cast<BYTE>(length);
  p[2] = flags;
  for (DWORD i = 0; i < count; ++i) {
    BYTE bytes[4];
    memcpy(bytes, &colours[i], 4);  // memory order, little-endian host
    memcpy(p + 4 + 3 * i, bytes, 3);
  }
  return p;
}

// ---- Fonts and characters ----

WORD FontSelectFlags(const FontSelectInfo *font) {
  WORD flags = 0;
  if (font->simulatedItalic != 0) flags |= 0x01;
  // Simulated bold sets two bits together.
  if (font->simulatedBold != 0) flags |= 0x02 | 0x20;
  if (font->textMode == TEXT_MODE_CHARACTERS) flags |= 0x08;
  if (font->textMode == TEXT_MODE_OUTLINES) flags |= 0x200;
  if (font->glyphIndexKind == 3) flags |= 0x10;
  if (font->vertical != 0) flags |= 0x80;
  // Every mode other than characters sets this bit, so outlines carry 0x2200.
  if (font->textMode != TEXT_MODE_CHARACTERS) flags |= 0x2000;
  return flags;
}

// The face name's 16-bit units: those before its first zero unit, which in a zero-filled
// selection are the units its bytes up to the terminator take. Counted from the terminator,
// so that a byte left after it (never in a zero-filled selection) cannot lengthen the record
// past the name the printer reads.
static DWORD FaceUnits(const char *face) {
  DWORD bytes = 0;
  while (bytes < FONT_NAME_BYTES && face[bytes] != 0) ++bytes;
  // An odd byte count rounds up to a whole unit, so 5 bytes take 3 units, and a name with no
  // terminator is held to the size of the field.
  return (bytes + 1) / 2 < FONT_NAME_BYTES / 2 ? (bytes + 1) / 2 : FONT_NAME_BYTES / 2;
}

// Both font records: bytes 4 to 23 alike, the face name at `faceAt`, the record `base`
// bytes plus two a unit, rounded down to 4.
static BYTE *FontRecord(PageStream *stream, const FontSelectInfo *font, BYTE opcode, DWORD faceAt, DWORD base) {
  if (font == nullptr) return nullptr;
  const DWORD units = FaceUnits(font->faceName);
  // In both records `base` is 4 more than `faceAt`, so even after rounding down at least one zero
  // unit follows the name. With 3 units and a base of 28 the length is 32, and the name ends at
  // byte 30.
  const DWORD length = (2 * units + base) & ~3u;
  BYTE *p = Reserve(stream, length, opcode);
  if (p == nullptr) return nullptr;
  // The two records place the character set and pitch one byte apart; from byte 4 on they share
  // the layout.
  if (opcode == REC_FONT_SELECT) {
    p[2] = font->charset;
    p[3] = font->pitchAndFamily;
  } else {
    p[1] = font->charset;
    p[2] = font->pitchAndFamily;
  }
  Put16(p + 4, FontSelectFlags(font));
  Put16(p + 6, font->weight);
  Put16(p + 8, static_cast<WORD>(font->escapement));
  Put16(p + 10, static_cast<WORD>(font->width));
  Put16(p + 12, static_cast<WORD>(font->height));
  Put16(p + 14, static_cast<WORD>(length));
  Put16(p + 20, static_cast<WORD>(font->internalLeading));
  Put16(p + 22, font->defaultChar);
  // Copies only the bytes before the terminator: a 5-byte name leaves the sixth byte of its 3
  // units zero.
  const DWORD nameBytes = static_cast<DWORD>(strnlen(font->faceName, 2 * units));
  memcpy(p + faceAt, font->faceName, nameBytes);  // the rest stays zero
  return p;
}

BYTE *RecFontSelect(PageStream *stream, const FontSelectInfo *font) {
  return FontRecord(stream, font, REC_FONT_SELECT, 24, 28);
}

// The face name starts 8 bytes later than in RecFontSelect; bytes 24 to 31 stay zero.
BYTE *RecDownloadFontSelect(PageStream *stream, const FontSelectInfo *font) {
  return FontRecord(stream, font, REC_DOWNLOAD_FONT_SELECT, 32, 36);
}

static void CharacterHeader(BYTE *p, BYTE flags, DWORD length, const RECTL *rect, LONG x, LONG y, WORD code) {
  p[2] = flags;
  Put32(p + 4, length);
  PutRect(p + 8, rect);
  Put32(p + 24, static_cast<DWORD>(x));
  Put32(p + 28, static_cast<DWORD>(y));
  Put16(p + 32, code);
}

BYTE *RecCharacter(PageStream *stream, const RECTL *rect, LONG x, LONG y, WORD code) {
  BYTE *p = Reserve(stream, 36, REC_CHARACTER);
  if (p != nullptr) CharacterHeader(p, 0, 36, rect, x, y, code);
  return p;
}

// Reserves and zeroes a record whose length was worked out in 64 bits; none past u32.
static BYTE *ReserveLong(PageStream *stream, ULONGLONG length, BYTE opcode) {
  if (length > 0xFFFFFFFFull) return nullptr;
  return Reserve(stream, static_cast<DWORD>(length), opcode);
}

BYTE *RecCharacterOutline(PageStream *stream, const RECTL *rect, LONG x, LONG y, WORD code, const BYTE *outline,
                          DWORD outlineLength) {
  if (outline == nullptr || outlineLength == 0) return nullptr;
  // The 39 is the 36-byte header plus 3 for rounding up: a 10-byte outline gives a record of 48
  // bytes.
  const ULONGLONG length = (static_cast<ULONGLONG>(outlineLength) + 39) & ~3ull;
  BYTE *p = ReserveLong(stream, length, REC_CHARACTER);
  if (p == nullptr) return nullptr;
  // Flag 1 distinguishes this record from the plain one of RecCharacter, which has the same opcode
  // and header but no outline data.
  CharacterHeader(p, 1, static_cast<DWORD>(length), rect, x, y, code);
  memcpy(p + 36, outline, outlineLength);
  return p;
}

BYTE *RecGlyphString(PageStream *stream, const RECTL *background, LONG x, LONG y, const SHORT *advances,
                     const WORD *characters, DWORD characterCount, DWORD advanceCount) {
  // There must be one advance for each character or a single one for all of them, and the
  // character count has to fit its 16-bit field.
  if (characterCount > 0xFFFF || (advanceCount != characterCount && advanceCount != 1)) return nullptr;
  if ((advanceCount > 0 && advances == nullptr) || (characterCount > 0 && characters == nullptr)) return nullptr;
  // Two characters sharing one advance take 2 + 4 = 6 bytes, padded to 8, for a record of 44.
  const ULONGLONG body = 2ull * advanceCount + 2ull * characterCount;
  BYTE *p = ReserveLong(stream, ((body + 3) & ~3ull) + 36, REC_GLYPH_STRING);
  if (p == nullptr) return nullptr;
  // The flag says that each character has its own advance. A single character with a single
  // advance sets it too.
  p[2] = advanceCount == characterCount ? 0x80 : 0;
  Put32(p + 4, static_cast<DWORD>(((body + 3) & ~3ull) + 36));
  PutRect(p + 8, background);
  Put32(p + 24, static_cast<DWORD>(x));
  Put32(p + 28, static_cast<DWORD>(y));
  Put16(p + 32, static_cast<WORD>(characterCount));
  BYTE *at = p + 36;
  // The advances come first, so the characters start at byte 38 when one advance is shared and
  // further on otherwise.
  for (DWORD i = 0; i < advanceCount; ++i, at += 2) Put16(at, static_cast<WORD>(advances[i]));
  for (DWORD i = 0; i < characterCount; ++i, at += 2) Put16(at, characters[i]);
  return p;
}

// ---- Glyphs ----

// The glyph's data is sound for a record: present when it has a length, padded to 4.
static BOOL GlyphDataFits(const GlyphData &glyph) {
  if (glyph.dataLength > 0 && glyph.data == nullptr) return FALSE;
  // Compared in 64 bits: 5 data bytes must come with a padded length of 8, and a length so near
  // the 32-bit limit that its padding would wrap is refused.
  return glyph.paddedLength == ((static_cast<ULONGLONG>(glyph.dataLength) + 3) & ~3ull);
}

// A glyph without data is allowed and gives a bare 64-byte record. The caller's `cached` choice
// affects only the opcode.
BYTE *RecGlyphBitmap(PageStream *stream, BOOL cached, const RECTL *box, BYTE flags, WORD code, LONG cellX,
                     LONG cellY, LONG bitmapX, LONG bitmapY, DWORD width, DWORD height, const GlyphData &glyph) {
  if (!GlyphDataFits(glyph)) return nullptr;
  const ULONGLONG length = static_cast<ULONGLONG>(glyph.paddedLength) + 64;
  BYTE *p = ReserveLong(stream, length, cached ? REC_GLYPH_BITMAP : REC_GLYPH_BITMAP_UNCACHED);
  if (p == nullptr) return nullptr;
  p[2] = flags;
  Put32(p + 4, static_cast<DWORD>(length));
  PutRect(p + 8, box);
  Put32(p + 24, static_cast<DWORD>(cellX));
  Put32(p + 28, static_cast<DWORD>(cellY));
  // Offset of the bitmap data within the record, or 0 when there is none.
  Put32(p + 32, glyph.dataLength != 0 ? 64u : 0u);
  Put32(p + 36, static_cast<DWORD>(bitmapX));
  Put32(p + 40, static_cast<DWORD>(bitmapY));
  Put32(p + 44, width);
  Put32(p + 48, height);
  Put32(p + 52, glyph.dataLength);
  Put16(p + 60, code);
  p[62] = glyph.compression;
  // Copies the true length, not the padded one, so the source need not hold the padding bytes;
  // those stay zero from the reservation.
  if (glyph.dataLength > 0) memcpy(p + 64, glyph.data, glyph.dataLength);
  return p;
}

BYTE *RecGlyphDefinition(PageStream *stream, BYTE flags, WORD code, DWORD width, DWORD height,
                         const GlyphData &glyph) {
  // Unlike RecGlyphBitmap, a definition without data is refused.
  if (glyph.data == nullptr || glyph.dataLength == 0 || glyph.paddedLength == 0 || !GlyphDataFits(glyph))
    return nullptr;
  const ULONGLONG length = static_cast<ULONGLONG>(glyph.paddedLength) + 28;
  BYTE *p = ReserveLong(stream, length, REC_GLYPH_DEFINITION);
  if (p == nullptr) return nullptr;
  p[2] = flags;
  Put32(p + 4, static_cast<DWORD>(length));
  Put32(p + 8, glyph.dataLength);
  Put32(p + 12, width);
  Put32(p + 16, height);
  Put16(p + 24, code);
  p[26] = glyph.compression;
  memcpy(p + 28, glyph.data, glyph.dataLength);
  return p;
}

BYTE *RecGlyphPositions(PageStream *stream, const RECTL *background, BYTE flags, LONG x, LONG y,
                        const GlyphPosition *entries, DWORD count) {
  if (count > 0xFFFF || (count > 0 && entries == nullptr)) return nullptr;
  // Entries are 6 bytes each, packed, with padding only after the last: three entries take 18
  // bytes, padded to 20, for a record of 56.
  const ULONGLONG length = 36 + ((6ull * count + 3) & ~3ull);
  BYTE *p = ReserveLong(stream, length, REC_GLYPH_POSITIONS);
  if (p == nullptr) return nullptr;
  p[2] = flags;
  Put32(p + 4, static_cast<DWORD>(length));
  PutRect(p + 8, background);
  Put32(p + 24, static_cast<DWORD>(x));
  Put32(p + 28, static_cast<DWORD>(y));
  Put16(p + 32, static_cast<WORD>(count));
  for (DWORD i = 0; i < count; ++i) {
    // Fields are written one by one, so the record does not depend on how GlyphPosition is laid
    // out in memory.
    BYTE *at = p + 36 + 6 * i;
    Put16(at, static_cast<WORD>(entries[i].dx));
    Put16(at + 2, static_cast<WORD>(entries[i].dy));
    Put16(at + 4, entries[i].code);
  }
  return p;
}
