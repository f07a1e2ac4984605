// The colour-matching profiles module's page half: the name edits focused after a refused
// change, the user quality dialog's start, the registered profiles' mode list, the browse
// button of the profile dialogs, the density dialog, the print-quality page's user quality
// list and the colour-profile open dialog's hook.
#include "modules/colour_profiles_pages.h"

#include "controls/control_types.h"
#include "entry_frame.h"
#include "model/description_records.h"
#include "model/judge_eval.h"
#include "model/page_option_queries.h"
#include "modules/modules.h"
#include "pages/file_dialogs.h"
#include "pages/page_framework.h"
#include "persistence/user_presets.h"
#include "services/text_conversion.h"
#include "settings/message_boxes.h"
#include "settings/module_dispatch.h"
#include "settings/resource_strings.h"
#include "settings/snapshots.h"
#include "drawing/pictures.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"

namespace {

// Handles window messages for the pages that deal with colour-matching profiles and stored quality
// slots, routing them by page id and then by control id. Names and values are mostly read by first
// loading a slot or entry into the current settings and then reading the setting behind a control,
// so the order of load, read and restore matters. Control changes go on through the common
// dispatcher, after which other modules are told to revalidate. The open dialog's hook runs apart
// from that routing and reports its outcome through the okPressed field of the shared work area.
constexpr WORD kUserQualityPage = 1021;
constexpr WORD kSaveUserPage = 1033;
constexpr WORD kModeListPage = 4010;
constexpr WORD kAddProfilePage = 4011;
constexpr WORD kEditProfilePage = 4012;
constexpr WORD kDensityPage = 4024;
constexpr WORD kFileReferPage = 4003;
constexpr WORD kModeList = 2256;
constexpr WORD kBrowseButton = 2826;
constexpr WORD kUserQualityName = 2281;
constexpr WORD kSaveUserName = 2455;
constexpr WORD kUserQualityList = 2134;
constexpr UINT kChangeRefused = 0x8007;
constexpr DWORD kEntryEditsCleared = 0x10000000u;
constexpr DWORD kProfileDialogFlags = 0x4400u;
constexpr DWORD kFileDialogFlags = 0x0400u;
// Option values from here up stand for registered entries: 565 is entry 0, 567 is entry 2.
constexpr WORD kFirstEntryOption = 565;
constexpr DWORD kNotAProfile = 10077;
constexpr DWORD kNameChars = 1025;

void Dispatch(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam) {
  DispatchControlCommand(ctx, page, control, wParam, lParam);
}

void FocusItem(Page *page, WORD item) {
  HWND window = page != nullptr && page->window != nullptr ? GetDlgItem(page->window, item) : nullptr;
  if (window != nullptr) SetFocus(window);
}

// The user quality dialog starts on the functions of its adjustment.
void StartUserQualityDialog(DriverContext *ctx) {
  // Mode 0 sends request 108. Mode 1 sends 104, 105 or 106 for objects 0 to 2. Other modes or
  // objects send nothing.
  const ULONGLONG mode = GetSettingRaw(ctx, kQdmAdjustMode, nullptr);
  if (mode == 0) {
    OnColorMatchingRequest(ctx, 108, nullptr);
  } else if (mode == 1) {
    const ULONGLONG object = GetSettingRaw(ctx, kQdmAdjustObject, nullptr);
    if (object <= 2) OnColorMatchingRequest(ctx, static_cast<WORD>(104 + object), nullptr);
  }
}

// Works once per raised flag: the flag is tested first and cleared last, so the repeated calls for
// later messages don't wipe what the user has typed since.
void ClearEntryEdits(DriverContext *ctx) {
  if ((GetChangeClass(ctx) & kEntryEditsCleared) == 0) return;
  SettingItem *name = GetControlSetting(ctx, GetColorMatchingModeControl(ctx));
  SettingItem *path = GetControlSetting(ctx, GetColorProfilePathControl(ctx));
  if (name != nullptr) SetItemString(ctx, name, u"");
  if (path != nullptr) SetItemString(ctx, path, u"");
  ClearChangeClass(ctx, kEntryEditsCleared);
}

void Browse(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam) {
  Page *files = FindPageById(ctx, kFileReferPage);
  // The flags must be in place before the dispatch, which gets no other hint of which dialog
  // asked. Afterwards the page record gets the plain file dialog's flags, whatever it held before.
  if (files != nullptr) files->flags = kProfileDialogFlags;
  Dispatch(ctx, page, control, wParam, lParam);
  if (files != nullptr) files->flags = kFileDialogFlags;
}

// The slot's name: the file stored under the row's key applied under a settings snapshot,
// the name edit's setting read, the settings put back as they were.
void SlotName(DriverContext *ctx, UINT keyId, LPWSTR out) {
  // Emptied first, so a caller that can't get a snapshot still draws a valid, empty string.
  out[0] = 0;
  WCHAR key[KORV_SCRATCH_CHARS] = {};
  LoadResString(ctx, keyId, key, KORV_SCRATCH_CHARS, FALSE);
  // Without a snapshot the stored file must not be applied, since nothing could bring the user's
  // current settings back.
  if (!TryPushSettingsSnapshot(ctx)) return;
  ApplyStoredSettingsFile(ctx, key);
  // The name has to be read before the pop, which takes the slot's settings away again.
  GetControlString(ctx, kUserQualityName, out);
  PopSettingsSnapshot(ctx, TRUE);
}

// One row of the user quality list: its picture (6137 + row, 6152 + row when disabled) in a
// square a row high plus 10 pixels, the slot's name beside it.
int DrawQualityRow(DriverContext *ctx, Page *page, Control *control, const DRAWITEMSTRUCT *draw) {
  if (draw == nullptr || (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return 0;
  // An empty list box reports item -1; such a row, or one without a string id as its data, gets no
  // picture or name.
  if (draw->itemData != 0 && draw->itemID != static_cast<UINT>(-1)) {
    const bool disabled = ((control->state >> 2) & 0x3u) != 0;
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    HDC dc = draw->hDC;
    HBRUSH brush = CreateSolidBrush(GetSysColor(disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FillRect(dc, &draw->rcItem, brush);
    DeleteObject(brush);
    const RECT &row = draw->rcItem;
    // A row 20 pixels high gets a picture area 30 pixels wide.
    const RECT square{row.left, row.top, row.left + (row.bottom - row.top) + 10, row.bottom};
    // The picture routine is given no device context as an argument, so the row's is lent through
    // the shared work area and the former one put back right after.
    HDC saved = ctx->work->paintDc;
    ctx->work->paintDc = dc;
    // Row 2 shows picture 6139, or 6154 when the list is disabled.
    DrawPreviewBitmap(ctx, page, control, nullptr, &square, MAKEINTRESOURCEW((disabled ? 6152 : 6137) + draw->itemID), 1,
                      FALSE);
    ctx->work->paintDc = saved;
    WCHAR name[KORV_SCRATCH_CHARS];
    // Each repaint reads the stored file again, so a saved slot shows its new name as soon as the
    // list is invalidated.
    SlotName(ctx, static_cast<UINT>(draw->itemData), name);
    // Must match the brush used for the row, or the text cells would stand out against the filled
    // background.
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    SIZE extent{};
    GetTextExtentPoint32W(dc, name, lstrlenW(name), &extent);
    const RECT text{square.right, row.top, row.right, row.bottom};
    // Centres the name vertically: text 14 high in a row of 20 starts 3 pixels below the top. The
    // clip rectangle keeps it off the picture.
    ExtTextOutW(dc, square.right + 2, row.top + ((row.bottom - row.top) - extent.cy) / 2, ETO_CLIPPED, &text, name,
                static_cast<UINT>(lstrlenW(name)), nullptr);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    SetBkColor(dc, oldBack);
  }
  if ((draw->itemAction & ODA_FOCUS) != 0 || (draw->itemState & ODS_FOCUS) != 0) DrawFocusRect(draw->hDC, &draw->rcItem);
  return 1;
}

// The print-quality page's user quality slots: the check box, the list and its button.
int OnPrintQualityPage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM && control->dlgItemId == kUserQualityList)
    return DrawQualityRow(ctx, page, control, reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
  if (message != WM_COMMAND || control->window == nullptr) return 0;
  // LB_GETCURSEL gives -1 when no row is selected, hence the row tests before a slot is applied.
  const LRESULT row = SendMessageW(GetDlgItem(page->window, kUserQualityList), LB_GETCURSEL, 0, 0);
  if (control->dlgItemId == 2133) {
    const UINT box = IsDlgButtonChecked(page->window, 2133) == BST_CHECKED ? 1u : 0u;
    const ULONGLONG value = GetControlValue(ctx, control);
    // Goes on only for a real change: the box checked while the stored value is still 0, or
    // unchecked while it is still 1.
    if ((box == 1 && value != 0) || (box == 0 && value != 1)) return 0;
    if (box == 1 && row >= 0) ApplyQualitySlot(ctx, static_cast<DWORD>(row));
    if (box == 0) {
      // Back to the print mode the radio group holds (2126 to 2128), else the group's own member.
      Control *group = FindControlByDlgItem(ctx, page, 2122);
      const ULONGLONG mode = group != nullptr ? GetControlValue(ctx, group) : 0;
      // A group value of 2127 picks control 2127 itself; a value outside 2126 to 2128 falls back
      // to the group control.
      Control *member = mode >= 2126 && mode <= 2128 ? FindControlByDlgItem(ctx, page, static_cast<DWORD>(mode)) : group;
      const ModulePageServices *services = GetModulePageServices();
      if (member != nullptr && services->applyRuleTransact != nullptr)
        services->applyRuleTransact(ctx, page, member->ruleNode, member->builtInFunc);
    }
    Dispatch(ctx, page, control, wParam, lParam);
    NotifyModules(ctx, MODULE_EVENT_REVALIDATE_COLOR_MATCHING, nullptr);
    return 1;
  }
  if (control->dlgItemId == kUserQualityList) {
    if (HIWORD(wParam) != LBN_SELCHANGE) return 0;
    if (row >= 0) {
      ApplyQualitySlot(ctx, static_cast<DWORD>(row));
      // The list's value is the row's item data, not its index. It is set before the two services
      // run, as they are handed only the control.
      SetControlValue(ctx, control, static_cast<ULONGLONG>(SendMessageW(control->window, LB_GETITEMDATA, row, 0)));
      const ModulePageServices *services = GetModulePageServices();
      if (services->applyControlChange != nullptr) services->applyControlChange(ctx, page, control, 0, 0);
      if (services->applyRuleTransact != nullptr)
        services->applyRuleTransact(ctx, page, control->ruleNode, control->builtInFunc);
      NotifyModules(ctx, MODULE_EVENT_REVALIDATE_COLOR_MATCHING, nullptr);
    }
    return 1;
  }
  if (control->dlgItemId == 2136) {
    if (row < 0) return 1;
    // The slot becomes the current settings before the dispatch, so the editing starts from the
    // selected slot's values.
    ApplyQualitySlot(ctx, static_cast<DWORD>(row));
    Dispatch(ctx, page, control, wParam, lParam);
    // Read after the dispatch returns; without a confirmed dialog nothing is saved.
    if (ctx->work->okPressed != 0) {
      SendModuleRequest(ctx, 1);
      Control *type = FindControlByDlgItem(ctx, nullptr, 2457);
      const ULONGLONG v = type != nullptr ? GetControlValue(ctx, type) : 0;
      Control *list = FindControlByDlgItem(ctx, page, kUserQualityList);
      // The type value carries the target slot: 6139 sets the list's value to 137 and saves slot
      // 2, which need not be the slot that was opened.
      if (list != nullptr && v >= 6137) {
        SetControlValue(ctx, list, v - 6002);
        SaveQualitySlot(ctx, static_cast<DWORD>(v - 6137));
        if (list->window != nullptr) InvalidateRect(list->window, nullptr, TRUE);
      }
    }
    return 1;
  }
  return 0;
}

}  // namespace

DWORD FillColourModeList(DriverContext *ctx, Control *list) {
  if (ctx == nullptr || list == nullptr || list->window == nullptr) return 0;
  const FeatureNode *node = static_cast<const FeatureNode *>(list->ruleNode);
  // The count is the number of entries in use, the maximum the number of option values set aside
  // for them.
  const UINT count = GetCmmCount(ctx);
  const UINT max = GetCmmMax(ctx);
  SendMessageW(list->window, CB_RESETCONTENT, 0, 0);
  DWORD rows = 0;
  const FeatureOption *option = node != nullptr ? static_cast<const FeatureOption *>(node->payload) : nullptr;
  for (; option != nullptr; option = GetNextOptionNode(node, option)) {
    const RuleItemEntry *rule = nullptr;
    const WORD value = GetOptionValueAndRule(node, option, &rule);
    if (value == 0) break;
    const bool entry = value >= kFirstEntryOption && value < kFirstEntryOption + max;
    // Only built-in modes with a rule are tested here; registered entries are limited by the count
    // instead.
    if (rule != nullptr && !entry && IsOptionDisabled(node, value, ctx)) continue;
    WCHAR text[KORV_SCRATCH_CHARS] = {};
    if (entry) {
      // With 3 entries, 565 to 567 are listed and 568 ends the whole list.
      if (static_cast<UINT>(value - kFirstEntryOption) >= count) break;
      // Overwrites the current entry settings, because the name can only be read from there. After
      // the fill they hold the last entry listed, not the selected one.
      LoadColorMatchingEntry(ctx, value - kFirstEntryOption);
      SettingItem *name = GetControlSetting(ctx, GetColorMatchingModeControl(ctx));
      // A name too large for the buffer is not read, and its row is added with empty text.
      if (name != nullptr && ITEM_SIZE(name) < KORV_SCRATCH_CHARS) GetItemString(ctx, name, text);
      text[CMM_ENTRY_CHARS - 1] = 0;
    } else {
      LoadResString(ctx, value, text, CMM_ENTRY_CHARS, TRUE);
    }
    const LRESULT at = SendMessageW(list->window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // Skipped options make row numbers and option values drift apart, so the value is kept with
    // the row, at the index the combo box returned.
    if (at >= 0) SendMessageW(list->window, CB_SETITEMDATA, static_cast<WPARAM>(at), value);
    ++rows;
  }
  return rows;
}

int OnColourProfilesPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                                LPARAM lParam, void *) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr) return 0;
  // Answered ahead of the page test, as it needs only the structure passed in.
  if (message == WM_MEASUREITEM) {
    MEASUREITEMSTRUCT *measure = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
    if (measure == nullptr || measure->CtlID != kUserQualityList) return 0;
    // Doubles the proposed height: 16 becomes 32, which also widens the square picture area of
    // each row.
    measure->itemHeight *= 2;
    return 1;
  }
  if (page == nullptr) return 0;
  if (message == WM_COMMAND && control != nullptr && LOWORD(wParam) != control->dlgItemId) return 0;
  const WORD id = page->pageId;
  if (message == kChangeRefused && (id == kUserQualityPage || id == kSaveUserPage)) {
    FocusItem(page, id == kUserQualityPage ? kUserQualityName : kSaveUserName);
    return 1;
  }
  // Messages for the dialog itself. They return 0 even when work was done here, so they still
  // count as not handled.
  if (control == nullptr) {
    if (id == kUserQualityPage && message == WM_INITDIALOG) StartUserQualityDialog(ctx);
    if (id == kAddProfilePage || id == kEditProfilePage) ClearEntryEdits(ctx);
    if (id == kDensityPage && message == WM_INITDIALOG) OnColorMatchingRequest(ctx, 308, nullptr);
    return 0;
  }
  if (id == kModeListPage && control->dlgItemId == kModeList) {
    if (message == WM_INITDIALOG) {
      SettingItem *item = GetControlSetting(ctx, control);
      if (item == nullptr) return 1;
      FillColourModeList(ctx, control);
      NotifyModules(ctx, MODULE_EVENT_REVALIDATE_COLOR_MATCHING, nullptr);
      // The changed mark replaces whatever state the mask covers, and it is set before the refresh
      // that follows.
      item->marks = (item->marks & ~static_cast<ULONGLONG>(ITEM_MARK_CHANGED_MASK)) | ITEM_MARK_CHANGED;
      RefreshControl(ctx, page, control);
      return 1;
    }
    if (message == WM_COMMAND) {
      Dispatch(ctx, page, control, wParam, lParam);
      // The index is read after the dispatch so that it reflects the new choice, whose entry is
      // then loaded into the settings.
      LoadColorMatchingEntry(ctx, GetSelectedProfileIndex(ctx));
      return 1;
    }
    return 0;
  }
  if ((id == kAddProfilePage || id == kEditProfilePage) && control->dlgItemId == kBrowseButton && message == WM_COMMAND) {
    Browse(ctx, page, control, wParam, lParam);
    return 1;
  }
  // Drawing is let through without a page window; the commands need one to reach the list and the
  // check box.
  if (id == 1006 && (page->window != nullptr || message == WM_DRAWITEM))
    return OnPrintQualityPage(ctx, page, control, message, wParam, lParam);
  return 0;
}

// ---- The colour-profile open dialog ----

namespace {

// The folder list's path to the selection: the drive row, then rows 1 to the selected row,
// each followed by a backslash; a name from the root gets the drive alone.
bool JoinFolderRows(HWND dialog, LPCWSTR name, LPWSTR out, DWORD capacity) {
  HWND list = GetDlgItem(dialog, KORV_FILE_FOLDER_LIST);
  out[0] = 0;
  if (list == nullptr) return false;
  WCHAR row[kNameChars];
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  // Rows "C:\" and "Docs" with the name "a.icc" give "C:\Docs\a.icc". The name "\a.icc" stops
  // after row 0 and gives "C:\a.icc". With no selection a relative name stays as it is.
  for (LRESULT r = 0; r <= (name[0] == u'\\' ? 0 : selected); ++r) {
    // The length excludes the terminator, so 1024 characters is the longest row that fits the
    // buffer.
    if (SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(r), 0) >= static_cast<LRESULT>(kNameChars)) return false;
    row[0] = 0;
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(row));
    const int have = lstrlenW(out), add = lstrlenW(row);
    // Two extra characters are reserved: one for a backslash that may follow and one for the
    // terminator.
    if (static_cast<DWORD>(have + add + 2) > capacity) return false;
    lstrcpynW(out + have, row, add + 1);
    const int n = have + add;
    const bool slash = n > 0 && out[n - 1] == u'\\';
    if (name[0] == u'\\') {
      if (slash) out[n - 1] = 0;  // the drive, the name brings its own backslash
    } else if (r > 0 || !slash) {
      // A drive row that already ends in a backslash doesn't get a second one.
      out[n] = u'\\';
      out[n + 1] = 0;
    }
  }
  const int have = lstrlenW(out), add = lstrlenW(name);
  if (static_cast<DWORD>(have + add + 1) > capacity) return false;
  lstrcpynW(out + have, name, add + 1);
  return true;
}

