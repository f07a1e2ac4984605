// korvhost watermarks, watermark add|delete, fonts and font-map over the sample printer: the
// list after adds and deletes, the refused first five, and a face mapped and unmapped; and the
// sheet scripts that make a watermark on the edit page and picture its group, the editors,
// the margin and copy-guard dialogs and the substitution dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host_run.h"
#include "png_file.h"
#include "temp_machine.h"

namespace {

// Fixture for these tests. gtest calls SetUp before each test, so a test body starts with the
// sample installed and the printer initialised. A failed ASSERT in SetUp is fatal and keeps the
// test body from running.
class KorvhostWatermarks : public MachineTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunKorvhost("install-sample").code, 0);
    ASSERT_EQ(RunKorvhost("init-printer 'KORV Sample Laser'").code, 0);
  }
};

TEST_F(KorvhostWatermarks, AddsListDeletesAndRefusesTheFirstFive) {
  // Slots 0 to 4 take the first five kinds and become the fixed ones, which leaves 5 and 6
  // deletable. Seven is the smallest count that lets one be deleted and another move down into its
  // place.
  const char *kinds[] = {"text", "image", "overlay", "text", "text", "image", "text"};
  for (int i = 0; i < 7; ++i) {
    // The name carries the index of its add, so a listed name still tells which add it came from
    // after the slots shift.
    const HostRun added = RunKorvhost(std::string("watermark add 'KORV Sample Laser' ") + kinds[i] + " W" +
                                      std::to_string(i) + " wdmWmChar=T" + std::to_string(i));
    ASSERT_EQ(added.code, 0) << added.out;
  }
  const HostRun listed = RunKorvhost("watermarks 'KORV Sample Laser'");
  ASSERT_EQ(listed.code, 0) << listed.out;
  // Each line is looked for on its own, so their order is not checked. The kind is padded to seven
  // characters, the length of "overlay".
  for (const char *line : {"StampCount 7", " 0 text    \"W0\" fixed", " 1 image   \"W1\" fixed", " 2 overlay \"W2\" fixed",
                           " 5 image   \"W5\" deletable", " 6 text    \"W6\" deletable"})
    EXPECT_NE(listed.out.find(line), std::string::npos) << line << "\n" << listed.out;

  const HostRun refused = RunKorvhost("watermark delete 'KORV Sample Laser' 2");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.out.find("refused: 10041"), std::string::npos) << refused.out;
  // W5 leaves slot 5, so the count falls from 7 to 6 and W6 must be listed in slot 5 instead of 6.
  const HostRun deleted = RunKorvhost("watermark delete 'KORV Sample Laser' 5");
  ASSERT_EQ(deleted.code, 0) << deleted.out;
  EXPECT_NE(deleted.out.find("StampCount 6"), std::string::npos) << deleted.out;
  EXPECT_NE(deleted.out.find(" 5 text    \"W6\" deletable"), std::string::npos) << "the later slot moved down\n" << deleted.out;
  struct Case {
    const char *args;
    int code;
  };
  // Code 1 answers a well-formed request that is refused, code 2 a command line that is itself
  // wrong. The first case depends on the delete above: slot 6 existed until then, and 5 is now the
  // last.
  const Case bad[] = {{"watermark delete 'KORV Sample Laser' 6", 1},
                      {"watermark delete 'KORV Sample Laser' x", 2},
                      {"watermark add 'KORV Sample Laser' stamp W", 2},
                      {"watermark add 'KORV Sample Laser' text W nokey", 2},
                      {"watermark add 'KORV Sample Laser' text W noSuchKey=1", 2},
                      {"watermark move 'KORV Sample Laser' 1", 2}};
  for (const Case &c : bad) EXPECT_EQ(RunKorvhost(c.args).code, c.code) << c.args;
}

