// The value-change path on the sample printer's full context: a control bound to the duplex
// feature with its media conflict, answered each way; the rule paths that count as accepted
// or refused; the deferred box of a numeric edit; the print-method exceptions; the preset
// follow-up of a Transact; the Transact guard; a missing alert record; the staple conflict's
// Yes/No answer.
#include <string>
#include <vector>

#include "context/context_create.h"
#include "extension_module.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "pages/page_framework.h"
#include "pages/page_seams.h"
#include "pages/page_setup.h"
#include "pages/value_change.h"
#include "settings/generated/setting_ids.h"
#include "services/resource_libraries.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

// Runs value changes through ChangeControlValue, ShowRuleAlert and ApplyRuleTransact and checks
// what stands afterwards. The controls are built by hand around feature nodes of the context or
// around altered copies of them. Results are read from the return value, the settings, the
// recorded message boxes, the messages posted to the window and the lines that the listening
// module adds to g_heard. An answer has to be given before the call that raises the box, because
// that call comes back only with the box already answered.
constexpr DWORD kDuplexFeature = 651;
constexpr DWORD kStapleFeature = 680;
constexpr WORD kThick = 15, kPlain = 10, kFinisherShift = 26;
constexpr WORD kDuplexAlert = 395;
constexpr WORD kNormal = 53, kStored = 56;  // print methods

// Both callbacks append to one list, so a test can check the order across them: a refusal is heard
// as event 42 first and command 0x8007 second.
struct Heard {
  std::vector<std::string> lines;
} g_heard;

int HearCommand(DriverContext *, Page *, Control *, UINT message, WPARAM wParam, LPARAM lParam, void *) {
  if (message == PAGE_CMD_CHANGE_REFUSED)
    g_heard.lines.push_back("0x8007 " + std::to_string(wParam) + " " + std::to_string(lParam));
  return 0;
}
int HearEvent(DriverContext *, DWORD event, void *parameter, void *) {
  if (event == PAGE_EVENT_CHANGE_REFUSED) g_heard.lines.push_back("event 42");
  if (event == PAGE_EVENT_TRANSACT) {
    // The parameter is cast for this event only; event 42 is noted without looking at it.
    const PageFeatureEvent *e = static_cast<const PageFeatureEvent *>(parameter);
    g_heard.lines.push_back("event 47 " + std::to_string(static_cast<const FeatureNode *>(e->feature)->featureIndex));
  }
  return 0;
}

int g_subDialogs = 0;
INT CountSubDialog(DriverContext *, DWORD, WORD, HWND) {
  // Answers like a cancelled dialog without opening a window, so the guard test can check that the
  // count stayed 0.
  ++g_subDialogs;
  return IDCANCEL;
}

class ValueChangeTest : public UiContextTest {
 protected:
  void SetUp() override {
    UiContextTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only; without this check the
    // set-up would go on with a context that may not be usable.
    if (HasFatalFailure()) return;
    HearFirst(ExtensionModule{0, nullptr, nullptr, HearCommand, HearEvent}, true);
    // googletest makes a new fixture object for each test, but these globals live on, so what an
    // earlier test left is cleared here.
    g_heard = Heard();
    g_subDialogs = 0;
    window_ = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    page_.pageId = 1003;
    page_.window = window_;
    duplex_ = Bound(kDuplexFeature, 2500);
  }
  // A hand-made control bound to the rule feature and its setting.
  Control Bound(DWORD featureIndex, WORD dlgItemId) {
    Control control{};
    control.dlgItemId = dlgItemId;
    control.ruleNode = FindFeatureByIndex(featureIndex, ctx_);
    const FeatureNode *node = static_cast<const FeatureNode *>(control.ruleNode);
    // A feature that is not found leaves ruleNode and item both null instead of reading through a
    // null node.
    control.item = node != nullptr ? FindItemById(ctx_, node->settingId) : nullptr;
    return control;
  }
  ULONGLONG Value(DWORD id) { return GetSettingValue(ctx_, id, nullptr); }
  KorvMessageBoxRecord Box(int index) {
    // The index counts from 0, so the box count taken before a call is the index of the first box
    // that call raises.
    KorvMessageBoxRecord box{};
    EXPECT_TRUE(KorvWinGetMessageBox(index, &box));
    return box;
  }

