// The option-availability query that the settings core asks for: which values of a
// setting with a compiled-in value list can be offered now.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// The available values of setting `id`, off values included. Returns 0 (values copied
// into `values`, or none available with *count 0), 1 (*count set but `values` is
// missing or holds fewer than *count), -1 (out of memory). `count` may not be none.
int ListAllowedValues(DriverContext *ctx, DWORD id, DWORD capacity, LONGLONG *values, DWORD *count);
