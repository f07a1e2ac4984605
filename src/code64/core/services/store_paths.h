// Paths of the per-user settings store and of the files kept beside it.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

// Caller buffers of the handle forms hold MAX_PATH characters.
LPWSTR GetUserStorePath(DriverContext *ctx);
LPWSTR GetUserStorePathForInfo(DriverContext *ctx, const PRINTER_INFO_2W *info, const DRIVER_INFO_3W *driverInfo);
// scope 1: the calling user's per-user data folder; any other: the data folder.
BOOL BuildStorePathForPrinter(LPWSTR buffer, DWORD reserved, WORD scope, HANDLE printer);
BOOL BuildStorePathForInfo(LPWSTR buffer, DWORD reserved, WORD scope, HANDLE printer, const PRINTER_INFO_2W *info);

// Data folder, backslash, file-name part of `fileName` with the extension "qsr".
BOOL BuildQsrPathForFile(LPWSTR buffer, LPCWSTR fileName, DWORD capacity, DriverContext *ctx);
