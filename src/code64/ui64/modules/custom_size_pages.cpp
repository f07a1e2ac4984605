// The custom paper size module's page half: the slot list of dialog 1017 (filled with the ten
// labels, drawn with the current slot highlighted, its selection loading a slot), the tray,
// edits, spins and default button that capture the slot edited, and the job's custom size
// dialog 1041 whose tray, orientation and default keep the inch copy in step.
#include "modules/custom_size_pages.h"

#include "controls/control_types.h"
#include "modules/modules.h"
#include "persistence/free_size_slots.h"
#include "settings/resource_strings.h"
#include "settings_item.h"

namespace {

// Routes a control's message by page id to one of two handlers, which return nonzero once they
// have consumed it. On the slot page a slot is loaded, changed through the controls and captured
// again, so a capture has to run before the current slot moves on. The current slot lives in
// ctx->work and is shared by painting, selection, edits and the default button; the list's row
// number serves directly as the slot number. The input page keeps no slot: it passes commands on
// and, for four controls, also syncs the inch values.
constexpr WORD kSlotDialog = 1017;
constexpr WORD kInputDialog = 1041;
constexpr WORD kSlotList = 2364;
constexpr WORD kSlotTray = 2217;
constexpr WORD kSlotDefault = 2227;
// Resource id of the first slot's label; slot n uses 109 + n. The same number is stored as the
// row's item data, so painting can recover both the text and the slot from it.
constexpr WORD kFirstLabel = 109;
constexpr WORD kSlotEdits[] = {2220, 2224, 2365, 2392, 2394, 2398, 2400};
constexpr WORD kSlotSpins[] = {2221, 2225, 2393, 2395, 2399, 2401};
constexpr WORD kInputEdits[] = {2682, 2683, 2684, 2689, 2690, 2691};
constexpr WORD kInputSpins[] = {2685, 2686, 2687, 2692, 2693, 2694};
constexpr WORD kInputSync[] = {2697, 2701, 2702, 2704};
constexpr DWORD kLabelChars = 260;

// N is deduced from the table passed in, so id tables of different lengths share this search and
// an added id needs no count changed.
template <size_t N>
bool IsIn(WORD id, const WORD (&ids)[N]) {
  for (WORD each : ids)
    if (each == id) return true;
  return false;
}

LONG &CurrentSlot(DriverContext *ctx) { return ctx->work->freeSizeCurrentSlot; }

// Turns a signed row or slot into a usable index. Whatever is out of range becomes slot 0, not the
// nearest end: with ten slots, -1 (LB_ERR) gives 0 and 10 gives 0 as well.
DWORD Slot(LONG slot) { return slot >= 0 && slot < static_cast<LONG>(FREE_SIZE_USER_SLOTS) ? static_cast<DWORD>(slot) : 0; }

void Refresh(DriverContext *ctx, Page *page) {
  const ModulePageServices *services = GetModulePageServices();
  if (services->refreshPage != nullptr) services->refreshPage(ctx, page, 0);
}

void Repaint(HWND list) {
  // The whole list is invalidated because the highlight follows the current slot, so both the row
  // that lost it and the row that gained it must be drawn again.
  if (list != nullptr) InvalidateRect(list, nullptr, TRUE);
}

int FillSlotList(DriverContext *ctx, Page *page, Control *list) {
  // Labels are added when the count differs from the slot count, so a second initialisation
  // neither duplicates rows nor reloads the strings.
  if (SendMessageW(list->window, LB_GETCOUNT, 0, 0) != static_cast<LRESULT>(FREE_SIZE_USER_SLOTS)) {
    SendMessageW(list->window, LB_RESETCONTENT, 0, 0);
    for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n) {
      WCHAR label[kLabelChars] = {};
      LoadResString(ctx, kFirstLabel + n, label, kLabelChars, TRUE);
      const LRESULT at = SendMessageW(list->window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
      // Item data is set at the index the list returned, and skipped when adding failed (a
      // negative result).
      if (at >= 0) SendMessageW(list->window, LB_SETITEMDATA, static_cast<WPARAM>(at), kFirstLabel + n);
    }
  }
  CurrentSlot(ctx) = 0;
  SendMessageW(list->window, LB_SETCURSEL, 0, 0);
  LoadFreeSizeSlot(ctx, 0);
  // 0x10000 has 1 in its high word, the value of LBN_SELCHANGE, so the dispatcher sees what a
  // selection by the user would send.
  DispatchControlCommand(ctx, page, list, 0x10000, 0);
  return 1;
}

int DrawSlotRow(DriverContext *ctx, Control *list, const DRAWITEMSTRUCT *draw) {
  if (draw == nullptr || (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return 0;
  if (draw->itemData != 0 && draw->itemID != static_cast<UINT>(-1)) {
    const bool disabled = ((list->state >> 2) & 0x3u) != 0;
    // Compares slots, not the list's own selection: a row with item data 112 is slot 112 - 109 = 3
    // and is highlighted while the current slot is 3.
    const bool current = static_cast<LONG>(draw->itemData) - kFirstLabel == CurrentSlot(ctx);
    HBRUSH brush = CreateSolidBrush(GetSysColor(disabled ? COLOR_BTNFACE : current ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FillRect(draw->hDC, &draw->rcItem, brush);
    DeleteObject(brush);
    WCHAR label[kLabelChars] = {};
    LoadResString(ctx, static_cast<UINT>(draw->itemData), label, kLabelChars, TRUE);
    SetTextColor(draw->hDC, GetSysColor(disabled ? COLOR_GRAYTEXT : current ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    SetBkMode(draw->hDC, TRANSPARENT);
    SIZE extent{};
    GetTextExtentPoint32W(draw->hDC, label, lstrlenW(label), &extent);
    const RECT &row = draw->rcItem;
    // Centres the text vertically: a row 20 high with text 14 high starts the text 3 below the
    // row's top. ETO_CLIPPED cuts a long label at the row's edge.
    ExtTextOutW(draw->hDC, row.left, row.top + ((row.bottom - row.top) - extent.cy) / 2, ETO_CLIPPED, &row, label,
                static_cast<UINT>(lstrlenW(label)), nullptr);
    SetTextColor(draw->hDC, GetSysColor(COLOR_MENUTEXT));
  }
  if ((draw->itemAction & ODA_FOCUS) != 0 || (draw->itemState & ODS_FOCUS) != 0) DrawFocusRect(draw->hDC, &draw->rcItem);
  return 1;
}

int OnSlotListCommand(DriverContext *ctx, Page *page, Control *list, WPARAM wParam, LPARAM lParam) {
  switch (HIWORD(wParam)) {
    case LBN_SELCHANGE: {
      DispatchControlCommand(ctx, page, list, wParam, lParam);
      // The current slot still names the slot being left, so the capture goes there. Moving it
      // after the new row is loaded would store the new slot's values over the old one.
      CaptureFreeSizeSlot(ctx, Slot(CurrentSlot(ctx)));
      const LRESULT row = SendMessageW(list->window, LB_GETCURSEL, 0, 0);
      if (row >= 0 && row < static_cast<LRESULT>(FREE_SIZE_USER_SLOTS)) {
        CurrentSlot(ctx) = static_cast<LONG>(row);
        LoadFreeSizeSlot(ctx, static_cast<DWORD>(row));
        // The second dispatch runs with the newly loaded slot in place; the first one ran for the
        // slot being left.
        DispatchControlCommand(ctx, page, list, wParam, lParam);
        Repaint(list->window);
        Refresh(ctx, page);
      }
      return 1;
    }
    case LBN_KILLFOCUS:
      if (CurrentSlot(ctx) >= 0) {
        // Puts the selection back on the current slot when focus leaves. LB_SETCURSEL sends no
        // LBN_SELCHANGE, so this does not start another capture and load.
        SendMessageW(list->window, LB_SETCURSEL, static_cast<WPARAM>(CurrentSlot(ctx)), 0);
        if (page->window != nullptr) {
          SendMessageW(page->window, WM_LBUTTONDOWN, 0, 0);
          SendMessageW(page->window, WM_LBUTTONUP, 0, 0);
        }
      }
      return 1;
    case LBN_SELCANCEL:
      return 1;
    default:
      return 0;
  }
}

// The edits and spins end by keeping the slot edited in its row.
void CommonTail(DriverContext *ctx, Page *page) {
  // Called after the control's own command has been dispatched, so the capture sees the edited
  // value. A list that is missing does not stop the capture.
  Control *list = FindControlByDlgItem(ctx, page, kSlotList);
  if (list != nullptr && list->window != nullptr)
    SendMessageW(list->window, LB_SETCURSEL, static_cast<WPARAM>(Slot(CurrentSlot(ctx))), 0);
  CaptureFreeSizeSlot(ctx, Slot(CurrentSlot(ctx)));
  if (list != nullptr) Repaint(list->window);
}

// Runs the button's command once for each slot: load slot n, dispatch, make n current, capture
// into n. Afterwards slot 0 is selected and loaded, so the page does not stay on the last slot of
// the loop.
void ResetAllSlots(DriverContext *ctx, Page *page, Control *button, WPARAM wParam, LPARAM lParam) {
  LoadAllFreeSizes(ctx);
  for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n) {
    LoadFreeSizeSlot(ctx, n);
    DispatchControlCommand(ctx, page, button, wParam, lParam);
    CurrentSlot(ctx) = static_cast<LONG>(n);
    CaptureFreeSizeSlot(ctx, n);
  }
  Control *list = FindControlByDlgItem(ctx, page, kSlotList);
  LRESULT row = 0;
  if (list != nullptr && list->window != nullptr) {
    SendMessageW(list->window, LB_SETCURSEL, 0, 0);
    row = SendMessageW(list->window, LB_GETCURSEL, 0, 0);
  }
  // Without a list the row stays 0. If the list reports no selection, -1 is stored here and Slot
  // turns it into 0 for the load below.
  CurrentSlot(ctx) = static_cast<LONG>(row);
  LoadFreeSizeSlot(ctx, Slot(CurrentSlot(ctx)));
  if (list != nullptr) Repaint(list->window);
  Refresh(ctx, page);
}

int OnSlotDialog(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  const WORD id = control->dlgItemId;
  if (id == kSlotList && control->window != nullptr) {
    if (message == WM_INITDIALOG) return FillSlotList(ctx, page, control);
    if (message == WM_DRAWITEM) return DrawSlotRow(ctx, control, reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
    if (message == WM_COMMAND) return OnSlotListCommand(ctx, page, control, wParam, lParam);
    return 0;
  }
  if (id == kSlotTray && message == WM_COMMAND) {
    Control *list = FindControlByDlgItem(ctx, page, kSlotList);
    const LRESULT row = list != nullptr && list->window != nullptr ? SendMessageW(list->window, LB_GETCURSEL, 0, 0) : -1;
    // The slot comes from the list's selection here, and nothing is captured when no row is
    // selected.
    if (row >= 0) CaptureFreeSizeSlot(ctx, Slot(static_cast<LONG>(row)));
    return 0;
  }
  if (IsIn(id, kSlotEdits) && message == WM_COMMAND) {
    // Other edit notifications, such as gaining focus, change no value and are left unhandled.
    if (HIWORD(wParam) != EN_KILLFOCUS && HIWORD(wParam) != EN_CHANGE) return 0;
    DispatchControlCommand(ctx, page, control, wParam, lParam);
    CommonTail(ctx, page);
    return 1;
  }
  // For an up-down control lParam carries its window handle; the comparison keeps one spin from
  // acting on another's scroll.
  if (IsIn(id, kSlotSpins) && message == WM_VSCROLL && reinterpret_cast<HWND>(lParam) == control->window) {
    DispatchControlMessage(ctx, page, control, message, wParam, lParam);
    CommonTail(ctx, page);
    return 1;
  }
  if (id == kSlotDefault && message == WM_COMMAND) {
    ResetAllSlots(ctx, page, control, wParam, lParam);
    return 1;
  }
  return 0;
}

int OnInputDialog(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  const WORD id = control->dlgItemId;
  if (IsIn(id, kInputEdits) && message == WM_COMMAND) {
    if (HIWORD(wParam) != EN_KILLFOCUS && HIWORD(wParam) != EN_CHANGE) return 0;
    DispatchControlCommand(ctx, page, control, wParam, lParam);
    return 1;
  }
  if (IsIn(id, kInputSpins) && message == WM_VSCROLL && reinterpret_cast<HWND>(lParam) == control->window) {
    DispatchControlMessage(ctx, page, control, message, wParam, lParam);
    return 1;
  }
  // When the inch copy is not in force the command is reported as unhandled. The dispatch comes
  // first so that the sync works from the new value.
  if (IsIn(id, kInputSync) && message == WM_COMMAND && IsInchCopyInForce(ctx)) {
    DispatchControlCommand(ctx, page, control, wParam, lParam);
    SyncFreeSizeInchValues(ctx);
    return 1;
  }
  return 0;
}

}  // namespace

int OnCustomSizePageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                            LPARAM lParam, void *) {
  // The handlers and CurrentSlot dereference ctx->work without a check of their own, so this test
  // must stay ahead of them.
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr || page == nullptr || control == nullptr)
    return 0;
  // The low word of wParam is a control id for WM_COMMAND alone, so other messages skip this
  // comparison.
  if (message == WM_COMMAND && LOWORD(wParam) != control->dlgItemId) return 0;
  if (page->pageId == kSlotDialog) return OnSlotDialog(ctx, page, control, message, wParam, lParam);
  if (page->pageId == kInputDialog) return OnInputDialog(ctx, page, control, message, wParam, lParam);
  return 0;
}
