// OK and Apply of a sheet on the sample printer's full context: the preset-editing sheet's
// buttons, Apply's preset-save detour, a page that refuses, the commit on the first page
// only with the modules told, and the preset-saving OK's name checks.
#include <string>
#include <vector>

#include "context/context_create.h"
#include "extension_module.h"
#include "modules/modules.h"
#include "pages/page_framework.h"
#include "pages/page_seams.h"
#include "pages/page_setup.h"
#include "pages/sheet_commit.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "platform/comctl.h"
#include "services/resource_libraries.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

// Calls the sheet's button fitting, Apply and preset-saving OK directly on a small hand-made sheet
// window with one page in it. A recording module, registered in SetUp, writes what the commit
// tells the modules into g_heard, in order. Commands the code posts to the page wait in its queue
// until PostedCommands takes them out. The tests compare both lists exactly, along with settings,
// printer data and message boxes, so each list has to be emptied before the next step is judged.
std::vector<std::string> g_heard;
int HearRequest(DriverContext *, WORD request, void *) {
  g_heard.push_back("request " + std::to_string(request));
  return 0;
}
// Only the refusal is noted. Other page commands go by unrecorded, so they cannot upset the exact
// comparisons.
int HearCommand(DriverContext *, Page *, Control *, UINT message, WPARAM, LPARAM, void *) {
  if (message == PAGE_CMD_CHANGE_REFUSED) g_heard.push_back("0x8007");
  return 0;
}
// Keeps the events the commit tests are about. Event 28 also notes wdmUIStart as it stands at that
// moment, which shows whether the setting was written before or after the modules were told.
int HearEvent(DriverContext *ctx, DWORD event, void *, void *) {
  if (event >= 59 && event <= 62) g_heard.push_back("event " + std::to_string(event));
  if (event == 28) g_heard.push_back("event 28, wdmUIStart " + std::to_string(GetSettingRaw(ctx, kWdmUIStart, nullptr)));
  return 0;
}

