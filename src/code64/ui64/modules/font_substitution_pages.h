// The font substitution module's page half: the substitution list, the device-font list and
// the Default button of the substitution dialog and of the user-settings font dialog.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

// Nonzero when the message was handled (the module record's command slot).
int OnFontSubstitutionPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                                  LPARAM lParam, void *privateData);
// The substitution list filled from the installed TrueType faces (one line each); the
// lines added.
DWORD FillSubstitutionList(DriverContext *ctx, Control *list);
