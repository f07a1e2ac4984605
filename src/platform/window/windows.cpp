// Window classes and windows of the headless window system: creation, destruction, the
// window tree and z-order, window longs, text, geometry, show and enable, focus, capture.
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/kernel.h"
#include "window/window_internal.h"
#include "window/window_state.h"

namespace korvplat {

// Keeps the window classes and the tree of windows in one process-wide state, reached through Ws,
// and offers the USER32 calls that work on them. The windows map owns the records; parent,
// children, owner and the top-level list are plain pointers that ForgetWindow unhooks before it
// frees a record. Creation stores the record, then sends its messages; destruction sends its
// messages, then forgets the record. Sent messages run handlers that may change or destroy
// windows, so handles are looked up again where that matters. Client areas equal whole window
// rectangles, which keeps the coordinate sums simple.
WindowSystem &Ws() {
  static WindowSystem *ws = new WindowSystem;  // lives to the end of the process
  return *ws;
}

namespace {

// Folds A to Z only, so "ScrollBar" becomes "scrollbar" while letters outside ASCII stay as they
// are. Null gives an empty string.
std::u16string Fold(LPCWSTR s) {
  std::u16string out;
  for (; s != nullptr && *s != 0; ++s) out += (*s >= u'A' && *s <= u'Z') ? static_cast<char16_t>(*s + 32) : *s;
  return out;
}

// A class may be named by string or by atom; atoms are found by a scan over the entries, since the
// map is keyed by folded name. An atom that matches no entry gives an empty key.
std::u16string ClassKey(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) {
    // Atoms: the registration order number.
    WindowSystem &ws = Ws();
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    for (auto &kv : ws.classes)
      if (kv.second->atom == atom) return kv.first;
    return std::u16string();
  }
  return Fold(name);
}

RECT MakeRect(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

}  // namespace

// Registers the built-in classes first, so they can be found before any window exists. The result
// points into a separately allocated entry and stays valid while other classes come and go.
const WindowClass *FindClass(LPCWSTR name) {
  if (name == nullptr) return nullptr;
  RegisterBuiltinClasses();
  WindowSystem &ws = Ws();
  auto it = ws.classes.find(ClassKey(name));
  return it == ws.classes.end() ? nullptr : &it->second->cls;
}

// Stores the class under its folded name; registering the same name again replaces the entry.
void RegisterControlClass(LPCWSTR name, WNDPROC proc, UINT style) {
  WindowSystem &ws = Ws();
  auto entry = std::make_unique<ClassEntry>();
  entry->cls.name = name;
  entry->cls.builtin = true;
  entry->cls.info.style = style | CS_GLOBALCLASS;
  entry->cls.info.lpfnWndProc = proc;
  entry->cls.info.cbWndExtra = 0;
  entry->atom = static_cast<ATOM>(0xC000 + ws.classes.size());
  // The info points at the entry's own copy of the name, so this must follow the assignment of the
  // name.
  entry->cls.info.lpszClassName = entry->cls.name.c_str();
  ws.classes[Fold(name)] = std::move(entry);
}

// The pointer is good only until the window is destroyed. After sending a message, keep the handle
// and look it up again rather than reuse the pointer.
Window *FindWindowRecord(HWND hwnd) {
  WindowSystem &ws = Ws();
  auto it = ws.windows.find(hwnd);
  return it == ws.windows.end() ? nullptr : it->second.get();
}

// Returns a copy, so a caller can loop over it while windows are added, removed or reordered; the
// records it points to may still go away.
std::vector<Window *> TopLevelWindows() { return Ws().topLevel; }

// Adds up the positions along the parent chain, because a child's rect is relative to its parent.
// A child at (10, 20) in a top-level window at (100, 50) starts at (110, 70). Owners do not count.
POINT ClientOrigin(const Window *w) {
  POINT p{0, 0};
  for (const Window *at = w; at != nullptr; at = at->parent) {
    p.x += at->rect.left;
    p.y += at->rect.top;
  }
  return p;
}

RECT ScreenRect(const Window *w) {
  POINT o = ClientOrigin(w);
  return RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
}

// A window counts as visible only when it and its whole parent chain have WS_VISIBLE.
bool ReallyVisible(const Window *w) {
  for (const Window *at = w; at != nullptr; at = at->parent)
    if ((at->style & WS_VISIBLE) == 0) return false;
  return true;
}

// One disabled ancestor is enough to disable a window here; compare IsWindowEnabled, which looks
// at the window's own style.
bool ReallyEnabled(const Window *w) {
  for (const Window *at = w; at != nullptr; at = at->parent)
    if ((at->style & WS_DISABLED) != 0) return false;
  return true;
}

// Marks the whole client area, replacing any smaller area noted before. Nothing is painted here;
// the WM_PAINT comes later, for instance from UpdateWindow.
void Invalidate(Window *w) {
  if (w == nullptr) return;
  w->invalid = true;
  w->invalidRect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
}

// A top-level window has no parent record, so nothing is sent for it, even if it has an owner.
// MAKEWPARAM keeps the low 16 bits of the id.
void NotifyParent(Window *control, UINT code) {
  if (control == nullptr || control->parent == nullptr) return;
  SendMessageW(control->parent->handle, WM_COMMAND, MAKEWPARAM(control->id, code),
               reinterpret_cast<LPARAM>(control->handle));
}

// Fills the common header itself, so callers set just their own fields behind it. Without a parent
// the header stays untouched and the answer is 0.
LRESULT NotifyParentHeader(Window *control, UINT code, NMHDR *header) {
  if (control == nullptr || control->parent == nullptr) return 0;
  header->hwndFrom = control->handle;
  header->idFrom = static_cast<UINT_PTR>(control->id);
  header->code = code;
  return SendMessageW(control->parent->handle, WM_NOTIFY, static_cast<WPARAM>(control->id),
                      reinterpret_cast<LPARAM>(header));
}

}  // namespace korvplat

