// DrvStartBanding and DrvNextBand: the band origin walks down the page one band bitmap at a
// time; every band goes out as an image record of its rectangle on the page.
#include "banding.h"

#include <cstring>

#include "clip.h"
#include "paths.h"
#include "draw_state.h"
#include "images.h"
#include "job.h"

// The band bitmap all white.
static void FillBandWhite(SURFOBJ *surface) {
  if (surface->pvBits != nullptr) memset(surface->pvBits, 0xFF, surface->cjBits);
}

BOOL BandingStart(Pdev *pdev, SURFOBJ *surface, POINTL *point) {
  BOOL result = FALSE;
  if (pdev == nullptr || surface == nullptr || point == nullptr) return FALSE;
  // A journaled playback reaches the first band of a page without DrvStartPage.
  if (pdev->journaling != 0 && pdev->startPageSeen == 0 && !JobStartPage(pdev)) return FALSE;
  pdev->startPageSeen = 0;
  pdev->bandOrigin = POINTL{0, 0};
  *point = POINTL{0, 0};
  pdev->bandCount = 0;
  if (ClipSelect(pdev, nullptr) != CLIP_SELECT_FAILED && StateSetRop(pdev, RopByteFromRop3(SRCCOPY))) {
    FillBandWhite(surface);
    result = TRUE;
  }
  return result;
}

BOOL BandingNext(Pdev *pdev, SURFOBJ *surface, POINTL *point) {
  if (pdev == nullptr || surface == nullptr || point == nullptr) return FALSE;
  pdev->bandCount += 1;
  const POINTL origin = pdev->bandOrigin;
  const LONG width = surface->sizlBitmap.cx, height = surface->sizlBitmap.cy;
  RECTL band{origin.x, origin.y, origin.x + width, origin.y + height};
  if (origin.y + height > pdev->surfaceHeight)
    *point = POINTL{-1, -1};
  else
    *point = POINTL{origin.x, origin.y + height};
  // A band that could not be sent leaves the page without it; the walk goes on.
  POINTL from = origin;
  (void)ImageFromCopyBits(pdev, nullptr, surface, &from, &band);
  FillBandWhite(surface);
  pdev->bandOrigin = *point;
  BOOL result = TRUE;
  if (point->x == -1 && point->y == -1) result = JobSendPage(pdev);
  return result;
}
