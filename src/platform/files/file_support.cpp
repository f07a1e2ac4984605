// Shared pieces of the file services: the path rule, host errors, the attribute side store,
// times, machine-wide locks and whole-file replacement with its test control.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "files/file_internal.h"
#include "platform_test/files_controls.h"
#include "security/current_user.h"

namespace korvplat {

// Turns a caller's Windows path into a host path checked to lie inside the machine root, then does
// host work on such paths. MapPath is the gate: it checks the text, maps it, and resolves the
// parent folder unless an earlier check of that unchanged folder is remembered. The attribute
// store derives its keys from the resulting host path, NameLockOf derives the lock for making
// names in a folder, and ReplaceHostFile swaps in new content by rename. A caller about to create
// a name goes through MapPathForCreate, which maps again once it holds that folder's lock. The
// attribute store, the lock files and the temporary copies live in folders of their own under the
// machine's state.
static constexpr uint64_t kEpochDifference = 11644473600ull;  // seconds from 1601 to 1970
static constexpr DWORD kNotSameDevice = 17;                    // ERROR_NOT_SAME_DEVICE

// Links in the root are resolved too, because IsInside compares it with paths that realpath has
// resolved. An unset or unresolvable root gives an empty string, which IsInside takes as "nothing
// is inside".
static std::string RealRoot() {
  const std::string &root = MachineRoot();
  if (root.empty()) return root;
  char buf[PATH_MAX];
  if (realpath(root.c_str(), buf) == nullptr) return std::string();
  return std::string(buf);
}

static bool IsInside(const std::string &real, const std::string &realRoot) {
  if (realRoot.empty()) return false;
  if (real == realRoot) return true;
  // The slash test keeps siblings out: with root "/srv/m", the path "/srv/m2/a" shares the first
  // six characters, but the next one is '2', so it is outside.
  return real.size() > realRoot.size() && real.compare(0, realRoot.size(), realRoot) == 0 &&
         real[realRoot.size()] == '/';
}

// The path must exist, since realpath fails on a missing entry and the answer is then false.
bool HostPathInsideRoot(const std::string &host) {
  char buf[PATH_MAX];
  if (realpath(host.c_str(), buf) == nullptr) return false;
  return IsInside(buf, RealRoot());
}

static std::string ParentOf(const std::string &host) {
  size_t slash = host.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return std::string("/");
  return host.substr(0, slash);
}

// Does its work once per root: a changed root runs it again, and a failure leaves doneFor as it
// was, so the next call retries.
void EnsureMachineFolders() {
  static std::mutex lock;
  static std::string doneFor;
  const std::string &root = MachineRoot();
  if (root.empty()) return;
  std::lock_guard<std::mutex> guard(lock);
  if (doneFor == root) return;
  static const char16_t *const kFolders[] = {u"C:\\Windows\\system32", u"C:\\Windows\\Temp"};
  bool ok = true;
  for (const char16_t *folder : kFolders) {
    std::string host;
    // This must not go through MapPath, which calls this function and would try to take the same
    // mutex again.
    if (!MapWindowsPath(folder, &host) || !MakeHostDirs(host)) ok = false;
  }
  if (ok) doneFor = root;
}

// A path that ends in a separator names a folder (MapWindowsPath drops the separator itself).
static bool EndsInSeparator(LPCWSTR path, size_t len) {
  return len > 0 && (path[len - 1] == u'\\' || path[len - 1] == u'/');
}

// Folders found inside the machine root, by host path, with the state they were found in:
// while MapWindowsPathEx sees the same folder unchanged, it is still inside (a folder that is
// moved elsewhere, or removed and made again, changes its change time or its inode).
struct InsideFolder {
  MappedFolder folder;
  // An entry counts only under the root it was checked against, so a switch to another root cannot
  // reuse it.
  std::string root;
};

static std::mutex g_insideLock;
// Allocated and never deleted, so no destructor takes it away from code that still maps paths
// while the process exits.
static std::unordered_map<std::string, InsideFolder> *g_inside = new std::unordered_map<std::string, InsideFolder>;

// A hit spares MapPath the realpath calls on the root and the parent. Missing or unsettled folders
// are neither looked up nor remembered, so they are resolved each time.
static bool KnownInside(const std::string &parent, const MappedFolder &folder, const std::string &root) {
  if (!folder.exists || !folder.settled) return false;
  std::lock_guard<std::mutex> guard(g_insideLock);
  auto it = g_inside->find(parent);
  return it != g_inside->end() && it->second.root == root && SameMappedFolder(it->second.folder, folder);
}

static void RememberInside(const std::string &parent, const MappedFolder &folder, const std::string &root) {
  if (!folder.exists || !folder.settled) return;
  std::lock_guard<std::mutex> guard(g_insideLock);
  // A crude bound on memory: dropping all entries costs no more than resolving those folders
  // again.
  if (g_inside->size() >= 512) g_inside->clear();
  g_inside->insert_or_assign(parent, InsideFolder{folder, root});
}

// On any error *host stays empty. With `followLast` a link in last place must also lead inside the
// root; `newFolder` lets a missing entry end in a separator; `useCache` goes to MapWindowsPathEx,
// and turning it off makes the mapping look afresh.
static DWORD MapPath(LPCWSTR path, bool followLast, bool newFolder, bool useCache, std::string *host) {
  host->clear();
  if (path == nullptr || path[0] == 0) return ERROR_PATH_NOT_FOUND;
  size_t len = WideLen(path);
  // The terminator counts towards the limit, so the longest accepted path has MAX_PATH - 1
  // characters, a "\\?\" prefix included.
  if (len >= MAX_PATH) return ERROR_PATH_NOT_FOUND;
  // The prefix is skipped because its own '?' would fail the character test below.
  size_t start = (len >= 4 && path[0] == u'\\' && path[1] == u'\\' && path[2] == u'?' && path[3] == u'\\') ? 4 : 0;
  for (size_t i = start; i < len; ++i) {
    char16_t c = path[i];
    if (c < 32 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'*' || c == u'?') return ERROR_INVALID_NAME;
  }
  const std::string &root = MachineRoot();
  if (root.empty()) return ERROR_PATH_NOT_FOUND;
  EnsureMachineFolders();
  std::string mapped;
  MappedFolder folder;
  if (!MapWindowsPathEx(path + start, useCache, &mapped, &folder)) return ERROR_INVALID_NAME;
  std::string realRoot;
  char buf[PATH_MAX];
  std::string parent = ParentOf(mapped);
  // The parent is resolved rather than the whole path, because the last entry may not exist yet. A
  // folder link that leads out of the root is caught here.
  if (!KnownInside(parent, folder, root)) {
    realRoot = RealRoot();
    if (realpath(parent.c_str(), buf) == nullptr) return ERROR_PATH_NOT_FOUND;
    if (!IsInside(buf, realRoot)) return ERROR_ACCESS_DENIED;
    RememberInside(parent, folder, root);
  }
  // The parent check says nothing about a link in last place. The caller still receives the link's
  // own path, not its target; without `followLast` the link is not checked at all.
  if (followLast) {
    struct stat st;
    if (lstat(mapped.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      if (realpath(mapped.c_str(), buf) == nullptr) return ERROR_FILE_NOT_FOUND;  // dangling link
      // Still empty when the remembered parent spared the resolving above.
      if (realRoot.empty()) realRoot = RealRoot();
      if (!IsInside(buf, realRoot)) return ERROR_ACCESS_DENIED;
    }
  }
  if (EndsInSeparator(path, len)) {
    // Only a folder may be named so: an existing file is no folder, and a missing entry is
    // found only by the call that makes a folder.
    struct stat st;
    // stat follows links, so a link to a folder passes as a folder.
    if (stat(mapped.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return ERROR_INVALID_NAME;
    } else if (!newFolder) {
      return ErrorFromErrno(ENOENT, mapped);
    }
  }
  *host = mapped;
  return ERROR_SUCCESS;
}

DWORD MapFilePath(LPCWSTR path, bool followLast, std::string *host) {
  return MapPath(path, followLast, false, true, host);
}

// A link in last place is left unfollowed, and a missing folder may be named with a trailing
// separator.
DWORD MapFolderPath(LPCWSTR path, std::string *host) { return MapPath(path, false, true, true, host); }

// All names in one folder share a lock: "/r/c/a.ini" and "/r/c/b.ini" both give "names:/r/c". That
// serialises two callers making different spellings of one new name.
std::string NameLockOf(const std::string &host) {
  std::string name("names:");
  name += ParentOf(host);
  return name;
}

// The first mapping only finds out which folder to lock; the second gives the answer. The caller
// keeps *lock until the name is made. It must not already hold that folder's lock, because the new
// one is waited for before the old one is released. If the second mapping fails, *lock is still
// held.
DWORD MapPathForCreate(LPCWSTR path, bool followLast, bool newFolder, std::unique_ptr<MachineLock> *lock,
                       std::string *host) {
  DWORD error = MapPath(path, followLast, newFolder, true, host);
  if (error == ERROR_SUCCESS) {
    lock->reset(new MachineLock(NameLockOf(*host)));
    error = MapPath(path, followLast, newFolder, false, host);  // what others made meanwhile counts
  }
  return error;
}

// `host` matters for ENOENT alone. The stat made there can overwrite errno, so a caller that needs
// the value later must save it.
DWORD ErrorFromErrno(int err, const std::string &host) {
  switch (err) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT: {
      struct stat st;
      std::string parent = ParentOf(host);
      // The host reports a missing file and a missing folder alike; Windows callers tell them
      // apart, so the parent decides.
      if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
      return ERROR_FILE_NOT_FOUND;
    }
    case ENOTDIR:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG:
      return 206L;  // ERROR_FILENAME_EXCED_RANGE
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// ---- Attribute side store: one small file per path under <root>/attrs ----

static std::string RelativeKey(const std::string &host) {
  const std::string &root = MachineRoot();
  std::string rel = host;
  if (!root.empty() && host.compare(0, root.size(), root) == 0) rel = host.substr(root.size());
  for (char &c : rel)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return rel;
}

// The entry file of `rel`; `forWriting` makes the store's folder when missing (a reader
// simply finds no entry).
static std::string AttributeEntryPath(const std::string &rel, bool forWriting) {
  std::string dir;
  if (forWriting) {
    dir = MachineStateDir("attrs");
  } else {
    dir = MachineRoot();
    if (!dir.empty()) dir += "/attrs";
  }
  if (dir.empty()) return dir;
  // The hash gives a file name of fixed length without slashes, whatever the path holds. Entries
  // on disk are found by it, so another start value or multiplier would lose them all.
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : rel) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char name[32];
  std::snprintf(name, sizeof(name), "/%016llx", static_cast<unsigned long long>(h));
  return dir + name;
}

// `*found` tells a stored zero from no entry; a missing, malformed or foreign entry gives 0 with
// `*found` false.
DWORD StoredAttributes(const std::string &host, bool *found) {
  *found = false;
  std::string rel = RelativeKey(host);
  std::string entry = AttributeEntryPath(rel, false);
  if (entry.empty()) return 0;
  FILE *f = std::fopen(entry.c_str(), "rb");
  if (f == nullptr) return 0;
  char line[PATH_MAX + 32];
  size_t n = std::fread(line, 1, sizeof(line) - 1, f);
  std::fclose(f);
  line[n] = 0;
  // Cut at the first space, since the hex number has none and the path may: "21 /c/my file.txt"
  // gives 0x21 and "/c/my file.txt".
  char *space = std::strchr(line, ' ');
  if (space == nullptr) return 0;
  *space = 0;
  std::string stored(space + 1);
  while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
  if (stored != rel) return 0;  // another path with the same hash
  char *end = nullptr;
  unsigned long value = std::strtoul(line, &end, 16);
  if (end == line) return 0;
  *found = true;
  return static_cast<DWORD>(value) & kStoredAttributeMask;
}

// Written to a temporary file and renamed, so a reader finds the old entry or the new one, not
// half of it. The pid keeps two processes off the same temporary file.
bool StoreAttributes(const std::string &host, DWORD attributes) {
  std::string rel = RelativeKey(host);
  std::string entry = AttributeEntryPath(rel, true);
  if (entry.empty()) return false;
  char head[16];
  std::snprintf(head, sizeof(head), "%x ", static_cast<unsigned>(attributes & kStoredAttributeMask));
  std::string text = std::string(head) + rel + "\n";
  std::string tmp = entry + ".tmp" + std::to_string(getpid());
  FILE *f = std::fopen(tmp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose writes out what is still buffered, so a full disk may show only here. It stands first
  // so that the file is closed after a failed write too.
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = rename(tmp.c_str(), entry.c_str()) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

void ForgetAttributes(const std::string &host) {
  bool found = false;
  // Looks before deleting, because the entry file may belong to another path with the same hash.
  StoredAttributes(host, &found);
  if (!found) return;
  std::string entry = AttributeEntryPath(RelativeKey(host), false);
  if (!entry.empty()) unlink(entry.c_str());
}

void CopyAttributes(const std::string &from, const std::string &to, bool removeSource) {
  bool found = false;
  DWORD attrs = StoredAttributes(from, &found);
  if (found) {
    StoreAttributes(to, attrs);
    // In a rename that changes only case both paths have one key, and forgetting the source would
    // delete the entry just stored.
    if (removeSource && RelativeKey(from) != RelativeKey(to)) ForgetAttributes(from);
  } else {
    // A source without an entry must leave the target without one, or the target would keep
    // attributes of the file it replaced.
    ForgetAttributes(to);
  }
}

static DWORD AttributesWithStored(const std::string &host, DWORD attrs);

// On INVALID_FILE_ATTRIBUTES, errno tells why. Even when a link is followed, the stored bits are
// those kept under the link's own path.
DWORD HostAttributes(const std::string &host, bool followLast) {
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return INVALID_FILE_ATTRIBUTES;
  DWORD attrs = 0;
  bool link = S_ISLNK(st.st_mode);
  if (link) {
    struct stat target;
    bool targetOk = stat(host.c_str(), &target) == 0;
    if (followLast) {
      if (!targetOk) {
        // Set by hand because the failed stat may have left another code, such as ELOOP.
        errno = ENOENT;
        return INVALID_FILE_ATTRIBUTES;
      }
      st = target;
      link = false;
    } else {
      attrs |= FILE_ATTRIBUTE_REPARSE_POINT;
      // A link to a folder carries both bits, as a directory link does on Windows.
      if (targetOk && S_ISDIR(target.st_mode)) attrs |= FILE_ATTRIBUTE_DIRECTORY;
    }
  }
  if (!link && S_ISDIR(st.st_mode)) attrs |= FILE_ATTRIBUTE_DIRECTORY;
  return AttributesWithStored(host, attrs);
}

// For callers that already hold the stat result, which spares asking the host for the type again.
DWORD FollowedAttributes(const std::string &host, const struct stat &followed) {
  return AttributesWithStored(host, S_ISDIR(followed.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0);
}

// The attributes the host gave (`attrs`) with the side store's bits or the defaults.
static DWORD AttributesWithStored(const std::string &host, DWORD attrs) {
  bool found = false;
  DWORD stored = StoredAttributes(host, &found);
  if (found) {
    attrs |= stored;
  } else if ((attrs & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    attrs |= FILE_ATTRIBUTE_ARCHIVE;
  }
  // A plain file whose stored bits are all clear ends up here. NORMAL is valid only on its own, so
  // it is added when nothing else is set.
  if (attrs == 0) attrs = FILE_ATTRIBUTE_NORMAL;
  return attrs;
}

// ---- Times ----

uint64_t FileTimeToU64(const FILETIME &ft) {
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME FileTimeFromU64(uint64_t value) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return ft;
}

FILETIME FileTimeFromTimespec(const struct timespec &ts) {
  // FILETIME counts 100 ns steps from 1601: 1970-01-01 gives 11644473600 seconds, so
  // 116444736000000000. Times before 1601 become 0, and nanoseconds below a full step are dropped.
  int64_t sec = static_cast<int64_t>(ts.tv_sec) + static_cast<int64_t>(kEpochDifference);
  if (sec < 0) return FileTimeFromU64(0);
  uint64_t value = static_cast<uint64_t>(sec) * 10000000ull + static_cast<uint64_t>(ts.tv_nsec) / 100u;
  return FileTimeFromU64(value);
}

struct timespec TimespecFromFileTime(const FILETIME &ft) {
  uint64_t value = FileTimeToU64(ft);
  struct timespec ts;
  // Subtracted as signed numbers, since times before 1970 are negative: value 0 gives
  // -11644473600. The remainder is taken from the unsigned value, so tv_nsec stays between 0 and
  // 999999900.
  ts.tv_sec = static_cast<time_t>(static_cast<int64_t>(value / 10000000ull) - static_cast<int64_t>(kEpochDifference));
  ts.tv_nsec = static_cast<long>((value % 10000000ull) * 100u);
  return ts;
}

// ---- Machine-wide locks ----

MachineLock::MachineLock(const std::string &name) {
  std::string dir = MachineStateDir("locks");
  if (dir.empty()) return;
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) {
    // Folded so that two spellings of one folder meet at the same lock file.
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    h ^= c;
    h *= 1099511628211ull;
  }
  char file[40];
  std::snprintf(file, sizeof(file), "/%016llx.lock", static_cast<unsigned long long>(h));
  // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and holding the
  // lock past the destructor.
  fd_ = open((dir + file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ >= 0) {
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

MachineLock::~MachineLock() {
  // The lock file itself stays: if it were deleted while others wait on it, a newcomer would lock
  // a different file of the same name.
  if (fd_ >= 0) close(fd_);  // closing drops the lock
}

// ---- Whole-file replacement ----

static std::atomic<long long> g_stopAfter{-1};
static std::atomic<bool> g_stopExits{false};
// Tells apart the copies that one process writes.
static std::atomic<unsigned> g_replaceCounter{0};

// Goes on after short writes and interruptions; on false, errno is that of the failed write.
static bool WriteAll(int fd, const char *data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Until the rename, `host` keeps its old content. Afterwards it is a new file with the copy's
// owner and mode, not those of the file it replaced. kNotSameDevice tells ReplaceHostFile to try
// another place for the copy.
static DWORD WriteCopyAndRename(const std::string &tmp, const std::string &host, const std::string &bytes) {
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return ErrorFromErrno(errno, tmp);
  // Taking the value also disarms it, so a single write is affected.
  long long stop = g_stopAfter.exchange(-1);
  if (stop >= 0) {
    // With a stop at 10, a 100-byte text leaves a 10-byte copy; with 200 the copy is complete but
    // still not renamed. The copy stays behind as after a killed process, and `host` is untouched.
    size_t part = static_cast<size_t>(stop) < bytes.size() ? static_cast<size_t>(stop) : bytes.size();
    WriteAll(fd, bytes.data(), part);
    close(fd);
    if (g_stopExits.load()) _exit(3);
    return ERROR_WRITE_FAULT;
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  // Saved at once, since close and unlink can change errno. A failing close counts as a failed
  // write, because some errors are reported only then.
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(tmp.c_str());
    return ErrorFromErrno(err, tmp);
  }
  ForgetMappedPaths();
  if (rename(tmp.c_str(), host.c_str()) != 0) {
    err = errno;
    unlink(tmp.c_str());
    errno = err;
    return (err == EXDEV) ? kNotSameDevice : ErrorFromErrno(err, host);
  }
  return ERROR_SUCCESS;
}

// What names this process's copies: its pid and a random number drawn once per process
// (again after a fork), so a later process that gets the same pid never reuses a name.
static std::string ProcessTag() {
  static std::mutex lock;
  static pid_t taggedPid = 0;
  static std::string tag;
  std::lock_guard<std::mutex> guard(lock);
  pid_t pid = getpid();
  // True on the first call, as no process has pid 0 here, and in a forked child, which would
  // otherwise go on with its parent's tag.
  if (pid != taggedPid) {
    uint64_t nonce = 0;
    // When the system gives no random bytes, the time and a stack address stand in for them.
    if (getrandom(&nonce, sizeof(nonce), 0) != static_cast<ssize_t>(sizeof(nonce))) {
      struct timespec now;
      clock_gettime(CLOCK_REALTIME, &now);
      nonce = (static_cast<uint64_t>(now.tv_sec) << 30) ^ static_cast<uint64_t>(now.tv_nsec) ^
              reinterpret_cast<uintptr_t>(&now);
    }
    char text[48];
    std::snprintf(text, sizeof(text), "%ld-%016llx", static_cast<long>(pid), static_cast<unsigned long long>(nonce));
    tag = text;
    taggedPid = pid;
  }
  return tag;
}

// Removes the copies left in <root>/tmp by writes of processes that no longer run (killed
// in the middle of a write); once per machine root in this process.
static void RemoveStaleCopies(const std::string &dir) {
  static std::mutex lock;
  static std::string sweptDir;
  std::lock_guard<std::mutex> guard(lock);
  if (dir == sweptDir) return;
  // Noted before the scan, so a folder that cannot be opened is not tried again.
  sweptDir = dir;
  DIR *d = opendir(dir.c_str());
  if (d == nullptr) return;
  static const char kPrefix[] = "replace-";
  while (struct dirent *e = readdir(d)) {
    if (std::strncmp(e->d_name, kPrefix, sizeof(kPrefix) - 1) != 0) continue;
    const char *digits = e->d_name + sizeof(kPrefix) - 1;
    char *stop = nullptr;
    errno = 0;
    long pid = std::strtol(digits, &stop, 10);
    // Expects "replace-4711-<random>-<count>" and skips other names. Zero and negative numbers
    // must go, because kill would take them for process groups.
    if (errno != 0 || stop == digits || *stop != '-' || pid <= 0 || pid > INT_MAX) continue;
    // Signal 0 delivers nothing and only asks whether the process exists. EPERM means it exists
    // under another user, so ESRCH alone clears the copy for removal.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running (or not ours to judge)
    unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

DWORD ReplaceHostFile(const std::string &host, const std::string &bytes) {
  std::string name = "/replace-" + ProcessTag() + "-" + std::to_string(g_replaceCounter++);
  std::string dir = MachineStateDir("tmp");
  if (!dir.empty()) RemoveStaleCopies(dir);
  // Starting with this code sends a machine without a tmp folder straight to the second attempt.
  DWORD rc = kNotSameDevice;
  if (!dir.empty()) rc = WriteCopyAndRename(dir + name, host, bytes);
  if (rc == kNotSameDevice) {
    // The target lies on another file system (a host link): write the copy beside it.
    rc = WriteCopyAndRename(ParentOf(host) + "/.korv" + name.substr(1), host, bytes);
    // A second device mismatch has nowhere left to go, so callers see a plain write fault.
    if (rc == kNotSameDevice) rc = ERROR_WRITE_FAULT;
  }
  return rc;
}

// ---- Names ----

char16_t FoldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c < 0x80) return c;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no small form.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  // These capitals lie 80 below their small forms: 0x401 becomes 0x451.
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  if (c >= 0x100 && c <= 0x17F && (c & 1) == 0 && c != 0x130 && c != 0x138) {
    // Latin Extended-A pairs upper/lower on even/odd code points in most of its range.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return static_cast<char16_t>(c + 1);
  }
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char16_t>(c + 32);
  return c;
}

std::u16string FoldName(const std::u16string &name) {
  std::u16string out = name;
  for (char16_t &c : out) c = FoldCase(c);
  return out;
}

bool SameNameNoCase(const std::u16string &a, const std::u16string &b) {
  if (a.size() != b.size()) return false;
  // Most names come back as they were stored: one block compare before any folding.
  if (std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0) return true;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

// The length test comes first so that substr yields a piece as long as the prefix; an empty prefix
// matches any text.
bool StartsWithNoCase(const std::u16string &text, const std::u16string &prefix) {
  return text.size() >= prefix.size() && SameNameNoCase(text.substr(0, prefix.size()), prefix);
}

std::u16string CurrentUserProfileWide() {
  std::string profile = CurrentUserProfileDir();
  if (profile.empty()) return std::u16string(u"C:\\Users\\korv");
  return Utf8ToWide(profile);
}

}  // namespace korvplat

KORVAPI void WINAPI KorvTestStopNextReplace(DWORD bytes, BOOL exitProcess) {
  // The exit flag is set before the limit, because a write takes the limit first: one that sees
  // the new limit also sees the matching flag. A limit of 0 is armed too and stops before the
  // first byte.
  korvplat::g_stopExits.store(exitProcess != FALSE);
  korvplat::g_stopAfter.store(static_cast<long long>(bytes));
}

KORVAPI void WINAPI KorvTestClearFileControls(void) {
  // Disarmed first, the reverse of arming, so a write that starts between the two lines simply
  // runs normally.
  korvplat::g_stopAfter.store(-1);
  korvplat::g_stopExits.store(false);
}
