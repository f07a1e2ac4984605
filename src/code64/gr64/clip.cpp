// Clipping: the one-entry clip cache of the PDEV, the clip selection before each
// primitive (rectangle record 0x10 operation 5, a path with operation 5, or reset 0x37)
// and the span-list records 0x13 of a clip region.
#include "clip.h"

#include <cstring>

#include "paths.h"

// Keeps the printer's clip in step with the one a primitive draws under, and turns a clip region
// into scan-line spans for fills. ClipSelect compares the clip with the single entry in
// pdev->clipCache and writes a record only when they differ; the entry changes only after its
// record was written, so a failed write is tried again next time. ClipSpansFromRegion is separate
// from the cache: it enumerates the region's rectangles, RectSpans cuts them into rows in a
// SpanBuffer, and FlushSpans sends each full buffer as one record of a chained list.
static void Put16(BYTE *p, WORD v) { memcpy(p, &v, sizeof v); }
static void Put32(BYTE *p, DWORD v) { memcpy(p, &v, sizeof v); }

// Zero also means CLIP_KIND_NONE, so with a new cache the first trivial clip sends no reset.
ClipCache *ClipCacheCreate(Pdev *pdev) {
  if (pdev == nullptr) return nullptr;
  ClipCache *cache = static_cast<ClipCache *>(PoolAlloc(pdev->pool, sizeof(ClipCache)));
  if (cache != nullptr) memset(cache, 0, sizeof *cache);
  return cache;
}

// Only `valid` goes: the next rectangle or path is sent afresh, while `kind` still tells
// ClipSelect whether a trivial clip needs a reset.
void ClipCacheClear(ClipCache *cache) {
  if (cache != nullptr) cache->valid = 0;
}

void ClipCacheFree(Pdev *pdev, ClipCache *cache) {
  if (pdev != nullptr && cache != nullptr) PoolFree(pdev->pool, cache);
}

