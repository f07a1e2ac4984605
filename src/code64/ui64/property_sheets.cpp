// The sheet callbacks for every reason, the path without a sheet and the entry points that
// run the property-sheet host.
#include "property_sheets.h"

#include <cstring>

#include "context/context_create.h"
#include "context/printer_init.h"
#include "context/settings_commit.h"
#include "context/user_check.h"
#include "devicelink/config_link.h"
#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "entry_frame.h"
#include "model/devmode_defaults.h"
#include "model/devmode_merge.h"
#include "model/devmode_upgrade.h"
#include "persistence/batch_install.h"
#include "persistence/device_store.h"
#include "persistence/first_run.h"
#include "persistence/font_store.h"
#include "persistence/named_values.h"
#include "persistence/preset_refresh.h"
#include "persistence/settings_files.h"
#include "services/admin_test.h"
#include "services/data_folders.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/printer_data.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"
#include "services/terminal_server.h"
#include "settings/devmode_convert.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "sheet_links.h"
#include "template_tables.h"

// Merge flags of the sheets and of the path without a sheet.
#define SHEET_MERGE_DEVICE 0x400000Au
#define SHEET_MERGE_DOCUMENT 0x2000000u
// Added to the document merge only when ProbePrintNotification has just run in DocumentSheetInit.
#define SHEET_MERGE_AFTER_PROBE 0x400000u
// Contains the bit of SHEET_MERGE_DOCUMENT (0x2000000) and also 0x8, the value of DM_MODIFY.
#define SHEET_MERGE_NO_UI 0x22000008u
// The advanced document properties' mode: DM_COPY | DM_PROMPT | DM_ADVANCED.
#define ADVANCED_MODE 0x16u
// Job-code item masks of the sheets.
#define MASK_NETWORK_KEY 0x2000u
#define MASK_DOCUMENT 0x9Eu
#define MASK_PASSWORD 0x1000u
// MASK_DOCUMENT (0x9E) plus 0x3800, so it takes in MASK_PASSWORD (0x1000) and MASK_NETWORK_KEY
// (0x2000) as well as 0x800.
#define MASK_DOCUMENT_ALL 0x389Eu
#define MASK_USER_CODE 1u
#define JOB_CODE_ITEM_USER_NAME 9u
// The network-key field emptied at the device sheet's commit.
#define NETWORK_KEY_PAGE 4019u
#define NETWORK_KEY_FIELD 2988u
// Feature bits and kinds the sheets test.
#define FEATURE_BIT_CONFIG_SERVER 7u
#define FEATURE_BIT_TOOLBOX 8u
#define FEATURE_KIND_JOB_CODE 0u
#define FEATURE_KIND_NOTIFICATION 1u
#define FEATURE_KIND_TOOLBOX 3u

static bool KindOn(DriverContext *ctx, DWORD kind) { return IsFeatureKindEnabled(ctx, kind, 0) != FALSE; }

// Guards both the loading of the toolbox plug-in at INIT and its unloading at DESTROY, so the two
// must keep using the same test.
static bool ToolboxOn(DriverContext *ctx) {
  return IsFeatureBitSet(FEATURE_BIT_TOOLBOX) && KindOn(ctx, FEATURE_KIND_TOOLBOX);
}

// ---- Shared steps ----

static void RebuildDevmode(DriverContext *ctx) {
  LoadAllDefaults(ctx);
  FreeFontTables(ctx);
  ApplyBidiCacheToPrinterData(ctx);
}

// Brings the context's devmode to the current layout before anything else reads it. The size is
// checked first because the private-area tests mean something only for a block of the expected
// length: with dmSize 220 and dmDriverExtra 1000, for instance, a total other than 1220 goes
// straight to the rebuild.
void PrepareContextDevmode(DriverContext *ctx) {
  BYTE *devmode = GetContextDevmode(ctx);
  if (devmode == nullptr) return;
  const DEVMODEW *dm = reinterpret_cast<const DEVMODEW *>(devmode);
  if (static_cast<DWORD>(dm->dmSize) + dm->dmDriverExtra != GetDevmodeTotalSize()) {
    RebuildDevmode(ctx);
  } else if (!IsPrivateAreaCurrent(devmode)) {
    // Stored values survive only for the same model and a version comparison of 1. Any other
    // combination falls back to the defaults.
    if (IsPrivateAreaSameModel(devmode) && CompareDevmodeVersion(devmode) == 1) UpgradeDevmode(devmode, ctx);
    else RebuildDevmode(ctx);
  }
}

// A missing file, path or printer name leaves the context as it is.
void ApplyFirstRunIni(DriverContext *ctx) {
  WCHAR path[MAX_PATH] = {};
  if (BuildPathInDataDir(path, MAX_PATH, FIRST_RUN_FILE, ctx) == nullptr || path[0] == 0 || !FileExists(path)) return;
  LPCWSTR section = GetPrinterName(ctx);
  if (section == nullptr) return;
  // A missing key reads as -1, which the mask turns into 255. That is neither 0 nor 1, so a
  // section without the key changes nothing.
  DWORD done = ReadIniInt(section, FIRST_RUN_KEY_INSTALL_DONE, -1, path) & 0xFFu;
  if (done == 1) {
    // With the install mark at 1, only the display language is taken over; the first-run defaults
    // belong to the mark 0.
    SetSettingRaw(ctx, kQdmLanguageID, ReadIniInt(section, FIRST_RUN_KEY_DISPLAY_LANGUAGE, 0, path) & 0xFFu);
  } else if (done == 0) {
    ApplyFirstRunDefaults(section, ctx);
  }
}

