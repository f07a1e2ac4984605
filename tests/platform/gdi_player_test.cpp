// The GDI player driving the probe graphics driver: load and call orders, hooks and
// their engine fallbacks, banding and where it ends, resets, brush realization.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "../modules/probe_driver/probe_knobs.h"
#include "platform/ddi.h"
#include "platform_test/kernel_controls.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"
#include "temp_machine.h"

using namespace korvengine;

namespace {

// These tests run a GdiPlayer against the probe driver and judge it from several sides: the
// engine's call log, the report the driver fills, the reference pages, the captured spool bytes
// and the player's fault text. A test sets the driver's knobs first, then takes the player through
// Load, CreateDC, StartDoc and StartPage, or lets PlayScene do so from a parsed scene. The call
// log is shared by the whole engine, so a test clears it just before the step whose calls it wants
// to compare. TearDown expects an empty leak report, which makes each test a check of cleanup as
// well.
const char16_t kProbeFile[] = u"probe.dll";

class PlayerTest : public MachineTest {
 protected:
  void SetUp() override {
    ResetEngine();
    std::string error;
    ASSERT_TRUE(InstallDriverPrinter(BuildPath("lib/libprobe_driver.so"), kProbeFile, u"Probe", &error)) << error;
    // The test loads the driver from the driver directory, where the player finds it too, so that
    // both hold one module. Knobs set through this handle then reach the code the player runs, and
    // the report shows what that code did.
    module_ = LoadLibraryW((std::u16string(KORV_DRIVER_VERSION_DIRECTORY) + kProbeFile).c_str());
    ASSERT_NE(module_, nullptr);
    // GetProcAddress returns a generic function pointer; going through void * avoids the
    // compiler's warning about casts between unlike function types.
    configure_ = reinterpret_cast<PFN_ProbeConfigure>(reinterpret_cast<void *>(GetProcAddress(module_, "ProbeConfigure")));
    report_ = reinterpret_cast<PFN_ProbeGetReport>(reinterpret_cast<void *>(GetProcAddress(module_, "ProbeGetReport")));
    ASSERT_NE(configure_, nullptr);
  }
  void TearDown() override {
    // Every player of the test is gone: the engine holds nothing.
    EXPECT_EQ(LeakReport(), "");
    // The leak report is read before this point because the reset that follows would leave nothing
    // to find. The handle is null if SetUp stopped early.
    if (module_ != nullptr) FreeLibrary(module_);
    ResetEngine();
  }
  // Tests pass temporaries here, as in Configure(ProbeKnobs{}), so the pointer is good only until
  // the call returns.
  void Configure(const ProbeKnobs &k) { configure_(&k); }
  ProbeReport Report() {
    ProbeReport r{};
    report_(&r);
    return r;
  }
  // The driver hooks of the log, "Drv" dropped.
  static std::vector<std::string> Hooks() {
    // The order of the log is kept, so a comparison with a full list also proves the sequence and
    // that no further driver call was made. Engine services, whose names start with "Eng", do not
    // appear.
    std::vector<std::string> out;
    for (const std::string &n : CallNames("Drv")) out.push_back(n.substr(3));
    return out;
  }
  // The colour is 0xRRGGBB, and the right and bottom edges are exclusive: a fill to x = 100
  // colours column 99 and leaves column 100. Tests that need another kind of call take this
  // operation and change its kind.
  static SceneOp Fill(RECTL r, ULONG rgb) {
    SceneOp op;
    op.kind = SceneOp::kFill;
    op.rect = r;
    op.color = rgb;
    return op;
  }

