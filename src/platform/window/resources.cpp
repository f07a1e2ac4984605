// Resources of the window kind from resource libraries: finding, loading and locking them,
// dialog templates for the dialog manager, icons and cursors, menus and the popup menu.
#include <cstring>
#include <deque>
#include <map>
#include <set>

#include "gdi/gdi_internal.h"
#include "kernel/modules.h"
#include "kernel/resource_library.h"
#include "platform/kernel.h"
#include "platform_test/gdi_controls.h"
#include "platform_test/window_driver.h"
#include "window/window_internal.h"
#include "window/window_state.h"

namespace korvplat {
namespace {

// Gives resources without bytes a non-null address, so LockResource can tell "found but empty"
// from "not found".
const uint8_t kEmpty[4] = {0, 0, 0, 0};

// A found resource; its bytes are looked up again from the module on every use, so an
// entry outliving its module finds nothing instead of freed memory.
struct ResourceEntry {
  HMODULE module = nullptr;
  // The numeric Windows resource type, such as 5 for a dialog; FindResourceW lets only the types
  // handled here through.
  int type = 0;
  std::u16string key;
};

// Maps a type to the library's picture table. Single and group types share one table, so 3 and 14
// find the same icon and 1 and 12 the same cursor. The result points into the library and lasts no
// longer than it does.
const std::vector<uint8_t> *PictureOf(const ResourceLibrary *lib, int type, const std::u16string &key) {
  const std::map<std::u16string, std::vector<uint8_t>> *from = nullptr;
  if (type == 2) from = &lib->bitmaps;
  else if (type == 3 || type == 14) from = &lib->icons;
  else if (type == 1 || type == 12) from = &lib->cursors;
  if (from == nullptr) return nullptr;
  auto it = from->find(key);
  return it == from->end() ? nullptr : &it->second;
}

// The bytes and size of an entry, or false when its module or resource is gone.
bool EntryData(const ResourceEntry &e, const uint8_t **data, DWORD *size) {
  const ResourceLibrary *lib = ResourcesOf(e.module);
  if (lib == nullptr) return false;
  // Dialogs and menus are kept as parsed structures, not bytes, so only their existence is
  // reported, with size 0.
  if (e.type == 5 || e.type == 4) {
    bool found = e.type == 5 ? lib->dialogs.count(e.key) != 0 : lib->menus.count(e.key) != 0;
    *data = kEmpty;
    *size = 0;
    return found;
  }
  const std::vector<uint8_t> *bytes = PictureOf(lib, e.type, e.key);
  if (bytes == nullptr) return false;
  *data = bytes->empty() ? kEmpty : bytes->data();
  *size = static_cast<DWORD>(bytes->size());
  return true;
}

// An HMENU is the address of one of these. It is valid only while it is listed in
// ResourceState::menus.
struct Menu {
  std::vector<MenuItem> items;
};

struct ResourceState {
  std::deque<ResourceEntry> entries;  // handed out as HRSRC and HGLOBAL; never moved
  // Each menu still alive, submenus included; a handle is looked up here before it is
  // dereferenced.
  std::set<Menu *> menus;
  std::map<std::u16string, uintptr_t> icons;  // icon and cursor handles by module and key
  std::map<uintptr_t, ResourceEntry> iconEntries;  // what each handle stands for
  // Starts above the system handles, which lie at 0x7B0000 and 0x7A0000 plus an id, so DrawIcon
  // can tell the kinds apart by value.
  uintptr_t nextIcon = 0x7C0010;
  UINT_PTR pickedMenuItem = 0;
  // Separate from the id because a pick of 0 must also end the menu, as a dismissal.
  bool menuPicked = false;
};

ResourceState &Res() {
  static ResourceState *s = new ResourceState;
  return *s;
}

// Joins the module address in decimal, a colon and the key, so equal keys in two modules stay
// distinct. Module address 4096 with key "IX" gives "4096:IX".
std::u16string ModuleKey(HMODULE module, const std::u16string &key) {
  std::string prefix = std::to_string(reinterpret_cast<uintptr_t>(module)) + ":";
  return std::u16string(prefix.begin(), prefix.end()) + key;
}

// Compares the address only and never reads through it, so a destroyed or foreign handle gives
// null.
Menu *LiveMenu(HMENU menu) {
  Menu *m = reinterpret_cast<Menu *>(menu);
  return Res().menus.count(m) != 0 ? m : nullptr;
}

// Builds a live menu from a parsed one, recursing into popups. Each call returns a new tree, which
// the caller releases through DestroyMenu on the top menu.
HMENU BuildMenu(const ResMenuItem &from) {
  Menu *m = new Menu;
  Res().menus.insert(m);
  for (const ResMenuItem &i : from.items) {
    MenuItem item;
    item.text = i.text;
    if (i.popup) {
      item.flags = MF_POPUP;
      // The submenu becomes a registered menu of its own, reachable through GetSubMenu and
      // destroyed along with its parent.
      item.popup = BuildMenu(i);
    } else {
      item.id = i.id;
    }
    m->items.push_back(item);
  }
  return reinterpret_cast<HMENU>(m);
}

bool KnownTemplateClass(const std::u16string &cls) { return FindClass(cls.c_str()) != nullptr; }

// Registers the class check during static initialization; the comma expression only gives the
// constant a value to hold.
const bool kCheckInstalled = (SetKnownClassCheck(&KnownTemplateClass), true);

// `type` 3 (icon) or 1 (cursor); `key` the resource key.
HICON IconHandle(HMODULE module, int type, const std::u16string &key) {
  ResourceState &s = Res();
  // The leading letter keeps an icon and a cursor with the same key in one module from sharing a
  // handle.
  std::u16string k = ModuleKey(module, std::u16string(1, type == 3 ? u'I' : u'C') + key);
  auto it = s.icons.find(k);
  if (it != s.icons.end()) return reinterpret_cast<HICON>(it->second);
  uintptr_t h = s.nextIcon;
  s.nextIcon += 0x10;
  s.icons[k] = h;
  ResourceEntry e;
  e.module = module;
  e.type = type;
  e.key = key;
  // Stores the key rather than the bytes, so DrawIcon looks the picture up again and fails cleanly
  // once the module is gone.
  s.iconEntries[h] = e;
  return reinterpret_cast<HICON>(h);
}

}  // namespace

// The result points into the module's library, so it must not be used after the module is
// unloaded.
const DialogTemplate *FindDialogTemplate(HINSTANCE instance, LPCWSTR name) {
  (void)kCheckInstalled;
  const ResourceLibrary *lib = ResourcesOf(instance);
  if (lib == nullptr || name == nullptr) return nullptr;
  auto it = lib->dialogs.find(ResourceKey(name));
  return it == lib->dialogs.end() ? nullptr : &it->second;
}



}  // namespace korvplat

