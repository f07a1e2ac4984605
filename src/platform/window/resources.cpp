// Resources of the window kind from resource libraries: finding, loading and locking them,
// dialog templates for the dialog manager, icons and cursors, menus and the popup menu.
#include <cstring>
#include <deque>
#include <map>
#include <set>

#include "kernel/modules.h"
#include "kernel/resource_library.h"
#include "platform/kernel.h"
#include "platform_test/window_driver.h"
#include "window/window_internal.h"
#include "window/window_state.h"

namespace korvplat {
namespace {

struct ResourceEntry {
  HMODULE module = nullptr;
  int type = 0;
  std::u16string key;
  const uint8_t *data = nullptr;
  DWORD size = 0;
};

struct Menu {
  std::vector<MenuItem> items;
};

struct ResourceState {
  std::deque<ResourceEntry> entries;  // handed out as HRSRC and HGLOBAL; never moved
  std::map<std::u16string, DialogTemplate> dialogs;  // converted templates by module and key
  std::set<Menu *> menus;
  std::map<std::u16string, uintptr_t> icons;  // icon and cursor handles by module and key
  uintptr_t nextIcon = 0x7C0010;
  UINT_PTR pickedMenuItem = 0;
  bool menuPicked = false;
};

ResourceState &Res() {
  static ResourceState *s = new ResourceState;
  return *s;
}

const uint8_t kEmpty[4] = {0, 0, 0, 0};

std::u16string ModuleKey(HMODULE module, const std::u16string &key) {
  std::string prefix = std::to_string(reinterpret_cast<uintptr_t>(module)) + ":";
  return std::u16string(prefix.begin(), prefix.end()) + key;
}

Menu *LiveMenu(HMENU menu) {
  Menu *m = reinterpret_cast<Menu *>(menu);
  return Res().menus.count(m) != 0 ? m : nullptr;
}

HMENU BuildMenu(const ResMenuItem &from) {
  Menu *m = new Menu;
  Res().menus.insert(m);
  for (const ResMenuItem &i : from.items) {
    MenuItem item;
    item.text = i.text;
    if (i.popup) {
      item.flags = MF_POPUP;
      item.popup = BuildMenu(i);
    } else {
      item.id = i.id;
    }
    m->items.push_back(item);
  }
  return reinterpret_cast<HMENU>(m);
}

bool KnownTemplateClass(const std::u16string &cls) { return FindClass(cls.c_str()) != nullptr; }

const bool kCheckInstalled = (SetKnownClassCheck(&KnownTemplateClass), true);

HICON IconHandle(HMODULE module, const std::u16string &key) {
  ResourceState &s = Res();
  std::u16string k = ModuleKey(module, key);
  auto it = s.icons.find(k);
  if (it != s.icons.end()) return reinterpret_cast<HICON>(it->second);
  uintptr_t h = s.nextIcon;
  s.nextIcon += 0x10;
  s.icons[k] = h;
  return reinterpret_cast<HICON>(h);
}

}  // namespace

const DialogTemplate *FindDialogTemplate(HINSTANCE instance, LPCWSTR name) {
  (void)kCheckInstalled;
  const ResourceLibrary *lib = ResourcesOf(instance);
  if (lib == nullptr || name == nullptr) return nullptr;
  std::u16string key = ResourceKey(name);
  auto it = lib->dialogs.find(key);
  if (it == lib->dialogs.end()) return nullptr;
  ResourceState &s = Res();
  std::u16string k = ModuleKey(instance, key);
  auto done = s.dialogs.find(k);
  if (done != s.dialogs.end()) return &done->second;
  const ResDialog &r = it->second;
  DialogTemplate t;
  t.id = r.id;
  t.x = r.x;
  t.y = r.y;
  t.w = r.w;
  t.h = r.h;
  t.style = r.style;
  t.caption = r.caption;
  t.fontSize = r.fontSize;
  t.fontFace = r.fontFace;
  for (const ResControl &c : r.controls) {
    ControlTemplate ct;
    ct.id = c.id;
    ct.cls = c.cls;
    ct.style = c.style;
    ct.exStyle = c.exStyle;
    ct.x = c.x;
    ct.y = c.y;
    ct.w = c.w;
    ct.h = c.h;
    ct.text = c.text;
    t.controls.push_back(ct);
  }
  return &s.dialogs.emplace(k, std::move(t)).first->second;
}

HBITMAP LoadBitmapResource(HINSTANCE instance, LPCWSTR name) {
  const ResourceLibrary *lib = ResourcesOf(instance);
  if (lib == nullptr || name == nullptr) return nullptr;
  auto it = lib->bitmaps.find(ResourceKey(name));
  return it == lib->bitmaps.end() ? nullptr : reinterpret_cast<HBITMAP>(const_cast<uint8_t *>(it->second.data()));
}

void ForgetModuleResources() {
  ResourceState &s = Res();
  s.dialogs.clear();
}

}  // namespace korvplat

