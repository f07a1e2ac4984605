// korvhost dialog as a person runs it: the window tree of a fixture dialog, and the errors
// of a missing dialog and a bad id.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "window_fixture.h"

namespace {

struct HostRun {
  int code = -1;
  std::string out;
};

HostRun Korvhost(const std::string &args) {
  HostRun run;
  std::string command = "'";
  command += BuildPath("bin/korvhost");
  command += "' ";
  command += args;
  command += " 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
  int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class KorvhostDialogTest : public WindowTest {};

TEST_F(KorvhostDialogTest, PrintsTheWindowTree) {
  HostRun tree = Korvhost("dialog 'C:\\ui\\ui.res' 100");
  ASSERT_EQ(tree.code, 0) << tree.out;
  EXPECT_EQ(tree.out.rfind("#32770 0 \"Controls\"", 0), 0u) << tree.out;
  EXPECT_NE(tree.out.find("\n  ComboBox 1010 \"\" (190,100 120x22)\n"), std::string::npos) << tree.out;
  EXPECT_NE(tree.out.find("Button 1012 \"Disabled\" disabled"), std::string::npos) << tree.out;

  HostRun missing = Korvhost("dialog 'C:\\ui\\ui.res' 5");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.out.find("error 1814"), std::string::npos) << missing.out;
  EXPECT_EQ(Korvhost("dialog 'C:\\ui\\ui.res' 0x10").code, 2);
}

}  // namespace
