// Image records from engine bitmaps of every depth in both row orders: formats and
// palettes, mirrored and reduced copies, the mask route, the writers for short memory, and
// no temporary bitmap left behind on any path, engine and heap failures included; every
// stream read back by the strict decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "draw_state.h"
#include "drawing_fixture.h"
#include "images.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/kernel_controls.h"

namespace {

using korvengine::EngineCall;
using korvengine::Override;
using korvengine::XlateKind;

// Entries run evenly from black to white: i * 255 / (n - 1) gives steps of 17 for n = 16 and i
// itself for n = 256. n must be at least 2, since 1 would divide by zero.
std::vector<ULONG> GreyRamp(ULONG n) {
  std::vector<ULONG> t(n);
  for (ULONG i = 0; i < n; ++i) {
    const ULONG g = i * 255 / (n - 1);
    t[i] = (g << 16) | (g << 8) | g;
  }
  return t;
}

// Owns the bitmaps and translations the tests make, so a test can leave at a failed ASSERT without
// freeing anything itself. Every helper that makes one records it here for TearDown.
class ImageTest : public DrawingTest {
 protected:
  // The tests' own objects are freed before the leak check, so whatever it still finds was left by
  // the drawing code. The base fixture is torn down after that check.
  void TearDown() override {
    for (SURFOBJ *s : bitmaps_) korvengine::FreeBitmap(s);
    for (XLATEOBJ *x : xlates_) korvengine::FreeXlate(x);
    ExpectNoLeaks();
    DrawingTest::TearDown();
  }
  // A bitmap whose pixel (x, y) is value(x, y).
  SURFOBJ *Source(LONG cx, LONG cy, ULONG format, const std::function<ULONG(LONG, LONG)> &value, bool topDown = true) {
    SURFOBJ *s = korvengine::MakeBitmap(cx, cy, format, topDown);
    // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
    // returning void. The explicit null return below takes the place of the early exit.
    EXPECT_NE(s, nullptr);
    if (s == nullptr) return nullptr;
    bitmaps_.push_back(s);
    for (LONG y = 0; y < cy; ++y)
      for (LONG x = 0; x < cx; ++x) korvengine::WritePixel(s, x, y, value(x, y));
    return s;
  }
  // Pixel (0, 0) holds a, and neighbours along a row or column alternate between a and b, so a
  // shift by one pixel shows up as swapped colours.
  SURFOBJ *Checkered(LONG cx, LONG cy, ULONG format, ULONG a, ULONG b, bool topDown = true) {
    return Source(cx, cy, format, [a, b](LONG x, LONG y) { return ((x + y) % 2) == 0 ? a : b; }, topDown);
  }
  XLATEOBJ *Xlate(XlateKind kind, const std::vector<ULONG> &table = {}, bool hostIcm = false) {
    XLATEOBJ *x = korvengine::MakeXlate(kind, table, hostIcm);
    xlates_.push_back(x);
    return x;
  }
  // Runs the stretch entry point with the whole bitmap as the default source rectangle. The
  // default rop4 has 0xCC, a plain copy, in both bytes, so a mask makes no difference to it. dest
  // is taken by value because the callee wants a pointer to a rectangle of its own.
  BOOL Stretch(SURFOBJ *source, RECTL dest, XLATEOBJ *xlate = nullptr, SURFOBJ *mask = nullptr, ROP4 rop4 = 0xCCCC,
               RECTL *sourceRect = nullptr) {
    RECTL src = sourceRect != nullptr ? *sourceRect : RECTL{0, 0, source->sizlBitmap.cx, source->sizlBitmap.cy};
    POINTL zero{0, 0};
    return ImageFromStretchBlt(&pdev_, xlate, source, nullptr, &zero, &dest, &src, mask, &zero, rop4);
  }
  // Expects exactly one image record (opcode 0x20) on the page. The count check is not fatal, so
  // callers must test the result for null, which comes back when there is no image at all. Callers
  // also keep the page in a local for as long as they use the pointer.
  static const SeenRecord *Only(const DecodedPage &page) {
    const auto images = page.Of(0x20);
    EXPECT_EQ(images.size(), 1u);
    return images.empty() ? nullptr : images[0];
  }
  // Pixel x of row y of a 24-bit record as 0x00RRGGBB.
  static ULONG Rgb(const SeenRecord *r, LONG x, LONG y) {
    const uint8_t *p = r->rows.data() + static_cast<size_t>(r->record.u.image.rowBytes) * y + 3 * x;
    return (static_cast<ULONG>(p[2]) << 16) | (static_cast<ULONG>(p[1]) << 8) | p[0];
  }

