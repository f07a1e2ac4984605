// The off-screen composition of one control's pictures, shown with one copy at its end.
#include "controls/control_types.h"
#include "drawing/pictures.h"

// Brackets the painting of one control: the first call resets the work area's off-screen state,
// and the second copies the composed picture to the window and frees the surface. The DC and
// bitmap are not made here, so a null DC at the end means there is nothing to copy. Begin drops
// the old handles without releasing them, so each composition must be ended before the next
// begins.
void BeginOffscreenPreview(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  WorkArea *w = ctx->work;
  w->offscreenActive = 1;
  w->offscreenDc = nullptr;
  w->offscreenOldBitmap = nullptr;
  w->offscreenSizeKnown = 0;
  w->offscreenWidth = 0;
  w->offscreenHeight = 0;
}

void EndOffscreenPreview(DriverContext *ctx, HWND window, const RECT *rect) {
  if (ctx == nullptr || ctx->work == nullptr || (window == nullptr && rect == nullptr)) return;
  WorkArea *w = ctx->work;
  if (w->offscreenActive == 0) return;
  w->offscreenActive = 0;
  RECT r = {0, 0, 0, 0};
  if (rect != nullptr) r = *rect;
  else GetClientRect(window, &r);
  HDC dc = GetPaintDc(ctx, window);
  if (dc != nullptr && w->offscreenDc != nullptr) {
    // A known size is stretched to fill the rectangle; otherwise the pixels are copied one to one.
    if (w->offscreenSizeKnown != 0)
      StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, w->offscreenDc, 0, 0, w->offscreenWidth,
                 w->offscreenHeight, SRCCOPY);
    else
      BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, w->offscreenDc, 0, 0, SRCCOPY);
  }
  if (dc != nullptr) ReleasePaintDc(ctx, window, dc);
  w->offscreenSizeKnown = 0;
  if (w->offscreenDc != nullptr) {
    // Selecting the old bitmap back returns the composed one, which GDI can delete only once it is
    // out of the DC.
    HGDIOBJ composed = SelectObject(w->offscreenDc, w->offscreenOldBitmap);
    if (composed != nullptr) DeleteObject(composed);
    DeleteDC(w->offscreenDc);
  }
  w->offscreenDc = nullptr;
  w->offscreenOldBitmap = nullptr;
}
