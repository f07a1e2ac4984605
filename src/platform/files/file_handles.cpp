// File handles: CreateFileW with its dispositions and share rules, reading, writing, the file
// pointer, size, times and handle information, the 16-bit style calls and read-only mappings.
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "files/file_internal.h"
#include "platform/security.h"
#include "platform/text.h"
#include "security/file_security.h"
#include "platform_test/files_controls.h"

namespace korvplat {
namespace {

constexpr DWORD kNoAccess = 998;         // ERROR_NOACCESS
constexpr DWORD kInvalidAddress = 487;   // ERROR_INVALID_ADDRESS
constexpr DWORD kMaximumAllowed = 0x02000000u;

// What a handle may do, from the access mask it was opened with.
constexpr DWORD kMayRead = 1;
constexpr DWORD kMayWrite = 2;
constexpr DWORD kMayAppend = 4;
constexpr DWORD kMayDelete = 8;
constexpr DWORD kMayWriteAttributes = 16;

struct FileObject {
  int fd = -1;
  std::string host;
  DWORD may = 0;
  DWORD share = 0;
  bool isDir = false;
  bool deleteOnClose = false;
  bool archiveMarked = false;
  dev_t dev = 0;
  ino_t ino = 0;
  std::atomic<int> holders{1};  // its handle and the mappings made of it: the last one closes the file
};

// A mapping keeps the file object it was made of, so its views read the same open file.
struct MappingObject {
  FileObject *file = nullptr;
  uint64_t size = 0;
};

std::mutex g_openLock;
std::vector<FileObject *> g_open;  // every open file object of the process

// ---- The memory of views ----
//
// A view is read whole into memory of its own, so it stays readable when the file shrinks or
// is rewritten while mapped. Making that memory, faulting it in and dropping it again costs
// more than the read itself, so the memory of a view of up to kSpareViewBytes is a memory file
// mapped twice, read-only where the caller reads it and writable where the file is read into
// it, and an unmapped view's memory is kept (kSpareViews at most) for the next view of the same
// page-rounded length. Memory made before a fork is shared with the other process after it,
// so neither process uses it for another view.

constexpr size_t kSpareViews = 4;
constexpr size_t kSpareViewBytes = size_t{1} << 20;

struct ViewMemory {
  char *view = nullptr;    // what the caller reads: read-only
  char *fill = nullptr;    // the same memory, writable; nullptr for memory of the view's own
  size_t span = 0;         // page-rounded length
  unsigned forkCount = 0;  // g_forkCount when it was made
};

std::mutex g_viewLock;
std::map<uintptr_t, ViewMemory> g_views;  // mapped views by address
ViewMemory g_spareViews[kSpareViews];     // kept memory, the latest last
size_t g_spareCount = 0;
std::atomic<unsigned> g_forkCount{0};

void NoteFork() { g_forkCount.fetch_add(1); }

size_t PageRounded(size_t length) {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (length + page - 1) / page * page;
}

void DropViewMemory(const ViewMemory &memory) {
  munmap(memory.view, memory.span);
  if (memory.fill != nullptr) munmap(memory.fill, memory.span);
}

void RemoveSpare(size_t at) {
  for (size_t i = at; i + 1 < g_spareCount; ++i) g_spareViews[i] = g_spareViews[i + 1];
  --g_spareCount;
}

// Kept memory of `span` bytes, taken out of the spares; spares from before a fork are dropped
// on the way (g_viewLock held).
bool TakeSpareView(size_t span, ViewMemory *memory) {
  const unsigned forks = g_forkCount.load();
  bool found = false;
  for (size_t i = g_spareCount; i > 0 && !found; --i) {
    const ViewMemory spare = g_spareViews[i - 1];
    if (spare.forkCount != forks) {
      RemoveSpare(i - 1);
      DropViewMemory(spare);
    } else if (spare.span == span) {
      RemoveSpare(i - 1);
      *memory = spare;
      found = true;
    }
  }
  return found;
}

// Keeps the memory of an unmapped view for another, or drops it (g_viewLock held).
void KeepOrDropView(const ViewMemory &memory) {
  if (memory.fill == nullptr || memory.forkCount != g_forkCount.load()) {
    DropViewMemory(memory);
    return;
  }
  if (g_spareCount == kSpareViews) {
    const ViewMemory oldest = g_spareViews[0];
    RemoveSpare(0);
    DropViewMemory(oldest);
  }
  g_spareViews[g_spareCount++] = memory;
}

// New memory of `span` bytes for a view: a memory file mapped twice when the view is small
// enough to be kept, else anonymous memory the caller makes read-only once filled.
bool MakeViewMemory(size_t span, ViewMemory *memory) {
  static const bool forksNoted = pthread_atfork(nullptr, NoteFork, NoteFork) == 0;
  *memory = ViewMemory{};
  memory->span = span;
  memory->forkCount = g_forkCount.load();  // taken first: memory made before a fork counts as from before it
  int fd = (forksNoted && span <= kSpareViewBytes) ? memfd_create("korv-view", MFD_CLOEXEC) : -1;
  if (fd >= 0) {
    void *fill = MAP_FAILED;
    void *view = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(span)) == 0) {
      fill = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      view = mmap(nullptr, span, PROT_READ, MAP_SHARED, fd, 0);
    }
    close(fd);
    if (fill != MAP_FAILED && view != MAP_FAILED) {
      memory->fill = static_cast<char *>(fill);
      memory->view = static_cast<char *>(view);
      return true;
    }
    if (fill != MAP_FAILED) munmap(fill, span);
    if (view != MAP_FAILED) munmap(view, span);
  }
  void *own = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (own == MAP_FAILED) return false;
  memory->view = static_cast<char *>(own);
  return true;
}

