// The terminal-server configuration link, declared apart from the rest of the device
// link so the platform services below it can ask it without reaching above themselves.
#pragma once

#include <driver_context.h>

BOOL IsBevlonLinkAvailable(DriverContext *ctx);
BOOL IsBevlonBidiLinkAvailable(DriverContext *ctx);
// 0 no link, 1 connected, 2 available but not connected.
DWORD GetConfigLinkState(DriverContext *ctx);
BOOL ConnectConfigLink(DriverContext *ctx);
BOOL RegisterPrinterWithConfigLink(DriverContext *ctx);
BOOL QueryConfigServerType(HANDLE printer, LPCWSTR printerName, BYTE *serverType);
BOOL GetConfigLinkPrinterKind(HANDLE printer, LPCWSTR printerName, BYTE *kind);
BOOL FetchServerPrinterData(HANDLE printer, LPCWSTR valueName, DWORD *type, BYTE *buffer, DWORD size,
                            DWORD *outSize, DWORD registryType, DWORD linkState);


// Answers tests put in front of the link: the state GetConfigLinkState reports and the
// server type QueryConfigServerType gives (serverTypeKnown FALSE: the query fails).
struct ConfigLinkAnswers {
  DWORD linkState;  // 0, 1 or 2 as above
  BOOL serverTypeKnown;
  BYTE serverType;  // e.g. 17
};
// The answers are copied; none returns to the built-in answers (no link). Tests only.
void SetConfigLinkAnswers(const ConfigLinkAnswers *answers);
