// The compiled-in option-availability table: for some settings, the values that may be
// offered with their PJL-style names, what each value implies and when it is available;
// the administrator lock table that forces one value, and the setting-id range map.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

// Condition-list entry flags: bit 1 joins the next entry in its group; 0 ends a group;
// any other value ends the group and its section.
#define CONDITION_JOIN_NEXT 0x2u

// One test "raw value of the setting equals the value", or one assignment in a set list.
struct ConditionListEntry {
  const ConditionListEntry *next;
  DWORD flags;
  WORD settingId;
  WORD reserved;  // zero
  DWORD value;
  DWORD reserved2;
};
static_assert(sizeof(ConditionListEntry) == 24, "ConditionListEntry is 24 bytes");
static_assert(offsetof(ConditionListEntry, settingId) == 12, "ConditionListEntry: setting id at 12");
static_assert(offsetof(ConditionListEntry, value) == 16, "ConditionListEntry: value at 16");

// Value-record flags.
#define AVAIL_VALUE_OFF 0x01u          // the row's off value
#define AVAIL_VALUE_SECOND_NAME 0x10u  // a further value under a name already listed

struct AvailabilityValue {
  ULONGLONG flags;
  LONGLONG value;  // the setting's raw value
  const char *name;
  ULONGLONG reserved;
  const ConditionListEntry *setList;     // settings the value implies, or none
  const ConditionListEntry *conditions;  // when the value is available (none: always)
  ULONGLONG reserved2;
};
static_assert(sizeof(AvailabilityValue) == 56, "AvailabilityValue is 56 bytes");
static_assert(offsetof(AvailabilityValue, setList) == 32, "AvailabilityValue: set list at 32");

struct AvailabilityValueList {
  ULONGLONG count;
  const AvailabilityValue *values;
};
static_assert(sizeof(AvailabilityValueList) == 16, "AvailabilityValueList is a count and a pointer");

// Row modes and flags. Modes other than these and the kind column are kept as listed.
#define AVAIL_MODE_VALUE_LIST 1u
#define AVAIL_MODE_NUMBER 2u
#define AVAIL_ROW_LISTED 0x1u        // found by the value listing
#define AVAIL_ROW_CONDITIONAL 0x2u   // found only while its condition list holds
#define AVAIL_ROW_PRINTER_CONFIG 0x4u

struct AvailabilityRow {
  ULONGLONG key;  // the setting id whose values the row lists; 0 is never found
  ULONGLONG reserved;
  ULONGLONG mode;
  ULONGLONG flags;
  ULONGLONG kind;
  const char *name;
  const ConditionListEntry *setList;
  const AvailabilityValueList *values;
  const ConditionListEntry *conditions;
};
static_assert(sizeof(AvailabilityRow) == 72, "AvailabilityRow is 72 bytes");
static_assert(offsetof(AvailabilityRow, name) == 40, "AvailabilityRow: name at 40");
static_assert(offsetof(AvailabilityRow, values) == 56, "AvailabilityRow: values at 56");

struct AvailabilityTable {
  ULONGLONG count;
  const AvailabilityRow *rows;
};

#define AVAILABILITY_ROW_COUNT 48
#define AVAILABILITY_VALUE_LIST_COUNT 22
#define AVAILABILITY_MAX_VALUES 28  // the longest value list
#define LOCKED_VALUE_ROW_COUNT 8
#define SETTING_RANGE_COUNT 5
#define SETTING_RANGE_SPAN 32u

// A setting whose value an administrator lock forces while the lock setting is nonzero.
struct LockedValueRow {
  WORD setting;             // 0: the row forces nothing itself
  WORD lockSetting;
  WORD lockedValueSetting;  // holds the forced value
};
static_assert(sizeof(LockedValueRow) == 6, "LockedValueRow is three 16-bit ids");

// Ids base to base + 31 stand for target + (id - base). The map ends with a zero base.
struct SettingRange {
  DWORD base;
  DWORD target;
};

// The table (48 rows in their listed order).
const AvailabilityTable *GetAvailabilityTable(void);
// The row listing `settingId` (the first with that key), or none; id 0 finds none.
const AvailabilityRow *FindAvailabilityRowByKey(DWORD settingId);
// The lock table and its 8 rows.
const LockedValueRow *GetLockedValueTable(void);
DWORD GetLockedValueTableCount(void);
// The range map, zero-terminated (SETTING_RANGE_COUNT rows and the end row).
const SettingRange *GetSettingRangeMap(void);
// The element count of a compiled-in value list, by its identity; 0 for any other.
ULONGLONG GetStaticTableCount(const AvailabilityValueList *table);
