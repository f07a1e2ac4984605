// Internals of the stand-in display: surfaces, drawing objects and the one record of a
// display context, shared by the drawing files. Everything here runs under GdiLock().
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi.h"

struct KorvSurface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // COLORREF layout, top row first
  uint32_t *Row(int y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
  const uint32_t *Row(int y) const { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
};

namespace korvplat {

const int kMaxSurfaceSide = 16384;

typedef KorvSurface Surface;
typedef std::shared_ptr<Surface> SurfaceRef;

// Makes a surface, or NULL for a side outside 1..kMaxSurfaceSide or no memory.
SurfaceRef NewSurface(int width, int height, COLORREF fill);

struct GdiObject {
  DWORD type = 0;  // OBJ_BITMAP, OBJ_BRUSH, OBJ_PEN, OBJ_FONT, OBJ_PAL
  bool stock = false;
  SurfaceRef surface;       // bitmap
  HDC selectedIn = nullptr;  // bitmap: the memory context holding it
  bool hollow = false;      // brush NULL_BRUSH, pen PS_NULL
  COLORREF colour = 0;      // brush, pen
  int penWidth = 1;
  LOGFONTW font{};
  std::vector<PALETTEENTRY> entries;  // palette
  WORD sourceBits = 0;  // bitmap made from a DIB of 8 bits per pixel or fewer: its bit count
};
typedef std::shared_ptr<GdiObject> ObjectRef;

struct PathFigure {
  std::vector<POINT> points;  // device coordinates
  bool closed = false;
};

struct DrawContext {
  DWORD type = OBJ_DC;  // OBJ_DC or OBJ_MEMDC
  HDC handle = nullptr;
  SurfaceRef surface;   // where drawing goes (the selected bitmap's for memory contexts)
  ObjectRef bitmap, brush, pen, font, palette;
  HGDIOBJ bitmapHandle = nullptr, brushHandle = nullptr, penHandle = nullptr, fontHandle = nullptr,
          paletteHandle = nullptr;
  COLORREF textColour = 0;
  COLORREF bkColour = 0xFFFFFF;
  int bkMode = OPAQUE;
  POINT position{0, 0};  // logical
  int originX = 0, originY = 0;
  RECT bounds{0, 0, 0, 0};  // device: the surface, or the clip a window context was made with
  std::vector<RECT> clip;   // device, disjoint, inside bounds
  bool pathOpen = false;    // between BeginPath and EndPath
  bool pathReady = false;   // after EndPath, until StrokePath
  std::vector<PathFigure> path;
};

std::mutex &GdiLock();

// Lookups under the lock; NULL (with ERROR_INVALID_HANDLE set) for a bad handle.
DrawContext *FindContext(HDC dc);
ObjectRef FindObject(HGDIOBJ object);
HGDIOBJ AddObject(const ObjectRef &object);
// A display or memory context drawing into `surface`, clipped to `clip` (device) or all.
HDC AddContext(DWORD type, const SurfaceRef &surface, int originX, int originY, const RECT *clip);
// Ends a display context; false when `dc` is not one.
bool RemoveContext(HDC dc);

// The display: the screen surface and the palette-display switch.
SurfaceRef ScreenSurface();
bool PaletteDisplay();
HDC CreateDisplayContext();

// Clip helpers: resets the clip of a context to its bounds.
void ResetClip(DrawContext &c);

// ---- Drawing primitives (device coordinates, clipped to the context) ----
void PlotPixel(DrawContext &c, int x, int y, COLORREF colour);
void InvertPixel(DrawContext &c, int x, int y);
void FillSpan(DrawContext &c, int y, int x0, int x1, COLORREF colour);  // [x0, x1)
void FillDeviceRect(DrawContext &c, const RECT &r, COLORREF colour);
// The raster-operation engine: a destination rectangle, an optional source rectangle in
// `src` (pixels; NULL for none, then S is all ones) and the context's brush as pattern.
bool RopBlit(DrawContext &c, int x, int y, int width, int height, const Surface *src, int srcX, int srcY,
             int srcWidth, int srcHeight, DWORD rop);
// A pen line from (x0, y0) to (x1, y1) leaving out the last point (or recorded in the path).
void DrawPenLine(DrawContext &c, int x0, int y0, int x1, int y1);
void PathMoveTo(DrawContext &c, int x, int y);
void PathLineTo(DrawContext &c, int x, int y);

// Packed DIB checks shared by the DIB calls: the decoded picture, or NULL. `bitsSize` bounds
// the pixel block (0 = unknown: trust the header's size).
HBITMAP BitmapFromSurface(const SurfaceRef &surface, WORD sourceBits = 0);

// ---- For the window system (these take the lock themselves) ----
// A context of a window: draws into `target` (NULL: the screen) with logical (0, 0) at
// device (originX, originY), clipped to `clip` (device). DeleteDC ends it.
HDC CreateWindowContext(KorvSurface *target, int originX, int originY, const RECT &clip);
// Draws an icon file's image at (x, y) of `dc`, `side` x `side` pixels (see DrawIcon).
// False (error set) when the file is not one this system reads.
bool DrawIconFile(HDC dc, int x, int y, const uint8_t *file, size_t size, int side);
// The brush of a system colour: made once, never deleted (DeleteObject leaves it).
HBRUSH SysColourBrush(int index);

}  // namespace korvplat
