// The tray status line on a fixture page: its table, the feed picture, what each variant and
// tray shows where (read back from the drawn pixels), the source name of page 1010, the
// ellipsis that keeps the picture and the media in place, and the erase and no-control paths.
#include <string>
#include <vector>

#include "pages/tray_status.h"
#include "platform_test/gdi_controls.h"
#include "services/resource_libraries.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

int g_linePaints = 0;
LRESULT CALLBACK CountingLine(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++g_linePaints;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class TrayStatusTest : public UiContextTest {
 protected:
  void SetUp() override {
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    g_linePaints = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = CountingLine;
    wc.lpszClassName = u"TrayLine";
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
  void TearDown() override {
    if (ctx_ != nullptr && ctx_->work != nullptr) ctx_->work->paintDc = nullptr;
    if (dc_ != nullptr) DeleteDC(dc_);
    if (surface_ != nullptr) KorvDestroySurface(surface_);
    UiContextTest::TearDown();
    UnregisterClassW(u"TrayLine", nullptr);
  }
  // Lines 2410 (tray 0) and 2809 (tray 29) of the given widths, 20 high, showing the default
  // source; the paper and media lists bound to their option items.
  HWND Fixture(WORD pageId, LONG width2410, LONG width2809) {
    page_window_ = CreateDialogParamW(GetLanguageResourceDll(ctx_), MAKEINTRESOURCEW(1003), nullptr, nullptr, 0);
    EXPECT_NE(page_window_, nullptr);
    while (HWND child = GetWindow(page_window_, GW_CHILD)) DestroyWindow(child);
    struct Row {
      WORD id;
      LPCWSTR cls;
      LONG width;
      DWORD item;
    } rows[] = {{2410, u"TrayLine", width2410, kDmDefaultSource},
                {2809, u"TrayLine", width2809, kDmDefaultSource},
                {2168, u"ComboBox", 100, kIDC_OPTION_CHOICE_PAPERSIZE},
                {2170, u"ComboBox", 100, kIDC_OPTION_CHOICE_PAPERMEDIA}};
    controls_.clear();
    int y = 10;
    for (const Row &r : rows) {
      Control c{};
      c.dlgItemId = r.id;
      c.item = FindItemById(ctx_, r.item);
      c.window = CreateWindowExW(0, r.cls, u"", WS_CHILD | WS_VISIBLE, 10, y, r.width, 20, page_window_,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(r.id)), nullptr, nullptr);
      y += 30;
      controls_.push_back(c);
    }
    UseOnlyPage(pageId, page_window_);
    SetSettingValue(ctx_, kDmDefaultSource, 2);   // "Tray 1"
    SetSettingRaw(ctx_, kQdmTray1Paper, 9);        // A4
    SetSettingRaw(ctx_, kQdmTray1Media, 1);        // plain paper
    SetSettingValue(ctx_, kQdmTray1Paper + 29, 41);  // A4
    return page_window_;
  }
  Control &Line(WORD id) {
    for (Control &c : controls_)
      if (c.dlgItemId == id) return c;
    return controls_[0];
  }
  // The painter draws into a fresh surface of `width` x 20 filled with `back`.
  void Target(LONG width, COLORREF back) {
    ctx_->work->paintDc = nullptr;
    if (dc_ != nullptr) DeleteDC(dc_);
    if (surface_ != nullptr) KorvDestroySurface(surface_);
    surface_ = KorvCreateSurface(width, 20, back);
    dc_ = KorvCreateSurfaceDC(surface_, 0, 0, nullptr);
    ctx_->work->paintDc = dc_;
  }
  std::u16string Text(UINT id) {
    WCHAR text[KORV_SCRATCH_CHARS] = {};
    LoadResString(ctx_, id, text, KORV_SCRATCH_CHARS, TRUE);
    return text;
  }
  // Width and height of a text in the page's font.
  SIZE Measure(const std::u16string &text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(page_window_, WM_GETFONT, 0, 0)));
    SIZE size{0, 0};
    if (!text.empty()) GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    size.cy = metrics.tmHeight;
    SelectObject(dc, old);
    DeleteDC(dc);
    return size;
  }
  // The columns [from, to) hold a pixel of `colour` (else: none do).
  bool Has(LONG from, LONG to, COLORREF colour) {
    for (LONG x = from; x < to; ++x)
      for (LONG y = 0; y < 20; ++y)
        if (KorvGetSurfacePixel(surface_, x, y) == colour) return true;
    return false;
  }
  // The columns [from, to) hold a pixel that is neither the face nor the text colour.
  bool HasPicture(LONG from, LONG to) {
    for (LONG x = from; x < to; ++x)
      for (LONG y = 0; y < 20; ++y) {
        const COLORREF c = KorvGetSurfacePixel(surface_, x, y);
        if (c != GetSysColor(COLOR_BTNFACE) && c != GetSysColor(COLOR_MENUTEXT)) return true;
      }
    return false;
  }
  // The first column at or after `from` that is not all face.
  LONG FirstDrawn(LONG from, LONG to) {
    for (LONG x = from; x < to; ++x)
      for (LONG y = 0; y < 20; ++y)
        if (KorvGetSurfacePixel(surface_, x, y) != GetSysColor(COLOR_BTNFACE)) return x;
    return to;
  }

  bool HasPictureAt(LONG x) { return HasPicture(x, x + 1); }
  friend LONG FirstPicture(TrayStatusTest *t, LONG from, LONG to);

  HWND page_window_ = nullptr;
  KorvSurface *surface_ = nullptr;
  HDC dc_ = nullptr;
};

