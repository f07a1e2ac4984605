// The INI profile API: section, key and list reads, key and section writes. A parsed copy of
// each recent file is kept and trusted while the file on disk is unchanged; every write
// rewrites the whole file through a copy renamed over it, under a machine-wide lock, before
// the call returns, so that no process ever sees a half-written or stale file.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "files/file_internal.h"
#include "platform/text.h"
#include "platform_test/files_controls.h"

namespace korvplat {
namespace {

constexpr size_t kMaxIniFileBytes = 32u * 1024u * 1024u;

enum class LineKind { kBlank, kComment, kSection, kEntry };

struct ParsedLine {
  LineKind kind = LineKind::kBlank;
  std::u16string name;   // section name or key
  std::u16string value;  // entry value, blanks trimmed, quotes kept
  bool hasValue = false;
};

struct IniLine {
  std::string raw;       // the line's bytes as stored, without its line end
  std::string ending;    // its line end as stored ("\r\n", "\n" or nothing)
  ParsedLine parsed;     // what the line's text says
};

struct IniFile {
  std::vector<IniLine> lines;
  bool unicode = false;  // UTF-16LE with a byte-order mark
  bool existed = false;
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string Trim(const std::u16string &s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::u16string Wide(LPCWSTR text) { return text == nullptr ? std::u16string() : std::u16string(text, WideLen(text)); }

// Cuts a text written into a file at its first line break, so a value can never add lines.
std::u16string OneLine(const std::u16string &s) {
  size_t cut = s.find_first_of(u"\r\n");
  return cut == std::u16string::npos ? s : s.substr(0, cut);
}

ParsedLine Parse(const std::u16string &text) {
  ParsedLine p;
  std::u16string t = Trim(text);
  if (t.empty()) return p;
  if (t[0] == u';') {
    p.kind = LineKind::kComment;
    return p;
  }
  if (t[0] == u'[') {
    size_t close = t.find(u']');
    p.kind = LineKind::kSection;
    p.name = Trim(t.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1));
    return p;
  }
  p.kind = LineKind::kEntry;
  size_t eq = t.find(u'=');
  if (eq == std::u16string::npos) {
    p.name = t;
  } else {
    p.name = Trim(t.substr(0, eq));
    p.value = Trim(t.substr(eq + 1));
    p.hasValue = true;
  }
  return p;
}

// Every ANSI code page of the machine holds the 7-bit characters as themselves (no lead
// byte is below 0x81): a line of them alone converts without a code-page call.
bool SevenBit(const std::string &raw) {
  for (char c : raw)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::u16string Decode(const std::string &raw, bool unicode) {
  std::u16string out;
  if (raw.empty()) return out;
  if (unicode) {
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
      out += static_cast<char16_t>(static_cast<unsigned char>(raw[i]) | (static_cast<unsigned char>(raw[i + 1]) << 8));
    return out;
  }
  if (SevenBit(raw)) return std::u16string(raw.begin(), raw.end());
  int n = MultiByteToWideChar(CP_ACP, 0, raw.data(), static_cast<int>(raw.size()), nullptr, 0);
  if (n > 0) {
    out.resize(static_cast<size_t>(n));
    n = MultiByteToWideChar(CP_ACP, 0, raw.data(), static_cast<int>(raw.size()), &out[0], n);
  }
  if (n <= 0) {  // not text of the code page: keep each byte as one character
    out.clear();
    for (unsigned char c : raw) out += static_cast<char16_t>(c);
  }
  return out;
}

std::string Encode(const std::u16string &text, bool unicode) {
  std::string out;
  if (text.empty()) return out;
  if (unicode) {
    for (char16_t c : text) {
      out += static_cast<char>(c & 0xFF);
      out += static_cast<char>(c >> 8);
    }
    return out;
  }
  bool sevenBit = true;
  for (char16_t c : text) sevenBit = sevenBit && c < 0x80;
  if (sevenBit) return std::string(text.begin(), text.end());
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (n > 0) {
    out.resize(static_cast<size_t>(n));
    n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  }
  if (n <= 0) {
    out.clear();
    for (char16_t c : text) out += static_cast<char>(c < 0x100 ? c : u'?');
  }
  return out;
}

// A line as a write stores it: its text is what a later read of the file finds (a character
// the code page lacks reads back as the code page writes it).
IniLine MakeLine(const std::u16string &text, bool unicode) {
  IniLine line;
  line.raw = Encode(text, unicode);
  line.parsed = Parse(Decode(line.raw, unicode));
  line.ending = unicode ? std::string("\r\0\n\0", 4) : std::string("\r\n");
  return line;
}

// The file an INI call means: a name without a folder lives in the Windows folder.
DWORD ResolveIniPath(LPCWSTR fileName, std::string *host) {
  std::u16string name = fileName == nullptr ? std::u16string(u"win.ini") : Wide(fileName);
  if (name.empty()) return ERROR_PATH_NOT_FOUND;
  if (name.find_first_of(u"\\/:") == std::u16string::npos) name = u"C:\\Windows\\" + name;
  return MapFilePath(name.c_str(), true, host);
}

// Reads the whole file; `*exists` false (and success) when there is none.
DWORD ReadIniBytes(const std::string &host, std::string *bytes, bool *exists) {
  bytes->clear();
  *exists = false;
  FILE *f = std::fopen(host.c_str(), "rb");
  if (f == nullptr) {
    if (errno == ENOENT) return ERROR_SUCCESS;  // a missing file reads as empty
    return ErrorFromErrno(errno, host);
  }
  char chunk[65536];
  size_t n = 0;
  DWORD error = ERROR_SUCCESS;
  while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) {
    bytes->append(chunk, n);
    if (bytes->size() > kMaxIniFileBytes) {
      error = ERROR_INVALID_DATA;
      break;
    }
  }
  if (std::ferror(f)) error = ERROR_READ_FAULT;
  std::fclose(f);
  if (error != ERROR_SUCCESS) {
    bytes->clear();
    return error;
  }
  *exists = true;
  return ERROR_SUCCESS;
}

std::atomic<DWORD> g_iniParses{0};

void ParseIni(const std::string &bytes, bool exists, IniFile *ini) {
  g_iniParses.fetch_add(1, std::memory_order_relaxed);
  ini->lines.clear();
  ini->existed = exists;
  ini->unicode = false;
  size_t pos = 0;
  size_t size = bytes.size();
  if (size >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    ini->unicode = true;
    pos = 2;
    // A stray last byte is half a character: dropped, so what is written after it stays
    // on whole characters.
    if (size % 2 != 0) --size;
  }
  while (pos < size) {
    IniLine line;
    size_t end = pos;
    if (ini->unicode) {
      while (end + 1 < size && !(bytes[end] == '\n' && bytes[end + 1] == 0)) end += 2;
      if (end + 1 >= size) end = size;
      size_t stop = end;
      if (stop >= pos + 2 && bytes[stop - 2] == '\r' && bytes[stop - 1] == 0) stop -= 2;
      line.raw = bytes.substr(pos, stop - pos);
      line.ending = bytes.substr(stop, (end < size ? end + 2 : end) - stop);
      pos = end < size ? end + 2 : end;
    } else {
      end = bytes.find('\n', pos);
      if (end == std::string::npos) end = size;
      size_t stop = end;
      if (stop > pos && bytes[stop - 1] == '\r') --stop;
      line.raw = bytes.substr(pos, stop - pos);
      line.ending = bytes.substr(stop, (end < size ? end + 1 : end) - stop);
      pos = end < size ? end + 1 : end;
    }
    line.parsed = Parse(Decode(line.raw, ini->unicode));
    ini->lines.push_back(std::move(line));
  }
}

// ---- The parsed copies ----
//
// A copy is trusted without reading the file while the file's identity, size, modification
// and change times are those seen when the copy was last checked, and the change time was
// then already older than the times' granularity: any later change to the file gets a later
// change time. Otherwise the file is read again and compared with the bytes the copy came
// from; only different bytes are parsed again.

struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  struct timespec mtime = {0, 0};
  struct timespec ctime = {0, 0};
};

bool SameStamp(const FileStamp &a, const FileStamp &b) {
  return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime.tv_sec == b.mtime.tv_sec &&
         a.mtime.tv_nsec == b.mtime.tv_nsec && a.ctime.tv_sec == b.ctime.tv_sec && a.ctime.tv_nsec == b.ctime.tv_nsec;
}

struct CachedIni {
  std::string host;
  IniFile ini;
  std::string bytes;       // the file's content the copy stands for
  FileStamp stamp;
  bool trusted = false;    // the stamp alone shows a change
  unsigned long long used = 0;
};

constexpr size_t kCachedFiles = 16;
// Margin past a change time after which a change is sure to show in the times (file systems
// with whole-second times get two seconds).
constexpr long long kSettleNs = 100000000ll;
constexpr long long kSettleWholeSecondsNs = 2000000000ll;

std::mutex g_cacheLock;
std::vector<std::unique_ptr<CachedIni>> g_cache;
unsigned long long g_cacheClock = 0;

FileStamp StampOf(const struct stat &st) {
  FileStamp s;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  s.ctime = st.st_ctim;
  return s;
}

// True when a change made after `now` is sure to give the file another change time.
bool Settled(const FileStamp &stamp, const struct timespec &now) {
  long long age = (static_cast<long long>(now.tv_sec) - static_cast<long long>(stamp.ctime.tv_sec)) * 1000000000ll +
                  (now.tv_nsec - stamp.ctime.tv_nsec);
  return age > (stamp.ctime.tv_nsec == 0 ? kSettleWholeSecondsNs : kSettleNs);
}

CachedIni *FindCached(const std::string &host) {
  for (const std::unique_ptr<CachedIni> &entry : g_cache)
    if (entry->host == host) return entry.get();
  return nullptr;
}

// A slot for `host`: a new one, or the least recently used one when the cache is full.
CachedIni *NewCached(const std::string &host) {
  CachedIni *slot = nullptr;
  if (g_cache.size() < kCachedFiles) {
    g_cache.push_back(std::make_unique<CachedIni>());
    slot = g_cache.back().get();
  } else {
    slot = g_cache.front().get();
    for (const std::unique_ptr<CachedIni> &entry : g_cache)
      if (entry->used < slot->used) slot = entry.get();
    *slot = CachedIni();
  }
  slot->host = host;
  return slot;
}

void ForgetCached(const std::string &host) {
  for (size_t i = 0; i < g_cache.size(); ++i) {
    if (g_cache[i]->host != host) continue;
    g_cache.erase(g_cache.begin() + static_cast<long>(i));
    return;
  }
}

// The parsed copy of `host` as the file now is, under g_cacheLock. A missing file is an
// empty copy that did not exist. On an error the file's copy is dropped.
DWORD CurrentIni(const std::string &host, CachedIni **out) {
  *out = nullptr;
  CachedIni *entry = FindCached(host);
  struct timespec now = {0, 0};
  bool clock = clock_gettime(CLOCK_REALTIME, &now) == 0;
  struct stat st;
  bool present = stat(host.c_str(), &st) == 0;
  FileStamp stamp;
  if (present) stamp = StampOf(st);
  if (entry != nullptr) {
    if (!present && errno == ENOENT && !entry->ini.existed) {
      entry->used = ++g_cacheClock;
      *out = entry;
      return ERROR_SUCCESS;
    }
    if (present && entry->ini.existed && entry->trusted && SameStamp(stamp, entry->stamp)) {
      entry->used = ++g_cacheClock;
      *out = entry;
      return ERROR_SUCCESS;
    }
  }
  std::string bytes;
  bool exists = false;
  DWORD error = ReadIniBytes(host, &bytes, &exists);
  if (error != ERROR_SUCCESS) {
    ForgetCached(host);
    return error;
  }
  // Times older than their granularity before they were taken: a change after them shows.
  bool trusted = clock && present && exists && Settled(stamp, now);
  if (entry == nullptr || entry->ini.existed != exists || entry->bytes != bytes) {
    if (entry == nullptr) entry = NewCached(host);
    ParseIni(bytes, exists, &entry->ini);
    entry->bytes.swap(bytes);
  }
  entry->stamp = stamp;
  entry->trusted = trusted;
  entry->used = ++g_cacheClock;
  *out = entry;
  return ERROR_SUCCESS;
}

std::string Serialize(const IniFile &ini) {
  size_t size = ini.unicode ? 2 : 0;
  for (const IniLine &line : ini.lines) size += line.raw.size() + line.ending.size();
  std::string out;
  out.reserve(size);
  if (ini.unicode) out += "\xFF\xFE";
  for (const IniLine &line : ini.lines) {
    out += line.raw;
    out += line.ending;
  }
  return out;
}

// Index of the header line of the first section of that name, or -1.
long FindSection(const IniFile &ini, const std::u16string &name) {
  std::u16string want = Trim(name);
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    const ParsedLine &p = ini.lines[i].parsed;
    if (p.kind == LineKind::kSection && SameNameNoCase(p.name, want)) return static_cast<long>(i);
  }
  return -1;
}

// Index of the line after the section's last line (the next header or the end).
size_t SectionEnd(const IniFile &ini, long header) {
  size_t i = static_cast<size_t>(header) + 1;
  while (i < ini.lines.size() && ini.lines[i].parsed.kind != LineKind::kSection) ++i;
  return i;
}

// Index of the line after the section's last entry or comment (blank lines stay behind it).
size_t SectionContentEnd(const IniFile &ini, long header) {
  size_t end = SectionEnd(ini, header);
  while (end > static_cast<size_t>(header) + 1 && ini.lines[end - 1].parsed.kind == LineKind::kBlank) --end;
  return end;
}

// Value lookup: true when the section has the key; `value` is trimmed, one pair of matching
// quotes removed.
bool FindValue(const IniFile &ini, const std::u16string &section, const std::u16string &key, std::u16string *value) {
  long header = FindSection(ini, section);
  if (header < 0) return false;
  std::u16string want = Trim(key);
  size_t end = SectionEnd(ini, header);
  for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
    const ParsedLine &p = ini.lines[i].parsed;
    if (p.kind != LineKind::kEntry || !SameNameNoCase(p.name, want)) continue;
    std::u16string v = p.value;
    if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    *value = v;
    return true;
  }
  return false;
}

