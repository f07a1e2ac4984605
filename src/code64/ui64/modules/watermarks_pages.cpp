// The watermark module's page half: what the Edit page's watermark group, the watermark
// editors, the font choice lists and the margin dialog do with the stamp store and the
// watermark settings.
#include "modules/watermarks_pages.h"

#include "controls/control_types.h"
#include "modules/modules.h"
#include "pages/page_seams.h"
#include "pages/sub_dialogs.h"
#include "persistence/stamp_store.h"
#include "platform/comctl.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_item.h"

namespace {

// Handles the messages of the Edit page's watermark group, the three watermark editors, and the
// margin and copy-guard dialogs. The Edit page keeps three things in step: the line index in the
// watermark list, the slot number in the stamp store and the setting kQdmWmID. The New and Edit
// buttons put a class bit and a number into the change-class word and run an editor modally;
// StartEditor takes them out again when that editor starts. The settings the editor leaves behind
// are then saved into the slot of the selected line. The font lists and margin edits work on
// settings directly, without the stamp store.
constexpr WORD kEditPage = 1003;
constexpr WORD kMarginDialog = 1024;
constexpr WORD kCopyGuardDialog = 4017;

// One row per editor: the New button that opens it, its page, its Default button, its
// caption for an edit and the kind it makes.
struct EditorRow {
  WORD newButton;
  WORD page;
  WORD defaultButton;
  WORD caption;
  DWORD kind;
};
// The lookups below match on page, kind or New button, so each of these must stay unique in the
// table. Kind 2, for example, gives page 1023, Default button 2347 and caption string 5006.
constexpr EditorRow kEditors[3] = {
    {WATERMARK_BUTTON_NEW_TEXT, 1022, 2330, 5005, 1},
    {WATERMARK_BUTTON_NEW_IMAGE, 1023, 2347, 5006, 2},
    {WATERMARK_BUTTON_NEW_OVERLAY, 1037, 2581, 5007, 3},
};
// The text fields a new watermark's editor opens empty, with the setting each edits where a
// page table has no such field (the name and text of a text watermark, the name and file of
// an image or overlay).
struct EmptiedField {
  WORD id;
  DWORD setting;
};
// StartEditor walks all six rows whichever editor opens, so a new text watermark also empties the
// image name and file.
constexpr EmptiedField kEmptiedFields[] = {{2310, kWdmWmCharName}, {2339, kWdmWmImageName}, {2584, kWdmWmImageName},
                                           {2312, kWdmWmChar},     {2341, kWdmWmImage},     {2586, kWdmWmImage}};
// Font choice combos: page, combo, its Default button, the face setting.
struct FontListRow {
  WORD page;
  WORD combo;
  WORD defaultButton;
  DWORD setting;
};
// Of the three editors only page 1022 has a row. On pages 1023 and 1037 OnFontList therefore finds
// nothing and answers -1.
constexpr FontListRow kFontLists[3] = {
    {1022, 2314, 2330, kWdmWmFontName},
    {kMarginDialog, 2647, 2357, kQdmHFFontName},
    {kCopyGuardDialog, 2948, 2973, kQdmCopyProtectFontName},
};
// The margin edits whose change refreshes the whole dialog.
constexpr WORD kMarginEdits[] = {2352, 2355, 2396, 2605};
// The buttons repainted after an editor so their state is evaluated again.
constexpr WORD kStateButtons[] = {WATERMARK_BUTTON_EDIT, WATERMARK_BUTTON_NEW_TEXT, WATERMARK_BUTTON_NEW_IMAGE,
                                  WATERMARK_BUTTON_NEW_OVERLAY};

WORD LowWord(WPARAM w) { return static_cast<WORD>(w & 0xFFFFu); }
WORD HighWord(WPARAM w) { return static_cast<WORD>((w >> 16) & 0xFFFFu); }

// Null means the page is not an editor; the command entry uses that to tell editors from other
// pages.
const EditorRow *EditorOfPage(WORD page) {
  for (const EditorRow &row : kEditors)
    if (row.page == page) return &row;
  return nullptr;
}
// A stored kind outside 1 to 3 gives null, and the Edit button then opens no editor.
const EditorRow *EditorOfKind(ULONGLONG kind) {
  for (const EditorRow &row : kEditors)
    if (row.kind == kind) return &row;
  return nullptr;
}
const EditorRow *EditorOfButton(WORD button) {
  for (const EditorRow &row : kEditors)
    if (row.newButton == button) return &row;
  return nullptr;
}

Control *ControlOn(DriverContext *ctx, Page *page, WORD id) {
  return page != nullptr ? FindControlByDlgItem(ctx, page, id) : nullptr;
}
HWND ListWindow(DriverContext *ctx, Page *page) {
  Control *list = ControlOn(ctx, page, WATERMARK_LIST);
  return list != nullptr ? list->window : nullptr;
}
// CB_GETCURSEL gives -1 when no line is selected, so callers test for a negative result before
// using it as a slot.
INT Selection(HWND list) { return static_cast<INT>(SendMessageW(list, CB_GETCURSEL, 0, 0)); }
INT Lines(HWND list) { return static_cast<INT>(SendMessageW(list, CB_GETCOUNT, 0, 0)); }

void RenumberLines(HWND list) {
  const INT lines = Lines(list);
  for (INT i = 0; i < lines; ++i) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(i));
}

