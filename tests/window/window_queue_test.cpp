// Windows and the queue: the window tree and longs, the order messages come in, peeking
// with a range, timers on the virtual clock, posted paint, the hit test and the caps that
// keep loops from hanging.
#include "window_fixture.h"

namespace {

// The log is a function-local static because a window procedure has no pointer to the running
// test. It outlives each test, so SetUp clears it before the window is created.
std::vector<UINT> &Got() {
  static std::vector<UINT> got;
  return got;
}

// Logs a chosen set of messages, then lets DefWindowProcW do the real work, so a logged WM_PAINT
// still gets its default handling. The window's user data acts as a switch: with 1 stored there,
// the hit test answers HTERROR, and with any other value the default answer stands.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT || message == WM_TIMER || message >= WM_APP || message == WM_LBUTTONDOWN ||
      message == WM_SETCURSOR || message == WM_NCHITTEST)
    Got().push_back(message);
  if (message == WM_NCHITTEST && GetWindowLongPtrW(hwnd, GWLP_USERDATA) == 1) return HTERROR;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Passes unknown messages to DefWindowProcW and not to the procedure it replaced. The answer 99 to
// WM_APP + 9 therefore proves that this procedure, and not the control's own, was reached.
LRESULT CALLBACK OtherProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP + 9) return 99;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class QueueTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Got().clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = u"KorvTestWindow";
    RegisterClassW(&wc);
    // The tests do arithmetic with these numbers. A popup without a border has its client origin
    // at the window's corner, so client (10, 10) is screen (110, 110) and the client area is the
    // full 200 by 150.
    top_ = CreateWindowExW(0, u"KorvTestWindow", u"Top", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(top_, nullptr);
  }
  void TearDown() override {
    // A class can't be unregistered while a window of it still exists, so the unregister comes
    // after the base teardown.
    WindowTest::TearDown();
    UnregisterClassW(u"KorvTestWindow", nullptr);
  }
  HWND top_ = nullptr;
};

TEST_F(QueueTest, TreeClassesAndLongs) {
  HWND a = CreateWindowExW(0, u"Button", u"A", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top_,
                           reinterpret_cast<HMENU>(11), nullptr, nullptr);
  HWND b = CreateWindowExW(0, u"Static", u"B", WS_CHILD, 20, 0, 10, 10, top_, reinterpret_cast<HMENU>(12), nullptr, nullptr);
  // Siblings are linked in creation order here, so the first child made is the one GW_CHILD
  // returns and the second has no next sibling.
  EXPECT_EQ(GetWindow(top_, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
  WCHAR name[32];
  // The returned length leaves out the terminator: "Static" is 6.
  EXPECT_EQ(GetClassNameW(b, name, 32), 6);
  EXPECT_EQ(std::u16string(name), u"Static");
  WNDCLASSW info{};
  EXPECT_TRUE(GetClassInfoW(nullptr, u"EDIT", &info));
  EXPECT_FALSE(GetClassInfoW(nullptr, u"NoSuchClass", &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
  EXPECT_EQ(FindWindowW(u"KorvTestWindow", nullptr), top_);
  EXPECT_EQ(GetDlgCtrlID(b), 12);
  EXPECT_EQ(GetWindowLongPtrW(a, GWLP_ID), 11);

  // Subclassing hands back the old procedure, which CallWindowProcW still reaches.
  LONG_PTR old = SetWindowLongPtrW(a, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OtherProc));
  EXPECT_NE(old, 0);
  EXPECT_EQ(SendMessageW(a, WM_APP + 9, 0, 0), 99);
  // SendMessageW would now land in OtherProc, so the check state is set and read by calling the
  // saved procedure directly.
  EXPECT_EQ(CallWindowProcW(reinterpret_cast<WNDPROC>(old), a, BM_SETCHECK, BST_CHECKED, 0), 0);
  EXPECT_EQ(CallWindowProcW(reinterpret_cast<WNDPROC>(old), a, BM_GETCHECK, 0, 0), BST_CHECKED);
  SetWindowLongPtrW(a, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrW(a, GWLP_USERDATA), 1234);
  // OtherProc is still installed, so the font messages go on to DefWindowProcW. The values
  // expected here are those of the default handling, not of the button's own procedure.
  EXPECT_EQ(SendMessageW(a, WM_GETFONT, 0, 0), 0);
  SendMessageW(a, WM_SETFONT, 0x4444, 0);
  EXPECT_EQ(SendMessageW(a, WM_GETFONT, 0, 0), 0x4444);

  // Geometry: client points map through the parents.
  POINT p{5, 5};
  // Each origin on the way up is added: x is 100 + 20 + 5 = 125, and y is 100 + 0 + 5 = 105. That
  // b is not visible makes no difference.
  ClientToScreen(b, &p);
  EXPECT_EQ(p.x, 125);
  EXPECT_EQ(p.y, 105);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);

  EXPECT_TRUE(DestroyWindow(top_));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(b));
}

TEST_F(QueueTest, ZOrderFocusAndCapture) {
  HWND a = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top_, reinterpret_cast<HMENU>(1),
                           nullptr, nullptr);
  HWND b = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top_, reinterpret_cast<HMENU>(2),
                           nullptr, nullptr);
  // Both edits cover the same 50 by 20 area and the point is client (10, 10), so the sibling order
  // alone decides which one is hit.
  POINT p{110, 110};
  EXPECT_EQ(WindowFromPoint(p), a);  // the earlier sibling is on top
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top_, GW_CHILD), b);
  EXPECT_EQ(WindowFromPoint(p), b);
  // SetFocus returns the previous holder: none at first, then a.
  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  SetCapture(b);
  EXPECT_EQ(GetCapture(), b);
  // The window destroyed here holds both focus and capture, and both must end up empty and not
  // name a dead handle.
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EnableWindow(a, FALSE);
  EXPECT_EQ(SetFocus(a), nullptr);  // a disabled window takes no focus
  EXPECT_EQ(GetFocus(), nullptr);
  // A child's position is relative to its parent's client area, so left is 100 + 5 = 105 on the
  // screen.
  MoveWindow(a, 5, 6, 70, 30, TRUE);
  RECT r;
  GetWindowRect(a, &r);
  EXPECT_EQ(r.left, 105);
  EXPECT_EQ(r.bottom - r.top, 30);
}

