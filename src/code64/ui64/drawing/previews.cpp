// The watermark and copy-guard previews: small drawings of the watermark's text or image and
// of the copy-guard pattern over a page picture of the off-screen composition.
#include "drawing/previews.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/control_types.h"
#include "controls/graphics.h"
#include "drawing/generated/angle_tables.h"
#include "drawing/pictures.h"
#include "model/feature_lookup.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

// ---- Arithmetic ----

LONG PreviewColourLevel(LONG density, LONG full) {
  // A higher density gives a darker level: density 30 of 100 gives 179 (178.5 rounded), and 2 of 5
  // gives 153. The clamp turns a density above full into 0, and also the -1 that MulDiv returns
  // when full is 0.
  const LONG level = MulDiv(255, full - density, full);
  return std::clamp<LONG>(level, 0, 255);
}

// The level fills all three channels and the code then raises one or two of them to 255, so a low
// density gives a pale tint: code 1 at level 179 is (255, 179, 179). Any code outside 1 to 6 stays
// grey.
COLORREF PreviewColour(LONG code, LONG level) {
  const BYTE l = static_cast<BYTE>(std::clamp<LONG>(level, 0, 255));
  BYTE r = l, g = l, b = l;
  switch (code) {
    case 1: r = 255; break;
    case 2: g = 255; break;
    case 3: b = 255; break;
    case 4: g = b = 255; break;
    case 5: r = b = 255; break;
    case 6: r = g = 255; break;
    default: break;
  }
  return RGB(r, g, b);
}

// Places a w x h box inside a W x H area. With W 100 and w 30, centred gives x = 35 and
// right-aligned gives 70. A box larger than the area gets negative coordinates, which leave the
// drawing to clip it; an unlisted code means the top left corner.
POINT PreviewPosition(LONG code, LONG W, LONG H, LONG w, LONG h) {
  switch (code) {
    case 0: return POINT{W / 2 - w / 2, H / 2 - h / 2};
    case 2: return POINT{W / 2 - w / 2, 0};
    case 4: return POINT{W - w, 0};
    case 8: return POINT{0, H - h};
    case 16: return POINT{W / 2 - w / 2, H - h};
    case 32: return POINT{W - w, H - h};
    default: return POINT{0, 0};
  }
}

POINT RotatePreviewPoint(LONG x, LONG y, LONG angle) {
  // The angle is negated and brought into 0 to 359 so that it can index the tables, whatever its
  // sign: 90 becomes 270 and -90 becomes 90. As y grows downward, this turns points
  // counter-clockwise, the way a font's escapement does: (10, 0) at 90 degrees becomes (0, -10).
  const LONG t = ((360 - angle % 360) % 360 + 360) % 360;
  const LONGLONG s = kPreviewSin[t], c = kPreviewCos[t];
  // C++ division truncates toward zero.
  return POINT{static_cast<LONG>((c * x - s * y) / 100), static_cast<LONG>((s * x + c * y) / 100)};
}

LONG PreviewTextHeight(LONG points, LONG shortSide, LONG resolution) {
  if (shortSide <= 0 || resolution <= 0) return 0;
  // The paper's short side in whole inches, at least 1 so that the division below cannot fail. The
  // preview's short side counts as 50 units: 72 points on 4960 dots at 600 per inch give 50 / 8 =
  // 6.
  const LONG inches = std::max<LONG>(1, shortSide / resolution);
  return MulDiv(points, 50, 72) / inches;
}

// Keeps small text visible, with one pixel more for turned text. It also keeps out a height of 0,
// which in a LOGFONT asks for the default size.
LONG AdjustPreviewTextHeight(LONG height, LONG escapement) {
  if (escapement != 0) return height <= 2 ? 3 : height;
  return height <= 1 ? 2 : height;
}

// Style 1 is bold, 2 italic and 3 both; other codes leave the weight and slant the font came with.
void ApplyPreviewFontStyle(LOGFONTW *font, LONG style) {
  if (font == nullptr) return;
  if (style == 1 || style == 3) font->lfWeight = FW_BOLD;
  if (style == 2 || style == 3) font->lfItalic = 1;
}

