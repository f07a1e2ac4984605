// The per-user install state and the per-user check: the shared store
// holds what the administrator installed, each user of a terminal server a store of his
// own that is created, repaired or upgraded when the shared one moved ahead of it.
#include "context/user_check.h"

#include <cstring>

#include "context/context_cache.h"
#include "context/context_create.h"
#include "context/install_stamps.h"
#include "context/printer_init.h"
#include "devicelink/config_link.h"
#include "devicelink/device_link.h"
#include "persistence/batch_install.h"
#include "persistence/csr_cleanup.h"
#include "persistence/device_store.h"
#include "persistence/first_run.h"
#include "persistence/preset_install.h"
#include "persistence/preset_refresh.h"
#include "persistence/user_repairs.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/driver_mutex.h"
#include "services/file_locations.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/ini_text.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"
#include "services/store_paths.h"
#include "services/terminal_server.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings/devmode_convert.h"
#include "driver_description.h"
#include "settings_item.h"

// Used for the contexts created here except the one in CheckServerConnection, which passes
// CTX_FLAG_AS_ADMIN alone.
#define CONTEXT_FLAGS_INIT (CTX_FLAG_NO_LOCK | CTX_FLAG_AS_ADMIN)
// Passed as the default when a version is read, so that an absent key can be told from a stored 0.
#define MISSING_VERSION 0xFFFFu
#define LOCKED_DEFAULTS_FEATURE_KIND 2u
#define NOTIFICATION_FEATURE_KIND 1u
#define LIST_KEY_CHARS 40u


// Read from the template description, so it needs neither a context nor a printer.
static DWORD DriverSettingsVersion(void) {
  return static_cast<DWORD>(GetDescriptionValue(GetTemplateDriverDescription(), DD_DEVMODE_VERSION));
}



// Plain character order of the first 14 characters.
static int CompareStamps(LPCWSTR a, LPCWSTR b) {
  // A stamp that ends early sorts first, because its terminating 0 is below any character: "12"
  // against "123" differs at the third place and gives -1. Two stamps ending together stop the
  // loop before it reads past their end.
  for (DWORD i = 0; i < STAMP_TIME_CHARS; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0) break;
  }
  return 0;
}

// The folder part (up to its last backslash, without it) of a store path.
static bool FolderOfPath(LPCWSTR path, LPWSTR folder, DWORD capacity) {
  LPCWSTR name = FindFileNamePart(path);
  if (name == nullptr || name == path) return false;
  // The difference counts the backslash, hence the minus one: in "C:\data\a.ini" the name starts
  // at 8, which leaves the 7 characters "C:\data". A file directly under a leading backslash
  // leaves 0 and fails, as does a folder with no room for its terminator.
  DWORD length = static_cast<DWORD>(name - path) - 1;
  if (length == 0 || length >= capacity) return false;
  std::memcpy(folder, path, length * sizeof(WCHAR));
  folder[length] = 0;
  return true;
}

// A shared-store count as copied here: missing or above the bound counts as the bound.
static DWORD BoundedCount(LPCWSTR section, LPCWSTR key, LPCWSTR store) {
  // An absent key reads as 0 and gives an empty list. The bound keeps a damaged count from driving
  // the copy loops on and on.
  UINT count = ReadIniInt(section, key, 0, store);
  return count > SHARED_LIST_LIMIT ? SHARED_LIST_LIMIT : count;
}