DWORD MayFromAccess(DWORD access) {
  DWORD may = 0;
  if (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA | kMaximumAllowed)) may |= kMayRead;
  if (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | kMaximumAllowed)) may |= kMayWrite;
  if (access & (GENERIC_WRITE | GENERIC_ALL | FILE_APPEND_DATA | kMaximumAllowed)) may |= kMayAppend;
  if (access & (GENERIC_ALL | DELETE | kMaximumAllowed)) may |= kMayDelete;
  if (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_ATTRIBUTES | kMaximumAllowed)) may |= kMayWriteAttributes;
  return may;
}

// The share rules between a new open and the opens already there (g_openLock held).
bool ShareConflict(dev_t dev, ino_t ino, DWORD may, DWORD share) {
  for (const FileObject *o : g_open) {
    if (o->dev != dev || o->ino != ino) continue;
    if ((may & kMayRead) && !(o->share & FILE_SHARE_READ)) return true;
    if ((may & (kMayWrite | kMayAppend)) && !(o->share & FILE_SHARE_WRITE)) return true;
    if ((may & kMayDelete) && !(o->share & FILE_SHARE_DELETE)) return true;
    if ((o->may & kMayRead) && !(share & FILE_SHARE_READ)) return true;
    if ((o->may & (kMayWrite | kMayAppend)) && !(share & FILE_SHARE_WRITE)) return true;
    if ((o->may & kMayDelete) && !(share & FILE_SHARE_DELETE)) return true;
  }
  return false;
}

void ReleaseFileObject(FileObject *file) {
  if (file->holders.fetch_sub(1) != 1) return;
  if (file->fd >= 0) close(file->fd);
  delete file;
}

void CloseFileObject(void *object) {
  FileObject *file = static_cast<FileObject *>(object);
  {
    std::lock_guard<std::mutex> guard(g_openLock);
    for (size_t i = 0; i < g_open.size(); ++i) {
      if (g_open[i] == file) {
        g_open.erase(g_open.begin() + static_cast<long>(i));
        break;
      }
    }
    if (file->deleteOnClose && !file->isDir) {
      ForgetMappedPaths();
      if (unlink(file->host.c_str()) == 0) {
        ForgetAttributes(file->host);
        ForgetFileSecurity(file->host);
      }
    }
  }
  ReleaseFileObject(file);
}

void CloseMappingObject(void *object) {
  MappingObject *mapping = static_cast<MappingObject *>(object);
  ReleaseFileObject(mapping->file);
  delete mapping;
}

FileObject *FileFromHandle(HANDLE handle) {
  return static_cast<FileObject *>(LookupHandle(handle, kHandleFile));
}

// Marks a file as changed (the archive bit) on its first write through a handle.
void MarkArchive(FileObject *file) {
  if (file->archiveMarked) return;
  file->archiveMarked = true;
  bool found = false;
  DWORD stored = StoredAttributes(file->host, &found);
  if (found && !(stored & FILE_ATTRIBUTE_ARCHIVE)) StoreAttributes(file->host, stored | FILE_ATTRIBUTE_ARCHIVE);
}

