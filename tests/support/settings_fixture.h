// A hand-built driver context for the settings tests: a copy of the template item
// table, an 8-aligned zeroed settings block with the driver's section offsets, its
// original and default copies, and a zeroed work area. No platform state is needed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "driver_context.h"
#include "settings_block.h"
#include "settings_item.h"

class SettingsContext {
 public:
  SettingsContext();
  SettingsContext(const SettingsContext &) = delete;
  SettingsContext &operator=(const SettingsContext &) = delete;

  DriverContext *ctx() { return &ctx_; }
  SettingsBlock *block() { return &current_->block; }
  BYTE *bytes() { return current_->block.bytes; }
  SettingsBlock *original() { return &original_->block; }
  SettingsBlock *defaults() { return &defaults_->block; }
  WorkArea *work() { return work_.get(); }
  SettingItem *item(DWORD id);  // the context's item, failing the test when absent

 private:
  struct alignas(8) AlignedBlock {
    SettingsBlock block;
  };
  static std::unique_ptr<AlignedBlock> MakeBlock();

  std::vector<SettingItem> items_;
  std::vector<ItemExtension> extensions_;
  SettingItemTable table_{};
  std::unique_ptr<AlignedBlock> current_, original_, defaults_;
  std::unique_ptr<WorkArea> work_;
  DriverContext ctx_{};
};

// How many of the context's values differ between `before` and its settings block now:
// texts compared by their characters, numbers by value; the three font lists, held by
// pointer (a snapshot copies them, so their pointers move), and byte blocks are left out.
int CountChangedValues(DriverContext *ctx, SettingsBlock *before);
