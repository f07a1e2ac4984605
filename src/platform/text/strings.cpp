// The wide and ANSI string helpers: length, copy, bounded copy, append and compare,
// and decimal text to numbers.
#include <climits>
#include <type_traits>

#include "platform/text.h"

namespace {

// Case folding of the compare helpers: ASCII and the Latin-1 letters.
template <typename C>
unsigned Fold(C c) {
  // Going through the unsigned type keeps a char such as 0xC0 at 192; a negative value would widen
  // to a huge number and miss the ranges below.
  unsigned u = static_cast<unsigned>(static_cast<std::make_unsigned_t<C>>(c));
  if (u >= 'A' && u <= 'Z') return u + 32;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return u + 32;
  return u;
}

// Length in code units without the NUL; null counts as empty.
template <typename C>
int Length(const C *text) {
  if (text == nullptr) return 0;
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// Copies at most max - 1 characters and terminates the result: "hello" with max 4 gives "hel". A
// null source gives an empty string, and a max of 0 or less leaves dest untouched.
template <typename C>
C *CopyBounded(C *dest, const C *source, int max) {
  if (dest == nullptr || max <= 0) return dest;
  int i = 0;
  if (source != nullptr)
    for (; i < max - 1 && source[i] != 0; ++i) dest[i] = source[i];
  dest[i] = 0;
  return dest;
}

// Orders by code value, not by the rules of a language, and returns -1, 0 or 1. Null compares
// equal to the empty string.
template <typename C>
int Compare(const C *a, const C *b, bool fold) {
  static const C kEmpty[1] = {0};
  if (a == nullptr) a = kEmpty;
  if (b == nullptr) b = kEmpty;
  for (size_t i = 0;; ++i) {
    // Unsigned values make ANSI bytes above 0x7F sort after ASCII, not before it.
    unsigned x = fold ? Fold(a[i]) : static_cast<unsigned>(static_cast<std::make_unsigned_t<C>>(a[i]));
    unsigned y = fold ? Fold(b[i]) : static_cast<unsigned>(static_cast<std::make_unsigned_t<C>>(b[i]));
    if (x != y) return x < y ? -1 : 1;
    // Both characters are equal here, so a zero means both strings end together.
    if (x == 0) return 0;
  }
}

// Skips white space, takes one optional sign and reads digits up to the first other character.
// Text without digits gives 0.
template <typename C>
LONG ToLong(const C *text) {
  if (text == nullptr) return 0;
  size_t i = 0;
  while (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '\v' || text[i] == '\f')
    ++i;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  long long value = 0;
  for (; text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping just past 2147483648 keeps the 64-bit value from overflowing. That value itself
    // must pass, because with a minus sign it is a valid LONG.
    if (value > static_cast<long long>(INT32_MAX) + 1) break;
  }
  if (negative) value = -value;
  // Numbers out of range are clamped: "3000000000" gives 2147483647.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<LONG>(value);
}

}  // namespace

KORVAPI int WINAPI lstrlenW(LPCWSTR text) { return Length(text); }
KORVAPI int WINAPI lstrlenA(LPCSTR text) { return Length(text); }

KORVAPI LPWSTR WINAPI lstrcpyW(LPWSTR dest, LPCWSTR source) {
  // Unlike the bounded copy, a null source fails here and leaves dest as it was.
  if (dest == nullptr || source == nullptr) return nullptr;
  int i = 0;
  for (; source[i] != 0; ++i) dest[i] = source[i];
  dest[i] = 0;
  return dest;
}

KORVAPI LPSTR WINAPI lstrcpyA(LPSTR dest, LPCSTR source) {
  if (dest == nullptr || source == nullptr) return nullptr;
  int i = 0;
  for (; source[i] != 0; ++i) dest[i] = source[i];
  dest[i] = 0;
  return dest;
}

// max counts the NUL as well, so it is the full size of dest.
KORVAPI LPWSTR WINAPI lstrcpynW(LPWSTR dest, LPCWSTR source, int max) { return CopyBounded(dest, source, max); }
KORVAPI LPSTR WINAPI lstrcpynA(LPSTR dest, LPCSTR source, int max) { return CopyBounded(dest, source, max); }

KORVAPI LPWSTR WINAPI lstrcatW(LPWSTR dest, LPCWSTR source) {
  if (dest == nullptr || source == nullptr) return nullptr;
  // The copy starts on the old NUL of dest, so dest needs room for both texts and one NUL.
  lstrcpyW(dest + Length(dest), source);
  return dest;
}

KORVAPI LPSTR WINAPI lstrcatA(LPSTR dest, LPCSTR source) {
  if (dest == nullptr || source == nullptr) return nullptr;
  lstrcpyA(dest + Length(dest), source);
  return dest;
}

KORVAPI int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b) { return Compare(a, b, false); }
KORVAPI int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b) { return Compare(a, b, true); }
KORVAPI int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) { return Compare(a, b, false); }
KORVAPI int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) { return Compare(a, b, true); }

KORVAPI int _wtoi(LPCWSTR text) { return static_cast<int>(ToLong(text)); }
KORVAPI LONG _wtol(LPCWSTR text) { return ToLong(text); }
