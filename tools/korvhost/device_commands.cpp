// korvhost device: the stand-in device served on a local port, a printer attached to it,
// the driver's configuration query run against it with what the device reported, what
// the driver concluded and what was kept, and the stored configuration shown.
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devicelink/api_device_link.h"
#include "devicelink/bidi_query.h"
#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "host_command.h"
#include "host_context.h"
#include "host_errors.h"
#include "host_files.h"
#include "host_text.h"
#include "host_values.h"
#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "plugin_interfaces.h"
#include "services/core_build.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "standin_device.h"

namespace {

const char16_t kModuleLog[] = u"C:\\KorvStandIn\\qv7man64.log";
const DWORD kFirstDeviceSetting = 10001;
const DWORD kLastDeviceSetting = 10434;
const DWORD kBidiAttribute = 0x800;

// ---- serve ----

int Serve(int argc, char **argv) {
  if (argc < 3) return HostUsageError("device", "serve needs a SCRIPT");
  // Stays 0 when no --port is given. The line printed after the start takes its number from
  // device.Port(), not from here, so it shows the port in use.
  unsigned long long port = 0;
  for (int i = 3; i < argc; ++i) {
    // All conditions must hold, so a missing or out-of-range number reaches the error too: "--port
    // 70000" is refused with --port as the quoted word.
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc && HostParseNumber(argv[i + 1], 65535, &port)) {
      ++i;
    } else {
      return HostUsageError("device", "\"%s\" is not --port N (0 to 65535)", argv[i]);
    }
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Tested after the read, which catches a file that did not open. An empty file sets the fail bit
  // of text, not of in, and so reaches ParseScript as empty text.
  if (!in) {
    std::fprintf(stderr, "korvhost device: cannot read the script %s\n", argv[2]);
    return 1;
  }
  standin_device::DeviceScript script;
  std::string error;
  if (!standin_device::ParseScript(text.str(), &script, &error)) {
    std::fprintf(stderr, "korvhost device: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  // The signals that end the device are taken by this thread only.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGHUP);
  // Done before Start because a new thread inherits its creator's mask, and sigwait needs the
  // signals blocked: left open, the first interrupt would end the process before Stop and the
  // closing count.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  standin_device::Device device;
  if (!device.Start(script, static_cast<uint16_t>(port))) {
    std::fprintf(stderr, "korvhost device: cannot listen on 127.0.0.1:%llu\n", port);
    return 1;
  }
  std::printf("device \"%s\" on 127.0.0.1:%u (until interrupted)\n", script.model.c_str(),
              static_cast<unsigned>(device.Port()));
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stop, &signal);
  device.Stop();
  std::printf("%zu requests answered\n", device.Requests().size());
  return 0;
}

// Whether the per-user store holds the query switch: an initialised printer's store has its
// language section filled from the driver INI; without it the switch reads as on.
bool StoreHoldsSwitch(DriverContext *ctx) {
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = LoadLanguageSuffix(ctx);
  WCHAR value[8] = {};
  // A missing key yields the default "?", which has length 1 and passes the first test, so the
  // text is compared as well. A stored "0" gives true, a missing key false, and a key with an
  // empty value false through the length 0.
  return store != nullptr && section != nullptr &&
         GetPrivateProfileStringW(section, BIDI_SWITCH_QUERIES, u"?", value, 8, store) > 0 &&
         std::u16string(value) != u"?";
}

// ---- attach ----

bool CopyModule(HANDLE printer) {
  const std::filesystem::path built = HostBuildFolder() / "lib" / "libbidi_module.so";
  std::ifstream in(built, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (!in || bytes.str().empty()) {
    std::fprintf(stderr, "korvhost device: %s is not built (cmake --build %s --target bidi_module)\n", built.c_str(),
                 HostBuildFolder().c_str());
    return false;
  }
  WCHAR target[MAX_PATH] = {};
  BuildDriverDirPathForHandle(printer, target, BIDI_MODULE_FILE);
  DeleteFileW(target);
  HANDLE file = CreateFileW(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const std::string data = bytes.str();
  // A short write is a failure too: WriteFile may return success, but written has to equal the
  // whole size. The && order keeps WriteFile away from an invalid handle.
  const bool ok = file != INVALID_HANDLE_VALUE &&
                  WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) &&
                  written == data.size();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!ok) std::fprintf(stderr, "korvhost device: cannot write %s (%s)\n", HostUtf8(target).c_str(), HostLastErrorText().c_str());
  if (ok) std::printf("module: %s\n", HostUtf8(target).c_str());
  return ok;
}

// Reads the whole level 2 record, changes the port name and one attribute bit, and writes it back,
// because SetPrinterW at that level takes the record as a whole and the other fields must keep
// their values. False when the read or the write fails.
bool SetPort(HANDLE printer, const std::string &port) {
  DWORD needed = 0;
  // With no buffer this call can only fail, but it leaves the size wanted in needed; 0 there means
  // the printer could not be asked.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed + 1);
  if (needed == 0 || !GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return false;
  auto *info = reinterpret_cast<PRINTER_INFO_2W *>(buffer.data());
  // pPortName points into this string, so it must live until SetPrinterW returns.
  std::u16string wide = HostWide(port);
  info->pPortName = &wide[0];
  info->Attributes |= kBidiAttribute;
  return SetPrinterW(printer, 2, buffer.data(), 0) != FALSE;
}

// Copies the module, sets the port and turns the two query switches on, in that order, so a failed
// copy or port change leaves the switches as they were. Steps done before a failure are not taken
// back.
int Attach(int argc, char **argv) {
  if (argc < 4) return HostUsageError("device", "attach needs PRINTER and HOST:PORT");
  unsigned long long timeout = 0;
  for (int i = 4; i < argc; ++i) {
    // 0 stands for "no timeout given" further down, so "--timeout 0" is refused instead of being
    // dropped without a word.
    if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc && HostParseNumber(argv[i + 1], 600000, &timeout) &&
        timeout != 0) {
      ++i;
    } else {
      return HostUsageError("device", "\"%s\" is not --timeout MS (1 to 600000)", argv[i]);
    }
  }
  const std::string address = argv[3];
  // The last colon splits off the port. In "devbox:9100" it sits at 6 and "9100" is parsed;
  // ":9100" fails for want of a host, and "devbox:0" because port 0 is refused.
  const size_t colon = address.rfind(':');
  unsigned long long port = 0;
  if (colon == std::string::npos || colon == 0 || !HostParseNumber(address.c_str() + colon + 1, 65535, &port) || port == 0)
    return HostUsageError("device", "\"%s\" is not HOST:PORT", argv[3]);
  if (!HostNeedMachine()) return 1;
  std::string portName = "KORVDEV:" + address;
  // With devbox:9100 and --timeout 500 the port name becomes KORVDEV:devbox:9100,timeout=500; with
  // no timeout the part from the comma on is left out.
  if (timeout != 0) portName += ",timeout=" + std::to_string(timeout);
  return WithPrinterContext("device", argv[2], 2, nullptr, true, [&](HANDLE printer, DriverContext *ctx) {
    // The switches live in the store's language section, which the printer's initialisation
    // fills from the driver INI (the sample's 0): written before it, they would be reset.
    if (!StoreHoldsSwitch(ctx)) {
      std::fprintf(stderr,
                   "korvhost device: \"%s\" is not initialised (its per-user store has no %s); run korvhost "
                   "init-printer \"%s\" first\n",
                   argv[2], HostUtf8(BIDI_SWITCH_QUERIES).c_str(), argv[2]);
      return 1;
    }
    if (!CopyModule(printer)) return 1;
    if (!SetPort(printer, portName)) {
      std::fprintf(stderr, "korvhost device: cannot set the port of \"%s\" (%s)\n", argv[2], HostLastErrorText().c_str());
      return 1;
    }
    std::printf("port: %s, attribute 0x800 set\n", portName.c_str());
    LPCWSTR store = GetUserStorePath(ctx);
    LPCWSTR section = LoadLanguageSuffix(ctx);
    for (LPCWSTR key : {BIDI_SWITCH_QUERIES, BIDI_SWITCH_MODEL}) {
      if (store == nullptr || section == nullptr || !WritePrivateProfileStringW(section, key, u"1", store)) {
        std::fprintf(stderr, "korvhost device: cannot write the per-user switch %s into %s (%s)\n", HostUtf8(key).c_str(),
                     store != nullptr ? HostUtf8(store).c_str() : "no store", HostLastErrorText().c_str());
        return 1;
      }
      std::printf("%s [%s] %s=1\n", HostUtf8(store).c_str(), HostUtf8(section).c_str(), HostUtf8(key).c_str());
    }
    return 0;
  });
}

// ---- query and show ----

struct Snapshot {
  // One entry per setting found, in rising id order, with the value as Shown writes it. Query
  // pairs two snapshots by index, so both must come from Take.
  std::vector<std::pair<DWORD, std::string>> values;
};

// Text comes back in quotes and numbers bare, so a number 0 and a text of "0" differ, and an empty
// text is just two quotes, the form Show filters out.
std::string Shown(DriverContext *ctx, SettingItem *item) {
  if (!HostIsTextSetting(item)) return std::to_string(ReadItemValue(ctx, item));
  WCHAR text[KORV_SCRATCH_CHARS] = {};
  GetItemString(ctx, item, text);
  std::string shown = "\"";
  shown += HostUtf8(text);
  shown += '"';
  return shown;
}

Snapshot Take(DriverContext *ctx) {
  Snapshot s;
  for (DWORD id = kFirstDeviceSetting; id <= kLastDeviceSetting; ++id) {
    if (id >= kQdmFontTableNum && id <= kQdmOptionFont) continue;  // the font lists: not the device's answers
    SettingItem *item = FindItemById(ctx, id);
    if (item != nullptr) s.values.emplace_back(id, Shown(ctx, item));
  }
  return s;
}

std::string KeyOf(DriverContext *ctx, DWORD id) {
  LPCWSTR key = GetItemKeyName(ctx, id);
  return key != nullptr && key[0] != 0 ? HostUtf8(key) : std::to_string(id);
}

// Names the set bits in table order: 0x41 gives "cover, reverse cover". A bit missing from the
// table, such as 0x20, adds nothing, so 0x20 alone reads "none"; PrintStatus prints the hex value
// as well.
std::string FuncBits(unsigned value) {
  static const struct {
    unsigned bit;
    const char *name;
  } kBits[] = {{0x01, "cover"},    {0x02, "insert"},   {0x04, "chapter 1"},     {0x08, "chapter 2"},
               {0x10, "chapter 3"}, {0x40, "reverse cover"}};
  std::string out;
  for (const auto &b : kBits)
    if ((value & b.bit) != 0) {
      out += out.empty() ? "" : ", ";
      out += b.name;
    }
  return out.empty() ? "none" : out;
}

void PrintStatus(DriverContext *ctx) {
  std::printf("  1223 retrieved: %u\n", static_cast<unsigned>(GetDmBidiRetrievedFlag(ctx)));
  const unsigned func = GetDmBidiFuncFlags(ctx);
  std::printf("  1235 tray functions: 0x%02X (%s)\n", func, FuncBits(func).c_str());
}

void PrintKept(HANDLE printer, DriverContext *ctx) {
  DWORD flag = 0, exFlag = 0;
  BYTE func = 0;
  // Each read's result is kept apart from its value, so a flag stored as 0 prints 0 and an absent
  // one prints (none).
  const bool hasFlag = ReadBidiFlagFromPrinterData(printer, &flag, ctx) != FALSE;
  const bool hasEx = ReadBidiExFlagFromPrinterData(printer, &exFlag, ctx) != FALSE;
  const bool hasFunc = ReadBidiFuncFromPrinterData(printer, &func, ctx) != FALSE;
  std::printf("  printer data: BidiFlag %s, BidiFunc %s, BidiExFlag %s\n",
              hasFlag ? std::to_string(flag).c_str() : "(none)", hasFunc ? std::to_string(func).c_str() : "(none)",
              hasEx ? std::to_string(exFlag).c_str() : "(none)");
  WCHAR path[MAX_PATH] = {};
  BuildPathInDataDir(path, MAX_PATH, BIDI_CACHE_FILE, ctx);
  std::vector<WCHAR> keys(32768, 0);
  const std::u16string section = GetPrinterName(ctx) != nullptr ? GetPrinterName(ctx) : u"";
  // A null key asks for the names of all keys in the section, each ended by a zero and the list by
  // one more. The return is 0 when there are none.
  const DWORD n = GetPrivateProfileStringW(section.c_str(), nullptr, u"", keys.data(), static_cast<DWORD>(keys.size()), path);
  if (n == 0) {
    std::printf("  cache %s [%s]: none\n", HostUtf8(path).c_str(), HostUtf8(section).c_str());
    return;
  }
  std::printf("  cache %s [%s]:\n", HostUtf8(path).c_str(), HostUtf8(section).c_str());
  // Steps over a name and its zero: for A, 0, BC, 0, 0 it moves by 2, then by 3, and stops on the
  // closing zero.
  for (const WCHAR *key = keys.data(); *key != 0; key += std::char_traits<char16_t>::length(key) + 1) {
    WCHAR value[512] = {};
    GetPrivateProfileStringW(section.c_str(), key, u"", value, 512, path);
    std::printf("    %s=%s\n", HostUtf8(key).c_str(), HostUtf8(value).c_str());
  }
}

int Query(int argc, char **argv) {
  bool versions = false;
  std::string user;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--versions") == 0) {
      versions = true;
    } else if (std::strcmp(argv[i], "--as-user") == 0 && i + 1 < argc) {
      user = argv[++i];
    } else {
      return HostUsageError("device", "\"%s\" is not --versions or --as-user USER", argv[i]);
    }
  }
  if (!HostNeedMachine()) return 1;
  WCHAR current[128];
  DWORD chars = 128;
  const std::string previous = GetUserNameW(current, &chars) ? HostUtf8(current) : "";
  // Switched before the context is made, so that the per-user store the context works with is the
  // chosen user's.
  if (!user.empty() && !korvsetup::SwitchUser(user)) {
    std::fprintf(stderr, "korvhost device: no user \"%s\" (see korvhost users)\n", user.c_str());
    return 1;
  }
  // A log left by an earlier run would be read below as this query's answers.
  DeleteFileW(kModuleLog);
  const int rc = WithPrinterContext("device", argv[2], 0, nullptr, true, [&](HANDLE printer, DriverContext *ctx) {
    if (!StoreHoldsSwitch(ctx))
      std::printf("note: the per-user store holds no %s (the printer is not initialised: korvhost init-printer); "
                  "the switch reads as on\n",
                  HostUtf8(BIDI_SWITCH_QUERIES).c_str());
    const Snapshot before = Take(ctx);
    const BOOL ok = versions ? QueryDeviceVersionsWithProgress(ctx, nullptr) : QueryDeviceOptions(ctx, nullptr, 4);
    std::printf("%s: %s\n", versions ? "version query" : "option query", ok ? "TRUE" : "FALSE");
    std::string log;
    std::printf("what the device reported (the module's calls):\n");
    if (!HostReadMachineFile(kModuleLog, &log) || log.empty()) {
      std::printf("  nothing was asked\n");
    } else {
      std::istringstream lines(log);
      for (std::string line; std::getline(lines, line);) std::printf("  %s\n", line.c_str());
    }
    DeleteFileW(kModuleLog);
    std::printf("what the driver concluded:\n");
    const Snapshot after = Take(ctx);
    size_t changed = 0;
    for (size_t i = 0; i < before.values.size() && i < after.values.size(); ++i) {
      // Compares the shown texts index by index, which holds as long as both walks met the same
      // ids. A setting going from 0 to 2 prints as its key, then 0 -> 2.
      if (before.values[i].second == after.values[i].second) continue;
      ++changed;
      std::printf("  %s: %s -> %s\n", KeyOf(ctx, before.values[i].first).c_str(), before.values[i].second.c_str(),
                  after.values[i].second.c_str());
    }
    if (changed == 0) std::printf("  no setting changed\n");
    PrintStatus(ctx);
    std::printf("what was kept:\n");
    PrintKept(printer, ctx);
    return ok ? 0 : 1;
  });
  // Runs after WithPrinterContext has returned, so the whole query is done as the chosen user.
  if (!user.empty() && !previous.empty()) korvsetup::SwitchUser(previous);
  return rc;
}

