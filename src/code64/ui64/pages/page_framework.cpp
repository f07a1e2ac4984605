// The property-page framework: AddPropertyPages hands the host one page per page-table entry
// of the sheet kind; PageDialogProc routes every page message through the hook chain, its
// own handlers and the control walk.
#include "pages/page_framework.h"

#include "controls/control_types.h"
#include "devmode_private.h"
#include "entry_frame.h"
#include "model/builtin_func.h"
#include "model/description_records.h"
#include "model/page_option_queries.h"
#include "pages/hover_tip.h"
#include "pages/page_hook.h"
#include "pages/page_seams.h"
#include "pages/page_setup.h"
#include "persistence/free_size_slots.h"
#include "persistence/user_presets.h"
#include "platform/comctl.h"
#include "platform/compstui.h"
#include "services/file_locations.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/resource_libraries.h"
#include "settings/generated/setting_ids.h"
#include "settings/message_boxes.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"

namespace {

// Runs the driver's pages through one dialog procedure, whether they sit in a property sheet or
// open as modal dialogs. The context travels in the sheet page's lParam, is stored in DWLP_USER at
// WM_INITDIALOG, and from then on leads from a window to its context and page. A message meets the
// modules first, then the handlers here, and what they leave open goes to the controls in table
// order. Opening has two halves: InitPage attaches the controls to a disabled page and posts
// PAGE_MSG_LAY_OUT, and LayOutPage then scales, enables and fills it. Closing a modal dialog runs
// through checks that can each keep it open.
constexpr WORD kPresetPage = 1001;
constexpr WORD kPresetIconList = 2001;
// Settings that ReapplyPresetKeepingSources saves before a preset slot is applied and writes back
// afterwards.
constexpr DWORD kKeptOverPreset[] = {kDmDefaultSource, kQdmMediaType, kQdmOutputTrayID, kDmColor};
constexpr WORD kFreeSizeEntryPage = 1041;
constexpr WORD kFreeSizePage = 1017;
constexpr DWORD kFreeSizesLoaded = 0x4000000u;
constexpr WORD kOptionPage = 1011;
constexpr WORD kPresetManagementPage = 1007;
constexpr WORD kPresetList = 2139;
constexpr WORD kPresetNameEdit = 2145;
constexpr WORD kStampImagePage = 1023;
constexpr WORD kStampImageEdit = 2341;
constexpr WORD kOverlayPage = 1037;
constexpr WORD kOverlayEdit = 2586;
// A page with one of these flag bits is not ended by CloseModalDialog, which then answers 0
// without calling EndDialog.
constexpr DWORD kFileDialogPages = 0xFF00u;
// The setting value of slot 0. With 16 slots the values 119 to 134 name a preset, and value minus
// 119 is the slot.
constexpr WORD kFirstPreset = 119;
constexpr WORD kPresetSlots = 16;
// State bits 0-1. A control with either bit set is passed over by the hit test and gets no help.
constexpr WORD kHiddenMask = 0x0003u;

// DWLP_USER is filled in at WM_INITDIALOG. Messages a dialog gets before that, such as WM_SETFONT,
// find zero there, so callers must expect a null context.
DriverContext *ContextOf(HWND hwnd) { return reinterpret_cast<DriverContext *>(GetWindowLongPtrW(hwnd, DWLP_USER)); }

bool IsCloseCommand(DWORD id) { return id == IDOK || id == IDCANCEL || id == IDYES || id == IDNO || id == IDCLOSE; }

void HideTip(DriverContext *ctx, HWND hwnd) { GetPageSeams().hideHoverTip(ctx, nullptr, hwnd, 0, 0); }

void Refresh(DriverContext *ctx, Page *page, DWORD full) { GetPageSeams().refreshPage(ctx, page, full); }

// The help file path of the context, or none.
LPCWSTR HelpFile(DriverContext *ctx) { return ctx != nullptr ? GetHelpFilePath(ctx) : nullptr; }

// Whether lParam is one of the Alert entries of the control's rule feature: a posted
// message names an entry only by its address, which is trusted only when found there.
const RuleAlertEntry *AlertOfControl(const Control *control, LPARAM lParam) {
  const FeatureNode *node = static_cast<const FeatureNode *>(control->ruleNode);
  if (node == nullptr || node->ruleRow == nullptr || lParam == 0) return nullptr;
  for (const RuleAlertEntry *entry =
           reinterpret_cast<const RuleAlertEntry *>(static_cast<UINT_PTR>(node->ruleRow->alert));
       entry != nullptr; entry = entry->next) {
    if (reinterpret_cast<LPARAM>(entry) == lParam) return entry;
  }
  return nullptr;
}

// The text of a dialog item of the page (empty when none).
void ItemText(HWND hwnd, WORD dlgItemId, WCHAR *buffer, int size) {
  buffer[0] = 0;
  HWND item = GetDlgItem(hwnd, dlgItemId);
  // The size counts the terminating null, so longer text is cut to size - 1 characters.
  if (item != nullptr) GetWindowTextW(item, buffer, size);
}

// FALSE when the picked file of page 1023 or 1037 cannot be used.
bool PickedFileUsable(DriverContext *ctx, WORD pageId, HWND hwnd) {
  // The path goes into the work area's shared scratch text and overwrites what was there, so
  // callers must not keep anything in it across this call.
  WCHAR *path = ctx->work->scratchText;
  if (pageId == kStampImagePage) {
    ItemText(hwnd, kStampImageEdit, path, KORV_SCRATCH_CHARS);
    INT file = 0;
    if (OpenBmpFile(path, &file) == FALSE) return false;
    _lclose(file);
    return true;
  }
  ItemText(hwnd, kOverlayEdit, path, KORV_SCRATCH_CHARS);
  // Not built yet: the overlay file's pattern check comes with the file dialogs; until then
  // the file must open for reading.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// The page's part of a modal dialog's close: 1 or 0 to answer at once, -1 to go on.
INT_PTR ClosePageById(DriverContext *ctx, Page *page, HWND hwnd, Control *control, DWORD id) {
  PageSeams seams = GetPageSeams();
  WorkArea *work = ctx->work;
  // The closing id need not belong to a control of the page; the rule and built-in function are
  // then passed on as null and 0.
  const void *feature = control != nullptr ? control->ruleNode : nullptr;
  const LONG builtIn = control != nullptr ? control->builtInFunc : 0;
  switch (page->pageId) {
    case kFreeSizeEntryPage:
      if (id == IDOK) seams.applyRuleTransact(ctx, page, feature, builtIn);
      break;
    case kFreeSizePage:
      // OK applies the rules before the sizes are saved, and the paper size controls are refreshed
      // last, after the save. Any other closing id loads the sizes again instead of saving.
      if (id == IDOK) {
        seams.applyRuleTransact(ctx, page, feature, builtIn);
        SaveAllFreeSizes(ctx);
        RunBuiltInFunc(ctx, 1);
        RefreshPaperSizeControls(ctx);
      } else {
        ClearChangeClass(ctx, kFreeSizesLoaded);
        LoadAllFreeSizes(ctx);
      }
      break;
    case kOptionPage:
      // With the bidi retrieved flag at 1, even a cancel counts as OK here: it sets okPressed back
      // to 1 after CloseModalDialog had cleared it.
      if (id == IDOK || GetDmBidiRetrievedFlag(ctx) == 1) {
        work->okPressed = 1;
        RefreshPaperSourceControls(ctx);
        RefreshOutputTrayControls(ctx);
      }
      break;
    case kPresetManagementPage: {
      if (id == IDCLOSE) {
        // Item 8 is IDCLOSE itself. Moving the focus there makes the field being edited handle its
        // loss of focus first; if the focus does not arrive, the answer 1 leaves the dialog open.
        HWND eight = GetDlgItem(hwnd, 8);
        SetFocus(eight);
        if (eight == nullptr || GetFocus() != eight) return 1;
      }
      // A result of 0 or more is both the list row and the preset slot to go back to; a negative
      // one lets the close go on.
      const INT n = seams.notifyDuplicatePresetName(ctx, hwnd, -1);
      if (n >= 0) {
        Control *list = FindControlByDlgItem(ctx, page, kPresetList);
        SendDlgItemMessageW(hwnd, kPresetList, LB_SETCURSEL, static_cast<WPARAM>(n), 0);
        HWND name = GetDlgItem(hwnd, kPresetNameEdit);
        if (name != nullptr) {
          SetFocus(name);
          SendMessageW(name, EM_SETSEL, 0, -1);
        }
        // The slot is applied before the list's item and rules follow. For n = 3 that is row 3,
        // slot 3 and item value 122.
        ApplyPresetSlot(ctx, static_cast<DWORD>(n));
        if (list != nullptr) {
          if (list->item != nullptr) SetItemValue(ctx, list->item, static_cast<ULONGLONG>(n) + kFirstPreset);
          seams.applyControlChange(ctx, page, list, 0, 0);
        }
        Refresh(ctx, page, 1);
        // CloseModalDialog has already set okPressed for this close, so it must be taken back when
        // the dialog stays open.
        work->okPressed = 0;
        return 0;
      }
      break;
    }
    case kStampImagePage:
    case kOverlayPage:
      // The file is opened only for OK, so a page with an empty or bad path can still be
      // cancelled.
      if (id == IDOK && !PickedFileUsable(ctx, page->pageId, hwnd)) {
        ShowWarningMessage(ctx, hwnd, MESSAGE_FILE_NOT_USABLE);
        work->okPressed = 0;
        return 0;
      }
      break;
    default: {
      // The event lives on the stack and is valid only during the NotifyModules call; its control
      // may be null.
      PageCommandEvent event{page, control, id};
      NotifyModules(ctx, PAGE_EVENT_DIALOG_CLOSED, &event);
      break;
    }
  }
  return -1;
}

// Closes in steps that can each stop it: a waiting conflict message, a refused control change,
// then the page's own part. The window handles are cleared and the dialog ended only after all of
// them have passed, so a stopped close leaves the page fully attached.
INT_PTR CloseModalDialog(DriverContext *ctx, Page *page, HWND hwnd, DWORD id) {
  PageSeams seams = GetPageSeams();
  Control *control = FindControlByDlgItem(ctx, page, id);
  // In this state the option page closes through its OK control, whichever id was pressed.
  if (page->pageId == kOptionPage && GetDmBidiRetrievedFlag(ctx) == 1) control = FindControlByDlgItem(ctx, page, IDOK);
  if (id == IDOK) {
    HWND ok = GetDlgItem(hwnd, IDOK);
    // SetFocus returns only after the control losing the focus has handled that, so a conflict
    // posted during it is already in the queue for the peek below.
    if (ok != nullptr) SetFocus(ok);
    MSG waiting;
    // PM_NOREMOVE leaves the conflict message queued: this close is given up, and the page shows
    // the conflict when the message is dispatched.
    if (PeekMessageW(&waiting, hwnd, PAGE_MSG_DEFERRED_CONFLICT, PAGE_MSG_DEFERRED_CONFLICT, PM_NOREMOVE)) return 0;
  }
  // A nonzero result stops the close; the page is redrawn with the settings as they now stand.
  if (control != nullptr && seams.applyControlChange(ctx, page, control, 0, 0) != 0) {
    Refresh(ctx, page, 0);
    return 0;
  }
  // Set before ClosePageById, which may override it. IDCANCEL and IDNO give 0; IDOK, IDYES and
  // IDCLOSE give 1.
  ctx->work->okPressed = id == IDCANCEL || id == IDNO ? 0u : 1u;
  const INT_PTR answer = ClosePageById(ctx, page, hwnd, control, id);
  if (answer >= 0) return answer;
  // The page table outlives the window, so its handles are reset here; loops over the controls
  // pass over entries without a window.
  page->window = nullptr;
  for (SHORT c = 0; page->controls != nullptr && c < page->controlCount; ++c) page->controls[c].window = nullptr;
  if ((page->flags & kFileDialogPages) == 0) {
    EndDialog(hwnd, static_cast<INT_PTR>(id));
    return 1;
  }
  return 0;
}

// A control command on page 1001 re-applies the selected preset, keeping four settings.
void ReapplyPresetKeepingSources(DriverContext *ctx, Page *page) {
  Control *icons = FindControlByDlgItem(ctx, page, kPresetIconList);
  if (icons == nullptr) return;
  // The subtraction is unsigned: a value below 119 wraps to a huge number, so the one test below
  // rejects both ends. Value 121 gives slot 2, while 118 and 135 are both refused.
  const ULONGLONG n = GetSettingValue(ctx, kQdmPresetNo, nullptr) - kFirstPreset;
  if (n >= kPresetSlots) return;
  ULONGLONG kept[sizeof(kKeptOverPreset) / sizeof(kKeptOverPreset[0])];
  // The four values must be read before ApplyPresetSlot, which may replace them, and written back
  // before the rules run, so that the rules see the final mix.
  for (size_t i = 0; i < sizeof(kept) / sizeof(kept[0]); ++i) kept[i] = GetSettingRaw(ctx, kKeptOverPreset[i], nullptr);
  ApplyPresetSlot(ctx, static_cast<DWORD>(n));
  for (size_t i = 0; i < sizeof(kept) / sizeof(kept[0]); ++i) SetSettingRaw(ctx, kKeptOverPreset[i], kept[i]);
  GetPageSeams().applyRuleTransact(ctx, page, icons->ruleNode, icons->builtInFunc);
}

// Tries the private commands first, then a modal dialog's close, then help, and last the controls.
// The order matters because a control's flag can turn an ordinary id into a private command.
INT_PTR OnCommand(DriverContext *ctx, Page *page, HWND hwnd, WPARAM wParam, LPARAM lParam) {
  PageSeams seams = GetPageSeams();
  HideTip(ctx, hwnd);
  const WORD low = LOWORD(wParam);
  Control *control = page != nullptr ? FindControlByDlgItem(ctx, page, low) : nullptr;
  // The flag outranks the item id: a flagged control with id IDOK runs the preset saving and never
  // reaches CloseModalDialog. The real id is still passed along in low.
  const DWORD id = control != nullptr && (control->flags & CONTROL_FLAG_PRESET_SAVE_OK) != 0 ? PAGE_CMD_PRESET_SAVE_OK : low;
  if (id == PAGE_CMD_PRESS_OK) {
    // Posted rather than sent, so this command handler has returned before the sheet starts to act
    // on its OK button.
    PostMessageW(GetParent(hwnd), PSM_PRESSBUTTON, PSBTN_OK, 0);
    return 0;
  }
  if (id == PAGE_CMD_PRESET_SAVE_OK || id == PAGE_CMD_SAVE_UNDER_NAME_OK) {
    seams.runPresetSavingOk(ctx, page, hwnd, low);
    return 0;
  }
  // On a page inside a property sheet these ids do not close anything here and go on to the
  // controls like other commands.
  if (IsCloseCommand(id) && page != nullptr && page->shownAsDialog == 1 && ctx != nullptr && ctx->work != nullptr)
    return CloseModalDialog(ctx, page, hwnd, id);
  if (id == IDHELP) {
    if (page != nullptr) WinHelpW(hwnd, HelpFile(ctx), HELP_CONTEXT, page->helpId);
    return 0;
  }
  if (page == nullptr || page->controls == nullptr) return 0;
  for (SHORT c = 0; c < page->controlCount; ++c) {
    Control *each = &page->controls[c];
    // The first control that answers 1 ends the walk, so table order decides when several could
    // take the command.
    if (each->window == nullptr || OnControlCommand(ctx, page, each, wParam, lParam) != 1) continue;
    if (page->pageId == kPresetPage) ReapplyPresetKeepingSources(ctx, page);
    // Asked after the preset was applied again, so the sheet's Apply button, which PSM_CHANGED
    // enables, reflects the final settings.
    if (seams.hasChangedSettings(ctx)) SendMessageW(GetParent(hwnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
    Refresh(ctx, page, 0);
    return 1;
  }
  return 0;
}

// WM_INITDIALOG's second half: the page disabled and titled, its controls attached, the
// layout posted.
void InitPage(DriverContext *ctx, Page *page, HWND hwnd) {
  // Stays 1, with the page disabled, until LayOutPage runs; the posted message at the end is what
  // brings the page out of this state.
  ctx->work->pageInitialising = 1;
  EnableWindow(hwnd, FALSE);
  // Takes the question-mark button off the title bar.
  if (IsVistaOrLater()) SetWindowLongW(hwnd, GWL_EXSTYLE, GetWindowLongW(hwnd, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_CONTEXTHELP));
  if (GetWindowTextLengthW(hwnd) == 0) {
    LPCWSTR name = GetPrinterName(ctx);
    if (name != nullptr) SetWindowTextW(hwnd, name);
  }
  SetupPageTable(ctx, nullptr);
  RestoreClassWindowProcs(ctx, hwnd);
  for (SHORT c = 0; page->controls != nullptr && c < page->controlCount; ++c) {
    Control *control = &page->controls[c];
    // An item missing from the template leaves a null window, which the later loops must and do
    // test for.
    control->window = GetDlgItem(hwnd, control->dlgItemId);
    // Cleared before attaching, so that no window procedure saved for an earlier window of this
    // page is carried over.
    control->oldWndProc = nullptr;
    AttachControl(ctx, page, control);
  }
  // Posted so that the layout runs after WM_INITDIALOG has returned.
  PostMessageW(hwnd, PAGE_MSG_LAY_OUT, 0, 0);
}

// Sets answered only when the apply handler returns 1. In the other cases the caller goes on to
// the control walk, so controls still see the notification.
void OnNotify(DriverContext *ctx, Page *page, HWND hwnd, const NMHDR *header, bool *answered, INT_PTR *answer) {
  HideTip(ctx, hwnd);
  if (header == nullptr || ctx == nullptr || ctx->work == nullptr) return;
  switch (header->code) {
    case PSN_HELP:
      if (page != nullptr) WinHelpW(hwnd, HelpFile(ctx), HELP_CONTEXT, page->helpId);
      break;
    case PSN_RESET: ctx->work->okPressed = 0; break;
    case PSN_SETACTIVE:
      if (page != nullptr) {
        // The active page is recorded before the full refresh, so code run by the refresh already
        // finds the new page there.
        ctx->activePageId = page->pageId;
        Refresh(ctx, page, 1);
      }
      break;
    case PSN_APPLY:
      if (GetPageSeams().onSheetApply(ctx, page, hwnd) == 1) {
        *answered = true;
        *answer = 1;
      }
      break;
    default: break;
  }
}

POINT ScreenPoint(HWND hwnd, LPARAM lParam) {
  // The macros keep the sign, which matters while the mouse is captured: a low word of 0xFFFF is x
  // = -1, just left of the page, not 65535.
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(hwnd, &point);
  return point;
}

INT_PTR OnMouse(DriverContext *ctx, Page *page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (page == nullptr) return 0;
  Control *control = nullptr;
  HWND capture = GetCapture();
  // A control holding the capture gets the message even when the pointer has left its rectangle,
  // so a drag is not lost to a neighbour.
  if (capture != nullptr) control = FindControlByHwnd(ctx, page, capture);
  if (control == nullptr) {
    POINT point = ScreenPoint(hwnd, lParam);
    control = FindControlAtPoint(page, point.x, point.y);
  }
  // The control is offered the message before the tip is considered. If it takes it, or the tip is
  // its own, the tip stays; otherwise a move removes it.
  if (control != nullptr &&
      (OnControlMessage(ctx, page, control, message, wParam, lParam) == 1 || IsHoverTipOf(ctx, control)))
    return 0;
  if (message == WM_MOUSEMOVE) HideTip(ctx, hwnd);
  return 0;
}

// Step 7: the page's controls, in order, until one takes the message.
INT_PTR WalkControls(DriverContext *ctx, Page *page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (page == nullptr || page->controls == nullptr) return 0;
  // Both messages carry the control id in wParam, so they are offered only to the control with
  // that id.
  const bool byItem = message == WM_MEASUREITEM || message == WM_DRAWITEM;
  for (SHORT c = 0; c < page->controlCount; ++c) {
    Control *control = &page->controls[c];
    // WM_MEASUREITEM can arrive while the dialog is still creating its controls, before InitPage
    // has stored their windows.
    if (control->window == nullptr && message != WM_MEASUREITEM) continue;
    if (byItem && control->dlgItemId != LOWORD(wParam)) continue;
    if (OnControlMessage(ctx, page, control, message, wParam, lParam) != 1) continue;
    // For a colour message the dialog procedure's own return value is the brush, so a plain 1
    // would be wrong; the value is taken from DWLP_MSGRESULT.
    if (message == WM_CTLCOLORSCROLLBAR || message == WM_CTLCOLORLISTBOX) return GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
    return 1;
  }
  return 0;
}

// Works without a context, since the message can come before WM_INITDIALOG has stored one. The
// modules are asked first, then the metric table by item id; false lets the message take the
// normal path.
bool OnMeasureItem(WPARAM wParam, UINT message, LPARAM lParam) {
  if (RouteCommandToModules(nullptr, nullptr, nullptr, message, wParam, lParam) == 1) return true;
  const ListItemMetric *row = FindMeasureItemEntry(LOWORD(wParam));
  MEASUREITEMSTRUCT *measure = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
  if (row == nullptr || measure == nullptr) return false;
  // A metric of 0 or less leaves the size the system filled in.
  if (row->secondMetric > 0) measure->itemWidth = row->secondMetric;
  if (row->itemHeight > 0) measure->itemHeight = row->itemHeight;
  return true;
}

}  // namespace

LONG AddPropertyPages(DriverContext *ctx, DWORD kind) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->work->sheetHostCallback == nullptr ||
      ctx->work->sheetHandle == nullptr)
    return 0;
  WorkArea *work = ctx->work;
  work->okPressed = 0;
  LONG count = 0;
  HINSTANCE language = GetLanguageResourceDll(ctx);
  for (SHORT p = 0; ctx->pages != nullptr && ctx->pages->pages != nullptr && p < ctx->pages->count; ++p) {
    const Page &page = ctx->pages->pages[p];
    // The kind is tested as a bit, so a page with both bits set is offered for kind 1 and for kind
    // 2.
    if ((page.flags & kind) == 0 || IsFeatureDisabledByIndex(ctx, page.featureIndex)) continue;
    PROPSHEETPAGEW sheetPage{};
    sheetPage.dwSize = sizeof(PROPSHEETPAGEW);
    sheetPage.dwFlags = PSP_HASHELP;
    sheetPage.hInstance = language;
    // The page id doubles as the dialog template's resource id, and PageDialogProcEntry reads it
    // back from this field to learn which page is opening.
    sheetPage.pszTemplate = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(page.pageId));
    sheetPage.pfnDlgProc = PageDialogProcEntry;
    sheetPage.lParam = reinterpret_cast<LPARAM>(ctx);
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&sheetPage);
    if (handle == nullptr) continue;
    // The host answers zero for a page it does not take, and such a page is left out of the count.
    if (work->sheetHostCallback(work->sheetHandle, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(handle), 0) != 0)
      ++count;
  }
  return count;
}

