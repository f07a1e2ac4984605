// korvhost locks and named-values over the sample printer: a stored lock and its value
// shown, the locked default block's presence, and the named values with their byte counts.
#include <gtest/gtest.h>

#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

class KorvhostLocks : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

}  // namespace

TEST_F(KorvhostLocks, LocksShowTheStoredBitsAndValues) {
  const HostRun before = RunKorvhost("locks 'KORV Sample Laser'");
  ASSERT_EQ(before.code, 0) << before.out;
  EXPECT_NE(before.out.find("duplex        -"), std::string::npos) << before.out;
  EXPECT_NE(before.out.find("LockDefaultData      (none)"), std::string::npos) << before.out;
  ASSERT_EQ(RunKorvhost("device-settings set 'KORV Sample Laser' qdmLock000InfoBitDuplex 1").code, 0);
  const HostRun after = RunKorvhost("locks 'KORV Sample Laser'");
  ASSERT_EQ(after.code, 0) << after.out;
  EXPECT_NE(after.out.find("duplex        locked"), std::string::npos) << after.out;
}

TEST_F(KorvhostLocks, NamedValuesShowTypesAndByteCounts) {
  const HostRun shown = RunKorvhost("named-values 'KORV Sample Laser'");
  ASSERT_EQ(shown.code, 0) << shown.out;
  for (const char *line : {"HelpFileName               REG_SZ 26 bytes \"QV7LWRus.hlp\"", "SaveDeviceSetup            off",
                           "job binder add-on          -"}) {
    EXPECT_NE(shown.out.find(line), std::string::npos) << line << "\n" << shown.out;
  }
  EXPECT_NE(RunKorvhost("named-values").code, 0);
}