// Places the user's stamp against two shared ones, the first installation and the latest. With 10
// and 30 for those, a user stamp of 05 gives USER_STATE_NEW, 20 gives USER_STATE_OLDER or
// USER_STATE_ADMIN_CHANGE, and 30 gives USER_STATE_CURRENT. FALSE means that a store path could
// not be built, or that `state` was null.
BOOL GetUserInstallState(HANDLE printer, DWORD *state, const PRINTER_INFO_2W *printerInfo) {
  if (state == nullptr) return FALSE;
  *state = USER_STATE_CURRENT;
  WCHAR userStore[MAX_PATH];
  WCHAR sharedStore[MAX_PATH];
  WCHAR section[KORV_NAME_CHARS];
  if (!BuildStorePathForInfo(userStore, 0, 1, printer, printerInfo) || userStore[0] == 0) return FALSE;
  // Without a user store there is nothing to compare, so the shared store is not even looked up.
  if (!FileExists(userStore)) {
    *state = USER_STATE_NEW;
    return TRUE;
  }
  if (!BuildStorePathForInfo(sharedStore, 0, 0, printer, printerInfo) || sharedStore[0] == 0) return FALSE;
  GetStampSection(printer, printerInfo, section);
  WCHAR user[32];
  WCHAR first[32];
  WCHAR shared[32];
  // The stamps are read under the driver mutex so that another holder of it cannot change a store
  // between two reads.
  LockDriverMutex(nullptr);
  ReadIniString(section, STAMP_KEY_INST_TIME, u"", user, 32, userStore);
  ReadIniString(section, STAMP_KEY_FIRST_INST_TIME, u"", first, 32, sharedStore);
  // A stamp older than the first shared installation belongs to an earlier installation of the
  // printer, so the store is treated like a missing one.
  if (user[0] == 0 || CompareStamps(user, first) < 0) {
    *state = USER_STATE_NEW;
  } else {
    ReadIniString(section, STAMP_KEY_INST_TIME, u"", shared, 32, sharedStore);
    // An empty shared stamp leaves the state current. Only the answer of IsAdminChangeAllowed
    // picks between the two older states; the value it puts in `adminChange` is not used.
    if (shared[0] != 0 && CompareStamps(shared, user) > 0) {
      DWORD adminChange = 0;
      *state = IsAdminChangeAllowed(printer, &adminChange) ? USER_STATE_ADMIN_CHANGE : USER_STATE_OLDER;
    }
  }
  UnlockDriverMutex(nullptr);
  return TRUE;
}

// Creates each folder of the pre-NT 5 per-user chain under the system folder.
static void CreateLegacyUserFolders(HANDLE printer) {
  WCHAR path[MAX_PATH];
  WCHAR profile[MAX_PATH];
  if (GetSystemDir(path, MAX_PATH, nullptr) == 0) return;
  CreateDirectoryIfMissing(path);
  const WCHAR *parts[] = {u"tarvo", KORV_DATA_DIR_NAME, nullptr};
  // Without a profile folder the third part stays null and the loop below ends one level higher.
  if (GetUserProfileDir(printer, profile, MAX_PATH)) parts[2] = FindFileNamePart(profile);
  for (const WCHAR *part : parts) {
    if (part == nullptr || part[0] == 0) break;
    // The path is extended in place, one part a round, because a folder can only be created once
    // its parent exists.
    if (!JoinWideBounded(path, MAX_PATH, path, u"\\", part)) return;
    CreateDirectoryIfMissing(path);
  }
}

// Copies the files a shared list names (extension replaced) into the user's data folder
// when the shared copy is newer.
static void CopyListedFiles(LPCWSTR section, LPCWSTR countKey, LPCWSTR keyFormat, LPCWSTR extension,
                            LPCWSTR sharedStore, LPCWSTR userFolder) {
  // Entries are numbered from 0. One that is empty, or whose path cannot be built, is skipped
  // without ending the list.
  DWORD count = BoundedCount(section, countKey, sharedStore);
  WCHAR key[LIST_KEY_CHARS];
  WCHAR listed[MAX_PATH];
  WCHAR source[MAX_PATH];
  WCHAR target[MAX_PATH];
  for (DWORD n = 0; n < count; ++n) {
    wsprintfW(key, keyFormat, static_cast<int>(n));
    if (ReadIniString(section, key, u"", listed, MAX_PATH, sharedStore) == 0) continue;
    // The list may name a file with another extension: for an entry "x.abc" and the extension
    // "qsd", the file "x.qsd" beside it is copied to the user's folder.
    if (!ReplaceExtension(source, MAX_PATH, listed, extension)) continue;
    LPCWSTR name = FindFileNamePart(source);
    if (name == nullptr || name[0] == 0) continue;
    if (!JoinWideBounded(target, MAX_PATH, userFolder, u"\\", name)) continue;
    // A copy in the user's folder that is at least as new is kept. A failed copy is not reported.
    CopyFileByPolicy(target, source, KORV_COPY_IF_NEWER);
  }
}

