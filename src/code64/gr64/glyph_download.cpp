// Downloaded glyphs: each glyph's bitmap prepared (run-length when it fits, else raw), sent
// once a page under the glyph cache, and placed one by one or by one positions record.
#include "glyph_download.h"

#include <cstring>

#include "glyph_cache.h"
#include "glyph_rle.h"
#include "int_math.h"
#include "records.h"

// Turns strings into glyph records on the page stream. GlyphDownloadText picks the route:
// unrotated text has its missing glyphs defined first and is then placed by one record of moves,
// while rotated, vertical, mirrored or EUDC text goes glyph by glyph. Each pass over a string must
// restart the engine's enumerator. The passes share the cache in pdev, where an entry is added
// only after the record with the bitmap was written. The one-record route falls back to the other
// when defining fails or a move is too large.
#define MIRROR_PROBE 5000

static BYTE GlyphFlags(const STROBJ *text) {
  return (text->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0 ? GLYPH_FLAG_INDEX : GLYPH_FLAG_CHARACTER;
}

static WORD CharacterAt(const STROBJ *text, ULONG i) {
  return text->pwszOrg != nullptr && i < text->cGlyphs ? static_cast<WORD>(text->pwszOrg[i]) : 0;
}

// The glyph's bits, or none when the engine has none for it.
static GLYPHBITS *BitsOf(FONTOBJ *font, HGLYPH hg) {
  // The returned bits belong to the engine, so callers free nothing. Negative sizes are refused
  // here because callers cast cx and cy to unsigned.
  GLYPHDATA *data = nullptr;
  if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID *>(&data)) == 0 || data == nullptr)
    return nullptr;
  GLYPHBITS *bits = data->gdf.pgb;
  if (bits == nullptr || bits->sizlBitmap.cx < 0 || bits->sizlBitmap.cy < 0) return nullptr;
  return bits;
}

// The glyph's data in a pool buffer (`*buffer`, released by the caller): run-length when it
// fits in the raw size rounded up to 4, else the raw rows. FALSE when no buffer can be had.
static BOOL PrepareGlyph(Pdev *pdev, const GLYPHBITS *bits, BYTE **buffer, GlyphData *out) {
  // Rows are packed to whole bytes: a glyph 10 wide and 5 high has 2-byte rows, raw 10 and padded
  // 12. The 64-bit product and the limit keep the rounding from wrapping.
  const DWORD rowBytes = (static_cast<DWORD>(bits->sizlBitmap.cx) + 7) / 8;
  const ULONGLONG raw64 = static_cast<ULONGLONG>(rowBytes) * static_cast<DWORD>(bits->sizlBitmap.cy);
  if (raw64 > 0x0FFFFFFFu) return FALSE;
  const DWORD raw = static_cast<DWORD>(raw64);
  const DWORD padded = (raw + 3) & ~3u;
  *buffer = static_cast<BYTE *>(PoolAlloc(pdev->pool, padded > 0 ? padded : 4));
  if (*buffer == nullptr) return FALSE;
  memset(*buffer, 0, padded > 0 ? padded : 4);
  // A blank glyph compresses to 0 bytes, the same result as output that does not fit, and so goes
  // out raw. The buffer is then cleared again, as a failed attempt leaves bytes in it.
  const LONG n = GlyphDataCompressOrZero(pdev, bits->aj, *buffer, padded, static_cast<DWORD>(bits->sizlBitmap.cy),
                                         rowBytes);
  if (n > 0) {
    out->dataLength = static_cast<DWORD>(n);
    out->paddedLength = (static_cast<DWORD>(n) + 3) & ~3u;
    out->compression = 2;
  } else {
    memset(*buffer, 0, padded > 0 ? padded : 4);
    if (raw > 0) memcpy(*buffer, bits->aj, raw);
    out->dataLength = raw;
    out->paddedLength = padded;
    out->compression = 0;
  }
  out->data = *buffer;
  return TRUE;
}

static bool IsMirrored(const XFORML &xform) {
  const LONG a = ScaleFloat(xform.eM11, MIRROR_PROBE);
  const LONG d = ScaleFloat(xform.eM22, MIRROR_PROBE);
  return a != 0 && d != 0 && ((a < 0) != (d < 0));
}

BOOL GlyphDownloadText(Pdev *pdev, FONTOBJ *font, STROBJ *text, const TextMetrics &metrics, const XFORML &xform,
                       const FontSelectInfo &info) {
  // The cache key has no part for mirroring, so a mirrored glyph must be neither stored nor looked
  // up; EUDC fonts are kept out as well.
  const bool cacheable =
      strcmp(info.familyName, "EUDC") != 0 && strcmp(info.faceName, "EUDC") != 0 && !IsMirrored(xform);
  if (!cacheable || info.escapement != 0 || (text->flAccel & SO_VERTICAL) != 0)
    return GlyphDownloadBitmaps(pdev, font, text, metrics.ascent, cacheable ? TRUE : FALSE, info);
  return GlyphDownloadPositioned(pdev, font, text, metrics.ascent, info);
}

