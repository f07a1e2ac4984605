// korvhost pdev over the sample printer: the PDEV the graphics driver makes of the default
// DEVMODE with given settings, with its filters and spool module, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host_run.h"
#include "platform/windows.h"
#include "temp_machine.h"

namespace {

// Judges the pdev command by its exit code and by fragments of its output, on a machine where the
// sample printer has just been installed; if that install fails, the test body does not run. The
// settings go in as KEY=VALUE arguments and come back as printed device values. Refusals are
// provoked in two ways: by bad arguments, and by swapping the driver's file on the machine's disk
// before the command loads it.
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
  // The second run shows that the pattern size follows the resolution: 11 at 1200, 5 at 300. A
  // constant would pass the first run alone.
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
  // Code 2 marks a command line of the wrong form, code 1 a well-formed one naming a key or
  // printer that does not exist.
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

TEST_F(KorvhostPdev, ADriverThatRefusesTheDevmodeSaysSoAndFails) {
  // The printer's graphics driver file replaced by one whose DrvEnablePDEV refuses.
  HANDLE printer = nullptr;
  std::u16string name = u"KORV Sample Laser";
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  DWORD needed = 0;
  // With no buffer this call fails but leaves the byte count in needed, so its result is not
  // checked.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed));
  const std::u16string path = reinterpret_cast<DRIVER_INFO_2W *>(info.data())->pDriverPath;
  ClosePrinter(printer);
  // Without a backslash, npos + 1 wraps to 0 and the whole path is kept.
  const std::u16string file = path.substr(path.find_last_of(u'\\') + 1);
  const std::string host = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/" +
                                             std::string(file.begin(), file.end()));
  ASSERT_TRUE(std::filesystem::exists(host)) << host;
  // copy_file without options fails on an existing target, so the old driver has to go first.
  std::filesystem::remove(host);
  std::filesystem::copy_file(BuildPath("lib/librefusing_driver.so"), host);
  const HostRun run = RunKorvhost("pdev 'KORV Sample Laser' dmPrintQuality=1200");
  EXPECT_EQ(run.code, 1) << run.out;
  EXPECT_NE(run.out.find("DrvEnablePDEV failed\n"), std::string::npos) << run.out;
  // The refusal must come before any device values are printed, and the failing path must still
  // release what it took.
  EXPECT_EQ(run.out.find("GDIINFO"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("no leaks\n"), std::string::npos) << run.out;
}

}  // namespace