bool StatTimes(int fd, FILETIME *creation, FILETIME *access, FILETIME *write) {
#if defined(STATX_BTIME)
  // One call gives all three where the host has statx; the creation time falls back to the
  // last write when the file system keeps none.
  struct statx sx;
  constexpr unsigned kWanted = STATX_ATIME | STATX_MTIME;
  if (statx(fd, "", AT_EMPTY_PATH, kWanted | STATX_BTIME, &sx) == 0 && (sx.stx_mask & kWanted) == kWanted) {
    auto time = [](const struct statx_timestamp &t) {
      struct timespec ts;
      ts.tv_sec = t.tv_sec;
      ts.tv_nsec = t.tv_nsec;
      return FileTimeFromTimespec(ts);
    };
    if (creation != nullptr) *creation = time((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime);
    if (access != nullptr) *access = time(sx.stx_atime);
    if (write != nullptr) *write = time(sx.stx_mtime);
    return true;
  }
#endif
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  if (creation != nullptr) *creation = FileTimeFromTimespec(st.st_mtim);
  if (access != nullptr) *access = FileTimeFromTimespec(st.st_atim);
  if (write != nullptr) *write = FileTimeFromTimespec(st.st_mtim);
  return true;
}

// A new file object for the opened `fd`, listed among the open ones (g_openLock held).
FileObject *NewOpenFile(int fd, const std::string &host, DWORD may, DWORD share, bool isDir, DWORD flagsAndAttributes,
                        const struct stat &st) {
  FileObject *file = new FileObject;
  file->fd = fd;
  file->host = host;
  file->may = may;
  file->share = share;
  file->isDir = isDir;
  file->deleteOnClose = (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  file->dev = st.st_dev;
  file->ino = st.st_ino;
  g_open.push_back(file);
  return file;
}

// A plain read of an existing file (OPEN_EXISTING, no write, append or delete access) is
// decided by nothing the side store holds, so it opens first and asks the opened file what
// it is: the last component is opened without following a link, and a link, a missing name or
// any other failure is left to the general path (false), which checks the link's target and
// tells the errors apart. True when this path decided: `*file` is the new object (not yet a
// handle) or `*error` says why not.
bool OpenExistingForReading(LPCWSTR fileName, DWORD may, DWORD share, DWORD flagsAndAttributes,
                            FileObject **file, DWORD *error) {
  std::string host;
  *file = nullptr;
  *error = ERROR_SUCCESS;
  if (MapFilePath(fileName, false, &host) != ERROR_SUCCESS) return false;
  std::lock_guard<std::mutex> guard(g_openLock);
  int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return false;
  }
  bool isDir = S_ISDIR(st.st_mode);
  if (isDir && !(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)) *error = ERROR_ACCESS_DENIED;
  else if (ShareConflict(st.st_dev, st.st_ino, may, share)) *error = ERROR_SHARING_VIOLATION;
  if (*error != ERROR_SUCCESS) {
    close(fd);
    return true;
  }
  *file = NewOpenFile(fd, host, may, share, isDir, flagsAndAttributes, st);
  return true;
}

}  // namespace

bool OpenHandleDeniesShare(dev_t dev, ino_t ino, DWORD needShare) {
  std::lock_guard<std::mutex> guard(g_openLock);
  for (const FileObject *o : g_open)
    if (o->dev == dev && o->ino == ino && (o->share & needShare) != needShare) return true;
  return false;
}

}  // namespace korvplat

using namespace korvplat;

