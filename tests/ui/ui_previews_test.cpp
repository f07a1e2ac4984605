// Watermark and copy-guard previews: their arithmetic by tables, and the pictures they draw
// over a page picture of the off-screen composition (places, colours, boxes, rows, images,
// the 256-colour merge and the guards that leave the picture untouched).
#include <string>
#include <vector>

#include "drawing/previews.h"
#include "controls/graphics.h"
#include "modules/modules.h"
#include "platform_test/gdi_controls.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

// Checks the preview painters on two levels: the arithmetic helpers against tables worked out by
// hand, then whole pictures read back pixel by pixel. The picture tests put settings into the
// context, compose a white page in a memory DC, hand that DC over through the context's work area
// and call a painter. The painter fills a report with its rectangle, colour, font, boxes and
// places, and the tests compare the report with the pixels. A new composition is made before a
// picture whose pixels are counted, because drawings stay on the bitmap. Settings last for the
// whole test, so later steps reset what earlier ones changed.
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kPage = RGB(255, 255, 255);

TEST(PreviewArithmetic, ColourLevelsAndCodes) {
  struct Case {
    LONG code, density, full;
    COLORREF expected;
  };
  // The level is the value of the channels a colour leaves dim: 255 at density 0 and 0 at full
  // density. For code 1 at 50 of 100 it is 128, giving RGB(255, 128, 128); codes 0 and 7 put the
  // level in all three channels, so 50 of 100 gives mid grey. The full value is 5 in some rows
  // because the copy guard counts its density from 0 to 5.
  const Case cases[] = {
      {1, 50, 100, RGB(255, 128, 128)}, {0, 100, 100, kBlack},          {4, 0, 100, kWhite},
      {2, 0, 5, kWhite},                {2, 5, 5, RGB(0, 255, 0)},      {3, 100, 100, RGB(0, 0, 255)},
      {5, 100, 100, RGB(255, 0, 255)},  {6, 100, 100, RGB(255, 255, 0)}, {7, 50, 100, RGB(128, 128, 128)},
      {0, 150, 100, kBlack},            {0, -20, 5, kWhite},  // densities out of range stay within 0 to 255
  };
  for (const Case &c : cases)
    EXPECT_EQ(PreviewColour(c.code, PreviewColourLevel(c.density, c.full)), c.expected)
        << "code " << c.code << " density " << c.density << "/" << c.full;
}

