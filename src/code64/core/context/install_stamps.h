// Install stamps in the printer's store sections and the tests of a client or
// configuration-server printer that printer initialisation and the per-user check share.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Stamp levels: the shared store, the user store, the shared store with the first stamp.
#define INSTALL_STAMP_SHARED 0u
#define INSTALL_STAMP_USER 1u
#define INSTALL_STAMP_FIRST 2u

// Install types recorded with a stamp.
#define INSTALL_TYPE_INIT 1u
#define INSTALL_TYPE_REFRESH 2u
#define INSTALL_TYPE_BATCH 3u

#define STAMP_KEY_INST_TIME u"DrvInstTime"
#define STAMP_KEY_FIRST_INST_TIME u"DrvFirstInstTime"
#define STAMP_KEY_INST_TYPE u"DrvInstType"
#define STAMP_KEY_INST_VERSION u"DrvInstVersion"
#define STAMP_TIME_CHARS 14u

// The stamp keys of `level` in the printer's section, written under the mutex; TRUE
// without writing when the machine is not a terminal server.
BOOL WriteInstallStamp(HANDLE printer, DWORD installType, DWORD level, const PRINTER_INFO_2W *printerInfo,
                       const DRIVER_INFO_3W *driverInfo);
// Printer data "ClientName" reads and is not empty.
BOOL HasClientName(DriverContext *ctx);
BOOL HasClientNameForPrinter(HANDLE printer);
// The terminal-server configuration link answers server type 17 for the printer.
BOOL IsConfigServerClient(HANDLE printer, LPCWSTR printerName);

// The printer's section name (the printer name of the given or fetched information);
// FALSE when it is empty. `buffer` holds KORV_NAME_CHARS characters.
BOOL GetStampSection(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer);
// The driver's version text from its description ("" without one).
LPCWSTR GetDriverVersionText(void);
