// The 256-colour display: the process's test of whether the display is a palette device and
// its one logical palette of preview colours, and the common-controls library's version.
#include "drawing/pictures.h"

#include "platform/comctl.h"
#include "services/memory.h"

namespace {

// Keeps two values for the whole process: the answer to the palette test and a table of 256
// colours. Callers first store colours by index and then ask for a GDI palette to be built from
// the table and realized in their DC; on a display without a palette both steps do nothing. The
// version query at the end shares none of this state.
int g_paletteDisplay = -1;  // not yet tested
LOGPALETTE *g_palette = nullptr;

bool IsPaletteDisplay() {
  if (g_paletteDisplay < 0) {
    // A failed DC leaves the answer at -1, so the next call tests again.
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    if (display == nullptr) return false;
    g_paletteDisplay = GetNearestColor(display, 0xFF3333) != 0xFF3333 ? 1 : 0;
    DeleteDC(display);
  }
  return g_paletteDisplay == 1;
}

}  // namespace

void ForgetPreviewPaletteTest() { g_paletteDisplay = -1; }

// A null DC only asks the question, and the answer 1 or 0 comes back cast to a handle that must
// not be used as one. An index of 0 or more stores a colour and returns null; a negative index
// selects a new palette and returns the previous one, for the caller to select back.
HPALETTE UsePreviewPalette(HDC dc, int index, COLORREF colour) {
  const bool palette = IsPaletteDisplay();
  if (dc == nullptr) return reinterpret_cast<HPALETTE>(static_cast<ULONG_PTR>(palette ? 1 : 0));
  if (!palette) return nullptr;
  if (g_palette == nullptr) {
    g_palette = static_cast<LOGPALETTE *>(AllocZero(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY)));
    if (g_palette == nullptr) return nullptr;
    g_palette->palVersion = 0x300;
    g_palette->palNumEntries = 256;
  }
  if (index >= 0) {
    if (index < 256) {
      PALETTEENTRY &e = g_palette->palPalEntry[index];
      e.peRed = GetRValue(colour);
      e.peGreen = GetGValue(colour);
      e.peBlue = GetBValue(colour);
      e.peFlags = 0;
    }
    return nullptr;
  }
  HPALETTE made = CreatePalette(g_palette);
  if (made == nullptr) return nullptr;
  HPALETTE previous = SelectPalette(dc, made, FALSE);
  RealizePalette(dc);
  return previous;
}

int GetComctlVersion() {
  WCHAR path[MAX_PATH];
  UINT n = GetSystemDirectoryW(path, MAX_PATH);
  const WCHAR name[] = u"\\comctl32.dll";
  // The name's size includes its terminator, 14 characters in all, so a 19-character directory
  // needs 33.
  if (n == 0 || n + sizeof(name) / sizeof(name[0]) > MAX_PATH) return 0;
  lstrcpynW(path + n, name, MAX_PATH - static_cast<int>(n));
  HMODULE library = LoadLibraryW(path);
  if (library == nullptr) return 0;
  int version = 0;
  DLLGETVERSIONPROC get = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(library, "DllGetVersion"));
  DLLVERSIONINFO info{};
  info.cbSize = sizeof info;
  if (get != nullptr && get(&info) == 0)
    version = static_cast<int>(info.dwMajorVersion * 100 + info.dwMinorVersion);
  FreeLibrary(library);
  return version;
}
