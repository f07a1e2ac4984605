// The settings lock module's page half: the lock dialog and the locked-defaults summary.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

// Nonzero when the message was handled (the module record's command slot).
int OnSettingsLockPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                              LPARAM lParam, void *privateData);
