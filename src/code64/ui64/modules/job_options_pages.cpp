// The print-method and job-options module's page half: what the pages' tables cannot say of
// the print-method, password, authentication, advanced, version, user-code, hidden-function
// and disk-limit dialogs, the initial-settings and print-post pages and a few list reactions.
#include "modules/job_options_pages.h"

#include <cstring>

#include "controls/control_types.h"
#include "devicelink/bidi_query.h"
#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/virtual_conditions.h"
#include "modules/modules.h"
#include "pages/file_dialogs.h"
#include "pages/page_framework.h"
#include "pages/page_hook.h"
#include "pages/page_seams.h"
#include "pages/sub_dialogs.h"
#include "pages/tray_status.h"
#include "platform/comctl.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "persistence/user_store.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings/message_boxes.h"
#include "settings/resource_strings.h"
#include "settings_item.h"

namespace {

// Pages.
constexpr WORD kPresetPage = 1001;
constexpr WORD kBasicPage = 1002;
constexpr WORD kFinishPage = 1004;
constexpr WORD kInitPage = 1010;
constexpr WORD kPrintPostPage = 1015;
constexpr WORD kPrintTypeDialog = 1019;
constexpr WORD kVersionDialog = 1025;
constexpr WORD kUserCodeInput = 1027;
constexpr WORD kUserCodeConfirm = 1028;
constexpr WORD kHiddenFuncDialog = 1065;
constexpr WORD kPasswordInput = 4005;
constexpr WORD kAdvancedPage = 4019;
constexpr WORD kAuthPasswordInput = 4020;
constexpr WORD kNetworkKeyInput = 4021;
constexpr WORD kAuthenticationDialog = 4022;
constexpr WORD kVersion2Dialog = 4027;
constexpr WORD kDiskLimitDialog = 4029;

// Controls.
constexpr WORD kUserId = 2241;
constexpr WORD kMergeName = 2243;
constexpr WORD kNetworkKeyEdit = 2988;
constexpr WORD kAuthUser = 3003;
constexpr WORD kAuthPassword = 3006;
constexpr WORD kDiskLimitEdit = 3110;
constexpr WORD kVersionList = 3086;
// The print-post page's nine tray-name edits, tray n named "...TRAYNAME<n>".
constexpr char kTrayNamePrefix[] = "QPD_IDC_PRINTPOST_EDIT_TRAYNAME";
constexpr DWORD kTrayNames = 9;
constexpr WORD kFinishDefault = 2107;
constexpr WORD kStapleType = 2100;
constexpr WORD kPunchType = 2102;
constexpr WORD kInitOptionButton = 2160;
constexpr WORD kInitVersionButton = 2112;
constexpr WORD kInitUserCodeButton = 2570;
constexpr WORD kInitPrintArea = 2152;
constexpr WORD kInitOptionGroup = 2159;
constexpr WORD kInitA4Fit = 2877;
constexpr WORD kInitMultiTray = 2411;
constexpr WORD kInitManualTray = 2540;
// The document pages' lists whose pick refreshes the whole page: source tray, paper size,
// print size and scale type.
constexpr const char *kListsReacting[] = {
    "QPD_IDC_PRESET_CHOICE_SOURCETRAY", "QPD_IDC_PRESET_CHOICE_PAPERSIZE", "QPD_IDC_PRESET_CHOICE_PRINTSIZE",
    "QPD_IDC_BASIC_CHOICE_SOURCETRAY",  "QPD_IDC_BASIC_CHOICE_PAPERSIZE",  "QPD_IDC_BASIC_CHOICE_PRINTSIZE",
    "QPD_IDC_BASIC_CHOICE_SCALE_TYPE",
};
// OnInitPage paints these when the option group (2159) gets a message. 2411 and 2540 are also the
// two statics that its WM_INITDIALOG step lines up on machine 140.
constexpr WORD kTrayStatusStatics[] = {2410, 2411, 2412, 2413, 2538, 2566, 2770, 2539, 2540};
// An edit in one of these fields marks JOB_CLASS_PRINT_PASSWORD, and that mark makes OK ask for
// the password again. The ids are the password column of kMethodFields, so a new password field
// belongs in both tables.
constexpr WORD kPasswordFields[] = {2245, 2533, 3060, 3108};

// Messages.
constexpr DWORD kMessagePasswordDiffers = 10034;
constexpr DWORD kMessageMergeFileExists = 10050;
constexpr DWORD kMessageMergeNameBad = 10051;
constexpr DWORD kMessagePrintAreaTaken = 10056;
constexpr DWORD kMessageAuthPasswordDiffers = 12013;
constexpr DWORD kMessageNetworkKeyDiffers = 12014;
// In the print-method dialog these alerts only send the focus to the user id. An alert with
// another message id empties the password field.
constexpr DWORD kMessageUserIdAlerts[] = {10003, 10004, 12025, 12026, 12031};
constexpr DWORD kAlertFocusUser = 12015;
constexpr DWORD kAlertFocusPassword = 12016;
constexpr UINT kA4FitText = 10100;
constexpr UINT kLetterFitText = 10101;

constexpr DWORD kMachineWithMultiTrayStatic = 140;
// Buffer length in characters for setting and resource texts. FieldText and SettingText pass no
// length on, so a buffer handed to them must have this many characters.
constexpr DWORD kTextChars = 1025;
// PasteAcceptable copies at most this many bytes of the clipboard text and hands just those to the
// check.
constexpr DWORD kClipboardBytes = 128;

// The print method's password field and the name fields checked for the character set.
struct MethodFields {
  BYTE method;
  WORD password;
  // A 0 marks an unused slot, which the OK handling skips.
  WORD names[2];
};
// Looked up by the raw value of kQdmPrnMethod. Method 3, for example, has its password in 2533 and
// its names in 2423 and 2532; method 1 has password 2245 and no names.
constexpr MethodFields kMethodFields[] = {
    {1, 2245, {0, 0}},    {3, 2533, {2423, 2532}}, {5, 3108, {2243, 0}},
    {8, 3108, {3058, 0}}, {9, 3060, {3059, 0}},    {10, 3108, {3107, 0}},
};
// The row for a method that the table does not list, so CurrentMethod has a row to return for any
// value: password 3108, no names to check.
constexpr MethodFields kOtherMethod = {0, 3108, {0, 0}};

// The length comes from the array type, so a row added to a table is searched without a count to
// update. An id too large for a WORD table matches nothing, because the comparison is made at
// DWORD width.
template <typename T, size_t N>
bool InTable(const T (&table)[N], DWORD id) {
  for (T row : table)
    if (row == id) return true;
  return false;
}

// The name of the control's rule feature, none when it has none.
const char *FeatureName(DriverContext *ctx, const Control *control) {
  // The table's feature index is compared with the control's controlId, not with its dialog item
  // id. The first matching entry wins, and the result points into the table, so callers must not
  // free it.
  const RuleFeatureTable *table = ctx->ruleFeatures;
  if (control == nullptr || control->controlId <= 0 || table == nullptr || table->entries == nullptr) return nullptr;
  for (SHORT i = 0; i < table->count; ++i)
    if (table->entries[i].featureIndex == static_cast<WORD>(control->controlId)) return table->entries[i].name;
  return nullptr;
}

// The whole name must match, case included. A control without a name matches nothing, since the
// loop then does not start.
bool IsNamedAnyOf(DriverContext *ctx, const Control *control, const char *const *names, size_t count) {
  const char *name = FeatureName(ctx, control);
  for (size_t i = 0; name != nullptr && i < count; ++i)
    if (lstrcmpA(name, names[i]) == 0) return true;
  return false;
}

// The tray (1 to 9) of a print-post tray-name edit, 0 for any other control.
DWORD TrayOfNameEdit(DriverContext *ctx, const Control *control) {
  const char *name = FeatureName(ctx, control);
  const size_t prefix = sizeof kTrayNamePrefix - 1;
  if (name == nullptr || std::strncmp(name, kTrayNamePrefix, prefix) != 0) return 0;
  // "...TRAYNAME4" gives 4. "...TRAYNAME0" gives 0 because the digit is below 1, and
  // "...TRAYNAME12" gives 0 because a second character follows. That second character is read only
  // after a digit was found, so the read stays within the string.
  const char digit = name[prefix];
  return digit >= '1' && digit <= '0' + static_cast<char>(kTrayNames) && name[prefix + 1] == 0 ? static_cast<DWORD>(digit - '0') : 0;
}

// Reads the setting anew on each call, so the row follows a method picked while the dialog is
// open. The returned reference is to a constant row and stays valid.
const MethodFields &CurrentMethod(DriverContext *ctx) {
  const ULONGLONG method = GetSettingRaw(ctx, kQdmPrnMethod, nullptr);
  for (const MethodFields &row : kMethodFields)
    if (row.method == method) return row;
  return kOtherMethod;
}

// Null when the page has no window or the window has no such item; callers test the result before
// using it.
HWND Item(Page *page, WORD id) { return page->window != nullptr ? GetDlgItem(page->window, id) : nullptr; }

void Focus(Page *page, WORD id) {
  HWND window = Item(page, id);
  if (window != nullptr) SetFocus(window);
}

// A field's setting and its window emptied.
void EmptyField(DriverContext *ctx, Page *page, WORD id) {
  // Both halves are needed: with only the window emptied the setting would keep the old text, and
  // with only the setting emptied the user would still see it. Either half is skipped when it is
  // absent.
  Control *control = FindControlByDlgItem(ctx, page, id);
  if (control != nullptr && control->item != nullptr) SetItemString(ctx, control->item, u"");
  HWND window = Item(page, id);
  if (window != nullptr) SetWindowTextW(window, u"");
}

// The string of a field's setting into `out` (kTextChars characters); empty without one.
void FieldText(DriverContext *ctx, Page *page, WORD id, LPWSTR out) {
  // The buffer is ended first, so a caller can test out[0] even when the control or its setting is
  // missing.
  out[0] = 0;
  Control *control = FindControlByDlgItem(ctx, page, id);
  if (control != nullptr && control->item != nullptr) GetItemString(ctx, control->item, out);
}

void SettingText(DriverContext *ctx, DWORD setting, LPWSTR out) {
  out[0] = 0;
  SettingItem *item = FindItemById(ctx, setting);
  if (item != nullptr) GetItemString(ctx, item, out);
}

void SetSettingText(DriverContext *ctx, DWORD setting, LPCWSTR text) {
  SettingItem *item = FindItemById(ctx, setting);
  if (item != nullptr) SetItemString(ctx, item, text);
}

INT RunDialog(DriverContext *ctx, WORD dialog, Page *owner) {
  // Without a dialog service the answer is IDCANCEL. Callers that require IDOK therefore refuse,
  // while the user-code dialog, which tests for IDNO, goes on.
  const ModulePageServices *services = GetModulePageServices();
  return services->runSubDialog != nullptr ? services->runSubDialog(ctx, SUB_DIALOG_MODAL, dialog, owner->window)
                                           : IDCANCEL;
}

// Runs the control type's own command handling. A handler that returns 1 consumes the message, so
// it calls this first when the control's usual reaction must still happen.
void RunTypeCommand(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam) {
  const ModulePageServices *services = GetModulePageServices();
  if (services->dispatchControlCommand != nullptr) services->dispatchControlCommand(ctx, page, control, wParam, lParam);
}

// The rules of the dialog's OK button; TRUE when they refuse it.
bool OkRefusedByRules(DriverContext *ctx, Page *page) {
  // The OK button is passed through the same seam as a changed control, and a nonzero answer is a
  // refusal. A dialog without an OK control is not refused here.
  Control *ok = FindControlByDlgItem(ctx, page, IDOK);
  return ok != nullptr && GetPageSeams().applyControlChange(ctx, page, ok, 0, 0) != 0;
}

// A confirmation dialog confirms only when it ended with OK; one that could not run confirms
// nothing.
bool Confirmed(INT result) { return result == IDOK; }

// ---- The paste and typing filters ----

// The clipboard's 8-bit text checked for `field`; a paste is let through when there is no
// clipboard or no text on it.
bool PasteAcceptable(WORD field, HWND owner) {
  // One byte longer than the copy limit and zeroed, so the copied text stays terminated even when
  // all 128 bytes are used.
  BYTE bytes[kClipboardBytes + 1] = {};
  DWORD length = 0;
  bool text = false;
  if (OpenClipboard(owner)) {
    HANDLE data = GetClipboardData(CF_TEXT);
    // GetClipboardData returns a handle that the clipboard owns: it is locked for the copy, then
    // unlocked, but not freed. The copy has to be finished before CloseClipboard.
    const BYTE *locked = data != nullptr ? static_cast<const BYTE *>(GlobalLock(data)) : nullptr;
    if (locked != nullptr) {
      text = true;
      while (length < kClipboardBytes && locked[length] != 0) {
        bytes[length] = locked[length];
        ++length;
      }
      GlobalUnlock(data);
    }
    CloseClipboard();
  }
  // A null pointer tells the check that there was no text. Empty text on the clipboard arrives
  // instead as a buffer of length 0.
  return IsPasteAcceptable(field, text ? bytes : nullptr, length) != FALSE;
}

// 1 (refused) or 0 for a typed character or a paste into a filtered field.
int FilterInput(Control *control, UINT message, WPARAM wParam) {
  // The two checks answer whether the input is acceptable, and the result is turned round here
  // because 1 means that the message is consumed and so does not reach the field. Other messages
  // give 0.
  if (message == WM_CHAR) return IsCharAcceptable(control->dlgItemId, static_cast<DWORD>(wParam)) ? 0 : 1;
  if (message == WM_PASTE) return PasteAcceptable(control->dlgItemId, control->window) ? 0 : 1;
  return 0;
}

// ---- Pages ----

int OnChangeRefused(DriverContext *ctx, Page *page, WPARAM alertId) {
  // Runs after a change was refused and only places the focus or empties the password. It returns
  // 1 on every path. The page may be null here, because the entry point routes this message before
  // its own page test.
  if (page == nullptr) return 1;
  const Alert *alert = FindAlertById(ctx, static_cast<DWORD>(alertId));
  if (alert == nullptr) return 1;
  if (page->pageId == kPrintTypeDialog) {
    if (InTable(kMessageUserIdAlerts, alert->messageId)) {
      Focus(page, kUserId);
    } else {
      // The field depends on the current method: with method 9, for instance, 3060 is emptied and
      // focused, with method 1 it is 2245.
      const WORD password = CurrentMethod(ctx).password;
      EmptyField(ctx, page, password);
      Focus(page, password);
    }
  } else if (page->pageId == kAuthenticationDialog) {
    if (alert->messageId == kAlertFocusUser) Focus(page, kAuthUser);
    if (alert->messageId == kAlertFocusPassword) Focus(page, kAuthPassword);
  }
  return 1;
}

int OnDocumentLists(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (control == nullptr || message != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE) return 0;
  if (!IsNamedAnyOf(ctx, control, kListsReacting, sizeof kListsReacting / sizeof kListsReacting[0])) return 0;
  // The order matters: the list's own command runs first, so that the refresh below shows the page
  // with the new pick applied.
  RunTypeCommand(ctx, page, control, wParam, lParam);
  // PSM_CHANGED goes to the property sheet, the parent of the page window, and enables its Apply
  // button.
  if (page->window != nullptr) SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
  GetPageSeams().refreshPage(ctx, page, 1);
  return 1;
}

void RunListTransact(DriverContext *ctx, Page *page, WORD list) {
  // Runs the transaction of the rule node attached to the list, without a pick by the user. A list
  // that is not on the page or has no rule node is passed over.
  Control *control = FindControlByDlgItem(ctx, page, list);
  if (control != nullptr && control->ruleNode != nullptr)
    RunFeatureTransact(static_cast<const FeatureNode *>(control->ruleNode), ctx);
}

int OnFinishPage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (control == nullptr || control->dlgItemId != kFinishDefault || message != WM_COMMAND) return 0;
  RunTypeCommand(ctx, page, control, wParam, lParam);
  // The button's own command has already run, so the settings read here are those it left behind.
  // Only while the default is locked are the staple and punch lists run again, each only if its
  // function is selected.
  if (IsDefaultLocked(ctx)) {
    if (GetSettingRaw(ctx, kQdmFuncSelectStaple, nullptr) != 0) RunListTransact(ctx, page, kStapleType);
    if (GetSettingRaw(ctx, kQdmFuncSelectPunch, nullptr) != 0) RunListTransact(ctx, page, kPunchType);
  }
  return 1;
}

