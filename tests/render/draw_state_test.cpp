// The drawing state of the vector surface: the mix and ROP tables row by row, the records
// the send-if-changed caches let through for runs of primitives, brushes realized into
// 32 x 32 device patterns from hatches and every pattern format, the dither answer and the
// colour transform of the ICM hooks; every stream read back by the strict decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw_state.h"
#include "drawing_fixture.h"
#include "images.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/icm_controls.h"
#include "platform_test/kernel_controls.h"
#include "render_fixture.h"

namespace {

using korvengine::EngineCall;
using korvengine::Override;

// Codes 2 to 15 give (code - 1) times 0x11: 2 gives 0x11 and 15 gives 0xEE. Zero and values above
// 16 fall back to 0xCC, the byte that code 13 also gives.
TEST(MixTablesTest, MixToRopGivesEachCodesRopByte) {
  // The pen takes the source's place in codes 2 to 15; 1 is black and 16 white.
  struct Row {
    ULONG code;
    BYTE rop;
  };
  const Row rows[] = {{0, 0xCC},  {1, 0xFF},  {2, 0x11},  {3, 0x22},  {4, 0x33},  {5, 0x44},  {6, 0x55},
                      {7, 0x66},  {8, 0x77},  {9, 0x88},  {10, 0x99}, {11, 0xAA}, {12, 0xBB}, {13, 0xCC},
                      {14, 0xDD}, {15, 0xEE}, {16, 0x00}, {17, 0xCC}, {255, 0xCC}, {0x10D, 0xCC}};
  for (const Row &r : rows) EXPECT_EQ(MixToRop(r.code), r.rop) << r.code;
}

// Maps the two bytes of a ROP4 separately: the low byte gives the low mix byte and the high byte
// the high one. A byte that isn't one of the sixteen gives 0 in its own half and leaves the other
// half as it is.
TEST(MixTablesTest, Rop4ToMixMapsPatternRopsAndNothingElse) {
  // In order of mix code, so the entry at index 12, 0xF0, belongs to code 13.
  const BYTE rop3s[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                          0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
  for (ULONG code = 1; code <= 16; ++code) {
    const BYTE rop = rop3s[code - 1];
    EXPECT_EQ(Rop4ToMix(rop | (rop << 8)), code | (code << 8)) << std::hex << int(rop);
    EXPECT_EQ(Rop4ToMix(0xCC00u | rop), code) << std::hex << int(rop);       // the high byte reads the source
    EXPECT_EQ(Rop4ToMix((static_cast<ROP4>(rop) << 8) | 0x88u), code << 8) << std::hex << int(rop);
  }
  // Bytes that read the source, or none of the sixteen.
  for (ROP4 other : {0xCCu, 0x88u, 0x66u, 0xEEu, 0x01u, 0xFEu}) EXPECT_EQ(Rop4ToMix(other | (other << 8)), 0u) << other;
  // 0xF0 is code 13 (0x0D) and 0xAA is code 11 (0x0B), which together make 0x0B0D.
  EXPECT_EQ(Rop4ToMix(0xAAF0), 0x0B0Du);
  EXPECT_EQ(Rop4ToMix(0xCCF0), 0x000Du);
}

// Covers the small conversions between GDI's values and the record fields: the ROP byte from bits
// 16 to 23, the swap of the lowest and the third colour byte, and the unpacking of a mix.
TEST(MixTablesTest, RopBytesColourSwapsAndMixes) {
  EXPECT_EQ(RopByteFromRop3(0xCC0020), 0xCC);
  EXPECT_EQ(RopByteFromRop3(0x5A0049), 0x5A);
  EXPECT_EQ(ColorSwapRB(0x00123456u), 0x00563412u);
  // The top byte stays in place: just 0xFF moves, from the lowest byte to the third.
  EXPECT_EQ(ColorSwapRB(0xAB0000FFu), 0xABFF0000u);

  DrawAttributes a{};
  a.firstColour = 0x0000FF;
  a.secondColour = 0x112233;
  a.thirdColour = 0;
  ColorPairToDevice(&a);
  EXPECT_EQ(a.firstColour, 0xFF0000u);
  EXPECT_EQ(a.secondColour, 0x332211u);
  EXPECT_EQ(a.thirdColour, 0u);
  // The third colour is swapped too, although its flag is 0 here.
  a.thirdColour = 0x000001;
  ColorPairToDevice(&a);
  EXPECT_EQ(a.thirdColour, 0x010000u);

  struct Row {
    MIX mix;
    BOOL third;
    WORD rop2, mode, flag;
  };
  // The low byte of the mix is the foreground ROP2. A high byte of 0x0B, which is R2_NOP, gives
  // mode 1, transparent; the other high bytes here, 0x0D and 0, give mode 2. The third argument is
  // passed through as the flag.
  const Row rows[] = {{0x0D0D, FALSE, 13, 2, 0}, {0x0B0D, FALSE, 13, 1, 0}, {0x0B09, TRUE, 9, 1, 1},
                      {0x0D06, TRUE, 6, 2, 1},   {0x000D, FALSE, 13, 2, 0}};
  for (const Row &r : rows) {
    DrawAttributes out{};
    // Unpacking works without a PDEV, so null is passed.
    ASSERT_TRUE(MixUnpack(nullptr, r.mix, &out, r.third));
    EXPECT_EQ(out.foregroundRop2, r.rop2) << r.mix;
    EXPECT_EQ(out.mode, r.mode) << r.mix;
    EXPECT_EQ(out.thirdColourFlag, r.flag) << r.mix;
  }
}

// The table is indexed by GDI's hatch style, and the highest bit of a byte is the leftmost pixel.
// Style 0 has its line in row 4, style 1 in column 4, and the cross has both.
TEST(MixTablesTest, HatchTableHoldsTheSixStyles) {
  const BYTE expected[6][8] = {
      {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},
      {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
      {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08}, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}};
  for (int style = 0; style < 6; ++style)
    for (int row = 0; row < 8; ++row) EXPECT_EQ(kHatchPatterns[style][row], expected[style][row]) << style << "/" << row;
}

// The hook leaves the output pattern alone; the mark placed in it beforehand must still be there.
TEST(DitherTest, EveryColourIsLeftToHalftone) {
  ULONG out = 0x5A5A5A5A;
  for (ULONG colour : {0x000000u, 0xFFFFFFu, 0x123456u})
    EXPECT_EQ(DrvDitherColor(nullptr, 0, colour, &out), static_cast<ULONG>(DCR_HALFTONE));
  EXPECT_EQ(out, 0x5A5A5A5Au);
}

// ---- Send-if-changed state ----

class StateCacheTest : public DrawingTest {
 protected:
  // What a path hook sends before its record: ROP, mix, brush, colour.
  void Primitive(const DeviceBrush &brush, WORD kind, DWORD colour, BYTE rop = 0xCC, MIX mix = 0x0D0D) {
    // The attributes pass through the same steps as in a hook: the mix is unpacked first, and the
    // colours are swapped to device order last, just before the cache compares them.
    DrawAttributes a{};
    ASSERT_TRUE(MixUnpack(&pdev_, mix, &a, FALSE));
    a.primitiveKind = kind;
    a.firstColour = colour;
    a.secondColour = 0xFFFFFF;
    ColorPairToDevice(&a);
    // This order fixes the opcodes that the tests expect: 31 for the ROP, 32 for the mix, 40 for
    // the brush and 30 for the colour, with 37 as the marker after them.
    ASSERT_TRUE(StateSetRop(&pdev_, rop));
    ASSERT_TRUE(StateSetMix(&pdev_, static_cast<BYTE>(a.mode)));
    ASSERT_TRUE(StateSetBrush(&pdev_, &brush));
    ASSERT_TRUE(StateSetColor(&pdev_, &a));
    ASSERT_NE(RecClipReset(&stream_), nullptr);  // a marker between primitives
  }
  static DeviceBrush Solid(DWORD colour) {
    DeviceBrush b{};
    b.kind = BRUSH_SOLID;
    b.firstColour = colour;
    b.secondColour = 0xFFFFFF;
    return b;
  }
  // A 32 x 32 pattern of one bit per pixel takes 4 bytes a row, 128 in all. The brush points at
  // the fixture's buffer and doesn't own it.
  DeviceBrush Pattern() {
    memset(bits_, 0x5A, sizeof bits_);
    DeviceBrush b{};
    b.kind = BRUSH_ONE_BIT;
    b.bitsPerPixel = 1;
    b.size = 32;
    b.pattern = bits_;
    b.patternBytes = sizeof bits_;
    return b;
  }
  BYTE bits_[128];
};

// Traces nine primitives through the caches. A solid brush is skipped after another solid one,
// while a pattern is sent again even when it is the same. The kind of primitive belongs to the
// colour state, so a stroke after a fill repeats the colour.
TEST_F(StateCacheTest, RunsOfPrimitivesSendOnlyWhatChanged) {
  const DeviceBrush red = Solid(0x0000FF);
  const DeviceBrush pattern = Pattern();
  Primitive(red, 0, 0x0000FF);      // first: everything
  Primitive(red, 0, 0x0000FF);      // same fill: nothing
  Primitive(pattern, 0, 0x0000FF);  // a pattern
  Primitive(pattern, 0, 0x0000FF);  // the same pattern again: sent again
  Primitive(red, 0, 0x0000FF);      // solid after a pattern: an empty pattern record
  Primitive(red, 0, 0x0000FF);      // solid after solid: nothing
  Primitive(red, 1, 0x0000FF);      // a stroke of the same colour: the colour again
  Primitive(red, 1, 0x00FF00);      // another colour
  Primitive(red, 1, 0x00FF00, 0xCC, 0x0B0D);  // transparent: the mix
  const DecodedPage page = ClosePage();
  // Split at the markers: 31 32 40 30, nothing, 40, 40, 40, nothing, 30, 30, 32 30. The last
  // primitive changes just the mix, but the colour record carries the mode as well and goes out
  // with it.
  EXPECT_EQ(page.Opcodes(), "31 32 40 30 37 37 40 37 40 37 40 37 37 30 37 30 37 32 30 37");
  const auto patterns = page.Of(0x40);
  ASSERT_EQ(patterns.size(), 4u);
  // 8 bytes of header and 128 of pattern. Index 0 is the record that the first solid brush sends.
  EXPECT_EQ(patterns[1]->record.length, 136u);
  EXPECT_EQ(patterns[1]->rows, std::vector<uint8_t>(128, 0x5A));
  EXPECT_NE(patterns[1]->record.u.pattern.flags & 0x80, 0);
  // The solid brush after the pattern: 8 bytes, no data, no pattern flag.
  EXPECT_EQ(patterns[3]->record.length, 8u);
  EXPECT_EQ(patterns[3]->record.u.pattern.dataLength, 0u);
  EXPECT_EQ(patterns[3]->record.u.pattern.flags & 0x80, 0);
  const auto colours = page.Of(0x30);
  ASSERT_EQ(colours.size(), 4u);
  // The COLORREF 0x0000FF becomes 0xFF0000 after the swap, so its lowest byte, blue, is 0 and its
  // third, red, is 0xFF.
  EXPECT_EQ(colours[0]->record.u.color.rgb[0][0], 0x00);  // red, as blue, green, red
  EXPECT_EQ(colours[0]->record.u.color.rgb[0][2], 0xFF);
  EXPECT_EQ(page.Of(0x32).back()->record.u.byte.value, 1);
}

// The cache compares the ROP as it was requested, not the byte it sent. The second 0xF0 is
// therefore skipped, while 0xCC after it counts as a change and sends the same byte once more.
TEST_F(StateCacheTest, RopF0GoesOutAsCcButIsKeptAsAskedFor) {
  const DeviceBrush black = Solid(0);
  Primitive(black, 0, 0, 0xF0);
  Primitive(black, 0, 0, 0xF0);
  Primitive(black, 0, 0, 0xCC);
  const DecodedPage page = ClosePage();
  const auto rops = page.Of(0x31);
  ASSERT_EQ(rops.size(), 2u);
  EXPECT_EQ(rops[0]->record.u.byte.value, 0xCC);
  EXPECT_EQ(rops[1]->record.u.byte.value, 0xCC);
}

// The second primitive equals the first, so without the clear just its marker would follow; after
// the clear the four state records go out again.
TEST_F(StateCacheTest, AClearedCacheSendsEveryRecordAgain) {
  const DeviceBrush black = Solid(0);
  Primitive(black, 0, 0);
  StateCacheClear(&pdev_);
  Primitive(black, 0, 0);
  EXPECT_EQ(ClosePage().Opcodes(), "31 32 40 30 37 31 32 40 30 37");
}

// Changes one aspect of a cached colour per row and checks whether a record goes out. The host ICM
// flag doesn't count, and the third colour counts just while its flag is set.
TEST_F(StateCacheTest, ColoursComparedByEveryFieldButHostIcm) {
  DrawAttributes base{};
  base.mode = 2;
  base.firstColour = 0x010203;
  base.secondColour = 0x040506;
  ASSERT_TRUE(StateSetColor(&pdev_, &base));
  struct Row {
    const char *name;
    void (*change)(DrawAttributes *);
    bool sent;
  };
  const Row rows[] = {
      {"same", [](DrawAttributes *) {}, false},
      {"host icm only", [](DrawAttributes *a) { a->hostIcm = 1; }, false},
      {"third colour without its flag", [](DrawAttributes *a) { a->thirdColour = 7; }, false},
      {"kind", [](DrawAttributes *a) { a->primitiveKind = 2; }, true},
      {"mode", [](DrawAttributes *a) { a->mode = 1; }, true},
      {"second colour, transparent", [](DrawAttributes *a) { a->mode = 1, a->secondColour = 9; }, true},
      {"first colour", [](DrawAttributes *a) { a->firstColour = 9; }, true},
      {"third flag", [](DrawAttributes *a) { a->thirdColourFlag = 1; }, true},
  };
  for (const Row &r : rows) {
    DrawAttributes a = base;
    r.change(&a);
    // The stream's record count shows whether the call sent anything, since StateSetColor answers
    // TRUE either way.
    const DWORD before = stream_.records;
    ASSERT_TRUE(StateSetColor(&pdev_, &a)) << r.name;
    EXPECT_EQ(stream_.records != before, r.sent) << r.name;
    ASSERT_TRUE(StateSetColor(&pdev_, &base)) << r.name;  // back to the base (sent when it differed)
  }
  // The flag is the same in both calls and the third colour goes from 5 to 6, so the record can
  // come from that colour alone.
  DrawAttributes third = base;
  third.thirdColourFlag = 1;
  third.thirdColour = 5;
  ASSERT_TRUE(StateSetColor(&pdev_, &third));
  const DWORD before = stream_.records;
  third.thirdColour = 6;
  ASSERT_TRUE(StateSetColor(&pdev_, &third));
  EXPECT_NE(stream_.records, before) << "a flagged third colour is compared";
  EXPECT_TRUE(ClosePage().ok);
}

// Checks that a record which couldn't be written isn't taken as sent: the valid flags stay 0, and
// a later call sends the state again.
TEST_F(StateCacheTest, NoBlockNoBrushOrAFullBufferSendNothingAndKeepTheCache) {
  EXPECT_FALSE(StateSetBrush(&pdev_, nullptr));
  EXPECT_FALSE(StateSetColor(&pdev_, nullptr));
  // Fill the inline block (with records the decoder reads) so that the next record needs a
  // pool block, and refuse it.
  while (stream_.current->end - stream_.current->write > 8) ASSERT_NE(RecRop(&stream_, 0x66), nullptr);
  KorvFailAllocationAfter(1);
  DrawAttributes a{};
  a.mode = 2;
  const DeviceBrush pattern = Pattern();
  EXPECT_FALSE(StateSetBrush(&pdev_, &pattern));
  // Armed again, because the refusal has to hit the colour call as well; the 0 after it turns
  // refusals off, so that the retry can succeed.
  KorvFailAllocationAfter(1);
  EXPECT_FALSE(StateSetColor(&pdev_, &a));
  KorvFailAllocationAfter(0);
  EXPECT_EQ(pdev_.drawState.brushValid, 0);
  EXPECT_EQ(pdev_.drawState.colourValid, 0);
  // The retry goes through with the same attributes, because the failed call left nothing in the
  // cache to match them.
  EXPECT_TRUE(StateSetColor(&pdev_, &a));
  EXPECT_EQ(pdev_.drawState.colourValid, 1);
}

// ---- Brush realization ----

class BrushTest : public DrawingTest {
 protected:
  // Brushes go first, since they were made from the bitmaps and tables freed after them. The leak
  // check has to wait until the three lists are released.
  void TearDown() override {
    for (BRUSHOBJ *b : brushes_) korvengine::FreeBrush(b);
    for (SURFOBJ *s : bitmaps_) korvengine::FreeBitmap(s);
    for (XLATEOBJ *x : xlates_) korvengine::FreeXlate(x);
    ExpectNoLeaks();
    DrawingTest::TearDown();
  }
  // Takes the brush over for TearDown and ties it to the target surface and the driver's realize
  // hook. A brush has to pass through here before Realize() so that GDI's request for a
  // realization reaches the driver.
  BRUSHOBJ *Keep(BRUSHOBJ *b) {
    EXPECT_NE(b, nullptr);
    brushes_.push_back(b);
    korvengine::SetBrushTarget(b, &target_, RealizeHook);
    return b;
  }
  SURFOBJ *Bitmap(LONG cx, LONG cy, ULONG format, bool topDown = true) {
    SURFOBJ *s = korvengine::MakeBitmap(cx, cy, format, topDown);
    EXPECT_NE(s, nullptr);
    bitmaps_.push_back(s);
    return s;
  }
  XLATEOBJ *Table(const std::vector<ULONG> &entries) {
    XLATEOBJ *x = korvengine::MakeXlate(korvengine::XlateKind::kIndexed, entries);
    xlates_.push_back(x);
    return x;
  }
  // The result belongs to the brush or, for a solid colour, to the scratch brush of the PDEV,
  // which the next solid brush overwrites.
  const DeviceBrush *Realize(BRUSHOBJ *brush) { return BrushGetDevice(&pdev_, &target_, brush, nullptr); }
  // Rows are 4 bytes with the leftmost pixel in the highest bit: x = 10, y = 1 is byte 5, mask
  // 0x20.
  static bool Bit(const DeviceBrush *b, int x, int y) { return (b->pattern[y * 4 + x / 8] & (0x80 >> (x % 8))) != 0; }
  // Rows are 32 x 3 = 96 bytes without padding. The three bytes are put together lowest first, so
  // a pixel compares directly with the value that was written.
  static uint32_t Pixel(const DeviceBrush *b, int x, int y) {
    const BYTE *p = b->pattern + y * 96 + x * 3;
    return p[0] | (p[1] << 8) | (p[2] << 16);
  }

  std::vector<BRUSHOBJ *> brushes_;
  std::vector<SURFOBJ *> bitmaps_;
  std::vector<XLATEOBJ *> xlates_;
};

// Each bit of the 8 x 8 hatch becomes a block of 4 x 4, which fills the 32 x 32 pattern without
// repeating it. The colours stay in GDI's order here; the swap comes later, with the colour state.
TEST_F(BrushTest, HatchesAreEnlargedFourTimesInTheirColours) {
  for (ULONG style = 0; style < 6; ++style) {
    const DeviceBrush *b = Realize(Keep(korvengine::MakeHatchBrush(style, 0x0000FF, 0x00FF00)));
    ASSERT_NE(b, nullptr) << style;
    EXPECT_EQ(b->kind, BRUSH_ONE_BIT);
    EXPECT_EQ(b->size, 32);
    EXPECT_EQ(b->bitsPerPixel, 1);
    EXPECT_EQ(b->firstColour, 0x0000FFu);   // the lines
    EXPECT_EQ(b->secondColour, 0x00FF00u);  // between them
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const bool hatchBit = (kHatchPatterns[style][y / 4] & (0x80 >> (x / 4))) != 0;
        ASSERT_EQ(Bit(b, x, y), hatchBit) << style << " at " << x << "," << y;
      }
  }
  // A check that doesn't use the table: row 4 and column 4 of the hatch become rows and columns 16
  // to 19.
  const DeviceBrush *cross = Realize(Keep(korvengine::MakeHatchBrush(HS_CROSS, 0, 0xFFFFFF)));
  ASSERT_NE(cross, nullptr);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) EXPECT_EQ(Bit(cross, x, y), (y >= 16 && y < 20) || (x >= 16 && x < 20)) << x << "," << y;
}

