// Hive files of the registry: a versioned line format (one K line per key, one V line per
// value, names percent-escaped, data in hex, an end record counting and checking the rest),
// parsed with every bound checked, cached per process by file identity, and replaced whole
// on every change.
#include "registry/registry_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "files/file_internal.h"

namespace korvplat {
namespace {

// Tested against the file size before the buffer is allocated, so an oversized file costs no
// memory.
constexpr size_t kMaxHiveBytes = 64u * 1024u * 1024u;
constexpr const char *kHiveFiles[kHiveCount] = {"machine.hive", "users.hive"};

// The last parsed copy of one hive with the identity of the file it came from. The copy is const
// and shared: a reader keeps its own reference, so replacing the cached one does not affect calls
// in progress.
struct HiveCache {
  std::mutex lock;
  std::string file;  // host path the copy came from
  // All zero when the copy stands for a missing file; ReadHive takes inode 0 as that mark.
  struct stat st {};
  std::shared_ptr<const RegHive> hive;
};

HiveCache g_cache[kHiveCount];

// Indexes kHiveFiles without a check, so callers test the hive number first. Empty when there is
// no machine root.
std::string HivePath(int hive) {
  std::string dir = MachineStateDir("registry");
  if (dir.empty()) return dir;
  return dir + "/" + kHiveFiles[hive];
}

// A hive with just the root key. The root has id 1 because 0 means "predefined key" in the
// handles.
std::shared_ptr<RegHive> EmptyHive() {
  auto hive = std::make_shared<RegHive>();
  RegKey root;
  root.id = 1;
  hive->keys[std::u16string()] = root;
  return hive;
}

// The leading "@" keeps an empty name from becoming an empty field. Spaces and control characters
// are escaped because they separate fields and lines: "A B" becomes "@A%20B". The percent sign is
// escaped so that Unescape can tell it from an escape; UTF-8 bytes above 0x7F pass unchanged.
std::string Escape(const std::u16string &text) {
  std::string utf8 = WideToUtf8(text);
  std::string out = "@";
  for (unsigned char c : utf8) {
    if (c <= 0x20 || c == '%' || c == 0x7F) {
      char buf[4];
      std::snprintf(buf, sizeof(buf), "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unescape(const std::string &field, std::u16string *out) {
  if (field.empty() || field[0] != '@') return false;
  std::string utf8;
  for (size_t i = 1; i < field.size(); ++i) {
    if (field[i] != '%') {
      utf8 += field[i];
      continue;
    }
    // Both hex digits must lie inside the field: "@%20" has size 4 and passes at i = 1, while
    // "@%2" is refused.
    if (i + 2 >= field.size()) return false;
    int hi = HexDigit(field[i + 1]), lo = HexDigit(field[i + 2]);
    if (hi < 0 || lo < 0) return false;
    utf8 += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  *out = Utf8ToWide(utf8);
  return true;
}

bool Unhex(const std::string &field, std::string *out) {
  // After the "@" the digits must come in pairs; "@" alone is empty data.
  if (field.empty() || field[0] != '@' || (field.size() - 1) % 2 != 0) return false;
  out->clear();
  out->reserve((field.size() - 1) / 2);
  for (size_t i = 1; i + 1 < field.size(); i += 2) {
    int hi = HexDigit(field[i]), lo = HexDigit(field[i + 1]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// Takes decimal digits only, so a sign, a space or an empty field fails. Twenty digits are enough
// for the largest 64-bit number.
bool ParseU64(const std::string &field, uint64_t *out) {
  if (field.empty() || field.size() > 20) return false;
  uint64_t v = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  *out = v;
  return true;
}

// Splits at every single space, so two spaces in a row or one at the end add an empty field. Parse
// then sees a wrong field count and refuses the line.
std::vector<std::string> Fields(const std::string &line) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos <= line.size()) {
    size_t next = line.find(' ', pos);
    if (next == std::string::npos) next = line.size();
    out.push_back(line.substr(pos, next - pos));
    pos = next + 1;
  }
  return out;
}

// FNV-1a over the bytes, as 16 hex digits: the check word of the end record.
std::string CheckWord(const std::string &bytes, size_t count) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < count; ++i) {
    h ^= static_cast<unsigned char>(bytes[i]);
    h *= 0x100000001b3ull;
  }
  char text[20];
  std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(h));
  return text;
}

size_t LineCount(const std::string &bytes, size_t count) {
  size_t lines = 0;
  for (size_t i = 0; i < count; ++i) lines += bytes[i] == '\n';
  return lines;
}

// The end record a hive is written with: "E <lines before it> <check word>" and a line end.
std::string EndRecord(const std::string &body) {
  std::string out("E ");
  out += std::to_string(LineCount(body, body.size()));
  out += ' ';
  out += CheckWord(body, body.size());
  out += '\n';
  return out;
}

// How many leading bytes of a sealed hive are its records: the file must end in an end
// record that counts and checks them, or it is cut or damaged (npos).
size_t SealedLength(const std::string &bytes) {
  if (bytes.empty() || bytes.back() != '\n') return std::string::npos;
  // The search starts before the final line end and so finds the one that closes the last record;
  // what follows it is the end record.
  size_t start = bytes.size() >= 2 ? bytes.rfind('\n', bytes.size() - 2) : std::string::npos;
  if (start == std::string::npos) return std::string::npos;
  ++start;
  // The end record is computed again from the bytes before it and compared as text, which tests
  // line count and check word together. With a version, an N and one K line before it, it must
  // begin "E 3 ".
  return bytes.compare(start, std::string::npos, EndRecord(bytes.substr(0, start))) == 0 ? start : std::string::npos;
}

// A key path below the root: every component has a name.
bool WholeKeyPath(const std::u16string &path) {
  if (path.empty()) return true;
  if (path.front() == u'\\' || path.back() == u'\\') return false;
  return path.find(u"\\\\") == std::u16string::npos;
}

LONG Parse(const std::string &file, std::shared_ptr<RegHive> *out) {
  // Version 2 ends in an end record; version 1 (written before it) has none.
  static const char kSealed[] = "KORVREG 2\n";
  size_t length = file.size();
  if (file.compare(0, sizeof(kSealed) - 1, kSealed) == 0) {
    length = SealedLength(file);
    if (length == std::string::npos) return ERROR_BADDB;
  } else if (file.compare(0, 10, "KORVREG 1\n") != 0 && file != "KORVREG 1") {
    return ERROR_BADDB;  // an empty or cut file included: a missing hive is the empty one
  }
  const std::string bytes = file.substr(0, length);
  auto hive = std::make_shared<RegHive>();
  RegKey *current = nullptr;
  size_t pos = 0;
  bool first = true;
  uint64_t maxId = 1;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    // The version line was already checked above.
    if (first) {
      first = false;
      continue;
    }
    if (line.empty()) continue;
    std::vector<std::string> f = Fields(line);
    if (f[0] == "N" && f.size() == 2) {
      if (!ParseU64(f[1], &hive->nextId)) return ERROR_BADDB;
    } else if (f[0] == "K" && f.size() == 4) {
      RegKey key;
      if (!ParseU64(f[1], &key.id) || !ParseU64(f[2], &key.lastWrite) || !Unescape(f[3], &key.path)) return ERROR_BADDB;
      std::u16string folded = FoldName(key.path);
      // Id 0 is kept for predefined keys, and two paths that fold to the same text would be one
      // key to every lookup.
      if (key.id == 0 || hive->keys.count(folded) != 0 || !WholeKeyPath(key.path)) return ERROR_BADDB;
      if (key.id > maxId) maxId = key.id;
      // The V lines that follow belong to this key until the next K line, so a V line before any K
      // line is refused.
      current = &(hive->keys[folded] = key);
    } else if (f[0] == "V" && f.size() == 4 && current != nullptr) {
      RegValue value;
      uint64_t type = 0;
      if (!ParseU64(f[1], &type) || type > 0xFFFFFFFFull || !Unescape(f[2], &value.name) || !Unhex(f[3], &value.data))
        return ERROR_BADDB;
      value.type = static_cast<DWORD>(type);
      current->values.push_back(std::move(value));
    } else {
      return ERROR_BADDB;
    }
  }
  // The root must be there before the parent check, because every top-level key has it as parent.
  if (hive->keys.count(std::u16string()) == 0) {
    RegKey root;
    root.id = 1;
    hive->keys[std::u16string()] = root;
  }
  // Every key's parent must be there too.
  for (const auto &entry : hive->keys) {
    size_t slash = entry.first.find_last_of(u'\\');
    std::u16string parent = (slash == std::u16string::npos) ? std::u16string() : entry.first.substr(0, slash);
    if (!entry.first.empty() && hive->keys.count(parent) == 0) return ERROR_BADDB;
  }
  // The next id must lie above all ids in use: with "N 5" and a key of id 9 it becomes 10.
  // Otherwise a new key could share an id with an old one and FindRefKey could not tell them
  // apart.
  if (hive->nextId <= maxId) hive->nextId = maxId + 1;
  *out = hive;
  return ERROR_SUCCESS;
}

// Writes the text Parse reads. A REG_DWORD named "Size" with value 1 becomes "V 4 @Size
// @01000000". The end record covers everything before it, the version line included.
std::string Serialize(const RegHive &hive) {
  std::string out = "KORVREG 2\nN " + std::to_string(hive.nextId) + "\n";
  static const char kHex[] = "0123456789ABCDEF";
  for (const auto &entry : hive.keys) {
    const RegKey &key = entry.second;
    out += "K " + std::to_string(key.id) + " " + std::to_string(key.lastWrite) + " " + Escape(key.path) + "\n";
    for (const RegValue &v : key.values) {
      out += "V " + std::to_string(v.type) + " " + Escape(v.name) + " @";
      for (unsigned char c : v.data) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
      out += "\n";
    }
  }
  return out + EndRecord(out);
}

// Compares device, inode, size and both times to the nanosecond, so a file replaced by one of
// equal length still counts as changed.
bool SameStat(const struct stat &a, const struct stat &b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

LONG LoadHiveFile(const std::string &file, struct stat *st, std::shared_ptr<RegHive> *out) {
  FILE *f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) {
    // Only a missing file counts as an empty registry. Any other failure to open is reported, or
    // the next change would write an almost empty hive over existing data.
    if (errno != ENOENT) return ERROR_CANTREAD;
    *st = {};
    *out = EmptyHive();
    return ERROR_SUCCESS;
  }
  // The identity is taken from the open file and not from its path, so it belongs to the bytes
  // read here even if the path is replaced meanwhile.
  if (fstat(fileno(f), st) != 0 || st->st_size < 0 || static_cast<size_t>(st->st_size) > kMaxHiveBytes) {
    std::fclose(f);
    return ERROR_BADDB;
  }
  std::string bytes(static_cast<size_t>(st->st_size), '\0');
  size_t n = bytes.empty() ? 0 : std::fread(&bytes[0], 1, bytes.size(), f);
  std::fclose(f);
  if (n != bytes.size()) return ERROR_CANTREAD;
  return Parse(bytes, out);
}

}  // namespace

std::u16string RegLeafName(const std::u16string &path) {
  size_t slash = path.find_last_of(u'\\');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// Returns the direct children of a folded path. The keys are sorted, so all paths below it stand
// together from lower_bound on: for "a" the prefix is "a\", which takes "a\b" and skips "a\b\c" as
// a grandchild. The pointers are valid as long as the hive is.
std::vector<const RegKey *> RegChildren(const RegHive &hive, const std::u16string &foldedPath) {
  std::vector<const RegKey *> out;
  std::u16string prefix = foldedPath.empty() ? std::u16string() : foldedPath + u"\\";
  for (auto it = hive.keys.lower_bound(prefix); it != hive.keys.end(); ++it) {
    const std::u16string &p = it->first;
    if (p.compare(0, prefix.size(), prefix) != 0) break;
    if (p.size() == prefix.size()) continue;  // the key itself (the root)
    if (p.find(u'\\', prefix.size()) != std::u16string::npos) continue;
    out.push_back(&it->second);
  }
  return out;
}

std::string HiveFilePath(int hive) { return hive >= 0 && hive < kHiveCount ? HivePath(hive) : std::string(); }

LONG ReadHive(int hive, std::shared_ptr<const RegHive> *out) {
  if (hive < 0 || hive >= kHiveCount) return ERROR_INVALID_PARAMETER;
  std::string file = HivePath(hive);
  if (file.empty()) return ERROR_CANTOPEN;
  HiveCache &cache = g_cache[hive];
  std::lock_guard<std::mutex> guard(cache.lock);
  struct stat now {};
  bool present = stat(file.c_str(), &now) == 0;
  // The cached copy is used when the path is the same and the file is either missing both times or
  // unchanged. This is how a write by another process is noticed.
  if (cache.hive && cache.file == file && present == (cache.st.st_ino != 0) && (!present || SameStat(now, cache.st))) {
    *out = cache.hive;
    return ERROR_SUCCESS;
  }
  std::shared_ptr<RegHive> loaded;
  struct stat st {};
  LONG rc = LoadHiveFile(file, &st, &loaded);
  // A failed load leaves the cache as it was and returns the error, not the older copy.
  if (rc != ERROR_SUCCESS) return rc;
  cache.file = file;
  cache.st = st;
  cache.hive = loaded;
  *out = loaded;
  return ERROR_SUCCESS;
}

// Lock, read, change a private copy, write. An error from `change` discards the copy, however far
// it got, and so does leaving `changed` false, so opening an existing key writes nothing.
LONG ChangeHive(int hive, const std::function<LONG(RegHive *, bool *changed)> &change) {
  if (hive < 0 || hive >= kHiveCount) return ERROR_INVALID_PARAMETER;
  std::string file = HivePath(hive);
  if (file.empty()) return ERROR_CANTOPEN;
  // Taken before the read, so that the change is built on the newest hive and two writers do not
  // lose each other's work.
  MachineLock lock(file);
  std::shared_ptr<const RegHive> current;
  LONG rc = ReadHive(hive, &current);
  if (rc != ERROR_SUCCESS) return rc;
  RegHive copy = *current;
  bool changed = false;
  rc = change(&copy, &changed);
  if (rc != ERROR_SUCCESS || !changed) return rc;
  // Never a hive that would not read back: the next call would find the registry unreadable.
  std::string bytes = Serialize(copy);
  std::shared_ptr<RegHive> check;
  if (Parse(bytes, &check) != ERROR_SUCCESS) return ERROR_BADDB;
  // The cache is not updated here; the next ReadHive compares the file's identity and loads the
  // new one.
  DWORD written = ReplaceHostFile(file, bytes);
  if (written != ERROR_SUCCESS) return ERROR_CANTWRITE;
  return ERROR_SUCCESS;
}

}  // namespace korvplat
