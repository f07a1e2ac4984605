// Sub-dialogs on the sample printer's full context: a modal page dialog kept or undone with
// the modules told, the opener marked changed, nested dialogs each on a level of its own, a
// full snapshot stack and a short heap refusing the dialog, the nested sheets' members.
#include <string>
#include <vector>

#include "context/context_create.h"
#include "extension_module.h"
#include "model/page_option_queries.h"
#include "pages/page_seams.h"
#include "pages/page_setup.h"
#include "pages/sub_dialogs.h"
#include "persistence/preset_refresh.h"
#include "platform/comctl.h"
#include "services/file_locations.h"
#include "services/printer_names.h"
#include "services/resource_libraries.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings/snapshots.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

// Runs sub-dialogs against a real driver context and checks what each leaves behind. A test queues
// a callback with KorvWinOnModal, then calls RunSubDialog, which returns only after the callback
// has pressed a button. The callback changes settings from inside the dialog, and the test
// compares scale, change classes, snapshot depth and active page with the values from before.
// Module events and sheet messages land in one shared list, in order of arrival, while opener
// refreshes go into a counter. SetUp clears both, and a test that loops over cases has to clear
// them again itself.
std::vector<std::string> g_heard;
// The event's parameter is read as a pointer to a page pointer, not as the page itself. A null at
// either level is recorded as page 0, so a missing page shows up in the comparison instead of
// crashing the test. Other events are ignored, and the answer is 0 for all of them.
int HearEvent(DriverContext *, DWORD event, void *parameter, void *) {
  if (event == MODULE_EVENT_SUB_DIALOG_OK || event == MODULE_EVENT_SUB_DIALOG_CANCELLED) {
    const Page *ended = parameter != nullptr ? *static_cast<Page *const *>(parameter) : nullptr;
    g_heard.push_back("event " + std::to_string(event) + " page " + std::to_string(ended != nullptr ? ended->pageId : 0));
  }
  return 0;
}

// Stands in for the property sheet: it notes PSM_CHANGED and leaves every message, that one
// included, to the default handling.
LRESULT CALLBACK RecordingSheet(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PSM_CHANGED) g_heard.push_back("PSM_CHANGED");
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

int g_refreshed = 0;
// Counts only a full refresh of the opener, page 1003. A partial refresh or one for another page
// leaves the counter alone, so a count of 0 does not prove that no refresh was asked for.
void CountRefresh(DriverContext *, Page *page, DWORD full) {
  if (page != nullptr && page->pageId == 1003 && full == 1) ++g_refreshed;
}

INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// What a scripted dialog does: change the scale, optionally open the next dialog inside,
// then press its button.
struct Scripted {
  DriverContext *ctx;
  WORD button;
  LONG scale;
  DWORD changeClassBits;
  WORD nextPage;          // 0: none
  bool temporaryPush;     // a trial change under a snapshot of its own
  // The -1 here and in scaleAfterInner is no scale these tests set, so a value that was never
  // recorded cannot pass for a real one.
  LONG scaleOnEntry = -1;  // what the dialog found
  LONG scaleAfterInner = -1;
  BOOL wasShownAsDialog = FALSE;
  // Not owned. It must be set whenever nextPage is not 0, because RunScripted hands it to the
  // nested run, which dereferences it at once.
  Scripted *inner = nullptr;
};

LONG Scale(DriverContext *ctx) { return static_cast<LONG>(GetSettingRaw(ctx, kDmScale, nullptr)); }

