// korvhost locks and named-values over the sample printer: a stored lock and its value
// shown, the locked default block's presence, and the named values with their byte counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host_run.h"
#include "png_file.h"
#include "temp_machine.h"

namespace {

class KorvhostLocks : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

}  // namespace

TEST_F(KorvhostLocks, LocksShowTheStoredBitsAndValues) {
  const HostRun before = RunKorvhost("locks 'KORV Sample Laser'");
  ASSERT_EQ(before.code, 0) << before.out;
  EXPECT_NE(before.out.find("duplex        -"), std::string::npos) << before.out;
  EXPECT_NE(before.out.find("LockDefaultData      (none)"), std::string::npos) << before.out;
  ASSERT_EQ(RunKorvhost("device-settings set 'KORV Sample Laser' qdmLock000InfoBitDuplex 1").code, 0);
  const HostRun after = RunKorvhost("locks 'KORV Sample Laser'");
  ASSERT_EQ(after.code, 0) << after.out;
  EXPECT_NE(after.out.find("duplex        locked"), std::string::npos) << after.out;
}

TEST_F(KorvhostLocks, NamedValuesShowTypesAndByteCounts) {
  const HostRun shown = RunKorvhost("named-values 'KORV Sample Laser'");
  ASSERT_EQ(shown.code, 0) << shown.out;
  for (const char *line : {"HelpFileName               REG_SZ 26 bytes \"QV7LWRus.hlp\"", "SaveDeviceSetup            off",
                           "job binder add-on          -"}) {
    EXPECT_NE(shown.out.find(line), std::string::npos) << line << "\n" << shown.out;
  }
  EXPECT_NE(RunKorvhost("named-values").code, 0);
}

// locks set: a preset holding tray 4 gets its lock mark and loses it again.
TEST_F(KorvhostLocks, SetWritesAndRemovesThePresetsLockMarks) {
  std::filesystem::create_directories(machine_.HostPath("drives/c/p"));
  {
    std::ofstream preset(machine_.HostPath("drives/c/p/a.qst"));
    preset << "[KORV Sample Laser]\r\ndmDefaultSource=4\r\n";
  }
  ASSERT_EQ(RunKorvhost("preset add 'KORV Sample Laser' 'C:\\p\\a.qst' A").code, 0);
  const HostRun on = RunKorvhost("locks set 'KORV Sample Laser' tray on");
  ASSERT_EQ(on.code, 0) << on.out;
  EXPECT_NE(on.out.find("C:\\p\\a.qst [KORV Sample Laser] dmDefaultSourceLock: (none) -> 4\n"), std::string::npos)
      << on.out;
  EXPECT_NE(on.out.find("C:\\p\\a.qst [KORV Sample Laser] dmDefaultSource: 4 -> "), std::string::npos) << on.out;
  EXPECT_NE(RunKorvhost("locks 'KORV Sample Laser'").out.find("tray          locked"), std::string::npos);
  const HostRun off = RunKorvhost("locks set 'KORV Sample Laser' tray off");
  ASSERT_EQ(off.code, 0) << off.out;
  EXPECT_NE(off.out.find("dmDefaultSourceLock: 4 -> (deleted)\n"), std::string::npos) << off.out;
  EXPECT_NE(off.out.find("dmDefaultSource: "), std::string::npos) << off.out;
  EXPECT_NE(off.out.find(" -> 4\n"), std::string::npos) << off.out;
  // Again off: nothing to change.
  EXPECT_NE(RunKorvhost("locks set 'KORV Sample Laser' tray off").out.find("no preset, quality file or stamp section "
                                                                          "changed"),
            std::string::npos);
  for (const char *bad : {"locks set 'KORV Sample Laser' trays on", "locks set 'KORV Sample Laser' tray maybe",
                          "locks set 'KORV Sample Laser' tray on 5", "locks set 'KORV Sample Laser'"})
    EXPECT_EQ(RunKorvhost(bad).code, 2) << bad;
}

// locks set over a quality file and a watermark: the resolution lock marks the combined key
// and the width and height with the current mode's dpi, unlocking gives the file's own values
// back; the default lock copies the watermark into its lock section and unlocking deletes it.
TEST_F(KorvhostLocks, SetMarksQualityFilesAndCopiesTheWatermarks) {
  std::filesystem::create_directories(machine_.HostPath("drives/c/p"));
  std::filesystem::create_directories(machine_.HostPath("drives/c/_korv"));
  {
    std::ofstream quality(machine_.HostPath("drives/c/p/q.qsq"));
    quality << "[KORV Sample Laser]\r\nqdmDstResolutionBoth=1\r\nqdmDstResolutionW=300\r\nqdmDstResolutionH=300\r\n";
    std::ofstream store(machine_.HostPath("drives/c/_korv/QV7LW170.ini"));
    store << "[KORV Sample Laser]\r\nQualityCount=1\r\nQualityList0=C:\\p\\q.qsq\r\n";
  }
  ASSERT_EQ(RunKorvhost("watermark add 'KORV Sample Laser' text Hi").code, 0);
  const std::string q = "C:\\p\\q.qsq [KORV Sample Laser] ";
  const std::string lock = "C:\\_korv\\QV7LW170.ini [Stamp0usLock] ";
  struct Step {
    const char *command;
    std::vector<std::string> lines;
  };
  // The sample's current resolution is mode 3 (600 x 600 dpi).
  const Step steps[] = {
      {"locks set 'KORV Sample Laser' resolution on 4",
       {q + "qdmDstResolutionBoth: 1 -> 3", q + "qdmDstResolutionBothLock: (none) -> 1", q + "qdmDstResolutionH: 300 -> 600",
        q + "qdmDstResolutionHLock: (none) -> 300", q + "qdmDstResolutionW: 300 -> 600",
        q + "qdmDstResolutionWLock: (none) -> 300"}},
      {"locks set 'KORV Sample Laser' resolution off",
       {q + "qdmDstResolutionBoth: 3 -> 1", q + "qdmDstResolutionBothLock: 1 -> (deleted)", q + "qdmDstResolutionH: 600 -> 300",
        q + "qdmDstResolutionHLock: 300 -> (deleted)", q + "qdmDstResolutionW: 600 -> 300",
        q + "qdmDstResolutionWLock: 300 -> (deleted)"}},
      {"locks set 'KORV Sample Laser' default on", {lock + "wdmWmCharName: (none) -> Hi", lock + "qdmWmID: (none) -> 0"}},
      {"locks set 'KORV Sample Laser' default off", {lock + "wdmWmCharName: Hi -> (deleted)", lock + "qdmWmID: 0 -> (deleted)"}},
  };
  for (const Step &step : steps) {
    const HostRun run = RunKorvhost(step.command);
    ASSERT_EQ(run.code, 0) << step.command << "\n" << run.out;
    for (const std::string &line : step.lines)
      EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << step.command << ": " << line << "\n" << run.out;
  }
  EXPECT_NE(RunKorvhost("locks 'KORV Sample Laser'").out.find("LockResolutionBoth   mode 4"), std::string::npos);
}

