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

/* ---- Status records ----
 * Every record begins with its u32 record version. Texts are char arrays of the ANSI code
 * page, NUL-ended within the array. */

/* A record of one function or a few values: the values from offset 4 and, for the finishing
 * functions, the raw value of the function-select setting at offset 28 (0 turns the function
 * off without touching its values). */
typedef struct KORVDRV_SMALL_RECORD {
  uint32_t version;
  uint32_t value[6];
  uint32_t functionSelect;
} KORVDRV_SMALL_RECORD;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_SMALL_RECORD) == 32, "small record");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_SMALL_RECORD, functionSelect) == 28, "function select");

/* Status 1: a settings file (APPLY reads the path; GET fills the preset name and comment). */
typedef struct KORVDRV_SETTINGS_FILE_RECORD {
  uint32_t version;
  char path[260];
  char presetName[37];
  char presetComment[513];
  uint8_t reserved[10];
} KORVDRV_SETTINGS_FILE_RECORD;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_SETTINGS_FILE_RECORD) == 824, "status 1 record");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_SETTINGS_FILE_RECORD, presetName) == 264, "status 1 name");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_SETTINGS_FILE_RECORD, presetComment) == 301, "status 1 comment");

/* Status 10: the job type and its job codes. Version 1 holds 392 bytes, version 2 408,
 * version 3 the whole record. The flags say which text fields the caller means. */
#define KORVDRV_JOB_RECORD_V1_BYTES 392
#define KORVDRV_JOB_RECORD_V2_BYTES 408
#define KORVDRV_JOB_RECORD_V3_BYTES 484
#define KORVDRV_JOB_USER_ID 0x1u
#define KORVDRV_JOB_PASSWORD 0x2u
#define KORVDRV_JOB_STORED_PASSWORD 0x4u
#define KORVDRV_JOB_OWNER_NAME 0x8u
#define KORVDRV_JOB_DOCUMENT_NAME 0x10u
#define KORVDRV_JOB_MERGE_FILE 0x20u
#define KORVDRV_JOB_OVERLAY_PATH 0x40u
#define KORVDRV_JOB_PASSWORD_LONG 0x80u
#define KORVDRV_JOB_STORED_PASSWORD_LONG 0x100u
#define KORVDRV_JOB_DOCUMENT_NAME_8 0x200u
#define KORVDRV_JOB_DOCUMENT_NAME_9 0x400u
#define KORVDRV_JOB_PASSWORD_9 0x800u
#define KORVDRV_JOB_DOCUMENT_NAME_10 0x1000u
#define KORVDRV_JOB_PASSWORD_10 0x2000u
#define KORVDRV_JOB_SHARED_PRINT_DATA 0x4000u
typedef struct KORVDRV_JOB_RECORD {
  uint32_t version;
  uint32_t jobType;
  uint32_t flags;
  char userId[9];
  char jobPassword[5];
  char storedPassword[5];
  char ownerName[17];
  char documentName[17];
  char mergeFileName[65];
  char overlayPath[260];
  /* Version 2 from here (bytes 390-391 are reserved in version 1). */
  char jobPasswordLong[9];
  char storedPasswordLong[9];
  /* Version 3 from here. */
  char documentName8[17];
  char documentName9[17];
  char password9[9];
  char documentName10[17];
  char password10[9];
  uint8_t reserved[3];
  uint32_t sharedPrintData;
} KORVDRV_JOB_RECORD;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_JOB_RECORD) == KORVDRV_JOB_RECORD_V3_BYTES, "status 10 record");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, userId) == 12, "status 10 user id");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, jobPassword) == 21, "status 10 password");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, storedPassword) == 26, "status 10 stored password");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, ownerName) == 31, "status 10 owner");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, documentName) == 48, "status 10 document");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, mergeFileName) == 65, "status 10 merge file");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, overlayPath) == 130, "status 10 overlay");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, jobPasswordLong) == 390, "status 10 long password");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, storedPasswordLong) == 399, "status 10 long stored");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, documentName8) == KORVDRV_JOB_RECORD_V2_BYTES, "version 3");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, documentName9) == 425, "status 10 document 9");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, password9) == 442, "status 10 password 9");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, documentName10) == 451, "status 10 document 10");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, password10) == 468, "status 10 password 10");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_JOB_RECORD, sharedPrintData) == 480, "status 10 shared data");

