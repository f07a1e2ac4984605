// The DEVMODE a settings-API handle hands out (defaults, stored or current settings, or a
// caller's DEVMODE merged first), the quality copy saved and taken back, and the refresh
// steps those calls share with the set engine.
#pragma once

#include <cstdint>

#include "driver_context.h"
#include "platform/win_types.h"

struct SettingItem;
struct SettingsBlock;

#define API_DEVMODE_DEFAULT 0x1
#define API_DEVMODE_STORED 0x2
#define API_DEVMODE_CURRENT 0x4
#define API_DEVMODE_MERGE 0x8
#define API_DEVMODE_DEVICE 0x10
#define API_DEVMODE_NOTIFICATION 0x20
#define API_DEVMODE_PRESETS 0x40
#define API_ERROR_BAD_FLAGS 1

// Merge flags of a re-merge: a caller's DEVMODE, or a copy of the context's own.
#define REMERGE_FLAGS_GIVEN 0x2220000Au
#define REMERGE_FLAGS_OWN 0x2260000Au

// What the steps ask of the rest of the library; tests replace entries.
struct DevmodeApiHooks {
  // A capability's answer without a buffer, asked of the context's handlers (no gates).
  int32_t (*queryCapability)(DriverContext *ctx, uint32_t capabilityId);
  // The core's merge of a DEVMODE into the context.
  BOOL (*mergeDevmode)(DriverContext *ctx, const BYTE *devmode, DWORD flags);
};
DevmodeApiHooks *GetDevmodeApiHooks(void);
void ResetDevmodeApiHooks(void);

// The exports' bodies (the frame holds the handle's lock).
int32_t ApiGetDevmode(int32_t handle, int32_t flags, void *out);
int32_t ApiGetDevmodeEx(int32_t handle, int32_t flags, void *out, const void *in);
int32_t ApiSaveQualityData(int32_t handle);
// The defaults a DEVMODE call with flag 1 hands out, for a context of the caller's own on an
// open printer: the wide DEVMODE (KORV_DEVMODE_TOTAL_SIZE bytes) into `out`; its size or -1.
int32_t ApiTakeDefaultDevmode(HANDLE printer, DriverContext *ctx, void *out);
int32_t ApiRestoreQualityData(int32_t handle);

// 95 and 96 to their feature defaults when capability 34 answers 0.
void ResetShiftWhenUnavailable(DriverContext *ctx);
// The DEVMODE's OS-class status byte marked NT5 or later.
void PrepareApiDevmode(DriverContext *ctx);
// 36 and its status byte cleared, change class 0x4000000 cleared, the user macro by flags,
// then context event 1.
void ResetModeFlags(DriverContext *ctx, int32_t flags);
// Only the plane settings (144 to 147) of the user macro's quality slot kept.
void ApplyUserMacroQuality(DriverContext *ctx);
// The DEVMODE (none: the context's own) merged again, hidden finishing types kept, dmCollate
// following the sort function. FALSE when the merge failed (128 is still put back).
BOOL RefreshAfterApply(DriverContext *ctx, const BYTE *devmode);
// FALSE when the core's merge failed; the custom size and the media Transacts then stay
// as they were.
BOOL RemergeDevmode(DriverContext *ctx, const BYTE *devmode);
// Machine 130 only: the page does not fit the device at its resolution, or the duplex
// memory case.
BOOL NeedsResolutionFallback(DriverContext *ctx);
BOOL FitsDotLimit(DriverContext *ctx);
// An item's value as a stored settings block holds it, by the block's own section starts;
// 0 for an item of no section, a list slot, or a place that does not fit inside the block.
// A text or array item gives the address of its bytes inside `block`.
ULONGLONG ReadStoredItemValue(DriverContext *ctx, const SettingItem *item, SettingsBlock *block);