TEST_F(QueueTest, PeekWithRangeAndNoRemove) {
  // The higher number is posted first, so the filtered peek has to look past the head of the queue
  // to find its message.
  PostMessageW(top_, WM_APP + 2, 0, 0);
  PostMessageW(top_, WM_APP + 1, 0, 0);
  MSG m{};
  ASSERT_TRUE(PeekMessageW(&m, top_, WM_APP + 1, WM_APP + 1, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 1));
  ASSERT_TRUE(PeekMessageW(&m, top_, WM_APP + 1, WM_APP + 1, PM_NOREMOVE));  // still there
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 2));  // posted order kept
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 1));
}

TEST_F(QueueTest, OrderPostedInputPaintTimer) {
  // Drains what creating the window left behind, so that the log holds just the three messages set
  // up below.
  KorvWinPump();
  Got().clear();
  // The messages are set up in the reverse of the expected order: the timer is already due and the
  // window already invalid when WM_APP is posted. The order of delivery must come from their kind
  // and not from their age.
  SetTimer(top_, 1, 100, nullptr);
  KorvAdvanceTickCount(100);
  InvalidateRect(top_, nullptr, FALSE);
  PostMessageW(top_, WM_APP, 0, 0);
  KorvWinPump();
  ASSERT_EQ(Got().size(), 3u);
  EXPECT_EQ(Got()[0], static_cast<UINT>(WM_APP));
  EXPECT_EQ(Got()[1], static_cast<UINT>(WM_PAINT));
  EXPECT_EQ(Got()[2], static_cast<UINT>(WM_TIMER));
}

