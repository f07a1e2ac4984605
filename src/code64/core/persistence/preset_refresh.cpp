// Installing the default bundle's preset and quality lists, re-installing them against
// the printer's options, the once-per-printer installation, the store refresh after an
// upgrade and the store keys that come from the driver INI.
#include "persistence/preset_refresh.h"

#include <atomic>
#include <cstring>

#include <devmode_private.h>
#include <driver_description.h>
#include <settings_block.h>
#include <settings_item.h>

#include "settings/snapshots.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/value_validation.h"
#include "modules/modules.h"
#include "persistence/device_store.h"
#include "persistence/free_size_slots.h"
#include "persistence/lock_defaults.h"
#include "persistence/preset_install.h"
#include "persistence/settings_files.h"
#include "persistence/stamp_store.h"
#include "persistence/store_migration.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "settings/message_boxes.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "services/terminal_server.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings/generated/setting_ids.h"

// Reads the preset and quality lists of a bundle file, tests each preset against the printer's
// model and options, and rewrites the user store's lists from what passes. ApplyDefaultPresetsOnce
// leads to ReinstallDefaultPresets, which keeps the presets that still apply and lets
// InstallDefaultPresets append the others. The refresh functions read store sections and write
// them back, often with ctx->settings as a working area that is put back afterwards. The
// "PresetRefresh" flag, held in both the store and printer data, stops the first-use step from
// running again.
#define PATH_CHARS MAX_PATH
#define ENTRY_LIMIT 0xFFFEu
#define COUNT_MISSING 0xFFFFu

// ---- Steps of other subsystems ----

// The user-interface library registers its sub-dialog launcher; without it (the renderer
// or the settings API alone) no dialog can be shown, and it counts as closed without OK.
static std::atomic<PresetSubDialogRunner> g_subDialogRunner{nullptr};

void SetPresetSubDialogRunner(PresetSubDialogRunner runner) { g_subDialogRunner.store(runner); }

// The runner is loaded once into a local, so a change made by another thread between the test and
// the call cannot turn it into null. Without a runner okPressed is cleared, which
// ApplyDefaultPresetsOnce takes as a dialog closed without OK.
static void RunRegisteredSubDialog(DriverContext *ctx, DWORD kind, DWORD pageId, LPARAM parameter) {
  PresetSubDialogRunner runner = g_subDialogRunner.load();
  if (runner != nullptr) {
    runner(ctx, kind, pageId, parameter);
    return;
  }
  if (ctx != nullptr && ctx->work != nullptr) ctx->work->okPressed = 0;
}
static const PresetRefreshSteps kBuiltInSteps = {RunRegisteredSubDialog, ReadLockDefaultData, WriteLockDefaultData};
static std::atomic<const PresetRefreshSteps *> g_steps{nullptr};

// Only the pointer is stored, so the table must stay alive until the override is replaced or
// removed with null.
void SetPresetRefreshStepsOverride(const PresetRefreshSteps *steps) { g_steps.store(steps); }

// Merges the override member by member: a null member keeps the built-in step, so a table may
// replace just one of them. The result is a copy, and a caller that holds it keeps the same steps
// for its whole run.
static PresetRefreshSteps Steps(void) {
  PresetRefreshSteps steps = kBuiltInSteps;
  const PresetRefreshSteps *o = g_steps.load(std::memory_order_relaxed);
  if (o != nullptr) {
    if (o->runSubDialog != nullptr) steps.runSubDialog = o->runSubDialog;
    if (o->readLockDefaultData != nullptr) steps.readLockDefaultData = o->readLockDefaultData;
    if (o->writeLockDefaultData != nullptr) steps.writeLockDefaultData = o->writeLockDefaultData;
  }
  return steps;
}

// ---- Small helpers ----

static bool Usable(DriverContext *ctx) { return ctx != nullptr && ctx->work != nullptr && ctx->settings != nullptr; }

// Turns an empty path into null, so callers need a single test before they use the store.
static LPCWSTR StorePath(DriverContext *ctx) {
  LPCWSTR store = GetUserStorePath(ctx);
  return store != nullptr && store[0] != 0 ? store : nullptr;
}

static LPCWSTR Section(DriverContext *ctx) {
  LPCWSTR section = GetStoreSectionName(ctx);
  return section != nullptr && section[0] != 0 ? section : nullptr;
}

// Accepts "C:..." and refuses null, empty, relative and "\\server" paths. The second character is
// read only after the first proved to be a letter, so a one-character string stops at its
// terminator.
static bool HasDriveLetter(LPCWSTR path) {
  WCHAR c = path != nullptr ? path[0] : 0;
  return ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) && path[1] == u':';
}


