// The dialog manager: dialogs made from resource templates (units are pixels), the dialog
// window procedure with its DWLP_MSGRESULT rule, modal dialogs and their loop, dialog
// items, and the keys a dialog handles itself (Tab, Enter, Escape).
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "window/window_internal.h"
#include "window/window_state.h"

using korvplat::FindWindowRecord;
using korvplat::Window;

namespace {

// Messages whose dialog-procedure answer is the result itself, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  // For these messages DefDlgProcW returns the procedure's own answer, such as a brush for a
  // WM_CTLCOLOR message. Every other nonzero answer only means handled, and the result is read
  // from msgResult.
  return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
         message == WM_COMPAREITEM || message == 0x002E /* WM_VKEYTOITEM */ ||
         message == 0x002F /* WM_CHARTOITEM */ || message == 0x0037 /* WM_QUERYDRAGICON */;
}

// The class name must match exactly, and the button type is compared under BS_TYPEMASK, so other
// style bits such as WS_TABSTOP do not matter.
bool IsButtonKind(Window *w, DWORD kind) {
  static const std::u16string kButton = u"Button";
  return w != nullptr && w->cls->name == kButton && (w->style & BS_TYPEMASK) == kind;
}

HWND FirstTabItem(Window *dialog) {
  for (Window *c : dialog->children)
    if ((c->style & WS_TABSTOP) != 0 && (c->style & WS_VISIBLE) != 0 && (c->style & WS_DISABLED) == 0) return c->handle;
  return nullptr;
}

// Takes the first default push button in child order. The IDOK fallback is returned even when the
// dialog has no such item.
int DefaultId(Window *dialog) {
  for (Window *c : dialog->children)
    if (IsButtonKind(c, BS_DEFPUSHBUTTON)) return static_cast<int>(c->id);
  return IDOK;
}

// One slot for the whole process, so a second state stored before a dialog is made replaces the
// first. The holder is never deleted, so no destructor runs on it at exit.
std::unique_ptr<korvplat::ControlState> &Pending() {
  static std::unique_ptr<korvplat::ControlState> *pending = new std::unique_ptr<korvplat::ControlState>;
  return *pending;
}

