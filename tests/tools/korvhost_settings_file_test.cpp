// korvhost settings-file over the sample printer of a fresh machine: a saved file loads back.
#include <gtest/gtest.h>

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
  EXPECT_EQ(saved.out, "result: TRUE\nerror code: 0\nsettings changed:\n");
  const HostRun loaded = RunKorvhost("settings-file load 'KORV Sample Laser' 'C:\\s.qst'");
  ASSERT_EQ(loaded.code, 0) << loaded.out;
  EXPECT_EQ(loaded.out,
            "result: TRUE\nerror code: 0\nsettings changed:\n"
            "  37 qdmPresetNo = 4294967295\n  172 qdmLocaleID = 1\n  178 qdmBalanceMacro = 17\n");
}
