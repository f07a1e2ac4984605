// What a successful set carries to the rest of the settings (the rules of the changed
// features, the DEVMODE fields that follow, a re-merge) and the changed-status bitmap that
// tells the caller which statuses now read differently.
#pragma once

#include <cstdint>

#include "exc_tables.h"
#include "platform/win_types.h"

// Run by the set engine after APPLY returned 1 (the handle is open and locked, its printer
// the context's). `row` is the applied status's row of `table`, `record` the caller's;
// `bitmap` (`bitmapBytes` long) is zeroed and built when given. Nothing happens without a
// work area or a before-change copy of the settings. FALSE when the re-merge that carries
// the change to the DEVMODE failed (the engine then rolls the set back).
BOOL StatusPropagateChange(StatusTableSpan table, int32_t handle, const StatusDescriptor *row, const void *record,
                           uint8_t *bitmap, uint32_t bitmapBytes);

// Runs the first Transact list of every feature node of the model bound to the setting, in
// the model's order.
void RunSettingTransacts(DriverContext *ctx, uint32_t settingId);