// Entry `i` of a bundle list, expanded; false when it cannot be read or expanded.
static bool ReadEntry(LPCWSTR bundle, LPCWSTR language, LPCWSTR keyFormat, DWORD i, DriverContext *ctx,
                      LPWSTR out) {
  WCHAR key[40];
  wsprintfW(key, keyFormat, static_cast<unsigned>(i));
  out[0] = 0;
  ReadIniString(language, key, u"", out, PATH_CHARS, bundle);
  return out[0] != 0 && ExpandPresetPath(out, PATH_CHARS, ctx);
}

// A missing key comes back as 65535 and gives 0, so a stored 65535 also counts as missing. Larger
// values are cut: 70000 becomes 65534, which bounds the loops and the name table in
// ReinstallDefaultPresets.
static DWORD EntryCount(LPCWSTR bundle, LPCWSTR language, LPCWSTR key) {
  UINT n = ReadIniInt(language, key, COUNT_MISSING, bundle);
  if (n == COUNT_MISSING) return 0;
  return n > ENTRY_LIMIT ? ENTRY_LIMIT : n;
}

// The first eight characters of the file names compared without regard to case.
static bool SameShortName(LPCWSTR a, LPCWSTR b) {
  LPCWSTR x = FindFileNamePart(a);
  LPCWSTR y = FindFileNamePart(b);
  if (x == nullptr || y == nullptr) return false;
  // Nine elements hold eight characters and the terminator. "PRESET01A.qsr" and "preset01b.qsr"
  // therefore match, while in a name shorter than eight characters the dot and part of the
  // extension are compared too.
  WCHAR left[9], right[9];
  CopyWideBounded(left, 9, x);
  CopyWideBounded(right, 9, y);
  return lstrcmpiW(left, right) == 0;
}

// ---- Store keys from the driver INI ----

struct StoreKeyRow {
  const char16_t *key;
  DWORD keyClass;
};
// The class is compared with the mode of WriteStoreKeysByClass. A key may stand under several
// classes: mode 1 writes "DefaultQst", mode 4 "BatchInstQst" and mode 3 both. Class 0 serves modes
// 0 and 2, which write "PresetRefresh" separately after the loop.
static const StoreKeyRow kStoreKeys[] = {
    {u"MergeKey", 0},
    {u"MergeSubKey", 0},
    {u"MergeFilePath", 0},
    {u"MergeFileName", 0},
    {u"DrvDefJobMergeFileName", 0},
    {u"DrvDefJobMergeFileExt", 0},
    {u"DrvDefJobMergePath", 0},
    {u"APIJobMergeFileName", 0},
    {u"APIJobMergePath", 0},
    {u"APIUseFlag", 0},
    {u"DriverJobMergeFileName", 0},
    {u"DriverJobMergePath", 0},
    {u"SAVEPrnMethod", 0},
    {u"SAVEACT_FILEMERGEPRINT", 0},
    {u"APIAPLName", 0},
    {u"APIAPLInfo", 0},
    {u"DrvDefPreviewPath", 0},
    {u"DefaultQst", 1},
    {u"PresetRefresh", 2},
    {u"DefaultQst", 3},
    {u"BatchInstQst", 3},
    {u"BatchInstQst", 4},
};

// The two path keys are read with the OS suffix.
static bool HasOsSuffix(LPCWSTR key) {
  return lstrcmpW(key, u"DrvDefJobMergePath") == 0 || lstrcmpW(key, u"DrvDefPreviewPath") == 0;
}

// Any failure gives 0, the same as a stored zero. The type is not tested, because
// ApplyDefaultPresetsOnce writes its flag as REG_BINARY and not as REG_DWORD.
static DWORD PrinterDataDword(HANDLE printer, LPCWSTR name) {
  DWORD type = 0, needed = 0, value = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<BYTE *>(&value), sizeof(value),
                      &needed) != ERROR_SUCCESS)
    return 0;
  return value;
}