// The device-link flag: the printer's own "BidiFlag" for a server connection or when the
// cache has none for it, else the cache's.
static bool DeviceLinkFlag(DriverContext *ctx) {
  if (GetDmServerPrinterFlag(ctx) != 0 || !HasBidiCacheFlag(ctx)) return IsPrinterBidiFlagSet(ctx) != FALSE;
  return IsBidiCacheFlagSet(ctx) != FALSE;
}

// Asked anew at each document callback and not stored. DocumentSheetReason reads it before the
// commit or cancel step, which may mark the trays as applied and still needs the earlier answer.
BOOL SheetAppliesDeviceTrays(DriverContext *ctx) { return !AreDeviceTraysApplied(ctx) && DeviceLinkFlag(ctx); }

// The result goes both into the info block and, when the host supplied its function, straight to
// the host through CPSFUNC_SET_RESULT.
static void TellHostOk(PPROPSHEETUI_INFO info) {
  info->Result = CPSUI_OK;
  if (info->pfnComPropSheet != nullptr) info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, CPSUI_OK);
}

static void FillInfoHeader(LPARAM lParam, LPWSTR printerName) {
  PROPSHEETUI_INFO_HEADER *header = reinterpret_cast<PROPSHEETUI_INFO_HEADER *>(lParam);
  if (header == nullptr) return;
  header->Flags = SHEET_HEADER_FLAGS;
  // Only the pointer is stored, so the name must stay valid for as long as the host uses the
  // header.
  header->pTitle = printerName;
  header->hInst = GetUiModuleHandle();
  header->IconID = SHEET_ICON_ID;
}

static LONG SetResult(PPROPSHEETUI_INFO info, LPARAM lParam) {
  const SETRESULT_INFO *result = reinterpret_cast<const SETRESULT_INFO *>(lParam);
  // Passes on the result that the host delivers with SET_RESULT. Without a block, the earlier
  // Result stays.
  if (result != nullptr) info->Result = static_cast<ULONG_PTR>(result->Result);
  return 1;
}

// The device-items save of both sheets' commits.
static void SaveDeviceItemsWhenAsked(DriverContext *ctx) {
  if (!IsSaveDeviceSetupOn(ctx)) return;
  SaveDeviceItemsToDefaultSettingsFile(ctx);
  WritePrnSectionItems(nullptr, SETTINGS_FILE_LANGUAGE, ctx);
}

static void SetAddOnFlags(DriverContext *ctx, BYTE preview, BYTE jobBinder) {
  SetDmStatusByte(ctx, DM_STATUS_PREVIEW_ADDON, preview);
  SetDmStatusByte(ctx, DM_STATUS_DORVASK_ADDON, jobBinder);
}

// ---- The device sheets ----

static LONG DeviceSheetInit(EntryFrame *frame, PPROPSHEETUI_INFO info, const DEVICEPROPERTYHEADER *header) {
  // First half of INIT. The context reaches info->UserData only at the very end, so every failing
  // path here has to release it itself and return -1.
  HANDLE printer = header->hPrinter;
  DriverContext *ctx =
      CreateContextFromDriverInfo(printer, printer, nullptr, CTX_MODE_UI, frame->printerInfo, frame->driverInfo);
  if (ctx == nullptr) return -1;
  // None of the following steps can work without a model, so the context is destroyed here,
  // whereas the later failures use the plain release.
  if (ctx->model == nullptr) {
    ReleaseContextWithMode(ctx, CTX_RELEASE_DESTROY);
    return -1;
  }
  const DWORD noPermission = (header->Flags & DPS_NOPERMISSION) != 0 ? 1u : 0u;
  SheetLinks links = GetSheetLinks();
  PrepareContextDevmode(ctx);
  // The rename is handled before the user's settings are ensured, and both run only when the frame
  // has noticed a changed name.
  if (frame->nameChanged) {
    HandlePrinterRename(ctx);
    if (!EnsureUserSettings(printer, 1, frame->printerInfo, frame->driverInfo)) {
      ReleaseContext(ctx);
      return -1;
    }
  }
  ApplyFirstRunIni(ctx);
  SetDmTerminalServerFlag(ctx, IsTerminalServerForInfo(printer, frame->driverInfo) ? 1u : 0u);
  SetDmAdminUserFlag(ctx, IsAdministrator(ctx) ? 1u : 0u);
  if (!IsServerPrinter(ctx) && IsBidiCacheFlagSet(ctx)) LoadBidiCacheFile(ctx);
  RequestDeviceQuery(ctx, nullptr);
  SetDmOsClass(ctx, IsNt5OrLater() ? 2u : 1u);
  MarkDmUserDefaultFlag(ctx);
  MarkDmDeviceSheetFlag(ctx);
  // Has to be set before the preset step below, which reads the flag back to decide whether the
  // default presets may be applied.
  SetDmNoPermissionFlag(ctx, noPermission);
  SetAddOnFlags(ctx, IsAddOnInstalled(ADDON_KIND_PREVIEW, ctx) ? 1 : 0, IsAddOnInstalled(ADDON_KIND_JOB_BINDER, ctx) ? 1 : 0);
  if (KindOn(ctx, FEATURE_KIND_JOB_CODE)) links.loadJobCodeItems(ctx, MASK_NETWORK_KEY);
  if (GetDmNoPermissionFlag(ctx) == 0 && GetDmBidiRetrievedFlag(ctx) == 0) ApplyDefaultPresetsOnce(ctx, 2);
  // The device sheets have no caller's devmode, hence the null input; the flags alone steer this
  // merge.
  if (!MergeDevmode(ctx, nullptr, SHEET_MERGE_DEVICE)) {
    ReleaseContext(ctx);
    return -1;
  }
  info->UserData = reinterpret_cast<ULONG_PTR>(ctx);
  return 1;
}

