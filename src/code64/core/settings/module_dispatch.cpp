// Dispatch of requests, dialog commands and numbered events over a context's copy of
// the feature-module table: a broadcast that stops at the first module that answers.
#include "settings/module_dispatch.h"

// Offers a request, command or event to the entries of the module table in ctx->work, ending each
// walk at the first callback that returns nonzero. ContextModules supplies the table to the three
// walks and gives nullptr when it is missing or empty, so that they return 0. The hook below is
// shared by the whole process and is asked before the table is looked up, so it also runs for a
// context without modules.
static BuiltInPageHookFn g_pageHook = nullptr;

static ModuleTable *ContextModules(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  ModuleTable *table = ctx->work->modules;
  if (table == nullptr || table->modules == nullptr || table->count <= 0) return nullptr;
  return table;
}

INT SendModuleRequest(DriverContext *ctx, WORD request) {
  ModuleTable *table = ContextModules(ctx);
  if (table == nullptr) return 0;
  for (INT i = 0; i < table->count; ++i) {
    ExtensionModule *module = &table->modules[i];
    if (module->onRequest != nullptr && module->onRequest(ctx, request, module->privateData) != 0) break;
  }
  return table->count;
}

INT RouteCommandToModules(DriverContext *ctx, Page *page, Control *control, UINT message,
                          WPARAM wParam, LPARAM lParam) {
  INT handled = 0;
  if (g_pageHook != nullptr) handled = g_pageHook(ctx, page, control, message, wParam, lParam);
  if (handled != 0) return handled;
  ModuleTable *table = ContextModules(ctx);
  if (table == nullptr) return 0;
  for (INT i = 0; i < table->count && handled == 0; ++i) {
    ExtensionModule *module = &table->modules[i];
    if (module->onCommand != nullptr)
      handled = module->onCommand(ctx, page, control, message, wParam, lParam, module->privateData);
  }
  return handled;
}

INT NotifyModules(DriverContext *ctx, DWORD event, void *parameter) {
  ModuleTable *table = ContextModules(ctx);
  if (table == nullptr) return 0;
  for (INT i = 0; i < table->count; ++i) {
    ExtensionModule *module = &table->modules[i];
    if (module->onEvent != nullptr && module->onEvent(ctx, event, parameter, module->privateData) != 0) break;
  }
  return table->count;
}

// The answer goes out by pointer as the event parameter, so a module can overwrite it. With no
// table, or when no module writes to it, the caller gets the starting 1.
DWORD QueryModuleOption(DriverContext *ctx) {
  ULONGLONG answer = 1;
  NotifyModules(ctx, MODULE_EVENT_QUERY_OPTION, &answer);
  return static_cast<DWORD>(answer);
}

void SetBuiltInPageHook(BuiltInPageHookFn hook) { g_pageHook = hook; }