/* Status 16: the watermark kept for the settings API. Version 1 holds 372 bytes, version 2
 * 412, version 3 the whole record. */
#define KORVDRV_WATERMARK_RECORD_V1_BYTES 372
#define KORVDRV_WATERMARK_RECORD_V2_BYTES 412
#define KORVDRV_WATERMARK_RECORD_V3_BYTES 420
typedef struct KORVDRV_WATERMARK_RECORD {
  uint32_t version;
  uint32_t kind; /* 0 off, 1 text, 2 bitmap, 3 overlay file, 128 hidden-pattern text */
  uint32_t position;
  uint32_t opaque;
  uint32_t pageChoice;
  uint32_t fontStyle;
  uint32_t effect;
  uint32_t colorIndex; /* 0 to 6 */
  uint32_t density;    /* 0 to 100 */
  uint32_t fontSizeOrScale;
  uint32_t angle; /* 0 to 359 */
  char text[33];
  char fontName[32];
  char imagePath[260];
  uint8_t reserved1[3];
  /* Version 2 from here. */
  uint32_t linePitch;
  uint32_t textPattern;
  uint32_t tilePattern;
  uint32_t tileColorIndex;
  uint32_t tileDensity;
  uint32_t tileMask;
  uint32_t tileRotated; /* bit 0 */
  uint32_t hiddenPattern;
  uint32_t reserved2[2];
  /* Version 3 from here. */
  uint32_t twoPlanePrinting;
  uint32_t functionOrder;
} KORVDRV_WATERMARK_RECORD;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_WATERMARK_RECORD) == KORVDRV_WATERMARK_RECORD_V3_BYTES, "status 16 record");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_WATERMARK_RECORD, angle) == 40, "status 16 angle");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_WATERMARK_RECORD, text) == 44, "status 16 text");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_WATERMARK_RECORD, fontName) == 77, "status 16 font");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_WATERMARK_RECORD, imagePath) == 109, "status 16 image");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_WATERMARK_RECORD, linePitch) == KORVDRV_WATERMARK_RECORD_V1_BYTES, "version 2");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_WATERMARK_RECORD, hiddenPattern) == 400, "status 16 hidden pattern");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_WATERMARK_RECORD, twoPlanePrinting) == KORVDRV_WATERMARK_RECORD_V2_BYTES,
                      "version 3");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_WATERMARK_RECORD, functionOrder) == 416, "status 16 order");

/* Status 26: the user id alone, where the job record has it. */
typedef struct KORVDRV_USER_ID_RECORD {
  uint32_t version;
  uint32_t reserved1;
  uint32_t flags; /* bit 0: the user id is present */
  char userId[9];
  uint8_t reserved2[371];
} KORVDRV_USER_ID_RECORD;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_USER_ID_RECORD) == 392, "status 26 record");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_USER_ID_RECORD, userId) == 12, "status 26 user id");

/* Status 47: page stamps. Version 1 holds 104 bytes (level 8), version 2 the whole record
 * (level 10). */
#define KORVDRV_PAGE_STAMP_RECORD_V1_BYTES 104
typedef struct KORVDRV_PAGE_STAMP_RECORD {
  uint32_t version;
  uint32_t flags; /* bit 0 date, bit 1 page number, bit 2 text */
  char fontName[32];
  uint32_t fontSize;
  uint32_t datePosition;
  uint32_t dateForm;
  uint32_t pagePosition;
  uint32_t pageForm;
  uint32_t textPosition;
  uint32_t textForm; /* 2 takes the text */
  char text[36];
  uint32_t order; /* version 2 */
} KORVDRV_PAGE_STAMP_RECORD;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_PAGE_STAMP_RECORD) == 108, "status 47 record");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_PAGE_STAMP_RECORD, fontSize) == 40, "status 47 font size");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_PAGE_STAMP_RECORD, text) == 68, "status 47 text");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_PAGE_STAMP_RECORD, order) == KORVDRV_PAGE_STAMP_RECORD_V1_BYTES, "version 2");

