// The three driver libraries export only their documented entry points, and each
// keeps its own copy of the core when several are loaded into one process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "symbol_table.h"
#include "temp_machine.h"

namespace {

const char *const kLibraries[] = {"korvui", "korvgr", "korvexc"};

// Every name a driver library may ever export.
const std::set<std::string> &AllowedExports() {
  static const std::set<std::string> names = {
      // korvui
      "DllMain", "DrvDocumentPropertySheets", "DrvDevicePropertySheets", "DrvDocumentProperties",
      "DrvAdvancedDocumentProperties", "PrinterProperties", "DrvDeviceCapabilities", "DrvConvertDevMode",
      "DevQueryPrintEx", "DrvDocumentEvent", "DrvPrinterEvent", "DrvUpgradePrinter",
      // korvgr
      "DrvQueryDriverInfo", "DrvEnableDriver", "DrvDisableDriver",
      // korvexc
      "KORVDrvCheckAPIVer", "KORVDrvInit", "KORVDrvEnable", "KORVDrvDisable", "KORVDrvGetCaps",
      "KORVDrvGetStatus", "KORVDrvSetStatus", "KORVDrvGetDevmode", "KORVDrvGetDevmodeEx",
      "KORVDrvSaveQualityData", "KORVDrvRestoreQualityData", "KORVDrvGetLastError", "ExcGetExclusive",
      "ExcFreeExclusive", "ExcSetCommandBase", "ExcGetCommandBase", "ExcUpdateCommand",
      "ExcGetCommandChange", "ExcGetCommandValue", "ExcGetPrinterOption", "ExcGetPrinterValue",
      "ExcGetWaterMarkList", "ExcGetIniFileName", "ExcGetDriverDevmode"};
  return names;
}

std::string LibraryPath(const char *name) { return BuildPath(std::string("lib/lib") + name + ".so"); }

}  // namespace

TEST(DriverLibraries, ExportOnlyTheirEntryPoints) {
  for (const char *lib : kLibraries) {
    std::vector<NmRow> rows;
    EXPECT_TRUE(ReadSymbols("nm -P -D --defined-only --extern-only '" + LibraryPath(lib) + "'", &rows))
        << "nm failed on " << lib;
    for (const NmRow &row : rows) EXPECT_TRUE(AllowedExports().count(row.name)) << lib << " exports " << row.name;
  }
}

TEST(DriverLibraries, TwoLoadedTogetherKeepTheirOwnCore) {
  // No function or datum of the core is in the dynamic table of any library, neither
  // offered nor asked for, so no library can bind to another's copy of the core.
  std::set<std::string> core;
  std::set<std::string> coreOwn;  // the core's own functions and data (no shared template copies)
  for (const char *archive : {"src/code64/libkorvcore.a"}) {
    std::vector<NmRow> rows;
    ASSERT_TRUE(ReadSymbols("nm -P --defined-only --extern-only '" + BuildPath(archive) + "'", &rows)) << archive;
    for (const NmRow &row : rows) {
      core.insert(row.name);
      if (row.type == 'T' || row.type == 'D' || row.type == 'B' || row.type == 'R') coreOwn.insert(row.name);
    }
  }
  ASSERT_GT(core.count("_Z17CoreProcessAttachv"), 0u) << "the core archives were not read";
  ASSERT_GT(coreOwn.count("_Z17CoreProcessAttachv"), 0u);
  for (const char *lib : kLibraries) {
    std::vector<NmRow> rows;
    ASSERT_TRUE(ReadSymbols("nm -P -D '" + LibraryPath(lib) + "'", &rows)) << lib;
    for (const NmRow &row : rows) EXPECT_EQ(core.count(row.name), 0u) << lib << " has " << row.type << " " << row.name;
  }

  // Each library's process attach runs once for that library (the DllMain of korvui and
  // korvgr, which the Windows loader calls, the load hook of korvexc): two cache locks set up by each
  // (counted through the armed set-up failures), and the three stay loaded side by side.
  const DWORD kArmed = 100;
  TempMachine machine;
  KorvFailCriticalSectionInits(kArmed);
  void *ui = dlopen(LibraryPath("korvui").c_str(), RTLD_NOW | RTLD_LOCAL);
  auto uiMain = ui != nullptr ? reinterpret_cast<BOOL (*)(HINSTANCE, DWORD, LPVOID)>(dlsym(ui, "DllMain")) : nullptr;
  if (uiMain != nullptr) {
    EXPECT_TRUE(uiMain(nullptr, DLL_PROCESS_ATTACH, nullptr));
  }
  void *gr = dlopen(LibraryPath("korvgr").c_str(), RTLD_NOW | RTLD_GLOBAL);
  auto grMain = gr != nullptr ? reinterpret_cast<BOOL (*)(HINSTANCE, DWORD, LPVOID)>(dlsym(gr, "DllMain")) : nullptr;
  if (grMain != nullptr) {
    EXPECT_TRUE(grMain(nullptr, DLL_PROCESS_ATTACH, nullptr));
  }
  void *exc = dlopen(LibraryPath("korvexc").c_str(), RTLD_NOW | RTLD_LOCAL);
  DWORD left = 0;
  CRITICAL_SECTION probe;
  while (left <= kArmed && !InitializeCriticalSectionAndSpinCount(&probe, 0)) ++left;
  DeleteCriticalSection(&probe);
  KorvFailCriticalSectionInits(0);
  ASSERT_NE(ui, nullptr) << dlerror();
  ASSERT_NE(gr, nullptr) << dlerror();
  ASSERT_NE(exc, nullptr) << dlerror();
  EXPECT_EQ(kArmed - left, 6u) << "lock set-ups made by the three load hooks";
  // Not one of the core's names can be looked up in a loaded library.
  for (const std::string &sym : coreOwn) {
    EXPECT_EQ(dlsym(ui, sym.c_str()), nullptr) << sym;
    EXPECT_EQ(dlsym(gr, sym.c_str()), nullptr) << sym;
    EXPECT_EQ(dlsym(exc, sym.c_str()), nullptr) << sym;
  }
  EXPECT_EQ(dlsym(ui, "CoreProcessAttach"), nullptr);
  EXPECT_EQ(dlclose(exc), 0);
  ASSERT_NE(grMain, nullptr);
  EXPECT_TRUE(grMain(nullptr, DLL_PROCESS_DETACH, nullptr));
  EXPECT_EQ(dlclose(gr), 0);
  ASSERT_NE(uiMain, nullptr);
  EXPECT_TRUE(uiMain(nullptr, DLL_PROCESS_DETACH, nullptr));
  EXPECT_EQ(dlclose(ui), 0);
}
