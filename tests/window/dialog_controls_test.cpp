// Dialogs from the fixture bundle and the standard controls as a user drives them:
// creation order, modal results and faults, picks, text limits, change notifications,
// scroll tracking, clicks on disabled controls, and the resources of the bundle.
#include <fstream>

#include "window_fixture.h"

namespace {

// Works on dialog 100 with LoggingDialogProc, so a test judges a control by the messages its
// parent received. Tests clear SeenLog just before the action they examine.
class DialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SeenLog().clear();
  }
  // Leaves the creation messages in the log, because the order of WM_MEASUREITEM and WM_INITDIALOG
  // is itself tested. It uses EXPECT_NE since a fatal ASSERT cannot be used in a function that
  // returns a value.
  HWND Open() {
    HWND d = CreateDialogParamW(bundle_, MAKEINTRESOURCEW(100), nullptr, LoggingDialogProc, 0);
    EXPECT_NE(d, nullptr);
    ShowWindow(d, SW_SHOW);
    KorvWinPump();
    return d;
  }
  // WM_COMMAND packs the control's id in the low word of wParam and the notification in the high
  // word, so this gathers every notification of one control, in order.
  std::vector<Seen> Commands(WORD id) {
    std::vector<Seen> out;
    for (const Seen &s : SeenLog())
      if (s.message == WM_COMMAND && LOWORD(s.wParam) == id) out.push_back(s);
    return out;
  }
};

TEST_F(DialogTest, MeasureItemComesBeforeInitDialog) {
  HWND d = Open();
  // The log's size stands for "not found". Each index is set only while it still has that value,
  // so it keeps the first occurrence.
  size_t init = SeenLog().size(), firstMeasure = SeenLog().size();
  for (size_t i = 0; i < SeenLog().size(); ++i) {
    if (SeenLog()[i].message == WM_INITDIALOG && init == SeenLog().size()) init = i;
    if (SeenLog()[i].message == WM_MEASUREITEM && firstMeasure == SeenLog().size()) firstMeasure = i;
  }
  ASSERT_LT(init, SeenLog().size());
  // If no WM_MEASUREITEM came, firstMeasure is still the log's size and this fails as well.
  EXPECT_LT(firstMeasure, init);
  // The measured height is the rows' height; a multi-column list takes the measured width.
  EXPECT_EQ(SendDlgItemMessageW(d, 1009, LB_GETITEMHEIGHT, 0, 0), 20);
  HWND multi = GetDlgItem(d, 1014);
  for (int i = 0; i < 6; ++i) SendMessageW(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"x"));
  RECT r{};
  // Rows 0 and 1 fill the first column at 20 pixels each, so row 2 is the first whose rectangle
  // starts in the second column.
  SendMessageW(multi, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 50);  // 40 pixels high: two rows a column, 50 wide
  EXPECT_EQ(r.top, 0);
}

TEST_F(DialogTest, ModalResultComesFromEndDialog) {
  // The step has to be queued before the call, because DialogBoxParamW does not return until the
  // dialog ends. The 7 given to EndDialog is then its result.
  OnModal("dialog 100", [](HWND d) { EndDialog(d, 7); });
  EXPECT_EQ(DialogBoxParamW(bundle_, MAKEINTRESOURCEW(100), nullptr, LoggingDialogProc, 0), 7);
  // Nothing left pending means the queued step really ran.
  EXPECT_EQ(KorvWinPendingSteps(), 0);
}

TEST_F(DialogTest, UnendedModalDialogIsCancelledWithAFault) {
  // No step is queued here, so nothing would end the dialog. The caps must be in place before the
  // modal call for the wait to be given up and reported as a fault.
  KorvWinSetIdleCaps(40, 5000);
  EXPECT_EQ(DialogBoxParamW(bundle_, MAKEINTRESOURCEW(100), nullptr, LoggingDialogProc, 0), IDCANCEL);
  std::vector<std::string> faults = TakeFaults();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "modal dialog 100 waiting");
  EXPECT_EQ(KorvWinTopWindow(), nullptr);  // the dialog is gone
}