/* Status 50: driver information and sub-requests (offset 4 decides the rest). */
typedef struct KORVDRV_DRIVER_INFO_RECORD {
  uint32_t version;
  uint32_t subRequest; /* 0, 246 to 254, 256 */
  union {
    char driverVersion[32]; /* sub-request 0 */
    struct {
      uint8_t unused[16];
      uint32_t value;           /* sub-requests 247 to 254 */
      uint32_t sizeOrReference; /* sub-request 248 */
      uint8_t unused2[8];
    } values;
  } u;
  char text[20]; /* core version, user code or tracking id */
  uint8_t reserved[240];
} KORVDRV_DRIVER_INFO_RECORD;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_DRIVER_INFO_RECORD) == 300, "status 50 record");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_DRIVER_INFO_RECORD, u.values.value) == 24, "status 50 value");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_DRIVER_INFO_RECORD, u.values.sizeOrReference) == 28, "status 50 size");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_DRIVER_INFO_RECORD, text) == 40, "status 50 text");

/* Status 55: the anti-copy pattern. */
typedef struct KORVDRV_COPY_PROTECT_RECORD {
  uint32_t version;
  uint32_t mode; /* 0 off, 1 copy guard, 2 pattern with text, 3 copy guard with text */
  uint32_t color;
  uint32_t density;
  uint32_t maskPattern; /* 0 no mask */
  uint32_t switchedPattern;
  char text[65];
  char fontName[35];
  uint32_t fontSize;
  uint32_t fontStyle;
  uint32_t angle;
  uint32_t position; /* 64 repeated over the page */
  uint32_t linePitch;
  uint32_t reversed;
  uint32_t frame; /* 0 none, 3 outline, 255 white background */
  uint8_t reserved[20];
} KORVDRV_COPY_PROTECT_RECORD;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_COPY_PROTECT_RECORD) == 172, "status 55 record");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_COPY_PROTECT_RECORD, text) == 24, "status 55 text");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_COPY_PROTECT_RECORD, fontName) == 89, "status 55 font");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_COPY_PROTECT_RECORD, fontSize) == 124, "status 55 font size");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_COPY_PROTECT_RECORD, frame) == 148, "status 55 frame");

/* Status 56: a stored user preset. */
typedef struct KORVDRV_PRESET_RECORD {
  uint32_t version;
  uint8_t unused1[260];
  char presetName[37];
  char presetComment[513]; /* line breaks as CR LF */
  uint8_t unused2[2];
  uint32_t presetNumber; /* 1-based; 0 the current preset */
  uint8_t unused3[4];
} KORVDRV_PRESET_RECORD;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_PRESET_RECORD) == 824, "status 56 record");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_PRESET_RECORD, presetName) == 264, "status 56 name");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_PRESET_RECORD, presetComment) == 301, "status 56 comment");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_PRESET_RECORD, presetNumber) == 816, "status 56 number");

/* Status 59: authentication credentials (GET reports the state only). */
typedef struct KORVDRV_CREDENTIALS_RECORD {
  uint32_t version;
  uint32_t state;
  char userName[257];
  char password[259];
} KORVDRV_CREDENTIALS_RECORD;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_CREDENTIALS_RECORD) == 524, "status 59 record");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_CREDENTIALS_RECORD, password) == 265, "status 59 password");

/* Status 60: authentication mode and network key. */
typedef struct KORVDRV_NETWORK_KEY_RECORD {
  uint32_t version;
  uint32_t state; /* 0, 1 or 2 */
  char networkKey[33];
  uint8_t reserved[3];
} KORVDRV_NETWORK_KEY_RECORD;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_NETWORK_KEY_RECORD) == 44, "status 60 record");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_NETWORK_KEY_RECORD, networkKey) == 8, "status 60 key");

