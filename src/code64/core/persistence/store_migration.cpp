// The per-user store filled from the driver INI (custom sizes, watermarks, version and
// switches, printer information) and from the default bundle, the repair of its slot
// sections at initialisation, and the printer's default section.
#include "persistence/store_migration.h"

#include <cstring>

#include <driver_description.h>
#include <settings_item.h>

#include "settings/module_dispatch.h"
#include "settings/snapshots.h"
#include "persistence/free_size_slots.h"
#include "persistence/preset_install.h"
#include "persistence/settings_files.h"
#include "persistence/stamp_store.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings/generated/setting_ids.h"

// Fills a user's INI store from the driver INI and the default bundle, repairs incomplete slot
// sections, and loads or saves the printer's default section. Data moves in two ways: as raw key
// text from file to file through a scratch buffer, or through the context's settings, where a
// section is loaded and written out again. The second way needs a settings snapshot around it to
// keep the caller's values. It also lends work->printerName to the section's name, because the
// settings-file passes take their section from there, and that name has to be put back afterwards.
#define VALUE_CHARS 1025u
#define SECTION_CHARS 300u
#define BUILD_OPTION_COLOR_MATCHING 0x4u
#define COLOR_MATCHING_MAX 16u
// Watermark numbers the store can hold (the uncounted slot is above them).
#define STAMP_SLOTS_MAX STAMP_UNCOUNTED
#define FREE_SIZE_DEFAULT_COUNT 10u

// Both the copy and the completeness check walk this list. The kind must stay ahead of the text
// and image keys: StampIncomplete learns the kind on the way and would otherwise judge those keys
// with kind 0, finding none of them required.
static const DWORD kStampKeyIds[STORE_STAMP_KEY_COUNT] = {
    kQdmWmKind,      kWdmWmOpaque,    kWdmWmUnit,     kWdmWmDensity,   kWdmWmEffect,    kWdmWmPosi,
    kWdmWmPosiTile,  kWdmWmPage,      kWdmWmStartPage, kWdmWmEndPage,  kWdmWmAngle,     kQdmWmID,
    kWdmWmFontName,  kWdmWmFontPoint, kWdmWmColor,    kWdmWmColorR,    kWdmWmColorG,    kWdmWmColorB,
    kWdmWmFontStyle, kWdmWmFontScale, kWdmWmChar,     kWdmWmImage,     kWdmWmCharName,  kWdmWmImageName,
    kWdmWmFont,      kWdmWMPrinterStamp2PlanePrint,   kWdmWMFuncSelectOrder,
};

const DWORD *GetStoreStampKeyIds(void) { return kStampKeyIds; }

static bool Usable(DriverContext *ctx) { return ctx != nullptr && ctx->work != nullptr && ctx->settings != nullptr; }

// One key copied from source to destination (an empty value when the source has none).
static void CopyKey(LPCWSTR toFile, LPCWSTR toSection, LPCWSTR fromFile, LPCWSTR fromSection, LPCWSTR key,
                    LPWSTR value) {
  // A setting without a key name is passed over.
  if (key == nullptr) return;
  // `value` is the caller's scratch buffer and must hold VALUE_CHARS characters; what it held
  // before is lost.
  ReadIniString(fromSection, key, u"", value, VALUE_CHARS, fromFile);
  WriteIniString(toSection, key, value, toFile);
}

static void CopyFreeSizes(LPCWSTR store, LPCWSTR driverIni, DriverContext *ctx, LPCWSTR language, LPWSTR value) {
  CopyKey(store, language, driverIni, language, u"FreeSizeCount", value);
  UINT count = ReadIniInt(language, u"FreeSizeCount", 0, driverIni);
  // The cap bounds the sections copied, while the count key above goes over as it was written.
  if (count > FREE_SIZE_USER_SLOTS) count = FREE_SIZE_USER_SLOTS;
  WCHAR section[SECTION_CHARS];
  for (UINT n = 0; n < count; ++n) {
    FormatFreeSizeKey(section, SECTION_CHARS, n, ctx);
    ReadIniString(section, STAMP_KEY_VERSION, u"", value, VALUE_CHARS, driverIni);
    // Unlike the keys below, a missing version is not written as an empty one, so the store's
    // section keeps the version it has.
    if (value[0] != 0) WriteIniString(section, STAMP_KEY_VERSION, value, store);
    // The ids from name to orientation are walked as one run, so they must stay consecutive in the
    // generated list.
    for (DWORD id = kWdmFreeSizeName; id <= kWdmFreeSizeOrient; ++id)
      CopyKey(store, section, driverIni, section, GetItemKeyName(ctx, id), value);
  }
}