TEST_F(DialogTest, MissingTemplateAndNullProcedure) {
  EXPECT_EQ(CreateDialogParamW(bundle_, MAKEINTRESOURCEW(999), nullptr, LoggingDialogProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  // Without a procedure the dialog must still be created and hold working controls, which the text
  // set and read back below shows.
  HWND d = CreateDialogParamW(bundle_, MAKEINTRESOURCEW(100), nullptr, nullptr, 0);
  ASSERT_NE(d, nullptr);
  SetDlgItemTextW(d, 1005, u"Working");
  WCHAR text[32];
  GetDlgItemTextW(d, 1005, text, 32);
  EXPECT_EQ(std::u16string(text), u"Working");
  EXPECT_TRUE(DestroyWindow(d));
}

TEST_F(DialogTest, PickNotifiesButSetCurSelDoesNot) {
  HWND d = Open();
  HWND combo = GetDlgItem(d, 1010);
  for (LPCWSTR s : {u"A4", u"Letter", u"Legal"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  EXPECT_TRUE(Commands(1010).empty() || std::none_of(Commands(1010).begin(), Commands(1010).end(), [](const Seen &s) {
    return HIWORD(s.wParam) == CBN_SELCHANGE;
  }));
  // Both logs start empty here, so the messages and drawing checked below come from the pick and
  // not from filling the list or CB_SETCURSEL.
  SeenLog().clear();
  DrawLog().clear();
  ASSERT_TRUE(KorvWinPick(combo, 2));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  bool selchange = false;
  // A match needs the id and notification in wParam and also the combo's handle in lParam, which
  // programs use to find the sender.
  for (const Seen &s : Commands(1010))
    if (s.wParam == MAKEWPARAM(1010, CBN_SELCHANGE) && s.lParam == reinterpret_cast<LPARAM>(combo)) selchange = true;
  EXPECT_TRUE(selchange);
  // The dropped list drew the hovered row selected, and the row it left plain.
  bool hovered = false, left = false;
  for (const Draw &dr : DrawLog()) {
    // Only ODA_SELECT draws count, as a full redraw of a row would not prove that the selection
    // moved. The pick goes from row 0 to row 2, so row 2 must be drawn selected and row 0 without
    // ODS_SELECTED.
    if (dr.ctlId != 1010 || dr.action != ODA_SELECT) continue;
    if (dr.itemId == 2 && (dr.state & ODS_SELECTED) != 0) hovered = true;
    if (dr.itemId == 0 && (dr.state & ODS_SELECTED) == 0) left = true;
  }
  EXPECT_TRUE(hovered);
  EXPECT_TRUE(left);
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  // -1 clears the selection.
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
  // CB_ERR is itself -1, so the reply to clearing looks like an error even though it worked;
  // reading the selection back confirms it.
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1);
}

TEST_F(DialogTest, ListPickAndSelectionRules) {
  HWND d = Open();
  HWND list = GetDlgItem(d, 1009);
  for (LPCWSTR s : {u"one", u"two", u"three"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SeenLog().clear();
  ASSERT_TRUE(KorvWinPick(list, 1));
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(CountSeen(WM_COMMAND, MAKEWPARAM(1009, LBN_SELCHANGE)), 1);
  EXPECT_GE(CountSeen(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(nullptr)) +
                static_cast<int>(std::count_if(SeenLog().begin(), SeenLog().end(),
                                               [](const Seen &s) { return s.message == WM_CTLCOLORLISTBOX; })),
            1);
  KorvWinPick(list, 1);  // the same row again: no change
  EXPECT_EQ(CountSeen(WM_COMMAND, MAKEWPARAM(1009, LBN_SELCHANGE)), 1);
  // As with the combo box, clearing replies LB_ERR although it succeeds.
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), -1);
  // A start of -1 searches the whole list, and the match ignores case: "THREE" finds "three" at
  // index 2.
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"THREE")), 2);
  EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 2, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 2);
  // With redraw off the list paints nothing.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SeenLog().clear();
  // Two reasons to paint, the invalidation and the new row, must both stay silent while redraw is
  // off.
  InvalidateRect(list, nullptr, FALSE);
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"four"));
  KorvWinPump();
  EXPECT_EQ(std::count_if(SeenLog().begin(), SeenLog().end(), [](const Seen &s) { return s.message == WM_DRAWITEM; }), 0);
  // Turning redraw on is enough to bring the rows back; the test does not invalidate the list
  // again.
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  KorvWinPump();
  EXPECT_GT(std::count_if(SeenLog().begin(), SeenLog().end(), [](const Seen &s) { return s.message == WM_DRAWITEM; }), 0);
}

