// Whole-file operations: attributes, delete, copy, move, folders, and the find calls.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "files/file_internal.h"
#include "kernel/last_error.h"
#include "security/file_security.h"

namespace korvplat {
using korvplat::Fail;

namespace {

// The check in CreateDirectoryW uses >=, so a path of 247 characters passes and one of 248 is
// refused.
constexpr size_t kMaxDirectoryPath = 248;  // CreateDirectoryW leaves room for a file name
constexpr DWORD kFilenameExcedRange = 206; // ERROR_FILENAME_EXCED_RANGE

// With `follow` false a link is described itself, so a dangling link succeeds; with it true the
// same link fails. On failure errno is left set for the caller, which must read it before making
// any other host call.
bool HostStat(const std::string &host, struct stat *st, bool follow) {
  return (follow ? stat(host.c_str(), st) : lstat(host.c_str(), st)) == 0;
}

// Copies the bytes of one host file to another (the target created or truncated).
DWORD CopyHostFile(const std::string &from, const std::string &to, bool failIfExists) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return ErrorFromErrno(errno, from);
  struct stat st;
  // open() with O_RDONLY succeeds on a folder, so the type has to be tested here. The same stat
  // also supplies the times put on the copy below.
  if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(in);
    return ERROR_ACCESS_DENIED;
  }
  // O_EXCL makes the test for an existing target and its creation one host step, so a file that
  // appears after the caller's own check is still not overwritten. Without it an existing target
  // is emptied at once, so the caller must have finished its checks on the target by then.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC);
  int out = open(to.c_str(), flags, 0666);
  if (out < 0) {
    DWORD e = (errno == EEXIST) ? ERROR_FILE_EXISTS : ErrorFromErrno(errno, to);
    close(in);
    return e;
  }
  DWORD error = ERROR_SUCCESS;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = ErrorFromErrno(errno, from);
      break;
    }
    if (n == 0) break;
    // write() may take only part of the buffer. If 65536 bytes were read and the first call takes
    // 40000, the next one starts at offset 40000 with 25536 left.
    ssize_t off = 0;
    while (off < n) {
      ssize_t w = write(out, buffer + off, static_cast<size_t>(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        error = ErrorFromErrno(errno, to);
        break;
      }
      off += w;
    }
    // The break in the write loop leaves only that loop; this one ends the copy.
    if (error != ERROR_SUCCESS) break;
  }
  struct timespec times[2] = {st.st_atim, st.st_mtim};  // a copy keeps the last-write time
  // Set after the last write, because each write would move the modification time again.
  if (error == ERROR_SUCCESS) futimens(out, times);
  close(in);
  // A delayed write error may show up only at close, so its result counts too, but it does not
  // hide an earlier error.
  if (close(out) != 0 && error == ERROR_SUCCESS) error = ErrorFromErrno(errno, to);
  return error;
}

// Matches a find pattern ("*" any run, "?" one character) without regard to case.
bool MatchPattern(const std::u16string &pattern, size_t p, const std::u16string &name, size_t n) {
  // `p` and `n` are positions in the pattern and the name, so the recursion needs no substrings.
  // For "a*c" against "abc", the star is met at n = 1 and the rest of the pattern, "c", is tried
  // at k = 1 ('b', no match) and then at k = 2, where both strings end together and the match
  // holds.
  while (p < pattern.size()) {
    char16_t c = pattern[p];
    if (c == u'*') {
      while (p < pattern.size() && pattern[p] == u'*') ++p;
      // A star at the end takes whatever is left, even nothing, so "ab*" matches "ab".
      if (p == pattern.size()) return true;
      // Starting at k = n lets the star stand for an empty run: "a*b" matches "ab".
      for (size_t k = n; k <= name.size(); ++k)
        if (MatchPattern(pattern, p, name, k)) return true;
      return false;
    }
    // Tested before the '?' case, so '?' needs a real character: "a?" does not match "a".
    if (n >= name.size()) return false;
    if (c != u'?' && FoldCase(c) != FoldCase(name[n])) return false;
    ++p;
    ++n;
  }
  return n == name.size();
}

// A snapshot of one search. FindFirstFileW fills `entries` completely and sorts them, and
// FindNextFileW only moves `next` forward, so changes made in the folder during the search do not
// show. Once registered, the object belongs to its handle.
struct FindObject {
  std::vector<WIN32_FIND_DATAW> entries;
  size_t next = 0;
};

