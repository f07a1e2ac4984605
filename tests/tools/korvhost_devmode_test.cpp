// korvhost defaults, devmode and merge over the sample printer: the fresh context's
// fields, its DEVMODE written out, and that file merged back with one field changed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host_run.h"
#include "temp_machine.h"

namespace {

class KorvhostDevmode : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

}  // namespace

TEST_F(KorvhostDevmode, DefaultsDevmodeAndMergeShowTheContextsDevmode) {
  const HostRun defaults = RunKorvhost("defaults 'KORV Sample Laser'");
  ASSERT_EQ(defaults.code, 0) << defaults.out;
  for (const char *line : {"dmFormName           \"A4\"", "dmSize               220", "qdmMachineID", "private part current: yes"})
    EXPECT_NE(defaults.out.find(line), std::string::npos) << line << "\n" << defaults.out;

  const std::string file = machine_.HostPath("devmode.bin");
  const HostRun written = RunKorvhost("devmode 'KORV Sample Laser' " + file);
  ASSERT_EQ(written.code, 0) << written.out;
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 1236u);

  // Only dmOrientation in dmFields, set to landscape.
  bytes[72] = 1, bytes[73] = bytes[74] = bytes[75] = 0;
  bytes[76] = 2, bytes[77] = 0;
  const std::string changed = machine_.HostPath("landscape.bin");
  std::ofstream(changed, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const HostRun merged = RunKorvhost("merge 'KORV Sample Laser' " + changed);
  ASSERT_EQ(merged.code, 0) << merged.out;
  EXPECT_NE(merged.out.find("dmOrientation                        1 -> 2"), std::string::npos) << merged.out;
  EXPECT_EQ(RunKorvhost("merge 'KORV Sample Laser' " + changed + " 3").out, "0 settings changed\n")
      << "DM_UPDATE | DM_COPY alone";

  // The rendering library's build turns a custom size asked with a free-size paper for
  // landscape; the user interface's takes the paper's slot.
  bytes[72] = 0x0F;                           // orientation, paper size, length, width
  bytes[78] = static_cast<char>(390 & 0xFF), bytes[79] = 390 >> 8;
  bytes[80] = static_cast<char>(2970 & 0xFF), bytes[81] = 2970 >> 8;
  bytes[82] = static_cast<char>(2100 & 0xFF), bytes[83] = 2100 >> 8;
  std::ofstream(changed, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const HostRun gr = RunKorvhost("merge 'KORV Sample Laser' " + changed + " --build gr");
  ASSERT_EQ(gr.code, 0) << gr.out;
  EXPECT_EQ(gr.out.rfind("build: gr\n", 0), 0u) << gr.out;
  EXPECT_NE(gr.out.find("dmPaperLength                        2970 -> 2100"), std::string::npos) << gr.out;
  EXPECT_NE(gr.out.find("dmPaperWidth                         2100 -> 2970"), std::string::npos) << gr.out;
  const HostRun ui = RunKorvhost("merge 'KORV Sample Laser' " + changed + " --build ui");
  EXPECT_EQ(ui.out.rfind("build: ui\n", 0), 0u) << ui.out;
  EXPECT_EQ(ui.out.find("dmPaperLength                        2970 -> 2100"), std::string::npos) << ui.out;
  const HostRun bad = RunKorvhost("merge 'KORV Sample Laser' " + changed + " --build web");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.out.find("--build \"web\" is none of ui, exc and gr"), std::string::npos) << bad.out;

  // A file shorter than the DEVMODE it declares is refused.
  std::ofstream(changed, std::ios::binary | std::ios::trunc).write(bytes.data(), 300);
  EXPECT_EQ(RunKorvhost("merge 'KORV Sample Laser' " + changed).code, 1);
}
