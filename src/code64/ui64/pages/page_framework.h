// The property-page framework: the pages of a sheet kind handed to the property-sheet host,
// and the one dialog procedure every page and modal dialog runs.
#pragma once

#include <cstddef>

#include "driver_context.h"
#include "modules/modules.h"
#include "platform/windows.h"
#include "template_tables.h"

// Private page messages and command ids.
#define PAGE_MSG_DEFERRED_CONFLICT 0x8001u  // wParam dialog item id, lParam the Alert entry
#define PAGE_CMD_PRESS_OK 0x8003u
#define PAGE_MSG_LAY_OUT 0x8006u
#define PAGE_CMD_CHANGE_REFUSED 0x8007u
#define PAGE_CMD_PRESET_SAVE_OK 11111u
#define PAGE_CMD_SAVE_UNDER_NAME_OK 22222u

// Control flags read here.
#define CONTROL_FLAG_PRESET_SAVE_OK 0x02000000u
#define CONTROL_FLAG_SERVICE 0x20000000u

// Module events raised here: {page, control} and {page, control, command id}.
#define PAGE_EVENT_SERVICE_GESTURE 14u
#define PAGE_EVENT_DIALOG_CLOSED 25u
struct PageControlEvent {
  Page *page;
  Control *control;
};
struct PageCommandEvent {
  Page *page;
  Control *control;
  DWORD commandId;
};
// The modules read event 25 as their ModulePageButton.
static_assert(sizeof(PageCommandEvent) == sizeof(ModulePageButton) &&
                  offsetof(PageCommandEvent, commandId) == offsetof(ModulePageButton, commandId),
              "event 25's record as the modules read it");

// The message shown when a picked stamp image or overlay file is not usable.
#define MESSAGE_FILE_NOT_USABLE 10043u

// Kind 1 the document pages, kind 2 the device pages; the pages the host accepted.
LONG AddPropertyPages(DriverContext *ctx, DWORD kind);
INT_PTR CALLBACK PageDialogProcEntry(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PageDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Scales the children into the client area when one reaches past it, shows the children
// that are no control, enables the page and runs the first full refresh.
void LayOutPage(DriverContext *ctx, HWND pageWindow);
// The last shown control with a window whose window rectangle holds the screen point.
Control *FindControlAtPoint(Page *page, LONG x, LONG y);
// The Transact guard cleared when the message closes the page (or force is nonzero).
void ClearPendingOnClose(DriverContext *ctx, UINT message, WPARAM wParam, LPARAM lParam, DWORD force);
// Context help of one control of the page (WM_HELP, else the context menu's help).
void ShowControlHelp(HWND pageWindow, HWND controlWindow, UINT message);