BOOL WriteStoreKeysByClass(DriverContext *ctx, DWORD mode, LPCWSTR value) {
  if (!Usable(ctx) || mode > 4) return FALSE;
  LPCWSTR store = StorePath(ctx);
  LPCWSTR section = Section(ctx);
  if (store == nullptr || section == nullptr) return FALSE;
  // Mode 1 refuses a null value, so it cannot delete its key; modes 3 and 4 pass null on for that
  // purpose.
  if (mode == 1 && value == nullptr) return FALSE;
  if (mode == 1 || mode == 3 || mode == 4) {
    for (const StoreKeyRow &row : kStoreKeys)
      if (row.keyClass == mode) WriteIniString(section, row.key, value, store);
    return TRUE;
  }
  LPCWSTR language = GetStoreLanguageCode(ctx);
  LPCWSTR driverIni = GetDriverIniPath(ctx);
  if (language == nullptr || language[0] == 0) return FALSE;
  const bool nt5 = IsNt5OrLater() != FALSE;
  WCHAR text[PATH_CHARS];
  for (const StoreKeyRow &row : kStoreKeys) {
    if (row.keyClass != 0) continue;
    WCHAR name[64];
    CopyWideBounded(name, 64, row.key);
    // Only the name looked up in the driver INI gets the suffix: "DrvDefJobMergePath" is read as
    // "DrvDefJobMergePath2k" or "DrvDefJobMergePathnt", but is stored under the plain name.
    if (HasOsSuffix(row.key)) JoinWideBounded(name, 64, row.key, nt5 ? u"2k" : u"nt");
    text[0] = 0;
    if (driverIni != nullptr && driverIni[0] != 0) ReadIniString(language, name, u"", text, PATH_CHARS, driverIni);
    // Mode 2 keeps what the driver INI sets and empties what it does not.
    if (mode == 0 || text[0] == 0) WriteIniString(section, row.key, text, store);
  }
  // Mode 2 sets the flag to 1 outright, so ApplyDefaultPresetsOnce has nothing left to do after an
  // upgrade. Mode 0 takes it over from printer data, so a new store remembers that the printer was
  // already handled.
  const bool refreshed = mode == 2 || PrinterDataDword(ctx->printer, STORE_KEY_PRESET_REFRESH) != 0;
  WriteIniString(section, STORE_KEY_PRESET_REFRESH, refreshed ? u"1" : u"0", store);
  SaveDocumentSettingsToPrinter(ctx->printer, ctx);
  return TRUE;
}

// ---- Refresh ----

void RefreshFreeSizeSections(DriverContext *ctx) {
  if (!Usable(ctx) || StorePath(ctx) == nullptr) return;
  // The push and the pop must enclose the whole loop, since the slots pass through the context's
  // settings on their way from and to the store.
  PushSettingsSnapshot(ctx);
  for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n) {
    ReadFreeSizeSection(ctx, n);
    WriteFreeSizeSection(ctx, n);
  }
  PopSettingsSnapshot(ctx, TRUE);
}

// The given handle replaces ctx->printer only for the device settings; the later steps receive the
// context alone. Results of the steps are not collected, and the answer is TRUE even for an
// unusable context.
BOOL RefreshUserStores(HANDLE printer, DriverContext *ctx) {
  if (!Usable(ctx)) return TRUE;
  HANDLE target = printer != nullptr ? printer : ctx->printer;
  if (ctx->work->serverPrinterState != 1) SaveDeviceSettingsToPrinter(target, ctx);
  WriteStoreKeysByClass(ctx, 2, nullptr);
  RefreshPresetFiles(ctx);
  RefreshQualityFiles(ctx);
  RefreshStampSlots(ctx);
  RefreshFreeSizeSections(ctx);
  return TRUE;
}

static bool CopyListSections(DriverContext *ctx, LPCWSTR bundle, LPCWSTR language, LPCWSTR countKey,
                             LPCWSTR entryKey, bool presets) {
  // Entry 0 of the list names the file that holds the sections of all the entries; entries 1 to
  // count are the files that receive them. An empty entry 0 means there is nothing to distribute
  // and counts as success.
  WCHAR source[PATH_CHARS];
  WCHAR key[40];
  wsprintfW(key, entryKey, 0u);
  ReadIniString(language, key, u"", source, PATH_CHARS, bundle);
  if (source[0] == 0) return true;
  MakeAbsoluteInDriverDir(source, PATH_CHARS, ctx);
  DWORD count = EntryCount(bundle, language, countKey);
  WCHAR entry[PATH_CHARS];
  WCHAR from[PATH_CHARS];
  for (DWORD i = 1; i <= count; ++i) {
    // An entry that cannot be read is passed over; only a failed section copy ends the run with
    // false.
    if (!ReadEntry(bundle, language, entryKey, i, ctx, entry)) continue;
    LPCWSTR name = FindFileNamePart(entry);
    if (name == nullptr || name[0] == 0) continue;
    static const char16_t *const kWords[] = {PRESET_SECTION_CONDITION, PRESET_SECTION_DISABLE};
    if (presets) {
      for (const char16_t *word : kWords) {
        // The section name in the source is the word followed directly by the entry's file name,
        // so for "A.qsd" the section "conditionA.qsd" becomes "condition" in the entry. The copy
        // deletes the old section first, so one that the source no longer has disappears from the
        // entry as well.
        if (!JoinWideBounded(from, PATH_CHARS, word, name)) continue;
        if (!CopyIniSection(entry, word, source, from)) return false;
      }
    }
    if (JoinWideBounded(from, PATH_CHARS, language, name) && !CopyIniSection(entry, language, source, from))
      return false;
  }
  return true;
}

