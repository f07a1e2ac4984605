// The clip selection, span lists and path limit the drawing hooks call.
// Not built yet: the clip selection, its cache and clip paths (the clipping issue's clip and
// path sources replace this header and its source); until then no clip is sent, so
// primitives go out unclipped. The span lists and the path limit are whole.
#pragma once

#include "pdev.h"

// 0: no clip active afterwards (or not written); -1: failure; else the active clip's token.
LONG_PTR ClipSelect(Pdev *pdev, CLIPOBJ *clip);
#define REC_CLIP_SPANS 0x13u
#define SPAN_BUFFER_ENTRIES 2000u
// The fill of `target` as the scan-line spans of the clip's rectangles, in records of at most
// 2000 entries (16-bit, or 32-bit with flag 0x10 when the target passes 0x7FFF); the last
// record written, or none when the buffer or a record could not be had or there were none.
BYTE *ClipSpansFromRegion(PageStream *stream, CLIPOBJ *clip, RECTL *target);
// One span-list record of `count` entries of `entryBytes` (6 or 12) each; none without entries.
BYTE *RecClipSpans(PageStream *stream, DWORD entryBytes, BYTE flags, const RECTL *target, const LONG *entries,
                   DWORD count);
// FALSE when the path limit (setting 458) is on and the path has more than 5000 curves.
BOOL PathWithinLimit(Pdev *pdev, PATHOBJ *path);
