// The watermark and font-substitution modules' page halves on the sample printer's full
// context: the Edit page's watermark group, the editors' start, the font choice combos, the
// margin dialog and the substitution dialog, driven by messages on the library's own dialog
// templates and checked by settings, store and window state.
#include <string>
#include <vector>

#include "modules/modules.h"
#include "modules/watermarks_pages.h"
#include "pages/page_seams.h"
#include "persistence/stamp_store.h"
#include "persistence/user_store.h"
#include "platform/comctl.h"
#include "platform_test/gdi_controls.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "settings/font_lists.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings/snapshots.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

// What the editor stand-in saw when it was opened, and what it does before it ends.
struct EditorRun {
  // A test sets name and ok before it presses a button; RunEditor fills the other fields for the
  // test to read afterwards. The object has to be reset between runs, because `opened` only counts
  // up.
  int opened = 0;
  WORD dialog = 0;
  DWORD kind = 0;
  DWORD changeClass = 0;
  ULONGLONG validDefault = 0;
  ULONGLONG kindAtStart = 0;
  std::u16string caption;
  std::u16string fontName;
  std::vector<std::u16string> fields;  // 2310, 2312 and 2339 as the editor opened
  std::u16string name;                 // typed into the name field
  bool ok = true;
};
EditorRun *g_editor = nullptr;
DriverContext *g_ctx = nullptr;
int g_refreshes = 0;
int g_sheetChanged = 0;

std::u16string ItemText(DriverContext *ctx, DWORD id) {
  // GetItemString is given no length, so the buffer has the full scratch size.
  WCHAR text[KORV_SCRATCH_CHARS] = {};
  GetItemString(ctx, FindItemById(ctx, id), text);
  return text;
}

