// DrvTextOut and the font queries: the opaque rectangle and text colour through the state
// caches, the metrics under the font transform, the choice between characters, outlines and
// downloaded glyphs, and the records of each.
#include "text_out.h"

#include <cstring>

#include "clip.h"
#include "draw_state.h"
#include "glyph_download.h"
#include "int_math.h"
#include "page_stream.h"
#include "paths.h"
#include "records.h"

// Sends a text call to the page stream and answers the engine's font queries for a driver without
// device fonts. DrvTextOut sorts out bad arguments, suppressed drawing, aborted jobs and banding
// before TextOutBody runs. The body selects the clip, fills the opaque rectangle, sets the text
// colour and selects a font, and the text mode of that selection decides whether characters,
// outlines or downloaded glyphs follow. Colour, mix and ROP pass through the state setters on the
// Pdev, so each fill or glyph record depends on the state set before it.
#define GLYPH_MODE_BITS 1u  // FO_GLYPHBITS
#define OPERATION_FILL 1u

// Code 16 still reads the table, which therefore needs at least 17 entries.
BYTE TextMixToRop(ULONG code) { return code > 16 ? 0xCC : kMixToRopTable[code]; }

// ---- Font queries: the driver has no device fonts ----

static Pdev *QueryPdev(DHPDEV handle) {
  Pdev *pdev = reinterpret_cast<Pdev *>(handle);
  return PdevIsValid(pdev) ? pdev : nullptr;
}

ULONG DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ *font) {
  (void)dhpdev;
  (void)font;
  return GLYPH_MODE_BITS;
}

PIFIMETRICS DrvQueryFont(DHPDEV dhpdev, ULONG_PTR file, ULONG face, ULONG_PTR *id) {
  (void)dhpdev;
  (void)file;
  (void)face;
  if (id != nullptr) *id = 0;
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// The empty kerning list: its first pair is the terminator.
static const FD_KERNINGPAIR kNoKerningPairs[1] = {};

// Kerning pairs are answered with the shared constant list, which must not be written to or freed;
// the id of 0 marks that there is nothing to release. A glyph set query on a valid Pdev returns
// null without setting an error, while other modes set one.
PVOID DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR file, ULONG face, ULONG mode, ULONG_PTR *id) {
  (void)file;
  (void)face;
  if (id != nullptr) *id = 0;
  PVOID answer = nullptr;
  if (QueryPdev(dhpdev) != nullptr && mode == QFT_KERNPAIRS) {
    answer = const_cast<FD_KERNINGPAIR *>(kNoKerningPairs);
  } else if (QueryPdev(dhpdev) == nullptr || mode != QFT_GLYPHSET) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
  }
  return answer;
}

LONG DrvQueryFontData(DHPDEV dhpdev, FONTOBJ *font, ULONG mode, HGLYPH glyph, GLYPHDATA *data, PVOID buffer,
                      ULONG size) {
  (void)dhpdev;
  (void)font;
  (void)mode;
  (void)glyph;
  (void)data;
  (void)buffer;
  (void)size;
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return static_cast<LONG>(FD_ERROR);
}

// The checks run in order, so a count of 0 succeeds only for a valid Pdev and mode 0 or 1. A
// request for actual widths fails, as there are no device fonts to measure.
BOOL DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ *font, ULONG mode, HGLYPH *glyphs, PVOID widths, ULONG count) {
  (void)font;
  (void)glyphs;
  (void)widths;
  BOOL result = FALSE;
  if (QueryPdev(dhpdev) == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
  } else if (mode != 0 && mode != 1) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
  } else if (count == 0) {
    result = TRUE;
  } else {
    EngSetLastError(ERROR_INVALID_PARAMETER);
  }
  return result;
}

// ---- Glyph positions ----

