// The font selection that goes before each text: its fields from the font's metrics and
// transform, the text mode by the name rules (characters, outlines or downloaded glyphs),
// and the selection record sent only when the font or its glyph-index kind changes.
#pragma once

#include "pdev.h"
#include "records.h"

#define TEXT_MODE_CHARACTERS 2u
#define TEXT_MODE_OUTLINES 4u
#define TEXT_MODE_DOWNLOAD 5u

// Em width and height, ascent and descent of one text call, in device pixels.
struct TextMetrics {
  LONG emWidth;
  LONG emHeight;
  LONG ascent;
  LONG descent;
};

// (ScaleFloat(e, v) + 5) / 10.
LONG ScaleRounded(float e, LONG v);
// The metrics of the font under its transform.
void TextMetricsOf(const IFIMETRICS *ifi, const XFORML &xform, TextMetrics *out);

// Character and outline text: the rules of the family and face names, simulations, EUDC.
BOOL FontSelectDevice(Pdev *pdev, STROBJ *text, FONTOBJ *font, const IFIMETRICS *ifi, const XFORML &xform,
                      const TextMetrics &metrics, FontSelectInfo *out);
// The download path: mode 5 unless a name is one of the printer's resident faces.
BOOL FontSelectTrueType(Pdev *pdev, STROBJ *text, FONTOBJ *font, const IFIMETRICS *ifi, const XFORML &xform,
                        const TextMetrics &metrics, FontSelectInfo *out);
