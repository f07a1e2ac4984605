// korvhost presets and preset over the sample printer: a saved preset's file listed in
// the store, applied back, and the refused preset numbers and sub-commands.
#include <gtest/gtest.h>

#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

class KorvhostPresets : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

}  // namespace

TEST_F(KorvhostPresets, SavedPresetIsListedAndAppliesBack) {
  const HostRun saved = RunKorvhost("preset save 'KORV Sample Laser' 2");
  ASSERT_EQ(saved.code, 0) << saved.out;
  EXPECT_NE(saved.out.find("preset 2 saved to C:\\_korv\\user0000.qst"), std::string::npos) << saved.out;

  const HostRun listed = RunKorvhost("presets 'KORV Sample Laser'");
  ASSERT_EQ(listed.code, 0) << listed.out;
  for (const char *line : {"store: C:\\_korv\\QV7LW170.ini", "presets (0 counted):",
                           " 2 \"\" file C:\\_korv\\user0000.qst (not counted)", "quality entries (0):", "watermarks (0):"})
    EXPECT_NE(listed.out.find(line), std::string::npos) << line << "\n" << listed.out;

  const HostRun applied = RunKorvhost("preset apply 'KORV Sample Laser' 2");
  ASSERT_EQ(applied.code, 0) << applied.out;
  EXPECT_NE(applied.out.find("preset 2 applied"), std::string::npos) << applied.out;

  EXPECT_EQ(RunKorvhost("preset save 'KORV Sample Laser' 16").code, 1) << "no preset number 16";
  EXPECT_EQ(RunKorvhost("preset load 'KORV Sample Laser' 1").code, 2);
  EXPECT_EQ(RunKorvhost("preset apply 'KORV Sample Laser' x").code, 2);
}
