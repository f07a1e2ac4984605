// The stand-in graphics engine on its own: object enumeration, pixel operations, the call
// log with its overrides, the leak check, and the small services.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ddi.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/kernel_controls.h"
#include "temp_machine.h"

using namespace korvengine;

namespace {

class EngineTest : public MachineTest {
 protected:
  void SetUp() override { ResetEngine(); }
  void TearDown() override { ResetEngine(); }
};

// Steps from the top row by the signed lDelta, so the same call works for top-down and bottom-up
// bitmaps. The caller keeps bytes within one row; nothing here checks it.
std::vector<BYTE> Row(const SURFOBJ *s, LONG y, size_t bytes) {
  const BYTE *p = static_cast<const BYTE *>(s->pvScan0) + y * s->lDelta;
  return std::vector<BYTE>(p, p + bytes);
}

TEST_F(EngineTest, BitmapsOfEveryFormatAndBothRowOrders) {
  // Strides are rows rounded up to four bytes. The widths are picked to need that rounding: 33
  // one-bit pixels need 5 bytes and take 8, 5 pixels of 24 bits need 15 and take 16.
  struct Case {
    ULONG format;
    LONG cx;
    LONG stride;
  } cases[] = {{BMF_1BPP, 33, 8}, {BMF_4BPP, 9, 8}, {BMF_8BPP, 5, 8}, {BMF_16BPP, 3, 8}, {BMF_24BPP, 5, 16}, {BMF_32BPP, 3, 12}};
  for (const Case &c : cases) {
    for (bool topDown : {true, false}) {
      SURFOBJ *s = MakeBitmap(c.cx, 4, c.format, topDown);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->lDelta, topDown ? c.stride : -c.stride) << c.format;
      EXPECT_EQ(s->cjBits, static_cast<ULONG>(c.stride * 4));
      // pvBits is the lowest address in both orders. With four rows stored bottom-up, the top row
      // is the last one stored, three strides further on.
      BYTE *top = static_cast<BYTE *>(s->pvBits) + (topDown ? 0 : c.stride * 3);
      EXPECT_EQ(s->pvScan0, top) << "pvScan0 is the top row";
      // The last pixel of the last row tests both the stride and the packing. At 1 bpp, x 32 opens
      // the fifth byte while its neighbour, x 31, is the last bit of the fourth, so a misplaced
      // write would show.
      WritePixel(s, c.cx - 1, 3, 1);
      EXPECT_EQ(ReadPixel(s, c.cx - 1, 3), 1u);
      EXPECT_EQ(ReadPixel(s, c.cx - 2, 3), 0u) << "zero-filled";
      FreeBitmap(s);
    }
  }
  // A zero width and an unknown format number give null, and the empty report below shows that
  // refused requests leave no record behind.
  EXPECT_EQ(MakeBitmap(0, 4, BMF_8BPP), nullptr);
  EXPECT_EQ(MakeBitmap(4, 4, 9), nullptr);
  EXPECT_EQ(LeakReport(), "");
}

TEST_F(EngineTest, HighWaterCountsTheBitsOfLiveBitmaps) {
  // A reset lowers the mark to what is live now, not to zero, so the test measures from base.
  ResetEngineHighWater();
  const uint64_t base = EngineHighWater();
  SURFOBJ *a = MakeBitmap(100, 10, BMF_24BPP);  // 300 bytes a row
  HBITMAP b = EngCreateBitmap(SIZEL{32, 8}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);  // 4 bytes a row
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // 10 rows of 300 bytes and 8 rows of 4 bytes are alive together, so the peak is their sum. Row
  // padding adds nothing here, as both row sizes are already multiples of four.
  EXPECT_EQ(EngineHighWater(), base + 3000 + 32);
  FreeBitmap(a);
  EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(b)));
  EXPECT_EQ(EngineHighWater(), base + 3032) << "kept after the delete";
  ResetEngineHighWater();
  EXPECT_EQ(EngineHighWater(), base);
}

TEST_F(EngineTest, ClipEnumerationFillsOneRectangleACall) {
  CLIPOBJ *clip = MakeClip({{0, 0, 10, 10}, {20, 0, 30, 10}, {40, 0, 50, 10}}, 7);
  EXPECT_EQ(clip->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0), 3u);
  // An ENUMRECTS has room for one rectangle, so passing its size forces one rectangle a call and
  // three calls for this clip.
  ENUMRECTS e{};
  std::vector<BOOL> more;
  std::vector<LONG> lefts;
  for (int i = 0; i < 3; ++i) {
    more.push_back(CLIPOBJ_bEnum(clip, sizeof e, reinterpret_cast<ULONG *>(&e)));
    EXPECT_EQ(e.c, 1u);
    lefts.push_back(e.arcl[0].left);
  }
  // The return value says whether more follows, not whether this call delivered. The third
  // rectangle arrives together with FALSE, so a loop must use the batch before it tests the
  // result.
  EXPECT_EQ(more, (std::vector<BOOL>{TRUE, TRUE, FALSE}));
  EXPECT_EQ(lefts, (std::vector<LONG>{0, 20, 40}));
  EXPECT_FALSE(CLIPOBJ_bEnum(clip, 3, reinterpret_cast<ULONG *>(&e))) << "a buffer too small for one rectangle";

  PATHOBJ *path = CLIPOBJ_ppoGetPath(clip);
  ASSERT_NE(path, nullptr);
  // Four for each of the three rectangles.
  EXPECT_EQ(path->cCurves, 12u);
  // The path belongs to the caller and counts as a leak until EngDeletePath. The clip itself is
  // not tracked: the report is already empty while the clip is still alive.
  EXPECT_NE(LeakReport().find("path from CLIPOBJ_ppoGetPath"), std::string::npos) << LeakReport();
  EngDeletePath(path);
  EXPECT_EQ(LeakReport(), "");
  FreeClip(clip);
}

