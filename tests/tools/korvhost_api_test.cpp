// korvhost api levels over the sample printer: the negotiated levels, a handle and its last
// error; a printer that does not exist gets no handle and a failing status.
#include <gtest/gtest.h>

#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

class KorvhostApi : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

TEST_F(KorvhostApi, LevelsShowTheNegotiationAndTheHandle) {
  struct Case {
    const char *args;
    int code;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"api levels 'KORV Sample Laser' --init 16", 0,
       {"driver level: 16\n", "current level: 16\n", "last error: 0\n"}},
      {"api levels 'KORV Sample Laser' --init 9", 0, {"driver level: 16\n", "current level: 9\n", "last error: 0\n"}},
      {"api levels 'KORV Sample Laser'", 0, {"driver level: 16\n", "current level: 3\n", "last error: -1"}},
      {"api levels 'No Such Printer' --init 16", 1, {"driver level: 3\n", "current level: 3\n", "handle: 0\n"}},
      {"api levels 'KORV Sample Laser' --init x", 2, {}},
      {"api other 'KORV Sample Laser'", 2, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    const HostRun run = RunKorvhost(c.args);
    EXPECT_EQ(run.code, c.code) << run.out;
    for (const std::string &line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    if (c.code == 0) {
      EXPECT_EQ(run.out.find("handle: 0\n"), std::string::npos) << run.out;
    }
  }
}

}  // namespace
