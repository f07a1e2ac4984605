// Resolution and dot-limit conditions: which resolution the driver must force because of
// the page size in dots, the resolution lock or the tint block.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// The resolution (dpi) that must be set, or 0 when the current one can stay; which 0 works
// on dmPrintQuality, 1 on qdmDstResolutionW. With decreaseOnly a locked resolution is
// reported only when the result falls below it. Writes the locked resolution, syncs the
// resolution settings and recomputes the page geometry.
WORD GetEffectiveResolution(DriverContext *ctx, DWORD which, DWORD decreaseOnly);
// GetEffectiveResolution (ctx, which, 0): the dmPrintQuality a caller writes when not 0.
WORD GetRequiredResolutionChange(DriverContext *ctx, DWORD which);
// GetEffectiveResolution (ctx, which, 1).
WORD GetResolutionOverLimit(DriverContext *ctx, DWORD which);

// Page sizes in dots against the device limits.
DWORD IsDestinationWithinDotLimit(DriverContext *ctx);
DWORD IsDestinationWithinWideDotLimit(DriverContext *ctx);
DWORD IsSourceWithinWideDotLimit(DriverContext *ctx);
DWORD IsScaledSourceWithinDotLimit(DriverContext *ctx);

// Condition 835: 1 when the destination resolution need not fall. A read made while it is
// being computed (the geometry recompute checks rules that name it) answers 1.
DWORD ResolutionCondition(DriverContext *ctx, DWORD conditionId);
