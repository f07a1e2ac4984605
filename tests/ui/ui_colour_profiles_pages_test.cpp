// The colour-matching profiles module's page half on the sample printer's full context: the
// open dialog's hook (a filter, a path joined from the folder rows, a refused file), the
// doubled row height of the user quality list and the mode list of the registered profiles.
#include <string>
#include <vector>

#include "model/description_records.h"
#include "modules/colour_profiles_pages.h"
#include "modules/modules.h"
#include "platform/comdlg.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "services/ini_access.h"
#include "services/file_locations.h"
#include "services/resource_libraries.h"
#include "settings_block.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

// Drives the colour page's handlers directly against a live driver context: tests prepare the
// files, store entries and windows a handler reads, call it, then check its answer and what it
// left behind. For the open dialog hook, OpenDialog must run before Ok, because the hook takes the
// file name and folder rows from the window kept in dialog_. Values turns the settings into a
// comparable list, so the drawing test can tell whether a call changed them. The check box test
// replaces the page and the module services with its own and counts rule calls in globals.
bool WriteFileBytes(const std::u16string &path, const std::string &bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // A short write is a failure too, so a test does not go on with a truncated profile.
  return ok && written == bytes.size();
}

// Builds just the 128 bytes of an ICC header, zero outside the fields written here. Each replace
// puts four characters over four bytes, so the length and the later offsets hold. The device class
// sits at offset 12 and the fixed "acsp" signature at 36.
std::string ProfileHeader() {
  std::string header(128, '\0');
  header.replace(4, 4, "QVMS");
  header.replace(12, 4, "prtr");
  header.replace(20, 4, "RGB ");
  header.replace(36, 4, "acsp");
  header.replace(48, 4, "TARV");
  return header;
}

