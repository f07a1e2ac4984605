// The blit hooks on a PDEV of their own: the fill route's brush, colour, mix and ROP for the
// ROP4s GDI sends, the image route, the hooks' common start (PDEV check, suppressed drawing,
// abort), the copies out of the device surface and the engine's halftone under the one-bit
// monochrome condition; every page read back by the strict decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blits.h"
#include "clip.h"
#include "draw_state.h"
#include "drawing_fixture.h"
#include "platform_test/gdi_engine.h"

namespace {

using korvengine::EngineCall;

class BlitTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    target_.iType = STYPE_DEVICE;
    // The clip cache a PDEV makes at enable: without it every trivial clip resends its reset.
    pdev_.clipCache = ClipCacheCreate(&pdev_);
    ASSERT_NE(pdev_.clipCache, nullptr);
  }
  void TearDown() override {
    ClipCacheFree(&pdev_, static_cast<ClipCache *>(pdev_.clipCache));
    pdev_.clipCache = nullptr;
    for (SURFOBJ *s : bitmaps_) korvengine::FreeBitmap(s);
    for (BRUSHOBJ *b : brushes_) korvengine::FreeBrush(b);
    ExpectNoLeaks();
    DrawingTest::TearDown();
  }
  SURFOBJ *Bitmap(LONG cx, LONG cy, ULONG format, ULONG value) {
    SURFOBJ *s = korvengine::MakeBitmap(cx, cy, format);
    EXPECT_NE(s, nullptr);
    bitmaps_.push_back(s);
    for (LONG y = 0; y < cy; ++y)
      for (LONG x = 0; x < cx; ++x) korvengine::WritePixel(s, x, y, value);
    return s;
  }
  BRUSHOBJ *Solid(ULONG colour) {
    BRUSHOBJ *b = korvengine::MakeSolidBrush(colour);
    brushes_.push_back(b);
    return b;
  }
  BOOL Fill(ROP4 rop4, BRUSHOBJ *brush = nullptr, CLIPOBJ *clip = nullptr) {
    POINTL origin{0, 0};
    return DrvBitBlt(&target_, nullptr, nullptr, clip, nullptr, &rect_, nullptr, nullptr, brush, &origin, rop4);
  }
  BOOL Blit(SURFOBJ *source, ROP4 rop4, SURFOBJ *mask = nullptr) {
    POINTL from{0, 0}, origin{0, 0};
    return DrvBitBlt(&target_, source, mask, nullptr, nullptr, &rect_, &from, mask != nullptr ? &from : nullptr,
                     nullptr, &origin, rop4);
  }
  BOOL Stretch(SURFOBJ *source, ULONG mode, SURFOBJ *dest = nullptr) {
    RECTL from{0, 0, source->sizlBitmap.cx, source->sizlBitmap.cy};
    POINTL origin{0, 0};
    return DrvStretchBlt(dest != nullptr ? dest : &target_, source, nullptr, nullptr, nullptr, nullptr, &origin,
                         &rect_, &from, nullptr, mode);
  }
  BOOL StretchRop(SURFOBJ *source, ROP4 rop4) {
    RECTL from{0, 0, source->sizlBitmap.cx, source->sizlBitmap.cy};
    POINTL origin{0, 0};
    return DrvStretchBltROP(&target_, source, nullptr, nullptr, nullptr, nullptr, &origin, &rect_, &from, nullptr,
                            COLORONCOLOR, nullptr, rop4);
  }
  BOOL Copy(SURFOBJ *source, SURFOBJ *dest = nullptr) {
    POINTL from{0, 0};
    return DrvCopyBits(dest != nullptr ? dest : &target_, source, nullptr, nullptr, &rect_, &from);
  }
  // Records written since the page began, the page left open.
  size_t Written() const { return pdev_.stream.records; }

  RECTL rect_{100, 200, 164, 232};
  std::vector<SURFOBJ *> bitmaps_;
  std::vector<BRUSHOBJ *> brushes_;
};

