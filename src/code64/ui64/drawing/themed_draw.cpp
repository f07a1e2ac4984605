// Drawing one picture into a control: the key colour made transparent over the themed tab
// pane, the destination's own pixels or the plain picture background, natural-size drawing
// with the adjusted palette, and the entry point of option pictures.
#include <cstring>

#include "controls/control_types.h"
#include "drawing/pictures.h"
#include "platform/uxtheme.h"
#include "services/memory.h"
#include "settings_item.h"
#include "static_tables.h"

namespace {

constexpr COLORREF kKeyColour = RGB(204, 0, 51);
// On a mask that is white over the picture's opaque pixels, this blackens those pixels of the
// background and keeps the rest, so the picture can then be ORed in without mixing colours.
constexpr DWORD kMaskOut = 0x00220326u;  // destination AND NOT source
// A value of 0 for this setting makes Adjust ask for grey colours.
constexpr WORD kSettingColorModel = 234;

// A loaded picture: its bitmap in a memory DC and, for a resource bitmap, its packed DIB.
struct Picture {
  HBITMAP bitmap = nullptr;
  HDC memory = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  LONG width = 0, height = 0;
  WORD bits = 0;
  bool file = false;
  // `dib` and `pixels` point into this resource, so it stays loaded until Release.
  HGLOBAL resource = nullptr;
  const BITMAPINFOHEADER *dib = nullptr;  // header, colour table, pixels
  DWORD colours = 0;
  const BYTE *pixels = nullptr;
};

// Gets the bitmap, its size and depth, and for a resource of at most 8 bits also its colour table.
// A false return can leave some handles already set, so callers run Release whatever the result.
bool Load(DriverContext *ctx, HDC dc, LPCWSTR bitmap, Picture *p) {
  switch (GetPictureSourceKind(bitmap)) {
    case PICTURE_BY_ID:
      // The pointer's numeric value is the resource id here, not an address.
      p->bitmap = LoadDriverBitmap(ctx, static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(bitmap)));
      break;
    case PICTURE_BY_PATH:
      p->bitmap = LoadBmpFile(bitmap, &p->width, &p->height);
      p->file = true;
      break;
    case PICTURE_BY_NAME:
      p->bitmap = LoadNamedCommonBitmap(ctx, bitmap);
      break;
  }
  if (p->bitmap == nullptr) return false;
  BITMAP info{};
  if (GetObjectW(p->bitmap, sizeof info, &info) == 0) return false;
  p->width = info.bmWidth;
  p->height = info.bmHeight;
  p->bits = info.bmBitsPixel;
  if (!p->file && p->bits <= 8) {
    p->resource = LoadBitmapResource(ctx, bitmap);
    p->dib = p->resource != nullptr ? static_cast<const BITMAPINFOHEADER *>(LockResource(p->resource)) : nullptr;
    // Only a 40-byte header is accepted, because the table and pixel offsets here, in KeyColour
    // and in DrawRecoloured count from byte 40.
    if (p->dib != nullptr && p->dib->biSize == 40 && p->dib->biBitCount <= 8) {
      // A zero or too large biClrUsed means a full table. A 4-bit picture with 0 gets 16 entries
      // and its pixels start at 40 + 64 = 104; with 10 entries they start at 80.
      p->colours = p->dib->biClrUsed != 0 && p->dib->biClrUsed <= (1u << p->dib->biBitCount) ? p->dib->biClrUsed
                                                                                           : 1u << p->dib->biBitCount;
      p->pixels = reinterpret_cast<const BYTE *>(p->dib) + 40 + p->colours * 4;
    } else {
      // A null `dib` tells the drawing code that there is no colour table, hence no key colour, no
      // mask made from the table and no palette adjustment.
      p->dib = nullptr;
    }
  }
  p->memory = CreateCompatibleDC(dc);
  if (p->memory == nullptr) return false;
  p->oldBitmap = SelectObject(p->memory, p->bitmap);
  return true;
}

// The bitmap is deselected before it is deleted, since GDI does not delete a bitmap still selected
// in a DC. A Picture that never loaded is accepted; the fields are not reset, so call this once
// per Picture.
void Release(Picture *p) {
  if (p->memory != nullptr) {
    SelectObject(p->memory, p->oldBitmap);
    DeleteDC(p->memory);
  }
  if (p->bitmap != nullptr) DeleteObject(p->bitmap);
  if (p->resource != nullptr) FreeResource(p->resource);
}