// Brings over the files only; the list entries of the user store are written by
// CopyBatchPresetsToUser. FALSE means that a path could not be built.
BOOL CopySharedPresetsToUser(HANDLE printer) {
  WCHAR userStore[MAX_PATH];
  WCHAR sharedStore[MAX_PATH];
  WCHAR userFolder[MAX_PATH];
  WCHAR section[KORV_NAME_CHARS];
  if (!BuildStorePathForPrinter(userStore, 0, 1, printer) || userStore[0] == 0) return FALSE;
  if (!BuildStorePathForPrinter(sharedStore, 0, 0, printer) || sharedStore[0] == 0) return FALSE;
  if (!FolderOfPath(userStore, userFolder, MAX_PATH)) return FALSE;
  // The target folder has to exist before the copying. From NT 5 on only its last level is
  // created, before that the whole chain.
  if (IsNt5OrLater()) {
    CreateDirectoryIfMissing(userFolder);
  } else {
    CreateLegacyUserFolders(printer);
  }
  GetStampSection(printer, nullptr, section);
  LockDriverMutex(nullptr);
  CopyListedFiles(section, STORE_KEY_PRESET_COUNT, u"PresetList%d", u"qsd", sharedStore, userFolder);
  CopyListedFiles(section, STORE_KEY_QUALITY_COUNT, u"QualityList%d", u"qsq", sharedStore, userFolder);
  UnlockDriverMutex(nullptr);
  return TRUE;
}

// A key copied from one store section to the other when it is present there.
static void CopyKeyWhenPresent(LPCWSTR section, LPCWSTR key, LPCWSTR from, LPCWSTR to) {
  WCHAR value[MAX_PATH];
  // A key that is present but empty counts as absent, so the user store keeps its own value.
  if (ReadIniString(section, key, u"", value, MAX_PATH, from) > 0) WriteIniString(section, key, value, to);
}

// A list of the shared store rewritten into the user store: each entry names a copy in
// the user's data folder holding the listed file's sections.
static void CopyBatchList(LPCWSTR section, LPCWSTR countKey, LPCWSTR keyFormat, bool presets, LPCWSTR sharedStore,
                          LPCWSTR userStore, LPCWSTR userFolder) {
  // The full count is written even if entries are skipped below, so the remaining ones keep their
  // shared numbers and a reader must expect gaps.
  DWORD count = BoundedCount(section, countKey, sharedStore);
  WCHAR countText[16];
  wsprintfW(countText, u"%u", static_cast<unsigned>(count));
  WriteIniString(section, countKey, countText, userStore);
  WCHAR key[LIST_KEY_CHARS];
  WCHAR extra[LIST_KEY_CHARS];
  WCHAR listed[MAX_PATH];
  WCHAR target[MAX_PATH];
  WCHAR escaped[KORV_NAME_CHARS];
  // The preset files hold the printer's section under its escaped name, while the stores are read
  // and written with the plain one; both forms are needed below.
  CopyWideBounded(escaped, KORV_NAME_CHARS, section);
  EscapeSectionName(escaped);
  for (DWORD n = 0; n < count; ++n) {
    wsprintfW(key, keyFormat, static_cast<int>(n));
    if (ReadIniString(section, key, u"", listed, MAX_PATH, sharedStore) == 0) continue;
    LPCWSTR name = FindFileNamePart(listed);
    if (name == nullptr || name[0] == 0 || !JoinWideBounded(target, MAX_PATH, userFolder, u"\\", name)) continue;
    // The user store points at the user's own copy, not at the shared file, so that later changes
    // stay with this user.
    WriteIniString(section, key, target, userStore);
    CopyIniSection(target, escaped, listed, escaped);
    if (presets) {
      // Only preset files bring these two sections along; quality files bring the printer's
      // section alone.
      CopyIniSection(target, u"condition", listed, u"condition");
      CopyIniSection(target, u"disable", listed, u"disable");
    }
    // The companion keys append to the entry's key: "PresetList0" gives "PresetList0Name" and, for
    // presets only, "PresetList0Comment".
    if (JoinWideBounded(extra, LIST_KEY_CHARS, key, u"Name")) CopyKeyWhenPresent(section, extra, sharedStore, userStore);
    if (presets && JoinWideBounded(extra, LIST_KEY_CHARS, key, u"Comment"))
      CopyKeyWhenPresent(section, extra, sharedStore, userStore);
  }
}

