// The INI profile API: section, key and list reads, key and section writes. Every call reads
// the file anew; every write rewrites the whole file through a copy renamed over it, under a
// machine-wide lock, so that no process ever sees a half-written file.
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/file_internal.h"
#include "platform/text.h"

namespace korvplat {
namespace {

constexpr size_t kMaxIniFileBytes = 32u * 1024u * 1024u;

struct IniLine {
  std::string raw;       // the line's bytes as stored, without its line end
  std::string ending;    // its line end as stored ("\r\n", "\n" or nothing)
  std::u16string text;   // the line as text
};

struct IniFile {
  std::vector<IniLine> lines;
  bool unicode = false;  // UTF-16LE with a byte-order mark
  bool existed = false;
};

enum class LineKind { kBlank, kComment, kSection, kEntry };

struct ParsedLine {
  LineKind kind = LineKind::kBlank;
  std::u16string name;   // section name or key
  std::u16string value;  // entry value, blanks trimmed, quotes kept
  bool hasValue = false;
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

std::u16string Decode(const std::string &raw, bool unicode) {
  std::u16string out;
  if (raw.empty()) return out;
  if (unicode) {
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
      out += static_cast<char16_t>(static_cast<unsigned char>(raw[i]) | (static_cast<unsigned char>(raw[i + 1]) << 8));
    return out;
  }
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

IniLine MakeLine(const std::u16string &text, bool unicode) {
  IniLine line;
  line.text = text;
  line.raw = Encode(text, unicode);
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

DWORD LoadIni(const std::string &host, IniFile *ini) {
  ini->lines.clear();
  ini->existed = false;
  ini->unicode = false;
  FILE *f = std::fopen(host.c_str(), "rb");
  if (f == nullptr) {
    if (errno == ENOENT) return ERROR_SUCCESS;  // a missing file reads as empty
    return ErrorFromErrno(errno, host);
  }
  std::string bytes;
  char chunk[65536];
  size_t n = 0;
  DWORD error = ERROR_SUCCESS;
  while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) {
    bytes.append(chunk, n);
    if (bytes.size() > kMaxIniFileBytes) {
      error = ERROR_INVALID_DATA;
      break;
    }
  }
  if (std::ferror(f)) error = ERROR_READ_FAULT;
  std::fclose(f);
  if (error != ERROR_SUCCESS) return error;
  ini->existed = true;
  size_t pos = 0;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    ini->unicode = true;
    pos = 2;
    // A stray last byte is half a character: dropped, so what is written after it stays
    // on whole characters.
    if (bytes.size() % 2 != 0) bytes.pop_back();
  }
  while (pos < bytes.size()) {
    IniLine line;
    size_t end = pos;
    if (ini->unicode) {
      while (end + 1 < bytes.size() && !(bytes[end] == '\n' && bytes[end + 1] == 0)) end += 2;
      if (end + 1 >= bytes.size()) end = bytes.size();
      size_t stop = end;
      if (stop >= pos + 2 && bytes[stop - 2] == '\r' && bytes[stop - 1] == 0) stop -= 2;
      line.raw = bytes.substr(pos, stop - pos);
      line.ending = bytes.substr(stop, (end < bytes.size() ? end + 2 : end) - stop);
      pos = end < bytes.size() ? end + 2 : end;
    } else {
      end = bytes.find('\n', pos);
      if (end == std::string::npos) end = bytes.size();
      size_t stop = end;
      if (stop > pos && bytes[stop - 1] == '\r') --stop;
      line.raw = bytes.substr(pos, stop - pos);
      line.ending = bytes.substr(stop, (end < bytes.size() ? end + 1 : end) - stop);
      pos = end < bytes.size() ? end + 1 : end;
    }
    line.text = Decode(line.raw, ini->unicode);
    ini->lines.push_back(std::move(line));
  }
  return ERROR_SUCCESS;
}

std::string Serialize(const IniFile &ini) {
  std::string out;
  if (ini.unicode) out += "\xFF\xFE";
  for (const IniLine &line : ini.lines) out += line.raw + line.ending;
  return out;
}

// Index of the header line of the first section of that name, or -1.
long FindSection(const IniFile &ini, const std::u16string &name) {
  std::u16string want = Trim(name);
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    ParsedLine p = Parse(ini.lines[i].text);
    if (p.kind == LineKind::kSection && SameNameNoCase(p.name, want)) return static_cast<long>(i);
  }
  return -1;
}

// Index of the line after the section's last line (the next header or the end).
size_t SectionEnd(const IniFile &ini, long header) {
  size_t i = static_cast<size_t>(header) + 1;
  while (i < ini.lines.size() && Parse(ini.lines[i].text).kind != LineKind::kSection) ++i;
  return i;
}

// Index of the line after the section's last entry or comment (blank lines stay behind it).
size_t SectionContentEnd(const IniFile &ini, long header) {
  size_t end = SectionEnd(ini, header);
  while (end > static_cast<size_t>(header) + 1 && Parse(ini.lines[end - 1].text).kind == LineKind::kBlank) --end;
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
    ParsedLine p = Parse(ini.lines[i].text);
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

// Reads the file of an INI call; false (error set) when it cannot be read. A missing file
// reads as empty and sets ERROR_FILE_NOT_FOUND.
bool ReadIniForQuery(LPCWSTR fileName, IniFile *ini) {
  std::string host;
  DWORD error = ResolveIniPath(fileName, &host);
  if (error == ERROR_SUCCESS) error = LoadIni(host, ini);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return false;
  }
  if (!ini->existed) SetLastError(ERROR_FILE_NOT_FOUND);
  return true;
}

// One change of an INI file under the machine-wide lock: load, change, replace whole.
// `change` returns false when nothing needs writing.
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
  IniFile ini;
  error = LoadIni(host, &ini);
  if (error == ERROR_SUCCESS && ini.existed) {
    struct stat st;
    if (HostAttributes(host, true) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) error = ERROR_ACCESS_DENIED;
    else if (stat(host.c_str(), &st) == 0 && OpenHandleDeniesShare(st.st_dev, st.st_ino, FILE_SHARE_WRITE))
      error = ERROR_SHARING_VIOLATION;
  }
  if (error == ERROR_SUCCESS && change(&ini)) error = ReplaceHostFile(host, Serialize(ini));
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
  IniFile ini;
  bool readable = ReadIniForQuery(fileName, &ini);
  if (appName == nullptr) {
    std::vector<std::u16string> names;
    for (const IniLine &line : ini.lines) {
      ParsedLine p = Parse(line.text);
      if (p.kind == LineKind::kSection) names.push_back(p.name);
    }
    return CopyList(names, returnedString, size);
  }
  if (keyName == nullptr) {
    std::vector<std::u16string> keys;
    long header = FindSection(ini, Wide(appName));
    if (header >= 0) {
      size_t end = SectionEnd(ini, header);
      for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
        ParsedLine p = Parse(ini.lines[i].text);
        if (p.kind == LineKind::kEntry) keys.push_back(p.name);
      }
    }
    return CopyList(keys, returnedString, size);
  }
  std::u16string value;
  if (!readable || !FindValue(ini, Wide(appName), Wide(keyName), &value)) {
    value = Wide(defaultValue);
    while (!value.empty() && IsBlank(value.back())) value.pop_back();  // the default loses trailing blanks
  }
  return CopyValue(value, returnedString, size);
}