TEST(PreviewArithmetic, PositionsRotationHeightsWidthsAndImageSides) {
  struct Place {
    LONG code;
    POINT expected;
  };
  // A 10 x 6 box in a 48 x 67 preview; halves truncate.
  const Place places[] = {{0, {19, 30}}, {2, {19, 0}}, {4, {38, 0}}, {8, {0, 61}}, {16, {19, 61}},
                          {32, {38, 61}}, {1, {0, 0}}, {99, {0, 0}}, {-1, {0, 0}}};
  // Each half is cut before subtracting: code 0 gives x = 24 - 5 = 19 and y = 33 - 3 = 30. Codes
  // are matched as whole values, not bit by bit, so 99 falls back to the top left corner although
  // it contains the bits of 32 and 2.
  for (const Place &p : places) {
    const POINT at = PreviewPosition(p.code, 48, 67, 10, 6);
    EXPECT_EQ(at.x, p.expected.x) << "code " << p.code;
    EXPECT_EQ(at.y, p.expected.y) << "code " << p.code;
  }

  struct Turn {
    LONG x, y, angle;
    POINT expected;
  };
  // Counter-clockwise on the screen (y down); quotients truncate toward zero.
  const Turn turns[] = {{10, 0, 90, {0, -10}}, {10, 0, 45, {7, -7}},  {0, 10, 45, {7, 7}},
                        {3, 0, 30, {2, -1}},   {10, 5, 0, {10, 5}},   {10, 0, 180, {-10, 0}},
                        {10, 0, 450, {0, -10}}, {10, 0, -90, {0, 10}}, {1, 1, 45, {1, 0}}};
  // The expected points follow x' = x cos + y sin and y' = y cos - x sin. For (3, 0) by 30 degrees
  // that is 2.59 and -1.5, cut to (2, -1); rounding down instead would give -2. Angles outside 0
  // to 359 wrap, so 450 behaves as 90.
  for (const Turn &t : turns) {
    const POINT r = RotatePreviewPoint(t.x, t.y, t.angle);
    EXPECT_EQ(r.x, t.expected.x) << t.x << "," << t.y << " by " << t.angle;
    EXPECT_EQ(r.y, t.expected.y) << t.x << "," << t.y << " by " << t.angle;
  }

  struct Height {
    LONG points, shortSide, resolution, expected;
  };
  // The size comes from points x 50 / 72, divided by the paper's short side in whole inches: 4960
  // / 600 is cut to 8, so 72 points give 50 / 8 = 6. A short side or resolution of zero or less
  // must answer 0 instead of reaching a division.
  const Height heights[] = {
      {72, 4960, 600, 6},   // 50 / 8 whole inches
      {72, 300, 600, 50},   // half an inch counts as one
      {36, 1200, 600, 12},  // MulDiv rounds 25 up, then / 2
      {72, 0, 600, 0},      {72, 4960, 0, 0}, {72, -5, 600, 0},
  };
  for (const Height &h : heights)
    EXPECT_EQ(PreviewTextHeight(h.points, h.shortSide, h.resolution), h.expected)
        << h.points << " pt, S " << h.shortSide << ", R " << h.resolution;
  struct Drawn {
    LONG height, escapement, expected;
  };
  // Small text is raised to a minimum height that depends on the slant: 3 pixels when the
  // escapement is not 0, 2 when it is. Heights at or above the minimum pass unchanged.
  const Drawn drawn[] = {{1, 300, 3}, {2, 300, 3}, {3, 300, 3}, {1, 0, 2}, {2, 0, 2}, {0, 0, 2}, {5, 0, 5}};
  for (const Drawn &d : drawn)
    EXPECT_EQ(AdjustPreviewTextHeight(d.height, d.escapement), d.expected) << d.height << " at " << d.escapement;
  struct Style {
    LONG style, weight;
    BYTE italic;
  };
  // Style 1 is bold, 2 italic and 3 both, while 4 must leave the font plain. The weight is set to
  // FW_NORMAL first because a zeroed LOGFONTW holds FW_DONTCARE, and a style that leaves the
  // weight alone would then miss the expected value.
  for (const Style &s : {Style{1, FW_BOLD, 0}, Style{2, FW_NORMAL, 1}, Style{3, FW_BOLD, 1}, Style{4, FW_NORMAL, 0}}) {
    LOGFONTW f{};
    f.lfWeight = FW_NORMAL;
    ApplyPreviewFontStyle(&f, s.style);
    EXPECT_EQ(f.lfWeight, s.weight) << "style " << s.style;
    EXPECT_EQ(f.lfItalic, s.italic) << "style " << s.style;
  }

  // A character advances by A + B + C, so the plain pair sums to 6 + 5 = 11. The second pair sums
  // to 4 + 2 = 6, but its first glyph starts 2 pixels before the origin and its last ends 3 pixels
  // past the advance. Those overhangs are added to the sum before it is compared with the measured
  // extent, otherwise the box would cut off the glyph edges.
  const ABC plain[] = {{0, 5, 1}, {0, 4, 1}};
  const ABC overhangs[] = {{-2, 5, 1}, {1, 4, -3}};
  const ABC single[] = {{-2, 6, -4}};
  EXPECT_EQ(PreviewTextWidth(11, plain, 2), 11);      // the extent wins a tie
  EXPECT_EQ(PreviewTextWidth(8, plain, 2), 11);       // the sum is larger
  EXPECT_EQ(PreviewTextWidth(8, overhangs, 2), 11);   // 6 + 2 + 3
  EXPECT_EQ(PreviewTextWidth(0, single, 1), 2);       // 0 + 2: one character adds only its A

  struct Side {
    LONG pixels, scale, shortSide, resolution, expected;
  };
  // The side is pixels x scale / 100 x resolution / 100 x 50 / short side: 200 x 6 x 50 / 4960 =
  // 12.09, cut to 12. Unlike the text height, the short side is not cut to whole inches first; the
  // last row shows it, where 4960 dots at 30000 per inch are less than one inch. A side that comes
  // out below 1 is raised to 1, but an empty image or a missing paper size stays 0.
  const Side sides[] = {
      {200, 100, 4960, 600, 12}, {100, 100, 4960, 600, 6}, {1, 100, 4960, 600, 1},  // raised to 1
      {0, 100, 4960, 600, 0},    {200, 100, 0, 600, 0},
      {16384, 2000000, 1, 600, 0x7FFFFFFF},  // past 32 bits: the largest side
      {16384, 1000, 4960, 30000, 495483},      // 163840 x 300 x 50 needs 64 bits
  };
  for (const Side &s : sides)
    EXPECT_EQ(PreviewImageSide(s.pixels, s.scale, s.shortSide, s.resolution), s.expected)
        << s.pixels << " px at " << s.scale << "%, S " << s.shortSide << ", R " << s.resolution;
}

