// Printer initialisation: a context of the printer applies the installation INIs, the
// first-run file and the driver INI and writes the printer-data values the other libraries
// read; also the rename of a printer and the filling of a store from the driver INI.
#include "context/printer_init.h"

#include <cstring>

#include "context/context_create.h"
#include "context/extension_modules.h"
#include "context/install_stamps.h"
#include "devicelink/config_link.h"
#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "model/feature_lookup.h"
#include "persistence/batch_install.h"
#include "persistence/device_store.h"
#include "persistence/first_run.h"
#include "persistence/font_store.h"
#include "persistence/lock_defaults.h"
#include "persistence/model_registry.h"
#include "persistence/named_values.h"
#include "persistence/preset_install.h"
#include "persistence/preset_refresh.h"
#include "persistence/settings_files.h"
#include "persistence/store_migration.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/driver_mutex.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/ini_text.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/printer_data.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"

// Sets up a printer by running a fixed series of steps on a temporary context: batch folders,
// first-run defaults, the store fill, batch files, device values and finally lock data. The
// initialisation type decides which steps run; upgrades and first connections are treated as
// connections with a flag that switches some steps off. A rename repeats a smaller set of these
// steps on an existing context and records the new name last. Filling the store also works alone,
// creating and releasing its own context when none is passed.
#define CONTEXT_FLAGS_INIT (CTX_FLAG_NO_LOCK | CTX_FLAG_AS_ADMIN)
#define AUTHENTICATION_FEATURE_KIND 0u
#define NOTIFICATION_FEATURE_KIND 1u
#define LOCKED_DEFAULTS_FEATURE_KIND 2u
#define CAPABILITY_FEATURE_KIND 3u
#define CAPABILITY_FEATURE_BIT 8u
#define CONFIG_LINK_FEATURE_BIT 7u
#define JOB_CODE_MASK_DRIVER 0x700u
#define JOB_CODE_MASK_RESET 158u
#define JOB_CODE_MASK_RESET_NO_AUTH 14494u
#define JOB_CODE_MASK_LOAD 14495u
#define FILL_FREE_SIZE_MODE 1u
#define RENAME_BUNDLE_FLAGS 16u
#define RENAME_BUNDLE_TYPE 0xFFFFFFFFu  // no initialisation type

// A folder path without its trailing backslashes, in `out` (false when it does not fit).
static bool TrimmedFolder(LPCWSTR path, LPWSTR out, DWORD capacity) {
  size_t length = WideTextLength(path);
  while (length > 0 && path[length - 1] == u'\\') --length;
  // An empty path or one of backslashes alone fails, and the terminator needs a place: with a
  // capacity of 260, 259 characters fit and 260 do not.
  if (length == 0 || length >= capacity) return false;
  std::memcpy(out, path, length * sizeof(WCHAR));
  out[length] = 0;
  return true;
}

// `inner` is `outer` or lies inside it, compared ignoring case ("c:\_KORV\" is "C:\_korv").
static bool FolderWithin(LPCWSTR inner, LPCWSTR outer) {
  WCHAR a[MAX_PATH];
  WCHAR b[MAX_PATH];
  if (!TrimmedFolder(inner, a, MAX_PATH) || !TrimmedFolder(outer, b, MAX_PATH)) return false;
  size_t lb = WideTextLength(b);
  // The character after the shared length must end the path or be a backslash. With `outer`
  // "C:\Data" (7 characters), "C:\Data\x" passes, while "C:\Data2" fails because a[7] is '2'.
  if (WideTextLength(a) < lb || (a[lb] != 0 && a[lb] != u'\\')) return false;
  // Cut to the length of `outer`, so the comparison covers just the leading folders.
  a[lb] = 0;
  return lstrcmpiW(a, b) == 0;
}

// The default shared data folder is removed once another folder took its place; never
// while the printer still works in it (the installation may have pointed the machine's
// folder value at that very folder).
static void RemoveReplacedDefaultFolder(DriverContext *ctx, const PRINTER_INFO_2W *info) {
  WCHAR fallback[MAX_PATH];
  WCHAR effective[MAX_PATH];
  // When either folder cannot be determined, the default folder is left in place.
  if (GetDefaultSharedDataDir(fallback, MAX_PATH) == 0) return;
  if (GetSharedDataDirForInfo(ctx, info, effective, MAX_PATH) == 0) return;
  if (FolderWithin(effective, fallback)) return;
  RemoveDefaultSharedDataDir();
}

