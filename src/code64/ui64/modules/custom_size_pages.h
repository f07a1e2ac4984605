// The custom paper size module's page half: the ten user sizes' dialog (1017) with its
// owner-drawn slot list, and the job's custom size dialog (1041).
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

// Nonzero when the message was handled (the module record's command slot).
int OnCustomSizePageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                            LPARAM lParam, void *privateData);