// Level 7 with DSPRINT_UPDATE asks the spooler to refresh the printer's publication in the
// directory service. The answer is ignored, so a refusal does not disturb the sheet.
// DeviceSheetReason calls it at every callback that has a context.
static void UpdatePublication(HANDLE printer) {
  PRINTER_INFO_7W publication{nullptr, DSPRINT_UPDATE};
  SetPrinterW(printer, 7, reinterpret_cast<LPBYTE>(&publication), 0);
}

// Second half of INIT, run once the context is in info->UserData. The user-default, device-sheet
// and permission flags are written again because MergeDevmode ran after they were first set.
static LONG DeviceSheetInitRest(DriverContext *ctx, PPROPSHEETUI_INFO info, const DEVICEPROPERTYHEADER *header) {
  const DWORD noPermission = (header->Flags & DPS_NOPERMISSION) != 0 ? 1u : 0u;
  WorkArea *work = ctx->work;
  ApplyLocaleCountryDefaults(ctx);
  MarkDmUserDefaultFlag(ctx);
  MarkDmDeviceSheetFlag(ctx);
  SetDmNoPermissionFlag(ctx, noPermission);
  work->mayChangeDeviceSettings = noPermission == 0 ? 1u : 0u;
  work->sheetHostCallback = info->pfnComPropSheet;
  work->sheetHandle = info->hComPropSheet;
  work->applied = 0;
  // The document sheets clear this same bit in their own INIT, so each kind of sheet states its
  // kind and does not depend on what the work area held before.
  work->sheetFlags |= KORV_SHEET_DEVICE;
  if (GetSheetLinks().addPropertyPages(ctx, SHEET_KIND_DEVICE) < 0) {
    // UserData is emptied along with the release. A later callback then finds no context and
    // returns -1 instead of using a released pointer.
    info->UserData = 0;
    ReleaseContext(ctx);
    return -1;
  }
  if (ToolboxOn(ctx)) LoadToolboxUiPlugin(ctx);
  return 1;
}

// Runs only for a sheet closed with OK. The job-code items are written within one session, which
// is closed before the settings are committed.
static void DeviceSheetCommit(DriverContext *ctx) {
  SheetLinks links = GetSheetLinks();
  if (KindOn(ctx, FEATURE_KIND_JOB_CODE)) {
    links.openJobCodeSession(ctx);
    // Bit 4 tells whether a network key is present. Without one, the key is emptied in three
    // places: the setting, the job-code store and the visible edit field, if its page has a
    // window.
    if ((GetAuthStringsPresent(ctx, 4) & 4) != 0) {
      links.writeJobCodeItems(ctx, MASK_NETWORK_KEY);
    } else {
      SetItemString(ctx, FindItemById(ctx, kWdmAuthenticationNetworkKey), u"");
      links.writeJobCodeItems(ctx, MASK_NETWORK_KEY);
      Page *page = FindPageById(ctx, NETWORK_KEY_PAGE);
      Control *field = page != nullptr ? FindControlByDlgItem(ctx, page, NETWORK_KEY_FIELD) : nullptr;
      if (field != nullptr && field->window != nullptr) SetWindowTextW(field->window, u"");
    }
    // The secure mode depends on the authentication mode, so it is reset to 0 when authentication
    // is off.
    if (GetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, nullptr) == 0)
      SetSettingValue(ctx, kQdmPrnFuncAuthenticationSecureMode, 0);
    links.closeJobCodeSession(ctx);
  }
  CommitDeviceSettings(ctx, 3);
  SaveDeviceItemsWhenAsked(ctx);
  ApplyDefaultPresetsOnce(ctx, 1);
  // The cached section is dropped only by a user who may write the printer's data.
  if (CanWritePrinterData(ctx)) DeleteBidiCacheSection(ctx);
}

