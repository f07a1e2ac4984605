// The terminal-server configuration link: the switch and the module binding, the link
// state in printer data, the connection sequences that fetch the server's files, printer
// data and DEVMODE, and the application of what was fetched.
#pragma once

#include <driver_context.h>

#define CONFIG_LINK_STATE_OFF 0u        // not a terminal server, or no link
#define CONFIG_LINK_STATE_CONNECTED 1u  // printer data "BevlonConnection" is 1
#define CONFIG_LINK_STATE_AVAILABLE 2u  // a link is possible, not yet made

#define CONFIG_SERVER_SWITCH_KEY u"Software\\TARVO\\Vornex Printer Driver"
#define CONFIG_SERVER_MODULE_EXTENDED u"QMBIDISS.dll"
#define CONFIG_SERVER_MODULE_BASIC u"BEVLONSV.dll"
#define CONFIG_SERVER_TYPE_CLIENT 17u
#define CONFIG_SERVER_TYPE_DEVMODE 18u
#define CONFIG_SERVER_TYPE_NO_CONNECTION 19u

// The switch (value 1) and the module file in the system folder; the extended link with
// feature bit 7, else the basic one with bit 0, else never.
// The printer name as a folder name: the characters a folder name cannot hold are dropped;
// FALSE (and `out` empty) when nothing is left or only dots.
BOOL StripPrinterName(LPCWSTR name, LPWSTR out, size_t size);
BOOL IsConfigServerEnabled(DriverContext *ctx);
BOOL IsConfigServerEnabledForMachine(void);
// A terminal server with the link enabled.
BOOL IsConfigServerActive(DriverContext *ctx);
BOOL IsConfigServerActiveForPrinter(HANDLE printer);
// CONFIG_LINK_STATE_*.
DWORD GetConfigServerLinkState(DriverContext *ctx);
// State 0: FALSE; 1: TRUE; 2: the link is made now (extended, basic).
BOOL ConnectConfigServerEx(DriverContext *ctx);
BOOL ConnectConfigServer(DriverContext *ctx);
// The server's DEVMODE (only a type-18 server, only at the driver's full size) into
// `devmode` (KORV_DEVMODE_TOTAL_SIZE bytes); the type as the module gave it, 19 included.
BOOL FetchServerDevmode(DriverContext *ctx, BYTE *devmode, DWORD *serverType);
// Clears what the server saved for the printer; FALSE also for a type-19 server.
BOOL ClearServerSavedInformation(DriverContext *ctx);
// The server type of a printer name as the module answers it (not mapped).
BOOL GetConfigServerType(HANDLE printer, LPCWSTR printerName, BYTE *serverType);
// The fetched device-query cache file applied: the printer's cache section replaced, or
// deleted when the server's section holds no "BidiFlag". TRUE.
BOOL ApplyFetchedBidiCache(LPCWSTR path, ConfigServerLink *link, DriverContext *ctx);
// The per-user synchronisation from the fetched files.
BOOL SyncFromConfigServer(DriverContext *ctx, const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo);

// The per-user check the synchronisation starts with (the user's installation state and
// settings), filled in by the context, which owns it. None: the check fails.
typedef BOOL (*ConfigLinkUserCheckFn)(DriverContext *ctx, const PRINTER_INFO_2W *printerInfo,
                                      const DRIVER_INFO_3W *driverInfo);
void SetConfigLinkUserCheck(ConfigLinkUserCheckFn check);