  HWND window_ = nullptr;
  Control duplex_{};
};

// Both passes change duplex from 0 to 1 while the media is 15. Cancel returns 1, puts duplex back
// to 0 and leaves the media alone. OK returns 0, keeps duplex at 1 and moves the media to 10; no
// event 47 is heard then, unlike a change without a conflict.
TEST_F(ValueChangeTest, TheDuplexMediaConflictAnsweredCancelRollsBackAndOkUsesPlainPaper) {
  ASSERT_NE(duplex_.ruleNode, nullptr);
  ASSERT_NE(duplex_.item, nullptr);
  struct Case {
    int answer;
    INT result;
    ULONGLONG duplex, media;
    std::vector<std::string> heard;
  } cases[] = {
      {IDCANCEL, 1, 0, kThick, {"event 42", "0x8007 395 0"}},
      {IDOK, 0, 1, kPlain, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    const int before = KorvWinMessageBoxCount();
    g_heard = Heard();
    SetSettingValue(ctx_, kQdmFuncSelectDuplex, 0);
    SetSettingValue(ctx_, kQdmMediaType, kThick);
    KorvWinAnswerMessageBox(c.answer);
    EXPECT_EQ(ChangeControlValue(ctx_, &page_, &duplex_, 1), c.result);
    // This check is fatal because the record at index `before` exists only if a box came up.
    ASSERT_EQ(KorvWinMessageBoxCount(), before + 1);
    const KorvMessageBoxRecord box = Box(before);
    EXPECT_EQ(box.style, static_cast<UINT>(MB_ICONEXCLAMATION | MB_OKCANCEL));
    EXPECT_EQ(std::u16string(box.caption), u"KORV Sample Laser");
    EXPECT_EQ(box.owner, window_);
    EXPECT_EQ(Value(kQdmFuncSelectDuplex), c.duplex);
    EXPECT_EQ(Value(kQdmMediaType), c.media);
    EXPECT_EQ(g_heard.lines, c.heard);
    MSG paint{};
    EXPECT_TRUE(PeekMessageW(&paint, window_, WM_PAINT, WM_PAINT, PM_REMOVE)) << "the owner repaints after the box";
  }
  // The text is message 10019 of the language library.
  const Alert *alert = FindAlertById(ctx_, kDuplexAlert);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->messageId, 10019);
  EXPECT_EQ(alert->captionId, 0);
}

TEST_F(ValueChangeTest, WithoutAConflictTheTransactRunsAndPlainMediaRaisesNoBox) {
  SetSettingValue(ctx_, kQdmMediaType, kPlain);
  EXPECT_EQ(ChangeControlValue(ctx_, &page_, &duplex_, 1), 0);
  EXPECT_EQ(KorvWinMessageBoxCount(), 0);
  EXPECT_EQ(Value(kQdmFuncSelectDuplex), 1u);
  // The same list is compared again after the write without a rule, which proves that no second
  // event came.
  const std::vector<std::string> heard = {"event 47 651"};
  EXPECT_EQ(g_heard.lines, heard);
  // A control without a rule feature only writes.
  Control plain = duplex_;
  plain.ruleNode = nullptr;
  EXPECT_EQ(ChangeControlValue(ctx_, &page_, &plain, 0), 0);
  EXPECT_EQ(Value(kQdmFuncSelectDuplex), 0u);
  EXPECT_EQ(g_heard.lines, heard);
  EXPECT_EQ(ChangeControlValue(ctx_, nullptr, &duplex_, 1), 0) << "no page: nothing";
  // A missing page returns 0 just as an accepted change does, so the unchanged value is what shows
  // that nothing was written.
  EXPECT_EQ(Value(kQdmFuncSelectDuplex), 0u);
}

