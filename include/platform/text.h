// Text services of the stand-in Windows: code-page conversion, character sets, locale, and the wide-string and formatting helpers.
#pragma once

#include <cstdarg>

#include "platform/win_types.h"

#ifndef ERROR_NO_UNICODE_TRANSLATION
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#endif

// ---- Code pages ----
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001u
#define MB_COMPOSITE 0x00000002u
#define MB_USEGLYPHCHARS 0x00000004u
#define MB_ERR_INVALID_CHARS 0x00000008u

#define WC_COMPOSITECHECK 0x00000200u
#define WC_DISCARDNS 0x00000010u
#define WC_SEPCHARS 0x00000020u
#define WC_DEFAULTCHAR 0x00000040u
#define WC_ERR_INVALID_CHARS 0x00000080u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

// Code pages: CP_ACP and CP_THREAD_ACP (the machine's ANSI code page), CP_OEMCP, CP_UTF8,
// and the Windows code pages of the host's converter (1250-1258, 874, 932, 936, 949,
// 950, 437, 850 ...). A length of -1 means the source is NUL-terminated and the NUL is
// converted too. A destination size of 0 asks for the size needed. A destination too
// small: 0 with ERROR_INSUFFICIENT_BUFFER. A double-byte lead byte whose trail byte is
// missing (end of the source, or a byte that cannot trail) becomes the default character
// on its own; nothing past the given length is read.
KORVAPI int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength,
                                       LPWSTR dest, int destLength);
// Characters the code page lacks become the default character (lpDefaultChar, or the
// code page's own, "?"); *usedDefaultChar tells whether that happened. For CP_UTF8 both
// must be NULL (ERROR_INVALID_PARAMETER otherwise); an unpaired surrogate becomes U+FFFD.
KORVAPI int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength,
                                       LPSTR dest, int destLength, LPCSTR defaultChar, LPBOOL usedDefaultChar);
KORVAPI UINT WINAPI GetACP(void);
KORVAPI UINT WINAPI GetOEMCP(void);
KORVAPI BOOL WINAPI IsDBCSLeadByte(BYTE testChar);
KORVAPI BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
// Next and previous character of ANSI text in the machine's code page. CharNextA stays on
// the terminating NUL; CharPrevA stays on `start`.
KORVAPI LPSTR WINAPI CharNextA(LPCSTR current);
KORVAPI LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR current);

// ---- Character sets ----
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define HANGUL_CHARSET 129
#define JOHAB_CHARSET 130
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define VIETNAMESE_CHARSET 163
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238
#define OEM_CHARSET 255

#define TCI_SRCCHARSET 1
#define TCI_SRCCODEPAGE 2
#define TCI_SRCFONTSIG 3

typedef struct tagFONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
} FONTSIGNATURE, *PFONTSIGNATURE, *LPFONTSIGNATURE;

typedef struct tagCHARSETINFO {
  UINT ciCharset;
  UINT ciACP;
  FONTSIGNATURE fs;
} CHARSETINFO, *PCHARSETINFO, *LPCHARSETINFO;
static_assert(sizeof(FONTSIGNATURE) == 24);
static_assert(sizeof(CHARSETINFO) == 32);
static_assert(offsetof(CHARSETINFO, fs) == 8);

// As documented, for TCI_SRCCODEPAGE and TCI_SRCCHARSET the value itself is passed in the
// pointer ((DWORD *)(UINT_PTR)932); for TCI_SRCFONTSIG `source` points at the fsCsb pair.
// Fills ciCharset, ciACP and fs.fsCsb[0] (the code-page bit); FALSE when unknown.
KORVAPI BOOL WINAPI TranslateCharsetInfo(DWORD *source, LPCHARSETINFO info, DWORD flags);

