// The printer-driver user-interface interface of the stand-in Windows: the headers the
// spooler hands a driver's property-sheet callbacks, the DocumentProperties modes a driver
// answers, and the entry points a user-interface library exports.
#pragma once

#include <cstddef>

#include "platform/compstui.h"
#include "platform/win_types.h"

// DocumentProperties modes beyond DM_UPDATE, DM_COPY, DM_PROMPT and DM_MODIFY.
#define DM_ADVANCED 0x10
#define DM_NOPERMISSION 0x20
#define DM_USER_DEFAULT 0x40

// DEVICEPROPERTYHEADER.Flags: the caller may not change the printer's settings.
#define DPS_NOPERMISSION 0x0001

// lParamInit of a device (printer-properties) sheet.
typedef struct _DEVICEPROPERTYHEADER {
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
} DEVICEPROPERTYHEADER, *PDEVICEPROPERTYHEADER;
static_assert(sizeof(DEVICEPROPERTYHEADER) == 24, "DEVICEPROPERTYHEADER is 24 bytes");

// lParamInit of a document (printing-preferences) sheet, or the lParam of a call of the
// document callback without a sheet.
typedef struct _DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  PDEVMODEW pdmIn;
  PDEVMODEW pdmOut;
  DWORD cbOut;
  DWORD fMode;
} DOCUMENTPROPERTYHEADER, *PDOCUMENTPROPERTYHEADER;
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 48, "DOCUMENTPROPERTYHEADER is 48 bytes");
static_assert(offsetof(DOCUMENTPROPERTYHEADER, cbOut) == 40 && offsetof(DOCUMENTPROPERTYHEADER, fMode) == 44,
              "cbOut and fMode end the header");

// The exports of a user-interface library, as the spooler and applications call them.
typedef BOOL(WINAPI *PFN_DllMain)(HINSTANCE module, DWORD reason, LPVOID reserved);
typedef LONG(WINAPI *PFN_DrvDevicePropertySheets)(PPROPSHEETUI_INFO info, LPARAM lParam);
typedef LONG(WINAPI *PFN_DrvDocumentPropertySheets)(PPROPSHEETUI_INFO info, LPARAM lParam);
typedef LONG(WINAPI *PFN_DrvDocumentProperties)(HWND owner, HANDLE printer, LPWSTR deviceName, PDEVMODEW out,
                                                PDEVMODEW in, DWORD mode);
typedef LONG(WINAPI *PFN_DrvAdvancedDocumentProperties)(HWND owner, HANDLE printer, LPWSTR deviceName,
                                                        PDEVMODEW out, PDEVMODEW in);
typedef BOOL(WINAPI *PFN_PrinterProperties)(HWND owner, HANDLE printer);
