// Everything a page opens on top of itself: a settings-file dialog, a nested property sheet
// or a modal dialog of a page record, each on its own level of the settings snapshots.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"

// Module events of a sub-dialog's end, with a pointer to {the page current at its end}.
#define MODULE_EVENT_SUB_DIALOG_CANCELLED 34u
#define MODULE_EVENT_SUB_DIALOG_OK 35u
// Kinds a caller passes: a modal dialog, the preset-editing sheet, the user-setting sheet.
#define SUB_DIALOG_MODAL 4u
#define SUB_DIALOG_PRESET_SHEET 16u
#define SUB_DIALOG_USER_SHEET 32u

// The dialog's result (for a file dialog the result of the file operation); 0 when the page
// is not in the table, -1 when the language library is missing, the dialog's memory is
// short or the snapshot stack is full (nothing shown, settings unchanged).
INT RunSubDialog(DriverContext *ctx, DWORD kind, WORD pageId, HWND parent);
// Not built yet: the chapter module counts the chapters; until then the raw setting answers.
DWORD GetChapterCount(DriverContext *ctx);
