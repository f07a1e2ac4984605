// Builders of the fixed page records: each reserves its record in the page buffer and
// writes every byte of it; none when the buffer cannot take it.
#pragma once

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

// Not built yet: the pattern, colour, font, character and glyph builders come with the
// brushes and text issues.
