// Finisher conditions: the paper sizes each finisher family staples and punches, the
// tray sets that feed them, the staple and punch positions the feed allows and the feed
// direction the selected finishing needs.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Size tests: relaxed 0 for the strict test of staple sizes, 1 for the wider test of
// punch sizes and tray sets.
DWORD IsPaperInStapleList(DriverContext *ctx, DWORD paper, DWORD relaxed);
DWORD IsFinMFSize(DriverContext *ctx, DWORD paper, DWORD relaxed);
DWORD IsFin50Size(DriverContext *ctx, DWORD paper, DWORD relaxed);
DWORD IsFin50UnitSize(DriverContext *ctx, DWORD paper, DWORD relaxed);
DWORD IsFin100Size(DriverContext *ctx, DWORD paper, DWORD relaxed);
DWORD IsFin1DomSize(DriverContext *ctx, DWORD paper, DWORD relaxed);
DWORD IsFin1DomOrFin2DomSize(DriverContext *ctx, DWORD paper, DWORD relaxed);
DWORD IsFin3DomSize(DriverContext *ctx, DWORD paper, DWORD relaxed);
DWORD IsFin4DomSize(DriverContext *ctx, DWORD paper, DWORD relaxed);
DWORD IsFin1000Size(DriverContext *ctx, DWORD paper, DWORD relaxed);
DWORD IsFinBFSize(DriverContext *ctx, DWORD paper, DWORD relaxed);
DWORD IsType14Size(DriverContext *ctx, DWORD paper, DWORD relaxed);
DWORD IsType15Size(DriverContext *ctx, DWORD paper, DWORD relaxed);

// 1 when the paper may take the NA and EU punch positions (not in the exclusions).
DWORD IsFin2250NaEuPunchSize(DriverContext *ctx, DWORD paper);
DWORD IsFinMFNaEuPunchSize(DriverContext *ctx, DWORD paper);
DWORD IsFin50NaEuPunchSize(DriverContext *ctx, DWORD paper);
DWORD IsFin100NaEuPunchSize(DriverContext *ctx, DWORD paper);
DWORD IsFin4DomNaEuPunchSize(DriverContext *ctx, DWORD paper);
DWORD IsFin1DomNaEuPunchSize(DriverContext *ctx, DWORD paper);
// 1 for the sizes a tray holds only loaded portrait.
DWORD IsPortraitOnlySize(DriverContext *ctx, DWORD paper);

// The finisher size and tray-set conditions (portrait set, landscape set, staple size,
// punch size, NA/EU punch size of each family), by condition id.
DWORD FinisherSizeCondition(DriverContext *ctx, DWORD conditionId);

// The staple and punch position conditions, by condition id.
DWORD StaplePositionCondition(DriverContext *ctx, DWORD conditionId);
DWORD PunchPositionCondition(DriverContext *ctx, DWORD conditionId);

// The feed the finishing needs: 1 portrait, 2 landscape, 3 either, 0 no known finisher or
// a paper it does not take.
DWORD GetStapleSide(DriverContext *ctx);
// Conditions 827 and 828.
DWORD ForcedFeedCondition(DriverContext *ctx, DWORD conditionId);
