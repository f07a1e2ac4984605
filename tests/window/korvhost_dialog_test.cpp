// korvhost dialog as a person runs it: the window tree of a fixture dialog, made and not
// shown, and the errors of a missing dialog and a bad id.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "host_run.h"
#include "window_fixture.h"

namespace {

class KorvhostDialogTest : public WindowTest {};

// A dialog made without being shown says so, in words that read as no fault.
TEST_F(KorvhostDialogTest, TheDialogIsMadeNotShown) {
  HostRun tree = RunKorvhost("dialog 'C:\\ui\\ui.res' 100");
  ASSERT_EQ(tree.code, 0) << tree.out;
  EXPECT_EQ(tree.out.rfind("#32770 0 \"Controls\" made, not shown (20,20 320x260)\n", 0), 0u) << tree.out;
  EXPECT_EQ(tree.out.find("hidden"), std::string::npos) << tree.out;
}

TEST_F(KorvhostDialogTest, PrintsTheWindowTree) {
  HostRun tree = RunKorvhost("dialog 'C:\\ui\\ui.res' 100");
  ASSERT_EQ(tree.code, 0) << tree.out;
  EXPECT_EQ(tree.out.rfind("#32770 0 \"Controls\"", 0), 0u) << tree.out;
  EXPECT_NE(tree.out.find("\n  ComboBox 1010 \"\" (190,100 120x22)\n"), std::string::npos) << tree.out;
  EXPECT_NE(tree.out.find("Button 1012 \"Disabled\" disabled"), std::string::npos) << tree.out;

  HostRun missing = RunKorvhost("dialog 'C:\\ui\\ui.res' 5");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.out.find("error 1814"), std::string::npos) << missing.out;
  EXPECT_EQ(RunKorvhost("dialog 'C:\\ui\\ui.res' 0x10").code, 2);
}

}  // namespace
