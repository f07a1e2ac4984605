// wsprintf and wvsprintf, wide and ANSI: the system formatter's small set of types and
// flags, without floating point, into at most 1024 characters with the NUL.
#include <cstring>

#include "platform/text.h"

namespace {

// Output is limited to this many characters whatever the format asks for. The API passes no buffer
// size, so a caller's buffer needs room for what the format can yield, up to this limit.
constexpr int kMaxOutput = 1024;  // characters, the NUL included

// Collects the output and enforces the limit, so the Put functions need no bounds checks of their
// own.
template <typename C>
struct Out {
  C *buf;
  int used = 0;
  // Set when a character had to be dropped, not when the buffer merely becomes full: 1023
  // characters fit without setting it. Format stops reading the format string once it is true.
  bool full = false;
  void Put(C c) {
    // The last slot is held back for the NUL that Format writes at buf[used].
    if (used < kMaxOutput - 1) buf[used++] = c;
    else full = true;
  }
};

// One parsed conversion, such as "%-8.3ls". A precision of -1 means none was given, which differs
// from an explicit 0.
struct Field {
  bool left = false;
  bool alt = false;
  bool zero = false;
  int width = 0;
  int precision = -1;
  char size = 0;  // 'h', 'l' or 0
};

// Lays out a converted field: blanks, prefix, zeros, text, blanks. The prefix counts towards the
// width, and zeros go between it and the digits, so "%05d" with -42 has pad 5 - 2 - 1 = 2 and
// gives "-0042".
template <typename C>
void PutPadded(Out<C> &out, const Field &field, const C *text, int len, const char *prefix) {
  int prefixLen = static_cast<int>(std::strlen(prefix));
  int pad = field.width - len - prefixLen;
  if (!field.left && !field.zero)
    for (; pad > 0; --pad) out.Put(static_cast<C>(' '));
  for (int i = 0; i < prefixLen; ++i) out.Put(static_cast<C>(prefix[i]));
  if (!field.left && field.zero)
    for (; pad > 0; --pad) out.Put(static_cast<C>('0'));
  for (int i = 0; i < len; ++i) out.Put(text[i]);
  // Padding is left over here only for left-aligned fields, since the loops above have used it up
  // otherwise. That is also why '-' overrides '0'.
  for (; pad > 0; --pad) out.Put(static_cast<C>(' '));
}

template <typename C>
void PutNumber(Out<C> &out, const Field &field, char type, va_list &args) {
  bool isSigned = type == 'd' || type == 'i';
  // "l" and "h" keep 32 bits here, as LONG and DWORD are 32 bits.
  unsigned int raw = va_arg(args, unsigned int);
  // The argument arrives widened to 32 bits, so "h" cuts it back: 0xFFFF becomes -1 for "%hd" and
  // 65535 for "%hu".
  if (field.size == 'h') raw = isSigned ? static_cast<unsigned int>(static_cast<int>(static_cast<short>(raw))) : (raw & 0xFFFFu);
  bool negative = isSigned && static_cast<int>(raw) < 0;
  // Negation is done in 64 bits because the lowest value, -2147483648, has no positive counterpart
  // in 32.
  unsigned long long mag = negative ? static_cast<unsigned long long>(-static_cast<long long>(static_cast<int>(raw))) : raw;
  unsigned base = (type == 'x' || type == 'X') ? 16 : 10;
  const char *digits = type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  C tmp[64];
  int n = 0;
  // Digits come out lowest first and are reversed into text below. Zero yields none here; the
  // minimum digit count supplies its "0".
  while (mag != 0) {
    tmp[n++] = static_cast<C>(digits[mag % base]);
    mag /= base;
  }
  // Without a precision at least one digit is shown; with precision 0 the value 0 prints no digit.
  // The cap of 40 keeps the zero filling inside the 64-character arrays.
  int minDigits = field.precision < 0 ? 1 : (field.precision > 40 ? 40 : field.precision);
  while (n < minDigits) tmp[n++] = static_cast<C>('0');
  C text[64];
  for (int i = 0; i < n; ++i) text[i] = tmp[n - 1 - i];
  const char *prefix = negative ? "-" : "";
  // Zero gets no "0x", even with '#'.
  if (field.alt && base == 16 && raw != 0) prefix = type == 'X' ? "0X" : "0x";
  Field s = field;
  // An explicit precision already sets the number of digits, so the '0' flag is dropped and the
  // width is filled with blanks.
  if (field.precision >= 0) s.zero = false;
  PutPadded(out, s, text, n, prefix);
}

// Wide text into the output; for the ANSI forms each character is converted.
template <typename C>
void PutWideString(Out<C> &out, const Field &field, LPCWSTR text) {
  if (text == nullptr) text = u"(null)";
  int len = 0;
  while (text[len] != 0 && (field.precision < 0 || len < field.precision)) ++len;
  if constexpr (sizeof(C) == sizeof(WCHAR)) {
    PutPadded(out, field, reinterpret_cast<const C *>(text), len, "");
  } else {
    char bytes[kMaxOutput];
    // The first call only measures. Precision was counted in wide characters above, whereas the
    // padding works on the converted byte count.
    int n = len == 0 ? 0 : WideCharToMultiByte(CP_ACP, 0, text, len, nullptr, 0, nullptr, nullptr);
    if (n > kMaxOutput) n = kMaxOutput;
    if (n > 0) n = WideCharToMultiByte(CP_ACP, 0, text, len < kMaxOutput ? len : kMaxOutput, bytes, n, nullptr, nullptr);
    PutPadded(out, field, reinterpret_cast<const C *>(bytes), n > 0 ? n : 0, "");
  }
}

// Counterpart of PutWideString: narrow output takes the bytes as they are, wide output converts
// them through the ANSI code page.
template <typename C>
void PutAnsiString(Out<C> &out, const Field &field, LPCSTR text) {
  if (text == nullptr) text = "(null)";
  int len = 0;
  while (text[len] != 0 && (field.precision < 0 || len < field.precision)) ++len;
  if constexpr (sizeof(C) == 1) {
    PutPadded(out, field, reinterpret_cast<const C *>(text), len, "");
  } else {
    WCHAR wide[kMaxOutput];
    int use = len < kMaxOutput ? len : kMaxOutput;
    int n = use == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, text, use, wide, kMaxOutput);
    PutPadded(out, field, reinterpret_cast<const C *>(wide), n > 0 ? n : 0, "");
  }
}