// Returns 0 on success and 1 when a path cannot be built, the reverse of a BOOL, so callers
// compare with 0. A shared store without a default bundle has nothing to hand on and also gives 0.
DWORD CopyBatchPresetsToUser(HANDLE printer, const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo) {
  WCHAR userStore[MAX_PATH];
  WCHAR sharedStore[MAX_PATH];
  WCHAR userFolder[MAX_PATH];
  WCHAR section[KORV_NAME_CHARS];
  WCHAR bundle[MAX_PATH];
  if (!BuildStorePathForInfo(userStore, 0, 1, printer, printerInfo) || userStore[0] == 0) return 1;
  if (!BuildStorePathForInfo(sharedStore, 0, 0, printer, printerInfo) || sharedStore[0] == 0) return 1;
  if (!FolderOfPath(userStore, userFolder, MAX_PATH)) return 1;
  GetStampSection(printer, printerInfo, section);
  LockDriverMutex(nullptr);
  if (ReadIniString(section, STORE_KEY_DEFAULT_BUNDLE, u"", bundle, MAX_PATH, sharedStore) > 0) {
    WriteIniString(section, STORE_KEY_DEFAULT_BUNDLE, bundle, userStore);
    // The buffer is used again: from here on `bundle` holds the BatchInstQst value, and that is
    // the file loaded below.
    if (ReadIniString(section, u"BatchInstQst", u"", bundle, MAX_PATH, sharedStore) > 0) {
      WriteIniString(section, u"BatchInstQst", bundle, userStore);
      DriverContext *ctx = CreateContextOfKind(printer, printer, nullptr, 1 | CONTEXT_FLAGS_INIT, CTX_MODE_UI,
                                               printerInfo, driverInfo);
      // When no context can be created only the loading is left out; the lists are still copied
      // and the result is still 0.
      if (ctx != nullptr) {
        LPCWSTR language = GetStoreLanguageCode(ctx);
        LoadBundleSettings(bundle, language, ctx);
        LoadBundleFreeSizes(bundle, language, ctx);
        LoadBundleStamps(bundle, language, ctx);
        // The bundle's settings, free sizes and stamps are so far only in the context, so they
        // must be saved before it is released.
        SavePrinterItems(printer, ctx, STORE_CLASS_WORK, 0);
        ReleaseContextEx(ctx, CTX_RELEASE_INIT);
      }
      CopyBatchList(section, STORE_KEY_PRESET_COUNT, u"PresetList%d", true, sharedStore, userStore, userFolder);
      CopyBatchList(section, STORE_KEY_QUALITY_COUNT, u"QualityList%d", false, sharedStore, userStore, userFolder);
    }
  }
  UnlockDriverMutex(nullptr);
  return 0;
}