TEST_F(DialogTest, EditLimitPasswordAndPaste) {
  HWND d = Open();
  HWND edit = GetDlgItem(d, 1007);
  SendMessageW(edit, EM_LIMITTEXT, 5, 0);
  // KorvWinType names no window, so its keys depend on the focus set here.
  SetFocus(edit);
  KorvWinType(u"abcdefg");
  WCHAR text[32];
  GetWindowTextW(edit, text, 32);
  // Seven letters meet a limit of five: "f" and "g" are refused, and a refusal beeps.
  EXPECT_EQ(std::u16string(text), u"abcde");
  EXPECT_GE(KorvWinBeepCount(), 1);
  // Selecting 0 to -1 takes the whole text, so the paste replaces "abcde". Otherwise the field
  // would already be full at its limit of 5.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  KorvWinPaste(edit, u"12\r\n34");
  GetWindowTextW(edit, text, 32);
  EXPECT_EQ(std::u16string(text), u"12");  // one line of a single-line field
  SendMessageW(edit, EM_SETPASSWORDCHAR, u'#', 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), u'#');
  // Both start at 9, a value the selection 1 to 2 cannot give, so the checks prove that EM_GETSEL
  // wrote them.
  DWORD a = 9, b = 9;
  SendMessageW(edit, EM_SETSEL, 1, 2);
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  SeenLog().clear();
  SetFocus(GetDlgItem(d, 1008));
  EXPECT_EQ(CountSeen(WM_COMMAND, MAKEWPARAM(1007, EN_KILLFOCUS)), 1);
}

TEST_F(DialogTest, SetTextNotifiesSingleLineEditsOnly) {
  HWND d = Open();
  SeenLog().clear();
  SetDlgItemTextW(d, 1007, u"single");
  SetDlgItemTextW(d, 1008, u"multi");
  EXPECT_EQ(CountSeen(WM_COMMAND, MAKEWPARAM(1007, EN_CHANGE)), 1);
  EXPECT_EQ(CountSeen(WM_COMMAND, MAKEWPARAM(1007, EN_UPDATE)), 1);
  EXPECT_EQ(CountSeen(WM_COMMAND, MAKEWPARAM(1008, EN_CHANGE)), 0);
  // Typing notifies both kinds.
  SetFocus(GetDlgItem(d, 1008));
  KorvWinType(u"x");
  EXPECT_EQ(CountSeen(WM_COMMAND, MAKEWPARAM(1008, EN_CHANGE)), 1);
}

