// Named printer-data values that record the printer's files and names, the print-log
// defaults and the add-on and custom set-up switches of the machine-wide registry keys.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"
#include "services/printer_data.h"

#define KORV_PRINT_LOG_KEY u"Software\\TARVO\\PrintLog"
#define KORV_CUSTOM_SETUP_KEY u"Software\\TARVO\\KorvDrvCustomSetup"
#define KORV_DEFAULT_MAX_LOG_FILE_SIZE 64u

// "SPLUserModePrinterDriver" and "DriverIniFileName" (each without its NUL, when the
// description names the file), then the rendering library's and the extra driver file's
// names; TRUE when the first two writes succeeded.
BOOL WriteDriverFileNameValues(HANDLE printer, DriverContext *ctx);
// "DriverGRFileName": FALSE without a driver file name, else TRUE whatever the write gives.
BOOL WriteGraphicsFileNameValue(DriverContext *ctx);
// "DriverEDFileName" from the driver INI (empty when absent); TRUE when written.
BOOL WriteExtraDriverFileNameValue(DriverContext *ctx);
// "HelpFileName": FALSE without a help file name, else TRUE whatever the write gives.
BOOL WriteHelpFileNameValue(DriverContext *ctx);
// The print-log defaults, and with `flag` also "LogFileName" (the driver file's name with
// the extension "log"); FALSE only when the flag is set and there is no driver file name.
BOOL WriteLogFileNameValue(BOOL flag, DriverContext *ctx);
// Writes "LogFileDirectory" and "MaxLogFileSize" where they cannot be read; TRUE.
BOOL EnsurePrintLogSettings(DriverContext *ctx);
// The file-name part of the driver's rendering library / help file (level-3 driver
// information) into `buffer` of MAX_PATH characters; FALSE without one.
BOOL GetDriverFileName(DWORD reserved1, LPWSTR buffer, DWORD reserved2, DriverContext *ctx);
BOOL GetDriverHelpFileName(DWORD reserved1, LPWSTR buffer, DWORD reserved2, DriverContext *ctx);
// "HelpFileName" of the context's printer into `size` bytes.
BOOL ReadHelpFileNameValue(LPWSTR buffer, DWORD size, DriverContext *ctx);
// "KORVPrinterName" / "DriverName" from `info`, or from the printer's own level-2
// information when `info` is none; FALSE when none can be had or the write fails.
BOOL WritePrinterNameValue(HANDLE printer, const PRINTER_INFO_2W *info);
BOOL WriteDriverNameValue(HANDLE printer, const PRINTER_INFO_2W *info);
// "KORVPrinterName" into `buffer` (261 characters), or into the context's printer name
// when `buffer` is none; TRUE when read.
BOOL ReadPrinterNameValue(HANDLE printer, LPWSTR buffer, DriverContext *ctx);

// TRUE when the custom set-up switch is on (its value's first 16-bit unit is 1).
BOOL IsSaveDeviceSetupOn(DriverContext *ctx);
