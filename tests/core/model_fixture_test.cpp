// The test description in tests/fixtures and the sample printer's description, read whole:
// what they build, the lines refused, and korvhost check-model over both.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "model_test_util.h"
#include "printer_fixture.h"
#include "services/memory.h"
#include "temp_machine.h"

namespace {

// Binary mode keeps carriage returns and every byte in place, so line numbers counted here agree
// with what the parser is given. A file that cannot be opened yields an empty string instead of an
// error, so a test that could pass on empty text has to check for that itself.
std::string ReadHostText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string kFixture = std::string(KORV_FIXTURES_DIR) + "/model_fixture.qpd";
const std::string kSample = std::string(KORV_SOURCE_DIR) + "/samples/sample-printer/driver/QV7LWM93.QPD";
const std::string kLarge = KORV_LARGE_MODEL;  // written by the build from the template tables

// Numbers of the lines that follow a "*% REFUSED" comment.
std::set<DWORD> MarkedLines(const std::string &text) {
  std::set<DWORD> lines;
  std::istringstream in(text);
  std::string line;
  for (DWORD n = 1; std::getline(in, line); ++n)
    if (line.rfind("*% REFUSED", 0) == 0) lines.insert(n + 1);
  return lines;
}

// Output and exit status of korvhost with the arguments.
int RunHost(const std::string &arguments, std::string *output) {
  const std::string host = BuildPath("bin/korvhost");
  // A negative result means that no exit status was obtained, which lets callers skip instead of
  // fail when the program has not been built.
  if (!std::filesystem::exists(host)) return -1;
  // Standard error is merged into the same pipe, so the checks on the text see messages from both
  // streams in one string.
  FILE *pipe = popen((host + std::string(" ") + arguments + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[512];
  while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) *output += buffer;
  // pclose gives a wait status, not an exit code; the code can be taken out only after a normal
  // exit. Output is appended to the caller's string, so text from an earlier run with the same
  // string stays in front.
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(ModelFixture, RefusesExactlyTheMarkedLines) {
  const std::string text = ReadHostText(kFixture);
  ASSERT_FALSE(text.empty());
  ParsedModel model(text);
  ASSERT_NE(model.state(), nullptr);
  const std::set<DWORD> marked = MarkedLines(text);
  // The count is pinned because two empty sets would also be equal: a fixture that lost its
  // markers and its refused lines together would otherwise pass.
  EXPECT_EQ(marked.size(), 13u);
  // A set, because one line may give more than one diagnostic and must still count once. The check
  // inside the loop names the reason for an unexpected refusal; the comparison after it also
  // catches a marked line that was accepted.
  std::set<DWORD> reported;
  for (const ModelDiagnostic &d : model.diagnostics()) {
    EXPECT_TRUE(marked.count(d.line)) << "line " << d.line << ": " << d.reason;
    reported.insert(d.line);
  }
  EXPECT_EQ(reported, marked);
}

TEST(ModelFixture, BuildsEveryKindOfRecord) {
  ParsedModel model(ReadHostText(kFixture));
  ASSERT_NE(model.state(), nullptr);
  const DescriptionHeader *h = model.header();
  EXPECT_EQ(std::u16string(h->fileVersion), u"9.00");
  EXPECT_EQ(std::u16string(h->uiResDllName), u"QV7LWRus.dll");

  // Types are gathered raw, without the FEATURE_TYPE_FLAGS_OFF mask, so 0x0001 and 0x0101 count as
  // two kinds. The comparison is exact: a kind that is missing and a kind that is new both fail.
  // Variants are in the same list and add their types too.
  std::set<WORD> types;
  int variants = 0;
  for (const FeatureNode *n = h->firstNode; n != nullptr; n = n->next) {
    types.insert(n->type);
    if (n->variant != 0) ++variants;
  }
  EXPECT_EQ(types, (std::set<WORD>{0x0004, 0x0101, 0x0001, 0x1001, 0x0201, 0x0002, 0x0008, 0x0010, 0x2401}));
  EXPECT_EQ(variants, 2);
  // A PickMany feature ignores its Default line.
  const FeatureNode *media = h->firstNode;
  while (media != nullptr && media->type != 0x0002) media = media->next;
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(media->defaultIndex, 0);
  // The variant has its own command pair; the main node keeps its default position.
  const FeatureNode *paper = h->lowIds[8 - 1];
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->variant, 0);
  EXPECT_EQ(Bytes(paper->optionCommands->second), "\r\n");
  // The payload is untyped, and the type of the node decides what it points to. This cast holds
  // because the options of a page feature are PageOption records; on a Boolean or numeric feature
  // it would read a wrong record.
  const PageOption *a4 = static_cast<const PageOption *>(paper->payload);
  EXPECT_EQ(ListLength(a4->pageValues), 2);
  EXPECT_EQ(a4->pageValues->next->conditionFeature, 32);

  // Commands: JobStart holds S1 G Command(DuplexOn; ElseIf Portrait; Else) F.
  const CommandStatement *s = h->jobStart->thenStatements;
  ASSERT_EQ(ListLength(s), 4);
  const CommandBlock *guarded = reinterpret_cast<const CommandTypeStatement *>(s->next->next)->block;
  // In a parsed state a judge field holds the number of a Judge, here 1 for DuplexOn and 2 for
  // Portrait. It is not an address yet; only a built and relocated block has addresses in these
  // fields.
  EXPECT_EQ(guarded->judge, 1u);
  // An ElseIf is not a third branch of the same block. It is a Command statement of its own in the
  // else list of the outer block, and the final Else then hangs on that inner block.
  const CommandBlock *elseIf = reinterpret_cast<const CommandTypeStatement *>(guarded->elseStatements)->block;
  EXPECT_EQ(elseIf->judge, 2u);
  EXPECT_EQ(reinterpret_cast<const StringTypeStatement *>(elseIf->elseStatements)->stringIdOrLength, 5u);
  for (const CommandBlock *b : {h->jobEnd, h->pageStart, h->pageEnd, h->docReset}) EXPECT_NE(b, nullptr);
  EXPECT_EQ(ListLength(model.state()->commandStrings), 5);
  EXPECT_EQ(h->deviceFontCount, 2u);
  EXPECT_EQ(h->fontCartridgeCount, 1u);

  // Rules: two Judges, every statement kind, two Exclusive rows.
  EXPECT_EQ(ListLength(model.state()->judges), 2);
  for (const RuleStatement *list : {model.state()->items, model.state()->actions, model.state()->transacts,
                                    model.state()->alerts, model.state()->alertActions})
    EXPECT_NE(list, nullptr);
  // The second action rule is read. Its entries are untyped in the rule record because each kind
  // of rule has its own entry type, so the cast has to match the list the rule came from.
  const RuleActionEntry *defaultPaper = static_cast<const RuleActionEntry *>(model.state()->actions->next->firstEntry);
  EXPECT_EQ(defaultPaper->value, 41);
  EXPECT_EQ(ListLength(model.state()->exclusiveRows), 2);
  EXPECT_EQ(model.state()->exclusiveRows->next->thirdJudge, 1u);
}

TEST(ModelFixture, SampleDescriptionReadsClean) {
  ParsedModel model(ReadHostText(kSample));
  ASSERT_NE(model.state(), nullptr);
  // Each diagnostic becomes a failure of its own with line and reason, which says more than a
  // failed comparison of a count with zero.
  for (const ModelDiagnostic &d : model.diagnostics()) ADD_FAILURE() << "line " << d.line << ": " << d.reason;
  // The command line test expects the same number in the text "judges 22", so a change to the
  // Judges of the sample has to be made in both places.
  EXPECT_EQ(ListLength(model.state()->judges), 22);
}

TEST(ModelFixture, CheckModelReportsRefusedLinesAndExitStatus) {
  std::string sample;
  const int sampleStatus = RunHost(std::string("check-model ") + kSample, &sample);
  if (sampleStatus < 0) GTEST_SKIP() << "korvhost is not built";
  EXPECT_EQ(sampleStatus, 0) << sample;
  // A refused line is printed as "line N: reason", so the absence of "line " shows that nothing
  // was refused. The summary therefore must not contain that text either.
  EXPECT_EQ(sample.find("line "), std::string::npos) << sample;
  EXPECT_NE(sample.find("judges 22"), std::string::npos) << sample;

  std::string fixture;
  EXPECT_EQ(RunHost(std::string("check-model ") + kFixture, &fixture), 1);
  for (DWORD line : MarkedLines(ReadHostText(kFixture)))
    EXPECT_NE(fixture.find(std::string("line ") + std::to_string(line) + ": "), std::string::npos) << line << "\n" << fixture;

  std::string judge;
  // The fixture gives status 1 by its refused lines alone, so the status does not tell whether
  // Portrait was found; the token text below does.
  EXPECT_EQ(RunHost(std::string("check-model ") + kFixture + " --judge Portrait", &judge), 1);
  EXPECT_NE(judge.find("{1,7} {2,2026} {3,1} {1,10014} {2,1} {3,1} {3,3} {3,10}"), std::string::npos) << judge;
  std::string missing;
  EXPECT_EQ(RunHost(std::string("check-model ") + kSample + " --judge NoSuchJudge", &missing), 1);
  // A call without a file is a usage error with status 2, kept apart from 1, which stands for a
  // failed check.
  EXPECT_EQ(RunHost("check-model", &missing), 2);
}

// The large description the build writes: every setting with a rule feature described, read
// without a refused line, and each kind of statement there as many times as written.
TEST(ModelFixture, LargeDescriptionChecksCleanWithEverythingBuilt) {
  std::string out;
  const int status = RunHost("check-model " + kLarge, &out);
  if (status < 0) GTEST_SKIP() << "korvhost is not built";
  // Only the first 2000 characters go into the message, since a broken build of this description
  // could print a very long report.
  EXPECT_EQ(status, 0) << out.substr(0, 2000);
  EXPECT_EQ(out.find("line "), std::string::npos) << out.substr(0, 2000);
  // The totals are matched as whole phrases, so the wording of the summary is pinned along with
  // the numbers. The 593 exclusive rows equal the 593 features: each described feature has a row.
  for (const char *part : {"features 593 (and 0 variant or Identity nodes), options 2737", "judges 1000, statements 1300",
                           "exclusive rows 593", "command groups 5, command strings 5", "device fonts 3"})
    EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
}

namespace {

// The empty subclass gives the tests here the installed sample printer under a suite name of their
// own.
class ModelSamplePrinter : public korvtest::SamplePrinterTest {};

}  // namespace

TEST_F(ModelSamplePrinter, TheDataFileOfThePrinterIsFoundAndParsed) {
  HANDLE printer = Open(printer_);
  ASSERT_NE(printer, nullptr);
  LPWSTR path = DescGetDataFilePath(printer);
  ASSERT_NE(path, nullptr);
  std::u16string text(path);
  // The file name has 12 characters, so only the tail of the path is compared and the directory is
  // left open.
  EXPECT_EQ(text.substr(text.size() - 12), u"QV7LWM93.QPD") << std::string(text.begin(), text.end());
  DescriptionParseState *state = DescParseFile(path);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(std::u16string(state->header->fileVersion), u"9.00");
  // The parse state and the path are separate allocations, each with its own release call. The
  // path has to live on, since the version is read from it next.
  FreeDescriptionParseState(state);
  // The buffer starts out empty, so a reader that writes nothing fails the comparison instead of
  // leaving it to chance.
  WCHAR version[15] = u"";
  ReadDescriptionFileVersion(path, version);
  EXPECT_EQ(std::u16string(version), u"9.00");
  FreeIfNotNull(path);
  EXPECT_EQ(DescGetDataFilePath(nullptr), nullptr);
}

TEST(ModelFixture, DamagedTextsNeverBreakTheReader) {
  // Bytes of the sample replaced by the reader's special characters, and cut short.
  const std::string sample = ReadHostText(kSample);
  const char specials[] = "{}()\"%<>*:\n |=&!-0\x83";
  // A fixed seed makes every run damage the same bytes, so the round number in a failure is enough
  // to repeat it.
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so the lowest eight are dropped
    // and the next 24 are used.
    return (seed >> 8) & 0xFFFFFF;
  };
  for (int round = 0; round < 200; ++round) {
    // Between 0 and 199 bytes are cut from the end, then 40 positions are overwritten; a position
    // may be hit twice. The array size is reduced by one so that the terminating zero is not among
    // the characters drawn.
    std::string text = sample.substr(0, sample.size() - next() % 200);
    for (int k = 0; k < 40; ++k) text[next() % text.size()] = specials[next() % (sizeof(specials) - 1)];
    ParsedModel model(text);
    ASSERT_NE(model.state(), nullptr) << round;
    for (const FeatureNode *n = model.header()->firstNode; n != nullptr; n = n->next) {
      // The flag bits are masked off so that a slot feature is recognised with any of them set. A
      // negative paper count would be the sign of a count spoiled by damaged text, so it is
      // checked before anything relies on it as a loop limit.
      if ((n->type & FEATURE_TYPE_FLAGS_OFF) == FEATURE_TYPE_PICK_SLOT && n->variant == 0) {
        for (const FeatureOption *o = static_cast<const FeatureOption *>(n->payload); o != nullptr; o = o->next)
          EXPECT_GE(reinterpret_cast<const SlotOption *>(o)->paperCount, 0);
      }
    }
    // Refused lines are fine here, but a Judge that was kept must still be well formed. codeLength
    // is in bytes while the check takes tokens, hence the division.
    for (const JudgeProgram *j = model.state()->judges; j != nullptr; j = j->next)
      EXPECT_TRUE(CheckJudgeProgram(j->code, j->codeLength / sizeof(JudgeToken))) << round;
  }
}
