// The drawing-state records a primitive hands to the state caches: the realized device
// brush, the attribute block of mode and colours, and the caches of the last state sent.
#pragma once

#include "platform/win_types.h"

// A realized brush: kind 0 solid, 2 one-bit pattern, 3 pattern of `bitsPerPixel` (1 or 24)
// bits; the pattern's rows top first (one bit a pixel, most significant first, or blue,
// green, red a pixel), `patternBytes` of them readable at `pattern`.
#define BRUSH_SOLID 0u
#define BRUSH_ONE_BIT 2u
#define BRUSH_BITMAP 3u
struct DeviceBrush {
  WORD kind;
  DWORD firstColour;   // the pattern's 1 bits, or the solid colour
  DWORD secondColour;  // the pattern's 0 bits
  WORD bitsPerPixel;
  WORD size;           // side of the square pattern; 0 for the solid scratch brush
  DWORD hostIcm;
  const BYTE *pattern;
  DWORD patternBytes;
};

// The attributes a primitive hands to the mix and colour state.
#define PRIMITIVE_TEXT 2u
struct DrawAttributes {
  WORD foregroundRop2;
  WORD mode;  // 1 transparent, 2 opaque
  DWORD secondColour;
  DWORD firstColour;
  DWORD thirdColour;
  WORD thirdColourFlag;
  WORD primitiveKind;  // 0 fill, 1 stroke, 2 text, 3 fill and stroke, 4 image with a source
  DWORD hostIcm;
};

// The send-if-changed caches of one page (cleared by the page start) and the PDEV's solid
// scratch brush.
struct DrawStateCache {
  BYTE ropValid;
  BYTE rop;  // as asked for (0xF0 goes out as 0xCC)
  BYTE mixValid;
  BYTE mix;
  BYTE brushValid;
  WORD brushKind;
  BYTE colourValid;
  DrawAttributes colour;
  DeviceBrush scratch;
};

// The device form of a LINEATTRS.
struct DeviceLineAttributes {
  WORD reserved;
  WORD dashUnit;    // device pixels a pattern bit, 1 to 255
  WORD join;        // 0 round, 1 bevel, 2 miter
  WORD cap;         // 0 round, 1 butt, 2 square
  WORD width;       // device pixels, at least 1
  WORD dashOffset;  // start of the pattern in 1/32 of its length
  DWORD miterLimit; // times 256
  DWORD dashPattern;  // first bit in bit 31; 0xFFFFFFFF solid
  DWORD colour;
};
static_assert(sizeof(DeviceLineAttributes) == 24);

// The line attributes last sent on the page (cleared by the page start).
struct LineAttrCache {
  BYTE valid;
  BYTE dashOffset;
  BYTE cap;
  BYTE join;
  WORD width;
  WORD dashUnit;
  DWORD dashPattern;
  DWORD miterLimit;
};
