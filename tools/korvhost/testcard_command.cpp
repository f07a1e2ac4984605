// korvhost test-card: draws the display's capabilities into one picture (raster
// operations, shapes and clipping, text in several sizes and angles, DIBs, the tab pane
// theme) and writes it as a PNG, for a person to look at.
#include <cstdio>
#include <string>
#include <vector>

#include "host_command.h"
#include "host_errors.h"
#include "platform/uxtheme.h"
#include "platform/windows.h"
#include "platform_test/gdi_controls.h"

namespace {

// Paints a set of sample drawings onto one white surface and saves it as a PNG. RunTestCard owns
// the surface and its DC and gives the DC to each Draw function with a corner, from which that
// function works out its positions, starting with a heading through Label. Pens, brushes, fonts
// and bitmaps selected along the way are swapped out again before they are deleted, as GDI does
// not free an object still selected into a DC. The transparent background mode and black text
// colour set by Label stay in the DC for later text.
void Label(HDC dc, int x, int y, const char16_t *text, LONG height = 11) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutW(dc, x, y, text, static_cast<int>(std::char_traits<char16_t>::length(text)));
  SelectObject(dc, old);
  DeleteObject(font);
}

// FillRect leaves out the right and bottom edges, so rectangles that share an edge value touch
// without overlapping: l = 0 and r = 4 paint columns 0 to 3.
void Fill(HDC dc, int l, int t, int r, int b, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  RECT rect{l, t, r, b};
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// Raster operations: each swatch starts as vertical stripes and gets a checker source
// or the pink brush through one code.
void DrawRops(HDC dc, int x0, int y0) {
  Label(dc, x0, y0, u"Raster operations (destination stripes, source checker, pink brush)", 12);
  HDC src = CreateCompatibleDC(dc);
  // Made from dc and not from src, because a new memory DC holds a monochrome bitmap and a bitmap
  // compatible with it would be monochrome too.
  HBITMAP checker = CreateCompatibleBitmap(dc, 40, 40);
  HGDIOBJ oldBitmap = SelectObject(src, checker);
  // Cells of 10 pixels alternate by the parity of their column plus row: (0, 0) is white, (10, 0)
  // black and (10, 10) white again.
  for (int y = 0; y < 40; y += 10)
    for (int x = 0; x < 40; x += 10) Fill(src, x, y, x + 10, y + 10, ((x + y) / 10) % 2 ? RGB(0, 0, 0) : RGB(255, 255, 255));
  struct Rop {
    DWORD code;
    const char16_t *name;
  } rops[] = {{SRCCOPY, u"SRCCOPY"},     {SRCAND, u"SRCAND"},       {SRCPAINT, u"SRCPAINT"},
              {SRCINVERT, u"SRCINVERT"}, {NOTSRCCOPY, u"NOTSRC"},  {DSTINVERT, u"DSTINV"},
              {PATPAINT, u"PATPAINT"},   {0xA000C9u, u"DPa"},       {MERGECOPY, u"MERGECOPY"}};
  HBRUSH pink = CreateSolidBrush(RGB(255, 128, 128));
  // Stays selected for the whole loop, since BitBlt uses the brush of the destination DC too:
  // MERGECOPY combines it with the source.
  HGDIOBJ oldBrush = SelectObject(dc, pink);
  int x = x0;
  for (const Rop &r : rops) {
    // Four black and four white columns repeat five times over the 40 pixels, so each checker cell
    // lies over both colours and shows what the code does with either.
    for (int s = 0; s < 40; s += 8) {
      Fill(dc, x + s, y0 + 16, x + s + 4, y0 + 56, RGB(0, 0, 0));
      Fill(dc, x + s + 4, y0 + 16, x + s + 8, y0 + 56, RGB(255, 255, 255));
    }
    if (r.code == PATPAINT || r.code == 0xA000C9u || r.code == DSTINVERT)
      PatBlt(dc, x, y0 + 16, 40, 40, r.code);
    else
      BitBlt(dc, x, y0 + 16, 40, 40, src, 0, 0, r.code);
    Label(dc, x, y0 + 58, r.name, 9);
    // A 40 pixel swatch and a gap of 22. With x0 = 10 the ninth swatch starts at 506 and ends at
    // 546, inside the 640 wide surface.
    x += 62;
  }
  SelectObject(dc, oldBrush);
  DeleteObject(pink);
  SelectObject(src, oldBitmap);
  DeleteObject(checker);
  DeleteDC(src);
}

void DrawShapes(HDC dc, int x0, int y0) {
  Label(dc, x0, y0, u"Shapes and clipping", 12);
  HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 200));
  HGDIOBJ oldPen = SelectObject(dc, blue);
  for (int i = 0; i <= 8; ++i) {
    MoveToEx(dc, x0, y0 + 20, nullptr);
    LineTo(dc, x0 + 60, y0 + 20 + i * 8);
  }
  HBRUSH green = CreateSolidBrush(RGB(60, 180, 90));
  HGDIOBJ oldBrush = SelectObject(dc, green);
  // The corners are listed in drawing order, each edge crossing the star. Under GDI's default
  // alternate fill mode the pentagon in the middle stays unfilled.
  const POINT star[] = {{x0 + 100, y0 + 18}, {x0 + 118, y0 + 84}, {x0 + 70, y0 + 42}, {x0 + 130, y0 + 42}, {x0 + 82, y0 + 84}};
  Polygon(dc, star, 5);
  Rectangle(dc, x0 + 140, y0 + 20, x0 + 190, y0 + 60);
  HPEN red = CreatePen(PS_SOLID, 2, RGB(220, 0, 0));
  SelectObject(dc, red);
  // Equal start and end points make Arc draw the whole ellipse. The next call goes from the right
  // side to the left, counterclockwise by default, and so draws the upper half.
  Arc(dc, x0 + 200, y0 + 20, x0 + 270, y0 + 80, x0 + 270, y0 + 50, x0 + 270, y0 + 50);
  Arc(dc, x0 + 280, y0 + 20, x0 + 340, y0 + 80, x0 + 340, y0 + 50, x0 + 280, y0 + 50);
  RECT focus{x0 + 140, y0 + 66, x0 + 190, y0 + 84};
  DrawFocusRect(dc, &focus);
  // Clipping: a filled square with a hole cut out of the clip.
  ExcludeClipRect(dc, x0 + 370, y0 + 35, x0 + 390, y0 + 55);
  // The 50 pixel square is painted in one call, and the excluded 20 pixel square in its centre
  // keeps the background.
  Fill(dc, x0 + 355, y0 + 20, x0 + 405, y0 + 70, RGB(250, 180, 0));
  IntersectClipRect(dc, -10000, -10000, 10000, 10000);
  // Red is the pen selected at this point, so the first pen has to go back in before either of the
  // two is deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(blue);
  DeleteObject(red);
  DeleteObject(green);
}

