// The blit hooks: the engine draws them on the band bitmap; on the vector surface they send
// the drawing state and clip and write a rectangle fill, span lists or image records.
#pragma once

#include "pdev.h"

// The colour adjustment the engine's halftone gets when GDI gives none: the identity.
extern const COLORADJUSTMENT kDefaultColorAdjustment;

BOOL DrvBitBlt(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate, RECTL *targetRect,
               POINTL *sourceOrigin, POINTL *maskOrigin, BRUSHOBJ *brush, POINTL *brushOrigin, ROP4 rop4);
BOOL DrvStretchBlt(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                   COLORADJUSTMENT *adjust, POINTL *halftoneOrigin, RECTL *destRect, RECTL *sourceRect,
                   POINTL *maskOrigin, ULONG mode);
BOOL DrvStretchBltROP(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                      COLORADJUSTMENT *adjust, POINTL *halftoneOrigin, RECTL *destRect, RECTL *sourceRect,
                      POINTL *maskOrigin, ULONG mode, BRUSHOBJ *brush, ROP4 rop4);
BOOL DrvCopyBits(SURFOBJ *dest, SURFOBJ *source, CLIPOBJ *clip, XLATEOBJ *xlate, RECTL *destRect,
                 POINTL *sourceOrigin);
