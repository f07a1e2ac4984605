// The user presets module's page half: what the pages, the save-preset dialog and the preset
// maintenance dialog do with the per-user preset slots.
#include "modules/presets_page.h"

#include "controls/control_families.h"
#include "controls/control_types.h"
#include "devicelink/bidi_query.h"
#include "devicelink/device_link.h"
#include "model/description_records.h"
#include "modules/modules.h"
#include "pages/page_hook.h"
#include "pages/page_seams.h"
#include "pages/file_dialogs.h"
#include "pages/value_change.h"
#include "persistence/preset_refresh.h"
#include "persistence/stamp_store.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "platform/comctl.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/message_boxes.h"
#include "settings/resource_strings.h"
#include "driver_description.h"
#include "settings_item.h"

namespace {

// Handles the dialog messages through which a user picks, saves, renames, moves, deletes and loads
// presets kept in 16 slots. OnPresetsPageCommand is the entry: it sorts a message first by
// control, then by page, and the chosen handler calls the store functions. The handlers share the
// preset number setting, which is the slot plus 119, and change-class bits that carry a request
// from one dialog to another. Switching presets means applying the slot first, then setting its
// number, then running the list's value change, so the change works on the new slot's values.
constexpr WORD kPresetPage = 1001;
constexpr WORD kMaintenancePage = 1007;
constexpr WORD kSavePresetPage = 1032;
constexpr WORD kMainList = 2001;
constexpr WORD kMaintenanceButton = 2002;
constexpr WORD kChangeButton = 2003;
constexpr WORD kDefaultButton = 2034;
constexpr WORD kUtilityButton = 3010;
constexpr WORD kSaveNameEdit = 2452;
constexpr WORD kPresetMenu = 20001;
constexpr WORD kMenuChange = 20002;
constexpr WORD kMenuMaintenance = 20003;

constexpr WORD kList = 2139;
constexpr WORD kDelete = 2140;
constexpr WORD kRefresh = 2141;
constexpr WORD kLoad = 2142;
constexpr WORD kUp = 2143;
constexpr WORD kDown = 2144;
constexpr WORD kNameEdit = 2145;
constexpr WORD kCommentEdit = 2146;
constexpr WORD kSummary = 2148;

constexpr WORD kMessageSummaryPrefix = 564;
constexpr DWORD kMessageNoFreeSlot = 10049;
constexpr DWORD kMessageReadOnly = 10024;
constexpr DWORD kMessageOverwrite = 10032;
constexpr DWORD kMessageNameTaken = 10052;
constexpr DWORD kMessageNameEmpty = 10031;

// One below the first preset, so subtracting kFirstPreset gives slot -1, which ApplySlot and the
// "current >= 0" tests read as no slot. Numbers 119 to 134 are slots 0 to 15.
constexpr WORD kNoPreset = 118;
constexpr WORD kFirstPreset = 119;
constexpr DWORD kSlots = 16;
constexpr DWORD kKeyChars = 33;     // a slot key's resource string
constexpr DWORD kValueChars = 1025; // a store value

// Page -> its preset name edit, focused on PRESET_MSG_FOCUS_NAME.
struct FocusRow {
  WORD page;
  WORD edit;
};
constexpr FocusRow kFocusMap[] = {{1032, 2452}, {1002, 2388}, {1003, 2389}, {1004, 2390},
                                  {1005, 2391}, {1042, 2733}, {4016, 2924}, {4030, 3113}};
constexpr WORD kCombos[] = {2036, 2078, 2095, 2921, 3112, 2109, 2713};
// The name edits of the save dialog (2452) and the maintenance dialog (2145) are left out on
// purpose of routing: a control listed here is taken before its page is looked at, and those two
// dialogs have their own handlers.
constexpr WORD kNameEdits[] = {2388, 2389, 2390, 2924, 3113, 2391, 2733};
constexpr WORD kMaintenanceButtons[] = {2002, 2037, 2079, 2096, 2922, 3114, 2114, 2714};

template <size_t N>
bool InTable(const WORD (&table)[N], WORD id) {
  for (WORD row : table)
    if (row == id) return true;
  return false;
}

WORD LowWord(WPARAM w) { return static_cast<WORD>(w & 0xFFFFu); }
WORD HighWord(WPARAM w) { return static_cast<WORD>((w >> 16) & 0xFFFFu); }
// Bits 2 and 3 of the state, so a state of 8 gives 2. For a button any nonzero result counts as
// disabled; the main list's right-click stops at 1.
WORD DisabledState(const Control *c) { return static_cast<WORD>((c->state >> 2) & 3u); }

INT PresetNumber(DriverContext *ctx) { return static_cast<INT>(GetSettingValue(ctx, kQdmPresetNo, nullptr)); }
void SetPresetNumber(DriverContext *ctx, INT n) { SetSettingValue(ctx, kQdmPresetNo, static_cast<ULONGLONG>(n)); }
// Signed, so that it compares properly with slot numbers that can be -1.
INT Count(DriverContext *ctx) { return static_cast<INT>(GetPresetCount(ctx)); }

// Slot n applied; a number outside the slots empties the name and comment.
void ApplySlot(DriverContext *ctx, INT n) {
  // Number 118 arrives here as slot -1 and is passed on as 0xFFFFFFFF, as is slot 16 or above;
  // callers can therefore subtract kFirstPreset without testing the range first.
  ApplyPresetSlot(ctx, n >= 0 && n < static_cast<INT>(kSlots) ? static_cast<DWORD>(n) : 0xFFFFFFFFu);
}

// The value-change procedure for the main preset list with this page.
void ChangeForMainList(DriverContext *ctx, Page *page) {
  // Looked up without a page, because the callers include document pages other than the one this
  // list's number belongs to.
  Control *list = FindControlByDlgItem(ctx, nullptr, kMainList);
  if (list != nullptr) GetPageSeams().applyControlChange(ctx, page, list, 0, 0);
}

void Refresh(DriverContext *ctx, Page *page, DWORD full) { GetPageSeams().refreshPage(ctx, page, full); }

void FocusItem(Page *page, WORD id) {
  HWND item = page != nullptr && page->window != nullptr ? GetDlgItem(page->window, id) : nullptr;
  if (item != nullptr) SetFocus(item);
}

HWND Owner(const Page *page) { return page != nullptr ? page->window : nullptr; }

// ---- The document pages' preset controls ----

// The combo filled with one row per stored preset, its name shown and its option value kept.
INT FillPresetCombo(DriverContext *ctx, Control *control) {
  // Rows are added in the order of the rule node's options, so row n stands for slot n;
  // OnPresetComboCommand relies on this when it applies the row number as a slot.
  if (control->item == nullptr) return 0;
  HWND combo = control->window;
  const FeatureNode *node = static_cast<const FeatureNode *>(control->ruleNode);
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (combo != nullptr) SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const LRESULT presets = Count(ctx);
  if (combo != nullptr && node != nullptr && store != nullptr && section != nullptr) {
    WCHAR key[kKeyChars + 8];
    WCHAR name[kValueChars];
    for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr; o = o->next) {
      // The option list can be longer than the stored presets: with 3 presets the walk ends once
      // the combo holds 3 rows.
      if (SendMessageW(combo, CB_GETCOUNT, 0, 0) >= presets) break;
      // The option id serves twice: as the resource id of the slot's key string, and as the row's
      // item data that is later compared with the control's value.
      const WORD option = static_cast<WORD>(o->optionId & 0xFFFFu);
      if (option == 0) break;
      key[0] = 0;
      const int length = LoadResString(ctx, option, key, kKeyChars, FALSE);
      // A string that fails to load or does not fit counts as length 0. At most 32 characters plus
      // "Name" and the terminator make 37, within the 41 of the buffer.
      int at = length > 0 && length < static_cast<int>(kKeyChars) ? length : 0;
      for (const char16_t *p = u"Name"; *p != 0; ++p) key[at++] = *p;
      key[at] = 0;
      ReadIniString(section, key, u"", name, kValueChars, store);
      // The row is added whatever the read returned, since skipping one would shift every later
      // row away from its slot.
      const LRESULT row = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      if (row >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), option);
    }
    const INT selected = PresetNumber(ctx) - kFirstPreset;
    // Preset number 118 gives -1 here, and the freshly emptied combo is left with no selection.
    if (selected >= 0) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  }
  return 1;
}

