// File primitives: existence tests, forced deletion, attribute-normalising
// copies, last-write-time comparisons, and the handling of file names and
// extensions.
#include "services/file_primitives.h"

#include <cstring>

#include "platform/windows.h"
#include "services/wide_text.h"

// Wraps Win32 file calls and splits path text for the rest of the driver. Existence is tested by
// really opening the file for reading, so a folder or a file that cannot be opened that way counts
// as missing. Deleting and copying reset attributes around the operation, because a read-only flag
// would block later changes. The name helpers return pointers into the caller's path, not copies,
// and ReplaceExtension builds on them.
BOOL FileExists(LPCWSTR path) {
  if (path == nullptr) return FALSE;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(file);
  return TRUE;
}

BOOL DeleteFileForce(LPCWSTR path) {
  // DeleteFileW refuses a read-only file, so the attributes go first; a missing file already fails
  // here.
  if (path == nullptr || !SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL)) return FALSE;
  DeleteFileW(path);
  return TRUE;
}

// TRUE when at least one match was deleted; files that could not be deleted do not stop the loop.
BOOL DeleteFilesByPattern(LPCWSTR pattern) {
  if (pattern == nullptr) return FALSE;
  size_t length = WideTextLength(pattern);
  if (length + 1 > MAX_PATH) return FALSE;
  size_t folderLength = 0;
  for (size_t i = 0; i < length; ++i) {
    // The search returns bare names, so the pattern's folder part is kept to rebuild full paths:
    // "C:\a\*.tmp" gives 5.
    if (pattern[i] == u'\\') folderLength = i + 1;
  }
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return FALSE;
  BOOL deleted = FALSE;
  WCHAR path[MAX_PATH];
  do {
    LPCWSTR name = found.cFileName;
    if ((name[0] == u'.' && name[1] == 0) || (name[0] == u'.' && name[1] == u'.' && name[2] == 0)) continue;
    size_t nameLength = WideTextLength(name);
    if (folderLength + nameLength + 1 > MAX_PATH) continue;
    std::memcpy(path, pattern, folderLength * sizeof(WCHAR));
    std::memcpy(path + folderLength, name, (nameLength + 1) * sizeof(WCHAR));
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileW(path)) deleted = TRUE;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return deleted;
}

BOOL CopyFileKeepArchive(LPCWSTR source, LPCWSTR target, BOOL failIfExists) {
  if (source == nullptr || target == nullptr) return FALSE;
  if (!CopyFileW(source, target, failIfExists)) return FALSE;
  // CopyFileW carries the source's attributes over; this drops them, read-only included, before
  // archive alone is set. A failure from here on returns FALSE although the copy exists.
  if (!SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL)) return FALSE;
  return SetFileAttributesW(target, FILE_ATTRIBUTE_ARCHIVE) ? TRUE : FALSE;
}

BOOL ClearReadOnlyAttribute(LPCWSTR path) {
  if (path == nullptr) return TRUE;
  DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  return TRUE;
}

static bool LastWriteTime(LPCWSTR path, FILETIME *time) {
  // Access 0 is enough to query the times and asks for no right to the contents.
  HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileTime(file, nullptr, nullptr, time) ? true : false;
  CloseHandle(file);
  return ok;
}

// Mode 0 asks for equal times, mode 1 for a first file no newer than the second. FALSE also covers
// a file whose time cannot be read, so it does not prove the opposite order.
BOOL CompareFileTimes(LPCWSTR first, LPCWSTR second, int mode) {
  if (first == nullptr || second == nullptr) return FALSE;
  FILETIME a;
  FILETIME b;
  if (!LastWriteTime(first, &a) || !LastWriteTime(second, &b)) return FALSE;
  LONG order = CompareFileTime(&a, &b);
  if (mode == 0) return order == 0 ? TRUE : FALSE;
  if (mode == 1) return order <= 0 ? TRUE : FALSE;
  return FALSE;
}

