// The value lists and limits the settings API's capability and status handlers ask: the
// custom-size extents, the copy limit, the enabled options of a list setting, the ranges of
// the scale and margin settings and the resolution modes.
#pragma once

#include "settings/availability_table.h"

#include <driver_context.h>

#include "platform/win_types.h"

struct PaperSize;

// The smallest (flag 0) or largest custom paper in 0.1 mm, clamped into the display limits
// of the custom width and length; TRUE.
BOOL GetPaperExtentLimits(DriverContext *ctx, PaperSize *out, DWORD flag);
// The maximum of dmCopies' Numeric feature; without one, the description's copy limit.
LONG GetMaxCopies(DriverContext *ctx);
// The raw values of the enabled options of a PickOne setting (out may be none: only counted);
// -1 without a node, for another type, for an option without a named value symbol, or when
// no option is enabled. ListSelectableValues forwards to it.
int CollectEnabledOptionCodes(DriverContext *ctx, DWORD *out, DWORD settingId);
int ListSelectableValues(DriverContext *ctx, DWORD *out, DWORD settingId);

struct ScalePair {
  SHORT h;
  SHORT v;
};
// The ranges of qdmScaleH and qdmScaleV; FALSE (nothing written) when both outs are none or
// either setting lacks a Numeric feature with a value record.
BOOL GetScaleLimits(DriverContext *ctx, ScalePair *minimum, ScalePair *maximum);
// The ranges of two margin settings: the first pair of outs from the first setting, the
// second from the second; FALSE when all outs are none or a consulted setting lacks a
// Numeric feature (the first pair may be written by then).
BOOL GetOddEvenMarginLimits(DriverContext *ctx, LONG *minOdd, LONG *maxOdd, LONG *minEven, LONG *maxEven);
BOOL GetShiftMarginLimits(DriverContext *ctx, LONG *minX, LONG *maxX, LONG *minY, LONG *maxY);
BOOL GetCreepMarginLimits(DriverContext *ctx, LONG *minInside, LONG *maxInside, LONG *minOutside, LONG *maxOutside);
// One resolution-mode code per available destination resolution; count or -1.
int ListResolutionModes(DriverContext *ctx, DWORD *out);
// TRUE when the setting has a feature node; `unused` is not read.
BOOL HasSettingNode(DriverContext *ctx, DWORD unused, DWORD settingId);

// The 8-bit names of a setting's options that can be chosen now (each survives the what-if
// test), NUL-terminated in option-list order and followed by one more NUL. 0: written, or
// nothing to list (*needed 0); 1: *needed set, no buffer or one too small (nothing
// written); -1: out of memory. `needed` may be none.
int ListSettingOptionNames(DriverContext *ctx, DWORD id, DWORD bytes, char *buffer, DWORD *needed);
// The same over a given availability row.
int ListRowOptionNames(DriverContext *ctx, const AvailabilityRow *row, DWORD bytes, char *buffer, DWORD *needed);
