// Built-in controls: buttons (push, owner-drawn, check boxes, radio groups), static
// texts and pictures, and edit fields. They notify their parent of user actions only.
#include <algorithm>
#include <cstring>

#include "platform/kernel.h"
#include "window/window_internal.h"
#include "window/window_state.h"

using korvplat::FindWindowRecord;
using korvplat::Window;

namespace {

// What a button remembers between messages. pushed is the sunk look, set by mouse, space bar or
// BM_SETSTATE; tracking is true only between a mouse press and its release or cancellation. The
// image stays the caller's and is not deleted here.
struct ButtonState : korvplat::ControlState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool tracking = false;
  HANDLE image = nullptr;
};

struct StaticState : korvplat::ControlState {
  HANDLE image = nullptr;
  bool ownsImage = false;  // loaded by the dialog manager: deleted with the control
  // Covers a state that goes away with the flag still set; WM_NCDESTROY clears the flag once it
  // has deleted the picture.
  ~StaticState() override {
    if (ownsImage) DeleteObject(image);
  }
};

// The text itself lives in the window record. Here are its limit in characters, the character
// shown in place of the text (0 shows the text), the selection and the modified flag. Equal
// selection ends mean a plain caret.
struct EditState : korvplat::ControlState {
  DWORD limit = 0x7FFFFFFE;
  WCHAR password = 0;
  DWORD selStart = 0;
  DWORD selEnd = 0;
  bool modified = false;
};

// Creates the control's state on first use. The cast is unchecked, so a window must be asked for
// the same T throughout its life, which holds while each window procedure uses its own type.
template <typename T>
T *StateOf(Window *w) {
  if (w->state == nullptr) w->state = std::make_unique<T>();
  return static_cast<T *>(w->state.get());
}

// The kind shares the style word with other flags, so it has to be masked before comparing.
DWORD ButtonKind(Window *w) { return w->style & BS_TYPEMASK; }

bool IsRadio(Window *w) { return ButtonKind(w) == BS_RADIOBUTTON || ButtonKind(w) == BS_AUTORADIOBUTTON; }

