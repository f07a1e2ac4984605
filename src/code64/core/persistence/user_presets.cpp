// User presets and quality list entries of the per-user store: applying and saving their
// settings files, the preset cache of the work area, new user preset file names and the
// refresh from the installed copies.
#include "persistence/user_presets.h"

#include <cstring>

#include "settings/module_dispatch.h"
#include "settings/snapshots.h"
#include "driver_description.h"
#include "persistence/preset_cache.h"
#include "persistence/settings_files.h"
#include "persistence/stamp_store.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/admin_test.h"
#include "services/core_build.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "settings/message_boxes.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "services/terminal_server.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

// Moves settings between the live setting items, the settings files on disk and a packed copy per
// preset in the work area. A slot number is turned into a list key, the key's value in the printer
// section of the store is the file path, and LoadSettingsFile or SaveSettingsFile carries the data
// to or from the live items. Loads overwrite the live items, so the two refresh loops at the end
// run between a pushed and a popped settings snapshot. Preset load failures are judged by the
// context's last error, which has to be reset before a load. A finished preset apply packs its
// slot, and a save that is not skipped drops the cache.
#define BUILD_OPTION_TS_USER_SKIP 0x1u
#define READONLY_CHARS 16u
#define USER_SET_NAME_CHARS 260u
#define QUALITY_NAME_KEY u"qualityname"
#define READONLY_KEY u"Readonly"
#define MACHINE_KEY u"QstMachine"
// Used for the first attempt at a preset's file and for its installed copy. The fallback load of
// preset 0 in ApplyPresetByKey passes the preset flag alone.
#define PRESET_LOAD_FLAGS (SETTINGS_FILE_PRESET | SETTINGS_FILE_NO_WARNING)
#define USER_QUALITY_FLAGS (SETTINGS_FILE_FROM_LANGUAGE | SETTINGS_FILE_QUALITY)
#define WATERMARK_KIND_FIRST 1u
#define WATERMARK_KIND_LAST 3u

static bool Usable(DriverContext *ctx) {
  return ctx != nullptr && ctx->work != nullptr && ctx->settings != nullptr && ctx->items != nullptr;
}

// Folds a missing and an empty path into nullptr, so callers have one case to test.
static LPCWSTR StorePath(DriverContext *ctx) {
  LPCWSTR store = GetUserStorePath(ctx);
  return store != nullptr && store[0] != 0 ? store : nullptr;
}

static LPCWSTR StoreSection(DriverContext *ctx) {
  LPCWSTR section = GetStoreSectionName(ctx);
  return section != nullptr && section[0] != 0 ? section : nullptr;
}

// A key of the printer section of the store (empty when missing).
static void ReadStoreKey(DriverContext *ctx, LPCWSTR key, LPWSTR out, DWORD capacity) {
  // Emptied before any lookup, so each early return still leaves a terminated string and callers
  // can test the first character alone.
  out[0] = 0;
  LPCWSTR store = StorePath(ctx);
  LPCWSTR section = StoreSection(ctx);
  if (store == nullptr || section == nullptr || key == nullptr) return;
  ReadIniString(section, key, u"", out, capacity, store);
}

static BOOL WriteStoreKey(DriverContext *ctx, LPCWSTR key, LPCWSTR value) {
  LPCWSTR store = StorePath(ctx);
  LPCWSTR section = StoreSection(ctx);
  if (store == nullptr || section == nullptr) return FALSE;
  return WriteIniString(section, key, value, store);
}

// key followed by `suffix`, bounded.
static void KeyWith(LPWSTR out, LPCWSTR key, LPCWSTR suffix) {
  // A key that does not fit becomes empty instead of being cut, because a cut key could name a
  // different entry.
  if (!JoinWideBounded(out, PRESET_KEY_CHARS, key, suffix)) out[0] = 0;
}

// Saves are left out in a terminal-server session of a non-administrator when the build
// says so.
static bool SaveSkipped(DriverContext *ctx) {
  // The build option is tested first, so the session and administrator queries run only when the
  // build asks for them. The save functions answer TRUE for a skipped save.
  if ((GetBuildOptionWord() & BUILD_OPTION_TS_USER_SKIP) == 0) return false;
  return IsTerminalServerCached(ctx->printer) && !IsAdministrator(ctx);
}

void FormatPresetKey(LPWSTR buffer, DWORD capacity, DWORD n, DWORD kind) {
  if (buffer == nullptr || capacity == 0) return;
  WCHAR key[PRESET_KEY_CHARS];
  LPCWSTR suffix = kind == PRESET_KEY_NAME ? u"Name" : kind == PRESET_KEY_COMMENT ? u"Comment" : u"";
  // n = 3 gives "PresetList3Name", "PresetList3Comment" or, for any other kind, the path key
  // "PresetList3". wsprintfW takes no buffer size, so the text is built in a local buffer first
  // and then copied within the caller's capacity.
  wsprintfW(key, u"PresetList%u%s", n, suffix);
  CopyWideBounded(buffer, capacity, key);
}