LONG PreviewTextWidth(LONG extentWidth, const ABC *widths, INT count) {
  if (widths == nullptr || count <= 0) return extentWidth;
  LONGLONG sum = 0;
  for (INT i = 0; i < count; ++i) sum += static_cast<LONGLONG>(widths[i].abcA) + widths[i].abcB + widths[i].abcC;
  // A negative A or C width is ink reaching beyond the character's cell, so subtracting it widens
  // the text. For (-2, 10, 1) and (1, 8, -3) the advances add up to 15, and the overhangs make it
  // 20.
  if (widths[0].abcA < 0) sum -= widths[0].abcA;
  if (count > 1 && widths[count - 1].abcC < 0) sum -= widths[count - 1].abcC;
  sum = std::min<LONGLONG>(sum, 0x7FFFFFFF);
  return std::max<LONG>(extentWidth, static_cast<LONG>(sum));
}

LONG PreviewImageSide(LONG pixels, LONG scale, LONG shortSide, LONG resolution) {
  if (pixels <= 0 || shortSide <= 0) return 0;
  LONGLONG side = (static_cast<LONGLONG>(pixels) * scale) / 100;
  // Resolution counts in whole hundreds, and the paper's short side again maps to 50 units: 1200
  // pixels at 100 percent, 600 dots per inch and 4960 dots give 72. The minimum of 1 keeps a tiny
  // image visible and lets the tiling loops advance.
  side = side * (resolution / 100) * 50 / shortSide;
  if (side < 1) side = 1;
  return static_cast<LONG>(std::min<LONGLONG>(side, 0x7FFFFFFF));
}

// Computes where the text and its frame lie after rotation, relative to the top left of the box
// enclosing them. The copy guard uses the bare text size; the other shapes add a margin of 1 pixel
// at each side and 5 above and below.
void MakePreviewTextBox(LONG textWidth, LONG textHeight, LONG angle, PreviewBoxShape shape, PreviewTextBox *box) {
  if (box == nullptr) return;
  *box = PreviewTextBox{};
  LONG w = textWidth, h = textHeight;
  POINT origin{0, 0};
  if (shape != PREVIEW_BOX_COPY_GUARD) {
    w = textWidth + 2;
    h = textHeight + 10;
    origin = POINT{1, 5};
  }
  // The corners run top left, bottom left, bottom right, top right; the fifth point is where the
  // text starts. It is turned along with them so that text and frame stay together.
  POINT points[5] = {{0, 0}, {0, h}, {w, h}, {w, 0}, origin};
  if (shape == PREVIEW_BOX_ELLIPSE) {
    // The text box is centred in a square of side d and turned about the square's centre, so the
    // circle itself does not depend on the angle. A 40 x 10 text gives a 42 x 20 box, d = 54 and
    // an unrotated corner at (6, 17).
    const LONG d = std::max(w, h) + 12;
    const LONG x0 = d / 2 - w / 2, y0 = d / 2 - h / 2;
    for (POINT &p : points) {
      const POINT r = RotatePreviewPoint(p.x + x0 - d / 2, p.y + y0 - d / 2, angle);
      p = POINT{r.x + d / 2, r.y + d / 2};
    }
    for (int i = 0; i < 4; ++i) box->corners[i] = points[i];
    box->origin = points[4];
    box->width = box->height = box->diameter = d;
    return;
  }
  // The first point is the pivot (0, 0) and needs no turning. Rotation can make coordinates
  // negative, so all points are then shifted until the smallest is 0: a 42 x 20 box at 90 degrees
  // spans y from -42 to 0, and ends up 20 wide and 42 high.
  for (int i = 1; i < 5; ++i) points[i] = RotatePreviewPoint(points[i].x, points[i].y, angle);
  LONG minX = points[0].x, minY = points[0].y;
  for (const POINT &p : points) minX = std::min(minX, p.x), minY = std::min(minY, p.y);
  LONG maxX = 0, maxY = 0;
  for (POINT &p : points) {
    p.x -= minX;
    p.y -= minY;
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  for (int i = 0; i < 4; ++i) box->corners[i] = points[i];
  box->origin = points[4];
  box->width = maxX;
  box->height = maxY;
}

// ---- Drawing ----

namespace {

constexpr int kSlots = 14;
// Positions in the control's extra data, counted from 1 because a tag comes first. Each slot holds
// a setting id, not a value, and the order is the layout of that data, so new entries cannot be
// put in between.
enum Slot { kText = 1, kFace, kStyle, kEffect, kColour, kDensity, kAngle, kSize, kImage, kScale, kPosition, kTile, kOpaque };
constexpr LONG kEffectFrame = 1, kEffectEllipse = 2, kEffectOutline = 3;
constexpr DWORD kDpaRop = 0x00A000C9u;  // D and P: white becomes the brush's colour

// Every code the previews read is the setting's stored value (colour, effect and style codes
// are shown as option names, which the translation would give instead); 0 for no setting.
LONG Raw(DriverContext *ctx, DWORD id) { return id != 0 ? static_cast<LONG>(GetSettingRaw(ctx, id, nullptr)) : 0; }

// The text of a text setting (empty without one).
std::vector<WCHAR> Text(DriverContext *ctx, DWORD id) {
  const SettingItem *item = id != 0 ? FindItemById(ctx, id) : nullptr;
  // The two extra elements mean that even a missing setting gives a terminated empty string, so
  // callers can look at the first character without a size check.
  std::vector<WCHAR> text(static_cast<size_t>(item != nullptr ? ITEM_SIZE(item) : 0) + 2, 0);
  if (item != nullptr) GetItemString(ctx, item, text.data());
  text.back() = 0;
  return text;
}

INT Length(const std::vector<WCHAR> &text) {
  INT n = 0;
  while (static_cast<size_t>(n) < text.size() && text[static_cast<size_t>(n)] != 0) ++n;
  return n;
}

// A W x H memory surface compatible with a DC; freed with its scope.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  bool Make(HDC like, LONG width, LONG height) {
    dc = CreateCompatibleDC(like);
    // The bitmap is made from the model DC: a fresh memory DC holds a monochrome bitmap, and one
    // compatible with it would lose the colours.
    bitmap = dc != nullptr ? CreateCompatibleBitmap(like, width, height) : nullptr;
    if (bitmap == nullptr) return false;
    old = SelectObject(dc, bitmap);
    return true;
  }
  // Also tidies up after a Make that failed halfway. The bitmap must leave the DC before it can be
  // deleted.
  ~Surface() {
    if (dc != nullptr && old != nullptr) SelectObject(dc, old);
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (dc != nullptr) DeleteDC(dc);
  }
};

