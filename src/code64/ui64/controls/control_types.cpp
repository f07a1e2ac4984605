// The control-type table, the dispatch of a control's attach, refresh, commands and messages
// (the module hooks first), the lookups the control families share and the 3-D arrow button.
#include "controls/control_types.h"

#include <array>

#include "controls/control_families.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "settings/module_dispatch.h"
#include "services/memory.h"
#include "settings/resource_strings.h"

namespace {

// A null handler means the type does nothing at that step, and the dispatchers below then answer
// 0. The rows aren't sorted by code (24 stands before 22, and 23 follows 63), so a search must not
// assume any order; adding or removing a row also means changing CONTROL_TYPE_COUNT, which the
// assertion after the table compares.
constexpr ControlTypeEntry kControlTypes[] = {
    {1, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlWindowProc},
    {2, StepToNextAllowedValue, nullptr, InvalidateGraphic, nullptr, nullptr, ControlWindowProc},
    {3, StepToNextAllowedValue, nullptr, RefreshOptionPicture, nullptr, nullptr, ControlWindowProc},
    {4, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlWindowProc},
    {5, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlWindowProc},
    {6, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlWindowProc},
    {21, nullptr, AttachButtonLabel, RefreshFormattedText, OnButtonClicked, DrawButton, ButtonWindowProc},
    {24, nullptr, AttachTwoPartCaption, RefreshFormattedText, OnButtonClicked, DrawButton, ButtonWindowProc},
    {22, ToggleControlValue, nullptr, RefreshCheckBox, OnCheckBoxClicked, nullptr, ControlWindowProc},
    {41, SelectRadioValue, nullptr, RefreshRadioButton, OnRadioButtonClicked, nullptr, ControlWindowProc},
    {42, nullptr, FillListBox, RefreshListSelection, OnListSelChange, nullptr, ControlWindowProc},
    {43, nullptr, FillComboBox, RefreshComboSelection, OnComboSelChange, nullptr, ControlWindowProc},
    {44, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlWindowProc},
    {45, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlWindowProc},
    {46, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlWindowProc},
    {47, nullptr, FillOwnerDrawnList, nullptr, OnListSelChange, DrawListItem, ControlWindowProc},
    {48, nullptr, FillComboBox, RefreshOwnerDrawnCombo, OnComboSelChange, DrawComboItem, ControlWindowProc},
    {49, nullptr, FillOwnerDrawnList, nullptr, OnListSelChange, OnCheckListMessage, ControlWindowProc},
    {50, nullptr, FillPresetList, nullptr, OnPresetListSelChange, DrawPresetListItem, ControlWindowProc},
    {61, nullptr, AttachTextEdit, RefreshTextEdit, OnTextEditCommand, nullptr, ControlWindowProc},
    {62, nullptr, AttachTextEdit, RefreshTextEdit, OnTextEditCommand, nullptr, ControlWindowProc},
    {63, nullptr, AttachNumericEdit, RefreshNumericEdit, OnNumericEditCommand, OnNumericEditMessage,
     ControlWindowProc},
    {23, nullptr, AttachVerticalScroll, RefreshVerticalScroll, nullptr, OnVerticalScroll, ControlWindowProc},
    {64, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlWindowProc},
    {65, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlWindowProc},
    {81, nullptr, AttachVerticalScroll, RefreshVerticalScroll, nullptr, OnVerticalScroll, ControlWindowProc},
    {82, nullptr, AttachHorizontalScroll, RefreshHorizontalScroll, nullptr, OnHorizontalScroll, ControlWindowProc},
    {83, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlWindowProc},
    {84, nullptr, AttachHorizontalScroll, RefreshSliderBar, nullptr, OnHorizontalScroll, ControlWindowProc},
    {85, nullptr, AttachTrackbar, RefreshTrackbar, nullptr, OnTrackbarScroll, ControlWindowProc},
    {101, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlWindowProc},
    {102, nullptr, nullptr, RefreshFormattedText, nullptr, nullptr, ControlWindowProc},
    {104, nullptr, FillTabControl, nullptr, nullptr, OnTabSelChange, ControlWindowProc},
    {105, nullptr, FillPagesTree, nullptr, nullptr, OnPagesTreeMessage, ControlWindowProc},
};
static_assert(sizeof(kControlTypes) / sizeof(kControlTypes[0]) == CONTROL_TYPE_COUNT, "34 control types");

// Row number plus one of the first row of each type code below 256 (every code is).
constexpr int kIndexedCodes = 256;
// Runs at compile time. Zero has to mean "no such code", so positions are stored plus one: code 22
// sits in row 8 and gets 9, while code 7 has no row and keeps 0.
constexpr std::array<unsigned char, kIndexedCodes> BuildIndex() {
  std::array<unsigned char, kIndexedCodes> index{};
  // Walking from the last row to the first lets the earliest row overwrite later ones with the
  // same code, so a duplicate resolves to the same row as in the linear search.
  for (int i = CONTROL_TYPE_COUNT - 1; i >= 0; --i) index[kControlTypes[i].typeCode] = static_cast<unsigned char>(i + 1);
  return index;
}
constexpr std::array<unsigned char, kIndexedCodes> kTypeIndex = BuildIndex();
constexpr bool AllCodesIndexed() {
  for (const ControlTypeEntry &e : kControlTypes)
    if (e.typeCode >= kIndexedCodes) return false;
  return true;
}
static_assert(AllCodesIndexed(), "every type code is below the index's size");

// While this pointer is set, the override replaces the built-in table entirely; the two are not
// merged. Both variables are plain globals without locking.
const ControlTypeEntry *g_overrideRows = nullptr;
int g_overrideCount = 0;

// Lets the dispatchers treat a null control and an unknown type code alike, with one test for a
// null row.
const ControlTypeEntry *RowOf(const Control *control) {
  return control != nullptr ? FindControlType(control->typeCode) : nullptr;
}

}  // namespace