// FALSE passes the OK on to the dialog's own handling, TRUE stops it there and keeps the dialog
// open.
UINT_PTR OnProfileOk(DriverContext *ctx, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ClearPendingOnClose(ctx, message, wParam, lParam, 0);
  WCHAR *name = ctx->work->scratchText;
  name[0] = 0;
  GetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, name, KORV_SCRATCH_CHARS);
  // A wildcard is a filter and not a file, so it skips the profile check and leaves okPressed
  // alone.
  for (LPCWSTR c = name; *c != 0; ++c)
    if (*c == u'*' || *c == u'?') return FALSE;
  WCHAR path[kNameChars * 2];
  // A name with a drive letter is taken as typed; others are completed from the folder list. A
  // path that can't be built goes to the check as an empty string.
  if (name[0] != 0 && name[1] == u':') {
    lstrcpynW(path, name, static_cast<int>(sizeof(path) / sizeof(path[0])));
  } else if (!JoinFolderRows(dialog, name, path, sizeof(path) / sizeof(path[0]))) {
    path[0] = 0;
  }
  if (!IsValidPrinterIccProfile(path)) {
    ShowWarningMessage(ctx, dialog, kNotAProfile);
    return TRUE;
  }
  ctx->work->okPressed = 1;
  return FALSE;
}

}  // namespace

UINT_PTR CALLBACK ProfileOpenHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    StartFileDialogHook(dialog, lParam);
    return TRUE;
  }
  if (message == WM_HELP || message == WM_CONTEXTMENU) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  // Commands that arrive before the context is attached to the window are left to the dialog.
  DriverContext *ctx = reinterpret_cast<DriverContext *>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      return OnProfileOk(ctx, dialog, message, wParam, lParam);
    case IDCANCEL:
      ClearPendingOnClose(ctx, message, wParam, lParam, 0);
      ctx->work->okPressed = 0;
      return FALSE;
    case KORV_FILE_TYPE_COMBO:
      if (HIWORD(wParam) == CBN_SELCHANGE) {
        // The new type's pattern is put in the name edit and OK is simulated, which re-enters this
        // hook. A pattern with a wildcard then passes OnProfileOk unchecked, and the dialog
        // applies it as the filter.
        SetDlgItemTextW(dialog, KORV_FILE_NAME_EDIT, GetFileDialogPattern(FindPageById(ctx, ctx->activePageId), dialog));
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
      return TRUE;
    default:
      return FALSE;
  }
}
