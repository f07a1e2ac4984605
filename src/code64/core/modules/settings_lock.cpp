// Settings lock: the module of the administrator's locks on tray, media, N-up,
// print method, resolution and colour.
#include "modules/modules.h"

#include <cstring>

#include <devmode_private.h>

#include "platform/windows.h"

#include "model/devmode_merge.h"
#include "persistence/device_store.h"
#include "persistence/scenario_bundle.h"
#include "persistence/settings_files.h"
#include "persistence/spooler_devmode.h"
#include "persistence/stamp_store.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "services/ini_access.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "services/wide_text.h"
#include "settings/resolution_modes.h"
#include "settings/snapshots.h"
#include "settings_item.h"
#include "static_tables.h"
#include "settings/generated/setting_ids.h"

// Both ends belong to the range. A request inside it is matched against the 16-bit lockPageId
// fields of the setting pair table, in RevertSettingToLockDefault.
#define LOCK_KEY_FIRST 10000u
#define LOCK_KEY_LAST 11976u
// Characters of a value, a file path and a key read or formed here, with the terminator.
#define LOCK_VALUE_CHARS 261u
// Has to hold the setting's key name, the suffix "Lock" and the terminator. MakeLockKeys turns
// down names of 91 characters or more, so the longest accepted name takes 90 + 4 + 1 = 95
// characters.
#define LOCK_KEY_CHARS 96u
#define RELOAD_MERGE_FLAGS 0x0408000Cu

// Each locked setting and the work setting that keeps its value for the lock page.
static const DWORD kLockInfoPairs[][2] = {
    {kDmDefaultSource, kWdmLock001Info},
    {kQdmMediaType, kWdmLock002Info},
    {kQdmNUPPOSTKind, kWdmLock003Info},
    {kQdmPrnMethod, kWdmLock006Info},
    {kQdmLockDstResolutionBoth, kWdmLock007Info},
    {kDmColor, kWdmLock008Info},
};

// The settings each lock bit marks in the preset files, in the order they are marked.
static const DWORD kPresetLockGroups[][2] = {
    {kQdmLock000InfoBitTray, kDmDefaultSource},     {kQdmLock000InfoBitMedia, kQdmMediaType},
    {kQdmLock000InfoBitNupKind, kQdmFuncSelectNup}, {kQdmLock000InfoBitNupKind, kQdmNUPPOSTKind},
    {kQdmLock000InfoBitNupKind, kQdmNUPType},       {kQdmLock000InfoBitDuplex, kQdmFuncSelectDuplex},
    {kQdmLock000InfoBitDuplex, kQdmDuplexType},     {kQdmLock000InfoBitPrintType, kQdmPrnMethod},
    {kQdmLock001InfoBitColor, kDmColor},
};
// RemoveBundleLockMarks clears the lock keys of all three, because a quality file can hold the
// combined key, the separate width and height, or both.
static const DWORD kQualityLockSettings[] = {kQdmDstResolutionBoth, kQdmDstResolutionW, kQdmDstResolutionH};

// Fixes the key kind to PRESET_KEY_PATH, so that the preset formatter fits the three-argument
// shape that ReadSlotFile calls. FormatQualityKey is passed there directly.
static void PresetFileKey(LPWSTR buffer, DWORD capacity, DWORD n) { FormatPresetKey(buffer, capacity, n, PRESET_KEY_PATH); }

// The decimal text of a raw value taken as a signed 32-bit number.
static void FormatDecimal(LPWSTR buffer, ULONGLONG raw) { wsprintfW(buffer, u"%d", static_cast<int>(static_cast<LONG>(raw))); }

// The setting's key name and its lock key; FALSE when the setting has no key name or it
// does not fit.
static BOOL MakeLockKeys(DriverContext *ctx, DWORD setting, LPWSTR key, LPWSTR lockKey) {
  const WCHAR *name = GetItemKeyName(ctx, setting);
  // The 5 stands for the four letters of "Lock" and the terminator. This test is what keeps the
  // lstrcatW below inside lockKey.
  if (name == nullptr || name[0] == 0 || lstrlenW(name) + 5 >= static_cast<int>(LOCK_KEY_CHARS)) return FALSE;
  CopyWideBounded(key, LOCK_KEY_CHARS, name);
  CopyWideBounded(lockKey, LOCK_KEY_CHARS, name);
  lstrcatW(lockKey, u"Lock");
  return TRUE;
}

