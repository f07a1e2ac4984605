// The watermark module's page half: the watermark group of the Edit page, the three
// watermark editors, the font choice lists of the watermark, header/footer and copy-guard
// dialogs and the margin dialog's compact layout and edits.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

// Nonzero when the message was handled (the module record's command slot).
int OnWatermarkPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                           LPARAM lParam, void *privateData);

// The hand-over to an editor in the change-class word: a new watermark (low word the
// editor's Default button) or an edit (low word the editor's caption string).
#define WATERMARK_CLASS_NEW 0x20000000u
#define WATERMARK_CLASS_EDIT 0x02000000u
// The margin dialog made compact: the moves of its controls and of itself (none without
// item 3199); the moves made.
DWORD MakeMarginDialogCompact(HWND dialog);
