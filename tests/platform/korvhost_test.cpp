// korvhost as a person runs it: a new machine with the sample printer, its printer list,
// printer names outside ASCII passed on the command line and shown back unchanged, the
// folders machine-new refuses, the demo's commands pasted into a shell and its pictures, the
// help, and the display's test card.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "platform_test_util.h"
#include "platform_test/gdi_controls.h"
#include "host_run.h"
#include "temp_machine.h"

namespace {

// Runs the built korvhost program as a separate process and judges it by its exit code, its
// printed text and the files it leaves behind. The fixture gives each test a temporary machine
// folder, and most tests first fill it with machine-new before trying other commands. Some tests
// also change that machine from within the test process, by damaging its files or adding a
// registry key, and then watch how the program reacts. The checks match exact wording and columns,
// so a change to the program's messages has to be made here too.
class KorvhostTest : public MachineTest {
 protected:
  // Opening the binary is enough to learn whether it was built. Skipping in SetUp keeps the test
  // body from running, so a tree without korvhost reports skipped tests and not failed ones.
  void SetUp() override {
    FILE *probe = std::fopen(BuildPath("bin/korvhost").c_str(), "rb");
    if (probe == nullptr) GTEST_SKIP() << "korvhost is not built in this tree";
    std::fclose(probe);
  }
};

TEST_F(KorvhostTest, NewMachineHasTheSamplePrinterAndListsIt) {
  // Paths and names are put in single quotes because the argument string holds several arguments
  // separated by blanks.
  HostRun made = RunKorvhost("machine-new '" + machine_.root() + "'");
  ASSERT_EQ(made.code, 0) << made.out;
  EXPECT_NE(made.out.find("printer \"KORV Sample Laser\""), std::string::npos) << made.out;

  HostRun listed = RunKorvhost("printers");
  ASSERT_EQ(listed.code, 0) << listed.out;
  // rfind with position 0 can match only at the very start, so this asks that the sample printer
  // be the first line of the list.
  EXPECT_EQ(listed.out.rfind("KORV Sample Laser\n", 0), 0u) << listed.out;
  EXPECT_NE(listed.out.find("driver KORV SL93 Color Laser"), std::string::npos) << listed.out;
}

TEST_F(KorvhostTest, NamesOutsideAsciiRoundTripThroughEveryCommand) {
  ASSERT_EQ(RunKorvhost("machine-new '" + machine_.root() + "'").code, 0);
  // The hex escapes end where the next character is not a hex digit, as 's' is after \xA4. A
  // letter from a to f in that place would be swallowed into the escape.
  const std::string name = "\\\\SRV01\\L\xC3\xA4ser \xE2\x82\xAC";  // "\\SRV01\Läser €" in UTF-8
  HostRun connected = RunKorvhost("connect '" + name + "'");
  ASSERT_EQ(connected.code, 0) << connected.out;

  HostRun listed = RunKorvhost("printers");
  // Including the line break and the start of the next row proves that the name ends there, with
  // nothing cut off or added.
  EXPECT_NE(listed.out.find(name + "\n  driver"), std::string::npos) << listed.out;
  HostRun context = RunKorvhost("context '" + name + "'");
  EXPECT_EQ(context.code, 0) << context.out;
  EXPECT_NE(context.out.find("printer:        " + name + "\n"), std::string::npos) << context.out;
  HostRun paths = RunKorvhost("paths '" + name + "'");
  EXPECT_EQ(paths.code, 0) << paths.out;
  // The two leading backslashes and the server part make this a connection to another machine's
  // printer, and the paths command describes it as such.
  EXPECT_NE(paths.out.find("to a print server"), std::string::npos) << paths.out;
}

// Settings are given by their key names but shown under the place they are stored in:
// wdmPrintPostTray1Name comes back as printer data Tray1, and qdmPrnMethod as store PrnMethod.
TEST_F(KorvhostTest, DeviceSettingsAreSetByKeyNameAndShownBack) {
  ASSERT_EQ(RunKorvhost("machine-new '" + machine_.root() + "'").code, 0);
  const std::string printer = "'KORV Sample Laser'";
  HostRun tray = RunKorvhost("device-settings set " + printer + " wdmPrintPostTray1Name 'Upper tray'");
  ASSERT_EQ(tray.code, 0) << tray.out;
  ASSERT_EQ(RunKorvhost("device-settings set " + printer + " qdmLockInfoLockInfo 1").code, 0);
  ASSERT_EQ(RunKorvhost("device-settings set " + printer + " qdmPrnMethod 3").code, 0);
  HostRun unknown = RunKorvhost("device-settings set " + printer + " qdmNoSuchSetting 1");
  // An unknown key is a mistake in the arguments and exits with 2, unlike the missing machine or
  // the refused folder in other tests, which exit with 1.
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.out.find("is not a stored setting"), std::string::npos) << unknown.out;