// The slot's file path from the store (empty when none).
static void ReadSlotFile(DriverContext *ctx, DWORD slot, LockSlotKeyFormatter formatter, LPWSTR file) {
  // Emptied before the early return, so a missing store or section reads as "no file", which
  // MarkSettingInFile and the quality loop both skip.
  file[0] = 0;
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr) return;
  WCHAR listKey[PRESET_KEY_CHARS];
  formatter(listKey, PRESET_KEY_CHARS, slot);
  ReadIniString(section, listKey, u"", file, LOCK_VALUE_CHARS, store);
}

// A missing key and a key with an empty value give the same answer, FALSE, with value left empty.
static BOOL ReadKey(LPCWSTR section, LPCWSTR key, LPWSTR value, LPCWSTR file) {
  value[0] = 0;
  ReadIniString(section, key, u"", value, LOCK_VALUE_CHARS, file);
  return value[0] != 0;
}

// Keeps the file's own value under "<key>Lock" while the locked value stands under the key. Take a
// key of 15. Locking with current 4 gives key 4 and lock copy 15. Locking again with 7 gives key 7
// and still copy 15. Unlocking writes 15 back and writes the lock key with null. The returned
// LOCK_MARK bits tell the caller which of these steps took place.
DWORD MarkSettingInFile(DriverContext *ctx, LPCWSTR file, DWORD setting, BOOL locked, LPCWSTR current) {
  WCHAR key[LOCK_KEY_CHARS], lockKey[LOCK_KEY_CHARS], value[LOCK_VALUE_CHARS], saved[LOCK_VALUE_CHARS];
  LPCWSTR section = GetPrinterName(ctx);
  if (file == nullptr || file[0] == 0 || section == nullptr || current == nullptr) return LOCK_MARK_NONE;
  if (!MakeLockKeys(ctx, setting, key, lockKey)) return LOCK_MARK_NONE;
  const BOOL hasLock = ReadKey(section, lockKey, saved, file);
  DWORD done = LOCK_MARK_NONE;
  if (locked) {
    // A file that does not hold the setting is left as it is; no key is added to it and no lock
    // copy is made.
    if (!ReadKey(section, key, value, file)) return LOCK_MARK_NONE;
    // Saved on the first lock only. On a later one the key already holds a locked value, and
    // saving it would lose the value the file had before the lock.
    if (!hasLock) {
      WriteIniString(section, lockKey, value, file);
      done |= LOCK_MARK_SAVED;
    }
    if (lstrcmpW(value, current) != 0) {
      WriteIniString(section, key, current, file);
      done |= LOCK_MARK_KEY_WRITTEN;
    }
    // Tells FollowResolutionPair that the copies were taken by an earlier lock and must not be
    // taken again.
    if (hasLock) done |= LOCK_MARK_HAD_LOCK;
  } else if (hasLock) {
    if (lstrcmpW(saved, current) != 0) {
      WriteIniString(section, key, saved, file);
      done |= LOCK_MARK_KEY_WRITTEN;
    }
    // Comes after the saved value has gone back under the key, since the lock key is where that
    // value was kept.
    WriteIniString(section, lockKey, nullptr, file);
    done |= LOCK_MARK_HAD_LOCK | LOCK_MARK_RESTORED;
  }
  return done;
}

// Marks one setting in the file of each slot. The results of the single files are dropped, and
// slots without a file fall out in MarkSettingInFile.
void MarkSettingInFiles(DriverContext *ctx, DWORD setting, BOOL locked, DWORD slots, LockSlotKeyFormatter formatter) {
  if (ctx == nullptr || ctx->settings == nullptr || formatter == nullptr) return;
  WCHAR current[LOCK_VALUE_CHARS], file[LOCK_VALUE_CHARS];
  // Formatted once, as the value is the same for every slot. Files are compared with it as text,
  // so it must have the form in which values are written: signed decimal, where raw 0xFFFFFFFF
  // becomes "-1".
  FormatDecimal(current, GetSettingRaw(ctx, setting, nullptr));
  for (DWORD slot = 0; slot < slots; ++slot) {
    ReadSlotFile(ctx, slot, formatter, file);
    MarkSettingInFile(ctx, file, setting, locked, current);
  }
}

