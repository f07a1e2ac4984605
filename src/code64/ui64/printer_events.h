// DrvPrinterEvent: the settings stores created, refreshed and removed as connections are
// added and deleted and printers initialised and deleted, with the spooler's own rights.
#pragma once

#include "platform/driver_ui.h"
#include "platform/windows.h"

// PRINTER_ACCESS_USE and SERVER_ALL_ACCESS, the fallbacks of the open.
#define EVENT_PRINTER_ACCESS_USE 0x00000008u
#define EVENT_SERVER_ALL_ACCESS 0x000F0003u

BOOL DrvPrinterEventBody(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam);

BOOL OnAddConnection(LPCWSTR name);
BOOL OnDeleteConnection(LPCWSTR name);
BOOL OnPrinterInitialize(LPCWSTR name);
BOOL OnPrinterDelete(LPCWSTR name);

// The thread's impersonation dropped (the token, or none) and given back.
HANDLE RevertToSpooler(void);
BOOL RestoreImpersonation(HANDLE token);
// The printer opened with the first of `count` rights that the spooler grants; none when
// every try fails.
HANDLE OpenPrinterWithFallback(LPCWSTR name, const DWORD *rights, DWORD count);