TEST_F(DialogTest, ScrollArrowTracksUntilRelease) {
  HWND d = Open();
  HWND bar = GetDlgItem(d, 1011);
  SendMessageW(bar, SBM_SETRANGE, 0, 10);
  SeenLog().clear();
  ASSERT_TRUE(KorvWinScroll(bar, SB_LINERIGHT, 0));
  std::vector<WORD> codes;
  for (const Seen &s : SeenLog())
    if (s.message == WM_HSCROLL) {
      // For a scroll bar control lParam is its handle; a window's own scroll bar would send null
      // here.
      EXPECT_EQ(s.lParam, reinterpret_cast<LPARAM>(bar));
      codes.push_back(LOWORD(s.wParam));
    }
  EXPECT_EQ(codes, (std::vector<WORD>{SB_LINERIGHT, SB_ENDSCROLL}));
  EXPECT_EQ(GetCapture(), nullptr);
  // A disabled right arrow does nothing; the thumb drags with THUMBTRACK then THUMBPOSITION.
  EnableScrollBar(bar, SB_CTL, ESB_DISABLE_RIGHT);
  SeenLog().clear();
  KorvWinScroll(bar, SB_LINERIGHT, 0);
  EXPECT_TRUE(std::none_of(SeenLog().begin(), SeenLog().end(), [](const Seen &s) { return s.message == WM_HSCROLL; }));
  // The bar is fully enabled again before the drag, so the disabled arrow has no part in it.
  EnableScrollBar(bar, SB_CTL, ESB_ENABLE_BOTH);
  SeenLog().clear();
  KorvWinScroll(bar, SB_THUMBTRACK, 6);
  codes.clear();
  for (const Seen &s : SeenLog())
    if (s.message == WM_HSCROLL) codes.push_back(LOWORD(s.wParam));
  // Fatal on purpose: the lines below index the three codes.
  ASSERT_EQ(codes.size(), 3u);
  EXPECT_EQ(codes[0], SB_THUMBTRACK);
  EXPECT_EQ(codes[1], SB_THUMBPOSITION);
  EXPECT_EQ(codes[2], SB_ENDSCROLL);
}

TEST_F(DialogTest, HeldArrowRepeatsOnTheClock) {
  HWND d = Open();
  HWND bar = GetDlgItem(d, 1011);
  SendMessageW(bar, SBM_SETRANGE, 0, 10);
  SeenLog().clear();
  // Both steps are queued before the press, because the bar tracks the mouse until it is released.
  // The first moves the clock 400 ticks on with the arrow held, enough for one repeat. The second
  // lets go over the right arrow, 3 pixels from the client edge, which ends the tracking.
  OnModal("scroll 1011", [](HWND) { KorvAdvanceTickCount(400); });
  OnModal("scroll 1011", [](HWND b) {
    RECT r;
    GetClientRect(b, &r);
    KorvWinMouseUp(b, r.right - 3, 5, 0);
  });
  KorvWinMouseDown(bar, 160, 5, 0);
  int lines = 0;
  for (const Seen &s : SeenLog())
    if (s.message == WM_HSCROLL && LOWORD(s.wParam) == SB_LINERIGHT) ++lines;
  EXPECT_EQ(lines, 2);  // the press and one repeat
}

TEST_F(DialogTest, ClicksOnButtonsAndDisabledControls) {
  HWND d = Open();
  SeenLog().clear();
  KorvWinClickCenter(GetDlgItem(d, 1002));
  EXPECT_EQ(IsDlgButtonChecked(d, 1002), BST_CHECKED);
  EXPECT_EQ(CountSeen(WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED)), 1);
  // 1004 is clicked first so that 1003 has a checked radio button to clear. With 1003 alone, the
  // unchecked 1004 would prove nothing.
  KorvWinClickCenter(GetDlgItem(d, 1004));
  KorvWinClickCenter(GetDlgItem(d, 1003));
  EXPECT_EQ(IsDlgButtonChecked(d, 1003), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, 1004), BST_UNCHECKED);
  // A press released outside clicks nothing.
  SeenLog().clear();
  // The press lands inside the button and the release far outside it, which must cancel the click.
  KorvWinMouseDown(GetDlgItem(d, 1001), 5, 5, 0);
  KorvWinMouseUp(GetDlgItem(d, 1001), 500, 500, 0);
  EXPECT_EQ(CountSeen(WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED)), 0);
  // Owner-drawn: press and release redraw the selection state.
  int draws = static_cast<int>(std::count_if(SeenLog().begin(), SeenLog().end(), [](const Seen &s) {
    // For WM_DRAWITEM wParam is the control's id, so other owner-drawn controls are left out.
    return s.message == WM_DRAWITEM && s.wParam == 1001;
  }));
  EXPECT_GE(draws, 2);
  // A disabled button's click reaches the dialog under it; the button says nothing.
  SeenLog().clear();
  KorvWinClickCenter(GetDlgItem(d, 1012));
  EXPECT_EQ(CountSeen(WM_COMMAND, MAKEWPARAM(1012, BN_CLICKED)), 0);
  // The hwnd check matters: the button press must arrive at the dialog itself, not merely appear
  // in the log.
  bool pageGotIt = false;
  for (const Seen &s : SeenLog())
    if (s.message == WM_LBUTTONDOWN && s.hwnd == d) pageGotIt = true;
  EXPECT_TRUE(pageGotIt);
}

