// Locations of the driver's own files: the driver INI, the installer INI, the
// help file and the two resource libraries.
#pragma once

#include <cstddef>

#include "driver_context.h"
#include "platform/win_types.h"

// Caller buffers of the handle forms hold MAX_PATH characters.
LPWSTR GetDriverIniPath(DriverContext *ctx);
LPWSTR GetDriverIniPathForInfo(DriverContext *ctx, const DRIVER_INFO_3W *driverInfo);
LPWSTR GetDriverIniPathForHandle(HANDLE printer, LPWSTR buffer, DWORD reserved);
LPWSTR GetInstallIniPath(DriverContext *ctx);

// The driver folder with its trailing backslash.
LPWSTR GetDriverDir(DriverContext *ctx);
LPWSTR GetDriverDirForInfo(DriverContext *ctx, const DRIVER_INFO_3W *driverInfo);
LPWSTR GetDriverDirForPrinter(HANDLE printer, LPWSTR buffer, DWORD reserved);
LPWSTR GetDriverDirForPrinterInfo(HANDLE printer, LPWSTR buffer, DWORD reserved, const DRIVER_INFO_3W *driverInfo);
LPWSTR BuildDriverDirPath(DriverContext *ctx, LPCWSTR fileName);
LPWSTR BuildDriverDirPathForHandle(HANDLE printer, LPWSTR buffer, LPCWSTR fileName);

// These three leave their path in the work area's driverDir (valid until the next call).
LPWSTR GetHelpFilePath(DriverContext *ctx);
LPWSTR GetLanguageResourcePath(DriverContext *ctx);
LPWSTR GetCommonResourcePath(DriverContext *ctx);
BOOL IsJapaneseResource(DriverContext *ctx);
// The length of the driver-folder part of a path GetLanguageResourcePath built (0 when the
// path holds no name); and the language library's path as that call builds it, in a folder
// given by its first `folderChars` characters instead of one asked of the spooler (FALSE when
// the description names no library or the path does not fit `size`).
size_t LanguageResourceFolderChars(DriverContext *ctx, LPCWSTR path);
BOOL BuildLanguageResourcePathInFolder(DriverContext *ctx, LPCWSTR folder, size_t folderChars, LPWSTR out, DWORD size);

// TRUE for a bare file name (no "\", "/", ":" and no ".."), the only form a
// printer-data file name may take.
BOOL IsBareFileName(LPCWSTR name);
