// Text in the system font: extents against ABC widths, metrics, DrawTextW's layout flags
// (centring, word breaks, tabs, prefixes, ellipsis), opaque and clipped output, rotation
// by the escapement, and the fixed font list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows.h"
#include "platform_test/gdi_controls.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

// A test calls Open, then UseFont, then draws or measures. UseFont and Width work on the current
// context, so they need Open first.
class GdiTextTest : public ::testing::Test {
 protected:
  // Closes the earlier surface, context and font. After a second Open the font, colours and
  // background mode must be set again.
  void Open(int w, int h) {
    Close();
    surface_ = KorvCreateSurface(w, h, kWhite);
    dc_ = KorvCreateSurfaceDC(surface_, 0, 0, nullptr);
    w_ = w;
    h_ = h;
  }
  // The stock font replaces the test's own before the context goes, so font_ is selected nowhere
  // when it is deleted. The members are then cleared, because Close runs both from Open and from
  // TearDown.
  void Close() {
    if (dc_ != nullptr) {
      SelectObject(dc_, GetStockObject(SYSTEM_FONT));
      DeleteDC(dc_);
    }
    if (font_ != nullptr) DeleteObject(font_);
    KorvDestroySurface(surface_);
    dc_ = nullptr;
    font_ = nullptr;
    surface_ = nullptr;
  }
  void TearDown() override { Close(); }
  // Replaces the font of the context and leaves its other settings alone. A positive height is
  // that of the whole cell, a negative one that of the characters; the escapement is in tenths of
  // a degree.
  void UseFont(LONG height, LONG weight = FW_NORMAL, BYTE italic = 0, LONG escapement = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfEscapement = escapement;
    std::u16string face = u"Any Face At All";
    // copy adds no terminator. The name has 15 characters and lf was zeroed, so the next element
    // ends the string.
    face.copy(lf.lfFaceName, face.size());
    HFONT font = CreateFontIndirectW(&lf);
    // The new font is selected before the old one is deleted, so the context never holds a deleted
    // font.
    SelectObject(dc_, font);
    if (font_ != nullptr) DeleteObject(font_);
    font_ = font;
  }
  // The box of pixels that are not white: left, top, right, bottom (exclusive).
  RECT Drawn() const {
    // Starts inside out: if nothing was drawn, the result is {w_, h_, -1, -1}, with right and
    // bottom below zero.
    RECT r{w_, h_, -1, -1};
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (KorvGetSurfacePixel(surface_, x, y) != kWhite) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
  // A copy of the whole surface, row by row, so that two pictures can be compared with ==.
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> p;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) p.push_back(KorvGetSurfacePixel(surface_, x, y));
    return p;
  }
  // Measures in the font selected at the time of the call and draws nothing.
  int Width(const std::u16string &text) const {
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  KorvSurface *surface_ = nullptr;
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  int w_ = 0, h_ = 0;
};

TEST_F(GdiTextTest, TheTextColourReadsBackWhatWasSet) {
  Open(8, 8);
  EXPECT_EQ(GetTextColor(dc_), RGB(0, 0, 0));
  // SetTextColor returns the colour it replaces, here the black of a new context.
  EXPECT_EQ(SetTextColor(dc_, RGB(10, 20, 30)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dc_), RGB(10, 20, 30));
  EXPECT_EQ(GetTextColor(nullptr), CLR_INVALID);
}

TEST_F(GdiTextTest, ExtentIsTheSumOfAbcWidthsInEveryStyle) {
  struct Style {
    LONG height, weight;
    BYTE italic;
  } styles[] = {{-11, FW_NORMAL, 0}, {16, FW_NORMAL, 0}, {40, FW_BOLD, 0}, {24, FW_NORMAL, 1}, {-9, FW_BOLD, 1}};
  Open(10, 10);
  for (const Style &st : styles) {
    UseFont(st.height, st.weight, st.italic);
    // The range from 'A' to 'B' includes both ends, so two entries are filled.
    ABC abc[2];
    ASSERT_TRUE(GetCharABCWidthsW(dc_, u'A', u'B', abc));
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc_, u"AB", 2, &size));
    // abcB is unsigned while abcA and abcC may be negative. The casts keep the sum signed, so an
    // overhang is subtracted instead of wrapping round.
    EXPECT_EQ(size.cx, abc[0].abcA + static_cast<int>(abc[0].abcB) + abc[0].abcC + abc[1].abcA +
                           static_cast<int>(abc[1].abcB) + abc[1].abcC)
        << st.height;
    RECT r{0, 0, 1000, 1000};
    // DT_CALCRECT draws nothing: it returns the height and shrinks r from 1000 to the width of the
    // text, which must agree with the extent.
    EXPECT_EQ(DrawTextW(dc_, u"AB", 2, &r, DT_CALCRECT | DT_SINGLELINE), size.cy);
    EXPECT_EQ(r.right, size.cx) << st.height;
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
    EXPECT_EQ(tm.tmHeight, size.cy);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    if (st.italic != 0) {
      EXPECT_LT(abc[0].abcC, 0) << "the slant overhangs the next cell";
    }
  }
  UseFont(-11);
  SIZE small{}, bold{};
  GetTextExtentPoint32W(dc_, u"Hello", 5, &small);
  UseFont(-11, FW_BOLD);
  GetTextExtentPoint32W(dc_, u"Hello", 5, &bold);
  // "Hello" has five characters, and bold makes each one column wider.
  EXPECT_EQ(bold.cx, small.cx + 5) << "one smeared column a character";
  UseFont(-22);
  SIZE twice{};
  GetTextExtentPoint32W(dc_, u"Hello", 5, &twice);
  // Widths are whole pixels, so a font twice as high need not be exactly twice as wide; the
  // tolerance is one pixel for each of the five characters.
  EXPECT_NEAR(twice.cx, 2 * small.cx, 5) << "scaled with the height";
}

