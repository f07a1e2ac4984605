// Banded pages: the band walk of DrvStartBanding and DrvNextBand over pages of the sample
// printer and of chosen heights, each band one image record with the banding mark, the band
// bitmap made white, the journaled page start; the banded test page, and a vector page of
// blits, drawn by the page renderer pixel for pixel as the engine's own reference rendering;
// the test page in vector mode drawn by it within a stated tolerance of that reference.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "pagestream/pagestream.h"
#include "pdev.h"
#include "platform_test/gdi_engine.h"
#include "render_fixture.h"
#include "surface.h"

namespace {

struct Band {
  int32_t x, y, w, h;
  uint8_t mark;  // byte 3 of the image record
};

struct BandedStream {
  bool ok = false;
  std::string error;
  std::vector<uint8_t> opcodes;
  std::vector<Band> bands;
  uint32_t pages = 0;
};

BandedStream ReadBanded() {
  BandedStream s;
  const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
  pagestream::Sink sink{};
  sink.user = &s;
  sink.record = [](void *user, const pagestream::Record &r) {
    BandedStream &b = *static_cast<BandedStream *>(user);
    b.opcodes.push_back(r.opcode);
    if (r.opcode == 0x60) b.pages += 1;
    if (r.opcode == 0x20)
      b.bands.push_back({r.u.image.dstX, r.u.image.dstY, r.u.image.dstW, r.u.image.dstH, r.u.image.formatMid});
    return true;
  };
  pagestream::Error error{};
  pagestream::DecodeStats stats{};
  s.ok = pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, &sink, &stats, &error);
  if (!s.ok) s.error = error.reason;
  return s;
}

class BandingTest : public korvtest::SpoolCaptureTest {
 protected:
  // A banded PDEV through DrvEnablePDEV and DrvCompletePDEV, its page `width` x `height`
  // dots, the band surface enabled and locked, the document started.
  bool Begin(LONG width, LONG height, korvtest::SettingValues values = {}) {
    values.push_back({174, 1});
    pdev_ = EnableWith(values, &info_);
    if (pdev_ == nullptr) return false;
    device_ = korvengine::MakeDevice(pdev_);
    Hook<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)(pdev_, device_);
    Pdev *p = reinterpret_cast<Pdev *>(pdev_);
    if (width > 0) p->surfaceWidth = width;
    if (height > 0) p->surfaceHeight = height;
    hsurf_ = Hook<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface)(pdev_);
    if (hsurf_ == nullptr) return false;
    band_ = EngLockSurface(hsurf_);
    surface_ = SURFOBJ{};
    surface_.dhpdev = pdev_;
    return band_ != nullptr &&
           Hook<PFN_DrvStartDoc>(INDEX_DrvStartDoc)(&surface_, const_cast<LPWSTR>(u"banded"), 7) != FALSE;
  }
  void End() {
    EXPECT_TRUE(Hook<PFN_DrvEndDoc>(INDEX_DrvEndDoc)(&surface_, 0));
    EngUnlockSurface(band_);
    Hook<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)(pdev_);
    Disable(pdev_);
    korvengine::FreeDevice(device_);
    EXPECT_EQ(korvengine::LeakReport(), "");
  }
  BOOL StartBanding(POINTL *pt) { return Hook<PFN_DrvStartBanding>(INDEX_DrvStartBanding)(band_, pt); }
  BOOL NextBand(POINTL *pt) { return Hook<PFN_DrvNextBand>(INDEX_DrvNextBand)(band_, pt); }
  // The whole walk of one page: the band tops asked for, until (-1, -1).
  std::vector<LONG> Walk() {
    std::vector<LONG> tops;
    POINTL pt{7, 7};
    EXPECT_TRUE(StartBanding(&pt));
    EXPECT_EQ(pt.x, 0);
    EXPECT_EQ(pt.y, 0);
    for (int n = 0; n < 40; ++n) {
      tops.push_back(pt.y);
      EXPECT_TRUE(NextBand(&pt));
      if (pt.x == -1 && pt.y == -1) break;
    }
    return tops;
  }
  static std::vector<LONG> Steps(LONG step, LONG last) {
    std::vector<LONG> v;
    for (LONG y = 0; y <= last; y += step) v.push_back(y);
    return v;
  }

  korvtest::PdevInfo info_;
  DHPDEV pdev_ = nullptr;
  HDEV device_ = nullptr;
  HSURF hsurf_ = nullptr;
  SURFOBJ *band_ = nullptr;
  SURFOBJ surface_{};
};

