// The system, Windows, driver, shared data and per-user data folders: which
// applies, paths built inside them, the path macros of the installation files,
// the creation and securing of the shared data folder, and support-file copies
// from the driver folder by policy.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

#define KORV_DATA_DIR_NAME u"_korv"
#define KORV_DIRECTORY_VALUE u"_KORVDirectory"
#define KORV_DIRECTORY_CLIENT_VALUE u"_KORVDirectoryClient"

// Support-file policies: copy only when the target is missing; any other value
// copies when the source is newer (or by the comparison mode given).
#define KORV_COPY_IF_MISSING 1
#define KORV_COPY_IF_NEWER 2

// Folders: the result is the text's length, 0 on failure (buffers of `size` characters).
DWORD GetSystemDir(LPWSTR buffer, DWORD size, DriverContext *ctx);
BOOL GetWindowsDir(LPWSTR buffer, DWORD size);
DWORD GetDefaultSharedDataDir(LPWSTR buffer, DWORD size);

DWORD GetSharedDataDir(DriverContext *ctx, LPWSTR buffer, DWORD size);
DWORD GetSharedDataDirForInfo(DriverContext *ctx, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size);
DWORD GetSharedDataDirForPrinter(HANDLE printer, LPWSTR buffer, DWORD size);
DWORD GetSharedDataDirForPrinterInfo(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size);

// The data folder is the shared data folder.
DWORD GetDataDir(DriverContext *ctx, LPWSTR buffer, DWORD size);
DWORD GetDataDirForInfo(DriverContext *ctx, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size);
DWORD GetDataDirForHandle(HANDLE printer, LPWSTR buffer, DWORD size);
DWORD GetDataDirForPrinter(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size);

DWORD GetUserDataDirForContext(DriverContext *ctx, LPWSTR buffer, DWORD size);
DWORD GetUserDataDirForContextInfo(DriverContext *ctx, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size);
DWORD GetUserDataDir(HANDLE printer, LPWSTR buffer, DWORD size);
DWORD GetUserDataDirForInfo(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size);

BOOL GetUserProfileDir(HANDLE printer, LPWSTR buffer, DWORD size);
BOOL GetUserProfileDirEx(HANDLE printer, LPWSTR buffer, DWORD size, BOOL fallback);
BOOL GetUserProfileDirForInfo(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size);
BOOL GetUserProfileDirNoFallback(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size);
BOOL GetUserProfileDirForInfoEx(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer, DWORD size, BOOL fallback);
BOOL GetLocalAppDataLowDir(LPWSTR buffer, DWORD size);

// Path builders: return the buffer, left empty when the folder cannot be found or
// the whole path does not fit `size`; a none buffer or name or a zero size
// returns the buffer untouched.
LPWSTR BuildPathInDataDir(LPWSTR buffer, DWORD size, LPCWSTR name, DriverContext *ctx);
LPWSTR BuildPathInDataDirForInfo(LPWSTR buffer, DWORD size, LPCWSTR name, DriverContext *ctx, const PRINTER_INFO_2W *info);
LPWSTR BuildPathInWindowsDir(LPWSTR buffer, DWORD size, LPCWSTR name);
LPWSTR BuildPathInSystemDir(LPWSTR buffer, DWORD size, LPCWSTR name);
LPWSTR BuildPathInUserDataDir(LPWSTR buffer, DWORD size, LPCWSTR name, HANDLE printer);
LPWSTR BuildPathInDriverDir(LPWSTR buffer, DWORD size, LPCWSTR name, HANDLE printer);
LPWSTR BuildPathInDriverDirForInfo(LPWSTR buffer, DWORD size, LPCWSTR name, HANDLE printer, const DRIVER_INFO_3W *driverInfo);
LPWSTR ResolvePathAgainstSystemDir(LPWSTR buffer, DWORD size, LPCWSTR relativePath);
LPWSTR BuildPathFromSystemRoot(LPWSTR buffer, DWORD size, LPCWSTR rest);
LPWSTR BuildPathFromSystemDrive(LPWSTR buffer, DWORD size, LPCWSTR rest);

// Expands a leading %SYSTEMDRIVE% or %SYSTEMROOT%; TRUE when the path is
// absolute afterwards.
BOOL ExpandPathMacros(LPWSTR path, DWORD size, DriverContext *ctx);
// A folder named by path-valued printer data: 1 found, 0 not usable, -1 no
// scratch memory or no per-user folder for "%USERPROFILE%".
int GetPrinterDataPath(HANDLE printer, LPCWSTR valueName, LPWSTR out, DWORD outSize, const PRINTER_INFO_2W *info);
int GetPrinterDataPathByHandle(HANDLE printer, LPCWSTR valueName, LPWSTR out, DWORD outSize);

BOOL CreateSharedDataDir(DriverContext *ctx);
BOOL CreateSharedDataDirForPrinter(HANDLE printer);
BOOL SecureSettingsStore(DriverContext *ctx);

// The device-query cache file in the data folder.
#define BIDI_CACHE_FILE_NAME u"QV0BI171.ini"
// A descriptor for the shared store files: full control for the system and administrators,
// read and write for every authenticated user, with no right to change permissions or
// owner. NULL when it cannot be made; free it with FreeSharedAccessDescriptor.
PSECURITY_DESCRIPTOR CreateSharedAccessDescriptor(void);
void FreeSharedAccessDescriptor(PSECURITY_DESCRIPTOR descriptor);
// Gives the device-query cache file that descriptor, creating it (holding "\r\n") when it is
// missing; for systems before NT 5, where the data folder's security does not cover it.
BOOL CreateBidiCacheFile(DriverContext *ctx);
BOOL RemoveDefaultSharedDataDir(void);
// Writes one key and puts the file's last-write time back; mode 1 writes
// nothing when the file cannot be opened, mode 0 writes all the same.
BOOL WriteIniStringKeepTime(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file, int mode);
LPCWSTR GetBatchInstallDoneKey(void);
LPCWSTR GetDriverLanguageCodeRef(DriverContext *ctx);

// ---- Support files ----
BOOL InstallSupportFile(LPCWSTR name, LPCWSTR sourceName, WORD policy, DriverContext *ctx);
BOOL InstallDriverFile(LPCWSTR target, LPCWSTR sourceName, WORD policy, DriverContext *ctx);
BOOL InstallDriverFileEx(LPCWSTR target, LPCWSTR sourceName, WORD policy, DriverContext *ctx, int mode);
BOOL InstallDriverFileCore(LPCWSTR target, LPCWSTR sourceName, WORD policy, DriverContext *ctx, int mode);
BOOL CopyFileByPolicy(LPCWSTR target, LPCWSTR source, WORD policy);
