// The list box and drop-down list that offer a list feature's options: filled with the options
// that are not disabled, the bound value shown as the selection, and a pick written back
// (a hidden pick refused with its information text).
#include "controls/control_families.h"
#include "controls/control_types.h"
#include "drawing/pictures.h"
#include "platform/comctl.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "pages/option_tables.h"
#include "pages/hover_tip.h"
#include "pages/page_seams.h"
#include "pages/value_change.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "settings/resource_strings.h"
#include "settings/generated/setting_ids.h"
#include "settings/snapshots.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"

namespace {

// Offers a feature's options in list boxes and drop-down lists, draws their rows and writes picks
// back to the setting. The fill functions give each row its option id as item data, and selection,
// picking and drawing all work from that id. Disabled options get no row, while hidden ones are
// drawn greyed and can be refused when picked. Preset lists also use the row's text, as the key of
// the preset; picking or drawing a row applies that preset to the live settings under a snapshot
// that must be popped again.
constexpr DWORD kEventListPicked = 67;

// The list or combo messages a family uses.
struct ListMessages {
  UINT reset, add, setData, getData, getCount, getSel, setSel;
};
// The members are filled by position, so both tables must keep the order of ListMessages.
constexpr ListMessages kListBox{LB_RESETCONTENT, LB_ADDSTRING, LB_SETITEMDATA, LB_GETITEMDATA,
                                LB_GETCOUNT, LB_GETCURSEL, LB_SETCURSEL};
constexpr ListMessages kComboBox{CB_RESETCONTENT, CB_ADDSTRING, CB_SETITEMDATA, CB_GETITEMDATA,
                                 CB_GETCOUNT, CB_GETCURSEL, CB_SETCURSEL};

// The control must not be null; callers test it first.
const FeatureNode *ListFeature(const Control *c) {
  const FeatureNode *node = static_cast<const FeatureNode *>(c->ruleNode);
  if (node == nullptr || node->payload == nullptr) return nullptr;
  const WORD kind = static_cast<WORD>(GetFeatureNodeTypeWord(node) & 0xFFu);
  return kind == FEATURE_TYPE_PICK_ONE || kind == FEATURE_TYPE_PICK_MANY ? node : nullptr;
}

// Rebuilds the rows from nothing and leaves no selection, so callers select afterwards. The result
// 1 means the control could be filled, even if no option was allowed.
LONG_PTR Fill(DriverContext *ctx, Control *control, const ListMessages &m, bool ownerDrawn = false) {
  const FeatureNode *node = ListFeature(control);
  if (ctx == nullptr || node == nullptr || control->item == nullptr || control->window == nullptr) return 0;
  SendMessageW(control->window, m.reset, 0, 0);
  WCHAR name[KORV_SCRATCH_CHARS];
  for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr; o = o->next) {
    const WORD option = static_cast<WORD>(o->optionId & 0xFFFFu);
    if (option == 0) break;
    if (node->ruleRow != nullptr && IsOptionDisabled(node, option, ctx)) continue;
    name[0] = 0;
    if (!ownerDrawn) LoadResString(ctx, option, name, KORV_SCRATCH_CHARS, TRUE);
    const LRESULT row = SendMessageW(control->window, m.add, 0, reinterpret_cast<LPARAM>(name));
    // A row that could not be added has no index to attach the option id to. For the others the
    // returned index is used, because a sorted list may place the row elsewhere.
    if (row < 0) continue;
    SendMessageW(control->window, m.setData, static_cast<WPARAM>(row), option);
  }
  return 1;
}

// The first row carrying the value, -1 when none.
LRESULT FindRow(HWND window, const ListMessages &m, ULONGLONG value, bool sixteenBits) {
  const LRESULT count = SendMessageW(window, m.getCount, 0, 0);
  for (LRESULT row = 0; row < count; ++row) {
    ULONGLONG data = static_cast<ULONGLONG>(SendMessageW(window, m.getData, static_cast<WPARAM>(row), 0));
    ULONGLONG wanted = value;
    // A 16-bit setting may arrive with its sign extended while the row holds the plain word;
    // comparing the low 16 bits lets 0xFFFF match -1.
    if (sixteenBits) {
      data &= 0xFFFFu;
      wanted &= 0xFFFFu;
    }
    if (data == wanted) return row;
  }
  return -1;
}

