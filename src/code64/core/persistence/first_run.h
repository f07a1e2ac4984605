// The first-run file: per printer, the display language, default paper, unit and user
// code that the next context built for the printer takes once, else the locale's defaults;
// and the per-user default folders of job-merge and preview files.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

#define FIRST_RUN_FILE u"QV0UC170.ini"
#define FIRST_RUN_KEY_DONE u"KorvInstDone"
#define FIRST_RUN_KEY_LANGUAGE u"DispLang"
#define FIRST_RUN_KEY_PAPER u"DefPaper"
#define FIRST_RUN_KEY_UNIT u"DefUnit"
#define FIRST_RUN_KEY_USER_CODE u"UserCode"
#define FIRST_RUN_KEY_USER_CODE_FIXED u"UserCodeFIX"
#define FIRST_RUN_KEY_USER_CODE_STRING u"UserCodeString"
// The most recently used user code, for printers without one of their own.
#define FIRST_RUN_MRU_SECTION u"TARVO UserCode"
#define FIRST_RUN_KEY_MRU_USER_CODE u"MRUUserCode"

// DEVMODE paper codes of the locale rule.
#define FIRST_RUN_PAPER_LETTER 1u
#define FIRST_RUN_PAPER_A4 9u

// Pending values applied, or the derived ones; the language fixed against the driver
// file's; settings 169, 170, 171, 172 and 8 set. A none name means the context's printer.
void ApplyFirstRunDefaults(LPCWSTR printerName, DriverContext *ctx);
// TRUE when the file held pending values: they are in the work area, the file is marked.
BOOL ReadFirstRunIni(LPCWSTR printerName, DriverContext *ctx);
// Language, paper, unit and country from the system into the work area.
void DeriveFirstRunDefaults(LPCWSTR printerName, DriverContext *ctx);
// The context's values written as pending and read back at once.
BOOL WriteFirstRunIni(LPCWSTR printerName, DriverContext *ctx);
// Mode 0: the user code (when in use and not empty, else cleared); mode 2: cleared flags.
BOOL WriteFirstRunUserCode(LPCWSTR printerName, DWORD mode, DriverContext *ctx);
// 1, 2 or 5 by the first character of the user's LOCALE_ICOUNTRY, else 0.
WORD GetLocaleCountryCode(DriverContext *ctx);
// The locale rule into the work area and qdmLocaleID.
void ApplyLocaleCountryDefaults(DriverContext *ctx);
// The store's "DrvDefJobMergePath" and "DrvDefPreviewPath" under the user's data folder.
BOOL WriteUserDefaultPaths(HANDLE printer);
// The first-run file's path (empty when the data folder cannot be had).
LPWSTR GetFirstRunIniPath(DriverContext *ctx, LPWSTR buffer, DWORD size);
