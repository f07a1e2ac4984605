// The clip selection, span lists and path limit the drawing hooks call.
// Not built yet: clipping and paths (the clipping issue's clip and path sources replace this
// header and its source); until then no clip is sent, so primitives go out unclipped.
#pragma once

#include "pdev.h"

// 0: no clip active afterwards (or not written); -1: failure; else the active clip's token.
LONG_PTR ClipSelect(Pdev *pdev, CLIPOBJ *clip);
// The last span-list record written for the fill of `target` under the clip's region; none.
BYTE *ClipSpansFromRegion(PageStream *stream, CLIPOBJ *clip, RECTL *target);
// FALSE when the path limit (setting 458) is on and the path has more than 5000 curves.
BOOL PathWithinLimit(Pdev *pdev, PATHOBJ *path);