  // Both lists own what they point to until TearDown.
  std::vector<SURFOBJ *> bitmaps_;
  std::vector<XLATEOBJ *> xlates_;
};

TEST(ImageFormatTableTest, EachSourceFormatHasItsCodeAndTemporaryFormat) {
  struct Row {
    ULONG source;
    DWORD code;
    ULONG temp;
    BOOL forced;
  };
  // The 1, 4, 8 and 24-bpp formats keep their own format for the temporary bitmap. The rest,
  // format 0 included, are forced to 24 bpp with code 4.
  const Row rows[] = {{BMF_1BPP, 0, BMF_1BPP, FALSE},   {BMF_4BPP, 1, BMF_4BPP, FALSE},
                      {BMF_8BPP, 2, BMF_8BPP, FALSE},   {BMF_24BPP, 4, BMF_24BPP, FALSE},
                      {BMF_16BPP, 4, BMF_24BPP, TRUE},  {BMF_32BPP, 4, BMF_24BPP, TRUE},
                      {BMF_8RLE, 4, BMF_24BPP, TRUE},   {0, 4, BMF_24BPP, TRUE}};
  for (const Row &r : rows) {
    const ImageFormatRow &f = ImageFormatOf(r.source);
    EXPECT_EQ(f.code, r.code) << r.source;
    EXPECT_EQ(f.tempFormat, r.temp) << r.source;
    EXPECT_EQ(f.forced, r.forced) << r.source;
  }
}

// A ramp counts only when its length matches the format: 2 entries for 1 bpp, 16 for 4 bpp, 256
// for 8 bpp. A good ramp of another length is refused, as the last two rows show.
TEST(ImageFormatTableTest, GreyRampsAreExactlyTheThreeSizes) {
  struct Row {
    const char *name;
    ULONG format;
    std::vector<ULONG> table;
    BOOL grey;
  };
  std::vector<ULONG> almost = GreyRamp(16);
  // Entry 7 goes from 0x777777 to 0x777776: one blue bit off is enough to stop the table being
  // grey.
  almost[7] ^= 1;
  const Row rows[] = {
      {"black and white", BMF_1BPP, {0, 0xFFFFFF}, TRUE},
      {"two colours", BMF_1BPP, {0x0000FF, 0xFFFFFF}, FALSE},
      {"16 greys", BMF_4BPP, GreyRamp(16), TRUE},
      {"16 greys but one", BMF_4BPP, almost, FALSE},
      {"256 greys", BMF_8BPP, GreyRamp(256), TRUE},
      {"16 greys on 8 bpp", BMF_8BPP, GreyRamp(16), FALSE},
      {"2 greys on 4 bpp", BMF_4BPP, {0, 0xFFFFFF}, FALSE},
  };
  for (const Row &r : rows) {
    XLATEOBJ *x = korvengine::MakeXlate(XlateKind::kIndexed, r.table);
    EXPECT_EQ(IsGreyRamp(r.format, x), r.grey) << r.name;
    korvengine::FreeXlate(x);
  }
  // Having no translation at all is an accepted input and counts as not grey.
  EXPECT_FALSE(IsGreyRamp(BMF_1BPP, nullptr));
}

TEST_F(ImageTest, DeepSourcesGoOutAs24BitsAndGreyOnAMonochromeJob) {
  struct Row {
    const char *name;
    ULONG format;
    XlateKind kind;
    ULONG a, b;
    DWORD colourMachine;
    uint8_t flags;
  };
  // 0x7C00 and 0x001F are full red and full blue in 5-5-5. The low bits of flags are the format
  // code: 0x24 is code 4 (24 bits) with the no-palette bit 0x20, while 0x32 is code 2 (8 bits)
  // with 0x20 and a further bit, 0x10, seen here on the monochrome rows.
  const Row rows[] = {
      {"16 bpp, colour", BMF_16BPP, XlateKind::kRgb555, 0x7C00, 0x001F, 1, 0x24},
      {"32 bpp, colour", BMF_32BPP, XlateKind::kRgb32, 0xFF0000, 0x0000FF, 1, 0x24},
      {"16 bpp, monochrome", BMF_16BPP, XlateKind::kRgb555, 0x7C00, 0x001F, 0, 0x32},
      {"32 bpp, monochrome", BMF_32BPP, XlateKind::kRgb32, 0xFF0000, 0x0000FF, 0, 0x32},
  };
  for (const Row &r : rows) {
    pdev_.colourMachine = r.colourMachine;
    SURFOBJ *s = Checkered(6, 4, r.format, r.a, r.b);
    ASSERT_TRUE(Stretch(s, RECTL{100, 200, 112, 208}, Xlate(r.kind))) << r.name;
    const DecodedPage page = ClosePage();
    const SeenRecord *img = Only(page);
    ASSERT_NE(img, nullptr) << r.name;
    EXPECT_EQ(img->record.u.image.formatLow, r.flags) << r.name;
    EXPECT_EQ(img->palette.size(), 0u) << r.name;
    EXPECT_EQ(img->record.u.image.srcW, 6) << r.name;
    EXPECT_EQ(img->record.u.image.dstW, 12) << r.name;
    // Monochrome records hold one byte a pixel, so Rgb can only be used on the colour rows.
    if (r.colourMachine != 0) {
      EXPECT_EQ(Rgb(img, 0, 0), 0xFF0000u) << r.name;  // red, through the translation
      EXPECT_EQ(Rgb(img, 1, 0), 0x0000FFu) << r.name;
    }
    // Each row gets a page of its own, so that Only again finds a single image.
    NewPage();
  }
}

TEST_F(ImageTest, PalettesFollowTheTranslation) {
  struct Row {
    const char *name;
    ULONG format;
    std::vector<ULONG> table;
    size_t paletteBytes;
    uint8_t flags;
  };
  // A palette has three bytes an entry at the format's full size, whatever the table's length: 2 *
  // 3 = 6, 16 * 3 = 48, 256 * 3 = 768, the last even for three colours. Grey ramps send no palette
  // and set 0x20 instead.
  const Row rows[] = {
      {"1 bpp black and white", BMF_1BPP, {0, 0xFFFFFF}, 0, 0x20},
      {"1 bpp two colours", BMF_1BPP, {0x0000FF, 0x00FF00}, 6, 0x00},
      {"4 bpp grey ramp", BMF_4BPP, GreyRamp(16), 0, 0x21},
      {"4 bpp colours", BMF_4BPP, std::vector<ULONG>(16, 0x123456), 48, 0x01},
      {"8 bpp grey ramp", BMF_8BPP, GreyRamp(256), 0, 0x22},
      {"8 bpp three colours", BMF_8BPP, {0x010203, 0x040506, 0x070809}, 768, 0x02},
  };
  for (const Row &r : rows) {
    // The pixel values are only ever 0 or 1, which fit each depth and are valid indexes into each
    // table above.
    const ULONG mask = r.format == BMF_1BPP ? 1 : r.format == BMF_4BPP ? 15 : 255;
    SURFOBJ *s = Source(16, 3, r.format, [mask](LONG x, LONG y) { return static_cast<ULONG>(x + y) % 2 & mask; });
    ASSERT_TRUE(Stretch(s, RECTL{0, 0, 16, 3}, Xlate(XlateKind::kIndexed, r.table))) << r.name;
    const DecodedPage page = ClosePage();
    const SeenRecord *img = Only(page);
    ASSERT_NE(img, nullptr) << r.name;
    EXPECT_EQ(img->palette.size(), r.paletteBytes) << r.name;
    EXPECT_EQ(img->record.u.image.formatLow, r.flags) << r.name;
    // The palette at its format's full size: the entries, then zeros.
    for (size_t i = 0; i < img->palette.size(); ++i) {
      // Palette bytes run from the low byte of each entry up. Byte 4 is entry 1, byte 1, so
      // 0x040506 gives 0x05 there.
      const size_t entry = i / 3;
      const ULONG e = entry < r.table.size() ? r.table[entry] : 0;
      ASSERT_EQ(img->palette[i], static_cast<uint8_t>(e >> (8 * (i % 3)))) << r.name << " byte " << i;
    }
    if (r.paletteBytes == 6) {
      // Rows start at offset 62, right after the palette.
      EXPECT_EQ(img->bytes[62], img->rows[0]) << r.name;
      // Row 0 holds 0, 1, 0, 1 and so on, with the leftmost pixel in the high bit: 01010101 is
      // 0x55.
      EXPECT_EQ(img->bytes[62], 0x55) << r.name;
    }
    NewPage();
  }
}

// The record must carry an ordered destination, so the mirroring has to be done in the pixels
// themselves. This is checked for both row orders, as a bottom-up source already reverses its rows
// in memory.
TEST_F(ImageTest, MirroredDestinationsAreOrderedAndCopiedMirrored) {
  for (bool topDown : {true, false}) {
    SURFOBJ *s = Source(4, 2, BMF_24BPP, [](LONG x, LONG y) { return static_cast<ULONG>(0x10 * (x + 1) + y); }, topDown);
    // Left 10 is past right 6 and top 22 past bottom 20, so both axes are mirrored, at the
    // unscaled size of 4 x 2. Pixel (0, 0) must then be source pixel (3, 1): 0x10 * 4 + 1 = 0x41.
    ASSERT_TRUE(Stretch(s, RECTL{10, 22, 6, 20}));
    const DecodedPage page = ClosePage();
    const SeenRecord *img = Only(page);
    ASSERT_NE(img, nullptr);
    const pagestream::Rect d = img->record.u.image.dest;
    EXPECT_EQ(d.left, 6);
    EXPECT_EQ(d.top, 20);
    EXPECT_EQ(d.right, 10);
    EXPECT_EQ(d.bottom, 22);
    for (LONG y = 0; y < 2; ++y)
      for (LONG x = 0; x < 4; ++x)
        EXPECT_EQ(Rgb(img, x, y), static_cast<ULONG>(0x10 * (4 - x) + (1 - y))) << topDown << " " << x << "," << y;
    NewPage();
  }
}

// Source rectangles that hold none of the bitmap: nothing is drawn and nothing outside
// the bitmap is read (the engine refuses any call that would).
TEST_F(ImageTest, ASourceRectangleWhollyOutsideTheBitmapDrawsNothing) {
  SURFOBJ *s = Checkered(16, 8, BMF_24BPP, 0xFF0000, 0x0000FF);
  struct Row {
    const char *name;
    RECTL source;
  } rows[] = {{"right of it", {2000, 0, 2100, 8}}, {"below it", {0, 9, 16, 40}},
              {"left of it, mirrored", {-5, 0, -40, 8}}, {"above it", {0, -30, 16, -1}},
              {"empty", {4, 4, 4, 6}}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    RECTL src = row.source;
    // Cleared for each row, so the check below sees only the calls of this one stretch.
    korvengine::ClearCallLog();
    // Nothing to draw is a success, not a failure: the call returns TRUE and the page stays
    // without an image.
    EXPECT_TRUE(Stretch(s, RECTL{0, 0, 100, 50}, nullptr, nullptr, 0xCCCC, &src));
    EXPECT_TRUE(korvengine::CallNames("Eng").empty());
  }
  const DecodedPage page = ClosePage();
  EXPECT_TRUE(page.Of(0x20).empty());
}

TEST_F(ImageTest, ASourceOfSendableShapeGoesOutFromItsOwnRows) {
  for (bool topDown : {true, false}) {
    SURFOBJ *s = Source(5, 3, BMF_24BPP, [](LONG x, LONG y) { return static_cast<ULONG>(x * 16 + y); }, topDown);
    korvengine::ClearCallLog();
    ASSERT_TRUE(Stretch(s, RECTL{0, 0, 50, 30}));
    EXPECT_TRUE(korvengine::CallNames("EngCreateBitmap").empty());
    const DecodedPage page = ClosePage();
    const SeenRecord *img = Only(page);
    ASSERT_NE(img, nullptr);
    // Source values are x * 16 + y, so each pixel tells its place: (4, 0) is 64 and (1, 2) is 18.
    // A bottom-up bitmap sent in the wrong row order would give 16 for the second.
    EXPECT_EQ(Rgb(img, 4, 0), 64u);
    EXPECT_EQ(Rgb(img, 1, 2), 18u);
    NewPage();
  }
  // A source rectangle past the bitmap is cut to it, and then needs a copy.
  SURFOBJ *s = Source(5, 3, BMF_24BPP, [](LONG x, LONG y) { return static_cast<ULONG>(x * 16 + y); });
  // Columns 2 to 9 are cut to 2 to 5 and rows -4 to 3 to 0 to 3, leaving 3 x 3 pixels. Sent pixel
  // (0, 1) is then source (2, 1), 2 * 16 + 1 = 33.
  RECTL past{2, -4, 9, 3};
  korvengine::ClearCallLog();
  ASSERT_TRUE(Stretch(s, RECTL{0, 0, 30, 30}, nullptr, nullptr, 0xCCCC, &past));
  EXPECT_EQ(korvengine::CallNames("EngCreateBitmap").size(), 1u);
  const DecodedPage page = ClosePage();
  const SeenRecord *img = Only(page);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->record.u.image.srcW, 3);
  EXPECT_EQ(img->record.u.image.srcH, 3);
  EXPECT_EQ(Rgb(img, 0, 1), 33u);
}