KORVAPI UINT WINAPI GetPrivateProfileIntW(LPCWSTR appName, LPCWSTR keyName, INT defaultValue, LPCWSTR fileName) {
  IniFile ini;
  std::u16string value;
  if (appName == nullptr || keyName == nullptr || !ReadIniForQuery(fileName, &ini) ||
      !FindValue(ini, Wide(appName), Wide(keyName), &value) || value.empty())
    return static_cast<UINT>(defaultValue);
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
  IniFile ini;
  std::vector<std::u16string> entries;
  if (appName != nullptr) {
    ReadIniForQuery(fileName, &ini);
    long header = FindSection(ini, Wide(appName));
    if (header >= 0) {
      size_t end = SectionEnd(ini, header);
      for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
        ParsedLine p = Parse(ini.lines[i].text);
        if (p.kind != LineKind::kEntry) continue;
        entries.push_back(p.hasValue ? p.name + u"=" + p.value : p.name);
      }
    }
  }
  return CopyList(entries, returnedString, size);
}

KORVAPI DWORD WINAPI GetPrivateProfileSectionNamesW(LPWSTR returnBuffer, DWORD size, LPCWSTR fileName) {
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, returnBuffer, size, fileName);
}

KORVAPI BOOL WINAPI WritePrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR string, LPCWSTR fileName) {
  if (appName == nullptr && keyName == nullptr && string == nullptr) return FALSE;  // a flush: nothing is cached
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
        ParsedLine p = Parse(ini->lines[i].text);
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
      ParsedLine p = Parse(ini->lines[i].text);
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
        if (Parse(ini->lines[i].text).kind == LineKind::kEntry) {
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