COLORREF EntryColour(const RGBQUAD &q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

// The key colour: a 4-bit picture's bottom-left pixel, else RGB(204, 0, 51).
COLORREF KeyColour(const Picture &p) {
  if (p.dib == nullptr || p.dib->biBitCount != 4) return kKeyColour;
  // The first byte of compressed data is not a pixel, so the colour is read from the memory DC.
  // That works only while the DC still holds the unadjusted picture.
  if (p.dib->biCompression != BI_RGB) return GetPixel(p.memory, 0, p.height - 1);
  const RGBQUAD *table = reinterpret_cast<const RGBQUAD *>(reinterpret_cast<const BYTE *>(p.dib) + 40);
  // A bottom-up DIB stores its bottom row first and the left pixel in the high four bits: a first
  // byte of 0x3A gives entry 3.
  const DWORD index = p.pixels[0] >> 4;
  return index < p.colours ? EntryColour(table[index]) : kKeyColour;
}

// The picture's pixels drawn at (x, y) of dc through a colour table each entry of which
// `recolour` replaced.
template <typename F>
void DrawRecoloured(const Picture &p, HDC dc, int x, int y, F recolour) {
  // The header and at most 256 entries: the copy lives on the stack, a paint allocates nothing.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD table[256];
  } info;
  static_assert(sizeof(info) == 40 + 256 * 4, "a header and a full colour table");
  if (p.colours > 256) return;
  const size_t bytes = 40 + p.colours * 4;
  std::memcpy(&info, p.dib, bytes);
  BITMAPINFO *copy = reinterpret_cast<BITMAPINFO *>(&info);
  // `recolour` runs once per entry in index order; Adjust relies on this to number its palette
  // entries.
  for (DWORD i = 0; i < p.colours; ++i) {
    COLORREF c = recolour(EntryColour(copy->bmiColors[i]));
    copy->bmiColors[i].rgbRed = GetRValue(c);
    copy->bmiColors[i].rgbGreen = GetGValue(c);
    copy->bmiColors[i].rgbBlue = GetBValue(c);
  }
  // A negative height marks a top-down DIB; the row count is its absolute value.
  LONG rows = p.dib->biHeight < 0 ? -p.dib->biHeight : p.dib->biHeight;
  // Only the table was changed. The pixel indexes come straight from the resource, so the whole
  // picture changes colour without a per-pixel loop.
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(p.width), static_cast<DWORD>(rows), 0, 0, 0,
                    static_cast<UINT>(rows), p.pixels, copy, DIB_RGB_COLORS);
}

// A memory DC with a bitmap of the size, filled by the raster operation.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  bool Make(HDC like, int w, int h, DWORD fill) {
    dc = CreateCompatibleDC(like);
    // The bitmap is made like the target DC, because a fresh memory DC holds a monochrome bitmap
    // and would yield another. An empty size is raised to 1 for the same reason.
    bitmap = CreateCompatibleBitmap(like, w > 0 ? w : 1, h > 0 ? h : 1);
    if (dc == nullptr || bitmap == nullptr) return false;
    old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, w, h, fill);
    return true;
  }
  ~Surface() {
    if (dc != nullptr) {
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
  }
};

// The colour-adjusted palette drawn into the picture's memory DC and realised in dc; the
// palettes to select back.
struct PaletteUse {
  // A null handle means that nothing was selected and there is nothing to put back.
  HPALETTE oldMemory = nullptr, oldDc = nullptr;
};
// Overwrites the picture's pixels in its memory DC with the adjusted colours, so anything that
// needs the original ones there must be read first. A picture without a colour table is left alone
// and an empty PaletteUse returned.
PaletteUse Adjust(DriverContext *ctx, HDC dc, const Picture &p) {
  PaletteUse use;
  if (p.dib == nullptr) return use;
  const BOOL grey = GetSettingValue(ctx, kSettingColorModel, nullptr) == 0 ? TRUE : FALSE;
  int index = 0;
  DrawRecoloured(p, p.memory, 0, 0, [&](COLORREF c) {
    COLORREF adjusted = AdjustPreviewColor(ctx, c, grey);
    UsePreviewPalette(dc, index++, adjusted);
    return adjusted;
  });
  use.oldMemory = UsePreviewPalette(p.memory, -1, 0);
  use.oldDc = UsePreviewPalette(dc, -1, 0);
  return use;
}
void Unadjust(HDC dc, const Picture &p, PaletteUse use) {
  // SelectPalette returns the palette it displaces, which is the adjusted one, and that is deleted
  // here. Run this before Release, while the memory DC still exists.
  if (use.oldMemory != nullptr) DeleteObject(SelectPalette(p.memory, use.oldMemory, FALSE));
  if (use.oldDc != nullptr) DeleteObject(SelectPalette(dc, use.oldDc, FALSE));
}

