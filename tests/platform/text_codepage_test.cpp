// Code-page conversion: the machine's ANSI code page, UTF-8, double-byte code pages
// with lead bytes at the very end of the input, size queries and short buffers, and
// the character-set table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "temp_machine.h"

namespace {

// Checks conversions by running short literals through the conversion, lead-byte, charset and
// locale calls and comparing counts, output and last-error codes. ToWide and ToBytes wrap the
// usual pair of calls, a size query and then the conversion, for tests that need only the text.
// Several tests switch the machine's ANSI code page or default locale and none puts it back, so
// those that expect 1252 or 0x0409 at the start depend on the fixture giving each test a fresh
// state.
class CodePageTest : public MachineTest {};

// Passes the exact byte count, so no terminator is converted or counted. A size query that returns
// 0 gives an empty string, which is how a failed conversion shows up in a comparison.
std::u16string ToWide(UINT cp, const std::string &bytes) {
  int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0) MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

// The reverse of ToWide, with the same rule for a size of 0. Both default-character arguments stay
// null, which the UTF-8 case needs because that code page refuses them.
std::string ToBytes(UINT cp, const std::u16string &text) {
  int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

TEST_F(CodePageTest, RoundTripsInTheKnownCodePages) {
  // The literal in the 932 row is split before its last A because a hex escape takes in every hex
  // digit that follows: \x41A would be read as one escape.
  struct Case {
    UINT cp;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {1252, "caf\xE9 \x80", u"caf\u00E9 \u20AC"},
      // The five bytes the code page leaves undefined stand for the controls of their value.
      {1252, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
      {932, "\x82\xA0\x83\x41" "A", u"\u3042\u30A2A"},
      {936, "\xC4\xE3\xBA\xC3", u"\u4F60\u597D"},
      {949, "\xC7\xD1\xB1\xDB", u"\uD55C\uAE00"},
      {950, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
      {CP_UTF8, "\xE2\x82\xAC \xF0\x9F\x98\x80", u"\u20AC \U0001F600"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ToWide(c.cp, c.bytes), c.text) << c.cp;
    EXPECT_EQ(ToBytes(c.cp, c.text), c.bytes) << c.cp;
  }
}

TEST_F(CodePageTest, TheAnsiCodePageIsTheMachines) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(ToWide(CP_ACP, "\xE9"), u"\u00E9");
  // CP_ACP is resolved at the time of the call, so the same constant now reads 0x82 0xA0 as one
  // double-byte character.
  ASSERT_TRUE(KorvSetAnsiCodePage(932));
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(ToWide(CP_ACP, "\x82\xA0"), u"\u3042");
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
  EXPECT_FALSE(IsDBCSLeadByte('A'));
  // The Ex form answers for the code page it is given, whatever the machine's is: 0x82 is a lead
  // byte in 932, which is current here, but not in 1252.
  EXPECT_FALSE(IsDBCSLeadByteEx(1252, 0x82));
  EXPECT_TRUE(IsDBCSLeadByteEx(949, 0xB0));
  // A refused code page must leave the current one in place, hence 932 again below.
  EXPECT_FALSE(KorvSetAnsiCodePage(12345)) << "unknown code page";
  EXPECT_EQ(GetACP(), 932u);
}

// The edges of each code page's lead-byte ranges, through the machine's code page and by number.
TEST_F(CodePageTest, LeadBytesEndWhereTheCodePageSays) {
  const BYTE edges[] = {0x00, 0x40, 0x7F, 0x80, 0x81, 0x9F, 0xA0, 0xDF, 0xE0, 0xFC, 0xFD, 0xFE, 0xFF};
  struct Row {
    UINT codePage;
    const char *leads;  // one mark per edge byte: 'L' for a lead byte
  };
  // Marks line up with edges by index. For 932, marks 4 and 5 are 0x81 and 0x9F, and marks 8 and 9
  // are 0xE0 and 0xFC, so 0xA0 to 0xDF between them are single bytes. A new edge byte needs a new
  // mark in every row.
  const Row rows[] = {{932, "....LL..LL..."}, {936, "....LLLLLLLL."}, {1252, "............."}};
  for (const Row &row : rows) {
    ASSERT_TRUE(KorvSetAnsiCodePage(row.codePage));
    for (size_t i = 0; i < sizeof edges; ++i) {
      const BOOL expected = row.leads[i] == 'L' ? TRUE : FALSE;
      EXPECT_EQ(IsDBCSLeadByte(edges[i]), expected) << row.codePage << " byte " << static_cast<int>(edges[i]);
      EXPECT_EQ(IsDBCSLeadByteEx(row.codePage, edges[i]), expected) << row.codePage;
    }
  }
}

TEST_F(CodePageTest, ALoneLeadByteAtTheEndIsNeverReadPast) {
  // The input ends exactly where its allocation ends, so a read past it is caught.
  const char text[] = {'a', 'b', '\x82'};
  std::unique_ptr<char[]> exact(new char[sizeof text]);
  std::memcpy(exact.get(), text, sizeof text);
  for (UINT cp : {932u, 936u, 949u, 950u}) {
    // Three bytes give three characters: a, b and one for the lead byte that has no partner.
    EXPECT_EQ(MultiByteToWideChar(cp, 0, exact.get(), 3, nullptr, 0), 3) << cp;
    WCHAR out[8] = {};
    ASSERT_EQ(MultiByteToWideChar(cp, 0, exact.get(), 3, out, 8), 3) << cp;
    EXPECT_EQ(out[0], u'a');
    EXPECT_EQ(out[1], u'b');
    EXPECT_NE(out[2], 0) << "the lone lead byte becomes the default character";
    // Cleared first so that the code read below can only come from the next call.
    SetLastError(0);
    // With this flag the whole call fails and returns 0, where the calls above put in a default
    // character.
    EXPECT_EQ(MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, exact.get(), 3, out, 8), 0) << cp;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  }
  // A lead byte before the terminator does not swallow it.
  std::unique_ptr<char[]> z(new char[2]{'\x82', '\0'});
  // Filled with ones so that the zero expected in out[1] must have been written by the call.
  WCHAR out[4] = {1, 1, 1, 1};
  EXPECT_EQ(MultiByteToWideChar(932, 0, z.get(), -1, out, 4), 2);
  EXPECT_EQ(out[1], 0);
  // The character walkers stop at the end as well.
  ASSERT_TRUE(KorvSetAnsiCodePage(932));
  // The pair at 0 is stepped over as one character, the lone lead byte at 3 moves one byte on to
  // the terminator, and the terminator at 4 stays where it is. Going backwards, the start is the
  // limit.
  std::unique_ptr<char[]> walk(new char[5]{'\x82', '\xA0', 'x', '\x82', '\0'});
  EXPECT_EQ(CharNextA(walk.get()), walk.get() + 2);
  EXPECT_EQ(CharNextA(walk.get() + 3), walk.get() + 4);
  EXPECT_EQ(CharNextA(walk.get() + 4), walk.get() + 4);
  EXPECT_EQ(CharPrevA(walk.get(), walk.get() + 2), walk.get());
  EXPECT_EQ(CharPrevA(walk.get(), walk.get()), walk.get());
}

TEST_F(CodePageTest, SizeQueriesTerminatorsAndShortBuffers) {
  WCHAR wide[4];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4) << "-1 counts the NUL";
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0), 3);
  SetLastError(0);
  // Six letters and the terminator need 7 places and only 4 are given: the result is 0, not the
  // count that fitted.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", -1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char bytes[4];
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, nullptr, 0, nullptr, nullptr), 4);
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abcdef", -1, bytes, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Each row breaks one rule: a null source, a length of zero, a negative length other than -1, an
  // unknown code page.
  struct Bad {
    UINT cp;
    LPCSTR src;
    int len;
  } bad[] = {{CP_ACP, nullptr, 3}, {CP_ACP, "abc", 0}, {CP_ACP, "abc", -2}, {4242, "abc", 3}};
  for (const Bad &b : bad) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(b.cp, 0, b.src, b.len, wide, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST_F(CodePageTest, MissingCharactersBecomeTheDefaultAndAreReported) {
  BOOL used = FALSE;
  // Zeroed because a conversion with an explicit length writes no terminator, and the string
  // comparison below needs one after the third byte.
  char out[8] = {};
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"a\u3042b", 3, out, 8, nullptr, &used), 3);
  EXPECT_STREQ(out, "a?b");
  EXPECT_TRUE(used);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"a\U0001F600", 3, out, 8, "*", &used), 2) << "a pair is one character";
  // Compared by length, since out still holds the b of the earlier call in its third byte.
  EXPECT_EQ(std::string(out, 2), "a*");
  // used is still TRUE from the call before, so this also shows that the flag is cleared when
  // nothing was replaced.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"ab", 2, out, 8, nullptr, &used), 2);
  EXPECT_FALSE(used);
  // UTF-8 takes no default character; an unpaired surrogate becomes U+FFFD.
  SetLastError(0);
  // The letter itself would convert; passing the used flag is what makes the call fail.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, out, 8, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  const WCHAR lone[] = {u'a', 0xD800, 0};
  // One byte for a, three for U+FFFD and one for the terminator make 5.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, -1, out, 8, nullptr, nullptr), 5);
  EXPECT_STREQ(out, "a\xEF\xBF\xBD");
  EXPECT_EQ(ToWide(CP_UTF8, "a\xC3"), u"a\uFFFD") << "a cut sequence at the end";
}

