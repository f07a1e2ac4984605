// Fuzz target: a configuration-server link inside this process answers from the input: the
// server type, each call's result, the sizes of the files it offers, the fetched cache and
// store INI texts (with the preset and quality lists the driver fetches next), the
// printer-data sizes and the DEVMODE size. A full context of the fixture printer, on a
// terminal server with the link switched on, connects, synchronises and asks for the
// DEVMODE. Checks: every file the driver has the module write lies directly in the
// printer's folder, a DEVMODE is taken only at 1,236 bytes, and nothing crashes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "devicelink/config_link.h"
#include "driver_context.h"
#include "fuzz_support.h"
#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "plugin_interfaces.h"
#include "services/terminal_server.h"
#include "settings_block.h"

namespace {

// The marker file, the registered module and the final still-loaded check all depend on this one
// path, so a change here must also be made to the host path written at start-up.
const char16_t kModulePath[] = u"C:\\Windows\\system32\\QMBIDISS.dll";

HANDLE g_printer = nullptr;
DriverContext *g_ctx = nullptr;
// Both spellings of the folder end in a backslash, so a prefix match cannot accept a sibling
// folder whose name merely begins with the printer's name.
std::string g_folderLocal;  // "C:\_korv\<printer>\"
std::string g_folderMacro;  // "%SystemDrive%\_korv\<printer>\"

const uint8_t *g_data = nullptr;
size_t g_size = 0;
// The fake exports share this read position, so what a byte means depends on the order in which
// the driver makes its calls.
size_t g_at = 0;
bool g_devmodeServed = false;

// Past the end of the input this gives 0xFF, which Result() turns into error 5, so a short input
// ends in failing calls rather than endless successes.
uint8_t Byte() { return g_at < g_size ? g_data[g_at++] : 0xFF; }
bool Exhausted() { return g_at >= g_size; }
uint32_t Result() { return Byte() < 230 ? 0u : 5u; }
// Two bytes give the length, capped at max. The loop also stops when the input runs out, so the
// 0xFF filler never becomes file text; an input already used up gives an empty string.
std::string Text(size_t max) {
  const size_t n = std::min<size_t>(Byte() | (size_t(Byte()) << 8), max);
  std::string out;
  for (size_t i = 0; i < n && !Exhausted(); ++i) out += static_cast<char>(Byte());
  return out;
}

// Case is ignored as in Windows paths. The casts to uint8_t matter because tolower is undefined
// for negative char values.
bool StartsNoCase(const std::string &text, const std::string &prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<uint8_t>(text[i])) != std::tolower(static_cast<uint8_t>(prefix[i]))) return false;
  return true;
}

// A target directly in the printer's folder: the folder, then a name without separators.
void CheckTarget(const char *target) {
  // A null target becomes an empty string, which matches neither folder and so is reported as a
  // failure.
  const std::string t = target != nullptr ? target : "";
  std::string rest;
  if (StartsNoCase(t, g_folderLocal)) rest = t.substr(g_folderLocal.size());
  else if (StartsNoCase(t, g_folderMacro)) rest = t.substr(g_folderMacro.size());
  else FuzzFail("a file written outside the printer's folder");
  // The colon is refused along with the separators, since it could name a drive or a stream. Two
  // dots are refused anywhere, so even "a..b" fails.
  if (rest.empty() || rest == "." || rest == ".." || rest.find_first_of("\\/:") != std::string::npos ||
      rest.find("..") != std::string::npos)
    FuzzFail("a file name that leaves the printer's folder");
}

