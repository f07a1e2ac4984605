// Shapes and paths: the pixels of lines, polygons, rectangles, arcs and focus frames, and
// paths that draw only when stroked (text in a path comes out as hollow outlines).
#include <gtest/gtest.h>

#include <vector>

#include "platform/windows.h"
#include "platform_test/gdi_controls.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// Each test calls Open before it touches dc_, and may call it again for a blank surface.
class GdiShapesTest : public ::testing::Test {
 protected:
  // Releases what an earlier Open made, then starts with a white surface and a new context. Pens,
  // brushes and the current position selected before do not carry over, so a test that reopens
  // must select them again.
  void Open(int w, int h) {
    TearDown();
    surface_ = KorvCreateSurface(w, h, kWhite);
    dc_ = KorvCreateSurfaceDC(surface_, 0, 0, nullptr);
    w_ = w;
    h_ = h;
  }
  // Runs from Open as well as at the end of a test, and on the first Open both members are still
  // null. Clearing them afterwards keeps a second run from releasing the same handles twice.
  void TearDown() override {
    if (dc_ != nullptr) DeleteDC(dc_);
    KorvDestroySurface(surface_);
    dc_ = nullptr;
    surface_ = nullptr;
  }
  bool Black(int x, int y) const { return KorvGetSurfacePixel(surface_, x, y) == kBlack; }
  // Counts pixels of any colour but white, so coloured pens and brushes count as well as black.
  int Inked() const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) n += KorvGetSurfacePixel(surface_, x, y) != kWhite ? 1 : 0;
    return n;
  }
  KorvSurface *surface_ = nullptr;
  HDC dc_ = nullptr;
  int w_ = 0, h_ = 0;
};

TEST_F(GdiShapesTest, LineLeavesOutItsLastPoint) {
  Open(5, 3);
  MoveToEx(dc_, 0, 0, nullptr);
  // Three steps in x and one in y: the line's height at x = 0, 1, 2 is 0, 0.33 and 0.67, which
  // rounds to rows 0, 0 and 1. The end point (3, 1) is left out, so three pixels are drawn.
  ASSERT_TRUE(LineTo(dc_, 3, 1));
  EXPECT_TRUE(Black(0, 0));
  EXPECT_TRUE(Black(1, 0));
  EXPECT_TRUE(Black(2, 1));
  EXPECT_FALSE(Black(3, 1));
  EXPECT_EQ(Inked(), 3);
  POINT previous{};
  // MoveToEx reports the position it replaces, which shows where LineTo left it.
  MoveToEx(dc_, 4, 2, &previous);
  EXPECT_EQ(previous.x, 3) << "LineTo moves the current position";
  EXPECT_EQ(previous.y, 1);
}

TEST_F(GdiShapesTest, PolygonFillsByTheAlternateRule) {
  Open(20, 20);
  // Without a pen only the fill is drawn, so the pixel count is that of the interior: columns and
  // rows 0 to 9, 10 x 10 = 100.
  SelectObject(dc_, GetStockObject(NULL_PEN));
  SelectObject(dc_, GetStockObject(BLACK_BRUSH));
  const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  ASSERT_TRUE(Polygon(dc_, square, 4));
  EXPECT_EQ(Inked(), 100);
  EXPECT_TRUE(Black(9, 9));
  EXPECT_FALSE(Black(10, 10));

  // A five-pointed star drawn in one stroke: its centre overlaps twice and stays empty.
  Open(40, 40);
  SelectObject(dc_, GetStockObject(NULL_PEN));
  SelectObject(dc_, GetStockObject(BLACK_BRUSH));
  const POINT star[] = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
  ASSERT_TRUE(Polygon(dc_, star, 5));
  // At y = 20 the edges cross at x of about 8, 13.7, 26.3 and 32. Two lie to the left of 20, an
  // even number, so the point counts as outside. At y = 5 only the crossing near 18.4 is to the
  // left of 20, so that point is inside.
  EXPECT_FALSE(Black(20, 20)) << "the centre is inside twice";
  EXPECT_TRUE(Black(20, 5)) << "a point is inside once";
}