TEST_F(BrushTest, OneBitPatternsAreInvertedEnlargedAndRepeated) {
  SURFOBJ *checks = Bitmap(8, 8, BMF_1BPP);
  // One byte holds the 8 pixels of a row; lDelta steps to the next row, as rows are padded.
  for (int y = 0; y < 8; ++y) static_cast<BYTE *>(checks->pvScan0)[y * checks->lDelta] = (y % 2) == 0 ? 0xAA : 0x55;
  const DeviceBrush *b = Realize(Keep(korvengine::MakePatternBrush(checks, Table({0x112233, 0x445566}))));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, BRUSH_ONE_BIT);
  EXPECT_EQ(b->firstColour, 0x112233u);  // entry 0: the 0 pixels become 1 bits
  EXPECT_EQ(b->secondColour, 0x445566u);
  for (int y = 0; y < 32; ++y) {
    uint32_t row = 0;
    memcpy(&row, b->pattern + 4 * y, 4);
    // 0xAA is 10101010; doubled in width it is 11001100 11001100, and inverted it is 0x33 in both
    // bytes. The rows are doubled too, so the value changes after two rows, and the 16 x 16 result
    // is repeated to 32.
    EXPECT_EQ(row, (y / 2) % 2 == 0 ? 0x33333333u : 0xCCCCCCCCu) << y;  // 2 x 2 checks
  }

  // Without a translation black on white; a 3 x 2 pattern repeated; bottom-up rows turned.
  SURFOBJ *odd = Bitmap(3, 2, BMF_1BPP, false);
  korvengine::WritePixel(odd, 0, 0, 1);  // top row: 1 0 0; bottom row: 0 0 0
  const DeviceBrush *o = Realize(Keep(korvengine::MakePatternBrush(odd, nullptr)));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->firstColour, 0u);
  EXPECT_EQ(o->secondColour, 0xFFFFFFu);
  int ones = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      ones += Bit(o, x, y) ? 1 : 0;
      // After the reversal row 0 is the pattern's row (31 mod 2) read from the bottom: the top.
      if (y % 2 == 0) {
        // A 3-pixel pattern is repeated without being enlarged. The top row 1 0 0 is inverted to 0
        // 1 1, so every third column is clear.
        EXPECT_EQ(Bit(o, x, y), x % 3 != 0) << x << "," << y;
      }
    }
  // The clear columns are 0, 3, up to 30, which makes 11, and they occur in 16 of the 32 rows:
  // 1024 - 176 = 848 bits are set.
  EXPECT_EQ(ones, 32 * 32 - 11 * 16);
}