// The preset picked in a combo applied.
INT OnPresetComboCommand(DriverContext *ctx, Page *page, Control *control) {
  if (control->window == nullptr) return 1;
  const LRESULT row = SendMessageW(control->window, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL answers -1 when nothing is selected. The message is still reported as handled.
  if (row < 0 || row >= static_cast<LRESULT>(kSlots)) return 1;
  const ULONGLONG option = static_cast<ULONGLONG>(SendMessageW(control->window, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
  // The notification code is not looked at, so opening or closing the drop-down comes here too;
  // comparing the row's option with the current value is what keeps those from applying the slot
  // again.
  if (control->item == nullptr || option == GetControlValue(ctx, control)) return 1;
  SyncPresetCache(ctx, nullptr, PRESET_CACHE_FREE);
  ApplySlot(ctx, static_cast<INT>(row));
  // Set after the slot has been applied and before the value change runs, so that the change sees
  // the new preset number together with the new slot's values.
  SetItemValue(ctx, control->item, option);
  ChangeForMainList(ctx, page);
  RefreshPresetControls(ctx);
  Refresh(ctx, page, 1);
  // Tells the property sheet that this page has changes, which enables its Apply button.
  if (page->window != nullptr) SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
  return 1;
}

// A maintenance button: the dialog opened on the current preset, then its selection applied.
INT OnMaintenanceButton(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam) {
  Control *list = FindControlByDlgItem(ctx, nullptr, kList);
  // The maintenance list starts from the current preset. The same item carries the selection back
  // after the dialog has closed, so it has to be set before the command below runs.
  if (list != nullptr && list->item != nullptr) SetItemValue(ctx, list->item, static_cast<ULONGLONG>(PresetNumber(ctx)));
  ApplySlot(ctx, PresetNumber(ctx) - kFirstPreset);
  ChangeForMainList(ctx, page);
  DispatchControlCommand(ctx, page, control, wParam, lParam);
  // True when OnRefreshButton kept device values while the dialog was open. The paper source,
  // output tray and paper size controls depend on the device values and are rebuilt only in that
  // case.
  if (RestoreSavedDeviceValues(ctx)) {
    RefreshPaperSourceControls(ctx);
    RefreshOutputTrayControls(ctx);
    RefreshPaperSizeControls(ctx);
  }
  INT n = (list != nullptr && list->item != nullptr ? static_cast<INT>(GetItemValue(ctx, list->item))
                                                    : PresetNumber(ctx)) - kFirstPreset;
  // Presets may have been deleted in the dialog: with slot 5 selected and 3 presets left, the
  // selection falls back to slot 0, number 119. A selection of no preset stays -1 and passes
  // through unchanged.
  if (n >= Count(ctx)) {
    n = 0;
    SetPresetNumber(ctx, kFirstPreset);
  }
  ApplySlot(ctx, n);
  SetPresetNumber(ctx, n + kFirstPreset);
  ChangeForMainList(ctx, page);
  RefreshPresetControls(ctx);
  Refresh(ctx, page, 1);
  return 1;
}

// The main preset list's double-click and context menu.
void OnMainListMessage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND pageWindow = page->window;
  // The popup menu's choices are turned into posted button commands, so menu, double-click and
  // button all end in the same handler. Posting lets the current message finish before a dialog
  // opens.
  if (message == WM_COMMAND) {
    if (LowWord(wParam) == kMenuChange) PostMessageW(pageWindow, WM_COMMAND, kChangeButton, 0);
    if (LowWord(wParam) == kMenuMaintenance) PostMessageW(pageWindow, WM_COMMAND, kMaintenanceButton, 0);
    return;
  }
  if (message == WM_LBUTTONDBLCLK) {
    const Control *change = FindControlByDlgItem(ctx, page, kChangeButton);
    // A posted command would run even with the button disabled, so its state is tested here.
    if (change != nullptr && DisabledState(change) == 0) PostMessageW(pageWindow, WM_COMMAND, kChangeButton, 0);
    return;
  }
  if (message != WM_RBUTTONDOWN || DisabledState(control) == 1 || control->window == nullptr) return;
  // A left click is played at the same point first, so that the row under the pointer is selected
  // before the menu acts on it. The button-up must follow, or the list would go on tracking the
  // mouse.
  SendMessageW(control->window, WM_LBUTTONDOWN, wParam, lParam);
  SendMessageW(control->window, WM_LBUTTONUP, wParam, lParam);
  HMENU menu = LoadMenuW(static_cast<HINSTANCE>(ctx->languageResDll), MAKEINTRESOURCEW(kPresetMenu));
  if (menu == nullptr) return;
  // TrackPopupMenu needs a popup, and the loaded resource is a menu bar whose first entry holds
  // it.
  HMENU popup = GetSubMenu(menu, 0);
  if (popup != nullptr) {
    const Control *maintenance = FindControlByDlgItem(ctx, page, kMaintenanceButton);
    const Control *change = FindControlByDlgItem(ctx, page, kChangeButton);
    // Items are addressed by position: 0 is maintenance and 1 is change, so reordering the menu
    // resource would grey the wrong entry.
    if (maintenance != nullptr && DisabledState(maintenance) != 0) EnableMenuItem(popup, 0, MF_BYPOSITION | MF_GRAYED);
    if (change != nullptr && DisabledState(change) != 0) EnableMenuItem(popup, 1, MF_BYPOSITION | MF_GRAYED);
    // The halves are read as signed, because a point left of or above the client area is negative:
    // 0xFFFF means -1, not 65535. The point is then moved from client to screen coordinates, as
    // TrackPopupMenu expects.
    POINT point{static_cast<LONG>(static_cast<SHORT>(lParam & 0xFFFF)),
                static_cast<LONG>(static_cast<SHORT>((lParam >> 16) & 0xFFFF))};
    ClientToScreen(control->window, &point);
    TrackPopupMenu(popup, TPM_LEFTBUTTON, point.x, point.y, 0, pageWindow, nullptr);
  }
  // The call above returns after the popup has closed, and destroying the menu also frees its
  // submenu.
  DestroyMenu(menu);
}

// Button 2003: the detail sheet opened to change the current preset's settings.
INT OnChangeButton(DriverContext *ctx, Page *page, Control *control) {
  // Kept to find out after the sheet has closed whether a preset was added, since the sheet
  // reports no such result itself.
  const INT before = Count(ctx);
  const INT current = PresetNumber(ctx) - kFirstPreset;
  // A writable current preset can be overwritten, and also saved as new while a slot is free; with
  // all 16 in use only overwriting is offered. A read-only preset, or none, leaves saving as new.
  if (current >= 0 && IsPresetSlotWritable(ctx, static_cast<DWORD>(current)))
    AddChangeClass(ctx, before == static_cast<INT>(kSlots) ? PRESET_CLASS_OVERWRITE
                                                            : PRESET_CLASS_OVERWRITE | PRESET_CLASS_SAVE_NEW);
  else
    AddChangeClass(ctx, PRESET_CLASS_SAVE_NEW);
  // Without a current preset the main list's rule actions are run before the sheet opens.
  if (PresetNumber(ctx) == kNoPreset) {
    Control *list = FindControlByDlgItem(ctx, page, kMainList);
    if (list != nullptr) GetPageSeams().applyRuleTransact(ctx, page, list->ruleNode, list->builtInFunc);
  }
  GetPageSeams().runSubDialog(ctx, 16, 1003, page->window);
  // Leaving the sheet without OK brings the watermark settings back in line with the stored
  // stamps. A selected stamp that still exists is loaded again; with the function off or an id
  // past the last stamp, function and id are both zeroed.
  if (ctx->work->okPressed == 0) {
    const ULONGLONG stamp = GetSettingValue(ctx, kQdmWmID, nullptr);
    if (GetSettingValue(ctx, kQdmFuncSelectWaterMark, nullptr) != 0 && stamp < GetStampCount(ctx)) {
      const ULONGLONG kind = GetSettingValue(ctx, kQdmWmKind, nullptr);
      if (kind >= 1 && kind <= 3) {
        LoadStampSlot(ctx, static_cast<DWORD>(stamp));
        // Written again after the load, so the id ends as it was whatever the load does to it.
        SetSettingValue(ctx, kQdmWmID, stamp);
      }
    } else {
      SetSettingValue(ctx, kQdmFuncSelectWaterMark, 0);
      SetSettingValue(ctx, kQdmWmID, 0);
    }
  }
  const INT now = Count(ctx);
  // A new preset sits in the last slot. Going from 3 to 4 presets applies slot 3 and sets number 4
  // + 118 = 122, which is slot 3 plus 119.
  if (now == before + 1) {
    ApplySlot(ctx, now - 1);
    SetPresetNumber(ctx, now + kNoPreset);
    ChangeForMainList(ctx, page);
  }
  if (control->window != nullptr) InvalidateRect(control->window, nullptr, TRUE);
  return 1;
}

INT OnPresetPageControl(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND || LowWord(wParam) != control->dlgItemId) return 0;
  switch (control->dlgItemId) {
    case kChangeButton:
      return OnChangeButton(ctx, page, control);
    case kDefaultButton:
      ApplySlot(ctx, 0);
      SetPresetNumber(ctx, kFirstPreset);
      ChangeForMainList(ctx, page);
      RefreshPresetControls(ctx);
      Refresh(ctx, page, 1);
      // Reported as not handled, so the caller goes on with the message after the default preset
      // has been applied.
      return 0;
    case kUtilityButton:
      // The click is reported as handled either way, so with the feature off the button does
      // nothing.
      if (IsFeatureKindEnabled(ctx, 1, 0)) {
        ProbePrintNotification(ctx, 1);
        DispatchControlCommand(ctx, page, control, wParam, lParam);
      }
      return 1;
    default:
      return 0;
  }
}

// A warning over the dialog, then the focus back on its name: the dialog stays open.
INT Refuse(DriverContext *ctx, Page *page, DWORD message, UINT buttons) {
  // Stays IDOK when no message is given. With MB_YESNO the same function asks a question and
  // returns the answer.
  INT answer = IDOK;
  if (message != 0)
    answer = buttons == MB_OK ? ShowWarningMessage(ctx, Owner(page), message)
                              : ShowWarningMessageWithButtons(ctx, Owner(page), message, buttons);
  // Done after the box has closed, because the box takes the focus while it is open. This also
  // happens when a question is answered with yes.
  FocusItem(page, kSaveNameEdit);
  return answer;
}

// The save-preset dialog's check of the name it saves under.
INT OnSavePresetCheck(DriverContext *ctx, Page *page, UINT message, WPARAM wParam) {
  // The request to save as new is used up by the first message that arrives here: the number
  // becomes 118 and the bit is cleared, so the OK check below sees no current preset.
  if ((GetChangeClass(ctx) & PRESET_CLASS_SAVING_NEW) != 0) {
    SetPresetNumber(ctx, kNoPreset);
    ClearChangeClass(ctx, PRESET_CLASS_SAVING_NEW);
  }
  WCHAR name[kValueChars] = {};
  if (message == WM_INITDIALOG) {
    WCHAR text[2 * kValueChars] = {};
    int at = LoadResString(ctx, kMessageSummaryPrefix, text, kValueChars, TRUE);
    // A prefix that fails to load or is too long is dropped and the name stands alone. The buffer
    // holds two full values, so prefix and name fit together.
    if (at < 0 || at >= static_cast<int>(kValueChars)) at = 0;
    GetControlString(ctx, 2389, name);
    for (DWORD i = 0; name[i] != 0 && at + 1 < static_cast<int>(2 * kValueChars); ++i) text[at++] = name[i];
    text[at] = 0;
    // The proposed text is set only when the name is already found in the store.
    if (FindPresetIndexByName(ctx, name, PresetNumber(ctx) - kFirstPreset) >= 0) SetControlString(ctx, kSaveNameEdit, text);
    return 0;
  }
  if (message != WM_COMMAND || LowWord(wParam) != IDOK) return 0;
  GetControlString(ctx, kNameEdit, name);
  const INT preset = PresetNumber(ctx);
  const INT current = preset - kFirstPreset;
  INT index = FindPresetIndexByName(ctx, name, current);
  // With a current preset the save goes to its own slot. For number 121, slot 2, an unused name
  // gives index 2 and renames it, while a name held by slot 5 is refused.
  if (preset >= kFirstPreset) {
    if (index < 0)
      index = current;  // the current preset takes the new name
    else if (index != current) {
      Refuse(ctx, page, kMessageNameTaken, MB_OK);
      return 1;
    }
  }
  // Reached with a negative index only when there is no current preset, so this is the case of a
  // new name with all 16 slots in use.
  if (Count(ctx) >= static_cast<INT>(kSlots) && index < 0) {
    Refuse(ctx, page, kMessageNoFreeSlot, MB_OK);
    return 1;
  }
  // Tested after the index is settled, so it covers both the current preset and one found by name.
  if (index >= 0 && !IsPresetSlotWritable(ctx, static_cast<DWORD>(index))) {
    Refuse(ctx, page, kMessageReadOnly, MB_OK);
    return 1;
  }
  // Asked when a new preset is given the name of an existing one other than slot 0. Answering no
  // keeps the dialog open; yes continues with that slot.
  if (index >= 1 && preset == kNoPreset && Refuse(ctx, page, kMessageOverwrite, MB_YESNO) == IDNO) return 1;
  // Leaves the target of the save in the preset number, with 118 standing for a new preset.
  // Returning 0 lets OK proceed.
  SetPresetNumber(ctx, index >= 0 ? index + kFirstPreset : kNoPreset);
  return 0;
}

// ---- The maintenance dialog ----

INT SelectedRow(const Control *list) {
  // Both a missing window and a list without selection give -1, so a caller's "row < 1" test
  // covers these and the default preset at once.
  return list->window != nullptr ? static_cast<INT>(SendMessageW(list->window, LB_GETCURSEL, 0, 0)) : -1;
}
INT RowCount(const Control *list) {
  return list->window != nullptr ? static_cast<INT>(SendMessageW(list->window, LB_GETCOUNT, 0, 0)) : 0;
}
void SelectRow(const Control *list, INT row) {
  if (list->window != nullptr) SendMessageW(list->window, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}
void SetListValue(DriverContext *ctx, const Control *list, INT row) {
  if (list->item != nullptr) SetItemValue(ctx, list->item, static_cast<ULONGLONG>(row + kFirstPreset));
}

// Slot `row` applied and made the list's value, then the value change for the list.
void ApplyRow(DriverContext *ctx, Page *page, Control *list, INT row) {
  ApplySlot(ctx, row);
  SetListValue(ctx, list, row);
  GetPageSeams().applyControlChange(ctx, page, list, 0, 0);
}

// The name and comment edits show the selected row's.
void ShowRowTexts(DriverContext *ctx, Control *list) {
  WCHAR text[kValueChars];
  const INT row = SelectedRow(list);
  ReadPresetListItemText(ctx, list, row, 1, text, kValueChars);
  SetControlString(ctx, kNameEdit, text);
  ReadPresetListItemText(ctx, list, row, 2, text, kValueChars);
  SetControlString(ctx, kCommentEdit, text);
}

// TRUE when the path ends in "qst" in any case.
bool EndsInQst(const WCHAR *path) {
  DWORD n = 0;
  while (n < kValueChars && path[n] != 0) ++n;
  // Shorter paths are turned away before the last three characters are indexed. For "A.QST" the
  // length is 5 and positions 2, 3 and 4 are compared.
  if (n < 3) return false;
  auto lower = [](WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c + 32) : c; };
  return lower(path[n - 3]) == u'q' && lower(path[n - 2]) == u's' && lower(path[n - 1]) == u't';
}

// A deleted preset's settings file still registered elsewhere stays; the test marks and
// unmarks the registered files, its answer is not needed here.
void CheckDeletedPresetFile(DriverContext *ctx, INT slot) {
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (store == nullptr || section == nullptr) return;
  WCHAR key[kKeyChars + 8];
  WCHAR path[261] = {};
  // The slot's key string without a suffix names the entry with the file path, while the same
  // string followed by "Name" names the preset's name. Slot 3 uses string 122.
  const int length = LoadResString(ctx, static_cast<UINT>(kFirstPreset + slot), key, kKeyChars, FALSE);
  if (length <= 0) return;
  ReadIniString(section, key, u"", path, 261, store);
  const DWORD attributes = path[0] != 0 ? GetFileAttributesW(path) : INVALID_FILE_ATTRIBUTES;
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0 || !EndsInQst(path)) return;
  (void)IsRegisteredPresetFile(ctx, path);
}

