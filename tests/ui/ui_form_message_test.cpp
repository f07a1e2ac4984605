// The refusal-text formatter of the print-time check: each conversion, the cut at the
// buffer's end and the count a caller needs.
#include <gtest/gtest.h>

#include <string>

#include "query_print.h"

namespace korvtest {
namespace {

TEST(FormMessageTest, ConversionsCutAndCount) {
  WCHAR out[64];
  DWORD needed = 0;
  int n = FormatMessageResourceW(nullptr, out, 64, &needed, u"%s|%c|%d|%u|%x|%X|%%|%q|end", u"tray", u'Z', -5,
                                 4000000000u, 0xBEEFu, 0xBEEFu);
  const std::u16string expected = u"tray|Z|-5|4000000000|beef|BEEF|%|q|end";
  EXPECT_EQ(std::u16string(out), expected);
  EXPECT_EQ(n, static_cast<int>(expected.size()));
  EXPECT_EQ(needed, expected.size() + 1);

  // Cut at the buffer's end, the last character NUL, the whole count still given.
  WCHAR small[6];
  for (WCHAR &c : small) c = u'#';
  n = FormatMessageResourceW(nullptr, small, 5, &needed, u"%s and %u", u"paper", 12u);
  EXPECT_EQ(std::u16string(small), u"pape");
  EXPECT_EQ(n, 4);
  EXPECT_EQ(needed, 13u);
  EXPECT_EQ(small[5], u'#');

  // A string resource that cannot be loaded inserts nothing; no count pointer is fine.
  EXPECT_EQ(FormatMessageResourceW(nullptr, out, 64, nullptr, u"[%!]", 40001u), 2);
  EXPECT_EQ(std::u16string(out), u"[]");
  // A "%" at the very end stands as it is.
  EXPECT_EQ(FormatMessageResourceW(nullptr, out, 64, &needed, u"50%"), 3);
  EXPECT_EQ(std::u16string(out), u"50%");
}

}  // namespace
}  // namespace korvtest
