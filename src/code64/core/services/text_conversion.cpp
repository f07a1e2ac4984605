// ANSI/UTF-16 conversion at the driver's few 8-bit borders, fixed-point number
// text with the language's decimal separator, and the language table lookups.
#include "services/text_conversion.h"

#include <cstdio>
#include <cstring>

#include "platform/windows.h"
#include "services/file_primitives.h"
#include "services/printer_data.h"
#include "services/memory.h"
#include "services/service_links.h"
#include "services/spooler_info.h"
#include "services/wide_text.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"


static const LanguageRow kLanguageRows[KORV_LANGUAGE_COUNT] = {
    {0, 0x11, 0, u"jp"},  {1, 0x09, 0, u"us"},  {2, 0x05, 0, u"cz"},  {3, 0x06, 0, u"dn"},
    {4, 0x07, 0, u"gm"},  {5, 0x0A, 0, u"sp"},  {6, 0x0C, 0, u"fr"},  {7, 0x10, 0, u"it"},
    {8, 0x0E, 0, u"hn"},  {9, 0x13, 0, u"dt"},  {10, 0x14, 0, u"nw"}, {11, 0x15, 0, u"pl"},
    {12, 0x16, 0, u"pr"}, {13, 0x0B, 0, u"fn"}, {14, 0x1D, 0, u"sw"}, {16, 0x04, 2, u"cs"},
    {17, 0x04, 1, u"ct"}, {18, 0x12, 0, u"kr"}, {15, 0x19, 0, u"ru"},
};
static_assert(sizeof(kLanguageRows) / sizeof(kLanguageRows[0]) == 19, "19 languages");

static const WCHAR kDefaultCode[] = u"us";

const LanguageRow *GetLanguageRows(void) { return kLanguageRows; }

static WCHAR LowerAscii(WCHAR c) { return (c >= u'A' && c <= u'Z') ? (WCHAR)(c + 32) : c; }

