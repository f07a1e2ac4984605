/* korvexc: the settings API for programs that open a printer of this driver and work with its
 * settings without the driver's pages. Plain C (C11) and C++.
 *
 * What a caller needs to know:
 * - Load libkorvexc.so and take the functions by name (dlsym), or link it.
 * - The API level (0 to 16) is process-wide: KORVDrvCheckAPIVer and KORVDrvEnable for one
 *   printer change the level every open handle obeys. A program that keeps several printers
 *   open initialises with the lowest level all of them declare.
 * - A handle is a nonzero 32-bit value; 0 means none. A value that is not open (0, disabled,
 *   never issued) is refused with the function's failure value and nothing is recorded.
 * - A handle's last error is recorded only while the level is above 8; KORVDrvGetLastError
 *   answers -1 at level 8 or below. A refused or not-kept set records 7
 *   (KORVDRV_ERR_SET_REFUSED), a failed read 100 (KORVDRV_ERR_FAILED), unless the handler
 *   names another code.
 * - Records are little-endian fixed layouts; every status record begins with its u32 record
 *   version. Texts are 8-bit strings of the ANSI code page, NUL-ended within their arrays (an
 *   array of n bytes holds n - 1 characters).
 * - Printer names are 8-bit strings of the ANSI code page.
 */
#ifndef KORVEXC_H
#define KORVEXC_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define KORVEXC_STATIC_ASSERT(cond, text) static_assert(cond, text)
#else
#include <assert.h>
#define KORVEXC_STATIC_ASSERT(cond, text) _Static_assert(cond, text)
#endif

/* A settings-API handle: nonzero while open; 0 is none. */
typedef int32_t KORVDRV_HANDLE;
#define KORVDRV_NO_HANDLE 0

/* API levels. */
#define KORVDRV_LEVEL_MIN 0
#define KORVDRV_LEVEL_MAX 16
#define KORVDRV_LEVEL_DEFAULT 3      /* a driver that declares none */
#define KORVDRV_LEVEL_RECORDS_ERRORS 9 /* errors are recorded from this level on */

/* Last-error codes. */
#define KORVDRV_OK 0
#define KORVDRV_ERR_UNKNOWN_FLAG 1       /* GetDevmode / GetDevmodeEx: no known flag */
#define KORVDRV_ERR_UNAVAILABLE 2        /* status not available at this level or not offered */
#define KORVDRV_ERR_DRIVER_TYPE 3        /* the driver's type does not have this capability */
#define KORVDRV_ERR_NO_RECORD 5          /* SetStatus without a record; GetDevmodeEx 8 without input */
#define KORVDRV_ERR_VERSION_LEVEL 6      /* the record version needs a higher level */
#define KORVDRV_ERR_SET_REFUSED 7        /* the rules refuse the set, or it was not kept */
#define KORVDRV_ERR_FONT_MISSING 8       /* a named font is not installed */
#define KORVDRV_ERR_NO_STORED_WATERMARK 9 /* no stored watermark to read */
#define KORVDRV_ERR_BAD_FILE 10          /* a settings file path that is not absolute or opens not */
#define KORVDRV_ERR_BAD_CHARACTER 11     /* a character a text field may not hold */
#define KORVDRV_ERR_READ_ONLY 12         /* a read-only sub-request was set */
#define KORVDRV_ERR_WRITE_ONLY 13        /* a write-only sub-request was read */
#define KORVDRV_ERR_NOT_ADMIN 14         /* the caller is not an administrator */
#define KORVDRV_ERR_COMBINATION 15       /* the rules refuse the combination */
#define KORVDRV_ERR_FAILED 100           /* printer not opened, failed read, list or memory */
#define KORVDRV_ERR_USER_MACRO 1000      /* the request needs the user macro mode */
#define KORVDRV_ERR_STORE 1001           /* the per-user store could not be written */
#define KORVDRV_ERR_TERMINAL_CLIENT 1002 /* a terminal-server client may not change this */

/* The caller's information record of KORVDrvInit: its level at offset 4. */
typedef struct KORVDRV_INIT_INFO {
  int32_t reserved; /* not read */
  int32_t level;
} KORVDRV_INIT_INFO;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_INIT_INFO) == 8, "init record");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_INIT_INFO, level) == 4, "init record level");

/* The changed-status bitmap KORVDrvSetStatus fills: one bit per status id, most significant
 * bit first; 32 bytes below level 6, 64 bytes from level 6. */