class ColourProfilesPagesTest : public UiContextTest {
 protected:
  void TearDown() override {
    // The dialog goes while the context handed to its hook still exists; the base TearDown resets
    // the windows and then releases that context.
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    UiContextTest::TearDown();
  }
  // A dialog of the classic open template's working items, its hook started.
  void OpenDialog(const std::vector<std::u16string> &folders, int selected) {
    dialog_ = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // A failed ASSERT leaves this helper only, not the calling test, which would carry on with a
    // null dialog_.
    ASSERT_NE(dialog_, nullptr);
    CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 100, 14, dialog_, reinterpret_cast<HMENU>(KORV_FILE_NAME_EDIT), nullptr,
                    nullptr);
    HWND list = CreateWindowExW(0, u"ListBox", u"", WS_CHILD, 0, 20, 100, 100, dialog_,
                                reinterpret_cast<HMENU>(KORV_FILE_FOLDER_LIST), nullptr, nullptr);
    // Without LBS_SORT the rows keep the order they are added in, so rows 0 to the selected one
    // spell a path: c:\, icc, sub with 2 selected means c:\icc\sub.
    for (const std::u16string &row : folders) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    OPENFILENAMEW ofn{};
    // The hook gets the context through this field. ofn is a local, and Ok passes 0 as lParam, so
    // whatever the hook needs later it must take during WM_INITDIALOG.
    ofn.lCustData = reinterpret_cast<LPARAM>(ctx_);
    EXPECT_EQ(ProfileOpenHookProc(dialog_, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&ofn)), TRUE);
  }
  // Plays typing a name and pressing OK. The text has to be set first, since the command message
  // carries only the button's id and notification code.
  UINT_PTR Ok(const std::u16string &name) {
    SetDlgItemTextW(dialog_, KORV_FILE_NAME_EDIT, name.c_str());
    return ProfileOpenHookProc(dialog_, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  // Every setting's raw value (a text setting's by its characters' sum), but the three font
  // lists a snapshot restores as copies (their addresses change, not what they hold).
  std::vector<ULONGLONG> Values() {
    std::vector<ULONGLONG> values;
    for (DWORD id = 1; id < 12000; ++id) {
      SettingItem *item = FindItemById(ctx_, id);
      // Skipped ids push nothing, so positions follow id order but are not ids. Two lists compare
      // meaningfully as long as the same items exist at both calls.
      if (item == nullptr || id == 10005 || id == 10007 || id == 10009) continue;
      const DWORD type = ITEM_TYPE(item);
      if (type == ITEM_TYPE_ANSI_TEXT || type == ITEM_TYPE_WIDE_TEXT) {
        WCHAR text[KORV_SCRATCH_CHARS] = {};
        // An item whose size reaches the scratch buffer's is not read; its text stays empty and it
        // adds 0, which keeps the positions aligned.
        if (ITEM_SIZE(item) < KORV_SCRATCH_CHARS) GetItemString(ctx_, item, text);
        ULONGLONG sum = 0;
        // The factor makes the result depend on order: "ab" gives 97 * 31 + 98 = 3105 and "ba"
        // gives 3135, where a plain sum would give 195 for both. Overflow merely wraps, as the
        // type is unsigned.
        for (const WCHAR *c = text; *c != 0; ++c) sum = sum * 31 + *c;
        values.push_back(sum);
      } else if (type != ITEM_TYPE_BLOCK && type != ITEM_TYPE_BLOCK2 && type != ITEM_TYPE_ANSI && type != ITEM_TYPE_WIDE) {
        values.push_back(ReadItemValue(ctx_, item));
      }
    }
    return values;
  }
  std::u16string String(UINT id) {
    WCHAR text[300] = {};
    LoadResString(ctx_, id, text, 300, TRUE);
    return text;
  }
  HWND dialog_ = nullptr;
};

// Sends six names through one open dialog and watches three results of each: the hook's answer,
// okPressed and the number of message boxes.
TEST_F(ColourProfilesPagesTest, OpenHookFiltersJoinsAndRefuses) {
  CreateDirectoryW(u"C:\\icc", nullptr);
  CreateDirectoryW(u"C:\\icc\\sub", nullptr);
  ASSERT_TRUE(WriteFileBytes(u"C:\\icc\\sub\\good.icc", ProfileHeader()));
  // This copy one level up is what the rooted and the full path find, since both bypass the
  // selected folder.
  ASSERT_TRUE(WriteFileBytes(u"C:\\icc\\good.icc", ProfileHeader()));
  // Differs from good.icc in the device class alone, so a refusal can only come from the class and
  // not from a damaged file.
  ASSERT_TRUE(WriteFileBytes(u"C:\\icc\\sub\\display.icc", ProfileHeader().replace(12, 4, "mntr")));
  // The row "other" lies below the selection and has no directory on disk. If the hook joined all
  // rows instead of stopping at the selected one, good.icc would not be found.
  OpenDialog({u"c:\\", u"icc", u"sub", u"other"}, 2);
  const int boxes = KorvWinMessageBoxCount();
  const struct {
    const char16_t *name;
    UINT_PTR answer;  // FALSE: the dialog closes (or filters), TRUE: it stays
    // The loop seeds okPressed with 7, so 7 here means the hook left it alone and 1 means it
    // accepted a file.
    DWORD okPressed;
    int boxes;
  } cases[] = {
      {u"*.qcm", FALSE, 7, 0},                  // a filter: nothing else happens
      {u"good.icc", FALSE, 1, 0},               // c:\icc\sub\good.icc
      {u"\\icc\\good.icc", FALSE, 1, 0},        // from the drive's root
      {u"C:\\icc\\good.icc", FALSE, 1, 0},      // a full path as it stands
      {u"display.icc", TRUE, 7, 1},             // no printer profile: warned, the dialog stays
      {u"missing.icc", TRUE, 7, 1},
  };
  int shown = boxes;
  for (const auto &c : cases) {
    ctx_->work->okPressed = 7;
    EXPECT_EQ(Ok(c.name), c.answer) << std::string(c.name, c.name + 12);
    EXPECT_EQ(ctx_->work->okPressed, c.okPressed);
    EXPECT_EQ(KorvWinMessageBoxCount(), shown + c.boxes);
    if (c.boxes != 0) {
      KorvMessageBoxRecord box{};
      // shown still holds the count from before this call, which is the zero-based index of the
      // box just added: after 4 boxes the new one has index 4.
      ASSERT_TRUE(KorvWinGetMessageBox(shown, &box));
      WCHAR expected[256] = {};
      LoadResString(ctx_, 10077, expected, 256, FALSE);
      EXPECT_EQ(std::u16string(box.text), std::u16string(expected));
      EXPECT_EQ(box.owner, dialog_);
    }
    shown = KorvWinMessageBoxCount();
  }
  // Seeded with a nonzero value so that Cancel is seen to clear it.
  ctx_->work->okPressed = 1;
  EXPECT_EQ(ProfileOpenHookProc(dialog_, WM_COMMAND, IDCANCEL, 0), FALSE);
  EXPECT_EQ(ctx_->work->okPressed, 0u);
  EXPECT_EQ(ProfileOpenHookProc(dialog_, WM_HELP, 0, 0), TRUE);
}

// The page and control are null, so the handler has to decide by CtlID alone.
TEST_F(ColourProfilesPagesTest, UserQualityRowsAreTwiceAsHigh) {
  MEASUREITEMSTRUCT measure{};
  measure.CtlID = 2134;
  measure.itemHeight = 13;
  EXPECT_EQ(OnColourProfilesPageCommand(ctx_, nullptr, nullptr, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure),
                                        nullptr),
            1);
  EXPECT_EQ(measure.itemHeight, 26u);
  // The height is still 26 from the first call; doubling this other control's rows as well would
  // show as 52.
  measure.CtlID = 2135;
  EXPECT_EQ(OnColourProfilesPageCommand(ctx_, nullptr, nullptr, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure),
                                        nullptr),
            0);
  EXPECT_EQ(measure.itemHeight, 26u);
}

