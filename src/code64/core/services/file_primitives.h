// File primitives of the driver: existence tests, forced deletion, copies that
// normalise attributes, last-write-time comparisons, and file-name and extension
// handling.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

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