// The rule paths over copies of the duplex feature's row with one Alert entry changed.
TEST_F(ValueChangeTest, TheAnswerAndTheEntrysStyleDecideWhatStands) {
  const FeatureNode *node = static_cast<const FeatureNode *>(duplex_.ruleNode);
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->ruleRow, nullptr);
  // The row holds the entry's address as an integer, hence the cast; the loop below stores the
  // address of its own entry the same way.
  const RuleAlertEntry *real = reinterpret_cast<const RuleAlertEntry *>(static_cast<UINT_PTR>(node->ruleRow->alert));
  ASSERT_NE(real, nullptr);
  struct Case {
    // Icon, buttons and alertId go into the entry, type into the control and method into the
    // settings; alertId 0 is replaced below. With MB_OK there is nothing to choose, so the icon
    // decides: a warning refuses (1), information accepts (0). Print method 56 turns the same
    // warning with message 10011 into an acceptance.
    const char *what;
    WORD icon, buttons, alertId, type;
    ULONGLONG method;
    int answer;
    INT result;
    int boxes;
    ULONGLONG duplex;
  } cases[] = {
      {"MB_OK warning", MB_ICONWARNING, MB_OK, kDuplexAlert, 0, kNormal, IDOK, 1, 1, 0},
      {"MB_OK information", MB_ICONINFORMATION, MB_OK, kDuplexAlert, 0, kNormal, IDOK, 0, 1, 1},
      {"numeric edit", MB_ICONEXCLAMATION, MB_OKCANCEL, kDuplexAlert, CONTROL_TYPE_NUMERIC_EDIT, kNormal, IDCANCEL, 0, 0, 1},
      {"missing alert record", MB_ICONEXCLAMATION, MB_OKCANCEL, 999, 0, kNormal, IDOK, 1, 0, 0},
      {"message 10011 with another print method", MB_ICONWARNING, MB_OK, 0, 0, kNormal, IDOK, 1, 1, 0},
      {"print method 56, message 10011", MB_ICONWARNING, MB_OK, 0, 0, kStored, IDOK, 0, 1, 1},
  };
  // An alert record with message 10011 for the print-method row.
  const Alert *any = FindAlertById(ctx_, kDuplexAlert);
  ASSERT_NE(any, nullptr);
  WORD method10011 = 0;
  // The loop runs to the end of the table, so the last match counts, and a 0 left standing means
  // that there was none.
  for (WORD i = 0; i < ctx_->alerts->count; ++i)
    if (ctx_->alerts->entries[i].messageId == 10011) method10011 = static_cast<WORD>(ctx_->alerts->entries[i].alertId);
  ASSERT_NE(method10011, 0) << "the alert table names message 10011";
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    if (c.alertId == 0) c.alertId = method10011;
    const int before = KorvWinMessageBoxCount();
    g_heard = Heard();
    RuleAlertEntry entry = *real;
    // Cutting the chain leaves this entry as the only one that can fire, so the case's icon and
    // buttons decide the outcome.
    entry.next = nullptr;
    entry.icon = c.icon;
    entry.buttons = c.buttons;
    entry.message = c.alertId;
    ExclusiveRow row = *node->ruleRow;
    row.alert = reinterpret_cast<UINT_PTR>(&entry);
    // Entry, row and node are local copies linked to each other, so the context's own tables stay
    // unchanged. They have to live through the call and the comparison of the posted address
    // below.
    FeatureNode copy = *node;
    copy.ruleRow = &row;
    Control control = duplex_;
    control.ruleNode = &copy;
    control.typeCode = c.type;
    SetSettingValue(ctx_, kQdmFuncSelectDuplex, 0);
    SetSettingValue(ctx_, kQdmMediaType, kThick);
    SetSettingValue(ctx_, kQdmPrnMethod, c.method);
    if (c.boxes != 0) KorvWinAnswerMessageBox(c.answer);
    EXPECT_EQ(ChangeControlValue(ctx_, &page_, &control, 1), c.result);
    EXPECT_EQ(KorvWinMessageBoxCount(), before + c.boxes);
    EXPECT_EQ(Value(kQdmFuncSelectDuplex), c.duplex);
    EXPECT_EQ(Value(kQdmPrnMethod), c.method);
    MSG deferred{};
    const bool posted = PeekMessageW(&deferred, window_, PAGE_MSG_DEFERRED_CONFLICT, PAGE_MSG_DEFERRED_CONFLICT, PM_REMOVE);
    EXPECT_EQ(posted, c.type == CONTROL_TYPE_NUMERIC_EDIT);
    // For a numeric edit the change stands at first (result 0, duplex 1) and no box appears. The
    // posted message names the control by item id and the entry by address.
    if (posted) {
      EXPECT_EQ(deferred.wParam, duplex_.dlgItemId);
      EXPECT_EQ(deferred.lParam, reinterpret_cast<LPARAM>(&entry));
    }
    // Takes out whatever else was posted, so the next case starts with an empty queue.
    for (MSG m{}; PeekMessageW(&m, window_, 0, 0, PM_REMOVE);) {
    }
    // A refusal brings event 42 and command 0x8007, even for the missing record, which shows no
    // box. The accepted changes of this table are silent.
    EXPECT_EQ(g_heard.lines.size(), c.result == 1 ? 2u : 0u);
  }
}

