// The run-length form of glyph bitmaps: items of a control byte (bit 7 run, bits 6-3 the
// zero bytes before the data, bits 2-0 the length less one), 0xFF extension bytes of the zero
// count and then of the length, then the data; zero bytes at the end are left out.
#pragma once

#include "pdev.h"

// The bytes written to dst, or -1 when the output would pass `capacity`.
LONG GlyphDataCompress(const BYTE *src, DWORD n, BYTE *dst, DWORD capacity);
// GlyphDataCompress over rows x bytesPerRow bytes with -1 (and a size beyond 32 bits) turned
// into 0: the caller then sends the raw rows.
LONG GlyphDataCompressOrZero(Pdev *pdev, const BYTE *src, BYTE *dst, DWORD capacity, DWORD rows, DWORD bytesPerRow);
