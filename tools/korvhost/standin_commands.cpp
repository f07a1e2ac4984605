// korvhost standin, jobcode, notification and user-code: the stand-in maker modules the
// build makes (installed where the driver loads them, their scripts edited, their call
// logs shown), and the driver's job-code, print-notification and user-code calls run
// against them with what they changed.
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devicelink/device_link.h"
#include "devicelink/job_code_client.h"
#include "host_command.h"
#include "host_context.h"
#include "host_errors.h"
#include "host_files.h"
#include "host_text.h"
#include "host_values.h"
#include "persistence/first_run.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/core_build.h"
#include "services/printer_names.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

namespace {

// Runs the driver's plug-in calls against replacement modules and shows their effects. The
// kStandIns table ties each module name to its library, script, log and install place, and the
// commands share it. The standin command installs modules, edits their scripts and prints their
// logs. The other commands follow one pattern inside a printer context: Shown turns a set of
// settings into text, the driver request runs, and the settings are shown again beside the earlier
// text, along with the module's log. The snapshot has to come first, because nothing else keeps
// the old values.
struct StandIn {
  const char *module;       // as named on the command line
  const char *library;      // lib<library>.so of the build
  const char16_t *script;   // C:\KorvStandIn\<script>.ini and .log
  const char16_t *fileName; // as the driver loads it
  bool driverFolder;        // in the printer's driver folder, else the system folder
};

// Order matters: the job-code, credentials and user-code commands take entry 0 and the
// notification command entry 1 by index, so new modules belong at the end.
const StandIn kStandIns[] = {
    {"jobcode", "jobcode_plugin", u"QVZJC64", JOB_CODE_PLUGIN_FILE, true},
    {"notification", "notification_module", u"QMPNInf", u"QMPNInf.dll", false},
    {"config", "config_server", u"QMBIDISS", u"QMBIDISS.dll", false},
    {"toolbox", "toolbox_plugin", u"TBUI", u"QVZTB64.DLL", true},
    {"uicontrol", "uicontrol_plugin", u"UICTRL", u"QVZUC64.DLL", true},
};
// Shown in usage errors; keep it in step with the table above, as it is not built from it.
const char kStandInNames[] = "jobcode, notification, config, toolbox or uicontrol";

// Creates the key when it is missing. size counts bytes. No result is returned: when the key
// cannot be opened or created, the value is skipped silently.
void WriteMachineValue(const char16_t *key, const char16_t *name, DWORD type, const void *data, DWORD size) {
  HKEY k = nullptr;
  if (RegCreateKeyW(HKEY_LOCAL_MACHINE, key, &k) != ERROR_SUCCESS) return;
  RegSetValueExW(k, name, 0, type, static_cast<const BYTE *>(data), size);
  RegCloseKey(k);
}

void WriteMachineText(const std::u16string &key, const char16_t *name, const std::u16string &text) {
  // Registry text is stored with its terminator and sized in bytes: "abc" takes (3 + 1) * 2 = 8.
  WriteMachineValue(key.c_str(), name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
}

// What the real installers of the modules write besides the file: the link's switch, the
// plug-in keys, the toolbox's page bundle and the printer's plug-in list.
void RegisterStandIn(const StandIn &s, HANDLE printer, const std::u16string &target) {
  // Held as std::string so that == compares text, not pointers. jobcode and notification match no
  // branch and get nothing beyond their file.
  const std::string module = s.module;
  if (module == "config") {
    const DWORD one = 1;
    WriteMachineValue(u"Software\\TARVO\\Vornex Printer Driver", u"QMBIDI_FLG", REG_DWORD, &one, 4);
    std::printf("  HKLM\\Software\\TARVO\\Vornex Printer Driver QMBIDI_FLG = 1\n");
  } else if (module == "toolbox") {
    const std::u16string key = u"Software\\TARVO\\KorvPlugins\\SelvoUI\\" TOOLBOX_PLUGIN_ID_W;
    WriteMachineText(key, u"Name", u"Stand-in toolbox");
    WriteMachineText(key, u"InstallPath", target);
    // Swaps the extension at the last dot, so the bundle lands beside the library: QVZTB64.DLL
    // gives QVZTB64.res.
    const std::u16string bundle = target.substr(0, target.rfind(u'.')) + u".res";
    HANDLE file = CreateFileW(bundle.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      const char text[] = "KORVRES 1\nDIALOG 100 0 0 252 218 0x40000000\nCAPTION Toolbox\n"
                          "CONTROL 1001 STATIC 0x50000000 0 8 8 200 12 Stand-in toolbox page\nEND\n";
      DWORD written = 0;
      // Leaves out the literal's terminating NUL, so the file holds the text alone.
      WriteFile(file, text, sizeof text - 1, &written, nullptr);
      CloseHandle(file);
    }
    // The count and the zero-based PluginID names go together: a count of 1 means PluginID0 is the
    // whole list, so an earlier longer list is cut to this entry.
    const DWORD count = 1;
    SetPrinterDataW(printer, u"PluginIDCount", REG_DWORD, reinterpret_cast<BYTE *>(const_cast<DWORD *>(&count)), 4);
    const std::u16string id = TOOLBOX_PLUGIN_ID_W;
    SetPrinterDataW(printer, u"PluginID0", REG_SZ, reinterpret_cast<BYTE *>(const_cast<char16_t *>(id.c_str())),
                    static_cast<DWORD>((id.size() + 1) * 2));
    std::printf("  HKLM\\%s InstallPath, printer PluginIDCount = 1, PluginID0 = %s\n", HostUtf8(key).c_str(),
                HostUtf8(id).c_str());
  } else if (module == "uicontrol") {
    const std::u16string key = u"Software\\TARVO\\KorvPlugins\\UIControl\\com.tarvo.korv.uicontrol";
    WriteMachineText(key, u"Name", u"Stand-in UI control");
    WriteMachineText(key, u"InstallPath", target);
    std::printf("  HKLM\\%s InstallPath\n", HostUtf8(key).c_str());
  }
}

// The match is case-sensitive. The pointer goes into the constant table, so it needs no release;
// null means an unknown name.
const StandIn *FindStandIn(const char *module) {
  for (const StandIn &s : kStandIns)
    if (std::strcmp(s.module, module) == 0) return &s;
  return nullptr;
}

std::u16string ScriptPath(const StandIn &s, const char16_t *extension) {
  return std::u16string(u"C:\\KorvStandIn\\") + s.script + extension;
}

// Prints the stand-in's call log and clears it.
void PrintAndClearLog(const StandIn &s) {
  std::string log;
  const std::u16string path = ScriptPath(s, u".log");
  // A log that cannot be read and an empty one are both reported as no calls.
  if (!HostReadMachineFile(path, &log) || log.empty()) {
    std::printf("%s calls: none\n", s.module);
    return;
  }
  std::printf("%s calls:\n", s.module);
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) std::printf("  %s\n", line.c_str());
  // Deleting the log makes the next printout start with calls made after this one.
  DeleteFileW(path.c_str());
}

int RunStandIn(int argc, char **argv) {
  const std::string verb = argv[1];
  if (verb == "install") {
    if (argc < 4) return HostUsageError("standin", "install needs PRINTER and at least one MODULE");
    // Checks the whole list before the machine is touched, so a mistyped name installs nothing. It
    // also lets the install loop dereference FindStandIn without a test.
    for (int i = 3; i < argc; ++i)
      if (FindStandIn(argv[i]) == nullptr)
        return HostUsageError("standin", "MODULE \"%s\" is not a stand-in: %s", argv[i], kStandInNames);
    if (!HostNeedMachine()) return 1;
    std::u16string name = HostWide(argv[2]);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
      std::fprintf(stderr, "korvhost standin: cannot open printer \"%s\" (%s)\n", argv[2], HostLastErrorText().c_str());
      return 1;
    }
    int rc = 0;
    // Ends at the first failure with rc 1. Modules installed before it stay, and the printer
    // handle is still closed below.
    for (int i = 3; i < argc && rc == 0; ++i) {
      const StandIn &s = *FindStandIn(argv[i]);
      const std::filesystem::path built = HostBuildFolder() / "lib" / (std::string("lib") + s.library + ".so");
      std::ifstream in(built, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      if (!in || bytes.str().empty()) {
        std::fprintf(stderr, "korvhost standin: %s is not built (cmake --build %s --target %s)\n", built.c_str(),
                     HostBuildFolder().c_str(), s.library);
        rc = 1;
        break;
      }
      WCHAR target[MAX_PATH] = {};
      if (s.driverFolder) {
        BuildDriverDirPathForHandle(printer, target, s.fileName);
      } else {
        UINT chars = GetSystemDirectoryW(target, MAX_PATH);
        // GetSystemDirectoryW returns the length without the terminator, which is the part of
        // target used here. The bounded copy then writes the joined path back over the same
        // buffer.
        std::u16string path = std::u16string(target, chars) + u"\\" + s.fileName;
        lstrcpynW(target, path.c_str(), MAX_PATH);
      }
      // A new file in place of the old one, so a process that still maps the old keeps it.
      DeleteFileW(target);
      HANDLE file = CreateFileW(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      DWORD written = 0;
      const std::string data = bytes.str();
      bool ok = file != INVALID_HANDLE_VALUE &&
                WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) && written == data.size();
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
      if (!ok) {
        std::fprintf(stderr, "korvhost standin: cannot write %s (%s)\n", HostUtf8(target).c_str(), HostLastErrorText().c_str());
        rc = 1;
      } else {
        std::printf("%s: %s (script %s)\n", s.module, HostUtf8(target).c_str(), HostUtf8(ScriptPath(s, u".ini")).c_str());
        // Registration follows a complete write, so the registry does not name a library that
        // failed to copy.
        RegisterStandIn(s, printer, target);
      }
    }
    ClosePrinter(printer);
    return rc;
  }
  if (verb == "script") {
    if (argc < 5) return HostUsageError("standin", "script needs MODULE, SECTION and at least one KEY=VALUE");
    const StandIn *s = FindStandIn(argv[2]);
    if (s == nullptr) return HostUsageError("standin", "MODULE \"%s\" is not a stand-in: %s", argv[2], kStandInNames);
    // Requires an equals sign that is not the first character: KEY= passes with an empty value, =x
    // is refused. Since the whole list is checked first, strchr in the write loop below cannot
    // return null.
    for (int i = 4; i < argc; ++i)
      if (std::strchr(argv[i], '=') == nullptr || argv[i][0] == '=')
        return HostUsageError("standin", "\"%s\" is not KEY=VALUE", argv[i]);
    if (!HostNeedMachine()) return 1;
    // The result is not looked at, because an existing folder also makes the call fail; a folder
    // that is really missing shows up when the script is written.
    CreateDirectoryW(u"C:\\KorvStandIn", nullptr);
    const std::u16string path = ScriptPath(*s, u".ini");
    const std::u16string section = HostWide(argv[3]);
    for (int i = 4; i < argc; ++i) {
      const char *eq = std::strchr(argv[i], '=');
      std::u16string key = HostWide(std::string(argv[i], static_cast<size_t>(eq - argv[i])));
      std::u16string value = HostWide(eq + 1);
      // Changes one key at a time and leaves the other keys of the script in place. A failure
      // keeps the pairs already written.
      if (!WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), path.c_str())) {
        std::fprintf(stderr, "korvhost standin: cannot write %s (%s)\n", HostUtf8(path).c_str(), HostLastErrorText().c_str());
        return 1;
      }
      std::printf("[%s] %s=%s\n", argv[3], HostUtf8(key).c_str(), HostUtf8(value).c_str());
    }
    return 0;
  }
  if (verb == "log") {
    if (argc != 3) return HostUsageError("standin", "log takes one MODULE");
    const StandIn *s = FindStandIn(argv[2]);
    if (s == nullptr) return HostUsageError("standin", "MODULE \"%s\" is not a stand-in: %s", argv[2], kStandInNames);
    if (!HostNeedMachine()) return 1;
    PrintAndClearLog(*s);
    return 0;
  }
  return HostUsageError("standin", "\"%s\" is not install, script or log", argv[1]);
}