// FALSE leaves each message to the default dialog handling. The page's own logic therefore runs
// only when a test calls the command function itself.
INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The editor as the sub-dialog launcher would run it: its template opened, the module's
// dialog start, the name typed and OK or Cancel.
INT RunEditor(DriverContext *ctx, DWORD kind, WORD dialogId, HWND owner) {
  EditorRun &run = *g_editor;
  ++run.opened;
  run.dialog = dialogId;
  run.kind = kind;
  // The change class and setting 1218 are read before the dialog start below, so they show what
  // the button handed over and not what the start made of it.
  run.changeClass = GetChangeClass(ctx);
  run.validDefault = GetSettingRaw(ctx, kWdmWorkFuncValidDefaultStamp, nullptr);
  Page *page = FindPageById(ctx, dialogId);
  HWND window = CreateDialogParamW(GetLanguageResourceDll(ctx), MAKEINTRESOURCEW(dialogId), owner, PlainDialog, 0);
  // The run is already counted in `opened` here, so a template or page that is not found still
  // shows up as an opened editor, with -1 as its result.
  if (page == nullptr || window == nullptr) return -1;
  // The dialog start gets the page and no window handle of its own, so the page has to know its
  // window before the call.
  page->window = window;
  // The null control marks the message as meant for the dialog as a whole and not for one of its
  // items.
  OnWatermarkCommand(ctx, page, nullptr, WM_INITDIALOG, 0, 0, nullptr);
  // Read after the start, in contrast to the values above: a new watermark has its kind by now.
  run.kindAtStart = GetSettingRaw(ctx, kQdmWmKind, nullptr);
  WCHAR caption[KORV_SCRATCH_CHARS] = {};
  GetWindowTextW(window, caption, KORV_SCRATCH_CHARS);
  run.caption = caption;
  run.fontName = ItemText(ctx, kWdmWmFontName);
  run.fields = {ItemText(ctx, kWdmWmCharName), ItemText(ctx, kWdmWmChar), ItemText(ctx, kWdmWmImageName)};
  // Only dialog 1022 keeps its name in the text watermark's field. The image editor 1023 and the
  // overlay editor 1037 both use the image name.
  SetItemString(ctx, FindItemById(ctx, dialogId == 1022 ? kWdmWmCharName : kWdmWmImageName), run.name.c_str());
  // The handle is dropped before the window goes, so the page never points to a destroyed window.
  page->window = nullptr;
  DestroyWindow(window);
  // The outcome is given twice, in okPressed and as the return value, and both have to agree.
  ctx->work->okPressed = run.ok ? 1 : 0;
  return run.ok ? IDOK : IDCANCEL;
}
void CountRefresh(DriverContext *, Page *, DWORD) { ++g_refreshes; }
// Replaces the rule Transact by one that does nothing and returns 0, so a command changes no
// settings by way of the rules' actions.
INT NoTransact(DriverContext *, Page *, const void *, LONG) { return 0; }
LRESULT CALLBACK SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // PSM_CHANGED is what a property page sends its sheet when it has unsaved changes. The message
  // is counted and then handled as usual.
  if (message == PSM_CHANGED) ++g_sheetChanged;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WatermarkPagesTest : public UiContextTest {
 protected:
  void SetUp() override {
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    g_ctx = ctx_;
    g_editor = &editor_;
    // These counters are globals and would otherwise carry over from the test before.
    g_refreshes = g_sheetChanged = 0;
    seams_ = PageSeams{};
    seams_.refreshPage = CountRefresh;
    seams_.runSubDialog = RunEditor;
    seams_.applyRuleTransact = NoTransact;
    SetPageSeamsOverride(&seams_);
    const std::u16string store = GetUserStorePath(ctx_);
    // Cuts the store's path at its last backslash and creates that directory, so saving a slot has
    // a place to write to. A directory that already exists makes the call fail, which is ignored.
    CreateDirectoryW(store.substr(0, store.rfind(u'\\')).c_str(), nullptr);
    WNDCLASSW sheetClass{};
    sheetClass.lpfnWndProc = SheetProc;
    sheetClass.lpszClassName = u"WatermarkSheet";
    // A window class stays registered for the whole process, so this call fails from the second
    // test on. The result is ignored because the class from the first call is still there.
    RegisterClassW(&sheetClass);
    sheet_ = CreateWindowExW(0, u"WatermarkSheet", u"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 700, 700, nullptr, nullptr,
                             nullptr, nullptr);
  }
  void TearDown() override {
    // The face list and the pages' window handles are dropped before the base class takes the
    // context down.
    KorvGdiSetFontFaces(nullptr, 0);
    ForgetPageWindows();
    g_editor = nullptr;
    UiContextTest::TearDown();
  }
  Page *Open(WORD pageId) { return OpenPlainPage(pageId, sheet_, PlainDialog); }
  Control *At(Page *page, WORD id) {
    Control *control = FindControlByDlgItem(ctx_, page, id);
    // The missing control is reported as a test failure and null is still returned, so the message
    // names the id even if the test goes on.
    if (control == nullptr) ADD_FAILURE() << "no control " << id;
    return control;
  }
  int Send(Page *page, WORD id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    // Calls the module's command function directly, past any window procedure. A result of 1 means
    // handled, 0 means left to others.
    return OnWatermarkCommand(ctx_, page, At(page, id), message, wParam, lParam, nullptr);
  }
  int Command(Page *page, WORD id, WORD notification = 0) {
    // Packs the parameter as Windows does for WM_COMMAND, notification code in the high word and
    // item id in the low word. CBN_SELCHANGE (1) from item 2314 gives 0x1090A.
    return Send(page, id, WM_COMMAND, (static_cast<WPARAM>(notification) << 16) | id);
  }
  // Slot n stored as a watermark of `kind` named `name`.
  void Store(DWORD n, DWORD kind, const std::u16string &name) {
    // The watermark is built in the current settings and then saved from there. After the call the
    // settings still hold this watermark, so a test that needs another one has to load its slot
    // first.
    SetSettingRaw(ctx_, kQdmWmKind, kind);
    SetItemString(ctx_, FindItemById(ctx_, kind == 1 ? kWdmWmCharName : kWdmWmImageName), name.c_str());
    SetItemString(ctx_, FindItemById(ctx_, kWdmWmChar), (u"text of " + name).c_str());
    ASSERT_TRUE(SaveStampSlot(ctx_, n));
  }
  // Slots 0 .. count-1: kinds 1, 2, 1, 2 ..., named w0, w1 ...
  void StoreNumbered(DWORD count) {
    // n % 2 alternates the kinds: slot 0 gets kind 1, slot 1 kind 2, slot 2 kind 1. The name has a
    // single digit, so counts above 10 would run past '9'.
    for (DWORD n = 0; n < count; ++n) Store(n, 1 + n % 2, u"w" + std::u16string(1, static_cast<char16_t>(u'0' + n)));
  }
  // Page 1003 with its list filled, line `selected` chosen.
  Page *EditPage(INT selected) {
    Page *page = Open(1003);
    if (page == nullptr) return nullptr;
    // The id has to be set before the list is initialised, because the fill selects its line from
    // this setting.
    SetSettingRaw(ctx_, kQdmWmID, static_cast<DWORD>(selected));
    EXPECT_EQ(Send(page, WATERMARK_LIST, WM_INITDIALOG), 1);
    list_ = At(page, WATERMARK_LIST)->window;
    return page;
  }
  std::vector<std::u16string> Lines() {
    std::vector<std::u16string> lines;
    const LRESULT count = SendMessageW(list_, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      WCHAR text[KORV_SCRATCH_CHARS] = {};
      SendMessageW(list_, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      lines.push_back(text);
    }
    return lines;
  }
  std::vector<LRESULT> ItemData() {
    std::vector<LRESULT> data;
    const LRESULT count = SendMessageW(list_, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) data.push_back(SendMessageW(list_, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    return data;
  }
  // Slot n's kind and name as the store holds them (the settings kept).
  std::pair<ULONGLONG, std::u16string> Slot(DWORD n) {
    // Loading a slot overwrites the current settings. The snapshot is therefore taken first, and
    // kind and name are read before it is put back.
    PushSettingsSnapshot(ctx_);
    LoadStampSlot(ctx_, n);
    WCHAR name[KORV_SCRATCH_CHARS];
    GetWatermarkLineName(ctx_, name, KORV_SCRATCH_CHARS);
    const ULONGLONG kind = GetSettingRaw(ctx_, kQdmWmKind, nullptr);
    PopSettingsSnapshot(ctx_, TRUE);
    return {kind, name};
  }
  std::u16string String(UINT id) {
    WCHAR text[KORV_SCRATCH_CHARS] = {};
    LoadResString(ctx_, id, text, KORV_SCRATCH_CHARS, FALSE);
    return text;
  }

  PageSeams seams_{};
  EditorRun editor_;
  HWND sheet_ = nullptr;
  HWND list_ = nullptr;
};

// New text, image and overlay: the hand-over the editor starts with and what OK or Cancel
// leaves in the list and the store.
TEST_F(WatermarkPagesTest, NewButtonsOpenTheirEditorAndOkStoresTheWatermarkAtSlotN) {
  struct Case {
    WORD button;
    WORD dialog;
    // The low word of the hand-over is a number of its own for each editor, and the bit 0x20000000
    // marks a new watermark. An edit uses 0x02000000 instead, as the next test shows.
    DWORD handOver;
    ULONGLONG kind;
    bool ok;
  };
  const Case cases[] = {{WATERMARK_BUTTON_NEW_TEXT, 1022, 0x20000000u | 2330, 1, true},
                        {WATERMARK_BUTTON_NEW_IMAGE, 1023, 0x20000000u | 2347, 2, true},
                        {WATERMARK_BUTTON_NEW_OVERLAY, 1037, 0x20000000u | 2581, 3, true},
                        {WATERMARK_BUTTON_NEW_TEXT, 1022, 0x20000000u | 2330, 1, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.button);
    StoreNumbered(6);
    // Starts at 1 so that clearing it can be seen; the image and overlay buttons have to leave it
    // at 1.
    SetSettingRaw(ctx_, kWdmWorkFuncValidDefaultStamp, 1);
    Page *page = EditPage(2);
    ASSERT_NE(page, nullptr);
    editor_ = EditorRun{};
    editor_.name = u"Fresh";
    editor_.ok = c.ok;
    EXPECT_EQ(Command(page, c.button), 1);
    ASSERT_EQ(editor_.opened, 1);
    EXPECT_EQ(editor_.dialog, c.dialog);
    EXPECT_EQ(editor_.kind, 4u) << "a modal sub-dialog";
    // The mask keeps the top four bits, the bit 0x02000000 and the low word, so other flags in the
    // change class do not disturb the comparison.
    EXPECT_EQ(editor_.changeClass & 0xF200FFFFu, c.handOver);
    EXPECT_EQ(editor_.validDefault, c.kind == 1 ? 0u : 1u) << "only a new text watermark clears 1218";
    EXPECT_EQ(editor_.kindAtStart, c.kind);
    EXPECT_EQ(editor_.fields, (std::vector<std::u16string>{u"", u"", u""})) << "name and text fields emptied";
    EXPECT_EQ(editor_.fontName, ItemText(ctx_, kWdmWmFontName));
    EXPECT_FALSE(editor_.fontName.empty()) << "the dialog's own face";
    EXPECT_EQ(GetChangeClass(ctx_) & 0x20000000u, 0u) << "the hand-over is taken";
    if (c.ok) {
      EXPECT_EQ(Lines().size(), 7u);
      EXPECT_EQ(Lines().back(), u"Fresh");
      EXPECT_EQ(SendMessageW(list_, CB_GETCURSEL, 0, 0), 6);
      // The item data holds the slot number of each line, so the added line has to carry 6.
      EXPECT_EQ(ItemData(), (std::vector<LRESULT>{0, 1, 2, 3, 4, 5, 6}));
      EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmKind, nullptr), c.kind);
      EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmID, nullptr), 6u);
      EXPECT_EQ(GetStampCount(ctx_), 7u);
      EXPECT_EQ(Slot(6), std::make_pair(c.kind, std::u16string(u"Fresh")));
    } else {
      EXPECT_EQ(Lines().size(), 6u);
      // Cancel leaves neither a seventh line nor a seventh slot, although the editor had already
      // changed the name in the settings.
      EXPECT_EQ(GetStampCount(ctx_), 6u);
    }
    EXPECT_EQ(Slot(2).second, u"w2") << "the other slots keep their watermarks";
    // Each case opens page 1003 again, so window handles in the pages and controls are cleared by
    // hand; the child windows go with their parent.
    for (Page *p : opened_) p->window = nullptr;
    DestroyWindow(page->window);
    for (SHORT i = 0; i < page->controlCount; ++i) page->controls[i].window = nullptr;
    opened_.clear();
    // Deletes from the last slot down: with 7 stored, n runs from 7 to 1 and slots 6 to 0 go, so
    // no slot still to be deleted changes its number.
    for (DWORD n = GetStampCount(ctx_); n > 0; --n) DeleteStampSlot(ctx_, n - 1);
  }
}

