// What the core uses of the device link and plug-in bindings: the device query and its
// cache, the terminal-server configuration link, the print-notification probe, the
// job-code plug-in, the UI plug-ins and the user-code store.
//
// The configuration-server link is declared apart (devicelink/config_link.h), and so is
// the plug-in registry (devicelink/plugin_registry.h).
#pragma once

#include <driver_context.h>
#include <platform/windows.h>

#include "services/data_folders.h"

// ---- Device query and its cache ----
#define BIDI_CACHE_FILE BIDI_CACHE_FILE_NAME

// Loads the stored items and the device-query cache into the context; 1.
int ApplyBidiCacheToPrinterData(DriverContext *ctx);
// The quiet device-configuration query: nonzero on success, 0 on failure (settings
// 10271 and 10272 cleared). Nonzero without asking when the build has the device query
// off (feature bit 37) or the per-user "bIsBIDISupportForKORV" is off.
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
BOOL WriteQCapability(HANDLE printer, const DWORD *value, DriverContext *ctx);

// ---- Print notification ----
void ProbePrintNotification(DriverContext *ctx, DWORD mode);

// ---- Job-code plug-in ----
#define JOB_CODE_PLUGIN_FILE u"QVZJC64.DLL"
// Item mask bits, one per plug-in item.
#define JOB_CODE_USER_CODE 0x0001u         // item 1, qdmUserCode
#define JOB_CODE_OWNER_NAME 0x0002u        // item 2
#define JOB_CODE_JOB_PASSWORD 0x0004u      // item 3
#define JOB_CODE_USER_ID 0x0008u           // item 4
#define JOB_CODE_DOCUMENT_NAME 0x0010u     // item 5
#define JOB_CODE_TEL_NO 0x0020u            // item 6
#define JOB_CODE_TEL_LINE 0x0040u          // item 7, the number as decimal text
#define JOB_CODE_STORED_PASSWORD 0x0080u   // item 8
#define JOB_CODE_LANGUAGE_TEXT 0x0100u     // item 256, the printer-language name "KORV"
#define JOB_CODE_DRIVER_VERSION 0x0200u    // item 257, wdmDriverVersion
#define JOB_CODE_LANGUAGE_ID 0x0400u       // item 258, the Windows language id of qdmLanguageID
#define JOB_CODE_AUTH_USER 0x0800u         // item 9
#define JOB_CODE_AUTH_PASSWORD 0x1000u     // item 10
#define JOB_CODE_AUTH_NETWORK_KEY 0x2000u  // item 11
#define JOB_CODE_BATCH_CLEAR_MASK 14494u   // cleared when a batch installation is pending

// Requests of DispatchJobCodeRequest.
#define JOB_CODE_REQUEST_READ 0x100u
#define JOB_CODE_REQUEST_WRITE 0x200u
#define JOB_CODE_REQUEST_CLEAR 0x400u
#define JOB_CODE_REQUEST_OPEN 0x10004u
#define JOB_CODE_REQUEST_CLOSE 0x20008u
#define JOB_CODE_REQUEST_CLEAR_FLAGS 0x30001u
#define JOB_CODE_REQUEST_LOAD 0x30040u
#define JOB_CODE_REQUEST_SAVE 0x30080u

// Results are the loader's error (126 no plug-in, 127 a missing export) or the plug-in's
// own (0 = success). Read, write and clear work on the session OpenJobCodeSession opened
// (nothing without one); Load and Save bind, open, walk the mask, close and unbind.
DWORD DispatchJobCodeRequest(DriverContext *ctx, DWORD request, DWORD mask);
DWORD OpenJobCodeSession(DriverContext *ctx);
DWORD CloseJobCodeSession(DriverContext *ctx);
void ReadJobCodeItems(DriverContext *ctx, DWORD mask);
void WriteJobCodeItems(DriverContext *ctx, DWORD mask);
// Empties each masked setting (qdmTelLine to its default) and sends it.
void ClearJobCodeItems(DriverContext *ctx, DWORD mask);
DWORD LoadJobCodeItems(DriverContext *ctx, DWORD mask);
DWORD SaveJobCodeItems(DriverContext *ctx, DWORD mask);
// Status bytes 1229 and 1232 of the user-code provider := 0.
void ClearJobCodeProviderFlags(DriverContext *ctx);
// One item deleted in the open session; 0 without one.
DWORD DeleteJobCodeItem(DriverContext *ctx, DWORD item);
// The language of qdmLanguageID to the open session; 0 without one.
DWORD SendJobCodeDriverLanguage(DriverContext *ctx);
// TRUE when the plug-in's feature word has card authentication (bit 0x100).
BOOL QueryCardAuthentication(DriverContext *ctx);
// Property 9 of a session, read between enterLeave(2, 0) and (0, 2); 0 when it fails.
DWORD GetJobCodeFeatureWord(const JobCodeInterface *table, uint64_t session);
// The same calls on the context's open session; 0 without one.
DWORD JobCodeEnterLeave(DriverContext *ctx, DWORD enter, DWORD leave);
DWORD GetJobCodeProperty(DriverContext *ctx, DWORD id, DWORD *out);
// Whether the plug-in opens a session for the printer (bound and unbound again).
BOOL TestJobCodeSession(DriverContext *ctx);
// The start-of-document prompt of a printer; needs no context.
void RunJobCodePrompt(HANDLE printer);
// The bound settings of the masked items 1 to 11 from, to printer data (the secrets
// protected), and cleared; they do not touch the plug-in.
int LoadJobCodeItemSettings(DriverContext *ctx, DWORD mask);
void SaveJobCodeItemSettings(DriverContext *ctx, DWORD mask);
int ClearJobCodeItemSettings(DriverContext *ctx, DWORD mask);
// Empties the setting bound to one item 1 to 11 (qdmTelLine to 0); 0x20000001 for
// another item.
DWORD ClearJobCodeItemSetting(DriverContext *ctx, DWORD item);
// The settings API's whole exchange: load (0x30040) or save (0x30080) the masked items;
// 0 or the binding's or the session's error (87 for another request).
DWORD JobCodeRequest(DriverContext *ctx, DWORD request, DWORD mask);

