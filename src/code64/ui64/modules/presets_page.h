// The user presets module's page half: the preset combos, name edits and maintenance buttons
// of the document pages, the preset page's list and buttons, the save-preset dialog's name
// check and the preset maintenance dialog.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

// Nonzero when the message was handled (the module record's command slot).
int OnPresetsPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                         LPARAM lParam, void *privateData);
// Page 1007's messages; nonzero when handled.
int OnPresetMaintenanceCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                               LPARAM lParam);

// Private page messages of the presets: focus the page's preset name; a duplicate name found
// (wParam the later slot).
#define PRESET_MSG_FOCUS_NAME (WM_APP + 7)
#define PRESET_MSG_DUPLICATE_NAME (WM_APP + 4)

// Change-class bits the preset page and the save-preset dialog use.
#define PRESET_CLASS_OVERWRITE 0x40000000u    // the detail sheet offers overwriting the current preset
#define PRESET_CLASS_SAVE_NEW 0x80000000u     // ... offers saving as a new preset
#define PRESET_CLASS_SAVING_NEW 0x10000000u   // the save dialog saves as a new preset
#define PRESET_CLASS_RUN_TRANSACT 0x20000000u // low 16 bits: the control whose Transact runs on the preset page
