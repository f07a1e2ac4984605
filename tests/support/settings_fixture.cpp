// The hand-built settings context of the settings tests.
#include "settings_fixture.h"

#include "context/core_links.h"
#include "devmode_private.h"

#include <string>

// Builds a driver context by hand: the constructor copies the template items into vectors it owns,
// makes three blocks and a work area, and points the context at them. The context holds plain
// pointers into these members, so it is good only while the object lives. CountChangedValues reads
// each item from an earlier block and from the context's current one and counts the differences.
std::unique_ptr<SettingsContext::AlignedBlock> SettingsContext::MakeBlock() {
  auto block = std::make_unique<AlignedBlock>();
  DmWritePrivateSizes(block->block.bytes);
  return block;
}

SettingsContext::SettingsContext() {
  InstallCoreLinks();  // the hand-built context is not copied from the template, which fills them
  const SettingItemTable *tmpl = GetTemplateItemTable();
  // Both vectors get their full size before the loop takes addresses of their elements, and
  // table_.items keeps items_.data(): growing items_ later would leave the table pointing at freed
  // memory.
  items_.resize(tmpl->count);
  extensions_.resize(tmpl->count);
  for (WORD i = 0; i < tmpl->count; ++i) CopyTemplateItem(&items_[i], &extensions_[i], &tmpl->items[i]);
  table_.count = tmpl->count;
  table_.items = items_.data();
  current_ = MakeBlock();
  original_ = MakeBlock();
  defaults_ = MakeBlock();
  work_ = std::make_unique<WorkArea>();
  work_->originalSettings = &original_->block;
  work_->defaultSettings = &defaults_->block;
  ctx_.items = &table_;
  ctx_.settings = &current_->block;
  ctx_.work = work_.get();
}

SettingItem *SettingsContext::item(DWORD id) {
  SettingItem *found = FindItemById(&ctx_, id);
  EXPECT_NE(found, nullptr) << "no item " << id;
  return found;
}

int CountChangedValues(DriverContext *ctx, SettingsBlock *before) {
  int moved = 0;
  for (WORD i = 0; ctx->items != nullptr && i < ctx->items->count; ++i) {
    const SettingItem *item = &ctx->items->items[i];
    const DWORD type = ITEM_TYPE(item);
    const ULONGLONG was = ReadItemValueInBlock(before, item), now = ReadItemValueInBlock(ctx->settings, item);
    // The value of a text item is a pointer, so the characters are compared: equal texts at two
    // addresses count as unchanged.
    if (type == ITEM_TYPE_WIDE_TEXT)
      moved += std::u16string(reinterpret_cast<const char16_t *>(was)) != reinterpret_cast<const char16_t *>(now);
    else if (type == ITEM_TYPE_ANSI_TEXT)
      moved += std::string(reinterpret_cast<const char *>(was)) != reinterpret_cast<const char *>(now);
    else if ((type < ITEM_TYPE_ANSI || type > ITEM_TYPE_TEXT15) && item->id != 10005 && item->id != 10007 &&
             item->id != 10009)
      moved += was != now ? 1 : 0;
  }
  return moved;
}
