// korvhost entry's calls of the capability, print-check, event, conversion and upgrade
// exports: the user-interface library loaded through the printer's configuration file and
// one export called with records of their Windows sizes.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host_changes.h"
#include "host_command.h"
#include "host_errors.h"
#include "host_files.h"
#include "host_text.h"
#include "host_values.h"
#include "platform/driver_ui.h"
#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "platform_test/spooler_controls.h"
#include "ui_entry_calls.h"
#include "ui_library.h"

namespace {

// The reason a file was rejected goes out as a usage error here, so callers only have to turn
// false into exit code 2.
bool ReadDevmode(const char *path, std::vector<BYTE> *bytes) {
  std::string why;
  if (!HostReadDevmodeFile(path, offsetof(DEVMODEW, dmFields), bytes, &why)) {
    HostUsageError("entry", "%s", why.c_str());
    return false;
  }
  return true;
}

// Shows the answer both signed and in hex, because an export may return -1 through a DWORD:
// 0xFFFFFFFF prints as "-1 (0xFFFFFFFF)".
void PrintAnswer(const char *what, DWORD answer) {
  std::printf("%s: %ld (0x%08lX)\n", what, static_cast<long>(static_cast<LONG>(answer)),
              static_cast<unsigned long>(answer));
}

// Views one buffer as words, pairs, dwords or text, with the index choosing the view. The caller
// must keep count within what the buffer holds, since nothing here checks it. An index with no
// case prints nothing.
void PrintCapsOutput(DWORD index, DWORD count, const std::vector<BYTE> &out) {
  const WORD *words = reinterpret_cast<const WORD *>(out.data());
  const LONG *pairs = reinterpret_cast<const LONG *>(out.data());
  const DWORD *dwords = reinterpret_cast<const DWORD *>(out.data());
  const WCHAR *text = reinterpret_cast<const WCHAR *>(out.data());
  for (DWORD i = 0; i < count; ++i) {
    switch (index) {
      case DC_PAPERS:
      case DC_BINS:
        std::printf("  %u\n", static_cast<unsigned>(words[i]));
        break;
      case DC_PAPERSIZE:
      case DC_ENUMRESOLUTIONS:
        std::printf("  %ld x %ld\n", static_cast<long>(pairs[i * 2]), static_cast<long>(pairs[i * 2 + 1]));
        break;
      case DC_NUP:
        std::printf("  %lu\n", static_cast<unsigned long>(dwords[i]));
        break;
      case DC_BINNAMES:
        // Names sit in fixed fields of 24 characters, so bin 2 starts at character 48. Copying the
        // whole field and then cutting at the first null keeps a name that fills its field from
        // running into the next one.
        std::printf("  %s\n", HostUtf8(std::u16string(text + i * 24, 24).c_str()).c_str());
        break;
      case DC_PAPERNAMES:
      case DC_MEDIAREADY:
        std::printf("  %s\n", HostUtf8(std::u16string(text + i * 64, 64).c_str()).c_str());
        break;
      case DC_PERSONALITY:
        std::printf("  %s\n", HostUtf8(std::u16string(text, 32).c_str()).c_str());
        break;
      default:
        return;
    }
  }
}

// Asks twice: first with no output buffer to learn the count, then with a buffer sized from it.
// Without a devmode file the export gets a null devmode.
int RunCaps(UiLibrary &ui, DWORD index, std::vector<BYTE> &devmode) {
  auto caps = ui.Entry<PFN_DrvDeviceCapabilities>("entry", "DrvDeviceCapabilities");
  if (caps == nullptr) return 1;
  DEVMODEW *dm = devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW *>(devmode.data());
  const DWORD count = caps(ui.printer, ui.name.data(), index, nullptr, dm);
  PrintAnswer("DrvDeviceCapabilities", count);
  // Zero and -1 leave nothing to fetch, and an answer above 4096 is not treated as an entry count.
  // The limit also bounds the buffer below to 524352 bytes.
  if (count == 0 || count == 0xFFFFFFFFu || count > 4096) return 0;
  // 128 bytes hold the widest entry printed, a name of 64 two-byte characters. Three entries give
  // 3 * 128 + 64 = 448 bytes.
  std::vector<BYTE> out(static_cast<size_t>(count) * 128 + 64, 0);
  const DWORD filled = caps(ui.printer, ui.name.data(), index, out.data(), dm);
  // The smaller of the two answers is used, so a larger second answer cannot push the printing
  // past the buffer.
  PrintCapsOutput(index, filled < count ? filled : count, out);
  return 0;
}

void PrintPaper(const char *when, const DEVMODEW *dm) {
  std::printf("%s: dmFields 0x%08lX dmPaperSize %d dmPaperWidth %d dmPaperLength %d dmFormName \"%s\"\n", when,
              static_cast<unsigned long>(dm->dmFields), dm->dmPaperSize, dm->dmPaperWidth, dm->dmPaperLength,
              HostUtf8(std::u16string(dm->dmFormName, CCHFORMNAME).c_str()).c_str());
}

// The export gets a pointer to the same devmode that is printed before and after, so changes made
// in place show up as a difference between the two lines.
int RunQueryPrint(UiLibrary &ui, std::vector<BYTE> &devmode) {
  auto query = ui.Entry<PFN_DevQueryPrintEx>("entry", "DevQueryPrintEx");
  if (query == nullptr) return 1;
  DEVMODEW *dm = reinterpret_cast<DEVMODEW *>(devmode.data());
  PrintPaper("before", dm);
  // No buffer is offered for an error text, so a refusal shows only as FALSE.
  DEVQUERYPRINT_INFO info{sizeof(DEVQUERYPRINT_INFO), 1, ui.printer, dm, nullptr, 0, 0};
  std::printf("DevQueryPrintEx: %s\n", query(&info) ? "TRUE" : "FALSE");
  PrintPaper("after", dm);
  return 0;
}

int RunDocumentEvent(UiLibrary &ui, DWORD code) {
  auto event = ui.Entry<PFN_DrvDocumentEvent>("entry", "DrvDocumentEvent");
  if (event == nullptr) return 1;
  HDC dc = CreateDCW(nullptr, ui.name.c_str(), nullptr, nullptr);
  // Cleared after the device context is created, so that escapes sent while creating it are not
  // counted as the event's.
  korvsetup::ClearRecordedEscapes();
  std::printf("DrvDocumentEvent: %d\n", event(ui.printer, dc, static_cast<INT>(code), 0, nullptr, 0, nullptr));
  for (const korvsetup::RecordedEscape &e : korvsetup::RecordedEscapes())
    std::printf("escape %d: %zu bytes, output %d\n", e.escape, e.input.size(), e.outputSize);
  // The context may be null if creation failed; the event is still called with it, and only the
  // deletion is skipped.
  if (dc != nullptr) DeleteDC(dc);
  return 0;
}

int RunPrinterEvent(UiLibrary &ui, DWORD code) {
  auto event = ui.Entry<PFN_DrvPrinterEvent>("entry", "DrvPrinterEvent");
  if (event == nullptr) return 1;
  // What the event wrote, as init-printer shows it: printer data, then the stores' keys.
  const Snapshot before = Take(WatchedFiles(ui.printer));
  DataWrites writes;
  // The watcher holds a pointer to the local record, so it must be removed before this function
  // returns. Removing it right after the event also keeps later writes out of the list.
  KorvWatchPrinterData(&DataWrites::Seen, &writes);
  const BOOL result = event(ui.name.data(), static_cast<INT>(code), 0, 0);
  KorvWatchPrinterData(nullptr, nullptr);
  std::printf("DrvPrinterEvent: %s\n", result ? "TRUE" : "FALSE");
  PrintDataWrites(writes);
  PrintChanges(before, Take(WatchedFiles(ui.printer)));
  return 0;
}

// The size goes in as the room offered and comes back as whatever the export left there. A size of
// zero or less passes a null output, and then no file is written.
int RunConvert(UiLibrary &ui, DWORD mode, std::vector<BYTE> &in, const char *outPath, LONG size) {
  auto convert = ui.Entry<PFN_DrvConvertDevMode>("entry", "DrvConvertDevMode");
  if (convert == nullptr) return 1;
  std::vector<BYTE> out(size > 0 ? static_cast<size_t>(size) : 0, 0);
  // Reset so that the error printed below cannot be one left over from an earlier call.
  SetLastError(0);
  const BOOL result = convert(ui.name.data(), in.empty() ? nullptr : reinterpret_cast<PDEVMODEW>(in.data()),
                              out.empty() ? nullptr : reinterpret_cast<PDEVMODEW>(out.data()), &size, mode);
  // Taken before printing, which could itself change the last error.
  const DWORD error = GetLastError();
  std::printf("DrvConvertDevMode: %s, size %ld, last error %lu\n", result ? "TRUE" : "FALSE", static_cast<long>(size),
              static_cast<unsigned long>(error));
  if (result && !out.empty()) {
    std::ofstream file(outPath, std::ios::binary);
    // The returned size is trusted only when it lies inside the buffer. With 1236 bytes offered, a
    // returned 220 writes 220 bytes, while 2000 or 0 writes all 1236.
    const size_t written = size > 0 && static_cast<size_t>(size) < out.size() ? static_cast<size_t>(size) : out.size();
    file.write(reinterpret_cast<const char *>(out.data()), static_cast<std::streamsize>(written));
    if (!file) {
      std::fprintf(stderr, "korvhost entry: cannot write \"%s\"\n", outPath);
      return 1;
    }
  }
  return 0;
}

// After the call, reads four printer data values back to show what the printer now holds, whether
// or not the upgrade succeeded.
int RunUpgrade(UiLibrary &ui, DWORD level) {
  auto upgrade = ui.Entry<PFN_DrvUpgradePrinter>("entry", "DrvUpgradePrinter");
  if (upgrade == nullptr) return 1;
  DRIVER_UPGRADE_INFO_1 info{ui.name.data(), nullptr};
  SetLastError(0);
  const BOOL result = upgrade(level, reinterpret_cast<LPBYTE>(&info));
  std::printf("DrvUpgradePrinter: %s, last error %lu\n", result ? "TRUE" : "FALSE",
              static_cast<unsigned long>(GetLastError()));
  const char16_t *names[] = {u"SPLUserModePrinterDriver", u"DriverIniFileName", u"DriverGRFileName", u"DriverEDFileName"};
  for (const char16_t *n : names) {
    // One character longer than the size passed below and zeroed, so text that fills all MAX_PATH
    // characters still ends in a null.
    WCHAR value[MAX_PATH + 1] = {};
    DWORD type = 0, needed = 0;
    const DWORD r = GetPrinterDataW(ui.printer, n, &type, reinterpret_cast<LPBYTE>(value), sizeof(WCHAR) * MAX_PATH, &needed);
    // Printed straight: g++'s sanitizer build warns falsely of string assembly here.
    if (r == ERROR_SUCCESS) {
      std::printf("%s: \"%s\"\n", HostUtf8(n).c_str(), HostUtf8(value).c_str());
    } else {
      // Any failure to read lands here, not just a missing value.
      std::printf("%s: (none)\n", HostUtf8(n).c_str());
    }
  }
  return 0;
}

bool Number(const char *text, const char *what, DWORD *value) {
  if (HostParseDword(text, value)) return true;
  HostUsageError("entry", "%s \"%s\" is not a number", what, text);
  return false;
}

}  // namespace

