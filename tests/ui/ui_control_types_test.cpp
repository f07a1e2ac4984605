// The control-type table and the dispatch through the module hooks to a control's row, the
// combo selection by item data, and the 3-D arrow button's face, bevels and labels.
#include <vector>

#include "context/context_create.h"
#include "controls/control_families.h"
#include "controls/control_types.h"
#include "platform_test/gdi_controls.h"
#include "settings/module_dispatch.h"
#include "ui_fixture.h"

namespace korvtest {
namespace {

// Checks the route of a control's messages: to the module hook first, then to the table row chosen
// by the control's type code, and then whether the page is asked to repaint. ControlTypeTest
// installs a hook and a two-row table whose stubs count their calls in the global g_seen, so the
// tests read the route from counters; SetUp clears them, and table-driven cases clear them again.
// The plain tests look things up in the built-in tables without a context. ArrowButtonTest draws
// on an off-screen surface and judges the result by its pixels. The strings here are the button
// labels, loaded by id through the context's language library.
const char kLabels[] =
    "KORVRES 1\n"
    "STRING 3001 <\n"
    "STRING 3002 >\n"
    "STRING 3003 Go\n";

// What the recording operations and the hook saw.
struct Seen {
  int attach = 0, refresh = 0, command = 0, message = 0, hook = 0;
  // The default 0 matches no message these tests send, so the hook vetoes nothing until a test
  // sets it.
  UINT vetoMessage = 0;  // the hook answers 1 to this message
  INT answer = 1;        // what the command and message operations answer
  std::vector<UINT> hookMessages;
};
Seen g_seen;

// Answers the running count, so a caller sees 1 and then 2, which shows that the row ran again and
// that its own answer was passed on.
LONG_PTR RecAttach(DriverContext *, Page *, Control *) { return ++g_seen.attach; }
void RecRefresh(DriverContext *, Page *, Control *) { ++g_seen.refresh; }
// The comma counts the call first and then yields the configured answer, so a command the row
// declines is counted as well.
INT RecCommand(DriverContext *, Page *, Control *, WPARAM, LPARAM) { return ++g_seen.command, g_seen.answer; }
INT RecMessage(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM) { return ++g_seen.message, g_seen.answer; }
// A nonzero answer ends the dispatch before the row. The message is recorded before the
// comparison, so vetoed ones appear in the list too.
INT RecHook(DriverContext *, Page *, Control *, UINT message, WPARAM, LPARAM) {
  ++g_seen.hook;
  g_seen.hookMessages.push_back(message);
  return message == g_seen.vetoMessage ? 1 : 0;
}

// Only the two type codes the fixture's controls use have a row here; while this table is
// installed, a code such as 7 finds none.
const ControlTypeEntry kRecordingRows[] = {
    {43, nullptr, RecAttach, RecRefresh, RecCommand, RecMessage, ControlWindowProc},
    {84, nullptr, RecAttach, RecRefresh, RecCommand, RecMessage, ControlWindowProc},
};

// One page with two controls: item 2005 of type 43 over a real combo box, and item 2001 of type 84
// without a window, which a test must supply if it needs one.
class ControlTypeTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    WriteHostFile("C:\\drv\\labels.dll", kLabels);
    ctx_ = CreateContextFromDriverInfo(handle_, handle_, nullptr, CTX_MODE_UI, nullptr, nullptr);
    ASSERT_NE(ctx_, nullptr);
    ctx_->languageResDll = LoadLibraryW(u"C:\\drv\\labels.dll");
    ASSERT_NE(ctx_->languageResDll, nullptr);
    // The counters are global, so they are cleared here, before the recording hook goes in.
    g_seen = Seen();
    SetBuiltInPageHook(RecHook);
    SetControlTypeTableOverride(kRecordingRows, 2);
    pageWindow_ = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 160, nullptr, nullptr,
                                  nullptr, nullptr);
    combo_ = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 100, 80,
                             pageWindow_, reinterpret_cast<HMENU>(2005), nullptr, nullptr);
    ASSERT_NE(combo_, nullptr);
    controls_[0] = Control{};
    controls_[0].dlgItemId = 2005;
    controls_[0].typeCode = 43;
    controls_[0].window = combo_;
    controls_[1] = Control{};
    controls_[1].dlgItemId = 2001;
    controls_[1].typeCode = 84;
    page_ = Page{};
    // The page points into the fixture's own array, so the count below has to match its length.
    page_.controls = controls_;
    page_.controlCount = 2;
    page_.window = pageWindow_;
  }
  void TearDown() override {
    // The table and the hook are process-wide. Left in place, they would also serve later tests,
    // such as the one that checks the built-in rows.
    SetControlTypeTableOverride(nullptr, 0);
    SetBuiltInPageHook(nullptr);
    ReleaseContextWithMode(ctx_, CTX_RELEASE_DESTROY);
    UiTest::TearDown();
  }
  // Whether a WM_PAINT was posted to the page (taken off the queue).
  bool PagePaintPosted() {
    MSG m;
    // The loop empties the queue of the page's paint messages and reports whether at least one had
    // wParam 0. Emptying it matters, as a leftover message would be credited to the next case.
    bool posted = false;
    while (PeekMessageW(&m, pageWindow_, WM_PAINT, WM_PAINT, PM_REMOVE)) posted = posted || m.wParam == 0;
    return posted;
  }
  DriverContext *ctx_ = nullptr;
  HWND pageWindow_ = nullptr, combo_ = nullptr;
  Control controls_[2];
  Page page_;
};

