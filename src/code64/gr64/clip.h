// Clipping of the vector surface: the clip a primitive draws under, sent only when it
// differs from the one active on the page (a rectangle, a path or the reset), and the span
// lists of a complex clip region for rectangle fills.
#pragma once

#include "pdev.h"
#include "records.h"

#define REC_CLIP_SPANS 0x13u
#define CLIP_SPANS_PER_RECORD 2000u
#define CLIP_KIND_NONE 0u
#define CLIP_KIND_RECT 1u
#define CLIP_KIND_PATH 3u
// ClipSelect's failure: the primitive ends with FALSE.
#define CLIP_SELECT_FAILED (~static_cast<ULONGLONG>(0))

// The clip last sent on the page.
struct ClipCache {
  DWORD valid;
  DWORD clipId;      // the CLIPOBJ's iUniq when it was sent
  ULONGLONG token;   // stands for the record written; compared with 0 and -1 only
  DWORD kind;        // CLIP_KIND_*
  RECTL rect;        // kind 1: the bounds sent
};
static_assert(sizeof(ClipCache) == 40);

// 0: no clip is active afterwards, or the clip record could not be written;
// CLIP_SELECT_FAILED; else the token of the active clip.
ULONGLONG ClipSelect(Pdev *pdev, CLIPOBJ *clip);

// The zeroed cache, or none (a PDEV without one resends the reset for every trivial clip).
ClipCache *ClipCacheCreate(Pdev *pdev);
void ClipCacheClear(ClipCache *cache);
void ClipCacheFree(Pdev *pdev, ClipCache *cache);
ULONGLONG ClipCacheFind(const ClipCache *cache, DWORD clipId, DWORD kind, const RECTL *rect);
void ClipCacheStore(ClipCache *cache, DWORD clipId, ULONGLONG token, DWORD kind, const RECTL *rect);

// The rectangle record with operation 5.
BYTE *RecClipRect(Pdev *pdev, const RECTL *rect);
// The rectangles of the clip region as scan-line spans over `target`, in records of at most
// 2000 entries; the last record written, or none.
BYTE *ClipSpansFromRegion(PageStream *stream, CLIPOBJ *clip, const RECTL *target);
// One span-list record of `count` entries of `entryBytes` (6 or 12) each; none without
// entries.
BYTE *RecClipSpans(PageStream *stream, DWORD entryBytes, BYTE flags, const RECTL *target, const BYTE *entries,
                   DWORD count);
