// The library's attach and detach, the entry frame with its departure table, and the two
// host-process workarounds.
#include "entry_frame.h"

#include "context/process_attach.h"
#include "context/user_check.h"
#include "controls/control_types.h"
#include "drawing/previews.h"
#include "modules/modules.h"
#include "modules/colour_profiles_pages.h"
#include "modules/custom_size_pages.h"
#include "modules/font_substitution_pages.h"
#include "modules/chapters_pages.h"
#include "modules/installed_options_pages.h"
#include "modules/job_options_pages.h"
#include "modules/presets_page.h"
#include "modules/settings_lock_pages.h"
#include "modules/watermarks_pages.h"
#include "pages/page_hook.h"
#include "pages/page_seams.h"
#include "pages/sub_dialogs.h"
#include "persistence/csr_cleanup.h"
#include "persistence/preset_refresh.h"
#include "services/core_build.h"
#include "services/data_folders.h"
#include "services/memory.h"
#include "services/spooler_info.h"
#include "settings/module_dispatch.h"

// Registers the library's page code with the core and brackets the work of the exports. On attach
// UiDllMain starts the core and hands it the hooks, services and page handlers; on detach it
// withdraws them before the core goes down. EnterFrame finds the export's row in the departure
// table and collects printer data and check results into the caller's EntryFrame. The body then
// reads that frame, and LeaveFrame runs the clean-up that still needs the data before freeing it.
// The module handle below is the one variable written here after load.
static HINSTANCE g_module = nullptr;

// The installation-time dialogs of the preset refresh, run with no opener.
static void RunPresetSubDialog(DriverContext *ctx, DWORD kind, DWORD pageId, LPARAM parameter) {
  (void)parameter;
  // The null owner means that dialogs started through this runner have no parent window.
  RunSubDialog(ctx, kind, static_cast<WORD>(pageId), nullptr);
}

// The page operations the modules call, through the page seams so that tests' answers apply.
static void ServiceRefreshPage(DriverContext *ctx, Page *page, DWORD full) { GetPageSeams().refreshPage(ctx, page, full); }
static INT ServiceRunSubDialog(DriverContext *ctx, DWORD kind, WORD dialogId, HWND owner) {
  return GetPageSeams().runSubDialog(ctx, kind, dialogId, owner);
}
static INT ServiceApplyControlChange(DriverContext *ctx, Page *page, Control *control, ULONGLONG value, DWORD setFirst) {
  return GetPageSeams().applyControlChange(ctx, page, control, value, setFirst);
}
static INT ServiceApplyRuleTransact(DriverContext *ctx, Page *page, const void *feature, LONG builtInFunc) {
  return GetPageSeams().applyRuleTransact(ctx, page, feature, builtInFunc);
}
static INT ServiceShowRuleAlert(DriverContext *ctx, Page *page, const void *feature) {
  return GetPageSeams().showRuleAlert(ctx, page, feature);
}
// The initialisers are positional, so their order must follow the fields of ModulePageServices.
// The table is static because SetModulePageServices receives its address, which has to stay valid
// until detach withdraws it.
static const ModulePageServices kPageServices = {ServiceRefreshPage,        ServiceRunSubDialog,
                                                 DispatchControlCommand,    ServiceApplyControlChange,
                                                 ServiceApplyRuleTransact, RefreshPresetControls,
                                                 ServiceShowRuleAlert};