TEST(ControlTypeTable, TheRowsComeInTheirOrderAndTheIndexAnswersAsTheWalk) {
  // The codes do not ascend: 24 stands before 22, and 23 comes after 63. A binary search over the
  // table as it stands would therefore miss rows.
  const WORD order[CONTROL_TYPE_COUNT] = {1,  2,  3,  4,  5,  6,  21, 24, 22, 41, 42, 43,  44,  45,  46,  47,  48,
                                          49, 50, 61, 62, 63, 23, 64, 65, 81, 82, 83, 84, 85, 101, 102, 104, 105};
  const ControlTypeEntry *rows = GetControlTypeTable();
  for (int i = 0; i < CONTROL_TYPE_COUNT; ++i) EXPECT_EQ(rows[i].typeCode, order[i]) << "row " << i;
  // Compares both lookups over all 65536 codes. The counter is wider than WORD on purpose: a WORD
  // would wrap from 0xFFFF to 0 and the loop would not end.
  for (unsigned code = 0; code <= 0xFFFF; ++code)
    ASSERT_EQ(FindControlType(static_cast<WORD>(code)), FindControlTypeLinear(static_cast<WORD>(code))) << code;
  EXPECT_EQ(FindControlType(7), nullptr);
  const ControlTypeEntry *scroll = FindControlType(23);
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->attach, &AttachVerticalScroll);
  EXPECT_EQ(scroll->refresh, &RefreshVerticalScroll);
  EXPECT_EQ(scroll->message, &OnVerticalScroll);
  // A row may leave an operation null, so a dispatcher has to test the pointer before it calls.
  EXPECT_EQ(scroll->command, nullptr);
  EXPECT_EQ(FindControlType(21)->windowProc, &ButtonWindowProc);
  EXPECT_EQ(FindControlType(84)->refresh, &RefreshSliderBar);
}

TEST_F(ControlTypeTest, AnUnknownTypeIsNeverSubclassedAndEveryDispatchAnswersZero) {
  Control &c = controls_[0];
  // Code 7 has a row neither in the built-in table nor in the recording one.
  c.typeCode = 7;
  LONG_PTR before = GetWindowLongPtrW(combo_, GWLP_WNDPROC);
  EXPECT_EQ(AttachControl(ctx_, &page_, &c), 0);
  EXPECT_EQ(GetWindowLongPtrW(combo_, GWLP_WNDPROC), before);
  // oldWndProc is filled only when a window is subclassed, so null here confirms that the window
  // was left alone.
  EXPECT_EQ(c.oldWndProc, nullptr);
  EXPECT_EQ(RefreshControl(ctx_, &page_, &c), 0);
  EXPECT_EQ(OnControlCommand(ctx_, &page_, &c, 2005, 0), 0);
  EXPECT_EQ(DispatchControlCommand(ctx_, &page_, &c, 2005, 0), 0);
  EXPECT_EQ(OnControlMessage(ctx_, &page_, &c, WM_VSCROLL, 0, 0), 0);
  EXPECT_EQ(DispatchControlMessage(ctx_, &page_, &c, WM_VSCROLL, 0, 0), 0);
  // Only the refresh is heard by the hook chain (the modules fill plain labels so).
  EXPECT_EQ(g_seen.hookMessages, (std::vector<UINT>{WM_PAINT}));
  // A missing record or page is no crash either.
  EXPECT_EQ(AttachControl(ctx_, &page_, nullptr), 0);
  EXPECT_EQ(OnControlMessage(ctx_, nullptr, nullptr, WM_PAINT, 0, 0), 0);
  EXPECT_EQ(SelectComboItemByValue(ctx_, nullptr, 2005, 1), 0);
}