BYTE *GetPresetNameBuffer(DriverContext *ctx) {
  if (!Usable(ctx)) return nullptr;
  return GetItemAddress(ctx, FindItemById(ctx, kWdmPresetName));
}

BYTE *GetPresetCommentBuffer(DriverContext *ctx) {
  if (!Usable(ctx)) return nullptr;
  return GetItemAddress(ctx, FindItemById(ctx, kWdmPresetComment));
}

// ---- Data folders and file names ----

// TRUE when `path` lies directly inside `folder` (no further separator, no parent step).
static bool DirectlyInside(LPCWSTR folder, LPCWSTR path) {
  DWORD n = static_cast<DWORD>(WideTextLength(folder));
  // The upper bound on n leaves room in head for n characters and the terminator. A path no longer
  // than the folder cannot name anything inside it.
  if (n == 0 || n >= MAX_PATH || WideTextLength(path) <= n) return false;
  WCHAR head[MAX_PATH];
  CopyWideBounded(head, n + 1, path);
  if (lstrcmpiW(head, folder) != 0) return false;
  LPCWSTR rest = path + n;
  // An equal beginning is not enough: with folder "C:\Data" the path "C:\DataOld\a.qst" matches in
  // its first 7 characters, but the next one is "O" and not a separator, so it is refused.
  if (folder[n - 1] != u'\\') {
    if (*rest != u'\\') return false;
    ++rest;
  }
  // A path that ends at the separator names the folder itself, not a file in it.
  if (*rest == 0) return false;
  // Two dots in a row are refused anywhere in the name, so "a..b.qst" fails as well. Reading p[1]
  // stays within the string because p[0] is not the terminator.
  for (LPCWSTR p = rest; *p != 0; ++p)
    if (*p == u'\\' || *p == u'/' || *p == u':' || (p[0] == u'.' && p[1] == u'.')) return false;
  return true;
}

// The user data folder: the store's folder (the user's own on a terminal server, the
// shared data folder otherwise). Its length, 0 when there is no store.
static DWORD UserDataFolder(DriverContext *ctx, LPWSTR folder, DWORD capacity) {
  folder[0] = 0;
  LPCWSTR store = StorePath(ctx);
  if (store == nullptr) return 0;
  CopyWideBounded(folder, capacity, store);
  // The position of the last backslash ends up in cut: "C:\Data\store.ini" gives 7 and leaves
  // "C:\Data". A path without a backslash leaves 0 and an empty folder, which callers treat as no
  // folder.
  DWORD cut = 0;
  for (DWORD i = 0; folder[i] != 0; ++i)
    if (folder[i] == u'\\') cut = i;
  folder[cut] = 0;
  return cut;
}

// Compares text only and never opens the file, so a path whose file does not exist yet can pass.
BOOL IsPathInDataFolders(DriverContext *ctx, LPCWSTR path) {
  if (ctx == nullptr || ctx->work == nullptr || path == nullptr || path[0] == 0) return FALSE;
  WCHAR folder[MAX_PATH] = {};
  if (UserDataFolder(ctx, folder, MAX_PATH) != 0 && DirectlyInside(folder, path)) return TRUE;
  folder[0] = 0;
  if (GetSharedDataDir(ctx, folder, MAX_PATH) != 0 && DirectlyInside(folder, path)) return TRUE;
  return FALSE;
}

// Takes the first name whose file has no non-zero machine entry in this printer's section. A file
// that does not exist reads as the default 0 and so counts as free. Nothing is created or reserved
// here: the same name comes back until that entry is written to the file.
BOOL MakeUserPresetFileName(DriverContext *ctx, LPWSTR buffer, DWORD capacity) {
  if (buffer == nullptr || capacity == 0) return FALSE;
  buffer[0] = 0;
  if (!Usable(ctx)) return FALSE;
  LPCWSTR section = StoreSection(ctx);
  WCHAR folder[MAX_PATH] = {};
  if (section == nullptr || UserDataFolder(ctx, folder, MAX_PATH) == 0) return FALSE;
  DWORD n = static_cast<DWORD>(WideTextLength(folder));
  LPCWSTR slash = folder[n - 1] == u'\\' ? u"" : u"\\";
  // Each printer keeps its preset in its own section, so a file holding only other
  // printers' presets is free for this one. When every name is taken there is no name:
  // reusing the last one would overwrite a preset.
  for (DWORD i = 0; i < USER_PRESET_FILE_NAMES; ++i) {
    // Four digits are a minimum width. Even a ten-digit number needs only 19 characters with the
    // terminator, so 24 are enough.
    WCHAR name[24];
    wsprintfW(name, u"user%04u.qst", i);
    // Later names are at least as long, so once one does not fit there is no point in trying the
    // rest.
    if (!JoinWideBounded(buffer, capacity, folder, slash, name)) break;
    if (ReadIniInt(section, MACHINE_KEY, 0, buffer) == 0) return TRUE;
  }
  // The buffer may still hold the last name tried, which is taken, so it must not reach the
  // caller.
  buffer[0] = 0;
  return FALSE;
}