BOOL UiDllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = module;
    // The build is selected before CoreProcessAttach, so the core already has the selection when
    // it attaches.
    SelectCoreBuild(CORE_BUILD_UI);
    CoreProcessAttach();
    SetBuiltInPageHook(RunBuiltInPageHook);
    SetPresetSubDialogRunner(RunPresetSubDialog);
    SetModulePageServices(&kPageServices);
    SetGraphicPreviewPainter(PaintGraphicPreviews);
    // Page handlers are registered by module record number, with 0 used for the presets page. Each
    // registration in this branch has a matching null call in the detach branch; a new one needs
    // its pair there too.
    SetModulePageCommand(0, OnPresetsPageCommand);
    SetModulePageCommand(WATERMARK_MODULE_RECORD, OnWatermarkPageCommand);
    SetModulePageCommand(COLOUR_PROFILES_MODULE_RECORD, OnColourProfilesPageCommand);
    SetModulePageCommand(CUSTOM_SIZE_MODULE_RECORD, OnCustomSizePageCommand);
    SetModulePageCommand(FONT_SUBSTITUTION_MODULE_RECORD, OnFontSubstitutionPageCommand);
    SetModulePageCommand(SETTINGS_LOCK_MODULE_RECORD, OnSettingsLockPageCommand);
    SetModulePageCommand(JOB_OPTIONS_MODULE_RECORD, OnJobOptionsPageCommand);
    SetModulePageCommand(CHAPTERS_MODULE_RECORD, OnChaptersPageCommand);
    SetChapterDialogRequest(OnChapterDialogRequest);
    SetModulePageCommand(TRAY_OPTIONS_MODULE_RECORD, OnTrayOptionsPageCommand);
  } else if (reason == DLL_PROCESS_DETACH) {
    // Hooks are withdrawn before CoreProcessDetach, so that the core is not left holding pointers
    // into this library while it shuts down.
    SetPresetSubDialogRunner(nullptr);
    SetModulePageServices(nullptr);
    SetGraphicPreviewPainter(nullptr);
    SetModulePageCommand(0, nullptr);
    SetModulePageCommand(WATERMARK_MODULE_RECORD, nullptr);
    SetModulePageCommand(COLOUR_PROFILES_MODULE_RECORD, nullptr);
    SetModulePageCommand(CUSTOM_SIZE_MODULE_RECORD, nullptr);
    SetModulePageCommand(FONT_SUBSTITUTION_MODULE_RECORD, nullptr);
    SetModulePageCommand(SETTINGS_LOCK_MODULE_RECORD, nullptr);
    SetModulePageCommand(JOB_OPTIONS_MODULE_RECORD, nullptr);
    SetModulePageCommand(CHAPTERS_MODULE_RECORD, nullptr);
    SetChapterDialogRequest(nullptr);
    SetModulePageCommand(TRAY_OPTIONS_MODULE_RECORD, nullptr);
    SetBuiltInPageHook(nullptr);
    CoreProcessDetach();
  }
  return TRUE;
}

HINSTANCE GetUiModuleHandle(void) { return g_module; }

// ---- The departure table ----

static const FrameDeparture kDepartures[] = {
    // export                  PRINTER_INFO_2 required  name change  check flags  check fails  failure
    {FRAME_DEVICE_SHEETS, TRUE, TRUE, 1, TRUE, -1},
    {FRAME_DOCUMENT_SHEETS, TRUE, TRUE, 1, TRUE, -1},
    {FRAME_DOCUMENT_NO_UI, TRUE, TRUE, 1, TRUE, -1},
    {FRAME_DOCUMENT_PROPERTIES, FALSE, FALSE, 1, FALSE, -1},
    {FRAME_DOCUMENT_EVENT, FALSE, FALSE, 1, FALSE, -1},
    {FRAME_DEVICE_CAPABILITIES, TRUE, TRUE, 0, TRUE, -1},
    {FRAME_DEV_QUERY_PRINT, FALSE, FALSE, 1, FALSE, TRUE},
};
// Adding an export to the enum without a row stops the build here. The check counts rows and does
// not compare their kinds, so a duplicated row would pass.
static_assert(sizeof(kDepartures) / sizeof(kDepartures[0]) == FRAME_EXPORT_COUNT, "one row per export");

// Searches by kind, so the order of the rows does not matter. The result points into the static
// table and must not be freed; a value outside the table, such as FRAME_EXPORT_COUNT, gives null.
const FrameDeparture *GetFrameDeparture(DWORD exportKind) {
  for (const FrameDeparture &row : kDepartures)
    if (row.exportKind == exportKind) return &row;
  return nullptr;
}

DWORD GetFrameDepartureCount(void) { return FRAME_EXPORT_COUNT; }

// ---- The frame ----

