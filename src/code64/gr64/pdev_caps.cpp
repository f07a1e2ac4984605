// GDIINFO and DEVINFO of a PDEV: the colour description, halftone and dither sizes, the
// character sets by code page, the default font and the device palette.
#include "pdev_caps.h"

#include <cstring>

// Describes the device to GDI by deriving a GDIINFO and a DEVINFO from the settings held in the
// PDEV. Both fill functions build a zeroed local structure and copy out no more bytes than the
// caller's size allows. They also change the PDEV: one records the surface size, the other
// replaces the palette. Small tables turn a resolution into a halftone code, a halftone code into
// a dither cell size, and a code page into a character set.
static const COLORINFO kColorInfo = {
    {6380, 3350, 0}, {2345, 6075, 0}, {1410, 932, 0}, {2000, 2450, 0}, {5210, 2100, 0},
    {4750, 5100, 0}, {3127, 3290, 0}, 12500,          12500,          12500,
    585,             120,             0,              0,              0,
    10000};

const COLORINFO &DeviceColorInfo(void) { return kColorInfo; }

struct HalftoneRow {
  ULONG minDpi;
  ULONG code;
};
// First row whose minimum the resolution reaches.
static const HalftoneRow kHalftoneRows[] = {{2400, 15}, {1800, 13}, {1200, 11}, {900, 9}, {400, 7}, {180, 5}, {0, 3}};

// The lower of the two resolutions decides. The rows run from high to low, so their order matters:
// 600 by 1200 dpi fails the 900 row, stops at 400 and gives 7, or 5 with `reduce`. The last row
// accepts every resolution.
ULONG HalftonePatternSize(ULONG xDpi, ULONG yDpi, BOOL reduce) {
  ULONG d = xDpi < yDpi ? xDpi : yDpi;
  ULONG code = 3;
  for (const HalftoneRow &row : kHalftoneRows) {
    if (d >= row.minDpi) {
      code = row.code;
      break;
    }
  }
  return reduce ? code - 2 : code;
}

static const USHORT kDitherSizes[16] = {2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 16, 16};

USHORT DitherSizeForCode(ULONG code) { return code < 16 ? kDitherSizes[code] : 0; }

struct CharsetRow {
  BYTE charset;
  USHORT codePage;
};
static const CharsetRow kCharsets[] = {{0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},
                                       {136, 950},  {177, 1255}, {178, 1256}, {161, 1253}, {162, 1254},
                                       {186, 1257}, {238, 1250}, {204, 1251}, {222, 874}};
static_assert(sizeof(kCharsets) / sizeof(kCharsets[0]) == 14, "fourteen character sets");

// A result of 0 is ambiguous: it is both the entry for code page 1252 and the answer for a page
// the table lacks.
BYTE CharsetForCodePage(USHORT codePage) {
  for (const CharsetRow &row : kCharsets)
    if (row.codePage == codePage) return row.charset;
  return 0;
}

// Bits per pixel, planes, colours and palette registers by rendering mode.
static void PixelFormat(const Pdev *p, GDIINFO *g) {
  // These defaults, three planes of 8 bits, stay for every banding job except monochrome, so
  // process 2 gets one 24-bit plane only when not banding.
  ULONG bits = 8, planes = 3, colours = 0xFFFFFF, registers = 0xFFFFFF;
  if (p->banding != 0) {
    if (p->colourProcess == 1 && p->colourMode == 1) bits = 1, planes = 1, colours = 2, registers = 2;
  } else if (p->colourProcess == 1) {
    bits = 1, planes = 1;
    if (p->colourMode == 2)
      colours = 8, registers = 20;
    else
      colours = 2, registers = 2;
  } else if (p->colourProcess == 2) {
    bits = 24, planes = 1;
  }
  g->cBitsPixel = bits;
  g->cPlanes = planes;
  g->ulNumColors = colours;
  g->ulNumPalReg = registers;
}

// Without banding, a monochrome job also needs `oneBitSurface`; otherwise the halftone output is
// 24-bit although PixelFormat reports 1 bit per pixel.
static BOOL OneBitOutput(const Pdev *p) {
  BOOL mono = p->colourProcess == 1 && p->colourMode == 1;
  return mono && (p->banding != 0 || p->oneBitSurface != 0);
}