// Counts colours: one or two give a one-bit brush, and a third keeps the pattern at 24 bits. The
// colour of the first pixel becomes the first colour, drawn by the 1 bits.
TEST_F(BrushTest, TwentyFourBitPatternsOfTwoColoursBecomeOneBit) {
  SURFOBJ *two = Bitmap(8, 8, BMF_24BPP);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) korvengine::WritePixel(two, x, y, (x + y) % 2 == 0 ? 0x102030 : 0xA0B0C0);
  const DeviceBrush *b = Realize(Keep(korvengine::MakePatternBrush(two, nullptr)));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, BRUSH_ONE_BIT);
  EXPECT_EQ(b->firstColour, 0x102030u);
  EXPECT_EQ(b->secondColour, 0xA0B0C0u);
  EXPECT_TRUE(Bit(b, 0, 0));
  // The pattern is enlarged twice, so (1,1) still belongs to the first pixel and (2,0) is already
  // the second, in the other colour.
  EXPECT_TRUE(Bit(b, 1, 1));
  EXPECT_FALSE(Bit(b, 2, 0));

  // The bitmap isn't written to, so it holds a single colour; the second colour then stays 0.
  SURFOBJ *one = Bitmap(8, 8, BMF_24BPP);
  const DeviceBrush *single = Realize(Keep(korvengine::MakePatternBrush(one, nullptr)));
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->kind, BRUSH_ONE_BIT);
  EXPECT_EQ(single->secondColour, 0u);

  SURFOBJ *three = Bitmap(8, 8, BMF_24BPP);
  // The two pixels written and the untouched rest make three colours.
  korvengine::WritePixel(three, 0, 0, 0xFF0000);
  korvengine::WritePixel(three, 7, 7, 0x00FF00);
  const DeviceBrush *wide = Realize(Keep(korvengine::MakePatternBrush(three, nullptr)));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->kind, BRUSH_BITMAP);
  EXPECT_EQ(wide->bitsPerPixel, 24);
  ASSERT_TRUE(StateSetBrush(&pdev_, wide));
  const DecodedPage page = ClosePage();
  const auto patterns = page.Of(0x40);
  ASSERT_EQ(patterns.size(), 1u);
  // 32 x 32 pixels of 3 bytes are 3072, with 8 bytes of header.
  EXPECT_EQ(patterns[0]->record.length, 3080u);
  EXPECT_EQ(patterns[0]->rows.size(), 3072u);
}

