// Bounded joins of plain text, text conversion at the 8-bit borders, fixed-point number
// and length text with the language's decimal separator, and the language table lookups.
#include <cstring>
#include <memory>
#include <string>

#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings_fixture.h"
#include "settings_item.h"
#include "temp_machine.h"
#include "settings/generated/setting_ids.h"

namespace {

// Formats into a buffer prefilled with 0xAB, so text left without a terminator cannot match a row
// by luck. `size` is only the limit passed on to FormatFixedPoint. It must stay at or below the 64
// characters really there.
std::u16string Fixed(LONG scale, LONG value, DriverContext *ctx = nullptr, int size = 32) {
  WCHAR text[64];
  std::memset(text, 0xAB, sizeof(text));
  FormatFixedPoint(text, size, scale, value, ctx);
  return std::u16string(text);
}

}  // namespace

TEST(TextFixedPoint, DecimalsFollowTheScale) {
  struct Row {
    LONG scale, value;
    const char16_t *text;
  };
  // The scale is the divisor and its zeros give the digits after the point: 1002 at 1000 is
  // quotient 1 and remainder 2, padded to "1.002". Scales 0, 1 and 100000 print the value as a
  // plain integer. With -5 at 100 the integer quotient is 0 and has no sign, so the minus has to
  // be written separately to get "-0.05".
  const Row rows[] = {
      {100, 1234, u"12.34"}, {10000, 123456, u"12.3456"}, {1, 1234, u"1234"},   {0, 1234, u"1234"},
      {10, 5, u"0.5"},       {1000, 1002, u"1.002"},      {100000, 7, u"7"},    {100, -1234, u"-12.34"},
      {100, -5, u"-0.05"},
  };
  for (const Row &row : rows) EXPECT_EQ(Fixed(row.scale, row.value), row.text) << row.scale << " " << row.value;
}

TEST(TextFixedPoint, TextThatDoesNotFitLeavesTheBufferEmpty) {
  // "12.34" takes five characters and a terminator, so size 5 is one short and size 6 just fits.
  // The short case must give empty text, not "12.3", which would read as a valid but different
  // number.
  EXPECT_EQ(Fixed(100, 1234, nullptr, 5), u"");
  EXPECT_EQ(Fixed(100, 1234, nullptr, 6), u"12.34");
}

TEST(TextFixedPoint, DecimalCommaLanguages) {
  SettingsContext settings;
  struct Row {
    DWORD language;
    const char16_t *text;
  };
  const Row rows[] = {{1, u"12.34"}, {0, u"12.34"}, {2, u"12,34"}, {4, u"12,34"}, {15, u"12,34"}, {16, u"12.34"}};
  for (const Row &row : rows) {
    // One context serves all the rows, and they go from point to comma and back, so the separator
    // has to follow the current setting on every call.
    SetSettingRaw(settings.ctx(), kQdmLanguageID, row.language);
    EXPECT_EQ(Fixed(100, 1234, settings.ctx()), row.text) << "language " << row.language;
  }
}

TEST(TextFixedPoint, DecimalSeparatorAfterTheLastParenthesis) {
  struct Row {
    const char16_t *in, *out;
  };
  // Points become commas only after the last opening parenthesis, or in the whole text when there
  // is none: "1.5 (2.5)" keeps its first point. A closing parenthesis does not end the range, as
  // "(a) 1.5" shows.
  const Row rows[] = {{u"A4 (210.0 x 297.0 mm)", u"A4 (210,0 x 297,0 mm)"},
                      {u"1.5 (2.5)", u"1.5 (2,5)"},
                      {u"1.5.6", u"1,5,6"},
                      {u"", u""},
                      {u"(a) 1.5", u"(a) 1,5"}};
  for (const Row &row : rows) {
    std::u16string text = row.in;
    FixDecimalSeparator(text.data());
    EXPECT_EQ(text, row.out);
  }
}