BOOL UpgradeUserSettings(HANDLE printer, DWORD state, const PRINTER_INFO_2W *printerInfo,
                         const DRIVER_INFO_3W *driverInfo) {
  // kReinit runs the whole initialisation, kRefresh renews the batch files and the user stores,
  // and kFill renews the batch files and the version data only.
  enum Action { kNone, kReinit, kRefresh, kFill };
  DriverContext *ctx = CreateContextOfKind(printer, printer, nullptr, 0 | CONTEXT_FLAGS_INIT, CTX_MODE_UI, printerInfo,
                                           driverInfo);
  if (ctx == nullptr) return FALSE;
  BOOL result = TRUE;
  Action action = kNone;
  // These states need no version comparison: the store is new, or is to be set up again in any
  // case.
  if (state == USER_STATE_NEW || state == USER_STATE_ADMIN_CHANGE || state == USER_STATE_REINITIALISE) {
    action = kReinit;
  } else if (state == USER_STATE_OLDER) {
    WCHAR userStore[MAX_PATH];
    WCHAR sharedStore[MAX_PATH];
    LPCWSTR language = GetStoreLanguageCode(ctx);
    LockDriverMutex(nullptr);
    if (!BuildStorePathForInfo(userStore, 0, 1, printer, printerInfo) ||
        !BuildStorePathForInfo(sharedStore, 0, 0, printer, printerInfo) || userStore[0] == 0 || sharedStore[0] == 0) {
      result = FALSE;
    } else {
      // Both versions are read under the language section. If either is missing the action stays
      // kNone, and the function returns TRUE without writing a stamp.
      UINT user = ReadIniInt(language, STORE_KEY_QST_VERSION, MISSING_VERSION, userStore);
      UINT shared = ReadIniInt(language, STORE_KEY_QST_VERSION, MISSING_VERSION, sharedStore);
      if (user != MISSING_VERSION && shared != MISSING_VERSION) {
        // Here the user store is measured against the shared one, unlike in
        // UpgradeSharedStoreVersion, which measures a store against the driver.
        int compared = CompareDriverVersions(user, shared);
        action = compared == 1 ? kRefresh : compared == 2 ? kReinit : kFill;
      }
    }
    UnlockDriverMutex(nullptr);
  }
  if (action != kNone) {
    // Done ahead of each of the three actions, so they work with job-code items already refreshed.
    RefreshJobCodeUserItems(ctx);
    if (IsFeatureKindEnabled(ctx, NOTIFICATION_FEATURE_KIND, 0)) ProbePrintNotification(ctx, 1);
    if (action == kRefresh) {
      InstallBatchFiles(ctx, INSTALL_KEEP_CONTENT);
      RefreshUserStores(printer, ctx);
      FillStoreFromDriverIni(printer, 1, ctx, 1, printerInfo, driverInfo);
      // The store of default settings is rebuilt only where the defaults are locked.
      if (IsFeatureKindEnabled(ctx, LOCKED_DEFAULTS_FEATURE_KIND, 0) && IsDefaultLocked(ctx))
        RefreshDefaultSettingsStore(ctx);
    } else if (action == kReinit) {
      // Runs after the mutex was released, as InitializePrinter takes none itself. On failure the
      // filling, the default paths and the stamp are all skipped.
      if (!InitializePrinter(printer, nullptr, INIT_TYPE_UPGRADE, printerInfo, driverInfo)) result = FALSE;
      // Upgrade 0 brings the language data as well; the other two actions pass 1 and renew only
      // the version.
      if (result) FillStoreFromDriverIni(printer, 0, ctx, 1, printerInfo, driverInfo);
    } else {
      InstallBatchFiles(ctx, INSTALL_KEEP_CONTENT);
      FillStoreFromDriverIni(printer, 1, ctx, 1, printerInfo, driverInfo);
    }
    if (result) {
      WriteUserDefaultPaths(printer);
      // The stamp comes after the work and only on success, because GetUserInstallState judges the
      // user's store by it. The store is secured last, once the stamp is in.
      if (WriteInstallStamp(printer, INSTALL_TYPE_INIT, INSTALL_STAMP_USER, printerInfo, driverInfo)) {
        SecureSettingsStore(ctx);
      } else {
        result = FALSE;
      }
    }
  }
  ReleaseContextEx(ctx, CTX_RELEASE_INIT);
  return result;
}