TEST_F(DialogTest, StaticIsTransparentUnlessNotify) {
  HWND d = Open();
  RECT r;
  // WindowFromPoint takes screen coordinates, as GetWindowRect gives. The point lies 2 pixels
  // inside the static's corner, so only its transparency lets the hit fall through to the dialog.
  GetWindowRect(GetDlgItem(d, 1005), &r);
  EXPECT_EQ(WindowFromPoint(POINT{r.left + 2, r.top + 2}), d);
  GetWindowRect(GetDlgItem(d, 1013), &r);
  EXPECT_EQ(WindowFromPoint(POINT{r.left + 2, r.top + 2}), GetDlgItem(d, 1013));
  // The bitmap named by the template text is set on the picture.
  EXPECT_NE(SendDlgItemMessageW(d, 1006, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
}

TEST_F(DialogTest, RightReleaseGivesContextMenuAndF1Help) {
  HWND d = Open();
  SeenLog().clear();
  HWND check = GetDlgItem(d, 1002);
  KorvWinRightClick(check, 3, 3, 0);
  bool context = false;
  // The control passes WM_CONTEXTMENU on to its parent, so it is looked for at the dialog, with
  // wParam still naming the window that was clicked.
  for (const Seen &s : SeenLog())
    if (s.message == WM_CONTEXTMENU && s.hwnd == d && s.wParam == reinterpret_cast<WPARAM>(check)) context = true;
  EXPECT_TRUE(context);
  // F1 goes to the window with the focus, so a control must have it before the key is sent.
  SetFocus(check);
  KorvWinKey(VK_F1, 0);
  EXPECT_TRUE(std::any_of(SeenLog().begin(), SeenLog().end(), [](const Seen &s) { return s.message == WM_HELP; }));
}

TEST_F(DialogTest, PopupMenuSendsThePickedCommand) {
  HWND d = Open();
  HMENU bar = LoadMenuW(bundle_, MAKEINTRESOURCEW(300));
  ASSERT_NE(bar, nullptr);
  HMENU popup = GetSubMenu(bar, 0);
  ASSERT_EQ(GetMenuItemCount(popup), 2);
  EXPECT_EQ(GetMenuItemID(popup, 1), 3002u);
  // TrackPopupMenu runs its own loop until an item is picked or the menu is closed, so the pick
  // must be queued beforehand.
  OnModal("menu", [](HWND) { KorvWinPickMenuItem(3002); });
  SeenLog().clear();
  EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 10, 10, 0, d, nullptr));
  // A menu command has 0 in the high word of wParam, so the whole value equals the id 3002.
  EXPECT_EQ(CountSeen(WM_COMMAND, 3002), 1);
  // Destroying the bar also destroys its submenus, so popup must not be destroyed separately or
  // used afterwards.
  DestroyMenu(bar);
}

class BundleTest : public WindowTest {};