KORVAPI HANDLE WINAPI CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                                  LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                                  DWORD flagsAndAttributes, HANDLE) {
  HANDLE result = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_SUCCESS;
  std::string host;
  if (fileName == nullptr || creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return result;
  }
  DWORD may = MayFromAccess(desiredAccess);
  DWORD share = shareMode & (FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  FileObject *file = nullptr;
  bool decided = creationDisposition == OPEN_EXISTING && !(may & (kMayWrite | kMayAppend | kMayDelete)) &&
                 OpenExistingForReading(fileName, may, share, flagsAndAttributes, &file, &error);
  // A call that may make the file resolves and makes it under the name lock of its folder.
  std::unique_ptr<MachineLock> nameLock;
  bool mayCreate = creationDisposition == CREATE_NEW || creationDisposition == CREATE_ALWAYS ||
                   creationDisposition == OPEN_ALWAYS;
  if (!decided) {
    error = mayCreate ? MapPathForCreate(fileName, true, false, &nameLock, &host) : MapFilePath(fileName, true, &host);
    decided = error != ERROR_SUCCESS;
  }
  DWORD newAttributes = (flagsAndAttributes & kStoredAttributeMask) | FILE_ATTRIBUTE_ARCHIVE;
  bool existed = file != nullptr;
  int fd = -1;
  if (!decided) {
    std::lock_guard<std::mutex> guard(g_openLock);
    struct stat st;
    existed = stat(host.c_str(), &st) == 0;
    bool isDir = existed && S_ISDIR(st.st_mode);
    DWORD current = existed ? FollowedAttributes(host, st) : 0;
    bool writing = (may & (kMayWrite | kMayAppend)) != 0;
    if (isDir) {
      if (creationDisposition == CREATE_NEW) error = ERROR_FILE_EXISTS;
      else if (!(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) || writing ||
               creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING)
        error = ERROR_ACCESS_DENIED;
    } else if (existed) {
      if (creationDisposition == CREATE_NEW) {
        error = ERROR_FILE_EXISTS;
      } else if (creationDisposition == TRUNCATE_EXISTING && !(may & kMayWrite)) {
        error = ERROR_INVALID_PARAMETER;
      } else if ((current & FILE_ATTRIBUTE_READONLY) &&
                 (writing || (may & kMayDelete) || creationDisposition == CREATE_ALWAYS ||
                  creationDisposition == TRUNCATE_EXISTING)) {
        error = ERROR_ACCESS_DENIED;
      } else if (creationDisposition == CREATE_ALWAYS &&
                 (((current & FILE_ATTRIBUTE_HIDDEN) && !(flagsAndAttributes & FILE_ATTRIBUTE_HIDDEN)) ||
                  ((current & FILE_ATTRIBUTE_SYSTEM) && !(flagsAndAttributes & FILE_ATTRIBUTE_SYSTEM)))) {
        error = ERROR_ACCESS_DENIED;
      }
    } else if (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING) {
      error = ErrorFromErrno(ENOENT, host);
    }
    if (error == ERROR_SUCCESS && existed &&
        ShareConflict(st.st_dev, st.st_ino, may | ((creationDisposition == CREATE_ALWAYS ||
                                                     creationDisposition == TRUNCATE_EXISTING) ? kMayWrite : 0),
                      share)) {
      error = ERROR_SHARING_VIOLATION;
    }
    if (error == ERROR_SUCCESS) {
      int flags = O_CLOEXEC;
      if (isDir) flags |= O_RDONLY | O_DIRECTORY;
      else if (writing) flags |= O_RDWR;
      else flags |= O_RDONLY;
      if (!isDir && (may & kMayAppend) && !(may & kMayWrite)) flags |= O_APPEND;
      if (!existed) {
        flags |= O_CREAT | O_EXCL;
        ForgetMappedPaths();
      }
      bool truncate = existed && !isDir &&
                      (creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING);
      if (truncate && !writing) flags = (flags & ~O_RDONLY) | O_RDWR;
      fd = open(host.c_str(), flags, 0666);
      if (fd < 0) {
        error = ErrorFromErrno(errno, host);
        if (errno == EEXIST) error = ERROR_FILE_EXISTS;
      } else {
        if (truncate && ftruncate(fd, 0) != 0) error = ErrorFromErrno(errno, host);
        if (!existed || creationDisposition == CREATE_ALWAYS) {
          // A plain new file has the default attributes, which need no entry.
          if (newAttributes == FILE_ATTRIBUTE_ARCHIVE) ForgetAttributes(host);
          else StoreAttributes(host, newAttributes);
        }
        struct stat now;
        if (error == ERROR_SUCCESS && fstat(fd, &now) != 0) error = ErrorFromErrno(errno, host);
        if (error == ERROR_SUCCESS) {
          file = NewOpenFile(fd, host, may, share, isDir, flagsAndAttributes, now);
          file->archiveMarked = !existed || creationDisposition == CREATE_ALWAYS;
        } else {
          close(fd);
          if (!existed) unlink(host.c_str());
        }
      }
    }
  }
  if (file != nullptr) {
    result = RegisterHandle(kHandleFile, file, CloseFileObject);
    if (result == nullptr) {
      CloseFileObject(file);
      result = INVALID_HANDLE_VALUE;
      error = ERROR_NOT_ENOUGH_MEMORY;
    } else if (existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS)) {
      error = ERROR_ALREADY_EXISTS;  // reported with success, as documented
    } else if (!existed) {
      // A new file has the default security, or the owner and access list of the descriptor it
      // is given; never what a former file of the same name had.
      ForgetFileSecurity(host);
    }
    const bool described = security != nullptr && security->lpSecurityDescriptor != nullptr;
    if (result != INVALID_HANDLE_VALUE && !existed && described) {
      PSECURITY_DESCRIPTOR sd = security->lpSecurityDescriptor;
      PSID owner = nullptr;
      PACL dacl = nullptr;
      BOOL present = FALSE, defaulted = FALSE;
      SECURITY_INFORMATION info = 0;
      if (GetSecurityDescriptorOwner(sd, &owner, &defaulted) && owner != nullptr) info |= OWNER_SECURITY_INFORMATION;
      if (GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted) && present) info |= DACL_SECURITY_INFORMATION;
      if (info != 0) SetFileSecurityW(fileName, info, sd);
    }
  }
  SetLastError(error);
  return result;
}

