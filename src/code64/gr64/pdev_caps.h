// What the PDEV tells GDI of the device: GDIINFO, DEVINFO and their tables.
#pragma once

#include "pdev.h"

// Halftone pattern size code for a resolution pair; `reduce` takes 2 off.
ULONG HalftonePatternSize(ULONG xDpi, ULONG yDpi, BOOL reduce);
// Dither cell size for a halftone pattern size code 0..15 (0 for other codes).
USHORT DitherSizeForCode(ULONG code);
// Character set of an ANSI code page; 0 when the table has none.
BYTE CharsetForCodePage(USHORT codePage);
// The device's colour description.
const COLORINFO &DeviceColorInfo(void);

void PdevFillGdiInfo(Pdev *pdev, ULONG size, ULONG *gdiInfo);
BOOL PdevFillDevInfo(Pdev *pdev, ULONG size, DEVINFO *devInfo, ULONG halftonePatternSize);
