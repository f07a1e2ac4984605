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

// ---- Device capabilities, the print-time check, events, conversion and upgrade ----

// DeviceCapabilities indexes.
#define DC_FIELDS 1
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_BINADJUST 19
#define DC_EMF_COMPLIANT 20
#define DC_DATATYPE_PRODUCED 21
#define DC_COLLATE 22
#define DC_MANUFACTURER 23
#define DC_MODEL 24
#define DC_PERSONALITY 25
#define DC_PRINTRATE 26
#define DC_PRINTRATEUNIT 27
#define DC_PRINTERMEM 28
#define DC_MEDIAREADY 29
#define DC_STAPLE 30
#define DC_PRINTRATEPPM 31
#define DC_COLORDEVICE 32
#define DC_NUP 33

// DC_TRUETYPE bits and the DC_PRINTRATEUNIT answer.
#define DCTT_BITMAP 0x1
#define DCTT_SUBDEV 0x4
#define PRINTRATEUNIT_PPM 1

// Document events and their answers.
#define DOCUMENTEVENT_CREATEDCPRE 1
#define DOCUMENTEVENT_CREATEDCPOST 2
#define DOCUMENTEVENT_RESETDCPRE 3
#define DOCUMENTEVENT_STARTDOC 5
#define DOCUMENTEVENT_STARTPAGE 6
#define DOCUMENTEVENT_STARTDOCPOST 13
#define DOCUMENTEVENT_SUCCESS 1
#define DOCUMENTEVENT_UNSUPPORTED 0

// Printer events.
#define PRINTER_EVENT_ADD_CONNECTION 1
#define PRINTER_EVENT_DELETE_CONNECTION 2
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4

// DrvConvertDevMode modes (spelled as the settings core spells them).
#ifndef CDM_CONVERT
#define CDM_CONVERT 0x01u
#define CDM_CONVERT351 0x02u
#define CDM_DRIVER_DEFAULT 0x04u
#endif

// The spooler's print-time question about a job's DEVMODE.
typedef struct _DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW *pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
} DEVQUERYPRINT_INFO, *PDEVQUERYPRINT_INFO;
static_assert(sizeof(DEVQUERYPRINT_INFO) == 40, "DEVQUERYPRINT_INFO is 40 bytes");
static_assert(offsetof(DEVQUERYPRINT_INFO, hPrinter) == 8 && offsetof(DEVQUERYPRINT_INFO, cchErrorStr) == 32,
              "the handle after the two words, the counts at the end");

// The record of DrvUpgradePrinter level 1.
typedef struct _DRIVER_UPGRADE_INFO_1 {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
} DRIVER_UPGRADE_INFO_1, *PDRIVER_UPGRADE_INFO_1;
static_assert(sizeof(DRIVER_UPGRADE_INFO_1) == 16, "DRIVER_UPGRADE_INFO_1 is 16 bytes");

typedef DWORD(WINAPI *PFN_DrvDeviceCapabilities)(HANDLE printer, PWSTR deviceName, DWORD index, PVOID output,
                                                 PDEVMODEW devmode);
typedef BOOL(WINAPI *PFN_DevQueryPrintEx)(PDEVQUERYPRINT_INFO info);
typedef INT(WINAPI *PFN_DrvDocumentEvent)(HANDLE printer, HDC dc, INT event, ULONG inSize, PVOID in, ULONG outSize,
                                          PVOID out);
typedef BOOL(WINAPI *PFN_DrvPrinterEvent)(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam);
typedef BOOL(WINAPI *PFN_DrvConvertDevMode)(LPWSTR printerName, PDEVMODEW in, PDEVMODEW out, PLONG size, DWORD mode);
typedef BOOL(WINAPI *PFN_DrvUpgradePrinter)(DWORD level, LPBYTE info);