TEST(TextPlain, JoinFitsWithItsTerminatorOrLeavesTheBufferEmpty) {
  WCHAR out[8];
  // Five characters and two make seven, and the terminator fills the eighth place. One more letter
  // in the next call needs nine and is refused.
  EXPECT_TRUE(JoinWideBounded(out, 8, u"C:\\ab", u"cd"));
  EXPECT_EQ(std::u16string(out), u"C:\\abcd");
  EXPECT_FALSE(JoinWideBounded(out, 8, u"C:\\ab", u"cde"));
  EXPECT_EQ(out[0], 0) << "a join that does not fit leaves no part behind";
  CopyWideBounded(out, 8, u"dir");
  // `out` is destination and first source at once, so the join must not clear the buffer before it
  // has read that text.
  EXPECT_TRUE(JoinWideBounded(out, 8, out, u"\\x"));
  EXPECT_EQ(std::u16string(out), u"dir\\x") << "the buffer may be the first text";
  EXPECT_TRUE(JoinWideBounded(out, 8, u"C:", nullptr, u"\\d"));
  EXPECT_EQ(std::u16string(out), u"C:\\d") << "a missing part counts as empty";
}

TEST(TextConversion, WideToAnsiFillsFixedFieldsExactly) {
  TempMachine machine;
  // Sixteen bytes of field and one guard byte, which shows a write past the end.
  char field[17];
  std::memset(field, 'x', sizeof(field));
  ConvertWideToAnsi(field, u"0123456789ABCDEF", 16);
  EXPECT_EQ(std::memcmp(field, "0123456789ABCDEF", 16), 0);
  EXPECT_EQ(field[16], 'x') << "nothing written past the 16 bytes, no terminator";
  std::memset(field, 'x', sizeof(field));
  // Text shorter than the field is padded with zeros to the full length: five characters here,
  // then bytes 5 to 15.
  ConvertWideToAnsi(field, u"01.00", 16);
  EXPECT_STREQ(field, "01.00");
  for (int i = 5; i < 16; ++i) EXPECT_EQ(field[i], 0) << i;
  char whole[8];
  ConvertWideToAnsi(whole, u"abc", 0);  // length of the text plus one
  EXPECT_STREQ(whole, "abc");
}

TEST(TextConversion, AnsiToWideIsAlwaysTerminated) {
  TempMachine machine;
  WCHAR wide[8];
  std::memset(wide, 0xAB, sizeof(wide));
  // The length counts the terminator here, so 5 leaves room for four characters. The narrow
  // direction differs: there a full field gets no terminator.
  ConvertAnsiToWide(wide, "0123456789", 5);
  EXPECT_EQ(std::u16string(wide), u"0123");
  EXPECT_EQ(wide[5], 0xABAB) << "nothing written past the length";
  ConvertAnsiToWide(wide, "abc", 0);
  EXPECT_EQ(std::u16string(wide), u"abc");
}

