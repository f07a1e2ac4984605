// The three-level snapshot stack of a context's settings block, and the save
// and restore of a whole item table around a tentative change.
#pragma once

#include <driver_context.h>

// Pushes a copy of the settings block (with its own copies of the font lists) and
// of the change-class word; the oldest of three levels falls off. Sends event 26.
void PushSettingsSnapshot(DriverContext *ctx);
// restore TRUE: the newest level becomes the settings block again, dirty and every
// changed mark cleared, event 27 sent. Either way the newest level is dropped.
void PopSettingsSnapshot(DriverContext *ctx, BOOL restore);

// A heap copy of the context's item table (header and items), or none.
SettingItemTable *SaveItemTable(DriverContext *ctx);
// Copies the saved items back over the context's items and frees the copy; none does nothing.
void RestoreItemTable(DriverContext *ctx, SettingItemTable *copy);

// Allocates the three snapshot blocks of a new context (members stay empty on failure).
void AllocSnapshotBlocks(DriverContext *ctx);
// Frees the three snapshot blocks with the font lists each owns.
void FreeSnapshotBlocks(DriverContext *ctx);