void DrawTexts(HDC dc, int x0, int y0) {
  Label(dc, x0, y0, u"Text: sizes, bold, italic, angles, outline, DrawTextW", 12);
  const LONG sizes[] = {8, 11, 16, 24, 36};
  int x = x0;
  for (LONG s : sizes) {
    Label(dc, x, y0 + 18, u"Korv", s);
    // The advance grows with the font height to leave room for the word: the sizes start at
    // offsets 0, 34, 77, 135 and 217.
    x += s * 3 + 10;
  }
  LOGFONTW lf{};
  lf.lfHeight = 18;
  lf.lfWeight = FW_BOLD;
  HFONT bold = CreateFontIndirectW(&lf);
  // One LOGFONTW serves all the fonts below, and each font takes the values of the moment it is
  // created. A field left over carries into the next font, so bold is switched off here.
  lf.lfWeight = FW_NORMAL;
  lf.lfItalic = 1;
  HFONT italic = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, bold);
  SetTextColor(dc, RGB(0, 0, 160));
  TextOutW(dc, x0, y0 + 62, u"Bold text", 9);
  SelectObject(dc, italic);
  SetTextColor(dc, RGB(160, 0, 0));
  TextOutW(dc, x0 + 110, y0 + 62, u"Italic text", 11);
  // Angles about one point.
  const LONG angles[] = {0, 450, 900, 1800, 2700, 3150};
  // Escapement counts tenths of a degree counterclockwise, so 450 is 45 degrees. The text is drawn
  // from the same point each time, and its two leading spaces keep the words apart at the centre.
  for (LONG a : angles) {
    lf.lfItalic = 0;
    lf.lfHeight = 13;
    lf.lfEscapement = a;
    HFONT turned = CreateFontIndirectW(&lf);
    SelectObject(dc, turned);
    SetTextColor(dc, RGB(0, 110, 0));
    TextOutW(dc, x0 + 330, y0 + 100, u"  angle", 7);
    SelectObject(dc, old);
    DeleteObject(turned);
  }
  // Outline letters through a path.
  lf.lfEscapement = 0;
  lf.lfHeight = 40;
  lf.lfWeight = FW_BOLD;
  HFONT big = CreateFontIndirectW(&lf);
  SelectObject(dc, big);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(120, 0, 160));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // Until EndPath, TextOutW adds the letter outlines to the path instead of painting them.
  // StrokePath then draws them with the selected pen, which is why the pen goes in first.
  BeginPath(dc);
  TextOutW(dc, x0 + 420, y0 + 60, u"KORV", 4);
  EndPath(dc);
  StrokePath(dc);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  // DrawTextW: centred in a frame, and cut with an ellipsis.
  SelectObject(dc, old);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  RECT frame{x0, y0 + 90, x0 + 150, y0 + 120};
  Fill(dc, frame.left, frame.top, frame.right, frame.top + 1, RGB(128, 128, 128));
  Fill(dc, frame.left, frame.bottom - 1, frame.right, frame.bottom, RGB(128, 128, 128));
  // The length -1 means the text ends at its zero, and the & underlines the next letter instead of
  // being drawn. DT_VCENTER takes effect only together with DT_SINGLELINE.
  DrawTextW(dc, u"Centred &label", -1, &frame, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT cut{x0 + 170, y0 + 98, x0 + 250, y0 + 114};
  Fill(dc, cut.left, cut.top, cut.right, cut.bottom, RGB(235, 235, 235));
  DrawTextW(dc, u"A long text cut short", -1, &cut, DT_SINGLELINE | DT_END_ELLIPSIS);
  SelectObject(dc, old);
  DeleteObject(bold);
  DeleteObject(italic);
  DeleteObject(big);
}

