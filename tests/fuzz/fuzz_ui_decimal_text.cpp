// Fuzz target: the text typed into a number field as the field reads it. The first byte picks
// the scale (0, 1, 10, 100, 1000 or 10000), the rest, one byte a character, is the text. The
// number is 0 without a digit, never negative without a '-' before its first digit, and
// otherwise the first digit run with the fraction digits the scale takes, saturated to the
// 32-bit signed range: the value worked out here digit by digit in 128 bits.
#include <cstdint>
#include <string>

#include "controls/edits_scrolls.h"
#include "fuzz_support.h"

namespace {

const LONG kScales[] = {0, 1, 10, 100, 1000, 10000};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

__int128 Saturated(__int128 v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const LONG scale = kScales[data[0] % 6];
  std::u16string text;
  for (size_t i = 1; i < size; ++i)
    if (data[i] != 0) text.push_back(static_cast<char16_t>(data[i]));
  const LONG got = ParseDecimalValue(text.c_str(), scale, nullptr);

  int places = 0;
  for (LONG rest = scale; rest > 1; rest /= 10) ++places;
  size_t at = 0;
  bool negative = false;
  for (; at < text.size() && !IsDigit(text[at]); ++at)
    if (text[at] == u'-') negative = true;
  if (at == text.size()) {
    if (got != 0) FuzzFail("a text without a digit gave a number");
    return 0;
  }
  __int128 whole = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at)
    if (whole < (static_cast<__int128>(1) << 40)) whole = whole * 10 + (text[at] - u'0');
  __int128 value = Saturated(negative ? -whole : whole);
  __int128 fraction = 0;
  int filled = 0;
  if (at < text.size() && text[at] == u'.')
    for (++at; filled < places && at < text.size() && IsDigit(text[at]); ++at, ++filled)
      fraction = fraction * 10 + (text[at] - u'0');
  for (; filled < places; ++filled) fraction *= 10;
  for (int i = 0; i < places; ++i) value *= 10;
  value = Saturated(value + (negative ? -fraction : fraction));
  if (!negative && got < 0) FuzzFail("a number without a minus sign came out negative");
  if (static_cast<__int128>(got) != value) FuzzFail("the number is not the text's digits");
  return 0;
}