// Edit: the kind's editor with its caption; OK replaces the line and stores the slot; a
// slot of an unknown kind opens nothing.
TEST_F(WatermarkPagesTest, EditOpensTheKindsEditorWithItsCaption) {
  StoreNumbered(6);
  Store(6, 4, u"odd");
  Page *page = EditPage(1);
  ASSERT_NE(page, nullptr);
  // Slot 6 has kind 4, so its line shows the error text and not the stored name "odd".
  EXPECT_EQ(Lines()[6], u"read error");
  // Storing slot 6 left its values in the settings. Slot 1 is loaded so that the editor starts
  // from the watermark of the selected line, an image named w1.
  LoadStampSlot(ctx_, 1);
  editor_.name = u"Renamed";
  EXPECT_EQ(Command(page, WATERMARK_BUTTON_EDIT), 1);
  ASSERT_EQ(editor_.opened, 1);
  EXPECT_EQ(editor_.dialog, 1023);
  // For an edit the low word is the string id of the editor's caption, here 5006.
  EXPECT_EQ(editor_.changeClass & 0xF200FFFFu, 0x02000000u | 5006);
  EXPECT_EQ(editor_.caption, String(5006));
  EXPECT_EQ(editor_.validDefault, 1u);
  EXPECT_EQ(editor_.fields[2], u"w1") << "an edit keeps the watermark's fields";
  EXPECT_EQ(Lines()[1], u"Renamed");
  EXPECT_EQ(Lines().size(), 7u);
  EXPECT_EQ(Slot(1), std::make_pair(ULONGLONG{2}, std::u16string(u"Renamed")));
  // An edit writes back to its own slot, so the count stays at 7.
  EXPECT_EQ(GetStampCount(ctx_), 7u);

  // CB_SETCURSEL sends no CBN_SELCHANGE, so the module does not hear of the new selection and the
  // slot is loaded by hand.
  SendMessageW(list_, CB_SETCURSEL, 6, 0);
  LoadStampSlot(ctx_, 6);
  editor_ = EditorRun{};
  EXPECT_EQ(Command(page, WATERMARK_BUTTON_EDIT), 1);
  EXPECT_EQ(editor_.opened, 0) << "a kind outside 1 to 3 counts as cancelled";
  EXPECT_EQ(Lines()[6], u"read error");
}