const ControlTypeEntry *GetControlTypeTable() { return kControlTypes; }

// Scans the built-in rows only, so unlike FindControlType it takes no notice of an override.
const ControlTypeEntry *FindControlTypeLinear(WORD typeCode) {
  for (const ControlTypeEntry &e : kControlTypes)
    if (e.typeCode == typeCode) return &e;
  return nullptr;
}

const ControlTypeEntry *FindControlType(WORD typeCode) {
  if (g_overrideRows != nullptr) {
    for (int i = 0; i < g_overrideCount; ++i)
      if (g_overrideRows[i].typeCode == typeCode) return &g_overrideRows[i];
    // A code absent from the override is unknown even if the built-in table has it; there is no
    // fallback.
    return nullptr;
  }
  // The range test has to come first, because a WORD can go up to 65535 and the index holds just
  // 256 entries.
  if (typeCode >= kIndexedCodes || kTypeIndex[typeCode] == 0) return nullptr;
  return &kControlTypes[kTypeIndex[typeCode] - 1];
}

// Keeps the caller's pointer rather than a copy, so the rows must stay alive until another call
// replaces them. Passing null brings the built-in table back, whatever the count; rows with a
// count of 0 make every code unknown.
void SetControlTypeTableOverride(const ControlTypeEntry *rows, int count) {
  g_overrideRows = rows;
  g_overrideCount = rows != nullptr ? count : 0;
}