  HostRun shown = RunKorvhost("device-settings show " + printer);
  ASSERT_EQ(shown.code, 0) << shown.out;
  for (const char *line : {"printer data Tray1", "\"Upper tray\"", "store PrnMethod", "qdmLockInfo        0x00000001",
                           "device fonts: 0", "font substitutions: 0"})
    EXPECT_NE(shown.out.find(line), std::string::npos) << line << "\n" << shown.out;
  size_t method = shown.out.find("store PrnMethod");
  ASSERT_NE(method, std::string::npos);
  // Cuts the row from the setting's name to the end of its line, so that the value checked next
  // belongs to this setting and not to another one.
  std::string row = shown.out.substr(method, shown.out.find('\n', method) - method);
  // The blank is part of the comparison; a value such as 13 would end in "13" and not pass.
  EXPECT_EQ(row.substr(row.size() - 2), " 3") << row;
  HostRun data = RunKorvhost("printer-data " + printer);
  EXPECT_NE(data.out.find("qdmLockInfo"), std::string::npos) << data.out;
}

TEST_F(KorvhostTest, CommandsNeedAMachine) {
  // The fixture has set a machine up, so the variable has to be removed before the commands run.
  unsetenv("KORV_MACHINE");
  // The printer X is never created. Getting the message about the variable shows that the missing
  // machine is noticed before the printer is looked up.
  for (const char *args : {"printers", "facts", "facts-set codepage 932", "users", "printer-data X", "paths X",
                           "context X", "reg-dump", "install-sample"}) {
    HostRun run = RunKorvhost(args);
    EXPECT_EQ(run.code, 1) << args;
    EXPECT_NE(run.out.find("KORV_MACHINE is not set"), std::string::npos) << args << ": " << run.out;
  }
}

// A host folder with a file of someone's in it.
void PlantFile(const std::string &path, const std::string &text) {
  // An output stream creates a file but not the folders above it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

TEST_F(KorvhostTest, MachineNewFillsOnlyANewOrEmptyFolderOrAMachine) {
  namespace fs = std::filesystem;
  const std::string base = machine_.root();
  // Made ahead of the table so that the case "made" runs machine-new on a machine that already
  // exists.
  ASSERT_EQ(RunKorvhost("machine-new '" + base + "/made'").code, 0);
  fs::create_directory(base + "/empty");
  PlantFile(base + "/notes/todo.txt", "mine");
  // A drives folder alone does not make a folder a machine; with a stranger's file beside it the
  // folder is refused.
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
      // This path has nothing a shell would split, and it is printed without quotes. The demo test
      // uses a path with a blank and expects quotes.
      EXPECT_NE(run.out.find("export KORV_MACHINE=" + dir + "\n"), std::string::npos) << run.out;
    } else {
      EXPECT_NE(run.out.find("is not empty and is not a machine"), std::string::npos) << c.dir << ": " << run.out;
      // The absent spooler folder shows that the refusal came before anything was created.
      EXPECT_FALSE(fs::exists(dir + "/spooler")) << c.dir << " was written to";
    }
  }
  // Reading the planted file back confirms that the refused call left its content alone.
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
  // With set -e the script stops at the first command that fails, so the exit status checked at
  // the end speaks for all of them. Unsetting the variable forces the script to rely on the export
  // line the demo prints.
  std::string script = "set -e\nunset KORV_MACHINE\n";
  std::string line;
  int commands = 0;
  while (std::getline(lines, line)) {
    // Lines without the prompt are the demo's own output and would not run as commands.
    if (line.rfind("$ ", 0) != 0) continue;
    script += line.substr(2);
    script += '\n';
    ++commands;
  }
  // Guards against a demo that prints few or no prompts, where an almost empty script would pass
  // without testing much.
  ASSERT_GE(commands, 10) << demo.out;
  EXPECT_NE(script.find(" printer-data 'KORV Sample Laser'\n"), std::string::npos) << script;
  // The folder's blank makes the quotes necessary; without them the shell would split the path at
  // this point.
  EXPECT_NE(script.find("export KORV_MACHINE='" + dir + "'\n"), std::string::npos) << script;

  std::string scriptPath = (std::filesystem::temp_directory_path() / "korvhost-paste-XXXXXX").string();
  // mkstemp replaces the X characters in the buffer it is given, so scriptPath holds the real name
  // afterwards. That is why it gets the writable data().
  int fd = mkstemp(scriptPath.data());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
  close(fd);
  // Error output is merged into the pipe so that a failing command's message shows up in the
  // test's report.
  std::string command = "bash '";
  command += scriptPath;
  command += "' 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  // Comes after the loop has read to the end of the output, so the shell is not cut off while it
  // is still writing. pclose then returns the wait status.
  int status = pclose(pipe);
  // Removed before the checks; the failure message prints the script from memory.
  std::filesystem::remove(scriptPath);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << script << out;
  EXPECT_NE(out.find("KORV Sample Laser\n  driver"), std::string::npos) << out;
}