TEST_F(ControlTypeTest, AttachSubclassesOnceRunsAttachEachTimeAndAHookCanVetoIt) {
  Control &c = controls_[0];
  LONG_PTR original = GetWindowLongPtrW(combo_, GWLP_WNDPROC);
  EXPECT_EQ(AttachControl(ctx_, &page_, &c), 1);
  // The second attach runs the row again but must not swap the procedure again. Otherwise
  // oldWndProc would hold ControlWindowProc itself, and forwarding to it would recurse without
  // end.
  EXPECT_EQ(AttachControl(ctx_, &page_, &c), 2);
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(c.oldWndProc), original);
  EXPECT_EQ(GetWindowLongPtrW(combo_, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ControlWindowProc));
  // The window refers to its record by address, so a Control must stay where it is while its
  // window is subclassed.
  EXPECT_EQ(GetWindowLongPtrW(combo_, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&c));
  EXPECT_EQ(g_seen.hookMessages, (std::vector<UINT>{WM_INITDIALOG, WM_INITDIALOG}));
  // The subclassed window still answers as the combo box it is.
  EXPECT_EQ(SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A")), 0);
  EXPECT_EQ(SendMessageW(combo_, CB_GETCOUNT, 0, 0), 1);

  Control &other = controls_[1];
  HWND button = CreateWindowExW(0, u"Button", u"", WS_CHILD, 0, 0, 10, 10, pageWindow_, nullptr, nullptr, nullptr);
  // Type 84 does have a row, so the hook's veto is the one thing that can keep this button from
  // being subclassed.
  other.window = button;
  LONG_PTR buttonProc = GetWindowLongPtrW(button, GWLP_WNDPROC);
  g_seen.vetoMessage = WM_INITDIALOG;
  EXPECT_EQ(AttachControl(ctx_, &page_, &other), 0);
  EXPECT_EQ(other.oldWndProc, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(button, GWLP_WNDPROC), buttonProc);
  EXPECT_EQ(g_seen.attach, 2);
}

// The result tells whether the row ran: 1 at first, then 0 once the hook claims WM_PAINT. The
// refresh count stays at 1, yet the hook heard both.
TEST_F(ControlTypeTest, RefreshRunsTheRowUnlessAHookAnswersThePaint) {
  EXPECT_EQ(RefreshControl(ctx_, &page_, &controls_[0]), 1);
  EXPECT_EQ(g_seen.refresh, 1);
  g_seen.vetoMessage = WM_PAINT;
  EXPECT_EQ(RefreshControl(ctx_, &page_, &controls_[0]), 0);
  EXPECT_EQ(g_seen.refresh, 1);
  EXPECT_EQ(g_seen.hookMessages, (std::vector<UINT>{WM_PAINT, WM_PAINT}));
}

// A repaint is posted exactly when the result is nonzero, no matter whether the row or the hook
// produced it.
TEST_F(ControlTypeTest, ACommandReachesTheRowOnlyForItsOwnItemAndAHandledOneRepaintsThePage) {
  Control &c = controls_[0];
  // Clears paint messages left from creating the windows, which would otherwise count for the
  // first case.
  PagePaintPosted();
  const struct {
    WPARAM wParam;
    UINT veto;
    INT answer;
    INT result;
    int commands;
    bool paint;
  } cases[] = {
      {MAKEWPARAM(2005, CBN_SELCHANGE), 0, 1, 1, 1, true},
      {MAKEWPARAM(2006, CBN_SELCHANGE), 0, 1, 0, 0, false},  // another item's notification
      {MAKEWPARAM(2005, CBN_SELCHANGE), 0, 0, 0, 1, false},  // the row leaves it
      {MAKEWPARAM(2006, 0), WM_COMMAND, 1, 1, 0, true},      // the hook takes it first
  };
  for (const auto &k : cases) {
    g_seen = Seen();
    g_seen.vetoMessage = k.veto;
    g_seen.answer = k.answer;
    EXPECT_EQ(OnControlCommand(ctx_, &page_, &c, k.wParam, 0), k.result) << k.wParam;
    EXPECT_EQ(g_seen.command, k.commands) << k.wParam;
    // The hook hears the command in all four cases, also for item 2006, so the item's id is
    // compared only after the hook has declined.
    EXPECT_EQ(g_seen.hookMessages, (std::vector<UINT>{WM_COMMAND})) << k.wParam;
    EXPECT_EQ(PagePaintPosted(), k.paint) << k.wParam;
  }
}

