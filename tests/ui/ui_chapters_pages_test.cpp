// The chapters module's page half on the sample printer's full context: the chapter dialog's
// list, its add and delete requests with their boxes, the rows' colours on the two pages,
// the delete button's state, the tray choices' markers and the installed-options toggle of
// the device page.
#include <string>
#include <vector>

#include "modules/chapter_pages.h"
#include "modules/chapters_pages.h"
#include "modules/installed_options_pages.h"
#include "modules/modules.h"
#include "modules/tray_index.h"
#include <devmode_private.h>
#include "model/description_records.h"
#include "model/page_option_queries.h"
#include "platform/comctl.h"
#include "pages/page_seams.h"
#include "platform_test/window_driver.h"
#include "services/memory.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"
#include "settings/resource_strings.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

// Returns FALSE for each message, so nothing is handled here and the dialog manager does its
// default work; the tests pass messages to the module handlers themselves.
INT_PTR CALLBACK ChapterPlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
void NoRefresh(DriverContext *, Page *, DWORD) {}

// Opens pages with a plain dialog procedure and hands messages straight to the module's handlers,
// so a test sees their return values, the settings they write and the boxes they raise. seen_
// marks the message boxes already looked at, and lineColour_ keeps a second pixel of the last row
// drawn. Each test starts with no chapters, room for 10 and a tray limit of 4.
class ChapterPagesTest : public UiContextTest {
 protected:
  void SetUp() override {
    UiContextTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it is tested here
    // before ctx_ is used.
    if (HasFatalFailure()) return;
    seams_ = PageSeams{};
    seams_.refreshPage = NoRefresh;
    SetPageSeamsOverride(&seams_);
    SetModulePageCommand(CHAPTERS_MODULE_RECORD, OnChaptersPageCommand);
    SetModulePageCommand(TRAY_OPTIONS_MODULE_RECORD, OnTrayOptionsPageCommand);
    SetChapterDialogRequest(OnChapterDialogRequest);
    // The list is sized by the limit in force when it is first allocated: start afresh.
    FreeIfNotNull(ctx_->work->chapterArray);
    ctx_->work->chapterArray = nullptr;
    ctx_->work->chapterCount = 0;
    SetSettingRaw(ctx_, kWdmChapterMax, 10);
    SetSettingRaw(ctx_, kWdmChapterTrayMax, 4);
    seen_ = KorvWinMessageBoxCount();
  }
  void TearDown() override {
    ForgetPageWindows();
    UiContextTest::TearDown();
  }
  Page *Open(WORD pageId) { return OpenPlainPage(pageId, nullptr, ChapterPlainDialog); }
  // The id must be on the page: ADD_FAILURE records the failure but does not leave the function,
  // and the null is returned to the caller.
  Control *At(Page *page, WORD id) {
    Control *control = FindControlByDlgItem(ctx_, page, id);
    if (control == nullptr) ADD_FAILURE() << "no control " << id;
    return control;
  }
  int Send(Page *page, WORD id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return OnChaptersCommand(ctx_, page, At(page, id), message, wParam, lParam, nullptr);
  }
  // The boxes shown since the last call: their styles.
  std::vector<UINT> Boxes() {
    std::vector<UINT> styles;
    // Starts at the mark, which then moves to the end, so each box is reported once: with seen_ at
    // 1 and three records, the styles of records 1 and 2 come back. A call whose result is dropped
    // just skips the boxes shown up to then.
    for (int i = seen_; i < KorvWinMessageBoxCount(); ++i) {
      KorvMessageBoxRecord r{};
      KorvWinGetMessageBox(i, &r);
      styles.push_back(r.style);
    }
    seen_ = KorvWinMessageBoxCount();
    return styles;
  }
  void Type(Page *page, const char16_t *text) { SetWindowTextW(At(page, 2776)->window, text); }
  LONG Selected(Page *page) {
    HWND list = At(page, CHAPTER_LIST)->window;
    return static_cast<LONG>(SendMessageW(list, CB_GETCURSEL, 0, 0));
  }
  LONG Count() { return static_cast<LONG>(GetSettingRaw(ctx_, kWdmChapterNum, nullptr)); }
  // The background of a drawn row of the list on the page.
  COLORREF RowBackground(Page *page, WORD list, UINT row, UINT state) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC, not from dc: a new memory DC holds a monochrome bitmap, and a
    // bitmap compatible with it would lose the colours compared later.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 320, 20);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT draw{};
    draw.itemID = row;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    draw.hDC = dc;
    draw.rcItem = RECT{0, 0, 320, 20};
    EXPECT_EQ(Send(page, list, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)), 1);
    // Both pixels must be read while the bitmap is still selected. The second goes to lineColour_
    // and so belongs to the latest call alone.
    const COLORREF back = GetPixel(dc, 2, 2);
    lineColour_ = GetPixel(dc, 23, 5);
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return back;
  }
  PageSeams seams_{};
  int seen_ = 0;
  COLORREF lineColour_ = 0;
};

}  // namespace