// Works in a fixed order: find the row, ask the modules, install the window procedure, then run
// the type's own attach. The result is that attach's answer, or 0 when there is no row, the
// modules veto or the type has no attach.
LONG_PTR AttachControl(DriverContext *ctx, Page *page, Control *control) {
  const ControlTypeEntry *row = RowOf(control);
  if (row == nullptr) return 0;
  // Only an answer of exactly 1 is a veto. It also skips the subclassing below, so the window
  // keeps its existing procedure.
  if (RouteCommandToModules(ctx, page, control, WM_INITDIALOG, 0, 0) == 1) return 0;
  // The test on oldWndProc makes a second attach harmless to the chain: without it, the installed
  // procedure would be saved as its own predecessor and the original one would be lost.
  if (row->windowProc != nullptr && control->oldWndProc == nullptr && control->window != nullptr) {
    LONG_PTR previous =
        SetWindowLongPtrW(control->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(row->windowProc));
    control->oldWndProc = reinterpret_cast<void *>(previous);
    // The window holds the raw address of the control, so the Control must not move or be freed
    // while the window can still receive messages through the installed procedure.
    SetWindowLongPtrW(control->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
  }
  return row->attach != nullptr ? row->attach(ctx, page, control) : 0;
}

// The hook chain hears every control's refresh, one of a type without a row too (the summary
// lists are filled so); the row's own refresh follows unless the chain vetoes it.
INT RefreshControl(DriverContext *ctx, Page *page, Control *control) {
  // WM_PAINT serves here as the code that tells the modules a refresh is meant. This call stays
  // ahead of the row lookup so that controls without a row are announced too; the answer 1 means
  // the row's own refresh ran.
  if (RouteCommandToModules(ctx, page, control, WM_PAINT, 0, 0) == 1) return 0;
  const ControlTypeEntry *row = RowOf(control);
  if (row == nullptr || row->refresh == nullptr) return 0;
  row->refresh(ctx, page, control);
  return 1;
}

// Goes straight to the type's handler, without the module hooks, the item id check or the repaint
// that OnControlCommand adds.
INT DispatchControlCommand(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam) {
  const ControlTypeEntry *row = RowOf(control);
  if (row == nullptr || row->command == nullptr) return 0;
  return row->command(ctx, page, control, wParam, lParam);
}

static void PostPagePaint(const Page *page) {
  // Posting instead of sending lets the current handler finish before the page deals with the
  // paint message.
  if (page != nullptr && page->window != nullptr) PostMessageW(page->window, WM_PAINT, 0, 0);
}

// Any nonzero answer from the modules ends the handling, unlike attach and refresh, where only 1
// counts. Whoever handles the command, the page is asked to repaint.
INT OnControlCommand(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam) {
  if (RowOf(control) == nullptr) return 0;
  INT handled = RouteCommandToModules(ctx, page, control, WM_COMMAND, wParam, lParam);
  // The low word of a WM_COMMAND wParam is the item id and the high word the notification: 0x103E9
  // is notification 1 from item 1001. The modules have already seen the command by now, even if
  // the id belongs to another control.
  if (handled == 0 && LOWORD(wParam) == control->dlgItemId)
    handled = DispatchControlCommand(ctx, page, control, wParam, lParam);
  if (handled != 0) PostPagePaint(page);
  return handled;
}

INT DispatchControlMessage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  const ControlTypeEntry *row = RowOf(control);
  if (row == nullptr || row->message == nullptr) return 0;
  // The slider bar's handler takes wParam of this message as a pointer to the overlay holder,
  // while an ordinary mouse message carries key flags there. Forwarding it would make the handler
  // use those flags as an address.
  if (message == WM_LBUTTONDOWN && control->typeCode == 84) return 0;
  return row->message(ctx, page, control, message, wParam, lParam);
}

// The guards below run before the module hooks, so a message they stop reaches neither the modules
// nor the type's handler.
INT OnControlMessage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                     LPARAM lParam) {
  if (RowOf(control) == nullptr) return 0;
  if (message == WM_RBUTTONDOWN && control->dlgItemId == 2001) return 0;
  // Only the two low bits of the state count, and only the value 1 blocks: state 5 is stopped (5 &
  // 3 is 1), while states 2 and 3 pass.
  if ((control->state & 0x3) == 1) return 0;
  INT handled = RouteCommandToModules(ctx, page, control, message, wParam, lParam);
  if (handled == 0) handled = DispatchControlMessage(ctx, page, control, message, wParam, lParam);
  // These three messages arrive as part of painting. Posting a new paint for each one handled
  // would keep the page repainting itself.
  if (handled != 0 && message != WM_DRAWITEM && message != WM_CTLCOLORLISTBOX && message != WM_CTLCOLORSCROLLBAR)
    PostPagePaint(page);
  return handled;
}

