// Filling a new or stale per-user store from the driver INI and the default bundle,
// checking and rebuilding its custom-size and watermark sections, and the printer's
// default settings kept in the store's "<printer>.DefaultSection".
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Module event sent while a store is filled: modules copy their own entries (keep 0) or
// leave the store as it is (keep 1).
#define MODULE_EVENT_STORE_FILLED 15u
struct StoreFillEvent {
  const WCHAR *driverIni;
  const WCHAR *store;
  DWORD keep;
};

#define STORE_DEFAULT_SECTION_SUFFIX u".DefaultSection"
#define DRIVER_INI_KEY_DEFAULT_BUNDLE u"DefaultQst"
// Watermark keys copied per watermark: the watermark settings without the selection.
#define STORE_STAMP_KEY_COUNT 27u

// The watermark settings in the order their keys are copied and checked.
const DWORD *GetStoreStampKeyIds(void);

// The store filled from the driver INI unless its version is of the driver's hundred;
// FALSE when the printer name or language code is empty.
BOOL CopyLanguageDataFromDriverIni(LPCWSTR store, LPCWSTR driverIni, DriverContext *ctx,
                                   const PRINTER_INFO_2W *printerInfo);
// The default file's colour-matching entries appended (build option bit 2 only).
BOOL CopyColorMatchingFromDefaultFile(LPCWSTR store, DriverContext *ctx, const PRINTER_INFO_2W *printerInfo,
                                      const DRIVER_INFO_3W *driverInfo);
BOOL CopyStoreVersionFromDriverIni(LPCWSTR store, LPCWSTR driverIni, DriverContext *ctx);
// The default bundle's free sizes into the store, then the driver INI marked
// "BatchInstallDone" with its last-write time kept.
BOOL CopyDefaultFreeSizesFromDefaultFile(LPCWSTR store, LPCWSTR driverIni, DriverContext *ctx,
                                         const DRIVER_INFO_3W *driverInfo, DWORD mode);
BOOL CopyPrinterInformation(LPCWSTR destination, LPCWSTR source);

// 10 when the driver INI's "FreeSizeCount" is exactly 10, else 0.
DWORD GetDefaultFreeSizeCount(DriverContext *ctx);
// The driver INI's slot n into the edit settings.
BOOL LoadDefaultFreeSizeSection(DriverContext *ctx, DWORD n);
// The store's slot and watermark sections checked and rebuilt when incomplete.
BOOL EnsureStoreSlots(DriverContext *ctx);

// The default section read (TRUE when it was there) and written.
BOOL LoadDefaultSection(DriverContext *ctx);
BOOL SaveDefaultSection(DriverContext *ctx);