// Handles nothing, so a command reaching this page has no effect beyond being seen in the queue.
INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class SheetCommitTest : public UiContextTest {
 protected:
  // Builds the sheet anew for each test. The recording is cleared after the module is registered,
  // so whatever an earlier test or the set-up left behind is gone.
  void SetUp() override {
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    HearFirst(ExtensionModule{0, nullptr, HearRequest, HearCommand, HearEvent}, true);
    g_heard.clear();
    // A sheet of the host's shape: OK and Cancel at its bottom, one page inside.
    sheet_ = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // OK spans 220 to 295 and Cancel begins at 310. The button test works out its expected places
    // from these numbers.
    ok_ = Button(IDOK, 220, 260, BS_DEFPUSHBUTTON);
    cancel_ = Button(IDCANCEL, 310, 260, 0);
    window_ = CreateDialogParamW(GetLanguageResourceDll(ctx_), MAKEINTRESOURCEW(1003), sheet_, PlainDialog, 0);
    ASSERT_NE(window_, nullptr);
    page_.pageId = 1003;
    // 0x0001 makes this a document page to the commit; the device page test uses a copy with
    // 0x0002.
    page_.flags = 0x0001;
    page_.window = window_;
  }
  // Each button starts with the same size and the label "OK", so a changed width or text is the
  // work of the code under test.
  HWND Button(WORD id, int x, int y, DWORD style) {
    // For a child window the menu argument carries the control id.
    return CreateWindowExW(0, u"Button", u"OK", WS_CHILD | WS_VISIBLE | style, x, y, 75, 23, sheet_,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }
  RECT Place(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    // A RECT is two points, so both corners go from screen to sheet coordinates in one call.
    MapWindowPoints(nullptr, sheet_, reinterpret_cast<POINT *>(&r), 2);
    return r;
  }
  std::u16string Label(HWND hwnd) {
    WCHAR text[128] = {};
    GetWindowTextW(hwnd, text, 128);
    return text;
  }
  std::u16string String(UINT id) {
    WCHAR text[KORV_SCRATCH_CHARS] = {};
    LoadResString(ctx_, id, text, KORV_SCRATCH_CHARS, TRUE);
    return text;
  }
  // The WM_COMMAND ids posted to the page, taken from the queue.
  std::vector<WPARAM> PostedCommands() {
    std::vector<WPARAM> ids;
    // The filter takes WM_COMMAND only and removes what it finds, so a second call returns just
    // what was posted since. Other messages stay in the queue.
    for (MSG m{}; PeekMessageW(&m, window_, WM_COMMAND, WM_COMMAND, PM_REMOVE);) ids.push_back(m.wParam);
    return ids;
  }

  HWND sheet_ = nullptr, ok_ = nullptr, cancel_ = nullptr, window_ = nullptr;
};

TEST_F(SheetCommitTest, ThePresetEditingSheetGetsItsSaveButtons) {
  // The top two bits pick the buttons. 0x80000000 alone turns OK into 11111, 0x40000000 alone
  // turns it into 22222, and both together make OK 22222 and add a separate 11111.
  struct Case {
    DWORD classes;
    WORD okId;
    UINT okLabel;
    bool extra;
  } cases[] = {
      {0xC0000000u, 22222, 373, true},
      {0x80000000u, 11111, 372, false},
      {0x40000000u, 22222, 373, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.classes);
    // The last pass has renumbered and widened OK, so it is made afresh. Once it is gone, a
    // remaining 11111 can only be the extra button of the pass with both bits.
    DestroyWindow(ok_);
    HWND old = GetDlgItem(sheet_, 11111);
    if (old != nullptr) DestroyWindow(old);
    ok_ = Button(IDOK, 220, 260, BS_DEFPUSHBUTTON);
    // Clears the 0x800000 a former pass set as well; otherwise the check at the end of the loop
    // would pass without the call doing anything.
    ClearChangeClass(ctx_, 0xFFFFFFFFu);
    AddChangeClass(ctx_, c.classes);
    FitSheetButtons(ctx_, window_);
    EXPECT_EQ(GetDlgCtrlID(ok_), c.okId);
    EXPECT_EQ(Label(ok_), String(c.okLabel));
    const RECT r = Place(ok_);
    // 220 + 75 = 295.
    EXPECT_EQ(r.right, 295) << "the right edge kept";
    // 75 * 4 / 3 = 100, so the left edge moves from 220 to 195.
    EXPECT_EQ(r.right - r.left, 100) << "4/3 as wide";
    EXPECT_EQ(r.top, 260);
    HWND save = GetDlgItem(sheet_, 11111);
    if (c.extra) {
      ASSERT_NE(save, nullptr);
      ASSERT_NE(save, ok_);
      const RECT s = Place(save);
      // The step from OK to Cancel is now 310 - 195 = 115, so the extra button begins at 195 - 115
      // = 80.
      EXPECT_EQ(s.left, 2 * r.left - 310) << "one OK-to-Cancel step left of OK";
      EXPECT_EQ(s.top, 260);
      EXPECT_EQ(s.right - s.left, 100);
      EXPECT_EQ(Label(save), String(372));
      EXPECT_EQ(GetWindowLongW(save, GWL_STYLE) & BS_DEFPUSHBUTTON, 0);
    } else {
      // With 0x80000000 alone the id 11111 belongs to OK itself; with 0x40000000 alone no control
      // has it.
      EXPECT_TRUE(save == nullptr || save == ok_);
    }
    // The two request bits are used up, and 0x800000 takes their place. That is the bit which
    // sends a later Apply to the save button first.
    EXPECT_EQ(GetChangeClass(ctx_) & 0xC0000000u, 0u);
    EXPECT_NE(GetChangeClass(ctx_) & 0x800000u, 0u);
  }
  // Without the two bits nothing is touched.
  ClearChangeClass(ctx_, 0xFFFFFFFFu);
  HWND plainOk = Button(IDOK, 220, 200, 0);
  (void)plainOk;
  FitSheetButtons(ctx_, window_);
  EXPECT_EQ(GetChangeClass(ctx_) & 0x800000u, 0u);
}

// Takes Apply through its outcomes in turn: sent to the save button, refused by a rule, checked
// only, and committed. wdmUIStart serves as the witness: it is set to 5 and must stay 5 until the
// real commit writes 1.
TEST_F(SheetCommitTest, ApplyFirstSavesThePresetThenRefusesOrCommitsOnTheFirstPageOnly) {
  ctx_->work->firstPageId = 1003;
  // The preset-save detour: no commit, the save button pressed later.
  SetSettingRaw(ctx_, kWdmUIStart, 5);
  AddChangeClass(ctx_, 0x800000u);
  // A property page's verdict goes into DWLP_MSGRESULT. Here a return of 1 goes with the refusing
  // code, and 0 further down with PSNRET_NOERROR.
  EXPECT_EQ(OnSheetApply(ctx_, &page_, window_), 1);
  EXPECT_EQ(GetWindowLongPtrW(window_, DWLP_MSGRESULT), PSNRET_INVALID_NOCHANGEPAGE);
  EXPECT_EQ(PostedCommands(), std::vector<WPARAM>{11111});
  Button(22222, 130, 260, 0);
  EXPECT_EQ(OnSheetApply(ctx_, &page_, window_), 1);
  EXPECT_EQ(PostedCommands(), std::vector<WPARAM>{22222}) << "the save-under-name button when the sheet has one";
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmUIStart, nullptr), 5u);
  EXPECT_EQ(ctx_->work->applying, 0u);
  ClearChangeClass(ctx_, 0x800000u);

  // A page whose own rules refuse keeps the sheet open.
  Page ruled = page_;
  // Done on a copy, so that page_ stays without rules for the commits below. The two settings then
  // clash under this page's rules, and the question that follows is answered with Cancel.
  ruled.featureIndex = 651;
  SetSettingValue(ctx_, kQdmMediaType, 15);
  SetSettingValue(ctx_, kQdmFuncSelectDuplex, 1);
  KorvWinAnswerMessageBox(IDCANCEL);
  EXPECT_EQ(OnSheetApply(ctx_, &ruled, window_), 1);
  EXPECT_EQ(GetWindowLongPtrW(window_, DWLP_MSGRESULT), PSNRET_INVALID_NOCHANGEPAGE);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmUIStart, nullptr), 5u);
  EXPECT_EQ(g_heard, std::vector<std::string>{"0x8007"});
  // The clash is undone so that it does not reach the commit.
  SetSettingValue(ctx_, kQdmFuncSelectDuplex, 0);
  g_heard.clear();

  // Not the first page: checked, not committed.
  ctx_->work->firstPageId = 1002;
  EXPECT_EQ(OnSheetApply(ctx_, &page_, window_), 0);
  EXPECT_EQ(GetWindowLongPtrW(window_, DWLP_MSGRESULT), PSNRET_NOERROR);
  // OK counts as pressed even though this page commits nothing.
  EXPECT_EQ(ctx_->work->okPressed, 1u);
  EXPECT_TRUE(g_heard.empty());
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmUIStart, nullptr), 5u);

  // The first document page commits and tells the modules.
  ctx_->work->firstPageId = 1003;
  // Gives the commit a change to take: afterwards no setting may count as changed.
  SetSettingValue(ctx_, kDmCopies, 3);
  EXPECT_EQ(OnSheetApply(ctx_, &page_, window_), 0);
  // The order matters, and so does the 1: the setting was already written when event 28 went out.
  const std::vector<std::string> heard = {"request 326", "event 28, wdmUIStart 1"};
  EXPECT_EQ(g_heard, heard);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmUIStart, nullptr), 1u);
  EXPECT_FALSE(HasChangedSettings(ctx_));
  EXPECT_EQ(ctx_->work->applying, 0u);
}