// Selects the first item whose item data equals the value, in the first control of the page with
// that id, and answers what the type's command handler returns. With no match the selection stays
// as it was and the answer is the number of items; a missing page, control or window gives 0.
LRESULT SelectComboItemByValue(DriverContext *ctx, Page *page, WORD dialogItemId, LPARAM value) {
  if (page == nullptr || page->controls == nullptr) return 0;
  Control *control = nullptr;
  for (SHORT i = 0; i < page->controlCount && control == nullptr; ++i)
    if (page->controls[i].dlgItemId == dialogItemId) control = &page->controls[i];
  if (control == nullptr || control->window == nullptr) return 0;
  LRESULT count = SendMessageW(control->window, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendMessageW(control->window, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) != value) continue;
    SendMessageW(control->window, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    // CB_SETCURSEL sends no notification to the parent, so the change is reported by hand: 0x10000
    // is CBN_SELCHANGE (1) in the high word with an item id of 0. That id would fail the
    // comparison in OnControlCommand, hence the direct dispatch.
    return DispatchControlCommand(ctx, page, control, 0x10000, 0);
  }
  // CB_GETCOUNT reports failure as CB_ERR, which is -1; callers get 0 instead.
  return count < 0 ? 0 : count;
}

// The first word of the extra data is its tag. The returned pointer still includes it, so the
// caller's data starts at index 1, and it points into the control's own storage.
const WORD *GetControlExtraData(const Control *control, WORD tag) {
  if (control == nullptr || control->extra == nullptr) return nullptr;
  return control->extra[0] == tag ? control->extra : nullptr;
}

// A row with controlId 0 ends the table, so looking up item id 0 always gives null.
const ListItemMetric *FindMeasureItemEntry(WORD dialogItemId) {
  const ListItemMetric *row = GetListItemMetricsTable();
  for (; row != nullptr && row->controlId != 0; ++row)
    if (row->controlId == dialogItemId) return row;
  return nullptr;
}

WORD GetHighWord(DWORD value) { return static_cast<WORD>(value >> 16); }

// Meant for messages whose lParam is a window handle, as in WM_COMMAND from a control. A zero
// lParam matches a null hwnd.
BOOL IsMessageFromWindow(LPARAM lParam, HWND hwnd) {
  return lParam == reinterpret_cast<LPARAM>(hwnd) ? TRUE : FALSE;
}

// Measures with the font currently selected into the DC, so callers must select theirs first. The
// size is zeroed up front, which leaves 0 by 0 if there is no DC or a measurement fails.
void GetTextSize(HDC hdc, LPCWSTR text, SIZE *size) {
  if (size == nullptr) return;
  size->cx = 0;
  size->cy = 0;
  if (hdc == nullptr) return;
  if (text != nullptr) {
    GetTextExtentPoint32W(hdc, text, lstrlenW(text), size);
    return;
  }
  // Without a text the answer is the size of one average character in the current font.
  TEXTMETRICW tm;
  if (GetTextMetricsW(hdc, &tm)) {
    size->cx = tm.tmAveCharWidth;
    size->cy = tm.tmHeight;
  }
}

// Prefers the DC shared through the work area, which is handed out with its clipping unchanged; a
// DC obtained here is clipped to the client area. The result can be null, and each call is to be
// paired with ReleasePaintDc for the same window.
HDC GetPaintDc(DriverContext *ctx, HWND hwnd) {
  if (ctx != nullptr && ctx->work != nullptr && ctx->work->paintDc != nullptr) return ctx->work->paintDc;
  HDC dc = GetDC(hwnd);
  RECT client;
  if (dc != nullptr && GetClientRect(hwnd, &client))
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  return dc;
}

void ReleasePaintDc(DriverContext *ctx, HWND hwnd, HDC hdc) {
  // Repeats the test of GetPaintDc to tell a shared DC from an obtained one. The work area's
  // paintDc must therefore not be set or cleared between the two calls, or a DC would leak or the
  // wrong one be released.
  if (ctx != nullptr && ctx->work != nullptr && ctx->work->paintDc != nullptr) return;
  if (hdc != nullptr) ReleaseDC(hwnd, hdc);
}