// Copies a list of names, each terminated, with a final terminator. When it does not fit,
// it is cut and ends in two terminators; the result is then size - 2.
DWORD CopyList(const std::vector<std::u16string> &items, LPWSTR buffer, DWORD size) {
  std::u16string all;
  for (const std::u16string &item : items) {
    all += item;
    all += u'\0';
  }
  if (all.size() + 1 <= size) {
    for (size_t i = 0; i < all.size(); ++i) buffer[i] = all[i];
    buffer[all.size()] = 0;
    if (all.empty() && size >= 2) buffer[1] = 0;
    return static_cast<DWORD>(all.size());
  }
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  for (DWORD i = 0; i < size - 2; ++i) buffer[i] = all[i];
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

DWORD CopyValue(const std::u16string &value, LPWSTR buffer, DWORD size) {
  size_t count = value.size() < size ? value.size() : size - 1;
  for (size_t i = 0; i < count; ++i) buffer[i] = value[i];
  buffer[count] = 0;
  return static_cast<DWORD>(count);
}

// Runs `query(ini, readable)` on the file of an INI call as it now is. `readable` is false
// (and the error set) when the file cannot be read; the query then sees an empty file. A
// missing file reads as empty and sets ERROR_FILE_NOT_FOUND.
template <typename Query>
void QueryIni(LPCWSTR fileName, Query query) {
  static const IniFile kEmpty;
  std::string host;
  DWORD error = ResolveIniPath(fileName, &host);
  std::lock_guard<std::mutex> guard(g_cacheLock);
  CachedIni *entry = nullptr;
  if (error == ERROR_SUCCESS) error = CurrentIni(host, &entry);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    query(kEmpty, false);
    return;
  }
  if (!entry->ini.existed) SetLastError(ERROR_FILE_NOT_FOUND);
  query(entry->ini, true);
}

