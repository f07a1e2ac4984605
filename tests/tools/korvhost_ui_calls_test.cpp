// korvhost entry's calls of the capability, print-check, event, conversion and upgrade
// exports over the sample printer, and bad arguments refused before anything is called.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

// Calls single exports of the printer's user-interface library through korvhost entry and checks
// the answer each one prints. Every test starts from a newly installed sample printer. Some calls
// feed others: convert writes a DEVMODE file that query-print then reads, so convert has to run
// first. Arguments that cannot be used must end with exit code 2 and no call made.
class KorvhostUiCalls : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
  static bool Has(const HostRun &run, const std::string &text) { return run.out.find(text) != std::string::npos; }
};

}  // namespace

TEST_F(KorvhostUiCalls, EachCallPrintsItsAnswer) {
  HostRun copies = RunKorvhost("entry 'KORV Sample Laser' caps 18");
  ASSERT_EQ(copies.code, 0) << copies.out;
  EXPECT_TRUE(Has(copies, "DrvDeviceCapabilities: 999 (0x000003E7)")) << copies.out;
  HostRun nup = RunKorvhost("entry 'KORV Sample Laser' caps 33");
  ASSERT_EQ(nup.code, 0) << nup.out;
  // The answer 5 is the number of values listed under it.
  EXPECT_TRUE(Has(nup, "DrvDeviceCapabilities: 5 (0x00000005)\n  1\n  2\n  4\n  9\n  16\n")) << nup.out;
  HostRun none = RunKorvhost("entry 'KORV Sample Laser' caps 23");
  // DeviceCapabilities answers -1 for a capability the driver does not support; the hexadecimal
  // form shows the same 32 bits unsigned.
  EXPECT_TRUE(Has(none, "DrvDeviceCapabilities: -1 (0xFFFFFFFF)")) << none.out;

  HostRun event = RunKorvhost("entry 'KORV Sample Laser' document-event 5");
  ASSERT_EQ(event.code, 0) << event.out;
  EXPECT_TRUE(Has(event, "DrvDocumentEvent: 1\nescape 122: 2104 bytes, output 0\n")) << event.out;

  const std::string out = machine_.root() + "/default.dm";
  // The dash stands where an input file would go. The result has the 1236 bytes of this driver's
  // whole DEVMODE.
  HostRun convert = RunKorvhost("entry 'KORV Sample Laser' convert 4 - '" + out + "'");
  ASSERT_EQ(convert.code, 0) << convert.out;
  EXPECT_TRUE(Has(convert, "DrvConvertDevMode: TRUE")) << convert.out;
  EXPECT_EQ(std::filesystem::file_size(out), 1236u);
  HostRun query = RunKorvhost("entry 'KORV Sample Laser' query-print '" + out + "'");
  ASSERT_EQ(query.code, 0) << query.out;
  EXPECT_TRUE(Has(query, "DevQueryPrintEx: TRUE")) << query.out;

  HostRun upgrade = RunKorvhost("entry 'KORV Sample Laser' upgrade 2");
  // The export itself answers FALSE here; 87 is the Windows code for an invalid parameter.
  EXPECT_TRUE(Has(upgrade, "DrvUpgradePrinter: FALSE, last error 87")) << upgrade.out;
}

TEST_F(KorvhostUiCalls, PrinterEventsShowWhatTheyWrote) {
  const std::string out = machine_.root() + "/default.dm";
  ASSERT_EQ(RunKorvhost("entry 'KORV Sample Laser' convert 4 - '" + out + "'").code, 0);
  HostRun removed = RunKorvhost("entry 'KORV Sample Laser' printer-event 2");
  ASSERT_EQ(removed.code, 0) << removed.out;
  EXPECT_TRUE(Has(removed, "DrvPrinterEvent: TRUE\nprinter data set (0):\n")) << removed.out;
  EXPECT_TRUE(Has(removed, "  [KORV Sample Laser] BatchInstallDone = \"0\"\n  [KORV Sample Laser] DrvInstVersion = \"\"\n"))
      << removed.out;
  HostRun initialised = RunKorvhost("entry 'KORV Sample Laser' printer-event 3");
  ASSERT_EQ(initialised.code, 0) << initialised.out;
  // The text stops at the bracket, which leaves the count in it open.
  EXPECT_TRUE(Has(initialised, "DrvPrinterEvent: TRUE\nprinter data set (")) << initialised.out;
  EXPECT_TRUE(Has(initialised, " KORVPrinterName ")) << initialised.out;
}

TEST_F(KorvhostUiCalls, BadArgumentsAreRefusedBeforeAnythingIsCalled) {
  // The list covers a missing number, a word in place of a number, files that do not exist and an
  // argument too many.
  const char *bad[] = {"caps", "caps x", "query-print /no/such/file", "document-event", "convert 4 /no/such/file out",
                       "upgrade 1 2", "printer-event nine"};
  for (const char *args : bad) {
    HostRun run = RunKorvhost(std::string("entry 'KORV Sample Laser' ") + args);
    EXPECT_EQ(run.code, 2) << args << ": " << run.out;
    // A caps, document-event, convert, upgrade or printer-event call that was made would print its
    // answer under a name starting with Drv, so the absence of that text shows the refusal came
    // first.
    EXPECT_EQ(run.out.find("Drv"), std::string::npos) << args;
  }
}