using korvplat::Res;

KORVAPI HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  const korvplat::ResourceLibrary *lib = korvplat::ResourcesOf(module);
  // Types must be numeric; a type given by name is refused.
  if (lib == nullptr || name == nullptr || type == nullptr || !IS_INTRESOURCE(type)) {
    SetLastError(lib == nullptr ? ERROR_RESOURCE_DATA_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  int kind = static_cast<int>(reinterpret_cast<uintptr_t>(type));
  std::u16string key = korvplat::ResourceKey(name);
  korvplat::ResourceEntry e;
  e.module = module;
  e.type = kind;
  e.key = key;
  if (kind != 1 && kind != 2 && kind != 3 && kind != 4 && kind != 5 && kind != 12 && kind != 14) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  const uint8_t *data = nullptr;
  DWORD size = 0;
  // Used only as an existence test; the bytes are fetched again when the resource is locked.
  if (!korvplat::EntryData(e, &data, &size)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  korvplat::ResourceState &s = Res();
  // The same module, type and name yield the same HRSRC, so repeated lookups do not grow the list.
  for (korvplat::ResourceEntry &old : s.entries)
    if (old.module == module && old.type == kind && old.key == key) return reinterpret_cast<HRSRC>(&old);
  // Appending to a deque leaves existing elements where they are, so handles already given out
  // stay valid.
  s.entries.push_back(e);
  return reinterpret_cast<HRSRC>(&s.entries.back());
}

namespace {

// Walks the list comparing addresses, so an unknown handle is rejected without being dereferenced.
korvplat::ResourceEntry *LiveEntry(const void *handle) {
  for (korvplat::ResourceEntry &e : Res().entries)
    if (&e == handle) return &e;
  return nullptr;
}

}  // namespace

// Nothing is copied: the HGLOBAL is the same entry pointer as the HRSRC, which is why LockResource
// can use LiveEntry too.
KORVAPI HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
  korvplat::ResourceEntry *e = LiveEntry(resource);
  // A null module skips the ownership comparison, but the entry's own module must still have
  // resources.
  if (e == nullptr || (module != nullptr && e->module != module) || korvplat::ResourcesOf(e->module) == nullptr) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HGLOBAL>(resource);
}

KORVAPI LPVOID WINAPI LockResource(HGLOBAL data) {
  korvplat::ResourceEntry *e = LiveEntry(data);
  const uint8_t *bytes = nullptr;
  DWORD size = 0;
  if (e == nullptr || !korvplat::EntryData(*e, &bytes, &size)) return nullptr;
  // The cast only fits the Windows signature; these are the library's own bytes and must not be
  // written to.
  return const_cast<uint8_t *>(bytes);
}

KORVAPI DWORD WINAPI SizeofResource(HMODULE, HRSRC resource) {
  korvplat::ResourceEntry *e = LiveEntry(resource);
  const uint8_t *bytes = nullptr;
  DWORD size = 0;
  if (e == nullptr || !korvplat::EntryData(*e, &bytes, &size)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  // Zero is also a valid result, for menus, dialogs and empty pictures; only a failure sets the
  // last error.
  return size;
}

KORVAPI BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }  // resources live with their module

KORVAPI HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (name == nullptr) return nullptr;
  if (instance == nullptr) {
    // Without an instance, name carries a system icon number instead of a string. Id 32512 becomes
    // handle 0x7B7F00.
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (id >= 32512 && id <= 32518) return reinterpret_cast<HICON>(0x7B0000 + id);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const korvplat::ResourceLibrary *lib = korvplat::ResourcesOf(instance);
  std::u16string key = korvplat::ResourceKey(name);
  if (lib == nullptr || lib->icons.count(key) == 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Existence was checked above because IconHandle hands out a handle for whatever key it gets.
  return korvplat::IconHandle(instance, 3, key);
}

KORVAPI HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (name == nullptr) return nullptr;
  if (instance == nullptr) {
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // System cursors have their own base, so cursor 32512 (0x7A7F00) differs from the icon with
    // the same id.
    if ((id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651)) return reinterpret_cast<HCURSOR>(0x7A0000 + id);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const korvplat::ResourceLibrary *lib = korvplat::ResourcesOf(instance);
  std::u16string key = korvplat::ResourceKey(name);
  if (lib == nullptr || lib->cursors.count(key) == 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return korvplat::IconHandle(instance, 1, key);
}

// Handles are shared between all loads of a picture, so nothing is released here.
KORVAPI BOOL WINAPI DestroyIcon(HICON icon) { return icon != nullptr ? TRUE : FALSE; }

KORVAPI HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  const korvplat::ResourceLibrary *lib = korvplat::ResourcesOf(instance);
  // The default iterator is only a filler for a null library or name; the check below tests both
  // before it compares the iterator.
  auto it = lib != nullptr && name != nullptr ? lib->bitmaps.find(korvplat::ResourceKey(name))
                                              : decltype(lib->bitmaps.end()){};
  if (lib == nullptr || name == nullptr || it == lib->bitmaps.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The header is checked there: the bytes came from a file beside the bundle.
  return KorvCreateBitmapFromPackedDib(it->second.data(), static_cast<DWORD>(it->second.size()));
}

KORVAPI BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon) {
  uintptr_t h = reinterpret_cast<uintptr_t>(icon);
  if ((h > 0x7B0000 + 32511 && h <= 0x7B0000 + 32518) || (h >= 0x7A0000 + 32512 && h <= 0x7A0000 + 32651))
    return GetObjectType(dc) != 0 ? TRUE : FALSE;  // the system icons and cursors have no picture
  korvplat::ResourceState &s = Res();
  auto it = s.iconEntries.find(h);
  const uint8_t *bytes = nullptr;
  DWORD size = 0;
  // Covers both a handle never given out and one whose module has since gone.
  if (it == s.iconEntries.end() || !korvplat::EntryData(it->second, &bytes, &size)) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  if (GetObjectType(dc) == 0) return FALSE;
  // An empty picture counts as drawn, though there is nothing to paint.
  if (size == 0) return TRUE;
  return korvplat::DrawIconFile(dc, x, y, bytes, size, GetSystemMetrics(SM_CXICON)) ? TRUE : FALSE;
}

// ---- Menus ----

KORVAPI HMENU WINAPI CreatePopupMenu(void) {
  korvplat::Menu *m = new korvplat::Menu;
  Res().menus.insert(m);
  return reinterpret_cast<HMENU>(m);
}

KORVAPI HMENU WINAPI LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  const korvplat::ResourceLibrary *lib = korvplat::ResourcesOf(instance);
  auto it = lib != nullptr && name != nullptr ? lib->menus.find(korvplat::ResourceKey(name)) : decltype(lib->menus.end()){};
  if (lib == nullptr || name == nullptr || it == lib->menus.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return korvplat::BuildMenu(it->second);
}

KORVAPI BOOL WINAPI DestroyMenu(HMENU menu) {
  korvplat::Menu *m = korvplat::LiveMenu(menu);
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // Submenus go first. One that was already destroyed on its own fails the LiveMenu test in the
  // nested call, and the result is ignored.
  for (korvplat::MenuItem &i : m->items)
    if (i.popup != nullptr) DestroyMenu(i.popup);
  Res().menus.erase(m);
  delete m;
  return TRUE;
}

// With MF_POPUP, id is really the submenu's handle, and this menu then destroys that submenu along
// with itself.
KORVAPI BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  korvplat::Menu *m = korvplat::LiveMenu(menu);
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  korvplat::MenuItem item;
  item.flags = flags;
  if ((flags & MF_POPUP) != 0) item.popup = reinterpret_cast<HMENU>(id);
  else item.id = id;
  if ((flags & MF_SEPARATOR) == 0 && text != nullptr) item.text = text;
  m->items.push_back(item);
  return TRUE;
}

KORVAPI HMENU WINAPI GetSubMenu(HMENU menu, int position) {
  korvplat::Menu *m = korvplat::LiveMenu(menu);
  // An ordinary item in range also returns null, since its popup is unset.
  if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
  return m->items[static_cast<size_t>(position)].popup;
}

KORVAPI int WINAPI GetMenuItemCount(HMENU menu) {
  korvplat::Menu *m = korvplat::LiveMenu(menu);
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return static_cast<int>(m->items.size());
}

KORVAPI UINT WINAPI GetMenuItemID(HMENU menu, int position) {
  korvplat::Menu *m = korvplat::LiveMenu(menu);
  if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
  const korvplat::MenuItem &i = m->items[static_cast<size_t>(position)];
  // A popup has no command id, so it gives the same -1 as a bad position.
  return i.popup != nullptr ? static_cast<UINT>(-1) : static_cast<UINT>(i.id);
}

namespace {

// By position, only this menu is searched. By command, the search goes depth first in item order
// and returns the first match; popup items are entered but never match themselves. The pointer is
// good only until the menu's items change.
korvplat::MenuItem *FindItem(HMENU menu, UINT item, UINT flags) {
  korvplat::Menu *m = korvplat::LiveMenu(menu);
  if (m == nullptr) return nullptr;
  if ((flags & MF_BYPOSITION) != 0) return item < m->items.size() ? &m->items[item] : nullptr;
  for (korvplat::MenuItem &i : m->items) {
    if (i.popup == nullptr && i.id == item) return &i;
    if (i.popup != nullptr)
      if (korvplat::MenuItem *deeper = FindItem(i.popup, item, flags)) return deeper;
  }
  return nullptr;
}

}  // namespace

// check carries both the lookup mode and the new state. Returns the previous MF_CHECKED bit, or -1
// when the item is not found.
KORVAPI DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check) {
  korvplat::MenuItem *i = FindItem(menu, item, check);
  if (i == nullptr) return static_cast<DWORD>(-1);
  DWORD old = i->flags & MF_CHECKED;
  i->flags = (i->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
  return old;
}

KORVAPI BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  korvplat::MenuItem *i = FindItem(menu, item, enable);
  if (i == nullptr) return -1;
  BOOL old = static_cast<BOOL>(i->flags & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together, so passing neither enables the item again.
  i->flags = (i->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

// Runs a modal loop until KorvWinPickMenuItem reports a choice, then either returns the id or
// sends it to the owner.
KORVAPI BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int, int, int, HWND owner, const RECT *) {
  if (korvplat::LiveMenu(menu) == nullptr || korvplat::FindWindowRecord(owner) == nullptr) {
    SetLastError(korvplat::LiveMenu(menu) == nullptr ? ERROR_INVALID_MENU_HANDLE : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  korvplat::ResourceState &s = Res();
  // Clears any earlier pick, which would otherwise end the loop at once. A pick therefore counts
  // only if it is made while the menu is up.
  s.menuPicked = false;
  s.pickedMenuItem = 0;
  bool ended = korvplat::RunModalLoop("menu", 0, owner, [&s]() { return s.menuPicked; });
  UINT_PTR id = ended ? s.pickedMenuItem : 0;
  s.menuPicked = false;
  if (id != 0) {
    // Looked up after the loop, since the menu may have changed or been destroyed meanwhile. An
    // unknown, grayed or disabled item counts as no choice.
    korvplat::MenuItem *i = FindItem(menu, static_cast<UINT>(id), MF_BYCOMMAND);
    if (i == nullptr || (i->flags & (MF_GRAYED | MF_DISABLED)) != 0) id = 0;
  }
  // In this mode 0 means nothing was chosen and no WM_COMMAND is sent; otherwise TRUE comes back
  // even for a dismissed menu.
  if ((flags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(id);
  if (id != 0 && (flags & TPM_NONOTIFY) == 0) SendMessageW(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return TRUE;
}

// Sets the flag that the loop in TrackPopupMenu tests; an id of 0 closes the menu without a
// choice.
KORVAPI void KorvWinPickMenuItem(UINT id) {
  korvplat::ResourceState &s = Res();
  s.menuPicked = true;
  s.pickedMenuItem = id;
}