// WM_DRAWITEM to the parent; `dc` NULL: a context of the button made for the call.
void DrawOwnerButton(Window *w, UINT action, HDC dc) {
  // Does nothing for other kinds, so callers can call it without testing first.
  if (ButtonKind(w) != BS_OWNERDRAW || w->parent == nullptr) return;
  ButtonState *s = StateOf<ButtonState>(w);
  DRAWITEMSTRUCT d{};
  d.CtlType = ODT_BUTTON;
  d.CtlID = static_cast<UINT>(w->id);
  d.itemAction = action;
  d.itemState = (s->pushed ? ODS_SELECTED : 0) | (GetFocus() == w->handle ? ODS_FOCUS : 0) |
                ((w->style & WS_DISABLED) != 0 ? ODS_DISABLED : 0);
  d.hwndItem = w->handle;
  // The handle is kept because the parent may destroy the button while handling the message; after
  // it, w is not used again.
  HWND hwnd = w->handle;
  // Only a context obtained here is released below; one passed in belongs to the paint in
  // progress.
  HDC own = dc == nullptr ? GetDC(hwnd) : nullptr;
  d.hDC = dc != nullptr ? dc : own;
  GetClientRect(w->handle, &d.rcItem);
  SendMessageW(w->parent->handle, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
  if (own != nullptr) ReleaseDC(hwnd, own);
}

// The plain looks: push buttons bevelled on the face colour (sunk while pushed, framed
// when default), check boxes and radio buttons a mark and their text on the parent's
// brush, group boxes an etched frame under their text.
void PaintButton(Window *w, HDC dc) {
  HWND hwnd = w->handle;
  DWORD kind = ButtonKind(w);
  if (kind == BS_OWNERDRAW) {
    DrawOwnerButton(w, ODA_DRAWENTIRE, dc);
    return;
  }
  HBRUSH brush = korvplat::ControlBrush(w, WM_CTLCOLORBTN, dc);
  // Asking for the brush can run the parent's code, which may destroy the button, so the record is
  // looked up again before it is used.
  if ((w = FindWindowRecord(hwnd)) == nullptr) return;
  ButtonState *s = StateOf<ButtonState>(w);
  RECT r;
  GetClientRect(hwnd, &r);
  int textColour = korvplat::ReallyEnabled(w) ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  const UINT line = DT_SINGLELINE | DT_VCENTER;
  // Centres the 13-pixel box: in a button 21 pixels high it runs from 4 to 17. The radio mark
  // starts at the same top.
  int boxTop = (r.bottom - 13) / 2;
  switch (kind) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      korvplat::FillWithBrush(dc, r, brush);
      korvplat::DrawCheckMark(dc, RECT{0, boxTop, 13, boxTop + 13}, s->check);
      // The text starts 4 pixels to the right of the 13-pixel box.
      korvplat::DrawWindowText(dc, w, w->text, RECT{17, 0, r.right, r.bottom}, line, textColour);
      break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      korvplat::FillWithBrush(dc, r, brush);
      korvplat::DrawRadioMark(dc, RECT{0, boxTop, 12, boxTop + 12}, s->check == BST_CHECKED);
      korvplat::DrawWindowText(dc, w, w->text, RECT{17, 0, r.right, r.bottom}, line, textColour);
      break;
    case BS_GROUPBOX: {
      // The inside is left to the controls in it.
      RECT frame{r.left, r.top + 7, r.right, r.bottom};
      // Two frames one pixel apart, dark and then light, make the etched line.
      korvplat::DrawFrame(dc, RECT{frame.left, frame.top, frame.right - 1, frame.bottom - 1}, COLOR_BTNSHADOW);
      korvplat::DrawFrame(dc, RECT{frame.left + 1, frame.top + 1, frame.right, frame.bottom}, COLOR_BTNHIGHLIGHT);
      if (!w->text.empty()) {
        // The label's width in the button's font.
        SIZE extent{0, 0};
        // The stored font may have been deleted by its owner since, so its type is tested and the
        // default GUI font stands in.
        HGDIOBJ font = w->font != nullptr && GetObjectType(w->font) == OBJ_FONT ? w->font : GetStockObject(DEFAULT_GUI_FONT);
        HGDIOBJ old = SelectObject(dc, font);
        GetTextExtentPoint32W(dc, w->text.c_str(), static_cast<int>(w->text.size()), &extent);
        // The context belongs to the caller, so its earlier font is put back.
        if (old != nullptr) SelectObject(dc, old);
        // Clears the frame behind the label with 2 pixels to spare on both sides. A text 40 pixels
        // wide starts at 10 and ends at 50, and the cleared strip runs from 8 to 52, or to the
        // button's edge if that comes first.
        RECT label{8, 0, std::min<LONG>(r.right, 12 + extent.cx), 15};
        korvplat::FillWithBrush(dc, label, brush);
        korvplat::DrawWindowText(dc, w, w->text, RECT{10, 0, label.right, 15}, line, textColour);
      }
      break;
    }
    default: {
      korvplat::FillSys(dc, r, COLOR_BTNFACE);
      RECT bevel = r;
      if (kind == BS_DEFPUSHBUTTON) {
        // The frame takes the outermost pixel, so the bevel moves in by one to stay visible.
        korvplat::DrawFrame(dc, r, COLOR_WINDOWFRAME);
        InflateRect(&bevel, -1, -1);
      }
      korvplat::DrawBevel(dc, bevel, !s->pushed);
      RECT text = r;
      // The text moves with the sunk face.
      if (s->pushed) OffsetRect(&text, 1, 1);
      korvplat::DrawWindowText(dc, w, w->text, text, line | DT_CENTER, textColour);
      if (GetFocus() == hwnd) {
        RECT focus{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
        DrawFocusRect(dc, &focus);
      }
      break;
    }
  }
}

void SetPushed(Window *w, bool pushed) {
  ButtonState *s = StateOf<ButtonState>(w);
  // Repeated mouse moves and key repeats end here, so the button is redrawn and the parent told
  // only on a real change.
  if (s->pushed == pushed) return;
  // Set before the drawing call, because DrawOwnerButton reads it to report ODS_SELECTED.
  s->pushed = pushed;
  korvplat::Invalidate(w);
  DrawOwnerButton(w, ODA_SELECT, nullptr);
}

// The user's click: the automatic kinds change their check first, then BN_CLICKED.
void ButtonClicked(Window *w) {
  HWND hwnd = w->handle;
  ButtonState *s = StateOf<ButtonState>(w);
  DWORD kind = ButtonKind(w);
  if (kind == BS_AUTOCHECKBOX) {
    s->check = s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  } else if (kind == BS_AUTO3STATE) {
    // Steps through unchecked, checked and indeterminate, 0 to 1 to 2, and back to 0.
    s->check = (s->check + 1) % 3;
  } else if (kind == BS_AUTORADIOBUTTON && w->parent != nullptr) {
    // Walks the dialog group from this button until it comes round again and clears the other
    // radio buttons on the way. The limit of 256 steps ends a walk that does not return here.
    HWND at = hwnd;
    for (int n = 0; n < 256; ++n) {
      at = GetNextDlgGroupItem(w->parent->handle, at, FALSE);
      if (at == nullptr || at == hwnd) break;
      Window *other = FindWindowRecord(at);
      // A group can hold other controls, so class and kind are tested before the message is sent.
      if (other != nullptr && other->cls == w->cls && IsRadio(other)) SendMessageW(at, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    s->check = BST_CHECKED;
  }
  korvplat::Invalidate(w);
  // Comes last, because the parent may destroy the button in its handler. The plain check and
  // radio kinds arrive here with their check unchanged and leave it to the parent.
  korvplat::NotifyParent(w, BN_CLICKED);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return 0;
  ButtonState *s = StateOf<ButtonState>(w);
  switch (message) {
    case BM_GETCHECK: return s->check;
    case BM_SETCHECK:
      // Keeps the two bits that hold the check state.
      s->check = static_cast<UINT>(wParam) & 3;
      korvplat::Invalidate(w);
      return 0;
    case BM_GETSTATE:
      return s->check | (s->pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(w, wParam != 0); return 0;
    case BM_SETSTYLE:
      // Only the kind bits are replaced; the other style flags stay as they are.
      w->style = (w->style & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      korvplat::Invalidate(w);
      return 0;
    case BM_CLICK:
      // Goes straight to the click, without the sunk look or a change of focus. A disabled button
      // ignores it.
      if ((w->style & WS_DISABLED) == 0) ButtonClicked(w);
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(s->image);
    // Tells the dialog manager how to treat the button, for instance which one may become the
    // default and which take part in radio navigation.
    case WM_GETDLGCODE: {
      DWORD kind = ButtonKind(w);
      LRESULT code = DLGC_BUTTON;
      if (kind == BS_DEFPUSHBUTTON) code |= 0x0010;  // DLGC_DEFPUSHBUTTON
      else if (kind == BS_PUSHBUTTON || kind == BS_OWNERDRAW) code |= 0x0020;  // DLGC_UNDEFPUSHBUTTON
      if (IsRadio(w)) code |= 0x0040;  // DLGC_RADIOBUTTON
      return code;
    }
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click.
    // Treating it as a press makes fast clicking count each time.
    case WM_LBUTTONDBLCLK:
      if (ButtonKind(w) == BS_GROUPBOX) return 0;
      SetFocus(hwnd);
      // With the capture, moves and the release arrive here even when the pointer has left the
      // button.
      SetCapture(hwnd);
      s->tracking = true;
      SetPushed(w, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking) {
        RECT r;
        GetClientRect(hwnd, &r);
        // The button rises when the pointer leaves it and sinks again on return, as long as the
        // press lasts.
        SetPushed(w, PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != 0);
      }
      return 0;
    case WM_LBUTTONUP: {
      // A release whose press began elsewhere is not a click.
      if (!s->tracking) return 0;
      // Cleared before ReleaseCapture, so that the WM_CAPTURECHANGED it causes finds nothing to
      // cancel.
      s->tracking = false;
      RECT r;
      GetClientRect(hwnd, &r);
      bool inside = PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != 0;
      SetPushed(w, false);
      ReleaseCapture();
      // Redrawing and releasing the capture can run the parent's code, so the button is checked
      // for before the click is reported.
      if (inside && FindWindowRecord(hwnd) != nullptr) ButtonClicked(w);
      return 0;
    }
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      // Losing the capture during a press raises the button without a click.
      if (s->tracking) {
        s->tracking = false;
        SetPushed(w, false);
        // Only needed for WM_CANCELMODE; with WM_CAPTURECHANGED the capture has already gone.
        if (message == WM_CANCELMODE && GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) SetPushed(w, true);
      return 0;
    case WM_KEYUP:
      // Testing pushed ensures that the space bar went down on this button and not on one that had
      // the focus before.
      if (wParam == VK_SPACE && s->pushed) {
        SetPushed(w, false);
        ButtonClicked(w);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      DrawOwnerButton(w, ODA_FOCUS, nullptr);
      // Focus notices go only to parents that asked for them with BS_NOTIFY.
      if ((w->style & BS_NOTIFY) != 0) korvplat::NotifyParent(w, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint validates the window. Without the pair WM_PAINT would keep coming back.
      BeginPaint(hwnd, &ps);
      PaintButton(w, ps.hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// Static texts on the parent's brush (left, centred or right, broken at words); pictures
// at the top-left corner; owner-drawn statics through WM_DRAWITEM.
void PaintStatic(Window *w, HDC dc) {
  HWND hwnd = w->handle;
  RECT r;
  GetClientRect(hwnd, &r);
  DWORD type = w->style & SS_TYPEMASK;
  // Handled before the brush is asked for, since the parent draws the whole area itself.
  if (type == SS_OWNERDRAW) {
    if (w->parent == nullptr) return;
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_STATIC;
    d.CtlID = static_cast<UINT>(w->id);
    d.itemAction = ODA_DRAWENTIRE;
    d.hwndItem = hwnd;
    d.hDC = dc;
    d.rcItem = r;
    SendMessageW(w->parent->handle, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
    return;
  }
  HBRUSH brush = korvplat::ControlBrush(w, WM_CTLCOLORSTATIC, dc);
  // As in PaintButton, the control may be gone once the brush has been asked for.
  if ((w = FindWindowRecord(hwnd)) == nullptr) return;
  StaticState *s = StateOf<StaticState>(w);
  korvplat::FillWithBrush(dc, r, brush);
  // The type test skips a handle whose bitmap has been deleted meanwhile or that is another kind
  // of object.
  if (type == SS_BITMAP && s->image != nullptr && GetObjectType(s->image) == OBJ_BITMAP) {
    BITMAP bm{};
    GetObjectW(s->image, sizeof bm, &bm);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, s->image);
    // Selecting fails, for instance, when the bitmap is already selected into another context; the
    // picture is then left out.
    if (old != nullptr) {
      BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
      // The bitmap is taken out before the memory context is deleted, so its owner can use or
      // delete it.
      SelectObject(memory, old);
    }
    DeleteDC(memory);
  } else if (type == SS_ICON && s->image != nullptr) {
    DrawIcon(dc, 0, 0, static_cast<HICON>(s->image));
  } else if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
    // Of the text styles only these three are drawn; any other type stops at the background filled
    // above.
    UINT format = DT_WORDBREAK | (type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT);
    korvplat::DrawWindowText(dc, w, w->text, r, format, korvplat::ReallyEnabled(w) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  }
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return 0;
  StaticState *s = StateOf<StaticState>(w);
  switch (message) {
    case WM_NCHITTEST: {
      LRESULT hit = DefWindowProcW(hwnd, message, wParam, lParam);
      // Without SS_NOTIFY the control lets the mouse through to the window under it. Hits outside
      // the client area are passed on unchanged.
      return (w->style & SS_NOTIFY) != 0 || hit != HTCLIENT ? hit : HTTRANSPARENT;
    }
    case STM_SETIMAGE:
    case STM_SETICON: {
      if (s->ownsImage) DeleteObject(s->image);  // a picture of its own is replaced
      s->ownsImage = false;
      HANDLE old = s->image;
      // The icon message carries its handle in wParam, the image message in lParam. The new
      // picture stays the caller's until StaticOwnsImage says otherwise.
      s->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
      korvplat::Invalidate(w);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON: return reinterpret_cast<LRESULT>(s->image);
    case WM_NCDESTROY:
      if (s->ownsImage) DeleteObject(s->image);
      // Cleared so that the destructor of the state does not delete the picture a second time.
      s->ownsImage = false;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_LBUTTONUP:
      if ((w->style & SS_NOTIFY) != 0) korvplat::NotifyParent(w, STN_CLICKED);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      PaintStatic(w, ps.hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// ---- Edit ----

bool Multiline(Window *w) { return (w->style & ES_MULTILINE) != 0; }

// Call after an edit that altered the text. The parent hears EN_UPDATE and then EN_CHANGE, with a
// check between them because the first handler may destroy the field.
void Changed(Window *w) {
  HWND hwnd = w->handle;
  StateOf<EditState>(w)->modified = true;
  korvplat::Invalidate(w);
  korvplat::NotifyParent(w, EN_UPDATE);
  if (FindWindowRecord(hwnd) != nullptr) korvplat::NotifyParent(w, EN_CHANGE);
}

// Replaces the selection with `text` as far as the limit allows; true when it changed.
bool ReplaceSelection(Window *w, std::u16string text, bool user) {
  EditState *s = StateOf<EditState>(w);
  // The ends are put in order and then held to the text's length, so the replace below cannot
  // start past the end.
  DWORD a = std::min(s->selStart, s->selEnd), b = std::max(s->selStart, s->selEnd);
  a = std::min<DWORD>(a, static_cast<DWORD>(w->text.size()));
  b = std::min<DWORD>(b, static_cast<DWORD>(w->text.size()));
  if (!Multiline(w)) {
    // A single-line field keeps what comes before the first line break: "ab\r\ncd" becomes "ab".
    size_t cut = text.find_first_of(u"\r\n");
    if (cut != std::u16string::npos) text.resize(cut);
  }
  // Only ASCII letters change case here; others go in as they came.
  if ((w->style & ES_UPPERCASE) != 0)
    for (char16_t &c : text) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if ((w->style & ES_LOWERCASE) != 0)
    for (char16_t &c : text) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  // What remains once the selection is gone. With 10 characters, 3 of them selected, and a limit
  // of 12, keep is 7 and room is 5, so 8 new characters are cut to 5.
  size_t keep = w->text.size() - (b - a);
  // The text can already exceed the limit, as setting the limit does not shorten it. The test then
  // gives 0 where the subtraction would wrap round.
  size_t room = s->limit > keep ? s->limit - keep : 0;
  bool cut = text.size() > room;
  if (cut) text.resize(room);
  // The beep and EN_MAXTEXT are for the user's input; text sent by the program is cut silently.
  if (cut && user) {
    MessageBeep(0);
    korvplat::NotifyParent(w, EN_MAXTEXT);
    if (FindWindowRecord(w->handle) == nullptr) return false;
  }
  // Nothing inserted and nothing removed, so the caller sends no change notices.
  if (text.empty() && a == b) return false;
  w->text.replace(a, b - a, text);
  // The caret ends up behind the inserted text with nothing selected.
  s->selStart = s->selEnd = a + static_cast<DWORD>(text.size());
  return true;
}

// A field on the brush of WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC when read-only or disabled),
// sunk when it has a border, its text (or password characters) from the left.
void PaintEdit(Window *w, HDC dc) {
  HWND hwnd = w->handle;
  bool quiet = (w->style & ES_READONLY) != 0 || !korvplat::ReallyEnabled(w);
  HBRUSH brush = korvplat::ControlBrush(w, quiet ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, dc);
  // Looked up again for the same reason as in PaintButton.
  if ((w = FindWindowRecord(hwnd)) == nullptr) return;
  EditState *s = StateOf<EditState>(w);
  RECT r;
  GetClientRect(hwnd, &r);
  korvplat::FillWithBrush(dc, r, brush);
  if ((w->style & WS_BORDER) != 0 || (w->exStyle & WS_EX_CLIENTEDGE) != 0) {
    korvplat::DrawBevel(dc, r, false);
    // Moves the text area inside the 2-pixel bevel.
    InflateRect(&r, -2, -2);
  }
  // One password character for each code unit, so the real text does not reach the drawing call.
  std::u16string text = s->password != 0 ? std::u16string(w->text.size(), s->password) : w->text;
  RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  UINT format = Multiline(w) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  // DT_NOPREFIX shows an '&' as typed instead of turning it into an underline.
  korvplat::DrawWindowText(dc, w, text, inside, format | DT_NOPREFIX,
                           korvplat::ReallyEnabled(w) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return 0;
  EditState *s = StateOf<EditState>(w);
  switch (message) {
    case WM_CREATE:
      if ((w->style & ES_PASSWORD) != 0) s->password = u'*';
      return 0;
    // Replaces the whole text without applying the limit, puts the caret at the start and clears
    // the modified flag. Changed is not used because it would set that flag.
    case WM_SETTEXT: {
      LPCWSTR text = reinterpret_cast<LPCWSTR>(lParam);
      w->text = text != nullptr ? text : u"";
      s->selStart = s->selEnd = 0;
      s->modified = false;
      korvplat::Invalidate(w);
      // Multi-line fields send no notices when the text is set by message.
      if (!Multiline(w)) {
        korvplat::NotifyParent(w, EN_UPDATE);
        if (FindWindowRecord(hwnd) != nullptr) korvplat::NotifyParent(w, EN_CHANGE);
      }
      return TRUE;
    }
    case WM_CHAR: {
      WCHAR c = static_cast<WCHAR>(wParam);
      // Ctrl+V, Ctrl+C and Ctrl+X arrive as control characters. They come before the read-only
      // test, and the paste and cut messages make that test themselves.
      if (c == 0x16) return SendMessageW(hwnd, WM_PASTE, 0, 0);
      if (c == 0x03) return SendMessageW(hwnd, WM_COPY, 0, 0);
      if (c == 0x18) return SendMessageW(hwnd, WM_CUT, 0, 0);
      if ((w->style & ES_READONLY) != 0) return 0;
      if (c == VK_BACK) {
        // With nothing selected, backspace selects the character before the caret and removes it:
        // in "abc" with the caret at 3, 2 to 3 goes and "ab" remains. At the start nothing
        // happens.
        if (s->selStart == s->selEnd && s->selStart > 0) --s->selStart;
        if (ReplaceSelection(w, u"", true)) Changed(w);
        return 0;
      }
      if (c == u'\r' && Multiline(w)) {
        if (ReplaceSelection(w, u"\r\n", true)) Changed(w);
        return 0;
      }
      // Drops the remaining control characters, among them Enter in a single-line field.
      if (c < 0x20) return 0;
      if ((w->style & ES_NUMBER) != 0 && (c < u'0' || c > u'9')) {
        MessageBeep(0);
        return 0;
      }
      if (ReplaceSelection(w, std::u16string(1, c), true)) Changed(w);
      return 0;
    }
    case WM_PASTE: {
      if ((w->style & ES_READONLY) != 0 || !OpenClipboard(hwnd)) return 0;
      const WCHAR *text = static_cast<const WCHAR *>(GetClipboardData(CF_UNICODETEXT));
      // The text is copied while the clipboard is open, because its memory belongs to the
      // clipboard. No text there gives an empty string, and pasting that removes the selection.
      std::u16string copy = text != nullptr ? text : u"";
      CloseClipboard();
      if (ReplaceSelection(w, copy, true)) Changed(w);
      return 0;
    }
    case WM_CUT:
    case WM_CLEAR:
      if ((w->style & ES_READONLY) == 0 && ReplaceSelection(w, u"", false)) Changed(w);
      return 0;
    case WM_KEYDOWN: {
      DWORD n = static_cast<DWORD>(w->text.size());
      if (wParam == VK_DELETE && (w->style & ES_READONLY) == 0) {
        // Delete works like backspace, but takes the character after the caret.
        if (s->selStart == s->selEnd && s->selEnd < n) ++s->selEnd;
        if (ReplaceSelection(w, u"", true)) Changed(w);
      } else if (wParam == VK_LEFT) {
        // Moves count from selEnd and drop any selection; the text's ends are the limits.
        s->selStart = s->selEnd = s->selEnd > 0 ? s->selEnd - 1 : 0;
      } else if (wParam == VK_RIGHT) {
        s->selStart = s->selEnd = std::min(n, s->selEnd + 1);
      } else if (wParam == VK_HOME) {
        s->selStart = s->selEnd = 0;
      } else if (wParam == VK_END) {
        s->selStart = s->selEnd = n;
      }
      return 0;
    }
    // Sets the selection in ascending order and within the text. With 5 characters, (1, -1)
    // selects 1 to 5 and (4, 2) selects 2 to 4.
    case EM_SETSEL: {
      DWORD n = static_cast<DWORD>(w->text.size());
      LONG a = static_cast<LONG>(wParam), b = static_cast<LONG>(lParam);
      // A start of -1 removes the selection and leaves the caret at its end.
      if (a == -1) {
        s->selStart = s->selEnd = std::min(n, s->selEnd);
        return 0;
      }
      if (b == -1 || static_cast<DWORD>(b) > n) b = static_cast<LONG>(n);
      if (a < 0 || static_cast<DWORD>(a) > n) a = static_cast<LONG>(n);
      s->selStart = static_cast<DWORD>(std::min(a, b));
      s->selEnd = static_cast<DWORD>(std::max(a, b));
      return 0;
    }
    case EM_GETSEL:
      if (wParam != 0) *reinterpret_cast<DWORD *>(wParam) = s->selStart;
      if (lParam != 0) *reinterpret_cast<DWORD *>(lParam) = s->selEnd;
      // The packed result has 16 bits for each end, so larger positions read 65535; the pointers
      // receive the full values.
      return MAKELONG(std::min<DWORD>(s->selStart, 0xFFFF), std::min<DWORD>(s->selEnd, 0xFFFF));
    case EM_REPLACESEL: {
      LPCWSTR text = reinterpret_cast<LPCWSTR>(lParam);
      if (ReplaceSelection(w, text != nullptr ? text : u"", false)) Changed(w);
      return 0;
    }
    // Zero brings back the default limit. Text already in the field is not shortened.
    case EM_LIMITTEXT: s->limit = wParam == 0 ? 0x7FFFFFFE : static_cast<DWORD>(wParam); return 0;
    case EM_GETLIMITTEXT: return s->limit;
    case EM_SETPASSWORDCHAR: s->password = static_cast<WCHAR>(wParam); korvplat::Invalidate(w); return 0;
    case EM_GETPASSWORDCHAR: return s->password;
    case EM_SETREADONLY:
      // The style bit is the record of the state: typing, pasting and painting all test it.
      if (wParam != 0) w->style |= ES_READONLY;
      else w->style &= ~static_cast<DWORD>(ES_READONLY);
      return TRUE;
    case EM_GETMODIFY: return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: {
      LRESULT lines = 1;
      // Counts line feeds only, so "\r\n" is one break and "a\r\nb" has two lines. A single-line
      // field answers 1, and wrapped lines are not counted.
      for (size_t i = 0; Multiline(w) && i < w->text.size(); ++i)
        if (w->text[i] == u'\n') ++lines;
      return lines;
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | 0x0008;  // DLGC_HASSETSEL
      // Claims all keys so that Enter starts a new line here instead of pressing the dialog's
      // default button.
      if (Multiline(w) && (w->style & ES_WANTRETURN) != 0) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_SETFOCUS: korvplat::NotifyParent(w, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: korvplat::NotifyParent(w, EN_KILLFOCUS); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      PaintEdit(w, ps.hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

namespace korvplat {

// Hands the current picture over to the control. Call it after setting the image, because
// STM_SETIMAGE and STM_SETICON clear the flag.
void StaticOwnsImage(HWND control) {
  Window *w = FindWindowRecord(control);
  // The class test protects the unchecked cast in StateOf: on another control the state would be
  // of a different type.
  if (w != nullptr && w->cls->name == u"Static") StateOf<StaticState>(w)->ownsImage = true;
}

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void RegisterListClasses();
void RegisterScrollClasses();
void RegisterCommonControlClasses();

// Can be called repeatedly; the flag makes later calls return at once.
void RegisterBuiltinClasses() {
  WindowSystem &ws = Ws();
  if (ws.builtinsRegistered) return;
  ws.builtinsRegistered = true;
  // "#32770" is the system's class name for dialog boxes.
  RegisterControlClass(u"#32770", DialogClassProc, 0);
  // CS_DBLCLKS is what makes the second of two quick presses reach ButtonProc as WM_LBUTTONDBLCLK.
  RegisterControlClass(u"Button", ButtonProc, CS_DBLCLKS);
  RegisterControlClass(u"Static", StaticProc, 0);
  RegisterControlClass(u"Edit", EditProc, CS_DBLCLKS);
  RegisterListClasses();
  RegisterScrollClasses();
  RegisterCommonControlClasses();
}

}  // namespace korvplat