// Serves both locking and unlocking: a lock bit that is not zero marks its settings in every
// preset file, and a zero bit restores them. One bit can stand for several settings, as the N-up
// bit does for three, so each table row makes its own pass over the slots.
void WriteLockMarksToPresetFiles(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  const DWORD slots = GetPresetCount(ctx);
  for (const auto &group : kPresetLockGroups)
    MarkSettingInFiles(ctx, group[1], GetSettingRaw(ctx, group[0], nullptr) != 0, slots, PresetFileKey);
}

// The width and height keys after the combined resolution key was written.
static void FollowResolutionPair(DriverContext *ctx, LPCWSTR file, BOOL locked, DWORD done) {
  // The row gives the dpi pair behind the combined value. It is needed for locking alone; without
  // a row the locked branch skips both axes, while unlocking works from the saved copies.
  const ResolutionRow *row = FindResolutionMode(static_cast<WORD>(GetSettingRaw(ctx, kQdmDstResolutionBoth, nullptr)));
  LPCWSTR section = GetPrinterName(ctx);
  for (DWORD axis = 0; axis < 2; ++axis) {
    const DWORD setting = axis == 0 ? kQdmDstResolutionW : kQdmDstResolutionH;
    WCHAR key[LOCK_KEY_CHARS], lockKey[LOCK_KEY_CHARS], value[LOCK_VALUE_CHARS], dpi[LOCK_VALUE_CHARS];
    if (!MakeLockKeys(ctx, setting, key, lockKey)) continue;
    if (locked) {
      if (row == nullptr) continue;
      FormatDecimal(dpi, axis == 0 ? row->xDpi : row->yDpi);
      // With an earlier lock the width and height copies exist already, so just the new dpi is
      // written. For a row of 1200 by 600, the width key gets 1200 and the height key 600.
      if ((done & LOCK_MARK_HAD_LOCK) != 0) {
        WriteIniString(section, key, dpi, file);
      } else if (ReadKey(section, key, value, file)) {
        // The file's own value has to be copied before the next line writes the dpi over it.
        WriteIniString(section, lockKey, value, file);
        WriteIniString(section, key, dpi, file);
      }
    } else if (ReadKey(section, lockKey, value, file)) {
      // Each axis is restored by its own lock copy; an axis that has none keeps its present value.
      WriteIniString(section, key, value, file);
      WriteIniString(section, lockKey, nullptr, file);
    }
  }
}

// Marks the resolution in the quality files. The combined key is handled file by file, and the
// width and height keys follow it when it was rewritten. One lock bit governs all three settings.
void WriteLockMarksToQualityFiles(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  const DWORD slots = GetQualityCount(ctx);
  const BOOL locked = GetSettingRaw(ctx, kQdmLock000InfoBitResolution, nullptr) != 0;
  WCHAR key[LOCK_KEY_CHARS], lockKey[LOCK_KEY_CHARS], value[LOCK_VALUE_CHARS];
  WCHAR current[LOCK_VALUE_CHARS], file[LOCK_VALUE_CHARS];
  LPCWSTR section = GetPrinterName(ctx);
  if (section == nullptr || !MakeLockKeys(ctx, kQdmDstResolutionBoth, key, lockKey)) return;
  FormatDecimal(current, GetSettingRaw(ctx, kQdmDstResolutionBoth, nullptr));
  for (DWORD slot = 0; slot < slots; ++slot) {
    ReadSlotFile(ctx, slot, FormatQualityKey, file);
    if (file[0] == 0) continue;
    if (!ReadKey(section, key, value, file)) {
      // A file of separate width and height: both are marked on their own over every slot.
      MarkSettingInFiles(ctx, kQdmDstResolutionW, locked, slots, FormatQualityKey);
      MarkSettingInFiles(ctx, kQdmDstResolutionH, locked, slots, FormatQualityKey);
      return;
    }
    const DWORD done = MarkSettingInFile(ctx, file, kQdmDstResolutionBoth, locked, current);
    // When the combined key already held the wanted value it was not written, and the width and
    // height keys are left alone too.
    if ((done & LOCK_MARK_KEY_WRITTEN) != 0) FollowResolutionPair(ctx, file, locked, done);
  }
}