TEST(PreviewArithmetic, TextBoxesAfterRotation) {
  PreviewTextBox box;
  // A frame widens the 20 x 8 text by 2 and heightens it by 10, with the text origin at (1, 5)
  // inside. Corners run top left, bottom left, bottom right, top right, so corner 2 holds the full
  // size when nothing is turned.
  MakePreviewTextBox(20, 8, 0, PREVIEW_BOX_FRAMED, &box);
  EXPECT_EQ(box.width, 22);
  EXPECT_EQ(box.height, 18);
  EXPECT_EQ(box.origin.x, 1);
  EXPECT_EQ(box.origin.y, 5);
  EXPECT_EQ(box.corners[2].x, 22);
  EXPECT_EQ(box.corners[2].y, 18);

  // 45 degrees: (0,18) -> (12,12), (22,18) -> (28,-2), (22,0) -> (15,-15), (1,5) -> (4,2);
  // moved by (0, 15).
  MakePreviewTextBox(20, 8, 45, PREVIEW_BOX_FRAMED, &box);
  // Turning about the top left corner pushes one corner up to y = -15, so all points are shifted
  // until the smallest x and y are 0. Width and height are then the largest corner coordinates, 28
  // and 27, and the text origin gets the same shift: (4, 2) becomes (4, 17).
  const POINT corners45[4] = {{0, 15}, {12, 27}, {28, 13}, {15, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(box.corners[i].x, corners45[i].x) << "corner " << i;
    EXPECT_EQ(box.corners[i].y, corners45[i].y) << "corner " << i;
  }
  EXPECT_EQ(box.origin.x, 4);
  EXPECT_EQ(box.origin.y, 17);
  EXPECT_EQ(box.width, 28);
  EXPECT_EQ(box.height, 27);

  // The ellipse: D = max(22, 18) + 12 = 34, the box centred in the square.
  MakePreviewTextBox(20, 8, 0, PREVIEW_BOX_ELLIPSE, &box);
  // The framed 22 x 18 box is centred by (34 - 22) / 2 = 6 and (34 - 18) / 2 = 8, and the text
  // origin adds the frame's (1, 5) to that, giving (7, 13).
  EXPECT_EQ(box.diameter, 34);
  EXPECT_EQ(box.width, 34);
  EXPECT_EQ(box.height, 34);
  EXPECT_EQ(box.corners[0].x, 6);
  EXPECT_EQ(box.corners[0].y, 8);
  EXPECT_EQ(box.origin.x, 7);
  EXPECT_EQ(box.origin.y, 13);
  MakePreviewTextBox(20, 8, 90, PREVIEW_BOX_ELLIPSE, &box);  // turned about the centre (17, 17)
  // Relative to the centre, corner 0 is (6 - 17, 8 - 17) = (-11, -9). A quarter turn makes it (-9,
  // 11), which is (8, 28) back in the square. No shift to zero follows, since the square itself is
  // the box.
  EXPECT_EQ(box.corners[0].x, 8);
  EXPECT_EQ(box.corners[0].y, 28);

  // The copy guard at 180 degrees: the text origin lands on the far corner.
  MakePreviewTextBox(30, 9, 180, PREVIEW_BOX_COPY_GUARD, &box);
  // The copy guard box has no frame margins, so it is exactly the text's 30 x 9. The half turn
  // moves the box to negative coordinates, and the shift back by (30, 9) carries the origin with
  // it.
  EXPECT_EQ(box.width, 30);
  EXPECT_EQ(box.height, 9);
  EXPECT_EQ(box.origin.x, 30);
  EXPECT_EQ(box.origin.y, 9);
}

// The tag-8 list of the watermark preview: the fourteen settings after the tag.
const WORD kWatermarkList[15] = {8,   kWdmWmChar,  kWdmWmFontName, kWdmWmFontStyle, kWdmWmEffect,
                                 kWdmWmColor, kWdmWmDensity, kWdmWmAngle, kWdmWmFontPoint, kWdmWmImage,
                                 kWdmWmFontScale, kWdmWmPosi, kWdmWmPosiTile, kWdmWmOpaque, kWdmWmPage};

// Holds the watermark control and owns the composition: the DC, its bitmap and the bitmap that was
// selected before. The context merely borrows the DC, so it has to be withdrawn there before it is
// deleted. Tests normally call Compose, change settings, then call Watermark and examine its
// report.
class PreviewsTest : public UiContextTest {
 protected:
  void SetUp() override {
    UiContextTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so the failure must be
    // tested here before the context is used.
    if (HasFatalFailure()) return;
    // The short side of 4960 dots at 600 dpi is 8 whole inches, the divisor behind most expected
    // text heights below.
    Paper(4960, 7016, 600);
    Set(kQdmFuncSelectWaterMark, 1);
    // Kind 1 draws the text and kind 2 the image; another kind draws nothing.
    Set(kQdmWmKind, 1);
    Text(kWdmWmChar, u"AB");
    for (DWORD id : {kWdmWmFontStyle, kWdmWmEffect, kWdmWmColor, kWdmWmAngle, kWdmWmPosi, kWdmWmPosiTile,
                     kWdmWmOpaque})
      Set(id, 0);
    Set(kWdmWmDensity, 100);
    Set(kWdmWmFontPoint, 72);
    watermark_.dlgItemId = 2039;
    // The control carries its setting list in extra. Without that pointer the painter cannot find
    // the watermark's settings and draws nothing, which a later test relies on.
    watermark_.extra = kWatermarkList;
  }
  // The composition goes first because freeing it writes to the context, which the base TearDown
  // follows. The palette display is reset here as well, since a test that stops at a failed ASSERT
  // may have left it on.
  void TearDown() override {
    FreeComposition();
    KorvSetPaletteDisplay(FALSE);
    UiContextTest::TearDown();
  }
  void Set(DWORD id, ULONGLONG raw) { SetSettingRaw(ctx_, id, raw); }
  // The ASSERT leaves this helper and not the calling test; the failure is recorded, but the test
  // runs on.
  void Text(DWORD id, const WCHAR *text) { ASSERT_NE(SetItemString(ctx_, FindItemById(ctx_, id), text), nullptr); }
  void Paper(ULONGLONG width, ULONGLONG length, ULONGLONG dpi) {
    Set(kQdmDstPaperWidthDot, width);
    Set(kQdmDstPaperLengthDot, length);
    Set(kQdmDstResolutionW, dpi);
  }
  // The composition's page picture: W x H of the page colour in `offscreenDc`.
  void Compose(int width, int height) {
    // A test may compose many times, so the previous DC and bitmap are released before their
    // handles are overwritten.
    FreeComposition();
    width_ = width;
    height_ = height;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, width, height);
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH brush = CreateSolidBrush(kPage);
    const RECT all{0, 0, width, height};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
    // This is where the painters look for the page picture; a null handle here means there is
    // nothing to draw on.
    ctx_->work->offscreenDc = dc_;
  }
  // Does nothing without a composition, so Compose, TearDown and a test may call it in any order.
  // The context's handle is cleared first so that it never names a deleted DC, and the old bitmap
  // is selected back because GDI does not delete a bitmap that is still selected.
  void FreeComposition() {
    if (dc_ == nullptr) return;
    ctx_->work->offscreenDc = nullptr;
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    dc_ = nullptr;
  }
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> p;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) p.push_back(GetPixel(dc_, x, y));
    return p;
  }
  // Pixels of the colour inside and outside the report's rectangle.
  void Count(const PreviewReport &r, COLORREF colour, int *inside, int *outside) const {
    *inside = *outside = 0;
    // The colour must match exactly, and the rectangle excludes its right and bottom edges. Pixels
    // of the report's rectangle that lie outside the bitmap are not visited, so a preview larger
    // than the picture counts its visible part.
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        if (GetPixel(dc_, x, y) != colour) continue;
        const bool in = x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
        ++(in ? *inside : *outside);
      }
  }
  // The width and height passed on describe the page's shape, while the rectangle is the whole
  // composed picture in which the preview is centred.
  PreviewReport Watermark(int width, int height) {
    PreviewReport r;
    const RECT rect{0, 0, width_, height_};
    PaintWatermarkPreview(ctx_, &watermark_, static_cast<ULONGLONG>(width), static_cast<ULONGLONG>(height), &rect,
                          &r);
    return r;
  }
  // The text's width and height in the font the preview chose.
  SIZE Extent(const LOGFONTW &font, const WCHAR *text) const {
    // Measures on a DC of its own so that the composition's selected font stays untouched. The
    // font is deselected before it is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT f = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(dc, f);
    SIZE s{0, 0};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &s);
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteDC(dc);
    return s;
  }

  Control watermark_{};
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  int width_ = 0, height_ = 0;
};

