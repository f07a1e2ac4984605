// The installed-options module's page half: the device page's option list with its check
// pictures and toggle, the tray list view and the editors of the selected tray.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

#define TRAY_OPTIONS_PAGE 1011u
#define TRAY_OPTIONS_LIST 2164u
#define TRAY_OPTIONS_TRAYS 2166u
#define TRAY_OPTIONS_PAPER 2168u
#define TRAY_OPTIONS_MEDIA 2170u
#define TRAY_OPTIONS_DIRECTION_FIRST 2173u
#define TRAY_OPTIONS_DIRECTION_ROTATED 2175u
#define TRAY_OPTIONS_LOCK 2551u
#define TRAY_OPTIONS_DEFAULT 2176u

// Nonzero when the message was consumed (the module record's command slot).
int OnTrayOptionsPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                             LPARAM lParam, void *privateData);