// The settings the job-code items are bound to, and the two provider status bytes.
const DWORD kJobCodeSettings[] = {kQdmUserCode,      kQdmOwnerName,          kQdmJOBPassword,
                                  kQdmUserID,        kQdmDocumentName,       kQdmTelNo,
                                  kQdmTelLine,       kQdmStoredPassword,     kWdmAuthenticationUserName,
                                  kWdmAuthenticationPassword, kWdmAuthenticationNetworkKey};

// A password or key added to kJobCodeSettings has to be added here too, or Shown would print its
// text.
bool IsSecret(DWORD id) {
  return id == kQdmJOBPassword || id == kQdmStoredPassword || id == kWdmAuthenticationPassword ||
         id == kWdmAuthenticationNetworkKey;
}

// A setting as shown: its text (secrets by length only) or its number.
std::string Shown(DriverContext *ctx, DWORD id) {
  SettingItem *item = FindItemById(ctx, id);
  if (item == nullptr) return "(no setting)";
  if (!HostIsTextSetting(item)) return std::to_string(ReadItemValue(ctx, item));
  WCHAR text[KORV_SCRATCH_CHARS] = {};
  GetItemString(ctx, item, text);
  std::u16string value = text;
  // The length stands in for the text, so PrintChanges sees a secret change when its length
  // changes.
  if (IsSecret(id)) return std::to_string(value.size()) + " characters";
  std::string shown = "\"";
  shown += HostUtf8(value);
  shown += '"';
  return shown;
}

