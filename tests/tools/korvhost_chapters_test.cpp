// korvhost chapters over the sample printer: a refused text, chapters added and listed
// again by a new process from the store, and a deleted row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

class KorvhostChapters : public MachineTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunKorvhost("install-sample").code, 0);
    const std::string store = machine_.HostPath("drives/c/_korv/QV7LW170.ini");
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    std::ofstream(store, std::ios::binary) << "[KORV Sample Laser]\r\nChapterMax=20\r\nChapterTrayMax=4\r\n";
  }
};

}  // namespace

TEST_F(KorvhostChapters, AddsListDeletesAndRefuses) {
  const HostRun refused = RunKorvhost("chapters add 'KORV Sample Laser' 1-2-3");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.out.find("refused: 10073"), std::string::npos) << refused.out;

  const HostRun added = RunKorvhost("chapters add 'KORV Sample Laser' 3,5");
  ASSERT_EQ(added.code, 0) << added.out;
  const HostRun listed = RunKorvhost("chapters 'KORV Sample Laser'");
  ASSERT_EQ(listed.code, 0) << listed.out;
  for (const char *line : {"max 20, tray max 4, chapters 2", "0: pages 3 kind 0", "1: pages 5 kind 0"})
    EXPECT_NE(listed.out.find(line), std::string::npos) << line << "\n" << listed.out;

  const HostRun range = RunKorvhost("chapters add 'KORV Sample Laser' 9-7 kind=3 tray=2 print=1");
  ASSERT_EQ(range.code, 0) << range.out;
  EXPECT_NE(range.out.find("2: pages 7-9 kind 3 tray 2 print 1"), std::string::npos) << range.out;
  EXPECT_NE(RunKorvhost("chapters add 'KORV Sample Laser' 8").out.find("refused: 12045"), std::string::npos);

  const HostRun deleted = RunKorvhost("chapters delete 'KORV Sample Laser' 0");
  ASSERT_EQ(deleted.code, 0) << deleted.out;
  EXPECT_NE(RunKorvhost("chapters 'KORV Sample Laser'").out.find("chapters 2\n0: pages 5"), std::string::npos);
  EXPECT_EQ(RunKorvhost("chapters delete 'KORV Sample Laser' 9").code, 2);
  EXPECT_NE(RunKorvhost("chapters delete 'KORV Sample Laser' all").out.find("chapters 0\n"), std::string::npos);
}