// The file a save under `key` writes: the stored path when it lies in a data folder;
// a path elsewhere (the store is shared by every user of the machine) is first replaced
// by a new user file name, written under the key. FALSE when there is nothing to write.
static bool PathToWrite(DriverContext *ctx, LPCWSTR key, LPWSTR path, DWORD capacity) {
  ReadStoreKey(ctx, key, path, capacity);
  // An entry without a path has no file of its own; the save then fails instead of inventing one.
  if (path[0] == 0) return false;
  if (IsPathInDataFolders(ctx, path)) return true;
  if (!MakeUserPresetFileName(ctx, path, capacity)) return false;
  // The key is changed before the file is written. If that fails nothing is saved, since no entry
  // would point to the new file.
  return WriteStoreKey(ctx, key, path) != FALSE;
}

// ---- The preset cache ----

static bool IsCachedItem(const SettingItem *item) {
  return (item->marks & (ITEM_MARK_PRESET | ITEM_MARK_WATERMARK)) != 0;
}

// The range test relies on the 32 bit types having consecutive values.
static bool IsBitItem(const SettingItem *item) {
  DWORD type = ITEM_TYPE(item);
  return type >= ITEM_TYPE_BIT0 && type <= ITEM_TYPE_BIT31;
}

// Counts the full size for each bit item, even when several share one unit: three bits of a 4-byte
// unit take 12 bytes. PackSlot and UnpackSlot must visit the same items in the same order with the
// same sizes, or their offsets no longer fit this total.
static DWORD CacheBlockSize(DriverContext *ctx) {
  DWORD size = 0;
  for (WORD i = 0; i < ctx->items->count; ++i)
    if (IsCachedItem(&ctx->items->items[i])) size += ITEM_SIZE(&ctx->items->items[i]);
  return size;
}