  HMODULE module_ = nullptr;
  PFN_ProbeConfigure configure_ = nullptr;
  PFN_ProbeGetReport report_ = nullptr;
};

TEST_F(PlayerTest, TwoPagesInTheDocumentedOrder) {
  Configure(ProbeKnobs{});
  GdiPlayer player;
  ASSERT_TRUE(player.Load(u"Probe")) << player.Fault();
  ASSERT_TRUE(player.CreateDC());
  ASSERT_TRUE(player.StartDoc(u"doc"));
  ASSERT_NE(player.Surface(), nullptr);
  EXPECT_NE(player.Surface()->hdev, nullptr) << "associated with the device";
  EXPECT_NE(player.Surface()->dhpdev, nullptr) << "and so with its PDEV";
  ASSERT_TRUE(player.StartPage());
  SceneOp blit = Fill(RECTL{10, 10, 20, 20}, 0xFF0000);
  blit.kind = SceneOp::kBlit;
  SURFOBJ *src = MakeBitmap(10, 10, BMF_24BPP);
  blit.bitmap = src;
  ASSERT_TRUE(player.Draw(blit));
  ASSERT_TRUE(player.EndPage());
  ASSERT_TRUE(player.StartPage());
  ASSERT_TRUE(player.EndPage());
  ASSERT_TRUE(player.EndDoc());
  // The surface lives as long as the document: StartDoc enables it and EndDoc disables it, while
  // the PDEV stays until Close.
  EXPECT_EQ(player.Surface(), nullptr) << "no surface between documents";
  player.Close();
  // The list ties hooks to player calls: Load gives the first two, CreateDC the PDEV pair,
  // StartDoc the surface and the document. A page without bands ends in SendPage, also when
  // nothing was drawn on it.
  std::vector<std::string> want{"QueryDriverInfo", "EnableDriver", "EnablePDEV", "CompletePDEV", "EnableSurface",
                                "StartDoc", "StartPage", "BitBlt", "SendPage", "StartPage", "SendPage", "EndDoc",
                                "DisableSurface", "DisablePDEV"};
  EXPECT_EQ(Hooks(), want);
  for (const EngineCall &c : CallLog()) {
    // DrvEnableDriver is given the engine's version and the byte size of DRVENABLEDATA, which is
    // 16 with 64-bit pointers.
    if (c.service == "DrvEnableDriver") {
      EXPECT_EQ(c.args, (std::vector<int64_t>{0x30101, 16}));
    }
    if (c.service == "DrvEnablePDEV") {
      EXPECT_EQ(c.args, (std::vector<int64_t>{6, 320, 312})) << "patterns, GDIINFO, DEVINFO";
    }
    // The one argument logged is the set of hook flags, the same value that the next test gives as
    // k.hooks.
    if (c.service == "EngAssociateSurface") {
      EXPECT_EQ(c.args, std::vector<int64_t>{0x24EB});
    }
  }
  // The bitmap belongs to the test, not to the player, and would show up in the leak report if it
  // were still held.
  FreeBitmap(src);
  EXPECT_EQ(LeakReport(), "");
}

// The flags are the HOOK_ bits of the DDI. 0x24EB is 0x4EB plus HOOK_STRETCHBLTROP (0x2000), so
// without that bit a stretch with a raster operation goes to the plain stretch hook. 0x0B holds
// only bit block transfer, stretch and text, so strokes, path fills and copies go to the engine.
// 0x0A lacks HOOK_BITBLT as well, and even a fill ends in EngBitBlt.
TEST_F(PlayerTest, UnhookedCallsReachTheEngineOrTheNearestHook) {
  struct Case {
    ULONG hooks;
    SceneOp::Kind kind;
    const char *want;
  } cases[] = {
      {0x4EB, SceneOp::kStretchRop, "DrvStretchBlt"},
      {0x24EB, SceneOp::kStretchRop, "DrvStretchBltROP"},
      {0x0B, SceneOp::kStroke, "EngStrokePath"},
      {0x4EB, SceneOp::kStroke, "DrvStrokePath"},
      {0x0A, SceneOp::kFill, "EngBitBlt"},
      {0x0B, SceneOp::kCopy, "EngCopyBits"},
      {0x0B, SceneOp::kFillPath, "EngFillPath"},
      {0x4EB, SceneOp::kStrokeFill, "DrvStrokeAndFillPath"},
      {0x4EB, SceneOp::kText, "DrvTextOut"},
  };
  SURFOBJ *src = MakeBitmap(4, 4, BMF_24BPP);
  for (const Case &c : cases) {
    ProbeKnobs k{};
    k.hooks = c.hooks;
    // The knobs have to be set before Load and the calls after it, since the driver states its
    // hooks while it is being enabled; hence a new player for each case.
    Configure(k);
    GdiPlayer player;
    ASSERT_TRUE(player.Load(u"Probe"));
    ASSERT_TRUE(player.CreateDC());
    ASSERT_TRUE(player.StartDoc(u"doc"));
    ASSERT_TRUE(player.StartPage());
    // One operation carries the fields of all the kinds in the table, so only its kind changes
    // from case to case.
    SceneOp op = Fill(RECTL{0, 0, 4, 4}, 0);
    op.kind = c.kind;
    op.bitmap = src;
    op.source = RECTL{0, 0, 4, 4};
    op.path = PolygonPath({{0, 0}, {4, 0}, {4, 4}});
    op.text = u"ab";
    ClearCallLog();
    // The result is not looked at: the case is about which function was reached, and the log may
    // hold other calls beside it.
    player.Draw(op);
    std::vector<std::string> names = CallNames();
    EXPECT_NE(std::find(names.begin(), names.end(), c.want), names.end()) << std::hex << c.hooks << " " << c.want;
    player.Close();
  }
  FreeBitmap(src);
}

TEST_F(PlayerTest, LoadFailures) {
  ProbeKnobs k{};
  // With this knob the driver offers no DrvEnablePDEV. Load itself has to refuse it, and the fault
  // must name the missing function.
  k.noEnablePdev = 1;
  Configure(k);
  GdiPlayer without;
  EXPECT_FALSE(without.Load(u"Probe"));
  EXPECT_NE(without.Fault().find("DrvEnablePDEV"), std::string::npos);

  Configure(ProbeKnobs{});
  GdiPlayer old;
  PlayerOptions o;
  o.engineVersion = 0x20000;
  EXPECT_FALSE(old.Load(u"Probe", o)) << "the driver refuses an old engine";
  GdiPlayer nobody;
  EXPECT_FALSE(nobody.Load(u"No Such Printer"));
}

TEST_F(PlayerTest, BandsCoverThePageAndCarryTheFill) {
  ProbeKnobs k{};
  k.banding = 1;
  Configure(k);
  GdiPlayer player;
  ASSERT_TRUE(player.Load(u"Probe"));
  ASSERT_TRUE(player.CreateDC());
  ASSERT_TRUE(player.StartDoc(u"doc"));
  ASSERT_TRUE(player.StartPage());
  // The fill is given once, before any band exists. The player has to keep it and draw it again
  // for each band during EndPage. Rows 500 to 599 cross the border between the first two bands at
  // 512, so both must show a part of it.
  ASSERT_TRUE(player.Draw(Fill(RECTL{0, 500, 100, 600}, 0xFF0000)));
  ClearCallLog();
  ASSERT_TRUE(player.EndPage()) << player.Fault();
  ProbeReport r = Report();
  ASSERT_EQ(r.bandCount, 14);
  for (LONG i = 0; i < 14; ++i) EXPECT_EQ(r.bandY[i], 512 * i);
  std::vector<std::string> hooks = Hooks();
  EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "NextBand"), 14);
  EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "SendPage"), 0);
  // The log was cleared after the drawing, so banding starts inside EndPage, and NextBand takes
  // the place of SendPage.
  EXPECT_EQ(hooks.front(), "StartBanding");
  ASSERT_NE(r.band0, nullptr);
  ASSERT_NE(r.band1, nullptr);
  ASSERT_EQ(r.bandHeight, 512);
  auto pixel = [&](const BYTE *band, LONG x, LONG y) {
    // Rows are bandStride bytes apart and a pixel is three bytes with blue first, so 0xFF0000
    // reads as 00 00 FF.
    const BYTE *p = band + y * r.bandStride + x * 3;
    return std::vector<BYTE>{p[0], p[1], p[2]};
  };
  std::vector<BYTE> red{0x00, 0x00, 0xFF}, white{0xFF, 0xFF, 0xFF};
  EXPECT_EQ(pixel(r.band0, 0, 500), red);
  EXPECT_EQ(pixel(r.band0, 99, 511), red);
  EXPECT_EQ(pixel(r.band0, 100, 500), white);
  EXPECT_EQ(pixel(r.band0, 50, 499), white);
  EXPECT_EQ(pixel(r.band1, 0, 0), red);
  // Band rows count from the band's own top: the fill's last page row, 599, is row 599 - 512 = 87
  // here, and row 88 is white again.
  EXPECT_EQ(pixel(r.band1, 99, 87), red);
  EXPECT_EQ(pixel(r.band1, 50, 88), white);
  EXPECT_EQ(pixel(r.band1, 4000, 10), white);
  ASSERT_TRUE(player.EndDoc());
}

