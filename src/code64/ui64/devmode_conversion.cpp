// DrvConvertDevMode and DrvUpgradePrinter. Each path keeps the busy flag and the named
// mutex balanced through its one exit.
#include "devmode_conversion.h"

#include <cstring>
#include <string_view>

#include "context/context_cache.h"
#include "context/context_create.h"
#include "context/install_stamps.h"
#include "context/printer_init.h"
#include "context/user_check.h"
#include "devicelink/config_link.h"
#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "model/devmode_defaults.h"
#include "model/devmode_merge.h"
#include "model/devmode_upgrade.h"
#include "model/feature_lookup.h"
#include "persistence/batch_install.h"
#include "persistence/csr_cleanup.h"
#include "persistence/device_store.h"
#include "persistence/model_registry.h"
#include "persistence/named_values.h"
#include "persistence/preset_refresh.h"
#include "services/data_folders.h"
#include "services/driver_mutex.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/spooler_info.h"
#include "services/store_paths.h"
#include "settings/stored_devmode.h"
#include "settings/devmode_convert.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"
#include "settings_block.h"
#include "settings_item.h"

// Converts a DEVMODE for the spooler and brings the printer's stored settings along with it. The
// core conversion runs first, and its return code and the mode decide whether that is all, whether
// a driver default must be produced, or whether the printer's stores must follow an update. Both
// longer paths set the busy flag before they make their first context and clear it before the
// install stamp is written, and in each path contexts are released before the printer handle is
// closed. Upgrading a printer is a shorter route that writes driver file names and cleans up
// client-side-rendering entries.
#define CONVERT_CONTEXT_FLAGS (CTX_FLAG_NO_LOCK | CTX_FLAG_AS_ADMIN)
#define DEFAULT_CONTEXT_FLAGS (CTX_FLAG_NO_LOCK | CTX_FLAG_AS_ADMIN | CTX_FLAG_REUSE | CTX_FLAG_ANY_HANDLE)
#define CONVERT_MERGE_FLAGS 0x4000008u
#define CSR_CLEANUP_CONVERT 3u
#define CSR_CLEANUP_UPGRADE 2u
#define STAMP_NEWER 1u
#define STAMP_SAME 2u
#define STAMP_BATCH 3u
#define SAVE_CLASS_DEVICE 2
#define SAVE_FLAGS_CONVERT 0x80000004u
#define LOCK_FEATURE_KIND 2u
#define NOTIFICATION_FEATURE_KIND 1u
#define CONFIG_LINK_FEATURE_BIT 7u

static HANDLE OpenWith(LPCWSTR name, DWORD rights) {
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, rights};
  HANDLE printer = nullptr;
  // A null name gives no handle here; OpenPrinterW would open the local print server for it.
  if (name == nullptr || !OpenPrinterW(const_cast<LPWSTR>(name), &printer, &defaults)) return nullptr;
  return printer;
}

BOOL IsRemotePrinterByName(LPCWSTR printerName) {
  HANDLE printer = OpenWith(printerName, PRINTER_READ);
  // A printer that cannot be opened for reading counts as not remote, and ConvertAfterUpdate then
  // asks for full access to it.
  if (printer == nullptr) return FALSE;
  const BOOL remote = IsRemotePrinter(printer);
  ClosePrinter(printer);
  return remote;
}

BOOL WriteDriverFileNames(HANDLE printer, DriverContext *ctx) {
  const BOOL result = WriteDriverFileNameValues(printer, ctx);
  WriteGraphicsFileNameValue(ctx);
  WriteExtraDriverFileNameValue(ctx);
  return result;
}

static void CopyContextDevmode(DriverContext *ctx, PDEVMODEW out) {
  const BYTE *dm = GetContextDevmode(ctx);
  // The full size is copied, private part included, so out must have room for it; without a
  // source, out keeps its contents.
  if (out != nullptr && dm != nullptr) std::memcpy(out, dm, GetDevmodeTotalSize());
}

// The driver INI's settings for the printer applied to its store (the store of the
// context, the shared one while the busy flag is set): the language data of a new or
// stale store, the printer information and the default free sizes. Takes the mutex.
static void ApplyDriverIniSettings(HANDLE printer, DriverContext *ctx, const PRINTER_INFO_2W *info,
                                   const DRIVER_INFO_3W *driver) {
  FillStoreFromDriverIni(printer, 0, ctx, 1, info, driver);
}

