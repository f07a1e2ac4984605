// korvhost locks and named-values: a printer's administrator locks (the lock bytes, each
// lock with its stored value, the locked resolution mode, the locked default block) and the
// named printer-data and machine-wide values of its files, names, print log and add-ons.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "devmode_private.h"
#include "host_changes.h"
#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "persistence/device_store.h"
#include "persistence/lock_defaults.h"
#include "persistence/named_values.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "settings/module_dispatch.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"


// A printer-data value as type, byte count and content; "(none)" when missing.
static std::string StoredValue(HANDLE printer, const char16_t *valueName) {
  // The first call passes no buffer and only asks for type and size. Only ERROR_FILE_NOT_FOUND
  // counts as missing; any other failure is left to the second call, which then reports
  // "(unreadable)".
  DWORD type = 0, needed = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(valueName), &type, nullptr, 0, &needed) == ERROR_FILE_NOT_FOUND) {
    return "(none)";
  }
  // The two extra zero bytes terminate a UTF-16 string that was stored without its own end. They
  // also keep the buffer from being empty when the value has no data.
  std::vector<BYTE> data(needed + 2, 0);
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(valueName), &type, data.data(), needed, &needed) != ERROR_SUCCESS) {
    return "(unreadable)";
  }
  char head[48];
  std::string out;
  if (type == REG_SZ) {
    std::snprintf(head, sizeof head, "REG_SZ %u bytes \"", static_cast<unsigned>(needed));
    out.append(head);
    out.append(HostUtf8(reinterpret_cast<const char16_t *>(data.data())));
    out.push_back('"');
    return out;
  }
  // Starts at zero and takes at most four bytes, so a shorter value fills only the low bytes: a
  // single byte 05 prints as 5. Of longer data only the first four bytes are shown.
  DWORD number = 0;
  std::memcpy(&number, data.data(), needed < 4 ? needed : 4);
  std::snprintf(head, sizeof head, "%s %u bytes, value %u", type == REG_DWORD ? "REG_DWORD" : "REG_BINARY",
                static_cast<unsigned>(needed), static_cast<unsigned>(number));
  out.append(head);
  return out;
}

// One row of the listing: the driver's test for the lock and up to two printer-data values stored
// with it. Unused slots are null and are skipped when printing.
struct LockView {
  const char *name;
  BOOL (*isLocked)(DriverContext *ctx);
  const char16_t *values[2];
};

static const LockView kLocks[] = {
    {"tray", IsTrayLocked, {u"LockTrayData", nullptr}},
    {"media", IsMediaLocked, {u"LockMediaData", nullptr}},
    {"print method", IsPrintTypeLocked, {u"LockPrnMethodData", nullptr}},
    {"colour", IsColorLocked, {u"LockColorData", nullptr}},
    {"N-up", IsNupLocked, {u"LockNUPPOSTKindData", u"LockNUPTypeData"}},
    {"duplex", IsDuplexLocked, {u"LockDuplexTypeData", nullptr}},
    {"resolution", IsResolutionLocked, {nullptr, nullptr}},
    {"default", IsDefaultLocked, {u"LockDefaultData", nullptr}},
};

// Prints the raw lock bytes first, then for each lock the driver's answer and the stored values.
// The two come from different places, the context and the printer data, so a value left behind by
// a lock that is now off still appears.
static int PrintLocks(HANDLE printer, DriverContext *ctx) {
  BYTE bits = 0;
  // The ids and names are paired by position. A single bit's id is enough to ask for its byte, and
  // the whole byte is printed in hex.
  const DWORD byteIds[] = {kQdmLock000InfoBitDefault, kQdmLock001InfoBitColor};
  const char *byteNames[] = {"qdmLock000InfoBit", "qdmLock001InfoBit"};
  for (int i = 0; i < 2; ++i) {
    if (GetLockInfoBits(printer, &bits, byteIds[i])) {
      std::printf("%-20s 0x%02X\n", byteNames[i], bits);
    } else {
      std::printf("%-20s (none)\n", byteNames[i]);
    }
  }
  for (const LockView &lock : kLocks) {
    std::printf("%-13s %s\n", lock.name, lock.isLocked(ctx) ? "locked" : "-");
    for (const char16_t *value : lock.values) {
      if (value != nullptr) std::printf("  %-20s %s\n", HostUtf8(value).c_str(), StoredValue(printer, value).c_str());
    }
    // The locked resolution is a device setting, not a value of its own.
    if (lock.isLocked == IsResolutionLocked) {
      std::printf("  %-20s mode %u\n", "LockResolutionBoth",
                  static_cast<unsigned>(GetSettingRaw(ctx, kQdmLockDstResolutionBoth, nullptr)));
    }
  }
  return 0;
}