// Banding ends when the next band would start at or below the page's bottom, also when the
// page is a whole number of bands.
TEST_F(PlayerTest, BandingEndsAtThePageBottom) {
  struct Case {
    LONG width, height;
    LONG bands, bandHeight;
  };
  // A next band is asked for only while its top is above the bottom. With 7168 lines the
  // fourteenth band starts at 6656 and the next would start at 7168, the bottom itself, so banding
  // ends. With 7016 lines the count is the same, and the last band has 152 rows too many.
  const Case cases[] = {
      {1240, 1754, 1, 1754},  // the sample scene's page in one band
      {4960, 7168, 14, 512},  // fourteen whole bands
      {4960, 7016, 14, 512},  // the last band reaches past the bottom
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ProbeKnobs k{};
    k.banding = 1;
    k.width = c.width;
    k.height = c.height;
    Configure(k);
    GdiPlayer player;
    ASSERT_TRUE(player.Load(u"Probe"));
    ASSERT_TRUE(player.CreateDC());
    ASSERT_TRUE(player.StartDoc(u"doc"));
    ASSERT_TRUE(player.StartPage());
    ClearCallLog();
    ASSERT_TRUE(player.EndPage()) << player.Fault();
    ProbeReport r = Report();
    EXPECT_EQ(r.bandHeight, c.bandHeight);
    ASSERT_EQ(r.bandCount, c.bands);
    for (LONG i = 0; i < c.bands; ++i) EXPECT_EQ(r.bandY[i], c.bandHeight * i);
    std::vector<std::string> hooks = Hooks();
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "NextBand"), c.bands);
    ASSERT_TRUE(player.EndDoc());
  }
}