/* Status 63: tray information (read only); custom limits in display units. */
typedef struct KORVDRV_CUSTOM_LIMITS {
  int32_t maxLength;
  int32_t minLength;
  int32_t maxWidth;
  int32_t minWidth;
} KORVDRV_CUSTOM_LIMITS;
typedef struct KORVDRV_TRAY_RECORD {
  uint32_t version;
  uint32_t paperSource; /* in */
  uint32_t paperSize;
  uint32_t orientation;
  uint32_t mediaType;
  uint32_t lock;
  KORVDRV_CUSTOM_LIMITS limits[2]; /* orientation keys 1 and 2 */
} KORVDRV_TRAY_RECORD;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_TRAY_RECORD) == 56, "status 63 record");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_TRAY_RECORD, limits) == 24, "status 63 limits");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_TRAY_RECORD, limits[1]) == 40, "status 63 second limits");

/* Status 67: chapter pages. Version 1 holds 36 bytes (level 13), version 2 the whole record
 * (level 15). */
#define KORVDRV_CHAPTER_RECORD_V1_BYTES 36
typedef struct KORVDRV_CHAPTER_RECORD {
  uint32_t version;
  uint32_t chapterSwitch;
  uint32_t operation; /* APPLY: 0 switch only, 1 add, 2 delete one, 3 delete all */
  uint32_t count;     /* GET */
  uint32_t entry;     /* 1-based */
  uint32_t firstPage; /* 1 to 30000 */
  uint32_t kind;      /* 0 with tray and side, 1 page only, 3 range */
  uint32_t tray;
  uint32_t printSide; /* 0, 1 or 2 */
  uint32_t lastPage;  /* version 2 */
} KORVDRV_CHAPTER_RECORD;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_CHAPTER_RECORD) == 40, "status 67 record");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_CHAPTER_RECORD, printSide) == 32, "status 67 print side");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_CHAPTER_RECORD, lastPage) == KORVDRV_CHAPTER_RECORD_V1_BYTES, "version 2");

/* Capability 0x80000001: every capability in one block (pointers 8 bytes wide). capN is the
 * answer of capability N; capNCount and capNList a list of its elements; capNLow and capNHigh
 * the two halves of a split answer; statusBitmap the status bitmap of capability 0. */
