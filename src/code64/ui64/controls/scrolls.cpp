// The controls that set a number by position: the spinner beside a number field, the
// horizontal bar, the slider bar the driver paints (buttons, thumb, scale picture, the pressed
// overlay) and the trackbar.
#include "controls/control_families.h"
#include "controls/control_types.h"
#include "controls/control_window.h"
#include "controls/edits_scrolls.h"
#include "drawing/pictures.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "modules/modules.h"
#include "pages/page_seams.h"
#include "pages/value_change.h"
#include "platform/comctl.h"
#include "platform/uxtheme.h"
#include "services/resource_libraries.h"
#include "settings/length_units.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"

namespace {

// State bits 4 and 8 each count as disabled, so either one alone is enough.
constexpr WORD kDisabledMask = 0x000Cu;
// A control with this flag stores its value in one length unit and shows its position in another,
// so the vertical handlers convert on the way to the window and on the way back.
constexpr DWORD kLengthFlag = 0x80000000u;
constexpr WORD kStepTag = 3;
constexpr WORD kTypeSlider = 84;
// Fallback ranges for a control without a numeric record: the first pair serves the horizontal bar
// and the trackbar, the second the vertical control.
constexpr LONG kBarMinimum = 0, kBarMaximum = 200, kSpinMinimum = -100, kSpinMaximum = 100;
constexpr DWORD kButtonStyle = 2;

// The payload may be cast only after the type word, with its flag bits masked off, proves numeric.
// Null means "no record", and the attach functions then use the fallback ranges. The record still
// belongs to the node, so callers must not free it.
const NumericRecord *NumericOf(const Control *c) {
  const FeatureNode *node = static_cast<const FeatureNode *>(c->ruleNode);
  if (node == nullptr || node->payload == nullptr) return nullptr;
  if ((GetFeatureNodeTypeWord(node) & FEATURE_TYPE_FLAGS_OFF) != FEATURE_TYPE_NUMERIC) return nullptr;
  return static_cast<const NumericRecord *>(node->payload);
}

bool IsDisabled(const Control *c) { return (c->state & kDisabledMask) != 0; }
bool IsLength(const Control *c) { return (c->flags & kLengthFlag) != 0; }
// Narrowing to a LONG undoes the sign extension made when the scroll handlers store a value: -5
// goes in as 0xFFFFFFFFFFFFFFFB and comes back as -5.
LONG ControlValue(DriverContext *ctx, const Control *c) { return static_cast<LONG>(GetControlValue(ctx, c)); }

// The tag-3 record's scale picture (0 for none) and its steps; without a picture the line
// step is 1 and the page step 10 (horizontal) or 0 (vertical).
struct Steps {
  LONG line, page;
  WORD image;
};
Steps StepsOf(const Control *c, bool vertical) {
  const WORD *info = GetControlExtraData(c, kStepTag);
  // Words 1 and 2 are signed steps and word 3 is the picture. The record's steps count only when a
  // picture is named; a record with word 3 at zero gets the same defaults as no record.
  if (info != nullptr && info[3] != 0) return Steps{static_cast<SHORT>(info[1]), static_cast<SHORT>(info[2]), info[3]};
  return Steps{1, vertical ? 0 : 10, 0};
}

void ReadRange(HWND bar, LONG *minimum, LONG *maximum) {
  // The message writes through two INT pointers. Starting both at zero gives the range 0 to 0, not
  // garbage, if the window does not answer.
  INT low = 0, high = 0;
  SendMessageW(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  *minimum = low;
  *maximum = high;
}

LONG Clamp(LONG value, LONG low, LONG high) { return value < low ? low : value > high ? high : value; }

bool IsMirrored(DriverContext *ctx, Control *c) {
  // The answer starts at 0, so a bar is mirrored only when a module says so. Refresh, press and
  // scroll each ask again, and the same answer is needed in all three for the signs, the thumb and
  // the stored value to agree.
  SliderMirrorEvent event{c, 0};
  NotifyModules(ctx, MODULE_EVENT_SLIDER_MIRROR, &event);
  return event.mirrored != 0;
}

// This only ever disables. Clearing the state bits later does not enable the window again through
// this path.
void DisableWhenRuled(const Control *c) {
  if (IsDisabled(c) && IsWindowEnabled(c->window)) EnableWindow(c->window, FALSE);
}

// Visual styles off for the window through the system's theme library, when it is there.
void SwitchThemeOff(HWND window) {
  WCHAR path[MAX_PATH];
  const WCHAR name[] = u"\\UxTheme.DLL";
  const UINT n = GetSystemDirectoryW(path, MAX_PATH);
  // The count n leaves out the terminator while the array size of the name includes it, so the sum
  // is the exact space needed: 19 characters of directory plus 13 make 32. A directory too long
  // for the buffer returns a larger n and stops here too.
  if (n == 0 || n + sizeof(name) / sizeof(name[0]) > MAX_PATH) return;
  lstrcpynW(path + n, name, MAX_PATH - static_cast<int>(n));
  // The full system path keeps the DLL search order from picking another file of the same name.
  HMODULE library = LoadLibraryW(path);
  if (library == nullptr) return;
  auto set = reinterpret_cast<decltype(&SetWindowTheme)>(GetProcAddress(library, "SetWindowTheme"));
  // A single blank for both names matches no theme section, which makes the window draw in the
  // classic style.
  if (set != nullptr) set(window, u" ", u" ");
  FreeLibrary(library);
}

// The minus sign of a button, and the plus sign's upright bar, in the colour.
void DrawSign(HDC dc, const RECT &b, bool plus, int inLeft, int inRight, int inEnds, COLORREF colour) {
  const int midY = (b.top + b.bottom) / 2, midX = (b.left + b.right) / 2;
  RECT across{b.left + inLeft, midY - 1, b.right - inRight, midY + 1};
  FillRectWithColor(dc, &across, colour);
  if (!plus) return;
  RECT upright{midX - 1, b.top + inEnds, midX + 1, b.bottom - inEnds};
  FillRectWithColor(dc, &upright, colour);
}

// The scale picture along the track at its natural size, composed off-screen.
void DrawScale(DriverContext *ctx, Page *page, Control *control, HDC dc, const RECT &track, WORD image) {
  if (UsePreviewPalette(nullptr, 0, 0) != nullptr) return;
  // This copy is loaded only to learn the picture's size and is deleted at once; the drawing call
  // below takes the resource number instead of the handle.
  HBITMAP bitmap = LoadDriverBitmap(ctx, image);
  if (bitmap == nullptr) return;
  BITMAP facts{};
  GetObjectW(bitmap, sizeof(facts), &facts);
  DeleteObject(bitmap);
  const RECT r{track.left, track.top, track.left + facts.bmWidth, track.top + facts.bmHeight};
  // The begin and end calls must stay paired around the drawing; the end call receives the window
  // and the rectangle that was composed.
  BeginOffscreenPreview(ctx);
  DrawBitmapThemed(ctx, page, control, dc, &r, r.left, r.top, MAKEINTRESOURCEW(image), 2, FALSE);
  EndOffscreenPreview(ctx, control->window, &r);
}

}  // namespace

// One width serves the end buttons, the thumb, the press test and the overlay, so the painted
// parts and the places that react to a press stay aligned.
LONG GetScrollArrowWidth(DriverContext *) { return GetSystemMetrics(SM_CXHSCROLL); }

// The position is read from the window, so it must be set before painting. The mirrored argument
// swaps only the signs on the buttons; the caller has already mirrored the position itself.
void PaintScrollBar(DriverContext *ctx, Page *page, Control *control, BOOL mirrored) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr) return;
  HWND bar = control->window;
  const bool focused = GetFocus() == bar;
  HDC dc = GetPaintDc(ctx, bar);
  if (dc == nullptr) return;
  const LONG position = static_cast<LONG>(SendMessageW(bar, SBM_GETPOS, 0, 0));
  LONG minimum = 0, maximum = 0;
  ReadRange(bar, &minimum, &maximum);
  // In 64 bits: a description's range may span more than a LONG holds.
  const LONGLONG width = static_cast<LONGLONG>(maximum) - minimum;
  // An empty range would divide by zero in the thumb formula, so nothing is drawn then, but the
  // device context is still released below.
  if (width != 0) {
    RECT r{};
    GetClientRect(bar, &r);
    const LONG w = GetScrollArrowWidth(ctx);
    const RECT left{r.left, r.top, r.left + w, r.bottom};
    const RECT right{r.right - w, r.top, r.right, r.bottom};
    const RECT track{left.right, r.top, right.left, r.bottom};
    // The thumb's travel is the track less one thumb width. With a bar 234 wide, w at 17 and the
    // range 0 to 200, the travel is 183: position 50 gives 17 + 45 = 62, and position 200 gives
    // 200, where the thumb's right edge meets the right button at 217.
    const LONG thumbLeft = track.left + static_cast<LONG>(static_cast<LONGLONG>(track.right - track.left - w) *
                                                          (static_cast<LONGLONG>(position) - minimum) / width);
    const Steps steps = StepsOf(control, false);
    // The scale goes down first so that the thumb, drawn last, covers it.
    if (steps.image != 0) DrawScale(ctx, page, control, dc, track, steps.image);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const RECT *buttons[2] = {&left, &right};
    for (int i = 0; i < 2; ++i) {
      RECT b = *buttons[i];
      Draw3dArrowButton(ctx, page, control, nullptr, dc, &b, kButtonStyle, FALSE, FALSE);
      // The right button carries the plus, unless the bar is mirrored, when the left one does.
      const bool plus = (i == 1) != (mirrored != FALSE);
      DrawSign(dc, b, plus, 3, 4, 4, text);
    }
    RECT thumb{thumbLeft, r.top, thumbLeft + w, r.bottom};
    Draw3dArrowButton(ctx, page, control, nullptr, dc, &thumb, kButtonStyle, focused, focused);
  }
  ReleasePaintDc(ctx, bar, dc);
}