// The check box, the list's selection and Default load slots; switching off loads nothing.
TEST_F(WatermarkPagesTest, CheckBoxListAndDefaultLoadTheSelectedSlot) {
  StoreNumbered(6);
  Page *page = EditPage(0);
  ASSERT_NE(page, nullptr);
  HWND box = At(page, WATERMARK_CHECK)->window;
  ASSERT_NE(box, nullptr);
  // The setting is 0 and the box is checked, so the two differ and the command has something to
  // do: it loads slot 3, the line selected in the list.
  SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, 0);
  SendMessageW(list_, CB_SETCURSEL, 3, 0);
  SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(Command(page, WATERMARK_CHECK), 1);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmID, nullptr), 3u);
  EXPECT_EQ(ItemText(ctx_, kWdmWmChar), u"text of w3");

  // Off: the current watermark stays; a box already matching its value is left to the rules.
  SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, 1);
  SendMessageW(list_, CB_SETCURSEL, 4, 0);
  SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
  EXPECT_EQ(Command(page, WATERMARK_CHECK), 1);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmFuncSelectWaterMark, nullptr), 0u) << "the box's own command ran";
  EXPECT_EQ(ItemText(ctx_, kWdmWmChar), u"text of w3");
  // The box and the setting now agree, both off, so the same command returns 0 and leaves the rest
  // to others.
  EXPECT_EQ(Command(page, WATERMARK_CHECK), 0);
  EXPECT_EQ(ItemText(ctx_, kWdmWmChar), u"text of w3");

  // A new selection in the list loads its slot.
  SendMessageW(list_, CB_SETCURSEL, 5, 0);
  EXPECT_EQ(Command(page, WATERMARK_LIST, CBN_SELCHANGE), 1);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmID, nullptr), 5u);
  EXPECT_EQ(ItemText(ctx_, kWdmWmChar), u"text of w5");

  // Default reloads slot qdmWmID over an edited setting.
  SetItemString(ctx_, FindItemById(ctx_, kWdmWmChar), u"edited");
  EXPECT_EQ(Command(page, WATERMARK_BUTTON_DEFAULT), 1);
  EXPECT_EQ(ItemText(ctx_, kWdmWmChar), u"text of w5");
  // A command of another item is not the control's.
  EXPECT_EQ(Send(page, WATERMARK_BUTTON_DEFAULT, WM_COMMAND, WATERMARK_BUTTON_EDIT), 0);
}