int OnInitPage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam) {
  if (control == nullptr) {
    // A null control means that the message is for the page itself. On this one machine the static
    // 2411 is moved onto the place and size of 2540.
    if (message == WM_INITDIALOG && GetConditionMachineId(ctx) == kMachineWithMultiTrayStatic) {
      HWND multi = Item(page, kInitMultiTray), manual = Item(page, kInitManualTray);
      RECT r{};
      if (multi != nullptr && manual != nullptr && GetWindowRect(manual, &r)) {
        // GetWindowRect gives screen coordinates but MoveWindow on a child wants those of the
        // parent's client area. With 2540 at (500,400)-(580,420) and the client area starting at
        // (300,250), 2411 goes to (200,150) with a size of 80 by 20.
        POINT corner{r.left, r.top};
        ScreenToClient(page->window, &corner);
        MoveWindow(multi, corner.x, corner.y, r.right - r.left, r.bottom - r.top, TRUE);
      }
    }
    return 0;
  }
  const WORD id = control->dlgItemId;
  if (id == kInitOptionGroup) {
    // A message to the group box is passed on for each status static, whichever of them the page
    // has. The 0 afterwards leaves the group's own handling to continue.
    for (WORD statusId : kTrayStatusStatics) {
      Control *status = FindControlByDlgItem(ctx, page, statusId);
      if (status != nullptr) PaintTrayStatusForControl(ctx, page, status, message);
    }
    return 0;
  }
  // Only pastes are checked on this page; typed characters in the user id pass through, unlike in
  // the dialogs that use FilterInput.
  if (id == kUserId) return message == WM_PASTE && !PasteAcceptable(kUserId, control->window) ? 1 : 0;
  if (id == kInitA4Fit) {
    // The text is chosen by region when the control is painted, and only while it is visible.
    if (message == WM_PAINT && control->window != nullptr && IsWindowVisible(control->window)) {
      WCHAR text[kTextChars] = {};
      LoadResString(ctx, IsLetterRegion(ctx) ? kLetterFitText : kA4FitText, text, kTextChars, TRUE);
      SetWindowTextW(control->window, text);
    }
    return 0;
  }
  if (message == WM_COMMAND) {
    switch (id) {
      case kInitOptionButton:
        // A failed query consumes the click with 1 after the message is shown, so the button's
        // usual action does not follow. After a successful query 0 lets that action go on.
        if (!QueryDeviceOptionsWithProgress(ctx, page->window)) {
          MarkDmBidiRetrievedFlag(ctx);
          ShowQueryFailedMessage(ctx, page->window);
          return 1;
        }
        return 0;
      case kInitVersionButton:
        // The result of the query is not looked at: the job-code items are loaded either way, and
        // the click goes on with 0.
        QueryDeviceVersionsWithProgress(ctx, page->window);
        LoadJobCodeItems(ctx, 0x1);
        return 0;
      case kInitUserCodeButton:
        // The language is sent inside its own session: open, send, close. Returning 0 then lets
        // the button's command continue.
        OpenJobCodeSession(ctx);
        SendJobCodeDriverLanguage(ctx);
        CloseJobCodeSession(ctx);
        return 0;
      case kInitPrintArea:
        if (HIWORD(wParam) == CBN_SELCHANGE && control->window != nullptr && control->item != nullptr) {
          // The picked row's item data is compared with the value that the setting holds at this
          // moment. Picking the row that is already set gives no warning. A list without a
          // selection yields -1 as data. The warning does not stop the pick, since 0 is returned
          // in both cases.
          const LRESULT row = SendMessageW(control->window, CB_GETCURSEL, 0, 0);
          const LRESULT data = row >= 0 ? SendMessageW(control->window, CB_GETITEMDATA, static_cast<WPARAM>(row), 0) : -1;
          if (static_cast<ULONGLONG>(data) != GetItemValue(ctx, control->item))
            ShowWarningMessage(ctx, page->window, kMessagePrintAreaTaken);
        }
        return 0;
      default:
        break;
    }
  }
  // Reached by other controls, and also by messages to the buttons above that are not commands.
  return PaintTrayStatusForControl(ctx, page, control, message);
}