void ShowSelection(DriverContext *ctx, Control *control, const ListMessages &m, bool sixteenBits) {
  if (ctx == nullptr || control->item == nullptr || control->window == nullptr) return;
  const LRESULT row = FindRow(control->window, m, GetControlValue(ctx, control), sixteenBits);
  // Selecting the same row again is avoided. With no matching row the call below passes -1, which
  // clears the selection.
  if (row >= 0 && SendMessageW(control->window, m.getSel, 0, 0) == row) return;
  SendMessageW(control->window, m.setSel, static_cast<WPARAM>(row), 0);
}

bool IsSixteenBit(const Control *control) {
  const DWORD type = ITEM_TYPE(control->item);
  return type == ITEM_TYPE_INT16 || type == ITEM_TYPE_UINT16;
}

// A hidden pick refused with the control's information text: true when it was.
bool RefuseHiddenPick(DriverContext *ctx, Page *page, Control *control, const ListMessages &m, ULONGLONG picked,
                      ULONGLONG old) {
  const FeatureNode *node = ListFeature(control);
  const WORD *info = GetControlExtraData(control, CONTROL_EXTRA_HIDDEN_OPTION);
  // The third word of the extra data switches the refusal on, and without an information text
  // there is nothing to tell the user; in both cases the pick goes through.
  if (node == nullptr || info == nullptr || info[2] == 0 || control->infoId == 0) return false;
  if (node->ruleRow == nullptr || !IsOptionHidden(node, static_cast<WORD>(picked), ctx)) return false;
  WCHAR text[KORV_SCRATCH_CHARS];
  LoadResString(ctx, control->infoId, text, KORV_SCRATCH_CHARS, TRUE);
  MessageBoxW(page->window, text, u"Information", MB_OK | MB_ICONINFORMATION);
  // The control has already moved to the picked row, so it is set back to the old value's row, or
  // to none when that value has no row.
  SendMessageW(control->window, m.setSel, static_cast<WPARAM>(FindRow(control->window, m, old, false)), 0);
  return true;
}

constexpr WORD kGreyedMask = 0x000Cu;  // the control's greyed state bits

bool IsGreyed(const Control *control) { return (control->state & kGreyedMask) != 0; }

// The hidden-option image of an owner-drawn row: the info record's image when the option is
// hidden and the record asks for the information, else 0.
WORD HiddenRowImage(DriverContext *ctx, const Control *control, WORD option) {
  const FeatureNode *node = ListFeature(control);
  const WORD *info = GetControlExtraData(control, CONTROL_EXTRA_HIDDEN_OPTION);
  // Needs both the request for information in info[2] and an image in info[4]; a 0 answer makes
  // the callers draw an ordinary row.
  if (node == nullptr || info == nullptr || info[2] == 0 || info[4] == 0 || node->ruleRow == nullptr) return 0;
  return IsOptionHidden(node, option, ctx) ? info[4] : 0;
}

// The row's text at x, vertically centred, clipped to the row and filling it with the
// background colour.
void DrawRowText(HDC dc, const RECT &row, LONG x, const WCHAR *text, int length) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text, length, &size);
  // Half of the free height goes above the text: a row 20 high with text 14 high starts it 3 below
  // the top.
  const LONG y = row.top + (row.bottom - row.top - size.cy) / 2;
  // ETO_OPAQUE fills the whole row with the DC's background colour. The caller must set that
  // colour first and draw images afterwards, or the text would paint over them.
  ExtTextOutW(dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &row, text, static_cast<UINT>(length), nullptr);
}

// An image drawn into the row's left square through the paint DC.
void DrawRowImage(DriverContext *ctx, Page *page, Control *control, HDC dc, const RECT &row, WORD image) {
  if (ctx->work == nullptr) return;
  // The side of the square is the row's height, which is also the indent the callers give the
  // text.
  const RECT square{row.left, row.top, row.left + (row.bottom - row.top), row.bottom};
  HDC saved = ctx->work->paintDc;
  // The picture code takes its DC from the work area, so the row's DC is lent to it for this one
  // call and the former one put back.
  ctx->work->paintDc = dc;
  DrawPreviewBitmap(ctx, page, control, nullptr, &square, MAKEINTRESOURCEW(image), 1, FALSE);
  ctx->work->paintDc = saved;
}

