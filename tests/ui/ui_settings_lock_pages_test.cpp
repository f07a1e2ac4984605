// The settings lock module's page half on the sample printer's full context: the lock dialog
// (its texts, the N-up text, the confirmed OK, the resolution and N-up-for-all boxes) driven
// by messages on the library's own dialog template, and the locked-defaults summary.
#include <string>
#include <vector>

#include "modules/modules.h"
#include "modules/settings_lock_pages.h"
#include "pages/page_seams.h"
#include "pages/sub_dialogs.h"
#include "platform_test/window_driver.h"
#include "persistence/user_store.h"
#include "platform/comctl.h"
#include "services/ini_access.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

// Drives the settings-lock handler OnSettingsLockCommand directly: a test opens a page on its
// dialog template, hands the handler messages through Send or Click, and reads the outcome from
// settings, control texts and the recorded message boxes. SetUp puts counting stubs in place of
// the page refresh and the control-type command, so a test can tell that the handler asked for
// them without having their effects. The last test takes the stubs out again and opens the dialogs
// through RunSubDialog instead. The counters are globals shared by stubs and tests, so they have
// to be zeroed before each count.
int g_lockRefreshes = 0;
int g_typeCommands = 0;
void CountLockRefresh(DriverContext *, Page *, DWORD) { ++g_lockRefreshes; }
// Returning FALSE leaves every message to the dialog manager's default handling, so the page does
// nothing by itself and the tests decide what the lock handler gets.
INT_PTR CALLBACK LockPlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT CountTypeCommand(DriverContext *, Page *, Control *, WPARAM, LPARAM) {
  ++g_typeCommands;
  return 0;
}

class SettingsLockPagesTest : public UiContextTest {
 protected:
  // An ASSERT in the base SetUp returns from that function only, so the failure is asked for here
  // before the context is used. The counters outlive a test and start again from zero.
  void SetUp() override {
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    g_lockRefreshes = g_typeCommands = 0;
    seams_.refreshPage = CountLockRefresh;
    SetPageSeamsOverride(&seams_);
    services_.dispatchControlCommand = CountTypeCommand;
    SetModulePageServices(&services_);
  }
  // The services pointer leads to a member of this fixture, so it is withdrawn before the fixture
  // goes away. The base class comes last, as it came first in SetUp.
  void TearDown() override {
    SetModulePageServices(nullptr);
    ForgetPageWindows();
    UiContextTest::TearDown();
  }
  Page *Open(WORD pageId) { return OpenPlainPage(pageId, nullptr, LockPlainDialog); }
  // Control id 0 stands for a message to the dialog itself and passes a null control. A control
  // that is not found is recorded as a failure without stopping, and the handler is still called
  // with null.
  int Send(Page *page, WORD controlId, UINT message, WPARAM wParam = 0) {
    Control *control = controlId != 0 ? FindControlByDlgItem(ctx_, page, controlId) : nullptr;
    if (controlId != 0 && control == nullptr) ADD_FAILURE() << "no control " << controlId;
    return OnSettingsLockCommand(ctx_, page, control, message, wParam, 0, nullptr);
  }
  // The id alone as wParam leaves the high word 0, which is BN_CLICKED, so this has the form of a
  // button's click notification.
  int Click(Page *page, WORD controlId) { return Send(page, controlId, WM_COMMAND, controlId); }
  std::u16string Text(Page *page, WORD id) {
    WCHAR text[1025] = {};
    GetDlgItemTextW(page->window, id, text, 1025);
    return text;
  }
  std::u16string String(UINT id) {
    WCHAR text[1025] = {};
    LoadResString(ctx_, id, text, 1025, TRUE);
    return text;
  }
  std::u16string ItemText(DWORD id) {
    WCHAR text[1025] = {};
    GetItemString(ctx_, FindItemById(ctx_, id), text);
    return text;
  }

  PageSeams seams_{};
  ModulePageServices services_{};
};

