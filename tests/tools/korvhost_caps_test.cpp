// korvhost caps over the sample printer: the lists the driver answers, the same after
// merging the printer's own DEVMODE, and the refusals of bad arguments.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

class KorvhostCaps : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

// Expected opening of the caps output, down to the rotation line. Each paper ends with its size in
// tenths of a millimetre: Letter is 8.5 x 11 inches, 215.9 x 279.4 mm, hence 2159 x 2794. The
// order is the printed one, not ascending by paper number, and it matters because the text is
// compared as a block.
const char kSampleCaps[] =
    "bins: 4\n  7 Auto Select\n  1 Tray 1\n  3 Tray 2\n  4 Bypass Tray\n"
    "papers: 6 (names 6, sizes 6; sizes in 0.1 mm)\n"
    "  9 A4 (210 x 297 mm) (2100 x 2970)\n"
    "  11 A5 (148 x 210 mm) (1480 x 2100)\n"
    "  70 A6 (105 x 148 mm) (1050 x 1480)\n"
    "  13 B5 JIS (182 x 257 mm) (1820 x 2570)\n"
    "  1 Letter (8 1/2 x 11\") (2159 x 2794)\n"
    "  5 Legal (8 1/2 x 14\") (2159 x 3556)\n"
    "resolutions: 3\n  300 x 300 dpi\n  600 x 600 dpi\n  1200 x 1200 dpi\n"
    "minimum extent: 1000 x 1280 (0.1 mm)\n"
    "maximum extent: 4320 x 5940 (0.1 mm)\n"
    "rotation: 90\n";

}  // namespace

TEST_F(KorvhostCaps, ListsTheCapabilitiesWithAndWithoutADevmodeFile) {
  const HostRun bare = RunKorvhost("caps 'KORV Sample Laser'");
  ASSERT_EQ(bare.code, 0) << bare.out;
  // sizeof counts the closing NUL of the array, so one is taken off to get the text length. Only
  // that prefix is compared exactly; the colour and duplex lines that follow are checked by label,
  // leaving their values open.
  EXPECT_EQ(bare.out.substr(0, sizeof(kSampleCaps) - 1), kSampleCaps);
  EXPECT_NE(bare.out.find("colour device: "), std::string::npos);
  EXPECT_NE(bare.out.find("duplex unit: "), std::string::npos);

  const std::string devmode = machine_.HostPath("sample.dm");
  // The devmode command has to write the file before caps can merge it. The merged run is then
  // held to the complete bare output, including the two values left open above.
  ASSERT_EQ(RunKorvhost("devmode 'KORV Sample Laser' '" + devmode + "'").code, 0);
  const HostRun merged = RunKorvhost("caps 'KORV Sample Laser' '" + devmode + "'");
  ASSERT_EQ(merged.code, 0) << merged.out;
  EXPECT_EQ(merged.out, bare.out);

  const std::string junk = machine_.HostPath("junk.dm");
  // The temporary stream closes at the end of this statement, so the 13 bytes are on disk before
  // the next process reads them.
  std::ofstream(junk) << "not a DEVMODE";
  const HostRun refused = RunKorvhost("caps 'KORV Sample Laser' '" + junk + "'");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.out.find("is not a whole DEVMODE"), std::string::npos) << refused.out;
  EXPECT_EQ(RunKorvhost("caps 'No Such Printer'").code, 1);
  EXPECT_EQ(RunKorvhost("caps").code, 2);
}

TEST_F(KorvhostCaps, AMissingPrinterIsNamedWithItsErrorsNameAndMeaning) {
  const HostRun missing = RunKorvhost("caps 'No Such Printer'");
  EXPECT_EQ(missing.code, 1);
  // Equality rather than a search: it also proves that no capability line is printed before the
  // failure.
  EXPECT_EQ(missing.out,
            "korvhost caps: cannot open printer \"No Such Printer\" (error 1801 ERROR_INVALID_PRINTER_NAME, invalid "
            "printer name)\n");
}