using korvplat::FindWindowRecord;
using korvplat::Window;
using korvplat::WindowSystem;
using korvplat::Ws;

namespace {

// The lookup for exported calls: same result as FindWindowRecord, but a dead handle also sets the
// last error.
Window *Live(HWND hwnd) {
  Window *w = FindWindowRecord(hwnd);
  if (w == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Returns the live list that holds the window, chosen by its current parent. Code that moves a
// window must therefore unlink it before changing the parent pointer.
std::vector<Window *> &SiblingList(Window *w) { return w->parent != nullptr ? w->parent->children : Ws().topLevel; }

// Takes the window out of its list but leaves its parent pointer as it was; a window that is not
// in the list is no problem.
void Unlink(Window *w) {
  std::vector<Window *> &list = SiblingList(w);
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

void SendShow(Window *w, bool show) { SendMessageW(w->handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0); }

// The window hears WM_DESTROY before its children and WM_NCDESTROY after they are gone.
// ForgetWindow frees the record, so the pointer is dead on return.
void DestroyTree(Window *w) {
  WindowSystem &ws = Ws();
  // Set before any message, so a handler that calls DestroyWindow on this window again gets TRUE
  // at once instead of a second teardown.
  w->destroying = true;
  // Focus, capture and activation are dropped directly, without WM_KILLFOCUS, WM_CAPTURECHANGED or
  // WM_ACTIVATE to the dying window.
  if (ws.focus == w->handle) ws.focus = nullptr;
  if (ws.capture == w->handle) ws.capture = nullptr;
  if (ws.active == w->handle) ws.active = nullptr;
  SendMessageW(w->handle, WM_DESTROY, 0, 0);
  // A copy is needed because each destroyed child removes itself from the original list.
  std::vector<Window *> kids = w->children;
  for (Window *c : kids) DestroyTree(c);
  SendMessageW(w->handle, WM_NCDESTROY, 0, 0);
  korvplat::ForgetWindow(w->handle);
}

}  // namespace

// ---- Classes ----

KORVAPI ATOM WINAPI RegisterClassW(const WNDCLASSW *wndClass) {
  // The class name must be a real string, not an atom, and the extra bytes must lie between 0 and
  // 4096.
  if (wndClass == nullptr || wndClass->lpszClassName == nullptr || wndClass->lpfnWndProc == nullptr ||
      IS_INTRESOURCE(wndClass->lpszClassName) || wndClass->cbWndExtra < 0 || wndClass->cbWndExtra > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With the built-in classes in place first, an application cannot take one of their names; the
  // check below finds them.
  korvplat::RegisterBuiltinClasses();
  WindowSystem &ws = Ws();
  std::u16string key = korvplat::Fold(wndClass->lpszClassName);
  if (ws.classes.count(key) != 0) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto entry = std::make_unique<korvplat::ClassEntry>();
  entry->cls.name = wndClass->lpszClassName;
  entry->cls.info = *wndClass;
  // Points at the entry's copy, so the caller may free its own name string after the call.
  entry->cls.info.lpszClassName = entry->cls.name.c_str();
  entry->cls.info.lpszMenuName = nullptr;
  entry->atom = static_cast<ATOM>(0xC000 + ws.classes.size());
  ATOM atom = entry->atom;
  ws.classes[key] = std::move(entry);
  return atom;
}

// Built-in classes cannot be removed and are reported as if they did not exist.
KORVAPI BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE) {
  WindowSystem &ws = Ws();
  auto it = ws.classes.find(korvplat::ClassKey(className));
  if (it == ws.classes.end() || it->second->cls.builtin) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Window records keep a pointer to their class, so erasing a class in use would leave them
  // dangling.
  for (auto &kv : ws.windows)
    if (kv.second->cls == &it->second->cls) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  ws.classes.erase(it);
  return TRUE;
}

// The name pointer in the copied info refers to the class entry's own string and is valid until
// the class is unregistered.
KORVAPI BOOL WINAPI GetClassInfoW(HINSTANCE, LPCWSTR className, LPWNDCLASSW wndClass) {
  const korvplat::WindowClass *cls = korvplat::FindClass(className);
  if (cls == nullptr || wndClass == nullptr) {
    SetLastError(cls == nullptr ? ERROR_CLASS_DOES_NOT_EXIST : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *wndClass = cls->info;
  return TRUE;
}

// Cuts the name to size - 1 characters and adds the terminator: "ScrollBar" with size 5 gives
// "Scro" and returns 4.
KORVAPI int WINAPI GetClassNameW(HWND hwnd, LPWSTR className, int size) {
  Window *w = Live(hwnd);
  if (w == nullptr || className == nullptr || size <= 0) return 0;
  int n = static_cast<int>(std::min<size_t>(w->cls->name.size(), static_cast<size_t>(size - 1)));
  std::memcpy(className, w->cls->name.data(), static_cast<size_t>(n) * sizeof(WCHAR));
  className[n] = 0;
  return n;
}

// ---- Windows ----

KORVAPI HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                    LPVOID param) {
  const korvplat::WindowClass *cls = korvplat::FindClass(className);
  if (cls == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Window *parentWindow = nullptr;
  // The desktop has no record, so naming it as parent means the same as naming none.
  if (parent != nullptr && parent != GetDesktopWindow()) {
    parentWindow = Live(parent);
    if (parentWindow == nullptr) return nullptr;
  }
  if ((style & WS_CHILD) != 0 && parentWindow == nullptr) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  WindowSystem &ws = Ws();
  auto record = std::make_unique<Window>();
  Window *w = record.get();
  w->handle = reinterpret_cast<HWND>(ws.nextHandle);
  ws.nextHandle += 0x10;
  w->cls = cls;
  w->proc = cls->info.lpfnWndProc;
  w->style = style;
  w->exStyle = exStyle;
  w->instance = instance;
  w->extra.assign(static_cast<size_t>(cls->info.cbWndExtra), 0);
  // CW_USEDEFAULT in x makes y count for nothing as well; in width it replaces the height too,
  // giving 400 x 300.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = 400;
    height = 300;
  }
  w->rect = korvplat::MakeRect(x, y, std::max(width, 0), std::max(height, 0));
  if (windowName != nullptr) w->text = windowName;
  if ((style & WS_CHILD) != 0) {
    w->parent = parentWindow;
    // For a child the menu argument carries the control id, as in USER32; a top-level window keeps
    // id 0.
    w->id = static_cast<LONG_PTR>(reinterpret_cast<uintptr_t>(menu));
    parentWindow->children.push_back(w);  // later siblings below the earlier ones
  } else {
    // Without WS_CHILD the given parent becomes the owner, and the new window goes to the top of
    // the z-order.
    w->owner = parentWindow;
    ws.topLevel.insert(ws.topLevel.begin(), w);
  }
  HWND handle = w->handle;
  // The map takes ownership before the first message, so that handlers can already find the window
  // by its handle.
  ws.windows[handle] = std::move(record);

  CREATESTRUCTW cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = cls->name.c_str();
  cs.dwExStyle = exStyle;
  // WM_NCCREATE refuses with 0 and WM_CREATE with -1. The lookup in between keeps WM_CREATE from
  // being sent to a window that its own WM_NCCREATE handler destroyed.
  bool ok = SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) != 0 &&
            FindWindowRecord(handle) != nullptr &&
            SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) != -1;
  if (!ok) {
    // A refused window is destroyed the normal way, so its procedure still gets WM_DESTROY and
    // WM_NCDESTROY.
    if (FindWindowRecord(handle) != nullptr) DestroyWindow(handle);
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // A WM_CREATE handler may return success and yet have destroyed the window; the caller then gets
  // null.
  if (FindWindowRecord(handle) == nullptr) return nullptr;
  // A window created visible is marked for painting and told that it is shown, but it is not
  // activated here, unlike in ShowWindow.
  if ((style & WS_VISIBLE) != 0) {
    korvplat::Invalidate(w);
    SendShow(w, true);
  }
  return handle;
}

KORVAPI BOOL WINAPI DestroyWindow(HWND hwnd) {
  Window *w = Live(hwnd);
  if (w == nullptr) return FALSE;
  // Reached when a handler destroys a window whose teardown is already running.
  if (w->destroying) return TRUE;
  // Top-level windows owned by it or by a window below it go first (an owner is always
  // taken as its top-level window).
  std::vector<Window *> owned;
  // The owned windows are collected first, since destroying them changes the top-level list being
  // walked. Following the parents of each owner also finds windows owned by a child of this one.
  for (Window *t : Ws().topLevel)
    for (const Window *o = t->owner; o != nullptr; o = o->parent)
      if (o == w) {
        owned.push_back(t);
        break;
      }
  for (Window *o : owned)
    if (FindWindowRecord(o->handle) != nullptr) DestroyWindow(o->handle);
  if ((w->style & WS_VISIBLE) != 0) SendShow(w, false);
  DestroyTree(w);
  return TRUE;
}

namespace korvplat {

// Removes each link that leads to the record and then the record itself, without sending anything.
// A handle that is already gone is ignored.
void ForgetWindow(HWND hwnd) {
  WindowSystem &ws = Ws();
  auto it = ws.windows.find(hwnd);
  if (it == ws.windows.end()) return;
  Window *w = it->second.get();
  // Must come while the parent pointer is still right, because it selects the list to clean.
  Unlink(w);
  for (Window *c : w->children) c->parent = nullptr;
  for (Window *t : ws.topLevel)
    if (t->owner == w) t->owner = nullptr;
  DropWindowMessages(hwnd);
  // Frees the record, so it has to be the last step.
  ws.windows.erase(it);
}

// Takes the front window anew on each round, because destroying one may take others with it.
void DestroyAllWindows() {
  WindowSystem &ws = Ws();
  while (!ws.topLevel.empty()) {
    HWND h = ws.topLevel.front()->handle;
    DestroyWindow(h);
    // DestroyWindow returns early for a window already being destroyed; forgetting it here makes
    // the list shrink so the loop can end.
    if (FindWindowRecord(h) != nullptr) ForgetWindow(h);
  }
}

}  // namespace korvplat

KORVAPI BOOL WINAPI IsWindow(HWND hwnd) { return FindWindowRecord(hwnd) != nullptr ? TRUE : FALSE; }

KORVAPI BOOL WINAPI IsWindowVisible(HWND hwnd) {
  Window *w = FindWindowRecord(hwnd);
  return w != nullptr && korvplat::ReallyVisible(w) ? TRUE : FALSE;
}

// Tests the window's own style only, so a control in a disabled parent still counts as enabled.
KORVAPI BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  Window *w = FindWindowRecord(hwnd);
  return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// Looks for the parent anywhere up the chain, starting above the window, so a window is not its
// own child. Owners are not followed.
KORVAPI BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  Window *w = FindWindowRecord(hwnd);
  for (Window *at = w != nullptr ? w->parent : nullptr; at != nullptr; at = at->parent)
    if (at->handle == parent) return TRUE;
  return FALSE;
}

// Returns whether the window was visible before, not whether the call worked. Every command except
// SW_HIDE counts as showing.
KORVAPI BOOL WINAPI ShowWindow(HWND hwnd, int command) {
  Window *w = Live(hwnd);
  if (w == nullptr) return FALSE;
  bool was = (w->style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE;
  if (was != show) {
    if (show) w->style |= WS_VISIBLE;
    else w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    SendShow(w, show);
    // A hidden child leaves a gap, so the parent is marked for repainting instead.
    if (show) korvplat::Invalidate(w);
    else if (w->parent != nullptr) korvplat::Invalidate(w->parent);
    // Focus must not stay inside a hidden window: if the holder is this window or lies below it,
    // the focus moves to the parent, or to nothing for a top-level window.
    if (!show && Ws().focus != nullptr) {
      Window *f = FindWindowRecord(Ws().focus);
      for (Window *at = f; at != nullptr; at = at->parent)
        if (at == w) {
          SetFocus(w->parent != nullptr ? w->parent->handle : nullptr);
          break;
        }
    }
  }
  // Runs even if the window was visible already, so showing it again still activates it. The two
  // no-activate commands and child windows are left out.
  if (show && w->parent == nullptr && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) SetActiveWindow(hwnd);
  return was ? TRUE : FALSE;
}

// The result tells whether the window was disabled before the call, so enabling a disabled window
// returns TRUE.
KORVAPI BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  Window *w = Live(hwnd);
  if (w == nullptr) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // The state already matches the request, so there is no WM_ENABLE and no repaint.
  if (wasDisabled == (enable == FALSE)) return wasDisabled ? TRUE : FALSE;
  if (enable) w->style &= ~static_cast<DWORD>(WS_DISABLED);
  else w->style |= WS_DISABLED;
  if (!enable) {
    WindowSystem &ws = Ws();
    // A disabled window gives up focus and capture that it holds itself, before it hears
    // WM_ENABLE.
    if (ws.focus == hwnd) SetFocus(nullptr);
    if (ws.capture == hwnd) ReleaseCapture();
  }
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  korvplat::Invalidate(w);
  return wasDisabled ? TRUE : FALSE;
}

// Sends WM_PAINT straight to the procedure, ahead of whatever waits in the queue, and only if
// something is marked invalid.
KORVAPI BOOL WINAPI UpdateWindow(HWND hwnd) {
  Window *w = Live(hwnd);
  if (w == nullptr) return FALSE;
  if (w->invalid) SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

// A child answers with its parent; a top-level window answers with its owner, or null if it has
// none.
KORVAPI HWND WINAPI GetParent(HWND hwnd) {
  Window *w = Live(hwnd);
  if (w == nullptr) return nullptr;
  if (w->parent != nullptr) return w->parent->handle;
  return w->owner != nullptr ? w->owner->handle : nullptr;
}

// Moves the window to the top of the new parent's children, or of the top-level list when the new
// parent is null, and keeps WS_CHILD in step. The rect is not converted, so the same numbers now
// count from the new parent.
KORVAPI HWND WINAPI SetParent(HWND child, HWND newParent) {
  Window *w = Live(child);
  Window *p = newParent != nullptr ? Live(newParent) : nullptr;
  if (w == nullptr || (newParent != nullptr && p == nullptr)) return nullptr;
  // Refuses the window itself or one of its descendants as parent; a loop in the tree would make
  // the walks up the parent chain endless.
  for (Window *at = p; at != nullptr; at = at->parent)
    if (at == w) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  HWND old = w->parent != nullptr ? w->parent->handle : GetDesktopWindow();
  // Must run before the parent pointer changes, since that pointer decides which list is searched.
  Unlink(w);
  if (p != nullptr) {
    w->parent = p;
    w->style |= WS_CHILD;
    p->children.insert(p->children.begin(), w);
  } else {
    w->parent = nullptr;
    w->style &= ~static_cast<DWORD>(WS_CHILD);
    Ws().topLevel.insert(Ws().topLevel.begin(), w);
  }
  return old;
}

// A fixed handle without a window record. The handles given out start above it, at 0x20020, so
// they do not collide with it.
KORVAPI HWND WINAPI GetDesktopWindow(void) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10010)); }

