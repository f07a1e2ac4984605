// The PJL option table: which PJL SET names stand for which driver settings, their value
// lists with codes, implied settings and conditions, and the constants the PJL-command
// interface works with (alias, required positions, forced feed, booklet bases, the
// watermark line table). The data is generated (pjl_table.cpp).
#pragma once

#include <cstddef>

#include "platform/win_types.h"
#include "settings/availability_table.h"

#define PJL_OPTION_ROW_COUNT 48
#define PJL_VALUE_LIST_COUNT 23
#define PJL_ALIAS_COUNT 1
#define PJL_REQUIRED_COUNT 4
#define PJL_FORCED_FEED_COUNT 2
#define PJL_BOOKLET_BASE_COUNT 3
#define PJL_WATERMARK_ROW_COUNT 18

// Positions of a handle: setting ids 1 to 722, then two of the interface itself.
#define PJL_POSITION_COUNT 724
#define PJL_LAST_SETTING_POSITION 722
#define PJL_RESERVED_POSITION 723
#define PJL_BOOKLET_POSITION 724

// Kind flags of a row.
#define PJL_KIND_TABLE 0x1u         // values from the row's value list
#define PJL_KIND_MODEL 0x2u         // values and line text from the model's feature node
#define PJL_KIND_BINDING 0x10800u   // the value is combined with the booklet mode
#define PJL_KIND_BOOKLET 0x11000u
#define PJL_KIND_FORCED_FEED 0x10100u

// Access of a row.
#define PJL_ACCESS_COMMAND 0x1u
#define PJL_ACCESS_PRINTER_OPTION 0x2u
#define PJL_ACCESS_PRINTER_VALUE 0x4u

// Value kinds (of rows and of watermark rows; 0 is the fixed watermark line).
#define PJL_VALUE_FIXED 0u
#define PJL_VALUE_ENUM 1u
#define PJL_VALUE_BOOLEAN 4u
#define PJL_VALUE_NUMBER 8u
#define PJL_VALUE_STRING 16u

// Value-row flags.
#define PJL_VALUE_OFF 0x1u          // the option off: matches any code, writes only its implied settings
#define PJL_VALUE_ALTERNATE 0x10u   // never offered unless it has a condition
#define PJL_VALUE_NEVER 0x100u      // never available

struct PjlValueRow {
  DWORD flags;
  LONG code;  // the setting's raw value
  const char *name;
  const ConditionListEntry *implied;    // settings written together with the value, or none
  const ConditionListEntry *condition;  // when the value is available (none: always)
};
static_assert(sizeof(PjlValueRow) == 32, "PjlValueRow is 32 bytes");

struct PjlValueList {
  DWORD count;
  const PjlValueRow *rows;
};
static_assert(sizeof(PjlValueList) == 16, "PjlValueList is a count and a pointer");

struct PjlOptionRow {
  WORD setting;  // 0 for FORCEFEED, 724 for BOOKLET
  WORD variant;
  DWORD kindFlags;
  DWORD access;
  DWORD valueKind;
  const char *name;
  const ConditionListEntry *implied;  // printer values: a condition; others: implied settings
  const PjlValueList *values;         // table rows
};
static_assert(sizeof(PjlOptionRow) == 40, "PjlOptionRow is 40 bytes");
static_assert(offsetof(PjlOptionRow, name) == 16, "PjlOptionRow: name at 16");

struct PjlAliasEntry {
  WORD position;
  WORD row;  // the setting of the row that emits it
};

// One line of a stored watermark's block.
struct PjlWatermarkRow {
  BYTE key;        // the kind it belongs to (0 text, 1 image) or 0x10: both
  BYTE skipAfter;  // rows skipped after it while its value is 0
  BYTE valueKind;  // PJL_VALUE_*; PJL_VALUE_FIXED: WMKORDER = PAPER
  WORD setting;
};

const PjlOptionRow *GetPjlOptionRows(void);
const PjlValueList *const *GetPjlValueLists(void);
const PjlAliasEntry *GetPjlAliases(void);
const WORD *GetPjlRequiredPositions(void);
const WORD *GetPjlForcedFeedPositions(void);
const DWORD *GetPjlBookletBases(void);
const PjlWatermarkRow *GetPjlWatermarkRows(void);
