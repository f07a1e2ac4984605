// The hand-built settings context of the settings tests.
#include "settings_fixture.h"

#include "context/core_links.h"
#include "devmode_private.h"

std::unique_ptr<SettingsContext::AlignedBlock> SettingsContext::MakeBlock() {
  auto block = std::make_unique<AlignedBlock>();
  DmWritePrivateSizes(block->block.bytes);
  return block;
}

SettingsContext::SettingsContext() {
  InstallCoreLinks();  // the hand-built context is not copied from the template, which fills them
  const SettingItemTable *tmpl = GetTemplateItemTable();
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
