// korvhost entry and sheet over the sample printer: the user-interface library loaded as the
// spooler loads it, the no-sheet answers, the host reasons of a device sheet ended by its
// step or cancelled without one, every page drawn, the page steps, the steps at the dialogs a
// page opens, the written DEVMODE, and bad input refused before anything is called.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host_run.h"
#include "png_file.h"
#include "temp_machine.h"

namespace {

// Drives the driver's user interface through korvhost: entry makes one call, sheet opens a
// property sheet and carries out the steps given after the printer's name, in order. The steps act
// on the page shown or on a dialog it has opened, and the sheet ends by ok or is cancelled.
// Results are read from the printed settings, the written DEVMODE files and the pictures. A
// setting is listed only when it differs from the printer's default, so many tests rely on a name
// being absent. Exit code 2 stands for a refused command line, 1 for a step that could not be
// carried out.
class KorvhostUi : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
  static bool Has(const HostRun &run, const std::string &text) { return run.out.find(text) != std::string::npos; }
};

}  // namespace

TEST_F(KorvhostUi, EntryAnswersTheSizeQueryAndWritesTheDevmode) {
  // With mode 0 the call only reports how many bytes a DEVMODE needs; the same 1236 must be the
  // size of the file written below.
  HostRun size = RunKorvhost("entry 'KORV Sample Laser' docprops 0");
  ASSERT_EQ(size.code, 0) << size.out;
  EXPECT_TRUE(Has(size, "DrvDocumentProperties: 1236")) << size.out;

  const std::string out = machine_.root() + "/out.dm";
  // Mode 2 asks for the DEVMODE to be copied out, and success is then 1, not a size.
  HostRun copy = RunKorvhost("entry 'KORV Sample Laser' docprops 0x2 --out '" + out + "'");
  ASSERT_EQ(copy.code, 0) << copy.out;
  EXPECT_TRUE(Has(copy, "DrvDocumentProperties: 1")) << copy.out;
  EXPECT_EQ(std::filesystem::file_size(out), 1236u);
  EXPECT_FALSE(Has(copy, "  dmCopies ")) << "the printer's own default: " << copy.out;

  // The written DEVMODE with four copies back in through DM_MODIFY: the copies differ.
  {
    // Opening for both reading and writing keeps the other bytes; for writing alone the file would
    // be emptied. The block around it closes the file, so the change is on disk before korvhost
    // reads it.
    std::fstream file(out, std::ios::binary | std::ios::in | std::ios::out);
    // In the wide DEVMODE a 64-byte device name, four 2-byte fields and the 4-byte dmFields lead
    // to offset 76, and five more 2-byte fields to 86.
    file.seekp(86);  // dmCopies
    // The field is a 16-bit number with its low byte first, so 4, 0 means four copies.
    const char four[2] = {4, 0};
    file.write(four, 2);
  }
  const std::string merged = machine_.root() + "/merged.dm";
  // Mode 10 is 8 + 2: take the given DEVMODE as input and copy the merged one out.
  HostRun again = RunKorvhost("entry 'KORV Sample Laser' docprops 10 --in '" + out + "' --out '" + merged + "'");
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_TRUE(Has(again, "  dmCopies 4\n")) << again.out;
}