int OnPrintPostPage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (control == nullptr) return 0;
  const ULONGLONG tray = TrayOfNameEdit(ctx, control);
  if (tray == 0) return 0;
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The tray number is kept only while its name edit has the focus. Going from tray 3 to tray
      // 4 sets 0 and then 4, because Windows sends WM_KILLFOCUS to the old window before
      // WM_SETFOCUS to the new one. The refresh follows so the page shows the new value.
      SetSettingValue(ctx, kWdmPrintPostTrayNo, message == WM_SETFOCUS ? tray : 0);
      GetPageSeams().refreshPage(ctx, page, 0);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) != EN_CHANGE) return 0;
      // The edit's own command comes first, so that the output-tray controls are refreshed after
      // the new name has been handled.
      RunTypeCommand(ctx, page, control, wParam, lParam);
      RefreshOutputTrayControls(ctx);
      return 1;
    default:
      return 0;
  }
}

// The print-method dialog's OK with a password edited: the password typed again in dialog
// 4005 must match. 1 refuses OK.
int ConfirmPrintPassword(DriverContext *ctx, Page *page) {
  // The field is fixed before the OK rules run, and the same id is used for the comparison, the
  // emptying and the focus.
  const WORD password = CurrentMethod(ctx).password;
  if (OkRefusedByRules(ctx, page)) return 1;
  // The typed password is held apart while the dialog runs; without room for it nothing is
  // confirmed, so OK is refused and nothing is emptied.
  LPWSTR typed = static_cast<LPWSTR>(AllocZero(kTextChars * sizeof(WCHAR)));
  if (typed == nullptr) return 1;
  int refused = 0;
  FieldText(ctx, page, password, typed);
  if (typed[0] != 0) {
    // The confirmation setting is emptied before the dialog opens; otherwise text left from an
    // earlier confirmation could match without being typed again.
    SetSettingText(ctx, kIDC_PASSWORD_INPUT_EDIT_PASSWORD, u"");
    const INT result = RunDialog(ctx, kPasswordInput, page);
    WCHAR again[kTextChars];
    SettingText(ctx, kIDC_PASSWORD_INPUT_EDIT_PASSWORD, again);
    // Typing "1234" and then "1243" shows message 10034, empties the field, focuses it and refuses
    // OK. A cancelled dialog does the same without the message. An empty password skips the dialog
    // altogether.
    if (!Confirmed(result) || lstrcmpW(again, typed) != 0) {
      if (Confirmed(result)) ShowWarningMessage(ctx, page->window, kMessagePasswordDiffers);
      EmptyField(ctx, page, password);
      Focus(page, password);
      refused = 1;
    }
  }
  FreeIfNotNull(typed);
  // The edit mark goes only once OK is accepted. After a refusal it stays, so the next OK comes
  // through here again.
  if (refused == 0) ClearChangeClass(ctx, JOB_CLASS_PRINT_PASSWORD);
  return refused;
}