// The font of a template's FONT line (points at 96 pixels an inch): one per size and face
// for the process, shared by every dialog naming it.
HFONT TemplateFont(int points, const std::u16string &face) {
  static std::map<std::pair<int, std::u16string>, HFONT> *fonts = new std::map<std::pair<int, std::u16string>, HFONT>;
  auto key = std::make_pair(points, face);
  auto it = fonts->find(key);
  if (it != fonts->end()) return it->second;
  LOGFONTW lf{};
  // Adding 36, half of 72, rounds to the nearest pixel: 8 points give (768 + 36) / 72 = 11, stored
  // as -11. A negative height asks for character height rather than cell height.
  lf.lfHeight = -static_cast<LONG>((static_cast<int64_t>(std::min(points, 1000)) * 96 + 36) / 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // Stops one short of LF_FACESIZE, so the zeroed structure always leaves a terminator after a
  // long name.
  for (size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  HFONT font = CreateFontIndirectW(&lf);
  // A failed creation is not stored, so the next request for the same size and face tries again.
  if (font != nullptr) (*fonts)[key] = font;
  return font;
}

HWND MakeDialog(HINSTANCE instance, const korvplat::DialogTemplate *t, HWND parent, DLGPROC proc, LPARAM param) {
  // The window is created hidden, so the user does not see it being filled. The template's own
  // WS_VISIBLE bit is tested again after WM_INITDIALOG.
  DWORD style = t->style & ~static_cast<DWORD>(WS_VISIBLE);
  int x = t->x, y = t->y;
  // A non-child dialog is placed in screen coordinates, while the template counts from the
  // parent's client area. A child dialog is already positioned relative to its parent and needs no
  // conversion.
  if ((style & WS_CHILD) == 0 && parent != nullptr) {
    POINT p{x, y};
    ClientToScreen(parent, &p);
    x = p.x;
    y = p.y;
  }
  HWND hwnd = CreateWindowExW(0, u"#32770", t->caption.c_str(), style, x, y, t->w, t->h,
                              parent, nullptr, instance, nullptr);
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) return nullptr;
  // Until this flag is set, DialogClassProc sends messages to DefWindowProcW, so the dialog
  // procedure does not see those sent while the window is being created.
  w->dialog = true;
  w->dlgProc = proc;
  w->templateId = t->id;
  // Moving the state out empties the slot, so the next dialog does not inherit it.
  if (Pending() != nullptr) w->state = std::move(Pending());
  HFONT font = t->fontSize > 0 ? TemplateFont(t->fontSize, t->fontFace) : nullptr;
  w->font = font;
  for (const korvplat::ControlTemplate &c : t->controls) {
    LPCWSTR text = c.text.c_str();
    DWORD cs = c.style | WS_CHILD;
    // The id travels in the menu argument cut to 16 bits, so -1 becomes 65535. GetDlgItem cuts
    // both sides the same way and still finds it.
    HWND child = CreateWindowExW(c.exStyle, c.cls.c_str(), text, cs, c.x, c.y, c.w, c.h, hwnd,
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(static_cast<WORD>(c.id))), instance,
                                 nullptr);
    // Creating a control can run code that destroys the dialog, so its record is checked as well
    // as the child. One failed control fails the whole dialog, and the error is set after
    // DestroyWindow so that call cannot overwrite it.
    if (child == nullptr || FindWindowRecord(hwnd) == nullptr) {
      if (FindWindowRecord(hwnd) != nullptr) DestroyWindow(hwnd);
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (font != nullptr) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    // Pictures named by the template text come from the dialog's module.
    if (c.cls == u"Static" && ((c.style & SS_TYPEMASK) == SS_BITMAP) && !c.text.empty()) {
      LPCWSTR name = c.text.c_str();
      std::u16string digits;
      // A name of the form #123 means resource number 123. Text such as #12a, or a lone #, is not
      // numeric and is looked up as a name.
      if (c.text[0] == u'#') digits = c.text.substr(1);
      WORD number = 0;
      bool numeric = !digits.empty();
      for (char16_t d : digits) {
        if (d < u'0' || d > u'9') numeric = false;
        else number = static_cast<WORD>(number * 10 + (d - u'0'));
      }
      HBITMAP bmp = LoadBitmapW(instance, numeric ? MAKEINTRESOURCEW(number) : name);
      // A missing picture is not fatal: the control stays without an image and the dialog is still
      // made.
      if (bmp != nullptr) {
        SendMessageW(child, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp));
        korvplat::StaticOwnsImage(child);
      }
    }
  }
  HWND focus = FirstTabItem(w);
  bool setFocus = SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param) != 0;
  // The WM_INITDIALOG handler may destroy the dialog, in which case the caller gets null instead
  // of a dead handle.
  if (FindWindowRecord(hwnd) == nullptr) return nullptr;
  if ((t->style & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
  // The handler may also have destroyed the control chosen before it ran, so its record is looked
  // up again.
  if (setFocus && focus != nullptr && FindWindowRecord(focus) != nullptr) SetFocus(focus);
  return hwnd;
}

}  // namespace

namespace korvplat {
// Must be called before the dialog is made: MakeDialog takes the state before it creates the
// controls and sends WM_INITDIALOG.
void PendingDialogState(std::unique_ptr<ControlState> state) { Pending() = std::move(state); }

HWND MakeDialogFrom(HINSTANCE instance, const DialogTemplate *t, HWND parent, DLGPROC proc, LPARAM param) {
  return MakeDialog(instance, t, parent, proc, param);
}
}  // namespace korvplat

