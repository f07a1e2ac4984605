// PJL SET lines: the grammar of a line read from a caller, the value look-up in a text, and
// the text buffer the interface builds its command texts in.
#include "pjl/pjl_lines.h"

#include <cstring>

#include "services/memory.h"

// Parsing walks NUL-ended text without changing it: ParsePjlSetLine measures one line, and
// FindPjlValue adds that length to reach the next. The buffer functions keep the NUL at
// data[length], and appends go through TextBufReserve before they write. TextBufInit must come
// first, and it alone clears `failed`; TextBufFree leaves that flag as it was.
static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
static bool EndsField(char c) { return c == 0 || IsBlank(c) || c == '\r' || c == '\n'; }

static const char *SkipBlanks(const char *p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// A field up to the next blank, line end or end; FALSE when it needs PJL_FIELD_BYTES or more.
static bool ReadField(const char **p, char *out) {
  const char *start = *p;
  size_t n = 0;
  while (!EndsField(start[n])) {
    // At most 271 characters pass, leaving room for the NUL. An empty field succeeds with n = 0,
    // so a line may have an empty value.
    if (++n >= PJL_FIELD_BYTES) return false;
  }
  if (out != nullptr) {
    std::memcpy(out, start, n);
    out[n] = 0;
  }
  *p = start + n;
  return true;
}

int ParsePjlSetLine(const char *text, char *name, char *value) {
  if (name != nullptr) name[0] = 0;
  if (value != nullptr) value[0] = 0;
  int result = -1;
  if (text != nullptr) {
    const char *p = SkipBlanks(text);
    // Only the end of the text gives 0; a bare CR LF stays -1.
    if (*p == 0) {
      result = 0;
    } else if (std::strncmp(p, "@PJL", 4) == 0) {
      p = SkipBlanks(p + 4);
      if (std::strncmp(p, "SET", 3) == 0) {
        p = SkipBlanks(p + 3);
        // '=' does not end a field, so "A=1" is read whole as the name and the line fails; a blank
        // must come before the '='.
        if (ReadField(&p, name)) {
          p = SkipBlanks(p);
          if (*p == '=') {
            p = SkipBlanks(p + 1);
            if (ReadField(&p, value)) {
              p = SkipBlanks(p);
              // Counted from `text`, leading blanks included: "@PJL SET A = 1 \r\n" gives 17.
              if (p[0] == '\r' && p[1] == '\n') result = static_cast<int>(p + 2 - text);
            }
          }
        }
      }
    }
  }
  // A line can fail after its fields were filled, so both are emptied again.
  if (result < 0) {
    if (name != nullptr) name[0] = 0;
    if (value != nullptr) value[0] = 0;
  }
  return result;
}

BOOL FindPjlValue(const char *text, const char *name, char *value) {
  if (value != nullptr) value[0] = 0;
  if (text == nullptr || name == nullptr || value == nullptr) return FALSE;
  char lineName[PJL_FIELD_BYTES];
  char lineValue[PJL_FIELD_BYTES];
  const char *p = text;
  for (;;) {
    const int n = ParsePjlSetLine(p, lineName, lineValue);
    if (n <= 0) return FALSE;
    if (std::strcmp(lineName, name) == 0) {
      std::memcpy(value, lineValue, std::strlen(lineValue) + 1);
      return TRUE;
    }
    p += n;
  }
}

// Old data is overwritten, not freed, so a buffer in use needs TextBufFree first.
BOOL TextBufInit(PjlTextBuf *buf) {
  if (buf == nullptr) return FALSE;
  buf->length = 0;
  buf->failed = FALSE;
  buf->data = static_cast<char *>(AllocZero(PJL_TEXT_STEP));
  buf->size = buf->data != nullptr ? PJL_TEXT_STEP : 0;
  if (buf->data == nullptr) buf->failed = TRUE;
  return buf->data != nullptr;
}

BOOL TextBufReserve(PjlTextBuf *buf, DWORD more) {
  if (buf == nullptr || buf->data == nullptr || buf->failed) return FALSE;
  // Summed in 64 bits so that it cannot wrap. With length 4090 and size 4096, 5 more bytes fit
  // exactly; 6 grow the buffer to 8192.
  const unsigned long long needed = static_cast<unsigned long long>(buf->length) + more + 1;
  if (needed <= buf->size) return TRUE;
  unsigned long long size = buf->size;
  while (size < needed) size += PJL_TEXT_STEP;
  char *grown = size <= 0x7FFFFFFFull ? static_cast<char *>(AllocZero(static_cast<SIZE_T>(size))) : nullptr;
  if (grown == nullptr) {
    buf->failed = TRUE;
    return FALSE;
  }
  // The old block is freed only after the copy; pointers into it are then stale.
  std::memcpy(grown, buf->data, buf->length + 1);
  FreeIfNotNull(buf->data);
  buf->data = grown;
  buf->size = static_cast<DWORD>(size);
  return TRUE;
}

// `bytes` must not point into the buffer itself, since growing frees that block before the copy.
BOOL TextBufAppendBytes(PjlTextBuf *buf, const char *bytes, DWORD n) {
  if (bytes == nullptr || !TextBufReserve(buf, n)) return FALSE;
  std::memcpy(buf->data + buf->length, bytes, n);
  buf->length += n;
  buf->data[buf->length] = 0;
  return TRUE;
}

BOOL TextBufAppend(PjlTextBuf *buf, const char *text) {
  if (text == nullptr) return FALSE;
  return TextBufAppendBytes(buf, text, static_cast<DWORD>(std::strlen(text)));
}

BOOL TextBufAppendByte(PjlTextBuf *buf, char byte) { return TextBufAppendBytes(buf, &byte, 1); }

void TextBufTruncate(PjlTextBuf *buf, DWORD length) {
  if (buf == nullptr || buf->data == nullptr || length > buf->length) return;
  buf->length = length;
  buf->data[length] = 0;
}

void TextBufFree(PjlTextBuf *buf) {
  if (buf == nullptr) return;
  FreeIfNotNull(buf->data);
  buf->data = nullptr;
  buf->size = 0;
  buf->length = 0;
}

BOOL TextBufAppendSetLine(PjlTextBuf *buf, const char *name, const char *value) {
  const DWORD start = buf != nullptr ? buf->length : 0;
  const BOOL ok = TextBufAppend(buf, "@PJL SET ") && TextBufAppend(buf, name) && TextBufAppend(buf, " = ") &&
                  TextBufAppend(buf, value) && TextBufAppend(buf, " \r\n");
  // A null name or value fails after "@PJL SET " is written, so the text returns to its starting
  // length.
  if (!ok) TextBufTruncate(buf, start);
  return ok;
}
