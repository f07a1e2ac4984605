// The capability table's lookups and dispatch: the status bitmap of capability 0, the gates
// before a query runs, the all-capabilities block and its release, and the list functions
// the query handlers build id and name lists with.
#pragma once

#include <cstdint>

#include "driver_context.h"
#include "exc_tables.h"
#include "platform/win_types.h"

#define CAPABILITY_STATUS_BITMAP 0
#define CAPABILITY_ALL_BLOCK 0x80000001u
#define CAPABILITY_FREE_BLOCK 0x80000002u

// The body of KORVDrvGetCaps (the caller holds the driver mutex); called directly, without
// it, for single capabilities inside a call.
int32_t CapDispatch(int32_t handle, int32_t capabilityId, void *buffer);

// The row of a capability at a level: the low row for 1 to the level's low limit, the high
// row for 257 to its high limit, else the keyed block (only 0x30000).
const CapabilityDescriptor *CapFindDescriptorAt(uint32_t capabilityId, int32_t level);
const CapabilityDescriptor *CapFindDescriptor(uint32_t capabilityId);
const CapabilityDescriptor *CapFindDescriptorByKey(uint32_t capabilityId);
uint32_t CapGetIdLimit(int32_t block);

// How CapQuery finds a capability's row; tests replace it to script handlers.
typedef const CapabilityDescriptor *(*CapDescriptorLookupFn)(uint32_t capabilityId);
void SetCapDescriptorLookup(CapDescriptorLookupFn lookup);  // none: the generated table

// 32 below level 6, else 64; with a buffer that many bytes: the bit of every available
// status id up to the current level's limits.
int32_t ApiGetStatusBitmap(BYTE *buffer);
// The gates, the printer and the handler of one capability: its result, 0 or -1.
int32_t CapQuery(int32_t handle, uint32_t capabilityId, void *buffer);

// The all-capabilities block: its address (below 4 GB) or 0 (code 100). CapFreeAll frees a
// block CapsAggregate returned and has not freed: 1; 1 for none; -1 for any other address.
uintptr_t CapsAggregate(int32_t handle);
int32_t CapFreeAll(uintptr_t block);
// Blocks given out and not freed (for tests).
uint32_t CapLiveBlockCount(void);

// Where CapGetOptionIds takes a setting's allowed values (ListAllowedValues); tests replace it.
typedef int (*AllowedValuesFn)(DriverContext *ctx, DWORD settingId, DWORD capacity, LONGLONG *values, DWORD *count);
void SetCapAllowedValuesSource(AllowedValuesFn source);  // none: ListAllowedValues
// Where CapGetSettingValues takes a setting's offered option codes (CollectEnabledOptionCodes);
// tests replace it.
typedef int (*OptionCodesFn)(DriverContext *ctx, DWORD *out, DWORD settingId);
void SetCapOptionCodesSource(OptionCodesFn source);  // none: CollectEnabledOptionCodes

// List functions of the query handlers: counts, or -1 on a missing list, an allocation
// failure or a failed conversion.
int32_t CapGetOptionIds(DriverContext *ctx, uint32_t capabilityId, uint32_t *ids, uint32_t settingId);
int32_t CapGetSettingValues(DriverContext *ctx, uint32_t capabilityId, uint32_t *values, uint32_t settingId);
int32_t CapGetSettingValueNames(DriverContext *ctx, uint32_t capabilityId, char *slots, uint32_t settingId,
                                uint32_t slotWidth, int32_t mode);
// List callbacks: 16-bit option values and UTF-16 option names of a setting (all options
// when `onlyAvailable` is 0).
typedef int32_t (*WordListFn)(DriverContext *ctx, WORD *values, uint32_t settingId, BOOL onlyAvailable);
typedef int32_t (*StringListFn)(DriverContext *ctx, WCHAR *slots, uint32_t slotWidth, uint32_t settingId,
                                BOOL onlyAvailable);
int32_t ListOptionValues(DriverContext *ctx, WORD *values, uint32_t settingId, BOOL onlyAvailable);
int32_t ListOptionNames(DriverContext *ctx, WCHAR *slots, uint32_t slotWidth, uint32_t settingId, BOOL onlyAvailable);
int32_t CapGetWordList(DriverContext *ctx, uint32_t capabilityId, uint32_t *out, uint32_t settingId, WordListFn list);
int32_t CapGetStringList(DriverContext *ctx, uint32_t capabilityId, char *slots, uint32_t slotWidth,
                         uint32_t settingId, StringListFn list);
int32_t CapGetOptionNames(DriverContext *ctx, uint32_t capabilityId, char *slots, uint32_t settingId,
                          uint32_t slotWidth, WordListFn values, StringListFn names);
// The display text string id of a display value (mode 0 of the value names); 0 without a row.
uint32_t FindDisplayTextString(uint32_t displayValue);
