// The print-method and job-options module's page half on the sample printer's full context:
// the print-method dialog's OK (password confirmation, the job-merge file), the advanced page's
// network-key confirmation at Apply, the fields' filters over the clipboard, the print-post
// tray-name edits, the version, hidden-function and disk-limit dialogs, driven by messages on
// the library's own dialog templates.
#include <filesystem>
#include <string>
#include <vector>

#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "modules/job_options_pages.h"
#include "modules/modules.h"
#include "pages/page_framework.h"
#include "pages/page_seams.h"
#include "persistence/user_store.h"
#include "services/store_paths.h"
#include "platform/comctl.h"
#include "platform_test/kernel_controls.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings/resource_strings.h"
#include "settings_item.h"
#include "template_tables.h"
#include "devmode_private.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

constexpr UINT kJobMessages[] = {10034, 10050, 10051, 10056, 12013, 12014};

int g_jobRefreshes = 0;
int g_jobTypeCommands = 0;
int g_dialogsRun = 0;
WORD g_lastDialog = 0;
INT g_dialogResult = IDOK;
DWORD g_confirmSetting = 0;          // the setting the dialog's user types into
const char16_t *g_confirmText = u"";  // what they type
void CountJobRefresh(DriverContext *, Page *, DWORD) { ++g_jobRefreshes; }
INT JobTypeCommand(DriverContext *, Page *, Control *, WPARAM, LPARAM) {
  ++g_jobTypeCommands;
  return 0;
}
INT NoChange(DriverContext *, Page *, Control *, ULONGLONG, DWORD) { return 0; }
void NoJobTip(DriverContext *, Control *, HWND, LONG, LONG) {}
INT AnswerDialog(DriverContext *ctx, DWORD, WORD dialog, HWND) {
  ++g_dialogsRun;
  g_lastDialog = dialog;
  if (g_confirmSetting != 0) SetItemString(ctx, FindItemById(ctx, g_confirmSetting), g_confirmText);
  return g_dialogResult;
}
INT_PTR CALLBACK JobPlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
int g_sheetChanges = 0;
LRESULT CALLBACK JobSheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PSM_CHANGED) ++g_sheetChanges;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class JobOptionsPagesTest : public UiContextTest {
 protected:
  void SetUp() override {
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    g_jobRefreshes = g_jobTypeCommands = g_dialogsRun = 0;
    g_lastDialog = 0;
    g_dialogResult = IDOK;
    g_confirmSetting = 0;
    g_confirmText = u"";
    seams_.refreshPage = CountJobRefresh;
    seams_.applyControlChange = NoChange;
    seams_.runSubDialog = AnswerDialog;
    seams_.hideHoverTip = NoJobTip;
    SetPageSeamsOverride(&seams_);
    services_.dispatchControlCommand = JobTypeCommand;
    services_.runSubDialog = AnswerDialog;
    SetModulePageServices(&services_);
    ClearChangeClass(ctx_, JOB_CLASS_PRINT_PASSWORD | JOB_CLASS_NETWORK_KEY);
    seen_ = KorvWinMessageBoxCount();
  }
  void TearDown() override {
    KorvFailAllocationAfter(0);
    KorvSetAnsiCodePage(1252);
    KorvWinSetClipboardText(nullptr);
    SetModulePageServices(nullptr);
    ForgetPageWindows();
    UiContextTest::TearDown();
  }
  // The page made from its template, under a sheet window that counts PSM_CHANGED when asked.
  Page *Open(WORD pageId, bool inSheet = false) {
    if (FindPageById(ctx_, pageId) == nullptr) return nullptr;
    HWND sheet = nullptr;
    if (inSheet) {
      WNDCLASSW sheetClass{};
      sheetClass.lpfnWndProc = JobSheetProc;
      sheetClass.lpszClassName = u"JobOptionsSheet";
      RegisterClassW(&sheetClass);
      sheet = CreateWindowExW(0, u"JobOptionsSheet", u"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 500, 500, nullptr, nullptr,
                              nullptr, nullptr);
    }
    return OpenPlainPage(pageId, sheet, JobPlainDialog);
  }
  int SendTo(Page *page, Control *control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return OnJobOptionsCommand(ctx_, page, control, message, wParam, lParam, nullptr);
  }
  int Send(Page *page, WORD controlId, UINT message, WPARAM wParam = 0) {
    Control *control = controlId != 0 ? FindControlByDlgItem(ctx_, page, controlId) : nullptr;
    if (controlId != 0 && control == nullptr) ADD_FAILURE() << "no control " << controlId;
    return SendTo(page, control, message, wParam);
  }
  int Ok(Page *page) { return Send(page, 0, WM_COMMAND, IDOK); }
  void Text(DWORD setting, const char16_t *text) { SetItemString(ctx_, FindItemById(ctx_, setting), text); }
  std::u16string Text(DWORD setting) {
    WCHAR text[1025] = {};
    GetItemString(ctx_, FindItemById(ctx_, setting), text);
    return text;
  }
  bool Focused(Page *page, WORD id) { return GetFocus() == GetDlgItem(page->window, id) && GetFocus() != nullptr; }
  std::u16string String(UINT id) {
    WCHAR text[1025] = {};
    LoadResString(ctx_, id, text, 1025, TRUE);
    return text;
  }
  // The ids of the messages shown since the last call (0 for an unknown text).
  std::vector<UINT> Shown() {
    std::vector<UINT> ids;
    for (int i = seen_; i < KorvWinMessageBoxCount(); ++i) {
      KorvMessageBoxRecord r{};
      KorvWinGetMessageBox(i, &r);
      UINT id = 0;
      for (UINT candidate : kJobMessages)
        if (String(candidate) == r.text) id = candidate;
      ids.push_back(id);
    }
    seen_ = KorvWinMessageBoxCount();
    return ids;
  }
  void StoreValue(const char16_t *key, const char16_t *value) {
    const std::u16string store = GetUserStorePath(ctx_);
    CreateDirectoryW(store.substr(0, store.rfind(u'\\')).c_str(), nullptr);
    WriteIniString(GetStoreSectionName(ctx_), key, value, store.c_str());
  }
  // A printer-data DWORD, -1 when absent.
  LONGLONG PrinterDword(const char16_t *name) {
    DWORD type = 0, value = 0, needed = 0;
    if (GetPrinterDataW(ctx_->printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE *>(&value), 4, &needed) !=
        ERROR_SUCCESS)
      return -1;
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(needed, 4u);
    return value;
  }

  PageSeams seams_{};
  ModulePageServices services_{};
  int seen_ = 0;
};