INT OnMoveButton(DriverContext *ctx, Control *list, bool up) {
  const INT s = SelectedRow(list);
  const INT c = RowCount(list);
  INT t = s;
  if (up && s > 0) t = s - 1;
  if (!up && s < c - 1) t = s + 1;
  // Row 0 can neither move nor be displaced: moving row 1 up gives target 0 and stops here, as
  // does moving the last row down.
  if (t == s || s < 1 || t < 1) return 0;
  if (!SwapPresetRows(ctx, static_cast<DWORD>(s), static_cast<DWORD>(t))) return 0;
  RefreshPresetControls(ctx);
  // The row is selected after the refresh, so the moved preset stays selected whatever the refresh
  // did. No slot is applied, since it is the same preset under another number.
  SelectRow(list, t);
  SetListValue(ctx, list, t);
  return 1;
}

// Answers 0 when the row cannot be deleted, 1 when nothing was deleted but the click is dealt
// with, and 2 after a deletion, which tells the caller to show the new row's texts.
INT OnDeleteButton(DriverContext *ctx, Page *page, Control *control, Control *list) {
  const INT s = SelectedRow(list);
  if (s < 1) return 0;  // the default preset stays
  if (GetPageSeams().showRuleAlert(ctx, page, control->ruleNode) != IDOK) return 1;
  const INT c = RowCount(list);
  if (s >= c) return 1;
  // Has to come before the swaps, while slot s still holds the deleted preset's file entry.
  CheckDeletedPresetFile(ctx, s);
  // The deleted preset is carried to the end and the others keep their order. With 5 rows and row
  // 2 deleted, rows 2 and 3 swap, then 3 and 4, and row 4 is removed.
  for (INT row = s; row + 1 < c; ++row) SwapPresetRows(ctx, static_cast<DWORD>(row), static_cast<DWORD>(row + 1));
  RemoveLastPresetRow(ctx, static_cast<DWORD>(c - 1));
  RefreshPresetControls(ctx);
  // The row that moved up into the gap is selected. When the last row was deleted, the new last
  // one is taken: 5 rows and row 4 deleted gives 3.
  const INT next = s >= c - 1 ? c - 2 : s;
  SelectRow(list, next);
  ApplyRow(ctx, page, list, next);
  return 2;
}

