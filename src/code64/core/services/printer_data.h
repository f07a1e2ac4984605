// Thin accessors of printer data and of the driver's machine-wide registry keys, and the
// printer-data names read below the settings store (help file, recorded printer name).
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

#define KORV_PRINTER_NAME_VALUE_BYTES 522u  // "KORVPrinterName" is read with at most 261 characters
#define KORV_HELP_NAME_VALUE_BYTES 260u     // "HelpFileName" is read with at most 130 characters
#define KORV_DRIVER_REG_KEY u"SOFTWARE\\TARVO\\KorvDrv"

// Each returns FALSE for a NULL buffer, a zero size or a NULL name without asking the system.
// TRUE when GetPrinterDataW gave the value (any type) within `size` bytes.
BOOL GetPrinterDataValue(HANDLE printer, void *buffer, DWORD size, LPCWSTR name);
BOOL SetPrinterDataBinary(HANDLE printer, const void *data, DWORD size, LPCWSTR name);
BOOL SetPrinterDataTyped(HANDLE printer, const void *data, DWORD size, DWORD type, LPCWSTR name);
// `size` in bytes, written as it stands (the caller decides whether the NUL is counted).
BOOL SetPrinterDataString(HANDLE printer, LPCWSTR text, DWORD size, LPCWSTR name);

// HKEY_LOCAL_MACHINE values: a read only opens the key (never creates it); a write opens or
// creates it.
BOOL ReadMachineRegValue(LPCWSTR subKey, LPCWSTR name, void *buffer, DWORD size);
BOOL WriteMachineRegValue(LPCWSTR subKey, LPCWSTR name, const void *data, DWORD size, DWORD type);
// The same under the driver's key "SOFTWARE\TARVO\KorvDrv"; a write is REG_SZ, `size` with the NUL.
BOOL ReadDriverRegValue(LPCWSTR name, void *buffer, DWORD size);
BOOL WriteDriverRegValue(LPCWSTR name, LPCWSTR text, DWORD size);

// Add-on kinds, and the machine-wide keys that say whether each is installed.
#define ADDON_KIND_JOB_BINDER 2u
#define ADDON_KIND_PREVIEW 8u
#define KORV_JOB_BINDER_KEY u"Software\\TARVO\\Halvorin\\Dorvask"
#define KORV_PREVIEW_KEY u"Software\\TARVO\\Halvorin\\Preview"

// TRUE when the add-on of that kind (2 the job binder, 8 the preview) is installed;
// FALSE for any other kind. The context is not used.
BOOL IsAddOnInstalled(DWORD kind, DriverContext *ctx);

// "HelpFileName" of a printer into `size` bytes, always terminated; FALSE (buffer empty)
// when it cannot be read or does not fit with its terminator.
BOOL ReadPrinterHelpFileNameValue(LPWSTR buffer, DWORD size, HANDLE printer);
// "KORVPrinterName" into a caller buffer of 261 characters; FALSE for a NULL buffer.
BOOL ReadPrinterNameValueByHandle(HANDLE printer, LPWSTR buffer);
// Writes `data` as the REG_DWORD "Permission": TRUE when the caller may change the printer.
BOOL WritePermissionProbe(HANDLE printer, const void *data, DWORD size);
