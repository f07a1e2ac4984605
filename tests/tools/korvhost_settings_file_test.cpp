// korvhost settings-file over the sample printer of a fresh machine: a saved file loads back,
// and one missing a key does not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

class KorvhostSettingsFile : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

}  // namespace

TEST_F(KorvhostSettingsFile, ASavedFileLoadsBackChangingOnlyTheLoadsOwnSettings) {
  const HostRun saved = RunKorvhost("settings-file save 'KORV Sample Laser' 'C:\\s.qst'");
  ASSERT_EQ(saved.code, 0) << saved.out;
  EXPECT_EQ(saved.out, "result: TRUE\nerror code: 0 (done)\nsettings changed:\n");
  const HostRun loaded = RunKorvhost("settings-file load 'KORV Sample Laser' 'C:\\s.qst'");
  ASSERT_EQ(loaded.code, 0) << loaded.out;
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
  file.erase(key, file.find('\n', key) + 1 - key);
  std::ofstream(host, std::ios::binary | std::ios::trunc) << file;
  const HostRun loaded = RunKorvhost("settings-file load 'KORV Sample Laser' 'C:\\s.qst'");
  EXPECT_EQ(loaded.code, 1) << loaded.out;
  EXPECT_EQ(loaded.out.rfind("result: FALSE\nerror code: 4 (a setting's key is missing or unreadable: the others were read)\n", 0),
            0u)
      << loaded.out;
}