// Walks one list through add, refusal, cancelled and confirmed delete, undo and delete all; each
// step counts on the chapters left by the one before.
TEST_F(ChapterPagesTest, AddRefuseAndDeleteThroughTheDialogsRequests) {
  Page *page = Open(CHAPTER_DIALOG_PAGE);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Send(page, CHAPTER_LIST, WM_INITDIALOG), 1);
  EXPECT_EQ(SendMessageW(At(page, CHAPTER_LIST)->window, CB_GETCOUNT, 0, 0), 10) << "one row per possible chapter";
  Type(page, u"5,2,9");
  SendModuleRequest(ctx_, CHAPTER_REQUEST_ADD);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Selected(page), 2) << "the last chapter is selected";
  EXPECT_TRUE(Boxes().empty());

  Type(page, u"1-2-3");
  SendModuleRequest(ctx_, CHAPTER_REQUEST_ADD);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Boxes(), std::vector<UINT>{MB_ICONWARNING});
  EXPECT_EQ(GetFocus(), At(page, 2776)->window) << "a refusal puts the focus on the page text";

  // Delete asks with OK and Cancel and no icon; Cancel keeps the chapter.
  SendMessageW(At(page, CHAPTER_LIST)->window, CB_SETCURSEL, 2, 0);
  // The answer is set before the request because the box opens and closes inside
  // SendModuleRequest.
  KorvWinAnswerMessageBox(IDCANCEL);
  SendModuleRequest(ctx_, CHAPTER_REQUEST_DELETE);
  EXPECT_EQ(Boxes(), std::vector<UINT>{MB_OKCANCEL});
  EXPECT_EQ(Count(), 3);
  KorvWinAnswerMessageBox(IDOK);
  SendModuleRequest(ctx_, CHAPTER_REQUEST_DELETE);
  Boxes();
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Selected(page), 1) << "deleting the last row selects the new last row";

  // Cancel of the dialog puts back the count before the delete.
  ModulePageButton cancel{page, nullptr, IDCANCEL};
  NotifyModules(ctx_, 25, &cancel);
  EXPECT_EQ(Count(), 3);
  SetSettingRaw(ctx_, kWdmChapterNum, 2);

  KorvWinAnswerMessageBox(IDOK);
  SendModuleRequest(ctx_, CHAPTER_REQUEST_DELETE_ALL);
  Boxes();
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Selected(page), 0);
}

