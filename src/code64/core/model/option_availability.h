// The option-availability queries: which values of a setting with a compiled-in value
// list can be offered now, given the installed options, the administrator locks and the
// N-up lock, and the condition-list walk they are built on.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"
#include "settings/availability_table.h"

// Row masks of FindAvailabilityEntry; the value listing uses AVAIL_ROW_LISTED.
// The first row whose key is `id`, whose flags share a bit with `mask` and whose
// condition list holds (checked only for a conditional row); none otherwise.
const AvailabilityRow *FindAvailabilityEntry(DriverContext *ctx, DWORD id, DWORD mask);

// The available values of setting `id`, off values included. Returns 0 (values copied
// into `values`, or none available with *count 0), 1 (*count set but `values` is
// missing or holds fewer than *count), -1 (out of memory). `count` may not be none.
int ListAllowedValues(DriverContext *ctx, DWORD id, DWORD capacity, LONGLONG *values, DWORD *count);
// TRUE when at least one value other than an off value is available.
BOOL HasAvailableValue(DriverContext *ctx, DWORD id);
// The worker of the two above; `skipOff` leaves the off values out.
int AvailListValues(DriverContext *ctx, DWORD id, DWORD capacity, LONGLONG *values, DWORD *count, BOOL skipOff);

// The value record a set administrator lock forces on setting `id` (a value its row
// lists), or none.
const AvailabilityValue *GetLockForcedValue(DriverContext *ctx, DWORD id);

// Whether one value record of a row is available now: its conditions, then the N-up lock.
BOOL AvailTestValue(DriverContext *ctx, const AvailabilityRow *row, const AvailabilityValue *record);
// FALSE when the N-up lock excludes the value (only row key qdmNUPType is concerned).
BOOL CheckNupLock(DriverContext *ctx, const AvailabilityRow *row, const AvailabilityValue *record);

// A condition list: a conjunction of sections, each a disjunction of groups, each a
// conjunction of tests. The empty list is TRUE.
BOOL EvaluateConditionList(DriverContext *ctx, const ConditionListEntry *list);
// The same with each setting id mapped through the range map first; an entry whose id
// is in no range is passed over.
BOOL EvaluateMappedConditionList(DriverContext *ctx, const ConditionListEntry *list);
// The id that `id` stands for in the range map; FALSE when it is in no range.
BOOL MapConditionSettingId(DWORD id, DWORD *mapped);

// Brings the dependent settings in line after settings were set from outside: the
// resolution the page needs, the resolution settings, both page geometries and every
// Transact. Returns 0.
int ResolveSettingsAfterChange(DriverContext *ctx);

// TRUE when the available values of qdmSortType (119) are more than one, or one other
// than 0.
BOOL HasAvailableSortTypes(DriverContext *ctx);
// Whether more than one sort type can be chosen (forwards to HasAvailableSortTypes).
BOOL IsSortTypeSelectable(DriverContext *ctx);
