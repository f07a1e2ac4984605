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
#include "host_changes.h"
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

// Runs two driver operations on a printer and prints what each changed. Both commands attach the
// core, open the printer through OpenAdmin, take a snapshot of the watched files and collect
// printer-data writes through a callback while the operation runs. They then print the collected
// writes and the differences from a second snapshot. The order matters: the callback is removed
// before its collector is printed, the printer stays open until the second snapshot is taken, and
// the core is detached last, whether or not the printer opened.
std::string DirectoryValue() {
  WCHAR value[MAX_PATH] = {};
  if (!ReadDriverRegValue(KORV_DIRECTORY_VALUE, value, sizeof value)) return "(none)";
  std::string quoted(1, '"');
  quoted.append(HostUtf8(value));
  quoted.push_back('"');
  return quoted;
}

// Asks for full access to the printer. On failure it has already printed the reason and answers
// nullptr, so callers add no message; on success the caller must close the handle.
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

// TYPE is checked before the core is attached, so a usage error can return at once with nothing to
// release.
int RunInitPrinter(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  DWORD type = INIT_TYPE_INSTALL;
  // argc counts the command name, so 3 means that TYPE was given; otherwise the installation type
  // stays.
  if (argc == 3) {
    char *end = nullptr;
    unsigned long value = std::strtoul(argv[2], &end, 0);
    // A negative text needs no test of its own: strtoul turns "-1" into the largest unsigned long,
    // which is above 7.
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
    // The driver's callback gets the address of a local object, so it must be unset before this
    // block ends.
    KorvWatchPrinterData(&DataWrites::Seen, &writes);
    std::vector<BYTE> devmode(KORV_DEVMODE_TOTAL_SIZE, 0);
    // The flag goes up before the mutex is taken and comes down after it is released, so it covers
    // the whole locked stretch.
    SetContextBusyFlag(1);
    if (mutex) LockDriverMutex(nullptr);
    // Only an installation gets the buffer to fill; the other types are called with no DEVMODE,
    // and its sizes are printed for type 0 alone.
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
    // The list of watched files is worked out anew here, from the printer handle that is still
    // open.
    PrintChanges(before, Take(WatchedFiles(printer)));
    rc = ok ? 0 : 1;
    ClosePrinter(printer);
  }
  CoreProcessDetach();
  return rc;
}

// The digits are part of the fixed texts, so a change to a USER_STATE_ constant must be made here
// too.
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
  // Remembers who was current before the switch; an empty name means it could not be read, and the
  // switch back is then left out.
  std::string previous = GetUserNameW(current, &size) ? HostUtf8(current) : "";
  if (!korvsetup::SwitchUser(argv[1])) {
    std::fprintf(stderr, "korvhost as-user: no user \"%s\" (see korvhost users)\n", argv[1]);
    return 1;
  }
  // Attached only after the switch, so that the core starts up with the chosen user already
  // current.
  CoreProcessAttach();
  int rc = 1;
  HANDLE printer = OpenAdmin("as-user", argv[2]);
  if (printer != nullptr) {
    bool terminalServer = IsTerminalServerCached(printer) != FALSE;
    std::printf("user %s, %s\n", argv[1], terminalServer ? "terminal server" : "not a terminal server");
    // Read before EnsureUserSettings runs, so these are the states the check finds and not those
    // it leaves.
    std::printf("repair states: client-side rendering shared %u user %u, terminal server %u\n",
                static_cast<unsigned>(GetCsrRepairState(printer, nullptr, 0)),
                static_cast<unsigned>(GetCsrRepairState(printer, nullptr, 1)),
                static_cast<unsigned>(GetTsRepairState(printer, nullptr)));
    DWORD state = 0;
    // Three outcomes are kept apart: a state that does not apply, one that was computed, and one
    // that could not be.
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
    // Asks again after the check, so that the two printed states show its effect, for example from
    // 1 (new user) to 0 (current).
    if (terminalServer && GetUserInstallState(printer, &state, nullptr))
      std::printf("install state now: %s\n", StateName(state));
    rc = ok ? 0 : 1;
    ClosePrinter(printer);
  }
  CoreProcessDetach();
  // Comes after the detach, so the core is taken down as the same user it was attached for.
  if (!previous.empty()) korvsetup::SwitchUser(previous);
  return rc;
}

}  // namespace

// The counts leave out the command name: 1 to 2 arguments mean an argc of 2 or 3 in
// RunInitPrinter, which therefore reads argv[1] without a test.
KORVHOST_COMMAND(init_printer, "init-printer", HOST_GROUP_PRINTER, "PRINTER [TYPE]",
                 "initialise a printer as installation (0), the printer event (1), a connection (2), a batch "
                 "conversion (5), a per-user upgrade (6) or a first connection (7); prints what was written where",
                 1, 2, RunInitPrinter);
// Exactly two arguments are asked for, which is why RunAsUser ignores argc and reads argv[1] and
// argv[2] directly.
KORVHOST_COMMAND(as_user, "as-user", HOST_GROUP_PRINTER, "USER PRINTER",
                 "as that user: the repair states, the install state, and what the per-user check did", 2, 2, RunAsUser);
