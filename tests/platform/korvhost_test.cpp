// korvhost as a person runs it: a new machine with the sample printer, its printer list,
// printer names outside ASCII passed on the command line and shown back unchanged, the
// folders machine-new refuses, the demo's commands pasted into a shell, and the help.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
  for (const char *args : {"printers", "facts", "facts-set codepage 932", "users", "printer-data X", "paths X",
                           "context X", "reg-dump", "install-sample"}) {
    HostRun run = RunKorvhost(args);
    EXPECT_EQ(run.code, 1) << args;
    EXPECT_NE(run.out.find("KORV_MACHINE is not set"), std::string::npos) << args << ": " << run.out;
  }
}

// A host folder with a file of someone's in it.
void PlantFile(const std::string &path, const std::string &text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

TEST_F(KorvhostTest, MachineNewFillsOnlyANewOrEmptyFolderOrAMachine) {
  namespace fs = std::filesystem;
  const std::string base = machine_.root();
  ASSERT_EQ(RunKorvhost("machine-new '" + base + "/made'").code, 0);
  fs::create_directory(base + "/empty");
  PlantFile(base + "/notes/todo.txt", "mine");
  PlantFile(base + "/deep/drives/x.txt", "a drives folder beside a file");
  PlantFile(base + "/deep/readme", "mine");
  PlantFile(base + "/loose", "a plain file");
  struct Case {
    const char *dir;
    bool accepted;
  } cases[] = {
      {"fresh", true},  // made by the call
      {"empty", true},
      {"made", true},  // a machine made before
      {"notes", false},
      {"deep", false},
      {"loose", false},
  };
  for (const Case &c : cases) {
    const std::string dir = base + "/" + c.dir;
    HostRun run = RunKorvhost("machine-new '" + dir + "'");
    EXPECT_EQ(run.code, c.accepted ? 0 : 1) << c.dir << ": " << run.out;
    if (c.accepted) {
      EXPECT_TRUE(fs::is_directory(dir + "/drives")) << c.dir;
      EXPECT_NE(run.out.find("export KORV_MACHINE=" + dir + "\n"), std::string::npos) << run.out;
    } else {
      EXPECT_NE(run.out.find("is not empty and is not a machine"), std::string::npos) << c.dir << ": " << run.out;
      EXPECT_FALSE(fs::exists(dir + "/spooler")) << c.dir << " was written to";
    }
  }
  std::ifstream notes(base + "/notes/todo.txt");
  std::string kept;
  std::getline(notes, kept);
  EXPECT_EQ(kept, "mine");
  EXPECT_EQ(fs::directory_iterator(base + "/notes")->path().filename(), "todo.txt");
}

TEST_F(KorvhostTest, TheDemoCommandsRunWhenPasted) {
  const std::string dir = machine_.root() + "/demo machine";  // a blank to quote
  HostRun demo = RunKorvhost("demo '" + dir + "'");
  ASSERT_EQ(demo.code, 0) << demo.out;

  // Every "$ " line, in order, as one shell script run without KORV_MACHINE.
  std::istringstream lines(demo.out);
  std::string script = "set -e\nunset KORV_MACHINE\n";
  std::string line;
  int commands = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("$ ", 0) != 0) continue;
    script += line.substr(2);
    script += '\n';
    ++commands;
  }
  ASSERT_GE(commands, 10) << demo.out;
  EXPECT_NE(script.find(" printer-data 'KORV Sample Laser'\n"), std::string::npos) << script;
  EXPECT_NE(script.find("export KORV_MACHINE='" + dir + "'\n"), std::string::npos) << script;

  std::string scriptPath = (std::filesystem::temp_directory_path() / "korvhost-paste-XXXXXX").string();
  int fd = mkstemp(scriptPath.data());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
  close(fd);
  std::string command = "bash '";
  command += scriptPath;
  command += "' 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  int status = pclose(pipe);
  std::filesystem::remove(scriptPath);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << script << out;
  EXPECT_NE(out.find("KORV Sample Laser\n  driver"), std::string::npos) << out;
}

TEST_F(KorvhostTest, HelpRowsKeepTheirColumns) {
  HostRun help = RunKorvhost("--help");
  ASSERT_EQ(help.code, 0);
  const size_t kSummaryColumn = 37;
  std::istringstream lines(help.out.substr(help.out.find("commands:\n") + 10));
  std::string line;
  bool wantSummary = false;  // the head before stood on its own line
  int rows = 0;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size(), 80u) << line;
    ASSERT_GT(line.size(), 2u) << "an empty row";
    const bool continuation = line.find_first_not_of(' ') == kSummaryColumn;
    if (wantSummary) {
      EXPECT_TRUE(continuation) << "no summary under " << line;
    }
    wantSummary = false;
    if (continuation) continue;
    EXPECT_EQ(line.find_first_not_of(' '), 2u) << line;
    ++rows;
    const size_t gap = line.find("  ", 2);  // between the head and its summary
    if (gap == std::string::npos) {
      wantSummary = true;  // a head on a line of its own
    } else {
      EXPECT_LT(gap, kSummaryColumn) << line;
      EXPECT_EQ(line.find_first_not_of(' ', gap), kSummaryColumn) << "a summary out of its column: " << line;
    }
  }
  EXPECT_FALSE(wantSummary);
  EXPECT_GE(rows, 14);
}

}  // namespace
