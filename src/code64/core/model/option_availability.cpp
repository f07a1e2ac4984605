// The option-availability queries over the compiled-in availability table: the
// condition-list walk, lock forcing, the N-up lock and the value listing.
#include "model/option_availability.h"

#include <settings_item.h>

#include "model/condition_paper_seams.h"
#include "model/judge_eval.h"
#include "model/model_seams.h"
#include "model/resolution_conditions.h"
#include "settings/generated/setting_ids.h"

// ---- Condition lists ----

BOOL MapConditionSettingId(DWORD id, DWORD *mapped) {
  // Ranges are tried in table order up to the row with base 0, and the first one holding the id
  // wins. The id keeps its offset: with base 1000 and target 5000, id 1003 becomes 5003. Without a
  // match *mapped stays unwritten.
  BOOL found = FALSE;
  for (const SettingRange *range = GetSettingRangeMap(); range->base != 0 && !found; ++range) {
    // The first comparison keeps the unsigned subtraction from wrapping for ids below the base.
    if (id >= range->base && id - range->base < SETTING_RANGE_SPAN) {
      if (mapped != nullptr) *mapped = range->target + (id - range->base);
      found = TRUE;
    }
  }
  return found;
}

// The one walk of both forms. A true test that does not join the next entry ends its
// section as true; a false test ends its group, and the section as false when it was the
// section's last group.
static BOOL WalkConditionList(DriverContext *ctx, const ConditionListEntry *entry, bool mapped) {
  // An empty list passes. Joined entries form a group that needs every test true, a section needs
  // one true group, and the list needs every section true. Take A (join), B (flags 0), C (other
  // flag), D (flags 0): if A fails, the walk skips B and tries C; if C holds, it closes the
  // section and D decides the result.
  BOOL result = TRUE;
  while (entry != nullptr) {
    DWORD id = entry->settingId;
    // An id outside the mapped ranges counts as neither true nor false; the result of the last
    // test stands.
    if (mapped && !MapConditionSettingId(id, &id)) {
      entry = entry->next;
      continue;
    }
    const bool hit = GetSettingRaw(ctx, id, nullptr) == static_cast<ULONGLONG>(entry->value);
    if (hit) {
      result = TRUE;
      if ((entry->flags & CONDITION_JOIN_NEXT) != 0) {
        entry = entry->next;
        continue;
      }
      while (entry != nullptr && (entry->flags == 0 || (entry->flags & CONDITION_JOIN_NEXT) != 0)) entry = entry->next;
      // No section end was found, so this was the last section and the whole list is true.
      if (entry == nullptr) return TRUE;
      entry = entry->next;
    } else {
      result = FALSE;
      while (entry != nullptr && (entry->flags & CONDITION_JOIN_NEXT) != 0) entry = entry->next;
      // The entry reached here ends the failed group. Flags 0 mean another group of the same
      // section follows; any other value closes the section, and one false section fails the list.
      if (entry == nullptr || entry->flags != 0) return FALSE;
      entry = entry->next;
    }
  }
  return result;
}

BOOL EvaluateConditionList(DriverContext *ctx, const ConditionListEntry *list) {
  return WalkConditionList(ctx, list, false);
}

BOOL EvaluateMappedConditionList(DriverContext *ctx, const ConditionListEntry *list) {
  return WalkConditionList(ctx, list, true);
}

// ---- Rows and values ----

const AvailabilityRow *FindAvailabilityEntry(DriverContext *ctx, DWORD id, DWORD mask) {
  const AvailabilityRow *row = FindAvailabilityRowByKey(id);
  if (row == nullptr || (row->flags & mask) == 0) return nullptr;
  // A conditional row without a condition list passes. Row conditions go through the id mapping,
  // while the conditions of single values in AvailTestValue use their ids directly.
  if ((row->flags & AVAIL_ROW_CONDITIONAL) != 0 && row->conditions != nullptr &&
      !EvaluateMappedConditionList(ctx, row->conditions))
    return nullptr;
  return row;
}

BOOL CheckNupLock(DriverContext *ctx, const AvailabilityRow *row, const AvailabilityValue *record) {
  // TRUE means the lock does not object, so rows of other settings pass untested.
  if (row == nullptr || record == nullptr || row->key != kQdmNUPType) return TRUE;
  if (!HasAnyLockBit(ctx) || !IsNupLocked(ctx)) return TRUE;
  // This comes before the all-locked test, so value 0 is refused under either kind of lock.
  if (record->value == 0) return FALSE;
  if (IsNupAllLocked(ctx)) return TRUE;
  // The first set entry names the N-up kind the value implies.
  if (record->setList == nullptr) return TRUE;
  // With the lock info reading 2, a value whose first set entry holds 2 passes and one holding 4
  // is refused.
  return static_cast<ULONGLONG>(record->setList->value) == GetSettingRaw(ctx, kWdmLock003Info, nullptr) ? TRUE : FALSE;
}

BOOL AvailTestValue(DriverContext *ctx, const AvailabilityRow *row, const AvailabilityValue *record) {
  if (ctx == nullptr || row == nullptr || record == nullptr) return FALSE;
  if (!EvaluateConditionList(ctx, record->conditions)) return FALSE;
  return CheckNupLock(ctx, row, record);
}