TEST_F(ImageTest, ShrinkingImagesAreReducedOnlyWhenThePageIsNotEnlarged) {
  struct Row {
    const char *name;
    DWORD noEnlargement;
    BYTE rop;
    RECTL dest;
    LONG sentW, sentH;
  };
  // Only the first row meets all the conditions: noEnlargement set, ROP 0xCC and a destination
  // smaller than the source. The others send all 2000 x 1000 pixels and leave the scaling to the
  // record's destination size.
  const Row rows[] = {
      {"smaller on paper", 1, 0xCC, {0, 0, 500, 250}, 500, 250},
      {"larger on paper", 1, 0xCC, {0, 0, 4000, 2000}, 2000, 1000},
      {"smaller, page enlarged", 0, 0xCC, {0, 0, 500, 250}, 2000, 1000},
      {"smaller, another ROP", 1, 0x88, {0, 0, 500, 250}, 2000, 1000},
  };
  SURFOBJ *s = Checkered(2000, 1000, BMF_24BPP, 0x000000, 0xFFFFFF);
  for (const Row &r : rows) {
    pdev_.noEnlargement = r.noEnlargement;
    ASSERT_TRUE(StateSetRop(&pdev_, r.rop));
    ASSERT_TRUE(Stretch(s, r.dest)) << r.name;
    const DecodedPage page = ClosePage();
  const SeenRecord *img = Only(page);
    ASSERT_NE(img, nullptr) << r.name;
    EXPECT_EQ(img->record.u.image.srcW, r.sentW) << r.name;
    EXPECT_EQ(img->record.u.image.srcH, r.sentH) << r.name;
    // The destination width is the same whether or not the pixels were reduced; only the source
    // size in the record changes.
    EXPECT_EQ(img->record.u.image.dstW, r.dest.right) << r.name;
    NewPage();
  }
}

