// The clean-up of client-side-rendering queues ("\\CSR|..."): their sections in the
// stores, preset files and installation INI files, and their job-code registry values.
#pragma once

#include <driver_context.h>

#include "platform/registry.h"
#include "platform/win_types.h"

#define CSR_REPAIR_MARKER u"CSRIniCorrectDone"
#define CSR_NAME_PREFIX u"\\\\CSR|"

// Clean-up modes.
#define CSR_MODE_INITIALIZE 0u
#define CSR_MODE_ADD_CONNECTION 1u
#define CSR_MODE_UPGRADE 2u
#define CSR_MODE_CONVERT 3u
#define CSR_MODE_AFTER_CALLBACK 4u
#define CSR_MODE_PRINTER_VALUES 5u

// State of a store (scope 0 shared, 1 the user's): 0 missing, marked or no printer
// information; 1 failure; 2 the store exists without the marker.
DWORD GetCsrRepairState(HANDLE printer, const PRINTER_INFO_2W *info, WORD scope);
// Strips the store and its installed preset files; when all were stripped, writes the
// marker (setMarker) or deletes it. 0 done, 1 failure.
DWORD StripCsrSectionsFromStores(HANDLE printer, const PRINTER_INFO_2W *info, WORD scope, BOOL setMarker);
// which 1: the system batch INI; which 0: the printer's first-run file. 0 done, 1 failure.
DWORD StripCsrSectionsFromIni(HANDLE printer, const PRINTER_INFO_2W *info, DWORD which);
// Drops every section whose header starts a line with "[\\CSR|". The file is replaced
// only when something was dropped. FALSE when it cannot be read or replaced.
BOOL StripCsrSections(LPCWSTR path);

// Job-code values whose names begin "\\CSR|": 0 done, 1 memory failure.
DWORD DeleteCsrJobCodeUserValues(void);
DWORD DeleteCsrJobCodeDriverValues(void);
// TRUE when the key was opened and scanned.
BOOL DeleteCsrRegistryValues(LPCWSTR subkey, HKEY root);
// Job-code values named exactly as the printer: TRUE, FALSE without a name or memory.
BOOL DeleteJobCodeUserValues(LPCWSTR printerName);
BOOL DeleteJobCodeDriverValues(LPCWSTR printerName);
// TRUE when the value was deleted.
BOOL DeleteRegistryValue(LPCWSTR subkey, HKEY root, LPCWSTR valueName);

// One clean-up mode (0-5, above). 0 done, 1 without a printer handle or printer
// information; missing information is fetched and freed.
DWORD CleanupCsrEntries(HANDLE printer, const PRINTER_INFO_2W *info, BOOL setMarker, DWORD mode);
// Mode 4 without the marker, under the named mutex. 0 done, 1 nothing to work on.
DWORD CleanupCsrFiles(HANDLE printer, const PRINTER_INFO_2W *info);
// Mode 5, without the mutex. 0 done, 1 nothing to work on.
DWORD CleanupCsrUserValues(HANDLE printer, const PRINTER_INFO_2W *info);
// Vista or later and a printer name beginning (any case) "\\CSR|".
BOOL IsCsrPrinterName(HANDLE printer, const PRINTER_INFO_2W *info);
// Vista or later and no readable "printerName" under the printer's "DsSpooler" key.
BOOL IsNotDsPublishedName(HANDLE printer);
