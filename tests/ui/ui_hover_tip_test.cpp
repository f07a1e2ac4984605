// The hover tip on a small fixture page: arming, the one-second timer with its pointer and
// focus checks, the measured size, the placement clear of the screen edges and the taskbar,
// the tip of a dropped list's rows and of a preset row, removal, and the tip's face.
#include <string>
#include <vector>

#include "controls/control_families.h"
#include "controls/control_window.h"
#include "pages/hover_tip.h"
#include "pages/page_framework.h"
#include "persistence/user_store.h"
#include "platform_test/gdi_controls.h"
#include "services/ini_access.h"
#include "services/resource_libraries.h"
#include "services/store_paths.h"
#include "settings/resource_strings.h"
#include "settings_block.h"
#include "settings_fixture.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

// Tests the hover tip through its whole life: armed with a hidden window, shown or kept hidden
// when its timer fires, replaced by another, and removed. HideHoverTip does both jobs here, arming
// when it is given a control and removing a shown tip when it is given none. The state is read
// from the context's work area, and time passes only when a test advances the clock. Pointer and
// focus must be in place before the delay ends. A pending tip survives a plain hide, so clearing
// up means hiding, waiting out the delay and hiding again.
constexpr WORD kMultiLineTip = 10019;  // a language-library text of three lines and an empty one
// Counts paint messages of the page. Tests pump the waiting ones and set it to 0 before the step
// whose repaint they want to count.
int g_pagePaints = 0;

// The page's procedure: counts its paints and hands the timer and the owner drawing to the
// page framework.
INT_PTR CALLBACK TipPage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++g_pagePaints;
  // Without the timer message an armed tip would not get shown. Mouse moves and commands are not
  // handed on, so tests that need them call PageDialogProc themselves.
  if (message == WM_TIMER || message == WM_DRAWITEM || message == WM_MEASUREITEM)
    return PageDialogProc(hwnd, message, wParam, lParam);
  return FALSE;
}

// Describes the window for the control at the same index in the list given to Fixture. style is
// added to the child, visible and tab-stop styles that Fixture sets.
struct Placed {
  LPCWSTR className;
  DWORD style;
  RECT rect;  // page client: left, top, width, height
};

class HoverTipTest : public UiContextTest {
 protected:
  void SetUp() override {
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    g_pagePaints = 0;
  }
  HWND Fixture(std::vector<Control> controls, const std::vector<Placed> &places) {
    HWND window = CreateDialogParamW(GetLanguageResourceDll(ctx_), MAKEINTRESOURCEW(1003), nullptr, TipPage, 0);
    EXPECT_NE(window, nullptr);
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LPARAM>(ctx_));
    while (HWND child = GetWindow(window, GW_CHILD)) DestroyWindow(child);
    SetWindowPos(window, nullptr, 100, 100, 400, 300, SWP_NOZORDER);
    ShowWindow(window, SW_SHOW);
    // The records are moved into the member before the windows are made, and the list is not
    // resized later, because the tests keep references to its elements and hand their addresses to
    // the tip functions.
    controls_ = std::move(controls);
    for (size_t i = 0; i < controls_.size(); ++i) {
      const RECT &r = places[i].rect;
      controls_[i].window = CreateWindowExW(
          0, places[i].className, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | places[i].style, r.left, r.top, r.right,
          r.bottom, window, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controls_[i].dlgItemId)), nullptr, nullptr);
    }
    UseOnlyPage(1003, window);
    page_.window = window;
    return window;
  }
  // A tipId of 0 means that the control brings no text of its own: a plain control then gets no
  // tip, while the combo boxes and the preset list take theirs from a row.
  static Control Make(WORD dlgItemId, WORD type, WORD tipId) {
    Control c{};
    c.dlgItemId = dlgItemId;
    c.typeCode = type;
    c.tipId = tipId;
    return c;
  }
  // The pointer at a point of the window's client area.
  static void PointAt(HWND hwnd, LONG x, LONG y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    SetCursorPos(p.x, p.y);
  }
  WorkArea &Work() { return *ctx_->work; }
  // An armed tip already has its window but keeps it hidden until the timer fires, so both
  // conditions are needed.
  bool Shown() const { return ctx_->work->tipWindow != nullptr && IsWindowVisible(ctx_->work->tipWindow); }
  RECT TipRect() const {
    RECT r{};
    GetWindowRect(ctx_->work->tipWindow, &r);
    return r;
  }
  std::u16string TipText() const {
    WCHAR text[KORV_SCRATCH_CHARS] = {};
    GetWindowTextW(ctx_->work->tipWindow, text, KORV_SCRATCH_CHARS);
    return text;
  }
  // The extent of one line in the page's font.
  SIZE Measure(HWND page, const std::u16string &line) {
    HDC dc = CreateCompatibleDC(nullptr);
    // A new memory DC has the system font selected. The page's font has to replace it, or the
    // measured extents would not match the tip's.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(page, WM_GETFONT, 0, 0)));
    SIZE size{0, 0};
    if (!line.empty()) GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // An empty line has no extent of its own but still takes up a line in the tip, so its height
    // comes from the font.
    if (line.empty()) size.cy = metrics.tmHeight;
    SelectObject(dc, old);
    DeleteDC(dc);
    return size;
  }
};

