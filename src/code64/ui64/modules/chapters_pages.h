// The chapters module's page half: the chapter dialog and the main page's chapter list,
// the dialog's add and delete requests with their boxes, and the cover dialogs' tray choices
// and tray status lines.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

// Nonzero when the message was handled (the module record's command slot).
int OnChaptersPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                          LPARAM lParam, void *privateData);
// Requests 300 (add from the page text), 301 (delete the selected row) and 302 (delete all).
int OnChapterDialogRequest(DriverContext *ctx, WORD request, void *privateData);
// One row of list 2800 or 2813 in five columns.
INT DrawChapterRow(DriverContext *ctx, Page *page, Control *control, const DRAWITEMSTRUCT *draw);
// The tray choice with each option's text and, for the device's default tray of the kind
// (flag bit of status byte 1235), three blanks and the marker string; the current value selected.
INT FillTrayChoiceWithDefaultMark(DriverContext *ctx, Page *page, Control *control, DWORD defaultSetting,
                                  DWORD flagBit, UINT markerId);
// The chapter tray choice 2771 with the separator kinds' markers 912 to 914.
INT FillChapterTrayChoice(DriverContext *ctx, Page *page, Control *control);
