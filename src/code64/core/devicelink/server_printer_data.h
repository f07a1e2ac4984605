// One printer-data value of the configuration server's printer, read through a bound
// link and kept locally; the printer-configuration load pass asks it in its server mode.
#pragma once

#include "platform/windows.h"
#include "plugin_interfaces.h"

// TRUE when the server's "PrinterDriverData" value `valueName` came with exactly
// `expected` bytes: it is then stored in the local printer data under the same name with
// `registryType`, copied to `buffer`, and its type and size returned. FALSE otherwise
// (also without a link), with nothing changed.
BOOL FetchServerPrinterData(HANDLE printer, LPCWSTR valueName, DWORD *type, BYTE *buffer, DWORD expected,
                            DWORD *outSize, DWORD registryType, ConfigServerLink *link);
