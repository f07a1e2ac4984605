// The presets module's page half on the sample printer's full context: the save-preset
// dialog's name check, the preset page's buttons, the document pages' preset combo and the
// maintenance dialog, driven by messages on the library's own dialog templates.
#include <string>
#include <vector>

#include "extension_module.h"
#include "model/description_records.h"
#include "modules/modules.h"
#include "modules/presets_page.h"
#include "pages/page_seams.h"
#include "persistence/stamp_store.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "platform/comctl.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

constexpr UINT kMessages[] = {10024, 10031, 10032, 10049, 10052};

int g_refreshes = 0;
int g_changes = 0;
int g_sheetChanged = 0;
std::vector<std::u16string> *g_sheetAdds = nullptr;  // presets the detail sheet saves as new
DriverContext *g_ctx = nullptr;
int g_alertAnswer = 0;
INT AnswerAlert(DriverContext *, Page *, const void *) { return g_alertAnswer; }

void CountRefresh(DriverContext *, Page *, DWORD) { ++g_refreshes; }
INT CountChange(DriverContext *, Page *, Control *, ULONGLONG, DWORD) {
  ++g_changes;
  return 0;
}
INT DetailSheet(DriverContext *ctx, DWORD, WORD, HWND) {
  if (g_sheetAdds != nullptr)
    for (const std::u16string &name : *g_sheetAdds) AppendPresetEntry(ctx, u"C:\\p\\new.qst", name.c_str(), u"");
  ctx->work->okPressed = 0;
  return 0;
}
INT NoTransact(DriverContext *, Page *, const void *, LONG) { return 0; }
void NoTip(DriverContext *, Control *, HWND, LONG, LONG) {}
LRESULT CALLBACK SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PSM_CHANGED) ++g_sheetChanged;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}
INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class PresetsPageTest : public UiContextTest {
 protected:
  void SetUp() override {
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    g_refreshes = g_changes = g_sheetChanged = 0;
    g_sheetAdds = nullptr;
    g_ctx = ctx_;
    seams_ = PageSeams{};
    seams_.refreshPage = CountRefresh;
    seams_.applyControlChange = CountChange;
    seams_.runSubDialog = DetailSheet;
    seams_.applyRuleTransact = NoTransact;
    seams_.hideHoverTip = NoTip;
    seams_.showRuleAlert = AnswerAlert;
    SetPageSeamsOverride(&seams_);
    store_ = GetUserStorePath(ctx_);
    section_ = GetStoreSectionName(ctx_);
    CreateDirectoryW(store_.substr(0, store_.rfind(u'\\')).c_str(), nullptr);
    CreateDirectoryW(u"C:\\p", nullptr);
    WNDCLASSW sheetClass{};
    sheetClass.lpfnWndProc = SheetProc;
    sheetClass.lpszClassName = u"PresetsSheet";
    RegisterClassW(&sheetClass);
    sheet_ = CreateWindowExW(0, u"PresetsSheet", u"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 500, 500, nullptr, nullptr,
                             nullptr, nullptr);
  }
  void TearDown() override {
    for (auto &r : ruled_) r.first->ruleNode = r.second;
    ForgetPageWindows();
    g_sheetAdds = nullptr;
    UiContextTest::TearDown();
  }
  // The stored presets: slot n named names[n] with file C:\p\<n>.qst; "Count" as given (the
  // number of names unless said).
  void Presets(const std::vector<std::u16string> &names, int count = -1) {
    for (size_t n = 0; n < names.size(); ++n) {
      const std::u16string key = u"PresetList" + Number(static_cast<int>(n));
      Write(key, u"C:\\p\\" + Number(static_cast<int>(n)) + u".qst");
      Write(key + u"Name", names[n]);
      Write(key + u"Comment", u"about " + names[n]);
    }
    Write(u"Count", Number(count >= 0 ? count : static_cast<int>(names.size())));
    SyncPresetCache(ctx_, nullptr, PRESET_CACHE_FREE);
  }
  static std::u16string Number(int n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }
  void Write(const std::u16string &key, const std::u16string &value) {
    WriteIniString(section_.c_str(), key.c_str(), value.c_str(), store_.c_str());
  }
  std::u16string Read(const std::u16string &key) {
    WCHAR text[1025] = {};
    ReadIniString(section_.c_str(), key.c_str(), u"<none>", text, 1025, store_.c_str());
    return text;
  }
  // Slot n's settings file marked read-only.
  void ReadOnly(int n) {
    WriteIniString(section_.c_str(), u"Readonly", u"1", (u"C:\\p\\" + Number(n) + u".qst").c_str());
  }
  // The page made from its template under the sheet, its controls given their windows.
  Page *Open(WORD pageId) { return OpenPlainPage(pageId, sheet_, PlainDialog); }
  int Send(Page *page, WORD controlId, UINT message, WPARAM wParam, LPARAM lParam = 0) {
    Control *control = controlId != 0 ? FindControlByDlgItem(ctx_, page, controlId) : nullptr;
    if (controlId != 0 && control == nullptr) ADD_FAILURE() << "no control " << controlId;
    return OnPresetsCommand(ctx_, page, control, message, wParam, lParam, nullptr);
  }
  int Command(Page *page, WORD controlId, WORD notification = 0) {
    return Send(page, controlId, WM_COMMAND, (static_cast<WPARAM>(notification) << 16) | controlId);
  }
  ULONGLONG Preset() { return GetSettingValue(ctx_, kQdmPresetNo, nullptr); }
  void SetPreset(ULONGLONG value) { SetSettingValue(ctx_, kQdmPresetNo, value); }
  void Name(const std::u16string &name) { SetItemString(ctx_, FindItemById(ctx_, kWdmPresetName), name.c_str()); }
  std::u16string String(UINT id) {
    WCHAR text[1025] = {};
    LoadResString(ctx_, id, text, 1025, TRUE);
    return text;
  }
  // The ids of the messages shown since the last call (0 for an unknown text) with their styles.
  std::vector<UINT> Shown(std::vector<UINT> *styles = nullptr) {
    std::vector<UINT> ids;
    for (int i = seen_; i < KorvWinMessageBoxCount(); ++i) {
      KorvMessageBoxRecord r{};
      KorvWinGetMessageBox(i, &r);
      UINT id = 0;
      for (UINT candidate : kMessages)
        if (String(candidate) == r.text) id = candidate;
      ids.push_back(id);
      if (styles != nullptr) styles->push_back(r.style);
    }
    seen_ = KorvWinMessageBoxCount();
    return ids;
  }

  // The combo's feature as a preset feature: options 119 to 134.
  void PresetFeature(Control *combo) {
    for (int n = 0; n < 16; ++n) {
      options_[n] = FeatureOption{n < 15 ? &options_[n + 1] : nullptr, static_cast<ULONGLONG>(119 + n), nullptr};
    }
    node_ = FeatureNode{};
    node_.payload = &options_[0];
    ruled_.push_back({combo, combo->ruleNode});
    combo->ruleNode = &node_;
  }

  PageSeams seams_{};
  FeatureOption options_[16]{};
  FeatureNode node_{};
  std::vector<std::pair<Control *, const void *>> ruled_;
  std::u16string store_;
  std::u16string section_;
  HWND sheet_ = nullptr;
  int seen_ = 0;
};

