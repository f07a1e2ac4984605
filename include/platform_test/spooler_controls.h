// Test controls of the stand-in spooler: a watcher of the printer-data writes and
// deletions of this process, which may also refuse one of them.
#pragma once

#include "platform/win_types.h"

// Operations the watcher sees.
#define KORV_PRINTER_DATA_SET 1u
#define KORV_PRINTER_DATA_DELETE 2u

// Called before each SetPrinterDataW, SetPrinterDataExW, DeletePrinterDataW and
// DeletePrinterDataExW of this process that has a valid handle and value name (key is
// "PrinterDriverData" for the plain calls; data and size are 0 for a deletion). A
// nonzero result refuses the call: it changes nothing and returns that code.
typedef DWORD (*KorvPrinterDataWatcher)(void *context, DWORD operation, LPCWSTR key, LPCWSTR valueName,
                                        DWORD type, const BYTE *data, DWORD size);

// Installs the watcher (none removes it). One per process; not for concurrent use.
KORVAPI void WINAPI KorvWatchPrinterData(KorvPrinterDataWatcher watcher, void *context);