// Option 565 + n takes its text from section n, and CmmCount limits how many sections count. With
// a count of 2, options 565 and 566 appear, while 567 stays out although its entry is in the
// store.
TEST_F(ColourProfilesPagesTest, ModeListStopsAtTheFirstOptionWithoutAnEntry) {
  // The mode feature: a built-in mode, then the options of four registered profiles.
  FeatureOption options[5] = {};
  const WORD ids[5] = {375, 565, 566, 567, 568};
  for (int i = 0; i < 5; ++i) {
    options[i].optionId = ids[i];
    options[i].next = i < 4 ? &options[i + 1] : nullptr;
  }
  FeatureNode node{};
  node.type = FEATURE_TYPE_PICK_ONE;
  node.payload = options;
  Control *list = FindControlByDlgItem(ctx_, FindPageById(ctx_, 1021), 2256);
  ASSERT_NE(list, nullptr);
  list->ruleNode = &node;
  Control *name = GetColorMatchingModeControl(ctx_);
  ASSERT_NE(name, nullptr);
  name->item = FindItemById(ctx_, kWdmPresetComment);
  const std::u16string store = GetUserStorePath(ctx_);
  LPCWSTR section = GetDriverLanguageCode(ctx_);
  // Makes the store's folder, the path up to its last backslash. If the folder exists already, the
  // call just returns FALSE, which is ignored.
  CreateDirectoryW(store.substr(0, store.rfind(u'\\')).c_str(), nullptr);
  // Three entries for four registered options: 567 has one that the count hides, 568 has none.
  for (int n = 0; n < 3; ++n) {
    WCHAR entry[64];
    FormatColorMatchingSection(ctx_, entry, 64, n);
    const std::u16string text = u"entry " + std::u16string(1, static_cast<char16_t>(u'0' + n));
    ASSERT_TRUE(WriteIniString(entry, u"qdmColorMatchingMode", text.c_str(), store.c_str()));
  }
  HWND combo = CreateWindowExW(0, u"ComboBox", u"", CBS_DROPDOWNLIST, 0, 0, 100, 200, nullptr, nullptr, nullptr, nullptr);
  list->window = combo;
  // Both passes fill the same combo box, so rows left over from the count of 2 would fail the pass
  // with 0.
  for (const char16_t *count : {u"2", u"0"}) {
    WriteIniString(section, u"CmmCount", count, store.c_str());
    FillColourModeList(ctx_, list);
    std::vector<LRESULT> values;
    std::vector<std::u16string> texts;
    for (LRESULT i = 0; i < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
      values.push_back(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
      WCHAR text[300] = {};
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      texts.push_back(text);
    }
    std::vector<LRESULT> entries;
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i] < 565 || values[i] > 580) continue;
      entries.push_back(values[i]);
      // The digit is the option's distance from 565: 566 must read "entry 1".
      EXPECT_EQ(texts[i], u"entry " + std::u16string(1, static_cast<char16_t>(u'0' + (values[i] - 565))));
    }
    const std::vector<LRESULT> expected = count[0] == u'2' ? std::vector<LRESULT>{565, 566} : std::vector<LRESULT>();
    EXPECT_EQ(entries, expected);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values[0], 375) << "the built-in mode first";
    EXPECT_EQ(texts[0], String(375));
  }
  // The list belongs to the context's page table, while combo, node and options end with this
  // test, so the borrowed pointers are taken back first.
  list->window = nullptr;
  list->ruleNode = nullptr;
  DestroyWindow(combo);
}

