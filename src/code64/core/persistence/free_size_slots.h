// Custom paper size slots: ten user sizes in the per-user store's "FreeSize%d%s" sections,
// mirrored in the work area with the two fixed sizes, the paper-id mapping and the small
// unit conversions of the custom-size page.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

#define FREE_SIZE_USER_SLOTS 10u
#define FREE_SIZE_ID_SLOTS 12u
#define FREE_SIZE_FIRST_USER_ID 384u
#define FREE_SIZE_LAST_USER_ID 393u
#define FREE_SIZE_FIXED_PAPER_ID 256u
#define FREE_SIZE_FIXED_PRINT_ID 448u
// Change class that marks a context whose slots are loaded.
#define CHANGE_CLASS_FREE_SIZES_LOADED 0x4000000u

DWORD GetFreeSizeSlotCount(DriverContext *ctx);
DWORD GetFreeSizeIdCount(DriverContext *ctx);
BOOL IsUserFreeSizeId(DWORD id);
// The paper id of a slot among the first `count` rows; 0 above count or when not found.
DWORD GetFreeSizeIdForSlot(DWORD slot, DWORD count, DriverContext *ctx);
// The slot of a paper id among the twelve; 0 when not found.
DWORD GetFreeSizeSlotForId(DWORD id, DriverContext *ctx);
// "FreeSize%d%s" with n and the context's language code.
void FormatFreeSizeKey(LPWSTR buffer, DWORD capacity, DWORD n, DriverContext *ctx);

// The store sections (free_size_sections.cpp, above the settings-file loader and saver
// they go through, which ask for them in turn).
// The slot's store section into the edit settings (915-919), then into its per-slot
// settings; TRUE when every key was read.
BOOL ReadFreeSizeSection(DriverContext *ctx, DWORD n);
// The slot's store section into the source settings (920-924).
BOOL ReadSourceFreeSizeSection(DriverContext *ctx, DWORD n);
// The edit settings saved as the slot's store section, then into its per-slot settings.
BOOL WriteFreeSizeSection(DriverContext *ctx, DWORD n);
// Per-slot settings of the slot whose section is `section` := the edit settings.
void PublishEditSettingsToSlot(DriverContext *ctx, LPCWSTR section);

// Work slot n to and from the edit (or source) settings, and into its per-slot settings.
void LoadFreeSizeSlot(DriverContext *ctx, DWORD n);
void LoadSourceFreeSizeSlot(DriverContext *ctx, DWORD n);
void CaptureFreeSizeSlot(DriverContext *ctx, DWORD n);
void CaptureSourceFreeSizeSlot(DriverContext *ctx, DWORD n);
void PublishFreeSizeSlot(DriverContext *ctx, DWORD n);
// Every user slot read from the store, once per context.
void LoadAllFreeSizes(DriverContext *ctx);
// Every work slot written back as its store section.
void SaveAllFreeSizes(DriverContext *ctx);
// A fixed size's work slot filled from its settings (256: 340-343, 448: 344-347).
void LoadFixedFreeSizeSlot(DriverContext *ctx, DWORD paperId, DWORD slot);
// "FreeSizeCount" of the store's language section.
void SetFreeSizeCount(DriverContext *ctx, DWORD count);

// Unit conversions of unsigned 32-bit values: the millimetre tenths never convert back
// to less than the given hundredths.
DWORD InchHundredthsToMmTenths(DWORD x);
DWORD MmTenthsToInchHundredths(DWORD x);