// Runs inside the open dialog, once per nesting level, with the level's own Scripted as context.
// The scale found on entry has to be read before the script's own value is written over it.
void RunScripted(void *context, HWND dialog) {
  Scripted *s = static_cast<Scripted *>(context);
  s->scaleOnEntry = Scale(s->ctx);
  Page *page = FindPageById(s->ctx, s->ctx->activePageId);
  s->wasShownAsDialog = page != nullptr ? page->shownAsDialog : FALSE;
  SetSettingRaw(s->ctx, kDmScale, static_cast<ULONGLONG>(s->scale));
  s->ctx->work->changeClass |= s->changeClassBits;
  if (s->nextPage != 0) {
    // The nested dialog's script is queued before the dialog is opened, since RunSubDialog does
    // not come back until that dialog has ended.
    KorvWinOnModal(("dialog " + std::to_string(s->nextPage)).c_str(), RunScripted, s->inner);
    RunSubDialog(s->ctx, SUB_DIALOG_MODAL, s->nextPage, dialog);
    s->scaleAfterInner = Scale(s->ctx);
  }
  // A balanced push and pop around the value 7. Popping with TRUE puts back the scale from before
  // the push, so 7 must not show in any later check.
  if (s->temporaryPush) {
    ASSERT_TRUE(PushSettingsSnapshot(s->ctx));
    SetSettingRaw(s->ctx, kDmScale, 7);
    PopSettingsSnapshot(s->ctx, TRUE);
  }
  // Posted, not sent, so this callback returns first and the dialog takes the button press from
  // its message queue.
  PostMessageW(dialog, WM_COMMAND, s->button, 0);
}

class SubDialogTest : public UiContextTest {
 protected:
  void SetUp() override {
    UiContextTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be checked here before ctx_ is used.
    if (HasFatalFailure()) return;
    HearFirst(ExtensionModule{0, nullptr, nullptr, nullptr, HearEvent}, true);
    g_heard.clear();
    g_refreshed = 0;
    seams_.refreshPage = CountRefresh;
    SetPageSeamsOverride(&seams_);
    WNDCLASSW sheetClass{};
    sheetClass.lpfnWndProc = RecordingSheet;
    sheetClass.lpszClassName = u"KorvTestSheet";
    RegisterClassW(&sheetClass);
    sheet_ = CreateWindowExW(0, u"KorvTestSheet", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // The opener is built from page 1003's own template as a child of the recording sheet, which
    // is how a PSM_CHANGED sent to the opener's parent gets into g_heard.
    opener_ = CreateDialogParamW(GetLanguageResourceDll(ctx_), MAKEINTRESOURCEW(1003), sheet_, PlainDialog, 0);
    ASSERT_NE(opener_, nullptr);
    FindPageById(ctx_, 1003)->window = opener_;
    ctx_->activePageId = 1003;
    SetSettingRaw(ctx_, kDmScale, 100);
    ctx_->work->changeClass = 0x10;
  }

  PageSeams seams_{};
  HWND sheet_ = nullptr, opener_ = nullptr;
};

TEST_F(SubDialogTest, AModalDialogKeepsWhatItsUserDidOnOkAndUndoesItOnCancel) {
  struct Case {
    const char *label;
    WORD page;
    WORD button;
    LONG scaleAfter;
    DWORD changeClassAfter;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"OK keeps, tells the modules, marks the sheet changed", 1018, IDOK, 55, 0x10010, {"event 35 page 1018", "PSM_CHANGED"}},
      {"Cancel restores setting and change classes", 1018, IDCANCEL, 100, 0x10, {"event 34 page 1018"}},
      {"the status dialog's OK leaves the sheet unmarked", 1020, IDOK, 55, 0x10010, {"event 35 page 1020"}},
  };
  // The starting values are set again for each case, because a case that ends in OK leaves 55 and
  // 0x10010 in the context.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    SetSettingRaw(ctx_, kDmScale, 100);
    ctx_->work->changeClass = 0x10;
    ctx_->work->firstPageId = 0;
    g_heard.clear();
    g_refreshed = 0;
    const DWORD depth = GetSnapshotDepth(ctx_);
    // The script finds scale 100 and classes 0x10, sets 55 and ORs in 0x10000. OK therefore leaves
    // 55 and 0x10010, while Cancel has to return to 100 and 0x10.
    Scripted script{ctx_, c.button, 55, 0x10000, 0, false};
    KorvWinOnModal(("dialog " + std::to_string(c.page)).c_str(), RunScripted, &script);
    EXPECT_EQ(RunSubDialog(ctx_, SUB_DIALOG_MODAL, c.page, opener_), c.button);
    EXPECT_EQ(script.scaleOnEntry, 100);
    EXPECT_TRUE(script.wasShownAsDialog);
    EXPECT_EQ(Scale(ctx_), c.scaleAfter);
    EXPECT_EQ(ctx_->work->changeClass, c.changeClassAfter);
    EXPECT_EQ(g_heard, c.heard);
    EXPECT_EQ(g_refreshed, c.button == IDOK ? 1 : 0) << "the opener is refreshed after OK";
    EXPECT_EQ(ctx_->activePageId, 1003u);
    EXPECT_EQ(GetSnapshotDepth(ctx_), depth);
    EXPECT_EQ(FindPageById(ctx_, c.page)->shownAsDialog, 0u);
    EXPECT_EQ(ctx_->work->firstPageId, 0) << "the dialog was the first page only while it ran";
  }
}

