// Stand-ins for the clip selection and span lists of the drawing hooks.
// Not built yet: clipping and paths (the clipping issue supplies the real ones).
#include "clip_standin.h"

#define PATH_CURVE_LIMIT 5000

LONG_PTR ClipSelect(Pdev *pdev, CLIPOBJ *clip) {
  (void)pdev;
  (void)clip;
  return 0;
}

BYTE *ClipSpansFromRegion(PageStream *stream, CLIPOBJ *clip, RECTL *target) {
  (void)stream;
  (void)clip;
  (void)target;
  return nullptr;
}

BOOL PathWithinLimit(Pdev *pdev, PATHOBJ *path) {
  if (pdev == nullptr || path == nullptr) return TRUE;
  return pdev->pathSetting != 0 && path->cCurves > PATH_CURVE_LIMIT ? FALSE : TRUE;
}
