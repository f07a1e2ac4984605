// korvhost cleanup over the sample printer: a queue section of the shared store shown
// before and gone after, and a mode out of range refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

class KorvhostCleanup : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

}  // namespace

TEST_F(KorvhostCleanup, ShowsTheQueueSectionsItRemoved) {
  const std::string store = machine_.HostPath("drives/c/_korv/QV7LW170.ini");
  std::filesystem::create_directories(std::filesystem::path(store).parent_path());
  std::ofstream(store, std::ios::binary) << "[KORV Sample Laser]\r\nCount=0\r\n[\\\\CSR|SRV01\\Laser]\r\nCount=3\r\n";
  const HostRun run = RunKorvhost("cleanup 'KORV Sample Laser' 4");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("shared store     C:\\_korv\\QV7LW170.ini: 1 queue section(s) -> 0 queue section(s)"),
            std::string::npos)
      << run.out;
  EXPECT_NE(RunKorvhost("cleanup 'KORV Sample Laser' 6").code, 0);
}
