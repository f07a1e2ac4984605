// The generated template item table and the compile-time counts that check it.
#pragma once

#include "settings_item.h"

// Rule-feature indexes run from 1 to 1864.
#define KORV_FEATURE_INDEX_LIMIT 1865u

// The template table (1,992 items, read-only).
extern const SettingItemTable kTemplateItemTable;
// Position (1-based) of the item whose own featureIndex is the index, or 0.
extern const WORD kFeatureItemPosition[KORV_FEATURE_INDEX_LIMIT];

// Per-table lookup index of a value translation: for each half, the first
// choosable row of every raw value and of every logical value, sorted by key.
struct TranslationKey {
  DWORD key;
  DWORD value;
};
struct TranslationKeys {
  const TranslationKey *keys;  // none for a missing half
  WORD count;
};
struct TranslationIndex {
  const ValueTranslation *rows;  // the table the index was made from
  TranslationKeys byRaw[2];
  TranslationKeys byLogical[2];
};

// The index of each template item's table by item position (0-based), or none.
extern const TranslationIndex *const kItemTranslationIndex[KORV_ITEM_COUNT];

// ---- Compile-time checks over the generated rows ----
enum CatalogueCountKind {
  CountAll,
  CountTranslated,
  CountStoreKind0,
  CountStoreKind2,
  CountNameless,
  CountAnsiText,
  CountCommandKind,
  CountFeatureIndex,
  CountPreset,
  CountQuality,
  CountWatermark,
};

constexpr bool CatalogueMatches(const SettingItem &item, CatalogueCountKind kind) {
  switch (kind) {
    case CountAll: return true;
    case CountTranslated: return item.extension->translation != nullptr;
    case CountStoreKind0: return item.storeKind == 0;
    case CountStoreKind2: return item.storeKind == 2;
    case CountNameless: return item.extension->keyName == nullptr;
    case CountAnsiText: return ((item.layout >> 24) & 0x3F) == 10;
    case CountCommandKind: return item.commandKind != 0;
    case CountFeatureIndex: return item.featureIndex != 0;
    case CountPreset: return (item.marks & 0xC) == 0x4;
    case CountQuality: return (item.marks & 0x30) == 0x10;
    case CountWatermark: return (item.marks & 0xC0) == 0x40;
  }
  return false;
}

template <size_t N>
constexpr unsigned CatalogueCount(const SettingItem (&items)[N], CatalogueCountKind kind) {
  unsigned n = 0;
  for (size_t i = 0; i < N; ++i) n += CatalogueMatches(items[i], kind) ? 1u : 0u;
  return n;
}

template <size_t N>
constexpr bool CatalogueDenseIds(const SettingItem (&items)[N]) {
  for (size_t i = 0; i < N; ++i) {
    ULONGLONG want = i < KORV_LAST_DENSE_ID ? i + 1 : KORV_HIGH_ID_BASE + 1 + (i - KORV_LAST_DENSE_ID);
    if (items[i].id != want) return false;
  }
  return items[N - 1].id == KORV_LAST_HIGH_ID;
}

template <size_t N>
constexpr bool CatalogueFeatureIndexesUnique(const SettingItem (&items)[N]) {
  bool seen[KORV_FEATURE_INDEX_LIMIT] = {};
  for (size_t i = 0; i < N; ++i) {
    ULONGLONG f = items[i].featureIndex;
    if (f == 0) continue;
    if (f >= KORV_FEATURE_INDEX_LIMIT || seen[f]) return false;
    seen[f] = true;
  }
  return true;
}

// Number of halves of an item's table (1 or 2; a second half follows the first end row).
// Only asked of the items whose table is known to carry one.
constexpr bool CatalogueHasSecondHalf(const SettingItem &item) {
  const ValueTranslation *row = item.extension->translation;
  if (row == nullptr) return false;
  while (row->logicalValue != 0) ++row;
  ++row;
  return row->logicalValue != 0;
}
