// korvhost as a person runs it: a new machine with the sample printer, its printer list, and
// printer names outside ASCII passed on the command line and shown back unchanged.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "temp_machine.h"

namespace {

struct HostRun {
  int code = -1;
  std::string out;
};

// Runs korvhost with `args` (already quoted for the shell) in the test's machine.
HostRun RunKorvhost(const std::string &args) {
  HostRun run;
  std::string command = "'";
  command += BuildPath("bin/korvhost");
  command += "' ";
  command += args;
  command += " 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
  int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class KorvhostTest : public MachineTest {
 protected:
  void SetUp() override {
    FILE *probe = std::fopen(BuildPath("bin/korvhost").c_str(), "rb");
    if (probe == nullptr) GTEST_SKIP() << "korvhost is not built in this tree";
    std::fclose(probe);
  }
};

TEST_F(KorvhostTest, NewMachineHasTheSamplePrinterAndListsIt) {
  HostRun made = RunKorvhost("machine-new '" + machine_.root() + "'");
  ASSERT_EQ(made.code, 0) << made.out;
  EXPECT_NE(made.out.find("printer \"KORV Sample Laser\""), std::string::npos) << made.out;

  HostRun listed = RunKorvhost("printers");
  ASSERT_EQ(listed.code, 0) << listed.out;
  EXPECT_EQ(listed.out.rfind("KORV Sample Laser\n", 0), 0u) << listed.out;
  EXPECT_NE(listed.out.find("driver KORV SL93 Color Laser"), std::string::npos) << listed.out;
}

TEST_F(KorvhostTest, NamesOutsideAsciiRoundTripThroughEveryCommand) {
  ASSERT_EQ(RunKorvhost("machine-new '" + machine_.root() + "'").code, 0);
  const std::string name = "\\\\SRV01\\L\xC3\xA4ser \xE2\x82\xAC";  // "\\SRV01\Läser €" in UTF-8
  HostRun connected = RunKorvhost("connect '" + name + "'");
  ASSERT_EQ(connected.code, 0) << connected.out;

  HostRun listed = RunKorvhost("printers");
  EXPECT_NE(listed.out.find(name + "\n  driver"), std::string::npos) << listed.out;
  HostRun context = RunKorvhost("context '" + name + "'");
  EXPECT_EQ(context.code, 0) << context.out;
  EXPECT_NE(context.out.find("printer:        " + name + "\n"), std::string::npos) << context.out;
  HostRun paths = RunKorvhost("paths '" + name + "'");
  EXPECT_EQ(paths.code, 0) << paths.out;
  EXPECT_NE(paths.out.find("to a print server"), std::string::npos) << paths.out;
}

TEST_F(KorvhostTest, CommandsNeedAMachine) {
  unsetenv("KORV_MACHINE");
  HostRun listed = RunKorvhost("printers");
  EXPECT_EQ(listed.code, 1);
  EXPECT_NE(listed.out.find("KORV_MACHINE is not set"), std::string::npos) << listed.out;
}

}  // namespace
