// What the core uses of the device link and plug-in bindings: the device query and its
// cache, the terminal-server configuration link, the print-notification probe, the
// job-code plug-in, the UI plug-ins and the user-code store.
//
// The services that only read or write printer data, INI files and settings work in full.
// Those that need the bidirectional-communication module, a configuration-link module,
// the print-notification module or a plug-in behave as a machine without that module
// does (no device, no link, no plug-in).
// Not built yet: the device-link subsystem binds those modules.
#pragma once

#include <driver_context.h>
#include <platform/windows.h>

// ---- Device query and its cache ----
#define BIDI_CACHE_FILE u"QV0BI171.ini"

// Loads the stored items and the device-query cache into the context; 1.
int ApplyBidiCacheToPrinterData(DriverContext *ctx);
// The quiet device-configuration query: nonzero on success, 0 on failure (settings
// 10271 and 10272 cleared). Nonzero without asking when the build has the device query
// off (feature bit 37) or the model's "bIsBIDISupportForKORV" in the driver INI is 0.
int QueryDeviceOptionsSilently(DriverContext *ctx);
// TRUE when printer data "BidiFlag" (4 bytes) can be read and written back.
BOOL CanWritePrinterData(DriverContext *ctx);
// Deletes the printer's section of the device-query cache file; FALSE only when memory
// runs out.
BOOL DeleteBidiCacheSection(DriverContext *ctx);
// Printer data "BidiFlag" / "BidiExFlag" (4 bytes), "BidiFunc" (1 byte), all REG_BINARY,
// and "QCapability" (REG_DWORD). TRUE when the value was written.
BOOL WriteBidiFlag(HANDLE printer, DWORD value, DriverContext *ctx);
BOOL WriteBidiExFlag(HANDLE printer, DWORD value, DriverContext *ctx);
BOOL WriteBidiFunc(HANDLE printer, DWORD value, DriverContext *ctx);
BOOL WriteCapabilityFlags(HANDLE printer, const DWORD *value, DriverContext *ctx);

#include "devicelink/config_link.h"

// ---- Print notification ----
void ProbePrintNotification(DriverContext *ctx, DWORD mode);

// ---- Job-code plug-in ----
#define JOB_CODE_USER_CODE 0x0001u
#define JOB_CODE_OWNER_NAME 0x0002u
#define JOB_CODE_JOB_PASSWORD 0x0004u
#define JOB_CODE_USER_ID 0x0008u
#define JOB_CODE_DOCUMENT_NAME 0x0010u
#define JOB_CODE_TEL_NO 0x0020u
#define JOB_CODE_TEL_LINE 0x0040u
#define JOB_CODE_STORED_PASSWORD 0x0080u
#define JOB_CODE_LANGUAGE_TEXT 0x0100u
#define JOB_CODE_ITEM_257 0x0200u
#define JOB_CODE_CODE_PAGE 0x0400u
#define JOB_CODE_AUTH_USER 0x0800u
#define JOB_CODE_AUTH_PASSWORD 0x1000u
#define JOB_CODE_AUTH_NETWORK_KEY 0x2000u
#define JOB_CODE_BATCH_CLEAR_MASK 14494u  // cleared when a batch installation is pending

void OpenJobCodeSession(DriverContext *ctx);
void CloseJobCodeSession(DriverContext *ctx);
void ReadJobCodeItems(DriverContext *ctx, DWORD mask);
void WriteJobCodeItems(DriverContext *ctx, DWORD mask);
void ResetJobCodeItems(DriverContext *ctx, DWORD mask);
BOOL LoadJobCodeItems(DriverContext *ctx, DWORD mask);
BOOL SaveJobCodeItems(DriverContext *ctx, DWORD mask);
int LoadJobCodeItemSettings(DriverContext *ctx, DWORD mask);
void SaveJobCodeItemSettings(DriverContext *ctx, DWORD mask);
// Clears the bound setting of every masked item; 0.
int ClearJobCodeSettings(DriverContext *ctx, DWORD mask);
int DeleteJobCodeItem(DriverContext *ctx, DWORD item);
BOOL QueryCardAuthentication(DriverContext *ctx);
void RefreshJobCodeUserItems(DriverContext *ctx);
void ClearUserCodeProviderFlags(DriverContext *ctx);

// ---- UI plug-ins ----
BOOL HasToolboxPluginId(DriverContext *ctx);
BOOL GetToolboxPluginPath(DriverContext *ctx, LPWSTR buffer);
void QueryUiControlPlugins(DriverContext *ctx);

// ---- User code (inactive in this driver) ----
void ApplyUserCodeProvider(DriverContext *ctx);
BOOL RefreshUserCodeIfEnabled(DriverContext *ctx);
int SaveUserCodeStore(DriverContext *ctx);

// ---- What the property sheets ask of the device link ----
// Module event 17: a device query run for the sheet (parent window, answer).
#define MODULE_EVENT_DEVICE_QUERY 17u
struct DeviceQueryRequest {
  HWND parent;
  DWORD result;
};
// Raises module event 17 with the parent window (none: no window); the answer is not used.
void RequestDeviceQuery(DriverContext *ctx, HWND parent);
// Loads the device items of the device-query cache file into the context; TRUE when read.
BOOL LoadBidiCacheFile(DriverContext *ctx);
// Makes sure a usable device configuration is stored, asking the device when none is.
BOOL EnsureDeviceConfiguration(DriverContext *ctx, HWND parent);
// Puts the device's default trays into the settings.
void ApplyDeviceDefaultTrays(DriverContext *ctx);
// Whether the device trays were applied once for the printer, and the mark that says so.
BOOL AreDeviceTraysApplied(DriverContext *ctx);
void MarkDeviceTraysApplied(DriverContext *ctx);
// Whether the cache file holds a "BidiFlag" for the printer, and whether it is set there.
BOOL HasBidiCacheFlag(DriverContext *ctx);
BOOL IsBidiCacheFlagSet(DriverContext *ctx);
// Printer data "BidiFlag" is set (nonzero).
BOOL IsPrinterBidiFlagSet(DriverContext *ctx);
// Follows the configuration server's settings for a linked printer.
void SyncFromConfigServer(DriverContext *ctx, const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo);
// Loads and frees the toolbox-UI plug-in bound from the device sheet's INIT to its DESTROY.
BOOL LoadToolboxUiPlugin(DriverContext *ctx);
void UnloadToolboxUiPlugin(DriverContext *ctx);
