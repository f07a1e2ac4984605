// An INI file held in memory as 8-bit text: loaded once, sections found by
// header, keys looked up from the last position with one wrap to the section
// start; and key=value lines appended to a buffer that is written as a whole.
#include "services/ini_text.h"

#include <cstring>

#include "platform/windows.h"
#include "services/file_primitives.h"
#include "services/memory.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"

#define NAME_BYTES 522
#define SMALL_FILE_LIMIT 65536u
#define INT_VALUE_CHARS 11
#define VALUE_STACK_BYTES 1024u

static char LowerByte(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c; }

// Compares `name` at the cursor without regard to case and requires `end` after
// it; advances the cursor past `end` on success.
static bool MatchNameFollowedBy(const char *name, const char **cursor, char end) {
  const char *p = *cursor;
  for (; *name != 0; ++name, ++p) {
    if (*p == 0 || LowerByte(*p) != LowerByte(*name)) return false;
  }
  if (*p != end) return false;
  *cursor = p + 1;
  return true;
}

static bool MatchSectionHeader(const char *name, const char **cursor) { return MatchNameFollowedBy(name, cursor, ']'); }

static bool MatchKeyAssignment(const char *key, const char **cursor) { return MatchNameFollowedBy(key, cursor, '='); }

// Copies the value bytes up to CR, LF or NUL, at most count - 1, and terminates;
// the number of bytes copied.
static DWORD CopyIniValue(char *out, const char *value, DWORD count) {
  DWORD n = 0;
  if (count == 0) return 0;
  while (n + 1 < count && value[n] != 0 && value[n] != '\r' && value[n] != '\n') {
    out[n] = value[n];
    ++n;
  }
  out[n] = 0;
  return n;
}

// The byte after the next "\n", or the terminating NUL.
static const char *NextIniLine(const char *cursor) {
  cursor += std::strcspn(cursor, "\n");
  return (*cursor == '\n') ? cursor + 1 : cursor;
}

char *LoadIniFileBuffer(LPCWSTR path, int flag) {
  if (path == nullptr || path[0] == 0 || path[1] != u':') return nullptr;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  char *buffer = nullptr;
  DWORD size = SetFilePointer(file, 0, nullptr, FILE_END);
  bool usable = size != INVALID_SET_FILE_POINTER && size < 0x7FFFFFFFu &&
                SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 && !(flag != 0 && size < SMALL_FILE_LIMIT);
  if (usable) {
    buffer = static_cast<char *>(AllocZero((SIZE_T)size + 1));
    if (buffer != nullptr && size > 0 && ReadFileBytes(file, buffer, size) != (int)size) {
      FreeIfNotNull(buffer);
      buffer = nullptr;
    }
  }
  CloseHandle(file);
  return buffer;
}

BOOL FreeIniFileBuffer(char *buffer) {
  FreeIfNotNull(buffer);
  return TRUE;
}

const char *FindIniBufferSection(LPCWSTR section, const char *buffer) {
  if (section == nullptr || buffer == nullptr) return nullptr;
  char name[NAME_BYTES];
  ConvertWideToAnsi(name, section, NAME_BYTES);
  name[NAME_BYTES - 1] = 0;
  for (const char *line = buffer; *line != 0; line = NextIniLine(line)) {
    const char *cursor = line + 1;
    if (*line == '[' && MatchSectionHeader(name, &cursor)) return NextIniLine(cursor);
  }
  return nullptr;
}

// Not found: the default, cut to size - 1 characters, in a zero-filled buffer.
static WORD ReturnDefault(LPCWSTR defaultValue, LPWSTR out, DWORD size) {
  if (out == nullptr || size == 0) return 0;
  std::memset(out, 0, size * sizeof(WCHAR));
  if (defaultValue == nullptr) return 0;
  size_t n = WideTextLength(defaultValue);
  if (n > size - 1) n = size - 1;
  std::memcpy(out, defaultValue, n * sizeof(WCHAR));
  return (WORD)n;
}