// Case-insensitive comparison of two-letter (or any) codes, ASCII letters only.
static bool SameCode(LPCWSTR a, LPCWSTR b) {
  size_t i = 0;
  for (; a[i] != 0 && b[i] != 0; ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return a[i] == b[i];
}

static const LanguageRow *RowByIndex(DWORD index) {
  for (const LanguageRow &row : kLanguageRows) {
    if (row.index == index) return &row;
  }
  return nullptr;
}

static const LanguageRow *RowByCode(LPCWSTR code) {
  if (code == nullptr) return nullptr;
  for (const LanguageRow &row : kLanguageRows) {
    if (SameCode(row.code, code)) return &row;
  }
  return nullptr;
}

// Every ANSI code page of the machine holds the 7-bit characters as themselves, one byte
// each (no lead byte is below 0x81), so a text of them alone converts the same in all of
// them and needs no conversion call.
template <typename Char>
static bool IsPlainAscii(const Char *text, int count) {
  for (int i = 0; i < count; ++i)
    if (static_cast<unsigned>(text[i]) >= 0x80u) return false;
  return true;
}

LPWSTR ConvertAnsiToWide(LPWSTR wide, LPCSTR ansi, int length) {
  if (wide == nullptr) return wide;
  if (ansi == nullptr) {
    if (length > 0) wide[0] = 0;
    return wide;
  }
  int sourceBytes = (int)std::strlen(ansi) + 1;
  if (length < 1) length = sourceBytes;
  if (sourceBytes <= length && IsPlainAscii(ansi, sourceBytes)) {
    for (int i = 0; i < sourceBytes; ++i) wide[i] = static_cast<WCHAR>(static_cast<unsigned char>(ansi[i]));
    wide[length - 1] = 0;
    return wide;
  }
  int needed = MultiByteToWideChar(CP_ACP, 0, ansi, sourceBytes, nullptr, 0);
  if (needed <= 0) {
    wide[0] = 0;
  } else if (needed <= length) {
    MultiByteToWideChar(CP_ACP, 0, ansi, sourceBytes, wide, needed);
  } else {
    // The conversion keeps what fits, as the run-time conversion does.
    WCHAR *whole = static_cast<WCHAR *>(AllocZero((SIZE_T)needed * sizeof(WCHAR)));
    if (whole == nullptr) {
      wide[0] = 0;
    } else {
      MultiByteToWideChar(CP_ACP, 0, ansi, sourceBytes, whole, needed);
      std::memcpy(wide, whole, (size_t)length * sizeof(WCHAR));
      // The text may be a password: the whole copy is cleared before it goes back to the heap.
      ClearAndFree(whole, (SIZE_T)needed * sizeof(WCHAR));
    }
  }
  wide[length - 1] = 0;
  return wide;
}

LPSTR ConvertWideToAnsi(LPSTR bytes, LPCWSTR wide, int length) {
  if (bytes == nullptr) return bytes;
  if (wide == nullptr) {
    if (length > 0) std::memset(bytes, 0, (size_t)length);
    return bytes;
  }
  int sourceChars = (int)WideTextLength(wide) + 1;
  if (length <= 0) length = sourceChars;
  std::memset(bytes, 0, (size_t)length);
  if (sourceChars == 1) return bytes;  // the terminator alone is one zero byte in every code page
  if (sourceChars <= length && IsPlainAscii(wide, sourceChars)) {
    for (int i = 0; i < sourceChars; ++i) bytes[i] = static_cast<char>(wide[i]);
    return bytes;
  }
  // Most texts fit: converted in one call; one that does not is measured and cut below.
  if (WideCharToMultiByte(CP_ACP, 0, wide, sourceChars, bytes, length, nullptr, nullptr) > 0) return bytes;
  std::memset(bytes, 0, (size_t)length);
  int needed = WideCharToMultiByte(CP_ACP, 0, wide, sourceChars, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return bytes;
  if (needed <= length) {
    WideCharToMultiByte(CP_ACP, 0, wide, sourceChars, bytes, needed, nullptr, nullptr);
    return bytes;
  }
  char *whole = static_cast<char *>(AllocZero((SIZE_T)needed));
  if (whole == nullptr) return bytes;
  WideCharToMultiByte(CP_ACP, 0, wide, sourceChars, whole, needed, nullptr, nullptr);
  // Keep whole characters only: a lead byte whose trail byte does not fit is dropped.
  int keep = 0;
  while (keep < length) {
    int step = IsDBCSLeadByte((BYTE)whole[keep]) ? 2 : 1;
    if (keep + step > length) break;
    keep += step;
  }
  std::memcpy(bytes, whole, (size_t)keep);
  // The text may be a password: the whole copy is cleared before it goes back to the heap.
  ClearAndFree(whole, (SIZE_T)needed);
  return bytes;
}

void FormatFixedPoint(LPWSTR buffer, int size, LONG scale, LONG value, DriverContext *ctx) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = 0;
  int decimals = 0;
  LONG rest = scale;
  while (rest > 1) {
    rest /= 10;
    ++decimals;
  }
  char text[48];
  if (decimals >= 1 && decimals <= 4) {
    static const long kPowers[] = {1, 10, 100, 1000, 10000};
    long long whole = value;
    const char *sign = whole < 0 ? "-" : "";
    if (whole < 0) whole = -whole;
    std::snprintf(text, sizeof(text), "%s%lld.%0*lld", sign, whole / kPowers[decimals], decimals,
                  whole % kPowers[decimals]);
  } else {
    std::snprintf(text, sizeof(text), "%ld", (long)value);
  }
  size_t n = std::strlen(text);
  if (n + 1 > (size_t)size) return;
  for (size_t i = 0; i <= n; ++i) buffer[i] = (WCHAR)(unsigned char)text[i];
  if (ctx != nullptr && UsesDecimalComma(ctx)) FixDecimalSeparator(buffer);
}

BOOL UsesDecimalComma(DriverContext *ctx) {
  ULONGLONG language = LinkedSettingRaw(ctx, kQdmLanguageID);
  return language >= 2 && language <= 15;
}

void FixDecimalSeparator(LPWSTR text) {
  if (text == nullptr) return;
  size_t n = WideTextLength(text);
  while (n > 0) {
    --n;
    if (text[n] == u'(') break;
    if (text[n] == u'.') text[n] = u',';
  }
}

// The file-name part of the driver's help file, from the context's driver
// information or a fresh one; FALSE when there is none.
static BOOL CopyDriverHelpFileName(DriverContext *ctx, LPWSTR out, DWORD capacity) {
  out[0] = 0;
  if (ctx == nullptr) return FALSE;
  BOOL found = FALSE;
  DRIVER_INFO_3W *fetched = nullptr;
  const DRIVER_INFO_3W *info = (ctx->work != nullptr) ? ctx->work->driverInfo : nullptr;
  if (info == nullptr) {
    fetched = static_cast<DRIVER_INFO_3W *>(GetPrinterDriverInfo(ctx->printer, 3));
    info = fetched;
  }
  if (info != nullptr && info->pHelpFile != nullptr) {
    LPCWSTR name = info->pHelpFile;
    LPCWSTR slash = nullptr;
    for (LPCWSTR p = name; *p != 0; ++p) {
      if (*p == u'\\') slash = p;
    }
    if (slash != nullptr && WideTextLength(slash + 1) < capacity) {
      lstrcpynW(out, slash + 1, (int)capacity);
      found = TRUE;
    }
  }
  FreeIfNotNull(fetched);
  return found;
}

// Printer data "HelpFileName" of a printer (at most 260 bytes).
static BOOL ReadHelpFileNameOf(HANDLE printer, LPWSTR out, DWORD capacityChars) {
  return ReadPrinterHelpFileNameValue(out, capacityChars * (DWORD)sizeof(WCHAR), printer);
}

WORD LanguageIndexFromFileName(LPCWSTR fileName, DriverContext *ctx) {
  (void)ctx;
  LPCWSTR code = LanguageCodeFromFileName(fileName, nullptr);
  const LanguageRow *row = RowByCode(code);
  return row != nullptr ? row->index : KORV_DEFAULT_LANGUAGE_INDEX;
}

LPCWSTR LanguageCodeFromFileName(LPCWSTR fileName, DriverContext *ctx) {
  (void)ctx;
  if (fileName == nullptr) return kDefaultCode;
  DWORD extLength = 0;
  LPCWSTR namePart = FindFileNamePart(fileName);
  LPCWSTR ext = FindExtension(fileName, &extLength);
  if (namePart == nullptr || ext == nullptr || namePart[0] == 0) return kDefaultCode;
  // The extension starts after a "." inside the file part; the two letters stand in
  // front of that ".". A name without a file part has nothing in front to read.
  if (ext <= namePart || ext - namePart < 3 || ext[-1] != u'.') return kDefaultCode;
  WCHAR code[3] = {ext[-3], ext[-2], 0};
  const LanguageRow *row = RowByCode(code);
  return row != nullptr ? row->code : kDefaultCode;
}

WORD GetDriverFileLanguage(DriverContext *ctx) {
  WCHAR name[MAX_PATH];
  if (!CopyDriverHelpFileName(ctx, name, MAX_PATH)) return KORV_DEFAULT_LANGUAGE_INDEX;
  return LanguageIndexFromFileName(name, ctx);
}

LPCWSTR GetDriverFileLanguageCode(DriverContext *ctx) {
  WCHAR name[MAX_PATH];
  if (!CopyDriverHelpFileName(ctx, name, MAX_PATH)) return kDefaultCode;
  return LanguageCodeFromFileName(name, ctx);
}

WORD GetHelpFileLanguage(DriverContext *ctx) {
  WCHAR name[130];
  if (ctx == nullptr || !ReadHelpFileNameOf(ctx->printer, name, 130)) return KORV_DEFAULT_LANGUAGE_INDEX;
  return LanguageIndexFromFileName(name, ctx);
}

LPCWSTR GetHelpFileLanguageCode(DriverContext *ctx) {
  if (ctx == nullptr) return kDefaultCode;
  return GetPrinterHelpFileLanguageCode(ctx->printer);
}

LPCWSTR GetPrinterHelpFileLanguageCode(HANDLE printer) {
  WCHAR name[130];
  if (!ReadHelpFileNameOf(printer, name, 130)) return kDefaultCode;
  return LanguageCodeFromFileName(name, nullptr);
}

LPCWSTR GetDriverLanguageCode(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr || ctx->items == nullptr) return kDefaultCode;
  return GetLanguageCodeByIndex((DWORD)LinkedSettingRaw(ctx, kQdmLanguageID));
}

