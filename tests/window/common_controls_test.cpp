// Trackbar, tab, tree and list view as a user and the pages drive them: positions and
// WM_HSCROLL, tab items and TCN_SELCHANGE, tree items, list rows and LVN_ITEMCHANGED.
#include "platform/comctl.h"
#include "window_fixture.h"

namespace {

// One WM_NOTIFY, copied out while it is being handled, since the structure behind lParam belongs
// to the sender. For codes other than LVN_ITEMCHANGED, item stays -1 and newState 0.
struct Note {
  UINT code;
  int item;
  UINT newState;
};

// NotingProc is a plain callback with no pointer to the fixture, so the record sits in a
// function-local static. It outlives each test, hence the clear in SetUp.
std::vector<Note> &Notes() {
  static std::vector<Note> notes;
  return notes;
}

INT_PTR CALLBACK NotingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const NMHDR *h = reinterpret_cast<const NMHDR *>(lParam);
    Note n{h->code, -1, 0};
    // The code decides the real type behind lParam: only after this check may the NMHDR be read as
    // the larger NMLISTVIEW.
    if (h->code == LVN_ITEMCHANGED) {
      const NMLISTVIEW *lv = reinterpret_cast<const NMLISTVIEW *>(lParam);
      n.item = lv->iItem;
      n.newState = lv->uNewState;
    }
    Notes().push_back(n);
  }
  return LoggingDialogProc(hwnd, message, wParam, lParam);
}

class CommonControlTest : public WindowTest {
 protected:
  // The base SetUp runs first because bundle_ is needed here. SeenLog is cleared again after the
  // pump, so tests see only the messages they cause. Notes is cleared only before creation, so the
  // totals the tests check also cover the time the dialog is being built.
  void SetUp() override {
    WindowTest::SetUp();
    SeenLog().clear();
    Notes().clear();
    dialog_ = CreateDialogParamW(bundle_, MAKEINTRESOURCEW(100), nullptr, NotingProc, 0);
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
    KorvWinPump();
    SeenLog().clear();
  }
  // Keeps the order of arrival, which the tests compare. Only the low word is the code; for thumb
  // codes the high word carries the position.
  std::vector<WORD> ScrollCodes() {
    std::vector<WORD> codes;
    for (const Seen &s : SeenLog())
      if (s.message == WM_HSCROLL) codes.push_back(LOWORD(s.wParam));
    return codes;
  }
  HWND dialog_ = nullptr;
};