// The demo's pictures: each PNG it names reads back with the size it prints, among them a
// dialog, the test card, the sample scene's and the test page's pages; their streams check clean.
TEST_F(KorvhostTest, TheDemoWritesThePicturesItNames) {
  const std::string dir = machine_.root() + "/demo";
  HostRun demo = RunKorvhost("demo '" + dir + "'");
  ASSERT_EQ(demo.code, 0) << demo.out;
  std::istringstream lines(demo.out);
  std::string line;
  std::vector<std::string> named;
  while (std::getline(lines, line)) {
    // "wrote PATH (W x H)" or "page K: PATH (W x H)"
    size_t start = line.rfind("wrote ", 0) == 0 ? 6 : line.rfind("page ", 0) == 0 ? line.find(": ") + 2 : 0;
    // Searching from the end finds the size even if the path itself holds " (". For "wrote
    // /d/a.png (640 x 480)" the start is 6 and the path runs up to the blank before the bracket.
    size_t open = line.rfind(" (");
    // A start of 0 means that neither prefix matched. The test for the closing bracket drops other
    // lines that happen to begin like a picture row.
    if (start == 0 || open == std::string::npos || line.size() < 4 || line.compare(line.size() - 1, 1, ")") != 0) continue;
    const std::string path = line.substr(start, open - start);
    int w = 0, h = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(line.c_str() + open, " (%d x %d)", &w, &h), 2) << line;
    // The size is read from the PNG itself, so a printed size that differs from the real picture
    // is caught.
    ASSERT_TRUE(KorvReadPngSize(path.c_str(), &width, &height)) << path;
    EXPECT_EQ(width, w) << path;
    EXPECT_EQ(height, h) << path;
    EXPECT_EQ(path.rfind(dir + "/pictures/", 0), 0u) << "in the demo's folder: " << path;
    named.push_back(path.substr(path.rfind('/') + 1));
  }
  // Compares the whole list, so a missing picture, an extra one or a change of order fails.
  EXPECT_EQ(named, (std::vector<std::string>{"dialog.png", "test-card.png", "two-pages.png", "two-pages-2.png",
                                             "test-page.png", "test-page-2.png", "test-page-3.png",
                                             "test-page-4.png"}));
  // The built-in test page printed through the sample printer's graphics driver.
  EXPECT_NE(demo.out.find("test-page.prn: 22 blocks, 4 pages, 210 records, no errors\n"), std::string::npos) << demo.out;
  EXPECT_NE(demo.out.find("two-pages.prn: 9 blocks, 2 pages, 6 records, no errors\n"), std::string::npos) << demo.out;
  EXPECT_NE(demo.out.find("page 1: " + dir + "/pictures/two-pages.png (1240 x 1754)\n"), std::string::npos) << demo.out;
}