static void CopyStamps(LPCWSTR store, LPCWSTR driverIni, DriverContext *ctx, LPCWSTR language, LPWSTR value) {
  CopyKey(store, language, driverIni, language, STORE_KEY_STAMP_COUNT, value);
  UINT count = ReadIniInt(language, STORE_KEY_STAMP_COUNT, 0, driverIni);
  // A driver INI count of 300 copies sections 0 to 255; GetStampCount applies the same limit when
  // it reads the copied count back.
  if (count > STAMP_SLOTS_MAX) count = STAMP_SLOTS_MAX;
  WCHAR section[SECTION_CHARS];
  for (UINT n = 0; n < count; ++n) {
    FormatStampKey(section, SECTION_CHARS, n, ctx);
    ReadIniString(section, STAMP_KEY_VERSION, u"", value, VALUE_CHARS, driverIni);
    if (value[0] != 0) WriteIniString(section, STAMP_KEY_VERSION, value, store);
    for (DWORD id : kStampKeyIds) CopyKey(store, section, driverIni, section, GetItemKeyName(ctx, id), value);
  }
}

// Copies the language's data when the store is stale and tells the modules in both cases. TRUE
// means that the inputs were usable and the buffer was allocated, not that something was copied.
BOOL CopyLanguageDataFromDriverIni(LPCWSTR store, LPCWSTR driverIni, DriverContext *ctx,
                                   const PRINTER_INFO_2W *printerInfo) {
  if (!Usable(ctx) || store == nullptr || driverIni == nullptr) return FALSE;
  LPCWSTR printerName = GetPrinterNameUsingInfo(ctx, printerInfo != nullptr ? printerInfo : ctx->work->printerInfo);
  LPCWSTR language = GetStoreLanguageCode(ctx);
  if (printerName == nullptr || printerName[0] == 0 || language == nullptr || language[0] == 0) return FALSE;
  // One heap buffer serves all the copy helpers below, and both branches reach the free at the
  // end.
  WCHAR *value = static_cast<WCHAR *>(AllocZero(VALUE_CHARS * sizeof(WCHAR)));
  if (value == nullptr) return FALSE;
  DWORD driverVersion = static_cast<DWORD>(GetDescriptionValue(GetContextDescription(ctx), DD_STAMP_DEVMODE_VERSION));
  ReadIniString(language, STAMP_KEY_VERSION, u"", value, VALUE_CHARS, store);
  // Stale means no file, no version, or a version of another hundred. With driver version 512, a
  // stored 599 is current (both give 5) and a stored 600 is stale (6).
  bool stale = GetFileAttributesW(store) == INVALID_FILE_ATTRIBUTES || value[0] == 0 ||
               !IsSameVersionHundred(ReadIniInt(language, STAMP_KEY_VERSION, 0, store), driverVersion);
  // The third field tells the modules which case they are in: 0 after a fresh fill, 1 when the
  // store was already current.
  StoreFillEvent event = {driverIni, store, stale ? 0u : 1u};
  if (stale) {
    CopyFreeSizes(store, driverIni, ctx, language, value);
    CopyStamps(store, driverIni, ctx, language, value);
    NotifyModules(ctx, MODULE_EVENT_STORE_FILLED, &event);
    // The version follows the sections, so a fill cut short before this point is still stale and
    // runs again at the next call. It comes from the driver INI, while the test above uses the
    // driver description; unless both share a hundred, the store is found stale again.
    static const char16_t *const kLanguageKeys[] = {STAMP_KEY_VERSION, u"bIsBIDISupportForKORVModel",
                                                    u"bIsBIDISupportForKORVFont", u"bIsBIDISupportForKORV"};
    for (const char16_t *key : kLanguageKeys) CopyKey(store, language, driverIni, language, key, value);
  } else {
    NotifyModules(ctx, MODULE_EVENT_STORE_FILLED, &event);
  }
  FreeIfNotNull(value);
  return TRUE;
}

