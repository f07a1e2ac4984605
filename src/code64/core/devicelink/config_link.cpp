// The terminal-server configuration link.
// Not built yet: the device link binds its two link modules. Until then no link is
// configured, so every test answers "no link".
#include "devicelink/config_link.h"

BOOL IsBevlonLinkAvailable(DriverContext *) { return FALSE; }

BOOL IsBevlonBidiLinkAvailable(DriverContext *) { return FALSE; }

DWORD GetConfigLinkState(DriverContext *) { return 0; }

BOOL ConnectConfigLink(DriverContext *) { return FALSE; }

BOOL RegisterPrinterWithConfigLink(DriverContext *) { return FALSE; }

BOOL QueryConfigServerType(HANDLE, LPCWSTR, BYTE *) { return FALSE; }

BOOL GetConfigLinkPrinterKind(HANDLE, LPCWSTR, BYTE *) { return FALSE; }

BOOL FetchServerPrinterData(HANDLE, LPCWSTR, DWORD *, BYTE *, DWORD, DWORD *, DWORD, DWORD) { return FALSE; }