typedef struct KORVDRV_ALL_CAPABILITIES {
  uint8_t *statusBitmap;
  int32_t cap1;
  int32_t cap2Count;
  void *cap2List;
  int32_t cap3Count;
  void *cap3List;
  int32_t cap4Count;
  void *cap4List;
  int32_t cap5Count;
  void *cap5List;
  int32_t cap6Count;
  void *cap6List;
  int32_t cap7Count;
  void *cap7List;
  int32_t cap8;
  int32_t cap9;
  int32_t cap10Count;
  void *cap10List;
  int32_t cap11Count;
  void *cap11List;
  int32_t cap12Count;
  void *cap12List;
  uint16_t cap13Low;
  uint16_t cap13High;
  uint16_t cap14Low;
  uint16_t cap14High;
  int32_t cap15Count;
  void *cap15List;
  int32_t cap16Count;
  void *cap16List;
  int32_t cap17;
  int32_t cap18Count;
  void *cap18List;
  int32_t cap19;
  uint16_t cap20Low;
  uint16_t cap20High;
  uint16_t cap21Low;
  uint16_t cap21High;
  int32_t cap22;
  int32_t cap23;
  int32_t cap24;
  int32_t cap25;
  int32_t cap26;
  int32_t cap27;
  int32_t cap28;
  int32_t cap29;
  int32_t cap30Count;
  void *cap30List;
  int32_t cap31;
  int32_t cap32Count;
  void *cap32List;
  int32_t cap33Count;
  void *cap33List;
  int32_t cap34;
  int32_t cap35;
  int32_t cap36;
  int32_t cap37;
  int32_t cap38;
  int32_t cap39Count;
  void *cap39List;
  int32_t cap40Count;
  void *cap40List;
  int32_t cap41Count;
  void *cap41List;
  int32_t cap42;
  int32_t cap43;
  int32_t cap44;
  int32_t cap45Count;
  void *cap45List;
  int32_t cap46;
  int32_t cap47Count;
  void *cap47List;
  int32_t cap48;
  int32_t cap49;
  int32_t cap50;
  int32_t cap51;
  int32_t cap52;
  int32_t cap53;
  int32_t cap54Count;
  void *cap54List;
  int32_t cap55;
  int32_t cap56Count;
  void *cap56List;
  int32_t cap57;
  int32_t cap66Count;
  void *cap66List;
  int32_t cap67Count;
  void *cap67List;
  int32_t cap60;
  int32_t cap257;
  int32_t cap61Count;
  void *cap61List;
  int32_t cap62;
  int32_t cap258;
  int32_t cap259;
  int32_t cap63;
  int32_t cap260;
  int32_t cap261;
  int32_t cap64;
  int32_t cap262;
  int32_t cap263;
  int32_t cap65;
  int32_t cap264;
  int32_t cap265;
  int32_t cap266Count;
  void *cap266List;
  int32_t cap267Count;
  void *cap267List;
  int32_t cap268Count;
  void *cap268List;
  int32_t cap269Count;
  void *cap269List;
  int32_t cap270;
  int32_t cap271Count;
  void *cap271List;
  int32_t cap272Count;
  void *cap272List;
  int32_t cap69;
  int32_t cap273;
  int32_t cap274;
  int32_t cap275Count;
  void *cap275List;
  int32_t cap70;
  int32_t cap71;
  int32_t cap72;
  int32_t cap73;
  int32_t cap74;
  int32_t cap75Count;
  void *cap75List;
  int32_t cap76;
  int32_t cap77Count;
  void *cap77List;
  int32_t cap78;
  int32_t cap79;
  int32_t cap80;
  int32_t cap81;
  int32_t cap82;
  int32_t cap83;
  int32_t cap276;
  int32_t cap277Count;
  void *cap277List;
  int32_t cap278Count;
  void *cap278List;
  int32_t cap279Count;
  void *cap279List;
  int32_t cap280;
  int32_t cap281Count;
  void *cap281List;
  int32_t cap282Count;
  void *cap282List;
  int32_t cap85Count;
  void *cap85List;
  int32_t cap86Count;
  void *cap86List;
  int32_t cap84;
  int32_t cap87;
  int32_t cap88;
  int32_t cap89;
  int32_t cap90;
  int32_t cap91;
  int32_t cap92Count;
  void *cap92List;
  int32_t cap93Count;
  void *cap93List;
  int32_t cap94;
  int32_t cap95;
  int32_t cap96;
  int32_t cap97;
  int32_t cap98;
  int32_t cap99;
  int32_t cap100;
  int32_t cap101;
  int32_t cap102;
  int32_t cap103Count;
  void *cap103List;
  int32_t cap104Count;
  void *cap104List;
  int32_t cap105Count;
  void *cap105List;
  int32_t cap106Count;
  void *cap106List;
  int32_t cap107Count;
  void *cap107List;
  int32_t cap108;
  int32_t cap109Count;
  void *cap109List;
  int32_t cap110;
  int32_t cap111;
  int32_t cap112;
  int32_t cap113;
  int32_t cap114;
  int32_t cap115;
  int32_t cap116;
  int32_t cap117;
  int32_t cap118;
  int32_t cap119;
  int32_t cap120;
  int32_t cap121;
  int32_t cap122;
  int32_t cap123;
  int32_t cap124Low;
  int32_t cap124High;
  int32_t cap125Low;
  int32_t cap125High;
  int32_t cap126;
  int32_t cap127Count;
  void *cap127List;
} KORVDRV_ALL_CAPABILITIES;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_ALL_CAPABILITIES) == 1144, "all-capabilities block");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, statusBitmap) == 0, "statusBitmap");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap1) == 8, "cap1");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap2Count) == 12, "cap2Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap2List) == 16, "cap2List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap3Count) == 24, "cap3Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap3List) == 32, "cap3List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap4Count) == 40, "cap4Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap4List) == 48, "cap4List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap5Count) == 56, "cap5Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap5List) == 64, "cap5List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap6Count) == 72, "cap6Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap6List) == 80, "cap6List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap7Count) == 88, "cap7Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap7List) == 96, "cap7List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap8) == 104, "cap8");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap9) == 108, "cap9");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap10Count) == 112, "cap10Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap10List) == 120, "cap10List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap11Count) == 128, "cap11Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap11List) == 136, "cap11List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap12Count) == 144, "cap12Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap12List) == 152, "cap12List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap13Low) == 160, "cap13Low");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap13High) == 162, "cap13High");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap14Low) == 164, "cap14Low");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap14High) == 166, "cap14High");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap15Count) == 168, "cap15Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap15List) == 176, "cap15List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap16Count) == 184, "cap16Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap16List) == 192, "cap16List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap17) == 200, "cap17");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap18Count) == 204, "cap18Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap18List) == 208, "cap18List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap19) == 216, "cap19");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap20Low) == 220, "cap20Low");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap20High) == 222, "cap20High");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap21Low) == 224, "cap21Low");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap21High) == 226, "cap21High");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap22) == 228, "cap22");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap23) == 232, "cap23");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap24) == 236, "cap24");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap25) == 240, "cap25");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap26) == 244, "cap26");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap27) == 248, "cap27");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap28) == 252, "cap28");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap29) == 256, "cap29");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap30Count) == 260, "cap30Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap30List) == 264, "cap30List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap31) == 272, "cap31");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap32Count) == 276, "cap32Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap32List) == 280, "cap32List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap33Count) == 288, "cap33Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap33List) == 296, "cap33List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap34) == 304, "cap34");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap35) == 308, "cap35");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap36) == 312, "cap36");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap37) == 316, "cap37");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap38) == 320, "cap38");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap39Count) == 324, "cap39Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap39List) == 328, "cap39List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap40Count) == 336, "cap40Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap40List) == 344, "cap40List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap41Count) == 352, "cap41Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap41List) == 360, "cap41List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap42) == 368, "cap42");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap43) == 372, "cap43");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap44) == 376, "cap44");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap45Count) == 380, "cap45Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap45List) == 384, "cap45List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap46) == 392, "cap46");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap47Count) == 396, "cap47Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap47List) == 400, "cap47List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap48) == 408, "cap48");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap49) == 412, "cap49");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap50) == 416, "cap50");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap51) == 420, "cap51");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap52) == 424, "cap52");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap53) == 428, "cap53");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap54Count) == 432, "cap54Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap54List) == 440, "cap54List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap55) == 448, "cap55");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap56Count) == 452, "cap56Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap56List) == 456, "cap56List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap57) == 464, "cap57");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap66Count) == 468, "cap66Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap66List) == 472, "cap66List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap67Count) == 480, "cap67Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap67List) == 488, "cap67List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap60) == 496, "cap60");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap257) == 500, "cap257");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap61Count) == 504, "cap61Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap61List) == 512, "cap61List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap62) == 520, "cap62");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap258) == 524, "cap258");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap259) == 528, "cap259");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap63) == 532, "cap63");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap260) == 536, "cap260");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap261) == 540, "cap261");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap64) == 544, "cap64");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap262) == 548, "cap262");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap263) == 552, "cap263");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap65) == 556, "cap65");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap264) == 560, "cap264");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap265) == 564, "cap265");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap266Count) == 568, "cap266Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap266List) == 576, "cap266List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap267Count) == 584, "cap267Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap267List) == 592, "cap267List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap268Count) == 600, "cap268Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap268List) == 608, "cap268List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap269Count) == 616, "cap269Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap269List) == 624, "cap269List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap270) == 632, "cap270");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap271Count) == 636, "cap271Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap271List) == 640, "cap271List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap272Count) == 648, "cap272Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap272List) == 656, "cap272List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap69) == 664, "cap69");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap273) == 668, "cap273");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap274) == 672, "cap274");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap275Count) == 676, "cap275Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap275List) == 680, "cap275List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap70) == 688, "cap70");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap71) == 692, "cap71");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap72) == 696, "cap72");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap73) == 700, "cap73");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap74) == 704, "cap74");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap75Count) == 708, "cap75Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap75List) == 712, "cap75List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap76) == 720, "cap76");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap77Count) == 724, "cap77Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap77List) == 728, "cap77List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap78) == 736, "cap78");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap79) == 740, "cap79");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap80) == 744, "cap80");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap81) == 748, "cap81");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap82) == 752, "cap82");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap83) == 756, "cap83");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap276) == 760, "cap276");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap277Count) == 764, "cap277Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap277List) == 768, "cap277List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap278Count) == 776, "cap278Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap278List) == 784, "cap278List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap279Count) == 792, "cap279Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap279List) == 800, "cap279List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap280) == 808, "cap280");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap281Count) == 812, "cap281Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap281List) == 816, "cap281List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap282Count) == 824, "cap282Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap282List) == 832, "cap282List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap85Count) == 840, "cap85Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap85List) == 848, "cap85List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap86Count) == 856, "cap86Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap86List) == 864, "cap86List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap84) == 872, "cap84");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap87) == 876, "cap87");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap88) == 880, "cap88");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap89) == 884, "cap89");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap90) == 888, "cap90");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap91) == 892, "cap91");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap92Count) == 896, "cap92Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap92List) == 904, "cap92List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap93Count) == 912, "cap93Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap93List) == 920, "cap93List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap94) == 928, "cap94");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap95) == 932, "cap95");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap96) == 936, "cap96");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap97) == 940, "cap97");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap98) == 944, "cap98");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap99) == 948, "cap99");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap100) == 952, "cap100");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap101) == 956, "cap101");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap102) == 960, "cap102");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap103Count) == 964, "cap103Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap103List) == 968, "cap103List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap104Count) == 976, "cap104Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap104List) == 984, "cap104List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap105Count) == 992, "cap105Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap105List) == 1000, "cap105List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap106Count) == 1008, "cap106Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap106List) == 1016, "cap106List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap107Count) == 1024, "cap107Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap107List) == 1032, "cap107List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap108) == 1040, "cap108");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap109Count) == 1044, "cap109Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap109List) == 1048, "cap109List");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap110) == 1056, "cap110");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap111) == 1060, "cap111");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap112) == 1064, "cap112");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap113) == 1068, "cap113");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap114) == 1072, "cap114");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap115) == 1076, "cap115");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap116) == 1080, "cap116");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap117) == 1084, "cap117");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap118) == 1088, "cap118");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap119) == 1092, "cap119");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap120) == 1096, "cap120");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap121) == 1100, "cap121");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap122) == 1104, "cap122");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap123) == 1108, "cap123");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap124Low) == 1112, "cap124Low");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap124High) == 1116, "cap124High");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap125Low) == 1120, "cap125Low");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap125High) == 1124, "cap125High");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap126) == 1128, "cap126");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap127Count) == 1132, "cap127Count");
KORVEXC_STATIC_ASSERT(offsetof(KORVDRV_ALL_CAPABILITIES, cap127List) == 1136, "cap127List");

