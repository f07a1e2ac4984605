// Printer, driver and model names: the caches of the work area, the server form
// of a connection's name and the client-side-rendering name, the UI font name
// and the language suffix.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

LPWSTR GetPrinterName(DriverContext *ctx);
LPWSTR GetPrinterNameUsingInfo(DriverContext *ctx, const PRINTER_INFO_2W *info);
LPWSTR GetRawPrinterName(DriverContext *ctx);
LPWSTR GetClientPrinterName(DriverContext *ctx);
LPWSTR GetServerFormPrinterName(HANDLE printer, LPWSTR buffer, DWORD capacity, const PRINTER_INFO_2W *info);
LPWSTR GetPrinterNameForHandle(HANDLE printer, LPWSTR buffer, DWORD capacity);
LPWSTR GetPrinterNameFromInfo(HANDLE printer, LPWSTR buffer, DWORD capacity, const PRINTER_INFO_2W *info);
LPWSTR GetModelName(DriverContext *ctx);
LPWSTR GetModelNameForHandle(HANDLE printer, LPWSTR buffer, DWORD capacity);
void GetUiFontName(DriverContext *ctx, LPWSTR buffer, DWORD capacity);
LPWSTR LoadLanguageSuffix(DriverContext *ctx);
LPWSTR LoadHelpLanguageSuffix(DriverContext *ctx);