// Sends one pattern per format through the 24-bit path. Indexed formats take their colours from
// the table, and the others are converted directly; a full 5-bit channel of 31 becomes 247, not
// 255.
TEST_F(BrushTest, TwentyFourBitRoutesByFormat) {
  struct Row {
    const char *name;
    ULONG format;
    ULONG pixel;
    std::vector<ULONG> table;
    uint32_t colour;  // blue, green, red bytes read lowest first
  };
  const std::vector<Row> rows = {
      {"4 bpp through the table", BMF_4BPP, 3, {0, 0, 0, 0x00C0FFEE}, 0xC0FFEE},
      {"8 bpp through the table", BMF_8BPP, 200, std::vector<ULONG>(256, 0x00ABCDEF), 0xABCDEF},
      {"16 bpp white", BMF_16BPP, 0x7FFF, {}, 0xF7F7F7},
      {"16 bpp low channel", BMF_16BPP, 0x001F, {}, 0x0000F7},
      {"24 bpp copied", BMF_24BPP, 0x123456, {}, 0x123456},
      {"32 bpp without its fourth byte", BMF_32BPP, 0x11223344, {}, 0x223344},
  };
  for (const Row &r : rows) {
    SURFOBJ *s = Bitmap(8, 8, r.format);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) korvengine::WritePixel(s, x, y, x == 0 && y == 0 ? 0 : r.pixel);
    // With two colours a 24 bpp pattern would turn into a one-bit brush, as in the test above. The
    // other formats here keep 24 bits with two colours.
    if (r.format == BMF_24BPP) korvengine::WritePixel(s, 1, 0, 0x999999);  // a third colour
    const DeviceBrush *b = Realize(Keep(korvengine::MakePatternBrush(s, r.table.empty() ? nullptr : Table(r.table))));
    ASSERT_NE(b, nullptr) << r.name;
    EXPECT_EQ(b->kind, BRUSH_BITMAP) << r.name;
    EXPECT_EQ(b->firstColour, 0u) << r.name;
    EXPECT_EQ(b->secondColour, 0xFFFFFFu) << r.name;
    // Repeated four times each way, not enlarged.
    for (int y = 0; y < 32; y += 8)
      for (int x = 0; x < 32; x += 8) EXPECT_EQ(Pixel(b, x + 2, y + 3), r.colour) << r.name << " " << x << "," << y;
  }
  // Keep() adds one brush per row, so index 2 is the 16 bpp white row; moving the rows would break
  // this. Its pixel 5 in row 0 has the same value in its three bytes.
  const DeviceBrush *bytes = Realize(brushes_[2]);
  EXPECT_EQ(bytes->pattern[3 * 5], 247);
  EXPECT_EQ(bytes->pattern[3 * 5 + 1], 247);
  EXPECT_EQ(bytes->pattern[3 * 5 + 2], 247);
}

