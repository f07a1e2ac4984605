// INI keys through the profile API: the section name is escaped in a private
// copy ("[" and "]" become ","), and every write is flushed for other processes.
#include "services/ini_access.h"

#include <cstring>

#include "platform/windows.h"
#include "services/ini_text.h"
#include "services/memory.h"

#define SECTION_COPY_CHARS (KORV_INI_SECTION_CHARS + 1)

// A zero-filled escaped copy of the section name (none stays none); *failed is
// set when the copy cannot be allocated.
static LPWSTR EscapedSectionCopy(LPCWSTR section, bool *failed) {
  *failed = false;
  if (section == nullptr) return nullptr;
  LPWSTR copy = static_cast<LPWSTR>(AllocZero(SECTION_COPY_CHARS * sizeof(WCHAR)));
  if (copy == nullptr) {
    *failed = true;
    return nullptr;
  }
  lstrcpynW(copy, section, SECTION_COPY_CHARS);
  EscapeSectionName(copy);
  return copy;
}

UINT ReadIniInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file) {
  bool failed = false;
  LPWSTR copy = EscapedSectionCopy(section, &failed);
  UINT result = (UINT)defaultValue;
  if (!failed) result = GetPrivateProfileIntW(copy, key, defaultValue, file);
  FreeIfNotNull(copy);
  return result;
}

DWORD ReadIniString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size, LPCWSTR file) {
  bool failed = false;
  LPWSTR copy = EscapedSectionCopy(section, &failed);
  DWORD result = 0;
  if (!failed) {
    result = GetPrivateProfileStringW(copy, key, defaultValue, buffer, size, file);
  } else if (buffer != nullptr && size > 0) {
    std::memset(buffer, 0, size * sizeof(WCHAR));
    if (defaultValue != nullptr) {
      lstrcpynW(buffer, defaultValue, (int)size);
      result = (DWORD)lstrlenW(buffer);
    }
  }
  FreeIfNotNull(copy);
  return result;
}

BOOL WriteIniString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  bool failed = false;
  LPWSTR copy = EscapedSectionCopy(section, &failed);
  BOOL result = FALSE;
  if (!failed) {
    result = WritePrivateProfileStringW(copy, key, value, file);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
  }
  FreeIfNotNull(copy);
  return result;
}
