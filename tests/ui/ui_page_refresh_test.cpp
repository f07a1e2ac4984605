// The page refresh over the sample printer's pages and a small fixture page: what a change
// leaves dirty, the preset selection dropped by a hand edit, the re-entry guard, the hidden
// and greyed states (tabs, dialog item 2164, the installation-time Cancel, the focus), and
// the information icons with their message.
#include <algorithm>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "extension_module.h"
#include "model/feature_lookup.h"
#include "model/page_option_queries.h"
#include "pages/page_framework.h"
#include "pages/page_refresh.h"
#include "pages/page_seams.h"
#include "pages/page_setup.h"
#include "persistence/user_presets.h"
#include "services/store_paths.h"
#include "platform/comctl.h"
#include "services/resource_libraries.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

// The cases use kA3 and kA4 as two different values for kDmPaperSize, so a second paper-size write
// in the same test is still a real change.
constexpr WORD kA3 = 40, kA4 = 41;
constexpr DWORD kDuplexFeature = 651;
// String id given to the controls as their infoId, and loaded again by the icon test as the text
// the message box must show.
constexpr WORD kInfoText = 10019;

// The module that greys the controls whose dialog item it was told to.
std::vector<WORD> g_greyed;
// Answers the control-state query wholly from g_greyed: a listed control gains 0x4 and any other
// loses both 0x4 and 0x8, whatever state it came in with. A test therefore changes the greying by
// editing the list and refreshing. Other events are passed by with 0.
int GreyByModule(DriverContext *, DWORD event, void *parameter, void *) {
  if (event != MODULE_EVENT_CONTROL_STATE) return 0;
  ControlStateQuery *query = static_cast<ControlStateQuery *>(parameter);
  for (WORD id : g_greyed)
    if (query->control->dlgItemId == id) query->control->state |= 0x4;
  // Set for unlisted controls too, because "enabled" is as much an answer of this module as
  // "greyed".
  query->handled = 1;
  if (std::find(g_greyed.begin(), g_greyed.end(), query->control->dlgItemId) == g_greyed.end())
    query->control->state &= ~0xC;
  return 0;
}

// Handles no message, so a fixture window has none of the page framework's behaviour and what
// happens to it comes from the direct RefreshPage calls.
INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Offers two kinds of page: OpenPage shows a real template through PageDialogProc, while Fixture
// builds the child windows by hand and makes them the context's only page, with GreyByModule
// deciding the greying.
class PageRefreshTest : public UiContextTest {
 protected:
  void SetUp() override {
    UiContextTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    // The list is a global and would carry one test's greyed ids into the next.
    g_greyed.clear();
  }
  HWND OpenPage(WORD pageId) {
    // The dialog's lParam carries the context alone, so the page id is put into the context before
    // the window is created.
    ctx_->activePageId = pageId;
    HWND window = CreateDialogParamW(GetLanguageResourceDll(ctx_), MAKEINTRESOURCEW(pageId), nullptr, PageDialogProc,
                                     reinterpret_cast<LPARAM>(ctx_));
    // The layout and the first full refresh run from the message queue; without the pump the
    // caller would get a page that is still initialising.
    KorvWinPump();
    return window;
  }
  // The fixture page: a plain dialog holding the given child windows, the context's only page.
  HWND Fixture(WORD pageId, std::vector<Control> controls, const std::vector<RECT> &places) {
    HearFirst(ExtensionModule{0, nullptr, nullptr, nullptr, GreyByModule}, false);
    // The template is 1003 whatever pageId says; the id only goes to UseOnlyPage, which is how the
    // installation test gets a page 1011 on the same window.
    HWND window = CreateDialogParamW(GetLanguageResourceDll(ctx_), MAKEINTRESOURCEW(1003), nullptr, PlainDialog, 0);
    EXPECT_NE(window, nullptr);
    // PlainDialog stores nothing at WM_INITDIALOG and the lParam above is 0, so the context
    // pointer is put in by hand.
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LPARAM>(ctx_));
    // The tests pass their vector by value, so the window handles are filled in controls_ and not
    // in the test's local copy. The addresses of its elements identify the controls to
    // FindInfoIcon, so it must not grow afterwards.
    controls_ = std::move(controls);
    for (size_t i = 0; i < controls_.size(); ++i) {
      // Indexed without a check: places needs at least as many rectangles as there are controls.
      const RECT &r = places[i];
      const bool tab = controls_[i].typeCode == 104;
      controls_[i].window = CreateWindowExW(0, tab ? WC_TABCONTROLW : u"Button", u"x", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                            r.left, r.top, r.right - r.left, r.bottom - r.top, window,
                                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controls_[i].dlgItemId)),
                                            nullptr, nullptr);
    }
    UseOnlyPage(pageId, window);
    return window;
  }
  // Everything not set here stays zero. A null feature leaves the control without rules, so its
  // state comes from the module or the page alone.
  static Control Item(WORD dlgItemId, const void *feature = nullptr) {
    Control c{};
    c.dlgItemId = dlgItemId;
    c.ruleNode = feature;
    return c;
  }
  // Turns a position and size into edges: At(10, 30, 50, 25) gives left 10, top 30, right 60,
  // bottom 55.
  static RECT At(LONG x, LONG y, LONG w, LONG h) { return RECT{x, y, x + w, y + h}; }
  // Reads the window's own style bit. IsWindowVisible would also require the parent to be visible
  // and so mix in the page's state.
  static bool Shown(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }
  // The zeroed buffer makes an item that yields no text read as an empty string.
  std::u16string Text(DWORD id) {
    WCHAR text[KORV_SCRATCH_CHARS] = {};
    GetItemString(ctx_, FindItemById(ctx_, id), text);
    return text;
  }

};

