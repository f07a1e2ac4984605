// Spooler services of the stand-in Windows: printers, drivers, printer data and forms.
#pragma once

#include "platform/win_types.h"
#include "platform/registry.h"

// ---- Printer access rights (PRINTER_DEFAULTSW::DesiredAccess) ----
#define SERVER_ACCESS_ADMINISTER 0x00000001u
#define SERVER_ACCESS_ENUMERATE 0x00000002u
#define PRINTER_ACCESS_ADMINISTER 0x00000004u
#define PRINTER_ACCESS_USE 0x00000008u
#define PRINTER_ACCESS_MANAGE_LIMITED 0x00000040u
#define PRINTER_ALL_ACCESS 0x000F000Cu
#define PRINTER_READ 0x00020008u
#define PRINTER_WRITE 0x00020008u
#define PRINTER_EXECUTE 0x00020008u

// ---- Printer attributes ----
#define PRINTER_ATTRIBUTE_QUEUED 0x00000001u
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002u
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004u
#define PRINTER_ATTRIBUTE_SHARED 0x00000008u
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010u
#define PRINTER_ATTRIBUTE_HIDDEN 0x00000020u
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040u
#define PRINTER_ATTRIBUTE_ENABLE_DEVQ 0x00000080u
#define PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS 0x00000100u
#define PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST 0x00000200u
#define PRINTER_ATTRIBUTE_WORK_OFFLINE 0x00000400u
#define PRINTER_ATTRIBUTE_ENABLE_BIDI 0x00000800u
#define PRINTER_ATTRIBUTE_RAW_ONLY 0x00001000u
#define PRINTER_ATTRIBUTE_PUBLISHED 0x00002000u

// ---- Printer status ----
#define PRINTER_STATUS_PAUSED 0x00000001u
#define PRINTER_STATUS_ERROR 0x00000002u
#define PRINTER_STATUS_PENDING_DELETION 0x00000004u
#define PRINTER_STATUS_PAPER_JAM 0x00000008u
#define PRINTER_STATUS_PAPER_OUT 0x00000010u
#define PRINTER_STATUS_OFFLINE 0x00000080u
#define PRINTER_STATUS_BUSY 0x00000200u
#define PRINTER_STATUS_PRINTING 0x00000400u

// ---- Directory publication (PRINTER_INFO_7W::dwAction) ----
#define DSPRINT_PUBLISH 0x00000001u
#define DSPRINT_UPDATE 0x00000002u
#define DSPRINT_UNPUBLISH 0x00000004u
#define DSPRINT_REPUBLISH 0x00000008u
#define DSPRINT_PENDING 0x80000000u

// ---- EnumPrintersW flags ----
#define PRINTER_ENUM_DEFAULT 0x00000001u
#define PRINTER_ENUM_LOCAL 0x00000002u
#define PRINTER_ENUM_CONNECTIONS 0x00000004u
#define PRINTER_ENUM_FAVORITE 0x00000004u
#define PRINTER_ENUM_NAME 0x00000008u
#define PRINTER_ENUM_REMOTE 0x00000010u
#define PRINTER_ENUM_SHARED 0x00000020u
#define PRINTER_ENUM_NETWORK 0x00000040u
#define PRINTER_ENUM_ICON8 0x00800000u

// ---- Forms ----
#define FORM_USER 0x00000000u
#define FORM_BUILTIN 0x00000001u
#define FORM_PRINTER 0x00000002u

// ---- Job status ----
#define JOB_STATUS_PAUSED 0x00000001u
#define JOB_STATUS_ERROR 0x00000002u
#define JOB_STATUS_DELETING 0x00000004u
#define JOB_STATUS_SPOOLING 0x00000008u
#define JOB_STATUS_PRINTING 0x00000010u
#define JOB_STATUS_OFFLINE 0x00000020u
#define JOB_STATUS_PRINTED 0x00000080u

// The one environment drivers are installed for, and the folder they live in.
#define KORV_SPOOL_ENVIRONMENT u"Windows x64"
#define KORV_DRIVER_DIRECTORY u"C:\\Windows\\system32\\spool\\drivers\\x64"
#define KORV_DRIVER_VERSION_DIRECTORY u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\"