int Show(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  // The context every entry point makes (kind 0) loads the stored settings and the device-query
  // cache; for an administrator it also moves a user's cached configuration into printer data.
  return WithPrinterContext("device", argv[2], 0, nullptr, true, [&](HANDLE printer, DriverContext *ctx) {
    std::printf("flags:\n");
    PrintStatus(ctx);
    PrintKept(printer, ctx);
    std::printf("stored configuration:\n");
    const Snapshot now = Take(ctx);
    for (const auto &v : now.values)
      if (v.second != "0" && v.second != "\"\"") std::printf("  %s: %s\n", KeyOf(ctx, v.first).c_str(), v.second.c_str());
    return 0;
  });
}

// ---- refresh ----

// The settings API's refresh: the step it takes (the cached state, a query of the device
// without a window, or the retrieved mark cleared), its answer, status byte 1223 and the
// code it leaves in the handle's last-error word.
int Refresh(int argc, char **argv) {
  bool query = false;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--query") != 0) return HostUsageError("device", "\"%s\" is not --query", argv[i]);
    query = true;
  }
  if (!HostNeedMachine()) return 1;
  // The build is chosen before any context exists.
  SelectCoreBuild(CORE_BUILD_SETTINGS_API);
  std::printf("build: exc\n");
  DeleteFileW(kModuleLog);
  return WithPrinterContext("device", argv[2], 0, nullptr, true, [&](HANDLE, DriverContext *ctx) {
    DWORD lastError = 0;
    // Points the context at a local of this callback, so it must be set back to null before the
    // callback returns; the reset follows right after the refresh.
    ctx->work->apiLastError = &lastError;
    // Worked out before the refresh, which can change these flags. The cache is asked when
    // GetDmServerPrinterFlag is not 1 and the cache holds a flag; otherwise printer data decides.
    const bool fromCache = GetDmServerPrinterFlag(ctx) != 1 && HasBidiCacheFlag(ctx);
    const bool retrieved = fromCache ? IsBidiCacheFlagSet(ctx) != FALSE : IsPrinterBidiFlagSet(ctx) != FALSE;
    // This text is derived from the flags, not reported by the refresh. A retrieved mark wins over
    // --query: with both, the cached state is named and no query.
    const char *step = retrieved ? (fromCache ? "the cached state (the cache's BidiFlag is set)"
                                              : "the cached state (printer data BidiFlag is set)")
                                 : query ? "a query of the device, without a window"
                                         : "the retrieved mark cleared (nothing retrieved, no query asked for)";
    const int answer = RefreshDeviceConfiguration(ctx, query ? TRUE : FALSE);
    ctx->work->apiLastError = nullptr;
    std::printf("step: %s\n", step);
    std::printf("answer: %d\n", answer);
    std::string log;
    if (HostReadMachineFile(kModuleLog, &log) && !log.empty()) {
      std::printf("what the device reported (the module's calls):\n");
      std::istringstream lines(log);
      for (std::string line; std::getline(lines, line);) std::printf("  %s\n", line.c_str());
    }
    DeleteFileW(kModuleLog);
    std::printf("  1223 retrieved: %u\n", static_cast<unsigned>(GetDmBidiRetrievedFlag(ctx)));
    if (lastError == 0)
      std::printf("recorded code: none\n");
    else
      std::printf("recorded code: %u\n", static_cast<unsigned>(lastError));
    // Only a query that failed is a failure; a cleared mark is the answer for a device never asked.
    return !retrieved && query && answer == 0 ? 1 : 0;
  });
}

