// korvhost init-printer and as-user: a printer initialised as the installation and
// printer-event entry points do, and the per-user check run as a given user; each prints
// the printer data written and the keys of the driver's files that changed.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "context/context_cache.h"
#include "context/printer_init.h"
#include "context/process_attach.h"
#include "context/user_check.h"
#include "host_command.h"
#include "host_errors.h"
#include "host_text.h"
#include "persistence/batch_install.h"
#include "persistence/csr_cleanup.h"
#include "persistence/user_repairs.h"
#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "platform_test/spooler_controls.h"
#include "services/data_folders.h"
#include "services/driver_mutex.h"
#include "services/file_locations.h"
#include "services/os_tests.h"
#include "services/printer_data.h"
#include "services/terminal_server.h"
#include "settings_block.h"

namespace {

// One INI-style file as sections of keys, or absent.
struct FileImage {
  bool exists = false;
  std::map<std::u16string, std::map<std::u16string, std::u16string>> sections;
};
using Snapshot = std::map<std::u16string, FileImage>;

const DWORD kListChars = 65536;

FileImage ReadImage(const std::u16string &path) {
  FileImage image;
  image.exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!image.exists) return image;
  std::vector<WCHAR> names(kListChars), keys(kListChars);
  DWORD n = GetPrivateProfileSectionNamesW(names.data(), kListChars, path.c_str());
  for (DWORD at = 0; at < n && names[at] != 0;) {
    std::u16string section = names.data() + at;
    at += static_cast<DWORD>(section.size()) + 1;
    auto &entries = image.sections[section];
    DWORD m = GetPrivateProfileSectionW(section.c_str(), keys.data(), kListChars, path.c_str());
    for (DWORD k = 0; k < m && keys[k] != 0;) {
      std::u16string line = keys.data() + k;
      k += static_cast<DWORD>(line.size()) + 1;
      size_t eq = line.find(u'=');
      entries[line.substr(0, eq)] = eq == std::u16string::npos ? u"" : line.substr(eq + 1);
    }
  }
  return image;
}

// Every file of the folder (not below it) and the single files named.
void AddFolder(std::vector<std::u16string> *paths, const std::u16string &folder) {
  if (folder.empty()) return;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + u"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) paths->push_back(folder + u"\\" + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::u16string Folder(DWORD (*get)(HANDLE, LPWSTR, DWORD), HANDLE printer) {
  WCHAR buffer[MAX_PATH] = {};
  return get(printer, buffer, MAX_PATH) > 0 ? std::u16string(buffer) : std::u16string();
}

// The driver's files of the printer: the shared and the user's data folder, the batch INI
// and the driver INI.
std::vector<std::u16string> WatchedFiles(HANDLE printer) {
  std::vector<std::u16string> paths;
  WCHAR buffer[MAX_PATH] = {};
  if (GetDefaultSharedDataDir(buffer, MAX_PATH) > 0) AddFolder(&paths, buffer);
  std::u16string shared = Folder(GetSharedDataDirForPrinter, printer);
  if (shared != buffer) AddFolder(&paths, shared);
  AddFolder(&paths, Folder(GetUserDataDir, printer));
  if (BuildSystemBatchIniPath(buffer, MAX_PATH) != nullptr && buffer[0] != 0) paths.push_back(buffer);
  if (GetDriverIniPathForHandle(printer, buffer, 0) != nullptr && buffer[0] != 0) paths.push_back(buffer);
  return paths;
}

Snapshot Take(const std::vector<std::u16string> &paths) {
  Snapshot snapshot;
  for (const std::u16string &p : paths) snapshot[p] = ReadImage(p);
  return snapshot;
}