// Carries the version across without any sections. CopyLanguageDataFromDriverIni will then take
// the store as current if the hundred fits, so the sections must come by another way. A driver INI
// without a version writes an empty one, which counts as stale.
BOOL CopyStoreVersionFromDriverIni(LPCWSTR store, LPCWSTR driverIni, DriverContext *ctx) {
  if (!Usable(ctx) || store == nullptr || driverIni == nullptr) return FALSE;
  WCHAR value[64];
  LPCWSTR language = GetStoreLanguageCode(ctx);
  ReadIniString(language, STAMP_KEY_VERSION, u"", value, 64, driverIni);
  return WriteIniString(language, STAMP_KEY_VERSION, value, store);
}

// A source without the value empties it in the destination; the result is that of the write.
BOOL CopyPrinterInformation(LPCWSTR destination, LPCWSTR source) {
  if (destination == nullptr || source == nullptr) return FALSE;
  WCHAR value[VALUE_CHARS];
  ReadIniString(u"PrinterInformation", u"TARVOINFO", u"", value, VALUE_CHARS, source);
  return WriteIniString(u"PrinterInformation", u"TARVOINFO", value, destination);
}

// The default bundle the driver INI's language section names, made absolute against the
// driver folder; false when it names none.
static bool DefaultBundle(DriverContext *ctx, LPCWSTR driverIni, const DRIVER_INFO_3W *driverInfo, LPWSTR out) {
  // `out` must hold MAX_PATH characters and stays empty when no bundle is named.
  out[0] = 0;
  ReadIniString(GetStoreLanguageCode(ctx), DRIVER_INI_KEY_DEFAULT_BUNDLE, u"", out, MAX_PATH, driverIni);
  if (out[0] == 0) return false;
  MakeAbsoluteInDriverDirForInfo(out, MAX_PATH, ctx, driverInfo);
  return true;
}

// Appends the bundle's colour-matching entries after those in the store, so a repeated call adds
// them again until the limit is reached. A bundle with no entries is a success; a build without
// the option, or a driver INI naming no bundle, gives FALSE.
BOOL CopyColorMatchingFromDefaultFile(LPCWSTR store, DriverContext *ctx, const PRINTER_INFO_2W *,
                                      const DRIVER_INFO_3W *driverInfo) {
  if ((GetBuildOptionWord() & BUILD_OPTION_COLOR_MATCHING) == 0) return FALSE;
  if (!Usable(ctx) || store == nullptr) return FALSE;
  WCHAR bundle[MAX_PATH];
  LPCWSTR driverIni = driverInfo != nullptr ? GetDriverIniPathForInfo(ctx, driverInfo) : GetDriverIniPath(ctx);
  if (driverIni == nullptr || !DefaultBundle(ctx, driverIni, driverInfo, bundle)) return FALSE;
  LPCWSTR language = GetStoreLanguageCode(ctx);
  UINT stored = ReadIniInt(language, u"CmmCount", 0, store);
  UINT added = ReadIniInt(language, u"CmmCount", 0, bundle);
  if (added == 0) return TRUE;
  if (stored > COLOR_MATCHING_MAX) stored = COLOR_MATCHING_MAX;
  // Both numbers are capped before they are added, so the sum is at most 32 and cannot wrap. With
  // 14 stored and 5 added, 19 is cut to 16.
  UINT total = stored + (added > COLOR_MATCHING_MAX ? COLOR_MATCHING_MAX : added);
  if (total > COLOR_MATCHING_MAX) total = COLOR_MATCHING_MAX;
  WCHAR number[16];
  wsprintfW(number, u"%u", total);
  WriteIniString(language, u"CmmCount", number, store);
  WCHAR value[VALUE_CHARS];
  // In that example k runs over 0 and 1, so bundle entries 0 and 1 become store entries 14 and 15
  // and the other three are dropped. A full store copies nothing.
  for (UINT k = 0; stored + k < total; ++k) {
    WCHAR from[SECTION_CHARS], to[SECTION_CHARS];
    wsprintfW(from, u"ColorMatching%d%s", static_cast<int>(k), language);
    wsprintfW(to, u"ColorMatching%d%s", static_cast<int>(stored + k), language);
    CopyKey(store, to, bundle, from, u"qdmColorMatchingMode", value);
    ReadIniString(from, u"wdmColorProfilePath", u"", value, MAX_PATH, bundle);
    // The profile path is resolved against the driver folder before it is stored; MAX_PATH is the
    // limit for both the read and this call.
    MakeAbsoluteInDriverDirForInfo(value, MAX_PATH, ctx, driverInfo);
    WriteIniString(to, u"wdmColorProfilePath", value, store);
  }
  return TRUE;
}

