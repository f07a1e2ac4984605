// korvhost available over the sample printer: the values offered follow the installed
// options stored as printer data; a setting without a value list is refused.
#include <gtest/gtest.h>

#include <string>

#include "host_run.h"
#include "printer_fixture.h"
#include "temp_machine.h"

namespace {

// Before each test body the sample printer is installed; the ASSERT makes a failed install fatal,
// and gtest then skips the body.
class KorvhostAvailable : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

}  // namespace

TEST_F(KorvhostAvailable, ListsTheValuesTheInstalledOptionsAllow) {
  const HostRun bare = RunKorvhost("available 'KORV Sample Laser' qdmSortType");
  ASSERT_EQ(bare.code, 0) << bare.out;
  // The whole output is compared, so an extra or reordered value fails too. With no option stored,
  // only OFF out of the four values is offered.
  EXPECT_EQ(bare.out, "setting 119 qdmSortType, row COLLATE: 1 of 4 values\n  0 OFF (off)\nlocked: no\n");

  korvtest::PrinterFixtureBuilder options;
  // Build has to run after the first query, since the same command must now answer differently:
  // the HDD record raises the offer from 1 to 3 of 4 values, SORT and ROTATEALL joining OFF. One
  // value is still withheld.
  options.Binary(u"KORV Sample Laser", u"HDD", {1, 0, 0, 0});
  std::string error;
  ASSERT_TRUE(options.Build(&error)) << error;
  const HostRun hdd = RunKorvhost("available 'KORV Sample Laser' qdmSortType");
  ASSERT_EQ(hdd.code, 0) << hdd.out;
  EXPECT_EQ(hdd.out, "setting 119 qdmSortType, row COLLATE: 3 of 4 values\n  1 SORT\n  6 ROTATEALL\n  0 OFF (off)\n"
                     "locked: no\n");

  for (const char *key : {"dmCopies", "qdmTray1Paper", "noSuchKey"}) {
    const HostRun refused = RunKorvhost(std::string("available 'KORV Sample Laser' ") + key);
    EXPECT_EQ(refused.code, 1) << key;
    EXPECT_NE(refused.out.find("has no list of values"), std::string::npos) << refused.out;
  }
  // A well-formed command that names no installed printer exits with 1; leaving out the setting is
  // a usage error and exits with 2.
  EXPECT_EQ(RunKorvhost("available 'No Such Printer' qdmSortType").code, 1);
  EXPECT_EQ(RunKorvhost("available 'KORV Sample Laser'").code, 2);
}