// Lists run from the top of the z-order down, so GW_HWNDNEXT is the window just below and
// GW_HWNDPREV the one just above. At either end the answer is null.
KORVAPI HWND WINAPI GetWindow(HWND hwnd, UINT command) {
  Window *w = Live(hwnd);
  if (w == nullptr) return nullptr;
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (command == GW_OWNER) return w->owner != nullptr ? w->owner->handle : nullptr;
  std::vector<Window *> &list = SiblingList(w);
  auto at = std::find(list.begin(), list.end(), w);
  if (at == list.end()) return nullptr;
  switch (command) {
    case GW_HWNDFIRST: return list.front()->handle;
    case GW_HWNDLAST: return list.back()->handle;
    case GW_HWNDNEXT: return at + 1 != list.end() ? (*(at + 1))->handle : nullptr;
    case GW_HWNDPREV: return at != list.begin() ? (*(at - 1))->handle : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// Searches top-level windows from the top down; a null argument matches anything. The class is
// found without regard to ASCII case, but the title must match exactly.
KORVAPI HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  const korvplat::WindowClass *cls = className != nullptr ? korvplat::FindClass(className) : nullptr;
  if (className != nullptr && cls == nullptr) return nullptr;
  for (Window *w : Ws().topLevel) {
    if (cls != nullptr && w->cls != cls) continue;
    if (windowName != nullptr && w->text != windowName) continue;
    return w->handle;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

namespace {

// Returns null for a window that is not a dialog, so the same indexes then fall through to its
// extra bytes.
LONG_PTR *DialogSlot(Window *w, int index) {
  if (!w->dialog) return nullptr;
  if (index == DWLP_MSGRESULT) return &w->msgResult;
  if (index == DWLP_USER) return &w->dlgUser;
  return nullptr;
}

// Named indexes come first, then the dialog slots, then the extra bytes; on a dialog the slots
// therefore hide extra bytes at the same index. False means that the index is not valid for this
// window.
bool GetLong(Window *w, int index, LONG_PTR *out) {
  switch (index) {
    case GWLP_WNDPROC: *out = reinterpret_cast<LONG_PTR>(w->proc); return true;
    case GWLP_HINSTANCE: *out = reinterpret_cast<LONG_PTR>(w->instance); return true;
    case GWLP_HWNDPARENT:
      *out = reinterpret_cast<LONG_PTR>(w->parent != nullptr ? w->parent->handle
                                                              : (w->owner != nullptr ? w->owner->handle : nullptr));
      return true;
    case GWLP_ID: *out = w->id; return true;
    case GWL_STYLE: *out = static_cast<LONG>(w->style); return true;
    case GWL_EXSTYLE: *out = static_cast<LONG>(w->exStyle); return true;
    case GWLP_USERDATA: *out = w->userData; return true;
    default: break;
  }
  if (w->dialog && index == DWLP_DLGPROC) {
    *out = reinterpret_cast<LONG_PTR>(w->dlgProc);
    return true;
  }
  if (LONG_PTR *slot = DialogSlot(w, index)) {
    *out = *slot;
    return true;
  }
  // The whole value must fit: with 8 extra bytes and 8-byte values, index 0 works and index 1 is
  // refused. The copy uses memcpy because the index need not be aligned.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    std::memcpy(out, w->extra.data() + index, sizeof(LONG_PTR));
    return true;
  }
  return false;
}

bool SetLong(Window *w, int index, LONG_PTR value, LONG_PTR *old) {
  // Fetches the old value and also checks the index, which is why the copy into the extra bytes at
  // the end needs no range test.
  if (!GetLong(w, index, old)) return false;
  switch (index) {
    case GWLP_WNDPROC:
      // A null procedure is refused, as messages would have nowhere to go.
      if (value == 0) return false;
      w->proc = reinterpret_cast<WNDPROC>(value);
      return true;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return true;
    case GWLP_ID: w->id = value; return true;
    case GWL_STYLE: w->style = static_cast<DWORD>(value); return true;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); return true;
    case GWLP_USERDATA: w->userData = value; return true;
    case GWLP_HWNDPARENT: {
      Window *o = FindWindowRecord(reinterpret_cast<HWND>(value));
      // Changes the owner of a top-level window only; a child keeps its parent and the call still
      // succeeds. A null or dead handle clears the owner.
      if (w->parent == nullptr) w->owner = o;
      return true;
    }
    default: break;
  }
  if (w->dialog && index == DWLP_DLGPROC) {
    w->dlgProc = reinterpret_cast<DLGPROC>(value);
    return true;
  }
  if (LONG_PTR *slot = DialogSlot(w, index)) {
    *slot = value;
    return true;
  }
  std::memcpy(w->extra.data() + index, &value, sizeof(LONG_PTR));
  return true;
}

}  // namespace

// A result of 0 may be a real value or a failure; the last error is set only on failure.
KORVAPI LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index) {
  Window *w = Live(hwnd);
  LONG_PTR value = 0;
  if (w != nullptr && !GetLong(w, index, &value)) SetLastError(ERROR_INVALID_INDEX);
  return value;
}