TEST_F(PageRefreshTest, ACopiesChangeAloneLeavesThePresetListCleanAndEveryRefreshClearsTheMarks) {
  HWND window = OpenPage(1001);
  ASSERT_NE(window, nullptr);
  Page *page = FindPageById(ctx_, 1001);
  Control *list = FindControlByDlgItem(ctx_, page, 2001);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->typeCode, 50);
  SetSettingValue(ctx_, kQdmPresetNo, 118);  // no preset to drop
  // Uses up the marks left by opening the page and by the write above, so that each case below
  // refreshes for its own change alone.
  RefreshPage(ctx_, page, 0);
  struct Case {
    DWORD id;
    ULONGLONG value;
    bool invalidated;
  } cases[] = {{kDmCopies, 3, false}, {kDmPaperSize, kA3, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    // Empties the update region first; a paint still pending from an earlier step would otherwise
    // look like an invalidation by this refresh.
    ValidateRect(list->window, nullptr);
    SetSettingValue(ctx_, c.id, c.value);
    RefreshPage(ctx_, page, 0);
    RECT update{};
    EXPECT_EQ(GetUpdateRect(list->window, &update, FALSE) != FALSE, c.invalidated);
    EXPECT_FALSE(HasChangedSettings(ctx_));
  }
  // A refresh asked for while one runs is dropped.
  SetSettingValue(ctx_, kDmCopies, 4);
  // Set by hand to imitate a refresh already running. The copies change stays marked after the
  // call, which shows that even a full refresh was dropped and not merely shortened.
  ctx_->work->refreshBusy = 1;
  RefreshPage(ctx_, page, 1);
  EXPECT_TRUE(HasChangedSettings(ctx_));
  ctx_->work->refreshBusy = 0;
}

