// korvhost settings-file over the sample printer of a fresh machine: a saved file loads back,
// and one missing a key does not; the libraries without a user interface show no message box
// for a refused stamp, and the settings API merges with the adjust mode off.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

// Round-trips the printer's settings through a file on the machine's C: drive, saving with one
// command and loading with another. Two tests edit the file between those steps through its host
// path, to see how a load treats a missing key, a stale version stamp or an adjust mode switched
// on. The output is compared whole or from its first character, so the order of the lines counts.
class KorvhostSettingsFile : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

}  // namespace

TEST_F(KorvhostSettingsFile, ASavedFileLoadsBackChangingOnlyTheLoadsOwnSettings) {
  const HostRun saved = RunKorvhost("settings-file save 'KORV Sample Laser' 'C:\\s.qst'");
  ASSERT_EQ(saved.code, 0) << saved.out;
  // The heading with nothing below it shows that saving changed no setting.
  EXPECT_EQ(saved.out, "result: TRUE\nerror code: 0 (done)\nsettings changed:\n");
  const HostRun loaded = RunKorvhost("settings-file load 'KORV Sample Laser' 'C:\\s.qst'");
  ASSERT_EQ(loaded.code, 0) << loaded.out;
  // The file holds the same printer's settings, so these three changes come from loading itself.
  // 4294967295 is -1 held in an unsigned 32-bit value.
  EXPECT_EQ(loaded.out,
            "result: TRUE\nerror code: 0 (done)\nsettings changed:\n"
            "  37 qdmPresetNo = 4294967295\n  172 qdmLocaleID = 1\n  178 qdmBalanceMacro = 17\n");
}

TEST_F(KorvhostSettingsFile, AFileMissingOneKeyLoadsFalseWithItsCode) {
  ASSERT_EQ(RunKorvhost("settings-file save 'KORV Sample Laser' 'C:\\s.qst'").code, 0);
  const std::string host = machine_.HostPath("drives/c/s.qst");
  std::ifstream in(host, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::string file = text.str();
  const size_t key = file.find("qdmPrnMethod=");
  ASSERT_NE(key, std::string::npos);
  // Erases the whole line with its newline: with the key at 100 and the newline at 115, 115 + 1 -
  // 100 = 16 characters go.
  file.erase(key, file.find('\n', key) + 1 - key);
  std::ofstream(host, std::ios::binary | std::ios::trunc) << file;
  const HostRun loaded = RunKorvhost("settings-file load 'KORV Sample Laser' 'C:\\s.qst'");
  EXPECT_EQ(loaded.code, 1) << loaded.out;
  // rfind from position 0 can match only at the start, so this is a prefix test that leaves the
  // list of changed settings open.
  EXPECT_EQ(loaded.out.rfind("result: FALSE\nerror code: 4 (a setting's key is missing or unreadable: the others were read)\n", 0),
            0u)
      << loaded.out;
}

TEST_F(KorvhostSettingsFile, EachLibraryShowsItsOwnLoad) {
  ASSERT_EQ(RunKorvhost("settings-file save 'KORV Sample Laser' 'C:\\s.qst'").code, 0);
  const std::string host = machine_.HostPath("drives/c/s.qst");
  std::ifstream in(host, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  const std::string saved = text.str();
  // Every call edits a fresh copy of the saved text, so the changes do not add up. A text that is
  // not found gives the copy back unchanged, which the two ASSERT_NE lines below catch.
  auto replaced = [&saved](const std::string &from, const std::string &to) {
    std::string file = saved;
    const size_t at = file.find(from);
    if (at != std::string::npos) file.replace(at, from.size(), to);
    return file;
  };
  const std::string stale = replaced("QstVersion=322", "QstVersion=999");
  const std::string adjusted = replaced("qdmAdjustMode=0", "qdmAdjustMode=1");
  ASSERT_NE(stale, saved);
  ASSERT_NE(adjusted, saved);
  // The stale stamp brings a message only in the "ui" build. With the file's adjust mode at 1,
  // "exc" merges with 0 and ends at 1 again, while "gr" keeps 1 throughout.
  struct Case {
    const std::string *file;
    const char *build;
    const char *says;
    bool present;
  } cases[] = {
      {&stale, "ui", "message 10023: C:\\s.qst\n", true},
      {&stale, "exc", "message 10023", false},
      {&stale, "exc", "message boxes: 0\n", true},
      {&stale, "gr", "message boxes: 0\n", true},
      {&adjusted, "exc", "adjust mode (128) during the merge: 0, after: 1\n", true},
      {&adjusted, "gr", "adjust mode (128) during the merge: 1, after: 1\n", true},
  };
  for (const Case &c : cases) {
    // Rewritten for each case, because the cases alternate between two contents under one name.
    std::ofstream(host, std::ios::binary | std::ios::trunc) << *c.file;
    const HostRun run = RunKorvhost(std::string("settings-file load 'KORV Sample Laser' 'C:\\s.qst' --build ") + c.build);
    // The stale file also ends in 0, so only the printed text tells the cases apart.
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.rfind(std::string("build: ") + c.build + "\n", 0), 0u) << run.out;
    EXPECT_EQ(run.out.find(c.says) != std::string::npos, c.present) << c.build << " " << c.says << "\n" << run.out;
  }
  // No preset was saved here, so only the build line is checked, not the exit code.
  const HostRun preset = RunKorvhost("preset apply 'KORV Sample Laser' 0 --build exc");
  EXPECT_EQ(preset.out.rfind("build: exc\n", 0), 0u) << preset.out;
}