// Shared by the four entry points. It copies plain characters, parses each '%' field and hands it
// to a Put function, which takes its argument from args. Returns the length without the NUL.
template <typename C>
int Format(C *buf, const C *format, va_list incoming) {
  if (buf == nullptr) return 0;
  Out<C> out{buf};
  if (format == nullptr) {
    buf[0] = 0;
    return 0;
  }
  va_list args;
  // Work on a copy: the caller's list stays where it was, and a local va_list can be passed by
  // reference to PutNumber.
  va_copy(args, incoming);
  const bool wide = sizeof(C) == sizeof(WCHAR);
  for (const C *p = format; *p != 0 && !out.full; ++p) {
    if (*p != static_cast<C>('%')) {
      out.Put(*p);
      continue;
    }
    const C *start = p;
    ++p;
    if (*p == static_cast<C>('%')) {
      out.Put(*p);
      continue;
    }
    Field field;
    for (;; ++p) {
      if (*p == static_cast<C>('-')) field.left = true;
      else if (*p == static_cast<C>('#')) field.alt = true;
      else if (*p == static_cast<C>('0')) field.zero = true;
      else break;
    }
    // Growth stops once the width reaches the limit, so a long run of digits ends at 10239 at most
    // and cannot overflow. The precision is parsed the same way.
    for (; *p >= static_cast<C>('0') && *p <= static_cast<C>('9'); ++p)
      if (field.width < kMaxOutput) field.width = field.width * 10 + static_cast<int>(*p - '0');
    if (*p == static_cast<C>('.')) {
      field.precision = 0;
      for (++p; *p >= static_cast<C>('0') && *p <= static_cast<C>('9'); ++p)
        if (field.precision < kMaxOutput) field.precision = field.precision * 10 + static_cast<int>(*p - '0');
    }
    if (*p == static_cast<C>('l') || *p == static_cast<C>('h')) field.size = static_cast<char>(*p++);
    // Characters outside ASCII become 0 and take the default branch, so narrowing a wide character
    // cannot turn it into a valid type letter.
    char type = (*p > 0 && *p < 0x80) ? static_cast<char>(*p) : 0;
    switch (type) {
      case 'd': case 'i': case 'u': case 'x': case 'X':
        PutNumber(out, field, type, args);
        break;
      case 'c': case 'C': {
        // Lower case means the form's own character width and upper case the other one, unless 'l'
        // forces wide or 'h' forces ANSI. "%C" in wsprintfW therefore takes an ANSI character.
        bool asWide = field.size == 'l' || (field.size != 'h' && ((type == 'c') == wide));
        unsigned v = va_arg(args, unsigned int);
        if (asWide) {
          WCHAR w[2] = {static_cast<WCHAR>(v), 0};
          if (w[0] == 0) { field.precision = 0; }
          PutWideString(out, field, w);
        } else {
          char a[2] = {static_cast<char>(v), 0};
          PutAnsiString(out, field, a);
        }
        break;
      }
      case 's': case 'S': {
        bool asWide = field.size == 'l' || (field.size != 'h' && ((type == 's') == wide));
        if (asWide) PutWideString(out, field, va_arg(args, LPCWSTR));
        else PutAnsiString(out, field, va_arg(args, LPCSTR));
        break;
      }
      default:
        // Not a known type: the text is kept as it stands.
        for (const C *q = start; q <= p && *q != 0; ++q) out.Put(*q);
        // The format ended inside a field. Stepping back lets the loop's ++p land on the NUL
        // instead of passing it.
        if (*p == 0) --p;
        break;
    }
  }
  va_end(args);
  buf[out.used] = 0;
  return out.used;
}

}  // namespace

KORVAPI int WINAPI wvsprintfW(LPWSTR out, LPCWSTR format, va_list args) { return Format(out, format, args); }

KORVAPI int wsprintfW(LPWSTR out, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = Format(out, format, args);
  va_end(args);
  return n;
}

KORVAPI int WINAPI wvsprintfA(LPSTR out, LPCSTR format, va_list args) { return Format(out, format, args); }

KORVAPI int wsprintfA(LPSTR out, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = Format(out, format, args);
  va_end(args);
  return n;
}