static LONG DeviceSheetReason(EntryFrame *frame, PPROPSHEETUI_INFO info, LPARAM lParam,
                              DEVICEPROPERTYHEADER *header) {
  // A failed per-user check refuses every reason, not just INIT.
  if (frame->userCheckRun && !frame->userCheckOk) return -1;
  LONG result = 1;
  // INIT passes through here twice: DeviceSheetInit creates the context, and the switch below
  // finishes the work with the context read back from UserData, the way every other reason gets
  // it.
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    result = DeviceSheetInit(frame, info, header);
    if (result < 0) return result;
  }
  DriverContext *ctx = reinterpret_cast<DriverContext *>(info->UserData);
  if (ctx == nullptr) return -1;
  UpdatePublication(header->hPrinter);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: return DeviceSheetInitRest(ctx, info, header);
    case PROPSHEETUI_REASON_GET_INFO_HEADER: FillInfoHeader(lParam, header->pszPrinterName); return 1;
    case PROPSHEETUI_REASON_DESTROY:
      // The DESTROY frame is entered with FRAME_LATE_INFO, so its printer info is fetched here,
      // ahead of the commit.
      FetchFramePrinterInfoLate(frame);
      if (ToolboxOn(ctx)) UnloadToolboxUiPlugin(ctx);
      if (ctx->work->okPressed == 1) {
        DeviceSheetCommit(ctx);
        TellHostOk(info);
      } else {
        info->Result = CPSUI_CANCEL;
      }
      // Cleared before the release, so that the host's info block never holds a pointer to a
      // released context.
      info->UserData = 0;
      ReleaseContext(ctx);
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT: return SetResult(info, lParam);
    case PROPSHEETUI_REASON_GET_ICON: return -1;
    default: return 1;
  }
}

// The host calls this once per reason. lParamInit carries the DEVICEPROPERTYHEADER that
// PrinterPropertiesBody, for one, passes to the host. No return stands between EnterFrame and
// LeaveFrame, so an entered frame is left whatever the reason handler answers.
LONG CALLBACK DrvDevicePropertySheetsBody(PPROPSHEETUI_INFO info, LPARAM lParam) {
  if (info == nullptr || info->lParamInit == 0) return -1;
  DEVICEPROPERTYHEADER *header = reinterpret_cast<DEVICEPROPERTYHEADER *>(info->lParamInit);
  DWORD options = FRAME_POSTPONE_CHECK | (info->Reason == PROPSHEETUI_REASON_DESTROY ? FRAME_LATE_INFO : 0u);
  EntryFrame frame;
  if (!EnterFrame(&frame, FRAME_DEVICE_SHEETS, header->hPrinter, options)) return -1;
  LONG result = DeviceSheetReason(&frame, info, lParam, header);
  LeaveFrame(&frame);
  return result;
}

// ---- The document sheets ----

// What the document INIT remembers across its merge.
struct DocumentFlags {
  BYTE preview;
  BYTE jobBinder;
  bool dllUserCode;
};

// The user-default and OS-class status bytes of the document paths.
static void SetUserDefaultFlags(DriverContext *ctx, DWORD mode) {
  // Before service pack 4 of Windows 2000 the user-default flag is set whatever `mode` says, and
  // the OS class is set by its own call.
  if (IsWin2000BeforeSp4()) {
    MarkDmUserDefaultFlag(ctx);
    SetDmOsClassNt5(ctx);
    return;
  }
  if ((mode & DM_USER_DEFAULT) != 0) {
    MarkDmUserDefaultFlag(ctx);
    // On Windows 2000 SP4 the DM_USER_DEFAULT bit counts only inside Explorer; in any other
    // process the mark just set is taken back.
    if (IsWin2000Sp4() && !IsExplorerProcess()) ClearDmUserDefaultFlag(ctx);
  } else {
    ClearDmUserDefaultFlag(ctx);
  }
  SetDmOsClass(ctx, IsNt5OrLater() ? 2u : 1u);
}

static DocumentFlags SetAndRememberAddOns(DriverContext *ctx) {
  DocumentFlags flags = {};
  flags.preview = IsAddOnInstalled(ADDON_KIND_PREVIEW, ctx) ? 1 : 0;
  flags.jobBinder = IsAddOnInstalled(ADDON_KIND_JOB_BINDER, ctx) ? 1 : 0;
  SetAddOnFlags(ctx, flags.preview, flags.jobBinder);
  flags.dllUserCode = GetDmDllUserCodeUseFlag(ctx) == 1;
  return flags;
}

// After a merge: the add-on bytes as set before it, both user-code bytes from the one before.
static void RestoreAfterMerge(DriverContext *ctx, const DocumentFlags &flags) {
  SetAddOnFlags(ctx, flags.preview, flags.jobBinder);
  SetDmDllUserCodeUseFlag(ctx, flags.dllUserCode ? 1u : 0u);
  SetDmUserCodeProviderFlag(ctx, flags.dllUserCode ? 1u : 0u);
}

// Keeps the caller's pointers, not copies of the devmodes. Both buffers must therefore stay valid
// until the settings are written out. The stored mode later decides whether DocumentSheetCommit
// commits at all.
static void StoreCaller(DriverContext *ctx, const DOCUMENTPROPERTYHEADER *header) {
  ctx->work->callerInDevmode = reinterpret_cast<const BYTE *>(header->pdmIn);
  ctx->work->callerOutDevmode = reinterpret_cast<BYTE *>(header->pdmOut);
  ctx->work->lastDocPropsMode = header->fMode;
}

