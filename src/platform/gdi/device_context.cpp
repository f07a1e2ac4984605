// Printer device and information contexts of the stand-in GDI, and the escapes sent to
// them, recorded for the tests (no driver stands behind these contexts).
#include <cstring>
#include <map>
#include <mutex>

#include "gdi/gdi_internal.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform_test/machine_setup.h"
#include "spooler/spool_internal.h"

namespace {

// Keeps a table of printer contexts keyed by made-up handle values, and a log of the escapes sent
// to them. CreateDCW and CreateICW look the printer up and add an entry, ExtEscape finds the entry
// and appends to the log, and DeleteDC removes the entry. The korvsetup functions read the log and
// the stored devmode back. Table, handle counter and log share one mutex; display contexts live
// elsewhere, behind korvplat::GdiLock.
struct DeviceContext {
  std::u16string device;
  std::vector<uint8_t> devmode;
  bool information = false;
};

struct GdiState {
  std::mutex lock;
  std::map<uintptr_t, DeviceContext> contexts;
  // Moves on by 8 for each context and is not wound back by DeleteDC, so a stale handle does not
  // match a newer context: 0x70000, then 0x70008.
  uintptr_t next = 0x70000;
  std::vector<korvsetup::RecordedEscape> escapes;
};

GdiState &State() {
  static GdiState *state = new GdiState;  // lives to the end of the process
  return *state;
}

HDC NewContext(LPCWSTR device, const DEVMODEW *devmode, bool information) {
  korvplat::PrinterRecord printer;
  if (device == nullptr || device[0] == 0 || !korvplat::LoadPrinterRecord(device, &printer)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  DeviceContext dc;
  // The name comes from the printer record, not from the caller's string, and is what recorded
  // escapes carry.
  dc.device = printer.name;
  dc.information = information;
  if (devmode != nullptr) {
    // dmSize must reach at least to the end of dmFields. The driver's private bytes follow the
    // public part, so dmSize 220 with dmDriverExtra 100 copies 320 bytes.
    size_t size = devmode->dmSize >= offsetof(DEVMODEW, dmFields) + sizeof(DWORD)
                      ? static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra
                      : 0;
    if (size == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    const uint8_t *p = reinterpret_cast<const uint8_t *>(devmode);
    dc.devmode.assign(p, p + size);
  }
  // Locked only after all checks have passed, so a refused call uses up no handle value.
  GdiState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  uintptr_t value = s.next;
  s.next += 8;
  s.contexts[value] = dc;
  return reinterpret_cast<HDC>(value);
}

// Driver "DISPLAY" (any case) names the display rather than a printer.
bool IsDisplay(LPCWSTR driver) {
  static const char kDisplay[] = "display";
  if (driver == nullptr) return false;
  // Eight steps cover the seven letters and the terminating null, so "DISPLAY1" fails on the last
  // step and a shorter name stops at its own null.
  for (int i = 0; i < 8; ++i) {
    char16_t c = driver[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(kDisplay[i])) return false;
  }
  return true;
}

}  // namespace

KORVAPI HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW *devmode) {
  if (IsDisplay(driver)) return korvplat::CreateDisplayContext();
  return NewContext(device, devmode, false);
}

KORVAPI HDC WINAPI CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW *devmode) {
  if (IsDisplay(driver)) return korvplat::CreateDisplayContext();
  return NewContext(device, devmode, true);
}

KORVAPI BOOL WINAPI DeleteDC(HDC dc) {
  {
    // This lock is released before the printer table's lock is taken, so the two are not held
    // together here.
    std::lock_guard<std::mutex> guard(korvplat::GdiLock());
    if (korvplat::RemoveContext(dc)) return TRUE;
  }
  GdiState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // The handle leaves the table at the first delete; deleting it again fails with
  // ERROR_INVALID_HANDLE.
  if (s.contexts.erase(reinterpret_cast<uintptr_t>(dc)) != 1) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

KORVAPI int WINAPI ExtEscape(HDC dc, int escape, int inputSize, LPCSTR input, int outputSize, LPSTR output) {
  if (inputSize < 0 || outputSize < 0 || (input == nullptr && inputSize > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  GdiState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.contexts.find(reinterpret_cast<uintptr_t>(dc));
  if (it == s.contexts.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  korvsetup::RecordedEscape e;
  e.device = it->second.device;
  e.escape = escape;
  if (inputSize > 0) e.input.assign(reinterpret_cast<const uint8_t *>(input),
                                    reinterpret_cast<const uint8_t *>(input) + inputSize);
  // A null output buffer counts as size 0, whatever size was passed.
  e.outputSize = output != nullptr ? outputSize : 0;
  s.escapes.push_back(e);
  // Nothing is written to output: a call that asks for data gets 0, any other gets 1.
  return e.outputSize > 0 ? 0 : 1;
}

namespace korvsetup {

std::vector<RecordedEscape> RecordedEscapes() {
  GdiState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.escapes;
}

void ClearRecordedEscapes() {
  GdiState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.escapes.clear();
}

// Either out pointer may be null. On false neither is touched, and devmode comes back empty if the
// context was created without one.
bool GetDcDevmode(HDC dc, std::u16string *device, std::vector<uint8_t> *devmode) {
  GdiState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.contexts.find(reinterpret_cast<uintptr_t>(dc));
  if (it == s.contexts.end()) return false;
  if (device != nullptr) *device = it->second.device;
  if (devmode != nullptr) *devmode = it->second.devmode;
  return true;
}

}  // namespace korvsetup
