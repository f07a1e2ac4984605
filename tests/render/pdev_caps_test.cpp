// The PDEV's tables and rules without a printer: halftone and dither sizes, character sets
// by code page, the pixel formats by rendering mode, the no-enlargement rule, the pool and
// the 8-bit text conversion.
#include <gtest/gtest.h>

#include <cstring>

#include "pdev.h"
#include "pdev_caps.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/kernel_controls.h"

namespace {

// A PDEV record with nothing set but its 600 dpi resolution.
void ClearPdev(Pdev *pdev) {
  // The zeroing has to come first, since it would wipe the resolution. It also leaves pointers
  // such as palette null, so a first fill finds no earlier palette to delete.
  std::memset(pdev, 0, sizeof *pdev);
  pdev->resolution = 600;
}

TEST(PdevTables, HalftonePatternSizeByResolution) {
  struct Case {
    ULONG x, y;
    BOOL reduce;
    ULONG code;
  };
  // The smaller of the two resolutions decides: 1800 x 2400 gives 13, and 179 x 600 gives 3.
  // Neighbouring rows pin the thresholds from both sides, as 400 gives 7 and 399 gives 5. Setting
  // reduce takes 600 dpi from 7 down to 5, and a resolution of zero gets the lowest code in the
  // table, 3.
  const Case cases[] = {{2400, 2400, FALSE, 15}, {1800, 2400, FALSE, 13}, {1200, 1200, FALSE, 11},
                        {1199, 1200, FALSE, 9},  {900, 900, FALSE, 9},    {600, 600, FALSE, 7},
                        {400, 400, FALSE, 7},    {399, 399, FALSE, 5},    {300, 300, FALSE, 5},
                        {180, 180, FALSE, 5},    {179, 600, FALSE, 3},    {150, 150, FALSE, 3},
                        {600, 600, TRUE, 5},     {0, 0, FALSE, 3}};
  for (const Case &c : cases) EXPECT_EQ(HalftonePatternSize(c.x, c.y, c.reduce), c.code) << c.x << "x" << c.y;
}

TEST(PdevTables, DitherSizeByCode) {
  // Codes go in pairs, so the size is 2 * (c / 2 + 1): codes 6 and 7 both give 8, and code 15
  // gives 16. Code 16 lies past the table and must give 0 rather than read beyond it.
  const USHORT sizes[16] = {2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 16, 16};
  for (ULONG c = 0; c < 16; ++c) EXPECT_EQ(DitherSizeForCode(c), sizes[c]) << c;
  EXPECT_EQ(DitherSizeForCode(16), 0);
}

TEST(PdevTables, CharsetsByCodePage) {
  // Code page 437 gives 0, the same value as 1252, so a result of 0 does not identify the page.
  const std::pair<USHORT, BYTE> rows[] = {{1252, 0},   {932, 128},  {949, 129},  {1361, 130}, {936, 134},
                                          {950, 136},  {1255, 177}, {1256, 178}, {1253, 161}, {1254, 162},
                                          {1257, 186}, {1250, 238}, {1251, 204}, {874, 222},  {437, 0}};
  for (const auto &[page, charset] : rows) EXPECT_EQ(CharsetForCodePage(page), charset) << page;
}

TEST(PdevTables, PixelFormatAndHalftoneOutputByMode) {
  struct Case {
    SHORT banding, process;
    DWORD colour;
    SHORT oneBit;
    ULONG bits, planes, colours, registers, htFormat;
  };
  // With banding on, one-bit output needs both process 1 and colour mode 1; changing either one
  // gives three planes of 8 bits. Without banding, process 1 stays at one bit per pixel, but
  // colour mode 2 reports 8 colours and 20 palette registers. The oneBit row differs from the row
  // above it in the halftone format alone, 0 instead of 6.
  const Case cases[] = {
      {1, 1, 1, 0, 1, 1, 2, 2, 0},
      {1, 1, 2, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, 6},
      {1, 0, 1, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, 6},
      {0, 1, 2, 0, 1, 1, 8, 20, 6},
      {0, 1, 1, 0, 1, 1, 2, 2, 6},
      {0, 1, 1, 1, 1, 1, 2, 2, 0},
      {0, 2, 2, 0, 24, 1, 0xFFFFFF, 0xFFFFFF, 6},
      {0, 0, 2, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, 6},
  };
  for (const Case &c : cases) {
    Pdev pdev;
    ClearPdev(&pdev);
    pdev.banding = c.banding;
    pdev.colourProcess = c.process;
    pdev.colourMode = c.colour;
    pdev.oneBitSurface = c.oneBit;
    GDIINFO g;
    // A field the fill forgets would keep 0xCC in its bytes, so the null check on pHTPatA proves
    // that it was written.
    std::memset(&g, 0xCC, sizeof g);
    PdevFillGdiInfo(&pdev, sizeof g, reinterpret_cast<ULONG *>(&g));
    SCOPED_TRACE(::testing::Message() << "banding " << c.banding << " process " << c.process << " colour "
                                      << c.colour << " one-bit " << c.oneBit);
    EXPECT_EQ(g.cBitsPixel, c.bits);
    EXPECT_EQ(g.cPlanes, c.planes);
    EXPECT_EQ(g.ulNumColors, c.colours);
    EXPECT_EQ(g.ulNumPalReg, c.registers);
    EXPECT_EQ(g.ulHTOutputFormat, c.htFormat);
    EXPECT_EQ(g.pHTPatA, nullptr);  // the rest of the record is zeroed
  }
}

TEST(PdevTables, GdiInfoCopiesOnlyTheSizeAsked) {
  Pdev pdev;
  ClearPdev(&pdev);
  // Larger than GDIINFO, so the second call, which asks for all 400 bytes, still leaves a tail
  // that must stay 0xA5.
  BYTE out[400];
  std::memset(out, 0xA5, sizeof out);
  PdevFillGdiInfo(&pdev, 8, reinterpret_cast<ULONG *>(out));
  ULONG version = 0;
  std::memcpy(&version, out, 4);
  EXPECT_EQ(version, 0x500u);
  for (size_t i = 8; i < sizeof out; ++i) ASSERT_EQ(out[i], 0xA5) << i;
  PdevFillGdiInfo(&pdev, sizeof out, reinterpret_cast<ULONG *>(out));
  for (size_t i = sizeof(GDIINFO); i < sizeof out; ++i) ASSERT_EQ(out[i], 0xA5) << i;
}

TEST(PdevTables, PrintAreaModeTwoGivesMillimetres) {
  for (SHORT mode : {0, 1, 2, 3}) {
    Pdev pdev;
    ClearPdev(&pdev);
    pdev.printAreaMode = mode;
    pdev.printableWidthMm = 2015;  // 0.1 mm
    pdev.printableLengthMm = 2885;
    GDIINFO g;
    PdevFillGdiInfo(&pdev, sizeof g, reinterpret_cast<ULONG *>(&g));
    // The input is in tenths of a millimetre. Mode 2 divides by ten and drops the rest, so 2015
    // becomes 201; the other modes multiply by 100 and negate, giving -201500 micrometres. The
    // sign is what tells a reader of the record which unit applies.
    const LONG horz = mode == 2 ? 201 : -201500;
    const LONG vert = mode == 2 ? 288 : -288500;
    EXPECT_EQ(static_cast<LONG>(g.ulHorzSize), horz) << mode;
    EXPECT_EQ(static_cast<LONG>(g.ulVertSize), vert) << mode;
  }
}

TEST(PdevTables, GraphicsCapsAndPaletteByMode) {
  struct Case {
    SHORT banding, process;
    DWORD colour, journaling, forceRaw;
    BYTE matching, icm;
    FLONG caps;
    ULONG ditherFormat;
    USHORT dither;
  };
  const FLONG vector = 0x1F, banded = 0x430, dont = GCAPS_DONTJOURNAL;
  // Journaling clears the don't-journal flag, and forceRaw brings it back. The ICM flag needs
  // matching, icm type 1 and colour mode 2 together: dropping the colour mode or the type loses
  // it. The banded one-bit row alone has forced dithering and a dither cell, whose side of 8 is
  // also what code 7, the 600 dpi code, gives.
  const Case cases[] = {
      {0, 0, 2, 0, 0, 0, 0, vector | dont, BMF_24BPP, 0},
      {0, 0, 2, 1, 0, 0, 0, vector, BMF_24BPP, 0},
      {0, 0, 2, 1, 1, 0, 0, vector | dont, BMF_24BPP, 0},
      {0, 0, 2, 1, 0, 1, 1, vector | GCAPS_ICM, BMF_24BPP, 0},
      {0, 0, 1, 1, 0, 1, 1, vector, BMF_24BPP, 0},
      {0, 0, 2, 1, 0, 1, 0, vector, BMF_24BPP, 0},
      {1, 0, 2, 0, 0, 0, 0, banded | dont, BMF_24BPP, 0},
      {1, 1, 1, 0, 0, 0, 0, banded | dont | GCAPS_FORCEDITHER, BMF_1BPP, 8},
  };
  for (const Case &c : cases) {
    Pdev pdev;
    ClearPdev(&pdev);
    pdev.banding = c.banding;
    pdev.colourProcess = c.process;
    pdev.colourMode = c.colour;
    pdev.journaling = c.journaling;
    pdev.forceRaw = c.forceRaw;
    pdev.colourMatching = c.matching;
    pdev.icmType = c.icm;
    DEVINFO d;
    std::memset(&d, 0xCC, sizeof d);
    ASSERT_TRUE(PdevFillDevInfo(&pdev, sizeof d, &d, 7));
    SCOPED_TRACE(::testing::Message() << "banding " << c.banding << " journaling " << c.journaling << " raw "
                                      << c.forceRaw << " icm " << int(c.matching) << int(c.icm));
    EXPECT_EQ(d.flGraphicsCaps, c.caps);
    EXPECT_EQ(d.iDitherFormat, c.ditherFormat);
    EXPECT_EQ(d.cxDither, c.dither);
    EXPECT_EQ(d.cyDither, c.dither);
    EXPECT_EQ(d.cFonts, 0u);
    EXPECT_NE(d.hpalDefault, nullptr);
    // The PDEV and the record share one handle, so deleting it through either leaves the other
    // stale.
    EXPECT_EQ(d.hpalDefault, pdev.palette);
    // A second fill replaces the palette: the first is deleted.
    const size_t live = korvengine::LiveObjects().size();
    ASSERT_TRUE(PdevFillDevInfo(&pdev, sizeof d, &d, 7));
    EXPECT_EQ(korvengine::LiveObjects().size(), live);
    // The last palette is still alive here, and the test releases it itself because no PDEV
    // teardown runs.
    EXPECT_TRUE(EngDeletePalette(pdev.palette));
  }
}

TEST(PdevTables, HugePrintableSizesStayDefined) {
  Pdev pdev;
  ClearPdev(&pdev);
  pdev.printableWidthMm = 0x7FFFFFFF;  // a DEVMODE's printable size past any paper
  // The smallest 32-bit value is written as a subtraction because the literal 0x80000000 is
  // unsigned.
  pdev.printableLengthMm = -0x7FFFFFFF - 1;
  GDIINFO g;
  PdevFillGdiInfo(&pdev, sizeof g, reinterpret_cast<ULONG *>(&g));
  // The products do not fit in 32 bits, so the expected values are worked out in 64 bits and then
  // cut down. The first wraps to 100 and the second to 0, which the fill must reach without signed
  // overflow.
  EXPECT_EQ(g.ulHorzSize, static_cast<ULONG>(-0x7FFFFFFFLL * 100));
  EXPECT_EQ(g.ulVertSize, static_cast<ULONG>((0x7FFFFFFFLL + 1) * 100));
}

TEST(PdevTables, NoEnlargementRule) {
  struct Case {
    EnlargementInputs in;
    DWORD flag;
  };
  // Every measurement sits exactly on its limit and the flag is still 1, so a row that moves one
  // value by one step shows which side of the limit fails.
  const EnlargementInputs base{7000, 7000, 5000, 5000, 0, 0, 100, 100, 0};
  // Works on a fresh copy of base, so a change made for one row does not carry over to the next.
  auto with = [&base](auto change) {
    EnlargementInputs in = base;
    change(in);
    return in;
  };
  // The n-up rows show that nup 1 and nupKind 9 clear the flag only as a pair. Either scale above
  // 100 clears it alone, and so do print methods 5 and 7.
  const Case cases[] = {
      {base, 1},
      {with([](EnlargementInputs &i) { i.prnLength = 6999; }), 0},
      {with([](EnlargementInputs &i) { i.prnWidth = 4999; }), 0},
      {with([](EnlargementInputs &i) { i.nup = 1, i.nupKind = 9; }), 0},
      {with([](EnlargementInputs &i) { i.nup = 1, i.nupKind = 8; }), 1},
      {with([](EnlargementInputs &i) { i.nup = 0, i.nupKind = 9; }), 1},
      {with([](EnlargementInputs &i) { i.scaleH = 101; }), 0},
      {with([](EnlargementInputs &i) { i.scaleV = 101; }), 0},
      {with([](EnlargementInputs &i) { i.printMethod = 7; }), 0},
      {with([](EnlargementInputs &i) { i.printMethod = 5; }), 0},
      {with([](EnlargementInputs &i) { i.prnLength = 9000, i.prnWidth = 9000; }), 1},
  };
  int row = 0;
  for (const Case &c : cases) EXPECT_EQ(NoEnlargementFlag(c.in), c.flag) << "row " << row++;
}

TEST(PdevPoolTest, BlocksAreFreedOneByOneAndAll) {
  const LONG start = KorvLiveBlockCount();
  PdevPool *pool = PoolCreate();
  ASSERT_NE(pool, nullptr);
  void *a = PoolAlloc(pool, 10);
  // A request for no bytes still yields a block with an address of its own.
  void *b = PoolAlloc(pool, 0);
  void *c = PoolAlloc(pool, 4096);
  ASSERT_TRUE(a && b && c);
  // Four blocks: the pool itself and the three allocations.
  EXPECT_EQ(KorvLiveBlockCount(), start + 4);
  int outside = 0;
  PoolFree(pool, &outside);  // not the pool's: ignored
  PoolFree(pool, b);         // the middle block
  EXPECT_EQ(KorvLiveBlockCount(), start + 3);
  PoolFree(pool, b);  // already gone
  EXPECT_EQ(KorvLiveBlockCount(), start + 3);
  // Makes the very next allocation fail; the later call with 0 switches this off, so the oversized
  // request below is refused for its size alone.
  KorvFailAllocationAfter(1);
  EXPECT_EQ(PoolAlloc(pool, 8), nullptr);
  KorvFailAllocationAfter(0);
  // Four bytes short of the largest SIZE_T, where adding even a small header would wrap round to a
  // tiny size.
  EXPECT_EQ(PoolAlloc(pool, static_cast<SIZE_T>(-4)), nullptr);
  // Blocks a and c were not freed one by one, so the return to the starting count shows that
  // destroying the pool releases them too.
  PoolDestroy(pool);
  EXPECT_EQ(KorvLiveBlockCount(), start);
}

TEST(PdevText, MultiByteAndLength) {
  const WCHAR text[] = u"Ab\u0080\u00e9";
  char out[16];
  std::memset(out, 0x7F, sizeof out);
  DWORD n = TextToMultiByte(out, text, 8);
  ASSERT_EQ(n, 4u);  // 'A', 'b', 0x80, and e-acute in code page 1252
  EXPECT_EQ(out[0], 'A');
  // Plain char may be signed, in which case 0x80 would compare as -128 without the cast.
  EXPECT_EQ(static_cast<BYTE>(out[2]), 0x80);
  EXPECT_EQ(static_cast<BYTE>(out[3]), 0xE9);
  EXPECT_EQ(out[4], 0x7F);  // no terminator
  // The third argument counts bytes of input, not characters: 3 / 2 is one whole unit, where the 8
  // bytes above made four.
  EXPECT_EQ(TextToMultiByte(out, text, 3), 1u);  // an odd byte count converts whole units only
  EXPECT_EQ(WideLength(text), 4u);
  EXPECT_EQ(WideLength(u""), 0u);
  EXPECT_EQ(WideLength(nullptr), 0u);
}

}  // namespace
