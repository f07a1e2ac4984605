// The settings block behind a context: the DEVMODE (public and private part), the
// printer-configuration section and the work settings, with their sizes and places.
#pragma once

#include "platform/win_types.h"

// Sizes in bytes.
#define KORV_DEVMODE_PUBLIC_SIZE 220u
#define KORV_DEVMODE_PRIVATE_SIZE 1016u
#define KORV_DEVMODE_TOTAL_SIZE 1236u
#define KORV_PRINTER_CONFIG_SIZE 5264u
#define KORV_WORK_SETTINGS_SIZE 3680u
#define KORV_SETTINGS_BLOCK_SIZE 10180u

// Section numbers of an item (the `section` field of its layout word).
#define KORV_SECTION_NONE 0u
#define KORV_SECTION_DEVMODE 1u
#define KORV_SECTION_PRINTER_CONFIG 2u
#define KORV_SECTION_WORK 3u

// Start of each section inside a block built by the driver.
#define KORV_SECTION1_START 0u
#define KORV_SECTION2_START 1236u
#define KORV_SECTION3_START 6500u

// Block offsets of the three little-endian u16 section starts (inside the DEVMODE private header).
#define KORV_SECTION1_START_AT 361u
#define KORV_SECTION2_START_AT 363u
#define KORV_SECTION3_START_AT 365u

// The four 8-byte list-pointer slots lie at block address + 1587 rounded down to a
// multiple of 8 (block offset 1584 for an 8-aligned block): 10005, 10007, 10009, 10011.
#define KORV_LIST_SLOT_BASE 1587u
#define KORV_LIST_SLOT_COUNT 4u

// A settings block: plain bytes, laid out by the item table. Blocks are allocated
// 8-aligned (AllocZero) so that the list slots sit at block offset 1584.
struct SettingsBlock {
  BYTE bytes[KORV_SETTINGS_BLOCK_SIZE];
};
static_assert(sizeof(SettingsBlock) == 10180, "SettingsBlock is 10,180 bytes");
static_assert(KORV_DEVMODE_PUBLIC_SIZE + KORV_DEVMODE_PRIVATE_SIZE == KORV_DEVMODE_TOTAL_SIZE, "DEVMODE size");
static_assert(KORV_SECTION2_START + KORV_PRINTER_CONFIG_SIZE == KORV_SECTION3_START, "section 3 start");
static_assert(KORV_SECTION3_START + KORV_WORK_SETTINGS_SIZE == KORV_SETTINGS_BLOCK_SIZE, "block size");

// Sizes of the size table (constants).
DWORD GetDevmodePublicSize(void);
DWORD GetDevmodePrivateSize(void);
DWORD GetDevmodeTotalSize(void);
DWORD GetPrinterConfigSize(void);
DWORD GetSettingsBlockSize(void);

// Address of the list-pointer slot of pseudo-id 10005, 10007, 10009 or 10011 inside
// `block` (any other id gives the slot of 10005); none for a missing block.
BYTE *GetDevmodeListSlot(SettingsBlock *block, DWORD pseudoId);