// One change of an INI file under the machine-wide lock: the current copy changed and the
// whole file replaced. `change` returns false when nothing needs writing.
template <typename Change>
BOOL ChangeIni(LPCWSTR fileName, Change change) {
  std::string host;
  DWORD error = ResolveIniPath(fileName, &host);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  // The lock of the folder the file lies in, under which names in it are made: another
  // spelling of the same new file, written at the same time, finds this one.
  MachineLock lock(NameLockOf(host));
  error = ResolveIniPath(fileName, &host);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(g_cacheLock);
  CachedIni *entry = nullptr;
  error = CurrentIni(host, &entry);
  if (error == ERROR_SUCCESS && entry->ini.existed) {
    struct stat st;
    if (HostAttributes(host, true) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) error = ERROR_ACCESS_DENIED;
    else if (stat(host.c_str(), &st) == 0 && OpenHandleDeniesShare(st.st_dev, st.st_ino, FILE_SHARE_WRITE))
      error = ERROR_SHARING_VIOLATION;
  }
  if (error == ERROR_SUCCESS && change(&entry->ini)) {
    std::string bytes = Serialize(entry->ini);
    error = ReplaceHostFile(host, bytes);
    if (error == ERROR_SUCCESS) {
      // The copy is the file now; its new times are taken at the next look.
      entry->ini.existed = true;
      entry->bytes.swap(bytes);
      entry->trusted = false;
    } else {
      ForgetCached(host);  // the copy holds a change the file lacks
    }
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

// Gives the last line a full line end before lines are added after it: none, or a bare
// CR (which ends no line when the file is read again), becomes CR LF.
void EndLastLine(IniFile *ini) {
  if (ini->lines.empty()) return;
  std::string &ending = ini->lines.back().ending;
  bool ended = !ending.empty() && ending[ending.size() - (ini->unicode ? 2 : 1)] == '\n';
  if (!ended) ending = ini->unicode ? std::string("\r\0\n\0", 4) : std::string("\r\n");
}

// Names a write could store but no read could find again: a key that would read as a
// section header or a comment, or that holds the "=" ending it; a section name holding
// the "]" ending it.
bool KeyReadsBack(const std::u16string &key) {
  return !(!key.empty() && (key[0] == u'[' || key[0] == u';')) && key.find(u'=') == std::u16string::npos;
}

bool SectionReadsBack(const std::u16string &section) { return section.find(u']') == std::u16string::npos; }

bool DeleteSection(IniFile *ini, const std::u16string &section) {
  bool changed = false;
  for (long header = FindSection(*ini, section); header >= 0; header = FindSection(*ini, section)) {
    size_t end = SectionEnd(*ini, header);
    ini->lines.erase(ini->lines.begin() + header, ini->lines.begin() + static_cast<long>(end));
    changed = true;
  }
  return changed;
}

}  // namespace
}  // namespace korvplat