// The preset number whose list key is `key`, or -1.
static int PresetNumberOfKey(LPCWSTR key) {
  // Builds each possible key and compares it instead of parsing digits, so "PresetList03" matches
  // no slot while a difference in case is accepted.
  if (key == nullptr) return -1;
  for (DWORD n = 0; n < KORV_PRESET_SLOTS; ++n) {
    WCHAR candidate[PRESET_KEY_CHARS];
    FormatPresetKey(candidate, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
    if (lstrcmpiW(candidate, key) == 0) return static_cast<int>(n);
  }
  return -1;
}

static void PackSlot(DriverContext *ctx, DWORD n) {
  // A reference, so the new block is stored in the work area. A later pack of the same slot reuses
  // the block.
  BYTE *&slot = ctx->work->presetCache[n];
  // The extra byte keeps the request above zero when no item is cached; a non-null pointer is what
  // marks the slot as filled.
  if (slot == nullptr) slot = static_cast<BYTE *>(AllocZero(CacheBlockSize(ctx) + 1));
  if (slot == nullptr) return;
  DWORD at = 0;
  for (WORD i = 0; i < ctx->items->count; ++i) {
    const SettingItem *item = &ctx->items->items[i];
    if (!IsCachedItem(item)) continue;
    const BYTE *field = GetItemAddress(ctx, item);
    if (field != nullptr) std::memcpy(slot + at, field, ITEM_SIZE(item));
    // Advances even when the item has no address, so the items after it keep the offsets
    // UnpackSlot expects.
    at += ITEM_SIZE(item);
  }
}

// Expects a filled slot; SyncPresetCache tests the pointer before calling.
static void UnpackSlot(DriverContext *ctx, DWORD n) {
  const BYTE *slot = ctx->work->presetCache[n];
  DWORD at = 0;
  for (WORD i = 0; i < ctx->items->count; ++i) {
    const SettingItem *item = &ctx->items->items[i];
    if (!IsCachedItem(item)) continue;
    BYTE *field = GetItemAddress(ctx, item);
    DWORD size = ITEM_SIZE(item);
    if (field != nullptr) {
      if (IsBitItem(item)) {
        // A bit-field shares its unit with others: only its own bit comes back.
        DWORD bit = ITEM_TYPE(item) - ITEM_TYPE_BIT0;
        // Bit 10, for example, lies in byte 1 with mask 0x04. The other seven bits of that byte
        // keep their live values.
        if (bit / 8 < size) {
          BYTE mask = static_cast<BYTE>(1u << (bit % 8));
          field[bit / 8] = static_cast<BYTE>((field[bit / 8] & ~mask) | (slot[at + bit / 8] & mask));
        }
      } else {
        std::memcpy(field, slot + at, size);
      }
    }
    at += size;
  }
}

// Returns 1 only when a slot was unpacked into the live settings. Every other outcome, a
// successful pack included, returns 0.
int SyncPresetCache(DriverContext *ctx, LPCWSTR key, DWORD op) {
  if (ctx == nullptr || ctx->work == nullptr) return 0;
  // Clears the pointers without freeing the blocks, so it suits only blocks that have another
  // owner. This operation and the freeing one come before the key is looked at and work without
  // one.
  if (op == PRESET_CACHE_FORGET) {
    std::memset(ctx->work->presetCache, 0, sizeof(ctx->work->presetCache));
    return 0;
  }
  if (op == PRESET_CACHE_FREE) {
    FreePresetCache(ctx);
    return 0;
  }
  // A key outside the preset list, such as a quality entry's, gets no slot and is left alone.
  int n = PresetNumberOfKey(key);
  if (n < 0 || !Usable(ctx)) return 0;
  if (op == PRESET_CACHE_UNPACK) {
    if (ctx->work->presetCache[n] == nullptr) return 0;
    UnpackSlot(ctx, static_cast<DWORD>(n));
    return 1;
  }
  if (op == PRESET_CACHE_PACK) PackSlot(ctx, static_cast<DWORD>(n));
  return 0;
}

// ---- Applying presets ----

// wdmPresetName and wdmPresetComment := key + "Name" and key + "Comment" of the store.
static void LoadPresetNameAndComment(DriverContext *ctx, LPCWSTR key) {
  // One buffer serves both texts in turn. If it cannot be allocated, the name and comment settings
  // stay as they were.
  WCHAR *text = static_cast<WCHAR *>(AllocZero(PRESET_PATH_CHARS * sizeof(WCHAR)));
  WCHAR nameKey[PRESET_KEY_CHARS];
  if (text != nullptr) {
    KeyWith(nameKey, key, u"Name");
    ReadStoreKey(ctx, nameKey, text, PRESET_PATH_CHARS);
    SetItemString(ctx, FindItemById(ctx, kWdmPresetName), text);
    KeyWith(nameKey, key, u"Comment");
    ReadStoreKey(ctx, nameKey, text, PRESET_PATH_CHARS);
    SetItemString(ctx, FindItemById(ctx, kWdmPresetComment), text);
  }
  FreeIfNotNull(text);
}

// A selected watermark still in the store is reloaded; one past the count is turned off.
static void FollowPresetWatermark(DriverContext *ctx) {
  ULONGLONG id = GetSettingRaw(ctx, kQdmWmID, nullptr);
  // With 4 watermarks in the store, ids 0 to 3 are reloaded and id 4 turns the selection off.
  if (GetSettingRaw(ctx, kQdmFuncSelectWaterMark, nullptr) != 0 && id < GetStampCount(ctx)) {
    ULONGLONG kind = GetSettingValue(ctx, kQdmWmKind, nullptr);
    if (kind >= WATERMARK_KIND_FIRST && kind <= WATERMARK_KIND_LAST) {
      LoadStampSlot(ctx, static_cast<DWORD>(id));
      // The id read at the start is set again, so the selection stays the same whatever loading
      // the slot did to it.
      SetSettingRaw(ctx, kQdmWmID, id);
    }
  } else {
    SetSettingRaw(ctx, kQdmFuncSelectWaterMark, 0);
    SetSettingRaw(ctx, kQdmWmID, 0);
  }
}

static void ShowPresetDropped(DriverContext *ctx) { ShowWarningMessage(ctx, nullptr, MESSAGE_PRESET_DROPPED); }

// Name, comment, watermark, cache, the warning of a dropped preset and the modules'
// reload after a preset's file.
static int FinishPresetApply(DriverContext *ctx, LPCWSTR key, bool dropped) {
  // The order matters: name, comment and watermark are settled before the pack, so that the cached
  // block holds the final state, and the modules are told last, when nothing changes any more.
  LoadPresetNameAndComment(ctx, key);
  FollowPresetWatermark(ctx);
  SyncPresetCache(ctx, key, PRESET_CACHE_PACK);
  if (dropped) ShowPresetDropped(ctx);
  return NotifyModules(ctx, MODULE_EVENT_SETTINGS_RELOADED, nullptr);
}

// The settings API loads a preset's file every time (no cached copy first), does not retry a
// failed load (the store error stays for the caller), shows nothing and leaves the preset's
// name and comment settings as they are.
static int ApplyPresetByKeyWithoutUi(DriverContext *ctx, LPCWSTR key) {
  WCHAR *path = static_cast<WCHAR *>(AllocZero(PRESET_PATH_CHARS * sizeof(WCHAR)));
  if (path != nullptr) {
    ReadStoreKey(ctx, key, path, MAX_PATH);
    // An entry without a path falls back to the file of preset 0.
    if (path[0] == 0) {
      WCHAR firstKey[PRESET_KEY_CHARS];
      FormatPresetKey(firstKey, PRESET_KEY_CHARS, 0, PRESET_KEY_PATH);
      ReadStoreKey(ctx, firstKey, path, MAX_PATH);
    }
    // Cleared before the load, so an error the caller finds afterwards does not come from an
    // earlier operation.
    SetContextLastError(ctx, SETTINGS_FILE_DONE);
    LoadSettingsFile(ctx->printer, path, PRESET_LOAD_FLAGS, ctx);
  }
  FreeIfNotNull(path);
  FollowPresetWatermark(ctx);
  SyncPresetCache(ctx, key, PRESET_CACHE_PACK);
  return NotifyModules(ctx, MODULE_EVENT_SETTINGS_RELOADED, nullptr);
}

int ApplyPresetByKey(DriverContext *ctx, LPCWSTR key) {
  if (!Usable(ctx) || key == nullptr) return 0;
  if (IsCoreBuildWithoutUi()) return ApplyPresetByKeyWithoutUi(ctx, key);
  // A filled slot ends the apply here: no file is read and the steps of FinishPresetApply,
  // including the module event, are not run again.
  if (SyncPresetCache(ctx, key, PRESET_CACHE_UNPACK) != 0) return 1;
  bool dropped = false;
  WCHAR *path = static_cast<WCHAR *>(AllocZero(PRESET_PATH_CHARS * sizeof(WCHAR)));
  if (path != nullptr) {
    WCHAR firstKey[PRESET_KEY_CHARS];
    FormatPresetKey(firstKey, PRESET_KEY_CHARS, 0, PRESET_KEY_PATH);
    ReadStoreKey(ctx, key, path, MAX_PATH);
    // The test after the load looks at this value and not at the function's result, so an old
    // error would make a good preset count as dropped.
    SetContextLastError(ctx, SETTINGS_FILE_DONE);
    // A path that was empty from the start also leads to preset 0, but without the warning of a
    // dropped preset.
    if (path[0] == 0) ReadStoreKey(ctx, firstKey, path, MAX_PATH);
    LoadSettingsFile(ctx->printer, path, PRESET_LOAD_FLAGS, ctx);
    if (GetContextLastError(ctx) != SETTINGS_FILE_DONE) {
      // A preset that no longer loads leaves the list; preset 0 stands in for it.
      dropped = true;
      WriteStoreKey(ctx, key, u"");
      // Reset again, or the failure of the dropped file would still stand after preset 0 has
      // loaded.
      SetContextLastError(ctx, SETTINGS_FILE_DONE);
      ReadStoreKey(ctx, firstKey, path, MAX_PATH);
      LoadSettingsFile(ctx->printer, path, SETTINGS_FILE_PRESET, ctx);
    }
  }
  FreeIfNotNull(path);
  return FinishPresetApply(ctx, key, dropped);
}

int ApplyPresetSlot(DriverContext *ctx, DWORD n) {
  if (!Usable(ctx)) return 0;
  // A number past the slots stands for no preset: only the name and comment are cleared and the
  // other settings stay.
  if (n >= KORV_PRESET_SLOTS) {
    if (IsCoreBuildWithoutUi()) return 0;  // nothing changes outside the user interface
    SetItemString(ctx, FindItemById(ctx, kWdmPresetName), u"");
    SetItemString(ctx, FindItemById(ctx, kWdmPresetComment), u"");
    return 0;
  }
  WCHAR key[PRESET_KEY_CHARS];
  FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
  return ApplyPresetByKey(ctx, key);
}

// ---- Saving presets ----

static BOOL SavePresetFile(DriverContext *ctx, LPCWSTR key, bool withNames) {
  if (!Usable(ctx) || key == nullptr) return FALSE;
  // Reports success although nothing is written, and leaves the cache as it is.
  if (SaveSkipped(ctx)) return TRUE;
  WCHAR *path = static_cast<WCHAR *>(AllocZero(PRESET_PATH_CHARS * sizeof(WCHAR)));
  BOOL ok = FALSE;
  if (path != nullptr && PathToWrite(ctx, key, path, MAX_PATH)) {
    // The result covers the settings file alone; the name and comment writes below do not change
    // it.
    ok = SaveSettingsFile(ctx->printer, path, SETTINGS_FILE_PRESET, ctx);
    if (withNames) {
      WCHAR text[PRESET_PATH_CHARS];
      WCHAR nameKey[PRESET_KEY_CHARS];
      GetItemString(ctx, FindItemById(ctx, kWdmPresetName), text);
      KeyWith(nameKey, key, u"Name");
      WriteStoreKey(ctx, nameKey, text);
      GetItemString(ctx, FindItemById(ctx, kWdmPresetComment), text);
      KeyWith(nameKey, key, u"Comment");
      WriteStoreKey(ctx, nameKey, text);
    }
  }
  FreeIfNotNull(path);
  // Runs after a failed save too, so the next apply reads the file again instead of unpacking an
  // older block.
  FreePresetCache(ctx);
  return ok;
}

BOOL SavePresetByKey(DriverContext *ctx, LPCWSTR key) { return SavePresetFile(ctx, key, true); }

// For callers that must keep the stored name and comment: only the file is written.
BOOL SavePresetSettingsByKey(DriverContext *ctx, LPCWSTR key) { return SavePresetFile(ctx, key, false); }

BOOL SavePresetSlot(DriverContext *ctx, DWORD n) {
  if (n >= KORV_PRESET_SLOTS) return FALSE;
  WCHAR key[PRESET_KEY_CHARS];
  FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
  return SavePresetByKey(ctx, key);
}

BOOL SavePresetSlotSettings(DriverContext *ctx, DWORD n) {
  if (n >= KORV_PRESET_SLOTS) return FALSE;
  WCHAR key[PRESET_KEY_CHARS];
  FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
  return SavePresetSettingsByKey(ctx, key);
}

BOOL IsPresetFileWritable(DriverContext *ctx, LPCWSTR path) {
  if (!Usable(ctx) || path == nullptr || path[0] == 0) return TRUE;
  LPCWSTR section = StoreSection(ctx);
  if (section == nullptr) return TRUE;
  // Only the value 1 in this printer's own section makes the file read-only. A missing entry, like
  // a missing path or section above, means writable.
  return ReadIniInt(section, READONLY_KEY, 0, path) == 1 ? FALSE : TRUE;
}

BOOL IsPresetSlotWritable(DriverContext *ctx, DWORD n) {
  // The default is the reverse of IsPresetFileWritable: a slot that cannot exist is not writable,
  // while a valid slot with an empty path is.
  if (!Usable(ctx) || n >= KORV_PRESET_SLOTS) return FALSE;
  WCHAR key[PRESET_KEY_CHARS];
  WCHAR path[MAX_PATH];
  FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
  ReadStoreKey(ctx, key, path, MAX_PATH);
  return IsPresetFileWritable(ctx, path);
}

BOOL EnsureUserPresetFile(DriverContext *ctx, DWORD n) {
  if (!Usable(ctx) || n >= KORV_PRESET_SLOTS) return FALSE;
  if (SaveSkipped(ctx)) return TRUE;
  WCHAR key[PRESET_KEY_CHARS];
  WCHAR path[PRESET_PATH_CHARS];
  FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
  ReadStoreKey(ctx, key, path, MAX_PATH);
  DWORD length = static_cast<DWORD>(WideTextLength(path));
  if (length > 0 && length < 3) return TRUE;
  // Only the last letter decides. A path ending in "r" counts as an installed copy and gets a new
  // user file name, as an empty entry does; "user0001.qst" ends in "t" and stays.
  bool installedCopy = length > 0 && (path[length - 1] == u'r' || path[length - 1] == u'R');
  if (length > 0 && !installedCopy) return TRUE;
  if (!MakeUserPresetFileName(ctx, path, MAX_PATH)) return FALSE;
  // Only the key is redirected. The new file does not exist until a save under this key writes it.
  return WriteStoreKey(ctx, key, path);
}

// ---- Quality entries ----

static void QualityKey(LPWSTR key, DWORD n) { FormatQualityKey(key, PRESET_KEY_CHARS, n); }

void LoadUserSetName(DriverContext *ctx, LPCWSTR key) {
  if (!Usable(ctx) || key == nullptr) return;
  WCHAR nameKey[PRESET_KEY_CHARS];
  WCHAR name[USER_SET_NAME_CHARS];
  KeyWith(nameKey, key, u"Name");
  ReadStoreKey(ctx, nameKey, name, USER_SET_NAME_CHARS);
  // A missing name entry reads as empty and replaces the name of the set applied before.
  SetItemString(ctx, FindItemById(ctx, kWdmUserSetName), name);
}

BOOL ApplyStoredSettingsFile(DriverContext *ctx, LPCWSTR key) {
  if (!Usable(ctx) || key == nullptr) return FALSE;
  WCHAR path[MAX_PATH];
  ReadStoreKey(ctx, key, path, MAX_PATH);
  BOOL ok = LoadSettingsFile(ctx->printer, path, SETTINGS_FILE_QUALITY, ctx);
  // Done after a failed load as well, so the name setting follows the chosen entry; the result
  // still tells how the load went.
  LoadUserSetName(ctx, key);
  return ok;
}

BOOL ApplyQualitySlot(DriverContext *ctx, DWORD n) {
  // There is no range test here, n goes straight into the key. RefreshQualityFiles keeps it below
  // GetQualityCount.
  WCHAR key[PRESET_KEY_CHARS];
  QualityKey(key, n);
  return ApplyStoredSettingsFile(ctx, key);
}

static BOOL SaveQualityFile(DriverContext *ctx, LPCWSTR key, bool withName) {
  if (!Usable(ctx) || key == nullptr) return FALSE;
  if (SaveSkipped(ctx)) return TRUE;
  WCHAR path[PRESET_PATH_CHARS];
  // May move the entry to a new user file, as for presets. The preset cache needs no clearing,
  // since its slots belong to preset keys only.
  if (!PathToWrite(ctx, key, path, MAX_PATH)) return FALSE;
  BOOL ok = SaveSettingsFile(ctx->printer, path, SETTINGS_FILE_QUALITY, ctx);
  if (withName) {
    WCHAR name[USER_SET_NAME_CHARS];
    WCHAR nameKey[PRESET_KEY_CHARS];
    GetItemString(ctx, FindItemById(ctx, kWdmUserSetName), name);
    KeyWith(nameKey, key, u"Name");
    WriteStoreKey(ctx, nameKey, name);
  }
  return ok;
}

// Outside the user interface the set name is not written beside the file's key.
BOOL SaveStoredSettingsFile(DriverContext *ctx, LPCWSTR key) {
  return SaveQualityFile(ctx, key, IsCoreBuildWithoutUi() == FALSE);
}

BOOL SaveQualitySettingsByKey(DriverContext *ctx, LPCWSTR key) { return SaveQualityFile(ctx, key, false); }

BOOL SaveQualitySlot(DriverContext *ctx, DWORD n) {
  WCHAR key[PRESET_KEY_CHARS];
  QualityKey(key, n);
  return SaveStoredSettingsFile(ctx, key);
}

BOOL SaveQualitySlotSettings(DriverContext *ctx, DWORD n) {
  WCHAR key[PRESET_KEY_CHARS];
  QualityKey(key, n);
  return SaveQualitySettingsByKey(ctx, key);
}

// The installed copy of the file under `key`: its file name with "qsq" in the user data folder.
static bool InstalledQualityCopy(DriverContext *ctx, LPCWSTR key, LPWSTR out, DWORD capacity) {
  out[0] = 0;
  WCHAR path[MAX_PATH];
  ReadStoreKey(ctx, key, path, MAX_PATH);
  if (path[0] == 0) return false;
  WCHAR name[MAX_PATH];
  // Only the file name of the stored path is used: "C:\Old\draft.qst" with the user data folder
  // "D:\U" leads to "D:\U\draft.qsq".
  if (!ReplaceExtensionWithQsq(name, MAX_PATH, FindFileNamePart(path))) return false;
  WCHAR folder[MAX_PATH] = {};
  DWORD n = UserDataFolder(ctx, folder, MAX_PATH);
  if (n == 0) return false;
  return JoinWideBounded(out, capacity, folder, folder[n - 1] == u'\\' ? u"" : u"\\", name);
}

BOOL ApplyUserQualityCopy(DriverContext *ctx, LPCWSTR key) {
  if (!Usable(ctx) || key == nullptr) return FALSE;
  WCHAR copy[MAX_PATH];
  BOOL ok = FALSE;
  if (InstalledQualityCopy(ctx, key, copy, MAX_PATH)) ok = LoadSettingsFile(ctx->printer, copy, USER_QUALITY_FLAGS, ctx);
  // The name comes from the store and not from the copy, and is loaded even when there is no copy
  // to apply.
  LoadUserSetName(ctx, key);
  return ok;
}

BOOL ApplyUserQualitySlot(DriverContext *ctx, DWORD n) {
  WCHAR key[PRESET_KEY_CHARS];
  QualityKey(key, n);
  return ApplyUserQualityCopy(ctx, key);
}

void LoadInstalledQualityNameByKey(DriverContext *ctx, LPCWSTR key) {
  if (!Usable(ctx) || key == nullptr) return;
  WCHAR copy[MAX_PATH];
  WCHAR name[USER_SET_NAME_CHARS] = {};
  // Inside the copy the name is looked up under the language code, not under the printer's
  // section. Without a copy, or without the entry, name stays empty and clears the setting.
  if (InstalledQualityCopy(ctx, key, copy, MAX_PATH))
    ReadIniString(GetStoreLanguageCode(ctx), QUALITY_NAME_KEY, u"", name, USER_SET_NAME_CHARS, copy);
  SetItemString(ctx, FindItemById(ctx, kWdmUserSetName), name);
}

void LoadInstalledQualityName(DriverContext *ctx, DWORD n) {
  WCHAR key[PRESET_KEY_CHARS];
  QualityKey(key, n);
  LoadInstalledQualityNameByKey(ctx, key);
}

// ---- Refresh from the installed copies ----

void ReloadPresetFromInstalledCopy(DriverContext *ctx, DWORD n) {
  if (!Usable(ctx) || n >= KORV_PRESET_SLOTS) return;
  WCHAR key[PRESET_KEY_CHARS];
  WCHAR path[MAX_PATH];
  FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
  ReadStoreKey(ctx, key, path, MAX_PATH);
  // Comes before the early returns, so a caller finds no older error when there was nothing to
  // reload.
  SetContextLastError(ctx, SETTINGS_FILE_DONE);
  if (path[0] == 0) return;
  WCHAR name[MAX_PATH];
  WCHAR folder[MAX_PATH] = {};
  WCHAR copy[MAX_PATH];
  if (!ReplaceExtension(name, MAX_PATH, FindFileNamePart(path), u"qsd")) return;
  DWORD length = GetSharedDataDir(ctx, folder, MAX_PATH);
  if (length == 0 || !JoinWideBounded(copy, MAX_PATH, folder, folder[length - 1] == u'\\' ? u"" : u"\\", name)) return;
  // A filled slot means the preset has already been applied, so the installed copy is not loaded
  // over it.
  if (!FileExists(copy) || ctx->work->presetCache[n] != nullptr) return;
  WCHAR saved[KORV_NAME_CHARS];
  // The result is not used. The call comes first so that printerName is saved in the state this
  // call leaves it in.
  GetStoreSectionName(ctx);
  std::memcpy(saved, ctx->work->printerName, sizeof(saved));
  // The language code stands in for the printer name while the installed copy is loaded.
  CopyWideBounded(ctx->work->printerName, KORV_NAME_CHARS, GetStoreLanguageCode(ctx));
  LoadSettingsFile(ctx->printer, copy, PRESET_LOAD_FLAGS, ctx);
  // Has to be restored before FinishPresetApply, whose store reads depend on the printer's own
  // section.
  std::memcpy(ctx->work->printerName, saved, sizeof(saved));
  FinishPresetApply(ctx, key, false);
}

void RefreshPresetFiles(DriverContext *ctx) {
  if (!Usable(ctx)) return;
  // The loop uses the live settings as its working area, so the current ones are set aside here
  // and taken back by the pop. Any early return added in between would have to pop as well.
  PushSettingsSnapshot(ctx);
  DWORD count = GetPresetCount(ctx);
  for (DWORD n = 0; n < count; ++n) {
    WCHAR key[PRESET_KEY_CHARS];
    WCHAR path[MAX_PATH];
    WCHAR readonly[READONLY_CHARS] = {};
    FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
    ReadStoreKey(ctx, key, path, MAX_PATH);
    LPCWSTR section = StoreSection(ctx);
    // Read before the save, which would otherwise have removed the mark already.
    if (path[0] != 0 && section != nullptr) ReadIniString(section, READONLY_KEY, u"", readonly, READONLY_CHARS, path);
    ReloadPresetFromInstalledCopy(ctx, n);
    // If the installed copy was just loaded, its slot is packed and this call unpacks it instead
    // of reading the user's file, so the save below writes the installed settings. Without the
    // user interface the file under the key is loaded every time.
    ApplyPresetSlot(ctx, n);
    SavePresetSlot(ctx, n);
    // The save rewrites the whole section; a read-only mark is put back.
    if (readonly[0] != 0) {
      // The path is read again because the save may have given the entry a new user file name; the
      // mark belongs in the file now in use.
      ReadStoreKey(ctx, key, path, MAX_PATH);
      if (path[0] != 0 && section != nullptr) WriteIniString(section, READONLY_KEY, readonly, path);
    }
  }
  PopSettingsSnapshot(ctx, TRUE);
}

void RefreshQualityFiles(DriverContext *ctx) {
  if (!Usable(ctx)) return;
  PushSettingsSnapshot(ctx);
  DWORD count = GetQualityCount(ctx);
  for (DWORD n = 0; n < count; ++n) {
    // The installed copy goes first and the entry's stored file second, so where both set a value
    // the stored one is kept and saved.
    ApplyUserQualitySlot(ctx, n);
    ApplyQualitySlot(ctx, n);
    SaveQualitySlot(ctx, n);
  }
  PopSettingsSnapshot(ctx, TRUE);
}
