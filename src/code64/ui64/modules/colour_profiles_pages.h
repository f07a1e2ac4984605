// The colour-matching profiles module's page half: the quality dialogs' commands, the mode
// list of the registered profiles, the user quality list of the print-quality page and the
// hook of the colour-profile open dialog.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

// Nonzero when the message was handled (the module record's command slot).
int OnColourProfilesPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                                LPARAM lParam, void *privateData);
// The mode list emptied and filled with the options of its feature: the built-in modes by
// their resource strings, the registered profiles (565 and up) by their entries' names up to
// the first option without an entry; each row's item data its option value. The rows added.
DWORD FillColourModeList(DriverContext *ctx, Control *list);
// The hook of the colour-profile open dialog (the classic template: name edit 1152, folder
// list 1121, type combo 1136): a wildcard name becomes the filter, a file that is no printer
// profile is refused with warning 10077 and the dialog stays.
UINT_PTR CALLBACK ProfileOpenHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
