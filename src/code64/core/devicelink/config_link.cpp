// The terminal-server configuration link. Its two link modules are bound by the device
// link; until then no link is configured, so every test answers "no link".
#include "devicelink/config_link.h"

BOOL IsBevlonLinkAvailable(DriverContext *) { return FALSE; }

BOOL IsBevlonBidiLinkAvailable(DriverContext *) { return FALSE; }

DWORD GetConfigLinkState(DriverContext *) { return 0; }

BOOL ConnectConfigLink(DriverContext *) { return FALSE; }

BOOL RegisterPrinterWithConfigLink(DriverContext *) { return FALSE; }

BOOL QueryConfigServerType(HANDLE, LPCWSTR, BYTE *) { return FALSE; }

BOOL GetConfigLinkPrinterKind(HANDLE, LPCWSTR, BYTE *) { return FALSE; }

BOOL FetchServerPrinterData(HANDLE, LPCWSTR, DWORD *, BYTE *, DWORD, DWORD *, DWORD, DWORD) { return FALSE; }
