// Command groups with their guarded blocks, command strings, the two font lists and the
// font pairs of a font-table option.
#include <string>
#include <vector>

#include "model_test_util.h"

namespace {

// Feeds short description texts to the parser and checks the records it leaves behind. Command
// groups are turned back into a compact string by two functions that call each other, so a whole
// tree of guarded blocks is compared at once. Command strings and font lists are checked field by
// field. Besides the results, the tests compare the line numbers that the parser noted for
// statements it refused or read only in part. These two judges are put before the group texts, so
// that guards can refer to them by name or by number.
const char kJudges[] =
    "*Judge 3=Three: QPD_OptionDuplex == 1\n"
    "*Judge 4=Four: QPD_OptionDuplex == 0\n";

// The statements of a list as "G333/2 S7 F C3(...)".
std::string Describe(const CommandStatement *s);

// A block reads as J, its judge number and the statements in brackets, with J0 for one without a
// guard. The else part is printed only when it has statements, so "J3[S1]else[S3]" is a guarded
// block with both branches.
std::string DescribeBlock(const CommandBlock *block) {
  if (block == nullptr) return "none";
  std::string text = std::string("J") + std::to_string(block->judge) + std::string("[") + Describe(block->thenStatements) + "]";
  if (block->elseStatements != nullptr) text += std::string("else[") + Describe(block->elseStatements) + "]";
  return text;
}

// Walks the list and looks at the kind before casting, since the kind tells which larger record
// follows the common start. A nested command goes back through DescribeBlock, so the recursion
// ends at blocks without commands. An empty list gives an empty string.
std::string Describe(const CommandStatement *s) {
  std::string text;
  for (; s != nullptr; s = s->next) {
    if (!text.empty()) text += " ";
    switch (s->kind) {
      case STATEMENT_GROUP_TYPE: {
        const GroupTypeStatement *g = reinterpret_cast<const GroupTypeStatement *>(s);
        // A group statement written without a number shows up as 0, as in "G333/0".
        text += std::string("G") + std::to_string(g->featureIndex) + std::string("/") + std::to_string(g->number);
        break;
      }
      case STATEMENT_STRING_TYPE:
        text += std::string("S") + std::to_string(reinterpret_cast<const StringTypeStatement *>(s)->stringIdOrLength);
        break;
      case STATEMENT_FONT_TYPE: text += "F"; break;
      case STATEMENT_COMMAND:
        text += std::string("C(") + DescribeBlock(reinterpret_cast<const CommandTypeStatement *>(s)->block) + ")";
        break;
      // An unexpected kind leaves a visible mark, so the comparison fails instead of the statement
      // silently vanishing.
      default: text += "?"; break;
    }
  }
  return text;
}

// Wraps the body in a group, parses it and returns the first filled slot as text. "none" means
// that no slot was filled, which is also the outcome for a group left without any statement.
std::string Group(const std::string &body, const char *group = "JobStart") {
  ParsedModel model(std::string(kJudges) + std::string("*CommandGroup: ") + group + std::string(" {\n") + body + "}\n");
  // The function returns a value, so the fatal ASSERT form cannot be used here.
  EXPECT_NE(model.state(), nullptr);
  const DescriptionHeader *h = model.header();
  const CommandBlock *blocks[] = {h->jobStart, h->jobEnd, h->pageStart, h->pageEnd, h->docReset};
  for (const CommandBlock *b : blocks)
    if (b != nullptr) return DescribeBlock(b);
  return "none";
}

}  // namespace