// The job-merge file: a name that file names can hold, of a file that does not exist yet.
// 1 refuses OK.
int CheckJobMergeFile(DriverContext *ctx, Page *page) {
  WCHAR name[kTextChars];
  FieldText(ctx, page, kMergeName, name);
  // No name at all is accepted; only a name that was entered is checked.
  if (name[0] == 0) return 0;
  DWORD message = 0;
  if (!IsJobMergeNameValid(name)) {
    message = kMessageMergeNameBad;
  } else {
    WCHAR stored[kTextChars] = {}, ext[kTextChars] = {}, windows[MAX_PATH] = {};
    LPCWSTR store = GetUserStorePath(ctx);
    LPCWSTR section = GetStoreSectionName(ctx);
    // Without a store or section both strings stay empty, and the path is built from the empty
    // values.
    if (store != nullptr && section != nullptr) {
      ReadIniString(section, u"DrvDefJobMergePath", u"", stored, kTextChars, store);
      ReadIniString(section, u"DrvDefJobMergeFileExt", u"", ext, kTextChars, store);
    }
    GetWindowsDirectoryW(windows, MAX_PATH);
    // The path is built in the work area's shared scratch buffer, so it is good only until
    // something else writes there. A path that cannot be built is treated like a file that does
    // not exist.
    LPWSTR path = ctx->work->scratchText;
    if (BuildJobMergePath(stored, windows, name, ext, path, KORV_SCRATCH_CHARS) && CanOpenFileByAnsiPath(path))
      message = kMessageMergeFileExists;
  }
  if (message == 0) return 0;
  ShowWarningMessage(ctx, page->window, message);
  Focus(page, kMergeName);
  return 1;
}