// What changed between two snapshots, file by file and key by key.
void PrintChanges(const Snapshot &before, const Snapshot &after) {
  std::map<std::u16string, bool> all;
  for (const auto &e : before) all[e.first] = true;
  for (const auto &e : after) all[e.first] = true;
  bool any = false;
  for (const auto &entry : all) {
    const std::u16string &path = entry.first;
    FileImage a = before.count(path) ? before.at(path) : FileImage{};
    FileImage b = after.count(path) ? after.at(path) : ReadImage(path);
    if (!a.exists && !b.exists) continue;
    std::vector<std::string> lines;
    for (const auto &s : b.sections) {
      for (const auto &k : s.second) {
        auto sa = a.sections.find(s.first);
        const std::u16string *old = nullptr;
        if (sa != a.sections.end() && sa->second.count(k.first)) old = &sa->second.at(k.first);
        if (old != nullptr && *old == k.second) continue;
        lines.push_back("  [" + HostUtf8(s.first) + "] " + HostUtf8(k.first) + " = \"" + HostUtf8(k.second) + "\"" +
                        (old != nullptr ? " (was \"" + HostUtf8(*old) + "\")" : ""));
      }
    }
    for (const auto &s : a.sections) {
      for (const auto &k : s.second) {
        auto sb = b.sections.find(s.first);
        if (sb == b.sections.end() || !sb->second.count(k.first))
          lines.push_back("  [" + HostUtf8(s.first) + "] " + HostUtf8(k.first) + " deleted");
      }
    }
    const char *what = !a.exists ? "created" : !b.exists ? "removed" : "changed";
    if (a.exists && b.exists && lines.empty()) continue;
    any = true;
    std::printf("%s %s\n", what, HostUtf8(path).c_str());
    for (const std::string &line : lines) std::printf("%s\n", line.c_str());
  }
  if (!any) std::printf("no file of the driver changed\n");
}

// The printer-data values written, by name in order (a name written again is listed once).
struct DataWrites {
  std::vector<std::string> set, deleted;
  static DWORD Seen(void *context, DWORD operation, LPCWSTR key, LPCWSTR name, DWORD, const BYTE *, DWORD) {
    auto *self = static_cast<DataWrites *>(context);
    std::string full;
    if (key != nullptr && key[0] != 0 && std::u16string(key) != u"PrinterDriverData") full = HostUtf8(key) + "\\";
    full += HostUtf8(name != nullptr ? name : u"");
    std::vector<std::string> &list = operation == KORV_PRINTER_DATA_SET ? self->set : self->deleted;
    for (const std::string &seen : list)
      if (seen == full) return ERROR_SUCCESS;
    list.push_back(full);
    return ERROR_SUCCESS;
  }
};

void PrintNames(const char *what, const std::vector<std::string> &names) {
  std::printf("printer data %s (%zu):", what, names.size());
  size_t column = 80;
  for (const std::string &name : names) {
    if (column + name.size() + 1 > 78) {
      std::printf("\n ");
      column = 1;
    }
    std::printf(" %s", name.c_str());
    column += name.size() + 1;
  }
  std::printf("\n");
}

void PrintDataWrites(const DataWrites &writes) {
  PrintNames("set", writes.set);
  if (!writes.deleted.empty()) PrintNames("deleted", writes.deleted);
}

std::string DirectoryValue() {
  WCHAR value[MAX_PATH] = {};
  if (!ReadDriverRegValue(KORV_DIRECTORY_VALUE, value, sizeof value)) return "(none)";
  std::string quoted(1, '"');
  quoted.append(HostUtf8(value));
  quoted.push_back('"');
  return quoted;
}

HANDLE OpenAdmin(const char *command, const char *name) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  std::u16string wide = HostWide(name);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(wide.data(), &printer, &defaults)) {
    std::fprintf(stderr, "korvhost %s: cannot open printer \"%s\" (%s)\n", command, name, HostLastErrorText().c_str());
    return nullptr;
  }
  return printer;
}

int RunInitPrinter(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  DWORD type = INIT_TYPE_INSTALL;
  if (argc == 3) {
    char *end = nullptr;
    unsigned long value = std::strtoul(argv[2], &end, 0);
    if (end == argv[2] || *end != 0 || value > 7 || value == 3 || value == 4)
      return HostUsageError("init-printer", "TYPE \"%s\" is not an initialisation: 0, 1, 2, 5, 6 or 7", argv[2]);
    type = static_cast<DWORD>(value);
  }
  CoreProcessAttach();
  int rc = 1;
  HANDLE printer = OpenAdmin("init-printer", argv[1]);
  if (printer != nullptr) {
    // As the entry points call it: the busy flag always, the mutex for the installation,
    // the printer event on NT 5 or later and the connection event.
    bool mutex = type == INIT_TYPE_INSTALL || type == INIT_TYPE_CONNECTION || (type == INIT_TYPE_EVENT && IsNt5OrLater());
    Snapshot before = Take(WatchedFiles(printer));
    std::string directoryBefore = DirectoryValue();
    DataWrites writes;
    KorvWatchPrinterData(&DataWrites::Seen, &writes);
    std::vector<BYTE> devmode(KORV_DEVMODE_TOTAL_SIZE, 0);
    SetContextBusyFlag(1);
    if (mutex) LockDriverMutex(nullptr);
    BOOL ok = InitializePrinter(printer, type == INIT_TYPE_INSTALL ? reinterpret_cast<DEVMODEW *>(devmode.data()) : nullptr,
                                type, nullptr, nullptr);
    if (mutex) UnlockDriverMutex(nullptr);
    SetContextBusyFlag(0);
    KorvWatchPrinterData(nullptr, nullptr);
    std::printf("InitializePrinter type %u: %s\n", static_cast<unsigned>(type), ok ? "TRUE" : "FALSE");
    if (type == INIT_TYPE_INSTALL && ok) {
      const DEVMODEW *dm = reinterpret_cast<const DEVMODEW *>(devmode.data());
      std::printf("caller's DEVMODE buffer: %u + %u bytes filled\n", static_cast<unsigned>(dm->dmSize),
                  static_cast<unsigned>(dm->dmDriverExtra));
    }
    std::string directoryAfter = DirectoryValue();
    std::printf("machine value _KORVDirectory: %s%s\n", directoryAfter.c_str(),
                directoryAfter != directoryBefore ? (" (was " + directoryBefore + ")").c_str() : "");
    PrintDataWrites(writes);
    PrintChanges(before, Take(WatchedFiles(printer)));
    rc = ok ? 0 : 1;
    ClosePrinter(printer);
  }
  CoreProcessDetach();
  return rc;
}