TEST(ModelCommands, BlocksStatementsAndElseBranches) {
  struct Row {
    const char *body;
    const char *shape;
  };
  // ElseIf is stored as a command inside the else list, which is why its shape nests. An unknown
  // judge name leaves the block with judge 0 instead of dropping it. A guarded block with nothing
  // in it is left out, and reading goes on with the next statement.
  const Row rows[] = {
      {"Type : StringType 1\nType : FontType\nType : GroupType QPD_DstResolutionW 2\n", "J0[S1 F G333/2]"},
      {"Type : GroupType QPD_DstResolutionW\nType : StringType 5\n", "J0[G333/0 S5]"},
      // The word ending at its colon skips to the next colon: the statement is misread.
      {"Type: StringType 1\nType : StringType 2\n", "J0[S2]"},
      {"Command : Three {\n Type : StringType 1\n}\nElseIf : Four {\n Type : StringType 2\n}\nElse {\n Type : StringType 3\n}\n",
       "J0[C(J3[S1]else[C(J4[S2]else[S3])])]"},
      {"Command : Judge3 {\n Type : StringType 1\n}\nElse {\n Type : StringType 3\n}\n", "J0[C(J3[S1]else[S3])]"},
      // An unguarded Command allows no Else: the Else word ends the outer list.
      {"Command : NoSuchJudge {\n Type : StringType 1\n}\nElse {\n Type : StringType 3\n}\n", "J0[C(J0[S1])]"},
      {"Type : GroupType QPD_NoSuchFeature 2\nType : StringType 7\n", "J0[S7]"},
      // A statement that cannot be read is left out; an unknown type word leaves its operand,
      // which then ends the list as an unknown statement word.
      {"Type : StringType 0\nType : StringType x9\nType : FontType\n", "J0[S9 F]"},
      {"Type : Strange 1\nType : FontType\n", "none"},
      {"Command : Three { }\nType : FontType\n", "J0[F]"},
      {"Bogus : 1\nType : FontType\n", "none"},
  };
  for (const Row &row : rows) EXPECT_EQ(Group(row.body), row.shape) << row.body;
}

TEST(ModelCommands, EachGroupWordFillsItsSlot) {
  ParsedModel model(
      "*CommandGroup: JobStart { Type : StringType 1 }\n"
      "*CommandGroup: JobEnd { Type : StringType 2 }\n"
      "*CommandGroup: PageStart { Type : StringType 3 }\n"
      "*CommandGroup: PageEnd { Type : StringType 4 }\n"
      "*CommandGroup: DocReset { Type : StringType 5 }\n"
      "*CommandGroup: DocReset { Type : StringType 6 }\n"
      "*CommandGroup: Midway { Type : StringType 7 }\n"
      "*CommandGroup: JobEnd Type : StringType 8\n");
  // The second DocReset replaces the first, so S6 is expected. The last JobEnd has no opening
  // brace and is refused without touching the S2 stored earlier.
  const DescriptionHeader *h = model.header();
  EXPECT_EQ(DescribeBlock(h->jobStart), "J0[S1]");
  EXPECT_EQ(DescribeBlock(h->jobEnd), "J0[S2]");
  EXPECT_EQ(DescribeBlock(h->pageStart), "J0[S3]");
  EXPECT_EQ(DescribeBlock(h->pageEnd), "J0[S4]");
  EXPECT_EQ(DescribeBlock(h->docReset), "J0[S6]");
  EXPECT_EQ(model.lines(), (std::vector<DWORD>{7, 8}));
}

TEST(ModelCommands, DeeplyNestedBlocksAreCutOffWithoutHarm) {
  std::string body;
  for (int i = 0; i < 200; ++i) body += "Command : Judge3 {\n";
  body += "Type : StringType 1\n";
  for (int i = 0; i < 200; ++i) body += "}\n";
  // This statement follows the closing braces and belongs to the outermost list. Finding it there
  // shows that the parser still pairs the braces of the levels it cuts off.
  body += "Type : FontType\n";
  ParsedModel model(std::string(kJudges) + std::string("*CommandGroup: JobStart {\n") + body + "}\n");
  ASSERT_NE(model.state(), nullptr);
  EXPECT_FALSE(model.diagnostics().empty());
  ASSERT_NE(model.header()->jobStart, nullptr);
  // The statements below the cut-off depth are left out, so every level above is empty.
  EXPECT_EQ(DescribeBlock(model.header()->jobStart), "J0[F]");
}

