// korvhost model and context over the sample printer: the first load writes the cache
// file, the next one uses it, and full kinds make a context with the description.
#include <gtest/gtest.h>

#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

class KorvhostModel : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

}  // namespace

TEST_F(KorvhostModel, ModelWritesTheCacheThenUsesIt) {
  const HostRun first = RunKorvhost("model 'KORV Sample Laser'");
  ASSERT_EQ(first.code, 0) << first.out;
  EXPECT_NE(first.out.find("QV7LWM93.BCS"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("cache:      written (parsed)"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("setting 7  key dmOrientation  feature QPD_RADIOLIST_1  type 0x0001  default "
                           "IDC_PRESET_RADIO_PORTRAIT\n   options: IDC_PRESET_RADIO_PORTRAIT IDC_PRESET_RADIO_LANDSCAPE"),
            std::string::npos)
      << first.out;
  const HostRun second = RunKorvhost("model 'KORV Sample Laser'");
  EXPECT_NE(second.out.find("cache:      used"), std::string::npos) << second.out;
  EXPECT_EQ(RunKorvhost("model 'No Such Printer'").code, 1);
}

TEST_F(KorvhostModel, ContextTakesTheFullKinds) {
  for (const char *kind : {"0", "3"}) {
    const HostRun run = RunKorvhost(std::string("context 'KORV Sample Laser' ") + kind);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("description:    9.00"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("settings block: yes"), std::string::npos) << run.out;
  }
}
