// The device-capabilities answers that need the library's own state to be seen: the parked
// context of a burst of queries, the trays' papers, the print rate of the driver INI, and
// allocation failures inside a context answer.
#include <string>
#include <vector>

#include "context/context_create.h"
#include "device_capabilities.h"
#include "platform_test/kernel_controls.h"
#include "services/file_locations.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "ui_fixture.h"

namespace korvtest {
namespace {

using CapabilitiesTest = UiTest;

TEST_F(CapabilitiesTest, ABurstOfQueriesReusesOneParkedContext) {
  // Empties the cache first, so that the counts returned below are of contexts this test parked.
  PurgeContextCache(TRUE);
  const DWORD count = DrvDeviceCapabilitiesBody(handle_, nullptr, DC_PAPERS, nullptr, nullptr);
  ASSERT_GT(count, 0u);
  ASSERT_NE(count, 0xFFFFFFFFu);
  std::vector<WORD> papers(count);
  EXPECT_EQ(DrvDeviceCapabilitiesBody(handle_, nullptr, DC_PAPERS, papers.data(), nullptr), count);
  EXPECT_EQ(DrvDeviceCapabilitiesBody(handle_, nullptr, DC_BINS, nullptr, nullptr),
            DrvDeviceCapabilitiesBody(handle_, nullptr, DC_BINS, nullptr, nullptr));
  // Four queries ran since the first purge: the count, the fill and the two for the bins.
  EXPECT_EQ(PurgeContextCache(TRUE), 1u) << "one context made and parked for the burst";
  // The fixed and template answers make none.
  for (DWORD index : {DC_SIZE, DC_COPIES, DC_VERSION, DC_ORIENTATION, DC_MINEXTENT})
    DrvDeviceCapabilitiesBody(handle_, nullptr, index, nullptr, nullptr);
  EXPECT_EQ(PurgeContextCache(TRUE), 0u);
}

TEST_F(CapabilitiesTest, AnAllocationFailureAnswersMinusOneOrTheAnswer) {
  PurgeContextCache(TRUE);
  const DWORD count = DrvDeviceCapabilitiesBody(handle_, nullptr, DC_PAPERS, nullptr, nullptr);
  PurgeContextCache(TRUE);
  BOOL failed = FALSE;
  // Each round moves the failure one allocation further; once n passes the last allocation, the
  // answer is the count again. The purge in every round makes the next query build its context
  // anew, since a parked one would skip those allocations.
  for (DWORD n = 1; n < 400; ++n) {
    KorvFailAllocationAfter(n);
    const DWORD answer = DrvDeviceCapabilitiesBody(handle_, nullptr, DC_PAPERS, nullptr, nullptr);
    // Failures end before the purge and the checks, so they hit the query alone.
    KorvFailAllocationAfter(0);
    PurgeContextCache(TRUE);
    EXPECT_TRUE(answer == count || answer == 0xFFFFFFFFu) << n << ": " << answer;
    failed = failed || answer == 0xFFFFFFFFu;
  }
  EXPECT_TRUE(failed);
}

TEST_F(CapabilitiesTest, MediaReadyListsEachLoadedPaperOnce) {
  DriverContext *ctx = CreateContext(handle_, handle_, nullptr, CTX_MODE_DEVICE_CAPS);
  ASSERT_NE(ctx, nullptr);
  // Clears the fitted flag of all 32 trays, so that trays of the sample printer do not add to the
  // counts.
  for (DWORD j = 0; j < 32; ++j) SetSettingRaw(ctx, kQdmTrayField0 + j, 0);
  EXPECT_EQ(GetMediaReadyNames(ctx, nullptr), 0u);
  // Trays 1 and 3 hold one paper, tray 2 another but is not fitted, tray 4 holds nothing,
  // tray 5 a second paper.
  const DWORD trays[][3] = {{0, 1, 1}, {1, 0, 2}, {2, 1, 1}, {3, 1, 0}, {4, 1, 2}};
  // Each row is tray offset, fitted flag and paper number. The fitted trays hold 1, 1, 0 and 2:
  // the repeat and the 0 drop out, which leaves two names.
  for (const auto &t : trays) {
    SetSettingRaw(ctx, kQdmTrayField0 + t[0], t[1]);
    SetSettingRaw(ctx, kQdmTray1Paper + t[0], t[2]);
  }
  EXPECT_EQ(GetMediaReadyNames(ctx, nullptr), 2u);
  // Names come in slots of 64 characters. The third slot keeps its fill, which shows that only two
  // were written.
  std::vector<WCHAR> names(3 * 64, u'#');
  EXPECT_EQ(GetMediaReadyNames(ctx, names.data()), 2u);
  EXPECT_EQ(names[63], 0);
  EXPECT_EQ(names[127], 0);
  EXPECT_EQ(names[128], u'#');
  ReleaseContextWithMode(ctx, CTX_RELEASE_DESTROY);
}

TEST_F(CapabilitiesTest, PrintRateReadsThePrinterDriversSectionOfTheDriverIni) {
  WCHAR path[MAX_PATH] = {};
  ASSERT_NE(GetDriverIniPathForHandle(handle_, path, 0), nullptr);
  EXPECT_EQ(DrvDeviceCapabilitiesBody(handle_, nullptr, DC_PRINTRATEPPM, nullptr, nullptr), 0u);
  ASSERT_TRUE(WritePrivateProfileStringW(driver_.c_str(), u"PPM", u"42", path));
  // A second section with another rate: an answer of 7 would mean the section was not chosen by
  // the printer's driver name.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Other Driver", u"PPM", u"7", path));
  EXPECT_EQ(DrvDeviceCapabilitiesBody(handle_, nullptr, DC_PRINTRATEPPM, nullptr, nullptr), 42u);
  EXPECT_EQ(DrvDeviceCapabilitiesBody(handle_, nullptr, DC_PRINTRATE, nullptr, nullptr), 42u);
}

}  // namespace
}  // namespace korvtest