TEST_F(PageRefreshTest, AHandEditDropsTheSelectedPresetExceptOnThePresetManagementPage) {
  const std::u16string store = GetUserStorePath(ctx_);
  // Cuts the path at its last backslash to get the store's directory. One level is created, and
  // the result is ignored because the directory may already be there.
  CreateDirectoryW(store.substr(0, store.rfind(u'\\')).c_str(), nullptr);
  OpenPage(1002);
  OpenPage(1007);
  // The last case writes kA4 because the first one has left the paper size at kA3; writing kA3
  // again would be no change, and the preset would be kept for the wrong reason.
  struct Case {
    WORD pageId;
    DWORD id;
    ULONGLONG value;
    bool dropped;
  } cases[] = {
      {1002, kDmPaperSize, kA3, true},
      {1002, kWdmChapterNum, 2, false},
      {1007, kDmPaperSize, kA4, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pageId);
    // Page values of the preset number start at 119 for slot 0, so 122 selects slot 3; 118 stands
    // for no selection.
    SetSettingValue(ctx_, kQdmPresetNo, 122);
    SetItemString(ctx_, FindItemById(ctx_, kWdmPresetName), u"Draft");
    SetItemString(ctx_, FindItemById(ctx_, kWdmPresetComment), u"fast");
    // The three writes above mark their own items as changed. Clearing the marks here leaves c.id
    // as the one edit the refresh sees.
    ClearChangeMarks(ctx_);
    SetSettingValue(ctx_, c.id, c.value);
    RefreshPage(ctx_, FindPageById(ctx_, c.pageId), 0);
    EXPECT_EQ(GetSettingValue(ctx_, kQdmPresetNo, nullptr), c.dropped ? 118u : 122u);
    EXPECT_EQ(Text(kWdmPresetName), c.dropped ? u"" : u"Draft");
    EXPECT_EQ(Text(kWdmPresetComment), c.dropped ? u"" : u"fast");
  }
  // The comment edit's own setting is one the preset keeps through an edit.
  Control *comment = FindControlByDlgItem(ctx_, FindPageById(ctx_, 1007), 2146);
  ASSERT_NE(comment, nullptr);
  ASSERT_NE(comment->item, nullptr);
  SetSettingValue(ctx_, kQdmPresetNo, 122);
  ClearChangeMarks(ctx_);
  // The mark is set without writing a text, and the refresh runs on page 1002, where the
  // paper-size edit did drop the preset. What is tested is thus the item's exemption and not the
  // page's.
  comment->item->marks |= ITEM_MARK_CHANGED;
  RefreshPage(ctx_, FindPageById(ctx_, 1002), 0);
  EXPECT_EQ(GetSettingValue(ctx_, kQdmPresetNo, nullptr), 122u);
}

TEST_F(PageRefreshTest, TabsHideOtherTabsControlsAndAHiddenControlIsGreyed) {
  const void *feature = FindFeatureByIndex(kDuplexFeature, ctx_);
  ASSERT_NE(feature, nullptr);
  // Precondition: if the rules already disabled item 3001, hiding by the tab could not be told
  // from hiding by the rules.
  ASSERT_FALSE(IsFeatureOrOptionDisabled(ctx_, static_cast<const FeatureNode *>(feature), 3001));
  static const WORD firstTab[] = {3001};
  static const WORD secondTab[] = {3002, 3003};
  struct Group {
    WORD caption, count;
    const WORD *items;
  };
  // The refresh reaches this table through a WORD pointer in the tab's extra, so the member order
  // and types of Group and List have to match what it reads. The tables are static, which keeps
  // that pointer valid throughout.
  static const Group groups[] = {{1, 1, firstTab}, {2, 2, secondTab}};
  struct List {
    WORD tag, count;
    const Group *groups;
  };
  static const List tabs = {6, 2, groups};
  Control tab = Item(3000);
  tab.typeCode = 104;
  tab.extra = reinterpret_cast<const WORD *>(&tabs);
  // Index 1 is on the first tab, 2 and 3 on the second, 3 having no feature. Indexes 4 and 5 are
  // on no tab: 2478 is hidden by its rules and 2164 is the item whose window stays enabled.
  std::vector<Control> controls = {tab, Item(3001, feature), Item(3002, feature), Item(3003), Item(2478, feature),
                                   Item(2164, feature)};
  HWND window = Fixture(1003, controls, {At(0, 0, 200, 20), At(10, 30, 50, 25), At(10, 60, 50, 25),
                                         At(10, 90, 50, 25), At(10, 120, 50, 25), At(10, 150, 50, 25)});
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPWSTR>(u"one");
  SendMessageW(controls_[0].window, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  SendMessageW(controls_[0].window, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&item));
  // Selecting by message sends no TCN_SELCHANGE, so the refresh that applies the new tab is called
  // explicitly.
  SendMessageW(controls_[0].window, TCM_SETCURSEL, 0, 0);
  RefreshPage(ctx_, &page_, 1);
  EXPECT_TRUE(Shown(controls_[1].window)) << "on the selected tab";
  EXPECT_FALSE(Shown(controls_[2].window)) << "on the other tab, though its rules allow it";
  // g_greyed is empty, so the module's answer would clear 0x4. The bit can be here only because
  // hiding greys the control independently of that answer.
  EXPECT_EQ(controls_[2].state, 0x5) << "hidden and greyed";
  EXPECT_FALSE(IsWindowEnabled(controls_[2].window));
  EXPECT_TRUE(Shown(controls_[3].window)) << "no feature: never hidden by the tab";
  EXPECT_FALSE(Shown(controls_[4].window)) << "the rules hide it";
  EXPECT_EQ(controls_[4].state & 0xC, 0x4);
  // 2164 follows its rule to enabled, but is never disabled.
  EnableWindow(controls_[5].window, FALSE);
  SetSettingValue(ctx_, kDmCopies, 2);
  RefreshPage(ctx_, &page_, 1);
  // The window was disabled by hand just before, so the enabled state can come only from this
  // refresh.
  EXPECT_TRUE(IsWindowEnabled(controls_[5].window));
  g_greyed = {2164, 3001};
  RefreshPage(ctx_, &page_, 1);
  // The greyed bit is in the state although the window stays enabled: the exception concerns the
  // window. Item 3001, greyed through the same list, is disabled and serves as the comparison.
  EXPECT_EQ(controls_[5].state & 0xC, 0x4);
  EXPECT_TRUE(IsWindowEnabled(controls_[5].window));
  EXPECT_FALSE(IsWindowEnabled(controls_[1].window));
  // Selecting the second tab turns the groups round.
  SendMessageW(controls_[0].window, TCM_SETCURSEL, 1, 0);
  g_greyed.clear();
  RefreshPage(ctx_, &page_, 1);
  EXPECT_FALSE(Shown(controls_[1].window));
  EXPECT_TRUE(Shown(controls_[2].window));
  // 3002 was hidden and greyed under the first tab, so neither state may stick once its group is
  // selected.
  EXPECT_TRUE(IsWindowEnabled(controls_[2].window));
  DestroyWindow(window);
}