struct LoadStep {
  Page *page;
  Control *list;
};

// After each listed file: the new last slot applied and selected.
void AfterFileListed(DriverContext *ctx, void *data) {
  const LoadStep *step = static_cast<const LoadStep *>(data);
  // Read anew on each call, since every listed file can add a slot.
  const INT count = Count(ctx);
  ApplySlot(ctx, count - 1);
  SetListValue(ctx, step->list, count - 1);
  GetPageSeams().applyControlChange(ctx, step->page, step->list, 0, 0);
  RefreshPresetControls(ctx);
  // Set a second time, so the list's value names the new slot even if the refresh changed it.
  SetListValue(ctx, step->list, count - 1);
}

void OnLoadButton(DriverContext *ctx, Page *page, Control *control, Control *list, WPARAM wParam, LPARAM lParam) {
  if (RowCount(list) >= static_cast<INT>(kSlots)) return;
  // Cleared first, so that an OK left from an earlier dialog is not taken for this one.
  ctx->work->okPressed = 0;
  DispatchControlCommand(ctx, page, control, wParam, lParam);
  if (ctx->work->okPressed == 0) return;
  WCHAR chosen[kValueChars] = {};
  const WCHAR *buffer = GetChosenFilePathBuffer(ctx);
  for (DWORD i = 0; buffer != nullptr && i + 1 < kValueChars && buffer[i] != 0; ++i) chosen[i] = buffer[i];
  LoadStep step{page, list};
  AddChosenPresetFilesEach(ctx, chosen, GetChosenFileNameOffset(ctx), AfterFileListed, &step);
  Refresh(ctx, page, 1);
}