TEST_F(JobOptionsPagesTest, JobMergeFileMustBeANewFileOfAValidName) {
  Page *page = Open(1019);
  ASSERT_NE(page, nullptr);
  SetSettingRaw(ctx_, kQdmPrnMethod, 5);
  StoreValue(u"DrvDefJobMergePath", u"<OSDRIVE>\\Jobs");
  CreateDirectoryW(u"C:\\Jobs", nullptr);
  HANDLE file = CreateFileW(u"C:\\Jobs\\x.qmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  struct Case {
    const char16_t *name;
    int result;
    std::vector<UINT> messages;
  };
  const Case cases[] = {
      {u"x", 1, {10050}},   // C:\Jobs\x.qmp exists
      {u"y", 0, {}},        // C:\Jobs\y.qmp does not
      {u"a:b", 1, {10051}},
      {u"", 0, {}},         // no name, no check
  };
  for (const Case &c : cases) {
    SetFocus(nullptr);
    Text(kQdmMergeFileName, c.name);
    EXPECT_EQ(Ok(page), c.result) << std::string(c.name, c.name + 1);
    EXPECT_EQ(Shown(), c.messages);
    EXPECT_EQ(Focused(page, 2243), c.result == 1);
  }
  // Another extension from the store; the default folder when none is stored.
  StoreValue(u"DrvDefJobMergeFileExt", u"job");
  Text(kQdmMergeFileName, u"x");
  EXPECT_EQ(Ok(page), 0);
  StoreValue(u"DrvDefJobMergePath", nullptr);
  CreateDirectoryW(u"C:\\Windows\\Temp\\Qmp", nullptr);
  file = CreateFileW(u"C:\\Windows\\Temp\\Qmp\\x.job", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(file);
  EXPECT_EQ(Ok(page), 1);
  EXPECT_EQ(Shown(), std::vector<UINT>{10050});
  // Another print method checks no file.
  SetSettingRaw(ctx_, kQdmPrnMethod, 3);
  EXPECT_EQ(Ok(page), 0);
}

TEST_F(JobOptionsPagesTest, EditedPrintPasswordMustBeConfirmed) {
  Page *page = Open(1019);
  ASSERT_NE(page, nullptr);
  SetSettingRaw(ctx_, kQdmPrnMethod, 1);
  struct Case {
    const char *what;
    INT dialog;
    const char16_t *again;
    int result;
    std::vector<UINT> messages;
    const char16_t *passwordAfter;
    bool classAfter;
  };
  const Case cases[] = {
      {"cancelled", IDCANCEL, u"secret", 1, {}, u"", true},
      {"typed otherwise", IDOK, u"secreT", 1, {10034}, u"", true},
      {"the same", IDOK, u"secret", 0, {}, u"secret", false},
  };
  for (const Case &c : cases) {
    SetFocus(nullptr);
    Text(kQdmJOBPassword, u"secret");
    AddChangeClass(ctx_, JOB_CLASS_PRINT_PASSWORD);
    g_dialogResult = c.dialog;
    g_confirmSetting = kIDC_PASSWORD_INPUT_EDIT_PASSWORD;
    g_confirmText = c.again;
    g_dialogsRun = 0;
    EXPECT_EQ(Ok(page), c.result) << c.what;
    EXPECT_EQ(g_dialogsRun, 1);
    EXPECT_EQ(g_lastDialog, 4005);
    EXPECT_EQ(Shown(), c.messages) << c.what;
    EXPECT_EQ(Text(kQdmJOBPassword), c.passwordAfter) << c.what;
    EXPECT_EQ(Focused(page, 2245), c.result == 1) << c.what;
    EXPECT_EQ((GetChangeClass(ctx_) & JOB_CLASS_PRINT_PASSWORD) != 0, c.classAfter) << c.what;
  }
  // No edit since the last confirmation, or an empty password: nothing to confirm.
  g_dialogsRun = 0;
  EXPECT_EQ(Ok(page), 0);
  AddChangeClass(ctx_, JOB_CLASS_PRINT_PASSWORD);
  Text(kQdmJOBPassword, u"");
  EXPECT_EQ(Ok(page), 0);
  EXPECT_EQ(g_dialogsRun, 0);
  // Cancel of the dialog forgets the edit.
  AddChangeClass(ctx_, JOB_CLASS_PRINT_PASSWORD);
  EXPECT_EQ(Send(page, 0, WM_COMMAND, IDCANCEL), 0);
  EXPECT_EQ(GetChangeClass(ctx_) & JOB_CLASS_PRINT_PASSWORD, 0u);
}

TEST_F(JobOptionsPagesTest, ConfirmationsWithoutMemoryRefuseAndEmptyNothing) {
  // The print-method password.
  Page *page = Open(1019);
  ASSERT_NE(page, nullptr);
  SetSettingRaw(ctx_, kQdmPrnMethod, 1);
  Text(kQdmJOBPassword, u"secret");
  AddChangeClass(ctx_, JOB_CLASS_PRINT_PASSWORD);
  KorvFailAllocationAfter(1);
  EXPECT_EQ(Ok(page), 1);
  KorvFailAllocationAfter(0);
  EXPECT_EQ(g_dialogsRun, 0);
  EXPECT_EQ(Text(kQdmJOBPassword), u"secret");
  EXPECT_NE(GetChangeClass(ctx_) & JOB_CLASS_PRINT_PASSWORD, 0u);
  // The network key at Apply.
  Page *advanced = Open(4019);
  ASSERT_NE(advanced, nullptr);
  SetSettingRaw(ctx_, kQdmPrnFuncAuthenticationMode, 1);
  SetSettingRaw(ctx_, kQdmPrnFuncAuthenticationSecureMode, 1);
  Text(kWdmAuthenticationNetworkKey, u"k1");
  AddChangeClass(ctx_, JOB_CLASS_NETWORK_KEY);
  PSHNOTIFY apply{};
  apply.hdr.code = PSN_APPLY;
  KorvFailAllocationAfter(1);
  EXPECT_EQ(SendTo(advanced, nullptr, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply)), 1);
  KorvFailAllocationAfter(0);
  EXPECT_EQ(GetWindowLongPtrW(advanced->window, DWLP_MSGRESULT), PSNRET_INVALID_NOCHANGEPAGE);
  EXPECT_EQ(Text(kWdmAuthenticationNetworkKey), u"k1");
  // The authentication password.
  Page *auth = Open(4022);
  ASSERT_NE(auth, nullptr);
  Text(kWdmAuthenticationPassword, u"pw");
  KorvFailAllocationAfter(1);
  EXPECT_EQ(Ok(auth), 1);
  KorvFailAllocationAfter(0);
  EXPECT_EQ(Text(kWdmAuthenticationPassword), u"pw");
  EXPECT_EQ(g_dialogsRun, 0);
}