// The same OK is sent twice, once with each answer to the confirmation box. Answered Cancel, the
// handler returns 1 and takes nothing over; answered OK, it returns 0, copies the 13 from the
// resolution lock into the lock info and marks the lock page changed.
TEST_F(SettingsLockPagesTest, OkIsConfirmedBeforeTheLocksAreTaken) {
  Page *page = Open(4031);
  ASSERT_NE(page, nullptr);
  struct Case {
    int answer;
    int result;
    ULONGLONG lockedResolution;  // 1208 afterwards
    DWORD changed;
  };
  const Case cases[] = {{IDCANCEL, 1, 0, 0}, {IDOK, 0, 13, 1}};
  for (const Case &c : cases) {
    // Both values are put back on each pass, so a 13 or a 1 found afterwards was written by this
    // pass.
    SetSettingRaw(ctx_, kWdmLock007Info, 0);
    SetSettingRaw(ctx_, kQdmLockDstResolutionBoth, 13);
    ctx_->work->lockPageChanged = 0;
    const int before = KorvWinMessageBoxCount();
    // The answer is queued first, because the box comes up and is answered inside the Send call.
    KorvWinAnswerMessageBox(c.answer);
    EXPECT_EQ(Send(page, 0, WM_COMMAND, IDOK), c.result) << c.answer;
    EXPECT_EQ(GetSettingRaw(ctx_, kWdmLock007Info, nullptr), c.lockedResolution);
    EXPECT_EQ(ctx_->work->lockPageChanged, c.changed);
    // Records count from 0, so the count taken before the call is also the index of the new box:
    // with 3 boxes shown so far, the next one is record 3.
    ASSERT_EQ(KorvWinMessageBoxCount(), before + 1);
    KorvMessageBoxRecord box{};
    KorvWinGetMessageBox(before, &box);
    EXPECT_EQ(std::u16string(box.text), String(12034));
    // Only these bits are compared (0x1 | 0x30 = 0x31), so further style bits in the box do not
    // matter.
    EXPECT_EQ(box.style & (MB_OKCANCEL | MB_ICONWARNING), static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
    EXPECT_EQ(std::u16string(box.caption), std::u16string(GetPrinterName(ctx_)));
  }
  // Cancel of the dialog itself asks nothing.
  const int before = KorvWinMessageBoxCount();
  EXPECT_EQ(Send(page, 0, WM_COMMAND, IDCANCEL), 0);
  EXPECT_EQ(KorvWinMessageBoxCount(), before);
}

TEST_F(SettingsLockPagesTest, OpeningShowsTheLockedValuesAndTheCurrentPreset) {
  const std::u16string store = GetUserStorePath(ctx_);
  const std::u16string section = GetStoreSectionName(ctx_);
  // Cuts the store path at its last backslash to get the folder. The result is not looked at,
  // since the folder may already be there.
  CreateDirectoryW(store.substr(0, store.rfind(u'\\')).c_str(), nullptr);
  WriteIniString(section.c_str(), u"PresetList2Name", u"Office", store.c_str());
  WriteIniString(section.c_str(), u"PresetList2Comment", u"two-sided", store.c_str());
  Page *page = Open(4031);
  ASSERT_NE(page, nullptr);
  SetSettingRaw(ctx_, kWdmLock001Info, 7);  // tray: automatic
  SetSettingRaw(ctx_, kWdmLock008Info, 1);  // colour: monochrome
  SetSettingRaw(ctx_, kWdmLock003Info, 2);  // N-up: 4 in 1
  // With the all-kinds bit off, the N-up text is the single locked kind checked at the end.
  SetSettingRaw(ctx_, kQdmLock000InfoBitNupKindAll, 0);
  struct Case {
    ULONGLONG preset;
    const char16_t *name, *comment;
  };
  // Preset numbers start at 119 for entry 0, so 121 is entry 2, the one written above. 118 lies
  // below the first entry and 135 (119 + 16) past the sixteenth, and both must give empty texts.
  const Case cases[] = {{121, u"Office", u"two-sided"}, {118, u"", u""}, {135, u"", u""}};
  for (const Case &c : cases) {
    SetSettingValue(ctx_, kQdmPresetNo, c.preset);
    // A leftover name shows that the handler really writes the empty one. The comment needs no
    // such help: the first case leaves "two-sided" in it for the second to clear.
    SetItemString(ctx_, FindItemById(ctx_, kWdmPresetName), u"stale");
    EXPECT_EQ(Send(page, 0, WM_INITDIALOG), 0);
    EXPECT_EQ(ItemText(kWdmPresetName), c.name) << c.preset;
    EXPECT_EQ(ItemText(kWdmPresetComment), c.comment) << c.preset;
  }
  // These texts follow the lock values and not the preset, so one look after the loop is enough.
  EXPECT_EQ(Text(page, 4110), u"Auto Select");
  EXPECT_EQ(Text(page, 4122), u"Black and White");
  EXPECT_EQ(Text(page, 4118), u"4 pages per sheet");
}

// The page's control whose rule feature has this name.
Control *Named(DriverContext *ctx, WORD pageId, const char *name) {
  // Either lookup may fail. The result is then null, which the caller asserts on before using the
  // control.
  const RuleFeature *feature = FindRuleFeatureByName(name);
  Page *page = FindPageById(ctx, pageId);
  return feature != nullptr && page != nullptr ? FindControlById(ctx, page, feature->featureIndex) : nullptr;
}

TEST_F(SettingsLockPagesTest, NupForAllKindsListsEveryKindTheRulesAllow) {
  Page *page = Open(4031);
  ASSERT_NE(page, nullptr);
  SetSettingRaw(ctx_, kWdmLock003Info, 1);
  HWND box = GetDlgItem(page->window, 4119);
  ASSERT_NE(box, nullptr);
  // Makes the box and the setting disagree, clicks, and returns the N-up text. With the setting
  // left at 1 a second run would find nothing to change, and the handler would return 0 without
  // touching the text.
  auto checkAll = [&]() {
    SetSettingValue(ctx_, kQdmLock000InfoBitNupKindAll, 0);
    // BM_SETCHECK changes the mark without sending a notification, so the click has to be sent
    // separately.
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    g_lockRefreshes = g_typeCommands = 0;
    EXPECT_EQ(Click(page, 4119), 1);
    EXPECT_EQ(GetSettingValue(ctx_, kQdmLock000InfoBitNupKindAll, nullptr), 1u);
    EXPECT_EQ(g_typeCommands, 1);
    EXPECT_EQ(g_lockRefreshes, 1);
    return Text(page, 4118);
  };
  // One kind to a line, parted by CR LF, with no line break after the last.
  EXPECT_EQ(checkAll(), u"2 pages per sheet\r\n4 pages per sheet\r\n9 pages per sheet\r\n16 pages per sheet");
  // A list one of whose options a rule disables: the sample's media list, whose transparency
  // needs the bypass tray, put in place of the N-up kinds.
  Control *kinds = Named(ctx_, 1003, "QPD_IDC_EDIT_CHOICE_NUP_KIND");
  Control *media = Named(ctx_, 1001, "QPD_IDC_PRESET_CHOICE_MEDIATYPE");
  ASSERT_NE(kinds, nullptr);
  ASSERT_NE(media, nullptr);
  const void *bound = kinds->ruleNode;
  // The handler takes its options from the control's rule node, so with the media list's node in
  // place it lists media names.
  kinds->ruleNode = media->ruleNode;
  // With the bypass tray present (1) all five media are listed; without it (0) the rule takes
  // Transparency out and leaves four.
  const std::pair<ULONGLONG, const char16_t *> cases[] = {
      {1, u"Plain\r\nRecycled\r\nThick\r\nTransparency\r\nLetterhead"},
      {0, u"Plain\r\nRecycled\r\nThick\r\nLetterhead"},
  };
  for (const auto &c : cases) {
    SetSettingValue(ctx_, kQdmSourceOptionTypeManual, c.first);
    EXPECT_EQ(checkAll(), c.second) << c.first;
  }
  // The checks since the swap are EXPECTs, which do not leave the test, so the node is put back
  // even after a failure.
  kinds->ruleNode = bound;
  // The box as the setting already says: left to the control type.
  EXPECT_EQ(Click(page, 4119), 0);
  // Unchecked again: the locked kind alone.
  SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
  EXPECT_EQ(Click(page, 4119), 1);
  // The locked kind is still the 1 set at the start, which reads as 2 pages per sheet.
  EXPECT_EQ(Text(page, 4118), u"2 pages per sheet");
}

TEST_F(SettingsLockPagesTest, ResolutionBoxSetsItsLockBitAndOtherPagesAreLeftAlone) {
  Page *page = Open(4031);
  ASSERT_NE(page, nullptr);
  HWND box = GetDlgItem(page->window, 4115);
  ASSERT_NE(box, nullptr);
  // Unchecked comes last and leaves the bit at 0, which the mismatched command below relies on.
  for (WPARAM state : {BST_CHECKED, BST_UNCHECKED}) {
    SendMessageW(box, BM_SETCHECK, state, 0);
    EXPECT_EQ(Click(page, 4115), 1);
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmLock000InfoBitResolution, nullptr), state == BST_CHECKED ? 1u : 0u);
  }
  // A command of another control id than the one it says is not looked at.
  SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  // The box is checked while the bit is 0, so a handler that looked at it here would set the bit.
  EXPECT_EQ(Send(page, 4115, WM_COMMAND, 4116), 0);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmLock000InfoBitResolution, nullptr), 0u);
  // The default button: the type command, the N-up text, a refresh.
  g_lockRefreshes = g_typeCommands = 0;
  EXPECT_EQ(Click(page, 3158), 1);
  EXPECT_EQ(g_typeCommands, 1);
  EXPECT_EQ(g_lockRefreshes, 1);
  // The same message on another page is not the lock dialog's.
  Page *other = Open(1002);
  ASSERT_NE(other, nullptr);
  // On page 4031 this OK would bring up the confirmation. On another page, or with no page at all,
  // the handler returns 0.
  EXPECT_EQ(OnSettingsLockCommand(ctx_, other, nullptr, WM_COMMAND, IDOK, 0, nullptr), 0);
  EXPECT_EQ(OnSettingsLockCommand(ctx_, nullptr, nullptr, WM_COMMAND, IDOK, 0, nullptr), 0);
}