BOOL CreateDirectoryIfMissing(LPCWSTR path) {
  if (path == nullptr) return FALSE;
  if (CreateDirectoryW(path, nullptr)) return TRUE;
  if (GetLastError() != ERROR_ALREADY_EXISTS) return FALSE;
  // The existing name may belong to a plain file, which does not count as success.
  DWORD attributes = GetFileAttributesW(path);
  return (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) ? TRUE : FALSE;
}

// Returns the bytes read, 0 at the end of the file and -1 on failure.
int ReadFileBytes(HANDLE file, void *buffer, DWORD count) {
  DWORD got = 0;
  if (!ReadFile(file, buffer, count, &got, nullptr)) return -1;
  return (int)got;
}

BOOL ReplaceExtension(LPWSTR buffer, DWORD capacity, LPCWSTR path, LPCWSTR extension) {
  if (buffer == nullptr || path == nullptr || extension == nullptr || path[0] == 0 || capacity == 0) return FALSE;
  DWORD extLength = 0;
  LPCWSTR ext = FindExtension(path, &extLength);
  LPCWSTR namePart = FindFileNamePart(path);
  // Without a dot FindExtension returns the name part, or the path's start when the name is empty;
  // these tests tell both from a real extension.
  bool hasDot = ext != namePart && ext > path && ext[-1] == u'.';
  size_t keep = hasDot ? (size_t)(ext - path) : WideTextLength(path);
  size_t extChars = WideTextLength(extension);
  // `extension` comes without its dot. For "a.ini" and "qsq", keep is 2 with the dot, total 5, so
  // capacity must be at least 6.
  size_t total = keep + (hasDot ? 0 : 1) + extChars;
  if (total + 1 > capacity) {
    buffer[0] = 0;
    return FALSE;
  }
  // memmove allows `buffer` and `path` to be the same text.
  std::memmove(buffer, path, keep * sizeof(WCHAR));
  if (!hasDot) buffer[keep++] = u'.';
  std::memcpy(buffer + keep, extension, (extChars + 1) * sizeof(WCHAR));
  return TRUE;
}

BOOL ReplaceExtensionWithQsq(LPWSTR buffer, DWORD capacity, LPCWSTR path) {
  return ReplaceExtension(buffer, capacity, path, u"qsq");
}

LPCWSTR FindFileNamePart(LPCWSTR path) {
  if (path == nullptr) return nullptr;
  LPCWSTR part = path;
  for (LPCWSTR p = path; *p != 0; ++p) {
    if (*p == u'\\') part = p + 1;
  }
  return part;
}

// Uses the last dot of the name part, so dots in folder names do not count: "a.tar.gz" gives "gz"
// and 2. Without a dot the length is 0 and the result is no extension.
LPCWSTR FindExtension(LPCWSTR path, DWORD *length) {
  if (length != nullptr) *length = 0;
  if (path == nullptr) return nullptr;
  LPCWSTR part = FindFileNamePart(path);
  if (part[0] == 0) return path;
  LPCWSTR dot = nullptr;
  for (LPCWSTR p = part; *p != 0; ++p) {
    if (*p == u'.') dot = p;
  }
  if (dot == nullptr) return part;
  if (length != nullptr) *length = (DWORD)WideTextLength(dot + 1);
  return dot + 1;
}

// Stops at the first dot, unlike FindExtension: "a.tar.gz" gives length 1.
LPCWSTR FindBaseNameLength(LPCWSTR path, DWORD *length) {
  if (length != nullptr) *length = 0;
  if (path == nullptr) return nullptr;
  LPCWSTR part = FindFileNamePart(path);
  if (part[0] == 0) return path;
  DWORD n = 0;
  while (part[n] != 0 && part[n] != u'.') ++n;
  if (length != nullptr) *length = n;
  return part;
}

BOOL HasShortExtension(LPCWSTR path) {
  if (path == nullptr) return FALSE;
  DWORD baseLength = 0;
  DWORD extLength = 0;
  FindBaseNameLength(path, &baseLength);
  FindExtension(path, &extLength);
  // ".ini" fails for its empty base name, "a.html" for its four-letter extension.
  return (baseLength > 0 && extLength >= 1 && extLength <= 3) ? TRUE : FALSE;
}

bool IsShortExtensionFileName(LPCWSTR path) { return HasShortExtension(path) != FALSE; }