TEST_F(GdiTextTest, EndEllipsisFitsTheWidthAndEndsWithDots) {
  Open(200, 40);
  UseFont(16);
  SetBkMode(dc_, TRANSPARENT);
  const std::u16string text = u"Printing preferences";
  RECT r{0, 0, 30, 20};
  // Measuring writes into its rectangle, so it gets a copy and r keeps its 30 pixels for the real
  // drawing.
  RECT calc = r;
  DrawTextW(dc_, text.c_str(), -1, &calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_LE(calc.right, 30);
  ASSERT_GT(DrawTextW(dc_, text.c_str(), -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS), 0);
  EXPECT_LE(Drawn().right, 30);
  // Saved now because the search below wipes the surface on each try.
  const std::vector<COLORREF> drawn = Pixels();
  // The picture is some start of the text followed by "...".
  bool matched = false;
  // Tries "...", "P...", "Pr..." and so on up to the whole text, and stops at the first picture
  // that matches pixel for pixel. This finds the cut without assuming how many letters fit.
  for (size_t keep = 0; keep <= text.size() && !matched; ++keep) {
    RECT all{0, 0, 200, 40};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    std::u16string expected = text.substr(0, keep) + u"...";
    TextOutW(dc_, 0, 0, expected.c_str(), static_cast<int>(expected.size()));
    matched = Pixels() == drawn;
  }
  EXPECT_TRUE(matched);
}

TEST_F(GdiTextTest, EscapementOf900SwapsTheDrawnBox) {
  Open(120, 120);
  UseFont(20);
  // An opaque background fills the whole text cell, so Drawn measures the cell and not just the
  // ink, and its two sides can be compared after the turn.
  SetBkMode(dc_, OPAQUE);
  SetBkColor(dc_, RGB(200, 200, 255));
  TextOutW(dc_, 30, 60, u"Hg", 2);
  const RECT flat = Drawn();
  // 900 tenths of a degree is a quarter turn counter-clockwise. The background mode and colour
  // stay set in the context.
  UseFont(20, FW_NORMAL, 0, 900);
  RECT all{0, 0, 120, 120};
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The text now runs upwards from its origin, so it starts at y = 100 to have room above.
  TextOutW(dc_, 30, 100, u"Hg", 2);
  const RECT turned = Drawn();
  // The length of the text has become the height of the box, and the line height its width.
  EXPECT_EQ(flat.right - flat.left, turned.bottom - turned.top);
  EXPECT_EQ(flat.bottom - flat.top, turned.right - turned.left);
  EXPECT_EQ(turned.left, 30) << "turned about the origin, upwards";
  EXPECT_EQ(turned.bottom, 100);
}

TEST_F(GdiTextTest, DrawTextPlacesAndBreaksLines) {
  Open(100, 60);
  UseFont(10);
  // UseFont(10) asks for a cell ten pixels high, so each line adds exactly that.
  const int h = 10;
  SIZE one{};
  GetTextExtentPoint32W(dc_, u"word", 4, &one);
  // width is that of the rectangle passed in; expectRight and expectHeight are what measuring must
  // write back into it.
  struct Case {
    const char16_t *text;
    UINT format;
    int width;
    int expectRight, expectHeight;
  } cases[] = {
      {u"word word word", DT_WORDBREAK, one.cx + 2, one.cx, 3 * h},
      {u"word word word", DT_SINGLELINE, one.cx + 2, Width(u"word word word"), h},
      {u"one\ntwo", 0, 100, Width(u"one"), 2 * h},
      {u"one\r\ntwo\r\nsix", 0, 100, Width(u"one"), 3 * h},
      {u"a\tb", DT_EXPANDTABS | DT_SINGLELINE, 100, Width(u"a       b"), h},
      {u"&File", DT_SINGLELINE, 100, Width(u"File"), h},
      {u"&&File", DT_SINGLELINE, 100, Width(u"&File"), h},
      {u"&File", DT_SINGLELINE | DT_NOPREFIX, 100, Width(u"&File"), h},
  };
  // The first case leaves two pixels beside a word, too few for another, so it takes three lines:
  // 30 high. Without breaking, the same text runs past the rectangle to its full width. "\r\n"
  // counts as one break, a single '&' vanishes and "&&" leaves one. Nothing is drawn here, so the
  // surface is still white for the next check.
  for (const Case &c : cases) {
    RECT r{0, 0, c.width, 60};
    EXPECT_EQ(DrawTextW(dc_, c.text, -1, &r, c.format | DT_CALCRECT), c.expectHeight);
    EXPECT_EQ(r.right, c.expectRight);
    EXPECT_EQ(r.bottom, c.expectHeight);
  }
  // Centred both ways with an opaque box: the box sits in the middle.
  SetBkMode(dc_, OPAQUE);
  SetBkColor(dc_, RGB(0, 0, 255));
  RECT r{0, 0, 100, 60};
  // DT_VCENTER takes effect only together with DT_SINGLELINE. The box is ten high, so its top is
  // (60 - 10) / 2 = 25.
  DrawTextW(dc_, u"word", 4, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT box = Drawn();
  EXPECT_EQ(box.left, (100 - one.cx) / 2);
  EXPECT_EQ(box.top, (60 - h) / 2);
  // Clipped to the rectangle unless DT_NOCLIP.
  Open(100, 60);
  // Open deleted the font along with the old context, so it is chosen again.
  UseFont(10);
  RECT narrow{0, 0, 5, 60};
  DrawTextW(dc_, u"word", 4, &narrow, DT_SINGLELINE);
  EXPECT_LE(Drawn().right, 5);
  // Drawn over the clipped word; since that ended by column 5, anything further right comes from
  // this call.
  DrawTextW(dc_, u"word", 4, &narrow, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(Drawn().right, 5);
}

TEST_F(GdiTextTest, ExtTextOutFillsAndClipsItsRectangle) {
  Open(60, 30);
  UseFont(20);
  SetBkMode(dc_, TRANSPARENT);
  SetBkColor(dc_, RGB(0, 255, 0));
  RECT r{2, 2, 12, 22};
  // ETO_OPAQUE fills the rectangle with the background colour even in TRANSPARENT mode. Three wide
  // letters need more than its ten columns, so ETO_CLIPPED is what keeps the box at 12.
  ASSERT_TRUE(ExtTextOutW(dc_, 2, 2, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWW", 3, nullptr));
  RECT drawn = Drawn();
  EXPECT_EQ(drawn.left, 2);
  EXPECT_EQ(drawn.top, 2);
  EXPECT_EQ(drawn.right, 12);
  EXPECT_EQ(drawn.bottom, 22);
  EXPECT_EQ(KorvGetSurfacePixel(surface_, 11, 21), RGB(0, 255, 0)) << "the opaque rectangle";
  // A count of three with no text must fail, not read through the null pointer.
  EXPECT_FALSE(ExtTextOutW(dc_, 0, 0, 0, nullptr, nullptr, 3, nullptr));
}

// Notes each face and its type in the vector whose address comes in through data. Returning 1
// keeps the listing going, and the last value returned becomes the result of EnumFontFamiliesW.
int WINAPI CollectFace(const LOGFONTW *font, const TEXTMETRICW *, DWORD type, LPARAM data) {
  auto *faces = reinterpret_cast<std::vector<std::pair<std::u16string, DWORD>> *>(data);
  faces->emplace_back(std::u16string(font->lfFaceName), type);
  return 1;
}

// Counts its calls through data and returns 0, which ends the listing after the first face and is
// passed on as the result.
int WINAPI StopAtOnce(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM data) {
  ++*reinterpret_cast<int *>(data);
  return 0;
}

TEST_F(GdiTextTest, FontListIsTheFixedSet) {
  HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  std::vector<std::pair<std::u16string, DWORD>> faces;
  EXPECT_EQ(EnumFontFamiliesW(screen, nullptr, CollectFace, reinterpret_cast<LPARAM>(&faces)), 1);
  int trueType = 0, raster = 0, at = 0;
  for (const auto &f : faces) {
    trueType += f.second == TRUETYPE_FONTTYPE ? 1 : 0;
    raster += f.second == RASTER_FONTTYPE ? 1 : 0;
    // The '@' face is counted here and among the TrueType faces as well, so the total is 4 + 1 =
    // 5, not 6.
    at += f.first[0] == u'@' ? 1 : 0;
  }
  EXPECT_EQ(faces.size(), 5u);
  EXPECT_EQ(trueType, 4) << "three faces and the '@' face";
  EXPECT_EQ(raster, 1);
  EXPECT_EQ(at, 1);
  std::vector<std::pair<std::u16string, DWORD>> one;
  // With a name instead of null, only that family is listed.
  EnumFontFamiliesW(screen, faces[0].first.c_str(), CollectFace, reinterpret_cast<LPARAM>(&one));
  EXPECT_EQ(one.size(), 1u);
  int calls = 0;
  EXPECT_EQ(EnumFontFamiliesW(screen, nullptr, StopAtOnce, reinterpret_cast<LPARAM>(&calls)), 0);
  EXPECT_EQ(calls, 1);
  DeleteDC(screen);
}

}  // namespace
