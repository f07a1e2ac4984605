// Window painting: composition of a dialog (owner drawing, the parents' brushes), window
// contexts clipped to their client area and parents, bundle bitmaps and icons, and the
// screenshot command.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host_run.h"
#include "platform_test/gdi_controls.h"
#include "window_fixture.h"

namespace {

// Paints windows, bitmaps and icons and checks single pixels, mostly the last one inside an edge
// and the first one outside it. Composition goes to a surface filled with RGB(1, 2, 3), so an
// untouched pixel can be told from a painted one, and several window procedures fill far past
// their area to show the clipping. Picture files are built byte by byte, written beside the
// fixture bundle and named in a small text bundle that LoadLibraryW opens. The last test runs the
// screenshot command and reads the PNG size.
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

class WindowPaintTest : public WindowTest {
 protected:
  // Writes a file beside the fixture bundle (C:\ui\NAME).
  void WriteUiFile(const std::string &name, const std::vector<uint8_t> &bytes) {
    // The fixture's SetUp has already made this folder. Binary mode keeps the bytes as they are,
    // and the stream closes on return, so the file is complete before a bundle is loaded from it.
    std::ofstream out(machine_.HostPath("drives/c/ui/" + name), std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void WriteUiText(const std::string &name, const std::string &text) {
    WriteUiFile(name, std::vector<uint8_t>(text.begin(), text.end()));
  }
};

// Low byte first, as BMP and ICO files store numbers: 24 becomes 18 00. It overwrites bytes in
// place, so the vector must already reach at + 1.
void Put16(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Four bytes, low byte first: 54 becomes 36 00 00 00. Negative sizes arrive cast to unsigned and
// keep their bit pattern, so INT32_MIN is stored as 00 00 00 80.
void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP file of a 2 x 2 picture: `bits` per pixel, `colours` table entries (written and
// declared), `height` as stored, the pixel bytes cut to `pixelBytes`.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t declared, uint32_t written,
                         size_t pixelBytes) {
  // File header, info header, colour table and pixels, all zero at first. With no table and 16
  // pixel bytes this gives 70 bytes.
  std::vector<uint8_t> b(14 + 40 + written * 4 + pixelBytes, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, bits);
  // The declared table length is kept apart from the written one, so a file can claim 256 entries,
  // or 1024 bytes, while holding 2, or 8 bytes.
  Put32(b, 46, declared);
  return b;
}

// The owner-drawn button 1001 of the fixture dialog fills far past its rectangle in red.
INT_PTR CALLBACK RedOwnerProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    const DRAWITEMSTRUCT *d = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
    // Other owner-drawn controls are left alone, so red in the picture can come only from button
    // 1001.
    if (d->CtlID != 1001) return FALSE;
    HBRUSH red = CreateSolidBrush(kRed);
    // Reaches past the button on all four sides; only the clipping of the context keeps the red
    // inside.
    RECT all{-1000, -1000, 1000, 1000};
    FillRect(d->hDC, &all, red);
    DeleteObject(red);
    return TRUE;
  }
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(WindowPaintTest, ComposedDialogShowsTheOwnerDrawnButtonOnTheFace) {
  HWND d = CreateDialogParamW(bundle_, MAKEINTRESOURCEW(100), nullptr, RedOwnerProc, 0);
  ASSERT_NE(d, nullptr);
  ShowWindow(d, SW_SHOW);
  KorvSurface *s = KorvCreateSurface(320, 260, RGB(1, 2, 3));
  ASSERT_TRUE(KorvComposeWindow(d, s));
  // Button 1001 is at (10, 10), 60 x 20.
  EXPECT_EQ(KorvGetSurfacePixel(s, 40, 20), kRed);
  // The button covers columns 10 to 69 and rows 10 to 29. These two corners must be red, while row
  // 30 and column 9 below are already dialog face.
  EXPECT_EQ(KorvGetSurfacePixel(s, 10, 10), kRed);
  EXPECT_EQ(KorvGetSurfacePixel(s, 69, 29), kRed);
  EXPECT_EQ(KorvGetSurfacePixel(s, 80, 20), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(KorvGetSurfacePixel(s, 40, 30), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(KorvGetSurfacePixel(s, 9, 20), GetSysColor(COLOR_BTNFACE));
  // An unknown window handle is answered with FALSE.
  EXPECT_FALSE(KorvComposeWindow(reinterpret_cast<HWND>(0x5), s));
  KorvDestroySurface(s);
  DestroyWindow(d);
}

// The list's parent answers blue, the scroll bar's NULL_BRUSH.
INT_PTR CALLBACK BrushProc(HWND, UINT message, WPARAM, LPARAM) {
  // Static, so one brush serves all calls. It has to outlive the return, because the list fills
  // with it afterwards.
  static HBRUSH blue = CreateSolidBrush(kBlue);
  if (message == WM_CTLCOLORLISTBOX) return reinterpret_cast<INT_PTR>(blue);
  // A null brush paints nothing, so what lies under the track, the dialog's face, stays visible.
  if (message == WM_CTLCOLORSCROLLBAR) return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(WindowPaintTest, ListsAndScrollTracksFillWithTheParentsBrush) {
  HWND d = CreateDialogParamW(bundle_, MAKEINTRESOURCEW(100), nullptr, BrushProc, 0);
  ASSERT_NE(d, nullptr);
  KorvSurface *s = KorvCreateSurface(320, 260, RGB(1, 2, 3));
  // No ShowWindow call comes first: a top window can be composed without being shown.
  ASSERT_TRUE(KorvComposeWindow(d, s));
  EXPECT_EQ(KorvGetSurfacePixel(s, 250, 60), kBlue);  // list 1009 at (190, 10), 120 x 80, no rows
  // Scroll bar 1011 at (10, 150), 170 x 17: its track keeps the dialog's face, its arrows are drawn.
  EXPECT_EQ(KorvGetSurfacePixel(s, 95, 158), GetSysColor(COLOR_BTNFACE));
  // The corner pixel belongs to the left arrow's raised edge, which is drawn even though the track
  // is not filled.
  EXPECT_EQ(KorvGetSurfacePixel(s, 10, 150), GetSysColor(COLOR_BTNHIGHLIGHT));
  KorvDestroySurface(s);
  // Without an answer of its own the dialog gives the system's track colour.
  HWND plain = CreateDialogParamW(bundle_, MAKEINTRESOURCEW(100), nullptr, nullptr, 0);
  // The same two points are read again, so the colours differ only through the parent's answer.
  s = KorvCreateSurface(320, 260, RGB(1, 2, 3));
  ASSERT_TRUE(KorvComposeWindow(plain, s));
  EXPECT_EQ(KorvGetSurfacePixel(s, 95, 158), GetSysColor(COLOR_SCROLLBAR));
  EXPECT_EQ(KorvGetSurfacePixel(s, 250, 60), GetSysColor(COLOR_WINDOW));
  KorvDestroySurface(s);
  DestroyWindow(plain);
  DestroyWindow(d);
}

// Paints far beyond its own window on purpose, so that green outside its rectangle would show a
// clipping error. Messages other than WM_PAINT get the default handling.
LRESULT CALLBACK GreenChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint also mark the window as painted; without the pair it would be asked to
  // paint again and again.
  HDC dc = BeginPaint(hwnd, &ps);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT all{-500, -500, 500, 500};
  FillRect(dc, &all, green);
  DeleteObject(green);
  EndPaint(hwnd, &ps);
  return 0;
}

// "GreenPaint" windows paint all they can green; "PlainPaint" ones erase to COLOR_WINDOW.
void RegisterPaintClasses() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = GreenChildProc;
  wc.lpszClassName = u"GreenPaint";
  ASSERT_NE(RegisterClassW(&wc), 0);
  wc.lpfnWndProc = DefWindowProcW;
  // A class may give a system colour plus one in place of a brush. The added one keeps colour 0
  // apart from "no brush".
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = u"PlainPaint";
  ASSERT_NE(RegisterClassW(&wc), 0);
}

// Call it after the windows are destroyed, since a class in use cannot be unregistered. Both
// painting tests register the same names, so each has to remove them at its end.
void UnregisterPaintClasses() {
  UnregisterClassW(u"GreenPaint", nullptr);
  UnregisterClassW(u"PlainPaint", nullptr);
}

TEST_F(WindowPaintTest, ContextsAreClippedToTheClientAreaAndTheParents) {
  // A failed ASSERT in the helper leaves only the helper; this wrapper makes it end the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(RegisterPaintClasses());
  HWND top = CreateWindowExW(0, u"PlainPaint", u"", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, nullptr, nullptr,
                             nullptr, nullptr);
  // Placed relative to the parent, the child would reach 160, 140, but the parent ends at 100, 80.
  HWND child = CreateWindowExW(0, u"GreenPaint", u"", WS_CHILD | WS_VISIBLE, 60, 40, 100, 100, top, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(child, nullptr);

  // Composed: the child covers its rectangle inside the parent and nothing past it.
  KorvSurface *s = KorvCreateSurface(200, 200, RGB(1, 2, 3));
  ASSERT_TRUE(KorvComposeWindow(top, s));
  // Surface coordinates start at the composed window's corner, not at the screen's, so the child
  // begins at 60, 40.
  EXPECT_EQ(KorvGetSurfacePixel(s, 59, 39), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(KorvGetSurfacePixel(s, 60, 40), RGB(0, 255, 0));
  // The last pixel inside the parent; one further right or down, the surface still has its fill
  // colour.
  EXPECT_EQ(KorvGetSurfacePixel(s, 99, 79), RGB(0, 255, 0));
  EXPECT_EQ(KorvGetSurfacePixel(s, 100, 79), RGB(1, 2, 3));
  EXPECT_EQ(KorvGetSurfacePixel(s, 99, 80), RGB(1, 2, 3));
  KorvDestroySurface(s);

  // GetDC on the screen: client origin, clipped to the client area.
  HDC screen = GetDC(nullptr);
  RECT wide{0, 0, 300, 300};
  // A white ground wider than the windows, so that paint spilling out of a context would show.
  FillRect(screen, &wide, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HDC dc = GetDC(top);
  ASSERT_NE(dc, nullptr);
  // Both rectangles are in client coordinates. The one-pixel corner lands at screen 10, 10 and
  // proves where the context's origin is.
  RECT all{-50, -50, 500, 500}, corner{0, 0, 1, 1};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(dc, &corner, red);
  DeleteObject(red);
  EXPECT_EQ(ReleaseDC(top, dc), 1);
  EXPECT_EQ(GetPixel(screen, 10, 10), kRed);
  EXPECT_EQ(GetPixel(screen, 109, 89), RGB(0, 0, 0));
  // One point just outside each edge: left, top, right and bottom of the area from 10, 10 to 109,
  // 89.
  for (POINT p : {POINT{9, 10}, POINT{10, 9}, POINT{110, 50}, POINT{50, 90}})
    EXPECT_EQ(GetPixel(screen, p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;
  // A child's context stops at its parent's edge (screen 109, 89).
  HDC childDc = GetDC(child);
  // The child's origin is at screen 70, 50, so its own size would carry the grey to 169, 149.
  FillRect(childDc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  ReleaseDC(child, childDc);
  EXPECT_EQ(GetPixel(screen, 109, 89), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(screen, 110, 90), RGB(255, 255, 255));
  // A handle that is no window gets no context, so there is nothing to release.
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x5)), nullptr);
  ReleaseDC(nullptr, screen);
  DestroyWindow(top);
  UnregisterPaintClasses();
}

TEST_F(WindowPaintTest, ComposingAWindowPaintsTheVisiblePopupsItsTreeOwnsOverIt) {
  ASSERT_NO_FATAL_FAILURE(RegisterPaintClasses());
  HWND top = CreateWindowExW(0, u"PlainPaint", u"", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, nullptr, nullptr,
                             nullptr, nullptr);
  HWND child = CreateWindowExW(0, u"PlainPaint", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, nullptr, nullptr,
                               nullptr);
  // Owned by the child, shown: painted at its place; hidden or owned by nobody: not.
  HWND owned = CreateWindowExW(0, u"GreenPaint", u"", WS_POPUP | WS_VISIBLE, 30, 20, 10, 10, child, nullptr,
                               nullptr, nullptr);
  HWND hidden = CreateWindowExW(0, u"GreenPaint", u"", WS_POPUP, 60, 20, 10, 10, top, nullptr, nullptr, nullptr);
  HWND stranger = CreateWindowExW(0, u"GreenPaint", u"", WS_POPUP | WS_VISIBLE, 60, 50, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
  ASSERT_NE(owned, nullptr);
  ASSERT_NE(hidden, nullptr);
  ASSERT_NE(stranger, nullptr);
  // Exactly the size of the top window, so surface and window coordinates agree.
  KorvSurface *s = KorvCreateSurface(100, 80, RGB(1, 2, 3));
  ASSERT_TRUE(KorvComposeWindow(top, s));
  EXPECT_EQ(KorvGetSurfacePixel(s, 20, 10), RGB(0, 255, 0));
  EXPECT_EQ(KorvGetSurfacePixel(s, 29, 19), RGB(0, 255, 0));
  EXPECT_EQ(KorvGetSurfacePixel(s, 30, 20), GetSysColor(COLOR_WINDOW));
  // The hidden popup would cover 50 to 59 across and 10 to 19 down, and the unowned one 40 to 49
  // down. Both sampled points lie inside those areas and outside the child.
  EXPECT_EQ(KorvGetSurfacePixel(s, 55, 15), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(KorvGetSurfacePixel(s, 55, 45), GetSysColor(COLOR_WINDOW));
  KorvDestroySurface(s);
  // Nobody owns this one, so it must be destroyed by itself; the others go with the top window.
  DestroyWindow(stranger);
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(owned));  // owned windows go with their owner
  UnregisterPaintClasses();
}

TEST_F(WindowPaintTest, LoadBitmapTakesGoodBitmapsAndRefusesBadHeaders) {
  HBITMAP good = LoadBitmapW(bundle_, MAKEINTRESOURCEW(200));
  ASSERT_NE(good, nullptr);
  BITMAP bm{};
  // GetObjectW returns the number of bytes it filled in, so a full structure proves that the
  // handle is a bitmap.
  ASSERT_EQ(GetObjectW(good, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 2);
  EXPECT_EQ(bm.bmHeight, 2);
  DeleteObject(good);
  SetLastError(0);
  EXPECT_EQ(LoadBitmapW(bundle_, MAKEINTRESOURCEW(77)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));

  // Each case spoils one thing in an otherwise readable file. A 2 pixel row at 24 bits is 6 bytes
  // padded to 8, so two rows need 16; the last case has only 10. The height -2^31 has no positive
  // counterpart in 32 bits, so turning its sign would overflow.
  struct Case {
    const char *name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"width 0", Bmp(0, 2, 24, 0, 0, 16)},
      {"height -2^31", Bmp(2, INT32_MIN, 24, 0, 0, 16)},
      {"bit count 3", Bmp(2, 2, 3, 0, 0, 16)},
      {"table past the end", Bmp(2, 2, 8, 256, 2, 8)},
      {"pixels past the end", Bmp(2, 2, 24, 0, 0, 10)},
  };
  std::string res = "KORVRES 1\n";
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    std::string file = "bad" + std::to_string(i) + ".bmp";
    WriteUiFile(file, cases[i].file);
    // Resource ids start at 1 and file names at 0, so id 1 is bad0.bmp.
    res += "BITMAP " + std::to_string(i + 1) + " " + file + "\n";
  }
  WriteUiText("bad.res", res);
  HMODULE bad = LoadLibraryW(u"C:\\ui\\bad.res");
  // The bundle itself must load although its pictures are bad; the refusal comes later, from
  // LoadBitmapW.
  ASSERT_NE(bad, nullptr) << GetLastError();
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SetLastError(0);
    EXPECT_EQ(LoadBitmapW(bad, MAKEINTRESOURCEW(i + 1)), nullptr) << cases[i].name;
    // A bad picture gives a different error from the missing id above, so a caller can tell the
    // two apart.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << cases[i].name;
  }
  FreeLibrary(bad);
}

// An icon file of one 2 x 2 image: top-left red, top-right blue, bottom row green; the
// top-right pixel transparent (alpha 0 at 32 bits, the mask bit at 24 bits).
std::vector<uint8_t> Icon(uint16_t bits, size_t cut) {
  const size_t rowBytes = 8;  // two pixels of 24 or 32 bits, padded to 4 bytes
  // Header 40, two colour rows 16 and two mask rows of 4 bytes each: 64 bytes. With the 6 byte
  // file header and the 16 byte directory entry the file has 86, and the image starts at 22.
  const size_t image = 40 + 2 * rowBytes + 2 * 4;
  std::vector<uint8_t> b(6 + 16 + image, 0);
  Put16(b, 2, 1);
  Put16(b, 4, 1);
  b[6] = 2;
  b[7] = 2;
  Put16(b, 6 + 6, bits);
  Put32(b, 6 + 8, static_cast<uint32_t>(image));
  Put32(b, 6 + 12, 22);
  size_t h = 22;
  Put32(b, h, 40);
  Put32(b, h + 4, 2);
  Put32(b, h + 8, 4);  // colour and mask rows
  Put16(b, h + 12, 1);
  Put16(b, h + 14, bits);
  const int px = bits / 8;
  // Colours are stored blue, green, red. The fourth byte exists only at 32 bits, so at 24 bits the
  // alpha argument is dropped.
  auto Pixel = [&](int fileRow, int x, uint8_t r, uint8_t g, uint8_t bl, uint8_t a) {
    size_t at = h + 40 + static_cast<size_t>(fileRow) * rowBytes + static_cast<size_t>(x * px);
    b[at] = bl;
    b[at + 1] = g;
    b[at + 2] = r;
    if (px == 4) b[at + 3] = a;
  };
  Pixel(1, 0, 255, 0, 0, 255);  // file row 1 is the top row
  Pixel(1, 1, 0, 0, 255, 0);
  Pixel(0, 0, 0, 255, 0, 255);
  Pixel(0, 1, 0, 255, 0, 255);
  size_t mask = h + 40 + 2 * rowBytes;
  // Mask rows also run from the bottom up, so the top row is the second group of 4 bytes. Its
  // highest bit, 0x80, is the first pixel and 0x40 the second. At 32 bits the mask stays empty,
  // and alpha alone makes the pixel transparent.
  b[mask + 4] = bits == 32 ? 0 : 0x40;  // top row: the second pixel's bit
  // Bytes are taken from the end while the header keeps its sizes: a cut of 6 leaves 2 of the 8
  // mask bytes.
  b.resize(b.size() - cut);
  return b;
}

TEST_F(WindowPaintTest, DrawIconScalesTheImageAndLeavesItsTransparentPixels) {
  WriteUiFile("alpha.ico", Icon(32, 0));
  WriteUiFile("mask.ico", Icon(24, 0));
  WriteUiFile("cut.ico", Icon(24, 6));
  // Entry 4 names no picture file, which is the case of an icon that exists but has nothing to
  // draw.
  WriteUiText("icons.res", "KORVRES 1\nICON 1 alpha.ico\nICON 2 mask.ico\nICON 3 cut.ico\nICON 4\n");
  HMODULE icons = LoadLibraryW(u"C:\\ui\\icons.res");
  ASSERT_NE(icons, nullptr) << GetLastError();
  for (int id : {1, 2}) {
    KorvSurface *s = KorvCreateSurface(40, 40, RGB(255, 255, 255));
    HDC dc = KorvCreateSurfaceDC(s, 0, 0, nullptr);
    ASSERT_TRUE(DrawIcon(dc, 4, 4, LoadIconW(icons, MAKEINTRESOURCEW(id)))) << id;
    // The 2 x 2 image is drawn 32 x 32, so each source pixel fills 16 x 16. Red takes 4 to 19, the
    // transparent pixel 20 to 35 beside it, and 36 is outside.
    EXPECT_EQ(KorvGetSurfacePixel(s, 4, 4), kRed) << id;
    EXPECT_EQ(KorvGetSurfacePixel(s, 19, 19), kRed) << id;
    EXPECT_EQ(KorvGetSurfacePixel(s, 20, 4), RGB(255, 255, 255)) << id;
    EXPECT_EQ(KorvGetSurfacePixel(s, 35, 35), RGB(0, 255, 0)) << id;
    EXPECT_EQ(KorvGetSurfacePixel(s, 36, 36), RGB(255, 255, 255)) << id;
    DeleteDC(dc);
    KorvDestroySurface(s);
  }
  KorvSurface *s = KorvCreateSurface(40, 40, RGB(255, 255, 255));
  HDC dc = KorvCreateSurfaceDC(s, 0, 0, nullptr);
  SetLastError(0);
  // The cut icon does not draw and reports a bad parameter, while a handle that is no icon at all,
  // below, reports a bad cursor handle.
  EXPECT_FALSE(DrawIcon(dc, 0, 0, LoadIconW(icons, MAKEINTRESOURCEW(3))));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Drawing an icon without a picture succeeds and leaves the surface white.
  EXPECT_TRUE(DrawIcon(dc, 0, 0, LoadIconW(icons, MAKEINTRESOURCEW(4))));  // no picture
  EXPECT_EQ(KorvGetSurfacePixel(s, 0, 0), RGB(255, 255, 255));
  SetLastError(0);
  EXPECT_FALSE(DrawIcon(dc, 0, 0, reinterpret_cast<HICON>(0x1234)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_CURSOR_HANDLE));
  DeleteDC(dc);
  KorvDestroySurface(s);
  FreeLibrary(icons);
}

TEST_F(WindowPaintTest, ScreenshotWritesAPngOfTheDialogsSize) {
  std::string out = machine_.root();
  out += "/shot.png";
  HostRun run = RunKorvhost("screenshot 'C:\\ui\\ui.res' 100 '" + out + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  int w = 0, h = 0;
  ASSERT_TRUE(KorvReadPngSize(out.c_str(), &w, &h));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 260);
  HostRun page = RunKorvhost("screenshot 'C:\\ui\\ui.res' 200 '" + out + "' --page");
  ASSERT_EQ(page.code, 0) << page.out;
  ASSERT_TRUE(KorvReadPngSize(out.c_str(), &w, &h));
  EXPECT_GT(w, 300);  // the sheet around the 300 x 200 page
  EXPECT_GT(h, 200);

  HostRun missing = RunKorvhost("screenshot 'C:\\ui\\ui.res' 5 '" + out + "'");
  // Exit code 1 stands for a run that failed, here on a dialog the bundle lacks; the call below
  // without an output path ends with 2.
  EXPECT_EQ(missing.code, 1) << missing.out;
  EXPECT_NE(missing.out.find("error 1814"), std::string::npos) << missing.out;
  EXPECT_EQ(RunKorvhost("screenshot 'C:\\ui\\ui.res' 100").code, 2);
  std::string unwritable = machine_.root();
  // The folder does not exist, so the PNG cannot be written and the command has to report it
  // through its exit code.
  unwritable += "/missing/shot.png";
  EXPECT_EQ(RunKorvhost("screenshot 'C:\\ui\\ui.res' 100 '" + unwritable + "'").code, 1);
}

}  // namespace