TEST_F(SubDialogTest, AnUnknownPageOrAMissingLibraryShowsNothingAndChangesNothing) {
  const DWORD depth = GetSnapshotDepth(ctx_);
  Scripted script{ctx_, IDOK, 55, 0, 0, false};
  // One queued step covers both calls below. If either had shown a dialog the step would be used
  // up, and the pending count at the end would be 0.
  KorvWinOnModal("*", RunScripted, &script);
  // An unknown page answers 0, whereas a known page whose dialog cannot be made answers -1.
  EXPECT_EQ(RunSubDialog(ctx_, SUB_DIALOG_MODAL, 999, opener_), 0);
  EXPECT_EQ(GetSnapshotDepth(ctx_), depth);
  EXPECT_EQ(ctx_->activePageId, 1003u);
  EXPECT_TRUE(g_heard.empty());

  // Clearing the handle alone could let the library be loaded again from its path, so the file is
  // renamed as well. The old handle is kept and put back once the file has its name again.
  HMODULE language = ctx_->languageResDll;
  const std::u16string path = GetLanguageResourcePath(ctx_);
  ctx_->languageResDll = nullptr;
  ASSERT_TRUE(MoveFileW(path.c_str(), (path + u".away").c_str()));
  EXPECT_EQ(RunSubDialog(ctx_, SUB_DIALOG_MODAL, 1018, opener_), -1);
  ASSERT_TRUE(MoveFileW((path + u".away").c_str(), path.c_str()));
  ctx_->languageResDll = language;
  EXPECT_EQ(KorvWinPendingSteps(), 1) << "no dialog was shown";
  EXPECT_EQ(GetSnapshotDepth(ctx_), depth);
  EXPECT_EQ(Scale(ctx_), 100);
}

// Three nested dialogs with a trial push inside the innermost take five levels with the
// sheet's own: each Cancel gives back exactly what its dialog found.
TEST_F(SubDialogTest, NestedDialogsCancelledFromTheInnermostOutLeaveWhatEachFound) {
  // On the way in the scale goes 100, 1, 2, 3 and the classes 0x10, 0x10010, 0x30010, 0x70010. The
  // Cancels then step back through 2 and 1 to 100, which is what scaleOnEntry and scaleAfterInner
  // catch at each level.
  Scripted third{ctx_, IDCANCEL, 3, 0x40000, 0, true};
  Scripted second{ctx_, IDCANCEL, 2, 0x20000, 1020, false};
  second.inner = &third;
  Scripted first{ctx_, IDCANCEL, 1, 0x10000, 1019, true};
  first.inner = &second;
  KorvWinOnModal("dialog 1018", RunScripted, &first);
  const DWORD depth = GetSnapshotDepth(ctx_);
  EXPECT_EQ(RunSubDialog(ctx_, SUB_DIALOG_MODAL, 1018, opener_), IDCANCEL);
  EXPECT_EQ(third.scaleOnEntry, 2);
  EXPECT_EQ(second.scaleAfterInner, 2);
  EXPECT_EQ(first.scaleAfterInner, 1);
  EXPECT_EQ(Scale(ctx_), 100);
  EXPECT_EQ(ctx_->work->changeClass, 0x10u);
  EXPECT_EQ(GetSnapshotDepth(ctx_), depth);
  // The innermost dialog ends first, so its event comes first. No PSM_CHANGED may appear, since
  // every dialog was cancelled.
  const std::vector<std::string> heard = {"event 34 page 1020", "event 34 page 1019", "event 34 page 1018"};
  EXPECT_EQ(g_heard, heard);
}

