// Banding mode: the page's bands rendered by the engine into the band bitmap, each sent as an
// image record and the bitmap made white again; the last band sends the page.
#pragma once

#include "pdev.h"

BOOL BandingStart(Pdev *pdev, SURFOBJ *surface, POINTL *point);
BOOL BandingNext(Pdev *pdev, SURFOBJ *surface, POINTL *point);
