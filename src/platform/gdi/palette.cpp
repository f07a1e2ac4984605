// Logical palettes and the display's colour answer: true colour by default, or with the
// test switch a 256-colour display whose fixed system palette GetNearestColor snaps to.
#include "gdi/gdi_internal.h"
#include "platform/kernel.h"

namespace korvplat {
namespace {

// The fixed system palette of the 256-colour display: a 5 x 5 x 5 colour cube and the
// greys between its levels.
struct SystemPalette {
  COLORREF entries[256];
  int count = 0;
  SystemPalette() {
    const BYTE levels[] = {0x00, 0x40, 0x80, 0xC0, 0xFF};
    for (BYTE r : levels)
      for (BYTE g : levels)
        for (BYTE b : levels) entries[count++] = RGB(r, g, b);
    for (int grey = 0x10; grey < 0xFF; grey += 0x10) entries[count++] = RGB(grey, grey, grey);
  }
};

COLORREF Nearest(COLORREF colour) {
  static const SystemPalette palette;
  COLORREF best = 0;
  int64_t bestDistance = INT64_MAX;
  for (int i = 0; i < palette.count; ++i) {
    COLORREF e = palette.entries[i];
    int64_t dr = static_cast<int>(GetRValue(e)) - GetRValue(colour);
    int64_t dg = static_cast<int>(GetGValue(e)) - GetGValue(colour);
    int64_t db = static_cast<int>(GetBValue(e)) - GetBValue(colour);
    int64_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = e;
    }
  }
  return best;
}

}  // namespace
}  // namespace korvplat

using namespace korvplat;

KORVAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE *palette) {
  if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries == 0 ||
      palette->palNumEntries > 256) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(GdiLock());
  ObjectRef o = std::make_shared<GdiObject>();
  o->type = OBJ_PAL;
  o->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(AddObject(o));
}

KORVAPI HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = FindContext(dc);
  ObjectRef o = c != nullptr ? FindObject(palette) : nullptr;
  if (!o || o->type != OBJ_PAL) {
    if (o) SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HPALETTE previous = static_cast<HPALETTE>(c->paletteHandle);
  c->palette = o;
  c->paletteHandle = palette;
  return previous;
}

KORVAPI UINT WINAPI RealizePalette(HDC dc) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = FindContext(dc);
  if (c == nullptr) return GDI_ERROR;
  // A true-colour display maps nothing; the palette display takes every entry.
  return PaletteDisplay() && c->palette ? static_cast<UINT>(c->palette->entries.size()) : 0u;
}

KORVAPI COLORREF WINAPI GetNearestColor(HDC dc, COLORREF colour) {
  std::lock_guard<std::mutex> guard(GdiLock());
  if (FindContext(dc) == nullptr) return CLR_INVALID;
  colour &= 0xFFFFFF;
  return PaletteDisplay() ? Nearest(colour) : colour;
}
