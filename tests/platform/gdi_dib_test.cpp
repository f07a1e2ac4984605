// Device-independent bitmaps: colour tables and pixel formats read back by GetPixel, row
// order, the DIB drawing calls, and the refusal of headers that are not sound.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/windows.h"
#include "platform_test/gdi_controls.h"

namespace {

// A packed DIB: header, colour table, pixel rows.
struct Dib {
  std::vector<uint8_t> bytes;
  BITMAPINFOHEADER *header() { return reinterpret_cast<BITMAPINFOHEADER *>(bytes.data()); }
  const BITMAPINFO *info() { return reinterpret_cast<const BITMAPINFO *>(bytes.data()); }
  uint8_t *bits() { return bytes.data() + sizeof(BITMAPINFOHEADER) + tableEntries * 4; }
  size_t tableEntries = 0;
};

Dib MakeDib(int width, int height, int bitCount, size_t entries) {
  Dib d;
  size_t row = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
  d.tableEntries = entries;
  d.bytes.assign(sizeof(BITMAPINFOHEADER) + entries * 4 + row * static_cast<size_t>(height < 0 ? -height : height), 0);
  BITMAPINFOHEADER *h = d.header();
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = static_cast<WORD>(bitCount);
  h->biClrUsed = static_cast<DWORD>(entries);
  RGBQUAD *table = reinterpret_cast<RGBQUAD *>(d.bytes.data() + sizeof(BITMAPINFOHEADER));
  for (size_t i = 0; i < entries; ++i)
    table[i] = RGBQUAD{static_cast<BYTE>(i * 3), static_cast<BYTE>(i * 5), static_cast<BYTE>(255 - i), 0};
  return d;
}

COLORREF TableColour(size_t i) { return RGB(255 - i, (i * 5) & 0xFF, (i * 3) & 0xFF); }

// Reads a bitmap's pixels through a memory context.
class BitmapReader {
 public:
  explicit BitmapReader(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, bitmap)) {}
  ~BitmapReader() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

class GdiDibTest : public ::testing::Test {
 protected:
  void SetUp() override { screen_ = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr); }
  void TearDown() override { DeleteDC(screen_); }
  HBITMAP Create(Dib &d) { return CreateDIBitmap(screen_, d.header(), CBM_INIT, d.bits(), d.info(), DIB_RGB_COLORS); }
  HDC screen_ = nullptr;
};

TEST_F(GdiDibTest, IndexedDibsReadBackAsTheirTableColours) {
  // 4 bits: 16 pixels in one row, pixel i has index i (two to a byte, high nibble first).
  Dib four = MakeDib(16, 1, 4, 16);
  for (int i = 0; i < 8; ++i) four.bits()[i] = static_cast<uint8_t>((2 * i) << 4 | (2 * i + 1));
  HBITMAP b4 = Create(four);
  ASSERT_NE(b4, nullptr);
  {
    BitmapReader r(b4);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(r.At(x, 0), TableColour(x)) << x;
  }
  DeleteObject(b4);

  // 8 bits, 256 entries, 16 x 16: pixel (x, y) of the picture has index y * 16 + x; the
  // rows are stored bottom-up.
  Dib eight = MakeDib(16, 16, 8, 256);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) eight.bits()[(15 - y) * 16 + x] = static_cast<uint8_t>(y * 16 + x);
  HBITMAP b8 = Create(eight);
  ASSERT_NE(b8, nullptr);
  {
    BitmapReader r(b8);
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) wrong += r.At(x, y) == TableColour(y * 16 + x) ? 0 : 1;
    EXPECT_EQ(wrong, 0);
  }
  DeleteObject(b8);
}