TEST_F(PreviewsTest, TheWatermarkSitsByThePicturesShapeInItsColour) {
  struct Case {
    int width, height;  // the shape; the picture rectangle is 60 x 80
    LONG code, density;
    LONG left, top, w, h;
    COLORREF colour;
  };
  // Centre (30, 40): 48 x 67 one left and two up, 66 x 48 one left and three up.
  const Case cases[] = {
      {50, 69, 1, 50, 30 - 24 - 1, 40 - 33 - 2, 48, 67, RGB(255, 128, 128)},
      {68, 50, 0, 100, 30 - 33 - 1, 40 - 24 - 3, 66, 48, kBlack},
      {50, 69, 3, 100, 5, 5, 48, 67, RGB(0, 0, 255)},
  };
  // The wide shape gives left = 30 - 33 - 1 = -4: a 66 pixel preview in a 60 pixel picture starts
  // left of the bitmap. The expected places are therefore not limited to the picture.
  for (const Case &c : cases) {
    Compose(60, 80);
    Set(kWdmWmColor, static_cast<ULONGLONG>(c.code));
    Set(kWdmWmDensity, static_cast<ULONGLONG>(c.density));
    const PreviewReport r = Watermark(c.width, c.height);
    ASSERT_TRUE(r.drawn) << c.width << " x " << c.height;
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.width, c.w);
    EXPECT_EQ(r.height, c.h);
    EXPECT_EQ(r.colour, c.colour);
    EXPECT_FALSE(r.merged);
    int inside = 0, outside = 0;
    Count(r, c.colour, &inside, &outside);
    EXPECT_GT(inside, 0) << "the text shows in its colour";
    EXPECT_EQ(outside, 0) << "nothing is drawn outside the preview";
  }
  // Code 4 at density 0 is white: on white nothing changes.
  Compose(60, 80);
  const std::vector<COLORREF> before = Pixels();
  Set(kWdmWmColor, 4);
  Set(kWdmWmDensity, 0);
  EXPECT_EQ(Watermark(50, 69).colour, kWhite);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(PreviewsTest, FramesEllipsesTextHeightsAndStyle) {
  Compose(60, 80);
  Set(kWdmWmEffect, 1);
  PreviewReport r = Watermark(50, 69);
  ASSERT_TRUE(r.drawn);
  // Measured with the font from the report, so the box checks hold whatever widths the platform's
  // font has.
  const SIZE text = Extent(r.font, u"AB");
  EXPECT_EQ(r.font.lfHeight, 6);  // 72 pt on A4 at 600 dpi: 50 / 8
  EXPECT_EQ(r.box.width, text.cx + 2);
  EXPECT_EQ(r.box.height, text.cy + 10);
  EXPECT_EQ(r.box.origin.x, 1);
  EXPECT_EQ(r.box.origin.y, 5);
  // Centred: the frame's top-left corner is drawn.
  const LONG x = r.left + (48 / 2 - r.box.width / 2), y = r.top + (67 / 2 - r.box.height / 2);
  // Places are relative to the preview's top left corner, while GetPixel needs picture
  // coordinates; hence r.left and r.top are added above and not here.
  EXPECT_EQ(r.places[0].x, 48 / 2 - r.box.width / 2);
  EXPECT_EQ(GetPixel(dc_, x, y), kBlack);
  EXPECT_EQ(GetPixel(dc_, x + 1, y + 1), kWhite);  // inside the frame, above the text

  Compose(60, 80);
  Set(kWdmWmEffect, 2);
  r = Watermark(50, 69);
  // The extent measured for the frame still applies because the font settings did not change. The
  // ellipse is the larger framed side plus 12, as in the box arithmetic.
  EXPECT_EQ(r.box.diameter, std::max(text.cx + 2, text.cy + 10) + 12);
  EXPECT_EQ(r.box.width, r.box.diameter);

  struct Height {
    LONG points, angle, style, height, weight;
    BYTE italic;
  };
  // 1 pt gives MulDiv(1, 50, 72) / 8 = 0.
  const Height heights[] = {{1, 30, 0, 3, FW_NORMAL, 0}, {1, 0, 0, 2, FW_NORMAL, 0}, {144, 0, 3, 12, FW_BOLD, 1}};
  Set(kWdmWmEffect, 0);
  for (const Height &h : heights) {
    Compose(60, 80);
    Set(kWdmWmFontPoint, static_cast<ULONGLONG>(h.points));
    Set(kWdmWmAngle, static_cast<ULONGLONG>(h.angle));
    Set(kWdmWmFontStyle, static_cast<ULONGLONG>(h.style));
    r = Watermark(50, 69);
    EXPECT_EQ(r.font.lfHeight, h.height) << h.points << " pt at " << h.angle;
    // LOGFONTW counts the escapement in tenths of a degree, so the 30 degree row expects 300. Its
    // height of 0 is raised to 3 for the same slant, while the upright row gets 2.
    EXPECT_EQ(r.font.lfEscapement, h.angle * 10);
    EXPECT_EQ(r.font.lfWeight, h.weight);
    EXPECT_EQ(r.font.lfItalic, h.italic);
    EXPECT_EQ(r.font.lfCharSet, DEFAULT_CHARSET);
  }
  // Half an inch of short side counts as one inch.
  Compose(60, 80);
  // Both sides shrink because the smaller one is what counts: 300 / 600 is 0 whole inches, taken
  // as 1, so 72 points give 50 / 1.
  Paper(300, 300, 600);
  Set(kWdmWmFontPoint, 72);
  Set(kWdmWmAngle, 0);
  EXPECT_EQ(Watermark(50, 69).font.lfHeight, 50);
}