std::string KeyName(DriverContext *ctx, DWORD id) {
  const WCHAR *key = GetItemKeyName(ctx, id);
  return std::to_string(id) + " " + (key != nullptr ? HostUtf8(key) : std::string("?"));
}

// before[i] must be what Shown returned for ids[i], in the same order and with count entries. The
// comparison is between shown texts, and the heading waits for the first difference.
void PrintChanges(DriverContext *ctx, const DWORD *ids, size_t count, const std::vector<std::string> &before) {
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    std::string now = Shown(ctx, ids[i]);
    if (now == before[i]) continue;
    if (!any) std::printf("settings changed:\n");
    any = true;
    std::printf("  %s: %s -> %s\n", KeyName(ctx, ids[i]).c_str(), before[i].c_str(), now.c_str());
  }
  if (!any) std::printf("settings changed: none\n");
}

int RunJobCode(int argc, char **argv) {
  const std::string verb = argv[2];
  const bool prompt = verb == "prompt";
  if (!prompt && verb != "load" && verb != "save" && verb != "clear" && verb != "delete")
    return HostUsageError("jobcode", "\"%s\" is not load, save, clear, delete or prompt", argv[2]);
  // prompt is complete with argc 3, while the other verbs need the mask or item as argv[3]; the
  // registration allows both counts, so the pairing is settled here.
  if (prompt && argc != 3) return HostUsageError("jobcode", "prompt takes nothing more");
  if (!prompt && argc != 4) return HostUsageError("jobcode", "%s needs MASK-OR-ITEM", argv[2]);
  DWORD number = 0;
  if (!prompt && !HostParseDword(argv[3], &number))
    return HostUsageError("jobcode", "MASK-OR-ITEM \"%s\" is not a number", argv[3]);
  if (!HostNeedMachine()) return 1;
  const StandIn &plugin = kStandIns[0];
  return WithPrinterContext("jobcode", argv[1], 1, nullptr, true, [&](HANDLE printer, DriverContext *ctx) {
    std::vector<std::string> before;
    for (DWORD id : kJobCodeSettings) before.push_back(Shown(ctx, id));
    // Captured before the request, because the last line prints old and new values side by side.
    const BYTE flags[2] = {GetDmStatusByte(ctx, 1229), GetDmStatusByte(ctx, 1232)};
    DWORD result = 0;
    if (prompt) {
      RunJobCodePrompt(printer);
    } else if (verb == "load") {
      result = LoadJobCodeItems(ctx, number);
    } else if (verb == "save") {
      result = SaveJobCodeItems(ctx, number);
    } else {
      // clear and delete run inside a session opened here. clear runs whatever the open returned,
      // and result keeps the open's code; delete runs after a successful open, and its own code
      // becomes the result. The close follows in both cases.
      result = OpenJobCodeSession(ctx);
      if (verb == "clear")
        ClearJobCodeItems(ctx, number);
      else
        result = result != 0 ? result : DeleteJobCodeItem(ctx, number);
      CloseJobCodeSession(ctx);
    }
    // prompt sets no result, so none is printed. A failing code is shown as text, but the command
    // still returns 0.
    if (!prompt) std::printf("result: %s\n", result == 0 ? "0" : HostErrorText(result).c_str());
    PrintAndClearLog(plugin);
    PrintChanges(ctx, kJobCodeSettings, sizeof kJobCodeSettings / sizeof *kJobCodeSettings, before);
    std::printf("status bytes 1229, 1232: %u, %u -> %u, %u\n", flags[0], flags[1], GetDmStatusByte(ctx, 1229),
                GetDmStatusByte(ctx, 1232));
    return 0;
  });
}

