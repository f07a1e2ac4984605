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
