// The core's services over the operating system: spooler information and its
// per-context cache, OS version tests, terminal-server and administrator tests,
// the machine-wide driver mutex and the two locks of the context-cache tables.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

// Attribute of a printer whose bidirectional communication is enabled.
#define KORV_PRINTER_ATTRIBUTE_ENABLE_BIDI 0x00000800u

// Name of the machine-wide driver mutex and of the terminal-server helper.
#define KORV_DRIVER_MUTEX_NAME u"Global\\KorvMutexTse"
#define KORV_TS_HELPER_LIBRARY u"QV0TS150.dll"
#define KORV_TS_HELPER_EXPORT "_IsTSE_WMICOM_KORV_Printer_Driver"

// ---- Spooler information ----
// A zero-filled block holding PRINTER_INFO of `level` for the printer, or none;
// free it with FreeIfNotNull.
void *GetPrinterInfo(HANDLE printer, DWORD level);
// The same for GetPrinterDriverW (environment none).
void *GetPrinterDriverInfo(HANDLE printer, DWORD level);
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

// ---- Operating-system tests ----
BOOL GetOsVersion(OSVERSIONINFOW *info);
BOOL IsNt5OrLater(void);
BOOL IsVistaOrLater(void);
BOOL IsWin9x(void);
BOOL IsServerOsForHelper(void);
BOOL IsWin2000BeforeSp4(void);
BOOL IsWin2000Sp4(void);

// ---- Terminal server ----
BOOL IsTerminalServer(HANDLE printer);
BOOL IsTerminalServerForInfo(HANDLE printer, const DRIVER_INFO_3W *driverInfo);
BOOL IsTerminalServerCached(HANDLE printer);
BOOL IsTerminalServerCachedForInfo(HANDLE printer, const DRIVER_INFO_3W *driverInfo);

// ---- Administrator ----
BOOL IsAdministrator(DriverContext *ctx);
BOOL CheckAdminAccess(void);

// ---- Named mutex (machine-wide, re-entrant for the owning thread) ----
HANDLE OpenDriverMutex(void);
// Skipped for a context whose mutexEnabled is 0; none means "no context".
void LockDriverMutex(DriverContext *ctx);
void UnlockDriverMutex(DriverContext *ctx);

// ---- Critical sections of the context-cache tables, process attach and detach ----
void InitLocks(void);
void FreeLocks(void);
// n is 1 or 2; any other n does nothing. TRUE when the lock is held; FALSE when
// it could not be made (the table it guards must then be left alone).
BOOL SysEnterLock(int n);
void SysLeaveLock(int n);

// Forgets the process-wide OS and terminal-server answers (used when a machine's
// facts change under a running process, as tests do).
void ForgetPlatformServiceCaches(void);
