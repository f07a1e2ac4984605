// The one-time per-user repairs: terminal-server preset files moved out of the shared
// folder, and per-user stores moved out of the old low-integrity application-data folder.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

#define TS_REPAIR_MARKER u"TSIniCorrectDone"
#define LOCAL_LOW_REPAIR_MARKER u"LocalLowCorrectDone"
// Presets and quality entries walked per store at most, whatever its "Count" says.
#define USER_REPAIR_MAX_ENTRIES 16u

// Terminal-server repair state: 0 done or not needed, 1 failure, 2 presets listed
// without the marker, 3 user store missing or its printer section without "Count".
DWORD GetTsRepairState(HANDLE printer, const PRINTER_INFO_2W *info);
// 0 repaired, 1 failure (memory or path), 3 entry list broken (treat the user as new).
DWORD RepairTsUserStore(HANDLE printer, const PRINTER_INFO_2W *info);
// FALSE only when memory runs out; a store path that cannot be built counts as done.
BOOL RepairLocalLowStore(HANDLE printer, const PRINTER_INFO_2W *info);
