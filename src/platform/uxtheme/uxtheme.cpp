// The built-in theme library "uxtheme.dll": one class ("Tab") whose pane is a fixed
// vertical gradient, the active-theme and module-present switches, and SetWindowTheme's
// record.
#include <map>
#include <mutex>
#include <string>

#include "gdi/gdi_internal.h"
#include "kernel/builtin_modules.h"
#include "platform/kernel.h"
#include "platform/uxtheme.h"
#include "platform_test/gdi_controls.h"

namespace {

// First and last row of the pane's gradient. Blend works out the rows between, and
// KorvGetTabPaneColours reports the same two values.
const COLORREF kPaneTop = RGB(252, 252, 254);
const COLORREF kPaneBottom = RGB(214, 222, 236);
// A marker, not a pointer: the functions here compare handles with it and do not dereference it.
const uintptr_t kTabTheme = 0x5A000010;

// State shared by the theme calls. The lock covers both the switch and the map, which is keyed by
// the window handle's value and holds the application name and the id list.
struct ThemeState {
  std::mutex lock;
  bool active = true;
  std::map<uintptr_t, std::pair<std::u16string, std::u16string>> windowThemes;
};

ThemeState &State() {
  static ThemeState *s = new ThemeState;  // lives to the end of the process
  return *s;
}

// Compares n characters of a, ignoring ASCII case, with the whole of b. Only a is folded, so b
// must be given in lower case.
bool SameLetters(const char16_t *a, size_t n, const char *b) {
  size_t i = 0;
  for (; i < n && b[i] != 0; ++i) {
    char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? static_cast<char16_t>(a[i] + 32) : a[i];
    if (x != static_cast<char16_t>(b[i])) return false;
  }
  // Both must end together; otherwise "ta" or "tabs" would match "tab".
  return i == n && b[i] == 0;
}

// Declared early because the registrar needs its address, while the table inside needs the API
// functions defined further down.
void *Lookup(const char *name);

// Its constructor registers the module during static initialisation, so RegisterBuiltinModule has
// to work that early.
struct Registrar {
  Registrar() { korvplat::RegisterBuiltinModule("uxtheme.dll", Lookup); }
} registrar;

// Mixes the two colours by row, with row 0 the top colour and row rows - 1 the bottom one. For row
// 5 of 11 red is 252 + (214 - 252) * 5 / 10 = 233.
COLORREF Blend(int row, int rows) {
  // A single row would divide by zero below.
  if (rows <= 1) return kPaneTop;
  auto mix = [&](int a, int b) { return a + ((b - a) * row) / (rows - 1); };
  return RGB(mix(GetRValue(kPaneTop), GetRValue(kPaneBottom)), mix(GetGValue(kPaneTop), GetGValue(kPaneBottom)),
             mix(GetBValue(kPaneTop), GetBValue(kPaneBottom)));
}

}  // namespace

KORVAPI BOOL WINAPI IsThemeActive(void) {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().active ? TRUE : FALSE;
}

KORVAPI HTHEME WINAPI OpenThemeData(HWND, LPCWSTR classList) {
  // IsThemeActive takes and releases the state lock itself, so this function must not hold it when
  // calling.
  if (classList == nullptr || IsThemeActive() == FALSE) return nullptr;
  // Any class of the ';'-separated list that the system draws.
  for (const char16_t *p = classList;;) {
    const char16_t *end = p;
    while (*end != 0 && *end != u';') ++end;
    // Blanks before a name are skipped, so "Button; Tab" matches. Blanks after it count as part of
    // the name.
    const char16_t *s = p;
    while (s < end && *s == u' ') ++s;
    // The marker is returned for any window and any number of times; nothing is allocated for it.
    if (SameLetters(s, static_cast<size_t>(end - s), "tab")) return reinterpret_cast<HTHEME>(kTabTheme);
    if (*end == 0) break;
    p = end + 1;
  }
  SetLastError(ERROR_NOT_SUPPORTED);
  return nullptr;
}

// There is nothing to free, so closing only checks that the handle is the marker.
KORVAPI HRESULT WINAPI CloseThemeData(HTHEME theme) {
  return reinterpret_cast<uintptr_t>(theme) == kTabTheme ? S_OK : E_HANDLE;
}

