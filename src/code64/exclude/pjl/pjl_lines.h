// The PJL SET lines the PJL-command interface reads and writes, and the growing text
// buffer the command texts are built in.
#pragma once

#include "platform/win_types.h"

// A line's name and value are held in fields of this size; 272 bytes or more make it bad.
#define PJL_FIELD_BYTES 272
#define PJL_TEXT_STEP 4096u

// Reads one line "@PJL SET name = value" with blanks before CR LF from `text` (read to its
// NUL). Returns the length up to and with the LF, 0 when only blanks remain, -1 for a bad
// line. `name` and `value` (PJL_FIELD_BYTES each, either may be none) receive the fields.
int ParsePjlSetLine(const char *text, char *name, char *value);
// The value of the first line of `text` named `name` into `value` (PJL_FIELD_BYTES); FALSE
// when no such line comes before the end or a line that does not parse.
BOOL FindPjlValue(const char *text, const char *name, char *value);

// A NUL-ended text that grows in steps of 4,096 bytes. An allocation that fails marks it
// failed; the text then stays as it was.
struct PjlTextBuf {
  char *data;
  DWORD size;
  DWORD length;  // without the NUL
  BOOL failed;
};

BOOL TextBufInit(PjlTextBuf *buf);
// Room for `more` bytes after the text and its NUL; FALSE (and failed) when it cannot grow.
BOOL TextBufReserve(PjlTextBuf *buf, DWORD more);
BOOL TextBufAppend(PjlTextBuf *buf, const char *text);
BOOL TextBufAppendBytes(PjlTextBuf *buf, const char *bytes, DWORD n);
BOOL TextBufAppendByte(PjlTextBuf *buf, char byte);
// Back to `length` bytes (a partly written line taken back).
void TextBufTruncate(PjlTextBuf *buf, DWORD length);
void TextBufFree(PjlTextBuf *buf);
// "@PJL SET " name " = " value " \r\n".
BOOL TextBufAppendSetLine(PjlTextBuf *buf, const char *name, const char *value);