using namespace korvplat;

KORVAPI DWORD WINAPI GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue,
                                              LPWSTR returnedString, DWORD size, LPCWSTR fileName) {
  if (returnedString == nullptr || size == 0) return 0;
  DWORD result = 0;
  QueryIni(fileName, [&](const IniFile &ini, bool readable) {
    if (appName == nullptr) {
      std::vector<std::u16string> names;
      for (const IniLine &line : ini.lines) {
        const ParsedLine &p = line.parsed;
        if (p.kind == LineKind::kSection) names.push_back(p.name);
      }
      result = CopyList(names, returnedString, size);
      return;
    }
    if (keyName == nullptr) {
      std::vector<std::u16string> keys;
      long header = FindSection(ini, Wide(appName));
      if (header >= 0) {
        size_t end = SectionEnd(ini, header);
        for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
          const ParsedLine &p = ini.lines[i].parsed;
          if (p.kind == LineKind::kEntry) keys.push_back(p.name);
        }
      }
      result = CopyList(keys, returnedString, size);
      return;
    }
    std::u16string value;
    if (!readable || !FindValue(ini, Wide(appName), Wide(keyName), &value)) {
      value = Wide(defaultValue);
      while (!value.empty() && IsBlank(value.back())) value.pop_back();  // the default loses trailing blanks
    }
    result = CopyValue(value, returnedString, size);
  });
  return result;
}

