// The rule evaluator's Transacts that the settings core runs by rule-feature index: the
// named hook rows that carry no setting (such as the DEVMODE conversion rule).
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// One Exclusive row of the loaded model description (owned by the description).
struct ExclusiveRow;

// The first Exclusive row with that feature index; none without a description or row.
const ExclusiveRow *FindExclusiveRow(DWORD featureIndex, DriverContext *ctx);
// Runs the first Transact of that feature index's row; the dialog page an Action
// named, or 0 (also without a row). The second word is not read.
WORD RunExclusiveTransact(DWORD featureIndex, DWORD unused, DriverContext *ctx);