TEST_F(SheetCommitTest, ADevicePageWithChangedLocksTellsTheModulesAndStoresTheLockValues) {
  // A device page takes the other way through the commit. It depends on lockPageChanged and ends
  // in printer data instead of event 28.
  Page device = page_;
  device.pageId = 1011;
  device.flags = 0x0002;
  ctx_->work->firstPageId = 1011;
  ctx_->work->lockPageChanged = 1;
  ASSERT_EQ(GetLockInfo(ctx_), 0u);
  SetSettingRaw(ctx_, kQdmMediaType, 2);
  EXPECT_EQ(OnSheetApply(ctx_, &device, window_), 0);
  // Event 62 closes the row here, where no default is locked. With the locked default below, 61
  // comes in its place.
  const std::vector<std::string> heard = {"event 60", "event 59", "event 62"};
  EXPECT_EQ(g_heard, heard);
  EXPECT_EQ(ctx_->work->lockPageChanged, 0u);
  for (const char16_t *name : {u"LockTrayData", u"LockMediaData", u"LockPrnMethodData", u"LockColorData",
                               u"LockNUPPOSTKindData", u"LockNUPTypeData", u"LockDuplexTypeData"}) {
    DWORD type = 0, value = 0, needed = 0;
    EXPECT_EQ(GetPrinterDataW(handle_, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE *>(&value), sizeof value,
                              &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    // Only the medium was given a known value above, so the other names just have to be there.
    if (std::u16string(name) == u"LockMediaData") {
      EXPECT_EQ(value, 2u);
    }
  }
  // Unchanged locks: nothing told, nothing stored again.
  g_heard.clear();
  // The first commit cleared lockPageChanged, so the same call now finds nothing to do.
  EXPECT_EQ(OnSheetApply(ctx_, &device, window_), 0);
  EXPECT_TRUE(g_heard.empty());

  // A locked default: the settings become the default copy and the locked block is stored;
  // with the tray unlocked the small-tray lock is cleared.
  g_heard.clear();
  ctx_->work->lockPageChanged = 1;
  SetSettingRaw(ctx_, kQdmLock000InfoBitDefault, 1);
  SetSettingRaw(ctx_, kQdmLockInfoLockSmallPaperTray, 1);
  SetSettingRaw(ctx_, kQdmMediaType, 3);
  EXPECT_EQ(OnSheetApply(ctx_, &device, window_), 0);
  const std::vector<std::string> locked = {"event 60", "event 59", "event 61"};
  EXPECT_EQ(g_heard, locked);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmLockInfoLockSmallPaperTray, nullptr), 0u);
  EXPECT_EQ(GetDefaultSettingRaw(ctx_, kQdmMediaType, nullptr), 3u);
  DWORD type = 0, needed = 0;
  BYTE probe[4] = {};
  // Four bytes are too few for the block on purpose: the call then reports the full size in
  // needed, and only that is looked at.
  GetPrinterDataW(handle_, const_cast<LPWSTR>(u"LockDefaultData"), &type, probe, sizeof probe, &needed);
  EXPECT_GT(needed, 4u) << "the locked default block was stored";
}

