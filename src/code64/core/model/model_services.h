// Small answers of the model the settings API and the rendering library ask: the current
// paper's size, the text tests of the settings API, the forced feed directions and the
// what-if test of one available value.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"
#include "settings/availability_table.h"

struct PaperSize;

// The current paper's width and length in 0.1 mm: the custom size of a free-size paper,
// else the paper option's PageMMValue; FALSE when the model has neither.
BOOL GetCurrentPaperMmSize(DriverContext *ctx, PaperSize *size);
// ASCII letters and digits only / decimal digits only; an empty text passes, none fails.
BOOL IsAlphanumeric(const WCHAR *text);
BOOL IsAllDigits(const WCHAR *text);
// Conditions 827 and 828: the finisher set-up needs the paper fed portrait / landscape.
BOOL IsForcedPortraitFeed(DriverContext *ctx);
BOOL IsForcedLandscapeFeed(DriverContext *ctx);
// TRUE when setting the row's setting to the value survives the rule resolution; the
// settings are put back either way.
BOOL AvailWhatIf(DriverContext *ctx, const AvailabilityRow *row, const AvailabilityValue *value);