// The save-preset dialog's OK: which slot the preset goes into, or why the dialog stays.
TEST_F(PresetsPageTest, SaveDialogChecksTheNameBeforeItCloses) {
  struct Case {
    const char *what;
    ULONGLONG preset;
    int count;          // "Count" (-1: the four names)
    int readOnly;       // slot marked read-only, -1 none
    std::u16string typed;
    int answer;         // a question's answer
    bool savingNew;     // the dialog was opened to save as a new preset
    std::vector<UINT> messages;
    int result;
    ULONGLONG presetAfter;
  };
  const std::vector<Case> cases = {
      {"the current preset takes a new name", 121, -1, -1, u"Fresh", 0, false, {}, 0, 121},
      {"its own name keeps it", 121, -1, -1, u"B", 0, false, {}, 0, 121},
      {"another preset's name is refused", 121, -1, -1, u"A", 0, false, {10052}, 1, 121},
      {"no free slot for a new preset", 118, 16, -1, u"Fresh", 0, false, {10049}, 1, 118},
      {"a new preset while slots are free", 118, -1, -1, u"Fresh", 0, false, {}, 0, 118},
      {"overwriting an existing one, No keeps the dialog", 118, -1, -1, u"C", IDNO, false, {10032}, 1, 118},
      {"overwriting an existing one, Yes takes its slot", 118, -1, -1, u"C", IDYES, false, {10032}, 0, 122},
      {"a read-only target", 118, -1, 3, u"C", IDYES, false, {10024}, 1, 118},
      {"the current read-only preset", 121, -1, 2, u"Fresh", 0, false, {10024}, 1, 121},
      {"saving as new leaves the current preset", 121, -1, -1, u"Fresh", 0, true, {}, 0, 118},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::u16string> names = {u"Default", u"A", u"B", u"C"};
    Presets(names, c.count);
    for (int n = 0; n < 4; ++n) WriteIniString(section_.c_str(), u"Readonly", n == c.readOnly ? u"1" : u"0",
                                               (u"C:\\p\\" + Number(n) + u".qst").c_str());
    SyncPresetCache(ctx_, nullptr, PRESET_CACHE_FREE);
    Page *page = Open(1032);
    ASSERT_NE(page, nullptr);
    SetPreset(c.preset);
    if (c.savingNew) AddChangeClass(ctx_, PRESET_CLASS_SAVING_NEW);
    Name(c.typed);
    if (c.answer != 0) KorvWinAnswerMessageBox(c.answer);
    std::vector<UINT> styles;
    EXPECT_EQ(Send(page, 0, WM_COMMAND, IDOK), c.result);
    EXPECT_EQ(Shown(&styles), c.messages);
    if (c.messages == std::vector<UINT>{10032}) {
      EXPECT_EQ(styles[0] & 0xFu, static_cast<UINT>(MB_YESNO));
    }
    EXPECT_EQ(Preset(), c.presetAfter);
    EXPECT_EQ(GetChangeClass(ctx_) & PRESET_CLASS_SAVING_NEW, 0u);
    if (c.result == 1) {
      EXPECT_EQ(GetFocus(), GetDlgItem(page->window, 2452));
    }
    DestroyWindow(page->window);
  }
}