TEST_F(KorvhostUi, ADeviceSheetEndsByItsStepAndIsCancelledWithoutOne) {
  // No step is given, so the sheet is cancelled. That is a normal end with exit code 0, and only
  // the FALSE answer shows that nothing was accepted.
  HostRun run = RunKorvhost("sheet device 'KORV Sample Laser'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(Has(run, "PrinterProperties: FALSE")) << run.out;
  EXPECT_TRUE(Has(run, "host: INIT -> 1\nhost: GET_INFO_HEADER -> 1\nhost: DESTROY -> 1\n")) << run.out;
  EXPECT_TRUE(Has(run, "0 settings differ")) << run.out;

  HostRun step = RunKorvhost("sheet device 'KORV Sample Laser' ok");
  ASSERT_EQ(step.code, 0) << step.out;
  EXPECT_TRUE(Has(step, "PrinterProperties: TRUE")) << step.out;
  // SET_RESULT comes after DESTROY and is not among the reasons of the cancelled sheet above,
  // where DESTROY is the last one.
  EXPECT_TRUE(Has(step, "host: DESTROY -> 1\nhost: SET_RESULT -> 1\n")) << "the OK committed: " << step.out;
  EXPECT_FALSE(Has(step, "step not taken")) << step.out;

  HostRun document = RunKorvhost("sheet document 'KORV Sample Laser'");
  ASSERT_EQ(document.code, 0) << document.out;
  // The document sheet answers with a button number, 1 for OK and 2 for Cancel, where the device
  // sheet answers TRUE or FALSE.
  EXPECT_TRUE(Has(document, "DrvDocumentProperties: 2")) << "a cancel: " << document.out;
}

TEST_F(KorvhostUi, PngWritesEveryPageAndPageStepsActOnThePageShown) {
  const std::string out = machine_.root() + "/pages";
  std::filesystem::create_directories(out);
  HostRun run = RunKorvhost("sheet document 'KORV Sample Laser' --png '" + out + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  // Pictures are named by page id, so a page that was not drawn shows up as a missing file.
  for (int id : {1001, 1002, 1003, 1004, 1042, 1005, 1006, 1010, 4023})
    EXPECT_TRUE(std::filesystem::exists(out + "/page-" + std::to_string(id) + ".png")) << id << "\n" << run.out;

  const std::string shot = machine_.root() + "/edit.png";
  // The page step chooses where the following ones act: 12 is typed into item 3377 and row 0
  // picked in 2078, both on page 1003. The picture is taken before the cancel closes the sheet.
  HostRun steps = RunKorvhost("sheet document 'KORV Sample Laser' page 1003 type 3377 12 pick 2078 0 shot '" + shot +
                              "' cancel");
  EXPECT_EQ(steps.code, 0) << steps.out;
  EXPECT_TRUE(std::filesystem::exists(shot)) << steps.out;
  EXPECT_FALSE(Has(steps, "step not taken")) << steps.out;

  // Steps count from 1, so the click is step 2. Its failure ends the run: the ok behind it is not
  // carried out and the sheet is cancelled.
  HostRun missing = RunKorvhost("sheet device 'KORV Sample Laser' page 1015 click 9999 ok");
  EXPECT_EQ(missing.code, 1) << missing.out;
  EXPECT_TRUE(Has(missing, "step 2: page 1015 has no item 9999")) << missing.out;
  EXPECT_TRUE(Has(missing, "PrinterProperties: FALSE")) << "cancelled: " << missing.out;
}

TEST_F(KorvhostUi, APickInADropDownListAndACheckBoxClickWriteTheirSettings) {
  // An OK without changes must list neither setting; otherwise finding them after the second run
  // would prove nothing.
  HostRun plain = RunKorvhost("sheet document 'KORV Sample Laser' ok");
  ASSERT_EQ(plain.code, 0) << plain.out;
  EXPECT_FALSE(Has(plain, "qdmMediaType")) << plain.out;
  EXPECT_FALSE(Has(plain, "dmDuplex")) << plain.out;
  // The pick gives a row, not a value: row 1 is stored as 260. Both settings must appear, so the
  // choice on page 1001 has to survive the move to page 1003.
  HostRun run = RunKorvhost("sheet document 'KORV Sample Laser' page 1001 pick 3303 1 page 1003 check 3396 ok");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(Has(run, "qdmMediaType 260")) << run.out;
  EXPECT_TRUE(Has(run, "dmDuplex 2")) << run.out;
}

TEST_F(KorvhostUi, ScrollStepsMoveTheCopiesSpinnerWithinItsRange) {
  struct Case {
    const char *steps;
    // Copies start at 1, so two steps up give 3. One step down is already at the lower end and
    // leaves 1, which is not listed.
    const char *copies;  // none: the default of 1 stays
  } cases[] = {{"scroll 3320 up scroll 3320 up", "dmCopies 3"}, {"scroll 3320 down", nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.steps);
    HostRun run = RunKorvhost(std::string("sheet document 'KORV Sample Laser' page 1001 ") + c.steps + " ok");
    ASSERT_EQ(run.code, 0) << run.out;
    if (c.copies != nullptr) EXPECT_TRUE(Has(run, c.copies)) << run.out;
    else EXPECT_FALSE(Has(run, "dmCopies")) << run.out;
  }
  // An unknown direction and a drag without a position are both faults of the command line, hence
  // 2.
  EXPECT_EQ(RunKorvhost("sheet document 'KORV Sample Laser' page 1001 scroll 3320 sideways ok").code, 2);
  EXPECT_EQ(RunKorvhost("sheet document 'KORV Sample Laser' page 1001 drag 3320 ok").code, 2);
}

// The quality page's Status button opens the colour adjustment page; dragging a slider bar's
// thumb stores the bar's setting near the position (the thumb moves in whole pixels) and
// redraws the bar; a drag to where the thumb already is stores nothing.
TEST_F(KorvhostUi, ADragOnASliderBarMovesItsSetting) {
  const std::string dir = machine_.root() + "/drag";
  std::filesystem::create_directories(dir);
  struct Case {
    const char *bar;
    long position;
    const char *setting;  // nullptr: nothing stored
  } cases[] = {{"3654", 100, "qdmBrightness"}, {"3657", 40, "qdmContrast"}, {"3654", 0, nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.bar) + " to " + std::to_string(c.position));
    // The first ok closes the page that the button opened, the second the sheet itself. Without
    // the second one the setting would not reach the printed result.
    const HostRun run = RunKorvhost("sheet document 'KORV Sample Laser' page 1006 click 3477 shot '" + dir +
                                    "/before.png' drag " + c.bar + " " + std::to_string(c.position) + " shot '" + dir +
                                    "/after.png' ok wait 1 ok");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_FALSE(Has(run, "has no item")) << run.out;
    // Both pictures are written anew in each case, so the shared names do not mix one case with
    // the next.
    const Png before = ReadPng(dir + "/before.png"), after = ReadPng(dir + "/after.png");
    ASSERT_TRUE(before.ok && after.ok);
    // The pictures must differ exactly when a setting is stored, so a redraw without a change
    // fails as well.
    EXPECT_EQ(before.rgb != after.rgb, c.setting != nullptr);
    if (c.setting == nullptr) {
      EXPECT_FALSE(Has(run, "qdmBrightness")) << run.out;
      continue;
    }
    // The spaces around the name keep it from matching inside a longer one and put the number
    // right behind the key, where stol reads up to the first character that is not a digit.
    const std::string key = std::string("  ") + c.setting + " ";
    const size_t at = run.out.find(key);
    ASSERT_NE(at, std::string::npos) << run.out;
    // A position of 100 passes with anything from 97 to 103.
    EXPECT_NEAR(std::stol(run.out.substr(at + key.size())), c.position, 3) << run.out;
  }
}

TEST_F(KorvhostUi, ThickMediaThenDuplexOnShowsTheConflictAndCancelKeepsDuplexOff) {
  // Row 2 of the media list is thick paper; the answer is queued before the click that asks.
  const std::string box = "message box: caption \"KORV Sample Laser\", text \"Duplex printing is not available";
  struct Case {
    const char *answer;
    const char *shown;
    bool duplexOn;
  } cases[] = {{"cancel", "style 0x31, answer 2\n", false}, {"ok", "style 0x31, answer 1\n", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    HostRun run = RunKorvhost(std::string("sheet document 'KORV Sample Laser' page 1001 pick 3303 2 page 1003 answer ") +
                              c.answer + " check 3396 ok");
    ASSERT_EQ(run.code, 0) << run.out;
    const size_t at = run.out.find(box);
    ASSERT_NE(at, std::string::npos) << run.out;
    // The search starts at the box just found, so the style and answer cannot come from text
    // printed before it.
    EXPECT_NE(run.out.find(c.shown, at), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(box, at + 1), std::string::npos) << "one box: " << run.out;
    // The check box has two traces, the driver's own setting and the DEVMODE field; both must
    // follow the answer given.
    EXPECT_EQ(Has(run, "qdmFuncSelectDuplex 1"), c.duplexOn) << run.out;
    EXPECT_EQ(Has(run, "dmDuplex 2"), c.duplexOn) << run.out;
    // Cancel keeps the thick paper (raw 257); OK changes it back to plain, the default.
    EXPECT_EQ(Has(run, "qdmMediaType 257"), !c.duplexOn) << run.out;
  }
}

TEST_F(KorvhostUi, HoverRightClickKeyHoldAndCursorActOnThePageShown) {
  // A case needs one text present and another absent. Two key presses up take the copies from 1 to
  // 3; one press down cannot go below 1, so dmCopies is not listed.
  struct Case {
    const char *steps;
    const char *expected;  // in the output
    const char *absent;    // not in the output
  } cases[] = {
      {"page 1001 cursor cancel", "cursor: arrow\n", "cursor: hand"},
      {"page 1001 hover 2001 cursor cancel", "cursor: hand\n", "cursor: arrow"},
      {"page 1001 key 3319 up key 3319 up ok", "  dmCopies 3\n", "message box"},
      {"page 1001 key 3319 down ok", "DrvDocumentProperties: 1\n", "dmCopies"},
      {"page 1001 rclick 2001 ok", "DrvDocumentProperties: 1\n", "message box"},
      {"page 1001 hold 3320 1000 ok", "DrvDocumentProperties: 1\n", "window system fault"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.steps);
    HostRun run = RunKorvhost(std::string("sheet document 'KORV Sample Laser' ") + c.steps);
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_TRUE(Has(run, c.expected)) << run.out;
    EXPECT_FALSE(Has(run, c.absent)) << run.out;
    // A step that is skipped might still leave the expected text in place, so this is checked for
    // each case as well.
    EXPECT_FALSE(Has(run, "step not taken")) << run.out;
  }
}

TEST_F(KorvhostUi, StepsFollowTheDialogsThePageOpensAndTheSaveDialogWritesTheFileWithItsBundle) {
  // A modal dialog: the preset-saving dialog of the basic page, cancelled, then the sheet's OK.
  HostRun modal = RunKorvhost("sheet document 'KORV Sample Laser' page 1002 click 2038 cancel ok");
  EXPECT_EQ(modal.code, 0) << modal.out;
  EXPECT_TRUE(Has(modal, "dialog 1032\nsheet\nDrvDocumentProperties: 1\n")) << modal.out;

  // The sample's paper-size rule made to open the settings-file dialog, and a user's store
  // with the custom-size sections a bundle copies.
  const std::string c = machine_.root() + "/drives/c/";
  const std::string model = c + "Windows/system32/spool/drivers/x64/3/QV7LWM93.QPD";
  std::string text;
  {
    std::ifstream in(model);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string rule = "*Transact 2=PaperForcesSimplex: { DuplexOnA6 SetDuplexOff }";
  const std::string action = "*Action 10=SetAutoSource: { QPD_IDC_PRESET_CHOICE_SOURCETRAY IDS_SOURCE_AUTO }\n";
  // Both texts must be there before the edit: replace throws when given npos, and npos plus the
  // length wraps round to a wrong place for the insert.
  ASSERT_NE(text.find(rule), std::string::npos);
  ASSERT_NE(text.find(action), std::string::npos);
  // The run below never turns duplex on, so the rule's DuplexOnA6 has to go too, and picking a
  // paper size is enough to reach the dialog.
  text.replace(text.find(rule), rule.size(), "*Transact 2=PaperForcesSimplex: { NULL OpenSettingsFile }");
  // The rule now names an action that the model file does not have yet, so it is added right
  // behind action 10.
  text.insert(text.find(action) + action.size(), "*Action 11=OpenSettingsFile: { QPD_QSTOPENSAVE 0 }\n");
  // The temporary stream closes at the end of this statement, so the edited model is complete on
  // disk before korvhost loads it.
  std::ofstream(model) << text;
  // An ofstream does not create directories, so this one has to exist before the store is opened.
  std::filesystem::create_directories(c + "_korv");
  {
    std::ofstream store(c + "_korv/QV7LW170.ini");
    // Writes ten sections, from FreeSize0us to FreeSize9us.
    for (int n = 0; n < 10; ++n) store << "[FreeSize" << n << "us]\nWidth=9921\n";
  }
  // Picking row 1 of the paper list opens the dialog, the file name is typed into its item 1152,
  // the first ok saves and the second closes the sheet.
  HostRun run = RunKorvhost("sheet document 'KORV Sample Laser' page 1001 pick 3311 1 type 1152 mine.qst ok ok");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(Has(run, "filedialog 4002\nfile: mine.qst\nsheet\nDrvDocumentProperties: 1\n")) << run.out;
  EXPECT_TRUE(Has(run, "  dmPaperSize 11\n")) << run.out;
  // The name was typed without a directory, and the file is expected at the root of drive C.
  std::ifstream saved(c + "mine.qst");
  const std::string file((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(file.find("[KORV SL93 Color Laser]"), std::string::npos) << file;
  EXPECT_NE(file.find("dmPaperSize=11"), std::string::npos) << file;
  int bundles = 0;
  for (const auto &folder : std::filesystem::directory_iterator(c + "_korv/korv")) {
    const std::string name = folder.path().filename().string();
    // The length is tested first, because size() - 4 would wrap round for a shorter name and make
    // substr throw.
    if (name.size() < 4 || name.substr(name.size() - 4) != "mine") continue;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
      bundles += entry.path().extension() == ".qsb" ? 1 : 0;
  }
  // Only folders whose names end in "mine", the saved file's name without its extension, are
  // searched, and together they must hold exactly one .qsb file.
  EXPECT_EQ(bundles, 1);
  EXPECT_TRUE(std::filesystem::exists(c + "mine.lst"));
}

TEST_F(KorvhostUi, BadInputIsRefusedBeforeAnythingIsCalled) {
  const std::string missing = machine_.root() + "/missing.dm";
  const std::string shortFile = machine_.root() + "/short.dm";
  // Four bytes are far short of the 1236 a DEVMODE of this driver takes.
  std::ofstream(shortFile, std::ios::binary) << "tiny";
  // MISSING and SHORT hold the place of paths that are known only when the test runs; the loop
  // puts them in.
  const char *const bad[] = {
      "entry 'KORV Sample Laser' docprops 0 --in 'MISSING'",
      "entry 'KORV Sample Laser' docprops 0 --in 'SHORT'",
      "entry 'KORV Sample Laser' docprops lots",
      "entry 'KORV Sample Laser' docprops",
      "entry 'KORV Sample Laser' nosuchcall 1",
      "sheet device 'KORV Sample Laser' jump",
      "sheet device 'KORV Sample Laser' answer",
      "sheet device 'KORV Sample Laser' answer maybe",
      "sheet device 'KORV Sample Laser' page",
      "sheet device 'KORV Sample Laser' pick 2001",
      "sheet device 'KORV Sample Laser' click many",
      "sheet device 'KORV Sample Laser' type 2001",
      "sheet device 'KORV Sample Laser' hold 2001",
      "sheet device 'KORV Sample Laser' key 2001 left",
      "sheet device 'KORV Sample Laser' --in",
      "sheet window 'KORV Sample Laser'",
  };
  for (const char *args : bad) {
    std::string command = args;
    size_t at = command.find("MISSING");
    if (at != std::string::npos) command.replace(at, 7, missing);
    at = command.find("SHORT");
    if (at != std::string::npos) command.replace(at, 5, shortFile);
    HostRun run = RunKorvhost(command);
    EXPECT_EQ(run.code, 2) << command << "\n" << run.out;
    // Either text is the start of an answer line, so its absence shows that neither library call
    // was made.
    EXPECT_FALSE(Has(run, "DrvDocumentProperties:")) << command;
    EXPECT_FALSE(Has(run, "PrinterProperties:")) << command;
  }
}

TEST_F(KorvhostUi, ThePagesTreeListsEveryPageAndEachControlWithItsValue) {
  HostRun run = RunKorvhost("pages-tree 'KORV Sample Laser'");
  ASSERT_EQ(run.code, 0) << run.out;
  // Searching backwards from position 0 finds the text only at the very start of the output. The
  // three escaped bytes are a single UTF-8 character following the control's name.
  EXPECT_EQ(run.out.rfind("QPD_IDD_PRESET\n  QPD_IDC_PRESET_ICONLIST\xEF\xBC\x9A", 0), 0u) << run.out.substr(0, 200);
  EXPECT_TRUE(Has(run, "\n  QPD_IDC_PRESET_CHOICE_PAPERSIZE\xEF\xBC\x9A")) << run.out.substr(0, 2000);
  // The guard on the size keeps the subtraction from wrapping when the output is shorter than 200
  // characters.
  EXPECT_TRUE(Has(run, "\n79 pages, 1397 controls\n")) << run.out.substr(run.out.size() > 200 ? run.out.size() - 200 : 0);
}

TEST_F(KorvhostUi, AHoverStepRestsThePointerAndAfterTheWaitTheShotShowsTheTipOverThePage) {
  // The media list shows its current row's text as its tip, on the pale-yellow face.
  auto tipPixels = [](const std::string &path) {
    const Png png = ReadPng(path);
    int n = 0;
    for (uint32_t y = 0; png.ok && y < png.height; ++y)
      for (uint32_t x = 0; x < png.width; ++x) n += png.At(x, y) == 0xFFFFD8u ? 1 : 0;
    return png.ok ? n : -1;
  };
  struct Case {
    const char *steps;
    // The cases fix the limit at exactly 1000: one unit less shows no tip, and the same wait
    // without a hover shows none either.
    bool shown;
  } cases[] = {
      {"hover 3303 wait 1000", true},
      {"hover 3303 wait 999", false},
      {"wait 1000", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.steps);
    const std::string shot = machine_.root() + "/tip.png";
    // All cases share one file name; without the removal a shot that was not written would leave
    // the previous case's picture to be counted.
    std::filesystem::remove(shot);
    HostRun run = RunKorvhost(std::string("sheet document 'KORV Sample Laser' ") + c.steps + " shot '" + shot + "' cancel");
    ASSERT_EQ(run.code, 0) << run.out;
    const int pixels = tipPixels(shot);
    ASSERT_GE(pixels, 0) << run.out;
    // More than 100 pixels asks for a real area of the colour, not a few stray dots.
    if (c.shown) EXPECT_GT(pixels, 100);
    else EXPECT_EQ(pixels, 0);
  }
  // Hover also takes a row number. Whether that row exists is known only once the page is open, so
  // this fails as step 2, while a wait that is not a number is refused at once with 2.
  HostRun noRow = RunKorvhost("sheet document 'KORV Sample Laser' page 1002 hover 2064 0 cancel");
  EXPECT_TRUE(Has(noRow, "step 2: item 2064 has no row 0")) << noRow.out;
  HostRun bad = RunKorvhost("sheet document 'KORV Sample Laser' wait soon");
  EXPECT_EQ(bad.code, 2) << bad.out;
}