void PdevFillGdiInfo(Pdev *pdev, ULONG size, ULONG *gdiInfo) {
  GDIINFO g;
  memset(&g, 0, sizeof g);
  ULONG res = pdev->resolution;
  g.ulVersion = 0x500;
  g.ulTechnology = DT_RASPRINTER;
  // The printable size is held in tenths of a millimetre. A width of 2000 becomes 200 in mode 2
  // and -200000 in the other modes.
  if (pdev->printAreaMode == 2) {
    g.ulHorzSize = static_cast<ULONG>(pdev->printableWidthMm / 10);
    g.ulVertSize = static_cast<ULONG>(pdev->printableLengthMm / 10);
  } else {
    // Micrometres, negative; computed in 64 bits and kept to the field's 32.
    g.ulHorzSize = static_cast<ULONG>(-static_cast<LONGLONG>(pdev->printableWidthMm) * 100);
    g.ulVertSize = static_cast<ULONG>(-static_cast<LONGLONG>(pdev->printableLengthMm) * 100);
  }
  g.ulHorzRes = static_cast<ULONG>(pdev->printableWidth);
  g.ulVertRes = static_cast<ULONG>(pdev->printableLength);
  pdev->surfaceWidth = pdev->printableWidth;
  pdev->surfaceHeight = pdev->printableLength;
  PixelFormat(pdev, &g);
  g.ulLogPixelsX = g.ulLogPixelsY = res;
  g.flTextCaps = 0x581F;
  g.ulAspectX = g.ulAspectY = res;
  // The diagonal is the resolution times the square root of 2 in integer arithmetic: 600 dpi gives
  // 848.
  g.ulAspectXY = res * 1414u / 1000u;
  g.xStyleStep = g.yStyleStep = 1;
  g.denStyleStep = static_cast<LONG>(res / 25);
  g.ptlPhysOffset = POINTL{pdev->offsetX, pdev->offsetY};
  g.szlPhysSize = SIZEL{pdev->paperWidth, pdev->paperLength};
  g.ciDevice = kColorInfo;
  g.ulPrimaryOrder = PRIMARY_ORDER_CBA;
  ULONG ht = HalftonePatternSize(res, res, FALSE);
  g.ulHTPatternSize = ht > 15 ? 5 : ht;
  g.ulHTOutputFormat = OneBitOutput(pdev) ? HT_FORMAT_1BPP : HT_FORMAT_24BPP;
  g.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
  // A null buffer skips only the copy; the surface size has been stored in the PDEV by then.
  if (gdiInfo != nullptr) memcpy(gdiInfo, &g, size < sizeof g ? size : sizeof g);
}

static const WCHAR kDefaultFace[] = u"明朝";

static void DefaultFont(const Pdev *p, BYTE charset, LOGFONTW *lf) {
  memset(lf, 0, sizeof *lf);
  // In these cases the font stays all zero, and so do the two ANSI fonts copied from it, apart
  // from nothing but zero fields.
  if (p->banding != 0 || p->languageId != 0 || p->deviceDefaultFont == 0) return;
  ULONG res = p->resolution;
  // This is 10.5 points in device pixels: at 600 dpi, 6300 / 72 gives a height of 87 and then a
  // width of 43.
  lf->lfHeight = static_cast<LONG>((res * 10 + res / 2) / 72);
  lf->lfWidth = lf->lfHeight / 2;
  lf->lfWeight = 400;
  lf->lfCharSet = charset;
  lf->lfOutPrecision = OUT_STRING_PRECIS;
  lf->lfClipPrecision = CLIP_STROKE_PRECIS;
  lf->lfQuality = DEFAULT_QUALITY;
  lf->lfPitchAndFamily = FIXED_PITCH | FF_ROMAN;
  memcpy(lf->lfFaceName, kDefaultFace, sizeof kDefaultFace);
}

BOOL PdevFillDevInfo(Pdev *pdev, ULONG size, DEVINFO *devInfo, ULONG halftonePatternSize) {
  DEVINFO d;
  memset(&d, 0, sizeof d);
  d.flGraphicsCaps = pdev->banding != 0 ? (GCAPS_HALFTONE | GCAPS_COLOR_DITHER | GCAPS_MONO_DITHER)
                                        : (GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL |
                                           GCAPS_WINDINGFILL | GCAPS_HALFTONE);
  // Journalling stays allowed only when it is switched on and raw output is not forced.
  if (!(pdev->journaling != 0 && pdev->forceRaw == 0)) d.flGraphicsCaps |= GCAPS_DONTJOURNAL;
  if (pdev->colourMode == 2 && pdev->colourMatching == 1 && pdev->icmType == 1) d.flGraphicsCaps |= GCAPS_ICM;

  USHORT oem = 0, ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  BYTE charset = CharsetForCodePage(ansi);
  DefaultFont(pdev, charset, &d.lfDefaultFont);
  d.lfAnsiVarFont = d.lfDefaultFont;
  d.lfAnsiVarFont.lfCharSet = 0;
  d.lfAnsiFixFont = d.lfAnsiVarFont;

  // The PDEV owns one palette. Deleting the old one first lets this function run again without
  // leaking it, and clearing the field leaves no stale handle if the creation below fails.
  if (pdev->palette != nullptr) {
    EngDeletePalette(pdev->palette);
    pdev->palette = nullptr;
  }
  HPALETTE palette = nullptr;
  if (pdev->banding != 0 && pdev->colourProcess == 1 && pdev->colourMode == 1) {
    // The cell size follows the caller's halftone code: 7 gives 8 by 8 pixels, and a code above 15
    // gives 0.
    d.cxDither = d.cyDither = DitherSizeForCode(halftonePatternSize);
    d.iDitherFormat = BMF_1BPP;
    d.flGraphicsCaps |= GCAPS_FORCEDITHER;
    ULONG entries[2] = {0x000000, 0xFFFFFF};
    palette = EngCreatePalette(PAL_INDEXED, 2, entries, 0, 0, 0);
  } else {
    d.iDitherFormat = BMF_24BPP;
    palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  }
  // On failure the caller's DEVINFO is untouched and the PDEV holds no palette.
  if (palette == nullptr) return FALSE;
  d.hpalDefault = palette;
  // The same handle goes to the caller in `hpalDefault` and stays here so that it can be deleted
  // later.
  pdev->palette = palette;
  if (devInfo != nullptr) memcpy(devInfo, &d, size < sizeof d ? size : sizeof d);
  return TRUE;
}
