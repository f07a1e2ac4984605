// korvhost locks and named-values: a printer's administrator locks (the lock bytes, each
// lock with its stored value, the locked resolution mode, the locked default block) and the
// named printer-data and machine-wide values of its files, names, print log and add-ons.
#include <cstring>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "devmode_private.h"
#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "persistence/device_store.h"
#include "persistence/lock_defaults.h"
#include "persistence/named_values.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"


// A printer-data value as type, byte count and content; "(none)" when missing.
static std::string StoredValue(HANDLE printer, const char16_t *valueName) {
  DWORD type = 0, needed = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(valueName), &type, nullptr, 0, &needed) == ERROR_FILE_NOT_FOUND) {
    return "(none)";
  }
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
  DWORD number = 0;
  std::memcpy(&number, data.data(), needed < 4 ? needed : 4);
  std::snprintf(head, sizeof head, "%s %u bytes, value %u", type == REG_DWORD ? "REG_DWORD" : "REG_BINARY",
                static_cast<unsigned>(needed), static_cast<unsigned>(number));
  out.append(head);
  return out;
}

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

static int PrintLocks(HANDLE printer, DriverContext *ctx) {
  BYTE bits = 0;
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

static int RunLocks(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  return WithLoadedLightContext("locks", argv[1], nullptr, PrintLocks);
}

// A machine-wide value under HKLM as text or number; "(none)" when missing.
static std::string MachineValue(const char16_t *key, const char16_t *valueName, bool text) {
  WCHAR buffer[261];
  std::memset(buffer, 0, sizeof buffer);
  if (!ReadMachineRegValue(key, valueName, buffer, sizeof buffer - sizeof(WCHAR))) return "(none)";
  if (text) {
    std::string out = "\"";
    out.append(HostUtf8(buffer));
    out.push_back('"');
    return out;
  }
  DWORD number = 0;
  std::memcpy(&number, buffer, sizeof number);
  return std::to_string(number);
}

static int PrintNamedValues(HANDLE printer, DriverContext *ctx) {
  const char16_t *const names[] = {u"SPLUserModePrinterDriver", u"DriverIniFileName", u"DriverGRFileName",
                                   u"DriverEDFileName",         u"KORVPrinterName",   u"DriverName",
                                   u"HelpFileName",             u"LogFileName",       u"Permission",
                                   u"AuthenticationMode"};
  std::printf("printer data:\n");
  for (const char16_t *name : names) {
    std::printf("  %-26s %s\n", HostUtf8(name).c_str(), StoredValue(printer, name).c_str());
  }
  std::printf("machine:\n");
  std::printf("  %-26s %s\n", "_KORVDirectory", MachineValue(KORV_DRIVER_REG_KEY, KORV_DIRECTORY_VALUE, true).c_str());
  std::printf("  %-26s %s\n", "SpoolDirectory", MachineValue(KORV_DRIVER_REG_KEY, u"SpoolDirectory", true).c_str());
  std::printf("  %-26s %s\n", "LogFileDirectory", MachineValue(KORV_PRINT_LOG_KEY, u"LogFileDirectory", true).c_str());
  std::printf("  %-26s %s\n", "MaxLogFileSize", MachineValue(KORV_PRINT_LOG_KEY, u"MaxLogFileSize", false).c_str());
  std::printf("  %-26s %s\n", "SaveDeviceSetup", IsSaveDeviceSetupOn(ctx) ? "on" : "off");
  std::printf("  %-26s %s\n", "job binder add-on", IsAddOnInstalled(ADDON_KIND_JOB_BINDER, ctx) ? "installed" : "-");
  std::printf("  %-26s %s\n", "preview add-on", IsAddOnInstalled(ADDON_KIND_PREVIEW, ctx) ? "installed" : "-");
  return 0;
}

static int RunNamedValues(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  return WithLoadedLightContext("named-values", argv[1], nullptr, PrintNamedValues);
}

KORVHOST_COMMAND(locks, "locks", HOST_GROUP_PRINTER, "PRINTER",
                 "the printer's lock bytes, each lock with its stored value, and whether LockDefaultData exists", 1, 1, RunLocks);
KORVHOST_COMMAND(named_values, "named-values", HOST_GROUP_PRINTER, "PRINTER",
                 "the printer's named printer-data values and the print-log, set-up and add-on values of the machine", 1, 1, RunNamedValues);