// The rendering library's credentials client for one job: made and run under its build.
int RunCredentials(int argc, char **argv) {
  DWORD job = 0;
  DWORD mask = 0x389F;
  if (argc > 2 && !HostParseDword(argv[2], &job)) return HostUsageError("credentials", "JOB-ID \"%s\" is not a number", argv[2]);
  if (argc > 3 && !HostParseDword(argv[3], &mask)) return HostUsageError("credentials", "MASK \"%s\" is not a number", argv[3]);
  if (!HostNeedMachine()) return 1;
  // Selected after the argument checks, whose early returns would otherwise leave this build in
  // force, and before the context is made, so that the context and the fetch run under it.
  SelectCoreBuild(CORE_BUILD_RENDERING);
  std::printf("build: gr\n");
  const int rc = WithPrinterContext("credentials", argv[1], 0, nullptr, true, [&](HANDLE printer, DriverContext *ctx) {
    std::vector<std::string> before;
    for (DWORD id : kJobCodeSettings) before.push_back(Shown(ctx, id));
    PrintAndClearLog(kStandIns[0]);  // the context's own calls are not the client's
    std::printf("job %u, mask 0x%X\n", static_cast<unsigned>(job), static_cast<unsigned>(mask));
    const int answer = CredentialsFetch(ctx, printer, job, mask);
    std::printf("answer: %d\n", answer);
    PrintAndClearLog(kStandIns[0]);
    PrintChanges(ctx, kJobCodeSettings, sizeof kJobCodeSettings / sizeof *kJobCodeSettings, before);
    return 0;
  });
  // Runs whatever rc is, so later code in the process finds the UI build selected.
  SelectCoreBuild(CORE_BUILD_UI);
  return rc;
}