// These names must match the ones RunUiEntryCall handles; a name added only here ends in its
// "unknown call" error.
bool IsUiEntryCall(const char *call) {
  const char *calls[] = {"caps", "query-print", "document-event", "printer-event", "convert", "upgrade"};
  for (const char *c : calls)
    if (std::strcmp(call, c) == 0) return true;
  return false;
}

// The caller must supply at least argv[1], the configuration file, and argv[2], the call. Bad
// arguments give 2 where a helper has already reported them, and a missing machine, library or
// export gives 1. Once the export has answered the result is 0, even for FALSE, except when
// convert cannot write its file.
int RunUiEntryCall(int argc, char **argv) {
  const char *call = argv[2];
  const int args = argc - 3;
  char **arg = argv + 3;
  DWORD number = 0;
  std::vector<BYTE> devmode;
  LONG size = 0;
  // Every argument is checked before anything is called.
  if (std::strcmp(call, "caps") == 0) {
    if (args < 1 || args > 2) return HostUsageError("entry", "caps takes INDEX [DEVMODE-FILE]");
    if (!Number(arg[0], "INDEX", &number)) return 2;
    if (args == 2 && !ReadDevmode(arg[1], &devmode)) return 2;
  } else if (std::strcmp(call, "query-print") == 0) {
    if (args != 1) return HostUsageError("entry", "query-print takes DEVMODE-FILE");
    if (!ReadDevmode(arg[0], &devmode)) return 2;
  } else if (std::strcmp(call, "document-event") == 0 || std::strcmp(call, "printer-event") == 0) {
    if (args != 1) return HostUsageError("entry", "%s takes CODE", call);
    if (!Number(arg[0], "CODE", &number)) return 2;
  } else if (std::strcmp(call, "convert") == 0) {
    if (args < 3 || args > 4) return HostUsageError("entry", "convert takes MODE IN OUT [SIZE]");
    if (!Number(arg[0], "MODE", &number)) return 2;
    // A "-" leaves the devmode empty, which RunConvert passes on as a null input.
    if (std::strcmp(arg[1], "-") != 0 && !ReadDevmode(arg[1], &devmode)) return 2;
    DWORD s = 1236;
    if (args == 4 && !Number(arg[3], "SIZE", &s)) return 2;
    // A SIZE above 0x7FFFFFFF turns negative here, and RunConvert then offers no output buffer.
    size = static_cast<LONG>(s);
  } else if (std::strcmp(call, "upgrade") == 0) {
    if (args > 1) return HostUsageError("entry", "upgrade takes [LEVEL]");
    // Level 1 matches the DRIVER_UPGRADE_INFO_1 record RunUpgrade builds; another LEVEL is passed
    // on with that same record.
    number = 1;
    if (args == 1 && !Number(arg[0], "LEVEL", &number)) return 2;
  } else {
    return HostUsageError("entry", "unknown call \"%s\"", call);
  }
  if (!HostNeedMachine()) return 1;
  UiLibrary ui;
  if (!ui.Open("entry", argv[1])) return 1;
  if (std::strcmp(call, "caps") == 0) return RunCaps(ui, number, devmode);
  if (std::strcmp(call, "query-print") == 0) return RunQueryPrint(ui, devmode);
  if (std::strcmp(call, "document-event") == 0) return RunDocumentEvent(ui, number);
  if (std::strcmp(call, "printer-event") == 0) return RunPrinterEvent(ui, number);
  if (std::strcmp(call, "convert") == 0) return RunConvert(ui, number, devmode, arg[2], size);
  // Whatever passed the checks above and was not matched since runs as upgrade, so a new call
  // needs a branch in both chains.
  return RunUpgrade(ui, number);
}