TEST_F(PreviewsTest, OutlineLettersAreStrokedHollow) {
  Set(kWdmWmFontPoint, 288);  // 24 pixels high: letters wide enough to have an inside
  Set(kWdmWmColor, 3);
  int filled = 0, hollow = 0, outside = 0;
  Compose(60, 80);
  Count(Watermark(50, 69), RGB(0, 0, 255), &filled, &outside);
  // Effect 3 strokes the letters' path in the same colour, text and size as the filled picture, so
  // a different pixel count can come only from the way the letters are drawn.
  Set(kWdmWmEffect, 3);
  Compose(60, 80);
  const PreviewReport r = Watermark(50, 69);
  Count(r, RGB(0, 0, 255), &hollow, &outside);
  EXPECT_GT(filled, 0);
  EXPECT_GT(hollow, 0) << "the path is stroked";
  EXPECT_NE(hollow, filled) << "the letters are drawn as outlines, not filled";
  EXPECT_EQ(outside, 0);
}

TEST_F(PreviewsTest, PositionCodesAndTiles) {
  Set(kWdmWmFontPoint, 144);
  struct Case {
    LONG code;
    bool right, bottom, centre;
  };
  // The tile switch is bit 6 of the same byte.
  const Case cases[] = {{0, false, false, true}, {4, true, false, false}, {32, true, true, false},
                        {1, false, false, false}, {33, false, false, false}};
  for (const Case &c : cases) {
    Compose(60, 80);
    // Code 33 is 32 + 1 and still lands at the top left, as an unknown code does, so position
    // values do not combine like flags.
    Set(kWdmWmPosi, static_cast<ULONGLONG>(c.code));
    const PreviewReport r = Watermark(50, 69);
    ASSERT_EQ(r.placeCount, 1) << "code " << c.code;
    LONG x = c.right ? 48 - r.box.width : 0, y = c.bottom ? 67 - r.box.height : 0;
    // The centre uses the cut half of 67, which is 33, less the cut half of the box.
    if (c.centre) x = 24 - r.box.width / 2, y = 33 - r.box.height / 2;
    EXPECT_EQ(r.places[0].x, x) << "code " << c.code;
    EXPECT_EQ(r.places[0].y, y) << "code " << c.code;
  }
  Compose(60, 80);
  // The position code left by the loop has no effect on tiles: they start at (0, 0).
  Set(kWdmWmPosiTile, 1);
  const PreviewReport r = Watermark(50, 69);
  // Text tiles keep one pixel between them. The counts are rounded up so that a partly visible
  // last column or row is included: a box 10 wide steps by 11, and (48 + 10) / 11 gives 5 columns.
  const LONG stepX = r.box.width + 1, stepY = r.box.height + 1;
  const LONG columns = (48 + stepX - 1) / stepX, rows = (67 + stepY - 1) / stepY;
  ASSERT_EQ(r.placeCount, columns * rows);
  // Places are reported row by row, so the remainder by the column count is the column and the
  // quotient is the row.
  for (LONG i = 0; i < r.placeCount; ++i) {
    EXPECT_EQ(r.places[i].x, (i % columns) * stepX);
    EXPECT_EQ(r.places[i].y, (i / columns) * stepY);
  }
}

