// The per-page glyph cache: which glyphs the printer holds, by font, cache generation,
// character and glyph-index kind, in 1024 chains keyed by a plain sum.
#pragma once

#include "pdev.h"

#define GLYPH_CACHE_BUCKETS 1024u

struct GlyphCacheEntry {
  DWORD fontId;
  WORD generation;
  WORD character;
  GlyphCacheEntry *next;
  BYTE kind;
};
static_assert(sizeof(GlyphCacheEntry) == 24);

DWORD GlyphCacheHash(const Pdev *pdev, DWORD fontId, WORD generation, WORD character);
BOOL GlyphCacheHas(const Pdev *pdev, DWORD bucket, DWORD fontId, WORD generation, WORD character, BYTE kind);
// Appended at the end of the chain; none for a bucket past the table or an exhausted pool.
GlyphCacheEntry *GlyphCacheAdd(Pdev *pdev, DWORD bucket, DWORD fontId, WORD generation, WORD character, BYTE kind);
// Every entry released, the chains emptied, the generation moved on.
BOOL GlyphCacheClear(Pdev *pdev);
