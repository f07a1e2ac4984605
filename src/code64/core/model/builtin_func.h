// The built-in functions that rule actions and controls run by number: setting-change
// reactions, a change class, or a request to the feature modules.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Change class that function 2 adds.
#define BUILTIN_CHANGE_CLASS 0x10000000u

// Runs built-in function `number` (16 bits): 1, 3 and 4 react to a setting change, 2 adds
// BUILTIN_CHANGE_CLASS, any other goes to the feature modules. Nothing without a context.
void RunBuiltInFunc(DriverContext *ctx, DWORD number);
// The reaction of the settings core to a changed setting that function 1, 3 or 4 names.
void ReactToSettingChange(DriverContext *ctx, DWORD number);
