// Image records from GDI source bitmaps: the format table, temporary engine bitmaps, the
// builders the blit and band hooks call, and the writers that keep an image when memory is
// short (row by row, from the source rows, or at a lower resolution).
#pragma once

#include "pdev.h"
#include "records.h"
#include "surface.h"

// Format word bits besides the format code (bits 0-3).
#define IMAGE_FROM_BITBLT 0x80u
#define IMAGE_HOST_ICM 0x800u
#define IMAGE_REDUCED 0x20000u

// How a source format is sent: its format code, the temporary bitmap's format, and whether
// a copy into that format is always needed.
struct ImageFormatRow {
  ULONG sourceFormat;  // 0: every format the rows before it do not name
  DWORD code;
  ULONG tempFormat;
  BOOL forced;
};
extern const ImageFormatRow kImageFormats[5];
const ImageFormatRow &ImageFormatOf(ULONG sourceFormat);

// The translation is a grey ramp: (1 bpp, 2), (4 bpp, 16) or (8 bpp, 256) entries, entry i
// the grey i x 255 / (entries - 1).
BOOL IsGreyRamp(ULONG sourceFormat, const XLATEOBJ *xlate);
// The palette of an image of that format code: 6, 48 or 768 bytes from the pool, zero-filled,
// holding the first min(cEntries, 2^bits) entries three bytes each; none for code 4, without
// a translation table, or when the pool refuses. Returned with PoolFree.
BYTE *ImagePaletteCreate(Pdev *pdev, DWORD code, const XLATEOBJ *xlate);

// A top-down, unzeroed engine bitmap with rows of BitmapStride, associated with the PDEV's
// engine device and locked; none (nothing left behind, handle cleared) when any step fails.
SURFOBJ *TempBitmapCreate(Pdev *pdev, HBITMAP *handle, LONG width, LONG height, ULONG format);
// Unlocks and deletes a temporary bitmap (either may be none).
void TempBitmapRelease(SURFOBJ *surface, HBITMAP handle);

BOOL ImageFromStretchBlt(Pdev *pdev, XLATEOBJ *xlate, SURFOBJ *source, COLORADJUSTMENT *adjust,
                         POINTL *halftoneOrigin, RECTL *dest, RECTL *sourceRect, SURFOBJ *mask, POINTL *maskOrigin,
                         ROP4 rop4);
BOOL ImageFromCopyBits(Pdev *pdev, XLATEOBJ *xlate, SURFOBJ *source, POINTL *sourceOrigin, RECTL *dest);
BOOL ImageFromBitBlt(Pdev *pdev, XLATEOBJ *xlate, SURFOBJ *source, POINTL *brushOrigin, RECTL *target,
                     POINTL *sourceOrigin, SURFOBJ *mask, POINTL *maskOrigin, ROP4 rop4);
// The image record with one reservation for the header and palette and one a row; none
// (nothing left in the buffer) as soon as a reservation fails.
BYTE *RecImageRowByRow(PageStream *stream, const ImageArgs &image);
// An unscaled part of a 24-bpp source inside it, copied straight into one reservation.
BYTE *RecImageDirect24(Pdev *pdev, SURFOBJ *source, POINTL *sourceOrigin, RECTL *dest);
// An 8-, 24- or 32-bpp source sent from its own rows (32 bpp through a one-row bitmap, halved
// when it shrinks on paper or its 24-bit form passes 10 MiB).
BYTE *ImageFromSourceRows(Pdev *pdev, SURFOBJ *source, RECTL *sourceRect, RECTL *dest, XLATEOBJ *xlate,
                          COLORADJUSTMENT *adjust, POINTL *halftoneOrigin, BOOL greyRamp);
// RecImage, else RecImageRowByRow; FALSE when neither could write the record.
BOOL ImageWrite(Pdev *pdev, const ImageArgs &image);
