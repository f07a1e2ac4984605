// Watermark stamps: one store section per watermark and language, their count, and the
// default watermarks of the driver INI and of batch files.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

#define STORE_KEY_STAMP_COUNT u"StampCount"
// The number a watermark is saved under without being counted.
#define STAMP_UNCOUNTED 256u
#define STAMP_KEY_CHARS 64u

// "StampCount" of the store's language section (0 when missing or negative, at most 256)
// and its writer.
DWORD GetStampCount(DriverContext *ctx);
void SetStampCount(DriverContext *ctx, DWORD count);
// "Stamp%d%s" with n and the language code.
void FormatStampKey(LPWSTR buffer, DWORD capacity, DWORD n, DriverContext *ctx);
// Loads or saves one watermark section of `file` named `section` (the section's name stands
// in the printer-name buffer for the while).
BOOL TransferNamedStampSection(DriverContext *ctx, LPCWSTR file, LPCWSTR section, bool save);
// The selected watermark: raw qdmWmID while qdmFuncSelectWaterMark is on, else -1.
LONG GetSelectedStampIndex(DriverContext *ctx);
// Watermark n of the store into the watermark settings; qdmWmID := n.
BOOL LoadStampSlot(DriverContext *ctx, DWORD n);
// The watermark settings stored as watermark n (the count raised to n + 1 unless n is
// 256 or already counted); qdmWmID := n; the preset cache is freed.
BOOL SaveStampSlot(DriverContext *ctx, DWORD n);
// Watermark n removed: the later ones move down one, the count drops by one at the end.
void DeleteStampSlot(DriverContext *ctx, DWORD n);
// Every stored watermark loaded and saved again, the settings kept.
void RefreshStampSlots(DriverContext *ctx);
// The selected watermark (qdmFuncSelectWaterMark on, a known kind) loaded from the store.
void ReloadSelectedStamp(DriverContext *ctx);
// After a plain load: the selected watermark stored under its number, at most the count.
void StoreSelectedStamp(DriverContext *ctx);
// Before a plain or preset save: the selected watermark loaded from the store.
void LoadSelectedStamp(DriverContext *ctx);

// The driver INI's default watermarks.
DWORD GetDefaultStampCount(DriverContext *ctx);
BOOL LoadDefaultStamp(DriverContext *ctx, DWORD n);
// "StampCount" of a section of a file, and watermark n of that file.
DWORD GetFileStampCount(LPCWSTR path, LPCWSTR section);
BOOL LoadFileStamp(LPCWSTR path, DWORD n, DriverContext *ctx);