KORVAPI UINT WINAPI GetPrivateProfileIntW(LPCWSTR appName, LPCWSTR keyName, INT defaultValue, LPCWSTR fileName) {
  std::u16string value;
  bool found = false;
  if (appName != nullptr && keyName != nullptr) {
    QueryIni(fileName, [&](const IniFile &ini, bool readable) {
      found = readable && FindValue(ini, Wide(appName), Wide(keyName), &value);
    });
  }
  if (!found || value.empty()) return static_cast<UINT>(defaultValue);
  size_t i = 0;
  bool negative = false;
  if (value[0] == u'-' || value[0] == u'+') {
    negative = value[0] == u'-';
    ++i;
  }
  uint32_t number = 0;
  for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i)
    number = number * 10u + static_cast<uint32_t>(value[i] - u'0');
  return negative ? static_cast<UINT>(0u - number) : static_cast<UINT>(number);
}

KORVAPI DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR appName, LPWSTR returnedString, DWORD size, LPCWSTR fileName) {
  if (returnedString == nullptr || size == 0) return 0;
  std::vector<std::u16string> entries;
  if (appName != nullptr) {
    QueryIni(fileName, [&](const IniFile &ini, bool) {
      long header = FindSection(ini, Wide(appName));
      if (header < 0) return;
      size_t end = SectionEnd(ini, header);
      for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
        const ParsedLine &p = ini.lines[i].parsed;
        if (p.kind != LineKind::kEntry) continue;
        entries.push_back(p.hasValue ? p.name + u"=" + p.value : p.name);
      }
    });
  }
  return CopyList(entries, returnedString, size);
}