// Entries are counted from 0 and preset numbers from 119, so Draft (entry 1) is preset 120 and
// Photo (entry 2) is 121. Saving under a name that is already stored asks first, then moves the
// current preset to that entry.
TEST_F(SheetCommitTest, SavingUnderANameChecksTheNameAgainstTheStoredPresets) {
  const std::u16string store = GetUserStorePath(ctx_);
  CreateDirectoryW(store.substr(0, store.rfind(u'\\')).c_str(), nullptr);
  ResetPresetCount(ctx_);
  AppendPresetEntry(ctx_, u"", u"Standard", u"");
  AppendPresetEntry(ctx_, u"", u"Draft", u"");
  AppendPresetEntry(ctx_, u"", u"Photo", u"");
  const char16_t *names[] = {u"Standard", u"Draft", u"Photo"};
  // Entry 0 gets no file; its name, Standard, is refused below without a question.
  for (DWORD n : {1u, 2u}) {
    SetItemString(ctx_, FindItemById(ctx_, kWdmPresetName), names[n]);
    ASSERT_TRUE(EnsureUserPresetFile(ctx_, n));
    ASSERT_TRUE(SavePresetSlot(ctx_, n));
  }
  ASSERT_EQ(FindPresetIndexByName(ctx_, u"Draft", -1), 1);
  ASSERT_EQ(FindPresetIndexByName(ctx_, u"draft", -1), -1) << "case counts";
  // An empty name and Standard each bring a plain warning. Draft brings a Yes/No question, where
  // No refuses and Yes goes on.
  struct Case {
    const char16_t *name;
    int answer;  // 0: no Yes/No box
    UINT message;
    bool refused;
  } cases[] = {
      {u"", 0, 10031, true},
      {u"Standard", 0, 10024, true},
      {u"Draft", IDNO, 10032, true},
      {u"Draft", IDYES, 10032, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)) + " " + std::to_string(c.answer));
    g_heard.clear();
    // Set again for each case, because an accepted save moves the number to 120.
    SetSettingValue(ctx_, kQdmPresetNo, 121);  // preset 2 is the current one
    SetControlString(ctx_, 2145, c.name);
    if (c.answer != 0) KorvWinAnswerMessageBox(c.answer);
    const int before = KorvWinMessageBoxCount();
    RunPresetSavingOk(ctx_, &page_, window_, 22222);
    ASSERT_EQ(KorvWinMessageBoxCount(), before + 1);
    KorvMessageBoxRecord box{};
    ASSERT_TRUE(KorvWinGetMessageBox(before, &box));
    // The record is compared up to 511 characters, so a longer resource text is cut to the same
    // length.
    EXPECT_EQ(std::u16string(box.text), String(c.message).substr(0, 511));
    EXPECT_EQ(std::u16string(box.caption), printer_);
    EXPECT_EQ(box.style, static_cast<UINT>(MB_ICONWARNING | (c.answer != 0 ? MB_YESNO : MB_OK)));
    // A refusal tells the modules and posts nothing. An accepted save is the reverse: the modules
    // hear nothing and 0x8003 is posted.
    EXPECT_EQ(g_heard, c.refused ? std::vector<std::string>{"0x8007"} : std::vector<std::string>{});
    EXPECT_EQ(PostedCommands(), c.refused ? std::vector<WPARAM>{} : std::vector<WPARAM>{0x8003});
    EXPECT_EQ(GetSettingValue(ctx_, kQdmPresetNo, nullptr), c.refused ? 121u : 120u);
  }
  // A new name with no preset selected appends an entry and saves into it; with the list
  // full nothing is written, where the new number would name the last preset.
  SetSettingValue(ctx_, kQdmPresetNo, 118);
  SetControlString(ctx_, 2145, u"Night");
  RunPresetSavingOk(ctx_, &page_, window_, 22222);
  // Three entries become four, so Night is entry 3 and its number 119 + 3 = 122.
  EXPECT_EQ(GetPresetCount(ctx_), 4u);
  EXPECT_EQ(FindPresetIndexByName(ctx_, u"Night", -1), 3);
  EXPECT_EQ(GetSettingValue(ctx_, kQdmPresetNo, nullptr), 122u);
  EXPECT_EQ(PostedCommands(), std::vector<WPARAM>{0x8003});
  while (GetPresetCount(ctx_) < 16) AppendPresetEntry(ctx_, u"", u"Filler", u"");
  // Entry 15 is the last of the sixteen. It gets a name of its own, so that a save landing there
  // would show.
  SetItemString(ctx_, FindItemById(ctx_, kWdmPresetName), u"Last");
  ASSERT_TRUE(EnsureUserPresetFile(ctx_, 15));
  ASSERT_TRUE(SavePresetSlot(ctx_, 15));
  SetSettingValue(ctx_, kQdmPresetNo, 118);
  SetControlString(ctx_, 2145, u"Overflow");
  RunPresetSavingOk(ctx_, &page_, window_, 22222);
  EXPECT_EQ(GetPresetCount(ctx_), 16u);
  EXPECT_EQ(FindPresetIndexByName(ctx_, u"Last", -1), 15) << "the last preset is not saved over";
  EXPECT_EQ(FindPresetIndexByName(ctx_, u"Overflow", -1), -1);
  // Without a save the follow-up command is not posted either.
  EXPECT_TRUE(PostedCommands().empty());

  // Another button opens the save dialog first, which answers cancelled: nothing is saved.
  const int before = KorvWinMessageBoxCount();
  RunPresetSavingOk(ctx_, &page_, window_, 2034);
  EXPECT_EQ(KorvWinMessageBoxCount(), before);
  EXPECT_TRUE(PostedCommands().empty());
}

}  // namespace
}  // namespace korvtest