// The preview's frame in the composition: W x H and where it goes.
struct Frame {
  LONG width = 0, height = 0, left = 0, top = 0;
  LONG shortSide = 0, resolution = 0;
};

bool MakeFrame(DriverContext *ctx, ULONGLONG width, ULONGLONG height, const RECT *rect, bool copyGuard, Frame *f) {
  // Two pixels are taken off each side, so 3 is the least that leaves something to draw; the upper
  // limit keeps the sizes well within a LONG.
  if (width < 3 || height < 3 || width > 0x10000 || height > 0x10000) return false;
  f->width = static_cast<LONG>(width) - 2;
  f->height = static_cast<LONG>(height) - 2;
  // The shorter paper side is used whichever way the sheet is turned. It and the resolution are
  // divisors later, hence the refusal of 0 below.
  f->shortSide = std::min(Raw(ctx, kQdmDstPaperWidthDot), Raw(ctx, kQdmDstPaperLengthDot));
  f->resolution = Raw(ctx, kQdmDstResolutionW);
  if (f->shortSide <= 0 || f->resolution <= 0) return false;
  const LONG cx = rect->left + (rect->right - rect->left) / 2, cy = rect->top + (rect->bottom - rect->top) / 2;
  const bool tall = f->width < f->height;
  // Centres the frame, with small offsets that differ by preview and shape. A 102 x 142 watermark
  // preview in a 200 x 200 rectangle at the origin becomes 100 x 140 at left 49, top 28.
  f->left = cx - f->width / 2 - (copyGuard ? 2 : 1);
  f->top = cy - f->height / 2 - (copyGuard ? (tall ? 2 : 1) : (tall ? 2 : 3));
  return true;
}