// A 3 x 3 pattern is first stretched to an 8 x 8 tile in a temporary bitmap, and the tile is then
// repeated four times each way.
TEST_F(BrushTest, PatternsOfOtherSizesAreResampledBeforeTheyAreRepeated) {
  SURFOBJ *small = Bitmap(3, 3, BMF_24BPP);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) korvengine::WritePixel(small, x, y, 0x101010u * static_cast<ULONG>(1 + x + 3 * y));
  // Emptied so that the search below doesn't find the bitmaps created before this point. The last
  // EngCreateBitmap in the log decides the result.
  korvengine::ClearCallLog();
  const DeviceBrush *b = Realize(Keep(korvengine::MakePatternBrush(small, nullptr)));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->kind, BRUSH_BITMAP);
  bool tile8 = false;
  for (const EngineCall &c : korvengine::CallLog())
    if (c.service == "EngCreateBitmap") tile8 = c.args[0] == 8 && c.args[1] == 8 && c.args[2] == BMF_24BPP;
  EXPECT_TRUE(tile8);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Pixel(b, x, y), Pixel(b, x % 8, y % 8)) << x << "," << y;
  // Opposite edges of the tile differ, so the pattern was stretched over it and not lost to a
  // single colour.
  EXPECT_NE(Pixel(b, 0, 0), Pixel(b, 7, 0));
  EXPECT_NE(Pixel(b, 0, 0), Pixel(b, 0, 7));

  // Without a temporary bitmap the pattern is repeated pixel by pixel.
  SURFOBJ *other = Bitmap(3, 3, BMF_24BPP);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) korvengine::WritePixel(other, x, y, 0x010101u * static_cast<ULONG>(1 + x + 3 * y));
  // Makes EngCreateBitmap answer 0, which leads to the repeat without a tile. Pixel (4,5) then
  // comes from (1,2) of the pattern, which is 0x080808.
  korvengine::AddOverride(Override{"EngCreateBitmap", 0, nullptr, 0, 0});
  const DeviceBrush *r = Realize(Keep(korvengine::MakePatternBrush(other, nullptr)));
  korvengine::ClearOverrides();
  ASSERT_NE(r, nullptr);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Pixel(r, x, y), 0x010101u * (1 + x % 3 + 3 * (y % 3))) << x << "," << y;
}