// A row of the user quality list is drawn with its slot's name, read from the slot's file
// under a snapshot: the settings are as they were afterwards.
TEST_F(ColourProfilesPagesTest, DrawingAQualityRowLeavesTheSettings) {
  // The sample's library with a string that is the slot's store key.
  const std::u16string sample = GetLanguageResourcePath(ctx_);
  std::string library = ReadHostFile(std::string(sample.begin(), sample.end()));
  ASSERT_FALSE(library.empty());
  // Item data 40001 on the drawn row thus resolves to QualityList0, the key under which the store
  // keeps the path of the slot's file.
  library += "STRING 40001 QualityList0\n";
  const std::u16string copy = sample.substr(0, sample.rfind(u'\\')) + u"\\quality.dll";
  WriteHostFile(std::string(copy.begin(), copy.end()), library);
  // Freed before the handle is overwritten below, after which nothing here could reach the old
  // library.
  FreeLibrary(GetLanguageResourceDll(ctx_));
  ctx_->languageResDll = LoadLibraryW(copy.c_str());
  ASSERT_NE(ctx_->languageResDll, nullptr);

  const std::u16string store = GetUserStorePath(ctx_);
  CreateDirectoryW(store.substr(0, store.rfind(u'\\')).c_str(), nullptr);
  ASSERT_TRUE(WriteIniString(GetStoreSectionName(ctx_), u"QualityList0", u"C:\\_korv\\q0.qst", store.c_str()));
  SetSettingRaw(ctx_, kQdmBrightness, 7);
  SetItemString(ctx_, FindItemById(ctx_, kWdmUserSetName), u"Fine");
  ASSERT_TRUE(SaveStoredSettingsFile(ctx_, u"QualityList0"));
  // The file now holds 7 and "Fine" while the live settings hold 3 and "Other", so a slot applied
  // without being undone shows up in a number and in a text.
  SetSettingRaw(ctx_, kQdmBrightness, 3);
  SetItemString(ctx_, FindItemById(ctx_, kWdmUserSetName), u"Other");
  const std::vector<ULONGLONG> before = Values();

  Page *page = FindPageById(ctx_, 1006);
  ASSERT_NE(page, nullptr);
  Control *list = FindControlByDlgItem(ctx_, page, 2134);
  ASSERT_NE(list, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 40);
  HGDIOBJ old = SelectObject(dc, bitmap);
  DRAWITEMSTRUCT draw{};
  draw.CtlID = 2134;
  draw.itemID = 0;
  draw.itemAction = ODA_DRAWENTIRE;
  draw.hDC = dc;
  draw.rcItem = RECT{0, 0, 200, 40};
  draw.itemData = 40001;
  EXPECT_EQ(OnColourProfilesPageCommand(ctx_, page, list, WM_DRAWITEM, 2134, reinterpret_cast<LPARAM>(&draw), nullptr), 1);
  EXPECT_TRUE(before == Values()) << "the slot's file was applied under a snapshot only";
  draw.itemAction = 0;  // neither a whole row nor a selection: not drawn
  EXPECT_EQ(OnColourProfilesPageCommand(ctx_, page, list, WM_DRAWITEM, 2134, reinterpret_cast<LPARAM>(&draw), nullptr), 0);
  // GDI does not delete a bitmap that is still selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  // Applying the slot outside a snapshot does change the settings: its name comes back.
  ApplyStoredSettingsFile(ctx_, u"QualityList0");
  WCHAR name[KORV_SCRATCH_CHARS] = {};
  GetItemString(ctx_, FindItemById(ctx_, kWdmUserSetName), name);
  EXPECT_EQ(std::u16string(name), u"Fine");
  // Shows that the earlier equality meant something: the slot's file does differ from the live
  // settings.
  EXPECT_FALSE(before == Values());
}