void OnRefreshButton(DriverContext *ctx, Page *page, Control *list) {
  QueryDeviceOptionsWithProgress(ctx, page->window);
  GetPageSeams().hideHoverTip(ctx, nullptr, page->window, 0, 0);
  // OnMaintenanceButton puts these values back after the dialog has closed, whatever slots are
  // applied in between. They are kept after the query, so they hold its results.
  SaveDeviceValues(ctx);  // frees any list kept before
  ReinstallDefaultPresets(ctx, 1);
  // A duplicate name's slot is selected for correction; a negative answer means none was found,
  // and the default preset is selected.
  INT w = NotifyDuplicatePresetName(ctx, page->window, -1);
  if (w < 0) w = 0;
  RefreshPresetControls(ctx);
  SelectRow(list, w);
  HWND name = page->window != nullptr ? GetDlgItem(page->window, kNameEdit) : nullptr;
  if (name != nullptr) {
    SetFocus(name);
    // Selects the whole name, so that typing replaces it.
    SendMessageW(name, EM_SETSEL, 0, -1);
  }
  ApplyRow(ctx, page, list, w);
  Refresh(ctx, page, 1);
}

INT OnNameOrCommentEdit(DriverContext *ctx, Page *page, Control *control, Control *list, WPARAM wParam,
                        LPARAM lParam) {
  const WORD notification = HighWord(wParam);
  // Each keystroke only updates the control's value; the store is written once, when the edit
  // loses the focus.
  if (notification == EN_CHANGE) {
    DispatchControlCommand(ctx, page, control, wParam, lParam);
    return 1;
  }
  if (notification != EN_KILLFOCUS) return 0;
  // Runs before the name is read back below, so that the check and the save use the text just
  // entered.
  DispatchControlCommand(ctx, page, control, wParam, lParam);
  const INT row = SelectedRow(list);
  if (row < 1) return 1;  // the default preset is not saved from here
  WCHAR name[kValueChars] = {};
  GetControlString(ctx, kNameEdit, name);
  // An empty name is not saved: the user is sent back to the edit with the same row selected.
  if (name[0] == 0) {
    ShowWarningMessage(ctx, Owner(page), kMessageNameEmpty);
    FocusItem(page, kNameEdit);
    SelectRow(list, row);
    return 1;
  }
  SavePresetSlot(ctx, static_cast<DWORD>(row));
  return 1;
}

}  // namespace

int OnPresetMaintenanceCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                               LPARAM lParam) {
  if (ctx == nullptr || ctx->work == nullptr || page == nullptr) return 0;
  Control *list = FindControlByDlgItem(ctx, page, kList);
  if (control == nullptr) {
    // Device values kept by an earlier opening are dropped, so closing the dialog restores only
    // values kept during this one.
    if (message == WM_INITDIALOG) FreeSavedDeviceValues(ctx);
    if (message != PRESET_MSG_DUPLICATE_NAME || list == nullptr) return 0;
    const INT row = static_cast<INT>(wParam);
    // wParam carries the slot, and anything outside 0 to 15 is ignored before it is used as a row.
    if (row < 0 || row >= static_cast<INT>(kSlots)) return 0;
    ShowWarningMessage(ctx, Owner(page), kMessageNameTaken);
    FocusItem(page, kNameEdit);
    SelectRow(list, row);
    ApplyRow(ctx, page, list, row);
    Refresh(ctx, page, 1);
    return 1;
  }
  if (message == WM_COMMAND && LowWord(wParam) != control->dlgItemId) return 0;
  if (list == nullptr || control == list) return 0;
  const WORD id = control->dlgItemId;
  if (id == kSummary) {
    // The summary is rebuilt each time the control paints, and 0 is returned so that painting
    // itself goes on.
    if (message == WM_PAINT) BuildSettingsSummaryText(ctx, page, control);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  switch (id) {
    case kUp:
    case kDown:
      // The result is not needed: the texts are shown again and the page refreshed even when the
      // row could not move.
      OnMoveButton(ctx, list, id == kUp);
      ShowRowTexts(ctx, list);
      Refresh(ctx, page, 0);
      return 1;
    case kDelete: {
      const INT done = OnDeleteButton(ctx, page, control, list);
      if (done == 0) return 0;
      if (done == 2) {
        ShowRowTexts(ctx, list);
        Refresh(ctx, page, 1);
      }
      return 1;
    }
    case kLoad:
      OnLoadButton(ctx, page, control, list, wParam, lParam);
      return 1;
    case kRefresh:
      OnRefreshButton(ctx, page, list);
      return 1;
    case kNameEdit:
    case kCommentEdit:
      return OnNameOrCommentEdit(ctx, page, control, list, wParam, lParam);
    default:
      return 0;
  }
}

int OnPresetsPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                         LPARAM lParam, void *) {
  if (ctx == nullptr || ctx->work == nullptr) return 0;
  // 1. The page's preset name focused.
  if (message == PRESET_MSG_FOCUS_NAME && page != nullptr) {
    for (const FocusRow &row : kFocusMap) {
      if (row.page != page->pageId) continue;
      FocusItem(page, row.edit);
      return 1;
    }
  }
  // 2.
  if (page == nullptr) return 0;
  if (control != nullptr) {
    // Controls in these tables are matched before the page is, because the same kind of control
    // appears on several pages. The maintenance button and the main list of page 1001 are
    // therefore taken here and do not reach OnPresetPageControl.
    const WORD id = control->dlgItemId;
    // 3. The preset combos.
    if (InTable(kCombos, id)) {
      if (message == WM_COMMAND && LowWord(wParam) != id) return 0;
      if (message == WM_INITDIALOG) return FillPresetCombo(ctx, control);
      if (message == WM_COMMAND) return OnPresetComboCommand(ctx, page, control);
      return 0;
    }
    // 4. The preset name edits.
    if (InTable(kNameEdits, id)) {
      if (message != WM_COMMAND || LowWord(wParam) != id || HighWord(wParam) != EN_KILLFOCUS) return 0;
      DispatchControlCommand(ctx, page, control, wParam, lParam);
      // Lets the preset controls show the new name.
      RefreshPresetControls(ctx);
      return 1;
    }
    // 5. The maintenance buttons.
    if (InTable(kMaintenanceButtons, id)) {
      if (message != WM_COMMAND || LowWord(wParam) != id) return 0;
      return OnMaintenanceButton(ctx, page, control, wParam, lParam);
    }
    // 6. The main preset list.
    if (id == kMainList) {
      OnMainListMessage(ctx, page, control, message, wParam, lParam);
      // Reported as not handled, so the list's own handling of the message goes on.
      return 0;
    }
  }
  // 7.
  if (page->pageId == kMaintenancePage) return OnPresetMaintenanceCommand(ctx, page, control, message, wParam, lParam);
  // 8.
  if (page->pageId == kSavePresetPage) return control == nullptr ? OnSavePresetCheck(ctx, page, message, wParam) : 0;
  if (page->pageId != kPresetPage) return 0;
  // 9.
  if (control != nullptr) return OnPresetPageControl(ctx, page, control, message, wParam, lParam);
  // 10. A Transact another module asked to run on the preset page.
  const DWORD changeClass = GetChangeClass(ctx);
  // The bit marks a request and the low 16 bits name the control: 0x200007D1 runs the rule of
  // control 2001. The bit is cleared even when the control is not found, so a request is tried
  // once.
  if ((changeClass & PRESET_CLASS_RUN_TRANSACT) != 0) {
    Control *target = FindControlByDlgItem(ctx, nullptr, changeClass & 0xFFFFu);
    if (target != nullptr) GetPageSeams().applyRuleTransact(ctx, page, target->ruleNode, target->builtInFunc);
    ClearChangeClass(ctx, PRESET_CLASS_RUN_TRANSACT);
  }
  return 0;
}