// Off-screen redirection: the first drawing of a composition makes its DC from the rectangle.
void Redirect(DriverContext *ctx, HDC *dc, RECT *r) {
  // Switches the caller's DC and rectangle to the off-screen ones: {10, 20, 110, 70} becomes {0,
  // 0, 100, 50}. Drawing coordinates need no change, as they count from the rectangle's corner.
  // The first rectangle fixes the bitmap's size for the whole composition.
  WorkArea *w = ctx->work;
  if (w->offscreenActive == 0) return;
  const int width = r->right - r->left, height = r->bottom - r->top;
  if (w->offscreenDc == nullptr) {
    HDC made = CreateCompatibleDC(*dc);
    HBITMAP bitmap = made != nullptr ? CreateCompatibleBitmap(*dc, width > 0 ? width : 1, height > 0 ? height : 1)
                                     : nullptr;
    // On failure the DC and rectangle stay as they were, so the picture is drawn straight to the
    // destination.
    if (bitmap == nullptr) {
      if (made != nullptr) DeleteDC(made);
      return;
    }
    w->offscreenOldBitmap = SelectObject(made, bitmap);
    // The destination's present pixels are copied in first, so that transparent parts of later
    // pictures show them.
    BitBlt(made, 0, 0, width, height, *dc, r->left, r->top, SRCCOPY);
    w->offscreenDc = made;
  }
  *r = RECT{0, 0, width, height};
  *dc = w->offscreenDc;
}

// UxTheme by its system-folder path, with the four calls the themed background needs.
struct Theme {
  HMODULE library = nullptr;
  decltype(&OpenThemeData) open = nullptr;
  decltype(&CloseThemeData) close = nullptr;
  decltype(&DrawThemeBackground) draw = nullptr;
  decltype(&IsThemeActive) active = nullptr;
  bool Load() {
    WCHAR path[MAX_PATH];
    const WCHAR name[] = u"\\UxTheme.DLL";
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    // `n` leaves out the terminator while the array size includes it: a 19-character folder plus
    // 13 fits. A folder too long for the buffer returns the size it needs, which this test also
    // rejects.
    if (n == 0 || n + sizeof(name) / sizeof(name[0]) > MAX_PATH) return false;
    lstrcpynW(path + n, name, MAX_PATH - static_cast<int>(n));
    library = LoadLibraryW(path);
    if (library == nullptr) return false;
    open = reinterpret_cast<decltype(open)>(GetProcAddress(library, "OpenThemeData"));
    close = reinterpret_cast<decltype(close)>(GetProcAddress(library, "CloseThemeData"));
    draw = reinterpret_cast<decltype(draw)>(GetProcAddress(library, "DrawThemeBackground"));
    active = reinterpret_cast<decltype(active)>(GetProcAddress(library, "IsThemeActive"));
    return open != nullptr && close != nullptr && draw != nullptr && active != nullptr;
  }
  ~Theme() {
    if (library != nullptr) FreeLibrary(library);
  }
};