TEST_F(PreviewsTest, NothingIsDrawnWithoutTheFunctionTheListTheCompositionOrAPaperSize) {
  struct Case {
    const char *what;
    DWORD id;
    ULONGLONG value;
  };
  const Case cases[] = {{"function off", kQdmFuncSelectWaterMark, 0}, {"resolution 0", kQdmDstResolutionW, 0},
                        {"paper width 0", kQdmDstPaperWidthDot, 0},   {"paper length 0", kQdmDstPaperLengthDot, 0},
                        {"no kind", kQdmWmKind, 3}};
  for (const Case &c : cases) {
    Compose(60, 80);
    // The old value is put back after each case, so every case has a single reason for drawing
    // nothing.
    const ULONGLONG was = GetSettingRaw(ctx_, c.id, nullptr);
    Set(c.id, c.value);
    const std::vector<COLORREF> before = Pixels();
    const PreviewReport r = Watermark(50, 69);
    EXPECT_EQ(Pixels(), before) << c.what;
    EXPECT_EQ(r.placeCount, 0) << c.what;
    Set(c.id, was);
  }
  Compose(60, 80);
  const std::vector<COLORREF> before = Pixels();
  Text(kWdmWmChar, u"");
  EXPECT_EQ(Watermark(50, 69).placeCount, 0);
  EXPECT_EQ(Pixels(), before);
  Text(kWdmWmChar, u"AB");
  watermark_.extra = nullptr;
  EXPECT_FALSE(Watermark(50, 69).drawn);
  watermark_.extra = kWatermarkList;
  FreeComposition();
  PreviewReport r;
  const RECT rect{0, 0, 60, 80};
  // The context's DC is null at this point, so the painter has to give up before it selects or
  // draws anything.
  PaintWatermarkPreview(ctx_, &watermark_, 50, 69, &rect, &r);
  EXPECT_FALSE(r.drawn);
}

TEST_F(PreviewsTest, AColourThePaletteMovesIsDrawnInBlackAndMergedToTheSamePixels) {
  for (LONG opaque : {0, 1}) {
    Set(kWdmWmOpaque, static_cast<ULONGLONG>(opaque));
    Set(kWdmWmColor, 1);
    Set(kWdmWmDensity, 30);  // RGB(255, 179, 179): the palette has no such entry
    Set(kWdmWmEffect, 1);
    Compose(60, 80);
    // The direct drawing is the reference. The frame is switched on so that lines as well as
    // letters must survive the merge, and both opaque settings are compared because the merge must
    // treat the text's background as the direct drawing does.
    const PreviewReport direct = Watermark(50, 69);
    const std::vector<COLORREF> expected = Pixels();
    KorvSetPaletteDisplay(TRUE);
    Compose(60, 80);
    // Guards the test itself: if the display could show the colour exactly, the painter would have
    // no reason to merge and the comparison would prove nothing.
    ASSERT_NE(GetNearestColor(dc_, direct.colour), direct.colour) << "the switch must move the colour";
    const PreviewReport merged = Watermark(50, 69);
    KorvSetPaletteDisplay(FALSE);
    EXPECT_TRUE(merged.merged) << "opaque " << opaque;
    EXPECT_EQ(Pixels(), expected) << "opaque " << opaque;
  }
}

// A bottom-up 24-bit BMP of one colour.
std::string Bmp(int width, int height, COLORREF colour, uint32_t headerSize = 40) {
  // BMP rows are padded to a multiple of 4 bytes: one pixel needs 3 bytes and takes (24 + 31) / 32
  // x 4 = 4, while 200 pixels fill 600 bytes exactly. The pixels begin at 54, after the 14 byte
  // file header and the 40 byte info header.
  const int row = ((width * 24 + 31) / 32) * 4;
  std::string s(54 + static_cast<size_t>(row) * height, '\0');
  // Writes the value least significant byte first, as BMP headers store it, whatever the host's
  // byte order.
  auto put32 = [&s](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  s[0] = 'B';
  s[1] = 'M';
  put32(2, static_cast<uint32_t>(s.size()));
  put32(10, 54);
  // A caller can pass another size, such as 12 for a core header. Only this field changes and the
  // layout stays that of a 40 byte header, which yields a file the preview must refuse.
  put32(14, headerSize);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  s[26] = 1;
  s[28] = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t at = 54 + static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3;
      // A 24-bit BMP stores blue, green, red, the reverse of the order in RGB().
      s[at] = static_cast<char>(GetBValue(colour));
      s[at + 1] = static_cast<char>(GetGValue(colour));
      s[at + 2] = static_cast<char>(GetRValue(colour));
    }
  return s;
}