BOOL EnterFrame(EntryFrame *frame, DWORD exportKind, HANDLE printer, DWORD options) {
  if (frame == nullptr) return FALSE;
  *frame = EntryFrame{};
  frame->row = GetFrameDeparture(exportKind);
  frame->printer = printer;
  // The frame has been reset by now and its row is null, so there is no failure value to read
  // after this return.
  if (frame->row == nullptr) return FALSE;
  frame->directoryFlag = IsNotDsPublishedName(printer);
  // With no information fetched, csrFlag stays FALSE. LeaveFrame then has just the directory
  // clean-up to consider, unless FetchFramePrinterInfoLate sets csrFlag in between.
  if ((options & FRAME_SKIP_INFO) != 0) {
    frame->closing = TRUE;
    return TRUE;
  }
  if ((options & FRAME_LATE_INFO) == 0) {
    frame->printerInfo = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    // This return comes before closing is set, so a later LeaveFrame does no clean-up. Rows that
    // do not require the information, such as FRAME_DOCUMENT_EVENT, carry on with a null
    // printerInfo.
    if (frame->printerInfo == nullptr && frame->row->printerInfoRequired) return FALSE;
  }
  frame->driverInfo = static_cast<DRIVER_INFO_3W *>(GetPrinterDriverInfo(printer, 3));
  frame->csrFlag = frame->printerInfo != nullptr && IsCsrPrinterName(printer, frame->printerInfo);
  if (frame->row->nameChangeFlag) frame->nameChanged = IsPrinterRenamed(printer, frame->printerInfo);
  frame->closing = TRUE;
  // The check is left out when both conditions hold: the printer was renamed and the caller asked
  // to postpone. Rows without nameChangeFlag keep nameChanged FALSE from the reset, so their check
  // runs here whatever the option says.
  if (!(frame->nameChanged && (options & FRAME_POSTPONE_CHECK) != 0)) {
    frame->userCheckRun = TRUE;
    // A failed check does not make EnterFrame return FALSE. It is recorded in userCheckOk, and the
    // row's checkFailureCounts tells the caller whether to fail the call.
    frame->userCheckOk = EnsureUserSettings(printer, frame->row->checkFlags, frame->printerInfo, frame->driverInfo);
  }
  return TRUE;
}

void FetchFramePrinterInfoLate(EntryFrame *frame) {
  // An existing copy is kept, because overwriting the pointer would leak it.
  if (frame == nullptr || frame->printerInfo != nullptr) return;
  frame->printerInfo = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(frame->printer, 2));
  // EnterFrame left this flag FALSE for want of the information, so it is worked out again here. A
  // failed fetch leaves it FALSE, and nameChanged is not recomputed.
  frame->csrFlag = frame->printerInfo != nullptr && IsCsrPrinterName(frame->printer, frame->printerInfo);
}

void LeaveFrame(EntryFrame *frame) {
  if (frame == nullptr) return;
  if (frame->closing) {
    // The directory test takes precedence, so at most one of the two clean-ups runs. Both take
    // printerInfo, which is why the frees come afterwards.
    if (frame->directoryFlag) CleanupCsrFiles(frame->printer, frame->printerInfo);
    else if (frame->csrFlag) CleanupCsrUserValues(frame->printer, frame->printerInfo);
  }
  // After the frees the whole frame is reset, so a second LeaveFrame finds closing FALSE and null
  // pointers and does nothing.
  FreeIfNotNull(frame->printerInfo);
  FreeIfNotNull(frame->driverInfo);
  *frame = EntryFrame{};
}

// ---- Host-process workarounds ----

#define CLASS_NAME_CHARS 48

void RestoreClassWindowProcs(DriverContext *ctx, HWND window) {
  (void)ctx;
  if (FindWindowW(u"Vektorix 8.0", nullptr) == nullptr && FindWindowW(u"Vektorix 9.0", nullptr) == nullptr) return;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR className[CLASS_NAME_CHARS + 1] = {};
    // A class name longer than 48 characters arrives cut short, and the lookup below then works on
    // the shortened name.
    if (GetClassNameW(child, className, CLASS_NAME_CHARS + 1) == 0) continue;
    WNDCLASSW info = {};
    // A null instance asks for classes defined by the system, so a child whose class the
    // application registered privately normally fails the lookup and keeps its procedure.
    if (!GetClassInfoW(nullptr, className, &info) || info.lpfnWndProc == nullptr) continue;
    SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(info.lpfnWndProc));
  }
}

BOOL IsExplorerProcess(void) {
  WCHAR *shell = static_cast<WCHAR *>(AllocZero(MAX_PATH * sizeof(WCHAR)));
  WCHAR *image = static_cast<WCHAR *>(AllocZero(MAX_PATH * sizeof(WCHAR)));
  BOOL result = FALSE;
  if (shell != nullptr && image != nullptr) {
    BuildPathInWindowsDir(shell, MAX_PATH, u"explorer.exe");
    DWORD n = GetModuleFileNameW(nullptr, image, MAX_PATH);
    // A return of MAX_PATH means the path was truncated, so it is rejected. An empty shell path is
    // rejected as well, and a failed allocation above leaves the answer FALSE.
    result = n != 0 && n < MAX_PATH && shell[0] != 0 && lstrcmpiW(shell, image) == 0;
  }
  FreeIfNotNull(shell);
  FreeIfNotNull(image);
  return result;
}