// A driver that asks for a band at the page's bottom is at fault, and the page fails.
TEST_F(PlayerTest, ABandAtThePageBottomIsAFault) {
  ProbeKnobs k{};
  k.banding = 1;
  k.width = 1240;
  k.height = 1754;
  // The page fits one band of 1754 lines, so the next position the driver names is exactly the
  // bottom, the smallest value that counts as a fault.
  k.bandPastBottom = 1;
  Configure(k);
  GdiPlayer player;
  ASSERT_TRUE(player.Load(u"Probe"));
  ASSERT_TRUE(player.CreateDC());
  ASSERT_TRUE(player.StartDoc(u"doc"));
  ASSERT_TRUE(player.StartPage());
  EXPECT_FALSE(player.EndPage());
  EXPECT_EQ(player.Fault(), "DrvNextBand asked for a band at y = 1754, at or below the page's bottom (1754 lines)");
  EXPECT_EQ(Report().bandCount, 1);
  // The failed page does not block the document, which still ends normally.
  ASSERT_TRUE(player.EndDoc());
}

TEST_F(PlayerTest, NeverEndingBandsAreAFault) {
  ProbeKnobs k{};
  k.banding = 1;
  k.neverEnding = 1;
  Configure(k);
  GdiPlayer player;
  ASSERT_TRUE(player.Load(u"Probe"));
  ASSERT_TRUE(player.CreateDC());
  ASSERT_TRUE(player.StartDoc(u"doc"));
  ASSERT_TRUE(player.StartPage());
  EXPECT_FALSE(player.EndPage());
  // The page takes 14 bands when the driver behaves, as in BandsCoverThePageAndCarryTheFill; the
  // player lets one more pass and then stops, which keeps a driver that never finishes from
  // hanging it. Without EndDoc or Close here, the player's destructor has to release everything
  // before TearDown looks for leaks.
  EXPECT_EQ(Report().bandCount, 15);
  EXPECT_NE(player.Fault().find("15"), std::string::npos) << player.Fault();
}

TEST_F(PlayerTest, JournaledBandingSkipsStartPage) {
  ProbeKnobs k{};
  k.banding = 1;
  Configure(k);
  GdiPlayer player;
  PlayerOptions o;
  o.journaled = true;
  ASSERT_TRUE(player.Load(u"Probe", o));
  ASSERT_TRUE(player.CreateDC());
  ASSERT_TRUE(player.StartDoc(u"doc"));
  ClearCallLog();
  // StartPage succeeds without a single driver call when the job is journaled and the driver
  // bands.
  ASSERT_TRUE(player.StartPage());
  EXPECT_TRUE(Hooks().empty());
}

TEST_F(PlayerTest, ResetOrdersInAndBetweenDocuments) {
  Configure(ProbeKnobs{});
  GdiPlayer player;
  ASSERT_TRUE(player.Load(u"Probe"));
  ASSERT_TRUE(player.CreateDC());
  ASSERT_TRUE(player.StartDoc(u"doc"));
  ClearCallLog();
  ASSERT_TRUE(player.Reset(nullptr));
  // The new PDEV is complete before ResetPDEV, so that the driver can carry state over from the
  // old one. Only then do the old surface and PDEV go, and the new PDEV gets a surface and a
  // StartDoc of its own because the document is still open.
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"EnablePDEV", "CompletePDEV", "ResetPDEV", "DisableSurface", "DisablePDEV",
                                               "EnableSurface", "StartDoc"}));
  ASSERT_TRUE(player.EndDoc());
  ClearCallLog();
  ASSERT_TRUE(player.Reset(nullptr));
  // Between documents there is no surface to give up or to create, so the same reset needs only
  // the PDEV steps.
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"EnablePDEV", "CompletePDEV", "ResetPDEV", "DisablePDEV"}));
  EXPECT_EQ(Report().resets, 2u);
  ClearCallLog();
  std::vector<uint8_t> out(4);
  EXPECT_EQ(player.Escape(20, {}, &out), 1u) << "an escape between documents";
  player.Close();
  EXPECT_EQ(LeakReport(), "");
}

TEST_F(PlayerTest, HatchBrushIsRealizedOnceByTheDriver) {
  ProbeKnobs k{};
  Configure(k);
  GdiPlayer player;
  ASSERT_TRUE(player.Load(u"Probe"));
  ASSERT_TRUE(player.CreateDC());
  ASSERT_TRUE(player.StartDoc(u"doc"));
  BRUSHOBJ *cross = MakeHatchBrush(HS_CROSS, 0, 0xFFFFFF);
  // The driver realizes a brush for a particular surface, so the target must be set before the
  // realization is asked for.
  SetBrushTarget(cross, player.Surface());
  ClearCallLog();
  PVOID first = BRUSHOBJ_pvGetRbrush(cross);
  ASSERT_NE(first, nullptr);
  // The second request returns the pointer kept from the first, without another call to the
  // driver; the single RealizeBrush in the log and the hatch count of 1 confirm it.
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(cross), first);
  EXPECT_EQ(Hooks(), std::vector<std::string>{"RealizeBrush"});
  EXPECT_EQ(Report().hatchCount, 1u);
  EXPECT_EQ(Report().lastHatch, static_cast<ULONG>(HS_CROSS));
  FreeBrush(cross);
}