// Adapts a sheet page to PageDialogProc. At WM_INITDIALOG a sheet page receives its
// PROPSHEETPAGEW, while PageDialogProc expects the context itself, so the context is unpacked and
// passed on; other messages go through unchanged.
INT_PTR CALLBACK PageDialogProcEntry(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG) return PageDialogProc(hwnd, message, wParam, lParam);
  const PROPSHEETPAGEW *sheetPage = reinterpret_cast<const PROPSHEETPAGEW *>(lParam);
  DriverContext *ctx = sheetPage != nullptr ? reinterpret_cast<DriverContext *>(sheetPage->lParam) : nullptr;
  // Must be set before PageDialogProc runs, because that finds the opening page by this id.
  if (ctx != nullptr) ctx->activePageId = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(sheetPage->pszTemplate) & 0xFFFFu);
  GetPageSeams().fitSheetButtons(ctx, hwnd);
  // The children stay out of sight until the page is laid out, so their unscaled positions do not
  // flash up.
  for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    ShowWindow(child, SW_HIDE);
  return PageDialogProc(hwnd, message, wParam, reinterpret_cast<LPARAM>(ctx));
}

// Measures items first, then finds the context and page, clears a pending guard, asks the modules,
// and only then handles the message here. Cases that break out of the switch, and messages without
// a case, end in the control walk.
INT_PTR CALLBACK PageDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM && OnMeasureItem(wParam, message, lParam)) return 1;
  DriverContext *ctx = nullptr;
  Page *page = nullptr;
  if (message == WM_INITDIALOG) {
    ctx = reinterpret_cast<DriverContext *>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    page = ctx != nullptr ? FindPageById(ctx, ctx->activePageId) : nullptr;
    if (page != nullptr) {
      page->window = hwnd;
      // Only the first page opened is recorded; later ones find the field already set.
      if (ctx->work != nullptr && ctx->work->firstPageId == 0) ctx->work->firstPageId = page->pageId;
    }
    SetupPageTable(ctx, nullptr);
  } else {
    ctx = ContextOf(hwnd);
    page = ctx != nullptr ? FindPageByHwnd(ctx, hwnd) : nullptr;
  }
  const bool usable = ctx != nullptr && ctx->work != nullptr;
  if (message == WM_COMMAND && usable) ctx->work->lastCommandId = LOWORD(wParam);
  // Done before the modules and handlers see the message, so a close they take over has still
  // released the guard.
  ClearPendingOnClose(ctx, message, wParam, lParam, 0);
  if (RouteCommandToModules(ctx, page, nullptr, message, wParam, lParam) == 1) {
    Refresh(ctx, page, 0);
    // Answering 0 for WM_PAINT lets the default dialog handling validate the window; otherwise the
    // paint message would keep coming back.
    return message == WM_PAINT ? 0 : 1;
  }
  PageSeams seams = GetPageSeams();
  switch (message) {
    case WM_TIMER:
      if (usable) OnHoverTipTimer(ctx, page, hwnd);
      return 0;
    case WM_NCPAINT:
    case WM_LBUTTONDBLCLK: return 0;
    case WM_INITDIALOG:
      if (page != nullptr && usable) InitPage(ctx, page, hwnd);
      return 1;
    case WM_COMMAND: return OnCommand(ctx, page, hwnd, wParam, lParam);
    case WM_CONTEXTMENU:
      HideTip(ctx, hwnd);
      if (reinterpret_cast<HWND>(wParam) != hwnd) {
        ShowControlHelp(hwnd, reinterpret_cast<HWND>(wParam), message);
      } else if (page != nullptr) {
        // WM_CONTEXTMENU already carries screen coordinates, so the point goes to the hit test
        // without conversion.
        Control *control = FindControlAtPoint(page, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (control != nullptr && (control->flags & CONTROL_FLAG_SERVICE) == 0)
          ShowControlHelp(hwnd, control->window, message);
      }
      return 1;
    case WM_PAINT:
      if (page != nullptr && page->window != nullptr) {
        if (seams.hasChangedSettings(ctx)) {
          Refresh(ctx, page, 0);
        } else {
          // BeginPaint supplies the rectangle to be repainted, and an empty one saves the refresh.
          PAINTSTRUCT paint;
          BeginPaint(hwnd, &paint);
          if (!IsRectEmpty(&paint.rcPaint)) Refresh(ctx, page, 0);
          EndPaint(hwnd, &paint);
        }
      }
      return 0;
    case WM_ERASEBKGND:
      HideTip(ctx, hwnd);
      if (page != nullptr && page->window != nullptr) Refresh(ctx, page, 0);
      return 0;
    case WM_NOTIFY: {
      bool answered = false;
      INT_PTR answer = 0;
      OnNotify(ctx, page, hwnd, reinterpret_cast<const NMHDR *>(lParam), &answered, &answer);
      if (answered) return answer;
      break;
    }
    case WM_HELP: {
      HideTip(ctx, hwnd);
      const HELPINFO *info = reinterpret_cast<const HELPINFO *>(lParam);
      if (info != nullptr) ShowControlHelp(hwnd, static_cast<HWND>(info->hItemHandle), WM_HELP);
      return 1;
    }
    case WM_RBUTTONDBLCLK:
      // Both keys must be down. The mask is 8 + 4 = 12: Ctrl alone leaves 8 and does not match,
      // and the mouse button bits are masked out.
      if (page != nullptr && (wParam & (MK_CONTROL | MK_SHIFT)) == (MK_CONTROL | MK_SHIFT)) {
        POINT point = ScreenPoint(hwnd, lParam);
        Control *control = FindControlAtPoint(page, point.x, point.y);
        if (control != nullptr && (control->flags & CONTROL_FLAG_SERVICE) != 0) {
          PageControlEvent event{page, control};
          NotifyModules(ctx, PAGE_EVENT_SERVICE_GESTURE, &event);
        }
      }
      return 0;
    case PAGE_MSG_DEFERRED_CONFLICT: {
      // The message was posted, so things may have changed since; it is dropped when the control
      // or its alert entry can no longer be found.
      Control *control = page != nullptr ? FindControlByDlgItem(ctx, page, LOWORD(wParam)) : nullptr;
      const RuleAlertEntry *alert = control != nullptr ? AlertOfControl(control, lParam) : nullptr;
      if (alert != nullptr) {
        seams.showConflictMessage(ctx, alert, hwnd);
        if (control->window != nullptr) SetFocus(control->window);
      }
      return 0;
    }
    case PAGE_MSG_LAY_OUT:
      if (usable) LayOutPage(ctx, hwnd);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: return OnMouse(ctx, page, hwnd, message, wParam, lParam);
    default: break;
  }
  return WalkControls(ctx, page, hwnd, message, wParam, lParam);
}

