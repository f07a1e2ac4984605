// The text hook and the font queries of a driver without device fonts: text goes out as
// characters in a printer face, as glyph outlines or as downloaded glyphs.
#pragma once

#include "font_select.h"
#include "pdev.h"

BOOL DrvTextOut(SURFOBJ *surface, STROBJ *text, FONTOBJ *font, CLIPOBJ *clip, RECTL *extra, RECTL *opaque,
                BRUSHOBJ *fore, BRUSHOBJ *opaqueBrush, POINTL *origin, MIX mix);
ULONG DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ *font);
PIFIMETRICS DrvQueryFont(DHPDEV dhpdev, ULONG_PTR file, ULONG face, ULONG_PTR *id);
PVOID DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR file, ULONG face, ULONG mode, ULONG_PTR *id);
LONG DrvQueryFontData(DHPDEV dhpdev, FONTOBJ *font, ULONG mode, HGLYPH glyph, GLYPHDATA *data, PVOID buffer,
                      ULONG size);
BOOL DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ *font, ULONG mode, HGLYPH *glyphs, PVOID widths, ULONG count);

// The ROP3 byte of a mix code (above 16: 0xCC).
BYTE TextMixToRop(ULONG code);

BOOL TextOutCharacters(Pdev *pdev, STROBJ *text, const TextMetrics &metrics, const FontSelectInfo &info);
BOOL TextOutOutlines(Pdev *pdev, FONTOBJ *font, STROBJ *text, const FontSelectInfo &info);