typedef struct _PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  LPDEVMODEW pDevMode;
  ACCESS_MASK DesiredAccess;
} PRINTER_DEFAULTSW, *PPRINTER_DEFAULTSW, *LPPRINTER_DEFAULTSW;
static_assert(sizeof(PRINTER_DEFAULTSW) == 24);

typedef struct _PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
} PRINTER_INFO_1W, *PPRINTER_INFO_1W, *LPPRINTER_INFO_1W;
static_assert(sizeof(PRINTER_INFO_1W) == 32);

typedef struct _PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
} PRINTER_INFO_4W, *PPRINTER_INFO_4W, *LPPRINTER_INFO_4W;
static_assert(sizeof(PRINTER_INFO_4W) == 24);

typedef struct _PRINTER_INFO_5W {
  LPWSTR pPrinterName;
  LPWSTR pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
} PRINTER_INFO_5W, *PPRINTER_INFO_5W, *LPPRINTER_INFO_5W;
static_assert(sizeof(PRINTER_INFO_5W) == 32);

typedef struct _PRINTER_INFO_7W {
  LPWSTR pszObjectGUID;
  DWORD dwAction;
} PRINTER_INFO_7W, *PPRINTER_INFO_7W, *LPPRINTER_INFO_7W;
static_assert(sizeof(PRINTER_INFO_7W) == 16);

// Level 8 is the printer's default DEVMODE, level 9 the calling user's own one.
typedef struct _PRINTER_INFO_8W {
  LPDEVMODEW pDevMode;
} PRINTER_INFO_8W, *PPRINTER_INFO_8W, *LPPRINTER_INFO_8W;
static_assert(sizeof(PRINTER_INFO_8W) == 8);
typedef struct _PRINTER_INFO_9W {
  LPDEVMODEW pDevMode;
} PRINTER_INFO_9W, *PPRINTER_INFO_9W, *LPPRINTER_INFO_9W;
static_assert(sizeof(PRINTER_INFO_9W) == 8);

typedef PRINTER_INFO_1W PRINTER_INFO_1;
typedef PRINTER_INFO_4W PRINTER_INFO_4;
typedef PRINTER_INFO_5W PRINTER_INFO_5;
typedef PRINTER_INFO_7W PRINTER_INFO_7;
typedef PRINTER_INFO_8W PRINTER_INFO_8;
typedef PRINTER_INFO_9W PRINTER_INFO_9;

typedef struct _DRIVER_INFO_1W {
  LPWSTR pName;
} DRIVER_INFO_1W, *PDRIVER_INFO_1W, *LPDRIVER_INFO_1W;

typedef struct _DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
} DRIVER_INFO_2W, *PDRIVER_INFO_2W, *LPDRIVER_INFO_2W;
typedef DRIVER_INFO_2W DRIVER_INFO_2;
static_assert(sizeof(DRIVER_INFO_2W) == 48);
static_assert(offsetof(DRIVER_INFO_2W, pDriverPath) == 24);

typedef struct _FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  SIZEL Size;            // thousandths of a millimetre
  RECTL ImageableArea;   // thousandths of a millimetre
} FORM_INFO_1W, *PFORM_INFO_1W, *LPFORM_INFO_1W;
typedef FORM_INFO_1W FORM_INFO_1;
static_assert(sizeof(FORM_INFO_1W) == 40);
static_assert(offsetof(FORM_INFO_1W, Size) == 16);

typedef struct _JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
} JOB_INFO_1W, *PJOB_INFO_1W, *LPJOB_INFO_1W;
typedef JOB_INFO_1W JOB_INFO_1;
static_assert(sizeof(JOB_INFO_1W) == 96);
static_assert(offsetof(JOB_INFO_1W, pUserName) == 24);
static_assert(offsetof(JOB_INFO_1W, Submitted) == 76);

