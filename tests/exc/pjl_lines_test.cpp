// The PJL SET line grammar, the value look-up in a text, and the text buffer's growth.
#include <gtest/gtest.h>

#include <string>

#include "pjl/pjl_lines.h"

// Each case gives a line, the expected return and the two fields. The return counts the characters
// consumed from the start, leading blanks and CR LF included: "@PJL SET COPIES = 2 \r\n" is 22,
// and the text "rest" after a line end is not counted. Blanks alone give 0, a malformed line -1.
TEST(PjlLines, GrammarOfOneLine) {
  // The two lengths straddle the field limit: a 271-character name is accepted, 272 characters are
  // refused.
  const std::string longName(272, 'N');
  const std::string longestName(271, 'N');
  struct Case {
    std::string text;
    int result;
    const char *name;
    const char *value;
  };
  const Case cases[] = {
      {"@PJL SET COPIES = 2 \r\n", 22, "COPIES", "2"},
      {"@PJL SET COPIES = 2\r\n", 21, "COPIES", "2"},
      {"  \t@PJL\tSET\tTRAY\t=\tTRAY1\t \r\nrest", 28, "TRAY", "TRAY1"},
      {"@PJLSETCOPIES = 2 \r\n", 20, "COPIES", "2"},
      {"@PJL SET NAME = \"a b\" \r\n", -1, "", ""},  // a value ends at a blank
      {"@PJL SET COPIES=2 \r\n", -1, "", ""},       // "=" is part of the name
      {"@pjl SET COPIES = 2 \r\n", -1, "", ""},
      {"@PJL set COPIES = 2 \r\n", -1, "", ""},
      {"@PJL SET COPIES = 2 ", -1, "", ""},
      {"@PJL SET COPIES = 2 \n", -1, "", ""},
      {"@PJL SET COPIES = 2 \r", -1, "", ""},
      {"@PJL SET COPIES 2 \r\n", -1, "", ""},
      {"   \t ", 0, "", ""},
      {"", 0, "", ""},
      {"\r\n", -1, "", ""},
      {"@PJL SET " + longName + " = 1 \r\n", -1, "", ""},
      {"@PJL SET A = " + longName + " \r\n", -1, "", ""},
      {"@PJL SET " + longestName + " = 1 \r\n", 287, longestName.c_str(), "1"},
  };
  for (const Case &c : cases) {
    // Both buffers start non-empty, so the cases expecting "" prove that results of 0 and -1 clear
    // them.
    char name[PJL_FIELD_BYTES] = "x";
    char value[PJL_FIELD_BYTES] = "x";
    EXPECT_EQ(ParsePjlSetLine(c.text.c_str(), name, value), c.result) << c.text;
    EXPECT_STREQ(name, c.name) << c.text;
    EXPECT_STREQ(value, c.value) << c.text;
  }
  EXPECT_EQ(ParsePjlSetLine(nullptr, nullptr, nullptr), -1);
}

TEST(PjlLines, FindsTheFirstLineOfANameAndStopsAtABadLine) {
  const char *text = "@PJL SET TRAY = TRAY1 \r\n@PJL SET COPIES = 2 \r\n@PJL SET COPIES = 3 \r\n";
  char value[PJL_FIELD_BYTES];
  EXPECT_TRUE(FindPjlValue(text, "COPIES", value));
  EXPECT_STREQ(value, "2");
  EXPECT_FALSE(FindPjlValue(text, "copies", value));
  // "A=1" without blanks is malformed, so the search ends there and never reaches the valid COPIES
  // line.
  EXPECT_FALSE(FindPjlValue("@PJL SET A=1 \r\n@PJL SET COPIES = 2 \r\n", "COPIES", value));
  // The buffer held "2" after the first look-up, so a failed one must have emptied it.
  EXPECT_STREQ(value, "");
}

TEST(PjlLines, TextBufferGrowsInStepsAndKeepsItsText) {
  PjlTextBuf buf;
  ASSERT_TRUE(TextBufInit(&buf));
  EXPECT_EQ(buf.size, PJL_TEXT_STEP);
  std::string expected;
  // The 600 lines come to 14290 characters: 21 fixed ones per line plus 1690 digits.
  for (int i = 0; i < 600; ++i) {
    const std::string value = std::to_string(i);
    ASSERT_TRUE(TextBufAppendSetLine(&buf, "COPIES", value.c_str()));
    expected += "@PJL SET COPIES = " + value + " \r\n";
  }
  EXPECT_GT(expected.size(), 2 * PJL_TEXT_STEP);
  EXPECT_EQ(std::string(buf.data, buf.length), expected);
  // With the next two checks this pins the size to the smallest multiple of the step that holds
  // the text and its terminator.
  EXPECT_EQ(buf.size % PJL_TEXT_STEP, 0u);
  EXPECT_GE(buf.size, buf.length + 1);
  EXPECT_LT(buf.size, buf.length + 1 + PJL_TEXT_STEP);
  EXPECT_EQ(buf.data[buf.length], 0);
  TextBufFree(&buf);
}
