// Text as downloaded glyph bitmaps: predefined glyphs placed by one positions record, or
// glyphs sent and placed one by one, with or without the page's glyph cache.
#pragma once

#include "font_select.h"
#include "pdev.h"

#define GLYPH_FLAG_INDEX 0x04u
#define GLYPH_FLAG_CHARACTER 0x08u
#define GLYPH_FLAG_SENT 0x40u

BOOL GlyphDownloadText(Pdev *pdev, FONTOBJ *font, STROBJ *text, const TextMetrics &metrics, const XFORML &xform,
                       const FontSelectInfo &info);
BOOL GlyphDownloadBitmaps(Pdev *pdev, FONTOBJ *font, STROBJ *text, LONG ascent, BOOL cache,
                          const FontSelectInfo &info);
BOOL GlyphPredownload(Pdev *pdev, FONTOBJ *font, STROBJ *text, const FontSelectInfo &info);
BOOL GlyphDownloadPositioned(Pdev *pdev, FONTOBJ *font, STROBJ *text, LONG ascent, const FontSelectInfo &info);