TEST_F(CodePageTest, CharsetTableAnswersBothWays) {
  struct Row {
    UINT cp;
    UINT charset;
  } rows[] = {{1252, ANSI_CHARSET}, {932, SHIFTJIS_CHARSET}, {936, GB2312_CHARSET},
              {949, HANGEUL_CHARSET}, {950, CHINESEBIG5_CHARSET}, {1251, RUSSIAN_CHARSET}};
  for (const Row &r : rows) {
    CHARSETINFO info = {};
    // With these flags the number travels in the pointer argument itself, not in memory it points
    // to, hence the cast through UINT_PTR.
    ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD *>(static_cast<UINT_PTR>(r.cp)), &info, TCI_SRCCODEPAGE));
    EXPECT_EQ(info.ciCharset, r.charset) << r.cp;
    EXPECT_EQ(info.ciACP, r.cp);
    CHARSETINFO back = {};
    ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD *>(static_cast<UINT_PTR>(r.charset)), &back, TCI_SRCCHARSET));
    EXPECT_EQ(back.ciACP, r.cp);
    EXPECT_EQ(back.fs.fsCsb[0], info.fs.fsCsb[0]);
  }
  CHARSETINFO none = {};
  EXPECT_FALSE(TranslateCharsetInfo(reinterpret_cast<DWORD *>(static_cast<UINT_PTR>(4242)), &none, TCI_SRCCODEPAGE));
}