// A solid brush needs no realization by GDI: its colour and flag are written into the scratch
// brush in the PDEV, and the pointer to it is returned.
TEST_F(BrushTest, SolidBrushesUseTheScratchBrushWithTheirHostIcmFlag) {
  const DeviceBrush *solid = Realize(Keep(korvengine::MakeSolidBrush(0x123456, BR_HOST_ICM)));
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(solid, &pdev_.drawState.scratch);
  EXPECT_EQ(solid->kind, BRUSH_SOLID);
  EXPECT_EQ(solid->firstColour, 0x123456u);
  EXPECT_EQ(solid->secondColour, 0xFFFFFFu);
  EXPECT_EQ(solid->hostIcm, static_cast<DWORD>(BR_HOST_ICM));
  // The same scratch brush is filled again, so this also shows that the flag of the brush before
  // it doesn't stay behind.
  EXPECT_EQ(Realize(Keep(korvengine::MakeSolidBrush(0)))->hostIcm, 0u);
  EXPECT_EQ(BrushGetDevice(&pdev_, &target_, nullptr, nullptr), nullptr);
}

TEST_F(BrushTest, RefusalsLeaveNoBrush) {
  // GDI's block not available.
  korvengine::AddOverride(Override{"BRUSHOBJ_pvAllocRbrush", 0, nullptr, 0, 0});
  EXPECT_EQ(Realize(Keep(korvengine::MakeHatchBrush(HS_CROSS, 0, 0xFFFFFF))), nullptr);
  korvengine::ClearOverrides();
  // A style past the hatches without a pattern, and a PDEV that fails its check.
  BRUSHOBJ *brush = Keep(korvengine::MakeSolidBrush(0));
  EXPECT_FALSE(DrvRealizeBrush(brush, &target_, nullptr, nullptr, nullptr, HS_DDI_MAX));
  SURFOBJ stranger{};
  Pdev bad{};
  // The surface leads to a zeroed PDEV, whose guard words are wrong. The last error is cleared
  // first, so that the code read below comes from this call.
  stranger.dhpdev = reinterpret_cast<DHPDEV>(&bad);
  SetLastError(0);
  EXPECT_FALSE(DrvRealizeBrush(brush, &stranger, nullptr, nullptr, nullptr, HS_CROSS));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// ---- Colour management ----

class IcmTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    KorvIcmClearLog();
  }
  // The refusal setting isn't part of the fixture, so it is switched off here for the tests that
  // follow.
  void TearDown() override {
    KorvIcmFailOpen(FALSE);
    DrawingTest::TearDown();
  }
  static std::string Log() {
    char buffer[2048];
    KorvIcmGetLog(buffer, sizeof buffer);
    return buffer;
  }
  // Passes both profiles, whose sizes differ, 64 and 128 bytes, so the size in the log tells which
  // one was opened.
  HANDLE Create() {
    return DrvIcmCreateColorTransform(reinterpret_cast<DHPDEV>(&pdev_), &space_, source_, sizeof source_, dest_,
                                      sizeof dest_, nullptr, 0, 0);
  }
  BYTE space_[328] = {};
  BYTE source_[64] = {};
  BYTE dest_[128] = {};
};