TEST_F(JobOptionsPagesTest, NetworkKeyIsConfirmedAtApply) {
  Page *page = Open(4019);
  ASSERT_NE(page, nullptr);
  struct Case {
    const char *what;
    ULONGLONG mode, secure;
    INT dialog;
    const char16_t *again;
    int result;
    LONG_PTR answer;
    std::vector<UINT> messages;
    const char16_t *keyAfter;
    int dialogs;
  };
  const Case cases[] = {
      {"typed otherwise", 1, 1, IDOK, u"k2", 1, PSNRET_INVALID_NOCHANGEPAGE, {12014}, u"", 1},
      {"cancelled", 1, 1, IDCANCEL, u"k1", 1, PSNRET_INVALID_NOCHANGEPAGE, {}, u"", 1},
      {"the same", 1, 1, IDOK, u"k1", 0, PSNRET_NOERROR, {}, u"k1", 1},
      {"not secure", 1, 0, IDOK, u"", 0, PSNRET_NOERROR, {}, u"k1", 0},
  };
  for (const Case &c : cases) {
    SetSettingRaw(ctx_, kQdmPrnFuncAuthenticationMode, c.mode);
    SetSettingRaw(ctx_, kQdmPrnFuncAuthenticationSecureMode, c.secure);
    Text(kWdmAuthenticationNetworkKey, u"k1");
    AddChangeClass(ctx_, JOB_CLASS_NETWORK_KEY);
    g_dialogResult = c.dialog;
    g_confirmSetting = kWdmChkAuthenticationNetworkKey;
    g_confirmText = c.again;
    g_dialogsRun = 0;
    SetWindowLongPtrW(page->window, DWLP_MSGRESULT, 77);
    PSHNOTIFY apply{};
    apply.hdr.code = PSN_APPLY;
    EXPECT_EQ(SendTo(page, nullptr, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply)), c.result) << c.what;
    EXPECT_EQ(GetWindowLongPtrW(page->window, DWLP_MSGRESULT), c.answer) << c.what;
    EXPECT_EQ(Shown(), c.messages) << c.what;
    EXPECT_EQ(Text(kWdmAuthenticationNetworkKey), c.keyAfter) << c.what;
    EXPECT_EQ(g_dialogsRun, c.dialogs) << c.what;
    EXPECT_EQ(g_lastDialog, c.dialogs != 0 ? 4021 : 0) << c.what;
    g_lastDialog = 0;
    EXPECT_EQ((GetChangeClass(ctx_) & JOB_CLASS_NETWORK_KEY) != 0, c.result == 1) << c.what;
  }
  // Focus on the key marks it edited; Cancel of the sheet forgets it.
  EXPECT_EQ(Send(page, 2988, WM_SETFOCUS), 0);
  EXPECT_NE(GetChangeClass(ctx_) & JOB_CLASS_NETWORK_KEY, 0u);
  PSHNOTIFY reset{};
  reset.hdr.code = PSN_RESET;
  EXPECT_EQ(SendTo(page, nullptr, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&reset)), 0);
  EXPECT_EQ(GetChangeClass(ctx_) & JOB_CLASS_NETWORK_KEY, 0u);
}

TEST_F(JobOptionsPagesTest, AuthenticationPasswordIsConfirmed) {
  Page *page = Open(4022);
  ASSERT_NE(page, nullptr);
  SetSettingRaw(ctx_, kQdmPrnFuncAuthenticationMode, 1);
  struct Case {
    INT dialog;
    const char16_t *again;
    int result;
    std::vector<UINT> messages;
  };
  const Case cases[] = {{IDCANCEL, u"pw", 1, {}}, {IDOK, u"px", 1, {12013}}};
  for (const Case &c : cases) {
    SetFocus(nullptr);
    Text(kWdmAuthenticationPassword, u"pw");
    g_dialogResult = c.dialog;
    g_confirmSetting = kWdmChkAuthenticationPassword;
    g_confirmText = c.again;
    EXPECT_EQ(Ok(page), c.result);
    EXPECT_EQ(g_lastDialog, 4020);
    EXPECT_EQ(Shown(), c.messages);
    EXPECT_EQ(Text(kWdmAuthenticationPassword), u"");
    EXPECT_TRUE(Focused(page, 3006));
  }
}

TEST_F(JobOptionsPagesTest, FieldsFilterPastesFromTheClipboardAndTypedCharacters) {
  Page *page = Open(1019);
  ASSERT_NE(page, nullptr);
  struct Case {
    WORD field;
    const char16_t *clipboard;  // none: an empty clipboard
    int result;                 // 1 refused
  };
  const Case cases[] = {
      {2241, u"AB-12", 1},
      {2241, u"ABCDEFGH12", 0},
      {2241, nullptr, 0},                            // nothing to look at: let through
      {2423, u"aaaaaaaaaa\"", 1},                    // a quote at byte 10
      {2423, u"aaaaaaaaaaaaaaaaaaaa\"", 0},          // at byte 20, past the 16 looked at
      {2245, u"abc", 1},                             // a password field takes no paste
      {2245, nullptr, 1},
      {2243, u"plain", 0},
  };
  for (const Case &c : cases) {
    KorvWinSetClipboardText(c.clipboard);
    EXPECT_EQ(Send(page, c.field, WM_PASTE), c.result) << c.field << " " << (c.clipboard != nullptr);
  }
  EXPECT_EQ(Send(page, 2423, WM_CHAR, '"'), 1);
  EXPECT_EQ(Send(page, 2423, WM_CHAR, 'a'), 0);
  // The initial-settings page's user ID takes the same check.
  Page *init = Open(1010);
  ASSERT_NE(init, nullptr);
  KorvWinSetClipboardText(u"AB-12");
  EXPECT_EQ(Send(init, 2241, WM_PASTE), 1);
  // The network-key dialog: printable characters and backspace only.
  Page *key = Open(4021);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(Send(key, 2999, WM_CHAR, 0x1F), 1);
  EXPECT_EQ(Send(key, 2999, WM_CHAR, '\b'), 0);
  // The disk limit takes no paste.
  Page *disk = Open(4029);
  ASSERT_NE(disk, nullptr);
  KorvWinSetClipboardText(u"12");
  EXPECT_EQ(Send(disk, 3110, WM_PASTE), 1);
  KorvWinSetClipboardText(nullptr);
}

