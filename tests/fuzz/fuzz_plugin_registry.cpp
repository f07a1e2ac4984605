// Fuzz target: the input makes the UI-control category of the plug-in registry (up to five
// subkeys with their "Name", "InstallPath", "ForceRAW" and "PerPrinter" values, any type and
// length) and the driver folder's "KORVPLUG.ini" text, then answers for two UI-control
// plug-ins put inside this process at paths the registry or the INI may name. The list is
// read and freed, and the UI-control query runs against a full context of the fixture
// printer. Checks: every entry's id is 1 to 250 characters, its name and registry path
// under 252 bytes, the INI path the driver folder and at most 250 more characters; the list
// gives back every block; 541 and 542 are 0 or 1; every open that answered nonzero was
// closed, every table given back and both plug-ins unloaded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "devicelink/device_link.h"
#include "devicelink/plugin_registry.h"
#include "driver_context.h"
#include "fuzz_support.h"
#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "plugin_interfaces.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

namespace {

const char16_t kCategoryKey[] = u"Software\\TARVO\\KorvPlugins\\UIControl";
const char kDriverDir[] = "C:\\Windows\\system32\\spool\\drivers\\x64\\3";
// The two in-process plug-ins: one at a full path, one beside the driver.
const char kPluginA[] = "C:\\plug\\uica.dll";
const char16_t kPluginAW[] = u"C:\\plug\\uica.dll";
const char16_t kPluginBW[] = u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\uicb.dll";

HANDLE g_printer = nullptr;
DriverContext *g_ctx = nullptr;

const uint8_t *g_data = nullptr;
size_t g_size = 0;
size_t g_at = 0;
int g_openNotClosed = 0;
int g_tablesOut = 0;

uint8_t Byte() { return g_at < g_size ? g_data[g_at++] : 0; }
std::string Bytes(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += static_cast<char>(Byte());
  return out;
}

uint32_t Open(void *, void **handle) {
  uint8_t b = Byte();
  *handle = (b & 1) != 0 ? reinterpret_cast<void *>(0x4A1) : nullptr;
  const uint32_t result = (b & 2) != 0 ? 1u : 0u;
  if (result != 0) ++g_openNotClosed;
  return result;
}
uint32_t Close(void *) {
  --g_openNotClosed;
  return 0;
}
uint32_t Query(void *, uint32_t, uint32_t *answer) {
  *answer = Byte() & 3;
  return Byte() & 1;
}
UiControlInterface g_table = {{nullptr, nullptr}, Open, Close, Query};

uint32_t GetInterface(uint32_t, UiControlInterface **table) {
  uint8_t b = Byte();
  *table = (b & 1) != 0 ? &g_table : nullptr;
  const uint32_t result = (b & 2) != 0 ? 1u : 0u;
  if (result != 0 && *table != nullptr) ++g_tablesOut;
  return result;
}
uint32_t DisposeInterface(UiControlInterface *) {
  --g_tablesOut;
  return 0;
}
void *Lookup(const char *name) {
  if (std::strcmp(name, "UICTRLGetInterface") == 0) return reinterpret_cast<void *>(&GetInterface);
  if (std::strcmp(name, "UICTRLDisposeInterface") == 0) return reinterpret_cast<void *>(&DisposeInterface);
  return nullptr;
}

std::u16string Widen(const std::string &text) {
  std::u16string out;
  for (char c : text) out += static_cast<char16_t>(static_cast<uint8_t>(c));
  return out;
}

// The category key emptied, then up to five plug-in keys from the input.
void MakeRegistry() {
  HKEY category = nullptr;
  if (RegCreateKeyW(HKEY_LOCAL_MACHINE, kCategoryKey, &category) != ERROR_SUCCESS) FuzzFail("no category key");
  for (;;) {
    WCHAR name[300];
    if (RegEnumKeyW(category, 0, name, 300) != ERROR_SUCCESS) break;
    if (RegDeleteKeyW(category, name) != ERROR_SUCCESS) FuzzFail("cannot empty the category");
  }
  const int count = Byte() % 6;
  for (int i = 0; i < count; ++i) {
    const uint8_t kind = Byte();
    std::string id = (kind & 1) != 0 ? std::string(250 + (Byte() % 3), 'L') : Bytes(Byte() % 12);
    for (char &c : id)
      if (c == '\\' || c == 0) c = '_';
    if (id.empty()) id.push_back('e');
    HKEY key = nullptr;
    if (RegCreateKeyW(category, Widen(id).c_str(), &key) != ERROR_SUCCESS) continue;
    for (const char16_t *value : {u"Name", u"InstallPath", u"ForceRAW", u"PerPrinter"}) {
      const uint8_t how = Byte();
      std::string data;
      switch (how % 5) {
        case 0: continue;                                                    // absent
        case 1: data = (Byte() & 1) != 0 ? kPluginA : "C:\\none.dll"; break;  // a path
        case 2: data = std::string(250 + (Byte() % 4), 'p'); break;         // about the limit
        default: data = Bytes(Byte() % 16); break;
      }
      const DWORD type = (how / 5) % 4;  // REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY
      std::u16string wide = Widen(data);
      if (type == REG_SZ || type == REG_EXPAND_SZ || (how & 0x80) != 0) {
        RegSetValueExW(key, value, 0, (how & 0x80) != 0 ? REG_SZ : type, reinterpret_cast<const BYTE *>(wide.c_str()),
                       static_cast<DWORD>((wide.size() + 1) * 2));
      } else {
        RegSetValueExW(key, value, 0, (how & 0x40) != 0 ? REG_DWORD : type,
                       reinterpret_cast<const BYTE *>(data.data()), static_cast<DWORD>(data.size()));
      }
    }
    RegCloseKey(key);
  }
  RegCloseKey(category);
}

void ReleaseAll() {
  if (g_ctx != nullptr) ReleaseContextEx(g_ctx, CTX_RELEASE_DESTROY);
  if (g_printer != nullptr) ClosePrinter(g_printer);
  g_ctx = nullptr;
  g_printer = nullptr;
  KorvRegisterTestModule(kPluginAW, nullptr);
  KorvRegisterTestModule(kPluginBW, nullptr);
  CoreProcessDetach();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const std::u16string &name = FuzzPrinterName();
  CoreProcessAttach();
  if (!OpenPrinterW(name.c_str(), &g_printer, nullptr)) FuzzFail("cannot open the fixture printer");
  g_ctx = CreateContextEx(g_printer, g_printer, nullptr, 1, CTX_MODE_UI, 0, nullptr, nullptr);
  if (g_ctx == nullptr || g_ctx->settings == nullptr || g_ctx->work == nullptr) FuzzFail("no full context");
  KorvRegisterTestModule(kPluginAW, Lookup);
  KorvRegisterTestModule(kPluginBW, Lookup);
  std::atexit(ReleaseAll);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  g_data = data;
  g_size = size;
  g_at = 0;
  MakeRegistry();
  const size_t iniLength = Byte() | (size_t(Byte()) << 8);
  const std::string ini = Bytes(std::min<size_t>(iniLength, 4096));
  FuzzWriteHostFile(FuzzHostPath("drives/c/Windows/system32/spool/drivers/x64/3/KORVPLUG.ini"),
                    reinterpret_cast<const uint8_t *>(ini.data()), ini.size());

  const LONG blocks = KorvLiveBlockCount();
  PluginList *list = ReadPluginList(PLUGIN_CATEGORY_UI_CONTROL, kDriverDir);
  const size_t dirLength = std::strlen(kDriverDir);
  for (DWORD i = 0; list != nullptr && i < list->count; ++i) {
    const PluginEntry *e = list->entries[i];
    if (e == nullptr || e->id == nullptr) FuzzFail("an entry without an id");
    const size_t idLength = std::strlen(e->id);
    if (idLength < 1 || idLength > 250) FuzzFail("an id outside 1 to 250 characters");
    if (e->name != nullptr && std::strlen(e->name) >= 252) FuzzFail("a name of 252 bytes or more");
    if (e->installPath != nullptr) {
      const size_t pathLength = std::strlen(e->installPath);
      const bool fromIni = pathLength > dirLength && std::strncmp(e->installPath, kDriverDir, dirLength) == 0 &&
                           e->installPath[dirLength] == '\\';
      if (pathLength >= 252 && !(fromIni && pathLength <= dirLength + 1 + 250)) FuzzFail("an overlong install path");
    }
  }
  FreePluginList(list);
  if (KorvLiveBlockCount() != blocks) FuzzFail("the list was not freed whole");

  QueryUiControlPlugins(g_ctx);
  const ULONGLONG copyGuard = GetSettingRaw(g_ctx, kQdmFunc2SelectUICtrlCopyGuard, nullptr);
  const ULONGLONG watermark = GetSettingRaw(g_ctx, kQdmFunc2SelectUICtrlWaterMark, nullptr);
  if (copyGuard > 1 || watermark > 1) FuzzFail("541 or 542 is neither 0 nor 1");
  if (g_openNotClosed != 0) FuzzFail("an open plug-in was not closed");
  if (g_tablesOut != 0) FuzzFail("a table was not given back");
  if (GetModuleHandleW(kPluginAW) != nullptr || GetModuleHandleW(kPluginBW) != nullptr)
    FuzzFail("a plug-in is still loaded");
  g_openNotClosed = 0;
  g_tablesOut = 0;
  return 0;
}