// Step 6's condition besides the two settings: a connection's own folder or a machine
// folder value names where the data lives now.
static bool DefaultFolderReplaced(HANDLE printer, DWORD type, bool upgrade, const PRINTER_INFO_2W *info) {
  if (type == INIT_TYPE_CONNECTION && !upgrade) {
    WCHAR folder[MAX_PATH];
    // Exactly 1 counts as the connection having its own folder; any other result leaves the
    // default folder alone.
    return GetPrinterDataPath(printer, KORV_DIRECTORY_CLIENT_VALUE, folder, MAX_PATH, info) == 1;
  }
  if (type == INIT_TYPE_INSTALL) {
    WCHAR value[MAX_PATH];
    // Only the presence of the value matters here; its text is dropped. The size is passed in
    // bytes, not characters.
    return ReadDriverRegValue(KORV_DIRECTORY_VALUE, value, sizeof value) != FALSE;
  }
  return false;
}

// The job-code, batch and registry steps that run when the batch files were installed.
static void ApplyBatchInstallation(DriverContext *ctx, DWORD type, bool upgrade, bool *packMark) {
  ClearJobCodeProviderFlags(ctx);
  SaveJobCodeItems(ctx, JOB_CODE_MASK_DRIVER);
  if (type == INIT_TYPE_CONNECTION && !upgrade) {
    OpenJobCodeSession(ctx);
    // Without the authentication feature more items are cleared: 158 is 0x9E, and 14494 is 0x389E,
    // the same bits plus 0x3800.
    ClearJobCodeItems(ctx, IsFeatureKindEnabled(ctx, AUTHENTICATION_FEATURE_KIND, 0) ? JOB_CODE_MASK_RESET
                                                                                     : JOB_CODE_MASK_RESET_NO_AUTH);
    CloseJobCodeSession(ctx);
  }
  // Kept in a variable so that opening and closing the session stay paired, even if the steps
  // between change what the test would answer.
  bool session = HasSystemBatchSection(ctx) != FALSE;
  if (session) OpenJobCodeSession(ctx);
  // The batch bundle is tried only after the system batch INI was applied. If either fails, the
  // driver's own bundle is used instead and the mark is dropped, so the store does not claim that
  // a pack was installed.
  if (!ApplySystemBatchIni(ctx) || !ApplyBatchDefaultBundle(0, ctx, upgrade ? 1u : 0u)) {
    ApplyDriverDefaultBundle(0, type, ctx);
    *packMark = false;
  }
  WriteStoreKeysByClass(ctx, 0, nullptr);
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (store != nullptr && store[0] != 0 && section != nullptr && section[0] != 0) {
    // The mark started as HasSystemBatchSectionForName in InitializePrinter and is still set only
    // if both batch steps above succeeded.
    if (*packMark) WriteIniString(section, STORE_KEY_PACK_INSTALL_DONE, u"1", store);
    if (type == INIT_TYPE_CONNECTION && !upgrade) {
      LPCWSTR version = GetDescriptionText(GetContextDescription(ctx), DD_VERSION_TEXT);
      WriteIniString(section, STAMP_KEY_INST_VERSION, version != nullptr ? version : u"", store);
    }
  }
  if (type == INIT_TYPE_INSTALL || type == INIT_TYPE_EVENT) {
    if (!IsServerPrinter(ctx)) WriteModelRegistryEntry(ctx);
  } else {
    // For other types the modules decide: registerModel starts at 0, and the model is registered
    // only if a handler sets it to 1.
    InitRegisterEvent event = {type, 0};
    NotifyModules(ctx, MODULE_EVENT_INIT_REGISTER, &event);
    if (event.registerModel == 1) WriteModelRegistryEntry(ctx);
  }
  if (session) CloseJobCodeSession(ctx);
}