TEST_F(JobOptionsPagesTest, TrayNameEditsSayWhichTrayIsBeingNamed) {
  Page *page = Open(1015);
  ASSERT_NE(page, nullptr);
  std::vector<Control *> edits;
  for (int n = 1; n <= 9; ++n) {
    const std::string name = "QPD_IDC_PRINTPOST_EDIT_TRAYNAME" + std::to_string(n);
    const RuleFeature *feature = FindRuleFeatureByName(name.c_str());
    ASSERT_NE(feature, nullptr) << name;
    edits.push_back(FindControlById(ctx_, page, feature->featureIndex));
    ASSERT_NE(edits.back(), nullptr) << name;
  }
  for (int n = 1; n <= 9; ++n) {
    g_jobRefreshes = 0;
    EXPECT_EQ(SendTo(page, edits[n - 1], WM_SETFOCUS), 0);
    EXPECT_EQ(GetSettingValue(ctx_, kWdmPrintPostTrayNo, nullptr), static_cast<ULONGLONG>(n));
    EXPECT_EQ(g_jobRefreshes, 1);
  }
  EXPECT_EQ(SendTo(page, edits[3], WM_KILLFOCUS), 0);
  EXPECT_EQ(GetSettingValue(ctx_, kWdmPrintPostTrayNo, nullptr), 0u);
  g_jobTypeCommands = 0;
  EXPECT_EQ(SendTo(page, edits[3], WM_COMMAND, MAKEWPARAM(edits[3]->dlgItemId, EN_CHANGE)), 1);
  EXPECT_EQ(g_jobTypeCommands, 1);
  // A label between them is not a tray-name edit.
  const RuleFeature *label = FindRuleFeatureByName("QPD_IDC_PRINTPOST_STATIC_TRAY4");
  ASSERT_NE(label, nullptr);
  Control *other = FindControlById(ctx_, page, label->featureIndex);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(SendTo(page, other, WM_SETFOCUS), 0);
  EXPECT_EQ(GetSettingValue(ctx_, kWdmPrintPostTrayNo, nullptr), 0u);
}

TEST_F(JobOptionsPagesTest, VersionDialogShowsTheDummyVersionUntilOk) {
  Page *page = Open(1025);
  ASSERT_NE(page, nullptr);
  const std::u16string ini = GetDriverIniPath(ctx_);
  Text(kWdmDriverVersion, u"9.00");
  WriteIniString(u"common", u"DummyVersion", u"7.77", ini.c_str());
  EXPECT_EQ(Send(page, 0, WM_INITDIALOG), 0);
  EXPECT_EQ(Text(kWdmDriverVersion), u"7.77");
  EXPECT_STREQ(ctx_->work->savedDriverVersion, "9.00");
  EXPECT_EQ(Ok(page), 0);
  EXPECT_EQ(Text(kWdmDriverVersion), u"9.00");
  EXPECT_STREQ(ctx_->work->savedDriverVersion, "");
  // Without a dummy version nothing is saved and OK changes nothing.
  WriteIniString(u"common", u"DummyVersion", nullptr, ini.c_str());
  EXPECT_EQ(Send(page, 0, WM_INITDIALOG), 0);
  EXPECT_EQ(Text(kWdmDriverVersion), u"9.00");
  Text(kWdmDriverVersion, u"8.00");
  EXPECT_EQ(Ok(page), 0);
  EXPECT_EQ(Text(kWdmDriverVersion), u"8.00");
}

TEST_F(JobOptionsPagesTest, HiddenFunctionsAndDiskLimitReachPrinterData) {
  Page *page = Open(1065);
  ASSERT_NE(page, nullptr);
  SetSettingRaw(ctx_, kQdmHidden2Func5, 0);
  for (ULONGLONG on : {1u, 0u}) {
    SetSettingRaw(ctx_, kQdmHidden2Func3, on);
    SetSettingRaw(ctx_, kQdmHidden2Func4, 1 - on);
    EXPECT_EQ(Ok(page), 0);
    EXPECT_EQ(PrinterDword(u"QMFSave"), on == 1 ? 1 : -1);
    EXPECT_EQ(PrinterDword(u"QDFSave"), on == 1 ? -1 : 1);
  }
  // With the disk limit on, its dialog runs; cancelled, OK is refused.
  SetSettingRaw(ctx_, kQdmHidden2Func5, 1);
  g_dialogResult = IDCANCEL;
  g_jobRefreshes = 0;
  EXPECT_EQ(Ok(page), 1);
  EXPECT_EQ(g_lastDialog, 4029);
  EXPECT_EQ(g_jobRefreshes, 1);
  g_dialogResult = IDOK;
  EXPECT_EQ(Ok(page), 0);

  Page *disk = Open(4029);
  ASSERT_NE(disk, nullptr);
  SetSettingRaw(ctx_, kQdmDiskSpace, 0xFFFFFFFFu);
  SetFocus(nullptr);
  EXPECT_EQ(Ok(disk), 1);
  EXPECT_TRUE(Focused(disk, 3110));
  EXPECT_EQ(PrinterDword(u"DiskLimit"), -1);
  SetSettingRaw(ctx_, kQdmDiskSpace, 500);
  EXPECT_EQ(Ok(disk), 0);
  EXPECT_EQ(PrinterDword(u"DiskLimit"), 500);
}

