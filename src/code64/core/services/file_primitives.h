// File primitives of the driver: existence tests, forced deletion, copies that
// normalise attributes, last-write-time comparisons, support-file copies from
// the driver folder by policy, and file-name and extension handling.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

// Support-file policies: copy only when the target is missing; any other value
// copies when the source is newer (or by the comparison mode given).
#define KORV_COPY_IF_MISSING 1
#define KORV_COPY_IF_NEWER 2

BOOL FileExists(LPCWSTR path);
BOOL DeleteFileForce(LPCWSTR path);
BOOL DeleteFilesByPattern(LPCWSTR pattern);
BOOL CopyFileKeepArchive(LPCWSTR source, LPCWSTR target, BOOL failIfExists);
BOOL ClearReadOnlyAttribute(LPCWSTR path);
// mode 0: TRUE when the last-write times are equal; mode 1: TRUE when the second
// file's time is equal to or later than the first's.
BOOL CompareFileTimes(LPCWSTR first, LPCWSTR second, int mode);
BOOL CreateDirectoryIfMissing(LPCWSTR path);
// The number of bytes read, -1 when ReadFile fails.
int ReadFileBytes(HANDLE file, void *buffer, DWORD count);

BOOL InstallSupportFile(LPCWSTR name, LPCWSTR sourceName, WORD policy, DriverContext *ctx);
BOOL InstallDriverFile(LPCWSTR target, LPCWSTR sourceName, WORD policy, DriverContext *ctx);
BOOL InstallDriverFileEx(LPCWSTR target, LPCWSTR sourceName, WORD policy, DriverContext *ctx, int mode);
BOOL InstallDriverFileCore(LPCWSTR target, LPCWSTR sourceName, WORD policy, DriverContext *ctx, int mode);
BOOL CopyFileByPolicy(LPCWSTR target, LPCWSTR source, WORD policy);

// Data folder, backslash, file-name part of `fileName` with the extension "qsr".
BOOL BuildQsrPathForFile(LPWSTR buffer, LPCWSTR fileName, DWORD capacity, DriverContext *ctx);
// Copy of `path` with the text after the last "." of its file-name part replaced
// (a name without "." gets "." and the extension appended), bounded by `capacity`
// characters; FALSE, buffer empty, when it does not fit.
BOOL ReplaceExtension(LPWSTR buffer, DWORD capacity, LPCWSTR path, LPCWSTR extension);
BOOL ReplaceExtensionWithQsq(LPWSTR buffer, DWORD capacity, LPCWSTR path);

LPCWSTR FindFileNamePart(LPCWSTR path);
LPCWSTR FindExtension(LPCWSTR path, DWORD *length);
LPCWSTR FindBaseNameLength(LPCWSTR path, DWORD *length);
BOOL HasShortExtension(LPCWSTR path);
bool IsShortExtensionFileName(LPCWSTR path);