KORVAPI BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                             LPOVERLAPPED overlapped) {
  FileObject *file = FileFromHandle(handle);
  DWORD error = ERROR_SUCCESS;
  DWORD done = 0;
  if (bytesRead != nullptr) *bytesRead = 0;
  if (file == nullptr) error = ERROR_INVALID_HANDLE;
  else if (bytesRead == nullptr && overlapped == nullptr) error = ERROR_INVALID_PARAMETER;
  else if (buffer == nullptr && bytesToRead > 0) error = kNoAccess;
  else if (file->isDir) error = ERROR_INVALID_FUNCTION;
  else if (!(file->may & kMayRead)) error = ERROR_ACCESS_DENIED;
  if (error == ERROR_SUCCESS && overlapped != nullptr) {
    off_t offset = static_cast<off_t>((static_cast<uint64_t>(overlapped->u.s.OffsetHigh) << 32) | overlapped->u.s.Offset);
    if (lseek(file->fd, offset, SEEK_SET) < 0) error = ErrorFromErrno(errno, file->host);
  }
  char *out = static_cast<char *>(buffer);
  while (error == ERROR_SUCCESS && done < bytesToRead) {
    ssize_t n = read(file->fd, out + done, bytesToRead - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrorFromErrno(errno, file->host);
    } else if (n == 0) {
      break;
    } else {
      done += static_cast<DWORD>(n);
    }
  }
  if (bytesRead != nullptr) *bytesRead = done;
  if (overlapped != nullptr) overlapped->InternalHigh = done;
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

KORVAPI BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                              LPOVERLAPPED overlapped) {
  FileObject *file = FileFromHandle(handle);
  DWORD error = ERROR_SUCCESS;
  DWORD done = 0;
  if (bytesWritten != nullptr) *bytesWritten = 0;
  if (file == nullptr) error = ERROR_INVALID_HANDLE;
  else if (bytesWritten == nullptr && overlapped == nullptr) error = ERROR_INVALID_PARAMETER;
  else if (buffer == nullptr && bytesToWrite > 0) error = kNoAccess;
  else if (file->isDir) error = ERROR_INVALID_FUNCTION;
  else if (!(file->may & (kMayWrite | kMayAppend))) error = ERROR_ACCESS_DENIED;
  if (error == ERROR_SUCCESS && overlapped != nullptr && (file->may & kMayWrite)) {
    off_t offset = static_cast<off_t>((static_cast<uint64_t>(overlapped->u.s.OffsetHigh) << 32) | overlapped->u.s.Offset);
    if (lseek(file->fd, offset, SEEK_SET) < 0) error = ErrorFromErrno(errno, file->host);
  }
  const char *in = static_cast<const char *>(buffer);
  while (error == ERROR_SUCCESS && done < bytesToWrite) {
    ssize_t n = write(file->fd, in + done, bytesToWrite - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrorFromErrno(errno, file->host);
    } else {
      done += static_cast<DWORD>(n);
    }
  }
  if (done > 0) MarkArchive(file);
  if (bytesWritten != nullptr) *bytesWritten = done;
  if (overlapped != nullptr) overlapped->InternalHigh = done;
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

// Moves the file pointer; the new position or -1 with `error` set.
static int64_t MovePointer(HANDLE handle, int64_t distance, DWORD method, DWORD *error) {
  FileObject *file = FileFromHandle(handle);
  if (file == nullptr) {
    *error = ERROR_INVALID_HANDLE;
    return -1;
  }
  int64_t base = 0;
  if (method == FILE_BEGIN) {
    base = 0;
  } else if (method == FILE_CURRENT) {
    base = lseek(file->fd, 0, SEEK_CUR);
  } else if (method == FILE_END) {
    struct stat st;
    base = (fstat(file->fd, &st) == 0) ? st.st_size : -1;
  } else {
    *error = ERROR_INVALID_PARAMETER;
    return -1;
  }
  if (base < 0) {
    *error = ErrorFromErrno(errno, file->host);
    return -1;
  }
  if ((distance < 0 && base + distance < 0)) {
    *error = ERROR_NEGATIVE_SEEK;
    return -1;
  }
  int64_t target = base + distance;
  if (lseek(file->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
    *error = ErrorFromErrno(errno, file->host);
    return -1;
  }
  *error = ERROR_SUCCESS;
  return target;
}

KORVAPI DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
  int64_t move = distance;
  if (distanceHigh != nullptr)
    move = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                static_cast<uint32_t>(distance));
  DWORD error = ERROR_SUCCESS;
  int64_t target = -1;
  if (distanceHigh == nullptr) {
    // Without a high part the new position must fit in 32 bits: test first, move after.
    FileObject *f = FileFromHandle(file);
    if (f != nullptr) {
      int64_t here = lseek(f->fd, 0, SEEK_CUR);
      target = MovePointer(file, move, moveMethod, &error);
      if (target > 0xFFFFFFFELL) {
        lseek(f->fd, here, SEEK_SET);
        target = -1;
        error = ERROR_INVALID_PARAMETER;
      }
    } else {
      error = ERROR_INVALID_HANDLE;
    }
  } else {
    target = MovePointer(file, move, moveMethod, &error);
  }
  if (target < 0) {
    SetLastError(error);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(static_cast<uint64_t>(target) & 0xFFFFFFFFu);
}

KORVAPI BOOL WINAPI SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPointer,
                                     DWORD moveMethod) {
  DWORD error = ERROR_SUCCESS;
  int64_t target = MovePointer(file, distance.QuadPart, moveMethod, &error);
  if (target < 0) {
    SetLastError(error);
    return FALSE;
  }
  if (newPointer != nullptr) newPointer->QuadPart = target;
  return TRUE;
}

