// Pictures: BMP files checked against their headers, bitmaps found in the library the range
// table names, the key colour made transparent over the plain, existing or themed
// background, colour adjustment, the palette display, the off-screen end and the
// common-controls version.
#include <cstdint>
#include <string>

#include "context/context_create.h"
#include "controls/control_types.h"
#include "drawing/pictures.h"
#include "platform_test/gdi_controls.h"
#include "platform_test/window_driver.h"
#include "settings_item.h"
#include "ui_fixture.h"

namespace korvtest {
namespace {

// Stores v low byte first, the order BMP and ICO headers use: 0x0102 becomes 02 01. It overwrites
// bytes in place and does not grow the string, so at + 1 must already lie inside it.
void Put16(std::string *s, size_t at, uint16_t v) {
  (*s)[at] = static_cast<char>(v & 0xFF);
  (*s)[at + 1] = static_cast<char>(v >> 8);
}
// Same byte order over four bytes: 0x80000000 becomes 00 00 00 80. The tests also use it to patch
// one field of a finished file.
void Put32(std::string *s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*s)[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A BMP file: width x height at `bits` with `colours` table entries (entry i is `table[i]`
// as COLORREF), pixel rows given as bytes, the pixels `gap` bytes after the table.
std::string Bmp(int32_t width, int32_t height, uint16_t bits, const std::vector<COLORREF> &table,
                const std::string &pixels, uint32_t gap = 0) {
  // 54 is the 14-byte file header plus the 40-byte BITMAPINFOHEADER. Filling with zeros leaves
  // every field not set below at 0, including the compression field at 30, which means
  // uncompressed.
  std::string s(54 + table.size() * 4 + gap, '\0');
  s[0] = 'B';
  s[1] = 'M';
  // Offset of the pixels from the start of the file. FourBit has three table entries and no gap,
  // so its pixels start at 54 + 12 = 66.
  Put32(&s, 10, static_cast<uint32_t>(54 + table.size() * 4 + gap));
  Put32(&s, 14, 40);
  Put32(&s, 18, static_cast<uint32_t>(width));
  // A negative height passes through the cast as two's complement, which is how a BMP marks rows
  // stored top-down.
  Put32(&s, 22, static_cast<uint32_t>(height));
  Put16(&s, 26, 1);
  Put16(&s, 28, bits);
  Put32(&s, 46, static_cast<uint32_t>(table.size()));
  for (size_t i = 0; i < table.size(); ++i) {
    // Table entries are stored blue, green, red and a zero byte, while a COLORREF keeps red in its
    // lowest byte, so the channels are written one by one.
    s[54 + i * 4] = static_cast<char>(GetBValue(table[i]));
    s[54 + i * 4 + 1] = static_cast<char>(GetGValue(table[i]));
    s[54 + i * 4 + 2] = static_cast<char>(GetRValue(table[i]));
  }
  // The filler is not zero, so a loader that took the pixels from right behind the table would
  // show grey 0x77 values instead of the expected colours.
  for (uint32_t i = 0; i < gap; ++i) s[54 + table.size() * 4 + i] = static_cast<char>(0x77);
  // The file size has to count the pixels too, which are only appended on return.
  Put32(&s, 2, static_cast<uint32_t>(s.size() + pixels.size()));
  return s + pixels;
}

const COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// 4 x 2 at 4 bits, bottom row first: bottom-left white (the key), red, white, blue; top
// row red, red, white, red.
std::string FourBit() {
  // The high half of each byte is the left pixel, so 01 02 reads as entries 0, 1, 0, 2. Two bytes
  // hold a row and two zeros pad it to a multiple of four. The length 8 is passed because the
  // literal contains zero bytes.
  return Bmp(4, 2, 4, {kWhite, kRed, kBlue}, std::string("\x01\x02\0\0\x11\x01\0\0", 8));
}
// 3 x 1 at 8 bits: the key colour, white, red.
std::string EightBit() {
  return Bmp(3, 1, 8, {RGB(204, 0, 51), kWhite, kRed}, std::string("\x00\x01\x02\0", 4));
}

// An icon file of one 2 x 2 image at 32 bits: top-left red and bottom row green, opaque;
// top-right transparent. Drawn at the icon size, each pixel covers a quarter of it.
std::string TwoByTwoIcon() {
  // Directory header 6, one directory entry 16, bitmap header 40, pixels 2 x 2 x 4 = 16, and a
  // mask of two rows padded to 4 bytes each. The mask stays zero, so transparency comes from the
  // alpha bytes alone.
  std::string s(6 + 16 + 40 + 16 + 8, '\0');
  Put16(&s, 2, 1);
  Put16(&s, 4, 1);
  s[6] = 2;
  s[7] = 2;
  Put16(&s, 6 + 6, 32);
  Put32(&s, 6 + 8, 40 + 16 + 8);
  // The image data starts right after the directory, at 6 + 16 = 22.
  Put32(&s, 6 + 12, 22);
  Put32(&s, 22, 40);
  Put32(&s, 26, 2);
  Put32(&s, 30, 4);  // colour and mask rows
  Put16(&s, 34, 1);
  Put16(&s, 36, 32);
  // Pixels begin at 22 + 40 = 62 and a row takes 8 bytes, so file row 1, x 0 is written at 70.
  auto pixel = [&](int fileRow, int x, COLORREF c, char alpha) {
    const size_t at = 62 + static_cast<size_t>(fileRow) * 8 + static_cast<size_t>(x) * 4;
    s[at] = static_cast<char>(GetBValue(c));
    s[at + 1] = static_cast<char>(GetGValue(c));
    s[at + 2] = static_cast<char>(GetRValue(c));
    s[at + 3] = alpha;
  };
  pixel(1, 0, RGB(255, 0, 0), '\xff');  // file row 1 is the top row
  // Blue appears nowhere else in the icon, so a drawing that ignored alpha would show up in this
  // quarter.
  pixel(1, 1, RGB(0, 0, 255), 0);
  pixel(0, 0, RGB(0, 255, 0), '\xff');
  pixel(0, 1, RGB(0, 255, 0), '\xff');
  return s;
}

class PictureTest : public UiTest {
 protected:
  // The two libraries are text files that tie resource ids to picture files. Bitmap 6229 is in
  // both, 4 pixels wide in the common one and 3 in the language one, so the width of a loaded
  // bitmap tells which library supplied it.
  void SetUp() override {
    UiTest::SetUp();
    WriteHostFile("C:\\drv\\four.bmp", FourBit());
    WriteHostFile("C:\\drv\\eight.bmp", EightBit());
    WriteHostFile("C:\\drv\\common.dll", "KORVRES 1\nBITMAP 6229 four.bmp\nBITMAP 6401 eight.bmp\n");
    WriteHostFile("C:\\drv\\icon.ico", TwoByTwoIcon());
    WriteHostFile("C:\\drv\\language.dll",
                  "KORVRES 1\nBITMAP 6228 eight.bmp\nBITMAP 6229 eight.bmp\nICON 7 icon.ico\n");
    ctx_ = CreateContextFromDriverInfo(handle_, handle_, nullptr, CTX_MODE_UI, nullptr, nullptr);
    ASSERT_NE(ctx_, nullptr);
    ctx_->languageResDll = LoadLibraryW(u"C:\\drv\\language.dll");
    ctx_->commonResDll = LoadLibraryW(u"C:\\drv\\common.dll");
    ASSERT_NE(ctx_->languageResDll, nullptr);
    ASSERT_NE(ctx_->commonResDll, nullptr);
    // The surface is larger than either bitmap and starts green, a colour neither bitmap contains,
    // so untouched pixels can be recognised.
    surface_ = KorvCreateSurface(8, 4, RGB(0, 128, 0));
    dc_ = KorvCreateSurfaceDC(surface_, 0, 0, nullptr);
  }
  // The palette and theme switches take no context and would carry over into the next test, so
  // they are put back here. The palette test is forgotten after its switch is turned off, so that
  // no earlier answer is kept.
  void TearDown() override {
    DeleteDC(dc_);
    KorvDestroySurface(surface_);
    KorvSetPaletteDisplay(FALSE);
    KorvSetThemeActive(TRUE);
    ForgetPreviewPaletteTest();
    ReleaseContextWithMode(ctx_, CTX_RELEASE_DESTROY);
    UiTest::TearDown();
  }
  COLORREF At(int x, int y) { return KorvGetSurfacePixel(surface_, x, y); }
  // The pixel of a loaded bitmap.
  static COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    // The bitmap must be out of the DC before the caller deletes it, since GDI does not delete a
    // bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
  }
  static LPCWSTR Id(DWORD id) { return MAKEINTRESOURCEW(id); }
  DriverContext *ctx_ = nullptr;
  KorvSurface *surface_ = nullptr;
  HDC dc_ = nullptr;
};

TEST_F(PictureTest, ABmpFileLoadsOnlyWhenItsHeaderFitsTheFile) {
  // Each row is two 3-byte pixels plus two padding bytes. The bottom row comes first with blue and
  // green, then the top row with red and grey, each pixel in blue, green, red order.
  const std::string good = Bmp(2, 2, 24, {}, std::string("\xff\0\0\0\xff\0\0\0\0\0\xff\x80\x80\x80\0\0", 16));
  std::string zeroWidth = good, hugeHeight = good, badBits = good, compressed = good, huge = good, wide = good;
  Put32(&zeroWidth, 18, 0);
  // Read as signed this is -2^31, whose positive counterpart does not fit in 32 bits.
  Put32(&hugeHeight, 22, 0x80000000u);
  Put16(&badBits, 28, 3);
  Put32(&compressed, 30, 1);
  // 2^30 pixels of 24 bits make 3 * 2^33 bits, which is 0 in 32-bit arithmetic, so a size check
  // done in 32 bits would pass it.
  Put32(&huge, 18, 0x40000000u);
  // Missing pixel data does not make a file fail, as the cut files below show, so this refusal has
  // to come from the width itself.
  Put32(&wide, 18, 16385);
  const struct {
    const char *label;
    std::string bytes;
  } refused[] = {
      {"12-byte header", std::string("BM\0\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0\x02\0\x02\0\x01\0\x18\0", 26)},
      {"width 0", zeroWidth},
      {"height -2^31", hugeHeight},
      {"bit count 3", badBits},
      {"compressed", compressed},
      {"width 2^30 (wraps the size)", huge},
      {"width 16,385", wide},
      {"cut inside the header", good.substr(0, 40)},
  };
  for (const auto &k : refused) {
    WriteHostFile("C:\\drv\\bad.bmp", k.bytes);
    // Starting at 7 proves that a refused load writes 0 to both sizes and does not just leave them
    // alone.
    LONG w = 7, h = 7;
    HBITMAP b = LoadBmpFile(u"C:\\drv\\bad.bmp", &w, &h);
    EXPECT_EQ(b, nullptr) << k.label;
    EXPECT_EQ(w, 0) << k.label;
    EXPECT_EQ(h, 0) << k.label;
    if (b != nullptr) DeleteObject(b);
  }

  WriteHostFile("C:\\drv\\good.bmp", good);
  LONG w = 0, h = 0;
  HBITMAP b = LoadBmpFile(u"C:\\drv\\good.bmp", &w, &h);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(PixelOf(b, 0, 1), kBlue);  // bottom-up: the first row is the bottom one
  EXPECT_EQ(PixelOf(b, 1, 1), RGB(0, 255, 0));
  EXPECT_EQ(PixelOf(b, 0, 0), kRed);
  EXPECT_EQ(PixelOf(b, 1, 0), RGB(128, 128, 128));
  DeleteObject(b);

  // Cut inside the pixels: the rest is black.
  WriteHostFile("C:\\drv\\cut.bmp", good.substr(0, good.size() - 8));
  // The whole file is 54 + 16 = 70 bytes, so 62 remain: the header and the first stored row, which
  // is the bottom one.
  b = LoadBmpFile(u"C:\\drv\\cut.bmp", &w, &h);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(PixelOf(b, 0, 1), kBlue);
  EXPECT_EQ(PixelOf(b, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(b, 1, 0), RGB(0, 0, 0));
  DeleteObject(b);

  // A top-down file cut the same way keeps its top row and loses its bottom one; one cut
  // before its pixels is all black.
  std::string topDown = good;
  // With height -2 the same bytes describe the top row first, so blue moves from y 1 to y 0. The
  // height handed back is still expected to be positive.
  Put32(&topDown, 22, static_cast<uint32_t>(-2));
  WriteHostFile("C:\\drv\\cut.bmp", topDown.substr(0, topDown.size() - 8));
  b = LoadBmpFile(u"C:\\drv\\cut.bmp", &w, &h);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(PixelOf(b, 0, 0), kBlue);
  EXPECT_EQ(PixelOf(b, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(PixelOf(b, 0, 1), RGB(0, 0, 0));
  DeleteObject(b);
  // Only the headers are left, with not a single pixel byte.
  WriteHostFile("C:\\drv\\cut.bmp", good.substr(0, 54));
  b = LoadBmpFile(u"C:\\drv\\cut.bmp", &w, &h);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(PixelOf(b, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(b, 1, 1), RGB(0, 0, 0));
  DeleteObject(b);

  // The pixels start where the file header says, past a gap after the header.
  WriteHostFile("C:\\drv\\gap.bmp",
                Bmp(2, 2, 24, {}, std::string("\xff\0\0\0\xff\0\0\0\0\0\xff\x80\x80\x80\0\0", 16), 6));
  // The gap puts the pixels at 60 instead of 54.
  b = LoadBmpFile(u"C:\\drv\\gap.bmp", &w, &h);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(PixelOf(b, 0, 1), kBlue);
  EXPECT_EQ(PixelOf(b, 1, 0), RGB(128, 128, 128));
  DeleteObject(b);

  // A table shorter than the bit count allows, as biClrUsed says.
  WriteHostFile("C:\\drv\\short.bmp", FourBit());
  // Four bits allow 16 entries, which would fill bytes 54 to 117, but only three are present and
  // the pixels start at 66. Reading a full table would take pixel bytes for colours.
  b = LoadBmpFile(u"C:\\drv\\short.bmp", &w, &h);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(PixelOf(b, 1, 1), kRed);
  EXPECT_EQ(PixelOf(b, 3, 1), kBlue);
  EXPECT_EQ(PixelOf(b, 0, 0), kRed);
  DeleteObject(b);
}

// Ids 10001 and 5000 are in neither library and must give no bitmap.
TEST_F(PictureTest, EachBitmapIdComesFromTheLibraryItsRangeNames) {
  const struct {
    DWORD id;
    int width;  // 0: no bitmap
  } cases[] = {{6229, 4}, {6228, 3}, {6401, 3}, {10001, 0}, {5000, 0}};
  for (const auto &k : cases) {
    HBITMAP b = LoadDriverBitmap(ctx_, k.id);
    // Zeroed so that a null bitmap leaves width 0, the value the table uses for no bitmap.
    BITMAP info{};
    if (b != nullptr) GetObjectW(b, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, k.width) << k.id;
    if (b != nullptr) DeleteObject(b);
  }
  EXPECT_EQ(GetBitmapLibrary(ctx_, 6229), ctx_->commonResDll);
  EXPECT_EQ(GetBitmapLibrary(ctx_, 6228), ctx_->languageResDll);
  // The resource starts at the BITMAPINFOHEADER, without the file header. Four bits identify the
  // common library's picture, as the language library's 6229 has eight.
  HGLOBAL r = LoadBitmapResource(ctx_, Id(6229));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<const BITMAPINFOHEADER *>(LockResource(r))->biBitCount, 4);
  FreeLibrary(ctx_->commonResDll);
  // Cleared because the handle is no longer valid after FreeLibrary, and the context is still used
  // and later released.
  ctx_->commonResDll = nullptr;
  EXPECT_EQ(LoadDriverBitmap(ctx_, 6229), nullptr) << "the language library's 6229 is not taken";
}

TEST_F(PictureTest, TheKeyColourShowsThePlainOrTheExistingBackground) {
  RECT r = {0, 0, 8, 4};
  // This differs from the green surface, so a key pixel filled with the plain background can be
  // told from one that left the surface alone.
  ctx_->work->pictureBackColor = RGB(9, 9, 9);
  DrawBitmapThemed(ctx_, nullptr, nullptr, dc_, &r, 0, 0, Id(6229), 0, TRUE);
  // 4 bits: every white pixel shows the background, the others their own colour.
  EXPECT_EQ(At(0, 1), RGB(9, 9, 9));
  EXPECT_EQ(At(2, 1), RGB(9, 9, 9));
  EXPECT_EQ(At(1, 1), kRed);
  EXPECT_EQ(At(3, 1), kBlue);
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(2, 0), RGB(9, 9, 9));
  EXPECT_EQ(At(6, 2), RGB(9, 9, 9)) << "outside the picture";
  // 8 bits: only RGB(204, 0, 51) is transparent; flag 1 keeps what was drawn before.
  DrawBitmapThemed(ctx_, nullptr, nullptr, dc_, &r, 4, 2, Id(6228), PICTURE_OVER_DESTINATION, TRUE);
  EXPECT_EQ(At(4, 2), RGB(9, 9, 9));
  EXPECT_EQ(At(5, 2), kWhite);
  EXPECT_EQ(At(6, 2), kRed);
  // The background and the earlier drawing have the same colour at (4, 2), so only this red pixel
  // shows that the rectangle was not filled again.
  EXPECT_EQ(At(1, 1), kRed) << "flag 1 keeps the destination";
}

// The first case meets every condition for the pane and each later case breaks exactly one, so a
// failure points at a single condition.
TEST_F(PictureTest, TheTabPaneShowsThroughOnlyWithThemesTheButtonFaceAndAPage) {
  HWND pageWindow = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 8, 40, nullptr, nullptr,
                                    nullptr, nullptr);
  Page page{};
  page.window = pageWindow;
  COLORREF top = 0, bottom = 0;
  KorvGetTabPaneColours(&top, &bottom);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const struct {
    const char *label;
    BOOL themeActive;
    DWORD comctlMinor;  // of major 6, or 5.82 when 82
    DWORD shownAsDialog;
    BOOL noTheme;
    COLORREF back;
    bool pane;
  } cases[] = {
      {"themed", TRUE, 0, 0, FALSE, face, true},
      {"themes off", FALSE, 0, 0, FALSE, face, false},
      {"comctl 5.82", TRUE, 82, 0, FALSE, face, false},
      {"shown as a dialog", TRUE, 0, 1, FALSE, face, false},
      {"no theme asked", TRUE, 0, 0, TRUE, face, false},
      {"another background", TRUE, 0, 0, FALSE, RGB(9, 9, 9), false},
  };
  RECT r = {0, 0, 8, 4};
  for (const auto &k : cases) {
    KorvSetThemeActive(k.themeActive);
    // The value 82 selects version 5.82, and any other value is the minor number of version 6.
    KorvSetCommonControlsVersion(k.comctlMinor == 82 ? 5 : 6, k.comctlMinor);
    page.shownAsDialog = k.shownAsDialog;
    ctx_->work->pictureBackColor = k.back;
    DrawBitmapThemed(ctx_, &page, nullptr, dc_, &r, 0, 0, Id(6229), 0, k.noTheme);
    // The exact pane colour is left open: it must differ from both the button face and the
    // picture's white, and two key pixels in the same row must agree.
    if (k.pane) {
      EXPECT_NE(At(0, 1), face) << k.label;
      EXPECT_EQ(At(0, 1), At(2, 1)) << k.label;
      EXPECT_NE(At(0, 1), kWhite) << k.label;
    } else {
      EXPECT_EQ(At(0, 1), k.back) << k.label;
    }
    EXPECT_EQ(At(1, 1), kRed) << k.label;
  }
  // TearDown does not restore the version, so it is done here.
  KorvSetCommonControlsVersion(6, 0);
  DestroyWindow(pageWindow);
}

// 50 is the neutral setting. Each value returns to it before the next one moves, so every
// expectation shows the effect of one value.
TEST_F(PictureTest, ColoursAdjustByTheSixValues) {
  WorkArea *w = ctx_->work;
  const COLORREF grey100 = RGB(100, 100, 100), colour = RGB(200, 40, 90);
  EXPECT_EQ(AdjustPreviewColor(ctx_, colour, FALSE), colour);
  EXPECT_EQ(AdjustPreviewColor(ctx_, colour, TRUE), colour) << "neutral values leave even grey alone";
  w->colorAdjust[0] = 100;
  // Moving this value from 50 to 100 adds 58 to each channel of the grey.
  EXPECT_EQ(AdjustPreviewColor(ctx_, grey100, FALSE), RGB(158, 158, 158));
  w->colorAdjust[0] = 50;
  w->colorAdjust[3] = 60;
  // The weights are 30, 59 and 11 percent: (6000 + 2360 + 990) / 100 = 93. It uses the original
  // red of 200; with the adjusted 210 the result would be 96, so the red setting does not reach
  // the grey conversion.
  const int y = (30 * 200 + 59 * 40 + 11 * 90) / 100;
  EXPECT_EQ(AdjustPreviewColor(ctx_, colour, TRUE), RGB(y, y, y));
  EXPECT_EQ(AdjustPreviewColor(ctx_, colour, FALSE), RGB(210, 40, 90));
  w->colorAdjust[3] = 50;
  w->colorAdjust[1] = 100;  // contrast: k 150, m 356
  EXPECT_EQ(AdjustPreviewColor(ctx_, RGB(128, 0, 255), FALSE), RGB(128, 0, 255));
  // The expected values agree with c * m / 256 + 100 - k, held to 0..255: 0 gives 50, 128 gives 78
  // + 50 = 128 and 255 gives 155 + 50 = 205. The middle value 128 stays put at both ends of the
  // contrast range.
  w->colorAdjust[1] = 0;  // k 50, m 156
  EXPECT_EQ(AdjustPreviewColor(ctx_, RGB(0, 128, 255), FALSE), RGB(50, 128, 205));
}

TEST_F(PictureTest, ThePaletteTestTheComctlVersionAndAnUnstartedComposition) {
  EXPECT_EQ(UsePreviewPalette(nullptr, -1, 0), nullptr);
  EXPECT_EQ(UsePreviewPalette(dc_, -1, 0), nullptr);
  KorvSetPaletteDisplay(TRUE);
  // The answer of the palette test is remembered, so it must be forgotten after the switch changes
  // or the earlier one would still apply.
  ForgetPreviewPaletteTest();
  // Without a DC the result is only a yes, given as the value 1. It is not a palette handle and
  // must not be selected or deleted.
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(UsePreviewPalette(nullptr, -1, 0)), 1u);
  HDC memory = CreateCompatibleDC(dc_);
  EXPECT_EQ(UsePreviewPalette(memory, 3, kRed), nullptr);
  HPALETTE previous = UsePreviewPalette(memory, -1, 0);
  EXPECT_NE(previous, nullptr);
  // The call with a DC returns the palette that was selected before. Selecting that one again
  // hands back the preview palette, which can be deleted only once it is out of the DC.
  DeleteObject(SelectPalette(memory, previous, FALSE));
  DeleteDC(memory);

  EXPECT_EQ(GetComctlVersion(), 600);
  KorvHideBuiltinModule("comctl32.dll", TRUE);
  EXPECT_EQ(GetComctlVersion(), 0);
  KorvHideBuiltinModule("comctl32.dll", FALSE);

  HWND window = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 8, 4, nullptr, nullptr, nullptr,
                                nullptr);
  RECT r = {0, 0, 8, 4};
  ctx_->work->paintDc = dc_;
  // No composition was begun, so the end must copy nothing and the surface stays green.
  EndOffscreenPreview(ctx_, window, &r);
  EXPECT_EQ(At(0, 0), RGB(0, 128, 0));
  // A composition shows with one copy at its end.
  BeginOffscreenPreview(ctx_);
  ctx_->work->pictureBackColor = RGB(9, 9, 9);
  DrawPreviewBitmap(ctx_, nullptr, nullptr, nullptr, &r, Id(6229), 0, TRUE);
  EXPECT_EQ(At(1, 1), RGB(0, 128, 0)) << "nothing shown before the end";
  EXPECT_NE(ctx_->work->offscreenDc, nullptr);
  EndOffscreenPreview(ctx_, window, &r);
  EXPECT_EQ(ctx_->work->offscreenDc, nullptr);
  EXPECT_EQ(ctx_->work->offscreenActive, 0u);
  // The picture has one red pixel in its bottom row and three in its top row, so four on the whole
  // surface means it arrived complete and once.
  int reds = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) reds += At(x, y) == kRed ? 1 : 0;
  EXPECT_EQ(reds, 4);
  // TearDown deletes this DC before it releases the context, so the context must not keep it.
  ctx_->work->paintDc = nullptr;
  DestroyWindow(window);
}


// What a test window paints: the icon by DrawControlIcon, or a fill through GetPaintDc
// without a paint DC.
struct WindowPaint {
  DriverContext *ctx = nullptr;
  bool icon = false;
};
// The window procedure receives no pointer to the test, so it reads its job from here. It must be
// filled in before the window is painted, and it does not own the context.
WindowPaint g_paint;

LRESULT CALLBACK PaintingWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (g_paint.icon) {
    DrawControlIcon(g_paint.ctx, hwnd, 7);
  } else {
    HDC dc = GetPaintDc(g_paint.ctx, hwnd);
    // Reaches past the window on the left and top, and on the right and bottom for icon sizes
    // below 100, so only clipping can keep the red inside.
    RECT far = {-50, -50, 100, 100};
    FillRectWithColor(dc, &far, RGB(255, 0, 0));
    ReleasePaintDc(g_paint.ctx, hwnd, dc);
  }
  // The drawing above uses its own DCs. This pair only marks the window as painted, without which
  // WM_PAINT would keep coming.
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  return 0;
}

