// DrvPrinterEvent and its four bodies. Each body keeps the busy flag and the named mutex
// balanced through its one exit path.
#include "printer_events.h"

#include "context/context_cache.h"
#include "context/context_create.h"
#include "context/install_stamps.h"
#include "context/printer_init.h"
#include "context/template_context.h"
#include "context/user_check.h"
#include "devicelink/device_link.h"
#include "driver_description.h"
#include "persistence/batch_install.h"
#include "persistence/csr_cleanup.h"
#include "services/driver_mutex.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

#define CSR_CLEANUP_INITIALIZE 0u
#define CSR_CLEANUP_CONNECTION 1u

// Listed from strongest to weakest, because OpenPrinterWithFallback tries the rights in array
// order and keeps the first that is granted.
static const DWORD kAddRights[] = {PRINTER_ALL_ACCESS, PRINTER_READ};
static const DWORD kDeleteRights[] = {PRINTER_ALL_ACCESS, EVENT_SERVER_ALL_ACCESS, EVENT_PRINTER_ACCESS_USE};
static const DWORD kConnectionItems[] = {2, 3, 4, 5, 8, 9, 10};
static const DWORD kPrinterItems[] = {256, 257, 258};

HANDLE RevertToSpooler(void) { return RevertToPrinterSelf(); }

// A null token means that RevertToSpooler had no impersonation to hand back. Nothing is restored
// then and the answer is FALSE, which the event bodies ignore.
BOOL RestoreImpersonation(HANDLE token) { return token != nullptr ? ImpersonatePrinterClient(token) : FALSE; }

// The caller owns the handle and must close it. With kDeleteRights, for example, a refused
// PRINTER_ALL_ACCESS leads to a try with 0x000F0003, then with 0x8, and the loop ends at the first
// success.
HANDLE OpenPrinterWithFallback(LPCWSTR name, const DWORD *rights, DWORD count) {
  HANDLE printer = nullptr;
  for (DWORD i = 0; i < count && printer == nullptr; ++i) {
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, rights[i]};
    // The handle is reset after a refusal because the loop condition and the return value both
    // rely on null meaning "not open yet".
    if (!OpenPrinterW(const_cast<LPWSTR>(name), &printer, &defaults)) printer = nullptr;
  }
  return printer;
}

// Feature bit 7 of the description: the initialisation is bracketed by the named mutex.
static BOOL UsesInitMutex(void) {
  return IsFeatureBitSet(7);
}

// The client-side-rendering clean-up of `type` under the mutex (Vista or later).
static void CleanupCsrUnderMutex(HANDLE printer, PRINTER_INFO_2W **info, DWORD type) {
  if (!IsVistaOrLater()) return;
  if (*info == nullptr) *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  if (*info == nullptr) return;
  LockDriverMutex(nullptr);
  CleanupCsrEntries(printer, *info, FALSE, type);
  UnlockDriverMutex(nullptr);
}

// Runs with the impersonation already dropped by DrvPrinterEventBody. After the open, a failing
// step only turns `result` to FALSE instead of returning, so that the mutex, the busy flag, both
// info blocks and the handle are given back on the one way out.
BOOL OnAddConnection(LPCWSTR name) {
  HANDLE printer = OpenPrinterWithFallback(name, kAddRights, 2);
  if (printer == nullptr) return FALSE;
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  DRIVER_INFO_3W *driver = static_cast<DRIVER_INFO_3W *>(GetPrinterDriverInfo(printer, 3));
  BOOL result = TRUE;
  SetContextBusyFlag(1);
  // Asked once and kept, so that the lock and the unlock follow the same answer.
  const BOOL mutex = UsesInitMutex();
  if (mutex) LockDriverMutex(nullptr);
  if (!InitializePrinter(printer, nullptr, INIT_TYPE_CONNECTION, info, driver)) result = FALSE;
  if (mutex) UnlockDriverMutex(nullptr);
  SetContextBusyFlag(0);
  // Written after the busy flag is cleared and the mutex released, and also when the
  // initialisation has failed; `result` then stays FALSE whatever the stamp returns.
  if (!WriteInstallStamp(printer, 1, 0, info, driver)) result = FALSE;
  // The connection's per-user copy, as a first connection's check makes it: the shared
  // preset and quality files into the user's folder, the user's store brought up as for a new
  // user, then the shared store's preset and quality entries into it.
  if (result) {
    // The three steps run in this order and stop at the first failure. The last one reports
    // success as 0, unlike the two before it.
    if (!CopySharedPresetsToUser(printer) || !UpgradeUserSettings(printer, USER_STATE_NEW, info, driver) ||
        CopyBatchPresetsToUser(printer, info, driver) != 0)
      result = FALSE;
  }
  CleanupCsrUnderMutex(printer, &info, CSR_CLEANUP_CONNECTION);
  FreeIfNotNull(info);
  FreeIfNotNull(driver);
  ClosePrinter(printer);
  return result;
}