TEST_F(CodePageTest, KoreanMachineGivesHangeul) {
  ASSERT_TRUE(KorvSetAnsiCodePage(949));
  CHARSETINFO info = {};
  ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD *>(static_cast<UINT_PTR>(GetACP())), &info, TCI_SRCCODEPAGE));
  // The table test compares with the named constant; this pins the number behind it.
  EXPECT_EQ(info.ciCharset, 129u);
}

TEST_F(CodePageTest, LocaleFollowsTheMachine) {
  EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
  WCHAR buf[8];
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8), 2);
  EXPECT_EQ(std::u16string(buf), u".");
  ASSERT_TRUE(KorvSetUserDefaultLcid(0x0407));
  // Setting the user's default locale moves the system default too.
  EXPECT_EQ(GetSystemDefaultLCID(), 0x0407u);
  struct Item {
    DWORD type;
    std::u16string text;
  } items[] = {{LOCALE_SDECIMAL, u","}, {LOCALE_IDEFAULTANSICODEPAGE, u"1252"}, {LOCALE_SISO639LANGNAME, u"de"}};
  for (const Item &i : items) {
    // The size query counts the terminator, so "de" reports 3.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, i.type, nullptr, 0), static_cast<int>(i.text.size() + 1));
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, i.type, buf, 8), 0);
    EXPECT_EQ(std::u16string(buf), i.text);
  }
  // A locale given by number is answered for itself, though the default is 0x0407 here; "949" and
  // its terminator make 4.
  EXPECT_EQ(GetLocaleInfoW(0x0412, LOCALE_IDEFAULTANSICODEPAGE, buf, 8), 4);
  EXPECT_EQ(std::u16string(buf), u"949");
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_SISO639LANGNAME, buf, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(CodePageTest, CountryCodeOfEachLocale) {
  // 0x0409 and 0x0809 share their language bits but expect 1 and 44, so the lookup must use the
  // whole LCID.
  struct Row {
    LCID lcid;
    std::u16string country;
  } rows[] = {{0x0409, u"1"}, {0x0416, u"55"}, {0x040C, u"33"}, {0x0809, u"44"}, {0x0411, u"81"}, {0x0405, u"420"}};
  WCHAR buf[8];
  for (const Row &r : rows) {
    ASSERT_GT(GetLocaleInfoW(r.lcid, LOCALE_ICOUNTRY, buf, 8), 0) << std::hex << r.lcid;
    EXPECT_EQ(std::u16string(buf), r.country) << std::hex << r.lcid;
  }
  ASSERT_TRUE(KorvSetUserDefaultLcid(0x0416));
  ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buf, 8), 0);
  EXPECT_EQ(std::u16string(buf), u"55");
}

}  // namespace