// Button 2003: the change class the detail sheet gets, and what a cancelled sheet leaves.
TEST_F(PresetsPageTest, ChangeButtonMarksTheSaveChoicesAndFollowsANewPreset) {
  struct Case {
    const char *what;
    ULONGLONG preset;
    int count;
    int readOnly;
    int savedInSheet;  // presets the sheet saved as new
    DWORD classBits;
    ULONGLONG presetAfter;
  };
  const std::vector<Case> cases = {
      {"writable, list full: overwrite only", 121, 16, -1, 0, PRESET_CLASS_OVERWRITE, 121},
      {"writable, room left: overwrite or new", 121, 4, -1, 0, PRESET_CLASS_OVERWRITE | PRESET_CLASS_SAVE_NEW, 121},
      {"read-only: new only", 121, 4, 2, 0, PRESET_CLASS_SAVE_NEW, 121},
      {"no preset: new only", 118, 4, -1, 0, PRESET_CLASS_SAVE_NEW, 118},
      {"one saved as new becomes current", 120, 4, -1, 1, PRESET_CLASS_OVERWRITE | PRESET_CLASS_SAVE_NEW, 123},
      {"two saved: not followed", 120, 4, -1, 2, PRESET_CLASS_OVERWRITE | PRESET_CLASS_SAVE_NEW, 120},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::u16string> names;
    for (int n = 0; n < 16; ++n) names.push_back(u"P" + Number(n));
    Presets(names, c.count);
    for (int n = 0; n < 4; ++n) WriteIniString(section_.c_str(), u"Readonly", n == c.readOnly ? u"1" : u"0",
                                               (u"C:\\p\\" + Number(n) + u".qst").c_str());
    SyncPresetCache(ctx_, nullptr, PRESET_CACHE_FREE);
    std::vector<std::u16string> adds(static_cast<size_t>(c.savedInSheet), u"Saved");
    g_sheetAdds = &adds;
    Page *page = Open(1001);
    ASSERT_NE(page, nullptr);
    ClearChangeClass(ctx_, 0xF0000000u);
    SetPreset(c.preset);
    SetSettingValue(ctx_, kQdmFuncSelectWaterMark, 1);
    SetSettingValue(ctx_, kQdmWmID, 900);  // past the stored watermarks: switched off
    EXPECT_EQ(Command(page, 2003), 1);
    EXPECT_EQ(GetChangeClass(ctx_) & 0xC0000000u, c.classBits);
    EXPECT_EQ(Preset(), c.presetAfter);
    EXPECT_EQ(GetSettingValue(ctx_, kQdmFuncSelectWaterMark, nullptr), 0u);
    EXPECT_EQ(GetSettingValue(ctx_, kQdmWmID, nullptr), 0u);
    g_sheetAdds = nullptr;
    DestroyWindow(page->window);
  }
  // A cancelled sheet with a stored watermark selected: that watermark is loaded back.
  Presets({u"Default", u"A"});
  SetSettingValue(ctx_, kQdmWmKind, 1);
  for (DWORD n = 0; n < 2; ++n) {
    const std::u16string text = u"stored " + Number(n);
    SetItemString(ctx_, FindItemById(ctx_, kWdmWmChar), text.c_str());
    ASSERT_TRUE(SaveStampSlot(ctx_, n));
  }
  Page *page = Open(1001);
  ASSERT_NE(page, nullptr);
  SetPreset(119);
  SetSettingValue(ctx_, kQdmFuncSelectWaterMark, 1);
  SetSettingValue(ctx_, kQdmWmID, 1);
  SetItemString(ctx_, FindItemById(ctx_, kWdmWmChar), u"edited in the sheet");
  EXPECT_EQ(Command(page, 2003), 1);
  WCHAR text[64] = {};
  GetItemString(ctx_, FindItemById(ctx_, kWdmWmChar), text);
  EXPECT_EQ(std::u16string(text), u"stored 1");
  EXPECT_EQ(GetSettingValue(ctx_, kQdmWmID, nullptr), 1u);
  EXPECT_EQ(GetSettingValue(ctx_, kQdmFuncSelectWaterMark, nullptr), 1u);
  DestroyWindow(page->window);
}

