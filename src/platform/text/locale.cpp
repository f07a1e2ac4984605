// The user's and system's locale from the machine facts, and the few locale items the
// driver reads, for the languages it knows.
#include <cstdio>
#include <cstring>

#include "machine/facts.h"
#include "platform/kernel.h"
#include "platform/text.h"

namespace {

// One language with its code pages and items. The strings are UTF-8, as GetLocaleInfoW converts
// them with CP_UTF8; "\xC2\xA0" is the no-break space.
struct LocaleRow {
  WORD primary;
  WORD sublanguage;  // 0: any
  UINT ansiCodePage;
  UINT oemCodePage;
  const char *decimal;
  const char *thousand;
  const char *language;  // ISO 639
  const char *country;   // ISO 3166
  UINT dialingCode;      // the country's telephone code (LOCALE_ICOUNTRY)
};

// First match wins; rows with a sublanguage stand before the row for any.
const LocaleRow kLocales[] = {
    {0x09, 0x02, 1252, 850, ".", ",", "en", "GB", 44}, {0x09, 0, 1252, 437, ".", ",", "en", "US", 1},
    {0x11, 0, 932, 932, ".", ",", "ja", "JP", 81},     {0x05, 0, 1250, 852, ",", "\xC2\xA0", "cs", "CZ", 420},
    {0x06, 0, 1252, 850, ",", ".", "da", "DK", 45},    {0x07, 0, 1252, 850, ",", ".", "de", "DE", 49},
    {0x0A, 0, 1252, 850, ",", ".", "es", "ES", 34},    {0x0C, 0, 1252, 850, ",", "\xC2\xA0", "fr", "FR", 33},
    {0x10, 0, 1252, 850, ",", ".", "it", "IT", 39},    {0x0E, 0, 1250, 852, ",", "\xC2\xA0", "hu", "HU", 36},
    {0x13, 0, 1252, 850, ",", ".", "nl", "NL", 31},    {0x14, 0, 1252, 850, ",", "\xC2\xA0", "nb", "NO", 47},
    {0x15, 0, 1250, 852, ",", "\xC2\xA0", "pl", "PL", 48}, {0x16, 0, 1252, 850, ",", ".", "pt", "BR", 55},
    {0x0B, 0, 1252, 850, ",", "\xC2\xA0", "fi", "FI", 358}, {0x1D, 0, 1252, 850, ",", "\xC2\xA0", "sv", "SE", 46},
    {0x04, 0x01, 950, 950, ".", ",", "zh", "TW", 886},  {0x04, 0, 936, 936, ".", ",", "zh", "CN", 86},
    {0x12, 0, 949, 949, ".", ",", "ko", "KR", 82},     {0x19, 0, 1251, 866, ",", "\xC2\xA0", "ru", "RU", 7},
};

// Reads the machine facts on each call and keeps nothing, so a changed locale shows at the next
// query.
LCID UserLcid() {
  KorvMachineFacts f;
  korvplat::ReadMachineFacts(&f);
  return f.userDefaultLcid;
}

// Finds the first row for the primary language whose sublanguage fits. 0x0809 splits into primary
// 0x09 and sublanguage 0x02 and gets the GB row, while 0x0409 has sublanguage 0x01 and falls
// through to US. Returns nullptr for a language without a row.
const LocaleRow *FindLocale(LCID lcid) {
  WORD lang = LANGIDFROMLCID(lcid);
  WORD primary = PRIMARYLANGID(lang);
  WORD sub = SUBLANGID(lang);
  for (const LocaleRow &row : kLocales)
    if (row.primary == primary && (row.sublanguage == 0 || row.sublanguage == sub)) return &row;
  return nullptr;
}

}  // namespace

KORVAPI LCID WINAPI GetUserDefaultLCID(void) { return UserLcid(); }
KORVAPI LANGID WINAPI GetUserDefaultLangID(void) { return LANGIDFROMLCID(UserLcid()); }
// The machine facts carry one locale here, so the system queries answer the same as the user ones.
KORVAPI LCID WINAPI GetSystemDefaultLCID(void) { return UserLcid(); }
KORVAPI LANGID WINAPI GetSystemDefaultLangID(void) { return LANGIDFROMLCID(UserLcid()); }

// Returns the number of characters including the NUL, or 0 with the last error set. With size 0
// nothing is written and the result is the size to allocate.
KORVAPI int WINAPI GetLocaleInfoW(LCID locale, DWORD type, LPWSTR data, int size) {
  if (size < 0 || (size > 0 && data == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The placeholders must become a real locale first, because FindLocale matches on language
  // numbers.
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == 0) locale = UserLcid();
  const LocaleRow *row = FindLocale(locale);
  if (row == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The modifier bits are masked off so that the switch compares the bare item.
  DWORD item = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
  // Room for the longest item in the table, which is a short number or a two-letter code.
  char text[16] = {};
  switch (item) {
    case LOCALE_SDECIMAL: std::snprintf(text, sizeof text, "%s", row->decimal); break;
    case LOCALE_STHOUSAND: std::snprintf(text, sizeof text, "%s", row->thousand); break;
    case LOCALE_IDEFAULTANSICODEPAGE: std::snprintf(text, sizeof text, "%u", row->ansiCodePage); break;
    case LOCALE_IDEFAULTCODEPAGE: std::snprintf(text, sizeof text, "%u", row->oemCodePage); break;
    case LOCALE_SISO639LANGNAME: std::snprintf(text, sizeof text, "%s", row->language); break;
    case LOCALE_SISO3166CTRYNAME: std::snprintf(text, sizeof text, "%s", row->country); break;
    case LOCALE_ICOUNTRY: std::snprintf(text, sizeof text, "%u", row->dialingCode); break;
    default:
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
  }
  WCHAR wide[16];
  int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 16);  // counts the NUL
  if (size == 0) return n;
  // n includes the NUL, so "1252" needs a size of 5. A shorter buffer is left untouched rather
  // than filled with a cut text.
  if (n > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The count covers the NUL, so the copy needs no separate terminator.
  std::memcpy(data, wide, static_cast<size_t>(n) * sizeof(WCHAR));
  return n;
}