// Accepts a missing context or work area and resets the pointer, so a second call does no harm.
static void FreeSnapshot(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  FreeIfNotNull(ctx->work->deviceTraysSnapshot);
  ctx->work->deviceTraysSnapshot = nullptr;
}

static LONG DocumentSheetInit(EntryFrame *frame, PPROPSHEETUI_INFO info, const DOCUMENTPROPERTYHEADER *header) {
  // First half of INIT for the document pages. As with the device sheets, UserData is set last,
  // and until then each failure releases the context here.
  HANDLE printer = header->hPrinter;
  DriverContext *ctx =
      CreateContextFromDriverInfo(printer, printer, nullptr, CTX_MODE_UI, frame->printerInfo, frame->driverInfo);
  if (ctx == nullptr) return -1;
  if (ctx->model == nullptr) {
    ReleaseContextWithMode(ctx, CTX_RELEASE_DESTROY);
    return -1;
  }
  // Frees a snapshot the context may still hold from before, since the pointer is overwritten
  // further down.
  FreeSnapshot(ctx);
  PrepareContextDevmode(ctx);
  if (frame->nameChanged) HandlePrinterRename(ctx);
  // The configuration server is consulted after the rename but before the user's settings are
  // ensured, so that step already works with the synchronised state.
  if (IsFeatureBitSet(FEATURE_BIT_CONFIG_SERVER)) SyncFromConfigServer(ctx, frame->printerInfo, frame->driverInfo);
  if (frame->nameChanged && !EnsureUserSettings(printer, 1, frame->printerInfo, frame->driverInfo)) {
    ReleaseContext(ctx);
    return -1;
  }
  ApplyFirstRunIni(ctx);
  SetDmTerminalServerFlag(ctx, IsTerminalServerForInfo(printer, frame->driverInfo) ? 1u : 0u);
  SetDmAdminUserFlag(ctx, IsAdministrator(ctx) ? 1u : 0u);
  DWORD mergeFlags = SHEET_MERGE_DOCUMENT;
  if (KindOn(ctx, FEATURE_KIND_NOTIFICATION) && GetDmUiModeChangeFlag(ctx) == 0) {
    ProbePrintNotification(ctx, 1);
    mergeFlags |= SHEET_MERGE_AFTER_PROBE;
  }
  if (!IsServerPrinter(ctx) && IsBidiCacheFlagSet(ctx)) LoadBidiCacheFile(ctx);
  EnsureDeviceConfiguration(ctx, nullptr);
  const bool applies = SheetAppliesDeviceTrays(ctx) != FALSE;
  SettingsBlock *snapshot = nullptr;
  // The block is only allocated here and is filled in DocumentSheetInitRest, after the merge.
  // Allocating it early lets a lack of memory fail the opening before the merge and before any
  // page exists.
  if (applies) {
    ApplyDeviceDefaultTrays(ctx);
    snapshot = static_cast<SettingsBlock *>(AllocZero(GetSettingsBlockSize()));
    if (snapshot == nullptr) {
      ReleaseContext(ctx);
      return -1;
    }
  }
  SetUserDefaultFlags(ctx, header->fMode);
  ClearDmDeviceSheetFlag(ctx);
  SetDmNoPermissionFlag(ctx, (header->fMode & DM_NOPERMISSION) != 0 ? 1u : 0u);
  DocumentFlags flags = SetAndRememberAddOns(ctx);
  const bool noPermission = GetDmNoPermissionFlag(ctx) != 0;
  if (IsWin2000BeforeSp4()) {
    // Before service pack 4, writing the duplex item to the printer's data doubles as a test of
    // the user's rights: the default presets follow only when the write succeeds.
    if (!noPermission && WriteItemToPrinterData(printer, ctx, FindItemById(ctx, kQdmSourceOptionTypeDuplex)))
      ApplyDefaultPresetsOnce(ctx, 0);
  } else if (GetDmUserDefaultFlag(ctx) == 1 && !noPermission) {
    ApplyDefaultPresetsOnce(ctx, 0);
  }
  // The caller's mode and the sheet's flags travel in one word. A mode of 0x6 (DM_COPY with
  // DM_PROMPT) after a notification probe, for example, gives 0x2400006.
  if (!MergeDevmode(ctx, reinterpret_cast<const BYTE *>(header->pdmIn), header->fMode | mergeFlags)) {
    // The snapshot does not belong to the work area yet, so FreeSnapshot would miss it and it is
    // freed by hand.
    FreeIfNotNull(snapshot);
    ReleaseContext(ctx);
    return -1;
  }
  RestoreAfterMerge(ctx, flags);
  // From here on the work area owns the block, and FreeSnapshot releases it.
  ctx->work->deviceTraysSnapshot = snapshot;
  info->UserData = reinterpret_cast<ULONG_PTR>(ctx);
  return 1;
}

