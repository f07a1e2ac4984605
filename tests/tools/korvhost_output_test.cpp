// korvhost output over the sample printer that a newcomer reads: files not there are marked,
// an empty answer says "none", the description's slots and the colour-device answer say what
// they are.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

// Each test runs one korvhost command through RunKorvhost and compares the text it prints, so
// wording, spacing and line ends are all part of what is checked. The fixture installs the sample
// printer before every test, and a failed install ends SetUp with a fatal failure, which keeps the
// test body from running. Exit codes are asserted first, with the output attached to the failure
// message.
class KorvhostOutput : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

}  // namespace

TEST_F(KorvhostOutput, PathsMarkWhatIsNotThere) {
  const HostRun paths = RunKorvhost("paths 'KORV Sample Laser'");
  ASSERT_EQ(paths.code, 0) << paths.out;
  const std::string folder = "C:\\Windows\\system32\\spool\\drivers\\x64\\3\\";
  // The newline straight after a file name proves that no "(not installed)" mark follows it. The
  // last entry is wrapped in std::string because the braced list needs one element type, and the
  // others are already strings.
  for (const std::string &line : {"help file:             " + folder + "QV7LWRus.hlp\n",
                                  "driver INI:            " + folder + "QV7LW172.ini\n",
                                  "language resources:    " + folder + "ZT620dus.dll  (not installed)\n",
                                  "common resources:      " + folder + "ZT62CdXX.dll  (not installed)\n",
                                  std::string("per-user data folder:  C:\\Users\\korv\\_korv  (not made)\n")})
    EXPECT_NE(paths.out.find(line), std::string::npos) << line << paths.out;
}

TEST_F(KorvhostOutput, RulesSayNoneWhenNoOptionIsDisabled) {
  const HostRun media = RunKorvhost("rules 'KORV Sample Laser' qdmMediaType");
  ASSERT_EQ(media.code, 0) << media.out;
  EXPECT_EQ(media.out, "setting 54 feature 532\noptions the rules disable or hide now: none\n");
  const HostRun output = RunKorvhost("rules 'KORV Sample Laser' qdmOutputTrayID");
  ASSERT_EQ(output.code, 0) << output.out;
  // Comparing the whole output, not searching it, makes a second disabled option fail the test
  // too.
  EXPECT_EQ(output.out, "setting 53 feature 536\noptions the rules disable or hide now:\n  option 26: disabled hidden\n");
}

TEST_F(KorvhostOutput, CapsSaysWhatTheColourAnswerIsComputedFrom) {
  const HostRun caps = RunKorvhost("caps 'KORV Sample Laser'");
  ASSERT_EQ(caps.code, 0) << caps.out;
  EXPECT_NE(caps.out.find("colour device: 0 (computed from the colour lock and the machine type in the context's DEVMODE; "
                          "the printer stores none)\n"),
            std::string::npos)
      << caps.out;
}

TEST_F(KorvhostOutput, LookupDescriptionNamesEverySlot) {
  const HostRun run = RunKorvhost("lookup description");
  ASSERT_EQ(run.code, 0) << run.out;
  std::istringstream lines(run.out);
  std::string line;
  int slot = 0;
  // Stops at the first line that is not a slot row, so the rows must come first and without gaps;
  // the count after the loop catches an early stop.
  while (std::getline(lines, line) && line.rfind("slot\t", 0) == 0) {
    // slot, number, name, value
    std::istringstream fields(line);
    std::string word, number, name, value;
    // A missing column leaves its string empty, which the checks below report.
    std::getline(fields, word, '\t');
    std::getline(fields, number, '\t');
    std::getline(fields, name, '\t');
    std::getline(fields, value, '\t');
    EXPECT_EQ(number, std::to_string(slot)) << line;
    EXPECT_FALSE(name.empty()) << line;
    EXPECT_FALSE(value.empty()) << line;
    // For an empty name, name[0] is the terminating null, so this check passes and only the one
    // above fails.
    EXPECT_FALSE(name[0] >= '0' && name[0] <= '9') << "a name, not a value: " << line;
    ++slot;
  }
  // Numbering starts at 0, so the last row is slot 63.
  EXPECT_EQ(slot, 64);
  EXPECT_NE(run.out.find("slot\t35\tDEVMODE version\t322\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("slot\t2\tper-user store file\t\"QV7LW170.ini\"\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("slot\t6\tnot read\t0\n"), std::string::npos) << run.out;
}