TEST_F(GdiShapesTest, RectangleIsFramedByThePenAndFilledByTheBrush) {
  Open(12, 12);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc_, red);
  HGDIOBJ oldBrush = SelectObject(dc_, GetStockObject(BLACK_BRUSH));
  // Right and bottom are excluded, so the shape covers pixels 1 to 5 both ways: 16 of frame and 9
  // of fill, 25 in all.
  ASSERT_TRUE(Rectangle(dc_, 1, 1, 6, 6));
  EXPECT_EQ(KorvGetSurfacePixel(surface_, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(KorvGetSurfacePixel(surface_, 5, 5), RGB(255, 0, 0));
  EXPECT_EQ(KorvGetSurfacePixel(surface_, 6, 6), kWhite);
  EXPECT_TRUE(Black(3, 3));
  EXPECT_EQ(Inked(), 25);
  // The stock and default objects go back in first, so the red pen is out of the context when it
  // is deleted.
  SelectObject(dc_, oldPen);
  SelectObject(dc_, oldBrush);
  DeleteObject(red);
}

// Brushes and pens made and deleted per draw: a new one never takes over a deleted one's
// handle or state, and one deleted while still selected keeps drawing as it was.
TEST_F(GdiShapesTest, ObjectsMadeAfterDeletionsStartFreshAndSelectedOnesLiveOn) {
  Open(12, 12);
  // The two deleted pens differ from the later one in style and in width. If any of their state
  // were inherited, the rectangle would lose its frame or have one five pixels thick.
  HPEN hollow = CreatePen(PS_NULL, 1, RGB(255, 0, 0));
  HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 0, 255));
  ASSERT_NE(hollow, nullptr);
  ASSERT_TRUE(DeleteObject(hollow));
  ASSERT_TRUE(DeleteObject(wide));
  EXPECT_EQ(GetObjectType(hollow), 0u) << "a deleted handle stays dead";
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH none = CreateSolidBrush(RGB(0, 255, 0));
  EXPECT_NE(pen, hollow);
  EXPECT_NE(pen, wide);
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(GetObjectType(none), static_cast<DWORD>(OBJ_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc_, pen);
  HGDIOBJ oldBrush = SelectObject(dc_, GetStockObject(NULL_BRUSH));
  // A 4 x 4 square with a one-pixel frame and no fill: 16 - 4 = 12 inked pixels.
  ASSERT_TRUE(Rectangle(dc_, 0, 0, 4, 4));
  EXPECT_EQ(KorvGetSurfacePixel(surface_, 0, 0), RGB(255, 0, 0)) << "not hollow like the deleted pen";
  EXPECT_EQ(KorvGetSurfacePixel(surface_, 1, 1), kWhite) << "one pixel wide, not five";
  EXPECT_EQ(Inked(), 12);

  // Deleted while selected, a brush keeps its colour though new brushes are made after it.
  HBRUSH black = CreateSolidBrush(kBlack);
  SelectObject(dc_, black);
  ASSERT_TRUE(DeleteObject(black));
  // Four new brushes in another colour give the deleted one's place several chances to be reused.
  // Its interior must still come out black, and none of them may get its handle.
  HBRUSH spare[4];
  for (HBRUSH &b : spare) b = CreateSolidBrush(RGB(0, 255, 0));
  ASSERT_TRUE(Rectangle(dc_, 6, 6, 10, 10));
  EXPECT_TRUE(Black(7, 7));
  for (HBRUSH b : spare) {
    EXPECT_NE(b, black);
    DeleteObject(b);
  }
  SelectObject(dc_, oldPen);
  SelectObject(dc_, oldBrush);
  DeleteObject(pen);
  DeleteObject(none);
}