static LONG DocumentSheetInitRest(DriverContext *ctx, PPROPSHEETUI_INFO info, const DOCUMENTPROPERTYHEADER *header,
                                  bool applies) {
  WorkArea *work = ctx->work;
  ApplyLocaleCountryDefaults(ctx);
  // The trays were applied before the merge too, but the caller's devmode has been merged in
  // since, so they are applied once more. The copy then holds the settings as the pages open, and
  // DocumentSheetCancel goes back to it.
  if (applies) {
    ApplyDeviceDefaultTrays(ctx);
    if (work->deviceTraysSnapshot != nullptr)
      std::memcpy(work->deviceTraysSnapshot, ctx->settings, GetSettingsBlockSize());
  }
  StoreCaller(ctx, header);
  work->sheetHostCallback = info->pfnComPropSheet;
  work->sheetHandle = info->hComPropSheet;
  work->applied = 0;
  work->sheetFlags &= ~KORV_SHEET_DEVICE;
  // The snapshot hangs on the work area, so it has to be freed before the context is released.
  if (GetSheetLinks().addPropertyPages(ctx, SHEET_KIND_DOCUMENT) < 0) {
    FreeSnapshot(ctx);
    info->UserData = 0;
    ReleaseContext(ctx);
    return -1;
  }
  return 1;
}

static void DocumentSheetCommit(DriverContext *ctx, bool applies) {
  SheetLinks links = GetSheetLinks();
  // Opened even when the job-code kind is off, because the user code is read back through this
  // session in either case.
  links.openJobCodeSession(ctx);
  if (KindOn(ctx, FEATURE_KIND_JOB_CODE)) {
    links.writeJobCodeItems(ctx, MASK_DOCUMENT);
    // Bit 1 stands for the user name and bit 2 for the password. With 3, nothing more is done;
    // with 1, the password is emptied and written; with 2, the user name is deleted and emptied;
    // with 0, the whole document mask is written instead.
    DWORD present = GetAuthStringsPresent(ctx, 3);
    if (present != 0) {
      if ((present & 1) == 0) {
        links.deleteJobCodeItem(ctx, JOB_CODE_ITEM_USER_NAME);
        SetItemString(ctx, FindItemById(ctx, kWdmAuthenticationUserName), u"");
      }
      if ((present & 2) == 0) {
        SetItemString(ctx, FindItemById(ctx, kWdmAuthenticationPassword), u"");
        links.writeJobCodeItems(ctx, MASK_PASSWORD);
      }
    } else {
      links.writeJobCodeItems(ctx, MASK_DOCUMENT_ALL);
    }
  }
  links.readJobCodeItems(ctx, MASK_USER_CODE);
  links.closeJobCodeSession(ctx);
  // A sheet opened without DM_UPDATE or DM_COPY, say with DM_PROMPT alone (0x4), has nowhere to
  // deliver its settings, so the commit is left out. The trays are still marked and the device
  // items still saved if asked.
  if ((ctx->work->lastDocPropsMode & (DM_UPDATE | DM_COPY)) != 0) CommitDocumentSettings(ctx);
  if (applies) MarkDeviceTraysApplied(ctx);
  SaveDeviceItemsWhenAsked(ctx);
}

// DESTROY without OK: an apply commit on NT 5 or later, or the device trays applied at the
// opening, still count as OK (the trays' block as it was when the pages opened).
static void DocumentSheetCancel(DriverContext *ctx, PPROPSHEETUI_INFO info, bool applies) {
  WorkArea *work = ctx->work;
  // The apply has already committed the settings, so only the mark and the OK answer remain.
  if (IsNt5OrLater() && work->applied != 0) {
    if (applies) MarkDeviceTraysApplied(ctx);
    TellHostOk(info);
  } else if (applies) {
    // Copying the snapshot back discards the user's edits before the commit, so that only the
    // state at the opening, trays included, is saved.
    if (work->deviceTraysSnapshot != nullptr) std::memcpy(ctx->settings, work->deviceTraysSnapshot, GetSettingsBlockSize());
    CommitDocumentSettings(ctx);
    MarkDeviceTraysApplied(ctx);
    TellHostOk(info);
  } else {
    info->Result = CPSUI_CANCEL;
  }
}