TEST(ModelCommands, CommandStrings) {
  ParsedModel model(
      "*CommandString 6: \"AB<00>CD\"\n"
      "*CommandString 7: \"<1B>%%-1\"\n"
      "*CommandString 8: no quotes\n"
      "*CommandString 6: \"second\"\n");
  ASSERT_NE(model.state(), nullptr);
  EXPECT_EQ(model.lines(), (std::vector<DWORD>{3}));
  const CommandString *s = model.state()->commandStrings;
  // Checked fatally because the lines below follow next. The repeated id 6 is kept as a third
  // entry and does not overwrite the first.
  ASSERT_EQ(ListLength(s), 3);
  EXPECT_EQ(s->id, 6u);
  // The length includes the ending zero: A, B and the zero byte make 3, and the CD behind that
  // byte is dropped. The second string has 4 characters, with the doubled percent sign reduced to
  // one, and so a length of 5.
  EXPECT_EQ(s->length, 3u);
  EXPECT_EQ(Bytes(s->bytes), "AB");
  EXPECT_EQ(s->next->length, 5u);
  EXPECT_EQ(Bytes(s->next->bytes), "\x1B%-1");
}

TEST(ModelCommands, FontLists) {
  ParsedModel model(
      "*DeviceFonts: IDList { {\"Courier\" 1} {\"CG Times\" 2} {3} {\"Late\" 4} }\n"
      "*FontCartridge: IDList { {\"Barcode\" 101} {\"NoId\"} }\n"
      "*FontCartridge: {\"x\" 1}\n"
      "*DeviceFonts:\n");
  ASSERT_NE(model.state(), nullptr);
  const DescriptionHeader *h = model.header();
  // The entry without a name ends the list, so "Late" behind it is not read and two fonts remain.
  ASSERT_EQ(h->deviceFontCount, 2u);
  EXPECT_EQ(Bytes(h->deviceFonts[0]->name), "Courier");
  EXPECT_EQ(h->deviceFonts[1]->fontId, 2);
  EXPECT_EQ(Bytes(h->deviceFonts[1]->name), "CG Times");
  ASSERT_EQ(h->fontCartridgeCount, 2u);
  EXPECT_EQ(h->fontCartridges[0]->fontId, 101);
  EXPECT_EQ(h->fontCartridges[1]->fontId, 0);
  // Line 1 notes the entry without a name; lines 3 and 4 are refused.
  EXPECT_EQ(model.lines(), (std::vector<DWORD>{1, 3, 4}));
}

TEST(ModelCommands, FontPairsOfAFontTableOption) {
  ParsedModel model(
      "*OpenUI *QPD_RADIOLIST_8: FontTbl\n"
      "*QPD_RADIOLIST_8 IDC_USER_TTF_RADIO_TABLE: \"SUBSTITUTE\"\n"
      "*TTFS Font IDC_USER_TTF_RADIO_TABLE: IDList { {\"Arial\" \"Helvetica\"}\n"
      "    {\"Times New Roman\" \"CG Times\"} {\"Lonely\"} {\"After\" \"Gap\"} }\n"
      "*TTFS Font IDC_USER_TTF_RADIO_BEST: IDList { {\"A\" \"B\"} }\n"
      "*CloseUI\n"
      "*TTFS Font IDC_USER_TTF_RADIO_TABLE: IDList { {\"A\" \"B\"} }\n");
  ASSERT_NE(model.state(), nullptr);
  const FontTableOption *option = static_cast<const FontTableOption *>(model.node(0)->payload);
  // The pair without a second name ends the list, so "After" is not read. The count is checked
  // fatally because the name arrays are indexed next.
  ASSERT_EQ(option->pairCount, 2);
  EXPECT_EQ(Bytes(option->trueTypeNames[0]), "Arial");
  EXPECT_EQ(Bytes(option->deviceNames[0]), "Helvetica");
  EXPECT_EQ(Bytes(option->trueTypeNames[1]), "Times New Roman");
  EXPECT_EQ(Bytes(option->deviceNames[1]), "CG Times");
  EXPECT_EQ(model.lines(), (std::vector<DWORD>{3, 5, 7}));
}