TEST_F(EngineTest, PathBatches) {
  PATHOBJ *tri = MakePath(PolygonPath({{0, 0}, {10, 0}, {0, 10}}));
  PATHOBJ_vEnumStart(tri);
  PATHDATA pd{};
  // FALSE with a filled batch: all three points fit in the first call, which therefore carries the
  // begin, end and close flags together.
  EXPECT_FALSE(PATHOBJ_bEnum(tri, &pd));
  EXPECT_EQ(pd.flags, PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE);
  EXPECT_EQ(pd.count, 3u);
  EXPECT_EQ(pd.pptfx[0].x, 0);
  EXPECT_EQ(tri->cCurves, 3u);
  RECTFX b{};
  PATHOBJ_vGetBounds(tri, &b);
  // Path coordinates are 28.4 fixed point, so 10 pixels read as 10 * 16 = 160.
  EXPECT_EQ(b.xRight, 160);
  EXPECT_EQ(b.yBottom, 160);
  EngDeletePath(tri);

  // Split anywhere: 5 points in batches of 2; a bezier run after the lines.
  PathSpec spec = PolygonPath({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false);
  // The figure stays open (the false above), so no batch below carries PD_CLOSEFIGURE.
  spec.figures[0].segments.push_back(PathSegment{true, {{1, 1}, {2, 2}, {3, 3}}});
  spec.batch = 2;
  // A count set in the spec replaces the real one. This path claims 99 curves while it holds 8
  // points, which lets a test feed a driver a misleading cCurves.
  spec.cCurves = 99;
  PATHOBJ *p = MakePath(spec);
  EXPECT_EQ(p->cCurves, 99u);
  EXPECT_EQ(p->fl & PO_BEZIERS, PO_BEZIERS);
  std::vector<std::pair<FLONG, ULONG>> got;
  PATHOBJ_vEnumStart(p);
  BOOL more;
  // The body runs before the test because the last batch comes with FALSE.
  do {
    more = PATHOBJ_bEnum(p, &pd);
    got.emplace_back(pd.flags, pd.count);
  } while (more);
  // A batch never mixes lines and curves: the five line points split 2, 2, 1 and the three bezier
  // points start afresh as 2, 1. Only the first batch begins the subpath and only the last ends
  // it. A bezier triple may be cut in the middle, so a reader must carry points over.
  std::vector<std::pair<FLONG, ULONG>> want{{PD_BEGINSUBPATH, 2}, {0, 2}, {0, 1}, {PD_BEZIERS, 2}, {PD_BEZIERS | PD_ENDSUBPATH, 1}};
  EXPECT_EQ(got, want);
  EngDeletePath(p);

  // A path the engine did not hand out is refused, not read.
  PATHOBJ stranger{0, 5};
  EXPECT_FALSE(PATHOBJ_bEnum(&stranger, &pd));
  // The count is set to 0 on refusal; it still held 1 from the last batch above.
  EXPECT_EQ(pd.count, 0u);
  // No result is checked here; the call only has to return without reading beyond the record.
  PATHOBJ_vGetBounds(&stranger, &b);
}

TEST_F(EngineTest, StringBatchesWithAndWithoutGlyphArray) {
  for (bool pgp : {true, false}) {
    StringSpec spec;
    spec.text = u"ABCDE";
    spec.batch = 2;
    // Without the array, pgp is null and STROBJ_bEnum is the one way to the glyphs; both variants
    // must give the same batches.
    spec.withPgp = pgp;
    for (LONG i = 0; i < 5; ++i) spec.positions.push_back(POINTL{i * 10, 50});
    STROBJ *s = MakeString(spec);
    EXPECT_EQ(s->pgp != nullptr, pgp);
    STROBJ_vEnumStart(s);
    std::vector<ULONG> counts;
    std::vector<BOOL> more;
    ULONG c = 0;
    GLYPHPOS *gp = nullptr;
    for (int i = 0; i < 3; ++i) {
      more.push_back(STROBJ_bEnum(s, &c, &gp));
      counts.push_back(c);
    }
    EXPECT_EQ(counts, (std::vector<ULONG>{2, 2, 1}));
    EXPECT_EQ(more, (std::vector<BOOL>{TRUE, TRUE, FALSE}));
    // The spec names no glyph handles, so each handle is the character code. gp points at the last
    // batch, whose single entry is the fifth glyph, at x = 4 * 10.
    EXPECT_EQ(gp[0].hg, static_cast<HGLYPH>(u'E'));
    EXPECT_EQ(gp[0].ptl.x, 40);
    FreeString(s);
  }
}

TEST_F(EngineTest, FontRecordsAndGlyphs) {
  FontSpec spec;
  spec.family = u"Mincho";
  spec.fsType = FM_READONLY_EMBED;
  spec.xform = XFORML{2.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f};
  spec.glyphs = BoxGlyphs(3, 10, 4);
  // An index into the glyphs: handle 1 fails below while 0 and 2 succeed.
  spec.failing = 1;
  FONTOBJ *f = MakeFont(spec);
  IFIMETRICS *ifi = FONTOBJ_pifi(f);
  ASSERT_NE(ifi, nullptr);
  EXPECT_EQ(ifi->fsType, FM_READONLY_EMBED);
  // The family name is stored as a byte offset from the start of the IFIMETRICS, so the pointer is
  // moved as bytes before it is read as text.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(reinterpret_cast<BYTE *>(ifi) + ifi->dpwszFamilyName)), u"Mincho");
  XFORML m{};
  // The matrix has only diagonal terms and no translation, hence the scale class.
  EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(f), &m), static_cast<ULONG>(GX_SCALE));
  EXPECT_EQ(m.eM22, 2.0f);
  XFORMOBJ stranger{0};
  // A transform object not handed out by the engine gives DDI_ERROR, as a foreign path is refused.
  EXPECT_EQ(XFORMOBJ_iGetXform(&stranger, &m), DDI_ERROR);
  HGLYPH hg = 0;
  GLYPHDATA *gd = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(f, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID *>(&gd)), 1u);
  EXPECT_EQ(gd->gdf.pgb->sizlBitmap.cx, 10);
  EXPECT_EQ(gd->gdf.pgb->aj[0], 0xFF);
  // The box is 10 pixels wide, so a row takes (10 + 7) / 8 = 2 bytes. The full top edge is eight
  // bits in the first byte and two in the second, 0xC0. The next row starts with the left edge
  // alone, 0x80.
  EXPECT_EQ(gd->gdf.pgb->aj[1], 0xC0) << "rows of (cx + 7) / 8 bytes";
  EXPECT_EQ(gd->gdf.pgb->aj[2], 0x80);
  hg = 2;
  // The same call fills another member of the gdf union: with FO_PATHOBJ read ppo, with
  // FO_GLYPHBITS read pgb.
  ASSERT_EQ(FONTOBJ_cGetGlyphs(f, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID *>(&gd)), 1u);
  EXPECT_EQ(gd->gdf.ppo->cCurves, 4u);
  hg = 1;
  EXPECT_EQ(FONTOBJ_cGetGlyphs(f, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID *>(&gd)), 0u) << "the failing glyph";
  FreeFont(f);
}