// The device values written at installation and at the printer event.
static void WriteInstalledDeviceValues(HANDLE printer, DriverContext *ctx) {
  if (IsFeatureKindEnabled(ctx, NOTIFICATION_FEATURE_KIND, 0)) ProbePrintNotification(ctx, 0);
  LoadJobCodeItemSettings(ctx, JOB_CODE_MASK_LOAD);
  // With the configuration server connected, only the font lists are saved here; otherwise the
  // device settings are saved as well.
  if (GetConfigServerLinkState(ctx) == CONFIG_LINK_STATE_CONNECTED) {
    SaveFontListsFromDescription(printer, ctx);
  } else {
    SaveDeviceSettingsWithDescriptionFonts(printer, ctx);
  }
  // Both lock settings must be non-zero and both blocks present, since the copy below writes over
  // the whole default block.
  if (IsFeatureKindEnabled(ctx, LOCKED_DEFAULTS_FEATURE_KIND, 0) && GetSettingRaw(ctx, kQdmLockInfoLockInfo, nullptr) != 0 &&
      GetSettingRaw(ctx, kQdmLock000InfoBitDefault, nullptr) != 0 && ctx->work->defaultSettings != nullptr &&
      ctx->settings != nullptr) {
    // The current settings become the context's defaults before WriteLockDefaultData is called on
    // that context.
    std::memcpy(ctx->work->defaultSettings, ctx->settings, sizeof(SettingsBlock));
    WriteLockDefaultData(printer, ctx);
  }
  WriteDriverFileNameValues(printer, ctx);
  WriteBidiFlag(printer, 0, ctx);
  WriteBidiExFlag(printer, 0, ctx);
  WriteBidiFunc(printer, 0, ctx);
  if (IsFeatureBitSet(CAPABILITY_FEATURE_BIT) && IsFeatureKindEnabled(ctx, CAPABILITY_FEATURE_KIND, 0)) {
    const DWORD one = 1;
    WriteQCapability(printer, &one, ctx);
  }
}

// The administrator's lock groups of a server connection, from the server's printer data.
static void LoadConnectionLocks(HANDLE printer, DriverContext *ctx) {
  SettingItem *first = FindItemById(ctx, kQdmLock000InfoBitDefault);
  // A group whose first item is not in the context is skipped, and the remaining groups are still
  // loaded.
  if (first != nullptr)
    LoadLockInfoGroup(printer, ctx, first, STORE_SOURCE_PRINTER_DATA, ITEM_TYPE_UINT8, u"qdmLock000InfoBit",
                      kQdmLock000InfoBitDefault, kQdmLock000InfoBitResolution);
  first = FindItemById(ctx, kQdmLock001InfoBitColor);
  if (first != nullptr)
    LoadLockInfoGroup(printer, ctx, first, STORE_SOURCE_PRINTER_DATA, ITEM_TYPE_UINT8, u"qdmLock001InfoBit",
                      kQdmLock001InfoBitColor, kQdmLock001InfoBit7);
  SettingItem *both = FindItemById(ctx, kQdmLockDstResolutionBoth);
  if (both != nullptr) ReadItemFromPrinterData(printer, ctx, both, STORE_MODE_PLAIN, nullptr);
  LoadLockedSettings(printer, ctx);
  // Both events follow the loading above, so handlers work on settings that already hold the
  // server's locks.
  NotifyModules(ctx, MODULE_EVENT_INIT_LOCK_GROUPS, nullptr);
  NotifyModules(ctx, MODULE_EVENT_INIT_LOCKS_LOADED, nullptr);
}