void LayOutPage(DriverContext *ctx, HWND pageWindow) {
  if (ctx == nullptr || ctx->work == nullptr || pageWindow == nullptr) return;
  Page *page = FindPageByHwnd(ctx, pageWindow);
  RECT client{};
  GetClientRect(pageWindow, &client);
  const LONG width = client.right - client.left - 3;
  const LONG height = client.bottom - client.top - 3;
  // The extents start at the available size, so a page that fits, or fits in one direction, keeps
  // a ratio of 1 there.
  LONG right = width, bottom = height;
  for (HWND child = GetWindow(pageWindow, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    // Passing a RECT as two points turns both corners from screen into page-client coordinates.
    MapWindowPoints(nullptr, pageWindow, reinterpret_cast<POINT *>(&r), 2);
    if (r.right > right) right = r.right;
    if (r.bottom > bottom) bottom = r.bottom;
  }
  if ((right > width || bottom > height) && right > 0 && bottom > 0) {
    for (HWND child = GetWindow(pageWindow, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r{};
      GetWindowRect(child, &r);
      MapWindowPoints(nullptr, pageWindow, reinterpret_cast<POINT *>(&r), 2);
      // Edges are scaled rather than sizes, so children that touch still touch. With a client
      // width of 403, width is 400; if the furthest child ends at 500, one from 250 to 500 moves
      // to 200 to 400.
      const int left = MulDiv(r.left, width, right), rightEdge = MulDiv(r.right, width, right);
      const int top = MulDiv(r.top, height, bottom), bottomEdge = MulDiv(r.bottom, height, bottom);
      MoveWindow(child, left, top, rightEdge - left, bottomEdge - top, TRUE);
    }
  }
  for (HWND child = GetWindow(pageWindow, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    if (page == nullptr || FindControlByHwnd(ctx, page, child) == nullptr) ShowWindow(child, SW_SHOW);
  // Marks made while the page was being set up are cleared before the first full refresh, which
  // therefore runs on an enabled page that is no longer initialising.
  EnableWindow(pageWindow, TRUE);
  ctx->work->pageInitialising = 0;
  ClearChangeMarks(ctx);
  Refresh(ctx, page, 1);
}

Control *FindControlAtPoint(Page *page, LONG x, LONG y) {
  if (page == nullptr || page->controls == nullptr) return nullptr;
  // Runs backwards, so of overlapping controls the later table entry wins. A count of 3 visits 2,
  // 1, 0, and a count of 0 visits none.
  for (SHORT c = page->controlCount; c-- > 0;) {
    Control *control = &page->controls[c];
    if (control->window == nullptr || (control->state & kHiddenMask) != 0) continue;
    RECT r{};
    if (!GetWindowRect(control->window, &r)) continue;
    // The right and bottom edges are outside, so a point on the border of two adjoining controls
    // belongs to one of them.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return control;
  }
  return nullptr;
}

void ClearPendingOnClose(DriverContext *ctx, UINT message, WPARAM wParam, LPARAM lParam, DWORD force) {
  if (ctx == nullptr) return;
  bool closing = force != 0;
  if (message == WM_NOTIFY && lParam != 0) {
    const UINT code = reinterpret_cast<const NMHDR *>(lParam)->code;
    // The PSN codes are negative numbers while the header's code is unsigned, hence the casts.
    closing = closing || code == static_cast<UINT>(PSN_APPLY) || code == static_cast<UINT>(PSN_RESET);
  }
  if (message == WM_COMMAND) {
    const WORD id = LOWORD(wParam);
    closing = closing || id == IDOK || id == IDCANCEL || id == IDYES || id == IDNO || id == IDCLOSE;
  }
  if (closing) GetPageSeams().clearTransactGuard(ctx);
}

void ShowControlHelp(HWND pageWindow, HWND controlWindow, UINT message) {
  if (pageWindow == nullptr || controlWindow == nullptr) return;
  DriverContext *ctx = ContextOf(pageWindow);
  if (ctx == nullptr) return;
  Page *page = FindPageByHwnd(ctx, pageWindow);
  Control *control = page != nullptr ? FindControlByHwnd(ctx, page, controlWindow) : nullptr;
  if (control == nullptr || (control->state & kHiddenMask) != 0) return;
  // WinHelp reads pairs of control id and help id up to a pair of zeros, so the last two entries
  // must stay 0.
  DWORD pairs[4] = {control->dlgItemId, control->helpId, 0, 0};
  const ULONG_PTR data = reinterpret_cast<ULONG_PTR>(pairs);
  if (message == WM_HELP)
    WinHelpW(controlWindow, HelpFile(ctx), HELP_WM_HELP, data);
  else
    WinHelpW(control->typeCode == 4 ? pageWindow : controlWindow, HelpFile(ctx), HELP_CONTEXTMENU, data);
}
