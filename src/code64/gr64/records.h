// Builders of the page records: each reserves its record in the page buffer and writes
// every byte of it; none when the buffer cannot take it or its length does not fit its field.
#pragma once

#include "draw_types.h"
#include "page_stream.h"

#define REC_RECT 0x10u
#define REC_ROP 0x31u
#define REC_MIX 0x32u
#define REC_LINE_STYLE 0x33u
#define REC_DASH_OFFSET 0x34u
#define REC_LINE_CAP 0x35u
#define REC_LINE_JOIN 0x36u
#define REC_CLIP_RESET 0x37u
#define REC_PAGE_BEGIN 0x60u
#define REC_PAGE_END 0x61u

BYTE *RecRect(PageStream *stream, const RECTL *rect, const RECTL *second, BYTE operation);
BYTE *RecLineStyle(PageStream *stream, WORD width, DWORD dashPattern, BYTE dashUnit);
BYTE *RecDashOffset(PageStream *stream, BYTE offset);
BYTE *RecLineCap(PageStream *stream, BYTE cap);
BYTE *RecLineJoin(PageStream *stream, BYTE join, DWORD miterLimit);
BYTE *RecRop(PageStream *stream, BYTE rop3);
BYTE *RecMix(PageStream *stream, BYTE mode);
BYTE *RecClipReset(PageStream *stream);
BYTE *RecPageBegin(PageStream *stream, LONG width, LONG height, WORD xResolution, WORD yResolution);
BYTE *RecPageEnd(PageStream *stream);
#define REC_IMAGE 0x20u

// An image record's arguments: destination and source rectangles, the format word (bits 0-3
// the format code: 0 1 bit, 1 4 bits, 2 8 bits, 4 24-bit BGR), the first row, the palette
// (3 bytes an entry, or none) and whether rows go upwards from the first.
struct ImageArgs {
  LONG dstX, dstY, dstW, dstH;
  LONG srcX, srcY, srcW, srcH;
  DWORD format;
  const BYTE *firstRow;
  const BYTE *palette;
  BOOL bottomUp;
};
// The record in row chunks of at most 1 MiB (or in one reservation for the print methods
// that need it); none when a part cannot be reserved: a record still wholly buffered is given
// back, one partly sent sets the abort flag.
BYTE *RecImage(Pdev *pdev, const ImageArgs &image);
BYTE *RecImageSingle(Pdev *pdev, const ImageArgs &image);

#define REC_COLOR 0x30u
#define REC_PATTERN 0x40u
#define REC_FONT_SELECT 0x50u
#define REC_CHARACTER 0x51u
#define REC_GLYPH_STRING 0x52u
#define REC_GLYPH_BITMAP 0x53u
#define REC_GLYPH_DEFINITION 0x54u
#define REC_GLYPH_POSITIONS 0x55u
#define REC_DOWNLOAD_FONT_SELECT 0x56u
#define REC_GLYPH_BITMAP_UNCACHED 0x57u

// The font selection worked out for one text call (zero-filled by its maker).
#define FONT_NAME_BYTES 260u
#define TEXT_MODE_CHARACTERS 2u
#define TEXT_MODE_OUTLINES 4u
#define TEXT_MODE_DOWNLOAD 5u
struct FontSelectInfo {
  BYTE simulatedItalic;
  BYTE simulatedBold;
  BYTE simulatedBoldCopy;
  BYTE textMode;
  BYTE vertical;
  BYTE charset;
  BYTE pitchAndFamily;
  WORD weight;
  SHORT escapement;  // whole degrees 0 to 359, counter-clockwise
  SHORT height;
  SHORT width;
  char familyName[FONT_NAME_BYTES];
  char faceName[FONT_NAME_BYTES];
  SHORT internalLeading;
  WORD defaultChar;
  BYTE glyphIndexKind;  // 3 for glyph-index text, else 2
};

// A glyph's bitmap as it goes out: `dataLength` bytes at `data`, padded to `paddedLength`
// ((dataLength + 3) & ~3), compression 0 raw or 2 run-length.
struct GlyphData {
  const BYTE *data;
  DWORD paddedLength;
  DWORD dataLength;
  BYTE compression;
};
// One placed glyph of a positions record: the move from the previous glyph and its code.
struct GlyphPosition {
  SHORT dx;
  SHORT dy;
  WORD code;
};
static_assert(sizeof(GlyphPosition) == 6);

// The pattern record of a brush; none for another kind, a kind-3 brush of another depth,
// a pattern side other than 16, 32 or 64, or fewer pattern bytes than the record carries.
BYTE *RecPattern(PageStream *stream, const DeviceBrush *brush);
// The colour record: the first colour, the second when opaque, the third when flagged.
BYTE *RecColor(PageStream *stream, const DrawAttributes *attributes);
// The font selection records (0x50, and 0x56 for downloaded glyphs), flags from the
// selection's mode, simulations and direction.
BYTE *RecFontSelect(PageStream *stream, const FontSelectInfo *font);
BYTE *RecDownloadFontSelect(PageStream *stream, const FontSelectInfo *font);
WORD FontSelectFlags(const FontSelectInfo *font);
BYTE *RecCharacter(PageStream *stream, const RECTL *rect, LONG x, LONG y, WORD code);
// The character with its outline data inline (u32 weight and subpaths); none without data
// or when the record's length does not fit its field.
BYTE *RecCharacterOutline(PageStream *stream, const RECTL *rect, LONG x, LONG y, WORD code, const BYTE *outline,
                          DWORD outlineLength);
// One advance for every character (flag 0x80) or a single one; none for any other count,
// or more than 65,535 characters.
BYTE *RecGlyphString(PageStream *stream, const RECTL *background, LONG x, LONG y, const SHORT *advances,
                     const WORD *characters, DWORD characterCount, DWORD advanceCount);
// 0x53 when `cached`, else 0x57; a glyph already sent goes without data (all of `glyph`
// zero). None when the padded length is not the data length rounded up to 4.
BYTE *RecGlyphBitmap(PageStream *stream, BOOL cached, const RECTL *box, BYTE flags, WORD code, LONG cellX,
                     LONG cellY, LONG bitmapX, LONG bitmapY, DWORD width, DWORD height, const GlyphData &glyph);
// None (nothing written) when the data, its length or its padded length is missing or 0.
BYTE *RecGlyphDefinition(PageStream *stream, BYTE flags, WORD code, DWORD width, DWORD height,
                         const GlyphData &glyph);
// None for more than 65,535 glyphs.
BYTE *RecGlyphPositions(PageStream *stream, const RECTL *background, BYTE flags, LONG x, LONG y,
                        const GlyphPosition *entries, DWORD count);

// A record written in pieces: where its first piece lies, so that it can be withdrawn when a
// later piece cannot be reserved.
struct RecordStart {
  StreamBlock *block;
  BYTE *header;
  DWORD buffered;  // before the record
  DWORD records;
  DWORD flushes;
};
// Taken right after the first piece (`headerBytes` at `header`) was reserved.
RecordStart RecordStartAt(const PageStream *stream, BYTE *header, DWORD headerBytes);
// Gives the record back when all of it is still buffered; when a flush has sent part of it
// the page cannot be framed any more, and the abort flag is set.
void RecordWithdraw(PageStream *stream, const RecordStart &start);
