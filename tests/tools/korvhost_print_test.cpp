// korvhost print over the sample printer: the built-in test page and scene files printed
// through the graphics driver into a file that korvhost decode accepts, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "host_run.h"
#include "temp_machine.h"

namespace {

class KorvhostPrint : public MachineTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunKorvhost("install-sample").code, 0);
    folder_ = std::filesystem::path(testing::TempDir()) /
              ("korvhost-print-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::string Path(const char *name) const { return (folder_ / name).string(); }
  std::string Scene(const char *name, const char *text) const {
    std::ofstream(Path(name)) << text;
    return Path(name);
  }
  std::filesystem::path folder_;
};

// The page frames, the blits and images, through the path hooks the brushes, paths, lines
// and clips of the third and fourth pages, and the second page's lines of text in their
// fonts: characters, turned characters, a ".tmp" face's outlines and an opaque box.
TEST_F(KorvhostPrint, TheTestPagePrintsItsFramedPagesWithPathsLinesAndClips) {
  const std::string out = Path("t.prn");
  const HostRun run = RunKorvhost("print 'KORV Sample Laser' testpage " + out);
  ASSERT_EQ(run.code, 0) << run.out;
  // The scene's sources are freed with the player, before the engine's objects are counted.
  EXPECT_EQ(run.out.find("live engine objects"), std::string::npos) << run.out;
  for (const char *line : {"line 3 createDC: TRUE\n", "  StartDocEx\n", "  StartPage@0\n", "  EndDoc\n", "  Close\n",
                           "line 9 blit: TRUE\n", "line 10 stretch: TRUE\n",
                           "line 76 fillPath: TRUE\n", "line 79 curve: TRUE\n", "line 105 fillPath: TRUE\n",
                           "line 14 escape: TRUE = 1 out 02000000\n", "line 15 escape: TRUE = 1 out 4B4F525600\n",
                           "line 22 font: TRUE\n", "line 33 text: TRUE\n",
                           "0 drawing calls answered FALSE\n", " bytes written to "})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  const HostRun decode = RunKorvhost("decode " + out);
  EXPECT_EQ(decode.code, 0) << decode.out;
  EXPECT_NE(decode.out.find("4 pages, 210 records, no errors"), std::string::npos) << decode.out;
  for (const char *record : {"0x50 font flags=0x0008 face=\"Serif\" height=60 width=60 weight=400 escapement=0",
                             "escapement=30", "escapement=90", "0x51 character code=0x0054 at=76,958",
                             "0x50 font flags=0x2200 face=\"Outline.tmp\"", "0x51 character code=0x0041 at=100,1158 rect=(100,1158)-(130,1200) outline",
                             "0x30 colour flags=0x49 rgb=ffe080", "rect op=1 (100,1352)-(616,1412)","0x40 pattern flags=0x0", "flags=0x0a op=2", "flags=0x09 op=1", "0x11 path flags=0x00 op=0",
                             "line-style unit=1 width=24", "pattern=0xfffff000", "flags=0x1a op=2", "rect op=5 (200,1600)-(700,1800)",
                             "flags=0x1d op=5", "clip-reset", "flags=0x0b op=3",
                             "0x20 image format=00.a4.00 code=4 bpp=24"})
    EXPECT_NE(decode.out.find(record), std::string::npos) << record << decode.out;
  EXPECT_NE(decode.out.find("JobStart"), std::string::npos) << decode.out;
  const HostRun view = RunKorvhost("view " + out + " " + Path("t.png"));
  EXPECT_EQ(view.code, 0) << view.out;
  EXPECT_TRUE(std::filesystem::exists(Path("t-4.png")));
}

// With glyph download on (setting 375: the sample model does not announce setting 166's
// support) the text lines go as downloaded glyphs: definitions once a page, then positions,
// and the turned lines as glyph bitmaps; under code page 932 the resident face 明朝 alone
// goes as characters (one glyph string).
TEST_F(KorvhostPrint, TheTestPageWithGlyphDownloadSendsGlyphs) {
  ASSERT_EQ(RunKorvhost("facts-set codepage 932").code, 0);
  const std::string out = Path("g.prn");
  const HostRun run = RunKorvhost("print 'KORV Sample Laser' testpage " + out + " qdmHiddenFunc26=1");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("0 drawing calls answered FALSE\n"), std::string::npos) << run.out;
  const HostRun decode = RunKorvhost("decode " + out);
  EXPECT_EQ(decode.code, 0) << decode.out;
  for (const char *record : {"0x56 download-font", "0x54 glyph-definition flags=0x08 code=0x004b",
                             "0x55 glyph-positions", "0x56 download-font flags=0x2000 face=\"Serif\" height=61 width=60 weight=400 escapement=30",
                             "0x53 glyph-bitmap flags=0x08 code=0x0054 at=76,943 size=56x68", "0x53 glyph-bitmap flags=0x48 code=0x0065",
                             "0x50 font flags=0x0008", "4 pages, 249 records, no errors"})
    EXPECT_NE(decode.out.find(record), std::string::npos) << record << decode.out;
  const size_t string = decode.out.find("0x52 glyph-string");
  EXPECT_NE(string, std::string::npos) << decode.out;
  EXPECT_EQ(decode.out.find("0x52 glyph-string", string + 1), std::string::npos) << decode.out;
  EXPECT_EQ(RunKorvhost("view " + out + " " + Path("g.png")).code, 0);
}

