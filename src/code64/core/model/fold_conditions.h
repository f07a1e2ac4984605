// Fold, fit-to paper and locked-default conditions: the fold kind of a paper by the
// model's machine setting, the fold edges the feed allows, and the locked defaults that
// switch a function on.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Condition 841: the document paper is converted to the fit-to paper.
DWORD IsA4FitConversionNeeded(DriverContext *ctx);
// The fold kind (0 to 3) of a paper in the fold table of qdmMachineID; 0 without.
DWORD GetFoldKind(DriverContext *ctx, LONG paper);
// 1 when the low byte of kind is the output paper's fold kind (842 to 844).
DWORD IsOutputPaperFoldKind(DriverContext *ctx, DWORD kind);
// 1 when some fold source's tray holds exactly the paper / a paper of the kind, loaded
// with that orientation bit.
DWORD AnyFoldSourceHoldsPaper(DriverContext *ctx, LONG paper, LONG orientation);
DWORD AnyFoldSourceHoldsFoldKind(DriverContext *ctx, DWORD kind, LONG orientation);
// 1 when no sheet of the job comes from the manual feed.
DWORD IsBypassUnused(DriverContext *ctx);
// 845 (rightLeft 1) and 846 (rightLeft 0).
DWORD IsFoldEdgeAvailable(DriverContext *ctx, DWORD rightLeft);
// 1 when the defaults are locked and the default of setting id (55 to 86) is on.
DWORD IsLockedDefaultFunctionOn(DriverContext *ctx, DWORD id);

// The conditions 841 to 846, 870 and 871 by condition id.
DWORD FoldAndLockCondition(DriverContext *ctx, DWORD conditionId);
