// Test controls of the stand-in spooler: a watcher of the printer-data writes and
// deletions of this process, which may also refuse one of them, and a record of the
// SetPrinterW calls.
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

// One SetPrinterW call of this process as it was asked (whatever it answered).
typedef struct KorvSetPrinterRecord {
  DWORD level;
  DWORD command;
  DWORD action;     // level 7: dwAction, else 0
  BOOL guidGiven;   // level 7: pszObjectGUID was not NULL
  BOOL succeeded;   // what the call answered
} KorvSetPrinterRecord;
KORVAPI int WINAPI KorvSetPrinterCallCount(void);
KORVAPI BOOL WINAPI KorvGetSetPrinterCall(int index, KorvSetPrinterRecord *record);
KORVAPI void WINAPI KorvClearSetPrinterCalls(void);

// OpenPrinterW of `printerName` fails with ERROR_ACCESS_DENIED for a request that includes
// any of `rights` (0 lifts the refusal). Process-wide, for tests.
KORVAPI void WINAPI KorvDenyPrinterAccess(LPCWSTR printerName, DWORD rights);

// DocumentPropertiesW calls of this process since the last clear, whatever they answered.
KORVAPI int WINAPI KorvDocumentPropertiesCallCount(void);
KORVAPI void WINAPI KorvClearDocumentPropertiesCalls(void);