TEST_F(JobOptionsPagesTest, RefusedChangeFocusesTheFieldItConcerns) {
  Page *page = Open(1019);
  ASSERT_NE(page, nullptr);
  SetSettingRaw(ctx_, kQdmPrnMethod, 1);
  // Any alert of the table whose message is not one of the user-ID ones.
  const Alert *other = nullptr;
  for (WORD i = 0; ctx_->alerts != nullptr && i < ctx_->alerts->count && other == nullptr; ++i) {
    const Alert &a = ctx_->alerts->entries[i];
    if (a.messageId != 10003 && a.messageId != 10004 && a.messageId < 12025) other = &a;
  }
  ASSERT_NE(other, nullptr);
  Text(kQdmJOBPassword, u"secret");
  SetFocus(nullptr);
  EXPECT_EQ(Send(page, 0, PAGE_CMD_CHANGE_REFUSED, static_cast<WPARAM>(other->alertId)), 1);
  EXPECT_EQ(Text(kQdmJOBPassword), u"");
  EXPECT_TRUE(Focused(page, 2245));
  // An unknown alert: answered, nothing focused.
  SetFocus(nullptr);
  EXPECT_EQ(Send(page, 0, PAGE_CMD_CHANGE_REFUSED, 9999), 1);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(JobOptionsPagesTest, DocumentListsRefreshTheirWholePage) {
  struct Case {
    WORD pageId;
    const char *list;
    WORD notification;
    int result;
  };
  const Case cases[] = {
      {1001, "QPD_IDC_PRESET_CHOICE_PAPERSIZE", CBN_SELCHANGE, 1},
      {1001, "QPD_IDC_PRESET_CHOICE_SOURCETRAY", CBN_SELCHANGE, 1},
      {1002, "QPD_IDC_BASIC_CHOICE_SCALE_TYPE", CBN_SELCHANGE, 1},
      {1002, "QPD_IDC_BASIC_CHOICE_PRINTSIZE", CBN_SELCHANGE, 1},
      {1002, "QPD_IDC_BASIC_CHOICE_PRINTSIZE", CBN_DROPDOWN, 0},
      {1001, "QPD_IDC_PRESET_CHOICE_MEDIATYPE", CBN_SELCHANGE, 0},  // not one of them
  };
  for (const Case &c : cases) {
    Page *page = Open(c.pageId, true);
    ASSERT_NE(page, nullptr);
    const RuleFeature *feature = FindRuleFeatureByName(c.list);
    ASSERT_NE(feature, nullptr) << c.list;
    Control *list = FindControlById(ctx_, page, feature->featureIndex);
    ASSERT_NE(list, nullptr) << c.list;
    g_sheetChanges = g_jobRefreshes = g_jobTypeCommands = 0;
    EXPECT_EQ(SendTo(page, list, WM_COMMAND, MAKEWPARAM(list->dlgItemId, c.notification)), c.result) << c.list;
    EXPECT_EQ(g_jobTypeCommands, c.result) << c.list;
    EXPECT_EQ(g_sheetChanges, c.result) << c.list;
    EXPECT_EQ(g_jobRefreshes, c.result) << c.list;
    // A command addressed to another item is not looked at.
    EXPECT_EQ(SendTo(page, list, WM_COMMAND, MAKEWPARAM(list->dlgItemId + 1, CBN_SELCHANGE)), 0);
  }
}

TEST_F(JobOptionsPagesTest, UserCodeInputStaysWhenItsConfirmationSaysNo) {
  Page *page = Open(1027);
  ASSERT_NE(page, nullptr);
  const std::pair<INT, int> cases[] = {{IDNO, 1}, {IDYES, 0}, {IDCANCEL, 0}};
  for (const auto &c : cases) {
    g_dialogResult = c.first;
    EXPECT_EQ(Ok(page), c.second) << c.first;
    EXPECT_EQ(g_lastDialog, 1028);
  }
}

TEST_F(JobOptionsPagesTest, InitialSettingsFitTextFollowsTheRegion) {
  Page *page = Open(1010);
  ASSERT_NE(page, nullptr);
  HWND fit = GetDlgItem(page->window, 2877);
  ASSERT_NE(fit, nullptr);
  ShowWindow(page->window, SW_SHOW);
  SetWindowTextW(fit, u"");
  EXPECT_EQ(Send(page, 2877, WM_PAINT), 0);
  WCHAR text[64] = {};
  GetWindowTextW(fit, text, 64);
  EXPECT_EQ(std::u16string(text), String(IsLetterRegion(ctx_) ? 10101 : 10100));
  EXPECT_NE(text[0], 0);
  // Hidden: left alone.
  ShowWindow(fit, SW_HIDE);
  SetWindowTextW(fit, u"x");
  EXPECT_EQ(Send(page, 2877, WM_PAINT), 0);
  GetWindowTextW(fit, text, 64);
  EXPECT_EQ(std::u16string(text), u"x");
}


// OK of the print-method dialog takes the ANSI code page's character set when one of the
// current method's name fields holds text.
TEST_F(JobOptionsPagesTest, PrintMethodOkTakesTheCharacterSetOfFilledNameFields) {
  Page *page = Open(1019);
  ASSERT_NE(page, nullptr);
  struct Case {
    ULONGLONG method;
    DWORD filled;  // the name setting given text, 0 for none
    bool taken;
  };
  const Case cases[] = {
      {3, 204, true},  {3, 206, true}, {3, 0, false},   {5, 205, true},   {8, 206, true},
      {9, 206, true},  {10, 206, true}, {1, 204, false}, {2, 206, false}, {10, 204, false},
  };
  for (const Case &c : cases) {
    SetSettingRaw(ctx_, kQdmPrnMethod, c.method);
    for (DWORD id : {204u, 205u, 206u}) Text(id, u"");
    if (c.filled != 0) Text(c.filled, u"plain");
    SetSettingRaw(ctx_, kQdmCharSet, 0x55);
    EXPECT_EQ(Ok(page), 0) << c.method << " " << c.filled;
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmCharSet, nullptr), c.taken ? 2u : 0x55u) << c.method << " " << c.filled;
  }
}

// An edit of a password field makes the next OK ask for it again, unless the field is greyed
// or its setting did not change.
TEST_F(JobOptionsPagesTest, PasswordEditsMakeTheNextOkConfirm) {
  Page *page = Open(1019);
  ASSERT_NE(page, nullptr);
  struct Case {
    WORD field;
    WORD notification;
    BYTE marks;
    WORD state;
    int result;
    bool due;
  };
  const Case cases[] = {
      {2245, EN_CHANGE, ITEM_MARK_CHANGED_MASK, 0, 1, true},
      {3108, EN_UPDATE, ITEM_MARK_CHANGED_MASK, 0, 1, true},
      {2245, EN_CHANGE, 0, 0, 1, false},                          // the setting did not change
      {2245, EN_CHANGE, ITEM_MARK_CHANGED_MASK, 0x0004, 1, false},  // greyed
      {2245, EN_SETFOCUS, ITEM_MARK_CHANGED_MASK, 0, 0, false},
      {2423, EN_CHANGE, ITEM_MARK_CHANGED_MASK, 0, 0, false},      // a name field
  };
  for (const Case &c : cases) {
    Control *control = FindControlByDlgItem(ctx_, page, c.field);
    ASSERT_NE(control, nullptr) << c.field;
    ASSERT_NE(control->item, nullptr) << c.field;
    ClearChangeClass(ctx_, JOB_CLASS_PRINT_PASSWORD);
    const BYTE marks = control->item->marks;
    const WORD state = control->state;
    control->item->marks = static_cast<BYTE>((marks & ~ITEM_MARK_CHANGED_MASK) | c.marks);
    control->state = c.state;
    g_jobTypeCommands = 0;
    EXPECT_EQ(SendTo(page, control, WM_COMMAND, MAKEWPARAM(c.field, c.notification)), c.result) << c.field;
    EXPECT_EQ(g_jobTypeCommands, c.result) << c.field;
    EXPECT_EQ((GetChangeClass(ctx_) & JOB_CLASS_PRINT_PASSWORD) != 0, c.due) << c.field << " " << int(c.marks);
    control->item->marks = marks;
    control->state = state;
  }
}