// Takes the bundle from the driver INI, whereas StoreBundle takes it from the user store. A
// missing INI, language or bundle is not an error: FALSE comes only from a failed section copy.
BOOL CopyBundleSections(DriverContext *ctx) {
  if (!Usable(ctx)) return TRUE;
  LPCWSTR driverIni = GetDriverIniPath(ctx);
  LPCWSTR language = GetStoreLanguageCode(ctx);
  if (driverIni == nullptr || driverIni[0] == 0 || language == nullptr) return TRUE;
  WCHAR bundle[PATH_CHARS];
  ReadIniString(language, STORE_KEY_DEFAULT_BUNDLE, u"", bundle, PATH_CHARS, driverIni);
  if (bundle[0] == 0) return TRUE;
  MakeAbsoluteInDriverDir(bundle, PATH_CHARS, ctx);
  if (!CopyListSections(ctx, bundle, language, BUNDLE_KEY_PRESET_COUNT, BUNDLE_KEY_PRESET_ENTRY, true)) return FALSE;
  if (!CopyListSections(ctx, bundle, language, BUNDLE_KEY_QUALITY_COUNT, BUNDLE_KEY_QUALITY_ENTRY, false)) return FALSE;
  return TRUE;
}

// The settings ranges checked after the locked defaults were taken from printer data.
struct IdRange {
  // Both ends belong to the range. Ids in between that have no item are skipped by the loop that
  // uses it.
  DWORD first, last;
};
static const IdRange kRevalidated[] = {
    {kQdmMachineID, 696}, {kQdmServerLogCode, kQdmLockDstResolutionBoth}, {kWdmPrintPostTray1Name, kWdmMedia16NameCharSet}};

// Uses ctx->settings as the working area for the defaults, so the caller's settings are set aside
// first and copied back last. The store's default section has priority; printer data is read only
// when that section cannot be loaded.
BOOL RefreshDefaultSettingsStore(DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  SettingsBlock *kept = static_cast<SettingsBlock *>(AllocZero(sizeof(SettingsBlock)));
  if (kept == nullptr) return FALSE;
  std::memcpy(kept, ctx->settings, sizeof(SettingsBlock));
  PresetRefreshSteps steps = Steps();
  if (!LoadDefaultSection(ctx)) {
    steps.readLockDefaultData(ctx->printer, ctx);
    if (ctx->work->defaultSettings != nullptr) {
      // The block has to be in ctx->settings before the loop, because GetSettingRaw takes the
      // values to be checked from the context.
      std::memcpy(ctx->settings, ctx->work->defaultSettings, sizeof(SettingsBlock));
      for (const IdRange &range : kRevalidated)
        for (DWORD id = range.first; id <= range.last; ++id)
          if (FindItemById(ctx, id) != nullptr) ValidateAndRepairSetting(id, GetSettingRaw(ctx, id, nullptr), ctx);
    }
  }
  // The work area's copy must be brought up to date before writeLockDefaultData, which writes that
  // copy and not ctx->settings. Both writes must come before the caller's settings return.
  if (ctx->work->defaultSettings != nullptr) std::memcpy(ctx->work->defaultSettings, ctx->settings, sizeof(SettingsBlock));
  steps.writeLockDefaultData(ctx->printer, ctx);
  SaveDefaultSection(ctx);
  std::memcpy(ctx->settings, kept, sizeof(SettingsBlock));
  FreeIfNotNull(kept);
  return TRUE;
}

// ---- Installation ----

static bool InKeptList(LPCWSTR target, DWORD keptCount, const KeptPreset *kept) {
  // Matching follows SameShortName, so two targets that share their first eight characters count
  // as the same preset. A null list matches nothing, whatever keptCount says.
  for (DWORD k = 0; kept != nullptr && k < keptCount; ++k)
    if (SameShortName(target, kept[k].file)) return true;
  return false;
}