// The call returns the button pressed, or 0 where no box is raised. It runs the answer's action,
// media 15 to 10, but leaves the feature's own value at 1.
TEST_F(ValueChangeTest, ARuleAlertAsksAndRunsTheAnswerWithoutRollingBack) {
  SetSettingValue(ctx_, kQdmMediaType, kPlain);
  SetSettingValue(ctx_, kQdmFuncSelectDuplex, 1);
  const int before = KorvWinMessageBoxCount();
  EXPECT_EQ(ShowRuleAlert(ctx_, &page_, duplex_.ruleNode), 0) << "no Alert fires";
  EXPECT_EQ(KorvWinMessageBoxCount(), before);
  SetSettingValue(ctx_, kQdmMediaType, kThick);
  KorvWinAnswerMessageBox(IDOK);
  EXPECT_EQ(ShowRuleAlert(ctx_, &page_, duplex_.ruleNode), IDOK);
  EXPECT_EQ(KorvWinMessageBoxCount(), before + 1);
  EXPECT_EQ(Value(kQdmMediaType), kPlain) << "the answer's action ran";
  EXPECT_EQ(Value(kQdmFuncSelectDuplex), 1u);
  EXPECT_EQ(ShowRuleAlert(ctx_, &page_, nullptr), 0);
}

