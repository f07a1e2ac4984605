// The terminal-server test: the helper library in the driver folder on a server
// system, the terminal suite elsewhere; and its process-wide cached answer.
#pragma once

#include "platform/win_types.h"

#define KORV_TS_HELPER_LIBRARY u"QV0TS150.dll"
#define KORV_TS_HELPER_EXPORT "_IsTSE_WMICOM_KORV_Printer_Driver"

// ---- Terminal server ----
BOOL IsTerminalServer(HANDLE printer);
BOOL IsTerminalServerForInfo(HANDLE printer, const DRIVER_INFO_3W *driverInfo);
BOOL IsTerminalServerCached(HANDLE printer);
BOOL IsTerminalServerCachedForInfo(HANDLE printer, const DRIVER_INFO_3W *driverInfo);

// Forgets the process-wide OS and terminal-server answers (used when a machine's
// facts change under a running process, as tests do).
void ForgetPlatformServiceCaches(void);