// Delete through the page: the last of six selected and confirmed.
TEST_F(WatermarkPagesTest, DeletingTheSelectedLastEntrySelectsTheFirstAndSwitchesOff) {
  StoreNumbered(6);
  Page *page = EditPage(5);
  ASSERT_NE(page, nullptr);
  HWND box = At(page, WATERMARK_CHECK)->window;
  SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, 1);
  const int boxes = KorvWinMessageBoxCount();
  // The answer has to be ready before the command, which raises the box and goes on with the
  // deletion only when it is confirmed.
  KorvWinAnswerMessageBox(IDOK);
  EXPECT_EQ(Command(page, WATERMARK_BUTTON_DELETE), 1);
  ASSERT_EQ(KorvWinMessageBoxCount(), boxes + 1);
  KorvMessageBoxRecord record{};
  KorvWinGetMessageBox(boxes, &record);
  EXPECT_EQ(std::u16string(record.text), String(10029));
  EXPECT_EQ(ItemData(), (std::vector<LRESULT>{0, 1, 2, 3, 4}));
  EXPECT_EQ(SendMessageW(list_, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmFuncSelectWaterMark, nullptr), 0u);
  EXPECT_EQ(GetStampCount(ctx_), 5u);
  // Without a selection: the warning, nothing deleted.
  SendMessageW(list_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(Command(page, WATERMARK_BUTTON_DELETE), 1);
  // The warning is the second box of this test, hence index boxes + 1.
  KorvWinGetMessageBox(boxes + 1, &record);
  EXPECT_EQ(std::u16string(record.text), String(10041));
  EXPECT_EQ(GetStampCount(ctx_), 5u);
}

// The three font combos: the stored face, else the UI face, else the first; a pick stores its
// face; the Default button goes back to the UI face.
TEST_F(WatermarkPagesTest, FontCombosFillStoreAndResetThroughThePage) {
  WCHAR ui[LF_FACESIZE] = {};
  GetUiFontName(ctx_, ui, LF_FACESIZE);
  const std::u16string uiFace = ui;
  const KorvFontFace faces[] = {{u"Face One", TRUETYPE_FONTTYPE},
                                {u"@Face One", TRUETYPE_FONTTYPE},
                                {u"Raster", RASTER_FONTTYPE},
                                {u"Face Two", TRUETYPE_FONTTYPE},
                                {ui, TRUETYPE_FONTTYPE}};
  KorvGdiSetFontFaces(faces, 5);
  struct Case {
    WORD page, combo, button;
    DWORD setting;
  };
  const Case cases[] = {{1022, 2314, 2330, kWdmWmFontName},
                        {1024, 2647, 2357, kQdmHFFontName},
                        {4017, 2948, 2973, kQdmCopyProtectFontName}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.page);
    Page *page = Open(c.page);
    ASSERT_NE(page, nullptr);
    HWND combo = At(page, c.combo)->window;
    ASSERT_NE(combo, nullptr);
    SetItemString(ctx_, FindItemById(ctx_, c.setting), u"Not Installed");
    EXPECT_EQ(Send(page, c.combo, WM_INITDIALOG), 1);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3) << "no @ face, no raster face";
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(ItemText(ctx_, c.setting), uiFace);
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(Command(page, c.combo, CBN_SELCHANGE), 1);
    EXPECT_EQ(ItemText(ctx_, c.setting), u"Face Two");
    // The pick before left Face Two in the setting, so the button has to change both the selection
    // and the stored name.
    EXPECT_EQ(Command(page, c.button), 1);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(ItemText(ctx_, c.setting), uiFace);
    // Filled again with the face stored: that face is selected.
    SetItemString(ctx_, FindItemById(ctx_, c.setting), u"Face One");
    EXPECT_EQ(Send(page, c.combo, WM_INITDIALOG), 1);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3) << "emptied before the fill";
  }
}