TEST(TextConversion, SevenBitTextConvertsAsTheMachinesCodePageDoes) {
  TempMachine machine;
  // Every 7-bit character, the separators and marks an INI key or value may hold among them.
  char ansi[128];
  WCHAR wide[128];
  // Characters 1 to 127 fill places 0 to 126 and the zero goes to 127. That makes 128 units, the
  // count both system calls return below because a length of -1 includes the terminator.
  for (int i = 1; i < 128; ++i) {
    ansi[i - 1] = static_cast<char>(i);
    wide[i - 1] = static_cast<WCHAR>(i);
  }
  ansi[127] = 0;
  wide[127] = 0;
  for (UINT codePage : {1252u, 932u, 936u, 949u, 950u, 1251u, 874u, 20127u}) {
    ASSERT_TRUE(KorvSetAnsiCodePage(codePage)) << codePage;
    // The expected text comes from the system conversion, not from a fixed table. The zeroed rest
    // of the array matters too: comparing 150 bytes also checks the zero padding from 128 to 149.
    char expectAnsi[160] = {}, gotAnsi[160];
    WCHAR expectWide[160] = {}, gotWide[160];
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, expectAnsi, sizeof(expectAnsi), nullptr, nullptr), 128);
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, ansi, -1, expectWide, 160), 128);
    std::memset(gotAnsi, 'x', sizeof(gotAnsi));
    ConvertWideToAnsi(gotAnsi, wide, 150);
    EXPECT_EQ(std::memcmp(gotAnsi, expectAnsi, 150), 0) << "code page " << codePage;
    EXPECT_EQ(gotAnsi[150], 'x') << "code page " << codePage;
    std::memset(gotWide, 0xAB, sizeof(gotWide));
    ConvertAnsiToWide(gotWide, ansi, 150);
    // Only the 128 converted units are compared on the wide side. Apart from them, just the last
    // place within the length, 149, is required to be zero.
    EXPECT_EQ(std::memcmp(gotWide, expectWide, 128 * sizeof(WCHAR)), 0) << "code page " << codePage;
    EXPECT_EQ(gotWide[149], 0) << "code page " << codePage;
  }
  // One 8-bit character among them still goes through the code page: 0xE9 in 1252.
  ASSERT_TRUE(KorvSetAnsiCodePage(1252));
  WCHAR accented[8];
  ConvertAnsiToWide(accented, "caf\xE9", 8);
  EXPECT_EQ(std::u16string(accented), u"caf\u00E9");
  char back[8];
  ConvertWideToAnsi(back, u"caf\u00E9", 8);
  EXPECT_STREQ(back, "caf\xE9");
}

TEST(TextConversion, DoubleByteTextIsNotCutInsideACharacter) {
  TempMachine machine;
  ASSERT_TRUE(KorvSetAnsiCodePage(932));
  // Two Japanese characters (two bytes each) into 3 bytes: only the first fits.
  const WCHAR text[] = {0x3042, 0x3044, 0};
  char field[4];
  std::memset(field, 'x', sizeof(field));
  ConvertWideToAnsi(field, text, 3);
  EXPECT_NE(field[0], 0);
  EXPECT_NE(field[1], 0);
  EXPECT_EQ(field[2], 0) << "the lead byte of the second character is not kept alone";
  EXPECT_EQ(field[3], 'x');
}

TEST(TextLanguages, LookupsByLangIdCodeAndIndex) {
  struct LangIdRow {
    WORD primary, sub, index;
  };
  // Sublanguage 0 takes the first row of its primary language, so {4, 0} gives 16 just as {4, 2}
  // does. A sublanguage that no row names, such as {4, 3} or {9, 1}, gives 0xFFFF and does not
  // fall back to the primary language.
  const LangIdRow langIds[] = {{4, 2, 16}, {4, 1, 17}, {4, 3, 0xFFFF}, {4, 0, 16}, {9, 0, 1},
                               {9, 1, 0xFFFF}, {0x11, 0, 0}, {0x19, 0, 15}, {0x7F, 0, 0xFFFF}};
  for (const LangIdRow &row : langIds) {
    EXPECT_EQ(FindLanguageIndexByLangId(row.primary, row.sub), row.index) << row.primary << "/" << row.sub;
  }
  // Lookup by code ignores case and, unlike the lookup by language id, answers unknown or null
  // input with the default index 1.
  EXPECT_EQ(FindLanguageIndexByCode(u"RU"), 15u);
  EXPECT_EQ(FindLanguageIndexByCode(u"xx"), 1u);
  EXPECT_EQ(FindLanguageIndexByCode(nullptr), 1u);
  EXPECT_EQ(std::u16string(GetLanguageCodeByIndex(17)), u"ct");
  EXPECT_EQ(std::u16string(GetLanguageCodeByIndex(19)), u"us");
  EXPECT_EQ(std::u16string(NormalizeLanguageCode(u"GM")), u"gm");
  EXPECT_EQ(std::u16string(NormalizeLanguageCode(nullptr)), u"us");
  // Starts at a value neither lookup returns, so both writes show. An unknown index must set the
  // sublanguage to 0 and not leave the earlier 2 in place.
  WORD sub = 9;
  EXPECT_EQ(FindLanguageByIndex(16, &sub), 0x04);
  EXPECT_EQ(sub, 2);
  EXPECT_EQ(FindLanguageByIndex(99, &sub), 0);
  EXPECT_EQ(sub, 0);
  EXPECT_TRUE(IsKnownLanguageIndex(18));
  EXPECT_FALSE(IsKnownLanguageIndex(19));
  // The sublanguage of the LCID must be named by a row: German (Germany) is none,
  // neutral German and Chinese (simplified) are found.
  EXPECT_EQ(LanguageIndexFromLcid(0x0407), 0xFFFF);
  EXPECT_EQ(LanguageIndexFromLcid(0x0007), 4);
  // 0x0804 holds primary language 4 in its low ten bits and sublanguage 2 above them, the same
  // pair that gave 16 in the table above.
  EXPECT_EQ(LanguageIndexFromLcid(0x0804), 16);
}

