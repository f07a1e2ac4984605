// The raster-operation engine: every ternary code against its truth table, the brush
// merges the watermark previews use, stretching and mirroring, overlapping copies,
// clipping and contexts over surfaces with an origin.
#include <gtest/gtest.h>

#include "platform/windows.h"
#include "platform_test/gdi_controls.h"

namespace {

// A surface and a context over it, both released at the end of the test.
class Canvas {
 public:
  // surface_ is declared before dc_, so it is initialised first and the context can be made over
  // it. Swapping the two members would hand KorvCreateSurfaceDC an unset pointer.
  Canvas(int w, int h, COLORREF fill, int ox = 0, int oy = 0, const RECT *clip = nullptr)
      : surface_(KorvCreateSurface(w, h, fill)), dc_(KorvCreateSurfaceDC(surface_, ox, oy, clip)) {}
  // The context goes before the surface it draws on.
  ~Canvas() {
    DeleteDC(dc_);
    KorvDestroySurface(surface_);
  }
  HDC dc() const { return dc_; }
  KorvSurface *surface() const { return surface_; }
  // Reads the surface directly, in surface coordinates: neither the origin nor the clip of dc_
  // plays a part, so it can look at pixels that GetPixel on the context refuses.
  COLORREF At(int x, int y) const { return KorvGetSurfacePixel(surface_, x, y); }
  int Count(COLORREF colour) const {
    int w = 0, h = 0, n = 0;
    KorvGetSurfaceSize(surface_, &w, &h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(x, y) == colour ? 1 : 0;
    return n;
  }
  // Paints through the context, so its clip applies. Right and bottom are excluded: Fill(1, 0, 2,
  // 1) colours the single pixel (1, 0). FillRect takes the brush as an argument, so the brush
  // selected in the context stays as it was.
  void Fill(int l, int t, int r, int b, COLORREF colour) const {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT rect{l, t, r, b};
    FillRect(dc_, &rect, brush);
    DeleteObject(brush);
  }

 private:
  KorvSurface *surface_;
  HDC dc_;
};

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// With P = 0xF0, S = 0xCC and D = 0xAA in every channel, bit k of each channel holds the
// k-th combination of (P, S, D), so the result is the code itself.
TEST(GdiRasterTest, EveryCodeFollowsItsTruthTable) {
  Canvas src(1, 1, RGB(0xCC, 0xCC, 0xCC));
  Canvas dst(1, 1, 0);
  HBRUSH brush = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  HGDIOBJ old = SelectObject(dst.dc(), brush);
  // Mismatches are counted rather than reported one by one, so a broken engine gives two numbers
  // instead of hundreds of failures.
  int wrongBlt = 0, wrongPat = 0;
  for (DWORD code = 0; code < 256; ++code) {
    // The last blit overwrote D, so it is laid down again before each operation. P survives
    // because Fill selects nothing.
    dst.Fill(0, 0, 1, 1, RGB(0xAA, 0xAA, 0xAA));
    // The ternary code sits in bits 16 to 23 and the low word stays zero, so the engine has to
    // work from the code byte alone.
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, code << 16));
    if (dst.At(0, 0) != RGB(code, code, code)) ++wrongBlt;
    // PatBlt: S is all ones, so bit k of the result is bit (Pk << 2 | 2 | Dk) of the code.
    dst.Fill(0, 0, 1, 1, RGB(0xAA, 0xAA, 0xAA));
    ASSERT_TRUE(PatBlt(dst.dc(), 0, 0, 1, 1, code << 16));
    // Code 0x5A (P xor D) as an example: k = 1 has p = 0, d = 1 and reads bit 3, which is 1; k = 5
    // has p = 1, d = 1 and reads bit 7, which is 0. All eight together give 0xF0 ^ 0xAA = 0x5A.
    DWORD expected = 0;
    for (int k = 0; k < 8; ++k) {
      int p = (0xF0 >> k) & 1, d = (0xAA >> k) & 1;
      expected |= ((code >> ((p << 2) | 2 | d)) & 1u) << k;
    }
    if (dst.At(0, 0) != RGB(expected, expected, expected)) ++wrongPat;
  }
  EXPECT_EQ(wrongBlt, 0);
  EXPECT_EQ(wrongPat, 0);
  // The old brush goes back first, so that the test's brush is no longer selected when it is
  // deleted.
  SelectObject(dst.dc(), old);
  DeleteObject(brush);
}