// The two counts show where a message stopped: 0 and 0 before the hook, 1 and 0 between the hook
// and the row, 1 and 1 after reaching the row.
TEST_F(ControlTypeTest, MessagesSkipTheRightClickOnTheFirstItemHiddenControlsAndTheSliderPress) {
  PagePaintPosted();
  const struct {
    const char *label;
    int control;
    // Only state 1 holds the message back; with 2 or 4 it still reaches the hook and the row.
    WORD state;
    UINT message;
    INT result;
    int hooks;
    int messages;
    // Owner drawing and the list and scroll bar colour requests arrive while something is being
    // painted, so posting a paint for them could keep the page repainting itself. The edit colour
    // request is not among these exceptions.
    bool paint;
  } cases[] = {
      {"right click on item 2001", 1, 0, WM_RBUTTONDOWN, 0, 0, 0, false},
      {"right click elsewhere", 0, 0, WM_RBUTTONDOWN, 1, 1, 1, true},
      {"hidden state 1", 0, 1, WM_VSCROLL, 0, 0, 0, false},
      {"hidden state 2", 0, 2, WM_VSCROLL, 1, 1, 1, true},
      {"disabled state only", 0, 4, WM_VSCROLL, 1, 1, 1, true},
      {"left press on the slider bar", 1, 0, WM_LBUTTONDOWN, 0, 1, 0, false},
      {"left press on another type", 0, 0, WM_LBUTTONDOWN, 1, 1, 1, true},
      {"owner drawing", 0, 0, WM_DRAWITEM, 1, 1, 1, false},
      {"list colours", 0, 0, WM_CTLCOLORLISTBOX, 1, 1, 1, false},
      {"bar colours", 0, 0, WM_CTLCOLORSCROLLBAR, 1, 1, 1, false},
      {"edit colours", 0, 0, WM_CTLCOLOREDIT, 1, 1, 1, true},
  };
  for (const auto &k : cases) {
    g_seen = Seen();
    Control &c = controls_[k.control];
    c.state = k.state;
    EXPECT_EQ(OnControlMessage(ctx_, &page_, &c, k.message, 0, 0), k.result) << k.label;
    EXPECT_EQ(g_seen.hook, k.hooks) << k.label;
    EXPECT_EQ(g_seen.message, k.messages) << k.label;
    EXPECT_EQ(PagePaintPosted(), k.paint) << k.label;
    // The controls are shared by the cases, so the state must not leak into the next one.
    c.state = 0;
  }
  g_seen = Seen();
  // Called past OnControlMessage and its hook, the slider's left press still gives 0 and a scroll
  // still reaches the row, so that exception belongs to the dispatch itself.
  EXPECT_EQ(DispatchControlMessage(ctx_, &page_, &controls_[1], WM_LBUTTONDOWN, 0, 0), 0);
  EXPECT_EQ(DispatchControlMessage(ctx_, &page_, &controls_[1], WM_HSCROLL, 0, 0), 1);
  EXPECT_EQ(g_seen.message, 1);
}