// The font of the control's parent window (the system's dialog font without one), as the
// previews start from it.
LOGFONTW BaseFont(const Control *control) {
  LOGFONTW font{};
  HWND parent = control->window != nullptr ? GetParent(control->window) : nullptr;
  HGDIOBJ from = parent != nullptr ? reinterpret_cast<HGDIOBJ>(SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
  if (from == nullptr || GetObjectW(from, sizeof font, &font) != static_cast<int>(sizeof font))
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  // Drops the parent's character set and pitch, so that they do not steer the font match away from
  // the face chosen later.
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = 0;
  return font;
}

// Face, style, size and angle from their settings; a setting that is missing or 0 leaves the
// parent's value.
LOGFONTW PreviewFont(DriverContext *ctx, const Control *control, const Frame &f, DWORD face, DWORD style, DWORD size,
                     DWORD angle) {
  // The angle has to be set before the height, because the minimum height depends on whether the
  // text is turned. LOGFONT angles are tenths of a degree, so 45 is stored as 450.
  LOGFONTW font = BaseFont(control);
  const std::vector<WCHAR> name = Text(ctx, face);
  if (face != 0 && name[0] != 0) {
    // Clears the rest of the parent's name; at most 31 characters are then copied, which keeps the
    // terminator.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    for (INT i = 0; i < LF_FACESIZE - 1 && name[static_cast<size_t>(i)] != 0; ++i) font.lfFaceName[i] = name[static_cast<size_t>(i)];
  }
  if (const LONG s = Raw(ctx, style)) ApplyPreviewFontStyle(&font, s);
  if (const LONG a = Raw(ctx, angle)) font.lfEscapement = font.lfOrientation = a * 10;
  if (const LONG points = Raw(ctx, size))
    font.lfHeight = AdjustPreviewTextHeight(PreviewTextHeight(points, f.shortSide, f.resolution), font.lfEscapement);
  return font;
}

// The width and height of the text in the font selected into the DC; false when either is
// not positive.
bool MeasureText(HDC dc, const std::vector<WCHAR> &text, INT n, LONG *width, LONG *height) {
  SIZE extent{0, 0};
  if (!GetTextExtentPoint32W(dc, text.data(), n, &extent) || extent.cx <= 0 || extent.cy <= 0) return false;
  std::vector<ABC> widths(static_cast<size_t>(n));
  // ABC widths exist only for TrueType and similar fonts. One failed character gives up the
  // refinement, and the plain extent is used.
  bool all = true;
  for (INT i = 0; i < n && all; ++i)
    all = GetCharABCWidthsW(dc, text[static_cast<size_t>(i)], text[static_cast<size_t>(i)], &widths[static_cast<size_t>(i)]) != FALSE;
  *width = all ? PreviewTextWidth(extent.cx, widths.data(), n) : extent.cx;
  *height = extent.cy;
  return true;
}

// The count goes on after the array is full, so a reader must limit its index to
// PREVIEW_REPORT_PLACES.
void Record(PreviewReport *report, LONG x, LONG y, BOOL second) {
  if (report == nullptr) return;
  if (report->placeCount < PREVIEW_REPORT_PLACES) report->places[report->placeCount] = PreviewPlace{x, y, second};
  if (report->placeCount < 0x7FFFFFFF) ++report->placeCount;
}

// Where a colour the display does not show exactly is drawn: a white surface drawn in
// black, merged in the colour at the end.
struct Ink {
  Surface second;
  HDC dc = nullptr;
  COLORREF colour = 0;  // what is drawn with
  bool merged = false;
  bool Make(HDC surface, COLORREF c, LONG w, LONG h) {
    dc = surface;
    colour = c;
    // Text and pens are drawn in the nearest solid colour, whereas a solid brush can be dithered.
    // So a colour the display lacks is drawn as a black mask and coloured by a brush in Merge.
    if (GetNearestColor(surface, c) == c) return true;
    if (!second.Make(surface, w, h)) return false;
    PatBlt(second.dc, 0, 0, w, h, WHITENESS);
    dc = second.dc;
    colour = RGB(0, 0, 0);
    merged = true;
    return true;
  }
  // Into the first surface: over a white-backed watermark by PATPAINT and AND; over what
  // the surface shows (opaque watermark, copy guard) by AND, invert, DPa and OR.
  void Merge(HDC surface, COLORREF c, LONG w, LONG h, bool overPicture) {
    if (!merged) return;
    HBRUSH brush = CreateSolidBrush(c);
    HGDIOBJ old = brush != nullptr ? SelectObject(second.dc, brush) : nullptr;
    if (!overPicture) {
      PatBlt(second.dc, 0, 0, w, h, PATPAINT);
      BitBlt(surface, 0, 0, w, h, second.dc, 0, 0, SRCAND);
    } else {
      // The mask is black ink on white. AND cuts the ink's shape out of the picture as black,
      // inverting leaves white ink on black, the brush colours that ink, and OR drops it into the
      // hole. Pixels without ink stay as they were throughout, so the four steps must keep this
      // order.
      BitBlt(surface, 0, 0, w, h, second.dc, 0, 0, SRCAND);
      PatBlt(second.dc, 0, 0, w, h, DSTINVERT);
      PatBlt(second.dc, 0, 0, w, h, kDpaRop);
      BitBlt(surface, 0, 0, w, h, second.dc, 0, 0, SRCPAINT);
    }
    if (old != nullptr) SelectObject(second.dc, old);
    if (brush != nullptr) DeleteObject(brush);
  }
};

// The font, pen and text colour of the drawing, selected for its time.
struct Pens {
  HDC dc = nullptr;
  HPEN pen = nullptr;
  HGDIOBJ oldPen = nullptr, oldFont = nullptr;
  void Select(HDC into, COLORREF colour) {
    dc = into;
    pen = CreatePen(PS_SOLID, 1, colour);
    if (pen != nullptr) oldPen = SelectObject(dc, pen);
    SetTextColor(dc, colour);
    // Without this each character cell would be filled with the background colour, hiding what
    // lies behind it.
    SetBkMode(dc, TRANSPARENT);
  }
  void Font(HFONT font) {
    HGDIOBJ was = SelectObject(dc, font);
    // Only the first replaced font is kept, so after switching between two fonts the DC still gets
    // its original back.
    if (oldFont == nullptr) oldFont = was;
  }
  ~Pens() {
    if (dc != nullptr && oldFont != nullptr) SelectObject(dc, oldFont);
    if (dc != nullptr && oldPen != nullptr) SelectObject(dc, oldPen);
    if (pen != nullptr) DeleteObject(pen);
  }
};

struct OwnedFont {
  HFONT font = nullptr;
  ~OwnedFont() {
    if (font != nullptr) DeleteObject(font);
  }
};

// Draws into the DC the caller's Ink chose, with that Ink's colour, which is black when a mask is
// being made. An empty text, a failed font or a failed measurement leaves the surface as it was.
void DrawTextWatermark(DriverContext *ctx, Control *control, const WORD *slots, const Frame &f, HDC dc, COLORREF c,
                       PreviewReport *report) {
  const std::vector<WCHAR> text = Text(ctx, slots[kText]);
  const INT n = Length(text);
  if (n == 0) return;
  const LOGFONTW lf = PreviewFont(ctx, control, f, slots[kFace], slots[kStyle], slots[kSize], slots[kAngle]);
  OwnedFont font;
  font.font = CreateFontIndirectW(&lf);
  if (font.font == nullptr) return;
  Pens pens;
  pens.Select(dc, c);
  pens.Font(font.font);
  LONG w0 = 0, h0 = 0;
  if (!MeasureText(dc, text, n, &w0, &h0)) return;
  const LONG effect = Raw(ctx, slots[kEffect]);
  PreviewTextBox box;
  MakePreviewTextBox(w0, h0, lf.lfEscapement / 10, effect == kEffectEllipse ? PREVIEW_BOX_ELLIPSE : PREVIEW_BOX_FRAMED,
                     &box);
  if (report != nullptr) {
    report->font = lf;
    report->box = box;
  }
  const bool outline = effect == kEffectOutline;
  // Between BeginPath and EndPath the calls are only recorded; the pen then strokes the outlines
  // of all copies at once.
  if (outline) BeginPath(dc);
  auto drawAt = [&](LONG x, LONG y) {
    Record(report, x, y, FALSE);
    TextOutW(dc, x + box.origin.x, y + box.origin.y, text.data(), n);
    if (effect == kEffectFrame) {
      MoveToEx(dc, x + box.corners[0].x, y + box.corners[0].y, nullptr);
      // Ending at corner 0 closes the frame.
      for (int i : {1, 2, 3, 0}) LineTo(dc, x + box.corners[i].x, y + box.corners[i].y);
    } else if (effect == kEffectEllipse) {
      const LONG d = box.diameter;
      // Equal start and end points make Arc draw the whole circle, and unlike Ellipse it leaves
      // the inside unfilled.
      Arc(dc, x, y, x + d, y + d, x + d, y + d / 2, x + d, y + d / 2);
    }
  };
  if (Raw(ctx, slots[kTile]) == 1) {
    // The extra pixel separates the copies and keeps the step above 0 even for a box of no size. A
    // 42-pixel box in a 100-pixel frame is drawn at 0, 43 and 86.
    for (LONG y = 0; y < f.height; y += box.height + 1)
      for (LONG x = 0; x < f.width; x += box.width + 1) drawAt(x, y);
  } else {
    const POINT at = PreviewPosition(Raw(ctx, slots[kPosition]), f.width, f.height, box.width, box.height);
    drawAt(at.x, at.y);
  }
  if (outline) {
    EndPath(dc);
    StrokePath(dc);
  }
}

void DrawImageWatermark(DriverContext *ctx, const WORD *slots, const Frame &f, HDC dc, PreviewReport *report) {
  const std::vector<WCHAR> path = Text(ctx, slots[kImage]);
  if (path[0] == 0) return;
  LONG w = 0, h = 0;
  HBITMAP image = LoadBmpFile(path.data(), &w, &h);
  if (image == nullptr) return;
  const LONG scale = Raw(ctx, slots[kScale]);
  const LONG bw = PreviewImageSide(w, scale, f.shortSide, f.resolution);
  const LONG bh = PreviewImageSide(h, scale, f.shortSide, f.resolution);
  if (report != nullptr) report->imageWidth = bw, report->imageHeight = bh;
  Surface source;
  // This surface is wanted only for its DC, so 1 x 1 is enough. The image is selected in place of
  // its bitmap and taken out again before it is deleted.
  if (bw > 0 && bh > 0 && source.Make(dc, 1, 1)) {
    HGDIOBJ held = SelectObject(source.dc, image);
    if (Raw(ctx, slots[kTile]) == 1) {
      // Stretched once; the tile keeps only what the preview can show of it.
      Surface tile;
      // A scaled image can be far larger than the preview: at 300 pixels wide in a 100-pixel
      // frame, the tile is 100 wide and the stretch is clipped to it. The loops still step by the
      // full size.
      if (tile.Make(dc, std::min(bw, f.width), std::min(bh, f.height))) {
        StretchBlt(tile.dc, 0, 0, bw, bh, source.dc, 0, 0, w, h, SRCCOPY);
        for (LONG y = 0; y < f.height; y += bh)
          for (LONG x = 0; x < f.width; x += bw) {
            Record(report, x, y, FALSE);
            BitBlt(dc, x, y, std::min(bw, f.width), std::min(bh, f.height), tile.dc, 0, 0, SRCCOPY);
          }
      }
    } else {
      const POINT at = PreviewPosition(Raw(ctx, slots[kPosition]), f.width, f.height, bw, bh);
      Record(report, at.x, at.y, FALSE);
      StretchBlt(dc, at.x, at.y, bw, bh, source.dc, 0, 0, w, h, SRCCOPY);
    }
    SelectObject(source.dc, held);
  }
  DeleteObject(image);
}

bool IsCopyGuardPicture(DriverContext *ctx, const Control *control) {
  if (control->dlgItemId != PREVIEW_PRINTED_SHEET_ITEM && control->dlgItemId != PREVIEW_COPIED_SHEET_ITEM) return false;
  // The item id alone does not name the page, so the control's address must also lie within that
  // page's control array.
  const Page *page = FindPageById(ctx, PREVIEW_COPY_GUARD_PAGE);
  return page != nullptr && page->controls != nullptr && control >= page->controls &&
         control < page->controls + page->controlCount;
}

void StartReport(PreviewReport *report) {
  if (report != nullptr) std::memset(report, 0, sizeof *report);
}

// Runs as the last step of a preview, so a report whose drawn field is still FALSE means that
// painting stopped early.
void Report(PreviewReport *report, const Frame &f, COLORREF c, bool merged) {
  if (report == nullptr) return;
  report->drawn = TRUE;
  report->left = f.left;
  report->top = f.top;
  report->width = f.width;
  report->height = f.height;
  report->colour = c;
  report->merged = merged ? TRUE : FALSE;
}

}  // namespace