// Each masked draw makes four records: opcode 0x31 with ROP 0xEE, which ORs, the 1-bpp mask, 0x31
// with 0x88, which ANDs, then the colour image. The order matters, since the AND works on what the
// OR left on the page.
TEST_F(ImageTest, TheMaskRouteSendsTheMaskThenTheMaskedImage) {
  SURFOBJ *source = Checkered(8, 4, BMF_24BPP, 0x0000FF, 0x00FF00);
  // Columns 0 to 3 are set, so a mask row fits in one byte, 11110000, which is 0xF0.
  SURFOBJ *mask = Source(8, 4, BMF_1BPP, [](LONG x, LONG) { return x < 4 ? 1u : 0u; });
  std::vector<uint8_t> maskRows[2];
  int i = 0;
  // The low byte of a ROP4 applies where the mask is 1, the high byte where it is 0. 0xAACC copies
  // under the set bits and leaves the rest alone; 0xCCAA does the opposite, so its mask must go
  // out inverted.
  for (ROP4 rop4 : {0xAACCu, 0xCCAAu}) {
    ASSERT_TRUE(Stretch(source, RECTL{0, 0, 16, 8}, nullptr, mask, rop4));
    const DecodedPage page = ClosePage();
    EXPECT_EQ(page.Opcodes(), "31 20 31 20");
    ASSERT_EQ(page.records.size(), 4u);
    EXPECT_EQ(page.records[0].record.u.byte.value, 0xEE);
    EXPECT_EQ(page.records[1].record.u.image.code, 0);
    EXPECT_EQ(page.records[1].record.u.image.srcW, 8);
    EXPECT_EQ(page.records[1].record.u.image.dstW, 16);
    EXPECT_EQ(page.records[2].record.u.byte.value, 0x88);
    EXPECT_EQ(page.records[3].record.u.image.code, 4);
    // Copied out because the decoded page ends with this pass of the loop, and the two masks are
    // compared after it.
    maskRows[i++] = page.records[1].rows;
    // The draw state must name the last ROP sent, or a later drawing would skip a ROP it needs.
    EXPECT_EQ(pdev_.drawState.rop, 0x88);
    NewPage();
  }
  ASSERT_EQ(maskRows[0].size(), maskRows[1].size());
  EXPECT_EQ(maskRows[0][0], 0xF0);
  EXPECT_EQ(maskRows[1][0], 0x0F);  // 0xCCAA: the inverse
  // The masked image failing after the mask went out: the mask and its ROPs are given back,
  // for stretches and blits alike.
  korvengine::AddOverride(korvengine::Override{"EngStretchBltROP", 1, nullptr, 0, 0});
  // Taken before the failing calls; an unchanged count afterwards shows that the records already
  // written were withdrawn.
  const DWORD records = stream_.records;
  EXPECT_FALSE(Stretch(source, RECTL{0, 0, 16, 8}, nullptr, mask, 0xAACC));
  EXPECT_EQ(stream_.records, records);
  // With its ROP records withdrawn, the remembered ROP no longer matches the stream. Marking it
  // invalid makes the next drawing send its own.
  EXPECT_EQ(pdev_.drawState.ropValid, 0);
  // The blit's mask copy is the first EngBitBlt, the masked copy the second.
  korvengine::AddOverride(korvengine::Override{"EngBitBlt", 2, nullptr, 0, 0});
  RECTL target{0, 0, 8, 4};
  POINTL zero{0, 0};
  EXPECT_FALSE(ImageFromBitBlt(&pdev_, nullptr, source, nullptr, &target, &zero, mask, &zero, 0xAACC));
  EXPECT_EQ(stream_.records, records);
  EXPECT_EQ(pdev_.drawState.ropValid, 0);
}

