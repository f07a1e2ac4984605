// DrvConvertDevMode and DrvUpgradePrinter: the driver default at installation, the
// conversion of a stored DEVMODE after a driver update with the printer's settings store
// brought up to date, and the driver file names written after an upgrade.
#pragma once

#include <driver_context.h>

#include "platform/driver_ui.h"
#include "platform/windows.h"

BOOL DrvConvertDevModeBody(LPWSTR printerName, PDEVMODEW in, PDEVMODEW out, PLONG size, DWORD mode);
BOOL DrvUpgradePrinterBody(DWORD level, LPBYTE info);
// TRUE when the printer opens for reading and its information names a server.
BOOL IsRemotePrinterByName(LPCWSTR printerName);
// "SPLUserModePrinterDriver" and "DriverIniFileName" written (TRUE), then "DriverGRFileName"
// and "DriverEDFileName".
BOOL WriteDriverFileNames(HANDLE printer, DriverContext *ctx);
// A configuration server's DEVMODE (the driver's full size) made the driver default in
// `out`: an older one converted into the context and upgraded there, one of the same version
// taken as it is; TRUE when `out` was written. A newer one, or one whose own sizes are not
// the driver's full DEVMODE's, is left out.
BOOL UseServerDevmode(LPCWSTR printerName, DriverContext *ctx, const BYTE *server, PDEVMODEW out);
