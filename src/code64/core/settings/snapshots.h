// The snapshot stack of a context's settings block, and the save
// and restore of a whole item table around a tentative change.
#pragma once

#include <driver_context.h>

// Pushes a copy of the settings block (with its own copies of the font lists) and
// of the change-class word, sends event 26 and answers TRUE. A full stack (or a level
// without its buffer) pushes nothing and answers FALSE; the pop that matches the refused
// push then only takes the refusal back, so it never pops a level it did not push.
BOOL PushSettingsSnapshot(DriverContext *ctx);
// As PushSettingsSnapshot, but a refused push is taken back at once, so FALSE leaves nothing
// for the caller to pop: for callers that give up when there is no room.
BOOL TryPushSettingsSnapshot(DriverContext *ctx);
// restore TRUE: the newest level becomes the settings block again, dirty and every
// changed mark cleared, event 27 sent. Either way the newest level is dropped. On an
// empty stack the bottom buffer (the last level dropped) is what a restore brings back.
void PopSettingsSnapshot(DriverContext *ctx, BOOL restore);
// Levels in use.
DWORD GetSnapshotDepth(const DriverContext *ctx);

// A heap copy of the context's item table (header and items), or none.
SettingItemTable *SaveItemTable(DriverContext *ctx);
// Copies the saved items back over the context's items and frees the copy; none does nothing.
void RestoreItemTable(DriverContext *ctx, SettingItemTable *copy);

// Allocates the snapshot blocks of a new context (members stay empty on failure).
void AllocSnapshotBlocks(DriverContext *ctx);
// Frees the snapshot blocks with the font lists each owns.
void FreeSnapshotBlocks(DriverContext *ctx);