// The control covers x 10 to 70 and y 10 to 30 of the page. The point (70,30) lies on its far
// corner, which a half-open rectangle would leave out, and still counts as over the control;
// (30,40) does not. The second half compares the tip's size and place with extents measured in the
// page's font.
TEST_F(HoverTipTest, ATipArmsHiddenAndShowsAfterASecondOnlyWithThePointerOverItsControlAndTheFocusOnItsPage) {
  HWND page = Fixture({Make(2101, 1, kMultiLineTip), Make(2102, 1, 0)},
                      {{u"Static", 0, {10, 10, 60, 20}}, {u"Static", 0, {10, 50, 60, 20}}});
  HWND other = CreateWindowExW(0, u"Edit", u"", WS_POPUP | WS_VISIBLE, 600, 600, 50, 20, nullptr, nullptr, nullptr,
                               nullptr);
  struct Case {
    const char *name;
    POINT pointer;  // page client
    HWND focus;
    bool shown;
  } cases[] = {
      {"inside, focus on a page control", {30, 20}, controls_[1].window, true},
      {"on the bottom-right edge", {70, 30}, controls_[1].window, true},
      {"pointer left the control", {30, 40}, controls_[1].window, false},
      {"focus on another window", {30, 20}, other, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The first hide removes a tip that is shown, the wait lets a pending timer run out, and the
    // second hide removes the tip that was still pending at the first.
    HideHoverTip(ctx_, nullptr, page, 0, 0);
    KorvWinAdvanceClock(HOVER_TIP_DELAY_MS);  // a shown tip goes only once no timer is pending
    HideHoverTip(ctx_, nullptr, page, 0, 0);
    ASSERT_EQ(Work().tipWindow, nullptr);
    HideHoverTip(ctx_, &controls_[0], page, 10, 34);
    ASSERT_NE(Work().tipWindow, nullptr);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Work().tipTimer, HOVER_TIP_TIMER);
    EXPECT_EQ(Work().tipControlItem, 2101);
    EXPECT_EQ(Work().tipAnchor, controls_[0].window);
    EXPECT_EQ(GetWindow(Work().tipWindow, GW_OWNER), page);
    // Pointer and focus are set after arming, because what counts is where they are when the timer
    // fires.
    PointAt(page, c.pointer.x, c.pointer.y);
    SetFocus(c.focus);
    // One millisecond before the delay is over nothing may be visible. The last millisecond brings
    // the decision, and the timer is gone whether or not the tip was shown.
    KorvWinAdvanceClock(HOVER_TIP_DELAY_MS - 1);
    EXPECT_FALSE(Shown());
    KorvWinAdvanceClock(1);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Work().tipTimer, 0u);
    if (!c.shown) {
      // Hidden until the next arming: the same control and place do not arm again.
      PointAt(page, 30, 20);
      SetFocus(controls_[1].window);
      HideHoverTip(ctx_, &controls_[0], page, 10, 34);
      KorvWinAdvanceClock(HOVER_TIP_DELAY_MS);
      EXPECT_FALSE(Shown());
    }
  }
  // The size: the widest line plus 8, the lines' heights plus 6; the place: the point given.
  WCHAR text[KORV_SCRATCH_CHARS] = {};
  LoadResString(ctx_, kMultiLineTip, text, KORV_SCRATCH_CHARS, TRUE);
  std::u16string all = text;
  LONG widest = 0, lines = 0, lineHeight = Measure(page, u"").cy;
  for (size_t start = 0;; ++lines) {
    const size_t end = all.find(u'\n', start);
    // On the last line end is npos, so the length asked for is larger than what remains and substr
    // stops at the end of the text.
    widest = std::max(widest, Measure(page, all.substr(start, end - start)).cx);
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  // The break on the last line skips the loop's increment, so lines holds the number of line
  // breaks, 3, and the text has one line more.
  ASSERT_EQ(lines + 1, 4);
  HideHoverTip(ctx_, &controls_[1], page, 0, 0);  // another control: the first tip goes
  HideHoverTip(ctx_, &controls_[0], page, 10, 34);
  EXPECT_EQ(TipText(), all);
  const RECT r = TipRect();
  POINT at{10, 34};
  ClientToScreen(page, &at);
  EXPECT_EQ(r.left, at.x);
  EXPECT_EQ(r.top, at.y);
  EXPECT_EQ(r.right - r.left, widest + 8);
  EXPECT_EQ(r.bottom - r.top, 4 * lineHeight + 6);
  // A control without a tip text gets none.
  HideHoverTip(ctx_, &controls_[1], page, 0, 0);
  EXPECT_EQ(Work().tipWindow, nullptr);
  DestroyWindow(other);
}