// The cast must name the same type that FindFirstFileW passes to RegisterHandle, or the entries
// would not be destroyed properly.
void CloseFindObject(void *object) { delete static_cast<FindObject *>(object); }

// Returns false when the entry has vanished since the folder was read; the caller then leaves it
// out of the results. For a link, the attributes and reparse tag describe the link itself, while
// times and size come from its target.
bool FillFindData(const std::string &host, const std::u16string &name, WIN32_FIND_DATAW *data) {
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return false;
  struct stat target = st;
  // A dangling link has no target to describe, so the link's own data is used instead of failing.
  if (S_ISLNK(st.st_mode) && stat(host.c_str(), &target) != 0) target = st;
  *data = WIN32_FIND_DATAW{};
  data->dwFileAttributes = HostAttributes(host, false);
  FILETIME write = FileTimeFromTimespec(target.st_mtim);
  // struct stat as used here gives no creation time, so the last-write time is reported for both.
  data->ftCreationTime = write;
  data->ftLastAccessTime = FileTimeFromTimespec(target.st_atim);
  data->ftLastWriteTime = write;
  uint64_t size = S_ISDIR(target.st_mode) ? 0 : static_cast<uint64_t>(target.st_size);
  // The 64-bit size is split into two halves: 5368709120 bytes (5 GiB) gives 1 in the high part
  // and 1073741824 in the low part.
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  if (S_ISLNK(st.st_mode)) data->dwReserved0 = 0xA000000Cu;  // IO_REPARSE_TAG_SYMLINK
  // At most MAX_PATH - 1 characters are kept, so there is room for the terminating zero, which the
  // sort in FindFirstFileW relies on to stop.
  size_t count = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
  std::copy(name.begin(), name.begin() + static_cast<long>(count), data->cFileName);
  data->cFileName[count] = 0;
  return true;
}

}  // namespace
}  // namespace korvplat

using namespace korvplat;

KORVAPI DWORD WINAPI GetFileAttributesW(LPCWSTR fileName) {
  std::string host;
  DWORD error = MapFilePath(fileName, false, &host);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attrs = HostAttributes(host, false);
  // HostAttributes leaves the reason in errno, so it is turned into a Windows error before
  // anything else can change it.
  if (attrs == INVALID_FILE_ATTRIBUTES) SetLastError(ErrorFromErrno(errno, host));
  return attrs;
}

