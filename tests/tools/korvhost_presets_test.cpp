// korvhost presets and preset over the sample printer: a saved preset's file listed in
// the store, applied back, and the refused preset numbers and sub-commands.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

// Drives the preset store of a freshly installed sample printer through successive commands, so
// what one run leaves for the next lies in files on the test machine. Saving writes a settings
// file, while adding or loading that file enters it in the counted list, which the rename, move
// and delete steps then work on. The steps inside a test therefore depend on their order. The
// summary and dialog tests use the same printer but need no saved preset.
class KorvhostPresets : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

}  // namespace

TEST_F(KorvhostPresets, SavedPresetIsListedAndAppliesBack) {
  const HostRun saved = RunKorvhost("preset save 'KORV Sample Laser' 2");
  ASSERT_EQ(saved.code, 0) << saved.out;
  EXPECT_NE(saved.out.find("preset 2 saved to C:\\_korv\\user0000.qst"), std::string::npos) << saved.out;

  const HostRun listed = RunKorvhost("presets 'KORV Sample Laser'");
  ASSERT_EQ(listed.code, 0) << listed.out;
  // Saving alone does not raise the count: preset 2 is shown because its file exists, with an
  // empty name and the mark "not counted".
  for (const char *line : {"store: C:\\_korv\\QV7LW170.ini", "presets (0 counted):",
                           " 2 \"\" file C:\\_korv\\user0000.qst (not counted)", "quality entries (0):", "watermarks (0):"})
    EXPECT_NE(listed.out.find(line), std::string::npos) << line << "\n" << listed.out;

  const HostRun applied = RunKorvhost("preset apply 'KORV Sample Laser' 2");
  ASSERT_EQ(applied.code, 0) << applied.out;
  EXPECT_NE(applied.out.find("preset 2 applied"), std::string::npos) << applied.out;

  // Preset numbers run from 0 to 15, so 16 is well formed but refused with 1. The next two lines
  // have the wrong kind of argument and end in 2.
  EXPECT_EQ(RunKorvhost("preset save 'KORV Sample Laser' 16").code, 1) << "no preset number 16";
  EXPECT_EQ(RunKorvhost("preset load 'KORV Sample Laser' 1").code, 2);
  EXPECT_EQ(RunKorvhost("preset apply 'KORV Sample Laser' x").code, 2);
}