KORVAPI DWORD WINAPI GetPrivateProfileSectionNamesW(LPWSTR returnBuffer, DWORD size, LPCWSTR fileName) {
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, returnBuffer, size, fileName);
}

KORVAPI BOOL WINAPI WritePrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR string, LPCWSTR fileName) {
  // A flush: every write has reached its file already.
  if (appName == nullptr && keyName == nullptr && string == nullptr) return FALSE;
  if (appName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string section = OneLine(Wide(appName));
  std::u16string key = keyName != nullptr ? Trim(OneLine(Wide(keyName))) : std::u16string();
  if (string != nullptr && keyName != nullptr && (!SectionReadsBack(Trim(section)) || !KeyReadsBack(key))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ChangeIni(fileName, [&](IniFile *ini) {
    if (keyName == nullptr) return DeleteSection(ini, section);
    long header = FindSection(*ini, section);
    if (string == nullptr) {
      if (header < 0) return false;
      bool changed = false;
      size_t end = SectionEnd(*ini, header);
      for (size_t i = static_cast<size_t>(header) + 1; i < end;) {
        const ParsedLine &p = ini->lines[i].parsed;
        if (p.kind == LineKind::kEntry && SameNameNoCase(p.name, key)) {
          ini->lines.erase(ini->lines.begin() + static_cast<long>(i));
          --end;
          changed = true;
        } else {
          ++i;
        }
      }
      return changed;
    }
    std::u16string text = key + u"=" + OneLine(Wide(string));
    if (header < 0) {
      EndLastLine(ini);
      ini->lines.push_back(MakeLine(u"[" + section + u"]", ini->unicode));
      ini->lines.push_back(MakeLine(text, ini->unicode));
      return true;
    }
    size_t end = SectionEnd(*ini, header);
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
      const ParsedLine &p = ini->lines[i].parsed;
      if (p.kind == LineKind::kEntry && SameNameNoCase(p.name, key)) {
        IniLine line = MakeLine(text, ini->unicode);
        line.ending = ini->lines[i].ending;
        ini->lines[i] = line;
        return true;
      }
    }
    size_t at = SectionContentEnd(*ini, header);
    if (at == ini->lines.size()) EndLastLine(ini);
    ini->lines.insert(ini->lines.begin() + static_cast<long>(at), MakeLine(text, ini->unicode));
    return true;
  });
}

KORVAPI BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR appName, LPCWSTR string, LPCWSTR fileName) {
  if (appName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string section = OneLine(Wide(appName));
  std::vector<std::u16string> entries;
  for (LPCWSTR p = string; p != nullptr && *p != 0; p += WideLen(p) + 1) entries.push_back(OneLine(Wide(p)));
  bool readsBack = string == nullptr || SectionReadsBack(Trim(section));
  for (const std::u16string &entry : entries) {
    std::u16string t = Trim(entry);
    if (!t.empty() && (t[0] == u'[' || t[0] == u';')) readsBack = false;
  }
  if (!readsBack) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ChangeIni(fileName, [&](IniFile *ini) {
    if (string == nullptr) return DeleteSection(ini, section);
    long header = FindSection(*ini, section);
    size_t at = 0;
    if (header < 0) {
      EndLastLine(ini);
      ini->lines.push_back(MakeLine(u"[" + section + u"]", ini->unicode));
      at = ini->lines.size();
    } else {
      // The section's entries go; its comments and blank lines stay where they are.
      size_t end = SectionEnd(*ini, header);
      at = SectionContentEnd(*ini, header);
      bool first = true;
      for (size_t i = static_cast<size_t>(header) + 1; i < end;) {
        if (ini->lines[i].parsed.kind == LineKind::kEntry) {
          if (first) at = i;
          first = false;
          ini->lines.erase(ini->lines.begin() + static_cast<long>(i));
          --end;
        } else {
          ++i;
        }
      }
      if (first) at = SectionContentEnd(*ini, header);
      if (at == ini->lines.size()) EndLastLine(ini);
    }
    for (const std::u16string &entry : entries) {
      ini->lines.insert(ini->lines.begin() + static_cast<long>(at), MakeLine(entry, ini->unicode));
      ++at;
    }
    return true;
  });
}

KORVAPI DWORD WINAPI KorvTestIniFileParses(void) { return korvplat::g_iniParses.load(std::memory_order_relaxed); }

// ---- The 8-bit forms, over the wide reader ----
namespace {

bool AnsiArg(LPCSTR text, std::u16string *out) {
  out->clear();
  if (text == nullptr) return true;
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return false;
  out->resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, text, -1, &(*out)[0], n);
  out->pop_back();
  return true;
}

}  // namespace