TEST_F(ChapterPagesTest, RowsColoursColumnsAndTheDeleteButton) {
  Page *dialog = Open(CHAPTER_DIALOG_PAGE);
  ASSERT_NE(dialog, nullptr);
  Send(dialog, CHAPTER_LIST, WM_INITDIALOG);
  Type(dialog, u"4");
  SendModuleRequest(ctx_, CHAPTER_REQUEST_ADD);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(RowBackground(dialog, CHAPTER_LIST, 0, ODS_SELECTED), GetSysColor(COLOR_HIGHLIGHT));
  // The unselected row is drawn last because lineColour_, checked next, holds the pixel of the
  // latest drawing.
  EXPECT_EQ(RowBackground(dialog, CHAPTER_LIST, 0, 0), GetSysColor(COLOR_WINDOW));
  EXPECT_NE(lineColour_, GetSysColor(COLOR_WINDOW)) << "a column line at x = 23 for W = 320";

  // Event 3 greys the delete button while an empty row or none is selected.
  Control *button = At(dialog, CHAPTER_BUTTON_DELETE);
  // Clears the state, asks through event 3 and reads bits 2 and 3: a state of 4 gives (4 >> 2) & 3
  // = 1, which counts as greyed. The result is true only if handled was also set to 1.
  const auto greyed = [&]() {
    button->state = 0;
    ControlStateQuery query{button, dialog, 0};
    NotifyModules(ctx_, 3, &query);
    return query.handled == 1 && ((button->state >> 2) & 3u) == 1u;
  };
  // Only row 0 has a chapter: row 3 is empty, and CB_SETCURSEL with -1 clears the selection.
  SendMessageW(At(dialog, CHAPTER_LIST)->window, CB_SETCURSEL, 0, 0);
  EXPECT_FALSE(greyed());
  SendMessageW(At(dialog, CHAPTER_LIST)->window, CB_SETCURSEL, 3, 0);
  EXPECT_TRUE(greyed()) << "an empty row";
  SendMessageW(At(dialog, CHAPTER_LIST)->window, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_TRUE(greyed()) << "no row";

  Page *main = Open(CHAPTER_MAIN_PAGE);
  ASSERT_NE(main, nullptr);
  for (UINT state : {0u, static_cast<UINT>(ODS_SELECTED)})
    EXPECT_EQ(RowBackground(main, CHAPTER_MAIN_LIST, 0, state), GetSysColor(COLOR_BTNFACE)) << state;
}

TEST_F(ChapterPagesTest, ThePageTextIsClearedAndTheChapterSwitchWarns) {
  Page *dialog = Open(CHAPTER_DIALOG_PAGE);
  ASSERT_NE(dialog, nullptr);
  Type(dialog, u"7");
  // The text is put in both the edit window and its setting, so an empty window afterwards shows
  // that the handler cleared it and did not reload the stored 7.
  SetItemString(ctx_, FindItemById(ctx_, kWdmChapterPage), u"7");
  EXPECT_EQ(Send(dialog, 2776, WM_INITDIALOG), 0);
  WCHAR text[16] = {};
  GetWindowTextW(At(dialog, 2776)->window, text, 16);
  EXPECT_EQ(std::u16string(text), u"");
  Type(dialog, u"3");
  SetSettingRaw(ctx_, kWdmChapterTray, 2);
  SendModuleRequest(ctx_, CHAPTER_REQUEST_ADD);
  ASSERT_EQ(Count(), 1);

  Page *main = Open(CHAPTER_MAIN_PAGE);
  ASSERT_NE(main, nullptr);
  HWND box = At(main, 2726)->window;
  // WM_COMMAND carries the notification in the high word and the control id in the low one.
  // BN_CLICKED is 0, so the value is simply 2726.
  const WPARAM command = (static_cast<WPARAM>(BN_CLICKED) << 16) | 2726;
  SetSettingRaw(ctx_, kQdmFuncSelectChapter, 0);
  // No real click happens, so the check mark that a click would leave is set by hand before the
  // handler runs.
  SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  SetSettingRaw(ctx_, kDmDefaultSource, 2);
  Send(main, 2726, WM_COMMAND, command);
  EXPECT_EQ(Boxes(), std::vector<UINT>{MB_ICONWARNING}) << "the paper source is a chapter's tray";
  // Three cases in a row that must stay silent: source 7, source 3, then source 2 again with
  // chapters already on. One check after them covers all three, since Boxes() gathers everything
  // since the warning.
  SetSettingRaw(ctx_, kDmDefaultSource, 7);
  Send(main, 2726, WM_COMMAND, command);
  SetSettingRaw(ctx_, kDmDefaultSource, 3);
  Send(main, 2726, WM_COMMAND, command);
  SetSettingRaw(ctx_, kDmDefaultSource, 2);
  SetSettingRaw(ctx_, kQdmFuncSelectChapter, 1);
  Send(main, 2726, WM_COMMAND, command);
  EXPECT_TRUE(Boxes().empty()) << "automatic source, another tray, or chapters already on";
}

TEST_F(ChapterPagesTest, TrayStatusLinesAreLeftToThePainter) {
  // The painter answers 1 for WM_ERASEBKGND (it posts its WM_PAINT); items without a line 0.
  Page *dialog = Open(CHAPTER_DIALOG_PAGE);
  ASSERT_NE(dialog, nullptr);
  // The sample's templates hold some of the lines.
  const auto lines = [&](Page *page, std::initializer_list<WORD> items) {
    int found = 0;
    for (WORD item : items) {
      // Ids absent from the template are skipped, and the count returned tells the caller whether
      // anything was checked.
      if (FindControlByDlgItem(ctx_, page, item) == nullptr) continue;
      ++found;
      EXPECT_EQ(Send(page, item, WM_ERASEBKGND), 1) << page->pageId << " " << item;
    }
    return found;
  };
  EXPECT_GT(lines(dialog, {2772, 2782, 2462, 2463}), 0);
  EXPECT_EQ(Send(dialog, 2792, WM_ERASEBKGND), 0);
  // The sample's cover dialog numbers its lines past the ones the module knows (3804 on).
  Page *cover = Open(1030);
  ASSERT_NE(cover, nullptr);
  // None of the four ids is on this page, so the loop checks nothing; the answer of 0 is then
  // tested on 3804, which is there.
  EXPECT_EQ(lines(cover, {2458, 2459, 2462, 2463}), 0);
  EXPECT_EQ(Send(cover, 3804, WM_ERASEBKGND), 0);
}

TEST_F(ChapterPagesTest, TrayChoicesMarkTheDevicesDefaultTray) {
  // Any tray choice with a list feature: the basic page's paper source.
  Page *page = Open(1001);
  ASSERT_NE(page, nullptr);
  Control *choice = At(page, 3305);
  ASSERT_NE(choice->item, nullptr);
  const auto rows = [&]() {
    std::vector<std::u16string> texts;
    const LRESULT count = SendMessageW(choice->window, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      WCHAR text[KORV_SCRATCH_CHARS] = {};
      SendMessageW(choice->window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      texts.push_back(text);
    }
    return texts;
  };
  // Three spaces in a row stand for the mark, which works only if no plain name has them; the
  // check of plain for 0 proves that.
  const auto marked = [](const std::vector<std::u16string> &texts) {
    int n = 0;
    for (const auto &t : texts) n += t.find(u"   ") != std::u16string::npos ? 1 : 0;
    return n;
  };
  FillTrayChoiceWithDefaultMark(ctx_, page, choice, kQdmCoverDefTray, 1, 916);
  const std::vector<std::u16string> plain = rows();
  ASSERT_GE(plain.size(), 2u);
  EXPECT_EQ(marked(plain), 0);
  const WORD second = static_cast<WORD>(SendMessageW(choice->window, CB_GETITEMDATA, 1, 0));
  SetSettingRaw(ctx_, kQdmCoverDefTray, ToRawValue(ctx_, choice->item, second));
  SetDmBidiFuncFlags(ctx_, 0);
  FillTrayChoiceWithDefaultMark(ctx_, page, choice, kQdmCoverDefTray, 1, 916);
  EXPECT_EQ(marked(rows()), 0) << "no mark while the device reported no cover tray";
  SetDmBidiFuncFlags(ctx_, 1);
  FillTrayChoiceWithDefaultMark(ctx_, page, choice, kQdmCoverDefTray, 1, 916);
  std::vector<std::u16string> withMark = rows();
  EXPECT_EQ(marked(withMark), 1);
  EXPECT_EQ(withMark[1].substr(0, plain[1].size() + 3), plain[1] + u"   ");

  // The chapter tray choice: a default of kind 1 with flag 4, or a tray in a separator mask.
  SetSettingRaw(ctx_, kQdmChapterDefTray1, ToRawValue(ctx_, choice->item, second));
  SetDmBidiFuncFlags(ctx_, 4);
  FillChapterTrayChoice(ctx_, page, choice);
  EXPECT_EQ(marked(rows()), 1);
  // A limit of 0 also takes the default tray out of the last case, where a mark must then come
  // from the mask.
  SetSettingRaw(ctx_, kWdmChapterTrayMax, 0);
  FillChapterTrayChoice(ctx_, page, choice);
  EXPECT_EQ(marked(rows()), 0) << "no default tray while the tray limit is 0";
  const DWORD index = GetTrayIndex(second);
  int sharing = 0;
  // Several rows can share one tray index, and the mask has one bit per index: for index 3 it is 1
  // << 3 = 8 and marks every row of that index.
  for (LRESULT i = 0; i < SendMessageW(choice->window, CB_GETCOUNT, 0, 0); ++i)
    sharing += GetTrayIndex(static_cast<LONG>(SendMessageW(choice->window, CB_GETITEMDATA, static_cast<WPARAM>(i), 0))) == index;
  SetSettingRaw(ctx_, kQdmTrayChapterSep2, 1u << index);
  FillChapterTrayChoice(ctx_, page, choice);
  EXPECT_EQ(marked(rows()), sharing) << "the trays of an index in the kind-2 mask";
  EXPECT_GE(sharing, 1);
}

// ---- The device page 1011 ----

TEST_F(ChapterPagesTest, TheOptionListTogglesTheSelectedOption) {
  Page *page = Open(TRAY_OPTIONS_PAGE);
  ASSERT_NE(page, nullptr);
  Control *list = At(page, TRAY_OPTIONS_LIST);
  const LRESULT row = SendMessageW(list->window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"finisher"));
  // The item data 855 ties the row to an option; toggling it changes settings 10058 and 10014
  // together.
  SendMessageW(list->window, CB_SETITEMDATA, static_cast<WPARAM>(row), 855);
  SendMessageW(list->window, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SetSettingValue(ctx_, 10058, 0);
  SetSettingValue(ctx_, 10014, 0);
  EXPECT_EQ(OnTrayOptionsCommand(ctx_, page, list, WM_LBUTTONUP, 0, 0, nullptr), 0) << "the list goes on";
  EXPECT_EQ(GetSettingValue(ctx_, 10058, nullptr), 1u);
  EXPECT_EQ(GetSettingValue(ctx_, 10014, nullptr), 1u);
  OnTrayOptionsCommand(ctx_, page, list, WM_CHAR, u' ', 0, nullptr);
  EXPECT_EQ(GetSettingValue(ctx_, 10058, nullptr), 0u) << "a space toggles too";
  // Setting 10058 is 0 at this point, so a toggle that still got through would show as 1.
  EnableWindow(list->window, FALSE);
  OnTrayOptionsCommand(ctx_, page, list, WM_LBUTTONUP, 0, 0, nullptr);
  EXPECT_EQ(GetSettingValue(ctx_, 10058, nullptr), 0u) << "a disabled list changes nothing";
}

TEST_F(ChapterPagesTest, TheTrayListLoadsAndWritesOnlyTheSelectedTray) {
  Page *page = Open(TRAY_OPTIONS_PAGE);
  ASSERT_NE(page, nullptr);
  Control *trays = At(page, TRAY_OPTIONS_TRAYS);
  ASSERT_NE(trays->item, nullptr);
  // The sample's template has a drop-down here and no feature behind it: a list view and three trays.
  FeatureOption options[3] = {};
  // The settings of 13260 sit at offset 16 in runs that start 32 apart (10175, 10207, 10239).
  // 13551 has index 286, far beyond such a run: 10111 + 286 = 10397, the setting watched through
  // lockInfo.
  const WORD values[3] = {2, 13260, 13551};
  for (int i = 0; i < 3; ++i) {
    options[i].optionId = values[i];
    options[i].next = i < 2 ? &options[i + 1] : nullptr;
  }
  FeatureNode node{};
  node.type = FEATURE_TYPE_PICK_ONE;
  node.payload = &options[0];
  // The old node and window are kept for the end of the test, because node and options live on
  // this stack frame and must not stay behind in the control.
  const void *oldNode = trays->ruleNode;
  HWND oldWindow = trays->window;
  trays->ruleNode = &node;
  trays->window = CreateWindowExW(0, u"SysListView32", u"", WS_CHILD | LVS_REPORT | LVS_OWNERDRAWFIXED, 0, 0, 400, 100,
                                  page->window, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(TRAY_OPTIONS_TRAYS)),
                                  nullptr, nullptr);
  ASSERT_NE(trays->window, nullptr);
  SetSettingValue(ctx_, 10175 + 16, 9);
  SetSettingValue(ctx_, 10207 + 16, 4);
  SetSettingValue(ctx_, 10239 + 16, 1);
  const ULONGLONG lockInfo = GetSettingRaw(ctx_, 10397, nullptr);

  EXPECT_EQ(OnTrayOptionsCommand(ctx_, page, trays, WM_INITDIALOG, 0, 0, nullptr), 1);
  EXPECT_EQ(SendMessageW(trays->window, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(trays->window, LVM_GETCOLUMNWIDTH, 3, 0), 100) << "four columns of a quarter each";
  EXPECT_EQ(GetControlValue(ctx_, trays), 2u) << "the first tray listed is the list's value";
  EXPECT_EQ(GetSettingValue(ctx_, 10111 + 16, nullptr), 1u) << "a listed tray is present";
  EXPECT_EQ(GetSettingRaw(ctx_, 10397, nullptr), lockInfo) << "index 286 addresses no presence";

  // Builds the notification a list view sends when a row becomes selected and passes it straight
  // to the handler. lParam carries the tray's value; the selection in the window itself does not
  // change.
  const auto select = [&](WORD value) {
    NMLISTVIEW change{};
    change.hdr.code = LVN_ITEMCHANGED;
    change.hdr.idFrom = TRAY_OPTIONS_TRAYS;
    change.uNewState = LVIS_SELECTED;
    change.lParam = value;
    return OnTrayOptionsCommand(ctx_, page, trays, WM_NOTIFY, TRAY_OPTIONS_TRAYS, reinterpret_cast<LPARAM>(&change),
                                nullptr);
  };
  Control *paper = At(page, TRAY_OPTIONS_PAPER);
  Control *lock = At(page, TRAY_OPTIONS_LOCK);
  ASSERT_NE(paper->item, nullptr);
  EXPECT_EQ(select(13260), 1);
  EXPECT_EQ(GetControlValue(ctx_, paper), 9u) << "the editors show the selected tray";
  EXPECT_EQ(GetControlValue(ctx_, At(page, TRAY_OPTIONS_MEDIA)), 4u);
  EXPECT_EQ(GetControlValue(ctx_, lock), 1u);

  const ULONGLONG firstPaper = GetSettingRaw(ctx_, 10175 + 0, nullptr);
  const WPARAM picked = (static_cast<WPARAM>(CBN_SELCHANGE) << 16) | TRAY_OPTIONS_PAPER;
  // The editor gets its value first, and the CBN_SELCHANGE command then carries it to the setting
  // of the selected tray: 10175 + 16 goes from 9 to 5.
  SetControlValue(ctx_, paper, 5);
  EXPECT_EQ(OnTrayOptionsCommand(ctx_, page, paper, WM_COMMAND, picked, 0, nullptr), 1);
  EXPECT_EQ(GetSettingValue(ctx_, 10175 + 16, nullptr), 5u);
  EXPECT_EQ(GetSettingRaw(ctx_, 10175 + 0, nullptr), firstPaper) << "only the selected tray's paper";

  // Paper 6 is given while 13551 is selected. It must land neither in 10397 nor in the setting of
  // 13260, which keeps its 5.
  select(13551);
  SetControlValue(ctx_, paper, 6);
  OnTrayOptionsCommand(ctx_, page, paper, WM_COMMAND, picked, 0, nullptr);
  EXPECT_EQ(GetSettingRaw(ctx_, 10397, nullptr), lockInfo) << "a tray of index 286 writes no per-tray setting";
  EXPECT_EQ(GetSettingValue(ctx_, 10175 + 16, nullptr), 5u);

  DestroyWindow(trays->window);
  trays->window = oldWindow;
  trays->ruleNode = oldNode;
}

}  // namespace korvtest
