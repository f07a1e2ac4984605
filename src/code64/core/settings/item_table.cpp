// The settings item table: the read-only template, the copy of one template item
// into a context, and the lookups by id, by rule feature and of key names.
#include "settings/item_table.h"

#include "driver_context.h"
#include "settings/generated/settings_catalogue.h"
#include "settings_block.h"
#include "template_tables.h"
#include "settings/generated/setting_ids.h"

// The gap index (the position of the last dense id) is fixed when the catalogue is
// generated: it asserts ids 1-1558 and 10001-10434 without gaps, and every context's
// table is a copy of it. So every item is found by its position, and an id outside
// both ranges is in no table and needs no search.
static_assert(KORV_LAST_DENSE_ID + (KORV_LAST_HIGH_ID - KORV_HIGH_ID_BASE) == KORV_ITEM_COUNT,
              "the two dense id ranges fill the table");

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
  if (ctx == nullptr || ctx->items == nullptr || ctx->items->items == nullptr) return nullptr;
  const SettingItemTable *table = ctx->items;
  id &= 0xFFFFu;
  DWORD position = 0;  // 1-based; 0 for an id in neither range
  if (id > KORV_HIGH_ID_BASE) {
    position = id - KORV_HIGH_ID_BASE + KORV_LAST_DENSE_ID;
  } else if (id != 0 && id <= KORV_LAST_DENSE_ID) {
    position = id;
  }
  return position != 0 && position <= table->count ? &table->items[position - 1] : nullptr;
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
    case kQdmDeviceFont: slot = 1; break;
    case kQdmOptionFont: slot = 2; break;
    case kQdmInstOptionFont: slot = 3; break;
    default: slot = 0; break;
  }
  return (BYTE *)(base + 8u * slot);
}