TEST(GdiRasterTest, BrushMergesOfTheWatermarkPreview) {
  const COLORREF pink = RGB(255, 128, 128);
  // Each case gives the code and what it must leave on a white and on a black pixel.
  struct Case {
    DWORD rop;
    COLORREF onWhite, onBlack;
  } cases[] = {
      {0xA000C9u, pink, kBlack},  // DPa: white becomes the brush colour, black stays
      {PATPAINT, kWhite, pink},   // PatBlt: black becomes the brush colour, white stays
      {DSTINVERT, kBlack, kWhite},
      {PATCOPY, pink, pink},
  };
  for (const Case &c : cases) {
    // A new canvas for each case, since PatBlt changes both pixels: the left one starts white, the
    // right one black.
    Canvas canvas(2, 1, kWhite);
    canvas.Fill(1, 0, 2, 1, kBlack);
    HBRUSH brush = CreateSolidBrush(pink);
    HGDIOBJ old = SelectObject(canvas.dc(), brush);
    // PATPAINT also names S. Its code 0xFB has bit 2 clear and bits 3, 6 and 7 set, so with S
    // taken as ones it comes down to P | D: 0 | 128 = 128 on black, 255 | 128 = 255 on white.
    ASSERT_TRUE(PatBlt(canvas.dc(), 0, 0, 2, 1, c.rop));
    EXPECT_EQ(canvas.At(0, 0), c.onWhite) << std::hex << c.rop;
    EXPECT_EQ(canvas.At(1, 0), c.onBlack) << std::hex << c.rop;
    SelectObject(canvas.dc(), old);
    DeleteObject(brush);
  }
}

TEST(GdiRasterTest, SourceMergesLeaveOrReplaceTheDestination) {
  // Three different channel values, so a result with channels swapped or mixed would not match.
  const COLORREF grey = RGB(90, 140, 200);
  struct Case {
    COLORREF source;
    DWORD rop;
    COLORREF result;
  } cases[] = {
      {kWhite, SRCAND, grey},  {kBlack, SRCPAINT, grey},  {kBlack, SRCAND, kBlack},
      {kWhite, SRCPAINT, kWhite}, {RGB(1, 2, 3), SRCCOPY, RGB(1, 2, 3)},
      {kWhite, NOTSRCCOPY, kBlack}, {grey, SRCINVERT, kBlack},
  };
  for (const Case &c : cases) {
    Canvas src(3, 3, c.source);
    Canvas dst(3, 3, grey);
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 3, 3, src.dc(), 0, 0, c.rop));
    // All nine pixels must match, so a blit that misses a row or column fails too. With SRCINVERT,
    // grey over grey is x ^ x = 0, hence black.
    EXPECT_EQ(dst.Count(c.result), 9) << std::hex << c.rop;
  }
  Canvas dst(2, 2, grey);
  // The result of SRCCOPY depends on S, so the call must fail when there is no context to read S
  // from.
  EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY)) << "a source code needs a source";
}