TEST_F(PlayerTest, SceneFileThroughTheProbeWithAReference) {
  std::vector<SceneLine> lines;
  std::string error;
  ASSERT_TRUE(ParseScene("probe\ncreateDC\nstartDoc My doc\nstartPage\nfill 0 0 10 10 FF0000  # red\n"
                         "stroke 00FF00 0 20 30 20\ntext 5 40 Hi\nendPage\nendDoc\nclose\n",
                         &lines, &error));
  ASSERT_EQ(lines.size(), 10u);
  // The rest of a startDoc line is one argument, blanks included, while a "#" comment after a fill
  // is dropped.
  EXPECT_EQ(lines[2].args, std::vector<std::string>{"My doc"});
  GdiPlayer player;
  // The reference pages are asked for before the scene is played, so that the page is drawn on one
  // from its start.
  player.SetReference(true);
  std::string report;
  EXPECT_TRUE(PlayScene(lines, &player, BuildPath("lib/libprobe_driver.so"), &report)) << report;
  EXPECT_NE(report.find("line 5 fill: TRUE"), std::string::npos) << report;
  ASSERT_EQ(player.ReferencePages().size(), 1u);
  const SURFOBJ *page = player.ReferencePages()[0];
  EXPECT_EQ(ReadPixel(page, 5, 5), 0xFF0000u);
  EXPECT_EQ(ReadPixel(page, 15, 20), 0x00FF00u);
  // "H" of the bitmap font master at 12 pixels: its cell's top row (y 30) is the leading.
  EXPECT_EQ(ReadPixel(page, 5, 31), 0x000000u) << "the H's left stem";
  EXPECT_EQ(ReadPixel(page, 7, 31), 0xFFFFFFu) << "between the H's stems";
  EXPECT_EQ(ReadPixel(page, 5, 30), 0xFFFFFFu) << "the leading row";
  EXPECT_EQ(ReadPixel(page, 50, 50), 0xFFFFFFu);
  std::vector<SceneLine> bad;
  // A bad number passes ParseScene and fails only when PlayScene reads the arguments. An overlong
  // line, as below, already fails in ParseScene.
  ASSERT_TRUE(ParseScene("fill 1 2 three 4 FF0000\n", &bad, &error));
  GdiPlayer other;
  EXPECT_FALSE(PlayScene(bad, &other, "", &report));
  EXPECT_NE(report.find("not understood"), std::string::npos);
  std::vector<SceneLine> none;
  EXPECT_FALSE(ParseScene("startPage\n" + std::string(5000, 'x') + "\n", &none, &error));
  EXPECT_EQ(error, "line 2 is longer than 4096 characters");
}

// Scene fonts draw the bitmap font master: turned by 90 degrees or mirrored, a glyph's ink
// is the upright glyph's ink turned about (or flipped at) its position, pixel for pixel.
TEST_F(PlayerTest, SceneFontsTurnAndMirrorTheMastersGlyphs) {
  std::vector<SceneLine> lines;
  std::string error, report;
  // Each font line replaces the whole font: the mirrored glyph is expected upright, without the
  // angle of the line before it. "R" has no symmetry, so a wrong turn or flip cannot match by
  // chance.
  ASSERT_TRUE(ParseScene("probe\ncreateDC\nstartDoc d\nstartPage\nfont Serif 23\ntext 100 100 R\n"
                         "font Serif 23 angle=90\ntext 300 100 R\nfont Serif 23 mirror\ntext 500 100 R\n"
                         "font Serif 23 angle=180\ntext 700 100 R\nendPage\nendDoc\nclose\n",
                         &lines, &error))
      << error;
  GdiPlayer player;
  player.SetReference(true);
  EXPECT_TRUE(PlayScene(lines, &player, BuildPath("lib/libprobe_driver.so"), &report)) << report;
  ASSERT_EQ(player.ReferencePages().size(), 1u);
  const SURFOBJ *page = player.ReferencePages()[0];
  // The ink around each line's first glyph position, as offsets from it.
  auto ink = [page](LONG x0, LONG y0) {
    std::set<std::pair<LONG, LONG>> out;
    for (LONG y = -40; y < 40; ++y)
      for (LONG x = -40; x < 40; ++x)
        if (ReadPixel(page, x0 + x, y0 + y) == 0) out.insert({x, y});
    return out;
  };
  const auto upright = ink(100, 100);
  // Two empty sets would compare equal, so there must be real ink before the turned glyphs are
  // compared with it.
  ASSERT_GT(upright.size(), 40u);
  struct Case {
    const char *name;
    LONG x;
    std::pair<LONG, LONG> (*map)(std::pair<LONG, LONG>);
  } cases[] = {
      {"90 degrees", 300, [](std::pair<LONG, LONG> p) { return std::pair<LONG, LONG>{p.second, -p.first - 1}; }},
      {"mirrored", 500, [](std::pair<LONG, LONG> p) { return std::pair<LONG, LONG>{-p.first - 1, p.second}; }},
      {"180 degrees", 700, [](std::pair<LONG, LONG> p) { return std::pair<LONG, LONG>{-p.first - 1, -p.second - 1}; }},
  };
  for (const Case &c : cases) {
    std::set<std::pair<LONG, LONG>> want;
    for (const auto &p : upright) want.insert(c.map(p));
    EXPECT_TRUE(ink(c.x, 100) == want) << c.name;
  }
}

