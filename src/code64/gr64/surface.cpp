// Drawing surfaces: DrvEnableSurface makes the device surface GDI hands the drawing calls
// through (vector mode) or the band bitmap GDI renders into (banding mode); DrvDisableSurface
// deletes it.
#include "surface.h"

// Makes and deletes the surface that GDI draws on. SurfaceEnable branches on the banding setting:
// either a top-down engine bitmap one band high, sized by BandHeight and BitmapStride, or a device
// surface of the full page size whose handle is the Pdev itself. Either one is then associated
// with the engine device under the hook flags of its branch. The handle is kept in the Pdev, and
// SurfaceDisable clears it after deletion, so a second call does nothing.
LONG BitmapStride(ULONG format, LONG width) {
  if (width <= 0) return 0;
  const ULONGLONG w = static_cast<ULONGLONG>(width);
  ULONGLONG bits = w;
  switch (format) {
    case BMF_4BPP: bits = w * 4; break;
    case BMF_8BPP: bits = w * 8; break;
    case BMF_16BPP: bits = w * 16; break;
    case BMF_24BPP: bits = w * 24; break;
    case BMF_32BPP: return static_cast<LONG>(w * 4 <= 0x7FFFFFFFull ? w * 4 : 0);
    default: break;
  }
  const ULONGLONG bytes = ((bits + 7) / 8 + 3) / 4 * 4;
  return bytes <= 0x7FFFFFFFull ? static_cast<LONG>(bytes) : 0;
}

// Rounds up to the next multiple of 32 lines, so a band can exceed BAND_BYTES a little: 4960 dots
// give 620 bytes a row, 307200 / 620 = 495 lines, and the band is 512. The row counts one bit a
// dot even for a 24-bit surface.
LONG BandHeight(LONG width, LONG height) {
  const LONG row = (width + 31) / 32 * 4;
  if (row <= 0) return 0;
  const LONG band = (static_cast<LONG>(BAND_BYTES) / row / 32 + 1) * 32;
  return band < height ? band : height;
}

static bool OneBit(const Pdev *pdev) { return pdev->colourProcess == 1 && pdev->colourMode == 1; }

HSURF SurfaceEnable(Pdev *pdev) {
  HSURF surface = nullptr;
  FLONG hooks = 0;
  if (pdev->banding != 0) {
    if (pdev->surfaceWidth <= 0 || pdev->surfaceHeight <= 0) return nullptr;
    const ULONG format = OneBit(pdev) ? BMF_1BPP : BMF_24BPP;
    SIZEL size = {pdev->surfaceWidth, BandHeight(pdev->surfaceWidth, pdev->surfaceHeight)};
    const LONG stride = BitmapStride(format, size.cx);
    if (stride == 0) return nullptr;
    surface = reinterpret_cast<HSURF>(EngCreateBitmap(size, stride, format, BMF_TOPDOWN, nullptr));
    if (surface == nullptr) return nullptr;
    EngMarkBandingSurface(surface);
    hooks = SURFACE_HOOKS_BANDING;
  } else {
    const ULONG format = pdev->oneBitSurface != 0 && OneBit(pdev) ? BMF_1BPP : BMF_24BPP;
    SIZEL size = {pdev->surfaceWidth, pdev->surfaceHeight};
    surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), size, format);
    if (surface == nullptr) return nullptr;
    hooks = pdev->noRopStretchHook != 0 ? SURFACE_HOOKS_VECTOR : SURFACE_HOOKS_VECTOR_ROP;
  }
  // The surface already exists here, so a failed association must delete it; pdev->surface is set
  // only after this succeeds.
  if (!EngAssociateSurface(surface, pdev->engineDevice, hooks)) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  pdev->surface = surface;
  return surface;
}

void SurfaceDisable(Pdev *pdev) {
  if (pdev->surface == nullptr) return;
  EngDeleteSurface(pdev->surface);
  pdev->surface = nullptr;
}