// The brush a list's WM_CTLCOLORLISTBOX answers with, through the page's result slot.
INT AnswerListColour(DriverContext *ctx, Page *page, Control *control, LPARAM lParam) {
  if (ctx->work == nullptr || page == nullptr || reinterpret_cast<HWND>(lParam) != control->window) return 0;
  HANDLE brush = IsGreyed(control) ? ctx->work->faceBrush : ctx->work->whiteBrush;
  SetWindowLongPtrW(page->window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(brush));
  return 1;
}

// The check list's setting of a row, 0 past the end of its list.
WORD CheckRowSetting(const Control *control, UINT row) {
  if (control->extra == nullptr) return 0;
  // The list ends at 0, so it is walked rather than indexed: a row beyond its end gives 0 instead
  // of reading past it. Entry n belongs to row n.
  for (UINT i = 0; control->extra[i] != 0; ++i)
    if (i == row) return control->extra[i];
  return 0;
}

void FillRow(HDC dc, const RECT &row, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &row, brush);
  DeleteObject(brush);
}

void FocusRow(HDC dc, const DRAWITEMSTRUCT *draw) {
  if ((draw->itemAction & ODA_FOCUS) != 0 || (draw->itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &draw->rcItem);
}

}  // namespace

LONG_PTR FillListBox(DriverContext *ctx, Page *, Control *control) {
  return control != nullptr ? Fill(ctx, control, kListBox) : 0;
}

LONG_PTR FillComboBox(DriverContext *ctx, Page *page, Control *control) {
  if (control == nullptr || Fill(ctx, control, kComboBox) == 0) return 0;
  // Filling resets the list and with it the selection, so the bound value has to be selected
  // again.
  RefreshComboSelection(ctx, page, control);
  return 1;
}

void RefreshListSelection(DriverContext *ctx, Page *, Control *control) {
  if (control != nullptr) ShowSelection(ctx, control, kListBox, false);
}

void RefreshComboSelection(DriverContext *ctx, Page *, Control *control) {
  // The item is tested here because IsSixteenBit reads its type.
  if (control != nullptr && control->item != nullptr) ShowSelection(ctx, control, kComboBox, IsSixteenBit(control));
}

