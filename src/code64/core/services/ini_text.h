// An INI file held in memory as 8-bit text: loaded once, its section found once,
// keys looked up from where the previous lookup ended; and key=value lines
// appended to a buffer for saving.
#pragma once

#include "platform/win_types.h"

// The bytes of an INI file in the ANSI code page followed by one NUL; none on failure.
char *LoadIniFileBuffer(LPCWSTR path, int flag);
BOOL FreeIniFileBuffer(char *buffer);
// The first byte after the header line of the section, or none.
const char *FindIniBufferSection(LPCWSTR section, const char *buffer);
// The value of `key` in the section body, searched from *position with one wrap
// to the start of the section; the default when not found. Returns its length.
WORD GetIniBufferString(LPCWSTR key, LPCWSTR defaultValue, LPWSTR out, DWORD size, const char *body, DWORD *position);
INT GetIniBufferInt(LPCWSTR key, INT defaultValue, const char *body, DWORD *position);
// Appends "key=value\r\n" at *length in a buffer of `capacity` bytes; FALSE
// (nothing appended) for a none argument or when the line would not fit.
BOOL AppendIniBufferLine(DWORD *length, LPCWSTR key, LPCWSTR value, char *buffer, DWORD capacity);
// In place: every "[" and "]" becomes ","; none for none.
LPWSTR EscapeSectionName(LPWSTR text);