void PaintScrollBarNormal(DriverContext *ctx, Page *page, Control *control) {
  PaintScrollBar(ctx, page, control, FALSE);
}

void PaintScrollBarMirrored(DriverContext *ctx, Page *page, Control *control) {
  PaintScrollBar(ctx, page, control, TRUE);
}

LONG_PTR AttachHorizontalScroll(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr || control->item == nullptr || control->window == nullptr) return 0;
  const NumericRecord *range = NumericOf(control);
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  // Only the range is named in the mask, so the position stays as it is until a refresh sets it.
  info.fMask = SIF_RANGE;
  info.nMin = range != nullptr ? range->minimum : kBarMinimum;
  info.nMax = range != nullptr ? range->maximum : kBarMaximum;
  SendMessageW(control->window, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
  SendMessageW(control->window, SBM_ENABLE_ARROWS, ESB_ENABLE_BOTH, 0);
  // The slider type is painted by PaintScrollBar, so the themed look is switched off for it alone.
  if (control->typeCode == kTypeSlider) SwitchThemeOff(control->window);
  return 1;
}

void RefreshHorizontalScroll(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr) return;
  SendMessageW(control->window, SBM_SETPOS, static_cast<WPARAM>(ControlValue(ctx, control)), TRUE);
  DisableWhenRuled(control);
}

