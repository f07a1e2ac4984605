// The administrator test: an access check of the caller's token against the
// administrators group.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

// ---- Administrator ----
BOOL IsAdministrator(DriverContext *ctx);
BOOL CheckAdminAccess(void);