int OnPrintTypeDialog(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (control == nullptr) {
    if (message != WM_COMMAND) return 0;
    // Cancel drops the edit mark, so a password changed and then abandoned does not ask for
    // confirmation the next time.
    if (LOWORD(wParam) == IDCANCEL) ClearChangeClass(ctx, JOB_CLASS_PRINT_PASSWORD);
    if (LOWORD(wParam) != IDOK) return 0;
    // Checked only when a password was edited. On success the mark is cleared, so if the
    // merge-file check below then refuses OK, the next OK does not ask for the password again
    // unless it was edited once more.
    if ((GetChangeClass(ctx) & JOB_CLASS_PRINT_PASSWORD) != 0 && ConfirmPrintPassword(ctx, page) != 0) return 1;
    if (GetSettingRaw(ctx, kQdmPrnMethod, nullptr) == 5 && CheckJobMergeFile(ctx, page) != 0) return 1;
    // Reached only when both checks passed, so a refused OK leaves the character set alone. For
    // method 3 both 2423 and 2532 are looked at, and one filled field is enough to set it.
    for (WORD field : CurrentMethod(ctx).names) {
      WCHAR text[kTextChars];
      if (field == 0) continue;
      FieldText(ctx, page, field, text);
      if (text[0] != 0) SetCharsetSetting(ctx, kQdmCharSet);
    }
    return 0;
  }
  const WORD id = control->dlgItemId;
  if (message == WM_COMMAND) {
    if (!InTable(kPasswordFields, id) || (HIWORD(wParam) != EN_CHANGE && HIWORD(wParam) != EN_UPDATE)) return 0;
    RunTypeCommand(ctx, page, control, wParam, lParam);
    // Tested after the command has run, because the change mark on the setting is what counts: a
    // notification that leaves the setting unmarked does not ask for confirmation. A control with
    // either bit of 0x000C in its state is left out too.
    if (control->item != nullptr && (control->item->marks & ITEM_MARK_CHANGED_MASK) != 0 && (control->state & 0x000Cu) == 0)
      AddChangeClass(ctx, JOB_CLASS_PRINT_PASSWORD);
    return 1;
  }
  return FilterInput(control, message, wParam);
}