void FillRectWithColor(HDC hdc, const RECT *rect, COLORREF colour) {
  if (hdc == nullptr || rect == nullptr) return;
  // Rectangle draws its border with the pen and its inside with the brush, so both need the same
  // colour for an even fill. The right and bottom coordinates themselves stay unpainted.
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  HGDIOBJ oldBrush = SelectObject(hdc, brush);
  Rectangle(hdc, rect->left, rect->top, rect->right, rect->bottom);
  // The old objects go back first, because a pen or brush must not be deleted while it is selected
  // into a DC.
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

namespace {

// One bevel: the left and top edges in one colour, the bottom and right edges in another.
void Bevel(HDC hdc, const RECT &r, COLORREF topLeft, COLORREF bottomRight) {
  HPEN light = CreatePen(PS_SOLID, 1, topLeft);
  HGDIOBJ old = SelectObject(hdc, light);
  // Right and bottom are exclusive, so the last pixel lies one less. For a rectangle from 0,0 to
  // 10,10 the light line climbs column 0 from row 8, and the dark lines run along row 9 and column
  // 9.
  MoveToEx(hdc, r.left, r.bottom - 2, nullptr);
  LineTo(hdc, r.left, r.top);
  LineTo(hdc, r.right - 2, r.top);
  HPEN dark = CreatePen(PS_SOLID, 1, bottomRight);
  // Selecting the second pen releases the first, so restoring the old one later frees both for
  // deletion.
  SelectObject(hdc, dark);
  MoveToEx(hdc, r.left, r.bottom - 1, nullptr);
  LineTo(hdc, r.right - 1, r.bottom - 1);
  LineTo(hdc, r.right - 1, r.top);
  SelectObject(hdc, old);
  DeleteObject(dark);
  DeleteObject(light);
}

// "<" or ">" as a filled triangle across the text rectangle, centred vertically.
void Triangle(HDC hdc, const RECT &text, const RECT &work, BOOL pointsLeft, BOOL focused) {
  // A focused button's rectangle has been shrunk by one pixel; the subtraction puts the left
  // corner back where it is without focus.
  int left = text.left - (focused ? 1 : 0);
  int right = text.right - 1;
  int side = right - left;
  if (side <= 0) return;
  // The width serves as the height too. With text from 0 to 17 and a work area from 0 to 20, side
  // is 16 and top is 2, so a left arrow has its corners at (0,10), (16,2) and (16,18).
  int top = work.top + ((work.bottom - work.top) - side) / 2;
  POINT p[3];
  if (pointsLeft) {
    p[0] = {left, top + side / 2};
    p[1] = {right, top};
    p[2] = {right, top + side};
  } else {
    p[0] = {right, top + side / 2};
    p[1] = {left, top};
    p[2] = {left, top + side};
  }
  HBRUSH fill = CreateSolidBrush(GetSysColor(COLOR_MENUTEXT));
  HPEN outline = CreatePen(PS_SOLID, 1, GetTextColor(hdc));
  HGDIOBJ oldBrush = SelectObject(hdc, fill);
  HGDIOBJ oldPen = SelectObject(hdc, outline);
  Polygon(hdc, p, 3);
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(outline);
  DeleteObject(fill);
}

}  // namespace

// Paints from the back forward: face, bevels, label, focus rectangle. The answer is the label's
// width in pixels, or 0 when there is no DC, rectangle, window or label buffer; the face is still
// painted if only the window or buffer is missing.
INT Draw3dArrowButton(DriverContext *ctx, Page *, Control *, HWND hwnd, HDC hdc, const RECT *rect, DWORD style,
                      BOOL pressed, BOOL focused) {
  if (hdc == nullptr || rect == nullptr) return 0;
  INT textWidth = 0;
  RECT r = *rect;
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldBrush = SelectObject(hdc, face);
  Rectangle(hdc, r.left, r.top, r.right, r.bottom);
  SelectObject(hdc, oldBrush);
  DeleteObject(face);
  // Rectangle has just outlined the face with the DC's current pen. Moving everything else in by
  // one pixel keeps that outline visible around a focused button.
  if (focused) InflateRect(&r, -1, -1);

  if ((style & 0xF) == 2) {
    // Two nested bevels give the depth. Pressing swaps the light and dark sides, so the button
    // looks sunken instead of raised.
    Bevel(hdc, r, GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
          GetSysColor(pressed ? COLOR_BTNFACE : COLOR_3DDKSHADOW));
    RECT inner = r;
    InflateRect(&inner, -1, -1);
    Bevel(hdc, inner, GetSysColor(pressed ? COLOR_3DDKSHADOW : COLOR_BTNFACE),
          GetSysColor(pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
  }

  if (hwnd != nullptr) {
    WCHAR *label = static_cast<WCHAR *>(AllocZero(256 * sizeof(WCHAR)));
    if (label != nullptr) {
      WORD id = ctx != nullptr && ctx->work != nullptr ? ctx->work->buttonLabelId : 0;
      // Label id 0, which also stands in when there is no context or work area, gives three dots;
      // 0xFFFF loads nothing, and any other id names a string resource.
      if (id == 0) lstrcpynW(label, u"...", 256);
      else if (id != 0xFFFF) LoadResString(ctx, id, label, 256, TRUE);
      HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
      // WM_GETFONT answers null when the window uses the system font, and the DC's font is then
      // kept. The selection must come before the measuring below.
      HGDIOBJ oldFont = font != nullptr ? SelectObject(hdc, font) : nullptr;
      SIZE extent;
      GetTextSize(hdc, label, &extent);
      textWidth = extent.cx;
      RECT text = r;
      // Centres one line of text vertically: a height of 23 with text 13 high gives 5, so the text
      // runs from 5 to 18. Text taller than the button makes this negative and the rectangle grows
      // evenly at both ends.
      int shrink = ((r.bottom - r.top) - extent.cy) / 2;
      text.top += shrink;
      text.bottom -= shrink;
      // Only a label of exactly one such character becomes a drawn triangle; "<<" is written as
      // text.
      const bool arrow = (label[0] == u'<' || label[0] == u'>') && label[1] == 0;
      if (arrow) {
        Triangle(hdc, text, r, label[0] == u'<', focused);
      } else if (label[0] != 0) {
        int oldMode = SetBkMode(hdc, TRANSPARENT);
        const UINT format = DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER;
        if (!IsWindowEnabled(hwnd)) {
          // A disabled label looks engraved: a white copy one pixel down and to the right, then
          // the grey text over it. The order matters, since the grey must cover the white.
          COLORREF oldColour = SetTextColor(hdc, RGB(255, 255, 255));
          RECT shifted = text;
          OffsetRect(&shifted, 1, 1);
          DrawTextW(hdc, label, -1, &shifted, format);
          SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
          DrawTextW(hdc, label, -1, &text, format);
          SetTextColor(hdc, oldColour);
        } else {
          DrawTextW(hdc, label, -1, &text, format);
        }
        SetBkMode(hdc, oldMode);
      }
      if (oldFont != nullptr) SelectObject(hdc, oldFont);
      FreeIfNotNull(label);
    }
  }

  if (focused) {
    // Together with the earlier one-pixel shrink this puts the focus rectangle 3 pixels inside the
    // caller's: 0 to 40 becomes 3 to 37.
    InflateRect(&r, -2, -2);
    DrawFocusRect(hdc, &r);
  }
  return textWidth;
}

// Gives the payload only if the node's type, with its flag bits masked off, equals the requested
// one. That check is what makes the casts in the two getters below valid, so each getter must pass
// the type that belongs to its record.
static const void *FeaturePayloadOfType(const Control *control, WORD type) {
  const FeatureNode *node = control != nullptr ? static_cast<const FeatureNode *>(control->ruleNode) : nullptr;
  if (node == nullptr || node->payload == nullptr) return nullptr;
  if ((GetFeatureNodeTypeWord(node) & FEATURE_TYPE_FLAGS_OFF) != type) return nullptr;
  return node->payload;
}

// Null means the control has no node, no payload or a feature of another type, so callers must
// test it. The record remains part of the node's data and is not the caller's to free.
const NumericRecord *GetControlNumericRecord(const Control *control) {
  return static_cast<const NumericRecord *>(FeaturePayloadOfType(control, FEATURE_TYPE_NUMERIC));
}

const StringRecord *GetControlStringRecord(const Control *control) {
  return static_cast<const StringRecord *>(FeaturePayloadOfType(control, FEATURE_TYPE_STRING));
}