TEST_F(SubDialogTest, AFullSnapshotStackRefusesTheDialog) {
  const DWORD depth = GetSnapshotDepth(ctx_);
  // Counts only the levels this test adds, so that exactly those are popped again below and the
  // fixture's own stay.
  DWORD pushed = 0;
  while (GetSnapshotDepth(ctx_) < KORV_SNAPSHOT_LEVELS && PushSettingsSnapshot(ctx_)) ++pushed;
  Scripted script{ctx_, IDOK, 55, 0, 0, false};
  KorvWinOnModal("*", RunScripted, &script);
  EXPECT_EQ(RunSubDialog(ctx_, SUB_DIALOG_MODAL, 1018, opener_), -1);
  EXPECT_EQ(KorvWinPendingSteps(), 1) << "no dialog was shown";
  EXPECT_EQ(ctx_->activePageId, 1003u);
  // Written on the top level only. If the refused dialog had taken or dropped a level, the pops
  // would not end at both the old depth and scale 100.
  SetSettingRaw(ctx_, kDmScale, 9);
  for (DWORD i = 0; i < pushed; ++i) PopSettingsSnapshot(ctx_, TRUE);
  EXPECT_EQ(Scale(ctx_), 100) << "every level pushed before is still there";
  EXPECT_EQ(GetSnapshotDepth(ctx_), depth);
}

void CancelFileDialog(void *, HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }

TEST_F(SubDialogTest, AFileDialogWithoutMemoryGivesBackItsLevelAndThePage) {
  // The next allocation fails, call after call: the snapshot's list copies first (each
  // failure leaves the level without that list), then the dialog's block.
  bool refused = false;
  for (int call = 0; call < 10 && !refused; ++call) {
    SCOPED_TRACE(call);
    const DWORD depth = GetSnapshotDepth(ctx_);
    // A new step is queued only when the last one was used. A pass that showed no dialog leaves
    // its step waiting, and a second one would spoil the pending count of 1 expected on refusal.
    if (KorvWinPendingSteps() == 0) KorvWinOnModal("filedialog", CancelFileDialog, nullptr);
    KorvFailAllocationAfter(1);
    const INT result = RunSubDialog(ctx_, SUB_DIALOG_MODAL, 4002, opener_);
    // Put back before the checks, so that the forced failure applies to the RunSubDialog call
    // alone.
    KorvFailAllocationAfter(0);
    EXPECT_EQ(GetSnapshotDepth(ctx_), depth);
    EXPECT_EQ(ctx_->activePageId, 1003u);
    if (result == -1) {
      refused = true;
      EXPECT_EQ(KorvWinPendingSteps(), 1) << "no dialog was shown";
    }
  }
  // Without this the test would also pass if ten rounds went by and the dialog was never refused.
  EXPECT_TRUE(refused);
}

// What a modal sheet showed: its caption, its current page's id and, when walked, the id of
// every page it selects in turn.
struct SheetSeen {
  std::vector<DWORD> pages;
  std::u16string caption;
  DWORD active = 0;
};

// The sheet offers only window handles, so page ids are found by matching a handle against the
// context's page table. Without a context behind the current page, active stays 0 and pages stays
// empty.
void ReadSheet(HWND sheet, SheetSeen *s, bool walk) {
  WCHAR caption[256] = {};
  GetWindowTextW(sheet, caption, 256);
  s->caption = caption;
  HWND active = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  DriverContext *ctx = reinterpret_cast<DriverContext *>(GetWindowLongPtrW(active, DWLP_USER));
  for (SHORT p = 0; ctx != nullptr && p < ctx->pages->count; ++p)
    if (ctx->pages->pages[p].window == active) s->active = ctx->pages->pages[p].pageId;
  // Selecting by index goes on until the sheet answers 0, which ends the walk after the last page.
  // The walk moves the selection, so the starting page has to be read before it.
  for (int i = 0; walk && ctx != nullptr && SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0) != 0; ++i) {
    HWND shown = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    for (SHORT p = 0; p < ctx->pages->count; ++p)
      if (ctx->pages->pages[p].window == shown) s->pages.push_back(ctx->pages->pages[p].pageId);
  }
}