KORVAPI LRESULT WINAPI DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = FindWindowRecord(dialog);
  if (w == nullptr) return 0;
  if (w->dlgProc != nullptr) {
    INT_PTR answer = w->dlgProc(dialog, message, wParam, lParam);
    // The procedure may have destroyed the window, which would leave the old pointer dangling.
    // With the record gone, msgResult cannot be read, so the raw answer is returned.
    w = FindWindowRecord(dialog);
    if (w == nullptr) return answer;
    if (answer != 0) return AnswersDirectly(message) ? answer : w->msgResult;
  }
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE:
      // Closing is turned into a Cancel command, and nothing is destroyed here. The dialog stays
      // open until its procedure acts on IDCANCEL, for example by calling EndDialog.
      SendMessageW(dialog, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_NCHITTEST:
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_SETCURSOR:
    case WM_PAINT:
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
    case WM_HELP:
    case WM_ERASEBKGND:
    case WM_CANCELMODE:
    case WM_SETREDRAW:
      return DefWindowProcW(dialog, message, wParam, lParam);
    // Messages not listed above stop here with 0 and do not reach DefWindowProcW, so a message
    // that needs default window handling has to be added to the list.
    default:
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        return DefWindowProcW(dialog, message, wParam, lParam);
      return 0;
  }
}

namespace korvplat {

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window *w = FindWindowRecord(hwnd);
  // A window of this class that MakeDialog has not marked, including one still being created,
  // behaves as a plain window.
  if (w != nullptr && !w->dialog) return DefWindowProcW(hwnd, message, wParam, lParam);
  return DefDlgProcW(hwnd, message, wParam, lParam);
}

}  // namespace korvplat

KORVAPI HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                                       LPARAM param) {
  const korvplat::DialogTemplate *t = korvplat::FindDialogTemplate(instance, templateName);
  if (t == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Returns as soon as the dialog is built. The caller's message loop must pass messages to
  // IsDialogMessageW for the dialog keys to work.
  return MakeDialog(instance, t, parent, proc, param);
}

KORVAPI INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                                       LPARAM param) {
  const korvplat::DialogTemplate *t = korvplat::FindDialogTemplate(instance, templateName);
  if (t == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  if (parent != nullptr && FindWindowRecord(parent) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  // The owner is the top-level window of the parent.
  Window *owner = FindWindowRecord(parent);
  while (owner != nullptr && owner->parent != nullptr) owner = owner->parent;
  HWND ownerHwnd = owner != nullptr ? owner->handle : nullptr;
  // Remembered so that an owner already disabled, for instance by an outer modal dialog, is not
  // enabled when this one closes.
  bool ownerWasEnabled = ownerHwnd != nullptr && IsWindowEnabled(ownerHwnd);
  // The template is changed on a copy, leaving the one found by name as it was. A modal dialog is
  // always shown and is never a child window.
  korvplat::DialogTemplate shown = *t;
  shown.style |= WS_VISIBLE;
  shown.style &= ~static_cast<DWORD>(WS_CHILD);
  HWND hwnd = MakeDialog(instance, &shown, ownerHwnd, proc, param);
  if (hwnd == nullptr) return -1;
  // Disabled only once the dialog exists, so a failed creation leaves the owner usable.
  if (ownerWasEnabled) EnableWindow(ownerHwnd, FALSE);
  // This stays the result when the dialog is destroyed without EndDialog, or when the loop returns
  // false.
  INT_PTR result = IDCANCEL;
  bool ended = korvplat::RunModalLoop("dialog", t->id, hwnd, [hwnd]() {
    Window *w = FindWindowRecord(hwnd);
    return w == nullptr || w->ended;
  });
  Window *w = FindWindowRecord(hwnd);
  if (ended && w != nullptr) result = w->endResult;
  // The owner is enabled before the dialog is destroyed, because a disabled owner could not take
  // the activation and another window might get it.
  if (ownerWasEnabled && FindWindowRecord(ownerHwnd) != nullptr) EnableWindow(ownerHwnd, TRUE);
  if (w != nullptr) DestroyWindow(hwnd);
  if (ownerHwnd != nullptr && FindWindowRecord(ownerHwnd) != nullptr) SetActiveWindow(ownerHwnd);
  return result;
}

KORVAPI BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  Window *w = FindWindowRecord(dialog);
  if (w == nullptr || !w->dialog) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only records the result and hides the window. The loop in DialogBoxParamW sees the flag, reads
  // endResult and then destroys the dialog. A dialog made by CreateDialogParamW is merely hidden
  // and must be destroyed by its creator.
  w->ended = true;
  w->endResult = result;
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

KORVAPI HWND WINAPI GetDlgItem(HWND dialog, int id) {
  Window *w = FindWindowRecord(dialog);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Only direct children are searched, and with duplicate ids the first in child order wins.
  for (Window *c : w->children)
    if (static_cast<int>(static_cast<WORD>(c->id)) == static_cast<int>(static_cast<WORD>(id))) return c->handle;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

KORVAPI LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  // A missing item gives 0, which callers cannot tell from a message that answers 0.
  return item != nullptr ? SendMessageW(item, message, wParam, lParam) : 0;
}

KORVAPI BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SetWindowTextW(item, text) : FALSE;
}

KORVAPI UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size) {
  // Emptied first, so the caller has a valid empty string even when the item is missing.
  if (text != nullptr && size > 0) text[0] = 0;
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? static_cast<UINT>(GetWindowTextW(item, text, size)) : 0;
}

