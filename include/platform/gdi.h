// GDI services of the stand-in Windows: device contexts and escapes.
#pragma once

#include "platform/win_types.h"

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

// A printer device context for a printer of the machine: driver NULL or "WINSPOOL",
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
