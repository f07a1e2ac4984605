// GDI services of the stand-in Windows: device contexts and escapes, and drawing on
// 32-bit display surfaces (objects, raster operations, shapes, text, palettes).
#pragma once

#include "platform/win_types.h"
#include "platform/spooler.h"

// A logical font (92 bytes).
#define LF_FACESIZE 32
typedef struct tagLOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;
static_assert(sizeof(LOGFONTW) == 92);

#define OUT_STRING_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define FIXED_PITCH 1
#define FF_ROMAN 0x10

// Standard escape numbers.
#define QUERYESCSUPPORT 8
#define SETCOPYCOUNT 17
#define PASSTHROUGH 19
#define GETTECHNOLOGY 20

// A printer device context for a printer of the machine, or with driver "DISPLAY" a
// context of the display (see the display section below): driver NULL or "WINSPOOL",
// device the printer's name, output ignored, the DEVMODE (if any) copied as
// dmSize + dmDriverExtra bytes. An unknown printer: NULL, ERROR_INVALID_PRINTER_NAME.
KORVAPI HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW *devmode);
// The same as an information context.
KORVAPI HDC WINAPI CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW *devmode);
KORVAPI BOOL WINAPI DeleteDC(HDC dc);

// No driver stands behind the stand-in's device contexts: every escape is recorded
// (number and input bytes, see platform_test/machine_setup.h). An escape that sends
// only input is accepted (1); one that asks for output is not supported (0, output
// untouched). A bad device context or a negative size: -1, ERROR_INVALID_HANDLE or
// ERROR_INVALID_PARAMETER.
KORVAPI int WINAPI ExtEscape(HDC dc, int escape, int inputSize, LPCSTR input, int outputSize, LPSTR output);

// ======================================================================================
// ---- Display drawing: records, constants and calls of the display contexts ----
// Every display context draws into a 32-bit surface (pixels in COLORREF layout). Memory
// contexts draw into the bitmap selected into them; every bitmap is a 32-bit colour
// bitmap whatever context it is made compatible with.
// ======================================================================================

typedef DWORD COLORREF;
typedef COLORREF *LPCOLORREF;
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | (((WORD)(BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)((c) & 0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))
#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu

typedef void *HGDIOBJ;
struct HBITMAP__;
typedef HBITMAP__ *HBITMAP;
struct HBRUSH__;
typedef HBRUSH__ *HBRUSH;
struct HPEN__;
typedef HPEN__ *HPEN;
struct HFONT__;
typedef HFONT__ *HFONT;
struct HPALETTE__;
typedef HPALETTE__ *HPALETTE;

#ifndef KORV_HAVE_RECT_POINT
#define KORV_HAVE_RECT_POINT 1
#endif

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;


typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;


typedef struct tagTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;

typedef struct _ABC {
  int abcA;
  UINT abcB;
  int abcC;
} ABC, *PABC, *LPABC;

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;

#ifdef __cplusplus
static_assert(sizeof(RECT) == 16, "RECT is 16 bytes");
static_assert(sizeof(POINT) == 8, "POINT is 8 bytes");
static_assert(sizeof(BITMAP) == 32, "BITMAP is 32 bytes");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");
static_assert(sizeof(BITMAPINFO) == 44, "BITMAPINFO is 44 bytes");
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW is 92 bytes");
static_assert(sizeof(TEXTMETRICW) == 60, "TEXTMETRICW is 60 bytes");
static_assert(sizeof(ABC) == 12, "ABC is 12 bytes");
static_assert(sizeof(PALETTEENTRY) == 4, "PALETTEENTRY is 4 bytes");
static_assert(sizeof(LOGPALETTE) == 8, "LOGPALETTE is 8 bytes");
#endif

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// Object types (GetObjectType).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10

// Raster operations (the code's byte 2 is the truth table; see BitBlt).
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

// DIBs.
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04

// Pens, background modes.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5
#define TRANSPARENT 1
#define OPAQUE 2

// Fonts.
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define FF_SWISS 0x20

// Text output.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000

// Clipping results.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

// System colours (GetSysColor).
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30

typedef int(WINAPI *FONTENUMPROCW)(const LOGFONTW *font, const TEXTMETRICW *metrics, DWORD fontType, LPARAM data);

// Contexts. CreateCompatibleDC(NULL) makes a memory context compatible with the display;
// it starts with a 1 x 1 bitmap selected. DeleteDC above deletes display contexts too.
KORVAPI HDC WINAPI CreateCompatibleDC(HDC dc);

// Objects. A handle selected into a context stays usable there after DeleteObject until
// it is selected out; a bitmap is selected into one context at a time.
KORVAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
KORVAPI HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
KORVAPI BOOL WINAPI DeleteObject(HGDIOBJ object);
KORVAPI int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
KORVAPI DWORD WINAPI GetObjectType(HGDIOBJ object);
KORVAPI HGDIOBJ WINAPI GetStockObject(int index);
KORVAPI HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
KORVAPI HPEN WINAPI CreatePen(int style, int width, COLORREF colour);
KORVAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW *font);