// Plays the driver's part in realizing a brush. It records what the engine passed in a block of
// three ULONGs, which the test later gets back from BRUSHOBJ_pvGetRbrush.
BOOL WINAPI RealizeHook(BRUSHOBJ *brush, SURFOBJ *, SURFOBJ *pattern, SURFOBJ *, XLATEOBJ *xlate, ULONG hatch) {
  ULONG *block = static_cast<ULONG *>(BRUSHOBJ_pvAllocRbrush(brush, 12));
  if (block == nullptr) return FALSE;
  block[0] = hatch;
  // 0xDEAD marks a missing translation, so that it can be told from a real first entry.
  block[1] = xlate != nullptr ? xlate->pulXlate[0] : 0xDEAD;
  block[2] = pattern != nullptr ? pattern->sizlBitmap.cx : 0;
  return TRUE;
}

TEST_F(EngineTest, BrushesAreRealizedOnceThroughTheDriver) {
  BRUSHOBJ *hatch = MakeHatchBrush(HS_CROSS, 0x000000, 0xFFFFFF);
  // The hook must be in place before the first BRUSHOBJ_pvGetRbrush, because that call triggers
  // the realization.
  SetBrushTarget(hatch, nullptr, RealizeHook);
  ClearCallLog();
  ULONG *first = static_cast<ULONG *>(BRUSHOBJ_pvGetRbrush(hatch));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first[0], static_cast<ULONG>(HS_CROSS));
  EXPECT_EQ(first[1], 0xFFFFFFu) << "translation {background, foreground}";
  EXPECT_EQ(first[2], 8u);
  // The second request returns the same block, and the log below holds a single DrvRealizeBrush,
  // so the realization is cached in the brush. It stays in the leak report until the brush is
  // freed.
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(hatch), first);
  EXPECT_EQ(CallNames("Drv"), std::vector<std::string>{"DrvRealizeBrush"});
  EXPECT_NE(LeakReport().find("realized brush"), std::string::npos);
  FreeBrush(hatch);

  SURFOBJ *pat = MakeBitmap(8, 8, BMF_8BPP);
  BRUSHOBJ *pattern = MakePatternBrush(pat, nullptr);
  SetBrushTarget(pattern, nullptr, RealizeHook);
  // Hatch styles run from 0 to 5; 6 tells the driver that the brush is a pattern and not a hatch.
  EXPECT_EQ(static_cast<ULONG *>(BRUSHOBJ_pvGetRbrush(pattern))[0], 6u);
  FreeBrush(pattern);
  FreeBitmap(pat);

  BRUSHOBJ *red = MakeSolidBrush(0x00FF0000);
  EXPECT_EQ(red->iSolidColor, 0x00FF0000u);
  // A solid brush carries its colour in iSolidColor, so a driver must read that field and not
  // treat the null as a failure.
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(red), nullptr) << "nothing to realize";
  FreeBrush(red);
  EXPECT_EQ(LeakReport(), "");
}