BOOL CopyDefaultFreeSizesFromDefaultFile(LPCWSTR store, LPCWSTR driverIni, DriverContext *ctx,
                                         const DRIVER_INFO_3W *driverInfo, DWORD mode) {
  if (!Usable(ctx) || store == nullptr || driverIni == nullptr) return FALSE;
  WCHAR bundle[MAX_PATH];
  if (!DefaultBundle(ctx, driverIni, driverInfo, bundle)) return FALSE;
  // The number of sizes comes from the driver INI, their values from the bundle.
  UINT count = ReadIniInt(GetStoreLanguageCode(ctx), u"FreeSizeCount", 0, driverIni);
  if (count > FREE_SIZE_USER_SLOTS) count = FREE_SIZE_USER_SLOTS;
  WCHAR section[SECTION_CHARS];
  WCHAR value[VALUE_CHARS];
  for (UINT n = 0; n < count; ++n) {
    FormatFreeSizeKey(section, SECTION_CHARS, n, ctx);
    for (DWORD id = kWdmFreeSizeName; id <= kWdmFreeSizeOrient; ++id) {
      const WCHAR *key = GetItemKeyName(ctx, id);
      if (key == nullptr) continue;
      ReadIniString(section, key, u"", value, VALUE_CHARS, bundle);
      // An empty bundle value is skipped, so the store keeps what it has for that key.
      if (value[0] != 0) WriteIniString(section, key, value, store);
    }
  }
  // The done mark goes into the driver INI, not the store. The function's result is that of this
  // write alone; failed copies above do not show in it.
  return WriteIniStringKeepTime(GetBatchInstallDoneKey(), GetBatchInstallDoneKey(), u"1", driverIni,
                                mode == 1 ? 1 : 0);
}

// ---- Slot repair ----

DWORD GetDefaultFreeSizeCount(DriverContext *ctx) {
  if (!Usable(ctx)) return 0;
  LPCWSTR driverIni = GetDriverIniPath(ctx);
  if (driverIni == nullptr || driverIni[0] == 0) return 0;
  // All or nothing: a count of 10 is accepted, while 9 or 11 gives 0, and EnsureStoreSlots then
  // sets the stored count to 0 and writes no section.
  return ReadIniInt(GetStoreLanguageCode(ctx), u"FreeSizeCount", 0, driverIni) == FREE_SIZE_DEFAULT_COUNT
             ? FREE_SIZE_DEFAULT_COUNT
             : 0;
}