void RefreshSliderBar(DriverContext *ctx, Page *page, Control *control) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr) return;
  LONG value = ControlValue(ctx, control);
  const bool mirrored = IsMirrored(ctx, control);
  if (mirrored) {
    LONG minimum = 0, maximum = 0;
    ReadRange(control->window, &minimum, &maximum);
    // With the range 0 to 200, a stored 30 is shown at 170, and OnHorizontalScroll makes the same
    // subtraction on the way back. The clamp holds a stored value outside the range at an end: -10
    // gives 210, then 200.
    value = Clamp(maximum - value, minimum, maximum);
  }
  // This must come before PaintScrollBar, which reads the position back from the window and paints
  // over what the system has just redrawn.
  SendMessageW(control->window, SBM_SETPOS, static_cast<WPARAM>(value), TRUE);
  DisableWhenRuled(control);
  PaintScrollBar(ctx, page, control, mirrored ? TRUE : FALSE);
}

// A press on a slider bar's end button: the pressed face shown over it while the system
// tracks the press (wParam points at the holder of that overlay window).
static INT PressSliderButton(DriverContext *ctx, Control *control, HWND *holder, LPARAM lParam) {
  // The holder is cleared before any further test, so a return of 0 leaves it null. On a return of
  // 1 it carries the overlay window, which nothing here destroys.
  if (holder == nullptr) return 0;
  *holder = nullptr;
  RECT r{};
  GetClientRect(control->window, &r);
  const LONG w = GetScrollArrowWidth(ctx);
  // The cast keeps the sign, so a point left of the client area, such as 0xFFFF, reads as -1 and
  // not as 65535.
  const LONG x = static_cast<SHORT>(LOWORD(lParam));
  const bool onLeft = x <= w, onRight = x >= r.right - w;
  if (!onLeft && !onRight) return 0;
  // A popup is placed in screen coordinates, so the button's corner is converted first.
  POINT origin{onLeft ? r.left : r.right - w, r.top};
  ClientToScreen(control->window, &origin);
  // With the active page as owner the overlay stays above that page; if no page is found it is
  // created without an owner.
  const Page *current = FindPageById(ctx, ctx->activePageId);
  HWND owner = current != nullptr ? current->window : nullptr;
  HWND overlay = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, origin.x, origin.y, w, r.bottom - r.top, owner, nullptr,
                                 GetLanguageResourceDll(ctx), nullptr);
  if (overlay == nullptr) return 0;
  // Shown without activation, so the bar keeps the focus while the press is tracked.
  ShowWindow(overlay, SW_SHOWNOACTIVATE);
  // The same rule as in PaintScrollBar, so the pressed face bears the sign of the button it
  // covers.
  const bool plus = onRight != IsMirrored(ctx, control);
  HDC dc = GetDC(overlay);
  if (dc != nullptr) {
    RECT face{0, 0, w, r.bottom - r.top};
    Draw3dArrowButton(ctx, nullptr, control, nullptr, dc, &face, kButtonStyle, TRUE, TRUE);
    DrawSign(dc, face, plus, 4, 4, 4, RGB(0, 0, 0));
    ReleaseDC(overlay, dc);
  }
  // The face was drawn directly, outside WM_PAINT. Validating the window drops the pending paint,
  // which would otherwise let the static control draw over it.
  ValidateRect(overlay, nullptr);
  *holder = overlay;
  return 1;
}

