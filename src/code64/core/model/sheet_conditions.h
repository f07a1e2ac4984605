// The sheet-orientation condition of the rule evaluator that the settings core asks
// for: whether the printed sheet ends up landscape once N-up and booklet layout apply.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Condition 819: 1 when the printed sheet is landscape after layout, else 0.
DWORD IsSheetLandscapeAfterLayout(DriverContext *ctx);