TEST_F(EngineTest, CopyConvertsAndPassesIndices) {
  SURFOBJ *src = MakeBitmap(2, 1, BMF_32BPP);
  WritePixel(src, 0, 0, 0x00112233);
  WritePixel(src, 1, 0, 0x00445566);
  SURFOBJ *dst = MakeBitmap(2, 1, BMF_24BPP, false);
  RECTL r{0, 0, 2, 1};
  POINTL o{0, 0};
  ASSERT_TRUE(EngCopyBits(dst, src, nullptr, nullptr, &r, &o));
  // The value 0x00112233 is stored blue first, as 33 22 11, and the fourth byte of the 32 bpp
  // source is dropped. The target is bottom-up, which Row takes in its stride.
  EXPECT_EQ(Row(dst, 0, 6), (std::vector<BYTE>{0x33, 0x22, 0x11, 0x66, 0x55, 0x44}));

  // Indexed through a table; a 5-5-5 source to 24 bpp.
  SURFOBJ *idx = MakeBitmap(2, 1, BMF_8BPP);
  // Pixel 0 keeps index 0 from the zero fill, so the two pixels pick the two table entries in
  // order.
  WritePixel(idx, 1, 0, 1);
  XLATEOBJ *table = MakeXlate(XlateKind::kIndexed, {0x0000FF, 0x00FF00});
  ASSERT_TRUE(EngCopyBits(dst, idx, nullptr, table, &r, &o));
  EXPECT_EQ(ReadPixel(dst, 0, 0), 0x0000FFu);
  EXPECT_EQ(ReadPixel(dst, 1, 0), 0x00FF00u);
  SURFOBJ *w16 = MakeBitmap(1, 1, BMF_16BPP);
  // The top five colour bits, full red in 5-5-5; 31 widens to 255, not to 248.
  WritePixel(w16, 0, 0, 0x7C00);
  RECTL one{0, 0, 1, 1};
  ASSERT_TRUE(EngCopyBits(dst, w16, nullptr, nullptr, &one, &o));
  EXPECT_EQ(ReadPixel(dst, 0, 0), 0xFF0000u);

  // Clipped: only the clip's column changes.
  CLIPOBJ *clip = MakeClip({{1, 0, 2, 1}});
  ASSERT_TRUE(EngCopyBits(dst, src, clip, nullptr, &r, &o));
  // Still the red left by the 16 bpp copy, which proves that the clipped copy skipped this column.
  EXPECT_EQ(ReadPixel(dst, 0, 0), 0xFF0000u);
  EXPECT_EQ(ReadPixel(dst, 1, 0), 0x445566u);
  FreeClip(clip);
  FreeXlate(table);
  for (SURFOBJ *s : {src, dst, idx, w16}) FreeBitmap(s);
}