// Only a refused open gives FALSE. A context that can't be created skips the removal and still
// gives TRUE.
BOOL OnDeleteConnection(LPCWSTR name) {
  HANDLE printer = OpenPrinterWithFallback(name, kDeleteRights, 3);
  if (printer == nullptr) return FALSE;
  DriverContext *ctx = CreateContext(printer, printer, nullptr, CTX_MODE_UI);
  if (ctx != nullptr) {
    OpenJobCodeSession(ctx);
    SettingItem *userCode = FindItemById(ctx, kQdmUserCode);
    // The user code is emptied and the listed items are deleted between the opening and the
    // closing of the one job-code session.
    if (userCode != nullptr) SetItemString(ctx, userCode, u"");
    for (DWORD item : kConnectionItems) DeleteJobCodeItem(ctx, item);
    CloseJobCodeSession(ctx);
    LPWSTR store = GetUserStorePath(ctx);
    LPWSTR section = GetPrinterName(ctx);
    if (store != nullptr && section != nullptr) {
      // The printer's section in the user's store loses its batch-install mark and its recorded
      // driver version. Both need the store path and the section name, so either one missing skips
      // the pair.
      SetBatchInstallDone(store, section, 0);
      WriteIniString(section, u"DrvInstVersion", u"", store);
    }
    ReleaseContext(ctx);
  }
  ClosePrinter(printer);
  return TRUE;
}

// Needs full access and has no weaker fallback. The open and the two info reads happen under the
// caller's identity; the impersonation is dropped only afterwards, for the writing steps.
BOOL OnPrinterInitialize(LPCWSTR name) {
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(name), &printer, &defaults)) return FALSE;
  BOOL result = TRUE;
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  DRIVER_INFO_3W *driver = static_cast<DRIVER_INFO_3W *>(GetPrinterDriverInfo(printer, 3));
  HANDLE token = RevertToSpooler();
  SetContextBusyFlag(1);
  // A printer whose data already carries the batch-install mark is not initialised again, and
  // `result` stays TRUE. The same holds on NT 5 or later when a system batch section exists for
  // it.
  if (!IsBatchInstallDoneInPrinterData(printer)) {
    if (!IsNt5OrLater()) {
      result = InitializePrinter(printer, nullptr, INIT_TYPE_EVENT, info, driver);
      if (result) {
        // Cleared before the stamp is written, as in OnAddConnection. When the initialisation
        // fails, the flag stays set until the clearing at the end of the function, which every
        // path after the open reaches.
        SetContextBusyFlag(0);
        result = WriteInstallStamp(printer, 1, 0, info, driver);
      }
    } else if (!HasSystemBatchSectionForPrinter(printer)) {
      LockDriverMutex(nullptr);
      result = InitializePrinter(printer, nullptr, INIT_TYPE_EVENT, info, driver);
      UnlockDriverMutex(nullptr);
      if (result) {
        SetContextBusyFlag(0);
        result = WriteInstallStamp(printer, 1, 0, info, driver);
      }
    }
  }
  CleanupCsrUnderMutex(printer, &info, CSR_CLEANUP_INITIALIZE);
  RestoreImpersonation(token);
  FreeIfNotNull(info);
  FreeIfNotNull(driver);
  ClosePrinter(printer);
  SetContextBusyFlag(0);
  return result;
}

// Opens the printer as the caller and only then drops the impersonation, since DrvPrinterEventBody
// does not do it for this event. The token is given back before the handle is closed.
BOOL OnPrinterDelete(LPCWSTR name) {
  HANDLE printer = OpenPrinterWithFallback(name, kDeleteRights, 3);
  if (printer == nullptr) return FALSE;
  HANDLE token = RevertToSpooler();
  DriverContext *ctx = CreateContext(printer, printer, nullptr, CTX_MODE_UI);
  if (ctx != nullptr) {
    OpenJobCodeSession(ctx);
    for (DWORD item : kPrinterItems) DeleteJobCodeItem(ctx, item);
    CloseJobCodeSession(ctx);
    ReleaseContext(ctx);
  }
  RestoreImpersonation(token);
  ClosePrinter(printer);
  return TRUE;
}

// The connection events are bracketed here by dropping and restoring the impersonation, while the
// two printer events do this in their own bodies. The answers of the delete bodies are not passed
// on, so a failed deletion, like an event not listed here, reports TRUE.
BOOL DrvPrinterEventBody(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam) {
  (void)flags;
  (void)lParam;
  BOOL result = TRUE;
  HANDLE token = nullptr;
  switch (event) {
    case PRINTER_EVENT_ADD_CONNECTION:
      token = RevertToSpooler();
      result = OnAddConnection(printerName);
      RestoreImpersonation(token);
      break;
    case PRINTER_EVENT_DELETE_CONNECTION:
      token = RevertToSpooler();
      OnDeleteConnection(printerName);
      RestoreImpersonation(token);
      break;
    case PRINTER_EVENT_INITIALIZE:
      result = OnPrinterInitialize(printerName);
      break;
    case PRINTER_EVENT_DELETE:
      OnPrinterDelete(printerName);
      break;
    default:
      break;
  }
  return result;
}