// Copy mode: the entry's file installed from the driver folder, then its target filled.
static void InstallEntryFile(DriverContext *ctx, LPCWSTR entry, LPCWSTR target, DWORD flags, DWORD kind) {
  const bool marker = (flags & INSTALL_MARKER_MODE) != 0;
  LPCWSTR name = FindFileNamePart(entry);
  WCHAR source[PATH_CHARS] = {};
  LPCWSTR dir = GetDriverDir(ctx);
  if (name != nullptr && dir != nullptr) JoinWideBounded(source, PATH_CHARS, dir, name);
  if (source[0] != 0) {
    // The entry is refreshed from the driver folder before the target is touched, because
    // CopyPresetFile reads the target's content from the entry. A second attempt is made only in
    // marker mode, and only when the time comparison returns false.
    if (!CopyFileByPolicy(entry, source, KORV_COPY_IF_NEWER) && marker && !CompareFileTimes(source, entry, 0))
      CopyFileByPolicy(entry, source, KORV_COPY_IF_NEWER);
  }
  // A missing target is created; in marker mode the driver folder's file is tried first and its
  // content is kept if it already carries the printer section stamp. A target that exists is
  // filled again unless INSTALL_KEEP_CONTENT is set.
  if (!FileExists(target)) {
    if (marker && source[0] != 0) CopyFileByPolicy(target, source, KORV_COPY_IF_MISSING);
    if (!HasPrinterSectionStamp(target, ctx)) CopyPresetFile(target, entry, kind, ctx);
  } else if ((flags & INSTALL_KEEP_CONTENT) == 0) {
    CopyPresetFile(target, entry, kind, ctx);
  }
}

BOOL InstallDefaultPresets(LPCWSTR bundle, LPCWSTR language, DWORD flags, DriverContext *ctx, DWORD keptCount,
                           const KeptPreset *kept) {
  if (!Usable(ctx) || bundle == nullptr || language == nullptr) return FALSE;
  const bool marker = (flags & INSTALL_MARKER_MODE) != 0;
  const bool conditions = (flags & INSTALL_CONDITIONS) != 0;
  // The list is emptied only for a fresh registration. A reinstall has already put the kept
  // presets in it, and conditions combined with marker mode add to what is there, so in both cases
  // the count read next must include the existing entries.
  if ((flags & INSTALL_REGISTER) != 0 && (flags & INSTALL_REINSTALL) == 0 && !(conditions && marker))
    ResetPresetCount(ctx);
  DWORD n = GetPresetCount(ctx);
  DWORD count = EntryCount(bundle, language, BUNDLE_KEY_PRESET_COUNT);
  // An empty list is a success, but it leaves before the done mark is written.
  if (count == 0) return TRUE;
  if (!HasDriveLetter(GetUserStorePath(ctx))) return FALSE;
  LPCWSTR store = GetUserStorePath(ctx);
  BOOL result = TRUE;
  WCHAR entry[PATH_CHARS], target[PATH_CHARS];
  WCHAR name[PRESET_EXPRESSION_CHARS], comment[PRESET_EXPRESSION_CHARS];
  for (DWORD i = 1; i <= count; ++i) {
    if (!ReadEntry(bundle, language, BUNDLE_KEY_PRESET_ENTRY, i, ctx, entry)) continue;
    LPCWSTR file = FindFileNamePart(entry);
    if (file == nullptr || !BuildQsrPathForFile(target, file, PATH_CHARS, ctx)) continue;
    if ((flags & INSTALL_REGISTER) != 0) {
      ReadIniString(language, u"setname", u"", name, PRESET_EXPRESSION_CHARS, entry);
      ReadIniString(language, u"setcomment", u"", comment, PRESET_EXPRESSION_CHARS, entry);
      // `add` puts the preset in the list; `fill` also gives its target content. Neither is set
      // when the model, a condition or the watermark test rules the preset out.
      bool add = false;
      bool fill = false;
      if (conditions) {
        if (IsPresetEnabledForModel(entry, ctx) && EvaluatePresetCondition(entry, ctx) &&
            IsPresetFileWithoutWatermark(entry, ctx)) {
          // Marker mode adds each preset that passed. A reinstall leaves out entry 1 and each
          // entry whose target is already in the kept list, as those would otherwise appear twice.
          // Conditions with neither flag add nothing.
          if (marker) {
            add = true;
          } else if ((flags & INSTALL_REINSTALL) != 0 && i != 1 && !InKeptList(target, keptCount, kept)) {
            add = true;
            fill = true;
          }
        }
      } else {
        add = IsPresetEnabledForModel(entry, ctx) != FALSE;
      }
      if (add) {
        // With n equal to KORV_PRESET_SLOTS there is no free number. The break leaves the whole
        // loop, so the entries that follow get none of the file steps below either.
        if (n + 1 > KORV_PRESET_SLOTS) break;  // the list is full
        RegisterInstalledPreset(store, target, name, comment, flags & INSTALL_CONDITIONS, ctx);
        ++n;
      }
      // A user copy that already carries the stamp keeps its content, so a preset that comes back
      // to the list retains what was stored in it.
      if (fill && !HasPrinterSectionStamp(target, ctx)) CopyPresetFile(target, entry, SETTINGS_FILE_PRESET, ctx);
    }
    // These steps do not depend on INSTALL_REGISTER or on the conditions. Their order matters when
    // flags are combined: deletion comes last and removes what the earlier steps wrote.
    if ((flags & INSTALL_FILL_TARGET) != 0) CopyPresetFile(target, entry, SETTINGS_FILE_PRESET, ctx);
    if ((flags & INSTALL_COPY_MODE) != 0) InstallEntryFile(ctx, entry, target, flags, SETTINGS_FILE_PRESET);
    if ((flags & INSTALL_DELETE_TARGET) != 0) DeleteFileW(target);
  }
  if (marker && result) WriteIniString(language, BUNDLE_KEY_PRESET_DONE, u"1", bundle);
  return result;
}