// Composes the watermark on a surface of its own and puts it into the off-screen picture in one
// copy. A failure on the way leaves that picture untouched.
void PaintWatermarkPreview(DriverContext *ctx, Control *control, ULONGLONG width, ULONGLONG height, const RECT *rect,
                           PreviewReport *report) {
  StartReport(report);
  if (ctx == nullptr || ctx->work == nullptr || ctx->work->offscreenDc == nullptr || control == nullptr ||
      rect == nullptr)
    return;
  const WORD *extra = GetControlExtraData(control, 8);
  if (extra == nullptr || Raw(ctx, kQdmFuncSelectWaterMark) == 0) return;
  const WORD *slots = extra;  // slots[1] to slots[kSlots] after the tag
  static_assert(kOpaque <= kSlots, "the opaque switch is among the fourteen");
  Frame f;
  if (!MakeFrame(ctx, width, height, rect, false, &f)) return;
  HDC offscreen = ctx->work->offscreenDc;
  const COLORREF c = PreviewColour(Raw(ctx, slots[kColour]), PreviewColourLevel(Raw(ctx, slots[kDensity]), 100));
  const bool opaque = Raw(ctx, slots[kOpaque]) != 0;
  Surface surface;
  if (!surface.Make(offscreen, f.width, f.height)) return;
  // An opaque watermark is drawn over a copy of the page picture, which later replaces it.
  // Otherwise the surface starts white and is combined by AND, where white changes nothing and
  // dark page content shows through.
  if (opaque) BitBlt(surface.dc, 0, 0, f.width, f.height, offscreen, f.left, f.top, SRCCOPY);
  else PatBlt(surface.dc, 0, 0, f.width, f.height, WHITENESS);
  const LONG kind = Raw(ctx, kQdmWmKind);
  bool merged = false;
  // Kind 1 is text and 2 an image. For another kind the surface keeps its initial content, and
  // copying it back changes nothing visible.
  if (kind == 1) {
    Ink ink;
    if (!ink.Make(surface.dc, c, f.width, f.height)) return;
    DrawTextWatermark(ctx, control, slots, f, ink.dc, ink.colour, report);
    ink.Merge(surface.dc, c, f.width, f.height, opaque);
    merged = ink.merged;
  } else if (kind == 2 && slots[kImage] != 0) {
    DrawImageWatermark(ctx, slots, f, surface.dc, report);
  }
  BitBlt(offscreen, f.left, f.top, f.width, f.height, surface.dc, 0, 0, opaque ? SRCCOPY : SRCAND);
  Report(report, f, c, merged);
}