// Reads default size n of the driver INI into the context's settings, overwriting the values
// there; a caller that needs them takes a snapshot first.
BOOL LoadDefaultFreeSizeSection(DriverContext *ctx, DWORD n) {
  if (!Usable(ctx) || n >= FREE_SIZE_USER_SLOTS) return FALSE;
  LPCWSTR driverIni = GetDriverIniPath(ctx);
  if (driverIni == nullptr || driverIni[0] == 0) return FALSE;
  WorkArea *work = ctx->work;
  WCHAR saved[KORV_NAME_CHARS];
  GetStoreSectionName(ctx);  // the printer's name is cached before it is borrowed
  std::memcpy(saved, work->printerName, sizeof(saved));
  FormatFreeSizeKey(work->printerName, KORV_NAME_CHARS, n, ctx);
  BOOL ok = LoadSettingsFile(ctx->printer, driverIni, SETTINGS_FILE_FREE_SIZE, ctx);
  // Put back whether or not the load succeeded. A return added between the borrowing and this line
  // would leave the section's name as the printer's name.
  std::memcpy(work->printerName, saved, sizeof(saved));
  return ok;
}

// Looks at every user slot, whatever count is stored. One empty key is enough for the whole set to
// be written anew.
static bool FreeSizesIncomplete(DriverContext *ctx, LPCWSTR store) {
  WCHAR section[SECTION_CHARS];
  WCHAR value[VALUE_CHARS];
  for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n) {
    FormatFreeSizeKey(section, SECTION_CHARS, n, ctx);
    // Starts after the name, so a size without a name is not taken as incomplete.
    for (DWORD id = kWdmFreeSizeName + 1; id <= kWdmFreeSizeOrient; ++id) {
      const WCHAR *key = GetItemKeyName(ctx, id);
      if (key == nullptr) continue;
      ReadIniString(section, key, u"", value, VALUE_CHARS, store);
      if (value[0] == 0) return true;
    }
  }
  return false;
}

// A stored watermark lacks a key its kind needs.
static bool StampIncomplete(DriverContext *ctx, LPCWSTR store, DWORD n) {
  WCHAR section[SECTION_CHARS];
  WCHAR value[VALUE_CHARS];
  FormatStampKey(section, SECTION_CHARS, n, ctx);
  DWORD kind = 0;
  for (DWORD id : kStampKeyIds) {
    const WCHAR *key = GetItemKeyName(ctx, id);
    if (key == nullptr) continue;
    ReadIniString(section, key, u"", value, VALUE_CHARS, store);
    if (id == kQdmWmKind) kind = ReadIniInt(section, key, 0, store);
    bool required = true;
    // Kind 1 needs the text keys and kind 2 the image keys. A kind 1 watermark with an empty image
    // still passes, one with an empty text does not; for other kinds neither pair is required.
    if (id == kWdmWmChar || id == kWdmWmCharName) required = kind == 1;
    else if (id == kWdmWmImage || id == kWdmWmImageName) required = kind == 2;
    if (required && value[0] == 0) return true;
  }
  return false;
}