// The clipboard's text is taken in the ANSI code page: under 932 a double-byte character
// refuses a paste into the user ID and the authentication user name.
TEST_F(JobOptionsPagesTest, DoubleBytePastesAreRefusedUnderAnEastAsianCodePage) {
  ASSERT_TRUE(KorvSetAnsiCodePage(932));
  Page *printType = Open(1019);
  Page *auth = Open(4022);
  ASSERT_NE(printType, nullptr);
  ASSERT_NE(auth, nullptr);
  struct Case {
    Page *page;
    WORD field;
    const char16_t *clipboard;
    int result;
  };
  const Case cases[] = {
      {printType, 2241, u"AB\u3042", 1},  // hiragana a: lead byte 0x82
      {printType, 2241, u"ABCD1234", 0},
      {auth, 3003, u"user\u3042", 1},
      {auth, 3003, u"user", 0},
      {printType, 2423, u"\u3042\u3044", 0},  // no quote among the bytes looked at
  };
  for (const Case &c : cases) {
    KorvWinSetClipboardText(c.clipboard);
    EXPECT_EQ(Send(c.page, c.field, WM_PASTE), c.result) << c.field << " " << c.result;
  }
}

// OK of the authentication dialog hands the user name and password to the job-code plug-in
// (the stand-in, whose calls are logged), or drops the ones that are not there.
TEST_F(JobOptionsPagesTest, AuthenticationOkHandsTheCredentialsOver) {
  Page *page = Open(4022);
  ASSERT_NE(page, nullptr);
  struct Case {
    const char *what;
    ULONGLONG mode;
    const char16_t *user;
    const char16_t *password;
    const char16_t *userAfter;
    const char16_t *passwordAfter;
    ULONGLONG userCharset, passwordCharset;  // 0x55: left
    std::vector<std::string> calls;
  };
  const std::string open = "openSession(" + std::string(printer_.begin(), printer_.end()) + ")";
  const Case cases[] = {
      {"both", 1, u"alice", u"pw", u"alice", u"pw", 2, 2,
       {open, "setItem(9, 1, \"alice\"", "setItem(10, 1, \"pw\"", "closeSession"}},
      {"no password", 1, u"alice", u"", u"alice", u"", 2, 0x55,
       {open, "setItem(9, 1, \"alice\"", "setItem(10, 1, \"\"", "closeSession"}},
      {"no user", 1, u"", u"pw", u"", u"pw", 0x55, 2, {open, "deleteItem(9)", "setItem(10, 1, \"pw\"", "closeSession"}},
      {"authentication off", 0, u"alice", u"pw", u"", u"", 0x55, 0x55,
       {open, "deleteItem(9)", "setItem(10, 1, \"\"", "closeSession"}},
  };
  const std::string plugin = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QVZJC64.DLL");
  std::filesystem::remove(plugin);
  std::filesystem::copy_file(BuildPath("lib/libjobcode_plugin.so"), plugin);
  machine_.TakeStandInLog("QVZJC64");
  for (const Case &c : cases) {
    SetSettingRaw(ctx_, kQdmPrnFuncAuthenticationMode, c.mode);
    Text(kWdmAuthenticationUserName, c.user);
    Text(kWdmAuthenticationPassword, c.password);
    SetSettingRaw(ctx_, kQdmAuthUserNameCharSet, 0x55);
    SetSettingRaw(ctx_, kQdmAuthPasswordCharSet, 0x55);
    g_dialogResult = IDOK;
    g_confirmSetting = kWdmChkAuthenticationPassword;
    g_confirmText = c.password;
    EXPECT_EQ(Ok(page), 0) << c.what;
    EXPECT_EQ(Text(kWdmAuthenticationUserName), c.userAfter) << c.what;
    EXPECT_EQ(Text(kWdmAuthenticationPassword), c.passwordAfter) << c.what;
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmAuthUserNameCharSet, nullptr), c.userCharset) << c.what;
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmAuthPasswordCharSet, nullptr), c.passwordCharset) << c.what;
    // The plug-in's item calls inside the session, a written text without its bytes.
    std::vector<std::string> calls;
    for (const std::string &line : machine_.TakeStandInLog("QVZJC64")) {
      if (line.rfind("setItem(", 0) == 0) {
        calls.push_back(line.substr(0, line.find('"', line.find('"') + 1) + 1));
      } else if (line.rfind("deleteItem(", 0) == 0 || line.rfind("openSession", 0) == 0 || line == "closeSession") {
        calls.push_back(line);
      }
    }
    EXPECT_EQ(calls, c.calls) << c.what;
  }
}

// A refused change on the authentication dialog focuses the field its alert names.
TEST_F(JobOptionsPagesTest, RefusedAuthenticationChangeFocusesItsField) {
  Page *page = Open(4022);
  ASSERT_NE(page, nullptr);
  const Alert alerts[] = {{401, 12015, 0, 0, "QPD_UserMessage", 0},
                          {402, 12016, 0, 0, "QPD_PasswordMessage", 0},
                          {403, 10003, 0, 0, "QPD_OtherMessage", 0}};
  const AlertTable table{3, alerts};
  const AlertTable *own = ctx_->alerts;
  ctx_->alerts = &table;
  const std::pair<WPARAM, WORD> cases[] = {{401, 3003}, {402, 3006}, {403, 0}, {999, 0}};
  for (const auto &c : cases) {
    SetFocus(nullptr);
    EXPECT_EQ(Send(page, 0, PAGE_CMD_CHANGE_REFUSED, c.first), 1) << c.first;
    if (c.second != 0) {
      EXPECT_TRUE(Focused(page, c.second)) << c.first;
    } else {
      EXPECT_EQ(GetFocus(), nullptr) << c.first;
    }
  }
  ctx_->alerts = own;
}

// The second version dialog: the dummy version while it is open, and its status list.
TEST_F(JobOptionsPagesTest, SecondVersionDialogShowsTheDummyVersionAndTheVersionSummary) {
  Page *page = Open(4027);
  ASSERT_NE(page, nullptr);
  WriteIniString(u"common", u"DummyVersion", u"1.23", GetDriverIniPath(ctx_));
  Text(kWdmDriverVersion, u"9.00");
  EXPECT_EQ(Send(page, 0, WM_INITDIALOG), 0);
  EXPECT_EQ(Text(kWdmDriverVersion), u"1.23");
  HWND list = GetDlgItem(page->window, 3086);
  ASSERT_NE(list, nullptr);
  SetWindowTextW(list, u"");
  EXPECT_EQ(Send(page, 3086, WM_PAINT), 0);
  WCHAR text[SUMMARY_TEXT_CHARS] = {};
  GetWindowTextW(list, text, SUMMARY_TEXT_CHARS);
  WCHAR expected[SUMMARY_TEXT_CHARS] = {};
  BuildSummaryText(ctx_, GetSummaryDefinition(SUMMARY_VERSION), expected, SUMMARY_TEXT_CHARS);
  EXPECT_NE(expected[0], 0);
  EXPECT_EQ(std::u16string(text), std::u16string(expected));
  // Closed otherwise: the dummy version stays, and so does the saved copy for the next OK.
  EXPECT_EQ(Send(page, 0, WM_COMMAND, IDCANCEL), 0);
  EXPECT_EQ(Text(kWdmDriverVersion), u"1.23");
  EXPECT_STREQ(ctx_->work->savedDriverVersion, "9.00");
  EXPECT_EQ(Ok(page), 0);
  EXPECT_EQ(Text(kWdmDriverVersion), u"9.00");
  EXPECT_STREQ(ctx_->work->savedDriverVersion, "");
}