TEST_F(GdiShapesTest, ArcFromTheRightMiddleBackToItIsTheWholeEllipse) {
  Open(30, 20);
  // Start and end are the same point on the right middle, (30, 10). Equal ends mean one full turn,
  // not an empty arc.
  ASSERT_TRUE(Arc(dc_, 0, 0, 30, 20, 30, 10, 30, 10));
  // The limits start inside out, so the first black pixel sets all four, and a blank surface fails
  // the checks below.
  int left = 30, right = -1, top = 20, bottom = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      if (Black(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 29);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(bottom, 19);
  EXPECT_FALSE(Black(15, 10)) << "an outline, not a fill";
  // A half arc (right middle to left middle, counter-clockwise) has only the upper half.
  Open(30, 20);
  // The arc starts at (30, 10) and ends at (0, 10). Counter-clockwise on the screen leads over the
  // top, so row 0 has ink at the middle and row 19 has none.
  ASSERT_TRUE(Arc(dc_, 0, 0, 30, 20, 30, 10, 0, 10));
  EXPECT_TRUE(Black(15, 0));
  EXPECT_FALSE(Black(15, 19));
}

TEST_F(GdiShapesTest, FocusFrameIsDottedAndUndoneBySecondDraw) {
  Open(10, 10);
  // The rectangle spans 8 x 8 pixels, so its frame has 64 - 36 = 28.
  RECT r{1, 1, 9, 9};
  ASSERT_TRUE(DrawFocusRect(dc_, &r));
  const int dotted = Inked();
  EXPECT_EQ(dotted, 14) << "every other pixel of a 28-pixel frame";
  EXPECT_FALSE(Black(4, 4));
  // The frame is combined with the pixels by exclusive or, so drawing it again at the same place
  // restores them.
  ASSERT_TRUE(DrawFocusRect(dc_, &r));
  EXPECT_EQ(Inked(), 0);
}

TEST_F(GdiShapesTest, PathDrawsOnlyWhenStroked) {
  Open(10, 10);
  // From here to EndPath the move, line and close calls are collected in the path and leave the
  // surface alone.
  ASSERT_TRUE(BeginPath(dc_));
  MoveToEx(dc_, 1, 1, nullptr);
  LineTo(dc_, 8, 1);
  LineTo(dc_, 8, 8);
  // Adds the side from (8, 8) back to the figure's start at (1, 1). It passes through (4, 4),
  // which is checked below.
  CloseFigure(dc_);
  EXPECT_FALSE(StrokePath(dc_)) << "the path is still open";
  ASSERT_TRUE(EndPath(dc_));
  EXPECT_EQ(Inked(), 0);
  ASSERT_TRUE(StrokePath(dc_));
  EXPECT_TRUE(Black(1, 1));
  EXPECT_TRUE(Black(8, 4));
  EXPECT_TRUE(Black(4, 4)) << "the closing diagonal";
  EXPECT_FALSE(StrokePath(dc_)) << "stroking uses the path up";
}

TEST_F(GdiShapesTest, TextInAPathComesOutHollow) {
  Open(120, 80);
  LOGFONTW lf{};
  // Large and bold, so that the stem of the letter is thick enough to have an inside apart from
  // its outline.
  lf.lfHeight = 60;
  lf.lfWeight = FW_BOLD;
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc_, font);
  SetBkMode(dc_, TRANSPARENT);
  // The same letter filled, for its ink.
  ASSERT_TRUE(TextOutW(dc_, 10, 10, u"I", 1));
  // One entry a pixel, row by row: (x, y) is at y * 120 + x.
  std::vector<bool> filled;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) filled.push_back(Black(x, y));
  RECT all{0, 0, 120, 80};
  // Wipes out the filled letter, so that any ink found later comes from the path.
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  BeginPath(dc_);
  TextOutW(dc_, 10, 10, u"I", 1);
  EndPath(dc_);
  EXPECT_EQ(Inked(), 0);
  StrokePath(dc_);
  int inside = 0, insideInked = 0;
  // The outermost pixels are skipped so that each of the four neighbours looked up exists.
  for (int y = 1; y < 79; ++y)
    for (int x = 1; x < 119; ++x) {
      // A pixel is deep when it and its four direct neighbours were inked in the filled letter.
      // That leaves out the rim, where the outline is expected.
      bool deep = filled[y * 120 + x] && filled[(y - 1) * 120 + x] && filled[(y + 1) * 120 + x] &&
                  filled[y * 120 + x - 1] && filled[y * 120 + x + 1];
      if (!deep) continue;
      ++inside;
      insideInked += Black(x, y) ? 1 : 0;
    }
  // Makes sure there is an inside to judge; with none, the comparison below would say nothing
  // about the letter.
  EXPECT_GT(inside, 50);
  // Less than a quarter of the deep pixels may be inked, written as a product to avoid rounding.
  // Some are allowed because the outline may stray a little inwards.
  EXPECT_LT(insideInked * 4, inside) << "the inside of the letter stays empty";
  EXPECT_GT(Inked(), 40) << "the outline is drawn";
  SelectObject(dc_, old);
  DeleteObject(font);
}

}  // namespace