// DIBs: BI_RGB, 1, 4, 8, 16 (5-5-5), 24 or 32 bits per pixel, bottom-up or top-down,
// 40-byte info headers, at most 16,384 pixels a side. Anything else: NULL or 0,
// ERROR_INVALID_PARAMETER. A bottom-up DIB's source y counts from its bottom row.
KORVAPI HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER *header, DWORD init, LPCVOID bits,
                                       const BITMAPINFO *info, UINT usage);
KORVAPI int WINAPI SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX, int srcY,
                                     UINT startScan, UINT lines, LPCVOID bits, const BITMAPINFO *info, UINT usage);
KORVAPI int WINAPI StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                                 int srcHeight, LPCVOID bits, const BITMAPINFO *info, UINT usage, DWORD rop);

// Raster operations: for every bit of every channel the result is bit (P << 2 | S << 1 | D)
// of the code's byte 2 (P the brush, S the source, D the destination), so all 256 codes
// work. PatBlt has no source: S counts as all ones. StretchBlt takes the nearest pixel; a
// negative extent (destination or source) mirrors that axis, covering x + width + 1 to x.
KORVAPI BOOL WINAPI BitBlt(HDC dc, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
KORVAPI BOOL WINAPI StretchBlt(HDC dc, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                               int srcWidth, int srcHeight, DWORD rop);
KORVAPI BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
KORVAPI COLORREF WINAPI GetPixel(HDC dc, int x, int y);

// Palettes: the display is true colour unless the test switch makes it a 256-colour
// palette display; GetNearestColor is the identity on the first and the nearest entry of
// a fixed system palette on the second.
KORVAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE *palette);
KORVAPI HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
KORVAPI UINT WINAPI RealizePalette(HDC dc);
KORVAPI COLORREF WINAPI GetNearestColor(HDC dc, COLORREF colour);

// Shapes (LineTo leaves out its last point; Polygon fills by the alternate rule), clipping
// by rectangles, colours and modes.
KORVAPI BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
KORVAPI BOOL WINAPI LineTo(HDC dc, int x, int y);
KORVAPI BOOL WINAPI Polygon(HDC dc, const POINT *points, int count);
KORVAPI BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
KORVAPI BOOL WINAPI Arc(HDC dc, int left, int top, int right, int bottom, int startX, int startY, int endX,
                        int endY);
KORVAPI int WINAPI FillRect(HDC dc, const RECT *rect, HBRUSH brush);
KORVAPI BOOL WINAPI DrawFocusRect(HDC dc, const RECT *rect);
KORVAPI BOOL WINAPI BeginPath(HDC dc);
KORVAPI BOOL WINAPI EndPath(HDC dc);
KORVAPI BOOL WINAPI CloseFigure(HDC dc);
KORVAPI BOOL WINAPI StrokePath(HDC dc);
KORVAPI int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
KORVAPI int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
KORVAPI int WINAPI SetBkMode(HDC dc, int mode);
KORVAPI COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour);
KORVAPI COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
// The text colour SetTextColor last set (black at first); CLR_INVALID for no context.
KORVAPI COLORREF WINAPI GetTextColor(HDC dc);

// Text in the system's own bitmap font (every face maps to it): scaled to the LOGFONT
// height by nearest pixel, bold by a one-pixel smear, italic by shear, escapement in tenths
// of a degree by rotating the drawn text. Characters outside printable ASCII show a box.
KORVAPI BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
KORVAPI BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics);
KORVAPI BOOL WINAPI GetCharABCWidthsW(HDC dc, UINT first, UINT last, LPABC widths);
KORVAPI BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
KORVAPI BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT *rect, LPCWSTR text, UINT count,
                                const INT *dx);
KORVAPI int WINAPI DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
// The fixed font list of the display: three TrueType faces, one raster face and one "@"
// face; with a family name, only that family.
KORVAPI int WINAPI EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM data);

// A fixed table of system colours; 0 for an unknown index.
KORVAPI DWORD WINAPI GetSysColor(int index);