static LONG DocumentSheetReason(EntryFrame *frame, PPROPSHEETUI_INFO info, LPARAM lParam,
                                DOCUMENTPROPERTYHEADER *header) {
  if (frame->userCheckRun && !frame->userCheckOk) return -1;
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    LONG init = DocumentSheetInit(frame, info, header);
    if (init < 0) return init;
  }
  DriverContext *ctx = reinterpret_cast<DriverContext *>(info->UserData);
  if (ctx == nullptr) return -1;
  // Taken before the switch, so that INIT, commit and cancel all work with one answer for this
  // callback.
  const bool applies = SheetAppliesDeviceTrays(ctx) != FALSE;
  // Stands ahead of the switch, so the card-authentication setting is renewed at every callback,
  // including the DESTROY whose commit follows. It needs the prompt mode and an active
  // authentication mode.
  if ((BUILD_OPTION_WORD & BUILD_OPTION_JOB_CODE) != 0 && KindOn(ctx, FEATURE_KIND_JOB_CODE) &&
      (header->fMode & DM_PROMPT) != 0 && GetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, nullptr) != 0) {
    SetSettingValue(ctx, kQdmFuncSelectCardAuthentication, GetSheetLinks().queryCardAuthentication(ctx) ? 1 : 0);
  }
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: return DocumentSheetInitRest(ctx, info, header, applies);
    case PROPSHEETUI_REASON_GET_INFO_HEADER: FillInfoHeader(lParam, header->pszPrinterName); return 1;
    case PROPSHEETUI_REASON_DESTROY:
      if (ctx->work->okPressed == 1) {
        DocumentSheetCommit(ctx, applies);
        TellHostOk(info);
      } else {
        DocumentSheetCancel(ctx, info, applies);
      }
      // Comes after the cancel step, which may still copy from the snapshot, and before the
      // release of the context that leads to it.
      FreeSnapshot(ctx);
      info->UserData = 0;
      ReleaseContext(ctx);
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT: return SetResult(info, lParam);
    case PROPSHEETUI_REASON_GET_ICON: return -1;
    default: return 1;
  }
}

// Serves two kinds of call. With an info block it is a sheet callback and the header comes from
// lParamInit; without one, lParam itself is the header and the request is answered without any
// page.
LONG CALLBACK DrvDocumentPropertySheetsBody(PPROPSHEETUI_INFO info, LPARAM lParam) {
  DOCUMENTPROPERTYHEADER *header =
      reinterpret_cast<DOCUMENTPROPERTYHEADER *>(info != nullptr ? info->lParamInit : lParam);
  if (header == nullptr) return -1;
  EntryFrame frame;
  if (info == nullptr) {
    DWORD options = FRAME_POSTPONE_CHECK;
    // A mere size request returns from ProcessDevmodeNoUi before the printer or driver info is
    // touched, so fetching them is skipped.
    if (header->fMode == 0 || header->pdmOut == nullptr) options |= FRAME_SKIP_INFO;
    if (!EnterFrame(&frame, FRAME_DOCUMENT_NO_UI, header->hPrinter, options)) return -1;
    LONG result = frame.userCheckRun && !frame.userCheckOk
                      ? -1
                      : ProcessDevmodeNoUi(header, frame.printerInfo, frame.driverInfo, frame.nameChanged);
    LeaveFrame(&frame);
    return result;
  }
  if (!EnterFrame(&frame, FRAME_DOCUMENT_SHEETS, header->hPrinter, FRAME_POSTPONE_CHECK)) return -1;
  LONG result = DocumentSheetReason(&frame, info, lParam, header);
  LeaveFrame(&frame);
  return result;
}

// ---- Without a sheet ----

LONG ProcessDevmodeNoUi(DOCUMENTPROPERTYHEADER *header, const PRINTER_INFO_2W *printerInfo,
                        const DRIVER_INFO_3W *driverInfo, BOOL nameChanged) {
  // Three kinds of answer: the needed size in bytes for a size request, 1 on success and -1 on
  // failure. cbOut is filled in before the mode is looked at, so it holds the size in every case
  // with a header.
  if (header == nullptr) return -1;
  header->cbOut = GetDevmodeTotalSize();
  if (header->fMode == 0 || header->pdmOut == nullptr) return static_cast<LONG>(header->cbOut);
  HANDLE printer = header->hPrinter;
  DriverContext *ctx =
      CreateContextWithKey(printer, printer, nullptr, CTX_MODE_DOC_PROPS, header->fMode, printerInfo, driverInfo);
  if (ctx == nullptr) return -1;
  if (ctx->model == nullptr) {
    ReleaseContextWithMode(ctx, CTX_RELEASE_DESTROY);
    return -1;
  }
  PrepareContextDevmode(ctx);
  StoreCaller(ctx, header);
  // Without DM_MODIFY the caller's input is not there to be read (DocumentProperties
  // contract): the output is built from the context's settings alone.
  if ((header->fMode & DM_MODIFY) == 0) ctx->work->callerInDevmode = nullptr;
  if (nameChanged) HandlePrinterRename(ctx);
  if (IsFeatureBitSet(FEATURE_BIT_CONFIG_SERVER)) SyncFromConfigServer(ctx, printerInfo, driverInfo);
  // Unlike the sheets, this path can be entered without printer info, and the user's settings are
  // then left alone.
  if (nameChanged && printerInfo != nullptr && !EnsureUserSettings(printer, 1, printerInfo, driverInfo)) {
    ReleaseContext(ctx);
    return -1;
  }
  SetUserDefaultFlags(ctx, header->fMode);
  SetDmNoPermissionFlag(ctx, (header->fMode & DM_NOPERMISSION) != 0 ? 1u : 0u);
  SetDmServerPrinterFlag(ctx, IsServerPrinter(ctx) ? 1u : 0u);
  DocumentFlags flags = SetAndRememberAddOns(ctx);
  // Without DM_MODIFY or without an input devmode there is nothing to merge, and the output comes
  // from the context's own settings.
  if ((header->fMode & DM_MODIFY) != 0 && header->pdmIn != nullptr) {
    if (!MergeDevmode(ctx, reinterpret_cast<const BYTE *>(header->pdmIn), header->fMode | SHEET_MERGE_NO_UI)) {
      ReleaseContext(ctx);
      return -1;
    }
    // Needed only after a merge, so it stays inside this branch.
    RestoreAfterMerge(ctx, flags);
  }
  if ((header->fMode & (DM_UPDATE | DM_COPY)) != 0) WriteCallerDevmode(ctx);
  ReleaseContext(ctx);
  return 1;
}

