// korvhost chapters over the sample printer: a refused text, chapters added and listed
// again by a new process from the store, and a deleted row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host_run.h"
#include "png_file.h"
#include "temp_machine.h"

namespace {

// Installs the printer, then seeds the store with the chapter limits that the listings report as
// max 20 and tray max 4. The section name must match the printer name used in the commands.
class KorvhostChapters : public MachineTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunKorvhost("install-sample").code, 0);
    const std::string store = machine_.HostPath("drives/c/_korv/QV7LW170.ini");
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    // Opening the stream truncates, so these lines become the whole store and have to be written
    // after the install. Binary mode keeps the CRLF line ends as given.
    std::ofstream(store, std::ios::binary) << "[KORV Sample Laser]\r\nChapterMax=20\r\nChapterTrayMax=4\r\n";
  }
};

}  // namespace

TEST_F(KorvhostChapters, AddsListDeletesAndRefuses) {
  // This text must leave nothing behind: a row stored here would make the count below 3 instead of
  // 2 and shift the indexes.
  const HostRun refused = RunKorvhost("chapters add 'KORV Sample Laser' 1-2-3");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.out.find("refused: 10073"), std::string::npos) << refused.out;

  // A comma separates chapters, so "3,5" makes two rows of one page each, not one row holding two
  // pages.
  const HostRun added = RunKorvhost("chapters add 'KORV Sample Laser' 3,5");
  ASSERT_EQ(added.code, 0) << added.out;
  const HostRun listed = RunKorvhost("chapters 'KORV Sample Laser'");
  ASSERT_EQ(listed.code, 0) << listed.out;
  for (const char *line : {"max 20, tray max 4, chapters 2", "0: pages 3 kind 0", "1: pages 5 kind 0"})
    EXPECT_NE(listed.out.find(line), std::string::npos) << line << "\n" << listed.out;

  // A range typed backwards is put in order: 9-7 is stored as 7-9. It becomes row 2 because rows 0
  // and 1 are taken.
  const HostRun range = RunKorvhost("chapters add 'KORV Sample Laser' 9-7 kind=3 tray=2 print=1");
  ASSERT_EQ(range.code, 0) << range.out;
  EXPECT_NE(range.out.find("2: pages 7-9 kind 3 tray 2 print 1"), std::string::npos) << range.out;
  // Page 8 falls inside the 7-9 row just stored. The code differs from the 10073 given for the
  // malformed text.
  EXPECT_NE(RunKorvhost("chapters add 'KORV Sample Laser' 8").out.find("refused: 12045"), std::string::npos);

  const HostRun deleted = RunKorvhost("chapters delete 'KORV Sample Laser' 0");
  ASSERT_EQ(deleted.code, 0) << deleted.out;
  // Row indexes are positions, not lasting ids: once row 0 (page 3) is gone, page 5 moves from
  // index 1 to 0 and two of the three rows remain.
  EXPECT_NE(RunKorvhost("chapters 'KORV Sample Laser'").out.find("chapters 2\n0: pages 5"), std::string::npos);
  // Only rows 0 and 1 exist now, so index 9 counts as a bad argument (2), unlike a refused page
  // text (1).
  EXPECT_EQ(RunKorvhost("chapters delete 'KORV Sample Laser' 9").code, 2);
  EXPECT_NE(RunKorvhost("chapters delete 'KORV Sample Laser' all").out.find("chapters 0\n"), std::string::npos);
}

// The sheet scripts: the chapter dialog opened from the cover-and-mark page, chapters added
// through its Add button and kept by the sheet's OK, pictures of the dialog, the page, the
// cover dialog and the device page.
TEST_F(KorvhostChapters, SheetScriptsAddThroughTheDialogAndPictureThePages) {
  const std::string dir = machine_.root() + "/shots";
  std::filesystem::create_directories(dir);
  // The steps run in order. The first ok closes dialog 1044, so the next picture shows page 1042
  // beneath it; cancel closes dialog 1030; the last ok belongs to the sheet itself, and without it
  // the chapters would not be kept.
  const HostRun run = RunKorvhost("sheet document 'KORV Sample Laser' page 1042 click 3430 type 2776 3,5 click 2792 "
                                  "shot '" + dir + "/dialog-1044.png' ok wait 1 shot '" + dir +
                                  "/page-1042.png' click 3425 shot '" + dir + "/dialog-1030.png' cancel wait 1 ok");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("dialog 1044\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("dialog 1030\n"), std::string::npos) << run.out;
  // A message box here would mean that a step was objected to although the script ran to its end.
  EXPECT_EQ(run.out.find("message box"), std::string::npos) << run.out;
  for (const char *name : {"dialog-1044", "page-1042", "dialog-1030"}) {
    const Png picture = ReadPng(dir + "/" + name + ".png");
    EXPECT_TRUE(picture.ok && picture.width > 0) << name;
  }
  // A fresh process lists the chapters, so the rows must have reached the store and not just the
  // dialog.
  const HostRun listed = RunKorvhost("chapters 'KORV Sample Laser'");
  EXPECT_NE(listed.out.find("chapters 2\n0: pages 3 kind 0"), std::string::npos) << listed.out;

  // Here --png takes a directory and the command names the picture after the page number, whereas
  // shot takes a full file path.
  const HostRun device = RunKorvhost("sheet device 'KORV Sample Laser' --png '" + dir + "'");
  EXPECT_TRUE(ReadPng(dir + "/page-1011.png").ok) << device.out;
}

TEST_F(KorvhostChapters, OptionsToggleAndTrays) {
  const HostRun toggled = RunKorvhost("options 'KORV Sample Laser' toggle 855");
  ASSERT_EQ(toggled.code, 0) << toggled.out;
  // The toggle is checked at three levels: the redraw it asks for, the setting that moved from 0
  // to 1, and the resulting state of the option.
  for (const char *line : {"toggle 855: redraw\n", "  10058: 0 -> 1\n", "option 855: installed 1 greyed 0\n"})
    EXPECT_NE(toggled.out.find(line), std::string::npos) << line << "\n" << toggled.out;
  const HostRun row = RunKorvhost("options 'KORV Sample Laser' toggle 286");
  // Toggling 286 changes nothing, and the state is reported under option 146, not under the number
  // given.
  EXPECT_NE(row.out.find("toggle 286: nothing changed\noption 146"), std::string::npos) << row.out;
  EXPECT_EQ(RunKorvhost("options 'KORV Sample Laser' toggle x").code, 2);
  // The sample's model has no feature behind the device page's tray list.
  const HostRun trays = RunKorvhost("trays 'KORV Sample Laser'");
  // Having no tray list is an answer, not a failure, so the exit code stays 0.
  EXPECT_EQ(trays.code, 0) << trays.out;
  EXPECT_NE(trays.out.find("no tray list"), std::string::npos) << trays.out;
}