// Follows the same path as InstallDefaultPresets, but without model or option tests and without a
// slot limit. Registering always starts from an emptied list.
BOOL InstallDefaultQualityFiles(LPCWSTR bundle, LPCWSTR language, DWORD flags, DriverContext *ctx) {
  if (!Usable(ctx) || bundle == nullptr || language == nullptr) return FALSE;
  if ((flags & INSTALL_REGISTER) != 0) ResetQualityCount(ctx);
  DWORD count = EntryCount(bundle, language, BUNDLE_KEY_QUALITY_COUNT);
  if (count == 0) return TRUE;
  if (!HasDriveLetter(GetUserStorePath(ctx))) return FALSE;
  LPCWSTR store = GetUserStorePath(ctx);
  WCHAR entry[PATH_CHARS], target[PATH_CHARS];
  WCHAR name[PRESET_EXPRESSION_CHARS];
  for (DWORD i = 1; i <= count; ++i) {
    if (!ReadEntry(bundle, language, BUNDLE_KEY_QUALITY_ENTRY, i, ctx, entry)) continue;
    LPCWSTR file = FindFileNamePart(entry);
    if (file == nullptr || !BuildQsrPathForFile(target, file, PATH_CHARS, ctx)) continue;
    if ((flags & INSTALL_REGISTER) != 0) {
      // Only a name that is not there at all becomes "NoName"; an empty one stays empty.
      WCHAR probe[4] = {};
      // The default text is a control character, which makes a missing key visible: probe is then
      // {1, 0}. An empty value gives {0}, and `absent` stays false.
      ReadIniString(language, u"qualityname", u"\x01", probe, 4, entry);
      bool absent = probe[0] == 1 && probe[1] == 0;
      ReadQualityName(entry, language, name);
      RegisterInstalledQuality(store, target, absent ? nullptr : name, i, ctx);
    }
    if ((flags & INSTALL_FILL_TARGET) != 0) CopyPresetFile(target, entry, SETTINGS_FILE_QUALITY, ctx);
    if ((flags & INSTALL_COPY_MODE) != 0) InstallEntryFile(ctx, entry, target, flags, SETTINGS_FILE_QUALITY);
    if ((flags & INSTALL_DELETE_TARGET) != 0) DeleteFileW(target);
  }
  if ((flags & INSTALL_MARKER_MODE) != 0) WriteIniString(language, BUNDLE_KEY_QUALITY_DONE, u"1", bundle);
  return TRUE;
}

// Loads the preset over the live settings, asks whether the preset feature raises an alert, and
// puts the settings back. Without memory the answer is FALSE, which ReinstallDefaultPresets treats
// as a reason to drop the preset.
BOOL IsPresetFileValid(LPCWSTR path, DriverContext *ctx) {
  if (!Usable(ctx) || path == nullptr) return FALSE;
  SettingsBlock *kept = static_cast<SettingsBlock *>(AllocZero(sizeof(SettingsBlock)));
  if (kept == nullptr) return FALSE;
  std::memcpy(kept, ctx->settings, sizeof(SettingsBlock));
  BOOL valid = TRUE;
  LoadSettingsFile(ctx->printer, path, SETTINGS_FILE_PRESET | SETTINGS_FILE_NO_WARNING, ctx);
  // When the low bit of the last error is set after the load, no alert is asked for and the answer
  // stays TRUE. The same holds when the feature has no node.
  if ((GetContextLastError(ctx) & 1u) == 0) {
    const FeatureNode *node = FindFeatureNode(kQdmPresetNo, ctx);
    if (node != nullptr) valid = GetFeatureAlert(node, ctx) == 0 ? TRUE : FALSE;
  }
  std::memcpy(ctx->settings, kept, sizeof(SettingsBlock));
  FreeIfNotNull(kept);
  return valid;
}