// Slot i loaded when it is stored; the list's setting follows it.
void LoadSlot(DriverContext *ctx, INT slot) {
  // A selection of -1, or a line that has no stored slot yet, leaves the current settings
  // untouched.
  if (slot < 0 || static_cast<DWORD>(slot) >= GetStampCount(ctx)) return;
  LoadStampSlot(ctx, static_cast<DWORD>(slot));
  // Written after the load, so the id names this slot whatever the load put into the settings.
  SetSettingRaw(ctx, kQdmWmID, static_cast<DWORD>(slot));
}

// Passes the message to the framework's own command handling, which is reached through a service
// pointer. Without that service the result is 0.
INT RunNormalCommand(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam) {
  const ModulePageServices *services = GetModulePageServices();
  return services->dispatchControlCommand != nullptr ? services->dispatchControlCommand(ctx, page, control, wParam, lParam)
                                                     : 0;
}

void RefreshWholePage(DriverContext *ctx, Page *page) {
  const ModulePageServices *services = GetModulePageServices();
  if (services->refreshPage != nullptr) services->refreshPage(ctx, page, 1);
}

// ---- Page 1003's watermark group ----

// The check box switched on: the list's selected slot loaded first; then its normal command.
INT OnCheckBox(DriverContext *ctx, Page *page, Control *box, WPARAM wParam, LPARAM lParam) {
  if (box->window == nullptr) return 0;
  const bool checked = SendMessageW(box->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
  const bool on = GetSettingRaw(ctx, kQdmFuncSelectWaterMark, nullptr) != 0;
  // The setting already agrees with the box, so there is no change to carry out and the message is
  // reported as not handled.
  if (checked == on) return 0;
  HWND list = ListWindow(ctx, page);
  // Only switching on loads a slot. The normal command comes afterwards and so works on the
  // selected stamp's settings.
  if (checked && list != nullptr) LoadSlot(ctx, Selection(list));
  RunNormalCommand(ctx, page, box, wParam, lParam);
  return 1;
}

// After an editor: the line at the selection stored into its slot (a new one at slot n) and
// the buttons' state evaluated again.
void AfterEditor(DriverContext *ctx, Page *page, HWND list, bool ok) {
  // A cancelled editor skips the save but still reaches the button refresh below.
  if (ok && list != nullptr && Lines(list) > 0) {
    const INT at = Selection(list);
    if (at >= 0) {
      SetSettingRaw(ctx, kQdmWmID, static_cast<DWORD>(at));
      // Setting the selection from code sends no CBN_SELCHANGE, so the old slot is not loaded over
      // the settings about to be saved.
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
      SaveStampSlot(ctx, static_cast<DWORD>(at));
      RenumberLines(list);
    }
  }
  for (WORD id : kStateButtons) {
    Control *button = ControlOn(ctx, page, id);
    if (button == nullptr) continue;
    RefreshControl(ctx, page, button);
    if (button->window != nullptr) InvalidateRect(button->window, nullptr, TRUE);
  }
}

// The editor opened modally with a hand-over; TRUE when it ended with OK.
bool RunEditor(DriverContext *ctx, Page *page, const EditorRow &editor, DWORD handOver) {
  // The word must be set before the dialog runs, because StartEditor reads it while the editor is
  // being initialised. The class bit is in the high half and a control or string id in the low
  // half: a new text watermark gives 0x20000000 with 2330, which is 0x2000091A.
  AddChangeClass(ctx, handOver);
  const ModulePageServices *services = GetModulePageServices();
  if (services->runSubDialog != nullptr) services->runSubDialog(ctx, SUB_DIALOG_MODAL, editor.page, page->window);
  // A hand-over the editor did not take is not left for the next dialog.
  ClearChangeClass(ctx, handOver & 0xFFFF0000u);
  (void)editor;
  // Read after the modal run has ended. A missing work area counts as a cancelled editor.
  return ctx->work != nullptr && ctx->work->okPressed != 0;
}

INT OnNewButton(DriverContext *ctx, Page *page, const EditorRow &editor) {
  HWND list = ListWindow(ctx, page);
  if (list == nullptr) return 1;
  // Cleared for a new text watermark only, while OnEditButton sets the same flag for every kind.
  if (editor.kind == 1) SetSettingRaw(ctx, kWdmWorkFuncValidDefaultStamp, 0);
  const bool ok = RunEditor(ctx, page, editor, WATERMARK_CLASS_NEW | editor.defaultButton);
  if (ok) {
    // The kind is stored before the line name is asked for, so the name is built with the new kind
    // in place.
    SetSettingRaw(ctx, kQdmWmKind, editor.kind);
    WCHAR name[KORV_SCRATCH_CHARS];
    GetWatermarkLineName(ctx, name, KORV_SCRATCH_CHARS);
    // The combo box answers with the new line's index, or with a negative value on failure; only a
    // real index may be selected.
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at >= 0) {
      SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(at));
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
  }
  AfterEditor(ctx, page, list, ok);
  return 1;
}

