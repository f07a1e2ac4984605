// User presets and quality list entries: the store's list keys, applying and saving the
// settings files they name, the per-context preset cache and new user preset file names.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Key kinds of FormatPresetKey: the file's path, its name, its comment.
#define PRESET_KEY_PATH 0u
#define PRESET_KEY_NAME 1u
#define PRESET_KEY_COMMENT 2u
// Characters of a list key ("PresetList15Comment" and the like, with room to spare).
#define PRESET_KEY_CHARS 40u
// Characters of a preset or quality path read from the store, with its terminator.
#define PRESET_PATH_CHARS 1025u
// The number past the last of the user preset file names "\user%04d.qst".
#define USER_PRESET_FILE_NAMES 10000u

// The preset cache's operations (SyncPresetCache).
#define PRESET_CACHE_FORGET 0u
#define PRESET_CACHE_UNPACK 1u
#define PRESET_CACHE_PACK 2u
#define PRESET_CACHE_FREE 3u

#define MESSAGE_PRESET_DROPPED 10023u

// "PresetList%d" for n, with "Name" (kind 1) or "Comment" (kind 2) appended.
void FormatPresetKey(LPWSTR buffer, DWORD capacity, DWORD n, DWORD kind);
// The context's storage of wdmPresetName and wdmPresetComment.
BYTE *GetPresetNameBuffer(DriverContext *ctx);
BYTE *GetPresetCommentBuffer(DriverContext *ctx);

// Preset n applied (its cache slot when filled, else its file); n outside 0 to 15 only
// empties the name and comment. The modules' answer to "settings reloaded", 1 from the cache.
int ApplyPresetSlot(DriverContext *ctx, DWORD n);
int ApplyPresetByKey(DriverContext *ctx, LPCWSTR key);
// The current settings saved into preset n's file, with the name and comment listed
// beside it (the ...Settings forms leave those alone). FALSE when nothing was written.
BOOL SavePresetSlot(DriverContext *ctx, DWORD n);
BOOL SavePresetByKey(DriverContext *ctx, LPCWSTR key);
BOOL SavePresetSlotSettings(DriverContext *ctx, DWORD n);
BOOL SavePresetSettingsByKey(DriverContext *ctx, LPCWSTR key);
// FALSE when the file's printer section says "Readonly" = 1 (or n is no preset number).
BOOL IsPresetSlotWritable(DriverContext *ctx, DWORD n);
BOOL IsPresetFileWritable(DriverContext *ctx, LPCWSTR path);
// Before preset n is saved from the pages: an empty entry or an installed copy ("...r")
// gets a new user file name. FALSE when a new name was needed and none is free.
BOOL EnsureUserPresetFile(DriverContext *ctx, DWORD n);
// The first "\user%04d.qst" of the user data folder that holds no preset of this printer;
// FALSE, buffer empty, when all are taken or the path does not fit.
BOOL MakeUserPresetFileName(DriverContext *ctx, LPWSTR buffer, DWORD capacity);
// TRUE when the path names a file directly inside the user's or the shared data folder.
BOOL IsPathInDataFolders(DriverContext *ctx, LPCWSTR path);

// Quality entry n: its file applied or saved (with wdmUserSetName and the entry's name).
BOOL ApplyQualitySlot(DriverContext *ctx, DWORD n);
BOOL ApplyStoredSettingsFile(DriverContext *ctx, LPCWSTR key);
BOOL SaveQualitySlot(DriverContext *ctx, DWORD n);
BOOL SaveStoredSettingsFile(DriverContext *ctx, LPCWSTR key);
BOOL SaveQualitySlotSettings(DriverContext *ctx, DWORD n);
BOOL SaveQualitySettingsByKey(DriverContext *ctx, LPCWSTR key);
// The installed copy of entry n's file ("qsq" in the user data folder) applied from its
// language section, and its "qualityname".
BOOL ApplyUserQualitySlot(DriverContext *ctx, DWORD n);
BOOL ApplyUserQualityCopy(DriverContext *ctx, LPCWSTR key);
void LoadInstalledQualityName(DriverContext *ctx, DWORD n);
void LoadInstalledQualityNameByKey(DriverContext *ctx, LPCWSTR key);
// wdmUserSetName := the store's key + "Name".
void LoadUserSetName(DriverContext *ctx, LPCWSTR key);

// Preset n reloaded from its installed "qsd" copy in the shared data folder.
void ReloadPresetFromInstalledCopy(DriverContext *ctx, DWORD n);
// Every preset and quality file applied and saved again, the settings kept.
void RefreshPresetFiles(DriverContext *ctx);
void RefreshQualityFiles(DriverContext *ctx);

// The preset cache: forget (a new context), free, or unpack/pack the slot of the preset
// whose list key is `key`. Unpack answers 1 when the slot was filled.
int SyncPresetCache(DriverContext *ctx, LPCWSTR key, DWORD op);
