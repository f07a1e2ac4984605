// korvhost's answers to bad arguments: a sentence naming what is wrong, the usage line and
// status 2 for a usage error, status 1 for a failure; and the help that lists every command
// and option under its heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host_run.h"
#include "temp_machine.h"

namespace {

// Runs korvhost with wrong arguments and reads its exit status and output, then checks the help
// text itself. HelpGroups parses the help into headings and command names, and two tests rest on
// it: one calls the listed commands with arguments they do not take, the other checks the grouping
// and order. A change to the help's layout therefore reaches both. Each test starts with the
// sample printer installed in a fresh machine.
class KorvhostArguments : public MachineTest {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a failed install is not reported
  // as many wrong answers.
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

// The help's commands by heading, in the order printed.
std::vector<std::pair<std::string, std::vector<std::string>>> HelpGroups(const std::string &help) {
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  // The 10 is the length of "commands:\n": parsing starts behind that line, which would otherwise
  // count as a heading itself.
  std::istringstream lines(help.substr(help.find("commands:\n") + 10));
  std::string line;
  while (std::getline(lines, line)) {
    // A heading starts at the left edge and ends in a colon; the colon is dropped from the stored
    // name.
    if (!line.empty() && line[0] != ' ' && line.back() == ':') {
      groups.push_back({line.substr(0, line.size() - 1), {}});
    } else if (line.size() > 2 && line[2] != ' ' && !groups.empty()) {
      // A command row has exactly two spaces before its name; deeper indented lines are skipped.
      // In "  view FILE OUT.png" the next space is at 6, so 6 - 2 = 4 characters give "view". A
      // name with nothing after it runs to the end of the line.
      groups.back().second.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return groups;
}

}  // namespace

TEST_F(KorvhostArguments, BadArgumentsAreNamedWithTheirStatus) {
  const std::string shortFile = machine_.HostPath("short.devmode"), cutFile = machine_.HostPath("cut.devmode");
  std::ofstream(shortFile, std::ios::binary) << std::string(50, '\0');
  // A DEVMODE that korvhost wrote itself is cut to 300 bytes below: its header is still whole and
  // declares 1236, so the refusal differs from that of the 50-byte file, which is too short even
  // for a header.
  ASSERT_EQ(RunKorvhost("devmode 'KORV Sample Laser' '" + cutFile + "'").code, 0);
  std::filesystem::resize_file(cutFile, 300);
  struct Case {
    std::string args;
    int code;
    std::string says;
  };
  // Status 2 is for arguments wrong in themselves, status 1 mostly for what fails once looked at,
  // such as a missing file or an expression that does not compile. The same oversized number gives
  // 2 from device-settings and 1 from conditions. Judge counts characters from 1:
  // "QPD_OptionDuplex" has 16, so in "QPD_OptionDuplex 1" the digit is character 18, and
  // "QPD_OptionDuplex ==" has 19 and ends at 20.
  const Case cases[] = {
      {"convert nope.devmode out 1", 1, "korvhost convert: cannot read \"nope.devmode\": No such file or directory\n"},
      {"convert '" + shortFile + "' out 1", 1, "is not a whole DEVMODE: it holds 50 bytes, fewer than a DEVMODE's header"},
      {"convert '" + cutFile + "' out 1", 1, "is not a whole DEVMODE: it holds 300 bytes of the 1236 it declares\n"},
      {"convert d.devmode out 9", 2, "korvhost convert: MODE \"9\" is not a conversion: 1 (into its own layout)"},
      {"convert d.devmode out 1 70000", 2, "SIZE \"70000\" is not a buffer size"},
      {"context 'KORV Sample Laser' 9", 2, "korvhost context: KIND \"9\" is not a kind: 0 to 3"},
      {"context 'KORV Sample Laser' 0x2000", 2, "KIND \"0x2000\" is not a kind"},
      {"judge 'KORV Sample Laser' 'QPD_OptionDuplex =='", 1,
       "korvhost judge: the expression does not compile: it stops at character 20, its end: \"==\" lacks what follows it\n"},
      {"judge 'KORV Sample Laser' 'QPD_NoSuchFeature == 1'", 1,
       "it stops at character 1, \"QPD_NoSuchFeature\": no rule feature or value symbol has that name\n"},
      {"judge 'KORV Sample Laser' 'QPD_OptionDuplex 1'", 1, "it stops at character 18, \"1\"\n"},
      {"judge 'KORV Sample Laser' '(QPD_OptionDuplex == 1'", 1, "its end, with 1 parenthesis left open\n"},
      {"export-bundle 'KORV Sample Laser' 'C:\\nofolder\\x.qst'", 1,
       "korvhost export-bundle: the folder \"C:\\nofolder\" of FILE is not there (error 2 ERROR_FILE_NOT_FOUND, file not "
       "found)\n"},
      {"export-bundle 'KORV Sample Laser' x.qst", 2, "FILE \"x.qst\" is not a Windows path from a drive"},
      {"device-settings set 'KORV Sample Laser' qdmPrinterMemory 99999999999", 2,
       "korvhost device-settings: \"99999999999\" does not fit qdmPrinterMemory, a 32-bit number (0 to 4294967295)\n"},
      {"device-settings set 'KORV Sample Laser' qdmPrnMethod 256", 2, "does not fit qdmPrnMethod, an 8-bit number (0 to 255)"},
      {"device-settings set 'KORV Sample Laser' qdmLockInfoLockInfo 2", 2, "does not fit qdmLockInfoLockInfo, a bit (0 to 1)"},
      {"device-settings put 'KORV Sample Laser'", 2, "\"put\" is neither show nor set"},
      {"conditions 'KORV Sample Laser' qdmPrinterMemory=99999999999", 1,
       "korvhost conditions: \"99999999999\" does not fit qdmPrinterMemory, a 32-bit number"},
      {"conditions 'KORV Sample Laser' qdmUserID=3", 1, "qdmUserID takes a text, not a number"},
      {"paths 'KORV Sample Laser' extra", 2, "korvhost paths: \"extra\" is more than it takes\n"},
      {"available 'KORV Sample Laser'", 2, "korvhost available: KEY is missing\n"},
      {"printers now", 2, "\"now\" is more than it takes"},
      {"view a.bin", 2, "korvhost view: OUT.png is missing\n"},
      {"view a.bin b.png --scale 3", 2, "--scale takes 2, 4 or 8\n"},
      {"view a.bin b.png --size 3", 2, "\"--size\" is not an option of view\n"},
      {"decode a.bin --raw 1", 2, "--raw takes OFFSET:LENGTH, two numbers\n"},
      {"play", 2, "korvhost play: SCENE is missing\n"},
      {"play x.scene --bytes", 2, "--bytes needs a file name\n"},
      {"cleanup 'KORV Sample Laser' 9", 2, "MODE \"9\" is not a clean-up mode: 0 to 5\n"},
      {"geometry 'KORV Sample Laser' 9 3 600", 2, "ORIENTATION \"3\" is neither 1 (portrait) nor 2 (landscape)\n"},
      {"settings-file read 'KORV Sample Laser' 'C:\\s.qst'", 2, "\"read\" is neither load nor save\n"},
      {"facts-set os five", 2, "korvhost facts-set: \"five\" is not a version MAJOR.MINOR\n"},
      {"lookup colour 1", 2, "\"colour\" is not a table"},
      {"catalogue 0", 2, "ID \"0\" is not a setting id"},
      {"screenshot 'C:\\x.res' 100 out.png --sheet", 2, "\"--sheet\" is not an option of screenshot\n"},
      {"merge 'KORV Sample Laser' nope.devmode", 1, "korvhost merge: cannot read \"nope.devmode\""},
      {"preset apply 'KORV Sample Laser' 99", 1, "korvhost preset apply: no preset 99 (the presets are numbered 0 to 15)\n"},
      {"install-presets 'KORV Sample Laser' 'C:\\nothing'", 1, "no bundle \"C:\\nothing\" on the machine (error 2"},
      {"condition 'C:\\nofile.qst'", 1, "no preset file \"C:\\nofile.qst\" on the machine (error 2"},
  };
  for (const Case &c : cases) {
    const HostRun run = RunKorvhost(c.args);
    EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args << "\n" << run.out;
    // The first word alone names the command in the usage line, so "device-settings set ..." is
    // looked up as "device-settings".
    const std::string command = c.args.substr(0, c.args.find(' '));
    // Only a usage error must show the usage line; the newline in front makes it start a line of
    // its own after the sentence.
    if (c.code == 2) {
      EXPECT_NE(run.out.find("\nusage: korvhost " + command), std::string::npos) << c.args << "\n" << run.out;
    }
  }
}

// No command takes six more arguments than its name: each refuses them in a sentence, with
// its usage line, and does nothing (there is no machine, and the commands run in a scratch
// folder, so one that took them could leave nothing anywhere else).
TEST_F(KorvhostArguments, EveryCommandRefusesArgumentsItDoesNotTake) {
  const HostRun help = RunKorvhost("--help");
  ASSERT_EQ(help.code, 0);
  // Nothing here sets the variable again: the fixture's TempMachine restores what was there before
  // the test when it is destroyed.
  unsetenv("KORV_MACHINE");
  // The scratch folder lies inside the machine root and goes away with it; the present folder is
  // noted before the change.
  const std::filesystem::path scratch = machine_.root() + "/scratch", before = std::filesystem::current_path();
  std::filesystem::create_directories(scratch);
  // The working folder belongs to the whole process. The loop uses EXPECT, which carries on after
  // a failure, so the line that puts the folder back is still reached; an ASSERT in between could
  // skip it.
  std::filesystem::current_path(scratch);
  int commands = 0;
  for (const auto &group : HelpGroups(help.out)) {
    for (const std::string &name : group.second) {
      // These five are neither run nor counted. A new command that answers six plain words with
      // something other than status 2 needs its name here too.
      if (name == "facts-set" || name == "quick" || name == "conditions" || name == "decode" || name == "view") continue;
      const HostRun run = RunKorvhost(name + " a b c d e f");
      EXPECT_EQ(run.code, 2) << name << ": " << run.out;
      EXPECT_NE(run.out.find("korvhost " + name + ": "), std::string::npos) << run.out;
      EXPECT_NE(run.out.find("\nusage: korvhost " + name), std::string::npos) << run.out;
      ++commands;
    }
  }
  std::filesystem::current_path(before);
  // A lower bound, so that the test cannot pass idly when the help's layout changes and HelpGroups
  // finds few commands or none.
  EXPECT_GE(commands, 40);
  EXPECT_TRUE(std::filesystem::is_empty(scratch)) << "a command wrote into its folder";
}

// Compares the parsed help with the expected headings, then finds some commands by group and some
// rows by their full text. The headings must also come in the order given, since vectors are equal
// only element by element.
TEST_F(KorvhostArguments, HelpGroupsTheCommandsUnderHeadingsAlphabetically) {
  const HostRun help = RunKorvhost("--help");
  ASSERT_EQ(help.code, 0);
  const auto groups = HelpGroups(help.out);
  std::vector<std::string> headings;
  for (const auto &g : groups) headings.push_back(g.first);
  EXPECT_EQ(headings, (std::vector<std::string>{"machine", "printer and settings", "model description", "stores and files",
                                                "drawing", "streams"}));
  std::map<std::string, std::string> groupOf;
  for (const auto &g : groups) {
    // The order is by character code, where a hyphen comes before the letters. Equal neighbours
    // count as sorted, so a command listed twice is left for the map below to find, across
    // headings too.
    EXPECT_TRUE(std::is_sorted(g.second.begin(), g.second.end())) << g.first;
    for (const std::string &name : g.second) {
      EXPECT_EQ(groupOf.count(name), 0u) << name << " is listed twice";
      groupOf[name] = g.first;
    }
  }
  // Looking up a command the help does not list yields an empty heading, so its absence shows as a
  // plain mismatch.
  EXPECT_EQ(groupOf["machine-new"], "machine");
  EXPECT_EQ(groupOf["caps"], "printer and settings");
  EXPECT_EQ(groupOf["judge"], "model description");
  EXPECT_EQ(groupOf["settings-file"], "stores and files");
  EXPECT_EQ(groupOf["screenshot"], "drawing");
  EXPECT_EQ(groupOf["view"], "streams");
  // Every option a command takes is in its row.
  for (const char *row : {"  view FILE OUT.png [--scale 2|4|8] [--page K] [--raw OFFSET:LENGTH]...",
                          "  decode FILE [--raw OFFSET:LENGTH]...", "  play SCENE [--bytes OUT] [--reference OUT.png|OUT.bmp]",
                          "  screenshot BUNDLE DIALOG-ID OUT.png [--page]", "  check-model FILE [--judge NAME]"})
  {
    const size_t at = help.out.find(row);
    ASSERT_NE(at, std::string::npos) << row << "\n" << help.out;
    // The row must end where the expected text ends, with a space or a new line next: "..." added
    // straight after the last bracket would fail. The ASSERT above keeps a row that was not found
    // from being used as an index.
    const char after = help.out[at + std::string(row).size()];
    EXPECT_TRUE(after == ' ' || after == '\n') << row;
  }
}
