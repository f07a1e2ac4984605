// Wide and ANSI string helpers and the formatter: bounded copies, compares, number
// parsing, and wsprintf's types, flags, widths, 32-bit "l" and its 1024-character cut.
#include <gtest/gtest.h>

#include <string>

#include "platform/windows.h"

namespace {

// Calls each helper with literal arguments and compares the returned value and the buffer, with no
// machine fixture behind it. Where a limit matters, the buffer is first filled with '#', so an
// element past the limit that has changed gives away a write too far.
TEST(StringHelperTest, BoundedCopyTruncatesAndAlwaysTerminates) {
  struct Case {
    // The limit includes the terminator: 4 leaves room for "abc" and its NUL.
    int max;
    std::u16string want;
  } cases[] = {{1, u""}, {2, u"a"}, {4, u"abc"}, {6, u"abcde"}, {7, u"abcde"}, {100, u"abcde"}};
  for (const Case &c : cases) {
    WCHAR buf[8];
    std::fill(std::begin(buf), std::end(buf), u'#');
    EXPECT_EQ(lstrcpynW(buf, u"abcde", c.max), buf);
    EXPECT_EQ(std::u16string(buf), c.want) << c.max;
    // The larger limits are left out because the text ends before them, and 100 would index
    // outside the 8-element buffer.
    if (c.max < 7) {
      EXPECT_EQ(buf[c.max], u'#') << "wrote past max " << c.max;
    }
  }
  WCHAR untouched[2] = {u'#', u'#'};
  // With a limit of 0 there is no room even for a terminator, so nothing may be written.
  lstrcpynW(untouched, u"abc", 0);
  EXPECT_EQ(untouched[0], u'#');
  char a[4];
  lstrcpynA(a, "abcdef", 4);
  EXPECT_STREQ(a, "abc");
}

TEST(StringHelperTest, LengthsCopiesAndCompares) {
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenW(u"abc"), 3);
  EXPECT_EQ(lstrlenA("abcd"), 4);
  WCHAR buf[16];
  lstrcpyW(buf, u"Tray");
  lstrcatW(buf, u": 1");
  EXPECT_EQ(std::u16string(buf), u"Tray: 1");
  // The last pair differs only in the case of accented letters, so folding must reach beyond
  // ASCII.
  struct Cmp {
    std::u16string a, b;
    int exact, folded;
  } cmps[] = {{u"abc", u"abc", 0, 0},      {u"ABC", u"abc", -1, 0},   {u"abc", u"abd", -1, -1},
              {u"abcd", u"abc", 1, 1},     {u"\u00C9t\u00E9", u"\u00E9T\u00C9", -1, 0}};
  for (const Cmp &c : cmps) {
    EXPECT_EQ(lstrcmpW(c.a.c_str(), c.b.c_str()), c.exact);
    EXPECT_EQ(lstrcmpiW(c.a.c_str(), c.b.c_str()), c.folded);
  }
  EXPECT_EQ(lstrcmpiA("KORV.INI", "korv.ini"), 0);
  // Without folding, 'a' (0x61) would sort after 'B' (0x42).
  EXPECT_LT(lstrcmpiA("a", "B"), 0);
}

TEST(StringHelperTest, DecimalTextToNumbers) {
  // Parsing skips leading spaces, takes one sign and stops at the first non-digit, so "  -17x"
  // gives -17. Values out of range stop at the nearest LONG limit.
  struct Case {
    std::u16string text;
    LONG value;
  } cases[] = {{u"42", 42},         {u"  -17x", -17},           {u"+8", 8},
               {u"", 0},            {u"abc", 0},                {u"2147483647", 2147483647},
               {u"99999999999", 2147483647}, {u"-99999999999", -2147483647 - 1}};
  for (const Case &c : cases) {
    EXPECT_EQ(_wtol(c.text.c_str()), c.value) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(_wtoi(c.text.c_str()), static_cast<int>(c.value));
  }
}

TEST(FormatTest, TypesFlagsWidthsAndPrecision) {
  WCHAR buf[1100];
  struct Case {
    std::u16string want;
    int n;
  };
  // The formatter runs while the arguments are evaluated, so buf already holds its output when the
  // lambda reads it.
  auto check = [&](const std::u16string &want, int n) {
    EXPECT_EQ(std::u16string(buf), want);
    EXPECT_EQ(n, static_cast<int>(want.size()));
  };
  check(u"42 -7 4294967295 ff FF", wsprintfW(buf, u"%d %i %u %x %X", 42, -7, 0xFFFFFFFFu, 255, 255));
  // The sign counts towards a zero-padded width: -42 in five places is -0042.
  check(u"[   42][42   ][00042][-0042][0x1f]", wsprintfW(buf, u"[%5d][%-5d][%05d][%05d][%#x]", 42, 42, 42, -42, 31));
  check(u"[007][  abc][ab]", wsprintfW(buf, u"[%.3d][%5s][%.2s]", 7, u"abc", u"abc"));
  check(u"wide narrow wide narrow", wsprintfW(buf, u"%s %S %ls %hs", u"wide", "narrow", u"wide", "narrow"));
  check(u"x y 100% (null)", wsprintfW(buf, u"%c %C 100%% %s", u'x', 'y', static_cast<LPCWSTR>(nullptr)));
  // "l" is 32 bits: a LONG and a DWORD after it keep their places.
  LONG neg = -5;
  DWORD big = 3000000000u;
  check(u"-5 3000000000 b2d05e00 9", wsprintfW(buf, u"%ld %lu %lx %d", neg, big, big, 9));
  check(u"12.05", wsprintfW(buf, u"%ld.%02u", 12L, 5u));
  char a[64];
  // %S means the other width than the function's own: wide text here, narrow text in wsprintfW.
  EXPECT_EQ(wsprintfA(a, "%s=%d %S", "key", 3, u"wide"), 10);
  EXPECT_STREQ(a, "key=3 wide");
}

TEST(FormatTest, OutputIsCutAt1024CharactersWithTheTerminator) {
  std::u16string longText(3000, u'z');
  WCHAR buf[2048];
  std::fill(std::begin(buf), std::end(buf), u'#');
  int n = wsprintfW(buf, u"%s%s", longText.c_str(), u"tail");
  // The first string alone passes the limit, so "tail" is dropped; the count leaves out the
  // terminator.
  EXPECT_EQ(n, 1023);
  EXPECT_EQ(buf[1023], 0);
  EXPECT_EQ(buf[1024], u'#') << "wrote past the limit";
  std::u16string pad;
  // Padding made by a width is cut at the same limit as copied text.
  EXPECT_EQ(wsprintfW(buf, u"%2000d", 1), 1023);
}

}  // namespace
