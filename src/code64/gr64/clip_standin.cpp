// Stand-ins for the clip selection of the drawing hooks, with the span lists of a fill under
// a complex clip and the path limit.
// Not built yet: the clip selection, its cache and clip paths (the clipping issue).
#include "clip_standin.h"

#include <cstring>

#include "page_stream.h"

// Writes a fill under a clip region as records of scan-line spans, and tests paths against a curve
// limit. ClipSpansFromRegion enumerates the region one rectangle at a time, gathers rows as
// triples of y, first x and last x, and hands each full buffer to RecClipSpans, which packs them
// into 16 or 32 bits. The target rectangle alone decides the width, once for the whole list.
#define PATH_CURVE_LIMIT 5000u
#define SPAN_FIRST 0x02u
#define SPAN_MORE 0x04u
#define SPAN_ONLY 0x0Au
#define SPAN_LAST 0x0Cu
#define SPAN_WIDE 0x10u

LONG_PTR ClipSelect(Pdev *pdev, CLIPOBJ *clip) {
  (void)pdev;
  (void)clip;
  return 0;
}

// Exactly 5000 curves still pass. With the setting at 0, or without a PDEV or path, there is no
// limit.
BOOL PathWithinLimit(Pdev *pdev, PATHOBJ *path) {
  if (pdev == nullptr || path == nullptr) return TRUE;
  return pdev->pathSetting != 0 && path->cCurves > PATH_CURVE_LIMIT ? FALSE : TRUE;
}

BYTE *RecClipSpans(PageStream *stream, DWORD entryBytes, BYTE flags, const RECTL *target, const LONG *entries,
                   DWORD count) {
  if (stream == nullptr || target == nullptr || entries == nullptr || count == 0 || count > SPAN_BUFFER_ENTRIES ||
      (entryBytes != 6 && entryBytes != 12))
    return nullptr;
  // The 24-byte header and the entries, rounded up to 4: five entries of 6 bytes give (30 + 27) &
  // ~3 = 56.
  const DWORD length = (count * entryBytes + 27) & ~3u;
  BYTE *p = StreamAllocRecord(stream, length);
  if (p == nullptr) return nullptr;
  memset(p, 0, length);
  p[0] = REC_CLIP_SPANS;
  p[2] = flags;
  memcpy(p + 4, &length, 4);
  const LONG rect[4] = {target->left, target->top, target->right, target->bottom};
  memcpy(p + 8, rect, sizeof rect);
  BYTE *at = p + 24;
  for (DWORD i = 0; i < count * 3; ++i) {
    if (entryBytes == 12) {
      memcpy(at, &entries[i], 4);
      at += 4;
    } else {
      const SHORT v = static_cast<SHORT>(entries[i]);
      memcpy(at, &v, 2);
      at += 2;
    }
  }
  return p;
}

// An edge of 32767 keeps 16-bit entries; 32768 switches to 32-bit ones.
static bool Wide(const RECTL *r) { return r->left > 0x7FFF || r->top > 0x7FFF || r->right > 0x7FFF || r->bottom > 0x7FFF; }

BYTE *ClipSpansFromRegion(PageStream *stream, CLIPOBJ *clip, RECTL *target) {
  if (stream == nullptr || clip == nullptr || target == nullptr) return nullptr;
  const bool wide = Wide(target);
  const DWORD entryBytes = wide ? 12u : 6u;
  const BYTE wideFlag = wide ? SPAN_WIDE : 0;
  // The triples are held as LONGs for either width; narrowing is left to RecClipSpans.
  LONG *buffer = static_cast<LONG *>(PoolAlloc(stream->pool, SPAN_BUFFER_ENTRIES * 3 * sizeof(LONG)));
  if (buffer == nullptr) return nullptr;
  DWORD held = 0, written = 0;
  BYTE *last = nullptr;
  bool failed = false;
  CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
  struct {
    ULONG c;
    RECTL r[1];
  } one;
  bool more = true;
  while (more && !failed) {
    // Cleared before each call so that an enumeration that delivers nothing is not read as the
    // previous rectangle again.
    one.c = 0;
    more = CLIPOBJ_bEnum(clip, sizeof one, reinterpret_cast<ULONG *>(&one)) != FALSE;
    for (ULONG k = 0; k < one.c && !failed; ++k) {
      const RECTL &r = one.r[k];
      const LONG top = r.top < r.bottom ? r.top : r.bottom;
      LONG lastY = (r.top < r.bottom ? r.bottom : r.top) - 1;
      const LONG x1 = r.left < r.right ? r.left : r.right;
      LONG x2 = (r.left < r.right ? r.right : r.left) - 1;
      if (lastY < 0) lastY = 0;
      if (x2 < 0) x2 = 0;
      for (LONG y = top; y <= lastY && !failed; ++y) {
        // Flushed only when another span is waiting, so the final record is never empty and can
        // carry the flag that closes the list.
        if (held == SPAN_BUFFER_ENTRIES) {
          last = RecClipSpans(stream, entryBytes, static_cast<BYTE>((written == 0 ? SPAN_FIRST : SPAN_MORE) | wideFlag),
                              target, buffer, held);
          failed = last == nullptr;
          written += 1;
          held = 0;
        }
        buffer[held * 3] = y;
        buffer[held * 3 + 1] = x1;
        buffer[held * 3 + 2] = x2;
        held += 1;
      }
    }
  }
  // With 2000 spans or fewer nothing was written before, so the single record is flagged
  // SPAN_ONLY; otherwise this one ends the list as SPAN_LAST.
  if (!failed && held != 0)
    last = RecClipSpans(stream, entryBytes, static_cast<BYTE>((written == 0 ? SPAN_ONLY : SPAN_LAST) | wideFlag), target,
                        buffer, held);
  else if (!failed)
    last = nullptr;
  PoolFree(stream->pool, buffer);
  return failed ? nullptr : last;
}
