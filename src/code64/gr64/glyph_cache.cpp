// The per-page glyph cache of downloaded glyphs: hash, lookup, append and the clear at the
// end of each page.
#include "glyph_cache.h"

// Remembers which glyphs were already downloaded, as linked chains hanging from the PDEV. A caller
// gets the bucket from GlyphCacheHash and passes it with the same key to GlyphCacheHas, then to
// GlyphCacheAdd, which does not look for duplicates itself. Entries come from the PDEV's pool and
// go back to it in GlyphCacheClear.
static_assert(sizeof(((Pdev *)nullptr)->glyphCacheBuckets) / sizeof(void *) == GLYPH_CACHE_BUCKETS,
              "1024 chain heads");

DWORD GlyphCacheHash(const Pdev *pdev, DWORD fontId, WORD generation, WORD character) {
  (void)pdev;
  // The mask works because the bucket count is a power of two: 1000 + 2 + 65 = 1067 falls in
  // bucket 43.
  return (fontId + generation + character) & (GLYPH_CACHE_BUCKETS - 1);
}

BOOL GlyphCacheHas(const Pdev *pdev, DWORD bucket, DWORD fontId, WORD generation, WORD character, BYTE kind) {
  if (pdev == nullptr || bucket >= GLYPH_CACHE_BUCKETS) return FALSE;
  for (const GlyphCacheEntry *e = static_cast<const GlyphCacheEntry *>(pdev->glyphCacheBuckets[bucket]); e != nullptr;
       e = e->next) {
    if (e->fontId == fontId && e->generation == generation && e->character == character && e->kind == kind)
      return TRUE;
  }
  return FALSE;
}

GlyphCacheEntry *GlyphCacheAdd(Pdev *pdev, DWORD bucket, DWORD fontId, WORD generation, WORD character, BYTE kind) {
  if (pdev == nullptr || bucket >= GLYPH_CACHE_BUCKETS) return nullptr;
  GlyphCacheEntry *entry = static_cast<GlyphCacheEntry *>(PoolAlloc(pdev->pool, sizeof(GlyphCacheEntry)));
  if (entry == nullptr) return nullptr;
  entry->fontId = fontId;
  entry->generation = generation;
  entry->character = character;
  entry->kind = kind;
  entry->next = nullptr;
  // Walking the links themselves lets an empty chain and a filled one be extended alike.
  GlyphCacheEntry **at = reinterpret_cast<GlyphCacheEntry **>(&pdev->glyphCacheBuckets[bucket]);
  while (*at != nullptr) at = &(*at)->next;
  *at = entry;
  return entry;
}

BOOL GlyphCacheClear(Pdev *pdev) {
  if (pdev == nullptr) return FALSE;
  for (DWORD b = 0; b < GLYPH_CACHE_BUCKETS; ++b) {
    GlyphCacheEntry *e = static_cast<GlyphCacheEntry *>(pdev->glyphCacheBuckets[b]);
    while (e != nullptr) {
      // Read before the entry is freed.
      GlyphCacheEntry *next = e->next;
      PoolFree(pdev->pool, e);
      e = next;
    }
    pdev->glyphCacheBuckets[b] = nullptr;
  }
  // The WORD wraps from 65535 to 0.
  pdev->glyphCacheGeneration = static_cast<WORD>(pdev->glyphCacheGeneration + 1);
  return TRUE;
}