BOOL GlyphDownloadBitmaps(Pdev *pdev, FONTOBJ *font, STROBJ *text, LONG ascent, BOOL cache,
                          const FontSelectInfo &info) {
  const LONG s = SinTable(info.escapement);
  const LONG c = CosTable(info.escapement);
  // The table values are fixed point with 14 fraction bits, 16384 standing for 1. With ascent 100,
  // sine 0 and cosine 16384, dx is 0 and dy 100, so the cell starts 100 above the glyph's
  // position.
  const LONG dx = static_cast<LONG>((static_cast<LONGLONG>(ascent) * s) >> 14);
  const LONG dy = static_cast<LONG>((static_cast<LONGLONG>(ascent) * c) >> 14);
  const BYTE flags = GlyphFlags(text);
  const DWORD fontId = font->iUniq;
  STROBJ_vEnumStart(text);
  BOOL ok = TRUE;
  BOOL more = TRUE;
  ULONG index = 0;
  while (ok && more) {
    ULONG n = 0;
    GLYPHPOS *batch = nullptr;
    more = STROBJ_bEnum(text, &n, &batch);
    if (n == 0 || batch == nullptr) break;
    // index runs across batches and advances past glyphs without bits too, because it must keep
    // pointing at the matching character.
    for (ULONG i = 0; ok && i < n; ++i, ++index) {
      const GLYPHBITS *bits = BitsOf(font, batch[i].hg);
      if (bits == nullptr) continue;
      const WORD code = CharacterAt(text, index);
      const LONG bx = batch[i].ptl.x + bits->ptlOrigin.x;
      const LONG by = batch[i].ptl.y + bits->ptlOrigin.y;
      const DWORD cx = static_cast<DWORD>(bits->sizlBitmap.cx), cy = static_cast<DWORD>(bits->sizlBitmap.cy);
      const RECTL box = {bx, by, bx + static_cast<LONG>(cx), by + static_cast<LONG>(cy)};
      const LONG cellX = batch[i].ptl.x - dx, cellY = batch[i].ptl.y - dy;
      const WORD generation = pdev->glyphCacheGeneration;
      const DWORD bucket = GlyphCacheHash(pdev, fontId, generation, code);
      if (cache && GlyphCacheHas(pdev, bucket, fontId, generation, code, info.glyphIndexKind)) {
        const GlyphData none = {nullptr, 0, 0, 0};
        ok = RecGlyphBitmap(&pdev->stream, TRUE, &box, static_cast<BYTE>(flags | GLYPH_FLAG_SENT), code, cellX, cellY,
                            bx, by, cx, cy, none) != nullptr;
        continue;
      }
      BYTE *buffer = nullptr;
      GlyphData data{};
      if (!PrepareGlyph(pdev, bits, &buffer, &data)) {
        GlyphCacheClear(pdev);
        if (!PrepareGlyph(pdev, bits, &buffer, &data)) {
          ok = FALSE;
          break;
        }
      }
      ok = RecGlyphBitmap(&pdev->stream, cache, &box, flags, code, cellX, cellY, bx, by, cx, cy, data) != nullptr;
      PoolFree(pdev->pool, buffer);
      if (ok && cache) {
        // The generation is read again because the retry above may have moved it, which would make
        // the earlier bucket wrong. If no entry can be had, the cache is cleared and the text
        // still succeeds.
        const WORD now = pdev->glyphCacheGeneration;
        if (GlyphCacheAdd(pdev, GlyphCacheHash(pdev, fontId, now, code), fontId, now, code, info.glyphIndexKind) ==
            nullptr)
          GlyphCacheClear(pdev);
      }
    }
  }
  return ok;
}