// Repairs the custom sizes first, then the watermarks, each under its own snapshot. TRUE means
// that the paths and names were there, not that a repair was needed or succeeded.
BOOL EnsureStoreSlots(DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR driverIni = GetDriverIniPath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  LPCWSTR language = GetStoreLanguageCode(ctx);
  if (store == nullptr || store[0] == 0 || driverIni == nullptr || driverIni[0] == 0 || section == nullptr ||
      section[0] == 0 || language == nullptr || language[0] == 0)
    return FALSE;
  if (FreeSizesIncomplete(ctx, store)) {
    DWORD d = GetDefaultFreeSizeCount(ctx);
    // The loads below run through the context's live settings; the matching pop brings the
    // caller's values back.
    PushSettingsSnapshot(ctx);
    SetFreeSizeCount(ctx, d);
    for (DWORD n = 0; n < d; ++n) {
      LoadDefaultFreeSizeSection(ctx, n);
      WriteFreeSizeSection(ctx, n);
    }
    PopSettingsSnapshot(ctx, TRUE);
  }
  LONG stored = static_cast<LONG>(GetStampCount(ctx));
  DWORD d = GetDefaultStampCount(ctx);
  // GetDefaultStampCount does not limit what it reads, so the cap here keeps the uncounted number
  // 256 out of the loop below.
  if (d > STAMP_SLOTS_MAX) d = STAMP_SLOTS_MAX;
  bool rebuild = stored <= 0;
  DWORD c = stored <= 0 ? 0 : static_cast<DWORD>(stored);
  if (c > STAMP_SLOTS_MAX) c = STAMP_SLOTS_MAX;
  // Stops at the first incomplete watermark, since one is enough to rewrite them all. A complete
  // set is left alone even when the driver INI has more defaults.
  for (DWORD n = 0; !rebuild && n < c; ++n) rebuild = StampIncomplete(ctx, store, n);
  if (rebuild) {
    PushSettingsSnapshot(ctx);
    // The larger of the two counts is rebuilt. With 3 stored and 5 defaults, the count becomes 5
    // and slots 3 and 4 are new; with 8 stored and 5 defaults, all 8 are kept.
    DWORD count = c;
    if (c < d) {
      count = d;
      SetStampCount(ctx, d);
    }
    for (DWORD n = 0; n < count; ++n) {
      // The default goes in first, to give a value to the keys the store lacks. Slots beyond the
      // defaults take default 0 as their base: with 5 defaults, slots 5 to 7 do.
      LoadDefaultStamp(ctx, n < d ? n : 0);
      LoadStampSlot(ctx, n);  // the store's own keys over the driver INI's
      SaveStampSlot(ctx, n);
    }
    PopSettingsSnapshot(ctx, TRUE);
  }
  return TRUE;
}

// ---- The default section ----

// The default section "<printer>.DefaultSection": the document pass with the section in
// the printer-name buffer, then the printer-configuration ranges.
static BOOL WithDefaultSection(DriverContext *ctx, bool save) {
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR printer = GetStoreSectionName(ctx);
  if (store == nullptr || store[0] == 0 || printer == nullptr || printer[0] == 0) return FALSE;
  WorkArea *work = ctx->work;
  WCHAR saved[KORV_NAME_CHARS];
  std::memcpy(saved, work->printerName, sizeof(saved));
  WCHAR section[KORV_NAME_CHARS];
  // A name that cannot be joined ends the call here, before the printer-name buffer has been
  // changed.
  if (!JoinWideBounded(section, KORV_NAME_CHARS, saved, STORE_DEFAULT_SECTION_SUFFIX)) return FALSE;
  // A load first probes for the machine ID key. Without it the section counts as not there, and
  // the settings in the context stay untouched.
  if (!save) {
    const WCHAR *machineKey = GetItemKeyName(ctx, kQdmMachineID);
    WCHAR probe[32] = {};
    if (machineKey != nullptr) ReadIniString(section, machineKey, u"", probe, 32, store);
    if (probe[0] == 0) return FALSE;
  }
  DWORD pass = save ? SETTINGS_FILE_WRITE : SETTINGS_FILE_READ;
  CopyWideBounded(work->printerName, KORV_NAME_CHARS, section);
  TransferDocumentItems(ctx->printer, store, pass, ctx);
  // The name can go back before the ranges below because they are given the section as an
  // argument.
  std::memcpy(work->printerName, saved, sizeof(saved));
  // Both ranges go by id order, so a setting inserted between their ends joins the default
  // section.
  TransferItemRange(store, pass | SETTINGS_FILE_LANGUAGE, ctx, section, kQdmServerLogCode, kQdmLockDstResolutionBoth);
  TransferItemRange(store, pass | SETTINGS_FILE_LANGUAGE, ctx, section, kWdmPrintPostTray1Name, kWdmMedia16NameCharSet);
  // The results of the three passes are dropped; TRUE says that they ran.
  return TRUE;
}

// FALSE also covers a printer that has no default section yet.
BOOL LoadDefaultSection(DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  return WithDefaultSection(ctx, false);
}

// The result tells that the context was usable; a missing store path or section name does not show
// in it.
BOOL SaveDefaultSection(DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  WithDefaultSection(ctx, true);
  return TRUE;
}
