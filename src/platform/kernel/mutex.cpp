// Mutexes: in-process ownership (owner thread and recursion count) over a lock file per
// name in the machine root, so that one named mutex is shared by every process of the
// machine. Lock file bytes: 0 ownership, 1 presence (every process with a handle holds a
// read lock), 2 guards creation. The file holds the owner's process id while owned, so
// a process that ends holding it leaves the next owner WAIT_ABANDONED. A thread that ends
// holding one lets it go as it ends (the record stays), so a waiter in any process gets it
// WAIT_ABANDONED.
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/handles.h"
#include "kernel/process.h"
#include "machine/machine_root.h"
#include "platform/kernel.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr off_t kOwnerByte = 0;
constexpr off_t kPresenceByte = 1;
constexpr off_t kGuardByte = 2;

struct MutexObject {
  std::string key;   // encoded name; empty for a mutex of this process only
  std::string path;  // lock file
  int fd = -1;
  pid_t pid = 0;     // process that opened fd (a forked child must reopen)
  int refs = 0;      // handles and waits in progress (guarded by the registry lock)
  std::mutex m;
  std::condition_variable cv;
  pid_t owner = 0;   // owning thread
  DWORD count = 0;
  bool acquiring = false;
  bool abandoned = false;  // its owner thread ended holding it; the next owner is told
};

struct Registry {
  std::mutex lock;
  std::unordered_map<std::string, MutexObject *> named;
};

Registry &TheRegistry() {
  static Registry *r = new Registry;
  return *r;
}

pid_t ThisThread() { return static_cast<pid_t>(syscall(SYS_gettid)); }

bool ThreadAlive(pid_t tid) {
  return !(syscall(SYS_tgkill, getpid(), tid, 0) != 0 && errno == ESRCH);
}

bool ByteLock(int fd, short type, off_t byte, bool wait) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  for (;;) {
    if (fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) == 0) return true;
    if (errno == EINTR) continue;
    if (wait && errno == EDEADLK) {
      usleep(1000);
      continue;
    }
    return false;
  }
}

