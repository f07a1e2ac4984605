// The snapshot stack of a context's settings block. Each level owns its own
// copies of the block's font lists, so a list replaced or freed in the current
// block is never reached through a snapshot, and none is freed twice.
#include "settings/snapshots.h"

#include <cstring>

#include "settings/module_dispatch.h"
#include "settings/font_lists.h"
#include "services/memory.h"
#include "settings_block.h"
#include "settings_item.h"

// `dst` becomes a copy of `src` with lists of its own; the lists dst held are freed first.
static void CopyBlockOwningLists(DriverContext *ctx, SettingsBlock *dst, const SettingsBlock *src) {
  if (dst == nullptr) return;
  FreeBlockFontLists(ctx, dst);
  if (src == nullptr) {
    std::memset(dst, 0, sizeof(SettingsBlock));
    return;
  }
  std::memcpy(dst, src, sizeof(SettingsBlock));
  DuplicateBlockFontLists(ctx, dst);
}

static void ForgetKeptAsideList(WorkArea *work) {
  FreeIfNotNull(work->originalFontList);
  work->originalFontList = nullptr;
  work->originalFontCount = 0;
}

void AllocSnapshotBlocks(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  for (int level = 0; level < KORV_SNAPSHOT_LEVELS; ++level)
    ctx->work->snapshots[level] = static_cast<SettingsBlock *>(AllocZero(GetSettingsBlockSize()));
}

void FreeSnapshotBlocks(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  for (int level = 0; level < KORV_SNAPSHOT_LEVELS; ++level) {
    FreeBlockFontLists(ctx, ctx->work->snapshots[level]);
    FreeIfNotNull(ctx->work->snapshots[level]);
    ctx->work->snapshots[level] = nullptr;
  }
}

BOOL PushSettingsSnapshot(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  WorkArea *work = ctx->work;
  SettingsBlock *level = work->snapshotDepth < KORV_SNAPSHOT_LEVELS ? work->snapshots[work->snapshotDepth] : nullptr;
  if (level == nullptr) {
    ++work->snapshotRefused;
    return FALSE;
  }
  work->snapshotChangeClass[work->snapshotDepth] = work->changeClass;
  if (ctx->settings != nullptr) CopyBlockOwningLists(ctx, level, ctx->settings);
  ++work->snapshotDepth;
  NotifyModules(ctx, MODULE_EVENT_SNAPSHOT_PUSH, nullptr);
  return TRUE;
}

BOOL TryPushSettingsSnapshot(DriverContext *ctx) {
  if (PushSettingsSnapshot(ctx)) return TRUE;
  PopSettingsSnapshot(ctx, FALSE);
  return FALSE;
}

void PopSettingsSnapshot(DriverContext *ctx, BOOL restore) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  WorkArea *work = ctx->work;
  if (work->snapshotRefused > 0) {
    --work->snapshotRefused;
    return;
  }
  const DWORD index = work->snapshotDepth > 0 ? work->snapshotDepth - 1 : 0;
  SettingsBlock *newest = work->snapshots[index];
  // The kept-aside substitution list is referred to by nothing else: a restore
  // brings back the snapshot's own copy, and without restore the change stays.
  ForgetKeptAsideList(work);
  if (restore) {
    if (ctx->settings != nullptr && newest != nullptr) {
      FreeBlockFontLists(ctx, ctx->settings);
      std::memcpy(ctx->settings, newest, sizeof(SettingsBlock));
      // The current block owns the lists now; the level keeps copies of its own, so
      // a restore from the empty stack's bottom buffer still finds them.
      DuplicateBlockFontLists(ctx, newest);
    }
    work->changeClass = work->snapshotChangeClass[index];
    work->dirty = 0;
    if (ctx->items != nullptr && ctx->items->items != nullptr) {
      for (WORD i = 0; i < ctx->items->count; ++i) ctx->items->items[i].marks &= ~static_cast<ULONGLONG>(ITEM_MARK_CHANGED_MASK);
    }
    NotifyModules(ctx, MODULE_EVENT_SNAPSHOT_RESTORE, nullptr);
  }
  if (work->snapshotDepth > 0) --work->snapshotDepth;
}

DWORD GetSnapshotDepth(const DriverContext *ctx) {
  return ctx != nullptr && ctx->work != nullptr ? ctx->work->snapshotDepth : 0;
}

SettingItemTable *SaveItemTable(DriverContext *ctx) {
  if (ctx == nullptr || ctx->items == nullptr || ctx->items->items == nullptr) return nullptr;
  SettingItemTable *copy = static_cast<SettingItemTable *>(AllocZero(sizeof(SettingItemTable)));
  if (copy == nullptr) return nullptr;
  SIZE_T bytes = sizeof(SettingItem) * ctx->items->count;
  copy->items = static_cast<SettingItem *>(AllocZero(bytes));
  if (copy->items == nullptr) {
    FreeIfNotNull(copy);
    return nullptr;
  }
  std::memcpy(copy->items, ctx->items->items, bytes);
  copy->count = ctx->items->count;
  return copy;
}

void RestoreItemTable(DriverContext *ctx, SettingItemTable *copy) {
  if (copy == nullptr) return;
  if (ctx != nullptr && ctx->items != nullptr && ctx->items->items != nullptr && copy->items != nullptr) {
    WORD count = copy->count < ctx->items->count ? copy->count : ctx->items->count;
    std::memcpy(ctx->items->items, copy->items, sizeof(SettingItem) * count);
  }
  FreeIfNotNull(copy->items);
  FreeIfNotNull(copy);
}