// Only remote printers from NT 5 on are concerned; for others the answer is TRUE at once. Printer
// information handed in is used in place of a query on the handle.
BOOL CheckClientDataFolder(HANDLE printer, const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo) {
  bool connection = printerInfo != nullptr ? IsRemotePrinterInfo(printerInfo) != FALSE : IsRemotePrinter(printer) != FALSE;
  if (!connection || !IsNt5OrLater()) return TRUE;
  WCHAR folder[MAX_PATH];
  WCHAR raw[MAX_PATH];
  // Only tells whether the value can be read; the text in `raw` is not used further.
  if (!ReadPrinterDataString(printer, nullptr, KORV_DIRECTORY_CLIENT_VALUE, raw, MAX_PATH)) return FALSE;
  if (GetPrinterDataPath(printer, KORV_DIRECTORY_CLIENT_VALUE, folder, MAX_PATH, printerInfo) != 1) return TRUE;
  return UpgradeSharedStoreVersion(printer, nullptr, nullptr, printerInfo, driverInfo);
}

// A null `storePath` or `printerName` is replaced by the one derived from the printer. TRUE also
// covers a store that needs nothing.
BOOL UpgradeSharedStoreVersion(HANDLE printer, LPCWSTR storePath, LPCWSTR printerName,
                               const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo) {
  enum Action { kNone, kInit, kRefresh, kFill };
  WCHAR store[MAX_PATH];
  WCHAR section[KORV_NAME_CHARS];
  if (storePath != nullptr) {
    CopyWideBounded(store, MAX_PATH, storePath);
  } else if (!BuildStorePathForInfo(store, 0, 0, printer, printerInfo)) {
    return FALSE;
  }
  if (store[0] == 0) return FALSE;
  if (printerName != nullptr) {
    CopyWideBounded(section, KORV_NAME_CHARS, printerName);
  } else {
    GetStampSection(printer, printerInfo, section);
  }
  // The stored version is compared with the driver's own. A missing one asks for initialisation,
  // result 1 for a refresh, and result 0 goes on to the version text; any other result leaves the
  // store untouched.
  const DWORD current = DriverSettingsVersion();
  UINT stored = ReadIniInt(section, STORE_KEY_QST_VERSION, MISSING_VERSION, store);
  Action action = kNone;
  if (stored == MISSING_VERSION) {
    action = kInit;
  } else if (CompareDriverVersions(stored, current) == 1) {
    action = kRefresh;
  } else if (CompareDriverVersions(stored, current) == 0) {
    WCHAR version[32];
    ReadIniString(section, STAMP_KEY_INST_VERSION, u"", version, 32, store);
    // Equal settings versions can still come from different driver versions. The text tells them
    // apart and then only the batch files and the version data are renewed.
    if (lstrcmpW(version, GetDriverVersionText()) != 0) action = kFill;
  }
  if (action == kNone) return TRUE;
  // Initialisation runs before the context is created, so the context is built on a printer
  // already set up.
  if (action == kInit && !InitializePrinter(printer, nullptr, INIT_TYPE_CONNECTION, printerInfo, driverInfo))
    return FALSE;
  DriverContext *ctx = CreateContextOfKind(printer, printer, nullptr, 0 | CONTEXT_FLAGS_INIT, CTX_MODE_UI, printerInfo,
                                           driverInfo);
  if (ctx == nullptr) return FALSE;
  RefreshJobCodeUserItems(ctx);
  if (action != kInit) {
    InstallBatchFiles(ctx, INSTALL_KEEP_CONTENT);
    if (action == kRefresh) RefreshUserStores(printer, ctx);
    FillStoreFromDriverIni(printer, 1, ctx, 1, printerInfo, driverInfo);
    if (action == kRefresh && IsFeatureKindEnabled(ctx, LOCKED_DEFAULTS_FEATURE_KIND, 0) &&
        IsDefaultLocked(ctx))
      RefreshDefaultSettingsStore(ctx);
  }
  WCHAR versionText[16];
  wsprintfW(versionText, u"%u", static_cast<unsigned>(current));
  // These are the two keys the decision above reads. They are written after the work, so that a
  // context that could not be created does not leave the store marked as up to date by this
  // function.
  WriteIniString(section, STORE_KEY_QST_VERSION, versionText, store);
  WriteIniString(section, STAMP_KEY_INST_VERSION, GetDriverVersionText(), store);
  SecureSettingsStore(ctx);
  ReleaseContextEx(ctx, CTX_RELEASE_INIT);
  return TRUE;
}