// The store's section of watermark n's lock copy ("Stamp<n><language>Lock").
static void FormatStampLockSection(LPWSTR buffer, DWORD capacity, DWORD n, DriverContext *ctx) {
  // The four characters held back are for "Lock", which lstrcatW adds without a bound of its own.
  // The capacity must therefore be above 4, or the unsigned subtraction wraps.
  FormatStampKey(buffer, capacity - 4, n, ctx);
  lstrcatW(buffer, u"Lock");
}

// Watermark n's lock section of the per-user store.
static BOOL TransferStampLockSection(DriverContext *ctx, DWORD n, bool save) {
  WCHAR section[KORV_NAME_CHARS];
  FormatStampLockSection(section, KORV_NAME_CHARS, n, ctx);
  return TransferNamedStampSection(ctx, GetUserStorePath(ctx), section, save);
}

// Loads the lock copy of watermark n into the settings. The id is set after the load, so it ends
// as n whatever the section brings.
void RestoreLockedWatermark(DriverContext *ctx, DWORD n) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr) return;
  TransferStampLockSection(ctx, n, false);
  SetSettingRaw(ctx, kQdmWmID, n);
}

// Uses the live settings as a work area: each watermark is loaded into them, given its id and
// written to its lock section. The snapshot around the loop is there because these loads replace
// the current watermark values.
void SaveWatermarkLockSections(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr) return;
  // Without a snapshot nothing is saved, because the loop would overwrite the current settings
  // with no way back.
  if (!TryPushSettingsSnapshot(ctx)) return;
  const DWORD count = GetStampCount(ctx);
  for (DWORD n = 0; n < count; ++n) {
    LoadStampSlot(ctx, n);
    SetSettingRaw(ctx, kQdmWmID, n);
    TransferStampLockSection(ctx, n, true);
  }
  // Answers the push above and is reached on every path after that push succeeded. At this point
  // the live settings still hold the last watermark of the loop.
  PopSettingsSnapshot(ctx, TRUE);
}

// Forms the section names with the same helper as the saving side, so both must keep using it. No
// watermark is loaded here, hence no snapshot.
void RemoveWatermarkLockSections(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr) return;
  LPCWSTR store = GetUserStorePath(ctx);
  if (store == nullptr || store[0] == 0) return;
  const DWORD count = GetStampCount(ctx);
  for (DWORD n = 0; n < count; ++n) {
    WCHAR section[STAMP_KEY_CHARS + 8];
    FormatStampLockSection(section, STAMP_KEY_CHARS + 8, n, ctx);
    WritePrivateProfileSectionW(section, nullptr, store);
  }
}