/* The DEVMODE GetDevmode hands out and its ANSI form, as opaque bytes. */
typedef struct KORVDRV_DEVMODE {
  uint8_t bytes[KORVDRV_DEVMODE_BYTES];
} KORVDRV_DEVMODE;
typedef struct KORVDRV_DEVMODE_ANSI {
  uint8_t bytes[KORVDRV_DEVMODE_ANSI_BYTES];
} KORVDRV_DEVMODE_ANSI;
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_DEVMODE) == 1236, "DEVMODE");
KORVEXC_STATIC_ASSERT(sizeof(KORVDRV_DEVMODE_ANSI) == 1172, "ANSI DEVMODE");

/* The capability id of the all-capabilities block. */
#define KORVDRV_CAP_ALL 0x80000001u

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

/* ---- PJL commands ----
 * For a program that builds the PJL header of its jobs itself: it hands the driver a base of
 * "@PJL SET NAME = VALUE \r\n" lines, changes one line at a time and learns which other lines
 * the driver's rules change. Results: 0 success; 1 the buffer is too small and *needed holds
 * the size (ExcSetCommandBase, ExcUpdateCommand: a change text waits, of *needed bytes); -1
 * error (a handle that is not open, a printer that does not open, a bad line, memory); -2
 * (ExcSetCommandBase only) no text, or one without the APLPAGESIZE, APLPAGELAYOUT, PAPER and
 * TRAY lines. `needed` may be NULL. A negative buffer size counts as 0, and a NULL buffer
 * with a positive size is too small. Lists are NUL-ended strings followed by one more NUL.
 * Calls on one handle run one at a time and ExcFreeExclusive waits for a call in flight; a
 * call with a handle that is not open (freed, never issued) answers -1 and ExcFreeExclusive
 * ignores it. */