// The preset-editing sheet starts on the page asked for, captioned with the printer's name.
TEST_F(SubDialogTest, NestedSheetsTakeThePagesOfTheirKind) {
  SheetSeen seen;
  KorvWinOnModal(
      "sheet",
      [](void *context, HWND sheet) {
        ReadSheet(sheet, static_cast<SheetSeen *>(context), false);
        KorvWinPressSheetButton(sheet, PSBTN_CANCEL);
      },
      &seen);
  // A sheet answers 0 after Cancel, not the button's id as a modal dialog does, so the
  // cancellation shows only in the event.
  EXPECT_EQ(RunSubDialog(ctx_, SUB_DIALOG_PRESET_SHEET, 1003, opener_), 0);
  EXPECT_EQ(seen.active, 1003u);
  EXPECT_EQ(seen.caption, std::u16string(GetPrinterName(ctx_)));
  EXPECT_EQ(g_heard, (std::vector<std::string>{"event 34 page 1003"}));
}

// The user-setting sheet: whatever kind is asked, a 0x0020 page opens the sheet of those pages
// (less one its rule disables), captioned with string 5001.
TEST_F(SubDialogTest, TheUserSettingSheetLeavesOutDisabledPagesAndTakesItsOwnCaption) {
  // Page 1038 is tied to the duplex kind, which the rules disable while duplex is off.
  const RuleFeature *duplexKind = FindRuleFeatureByName("QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE");
  ASSERT_NE(duplexKind, nullptr);
  // Checked first, because with the feature enabled page 1038 would rightly be in the sheet and
  // the page list below would prove nothing about the rule.
  ASSERT_TRUE(IsFeatureDisabledByIndex(ctx_, duplexKind->featureIndex));
  FindPageById(ctx_, 1038)->featureIndex = duplexKind->featureIndex;
  SheetSeen seen;
  KorvWinOnModal(
      "sheet",
      [](void *context, HWND sheet) {
        ReadSheet(sheet, static_cast<SheetSeen *>(context), true);
        KorvWinPressSheetButton(sheet, PSBTN_CANCEL);
      },
      &seen);
  EXPECT_EQ(RunSubDialog(ctx_, SUB_DIALOG_MODAL, 1029, opener_), 0);
  EXPECT_EQ(seen.pages, (std::vector<DWORD>{1021, 1029}));
  EXPECT_EQ(seen.active, 1029u);
  WCHAR caption[256] = {};
  LoadResString(ctx_, 5001, caption, 256, TRUE);
  // If the string failed to load, two empty captions would compare equal, so the sheet's caption
  // must have text.
  EXPECT_FALSE(seen.caption.empty());
  EXPECT_EQ(seen.caption, std::u16string(caption));
  EXPECT_NE(seen.caption, std::u16string(GetPrinterName(ctx_)));
}

// The first use of a printer asks for its options: page 1011 runs as a modal dialog, and its
// OK goes on to the preset refresh.
TEST_F(SubDialogTest, TheFirstUseOptionsPageRunsAsAModalDialog) {
  struct Seen {
    DriverContext *ctx;
    DWORD firstUse = 0;
    bool ran = false;
  };
  Seen seen{ctx_};
  KorvWinOnModal(
      "dialog 1011",
      [](void *context, HWND dialog) {
        Seen *s = static_cast<Seen *>(context);
        s->ran = true;
        // Read while the dialog is open, because the flag is back at 0 by the time
        // ApplyDefaultPresetsOnce returns.
        s->firstUse = s->ctx->work->firstUseDialog;
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
      },
      &seen);
  // Takes away the active page SetUp chose, so the options dialog comes up with no page open
  // before it.
  ctx_->activePageId = 0;
  ApplyDefaultPresetsOnce(ctx_, 0);
  EXPECT_TRUE(seen.ran);
  EXPECT_EQ(seen.firstUse, 1u);
  EXPECT_EQ(ctx_->work->okPressed, 1u);
  EXPECT_EQ(ctx_->work->firstUseDialog, 0u);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"event 35 page 1011"}));
}

}  // namespace
}  // namespace korvtest