const char *StateName(DWORD state) {
  switch (state) {
    case USER_STATE_CURRENT: return "0 (current)";
    case USER_STATE_NEW: return "1 (new user: copy presets, re-initialise)";
    case USER_STATE_OLDER: return "2 (older than the shared stamp: upgrade)";
    case USER_STATE_ADMIN_CHANGE: return "3 (older, administrator change: re-initialise)";
    default: return "?";
  }
}

int RunAsUser(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  WCHAR current[128];
  DWORD size = 128;
  std::string previous = GetUserNameW(current, &size) ? HostUtf8(current) : "";
  if (!korvsetup::SwitchUser(argv[1])) {
    std::fprintf(stderr, "korvhost as-user: no user \"%s\" (see korvhost users)\n", argv[1]);
    return 1;
  }
  CoreProcessAttach();
  int rc = 1;
  HANDLE printer = OpenAdmin("as-user", argv[2]);
  if (printer != nullptr) {
    bool terminalServer = IsTerminalServerCached(printer) != FALSE;
    std::printf("user %s, %s\n", argv[1], terminalServer ? "terminal server" : "not a terminal server");
    std::printf("repair states: client-side rendering shared %u user %u, terminal server %u\n",
                static_cast<unsigned>(GetCsrRepairState(printer, nullptr, 0)),
                static_cast<unsigned>(GetCsrRepairState(printer, nullptr, 1)),
                static_cast<unsigned>(GetTsRepairState(printer, nullptr)));
    DWORD state = 0;
    if (!terminalServer) {
      std::printf("install state: not used (per-user stores exist only on a terminal server)\n");
    } else if (GetUserInstallState(printer, &state, nullptr)) {
      std::printf("install state: %s\n", StateName(state));
    } else {
      std::printf("install state: cannot be computed (no store path)\n");
    }
    Snapshot before = Take(WatchedFiles(printer));
    DataWrites writes;
    KorvWatchPrinterData(&DataWrites::Seen, &writes);
    BOOL ok = EnsureUserSettings(printer, USER_CHECK_CONNECTION, nullptr, nullptr);
    KorvWatchPrinterData(nullptr, nullptr);
    std::printf("EnsureUserSettings: %s\n", ok ? "TRUE" : "FALSE");
    PrintDataWrites(writes);
    PrintChanges(before, Take(WatchedFiles(printer)));
    if (terminalServer && GetUserInstallState(printer, &state, nullptr))
      std::printf("install state now: %s\n", StateName(state));
    rc = ok ? 0 : 1;
    ClosePrinter(printer);
  }
  CoreProcessDetach();
  if (!previous.empty()) korvsetup::SwitchUser(previous);
  return rc;
}

}  // namespace

KORVHOST_COMMAND(init_printer, "init-printer", HOST_GROUP_PRINTER, "PRINTER [TYPE]",
                 "initialise a printer as installation (0), the printer event (1), a connection (2), a batch "
                 "conversion (5), a per-user upgrade (6) or a first connection (7); prints what was written where",
                 1, 2, RunInitPrinter);
KORVHOST_COMMAND(as_user, "as-user", HOST_GROUP_PRINTER, "USER PRINTER",
                 "as that user: the repair states, the install state, and what the per-user check did", 2, 2, RunAsUser);
