// The font substitution module's page half: the list of TrueType faces with the device font
// each is printed with, the device fonts to choose from and the Default button; each choice
// rebuilds the context's substitution table.
#include "modules/font_substitution_pages.h"

#include "controls/control_types.h"
#include "modules/modules.h"
#include "persistence/font_store.h"
#include "platform/comctl.h"
#include "settings/font_lists.h"
#include "settings_item.h"

namespace {

// The fields that show the selected TrueType face (one on each page).
constexpr WORD kFaceFields[] = {2383, 2291};
// The face part a field and a column show.
constexpr DWORD kShownChars = 32;

// Keeps two lists in step: rows of fixed-position text pairing a face with a device font, and the
// device fonts themselves. Selecting a face row shows its face and selects its device font;
// selecting a device font rewrites that row's device part, and RebuildFontSubstitutionTable then
// reads the rows back from the window. The list's text is therefore the working state, and a row
// must be complete before the rebuild. Either list may be a combo box or a list box, so row access
// goes through a message table picked from the window's class.
WORD LowWord(WPARAM w) { return static_cast<WORD>(w & 0xFFFFu); }
WORD HighWord(WPARAM w) { return static_cast<WORD>((w >> 16) & 0xFFFFu); }

// The messages of a list: the sample's lists are drop-down combos, others may be list boxes.
struct RowMessages {
  UINT add, insert, remove, reset, count, current, select, text, length;
};
constexpr RowMessages kListBox = {LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT,
                                  LB_GETCURSEL, LB_SETCURSEL,    LB_GETTEXT,      LB_GETTEXTLEN};
constexpr RowMessages kComboBox = {CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCOUNT,
                                   CB_GETCURSEL, CB_SETCURSEL,    CB_GETLBTEXT,    CB_GETLBTEXTLEN};

// Exact, case-sensitive match on the class name. "ComboBoxEx32" still has an E where "ComboBox"
// ends and so counts as a list box, as does the empty name left when GetClassNameW fails.
const RowMessages &MessagesOf(HWND window) {
  WCHAR name[16] = {};
  GetClassNameW(window, name, 16);
  const WCHAR *combo = u"ComboBox";
  DWORD i = 0;
  while (combo[i] != 0 && name[i] == combo[i]) ++i;
  return combo[i] == 0 && name[i] == 0 ? kComboBox : kListBox;
}

// Row `i`'s text into `out` (SUBSTITUTION_LINE_CHARS); FALSE when it does not fit or is none.
bool RowText(HWND window, INT i, WCHAR *out) {
  const RowMessages &m = MessagesOf(window);
  out[0] = 0;
  const LRESULT length = SendMessageW(window, m.length, static_cast<WPARAM>(i), 0);
  // A negative length is the control's error result. A length equal to the buffer size is refused
  // too, because the terminating zero needs a place; out is then the empty string.
  if (length < 0 || length >= static_cast<LRESULT>(SUBSTITUTION_LINE_CHARS)) return false;
  SendMessageW(window, m.text, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(out));
  out[length] = 0;
  return true;
}

bool SameText(const WCHAR *a, const WCHAR *b) {
  for (;; ++a, ++b) {
    if (*a != *b) return false;
    if (*a == 0) return true;
  }
}

Control *PageControl(DriverContext *ctx, Page *page, WORD id) { return FindControlByDlgItem(ctx, page, id); }

bool Disabled(const Control *control) {
  // Bits 2 and 3 of the state must equal 1: state 4 is disabled by this test, state 8 is not. A
  // window disabled through Windows counts as well.
  return ((control->state >> 2) & 3u) == 1u || (control->window != nullptr && !IsWindowEnabled(control->window));
}

// The first characters of a line's face into both face fields.
void ShowFace(Page *page, const WCHAR *line) {
  if (page->window == nullptr) return;
  // Room for 32 characters and the terminator; the loop stops earlier on a shorter line.
  WCHAR face[kShownChars + 1];
  DWORD n = 0;
  for (; n < kShownChars && line[n] != 0; ++n) face[n] = line[n];
  face[n] = 0;
  // Both ids are tried on whichever page this is; SetDlgItemTextW simply fails for an id the
  // dialog lacks.
  for (WORD id : kFaceFields) SetDlgItemTextW(page->window, id, face);
}

void NotifySheetChanged(Page *page) {
  // PSM_CHANGED tells the property sheet that this page has unsaved changes, which enables its
  // Apply button.
  if (page->window != nullptr)
    SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
}

// The device-font line naming the substitution line's device part selected; a disabled
// device list is scrolled so that it shows at the top.
void ShowDeviceOfLine(DriverContext *ctx, Page *page, const WCHAR *line) {
  Control *devices = PageControl(ctx, page, FONT_DEVICE_LIST);
  if (devices == nullptr || devices->window == nullptr) return;
  WCHAR face[32];
  WCHAR device[32];
  ParseSubstitutionLine(line, SUBSTITUTION_LINE_CHARS, face, device);
  const RowMessages &m = MessagesOf(devices->window);
  const INT count = static_cast<INT>(SendMessageW(devices->window, m.count, 0, 0));
  WCHAR text[SUBSTITUTION_LINE_CHARS];
  for (INT i = 0; i < count; ++i) {
    // The match is on the complete text and is case-sensitive. If no row matches, the loop ends
    // and the previous selection stays.
    if (!RowText(devices->window, i, text) || !SameText(text, device)) continue;
    // Selecting by message sends no LBN_SELCHANGE, so showing the font does not run OnDeviceChosen
    // and rebuild the table.
    SendMessageW(devices->window, m.select, static_cast<WPARAM>(i), 0);
    if (Disabled(devices)) SendMessageW(devices->window, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);
    return;
  }
}

INT StartSubstitutionList(DriverContext *ctx, Page *page, Control *list) {
  if (list->window == nullptr) return 1;
  // Drawing is off while rows are added, which avoids a repaint per row. It must be turned on
  // again, and the invalidation at the end paints what was held back.
  SendMessageW(list->window, WM_SETREDRAW, FALSE, 0);
  FillSubstitutionList(ctx, list);
  SendMessageW(list->window, WM_SETREDRAW, TRUE, 0);
  const RowMessages &m = MessagesOf(list->window);
  SendMessageW(list->window, m.select, 0, 0);
  WCHAR line[SUBSTITUTION_LINE_CHARS];
  if (RowText(list->window, 0, line)) ShowFace(page, line);
  Control *devices = PageControl(ctx, page, FONT_DEVICE_LIST);
  if (devices != nullptr && devices->window != nullptr) {
    SendMessageW(devices->window, LB_SETTOPINDEX, 0, 0);
    // An index of -1 clears the selection, so no device font appears chosen until the user selects
    // a face.
    SendMessageW(devices->window, MessagesOf(devices->window).select, static_cast<WPARAM>(-1), 0);
  }
  InvalidateRect(list->window, nullptr, TRUE);
  return 1;
}

INT StartDeviceList(DriverContext *ctx, Control *devices) {
  if (devices->window == nullptr) return 1;
  const RowMessages &m = MessagesOf(devices->window);
  SendMessageW(devices->window, WM_SETREDRAW, FALSE, 0);
  SendMessageW(devices->window, m.reset, 0, 0);
  const DWORD count = GetDeviceFontCount(ctx);
  for (DWORD i = 0; i < count; ++i) {
    const WCHAR *name = GetDeviceFontNameByIndex(ctx, i);
    // Windows marks the vertical-writing variant of a font with a leading @. Because those and
    // null names are skipped, a row number need not equal the device font's index; the code that
    // uses these rows works by text.
    if (name == nullptr || name[0] == u'@') continue;
    SendMessageW(devices->window, m.add, 0, reinterpret_cast<LPARAM>(name));
  }
  SendMessageW(devices->window, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(devices->window, nullptr, TRUE);
  return 1;
}

// A device font chosen for the selected line: the line rebuilt, the table installed.
INT OnDeviceChosen(DriverContext *ctx, Page *page, Control *devices) {
  Control *list = PageControl(ctx, page, FONT_SUBSTITUTION_LIST);
  if (list == nullptr || list->window == nullptr || devices->window == nullptr) return 1;
  const RowMessages &lm = MessagesOf(list->window);
  const RowMessages &dm = MessagesOf(devices->window);
  const INT line = static_cast<INT>(SendMessageW(list->window, lm.current, 0, 0));
  const INT device = static_cast<INT>(SendMessageW(devices->window, dm.current, 0, 0));
  WCHAR old[SUBSTITUTION_LINE_CHARS];
  WCHAR font[SUBSTITUTION_LINE_CHARS];
  if (line < 0 || device < 0 || !RowText(list->window, line, old) || !RowText(devices->window, device, font)) return 1;
  WCHAR face[32];
  WCHAR ignored[32];
  ParseSubstitutionLine(old, SUBSTITUTION_LINE_CHARS, face, ignored);
  // The first 34 characters kept: the face as the line shows it, then the new device font.
  WCHAR rebuilt[SUBSTITUTION_LINE_CHARS];
  DWORD at = 0;
  for (; at < SUBSTITUTION_DEVICE_START && old[at] != 0; ++at) rebuilt[at] = old[at];
  // A line shorter than the device column is filled with spaces so that the font starts at its
  // fixed position: an old line of 10 characters gets 24 spaces, and the name begins at index 34.
  for (; at < SUBSTITUTION_DEVICE_START; ++at) rebuilt[at] = u' ';
  // At most 31 characters are copied, which with a terminator fits the 32-character device buffers
  // used for parsing. The last condition leaves room for the zero written after the loop.
  for (DWORD i = 0; font[i] != 0 && i < 31 && at + 1 < SUBSTITUTION_LINE_CHARS; ++i) rebuilt[at++] = font[i];
  rebuilt[at] = 0;
  // Neither kind of list has a message to replace a row's text, so the row is removed and inserted
  // at the same index. Removing it drops the selection, hence the select that follows.
  SendMessageW(list->window, lm.remove, static_cast<WPARAM>(line), 0);
  SendMessageW(list->window, lm.insert, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(rebuilt));
  SendMessageW(list->window, lm.select, static_cast<WPARAM>(line), 0);
  // Has to follow the insertion, since the table is built from the list window's contents.
  RebuildFontSubstitutionTable(ctx, list->window);
  NotifySheetChanged(page);
  return 1;
}

INT OnDefaultButton(DriverContext *ctx, Page *page) {
  // The table is emptied before the list is attached and the page refreshed, so that both work
  // from the new state.
  SetFontSubstitutionTable(ctx, 0, nullptr);
  Control *list = PageControl(ctx, page, FONT_SUBSTITUTION_LIST);
  if (list != nullptr) AttachControl(ctx, page, list);
  NotifySheetChanged(page);
  const ModulePageServices *services = GetModulePageServices();
  if (services->refreshPage != nullptr) services->refreshPage(ctx, page, 1);
  return 1;
}

// One row of either list: the face column (and for the substitution list a rule and the
// device column) in the colours of the list's state.
INT DrawRow(const Control *control, const DRAWITEMSTRUCT *draw) {
  if (draw == nullptr || draw->hDC == nullptr) return 0;
  HDC dc = draw->hDC;
  const RECT &row = draw->rcItem;
  const bool disabled = Disabled(control);
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  // CLR_INVALID marks that no background colour was replaced, so a focus-only call has nothing to
  // restore.
  COLORREF oldBack = CLR_INVALID;
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
    const int back = disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    const int fore = disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    oldBack = SetBkColor(dc, GetSysColor(back));
    SetTextColor(dc, GetSysColor(fore));
    // With no text and ETO_OPAQUE this call just fills the row with the background colour.
    ExtTextOutW(dc, row.left, row.top, ETO_OPAQUE, &row, nullptr, 0, nullptr);
    WCHAR text[SUBSTITUTION_LINE_CHARS] = {};
    // An itemID of -1 means the list is empty; the text then stays blank and only the colours are
    // drawn.
    if (draw->itemID != static_cast<UINT>(-1)) RowText(draw->hwndItem, static_cast<INT>(draw->itemID), text);
    UINT faceChars = 0;
    while (faceChars < kShownChars && text[faceChars] != 0) ++faceChars;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const LONG y = row.top + ((row.bottom - row.top) - metrics.tmHeight) / 2;
    const bool twoColumns = control->dlgItemId == FONT_SUBSTITUTION_LIST;
    const LONG middle = (row.left + row.right) / 2;
    RECT faceBox = row;
    // For a row from 0 to 200 the middle is 100: the face is clipped at 99, the rule stands at x =
    // 99, and the device box starts at 100 with its text at 101.
    if (twoColumns) faceBox.right = middle - 1;
    ExtTextOutW(dc, row.left, y, ETO_CLIPPED | ETO_OPAQUE, &faceBox, text, faceChars, nullptr);
    if (twoColumns) {
      MoveToEx(dc, middle - 1, row.top, nullptr);
      LineTo(dc, middle - 1, row.bottom);
      WCHAR face[32];
      WCHAR device[32];
      ParseSubstitutionLine(text, SUBSTITUTION_LINE_CHARS, face, device);
      UINT deviceChars = 0;
      while (device[deviceChars] != 0) ++deviceChars;
      RECT deviceBox{middle, row.top, row.right, row.bottom};
      ExtTextOutW(dc, middle + 1, y, ETO_CLIPPED | ETO_OPAQUE, &deviceBox, device, deviceChars, nullptr);
      MoveToEx(dc, row.left, row.bottom - 1, nullptr);
      LineTo(dc, row.right, row.bottom - 1);
    }
  }
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  if (oldBack != CLR_INVALID) SetBkColor(dc, oldBack);
  // DrawFocusRect inverts pixels, so drawing it a second time removes it. A focus-only action
  // therefore both shows and clears the frame.
  if ((draw->itemAction & ODA_FOCUS) != 0 || (draw->itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &row);
  return 1;
}

}  // namespace

DWORD FillSubstitutionList(DriverContext *ctx, Control *list) {
  if (ctx == nullptr || list == nullptr || list->window == nullptr) return 0;
  // Emptied first, so filling again does not add the faces twice.
  SendMessageW(list->window, MessagesOf(list->window).reset, 0, 0);
  WCHAR line[SUBSTITUTION_LINE_CHARS];
  // The record and the line buffer live on this stack frame. That works because EnumFontFamiliesW
  // makes its callbacks before it returns.
  FontEnumRecord record{ctx, list, line};
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  if (dc != nullptr) {
    EnumFontFamiliesW(dc, nullptr, TrueTypeFontEnumProc, reinterpret_cast<LPARAM>(&record));
    ReleaseDC(desktop, dc);
  }
  // The result is the list's own row count, with the control's error value turned into 0.
  const LRESULT count = SendMessageW(list->window, MessagesOf(list->window).count, 0, 0);
  return count > 0 ? static_cast<DWORD>(count) : 0;
}

int OnFontSubstitutionPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                                  LPARAM lParam, void *) {
  if (ctx == nullptr || page == nullptr || control == nullptr) return 0;
  if (page->pageId != FONT_SUBSTITUTION_PAGE && page->pageId != FONT_SUBSTITUTION_USER_PAGE) return 0;
  if (message == WM_COMMAND && LowWord(wParam) != control->dlgItemId) return 0;
  const WORD id = control->dlgItemId;
  if (message == WM_DRAWITEM && (id == FONT_SUBSTITUTION_LIST || id == FONT_DEVICE_LIST))
    return DrawRow(control, reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
  if (id == FONT_SUBSTITUTION_LIST) {
    if (message == WM_INITDIALOG) return StartSubstitutionList(ctx, page, control);
    // LBN_SELCHANGE and CBN_SELCHANGE are both 1, so this test serves list boxes and combo boxes
    // alike.
    if (message != WM_COMMAND || HighWord(wParam) != LBN_SELCHANGE || control->window == nullptr) return 0;
    const INT at = static_cast<INT>(SendMessageW(control->window, MessagesOf(control->window).current, 0, 0));
    WCHAR line[SUBSTITUTION_LINE_CHARS];
    if (at >= 0 && RowText(control->window, at, line)) {
      ShowFace(page, line);
      ShowDeviceOfLine(ctx, page, line);
    }
    return 1;
  }
  if (id == FONT_DEVICE_LIST) {
    if (message == WM_INITDIALOG) return StartDeviceList(ctx, control);
    if (message == WM_COMMAND && HighWord(wParam) == LBN_SELCHANGE) return OnDeviceChosen(ctx, page, control);
    return 0;
  }
  if (id == FONT_SUBSTITUTION_DEFAULT && message == WM_COMMAND && HighWord(wParam) == BN_CLICKED)
    return OnDefaultButton(ctx, page);
  return 0;
}