// Writes definitions without placing anything. A code met twice is defined once, as its entry is
// added before the next lookup. Unlike in GlyphDownloadBitmaps, a failed GlyphCacheAdd fails the
// call, and the caller then sends the bitmaps uncached.
BOOL GlyphPredownload(Pdev *pdev, FONTOBJ *font, STROBJ *text, const FontSelectInfo &info) {
  const BYTE flags = GlyphFlags(text);
  const DWORD fontId = font->iUniq;
  STROBJ_vEnumStart(text);
  BOOL ok = TRUE;
  BOOL more = TRUE;
  ULONG index = 0;
  while (ok && more) {
    ULONG n = 0;
    GLYPHPOS *batch = nullptr;
    more = STROBJ_bEnum(text, &n, &batch);
    if (n == 0 || batch == nullptr) break;
    for (ULONG i = 0; ok && i < n; ++i, ++index) {
      const GLYPHBITS *bits = BitsOf(font, batch[i].hg);
      if (bits == nullptr) continue;
      const WORD code = CharacterAt(text, index);
      const WORD generation = pdev->glyphCacheGeneration;
      const DWORD bucket = GlyphCacheHash(pdev, fontId, generation, code);
      if (GlyphCacheHas(pdev, bucket, fontId, generation, code, info.glyphIndexKind)) continue;
      BYTE *buffer = nullptr;
      GlyphData data{};
      ok = PrepareGlyph(pdev, bits, &buffer, &data);
      if (ok) {
        ok = RecGlyphDefinition(&pdev->stream, flags, code, static_cast<DWORD>(bits->sizlBitmap.cx),
                                static_cast<DWORD>(bits->sizlBitmap.cy), data) != nullptr;
        PoolFree(pdev->pool, buffer);
      }
      if (ok) ok = GlyphCacheAdd(pdev, bucket, fontId, generation, code, info.glyphIndexKind) != nullptr;
    }
  }
  return ok;
}

static bool FitsShort(LONG v) { return v >= -32768 && v <= 32767; }

BOOL GlyphDownloadPositioned(Pdev *pdev, FONTOBJ *font, STROBJ *text, LONG ascent, const FontSelectInfo &info) {
  if (!GlyphPredownload(pdev, font, text, info)) {
    GlyphCacheClear(pdev);
    return GlyphDownloadBitmaps(pdev, font, text, ascent, FALSE, info);
  }
  if (text->cGlyphs == 0) return TRUE;
  // Six bytes an entry, rounded up to 4: 3 glyphs need 18, so 20 are taken and cleared.
  const SIZE_T bytes = (6 * static_cast<SIZE_T>(text->cGlyphs) + 3) & ~static_cast<SIZE_T>(3);
  GlyphPosition *entries = static_cast<GlyphPosition *>(PoolAlloc(pdev->pool, bytes));
  if (entries == nullptr) {
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  memset(entries, 0, bytes);
  const bool placed = (text->flAccel & SO_FLAG_DEFAULT_PLACEMENT) != 0 && text->ulCharInc != 0;
  const bool horizontal = (text->flAccel & SO_HORIZONTAL) != 0;
  // The background corner serves as start when the first glyph has no bits; the next move is then
  // measured from it.
  POINTL start = {text->rclBkGround.left, text->rclBkGround.top};
  POINTL previous = start;
  POINTL first = {0, 0};
  bool fits = true;
  STROBJ_vEnumStart(text);
  BOOL more = TRUE;
  ULONG index = 0;
  while (more && index < text->cGlyphs) {
    ULONG n = 0;
    GLYPHPOS *batch = nullptr;
    more = STROBJ_bEnum(text, &n, &batch);
    if (n == 0 || batch == nullptr) break;
    for (ULONG i = 0; i < n && index < text->cGlyphs; ++i, ++index) {
      if (index == 0) first = batch[i].ptl;
      entries[index].code = CharacterAt(text, index);
      const GLYPHBITS *bits = BitsOf(font, batch[i].hg);
      // A glyph without bits keeps its code with a move of zero, and previous stays put, so the
      // next move still starts from the last placed glyph.
      if (bits == nullptr) continue;
      POINTL at = batch[i].ptl;
      if (placed) {
        // With a fixed increment, positions are worked out from the first one: first x 100,
        // increment 12 and index 3 give 136.
        const LONG step = static_cast<LONG>(index) * static_cast<LONG>(text->ulCharInc);
        at = horizontal ? POINTL{first.x + step, first.y} : POINTL{first.x, first.y + step};
      }
      const POINTL place = {at.x + bits->ptlOrigin.x, at.y + bits->ptlOrigin.y};
      if (index == 0) {
        start = place;
      } else {
        // Moves run between bitmap corners, origin included: corners at x 102 and 114 give dx 12.
        // Once a move leaves the 16-bit range, fits stays false and the entries are not sent.
        const LONG ddx = place.x - previous.x, ddy = place.y - previous.y;
        fits = fits && FitsShort(ddx) && FitsShort(ddy);
        entries[index].dx = static_cast<SHORT>(ddx);
        entries[index].dy = static_cast<SHORT>(ddy);
      }
      previous = place;
    }
  }
  BOOL ok = FALSE;
  if (fits) {
    ok = RecGlyphPositions(&pdev->stream, &text->rclBkGround, GlyphFlags(text), start.x, start.y, entries,
                           text->cGlyphs) != nullptr;
  } else {
    // A move past 16 bits cannot be placed: the glyphs go one by one, found in the cache.
    ok = GlyphDownloadBitmaps(pdev, font, text, ascent, TRUE, info);
  }
  PoolFree(pdev->pool, entries);
  return ok;
}
