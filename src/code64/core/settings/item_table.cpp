// The settings item table: the read-only template, the copy of one template item
// into a context, and the lookups by id, by rule feature and of key names.
#include "settings/item_table.h"

#include <atomic>

#include "driver_context.h"
#include "settings/generated/settings_catalogue.h"
#include "settings_block.h"
#include "template_tables.h"

// Position of the last dense id, found once per process. Every context's table
// is a copy of the template, so the template answers for all. 0 until computed.
static std::atomic<DWORD> g_gapIndex{0};

static DWORD ComputeGapIndex(const SettingItemTable *table) {
  DWORD gap = table->count;
  for (DWORD i = 1; i < table->count; ++i) {
    if (table->items[i].id != table->items[i - 1].id + 1) {
      // Item i (0-based) is the first that breaks the run; the run ends at position i.
      gap = i;
      break;
    }
  }
  return gap;
}

static DWORD GapIndex() {
  DWORD gap = g_gapIndex.load(std::memory_order_relaxed);
  if (gap == 0) {
    gap = ComputeGapIndex(&kTemplateItemTable);
    g_gapIndex.store(gap, std::memory_order_relaxed);
  }
  return gap;
}

// Binary search over a sorted table for an id outside the dense ranges.
static SettingItem *SearchItem(const SettingItemTable *table, DWORD id) {
  SettingItem *items = table->items;
  DWORD count = table->count;
  if (items[0].id == id) return &items[0];
  if (items[count - 1].id == id) return &items[count - 1];
  DWORD low = 0;
  DWORD high = count - 1;
  while (low + 1 < high) {
    DWORD mid = (low + high) / 2;
    if (items[mid].id == id) return &items[mid];
    if (items[mid].id < id) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return nullptr;
}

const SettingItemTable *GetTemplateItemTable(void) { return &kTemplateItemTable; }

void CopyTemplateItem(SettingItem *dst, ItemExtension *ext, const SettingItem *src) {
  if (dst == nullptr || src == nullptr) return;
  *dst = *src;
  dst->marks = src->marks & ITEM_MARK_TEMPLATE_MASK;
  dst->uiFlags = 0;
  dst->extension = ext;
  if (ext != nullptr) {
    ext->translation = src->extension != nullptr ? src->extension->translation : nullptr;
    ext->keyName = src->extension != nullptr ? src->extension->keyName : nullptr;
  }
}

SettingItem *FindItemById(DriverContext *ctx, DWORD id) {
  if (ctx == nullptr || ctx->items == nullptr || ctx->items->items == nullptr || ctx->items->count == 0) {
    return nullptr;
  }
  const SettingItemTable *table = ctx->items;
  id &= 0xFFFFu;
  DWORD gap = GapIndex();
  if (id > KORV_HIGH_ID_BASE) {
    DWORD position = id - KORV_HIGH_ID_BASE + gap;
    return position <= table->count ? &table->items[position - 1] : nullptr;
  }
  if (id == 0) return nullptr;
  if (id <= gap) return id <= table->count ? &table->items[id - 1] : nullptr;
  return SearchItem(table, id);
}

SettingItem *FindItemByFeature(DriverContext *ctx, DWORD featureIndex) {
  if (ctx == nullptr || ctx->items == nullptr || ctx->items->items == nullptr) return nullptr;
  const SettingItemTable *table = ctx->items;
  featureIndex &= 0xFFFFu;
  if (featureIndex == 0) return nullptr;
  // The item that carries the index itself: found through the template's index
  // (a context's items keep their featureIndex for life), confirmed on the copy.
  if (featureIndex < KORV_FEATURE_INDEX_LIMIT) {
    DWORD position = kFeatureItemPosition[featureIndex];
    if (position != 0 && position <= table->count && table->items[position - 1].featureIndex == featureIndex) {
      return &table->items[position - 1];
    }
  }
  // Other rule features that name an item (several features of one setting).
  const RuleFeature *entry = FindRuleFeatureByIndex(featureIndex);
  if (entry == nullptr || entry->itemId == 0) return nullptr;
  return FindItemById(ctx, (WORD)entry->itemId);
}

const WCHAR *GetItemKeyName(DriverContext *ctx, DWORD id) {
  const SettingItem *item = FindItemById(ctx, id);
  if (item == nullptr || item->extension == nullptr) return nullptr;
  return item->extension->keyName;
}

BYTE *GetDevmodeListSlot(SettingsBlock *block, DWORD pseudoId) {
  if (block == nullptr) return nullptr;
  UINT_PTR base = ((UINT_PTR)block->bytes + KORV_LIST_SLOT_BASE) & ~(UINT_PTR)7;
  DWORD slot = 0;
  switch (pseudoId) {
    case 10007: slot = 1; break;
    case 10009: slot = 2; break;
    case 10011: slot = 3; break;
    default: slot = 0; break;
  }
  return (BYTE *)(base + 8u * slot);
}