#define KORVEXC_DEVMODE_DEFAULT_FLAGS 1
typedef struct ExcHandle ExcHandle;

int32_t ExcGetIniFileName(const char *printerName, int32_t bufferSize, char *buffer, int32_t *needed);
int32_t ExcGetDriverDevmode(const char *printerName, int32_t flags, int32_t bufferSize, void *buffer, int32_t *needed);
ExcHandle *ExcGetExclusive(const char *printerName);
void ExcFreeExclusive(ExcHandle *handle);
int32_t ExcSetCommandBase(ExcHandle *handle, const char *text, int32_t *needed);
int32_t ExcGetCommandBase(ExcHandle *handle, int32_t bufferSize, char *buffer, int32_t *needed);
int32_t ExcUpdateCommand(ExcHandle *handle, const char *line, int32_t *needed);
int32_t ExcGetCommandChange(ExcHandle *handle, int32_t bufferSize, char *buffer, int32_t *needed);
int32_t ExcGetCommandValue(ExcHandle *handle, const char *name, int32_t filter, int32_t bufferSize, char *buffer,
                           int32_t *needed);
int32_t ExcGetPrinterOption(ExcHandle *handle, const char *name, int32_t bufferSize, char *buffer, int32_t *needed);
int32_t ExcGetPrinterValue(ExcHandle *handle, const char *name, int32_t bufferSize, char *buffer, int32_t *needed);
int32_t ExcGetWaterMarkList(ExcHandle *handle, int32_t kind, int32_t bufferSize, char *buffer, int32_t *needed);