TEST_F(GdiDibTest, EveryPixelFormatAndRowOrder) {
  // The first two pixels of the top row: red, then blue, in each format; top-down and
  // bottom-up, with a second row of black.
  struct Case {
    int bits;
    std::vector<uint8_t> red, blue;
  } cases[] = {
      {1, {}, {}},  // 1 bit: a table of red and blue, see below
      {16, {0x00, 0x7C}, {0x1F, 0x00}},
      {24, {0, 0, 255}, {255, 0, 0}},
      {32, {0, 0, 255, 0}, {255, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    for (int topDown = 0; topDown < 2; ++topDown) {
      Dib d = MakeDib(2, topDown ? -2 : 2, c.bits, c.bits == 1 ? 2 : 0);
      const size_t row = ((2u * c.bits + 31) / 32) * 4;
      uint8_t *top = d.bits() + (topDown ? 0 : row);
      if (c.bits == 1) {
        RGBQUAD *table = reinterpret_cast<RGBQUAD *>(d.bytes.data() + sizeof(BITMAPINFOHEADER));
        table[0] = RGBQUAD{0, 0, 255, 0};
        table[1] = RGBQUAD{255, 0, 0, 0};
        top[0] = 0x40;  // pixel 0 index 0 (red), pixel 1 index 1 (blue); the other row all red
      } else {
        std::memcpy(top, c.red.data(), c.red.size());
        std::memcpy(top + c.red.size(), c.blue.data(), c.blue.size());
      }
      HBITMAP b = Create(d);
      ASSERT_NE(b, nullptr) << c.bits;
      BitmapReader r(b);
      EXPECT_EQ(r.At(0, 0), RGB(255, 0, 0)) << c.bits << " bits, top-down " << topDown;
      EXPECT_EQ(r.At(1, 0), RGB(0, 0, 255)) << c.bits << " bits, top-down " << topDown;
      EXPECT_EQ(r.At(1, 1), c.bits == 1 ? RGB(255, 0, 0) : RGB(0, 0, 0)) << c.bits;
      DeleteObject(b);
    }
  }
}

TEST_F(GdiDibTest, DibDrawingCallsCountBottomUpSourcesFromTheBottom) {
  // 24-bit 1 x 3 bottom-up: stored rows bottom to top red, green, blue.
  Dib d = MakeDib(1, 3, 24, 0);
  const uint8_t rows[3][4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
  for (int i = 0; i < 3; ++i) std::memcpy(d.bits() + i * 4, rows[i], 4);
  KorvSurface *s = KorvCreateSurface(4, 4, RGB(255, 255, 255));
  HDC dc = KorvCreateSurfaceDC(s, 0, 0, nullptr);
  // The whole picture: blue on top.
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 1, 3, 0, 0, 1, 3, d.bits(), d.info(), DIB_RGB_COLORS, SRCCOPY), 3);
  EXPECT_EQ(KorvGetSurfacePixel(s, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(KorvGetSurfacePixel(s, 0, 2), RGB(255, 0, 0));
  // Source y 0 of height 1 is the bottom row (red), stretched to 2 x 2.
  EXPECT_NE(StretchDIBits(dc, 2, 0, 2, 2, 0, 0, 1, 1, d.bits(), d.info(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(KorvGetSurfacePixel(s, 3, 1), RGB(255, 0, 0));
  // SetDIBitsToDevice of the top two rows.
  EXPECT_EQ(SetDIBitsToDevice(dc, 1, 0, 1, 2, 0, 1, 0, 3, d.bits(), d.info(), DIB_RGB_COLORS), 3);
  EXPECT_EQ(KorvGetSurfacePixel(s, 1, 0), RGB(0, 0, 255));
  EXPECT_EQ(KorvGetSurfacePixel(s, 1, 1), RGB(0, 255, 0));
  EXPECT_EQ(KorvGetSurfacePixel(s, 1, 2), RGB(255, 255, 255));
  DeleteDC(dc);
  KorvDestroySurface(s);
}

TEST_F(GdiDibTest, UnsoundHeadersGiveNoBitmap) {
  struct Case {
    const char *what;
    void (*spoil)(Dib &);
    bool blockBounds = false;  // a packed block's own size bounds the pixels instead
  } cases[] = {
      {"width 0", [](Dib &d) { d.header()->biWidth = 0; }},
      {"negative width", [](Dib &d) { d.header()->biWidth = -4; }},
      {"height 0", [](Dib &d) { d.header()->biHeight = 0; }},
      {"height -2^31", [](Dib &d) { d.header()->biHeight = INT_MIN; }},
      {"bit count 3", [](Dib &d) { d.header()->biBitCount = 3; }},
      {"bit count 0", [](Dib &d) { d.header()->biBitCount = 0; }},
      {"header size 12", [](Dib &d) { d.header()->biSize = 12; }},
      {"header size 124", [](Dib &d) { d.header()->biSize = 124; }},
      {"compressed", [](Dib &d) { d.header()->biCompression = BI_RLE8; }},
      {"more colours than the bit count allows", [](Dib &d) { d.header()->biClrUsed = 257; }},
      {"wider than 16,384", [](Dib &d) { d.header()->biWidth = 16385; }},
      {"taller than 16,384", [](Dib &d) { d.header()->biHeight = -16385; }},
      {"image size below the rows", [](Dib &d) { d.header()->biSizeImage = 10; }, true},
  };
  for (const Case &c : cases) {
    Dib d = MakeDib(4, 4, 8, 256);
    c.spoil(d);
    EXPECT_EQ(Create(d), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
    if (!c.blockBounds) {
      EXPECT_EQ(KorvCreateBitmapFromPackedDib(d.bytes.data(), static_cast<DWORD>(d.bytes.size())), nullptr)
          << c.what;
    }
    EXPECT_EQ(StretchDIBits(screen_, 0, 0, 4, 4, 0, 0, 4, 4, d.bits(), d.info(), DIB_RGB_COLORS, SRCCOPY), 0)
        << c.what;
  }
}

TEST_F(GdiDibTest, PackedBlocksAreReadOnlyWithinTheirSize) {
  Dib d = MakeDib(4, 4, 8, 256);
  for (size_t i = 0; i < 16; ++i) d.bits()[i] = static_cast<uint8_t>(i);
  const DWORD whole = static_cast<DWORD>(d.bytes.size());
  HBITMAP b = KorvCreateBitmapFromPackedDib(d.bytes.data(), whole);
  ASSERT_NE(b, nullptr);
  {
    BitmapReader r(b);
    EXPECT_EQ(r.At(1, 3), TableColour(1)) << "bottom-up: stored row 0 is the last";
  }
  DeleteObject(b);
  // Copies cut short, so that reading past the end is caught by the sanitizer.
  const DWORD cuts[] = {sizeof(BITMAPINFOHEADER) - 1, sizeof(BITMAPINFOHEADER) + 16,  // colour table past the end
                        whole - 1};                                                  // pixels past the end
  for (DWORD cut : cuts) {
    std::vector<uint8_t> shortCopy(d.bytes.begin(), d.bytes.begin() + cut);
    EXPECT_EQ(KorvCreateBitmapFromPackedDib(shortCopy.data(), cut), nullptr) << cut;
  }
}

}  // namespace

namespace korvtest {
TEST(GdiBitmapObject, AnIndexedPackedDibKeepsItsBitCountAndOthersAreThirtyTwo) {
  const struct {
    WORD bits;
    WORD reported;
  } cases[] = {{1, 1}, {4, 4}, {8, 8}, {24, 32}, {32, 32}};
  for (const auto &k : cases) {
    std::vector<BYTE> block(40 + (k.bits <= 8 ? 4u << k.bits : 0) + 8, 0);
    BITMAPINFOHEADER *h = reinterpret_cast<BITMAPINFOHEADER *>(block.data());
    h->biSize = 40;
    h->biWidth = 1;
    h->biHeight = 1;
    h->biPlanes = 1;
    h->biBitCount = k.bits;
    HBITMAP b = KorvCreateBitmapFromPackedDib(block.data(), static_cast<DWORD>(block.size()));
    ASSERT_NE(b, nullptr) << k.bits;
    BITMAP info{};
    ASSERT_EQ(GetObjectW(b, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmBitsPixel, k.reported) << k.bits;
    EXPECT_EQ(info.bmWidth, 1);
    DeleteObject(b);
  }
}
}  // namespace korvtest