// Reads argv[1] without a check because the registration below asks for at least 2 arguments.
// Serve and Attach check their own counts; the other verbs are checked here before argv[2] is
// used.
int RunDevice(int argc, char **argv) {
  const std::string verb = argv[1];
  if (verb == "serve") return Serve(argc, argv);
  if (verb == "attach") return Attach(argc, argv);
  if (verb == "query") {
    if (argc < 3) return HostUsageError("device", "query needs a PRINTER");
    return Query(argc, argv);
  }
  if (verb == "show") {
    if (argc != 3) return HostUsageError("device", "show takes one PRINTER");
    return Show(argc, argv);
  }
  if (verb == "refresh") {
    if (argc < 3) return HostUsageError("device", "refresh needs a PRINTER");
    return Refresh(argc, argv);
  }
  return HostUsageError("device", "\"%s\" is not serve, attach, query, show or refresh", argv[1]);
}

}  // namespace

KORVHOST_COMMAND(device, "device", HOST_GROUP_PRINTER,
                 "serve|attach|query|show|refresh ARGS",
                 "the stand-in device: serve SCRIPT [--port N] runs it from a script; attach PRINTER HOST:PORT "
                 "[--timeout MS] points an initialised printer at it; query PRINTER [--versions] [--as-user USER] runs the "
                 "driver's configuration query (what the device reported, what the driver concluded, what was "
                 "kept); show PRINTER prints the stored configuration; refresh PRINTER [--query] runs the "
                 "settings API's refresh (the step taken, 1223 and the code left in the handle)",
                 2, HOST_ANY_COUNT, RunDevice);