TEST_F(KorvhostPrint, AWrappedSceneKeepsItsBytesAndReportsWhatItDidNotUnderstand) {
  const std::string out = Path("f.prn");
  const HostRun run = RunKorvhost("print 'KORV Sample Laser' " + Scene("f.scene", "frobnicate\ntext 1 1 A\n") +
                                  " " + out + " dmCopies=2");
  EXPECT_EQ(run.code, 1) << run.out;
  for (const char *line : {"added createDC: TRUE\n", "added startDoc: TRUE\n", "line 1 frobnicate: not understood\n",
                           "added startPage: TRUE\n", "line 2 text: TRUE\n", "added endPage: TRUE\n",
                           "0 drawing calls answered FALSE\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  ASSERT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ(RunKorvhost("decode " + out).code, 0);
}

std::string FileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(KorvhostPrint, ABandedPageViewsAsItsReference) {
  // Banded in colour: view draws the bands as they were rendered, so both PNGs are one file.
  const std::string out = Path("b.prn");
  const std::string scene = Scene("b.scene",
                                  "fill 100 100 500 300 FF0000\nblit 100 400 500 700 000000\nstartPage\n"
                                  "text 100 1000 banded\nendPage\nstartPage\nimage 8 300 300 700 600 64 48\nendPage\n");
  const HostRun run = RunKorvhost("print 'KORV Sample Laser' " + scene + " " + out +
                                  " qdmImagePrint=1 qdmMachineTypeColor=1 --reference " + Path("r.png"));
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("page 2 reference: " + Path("r-2.png")), std::string::npos) << run.out;
  EXPECT_EQ(RunKorvhost("decode " + out).code, 0);
  ASSERT_EQ(RunKorvhost("view " + out + " " + Path("v.png")).code, 0);
  for (const char *page : {"", "-2"}) {
    const std::string view = FileBytes(Path("v") + page + ".png"), ref = FileBytes(Path("r") + page + ".png");
    EXPECT_FALSE(ref.empty()) << page;
    EXPECT_TRUE(view == ref) << "page" << page;
  }
  // Any other name: BMP files.
  ASSERT_EQ(RunKorvhost("print 'KORV Sample Laser' " + scene + " " + out + " --reference " + Path("r.bmp")).code, 0);
  EXPECT_EQ(FileBytes(Path("r-2.bmp")).substr(0, 2), "BM");
  EXPECT_NE(RunKorvhost("print 'KORV Sample Laser' " + scene + " " + out + " --reference").code, 0);
}

TEST_F(KorvhostPrint, RefusalsLeaveNoFile) {
  struct Case {
    std::string args;
    int code;
    const char *says;
  };
  const std::string out = Path("n.prn");
  const Case cases[] = {
      {"print 'No Printer' testpage " + out, 1, "no printer \"No Printer\""},
      {"print 'KORV Sample Laser' " + Path("missing.scene") + " " + out, 1, "cannot read"},
      {"print 'KORV Sample Laser' testpage " + out + " noSuchKey=1", 1, "no setting has the key name"},
      {"print 'KORV Sample Laser' testpage " + out + " dmCopies", 2, "is not KEY=VALUE"},
  };
  for (const Case &c : cases) {
    const HostRun run = RunKorvhost(c.args);
    EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args << "\n" << run.out;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.args;
  }
  // A probe line asks for another printer: refused, the rest printed.
  const HostRun probe =
      RunKorvhost("print 'KORV Sample Laser' " + Scene("p.scene", "probe\nfill 1 1 5 5 00FF00\n") + " " + out);
  EXPECT_EQ(probe.code, 1) << probe.out;
  EXPECT_NE(probe.out.find("line 1 probe: refused"), std::string::npos) << probe.out;
  EXPECT_EQ(RunKorvhost("decode " + out).code, 0);
}


// Every sample scene either asks for what print refuses (another printer) or prints a
// stream that korvhost decode accepts.
TEST_F(KorvhostPrint, EverySampleSceneThatPrintsDecodes) {
  int printed = 0;
  for (const auto &entry : std::filesystem::directory_iterator(std::string(KORV_SOURCE_DIR) + "/samples/scenes")) {
    if (entry.path().extension() != ".scene") continue;
    const std::string out = Path((entry.path().stem().string() + ".prn").c_str());
    const HostRun run = RunKorvhost("print 'KORV Sample Laser' '" + entry.path().string() + "' " + out);
    if (run.code != 0) {
      EXPECT_NE(run.out.find(": refused"), std::string::npos) << entry.path() << "\n" << run.out;
      continue;
    }
    ++printed;
    const HostRun decode = RunKorvhost("decode " + out);
    EXPECT_EQ(decode.code, 0) << entry.path() << "\n" << decode.out;
  }
  EXPECT_GE(printed, 1);
}

}  // namespace