// The groups "locks set" takes, each with its lock bit.
struct LockGroup {
  // The word typed on the command line; it must match exactly, including case.
  const char *name;
  // Id of the setting that is written as 1 for on and 0 for off. RunLocksSet also compares it to
  // recognise the resolution group, the only one that takes a VALUE.
  DWORD bit;
};
static const LockGroup kLockGroups[] = {
    {"tray", kQdmLock000InfoBitTray},          {"media", kQdmLock000InfoBitMedia},
    {"nup", kQdmLock000InfoBitNupKind},        {"nup-all", kQdmLock000InfoBitNupKindAll},
    {"duplex", kQdmLock000InfoBitDuplex},      {"method", kQdmLock000InfoBitPrintType},
    {"colour", kQdmLock001InfoBitColor},       {"resolution", kQdmLock000InfoBitResolution},
    {"default", kQdmLock000InfoBitDefault},
};

// The files the lock marks reach: the per-user store (its stamp sections) and every preset
// and quality file it lists.
static std::vector<std::u16string> LockMarkFiles(DriverContext *ctx) {
  // The store is always put in first, and RunLocksSet relies on that when it passes files[0] as
  // the store path.
  std::vector<std::u16string> files;
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  // Without a store path or section there is nothing to look up. The empty list then leads to
  // empty snapshots and the message that nothing changed.
  if (store == nullptr || store[0] == 0 || section == nullptr) return files;
  files.push_back(store);
  const DWORD presets = GetPresetCount(ctx), qualities = GetQualityCount(ctx);
  // Round 0 walks the presets and round 1 the quality files; only the count and the key format
  // differ.
  for (DWORD list = 0; list < 2; ++list) {
    for (DWORD n = 0; n < (list == 0 ? presets : qualities); ++n) {
      WCHAR key[64], file[261] = {};
      if (list == 0) FormatPresetKey(key, 64, n, PRESET_KEY_PATH); else FormatQualityKey(key, 64, n);
      ReadIniString(section, key, u"", file, 261, store);
      // Entries whose path key is missing or empty are left out, so no snapshot is asked for an
      // empty path.
      if (file[0] != 0) files.push_back(file);
    }
  }
  return files;
}

// "file [section] key: old -> new" for each key changed; of the store only the stamp sections.
static void PrintLockMarkChanges(const Snapshot &before, const Snapshot &after, const std::u16string &store) {
  // Walks the files of the later snapshot and compares each with its earlier image. A file found
  // only in the earlier snapshot gives no lines.
  int lines = 0;
  for (const auto &file : after) {
    // Stands in for a file that had no earlier image, so all of its keys come out as "(none) ->
    // value". It must stay in scope for as long as the reference a is used.
    const FileImage empty;
    const FileImage &a = before.count(file.first) ? before.at(file.first) : empty;
    const FileImage &b = file.second;
    // Used as a sorted set: names from both images are merged, so a section present on only one
    // side is still visited, and each just once.
    std::map<std::u16string, bool> sections;
    for (const auto &s : a.sections) sections[s.first] = true;
    for (const auto &s : b.sections) sections[s.first] = true;
    for (const auto &section : sections) {
      // The store holds much besides lock marks, so only its sections starting with "Stamp" are
      // compared. Preset and quality files are compared in full.
      if (file.first == store && section.first.compare(0, 5, u"Stamp") != 0) continue;
      // Replaces a section missing on one side, so a section that was added or removed is reported
      // key by key. It is static, so the references ka and kb can bind to it instead of to a copy.
      static const std::map<std::u16string, std::u16string> kNone;
      const auto &ka = a.sections.count(section.first) ? a.sections.at(section.first) : kNone;
      const auto &kb = b.sections.count(section.first) ? b.sections.at(section.first) : kNone;
      std::map<std::u16string, bool> keys;
      for (const auto &k : ka) keys[k.first] = true;
      for (const auto &k : kb) keys[k.first] = true;
      for (const auto &key : keys) {
        const bool had = ka.count(key.first) != 0, has = kb.count(key.first) != 0;
        // A key comes from at least one side, so three cases remain: changed "1 -> 2", added
        // "(none) -> 2" and removed "1 -> (deleted)".
        if (had && has && ka.at(key.first) == kb.at(key.first)) continue;
        std::string line = HostUtf8(file.first);
        line.append(" [").append(HostUtf8(section.first)).append("] ").append(HostUtf8(key.first)).append(": ");
        line.append(had ? HostUtf8(ka.at(key.first)) : std::string("(none)")).append(" -> ");
        line.append(has ? HostUtf8(kb.at(key.first)) : std::string("(deleted)"));
        std::printf("%s\n", line.c_str());
        ++lines;
      }
    }
  }
  if (lines == 0) std::printf("no preset, quality file or stamp section changed\n");
}