TEST_F(BlitTest, FillRouteStateForEachRop4) {
  struct Row {
    ROP4 rop4;
    bool brush;  // a solid brush of 0x563412 (blue 0x56), its record bytes blue, green, red
    uint8_t first[3], mode, rop;
    bool second;
  };
  const Row rows[] = {
      {0x0000, false, {0x00, 0x00, 0x00}, 2, 0xFF, true},  // black
      {0xFFFF, false, {0xFF, 0xFF, 0xFF}, 2, 0x00, true},  // white
      {0x5555, false, {0xFF, 0xFF, 0xFF}, 2, 0x55, true},  // invert, white colours
      {0xF0F0, true, {0x56, 0x34, 0x12}, 2, 0xCC, true},   // pattern copy: the brush colour, opaque
      {0xAAF0, true, {0x56, 0x34, 0x12}, 1, 0xCC, false},  // pattern over an untouched background
      {0x0F0F, true, {0x56, 0x34, 0x12}, 2, 0x33, true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << "rop4 0x" << r.rop4);
    StateCacheClear(&pdev_);
    ASSERT_TRUE(Fill(r.rop4, r.brush ? Solid(0x563412) : nullptr));
    const DecodedPage page = ClosePage();
    EXPECT_EQ(page.Opcodes(), "40 30 32 31 10");
    const auto colours = page.Of(0x30);
    ASSERT_EQ(colours.size(), 1u);
    const auto &c = colours[0]->record.u.color;
    EXPECT_EQ(std::vector<uint8_t>(c.rgb[0], c.rgb[0] + 3), std::vector<uint8_t>(r.first, r.first + 3));
    EXPECT_EQ(c.hasSecond, r.second);
    if (r.second && !r.brush) {
      EXPECT_EQ(std::vector<uint8_t>(c.rgb[1], c.rgb[1] + 3), std::vector<uint8_t>(3, 0xFF));
    }
    EXPECT_EQ(page.Of(0x32)[0]->record.u.byte.value, r.mode);
    EXPECT_EQ(page.Of(0x31)[0]->record.u.byte.value, r.rop);
    const SeenRecord &fill = *page.Of(0x10)[0];
    EXPECT_EQ(fill.record.length, 40u);
    EXPECT_EQ(fill.record.u.rect.operation, 1);
    ASSERT_TRUE(fill.record.u.rect.hasSecond);
    EXPECT_EQ(fill.record.u.rect.rect.left, rect_.left);
    EXPECT_EQ(fill.record.u.rect.rect.bottom, rect_.bottom);
    EXPECT_EQ(fill.record.u.rect.second.top, rect_.top);
    EXPECT_EQ(fill.record.u.rect.second.right, rect_.right);
    NewPage();
  }
}

TEST_F(BlitTest, RunsOfFillsSendOnlyTheRectangles) {
  BRUSHOBJ *brush = Solid(0x563412);
  ASSERT_TRUE(Fill(0xF0F0, brush));
  ASSERT_TRUE(Fill(0xF0F0, brush));
  ASSERT_TRUE(Fill(0xAAAA, brush));  // the destination left as it is: nothing at all
  EXPECT_EQ(ClosePage().Opcodes(), "40 30 32 31 10 10");
}

TEST_F(BlitTest, ImageRouteWithASource) {
  struct Row {
    ROP4 rop4;
    bool mask;
    uint8_t mode, rop;
  };
  // 0xCCAA without a mask is a plain copy; a background byte of 0xAA makes it transparent.
  const Row rows[] = {{0xCCCC, false, 2, 0xCC}, {0xCCAA, false, 2, 0xCC}, {0xAACC, false, 1, 0xCC},
                      {0x6666, false, 2, 0x66}};
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << "rop4 0x" << r.rop4);
    StateCacheClear(&pdev_);
    SURFOBJ *source = Bitmap(64, 32, BMF_24BPP, 0x00FF00);
    ASSERT_TRUE(Blit(source, r.rop4));
    const DecodedPage page = ClosePage();
    EXPECT_EQ(page.Opcodes(), "32 31 30 20");
    EXPECT_EQ(page.Of(0x32)[0]->record.u.byte.value, r.mode);
    EXPECT_EQ(page.Of(0x31)[0]->record.u.byte.value, r.rop);
    const auto &c = page.Of(0x30)[0]->record.u.color;
    EXPECT_EQ(std::vector<uint8_t>(c.rgb[0], c.rgb[0] + 3), std::vector<uint8_t>(3, 0xFF));
    const auto &image = page.Of(0x20)[0]->record.u.image;
    EXPECT_NE(image.formatLow & 0x80, 0) << "marked as a bit-block transfer";
    EXPECT_EQ(image.dstX, rect_.left);
    EXPECT_EQ(image.dstW, 64);
    NewPage();
  }
}