KORVAPI UINT WINAPI GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName) {
  std::u16string app, key, file;
  if (!AnsiArg(appName, &app) || !AnsiArg(keyName, &key) || !AnsiArg(fileName, &file))
    return static_cast<UINT>(defaultValue);
  return GetPrivateProfileIntW(appName == nullptr ? nullptr : app.c_str(), keyName == nullptr ? nullptr : key.c_str(),
                               defaultValue, fileName == nullptr ? nullptr : file.c_str());
}

KORVAPI DWORD WINAPI GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue,
                                              LPSTR returnedString, DWORD size, LPCSTR fileName) {
  if (returnedString == nullptr || size == 0) return 0;
  std::u16string app, key, fallback, file;
  if (!AnsiArg(appName, &app) || !AnsiArg(keyName, &key) || !AnsiArg(defaultValue, &fallback) ||
      !AnsiArg(fileName, &file)) {
    returnedString[0] = 0;
    return 0;
  }
  // Every character takes at least one byte, so a wide buffer of the same count holds all
  // that can fit.
  const DWORD wideSize = std::min<DWORD>(size, 1u << 20);
  std::vector<char16_t> wide(wideSize + 1, u'\0');
  DWORD n = GetPrivateProfileStringW(appName == nullptr ? nullptr : app.c_str(),
                                     keyName == nullptr ? nullptr : key.c_str(),
                                     defaultValue == nullptr ? nullptr : fallback.c_str(), wide.data(), wideSize,
                                     fileName == nullptr ? nullptr : file.c_str());
  std::string text;
  if (n > 0) {
    int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    if (bytes > 0) {
      text.resize(static_cast<size_t>(bytes));
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(n), &text[0], bytes, nullptr, nullptr);
    }
  }
  const bool list = appName == nullptr || keyName == nullptr;
  if (list) {
    // NUL-separated names ending in a second NUL; cut to size - 2 when they do not fit.
    if (text.size() + 1 <= size) {
      std::memcpy(returnedString, text.data(), text.size());
      returnedString[text.size()] = 0;
      return static_cast<DWORD>(text.size());
    }
    if (size < 2) {
      returnedString[0] = 0;
      return 0;
    }
    std::memcpy(returnedString, text.data(), size - 2);
    returnedString[size - 2] = 0;
    returnedString[size - 1] = 0;
    return size - 2;
  }
  const size_t kept = std::min<size_t>(text.size(), size - 1);
  std::memcpy(returnedString, text.data(), kept);
  returnedString[kept] = 0;
  return static_cast<DWORD>(kept);
}
