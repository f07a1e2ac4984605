// Conversion between the machine's 8-bit code pages and UTF-16: UTF-8 by hand, the
// Windows code pages through the host's iconv. Lead bytes are honoured so that no
// conversion reads past the length it was given.
#include "text/code_pages.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "machine/facts.h"
#include "machine/machine_root.h"
#include "platform/kernel.h"
#include "platform/text.h"

namespace korvplat {
namespace {

// Converts text between 8-bit code pages and UTF-16 and walks 8-bit strings character by
// character. A request is checked, its pseudo code page is resolved to a real number through the
// machine facts, and the table row found for it selects either the UTF-8 routines or iconv. The
// result is built in a temporary string first, so size queries and buffer checks work on the
// finished length. Each thread keeps its own iconv handles in a small cache. The same table rows
// drive the lead-byte tests behind CharNextA and CharPrevA.
enum DbcsKind : BYTE { kSingle = 0, kShiftJis = 1, kWideLead = 2 };

// One row per supported code page. A null `iconvName` marks UTF-8, which must not reach the
// converter cache because iconv_open needs a name.
struct CodePageInfo {
  UINT codePage;
  const char *iconvName;
  DbcsKind dbcs;
  char16_t defaultWide;  // what an undecodable byte sequence becomes
  UINT oemCodePage;      // CP_OEMCP when this is the ANSI code page
};

const CodePageInfo kCodePages[] = {
    {874, "CP874", kSingle, u'?', 874},       {932, "CP932", kShiftJis, u'\x30FB', 932},
    {936, "CP936", kWideLead, u'?', 936},     {949, "CP949", kWideLead, u'?', 949},
    {950, "CP950", kWideLead, u'?', 950},     {1250, "CP1250", kSingle, u'?', 852},
    {1251, "CP1251", kSingle, u'?', 866},     {1252, "CP1252", kSingle, u'?', 437},
    {1253, "CP1253", kSingle, u'?', 737},     {1254, "CP1254", kSingle, u'?', 857},
    {1255, "CP1255", kSingle, u'?', 862},     {1256, "CP1256", kSingle, u'?', 720},
    {1257, "CP1257", kSingle, u'?', 775},     {1258, "CP1258", kSingle, u'?', 1258},
    {437, "CP437", kSingle, u'?', 437},       {720, "CP720", kSingle, u'?', 720},
    {737, "CP737", kSingle, u'?', 737},       {775, "CP775", kSingle, u'?', 775},
    {850, "CP850", kSingle, u'?', 850},       {852, "CP852", kSingle, u'?', 852},
    {857, "CP857", kSingle, u'?', 857},       {862, "CP862", kSingle, u'?', 862},
    {866, "CP866", kSingle, u'?', 866},       {20127, "ASCII", kSingle, u'?', 437},
    {28591, "ISO-8859-1", kSingle, u'?', 437}, {CP_UTF8, nullptr, kSingle, u'\xFFFD', 437},
};

// The result points into the constant table, so it stays valid and is not to be freed. Pseudo
// values such as CP_ACP have no row, so callers resolve them first.
const CodePageInfo *FindCodePage(UINT cp) {
  for (const CodePageInfo &info : kCodePages)
    if (info.codePage == cp) return &info;
  return nullptr;
}

bool IsTrailByte(const CodePageInfo &info, BYTE b) {
  if (info.dbcs == kSingle) return false;
  // The upper bound is 0xFC for kShiftJis and 0xFE for kWideLead.
  return b >= 0x40 && b <= 0xFC + (info.dbcs == kWideLead ? 2 : 0) && b != 0x7F;
}

// No code page above opens a two-byte character with a byte below this one.
constexpr BYTE kLowestLeadByte = 0x81;

bool IsLead(const CodePageInfo &info, BYTE b) {
  // The gap from 0xA0 to 0xDF holds the single-byte katakana of Shift-JIS, so those bytes must not
  // take a second byte with them.
  if (info.dbcs == kShiftJis) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  if (info.dbcs == kWideLead) return b >= 0x81 && b <= 0xFE;
  return false;
}

// Length of the (possibly undecodable) character at `p`, never past `end`.
size_t CharLength(const CodePageInfo &info, const BYTE *p, const BYTE *end) {
  // A lead byte at the end or before an unfit trail byte counts as one. For 0x81 0x20 only the
  // 0x81 is skipped and the space survives as its own character.
  if (IsLead(info, p[0]) && p + 1 < end && IsTrailByte(info, p[1])) return 2;
  return 1;
}

// Converters of this thread, one per code page and direction, closed at thread exit.
struct ConverterCache {
  struct Slot {
    UINT codePage;
    bool toWide;
    // May be -1: a failed iconv_open is remembered too, so that a missing converter is not looked
    // for again while its slot lasts.
    iconv_t cd;
  };
  Slot slots[12] = {};
  int used = 0;
  ~ConverterCache() {
    for (int i = 0; i < used; ++i)
      if (slots[i].cd != reinterpret_cast<iconv_t>(-1)) iconv_close(slots[i].cd);
  }
  // The cache keeps ownership, so callers must not close the handle. It may be closed by a later
  // Get that opens another converter, so it should not be kept across calls.
  iconv_t Get(const CodePageInfo &info, bool toWide) {
    for (int i = 0; i < used; ++i) {
      if (slots[i].codePage == info.codePage && slots[i].toWide == toWide) {
        // A call with null buffers puts the converter back in its initial state, so nothing left
        // from an earlier, broken-off conversion leaks into this one.
        if (slots[i].cd != reinterpret_cast<iconv_t>(-1)) iconv(slots[i].cd, nullptr, nullptr, nullptr, nullptr);
        return slots[i].cd;
      }
    }
    // UTF-16LE names the byte order outright, so the encoder's output carries no byte order mark
    // and the decoder expects none. It also means that char16_t buffers are handed over as
    // little-endian units.
    iconv_t cd = toWide ? iconv_open("UTF-16LE", info.iconvName) : iconv_open(info.iconvName, "UTF-16LE");
    // With all 12 slots taken, the one opened first is closed and the rest move down, so the new
    // handle lands in index 11. Use does not refresh a slot's place.
    if (used == static_cast<int>(sizeof slots / sizeof slots[0])) {
      if (slots[0].cd != reinterpret_cast<iconv_t>(-1)) iconv_close(slots[0].cd);
      std::memmove(slots, slots + 1, sizeof(Slot) * static_cast<size_t>(used - 1));
      --used;
    }
    slots[used++] = Slot{info.codePage, toWide, cd};
    return cd;
  }
};

// An iconv handle carries conversion state and must not be used by two threads at once, hence one
// cache per thread.
thread_local ConverterCache t_converters;

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// ---- UTF-8 ----

bool DecodeUtf8(const BYTE *p, size_t n, bool strict, std::u16string *out) {
  size_t i = 0;
  while (i < n) {
    BYTE b = p[i];
    uint32_t c = 0;
    size_t need = 0;
    uint32_t min = 0;
    // Each branch sets the payload bits, the number of continuation bytes and the smallest value
    // that length may encode. C0, C1 and F5 to FF can never start valid UTF-8 and fall through to
    // the last branch.
    if (b < 0x80) {
      out->push_back(b);
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      c = b & 0x1F;
      need = 1;
      min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      c = b & 0x0F;
      need = 2;
      min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      c = b & 0x07;
      need = 3;
      min = 0x10000;
    } else {
      need = 99;  // never a valid start
    }
    size_t k = 1;
    bool ok = need != 99;
    for (; ok && k <= need; ++k) {
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (p[i + k] & 0x3F);
    }
    // Rejects overlong forms, values above the Unicode range and encoded surrogates. E0 80 80
    // decodes to 0, below its minimum of 0x800, and so counts as broken.
    if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      if (strict) return false;
      out->push_back(u'\xFFFD');
      // For E2 82 41, `k` stops at 2: the two bytes become one U+FFFD and the 41 is read again as
      // "A". The step is at least 1, so the loop always advances.
      i += (k > 1 && need != 99) ? k : 1;  // skip the broken sequence's valid prefix
      continue;
    }
    i += need + 1;
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600 here: the upper ten bits give 0xD83D and the lower ten give 0xDE00.
      c -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(c));
    }
  }
  return true;
}

