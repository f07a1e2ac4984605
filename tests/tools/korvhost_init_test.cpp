// korvhost init-printer and as-user over the sample printer: what an installation writes,
// a new user on a terminal server made current, and the refused arguments.
#include <gtest/gtest.h>

#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

class KorvhostInit : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
  static void ExpectLines(const HostRun &run, std::initializer_list<const char *> lines) {
    for (const char *line : lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
};

}  // namespace

TEST_F(KorvhostInit, InstallationSaysWhatWasWrittenWhere) {
  const HostRun run = RunKorvhost("init-printer 'KORV Sample Laser'");
  ASSERT_EQ(run.code, 0) << run.out;
  ExpectLines(run, {"InitializePrinter type 0: TRUE", "caller's DEVMODE buffer: 220 + 1016 bytes filled",
                    " KORVPrinterName ", "created C:\\_korv\\QV7LW170.ini",
                    "[PrinterInformation] TARVOINFO = \"KORV SL93 Color Laser\""});
  // The printer event leaves the buffer alone; a second run finds the store written.
  const HostRun event = RunKorvhost("init-printer 'KORV Sample Laser' 1");
  ASSERT_EQ(event.code, 0) << event.out;
  EXPECT_EQ(event.out.find("DEVMODE buffer"), std::string::npos) << event.out;
  for (const char *type : {"3", "8", "x"}) EXPECT_EQ(RunKorvhost(std::string("init-printer 'KORV Sample Laser' ") + type).code, 2) << type;
  EXPECT_EQ(RunKorvhost("init-printer Nowhere").code, 1);
}

TEST_F(KorvhostInit, ANewUserOnATerminalServerIsMadeCurrent) {
  ASSERT_EQ(RunKorvhost("facts-set os 5.1 workstation").code, 0);
  ASSERT_EQ(RunKorvhost("facts-set suite terminal").code, 0);
  const HostRun run = RunKorvhost("as-user korv 'KORV Sample Laser'");
  ASSERT_EQ(run.code, 0) << run.out;
  ExpectLines(run, {"user korv, terminal server", "install state: 1 (new user", "EnsureUserSettings: TRUE",
                    "created C:\\Users\\korv\\_korv\\QV7LW170.ini", "[KORV Sample Laser] DrvInstType = \"1\"",
                    "install state now: 0 (current)"});
  EXPECT_EQ(RunKorvhost("as-user nobody 'KORV Sample Laser'").code, 1);
  EXPECT_EQ(RunKorvhost("as-user korv").code, 2);
}