// Font and text lines the player does not take are not understood; a taken one sets the font.
TEST_F(PlayerTest, FontAndTextLinesOutsideTheirFormsAreNotUnderstood) {
  const struct {
    const char *line;
    bool understood;
  } cases[] = {
      {"font Serif 40", true},
      {"font \xE6\x98\x8E\xE6\x9C\x9D face=Mincho 256 angle=-30 embed=8 mirror index bold italic fixed=12", true},
      {"font Serif", false},
      {"font Serif 0", false},
      {"font Serif 257", false},
      {"font Serif 40 angle=x", false},
      {"font Serif 40 embed=5", false},
      {"font Serif 40 fixed=0", false},
      {"font Serif 40 wide", false},
      {"font \xFF 40", false},
      {"text 1 1 caf\xC3\xA9 \xEE\x80\x80 opaque=FFE080", true},
      {"text 1 1 \xC3", false},
      {"text 1 1 \xED\xA0\x80", false},
      {"text 1 1 \xC0\x80", false},
      {"text 1 1 a opaque=XYZ123", false},
  };
  for (const auto &c : cases) {
    std::vector<SceneLine> lines;
    std::string error, report;
    // ParseScene takes even the bad lines, so the verdict comes from PlayScene's report and not
    // from here.
    ASSERT_TRUE(ParseScene(c.line, &lines, &error)) << error;
    GdiPlayer player;  // no document: a text line understood answers FALSE
    PlayScene(lines, &player, "", &report);
    EXPECT_EQ(report.find("not understood") == std::string::npos, c.understood) << c.line << ": " << report;
  }
}

// The scene's brushes reach the fills and each source goes with its translation to the
// device palette: on a banding probe the engine draws them into the band as given.
TEST_F(PlayerTest, SceneBrushesAndImagesReachTheDriverWithTheirTranslations) {
  std::vector<SceneLine> lines;
  std::string error;
  // The fills and images lie side by side in the top rows of the page, so the first band alone
  // shows them all. The brushed fills carry the colour 000000, which may appear only after "brush
  // none".
  ASSERT_TRUE(ParseScene("probe banding\ncreateDC\nstartDoc d\nstartPage\n"
                         "brush hatch 4 0000FF FFFFFF\nfill 0 0 32 32 000000\n"
                         "brush pattern 1 8 8 00FF00 FF0000\nfill 32 0 48 16 000000\n"
                         "brush solid 808080\nfill 48 0 56 8 000000\nbrush none\nfill 56 0 64 8 000000\n"
                         "image 1 64 0 96 8 16 1 palette=colours\nimage 4 96 0 128 8 16 1 palette=grey\n"
                         "image 24 160 0 128 8 16 1\nimage 24 160 0 192 8 16 8 mask\n"
                         "endPage\nendDoc\nclose\n",
                         &lines, &error));
  GdiPlayer player;
  std::string report;
  EXPECT_TRUE(PlayScene(lines, &player, BuildPath("lib/libprobe_driver.so"), &report)) << report;
  const ProbeReport r = Report();
  ASSERT_NE(r.band0, nullptr);
  auto pixel = [&r](LONG x, LONG y) {
    const BYTE *p = r.band0 + static_cast<ptrdiff_t>(r.bandStride) * y + 3 * x;
    return static_cast<ULONG>(p[2]) << 16 | static_cast<ULONG>(p[1]) << 8 | p[0];
  };
  EXPECT_EQ(pixel(4, 1), 0x0000FFu) << "the cross's upright";
  EXPECT_EQ(pixel(1, 4), 0x0000FFu) << "and its bar";
  EXPECT_EQ(pixel(1, 1), 0xFFFFFFu);
  EXPECT_EQ(pixel(32, 0), 0x00FF00u) << "the pattern's first pixel, in its first colour";
  EXPECT_EQ(pixel(33, 0), 0xFF0000u);
  EXPECT_EQ(pixel(50, 2), 0x808080u) << "the solid brush's colour over the fill's own";
  EXPECT_EQ(pixel(58, 2), 0x000000u) << "without a brush, the fill's colour";
  // Sixteen source columns on 32 device pixels make two pixels per column: x = 66 is column (66 -
  // 64) / 2 = 1, and x = 94 is column 15, the last.
  EXPECT_EQ(pixel(66, 2), 0x0000C0u) << "index 0 through the two-colour palette";
  EXPECT_EQ(pixel(94, 2), 0xFFFFFFu) << "index 1, the last entry";
  EXPECT_EQ(pixel(96, 2), 0x000000u) << "the grey ramp starts black";
  // Sixteen grey levels lie 255 / 15 = 17 apart, which is 0x11.
  EXPECT_EQ(pixel(98, 2), 0x111111u) << "and its index 1 is grey 17";
  // The target runs from x = 160 back to 128, so the source's first column covers pixels 158 and
  // 159.
  EXPECT_EQ(pixel(158, 2), 0xFF0000u) << "a mirrored stretch puts the source's first column right";
  std::vector<SceneLine> bad;
  // The first five lines ask for a hatch past the last style (5), an unknown pattern, an empty
  // source, a depth of 12 bits and an unknown word. They need only fail to report TRUE; the icm
  // line must be called not understood.
  ASSERT_TRUE(ParseScene("brush hatch 6 000000 FFFFFF\nbrush pattern 2 8 8 000000 FFFFFF\n"
                         "image 24 0 0 10 10 0 5\nimage 12 0 0 10 10 5 5\nimage 24 0 0 10 10 5 5 frob\nicm maybe\n",
                         &bad, &error));
  GdiPlayer other;
  report.clear();
  EXPECT_FALSE(PlayScene(bad, &other, "", &report));
  for (int line = 1; line <= 5; ++line)
    EXPECT_EQ(report.find("line " + std::to_string(line) + " " + bad[line - 1].verb + ": TRUE"), std::string::npos) << report;
  EXPECT_NE(report.find("line 6 icm: not understood"), std::string::npos) << report;
}