TEST_F(PictureTest, AnIconComesFromTheLanguageLibraryAtTheIconSize) {
  const int side = GetSystemMetrics(SM_CXICON);
  WriteHostFile("C:\\drv\\common.dll", "KORVRES 1\nICON 9 icon.ico\n");
  // The old library is released before the load, because LoadLibraryW returns a module that is
  // still loaded instead of reading the file again.
  FreeLibrary(ctx_->commonResDll);
  ctx_->commonResDll = LoadLibraryW(u"C:\\drv\\common.dll");
  const struct {
    const char *label;
    DWORD id;
    bool drawn;
  } cases[] = {{"icon 7", 7, true}, {"the low 16 bits name it", 0x30007, true}, {"no such icon", 8, false},
               {"only in the common library", 9, false}};
  for (const auto &k : cases) {
    // The icon is drawn at (4, 4) and covers up to 3 + side, which leaves a white margin of four
    // pixels on every side to catch overdrawing.
    KorvSurface *s = KorvCreateSurface(side + 8, side + 8, kWhite);
    HDC dc = KorvCreateSurfaceDC(s, 0, 0, nullptr);
    DrawResourceIcon(ctx_, dc, 4, 4, k.id);
    EXPECT_EQ(KorvGetSurfacePixel(s, 4, 4), k.drawn ? kRed : kWhite) << k.label;
    EXPECT_EQ(KorvGetSurfacePixel(s, 3 + side, 3 + side), k.drawn ? RGB(0, 255, 0) : kWhite) << k.label;
    EXPECT_EQ(KorvGetSurfacePixel(s, 3 + side, 4), kWhite) << k.label << ": the transparent quarter";
    EXPECT_EQ(KorvGetSurfacePixel(s, 4 + side, 4 + side), kWhite) << k.label << ": past the icon's size";
    DeleteDC(dc);
    KorvDestroySurface(s);
  }
  DrawControlIcon(ctx_, nullptr, 7);  // no window: nothing

  // Into a window: its own DC at its origin; and GetPaintDc without a paint DC gives the
  // window's DC, clipped to it, and takes it back.
  WNDCLASSW cls{};
  cls.lpfnWndProc = PaintingWindowProc;
  cls.lpszClassName = u"PictureTestPainter";
  ASSERT_NE(RegisterClassW(&cls), 0);
  HWND parent = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, side + 20, side + 20, nullptr,
                                nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, cls.lpszClassName, u"", WS_CHILD | WS_VISIBLE, 6, 5, side, side, parent, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  g_paint.ctx = ctx_;
  for (bool icon : {true, false}) {
    g_paint.icon = icon;
    KorvSurface *s = KorvCreateSurface(side + 20, side + 20, kWhite);
    ASSERT_TRUE(KorvComposeWindow(parent, s));
    // The icon has red and green in these corners, while the plain fill is red throughout.
    const COLORREF topLeft = icon ? kRed : kRed, bottomRight = icon ? RGB(0, 255, 0) : kRed;
    EXPECT_EQ(KorvGetSurfacePixel(s, 6, 5), topLeft) << icon;
    EXPECT_EQ(KorvGetSurfacePixel(s, 5 + side, 4 + side), bottomRight) << icon;
    // These three points lie one pixel outside the child, which starts at (6, 5). What the parent
    // paints there is not fixed, so they are only required not to be red.
    EXPECT_NE(KorvGetSurfacePixel(s, 5, 5), kRed) << icon << ": left of the window";
    EXPECT_NE(KorvGetSurfacePixel(s, 6 + side, 4 + side), kRed) << icon << ": right of the window";
    EXPECT_NE(KorvGetSurfacePixel(s, 6, 5 + side), kRed) << icon << ": below the window";
    KorvDestroySurface(s);
  }
  // Destroying the parent destroys the child as well, and that has to come first because a class
  // cannot be unregistered while a window of it exists.
  DestroyWindow(parent);
  UnregisterClassW(cls.lpszClassName, nullptr);
  // A paint DC in the work area is the one given, and it is not released.
  ctx_->work->paintDc = dc_;
  // The child is already destroyed at this point, so the result must come from the paint DC alone
  // and not from the window.
  EXPECT_EQ(GetPaintDc(ctx_, child), dc_);
  ReleasePaintDc(ctx_, child, dc_);
  // GetObjectType returns 0 for a deleted DC, so any other value shows the handle is still alive.
  EXPECT_NE(GetObjectType(dc_), 0u);
  ctx_->work->paintDc = nullptr;
}

