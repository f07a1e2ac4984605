// The description reader: the line splitter, the field readers, the file version, the
// parse of files and memory, code pages, diagnostics and allocation failures.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "model_test_util.h"
#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "services/memory.h"
#include "temp_machine.h"

namespace {

// Holds copies rather than the tokens themselves, because the same tokens serve the whole text and
// are freed before ReadAll returns.
struct ReadLine {
  int result;
  std::string keyword, option1, option2, value;
};

// Every ReadDescriptionLine result up to the end of the text (results 0 and 3 only).
std::vector<ReadLine> ReadAll(const std::string &text) {
  std::vector<ReadLine> lines;
  LineTokens tokens;
  EXPECT_TRUE(InitLineTokens(&tokens));
  DescriptionReader reader;
  InitDescriptionReader(&reader, reinterpret_cast<const BYTE *>(text.data()), text.size());
  // Caps the walk at 100 results, so a reader that stopped advancing would end in a wrong list
  // instead of a hang. A text that yields more results than that would be cut short here.
  for (int guard = 0; guard < 100; ++guard) {
    const int result = ReadDescriptionLine(&tokens, &reader);
    if (result == DESC_LINE_END_OF_FILE || result == DESC_LINE_NO_MEMORY) break;
    // The length comes from used, not from a terminator, so a value that spans line ends is copied
    // whole.
    auto text_of = [](const DescriptionToken &t) { return std::string(reinterpret_cast<char *>(t.bytes), t.used); };
    lines.push_back({result, text_of(tokens.keyword), text_of(tokens.option1), text_of(tokens.option2),
                     text_of(tokens.value)});
  }
  FreeLineTokens(&tokens);
  return lines;
}

// Turns the results into one comparable string. The four tokens are printed for result 0 alone:
// "*CloseUI  \n*K: v\n" becomes "3;0 [K|||v];", where the malformed line leaves just its number.
std::string Describe(const std::vector<ReadLine> &lines) {
  std::string out;
  for (const ReadLine &l : lines) {
    out += std::to_string(l.result);
    if (l.result == 0) out += std::string(" [") + l.keyword + std::string("|") + l.option1 + std::string("|") + l.option2 + std::string("|") + l.value + "]";
    out += ";";
  }
  return out;
}

// The token borrows the string's storage, so the string must be writable, outlive the token and
// not be resized while it is in use. Nothing here may be freed through the token. length is the
// read position, which the field readers move towards used.
DescriptionToken TokenOf(std::string &text) {
  DescriptionToken token;
  token.bytes = reinterpret_cast<BYTE *>(text.data());
  token.capacity = static_cast<DWORD>(text.size());
  token.used = static_cast<DWORD>(text.size());
  token.length = 0;
  return token;
}

// Binary mode keeps line ends as they are in the file, which the size and byte comparison with the
// mapped view relies on. A file that cannot be opened gives an empty string.
std::string ReadSample() {
  std::ifstream in(std::string(KORV_SOURCE_DIR) + "/samples/sample-printer/driver/QV7LWM93.QPD", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ModelReaderLines, SplitsKeywordOptionsAndValue) {
  struct Row {
    const char *text;
    const char *lines;
  };
  // A value runs on over line ends while a bracket or quote is open. Brackets count inside quotes
  // too, so "x(y" is malformed, while % before the bracket takes away its meaning. Blanks before a
  // value are dropped and those after it are kept. A last line without a line end gives no result
  // at all, hence the empty expectations.
  const Row rows[] = {
      {"*%x: comment\n*K: v\n", "0 [K|||v];"},
      {"plain text\n\n\r\n*K: v\n", "0 [K|||v];"},
      {"*CloseUI\n", "0 [CloseUI|||];"},
      {"*CloseUI  \n*K: v\n", "3;0 [K|||v];"},
      {"*K a b c: v\n*N: w\n", "3;0 [N|||w];"},
      {"*K a/b: v\n", "3;"},
      {"*K  a   b :  v  \n", "0 [K|a|b|v  ];"},
      {"*K: {a\nb}\n*N: x\n", "0 [K|||{a\nb}];0 [N|||x];"},
      {"*K: (a\nb) c\n", "0 [K|||(a\nb) c];"},
      {"*K: a)\n*N: x\n", "3;0 [N|||x];"},
      {"*K: \"x(y\"\n", "3;"},
      {"*K: \"x%(y\"\n", "0 [K|||\"x%(y\"];"},
      {"*K: \"a%\nb\"\n*N: x\n", "3;0 [N|||x];"},
      {"*K: ({a})\n", "3;"},
      {"*K: }\n", "3;"},
      {"*K: \"q\nr\"\n", "0 [K|||\"q\nr\"];"},
      {"* K: v\n*N: x\n", "3;0 [N|||x];"},
      {"*K: v\r\n*N: x\r\n", "0 [K|||v];0 [N|||x];"},
      {"*K: last line without a line end", ""},
      {"*K", ""},
  };
  for (const Row &row : rows) EXPECT_EQ(Describe(ReadAll(row.text)), row.lines) << row.text;
}

TEST(ModelReaderLines, KeywordAndOptionTokensEndAtBytesOutsideAscii) {
  // A byte of 0x80 or above ends a keyword: the keyword line is malformed.
  EXPECT_EQ(Describe(ReadAll("*K\xE9: v\n")), "3;");
  EXPECT_EQ(Describe(ReadAll("*K o\xE9: v\n")), "3;");
  // The limit concerns keywords and options; a value keeps the same byte.
  EXPECT_EQ(Describe(ReadAll("*K: v\xE9\n")), "0 [K|||v\xE9];");
}

TEST(ModelReaderLines, LongValuesGrowTheirToken) {
  std::string big(5000, 'x');
  std::vector<ReadLine> lines = ReadAll(std::string("*K: {") + big + std::string("\n") + big + "}\n*N: y\n");
  ASSERT_EQ(lines.size(), 2u);
  // Two runs of 5000 bytes plus both braces and the line end between them make 10003.
  EXPECT_EQ(lines[0].value.size(), 2 * big.size() + 3);
  // The short line after the long one shows that a grown token is reset properly for the next
  // line.
  EXPECT_EQ(lines[1].keyword, "N");
}

class ModelReaderCodePage : public MachineTest {};

TEST_F(ModelReaderCodePage, TrailBytesOfTheAnsiCodePageAreNotBrackets) {
  // The second byte, 0x7B, is an opening brace in ASCII. In code page 932 the byte 0x83 is a lead
  // byte, so the two form one character and no bracket is opened.
  const std::string line = "*K: \"\x83\x7B\"\n";
  ASSERT_TRUE(KorvSetAnsiCodePage(932));
  EXPECT_EQ(Describe(ReadAll(line)), "0 [K|||\"\x83\x7B\"];");
  // The lead byte also carries its trail past a quote and past a line end.
  EXPECT_EQ(Describe(ReadAll("*K: a\x83\"b\n")), "0 [K|||a\x83\"b];");
  // In code page 1252 both bytes stand alone, so the brace counts, stays unclosed and makes the
  // line malformed.
  ASSERT_TRUE(KorvSetAnsiCodePage(1252));
  EXPECT_EQ(Describe(ReadAll(line)), "3;");
}

TEST(ModelReaderFields, QuotedBytesDecodeHexAndEscapes) {
  struct Row {
    const char *text;
    std::string bytes;  // "<none>" for no string
    char next;
  };
  // Inside < > bytes come from pairs of adjacent hex digits: in "<4 1 42>" the single digits 4 and
  // 1 are dropped and 42 gives B. A closing quote ends the string even when > is absent. Line ends
  // inside the quotes are left out, % makes the next quote or bracket literal, and <00> cuts the
  // comparison because the result is read as a terminated string.
  const Row rows[] = {
      {"\"<1B 45>A%\"B\"", std::string("\x1B\x45" "A\"B"), 0},
      {"x \"ab\" rest", "ab", ' '},
      {"\"<4 1 42>\"", "B", 0},
      {"\"a\nb\r\"", "ab", 0},
      {"\"unterminated", "unterminated", 0},
      {"\"\"", "<none>", 0},
      {"no quote", "<none>", 0},
      {"\"<>\"", "<none>", 0},
      {"\"a%", "a", 0},
      {"\"<4142\"x", "AB", 'x'},
      {"\"AB<00>CD\"", "AB", 0},
      {"\"x%(y\"", "x(y", 0},
  };
  for (const Row &row : rows) {
    std::string text = row.text;
    DescriptionToken token = TokenOf(text);
    // The preset differs from the next value of all rows, so a reader that leaves it unwritten is
    // noticed.
    BYTE next = 0xEE;
    BYTE *bytes = ReadQuotedBytes(nullptr, &token, &next);
    EXPECT_EQ(Bytes(bytes), row.bytes) << row.text;
    EXPECT_EQ(next, static_cast<BYTE>(row.next)) << row.text;
    EXPECT_LE(token.length, token.used);
    // The returned string belongs to the caller. Rows without a string give nothing to free.
    FreeIfNotNull(bytes);
  }
}

TEST(ModelReaderFields, WordsNumbersAndSkips) {
  // One token serves all the reads below, and each call goes on where the one before stopped, so
  // the order of the calls matters. The last number is 2^32 + 1, which wraps to 1.
  std::string text = "  *Word1 two|three {x} -12 7a 4294967297";
  DescriptionToken token = TokenOf(text);
  BYTE term = 0;
  EXPECT_STREQ(ReadWordField(&token, &term), "Word1");
  EXPECT_EQ(term, ' ');
  EXPECT_STREQ(ReadWordField(&token, &term), "two");
  EXPECT_EQ(term, '|');
  EXPECT_STREQ(ReadWordField(&token, &term), "three");
  // The blank after "three" has already been used up as its terminator, so the next word is empty
  // and ends at the brace.
  EXPECT_STREQ(ReadWordField(&token, &term), "");
  EXPECT_EQ(term, '{');
  EXPECT_TRUE(SkipPastChar(&token, '}'));
  BYTE next = 0;
  EXPECT_EQ(ReadNumberField(&token, &next), -12);
  EXPECT_EQ(next, ' ');
  EXPECT_EQ(ReadNumberField(&token, &next), 7);
  EXPECT_EQ(next, 'a');
  ++token.length;
  // Digit runs wrap at 32 bits, so every run has a value.
  EXPECT_EQ(ReadNumberField(&token, &next), 1);
  EXPECT_EQ(next, 0);
  // At the end of the text the word reader gives null, unlike the empty string it gives when a
  // terminator follows directly.
  EXPECT_EQ(ReadWordField(&token, &term), nullptr);
  EXPECT_EQ(term, 0);
  EXPECT_EQ(ReadNumberField(&token, &next), 0);
  // A search that finds nothing still uses up the token, as the next check shows.
  EXPECT_FALSE(SkipPastChar(&token, 'x'));
  EXPECT_EQ(token.length, token.used);

  // used counts the sign and the digits, 3 for "-45", and tells a text without digits from a real
  // zero.
  DWORD used = 0;
  EXPECT_EQ(ParseSignedDecimal("-45x", &used), -45);
  EXPECT_EQ(used, 3u);
  EXPECT_EQ(ParseSignedDecimal("x", &used), 0);
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(HexDigitValue('b'), 11);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('7'), 7);
}

TEST(ModelReaderVersion, VersionTextIsTheValueAsRead) {
  // The version pass takes the first FileVersion line; the parse keeps the last one.
  struct Row {
    const char *text;
    const char16_t *version;
    const char16_t *parsed;
  };
  // Quotes are kept as part of the version. The 20-digit text is cut to 14 characters. A
  // FileVersion line without a line end is not taken, which leaves the caller's buffer alone and
  // the parsed header empty.
  const Row rows[] = {
      {"*FileVersion: 9.00\n", u"9.00", u"9.00"},
      {"*FileVersion: \"9.00\"\n", u"\"9.00\"", u"\"9.00\""},
      {"*FileVersion: 12345678901234567890\n", u"12345678901234", u"12345678901234"},
      {"*% none\n*UIResDLLName: \"a.dll\"\n*FileVersion: 2\n*FileVersion: 3\n", u"2", u"3"},
      {"*FileVersion: 9.00", u"unchanged", u""},
      {"*Other: 1\n", u"unchanged", u""},
  };
  for (const Row &row : rows) {
    // Room for 14 characters and the terminator.
    WCHAR text[15];
    std::memcpy(text, u"unchanged", sizeof(u"unchanged"));
    // Success is reported even when no version was found, so the prefilled text is the way to see
    // whether anything was written.
    EXPECT_TRUE(ReadDescriptionFileVersionBytes(reinterpret_cast<const BYTE *>(row.text), std::strlen(row.text), text));
    EXPECT_EQ(std::u16string(text), row.version) << row.text;
    ParsedModel model(row.text);
    ASSERT_NE(model.header(), nullptr);
    EXPECT_EQ(std::u16string(model.header()->fileVersion), row.parsed) << row.text;
  }
}

TEST(ModelReaderParse, EmptyTextGivesNoDescription) {
  // A null pointer gives no description whatever size comes with it.
  EXPECT_EQ(DescParseBytes(nullptr, 10, nullptr, nullptr), nullptr);
  EXPECT_EQ(DescParseBytes(reinterpret_cast<const BYTE *>(""), 0, nullptr, nullptr), nullptr);
  // A text without any keyword line still gives a (bare) description.
  ParsedModel bare("no keywords here\n");
  ASSERT_NE(bare.state(), nullptr);
  EXPECT_EQ(bare.header()->firstNode, nullptr);
}

class ModelReaderFiles : public MachineTest {};

TEST_F(ModelReaderFiles, MapsAndParsesFilesAndRefusesEmptyOrMissingOnes) {
  std::filesystem::create_directories(machine_.HostPath("drives/c"));
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // file is mapped.
  std::ofstream(machine_.HostPath("drives/c/model.qpd"), std::ios::binary) << ReadSample();
  std::ofstream(machine_.HostPath("drives/c/empty.qpd"), std::ios::binary);
  const BYTE *view = nullptr;
  SIZE_T size = 0;
  ASSERT_TRUE(DescMapFileReadOnly(u"C:\\model.qpd", &view, &size));
  EXPECT_EQ(size, ReadSample().size());
  EXPECT_EQ(std::memcmp(view, ReadSample().data(), size), 0);
  // A successful call hands the view to the caller, who must unmap it.
  UnmapViewOfFile(view);
  EXPECT_FALSE(DescMapFileReadOnly(u"C:\\empty.qpd", &view, &size));
  EXPECT_FALSE(DescMapFileReadOnly(u"C:\\missing.qpd", &view, &size));

  DescriptionParseState *state = DescParseFile(u"C:\\model.qpd");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(std::u16string(state->header->fileVersion), u"9.00");
  FreeDescriptionParseState(state);
  EXPECT_EQ(DescParseFile(u"C:\\empty.qpd"), nullptr);
  EXPECT_EQ(DescParseFile(u"C:\\missing.qpd"), nullptr);

  WCHAR version[15] = u"kept";
  // Unlike DescParseFile, the version reader reports success for a missing file and leaves the
  // buffer as it was.
  EXPECT_TRUE(ReadDescriptionFileVersion(u"C:\\missing.qpd", version));
  EXPECT_EQ(std::u16string(version), u"kept");
  EXPECT_TRUE(ReadDescriptionFileVersion(u"C:\\model.qpd", version));
  EXPECT_EQ(std::u16string(version), u"9.00");
}

TEST(ModelReaderDispatch, EachRefusedOrIgnoredLineIsReportedWithItsNumber) {
  const std::string text =
      "*% 1\n"
      "*FileVersion: 1\n"          // 2 taken
      "*JudgeX 1: 1 == 1\n"        // 3 no row
      "*Judge 1: 1 == 1\n"         // 4 found again by searching the table
      "*K a b c: v\n"              // 5 malformed
      "*CloseUI\n"                 // 6 no open feature
      "*OpenUI QPD_OptionDuplex: Boolean\n"  // 7 no *
      "*Judge 2: 2 == 2\n"         // 8
      "*Judge 3: 3 3";             // 9 no line end
  ParsedModel model(text);
  ASSERT_NE(model.state(), nullptr);
  EXPECT_EQ(model.lines(), (std::vector<DWORD>{3, 5, 6, 7, 9}));
  EXPECT_NE(model.judge(1), nullptr);
  EXPECT_NE(model.judge(2), nullptr);
  EXPECT_EQ(model.judge(3), nullptr);
  for (const ModelDiagnostic &d : model.diagnostics()) EXPECT_FALSE(d.reason.empty());
}

TEST(ModelReaderParse, AnAllocationFailureFailsTheWholeParse) {
  const std::string sample = ReadSample();
  ParsedModel full(sample);
  ASSERT_NE(full.state(), nullptr);
  const int judges = ListLength(full.state()->judges);
  const int nodes = ListLength(full.header()->firstNode);
  // Taken while the full model is alive, so its blocks belong to the baseline and it must not be
  // freed before the loop ends.
  const LONG before = KorvLiveBlockCount();
  // Each of the parse's allocations fails in turn, the first first: every one fails the
  // parse until the parse no longer reaches the failing allocation.
  int failed = 0;
  DWORD firstBuilt = 0;
  // n goes up by 1 until a parse succeeds, which leaves no failing allocation untried. After that
  // it goes up by 3 for fewer than 60 more, enough to show that later values succeed too. The
  // limit of 2000 ends the loop if no parse is ever built, and firstBuilt then stays 0.
  for (DWORD n = 1; n < 2000 && (firstBuilt == 0 || n < firstBuilt + 60); n += firstBuilt == 0 ? 1 : 3) {
    KorvFailAllocationAfter(n);
    DescriptionParseState *state = DescParseBytes(reinterpret_cast<const BYTE *>(sample.data()), sample.size(), nullptr, nullptr);
    // Switched off before the checks, so the failure cannot hit an allocation outside the parse.
    KorvFailAllocationAfter(0);
    if (state == nullptr) {
      ++failed;
      EXPECT_EQ(firstBuilt, 0u) << "failed after a parse that was built: " << n;
    } else {
      if (firstBuilt == 0) firstBuilt = n;
      // Either everything was built or nothing is handed out.
      EXPECT_EQ(ListLength(state->judges), judges) << n;
      EXPECT_EQ(ListLength(state->header->firstNode), nodes) << n;
      EXPECT_FALSE(state->outOfMemory);
    }
    // Also reached with null after a failed parse, so the function has to accept null.
    FreeDescriptionParseState(state);
    EXPECT_EQ(KorvLiveBlockCount(), before) << "blocks left after failure " << n;
  }
  EXPECT_NE(firstBuilt, 0u);
  // If the first success came at n = 50, the values 1 to 49 must all have failed.
  EXPECT_EQ(static_cast<DWORD>(failed), firstBuilt - 1);
  EXPECT_GT(failed, 4);
}

TEST(ModelReaderParse, ParsesInSeveralThreadsAtOnceAlike) {
  // The rule-name lists belong to each parse, so parses on several threads do not mix.
  const std::string sample = ReadSample();
  ParsedModel reference(sample);
  ASSERT_NE(reference.state(), nullptr);
  const std::string expected = JudgeText(reference.judge(22)->code, reference.judge(22)->codeLength);
  // Each thread writes its own element, so no lock is needed; the counts are read after the joins.
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        DescriptionParseState *state = DescParseBytes(reinterpret_cast<const BYTE *>(sample.data()), sample.size(), nullptr, nullptr);
        const JudgeProgram *j = state != nullptr ? FindJudgeByNumber(state, 22) : nullptr;
        const RuleTransactEntry *e = state != nullptr && state->transacts != nullptr
                                         ? static_cast<const RuleTransactEntry *>(state->transacts->firstEntry)
                                         : nullptr;
        // The null tests come first, so a failed parse counts as wrong instead of being
        // dereferenced.
        if (j == nullptr || JudgeText(j->code, j->codeLength) != expected || e == nullptr || e->judge != 7 ||
            e->action != 1)
          ++wrong[t];
        FreeDescriptionParseState(state);
      }
    });
  }
  for (std::thread &thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0) << t;
}
