// korvhost pdev over the sample printer: the PDEV the graphics driver makes of the default
// DEVMODE with given settings, with its filters and spool module, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

class KorvhostPdev : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

TEST_F(KorvhostPdev, PrintsTheDeviceOfTheGivenSettings) {
  const HostRun run = RunKorvhost("pdev 'KORV Sample Laser' dmPrintQuality=1200");
  ASSERT_EQ(run.code, 0) << run.out;
  for (const char *line : {"  ulLogPixelsX       1200\n", "  ulHTPatternSize    11\n", "  ulVersion          0x500\n",
                           "  flTextCaps         0x581F\n", "filters: none\n",
                           "spool module: C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV7RS124.DLL\n",
                           "no leaks\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  const HostRun low = RunKorvhost("pdev 'KORV Sample Laser' dmPrintQuality=300");
  ASSERT_EQ(low.code, 0) << low.out;
  EXPECT_NE(low.out.find("  ulHTPatternSize    5\n"), std::string::npos) << low.out;
}

TEST_F(KorvhostPdev, RefusesUnknownKeysAndPrinters) {
  struct Case {
    const char *args;
    int code;
    const char *says;
  };
  const Case cases[] = {
      {"pdev 'KORV Sample Laser' noSuchKey=1", 1, "no setting has the key name \"noSuchKey\""},
      {"pdev 'KORV Sample Laser' dmPrintQuality", 2, "korvhost pdev: \"dmPrintQuality\" is not KEY=VALUE"},
      {"pdev 'No Printer'", 1, "No Printer"},
      {"pdev", 2, "usage: korvhost pdev"},
  };
  for (const Case &c : cases) {
    const HostRun run = RunKorvhost(c.args);
    EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args << "\n" << run.out;
  }
}

}  // namespace