TEST_F(SettingsLockPagesTest, SummaryListShowsTheLockedDefaults) {
  Page *page = Open(4032);
  ASSERT_NE(page, nullptr);
  HWND list = GetDlgItem(page->window, 3164);
  ASSERT_NE(list, nullptr);
  // Emptied first, so that the text read back can only come from the paint message.
  SetWindowTextW(list, u"");
  EXPECT_EQ(Send(page, 3164, WM_PAINT), 0);
  WCHAR text[SUMMARY_TEXT_CHARS] = {};
  GetWindowTextW(list, text, SUMMARY_TEXT_CHARS);
  WCHAR expected[SUMMARY_TEXT_CHARS] = {};
  BuildSummaryText(ctx_, GetSummaryDefinition(SUMMARY_LOCKED), expected, SUMMARY_TEXT_CHARS);
  // Two empty strings would also be equal, so the expected summary must have some text.
  EXPECT_NE(expected[0], 0);
  EXPECT_EQ(std::u16string(text), std::u16string(expected));
}


// Opened as the pages open them, the locked-defaults and version dialogs show their summaries
// in their lists (plain labels whose text only the modules' refresh gives).
struct SummaryRead {
  WORD list;
  std::u16string text;
};
// Called on the opened modal dialog. It has to end the dialog itself, or RunSubDialog would not
// return; the context points to the caller's local, which outlives that call.
void ReadSummaryAndClose(void *context, HWND dialog) {
  SummaryRead *read = static_cast<SummaryRead *>(context);
  WCHAR text[SUMMARY_TEXT_CHARS] = {};
  GetDlgItemTextW(dialog, read->list, text, SUMMARY_TEXT_CHARS);
  read->text = text;
  EndDialog(dialog, IDCANCEL);
}

