// The device-configuration query: its switches, the bound query and the flags that record
// a retrieved configuration. The cache and printer-data values are in device_link.h.
#pragma once

#include <driver_context.h>
#include <platform/windows.h>

// Per-user switches (the per-user store, section = the driver's language code).
#define BIDI_SWITCH_QUERIES u"bIsBIDISupportForKORV"
#define BIDI_SWITCH_MODEL u"bIsBIDISupportForKORVModel"

// A switch of the per-user store's language section: TRUE only for the value 1 (default 1)
// and a store path whose second character is ':'.
BOOL GetLanguageSectionFlag(DriverContext *ctx, LPCWSTR key);
BOOL IsBidiSwitchOn(DriverContext *ctx, LPCWSTR key);
// The per-user switch that allows device queries ("bIsBIDISupportForKORV").
BOOL IsBidiSupportedByDriver(DriverContext *ctx);
// Flags: 1 progress window, 2 the version query, 8 the Windows 9x module name.
BOOL QueryDeviceOptions(DriverContext *ctx, HWND parent, DWORD flags);
BOOL QueryDeviceOptionsWithProgress(DriverContext *ctx, HWND parent);
BOOL QueryDeviceVersionsWithProgress(DriverContext *ctx, HWND parent);
BOOL QueryDeviceOverBidi(DWORD osClass, DWORD flags, DriverContext *ctx);
BOOL ProbeBidiDevice(DriverContext *ctx, DWORD flags);
// Module event 65's answer: nonzero asks for a query although one is stored.
int AskForceDeviceQuery(DriverContext *ctx);
// Status byte 1223 := 1 when queries are allowed, else 0; returns 1.
int MarkDeviceConfigurationRetrieved(DriverContext *ctx);
void ShowQueryFailedMessage(DriverContext *ctx, HWND window);
// The thread's last error after a failed module call.
DWORD GetBidiLastError(void);
// The query without a window (flags 4), each failure recorded as above.
BOOL QueryDeviceOptions(DriverContext *ctx);