TEST_F(CommonControlTest, TrackbarMovesNotifyTheParent) {
  HWND bar = GetDlgItem(dialog_, 1015);
  SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendMessageW(bar, TBM_SETPOS, TRUE, 50);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 50);
  EXPECT_TRUE(ScrollCodes().empty());  // the program's own moves say nothing
  SendMessageW(bar, TBM_SETPAGESIZE, 0, 10);
  // From 50, one page of 10 gives 60. The helper takes SB_ codes while a trackbar reports TB_
  // codes; SB_PAGERIGHT and TB_PAGEDOWN have the same value.
  ASSERT_TRUE(KorvWinScroll(bar, SB_PAGERIGHT, 0));
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 60);
  EXPECT_EQ(ScrollCodes(), (std::vector<WORD>{TB_PAGEDOWN, TB_ENDTRACK}));
  SeenLog().clear();
  ASSERT_TRUE(KorvWinScroll(bar, SB_THUMBTRACK, 25));
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 25);
  EXPECT_EQ(ScrollCodes(), (std::vector<WORD>{TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
  // A drag holds the mouse capture; if it were kept, later mouse input would still go to the bar.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CommonControlTest, TabClickSendsSelChange) {
  HWND tab = GetDlgItem(dialog_, 1016);
  TCITEMW item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = const_cast<LPWSTR>(u"Paper");
  item.lParam = 77;
  EXPECT_EQ(SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
  item.pszText = const_cast<LPWSTR>(u"Finish");
  EXPECT_EQ(SendMessageW(tab, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&item)), 1);
  // The first tab inserted becomes the current one without being selected.
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
  ASSERT_TRUE(KorvWinSelectTab(tab, 1));
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
  // Exactly two also shows that neither insertion notified. TCN_SELCHANGING must come first, as it
  // is the parent's chance to refuse the change.
  ASSERT_EQ(Notes().size(), 2u);
  EXPECT_EQ(Notes()[0].code, TCN_SELCHANGING);
  EXPECT_EQ(Notes()[1].code, TCN_SELCHANGE);
  WCHAR text[16];
  TCITEMW got{};
  got.mask = TCIF_TEXT | TCIF_PARAM;
  got.pszText = text;
  // The size counts the terminator, so 4 leaves room for three letters of "Finish".
  got.cchTextMax = 4;
  ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(std::u16string(text), u"Fin");  // cut to the buffer
  EXPECT_EQ(got.lParam, 77);
  // A selection set by the program sends nothing, so the count stays at the click's two notes.
  SendMessageW(tab, TCM_SETCURSEL, 0, 0);
  EXPECT_EQ(Notes().size(), 2u);
}

TEST_F(CommonControlTest, TreeItemsInsertWalkAndDelete) {
  HWND tree = GetDlgItem(dialog_, 1017);
  TVINSERTSTRUCTW ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM;
  ins.item.pszText = const_cast<LPWSTR>(u"QPD_IDD_BASIC");
  ins.item.lParam = 5;
  LRESULT first = SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins));
  ins.item.pszText = const_cast<LPWSTR>(u"QPD_IDD_PAPER");
  LRESULT second = SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins));
  // The handle of the first item becomes the parent. The child raises the count to 3 but is no
  // sibling, so TVGN_NEXT from first still gives second.
  ins.hParent = reinterpret_cast<HTREEITEM>(first);
  ins.item.pszText = const_cast<LPWSTR>(u"child");
  SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins));
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0), first);
  EXPECT_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, first), second);
  WCHAR text[32];
  TVITEMW item{};
  item.mask = TVIF_TEXT | TVIF_PARAM;
  item.hItem = reinterpret_cast<HTREEITEM>(second);
  item.pszText = text;
  item.cchTextMax = 32;
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::u16string(text), u"QPD_IDD_PAPER");
  EXPECT_EQ(item.lParam, 5);
  // Deleting TVI_ROOT empties the whole tree, the child included.
  EXPECT_TRUE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 0);
  item.hItem = reinterpret_cast<HTREEITEM>(second);  // gone with the rest
  EXPECT_FALSE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

TEST_F(CommonControlTest, ListViewClickSelectsAndNotifies) {
  HWND list = GetDlgItem(dialog_, 1018);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  for (int i = 0; i < 2; ++i) {
    item.iItem = i;
    item.pszText = const_cast<LPWSTR>(i == 0 ? u"Tray 1" : u"Tray 2");
    item.lParam = 100 + i;
    EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), i);
  }
  ASSERT_TRUE(KorvWinPick(list, 1));
  ASSERT_FALSE(Notes().empty());
  // This refers into the vector, so it must not be used after the clear below.
  const Note &last = Notes().back();
  EXPECT_EQ(last.code, LVN_ITEMCHANGED);
  EXPECT_EQ(last.item, 1);
  EXPECT_NE(last.newState & LVIS_SELECTED, 0u);
  // Starting from -1 searches from row 0 on, as the search begins after the given row.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  Notes().clear();
  ASSERT_TRUE(KorvWinPick(list, 0));
  // Row 1 loses its selection, row 0 gains it.
  ASSERT_EQ(Notes().size(), 2u);
  EXPECT_EQ(Notes()[0].item, 1);
  EXPECT_EQ(Notes()[0].newState & LVIS_SELECTED, 0u);
  EXPECT_EQ(Notes()[1].item, 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

}  // namespace
