// The page operations the feature modules call: filled when the library attaches, each
// reaching the page seam in force.
#include <gtest/gtest.h>

#include "modules/modules.h"
#include "pages/page_seams.h"

namespace {

// Checks that the service table is filled once the library has attached, and that calls through it
// land in whichever page seams are in force. Three stubs replace the seams, and each turns its
// arguments into a result the test can recognise.
DWORD g_refreshed = 0;
void CountRefresh(DriverContext *, Page *, DWORD full) { g_refreshed += full; }
// Packs both arguments into one number: kind 16 and dialog 1003 give 16 * 10000 + 1003 = 161003.
INT AnswerSubDialog(DriverContext *, DWORD kind, WORD dialogId, HWND) { return static_cast<INT>(kind * 10000 + dialogId); }
INT AnswerChange(DriverContext *, Page *, Control *, ULONGLONG value, DWORD) { return static_cast<INT>(value); }

TEST(ModulePageServicesTest, FilledAtAttachAndPassedToThePageSeams) {
  const ModulePageServices *services = GetModulePageServices();
  ASSERT_NE(services, nullptr);
  EXPECT_NE(services->refreshPage, nullptr);
  EXPECT_NE(services->runSubDialog, nullptr);
  EXPECT_NE(services->dispatchControlCommand, nullptr);
  EXPECT_NE(services->applyControlChange, nullptr);
  EXPECT_NE(services->applyRuleTransact, nullptr);
  EXPECT_NE(services->refreshPresetControls, nullptr);
  PageSeams seams{};
  seams.refreshPage = CountRefresh;
  seams.runSubDialog = AnswerSubDialog;
  seams.applyControlChange = AnswerChange;
  SetPageSeamsOverride(&seams);
  g_refreshed = 0;
  services->refreshPage(nullptr, nullptr, 1);
  EXPECT_EQ(g_refreshed, 1u);
  EXPECT_EQ(services->runSubDialog(nullptr, 16, 1003, nullptr), 161003);
  EXPECT_EQ(services->applyControlChange(nullptr, nullptr, nullptr, 121, 0), 121);
  // Removes the stubs so that later tests in the same program do not reach them.
  SetPageSeamsOverride(nullptr);
}

}  // namespace