// The tab pane behind the control drawn into `into` (the rectangle's size); false when the
// themed background does not apply.
bool DrawTabPane(DriverContext *ctx, const Page *page, const Control *control, HDC into, const RECT &r,
                 BOOL noTheme) {
  // On false the caller fills the background with pictureBackColor instead.
  if (noTheme || page == nullptr || page->window == nullptr || page->shownAsDialog != 0) return false;
  // A background colour other than the system's button face takes precedence over the theme.
  if (ctx->work->pictureBackColor != GetSysColor(COLOR_BTNFACE)) return false;
  Theme t;
  if (!t.Load()) return false;
  HTHEME theme = t.open(page->window, u"Tab");
  if (theme == nullptr) return false;
  bool drawn = false;
  if (t.active() == TRUE && GetComctlVersion() >= 600) {
    RECT pane;
    GetClientRect(page->window, &pane);
    HWND target = control != nullptr && control->window != nullptr ? control->window : page->window;
    // The two corners are mapped as points from the page to the control, then shifted to the
    // rectangle's origin, so the pane's shading lines up with what surrounds the control. With the
    // control at (50, 40), a 400 x 300 page becomes (-50, -40, 350, 260).
    MapWindowPoints(page->window, target, reinterpret_cast<POINT *>(&pane), 2);
    OffsetRect(&pane, -r.left, -r.top);
    RECT clip = {0, 0, r.right - r.left, r.bottom - r.top};
    drawn = t.draw(theme, into, 9, 0, &pane, &clip) == S_OK;
  }
  // The theme handle is closed before `t` goes out of scope and frees the library.
  t.close(theme);
  return drawn;
}

// Turns an anchor point into the picture's top-left corner. Right wins over centre and bottom over
// centre. A 33-pixel picture centred at x = 100 starts at 84, the half being truncated.
void Anchor(DWORD flags, const Picture &p, int *x, int *y) {
  if (flags & PICTURE_RIGHT) *x -= p.width;
  else if (flags & PICTURE_CENTRE_X) *x -= p.width / 2;
  if (flags & PICTURE_BOTTOM) *y -= p.height;
  else if (flags & PICTURE_CENTRE_Y) *y -= p.height / 2;
}

}  // namespace

// `x` and `y` are relative to the rectangle, and natural-size drawing ignores them. Other pictures
// are built on a surface of the rectangle's size and copied out in one step, so no half-drawn
// state shows.
void DrawBitmapThemed(DriverContext *ctx, Page *page, Control *control, HDC dc, const RECT *rect, int x, int y,
                      LPCWSTR bitmap, DWORD flags, BOOL noTheme) {
  if (ctx == nullptr || ctx->work == nullptr || dc == nullptr || rect == nullptr || bitmap == nullptr) return;
  WorkArea *w = ctx->work;
  RECT r = *rect;
  Redirect(ctx, &dc, &r);
  Picture p;
  if (Load(ctx, dc, bitmap, &p)) {
    if (flags & PICTURE_NATURAL_SIZE) {
      if (p.file) {
        StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, p.memory, 0, 0, p.width, p.height,
                   SRCCOPY);
      } else {
        // The adjusted pixels replace the picture's own in its memory DC, so they go to its
        // origin: at the anchor they would leave the picture partly unadjusted and shifted.
        PaletteUse use;
        if (p.bits <= 8) use = Adjust(ctx, dc, p);
        // The recorded size becomes the area of the drawings that follow in this composition.
        w->offscreenSizeKnown = 1;
        w->offscreenWidth = p.width;
        w->offscreenHeight = p.height;
        BitBlt(dc, 0, 0, p.width, p.height, p.memory, 0, 0, SRCCOPY);
        // The palettes stay selected until the copy above is done.
        Unadjust(dc, p, use);
      }
    } else {
      if (w->offscreenSizeKnown != 0) {
        r.right = w->offscreenWidth;
        r.bottom = w->offscreenHeight;
      }
      Anchor(flags, p, &x, &y);
      const int width = r.right - r.left, height = r.bottom - r.top;
      Surface comp;
      if (comp.Make(dc, width, height, BLACKNESS)) {
        if (p.file || (flags & PICTURE_OPAQUE)) {
          BitBlt(comp.dc, 0, 0, width, height, dc, r.left, r.top, SRCCOPY);
          // A file picture without the opaque flag is ORed into the destination, so its black
          // pixels let the destination through and its white ones stay white.
          BitBlt(comp.dc, x, y, p.width, p.height, p.memory, 0, 0, (flags & PICTURE_OPAQUE) ? SRCCOPY : SRCPAINT);
        } else if (p.bits <= 8 && p.dib != nullptr) {
          // The mask is white on the picture's opaque pixels and black elsewhere.
          const COLORREF key = KeyColour(p);
          Surface mask, back;
          if (mask.Make(dc, width, height, BLACKNESS) && back.Make(dc, width, height, BLACKNESS)) {
            // The mask starts black and only the picture's own area is drawn, so everything
            // outside the picture counts as background too.
            DrawRecoloured(p, mask.dc, x, y, [&](COLORREF c) { return c == key ? RGB(0, 0, 0) : RGB(255, 255, 255); });
            BitBlt(comp.dc, x, y, p.width, p.height, p.memory, 0, 0, SRCCOPY);
            // An opaque red pixel stays red here, its background is blackened below, and the OR
            // gives red. A key-coloured pixel turns black here, its background is kept, and the OR
            // gives the background.
            BitBlt(comp.dc, 0, 0, width, height, mask.dc, 0, 0, SRCAND);
            if (flags & PICTURE_OVER_DESTINATION) {
              BitBlt(back.dc, 0, 0, width, height, dc, r.left, r.top, SRCCOPY);
            } else if (!DrawTabPane(ctx, page, control, back.dc, r, noTheme)) {
              HBRUSH brush = CreateSolidBrush(w->pictureBackColor);
              RECT all = {0, 0, width, height};
              FillRect(back.dc, &all, brush);
              DeleteObject(brush);
            }
            BitBlt(back.dc, 0, 0, width, height, mask.dc, 0, 0, kMaskOut);
            BitBlt(comp.dc, 0, 0, width, height, back.dc, 0, 0, SRCPAINT);
          }
        } else {
          // The surface is black, so the OR simply copies the picture and leaves black around it.
          BitBlt(comp.dc, x, y, p.width, p.height, p.memory, 0, 0, SRCPAINT);
        }
        BitBlt(dc, r.left, r.top, width, height, comp.dc, 0, 0, SRCCOPY);
      }
    }
  }
  Release(&p);
}