TEST_F(EngineTest, Rop4WithMaskAndRop3) {
  SURFOBJ *src = MakeBitmap(8, 1, BMF_1BPP);
  static_cast<BYTE *>(src->pvScan0)[0] = 0xF0;
  SURFOBJ *mask = MakeBitmap(8, 1, BMF_1BPP);
  static_cast<BYTE *>(mask->pvScan0)[0] = 0x3C;
  RECTL r{0, 0, 8, 1};
  POINTL o{0, 0};
  // A ROP4 uses its low byte where the mask is 1 and its high byte where it is 0. For 0xAACC, mask
  // 0x3C takes 0x30 from the source and keeps 0xC3 of the white target, together 0xF3. 0x6666 is
  // source XOR target: 0xF0 ^ 0xFF = 0x0F.
  struct Case {
    ROP4 rop;
    bool withMask;
    BYTE want;
  } cases[] = {{0xCCCC, false, 0xF0}, {0x6666, false, 0x0F}, {0xAACC, true, 0xF3}, {0x5555, false, 0x00}, {0x0000, false, 0x00}};
  for (const Case &c : cases) {
    // A new target for each case, since the XOR and inversion results depend on what was there
    // before.
    SURFOBJ *dst = MakeBitmap(8, 1, BMF_1BPP);
    static_cast<BYTE *>(dst->pvScan0)[0] = 0xFF;  // white
    ASSERT_TRUE(EngBitBlt(dst, src, c.withMask ? mask : nullptr, nullptr, nullptr, &r, &o, &o, nullptr, nullptr, c.rop));
    EXPECT_EQ(static_cast<BYTE *>(dst->pvScan0)[0], c.want) << std::hex << c.rop;
    FreeBitmap(dst);
  }
  // Pattern ROPs need a brush; a red solid brush into 24 bpp.
  SURFOBJ *color = MakeBitmap(2, 1, BMF_24BPP);
  BRUSHOBJ *red = MakeSolidBrush(0xFF0000);
  RECTL two{0, 0, 2, 1};
  // 0xF0F0 copies the pattern, so a null brush makes the call fail; the same call with a brush
  // succeeds.
  EXPECT_FALSE(EngBitBlt(color, nullptr, nullptr, nullptr, nullptr, &two, nullptr, nullptr, nullptr, nullptr, 0xF0F0));
  ASSERT_TRUE(EngBitBlt(color, nullptr, nullptr, nullptr, nullptr, &two, nullptr, nullptr, red, nullptr, 0xF0F0));
  EXPECT_EQ(Row(color, 0, 3), (std::vector<BYTE>{0x00, 0x00, 0xFF}));
  FreeBrush(red);
  FreeBitmap(color);
  // A hatch pattern: its lines in the fore colour, the rest in the back colour.
  SURFOBJ *cell = MakeBitmap(8, 8, BMF_24BPP);
  BRUSHOBJ *cross = MakeHatchBrush(HS_CROSS, 0x0000FF, 0xFFFFFF);
  RECTL all{0, 0, 8, 8};
  POINTL origin{0, 0};
  ASSERT_TRUE(EngBitBlt(cell, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, cross, &origin, 0xF0F0));
  // The cross has its lines in row 4 and column 4 of the 8 x 8 tile: (4, 0) lies on the column,
  // (0, 4) on the row, and the two corners below on neither.
  EXPECT_EQ(ReadPixel(cell, 4, 0), 0x0000FFu);
  EXPECT_EQ(ReadPixel(cell, 0, 4), 0x0000FFu);
  EXPECT_EQ(ReadPixel(cell, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(ReadPixel(cell, 7, 7), 0xFFFFFFu);
  FreeBrush(cross);
  FreeBitmap(cell);
  FreeBitmap(src);
  FreeBitmap(mask);
}

TEST_F(EngineTest, StretchNearestMirrorAndHalftone) {
  SURFOBJ *src = MakeBitmap(2, 1, BMF_24BPP);
  WritePixel(src, 0, 0, 0x111111);
  WritePixel(src, 1, 0, 0x222222);
  SURFOBJ *dst = MakeBitmap(4, 1, BMF_24BPP);
  RECTL s{0, 0, 2, 1};
  RECTL d{0, 0, 4, 1};
  ASSERT_TRUE(EngStretchBlt(dst, src, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, COLORONCOLOR));
  // Two pixels become four: target x 1 maps to source 1 * 2 / 4 = 0 and target x 2 to source 1.
  EXPECT_EQ(ReadPixel(dst, 1, 0), 0x111111u);
  EXPECT_EQ(ReadPixel(dst, 2, 0), 0x222222u);
  // Left greater than right asks for a mirror image, so target x 0 shows the last source pixel.
  RECTL mirrored{4, 0, 0, 1};
  ASSERT_TRUE(EngStretchBlt(dst, src, nullptr, nullptr, nullptr, nullptr, nullptr, &mirrored, &s, nullptr, COLORONCOLOR));
  EXPECT_EQ(ReadPixel(dst, 0, 0), 0x222222u);
  EXPECT_EQ(ReadPixel(dst, 3, 0), 0x111111u);

  SURFOBJ *grey = MakeBitmap(4, 4, BMF_8BPP);
  std::memset(grey->pvBits, 128, grey->cjBits);
  SURFOBJ *mono = MakeBitmap(32, 32, BMF_1BPP);
  RECTL gs{0, 0, 4, 4};
  RECTL md{0, 0, 32, 32};
  // The origin shifts the dither pattern. It repeats every 8 pixels, so any 8 x 8 cell still
  // covers one full period and the counts below do not depend on the shift.
  POINTL ho{3, 5};
  ASSERT_TRUE(EngStretchBlt(mono, grey, nullptr, nullptr, nullptr, nullptr, &ho, &md, &gs, nullptr, HALFTONE));
  std::vector<ULONG> cells;
  for (LONG cy = 0; cy < 4; ++cy)
    for (LONG cx = 0; cx < 4; ++cx) {
      ULONG bits = 0;
      for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 8; ++x) bits += ReadPixel(mono, cx * 8 + x, cy * 8 + y);
      cells.push_back(bits);
    }
  // Grey 128 of 256 is one half, so 32 of the 64 pixels in each of the 16 cells are set.
  EXPECT_EQ(cells, std::vector<ULONG>(16, 32u));
  EXPECT_EQ(ReadPixel(mono, 3, 5), ReadPixel(mono, 11, 13)) << "the dither repeats every 8 pixels";
  // With a mask and a brush: the mask is read at the stretched source position.
  SURFOBJ *mask = MakeBitmap(2, 1, BMF_1BPP);
  // The mask has the size of the source, not of the target. Target pixels 0 and 1 read mask pixel
  // 0, which is set, and pixels 2 and 3 read mask pixel 1, which is clear.
  WritePixel(mask, 0, 0, 1);
  SURFOBJ *white = MakeBitmap(4, 1, BMF_24BPP);
  RECTL all{0, 0, 4, 1};
  EngEraseSurface(white, &all, 0xFFFFFF);
  POINTL mo{0, 0};
  ASSERT_TRUE(EngStretchBltROP(white, src, mask, nullptr, nullptr, nullptr, nullptr, &d, &s, &mo, COLORONCOLOR, nullptr, 0xAACC));
  EXPECT_EQ(ReadPixel(white, 1, 0), 0x111111u);
  EXPECT_EQ(ReadPixel(white, 2, 0), 0xFFFFFFu) << "mask 0: the destination stays";
  BRUSHOBJ *red = MakeSolidBrush(0xFF0000);
  ASSERT_TRUE(EngStretchBltROP(white, src, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, COLORONCOLOR, red, 0xF0F0));
  EXPECT_EQ(ReadPixel(white, 3, 0), 0xFF0000u) << "the pattern alone";
  FreeBrush(red);
  for (SURFOBJ *x : {src, dst, grey, mono, mask, white}) FreeBitmap(x);
}

TEST_F(EngineTest, TextOutDrawsGlyphsOpaqueAndExtraRectangles) {
  SURFOBJ *page = MakeBitmap(40, 20, BMF_24BPP);
  FontSpec fs;
  fs.glyphs = BoxGlyphs(2, 4, 4);
  FONTOBJ *font = MakeFont(fs);
  StringSpec ss;
  // Handles given here replace the character codes, so the text "ab" draws glyphs 0 and 1 of the
  // font.
  ss.glyphs = {0, 1};
  ss.text = u"ab";
  ss.positions = {{2, 10}, {10, 10}};
  STROBJ *text = MakeString(ss);
  BRUSHOBJ *fore = MakeSolidBrush(0x0000FF);
  BRUSHOBJ *back = MakeSolidBrush(0xFFFFFF);
  RECTL opaque{0, 0, 40, 20};
  // The list has no count; the empty rectangle ends it and must be there.
  RECTL extra[2] = {{30, 0, 32, 2}, {0, 0, 0, 0}};
  ASSERT_TRUE(EngTextOut(page, text, font, nullptr, extra, &opaque, fore, back, nullptr, R2_COPYPEN));
  // The glyph's top lies 4 above its position: 10 - 4 = 6. The second box covers x 10 to 13 and y
  // 6 to 9, so (13, 9) below is its bottom right corner.
  EXPECT_EQ(ReadPixel(page, 2, 6), 0x0000FFu) << "glyph top-left at position + origin";
  EXPECT_EQ(ReadPixel(page, 3, 7), 0xFFFFFFu) << "inside the box";
  EXPECT_EQ(ReadPixel(page, 13, 9), 0x0000FFu);
  // Extra rectangles take the fore brush, while the opaque rectangle takes the back brush.
  EXPECT_EQ(ReadPixel(page, 31, 1), 0x0000FFu) << "extra rectangle";
  EXPECT_EQ(ReadPixel(page, 20, 15), 0xFFFFFFu);
  FreeBrush(fore);
  FreeBrush(back);
  FreeString(text);
  FreeFont(font);
  FreeBitmap(page);
}

TEST_F(EngineTest, PathFillsTileHatchAndPatternBrushesFromTheBrushOrigin) {
  // A path filled with a hatch or a pattern brush draws the brush pixel by pixel, its tile
  // aligned to the brush origin, as a rectangle fill does: (x - origin) mod the tile.
  SURFOBJ *checks = MakeBitmap(3, 3, BMF_24BPP);
  for (LONG y = 0; y < 3; ++y)
    for (LONG x = 0; x < 3; ++x) WritePixel(checks, x, y, (x + y) % 2 == 0 ? 0xFF0000 : 0x0000FF);
  // What each brush has at a position of its tile.
  auto diagonal = [](LONG x, LONG y) -> ULONG { return x % 8 == y % 8 ? 0x00A000 : 0xFFFFFF; };
  // The line of a horizontal hatch is row 4 of the tile, as in the cross hatch.
  auto horizontal = [](LONG, LONG y) -> ULONG { return y % 8 == 4 ? 0x000000 : 0xFFFF80; };
  auto checkers = [](LONG x, LONG y) -> ULONG { return (x % 3 + y % 3) % 2 == 0 ? 0xFF0000 : 0x0000FF; };
  struct Case {
    BRUSHOBJ *brush;
    POINTL origin;
    ULONG (*expected)(LONG, LONG);
  } cases[] = {{MakeHatchBrush(HS_FDIAGONAL, 0x00A000, 0xFFFFFF), {0, 0}, diagonal},
               {MakeHatchBrush(HS_FDIAGONAL, 0x00A000, 0xFFFFFF), {3, 0}, diagonal},
               {MakeHatchBrush(HS_HORIZONTAL, 0x000000, 0xFFFF80), {0, 3}, horizontal},
               {MakePatternBrush(checks, nullptr), {1, 0}, checkers}};
  // 20 pixels a side, more than two hatch tiles, so a fill that lost its alignment after the first
  // tile would be counted.
  PATHOBJ *square = MakePath(PolygonPath({{2, 2}, {22, 2}, {22, 22}, {2, 22}}));
  for (const Case &c : cases) {
    SURFOBJ *page = MakeBitmap(24, 24, BMF_24BPP);
    POINTL origin = c.origin;
    ASSERT_TRUE(EngFillPath(page, square, nullptr, c.brush, &origin, R2_COPYPEN, FP_ALTERNATEMODE));
    int wrong = 0;
    // Adding 24 keeps the argument of % from going negative and, as a multiple of both 8 and 3,
    // leaves the tile position alone. With x 2 and origin 3, -1 becomes 23, and 23 % 8 = 7 is the
    // tile's last column.
    for (LONG y = 2; y < 22; ++y)
      for (LONG x = 2; x < 22; ++x)
        if (ReadPixel(page, x, y) != c.expected(x - origin.x + 24, y - origin.y + 24)) ++wrong;
    EXPECT_EQ(wrong, 0) << "brush with origin " << origin.x << "," << origin.y;
    FreeBitmap(page);
    FreeBrush(c.brush);
  }
  // The pattern brush is freed in the loop before the checks surface it was made from.
  EngDeletePath(square);
  FreeBitmap(checks);
}

TEST_F(EngineTest, PathsOnBitmapsAndDeviceSurfaces) {
  SURFOBJ *page = MakeBitmap(20, 20, BMF_8BPP);
  // On an 8 bpp surface the solid colour is written as it is, as the index 9.
  BRUSHOBJ *ink = MakeSolidBrush(9);
  PATHOBJ *square = MakePath(PolygonPath({{2, 2}, {12, 2}, {12, 12}, {2, 12}}));
  ASSERT_TRUE(EngFillPath(page, square, nullptr, ink, nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
  EXPECT_EQ(ReadPixel(page, 5, 5), 9u);
  EXPECT_EQ(ReadPixel(page, 15, 15), 0u);
  PATHOBJ *line = MakePath(PolygonPath({{0, 18}, {19, 18}}, false));
  ASSERT_TRUE(EngStrokePath(page, line, nullptr, nullptr, ink, nullptr, nullptr, R2_COPYPEN));
  EXPECT_EQ(ReadPixel(page, 10, 18), 9u);

  // A device surface is tested through return values and the log alone, not by reading pixels.
  HSURF dev = EngCreateDeviceSurface(nullptr, SIZEL{100, 100}, BMF_24BPP);
  SURFOBJ *so = EngLockSurface(dev);
  EXPECT_TRUE(EngFillPath(so, square, nullptr, ink, nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
  // Call number 0 sets no limit by count, and with no predicate either the override forces this
  // call to return FALSE.
  AddOverride(Override{"EngStrokeAndFillPath", 0, nullptr, FALSE});
  EXPECT_FALSE(EngStrokeAndFillPath(so, square, nullptr, nullptr, ink, nullptr, ink, nullptr, R2_COPYPEN, FP_WINDINGMODE));
  std::vector<EngineCall> log = CallLog();
  EXPECT_EQ(log.back().service, "EngStrokeAndFillPath");
  // A forced call is still logged, with the surface type as its argument and the forced value as
  // its result.
  EXPECT_EQ(log.back().args, std::vector<int64_t>{STYPE_DEVICE});
  EXPECT_EQ(log.back().result, FALSE);
  EXPECT_NE(LeakReport().find("lock from EngLockSurface"), std::string::npos);
  EngUnlockSurface(so);
  EngDeleteSurface(dev);
  EngDeletePath(square);
  EngDeletePath(line);
  FreeBrush(ink);
  FreeBitmap(page);
  EXPECT_EQ(LeakReport(), "");
}

TEST_F(EngineTest, OverridesByPredicateAndCallNumber) {
  // The first two logged arguments are width and height: 300 * 300 = 90000 meets the limit and
  // fails, 150 * 150 = 22500 goes through.
  AddOverride(Override{"EngCreateBitmap", 0,
                       [](const EngineCall &c) { return c.args.size() >= 2 && c.args[0] * c.args[1] >= 90000; }, 0});
  HBITMAP big = EngCreateBitmap(SIZEL{300, 300}, 0, BMF_8BPP, 0, nullptr);
  HBITMAP small = EngCreateBitmap(SIZEL{150, 150}, 0, BMF_8BPP, 0, nullptr);
  EXPECT_EQ(big, nullptr);
  EXPECT_NE(small, nullptr);
  std::vector<EngineCall> log = CallLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].args[0], 300);
  EXPECT_EQ(log[0].result, 0);
  // Success is logged as 1 and not as the handle, so logs can be compared between runs.
  EXPECT_EQ(log[1].result, 1);
  std::string leak = LeakReport();
  // The failed request also takes a number, so the surviving bitmap is reported as call 2.
  EXPECT_EQ(leak, "surface from EngCreateBitmap (call 2)\n");

  ClearOverrides();
  AddOverride(Override{"EngDeleteSurface", 2, nullptr, FALSE});
  HBITMAP other = EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8BPP, 0, nullptr);
  EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(small)));
  EXPECT_FALSE(EngDeleteSurface(reinterpret_cast<HSURF>(other))) << "the second call is forced";
  // A forced failure does no work: the surface is still live, so this call really deletes it and
  // the next finds nothing.
  EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(other)));
  EXPECT_FALSE(EngDeleteSurface(reinterpret_cast<HSURF>(other))) << "a deleted surface is not live";

  // By the log's call number: only that call fails.
  ClearOverrides();
  // Numbering restarts with an empty log; otherwise the 2 below would not mean the second of these
  // three requests.
  ClearCallLog();
  AddOverride(Override{"EngCreateBitmap", 0, nullptr, 0, 2});
  HBITMAP first = EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8BPP, 0, nullptr);
  HBITMAP second = EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8BPP, 0, nullptr);
  HBITMAP third = EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8BPP, BMF_NOZEROINIT, nullptr);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  ASSERT_NE(third, nullptr);
  SURFOBJ *so = EngLockSurface(reinterpret_cast<HSURF>(third));
  EXPECT_EQ(static_cast<BYTE *>(so->pvBits)[0], 0xCD) << "not zeroed when asked not to";
  EngUnlockSurface(so);
}