TEST_F(KorvhostPresets, ListStepsChangeTheStoreOrSayRefused) {
  // The number in the file name is not the preset number: here preset 0 gets user0000.qst, as
  // preset 2 did when it was saved first. The file must be saved before add can list it, and
  // likewise user0001.qst before load.
  ASSERT_EQ(RunKorvhost("preset save 'KORV Sample Laser' 0").code, 0);
  ASSERT_EQ(RunKorvhost("preset add 'KORV Sample Laser' 'C:\\_korv\\user0000.qst' Default").code, 0);
  ASSERT_EQ(RunKorvhost("preset save 'KORV Sample Laser' 1").code, 0);
  const HostRun added = RunKorvhost("preset load 'KORV Sample Laser' 'C:\\_korv\\user0001.qst'");
  ASSERT_EQ(added.code, 0) << added.out;
  EXPECT_NE(added.out.find("presets (2 counted):"), std::string::npos) << added.out;
  EXPECT_NE(added.out.find(" 1 \"user0001\" file C:\\_korv\\user0001.qst"), std::string::npos) << added.out;

  // Renaming changes the name and the comment but keeps the file, so the entry still points to
  // user0001.qst.
  const HostRun renamed = RunKorvhost("preset rename 'KORV Sample Laser' 1 Letters 'for letters'");
  ASSERT_EQ(renamed.code, 0) << renamed.out;
  EXPECT_NE(renamed.out.find(" 1 \"Letters\" file C:\\_korv\\user0001.qst comment \"for letters\""), std::string::npos)
      << renamed.out;
  struct Case {
    const char *args;
    int code;
    const char *out;
  };
  // These run while the list holds presets 0 and 1: the first cannot be deleted, the second cannot
  // move up into its place, and a name may not be empty. A file that is not there is an argument
  // error, hence 2 instead of 1.
  const Case refused[] = {
      {"preset delete 'KORV Sample Laser' 0", 1, "refused"},
      {"preset move 'KORV Sample Laser' 1 up", 1, "refused"},
      {"preset rename 'KORV Sample Laser' 1 ''", 1, "refused: 10031"},
      {"preset load 'KORV Sample Laser' 'C:\\nothing.qsd'", 2, "no file \"C:\\nothing.qsd\" on the machine"},
  };
  for (const Case &c : refused) {
    const HostRun run = RunKorvhost(c.args);
    EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << c.args << "\n" << run.out;
  }
  // The count goes from 2 to 1, which also shows that the refused steps above removed nothing.
  const HostRun deleted = RunKorvhost("preset delete 'KORV Sample Laser' 1");
  ASSERT_EQ(deleted.code, 0) << deleted.out;
  EXPECT_NE(deleted.out.find("presets (1 counted):"), std::string::npos) << deleted.out;

  // A hand-edited count lists no more than the sixteen preset numbers.
  const std::string store = machine_.HostPath("drives/c/_korv/QV7LW170.ini");
  std::string text;
  {
    // The inner block closes the reader before the same file is written again.
    std::ifstream in(store, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t count = text.find("Count=1");
  // Replacing at npos would throw, so the match is asserted first. "Count=1" is the 7 characters
  // replaced.
  ASSERT_NE(count, std::string::npos) << text;
  text.replace(count, 7, "Count=99");
  // The temporary stream is flushed and closed at the end of this statement, before the next
  // command reads the store.
  std::ofstream(store, std::ios::binary) << text;
  const HostRun listed = RunKorvhost("presets 'KORV Sample Laser'");
  EXPECT_NE(listed.out.find("presets (16 counted):"), std::string::npos) << listed.out;
}

TEST_F(KorvhostPresets, SummaryPrintsTheChosenDefinitionLineByLine) {
  const HostRun locked = RunKorvhost("summary 'KORV Sample Laser' locked");
  ASSERT_EQ(locked.code, 0) << locked.out;
  EXPECT_EQ(locked.out.find("Paper source: Auto Select\n"), 0u) << locked.out;
  EXPECT_NE(locked.out.find("\nInstalled options:\n"), std::string::npos) << locked.out;
  EXPECT_NE(locked.out.find(" lines, "), std::string::npos);
  const HostRun version = RunKorvhost("summary 'KORV Sample Laser' version qdmUserCode=U7");
  ASSERT_EQ(version.code, 0) << version.out;
  // The line count directly after the user code shows that this is the last of the 10 lines, and
  // that the setting given as an argument reached the summary.
  EXPECT_NE(version.out.find("\nUser code: U7\n10 lines, "), std::string::npos) << version.out;
  EXPECT_EQ(RunKorvhost("summary 'KORV Sample Laser' colours").code, 2);
  // Both bad words stand where the definition's name belongs.
  EXPECT_EQ(RunKorvhost("summary 'KORV Sample Laser' noSuchKey=1").code, 2);
}

// The maintenance dialog opened from the basic page's button and the save-preset dialog from
// the preset page's detail sheet, each drawn while it is the topmost window.
TEST_F(KorvhostPresets, SheetScriptsReachTheMaintenanceAndSavePresetDialogs) {
  const std::string root = machine_.root();
  // Each script must close what it opened: the second needs three cancels, for the save dialog,
  // the detail sheet and the document sheet. In the trace, "picture: " directly after the dialog's
  // number ties the shot to that dialog.
  const struct {
    std::string script;
    const char *trace;
    std::string picture;
  } cases[] = {
      {"page 1002 click 2037 shot '" + root + "/m.png' click 8 cancel", "dialog 1007\npicture: ", root + "/m.png"},
      {"page 1001 click 2003 click 11111 shot '" + root + "/s.png' cancel cancel cancel", "dialog 1032\npicture: ",
       root + "/s.png"},
  };
  for (const auto &c : cases) {
    const HostRun run = RunKorvhost("sheet document 'KORV Sample Laser' " + c.script);
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find(c.trace), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("step not taken"), std::string::npos) << run.out;
    std::ifstream png(c.picture, std::ios::binary);
    EXPECT_TRUE(png.good()) << c.picture;
  }
  // The status dialog, which no page of the sample opens, drawn with its summary.
  const HostRun status = RunKorvhost("page-dialog 'KORV Sample Laser' 1020 '" + root + "/st.png'");
  EXPECT_EQ(status.code, 0) << status.out;
  std::ifstream png(root + "/st.png", std::ios::binary);
  EXPECT_TRUE(png.good());
}
