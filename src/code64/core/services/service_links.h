// What the platform services ask of the folders above them (a setting's raw value, the
// description's resource-library name, the configuration link), as a table of function
// pointers those folders fill when the core is set up. Unfilled entries give the answers
// of a context without settings, description or link.
#pragma once

#include <driver_context.h>

struct ServiceLinks {
  ULONGLONG (*readSetting)(DriverContext *ctx, DWORD id);  // the raw value, 0 without settings
  const WCHAR *(*uiResDllName)(DriverContext *ctx);         // the loaded description's, or none
  BOOL (*isBevlonLinkAvailable)(DriverContext *ctx);
  BOOL (*isBevlonBidiLinkAvailable)(DriverContext *ctx);
  BOOL (*getConfigLinkPrinterKind)(HANDLE printer, LPCWSTR printerName, BYTE *kind);
};

// The table is not copied and must outlive its use; none empties it.
void SetServiceLinks(const ServiceLinks *links);

// The calls through the table, each with the unfilled answer.
ULONGLONG LinkedSettingRaw(DriverContext *ctx, DWORD id);
const WCHAR *LinkedUiResDllName(DriverContext *ctx);
BOOL LinkedBevlonLinkAvailable(DriverContext *ctx);
BOOL LinkedBevlonBidiLinkAvailable(DriverContext *ctx);
BOOL LinkedConfigLinkPrinterKind(HANDLE printer, LPCWSTR printerName, BYTE *kind);