INT OnHorizontalScroll(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr) return 0;
  if (message == WM_CTLCOLORSCROLLBAR) {
    if (control->typeCode != kTypeSlider || !IsMessageFromWindow(lParam, control->window)) return 0;
    // Only a bar with a scale picture changes the brush. The one used is a stock object, so nobody
    // has to free it.
    if (StepsOf(control, false).image == 0 || page == nullptr || page->window == nullptr) return 0;
    SetWindowLongPtrW(page->window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(GetStockObject(NULL_BRUSH)));
    return 1;
  }
  if (message == WM_LBUTTONDOWN) {
    if (control->typeCode != kTypeSlider) return 0;
    // Here wParam is taken as a pointer, not as the usual key flags, so a plain mouse message must
    // not be routed to this handler.
    return PressSliderButton(ctx, control, reinterpret_cast<HWND *>(wParam), lParam);
  }
  if (message != WM_HSCROLL || !IsMessageFromWindow(lParam, control->window) || IsDisabled(control)) return 0;
  if (control->item == nullptr) return 0;
  const Steps steps = StepsOf(control, false);
  // A scroll bar does not move itself on a click; it reports the request, and the new position is
  // worked out from the current one.
  LONG position = static_cast<LONG>(SendMessageW(control->window, SBM_GETPOS, 0, 0));
  switch (LOWORD(wParam)) {
    case SB_LINELEFT: position -= steps.line; break;
    case SB_LINERIGHT: position += steps.line; break;
    case SB_PAGELEFT: position -= steps.page; break;
    case SB_PAGERIGHT: position += steps.page; break;
    case SB_THUMBPOSITION:
    // The thumb position arrives in 16 bits and is read as signed, so 0xFFF6 means -10.
    case SB_THUMBTRACK: position = static_cast<SHORT>(HIWORD(wParam)); break;
    case SB_LEFT: position -= 1; break;
    case SB_RIGHT: position += 1; break;
    // Other codes, the end of scrolling among them, keep the position but still store the value
    // and refresh the page.
    default: break;
  }
  LONG minimum = 0, maximum = 0;
  ReadRange(control->window, &minimum, &maximum);
  // Clamping happens in the bar's own direction, before mirroring: in 0 to 200, a mirrored bar at
  // 170 stores 30. The window's position is not set here; the refresh functions set it from the
  // stored value.
  position = Clamp(position, minimum, maximum);
  if (IsMirrored(ctx, control)) position = maximum - position;
  ChangeControlValue(ctx, page, control, static_cast<ULONGLONG>(static_cast<LONGLONG>(position)));
  GetPageSeams().refreshPage(ctx, page, 0);
  return 1;
}