TEST(GdiRasterTest, StretchDoublesEachPixelAndNegativeExtentsMirror) {
  const COLORREF colours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  Canvas src(3, 1, 0);
  for (int x = 0; x < 3; ++x) src.Fill(x, 0, x + 1, 1, colours[x]);
  Canvas doubled(6, 2, kWhite);
  // Destination column x takes source column x / 2, so columns 0 to 5 read 0, 0, 1, 1, 2, 2. Both
  // rows read the only source row.
  ASSERT_TRUE(StretchBlt(doubled.dc(), 0, 0, 6, 2, src.dc(), 0, 0, 3, 1, SRCCOPY));
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 2; ++y) EXPECT_EQ(doubled.At(x, y), colours[x / 2]) << x << "," << y;

  Canvas mirrored(3, 1, kWhite);
  // With a negative width the start is the pixel that gets the first source column, and the copy
  // runs left from it: source 0, 1, 2 land on 2, 1, 0.
  ASSERT_TRUE(StretchBlt(mirrored.dc(), 2, 0, -3, 1, src.dc(), 0, 0, 3, 1, SRCCOPY));
  for (int x = 0; x < 3; ++x) EXPECT_EQ(mirrored.At(x, 0), colours[2 - x]) << x;
  Canvas bySource(3, 1, kWhite);
  // The same mirror image, made by reading the source from column 2 down to 0 while the
  // destination runs forwards.
  ASSERT_TRUE(StretchBlt(bySource.dc(), 0, 0, 3, 1, src.dc(), 2, 0, -3, 1, SRCCOPY));
  for (int x = 0; x < 3; ++x) EXPECT_EQ(bySource.At(x, 0), colours[2 - x]) << x;
}

TEST(GdiRasterTest, OverlappingCopyWithinOneSurfaceReadsTheOriginalPixels) {
  Canvas c(5, 1, 0);
  // Each pixel gets its own red value, 0, 10, 20, 30, 40, so the result tells which source pixel
  // was read.
  for (int x = 0; x < 5; ++x) c.Fill(x, 0, x + 1, 1, RGB(x * 10, 0, 0));
  // Source columns 0 to 3 and destination columns 1 to 4 share 1 to 3. Copying in place from left
  // to right would smear pixel 0 over the row; the right result is 0, 0, 10, 20, 30.
  ASSERT_TRUE(BitBlt(c.dc(), 1, 0, 4, 1, c.dc(), 0, 0, SRCCOPY));
  for (int x = 1; x < 5; ++x) EXPECT_EQ(c.At(x, 0), RGB((x - 1) * 10, 0, 0)) << x;
}

TEST(GdiRasterTest, ClipRectanglesLimitEveryFill) {
  Canvas c(10, 10, kWhite);
  // One rectangle is left, hence SIMPLEREGION. Right and bottom are excluded, so it holds 3 x 3 =
  // 9 pixels, the count expected after the fill.
  EXPECT_EQ(IntersectClipRect(c.dc(), 2, 2, 5, 5), SIMPLEREGION);
  c.Fill(0, 0, 10, 10, kBlack);
  EXPECT_EQ(c.Count(kBlack), 9);
  EXPECT_EQ(GetPixel(c.dc(), 0, 0), CLR_INVALID) << "outside the clip";

  Canvas e(10, 10, kWhite);
  // A hole in the middle cannot be described by one rectangle, hence COMPLEXREGION. The fill below
  // then reaches 100 - 9 = 91 pixels.
  EXPECT_EQ(ExcludeClipRect(e.dc(), 2, 2, 5, 5), COMPLEXREGION);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  SelectObject(e.dc(), black);
  PatBlt(e.dc(), 0, 0, 10, 10, PATCOPY);
  EXPECT_EQ(e.Count(kBlack), 91);
  EXPECT_EQ(e.At(3, 3), kWhite);
  // The rectangle lies wholly outside the 10 x 10 surface, so nothing remains to draw on.
  EXPECT_EQ(IntersectClipRect(e.dc(), 20, 20, 30, 30), NULLREGION);
}