TEST_F(BlitTest, CommonStartOfEveryHook) {
  SURFOBJ *source = Bitmap(8, 8, BMF_24BPP, 0);
  auto all = [&]() {
    return std::vector<BOOL>{Fill(0x0000), Blit(source, 0xCCCC), Stretch(source, COLORONCOLOR),
                             StretchRop(source, 0xCCCC), Copy(source)};
  };
  pdev_.suppressDrawing = 1;
  EXPECT_EQ(all(), std::vector<BOOL>(5, TRUE));
  EXPECT_EQ(Written(), 1u) << "only the page-begin record";
  pdev_.suppressDrawing = 0;
  pdev_.jobFlags |= PDEV_JOB_ABORTED;
  EXPECT_EQ(all(), std::vector<BOOL>(5, FALSE));
  EXPECT_EQ(Written(), 1u);
  pdev_.jobFlags &= ~PDEV_JOB_ABORTED;
  pdev_.headGuard = 0;
  EngSetLastError(0);
  EXPECT_EQ(all(), std::vector<BOOL>(5, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  pdev_.headGuard = PDEV_GUARD;
  EXPECT_EQ(ClosePage().Opcodes(), "");
}

TEST_F(BlitTest, CopiesOutOfTheDeviceSurface) {
  // Read back from the device surface: white, and no record.
  SURFOBJ *dest = Bitmap(200, 300, BMF_24BPP, 0x000000);
  dest->dhpdev = reinterpret_cast<DHPDEV>(&pdev_);
  korvengine::ClearCallLog();
  ASSERT_TRUE(Copy(&target_, dest));
  const auto log = korvengine::CallLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].service, "EngEraseSurface");
  EXPECT_EQ(log[0].args[0], 0xFFFFFFFFll);
  EXPECT_EQ(korvengine::ReadPixel(dest, 100, 200), 0xFFFFFFu);
  EXPECT_EQ(korvengine::ReadPixel(dest, 99, 200), 0u);
  // A bitmap into a bitmap is not the driver's, nor a stretch out of the device surface.
  EXPECT_FALSE(Copy(Bitmap(8, 8, BMF_24BPP, 0), dest));
  EXPECT_FALSE(Stretch(&target_, COLORONCOLOR));
  // A copy into the device surface is an image after ROP 0xCC.
  ASSERT_TRUE(Copy(Bitmap(64, 32, BMF_24BPP, 0x0000FF)));
  const DecodedPage page = ClosePage();
  EXPECT_EQ(page.Opcodes(), "31 20");
  EXPECT_EQ(page.Of(0x31)[0]->record.u.byte.value, 0xCC);
}

TEST_F(BlitTest, StretchOnTheVectorSurfaceSendsOnlyTheRopAndTheImage) {
  SURFOBJ *source = Bitmap(32, 16, BMF_24BPP, 0xFF0000);
  ASSERT_TRUE(Stretch(source, COLORONCOLOR));
  ASSERT_TRUE(StretchRop(source, 0xAACC));
  const DecodedPage page = ClosePage();
  EXPECT_EQ(page.Opcodes(), "31 20 32 30 20");
  EXPECT_EQ(page.Of(0x32)[0]->record.u.byte.value, 1);
}