TEST_F(PictureTest, NaturalSizeDrawsTheAdjustedPictureWholeAtTheOriginAndGivesThePalettesBack) {
  WorkArea *w = ctx_->work;
  w->colorAdjust[0] = 80;  // brighter
  const struct {
    const char *label;
    BOOL paletteDisplay;
    ULONGLONG colourModel;  // setting 234: 0 a monochrome model
  } cases[] = {{"true colour", FALSE, 1}, {"palette display", TRUE, 1}, {"palette display, monochrome", TRUE, 0}};
  RECT r = {0, 0, 8, 4};
  const COLORREF green = RGB(0, 128, 0);
  for (const auto &k : cases) {
    KorvSetPaletteDisplay(k.paletteDisplay);
    ForgetPreviewPaletteTest();
    SetSettingValue(ctx_, 234, k.colourModel);
    ASSERT_EQ(GetSettingValue(ctx_, 234, nullptr), k.colourModel) << k.label;
    // The surface is painted green again because the previous case left its picture there.
    HBRUSH brush = CreateSolidBrush(green);
    FillRect(dc_, &r, brush);
    DeleteObject(brush);
    // Reset so that each case has to record the size itself.
    w->offscreenSizeKnown = 0;
    // The anchor (3, 1) does not move a natural-size picture.
    DrawBitmapThemed(ctx_, nullptr, nullptr, dc_, &r, 3, 1, Id(6229), PICTURE_NATURAL_SIZE, TRUE);
    const BOOL grey = k.colourModel == 0 ? TRUE : FALSE;
    // Makes sure the setting really changes red. Otherwise the comparisons below would also pass
    // for a picture drawn without adjustment.
    EXPECT_NE(AdjustPreviewColor(ctx_, kRed, grey), kRed);
    EXPECT_EQ(At(0, 1), AdjustPreviewColor(ctx_, kWhite, grey)) << k.label << ": the key is opaque here";
    EXPECT_EQ(At(1, 1), AdjustPreviewColor(ctx_, kRed, grey)) << k.label;
    EXPECT_EQ(At(3, 1), AdjustPreviewColor(ctx_, kBlue, grey)) << k.label;
    EXPECT_EQ(At(3, 0), AdjustPreviewColor(ctx_, kRed, grey)) << k.label;
    EXPECT_EQ(At(4, 1), green) << k.label << ": past the picture";
    EXPECT_EQ(At(0, 2), green) << k.label << ": below the picture";
    EXPECT_EQ(w->offscreenSizeKnown, 1u) << k.label;
    EXPECT_EQ(w->offscreenWidth, 4u) << k.label;
    EXPECT_EQ(w->offscreenHeight, 2u) << k.label;
    // SelectPalette returns the palette that was in the DC, so selecting the default one reveals
    // whether the draw left its own palette behind.
    HPALETTE held = SelectPalette(dc_, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    EXPECT_EQ(held, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE))) << k.label << ": the palette selected back";
  }
}