// Every glyph position of the string into `out` (cGlyphs entries from the pool); the count
// in `count`, and whether the first batch held any.
static POINTL *CollectPositions(Pdev *pdev, STROBJ *text, ULONG *count, bool *firstEmpty) {
  *count = 0;
  *firstEmpty = true;
  if (text->cGlyphs == 0) return nullptr;
  POINTL *out = static_cast<POINTL *>(PoolAlloc(pdev->pool, sizeof(POINTL) * static_cast<SIZE_T>(text->cGlyphs)));
  if (out == nullptr) {
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // When pgp is set, the engine has supplied all positions in one array and no enumeration is
  // needed; otherwise they come in batches.
  if (text->pgp != nullptr) {
    for (ULONG i = 0; i < text->cGlyphs; ++i) out[i] = text->pgp[i].ptl;
    *count = text->cGlyphs;
    *firstEmpty = false;
  } else {
    STROBJ_vEnumStart(text);
    BOOL more = TRUE;
    bool first = true;
    while (more && *count < text->cGlyphs) {
      ULONG n = 0;
      GLYPHPOS *batch = nullptr;
      more = STROBJ_bEnum(text, &n, &batch);
      if (first) *firstEmpty = n == 0 || batch == nullptr;
      first = false;
      // The test against cGlyphs keeps the copy inside the array, which was sized from that count,
      // even if the batches hold more entries.
      for (ULONG i = 0; batch != nullptr && i < n && *count < text->cGlyphs; ++i) out[(*count)++] = batch[i].ptl;
      // An empty batch ends the loop even when the engine reports more, so it cannot spin without
      // progress.
      if (n == 0) more = FALSE;
    }
  }
  return out;
}

// Yields 0 for an index past the string or when the engine passed no characters, so callers need
// no check of their own.
static WORD CharacterAt(const STROBJ *text, ULONG i) {
  return text->pwszOrg != nullptr && i < text->cGlyphs ? static_cast<WORD>(text->pwszOrg[i]) : 0;
}

static bool FitsShort(LONG v) { return v >= -32768 && v <= 32767; }

// Sends one record per glyph, for text that a single glyph string cannot describe. The glyph
// position lies on the baseline, so the ascent is turned by the escapement and subtracted to reach
// the cell's corner. The sine and cosine are scaled by 16384, hence the shift by 14. At 0 degrees,
// position (100, 200) with ascent 50 gives the corner (100, 150); at 90 degrees it gives (50,
// 200).
static BOOL CharacterRuns(Pdev *pdev, STROBJ *text, const POINTL *positions, ULONG count,
                          const TextMetrics &metrics, const FontSelectInfo &info) {
  const LONG s = SinTable(info.escapement);
  const LONG c = CosTable(info.escapement);
  const LONG dx = static_cast<LONG>((static_cast<LONGLONG>(metrics.ascent) * s) >> 14);
  const LONG dy = static_cast<LONG>((static_cast<LONGLONG>(metrics.ascent) * c) >> 14);
  BOOL ok = TRUE;
  for (ULONG k = 0; k < count && ok; ++k) {
    const LONG x = positions[k].x - dx;
    const LONG y = positions[k].y - dy;
    const RECTL cell = {x, y, x + metrics.emWidth, y + metrics.emHeight};
    ok = RecCharacter(&pdev->stream, &cell, x, y, CharacterAt(text, k)) != nullptr ? TRUE : FALSE;
  }
  return ok;
}

// The characters of the string (pwszOrg) as a WORD array from the pool.
static WORD *Characters(Pdev *pdev, const STROBJ *text) {
  WORD *codes = static_cast<WORD *>(PoolAlloc(pdev->pool, sizeof(WORD) * static_cast<SIZE_T>(text->cGlyphs)));
  if (codes == nullptr) {
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } else {
    for (ULONG i = 0; i < text->cGlyphs; ++i) codes[i] = CharacterAt(text, i);
  }
  return codes;
}

// Picks the most compact form that fits: one advance for the whole string, an advance per
// character, or a record per character through CharacterRuns. An empty string succeeds without
// writing anything.
BOOL TextOutCharacters(Pdev *pdev, STROBJ *text, const TextMetrics &metrics, const FontSelectInfo &info) {
  if (text->cGlyphs == 0) return TRUE;
  WORD *codes = Characters(pdev, text);
  if (codes == nullptr) return FALSE;
  BOOL ok = FALSE;
  const RECTL &back = text->rclBkGround;
  // With default placement and a nonzero character increment the positions follow from that one
  // number, so they are not collected; reversed text takes it negated, 12 becoming -12.
  if ((text->flAccel & SO_FLAG_DEFAULT_PLACEMENT) != 0 && text->ulCharInc != 0) {
    SHORT advance = static_cast<SHORT>(text->ulCharInc);
    if ((text->flAccel & SO_REVERSED) != 0) advance = static_cast<SHORT>(-advance);
    ok = RecGlyphString(&pdev->stream, &back, back.left, back.top, &advance, codes, text->cGlyphs, 1) != nullptr;
  } else {
    ULONG count = 0;
    bool firstEmpty = true;
    POINTL *positions = CollectPositions(pdev, text, &count, &firstEmpty);
    // Advances along one axis can only describe unrotated text, so any escapement goes to
    // CharacterRuns.
    const bool straight = info.escapement == 0 && (text->flAccel & (SO_HORIZONTAL | SO_VERTICAL)) != 0;
    SHORT *advances = nullptr;
    bool string = false;
    if (positions != nullptr && straight) {
      advances = static_cast<SHORT *>(PoolAlloc(pdev->pool, sizeof(SHORT) * static_cast<SIZE_T>(text->cGlyphs)));
      if (advances == nullptr) EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
      const bool vertical = (text->flAccel & SO_VERTICAL) != 0;
      string = advances != nullptr && count == text->cGlyphs;
      // Turns neighbouring positions into steps: x values 100, 112 and 130 on one line give 12 and
      // 18. A glyph that leaves the line, or a step outside the 16-bit range, drops the whole
      // string form.
      for (ULONG k = 0; string && k + 1 < count; ++k) {
        const POINTL &a = positions[k];
        const POINTL &b = positions[k + 1];
        const LONG step = vertical ? b.y - a.y : b.x - a.x;
        string = (vertical ? a.x == b.x : a.y == b.y) && FitsShort(step);
        if (string) advances[k] = static_cast<SHORT>(step);
      }
      if (string) {
        // The last character has no successor to measure against, but the record takes as many
        // advances as characters.
        advances[count - 1] = 0;
        // The string starts at the top of its cells, hence the ascent taken off the baseline.
        // Without a first position the corner of the background rectangle stands in.
        const LONG x = firstEmpty ? back.left : positions[0].x;
        const LONG y = firstEmpty ? back.top : positions[0].y - metrics.ascent;
        ok = RecGlyphString(&pdev->stream, &back, x, y, advances, codes, count, count) != nullptr;
      }
    }
    // CharacterRuns is for text that does not suit a string. When the advances could not be
    // allocated, the call fails instead, with the error already set.
    if (positions != nullptr && !string && (advances != nullptr || !straight))
      ok = CharacterRuns(pdev, text, positions, count, metrics, info);
    PoolFree(pdev->pool, advances);
    PoolFree(pdev->pool, positions);
  }
  PoolFree(pdev->pool, codes);
  return ok;
}

// Sends each glyph as a path fetched from the engine, with its character code. It stops at the
// first glyph without a path, buffer or record; glyphs sent before that stay in the stream.
BOOL TextOutOutlines(Pdev *pdev, FONTOBJ *font, STROBJ *text, const FontSelectInfo &info) {
  (void)info;
  const bool placed = (text->flAccel & SO_FLAG_DEFAULT_PLACEMENT) != 0 && text->ulCharInc != 0;
  const bool horizontal = (text->flAccel & SO_HORIZONTAL) != 0;
  STROBJ_vEnumStart(text);
  BOOL ok = TRUE;
  BOOL more = TRUE;
  ULONG index = 0;
  POINTL first = {0, 0};
  while (ok && more) {
    ULONG n = 0;
    GLYPHPOS *batch = nullptr;
    more = STROBJ_bEnum(text, &n, &batch);
    if (n == 0 || batch == nullptr) break;
    for (ULONG i = 0; ok && i < n; ++i, ++index) {
      if (index == 0) first = batch[i].ptl;
      GLYPHDATA *glyph = nullptr;
      HGLYPH hg = batch[i].hg;
      const ULONG got = FONTOBJ_cGetGlyphs(font, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID *>(&glyph));
      PATHOBJ *path = got != 0 && glyph != nullptr ? glyph->gdf.ppo : nullptr;
      if (path == nullptr) {
        ok = FALSE;
        break;
      }
      RECTFX bounds{};
      PATHOBJ_vGetBounds(path, &bounds);
      POINTL at = batch[i].ptl;
      // With default placement, later positions are computed from the first glyph: a start of 100
      // and an increment of 12 put the third glyph at 124. The running index spans batches, so it
      // must not restart with each one.
      if (placed) {
        const LONG step = static_cast<LONG>(index) * static_cast<LONG>(text->ulCharInc);
        at = horizontal ? POINTL{first.x + step, first.y} : POINTL{first.x, first.y + step};
      }
      // Path bounds are 28.4 fixed point, so the shift by 4 gives whole dots. With the glyph at x
      // 100, bounds of 24 to 184 give a left edge of 101 and a right edge of 111.
      const LONG x = at.x + (bounds.xLeft >> 4);
      const LONG y = at.y + (bounds.yTop >> 4);
      const RECTL rect = {x, y, x + ((bounds.xRight - bounds.xLeft) >> 4), y + ((bounds.yBottom - bounds.yTop) >> 4)};
      DWORD size = 0;
      BYTE *buffer = PathBufferAlloc(pdev, path->cCurves, &size);
      if (buffer == nullptr) {
        ok = FALSE;
        break;
      }
      BOOL closed = FALSE;
      // The negated bounds move the outline's origin to the corner of its own box, matching the x
      // and y sent in the record.
      const DWORD length = PathBodyToBuffer(pdev, path, &closed, buffer, size, -bounds.xLeft, -bounds.yTop);
      // A path that yields no bytes sends no record, and the string continues with the next glyph.
      if (length != 0)
        ok = RecCharacterOutline(&pdev->stream, &rect, x, y, CharacterAt(text, index), buffer, length) != nullptr;
      PoolFree(pdev->pool, buffer);
    }
  }
  return ok;
}

// ---- The hook ----

// The colour of a brush for the text state: solid, or a pattern brush's two colours (both
// white for a pattern brush without a realization when `whiteWithout`).
static BOOL TextColour(Pdev *pdev, SURFOBJ *surface, BRUSHOBJ *brush, POINTL *origin, MIX mix, bool whiteWithout) {
  DrawAttributes a;
  memset(&a, 0, sizeof a);
  MixUnpack(pdev, mix, &a, FALSE);
  DeviceBrush *device = brush != nullptr ? BrushGetDevice(pdev, surface, brush, origin) : nullptr;
  if (device != nullptr) {
    // The brush must be in the state before its colours are used; a failure here ends the text
    // call.
    if (!StateSetBrush(pdev, device)) return FALSE;
    a.firstColour = device->firstColour;
    a.secondColour = device->secondColour;
  } else if (whiteWithout && brush != nullptr) {
    a.firstColour = 0xFFFFFF;
    a.secondColour = 0xFFFFFF;
  } else {
    // A text brush that cannot be realized fails the call, whereas the opaque rectangle may fall
    // back to white.
    return FALSE;
  }
  ColorPairToDevice(&a);
  a.primitiveKind = PRIMITIVE_TEXT;
  // Reading the brush is valid here because both branches that get this far require it to be
  // non-null.
  a.hostIcm = (brush->flColorType & BR_HOST_ICM) != 0 ? BR_HOST_ICM : 0;
  if (!StateSetColor(pdev, &a)) return FALSE;
  if (!StateSetMix(pdev, static_cast<BYTE>(a.mode))) return FALSE;
  return StateSetRop(pdev, TextMixToRop(a.foregroundRop2));
}

// The order matters: the clip applies to everything after it, the opaque rectangle must lie under
// the text, and the extra rectangles are filled last, while the text colour is still set.
static BOOL TextOutBody(Pdev *pdev, SURFOBJ *surface, STROBJ *text, FONTOBJ *font, CLIPOBJ *clip, RECTL *extra,
                        RECTL *opaque, BRUSHOBJ *fore, BRUSHOBJ *opaqueBrush, POINTL *origin, MIX mix,
                        const IFIMETRICS *ifi) {
  if (ClipSelect(pdev, clip) == CLIP_SELECT_FAILED) return FALSE;
  if (opaqueBrush != nullptr && opaque != nullptr && opaque->right != opaque->left && opaque->bottom != opaque->top) {
    if (!TextColour(pdev, surface, opaqueBrush, origin, mix, true)) return FALSE;
    if (RecRect(&pdev->stream, opaque, opaque, OPERATION_FILL) == nullptr) return FALSE;
  }
  // Set again after the opaque fill, since that fill may have left its own brush and colour in the
  // state.
  if (!TextColour(pdev, surface, fore, origin, mix, false)) return FALSE;
  XFORMOBJ *transform = FONTOBJ_pxoGetXform(font);
  if (transform == nullptr) return FALSE;
  XFORML xform{};
  XFORMOBJ_iGetXform(transform, &xform);
  TextMetrics metrics{};
  TextMetricsOf(ifi, xform, &metrics);
  FontSelectInfo info;
  // Any of these settings rules out downloaded glyphs. The flag picks the font selection routine
  // and, for text not sent as characters, decides between outlines and downloads.
  const bool device = pdev->glyphDownload == 0 || pdev->printMethod == 5 || pdev->apiUseFlag != 0 ||
                      pdev->previewPrint != 0;
  BOOL ok = device ? FontSelectDevice(pdev, text, font, ifi, xform, metrics, &info)
                   : FontSelectTrueType(pdev, text, font, ifi, xform, metrics, &info);
  if (ok) {
    if (info.textMode == TEXT_MODE_CHARACTERS) {
      ok = TextOutCharacters(pdev, text, metrics, info);
    } else if (device) {
      ok = TextOutOutlines(pdev, font, text, info);
    } else {
      ok = GlyphDownloadText(pdev, font, text, metrics, xform, info);
    }
  }
  // The list has no count: the first rectangle with no width or no height ends it.
  for (const RECTL *r = extra; ok && r != nullptr && r->right != r->left && r->bottom != r->top; ++r)
    ok = RecRect(&pdev->stream, r, r, OPERATION_FILL) != nullptr ? TRUE : FALSE;
  return ok;
}

// A null metrics pointer stands for every argument failure, because the metrics are fetched only
// once text, font and Pdev have passed. Suppressed drawing reports success so that GDI carries on,
// while an aborted job reports failure.
BOOL DrvTextOut(SURFOBJ *surface, STROBJ *text, FONTOBJ *font, CLIPOBJ *clip, RECTL *extra, RECTL *opaque,
                BRUSHOBJ *fore, BRUSHOBJ *opaqueBrush, POINTL *origin, MIX mix) {
  Pdev *pdev = surface != nullptr ? reinterpret_cast<Pdev *>(surface->dhpdev) : nullptr;
  IFIMETRICS *ifi = nullptr;
  if (text != nullptr && font != nullptr && PdevIsValid(pdev)) ifi = FONTOBJ_pifi(font);
  BOOL result = FALSE;
  if (ifi == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
  } else if (pdev->suppressDrawing != 0) {
    result = TRUE;
  } else if ((pdev->jobFlags & PDEV_JOB_ABORTED) != 0) {
    result = FALSE;
  } else if (pdev->banding != 0) {
    // In banding mode the surface is an engine bitmap, so the engine renders the text itself; a
    // zero point replaces a missing brush origin.
    POINTL zero = {0, 0};
    result = EngTextOut(surface, text, font, clip, extra, opaque, fore, opaqueBrush, origin != nullptr ? origin : &zero,
                        mix);
  } else {
    result = TextOutBody(pdev, surface, text, font, clip, extra, opaque, fore, opaqueBrush, origin, mix, ifi);
  }
  return result;
}