typedef int32_t (*ExcGetIniFileNameFn)(const char *, int32_t, char *, int32_t *);
typedef int32_t (*ExcGetDriverDevmodeFn)(const char *, int32_t, int32_t, void *, int32_t *);
typedef ExcHandle *(*ExcGetExclusiveFn)(const char *);
typedef void (*ExcFreeExclusiveFn)(ExcHandle *);
typedef int32_t (*ExcSetCommandBaseFn)(ExcHandle *, const char *, int32_t *);
typedef int32_t (*ExcGetCommandBaseFn)(ExcHandle *, int32_t, char *, int32_t *);
typedef int32_t (*ExcUpdateCommandFn)(ExcHandle *, const char *, int32_t *);
typedef int32_t (*ExcGetCommandChangeFn)(ExcHandle *, int32_t, char *, int32_t *);
typedef int32_t (*ExcGetCommandValueFn)(ExcHandle *, const char *, int32_t, int32_t, char *, int32_t *);
typedef int32_t (*ExcGetPrinterOptionFn)(ExcHandle *, const char *, int32_t, char *, int32_t *);
typedef int32_t (*ExcGetPrinterValueFn)(ExcHandle *, const char *, int32_t, char *, int32_t *);
typedef int32_t (*ExcGetWaterMarkListFn)(ExcHandle *, int32_t, int32_t, char *, int32_t *);

#ifdef __cplusplus
}
#endif

#endif /* KORVEXC_H */