TEST_F(SettingsLockPagesTest, SummaryDialogsOpenedShowTheirSummaries) {
  // With the counting stubs in place a refresh would only raise a counter and the lists would stay
  // without their summaries.
  SetPageSeamsOverride(nullptr);
  SetModulePageServices(nullptr);
  struct Case {
    WORD dialog, list;
    DWORD summary;
  };
  const Case cases[] = {{4032, 3164, SUMMARY_LOCKED}, {4027, 3086, SUMMARY_VERSION}};
  for (const Case &c : cases) {
    SummaryRead read{c.list, u""};
    // Registered before the dialog opens, because RunSubDialog does not come back until it has
    // closed. The key is the dialog's number, as in "dialog 4032".
    KorvWinOnModal(("dialog " + std::to_string(c.dialog)).c_str(), ReadSummaryAndClose, &read);
    RunSubDialog(ctx_, SUB_DIALOG_MODAL, c.dialog, nullptr);
    WCHAR expected[SUMMARY_TEXT_CHARS] = {};
    BuildSummaryText(ctx_, GetSummaryDefinition(c.summary), expected, SUMMARY_TEXT_CHARS);
    EXPECT_NE(expected[0], 0);
    EXPECT_EQ(read.text, std::u16string(expected)) << c.dialog;
  }
}

}  // namespace
}  // namespace korvtest