int OnVersionDialog(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam) {
  // When the driver's ini file has a DummyVersion, the version setting is replaced by it as the
  // dialog opens, and OK puts the real one back. The real text waits in savedDriverVersion, where
  // an empty string means that nothing was replaced.
  WorkArea *work = ctx->work;
  if (control != nullptr) {
    if (control->dlgItemId == kVersionList && message == WM_PAINT) BuildSettingsSummaryText(ctx, page, control);
    return 0;
  }
  if (message == WM_INITDIALOG) {
    // Has as many characters as savedDriverVersion has bytes, so the one sizeof serves as the
    // length for both.
    WCHAR dummy[sizeof work->savedDriverVersion] = {};
    LPCWSTR ini = GetDriverIniPath(ctx);
    if (ini != nullptr) ReadIniString(u"common", u"DummyVersion", u"", dummy, sizeof work->savedDriverVersion, ini);
    // Emptied before the test, so that a text left from an earlier opening is not restored by the
    // OK of this one.
    work->savedDriverVersion[0] = 0;
    if (dummy[0] != 0) {
      WCHAR current[kTextChars];
      SettingText(ctx, kWdmDriverVersion, current);
      WideCharToMultiByte(CP_ACP, 0, current, -1, work->savedDriverVersion, sizeof work->savedDriverVersion, nullptr,
                          nullptr);
      // WideCharToMultiByte leaves the buffer unterminated when the text does not fit, so the last
      // byte is set to zero by hand.
      work->savedDriverVersion[sizeof work->savedDriverVersion - 1] = 0;
      SetSettingText(ctx, kWdmDriverVersion, dummy);
    }
  } else if (message == WM_COMMAND && LOWORD(wParam) == IDOK && work->savedDriverVersion[0] != 0) {
    WCHAR saved[sizeof work->savedDriverVersion] = {};
    MultiByteToWideChar(CP_ACP, 0, work->savedDriverVersion, -1, saved, sizeof work->savedDriverVersion);
    SetSettingText(ctx, kWdmDriverVersion, saved);
    // Marks the swap as undone; a further OK then changes nothing.
    work->savedDriverVersion[0] = 0;
  }
  return 0;
}

// A printer-data value of 4 bytes, or none when `keep` is false.
void StoreFlag(DriverContext *ctx, LPCWSTR name, DWORD value, bool keep) {
  // Deleting the value, rather than writing 0, is how an unset flag is kept: a reader finds no
  // value at all.
  if (keep) {
    SetPrinterDataTyped(ctx->printer, &value, sizeof value, REG_DWORD, name);
  } else {
    DeletePrinterDataW(ctx->printer, name);
  }
}

int OnHiddenFuncDialog(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam) {
  if (control != nullptr || message != WM_COMMAND || LOWORD(wParam) != IDOK) return 0;
  const DWORD qmf = static_cast<DWORD>(GetSettingRaw(ctx, kQdmHidden2Func3, nullptr));
  const DWORD qdf = static_cast<DWORD>(GetSettingRaw(ctx, kQdmHidden2Func4, nullptr));
  // With the first setting at 1 and the second at 0, QMFSave is written as 1 and QDFSave is
  // deleted.
  StoreFlag(ctx, u"QMFSave", qmf, qmf != 0);
  StoreFlag(ctx, u"QDFSave", qdf, qdf != 0);
  // The two flags are already stored when the disk-limit dialog runs, and cancelling it does not
  // take them back. It only keeps this dialog open with its page refreshed. A dialog that could
  // not run counts as cancelled.
  if (GetSettingRaw(ctx, kQdmHidden2Func5, nullptr) != 0 && RunDialog(ctx, kDiskLimitDialog, page) != IDOK) {
    GetPageSeams().refreshPage(ctx, page, 1);
    return 1;
  }
  return 0;
}

int OnDiskLimitDialog(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam) {
  // Pasting into the limit edit is refused whatever the clipboard holds.
  if (control != nullptr) return control->dlgItemId == kDiskLimitEdit && message == WM_PASTE ? 1 : 0;
  if (message != WM_COMMAND || LOWORD(wParam) != IDOK) return 0;
  const DWORD limit = static_cast<DWORD>(GetSettingRaw(ctx, kQdmDiskSpace, nullptr));
  // All bits set is not stored: OK is refused and the focus returns to the edit. A limit of 0 is
  // stored like other values, since the flag is written with keep set to true.
  if (limit == 0xFFFFFFFFu) {
    Focus(page, kDiskLimitEdit);
    return 1;
  }
  StoreFlag(ctx, u"DiskLimit", limit, true);
  return 0;
}

void AnswerNotify(Page *page, LONG_PTR result) {
  // A dialog procedure answers a property-sheet notification through DWLP_MSGRESULT; the handler's
  // own return value does not carry the PSNRET code.
  if (page->window != nullptr) SetWindowLongPtrW(page->window, DWLP_MSGRESULT, result);
}