// Every path's end: the client-side-rendering clean-up of an opened printer (Vista or later).
static void CleanupAfterConversion(HANDLE printer, PRINTER_INFO_2W **info) {
  if (printer == nullptr || !IsVistaOrLater()) return;
  // The information is stored through the pointer, so the caller sees it and frees it with its
  // own.
  if (*info == nullptr) *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  if (*info == nullptr) return;
  if (IsNotDsPublishedName(printer)) {
    LockDriverMutex(nullptr);
    CleanupCsrEntries(printer, *info, FALSE, CSR_CLEANUP_CONVERT);
    UnlockDriverMutex(nullptr);
  } else if (IsCsrPrinterName(printer, *info)) {
    CleanupCsrUserValues(printer, *info);
  }
}

// A fetched DEVMODE is used only when its own sizes are those of the driver's full DEVMODE
// that was fetched: sizes beyond the bytes would be read past them and handed on, and a
// private part of another size would be converted into the context with its foreign
// section offsets.
static bool IsFullFetchedDevmode(const BYTE *devmode) {
  const DEVMODEW *dm = reinterpret_cast<const DEVMODEW *>(devmode);
  return dm->dmSize == KORV_DEVMODE_PUBLIC_SIZE && dm->dmDriverExtra == KORV_DEVMODE_PRIVATE_SIZE;
}

BOOL UseServerDevmode(LPCWSTR name, DriverContext *ctx, const BYTE *server, PDEVMODEW out) {
  if (ctx == nullptr || server == nullptr || out == nullptr || !IsFullFetchedDevmode(server)) return FALSE;
  BOOL result = FALSE;
  const int version = CompareDevmodeVersion(server);
  // A result of 1 means the bytes go through the context; 2 leaves out as it was and returns
  // FALSE; any other value lets them be copied as they are.
  if (version == 1) {
    LONG size = static_cast<LONG>(GetDevmodeTotalSize());
    // The conversion writes into the context's own DEVMODE, UpgradeDevmode then works from the
    // server's original, and out is copied last so that it also holds what the merge changed.
    if (ConvertDevModeCore(name, server, GetContextDevmode(ctx), &size, CDM_CONVERT) == 1) {
      UpgradeDevmode(server, ctx);
      MergeDevmode(ctx, nullptr, CONVERT_MERGE_FLAGS);
      CopyContextDevmode(ctx, out);
      result = TRUE;
    }
  } else if (version != 2) {
    std::memcpy(out, server, GetDevmodeTotalSize());
    result = TRUE;
  }
  return result;
}

// The configuration server's DEVMODE as the driver default (the one the initialisation wrote
// stays when the server serves none). The server's type is reported whenever the module
// answered it. FALSE only when no context could be made.
static BOOL TakeServerDevmode(HANDLE printer, LPCWSTR name, PDEVMODEW out, const PRINTER_INFO_2W *info,
                              const DRIVER_INFO_3W *driver, DWORD *serverType) {
  BYTE *server = static_cast<BYTE *>(AllocZero(GetDevmodeTotalSize()));
  DriverContext *ctx =
      server != nullptr
          ? CreateContextOfKind(printer, printer, nullptr, CONVERT_CONTEXT_FLAGS, CTX_MODE_UI, info, driver)
          : nullptr;
  if (ctx != nullptr && FetchServerDevmode(ctx, server, serverType)) UseServerDevmode(name, ctx, server, out);
  const BOOL result = ctx != nullptr ? TRUE : FALSE;
  if (ctx != nullptr) ReleaseContext(ctx);
  FreeIfNotNull(server);
  return result;
}

// The driver default when a printer is installed or a connection made.
static BOOL ProduceDriverDefault(LPCWSTR name, PDEVMODEW out) {
  BOOL result = FALSE;
  PRINTER_INFO_2W *info = nullptr;
  DRIVER_INFO_3W *driver = nullptr;
  // A read handle is enough to learn whether the printer is remote; a local one is opened again
  // with full access and its information is fetched anew.
  HANDLE printer = OpenWith(name, PRINTER_READ);
  BOOL remote = FALSE;
  if (printer != nullptr) {
    info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    remote = IsRemotePrinterInfo(info);
    if (!remote) {
      ClosePrinter(printer);
      FreeIfNotNull(info);
      // Cleared because the second open can fail, and the release at the end would then free the
      // same block twice.
      info = nullptr;
      printer = OpenWith(name, PRINTER_ALL_ACCESS);
      if (printer != nullptr) info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    }
  }
  if (printer != nullptr) {
    driver = static_cast<DRIVER_INFO_3W *>(GetPrinterDriverInfo(printer, 3));
    SetContextBusyFlag(1);
    // A remote printer, or one whose batch install is done and which has a stored DEVMODE, only
    // has its defaults read; any other is initialised under the mutex.
    if (remote || (IsBatchInstallDoneInPrinterData(printer) && HasStoredDevmode(info))) {
      DriverContext *ctx =
          CreateContextOfKind(printer, printer, nullptr, DEFAULT_CONTEXT_FLAGS, CTX_MODE_UI, info, driver);
      if (ctx != nullptr) {
        LoadAllDefaults(ctx);
        CopyContextDevmode(ctx, out);
        ReleaseContext(ctx);
        result = TRUE;
      }
    } else {
      LockDriverMutex(nullptr);
      const BOOL initialised = InitializePrinter(printer, out, INIT_TYPE_INSTALL, info, driver);
      UnlockDriverMutex(nullptr);
      if (initialised) {
        SetContextBusyFlag(0);
        DWORD serverType = 0;
        // Without the feature bit the server is not asked, and serverType stays 0 for the level
        // below.
        if (!IsFeatureBitSet(CONFIG_LINK_FEATURE_BIT) || TakeServerDevmode(printer, name, out, info, driver, &serverType)) {
          // The literal is \Client with one backslash, so \\Client\Office matches and gives level
          // 0; a name without it gives 2 unless the server reported the client type. The name is
          // not null here, since OpenWith opened a printer by it.
          const bool client = std::u16string_view(name).find(u"\\Client") != std::u16string_view::npos;
          const DWORD level = client || serverType == CONFIG_SERVER_TYPE_CLIENT ? 0u : 2u;
          result = WriteInstallStamp(printer, 1, level, info, driver);
        }
      }
    }
  }
  CleanupAfterConversion(printer, &info);
  FreeIfNotNull(info);
  FreeIfNotNull(driver);
  if (printer != nullptr) ClosePrinter(printer);
  SetContextBusyFlag(0);
  return result;
}

