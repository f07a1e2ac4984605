// The feature-module records every driver context carries: each module's
// private data and its request, command and event callbacks, and the table of them.
#pragma once

#include "platform/win_types.h"

struct DriverContext;
struct Page;
struct Control;

// onRequest: nonzero stops the request dispatch.
typedef int (*ModuleRequestFn)(DriverContext *ctx, WORD request, void *privateData);
// onCommand: nonzero when the module handled the message.
typedef int (*ModuleCommandFn)(DriverContext *ctx, Page *page, Control *control, UINT message,
                               WPARAM wParam, LPARAM lParam, void *privateData);
// onEvent: nonzero stops the event dispatch.
typedef int (*ModuleEventFn)(DriverContext *ctx, DWORD event, void *parameter, void *privateData);

struct ExtensionModule {
  ULONGLONG privateSize;  // bytes of private data per context, 0 for none
  void *privateData;      // zero-filled per-context block, or none
  ModuleRequestFn onRequest;
  ModuleCommandFn onCommand;
  ModuleEventFn onEvent;
};
static_assert(sizeof(ExtensionModule) == 40, "ExtensionModule is five 8-byte fields");
static_assert(offsetof(ExtensionModule, onRequest) == 16, "onRequest follows the private data");

// Per context, in the work area's `modules`.
struct ModuleTable {
  ExtensionModule *modules;
  INT count;
};
static_assert(sizeof(ModuleTable) == 16, "ModuleTable is a pointer and a count");

#define KORV_MODULE_COUNT 10

// Module events with fixed meaning for the core.
#define MODULE_EVENT_INIT 1
#define MODULE_EVENT_TERMINATE 2
#define MODULE_EVENT_CONTROL_STATE 3
#define MODULE_EVENT_SAVE_CLASS 4
#define MODULE_EVENT_LOAD_PRINTER_ITEMS 5
#define MODULE_EVENT_FILE_ITEM 6
#define MODULE_EVENT_QUERY_OPTION 12
#define MODULE_EVENT_LOAD_PASS_DONE 18
#define MODULE_EVENT_SAVE_PASS_DONE 23
#define MODULE_EVENT_SNAPSHOT_PUSH 26
#define MODULE_EVENT_SNAPSHOT_RESTORE 27
#define MODULE_EVENT_LIST_RESOLUTIONS 30
#define MODULE_EVENT_LIST_BINS 33
#define MODULE_EVENT_PAPER_GEOMETRY 45
#define MODULE_EVENT_FIT_PAPER 54