int RunNotification(int argc, char **argv) {
  DWORD mode = 0;
  if (argc == 3 && !HostParseDword(argv[2], &mode)) return HostUsageError("notification", "MODE \"%s\" is not a number", argv[2]);
  if (!HostNeedMachine()) return 1;
  // The loops below run to a fixed 4 or index before by the same position, so a change to this
  // list must be carried over to them.
  const DWORD ids[] = {kQdmSupportFunc2SelectJobComplete, kQdmSupportFunc2SelectJobErr, kQdmFunc2SelectJobComplete,
                       kQdmFunc2SelectJobErr};
  return WithFullPrinterContext("notification", argv[1], 1, [&](DriverContext *ctx) {
    std::vector<std::string> before;
    for (DWORD id : ids) before.push_back(Shown(ctx, id));
    ProbePrintNotification(ctx, mode);
    // Bit 0 alone decides the wording: mode 3 is labelled as capabilities only, mode 2 as
    // capabilities and values.
    std::printf("mode %u (%s)\n", static_cast<unsigned>(mode), (mode & 1) != 0 ? "capabilities only" : "capabilities and values");
    // Lists the four settings whether or not they changed, unlike PrintChanges.
    for (size_t i = 0; i < 4; ++i)
      std::printf("  %s: %s -> %s\n", KeyName(ctx, ids[i]).c_str(), before[i].c_str(), Shown(ctx, ids[i]).c_str());
    PrintAndClearLog(kStandIns[1]);
    return 0;
  });
}

