// The values of the computed conditions (ids 723 to 914) that Judges read.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// The value (0 or 1) of computed condition `id`; 0 outside 723-882 and for ids without
// a predicate.
DWORD GetVirtualConditionValue(DriverContext *ctx, DWORD id);