LONG_PTR AttachVerticalScroll(DriverContext *ctx, Page *page, Control *control) {
  if (ctx == nullptr || control == nullptr || control->item == nullptr || control->window == nullptr) return 0;
  const NumericRecord *range = NumericOf(control);
  LONG minimum = kSpinMinimum, maximum = kSpinMaximum;
  if (range != nullptr) {
    minimum = range->minimum;
    maximum = range->maximum;
    if (IsLength(control)) GetControlRange(ctx, control, &minimum, &maximum);
  }
  // The event starts out with the range found so far, and a module's numbers replace it only when
  // supplied is exactly 1.
  SpinRangeEvent event{control, maximum, minimum, 0};
  NotifyModules(ctx, MODULE_EVENT_SPIN_RANGE, &event);
  if (event.supplied == 1) {
    maximum = static_cast<LONG>(event.maximum);
    minimum = static_cast<LONG>(event.minimum);
  }
  SendMessageW(control->window, SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
  // The refresh follows the range because the window limits a position to the range it has at that
  // moment.
  RefreshControl(ctx, page, control);
  return 0;
}

void RefreshVerticalScroll(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr) return;
  LONG position = ControlValue(ctx, control);
  if (IsLength(control)) {
    LONG low = 0, high = 0, shownLow = 0, shownHigh = 0;
    ReadRange(control->window, &shownLow, &shownHigh);
    // The range of a length control can change after attaching, so it is compared at each refresh
    // and sent only when an end differs, before the position is set.
    if (GetControlRange(ctx, control, &low, &high) && (low != shownLow || high != shownHigh))
      SendMessageW(control->window, SBM_SETRANGE, static_cast<WPARAM>(low), high);
    position = GetLengthForDisplay(ctx, 0, position);
  }
  SendMessageW(control->window, SBM_SETPOS, static_cast<WPARAM>(position), TRUE);
  DisableWhenRuled(control);
}

INT OnVerticalScroll(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr || control->item == nullptr) return 0;
  if (message != WM_VSCROLL || !IsMessageFromWindow(lParam, control->window) || IsDisabled(control)) return 0;
  const Steps steps = StepsOf(control, true);
  LONG position = static_cast<LONG>(SendMessageW(control->window, SBM_GETPOS, 0, 0));
  switch (LOWORD(wParam)) {
    // Up raises the value, the reverse of an ordinary vertical scroll bar, because this one works
    // as a spinner. The arrows move by 1 whatever line step the record holds.
    case SB_LINEUP: position += 1; break;
    case SB_LINEDOWN: position -= 1; break;
    // Without a scale picture the page step is 0, so these two codes leave the position unchanged.
    case SB_PAGEUP: position += steps.page; break;
    case SB_PAGEDOWN: position -= steps.page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = static_cast<SHORT>(HIWORD(wParam)); break;
    default: break;
  }
  LONG minimum = 0, maximum = 0;
  ReadRange(control->window, &minimum, &maximum);
  position = Clamp(position, minimum, maximum);
  LONG value = position;
  if (IsLength(control)) {
    NumberValueEvent event{control, position};
    // Modules hear the position in display units, before it is converted for storing; nothing is
    // read back from the event.
    NotifyModules(ctx, MODULE_EVENT_SPIN_POSITION, &event);
    value = SetLengthFromDisplay(ctx, 0, position);
  }
  SetItemValue(ctx, control->item, static_cast<ULONGLONG>(static_cast<LONGLONG>(value)));
  // A link of 0 means there is no partner field. The message to a partner is posted, so it arrives
  // after this handler has stored the value.
  Control *linked = control->linkId != 0 ? FindControlByDlgItem(ctx, page, static_cast<WORD>(control->linkId)) : nullptr;
  if (linked != nullptr && linked->window != nullptr) PostMessageW(linked->window, WM_PAINT, 0, 0);
  // The page's parent is the property sheet, which marks the page as changed on this message.
  if (page != nullptr && page->window != nullptr)
    SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
  return 1;
}

LONG_PTR AttachTrackbar(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr || control->item == nullptr || control->window == nullptr) return 0;
  const NumericRecord *range = NumericOf(control);
  const LONG minimum = range != nullptr ? range->minimum : kBarMinimum;
  const LONG maximum = range != nullptr ? range->maximum : kBarMaximum;
  // Both ends are packed into one 32-bit parameter, so each must fit in 16 bits. The redraw is
  // left to the next message, which needs the range in place because the trackbar limits the
  // position to it.
  SendMessageW(control->window, TBM_SETRANGE, FALSE, MAKELONG(minimum, maximum));
  SendMessageW(control->window, TBM_SETPOS, TRUE, ControlValue(ctx, control));
  return 1;
}

void RefreshTrackbar(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr) return;
  SendMessageW(control->window, TBM_SETPOS, TRUE, ControlValue(ctx, control));
}

INT OnTrackbarScroll(DriverContext *ctx, Page *, Control *control, UINT message, WPARAM, LPARAM lParam) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr || control->item == nullptr) return 0;
  if (message != WM_HSCROLL || !IsMessageFromWindow(lParam, control->window)) return 0;
  // Unlike a scroll bar, a trackbar moves its own thumb before it notifies, so the position is
  // simply read back and the scroll code in wParam is not needed.
  const LONG value = static_cast<LONG>(SendMessageW(control->window, TBM_GETPOS, 0, 0));
  SetItemValue(ctx, control->item, static_cast<ULONGLONG>(static_cast<LONGLONG>(value)));
  return 1;
}
