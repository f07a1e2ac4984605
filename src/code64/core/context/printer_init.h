// Printer initialisation at installation, connection and conversion, the printer
// rename, and the filling of a store from the driver INI.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Initialisation types.
#define INIT_TYPE_INSTALL 0        // driver default DEVMODE at installation; the caller's buffer gets it
#define INIT_TYPE_EVENT 1          // printer event INITIALIZE, DEVMODE of an older version
#define INIT_TYPE_CONNECTION 2     // printer event ADD_CONNECTION, connection without a store version
#define INIT_TYPE_BATCH_CONVERT 5  // conversion with batch data for the printer: type 0 with the device settings
#define INIT_TYPE_UPGRADE 6        // per-user upgrade: type 2 with the upgrade mark
#define INIT_TYPE_FIRST_CONNECTION 7  // first use of a connection off a terminal server

// Module events of the initialisation.
#define MODULE_EVENT_INIT_SLOTS_DONE 48u
#define MODULE_EVENT_INIT_REGISTER 49u
#define MODULE_EVENT_INIT_LOCKS_LOADED 59u
#define MODULE_EVENT_INIT_LOCK_GROUPS 60u

// Parameter of module event 49: the type, and 1 in `registerModel` when the model is to
// be written to the model registry.
struct InitRegisterEvent {
  DWORD type;
  DWORD registerModel;
};

#define PRINTER_NAME_VALUE u"KORVPrinterName"

// FALSE only when the context cannot be created. Takes no mutex: its callers decide.
BOOL InitializePrinter(HANDLE printer, DEVMODEW *devmode, DWORD type, const PRINTER_INFO_2W *printerInfo,
                       const DRIVER_INFO_3W *driverInfo);
// TRUE when the printer was renamed since its last initialisation and the rename was handled.
BOOL HandlePrinterRename(DriverContext *ctx);
// The store (target 1 the context's user store, 0 the store in the data folder) filled
// from the driver INI: with upgrade 1 only the version, with 0 the language data of a new
// or stale store; then the printer information and the default free sizes.
BOOL FillStoreFromDriverIni(HANDLE printer, DWORD upgrade, DriverContext *ctx, DWORD target,
                            const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo);
// TRUE when the store's settings version is missing (*missing = 1) or of another hundred
// than the driver's.
BOOL IsStoreVersionStale(LPCWSTR storePath, LPCWSTR driverIniPath, DWORD *missing, DriverContext *ctx);