TEST_F(BandingTest, BandsOfTheSamplePrintersA4Page) {
  ASSERT_TRUE(Begin(0, 0));
  const Pdev *p = reinterpret_cast<const Pdev *>(pdev_);
  ASSERT_EQ(p->surfaceWidth, 4761);
  ASSERT_EQ(p->surfaceHeight, 6816);
  // r = 596, 307,200 / 596 = 515: bands of 544 lines.
  EXPECT_EQ(band_->sizlBitmap.cy, 544);
  ASSERT_TRUE(Hook<PFN_DrvStartPage>(INDEX_DrvStartPage)(&surface_));
  EXPECT_EQ(Walk(), Steps(544, 6528));
  End();
  const BandedStream s = ReadBanded();
  ASSERT_TRUE(s.ok) << s.error;
  ASSERT_EQ(s.bands.size(), 13u);
  for (size_t i = 0; i < s.bands.size(); ++i) {
    EXPECT_EQ(s.bands[i].y, static_cast<int32_t>(544 * i));
    EXPECT_EQ(s.bands[i].w, 4761);
    EXPECT_EQ(s.bands[i].h, 544);
    EXPECT_NE(s.bands[i].mark & 0x04, 0) << "the banding mark";
  }
  // The page: begin, the ROP of the banding start, the bands, end.
  ASSERT_GE(s.opcodes.size(), 3u);
  EXPECT_EQ(s.opcodes[0], 0x60);
  EXPECT_EQ(s.opcodes[1], 0x31);
  EXPECT_EQ(s.opcodes.back(), 0x61);
}

TEST_F(BandingTest, WalksOfChosenPageHeights) {
  struct Row {
    LONG width, height;
    LONG band, last;
  };
  // A 4960 x 7016 page: 512-line bands at 0 ... 6656 (14). A page of exactly two bands still
  // gets a third band starting at its bottom edge.
  const Row rows[] = {{4960, 7016, 512, 6656}, {4960, 1024, 512, 1024}, {4960, 300, 300, 300}};
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.width << " x " << r.height);
    korvengine::ClearCapture();
    ASSERT_TRUE(Begin(r.width, r.height));
    EXPECT_EQ(band_->sizlBitmap.cy, r.band);
    ASSERT_TRUE(Hook<PFN_DrvStartPage>(INDEX_DrvStartPage)(&surface_));
    const std::vector<LONG> tops = Walk();
    EXPECT_EQ(tops, Steps(r.band, r.last));
    End();
    const BandedStream s = ReadBanded();
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(s.pages, 1u) << "the last band sends the page";
    ASSERT_EQ(s.bands.size(), tops.size());
    for (size_t i = 0; i < tops.size(); ++i) {
      EXPECT_EQ(s.bands[i].y, tops[i]);
      EXPECT_EQ(s.bands[i].h, r.band);
    }
  }
}

TEST_F(BandingTest, EveryBandStartsWhiteAndCarriesWhatWasDrawn) {
  ASSERT_TRUE(Begin(640, 700));
  ASSERT_TRUE(Hook<PFN_DrvStartPage>(INDEX_DrvStartPage)(&surface_));
  ASSERT_EQ(band_->iBitmapFormat, static_cast<ULONG>(BMF_24BPP));
  std::memset(band_->pvBits, 0, band_->cjBits);
  POINTL pt{0, 0};
  ASSERT_TRUE(StartBanding(&pt));
  auto allWhite = [&]() {
    const BYTE *b = static_cast<const BYTE *>(band_->pvBits);
    for (ULONG i = 0; i < band_->cjBits; ++i)
      if (b[i] != 0xFF) return false;
    return true;
  };
  EXPECT_TRUE(allWhite());
  korvengine::WritePixel(band_, 3, 2, 0x000000);
  ASSERT_TRUE(NextBand(&pt));
  EXPECT_TRUE(allWhite());
  while (!(pt.x == -1 && pt.y == -1)) ASSERT_TRUE(NextBand(&pt));
  End();
  ASSERT_TRUE(ReadBanded().ok);
}