static bool SameRect(const RECTL &a, const RECTL &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// 0 means not found. Rectangles match by their bounds, so two clip objects with different ids but
// equal bounds share one record; paths match by id alone.
ULONGLONG ClipCacheFind(const ClipCache *cache, DWORD clipId, DWORD kind, const RECTL *rect) {
  if (cache == nullptr || cache->valid == 0 || cache->kind != kind) return 0;
  if (kind == CLIP_KIND_RECT) return rect != nullptr && SameRect(cache->rect, *rect) ? cache->token : 0;
  if (kind == CLIP_KIND_PATH) return cache->clipId == clipId ? cache->token : 0;
  return 0;
}

void ClipCacheStore(ClipCache *cache, DWORD clipId, ULONGLONG token, DWORD kind, const RECTL *rect) {
  if (cache == nullptr) return;
  cache->valid = 1;
  cache->clipId = clipId;
  cache->token = token;
  cache->kind = kind;
  if (kind == CLIP_KIND_RECT && rect != nullptr) cache->rect = *rect;
}

BYTE *RecClipRect(Pdev *pdev, const RECTL *rect) {
  if (pdev == nullptr || rect == nullptr) return nullptr;
  return RecRect(&pdev->stream, rect, nullptr, 5);
}

static ULONGLONG TokenOf(const BYTE *record) { return static_cast<ULONGLONG>(reinterpret_cast<uintptr_t>(record)); }

// The reset record; FALSE when it cannot be written.
static BOOL ResetClip(Pdev *pdev, ClipCache *cache) {
  if (RecClipReset(&pdev->stream) == nullptr) return FALSE;
  // `valid` may stay set, since a kind of NONE matches neither a rectangle nor a path lookup.
  if (cache != nullptr) cache->kind = CLIP_KIND_NONE;
  return TRUE;
}

ULONGLONG ClipSelect(Pdev *pdev, CLIPOBJ *clip) {
  if (pdev == nullptr) return CLIP_SELECT_FAILED;
  ClipCache *cache = static_cast<ClipCache *>(pdev->clipCache);
  ULONGLONG result = 0;
  if (clip == nullptr || clip->iDComplexity == DC_TRIVIAL) {
    // Without a cache the printer's clip is unknown: the reset goes every time.
    if ((cache == nullptr || cache->kind != CLIP_KIND_NONE) && !ResetClip(pdev, cache)) result = CLIP_SELECT_FAILED;
  } else if (clip->iDComplexity == DC_RECT) {
    result = ClipCacheFind(cache, clip->iUniq, CLIP_KIND_RECT, &clip->rclBounds);
    if (result == 0) {
      BYTE *record = RecClipRect(pdev, &clip->rclBounds);
      if (record != nullptr) {
        result = TokenOf(record);
        ClipCacheStore(cache, clip->iUniq, result, CLIP_KIND_RECT, &clip->rclBounds);
      }
    }
  } else if (clip->iDComplexity == DC_COMPLEX) {
    // An iUniq of 0 marks a clip that must not be cached, so its path is sent each time even if
    // the entry holds id 0.
    if (clip->iUniq != 0) result = ClipCacheFind(cache, clip->iUniq, CLIP_KIND_PATH, nullptr);
    if (result == 0) {
      PATHOBJ *path = CLIPOBJ_ppoGetPath(clip);
      if (path == nullptr) {
        result = CLIP_SELECT_FAILED;
      } else {
        BYTE *record = RecPath(pdev, path, PATH_OP_CLIP);
        // The path from CLIPOBJ_ppoGetPath belongs to the caller and is deleted whether or not its
        // record was written.
        EngDeletePath(path);
        if (record != nullptr) {
          result = TokenOf(record);
          ClipCacheStore(cache, clip->iUniq, result, CLIP_KIND_PATH, nullptr);
        }
      }
    }
  } else if (!ResetClip(pdev, cache)) {
    result = CLIP_SELECT_FAILED;
  }
  return result;
}

BYTE *RecClipSpans(PageStream *stream, DWORD entryBytes, BYTE flags, const RECTL *target, const BYTE *entries,
                   DWORD count) {
  if (stream == nullptr || target == nullptr || entries == nullptr || count == 0 || count > CLIP_SPANS_PER_RECORD ||
      (entryBytes != 6 && entryBytes != 12))
    return nullptr;
  const DWORD data = entryBytes * count;
  // 24 header bytes plus the entries, rounded up to a multiple of 4: three 6-byte entries give (18
  // + 27) & ~3 = 44. The memset below makes the padding zero.
  const DWORD length = (data + 27u) & ~3u;
  BYTE *p = StreamAllocRecord(stream, length);
  if (p == nullptr) return nullptr;
  memset(p, 0, length);
  p[0] = REC_CLIP_SPANS;
  p[2] = flags;
  Put32(p + 4, length);
  Put32(p + 8, static_cast<DWORD>(target->left));
  Put32(p + 12, static_cast<DWORD>(target->top));
  Put32(p + 16, static_cast<DWORD>(target->right));
  Put32(p + 20, static_cast<DWORD>(target->bottom));
  memcpy(p + 24, entries, data);
  return p;
}

static bool Beyond16(LONG v) { return v > 0x7FFF || v < -0x8000; }
static bool RectBeyond16(const RECTL &r) {
  return Beyond16(r.left) || Beyond16(r.top) || Beyond16(r.right) || Beyond16(r.bottom);
}

// The span buffer of one clip region: entries of 6 or 12 bytes and the records so far.
struct SpanBuffer {
  PageStream *stream;
  const RECTL *target;
  BYTE *entries;
  DWORD entryBytes;
  DWORD count;
  DWORD records;
  BYTE wide;
  BYTE *last;
  RecordStart first;  // where the first record lies, to take the list back whole
};

static BOOL FlushSpans(SpanBuffer &b, BOOL final) {
  // The flags give the record's place in the list. 4500 spans go out as 2000 with 0x02, 2000 with
  // 0x04 and 500 with 0x0C; a list that fits one record has 0x0A.
  BYTE flags = final ? (b.records == 0 ? 0x0A : 0x0C) : (b.records == 0 ? 0x02 : 0x04);
  BYTE *record = RecClipSpans(b.stream, b.entryBytes, static_cast<BYTE>(flags | b.wide), b.target, b.entries, b.count);
  if (record == nullptr) return FALSE;
  // The length must be worked out exactly as in RecClipSpans, because RecordWithdraw later relies
  // on this start.
  if (b.records == 0) b.first = RecordStartAt(b.stream, record, (b.entryBytes * b.count + 27u) & ~3u);
  b.last = record;
  b.records += 1;
  b.count = 0;
  return TRUE;
}

// The caller makes sure there is room; both x values are inclusive.
static void AddSpan(SpanBuffer &b, LONG y, LONG x1, LONG x2) {
  BYTE *at = b.entries + static_cast<size_t>(b.count) * b.entryBytes;
  if (b.entryBytes == 12) {
    Put32(at, static_cast<DWORD>(y));
    Put32(at + 4, static_cast<DWORD>(x1));
    Put32(at + 8, static_cast<DWORD>(x2));
  } else {
    Put16(at, static_cast<WORD>(y));
    Put16(at + 2, static_cast<WORD>(x1));
    Put16(at + 4, static_cast<WORD>(x2));
  }
  b.count += 1;
}

// The spans of one rectangle; FALSE when a full buffer could not be written.
static BOOL RectSpans(SpanBuffer &b, const RECTL &r) {
  // Swapped edges are put in order, and the exclusive bottom and right become inclusive: left 10,
  // top 5, right 20, bottom 8 gives rows 5 to 7, each from 10 to 19.
  LONG top = r.top < r.bottom ? r.top : r.bottom;
  LONG last = (r.top < r.bottom ? r.bottom : r.top) - 1;
  LONG x1 = r.left < r.right ? r.left : r.right;
  LONG x2 = (r.left < r.right ? r.right : r.left) - 1;
  if (last < 0) last = 0;
  if (x2 < 0) x2 = 0;
  for (LONGLONG y = top; y <= last; ++y) {
    // A full buffer waits until one more span arrives. Exactly 2000 spans are thus still held at
    // the end and go out as a single record flagged as the only one.
    if (b.count == CLIP_SPANS_PER_RECORD && !FlushSpans(b, FALSE)) return FALSE;
    AddSpan(b, static_cast<LONG>(y), x1, x2);
  }
  return TRUE;
}

BYTE *ClipSpansFromRegion(PageStream *stream, CLIPOBJ *clip, const RECTL *target) {
  if (stream == nullptr || clip == nullptr || target == nullptr) return nullptr;
  SpanBuffer b;
  memset(&b, 0, sizeof b);
  b.stream = stream;
  b.target = target;
  // 32-bit entries when the target, or the region whose rectangles give the entries, reaches
  // past what 16 bits hold.
  const bool wide = RectBeyond16(*target) || (clip->iDComplexity != DC_TRIVIAL && RectBeyond16(clip->rclBounds));
  b.wide = wide ? 0x10 : 0;
  b.entryBytes = wide ? 12 : 6;
  b.entries = static_cast<BYTE *>(PoolAlloc(stream->pool, static_cast<SIZE_T>(CLIP_SPANS_PER_RECORD) * b.entryBytes));
  if (b.entries == nullptr) return nullptr;
  BOOL ok = TRUE;
  CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
  BOOL more = TRUE;
  while (more && ok) {
    ENUMRECTS one;
    memset(&one, 0, sizeof one);
    // FALSE means nothing follows this call, but the rectangle it delivered still counts, so the
    // loop below runs before `more` is tested. The structure holds one rectangle, and the zeroed
    // count covers a call that delivers none.
    more = CLIPOBJ_bEnum(clip, sizeof one, reinterpret_cast<ULONG *>(&one));
    for (ULONG i = 0; i < one.c && i < 1 && ok; ++i) ok = RectSpans(b, one.arcl[i]);
  }
  if (ok && b.count > 0) ok = FlushSpans(b, TRUE);
  // A list cut short would leave its first records promising more: they go back with it.
  if (!ok && b.records > 0) RecordWithdraw(stream, b.first);
  PoolFree(stream->pool, b.entries);
  return ok ? b.last : nullptr;
}