// ---- Locale ----
#define LANG_NEUTRAL 0x00
#define LANG_CHINESE 0x04
#define LANG_ENGLISH 0x09
#define LANG_GERMAN 0x07
#define LANG_FRENCH 0x0C
#define LANG_JAPANESE 0x11
#define LANG_KOREAN 0x12
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define SUBLANG_CHINESE_TRADITIONAL 0x01
#define SUBLANG_CHINESE_SIMPLIFIED 0x02
#define SORT_DEFAULT 0x0
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid) & 0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
#define MAKELCID(lgid, srtid) ((DWORD)((((DWORD)((WORD)(srtid))) << 16) | ((DWORD)((WORD)(lgid)))))
#define LANGIDFROMLCID(lcid) ((WORD)(lcid))
#define LOCALE_USER_DEFAULT 0x0400u
#define LOCALE_SYSTEM_DEFAULT 0x0800u

#define LOCALE_NOUSEROVERRIDE 0x80000000u
#define LOCALE_RETURN_NUMBER 0x20000000u
#define LOCALE_SDECIMAL 0x0000000Eu
#define LOCALE_STHOUSAND 0x0000000Fu
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004u
#define LOCALE_IDEFAULTCODEPAGE 0x0000000Bu
#define LOCALE_SISO639LANGNAME 0x00000059u
#define LOCALE_SISO3166CTRYNAME 0x0000005Au
#define LOCALE_ICOUNTRY 0x00000005u

KORVAPI LCID WINAPI GetUserDefaultLCID(void);
KORVAPI LANGID WINAPI GetUserDefaultLangID(void);
KORVAPI LCID WINAPI GetSystemDefaultLCID(void);
KORVAPI LANGID WINAPI GetSystemDefaultLangID(void);
// The few locale items the driver asks for (above) for the languages it knows; the result
// counts the NUL; size 0 asks for the size; ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER
// (unknown locale), ERROR_INVALID_FLAGS (unknown item).
KORVAPI int WINAPI GetLocaleInfoW(LCID locale, DWORD type, LPWSTR data, int size);

// ---- Strings ----
// NULL counts as an empty string for lstrlen*. lstrcpyn* copies at most max-1 characters
// and always ends with NUL (max 0 writes nothing). lstrcmp*/lstrcmpi* return -1, 0 or 1;
// the case-insensitive forms fold ASCII and Latin-1 letters.
KORVAPI int WINAPI lstrlenW(LPCWSTR text);
KORVAPI LPWSTR WINAPI lstrcpyW(LPWSTR dest, LPCWSTR source);
KORVAPI LPWSTR WINAPI lstrcpynW(LPWSTR dest, LPCWSTR source, int max);
KORVAPI LPWSTR WINAPI lstrcatW(LPWSTR dest, LPCWSTR source);
KORVAPI int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b);
KORVAPI int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b);
KORVAPI int WINAPI lstrlenA(LPCSTR text);
KORVAPI LPSTR WINAPI lstrcpyA(LPSTR dest, LPCSTR source);
KORVAPI LPSTR WINAPI lstrcpynA(LPSTR dest, LPCSTR source, int max);
KORVAPI LPSTR WINAPI lstrcatA(LPSTR dest, LPCSTR source);
KORVAPI int WINAPI lstrcmpA(LPCSTR a, LPCSTR b);
KORVAPI int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b);

// Formatting: %[-][#][0][width][.precision][h|l]type with types c C d i u x X s S and %%.
// As on Windows, "l" means 32 bits (LONG, DWORD): %ld reads an int. In the W forms %s and
// %ls are wide strings and %S and %hs ANSI strings (%c/%C likewise); in the A forms the
// other way round. The output, NUL included, is cut at 1024 characters; the result is the
// number of characters stored without the NUL. A NULL string prints "(null)".
KORVAPI int wsprintfW(LPWSTR out, LPCWSTR format, ...);
KORVAPI int WINAPI wvsprintfW(LPWSTR out, LPCWSTR format, va_list args);
KORVAPI int wsprintfA(LPSTR out, LPCSTR format, ...);
KORVAPI int WINAPI wvsprintfA(LPSTR out, LPCSTR format, va_list args);

// Decimal text to a number like the run-time library's: leading blanks, a sign, digits;
// stops at the first other character; out of range gives the nearest limit.
KORVAPI int _wtoi(LPCWSTR text);
KORVAPI LONG _wtol(LPCWSTR text);
