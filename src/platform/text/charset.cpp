// Character sets and their code pages: TranslateCharsetInfo over one table.
#include "platform/text.h"

namespace {

// Looks up one row of a fixed table by code page, charset or signature bit and copies it into a
// CHARSETINFO. TranslateCharsetInfo scans the rows in order and stops at the first match; without
// one it returns FALSE and leaves `info` untouched.
struct CharsetRow {
  UINT charset;
  UINT codePage;
  DWORD csbBit;  // fsCsb[0]
};

// Row order decides when a signature has several bits set: 0x5 yields ANSI_CHARSET, not
// RUSSIAN_CHARSET.
const CharsetRow kCharsets[] = {
    {ANSI_CHARSET, 1252, 0x00000001},       {EASTEUROPE_CHARSET, 1250, 0x00000002},
    {RUSSIAN_CHARSET, 1251, 0x00000004},    {GREEK_CHARSET, 1253, 0x00000008},
    {TURKISH_CHARSET, 1254, 0x00000010},    {HEBREW_CHARSET, 1255, 0x00000020},
    {ARABIC_CHARSET, 1256, 0x00000040},     {BALTIC_CHARSET, 1257, 0x00000080},
    {VIETNAMESE_CHARSET, 1258, 0x00000100}, {THAI_CHARSET, 874, 0x00010000},
    {SHIFTJIS_CHARSET, 932, 0x00020000},    {GB2312_CHARSET, 936, 0x00040000},
    {HANGEUL_CHARSET, 949, 0x00080000},     {CHINESEBIG5_CHARSET, 950, 0x00100000},
    {JOHAB_CHARSET, 1361, 0x00200000},      {SYMBOL_CHARSET, CP_SYMBOL, 0x80000000},
};

}  // namespace

KORVAPI BOOL WINAPI TranslateCharsetInfo(DWORD *source, LPCHARSETINFO info, DWORD flags) {
  if (info == nullptr) return FALSE;
  const CharsetRow *found = nullptr;
  // `source` is a real pointer only for TCI_SRCFONTSIG. For the other two kinds the number itself
  // travels in the pointer, so it must not be dereferenced there.
  UINT_PTR value = reinterpret_cast<UINT_PTR>(source);
  for (const CharsetRow &row : kCharsets) {
    bool match = false;
    if (flags == TCI_SRCCODEPAGE) match = row.codePage == value;
    else if (flags == TCI_SRCCHARSET) match = row.charset == (value & 0xFFFF);
    else if (flags == TCI_SRCFONTSIG) match = source != nullptr && (source[0] & row.csbBit) != 0;
    if (match) {
      found = &row;
      break;
    }
  }
  if (found == nullptr) return FALSE;
  *info = CHARSETINFO{};
  info->ciCharset = found->charset;
  info->ciACP = found->codePage;
  info->fs.fsCsb[0] = found->csbBit;
  return TRUE;
}
