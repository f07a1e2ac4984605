// Drawing of checked pages: fills, clip, images, dashed lines, fill rules, glyphs,
// ROPs and patterns on small pages, and the averaging scale.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pagestream/pagestream.h"
#include "stream_writer.h"

namespace {

struct Page {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  int count = 0;
  uint32_t rgbAt(int x, int y) const {
    const uint8_t *p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (static_cast<uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
  }
};

bool Keep(void *user, uint32_t, const pagestream::Raster &r) {
  Page &p = *static_cast<Page *>(user);
  p.width = r.width;
  p.height = r.height;
  p.rgb.assign(r.pixels, r.pixels + static_cast<size_t>(r.width) * r.height * 3);
  ++p.count;
  return true;
}

Page Draw(const Bytes &records, int32_t size = 100, int scale = 1) {
  Page page;
  Bytes stream = JobOf({PageOf(Cat({PageBegin(size, size), records, PageEnd()}))});
  pagestream::Error error;
  bool ok = pagestream::Render(stream.data(), stream.size(), nullptr, 0, scale, 0, Keep, &page, &error);
  EXPECT_TRUE(ok) << error.reason;
  return page;
}

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlack = 0;

// Which x of row y hold the colour, as "a-b" runs.
std::string Runs(const Page &p, int y, uint32_t colour) {
  std::string out;
  for (int x = 0; x < p.width; ++x) {
    if (p.rgbAt(x, y) != colour) continue;
    int start = x;
    while (x + 1 < p.width && p.rgbAt(x + 1, y) == colour) ++x;
    if (!out.empty()) out.append(" ");
    out.append(std::to_string(start)).append("-").append(std::to_string(x));
  }
  return out;
}

TEST(PageDraw, RectangleExcludesRightAndBottomAndObeysTheClip) {
  Page p = Draw(Cat({Solid(kRed), Rop(0xCC), RectRec(1, 10, 10, 20, 20)}));
  EXPECT_EQ(p.rgbAt(10, 10), kRed);
  EXPECT_EQ(p.rgbAt(19, 19), kRed);
  EXPECT_EQ(p.rgbAt(20, 20), kWhite);
  EXPECT_EQ(p.rgbAt(9, 10), kWhite);

  Page clipped = Draw(Cat({Solid(kRed), RectRec(5, 15, 15, 30, 30), RectRec(1, 10, 10, 20, 20)}));
  EXPECT_EQ(clipped.rgbAt(12, 12), kWhite);
  EXPECT_EQ(clipped.rgbAt(15, 15), kRed);
  EXPECT_EQ(clipped.rgbAt(19, 19), kRed);

  Page reset = Draw(Cat({Solid(kRed), RectRec(5, 15, 15, 30, 30), ClipReset(), RectRec(1, 10, 10, 20, 20)}));
  EXPECT_EQ(reset.rgbAt(12, 12), kRed);

  Page untouched = Draw(Cat({Solid(kRed), RectRec(6, 10, 10, 20, 20)}));
  EXPECT_EQ(untouched.rgbAt(12, 12), kWhite);
}

TEST(PageDraw, DefaultsAreSolidBlackCopy) {
  Page p = Draw(RectRec(1, 0, 0, 2, 2));
  EXPECT_EQ(p.rgbAt(1, 1), kBlack);
}

TEST(PageDraw, ImageScaledThroughItsFormat) {
  Page bgr = Draw(ImageRec(0x04, 0, 0, 2, 1, 2, 1, {}, {0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0}));
  EXPECT_EQ(bgr.rgbAt(0, 0), 0x112233u);
  EXPECT_EQ(bgr.rgbAt(1, 0), 0x445566u);
  EXPECT_EQ(bgr.rgbAt(2, 0), kWhite);

  // The same image stretched to 4 x 2: each source pixel covers two columns.
  Page wide = Draw(ImageRec(0x04, 10, 10, 4, 2, 2, 1, {}, {0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0}));
  EXPECT_EQ(Runs(wide, 11, 0x112233u), "10-11");
  EXPECT_EQ(Runs(wide, 11, 0x445566u), "12-13");

  // One-bit rows through a palette of B, G, R entries.
  Page palette = Draw(ImageRec(0x00, 0, 0, 8, 1, 8, 1, {0, 0, 0xFF, 0xFF, 0, 0}, {0xF0, 0, 0, 0}));
  EXPECT_EQ(Runs(palette, 0, 0x0000FFu), "0-3");
  EXPECT_EQ(Runs(palette, 0, kRed), "4-7");

  // Without a palette: grey (4-bit index x 17).
  Page grey = Draw(ImageRec(0x21, 0, 0, 2, 1, 2, 1, {}, {0x3F, 0, 0, 0}));
  EXPECT_EQ(grey.rgbAt(0, 0), 0x333333u);
  EXPECT_EQ(grey.rgbAt(1, 0), kWhite);
}

TEST(PageDraw, DashedWidthOneLine) {
  Pts line{{{{0, 50}, {64, 50}}}};
  Page p = Draw(Cat({Solid(kBlack), LineStyle(1, 1, 0xFFFF0000), PathRec(0x00, line)}));
  EXPECT_EQ(Runs(p, 50, kBlack), "0-15 32-47");
  EXPECT_EQ(Runs(p, 49, kBlack), "");

  // Unit 2 doubles every dash; an offset of 8 bits starts inside the first dash.
  Page unit2 = Draw(Cat({Solid(kBlack), LineStyle(2, 1, 0xFFFF0000), PathRec(0x00, line)}));
  EXPECT_EQ(Runs(unit2, 50, kBlack), "0-31");
  Page offset = Draw(Cat({Solid(kBlack), LineStyle(1, 1, 0xFFFF0000), Bytes{0x34, 8, 0, 0}, PathRec(0x00, line)}));
  EXPECT_EQ(Runs(offset, 50, kBlack), "0-7 24-39 56-63");

  // Solid line: the last point's pixel is excluded.
  Page solid = Draw(Cat({Solid(kBlack), PathRec(0x00, line)}));
  EXPECT_EQ(Runs(solid, 50, kBlack), "0-63");
}

TEST(PageDraw, LinesReachingFarOffThePageKeepTheirDashes) {
  // From x = -64 to far past the right edge: the dash phase at x = 0 is that of 64 pixels in.
  Pts line{{{{-64, 10}, {1 << 26, 10}}}};
  Page thin = Draw(Cat({Solid(kBlack), LineStyle(1, 1, 0xFFFF0000), PathRec(0x00, line)}));
  EXPECT_EQ(Runs(thin, 10, kBlack), "0-15 32-47 64-79 96-99");
  Page wide = Draw(Cat({Solid(kBlack), LineStyle(1, 4, 0xFFFF0000), Bytes{0x35, 1, 0, 0}, PathRec(0x00, line)}));
  EXPECT_EQ(Runs(wide, 10, kBlack), "0-15 32-47 64-79 96-99");
}

TEST(PageDraw, CurvesAndCharacterOutlines) {
  // A closed shape: a Bezier from (10, 50) over controls (10, 0), (90, 0) to (90, 50),
  // then a line back; its top at x = 50 is y = 12.5.
  W curve;
  curve.u8(0x11).u8(0).u8(0x01).u8(0).u32(0).rect(10, 0, 90, 50).u32(7 + 3 + 3);
  curve.u32(2).i32(10 * 16).i32(50 * 16).u32(1).i32(10 * 16).i32(0).i32(90 * 16).i32(0).i32(90 * 16).i32(50 * 16);
  curve.u32(0).i32(10 * 16).i32(50 * 16);
  Page p = Draw(Cat({Solid(kRed), curve.len32().b}));
  EXPECT_EQ(p.rgbAt(50, 13), kRed);
  EXPECT_EQ(p.rgbAt(50, 11), kWhite);
  EXPECT_EQ(p.rgbAt(12, 40), kRed);

  // An outline character: a 4 x 4 square in 1/16 pixels, placed at (x, y).
  W outline;
  outline.u8(0x51).u8(0).u8(1).u8(0).u32(0).rect(20, 30, 24, 34).i32(20).i32(30).u16('o').zeros(2).u32(3 * 3 + 3);
  outline.u32(3).i32(0).i32(0).u32(0).i32(64).i32(0).u32(0).i32(64).i32(64).u32(0).i32(0).i32(64);
  Page o = Draw(Cat({Solid(kRed), outline.len32().b}));
  EXPECT_EQ(Runs(o, 31, kRed), "20-23");
  EXPECT_EQ(Runs(o, 34, kRed), "");

  // Character text: the outline of its rectangle.
  Page c = Draw(Cat({Solid(kRed), W().u8(0x51).zeros(3).u32(36).rect(10, 10, 15, 14).i32(10).i32(10).u16('A').zeros(2).b}));
  EXPECT_EQ(Runs(c, 10, kRed), "10-14");
  EXPECT_EQ(Runs(c, 11, kRed), "10-10 14-14");
  EXPECT_EQ(Runs(c, 13, kRed), "10-14");
  EXPECT_EQ(Runs(c, 14, kRed), "");
}

TEST(PageDraw, WideLineCoversItsWidth) {
  Pts line{{{{10, 50}, {60, 50}}}};
  Page butt = Draw(Cat({Solid(kBlack), LineStyle(1, 6, ~0u), Bytes{0x35, 1, 0, 0}, PathRec(0x00, line)}));
  EXPECT_EQ(Runs(butt, 47, kBlack), "10-59");
  EXPECT_EQ(Runs(butt, 52, kBlack), "10-59");
  EXPECT_EQ(Runs(butt, 53, kBlack), "");
  Page square = Draw(Cat({Solid(kBlack), LineStyle(1, 6, ~0u), Bytes{0x35, 2, 0, 0}, PathRec(0x00, line)}));
  EXPECT_EQ(Runs(square, 50, kBlack), "7-62");
  Page round = Draw(Cat({Solid(kBlack), LineStyle(1, 6, ~0u), Bytes{0x35, 0, 0, 0}, PathRec(0x00, line)}));
  EXPECT_EQ(Runs(round, 50, kBlack), "7-62");
  EXPECT_EQ(Runs(round, 47, kBlack), "9-60");  // the round end is narrower near the edge
}

TEST(PageDraw, FillRulesOfAPentagram) {
  // Star drawn point to point: its centre pentagon winds twice.
  Pts star{{{{50, 10}, {74, 82}, {12, 36}, {88, 36}, {26, 82}, {50, 10}}}};
  Page evenOdd = Draw(Cat({Solid(kRed), PathRec(0x01, star)}));
  Page nonZero = Draw(Cat({Solid(kRed), PathRec(0x02, star)}));
  EXPECT_EQ(evenOdd.rgbAt(50, 50), kWhite);
  EXPECT_EQ(nonZero.rgbAt(50, 50), kRed);
  EXPECT_EQ(evenOdd.rgbAt(50, 20), kRed);  // a point of the star
  EXPECT_EQ(nonZero.rgbAt(50, 20), kRed);
  EXPECT_EQ(nonZero.rgbAt(5, 5), kWhite);

  // Stroke and fill: the stroke takes the third colour.
  Pts square{{{{20, 20}, {40, 20}, {40, 40}, {20, 40}}}};
  Page both = Draw(Cat({ColorRec(0x11, {kRed, 0x0000FF}), PathRec(0x0B, square)}));
  EXPECT_EQ(both.rgbAt(30, 30), kRed);
  EXPECT_EQ(both.rgbAt(30, 20), 0x0000FFu);
  EXPECT_EQ(both.rgbAt(20, 30), 0x0000FFu);  // closed: the last side is stroked too

  // A clip path (non-zero) limits a later fill.
  Page clip = Draw(Cat({PathRec(0x05, star), Solid(kRed), RectRec(1, 0, 0, 100, 100)}));
  EXPECT_EQ(clip.rgbAt(50, 50), kRed);
  EXPECT_EQ(clip.rgbAt(5, 5), kWhite);
}

TEST(PageDraw, SpansFillWithinTheirTarget) {
  Bytes spans = W().u8(0x13).u8(0).u8(0x0A).u8(0).u32(36).rect(5, 0, 100, 100)
                    .u16(3).u16(0).u16(9).u16(4).u16(7).u16(7).b;
  Page p = Draw(Cat({Solid(kRed), spans}));
  EXPECT_EQ(Runs(p, 3, kRed), "5-9");
  EXPECT_EQ(Runs(p, 4, kRed), "7-7");
}

TEST(PageDraw, GlyphsPlacedByPositions) {
  Bytes font = FontRec(0x56, 0x2000, "Mincho");
  Page p = Draw(Cat({Solid(kBlack), font, GlyphDef(0x08, 'a', 8, 1, {0xFF}, 0),
                     GlyphPositions(0x08, 0, 0, {{0, 0, 'a'}, {10, 0, 'a'}})}));
  EXPECT_EQ(Runs(p, 0, kBlack), "0-7 10-17");

  // A run-length glyph drawn as a cached bitmap, then again by reference.
  Page rle = Draw(Cat({Solid(kBlack), font, GlyphBitmap(0x08, 'b', 20, 30, 8, 2, {0x80, 0xFF}, 2),
                       GlyphBitmap(0x48, 'b', 40, 30, 8, 2, {}, 0)}));
  EXPECT_EQ(Runs(rle, 30, kBlack), "20-27 40-47");
  EXPECT_EQ(Runs(rle, 31, kBlack), "20-27 40-47");
}

TEST(PageDraw, RopsAndPatterns) {
  // P xor D (0x5A) with red over white gives cyan, then over red gives white.
  Page x = Draw(Cat({Solid(kRed), Rop(0x5A), RectRec(1, 0, 0, 10, 10), RectRec(1, 5, 0, 15, 10)}));
  EXPECT_EQ(x.rgbAt(2, 2), 0x00FFFFu);
  EXPECT_EQ(x.rgbAt(7, 2), kWhite);
  EXPECT_EQ(x.rgbAt(12, 2), 0x00FFFFu);
  // 0x00 and 0xFF paint the colour itself.
  Page black = Draw(Cat({Solid(kRed), Rop(0x00), RectRec(1, 0, 0, 10, 10)}));
  EXPECT_EQ(black.rgbAt(2, 2), kRed);

  // A one-bit pattern, first row 0xFF00: the first colour on 1 bits, the second on 0
  // bits in opaque mode, nothing there in transparent mode.
  Bytes bits(32, 0);
  bits[0] = 0xFF;
  Bytes pat = Pattern(0x80, 16, bits);
  Page opaque = Draw(Cat({ColorRec(0x09, {kRed, 0x00FF00}), pat, RectRec(1, 0, 0, 32, 2)}));
  EXPECT_EQ(Runs(opaque, 0, kRed), "0-7 16-23");
  EXPECT_EQ(Runs(opaque, 0, 0x00FF00u), "8-15 24-31");
  EXPECT_EQ(Runs(opaque, 1, 0x00FF00u), "0-31");
  Page transparent = Draw(Cat({ColorRec(0x09, {kRed, 0x00FF00}), Mix(1), pat, RectRec(1, 0, 0, 32, 2)}));
  EXPECT_EQ(Runs(transparent, 0, kWhite), "8-15 24-99");
  // A 24-bit pattern of B, G, R pixels, tiled from the page origin.
  Bytes colourBits(16 * 16 * 3, 0xFF);
  colourBits[0] = 0x11; colourBits[1] = 0x22; colourBits[2] = 0x33;
  Page tiled = Draw(Cat({Pattern(0x81, 16, colourBits), RectRec(1, 8, 0, 40, 1)}));
  EXPECT_EQ(Runs(tiled, 0, 0x332211u), "16-16 32-32");
  EXPECT_EQ(tiled.rgbAt(8, 0), kWhite);
  // Back to solid.
  Page solid = Draw(Cat({Solid(kRed), pat, Bytes{0x40, 0, 0, 1, 0, 0, 0, 0}, RectRec(1, 0, 0, 32, 2)}));
  EXPECT_EQ(Runs(solid, 1, kRed), "0-31");
}

TEST(PageDraw, ScaleAveragesAndDropsTheEdge) {
  Page p = Draw(Cat({Solid(kBlack), RectRec(1, 0, 0, 1, 1)}), 10, 4);
  ASSERT_EQ(p.width, 2);
  ASSERT_EQ(p.height, 2);
  // One black pixel of sixteen: (15 x 255 + 0) / 16 rounded.
  EXPECT_EQ(p.rgbAt(0, 0), 0xEFEFEFu);
  EXPECT_EQ(p.rgbAt(1, 1), kWhite);
}

TEST(PageDraw, PagesWithoutPageBeginAreNotDrawnAndBadSizesFail) {
  Page p;
  Bytes stream = Cat({JobHeader(), PageOf(Cat({PageBegin(4, 4), PageEnd()})), Block(0xF5, PageEnd()), Block(0xF1, {})});
  ASSERT_TRUE(pagestream::Render(stream.data(), stream.size(), nullptr, 0, 1, 0, Keep, &p, nullptr));
  EXPECT_EQ(p.count, 1);
  Page only;
  ASSERT_TRUE(pagestream::Render(stream.data(), stream.size(), nullptr, 0, 1, 2, Keep, &only, nullptr));
  EXPECT_EQ(only.count, 0);

  Bytes huge = JobOf({PageOf(Cat({PageBegin(100000, 100000), PageEnd()}))});
  pagestream::Error error;
  EXPECT_FALSE(pagestream::Render(huge.data(), huge.size(), nullptr, 0, 1, 0, Keep, &p, &error));
  EXPECT_NE(std::string(error.reason).find("cannot be drawn"), std::string::npos) << error.reason;
  EXPECT_FALSE(pagestream::Render(stream.data(), stream.size(), nullptr, 0, 3, 0, Keep, &p, &error));
}

}  // namespace
