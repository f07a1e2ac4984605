// The settings API's frame: the internal operations the exports and the handlers share
// (last error, driver INI reads, the context's printer).
#pragma once

#include <cstdint>

#include "api_state.h"
#include "driver_context.h"
#include "platform/windows.h"

#define API_ERROR_NONE 0
#define API_ERROR_UNAVAILABLE 2
#define API_ERROR_FAILED 100

// The section and keys of the driver INI that the settings API reads.
#define API_INI_SECTION u"KORVAPI"
#define API_INI_KEY_LEVEL u"KORVAPIVer"
#define API_INI_KEY_FUNCTIONS u"KORVAPIFunc1"
// Resource string naming the settings API's quality entry.
#define API_QUALITY_NAME_STRING 922u
#define API_QUALITY_SLOT 128u

// Records `code` as the handle's last error: 1, or 0 (nothing recorded) for a handle that
// is not open or at level 8 or below.
int32_t ApiSetLastError(int32_t handle, int32_t code);
// The integer of a key of the printer's driver INI, or -1 when the key, the file or the
// path is missing (printer name in the ANSI code page).
int32_t ReadApiIniInt(const char *printerName, LPCWSTR section, LPCWSTR key);
// The driver INI's path for an open printer into `buffer` (`size` characters, at least
// MAX_PATH); empty when it cannot be made.
void GetApiDriverIniPath(HANDLE printer, LPWSTR buffer, DWORD size);
// The integer of a key of the driver INI, 0 when missing or without a path.
int32_t ReadDriverIniInt(HANDLE printer, LPCWSTR section, LPCWSTR key);
// TRUE when "KORVAPIFunc1" of the context's printer has any bit of `mask`.
BOOL IsApiFunctionEnabled(DriverContext *ctx, DWORD mask);
// The per-user store holds the settings API's own watermark (slot 256): its section has a
// non-empty "qdmWmKind".
bool HasStoredApiWatermark(DriverContext *ctx);
// Opens the context's printer by its stored name; the handle becomes the context's printer
// and owner. FALSE without a context, work area or name, or when it does not open.
BOOL OpenContextPrinter(DriverContext *ctx, HANDLE *printer, PRINTER_DEFAULTSW *defaults);
void CloseContextPrinter(HANDLE printer);
// The name QualityList128 takes from QualityList0: the character before the last '.'
// replaced by 'y' ('z' when it already is 'y'); FALSE (nothing written) when the name has no
// '.' after its first character.
BOOL DeriveApiQualityName(LPCWSTR source, LPWSTR derived, DWORD capacity);