// Lower-case letters do not count as digits, so a bundle name with them is refused.
static bool IsBase36Digit(WCHAR c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'); }

// Looks at the last 12 characters and accepts a bare name or one behind a path.
// "C:\x\Q00001A0.qsb" passes, with digits 00001A and index 0; "C:\x\AQ00001A0.qsb" fails, as no
// separator stands before the Q. Callers may rely on at least 12 characters after a TRUE.
BOOL IsBundleMainFileName(LPCWSTR name) {
  if (name == nullptr) return FALSE;
  const int length = lstrlenW(name);
  // "Q", six base-36 digits, the index character and ".qsb", after a separator or alone.
  if (length < 12) return FALSE;
  LPCWSTR part = name + length - 12;
  if (length > 12 && part[-1] != u'\\' && part[-1] != u'/' && part[-1] != u':') return FALSE;
  if (part[0] != u'Q' || lstrcmpW(part + 8, u".qsb") != 0) return FALSE;
  for (int i = 1; i <= 7; ++i)
    if (!IsBase36Digit(part[i])) return FALSE;
  return TRUE;
}

// Derives the names of the bundle's data files from the main file and clears the lock keys of the
// active locks in them; the setting keys keep their values. From "Q00001A0.qsb" the presets are
// "Q00001A0.qsd", "Q00001A1.qsd" and so on. For quality the digits are incremented first, giving
// "Q00001B0.qsq".
void RemoveBundleLockMarks(DriverContext *ctx, LPCWSTR mainName, BOOL quality) {
  if (ctx == nullptr || ctx->settings == nullptr || !IsBundleMainFileName(mainName)) return;
  const int length = lstrlenW(mainName);
  if (length >= static_cast<int>(LOCK_VALUE_CHARS)) return;
  WCHAR name[LOCK_VALUE_CHARS];
  CopyWideBounded(name, LOCK_VALUE_CHARS, mainName);
  if (quality) {
    WCHAR digits[SCENARIO_DIGITS + 1];
    // Counted from the end of the name: the digits start at length - 11, the index character is at
    // length - 5 and the extension at length - 3. The name check above guarantees that these
    // places exist.
    std::memcpy(digits, name + length - 11, SCENARIO_DIGITS * sizeof(WCHAR));
    digits[SCENARIO_DIGITS] = 0;
    IncrementBase36Digits(digits);
    std::memcpy(name + length - 11, digits, SCENARIO_DIGITS * sizeof(WCHAR));
  }
  // The new extension is as long as "qsb", so the length and the other offsets stay valid.
  lstrcpyW(name + length - 3, quality ? u"qsq" : u"qsd");
  // Bundle files are addressed by this section, unlike the slot files above, which use the printer
  // name.
  LPCWSTR section = LoadLanguageSuffix(ctx);
  if (section == nullptr) return;
  const DWORD slots = quality ? GetQualityCount(ctx) : GetPresetCount(ctx);
  // The index is a single character, 0 to 9 and then A to F, so slot 10 becomes 'A' and slot 15
  // 'F'. The limit of 16 keeps it in that range.
  for (DWORD slot = 0; slot < slots && slot < 16; ++slot) {
    name[length - 5] = static_cast<WCHAR>(slot < 10 ? u'0' + slot : u'A' + (slot - 10));
    WCHAR key[LOCK_KEY_CHARS], lockKey[LOCK_KEY_CHARS];
    if (quality) {
      // Leaves the whole function, since the one resolution bit applies to every quality file.
      if (GetSettingRaw(ctx, kQdmLock000InfoBitResolution, nullptr) == 0) return;
      for (DWORD setting : kQualityLockSettings)
        if (MakeLockKeys(ctx, setting, key, lockKey)) WriteIniString(section, lockKey, nullptr, name);
      continue;
    }
    for (const auto &group : kPresetLockGroups)
      if (GetSettingRaw(ctx, group[0], nullptr) != 0 && MakeLockKeys(ctx, group[1], key, lockKey))
        WriteIniString(section, lockKey, nullptr, name);
  }
}

// Methods 2, 5 and 7 leave the remembered value untouched. If the method goes from 1 to 5,
// kQdmLockPrnMethod still holds the 1 from the earlier call.
void RememberLockPrintMethod(DriverContext *ctx) {
  const ULONGLONG method = GetSettingRaw(ctx, kQdmPrnMethod, nullptr);
  if (method != 2 && method != 5 && method != 7) SetSettingRaw(ctx, kQdmLockPrnMethod, method);
}

// Rebuilds the settings in layers: the spooler's DEVMODE first, then the stored printer settings
// at document scope, then the merge. The order matters, because a later layer works on what the
// earlier one left.
void ReloadPrinterDefaults(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  // Both bidi values are copied before LoadSpoolerDevmode and put back right after it, so the
  // reload does not change them for the steps that follow.
  const BYTE retrieved = GetDmBidiRetrievedFlag(ctx);
  const BYTE functions = GetDmBidiFuncFlags(ctx);
  LoadSpoolerDevmode(ctx);
  SetDmBidiRetrievedFlag(ctx, retrieved);
  SetDmBidiFuncFlags(ctx, functions);
  LoadPrinterSettings(ctx->printer, STORE_SCOPE_DOCUMENT, ctx);
  MarkDmDeviceSheetFlag(ctx);
  MergeDevmode(ctx, nullptr, RELOAD_MERGE_FLAGS);
}

void StoreLockInfoValues(DriverContext *ctx) {
  for (const auto &pair : kLockInfoPairs) SetSettingRaw(ctx, pair[1], GetSettingRaw(ctx, pair[0], nullptr));
}

// Returns 1 for a request it has handled and 0 for one it has not. Watermark requests and lock
// keys are answered only while the defaults are locked; the other three do not ask for that.
int OnSettingsLockRequest(DriverContext *ctx, WORD request, void *) {
  if (ctx == nullptr) return 0;
  if (request == SETTINGS_LOCK_REQUEST_STORE_INFO) {
    StoreLockInfoValues(ctx);
    return 1;
  }
  if (request >= SETTINGS_LOCK_REQUEST_WATERMARK_FIRST && request <= SETTINGS_LOCK_REQUEST_WATERMARK_LAST) {
    if (!IsDefaultLocked(ctx)) return 0;
    // The request number carries the watermark: the first one of the range means watermark 0.
    RestoreLockedWatermark(ctx, request - SETTINGS_LOCK_REQUEST_WATERMARK_FIRST);
    return 1;
  }
  if (request == SETTINGS_LOCK_REQUEST_RELOAD_DEFAULTS) {
    ReloadPrinterDefaults(ctx);
    return 1;
  }
  if (request == SETTINGS_LOCK_REQUEST_PRINT_METHOD) {
    RememberLockPrintMethod(ctx);
    return 1;
  }
  if (request >= LOCK_KEY_FIRST && request <= LOCK_KEY_LAST && IsDefaultLocked(ctx))
    return RevertSettingToLockDefault(ctx, request) ? 1 : 0;
  return 0;
}

// The lock dialog and the locked-defaults summary live with the pages.
int OnSettingsLockCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam,
                          void *privateData) {
  ModuleCommandFn command = GetModulePageCommand(SETTINGS_LOCK_MODULE_RECORD);
  return command != nullptr ? command(ctx, page, control, message, wParam, lParam, privateData) : 0;
}