int RunUserCode(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  const DWORD ids[] = {kQdmLogCodeUse, kQdmLogCode, kQdmDllLogCode, kQdmUserCode};
  return WithFullPrinterContext("user-code", argv[1], 1, [&](DriverContext *ctx) {
    std::vector<std::string> before;
    for (DWORD id : ids) before.push_back(Shown(ctx, id));
    const BYTE fixed = GetDmStatusByte(ctx, 1228);
    RefreshJobCodeUserItems(ctx);
    for (size_t i = 0; i < 4; ++i)
      std::printf("%s: %s -> %s\n", KeyName(ctx, ids[i]).c_str(), before[i].c_str(), Shown(ctx, ids[i]).c_str());
    std::printf("status byte 1228 (code fixed): %u -> %u\n", fixed, GetDmStatusByte(ctx, 1228));
    WCHAR path[MAX_PATH] = {};
    BuildPathInDataDir(path, MAX_PATH, FIRST_RUN_FILE, ctx);
    // path starts zeroed, so an empty first character means no path was built.
    std::printf("%s:\n", path[0] != 0 ? HostUtf8(path).c_str() : "(no first-run file path)");
    const std::u16string section = GetPrinterName(ctx) != nullptr ? GetPrinterName(ctx) : u"";
    // The first three keys are looked up in the section named after the printer, the last in a
    // section of its own. Each entry owns its section text.
    struct Key {
      std::u16string section;
      const char16_t *key;
    } keys[] = {{section, FIRST_RUN_KEY_USER_CODE},
                {section, FIRST_RUN_KEY_USER_CODE_STRING},
                {section, FIRST_RUN_KEY_USER_CODE_FIXED},
                {FIRST_RUN_MRU_SECTION, FIRST_RUN_KEY_MRU_USER_CODE}};
    for (const Key &k : keys) {
      WCHAR text[KORV_NAME_CHARS] = {};
      DWORD n = GetPrivateProfileStringW(k.section.c_str(), k.key, u"\x01", text, KORV_NAME_CHARS, path);
      std::string shown = "(none)";
      // The default \x01 marks an absent key: it comes back with n = 1 and text[0] = 1, shown as
      // (none). A key present but empty gives n = 0 and prints as "", and a value of 5 gives n = 1
      // with another first character.
      if (n != 1 || text[0] != 1) {
        shown = "\"";
        shown += HostUtf8(text);
        shown += '"';
      }
      std::printf("  [%s] %s = %s\n", HostUtf8(k.section).c_str(), HostUtf8(k.key).c_str(), shown.c_str());
    }
    PrintAndClearLog(kStandIns[0]);
    return 0;
  });
}

}  // namespace

// The minimum of 2 fits log MOD; install and script need more, which RunStandIn checks itself.
KORVHOST_COMMAND(standin, "standin", HOST_GROUP_MACHINE,
                 "install PRINTER MOD... | script MOD SECTION KEY=VALUE... | log MOD",
                 "install the built stand-in maker modules MOD (jobcode, notification, config, toolbox, uicontrol) with what their "
                 "installers register, edit a script, print and clear a call log",
                 2, HOST_ANY_COUNT, RunStandIn);
KORVHOST_COMMAND(jobcode, "jobcode", HOST_GROUP_PRINTER, "PRINTER load|save|clear|delete MASK-OR-ITEM | PRINTER prompt",
                 "run one job-code request in a fresh full context: its result, the plug-in's calls, the settings it changed",
                 2, 3, RunJobCode);
KORVHOST_COMMAND(credentials, "credentials", HOST_GROUP_PRINTER, "PRINTER [JOB-ID] [MASK]",
                 "run the rendering library's credentials fetch (mask 0x389F): the plug-in's calls, the settings it set (secrets by length)",
                 1, 3, RunCredentials);
KORVHOST_COMMAND(notification, "notification", HOST_GROUP_PRINTER, "PRINTER [MODE]",
                 "probe the print-notification module (mode 0, 1 capabilities only): settings 562, 563, 530, 531 before and after",
                 1, 2, RunNotification);
KORVHOST_COMMAND(user_code, "user-code", HOST_GROUP_PRINTER, "PRINTER",
                 "run the user-code refresh: 10002, 10003, 10273, 203, status byte 1228 and the first-run file's user-code keys",
                 1, 1, RunUserCode);