// Loads compstui.dll by its full path in the system folder and finds the entry point by name. A
// missing path, library or entry gives -1. The callbacks run inside the `run` call, so the library
// may be freed only after it returns.
LONG CallCommonPropertySheetUI(HWND owner, PFNPROPSHEETUI callback, LPARAM lParam, DWORD *result) {
  WCHAR path[MAX_PATH] = {};
  if (BuildPathInSystemDir(path, MAX_PATH, u"compstui.dll") == nullptr || path[0] == 0) return -1;
  HMODULE host = LoadLibraryW(path);
  if (host == nullptr) return -1;
  PFNCOMMONPROPERTYSHEETUIW run =
      reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(host, "CommonPropertySheetUIW"));
  LONG answer = run != nullptr ? run(owner, callback, lParam, result) : -1;
  FreeLibrary(host);
  return answer;
}

// The header is a local variable, and its address reaches the callbacks through the host, so it is
// valid only while the host call runs.
LONG RunDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, PDEVMODEW out, PDEVMODEW in, DWORD mode,
                           const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo) {
  DOCUMENTPROPERTYHEADER header = {};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pszPrinterName = deviceName;
  header.pdmIn = in;
  header.pdmOut = out;
  header.cbOut = 0;
  header.fMode = mode;
  // Without DM_PROMPT no host is started. The name is passed as changed every time, so this path
  // always goes through the rename handling and, given printer info, the check of the user's
  // settings.
  if ((mode & DM_PROMPT) == 0) return ProcessDevmodeNoUi(&header, printerInfo, driverInfo, TRUE);
  DWORD result = 0;
  LONG ran = CallCommonPropertySheetUI(owner, DrvDocumentPropertySheetsBody, reinterpret_cast<LPARAM>(&header), &result);
  // A host that failed gives -1; otherwise the sheet's own result counts, CPSUI_OK (1) or
  // CPSUI_CANCEL (0) as set at DESTROY.
  return ran < 0 ? -1 : static_cast<LONG>(result);
}

// The frame without the required fetch around RunDocumentProperties (its per-user check's
// answer is not used); the body's own result.
static LONG FramedDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, PDEVMODEW out, PDEVMODEW in,
                                     DWORD mode) {
  EntryFrame frame;
  EnterFrame(&frame, FRAME_DOCUMENT_PROPERTIES, printer, 0);
  LONG result = RunDocumentProperties(owner, printer, deviceName, out, in, mode, frame.printerInfo, frame.driverInfo);
  LeaveFrame(&frame);
  return result;
}

LONG DrvDocumentPropertiesBody(HWND owner, HANDLE printer, LPWSTR deviceName, PDEVMODEW out, PDEVMODEW in,
                               DWORD mode) {
  // Mode 0 or a missing output buffer is a request for the buffer size, answered without entering
  // a frame.
  if (mode == 0 || out == nullptr) return static_cast<LONG>(GetDevmodeTotalSize());
  LONG result = FramedDocumentProperties(owner, printer, deviceName, out, in, mode);
  // The sheet's numbers become dialog answers: 1 gives IDOK (1), 0 gives IDCANCEL (2), and a
  // negative value passes through as the error.
  if (result > 0) return IDOK;
  return result == 0 ? IDCANCEL : result;
}

// ADVANCED_MODE includes DM_PROMPT, so with an output buffer this always opens the sheet. Cancel
// and failure both come back as 0.
LONG DrvAdvancedDocumentPropertiesBody(HWND owner, HANDLE printer, LPWSTR deviceName, PDEVMODEW out, PDEVMODEW in) {
  if (out == nullptr) return static_cast<LONG>(GetDevmodeTotalSize());
  return FramedDocumentProperties(owner, printer, deviceName, out, in, ADVANCED_MODE) > 0 ? 1 : 0;
}

BOOL PrinterPropertiesBody(HWND owner, HANDLE printer) {
  DEVICEPROPERTYHEADER header = {};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pszPrinterName = nullptr;
  DWORD permission = 1;
  // The device sheets take the user's rights from this flag alone. A refused probe write opens
  // them with the no-permission flag set and mayChangeDeviceSettings at 0.
  if (!WritePermissionProbe(printer, &permission, sizeof permission)) header.Flags |= DPS_NOPERMISSION;
  DWORD result = 1;
  LONG ran = CallCommonPropertySheetUI(owner, DrvDevicePropertySheetsBody, reinterpret_cast<LPARAM>(&header), &result);
  // A host that did not run reports nothing: no success.
  if (ran < 0) return FALSE;
  // CPSUI_CANCEL is 0, so a cancelled sheet reports FALSE, and any other result counts as success.
  return result != 0 ? TRUE : FALSE;
}