static const AvailabilityValue *LockedValue(DriverContext *ctx, DWORD id, const AvailabilityValueList *list) {
  if (ctx == nullptr || list == nullptr) return nullptr;
  const LockedValueRow *locks = GetLockedValueTable();
  for (DWORD i = 0; i < GetLockedValueTableCount(); ++i) {
    if (locks[i].setting == 0 || locks[i].setting != id) continue;
    // A lock reading 0 is not in force, but a later row for the same setting may still be.
    if (GetSettingRaw(ctx, locks[i].lockSetting, nullptr) == 0) continue;
    const ULONGLONG forced = GetSettingRaw(ctx, locks[i].lockedValueSetting, nullptr);
    // A forced value missing from the list has no record to return, so the search goes on with the
    // next lock row.
    for (ULONGLONG n = 0; n < list->count; ++n) {
      if (static_cast<ULONGLONG>(list->values[n].value) == forced) return &list->values[n];
    }
  }
  return nullptr;
}

const AvailabilityValue *GetLockForcedValue(DriverContext *ctx, DWORD id) {
  const AvailabilityRow *row = ctx != nullptr ? FindAvailabilityEntry(ctx, id, AVAIL_ROW_LISTED) : nullptr;
  return row != nullptr ? LockedValue(ctx, id, row->values) : nullptr;
}

int AvailListValues(DriverContext *ctx, DWORD id, DWORD capacity, LONGLONG *values, DWORD *count, BOOL skipOff) {
  DWORD kept = 0;
  LONGLONG found[AVAILABILITY_MAX_VALUES];
  const AvailabilityRow *row = ctx != nullptr ? FindAvailabilityEntry(ctx, id, AVAIL_ROW_LISTED) : nullptr;
  const AvailabilityValueList *list = row != nullptr ? row->values : nullptr;
  // The upper limit keeps the writes inside the fixed array; a longer list yields no values at
  // all.
  if (list != nullptr && list->count != 0 && list->count <= AVAILABILITY_MAX_VALUES) {
    const AvailabilityValue *forced = LockedValue(ctx, id, list);
    // A forced value replaces the whole list and skips the off flag, the value's conditions and
    // the N-up test.
    if (forced != nullptr) {
      found[kept++] = forced->value;
    } else {
      for (ULONGLONG n = 0; n < list->count; ++n) {
        const AvailabilityValue *record = &list->values[n];
        if (skipOff && (record->flags & AVAIL_VALUE_OFF) != 0) continue;
        if (AvailTestValue(ctx, row, record)) found[kept++] = record->value;
      }
    }
  }
  int result = 0;
  if (count != nullptr) *count = kept;
  if (kept != 0) {
    if (values != nullptr && capacity >= kept) {
      for (DWORD n = 0; n < kept; ++n) values[n] = found[n];
    } else {
      // Values exist but nothing was copied, and *count holds the capacity needed: five values
      // with room for three give count 5 and result 1. No values at all give 0 with count 0.
      result = 1;
    }
  }
  return result;
}

int ListAllowedValues(DriverContext *ctx, DWORD id, DWORD capacity, LONGLONG *values, DWORD *count) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->listAllowedValues != nullptr) {
    return seams->listAllowedValues(ctx, id, capacity, values, count);
  }
  return AvailListValues(ctx, id, capacity, values, count, FALSE);
}

BOOL HasAvailableValue(DriverContext *ctx, DWORD id) {
  DWORD count = 0;
  // With no buffer, result 1 means at least one value was kept, either a forced one or one that is
  // not flagged off.
  return AvailListValues(ctx, id, 0, nullptr, &count, TRUE) == 1 ? TRUE : FALSE;
}

// ---- After outside changes ----

int ResolveSettingsAfterChange(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return 0;
  // 0 means no change is required. A new resolution has to be stored before the sync below, which
  // works from the print quality.
  const WORD resolution = GetRequiredResolutionChange(ctx, 0);
  if (resolution != 0) SetSettingRaw(ctx, kDmPrintQuality, resolution);
  SetSettingRaw(ctx, kDmFields, GetSettingRaw(ctx, kDmFields, nullptr) | DM_PRINTQUALITY);
  ConditionSyncResolutionFromPrintQuality(ctx);
  ConditionResolveDocumentPaperGeometry(ctx, static_cast<DWORD>(GetSettingRaw(ctx, kDmPaperSize, nullptr)));
  ConditionResolveOutputPaperGeometry(ctx, static_cast<DWORD>(GetSettingRaw(ctx, kQdmOutPaperSize, nullptr)));
  // The rules run last, so their Judges see the settled resolution and paper geometry.
  RunAllTransacts(ctx);
  return 0;
}

BOOL HasAvailableSortTypes(DriverContext *ctx) {
  // The sort row lists four values; a larger list only needs its count.
  LONGLONG values[8] = {};
  DWORD count = 0;
  int answer = ListAllowedValues(ctx, kQdmSortType, 8, values, &count);
  if (answer < 0 || count == 0) return FALSE;
  // Two or more values always suffice; a single one must be nonzero and actually copied. So {0}
  // gives FALSE, {2} TRUE and {0, 1} TRUE.
  return count > 1 || (answer == 0 && values[0] != 0) ? TRUE : FALSE;
}

BOOL IsSortTypeSelectable(DriverContext *ctx) { return HasAvailableSortTypes(ctx); }