KORVAPI BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The value 0xFFFFFFFF is written as -1 when signed and as 4294967295 when unsigned.
  std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  std::u16string text(digits.begin(), digits.end());
  return SetDlgItemTextW(dialog, id, text.c_str());
}

KORVAPI UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL isSigned) {
  WCHAR text[64];
  // Cleared up front so every early return below reports failure. Without this flag, a returned 0
  // cannot be told from a real zero.
  if (translated != nullptr) *translated = FALSE;
  if (GetDlgItemTextW(dialog, id, text, 64) == 0) return 0;
  const WCHAR *p = text;
  while (*p == u' ') ++p;
  bool negative = false;
  if (isSigned && *p == u'-') {
    negative = true;
    ++p;
  }
  uint64_t v = 0;
  int digits = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p, ++digits) {
    v = v * 10 + static_cast<uint64_t>(*p - u'0');
    // Checking after each digit keeps v within 32 bits before the next multiplication, so the
    // 64-bit value cannot wrap however long the number is.
    if (v > 0xFFFFFFFFull) return 0;
  }
  while (*p == u' ') ++p;
  // Spaces around the number are accepted, but anything else after it, as in 12a, rejects the
  // whole text.
  if (digits == 0 || *p != 0) return 0;
  // The negative range is one larger: -2147483648 is accepted, while 2147483648 is refused when
  // signed.
  if (isSigned && v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
  if (translated != nullptr) *translated = TRUE;
  // Negating in 64 bits avoids overflow for the lowest value. The text -5 comes back as
  // 0xFFFFFFFB, which the caller casts to int.
  return negative ? static_cast<UINT>(-static_cast<int64_t>(v)) : static_cast<UINT>(v);
}

KORVAPI BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return FALSE;
  SendMessageW(item, BM_SETCHECK, check, 0);
  return TRUE;
}

KORVAPI UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  // A missing item reads the same as an unchecked button.
  return item != nullptr ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