TEST_F(KorvhostWatermarks, FontMapRebuildsTheTableFromTheListLines) {
  const HostRun fonts = RunKorvhost("fonts 'KORV Sample Laser'");
  ASSERT_EQ(fonts.code, 0) << fonts.out;
  // The face column is 31 characters wide: 9 for this name plus 22 spaces, and 10 plus 21 for
  // "Korv Serif" below.
  EXPECT_NE(fonts.out.find("  Korv Sans" + std::string(22, ' ') + " > Courier\n"), std::string::npos) << fonts.out;

  const HostRun mapped = RunKorvhost("font-map 'KORV Sample Laser' 'Korv Serif' Helvetica");
  ASSERT_EQ(mapped.code, 0) << mapped.out;
  EXPECT_NE(mapped.out.find("  Korv Serif" + std::string(21, ' ') + " > Helvetica\n"), std::string::npos) << mapped.out;
  EXPECT_NE(mapped.out.find("table (1):\n  Korv Serif > Helvetica\n"), std::string::npos)
      << "faces not installed leave the table with the list\n" << mapped.out;
  const HostRun again = RunKorvhost("fonts 'KORV Sample Laser'");
  EXPECT_NE(again.out.find("table (1):\n  Korv Serif > Helvetica\n"), std::string::npos) << "stored\n" << again.out;

  const HostRun removed = RunKorvhost("font-map 'KORV Sample Laser' 'Korv Serif' Courier");
  ASSERT_EQ(removed.code, 0) << removed.out;
  EXPECT_NE(removed.out.find("table (0):"), std::string::npos) << "device font 0 removes the face\n" << removed.out;
  // An unknown device font and an unknown face both end with code 1, as refusals and not as usage
  // errors.
  EXPECT_EQ(RunKorvhost("font-map 'KORV Sample Laser' 'Korv Serif' Nothing").code, 1);
  EXPECT_EQ(RunKorvhost("font-map 'KORV Sample Laser' Missing Courier").code, 1);
}

// A new text watermark made through the edit page's New button and its editor's OK is stored,
// listed and selected; the pictures of the page and of each dialog its buttons open.
TEST_F(KorvhostWatermarks, SheetScriptsMakeAWatermarkAndPictureEachDialog) {
  const std::string dir = machine_.root() + "/shots";
  std::filesystem::create_directories(dir);
  // The steps run in order: 2091 opens the editor, two fields are typed into, and click 1 closes
  // it. The last ok is for the sheet itself.
  const HostRun made = RunKorvhost("sheet document 'KORV Sample Laser' page 1003 click 2091 type 3698 Confidential "
                                   "type 3700 'DO NOT COPY' click 1 wait 1 check 2088 shot '" + dir +
                                   "/page-1003.png' ok");
  ASSERT_EQ(made.code, 0) << made.out;
  EXPECT_NE(made.out.find("dialog 1022\n"), std::string::npos) << made.out;
  EXPECT_NE(made.out.find("wdmWmCharName \"Confidential\""), std::string::npos) << made.out;
  EXPECT_EQ(made.out.find("step not taken"), std::string::npos) << made.out;
  const HostRun listed = RunKorvhost("watermarks 'KORV Sample Laser'");
  // The search text spans the line break, so the new watermark must stand directly below the
  // count, in slot 0.
  EXPECT_NE(listed.out.find("StampCount 1\n   0 text    \"Confidential\""), std::string::npos) << listed.out;

  struct Script {
    const char *sheet;
    const char *steps;  // up to the shot
    // Names the picture file and the expected output line, so the ids must differ or one picture
    // would overwrite another.
    int dialog;
  };
  const Script scripts[] = {{"document", "page 1003 click 2091", 1022}, {"document", "page 1003 click 2092", 1023},
                            {"document", "page 1003 click 2407", 1037}, {"document", "page 1003 click 3385", 1024},
                            {"document", "page 1003 click 2929", 4017}, {"device", "page 4019 click 4005", 1009}};
  for (const Script &s : scripts) {
    const std::string png = dir + "/dialog-" + std::to_string(s.dialog) + ".png";
    // Two cancels are needed, the first for the dialog and the second for the sheet behind it.
    const HostRun run = RunKorvhost(std::string("sheet ") + s.sheet + " 'KORV Sample Laser' " + s.steps + " shot '" +
                                    png + "' cancel wait 1 cancel");
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("dialog " + std::to_string(s.dialog) + "\npicture: " + png), std::string::npos)
        << "the shot is the dialog's\n" << run.out;
    const Png picture = ReadPng(png);
    EXPECT_TRUE(picture.ok && picture.width > 0) << png;
  }
}

}  // namespace
