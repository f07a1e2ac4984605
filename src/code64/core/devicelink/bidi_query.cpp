// The device-configuration query around the bidirectional-communication module: the
// switches that allow it, the binding of the module for one query, the model check, the
// query job, the progress window and the flags that record a retrieved configuration.
#include <devmode_private.h>
#include <driver_description.h>
#include <plugin_interfaces.h>
#include <settings_item.h>

#include <cstdio>

#include "devicelink/bidi_errors.h"
#include "devicelink/bidi_query.h"
#include "devicelink/bidi_replies.h"
#include "devicelink/config_link.h"
#include "devicelink/device_link.h"
#include "devicelink/link_settings.h"
#include "persistence/model_registry.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/message_boxes.h"
#include "settings/module_dispatch.h"

#define FEATURE_BIT_DEVICE_QUERY_OFF 37u
#define FEATURE_BIT_CONFIG_LINK_A 0u
#define FEATURE_BIT_CONFIG_LINK_B 7u
#define QUERY_FLAG_PROGRESS 0x1u
#define QUERY_FLAG_VERSIONS 0x2u
#define QUERY_FLAG_WIN9X 0x8u
#define ERROR_BIDI_BEGUN 102u
#define MESSAGE_QUERYING 7001u
#define MESSAGE_QUERY_FAILED 7002u
#define MODULE_EVENT_FORCE_QUERY 65u
#define MODELS_SECTION_CHARS 16u

// The module's table, refilled at every loading.
static BidiApiTable g_bidiTable;

DWORD GetBidiLastError(void) { return GetLastError(); }

BOOL GetLanguageSectionFlag(DriverContext *ctx, LPCWSTR key) {
  if (ctx == nullptr || key == nullptr) return FALSE;
  LPCWSTR store = GetUserStorePath(ctx);
  // The second character must be a colon, so only a path with a drive letter is accepted; a
  // network path such as \\server\share makes each switch read as off.
  if (store == nullptr || store[0] == 0 || store[1] != u':') return FALSE;
  LPCWSTR section = LoadLanguageSuffix(ctx);
  // A missing key falls back to 1, so a switch is on until the store says otherwise. Any stored
  // value but 1 turns it off.
  return (section != nullptr && ReadIniInt(section, key, 1, store) == 1) ? TRUE : FALSE;
}

BOOL IsBidiSwitchOn(DriverContext *ctx, LPCWSTR key) { return GetLanguageSectionFlag(ctx, key); }

BOOL IsBidiSupportedByDriver(DriverContext *ctx) { return GetLanguageSectionFlag(ctx, BIDI_SWITCH_QUERIES); }

namespace {

// One loading of the module with its device opened; closed and freed when it ends.
struct BoundDevice {
  HMODULE module = nullptr;
  uint64_t device = 0;
  bool opened = false;
  ~BoundDevice() {
    // The close function lives inside the module, so the device has to be closed before the
    // library is released.
    if (opened && g_bidiTable.close != nullptr) g_bidiTable.close(device);
    if (module != nullptr) FreeLibrary(module);
  }
};

}  // namespace

// Loads and initialises the module and opens the printer's device; FALSE on any failure.
static BOOL BindAndOpen(DriverContext *ctx, DWORD flags, BoundDevice *bound) {
  LPCWSTR path = nullptr;
  // Both the caller's flag and a Windows 9x system are needed for the other module name.
  if ((flags & QUERY_FLAG_WIN9X) != 0 && IsWin9x())
    path = BIDI_MODULE_FILE_WIN9X;
  else
    path = BuildDriverDirPath(ctx, BIDI_MODULE_FILE);
  if (path == nullptr || path[0] == 0) return FALSE;
  bound->module = LoadLibraryW(path);
  if (bound->module == nullptr) return FALSE;
  BidiInitializeFn init = reinterpret_cast<BidiInitializeFn>(GetProcAddress(bound->module, BIDI_ENTRY_POINT));
  if (init == nullptr) return FALSE;
  // The table is shared by all loadings. Clearing it first keeps pointers from an earlier,
  // possibly unloaded, module from passing the checks below when this one fills in less.
  g_bidiTable = BidiApiTable{};
  init(&g_bidiTable);
  if (g_bidiTable.open == nullptr || g_bidiTable.close == nullptr || g_bidiTable.beginQuery == nullptr ||
      g_bidiTable.getModelName == nullptr || g_bidiTable.query == nullptr)
    return FALSE;
  uint32_t ok = 0;
  const uint32_t opened = g_bidiTable.open(GetPrinterName(ctx), &bound->device, &ok);
  // Noted before `ok` is looked at: the call can open a device and still report it as not ok, and
  // the destructor must then close it.
  bound->opened = opened != 0;
  if (opened == 0 || ok == 0) {
    RecordBidiError(ctx);
    return FALSE;
  }
  return TRUE;
}