KORVAPI HRESULT WINAPI DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT *rect,
                                           const RECT *clip) {
  if (reinterpret_cast<uintptr_t>(theme) != kTabTheme) return E_HANDLE;
  if (rect == nullptr) return E_INVALIDARG;
  if (part != TABP_PANE || state != 0) return E_NOTIMPL;
  const int far = 1 << 28;
  // These bounds keep the height of a tall rectangle below 2^29, which still fits an int.
  if (rect->left <= -far || rect->right >= far || rect->top <= -far || rect->bottom >= far) return E_INVALIDARG;
  // Held from the lookup to the last span, so the context is found and drawn on under one lock.
  std::lock_guard<std::mutex> guard(korvplat::GdiLock());
  korvplat::DrawContext *c = korvplat::FindContext(dc);
  if (c == nullptr) return E_HANDLE;
  RECT area = *rect;
  // The clip only narrows the area. If the two do not meet, no pixels are drawn and the result is
  // still S_OK.
  if (clip != nullptr) {
    area.left = std::max(area.left, clip->left);
    area.top = std::max(area.top, clip->top);
    area.right = std::min(area.right, clip->right);
    area.bottom = std::min(area.bottom, clip->bottom);
  }
  // Rows are counted over the unclipped rectangle, so a partial repaint matches the rest: with
  // rect 0 to 100 and a clip starting at 50, the first row drawn has the colour of row 50.
  const int rows = rect->bottom - rect->top;
  for (int y = area.top; y < area.bottom; ++y)
    korvplat::FillSpan(*c, y + c->originY, area.left + c->originX, area.right + c->originX,
                       Blend(y - rect->top, rows));
  return S_OK;
}

KORVAPI HRESULT WINAPI SetWindowTheme(HWND window, LPCWSTR subAppName, LPCWSTR subIdList) {
  std::lock_guard<std::mutex> guard(State().lock);
  // A later call for the same window replaces the record. Null names are stored as empty strings,
  // so KorvGetWindowTheme cannot tell the two apart.
  State().windowThemes[reinterpret_cast<uintptr_t>(window)] = {subAppName != nullptr ? subAppName : u"",
                                                                subIdList != nullptr ? subIdList : u""};
  return S_OK;
}

namespace {
// Resolves an export by its exact, case-sensitive name; an unknown name gives nullptr.
void *Lookup(const char *name) {
  struct Row {
    const char *name;
    void *address;
  };
  static const Row rows[] = {
      {"OpenThemeData", reinterpret_cast<void *>(&OpenThemeData)},
      {"CloseThemeData", reinterpret_cast<void *>(&CloseThemeData)},
      {"IsThemeActive", reinterpret_cast<void *>(&IsThemeActive)},
      {"DrawThemeBackground", reinterpret_cast<void *>(&DrawThemeBackground)},
      {"SetWindowTheme", reinterpret_cast<void *>(&SetWindowTheme)},
  };
  for (const Row &r : rows)
    if (std::string(name) == r.name) return r.address;
  return nullptr;
}
}  // namespace

// The flag is inverted, because the module table records what is hidden. This is separate from the
// active switch, which leaves the module in place.
KORVAPI void KorvSetThemeModulePresent(BOOL present) { korvplat::SetBuiltinHidden("uxtheme.dll", present == FALSE); }

// Affects later IsThemeActive and OpenThemeData calls. Handles already given out still draw, as
// DrawThemeBackground does not look at the switch.
KORVAPI void KorvSetThemeActive(BOOL active) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().active = active != FALSE;
}

KORVAPI void KorvGetTabPaneColours(COLORREF *top, COLORREF *bottom) {
  if (top != nullptr) *top = kPaneTop;
  if (bottom != nullptr) *bottom = kPaneBottom;
}

// Reads back what SetWindowTheme stored. FALSE means no record exists, and the buffers are then
// left untouched.
KORVAPI BOOL KorvGetWindowTheme(HWND window, WCHAR *subAppName, int appChars, WCHAR *subIdList, int idChars) {
  std::lock_guard<std::mutex> guard(State().lock);
  auto it = State().windowThemes.find(reinterpret_cast<uintptr_t>(window));
  if (it == State().windowThemes.end()) return FALSE;
  auto copy = [](const std::u16string &from, WCHAR *to, int chars) {
    if (to == nullptr || chars <= 0) return;
    // One character is kept for the NUL, so "Explorer" into 5 characters gives "Expl". A null or
    // zero-sized buffer is skipped and the other is still filled.
    size_t n = std::min(from.size(), static_cast<size_t>(chars - 1));
    from.copy(to, n);
    to[n] = 0;
  };
  copy(it->second.first, subAppName, appChars);
  copy(it->second.second, subIdList, idChars);
  return TRUE;
}