// locks set PRINTER GROUP on|off [VALUE]: the lock bit (and the locked resolution) set, the
// printer configuration saved, then what the device page's OK runs after a lock change.
static int RunLocksSet(int argc, char **argv) {
  // Expects argv as set, PRINTER, GROUP, on or off, and an optional VALUE. All of it is checked
  // before the context opens, so a usage error leaves the printer untouched.
  const LockGroup *group = nullptr;
  for (const LockGroup &g : kLockGroups)
    if (std::strcmp(g.name, argv[3]) == 0) group = &g;
  if (group == nullptr) return HostUsageError("locks", "unknown lock group \"%s\"", argv[3]);
  const bool on = std::strcmp(argv[4], "on") == 0;
  if (!on && std::strcmp(argv[4], "off") != 0) return HostUsageError("locks", "say on or off, not \"%s\"", argv[4]);
  // -1 means no VALUE was given. It cannot clash with a real one, since negative numbers are
  // refused below.
  long value = -1;
  if (argc > 5) {
    char *end = nullptr;
    value = std::strtol(argv[5], &end, 10);
    // Refuses a VALUE for any group but resolution, text that is not wholly a number such as
    // "12x", and numbers above 65535 such as 70000.
    if (group->bit != kQdmLock000InfoBitResolution || end == argv[5] || *end != 0 || value < 0 || value > 0xFFFF)
      return HostUsageError("locks", "a VALUE is a resolution mode (0-65535) of the resolution group");
  }
  return WithFullPrinterContext("locks", argv[2], 0, [&](DriverContext *ctx) {
    // Changes the setting in the context only; the printer gets it with
    // SaveDeviceSettingsToPrinter below.
    SetSettingRaw(ctx, group->bit, on ? 1 : 0);
    if (value >= 0) SetSettingRaw(ctx, kQdmLockDstResolutionBoth, static_cast<ULONGLONG>(value));
    // The file list is made once and used for both snapshots, so they cover the same paths. The
    // first must be taken before the save and the notifications, or their changes would already be
    // in it.
    const std::vector<std::u16string> files = LockMarkFiles(ctx);
    const Snapshot before = Take(files);
    // A failed save returns before the modules are notified, so they do not act on a lock that was
    // not stored.
    if (!SaveDeviceSettingsToPrinter(ctx->printer, ctx)) {
      std::fprintf(stderr, "korvhost locks: the printer configuration was not saved\n");
      return 1;
    }
    NotifyModules(ctx, 60, nullptr);
    NotifyModules(ctx, 59, nullptr);
    // The last code depends on the default lock as it stands after the change, whichever group was
    // set: 61 if it is locked, 62 if not.
    NotifyModules(ctx, IsDefaultLocked(ctx) ? 61 : 62, nullptr);
    PrintLockMarkChanges(before, Take(files), files.empty() ? std::u16string() : files[0]);
    return 0;
  });
}

// The first argument decides between the two forms. The registration allows one to five arguments
// for both together, so each form checks its own count here: argc 5 or 6 for set, exactly 2 for
// the listing.
static int RunLocks(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  if (std::strcmp(argv[1], "set") == 0) {
    if (argc < 5 || argc > 6) return HostUsageError("locks", "set takes PRINTER GROUP on|off [VALUE]");
    return RunLocksSet(argc, argv);
  }
  if (argc != 2) return HostUsageError("locks", "the listing takes only PRINTER");
  // The listing gets by with a loaded light context, while set opens a full one for the save and
  // the module notifications.
  return WithLoadedLightContext("locks", argv[1], nullptr, PrintLocks);
}