TEST_F(EngineTest, SurfaceAndPaletteServicesCheckTheirInputs) {
  // Four 24 bpp pixels need 12 bytes a row, so a stride of 1 is refused.
  EXPECT_EQ(EngCreateBitmap(SIZEL{4, 4}, 1, BMF_24BPP, 0, nullptr), nullptr) << "rows narrower than the format's";
  EXPECT_EQ(EngCreateDeviceSurface(nullptr, SIZEL{0, 10}, BMF_24BPP), nullptr);
  EXPECT_FALSE(EngAssociateSurface(nullptr, nullptr, HOOK_BITBLT));
  EXPECT_EQ(EngLockSurface(reinterpret_cast<HSURF>(0x1234)), nullptr);
  EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 0, nullptr, 0, 0, 0), nullptr);
  ULONG two[2] = {0, 0xFFFFFF};
  HPALETTE pal = EngCreatePalette(PAL_INDEXED, 2, two, 0, 0, 0);
  ASSERT_NE(pal, nullptr);
  EXPECT_NE(LeakReport().find("palette from EngCreatePalette"), std::string::npos);
  EXPECT_TRUE(EngDeletePalette(pal));
  EXPECT_FALSE(EngDeletePalette(pal));
  BYTE mem[64] = {};
  // The caller supplies the memory: 4 rows of 16 bytes fill the 64 exactly. It must outlive the
  // surface, which is deleted before mem goes out of scope.
  HBITMAP user = EngCreateBitmap(SIZEL{4, 4}, 16, BMF_32BPP, BMF_TOPDOWN, mem);
  SURFOBJ *so = EngLockSurface(reinterpret_cast<HSURF>(user));
  EXPECT_EQ(so->pvScan0, mem);
  RECTL r{0, 0, 4, 4};
  EXPECT_TRUE(EngEraseSurface(so, &r, 0x00ABCDEF));
  // Row 3, pixel 3 starts at 3 * 16 + 3 * 4 = 60, and its first byte is blue.
  EXPECT_EQ(mem[60], 0xEF);
  EngUnlockSurface(so);
  EngDeleteSurface(reinterpret_cast<HSURF>(user));

  // A surface record the engine did not make is neither read nor written.
  BYTE bits[16] = {};
  SURFOBJ forged{};
  // The record describes 1000 rows of 3000 bytes over a buffer of 16, so an engine that believed
  // it would write far outside.
  forged.sizlBitmap = SIZEL{1000, 1000};
  forged.pvScan0 = bits;
  forged.lDelta = 3000;
  forged.iBitmapFormat = BMF_24BPP;
  RECTL big{0, 0, 1000, 1000};
  EXPECT_FALSE(EngEraseSurface(&forged, &big, 0));
  // ROP 0x0000 needs neither source nor brush, so the unknown target is the one reason left to
  // refuse.
  EXPECT_FALSE(EngBitBlt(&forged, nullptr, nullptr, nullptr, nullptr, &big, nullptr, nullptr, nullptr, nullptr, 0x0000));
}

