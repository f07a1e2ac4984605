// Drawing surfaces: the device surface of vector mode and the band bitmap of banding mode,
// with the row stride of the engine's bitmap formats.
#pragma once

#include "pdev.h"

#define SURFACE_HOOKS_BANDING 0xBu
#define SURFACE_HOOKS_VECTOR 0x4EBu
#define SURFACE_HOOKS_VECTOR_ROP 0x24EBu
#define BAND_BYTES 307200u

// Bytes per row of a bitmap of that format and width, a multiple of 4.
LONG BitmapStride(ULONG format, LONG width);
// Lines of one band of a one-bit page `width` dots wide, at most `height`.
LONG BandHeight(LONG width, LONG height);

HSURF SurfaceEnable(Pdev *pdev);
void SurfaceDisable(Pdev *pdev);