// Draws resource pictures only, over the destination's own pixels, and does nothing when `flags`
// is 0. The area becomes the picture's own size, which is also recorded for the rest of the
// composition.
void DrawBitmapColorAdjusted(DriverContext *ctx, HDC dc, const RECT *rect, int x, int y, LPCWSTR bitmap,
                             DWORD flags) {
  if (flags == 0 || ctx == nullptr || ctx->work == nullptr || dc == nullptr || rect == nullptr ||
      bitmap == nullptr)
    return;
  WorkArea *w = ctx->work;
  RECT r = *rect;
  Redirect(ctx, &dc, &r);
  Picture p;
  if (Load(ctx, dc, bitmap, &p) && !p.file) {
    w->offscreenSizeKnown = 1;
    w->offscreenWidth = p.width;
    w->offscreenHeight = p.height;
    r.right = p.width;
    r.bottom = p.height;
    const int width = r.right - r.left, height = r.bottom - r.top;
    Surface comp, mask;
    if (comp.Make(dc, width, height, BLACKNESS) && mask.Make(dc, width, height, BLACKNESS)) {
      PaletteUse use;
      if (p.dib != nullptr) {
        // The key and the mask are taken before Adjust, which replaces the pixels that a
        // compressed picture's key is read from.
        const COLORREF key = KeyColour(p);
        DrawRecoloured(p, mask.dc, x, y, [&](COLORREF c) { return c == key ? RGB(0, 0, 0) : RGB(255, 255, 255); });
        if (flags & PICTURE_NATURAL_SIZE) use = Adjust(ctx, dc, p);
      } else {
        // Without a colour table no key can be found, so the whole picture counts as opaque.
        PatBlt(mask.dc, x, y, p.width, p.height, WHITENESS);
      }
      BitBlt(comp.dc, x, y, p.width, p.height, p.memory, 0, 0, SRCCOPY);
      BitBlt(comp.dc, 0, 0, width, height, mask.dc, 0, 0, SRCAND);
      // The destination shows where the mask is black.
      Surface back;
      if (back.Make(dc, width, height, BLACKNESS)) {
        BitBlt(back.dc, 0, 0, width, height, dc, r.left, r.top, SRCCOPY);
        BitBlt(back.dc, 0, 0, width, height, mask.dc, 0, 0, kMaskOut);
        BitBlt(comp.dc, 0, 0, width, height, back.dc, 0, 0, SRCPAINT);
      }
      BitBlt(dc, r.left, r.top, width, height, comp.dc, 0, 0, SRCCOPY);
      Unadjust(dc, p, use);
    }
  }
  Release(&p);
}

