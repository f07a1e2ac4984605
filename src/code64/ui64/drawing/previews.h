// The watermark and copy-guard previews drawn over a page picture in the off-screen
// composition, at the picture's scale (the paper's short side is 50 pixels), and the
// arithmetic behind them: colour levels, position codes, rotated text boxes, text height and
// image size.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "template_tables.h"

// The page picture whose tag-8 list names the watermark settings, and the two copy-guard
// pictures of the anti-copy page.
#define PREVIEW_COPY_GUARD_PAGE 4017
#define PREVIEW_PRINTED_SHEET_ITEM 2931
#define PREVIEW_COPIED_SHEET_ITEM 2943

// ---- Arithmetic ----

// The density level of every channel: MulDiv(255, full - density, full), kept within 0 to
// 255 (full is 100 for a watermark, 5 for the copy guard).
LONG PreviewColourLevel(LONG density, LONG full);
// Colour code over the level: 1 red, 2 green, 3 blue, 4 green and blue, 5 red and blue, 6 red
// and green at 255; any other code grey at the level.
COLORREF PreviewColour(LONG code, LONG level);
// Top-left of a w x h box in a W x H preview by position code: 0 centre, 2 top centre, 4 top
// right, 8 bottom left, 16 bottom centre, 32 bottom right, any other top left.
POINT PreviewPosition(LONG code, LONG W, LONG H, LONG w, LONG h);
// (x, y) turned by `angle` degrees counter-clockwise on the screen through the whole-degree
// tables; each coordinate truncated toward zero.
POINT RotatePreviewPoint(LONG x, LONG y, LONG angle);
// The font height for `points` with the paper's short side S in dots at R dots per inch:
// MulDiv(points, 50, 72) / (S / R), a short side under one inch counting as one; 0 when S or R
// is not positive (nothing is drawn then).
LONG PreviewTextHeight(LONG points, LONG shortSide, LONG resolution);
// A computed height as drawn: 2 or less with an escapement becomes 3, else 1 or less 2.
LONG AdjustPreviewTextHeight(LONG height, LONG escapement);
// Weight and italic of the font style: 1 bold, 2 italic, 3 both; other values leave them.
void ApplyPreviewFontStyle(LOGFONTW *font, LONG style);
// The text width: the extent's, or the sum of the characters' A + B + C widths with a
// negative first A and last C added back, whichever is larger.
LONG PreviewTextWidth(LONG extentWidth, const ABC *widths, INT count);
// One side of an image watermark: ((pixels x scale) / 100) x (R / 100) x 50 / S in 64 bits,
// raised to 1 for a positive side that comes out below 1; 0 when S is not positive or the
// side is not positive.
LONG PreviewImageSide(LONG pixels, LONG scale, LONG shortSide, LONG resolution);

enum PreviewBoxShape {
  PREVIEW_BOX_FRAMED,     // watermark: w0 + 2 by h0 + 10, text at (1, 5)
  PREVIEW_BOX_ELLIPSE,    // watermark with the elliptical frame: a D x D square
  PREVIEW_BOX_COPY_GUARD  // w0 by h0, text at (0, 0)
};

// A text box after rotation: its size, the four corners of the unrotated box and the text
// origin as they fall inside it, and D for the ellipse (0 otherwise).
struct PreviewTextBox {
  LONG width;
  LONG height;
  POINT corners[4];
  POINT origin;
  LONG diameter;
};
void MakePreviewTextBox(LONG textWidth, LONG textHeight, LONG angle, PreviewBoxShape shape, PreviewTextBox *box);

// ---- The previews ----

// What one preview drew, for tests and korvhost: its place in the composition, the colour,
// the font and box (the second box of reversed copy-guard rows), and the places drawn (every
// one counted, the first PREVIEW_REPORT_PLACES kept; `second` marks a reversed row).
#define PREVIEW_REPORT_PLACES 256
struct PreviewPlace {
  LONG x;
  LONG y;
  BOOL second;
};
struct PreviewReport {
  BOOL drawn;
  LONG left, top, width, height;
  COLORREF colour;
  BOOL merged;  // the colour was not shown exactly: drawn in black and merged
  LOGFONTW font;
  PreviewTextBox box;
  PreviewTextBox secondBox;
  LONG imageWidth, imageHeight;
  INT placeCount;
  PreviewPlace places[PREVIEW_REPORT_PLACES];
};

// Both draw into the running composition's `offscreenDc` over the page picture and leave it
// as it was when they have nothing to draw; `report` (may be none) is filled first with zeros.
void PaintWatermarkPreview(DriverContext *ctx, Control *control, ULONGLONG width, ULONGLONG height, const RECT *rect,
                           PreviewReport *report = nullptr);
void PaintCopyGuardPreview(DriverContext *ctx, Control *control, ULONGLONG width, ULONGLONG height, const RECT *rect,
                           PreviewReport *report = nullptr);
// The answer to a page-picture notice: the watermark preview, then the copy guard.
void PaintGraphicPreviews(DriverContext *ctx, void *graphicDrawnNotice);