// A machine-wide value under HKLM as text or number; "(none)" when missing.
static std::string MachineValue(const char16_t *key, const char16_t *valueName, bool text) {
  // The buffer is zeroed and the read is offered one character less than its size, 520 of 522
  // bytes, so the text is always terminated.
  WCHAR buffer[261];
  std::memset(buffer, 0, sizeof buffer);
  if (!ReadMachineRegValue(key, valueName, buffer, sizeof buffer - sizeof(WCHAR))) return "(none)";
  if (text) {
    std::string out = "\"";
    out.append(HostUtf8(buffer));
    out.push_back('"');
    return out;
  }
  // The bytes are copied out instead of casting the character buffer. A value shorter than four
  // bytes leaves the upper ones zero because the buffer was cleared first.
  DWORD number = 0;
  std::memcpy(&number, buffer, sizeof number);
  return std::to_string(number);
}

// Combines two sources: values kept with the printer, read through its handle, and values kept for
// the whole machine under HKLM.
static int PrintNamedValues(HANDLE printer, DriverContext *ctx) {
  // Each name gets a line even if its value is missing. StoredValue picks the format from the
  // stored type, so none has to be given here.
  const char16_t *const names[] = {u"SPLUserModePrinterDriver", u"DriverIniFileName", u"DriverGRFileName",
                                   u"DriverEDFileName",         u"KORVPrinterName",   u"DriverName",
                                   u"HelpFileName",             u"LogFileName",       u"Permission",
                                   u"AuthenticationMode"};
  std::printf("printer data:\n");
  for (const char16_t *name : names) {
    std::printf("  %-26s %s\n", HostUtf8(name).c_str(), StoredValue(printer, name).c_str());
  }
  std::printf("machine:\n");
  // The last argument selects how the bytes are shown, true for quoted text and false for a
  // number; nothing checks it against the stored type.
  std::printf("  %-26s %s\n", "_KORVDirectory", MachineValue(KORV_DRIVER_REG_KEY, KORV_DIRECTORY_VALUE, true).c_str());
  std::printf("  %-26s %s\n", "SpoolDirectory", MachineValue(KORV_DRIVER_REG_KEY, u"SpoolDirectory", true).c_str());
  std::printf("  %-26s %s\n", "LogFileDirectory", MachineValue(KORV_PRINT_LOG_KEY, u"LogFileDirectory", true).c_str());
  std::printf("  %-26s %s\n", "MaxLogFileSize", MachineValue(KORV_PRINT_LOG_KEY, u"MaxLogFileSize", false).c_str());
  // From here on the lines show answers from the driver's own checks, not raw registry values.
  std::printf("  %-26s %s\n", "SaveDeviceSetup", IsSaveDeviceSetupOn(ctx) ? "on" : "off");
  std::printf("  %-26s %s\n", "job binder add-on", IsAddOnInstalled(ADDON_KIND_JOB_BINDER, ctx) ? "installed" : "-");
  std::printf("  %-26s %s\n", "preview add-on", IsAddOnInstalled(ADDON_KIND_PREVIEW, ctx) ? "installed" : "-");
  return 0;
}

static int RunNamedValues(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  return WithLoadedLightContext("named-values", argv[1], nullptr, PrintNamedValues);
}

// The maximum of 5 covers the longest form: set, PRINTER, GROUP, on or off, and VALUE.
KORVHOST_COMMAND(locks, "locks", HOST_GROUP_PRINTER,
                 "PRINTER | set PRINTER GROUP on|off [VALUE]",
                 "the printer's lock bytes, each lock with its stored value, and whether LockDefaultData exists; set: "
                 "GROUP (tray, media, nup, nup-all, duplex, method, colour, resolution, default) locked or not (VALUE "
                 "the locked resolution mode), the lock marks written, each preset, quality and stamp key changed "
                 "listed as file [section] key: old -> new", 1, 5, RunLocks);
KORVHOST_COMMAND(named_values, "named-values", HOST_GROUP_PRINTER, "PRINTER",
                 "the printer's named printer-data values and the print-log, set-up and add-on values of the machine", 1, 1, RunNamedValues);
