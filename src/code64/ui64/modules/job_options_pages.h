// The print-method and job-options module's page half: the checks the print-method, password,
// authentication, advanced, version, hidden-function and disk-limit dialogs make before they
// close, the input filters of the credential and name fields, the initial-settings page's
// buttons and the print-post page's tray-name edits.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

// Nonzero when the message was handled or refused (the module record's command slot).
int OnJobOptionsPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                            LPARAM lParam, void *privateData);

// Change-class bits: the network key edited since it was last confirmed; a print-method
// password edited since it was last confirmed.
#define JOB_CLASS_NETWORK_KEY 0x400000u
#define JOB_CLASS_PRINT_PASSWORD 0x8000000u