// The answer 1 means that the event is known, not that anything was written; the functions called
// may return early. The parameter is read for the two bundle events alone, where it must be the
// main file's wide name or null.
int OnSettingsLockEvent(DriverContext *ctx, DWORD event, void *parameter, void *) {
  switch (event) {
    case MODULE_EVENT_PRESET_LOCK_MARKS:
      WriteLockMarksToPresetFiles(ctx);
      return 1;
    case MODULE_EVENT_QUALITY_LOCK_MARKS:
      WriteLockMarksToQualityFiles(ctx);
      return 1;
    case MODULE_EVENT_SAVE_STAMP_LOCKS:
      SaveWatermarkLockSections(ctx);
      return 1;
    case MODULE_EVENT_REMOVE_STAMP_LOCKS:
      RemoveWatermarkLockSections(ctx);
      return 1;
    case MODULE_EVENT_BUNDLE_PRESETS:
      RemoveBundleLockMarks(ctx, static_cast<LPCWSTR>(parameter), FALSE);
      return 1;
    case MODULE_EVENT_BUNDLE_QUALITY:
      RemoveBundleLockMarks(ctx, static_cast<LPCWSTR>(parameter), TRUE);
      return 1;
    default:
      return 0;
  }
}


// Sets the setting paired with a lock page code to its default value. The first matching row wins,
// and an unknown code gives FALSE.
BOOL RevertSettingToLockDefault(DriverContext *ctx, DWORD code) {
  const SettingPair *pair = GetSettingPairTable();
  if (ctx == nullptr || pair == nullptr) return FALSE;
  // A lockPageId of 0 ends the table, so code 0 cannot match a row.
  for (; pair->lockPageId != 0; ++pair) {
    if (pair->lockPageId != static_cast<WORD>(code)) continue;
    SetSettingRaw(ctx, pair->settingId, GetDefaultSettingRaw(ctx, pair->settingId, nullptr));
    return TRUE;
  }
  return FALSE;
}

// The libraries without pages answer request 312 and the lock keys; the other requests come
// from the pages' rules. The events need no page.
int OnSettingsLockRequestNoUi(DriverContext *ctx, WORD request, void *privateData) {
  if (request == SETTINGS_LOCK_REQUEST_STORE_INFO) return OnSettingsLockRequest(ctx, request, privateData);
  if (request >= LOCK_KEY_FIRST && request <= LOCK_KEY_LAST) return OnSettingsLockRequest(ctx, request, privateData);
  return 0;
}

int OnSettingsLockEventNoUi(DriverContext *ctx, DWORD event, void *parameter, void *privateData) {
  return OnSettingsLockEvent(ctx, event, parameter, privateData);
}