// Apply on the advanced page with the network key edited: the page's rules, then the key
// typed again in dialog 4021. 1 when the page stays.
int ApplyAdvancedPage(DriverContext *ctx, Page *page) {
  // PSN_APPLY also reaches pages that are not in front, so the page being applied and the one on
  // view can differ. The visible page is looked up for the refreshes, with this page as the
  // fallback.
  HWND sheet = page->window != nullptr ? GetParent(page->window) : nullptr;
  HWND currentWindow = sheet != nullptr ? reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
  Page *current = currentWindow != nullptr ? FindPageByHwnd(ctx, currentWindow) : nullptr;
  PageSeams seams = GetPageSeams();
  if (page->featureIndex != 0) {
    // A zeroed stand-alone control carrying only the page's rule node lets the page's own rules
    // run through the seam meant for controls.
    Control alone{};
    alone.ruleNode = FindFeatureByIndex(page->featureIndex, ctx);
    if (seams.applyControlChange(ctx, page, &alone, 0, 0) != 0) {
      seams.refreshPage(ctx, current != nullptr ? current : page, 1);
      AnswerNotify(page, PSNRET_INVALID_NOCHANGEPAGE);
      return 1;
    }
  }
  // The answer starts as success, and the refusals below overwrite it.
  AnswerNotify(page, PSNRET_NOERROR);
  LPWSTR key = static_cast<LPWSTR>(AllocZero(kTextChars * sizeof(WCHAR)));
  // Without room for the key it cannot be confirmed: the page stays and nothing is emptied.
  if (key == nullptr) {
    AnswerNotify(page, PSNRET_INVALID_NOCHANGEPAGE);
    return 1;
  }
  SettingText(ctx, kWdmAuthenticationNetworkKey, key);
  bool accepted = true;
  // The key is confirmed only when authentication and its secure mode are both on and a key was
  // entered. Otherwise it is accepted as it stands.
  if (GetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, nullptr) != 0 &&
      GetSettingRaw(ctx, kQdmPrnFuncAuthenticationSecureMode, nullptr) != 0 && key[0] != 0) {
    // Emptied first, so that only what is typed in this run of the dialog can match.
    SetSettingText(ctx, kWdmChkAuthenticationNetworkKey, u"");
    const INT result = RunDialog(ctx, kNetworkKeyInput, page);
    WCHAR again[kTextChars];
    SettingText(ctx, kWdmChkAuthenticationNetworkKey, again);
    accepted = Confirmed(result) && lstrcmpW(again, key) == 0;
    if (Confirmed(result) && !accepted) ShowWarningMessage(ctx, page->window, kMessageNetworkKeyDiffers);
  }
  FreeIfNotNull(key);
  if (!accepted) {
    // The setting is emptied by its id and the edit window separately, so neither keeps the
    // rejected key.
    SetSettingText(ctx, kWdmAuthenticationNetworkKey, u"");
    HWND field = Item(page, kNetworkKeyEdit);
    if (field != nullptr) SetWindowTextW(field, u"");
    // The focus moves only when this page is the one on view; otherwise it would land in a hidden
    // window.
    if (current == page) Focus(page, kNetworkKeyEdit);
    seams.refreshPage(ctx, current != nullptr ? current : page, 1);
    AnswerNotify(page, PSNRET_INVALID_NOCHANGEPAGE);
    return 1;
  }
  // From here Apply does not ask again until the key field is entered or edited once more.
  ClearChangeClass(ctx, JOB_CLASS_NETWORK_KEY);
  return 0;
}

int OnAdvancedPage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (control == nullptr) {
    if (message != WM_NOTIFY || lParam == 0) return 0;
    // The tip is hidden on each notification to the page, whatever its code, before the code is
    // looked at.
    GetPageSeams().hideHoverTip(ctx, nullptr, page->window, 0, 0);
    const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
    // PSN_RESET means that the sheet is being cancelled, so the pending confirmation is dropped
    // with it.
    if (header->code == PSN_RESET) ClearChangeClass(ctx, JOB_CLASS_NETWORK_KEY);
    if (header->code == PSN_APPLY && (GetChangeClass(ctx) & JOB_CLASS_NETWORK_KEY) != 0)
      return ApplyAdvancedPage(ctx, page);
    return 0;
  }
  if (control->dlgItemId == kNetworkKeyEdit) {
    if (message == WM_COMMAND) {
      if (HIWORD(wParam) != EN_CHANGE && HIWORD(wParam) != EN_UPDATE) return 0;
      RunTypeCommand(ctx, page, control, wParam, lParam);
      return 1;
    }
    // Entering the field is enough to mark the key as edited, so Apply can ask for confirmation
    // even if nothing was typed.
    if (message == WM_SETFOCUS) AddChangeClass(ctx, JOB_CLASS_NETWORK_KEY);
    return FilterInput(control, message, wParam);
  }
  // The low four bits of a button's style hold its type. A control without a window gets 0, which
  // matches neither check-box type.
  const LONG style = control->window != nullptr ? GetWindowLongW(control->window, GWL_STYLE) & 0x0F : 0;
  if (message == WM_COMMAND && control->item != nullptr && (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX)) {
    const ULONGLONG checked = IsDlgButtonChecked(page->window, control->dlgItemId) == BST_CHECKED ? 1 : 0;
    // A command that leaves the box equal to its setting is not dispatched from here; only a real
    // change runs the control's command and is consumed.
    if (checked == GetItemValue(ctx, control->item)) return 0;
    RunTypeCommand(ctx, page, control, wParam, lParam);
    return 1;
  }
  return 0;
}