BOOL ProbeBidiDevice(DriverContext *ctx, DWORD flags) {
  BOOL result = FALSE;
  WCHAR *buffer = static_cast<WCHAR *>(AllocZero(BIDI_MODEL_NAME_CHARS * sizeof(WCHAR)));
  if (ctx != nullptr && buffer != nullptr) {
    // The device is opened and closed again within this block, so nothing stays bound. A later
    // QueryDeviceOverBidi loads the module anew.
    BoundDevice bound;
    result = BindAndOpen(ctx, flags, &bound);
  }
  FreeIfNotNull(buffer);
  return result;
}

static bool SameText(LPCWSTR a, LPCWSTR b) {
  // An exact comparison in which case counts. Two null texts do not match, so a missing model name
  // fails the check.
  if (a == nullptr || b == nullptr) return false;
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

// The device's model against the driver INI's "Models1", "Models2", ... list, or against
// the model recorded for the driver when the list is empty.
static BOOL PassesModelCheck(DriverContext *ctx, LPCWSTR device, LPCWSTR registryModel) {
  const BOOL check = IsBidiSwitchOn(ctx, BIDI_SWITCH_MODEL);
  LPCWSTR ini = GetDriverIniPath(ctx);
  LPCWSTR model = GetModelName(ctx);
  // The sections are tried in turn until one has no entry for this driver's model. With the check
  // on, and X in "Models1", Y in "Models2" and nothing in "Models3", device Y passes in the second
  // round and device Z is refused in the third. A gap ends the list, so later sections are not
  // reached.
  for (DWORD i = 1;; ++i) {
    WCHAR section[MODELS_SECTION_CHARS] = {};
    WCHAR value[BIDI_MODEL_NAME_CHARS] = {};
    char narrow[MODELS_SECTION_CHARS] = {};
    std::snprintf(narrow, sizeof narrow, "Models%u", static_cast<unsigned>(i));
    for (DWORD k = 0; narrow[k] != 0; ++k) section[k] = static_cast<WCHAR>(narrow[k]);
    // Without an INI path or a model name the value stays empty, so the first round treats the
    // list as empty.
    if (ini != nullptr && model != nullptr) ReadIniString(section, model, u"", value, BIDI_MODEL_NAME_CHARS, ini);
    if (value[0] == 0) {
      if (i > 1) return FALSE;
      // Reached only when the first section had no entry. With the switch off, any device passes
      // here.
      return (check && !SameText(device, registryModel)) ? FALSE : TRUE;
    }
    if (check && SameText(device, value)) return TRUE;
  }
}

// Runs one query from loading the module to decoding the replies. `bound` lives until the replies
// are decoded, so the job is read while its device is open. A device refused by the model check
// gives FALSE without recording an error.
BOOL QueryDeviceOverBidi(DWORD, DWORD flags, DriverContext *ctx) {
  BOOL result = FALSE;
  WCHAR *name = static_cast<WCHAR *>(AllocZero(BIDI_MODEL_NAME_CHARS * sizeof(WCHAR)));
  LPCWSTR registryModel = ctx != nullptr ? GetModelRegistrySection(ctx) : nullptr;
  if (name != nullptr && registryModel != nullptr) {
    BoundDevice bound;
    if (BindAndOpen(ctx, flags, &bound)) {
      if (g_bidiTable.getModelName(bound.device, 0, name, BIDI_MODEL_NAME_CHARS) == 0) {
        RecordBidiError(ctx);
      } else {
        // Guarantees an end to the text before it is compared, even if the module filled the whole
        // buffer.
        name[BIDI_MODEL_NAME_CHARS - 1] = 0;
        if (PassesModelCheck(ctx, name, registryModel)) {
          DWORD begin = BIDI_BEGIN_VERSIONS;
          // A version query asks for versions alone; the custom-media part is added only to an
          // option query and only when its switch is on.
          if ((flags & QUERY_FLAG_VERSIONS) == 0) {
            begin = BIDI_BEGIN_OPTIONS;
            if (IsCustomMediaQueryOn(ctx)) begin |= BIDI_BEGIN_CUSTOM_MEDIA;
          }
          uint64_t job = 0, out = 0;
          // Clears what earlier calls left, so that an old 102 on this thread cannot pass for the
          // module's answer below.
          SetLastError(0);
          BOOL begun = g_bidiTable.beginQuery(bound.device, &job, begin, &out) != 0;
          if (!begun) {
            // A zero answer with this last error still counts as begun, so the replies are decoded
            // and no error is recorded.
            begun = GetLastError() == ERROR_BIDI_BEGUN;
            if (!begun) RecordBidiError(ctx);
          }
          if (begun)
            result = (flags & QUERY_FLAG_VERSIONS) != 0 ? DecodeVersionReplies(&g_bidiTable, bound.device, job, ctx)
                                                        : DecodeOptionReplies(&g_bidiTable, bound.device, job, ctx);
        }
      }
    }
  }
  FreeIfNotNull(name);
  return result;
}

static void ClearVersions(DriverContext *ctx) {
  ClearLinkSetting(ctx, kQdmSystemVersion);
  ClearLinkSetting(ctx, kQdmEmulationVersion);
}

// TRUE does not by itself mean that a configuration was retrieved. It is also the answer when
// queries are switched off, where the retrieved mark is cleared, and when the configuration server
// link is connected, where the mark is left as it was. Callers that need to know must look at the
// mark.
BOOL QueryDeviceOptions(DriverContext *ctx, HWND parent, DWORD flags) {
  if (ctx == nullptr || ctx->settings == nullptr) return FALSE;
  if (IsFeatureBitSet(FEATURE_BIT_DEVICE_QUERY_OFF)) {
    ClearDmBidiRetrievedFlag(ctx);
    return TRUE;
  }
  if ((IsFeatureBitSet(FEATURE_BIT_CONFIG_LINK_A) || IsFeatureBitSet(FEATURE_BIT_CONFIG_LINK_B)) &&
      GetConfigServerLinkState(ctx) == CONFIG_LINK_STATE_CONNECTED)
    return TRUE;
  BOOL result = FALSE;
  BYTE *system = static_cast<BYTE *>(AllocZero(16));
  BYTE *emulation = static_cast<BYTE *>(AllocZero(16));
  if (system != nullptr && emulation != nullptr) {
    if (!IsBidiSwitchOn(ctx, BIDI_SWITCH_QUERIES)) {
      ClearDmBidiRetrievedFlag(ctx);
      result = TRUE;
    } else if (!IsBidiEnabledPrinter(ctx) || !ProbeBidiDevice(ctx, flags)) {
      ClearDmBidiRetrievedFlag(ctx);
    } else {
      HWND window = (flags & QUERY_FLAG_PROGRESS) != 0 ? OpenInfoDialog(ctx, parent, MESSAGE_QUERYING) : nullptr;
      result = QueryDeviceOverBidi(GetDmOsClass(ctx), flags, ctx);
      if (window != nullptr) CloseInfoDialog(parent, window);
      if (result) {
        // This write has to come before CanWritePrinterData, which can only succeed when
        // "BidiFlag" already exists.
        WriteBidiFlag(ctx->printer, 1, ctx);
        WriteBidiFunc(ctx->printer, GetDmBidiFuncFlags(ctx), ctx);
        MarkDmBidiRetrievedFlag(ctx);
        // With writable printer data the cache section goes, because its flag would otherwise take
        // precedence over the data just written. If the data cannot be written, the cache file
        // keeps the configuration, except for a server connection, whose cache is not consulted.
        if (CanWritePrinterData(ctx))
          DeleteBidiCacheSection(ctx);
        else if (GetDmServerPrinterFlag(ctx) != 1)
          SaveBidiCacheFile(ctx);
      } else {
        ClearDmBidiRetrievedFlag(ctx);
      }
    }
    // After a failed probe or query the old version texts are dropped, so they are not shown as
    // the device's present ones.
    if (!result) ClearVersions(ctx);
  }
  FreeIfNotNull(system);
  FreeIfNotNull(emulation);
  return result;
}

BOOL QueryDeviceOptionsWithProgress(DriverContext *ctx, HWND parent) {
  return QueryDeviceOptions(ctx, parent, QUERY_FLAG_PROGRESS);
}

// The 4 sets none of the progress, version and Windows 9x bits (1, 2 and 8), so this is an option
// query without a window.
int QueryDeviceOptionsSilently(DriverContext *ctx) { return QueryDeviceOptions(ctx, nullptr, 4); }

BOOL QueryDeviceOptions(DriverContext *ctx) { return QueryDeviceOptions(ctx, nullptr, 4); }

// Refreshes the version settings only: unlike the option query it leaves the retrieved mark, the
// printer data and the cache as they are. Queries that are switched off count as success and keep
// the versions already held.
BOOL QueryDeviceVersionsWithProgress(DriverContext *ctx, HWND parent) {
  if (ctx == nullptr) return FALSE;
  if (IsFeatureBitSet(FEATURE_BIT_DEVICE_QUERY_OFF)) return TRUE;
  BOOL result = FALSE;
  BYTE *system = static_cast<BYTE *>(AllocZero(16));
  BYTE *emulation = static_cast<BYTE *>(AllocZero(16));
  if (system != nullptr && emulation != nullptr) {
    if (!IsBidiSwitchOn(ctx, BIDI_SWITCH_QUERIES)) {
      result = TRUE;
    } else if (IsBidiEnabledPrinter(ctx) && ProbeBidiDevice(ctx, QUERY_FLAG_VERSIONS)) {
      HWND window = OpenInfoDialog(ctx, parent, MESSAGE_QUERYING);
      result = QueryDeviceOverBidi(GetDmOsClass(ctx), QUERY_FLAG_VERSIONS, ctx);
      if (window != nullptr) CloseInfoDialog(parent, window);
    }
    if (!result) ClearVersions(ctx);
  }
  FreeIfNotNull(system);
  FreeIfNotNull(emulation);
  return result;
}

int RequestDeviceQuery(DriverContext *ctx, HWND parent) {
  if (ctx == nullptr) return 0;
  // The result starts at 0, so the request counts as failed when no module fills it in. Only its
  // low 32 bits are returned.
  DeviceQueryRequest request = {parent, 0};
  NotifyModules(ctx, MODULE_EVENT_DEVICE_QUERY, &request);
  return static_cast<int>(static_cast<DWORD>(request.result));
}

int AskForceDeviceQuery(DriverContext *ctx) {
  // Starts at 0, which EnsureDeviceConfiguration takes as "no need to force", so modules that do
  // not answer leave the stored configuration in use.
  ULONGLONG answer = 0;
  if (ctx != nullptr) NotifyModules(ctx, MODULE_EVENT_FORCE_QUERY, &answer);
  return static_cast<int>(static_cast<DWORD>(answer));
}

// Sets the mark only while queries are allowed and otherwise resets it. The answer is 1 in both
// cases, so it does not tell which was done.
int MarkDeviceConfigurationRetrieved(DriverContext *ctx) {
  if (!IsFeatureBitSet(FEATURE_BIT_DEVICE_QUERY_OFF) && IsBidiSwitchOn(ctx, BIDI_SWITCH_QUERIES))
    SetDmBidiRetrievedFlag(ctx, 1);
  else
    SetDmBidiRetrievedFlag(ctx, 0);
  return 1;
}

void ShowQueryFailedMessage(DriverContext *ctx, HWND window) { ShowWarningMessage(ctx, window, MESSAGE_QUERY_FAILED); }