TEST_F(BundleTest, BitmapLocksAsPackedDib) {
  HRSRC r = FindResourceW(bundle_, MAKEINTRESOURCEW(200), RT_BITMAP);
  ASSERT_NE(r, nullptr);
  const BITMAPINFOHEADER *h = static_cast<const BITMAPINFOHEADER *>(LockResource(LoadResource(bundle_, r)));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->biSize, 40u);
  EXPECT_EQ(h->biWidth, 2);
  // A bitmap resource is stored without the 14-byte file header: a 70-byte file gives 56 bytes, 40
  // of them the info header checked above.
  EXPECT_EQ(SizeofResource(bundle_, r), 70u - 14u);
  HRSRC named = FindResourceW(bundle_, u"logo", RT_BITMAP);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(SizeofResource(bundle_, named), 102u - 14u);
  // Id 201 is unknown among the bitmaps. Lookups go by type as well as name, which is why 100 is
  // asked for as RT_DIALOG.
  EXPECT_EQ(FindResourceW(bundle_, MAKEINTRESOURCEW(201), RT_BITMAP), nullptr);
  EXPECT_NE(FindResourceW(bundle_, MAKEINTRESOURCEW(100), RT_DIALOG), nullptr);
  EXPECT_NE(LoadIconW(bundle_, MAKEINTRESOURCEW(400)), nullptr);
  EXPECT_NE(LoadCursorW(bundle_, MAKEINTRESOURCEW(401)), nullptr);
  EXPECT_EQ(LoadCursorW(bundle_, MAKEINTRESOURCEW(402)), nullptr);
  // With a null module the cursor comes from the system's own set, not from the bundle.
  EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), nullptr);
}

TEST_F(BundleTest, ResourceOutlivingItsModuleFindsNothing) {
  HRSRC r = FindResourceW(bundle_, MAKEINTRESOURCEW(200), RT_BITMAP);
  HGLOBAL data = LoadResource(bundle_, r);
  ASSERT_NE(LockResource(data), nullptr);
  FreeLibrary(bundle_);
  // The fixture's handle is cleared because the module is gone and nothing may use it again. The
  // old resource handles are kept on purpose: they must now yield null and size 0 rather than
  // freed data.
  bundle_ = nullptr;
  EXPECT_EQ(LockResource(data), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, r), 0u);
}

TEST_F(BundleTest, BadRecordsFailTheLoad) {
  // Each body breaks one rule: an unknown control class, a missing END, a bitmap file that does
  // not exist, a path that climbs out of the folder, a file that is not a bitmap, a word where a
  // number belongs, and a menu item without a numeric id.
  const struct {
    const char *name;
    const char *body;
  } kCases[] = {
      {"class.res", "DIALOG 1 0 0 10 10 0\nCONTROL 5 NoSuchClass 0 0 0 0 1 1 x\nEND\n"},
      {"noend.res", "DIALOG 1 0 0 10 10 0\nCONTROL 5 Button 0 0 0 0 1 1 x\n"},
      {"nofile.res", "BITMAP 3 missing.bmp\n"},
      {"escape.res", "BITMAP 3 ../ui/small.bmp\n"},
      {"notbmp.res", "BITMAP 3 ui.res\n"},
      {"badnum.res", "DIALOG 1 0 0 10 ten 0\nEND\n"},
      {"menu.res", "MENU 4\nITEM x Bad\nEND\n"},
  };
  for (const auto &c : kCases) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadLibraryW reads it. All cases share the same first line, leaving the body as the
    // difference between them.
    std::ofstream(machine_.HostPath(std::string("drives/c/ui/") + c.name), std::ios::binary) << "KORVRES 1\n" << c.body;
    std::u16string path = u"C:\\ui\\";
    // Widening character by character is enough because the names are plain ASCII.
    for (const char *p = c.name; *p != 0; ++p) path += static_cast<char16_t>(*p);
    // Every case expects the same error, so the previous one is wiped first; otherwise a load that
    // set no error could pass on a stale value.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(path.c_str()), nullptr) << c.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT)) << c.name;
  }
}

}  // namespace
