// Dispatch of requests, dialog commands and numbered events to the feature modules
// of a context: a walk over the module table the context holds.
#pragma once

#include <driver_context.h>
#include "extension_module.h"

// Each module's onRequest in table order until one returns nonzero; the module count.
INT SendModuleRequest(DriverContext *ctx, WORD request);
// The built-in page hook first, then each module's onCommand until one handles it.
INT RouteCommandToModules(DriverContext *ctx, Page *page, Control *control, UINT message,
                          WPARAM wParam, LPARAM lParam);
// Each module's onEvent in table order until one returns nonzero; the module count (0 without table).
INT NotifyModules(DriverContext *ctx, DWORD event, void *parameter);
// Event 12 with an answer word starting at 1; its low 32 bits.
DWORD QueryModuleOption(DriverContext *ctx);

// The page hook that sees every routed command before the modules; 0 lets them see it.
// The property-sheet pages install theirs; without one nothing is handled here.
typedef INT (*BuiltInPageHookFn)(DriverContext *ctx, Page *page, Control *control, UINT message,
                                 WPARAM wParam, LPARAM lParam);
void SetBuiltInPageHook(BuiltInPageHookFn hook);