typedef struct _JOB_INFO_2W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pNotifyName;
  LPWSTR pDatatype;
  LPWSTR pPrintProcessor;
  LPWSTR pParameters;
  LPWSTR pDriverName;
  LPDEVMODEW pDevMode;
  LPWSTR pStatus;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD TotalPages;
  DWORD Size;
  SYSTEMTIME Submitted;
  DWORD Time;
  DWORD PagesPrinted;
} JOB_INFO_2W, *PJOB_INFO_2W, *LPJOB_INFO_2W;
typedef JOB_INFO_2W JOB_INFO_2;
static_assert(sizeof(JOB_INFO_2W) == 160);
static_assert(offsetof(JOB_INFO_2W, pDevMode) == 80);
static_assert(offsetof(JOB_INFO_2W, Status) == 104);

// ---- Printers ----
// A printer is named exactly as installed ("Laser", "\\SRV01\Laser", "\\CSR|SRV01\Laser"),
// matched without regard to case. Every open gives a distinct handle. Access: the
// DesiredAccess of the defaults, or, when none is asked for, PRINTER_ALL_ACCESS for an
// administrator and PRINTER_ACCESS_USE for anyone else; a user who is no administrator
// asking for PRINTER_ACCESS_ADMINISTER is refused (ERROR_ACCESS_DENIED). Changing the
// printer (SetPrinterW, SetPrinterData*, DeletePrinterData*) needs PRINTER_ACCESS_ADMINISTER.
// Unknown name: FALSE, ERROR_INVALID_PRINTER_NAME.
KORVAPI BOOL WINAPI OpenPrinterW(LPCWSTR printerName, LPHANDLE printer, LPPRINTER_DEFAULTSW defaults);
KORVAPI BOOL WINAPI ClosePrinter(HANDLE printer);

// The printer's stored default DEVMODE, without a window or the driver: mode 0 answers its
// size (-1 for a closed handle or none stored, ERROR_INVALID_HANDLE / ERROR_FILE_NOT_FOUND);
// DM_OUT_BUFFER copies it into `out` and answers IDOK (1); `in` and the other mode bits are
// not used. `deviceName` and `window` are not read.
KORVAPI LONG WINAPI DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW out,
                                        PDEVMODEW in, DWORD mode);

// Levels 1, 2, 4, 5, 7, 8 and 9. The record comes first in the buffer and everything it
// points to (strings, DEVMODE) follows it in the same buffer. A buffer smaller than
// needed (or NULL) gives FALSE, ERROR_INSUFFICIENT_BUFFER and the size in *needed.
// ERROR_INVALID_LEVEL for other levels, ERROR_INVALID_HANDLE for a bad handle.
KORVAPI BOOL WINAPI GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
// Level 2 (driver, share, port, comment, location, attributes and, when given, pDevMode;
// not the name), 7 (DSPRINT_PUBLISH / UPDATE / UNPUBLISH / REPUBLISH), 8 (the default
// DEVMODE) and 9 (the user's DEVMODE; NULL removes either). The command is ignored. A
// DEVMODE is stored as the dmSize + dmDriverExtra bytes its fields name (a dmSize that
// does not reach dmFields: ERROR_INVALID_PARAMETER). Level 9 needs no administer access.
KORVAPI BOOL WINAPI SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD command);

// Levels 1 to 3; environment NULL or "Windows x64" (other known environments:
// ERROR_UNKNOWN_PRINTER_DRIVER, unknown ones ERROR_INVALID_ENVIRONMENT).
KORVAPI BOOL WINAPI GetPrinterDriverW(HANDLE printer, LPCWSTR environment, DWORD level, LPBYTE buffer,
                                      DWORD size, LPDWORD needed);
// Level 1: KORV_DRIVER_DIRECTORY; server name NULL (the local machine) only.
KORVAPI BOOL WINAPI GetPrinterDriverDirectoryW(LPCWSTR serverName, LPCWSTR environment, DWORD level,
                                               LPBYTE buffer, DWORD size, LPDWORD needed);

// Levels 1, 2, 4 and 5 with PRINTER_ENUM_LOCAL (local printers) and/or
// PRINTER_ENUM_CONNECTIONS (connections and client-side-rendering queues); name NULL.
KORVAPI BOOL WINAPI EnumPrintersW(DWORD flags, LPCWSTR name, DWORD level, LPBYTE buffer, DWORD size,
                                  LPDWORD needed, LPDWORD returned);