// The screen is 1024 x 768, and a window of the class Shell_TrayWnd acts as the taskbar. A tip
// that is moved in starts at the limit less 16 less the width of its text, without the 8 added for
// the tip. Its right edge is therefore 1024 - 16 + 8 = 1016, and by the same reckoning its bottom
// is 768 - 12 + 6 = 762.
TEST_F(HoverTipTest, ATipNearTheScreensEdgeOrTheTaskbarIsMovedInByTheMarginsButNotPastTheOtherLimit) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"Shell_TrayWnd";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND page = Fixture({Make(2101, 43, 0)}, {{u"ComboBox", CBS_DROPDOWNLIST, {10, 10, 100, 200}}});
  Control &list = controls_[0];
  const std::u16string narrow = u"Plain paper";
  const std::u16string wide(120, u'W');
  SendMessageW(list.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(narrow.c_str()));
  SendMessageW(list.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  const LONG narrowW = Measure(page, narrow).cx + 8, wideW = Measure(page, wide).cx + 8;
  const LONG h = Measure(page, narrow).cy + 6;
  // Between a taskbar ending at 500 and the right edge there are 1024 - 500 - 32 = 492 pixels
  // inside the margins. A wider tip cannot keep both margins, and its expected place, 516, shows
  // that the left one wins.
  ASSERT_GT(wideW, 1024 - 500 - 32) << "the wide row must not fit beside a taskbar on the left";
  struct Case {
    const char *name;
    RECT taskbar;  // empty: none
    INT item;
    POINT screen;    // where the tip is asked for
    POINT expected;  // its top-left corner (wide or narrow width known from the item)
  } cases[] = {
      {"fits", {}, 0, {300, 300}, {300, 300}},
      {"past the right edge", {}, 0, {1000, 300}, {1024 - 16 - (narrowW - 8), 300}},
      {"past the bottom edge", {}, 0, {300, 760}, {300, 768 - 12 - (h - 6)}},
      {"taskbar on the right", {900, 0, 1024, 768}, 0, {880, 300}, {900 - 16 - (narrowW - 8), 300}},
      {"taskbar at the bottom", {0, 730, 1024, 768}, 0, {300, 725}, {300, 730 - 12 - (h - 6)}},
      {"a taskbar at the top leaves the bottom", {0, 0, 1024, 30}, 0, {300, 760}, {300, 768 - 12 - (h - 6)}},
      {"wide, taskbar on the left: not before its edge + 16", {0, 0, 500, 768}, 1, {900, 300}, {500 + 16, 300}},
      {"wide, no taskbar", {}, 1, {900, 300}, {std::max<LONG>(16, 1024 - 16 - (wideW - 8)), 300}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HWND bar = nullptr;
    if (!IsRectEmpty(&c.taskbar))
      bar = CreateWindowExW(0, u"Shell_TrayWnd", u"", WS_POPUP | WS_VISIBLE, c.taskbar.left, c.taskbar.top,
                            c.taskbar.right - c.taskbar.left, c.taskbar.bottom - c.taskbar.top, nullptr, nullptr,
                            nullptr, nullptr);
    POINT at = c.screen;
    // The cases give screen coordinates, while ShowHoverTip takes the page's client coordinates.
    ScreenToClient(page, &at);
    ShowHoverTip(ctx_, &list, page, at.x, at.y, c.item);
    ASSERT_NE(Work().tipWindow, nullptr);
    const RECT r = TipRect();
    EXPECT_EQ(r.left, c.expected.x);
    EXPECT_EQ(r.top, c.expected.y);
    EXPECT_EQ(r.right - r.left, c.item == 0 ? narrowW : wideW);
    // Without a control and with item -1 this asks for removal. It is repeated after the delay
    // because the tip was still pending the first time, and the taskbar window goes too, since the
    // next case may expect none.
    ShowHoverTip(ctx_, nullptr, page, 0, 0, -1);
    KorvWinAdvanceClock(HOVER_TIP_DELAY_MS);
    ShowHoverTip(ctx_, nullptr, page, 0, 0, -1);
    if (bar != nullptr) DestroyWindow(bar);
  }
  // A window class can be unregistered only when none of its windows exist; the loop has destroyed
  // each taskbar it made.
  UnregisterClassW(u"Shell_TrayWnd", nullptr);
}

// Follows one tip after another: row 1 of the open list, row 2, the closed combo's current row,
// and then the label. Window handles and texts tell a kept tip from a new one, and half delays
// tell whose timer is running.
TEST_F(HoverTipTest, ADroppedListsRowsArmTheirOwnTipsAndAnotherArmingOrAHideRemovesThePendingOne) {
  HWND page = Fixture({Make(2101, 48, 0), Make(2102, 1, kMultiLineTip)},
                      {{u"ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, {10, 10, 120, 200}},
                       {u"Static", 0, {10, 250, 60, 20}}});
  Control &combo = controls_[0];
  for (LPCWSTR row : {u"Plain", u"Thick", u"Transparency"})
    SendMessageW(combo.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
  SendMessageW(combo.window, CB_SETCURSEL, 0, 0);
  SetFocus(combo.window);
  SendMessageW(combo.window, CB_SHOWDROPDOWN, TRUE, 0);
  KorvWinPump();
  RECT drop{};
  SendMessageW(combo.window, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop));
  const LONG rowHeight = static_cast<LONG>(SendMessageW(combo.window, CB_GETITEMHEIGHT, 0, 0));
  RECT field{};
  GetWindowRect(combo.window, &field);
  // The rows start directly below the combo's field, so row 1 begins one row height under it, and
  // dy moves the pointer within the row. The points are in screen coordinates.
  auto overRow = [&](int row, int dy) {
    KorvWinHover(nullptr, (drop.left + drop.right) / 2, field.bottom + row * rowHeight + dy, 0);
  };
  overRow(1, 2);
  ASSERT_NE(Work().tipWindow, nullptr);
  HWND first = Work().tipWindow;
  EXPECT_EQ(Work().tipKey, 1);
  EXPECT_EQ(TipText(), u"Thick");
  const RECT r = TipRect();
  EXPECT_EQ(r.left, drop.right) << "at the list's right edge";
  EXPECT_EQ(r.top, drop.bottom + rowHeight) << "one row below its bottom";
  overRow(1, rowHeight - 3);
  EXPECT_EQ(Work().tipWindow, first) << "within the row: the same tip";
  overRow(2, 2);
  EXPECT_NE(Work().tipWindow, nullptr);
  EXPECT_NE(Work().tipWindow, first);
  EXPECT_EQ(TipText(), u"Transparency");
  EXPECT_FALSE(IsWindow(first));
  KorvWinAdvanceClock(HOVER_TIP_DELAY_MS);
  EXPECT_TRUE(Shown()) << "the pointer is over the dropped list";
  SendMessageW(combo.window, CB_SHOWDROPDOWN, FALSE, 0);
  KorvWinPump();

  // Arming another control kills the pending timer: the new tip waits its own full second.
  g_pagePaints = 0;
  HideHoverTip(ctx_, &combo, page, 0, 0);  // the combo's current row, armed anew (another key)
  KorvWinPump();
  const int paintsAfterShownTipWent = g_pagePaints;
  EXPECT_EQ(paintsAfterShownTipWent, 1) << "the shown tip's removal repaints the page";
  EXPECT_EQ(TipText(), u"Plain");
  PointAt(page, 20, 255);
  SetFocus(controls_[1].window);
  // The combo's tip was armed at time 0 and the label's is armed half a delay later. After the
  // next half the combo's timer would have fired, yet nothing is shown; the label's own delay ends
  // another half later.
  KorvWinAdvanceClock(HOVER_TIP_DELAY_MS / 2);
  HideHoverTip(ctx_, &controls_[1], page, 10, 274);
  KorvWinAdvanceClock(HOVER_TIP_DELAY_MS / 2);
  EXPECT_FALSE(Shown());
  // A hide without a control leaves an armed tip armed and removes it once shown.
  HideHoverTip(ctx_, nullptr, page, 0, 0);
  EXPECT_NE(Work().tipWindow, nullptr);
  EXPECT_EQ(Work().tipTimer, HOVER_TIP_TIMER);
  KorvWinAdvanceClock(HOVER_TIP_DELAY_MS / 2);
  EXPECT_TRUE(Shown());
  // Paints caused by showing the tip are worked off first, so the count below holds only the one
  // from its removal.
  KorvWinPump();
  g_pagePaints = 0;
  HideHoverTip(ctx_, nullptr, page, 0, 0);
  EXPECT_EQ(Work().tipWindow, nullptr);
  EXPECT_EQ(Work().tipControlItem, 0);
  KorvWinPump();
  EXPECT_EQ(g_pagePaints, 1);
  // The page's commands remove a shown tip too.
  HideHoverTip(ctx_, &controls_[1], page, 10, 274);
  KorvWinAdvanceClock(HOVER_TIP_DELAY_MS);
  ASSERT_TRUE(Shown());
  // The command goes straight to the framework's procedure because TipPage does not pass commands
  // on.
  PageDialogProc(page, WM_COMMAND, MAKEWPARAM(2102, STN_CLICKED), reinterpret_cast<LPARAM>(controls_[1].window));
  EXPECT_EQ(Work().tipWindow, nullptr);
}

TEST_F(HoverTipTest, AMoveOverThePageKeepsAShownTipOverItsOwnControlAndRemovesItElsewhere) {
  // A disabled control's moves reach the page, which finds the control under the pointer.
  HWND page = Fixture({Make(2101, 1, kMultiLineTip)}, {{u"Static", WS_DISABLED, {10, 10, 60, 20}}});
  Control &label = controls_[0];
  // Moves the pointer and then delivers the move message by hand, as TipPage would not hand it on.
  // Both use the same point, so whichever of them is consulted gives the same control.
  auto moveTo = [&](LONG x, LONG y) {
    PointAt(page, x, y);
    PageDialogProc(page, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  };
  PointAt(page, 20, 20);
  SetFocus(page);
  // A disabled label cannot take the focus, so another child of the page holds it; otherwise the
  // focus check would keep the tip hidden when the timer fires.
  HWND focus = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 200, 200, 50, 20, page, nullptr, nullptr,
                               nullptr);
  SetFocus(focus);
  HideHoverTip(ctx_, &label, page, 10, 34);
  KorvWinAdvanceClock(HOVER_TIP_DELAY_MS);
  ASSERT_TRUE(Shown());
  moveTo(30, 20);
  EXPECT_TRUE(Shown()) << "over its own control";
  moveTo(150, 150);
  EXPECT_EQ(Work().tipWindow, nullptr) << "over the page";
}

// The rows lie side by side in cells 107 wide and 108 high, starting at the list's corner (10,10).
// A pointer at x 122 gives (122 - 10) / 107 = 1, which is RowB. At x 332 the result is 3, past the
// last row although still inside the 330 pixels of the list.
TEST_F(HoverTipTest, APresetRowsCommentIsItsTipAndReadingItLeavesTheSettingsAsTheyWere) {
  const std::u16string store = GetUserStorePath(ctx_);
  CreateDirectoryW(store.substr(0, store.rfind(u'\\')).c_str(), nullptr);
  HWND page = Fixture({Make(2001, 50, 0)}, {{u"ListBox", 0, {10, 10, 330, 130}}});
  Control &list = controls_[0];
  const LPCWSTR section = GetStoreSectionName(ctx_);
  for (LPCWSTR row : {u"RowA", u"RowB", u"RowC"}) SendMessageW(list.window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
  WriteIniString(section, u"RowAComment", u"", store.c_str());
  // The store keeps the line break as a backslash and an n, and the tip is expected to show it as
  // a carriage return and a line feed.
  WriteIniString(section, u"RowBComment", u"First line\\nsecond", store.c_str());
  WriteIniString(section, u"RowCComment", u"Only one", store.c_str());
  // Settings and snapshot depth are recorded before a comment is read, so the checks at the end
  // can show that reading a preset's comment neither changed a value nor left a snapshot open.
  SettingsBlock before = *ctx_->settings;
  const DWORD depth = ctx_->work->snapshotDepth;
  struct Case {
    const char *name;
    POINT point;  // page client
    const char16_t *text;  // nullptr: no tip
    POINT tipAt;           // the column's middle, half a row below the list's top
  } cases[] = {
      {"empty comment", {20, 20}, nullptr, {}},
      {"two lines", {10 + 107 + 5, 20}, u"First line\r\nsecond", {10 + 107 + 53, 10 + 54}},
      {"one line", {10 + 214 + 100, 100}, u"Only one", {10 + 214 + 53, 10 + 54}},
      {"below the first row", {20, 10 + 108}, nullptr, {}},
      {"past the last row", {10 + 321 + 1, 20}, nullptr, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HideHoverTip(ctx_, nullptr, page, 0, 0);
    HideHoverTip(ctx_, &list, page, c.point.x, c.point.y);
    if (c.text == nullptr) {
      EXPECT_EQ(Work().tipWindow, nullptr);
      continue;
    }
    ASSERT_NE(Work().tipWindow, nullptr);
    EXPECT_EQ(TipText(), c.text);
    POINT at = c.tipAt;
    ClientToScreen(page, &at);
    EXPECT_EQ(TipRect().left, at.x);
    EXPECT_EQ(TipRect().top, at.y);
  }
  // The last case left no tip, so RowB's is armed again to be measured.
  const RECT two = [&] {
    HideHoverTip(ctx_, nullptr, page, 0, 0);
    HideHoverTip(ctx_, &list, page, 10 + 107 + 5, 20);
    return TipRect();
  }();
  EXPECT_EQ(two.bottom - two.top, 2 * Measure(page, u"").cy + 6);
  // The width is that of the longer line alone, so the carriage return at its end adds nothing.
  EXPECT_EQ(two.right - two.left, Measure(page, u"First line").cx + 8);
  // Every value as it was.
  EXPECT_EQ(CountChangedValues(ctx_, &before), 0);
  EXPECT_EQ(ctx_->work->snapshotDepth, depth);
}

// Composes the page into a surface and sorts the pixels of the tip's rectangle into face, text and
// anything else. Pointer and focus are set first so that the timer shows the tip.
TEST_F(HoverTipTest, TheShownTipIsPaleYellowWithItsTextInBlackAndAPageShotShowsIt) {
  HWND page = Fixture({Make(2101, 1, kMultiLineTip)}, {{u"Static", 0, {10, 10, 60, 20}}});
  PointAt(page, 20, 20);
  SetFocus(controls_[0].window);
  HideHoverTip(ctx_, &controls_[0], page, 10, 34);
  KorvWinAdvanceClock(HOVER_TIP_DELAY_MS);
  ASSERT_TRUE(Shown());
  RECT page_r{};
  GetWindowRect(page, &page_r);
  // The starting colour is neither the tip's face nor black, so a place in the tip that was left
  // unpainted counts as other.
  KorvSurface *shot = KorvCreateSurface(page_r.right - page_r.left, page_r.bottom - page_r.top, RGB(1, 2, 3));
  ASSERT_TRUE(KorvComposeWindow(page, shot));
  const RECT r = TipRect();
  // Turns the tip's screen position into surface coordinates; the surface begins at the corner of
  // the page's window, not of its client area.
  const LONG left = r.left - page_r.left, top = r.top - page_r.top;
  const LONG width = r.right - r.left, height = r.bottom - r.top;
  int yellow = 0, black = 0, other = 0;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      const COLORREF c = KorvGetSurfacePixel(shot, left + x, top + y);
      // Black within 2 pixels of an edge counts as other, so text that ran into the border would
      // fail the test.
      const bool inset = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
      if (c == HOVER_TIP_BACK_COLOR) ++yellow;
      else if (c == RGB(0, 0, 0) && !inset) ++black;
      else ++other;
    }
  EXPECT_EQ(other, 0) << "only the face, and text inside the 2-pixel inset";
  EXPECT_GT(black, 0);
  EXPECT_EQ(KorvGetSurfacePixel(shot, left, top), HOVER_TIP_BACK_COLOR);
  EXPECT_EQ(KorvGetSurfacePixel(shot, left + width - 1, top + height - 1), HOVER_TIP_BACK_COLOR);
  // The pixels just outside two opposite corners must not have the face colour, so the painted
  // face is no larger there than the tip's window.
  EXPECT_NE(KorvGetSurfacePixel(shot, left - 1, top), HOVER_TIP_BACK_COLOR);
  EXPECT_NE(KorvGetSurfacePixel(shot, left + width, top + height), HOVER_TIP_BACK_COLOR);
  KorvDestroySurface(shot);
}

}  // namespace
}  // namespace korvtest