// The stored DEVMODE converted after a driver update, the printer's settings store with it.
static BOOL ConvertAfterUpdate(LPCWSTR name, PDEVMODEW in, PDEVMODEW out) {
  BOOL result = TRUE;
  const int version = CompareDevmodeVersion(reinterpret_cast<const BYTE *>(in));
  const BOOL remote = IsRemotePrinterByName(name);
  HANDLE printer = OpenWith(name, remote ? PRINTER_READ : PRINTER_ALL_ACCESS);
  PRINTER_INFO_2W *info = nullptr;
  DRIVER_INFO_3W *driver = nullptr;
  DriverContext *ctx = nullptr;
  BOOL work = printer != nullptr;
  if (printer == nullptr) result = FALSE;
  if (work) {
    info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    driver = static_cast<DRIVER_INFO_3W *>(GetPrinterDriverInfo(printer, 3));
    // No driver store for the printer yet: the conversion stands and no store is touched.
    WCHAR *store = static_cast<WCHAR *>(AllocZero(MAX_PATH * sizeof(WCHAR)));
    // Only a path that was built and cannot be found stops the work; if the path cannot be built,
    // the work on the stores goes on.
    if (store != nullptr && BuildStorePathForPrinter(store, 0, 0, printer) && store[0] != 0 &&
        GetFileAttributesW(store) == INVALID_FILE_ATTRIBUTES)
      work = FALSE;
    FreeIfNotNull(store);
  }
  if (work) {
    SetContextBusyFlag(1);
    ctx = CreateContextOfKind(printer, printer, nullptr, CONVERT_CONTEXT_FLAGS, CTX_MODE_UI, info, driver);
    if (ctx == nullptr) {
      result = FALSE;
      work = FALSE;
    }
  }
  if (work) {
    RefreshJobCodeUserItems(ctx);
    WritePrinterNameValue(printer, info);
    DWORD stamp = STAMP_SAME;
    // A batch section comes before the version: the printer is initialised again and stamped as
    // batch, whatever the comparison gave. The caller's out is not passed, so it keeps what the
    // core conversion wrote.
    if (HasSystemBatchSectionForName(name) || HasDriverBatchSection(name, printer)) {
      if (!InitializePrinter(printer, nullptr, INIT_TYPE_BATCH_CONVERT, info, driver)) result = FALSE;
      stamp = STAMP_BATCH;
    } else if (version == 1) {
      if (!remote) SyncModelRegistryEntry(ctx);
      // The context starts from the converted DEVMODE, so the steps below work on the caller's
      // settings rather than on those the context was made with.
      if (out != nullptr) std::memcpy(GetContextDevmode(ctx), out, GetDevmodeTotalSize());
      InstallBatchFiles(ctx, 0x1000);
      QueryModuleOption(ctx);
      SetSettingValue(ctx, kWdmCustomFunc1, GetFeatureDefault(kWdmCustomFunc1, ctx));
      SavePrinterItems(printer, ctx, SAVE_CLASS_DEVICE, SAVE_FLAGS_CONVERT);
      UpgradeDevmode(reinterpret_cast<const BYTE *>(in), ctx);
      if (IsFeatureKindEnabled(ctx, NOTIFICATION_FEATURE_KIND, 0)) ProbePrintNotification(ctx, 1);
      MergeDevmode(ctx, nullptr, CONVERT_MERGE_FLAGS);
      // Saved after the upgrade and the merge and just before the copy to out, so the stores and
      // the returned DEVMODE come from the same context state.
      SaveAllSettingsStores(printer, ctx);
      CopyContextDevmode(ctx, out);
      ApplyDriverIniSettings(printer, ctx, info, driver);
      SecureSettingsStore(ctx);
      if (IsFeatureKindEnabled(ctx, LOCK_FEATURE_KIND, 0) && GetLockInfo(ctx) != 0 && IsDefaultLocked(ctx))
        RefreshDefaultSettingsStore(ctx);
    } else if (version == 2) {
      if (!InitializePrinter(printer, nullptr, INIT_TYPE_EVENT, info, driver)) result = FALSE;
      if (out != nullptr) {
        // Here out is overwritten with the loaded defaults, in place of the DEVMODE converted from
        // the input.
        LoadAllDefaults(ctx);
        if (IsFeatureKindEnabled(ctx, NOTIFICATION_FEATURE_KIND, 0)) ProbePrintNotification(ctx, 0);
        CopyContextDevmode(ctx, out);
      }
      stamp = STAMP_NEWER;
    } else {
      if (!remote) SyncModelRegistryEntry(ctx);
      InstallBatchFiles(ctx, 0x1000);
      ApplyDriverIniSettings(printer, ctx, info, driver);
      SetSettingValue(ctx, kWdmCustomFunc1, GetFeatureDefault(kWdmCustomFunc1, ctx));
      SavePrinterItems(printer, ctx, SAVE_CLASS_DEVICE, SAVE_FLAGS_CONVERT);
      SecureSettingsStore(ctx);
    }
    SetContextBusyFlag(0);
    // A stamp that cannot be written turns the result to FALSE, but the stores changed above stay
    // changed.
    if (!WriteInstallStamp(printer, stamp, 0, info, driver)) result = FALSE;
  }
  CleanupAfterConversion(printer, &info);
  if (ctx != nullptr) ReleaseContext(ctx);
  FreeIfNotNull(info);
  FreeIfNotNull(driver);
  if (printer != nullptr) ClosePrinter(printer);
  SetContextBusyFlag(0);
  return result;
}