KORVAPI BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (FindWindowRecord(dialog) == nullptr) return FALSE;
  // Both ends are included and ids without an item are skipped. If check lies outside the range,
  // every button in it is cleared.
  for (int id = first; id <= last; ++id) {
    HWND item = GetDlgItem(dialog, id);
    if (item != nullptr) SendMessageW(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

KORVAPI BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  // Template units are pixels here: the mapping keeps the numbers.
  return FindWindowRecord(dialog) != nullptr && rect != nullptr ? TRUE : FALSE;
}

// With base units of 4 and 8, the usual conversions x * 4 / 4 and y * 8 / 8 leave numbers
// unchanged, in agreement with MapDialogRect.
KORVAPI LONG WINAPI GetDialogBaseUnits(void) { return MAKELONG(4, 8); }

KORVAPI HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Window *w = FindWindowRecord(dialog);
  if (w == nullptr) return nullptr;
  std::vector<Window *> stops;
  for (Window *c : w->children)
    if ((c->style & WS_TABSTOP) != 0 && (c->style & WS_VISIBLE) != 0 && (c->style & WS_DISABLED) == 0)
      stops.push_back(c);
  if (stops.empty()) return nullptr;
  auto at = std::find(stops.begin(), stops.end(), FindWindowRecord(control));
  // A null control, or one that is not a usable tab stop, starts from the first stop, or from the
  // last when going back.
  if (at == stops.end()) return previous ? stops.back()->handle : stops.front()->handle;
  size_t i = static_cast<size_t>(at - stops.begin());
  size_t n = stops.size();
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: with three
  // stops, going back from 0 gives (0 + 3 - 1) % 3 = 2.
  return stops[previous ? (i + n - 1) % n : (i + 1) % n]->handle;
}

KORVAPI HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  Window *w = FindWindowRecord(dialog);
  Window *c = FindWindowRecord(control);
  if (w == nullptr || c == nullptr || c->parent != w) return nullptr;
  // The group runs from a WS_GROUP control to the control before the next one.
  auto &kids = w->children;
  size_t i = static_cast<size_t>(std::find(kids.begin(), kids.end(), c) - kids.begin());
  // With WS_GROUP on children 2 and 5, starting from 4 gives start 2, end 5 and n 3, so the next
  // item wraps to child 2. If no earlier child has the style, the group begins at child 0.
  size_t start = i;
  while (start > 0 && (kids[start]->style & WS_GROUP) == 0) --start;
  size_t end = i + 1;
  while (end < kids.size() && (kids[end]->style & WS_GROUP) == 0) ++end;
  size_t n = end - start;
  size_t at = i - start;
  return kids[start + (previous ? (at + n - 1) % n : (at + 1) % n)]->handle;
}

KORVAPI BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg) {
  Window *d = FindWindowRecord(dialog);
  // FALSE means the message is not for this dialog and the caller must dispatch it. TRUE means it
  // was handled or dispatched here, so dispatching it again would deliver it twice.
  if (d == nullptr || msg == nullptr || msg->hwnd == nullptr) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    // The focused control is asked first whether it wants the key itself. If so, the cases below
    // fall through to the normal dispatch.
    LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    switch (msg->wParam) {
      case VK_TAB:
        if ((code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) == 0) {
          // GetKeyState is negative while the key is down, so Shift with Tab moves backwards.
          HWND next = GetNextDlgTabItem(dialog, msg->hwnd, GetKeyState(VK_SHIFT) < 0);
          if (next != nullptr) SetFocus(next);
          return TRUE;
        }
        break;
      case VK_RETURN:
        if ((code & DLGC_WANTALLKEYS) == 0) {
          int id = DefaultId(d);
          // Sent as though the default button had been clicked, whichever control has the focus.
          // The lParam is null when no item has that id.
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
          return TRUE;
        }
        break;
      case VK_ESCAPE:
        if ((code & DLGC_WANTALLKEYS) == 0) {
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
          return TRUE;
        }
        break;
      default: break;
    }
  }
  if (msg->message == WM_CHAR && (msg->wParam == VK_TAB || msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    // The same key also arrives as a character. It is swallowed unless the control wants
    // characters or all keys, so that a Tab used for moving the focus is not typed as well.
    LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if ((code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS)) == 0) return TRUE;  // handled at the key press
  }
  DispatchMessageW(msg);
  return TRUE;
}
