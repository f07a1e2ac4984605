// Named printer-data values of the printer's files and names, the print-log defaults and
// the add-on and custom set-up switches.
#include "persistence/named_values.h"

#include <cstring>

#include "driver_description.h"
#include "platform/windows.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "services/spooler_info.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"

// Stores file and printer names as printer-data values and fills in machine-wide print-log
// defaults. The names come from the spooler's driver and printer information, the driver
// description and the driver INI. Several writers build their text in the context's one scratch
// buffer before storing it, so each overwrites what the previous one left there. The log file name
// is derived from the driver file name, after the log defaults have been put in place.
#define EXTRA_NAME_CHARS 26u  // "DriverEDFileName": at most 25 characters and the NUL
#define LOG_DIRECTORY_BYTES 520u
#define SWITCH_BYTES 520u

static HANDLE PrinterOf(DriverContext *ctx) { return ctx != nullptr ? ctx->printer : nullptr; }

// Writes `text` as REG_SZ with its NUL.
static BOOL WriteTextWithNul(HANDLE printer, LPCWSTR text, LPCWSTR name) {
  // The size is in bytes and includes the NUL: "abc" is written as (3 + 1) * 2 = 8 bytes.
  return SetPrinterDataString(printer, text, (DWORD)((WideTextLength(text) + 1) * sizeof(WCHAR)), name);
}

// The text after the last backslash of `path` into `buffer` (MAX_PATH characters).
static BOOL CopyFileNamePart(LPCWSTR path, LPWSTR buffer) {
  // "C:\drv\a.dll" gives "a.dll". A path without a backslash fails and leaves the buffer alone;
  // one that ends in a backslash succeeds with an empty name.
  if (path == nullptr) return FALSE;
  LPCWSTR slash = nullptr;
  for (LPCWSTR p = path; *p != 0; ++p) {
    if (*p == u'\\') slash = p;
  }
  // A name that would not fit with its NUL is refused instead of being cut, so the longest
  // accepted has MAX_PATH - 1 characters.
  if (slash == nullptr || WideTextLength(slash + 1) >= MAX_PATH) return FALSE;
  CopyWideBounded(buffer, MAX_PATH, slash + 1);
  return TRUE;
}

// One member of the printer's level-3 driver information: 0 the driver path, 1 the help file.
static BOOL DriverInfoFileName(LPWSTR buffer, DriverContext *ctx, int which) {
  if (buffer == nullptr || ctx == nullptr) return FALSE;
  // Cleared first, so the buffer holds an empty string whenever the lookup fails.
  buffer[0] = 0;
  DRIVER_INFO_3W *info = static_cast<DRIVER_INFO_3W *>(GetPrinterDriverInfo(ctx->printer, 3));
  BOOL ok = FALSE;
  if (info != nullptr) ok = CopyFileNamePart(which == 0 ? info->pDriverPath : info->pHelpFile, buffer);
  // The path strings lie inside this block, so the name has to be copied out before it is freed.
  FreeIfNotNull(info);
  return ok;
}

// The two unnamed parameters are ignored. The buffer must hold MAX_PATH characters whatever size
// is passed.
BOOL GetDriverFileName(DWORD, LPWSTR buffer, DWORD, DriverContext *ctx) { return DriverInfoFileName(buffer, ctx, 0); }

BOOL GetDriverHelpFileName(DWORD, LPWSTR buffer, DWORD, DriverContext *ctx) {
  return DriverInfoFileName(buffer, ctx, 1);
}

BOOL WriteGraphicsFileNameValue(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  LPWSTR name = ctx->work->scratchText;
  if (!GetDriverFileName(0, name, 0, ctx)) return FALSE;
  // The result of the write is not passed on: TRUE means that the file name was found.
  WriteTextWithNul(ctx->printer, name, u"DriverGRFileName");
  return TRUE;
}

BOOL WriteExtraDriverFileNameValue(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  LPWSTR name = ctx->work->scratchText;
  // Without a driver INI path the name stays empty, and the value is then written as an empty
  // string.
  name[0] = 0;
  LPCWSTR ini = GetDriverIniPath(ctx);
  if (ini != nullptr && ini[0] != 0) {
    ReadIniString(u"DriversFileName", u"DriverEDFileName", u"", name, EXTRA_NAME_CHARS, ini);
  }
  name[EXTRA_NAME_CHARS - 1] = 0;
  // Here the result is that of the write itself, unlike in WriteGraphicsFileNameValue.
  return WriteTextWithNul(ctx->printer, name, u"DriverEDFileName");
}

// The two description names go to `printer`, while the graphics and extra names go to the
// context's own printer. Only the first two affect the result.
BOOL WriteDriverFileNameValues(HANDLE printer, DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  const DriverDescription *description = GetContextDescription(ctx);
  BOOL ok = TRUE;
  const struct {
    int slot;
    LPCWSTR name;
  } kFiles[] = {{DD_SPOOL_MODULE, u"SPLUserModePrinterDriver"}, {DD_STORE_FILE, u"DriverIniFileName"}};
  for (const auto &file : kFiles) {
    LPCWSTR text = GetDescriptionText(description, file.slot);
    // A name the description does not have is skipped and is not a failure.
    if (text == nullptr || text[0] == 0) continue;
    // These two are read back by byte count: twice the length, no NUL.
    if (!SetPrinterDataString(printer, text, (DWORD)(WideTextLength(text) * sizeof(WCHAR)), file.name)) ok = FALSE;
  }
  WriteGraphicsFileNameValue(ctx);
  WriteExtraDriverFileNameValue(ctx);
  return ok;
}