TEST_F(ImageTest, ShortMemoryGivesAReducedImage) {
  // No 300 x 300 temporary bitmap, a 150 x 150 one.
  SURFOBJ *s = Checkered(300, 300, BMF_16BPP, 0x7FFF, 0);
  // Call number 0 with a condition refuses every matching call, here each bitmap 300 wide, so a
  // retry at full size fails too while one 150 wide succeeds.
  korvengine::AddOverride(Override{"EngCreateBitmap", 0, [](const EngineCall &c) { return c.args[0] == 300; }, 0, 0});
  ASSERT_TRUE(Stretch(s, RECTL{0, 0, 600, 600}, Xlate(XlateKind::kRgb555)));
  korvengine::ClearOverrides();
  const DecodedPage page = ClosePage();
  const SeenRecord *img = Only(page);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->record.u.image.srcW, 150);
  EXPECT_EQ(img->record.u.image.srcH, 150);
  // formatHigh 0x02 goes with the halved source size, here and in the next test. The destination
  // stays 600 wide, so the image covers the same area.
  EXPECT_EQ(img->record.u.image.formatHigh, 0x02);
  EXPECT_EQ(img->record.u.image.dstW, 600);
}

TEST_F(ImageTest, LargeDeepSourcesGoOutFromTheirRowsAtHalfSize) {
  // Blue holds the low byte of x and green the low byte of y, so a sent pixel shows which source
  // pixel it came from.
  SURFOBJ *s = Source(3000, 2000, BMF_32BPP, [](LONG x, LONG y) { return static_cast<ULONG>((y & 0xFF) << 8 | (x & 0xFF)); });
  // Refuses bitmaps 2000 rows high, the full height of the source; lower ones can still be made.
  korvengine::AddOverride(Override{"EngCreateBitmap", 0, [](const EngineCall &c) { return c.args[1] == 2000; }, 0, 0});
  ASSERT_TRUE(Stretch(s, RECTL{0, 0, 3000, 2000}, Xlate(XlateKind::kRgb32)));
  korvengine::ClearOverrides();
  const DecodedPage page = ClosePage();
  const SeenRecord *img = Only(page);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->record.u.image.srcW, 1500);
  EXPECT_EQ(img->record.u.image.srcH, 1000);
  EXPECT_EQ(img->record.u.image.formatHigh, 0x02);
  EXPECT_EQ(img->record.u.image.formatLow, 0x24);
  // Reduction keeps every second pixel of every second row instead of averaging. Sent pixel (100,
  // 7) must be source (200, 14), which is 0x0EC8. The samples reach the first and last rows and
  // columns.
  for (LONG k : {0L, 1L, 7L, 999L})
    for (LONG j : {0L, 1L, 100L, 1499L})
      ASSERT_EQ(Rgb(img, j, k), static_cast<ULONG>(((2 * k) & 0xFF) << 8 | ((2 * j) & 0xFF))) << j << "," << k;
}