// The quality check box 2133 turned off while its setting is on: the print mode the radio group
// 2122 holds is applied again through its member's rule; turned on, a command with the setting
// already on, or a group value outside 2126 to 2128 (the group's own rule then).
const void *g_appliedRule = nullptr;
int g_applied = 0;
// Keeps the last rule and counts the calls. The state is global because the services table takes a
// plain function pointer, which cannot carry a test object.
INT RecordRule(DriverContext *, Page *, const void *feature, LONG) {
  g_appliedRule = feature;
  ++g_applied;
  return 1;
}
// Claims the command without changing the setting, so the setting keeps the value the test gave
// it.
INT NoDispatch(DriverContext *, Page *, Control *, WPARAM, LPARAM) { return 1; }

TEST_F(ColourProfilesPagesTest, QualityBoxOffReturnsToTheGroupsPrintMode) {
  HWND window = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  HWND box = CreateWindowExW(0, u"Button", u"", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 50, 14, window,
                             reinterpret_cast<HMENU>(2133), nullptr, nullptr);
  // Only the addresses matter: they tell the two rules apart, and RecordRule does not read through
  // them.
  static const int groupRule = 0, memberRule = 0;
  // Sized before UseOnlyPage, which stores controls_.data(); growing the vector afterwards could
  // leave the page pointing at freed memory.
  controls_.resize(3);
  controls_[0].dlgItemId = 2133;
  controls_[0].window = box;
  controls_[0].item = FindItemById(ctx_, kQdmBrightness);
  controls_[1].dlgItemId = 2122;
  controls_[1].item = FindItemById(ctx_, kWdmFreeSizeLength);
  controls_[1].ruleNode = &groupRule;
  controls_[2].dlgItemId = 2127;
  controls_[2].ruleNode = &memberRule;
  UseOnlyPage(1006, window);
  ModulePageServices services{};
  services.applyRuleTransact = RecordRule;
  services.dispatchControlCommand = NoDispatch;
  SetModulePageServices(&services);
  g_applied = 0;

  // The setting is on while the new check box window is still unchecked. The handler meets that
  // same state when a user has just turned the box off.
  SetControlValue(ctx_, &controls_[0], 1);
  ASSERT_EQ(GetControlValue(ctx_, &controls_[0]), 1u);
  // The value is itself a control's dialog id: 2127 leads to controls_[2] and so to memberRule.
  SetSettingRaw(ctx_, kWdmFreeSizeLength, 2127);
  const ULONGLONG group = GetControlValue(ctx_, &controls_[1]);
  const WPARAM click = MAKEWPARAM(2133, BN_CLICKED);
  EXPECT_EQ(OnColourProfilesPageCommand(ctx_, &page_, &controls_[0], WM_COMMAND, click, 0, nullptr), 1);
  ASSERT_EQ(group, 2127u);
  EXPECT_EQ(g_applied, 1);
  EXPECT_EQ(g_appliedRule, &memberRule) << "the member of the group's print mode";
  SetSettingRaw(ctx_, kWdmFreeSizeLength, 5000);
  ASSERT_NE(GetControlValue(ctx_, &controls_[1]), group);
  EXPECT_EQ(OnColourProfilesPageCommand(ctx_, &page_, &controls_[0], WM_COMMAND, click, 0, nullptr), 1);
  EXPECT_EQ(g_appliedRule, &groupRule) << "no print-mode member: the group's own rule";
  const int applied = g_applied;
  SetControlValue(ctx_, &controls_[0], 0);  // the setting already off: nothing to do
  ASSERT_EQ(GetControlValue(ctx_, &controls_[0]), 0u);
  EXPECT_EQ(OnColourProfilesPageCommand(ctx_, &page_, &controls_[0], WM_COMMAND, click, 0, nullptr), 0);
  // BM_SETCHECK changes the box without sending a click, so the box is on while the setting is
  // still 0. The handler answers 1, but the rule count must not move.
  SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);  // turned on: no print mode applied
  EXPECT_EQ(OnColourProfilesPageCommand(ctx_, &page_, &controls_[0], WM_COMMAND, click, 0, nullptr), 1);
  EXPECT_EQ(g_applied, applied);
  // services is a local, so the pointer to it must be dropped before the test returns.
  SetModulePageServices(nullptr);
  page_.window = nullptr;
  DestroyWindow(window);
}

}  // namespace
}  // namespace korvtest