KORVAPI BOOL WINAPI SetEndOfFile(HANDLE handle) {
  FileObject *file = FileFromHandle(handle);
  DWORD error = ERROR_SUCCESS;
  if (file == nullptr) error = ERROR_INVALID_HANDLE;
  else if (file->isDir || !(file->may & kMayWrite)) error = ERROR_ACCESS_DENIED;
  if (error == ERROR_SUCCESS) {
    off_t here = lseek(file->fd, 0, SEEK_CUR);
    if (here < 0 || ftruncate(file->fd, here) != 0) error = ErrorFromErrno(errno, file->host);
    else MarkArchive(file);
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

KORVAPI BOOL WINAPI FlushFileBuffers(HANDLE handle) {
  FileObject *file = FileFromHandle(handle);
  DWORD error = ERROR_SUCCESS;
  if (file == nullptr) error = ERROR_INVALID_HANDLE;
  else if (!(file->may & (kMayWrite | kMayAppend))) error = ERROR_ACCESS_DENIED;
  else if (fsync(file->fd) != 0) error = ErrorFromErrno(errno, file->host);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

KORVAPI BOOL WINAPI GetFileSizeEx(HANDLE handle, PLARGE_INTEGER fileSize) {
  FileObject *file = FileFromHandle(handle);
  struct stat st;
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (fileSize == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (fstat(file->fd, &st) != 0) {
    SetLastError(ErrorFromErrno(errno, file->host));
    return FALSE;
  }
  fileSize->QuadPart = file->isDir ? 0 : st.st_size;
  return TRUE;
}

KORVAPI DWORD WINAPI GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
  uint64_t value = static_cast<uint64_t>(size.QuadPart);
  if (fileSizeHigh != nullptr) *fileSizeHigh = static_cast<DWORD>(value >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(value & 0xFFFFFFFFu);
}

KORVAPI BOOL WINAPI GetFileTime(HANDLE handle, LPFILETIME creationTime, LPFILETIME lastAccessTime,
                                LPFILETIME lastWriteTime) {
  FileObject *file = FileFromHandle(handle);
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!StatTimes(file->fd, creationTime, lastAccessTime, lastWriteTime)) {
    SetLastError(ErrorFromErrno(errno, file->host));
    return FALSE;
  }
  return TRUE;
}

KORVAPI BOOL WINAPI SetFileTime(HANDLE handle, const FILETIME *, const FILETIME *lastAccessTime,
                                const FILETIME *lastWriteTime) {
  FileObject *file = FileFromHandle(handle);
  DWORD error = ERROR_SUCCESS;
  if (file == nullptr) error = ERROR_INVALID_HANDLE;
  else if (!(file->may & kMayWriteAttributes)) error = ERROR_ACCESS_DENIED;
  if (error == ERROR_SUCCESS) {
    // The host keeps no settable creation time; it is left as it is. A time of all ones
    // ("stop updating") or zero ("leave") changes nothing either.
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = times[1].tv_sec = 0;
    const FILETIME *given[2] = {lastAccessTime, lastWriteTime};
    for (int i = 0; i < 2; ++i) {
      if (given[i] == nullptr) continue;
      uint64_t value = FileTimeToU64(*given[i]);
      if (value == 0 || value == 0xFFFFFFFFFFFFFFFFull) continue;
      times[i] = TimespecFromFileTime(*given[i]);
    }
    if (futimens(file->fd, times) != 0) error = ErrorFromErrno(errno, file->host);
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

KORVAPI BOOL WINAPI GetFileInformationByHandle(HANDLE handle, LPBY_HANDLE_FILE_INFORMATION information) {
  FileObject *file = FileFromHandle(handle);
  struct stat st;
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (information == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (fstat(file->fd, &st) != 0 || !StatTimes(file->fd, &information->ftCreationTime,
                                               &information->ftLastAccessTime, &information->ftLastWriteTime)) {
    SetLastError(ErrorFromErrno(errno, file->host));
    return FALSE;
  }
  DWORD attrs = HostAttributes(file->host, true);
  if (attrs == INVALID_FILE_ATTRIBUTES) attrs = file->isDir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  uint64_t size = file->isDir ? 0 : static_cast<uint64_t>(st.st_size);
  uint64_t index = static_cast<uint64_t>(st.st_ino);
  information->dwFileAttributes = attrs;
  information->dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev);
  information->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  information->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  information->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
  information->nFileIndexHigh = static_cast<DWORD>(index >> 32);
  information->nFileIndexLow = static_cast<DWORD>(index & 0xFFFFFFFFu);
  return TRUE;
}

// ---- 16-bit style calls ----

KORVAPI HFILE WINAPI _lopen(LPCSTR pathName, int readWrite) {
  if (pathName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  WCHAR wide[MAX_PATH];
  int n = MultiByteToWideChar(CP_ACP, 0, pathName, -1, wide, MAX_PATH);
  if (n <= 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return HFILE_ERROR;
  }
  DWORD access = 0;
  switch (readWrite & 3) {
    case OF_WRITE: access = GENERIC_WRITE; break;
    case OF_READWRITE: access = GENERIC_READ | GENERIC_WRITE; break;
    default: access = GENERIC_READ; break;
  }
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  switch (readWrite & 0x70) {
    case OF_SHARE_EXCLUSIVE: share = 0; break;
    case OF_SHARE_DENY_WRITE: share = FILE_SHARE_READ; break;
    case OF_SHARE_DENY_READ: share = FILE_SHARE_WRITE; break;
    default: break;
  }
  HANDLE h = CreateFileW(wide, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return HFILE_ERROR;
  return static_cast<HFILE>(reinterpret_cast<intptr_t>(h));
}

static HANDLE HandleFromHfile(HFILE file) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)); }

KORVAPI UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT bytes) {
  DWORD done = 0;
  if (!ReadFile(HandleFromHfile(file), buffer, bytes, &done, nullptr)) return static_cast<UINT>(HFILE_ERROR);
  return done;
}

KORVAPI LONG WINAPI _llseek(HFILE file, LONG offset, int origin) {
  DWORD pos = SetFilePointer(HandleFromHfile(file), offset, nullptr, static_cast<DWORD>(origin));
  if (pos == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return HFILE_ERROR;
  return static_cast<LONG>(pos);
}

KORVAPI HFILE WINAPI _lclose(HFILE file) {
  HANDLE h = HandleFromHfile(file);
  if (LookupHandle(h, kHandleFile) == nullptr || !CloseHandle(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return HFILE_ERROR;
  }
  return 0;
}

// ---- Read-only file mapping ----

KORVAPI HANDLE WINAPI CreateFileMappingW(HANDLE handle, LPSECURITY_ATTRIBUTES, DWORD protect,
                                         DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR) {
  FileObject *file = FileFromHandle(handle);
  DWORD error = ERROR_SUCCESS;
  struct stat st;
  uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
  if (file == nullptr) error = ERROR_INVALID_HANDLE;
  else if ((protect & 0xFFu) != PAGE_READONLY) error = ERROR_INVALID_PARAMETER;
  else if (file->isDir || !(file->may & kMayRead)) error = ERROR_ACCESS_DENIED;
  else if (fstat(file->fd, &st) != 0) error = ErrorFromErrno(errno, file->host);
  if (error == ERROR_SUCCESS) {
    uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    if (size == 0 && fileSize == 0) error = ERROR_FILE_INVALID;
    else if (size > fileSize) error = ERROR_NOT_ENOUGH_MEMORY;  // a read-only mapping cannot grow the file
    if (size == 0) size = fileSize;
  }
  HANDLE result = nullptr;
  if (error == ERROR_SUCCESS) {
    MappingObject *mapping = new MappingObject;
    file->holders.fetch_add(1);
    mapping->file = file;
    mapping->size = size;
    result = RegisterHandle(kHandleMapping, mapping, CloseMappingObject);
    if (result == nullptr) {
      CloseMappingObject(mapping);
      error = ERROR_NOT_ENOUGH_MEMORY;
    }
  }
  SetLastError(error);
  return result;
}

KORVAPI LPVOID WINAPI MapViewOfFile(HANDLE mappingHandle, DWORD desiredAccess, DWORD fileOffsetHigh,
                                    DWORD fileOffsetLow, SIZE_T bytesToMap) {
  MappingObject *mapping = static_cast<MappingObject *>(LookupHandle(mappingHandle, kHandleMapping));
  uint64_t offset = (static_cast<uint64_t>(fileOffsetHigh) << 32) | fileOffsetLow;
  DWORD error = ERROR_SUCCESS;
  if (mapping == nullptr) error = ERROR_INVALID_HANDLE;
  else if ((desiredAccess & FILE_MAP_WRITE) || !(desiredAccess & (FILE_MAP_READ | FILE_MAP_COPY))) error = ERROR_ACCESS_DENIED;
  else if (offset % 65536u != 0) error = ERROR_MAPPED_ALIGNMENT;
  else if (offset >= mapping->size) error = ERROR_ACCESS_DENIED;
  size_t length = 0;
  if (error == ERROR_SUCCESS) {
    uint64_t left = mapping->size - offset;
    if (bytesToMap == 0) bytesToMap = static_cast<SIZE_T>(left);
    if (bytesToMap > left) error = ERROR_ACCESS_DENIED;
    length = bytesToMap;
  }
  void *view = nullptr;
  if (error == ERROR_SUCCESS) {
    // The view is read whole into memory of its own (see above); bytes the file no longer has
    // read as zero.
    const size_t span = PageRounded(length);
    ViewMemory memory;
    bool reused = false;
    {
      std::lock_guard<std::mutex> guard(g_viewLock);
      reused = TakeSpareView(span, &memory);
    }
    if (!reused && !MakeViewMemory(span, &memory)) {
      error = ErrorFromErrno(errno, std::string());
    } else {
      char *into = memory.fill != nullptr ? memory.fill : memory.view;
      size_t done = 0;
      while (done < length) {
        ssize_t got = pread(mapping->file->fd, into + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
      }
      if (reused) std::memset(into + done, 0, span - done);
      if (memory.fill == nullptr) mprotect(memory.view, span, PROT_READ);
      view = memory.view;
      std::lock_guard<std::mutex> guard(g_viewLock);
      g_views[reinterpret_cast<uintptr_t>(view)] = memory;
    }
  }
  if (view == nullptr) SetLastError(error);
  return view;
}

KORVAPI BOOL WINAPI UnmapViewOfFile(LPCVOID baseAddress) {
  std::lock_guard<std::mutex> guard(g_viewLock);
  auto it = g_views.find(reinterpret_cast<uintptr_t>(baseAddress));
  if (it == g_views.end()) {
    SetLastError(kInvalidAddress);
    return FALSE;
  }
  KeepOrDropView(it->second);
  g_views.erase(it);
  return TRUE;
}

KORVAPI DWORD WINAPI KorvTestOpenFileCount(void) {
  std::lock_guard<std::mutex> lock(korvplat::g_openLock);
  return static_cast<DWORD>(korvplat::g_open.size());
}
