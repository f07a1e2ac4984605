// INI keys read and written through the profile API with "[" and "]" in section
// names escaped as ",", each write flushed at once for other processes.
#pragma once

#include "platform/win_types.h"

// Longest section name, in characters, that the escaped copy holds.
#define KORV_INI_SECTION_CHARS 260

UINT ReadIniInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
DWORD ReadIniString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size, LPCWSTR file);
BOOL WriteIniString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