TEST_F(ImageTest, SourceRowsCarryTheWholePaletteAndWithdrawWhenShort) {
  // Indexes stay within 0 to 2, the entries the three-colour table has.
  SURFOBJ *s = Source(7, 5, BMF_8BPP, [](LONG x, LONG y) { return static_cast<ULONG>(x + y) % 3; });
  XLATEOBJ *three = Xlate(XlateKind::kIndexed, {0x010203, 0x040506, 0x070809});
  RECTL src{0, 0, 7, 5};
  RECTL dest{0, 0, 70, 50};
  // Called directly rather than through Stretch, as that would take this writer only when its
  // temporary bitmap fails. It returns null on failure.
  ASSERT_NE(ImageFromSourceRows(&pdev_, s, &src, &dest, three, nullptr, nullptr, FALSE), nullptr);
  SURFOBJ *wide = Checkered(40, 4, BMF_32BPP, 0xFFFFFF, 0);
  RECTL wideSrc{0, 0, 40, 4};
  // The one-row bitmap cannot be made: nothing of the record stays.
  korvengine::AddOverride(Override{"EngCreateBitmap", 1, nullptr, 0, 0});
  EXPECT_EQ(ImageFromSourceRows(&pdev_, wide, &wideSrc, &dest, nullptr, nullptr, nullptr, FALSE), nullptr);
  korvengine::ClearOverrides();
  // The same call works once the override is gone, so the failure before it left the stream fit
  // for use.
  EXPECT_EQ(ImageFromSourceRows(&pdev_, wide, &wideSrc, &dest, nullptr, nullptr, nullptr, FALSE) != nullptr, true);
  const DecodedPage page = ClosePage();
  const auto images = page.Of(0x20);
  // The 8-bpp image and the repeated 32-bpp one; the failed attempt must add none.
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0]->palette.size(), 768u);
  // Byte 6 is the low byte of entry 2, 0x070809. The three entries fill bytes 0 to 8, and zeros
  // follow to 768.
  EXPECT_EQ(images[0]->palette[6], 0x09);
  for (size_t i = 9; i < 768; ++i) ASSERT_EQ(images[0]->palette[i], 0) << i;
  EXPECT_EQ(images[0]->record.u.image.formatLow, 0x02);
  EXPECT_EQ(images[1]->record.u.image.srcW, 40);
  EXPECT_EQ(Rgb(images[1], 0, 0), 0xFFFFFFu);
}