WORD GetIniBufferString(LPCWSTR key, LPCWSTR defaultValue, LPWSTR out, DWORD size, const char *body,
                        DWORD *position) {
  if (body == nullptr) {
    if (position != nullptr) *position = 0;
    return ReturnDefault(defaultValue, out, size);
  }
  if (position == nullptr || key == nullptr || out == nullptr || size == 0) {
    return ReturnDefault(defaultValue, out, size);
  }
  char name[NAME_BYTES];
  ConvertWideToAnsi(name, key, NAME_BYTES);
  name[NAME_BYTES - 1] = 0;

  const char *start = body + *position;
  const char *cur = start;
  bool secondPass = false;
  for (;;) {
    if (*cur == '[' || *cur == 0) {
      if (!secondPass) {
        secondPass = true;
        cur = body;
        if (cur == start) break;  // the first pass covered the whole section
        continue;
      }
      *position = 0;
      break;
    }
    if (secondPass && cur == start) break;
    const char *value = cur;
    if (MatchKeyAssignment(name, &value)) {
      char small[VALUE_STACK_BYTES];
      char *temp = (size <= VALUE_STACK_BYTES) ? small : static_cast<char *>(AllocZero(size));
      if (temp == nullptr) return ReturnDefault(defaultValue, out, size);
      DWORD n = CopyIniValue(temp, value, size);
      ConvertAnsiToWide(out, temp, (int)size);
      if (temp != small) FreeIfNotNull(temp);
      // The next lookup starts on the line after the value (never past the terminator).
      *position = (DWORD)(NextIniLine(value + n) - body);
      return (WORD)WideTextLength(out);
    }
    cur = NextIniLine(cur);
  }
  return ReturnDefault(defaultValue, out, size);
}

INT GetIniBufferInt(LPCWSTR key, INT defaultValue, const char *body, DWORD *position) {
  WCHAR text[INT_VALUE_CHARS];
  WORD n = GetIniBufferString(key, u"", text, INT_VALUE_CHARS, body, position);
  if (n == 0) return defaultValue;
  return _wtoi(text);
}

BOOL AppendIniBufferLine(DWORD *length, LPCWSTR key, LPCWSTR value, char *buffer, DWORD capacity) {
  if (length == nullptr || key == nullptr || value == nullptr || buffer == nullptr) return FALSE;
  if (key[0] == 0) return TRUE;
  // Measure both pieces first: the conversion zero-fills all the room it is given,
  // so it is given exactly what the piece takes plus its terminator.
  int keyBytes = WideCharToMultiByte(CP_ACP, 0, key, -1, nullptr, 0, nullptr, nullptr);
  int valueBytes = value[0] != 0 ? WideCharToMultiByte(CP_ACP, 0, value, -1, nullptr, 0, nullptr, nullptr) : 1;
  if (keyBytes <= 1 || valueBytes <= 0) return FALSE;
  // key "=" value "\r\n" and the closing NUL (each measure counts its own NUL).
  size_t room = (size_t)(keyBytes - 1) + 1 + (size_t)(valueBytes - 1) + 2 + 1;
  if (*length > capacity || room > capacity - *length) return FALSE;
  char *at = buffer + *length;
  ConvertWideToAnsi(at, key, keyBytes);
  at += std::strlen(at);
  *at++ = '=';
  if (valueBytes > 1) {
    ConvertWideToAnsi(at, value, valueBytes);
    at += std::strlen(at);
  }
  *at++ = '\r';
  *at++ = '\n';
  *at = 0;
  *length = (DWORD)(at - buffer);
  return TRUE;
}

LPWSTR EscapeSectionName(LPWSTR text) {
  if (text == nullptr) return nullptr;
  for (LPWSTR p = text; *p != 0; ++p) {
    if (*p == u'[' || *p == u']') *p = u',';
  }
  return text;
}
