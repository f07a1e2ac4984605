// korvhost config-link and plugins: one configuration-server sequence run in a full context
// against the installed link module (its calls, the link state before and after, the files
// fetched and the printer data taken), and the plug-in registry as the driver reads it with
// the answers of the UI plug-in calls.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "devicelink/config_link.h"
#include "devicelink/device_link.h"
#include "devicelink/plugin_registry.h"
#include "host_command.h"
#include "host_context.h"
#include "host_errors.h"
#include "host_text.h"
#include "platform/windows.h"
#include "services/file_locations.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"

namespace {

// Returns the log's lines and deletes the file, so each call yields only what was written since
// the last one. Called before a sequence it clears old lines, called after it collects the new
// ones. A file that cannot be opened gives an empty list.
std::vector<std::string> TakeLog(const char16_t *path) {
  std::vector<std::string> lines;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lines;
  std::string bytes;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  // The handle must be closed before the delete: it was opened without delete sharing, so
  // DeleteFileW would fail while it is open.
  CloseHandle(file);
  DeleteFileW(path);
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Any failure gives "(none)", not only a missing value: data longer than 4 bytes does not fit and
// ends up there too. The type is not looked at, so four bytes of binary data also print as a
// number.
std::string PrinterDword(HANDLE printer, const char16_t *name) {
  DWORD value = 0, type = 0, needed = 0;
  if (GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE *>(&value), 4, &needed) != ERROR_SUCCESS)
    return "(none)";
  return std::to_string(value);
}

// Run with the same fields before and after a step, so the two output lines can be compared
// directly.
void PrintLinkValues(HANDLE printer, DriverContext *ctx, const char *when) {
  std::printf("%s: state %u, BevlonConnection %s, BevlonIni %s, PresetRefresh %s\n", when,
              static_cast<unsigned>(GetConfigServerLinkState(ctx)), PrinterDword(printer, u"BevlonConnection").c_str(),
              PrinterDword(printer, u"BevlonIni").c_str(), PrinterDword(printer, u"PresetRefresh").c_str());
}

// The step name is checked before the machine is, so a mistyped step gets its usage message even
// where no machine is available.
int RunConfigLink(int, char **argv) {
  const std::string step = argv[2];
  // Each name except "state" has a branch below. "state" matches none of them, so it prints the
  // link values twice with no call of its own in between. A name added here without a branch would
  // behave the same way.
  static const char *const kSteps[] = {"state", "connect", "sync", "devmode", "clear", "type"};
  bool known = false;
  for (const char *k : kSteps) known = known || step == k;
  if (!known) return HostUsageError("config-link", "\"%s\" is not state, connect, sync, devmode, clear or type", argv[2]);
  if (!HostNeedMachine()) return 1;
  return WithPrinterContext("config-link", argv[1], 1, nullptr, true, [&](HANDLE printer, DriverContext *ctx) {
    const char16_t kLog[] = u"C:\\KorvStandIn\\QMBIDISS.log";
    // The result is dropped on purpose: this clears lines left by an earlier run, which would
    // otherwise be listed as calls of this step.
    TakeLog(kLog);
    PrintLinkValues(printer, ctx, "before");
    if (step == "connect") {
      std::printf("ConnectConfigServerEx: %s\n", ConnectConfigServerEx(ctx) ? "TRUE" : "FALSE");
    } else if (step == "sync") {
      std::printf("SyncFromConfigServer: %s\n", SyncFromConfigServer(ctx, nullptr, nullptr) ? "TRUE" : "FALSE");
    } else if (step == "devmode") {
      // The buffer has the full devmode size and starts zeroed. Its content is not printed; only
      // the result and the server type are.
      std::vector<BYTE> devmode(KORV_DEVMODE_TOTAL_SIZE, 0);
      DWORD type = 0;
      const BOOL ok = FetchServerDevmode(ctx, devmode.data(), &type);
      std::printf("FetchServerDevmode: %s, server type %u\n", ok ? "TRUE" : "FALSE", static_cast<unsigned>(type));
    } else if (step == "clear") {
      std::printf("ClearServerSavedInformation: %s\n", ClearServerSavedInformation(ctx) ? "TRUE" : "FALSE");
    } else if (step == "type") {
      BYTE type = 0;
      // This call takes the printer handle and name instead of the context. The temporary wide
      // string lives until the call has returned, so its pointer stays valid throughout.
      const BOOL ok = GetConfigServerType(printer, HostWide(argv[1]).c_str(), &type);
      std::printf("GetConfigServerType: %s, type %u\n", ok ? "TRUE" : "FALSE", static_cast<unsigned>(type));
    }
    PrintLinkValues(printer, ctx, "after");
    const std::vector<std::string> log = TakeLog(kLog);
    std::vector<std::string> files, data;
    std::printf("module calls:%s\n", log.empty() ? " none" : "");
    for (const std::string &line : log) {
      // The prefix is 14 characters long, and taking 15 off the length also drops the closing
      // parenthesis. "QMGetDataFile(a,b)" has 18 characters, so 3 are kept: "a,b". The
      // printer-data line below does the same with 17 and 18.
      if (line.rfind("QMGetDataFile(", 0) == 0) files.push_back(line.substr(14, line.size() - 15));
      if (line.rfind("QMGetPrinterData(", 0) == 0) data.push_back(line.substr(17, line.size() - 18));
      // The prefix is tested here without its parenthesis, so every call whose name begins this
      // way stays out of the general list. File fetches are not excluded and appear both here and
      // in their own list.
      if (line.rfind("QMGetPrinterData", 0) != 0) std::printf("  %s\n", line.c_str());
    }
    std::printf("files fetched (type, source, target, size):%s\n", files.empty() ? " none" : "");
    for (const std::string &f : files) std::printf("  %s\n", f.c_str());
    std::printf("printer data taken from the server (server printer, value, size):%s\n", data.empty() ? " none" : "");
    for (const std::string &d : data) std::printf("  %s\n", d.c_str());
    return 0;
  });
}

// Turns a setting into text at once, so a copy taken before the query stays as it was when the
// setting changes.
std::string Shown(DriverContext *ctx, DWORD id) { return std::to_string(GetSettingRaw(ctx, id, nullptr)); }

int RunPlugins(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  return WithPrinterContext("plugins", argv[1], 1, nullptr, true, [&](HANDLE printer, DriverContext *ctx) {
    char dir[MAX_PATH] = {};
    // The plug-in list functions work with ANSI strings, so the driver directory is converted from
    // UTF-16 first.
    WideCharToMultiByte(CP_ACP, 0, GetDriverDir(ctx), -1, dir, MAX_PATH, nullptr, nullptr);
    // The last character is cut without being looked at, which suits a directory ending in a
    // separator: "C:\Drv\" becomes "C:\Drv". The test for an empty string keeps the index from
    // going below zero.
    if (dir[0] != 0) dir[std::strlen(dir) - 1] = 0;
    for (const char *category : {PLUGIN_CATEGORY_TOOLBOX, PLUGIN_CATEGORY_UI_CONTROL, PLUGIN_CATEGORY_FILTER}) {
      PluginList *list = ReadPluginList(category, dir);
      std::printf("%s:%s\n", category, list == nullptr ? " none" : "");
      for (DWORD i = 0; list != nullptr && i < list->count; ++i) {
        // Entries belong to the list and are used only until FreePluginList at the end of this
        // round.
        const PluginEntry *e = list->entries[i];
        const std::string key = std::string(PLUGIN_REGISTRY_KEY) + "\\" + category + "\\" + e->id;
        HKEY k = nullptr;
        // The entry does not say where it came from, so the source is inferred: if its key can be
        // opened under HKLM it is shown as registry, otherwise as coming from the ini file.
        const bool registry = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS;
        if (registry) RegCloseKey(k);
        bool exists = false;
        if (e->installPath != nullptr) {
          WCHAR wide[MAX_PATH] = {};
          MultiByteToWideChar(CP_ACP, 0, e->installPath, -1, wide, MAX_PATH);
          // Stays false when the entry has no path, so such an entry prints "(none)" together with
          // "missing".
          exists = GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
        }
        std::printf("  %s (%s): name %s, path %s (%s), ForceRAW %u, PerPrinter %u\n", e->id,
                    registry ? "registry" : PLUGIN_INI_FILE, e->name != nullptr ? e->name : "(none)",
                    e->installPath != nullptr ? e->installPath : "(none)", exists ? "exists" : "missing",
                    static_cast<unsigned>(e->forceRaw), static_cast<unsigned>(e->perPrinter));
      }
      FreePluginList(list);
    }
    std::printf("PluginIDCount: %s\n", PrinterDword(printer, u"PluginIDCount").c_str());
    DWORD count = 0, type = 0, needed = 0;
    // The result is not tested because count keeps its initial 0 when the value is missing, and
    // the loop below then does not run.
    GetPrinterDataW(printer, u"PluginIDCount", &type, reinterpret_cast<BYTE *>(&count), 4, &needed);
    // The limit of 64 bounds the loop however large the stored count is. The first id that cannot
    // be read ends it as well, so ids after a gap are not shown.
    for (DWORD i = 0; i < count && i < 64; ++i) {
      const std::string n = "PluginID" + std::to_string(i);
      // The array holds 522 bytes but only 520 are offered to the read. The last character
      // therefore stays zero and ends the string even if the stored data has no terminator.
      WCHAR id[261] = {};
      // Widening character by character is enough here, since the name is plain ASCII such as
      // "PluginID0".
      const std::u16string name(n.begin(), n.end());
      if (GetPrinterDataW(printer, name.c_str(), &type, reinterpret_cast<BYTE *>(id), 520, &needed) != ERROR_SUCCESS)
        break;
      std::printf("  %s: %s\n", n.c_str(), HostUtf8(id).c_str());
    }
    char path[MAX_PATH] = {};
    const BOOL listed = HasToolboxPluginId(ctx);
    const BOOL registered = GetToolboxPluginPath(ctx, path);
    std::printf("HasToolboxPluginId: %s\nGetToolboxPluginPath: %s%s%s\n", listed ? "TRUE" : "FALSE",
                registered ? "TRUE " : "FALSE", registered ? path : "", "");
    // The order matters: before[i] is matched to ids[i] by position, and the print loop below has
    // the count of 4 written out. An id added here needs that limit changed too.
    const DWORD ids[] = {kQdmFunc2SelectUICtrlCopyGuard, kQdmFunc2SelectUICtrlWaterMark, kQdmFuncSelectCopyProtect,
                         kQdmFuncSelectWaterMark};
    std::vector<std::string> before;
    // Has to happen before QueryUiControlPlugins, because the same context is read again
    // afterwards for the new values.
    for (DWORD id : ids) before.push_back(Shown(ctx, id));
    // Clears old lines, so that the log printed at the end holds only the calls of this query.
    TakeLog(u"C:\\KorvStandIn\\UICTRL.log");
    QueryUiControlPlugins(ctx);
    std::printf("QueryUiControlPlugins:\n");
    for (size_t i = 0; i < 4; ++i)
      std::printf("  %u: %s -> %s\n", static_cast<unsigned>(ids[i]), before[i].c_str(), Shown(ctx, ids[i]).c_str());
    for (const std::string &line : TakeLog(u"C:\\KorvStandIn\\UICTRL.log")) std::printf("  %s\n", line.c_str());
    return 0;
  });
}

}  // namespace

// Exactly two arguments are required, which is why the handler reads argv[2] without a test.
KORVHOST_COMMAND(config_link, "config-link", HOST_GROUP_PRINTER, "PRINTER state|connect|sync|devmode|clear|type",
                 "run one configuration-server sequence in a full context: the module's calls, the link state before "
                 "and after, the files fetched and the printer data taken",
                 2, 2, RunConfigLink);
KORVHOST_COMMAND(plugins, "plugins", HOST_GROUP_PRINTER, "PRINTER",
                 "the plug-in registry's lists (SelvoUI, UIControl, iKORVFilter), the printer's plug-in ids, the "
                 "toolbox test and path, and what the UI-control query sets in 541, 542, 79 and 60",
                 1, 1, RunPlugins);