BOOL InitializePrinter(HANDLE printer, DEVMODEW *devmode, DWORD type, const PRINTER_INFO_2W *printerInfo,
                       const DRIVER_INFO_3W *driverInfo) {
  // Remembered before `type` is folded into INIT_TYPE_CONNECTION. Later tests combine the type
  // with these flags, so an upgrade passes a plain connection test unless `!upgrade` is added.
  bool upgrade = type == INIT_TYPE_UPGRADE;
  bool firstConnection = type == INIT_TYPE_FIRST_CONNECTION;
  if (upgrade || firstConnection) type = INIT_TYPE_CONNECTION;
  DWORD kindFlags = (type == INIT_TYPE_EVENT ? 3u : 1u) | CONTEXT_FLAGS_INIT;
  // Has to be tested before the type becomes INIT_TYPE_INSTALL below, because this flag is the one
  // thing that sets a batch conversion apart.
  if (type == INIT_TYPE_BATCH_CONVERT) kindFlags |= CTX_FLAG_LOAD_DEVICE;
  PRINTER_INFO_2W *fetched = nullptr;
  if (printerInfo == nullptr) {
    fetched = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    printerInfo = fetched;
  }
  DriverContext *ctx = CreateContextOfKind(printer, printer, nullptr, kindFlags, CTX_MODE_UI, printerInfo, driverInfo);
  if (ctx == nullptr) {
    FreeIfNotNull(fetched);
    return FALSE;
  }
  // From here on a batch conversion takes each install branch, including the copy into the
  // caller's devmode.
  if (type == INIT_TYPE_BATCH_CONVERT) type = INIT_TYPE_INSTALL;
  const bool nt5 = IsNt5OrLater() != FALSE;
  WCHAR section[KORV_NAME_CHARS];
  section[0] = 0;
  GetPrinterNameFromInfo(printer, section, KORV_NAME_CHARS, printerInfo);

  ApplyDriverBatchFolders(printer, section, ctx, printerInfo);
  ApplySystemBatchFolders(printer, section, printerInfo);
  if (nt5) CreateSharedDataDirForPrinter(printer);
  // Put back to the feature default and saved first, so the folder test below sees the default and
  // not an earlier stored value.
  SetSettingRaw(ctx, kWdmCustomFunc1, GetFeatureDefault(kWdmCustomFunc1, ctx));
  SavePrinterItems(printer, ctx, STORE_CLASS_PRINTER, STORE_SAVE_CUSTOM_FUNCS);
  // Either setting is enough, but DefaultFolderReplaced must agree too; it answers false for types
  // other than a plain connection or an installation.
  if (nt5 && (GetSettingRaw(ctx, kWdmCustomFunc1, nullptr) != 0 || GetSettingRaw(ctx, kQdmHidden2Func7, nullptr) != 0) &&
      DefaultFolderReplaced(printer, type, upgrade, printerInfo)) {
    RemoveReplacedDefaultFolder(ctx, printerInfo);
  }
  bool packMark = HasSystemBatchSectionForName(section) != FALSE;
  RunExpandFilePrograms(ctx);
  SetDmOsClass(ctx, nt5 ? 2 : 1);
  if (type != INIT_TYPE_CONNECTION) WriteHelpFileNameValue(ctx);
  ApplyFirstRunDefaults(section, ctx);
  // Passing the context avoids creating a second one. The two zeros select the language-data copy
  // and the store in the data folder, not the user's store.
  FillStoreFromDriverIni(printer, 0, ctx, 0, printerInfo, driverInfo);
  // Connections skip these printer-data writes, as they skip the help file name above.
  if (type != INIT_TYPE_CONNECTION) {
    WritePrinterNameValue(printer, printerInfo);
    WriteDriverNameValue(printer, printerInfo);
    EnsureDefaultFontSubstitution(printer, ctx);
  }
  DeleteBidiCacheSection(ctx);
  if (InstallBatchFiles(ctx, 0)) ApplyBatchInstallation(ctx, type, upgrade, &packMark);
  EnsureStoreSlots(ctx);
  NotifyModules(ctx, MODULE_EVENT_INIT_SLOTS_DONE, nullptr);
  if (type == INIT_TYPE_INSTALL || type == INIT_TYPE_EVENT) WriteInstalledDeviceValues(printer, ctx);
  // An upgrade leaves the log file name as it is; a connection passes FALSE and the other types
  // TRUE.
  if (!upgrade) WriteLogFileNameValue(type != INIT_TYPE_CONNECTION ? TRUE : FALSE, ctx);
  if (type == INIT_TYPE_INSTALL && devmode != nullptr && GetContextDevmode(ctx) != nullptr) {
    // Done before the copy so that the caller receives the initialised bytes. The caller's buffer
    // must hold KORV_DEVMODE_TOTAL_SIZE bytes, more than a bare DEVMODEW, because the private part
    // is copied too.
    InitDevmodeStatusBytes(ctx);
    std::memcpy(devmode, GetContextDevmode(ctx), KORV_DEVMODE_TOTAL_SIZE);
  }
  SecureSettingsStore(ctx);
  if (!upgrade && IsFeatureBitSet(CONFIG_LINK_FEATURE_BIT)) {
    // The event connects a link that is available but not yet connected. A repeated connection to
    // a connected server clears the saved information, while a first connection keeps it.
    if (type == INIT_TYPE_EVENT && GetConfigServerLinkState(ctx) == CONFIG_LINK_STATE_AVAILABLE) {
      ConnectConfigServerEx(ctx);
    } else if (type == INIT_TYPE_CONNECTION && !firstConnection && GetConfigServerLinkState(ctx) == CONFIG_LINK_STATE_CONNECTED) {
      ClearServerSavedInformation(ctx);
    }
  }
  if (IsFeatureKindEnabled(ctx, LOCKED_DEFAULTS_FEATURE_KIND, 0) && type == INIT_TYPE_CONNECTION && !upgrade &&
      IsServerPrinter(ctx)) {
    LoadConnectionLocks(printer, ctx);
  }
  // Released before the fetched printer information, which was handed to the context at creation.
  ReleaseContextEx(ctx, CTX_RELEASE_INIT);
  FreeIfNotNull(fetched);
  // TRUE means that the context could be created; results of the single steps are not passed on.
  return TRUE;
}