// The client-side-rendering repair of one scope under the mutex; false on failure.
static bool RepairCsrScope(HANDLE printer, const PRINTER_INFO_2W *info, WORD scope) {
  // State 1 is a failure, state 2 asks for the sections to be stripped, and any other needs
  // nothing. The test and the repair share one hold of the mutex, so the state cannot go stale
  // between them.
  bool ok = true;
  LockDriverMutex(nullptr);
  DWORD state = GetCsrRepairState(printer, info, scope);
  if (state == 1) {
    ok = false;
  } else if (state == 2 && StripCsrSectionsFromStores(printer, info, scope, TRUE) == 1) {
    ok = false;
  }
  UnlockDriverMutex(nullptr);
  return ok;
}

// The batch and version handling of a server connection; false ends the check.
static bool CheckServerConnection(HANDLE printer, const PRINTER_INFO_2W *info, const DRIVER_INFO_3W *driverInfo) {
  WCHAR store[MAX_PATH];
  WCHAR section[KORV_NAME_CHARS];
  // A store or section that cannot be determined skips this step but does not end the check, hence
  // true.
  if (!BuildStorePathForInfo(store, 0, 0, printer, info) || store[0] == 0) return true;
  if (!GetStampSection(printer, info, section)) return true;
  const LPCWSTR version = GetDriverVersionText();
  // Once the batch installation is marked as done, only a change of driver version calls for work.
  if (ReadIniInt(section, GetBatchInstallDoneKey(), 0, store) != 0) {
    WCHAR stored[32];
    ReadIniString(section, STAMP_KEY_INST_VERSION, u"", stored, 32, store);
    if (lstrcmpiW(stored, version) != 0) {
      DriverContext *ctx = CreateContextOfKind(printer, printer, nullptr, 0 | CTX_FLAG_AS_ADMIN, CTX_MODE_UI, info,
                                               driverInfo);
      if (ctx != nullptr) {
        InstallBatchFiles(ctx, INSTALL_KEEP_CONTENT);
        RefreshUserStores(printer, ctx);
        SecureSettingsStore(ctx);
        ReleaseContextEx(ctx, CTX_RELEASE_INIT);
        // Written only if the context could be created; otherwise the old version stays and the
        // next check tries again.
        WriteIniString(section, STAMP_KEY_INST_VERSION, version, store);
      }
    }
    return true;
  }
  // On a terminal server the connection is only marked as done. The user's settings follow in
  // CheckTerminalServerUser, which EnsureUserSettings calls next.
  if (IsTerminalServerCachedForInfo(printer, driverInfo)) {
    WriteIniString(section, GetBatchInstallDoneKey(), u"1", store);
    WriteIniString(section, STAMP_KEY_INST_VERSION, version, store);
    return true;
  }
  // The busy flag spans the initialisation alone and is cleared before anything else runs,
  // whatever InitializePrinter returned.
  SetContextBusyFlag(1);
  InitializePrinter(printer, nullptr, INIT_TYPE_FIRST_CONNECTION, info, driverInfo);
  SetContextBusyFlag(0);
  // The shared stamp goes in before UpgradeUserSettings writes the user's, since
  // GetUserInstallState takes a shared stamp later than the user's as an upgrade still to be done.
  WriteInstallStamp(printer, INSTALL_TYPE_INIT, INSTALL_STAMP_SHARED, info, driverInfo);
  WriteIniString(section, STAMP_KEY_INST_VERSION, version, store);
  // The same order as for USER_STATE_NEW: the folder and its files, then the settings, then the
  // lists that name those files.
  if (!CopySharedPresetsToUser(printer)) return false;
  if (!UpgradeUserSettings(printer, USER_STATE_NEW, info, driverInfo)) return false;
  return CopyBatchPresetsToUser(printer, info, driverInfo) == 0;
}