void DrawDibs(HDC dc, int x0, int y0) {
  Label(dc, x0, y0, u"DIBs: 8-bit palette gradient, 4-bit stretched x4", 12);
  // BITMAPINFO declares room for a single colour, so this layout puts a full table of 256 right
  // after the header and is cast where the API wants a BITMAPINFO.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD table[256];
  } info{};
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  info.h.biWidth = 64;
  info.h.biHeight = 64;
  info.h.biPlanes = 1;
  info.h.biBitCount = 8;
  // RGBQUAD runs blue, green, red: entry 100 is blue 155, green 44 (300 & 0xFF) and red 100.
  for (int i = 0; i < 256; ++i)
    info.table[i] = RGBQUAD{static_cast<BYTE>(255 - i), static_cast<BYTE>((i * 3) & 0xFF), static_cast<BYTE>(i), 0};
  std::vector<BYTE> bits(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) bits[y * 64 + x] = static_cast<BYTE>((x * 4 + y) & 0xFF);
  StretchDIBits(dc, x0, y0 + 18, 64, 64, 0, 0, 64, 64, bits.data(), reinterpret_cast<BITMAPINFO *>(&info),
                DIB_RGB_COLORS, SRCCOPY);
  info.h.biBitCount = 4;
  info.h.biWidth = 16;
  // A negative height makes the rows run from the top down; the positive one above puts the first
  // row at the bottom.
  info.h.biHeight = -16;
  info.h.biClrUsed = 16;
  for (int i = 0; i < 16; ++i)
    info.table[i] = RGBQUAD{static_cast<BYTE>(i * 16), static_cast<BYTE>(255 - i * 16), 200, 0};
  std::vector<BYTE> four(8 * 16);
  // Each byte holds two pixels, the left one in the high half. For y = 3 and x = 1 the pixels are
  // 5 and 6, giving 0x56. A row is 8 bytes, which meets the 4-byte row alignment of DIBs.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) four[y * 8 + x] = static_cast<BYTE>((((x * 2 + y) & 15) << 4) | ((x * 2 + 1 + y) & 15));
  HBITMAP bitmap = CreateDIBitmap(dc, &info.h, CBM_INIT, four.data(), reinterpret_cast<BITMAPINFO *>(&info),
                                  DIB_RGB_COLORS);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  StretchBlt(dc, x0 + 80, y0 + 18, 64, 64, mem, 0, 0, 16, 16, SRCCOPY);
  // The negative width mirrors the picture: it starts at the right edge, 63 pixels in, and runs to
  // the left.
  StretchBlt(dc, x0 + 160 + 63, y0 + 18, -64, 64, mem, 0, 0, 16, 16, SRCCOPY);
  Label(dc, x0 + 160, y0 + 84, u"mirrored", 9);
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
}

void DrawTheme(HDC dc, int x0, int y0) {
  Label(dc, x0, y0, u"Tab pane theme", 12);
  HTHEME theme = OpenThemeData(nullptr, u"Tab");
  RECT pane{x0, y0 + 18, x0 + 180, y0 + 100};
  // Without a theme the pane stays blank, while the heading and the button face swatch are still
  // drawn.
  if (theme != nullptr) {
    DrawThemeBackground(theme, dc, TABP_PANE, 0, &pane, nullptr);
    CloseThemeData(theme);
  }
  Fill(dc, x0 + 200, y0 + 18, x0 + 260, y0 + 100, GetSysColor(COLOR_BTNFACE));
  Label(dc, x0 + 200, y0 + 102, u"BTNFACE", 9);
}

int RunTestCard(int, char **argv) {
  KorvSurface *surface = KorvCreateSurface(640, 480, RGB(255, 255, 255));
  HDC dc = KorvCreateSurfaceDC(surface, 0, 0, nullptr);
  DrawRops(dc, 10, 8);
  DrawShapes(dc, 10, 90);
  DrawTexts(dc, 10, 190);
  DrawDibs(dc, 10, 330);
  DrawTheme(dc, 330, 330);
  DeleteDC(dc);
  int rc = 0;
  if (!KorvWritePng(surface, argv[1])) {
    std::fprintf(stderr, "korvhost test-card: cannot write \"%s\" (%s)\n", argv[1], HostLastErrorText().c_str());
    rc = 1;
  } else {
    std::printf("wrote %s (640 x 480)\n", argv[1]);
  }
  // Reached after a failed write too, so the surface is released on both paths.
  KorvDestroySurface(surface);
  return rc;
}

}  // namespace

KORVHOST_COMMAND(test_card, "test-card", HOST_GROUP_DRAWING, "OUT.png",
                 "draws the display's capabilities (raster codes, shapes, text, DIBs, theme) into a PNG", 1, 1, RunTestCard);