// ---- Printer data ----
// Plain values are the values of the key "PrinterDriverData". The results are error
// codes: ERROR_SUCCESS; ERROR_FILE_NOT_FOUND for a missing value or key; ERROR_MORE_DATA
// with the size in *needed when the buffer is short (nothing copied); ERROR_INVALID_HANDLE;
// ERROR_INVALID_PARAMETER for a NULL name or needed pointer; ERROR_ACCESS_DENIED.
// Value and key names match without regard to case; keys nest with "\".
KORVAPI DWORD WINAPI GetPrinterDataW(HANDLE printer, LPCWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                                     LPDWORD needed);
KORVAPI DWORD WINAPI SetPrinterDataW(HANDLE printer, LPCWSTR valueName, DWORD type, LPBYTE data, DWORD size);
KORVAPI DWORD WINAPI DeletePrinterDataW(HANDLE printer, LPCWSTR valueName);
// Values of "PrinterDriverData" by index (ERROR_NO_MORE_ITEMS past the last). With both
// sizes 0, *nameNeeded and *dataNeeded receive the largest name (bytes) and data of all.
KORVAPI DWORD WINAPI EnumPrinterDataW(HANDLE printer, DWORD index, LPWSTR valueName, DWORD nameSize,
                                      LPDWORD nameNeeded, LPDWORD type, LPBYTE data, DWORD dataSize,
                                      LPDWORD dataNeeded);
KORVAPI DWORD WINAPI GetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, LPDWORD type,
                                       LPBYTE data, DWORD size, LPDWORD needed);
KORVAPI DWORD WINAPI SetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD type,
                                       LPBYTE data, DWORD size);
KORVAPI DWORD WINAPI DeletePrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName);
// One value of EnumPrinterDataExW: its name (cbValueName bytes with the terminator), type
// and data, all pointing into the caller's buffer after the array of these records.
typedef struct _PRINTER_ENUM_VALUESW {
  LPWSTR pValueName;
  DWORD cbValueName;
  DWORD dwType;
  LPBYTE pData;
  DWORD cbData;
} PRINTER_ENUM_VALUESW, *PPRINTER_ENUM_VALUESW;
static_assert(sizeof(PRINTER_ENUM_VALUESW) == 32);
// Every value of one key (not of its subkeys) in one call: *needed receives the bytes they
// take, *count how many there are; ERROR_MORE_DATA when `size` is short (nothing copied);
// ERROR_FILE_NOT_FOUND for a key that holds no value and no subkey; ERROR_INVALID_PARAMETER
// for a NULL or empty key name or a NULL needed or count pointer. Of two names that match
// without regard to case, the first is the one given (as the reads answer it).
KORVAPI DWORD WINAPI EnumPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPBYTE values, DWORD size, LPDWORD needed,
                                        LPDWORD count);
// The subkeys of a key ("" for the top) as a double-terminated list; size in bytes.
KORVAPI DWORD WINAPI EnumPrinterKeyW(HANDLE printer, LPCWSTR keyName, LPWSTR subkeys, DWORD size, LPDWORD needed);

// ---- Forms and jobs ----
// Level 1: the built-in forms (Letter, Legal, A3, A4, A5, B4 (JIS), B5 (JIS), Executive ...).
KORVAPI BOOL WINAPI EnumFormsW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                               LPDWORD returned);
// Levels 1 and 2 of a job of the printer; an unknown job id: ERROR_INVALID_PARAMETER.
KORVAPI BOOL WINAPI GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);

// ---- Impersonation inside the spooler ----
// RevertToPrinterSelf drops the thread's impersonation and returns it as a token handle
// (NULL with ERROR_NO_TOKEN when the thread was not impersonating); ImpersonatePrinterClient
// puts that token back on the thread and closes it.
KORVAPI HANDLE WINAPI RevertToPrinterSelf(void);
KORVAPI BOOL WINAPI ImpersonatePrinterClient(HANDLE token);

#ifndef ERROR_INVALID_LEVEL
#define ERROR_INVALID_LEVEL 124L
#endif
#ifndef ERROR_PRINTER_NOT_FOUND
#define ERROR_PRINTER_NOT_FOUND 3012L
#endif