TEST_F(PageRefreshTest, TheInstallationDialogHidesCancelAndTheFocusLeavesAGreyedControl) {
  const void *feature = FindFeatureByIndex(kDuplexFeature, ctx_);
  // Dialog item 2 is IDCANCEL, the button hidden while installOptionDialog is set.
  std::vector<Control> controls = {Item(2, feature), Item(3001), Item(3002), Item(3003)};
  HWND window = Fixture(1011, controls, {At(0, 0, 50, 20), At(0, 30, 50, 20), At(0, 60, 50, 20), At(0, 90, 50, 20)});
  ctx_->work->installOptionDialog = 1;
  RefreshPage(ctx_, &page_, 1);
  EXPECT_FALSE(Shown(controls_[0].window));
  ctx_->work->installOptionDialog = 0;
  // The same window is refreshed with the flag off, which shows that the flag is read again at
  // each refresh and that the hiding is undone.
  RefreshPage(ctx_, &page_, 1);
  EXPECT_TRUE(Shown(controls_[0].window));
  // The focused control greyed: the focus goes to the next enabled sibling.
  SetFocus(controls_[1].window);
  // The direct neighbour 3002 is greyed as well, so the focus has to pass over it to 3003 at index
  // 3; greying 3001 alone would not prove the skipping.
  g_greyed = {3001, 3002};
  RefreshPage(ctx_, &page_, 1);
  EXPECT_FALSE(IsWindowEnabled(controls_[1].window));
  EXPECT_EQ(GetFocus(), controls_[3].window);
  DestroyWindow(window);
}