uint32_t GetServerType(const char16_t *, uint32_t, uint32_t, char16_t *name, uint8_t *) {
  static const char16_t kName[] = u"Server Laser";
  std::memcpy(name, kName, sizeof kName);
  // Bytes below 100 give type 17, 100 to 179 give 18 and 180 to 219 give 19. The rest pass through
  // as 220 to 255, so unknown types are tried too.
  const uint8_t b = Byte();
  return b < 100 ? 17u : b < 180 ? 18u : b < 220 ? 19u : b;
}
uint32_t SaveInformationClear(const char16_t *, uint32_t) { return Result(); }
// The handle is written before the result is chosen, so a failed connect also leaves 7 behind. The
// other fakes ignore the handle they are given.
uint32_t ConnectEx(uint32_t, uint64_t *connection, uint8_t *, uint8_t *, uint32_t *) {
  *connection = 7;
  return Result();
}
uint32_t Connect(uint32_t, uint64_t *connection, uint8_t *) {
  *connection = 7;
  return Result();
}
uint32_t ClientOsType(uint64_t, uint32_t, ConfigServerOsVersion *os) {
  os->majorVersion = Byte() % 8;
  return Result();
}
uint32_t Disconnect(uint64_t, uint8_t *, uint32_t) { return Result(); }
uint32_t RegFileGetSize(uint64_t, uint32_t, const char *, uint32_t, const char *, uint32_t *size) {
  // One byte sets the size, 0 or 40 to 255, and the next sets the result, so a failed call can
  // still carry a plausible size.
  const uint8_t b = Byte();
  *size = b < 40 ? 0u : b;
  return Result();
}
uint32_t GetDataFile(uint64_t, uint32_t, const char *, const char *target, void *, void *, uint32_t) {
  CheckTarget(target);
  std::string path = target;
  // 13 is the length of "%SystemDrive%". CreateFileW does not expand environment variables, so
  // "%SystemDrive%\_korv\P\a.ini" has to become "C:\_korv\P\a.ini" first.
  if (StartsNoCase(path, "%SystemDrive%")) path = "C:" + path.substr(13);
  std::u16string wide(path.begin(), path.end());
  const std::string text = Text(2048);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
  }
  // The result is independent of the write, so the driver may be told of a failure although the
  // file is there, or of success with an empty file.
  return Result();
}
uint32_t GetPrinterDataSize(uint64_t, uint32_t, const char *, const char *, const char *, uint32_t *size) {
  // With no input left the call fails and leaves the size untouched.
  if (Exhausted()) return 1;
  const uint8_t b = Byte();
  *size = b % 16;
  return b < 200 ? 0u : 1u;
}
uint32_t GetPrinterData(uint64_t, uint32_t, const char *, const char *, const char *, uint32_t size, void *buffer) {
  // The full size the driver passed is written, so a buffer shorter than that shows up as an
  // overrun.
  for (uint32_t i = 0; i < size; ++i) static_cast<uint8_t *>(buffer)[i] = Byte();
  return Result();
}
uint32_t DevmodeSize(uint64_t, uint32_t, const char *, uint32_t *size) {
  // Bytes below 128 give the exact size. The others give 1,172 to 1,299: 200 gives 1,172 + 72 =
  // 1,244, while 192 happens to give exactly 1,236.
  const uint8_t b = Byte();
  *size = b < 128 ? KORV_DEVMODE_TOTAL_SIZE : KORV_DEVMODE_TOTAL_SIZE - 64 + (b & 0x7F);
  return Result();
}
uint32_t Devmode(uint64_t, uint32_t, const char *, uint32_t size, void *devmode) {
  if (size != KORV_DEVMODE_TOTAL_SIZE) FuzzFail("a DEVMODE asked for at another size");
  std::memset(devmode, 0xAB, size);
  // Set before the result is chosen, so it records that the call was reached, not that it
  // succeeded.
  g_devmodeServed = true;
  return Result();
}
uint32_t SetDevmode(uint32_t, const char16_t *, const char16_t *, const char *, uint32_t, uint32_t) { return Result(); }
uint32_t SaveDevmodeClear(uint32_t, const char16_t *) { return 0; }
uint32_t RegFileGetData(uint64_t, uint32_t, const char *, uint32_t, const char *, void *, uint32_t) {
  FuzzFail("QMRegFileGetData is never called");
}

// Resolves export names for the registered module; a name not in the table gives null, like an
// export a module lacks.
void *Lookup(const char *name) {
  static const struct {
    const char *name;
    void *fn;
  } kExports[] = {
      {"QMRegFileGetSize", reinterpret_cast<void *>(&RegFileGetSize)},
      {"QMRegFileGetData", reinterpret_cast<void *>(&RegFileGetData)},
      {"QMGetPrinterData", reinterpret_cast<void *>(&GetPrinterData)},
      {"QMGetPrinterDataSize", reinterpret_cast<void *>(&GetPrinterDataSize)},
      {"QMDevmode", reinterpret_cast<void *>(&Devmode)},
      {"QMDevmodeSize", reinterpret_cast<void *>(&DevmodeSize)},
      {"QMSetDevmode", reinterpret_cast<void *>(&SetDevmode)},
      {"QMSaveDevmodeClear", reinterpret_cast<void *>(&SaveDevmodeClear)},
      {"QMGetDataFile", reinterpret_cast<void *>(&GetDataFile)},
      {"QMPrintConfigDisConnect", reinterpret_cast<void *>(&Disconnect)},
      {"QMPrintConfigConnect", reinterpret_cast<void *>(&Connect)},
      {"QMPrintConfigConnectEx", reinterpret_cast<void *>(&ConnectEx)},
      {"QMSaveInformationClear", reinterpret_cast<void *>(&SaveInformationClear)},
      {"QMClientOSType", reinterpret_cast<void *>(&ClientOsType)},
      {"QMGetServerType", reinterpret_cast<void *>(&GetServerType)},
  };
  for (const auto &e : kExports)
    if (std::strcmp(e.name, name) == 0) return e.fn;
  return nullptr;
}