// The section of the device-query cache kept under the old name copied to the new one.
static void CopyBidiCacheSection(DriverContext *ctx, LPCWSTR oldName, LPCWSTR newName) {
  WCHAR path[KORV_PATH_CHARS];
  path[0] = 0;
  BuildPathInDataDir(path, KORV_PATH_CHARS, BIDI_CACHE_FILE, ctx);
  // Without a cache path or an old name there is nothing to copy from.
  if (path[0] == 0 || oldName[0] == 0) return;
  WCHAR from[KORV_NAME_CHARS];
  WCHAR to[KORV_NAME_CHARS];
  // Escaping works in place, so both names are copied first and the caller's strings stay
  // unchanged.
  CopyWideBounded(from, KORV_NAME_CHARS, oldName);
  CopyWideBounded(to, KORV_NAME_CHARS, newName);
  EscapeSectionName(from);
  EscapeSectionName(to);
  // Source and target are sections of the same file; the old section is not removed here.
  CopyIniSection(path, to, path, from);
}

BOOL HandlePrinterRename(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  HANDLE printer = ctx->printer;
  LPCWSTR current = GetPrinterName(ctx);
  // The recorded name is not looked at for these printers: FALSE comes back before the lock is
  // taken or anything is fetched.
  if (current == nullptr || IsServerPrinter(ctx) || HasClientName(ctx) || IsConfigServerClient(printer, current))
    return FALSE;
  WorkArea *work = ctx->work;
  PRINTER_INFO_2W *fetched = nullptr;
  const PRINTER_INFO_2W *info = work->printerInfo;
  if (info == nullptr) {
    fetched = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    info = fetched;
  }
  WCHAR newName[KORV_NAME_CHARS];
  CopyWideBounded(newName, KORV_NAME_CHARS, current);
  BOOL handled = FALSE;
  LockDriverMutex(nullptr);
  WCHAR recorded[KORV_NAME_CHARS];
  // A recorded name that cannot be read counts as a rename. The comparison ignores case, so
  // changing "Office" to "OFFICE" does not.
  if (!ReadPrinterNameValueByHandle(printer, recorded) || lstrcmpiW(recorded, newName) != 0) {
    // The shared folder is worked on for the duration; the store path the steps leave
    // behind names it, so the user's path goes back with the mode.
    const DWORD mode = work->mode;
    WCHAR *userStore = static_cast<WCHAR *>(AllocZero(sizeof work->userStorePath));
    // If the path cannot be saved, no step runs and the recorded name stays, so a later call finds
    // the rename again.
    if (userStore != nullptr) {
      std::memcpy(userStore, work->userStorePath, sizeof work->userStorePath);
      // The busy bit is added to the existing mode, and the saved value is put back whole after
      // the steps.
      work->mode = mode | CTX_MODE_BUSY;
      WriteStoreKeysByClass(ctx, 0, nullptr);
      CopyBidiCacheSection(ctx, recorded, newName);
      // The all-ones type matches none of the initialisation types, so the bundle is applied
      // without being tied to one.
      ApplyDriverDefaultBundle(RENAME_BUNDLE_FLAGS, RENAME_BUNDLE_TYPE, ctx);
      EnsureStoreSlots(ctx);
      WriteFirstRunIni(newName, ctx);
      work->mode = mode;
      std::memcpy(work->userStorePath, userStore, sizeof work->userStorePath);
      FreeIfNotNull(userStore);
      // The new name is recorded last and only after the stamp succeeded. If the stamp fails, the
      // old name remains and the next call repeats the steps.
      if (WriteInstallStamp(printer, INSTALL_TYPE_INIT, INSTALL_STAMP_FIRST, info, work->driverInfo)) {
        WritePrinterNameValue(printer, info);
        WriteDriverNameValue(printer, info);
        handled = TRUE;
      }
    }
  }
  UnlockDriverMutex(nullptr);
  FreeIfNotNull(fetched);
  return handled;
}