INT OnEditButton(DriverContext *ctx, Page *page) {
  HWND list = ListWindow(ctx, page);
  if (list == nullptr || Lines(list) <= 0) return 1;
  SetSettingRaw(ctx, kWdmWorkFuncValidDefaultStamp, 1);
  // The kind comes from the settings now loaded, not from the list line, so the selected slot must
  // have been loaded before. Choosing a line in OnEditPageControl does that.
  const EditorRow *editor = EditorOfKind(GetSettingRaw(ctx, kQdmWmKind, nullptr));
  bool ok = false;
  if (editor != nullptr) ok = RunEditor(ctx, page, *editor, WATERMARK_CLASS_EDIT | editor->caption);
  const INT at = Selection(list);
  if (ok && at >= 0) {
    WCHAR name[KORV_SCRATCH_CHARS];
    GetWatermarkLineName(ctx, name, KORV_SCRATCH_CHARS);
    // A combo box has no message that changes a line's text, so the line is deleted and put back
    // at the same index. Deleting the selected line drops the selection, hence the CB_SETCURSEL;
    // AfterEditor needs it to find the slot.
    SendMessageW(list, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
    SendMessageW(list, CB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  AfterEditor(ctx, page, list, ok);
  return 1;
}

INT OnDeleteButton(DriverContext *ctx, Page *page) {
  HWND list = ListWindow(ctx, page);
  if (list == nullptr) return 1;
  const Control *overlay = ControlOn(ctx, page, WATERMARK_BUTTON_NEW_OVERLAY);
  // A value of 1 in the low two state bits is taken as hidden, and the delete routine is told so.
  const BOOL overlayHidden = overlay != nullptr && (overlay->state & 3u) == 1u;
  // A negative result ends here with the check box as it was. Otherwise the box is cleared with
  // BM_SETCHECK, which sends no click and so does not run OnCheckBox.
  if (DeleteWatermarkLine(ctx, page, list, overlayHidden) < 0) return 1;
  Control *box = ControlOn(ctx, page, WATERMARK_CHECK);
  if (box != nullptr && box->window != nullptr) SendMessageW(box->window, BM_SETCHECK, BST_UNCHECKED, 0);
  return 1;
}

INT OnEditPageControl(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  const WORD id = control->dlgItemId;
  if (id == WATERMARK_LIST) {
    if (message == WM_INITDIALOG) {
      if (control->window != nullptr) FillWatermarkList(ctx, control->window);
      return 1;
    }
    if (message != WM_COMMAND || HighWord(wParam) != CBN_SELCHANGE || control->window == nullptr) return 0;
    const INT at = Selection(control->window);
    if (at < 0) return 1;
    // The slot is loaded before the control's value and the normal command, so both act on the
    // newly chosen stamp.
    LoadSlot(ctx, at);
    SetControlValue(ctx, control, static_cast<ULONGLONG>(at));
    RunNormalCommand(ctx, page, control, wParam, lParam);
    return 1;
  }
  if (message != WM_COMMAND || HighWord(wParam) != BN_CLICKED) return 0;
  if (id == WATERMARK_CHECK) return OnCheckBox(ctx, page, control, wParam, lParam);
  if (id == WATERMARK_BUTTON_DEFAULT) {
    // The normal command runs first because it may change kQdmWmID; the slot that id then names is
    // loaded.
    RunNormalCommand(ctx, page, control, wParam, lParam);
    LoadSlot(ctx, static_cast<INT>(GetSettingRaw(ctx, kQdmWmID, nullptr)));
    return 1;
  }
  if (id == WATERMARK_BUTTON_DELETE) return OnDeleteButton(ctx, page);
  if (id == WATERMARK_BUTTON_EDIT) return OnEditButton(ctx, page);
  const EditorRow *editor = EditorOfButton(id);
  return editor != nullptr ? OnNewButton(ctx, page, *editor) : 0;
}

// ---- The editors ----

// The dialog's own font's face, empty when it has none.
void DialogFontFace(HWND dialog, WCHAR *face) {
  face[0] = 0;
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  LOGFONTW logFont{};
  // GetObjectW returns the number of bytes it stored, so anything but the full structure is taken
  // as no font. WM_GETFONT gives null when the dialog uses the system font.
  if (font == nullptr || GetObjectW(font, sizeof(logFont), &logFont) != static_cast<int>(sizeof(logFont))) return;
  for (DWORD i = 0; i < LF_FACESIZE; ++i) face[i] = logFont.lfFaceName[i];
  face[LF_FACESIZE - 1] = 0;
}

void StartEditor(DriverContext *ctx, Page *page, const EditorRow &editor) {
  // Kept in a local because the class bit is cleared below while the low word is still needed.
  const DWORD handOver = GetChangeClass(ctx);
  if ((handOver & WATERMARK_CLASS_NEW) != 0) {
    ClearChangeClass(ctx, WATERMARK_CLASS_NEW);
    // For a new watermark the low word is the Default button's id. That button's rule is applied
    // directly, without a click, so the defaults are in place before the text fields are emptied.
    Control *button = ControlOn(ctx, page, static_cast<WORD>(handOver & 0xFFFFu));
    const ModulePageServices *services = GetModulePageServices();
    if (button != nullptr && button->ruleNode != nullptr && services->applyRuleTransact != nullptr)
      services->applyRuleTransact(ctx, page, button->ruleNode, button->builtInFunc);
    for (const EmptiedField &f : kEmptiedFields) {
      Control *field = FindControlByDlgItem(ctx, nullptr, f.id);
      // The search is not limited to this page. Where no control or no item is found, the setting
      // id in the row leads to the item instead.
      SettingItem *item = field != nullptr && field->item != nullptr ? field->item : FindItemById(ctx, f.setting);
      if (item != nullptr) SetItemString(ctx, item, u"");
      // Ids this dialog does not contain make the call fail without effect, so the whole table can
      // be walked.
      if (page->window != nullptr) SetDlgItemTextW(page->window, f.id, u"");
    }
    WCHAR face[LF_FACESIZE];
    DialogFontFace(page->window, face);
    // The dialog's own font becomes the starting face. When it has none, the face left by the
    // default rule stays.
    SettingItem *fontName = FindItemById(ctx, kWdmWmFontName);
    if (fontName != nullptr && face[0] != 0) SetItemString(ctx, fontName, face);
  } else if ((handOver & WATERMARK_CLASS_EDIT) != 0) {
    ClearChangeClass(ctx, WATERMARK_CLASS_EDIT);
    WCHAR caption[KORV_SCRATCH_CHARS] = {};
    // For an edit the low word is a caption string id. If the string comes back empty, the window
    // keeps its title.
    LoadResString(ctx, handOver & 0xFFFFu, caption, KORV_SCRATCH_CHARS, FALSE);
    if (caption[0] != 0 && page->window != nullptr) SetWindowTextW(page->window, caption);
  }
  // Done in all cases, also when the editor was opened with no hand-over.
  SetSettingRaw(ctx, kQdmWmKind, editor.kind);
}

// ---- The font choice combos ----

INT OnFontList(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  // The result has three values: 1 for handled, 0 for a font combo whose message is not wanted,
  // and -1 for a control that belongs to no row of this page, which lets the caller try its other
  // controls.
  for (const FontListRow &row : kFontLists) {
    if (row.page != page->pageId) continue;
    if (control->dlgItemId == row.combo) {
      if (message == WM_INITDIALOG) {
        // Emptied before filling, so a repeated initialisation does not double the lines.
        if (control->window != nullptr) SendMessageW(control->window, CB_RESETCONTENT, 0, 0);
        FillFontChoiceList(ctx, page, control, row.setting);
        RefreshControl(ctx, page, control);
        return 1;
      }
      if (message == WM_COMMAND && HighWord(wParam) == CBN_SELCHANGE) {
        StoreFontChoice(ctx, control, row.setting);
        return 1;
      }
      return 0;
    }
    if (control->dlgItemId == row.defaultButton && message == WM_COMMAND && HighWord(wParam) == BN_CLICKED) {
      // The button's normal command resets its settings first; the combo is then brought into line
      // with them.
      RunNormalCommand(ctx, page, control, wParam, lParam);
      Control *combo = ControlOn(ctx, page, row.combo);
      if (combo != nullptr) ResetFontChoice(ctx, page, combo, row.setting);
      return 1;
    }
  }
  return -1;  // not a font list control
}

// ---- The margin dialog ----

INT OnMarginDialogControl(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  const INT font = OnFontList(ctx, page, control, message, wParam, lParam);
  // Only -1 goes on to the margin edits; 0 and 1 are final answers.
  if (font >= 0) return font;
  if (message != WM_COMMAND) return 0;
  bool edit = false;
  for (WORD id : kMarginEdits) edit = edit || id == control->dlgItemId;
  if (!edit || (HighWord(wParam) != EN_KILLFOCUS && HighWord(wParam) != EN_CHANGE)) return 0;
  // The typed value is passed on before the refresh, so the redrawn page is built after the change
  // has been processed.
  RunNormalCommand(ctx, page, control, wParam, lParam);
  RefreshWholePage(ctx, page);
  return 1;
}

bool ScreenRectOf(HWND dialog, WORD id, RECT *out) {
  HWND item = GetDlgItem(dialog, id);
  *out = RECT{};
  return item != nullptr && GetWindowRect(item, out) != FALSE;
}

}  // namespace

DWORD MakeMarginDialogCompact(HWND dialog) {
  if (dialog == nullptr) return 0;
  CompactMarginRects rects{};
  // Item 3199 is the one required control. The others may be absent and then enter the calculation
  // as empty rectangles.
  if (!ScreenRectOf(dialog, 3199, &rects.item3199)) return 0;
  ScreenRectOf(dialog, 2664, &rects.item2664);
  ScreenRectOf(dialog, IDOK, &rects.ok);
  ScreenRectOf(dialog, IDCANCEL, &rects.cancel);
  ScreenRectOf(dialog, 9, &rects.help);
  ScreenRectOf(dialog, 2357, &rects.defaultButton);
  ScreenRectOf(dialog, 2505, &rects.unitButton);
  GetWindowRect(dialog, &rects.dialog);
  HWND parent = GetParent(dialog);
  // Without a usable parent the dialog's own rectangle stands in for it.
  if (parent == nullptr || GetWindowRect(parent, &rects.parent) == FALSE) rects.parent = rects.dialog;
  LayoutMove moves[COMPACT_MARGIN_MOVES];
  const DWORD count = ComputeCompactMarginLayout(&rects, moves, COMPACT_MARGIN_MOVES);
  DWORD made = 0;
  for (DWORD i = 0; i < count; ++i) {
    const LayoutMove &m = moves[i];
    if (m.id == 0) {
      // The dialog's own place: a child dialog is placed in its parent's client coordinates.
      POINT at{m.x, m.y};
      if (parent != nullptr && (GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD) != 0) ScreenToClient(parent, &at);
      if (MoveWindow(dialog, at.x, at.y, m.width, m.height, TRUE)) ++made;
      continue;
    }
    HWND item = GetDlgItem(dialog, m.id);
    if (item == nullptr) continue;
    POINT at{m.x, m.y};
    // The computed places are in screen coordinates, while MoveWindow wants the dialog's client
    // coordinates: a screen x of 500 with the client origin at 420 becomes 80. The conversion uses
    // the dialog's position at this moment, so the order of the moves matters when the dialog
    // itself is among them.
    ScreenToClient(dialog, &at);
    if (MoveWindow(item, at.x, at.y, m.width, m.height, TRUE)) ++made;
  }
  return made;
}

int OnWatermarkPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam,
                           void *) {
  if (ctx == nullptr || page == nullptr) return 0;
  // A command is accepted only when the id in its low word is that of the control passed with it.
  if (message == WM_COMMAND && control != nullptr && LowWord(wParam) != control->dlgItemId) return 0;
  const EditorRow *editor = EditorOfPage(static_cast<WORD>(page->pageId));
  // Without a control this is a message for the page itself. It is answered with 0 even after the
  // start-up work, so it does not count as handled.
  if (control == nullptr) {
    if (message != WM_INITDIALOG) return 0;
    if (editor != nullptr) StartEditor(ctx, page, *editor);
    if (page->pageId == kMarginDialog) MakeMarginDialogCompact(page->window);
    return 0;
  }
  if (page->pageId == kEditPage) return OnEditPageControl(ctx, page, control, message, wParam, lParam);
  if (editor != nullptr || page->pageId == kCopyGuardDialog) {
    const INT font = OnFontList(ctx, page, control, message, wParam, lParam);
    // OnFontList's -1 is turned into 0 here, since any nonzero answer would mean handled.
    return font > 0 ? font : 0;
  }
  if (page->pageId == kMarginDialog) return OnMarginDialogControl(ctx, page, control, message, wParam, lParam);
  return 0;
}