DWORD FindLanguageIndexByCode(LPCWSTR code) {
  const LanguageRow *row = RowByCode(code);
  return row != nullptr ? row->index : KORV_DEFAULT_LANGUAGE_INDEX;
}

LPCWSTR GetLanguageCodeByIndex(DWORD index) {
  const LanguageRow *row = RowByIndex(index);
  return row != nullptr ? row->code : kDefaultCode;
}

LPCWSTR NormalizeLanguageCode(LPCWSTR code) {
  const LanguageRow *row = RowByCode(code);
  return row != nullptr ? row->code : kDefaultCode;
}

WORD GetUserDefaultLanguageIndex(void) { return LanguageIndexFromLcid(GetUserDefaultLCID()); }

WORD LanguageIndexFromLcid(LCID lcid) {
  return FindLanguageIndexByLangId((WORD)(lcid & 0x3FF), (WORD)((lcid >> 10) & 0x3F));
}

WORD FindLanguageIndexByLangId(WORD primary, WORD subLanguage) {
  for (const LanguageRow &row : kLanguageRows) {
    if (row.primaryLanguage != primary) continue;
    if (subLanguage == 0 || row.subLanguage == subLanguage) return row.index;
  }
  return KORV_NO_LANGUAGE;
}

WORD FindLanguageByIndex(DWORD index, WORD *subLanguage) {
  const LanguageRow *row = RowByIndex(index);
  if (subLanguage != nullptr) *subLanguage = row != nullptr ? row->subLanguage : 0;
  return row != nullptr ? (WORD)(row->primaryLanguage & 0xFF) : 0;
}

WORD GetLanguagePrimaryId(DWORD index) { return FindLanguageByIndex(index, nullptr); }

BOOL IsKnownLanguageIndex(DWORD index) { return RowByIndex(index) != nullptr ? TRUE : FALSE; }