KORVAPI LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window *w = Live(hwnd);
  LONG_PTR old = 0;
  if (w == nullptr) return 0;
  if (!SetLong(w, index, value, &old)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // Styles can change how a window looks, so it is repainted. The bits are simply stored:
  // switching WS_VISIBLE this way sends no WM_SHOWWINDOW.
  if (index == GWL_STYLE) korvplat::Invalidate(w);
  return old;
}

KORVAPI LONG WINAPI GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }

KORVAPI LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

// Only children have an id to report; a top-level window gives 0.
KORVAPI int WINAPI GetDlgCtrlID(HWND hwnd) {
  Window *w = Live(hwnd);
  return w != nullptr && w->parent != nullptr ? static_cast<int>(w->id) : 0;
}

// Goes through WM_SETTEXT, so the window's procedure decides what to do with the text. Null is
// passed on as an empty string.
KORVAPI BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (Live(hwnd) == nullptr) return FALSE;
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : u"")) != 0 ? TRUE
                                                                                                       : FALSE;
}

KORVAPI int WINAPI GetWindowTextW(HWND hwnd, LPWSTR text, int size) {
  if (text == nullptr || size <= 0) return 0;
  // Ends the string up front, so the buffer is valid even when the handle turns out to be dead.
  text[0] = 0;
  if (Live(hwnd) == nullptr) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

KORVAPI int WINAPI GetWindowTextLengthW(HWND hwnd) {
  if (Live(hwnd) == nullptr) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---- Geometry ----

KORVAPI BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  Window *w = Live(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = korvplat::ScreenRect(w);
  return TRUE;
}

// The client area is the whole window moved to (0, 0); no border or caption is taken off.
KORVAPI BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  Window *w = Live(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

// Stores the new rect and z-order first, then shows or hides, then sends WM_MOVE and WM_SIZE for
// what really changed, so handlers see the final geometry. Coordinates are relative to the parent.
KORVAPI BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window *w = Live(hwnd);
  if (w == nullptr) return FALSE;
  RECT r = w->rect;
  // Shifts both edges by the difference, so a move alone keeps the size.
  if ((flags & SWP_NOMOVE) == 0) OffsetRect(&r, x - r.left, y - r.top);
  if ((flags & SWP_NOSIZE) == 0) {
    r.right = r.left + std::max(cx, 0);
    r.bottom = r.top + std::max(cy, 0);
  }
  bool moved = r.left != w->rect.left || r.top != w->rect.top;
  bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
  w->rect = r;
  if ((flags & SWP_NOZORDER) == 0) {
    std::vector<Window *> &list = SiblingList(w);
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    if (insertAfter == HWND_BOTTOM) {
      list.push_back(w);
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
      list.insert(list.begin(), w);
    } else {
      Window *after = FindWindowRecord(insertAfter);
      auto at = std::find(list.begin(), list.end(), after);
      // Places the window just below the given sibling; a handle that is not in this list puts it
      // on top.
      list.insert(at == list.end() ? list.begin() : at + 1, w);
    }
  }
  // SW_SHOWNA shows the window without activating it.
  if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(hwnd, SW_SHOWNA);
  if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(hwnd, SW_HIDE);
  if (moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  if (sized) SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(r.right - r.left, r.bottom - r.top));
  if ((moved || sized) && (flags & SWP_NOREDRAW) == 0) korvplat::Invalidate(w);
  return TRUE;
}

KORVAPI BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

KORVAPI BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
  Window *w = Live(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  POINT o = korvplat::ClientOrigin(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

KORVAPI BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
  Window *w = Live(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  POINT o = korvplat::ClientOrigin(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

// Shifts the points by the difference of the two client origins; null or the desktop stands for
// the screen origin. From a window at (110, 70) to one at (100, 50), each point moves by (10, 20),
// and the result packs that shift. A result of 0 can mean no shift or a dead handle.
KORVAPI int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from != nullptr && from != GetDesktopWindow()) {
    Window *w = Live(from);
    if (w == nullptr) return 0;
    a = korvplat::ClientOrigin(w);
  }
  if (to != nullptr && to != GetDesktopWindow()) {
    Window *w = Live(to);
    if (w == nullptr) return 0;
    b = korvplat::ClientOrigin(w);
  }
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += a.x - b.x;
    points[i].y += a.y - b.y;
  }
  return MAKELONG(static_cast<WORD>(a.x - b.x), static_cast<WORD>(a.y - b.y));
}

KORVAPI HWND WINAPI WindowFromPoint(POINT point) {
  LRESULT hit = 0;
  return korvplat::HitTestPoint(point, &hit);
}

// Looks at direct children, topmost first, and does not skip hidden or disabled ones. A point
// outside the client area gives null; inside but on no child, the parent itself.
KORVAPI HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
  Window *w = Live(parent);
  if (w == nullptr) return nullptr;
  RECT client{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  if (!PtInRect(&client, point)) return nullptr;
  for (Window *c : w->children)
    if (PtInRect(&c->rect, point)) return c->handle;
  return parent;
}

// Right and bottom edges are outside: a rect from (0, 0) to (10, 10) holds (9, 9) but not (10, 9).
KORVAPI BOOL WINAPI PtInRect(const RECT *rect, POINT point) {
  return rect != nullptr && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
                 point.y < rect->bottom
             ? TRUE
             : FALSE;
}

KORVAPI BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

KORVAPI BOOL WINAPI SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

KORVAPI BOOL WINAPI IsRectEmpty(const RECT *rect) {
  return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

KORVAPI BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

// Moves each edge outward, so the width grows by twice dx; negative values shrink the rect.
KORVAPI BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

KORVAPI BOOL WINAPI IntersectRect(LPRECT out, const RECT *a, const RECT *b) {
  if (out == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Computed into a local first, so the output may be one of the inputs. Rects that merely touch,
  // such as 0..10 and 10..20, give an empty result and FALSE.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *out = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *out = r;
  return TRUE;
}

// Gives the bounding box of both. An empty rect is left out, so its position does not stretch the
// result.
KORVAPI BOOL WINAPI UnionRect(LPRECT out, const RECT *a, const RECT *b) {
  if (out == nullptr || a == nullptr || b == nullptr) return FALSE;
  if (IsRectEmpty(a)) *out = *b;
  else if (IsRectEmpty(b)) *out = *a;
  else
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  return IsRectEmpty(out) ? FALSE : TRUE;
}

KORVAPI BOOL WINAPI CopyRect(LPRECT out, const RECT *in) {
  if (out == nullptr || in == nullptr) return FALSE;
  *out = *in;
  return TRUE;
}

// Answers from a fixed table; an index that is not listed gives 0.
KORVAPI int WINAPI GetSystemMetrics(int index) {
  // The headless screen: 1024 x 768, classic metrics.
  static const struct {
    int index;
    int value;
  } kMetrics[] = {
      {SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768},  {SM_CXVSCROLL, 17},  {SM_CYHSCROLL, 17},
      {SM_CYCAPTION, 22},  {SM_CXBORDER, 1},    {SM_CYBORDER, 1},    {SM_CYVSCROLL, 17},
      {SM_CXHSCROLL, 17},  {SM_CXICON, 32},     {SM_CYICON, 32},     {SM_CXCURSOR, 32},
      {SM_CYCURSOR, 32},   {SM_CXDOUBLECLK, 4}, {SM_CYDOUBLECLK, 4}, {SM_CXSMICON, 16},
      {SM_CYSMICON, 16},
  };
  for (const auto &m : kMetrics)
    if (m.index == index) return m.value;
  return 0;
}

// ---- Focus, activation, capture, cursor ----

KORVAPI HWND WINAPI SetFocus(HWND hwnd) {
  WindowSystem &ws = Ws();
  HWND old = ws.focus;
  if (hwnd != nullptr) {
    Window *w = Live(hwnd);
    // A dead or disabled window, or one under a disabled parent, is refused and the focus stays
    // where it was.
    if (w == nullptr || !korvplat::ReallyEnabled(w)) return nullptr;
  }
  if (old == hwnd) return old;
  // Changed before the messages, so a WM_KILLFOCUS handler that calls GetFocus sees the new
  // holder.
  ws.focus = hwnd;
  if (old != nullptr && FindWindowRecord(old) != nullptr)
    SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have moved the focus on or destroyed the new window; WM_SETFOCUS
  // is sent only if neither happened.
  if (hwnd != nullptr && ws.focus == hwnd && FindWindowRecord(hwnd) != nullptr)
    SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

KORVAPI HWND WINAPI GetFocus(void) { return Ws().focus; }

KORVAPI HWND WINAPI GetActiveWindow(void) { return Ws().active; }

// Activates the top-level window above the given one, so passing a child is fine; null leaves no
// window active. The old window hears WM_ACTIVATE before the new one, and nothing is sent if the
// two are the same.
KORVAPI HWND WINAPI SetActiveWindow(HWND hwnd) {
  WindowSystem &ws = Ws();
  HWND old = ws.active;
  Window *w = hwnd != nullptr ? Live(hwnd) : nullptr;
  if (hwnd != nullptr && w == nullptr) return nullptr;
  while (w != nullptr && w->parent != nullptr) w = w->parent;
  ws.active = w != nullptr ? w->handle : nullptr;
  if (old != ws.active && old != nullptr && FindWindowRecord(old) != nullptr)
    SendMessageW(old, WM_ACTIVATE, 0, reinterpret_cast<LPARAM>(ws.active));
  if (old != ws.active && ws.active != nullptr) SendMessageW(ws.active, WM_ACTIVATE, 1, reinterpret_cast<LPARAM>(old));
  return old;
}

// SetActiveWindow returns the previous window, which is null when none was active, so the second
// test recognises that success.
KORVAPI BOOL WINAPI SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) != nullptr || GetActiveWindow() == hwnd; }

KORVAPI HWND WINAPI GetForegroundWindow(void) { return Ws().active; }

KORVAPI HWND WINAPI SetCapture(HWND hwnd) {
  WindowSystem &ws = Ws();
  HWND old = ws.capture;
  // Null is refused like a dead handle and leaves the capture as it was; ReleaseCapture is the way
  // to end it.
  if (Live(hwnd) == nullptr) return nullptr;
  ws.capture = hwnd;
  if (old != nullptr && old != hwnd && FindWindowRecord(old) != nullptr)
    SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

KORVAPI BOOL WINAPI ReleaseCapture(void) {
  WindowSystem &ws = Ws();
  HWND old = ws.capture;
  // Cleared before WM_CAPTURECHANGED goes out, so the handler already sees the mouse as free.
  ws.capture = nullptr;
  if (old != nullptr && FindWindowRecord(old) != nullptr) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

KORVAPI HWND WINAPI GetCapture(void) { return Ws().capture; }

KORVAPI HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  WindowSystem &ws = Ws();
  HCURSOR old = ws.cursor;
  ws.cursor = cursor;
  return old;
}

KORVAPI HCURSOR WINAPI GetCursor(void) { return Ws().cursor; }

KORVAPI BOOL WINAPI GetCursorPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  *point = Ws().cursorPos;
  return TRUE;
}

// Keeps the point on the 1024 x 768 screen: (2000, -5) becomes (1023, 0). No mouse message
// results.
KORVAPI BOOL WINAPI SetCursorPos(int x, int y) {
  Ws().cursorPos = POINT{std::clamp(x, 0, 1023), std::clamp(y, 0, 767)};
  return TRUE;
}

// Reports just the high bit, which makes the result negative while the key is down; the toggle bit
// is not provided.
KORVAPI SHORT WINAPI GetKeyState(int key) {
  if (key < 0 || key > 255) return 0;
  return Ws().keyDown[key] ? static_cast<SHORT>(0x8000) : 0;
}

KORVAPI SHORT WINAPI GetAsyncKeyState(int key) { return GetKeyState(key); }

// Packs the stored point into two 16-bit halves, x in the low one, so readers must take them as
// signed to get negative coordinates back.
KORVAPI DWORD WINAPI GetMessagePos(void) {
  POINT p = Ws().messagePos;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

KORVAPI LONG WINAPI GetMessageTime(void) { return static_cast<LONG>(Ws().messageTime); }