// The PDEV owns two handles, the profile and the transform, which explains the count of 2. The
// logged size of 128 is that of the destination profile.
TEST_F(IcmTest, OneTransformFromTheDestinationProfileInMemory) {
  const DWORD before = KorvIcmOpenHandles();
  HANDLE t = Create();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(pdev_.colourTransform, t);
  EXPECT_NE(pdev_.colourProfile, nullptr);
  EXPECT_EQ(KorvIcmOpenHandles(), before + 2);
  const std::string log = Log();
  EXPECT_NE(log.find("OpenColorProfileW type=2 size=128 access=1 share=1 creation=3"), std::string::npos) << log;
  EXPECT_NE(log.find("CreateColorTransformW dest="), std::string::npos) << log;
  EXPECT_NE(log.find("target=0 flags=3"), std::string::npos) << log;
  // The transform passed is null, yet the one held is released: the hook works from the PDEV's own
  // fields and not from its argument.
  EXPECT_TRUE(DrvIcmDeleteColorTransform(reinterpret_cast<DHPDEV>(&pdev_), nullptr));
  EXPECT_EQ(pdev_.colourTransform, nullptr);
  EXPECT_EQ(pdev_.colourProfile, nullptr);
  EXPECT_EQ(KorvIcmOpenHandles(), before);
  EXPECT_NE(Log().find("CloseColorProfile"), std::string::npos);
  // Nothing held: the delete still answers TRUE and calls nothing.
  KorvIcmClearLog();
  // The old handle is passed although it is gone already. As the PDEV holds nothing, it must not
  // be released a second time.
  EXPECT_TRUE(DrvIcmDeleteColorTransform(reinterpret_cast<DHPDEV>(&pdev_), t));
  EXPECT_EQ(Log(), "");
}

// When the profile doesn't open, the hook stops before CreateColorTransformW and leaves both
// fields null. A PDEV that fails its check is refused by both hooks.
TEST_F(IcmTest, AProfileThatDoesNotOpenGivesNoTransform) {
  KorvIcmFailOpen(TRUE);
  EXPECT_EQ(Create(), nullptr);
  EXPECT_EQ(pdev_.colourTransform, nullptr);
  EXPECT_EQ(pdev_.colourProfile, nullptr);
  EXPECT_EQ(Log().find("CreateColorTransformW"), std::string::npos);
  Pdev bad{};
  SetLastError(0);
  EXPECT_EQ(DrvIcmCreateColorTransform(reinterpret_cast<DHPDEV>(&bad), &space_, nullptr, 0, dest_, sizeof dest_,
                                       nullptr, 0, 0),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(DrvIcmDeleteColorTransform(reinterpret_cast<DHPDEV>(&bad), nullptr));
}

TEST_F(IcmTest, ACreateThatFailsOrIsReplacedLeavesNothingOpen) {
  // The baseline for the three stages below: a refused create and a release return to it, while a
  // replaced transform stays 2 above it.
  const DWORD before = KorvIcmOpenHandles();
  // The profile opens, the transform is refused: the profile is closed again.
  EXPECT_EQ(DrvIcmCreateColorTransform(reinterpret_cast<DHPDEV>(&pdev_), nullptr, nullptr, 0, dest_, sizeof dest_,
                                       nullptr, 0, 0),
            nullptr);
  EXPECT_EQ(pdev_.colourProfile, nullptr);
  EXPECT_EQ(KorvIcmOpenHandles(), before);
  // A second transform replaces the first.
  ASSERT_NE(Create(), nullptr);
  HANDLE second = Create();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(pdev_.colourTransform, second);
  // Two and not four: the profile and transform of the first create were closed when the second
  // took their place.
  EXPECT_EQ(KorvIcmOpenHandles(), before + 2);
  // Dropped with the colour state.
  ColourTransformRelease(&pdev_);
  EXPECT_EQ(KorvIcmOpenHandles(), before);
}

}  // namespace

// ---- Through the player ----

