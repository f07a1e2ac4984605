// The device-configuration query's printer-data values and its cache file. The query
// itself needs the bidirectional-communication module; without it there is no device.
#include <platform/windows.h>
#include <settings_item.h>

#include "devicelink/device_link.h"
#include "devicelink/link_settings.h"
#include "persistence/device_store.h"
#include "driver_description.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "settings/generated/setting_ids.h"

#define FEATURE_BIT_DEVICE_QUERY_OFF 37u

int ApplyBidiCacheToPrinterData(DriverContext *ctx) {
  // Every stored item of the printer; the cached device items join with the device
  // query (with no device answer cached there is nothing more to apply).
  if (ctx != nullptr) LoadPrinterSettings(ctx->printer, STORE_SCOPE_ALL, ctx);
  return 1;
}

// Whether the driver INI lets the model ask its device: "bIsBIDISupportForKORV" in the
// model's section, on unless it says 0 (and on without a driver INI).
static bool IsDeviceQueryOnForModel(DriverContext *ctx) {
  LPCWSTR ini = GetDriverIniPath(ctx);
  LPCWSTR model = GetModelName(ctx);
  if (ini == nullptr || ini[0] == 0 || model == nullptr) return true;
  return ReadIniInt(model, u"bIsBIDISupportForKORV", 1, ini) != 0;
}

int QueryDeviceOptionsSilently(DriverContext *ctx) {
  // A build without the device query, or a model whose driver INI switches it off:
  // nothing to ask, and nothing fails.
  if (IsFeatureBitSet(FEATURE_BIT_DEVICE_QUERY_OFF) || !IsDeviceQueryOnForModel(ctx)) return 1;
  // Not built yet: the device link binds the bidirectional-communication module. Without
  // it the query cannot run and fails.
  ClearLinkSetting(ctx, kQdmSystemVersion);
  ClearLinkSetting(ctx, kQdmEmulationVersion);
  return 0;
}

BOOL CanWritePrinterData(DriverContext *ctx) {
  BOOL writable = FALSE;
  if (ctx != nullptr && ctx->printer != nullptr) {
    BYTE value[4] = {};
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(ctx->printer, u"BidiFlag", &type, value, sizeof(value), &needed) == ERROR_SUCCESS &&
        needed <= sizeof(value))
      writable = SetPrinterDataW(ctx->printer, u"BidiFlag", type, value, needed) == ERROR_SUCCESS;
  }
  return writable;
}

BOOL DeleteBidiCacheSection(DriverContext *ctx) {
  BOOL result = TRUE;
  WCHAR *path = static_cast<WCHAR *>(AllocZero(KORV_PATH_CHARS * sizeof(WCHAR)));
  if (path == nullptr) {
    result = FALSE;
  } else if (ctx != nullptr) {
    BuildPathInDataDir(path, KORV_PATH_CHARS, BIDI_CACHE_FILE, ctx);
    LPCWSTR section = GetPrinterName(ctx);
    if (path[0] != 0 && section != nullptr && section[0] != 0)
      WritePrivateProfileStringW(section, nullptr, nullptr, path);
  }
  FreeIfNotNull(path);
  return result;
}

static BOOL WritePrinterValue(HANDLE printer, LPCWSTR name, DWORD type, const void *data, DWORD size) {
  return (printer != nullptr &&
          SetPrinterDataW(printer, name, type, static_cast<LPBYTE>(const_cast<void *>(data)), size) == ERROR_SUCCESS)
             ? TRUE
             : FALSE;
}

BOOL WriteBidiFlag(HANDLE printer, DWORD value, DriverContext *) {
  return WritePrinterValue(printer, u"BidiFlag", REG_BINARY, &value, sizeof(value));
}

BOOL WriteBidiExFlag(HANDLE printer, DWORD value, DriverContext *) {
  return WritePrinterValue(printer, u"BidiExFlag", REG_BINARY, &value, sizeof(value));
}

BOOL WriteBidiFunc(HANDLE printer, DWORD value, DriverContext *) {
  const BYTE byte = static_cast<BYTE>(value);
  return WritePrinterValue(printer, u"BidiFunc", REG_BINARY, &byte, sizeof(byte));
}

BOOL WriteCapabilityFlags(HANDLE printer, const DWORD *value, DriverContext *) {
  return value != nullptr ? WritePrinterValue(printer, u"QCapability", REG_DWORD, value, sizeof(*value)) : FALSE;
}