TEST_F(ValueChangeTest, TheStapleConflictAnsweredYesSetsTheFinisherBinAndStillDropsTheStaples) {
  Control staple = Bound(kStapleFeature, 2501);
  ASSERT_NE(staple.ruleNode, nullptr);
  SetSettingValue(ctx_, kQdmOutputTrayID, 0);
  SetSettingValue(ctx_, kQdmFuncSelectStaple, 0);
  KorvWinAnswerMessageBox(IDYES);
  // Yes runs its action, tray 0 to 26, and the change is still refused with 1. OK in the duplex
  // conflict also runs an action but lets the change stand.
  EXPECT_EQ(ChangeControlValue(ctx_, &page_, &staple, 1), 1);
  ASSERT_EQ(KorvWinMessageBoxCount(), 1);
  EXPECT_EQ(Box(0).style, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
  EXPECT_EQ(Value(kQdmOutputTrayID), kFinisherShift);
  EXPECT_EQ(Value(kQdmFuncSelectStaple), 0u);
}

TEST_F(ValueChangeTest, ATransactThatDropsThePresetClearsItsNameAndMovesTheList) {
  // Page 1001 with its preset list: a Transact setting qdmPresetNo to 118.
  Page *presets = FindPageById(ctx_, 1001);
  ASSERT_NE(presets, nullptr);
  ctx_->activePageId = 1001;
  HWND window = CreateDialogParamW(GetLanguageResourceDll(ctx_), MAKEINTRESOURCEW(1001), nullptr, PageDialogProc,
                                   reinterpret_cast<LPARAM>(ctx_));
  ASSERT_NE(window, nullptr);
  KorvWinPump();
  // The starting values all differ from the expected end, so each effect of the follow-up shows:
  // preset 122, both strings filled, row 3 selected.
  SetSettingValue(ctx_, kQdmPresetNo, 122);
  SetItemString(ctx_, FindItemById(ctx_, kWdmPresetName), u"Draft");
  SetItemString(ctx_, FindItemById(ctx_, kWdmPresetComment), u"fast");
  SendDlgItemMessageW(window, 2001, LB_SETCURSEL, 3, 0);
  // The feature's Transact is a copy of the duplex row's whose one action writes 118.
  const FeatureNode *node = static_cast<const FeatureNode *>(duplex_.ruleNode);
  ExclusiveRow row = *node->ruleRow;
  // With alert 0 no conflict can stop the change, and with transact 0 the row brings no action of
  // its own; the write of 118 comes from Dropper.
  row.alert = 0;
  row.transact = 0;
  FeatureNode copy = *node;
  copy.ruleRow = &row;
  Control control = duplex_;
  control.ruleNode = &copy;
  // Without a Transact nothing moves; with one the follow-up runs.
  EXPECT_EQ(ChangeControlValue(ctx_, presets, &control, 0), 0);
  EXPECT_EQ(Value(kQdmPresetNo), 122u);
  struct Dropper {
    static INT Transact(DriverContext *ctx, Page *, const void *, LONG) {
      SetSettingValue(ctx, kQdmPresetNo, 118);
      return 0;
    }
  };
  PageSeams seams{};
  seams.applyRuleTransact = Dropper::Transact;
  SetPageSeamsOverride(&seams);
  EXPECT_EQ(ChangeControlValue(ctx_, presets, &control, 1), 0);
  // Dropper writes nothing but the number, so the emptied strings and the lost selection below
  // come from the follow-up in ChangeControlValue.
  EXPECT_EQ(Value(kQdmPresetNo), 118u);
  WCHAR text[KORV_SCRATCH_CHARS] = {};
  GetItemString(ctx_, FindItemById(ctx_, kWdmPresetName), text);
  EXPECT_EQ(std::u16string(text), u"");
  GetItemString(ctx_, FindItemById(ctx_, kWdmPresetComment), text);
  EXPECT_EQ(std::u16string(text), u"");
  EXPECT_EQ(SendDlgItemMessageW(window, 2001, LB_GETCURSEL, 0, 0), LB_ERR) << "row 65535: nothing selected";
  DestroyWindow(window);
}

TEST_F(ValueChangeTest, TheTransactGuardKeepsAnOpenDialogsFeatureFromRunningAgain) {
  PageSeams seams{};
  seams.runSubDialog = CountSubDialog;
  SetPageSeamsOverride(&seams);
  const void *feature = duplex_.ruleNode;
  // The guard stops a Transact only while it is on and names the same feature. Both calls return
  // 0, so g_heard tells them apart: empty under the duplex guard, one event 47 once the guard
  // names the staple feature.
  ctx_->work->transactGuardOn = 1;
  ctx_->work->transactGuardFeature = feature;
  EXPECT_EQ(ApplyRuleTransact(ctx_, &page_, feature, 0), 0);
  EXPECT_TRUE(g_heard.lines.empty()) << "no event 47 while its dialog is open";
  ctx_->work->transactGuardFeature = FindFeatureByIndex(kStapleFeature, ctx_);
  EXPECT_EQ(ApplyRuleTransact(ctx_, &page_, feature, 0), 0);
  const std::vector<std::string> heard = {"event 47 651"};
  EXPECT_EQ(g_heard.lines, heard) << "another feature's guard does not stop it";
  // Closing a page clears the guard.
  ClearPendingOnClose(ctx_, WM_COMMAND, IDOK, 0, 0);
  EXPECT_EQ(ctx_->work->transactGuardOn, 0u);
  EXPECT_EQ(ctx_->work->transactGuardFeature, nullptr);
  EXPECT_EQ(g_subDialogs, 0);
}

}  // namespace
}  // namespace korvtest
