// Creation, release and destruction of driver contexts, and the small queries
// on a context's model entry and names.
#pragma once

#include "driver_context.h"
#include "driver_description.h"
#include "platform/windows.h"

// Makes a context for `printer` of the given kind and flags (CTX_KIND_MASK, CTX_FLAG_*)
// and mode (CTX_MODE_*); a parked context that matches is handed out instead.
// `reserved` is not used; `cacheKey` matters only in CTX_MODE_DOC_PROPS.
DriverContext *CreateContextEx(HANDLE printer, HANDLE owner, void *reserved, DWORD kindFlags,
                               DWORD mode, DWORD cacheKey, const PRINTER_INFO_2W *printerInfo,
                               const DRIVER_INFO_3W *driverInfo);
DriverContext *CreateContext(HANDLE printer, HANDLE owner, void *reserved, DWORD mode);
DriverContext *CreateContextFromPrinterInfo(HANDLE printer, HANDLE owner, void *reserved, DWORD mode,
                                            const PRINTER_INFO_2W *printerInfo);
DriverContext *CreateContextFromDriverInfo(HANDLE printer, HANDLE owner, void *reserved, DWORD mode,
                                           const PRINTER_INFO_2W *printerInfo,
                                           const DRIVER_INFO_3W *driverInfo);
DriverContext *CreateContextOfKind(HANDLE printer, HANDLE owner, void *reserved, DWORD kindFlags,
                                   DWORD mode, const PRINTER_INFO_2W *printerInfo,
                                   const DRIVER_INFO_3W *driverInfo);
DriverContext *CreateContextWithKey(HANDLE printer, HANDLE owner, void *reserved, DWORD mode,
                                    DWORD cacheKey, const PRINTER_INFO_2W *printerInfo,
                                    const DRIVER_INFO_3W *driverInfo);
DriverContext *CreateContextWithInfo(HANDLE printer, HANDLE owner, void *reserved, DWORD kindFlags,
                                     DWORD mode, DWORD cacheKey, const PRINTER_INFO_2W *printerInfo);

// CTX_RELEASE_PARK / CTX_RELEASE_PARK_DEVCAPS park the context when allowed;
// CTX_RELEASE_DESTROY and any other kind destroy it at once.
void ReleaseContextEx(DriverContext *ctx, DWORD releaseKind);
void ReleaseContext(DriverContext *ctx);
void ReleaseContextWithMode(DriverContext *ctx, DWORD releaseKind);
// Frees everything the context owns, and the context. The cache calls it outside its locks.
void DestroyContext(DriverContext *ctx, DWORD releaseKind);

// Copies the settings block into originalSettings, with its own font lists.
void SaveOriginalSettings(DriverContext *ctx);
void FreeOriginalSettingsLists(DriverContext *ctx);

// Entry of the description's model-name list named exactly `name`, or none.
const ModelNameEntry *FindModelEntryByName(DriverContext *ctx, const WCHAR *name);
// TRUE when mask intersects the context's capability word.
BOOL HasCapabilityBit(DriverContext *ctx, DWORD mask);

// Name forwarders kept for callers.
LPWSTR GetLanguageSuffix(DriverContext *ctx);
LPWSTR GetLanguageSuffixRef(DriverContext *ctx);
LPWSTR GetPrinterNameRef(DriverContext *ctx);
LPWSTR GetPrinterNameFromContextInfo(void *ignored, DriverContext *ctx);
LPWSTR GetPrinterNameUsingInfoRef(DriverContext *ctx, const PRINTER_INFO_2W *printerInfo);
LPWSTR GetPrinterNameForHandleRef(HANDLE printer, LPWSTR buffer, DWORD size);