KORVAPI BOOL WINAPI GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
  if (level != GetFileExInfoStandard || information == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::string host;
  DWORD error = MapFilePath(fileName, false, &host);
  if (error != ERROR_SUCCESS) return Fail(error);
  struct stat st;
  if (!HostStat(host, &st, false)) return Fail(ErrorFromErrno(errno, host));
  // The first mapping and stat do not follow the last component; they only find out whether it is
  // a link. If it is, both are done again with following, so `host` and `st` describe the target
  // from here on, unlike GetFileAttributesW, which reports on the link.
  if (S_ISLNK(st.st_mode)) {
    // A host link is followed only where the mapping that follows it allows.
    error = MapFilePath(fileName, true, &host);
    if (error != ERROR_SUCCESS) return Fail(error);
    if (!HostStat(host, &st, true)) return Fail(ErrorFromErrno(errno, host));
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  data.dwFileAttributes = FollowedAttributes(host, st);
  data.ftCreationTime = FileTimeFromTimespec(st.st_mtim);
  data.ftLastAccessTime = FileTimeFromTimespec(st.st_atim);
  data.ftLastWriteTime = data.ftCreationTime;
  const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  // The result is built locally and copied out last, so the caller's buffer is untouched when the
  // call fails.
  std::memcpy(information, &data, sizeof(data));
  return TRUE;
}

KORVAPI BOOL WINAPI SetFileAttributesW(LPCWSTR fileName, DWORD attributes) {
  std::string host;
  DWORD error = MapFilePath(fileName, true, &host);
  if (error != ERROR_SUCCESS) return Fail(error);
  struct stat st;
  if (!HostStat(host, &st, true)) return Fail(ErrorFromErrno(errno, host));
  // Bits outside the mask are dropped without an error. FILE_ATTRIBUTE_NORMAL is one of them, so
  // passing it alone stores 0 and clears the earlier bits.
  if (!StoreAttributes(host, attributes & kStoredAttributeMask)) return Fail(ERROR_ACCESS_DENIED);
  return TRUE;
}

KORVAPI BOOL WINAPI DeleteFileW(LPCWSTR fileName) {
  std::string host;
  DWORD error = MapFilePath(fileName, false, &host);
  if (error != ERROR_SUCCESS) return Fail(error);
  struct stat st;
  if (!HostStat(host, &st, false)) return Fail(ErrorFromErrno(errno, host));
  if (S_ISLNK(st.st_mode)) {
    // A link goes, never what it points at.
    ForgetMappedPaths();
    if (unlink(host.c_str()) != 0) return Fail(ErrorFromErrno(errno, host));
    ForgetAttributes(host);
    ForgetFileSecurity(host);
    return TRUE;
  }
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  // The read-only bit lives in the side store and the host knows nothing of it, so unlink would
  // not refuse such a file.
  if (HostAttributes(host, false) & FILE_ATTRIBUTE_READONLY) return Fail(ERROR_ACCESS_DENIED);
  // The host also lets an open file be unlinked, so the Windows share rule has to be enforced
  // here.
  if (OpenHandleDeniesShare(st.st_dev, st.st_ino, FILE_SHARE_DELETE)) return Fail(ERROR_SHARING_VIOLATION);
  ForgetMappedPaths();
  if (unlink(host.c_str()) != 0) return Fail(ErrorFromErrno(errno, host));
  // Attributes and security are recorded by path, so they must go with the file, or a later file
  // of the same name would take them over. This happens only after unlink has succeeded, so a
  // failed delete loses nothing.
  ForgetAttributes(host);
  ForgetFileSecurity(host);
  return TRUE;
}

KORVAPI BOOL WINAPI CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  std::string from, to;
  DWORD error = MapFilePath(existingFileName, true, &from);
  if (error != ERROR_SUCCESS) return Fail(error);
  // Held until the function returns, so the check for an existing target, the copy and the
  // attribute update all happen under the name lock of the target folder.
  std::unique_ptr<MachineLock> nameLock;
  error = MapPathForCreate(newFileName, true, false, &nameLock, &to);
  if (error != ERROR_SUCCESS) return Fail(error);
  struct stat src, dst;
  if (!HostStat(from, &src, true)) return Fail(ErrorFromErrno(errno, from));
  if (S_ISDIR(src.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (OpenHandleDeniesShare(src.st_dev, src.st_ino, FILE_SHARE_READ)) return Fail(ERROR_SHARING_VIOLATION);
  // Remembered now because after the copy the target exists in either case, and the security step
  // at the end needs to know whether it is new.
  const bool replacing = HostStat(to, &dst, true);
  if (replacing) {
    if (failIfExists) return Fail(ERROR_FILE_EXISTS);
    // Two paths may lead to one file, through a link for example. Opening the target with O_TRUNC
    // would then empty the source before a byte was read.
    if (src.st_dev == dst.st_dev && src.st_ino == dst.st_ino) return Fail(ERROR_SHARING_VIOLATION);
    if (S_ISDIR(dst.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    DWORD attrs = HostAttributes(to, true);
    if (attrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) return Fail(ERROR_ACCESS_DENIED);
    if (OpenHandleDeniesShare(dst.st_dev, dst.st_ino, FILE_SHARE_WRITE)) return Fail(ERROR_SHARING_VIOLATION);
  }
  ForgetMappedPaths();
  error = CopyHostFile(from, to, failIfExists != FALSE);
  if (error != ERROR_SUCCESS) return Fail(error);
  // The copy takes the source's attributes, with the archive bit.
  DWORD attrs = (HostAttributes(from, true) & kStoredAttributeMask) | FILE_ATTRIBUTE_ARCHIVE;
  // With no bit besides archive, the entry is removed rather than written, which also clears what
  // a replaced file had stored. A read-only source is stored as read-only plus archive.
  if (attrs == FILE_ATTRIBUTE_ARCHIVE) ForgetAttributes(to);
  else StoreAttributes(to, attrs);
  // A new copy has the default security; a file copied over keeps its own.
  if (!replacing) ForgetFileSecurity(to);
  return TRUE;
}

KORVAPI BOOL WINAPI MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) {
  std::string from, to;
  if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) return Fail(ERROR_INVALID_PARAMETER);
  DWORD error = MapFilePath(existingFileName, false, &from);
  if (error != ERROR_SUCCESS) return Fail(error);
  if (newFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::unique_ptr<MachineLock> nameLock;
  error = MapPathForCreate(newFileName, false, false, &nameLock, &to);
  if (error != ERROR_SUCCESS) return Fail(error);
  struct stat src, dst;
  if (!HostStat(from, &src, false)) return Fail(ErrorFromErrno(errno, from));
  if (OpenHandleDeniesShare(src.st_dev, src.st_ino, FILE_SHARE_DELETE)) return Fail(ERROR_SHARING_VIOLATION);
  bool sameFile = false;
  if (HostStat(to, &dst, false)) {
    // Device and inode are compared rather than path text. When both names already mean one file
    // nothing is being replaced, so MOVEFILE_REPLACE_EXISTING is not required and the target
    // checks are skipped.
    sameFile = src.st_dev == dst.st_dev && src.st_ino == dst.st_ino;
    if (!sameFile) {
      if (!(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
      // Replacement is for files only: a folder on either side is refused even with the flag.
      if (S_ISDIR(dst.st_mode) || S_ISDIR(src.st_mode)) return Fail(ERROR_ACCESS_DENIED);
      if (HostAttributes(to, false) & FILE_ATTRIBUTE_READONLY) return Fail(ERROR_ACCESS_DENIED);
      if (OpenHandleDeniesShare(dst.st_dev, dst.st_ino, FILE_SHARE_DELETE)) return Fail(ERROR_SHARING_VIOLATION);
    }
  }
  ForgetMappedPaths();
  if (rename(from.c_str(), to.c_str()) != 0) {
    // rename cannot cross host file systems and reports EXDEV. Only then, only with
    // MOVEFILE_COPY_ALLOWED and only when the source is not a folder, is the move done as copy and
    // unlink; otherwise the error of the rename is returned.
    if (errno != EXDEV || !(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(src.st_mode))
      return Fail(ErrorFromErrno(errno, to));
    // An existing target may be overwritten here, since the replace flag and its attributes and
    // share mode were checked above.
    error = CopyHostFile(from, to, false);
    if (error != ERROR_SUCCESS) return Fail(error);
    unlink(from.c_str());
  }
  CopyAttributes(from, to, true);
  // Skipped for one and the same file, whose security record is already in place.
  if (!sameFile) MoveFileSecurity(from, to);
  return TRUE;
}

KORVAPI BOOL WINAPI MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName) {
  // Without MOVEFILE_REPLACE_EXISTING, a different file already at the new name gives
  // ERROR_ALREADY_EXISTS.
  return MoveFileExW(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

KORVAPI BOOL WINAPI CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES) {
  if (pathName != nullptr && WideLen(pathName) >= kMaxDirectoryPath) return Fail(kFilenameExcedRange);
  std::string host;
  std::unique_ptr<MachineLock> nameLock;
  DWORD error = MapPathForCreate(pathName, false, true, &nameLock, &host);
  if (error != ERROR_SUCCESS) return Fail(error);
  ForgetMappedPaths();
  if (mkdir(host.c_str(), 0777) != 0) {
    // mkdir itself does the existence test, and it fails this way whether a file or a folder holds
    // the name.
    if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
    return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, host));
  }
  // Clears what may still be recorded for an earlier entry at this path, so the new folder starts
  // with the defaults.
  ForgetAttributes(host);
  ForgetFileSecurity(host);
  return TRUE;
}

KORVAPI BOOL WINAPI RemoveDirectoryW(LPCWSTR pathName) {
  std::string host;
  DWORD error = MapFilePath(pathName, false, &host);
  if (error != ERROR_SUCCESS) return Fail(error);
  struct stat st;
  if (!HostStat(host, &st, false)) return Fail(ErrorFromErrno(errno, host));
  if (S_ISLNK(st.st_mode)) {
    // A junction goes, never the folder it points at.
    struct stat target;
    // Only a link that leads to something other than a folder is refused. When stat fails, as for
    // a dangling link, the link is still removed.
    if (stat(host.c_str(), &target) == 0 && !S_ISDIR(target.st_mode)) return Fail(ERROR_DIRECTORY);
    ForgetMappedPaths();
    if (unlink(host.c_str()) != 0) return Fail(ErrorFromErrno(errno, host));
    ForgetAttributes(host);
    ForgetFileSecurity(host);
    return TRUE;
  }
  if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
  if (HostAttributes(host, false) & FILE_ATTRIBUTE_READONLY) return Fail(ERROR_ACCESS_DENIED);
  ForgetMappedPaths();
  // rmdir takes only an empty folder, so the contents are never deleted along with it.
  if (rmdir(host.c_str()) != 0) return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(errno, host));
  ForgetAttributes(host);
  ForgetFileSecurity(host);
  return TRUE;
}

KORVAPI HANDLE WINAPI FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
  if (fileName == nullptr || findData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string text(fileName, WideLen(fileName));
  for (char16_t &c : text)
    if (c == u'/') c = u'\\';
  size_t slash = text.find_last_of(u'\\');
  std::u16string folder = (slash == std::u16string::npos) ? std::u16string() : text.substr(0, slash + 1);
  std::u16string pattern = (slash == std::u16string::npos) ? text : text.substr(slash + 1);
  // A drive with no separator, such as "C:*.txt", would otherwise be taken as a pattern as a
  // whole. It is split into "C:" and "*.txt", and the folder later becomes "C:\".
  if (slash == std::u16string::npos && text.size() >= 2 && text[1] == u':') {
    folder = text.substr(0, 2);
    pattern = text.substr(2);
  }
  if (pattern.empty()) {
    // A pattern that ends in a backslash (or a bare drive root) names no entry.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  for (char16_t c : pattern) {
    if (c < 32 || c == u'<' || c == u'>' || c == u'"' || c == u'|') {
      SetLastError(ERROR_INVALID_NAME);
      return INVALID_HANDLE_VALUE;
    }
  }
  // Taken literally, "*.*" would ask for a dot and miss names without an extension; on Windows it
  // means every name.
  if (pattern == u"*.*") pattern = u"*";
  std::u16string folderPath = folder;
  // A bare pattern such as "*.txt" is searched for in the root of C:.
  if (folderPath.empty()) folderPath = u"C:";
  if (folderPath.size() == 2 && folderPath[1] == u':') folderPath += u'\\';
  // Wildcards are allowed only in the last component, so "C:\a*\b.txt" is refused.
  for (char16_t c : folderPath) {
    if (c == u'*' || c == u'?') {
      SetLastError(ERROR_INVALID_NAME);
      return INVALID_HANDLE_VALUE;
    }
  }
  // Map the folder through a stand-in entry name so that the folder itself is checked as the
  // place that holds the entries.
  std::string hostProbe;
  DWORD error = MapFilePath((folderPath + u"x").c_str(), false, &hostProbe);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  size_t cut = hostProbe.find_last_of('/');
  std::string hostDir = (cut == std::string::npos || cut == 0) ? std::string("/") : hostProbe.substr(0, cut);
  DIR *dir = opendir(hostDir.c_str());
  if (dir == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  FindObject *find = new FindObject;
  while (struct dirent *e = readdir(dir)) {
    std::string name(e->d_name);
    if (name == "." || name == "..") continue;
    std::u16string wide = Utf8ToWide(name);
    // The full name is matched, before FillFindData shortens it to fit the result.
    if (!MatchPattern(pattern, 0, wide, 0)) continue;
    WIN32_FIND_DATAW data;
    if (FillFindData(hostDir + "/" + name, wide, &data)) find->entries.push_back(data);
  }
  closedir(dir);
  // readdir gives no fixed order, so entries are sorted by folded name to make the results
  // repeatable.
  std::sort(find->entries.begin(), find->entries.end(), [](const WIN32_FIND_DATAW &a, const WIN32_FIND_DATAW &b) {
    for (size_t i = 0;; ++i) {
      char16_t x = FoldCase(a.cFileName[i]), y = FoldCase(b.cFileName[i]);
      if (x != y) return x < y;
      // Both names ended together, so they are equal; std::sort requires false for equal elements.
      if (x == 0) return false;
    }
  });
  if (find->entries.empty()) {
    delete find;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *findData = find->entries[0];
  // Entry 0 has just been handed out, so FindNextFileW continues with entry 1.
  find->next = 1;
  HANDLE handle = RegisterHandle(kHandleFind, find, CloseFindObject);
  if (handle == nullptr) {
    // Registration failed, so no handle owns the object and it must be freed here.
    delete find;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

KORVAPI BOOL WINAPI FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData) {
  FindObject *find = static_cast<FindObject *>(LookupHandle(findFile, kHandleFind));
  if (find == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (findData == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // `next` stays at the end, so further calls keep failing the same way until the handle is
  // closed.
  if (find->next >= find->entries.size()) return Fail(ERROR_NO_MORE_FILES);
  *findData = find->entries[find->next++];
  return TRUE;
}

KORVAPI BOOL WINAPI FindClose(HANDLE findFile) {
  if (!CloseRegisteredHandle(findFile, kHandleFind)) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}