// The margin edits refresh the whole dialog on a change or on leaving, nothing else does.
TEST_F(WatermarkPagesTest, MarginEditsRefreshTheDialogOnChangeAndKillFocus) {
  for (WORD id : {2352, 2355, 2396, 2605, 3736}) {
    // Four of the controls are margin edits; 3736 is on the page as well but must not cause a
    // refresh.
    Control c{};
    c.dlgItemId = id;
    controls_.push_back(c);
  }
  UseOnlyPage(1024, nullptr);
  struct Case {
    WORD id;
    WORD notification;
    int handled;
  };
  // Each edit is tried with one notification that counts. EN_SETFOCUS shows that the notification
  // matters, and 3736 that the item matters.
  const Case cases[] = {{2352, EN_CHANGE, 1},   {2355, EN_KILLFOCUS, 1}, {2396, EN_CHANGE, 1},
                        {2605, EN_KILLFOCUS, 1}, {2352, EN_SETFOCUS, 0},  {3736, EN_CHANGE, 0}};
  for (const Case &c : cases) {
    g_refreshes = 0;
    Control *control = FindControlByDlgItem(ctx_, &page_, c.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(OnWatermarkCommand(ctx_, &page_, control, WM_COMMAND, (static_cast<WPARAM>(c.notification) << 16) | c.id,
                                 0, nullptr),
              c.handled)
        << c.id << " " << c.notification;
    // A handled notification refreshes exactly once and one that is not handled never does, so
    // `handled` is also the expected count.
    EXPECT_EQ(g_refreshes, c.handled) << c.id;
  }
}

// The compact layout moves the dialog's windows by the rectangles taken before the first move.
TEST_F(WatermarkPagesTest, CompactLayoutMovesTheMarginDialogsWindows) {
  HWND parent = CreateWindowExW(0, u"WatermarkSheet", u"", WS_OVERLAPPED | WS_VISIBLE, 40, 60, 560, 640, nullptr,
                                nullptr, nullptr, nullptr);
  // A popup without a border has a client area as large as its window, so a child's screen place
  // is its client place plus 100 and 150.
  HWND dialog = CreateWindowExW(0, u"WatermarkSheet", u"", WS_POPUP | WS_VISIBLE, 100, 150, 360, 390, parent, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  struct Child {
    WORD id;
    RECT client;
  };
  // Items 3199, 2664 and 4000 stay where they are in the dialog. 4000 is there to show that a
  // window outside the layout is left alone.
  const Child children[] = {{3199, {10, 70, 300, 180}}, {2664, {10, 190, 300, 230}}, {IDOK, {100, 350, 175, 373}},
                            {IDCANCEL, {180, 350, 255, 373}}, {9, {260, 350, 335, 373}},
                            {2357, {10, 330, 90, 353}},    {2505, {200, 270, 260, 290}}, {3181, {5, 5, 60, 25}},
                            {3209, {5, 30, 60, 50}},       {4000, {5, 240, 60, 260}}};
  // For a child window the menu argument carries the item id, which is what GetDlgItem searches
  // for.
  for (const Child &c : children)
    CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE, c.client.left, c.client.top, c.client.right - c.client.left,
                    c.client.bottom - c.client.top, dialog, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(c.id)),
                    nullptr, nullptr);
  // Both rectangles have to be read before the call, since the expected places are worked out from
  // the old layout.
  RECT before3199{};
  GetWindowRect(GetDlgItem(dialog, 3199), &before3199);
  RECT beforeDialog{};
  GetWindowRect(dialog, &beforeDialog);
  EXPECT_EQ(MakeMarginDialogCompact(dialog), 8u) << "the seven children of the layout present and the dialog";
  auto screen = [](HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
  };
  auto same = [](const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  // The dialog's place first: the children's screen places follow it.
  const RECT d = screen(dialog);
  const LONG okHeight = 23;
  // The dialog goes to the parent's left edge, 40, and one button height below its top, 60 + 23 =
  // 83. Item 3199 ended 180 below the dialog's top, so the bottom is 83 + 180 + 23 = 286.
  EXPECT_TRUE(same(d, RECT{40, 60 + okHeight, 40 + 360, 60 + okHeight + (before3199.bottom - beforeDialog.top) + okHeight}))
      << d.left << "," << d.top << "," << d.right << "," << d.bottom;
  // The children move along with the dialog, so their expected screen places are shifted by the
  // same distance: 40 - 100 = -60 across and 83 - 150 = -67 down.
  const LONG dx = d.left - beforeDialog.left;
  const LONG dy = d.top - beforeDialog.top;
  struct Expect {
    WORD id;
    LONG left, top, width, height;  // screen, before the dialog moved
  };
  // Items 3181 and 3209 shrink to one pixel at the corner of 3199. The buttons keep their column
  // and size and rise to the top of 3199. Item 2505 rises from 270 to 190, the top of 2664. OK
  // ends at 200 - 60 = 140 and 220 - 67 = 153 on the screen.
  const Expect moved[] = {{3181, before3199.left, before3199.top, 1, 1},
                          {3209, before3199.left, before3199.top, 1, 1},
                          {IDOK, beforeDialog.left + 100, before3199.top, 75, 23},
                          {IDCANCEL, beforeDialog.left + 180, before3199.top, 75, 23},
                          {9, beforeDialog.left + 260, before3199.top, 75, 23},
                          {2357, beforeDialog.left + 10, before3199.top, 80, 23},
                          {2505, beforeDialog.left + 200, beforeDialog.top + 190, 60, 20},
                          {4000, beforeDialog.left + 5, beforeDialog.top + 240, 55, 20}};
  for (const Expect &e : moved) {
    const RECT r = screen(GetDlgItem(dialog, e.id));
    EXPECT_TRUE(same(r, RECT{e.left + dx, e.top + dy, e.left + dx + e.width, e.top + dy + e.height})) << e.id;
  }
  // Without item 3199 (the sample's dialog) nothing moves.
  DestroyWindow(GetDlgItem(dialog, 3199));
  const RECT kept = screen(dialog);
  // Item 3199 is the reference for the layout, so without it the call returns 0 before it has
  // moved a window.
  EXPECT_EQ(MakeMarginDialogCompact(dialog), 0u);
  EXPECT_TRUE(same(screen(dialog), kept));
  DestroyWindow(dialog);
  DestroyWindow(parent);
}

// ---- The substitution dialog ----

class FontSubstitutionPagesTest : public WatermarkPagesTest {
 protected:
  void SetUp() override {
    WatermarkPagesTest::SetUp();
    if (HasFatalFailure()) return;
    // These faces are set after the base SetUp and taken back by the inherited TearDown.
    KorvGdiSetFontFaces(kFaces, 4);
  }
  // Hides the base class's Send, which goes to the watermark module. Neither is virtual, so
  // Command has to be written again below; the inherited one would still call the base's Send.
  int Send(Page *page, WORD id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return OnFontSubstitutionCommand(ctx_, page, At(page, id), message, wParam, lParam, nullptr);
  }
  int Command(Page *page, WORD id, WORD notification) {
    return Send(page, id, WM_COMMAND, (static_cast<WPARAM>(notification) << 16) | id);
  }
  static std::vector<std::u16string> Rows(HWND window) {
    std::vector<std::u16string> rows;
    const LRESULT count = SendMessageW(window, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      WCHAR text[KORV_SCRATCH_CHARS] = {};
      SendMessageW(window, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }
  std::u16string DlgText(Page *page, WORD id) {
    WCHAR text[KORV_SCRATCH_CHARS] = {};
    GetDlgItemTextW(page->window, id, text, KORV_SCRATCH_CHARS);
    return text;
  }
  // The stored table as "face>device" entries.
  std::vector<std::u16string> Table() {
    std::vector<std::u16string> table;
    // The number of records is in the low word of the setting, so the upper bits are masked off.
    const DWORD count = static_cast<DWORD>(GetSettingRaw(ctx_, kQdmFontTableNum, nullptr) & 0xFFFFu);
    // The setting holds the address of the record array as an integer. It can be null, in which
    // case the loop ends at once and the table counts as empty.
    const auto *records = reinterpret_cast<const FontSubstitutionRecord *>(
        static_cast<UINT_PTR>(GetSettingRaw(ctx_, kQdmFontTable, nullptr)));
    for (DWORD i = 0; records != nullptr && i < count; ++i)
      table.push_back(std::u16string(records[i].trueTypeName) + u">" + records[i].deviceFontName);
    return table;
  }
  Page *OpenFilled() {
    Page *page = Open(1009);
    if (page == nullptr) return nullptr;
    EXPECT_EQ(Send(page, FONT_DEVICE_LIST, WM_INITDIALOG), 1);
    EXPECT_EQ(Send(page, FONT_SUBSTITUTION_LIST, WM_INITDIALOG), 1);
    lines_ = At(page, FONT_SUBSTITUTION_LIST)->window;
    devices_ = At(page, FONT_DEVICE_LIST)->window;
    return page;
  }
  static constexpr KorvFontFace kFaces[4] = {{u"Ten Chars!", TRUETYPE_FONTTYPE},
                                             {u"@Ten Chars!", TRUETYPE_FONTTYPE},
                                             {u"Bitmap Face", RASTER_FONTTYPE},
                                             {u"Second Face", TRUETYPE_FONTTYPE}};
  HWND lines_ = nullptr;
  HWND devices_ = nullptr;
};
// Before C++17 a static constexpr member whose address is used, as in SetUp, needs this definition
// outside the class; from C++17 on it is redundant but allowed.
constexpr KorvFontFace FontSubstitutionPagesTest::kFaces[4];

TEST_F(FontSubstitutionPagesTest, ListsShowEachTrueTypeFaceWithItsDeviceFont) {
  Page *page = OpenFilled();
  ASSERT_NE(page, nullptr);
  const std::u16string none = GetDeviceFontNameByIndex(ctx_, 0);
  std::vector<std::u16string> devices;
  // Vertical device fonts, with names starting with @, are left out, so a row in the list can
  // differ from the index of the device font.
  for (DWORD i = 0; i < GetDeviceFontCount(ctx_); ++i)
    if (GetDeviceFontNameByIndex(ctx_, i)[0] != u'@') devices.push_back(GetDeviceFontNameByIndex(ctx_, i));
  EXPECT_EQ(Rows(devices_), devices);
  // The face name is padded to 31 characters, 10 + 21 for the first and 11 + 20 for the second, so
  // that the separators stand below each other. Device font 0 stands for a face without a
  // substitution.
  EXPECT_EQ(Rows(lines_), (std::vector<std::u16string>{u"Ten Chars!" + std::u16string(21, u' ') + u" > " + none,
                                                        u"Second Face" + std::u16string(20, u' ') + u" > " + none}));
  EXPECT_EQ(SendMessageW(lines_, CB_GETCURSEL, 0, 0), 0);
  // The text field shows the line up to the separator: 10 characters of name, 21 of padding and
  // one space.
  EXPECT_EQ(DlgText(page, 2383), u"Ten Chars!" + std::u16string(21, u' ') + u" ") << "the first 32 characters";
  EXPECT_EQ(SendMessageW(devices_, CB_GETCURSEL, 0, 0), -1);
}

// A device-font choice rebuilds the line and the table and tells the sheet; device font 0
// takes the face out; Default puts the printer's table back and fills the list anew.
TEST_F(FontSubstitutionPagesTest, ChoosingADeviceFontRebuildsTheTable) {
  Page *page = OpenFilled();
  ASSERT_NE(page, nullptr);
  ASSERT_GE(Rows(devices_).size(), 2u);
  const std::u16string none = Rows(devices_)[0];
  const std::u16string other = Rows(devices_)[1];
  SendMessageW(lines_, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Command(page, FONT_SUBSTITUTION_LIST, CBN_SELCHANGE), 1);
  EXPECT_EQ(DlgText(page, 2383).substr(0, 11), u"Second Face");
  EXPECT_EQ(SendMessageW(devices_, CB_GETCURSEL, 0, 0), 0) << "the line's device font";

  SendMessageW(devices_, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Command(page, FONT_DEVICE_LIST, CBN_SELCHANGE), 1);
  EXPECT_EQ(Rows(lines_)[1], u"Second Face" + std::u16string(20, u' ') + u" > " + other);
  EXPECT_EQ(SendMessageW(lines_, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Table(), (std::vector<std::u16string>{u"Second Face>" + other}));
  // The count is 1 after two commands, so selecting a line does not report a change to the sheet;
  // choosing a device font does.
  EXPECT_EQ(g_sheetChanged, 1) << "PSM_CHANGED to the page's parent";

  SendMessageW(devices_, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Command(page, FONT_DEVICE_LIST, CBN_SELCHANGE), 1);
  EXPECT_EQ(Table(), std::vector<std::u16string>{}) << "device font 0 removes the face";
  EXPECT_EQ(g_sheetChanged, 2);

  // Without a selected line nothing changes.
  SendMessageW(lines_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageW(devices_, CB_SETCURSEL, 1, 0);
  // The command still counts as handled without a selected line, but the table stays empty and the
  // sheet hears nothing.
  EXPECT_EQ(Command(page, FONT_DEVICE_LIST, CBN_SELCHANGE), 1);
  EXPECT_EQ(Table(), std::vector<std::u16string>{});
  EXPECT_EQ(g_sheetChanged, 2);

  g_refreshes = 0;
  EXPECT_EQ(Command(page, FONT_SUBSTITUTION_DEFAULT, BN_CLICKED), 1);
  EXPECT_EQ(g_sheetChanged, 3);
  EXPECT_EQ(g_refreshes, 1);
  EXPECT_EQ(Rows(lines_).size(), 2u) << "filled anew";
  EXPECT_EQ(SendMessageW(lines_, CB_GETCURSEL, 0, 0), 0);
}

// A disabled device list still shows a line's device font: scrolled to the top.
TEST_F(FontSubstitutionPagesTest, ADisabledDeviceListScrollsToTheLinesFont) {
  Page *page = OpenFilled();
  ASSERT_NE(page, nullptr);
  ASSERT_GE(Rows(devices_).size(), 3u);
  SendMessageW(lines_, CB_SETCURSEL, 1, 0);
  SendMessageW(devices_, CB_SETCURSEL, 2, 0);
  Command(page, FONT_DEVICE_LIST, CBN_SELCHANGE);
  SendMessageW(devices_, LB_SETTOPINDEX, 0, 0);
  // The enabled list comes first because it has to leave the top row at 0. After the disabled pass
  // the top row is 2 and the other check could not be made.
  for (bool disabled : {false, true}) {
    Control *devices = At(page, FONT_DEVICE_LIST);
    devices->state = static_cast<WORD>(disabled ? 1u << 2 : 0u);
    // Moves the selection away from row 2, so the row 2 found below can only come from the
    // command.
    SendMessageW(devices_, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(Command(page, FONT_SUBSTITUTION_LIST, CBN_SELCHANGE), 1);
    EXPECT_EQ(SendMessageW(devices_, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(devices_, LB_GETTOPINDEX, 0, 0), disabled ? 2 : 0) << disabled;
  }
}

// Only the two pages and the three controls; a command of another item is not handled.
TEST_F(FontSubstitutionPagesTest, OtherPagesAndControlsAreNotHandled) {
  Page *page = OpenFilled();
  ASSERT_NE(page, nullptr);
  // The control is the Default button but the item id in wParam is the device list's, so the
  // command is refused although both belong to this page.
  EXPECT_EQ(Send(page, FONT_SUBSTITUTION_DEFAULT, WM_COMMAND, FONT_DEVICE_LIST), 0);
  EXPECT_EQ(Send(page, 2383, WM_COMMAND, 2383), 0);
  Page *edit = Open(1003);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(OnFontSubstitutionCommand(ctx_, edit, At(edit, WATERMARK_LIST), WM_INITDIALOG, 0, 0, nullptr), 0);
  // A null control is not handled here, whereas the watermark module takes one at its dialog
  // start.
  EXPECT_EQ(OnFontSubstitutionCommand(ctx_, page, nullptr, WM_INITDIALOG, 0, 0, nullptr), 0);
}

}  // namespace
}  // namespace korvtest
