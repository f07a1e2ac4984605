// The ten feature modules' static table and the life of each context's copy of it
// (the dispatch over that copy is settings/module_dispatch.h).
#pragma once

#include <driver_context.h>
#include "extension_module.h"
#include "settings/module_dispatch.h"

// The static module table (ten records); *count receives 10 when given.
const ExtensionModule *GetUiModuleTable(INT *count);

// At context creation: builds the context's module table and sends event 1.
void InitContextModules(DriverContext *ctx);
// At context destruction: sends event 2, then frees the private data and the table.
void FreeContextModules(DriverContext *ctx);

// Replaces the table that new contexts copy (none restores the static one). For
// tests that watch the dispatch; the table must outlive the contexts made meanwhile.
void SetModuleTableOverride(const ExtensionModule *records, INT count);
