// Asking the device its questions over the bidirectional-communication table and turning
// the replies into the context's printer-configuration settings.
#pragma once

#include <driver_context.h>
#include <plugin_interfaces.h>

// Module events the decoding raises, and their records (8-byte slots).
#define MODULE_EVENT_CHAPTER_TRAY_TEST 8u      // {attributes; kind 0 to 3; answer}
#define MODULE_EVENT_CHAPTER_DEFAULT_TRAY 9u   // {attributes; tray value; address of the flags byte}
#define MODULE_EVENT_CHAPTER_RESET 10u         // none
#define MODULE_EVENT_TRAY_DETAILS 21u          // {answer}
#define MODULE_EVENT_OPTIONS_QUERIED 22u       // none

struct ChapterTrayTest {
  ULONGLONG attributes;
  ULONGLONG kind;
  ULONGLONG answer;
};
static_assert(sizeof(ChapterTrayTest) == 24, "chapter tray test record");
struct ChapterDefaultTray {
  ULONGLONG attributes;
  ULONGLONG trayValue;
  BYTE *flags;
};
static_assert(sizeof(ChapterDefaultTray) == 24, "chapter default tray record");

// Query ids and job items.
#define BIDI_QUERY_TRAYS 1u
#define BIDI_QUERY_OPTIONS 2u
#define BIDI_QUERY_SYSTEM_VERSION 8u
#define BIDI_QUERY_MEMORY 11u
#define BIDI_QUERY_TRAY_PAPER 20u
#define BIDI_QUERY_TRAY_MEDIA 21u
#define BIDI_QUERY_TRAY_ATTRIBUTES 23u
#define BIDI_QUERY_CUSTOM_COUNT 80u
#define BIDI_QUERY_CUSTOM_CODES 81u
#define BIDI_QUERY_CUSTOM_NAMES 82u
#define BIDI_QUERY_CUSTOM_CHARSETS 83u
#define BIDI_ITEM_EMULATION_VERSION 2u
#define BIDI_ITEM_MEMORY_TYPE 258u
#define BIDI_ITEM_OTHER 259u

// Tray attribute bits (reply 23).
#define BIDI_TRAY_LOCKED 0x1u
#define BIDI_TRAY_COVER 0x4u
#define BIDI_TRAY_INSERT 0x8u
#define BIDI_TRAY_CHAPTER_KIND1 0x20u
#define BIDI_TRAY_CHAPTER_KIND2 0x40u
#define BIDI_TRAY_CHAPTER_KIND3 0x80u
#define BIDI_TRAY_REVERSE_COVER 0x200u

// The device-function flags byte (status byte 1235).
#define BIDI_FUNC_COVER 0x01u
#define BIDI_FUNC_INSERT 0x02u
#define BIDI_FUNC_CHAPTER1 0x04u
#define BIDI_FUNC_CHAPTER2 0x08u
#define BIDI_FUNC_CHAPTER3 0x10u
#define BIDI_FUNC_REVERSE_COVER 0x40u

// The whole option query: all or nothing (the printer configuration is restored on FALSE).
BOOL DecodeOptionReplies(const BidiApiTable *table, uint64_t device, uint64_t job, DriverContext *ctx);
// The version query: the system version, then the emulation version; the first's result.
BOOL DecodeVersionReplies(const BidiApiTable *table, uint64_t device, uint64_t job, DriverContext *ctx);

BOOL QueryDeviceTrays(const BidiApiTable *table, uint64_t job, DriverContext *ctx);
BOOL QueryInstalledOptions(const BidiApiTable *table, uint64_t job, DriverContext *ctx);
BOOL QueryDeviceMemory(const BidiApiTable *table, uint64_t job, DriverContext *ctx);
BOOL QuerySystemVersion(const BidiApiTable *table, uint64_t job, DriverContext *ctx);
BOOL QueryCustomMedia(const BidiApiTable *table, uint64_t job, DriverContext *ctx);
BOOL QueryJobInformation(const BidiApiTable *table, uint64_t device, uint64_t job, DriverContext *ctx);
void QueryEmulationVersion(const BidiApiTable *table, uint64_t device, uint64_t job, DriverContext *ctx);

// Code maps; 0 for a code not in the map.
DWORD MapDeviceTrayCode(DWORD code);
DWORD MapDevicePaperCode(DWORD code, DWORD *rotated);
DWORD MapDeviceMediaCode(DWORD code);
DWORD MapInstalledOptionCode(DWORD code, DriverContext *ctx);
DWORD GetTrayPresenceSetting(DWORD code);
DWORD GetTrayOrientationSetting(DWORD code);
DWORD GetTrayPaperSetting(DWORD code);
DWORD GetTrayMediaSetting(DWORD code);
DWORD GetTrayLockSetting(DWORD code);
// The capable tray first in the device's priority order; 0 when none.
DWORD PickTrayByPriority(const DWORD *codes, DWORD count);

// Whether the custom-media feature is on for the context.
BOOL IsCustomMediaQueryOn(DriverContext *ctx);
