// Controls of the stand-in display for tests, korvhost and the window system: surfaces
// and contexts over them, PNG pictures, the 256-colour display and the theme switches.
#pragma once

#include "platform/gdi.h"

// A 32-bit surface of pixels in COLORREF layout, owned by its creator.
typedef struct KorvSurface KorvSurface;

// A width x height surface (each 1 to 16,384) filled with `colour`; NULL otherwise.
KORVAPI KorvSurface *KorvCreateSurface(int width, int height, COLORREF colour);
KORVAPI void KorvDestroySurface(KorvSurface *surface);
KORVAPI BOOL KorvGetSurfaceSize(const KorvSurface *surface, int *width, int *height);
// The pixel at (x, y); CLR_INVALID outside the surface.
KORVAPI COLORREF KorvGetSurfacePixel(const KorvSurface *surface, int x, int y);

// A context that draws into `surface` with logical (0, 0) at device (originX, originY),
// clipped to `clip` (device coordinates; NULL for the whole surface): what a window's
// GetDC and BeginPaint give. The surface must outlive the context; DeleteDC ends it.
KORVAPI HDC KorvCreateSurfaceDC(KorvSurface *surface, int originX, int originY, const RECT *clip);

// Writes the surface as an 8-bit RGB PNG to a host path. FALSE (with the error set) when
// the file cannot be written.
KORVAPI BOOL KorvWritePng(const KorvSurface *surface, const char *hostPath);
// Reads the size of a PNG file at a host path; FALSE when it is not a readable PNG.
KORVAPI BOOL KorvReadPngSize(const char *hostPath, int *width, int *height);

// A bitmap from a packed DIB block (BITMAPINFOHEADER, colour table, pixels) of `size`
// bytes, as a bitmap resource or file holds it; NULL when the header is refused or the
// block is too short for its colour table or pixels. GetObjectW gives such a bitmap the
// block's bit count when it is 8 or fewer (a resource bitmap loaded by LoadBitmapW), else 32.
KORVAPI HBITMAP KorvCreateBitmapFromPackedDib(const void *block, DWORD size);

// The display: TRUE makes it a 256-colour palette display (GetNearestColor snaps to the
// fixed system palette); FALSE (the default) true colour. Per process.
KORVAPI void KorvSetPaletteDisplay(BOOL palette);

// Themes: whether "uxtheme.dll" can be loaded at all (default TRUE) and whether the theme
// is active (default TRUE). Per process.
KORVAPI void KorvSetThemeModulePresent(BOOL present);
KORVAPI void KorvSetThemeActive(BOOL active);
// The two colours of the tab pane's vertical gradient (top row, bottom row).
KORVAPI void KorvGetTabPaneColours(COLORREF *top, COLORREF *bottom);
// What SetWindowTheme last recorded for a window (empty texts for NULL); FALSE when
// nothing was recorded.
KORVAPI BOOL KorvGetWindowTheme(HWND window, WCHAR *subAppName, int appChars, WCHAR *subIdList, int idChars);

// The installed font faces EnumFontFamiliesW lists, in the given order: {face, font type
// (TRUETYPE_FONTTYPE, RASTER_FONTTYPE, ...)}; the faces are copied (each cut to 31
// characters). NULL (or count 0 with NULL) restores the five built-in rows. Per process.
typedef struct KorvFontFace {
  LPCWSTR face;
  DWORD type;
} KorvFontFace;
KORVAPI void KorvGdiSetFontFaces(const KorvFontFace *faces, DWORD count);
