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
// Not built yet: the pattern, colour, image, font, character and glyph builders come with
// the brushes, bitmaps and text issues.