// The document page's preset combo: filled with the stored names, a pick applies the slot.
TEST_F(PresetsPageTest, PresetComboListsTheNamesAndAppliesThePick) {
  Presets({u"Default", u"Draft", u"Booklet"});
  Page *page = Open(1002);
  ASSERT_NE(page, nullptr);
  Control *combo = FindControlByDlgItem(ctx_, page, 2036);
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(combo->item, nullptr);
  ASSERT_NE(combo->window, nullptr);
  PresetFeature(combo);
  SetPreset(120);
  EXPECT_EQ(Send(page, 2036, WM_INITDIALOG, 0), 1);
  ASSERT_EQ(SendMessageW(combo->window, CB_GETCOUNT, 0, 0), 3);
  WCHAR text[64] = {};
  SendMessageW(combo->window, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(text), u"Booklet");
  EXPECT_EQ(SendMessageW(combo->window, CB_GETITEMDATA, 2, 0), 121);
  EXPECT_EQ(SendMessageW(combo->window, CB_GETCURSEL, 0, 0), 1);
  // Another control's command is not the combo's.
  EXPECT_EQ(Send(page, 2036, WM_COMMAND, 2388), 0);
  SendMessageW(combo->window, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(Command(page, 2036, CBN_SELCHANGE), 1);
  EXPECT_EQ(Preset(), 121u);
  EXPECT_EQ(g_sheetChanged, 1);
  EXPECT_EQ(g_refreshes, 1);
  // The same row again changes nothing.
  EXPECT_EQ(Command(page, 2036, CBN_SELCHANGE), 1);
  EXPECT_EQ(g_sheetChanged, 1);
  DestroyWindow(page->window);
}

// A store "Count" past the slots lists no more than 16 presets in a combo.
TEST_F(PresetsPageTest, PresetComboStopsAtTheLastSlot) {
  std::vector<std::u16string> names;
  for (int n = 0; n < 16; ++n) names.push_back(u"P" + Number(n));
  Presets(names, 99);
  Page *page = Open(1002);
  ASSERT_NE(page, nullptr);
  SetPreset(118);
  PresetFeature(FindControlByDlgItem(ctx_, page, 2036));
  EXPECT_EQ(Send(page, 2036, WM_INITDIALOG, 0), 1);
  EXPECT_EQ(SendMessageW(FindControlByDlgItem(ctx_, page, 2036)->window, CB_GETCOUNT, 0, 0), 16);
  EXPECT_EQ(SendMessageW(FindControlByDlgItem(ctx_, page, 2036)->window, CB_GETCURSEL, 0, 0), -1);
  DestroyWindow(page->window);
}

// The focus request and the default button.
TEST_F(PresetsPageTest, FocusRequestAndDefaultButton) {
  Presets({u"Default", u"Draft"});
  Page *save = Open(1032);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(Send(save, 0, PRESET_MSG_FOCUS_NAME, 0), 1);
  EXPECT_EQ(GetFocus(), GetDlgItem(save->window, 2452));
  Page *preset = Open(1001);
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(Send(preset, 0, PRESET_MSG_FOCUS_NAME, 0), 0);  // no name edit there
  SetPreset(120);
  EXPECT_EQ(Command(preset, 2034), 0);
  EXPECT_EQ(Preset(), 119u);
  EXPECT_EQ(g_refreshes, 1);
}

// The main preset list: a double-click asks for button 2003 while it is enabled, the menu's
// commands ask for 2003 and 2002; the list's own messages are never answered as handled.
TEST_F(PresetsPageTest, MainListPostsTheButtonsItsGesturesStandFor) {
  Page *page = Open(1001);
  ASSERT_NE(page, nullptr);
  Control *change = FindControlByDlgItem(ctx_, page, 2003);
  ASSERT_NE(change, nullptr);
  ASSERT_NE(FindControlByDlgItem(ctx_, page, 2001), nullptr);
  struct Case {
    UINT message;
    WPARAM wParam;
    WORD changeState;  // bits 2-3 of button 2003
    int posted;        // the command posted to the page, 0 none
  };
  const Case cases[] = {
      {WM_LBUTTONDBLCLK, 0, 0, 2003},
      {WM_LBUTTONDBLCLK, 0, 1u << 2, 0},
      {WM_COMMAND, 20002, 0, 2003},
      {WM_COMMAND, 20003, 0, 2002},
      {WM_COMMAND, 2001, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(c.wParam));
    change->state = c.changeState;
    EXPECT_EQ(Send(page, 2001, c.message, c.wParam), 0);
    MSG msg{};
    const BOOL any = PeekMessageW(&msg, page->window, WM_COMMAND, WM_COMMAND, PM_REMOVE);
    EXPECT_EQ(any ? static_cast<int>(msg.wParam) : 0, c.posted);
  }
  change->state = 0;
}

// The maintenance dialog's list of presets as the tests see it.
class MaintenanceTest : public PresetsPageTest {
 protected:
  Page *OpenMaintenance(const std::vector<std::u16string> &names, int selected) {
    Presets(names);
    Page *page = Open(1007);
    if (page == nullptr) return nullptr;
    list_ = FindControlByDlgItem(ctx_, page, 2139);
    if (list_ == nullptr || list_->window == nullptr) return nullptr;
    Fill();
    SendMessageW(list_->window, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    return page;
  }
  // The list's rows as the preset list shows them (one slot key per stored preset).
  void Fill() {
    // The sample's list is owner-drawn; its rows keep their texts here as the filled list's do.
    SetWindowLongPtrW(list_->window, GWL_STYLE, GetWindowLongPtrW(list_->window, GWL_STYLE) | LBS_HASSTRINGS);
    SendMessageW(list_->window, LB_RESETCONTENT, 0, 0);
    const DWORD count = GetPresetCount(ctx_);
    for (DWORD n = 0; n < count; ++n) {
      const std::u16string key = u"PresetList" + Number(static_cast<int>(n));
      SendMessageW(list_->window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key.c_str()));
    }
  }
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> names;
    const int count = static_cast<int>(GetPresetCount(ctx_));
    for (int n = 0; n < count; ++n) names.push_back(Read(u"PresetList" + Number(n) + u"Name"));
    return names;
  }
  INT Selected() { return static_cast<INT>(SendMessageW(list_->window, LB_GETCURSEL, 0, 0)); }
  Control *list_ = nullptr;
};