TEST_F(PreviewsTest, AnImageWatermarkAtItsScaleOnceOrTiled) {
  const COLORREF blue = RGB(0, 0, 200);
  WriteHostFile("C:\\wm\\wide.bmp", Bmp(200, 100, blue));
  WriteHostFile("C:\\wm\\dot.bmp", Bmp(1, 1, blue));
  WriteHostFile("C:\\wm\\core.bmp", Bmp(200, 100, blue, 12));
  Set(kQdmWmKind, 2);
  Set(kWdmWmFontScale, 100);
  struct Case {
    const WCHAR *path;
    LONG tile, w, h;
    INT places;
  };
  const Case cases[] = {
      {u"C:\\wm\\wide.bmp", 0, 12, 6, 1},  {u"C:\\wm\\dot.bmp", 0, 1, 1, 1},
      {u"C:\\wm\\wide.bmp", 1, 12, 6, 4 * 12},  // 48 / 12 columns, 67 / 6 rows rounded up
      {u"C:\\wm\\missing.bmp", 0, 0, 0, 0},    {u"C:\\wm\\core.bmp", 0, 0, 0, 0},
  };
  // A missing file and a refused header must both leave the report's image size and place count at
  // 0 and the page unchanged.
  for (const Case &c : cases) {
    Compose(60, 80);
    Text(kWdmWmImage, c.path);
    Set(kWdmWmPosi, 0);
    Set(kWdmWmPosiTile, static_cast<ULONGLONG>(c.tile));
    const std::vector<COLORREF> before = Pixels();
    const PreviewReport r = Watermark(50, 69);
    EXPECT_EQ(r.imageWidth, c.w);
    EXPECT_EQ(r.imageHeight, c.h);
    EXPECT_EQ(r.placeCount, c.places);
    int inside = 0, outside = 0;
    Count(r, blue, &inside, &outside);
    if (c.places == 0) {
      EXPECT_EQ(Pixels(), before);
      continue;
    }
    // Image tiles touch, unlike text tiles, so they cover the preview completely. Twelve rows of 6
    // pixels make 72, more than the 67 available; the last row has to be clipped, which the check
    // for no pixels outside confirms.
    EXPECT_EQ(inside, c.tile == 1 ? 48 * 67 : c.w * c.h);
    EXPECT_EQ(outside, 0);
    if (c.tile == 0) {  // centred
      EXPECT_EQ(r.places[0].x, 24 - c.w / 2);
      EXPECT_EQ(GetPixel(dc_, r.left + 24 - c.w / 2, r.top + 33 - c.h / 2), blue);
    }
  }
}

// Adds the two sheets of the copy-guard page to the watermark fixture: item 0 is the printed sheet
// and item 1 the copied one. The painter accepts a control because it belongs to that page, so the
// controls are installed through UseOnlyPage instead of standing alone like the watermark control.
class CopyGuardTest : public PreviewsTest {
 protected:
  void SetUp() override {
    PreviewsTest::SetUp();
    if (HasFatalFailure()) return;
    controls_.assign(2, Control{});
    controls_[0].dlgItemId = PREVIEW_PRINTED_SHEET_ITEM;
    controls_[1].dlgItemId = PREVIEW_COPIED_SHEET_ITEM;
    UseOnlyPage(PREVIEW_COPY_GUARD_PAGE, nullptr);
    Set(kQdmFuncSelectCopyProtect, 1);
    Text(kQdmCopyProtectChar, u"COPY");
    for (DWORD id : {kQdmCopyProtectColor, kQdmCopyProtectFuncSelectCopyGuard, kQdmCopyProtectFuncSelectOutline,
                     kQdmCopyProtectFuncSelectRepeat, kQdmCopyProtectFuncSelectReverse, kQdmCopyProtectPosi,
                     kQdmCopyProtectFontStyle, kQdmCopyProtectAngle, kQdmCopyProtectLinePitch})
      Set(id, 0);
    // 5 is full density on this scale, so the text has its pure colour unless a test lowers it.
    Set(kQdmCopyProtectDensity, 5);
    Set(kQdmCopyProtectFontPoint, 72);
  }
  PreviewReport Guard(Control *control, int width = 50, int height = 69) {
    PreviewReport r;
    const RECT rect{0, 0, width_, height_};
    PaintCopyGuardPreview(ctx_, control, static_cast<ULONGLONG>(width), static_cast<ULONGLONG>(height), &rect, &r);
    return r;
  }
};

TEST_F(CopyGuardTest, ThePrintedSheetIsFilledAndTheCopiedSheetUsesTheDefaultDensityUnderTheGuard) {
  struct Case {
    int item;
    LONG code, density, guard;
    COLORREF colour;
  };
  // GetFeatureDefault answers 0 without a model feature: the guard's default density is 0.
  const Case cases[] = {{0, 2, 0, 0, kWhite}, {0, 2, 5, 0, RGB(0, 255, 0)}, {0, 0, 5, 1, kBlack},
                        {1, 0, 5, 0, kBlack}, {1, 0, 5, 1, kWhite},         {1, 1, 3, 1, kWhite}};
  // The guard switch matters for the copied sheet alone. There it replaces the set density by the
  // default of 0, so both 5 and 3 end up white, while the printed sheet with the guard on still
  // shows black at density 5.
  for (const Case &c : cases) {
    Compose(60, 80);
    Set(kQdmCopyProtectColor, static_cast<ULONGLONG>(c.code));
    Set(kQdmCopyProtectDensity, static_cast<ULONGLONG>(c.density));
    Set(kQdmCopyProtectFuncSelectCopyGuard, static_cast<ULONGLONG>(c.guard));
    const PreviewReport r = Guard(&controls_[c.item]);
    ASSERT_TRUE(r.drawn);
    // The copy guard's offsets from the centre differ from the watermark's: the tall preview sits
    // two left and two up, the wide one below two left and one up.
    EXPECT_EQ(r.left, 30 - 26);
    EXPECT_EQ(r.top, 40 - 35);
    EXPECT_EQ(r.colour, c.colour) << "item " << c.item << " code " << c.code << " density " << c.density;
    if (c.item == 0) {
      int inside = 0, outside = 0;
      Count(r, c.colour, &inside, &outside);
      // Pixels outside are not checked, because in the white case the surrounding page has the
      // same colour.
      EXPECT_EQ(inside, 48 * 67) << "the printed sheet is filled";
    }
  }
  Compose(60, 80);
  const PreviewReport wide = Guard(&controls_[0], 68, 50);
  EXPECT_EQ(wide.left, 30 - 33 - 2);
  EXPECT_EQ(wide.top, 40 - 24 - 1);
}