// The engine's stroker draws the scene's pens on the reference page: widths, each cap,
// dashes, a scaled width and a curve; the scene's clip limits every call.
TEST_F(PlayerTest, ScenePensAndClipsReachTheReferencePage) {
  std::vector<SceneLine> lines;
  std::string error;
  // Shapes are kept well apart so that each probe point below can be touched by one of them only.
  ASSERT_TRUE(ParseScene("probe\ncreateDC\nstartDoc d\nstartPage\n"
                         "pen 24 cap=butt\nstroke 0000FF 100 100 600 100\n"
                         "pen 24 cap=square\nstroke 0000FF 100 200 600 200\n"
                         "pen 24 cap=round join=round\nstroke 0000FF 100 300 600 300 600 500\n"
                         "pen 4 cap=butt style=10,10\nstroke FF0000 100 600 600 600\n"
                         "pen 4 cap=butt style=10,10 startgap\nstroke FF0000 100 650 600 650\n"
                         "pen 4 cap=butt scale=3,3\nstroke 00FF00 100 700 600 700\n"
                         "pen 0\ncurve 000000 100 800 200 700 300 900 400 800\n"
                         "clip 10 1000 50 1040\nfill 0 990 100 1050 FF0000\n"
                         "clip region uniq=0 10 1100 20 1110 30 1100 40 1110\nfillPath 00FF00 0 1090 100 1090 100 1120 0 1120\n"
                         "clip none\nfill 200 1000 210 1010 000000\nendPage\nendDoc\nclose\n",
                         &lines, &error))
      << error;
  GdiPlayer player;
  player.SetReference(true);
  std::string report;
  EXPECT_TRUE(PlayScene(lines, &player, BuildPath("lib/libprobe_driver.so"), &report)) << report;
  ASSERT_EQ(player.ReferencePages().size(), 1u);
  const SURFOBJ *page = player.ReferencePages()[0];
  struct Probe {
    LONG x, y;
    ULONG colour;
    const char *what;
  } probes[] = {
      {300, 110, 0x0000FF, "half of a width of 24 below the line"},
      {300, 114, 0xFFFFFF, "and no further"},
      {95, 100, 0xFFFFFF, "a butt cap ends at the point"},
      {95, 200, 0x0000FF, "a square cap reaches half the width past it"},
      {90, 300, 0x0000FF, "a round cap too, on the line"},
      {91, 310, 0xFFFFFF, "but not at its corner"},
      {608, 295, 0x0000FF, "a round join"},
      {105, 600, 0xFF0000, "the first dash"},
      {115, 600, 0xFFFFFF, "the first gap"},
      {105, 650, 0xFFFFFF, "a start gap"},
      {115, 650, 0xFF0000, "then the dash"},
      {300, 705, 0x00FF00, "a width of 4 scaled by 3"},
      {20, 1020, 0xFF0000, "inside the clip rectangle"},
      {5, 1020, 0xFFFFFF, "outside it"},
      {15, 1105, 0x00FF00, "inside the region's first rectangle"},
      {25, 1105, 0xFFFFFF, "between its rectangles"},
      {205, 1005, 0x000000, "after clip none"},
  };
  for (const Probe &p : probes) EXPECT_EQ(ReadPixel(page, p.x, p.y), p.colour) << p.what;
  bool curve = false;
  // The middle of this Bezier curve is x = (100 + 3*200 + 3*300 + 400) / 8 = 250 and y = 800. The
  // scan allows ten rows either way, since a thin line may round to a neighbouring row.
  for (LONG y = 790; y < 810 && !curve; ++y) curve = ReadPixel(page, 250, y) == 0;
  EXPECT_TRUE(curve) << "the curve passes its middle";
  std::vector<SceneLine> bad;
  ASSERT_TRUE(ParseScene("pen -1\npen 2 cap=flat\npen 2 style=a,b\npen 2 scale=1\nclip 1 2 3\nclip region uniq=x 1 2 3 4\n"
                         "curve 000000 1 2 3 4\n",
                         &bad, &error));
  GdiPlayer other;
  report.clear();
  EXPECT_FALSE(PlayScene(bad, &other, "", &report));
  for (size_t line = 1; line <= bad.size(); ++line)
    EXPECT_EQ(report.find("line " + std::to_string(line) + " " + bad[line - 1].verb + ": TRUE"), std::string::npos)
        << report;
}

