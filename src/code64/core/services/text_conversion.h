// Conversion between the ANSI code page and UTF-16, fixed-point number text, and
// the driver's language table with its lookups by index, code and LANGID.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

// One row of the language table: the index kept in settings 169 and 170, the
// primary language (low 10 bits of a LANGID), the sublanguage (0 for any) and
// the two-letter code used in file and section names.
struct LanguageRow {
  WORD index;
  WORD primaryLanguage;
  WORD subLanguage;
  const WCHAR *code;
};

#define KORV_LANGUAGE_COUNT 19
#define KORV_DEFAULT_LANGUAGE_INDEX 1
#define KORV_NO_LANGUAGE 0xFFFF

// The 19 rows in search order.
const LanguageRow *GetLanguageRows(void);

// ---- Text conversion (system ANSI code page) ----
// Converts the text with its NUL into at most `length` characters and always
// terminates at index length - 1; a length below 1 means strlen + 1.
LPWSTR ConvertAnsiToWide(LPWSTR wide, LPCSTR ansi, int length);
// Zero-fills `length` bytes and converts the text with its NUL into at most
// `length` bytes; a text that needs `length` bytes or more is not terminated.
// A length of 0 or below means the text's length plus one.
LPSTR ConvertWideToAnsi(LPSTR bytes, LPCWSTR wide, int length);

// ---- Number text ----
// Writes value / scale with as many decimals as scale has powers of ten (1 to 4;
// otherwise the plain value), with a decimal comma in a decimal-comma language.
// The text is bounded by `size` characters (empty when it does not fit).
void FormatFixedPoint(LPWSTR buffer, int size, LONG scale, LONG value, DriverContext *ctx);
// Replaces every "." after the last "(" by "," (all of them without "(").
void FixDecimalSeparator(LPWSTR text);
// TRUE for the languages whose numbers take a decimal comma (language ids 2-15).
BOOL UsesDecimalComma(DriverContext *ctx);

// ---- Language lookups ----
WORD GetDriverFileLanguage(DriverContext *ctx);
LPCWSTR GetDriverFileLanguageCode(DriverContext *ctx);
WORD GetHelpFileLanguage(DriverContext *ctx);
LPCWSTR GetHelpFileLanguageCode(DriverContext *ctx);
LPCWSTR GetPrinterHelpFileLanguageCode(HANDLE printer);
WORD LanguageIndexFromFileName(LPCWSTR fileName, DriverContext *ctx);
LPCWSTR LanguageCodeFromFileName(LPCWSTR fileName, DriverContext *ctx);
LPCWSTR GetDriverLanguageCode(DriverContext *ctx);
DWORD FindLanguageIndexByCode(LPCWSTR code);
LPCWSTR GetLanguageCodeByIndex(DWORD index);
LPCWSTR NormalizeLanguageCode(LPCWSTR code);
WORD GetUserDefaultLanguageIndex(void);
WORD LanguageIndexFromLcid(LCID lcid);
WORD FindLanguageIndexByLangId(WORD primary, WORD subLanguage);
WORD FindLanguageByIndex(DWORD index, WORD *subLanguage);
WORD GetLanguagePrimaryId(DWORD index);
BOOL IsKnownLanguageIndex(DWORD index);