BOOL WriteHelpFileNameValue(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  LPWSTR name = ctx->work->scratchText;
  if (!GetDriverHelpFileName(0, name, 0, ctx)) return FALSE;
  WriteTextWithNul(ctx->printer, name, u"HelpFileName");
  return TRUE;
}

// Fills in only what is absent, so settings already made on the machine are kept. The result is
// TRUE even if a default could not be written.
BOOL EnsurePrintLogSettings(DriverContext *) {
  WCHAR buffer[LOG_DIRECTORY_BYTES / sizeof(WCHAR)];
  std::memset(buffer, 0, sizeof buffer);
  // An empty stored directory is treated like a missing one and replaced.
  if (!ReadMachineRegValue(KORV_PRINT_LOG_KEY, u"LogFileDirectory", buffer, sizeof buffer) || buffer[0] == 0) {
    WCHAR folder[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(folder, MAX_PATH);
    // GetWindowsDirectoryW returns 0 on failure and the needed size when the buffer is too small,
    // so both ends are checked. A folder of "C:\Windows" gives "C:\Windows\temp\PrintLog".
    if (n != 0 && n < MAX_PATH &&
        JoinWideBounded(buffer, LOG_DIRECTORY_BYTES / sizeof(WCHAR), folder, u"\\", u"temp\\PrintLog")) {
      WriteMachineRegValue(KORV_PRINT_LOG_KEY, u"LogFileDirectory", buffer,
                           (DWORD)((WideTextLength(buffer) + 1) * sizeof(WCHAR)), REG_SZ);
    }
  }
  std::memset(buffer, 0, sizeof buffer);
  // Only the success of the read counts here, so a stored size of 0 is left as it is.
  if (!ReadMachineRegValue(KORV_PRINT_LOG_KEY, u"MaxLogFileSize", buffer, sizeof buffer)) {
    const DWORD size = KORV_DEFAULT_MAX_LOG_FILE_SIZE;
    WriteMachineRegValue(KORV_PRINT_LOG_KEY, u"MaxLogFileSize", &size, sizeof size, REG_DWORD);
  }
  return TRUE;
}

BOOL WriteLogFileNameValue(BOOL flag, DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  // Runs before the flag is looked at, so the log defaults are set up even when no file name is
  // wanted.
  EnsurePrintLogSettings(ctx);
  if (!flag) return TRUE;
  LPWSTR name = ctx->work->scratchText;
  if (!GetDriverFileName(0, name, 0, ctx)) return FALSE;
  // Cut just after the last "." (a name without one is cut to nothing) and add "log".
  size_t cut = 0;
  // For "abc.drv" the cut is 4, which leaves "abc." and then "abc.log". With several dots only the
  // last part is replaced, so "a.b.dll" becomes "a.b.log".
  for (size_t i = 0; name[i] != 0; ++i) {
    if (name[i] == u'.') cut = i + 1;
  }
  name[cut] = 0;
  // The name is both the output and the first part, so JoinWideBounded has to keep accepting the
  // same buffer for both.
  JoinWideBounded(name, KORV_SCRATCH_CHARS, name, u"log");
  WriteTextWithNul(ctx->printer, name, u"LogFileName");
  return TRUE;
}

BOOL ReadHelpFileNameValue(LPWSTR buffer, DWORD size, DriverContext *ctx) {
  return ReadPrinterHelpFileNameValue(buffer, size, PrinterOf(ctx));
}

// Writes one text member of the printer's level-2 information (fetched when `info` is none).
static BOOL WriteInfoText(HANDLE printer, const PRINTER_INFO_2W *info, LPCWSTR name, bool driverName) {
  // Remembers what was fetched here, so that only this block is freed and a structure passed in
  // stays with the caller.
  PRINTER_INFO_2W *fetched = nullptr;
  if (info == nullptr) {
    fetched = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    info = fetched;
  }
  BOOL ok = FALSE;
  if (info != nullptr) {
    LPCWSTR text = driverName ? info->pDriverName : info->pPrinterName;
    // A null member writes nothing and gives FALSE.
    if (text != nullptr) ok = WriteTextWithNul(printer, text, name);
  }
  FreeIfNotNull(fetched);
  return ok;
}

BOOL WritePrinterNameValue(HANDLE printer, const PRINTER_INFO_2W *info) {
  return WriteInfoText(printer, info, u"KORVPrinterName", false);
}

BOOL WriteDriverNameValue(HANDLE printer, const PRINTER_INFO_2W *info) {
  return WriteInfoText(printer, info, u"DriverName", true);
}

BOOL ReadPrinterNameValue(HANDLE printer, LPWSTR buffer, DriverContext *ctx) {
  // A null buffer sends the name to the context's work area; with a buffer of its own the caller
  // may pass a null context.
  if (buffer == nullptr) {
    if (ctx == nullptr || ctx->work == nullptr) return FALSE;
    buffer = ctx->work->printerName;
  }
  return ReadPrinterNameValueByHandle(printer, buffer);
}


BOOL IsSaveDeviceSetupOn(DriverContext *) {
  WORD units[SWITCH_BYTES / sizeof(WORD)];
  // A failed read leaves zeros behind, so a missing value counts as off without a check of the
  // result.
  std::memset(units, 0, sizeof units);
  ReadMachineRegValue(KORV_CUSTOM_SETUP_KEY, u"SaveDeviceSetup", units, sizeof units);
  // Only the first 16 bits are compared. A DWORD of 1 has 1 in its low word and is on; the text
  // "1" starts with 0x31 and is off.
  return units[0] == 1 ? TRUE : FALSE;
}