// page-dialog: the lock dialog and the summary opened from it are drawn; a page the table
// lacks opens nothing.
TEST_F(KorvhostLocks, PageDialogDrawsTheLockDialogs) {
  const std::string out = machine_.HostPath("summary.png");
  // The lock dialog's summary, the print-method password's confirmation, the authentication,
  // hidden-function and disk-limit dialogs.
  for (const char *ids : {"4031 4032", "1019 4005", "4022", "1065", "4029", "1065 4029"}) {
    std::filesystem::remove(out);
    const HostRun shown = RunKorvhost(std::string("page-dialog 'KORV Sample Laser' ") + ids + " '" + out + "'");
    ASSERT_EQ(shown.code, 0) << ids << "\n" << shown.out;
    std::ifstream png(out, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << ids;
  }
  EXPECT_EQ(RunKorvhost("page-dialog 'KORV Sample Laser' 9999 '" + out + "'").code, 1);
  EXPECT_EQ(RunKorvhost("page-dialog 'KORV Sample Laser' 40x1 '" + out + "'").code, 2);
}

// The sheet scripts a person clicks through: the lock dialog from the user-code page's Change
// button and the summary from its Status button (device sheet); the print-method dialog from
// the preset page and its password confirmation at OK, the authentication dialog through the
// initial settings, the hidden-function dialog and the disk-limit dialog its OK asks for
// (document sheet). Each picture is the dialog at its template's size.
TEST_F(KorvhostLocks, SheetScriptsPictureTheLockAndJobOptionDialogs) {
  const std::string dir = machine_.HostPath("shots");
  std::filesystem::create_directories(dir);
  struct Shot {
    const char *name;
    uint32_t width, height;
  };
  struct Case {
    const char *sheet;
    std::string steps;  // SHOT(name) marks where each picture is taken
    std::vector<Shot> shots;
  } cases[] = {
      {"device", "page 1008 click 3557 SHOT(4031) click 3157 SHOT(4032) ok wait 1 cancel wait 1 cancel",
       {{"4031", 266, 378}, {"4032", 140, 102}}},
      {"document", "page 1001 click 3322 SHOT(1019) type 3108 secret1 click 1 SHOT(4005) cancel wait 1 cancel wait 1 cancel",
       {{"1019", 266, 396}, {"4005", 140, 148}}},
      {"document", "page 1001 click 3308 click 3482 SHOT(4022) cancel wait 1 cancel wait 1 cancel", {{"4022", 140, 292}}},
      {"document", "page 1001 click 3010 SHOT(1065) click 1 SHOT(4029) cancel wait 1 cancel wait 1 cancel",
       {{"1065", 140, 142}, {"4029", 140, 112}}},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.steps);
    for (const Shot &shot : c.shots) {
      const std::string mark = std::string("SHOT(") + shot.name + ")";
      c.steps.replace(c.steps.find(mark), mark.size(), "shot '" + dir + "/dialog-" + shot.name + ".png'");
    }
    const HostRun run = RunKorvhost(std::string("sheet ") + c.sheet + " 'KORV Sample Laser' " + c.steps);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("step not taken"), std::string::npos) << run.out;
    for (const Shot &shot : c.shots) {
      EXPECT_NE(run.out.find(std::string("dialog ") + shot.name + "\n"), std::string::npos) << shot.name << "\n" << run.out;
      const Png picture = ReadPng(dir + "/dialog-" + shot.name + ".png");
      ASSERT_TRUE(picture.ok) << shot.name;
      EXPECT_EQ(picture.width, shot.width) << shot.name;
      EXPECT_EQ(picture.height, shot.height) << shot.name;
    }
  }
  // The password confirmation cancelled keeps the print-method dialog open: it is shown again.
  const HostRun cancelled = RunKorvhost("sheet document 'KORV Sample Laser' page 1001 click 3322 type 3108 secret1 "
                                        "click 1 cancel wait 1 cancel wait 1 cancel");
  EXPECT_NE(cancelled.out.find("dialog 4005\ndialog 1019\n"), std::string::npos) << cancelled.out;
}
