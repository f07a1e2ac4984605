// Internal pieces shared by the file, INI, registry, spooler and security services: mapping a
// Windows path with the rule that nothing outside the machine root is touched, host errors as
// Windows errors, the attribute side store, time conversion, open-file sharing, whole-file
// replacement, machine-wide locks and name folding.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "kernel/handles.h"
#include "machine/machine_root.h"
#include "platform/files.h"
#include "platform/kernel.h"

namespace korvplat {

// Attribute bits a file keeps in the side store (the host cannot hold most of them).
inline constexpr DWORD kStoredAttributeMask = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Maps a Windows path to a host path inside the machine root. The folder that holds the last
// component must resolve inside the root; with `followLast`, a last component that is a link
// must also resolve inside it. Wildcards and control characters are refused. Returns
// ERROR_SUCCESS or the Windows error to report (ERROR_INVALID_NAME, ERROR_PATH_NOT_FOUND,
// ERROR_ACCESS_DENIED ...). The standard folders of the machine exist afterwards. A path that
// ends in a separator names a folder: it maps only when that folder exists, an existing file so
// named is ERROR_INVALID_NAME and a missing one ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND.
DWORD MapFilePath(LPCWSTR path, bool followLast, std::string *host);
// The same for the folder CreateDirectoryW is to make: a trailing separator may name it.
DWORD MapFolderPath(LPCWSTR path, std::string *host);

// True when `host` lies inside the machine root once links are resolved (the path must exist).
bool HostPathInsideRoot(const std::string &host);

// Windows error for a failed host call on `host` (ENOENT is ERROR_PATH_NOT_FOUND when the
// folder above is missing, else ERROR_FILE_NOT_FOUND).
DWORD ErrorFromErrno(int err, const std::string &host);

// Creates C:\Windows, C:\Windows\system32 and C:\Windows\Temp in the machine when missing.
void EnsureMachineFolders();

// Attributes of a host path as Windows reports them (side store bits, DIRECTORY from the host,
// REPARSE_POINT for a host link when not following it), or INVALID_FILE_ATTRIBUTES with errno set.
DWORD HostAttributes(const std::string &host, bool followLast);
// HostAttributes(host, true) from the stat the caller already took of `host`.
DWORD FollowedAttributes(const std::string &host, const struct stat &followed);
// The side store: explicit attribute bits of one path (found false: the defaults apply).
DWORD StoredAttributes(const std::string &host, bool *found);
bool StoreAttributes(const std::string &host, DWORD attributes);
void ForgetAttributes(const std::string &host);
void CopyAttributes(const std::string &from, const std::string &to, bool removeSource);

// FILETIME <-> host time.
FILETIME FileTimeFromTimespec(const struct timespec &ts);
struct timespec TimespecFromFileTime(const FILETIME &ft);
uint64_t FileTimeToU64(const FILETIME &ft);
FILETIME FileTimeFromU64(uint64_t value);

// Open handles of this process, for the share rules: true when an open handle of the file
// (dev, ino) does not share `needShare` (FILE_SHARE_READ/WRITE/DELETE).
bool OpenHandleDeniesShare(dev_t dev, ino_t ino, DWORD needShare);

// Writes `bytes` as the new content of `host`: a new copy is written apart and renamed over the
// old file, so the file is always whole (see the test control in platform_test/files_controls.h).
// Returns ERROR_SUCCESS or a Windows error.
DWORD ReplaceHostFile(const std::string &host, const std::string &bytes);

// An exclusive lock shared by every process of the machine, named by a host path or a store
// name: taken for the read-modify-write of one INI file, registry hive or state store.
class MachineLock {
 public:
  explicit MachineLock(const std::string &name);
  ~MachineLock();
  MachineLock(const MachineLock &) = delete;
  MachineLock &operator=(const MachineLock &) = delete;

 private:
  int fd_ = -1;
};

// The name of the machine-wide lock under which a name in the folder of `host` is looked up
// and made: two spellings of one new name, made at the same time, make one entry.
std::string NameLockOf(const std::string &host);

// Maps `path` as MapFilePath does (MapFolderPath with `newFolder`), takes the name lock of the
// folder it lies in into `lock`, and maps it again under that lock, so that a last component
// made meanwhile under another spelling is found. The lock is held on return whatever the result.
DWORD MapPathForCreate(LPCWSTR path, bool followLast, bool newFolder, std::unique_ptr<MachineLock> *lock,
                       std::string *host);

// Case folding of names (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and full-width
// letters), one rule for files, INI, registry, spooler and security names.
char16_t FoldCase(char16_t c);
std::u16string FoldName(const std::u16string &name);
bool SameNameNoCase(const std::u16string &a, const std::u16string &b);
bool StartsWithNoCase(const std::u16string &text, const std::u16string &prefix);

// The current user's profile folder as a Windows path ("C:\Users\korv").
std::u16string CurrentUserProfileWide();

}  // namespace korvplat
