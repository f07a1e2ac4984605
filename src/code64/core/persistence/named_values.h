// Named registry values of the settings store that the settings core reads: the
// installation marks of the add-ons.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Add-on kinds.
#define ADDON_KIND_JOB_BINDER 2u
#define ADDON_KIND_PREVIEW 8u

// TRUE when the add-on of that kind (2 the job binder, 8 the preview) is installed;
// FALSE for any other kind. The context is not used.
BOOL IsAddOnInstalled(DWORD kind, DriverContext *ctx);
