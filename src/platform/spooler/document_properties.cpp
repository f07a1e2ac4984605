// DocumentPropertiesW of the stand-in spooler: the printer's stored default DEVMODE by size
// or copy, with a count of the calls for tests.
#include <atomic>
#include <cstring>
#include <memory>

#include "kernel/last_error.h"
#include "platform/kernel.h"
#include "platform/spooler.h"
#include "platform_test/spooler_controls.h"
#include "spooler/spool_internal.h"

namespace {
// Shared by DocumentPropertiesW and the two test functions at the end; atomic so that calls on
// different threads are not lost.
std::atomic<int> g_documentPropertiesCalls{0};
}

KORVAPI LONG WINAPI DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW out,
                                        PDEVMODEW in, DWORD mode) {
  (void)window;
  (void)deviceName;
  (void)in;
  // Counted before the handle check, so failed calls and size queries count too.
  g_documentPropertiesCalls.fetch_add(1);
  korvplat::PrinterHandleInfo info;
  if (!korvplat::GetPrinterHandleInfo(printer, &info)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  std::shared_ptr<const korvplat::PrinterRecord> record = korvplat::SharedPrinterRecord(info.name);
  // The upper limit keeps the size positive once cast to LONG, where -1 means failure.
  if (record == nullptr || !record->hasDevmode || record->devmode.empty() || record->devmode.size() > 0x7FFFFFFFu) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return -1;
  }
  if (mode == 0) return static_cast<LONG>(record->devmode.size());
  if ((mode & DM_OUT_BUFFER) != 0) {
    if (out == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    // No buffer size is passed in, so out must hold the byte count that a call with mode 0
    // returns.
    std::memcpy(out, record->devmode.data(), record->devmode.size());
  }
  // A mode without DM_OUT_BUFFER also ends here, with nothing copied.
  return 1;  // IDOK
}

KORVAPI int WINAPI KorvDocumentPropertiesCallCount(void) { return g_documentPropertiesCalls.load(); }

KORVAPI void WINAPI KorvClearDocumentPropertiesCalls(void) { g_documentPropertiesCalls.store(0); }
