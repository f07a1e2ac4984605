// The three driver libraries export only their documented entry points, and each
// keeps its own copy of the core when several are loaded into one process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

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
    std::string cmd = "nm -D --defined-only --extern-only '" + LibraryPath(lib) + "'";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[512];
    int rows = 0;
    while (std::fgets(line, sizeof line, p) != nullptr) {
      char type = 0;
      char name[400] = {0};
      if (std::sscanf(line, "%*s %c %399s", &type, name) != 2) continue;
      ++rows;
      EXPECT_TRUE(AllowedExports().count(name)) << lib << " exports " << name;
    }
    EXPECT_EQ(pclose(p), 0) << "nm failed on " << lib;
    (void)rows;
  }
}

TEST(DriverLibraries, TwoLoadedTogetherKeepTheirOwnCore) {
  TempMachine machine;
  void *ui = dlopen(LibraryPath("korvui").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(ui, nullptr) << dlerror();
  void *gr = dlopen(LibraryPath("korvgr").c_str(), RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(gr, nullptr) << dlerror();
  void *exc = dlopen(LibraryPath("korvexc").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(exc, nullptr) << dlerror();
  // No core function is reachable from outside any of them, even with one loaded
  // RTLD_GLOBAL, so none can bind to another's copy.
  for (const char *sym : {"CoreProcessAttach", "_Z17CoreProcessAttachv", "FindItemById", "_Z12FindItemByIdt"}) {
    EXPECT_EQ(dlsym(ui, sym), nullptr) << sym;
    EXPECT_EQ(dlsym(gr, sym), nullptr) << sym;
    EXPECT_EQ(dlsym(exc, sym), nullptr) << sym;
  }
  EXPECT_EQ(dlclose(exc), 0);
  EXPECT_EQ(dlclose(gr), 0);
  EXPECT_EQ(dlclose(ui), 0);
}
