// korvhost cleanup: one client-side-rendering clean-up mode run on a printer, with the
// files and job-code values it looked at before and after.
#include <cstdlib>
#include <cstring>
#include <string>

#include "context/process_attach.h"
#include "host_command.h"
#include "host_errors.h"
#include "host_text.h"
#include "persistence/csr_cleanup.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/driver_mutex.h"
#include "services/file_locations.h"
#include "services/memory.h"
#include "services/spooler_info.h"
#include "services/store_paths.h"

namespace {

// The order matters: QueueValues looks for the first eight under HKEY_CURRENT_USER and the rest
// under HKEY_LOCAL_MACHINE, so a group added to the user part must move that boundary too.
const char16_t *const kJobCodeGroups[] = {u"JCBillingCode", u"JCStelvixPassword", u"JCInfo1",   u"JCJobID",
                                          u"JCOwnerID",     u"JCPrintPassword",   u"JCUserID", u"JCUserName",
                                          u"JCDriverLanguage", u"JCDriverPDL",   u"JCDriverVersion"};

// "missing", or how many lines of the file begin a queue section.
std::string QueueSections(LPCWSTR path) {
  // Whatever makes the open fail reads as "missing": an empty path, no such file, or another
  // process holding it open for writing, which FILE_SHARE_READ does not allow.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "missing";
  std::string bytes;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  CloseHandle(file);
  unsigned count = 0;
  for (size_t at = 0; at < bytes.size(); ++at) {
    // The seven bytes are an opening bracket, two backslashes, "CSR" and a bar. They count only at
    // the start of the file or right after a line break, and a CR LF pair still counts a line once
    // because the LF itself cannot match.
    if ((at == 0 || bytes[at - 1] == '\n' || bytes[at - 1] == '\r') && bytes.compare(at, 7, "[\\\\CSR|") == 0) ++count;
  }
  return std::to_string(count) + " queue section(s)";
}

// Values named "\\CSR|..." in the job-code group keys (user groups under HKCU, the
// driver's under HKLM).
unsigned QueueValues() {
  unsigned count = 0;
  for (size_t i = 0; i < sizeof kJobCodeGroups / sizeof *kJobCodeGroups; ++i) {
    HKEY root = i < 8 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    std::u16string subkey = std::u16string(u"SOFTWARE\\TARVO\\JOBCODE\\") + kJobCodeGroups[i];
    HKEY key = nullptr;
    // A group key that does not exist or cannot be read adds nothing to the count.
    if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    WCHAR name[512];
    for (DWORD index = 0;; ++index) {
      // RegEnumValueW overwrites this with the length of the name it found, so the full buffer
      // size has to be set again for each value.
      DWORD chars = 512;
      if (RegEnumValueW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      if (std::u16string(name).rfind(CSR_NAME_PREFIX, 0) == 0) ++count;
    }
    RegCloseKey(key);
  }
  return count;
}

// One file whose queue sections are counted twice: "before" keeps the text of the first count, the
// second is made while printing.
struct Target {
  const char *label;
  WCHAR path[MAX_PATH];
  std::string before;
};

int RunCleanup(int, char **argv) {
  // Exactly one digit is accepted, so "6" and "05" are refused. An empty MODE fails the first
  // test, since its terminator sorts below '0'.
  if (argv[2][0] < '0' || argv[2][0] > '5' || argv[2][1] != 0)
    return HostUsageError("cleanup", "MODE \"%s\" is not a clean-up mode: 0 to 5", argv[2]);
  if (!HostNeedMachine()) return 1;
  DWORD mode = static_cast<DWORD>(argv[2][0] - '0');
  CoreProcessAttach();
  std::u16string name = HostWide(argv[1]);
  HANDLE printer = nullptr;
  int rc = 1;
  PRINTER_INFO_2W *info = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "korvhost cleanup: cannot open printer \"%s\" (%s)\n", argv[1], HostLastErrorText().c_str());
  } else if ((info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2))) == nullptr) {
    std::fprintf(stderr, "korvhost cleanup: no printer information for \"%s\"\n", argv[1]);
  } else {
    // The paths start empty, so without a data folder the first-run file keeps an empty path and
    // is reported as "missing".
    Target targets[4] = {{"shared store", {}, ""}, {"user store", {}, ""}, {"first-run file", {}, ""},
                         {"system batch INI", {}, ""}};
    BuildStorePathForInfo(targets[0].path, MAX_PATH, 0, printer, info);
    BuildStorePathForInfo(targets[1].path, MAX_PATH, 1, printer, info);
    WCHAR folder[MAX_PATH];
    if (GetDataDirForPrinter(printer, info, folder, MAX_PATH) != 0) {
      std::u16string firstRun = std::u16string(folder) + u"\\QV0UC170.ini";
      lstrcpynW(targets[2].path, firstRun.c_str(), MAX_PATH);
    }
    BuildPathInSystemDir(targets[3].path, MAX_PATH, u"KORV.ini");
    // Both first counts must be taken before the clean-up runs; afterwards there is nothing left
    // to compare with.
    for (Target &t : targets) t.before = QueueSections(t.path);
    unsigned valuesBefore = QueueValues();

    std::printf("printer: %s\nqueue name: %s, not published in the directory: %s\n", argv[1],
                IsCsrPrinterName(printer, info) ? "yes" : "no", IsNotDsPublishedName(printer) ? "yes" : "no");
    DWORD result = 1;
    // Only the printer-values mode goes to CleanupCsrUserValues, called without the driver mutex;
    // the other modes run CleanupCsrEntries with the mutex held around the call.
    if (mode == CSR_MODE_PRINTER_VALUES) {
      result = CleanupCsrUserValues(printer, info);
    } else {
      LockDriverMutex(nullptr);
      result = CleanupCsrEntries(printer, info, FALSE, mode);
      UnlockDriverMutex(nullptr);
    }
    std::printf("mode %u: %s\n", static_cast<unsigned>(mode), result == 0 ? "done" : "nothing to work on");
    for (Target &t : targets) {
      // The file is read again here, so a line ending "2 queue section(s) -> 0 queue section(s)"
      // means both sections went.
      std::printf("  %-16s %s: %s -> %s\n", t.label, HostUtf8(t.path).c_str(), t.before.c_str(),
                  QueueSections(t.path).c_str());
    }
    std::printf("  job-code values named after queues: %u -> %u\n", valuesBefore, QueueValues());
    rc = result == 0 ? 0 : 1;
  }
  // Failed and finished runs both end here: info is still null if the printer did not open or gave
  // no information, and the handle is closed only if it was opened.
  FreeIfNotNull(info);
  if (printer != nullptr) ClosePrinter(printer);
  CoreProcessDetach();
  return rc;
}

}  // namespace

// RunCleanup reads argv[1] and argv[2] without checking argc, so it depends on the two arguments
// required here.
KORVHOST_COMMAND(cleanup, "cleanup", HOST_GROUP_STORES, "PRINTER MODE",
                 "run one client-side-rendering clean-up mode (0-5) and show the queue sections and values it removed", 2, 2, RunCleanup);