TEST_F(BandingTest, AJournaledPageStartsItselfAtTheBandingStart) {
  ASSERT_TRUE(Begin(4960, 1000, {{193, 1}}));
  ASSERT_NE(reinterpret_cast<Pdev *>(pdev_)->journaling, 0u);
  for (int page = 0; page < 2; ++page) {
    std::vector<LONG> tops = Walk();  // no DrvStartPage before either page
    EXPECT_EQ(tops.size(), 2u);
  }
  End();
  const BandedStream s = ReadBanded();
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_EQ(s.pages, 2u);
  EXPECT_EQ(s.bands.size(), 4u);
}

TEST_F(BandingTest, BandedTextIsTheEnginesAfterTheHooksChecks) {
  ASSERT_TRUE(Begin(640, 400));
  ASSERT_TRUE(Hook<PFN_DrvStartPage>(INDEX_DrvStartPage)(&surface_));
  POINTL pt{0, 0};
  ASSERT_TRUE(StartBanding(&pt));
  korvengine::FontSpec spec;
  spec.glyphs = korvengine::BoxGlyphs(128, 8, 12);
  FONTOBJ *font = korvengine::MakeFont(spec);
  korvengine::StringSpec text;
  text.text = u"AB";
  text.positions = {POINTL{20, 40}, POINTL{30, 40}};
  STROBJ *string = korvengine::MakeString(text);
  BRUSHOBJ *black = korvengine::MakeSolidBrush(0);
  auto textOut = [&](STROBJ *s) {
    return Hook<PFN_DrvTextOut>(INDEX_DrvTextOut)(band_, s, font, nullptr, nullptr, nullptr, black, nullptr, nullptr,
                                                  R2_COPYPEN);
  };
  Pdev *p = reinterpret_cast<Pdev *>(pdev_);
  korvengine::ClearCallLog();
  EngSetLastError(0);
  EXPECT_FALSE(textOut(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  p->suppressDrawing = 1;
  EXPECT_TRUE(textOut(string));
  p->suppressDrawing = 0;
  p->jobFlags |= PDEV_JOB_ABORTED;
  EXPECT_FALSE(textOut(string));
  p->jobFlags &= ~PDEV_JOB_ABORTED;
  EXPECT_TRUE(korvengine::CallNames("EngTextOut").empty()) << "none of these reach the engine";
  EXPECT_TRUE(textOut(string));
  EXPECT_EQ(korvengine::CallNames("EngTextOut").size(), 1u);
  EXPECT_NE(korvengine::ReadPixel(band_, 20, 40 - 12), 0xFFFFFFu) << "the glyph's frame is in the band";
  korvengine::FreeString(string);
  korvengine::FreeFont(font);
  korvengine::FreeBrush(black);
  while (!(pt.x == -1 && pt.y == -1)) ASSERT_TRUE(NextBand(&pt));
  End();
}

// The reference pixel as the page shows it: as it is in colour; on a monochrome job the
// driver sends grey rows, (306 R + 601 G + 117 B) >> 10.
ULONG Shown(ULONG rgb, bool colour) {
  if (colour) return rgb;
  const ULONG r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  const ULONG grey = (306 * r + 601 * g + 117 * b) >> 10;
  return (grey << 16) | (grey << 8) | grey;
}

// Pixels of the rendered stream that differ from the reference pages (shown as the job
// shows them), the pages drawn and the pixels inked; -1 differ when the stream does not draw.
struct Compared {
  int pages = 0;
  long long differ = -1;
  long long ink = 0;
};

Compared CompareWithReference(const std::vector<SURFOBJ *> &refs, bool colour) {
  struct Drawn {
    const std::vector<SURFOBJ *> &refs;
    bool colour;
    Compared result;
  } drawn{refs, colour, {}};
  drawn.result.differ = 0;
  const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
  pagestream::Error error{};
  const bool ok = pagestream::Render(
      bytes.data(), bytes.size(), nullptr, 0, 1, 0,
      [](void *user, uint32_t page, const pagestream::Raster &raster) {
        Drawn &d = *static_cast<Drawn *>(user);
        d.result.pages += 1;
        if (page < 1 || page > d.refs.size()) return false;
        const SURFOBJ *ref = d.refs[page - 1];
        if (raster.width != ref->sizlBitmap.cx || raster.height != ref->sizlBitmap.cy) return false;
        if (ref->iBitmapFormat != BMF_24BPP) return false;
        // The reference rows directly (blue, green, red a pixel): this runs over every pixel
        // of several pages, under the sanitizers too.
        for (int32_t y = 0; y < raster.height; ++y) {
          const uint8_t *row = static_cast<const uint8_t *>(ref->pvScan0) + static_cast<ptrdiff_t>(y) * ref->lDelta;
          const uint8_t *p = raster.pixels + static_cast<size_t>(y) * raster.width * 3;
          for (int32_t x = 0; x < raster.width; ++x, p += 3) {
            const uint8_t *q = row + static_cast<size_t>(x) * 3;
            if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF && q[0] == 0xFF && q[1] == 0xFF && q[2] == 0xFF) continue;
            const ULONG rgb = (static_cast<ULONG>(p[0]) << 16) | (static_cast<ULONG>(p[1]) << 8) | p[2];
            const ULONG want = (static_cast<ULONG>(q[2]) << 16) | (static_cast<ULONG>(q[1]) << 8) | q[0];
            if (rgb != Shown(want, d.colour)) d.result.differ += 1;
            if (rgb != 0xFFFFFF) d.result.ink += 1;
          }
        }
        return true;
      },
      &drawn, &error);
  EXPECT_TRUE(ok) << error.reason;
  if (!ok) drawn.result.differ = -1;
  return drawn.result;
}

// A scene played into a fresh DC of the sample printer with those settings, references on.
std::unique_ptr<korvengine::GdiPlayer> PlayWithReference(const std::u16string &printer, const std::vector<BYTE> &dm,
                                                         const std::vector<korvengine::SceneLine> &lines) {
  korvengine::ClearCapture();
  auto player = std::make_unique<korvengine::GdiPlayer>();
  player->SetReference(true);
  std::string report;
  const bool played = player->Load(printer) && player->CreateDC(reinterpret_cast<const DEVMODEW *>(dm.data())) &&
                      korvengine::PlayScene(lines, player.get(), std::string(), &report);
  EXPECT_TRUE(played) << report << player->Fault();
  return player;
}

TEST_F(BandingTest, TheBandedTestPageIsTheEnginesReference) {
  // The test page without its createDC and close: the DC here gets the DEVMODE.
  std::ifstream file(std::string(KORV_SOURCE_DIR) + "/samples/scenes/test-page.scene");
  std::stringstream text;
  text << file.rdbuf();
  std::vector<korvengine::SceneLine> all, lines;
  std::string parseError;
  ASSERT_TRUE(korvengine::ParseScene(text.str(), &all, &parseError)) << parseError;
  for (const korvengine::SceneLine &l : all)
    if (l.verb != "createDC" && l.verb != "close") lines.push_back(l);
  ASSERT_GT(lines.size(), 40u);
  for (const bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    // Colour rows need a colour machine (setting 234); the sample printer's default is 0.
    auto player = PlayWithReference(
        printer_, Devmode({{174, 1}, {15, colour ? 2u : 1u}, {234, colour ? 1u : 0u}}), lines);
    ASSERT_EQ(player->ReferencePages().size(), 4u);
    const Compared c = CompareWithReference(player->ReferencePages(), colour);
    EXPECT_EQ(c.pages, 4);
    EXPECT_EQ(c.differ, 0);
    EXPECT_GT(c.ink, 400 * 200) << "the page is drawn";
    player->Close();
  }
}

TEST_F(BandingTest, VectorBlitsAreTheEnginesReference) {
  // Fills, blits, stretches, copies and images of four depths sent as records on the vector
  // surface: the page renderer draws them as the engine does, pixel for pixel. (Paths and
  // text, not built yet on the vector surface, and hatch phases are left out.)
  const std::string scene =
      "startDoc vector\nstartPage\n"
      "fill 100 100 500 300 FF0000\nfill 300 500 900 1200 0000FF\nblit 100 400 500 700 000000\n"
      "stretch 600 400 1000 700 40 30\nimage 24 600 1200 1000 1500 64 48\nimage 8 1600 800 2000 1100 64 48\n"
      "image 1 100 1600 500 1900 64 48 palette=bw\nimage 4 1100 800 1500 1100 64 48 palette=grey\n"
      "copy 2000 6500 2400 6800 00AA00\nendPage\nendDoc\n";
  std::vector<korvengine::SceneLine> lines;
  std::string parseError;
  ASSERT_TRUE(korvengine::ParseScene(scene, &lines, &parseError)) << parseError;
  auto player = PlayWithReference(printer_, Devmode({{15, 2}, {234, 1}}), lines);
  ASSERT_EQ(player->ReferencePages().size(), 1u);
  const Compared c = CompareWithReference(player->ReferencePages(), true);
  EXPECT_EQ(c.pages, 1);
  EXPECT_EQ(c.differ, 0);
  EXPECT_GT(c.ink, 400 * 200);
  player->Close();
}


// One page of a vector-mode stream against its reference: the pixels that differ, those of
// them whose drawn colour the reference has nowhere within `radius` pixels (a shape moved
// further than an edge's width, a shape missing or a colour wrong), and the pixels inked.
struct PageDifference {
  long long differ = 0;
  long long far = 0;
  long long ink = 0;
  long long apartDiffer = 0;  // the rows counted apart (RowsApart), not in differ and far
  long long apartFar = 0;
};

// Whether the reference has `rgb` (blue, green, red bytes) within `radius` pixels of (x, y).
bool ReferenceHasNear(const SURFOBJ *ref, int32_t x, int32_t y, int32_t radius, const uint8_t *rgb) {
  const int32_t w = ref->sizlBitmap.cx, h = ref->sizlBitmap.cy;
  for (int32_t v = y - radius; v <= y + radius; ++v) {
    if (v < 0 || v >= h) continue;
    const uint8_t *row = static_cast<const uint8_t *>(ref->pvScan0) + static_cast<ptrdiff_t>(v) * ref->lDelta;
    for (int32_t u = x - radius; u <= x + radius; ++u) {
      if (u < 0 || u >= w) continue;
      const uint8_t *q = row + static_cast<size_t>(u) * 3;
      if (q[2] == rgb[0] && q[1] == rgb[1] && q[0] == rgb[2]) return true;
    }
  }
  return false;
}

// A band of rows of one page whose differences are counted apart, under their own bound.
struct RowsApart {
  uint32_t page;
  int32_t top, bottom;
};

// The rendered stream page by page against the reference pages; empty when it does not draw.
std::vector<PageDifference> DifferencesFromReference(const std::vector<SURFOBJ *> &refs, int32_t radius,
                                                     RowsApart apart) {
  struct Drawn {
    const std::vector<SURFOBJ *> &refs;
    int32_t radius;
    RowsApart apart;
    std::vector<PageDifference> pages;
  } drawn{refs, radius, apart, {}};
  const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
  pagestream::Error error{};
  const bool ok = pagestream::Render(
      bytes.data(), bytes.size(), nullptr, 0, 1, 0,
      [](void *user, uint32_t page, const pagestream::Raster &raster) {
        Drawn &d = *static_cast<Drawn *>(user);
        if (page < 1 || page > d.refs.size()) return false;
        const SURFOBJ *ref = d.refs[page - 1];
        if (raster.width != ref->sizlBitmap.cx || raster.height != ref->sizlBitmap.cy) return false;
        if (ref->iBitmapFormat != BMF_24BPP) return false;
        PageDifference diff;
        for (int32_t y = 0; y < raster.height; ++y) {
          const bool inApart = page == d.apart.page && y >= d.apart.top && y < d.apart.bottom;
          long long &differ = inApart ? diff.apartDiffer : diff.differ;
          long long &far = inApart ? diff.apartFar : diff.far;
          const uint8_t *row = static_cast<const uint8_t *>(ref->pvScan0) + static_cast<ptrdiff_t>(y) * ref->lDelta;
          const uint8_t *p = raster.pixels + static_cast<size_t>(y) * raster.width * 3;
          for (int32_t x = 0; x < raster.width; ++x, p += 3) {
            const uint8_t *q = row + static_cast<size_t>(x) * 3;
            if (p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF) diff.ink += 1;
            if (p[0] == q[2] && p[1] == q[1] && p[2] == q[0]) continue;
            differ += 1;
            if (!ReferenceHasNear(ref, x, y, d.radius, p)) far += 1;
          }
        }
        d.pages.push_back(diff);
        return true;
      },
      &drawn, &error);
  EXPECT_TRUE(ok) << error.reason;
  if (!ok) drawn.pages.clear();
  return drawn.pages;
}

TEST_F(BandingTest, TheVectorTestPageMatchesTheEnginesReferenceWithinItsTolerance) {
  // The test page in vector mode (image printing off), in colour on a colour machine, with
  // glyph download on (so the text goes as glyph bitmaps, which the page renderer draws as
  // they are, where characters in a printer face are drawn as boxes), drawn by the page
  // renderer against the engine's reference. The two draw some things each their own way, so
  // a page may differ by a stated count of pixels, and only where the reference has the drawn
  // colour within 2 pixels (an edge moved, not a shape lost or recoloured): page 1 the star's
  // edges (121 pixels measured), page 2 nothing (its lines of text pixel for pixel), page 3 the mirrored image's column sampling (2,400: two columns
  // in a hundred), page 4 the stars' edges, the curve, the wide lines' caps and joins and the
  // dashes (4,588, of which 256 are the geometric dashes' phase, further than 2 pixels from
  // a dash of the reference).
  // Page 3's brush row (rows 100 to 600) is counted apart: the engine tiles each brush at
  // the page's resolution, where the driver sends every brush as a 32 x 32 pattern made for
  // the printer: the hatches enlarged four times (lines four pixels wide, 32 apart), the 8 x 8
  // one-bit checkerboard as 2 x 2 squares, the 3 x 3 pattern resampled to an 8 x 8 tile, and
  // the 16-bit pattern with its own five-bit expansion (a channel of 31 is F7 where the
  // engine's is FF). Measured 257,464 pixels differ there; 89,714 are far, of which 80,000 are
  // the whole 16-bit box (its colours) and 9,714 the thick lines of the horizontal, vertical
  // and cross hatches. A brush drawn as one colour (a hatch box solid) is far everywhere the
  // other colour is drawn, well past the bound.
  std::ifstream file(std::string(KORV_SOURCE_DIR) + "/samples/scenes/test-page.scene");
  std::stringstream text;
  text << file.rdbuf();
  std::vector<korvengine::SceneLine> all, lines;
  std::string parseError;
  ASSERT_TRUE(korvengine::ParseScene(text.str(), &all, &parseError)) << parseError;
  for (const korvengine::SceneLine &l : all)
    if (l.verb != "createDC" && l.verb != "close") lines.push_back(l);
  auto player = PlayWithReference(printer_, Devmode({{15, 2}, {234, 1}, {375, 1}}), lines);
  ASSERT_EQ(player->ReferencePages().size(), 4u);
  const std::vector<PageDifference> pages = DifferencesFromReference(player->ReferencePages(), 2, {3, 100, 600});
  const long long brushRowDiffer = 265000, brushRowFar = 92000;
  struct Bound {
    long long differ, far, ink;
  };
  const Bound bounds[] = {{300, 0, 400000}, {0, 0, 20000}, {3000, 0, 500000}, {5500, 300, 500000}};
  ASSERT_EQ(pages.size(), 4u);
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "page " << i + 1);
    EXPECT_LE(pages[i].differ, bounds[i].differ);
    EXPECT_LE(pages[i].far, bounds[i].far);
    EXPECT_GE(pages[i].ink, bounds[i].ink) << "the page is drawn";
  }
  EXPECT_LE(pages[2].apartDiffer, brushRowDiffer) << "page 3's brush row";
  EXPECT_LE(pages[2].apartFar, brushRowFar) << "page 3's brush row";
  EXPECT_GT(pages[2].apartDiffer, 0) << "page 3's brush row is counted";
  player->Close();
}

}  // namespace