TEST_F(ControlTypeTest, AComboItemIsSelectedByItsDataAndAMissRunsNothing) {
  for (int i = 0; i < 3; ++i) {
    SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x"));
    // Rows 0, 1 and 2 carry the data 10, 11 and 12, so a row's index cannot be mistaken for its
    // data.
    SendMessageW(combo_, CB_SETITEMDATA, i, 10 + i);
  }
  SendMessageW(combo_, CB_SETCURSEL, 0, 0);
  // No row carries 99. The answer 3 equals the number of rows, the selection stays on row 0 and no
  // command is sent.
  EXPECT_EQ(SelectComboItemByValue(ctx_, &page_, 2005, 99), 3);
  EXPECT_EQ(SendMessageW(combo_, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(g_seen.command, 0);
  // 7 differs from the row index 2 and the row count 3, so the result below can only be the
  // command's own answer.
  g_seen.answer = 7;
  EXPECT_EQ(SelectComboItemByValue(ctx_, &page_, 2005, 12), 7);
  EXPECT_EQ(SendMessageW(combo_, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(g_seen.command, 1);
  // No control on the page has the id 2999, so nothing is searched and nothing runs.
  EXPECT_EQ(SelectComboItemByValue(ctx_, &page_, 2999, 12), 0);
  EXPECT_EQ(g_seen.command, 1);
}

TEST(ControlLookups, ExtraDataByTagMeasureRowsAndWords) {
  // The first word is the tag that a lookup compares: asking for 3 returns this array, tag
  // included, and asking for 5 returns null.
  const WORD steps[] = {CONTROL_EXTRA_SCROLL_STEPS, 1, 10, 0};
  Control c{};
  EXPECT_EQ(GetControlExtraData(&c, 3), nullptr);
  c.extra = steps;
  EXPECT_EQ(GetControlExtraData(&c, 3), steps);
  EXPECT_EQ(GetControlExtraData(&c, 5), nullptr);
  const ListItemMetric *first = GetListItemMetricsTable();
  ASSERT_NE(first, nullptr);
  // The lookup must return the table's own entry, not merely an equal one, since the addresses are
  // compared.
  EXPECT_EQ(FindMeasureItemEntry(first->controlId), first);
  EXPECT_EQ(FindMeasureItemEntry(0), nullptr);
  EXPECT_EQ(FindMeasureItemEntry(1), nullptr);
  EXPECT_EQ(GetHighWord(0x12345678u), 0x1234);
  HWND w = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x40));
  EXPECT_TRUE(IsMessageFromWindow(0x40, w));
  EXPECT_FALSE(IsMessageFromWindow(0x41, w));
}

// A 3-D arrow button drawn into a 60 x 24 surface of a known colour.
class ArrowButtonTest : public ControlTypeTest {
 protected:
  // Each call draws on a new surface, so no pixels remain from the last one. The label travels
  // through the context's work area, not as an argument, and has to be set before the button is
  // drawn.
  void Draw(WORD label, BOOL pressed, BOOL enabled, BOOL withWindow = TRUE, BOOL focused = FALSE) {
    KorvDestroySurface(surface_);
    surface_ = KorvCreateSurface(60, 24, RGB(1, 2, 3));
    HDC dc = KorvCreateSurfaceDC(surface_, 0, 0, nullptr);
    HWND w = CreateWindowExW(0, u"Button", u"", WS_CHILD | BS_OWNERDRAW, 0, 0, 60, 24, pageWindow_, nullptr,
                             nullptr, nullptr);
    EnableWindow(w, enabled);
    ctx_->work->buttonLabelId = label;
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    RECT r = {0, 0, 60, 24};
    width_ = Draw3dArrowButton(ctx_, &page_, nullptr, withWindow ? w : nullptr, dc, &r, 2, pressed, focused);
    // SelectObject returns what was selected before, so the comparison shows whether the button
    // put back the caller's pen and brush. It also takes both out of the device context, so that
    // they can be deleted.
    restored_ = SelectObject(dc, GetStockObject(BLACK_PEN)) == pen &&
                SelectObject(dc, GetStockObject(WHITE_BRUSH)) == brush;
    DeleteDC(dc);
    DeleteObject(pen);
    DeleteObject(brush);
    DestroyWindow(w);
  }
  // Pixels of the inner face (two pixels in from every side) with this colour.
  int Count(COLORREF colour) {
    int n = 0;
    for (int y = 2; y < 22; ++y)
      for (int x = 2; x < 58; ++x) n += KorvGetSurfacePixel(surface_, x, y) == colour ? 1 : 0;
    return n;
  }
  // 56 * 20 = 1120 is the area Count scans: x from 2 to 57 and y from 2 to 21. A change to the
  // surface size or to Count's margins must be made here too.
  int NotFace() { return 56 * 20 - Count(GetSysColor(COLOR_BTNFACE)); }
  void TearDown() override {
    KorvDestroySurface(surface_);
    ControlTypeTest::TearDown();
  }
  KorvSurface *surface_ = nullptr;
  INT width_ = 0;
  bool restored_ = false;
};

TEST_F(ArrowButtonTest, TheBevelsFollowThePressedState) {
  const struct {
    BOOL pressed;
    int outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
  } cases[] = {
      {FALSE, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_BTNFACE, COLOR_BTNSHADOW},
      {TRUE, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT},
  };
  for (const auto &k : cases) {
    // The label id 0xFFFF stands for no label, which leaves the bevels as the only marks on the
    // button.
    Draw(0xFFFF, k.pressed, TRUE);
    EXPECT_TRUE(restored_);
    // The points lie in the middle of the edges, away from the corners where bevels of different
    // colours meet. Columns 0 and 59 belong to the outer bevel, 1 and 58 to the inner one.
    EXPECT_EQ(KorvGetSurfacePixel(surface_, 0, 12), GetSysColor(k.outerTopLeft)) << k.pressed;
    EXPECT_EQ(KorvGetSurfacePixel(surface_, 30, 0), GetSysColor(k.outerTopLeft)) << k.pressed;
    EXPECT_EQ(KorvGetSurfacePixel(surface_, 59, 12), GetSysColor(k.outerBottomRight)) << k.pressed;
    EXPECT_EQ(KorvGetSurfacePixel(surface_, 30, 23), GetSysColor(k.outerBottomRight)) << k.pressed;
    EXPECT_EQ(KorvGetSurfacePixel(surface_, 1, 12), GetSysColor(k.innerTopLeft)) << k.pressed;
    EXPECT_EQ(KorvGetSurfacePixel(surface_, 58, 12), GetSysColor(k.innerBottomRight)) << k.pressed;
    EXPECT_EQ(NotFace(), 0) << "an empty label leaves the face plain";
  }
}

TEST_F(ArrowButtonTest, TheLabelIsDotsTextAnArrowOrEmbossedWhenDisabled) {
  // Label 0 draws dots, and their pixel count is the measure for the arrow below.
  Draw(0, FALSE, TRUE);
  const int dots = NotFace();
  EXPECT_GT(dots, 0);
  EXPECT_GT(width_, 0);
  Draw(3002, FALSE, TRUE);  // ">"
  const int arrow = NotFace();
  EXPECT_GT(arrow, 4 * dots) << "a filled triangle, not a glyph";
  EXPECT_GT(Count(GetSysColor(COLOR_MENUTEXT)), 0);
  // ">" has its base on the left: the left column of the triangle is taller than the right.
  auto column = [&](int x) {
    int n = 0;
    // Counts the full height, bevel rows included. Those rows add the same number to both columns
    // compared, so the comparison holds.
    for (int y = 0; y < 24; ++y) n += KorvGetSurfacePixel(surface_, x, y) != GetSysColor(COLOR_BTNFACE) ? 1 : 0;
    return n;
  };
  EXPECT_GT(column(3), column(54));
  Draw(3001, FALSE, TRUE);  // "<"
  EXPECT_LT(column(3), column(54));
  // Focused, a focus frame is drawn three pixels in (below the two bevels).
  Draw(0xFFFF, FALSE, TRUE, TRUE, TRUE);
  int frame = 0;
  // The label is empty, so any mark on row 3 must come from the frame. Asking for more than 0 also
  // accepts a frame with gaps.
  for (int x = 4; x < 56; ++x) frame += KorvGetSurfacePixel(surface_, x, 3) != GetSysColor(COLOR_BTNFACE) ? 1 : 0;
  EXPECT_GT(frame, 0) << "the focus frame";
  Draw(3003, FALSE, FALSE);  // "Go", disabled
  EXPECT_GT(Count(RGB(255, 255, 255)), 0);
  EXPECT_GT(Count(GetSysColor(COLOR_GRAYTEXT)), 0);
  // The same text enabled shows neither white nor grey, so both colours above come from the
  // disabled state.
  Draw(3003, FALSE, TRUE);
  EXPECT_EQ(Count(RGB(255, 255, 255)), 0);
  EXPECT_EQ(Count(GetSysColor(COLOR_GRAYTEXT)), 0);
  // With a window this label gave dots, so a plain face here is due to the null window alone.
  Draw(0, FALSE, TRUE, FALSE);  // no window: no label
  EXPECT_EQ(NotFace(), 0);
  EXPECT_TRUE(restored_);
}

}  // namespace
}  // namespace korvtest