// The initial-settings page: a print-area row that cannot be taken as chosen is told, and a
// failed option query marks the device settings as retrieved and says so.
TEST_F(JobOptionsPagesTest, InitialSettingsPrintAreaAndOptionQuery) {
  Page *page = Open(1010);
  ASSERT_NE(page, nullptr);
  Control *area = FindControlByDlgItem(ctx_, page, 2152);
  ASSERT_NE(area, nullptr);
  ASSERT_NE(area->window, nullptr);
  ASSERT_NE(area->item, nullptr);
  // Row 0 holds the control's value, row 1 another.
  const ULONGLONG value = GetItemValue(ctx_, area->item);
  SendMessageW(area->window, CB_RESETCONTENT, 0, 0);
  for (ULONGLONG data : {value, value + 1}) {
    const LRESULT row = SendMessageW(area->window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row"));
    SendMessageW(area->window, CB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(data));
  }
  struct Case {
    WPARAM row;
    WORD notification;
    std::vector<UINT> messages;
  };
  const Case cases[] = {
      {0, CBN_SELCHANGE, {}},
      {1, CBN_SELCHANGE, {10056}},
      {1, CBN_DROPDOWN, {}},
  };
  for (const Case &c : cases) {
    SendMessageW(area->window, CB_SETCURSEL, c.row, 0);
    EXPECT_EQ(Send(page, 2152, WM_COMMAND, MAKEWPARAM(2152, c.notification)), 0);
    EXPECT_EQ(Shown(), c.messages) << c.row << " " << c.notification;
  }

  // No device module: the query fails.
  SetDmBidiRetrievedFlag(ctx_, 0);
  const int boxes = KorvWinMessageBoxCount();
  EXPECT_EQ(Send(page, 2160, WM_COMMAND, MAKEWPARAM(2160, BN_CLICKED)), 1);
  EXPECT_NE(GetDmBidiRetrievedFlag(ctx_), 0);
  EXPECT_EQ(KorvWinMessageBoxCount(), boxes + 1);
  seen_ = KorvWinMessageBoxCount();
}


// The initial-settings page's version and user-code buttons and request 250 reach the job-code
// plug-in (the stand-in, whose calls are logged).
TEST_F(JobOptionsPagesTest, VersionAndUserCodeButtonsReachTheJobCodePlugin) {
  const std::string plugin = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QVZJC64.DLL");
  std::filesystem::remove(plugin);
  std::filesystem::copy_file(BuildPath("lib/libjobcode_plugin.so"), plugin);
  Page *page = Open(1010);
  ASSERT_NE(page, nullptr);
  machine_.TakeStandInLog("QVZJC64");
  auto log = [&] {
    std::string all;
    for (const std::string &line : machine_.TakeStandInLog("QVZJC64")) all += line + "\n";
    return all;
  };
  EXPECT_EQ(Send(page, 2112, WM_COMMAND, MAKEWPARAM(2112, BN_CLICKED)), 0);
  std::string calls = log();
  EXPECT_NE(calls.find("getItemAttributes(1)"), std::string::npos) << calls;
  EXPECT_EQ(Send(page, 2570, WM_COMMAND, MAKEWPARAM(2570, BN_CLICKED)), 0);
  calls = log();
  EXPECT_NE(calls.find("openSession(KORV Sample Laser)\nsetDriverLanguage("), std::string::npos) << calls;
  EXPECT_NE(calls.find(")\ncloseSession"), std::string::npos) << calls;
  EXPECT_EQ(calls.find("getItemAttributes("), std::string::npos) << calls;
  // Request 250 does what the version button does, for the current page.
  ctx_->activePageId = 1010;
  EXPECT_EQ(OnJobOptionsRequest(ctx_, JOB_REQUEST_DEVICE_VERSIONS, nullptr), 1);
  calls = log();
  EXPECT_NE(calls.find("getItemAttributes(1)"), std::string::npos) << calls;
}


// A check box of the advanced page runs its type command only when its box and its setting
// disagree; the network key's own edits are the type's.
TEST_F(JobOptionsPagesTest, AdvancedPageCheckBoxesActOnADisagreement) {
  Page *page = Open(4019);
  ASSERT_NE(page, nullptr);
  Control *box = FindControlByDlgItem(ctx_, page, 2985);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->item, nullptr);
  ASSERT_NE(box->window, nullptr);
  const LONG style = GetWindowLongW(box->window, GWL_STYLE) & 0x0F;
  ASSERT_TRUE(style == BS_CHECKBOX || style == BS_AUTOCHECKBOX);
  struct Case {
    WPARAM check;
    ULONGLONG value;
    int result;
  };
  const Case cases[] = {{BST_CHECKED, 0, 1}, {BST_UNCHECKED, 1, 1}, {BST_CHECKED, 1, 0}, {BST_UNCHECKED, 0, 0}};
  for (const Case &c : cases) {
    SendMessageW(box->window, BM_SETCHECK, c.check, 0);
    SetItemValue(ctx_, box->item, c.value);
    g_jobTypeCommands = 0;
    EXPECT_EQ(SendTo(page, box, WM_COMMAND, MAKEWPARAM(2985, BN_CLICKED)), c.result) << c.check << " " << c.value;
    EXPECT_EQ(g_jobTypeCommands, c.result) << c.check << " " << c.value;
  }
  // The network key: its edit notifications go to the type command; typed characters are
  // filtered and a paste refused.
  g_jobTypeCommands = 0;
  EXPECT_EQ(Send(page, 2988, WM_COMMAND, MAKEWPARAM(2988, EN_CHANGE)), 1);
  EXPECT_EQ(g_jobTypeCommands, 1);
  EXPECT_EQ(Send(page, 2988, WM_COMMAND, MAKEWPARAM(2988, EN_KILLFOCUS)), 0);
  EXPECT_EQ(Send(page, 2988, WM_CHAR, 0x07), 1);
  EXPECT_EQ(Send(page, 2988, WM_CHAR, 'k'), 0);
  KorvWinSetClipboardText(u"key");
  EXPECT_EQ(Send(page, 2988, WM_PASTE), 1);
}


