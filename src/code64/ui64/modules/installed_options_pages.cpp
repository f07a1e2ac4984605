// The installed-options module's page half on the device page 1011: the owner-drawn option
// list (check pictures, a click or a space toggles the option with its on and off lists),
// the four-column tray list view and the editors that write only the selected tray's
// per-tray settings, and the Default button.
#include "modules/installed_options_pages.h"

#include "controls/control_types.h"
#include "drawing/pictures.h"
#include "model/feature_lookup.h"
#include "model/paper_geometry.h"
#include "modules/installed_options.h"
#include "modules/modules.h"
#include "modules/tray_index.h"
#include "pages/page_seams.h"
#include "pages/tray_status.h"
#include "platform/comctl.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"
#include "settings/resource_strings.h"
#include "settings_item.h"

namespace {

// Ties the installed options to the trays they provide and to the editors of one selected tray.
// Toggling an option returns flags that say whether to redraw the options or rebuild the tray
// list; a rebuild selects the first tray and loads the editors. The tray list's control value
// holds the selected tray's option value, GetTrayIndex turns it into the index used to read and
// write settings, and an edit goes to that index. That value must therefore be set before the
// editors are loaded or written. Rows are painted from the settings, so a write is followed by an
// invalidation.
#define TRAY_COLUMN_HEADS_FIRST 6001u
#define TRAY_COLUMNS 4
// Capacity of the row array on StartTrayList's stack; trays beyond it are not shown.
#define TRAY_LIST_ROWS 64u
#define TRAY_ROW_CHARS KORV_SCRATCH_CHARS

WORD LowWord(WPARAM w) { return static_cast<WORD>(w & 0xFFFFu); }
WORD HighWord(WPARAM w) { return static_cast<WORD>((w >> 16) & 0xFFFFu); }

bool Disabled(const Control *control) {
  // Bits 2 and 3 of the state have to equal 1, so state 4 means disabled and state 8 does not; a
  // window disabled through Windows also counts.
  return ((control->state >> 2) & 3u) == 1u || (control->window != nullptr && !IsWindowEnabled(control->window));
}

void Refresh(DriverContext *ctx, Page *page, DWORD full) {
  const ModulePageServices *services = GetModulePageServices();
  if (services->refreshPage != nullptr) services->refreshPage(ctx, page, full);
}

// Passes the command on with a zero lParam, and does nothing when the service has not been
// supplied.
void Dispatch(DriverContext *ctx, Page *page, Control *control, WPARAM wParam) {
  const ModulePageServices *services = GetModulePageServices();
  if (services->dispatchControlCommand != nullptr) services->dispatchControlCommand(ctx, page, control, wParam, 0);
}

void MarkChanged(Page *page) {
  if (page->window != nullptr) SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
}

void Invalidate(DriverContext *ctx, Page *page, WORD item) {
  Control *control = FindControlByDlgItem(ctx, page, item);
  if (control != nullptr && control->window != nullptr) InvalidateRect(control->window, nullptr, TRUE);
}

// The tray index of the list's value (the selected tray's option value).
DWORD SelectedTrayIndex(DriverContext *ctx, Control *trays) {
  // The control value is an option value, which doubles as the tray's string id, not a row number;
  // GetTrayIndex makes the conversion.
  return GetTrayIndex(static_cast<LONG>(GetControlValue(ctx, trays)));
}

Control *Trays(DriverContext *ctx, Page *page) { return FindControlByDlgItem(ctx, page, TRAY_OPTIONS_TRAYS); }

void RebuildTrayList(DriverContext *ctx, Page *page) {
  Control *trays = Trays(ctx, page);
  if (trays == nullptr || trays->window == nullptr) return;
  // The rows have to go first: StartTrayList returns early while the list still has items, so a
  // fill after the attach would otherwise do nothing.
  SendMessageW(trays->window, LVM_DELETEALLITEMS, 0, 0);
  AttachControl(ctx, page, trays);
}

// The editors show the selected tray's settings (nothing for an index past 31).
void LoadTrayEditors(DriverContext *ctx, Page *page, DWORD index) {
  TraySettings t{};
  // If the index has no settings the editors keep what they show.
  if (!ReadTraySettings(ctx, index, &t)) return;
  const struct {
    WORD item;
    LONG value;
  } editors[] = {{TRAY_OPTIONS_PAPER, t.paper},
                 {TRAY_OPTIONS_MEDIA, t.media},
                 {TRAY_OPTIONS_DIRECTION_FIRST,
                  static_cast<LONG>(t.direction != 0 ? TRAY_OPTIONS_DIRECTION_ROTATED : TRAY_OPTIONS_DIRECTION_FIRST)},
                 {TRAY_OPTIONS_LOCK, t.lock}};
  for (const auto &e : editors) {
    Control *control = FindControlByDlgItem(ctx, page, e.item);
    if (control != nullptr && control->item != nullptr) SetControlValue(ctx, control, static_cast<ULONGLONG>(e.value));
  }
}

// ---- The option list ----

INT DrawOptionRow(DriverContext *ctx, Page *page, Control *control, const DRAWITEMSTRUCT *draw) {
  if (draw == nullptr || draw->hDC == nullptr) return 1;
  // Rows with no item data have no option to draw. The result is 1 even when nothing is painted,
  // so the message counts as handled.
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0 || draw->itemData == 0) return 1;
  HDC dc = draw->hDC;
  RECT row = draw->rcItem;
  BOOL grey = FALSE;
  // Supplies both the picture for the option's state and the grey flag that selects the colours
  // below.
  const WORD picture = GetOptionPicture(ctx, static_cast<DWORD>(draw->itemData), Disabled(control), &grey);
  const COLORREF back = GetSysColor(grey ? COLOR_3DFACE : COLOR_WINDOW);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &row, brush);
  DeleteObject(brush);
  const COLORREF oldBack = SetBkColor(dc, back);
  WCHAR text[1025];
  LoadResString(ctx, static_cast<UINT>(draw->itemData), text, 1025, TRUE);
  UINT length = 0;
  while (text[length] != 0) ++length;
  SetTextColor(dc, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // The text starts two text heights in, leaving room for the check picture: with a height of 16
  // it begins 32 to the right of the row's edge.
  ExtTextOutW(dc, row.left + 2 * metrics.tmHeight, (row.top + row.bottom - metrics.tmHeight) / 2, ETO_CLIPPED | ETO_OPAQUE,
              &row, text, length, nullptr);
  // Must come after the text, whose ETO_OPAQUE fill covers the whole row and would wipe out the
  // picture.
  DrawBitmapThemed(ctx, page, control, dc, &row, 0, 0, MAKEINTRESOURCEW(picture), 1, FALSE);
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  SetBkColor(dc, oldBack);
  if ((draw->itemAction & ODA_FOCUS) != 0 || (draw->itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &row);
  return 1;
}

// Toggles the option of the selected row, then does the follow-up work its flags ask for. The
// reset, dispatch and refresh at the end also run when no row was selected or the list is
// disabled.
INT ToggleSelectedOption(DriverContext *ctx, Page *page, Control *control) {
  if (control->window != nullptr && !Disabled(control)) {
    // A list box, or an owner-drawn combo box in some templates.
    WCHAR name[16] = {};
    GetClassNameW(control->window, name, 16);
    // Character 5 tells "ComboBox" (B) from "ComboLBox" (L), the drop-down list of a combo, which
    // takes list box messages.
    const bool combo = name[0] == u'C' && name[1] == u'o' && name[5] == u'B';
    const LRESULT at = SendMessageW(control->window, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    const DWORD option =
        at >= 0 ? static_cast<DWORD>(SendMessageW(control->window, combo ? CB_GETITEMDATA : LB_GETITEMDATA,
                                                  static_cast<WPARAM>(at), 0))
                : 0;
    // Option 0 stands for no selection and is not toggled; its flags are 0, so neither list is
    // touched.
    const DWORD flags = option != 0 ? ToggleInstalledOption(ctx, option) : 0;
    if ((flags & OPTION_FLAG_REDRAW_OPTIONS) != 0) InvalidateRect(control->window, nullptr, TRUE);
    if ((flags & OPTION_FLAG_REBUILD_TRAYS) != 0) RebuildTrayList(ctx, page);
  }
  SetControlValue(ctx, control, 0);
  // 0x10000 carries notification code 1, the value of both LBN_SELCHANGE and CBN_SELCHANGE.
  Dispatch(ctx, page, control, 0x10000);
  MarkChanged(page);
  Refresh(ctx, page, 0);
  return 0;
}

// ---- The tray list ----

INT StartTrayList(DriverContext *ctx, Page *page, Control *trays) {
  // Skipped while a refresh is in progress, so the list is not refilled from inside it.
  if (trays->window == nullptr || ctx->work->refreshBusy != 0) return 1;
  // A filled list is left as it is; to fill it again the rows must be deleted first, as
  // RebuildTrayList does.
  if (SendMessageW(trays->window, LVM_GETITEMCOUNT, 0, 0) != 0) return 1;
  RECT client{};
  GetClientRect(trays->window, &client);
  WCHAR head[KORV_SCRATCH_CHARS];
  for (int c = 0; c < TRAY_COLUMNS; ++c) {
    // Replaces column c in place, so a rebuild does not pile up further columns. On the first fill
    // there is nothing to delete and the message just fails.
    SendMessageW(trays->window, LVM_DELETECOLUMN, static_cast<WPARAM>(c), 0);
    LoadResString(ctx, TRAY_COLUMN_HEADS_FIRST + static_cast<UINT>(c), head, KORV_SCRATCH_CHARS, TRUE);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_SUBITEM | LVCF_WIDTH;
    // Equal shares with the remainder dropped: a client width of 402 gives four columns of 100.
    column.cx = (client.right - client.left) / TRAY_COLUMNS;
    column.pszText = head;
    column.iSubItem = c;
    SendMessageW(trays->window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
  }
  // Stays in force only if no tray is listed; otherwise the first row's option value replaces it
  // below.
  SetControlValue(ctx, trays, 2);
  TrayListRow rows[TRAY_LIST_ROWS];
  const DWORD listed = ListInstalledTrays(ctx, trays->ruleNode, rows, TRAY_LIST_ROWS);
  for (DWORD r = 0; r < listed && r < TRAY_LIST_ROWS; ++r) {
    // Set before the row is inserted, because the selected state further down is decided by
    // comparing with this value. The first tray thus starts out selected.
    if (r == 0) SetControlValue(ctx, trays, rows[0].optionValue);
    WCHAR name[KORV_SCRATCH_CHARS];
    LoadResString(ctx, rows[r].optionValue, name, KORV_SCRATCH_CHARS, TRUE);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    item.iItem = static_cast<int>(r);
    item.pszText = name;
    // The option value travels in lParam, where the change notification and the row painting pick
    // it up again.
    item.lParam = rows[r].optionValue;
    item.stateMask = LVIS_SELECTED;
    item.state = rows[r].optionValue == static_cast<WORD>(GetControlValue(ctx, trays)) ? LVIS_SELECTED : 0;
    SendMessageW(trays->window, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // Comes after the loop so that the index is taken from the final control value.
  LoadTrayEditors(ctx, page, SelectedTrayIndex(ctx, trays));
  return 1;
}

INT OnTrayListNotify(DriverContext *ctx, Page *page, Control *trays, const NMHDR *header) {
  if (header == nullptr || header->code != LVN_ITEMCHANGED) return 1;
  const NMLISTVIEW *change = reinterpret_cast<const NMLISTVIEW *>(header);
  NotifySettingsReloaded(ctx);
  // Moving the selection also reports the row that lost it; that notification lacks LVIS_SELECTED
  // in its new state and stops here.
  if ((change->uNewState & LVIS_SELECTED) == 0) return 1;
  const WORD value = static_cast<WORD>(change->lParam);
  // A repeated notification for the tray already selected would otherwise reload the editors and
  // refresh the page for nothing.
  if (value == static_cast<WORD>(GetControlValue(ctx, trays))) return 1;
  // The value changes before the editors are loaded, so an editor command that follows writes to
  // the new tray and not to the previous one.
  SetControlValue(ctx, trays, value);
  LoadTrayEditors(ctx, page, GetTrayIndex(value));
  Refresh(ctx, page, 0);
  return 1;
}

// The display text of a per-tray value through the item of an editor's control.
void TrayValueText(DriverContext *ctx, Page *page, WORD editor, LONG raw, WCHAR *out) {
  out[0] = 0;
  const Control *control = FindControlByDlgItem(ctx, page, editor);
  const ULONGLONG logical = control != nullptr && control->item != nullptr
                                ? ToLogicalValue(ctx, control->item, static_cast<ULONGLONG>(static_cast<ULONG>(raw)))
                                : static_cast<ULONGLONG>(raw);
  // The logical value serves as the string id. Zero has no text and leaves the cell empty.
  if (logical != 0) LoadResString(ctx, static_cast<UINT>(logical), out, TRAY_ROW_CHARS, TRUE);
}

INT DrawTrayRow(DriverContext *ctx, Page *page, Control *trays, const DRAWITEMSTRUCT *draw) {
  if (draw == nullptr || draw->hDC == nullptr) return 1;
  const RECT &row = draw->rcItem;
  HDC dc = draw->hDC;
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
    const bool disabled = Disabled(trays);
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    const int back = disabled ? COLOR_3DFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    const int fore = disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(back));
    SetTextColor(dc, GetSysColor(fore));
    WCHAR name[TRAY_ROW_CHARS] = {};
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(draw->itemID);
    item.pszText = name;
    item.cchTextMax = TRAY_ROW_CHARS;
    SendMessageW(draw->hwndItem, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    const DWORD index = GetTrayIndex(static_cast<LONG>(item.lParam));
    TraySettings t{};
    // A tray without readable settings still gets its name and background; the paper, picture and
    // media cells stay blank.
    const bool addressed = ReadTraySettings(ctx, index, &t) != FALSE;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const LONG y = row.top + ((row.bottom - row.top) - metrics.tmHeight) / 2;
    LONG left = row.left;
    for (int c = 0; c < TRAY_COLUMNS; ++c) {
      // Widths are asked for at each paint, so the cells follow columns the user has resized. With
      // widths of 100 and 80 the third cell starts 180 to the right of the row's edge.
      const LONG width = static_cast<LONG>(SendMessageW(draw->hwndItem, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
      RECT cell{left, row.top, left + width, row.bottom};
      WCHAR text[TRAY_ROW_CHARS] = {};
      if (c == 0) {
        for (int i = 0; name[i] != 0 && i < TRAY_ROW_CHARS - 1; ++i) text[i] = name[i];
      } else if (c == 1 && addressed) {
        TrayValueText(ctx, page, TRAY_OPTIONS_PAPER, t.paper, text);
      } else if (c == 3 && addressed) {
        TrayValueText(ctx, page, TRAY_OPTIONS_MEDIA, t.media, text);
      }
      UINT length = 0;
      while (text[length] != 0) ++length;
      ExtTextOutW(dc, cell.left, y, ETO_OPAQUE | ETO_CLIPPED, &cell, text, length, nullptr);
      if (c == 2 && addressed) {
        const WORD picture = GetTrayFeedPicture(ctx, index);
        // Drawn after the cell's opaque fill, which would otherwise cover it.
        DrawBitmapThemed(ctx, page, trays, dc, &cell, cell.left, cell.top, MAKEINTRESOURCEW(picture), 1, FALSE);
      }
      left += width;
    }
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    SetBkColor(dc, oldBack);
  }
  if ((draw->itemAction & ODA_FOCUS) != 0 || (draw->itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &row);
  return 1;
}

// ---- The editors ----

INT OnTrayEditor(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam) {
  Control *trays = Trays(ctx, page);
  if (trays == nullptr) return 0;
  // Each write below goes to this index, so the tray selected when the message arrives is the one
  // that is changed.
  const DWORD index = SelectedTrayIndex(ctx, trays);
  const WORD id = control->dlgItemId;
  if (id == TRAY_OPTIONS_PAPER || id == TRAY_OPTIONS_MEDIA) {
    if (message != WM_COMMAND || HighWord(wParam) != CBN_SELCHANGE) return 0;
    // Dispatched first so that the control value read for the write is the new choice.
    Dispatch(ctx, page, control, wParam);
    WriteTraySetting(ctx, id == TRAY_OPTIONS_PAPER ? TRAY_FIELD_PAPER : TRAY_FIELD_MEDIA, index,
                     static_cast<LONG>(GetControlValue(ctx, control)));
    Invalidate(ctx, page, TRAY_OPTIONS_TRAYS);
    return 1;
  }
  if (id == TRAY_OPTIONS_DIRECTION_FIRST || id == TRAY_OPTIONS_DIRECTION_ROTATED) {
    // WM_PAINT is accepted as well, to bring the stored direction in line with what the buttons
    // show.
    if (message != WM_COMMAND && message != WM_PAINT) return 0;
    if (message == WM_COMMAND) Dispatch(ctx, page, control, wParam);
    // The control value is a button id: the first button's id is stored as 0 and anything else as
    // 1, the reverse of the mapping in LoadTrayEditors.
    const LONG direction = GetControlValue(ctx, control) == TRAY_OPTIONS_DIRECTION_FIRST ? 0 : 1;
    TraySettings t{};
    const bool addressed = ReadTraySettings(ctx, index, &t) != FALSE;
    // A paint writes only when the direction differs. Without that test each paint would write the
    // setting and invalidate the tray list again.
    if (addressed && (t.direction != direction || message == WM_COMMAND)) {
      WriteTraySetting(ctx, TRAY_FIELD_DIRECTION, index, direction);
      Invalidate(ctx, page, TRAY_OPTIONS_TRAYS);
    }
    // Returning 0 leaves the paint unhandled, so the button still gets drawn.
    if (message == WM_PAINT) return 0;
    MarkChanged(page);
    Refresh(ctx, page, 1);
    return 1;
  }
  if (id == TRAY_OPTIONS_LOCK) {
    if (message != WM_COMMAND) return 0;
    Dispatch(ctx, page, control, wParam);
    WriteTraySetting(ctx, TRAY_FIELD_LOCK, index, static_cast<LONG>(GetControlValue(ctx, control)));
    Invalidate(ctx, page, TRAY_OPTIONS_TRAYS);
    return 1;
  }
  if (id == TRAY_OPTIONS_DEFAULT) {
    if (message != WM_COMMAND) return 0;
    Dispatch(ctx, page, control, wParam);
    MarkChanged(page);
    Invalidate(ctx, page, TRAY_OPTIONS_LIST);
    // The trays are rebuilt after the button's command has run, so the list is made from the
    // installed options as they then stand.
    RebuildTrayList(ctx, page);
    Refresh(ctx, page, 1);
    return 1;
  }
  return 0;
}

}  // namespace

int OnTrayOptionsPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                             LPARAM lParam, void *) {
  if (ctx == nullptr || page == nullptr || control == nullptr || page->pageId != TRAY_OPTIONS_PAGE) return 0;
  // Both messages carry the control id in wParam's low word; drawing, mouse and key messages do
  // not, so they skip the test.
  if ((message == WM_COMMAND || message == WM_NOTIFY) && LowWord(wParam) != control->dlgItemId) return 0;
  const WORD id = control->dlgItemId;
  if (id == TRAY_OPTIONS_LIST) {
    if (message == WM_DRAWITEM) return DrawOptionRow(ctx, page, control, reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
    // For WM_CHAR wParam is the character, so the space bar toggles the selected option just as a
    // mouse release does.
    if (message == WM_LBUTTONUP || (message == WM_CHAR && wParam == u' ')) return ToggleSelectedOption(ctx, page, control);
    return 0;
  }
  if (id == TRAY_OPTIONS_TRAYS) {
    switch (message) {
      case WM_INITDIALOG: return StartTrayList(ctx, page, control);
      case WM_NOTIFY: return OnTrayListNotify(ctx, page, control, reinterpret_cast<const NMHDR *>(lParam));
      case WM_DRAWITEM: return DrawTrayRow(ctx, page, control, reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
      case WM_COMMAND: return 1;
      default: return 0;
    }
  }
  return OnTrayEditor(ctx, page, control, message, wParam);
}