TEST_F(KorvhostTest, HelpRowsKeepTheirColumns) {
  HostRun help = RunKorvhost("--help");
  ASSERT_EQ(help.code, 0);
  // Counted from zero, as find_first_not_of returns it; the summary begins at the 38th character.
  const size_t kSummaryColumn = 37;
  // Ten is the length of "commands:" and its line break, so reading starts at the first row after
  // that title.
  std::istringstream lines(help.out.substr(help.out.find("commands:\n") + 10));
  std::string line;
  bool wantSummary = false;  // the head before stood on its own line
  bool wantHeading = false;  // an empty line stands only before a group's heading
  int rows = 0;
  int headings = 0;
  while (std::getline(lines, line)) {
    // Keeps the help readable on a terminal 80 characters wide.
    EXPECT_LE(line.size(), 80u) << line;
    if (line.empty()) {
      EXPECT_FALSE(wantSummary) << "no summary before the empty line";
      wantHeading = true;
      continue;
    }
    if (wantHeading) {
      EXPECT_NE(line[0], ' ') << "a heading after an empty line: " << line;
      EXPECT_EQ(line.back(), ':') << line;
      wantHeading = false;
      ++headings;
      continue;
    }
    ASSERT_GT(line.size(), 2u) << "an empty row";
    // A line whose text begins in the summary column belongs to the row above and is not a new
    // row.
    const bool continuation = line.find_first_not_of(' ') == kSummaryColumn;
    // If the row before had no summary beside it, this line has to supply it.
    if (wantSummary) {
      EXPECT_TRUE(continuation) << "no summary under " << line;
    }
    wantSummary = false;
    if (continuation) continue;
    EXPECT_EQ(line.find_first_not_of(' '), 2u) << line;
    ++rows;
    // The search starts after the two blanks of indentation, which would otherwise be found as the
    // gap. Two blanks in a row end the head, so a head may hold single blanks between its words.
    const size_t gap = line.find("  ", 2);  // between the head and its summary
    if (gap == std::string::npos) {
      wantSummary = true;  // a head on a line of its own
    } else {
      EXPECT_LT(gap, kSummaryColumn) << line;
      EXPECT_EQ(line.find_first_not_of(' ', gap), kSummaryColumn) << "a summary out of its column: " << line;
    }
  }
  // Catches a final row whose summary never came, since no later line would have noticed it.
  EXPECT_FALSE(wantSummary);
  EXPECT_GE(rows, 14);
  // Counts the headings that follow an empty line; the "commands:" title was cut off before the
  // loop.
  EXPECT_EQ(headings, 6);
}