// Handles two pictures of the same page: the printed sheet, which is only filled with the pattern
// colour, and the copied sheet, where the text is drawn. The null test on the control has to come
// before IsCopyGuardPicture, which reads its fields.
void PaintCopyGuardPreview(DriverContext *ctx, Control *control, ULONGLONG width, ULONGLONG height, const RECT *rect,
                           PreviewReport *report) {
  StartReport(report);
  if (ctx == nullptr || ctx->work == nullptr || ctx->work->offscreenDc == nullptr || control == nullptr ||
      rect == nullptr || !IsCopyGuardPicture(ctx, control) || Raw(ctx, kQdmFuncSelectCopyProtect) == 0)
    return;
  Frame f;
  if (!MakeFrame(ctx, width, height, rect, true, &f)) return;
  HDC offscreen = ctx->work->offscreenDc;
  Surface surface;
  if (!surface.Make(offscreen, f.width, f.height)) return;
  BitBlt(surface.dc, 0, 0, f.width, f.height, offscreen, f.left, f.top, SRCCOPY);
  const bool copied = control->dlgItemId == PREVIEW_COPIED_SHEET_ITEM;
  const bool guard = Raw(ctx, kQdmCopyProtectFuncSelectCopyGuard) != 0;
  // The copied sheet with the guard on takes the feature's default density, so the user's density
  // setting does not affect it.
  const LONG density = copied && guard ? static_cast<LONG>(GetFeatureDefault(kQdmCopyProtectDensity, ctx))
                                       : Raw(ctx, kQdmCopyProtectDensity);
  const COLORREF c = PreviewColour(Raw(ctx, kQdmCopyProtectColor), PreviewColourLevel(density, 5));
  Ink ink;
  if (!ink.Make(surface.dc, c, f.width, f.height)) return;
  HDC dc = ink.dc;
  HBRUSH fill = CreateSolidBrush(ink.colour);
  const RECT all{0, 0, f.width, f.height};
  // The printed sheet is always filled; the copied one only with the guard on.
  if (fill != nullptr && (!copied || guard)) FillRect(dc, &all, fill);
  if (fill != nullptr) DeleteObject(fill);
  const std::vector<WCHAR> text = Text(ctx, kQdmCopyProtectChar);
  const INT n = Length(text);
  if (copied && n > 0) {
    const LOGFONTW lf = PreviewFont(ctx, control, f, kQdmCopyProtectFontName, kQdmCopyProtectFontStyle,
                                    kQdmCopyProtectFontPoint, kQdmCopyProtectAngle);
    const bool reverse = Raw(ctx, kQdmCopyProtectFuncSelectReverse) == 1;
    LOGFONTW lf2 = lf;
    // Turns the text by half a circle and keeps the angle below 3600: 450 becomes 2250, and 2700
    // becomes 900.
    lf2.lfEscapement = lf.lfEscapement < 1800 ? lf.lfEscapement + 1800 : lf.lfEscapement - 1800;
    lf2.lfOrientation = lf2.lfEscapement;
    OwnedFont first, second;
    first.font = CreateFontIndirectW(&lf);
    if (reverse) second.font = CreateFontIndirectW(&lf2);
    Pens pens;
    pens.Select(dc, ink.colour);
    LONG w0 = 0, h0 = 0, w2 = 0, h2 = 0;
    PreviewTextBox box{}, box2{};
    bool ready = first.font != nullptr && (!reverse || second.font != nullptr);
    // The reversed font is measured first, so that the normal one is left selected when drawing
    // starts.
    if (ready && reverse) {
      pens.Font(second.font);
      ready = MeasureText(dc, text, n, &w2, &h2);
      MakePreviewTextBox(w2, h2, lf2.lfEscapement / 10, PREVIEW_BOX_COPY_GUARD, &box2);
    }
    if (ready) {
      pens.Font(first.font);
      ready = MeasureText(dc, text, n, &w0, &h0);
      MakePreviewTextBox(w0, h0, lf.lfEscapement / 10, PREVIEW_BOX_COPY_GUARD, &box);
    }
    if (ready) {
      if (report != nullptr) {
        report->font = lf;
        report->box = box;
        report->secondBox = box2;
      }
      const bool outline = Raw(ctx, kQdmCopyProtectFuncSelectOutline) != 0;
      if (outline) BeginPath(dc);
      if (Raw(ctx, kQdmCopyProtectFuncSelectRepeat) == 1) {
        // A row always moves on, whatever the pitch or a box that rotates to nothing.
        const LONG step = std::max<LONG>(1, box.height + Raw(ctx, kQdmCopyProtectLinePitch) / 70);
        // Rows count from 1, so the first reads normally and, with reverse on, each even row is
        // drawn from the right edge leftwards in the turned font.
        LONG row = 1;
        for (LONG y = 0; y < f.height; y += step, ++row) {
          if (reverse && row % 2 == 0) {
            pens.Font(second.font);
            for (LONG x = f.width; x > 0; x -= box2.width + 1) {
              Record(report, x - box.origin.x, y + box2.origin.y, TRUE);
              TextOutW(dc, x - box.origin.x, y + box2.origin.y, text.data(), n);
            }
            // The next row, and its text, expect the normal font.
            pens.Font(first.font);
          } else {
            for (LONG x = 0; x < f.width; x += box.width + 1) {
              Record(report, x + box.origin.x, y + box.origin.y, FALSE);
              TextOutW(dc, x + box.origin.x, y + box.origin.y, text.data(), n);
            }
          }
        }
      } else {
        const POINT at = PreviewPosition(Raw(ctx, kQdmCopyProtectPosi), f.width, f.height, box.width, box.height);
        Record(report, at.x + box.origin.x, at.y + box.origin.y, FALSE);
        TextOutW(dc, at.x + box.origin.x, at.y + box.origin.y, text.data(), n);
      }
      if (outline) {
        CloseFigure(dc);
        EndPath(dc);
        StrokePath(dc);
      }
    }
  }
  // The surface began as a copy of the page picture, so the merge must preserve what lies between
  // the inked pixels.
  ink.Merge(surface.dc, c, f.width, f.height, true);
  BitBlt(offscreen, f.left, f.top, f.width, f.height, surface.dc, 0, 0, SRCCOPY);
  Report(report, f, c, ink.merged);
}

// Both painters run for every notice, and each decides from the control and the settings whether
// it applies; a control that neither recognises is left as drawn.
void PaintGraphicPreviews(DriverContext *ctx, void *graphicDrawnNotice) {
  const GraphicDrawnNotice *notice = static_cast<const GraphicDrawnNotice *>(graphicDrawnNotice);
  if (notice == nullptr) return;
  PaintWatermarkPreview(ctx, notice->control, notice->width, notice->height, notice->rect);
  PaintCopyGuardPreview(ctx, notice->control, notice->width, notice->height, notice->rect);
}