TEST_F(ImageTest, CopiesAndBlitsTakeTheirOwnRoutes) {
  SURFOBJ *s = Source(100, 80, BMF_24BPP, [](LONG x, LONG y) { return static_cast<ULONG>(x << 8 | y); });
  // An unscaled part inside a 24-bpp bitmap: straight from its rows, no temporary bitmap.
  korvengine::ClearCallLog();
  POINTL origin{5, 7};
  // A 10 x 6 area taken from (5, 7) ends at (15, 13), well inside the 100 x 80 bitmap.
  RECTL dest{30, 40, 40, 46};
  ASSERT_TRUE(ImageFromCopyBits(&pdev_, nullptr, s, &origin, &dest));
  EXPECT_TRUE(korvengine::CallNames("EngCreateBitmap").empty());
  // Past the bitmap's edge: the temporary route, cut to the bitmap.
  POINTL late{95, 0};
  ASSERT_TRUE(ImageFromCopyBits(&pdev_, nullptr, s, &late, &dest));
  // A blit of a same-sized 4-bpp source and a forced 16-bpp one.
  SURFOBJ *four = Source(6, 2, BMF_4BPP, [](LONG x, LONG) { return static_cast<ULONG>(x); });
  POINTL zero{0, 0};
  RECTL target{1, 2, 7, 4};
  ASSERT_TRUE(ImageFromBitBlt(&pdev_, Xlate(XlateKind::kIndexed, GreyRamp(16), true), four, nullptr, &target, &zero,
                              nullptr, nullptr, 0xCCCC));
  SURFOBJ *sixteen = Checkered(6, 2, BMF_16BPP, 0x7FFF, 0);
  ASSERT_TRUE(ImageFromBitBlt(&pdev_, Xlate(XlateKind::kRgb555), sixteen, nullptr, &target, &zero, nullptr, nullptr,
                              0xCCCC));
  // A blit with no source point, and here no translation either, returns FALSE and adds no record,
  // so the count below stays at four.
  EXPECT_FALSE(ImageFromBitBlt(&pdev_, nullptr, four, nullptr, &target, nullptr, nullptr, nullptr, 0xCCCC));
  const DecodedPage page = ClosePage();
  const auto images = page.Of(0x20);
  ASSERT_EQ(images.size(), 4u);
  // The rows sent start at the copied part itself, so srcX is 0 although the part begins at column
  // 5. Its first pixel is source (5, 7) and its last, (9, 5), is source (14, 12).
  EXPECT_EQ(images[0]->record.u.image.srcX, 0);
  EXPECT_EQ(images[0]->record.u.image.srcW, 10);
  EXPECT_EQ(images[0]->record.u.image.dstX, 30);
  EXPECT_EQ(Rgb(images[0], 0, 0), static_cast<ULONG>(5 << 8 | 7));
  EXPECT_EQ(Rgb(images[0], 9, 5), static_cast<ULONG>(14 << 8 | 12));
  EXPECT_EQ(images[1]->record.u.image.srcW, 5);
  EXPECT_EQ(Rgb(images[1], 4, 0), static_cast<ULONG>(99 << 8 | 0));
  EXPECT_EQ(images[2]->record.u.image.formatLow, 0x80 | 0x20 | 0x01);  // from a blit, no palette, 4 bits
  EXPECT_EQ(images[2]->record.u.image.formatMid, 0x08);                 // host ICM
  EXPECT_EQ(images[3]->record.u.image.formatLow, 0x80 | 0x20 | 0x04);
}

