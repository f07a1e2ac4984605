// Tray paper conditions: which paper source holds a paper, in which orientation it is
// loaded, and how the job's feeding tray holds the output paper.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Paper sources (dmDefaultSource values) the conditions know.
#define SOURCE_TRAY1 1u
#define SOURCE_TRAY3 2u
#define SOURCE_TRAY2 3u
#define SOURCE_MANUAL 4u
#define SOURCE_AUTO 7u
#define SOURCE_LCT 11u
#define SOURCE_TRAY4 256u
#define SOURCE_TRAY5 261u
#define SOURCE_TRAY6 262u
#define SOURCE_TRAY7 263u
#define SOURCE_EXTERNAL 286u

// Feed-orientation flags of GetTrayPaperInfo.
#define FEED_PORTRAIT 1u
#define FEED_LANDSCAPE 2u

// 1 when the machine searches the trays itself under automatic selection.
DWORD IsAutoTraySearchModel(DriverContext *ctx);
// 1 when the source's tray holds the paper, whatever its orientation.
DWORD TrayHoldsPaper(DriverContext *ctx, DWORD source, LONG paper);
// 1 when the source's tray holds the paper loaded with that orientation bit.
DWORD TrayHoldsPaperInOrientation(DriverContext *ctx, DWORD source, LONG paper, LONG orientation);
// The same for dmDefaultSource; the job variant reads automatic selection as tray 1 on
// machines that do not search the trays.
DWORD MainSourceHoldsPaperInOrientation(DriverContext *ctx, LONG paper, LONG orientation);
DWORD JobSourceHoldsPaperInOrientation(DriverContext *ctx, LONG paper, LONG orientation);
// The feed-orientation flags of dmDefaultSource for the paper (0: no tray feeds it).
DWORD GetTrayPaperInfo(DriverContext *ctx, LONG paper);
// The paper code and orientation bit of a source's tray; -1 and -1 for a source without one.
void GetTrayPaperAndOrientation(DriverContext *ctx, DWORD source, LONG *paper, LONG *orientation);

// The conditions on the output paper and the extra-sheet trays, by condition id.
DWORD TrayHoldsOutputPaperCondition(DriverContext *ctx, DWORD conditionId);
DWORD ExtraSheetTrayCondition(DriverContext *ctx, DWORD conditionId);