TEST_F(EngineTest, CodePageTextAndLocalTime) {
  ASSERT_TRUE(KorvSetAnsiCodePage(932));
  USHORT oem = 0, ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  EXPECT_EQ(ansi, 932);
  WCHAR text[] = u"明朝";
  char out[8] = {};
  ULONG written = 0;
  // The last argument is the size of the text in bytes, not characters: two characters are 4
  // bytes, and each becomes two bytes in code page 932.
  EngUnicodeToMultiByteN(out, sizeof out, &written, text, 4);
  ASSERT_EQ(written, 4u);
  EXPECT_EQ(std::vector<BYTE>(out, out + 4), (std::vector<BYTE>{0x96, 0xBE, 0x92, 0xA9}));
  EngUnicodeToMultiByteN(out, 3, &written, text, 4);
  EXPECT_EQ(written, 3u) << "no more than the buffer";

  // The third field is the day of the week, so the day of the month is 5. The engine's time and
  // GetLocalTime must both follow the clock set here.
  SYSTEMTIME st{2024, 3, 2, 5, 7, 8, 9, 0};
  KorvSetLocalTime(&st);
  ENG_TIME_FIELDS t{};
  EngQueryLocalTime(&t);
  EXPECT_EQ(t.usYear, 2024);
  EXPECT_EQ(t.usMonth, 3);
  EXPECT_EQ(t.usDay, 5);
  EXPECT_EQ(t.usHour, 7);
  EXPECT_EQ(t.usMinute, 8);
  EXPECT_EQ(t.usSecond, 9);
  SYSTEMTIME back{};
  GetLocalTime(&back);
  EXPECT_EQ(back.wDay, 5);
  KorvSetLocalTime(nullptr);
  EngSetLastError(ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