TEST_F(PageRefreshTest, AGreyedControlWithAnExplanationGetsAnIconThatShowsIt) {
  Control tall = Item(3001);
  tall.infoId = kInfoText;
  Control low = Item(3002);
  low.infoId = kInfoText;
  Control plain = Item(3003);  // greyed, no explanation
  std::vector<Control> controls = {tall, low, plain};
  HWND window = Fixture(1003, controls, {At(100, 50, 60, 25), At(100, 100, 60, 15), At(100, 150, 60, 25)});
  g_greyed = {3001, 3002, 3003};
  RefreshPage(ctx_, &page_, 1);
  HWND icon = FindInfoIcon(&page_, &controls_[0]);
  ASSERT_NE(icon, nullptr);
  // Compares the whole style word, so an extra or missing style bit fails.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(icon, GWL_STYLE)), 0x5081000Eu);
  RECT r{};
  GetWindowRect(icon, &r);
  // A RECT is two points, hence the 2. Screen coordinates become those of the page, in which the
  // controls were placed: the control at x 100 has its 20-wide icon at 80.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&r), 2);
  EXPECT_EQ(r.left, 80);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right - r.left, 20);
  EXPECT_EQ(r.bottom - r.top, 20);
  EXPECT_EQ(GetWindow(controls_[0].window, GW_HWNDNEXT), icon) << "after its control in the z-order";
  HWND lowIcon = FindInfoIcon(&page_, &controls_[1]);
  ASSERT_NE(lowIcon, nullptr);
  GetWindowRect(lowIcon, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&r), 2);
  // The control spans 100 to 115, less than the icon's height of 20, so the icon's top is 95. The
  // first control, 25 high, has its icon level with its top at 50.
  EXPECT_EQ(r.top, 115 - 20) << "a low control: at its bottom edge";
  EXPECT_EQ(FindInfoIcon(&page_, &controls_[2]), nullptr);
  RefreshPage(ctx_, &page_, 1);
  EXPECT_EQ(FindInfoIcon(&page_, &controls_[0]), icon) << "one icon per control";

  // A click shows the explanation over the control, captioned with the printer name.
  const int before = KorvWinMessageBoxCount();
  SendMessageW(icon, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  ASSERT_EQ(KorvWinMessageBoxCount(), before + 1);
  KorvMessageBoxRecord box{};
  ASSERT_TRUE(KorvWinGetMessageBox(before, &box));
  WCHAR expected[KORV_SCRATCH_CHARS] = {};
  LoadResString(ctx_, kInfoText, expected, KORV_SCRATCH_CHARS, TRUE);
  // An empty string on both sides would make the comparison below pass without any explanation
  // shown.
  ASSERT_NE(expected[0], 0);
  // The expected text is cut at 511 characters, so a longer resource string matches only when the
  // recorded text ends there too.
  EXPECT_EQ(std::u16string(box.text), std::u16string(expected).substr(0, 511));
  EXPECT_EQ(std::u16string(box.caption), printer_);
  EXPECT_EQ(box.style, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_EQ(box.owner, controls_[0].window);

  // The pointer over the icon is the hand, pressed while the button is down; leaving the icon
  // lets the capture go.
  ctx_->work->handCursor = LoadCursorW(nullptr, IDC_WAIT);
  // Two different system cursors stand for the hand and the pressed hand, so each GetCursor check
  // can tell them apart.
  ctx_->work->pressedCursor = LoadCursorW(nullptr, IDC_ARROW);
  GetWindowRect(icon, &r);
  // WM_NCHITTEST takes screen coordinates, unlike the client coordinates of the mouse messages
  // below.
  EXPECT_EQ(SendMessageW(icon, WM_NCHITTEST, 0, MAKELPARAM(r.left + 5, r.top + 5)), HTCLIENT);
  EXPECT_EQ(GetCursor(), ctx_->work->handCursor);
  // Without the capture the icon would get no WM_MOUSEMOVE once the pointer is outside it, and
  // could not notice the leaving.
  EXPECT_EQ(GetCapture(), icon);
  EXPECT_EQ(SendMessageW(icon, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)), 1);
  SendMessageW(icon, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(GetCursor(), ctx_->work->pressedCursor);
  SendMessageW(icon, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(GetCursor(), ctx_->work->handCursor);
  EXPECT_EQ(KorvWinMessageBoxCount(), before + 2);
  // x 30 lies past the 20-wide icon.
  SendMessageW(icon, WM_MOUSEMOVE, 0, MAKELPARAM(30, 5));
  EXPECT_EQ(GetCapture(), nullptr);
  // Cursors loaded with a null instance are shared system objects, so they are taken out before
  // the context is released with its own cursors.
  ctx_->work->handCursor = ctx_->work->pressedCursor = nullptr;

  // Enabled again, the icon goes.
  g_greyed.clear();
  RefreshPage(ctx_, &page_, 1);
  EXPECT_EQ(FindInfoIcon(&page_, &controls_[0]), nullptr);
  EXPECT_EQ(FindInfoIcon(&page_, &controls_[1]), nullptr);
  DestroyWindow(window);
}

}  // namespace
}  // namespace korvtest