using korvplat::Res;

KORVAPI HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  const korvplat::ResourceLibrary *lib = korvplat::ResourcesOf(module);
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
  bool found = false;
  auto picture = [&](const std::map<std::u16string, std::vector<uint8_t>> &from) {
    auto it = from.find(key);
    if (it == from.end()) return;
    found = true;
    e.data = it->second.empty() ? korvplat::kEmpty : it->second.data();
    e.size = static_cast<DWORD>(it->second.size());
  };
  switch (kind) {
    case 2: picture(lib->bitmaps); break;
    case 3:
    case 14: picture(lib->icons); break;
    case 1:
    case 12: picture(lib->cursors); break;
    case 5:
      found = lib->dialogs.count(key) != 0;
      e.data = korvplat::kEmpty;
      break;
    case 4:
      found = lib->menus.count(key) != 0;
      e.data = korvplat::kEmpty;
      break;
    default: SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND); return nullptr;
  }
  if (!found) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  korvplat::ResourceState &s = Res();
  for (korvplat::ResourceEntry &old : s.entries)
    if (old.module == module && old.type == kind && old.key == key) {
      old = e;
      return reinterpret_cast<HRSRC>(&old);
    }
  s.entries.push_back(e);
  return reinterpret_cast<HRSRC>(&s.entries.back());
}

namespace {

korvplat::ResourceEntry *LiveEntry(const void *handle) {
  for (korvplat::ResourceEntry &e : Res().entries)
    if (&e == handle) return &e;
  return nullptr;
}

}  // namespace

KORVAPI HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
  korvplat::ResourceEntry *e = LiveEntry(resource);
  if (e == nullptr || (module != nullptr && e->module != module) || korvplat::ResourcesOf(e->module) == nullptr) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HGLOBAL>(resource);
}

KORVAPI LPVOID WINAPI LockResource(HGLOBAL data) {
  korvplat::ResourceEntry *e = LiveEntry(data);
  if (e == nullptr || korvplat::ResourcesOf(e->module) == nullptr) return nullptr;
  return const_cast<uint8_t *>(e->data);
}

KORVAPI DWORD WINAPI SizeofResource(HMODULE, HRSRC resource) {
  korvplat::ResourceEntry *e = LiveEntry(resource);
  if (e == nullptr) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  return e->size;
}

KORVAPI BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }  // resources live with their module

KORVAPI HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (name == nullptr) return nullptr;
  if (instance == nullptr) {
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
  return korvplat::IconHandle(instance, u"I" + key);
}

KORVAPI HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (name == nullptr) return nullptr;
  if (instance == nullptr) {
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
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
  return korvplat::IconHandle(instance, u"C" + key);
}

KORVAPI BOOL WINAPI DestroyIcon(HICON icon) { return icon != nullptr ? TRUE : FALSE; }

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
  for (korvplat::MenuItem &i : m->items)
    if (i.popup != nullptr) DestroyMenu(i.popup);
  Res().menus.erase(m);
  delete m;
  return TRUE;
}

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
  return i.popup != nullptr ? static_cast<UINT>(-1) : static_cast<UINT>(i.id);
}

namespace {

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
  i->flags = (i->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

KORVAPI BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int, int, int, HWND owner, const RECT *) {
  if (korvplat::LiveMenu(menu) == nullptr || korvplat::FindWindowRecord(owner) == nullptr) {
    SetLastError(korvplat::LiveMenu(menu) == nullptr ? ERROR_INVALID_MENU_HANDLE : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  korvplat::ResourceState &s = Res();
  s.menuPicked = false;
  s.pickedMenuItem = 0;
  bool ended = korvplat::RunModalLoop("menu", 0, owner, [&s]() { return s.menuPicked; });
  UINT_PTR id = ended ? s.pickedMenuItem : 0;
  s.menuPicked = false;
  if (id != 0) {
    korvplat::MenuItem *i = FindItem(menu, static_cast<UINT>(id), MF_BYCOMMAND);
    if (i == nullptr || (i->flags & (MF_GRAYED | MF_DISABLED)) != 0) id = 0;
  }
  if ((flags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(id);
  if (id != 0 && (flags & TPM_NONOTIFY) == 0) SendMessageW(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return TRUE;
}

KORVAPI void KorvWinPickMenuItem(UINT id) {
  korvplat::ResourceState &s = Res();
  s.menuPicked = true;
  s.pickedMenuItem = id;
}