TEST_F(PlayerTest, StretchOntoTheDeviceReachesDrvCopyBitsAsAHalftonedBitmap) {
  ProbeKnobs k{};
  k.hooks = HOOK_BITBLT | HOOK_COPYBITS;  // no stretch hooks
  Configure(k);
  GdiPlayer player;
  ASSERT_TRUE(player.Load(u"Probe"));
  ASSERT_TRUE(player.CreateDC());
  ASSERT_TRUE(player.StartDoc(u"doc"));
  ASSERT_TRUE(player.StartPage());
  SURFOBJ *grey = MakeBitmap(2, 2, BMF_8BPP);
  // Index 0 is black here, so every pixel that comes from the source can be told from the white of
  // the intermediate bitmap.
  std::memset(grey->pvBits, 0, grey->cjBits);
  SceneOp op;
  op.kind = SceneOp::kStretch;
  op.rect = RECTL{100, 100, 116, 108};
  op.source = RECTL{0, 0, 2, 2};
  op.bitmap = grey;
  ClearCallLog();
  ASSERT_TRUE(player.Draw(op));
  // The engine stretches into a bitmap of its own, in the surface's format and the target's size
  // of 16 by 8, and hands that to the driver's copy hook.
  EXPECT_EQ(CallNames(), (std::vector<std::string>{"EngStretchBlt", "DrvCopyBits"}));
  ProbeReport r = Report();
  EXPECT_EQ(r.copies, 1u);
  EXPECT_EQ(r.copyFormat, BMF_24BPP) << "the device surface's format";
  EXPECT_EQ(r.copySize.cx, 16);
  EXPECT_EQ(r.copySize.cy, 8);
  EXPECT_EQ(r.copyBlack, 16u * 8u) << "the stretched source, not the white it started as";
  FreeBitmap(grey);
}

TEST_F(PlayerTest, DriverOutputIsCapturedInChannelOrder) {
  ClearCapture();
  ASSERT_TRUE(InstallSpoolCapture());
  ProbeKnobs k{};
  k.spool = 1;
  Configure(k);
  GdiPlayer player;
  ASSERT_TRUE(player.Load(u"Probe"));
  ASSERT_TRUE(player.CreateDC());
  ASSERT_TRUE(player.StartDoc(u"doc"));
  ASSERT_TRUE(player.StartPage());
  ASSERT_TRUE(player.EndPage());
  ASSERT_TRUE(player.EndDoc());
  std::vector<CaptureCall> calls = CapturedCalls();
  std::vector<std::string> names;
  for (const CaptureCall &c : calls) names.push_back(c.name);
  // The second write comes after EndPage, so the capture must keep the writes and the page calls
  // in one common order.
  EXPECT_EQ(names, (std::vector<std::string>{"StartDocEx", "StartPage", "Write", "EndPage", "Write", "EndDoc", "Close"}));
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_NE(calls[0].args[0], 0) << "the printer handle the PDEV was given";
  EXPECT_GT(calls[0].args[1], 0) << "the spooler job";
  EXPECT_EQ(calls[1].offset, 0u);
  EXPECT_EQ(calls[3].offset, 13u);
  EXPECT_EQ(calls[6].offset, 27u);
  std::vector<uint8_t> bytes = CapturedBytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "page header\r\npage records\r\n");

  // A short write: the driver's page fails.
  ClearCapture();
  CaptureKnobs knobs;
  // Byte 20 lies in the second write, which covers 13 to 26, so the header still goes out whole
  // and the failure comes late in the page.
  knobs.shortWriteAt = 20;
  SetCaptureKnobs(knobs);
  ASSERT_TRUE(player.StartDoc(u"doc"));
  ASSERT_TRUE(player.StartPage());
  EXPECT_FALSE(player.EndPage());
  EXPECT_EQ(Report().aborted, 1);
  ASSERT_TRUE(player.EndDoc());

  // A spool module that cannot be loaded fails the document.
  KorvFailModuleLoad(u"QV7RS124.DLL", TRUE);
  ClearCallLog();
  EXPECT_FALSE(player.StartDoc(u"doc"));
  // The surface was already enabled when the driver's StartDoc failed, so the player has to take
  // it down itself; no EndDoc is sent for a document that never began.
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"EnableSurface", "StartDoc", "DisableSurface"}));
  EXPECT_EQ(player.Surface(), nullptr);
  // The forced load failure is lifted again, so that it does not reach into later tests.
  KorvFailModuleLoad(nullptr, FALSE);
  ClearCapture();
}

}  // namespace