TEST_F(PictureTest, TheOneShotAdjustedDrawShowsTheDestinationUnderTheKeyAndRecordsTheSize) {
  WorkArea *w = ctx_->work;
  const COLORREF green = RGB(0, 128, 0);
  RECT r = {0, 0, 8, 4};
  SetSettingValue(ctx_, 234, 1);  // a colour model
  DrawBitmapColorAdjusted(ctx_, dc_, &r, 0, 0, Id(6228), 0);
  EXPECT_EQ(At(1, 0), green) << "flags 0 draw nothing";
  EXPECT_EQ(w->offscreenSizeKnown, 0u);
  // 3 x 1 at 8 bits: the key colour, white, red; the rectangle becomes the picture's size.
  const struct {
    DWORD flags;
    DWORD brightness;
  } cases[] = {{PICTURE_OVER_DESTINATION, 50}, {PICTURE_OVER_DESTINATION | PICTURE_NATURAL_SIZE, 80}};
  for (const auto &k : cases) {
    // At 50 the expected colours equal the picture's own, and at 80 they are brightened, so the
    // drawing is checked with and without a visible adjustment.
    w->colorAdjust[0] = k.brightness;
    w->offscreenSizeKnown = 0;
    DrawBitmapColorAdjusted(ctx_, dc_, &r, 0, 0, Id(6228), k.flags);
    // The surface is not repainted between the cases, so this green also shows that neither draw
    // touched the key pixel.
    EXPECT_EQ(At(0, 0), green) << k.flags << ": the key shows the destination";
    EXPECT_EQ(At(1, 0), AdjustPreviewColor(ctx_, kWhite, FALSE)) << k.flags;
    EXPECT_EQ(At(2, 0), AdjustPreviewColor(ctx_, kRed, FALSE)) << k.flags;
    EXPECT_EQ(At(3, 0), green) << k.flags << ": past the picture";
    EXPECT_EQ(At(1, 1), green) << k.flags;
    EXPECT_EQ(w->offscreenSizeKnown, 1u);
    EXPECT_EQ(w->offscreenWidth, 3u);
    EXPECT_EQ(w->offscreenHeight, 1u);
  }
  // DrawPreviewBitmap takes this path once when asked, then the themed one again.
  w->paintDc = dc_;
  w->colorAdjustOnce = 1;
  // The recorded size serves as the trace of which path ran, so it is cleared before each of the
  // two calls.
  w->offscreenSizeKnown = 0;
  DrawPreviewBitmap(ctx_, nullptr, nullptr, nullptr, &r, Id(6228), 0, TRUE);
  EXPECT_EQ(w->colorAdjustOnce, 0u);
  EXPECT_EQ(w->offscreenSizeKnown, 1u) << "the one-shot path records the size";
  w->offscreenSizeKnown = 0;
  DrawPreviewBitmap(ctx_, nullptr, nullptr, nullptr, &r, Id(6228), 0, TRUE);
  EXPECT_EQ(w->offscreenSizeKnown, 0u) << "the themed path does not";
  w->paintDc = nullptr;
}

}  // namespace
}  // namespace korvtest