// The per-user repairs and the action of the install state on a terminal server.
static BOOL CheckTerminalServerUser(HANDLE printer, const PRINTER_INFO_2W *info, const DRIVER_INFO_3W *driverInfo) {
  WCHAR profile[MAX_PATH];
  // Without a profile folder of the user's own there is no store to check, which counts as
  // success.
  if (!GetUserProfileDirNoFallback(printer, info, profile, MAX_PATH)) return TRUE;
  if (IsVistaOrLater()) {
    // The repairs come before the install state is read, because they may change the stores it is
    // judged by.
    if (!RepairCsrScope(printer, info, 1)) return FALSE;
    LockDriverMutex(nullptr);
    BOOL repaired = RepairLocalLowStore(printer, info);
    UnlockDriverMutex(nullptr);
    if (!repaired) return FALSE;
  }
  LockDriverMutex(nullptr);
  DWORD repair = GetTsRepairState(printer, info);
  // The repair's answer replaces the state: 1 ends the check with FALSE, and 3, from either call,
  // makes the user count as new below.
  if (repair == 2) repair = RepairTsUserStore(printer, info);
  UnlockDriverMutex(nullptr);
  if (repair == 1) return FALSE;
  DWORD state = USER_STATE_CURRENT;
  if (!GetUserInstallState(printer, &state, info)) return FALSE;
  // Overrides what the stamps said, even a store found current.
  if (repair == 3) state = USER_STATE_NEW;
  switch (state) {
    case USER_STATE_NEW:
      if (!CopySharedPresetsToUser(printer)) return FALSE;
      if (!UpgradeUserSettings(printer, state, info, driverInfo)) return FALSE;
      return CopyBatchPresetsToUser(printer, info, driverInfo) == 0 ? TRUE : FALSE;
    case USER_STATE_OLDER:
    case USER_STATE_ADMIN_CHANGE:
      // The user's folder exists already in these states, so the shared files are not copied
      // first.
      if (!UpgradeUserSettings(printer, state, info, driverInfo)) return FALSE;
      return CopyBatchPresetsToUser(printer, info, driverInfo) == 0 ? TRUE : FALSE;
    default:
      return TRUE;
  }
}

// Runs the steps from general to particular: rendering repair, server connection if the flag asks
// for it, then either the terminal-server or the client-folder check. The first failure skips the
// rest. Information not handed in is fetched here.
BOOL EnsureUserSettings(HANDLE printer, DWORD flags, const PRINTER_INFO_2W *printerInfo,
                        const DRIVER_INFO_3W *driverInfo) {
  if (printer == nullptr) return FALSE;
  PRINTER_INFO_2W *fetchedPrinter = nullptr;
  DRIVER_INFO_3W *fetchedDriver = nullptr;
  if (printerInfo == nullptr) {
    fetchedPrinter = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    printerInfo = fetchedPrinter;
  }
  if (driverInfo == nullptr) {
    fetchedDriver = static_cast<DRIVER_INFO_3W *>(GetPrinterDriverInfo(printer, 3));
    driverInfo = fetchedDriver;
  }
  BOOL result = TRUE;
  if (IsVistaOrLater() && !RepairCsrScope(printer, printerInfo, 0)) result = FALSE;
  // When the printer information could not be fetched, the printer counts as local and the
  // connection step is skipped.
  bool connection = printerInfo != nullptr && printerInfo->pServerName != nullptr && printerInfo->pServerName[0] != 0;
  if (result && (flags & USER_CHECK_CONNECTION) != 0 && connection &&
      !CheckServerConnection(printer, printerInfo, driverInfo)) {
    result = FALSE;
  }
  if (result) {
    if (!IsTerminalServerCachedForInfo(printer, driverInfo)) {
      result = CheckClientDataFolder(printer, printerInfo, driverInfo);
    } else {
      result = CheckTerminalServerUser(printer, printerInfo, driverInfo);
    }
  }
  // Only what was fetched here is freed; structures passed in stay with the caller. Failures above
  // set `result` instead of returning, so this point is reached after each fetch.
  FreeIfNotNull(fetchedPrinter);
  FreeIfNotNull(fetchedDriver);
  return result;
}