BOOL DrvConvertDevModeBody(LPWSTR printerName, PDEVMODEW in, PDEVMODEW out, PLONG size, DWORD mode) {
  const int r = ConvertDevModeCore(printerName, reinterpret_cast<const BYTE *>(in), reinterpret_cast<BYTE *>(out),
                                   size, mode);
  // Code 2 with the driver-default mode and code 1 with the convert mode need the printer as well.
  // With any other pairing the answer is just whether the code was 1, so a 2 in convert mode gives
  // FALSE.
  if (r == 2 && mode == CDM_DRIVER_DEFAULT) return ProduceDriverDefault(printerName, out);
  if (r == 1 && mode == CDM_CONVERT) return ConvertAfterUpdate(printerName, in, out);
  return r == 1;
}

BOOL DrvUpgradePrinterBody(DWORD level, LPBYTE info) {
  const DRIVER_UPGRADE_INFO_1 *upgrade = reinterpret_cast<const DRIVER_UPGRADE_INFO_1 *>(info);
  // The level is tested before info is read as a level 1 structure. A wrong level, a null info and
  // a printer that cannot be opened all end in the same error code.
  HANDLE printer = level == 1 && upgrade != nullptr ? OpenWith(upgrade->pPrinterName, PRINTER_ALL_ACCESS) : nullptr;
  if (printer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BOOL result = FALSE;
  PRINTER_INFO_2W *printerInfo = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  DRIVER_INFO_3W *driver = static_cast<DRIVER_INFO_3W *>(GetPrinterDriverInfo(printer, 3));
  // The user settings must be in place before the context is made; if either step fails, no file
  // names are written and the result stays FALSE.
  if (EnsureUserSettings(printer, 1, printerInfo, driver)) {
    DriverContext *ctx = CreateContextFromDriverInfo(printer, printer, nullptr, CTX_MODE_UI, printerInfo, driver);
    if (ctx != nullptr) {
      result = WriteDriverFileNames(printer, ctx);
      ReleaseContext(ctx);
    }
  }
  // The clean-up runs even when the file names were not written, and it does not change the
  // result.
  if (IsVistaOrLater() && printerInfo != nullptr) {
    LockDriverMutex(nullptr);
    CleanupCsrEntries(printer, printerInfo, FALSE, CSR_CLEANUP_UPGRADE);
    UnlockDriverMutex(nullptr);
  }
  FreeIfNotNull(printerInfo);
  FreeIfNotNull(driver);
  ClosePrinter(printer);
  return result;
}