// The status line is a plain label: a page refresh still lets the module write the summary.
TEST_F(MaintenanceTest, ARefreshShowsTheSummaryOfTheSettings) {
  Page *page = OpenMaintenance({u"Default", u"A"}, 1);
  ASSERT_NE(page, nullptr);
  HWND status = GetDlgItem(page->window, 2148);
  ASSERT_NE(status, nullptr);
  RefreshPage(ctx_, page, 1);
  std::vector<WCHAR> expected(SUMMARY_TEXT_CHARS), shown(SUMMARY_TEXT_CHARS);
  ASSERT_GT(BuildSummaryText(ctx_, GetSummaryDefinition(SUMMARY_MAINTENANCE), expected.data(), SUMMARY_TEXT_CHARS), 0u);
  GetWindowTextW(status, shown.data(), SUMMARY_TEXT_CHARS);
  EXPECT_EQ(std::u16string(shown.data()), std::u16string(expected.data()));
  DestroyWindow(page->window);
}

TEST_F(MaintenanceTest, MovesKeepTheDefaultFirstAndShowTheSelectedRow) {
  struct Case {
    WORD button;
    int selected;
    std::vector<std::u16string> after;
    int selectedAfter;
  };
  const std::vector<Case> cases = {
      {2143, 2, {u"D", u"B", u"A", u"C"}, 1},
      {2143, 1, {u"D", u"A", u"B", u"C"}, 1},  // nothing moves in front of the default
      {2144, 1, {u"D", u"B", u"A", u"C"}, 2},
      {2144, 3, {u"D", u"A", u"B", u"C"}, 3},  // the last row stays
      {2144, 0, {u"D", u"A", u"B", u"C"}, 0},  // the default stays
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.button) + " from " + std::to_string(c.selected));
    Page *page = OpenMaintenance({u"D", u"A", u"B", u"C"}, c.selected);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Command(page, c.button), 1);
    EXPECT_EQ(Names(), c.after);
    EXPECT_EQ(Selected(), c.selectedAfter);
    WCHAR name[64] = {};
    GetItemString(ctx_, FindItemById(ctx_, kWdmPresetName), name);
    EXPECT_EQ(std::u16string(name), c.after[static_cast<size_t>(c.selectedAfter)]);
    DestroyWindow(page->window);
  }
}