TEST_F(QueueTest, TimerFiresWhenDueAndOncePerTurn) {
  SetTimer(top_, 2, 100, nullptr);
  MSG m{};
  // At 99 of 100 ms nothing is due, and the one further millisecond makes it so.
  KorvAdvanceTickCount(99);
  EXPECT_FALSE(PeekMessageW(&m, top_, WM_TIMER, WM_TIMER, PM_REMOVE));
  KorvAdvanceTickCount(1);
  ASSERT_TRUE(PeekMessageW(&m, top_, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(m.wParam, 2u);
  KorvAdvanceTickCount(300);
  EXPECT_TRUE(PeekMessageW(&m, top_, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_FALSE(PeekMessageW(&m, top_, WM_TIMER, WM_TIMER, PM_REMOVE));  // one pending, not three
  EXPECT_TRUE(KillTimer(top_, 2));
  EXPECT_FALSE(KillTimer(top_, 2));
}

TEST_F(QueueTest, PostedPaintGivesEmptyPaintRectangle) {
  // The pump uses up the first paint, so the window has no update region when WM_PAINT is posted
  // by hand. BeginPaint then has nothing to report, while the later InvalidateRect gives the full
  // client area.
  KorvWinPump();
  PostMessageW(top_, WM_PAINT, 0, 0);
  MSG m{};
  ASSERT_TRUE(PeekMessageW(&m, top_, WM_PAINT, WM_PAINT, PM_REMOVE));
  PAINTSTRUCT ps;
  ASSERT_NE(BeginPaint(top_, &ps), nullptr);
  EXPECT_TRUE(IsRectEmpty(&ps.rcPaint));
  EndPaint(top_, &ps);
  InvalidateRect(top_, nullptr, FALSE);
  ASSERT_TRUE(PeekMessageW(&m, top_, WM_PAINT, WM_PAINT, PM_REMOVE));
  BeginPaint(top_, &ps);
  EXPECT_EQ(ps.rcPaint.right, 200);
  EXPECT_EQ(ps.rcPaint.bottom, 150);
}

TEST_F(QueueTest, HitTestErrorBeepsAndSendsNoButtonMessage) {
  // Switches RecordingProc to HTERROR. The click must then beep and stop before the button
  // message, and the second click must leave the beep count at 1.
  SetWindowLongPtrW(top_, GWLP_USERDATA, 1);
  KorvWinClick(top_, 10, 10, 0);
  EXPECT_EQ(KorvWinBeepCount(), 1);
  EXPECT_EQ(std::count(Got().begin(), Got().end(), static_cast<UINT>(WM_LBUTTONDOWN)), 0);
  SetWindowLongPtrW(top_, GWLP_USERDATA, 0);
  Got().clear();
  KorvWinClick(top_, 10, 10, 0);
  // Hit test, cursor, then the press.
  ASSERT_GE(Got().size(), 3u);
  EXPECT_EQ(Got()[0], static_cast<UINT>(WM_NCHITTEST));
  EXPECT_EQ(Got()[1], static_cast<UINT>(WM_SETCURSOR));
  EXPECT_EQ(Got()[2], static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(KorvWinBeepCount(), 1);
}

TEST_F(QueueTest, HiddenAndDisabledWindowsAreSkippedByThePointTest) {
  HWND child = CreateWindowExW(0, u"Button", u"C", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top_,
                               reinterpret_cast<HMENU>(5), nullptr, nullptr);
  POINT p{110, 110};
  EXPECT_EQ(WindowFromPoint(p), child);
  EnableWindow(child, FALSE);
  EXPECT_EQ(WindowFromPoint(p), top_);
  EnableWindow(child, TRUE);
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(p), top_);
  // With the parent hidden as well, no window is left at the point.
  ShowWindow(top_, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(p), nullptr);
}

TEST_F(QueueTest, ScriptStepsRunInACallersPeekLoop) {
  bool stop = false;
  OnModal("peek", [&](HWND) { stop = true; });
  MSG m;
  int turns = 0;
  // Counts the peeks that find nothing. The script step has to run from inside PeekMessageW, since
  // the loop calls nothing else, and the limit of 10 empty turns bounds the wait for it.
  while (!stop && turns < 10) {
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) ++turns;
  }
  EXPECT_TRUE(stop);
  EXPECT_EQ(turns, 1);
}

TEST_F(QueueTest, GetMessageThatCanNeverEndRecordsAFault) {
  KorvWinPump();
  KorvWinSetIdleCaps(50, 5000);
  MSG m;
  // FALSE is also what GetMessageW returns for WM_QUIT, so a caller's ordinary message loop ends
  // here too.
  EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
  std::vector<std::string> faults = TakeFaults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "modal wait 0 waiting");
}

TEST_F(QueueTest, WaitMessageReturnsForADueMessageOrAScriptStepAndLeavesTheMessageQueued) {
  KorvWinPump();
  MSG m;
  PostMessageW(top_, WM_APP + 1, 0, 0);
  EXPECT_TRUE(WaitMessage());
  EXPECT_TRUE(PeekMessageW(&m, top_, WM_APP + 1, WM_APP + 1, PM_REMOVE));  // still there
  SetTimer(top_, 2, 100, nullptr);
  // The step moves the clock by the timer's full 100 ms, so the wait returns with WM_TIMER due.
  OnModal("wait", [&](HWND) { KorvAdvanceTickCount(100); });
  EXPECT_TRUE(WaitMessage());  // the step ran
  EXPECT_TRUE(PeekMessageW(&m, top_, WM_TIMER, WM_TIMER, PM_REMOVE));
  // A live timer could still produce a message, so it has to go before the wait that is meant to
  // have no way out.
  KillTimer(top_, 2);
  KorvWinSetIdleCaps(50, 5000);
  SetCapture(top_);
  EXPECT_FALSE(WaitMessage());  // nothing can ever come
  std::vector<std::string> faults = TakeFaults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "wait message waiting");
  EXPECT_EQ(GetCapture(), nullptr);  // cancelled
}

using QueueDeathTest = QueueTest;

TEST_F(QueueDeathTest, EndlessPeekLoopExitsWithStatus4) {
  // The threadsafe style starts the test afresh in a child process, so the caps set in the
  // statement below don't reach the other tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        KorvWinSetIdleCaps(100, 300);
        MSG m;
        for (;;) PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);
      },
      ::testing::ExitedWithCode(4), "idle turns");
}

TEST_F(QueueTest, PeekLoopFaultCancelsTheCaptureHolder) {
  SetCapture(top_);
  KorvWinSetIdleCaps(20, 5000);
  MSG m;
  // Twenty-five turns go past the first cap of 20 but stay far below 5000, so one fault is
  // expected and the process carries on.
  for (int i = 0; i < 25; ++i) PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(GetCapture(), nullptr);  // WM_CANCELMODE released it
  std::vector<std::string> faults = TakeFaults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "modal peek 0 waiting");
}

}  // namespace
