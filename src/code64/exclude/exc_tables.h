// The settings API's read-only tables: the status rows with their handlers, the capability
// rows with their queries, the limits of each API level, the switch settings, the ids the
// build offers, the display texts of the value names and the all-capabilities block's layout.
// The data is generated source (generated/exc_tables.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver_context.h"

// APPLY and VERIFY: 1 on success, anything else refuses. GET: the record size or -1; with
// no record the size only.
typedef int32_t (*StatusApplyFn)(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                                 int32_t mode);
typedef int32_t (*StatusGetFn)(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);

#define STATUS_RELATED_SETTINGS 8
struct StatusDescriptor {
  uint32_t statusId;
  uint32_t supported;
  uint32_t recordVersion;
  uint32_t mainSetting;
  StatusApplyFn apply;
  StatusApplyFn verify;
  StatusGetFn get;
  uint16_t relatedSettings[STATUS_RELATED_SETTINGS];  // ended by the first 0
};

// A table of status rows as the engines take it: a low block of ids from 1 and a high block
// of ids from 257, each row at index id - first when the table is complete.
struct StatusTableSpan {
  const StatusDescriptor *rows;
  size_t count;
};

struct StatusLimits {
  uint32_t low;   // highest low id at the level
  uint32_t high;  // highest high id; below 257 no high id exists
};

struct StatusSwitchRow {
  uint32_t statusId;
  uint16_t settingId;
  uint32_t flags;
};

typedef int32_t (*CapQueryFn)(DriverContext *ctx, uint32_t capabilityId, void *buffer);
struct CapabilityDescriptor {
  uint32_t capabilityId;
  uint32_t supported;
  uint32_t settingId;
  CapQueryFn query;
};

struct DisplayTextRow {
  uint16_t displayValue;
  uint32_t stringId;
};

enum CapsBlockForm : uint8_t {
  CAPS_FORM_VALUE = 1,   // the answer to a query without buffer (i32)
  CAPS_FORM_LIST = 2,    // i32 count, then an 8-aligned pointer to count elements
  CAPS_FORM_PAIR16 = 3,  // a 4-byte answer buffer, two u16 halves
  CAPS_FORM_PAIR32 = 4,  // an 8-byte answer buffer, two i32 halves
};

struct CapsBlockRow {
  uint16_t offset;
  uint16_t capability;
  CapsBlockForm form;
  uint16_t elementSize;    // list elements, pair halves
  uint16_t gatingStatus;   // the status whose bit must be set
  uint8_t lowestLevel;     // 0: any level
  uint8_t dependsOn;       // a capability whose answer must be nonzero first; 0: none
};

#define API_LEVEL_ROWS 17
#define STATUS_TABLE_ROWS 92
#define STATUS_LOW_ROWS 79
#define STATUS_HIGH_ROWS 13
#define STATUS_HIGH_FIRST 257u
#define STATUS_SWITCH_ROWS 16
#define OFFERED_STATUS_IDS 89
#define CAPABILITY_TABLE_ROWS 154
#define CAPABILITY_LOW_ROWS 127
#define CAPABILITY_HIGH_ROWS 26
#define CAPABILITY_KEYED_ROWS 1
#define CAPABILITY_HIGH_FIRST 257u
#define CAPABILITY_KEYED_ID 0x30000u
#define CAPABILITY_WALK_MAX 282u
#define OFFERED_CAPABILITY_IDS 149
#define DISPLAY_TEXT_ROWS 57
#define CAPS_BLOCK_ROWS 150
#define CAPS_BLOCK_BYTES 1144u

extern const StatusDescriptor kStatusTable[STATUS_TABLE_ROWS];
extern const StatusLimits kStatusLimitsByLevel[API_LEVEL_ROWS];
extern const StatusSwitchRow kStatusSwitchTable[STATUS_SWITCH_ROWS];
extern const uint16_t kOfferedStatusIds[OFFERED_STATUS_IDS];
extern const CapabilityDescriptor kCapabilityTable[CAPABILITY_TABLE_ROWS];
extern const StatusLimits kCapabilityLimitsByLevel[API_LEVEL_ROWS];
extern const uint16_t kOfferedCapabilityIds[OFFERED_CAPABILITY_IDS];
extern const DisplayTextRow kDisplayTextTable[DISPLAY_TEXT_ROWS];
extern const CapsBlockRow kCapsBlockLayout[CAPS_BLOCK_ROWS];