// The bundle of the store's "DefaultQst", made absolute against the driver folder.
static bool StoreBundle(DriverContext *ctx, LPWSTR bundle) {
  bundle[0] = 0;
  LPCWSTR store = StorePath(ctx);
  LPCWSTR section = Section(ctx);
  if (store == nullptr || section == nullptr) return false;
  ReadIniString(section, STORE_KEY_DEFAULT_BUNDLE, u"", bundle, PATH_CHARS, store);
  if (bundle[0] == 0) return false;
  MakeAbsoluteInDriverDir(bundle, PATH_CHARS, ctx);
  return true;
}

// Works in two stages: everything is read and judged in memory first, and only then is the store's
// list reset and rebuilt. Missing data, lack of memory, an unreadable entry or a cancelled
// question all return FALSE with the list unchanged.
BOOL ReinstallDefaultPresets(DriverContext *ctx, DWORD prompt) {
  if (!Usable(ctx)) return FALSE;
  LPCWSTR store = StorePath(ctx);
  LPCWSTR section = Section(ctx);
  LPCWSTR language = GetStoreLanguageCode(ctx);
  WCHAR bundle[PATH_CHARS];
  if (store == nullptr || section == nullptr || !StoreBundle(ctx, bundle)) return FALSE;
  DWORD entries = EntryCount(bundle, language, BUNDLE_KEY_PRESET_COUNT);
  if (entries == 0) return FALSE;
  // One element takes 3 x 513 characters, or 3078 bytes, so the list is kept on the heap.
  KeptPreset *list = static_cast<KeptPreset *>(AllocZero(KORV_PRESET_SLOTS * sizeof(KeptPreset)));
  // A flat table with PATH_CHARS characters per entry: entry i starts at (i - 1) * PATH_CHARS, so
  // entry 3 starts at 520. At the limit of 65534 entries it takes about 34 million bytes.
  WCHAR *names = static_cast<WCHAR *>(AllocZero(static_cast<SIZE_T>(entries) * PATH_CHARS * sizeof(WCHAR)));
  BOOL result = FALSE;
  if (list != nullptr && names != nullptr) {
    // The store is editable by every user of the machine: at most the 16 preset numbers, and
    // a negative count is none (it would otherwise walk every slot and list their old files).
    const DWORD listed = GetPresetCount(ctx);
    for (DWORD n = 0; n < listed; ++n) {
      WCHAR key[PRESET_KEY_CHARS];
      FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
      ReadIniString(section, key, u"", list[n].file, KEPT_PRESET_CHARS, store);
      FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_NAME);
      ReadIniString(section, key, u"", list[n].name, KEPT_PRESET_CHARS, store);
      FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_COMMENT);
      ReadIniString(section, key, u"", list[n].comment, KEPT_PRESET_CHARS, store);
    }
    // One unreadable entry stops the reinstall here, unlike in InstallDefaultPresets, which skips
    // it. With an incomplete table, a listed preset could not be recognised as one from the
    // bundle.
    bool readable = true;
    for (DWORD i = 1; i <= entries && readable; ++i)
      readable = ReadEntry(bundle, language, BUNDLE_KEY_PRESET_ENTRY, i, ctx, names + (i - 1) * PATH_CHARS);
    if (readable) {
      DWORD keptCount = 0;
      bool dropped = false;
      for (DWORD n = 0; n < listed; ++n) {
        LPCWSTR file = list[n].file;
        DWORD length = 0;
        LPCWSTR extension = FindExtension(file, &length);
        bool drop = false;
        // A "qsr" file may be the user copy of a bundle preset. Its name is compared with the
        // extension changed, so "A.qsr" belongs to the bundle entry "A.qsd". If no entry matches,
        // the preset is kept without a test; if one does, the conditions in the user copy decide.
        // Files with another extension are judged by loading them.
        if (extension != nullptr && length == 3 && lstrcmpiW(extension, u"qsr") == 0) {
          WCHAR asData[PATH_CHARS];
          LPCWSTR part = FindFileNamePart(file);
          bool fromBundle = false;
          if (part != nullptr && SetPresetDataExtension(asData, part, PATH_CHARS))
            for (DWORD i = 0; i < entries && !fromBundle; ++i)
              fromBundle = lstrcmpiW(asData, FindFileNamePart(names + i * PATH_CHARS)) == 0;
          drop = fromBundle && (!EvaluatePresetCondition(file, ctx) || !IsPresetFileWithoutWatermark(file, ctx));
        } else {
          drop = !IsPresetFileValid(file, ctx);
        }
        // Closes the gaps in place. keptCount never exceeds n, so no unread element is
        // overwritten: with four presets and number 1 dropped, 2 moves to 1 and 3 to 2, and
        // keptCount ends at 3.
        if (drop) dropped = true;
        else if (keptCount != n) list[keptCount++] = list[n];
        else ++keptCount;
      }
      // Only the low byte of prompt counts, and the question appears only if a preset would be
      // lost.
      bool cancelled = dropped && (prompt & 0xFFu) != 0 &&
                       ShowWarningMessageOkCancel(ctx, nullptr, MESSAGE_PRESETS_DROPPED) == IDCANCEL;
      if (!cancelled) {
        // The kept presets must be appended before the installation, which counts them to find the
        // next free number and uses the list to avoid adding them again.
        ResetPresetCount(ctx);
        for (DWORD k = 0; k < keptCount; ++k) AppendPresetEntry(ctx, list[k].file, list[k].name, list[k].comment);
        result = InstallDefaultPresets(bundle, language, INSTALL_REGISTER | INSTALL_CONDITIONS | INSTALL_REINSTALL, ctx,
                                       keptCount, list);
      }
    }
  }
  FreeIfNotNull(names);
  FreeIfNotNull(list);
  return result;
}

