// Spooler wrappers and the printer facts cached in a context's work area.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

#define KORV_PRINTER_ATTRIBUTE_ENABLE_BIDI 0x00000800u

// ---- Spooler information ----
// A zero-filled block holding PRINTER_INFO of `level` for the printer, or none;
// free it with FreeIfNotNull. While a context of the printer is being made, level 2 is
// fetched once and each call gets a copy.
void *GetPrinterInfo(HANDLE printer, DWORD level);
// The printer's PRINTER_INFO_2 to read: while a context of the printer is being made, the
// one kept for the making (valid until it ends, *owned none); otherwise a block of its own
// in *owned for the caller to free.
const PRINTER_INFO_2W *ReadPrinterInfo(HANDLE printer, void **owned);
// The same for GetPrinterDriverW (environment none). While a context of the printer is
// being made, levels 2 and 3 are fetched once and each call gets a copy.
void *GetPrinterDriverInfo(HANDLE printer, DWORD level);
// Around the making of one context of `printer` on this thread (nested pairs count): the
// printer's and the driver's records fetched inside are kept until the outermost end.
void BeginContextMaking(HANDLE printer);
void EndContextMaking();
// A new zero-filled copy of the printer's PRINTER_INFO_2 pPrinterName, or none.
LPWSTR GetPrinterNameAlloc(HANDLE printer);
// Fills what is still empty of the printer facts in the context's work area.
void CachePrinterFacts(const PRINTER_INFO_2W *info, DriverContext *ctx);
// TRUE when `mask` intersects the printer's attributes (fetched and cached on first use).
BOOL HasPrinterAttribute(DWORD mask, DriverContext *ctx);
BOOL IsBidiEnabledPrinter(DriverContext *ctx);
// TRUE for a connection to a print server (cached in the work area).
BOOL IsServerPrinter(DriverContext *ctx);
BOOL IsRemotePrinter(HANDLE printer);
BOOL IsLocalPrinter(HANDLE printer);
BOOL IsRemotePrinterInfo(const PRINTER_INFO_2W *info);
BOOL IsLocalPrinterInfo(const PRINTER_INFO_2W *info);
// TRUE when the printer's recorded name ("KORVPrinterName") is missing or differs.
BOOL IsPrinterRenamed(HANDLE printer, const PRINTER_INFO_2W *info);
// A text value of printer data (key none: plain printer data, else GetPrinterDataExW
// under that key) into `chars` characters; FALSE, buffer empty, when it cannot be
// read or does not fit with its terminator.
BOOL ReadPrinterDataString(HANDLE printer, LPCWSTR key, LPCWSTR name, LPWSTR buffer, DWORD chars);
// Reads printer data "AdminChange"; TRUE when it was read and is not 0.
BOOL IsAdminChangeAllowed(HANDLE printer, DWORD *value);

// ---- Server form of a connection's name ----
// Rewrites "\\x\y" as "\\shortServerName\printerName" from the "DsSpooler"
// values; nonzero when the name was changed.
int ConvertToServerShortForm(HANDLE printer, LPWSTR name, DWORD capacity);
// The "\\server\printer" form of a "\\CSR|server\..." queue, or the buffer
// unwritten; none when the buffer is none or no printer information can be had.
LPWSTR BuildCsrServerFormName(HANDLE printer, LPWSTR buffer, DWORD capacity, const PRINTER_INFO_2W *info);