TEST_F(BlitTest, EngineHalftonesUnderTheOneBitMonochromeCondition) {
  struct Row {
    SHORT banding, colourProcess, oneBitSurface;
    DWORD colourMode;
    int64_t mode, adjustment;  // as EngStretchBlt gets them; mode -1: the engine is not called
  };
  const Row rows[] = {
      {1, 1, 0, 1, HALFTONE, 0},        // banded, one bit: halftone whatever was asked
      {1, 2, 0, 1, COLORONCOLOR, 0},    // banded in colour: as asked
      {0, 1, 1, 1, HALFTONE, 1},        // setting 379 and one bit: halftone, the identity adjustment
      {0, 1, 1, 2, -1, 0},              // 379 in colour: the driver's own image
      {0, 1, 0, 1, -1, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << "banding " << r.banding << " process " << r.colourProcess << " 379 "
                                    << r.oneBitSurface << " dmColor " << r.colourMode);
    pdev_.banding = r.banding;
    pdev_.colourProcess = r.colourProcess;
    pdev_.oneBitSurface = r.oneBitSurface;
    pdev_.colourMode = r.colourMode;
    SURFOBJ *dest = Bitmap(200, 300, r.colourProcess == 1 && r.colourMode == 1 ? BMF_1BPP : BMF_24BPP, 1);
    dest->dhpdev = reinterpret_cast<DHPDEV>(&pdev_);
    SURFOBJ *source = Bitmap(16, 16, BMF_24BPP, 0x808080);
    korvengine::ClearCallLog();
    Stretch(source, COLORONCOLOR, dest);
    std::vector<EngineCall> stretches;
    for (const EngineCall &c : korvengine::CallLog())
      if (c.service == "EngStretchBlt") stretches.push_back(c);
    if (r.mode < 0) {
      EXPECT_TRUE(stretches.empty());
      continue;
    }
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(stretches[0].args[0], r.mode);
    EXPECT_EQ(stretches[0].args[2], r.adjustment);
  }
  pdev_.banding = 0;
  EXPECT_TRUE(ClosePage().ok);
  EXPECT_EQ(kDefaultColorAdjustment.caSize, 24);
  EXPECT_EQ(kDefaultColorAdjustment.caReferenceWhite, 10000);
}

TEST_F(BlitTest, BandedBitBltIsTheEngines) {
  pdev_.banding = 1;
  SURFOBJ *band = Bitmap(200, 300, BMF_24BPP, 0);
  band->dhpdev = reinterpret_cast<DHPDEV>(&pdev_);
  POINTL origin{0, 0};
  korvengine::ClearCallLog();
  ASSERT_TRUE(DrvBitBlt(band, nullptr, nullptr, nullptr, nullptr, &rect_, nullptr, nullptr, nullptr, &origin, 0xFFFF));
  EXPECT_EQ(korvengine::CallNames("EngBitBlt"), std::vector<std::string>{"EngBitBlt"});
  EXPECT_EQ(korvengine::ReadPixel(band, 120, 210), 0xFFFFFFu);
  pdev_.banding = 0;
  EXPECT_EQ(ClosePage().Opcodes(), "");
}

TEST_F(BlitTest, AFillUnderAnOverLimitComplexClipGoesOutAsSpans) {
  // 1251 rectangles of two rows: a clip path of 5004 curves, over the limit with setting 458.
  std::vector<RECTL> rects;
  for (LONG i = 0; i < 1251; ++i) rects.push_back(RECTL{10, i * 4, 50 + i % 7, i * 4 + 2});
  CLIPOBJ *clip = korvengine::MakeClip(rects, 9);
  korvengine::ClearCallLog();
  pdev_.pathSetting = 1;
  ASSERT_TRUE(Fill(0x0000, nullptr, clip));
  EXPECT_EQ(korvengine::CallNames("EngDeletePath").size(), 1u);
  // Within the limit (setting 458 off) the span route asks for no path: the clip goes out as
  // the clip path (the clip selection's own request) and the fill as a rectangle.
  pdev_.pathSetting = 0;
  ASSERT_TRUE(Fill(0x0000, nullptr, clip));
  EXPECT_EQ(korvengine::CallNames("CLIPOBJ_ppoGetPath").size(), 2u);
  korvengine::FreeClip(clip);
  const DecodedPage page = ClosePage();
  EXPECT_EQ(page.Opcodes(), "40 30 32 31 13 13 12 10");
  const auto spans = page.Of(0x13);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0]->record.u.spans.count, 2000u);
  EXPECT_EQ(spans[0]->record.u.spans.flags, 0x02);
  EXPECT_EQ(spans[1]->record.u.spans.count, 502u);
  EXPECT_EQ(spans[1]->record.u.spans.flags, 0x0C);
  EXPECT_EQ(spans[1]->record.u.spans.target.left, rect_.left);
}

}  // namespace