int RefreshDefaultPresets(DriverContext *ctx, DWORD ask) {
  (void)ask;  // presets that no longer apply are dropped without asking
  // A result of 0 can also mean that the reinstall succeeded but no preset was left.
  if (!ReinstallDefaultPresets(ctx, 0)) return 0;
  return static_cast<int>(GetPresetCount(ctx));
}

// Mode 0 shows a message and the options page, mode 2 shows only the message, and mode 1
// reinstalls without either. Other modes do nothing. The answer is TRUE on every path, so it does
// not tell whether presets were installed.
BOOL ApplyDefaultPresetsOnce(DriverContext *ctx, DWORD mode) {
  if (!Usable(ctx) || !IsInstallFeatureEnabled(1)) return TRUE;
  LPCWSTR store = StorePath(ctx);
  LPCWSTR section = Section(ctx);
  if (store == nullptr || section == nullptr) return TRUE;
  UINT packDone = ReadIniInt(section, STORE_KEY_PACK_INSTALL_DONE, 0, store);
  if (mode == 2 && packDone == 1) return TRUE;
  // Must follow the test for mode 2, which ends when the pack is done; mode 0 goes on in that
  // case, but silently as mode 1.
  if (mode == 0 && (GetDmBidiRetrievedFlag(ctx) == 1 || packDone == 1)) mode = 1;
  if (ReadIniInt(section, STORE_KEY_PRESET_REFRESH, 0, store) != 0) return TRUE;
  if (mode == 2 || mode == 0) {
    // Leaves without setting the flag, so a later call can still do the work.
    if (IsTerminalServerCached(ctx->printer)) return TRUE;
    if (mode == 0) ctx->work->firstUseDialog = 1;
    ShowMessageWithStyle(ctx, nullptr, MESSAGE_FIRST_USE_OPTIONS, MB_ICONINFORMATION, MB_OK);
    if (mode == 0) {
      // Cleared before the dialog so that an OK left from an earlier one is not taken for this
      // one.
      ctx->work->okPressed = 0;
      Steps().runSubDialog(ctx, SUB_DIALOG_KIND_PAGE, PAGE_INSTALLED_OPTIONS, 0);
      ctx->work->firstUseDialog = 0;
      // Without OK nothing is recorded, and the next call asks again. firstUseDialog is cleared
      // above this return so that it does not outlast the dialog.
      if (ctx->work->okPressed == 0) return TRUE;
      SavePrinterItems(ctx->printer, ctx, 2, 0);
    }
  } else if (mode != 1) {
    return TRUE;
  }
  ReinstallDefaultPresets(ctx, 0);
  // The flag is recorded whatever the reinstall returned. The store's copy ends later calls early;
  // the printer data copy lets WriteStoreKeysByClass in mode 0 restore it.
  WriteIniString(section, STORE_KEY_PRESET_REFRESH, u"1", store);
  DWORD one = 1;
  SetPrinterDataW(ctx->printer, const_cast<LPWSTR>(STORE_KEY_PRESET_REFRESH), REG_BINARY, reinterpret_cast<BYTE *>(&one),
                  sizeof(one));
  return TRUE;
}
