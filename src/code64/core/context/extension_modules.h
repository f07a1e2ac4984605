// Dispatch of requests, dialog commands and numbered events to the ten feature
// modules of a context, and the per-context module table's life.
#pragma once

#include <driver_context.h>
#include "extension_module.h"

// The static module table (ten records); *count receives 10 when given.
const ExtensionModule *GetUiModuleTable(INT *count);

// At context creation: builds the context's module table and sends event 1.
void InitContextModules(DriverContext *ctx);
// At context destruction: sends event 2, then frees the private data and the table.
void FreeContextModules(DriverContext *ctx);

// Each module's onRequest in table order until one returns nonzero; the module count.
INT SendModuleRequest(DriverContext *ctx, WORD request);
// The built-in page hook first, then each module's onCommand until one handles it.
INT RouteCommandToModules(DriverContext *ctx, Page *page, Control *control, UINT message,
                          WPARAM wParam, LPARAM lParam);
// Each module's onEvent in table order until one returns nonzero; the module count (0 without table).
INT NotifyModules(DriverContext *ctx, DWORD event, void *parameter);
// Event 12 with an answer word starting at 1; its low 32 bits.
DWORD QueryModuleOption(DriverContext *ctx);
// Virtual settings the rule evaluator reads: 1292-1307 colour matching, 1404-1419 job options.
ULONGLONG GetModuleVirtualSetting(DriverContext *ctx, WORD id);

// The page hook that sees every routed command before the modules; 0 lets them see it.
// The property-sheet pages install theirs; without one nothing is handled here.
typedef INT (*BuiltInPageHookFn)(DriverContext *ctx, Page *page, Control *control, UINT message,
                                 WPARAM wParam, LPARAM lParam);
void SetBuiltInPageHook(BuiltInPageHookFn hook);

// Replaces the table that new contexts copy (none restores the static one). For
// tests that watch the dispatch; the table must outlive the contexts made meanwhile.
void SetModuleTableOverride(const ExtensionModule *records, INT count);