BOOL IsStoreVersionStale(LPCWSTR storePath, LPCWSTR driverIniPath, DWORD *missing, DriverContext *ctx) {
  (void)driverIniPath;
  // Set before the argument test, so the caller gets a defined value on every path.
  if (missing != nullptr) *missing = 0;
  if (storePath == nullptr || ctx == nullptr) return FALSE;
  LPCWSTR language = GetStoreLanguageCode(ctx);
  WCHAR value[32];
  ReadIniString(language, STAMP_KEY_VERSION, u"", value, 32, storePath);
  // An absent or empty version is stale as well, and `missing` lets the caller tell it from a
  // version that differs.
  if (value[0] == 0) {
    if (missing != nullptr) *missing = 1;
    return TRUE;
  }
  DWORD driverVersion = static_cast<DWORD>(GetDescriptionValue(GetContextDescription(ctx), DD_DEVMODE_VERSION));
  // Compared through IsSameVersionHundred rather than for equality, so a differing number alone
  // does not make the store stale.
  return IsSameVersionHundred(ReadIniInt(language, STAMP_KEY_VERSION, 0, storePath), driverVersion) ? FALSE : TRUE;
}

BOOL FillStoreFromDriverIni(HANDLE printer, DWORD upgrade, DriverContext *ctx, DWORD target,
                            const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo) {
  BOOL result = TRUE;
  DriverContext *own = nullptr;
  LockDriverMutex(nullptr);
  // This early test applies only to an upgrade without a context. A filled done key, which serves
  // as both section and key name, ends the call with TRUE and nothing copied.
  if (ctx == nullptr && upgrade == 1) {
    WCHAR driverIni[MAX_PATH];
    WCHAR done[32];
    GetDriverIniPathForHandle(printer, driverIni, 0);
    ReadIniString(GetBatchInstallDoneKey(), GetBatchInstallDoneKey(), u"", done, 32, driverIni);
    if (done[0] != 0) {
      // This return leaves before the common exit, so it has to release the mutex itself.
      UnlockDriverMutex(nullptr);
      return TRUE;
    }
  }
  if (ctx == nullptr) {
    // `own` stays null when the caller passed a context, which is how the release at the end
    // spares the caller's.
    own = CreateContextFromDriverInfo(printer, printer, nullptr, CTX_MODE_UI, printerInfo, driverInfo);
    ctx = own;
  }
  if (ctx == nullptr) {
    result = FALSE;
  } else {
    WCHAR store[KORV_PATH_CHARS];
    WCHAR driverIni[KORV_PATH_CHARS];
    store[0] = 0;
    driverIni[0] = 0;
    // Target 1 fills the user's store; any other value fills the store file in the data folder.
    if (target == 1) {
      LPCWSTR path = GetUserStorePath(ctx);
      if (path != nullptr) CopyWideBounded(store, KORV_PATH_CHARS, path);
    } else {
      BuildPathInDataDir(store, KORV_PATH_CHARS, GetDescriptionText(GetContextDescription(ctx), DD_STORE_FILE), ctx);
    }
    LPCWSTR ini = GetDriverIniPathForInfo(ctx, driverInfo);
    if (ini != nullptr) CopyWideBounded(driverIni, KORV_PATH_CHARS, ini);
    // Both paths start empty, so a lookup that gave nothing is caught here before any copying, and
    // the call returns FALSE.
    if (store[0] == 0 || driverIni[0] == 0) {
      result = FALSE;
    } else {
      // An upgrade copies the store version and any other value the language data. The three
      // copies after this run in both cases.
      if (upgrade == 1) {
        CopyStoreVersionFromDriverIni(store, driverIni, ctx);
      } else {
        CopyLanguageDataFromDriverIni(store, driverIni, ctx, printerInfo);
      }
      CopyColorMatchingFromDefaultFile(store, ctx, printerInfo, driverInfo);
      CopyPrinterInformation(store, driverIni);
      CopyDefaultFreeSizesFromDefaultFile(store, driverIni, ctx, driverInfo, FILL_FREE_SIZE_MODE);
    }
  }
  // The context is released while the mutex is still held, just as it was created under it.
  if (own != nullptr) ReleaseContextEx(own, CTX_RELEASE_INIT);
  UnlockDriverMutex(nullptr);
  return result;
}