TEST_F(CopyGuardTest, ReversedRowsRunFromTheRightInTheSecondFont) {
  Compose(60, 80);
  Set(kQdmCopyProtectFuncSelectRepeat, 1);
  Set(kQdmCopyProtectFuncSelectReverse, 1);
  Set(kQdmCopyProtectLinePitch, 140);  // 2 pixels between rows
  const PreviewReport r = Guard(&controls_[1]);
  ASSERT_TRUE(r.drawn);
  ASSERT_GT(r.placeCount, 0);
  EXPECT_EQ(r.secondBox.origin.x, r.box.width);  // turned half round: the origin on the far corner
  EXPECT_EQ(r.secondBox.origin.y, r.box.height);
  // Rows are one box height plus the pitch apart.
  const LONG step = r.box.height + 2;
  LONG rowsSeen = 0, lastY = -1;
  for (INT i = 0; i < r.placeCount; ++i) {
    const PreviewPlace &p = r.places[i];
    const bool second = p.second != FALSE;
    // A place holds the text origin. For the turned font that is the far corner of its box, so its
    // offset is taken off to get the top of the row, comparable with the unturned rows.
    const LONG rowTop = second ? p.y - r.secondBox.origin.y : p.y;
    // Several places share a row, so a new row is recognised by a changed top. Starting from -1
    // makes the first row, at 0, count as new.
    if (rowTop != lastY) {
      ++rowsSeen;
      lastY = rowTop;
      EXPECT_EQ(rowTop, (rowsSeen - 1) * step);
      EXPECT_EQ(second, rowsSeen % 2 == 0) << "row " << rowsSeen;
      // Even rows begin at the right edge, 48, because the half-turned text runs leftwards from
      // its origin.
      EXPECT_EQ(p.x, second ? 48 : 0) << "row " << rowsSeen << " starts at its edge";
    }
  }
  EXPECT_EQ(rowsSeen, (67 + step - 1) / step);
  // Makes sure the loop met several rows in both fonts and did not pass on a nearly empty list.
  EXPECT_GE(rowsSeen, 6);

  // Without repeat: once, by the position code.
  Compose(60, 80);
  Set(kQdmCopyProtectFuncSelectRepeat, 0);
  // Reverse is still on, yet without repeat there is a single text in the first font, placed at
  // the bottom right by code 32.
  Set(kQdmCopyProtectPosi, 32);
  const PreviewReport once = Guard(&controls_[1]);
  ASSERT_EQ(once.placeCount, 1);
  EXPECT_EQ(once.places[0].x, 48 - once.box.width);
  EXPECT_EQ(once.places[0].y, 67 - once.box.height);
}

TEST_F(CopyGuardTest, OtherControlsASwitchedOffGuardOrNoResolutionDrawNothing) {
  Compose(60, 80);
  const std::vector<COLORREF> before = Pixels();
  Control stranger{};
  stranger.dlgItemId = PREVIEW_COPIED_SHEET_ITEM;  // the right item, but not on the anti-copy page
  EXPECT_FALSE(Guard(&stranger).drawn);
  // Each switch is tried alone: the guard is turned on again before the resolution is set to 0.
  // The picture is compared once at the end, covering all three refusals.
  Set(kQdmFuncSelectCopyProtect, 0);
  EXPECT_FALSE(Guard(&controls_[1]).drawn);
  Set(kQdmFuncSelectCopyProtect, 1);
  Set(kQdmDstResolutionW, 0);
  EXPECT_FALSE(Guard(&controls_[0]).drawn);
  EXPECT_EQ(Pixels(), before);
}

// The watermark record of the module table answers the page-picture notice with both previews.
TEST_F(PreviewsTest, ThePagePictureNoticeDrawsThePreviewsThroughTheModuleTable) {
  SetGraphicPreviewPainter(PaintGraphicPreviews);
  Compose(60, 80);
  const std::vector<COLORREF> before = Pixels();
  RECT rect{0, 0, 60, 80};
  // The notice carries what a direct call would pass: the control, the page's shape and the
  // picture rectangle.
  GraphicDrawnNotice notice{&watermark_, 50, 69, nullptr, &rect, 0};
  NotifyModules(ctx_, MODULE_EVENT_GRAPHIC_DRAWN, &notice);
  EXPECT_NE(Pixels(), before);
  // With no painter registered the same notice must leave the page as it was, which shows that the
  // drawing came through the registered function. It also keeps the painter from staying set for
  // later tests.
  SetGraphicPreviewPainter(nullptr);
  Compose(60, 80);
  NotifyModules(ctx_, MODULE_EVENT_GRAPHIC_DRAWN, &notice);
  EXPECT_EQ(Pixels(), before);
}

}  // namespace
}  // namespace korvtest
