// The quick-settings block of the DEVMODE extension: coded requests another program
// writes into an incoming DEVMODE, and the availability block of the codes offered.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// The run-mode word (bit 0 pass-through), the first setting a request writes.
#define QUICK_SETTING_RUN_MODE 704u
// The end mark of the quick-set list.
#define QUICK_SET_LIST_END 0xFFFFu

// Request block bytes (at DM_OFS_YCOM_MEMBER).
#define QUICK_BYTE_MODE 0u
#define QUICK_BYTE_VALID 1u
#define QUICK_BYTE_DUPLEX 2u
#define QUICK_BYTE_SORT 3u
#define QUICK_BYTE_PUNCH 4u
#define QUICK_BYTE_STAPLE 5u
#define QUICK_BYTE_OUTPUT_TRAY 6u
#define QUICK_BYTE_RESOLUTION 7u
#define QUICK_BYTE_PRINT_AREA 8u
#define QUICK_BYTE_SCALE 10u  // uint16, little-endian
#define QUICK_BYTE_NUP 12u
#define QUICK_BYTE_PAPER 13u

// Request modes of byte 0 (any other value applies the coded bytes).
#define QUICK_MODE_DEFAULTS 2u
#define QUICK_MODE_DEVICE_QUERY 3u
#define QUICK_MODE_DEFAULTS_AND_QUERY 4u

// The settings a request may write, in mask-bit order, ended by QUICK_SET_LIST_END;
// *count (when given) receives the number before the end mark.
const WORD *GetQuickSetList(DWORD *count);

// One bit of the availability block: set when `value` of `settingId` is offered.
// Setting 53 names the output trays, 38 the square resolutions.
struct QuickCapsBit {
  WORD settingId;
  WORD value;
  BYTE byte;
  BYTE mask;
};
static_assert(sizeof(QuickCapsBit) == 6, "QuickCapsBit size");
const QuickCapsBit *GetQuickCapsBits(DWORD *count);

// Writes the raw value and returns the setting's bit of the quick-set list; 0 without
// writing for a setting not in the list.
DWORD QuickSetSetting(DriverContext *ctx, DWORD settingId, ULONGLONG value);
// Runs the Transacts of the feature of each listed setting whose bit is in mask, in list
// order; settings without a feature are skipped.
void RunQuickSetTransacts(DriverContext *ctx, DWORD mask);
// The values of the setting's options the rules do not disable, in option order (`out`
// may be none; it holds at least as many entries as the feature has options). -1 when the
// setting has no PickOne feature with options, an option has no value symbol, or every
// option is disabled.
int ListQuickTrayCodes(DriverContext *ctx, LONG *out, DWORD settingId);
int ListOutputTrayCodes(DriverContext *ctx, LONG *out);
// Applies the request block of `incoming` (a whole DEVMODE of this driver, 1236 bytes),
// which receives the result. 1, or 0 when a working copy cannot be allocated or the
// device query fails.
int QuickApplyBlock(DriverContext *ctx, BYTE *incoming);
// qdmYcomCaps := the availability block, qdmYcomMember := 32 zero bytes. 1, or 0 on an
// allocation failure or without settings.
int QuickBuildAvailability(DriverContext *ctx);
