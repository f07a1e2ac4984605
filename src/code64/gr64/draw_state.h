// Drawing state of the vector surface: the ROP, mix, brush and colour records sent only when
// they change on the page, the mix and ROP conversions, brush realization into 32 x 32
// device patterns, the dither answer and the one colour transform of the ICM hooks.
#pragma once

#include "pdev.h"
#include "records.h"

#define BRUSH_PATTERN_SIDE 32u
#define BRUSH_ONE_BIT_BYTES 128u    // 32 rows of 4 bytes
#define BRUSH_24BIT_BYTES 3072u     // 32 rows of 96 bytes
#define BRUSH_HATCH_STYLES 6u

// The realized brush as kept in GDI's block: the brush, then its pattern bytes.
struct RealizedBrush {
  DeviceBrush brush;
  BYTE pattern[BRUSH_24BIT_BYTES];
};

// Hatch rows, 8 x 8, most significant bit leftmost, by hatch style.
extern const BYTE kHatchPatterns[BRUSH_HATCH_STYLES][8];
// ROP byte by ROP2 code 0 to 16.
extern const BYTE kMixToRopTable[17];
// ROP3 bytes that use only the pattern and the destination, with their ROP2 codes.
struct Rop3ToRop2 {
  BYTE rop3;
  BYTE rop2;
};
extern const Rop3ToRop2 kRop4ToMixTable[16];

// ---- Hooks ----
BOOL DrvRealizeBrush(BRUSHOBJ *brush, SURFOBJ *target, SURFOBJ *pattern, SURFOBJ *mask, XLATEOBJ *xlate,
                     ULONG hatch);
ULONG DrvDitherColor(DHPDEV dhpdev, ULONG mode, ULONG colour, ULONG *out);
HANDLE DrvIcmCreateColorTransform(DHPDEV dhpdev, PVOID logColorSpace, PVOID sourceProfile,
                                  ULONG sourceSize, PVOID destProfile, ULONG destSize, PVOID targetProfile,
                                  ULONG targetSize, DWORD reserved);
BOOL DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE transform);
// Deletes the PDEV's colour transform and closes its profile, each when present.
void ColourTransformRelease(Pdev *pdev);

// ---- Brushes and mixes ----
// The device brush of a BRUSHOBJ (realized through GDI, or the scratch brush for a solid
// colour); none without a brush or when GDI could not realize it.
DeviceBrush *BrushGetDevice(Pdev *pdev, SURFOBJ *target, BRUSHOBJ *brush, POINTL *origin);
// Foreground ROP2, mode (1 transparent when the background code is 11, else 2) and the
// third-colour flag.
BOOL MixUnpack(Pdev *pdev, MIX mix, DrawAttributes *out, BOOL thirdColour);
MIX Rop4ToMix(ROP4 rop4);
BYTE MixToRop(ULONG rop2);
BYTE RopByteFromRop3(ULONG rop3);
DWORD ColorSwapRB(DWORD colour);
void ColorPairToDevice(DrawAttributes *attributes);

// ---- Send-if-changed state ----
BOOL StateSetRop(Pdev *pdev, BYTE rop);
BOOL StateSetMix(Pdev *pdev, BYTE mode);
BOOL StateSetBrush(Pdev *pdev, const DeviceBrush *brush);
BOOL StateSetColor(Pdev *pdev, const DrawAttributes *attributes);
// Empties every cache (the page start).
void StateCacheClear(Pdev *pdev);

// ---- Pattern helpers of the realization ----
// The 64 pixels of an 8 x 8 24-bit pattern (memory order, 24 bytes a row) hold at most two
// colours: TRUE with the first pixel's colour and the other (0 when there is one).
BOOL PatternTwoColours(const BYTE *bits, ULONG format, DWORD *colours);
// An 8- or 24-bit pattern that is not 8 x 8 resampled through the engine into a tile of 4, 8,
// 16 or 32 pixels and repeated into 32 x 32 (3072 bytes, top row first); FALSE when it does
// not apply or the engine could not do it.
BOOL PatternFromScaledBitmap(Pdev *pdev, SURFOBJ *pattern, XLATEOBJ *xlate, BYTE *out);