void ReleaseAll() {
  // The context goes before the printer handle it was created with.
  if (g_ctx != nullptr) ReleaseContextEx(g_ctx, CTX_RELEASE_DESTROY);
  if (g_printer != nullptr) ClosePrinter(g_printer);
  g_ctx = nullptr;
  g_printer = nullptr;
  KorvRegisterTestModule(kModulePath, nullptr);
  CoreProcessDetach();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const std::u16string &name = FuzzPrinterName();
  // The version is set before the attach and the cache reset, so that neither works from an
  // earlier one.
  if (!KorvSetOsVersion(5, 1, 2600, VER_NT_WORKSTATION, VER_SUITE_TERMINAL)) FuzzFail("cannot make a terminal server");
  CoreProcessAttach();
  ForgetPlatformServiceCaches();
  HKEY key = nullptr;
  const DWORD one = 1;
  if (RegCreateKeyW(HKEY_LOCAL_MACHINE, u"Software\\TARVO\\Vornex Printer Driver", &key) != ERROR_SUCCESS)
    FuzzFail("no switch key");
  // Written once at start-up; each input then relies on it when it requires the link to be
  // available.
  RegSetValueExW(key, u"QMBIDI_FLG", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4);
  RegCloseKey(key);
  const uint8_t marker[1] = {0};
  FuzzWriteHostFile(FuzzHostPath("drives/c/Windows/system32/QMBIDISS.dll"), marker, 1);  // the module file is there
  KorvRegisterTestModule(kModulePath, Lookup);
  if (!OpenPrinterW(name.c_str(), &g_printer, nullptr)) FuzzFail("cannot open the fixture printer");
  g_ctx = CreateContextEx(g_printer, g_printer, nullptr, 1, CTX_MODE_UI, 0, nullptr, nullptr);
  if (g_ctx == nullptr || g_ctx->settings == nullptr || g_ctx->work == nullptr) FuzzFail("no full context");
  std::string printer(name.begin(), name.end());
  g_folderLocal = "C:\\_korv\\" + printer + "\\";
  g_folderMacro = "%SystemDrive%\\_korv\\" + printer + "\\";
  std::atexit(ReleaseAll);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  g_data = data;
  g_size = size;
  g_at = 0;
  const DWORD zero = 0;
  // The printer and context outlive an input, so this value is put back to four zero bytes to keep
  // one input's connection from reaching the next.
  SetPrinterDataW(g_printer, u"BevlonConnection", REG_BINARY, reinterpret_cast<BYTE *>(const_cast<DWORD *>(&zero)), 4);
  if (GetConfigServerLinkState(g_ctx) != CONFIG_LINK_STATE_AVAILABLE) FuzzFail("the link is not available");
  // The results of connecting and synchronising are ignored because failure is a valid outcome for
  // many inputs; the checks sit in the fakes and below.
  ConnectConfigServerEx(g_ctx);
  SyncFromConfigServer(g_ctx, nullptr, nullptr);
  // Cleared after the synchronisation, so only a DEVMODE served during the fetch itself counts.
  g_devmodeServed = false;
  // The 8 extra bytes are a zeroed guard. The fake fills with 0xAB, so a copy running past the
  // size makes the first guard byte nonzero.
  BYTE devmode[KORV_DEVMODE_TOTAL_SIZE + 8];
  std::memset(devmode, 0, sizeof devmode);
  DWORD type = 0;
  const BOOL taken = FetchServerDevmode(g_ctx, devmode, &type);
  if (taken && !g_devmodeServed) FuzzFail("a DEVMODE taken that was not served");
  if (devmode[KORV_DEVMODE_TOTAL_SIZE] != 0) FuzzFail("a DEVMODE written past its size");
  // Whatever the calls returned, the driver must have let go of the module by now, so a load
  // without its matching free on an error path is caught here.
  if (GetModuleHandleW(kModulePath) != nullptr) FuzzFail("the module is still loaded");
  return 0;
}