// The first column at or after `from` holding a picture pixel.
LONG FirstPicture(TrayStatusTest *t, LONG from, LONG to);

TEST_F(TrayStatusTest, EachTrayAndVariantShowsItsPartsWhereTheyBelongAndALongPaperNameEndsInAnEllipsis) {
  Fixture(1003, 300, 300);
  const LONG sw = Measure(Text(2) + Text(854)).cx, pw = Measure(u"A4 (210 x 297 mm)").cx;
  const LONG mw = Measure(u"/" + Text(10)).cx, th = Measure(u"").cy;
  ASSERT_GT(sw, 0);
  ASSERT_GT(pw, 0);
  ASSERT_GT(mw, Measure(u"/").cx) << "the media name is known";
  const COLORREF text = GetSysColor(COLOR_MENUTEXT);

  // Tray 0, full: source, paper, the feed picture in its square, "/" and the media.
  Target(300, RGB(255, 0, 0));
  ASSERT_EQ(PaintTrayStatusForControl(ctx_, &page_, &Line(2410), WM_PAINT), 1);
  EXPECT_EQ(FirstDrawn(0, 300), 0) << "the face is filled from the left";
  EXPECT_TRUE(Has(sw, sw + pw, text));
  EXPECT_FALSE(HasPicture(0, sw + pw));
  EXPECT_TRUE(HasPicture(sw + pw, sw + pw + th));
  const LONG pictureAt = FirstPicture(this, 0, 300) - (sw + pw);  // the picture's own margin
  EXPECT_FALSE(HasPicture(sw + pw + th, 300));
  EXPECT_TRUE(Has(sw + pw + th, sw + pw + th + mw, text));
  EXPECT_EQ(FirstDrawn(sw + pw + th + mw, 300), 300);

  // Variant 1: no media; variant 2: the source name alone (without the text after it).
  Target(300, RGB(255, 0, 0));
  ASSERT_EQ(PaintTrayStatus(ctx_, &page_, &Line(2410), WM_PAINT, 0, PaintTrayStatusNoMedia), 1);
  EXPECT_TRUE(HasPicture(sw + pw, sw + pw + th));
  EXPECT_EQ(FirstDrawn(sw + pw + th, 300), 300);
  Target(300, RGB(255, 0, 0));
  ASSERT_EQ(PaintTrayStatus(ctx_, &page_, &Line(2410), WM_PAINT, 0, PaintTrayStatusTextOnly), 1);
  EXPECT_EQ(FirstDrawn(Measure(Text(2)).cx, 300), 300);

  // Item 2809 (tray 29): source and paper, no picture, no media.
  Target(300, RGB(255, 0, 0));
  ASSERT_EQ(PaintTrayStatusForControl(ctx_, &page_, &Line(2809), WM_PAINT), 1);
  EXPECT_TRUE(Has(sw, sw + pw, text));
  EXPECT_EQ(FirstDrawn(sw + pw, 300), 300);

  // Too narrow for the paper name: it is cut, the picture and the media keep their place at
  // the right end.
  const LONG narrow = sw + th + mw + pw / 2;
  SetWindowPos(Line(2410).window, nullptr, 0, 0, narrow, 20, SWP_NOMOVE | SWP_NOZORDER);
  Target(narrow, RGB(255, 0, 0));
  ASSERT_EQ(PaintTrayStatusForControl(ctx_, &page_, &Line(2410), WM_PAINT), 1);
  const LONG square = narrow - mw - th;
  EXPECT_EQ(FirstPicture(this, 0, narrow), square + pictureAt);
  EXPECT_TRUE(Has(square + th, narrow, text));
  EXPECT_TRUE(Has(sw, square, text));
  // The cut name ends in "...": just before the square, three columns drawn only on the
  // lowest rows of the text (the dots), where the full name has ")".
  const LONG low = (20 - th) / 2 + th * 2 / 3;
  int dotColumns = 0;
  for (LONG x = square - 8; x < square; ++x) {
    bool drawn = false, high = false;
    for (LONG y = 0; y < 20; ++y)
      if (KorvGetSurfacePixel(surface_, x, y) == text) (y < low ? high : drawn) = true;
    dotColumns += drawn && !high ? 1 : 0;
  }
  EXPECT_EQ(dotColumns, 3);

  // Greyed: the grey text colour.
  Line(2809).state = 0x4;
  Target(300, RGB(255, 0, 0));
  ASSERT_EQ(PaintTrayStatusForControl(ctx_, &page_, &Line(2809), WM_PAINT), 1);
  EXPECT_TRUE(Has(0, 300, GetSysColor(COLOR_GRAYTEXT)));
  EXPECT_FALSE(Has(0, 300, text));
}