// Delete: refused for the default and without the alert's OK; the others move up and the
// emptied last slot keeps its keys.
TEST_F(MaintenanceTest, DeleteMovesThePresetsUpAndEmptiesTheLastSlot) {
  struct Case {
    int selected;
    int answer;  // the delete alert's button
    int result;
    std::vector<std::u16string> after;
    int selectedAfter;
  };
  const std::vector<Case> cases = {
      {1, IDOK, 1, {u"D", u"B"}, 1},
      {2, IDOK, 1, {u"D", u"A"}, 1},          // the last row: the new last one selected
      {0, IDOK, 0, {u"D", u"A", u"B"}, 0},    // the default stays
      {1, IDCANCEL, 1, {u"D", u"A", u"B"}, 1},
      {1, 0, 1, {u"D", u"A", u"B"}, 1},       // no alert: nothing deleted
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.selected) + " answered " + std::to_string(c.answer));
    g_alertAnswer = c.answer;
    Page *page = OpenMaintenance({u"D", u"A", u"B"}, c.selected);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Command(page, 2140), c.result);
    EXPECT_EQ(Names(), c.after);
    if (c.after.size() == 2) {
      EXPECT_EQ(Read(u"PresetList2"), u"");  // present and empty
      EXPECT_EQ(Read(u"PresetList2Name"), u"");
      EXPECT_EQ(Read(u"PresetList2Comment"), u"");
      EXPECT_EQ(Read(u"PresetList1Comment"), u"about " + c.after[1]);
      EXPECT_EQ(Read(u"Count"), u"2");
      EXPECT_EQ(GetItemValue(ctx_, list_->item), static_cast<ULONGLONG>(119 + c.selectedAfter));
    }
    DestroyWindow(page->window);
  }
}