// OK of the authentication dialog: the password typed again in dialog 4020, then the user
// name and password handed to the job-code plug-in. 1 refuses OK.
int ConfirmAuthentication(DriverContext *ctx, Page *page) {
  // The rules come first, then the confirmation, and the job-code session opens only when both
  // have passed, so a refused OK writes nothing there.
  if (OkRefusedByRules(ctx, page)) return 1;
  LPWSTR password = static_cast<LPWSTR>(AllocZero(kTextChars * sizeof(WCHAR)));
  // Without room for the password it cannot be confirmed: OK is refused, nothing emptied.
  if (password == nullptr) return 1;
  SettingText(ctx, kWdmAuthenticationPassword, password);
  int refused = 0;
  // With authentication off or an empty password there is nothing to type again, and the values go
  // straight on to the plug-in.
  if (GetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, nullptr) != 0 && password[0] != 0) {
    SetSettingText(ctx, kWdmChkAuthenticationPassword, u"");
    const INT result = RunDialog(ctx, kAuthPasswordInput, page);
    WCHAR again[kTextChars];
    SettingText(ctx, kWdmChkAuthenticationPassword, again);
    if (!Confirmed(result) || lstrcmpW(again, password) != 0) {
      if (Confirmed(result)) ShowWarningMessage(ctx, page->window, kMessageAuthPasswordDiffers);
      // The field is emptied through its control, and the setting once more by its id below, so
      // the password is gone even if the control is not found.
      EmptyField(ctx, page, kAuthPassword);
      SetSettingText(ctx, kWdmAuthenticationPassword, u"");
      Focus(page, kAuthPassword);
      refused = 1;
    }
  }
  FreeIfNotNull(password);
  if (refused != 0) return 1;
  // The branches below take bit 0x1 as the user name and bit 0x2 as the password.
  const DWORD present = GetAuthStringsPresent(ctx, 3);
  OpenJobCodeSession(ctx);
  if ((present & 0x1u) != 0) {
    WriteJobCodeItems(ctx, 0x800);
    SetAuthCharsets(ctx, 1);
  } else {
    // A missing user name deletes its job-code item, unlike a missing password, which is written
    // as an empty one.
    DeleteJobCodeItem(ctx, 9);
    SetSettingText(ctx, kWdmAuthenticationUserName, u"");
  }
  if ((present & 0x2u) != 0) {
    WriteJobCodeItems(ctx, 0x1000);
    SetAuthCharsets(ctx, 2);
  } else {
    // The setting must be emptied before the write, so that the items are written after the old
    // password is gone.
    SetSettingText(ctx, kWdmAuthenticationPassword, u"");
    WriteJobCodeItems(ctx, 0x1000);
  }
  CloseJobCodeSession(ctx);
  return 0;
}

int OnAuthenticationPages(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam) {
  // The two confirmation dialogs, 4020 and 4021, use only this filtering; the OK handling below is
  // for dialog 4022 alone.
  if (control != nullptr) return FilterInput(control, message, wParam);
  if (page->pageId == kAuthenticationDialog && message == WM_COMMAND && LOWORD(wParam) == IDOK)
    return ConfirmAuthentication(ctx, page);
  return 0;
}

// Picks the handler by page id and passes its result back unchanged: 1 consumes the message, 0
// leaves it to the usual handling. A page that is not listed gets 0.
int Route(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (page->pageId) {
    case kPresetPage:
    case kBasicPage:
      return OnDocumentLists(ctx, page, control, message, wParam, lParam);
    case kFinishPage:
      return OnFinishPage(ctx, page, control, message, wParam, lParam);
    case kInitPage:
      return OnInitPage(ctx, page, control, message, wParam);
    case kPrintPostPage:
      return OnPrintPostPage(ctx, page, control, message, wParam, lParam);
    case kPrintTypeDialog:
      return OnPrintTypeDialog(ctx, page, control, message, wParam, lParam);
    case kVersionDialog:
    case kVersion2Dialog:
      return OnVersionDialog(ctx, page, control, message, wParam);
    case kUserCodeInput:
      // Only an explicit No refuses OK. Unlike the password confirmations, a dialog that was
      // cancelled or could not run lets it go on.
      return control == nullptr && message == WM_COMMAND && LOWORD(wParam) == IDOK &&
                     RunDialog(ctx, kUserCodeConfirm, page) == IDNO
                 ? 1
                 : 0;
    case kHiddenFuncDialog:
      return OnHiddenFuncDialog(ctx, page, control, message, wParam);
    case kDiskLimitDialog:
      return OnDiskLimitDialog(ctx, page, control, message, wParam);
    case kAdvancedPage:
      // While this feature kind is off, the page and the three authentication dialogs below get
      // none of the handling here.
      return IsFeatureKindEnabled(ctx, 0, 0) ? OnAdvancedPage(ctx, page, control, message, wParam, lParam) : 0;
    case kAuthPasswordInput:
    case kNetworkKeyInput:
    case kAuthenticationDialog:
      return IsFeatureKindEnabled(ctx, 0, 0) ? OnAuthenticationPages(ctx, page, control, message, wParam) : 0;
    default:
      return 0;
  }
}

}  // namespace

// The page framework's way into the module. Context, work area and settings are checked here once,
// and the handlers rely on that. The refusal message is routed before the page test because its
// handler copes with a null page.
int OnJobOptionsPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                            LPARAM lParam, void *) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr) return 0;
  if (message == PAGE_CMD_CHANGE_REFUSED) return OnChangeRefused(ctx, page, wParam);
  if (page == nullptr) return 0;
  // A command whose id is not that of the control it came with is left alone, so the handlers can
  // go by the control's dlgItemId.
  if (control != nullptr && message == WM_COMMAND && LOWORD(wParam) != control->dlgItemId) return 0;
  return Route(ctx, page, control, message, wParam, lParam);
}
