// Mapping of Windows paths into the machine root, with case-insensitive lookup of
// every component, so that "C:\WINDOWS\a.ini" and "c:\windows\A.INI" are one file;
// mappings made are kept while the folder that holds their last component is unchanged.
#include "machine/machine_root.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

namespace korvplat {

// The machine variable's text, as getenv gives it. The entry found last is kept with the
// environment array and its place there: while the array is the same one, every place before
// it still holds an entry, and the place still holds that entry with the variable's name, its
// text is read from it without a search (a variable set again gets a new entry, one unset
// moves the entries after it, and a text changed in place is read as it is now).
static const char *MachineVariable() {
  static const size_t kNameChars = std::strlen(kMachineEnv);
  thread_local char **seenArray = nullptr;
  thread_local size_t seenPlace = 0;
  thread_local const char *seenEntry = nullptr;
  char **array = environ;
  auto named = [](const char *entry) {
    return entry != nullptr && std::strncmp(entry, kMachineEnv, kNameChars) == 0 && entry[kNameChars] == '=';
  };
  if (array != nullptr && array == seenArray && seenEntry != nullptr) {
    size_t place = 0;
    while (place < seenPlace && array[place] != nullptr) ++place;
    if (place == seenPlace && array[place] == seenEntry && named(seenEntry)) return seenEntry + kNameChars + 1;
  }
  seenArray = array;
  seenEntry = nullptr;
  const char *value = std::getenv(kMachineEnv);
  if (value == nullptr || array == nullptr) return value;
  for (size_t place = 0; array[place] != nullptr; ++place) {
    if (array[place] + kNameChars + 1 == value && named(array[place])) {
      seenPlace = place;
      seenEntry = array[place];
      break;
    }
  }
  return value;
}

const std::string &MachineRoot() {
  // This thread's copy, made again whenever the variable's text changes.
  thread_local std::string seen, root;
  const char *value = MachineVariable();
  if (value == nullptr) value = "";
  if (seen != value) {
    seen = value;
    root = seen;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
  }
  return root;
}

size_t WideLen(LPCWSTR text) {
  size_t n = 0;
  if (text == nullptr) return 0;
  while (text[n] != 0) ++n;
  return n;
}

// UTF-8 of `n` UTF-16 units, written into one buffer sized for the most a unit takes (three
// bytes; a surrogate pair, two units, takes four).
static std::string Utf8Of(const char16_t *text, size_t n) {
  std::string out(n * 3, '\0');
  char *p = out.data();
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = text[i];
    if (c < 0x80) {
      p[k++] = static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x800) {
      p[k++] = static_cast<char>(0xC0 | (c >> 6));
      p[k++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      p[k++] = static_cast<char>(0xE0 | (c >> 12));
      p[k++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      p[k++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      p[k++] = static_cast<char>(0xF0 | (c >> 18));
      p[k++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      p[k++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      p[k++] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out.resize(k);
  return out;
}

std::string WideToUtf8(const std::u16string &text) { return Utf8Of(text.data(), text.size()); }

std::string WideToUtf8(LPCWSTR text) {
  if (text == nullptr) return std::string();
  return Utf8Of(text, WideLen(text));
}

std::u16string Utf8ToWide(const std::string &text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    uint32_t c = 0xFFFD;
    size_t need = 0;
    if (b < 0x80) { c = b; need = 0; }
    else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; need = 1; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; need = 2; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; need = 3; }
    else { out += u'\xFFFD'; ++i; continue; }
    bool ok = true;
    for (size_t k = 1; k <= need; ++k) {
      if (i + k >= text.size()) { ok = false; break; }
      unsigned char t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (t & 0x3F);
    }
    if (!ok) { out += u'\xFFFD'; ++i; continue; }
    i += need + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

bool MakeHostDirs(const std::string &hostDir) {
  if (hostDir.empty()) return false;
  std::string cur;
  size_t pos = 0;
  while (pos <= hostDir.size()) {
    size_t next = hostDir.find('/', pos);
    if (next == std::string::npos) next = hostDir.size();
    cur = hostDir.substr(0, next);
    if (!cur.empty()) {
      struct stat st;
      if (stat(cur.c_str(), &st) != 0) {
        if (mkdir(cur.c_str(), 0777) == 0) ForgetMappedPaths();
        else if (errno != EEXIST) return false;
      } else if (!S_ISDIR(st.st_mode)) {
        return false;
      }
    }
    pos = next + 1;
  }
  return true;
}

std::string MachineStateDir(const char *name) {
  static std::mutex lock;
  static std::set<std::string> *made = new std::set<std::string>;  // folders made in this process
  const std::string &root = MachineRoot();
  if (root.empty() || name == nullptr) return std::string();
  std::string dir = root + "/" + name;
  std::lock_guard<std::mutex> guard(lock);
  if (made->count(dir) != 0) {
    // Made before: one stat tells whether it is still there (a test may remove the machine).
    struct stat st;
    if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
    made->erase(dir);
  }
  if (!MakeHostDirs(dir)) return std::string();
  if (made->size() >= 256) made->clear();
  made->insert(dir);
  return dir;
}

static char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive compare of two UTF-8 names (ASCII letters folded; other
// characters compared as they are, which is what the driver's names need).
static bool SameName(const char *a, const std::string &b) {
  size_t n = std::strlen(a);
  if (n != b.size()) return false;
  for (size_t i = 0; i < n; ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Finds the entry of `dir` whose name equals `name` without regard to case; an
// exact match wins. Returns the name as it exists, or `name` itself.
static std::string ResolveComponent(const std::string &dir, const std::string &name) {
  struct stat st;
  std::string exact = dir + "/" + name;
  if (lstat(exact.c_str(), &st) == 0) return name;
  DIR *d = opendir(dir.c_str());
  if (d == nullptr) return name;
  std::string found = name;
  while (struct dirent *e = readdir(d)) {
    if (SameName(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

// ---- Kept mappings ----
//
// A mapping depends on the entries of every folder on its way. It is used again when the
// folder that holds its last component is the very folder it was (device, inode, change
// time) with the same entries (modification time): a name made, renamed or removed there by
// any process moves that time on. The time only tells changes apart once it lies further in
// the past than the host's timestamp granularity, so a folder changed within the last moments
// keys nothing. The folders above are trusted to keep the spelling they were found under
// while the folder below is reached through them.

static constexpr long long kSettledNanoseconds = 200LL * 1000 * 1000;
static constexpr size_t kMaxKeptMappings = 512;

struct KeptMapping {
  std::string host;
  MappedFolder folder;
  unsigned generation = 0;
};

static std::mutex g_keptLock;
static std::unordered_map<std::string, KeptMapping> *g_kept = new std::unordered_map<std::string, KeptMapping>;
static std::atomic<unsigned> g_generation{0};

static long long Nanoseconds(const struct timespec &ts) {
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

static bool SameTime(const struct timespec &a, const struct timespec &b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

static std::string FolderOf(const std::string &host) {
  size_t slash = host.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : host.substr(0, slash);
}

// Looks at the folder of `host`; `startedNs` is when the mapping began to be made.
static void LookAtFolder(const std::string &host, long long startedNs, MappedFolder *folder) {
  *folder = MappedFolder{};
  struct stat st;
  if (stat(FolderOf(host).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  folder->exists = true;
  folder->dev = st.st_dev;
  folder->ino = st.st_ino;
  folder->mtime = st.st_mtim;
  folder->ctime = st.st_ctim;
  folder->settled = Nanoseconds(st.st_mtim) < startedNs - kSettledNanoseconds &&
                    Nanoseconds(st.st_ctim) < startedNs - kSettledNanoseconds;
}

static long long NowNanoseconds() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

bool SameMappedFolder(const MappedFolder &a, const MappedFolder &b) {
  return a.exists && b.exists && a.dev == b.dev && a.ino == b.ino && SameTime(a.mtime, b.mtime) &&
         SameTime(a.ctime, b.ctime);
}

void ForgetMappedPaths() { g_generation.fetch_add(1); }

static bool WalkWindowsPath(const std::string &root, const std::string &p, std::string *host);

bool MapWindowsPath(LPCWSTR path, std::string *host) {
  MappedFolder folder;
  return MapWindowsPathEx(path, true, host, &folder);
}

bool MapWindowsPathEx(LPCWSTR path, bool useCache, std::string *host, MappedFolder *folder) {
  if (host == nullptr || folder == nullptr) return false;
  host->clear();
  *folder = MappedFolder{};
  const std::string &root = MachineRoot();
  if (root.empty() || path == nullptr || path[0] == 0) return false;
  std::string p = WideToUtf8(path);
  for (char &c : p)
    if (c == '/') c = '\\';
  // The key is built in this thread's buffer, and a kept mapping copied straight to the caller.
  thread_local std::string key;
  key.assign(root);
  key += '\n';
  key += p;
  const unsigned generation = g_generation.load();
  if (useCache) {
    MappedFolder kept;
    bool found = false;
    {
      std::lock_guard<std::mutex> guard(g_keptLock);
      auto it = g_kept->find(key);
      if (it != g_kept->end() && it->second.generation == generation) {
        *host = it->second.host;
        kept = it->second.folder;
        found = true;
      }
    }
    if (found) {
      MappedFolder now;
      LookAtFolder(*host, NowNanoseconds(), &now);
      if (SameMappedFolder(now, kept)) {
        *folder = kept;
        return true;
      }
      host->clear();
    }
  }
  const long long started = NowNanoseconds();
  if (!WalkWindowsPath(root, p, host)) return false;
  LookAtFolder(*host, started, folder);
  if (folder->exists && folder->settled) {
    std::lock_guard<std::mutex> guard(g_keptLock);
    if (g_kept->size() >= kMaxKeptMappings) g_kept->clear();
    KeptMapping &entry = (*g_kept)[key];
    entry.host = *host;
    entry.folder = *folder;
    entry.generation = generation;
  }
  return true;
}

// Maps `p` (separators already "\\") by walking the machine folder.
static bool WalkWindowsPath(const std::string &root, const std::string &p, std::string *host) {
  std::string base;               // host folder the components hang below
  std::vector<std::string> parts;  // components below it
  size_t rest = 0;
  size_t kept = 0;                 // leading parts ".." never removes (a UNC path's share)
  if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
    // UNC: \\server\share\... ; the server and the share are the first two parts.
    size_t s = p.find('\\', 2);
    std::string server = p.substr(2, s == std::string::npos ? std::string::npos : s - 2);
    if (server.empty() || server == "." || server == "?" || server == "..") return false;
    base = root + "/unc";
    std::string srv;
    for (char c : server) srv += LowerAscii(c);
    base += "/" + srv;
    rest = (s == std::string::npos) ? p.size() : s + 1;
    kept = 1;
  } else if (p.size() >= 2 && p[1] == ':' &&
             ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z'))) {
    base = root + "/drives/";
    base += LowerAscii(p[0]);
    rest = 2;
    if (rest < p.size() && p[rest] == '\\') ++rest;
  } else if (p[0] == '\\') {
    base = root + "/drives/c";
    rest = 1;
  } else {
    base = root + "/drives/c";
    rest = 0;
  }

  // Split the remainder and resolve "." and ".." lexically.
  size_t pos = rest;
  while (pos <= p.size()) {
    size_t next = p.find('\\', pos);
    if (next == std::string::npos) next = p.size();
    std::string comp = p.substr(pos, next - pos);
    if (comp.empty() || comp == ".") {
      // skip
    } else if (comp == "..") {
      if (parts.size() > kept) parts.pop_back();
    } else {
      if (comp.find(':') != std::string::npos) return false;  // streams and stray drives
      parts.push_back(comp);
    }
    pos = next + 1;
  }

  std::string out = base;
  for (const std::string &comp : parts) {
    const std::string found = ResolveComponent(out, comp);  // looked up under the path so far
    out += '/';
    out += found;
  }
  *host = out;
  return true;
}

}  // namespace korvplat
