// Install stamps in the printer's store sections, and the client and configuration-server
// tests of a printer.
#include "context/install_stamps.h"

#include "devicelink/config_link.h"
#include "driver_description.h"
#include "platform/windows.h"
#include "services/driver_mutex.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"
#include "services/store_paths.h"
#include "services/terminal_server.h"


// The 14-digit local time of a stamp.
static void FormatStampTime(LPWSTR out) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Zero padding keeps the width fixed, so 09:07:03 ends the text as 090703 and stamps sort by
  // time as plain text. `out` needs room for 15 characters with the terminator.
  wsprintfW(out, u"%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
}

LPCWSTR GetDriverVersionText(void) {
  LPCWSTR text = GetDescriptionText(GetTemplateDriverDescription(), DD_VERSION_TEXT);
  // Never null, so callers can pass the result straight to WriteIniString.
  return text != nullptr ? text : u"";
}

BOOL GetStampSection(HANDLE printer, const PRINTER_INFO_2W *info, LPWSTR buffer) {
  buffer[0] = 0;
  PRINTER_INFO_2W *fetched = nullptr;
  if (info == nullptr) {
    // Only information fetched here is freed below; a caller's `info` stays the caller's.
    fetched = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    info = fetched;
  }
  GetPrinterNameFromInfo(printer, buffer, KORV_NAME_CHARS, info);
  FreeIfNotNull(fetched);
  return buffer[0] != 0 ? TRUE : FALSE;
}

BOOL HasClientNameForPrinter(HANDLE printer) {
  if (printer == nullptr) return FALSE;
  WCHAR text[KORV_NAME_CHARS];
  return ReadPrinterDataString(printer, nullptr, u"ClientName", text, KORV_NAME_CHARS) && text[0] != 0 ? TRUE : FALSE;
}

BOOL HasClientName(DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  return HasClientNameForPrinter(ctx->printer);
}

BOOL IsConfigServerClient(HANDLE printer, LPCWSTR printerName) {
  if (printer == nullptr || printerName == nullptr) return FALSE;
  BYTE serverType = 0;
  // Both the query and the type must agree; a failed query counts as not a client.
  return GetConfigServerType(printer, printerName, &serverType) && serverType == CONFIG_SERVER_TYPE_CLIENT ? TRUE
                                                                                                           : FALSE;
}

BOOL WriteInstallStamp(HANDLE printer, DWORD installType, DWORD level, const PRINTER_INFO_2W *printerInfo,
                       const DRIVER_INFO_3W *driverInfo) {
  // Counts as success, so HandlePrinterRename goes on to record the new name on such machines.
  if (!IsTerminalServerCachedForInfo(printer, driverInfo)) return TRUE;
  WCHAR stamp[32];
  WCHAR type[8];
  WCHAR section[KORV_NAME_CHARS];
  WCHAR store[MAX_PATH];
  FormatStampTime(stamp);
  // Keeps the low 16 bits, at most five digits: 0x10002 is written as "2".
  wsprintfW(type, u"%u", static_cast<unsigned>(installType & 0xFFFFu));
  GetStampSection(printer, printerInfo, section);
  BOOL result = FALSE;
  // HandlePrinterRename calls this with the mutex already held, so the lock has to nest.
  LockDriverMutex(nullptr);
  // INSTALL_STAMP_FIRST shares scope 0 with INSTALL_STAMP_SHARED and differs only in the extra
  // first-time key below.
  WORD scope = level == INSTALL_STAMP_USER ? 1 : 0;
  if (section[0] != 0 && BuildStorePathForInfo(store, 0, scope, printer, printerInfo) && store[0] != 0) {
    WriteIniString(section, STAMP_KEY_INST_TIME, stamp, store);
    if (level == INSTALL_STAMP_FIRST) WriteIniString(section, STAMP_KEY_FIRST_INST_TIME, stamp, store);
    WriteIniString(section, STAMP_KEY_INST_TYPE, type, store);
    WriteIniString(section, STAMP_KEY_INST_VERSION, GetDriverVersionText(), store);
    // TRUE tells that a section name and a store path were found; without either, nothing is
    // written.
    result = TRUE;
  }
  UnlockDriverMutex(nullptr);
  return result;
}