#define KORVDRV_CHANGED_BITMAP_BYTES_OLD 32
#define KORVDRV_CHANGED_BITMAP_BYTES 64

/* DEVMODE sizes: the wide DEVMODE GetDevmode hands out and its ANSI form. */
#define KORVDRV_DEVMODE_BYTES 1236
#define KORVDRV_DEVMODE_ANSI_BYTES 1172

/* GetDevmode flags (one main flag, tested 1, then 2, then 4); 8 GetDevmodeEx only. */
#define KORVDRV_DEVMODE_DEFAULT 0x1
#define KORVDRV_DEVMODE_STORED 0x2
#define KORVDRV_DEVMODE_CURRENT 0x4
#define KORVDRV_DEVMODE_MERGE 0x8

/* The exports. Every function that takes a handle answers its failure value for a handle
 * that is not open: -1 (GetCaps, GetStatus, SetStatus, GetDevmode, GetDevmodeEx,
 * GetLastError), 0 (Save/RestoreQualityData), 1 (Disable). */

/* The printer's declared level (0 for NULL or ""; 3 when it declares none; at most 16). */
int32_t KORVDrvCheckAPIVer(const char *printerName);
/* enable != 0: the current level := the lower of the driver's and info->level; 1.
 * enable == 0 or no record: 0, nothing changes. */
int32_t KORVDrvInit(int32_t enable, const KORVDRV_INIT_INFO *info);
/* A handle for the printer, 0 on failure. */
KORVDRV_HANDLE KORVDrvEnable(const char *printerName);
/* Closes the handle; 1, also for a handle that is not open. */
int32_t KORVDrvDisable(KORVDRV_HANDLE handle);
/* A capability's value or size; -1 on failure. */
int32_t KORVDrvGetCaps(KORVDRV_HANDLE handle, int32_t capabilityId, void *buffer);
/* Sets a status record; the bitmap receives the statuses that changed. -1 on failure. */
int32_t KORVDrvSetStatus(KORVDRV_HANDLE handle, int32_t statusId, void *record, uint8_t *changedBitmap,
                         int32_t mode);
/* Reads a status record in the requested version. -1 on failure. */
int32_t KORVDrvGetStatus(KORVDRV_HANDLE handle, int32_t statusId, void *record, int32_t version);
/* The DEVMODE (KORVDRV_DEVMODE_BYTES) by flag; its size, or -1. */
int32_t KORVDrvGetDevmode(KORVDRV_HANDLE handle, int32_t flags, void *devmodeOut);
int32_t KORVDrvGetDevmodeEx(KORVDRV_HANDLE handle, int32_t flags, void *devmodeOut, const void *devmodeIn);
/* Keeps a copy of the handle's settings / takes the quality settings back from it; 1, or 0. */
int32_t KORVDrvSaveQualityData(KORVDRV_HANDLE handle);
int32_t KORVDrvRestoreQualityData(KORVDRV_HANDLE handle);
/* The handle's last error; -1 for a handle not open or at level 8 or below. */
int32_t KORVDrvGetLastError(KORVDRV_HANDLE handle);

/* Function types for dlsym. */
typedef int32_t (*KORVDrvCheckAPIVerFn)(const char *);
typedef int32_t (*KORVDrvInitFn)(int32_t, const KORVDRV_INIT_INFO *);
typedef KORVDRV_HANDLE (*KORVDrvEnableFn)(const char *);
typedef int32_t (*KORVDrvDisableFn)(KORVDRV_HANDLE);
typedef int32_t (*KORVDrvGetCapsFn)(KORVDRV_HANDLE, int32_t, void *);
typedef int32_t (*KORVDrvSetStatusFn)(KORVDRV_HANDLE, int32_t, void *, uint8_t *, int32_t);
typedef int32_t (*KORVDrvGetStatusFn)(KORVDRV_HANDLE, int32_t, void *, int32_t);
typedef int32_t (*KORVDrvGetDevmodeFn)(KORVDRV_HANDLE, int32_t, void *);
typedef int32_t (*KORVDrvGetDevmodeExFn)(KORVDRV_HANDLE, int32_t, void *, const void *);
typedef int32_t (*KORVDrvSaveQualityDataFn)(KORVDRV_HANDLE);
typedef int32_t (*KORVDrvRestoreQualityDataFn)(KORVDRV_HANDLE);
typedef int32_t (*KORVDrvGetLastErrorFn)(KORVDRV_HANDLE);

#ifdef __cplusplus
}
#endif

#endif /* KORVEXC_H */