bool EncodeUtf8(const char16_t *p, size_t n, bool strict, std::string *out) {
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = p[i];
    // The test of `i + 1` comes before the look at the next unit, so a high surrogate at the end
    // is handled as unpaired.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      if (strict) return false;
      // Without `strict`, an unpaired surrogate is written as U+FFFD, which takes three bytes.
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (c >> 6)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (c >> 12)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (c >> 18)));
      out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return true;
}

// ---- Windows code pages through iconv ----

// Returns false on a conversion error (strict), or when the converter is missing.
bool DecodeCodePage(const CodePageInfo &info, const BYTE *src, size_t n, bool strict, std::u16string *out) {
  iconv_t cd = t_converters.Get(info, true);
  if (cd == kNoConverter) return false;
  const BYTE *p = src;
  const BYTE *end = src + n;
  char16_t chunk[256];
  while (p < end) {
    char *in = reinterpret_cast<char *>(const_cast<BYTE *>(p));
    size_t inLeft = static_cast<size_t>(end - p);
    char *o = reinterpret_cast<char *>(chunk);
    size_t oLeft = sizeof chunk;
    size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    // errno is saved at once, because the append below may allocate and change it.
    int err = (r == static_cast<size_t>(-1)) ? errno : 0;
    // Output is kept before the error is looked at: iconv stops at the bad character, and what
    // precedes it in `chunk` is already converted.
    out->append(chunk, static_cast<size_t>(o - reinterpret_cast<char *>(chunk)) / sizeof(char16_t));
    p = reinterpret_cast<const BYTE *>(in);
    // E2BIG only means that `chunk` is full; the next round goes on from where iconv stopped.
    if (err == E2BIG || err == 0) continue;
    // EILSEQ or EINVAL: an undecodable character (or a lead byte at the very end).
    if (strict) return false;
    size_t len = CharLength(info, p, end);
    // A 1252 byte that iconv leaves undefined becomes the control of the same value, so 0x81 turns
    // into U+0081 and EncodeCodePage can turn it back.
    if (info.codePage == 1252 && len == 1 && *p >= 0x80 && *p <= 0x9F) out->push_back(static_cast<char16_t>(*p));
    else out->push_back(info.defaultWide);
    p += len;
    // The bad character was stepped over by hand, so the converter must start afresh behind it.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

// `defaultBytes` replaces each character the code page lacks.
bool EncodeCodePage(const CodePageInfo &info, const char16_t *src, size_t n, const std::string &defaultBytes,
                    bool *usedDefault, std::string *out) {
  iconv_t cd = t_converters.Get(info, false);
  if (cd == kNoConverter) return false;
  const char16_t *p = src;
  const char16_t *end = src + n;
  char chunk[512];
  while (p < end) {
    char *in = reinterpret_cast<char *>(const_cast<char16_t *>(p));
    size_t inLeft = static_cast<size_t>(end - p) * sizeof(char16_t);
    char *o = chunk;
    size_t oLeft = sizeof chunk;
    size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    int err = (r == static_cast<size_t>(-1)) ? errno : 0;
    out->append(chunk, static_cast<size_t>(o - chunk));
    p = reinterpret_cast<const char16_t *>(in);
    if (err == E2BIG || err == 0) continue;
    // A surrogate pair is one character and so gets one default, not two.
    size_t len = (*p >= 0xD800 && *p <= 0xDBFF && p + 1 < end && p[1] >= 0xDC00 && p[1] <= 0xDFFF) ? 2 : 1;
    if (info.codePage == 1252 && *p >= 0x80 && *p <= 0x9F) {
      // The decoder's controls for the undefined bytes go back to those bytes.
      out->push_back(static_cast<char>(*p));
    } else {
      out->append(defaultBytes);
      *usedDefault = true;
    }
    p += len;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

// How many leading bytes of `bytes` form whole characters within `limit` bytes.
size_t WholeBytes(const CodePageInfo &info, const std::string &bytes, size_t limit) {
  const BYTE *p = reinterpret_cast<const BYTE *>(bytes.data());
  size_t i = 0;
  while (i < bytes.size()) {
    size_t len = 1;
    if (info.codePage == CP_UTF8) {
      BYTE b = p[i];
      // The first byte alone gives the length. That holds because `bytes` comes from EncodeUtf8
      // and the walk starts on a character boundary.
      len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    } else {
      len = CharLength(info, p + i, p + bytes.size());
    }
    // With C3 A9 and a limit of 1, the two-byte character does not fit and the result is 0 rather
    // than half a character.
    if (i + len > limit) break;
    i += len;
  }
  return i;
}

}  // namespace

// Real code page numbers pass through unchanged, listed or not; only the three pseudo values cause
// a read of the machine facts. An ANSI code page without a row gets 437 as its OEM page.
UINT ResolveCodePage(UINT codePage) {
  if (codePage != CP_ACP && codePage != CP_THREAD_ACP && codePage != CP_OEMCP) return codePage;
  KorvMachineFacts facts;
  ReadMachineFacts(&facts);
  if (codePage != CP_OEMCP) return facts.ansiCodePage;
  const CodePageInfo *info = FindCodePage(facts.ansiCodePage);
  return info != nullptr ? info->oemCodePage : 437;
}

// Being in the table is not enough: the host's iconv must also open the decoder. That attempt
// fills a slot in this thread's cache, so a conversion that follows can reuse it.
bool IsSupportedCodePage(UINT codePage) {
  const CodePageInfo *info = FindCodePage(codePage);
  if (info == nullptr) return false;
  if (info->iconvName == nullptr) return true;
  return t_converters.Get(*info, true) != kNoConverter;
}

// Takes a real code page number; an unresolved CP_ACP has no row and gives false for every byte.
bool IsLeadByteOf(UINT codePage, BYTE b) {
  const CodePageInfo *info = FindCodePage(codePage);
  return info != nullptr && IsLead(*info, b);
}

}  // namespace korvplat

using korvplat::CodePageInfo;

// The code page of a conversion whose arguments hold together (a source, a length of -1 or
// more than 0, a destination apart from the source when there is one); NULL with
// ERROR_INVALID_PARAMETER set otherwise.
static const CodePageInfo *ConversionCodePage(UINT codePage, const void *source, int sourceLength, const void *dest,
                                              int destLength) {
  const CodePageInfo *info = nullptr;
  if (source != nullptr && sourceLength != 0 && sourceLength >= -1 && destLength >= 0 &&
      (dest != nullptr || destLength == 0) && (dest == nullptr || dest != source))
    info = korvplat::FindCodePage(korvplat::ResolveCodePage(codePage));
  // Bad arguments and an unlisted code page end in the same error.
  if (info == nullptr) SetLastError(ERROR_INVALID_PARAMETER);
  return info;
}

KORVAPI int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR dest,
                                       int destLength) {
  const CodePageInfo *info = ConversionCodePage(codePage, source, sourceLength, dest, destLength);
  if (info == nullptr) return 0;
  DWORD allowed = info->codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS
                                            : (MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS);
  if ((flags & ~allowed) != 0 || ((flags & MB_PRECOMPOSED) && (flags & MB_COMPOSITE))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // A length of -1 takes in the terminator, so it is converted and counted. With an explicit
  // length nothing is added, and the output is terminated only if the source part was.
  size_t n = sourceLength == -1 ? std::strlen(source) + 1 : static_cast<size_t>(sourceLength);
  const BYTE *src = reinterpret_cast<const BYTE *>(source);
  bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  std::u16string wide;
  bool ok = info->codePage == CP_UTF8 ? korvplat::DecodeUtf8(src, n, strict, &wide)
                                      : korvplat::DecodeCodePage(*info, src, n, strict, &wide);
  if (!ok) {
    // Both failures return false, so the cache is asked again to tell a missing converter from
    // undecodable input. UTF-8 is ruled out first because it has no iconv name.
    SetLastError(info->iconvName != nullptr && korvplat::t_converters.Get(*info, true) == korvplat::kNoConverter
                     ? ERROR_INVALID_PARAMETER
                     : ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (destLength == 0) return static_cast<int>(wide.size());
  // A short buffer is filled as far as it goes, but the call still reports failure with 0.
  if (wide.size() > static_cast<size_t>(destLength)) {
    std::memcpy(dest, wide.data(), static_cast<size_t>(destLength) * sizeof(char16_t));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dest, wide.data(), wide.size() * sizeof(char16_t));
  return static_cast<int>(wide.size());
}

KORVAPI int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR dest,
                                       int destLength, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  const CodePageInfo *info = ConversionCodePage(codePage, source, sourceLength, dest, destLength);
  if (info == nullptr) return 0;
  bool utf8 = info->codePage == CP_UTF8;
  // UTF-8 has no use for a default character, so passing either argument is an error even if it
  // would not be needed.
  if (utf8 && (defaultChar != nullptr || usedDefaultChar != nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (utf8 && (flags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  size_t n = sourceLength == -1 ? korvplat::WideLen(source) + 1 : static_cast<size_t>(sourceLength);
  std::string bytes;
  bool used = false;
  bool ok = false;
  if (utf8) {
    ok = korvplat::EncodeUtf8(source, n, (flags & WC_ERR_INVALID_CHARS) != 0, &bytes);
    if (!ok) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  } else {
    std::string def(1, '?');
    if (defaultChar != nullptr && defaultChar[0] != 0) {
      def[0] = defaultChar[0];
      // The second byte is read only after a lead byte; otherwise a default such as "ab" would put
      // two characters in place of one.
      if (korvplat::IsLead(*info, static_cast<BYTE>(defaultChar[0])) && defaultChar[1] != 0) def.push_back(defaultChar[1]);
    }
    ok = korvplat::EncodeCodePage(*info, source, n, def, &used, &bytes);
    if (!ok) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  // Set before the size query returns, so asking for the length also tells whether defaults were
  // needed.
  if (usedDefaultChar != nullptr) *usedDefaultChar = used ? TRUE : FALSE;
  if (destLength == 0) return static_cast<int>(bytes.size());
  if (bytes.size() > static_cast<size_t>(destLength)) {
    // Unlike the other direction, the cut falls on a character boundary: three bytes of room for
    // two two-byte characters receive only the first.
    size_t whole = korvplat::WholeBytes(*info, bytes, static_cast<size_t>(destLength));
    std::memcpy(dest, bytes.data(), whole);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dest, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

KORVAPI UINT WINAPI GetACP(void) { return korvplat::ResolveCodePage(CP_ACP); }
KORVAPI UINT WINAPI GetOEMCP(void) { return korvplat::ResolveCodePage(CP_OEMCP); }

KORVAPI BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE testChar) {
  // A byte no code page leads with needs no look at the machine's code page (text walkers
  // ask for every byte of mostly single-byte text).
  if (testChar < korvplat::kLowestLeadByte) return FALSE;
  return korvplat::IsLeadByteOf(korvplat::ResolveCodePage(codePage), testChar) ? TRUE : FALSE;
}

KORVAPI BOOL WINAPI IsDBCSLeadByte(BYTE testChar) { return IsDBCSLeadByteEx(CP_ACP, testChar); }

KORVAPI LPSTR WINAPI CharNextA(LPCSTR current) {
  if (current == nullptr) return nullptr;
  if (*current == 0) return const_cast<LPSTR>(current);
  // A lead byte right before the terminator counts as a single byte; stepping two would carry the
  // walk past the end of the string.
  if (IsDBCSLeadByte(static_cast<BYTE>(current[0])) && current[1] != 0) return const_cast<LPSTR>(current + 2);
  return const_cast<LPSTR>(current + 1);
}

// Walks forward from `start`, since a byte alone does not show whether it is a trail byte. In code
// page 932, with "A" 83 5C and `current` at offset 3, the steps go from 0 to 1 and then to 3, so
// the result is offset 1. The cost grows with the distance from `start`.
KORVAPI LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR current) {
  if (start == nullptr || current == nullptr || current <= start) return const_cast<LPSTR>(start);
  // Resolved once before the loop, so the machine facts are not read again for each byte.
  UINT cp = GetACP();
  LPCSTR p = start;
  for (;;) {
    LPCSTR next = p + ((*p != 0 && korvplat::IsLeadByteOf(cp, static_cast<BYTE>(p[0])) && p[1] != 0) ? 2 : 1);
    // Stopping at the terminator keeps the walk inside the string when `current` lies beyond it.
    if (*p == 0 || next >= current) return const_cast<LPSTR>(p);
    p = next;
  }
}