TEST(GdiRasterTest, SurfaceContextHasItsOriginAndClip) {
  KorvSurface *s = KorvCreateSurface(20, 20, kWhite);
  // The clip is given in surface coordinates: its corner (5, 5) is the same point as the context's
  // origin.
  RECT client{5, 5, 15, 15};
  HDC dc = KorvCreateSurfaceDC(s, 5, 5, &client);
  HBRUSH brush = CreateSolidBrush(kBlack);
  // In context coordinates this covers surface pixels 0 to 34 both ways, more than the whole
  // surface, so the clip alone keeps the ink to 10 x 10 = 100 pixels.
  RECT all{-5, -5, 30, 30};
  FillRect(dc, &all, brush);
  int inked = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) inked += KorvGetSurfacePixel(s, x, y) == kBlack ? 1 : 0;
  EXPECT_EQ(inked, 100) << "only the client area";
  EXPECT_EQ(GetPixel(dc, 0, 0), kBlack);
  EXPECT_EQ(KorvGetSurfacePixel(s, 4, 4), kWhite);
  DeleteObject(brush);
  DeleteDC(dc);
  KorvDestroySurface(s);
}

TEST(GdiRasterTest, BitmapsBelongToOneMemoryContextAndOutliveDeleteObject) {
  HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  HDC a = CreateCompatibleDC(screen);
  HDC b = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
  HGDIOBJ first = SelectObject(a, bitmap);
  EXPECT_NE(first, nullptr) << "the default bitmap";
  // A refused selection returns null, and the bitmap stays with the first context.
  EXPECT_EQ(SelectObject(b, bitmap), nullptr) << "already selected elsewhere";
  EXPECT_EQ(SelectObject(screen, bitmap), nullptr) << "only memory contexts hold bitmaps";
  BITMAP info{};
  ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmBitsPixel, 32);
  // Deletion succeeds while the bitmap is selected, but its pixels must last as long as the
  // context still uses them, as the PatBlt and GetPixel below check.
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(PatBlt(a, 0, 0, 4, 4, WHITENESS)) << "still selected, still drawable";
  EXPECT_EQ(GetPixel(a, 3, 3), kWhite);
  EXPECT_EQ(SelectObject(a, first), bitmap);
  EXPECT_EQ(GetObjectType(first), static_cast<DWORD>(OBJ_BITMAP));
  EXPECT_EQ(GetObjectType(a), static_cast<DWORD>(OBJ_MEMDC));
  // A value that was never handed out as a handle must be turned down, not followed as a pointer.
  // The second DeleteDC of the screen below checks the same for a handle that has died.
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x1234)));
  DeleteDC(a);
  DeleteDC(b);
  EXPECT_TRUE(DeleteDC(screen));
  EXPECT_FALSE(DeleteDC(screen));
}

TEST(GdiRasterTest, NearestColourFollowsThePaletteDisplaySwitch) {
  HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  // A COLORREF holds red in its lowest byte, so this is blue 0xFF with green and red 0x33. Without
  // the palette display it comes back unchanged.
  EXPECT_EQ(GetNearestColor(screen, 0xFF3333), 0xFF3333u);
  KorvSetPaletteDisplay(TRUE);
  COLORREF snapped = GetNearestColor(screen, 0xFF3333);
  EXPECT_NE(snapped, 0xFF3333u);
  EXPECT_EQ(GetNearestColor(screen, snapped), snapped) << "palette colours stay";
  EXPECT_EQ(GetNearestColor(screen, kWhite), kWhite);
  // The switch is not tied to this context, so it is turned back before the true-colour checks
  // below and for the tests that follow.
  KorvSetPaletteDisplay(FALSE);

  // LOGPALETTE already ends in one entry, so 255 more make room for the 256 that palNumEntries
  // announces.
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[255];
  } block{};
  block.head.palVersion = 0x300;
  block.head.palNumEntries = 256;
  HPALETTE palette = CreatePalette(&block.head);
  ASSERT_NE(palette, nullptr);
  HPALETTE old = SelectPalette(screen, palette, FALSE);
  EXPECT_NE(old, nullptr);
  EXPECT_EQ(RealizePalette(screen), 0u) << "a true-colour display maps nothing";
  // Selecting the old palette hands back the test's own, which is then out of the context and can
  // be deleted.
  EXPECT_EQ(SelectPalette(screen, old, FALSE), palette);
  DeleteObject(palette);
  block.head.palVersion = 0x200;
  EXPECT_EQ(CreatePalette(&block.head), nullptr);
  DeleteDC(screen);
}

}  // namespace