// Name and comment edits save the selected row; an empty name is refused.
TEST_F(MaintenanceTest, EditsSaveTheRowAndRefuseAnEmptyName) {
  Page *page = OpenMaintenance({u"D", u"A", u"B"}, 2);
  ASSERT_NE(page, nullptr);
  Name(u"");
  EXPECT_EQ(Command(page, 2145, EN_KILLFOCUS), 1);
  EXPECT_EQ(Shown(), std::vector<UINT>{10031});
  EXPECT_EQ(Read(u"PresetList2Name"), u"B");
  EXPECT_EQ(GetFocus(), GetDlgItem(page->window, 2145));
  EXPECT_EQ(Selected(), 2);
  // Other notifications are not the edit's.
  EXPECT_EQ(Command(page, 2145, EN_SETFOCUS), 0);
  DestroyWindow(page->window);
}

// A duplicate name found: the later preset selected and the user told.
TEST_F(MaintenanceTest, DuplicateNameSelectsTheLaterPreset) {
  Page *page = OpenMaintenance({u"D", u"X", u"Y", u"X"}, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(NotifyDuplicatePresetName(ctx_, page->window, -1), 3);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, page->window, PRESET_MSG_DUPLICATE_NAME, PRESET_MSG_DUPLICATE_NAME, PM_REMOVE));
  EXPECT_EQ(Send(page, 0, msg.message, msg.wParam), 1);
  const std::vector<UINT> shown = Shown();  // then the missing preset file's own notices
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], 10052u);
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(GetItemValue(ctx_, list_->item), 122u);
  EXPECT_EQ(GetFocus(), GetDlgItem(page->window, 2145));
  DestroyWindow(page->window);
}

// The values a device refresh changed are written back when the dialog's opener returns.
TEST_F(MaintenanceTest, DeviceValuesKeptOverARefreshAreWrittenBack) {
  SettingItem *device = nullptr;
  for (WORD i = 1; i < ctx_->items->count && device == nullptr; ++i)
    if (ctx_->items->items[i].id > 10011 && ctx_->items->items[i].id < 10354 &&
        ITEM_TYPE(&ctx_->items->items[i]) >= ITEM_TYPE_INT8 && ITEM_TYPE(&ctx_->items->items[i]) <= ITEM_TYPE_UINT32)
      device = &ctx_->items->items[i];
  ASSERT_NE(device, nullptr);
  const ULONGLONG before = GetItemValue(ctx_, device);
  ASSERT_TRUE(SaveDeviceValues(ctx_));
  ASSERT_NE(ctx_->work->savedDeviceValues, nullptr);
  SetItemValue(ctx_, device, before + 1);
  EXPECT_TRUE(RestoreSavedDeviceValues(ctx_));
  EXPECT_EQ(GetItemValue(ctx_, device), before);
  EXPECT_EQ(ctx_->work->savedDeviceValues, nullptr);
  EXPECT_FALSE(RestoreSavedDeviceValues(ctx_));
  // The dialog's start discards a list left over.
  ASSERT_TRUE(SaveDeviceValues(ctx_));
  Page *page = OpenMaintenance({u"D"}, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Send(page, 0, WM_INITDIALOG, 0), 0);
  EXPECT_EQ(ctx_->work->savedDeviceValues, nullptr);
  DestroyWindow(page->window);
}

}  // namespace
}  // namespace korvtest
