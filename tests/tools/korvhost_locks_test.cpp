// korvhost locks and named-values over the sample printer: a stored lock and its value
// shown, the locked default block's presence, and the named values with their byte counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// locks set: a preset holding tray 4 gets its lock mark and loses it again.
TEST_F(KorvhostLocks, SetWritesAndRemovesThePresetsLockMarks) {
  std::filesystem::create_directories(machine_.HostPath("drives/c/p"));
  {
    std::ofstream preset(machine_.HostPath("drives/c/p/a.qst"));
    preset << "[KORV Sample Laser]\r\ndmDefaultSource=4\r\n";
  }
  ASSERT_EQ(RunKorvhost("preset add 'KORV Sample Laser' 'C:\\p\\a.qst' A").code, 0);
  const HostRun on = RunKorvhost("locks set 'KORV Sample Laser' tray on");
  ASSERT_EQ(on.code, 0) << on.out;
  EXPECT_NE(on.out.find("C:\\p\\a.qst [KORV Sample Laser] dmDefaultSourceLock: (none) -> 4\n"), std::string::npos)
      << on.out;
  EXPECT_NE(on.out.find("C:\\p\\a.qst [KORV Sample Laser] dmDefaultSource: 4 -> "), std::string::npos) << on.out;
  EXPECT_NE(RunKorvhost("locks 'KORV Sample Laser'").out.find("tray          locked"), std::string::npos);
  const HostRun off = RunKorvhost("locks set 'KORV Sample Laser' tray off");
  ASSERT_EQ(off.code, 0) << off.out;
  EXPECT_NE(off.out.find("dmDefaultSourceLock: 4 -> (deleted)\n"), std::string::npos) << off.out;
  EXPECT_NE(off.out.find("dmDefaultSource: "), std::string::npos) << off.out;
  EXPECT_NE(off.out.find(" -> 4\n"), std::string::npos) << off.out;
  // Again off: nothing to change.
  EXPECT_NE(RunKorvhost("locks set 'KORV Sample Laser' tray off").out.find("no preset, quality file or stamp section "
                                                                          "changed"),
            std::string::npos);
  for (const char *bad : {"locks set 'KORV Sample Laser' trays on", "locks set 'KORV Sample Laser' tray maybe",
                          "locks set 'KORV Sample Laser' tray on 5", "locks set 'KORV Sample Laser'"})
    EXPECT_EQ(RunKorvhost(bad).code, 2) << bad;
}

// page-dialog: the lock dialog and the summary opened from it are drawn; a page the table
// lacks opens nothing.
TEST_F(KorvhostLocks, PageDialogDrawsTheLockDialogs) {
  const std::string out = machine_.HostPath("summary.png");
  const HostRun shown = RunKorvhost("page-dialog 'KORV Sample Laser' 4031 4032 '" + out + "'");
  ASSERT_EQ(shown.code, 0) << shown.out;
  std::ifstream png(out, std::ios::binary);
  char magic[8] = {};
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_EQ(RunKorvhost("page-dialog 'KORV Sample Laser' 9999 '" + out + "'").code, 1);
  EXPECT_EQ(RunKorvhost("page-dialog 'KORV Sample Laser' 40x1 '" + out + "'").code, 2);
}