TEST(TextLanguages, CodeFromFileName) {
  struct Row {
    const char16_t *name, *code;
  };
  // The code is the two letters just before the extension, in either case. Unknown letters, a
  // missing extension, a single letter before the dot and a dot that belongs to a folder all end
  // in "us".
  const Row rows[] = {{u"C:\\drv\\QV7LWgm.HLP", u"gm"}, {u"QV7LWJP.dll", u"jp"}, {u"QV7LWzz.hlp", u"us"},
                      {u"gm", u"us"},                   {u"x.hlp", u"us"},       {u"C:\\a.b\\README", u"us"}};
  for (const Row &row : rows) EXPECT_EQ(std::u16string(LanguageCodeFromFileName(row.name, nullptr)), row.code) << (int)row.code[0];
  EXPECT_EQ(LanguageIndexFromFileName(u"QV7LWfr.hlp", nullptr), 6);
  EXPECT_EQ(LanguageIndexFromFileName(nullptr, nullptr), 1);
}

// A name without a file part (a folder), or one whose only dot is in a folder name,
// has no two letters in front of an extension: the default, and nothing read before
// the name (each name sits at the start of its own heap block, so the address
// sanitizer catches a read in front of it).
TEST(TextLanguages, CodeFromNameWithoutFilePart) {
  // In "gm.\" the letters before the dot would be a valid code, but the backslash after it makes
  // them part of a folder name. In "C:\x\.hlp" the two characters before the dot reach back across
  // the separator.
  const char16_t *names[] = {u"C:\\help\\", u"\\", u"gm.\\", u"C:\\x\\.hlp", u"C:\\ab.c\\", u"a.", u"."};
  for (const char16_t *name : names) {
    std::u16string text(name);
    std::unique_ptr<WCHAR[]> copy(new WCHAR[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    EXPECT_EQ(std::u16string(LanguageCodeFromFileName(copy.get(), nullptr)), u"us");
    EXPECT_EQ(LanguageIndexFromFileName(copy.get(), nullptr), 1);
  }
}

TEST(TextLanguages, DriverLanguageCodeFollowsTheSetting) {
  SettingsContext settings;
  SetSettingRaw(settings.ctx(), kQdmLanguageID, 15);
  EXPECT_EQ(std::u16string(GetDriverLanguageCode(settings.ctx())), u"ru");
  // 30 has no row in the language table, so a stored setting out of range gives the default code.
  SetSettingRaw(settings.ctx(), kQdmLanguageID, 30);
  EXPECT_EQ(std::u16string(GetDriverLanguageCode(settings.ctx())), u"us");
}