// On the print-method dialog a refused user-ID change focuses the user ID and keeps the
// password; any other refused change empties the current method's password and focuses it.
TEST_F(JobOptionsPagesTest, RefusedPrintMethodChangeFocusesTheUserIdOrThePassword) {
  Page *page = Open(1019);
  ASSERT_NE(page, nullptr);
  SetSettingRaw(ctx_, kQdmPrnMethod, 9);  // the password field is 3060
  const Alert alerts[] = {{401, 10003, 0, 0, "QPD_A", 0}, {402, 10004, 0, 0, "QPD_B", 0},
                          {403, 12025, 0, 0, "QPD_C", 0}, {404, 12026, 0, 0, "QPD_D", 0},
                          {405, 12031, 0, 0, "QPD_E", 0}, {406, 12030, 0, 0, "QPD_F", 0}};
  const AlertTable table{6, alerts};
  const AlertTable *own = ctx_->alerts;
  ctx_->alerts = &table;
  Control *password = FindControlByDlgItem(ctx_, page, 3060);
  ASSERT_NE(password, nullptr);
  ASSERT_NE(password->item, nullptr);
  const std::pair<WPARAM, WORD> cases[] = {{401, 2241}, {402, 2241}, {403, 2241}, {404, 2241}, {405, 2241}, {406, 3060}};
  for (const auto &c : cases) {
    SetFocus(nullptr);
    SetItemString(ctx_, password->item, u"pw");
    EXPECT_EQ(Send(page, 0, PAGE_CMD_CHANGE_REFUSED, c.first), 1) << c.first;
    EXPECT_TRUE(Focused(page, c.second)) << c.first;
    WCHAR text[64] = {};
    GetItemString(ctx_, password->item, text);
    EXPECT_EQ(std::u16string(text), c.second == 3060 ? u"" : u"pw") << c.first;
  }
  ctx_->alerts = own;
}


// Event 14, the service gesture of the user default: the hidden-function dialog, then the sheet
// told of a change when OK was pressed in it.
TEST_F(JobOptionsPagesTest, ServiceGestureMarksTheSheetChangedAfterOk) {
  Page *page = Open(1010, true);
  ASSERT_NE(page, nullptr);
  SetSettingRaw(ctx_, kQdmCallSrc, 1);
  for (DWORD ok : {0u, 1u}) {
    ctx_->work->okPressed = ok;
    g_sheetChanges = g_dialogsRun = 0;
    ModulePageControl at{page, nullptr};
    EXPECT_EQ(OnJobOptionsEvent(ctx_, MODULE_EVENT_SERVICE_GESTURE, &at, nullptr), 1);
    EXPECT_EQ(g_dialogsRun, 1);
    EXPECT_EQ(g_lastDialog, 1065);
    EXPECT_EQ(g_sheetChanges, static_cast<int>(ok)) << ok;
  }
}


// The finish page's Default button: with the document default locked, the first Transact of the
// staple (or punch) type's feature runs when stapling (punching) is on. The sample's staple and
// punch types have none, so the media feature, whose Transact turns duplex off on thick paper,
// stands in for them.
TEST_F(JobOptionsPagesTest, FinishDefaultRunsTheTypeTransactsWhileTheDefaultIsLocked) {
  Page *page = Open(1004);
  ASSERT_NE(page, nullptr);
  Control *staple = FindControlByDlgItem(ctx_, page, 2100);
  Control *punch = FindControlByDlgItem(ctx_, page, 2102);
  const RuleFeature *mediaName = FindRuleFeatureByName("QPD_IDC_PRESET_CHOICE_MEDIATYPE");
  ASSERT_NE(staple, nullptr);
  ASSERT_NE(punch, nullptr);
  ASSERT_NE(mediaName, nullptr);
  const FeatureNode *media = static_cast<const FeatureNode *>(FindFeatureByIndex(mediaName->featureIndex, ctx_));
  ASSERT_NE(media, nullptr);
  // The third media option is thick paper.
  const FeatureOption *option = static_cast<const FeatureOption *>(media->payload);
  for (int i = 0; i < 2 && option != nullptr; ++i) option = option->next;
  ASSERT_NE(option, nullptr);
  const ULONGLONG thick = option->optionId & 0xFFFFu;
  const void *stapleBound = staple->ruleNode;
  const void *punchBound = punch->ruleNode;
  struct Case {
    Control *stand;  // the type control given the media feature
    ULONGLONG locked, stapleOn, punchOn;
    ULONGLONG duplexAfter;
  };
  const Case cases[] = {
      {staple, 1, 1, 0, 0}, {staple, 0, 1, 0, 1}, {staple, 1, 0, 0, 1},
      {punch, 1, 0, 1, 0},  {punch, 1, 1, 0, 1},
  };
  for (const Case &c : cases) {
    staple->ruleNode = stapleBound;
    punch->ruleNode = punchBound;
    c.stand->ruleNode = media;
    SetSettingValue(ctx_, kQdmMediaType, thick);
    SetSettingRaw(ctx_, kQdmFuncSelectDuplex, 1);
    SetSettingRaw(ctx_, kQdmLock000InfoBitDefault, c.locked);
    SetSettingRaw(ctx_, kQdmFuncSelectStaple, c.stapleOn);
    SetSettingRaw(ctx_, kQdmFuncSelectPunch, c.punchOn);
    g_jobTypeCommands = 0;
    EXPECT_EQ(Send(page, 2107, WM_COMMAND, MAKEWPARAM(2107, BN_CLICKED)), 1);
    EXPECT_EQ(g_jobTypeCommands, 1);
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmFuncSelectDuplex, nullptr), c.duplexAfter)
        << c.stand->dlgItemId << " locked " << c.locked << " staple " << c.stapleOn << " punch " << c.punchOn;
  }
  staple->ruleNode = stapleBound;
  punch->ruleNode = punchBound;
}


// On machine 140 the initial-settings page shows its multi-tray status where the manual tray's
// is; other machines leave it where the template puts it.
TEST_F(JobOptionsPagesTest, InitialSettingsPageMovesTheMultiTrayStatusOnMachine140) {
  ASSERT_NE(ctx_->description, nullptr);
  const ULONGLONG own = ctx_->description->slot[DD_MACHINE_ID].value;
  auto same = [](const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  for (ULONGLONG machine : {93u, 140u}) {
    ctx_->description->slot[DD_MACHINE_ID].value = machine;
    Page *page = Open(1010);
    ASSERT_NE(page, nullptr);
    HWND multi = GetDlgItem(page->window, 2411), manual = GetDlgItem(page->window, 2540);
    ASSERT_NE(multi, nullptr);
    ASSERT_NE(manual, nullptr);
    RECT before{}, target{}, after{};
    GetWindowRect(multi, &before);
    GetWindowRect(manual, &target);
    ASSERT_FALSE(same(before, target));
    EXPECT_EQ(Send(page, 0, WM_INITDIALOG), 0);
    GetWindowRect(multi, &after);
    EXPECT_TRUE(same(after, machine == 140 ? target : before)) << machine;
  }
  ctx_->description->slot[DD_MACHINE_ID].value = own;
}

}  // namespace
}  // namespace korvtest