// ---- User code ----
// The stored user code into qdmUserCode when no plug-in owns it, and the driver's
// identity items (256 to 258) to the plug-in.
void RefreshJobCodeUserItems(DriverContext *ctx);
BOOL CopyLogCodeToUserCode(DriverContext *ctx);
BOOL LoadUserCodeSettings(DriverContext *ctx);
BOOL LoadUserCodeFromStore(DriverContext *ctx);

// ---- UI plug-ins ----
// The toolbox-UI plug-in's id: compared case-sensitively with the printer's "PluginID%d"
// values and without regard to case with the ids of its plug-in category.
#define TOOLBOX_PLUGIN_ID_W u"com.tarvo.korv.toolbox"
#define TOOLBOX_PLUGIN_ID_A "com.tarvo.korv.toolbox"
// The printer's plug-in list ("PluginIDCount", "PluginID%d") holds the toolbox's id.
BOOL HasToolboxPluginId(DriverContext *ctx);
// The toolbox's install path from the plug-in registry into `buffer` (260 bytes, 8-bit; or
// none); FALSE when it is not registered, has no path or one that does not fit.
BOOL GetToolboxPluginPath(DriverContext *ctx, LPSTR buffer);
// Asks each UI-control plug-in for copy guard (1) and watermark (2): raw writes of 541 and
// 542, and 79 or 60 := 0 for a function taken over.
void QueryUiControlPlugins(DriverContext *ctx);

// ---- User-code provider (inactive in this driver) ----
void ApplyUserCodeProvider(DriverContext *ctx);
BOOL RefreshUserCodeIfEnabled(DriverContext *ctx);
int SaveUserCodeStore(DriverContext *ctx);

// ---- What the property sheets ask of the device link ----
// Module event 17: a device query run for the sheet (parent window, answer).
#define MODULE_EVENT_DEVICE_QUERY 17u
struct DeviceQueryRequest {
  HWND parent;
  ULONGLONG result;
};
static_assert(sizeof(DeviceQueryRequest) == 16, "device query request");
// Raises module event 17 with the parent window (none: no window); the answer's low 32
// bits (0 when no module answers).
int RequestDeviceQuery(DriverContext *ctx, HWND parent);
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
// Printer data "BidiFlag" reads and has bit 0 set.
BOOL IsPrinterBidiFlagSet(DriverContext *ctx);
BOOL IsPrinterBidiExFlagSet(DriverContext *ctx);
BOOL ReadBidiFlagFromPrinterData(HANDLE printer, DWORD *value, DriverContext *ctx);
BOOL ReadBidiExFlagFromPrinterData(HANDLE printer, DWORD *value, DriverContext *ctx);
BOOL ReadBidiFuncFromPrinterData(HANDLE printer, BYTE *value, DriverContext *ctx);
// The cache's "BidiExFlag" for the printer: present, set; and its write.
BOOL HasBidiCacheExFlag(DriverContext *ctx);
BOOL IsBidiCacheExFlagSet(DriverContext *ctx);
BOOL WriteBidiCacheExFlag(DriverContext *ctx, BOOL on);
// The device items and "BidiFunc" of another cache file (the configuration link's).
BOOL LoadFetchedBidiCache(LPCWSTR file, DriverContext *ctx);
// The device items into the printer's cache section with "BidiFlag", "BidiFunc", "BidiExFlag".
BOOL SaveBidiCacheFile(DriverContext *ctx);
// Loads and frees the toolbox-UI plug-in bound from the device sheet's INIT to its DESTROY.
BOOL LoadToolboxUiPlugin(DriverContext *ctx);
void UnloadToolboxUiPlugin(DriverContext *ctx);
