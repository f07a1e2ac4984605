// The printing-preferences (document) and printer-properties (device) sheets: the two
// callbacks the property-sheet host calls for every reason, the document callback's path
// without a sheet, and the three entry points that run the host themselves.
#pragma once

#include <driver_context.h>

#include "platform/driver_ui.h"
#include "platform/windows.h"

// The first-run file and its keys.
#define FIRST_RUN_FILE u"QV0UC170.ini"
#define FIRST_RUN_KEY_INSTALL_DONE u"KorvInstDone"
#define FIRST_RUN_KEY_DISPLAY_LANGUAGE u"DispLang"
// The property-sheet host's icon shown for both sheets.
#define SHEET_ICON_ID 64082
// The header flags of both sheets: no Apply button, the title as "<name> Properties".
#define SHEET_HEADER_FLAGS (PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE)

// The bodies of the exports of the same names without "Body".
LONG CALLBACK DrvDevicePropertySheetsBody(PPROPSHEETUI_INFO info, LPARAM lParam);
LONG CALLBACK DrvDocumentPropertySheetsBody(PPROPSHEETUI_INFO info, LPARAM lParam);
LONG DrvDocumentPropertiesBody(HWND owner, HANDLE printer, LPWSTR deviceName, PDEVMODEW out, PDEVMODEW in,
                               DWORD mode);
LONG DrvAdvancedDocumentPropertiesBody(HWND owner, HANDLE printer, LPWSTR deviceName, PDEVMODEW out, PDEVMODEW in);
BOOL PrinterPropertiesBody(HWND owner, HANDLE printer);

// The document callback without a sheet: merges the caller's DEVMODE (DM_MODIFY) and writes
// the result (DM_UPDATE, DM_COPY). The DEVMODE size (fMode 0 or no pdmOut), 1, or -1.
LONG ProcessDevmodeNoUi(DOCUMENTPROPERTYHEADER *header, const PRINTER_INFO_2W *printerInfo,
                        const DRIVER_INFO_3W *driverInfo, BOOL nameChanged);
// Runs the host with the document callback (DM_PROMPT; the host's Result, -1 when it did
// not run), else the path without a sheet.
LONG RunDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, PDEVMODEW out, PDEVMODEW in, DWORD mode,
                           const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo);
// Loads the host from the system directory, runs its CommonPropertySheetUIW and frees it:
// its result, or -1 when the host or its entry point is missing.
LONG CallCommonPropertySheetUI(HWND owner, PFNPROPSHEETUI callback, LPARAM lParam, DWORD *result);

// The context's DEVMODE made usable: rebuilt from the defaults when its size is not the
// driver's or its private part another model's, upgraded when it is an older version.
void PrepareContextDevmode(DriverContext *ctx);
// The first-run file's "KorvInstDone" of the printer's section: 1 takes the display
// language, 0 runs the first-run defaults, anything else nothing.
void ApplyFirstRunIni(DriverContext *ctx);
// The trays-applied and device-link flags together: the sheet applies the device trays.
BOOL SheetAppliesDeviceTrays(DriverContext *ctx);