// True when another process holds a read lock on the presence byte.
bool PresentElsewhere(int fd) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kPresenceByte;
  fl.l_len = 1;
  if (fcntl(fd, F_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// "Global\Name", "Local\Name" and "Name" name one object. The rest is kept as a file
// name: letters, digits, "_" and "-" stay, every other UTF-16 unit becomes "%XXXX"; a
// long result keeps its start and ends in a hash of the whole name. Returns the error
// for a name that cannot be used, or ERROR_SUCCESS.
DWORD EncodeName(LPCWSTR name, std::string *key) {
  static const char16_t kGlobal[] = u"global\\";
  static const char16_t kLocal[] = u"local\\";
  auto hasPrefix = [name](const char16_t *prefix) {
    size_t i = 0;
    for (; prefix[i] != 0; ++i) {
      char16_t c = name[i];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  LPCWSTR rest = name;
  if (hasPrefix(kGlobal)) rest = name + 7;
  else if (hasPrefix(kLocal)) rest = name + 6;
  key->clear();
  uint64_t hash = 1469598103934665603ULL;  // FNV-1a over the UTF-16 units
  size_t i = 0;
  for (; rest[i] != 0; ++i) {
    char16_t c = rest[i];
    if (i >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
    hash = (hash ^ c) * 1099511628211ULL;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-') {
      *key += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%%%04X", static_cast<unsigned>(c));
      *key += buf;
    }
  }
  if (i == 0) return ERROR_INVALID_NAME;
  if (key->size() > 160) {
    char tail[24];
    std::snprintf(tail, sizeof tail, "~%016llX", static_cast<unsigned long long>(hash));
    key->resize(140);
    *key += tail;
  }
  return ERROR_SUCCESS;
}

// Opens the lock file and takes the presence lock; `created` tells whether no other
// process had the mutex open. `mustExist` refuses to make a new one.
bool OpenLockFile(MutexObject *obj, bool mustExist, bool *created) {
  int flags = O_RDWR | O_CLOEXEC | (mustExist ? 0 : O_CREAT);
  int fd = open(obj->path.c_str(), flags, 0666);
  if (fd < 0) return false;
  bool ok = ByteLock(fd, F_WRLCK, kGuardByte, true);
  bool elsewhere = ok && PresentElsewhere(fd);
  if (ok && mustExist && !elsewhere) ok = false;
  if (ok) ok = ByteLock(fd, F_RDLCK, kPresenceByte, false);
  if (ok && !elsewhere && ftruncate(fd, 0) != 0) ok = false;  // a new object: no stale owner
  if (ok) ByteLock(fd, F_UNLCK, kGuardByte, false);
  if (!ok) {
    close(fd);
    return false;
  }
  obj->fd = fd;
  obj->pid = getpid();
  *created = !elsewhere;
  return true;
}

// In a forked child the parent's locks are not ours: open the file again, forget owners.
void EnsureThisProcess(MutexObject *obj) {
  if (obj->key.empty() || obj->pid == getpid()) return;
  if (obj->fd >= 0) close(obj->fd);
  obj->fd = -1;
  obj->owner = 0;
  obj->count = 0;
  obj->acquiring = false;
  bool created = false;
  OpenLockFile(obj, false, &created);
}

void Unref(MutexObject *obj) {
  Registry &r = TheRegistry();
  bool last = false;
  {
    std::lock_guard<std::mutex> guard(r.lock);
    last = --obj->refs == 0;
    if (last && !obj->key.empty()) r.named.erase(obj->key);
  }
  if (last) {
    if (obj->fd >= 0 && obj->pid == getpid()) close(obj->fd);  // releases this process's locks
    delete obj;
  }
}

void CloseMutexHandle(void *object) { Unref(static_cast<MutexObject *>(object)); }

// The mutexes the calling thread owns; each holds a reference while owned. When the thread
// ends, those still owned are let go abandoned: the lock file is unlocked with the owner's
// record left in it, and the in-process state tells the next owner.
struct OwnedByThread {
  std::vector<MutexObject *> owned;
  ~OwnedByThread() {
    pid_t me = ThisThread();
    for (MutexObject *obj : owned) {
      bool letGo = false;
      {
        std::lock_guard<std::mutex> lk(obj->m);
        if (obj->owner == me && (obj->key.empty() || obj->pid == getpid())) {
          obj->owner = 0;
          obj->count = 0;
          obj->abandoned = true;
          if (obj->fd >= 0) ByteLock(obj->fd, F_UNLCK, kOwnerByte, false);
          obj->cv.notify_all();
          letGo = true;
        }
      }
      // Otherwise its ownership, with the reference, has passed on already (or this is
      // the copy a forked child holds of its parent's thread).
      if (letGo) Unref(obj);
    }
  }
};

thread_local OwnedByThread t_owned;

// obj->m is held: the calling thread has just become the owner.
void NoteOwned(MutexObject *obj) {
  {
    std::lock_guard<std::mutex> guard(TheRegistry().lock);
    ++obj->refs;
  }
  t_owned.owned.push_back(obj);
}

// obj->m is held: the calling thread no longer owns it; returns whether it was noted.
bool ForgetOwned(MutexObject *obj) {
  std::vector<MutexObject *> &owned = t_owned.owned;
  for (size_t i = 0; i < owned.size(); ++i) {
    if (owned[i] == obj) {
      owned.erase(owned.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

// Reads the recorded owner process: nonzero when the previous owner never released.
bool RecordedOwnerLeft(int fd) {
  char buf[32] = {};
  ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return false;
  return std::strtol(buf, nullptr, 10) != 0;
}

// The owner record is a process id in a fixed width, 0 while nobody owns the mutex, written
// over the same bytes each time: taking and letting go never change the file's length, which
// would cost the file system far more than the write.
constexpr size_t kOwnerRecordChars = 11;  // ten digits and a newline

void WriteOwnerRecord(int fd, pid_t pid) {
  char buf[kOwnerRecordChars + 1];
  std::snprintf(buf, sizeof buf, "%10d\n", static_cast<int>(pid));
  if (pwrite(fd, buf, kOwnerRecordChars, 0) != static_cast<ssize_t>(kOwnerRecordChars)) {
    // the record only serves the abandonment report; ownership holds without it
  }
}

void RecordOwner(int fd) { WriteOwnerRecord(fd, getpid()); }

bool TakeFileLock(int fd, DWORD timeout, Clock::time_point deadline) {
  if (timeout == INFINITE) return ByteLock(fd, F_WRLCK, kOwnerByte, true);
  for (;;) {
    if (ByteLock(fd, F_WRLCK, kOwnerByte, false)) return true;
    if (errno != EACCES && errno != EAGAIN) return false;
    Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
    usleep(static_cast<useconds_t>(left < 2000 ? left : 2000));
  }
}

// The wait proper; obj->m is not held on entry.
DWORD WaitForMutex(MutexObject *obj, DWORD timeout) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout == INFINITE ? 0 : timeout);
  pid_t me = ThisThread();
  std::unique_lock<std::mutex> lk(obj->m);
  EnsureThisProcess(obj);
  if (obj->owner == me) {
    if (obj->count == 0xFFFFFFFFu) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return WAIT_FAILED;
    }
    ++obj->count;
    return WAIT_OBJECT_0;
  }
  while (obj->owner != 0 || obj->acquiring) {
    if (obj->owner != 0 && !obj->acquiring && !ThreadAlive(obj->owner)) {
      // The owning thread of this process ended holding it without letting it go: it
      // passes on abandoned (the ended thread's reference passes with it).
      obj->owner = me;
      obj->count = 1;
      t_owned.owned.push_back(obj);
      return WAIT_ABANDONED;
    }
    Clock::time_point step = Clock::now() + std::chrono::milliseconds(100);
    if (timeout != INFINITE && deadline < step) step = deadline;
    obj->cv.wait_until(lk, step);
    if (timeout != INFINITE && Clock::now() >= deadline && (obj->owner != 0 || obj->acquiring)) return WAIT_TIMEOUT;
  }
  bool abandoned = obj->abandoned;
  obj->abandoned = false;
  if (obj->fd >= 0) {
    obj->acquiring = true;
    int fd = obj->fd;
    lk.unlock();
    bool got = TakeFileLock(fd, timeout, deadline);
    if (got) {
      abandoned = RecordedOwnerLeft(fd);
      RecordOwner(fd);
    }
    lk.lock();
    obj->acquiring = false;
    if (!got) {
      obj->abandoned = obj->abandoned || abandoned;
      obj->cv.notify_all();
      return WAIT_TIMEOUT;
    }
  }
  obj->owner = me;
  obj->count = 1;
  NoteOwned(obj);
  return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

// Takes a reference to the mutex behind a handle, or none.
MutexObject *RefHandle(HANDLE handle) {
  Registry &r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  MutexObject *obj = static_cast<MutexObject *>(korvplat::LookupHandle(handle, korvplat::kHandleMutex));
  if (obj != nullptr) ++obj->refs;
  return obj;
}

// Finds or opens the named object and counts one more handle on it.
MutexObject *OpenNamed(const std::string &key, bool mustExist, bool *existed) {
  Registry &r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.named.find(key);
  if (it != r.named.end()) {
    ++it->second->refs;
    *existed = true;
    return it->second;
  }
  MutexObject *obj = new MutexObject;
  obj->key = key;
  std::string dir = korvplat::MachineStateDir("mutex");
  bool created = true;
  if (!dir.empty()) {
    obj->path = dir + "/" + key + ".lock";
    if (!OpenLockFile(obj, mustExist, &created)) {
      delete obj;
      return nullptr;
    }
  } else if (mustExist) {
    delete obj;  // without a machine there is nothing to open
    return nullptr;
  }
  obj->refs = 1;
  r.named[key] = obj;
  *existed = !created;
  return obj;
}

HANDLE MakeHandle(MutexObject *obj) {
  HANDLE h = korvplat::RegisterHandle(korvplat::kHandleMutex, obj, CloseMutexHandle);
  if (h == nullptr) Unref(obj);
  return h;
}

}  // namespace

KORVAPI HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  HANDLE result = nullptr;
  MutexObject *obj = nullptr;
  bool existed = false;
  if (name == nullptr || name[0] == 0) {
    obj = new MutexObject;
    obj->refs = 1;
  } else {
    std::string key;
    DWORD bad = EncodeName(name, &key);
    if (bad != ERROR_SUCCESS) {
      SetLastError(bad);
      return nullptr;
    }
    obj = OpenNamed(key, false, &existed);
    if (obj == nullptr) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
  }
  if (initialOwner && !existed) WaitForMutex(obj, INFINITE);
  result = MakeHandle(obj);
  if (result != nullptr) SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return result;
}

KORVAPI HANDLE WINAPI OpenMutexW(DWORD, BOOL, LPCWSTR name) {
  if (name == nullptr || name[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string key;
  DWORD bad = EncodeName(name, &key);
  if (bad != ERROR_SUCCESS) {
    SetLastError(bad);
    return nullptr;
  }
  bool existed = false;
  MutexObject *obj = OpenNamed(key, true, &existed);
  if (obj == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return MakeHandle(obj);
}

KORVAPI DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  DWORD processResult = WAIT_FAILED;
  if (korvplat::WaitForProcessHandle(object, milliseconds, &processResult)) return processResult;
  MutexObject *obj = RefHandle(object);
  if (obj == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  DWORD result = WaitForMutex(obj, milliseconds);
  Unref(obj);
  return result;
}

KORVAPI BOOL WINAPI ReleaseMutex(HANDLE mutex) {
  MutexObject *obj = RefHandle(mutex);
  if (obj == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  BOOL ok = FALSE;
  bool released = false;
  {
    std::lock_guard<std::mutex> lk(obj->m);
    EnsureThisProcess(obj);
    if (obj->owner != ThisThread() || obj->count == 0) {
      SetLastError(ERROR_NOT_OWNER);
    } else {
      if (--obj->count == 0) {
        if (obj->fd >= 0) {
          WriteOwnerRecord(obj->fd, 0);
          ByteLock(obj->fd, F_UNLCK, kOwnerByte, false);
        }
        obj->owner = 0;
        obj->cv.notify_all();
        released = ForgetOwned(obj);
      }
      ok = TRUE;
    }
  }
  if (released) Unref(obj);  // the reference ownership held
  Unref(obj);
  return ok;
}