INT OnComboSelChange(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM) {
  if (ctx == nullptr || page == nullptr || control == nullptr || control->window == nullptr) return 0;
  // Notifications from a page that is not the active one are ignored.
  if (GetHighWord(static_cast<DWORD>(wParam)) != CBN_SELCHANGE || page->pageId != ctx->activePageId) return 0;
  const LRESULT row = SendMessageW(control->window, CB_GETCURSEL, 0, 0);
  if (row < 0) return 0;
  const ULONGLONG old = GetControlValue(ctx, control);
  const ULONGLONG picked = static_cast<ULONGLONG>(SendMessageW(control->window, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
  // Checked before anything is stored, so a refused pick leaves the setting as it was. The 1 marks
  // the notification as handled.
  if (RefuseHiddenPick(ctx, page, control, kComboBox, picked, old)) return 1;
  // Picking the current value again changes nothing but still runs applyControlChange;
  // OnListSelChange just returns 0 in that case.
  if (picked == old) {
    GetPageSeams().applyControlChange(ctx, page, control, 0, 0);
    return 1;
  }
  ChangeControlValue(ctx, page, control, picked);
  // The value is read again because the change may not have taken effect; modules hear of a pick
  // only when the setting really differs.
  if (GetControlValue(ctx, control) != old) {
    // The event's parameter is the address of a control pointer, not the control itself.
    Control *event = control;
    NotifyModules(ctx, kEventListPicked, &event);
  }
  return 1;
}

INT OnListSelChange(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM) {
  if (ctx == nullptr || page == nullptr || control == nullptr || control->window == nullptr) return 0;
  if (GetHighWord(static_cast<DWORD>(wParam)) != LBN_SELCHANGE) return 0;
  const LRESULT row = SendMessageW(control->window, LB_GETCURSEL, 0, 0);
  if (row < 0) return 0;
  const ULONGLONG old = GetControlValue(ctx, control);
  const ULONGLONG picked = static_cast<ULONGLONG>(SendMessageW(control->window, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
  if (picked == old) return 0;
  if (RefuseHiddenPick(ctx, page, control, kListBox, picked, old)) return 1;
  ChangeControlValue(ctx, page, control, picked);
  return 1;
}

void RefreshOwnerDrawnCombo(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr || control->item == nullptr || control->window == nullptr) return;
  // Does nothing until the item carries a change mark, which spares the control needless messages.
  if ((control->item->marks & ITEM_MARK_CHANGED_MASK) == 0) return;
  const LRESULT row = FindRow(control->window, kComboBox, GetControlValue(ctx, control), IsSixteenBit(control));
  // Unlike ShowSelection, a value without a row leaves the present selection in place.
  if (row < 0 || SendMessageW(control->window, CB_GETCURSEL, 0, 0) == row) return;
  SendMessageW(control->window, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// The highlighted row of a dropped list arms its tip, placed at the list's right edge one row
// below its bottom.
static void ShowDroppedItemTip(DriverContext *ctx, Page *page, Control *control, const DRAWITEMSTRUCT *draw) {
  // The closed field of a combo box is drawn through the same message and marked ODS_COMBOBOXEDIT;
  // it gets no tip, nor does a list that is not dropped.
  if (page == nullptr || page->window == nullptr || (draw->itemState & ODS_COMBOBOXEDIT) != 0 ||
      SendMessageW(draw->hwndItem, CB_GETDROPPEDSTATE, 0, 0) == 0)
    return;
  RECT list{};
  if (SendMessageW(draw->hwndItem, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list)) == 0) return;
  POINT at{list.right, list.bottom + (draw->rcItem.bottom - draw->rcItem.top)};
  // The dropped rectangle is in screen coordinates, while the tip is placed relative to the page.
  ScreenToClient(page->window, &at);
  GetPageSeams().showHoverTip(ctx, control, page->window, at.x, at.y, static_cast<INT>(draw->itemID));
}

// Paints in a fixed order: background colour, then the text, which fills the row, then the image
// over its left square, and the focus rectangle last. Grey state wins over selection in the choice
// of colours.
INT DrawComboItem(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_DRAWITEM || ctx == nullptr || control == nullptr || lParam == 0) return 0;
  const DRAWITEMSTRUCT *draw = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
  if (draw->hDC == nullptr || (control->window != nullptr && draw->hwndItem != control->window)) return 0;
  HDC dc = draw->hDC;
  const bool greyed = IsGreyed(control);
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  // Stays CLR_INVALID when the row is not painted, so that the end knows whether there is a
  // background colour to restore.
  COLORREF oldBack = CLR_INVALID;
  // An itemID of -1 stands for an empty combo box; it has no text or data to ask for, only a focus
  // rectangle.
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0 && draw->itemID != static_cast<UINT>(-1)) {
    oldBack = SetBkColor(dc, GetSysColor(greyed ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (selected) ShowDroppedItemTip(ctx, page, control, draw);
    WCHAR text[KORV_SCRATCH_CHARS] = {};
    // CB_GETLBTEXT takes no buffer size, so the length is asked first. A text that would not fit
    // with its terminator is left empty.
    const LRESULT length = SendMessageW(draw->hwndItem, CB_GETLBTEXTLEN, draw->itemID, 0);
    if (length >= 0 && length < KORV_SCRATCH_CHARS)
      SendMessageW(draw->hwndItem, CB_GETLBTEXT, draw->itemID, reinterpret_cast<LPARAM>(text));
    int count = 0;
    while (count < KORV_SCRATCH_CHARS - 1 && text[count] != 0) ++count;
    const RECT &row = draw->rcItem;
    const LONG height = row.bottom - row.top;
    const WORD hiddenImage = HiddenRowImage(ctx, control, static_cast<WORD>(draw->itemData & 0xFFFFu));
    // The image for a hidden option takes precedence over the option's own picture, and its text
    // is grey even when the row is selected.
    if (hiddenImage != 0) {
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      DrawRowText(dc, row, row.left + height, text, count);
      DrawRowImage(ctx, page, control, dc, row, hiddenImage);
    } else {
      const WORD image = GetOptionPicture(control, static_cast<DWORD>(draw->itemData & 0xFFFFu));
      SetTextColor(dc, GetSysColor(greyed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      // Without a picture the text starts at the left edge; with one it starts a row's height
      // further in.
      DrawRowText(dc, row, image != 0 ? row.left + height : row.left, text, count);
      if (image != 0) DrawRowImage(ctx, page, control, dc, row, image);
    }
  }
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  if (oldBack != CLR_INVALID) SetBkColor(dc, oldBack);
  // DrawFocusRect inverts pixels. A pass for ODA_FOCUS alone does not repaint the row, so the same
  // call draws the rectangle when the focus arrives and removes it when it leaves.
  if ((draw->itemAction & ODA_FOCUS) != 0 || (draw->itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &draw->rcItem);
  return 1;
}

LONG_PTR FillOwnerDrawnList(DriverContext *ctx, Page *page, Control *control) {
  // The last argument skips loading the option names, so the rows are added with an empty text.
  if (control == nullptr || Fill(ctx, control, kListBox, true) == 0) return 0;
  RefreshListSelection(ctx, page, control);
  return 1;
}

INT DrawListItem(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM, LPARAM lParam) {
  if (ctx == nullptr || control == nullptr || lParam == 0) return 0;
  if (message == WM_CTLCOLORLISTBOX) return AnswerListColour(ctx, page, control, lParam);
  if (message != WM_DRAWITEM) return 0;
  const DRAWITEMSTRUCT *draw = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
  if (draw->hDC == nullptr || draw->itemID == static_cast<UINT>(-1)) return 0;
  HDC dc = draw->hDC;
  const RECT &row = draw->rcItem;
  const bool greyed = IsGreyed(control);
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  const COLORREF back = GetSysColor(greyed ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  // The whole row is filled first, since a picture need not cover it.
  FillRow(dc, row, back);
  const WORD option = static_cast<WORD>(draw->itemData & 0xFFFFu);
  // With this flag the row shows the option's picture instead of its text.
  if ((control->flags & 0x8000000u) != 0 && ctx->work != nullptr) {
    const COLORREF saved = ctx->work->pictureBackColor;
    // The picture code reads its background from the work area, so it gets the row's colour for
    // this call and the former value comes back after it.
    ctx->work->pictureBackColor = back;
    DrawBitmapThemed(ctx, page, control, dc, &row, 0, 0, MAKEINTRESOURCEW(option), 9, FALSE);
    ctx->work->pictureBackColor = saved;
  } else {
    WCHAR text[KORV_SCRATCH_CHARS] = {};
    // LB_GETTEXT has no bound of its own, so only a text shorter than the buffer is fetched.
    const LRESULT length = SendMessageW(draw->hwndItem, LB_GETTEXTLEN, draw->itemID, 0);
    if (length >= 0 && length < KORV_SCRATCH_CHARS)
      SendMessageW(draw->hwndItem, LB_GETTEXT, draw->itemID, reinterpret_cast<LPARAM>(text));
    int count = 0;
    while (count < KORV_SCRATCH_CHARS - 1 && text[count] != 0) ++count;
    const COLORREF oldBack = SetBkColor(dc, back);
    const WORD hiddenImage = HiddenRowImage(ctx, control, option);
    if (hiddenImage != 0) {
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      DrawRowText(dc, row, row.left + (row.bottom - row.top), text, count);
      DrawRowImage(ctx, page, control, dc, row, hiddenImage);
    } else {
      SetTextColor(dc, GetSysColor(greyed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      DrawRowText(dc, row, row.left, text, count);
    }
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    SetBkColor(dc, oldBack);
  }
  FocusRow(dc, draw);
  return 1;
}

// Each row stands for a setting of its own, found through CheckRowSetting, rather than for a value
// of one shared setting. A click or the space bar toggles it, and drawing reads the setting back,
// so no check state is kept in the list.
INT OnCheckListMessage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (ctx == nullptr || page == nullptr || control == nullptr) return 0;
  if (message == WM_CTLCOLORLISTBOX) return AnswerListColour(ctx, page, control, lParam);
  if ((message == WM_CHAR && wParam == VK_SPACE) || message == WM_LBUTTONUP) {
    if (IsGreyed(control) || control->window == nullptr) return 0;
    // The list box selects a row when the button goes down, so by the time it is released the
    // current row is the clicked one.
    const LRESULT row = SendMessageW(control->window, LB_GETCURSEL, 0, 0);
    const WORD setting = row >= 0 ? CheckRowSetting(control, static_cast<UINT>(row)) : 0;
    if (setting == 0) return 0;
    // Any nonzero value counts as set and goes to 0; 0 goes to 1.
    SetSettingValue(ctx, setting, GetSettingValue(ctx, setting, nullptr) == 0 ? 1 : 0);
    InvalidateRect(control->window, nullptr, TRUE);
    // Tells the property sheet, the page's parent, that the page has unsaved changes, which
    // enables its Apply button.
    SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
    return 0;
  }
  if (message != WM_DRAWITEM || lParam == 0) return 0;
  const DRAWITEMSTRUCT *draw = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
  if (draw->hDC == nullptr || draw->itemID == static_cast<UINT>(-1)) return 0;
  HDC dc = draw->hDC;
  const RECT &row = draw->rcItem;
  // The setting is found by the row's position and the name by its item data, so rows must stand
  // in the order of the control's extra list.
  const WORD setting = CheckRowSetting(control, draw->itemID);
  const bool set = setting != 0 && GetSettingValue(ctx, setting, nullptr) != 0;
  const WORD option = static_cast<WORD>(draw->itemData & 0xFFFFu);
  const FeatureNode *node = ListFeature(control);
  const bool dim = IsGreyed(control) || (node != nullptr && node->ruleRow != nullptr && IsOptionHidden(node, option, ctx));
  const COLORREF back = GetSysColor(dim ? COLOR_BTNFACE : COLOR_WINDOW);
  FillRow(dc, row, back);
  WCHAR name[KORV_SCRATCH_CHARS];
  LoadResString(ctx, option, name, KORV_SCRATCH_CHARS, TRUE);
  int count = 0;
  while (count < KORV_SCRATCH_CHARS - 1 && name[count] != 0) ++count;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const COLORREF oldBack = SetBkColor(dc, back);
  const COLORREF oldText = SetTextColor(dc, GetSysColor(dim ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  // Two text heights are left free at the left for the check picture.
  DrawRowText(dc, row, row.left + 2 * metrics.tmHeight, name, count);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  const WORD image = dim ? (set ? 7004 : 7002) : (set ? 7003 : 7001);
  // Comes after the text, whose opaque background would otherwise cover the picture.
  DrawBitmapThemed(ctx, page, control, dc, &row, row.left, row.top, MAKEINTRESOURCEW(image), 1, FALSE);
  FocusRow(dc, draw);
  return 1;
}

LONG_PTR FillPresetList(DriverContext *ctx, Page *page, Control *control) {
  const FeatureNode *node = control != nullptr ? ListFeature(control) : nullptr;
  if (ctx == nullptr || node == nullptr || control->item == nullptr || control->window == nullptr) return 0;
  SendMessageW(control->window, LB_RESETCONTENT, 0, 0);
  const LRESULT presets = static_cast<LRESULT>(GetPresetCount(ctx));
  WCHAR key[KORV_SCRATCH_CHARS];
  for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr; o = o->next) {
    // Counts rows actually added, not options visited, so a disabled option does not use up a
    // preset. With 3 presets and the second option disabled, the options 1, 3 and 4 get rows.
    if (SendMessageW(control->window, LB_GETCOUNT, 0, 0) >= presets) break;
    const WORD option = static_cast<WORD>(o->optionId & 0xFFFFu);
    if (option == 0) break;
    if (node->ruleRow != nullptr && IsOptionDisabled(node, option, ctx)) continue;
    // The row's text is the preset's key, not its display name. ApplyPresetByKey and
    // ReadPresetListItemText both work from it, so it must not be changed for display.
    LoadResString(ctx, option, key, KORV_SCRATCH_CHARS, FALSE);
    const LRESULT row = SendMessageW(control->window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
    if (row < 0) continue;
    SendMessageW(control->window, LB_SETITEMDATA, static_cast<WPARAM>(row), option);
  }
  RefreshListSelection(ctx, page, control);
  return 1;
}

void ReadPresetListItemText(DriverContext *ctx, const Control *list, INT row, DWORD kind, LPWSTR buffer,
                            DWORD capacity) {
  if (buffer == nullptr || capacity == 0) return;
  // Emptied before the other checks, so every early return below leaves the caller an empty text.
  buffer[0] = 0;
  if (capacity > PRESET_PATH_CHARS) capacity = PRESET_PATH_CHARS;
  if (ctx == nullptr || list == nullptr || list->window == nullptr || row < 0 || (kind != 1 && kind != 2)) return;
  // The 8 extra characters hold the longer suffix, "Comment", with its terminator behind the
  // longest key accepted below.
  WCHAR key[KORV_SCRATCH_CHARS + 8] = {};
  const LRESULT length = SendMessageW(list->window, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  // Covers LB_ERR, which is negative, as well as an empty key and one too long for the buffer.
  if (length <= 0 || length >= KORV_SCRATCH_CHARS) return;
  SendMessageW(list->window, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(key));
  const char16_t *suffix = kind == 1 ? u"Name" : u"Comment";
  size_t at = 0;
  while (at < KORV_SCRATCH_CHARS && key[at] != 0) ++at;
  // Joins key and suffix into the entry's name: a row "P1" is looked up as "P1Name" for kind 1 and
  // "P1Comment" for kind 2.
  for (size_t i = 0; suffix[i] != 0 && at + 1 < sizeof(key) / sizeof(key[0]); ++i) key[at++] = suffix[i];
  key[at] = 0;
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr || section[0] == 0) return;
  ReadIniString(section, key, u"", buffer, capacity, store);
}

// Tries the picked preset on the live settings and keeps it only if applyControlChange accepts it;
// otherwise the first row's preset is applied instead. Each of the two outcomes pops the snapshot
// once, which keeps pushes and pops balanced.
INT OnPresetListSelChange(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM) {
  if (ctx == nullptr || page == nullptr || control == nullptr || control->window == nullptr || control->item == nullptr)
    return 0;
  if (GetHighWord(static_cast<DWORD>(wParam)) != LBN_SELCHANGE) return 0;
  HWND list = control->window;
  const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (row < 0) return 0;
  WCHAR key[KORV_SCRATCH_CHARS] = {};
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length >= 0 && length < KORV_SCRATCH_CHARS)
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(key));
  SyncPresetCache(ctx, nullptr, PRESET_CACHE_FREE);
  // Must come before the preset is applied, since it holds the settings to return to.
  PushSettingsSnapshot(ctx);
  ApplyPresetByKey(ctx, key);
  // Set after the preset, so the list's own setting ends up naming the picked row whatever the
  // preset wrote.
  SetControlValue(ctx, control, static_cast<ULONGLONG>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)));
  if (GetPageSeams().applyControlChange(ctx, page, control, 0, 0) != 0) {
    // A nonzero answer means the preset was refused. TRUE brings back the settings saved above
    // before the fallback is applied.
    PopSettingsSnapshot(ctx, TRUE);
    MessageBeep(0xFFFFFFFFu);
    WCHAR first[KORV_SCRATCH_CHARS] = {};
    const LRESULT firstLength = SendMessageW(list, LB_GETTEXTLEN, 0, 0);
    if (firstLength >= 0 && firstLength < KORV_SCRATCH_CHARS)
      SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
    // The fallback is not passed through applyControlChange; its rules run below only when one of
    // the two settings is nonzero.
    ApplyPresetByKey(ctx, first);
    SetControlValue(ctx, control, static_cast<ULONGLONG>(SendMessageW(list, LB_GETITEMDATA, 0, 0)));
    if (GetSettingValue(ctx, kQdmHiddenFunc13, nullptr) != 0 || GetSettingValue(ctx, kQdmHiddenFunc14, nullptr) != 0)
      GetPageSeams().applyRuleTransact(ctx, page, control->ruleNode, control->builtInFunc);
    // Selecting by message raises no LBN_SELCHANGE, so this handler is not entered again.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
  } else {
    // FALSE drops the snapshot and keeps the preset's settings.
    PopSettingsSnapshot(ctx, FALSE);
  }
  // A preset can change settings shown by other controls, so the whole page is refreshed on both
  // paths.
  GetPageSeams().refreshPage(ctx, page, 1);
  return 1;
}

// Draws a preset as its name below the linked control's picture. That picture is painted from the
// live settings, so the row's preset is applied for the time of drawing and then undone.
INT DrawPresetListItem(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_DRAWITEM || ctx == nullptr || ctx->work == nullptr || control == nullptr || lParam == 0) return 0;
  const DRAWITEMSTRUCT *draw = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
  if (draw->hDC == nullptr) return 0;
  HDC dc = draw->hDC;
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0 && draw->itemID != static_cast<UINT>(-1)) {
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    PushSettingsSnapshot(ctx);
    WCHAR key[KORV_SCRATCH_CHARS] = {};
    const LRESULT length = SendMessageW(draw->hwndItem, LB_GETTEXTLEN, draw->itemID, 0);
    if (length >= 0 && length < KORV_SCRATCH_CHARS)
      SendMessageW(draw->hwndItem, LB_GETTEXT, draw->itemID, reinterpret_cast<LPARAM>(key));
    static const DWORD kKept[] = {kDmDefaultSource, kQdmMediaType, kQdmOutputTrayID, kDmColor};
    ULONGLONG kept[4];
    // Read before the preset overwrites them, so these are the user's present values.
    for (int i = 0; i < 4; ++i) kept[i] = GetSettingValue(ctx, kKept[i], nullptr);
    ApplyPresetByKey(ctx, key);
    // A selected row that is merely repainted shows the user's present values of these four
    // settings. When the selection itself is changing, the preset's own values are shown.
    if (selected && (draw->itemAction & ODA_SELECT) == 0)
      for (int i = 0; i < 4; ++i) SetSettingValue(ctx, kKept[i], kept[i]);
    // Runs after the kept values are back, so the rules work on the settings the picture will
    // show.
    GetPageSeams().applyRuleTransact(ctx, page, control->ruleNode, control->builtInFunc);
    if (draw->itemData != 0) {
      const bool greyed = IsGreyed(control);
      const COLORREF back = greyed ? GetSysColor(COLOR_BTNFACE) : selected ? GetSysColor(COLOR_HIGHLIGHT) : RGB(255, 255, 255);
      const DWORD savedBack = ctx->work->pictureBackColor;
      ctx->work->pictureBackColor = back;
      // The name lies in the work area's shared scratch text, so it is drawn before the preview is
      // painted.
      WCHAR *name = ctx->work->scratchText;
      ReadPresetListItemText(ctx, control, static_cast<INT>(draw->itemID), 1, name, KORV_SCRATCH_CHARS);
      const COLORREF text = greyed ? GetSysColor(COLOR_GRAYTEXT) : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0);
      HGDIOBJ font = page != nullptr ? reinterpret_cast<HGDIOBJ>(SendMessageW(page->window, WM_GETFONT, 0, 0)) : nullptr;
      HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
      FillRow(dc, draw->rcItem, back);
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      RECT band = draw->rcItem;
      // The band for the name is the text height plus 4, measured up from the row's bottom: with
      // text 16 high and a bottom of 120 it begins at 100.
      band.top = band.bottom - (metrics.tmHeight + 4);
      const COLORREF oldText = SetTextColor(dc, text);
      const COLORREF oldBack = SetBkColor(dc, back);
      DrawTextW(dc, name, -1, &band, DT_END_ELLIPSIS | DT_NOPREFIX | DT_CENTER);
      SetBkColor(dc, oldBack);
      SetTextColor(dc, oldText);
      // The page's font belongs to the page, so it is only selected out again, not deleted.
      if (oldFont != nullptr) SelectObject(dc, oldFont);
      // The preset's settings as the linked picture shows them, above the name.
      Control *preview = control->linkId != 0
                             ? FindControlByDlgItem(ctx, nullptr, static_cast<DWORD>(static_cast<WORD>(control->linkId)))
                             : nullptr;
      RECT rest = draw->rcItem;
      rest.bottom = band.top;
      // Skipped when the name leaves no height above it. Since a DC is passed, PaintGraphicValue
      // keeps the row's background colour set above.
      if (preview != nullptr && rest.bottom > rest.top) PaintGraphicValue(ctx, page, preview, dc, &rest);
      ctx->work->pictureBackColor = savedBack;
    }
    // Pairs with the push above on every way through this block. TRUE restores the user's
    // settings; without it, merely drawing the list would leave the last drawn preset in force.
    PopSettingsSnapshot(ctx, TRUE);
  }
  FocusRow(dc, draw);
  return 1;
}