TEST_F(ImageTest, AnImageThatCannotBeReservedFails) {
  // The page buffer's first block is full and the heap has no block for another: neither
  // writer can place the image, and nothing of it stays.
  const DWORD room = static_cast<DWORD>(stream_.current->end - stream_.current->write);
  BYTE *filler = StreamAllocRecord(&stream_, room - 4);
  ASSERT_NE(filler, nullptr);
  // Kept so the filler can be withdrawn later, which gives its room back to the page.
  const RecordStart fillerStart = RecordStartAt(&stream_, filler, room - 4);
  SURFOBJ *s = Checkered(64, 64, BMF_24BPP, 0, 0xFFFFFF);
  const DWORD records = stream_.records;
  // Refuses heap requests above 4096 bytes; smaller ones still succeed.
  KorvFailAllocationsAbove(4096);
  const BOOL direct = Stretch(s, RECTL{0, 0, 64, 64});
  // Left 64 and right 0 mirror the image, which rules out sending the source's own rows.
  const BOOL copied = Stretch(s, RECTL{64, 0, 0, 64});  // through a temporary bitmap
  KorvFailAllocationsAbove(0);
  EXPECT_FALSE(direct);
  EXPECT_FALSE(copied);
  EXPECT_EQ(stream_.records, records);
  // Failing to place one image must not abort the job; the stretch further down relies on the
  // stream still working.
  EXPECT_EQ(pdev_.jobFlags & PDEV_JOB_ABORTED, 0u);
  RecordWithdraw(&stream_, fillerStart);  // the filler goes, so the page can be read back
  EXPECT_TRUE(Stretch(s, RECTL{0, 0, 64, 64}));
  EXPECT_EQ(ClosePage().Of(0x20).size(), 1u);
}

TEST_F(ImageTest, EveryFailureOnEveryPathLeavesNoBitmap) {
  // Bottom-up 8 bpp, with indexes 1 and 2 both inside the three-entry table below.
  SURFOBJ *source = Checkered(9, 6, BMF_8BPP, 1, 2, false);
  SURFOBJ *mask = Checkered(9, 6, BMF_1BPP, 1, 0);
  XLATEOBJ *xlate = Xlate(XlateKind::kIndexed, {0x0000FF, 0x00FF00, 0xFF0000});
  // Mirrored, masked and translated: every step of the route is taken.
  auto run = [&] { return Stretch(source, RECTL{20, 0, 2, 12}, xlate, mask, 0xAACC); };
  // One undisturbed run first, logged from empty, so that the counts below are exactly the calls a
  // single run makes. They set how many failures to inject for each service.
  korvengine::ClearCallLog();
  ASSERT_TRUE(run());
  const std::vector<std::string> services = {"EngCreateBitmap", "EngAssociateSurface", "EngLockSurface",
                                             "EngEraseSurface", "EngBitBlt", "EngStretchBltROP"};
  std::vector<size_t> counts;
  for (const std::string &name : services) counts.push_back(korvengine::CallNames(name).size());
  // The take-over rule below rests on this: the first temporary bitmap is the mask's and the
  // second the image's.
  ASSERT_EQ(counts[0], 2u);  // the mask and the image
  // The baseline for every leak comparison, since the test's bitmaps stay alive until TearDown.
  const std::string held = korvengine::LeakReport();  // the test's own bitmaps
  for (size_t i = 0; i < services.size(); ++i)
    for (uint32_t nth = 1; nth <= counts[i]; ++nth) {
      korvengine::AddOverride(Override{services[i], nth, nullptr, 0, 0});
      // Without the image's temporary bitmap the source rows take over.
      const bool rowsTakeOver = nth == 2 && i < 3;
      EXPECT_EQ(run() != FALSE, rowsTakeOver) << services[i] << " " << nth;
      korvengine::ClearOverrides();
      EXPECT_EQ(korvengine::LeakReport(), held) << services[i] << " " << nth;
    }
  // Each heap allocation on the way refused in turn (stream blocks, the palette).
  for (DWORD n = 1; n <= 12; ++n) {
    KorvFailAllocationAfter(n);
    // The result is ignored, as it may differ with the allocation refused, and a high n may refuse
    // none. Only the leak check counts here.
    run();
    KorvFailAllocationAfter(0);
    EXPECT_EQ(korvengine::LeakReport(), held) << "allocation " << n;
  }
  // After all the failed and withdrawn draws, the page must still decode from start to end.
  EXPECT_TRUE(ClosePage().ok);
}

}  // namespace
