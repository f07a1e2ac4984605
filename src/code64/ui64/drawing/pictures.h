// The pictures of the pages: bitmaps from the two resource libraries and from BMP files,
// icons, drawing with a transparent key colour over the themed tab pane or a plain
// background, off-screen composition, colour adjustment and the 256-colour palette.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

// Drawing flags.
#define PICTURE_OVER_DESTINATION 0x1u  // transparent pixels keep the destination's pixels
#define PICTURE_NATURAL_SIZE 0x2u
#define PICTURE_OPAQUE 0x4u
#define PICTURE_CENTRE_X 0x10u
#define PICTURE_RIGHT 0x20u
#define PICTURE_CENTRE_Y 0x40u
#define PICTURE_BOTTOM 0x80u

// A bitmap argument: an id below 0x10000, a BMP file's path (second character ':') or a
// bitmap name in the common resource library.
enum PictureSourceKind { PICTURE_BY_ID, PICTURE_BY_PATH, PICTURE_BY_NAME };
PictureSourceKind GetPictureSourceKind(LPCWSTR bitmap);

void DrawControlIcon(DriverContext *ctx, HWND window, DWORD iconId);
void DrawResourceIcon(DriverContext *ctx, HDC dc, int x, int y, DWORD iconId);
// The library BitmapRangeTable names for the id (none when it is not loaded).
HMODULE GetBitmapLibrary(DriverContext *ctx, DWORD bitmapId);
HBITMAP LoadDriverBitmap(DriverContext *ctx, DWORD bitmapId);
HBITMAP LoadNamedCommonBitmap(DriverContext *ctx, LPCWSTR name);
HGLOBAL LoadBitmapResource(DriverContext *ctx, LPCWSTR bitmap);
// A bitmap from a BMP file, or none; width and height (its |height|) are 0 without one.
HBITMAP LoadBmpFile(LPCWSTR path, LONG *width, LONG *height);
// Reads up to size bytes from the file's position into the locked block, in pieces of at
// most 16,384 bytes; the bytes read.
DWORD ReadFileIntoBlock(INT file, HGLOBAL block, DWORD size);

COLORREF AdjustPreviewColor(DriverContext *ctx, COLORREF colour, BOOL grey);
HPALETTE UsePreviewPalette(HDC dc, int index, COLORREF colour);
// The process's palette-display answer forgotten (tests switch the display).
void ForgetPreviewPaletteTest();
int GetComctlVersion();

void BeginOffscreenPreview(DriverContext *ctx);
void EndOffscreenPreview(DriverContext *ctx, HWND window, const RECT *rect);
void DrawBitmapThemed(DriverContext *ctx, Page *page, Control *control, HDC dc, const RECT *rect, int x, int y,
                      LPCWSTR bitmap, DWORD flags, BOOL noTheme);
void DrawBitmapColorAdjusted(DriverContext *ctx, HDC dc, const RECT *rect, int x, int y, LPCWSTR bitmap,
                             DWORD flags);
void DrawPreviewBitmap(DriverContext *ctx, Page *page, Control *control, HWND window, const RECT *rect,
                       LPCWSTR bitmap, DWORD flags, BOOL noTheme);

// What the drawing functions load for a bitmap argument: its size and bit count, whether it
// is a BMP file, and the key colour drawn transparent (none for a file or above 8 bits).
struct PictureFacts {
  LONG width, height;
  WORD bits;
  BOOL file;
  BOOL keyed;
  COLORREF key;
};
// FALSE, with the facts zero, when the bitmap does not load.
BOOL DescribePicture(DriverContext *ctx, LPCWSTR bitmap, PictureFacts *facts);