TEST_F(KorvhostTest, PlayRunsASceneThroughTheProbeDriver) {
  HostRun made = RunKorvhost("machine-new '" + machine_.root() + "'");
  ASSERT_EQ(made.code, 0) << made.out;
  // The two output files lie inside the temporary machine, so the test does not write into the
  // source tree.
  std::string bytes = machine_.HostPath("out.bin");
  std::string bmp = machine_.HostPath("page.bmp");
  HostRun played = RunKorvhost("play '" + std::string(KORV_SOURCE_DIR) + "/samples/scenes/two-pages.scene' --bytes '" + bytes +
                               "' --reference '" + bmp + "'");
  ASSERT_EQ(played.code, 0) << played.out;
  EXPECT_NE(played.out.find("line 6 fill: TRUE"), std::string::npos) << played.out;
  EXPECT_NE(played.out.find("  DrvBitBlt 61680 100 100 600 300 -> 1"), std::string::npos) << played.out;
  EXPECT_NE(played.out.find("13049984 bytes written"), std::string::npos) << "two pages of 1240 x 1754 as bands: "
                                                                           << played.out;
  EXPECT_EQ(played.out.find("live engine objects"), std::string::npos) << played.out;
  FILE *f = std::fopen(bmp.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char head[2] = {};
  EXPECT_EQ(std::fread(head, 1, 2, f), 2u);
  std::fclose(f);
  // A Windows bitmap file begins with the letters BM.
  EXPECT_EQ(std::string(head, 2), "BM");

  // The scene path does not exist, and the program has to answer with an error code.
  HostRun missing = RunKorvhost("play '" + machine_.HostPath("none.scene") + "'");
  EXPECT_EQ(missing.code, 1) << missing.out;
}

// A korvhost whose build holds no probe driver: a scene that needs it is refused in one
// line naming the file and how to build it, and no output file is written.
TEST_F(KorvhostTest, PlayWithoutTheProbeDriverSaysSoInOneLine) {
  ASSERT_EQ(RunKorvhost("machine-new '" + machine_.root() + "'").code, 0);
  const std::string alone = machine_.root() + "/alone";
  std::filesystem::create_directories(alone + "/bin");
  // The message checked below names a library folder beside this copy's own bin folder. Copying
  // only the program gives it a build tree that has no driver in it.
  std::filesystem::copy_file(BuildPath("bin/korvhost"), alone + "/bin/korvhost");
  const std::string bytes = machine_.HostPath("out.bin"), bmp = machine_.HostPath("page.bmp");
  // Runs the copy by its full path, with error output merged so that the refusal is captured.
  std::string command = "'" + alone + "/bin/korvhost' play '" + std::string(KORV_SOURCE_DIR) +
                        "/samples/scenes/two-pages.scene' --bytes '" + bytes + "' --reference '" + bmp + "' 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
  // Compares the complete output, so any additional line would fail the test.
  EXPECT_EQ(out, "korvhost play: the probe driver " + alone + "/lib/libprobe_driver.so is not built (cmake --build " +
                     alone + " --target probe_driver)\n");
  // The driver is checked for before the output files are opened; otherwise empty ones would be
  // left here.
  EXPECT_FALSE(std::filesystem::exists(bytes));
  EXPECT_FALSE(std::filesystem::exists(bmp));
}

// Damaged state files: each command that meets one names the file and exits non-zero; the
// file is left as it was.
TEST_F(KorvhostTest, DamagedPrinterFileAndHiveAreNamed) {
  ASSERT_EQ(RunKorvhost("machine-new '" + machine_.root() + "'").code, 0);
  std::string printerFile;
  // Takes the path of an entry in the printers folder, which machine-new has filled with the
  // sample printer.
  for (const auto &e : std::filesystem::directory_iterator(machine_.HostPath("spooler/printers")))
    printerFile = e.path().string();
  ASSERT_FALSE(printerFile.empty());
  std::string whole = ReadHost(printerFile);
  // Half of the file is valid text that simply stops, as after an interrupted write.
  WriteHost(printerFile, whole.substr(0, whole.size() / 2));
  HostRun listed = RunKorvhost("printers");
  EXPECT_EQ(listed.code, 1) << listed.out;
  EXPECT_NE(listed.out.find("the spooler file " + printerFile + " is damaged"), std::string::npos) << listed.out;
  EXPECT_EQ(ReadHost(printerFile), whole.substr(0, whole.size() / 2));
  // Repaired first, so that the failures below can come only from the registry.
  WriteHost(printerFile, whole);

  HKEY key = nullptr;
  // Adding a key from the test process gives the machine a hive with content to cut.
  ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Korv", &key), ERROR_SUCCESS);
  RegCloseKey(key);
  // A first run on the undamaged hive has to succeed; only then do the failures below prove
  // something about the cuts.
  HostRun dumped = RunKorvhost("reg-dump HKLM");
  ASSERT_EQ(dumped.code, 0) << dumped.out;
  const std::string hive = machine_.HostPath("registry/machine.hive");
  std::string bytes = ReadHost(hive);
  ASSERT_FALSE(bytes.empty());
  // An empty file, half a file and a file lacking just its last byte all count as damage.
  for (size_t cut : {size_t(0), bytes.size() / 2, bytes.size() - 1}) {
    WriteHost(hive, bytes.substr(0, cut));
    dumped = RunKorvhost("reg-dump HKLM");
    EXPECT_EQ(dumped.code, 1) << cut << ": " << dumped.out;
    // 1009 is the Windows error ERROR_BADDB.
    EXPECT_NE(dumped.out.find("error 1009"), std::string::npos) << dumped.out;
    EXPECT_NE(dumped.out.find("the registry file " + hive + " is damaged"), std::string::npos) << dumped.out;
    EXPECT_EQ(ReadHost(hive), bytes.substr(0, cut));
  }
}

TEST_F(KorvhostTest, TestCardIsAPngOfItsSize) {
  std::string out = machine_.root();
  out += "/card.png";
  std::string args = "test-card '";
  args += out;
  args += "'";
  HostRun run = RunKorvhost(args);
  ASSERT_EQ(run.code, 0) << run.out;
  int w = 0, h = 0;
  ASSERT_TRUE(KorvReadPngSize(out.c_str(), &w, &h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  std::string missing = "test-card '";
  // The folder "missing" does not exist, so the picture cannot be written and the command has to
  // fail.
  missing += machine_.root();
  missing += "/missing/card.png'";
  EXPECT_NE(RunKorvhost(missing).code, 0);
}

}  // namespace