TEST_F(TrayStatusTest, OnPage1010TheSourceIsTheLinesOwnText) {
  Fixture(1003, 300, 300);
  const LONG pw = Measure(u"A4 (210 x 297 mm)").cx;
  Target(300, RGB(255, 0, 0));
  ASSERT_EQ(PaintTrayStatusForControl(ctx_, &page_, &Line(2410), WM_PAINT), 1);
  const LONG margin = FirstPicture(this, 0, 300) - (Measure(Text(2) + Text(854)).cx + pw);
  page_.pageId = 1010;
  SetWindowTextW(Line(2410).window, u"Upper drawer");
  Target(300, RGB(255, 0, 0));
  ASSERT_EQ(PaintTrayStatusForControl(ctx_, &page_, &Line(2410), WM_PAINT), 1);
  EXPECT_EQ(FirstPicture(this, 0, 300), Measure(u"Upper drawer").cx + pw + margin);
}

TEST_F(TrayStatusTest, AnEraseRepaintsLaterAndWithoutAControlTheFirstVisibleLineOfThePageIsPainted) {
  Fixture(1003, 300, 200);
  Control &first = Line(2410), &second = Line(2809);
  KorvWinPump();
  g_linePaints = 0;
  EXPECT_EQ(PaintTrayStatusForControl(ctx_, &page_, &first, WM_ERASEBKGND), 1);
  KorvWinPump();
  EXPECT_EQ(g_linePaints, 1);
  struct Case {
    const char *name;
    Control *control;
    UINT message;
    WORD firstState, secondState;
    INT answer;
    LONG paintedWidth;  // 0: nothing painted
  } cases[] = {
      {"no control: the first line of the table", nullptr, WM_ERASEBKGND, 0, 0, 1, 300},
      {"no control, the first hidden: the next", nullptr, WM_ERASEBKGND, 1, 0, 1, 200},
      {"no control, both hidden", nullptr, WM_ERASEBKGND, 1, 2, 0, 0},
      {"no control, a paint", nullptr, WM_PAINT, 0, 0, 0, 0},
      {"a hidden line", &first, WM_PAINT, 1, 0, 0, 0},
      {"a control not in the table", &Line(2168), WM_PAINT, 0, 0, 0, 0},
      {"another message", &first, WM_SIZE, 0, 0, 0, 0},
      {"a greyed line paints", &first, WM_PAINT, 0x8, 0, 1, 300},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    first.state = c.firstState;
    second.state = c.secondState;
    Target(320, RGB(255, 0, 0));
    EXPECT_EQ(PaintTrayStatusForControl(ctx_, &page_, c.control, c.message), c.answer);
    EXPECT_EQ(KorvGetSurfacePixel(surface_, 0, 0), c.paintedWidth > 0 ? GetSysColor(COLOR_BTNFACE) : RGB(255, 0, 0));
    if (c.paintedWidth > 0) {
      EXPECT_EQ(KorvGetSurfacePixel(surface_, c.paintedWidth - 1, 0), GetSysColor(COLOR_BTNFACE));
      EXPECT_EQ(KorvGetSurfacePixel(surface_, c.paintedWidth, 0), RGB(255, 0, 0));
    }
  }
}

TEST_F(TrayStatusTest, TheFeedPictureFollowsTheMachinesFeedAndTheTraysOrientation) {
  struct Case {
    ULONGLONG feed, orient;
    WORD picture;
  } cases[] = {{1, 0, 6193}, {1, 1, 6194}, {1, 2, 6194}, {0, 0, 6194}, {0, 1, 6193}, {0, 3, 6193}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.feed << " " << c.orient);
    SetSettingRaw(ctx_, kQdmMachineTypeFeed, c.feed);
    SetSettingRaw(ctx_, kQdmTrayOrient0 + 4, c.orient);
    EXPECT_EQ(GetTrayFeedPicture(ctx_, 4), c.picture);
  }
}

LONG FirstPicture(TrayStatusTest *t, LONG from, LONG to) {
  for (LONG x = from; x < to; ++x)
    if (t->HasPictureAt(x)) return x;
  return to;
}

}  // namespace
}  // namespace korvtest