namespace {

// Plays scene scripts through the GDI player, so the ICM hooks are called in the order of a real
// job, and checks the handles that the ICM log and counter report.
class SceneIcmTest : public korvtest::RenderLibraryTest {
 protected:
  void SetUp() override {
    korvtest::RenderLibraryTest::SetUp();
    // An ASSERT that fails in the base SetUp returns just from there, so the rest of this one has
    // to be skipped by hand.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(korvengine::InstallSpoolCapture());
    korvengine::ClearCapture();
    KorvIcmClearLog();
  }
  void TearDown() override {
    KorvIcmFailOpen(FALSE);
    korvtest::RenderLibraryTest::TearDown();
  }
  std::string Play(const std::string &body, bool *ok) {
    std::string name;
    // Narrows the printer's name character by character, which keeps it intact as long as it is
    // plain ASCII.
    for (char16_t c : printer_) name += static_cast<char>(c);
    std::vector<korvengine::SceneLine> lines;
    std::string error;
    EXPECT_TRUE(korvengine::ParseScene("printer " + name + "\nload\ncreateDC\n" + body, &lines, &error)) << error;
    // Cleared before the play, so that the bytes decoded afterwards belong to this scene.
    korvengine::ClearCapture();
    std::string report;
    {
      // The player lives in a block of its own and is destroyed before the captured output is
      // read.
      korvengine::GdiPlayer player;
      *ok = korvengine::PlayScene(lines, &player, "", &report);
    }
    // The driver's whole output is read back strictly.
    if (!korvengine::CapturedBytes().empty()) {
      // Skipped when nothing was captured, as in a scene that starts no document.
      const DecodedPage all = DecodeCaptured();
      EXPECT_TRUE(all.ok) << all.error;
    }
    return report;
  }
};

// Selects a host ICM brush and fills with it while the transform is on, then turns ICM off. The
// profile and the transform have to be created and released without a failed call.
TEST_F(SceneIcmTest, TheIcmHooksKeepOneTransformAcrossTheJob) {
  const DWORD before = KorvIcmOpenHandles();
  bool ok = false;
  const std::string report = Play(
      "icm on\nstartDoc d\nstartPage\nhosticm\nbrush hatch 2 FF0000 FFFFFF\nfill 0 0 10 10 000000\nendPage\nendDoc\n"
      "icm off\nclose\n",
      &ok);
  EXPECT_NE(report.find("line 4 icm: TRUE"), std::string::npos) << report;
  EXPECT_NE(report.find("line 8 brush: TRUE"), std::string::npos) << report;
  EXPECT_NE(report.find("line 12 icm: TRUE"), std::string::npos) << report;
  char log[2048];
  KorvIcmGetLog(log, sizeof log);
  const std::string text = log;
  EXPECT_NE(text.find("OpenColorProfileW type=2 size=128 access=1 share=1 creation=3 -> "), std::string::npos) << text;
  EXPECT_NE(text.find("target=0 flags=3 -> "), std::string::npos) << text;
  EXPECT_NE(text.find("DeleteColorTransform "), std::string::npos) << text;
  EXPECT_NE(text.find("CloseColorProfile "), std::string::npos) << text;
  // The log writes each result after an arrow; a call that answered 0 would show up here.
  EXPECT_EQ(text.find("-> 0"), std::string::npos) << text;
  EXPECT_EQ(KorvIcmOpenHandles(), before);
  const DecodedPage page = DecodeCaptured();
  EXPECT_TRUE(page.ok) << page.error;

  // With the profile refused, "icm on" fails, and closing the DC must leave no handle behind.
  KorvIcmFailOpen(TRUE);
  const std::string refused = Play("icm on\nclose\n", &ok);
  EXPECT_NE(refused.find("line 4 icm: FALSE"), std::string::npos) << refused;
  EXPECT_EQ(KorvIcmOpenHandles(), before);
}

// The transform goes with the PDEV: a reset hands it on once, the end of the PDEV releases
// it, and each handle is released exactly once.
TEST_F(SceneIcmTest, TheTransformMovesOnResetAndEndsWithThePdev) {
  const DWORD before = KorvIcmOpenHandles();
  bool ok = false;
  const std::string report =
      Play("icm on\nstartDoc d\nstartPage\nendPage\nreset\nstartPage\nendPage\nendDoc\nclose\n", &ok);
  EXPECT_NE(report.find("line 4 icm: TRUE"), std::string::npos) << report;
  // The scene has no "icm off", so the return to the baseline comes from the end of the PDEV.
  EXPECT_EQ(KorvIcmOpenHandles(), before) << report;
  char log[4096];
  KorvIcmGetLog(log, sizeof log);
  std::string text = log;
  // Counts how often a text occurs. The search goes on one character after each hit, so it ends at
  // the last one.
  auto count = [](const std::string &t, const std::string &what) {
    size_t n = 0;
    for (size_t at = t.find(what); at != std::string::npos; at = t.find(what, at + 1)) ++n;
    return n;
  };
  // Two PDEVs have held the transform by now; a second delete would mean that the old one released
  // it as well.
  EXPECT_EQ(count(text, "DeleteColorTransform "), 1u) << text;
  EXPECT_EQ(count(text, "CloseColorProfile "), 1u) << text;
  EXPECT_EQ(text.find("-> 0"), std::string::npos) << text;
  // Deleted through the new PDEV after the reset: nothing is left for the end.
  KorvIcmClearLog();
  // "icm off" comes after the reset, so the new PDEV must already hold the transform for it to be
  // deleted; the close then finds nothing left to release.
  Play("icm on\nstartDoc d\nstartPage\nendPage\nreset\nicm off\nendDoc\nclose\n", &ok);
  KorvIcmGetLog(log, sizeof log);
  text = log;
  EXPECT_EQ(count(text, "DeleteColorTransform "), 1u) << text;
  EXPECT_EQ(text.find("-> 0"), std::string::npos) << text;
  EXPECT_EQ(KorvIcmOpenHandles(), before);
}

// Checks the player's source translations: indexed formats look the pixel up in the palette given,
// 16 bpp is widened to full bytes, and 32 bpp drops its top byte.
TEST_F(SceneIcmTest, SourcesAreTranslatedToTheDevicePalette) {
  korvengine::GdiPlayer player;
  ASSERT_TRUE(player.Load(printer_));
  ASSERT_TRUE(player.CreateDC());
  struct Row {
    ULONG format;
    ULONG in, out;
  };
  const Row rows[] = {{BMF_1BPP, 0, 0x0000C0}, {BMF_1BPP, 1, 0xFFFFFF}, {BMF_8BPP, 1, 0xFFFFFF},
                      {BMF_16BPP, 0x7C00, 0xFF0000}, {BMF_24BPP, 0x123456, 0x123456}, {BMF_32BPP, 0xAA123456, 0x123456}};
  for (const Row &r : rows) {
    // The last argument asks for the host ICM flag; it is set for the 8 bpp row alone, so both
    // answers are covered.
    XLATEOBJ *x = player.SourceXlate(r.format, {0x0000C0, 0xFFFFFF}, r.format == BMF_8BPP);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(XLATEOBJ_iXlate(x, r.in), r.out) << r.format;
    EXPECT_EQ((x->flXlate & XO_HOST_ICM) != 0, r.format == BMF_8BPP) << r.format;
    if (r.format <= BMF_8BPP) {
      // The 8 bpp table has 256 entries although just two colours were given, so an index past
      // them stays inside the table.
      EXPECT_EQ(x->cEntries, r.format == BMF_1BPP ? 2u : 256u);
    }
    korvengine::FreeXlate(x);
  }
  player.Close();
}

}  // namespace