void DrawPreviewBitmap(DriverContext *ctx, Page *page, Control *control, HWND window, const RECT *rect,
                       LPCWSTR bitmap, DWORD flags, BOOL noTheme) {
  if (ctx == nullptr || ctx->work == nullptr || bitmap == nullptr || (window == nullptr && rect == nullptr)) return;
  WorkArea *w = ctx->work;
  // Put back at the end, so a background colour set while this picture is drawn does not carry
  // over to the next.
  const COLORREF savedBack = w->pictureBackColor;
  RECT r = {0, 0, 0, 0};
  if (window != nullptr) {
    GetClientRect(window, &r);
  } else {
    r = *rect;
    flags |= 0x50;
  }
  int x = 0, y = 0;
  if (GetPictureSourceKind(bitmap) == PICTURE_BY_ID) {
    const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(bitmap));
    // The table ends at a zero id and the first match wins. Its flags are added to the caller's,
    // and its x and y become offsets from the anchor edge.
    for (const PictureDescriptor *d = GetControlDescriptorTable(); d != nullptr && d->bitmapId != 0; ++d) {
      if (d->bitmapId != id) continue;
      flags |= d->placementFlags;
      x = d->x;
      y = d->y;
      break;
    }
  }
  if (flags & PICTURE_NATURAL_SIZE) {
    // Loaded only to measure it: the picture's own size replaces the window's or the given
    // rectangle.
    Picture p;
    HDC screen = GetDC(nullptr);
    if (Load(ctx, screen, bitmap, &p)) r = RECT{0, 0, p.width, p.height};
    Release(&p);
    ReleaseDC(nullptr, screen);
  }
  // Moves the offset to the matching edge or middle of the rectangle; Anchor later subtracts the
  // picture's size. With x = -4, right-aligned in 200 pixels, the anchor is 196 and a 50-pixel
  // picture starts at 146.
  if (flags & PICTURE_RIGHT) x += r.right - r.left;
  else if (flags & PICTURE_CENTRE_X) x += (r.right - r.left) / 2;
  if (flags & PICTURE_BOTTOM) y += r.bottom - r.top;
  else if (flags & PICTURE_CENTRE_Y) y += (r.bottom - r.top) / 2;
  HDC dc = GetPaintDc(ctx, window);
  if (dc != nullptr) {
    if (w->colorAdjustOnce != 0) {
      DrawBitmapColorAdjusted(ctx, dc, &r, x, y, bitmap, flags);
      // The request covers one drawing. When no DC was obtained it stays set for the next call.
      w->colorAdjustOnce = 0;
    } else {
      DrawBitmapThemed(ctx, page, control, dc, &r, x, y, bitmap, flags, noTheme);
    }
    ReleasePaintDc(ctx, window, dc);
  }
  w->pictureBackColor = savedBack;
}

// Loads the picture just to report on it. The facts are zeroed first, so a failed call leaves
// zeros rather than old values.
BOOL DescribePicture(DriverContext *ctx, LPCWSTR bitmap, PictureFacts *facts) {
  if (facts == nullptr) return FALSE;
  *facts = PictureFacts{};
  if (ctx == nullptr || bitmap == nullptr) return FALSE;
  HDC screen = GetDC(nullptr);
  Picture p;
  const bool loaded = screen != nullptr && Load(ctx, screen, bitmap, &p);
  if (loaded) {
    facts->width = p.width;
    facts->height = p.height;
    facts->bits = p.bits;
    facts->file = p.file ? TRUE : FALSE;
    facts->keyed = !p.file && p.bits <= 8 && p.dib != nullptr ? TRUE : FALSE;
    // 0 is also the value of black, so `key` means something only when `keyed` is set.
    facts->key = facts->keyed ? KeyColour(p) : 0;
  }
  Release(&p);
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return loaded ? TRUE : FALSE;
}
