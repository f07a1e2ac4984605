// korvhost export-bundle: saves a printer's settings to a file as the settings-file
// dialog will, with the scenario bundle beside it, and prints the files it wrote.
#include <string>

#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "persistence/scenario_bundle.h"
#include "persistence/preset_refresh.h"
#include "persistence/settings_files.h"
#include "persistence/store_migration.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"

#define BUNDLE_CONTEXT_KIND 1u

namespace {

void PrintListFile(LPCWSTR list) {
  WCHAR value[SCENARIO_PATH_CHARS] = {};
  ReadIniString(SCENARIO_SECTION, u"DefaultQst", u"", value, SCENARIO_PATH_CHARS, list);
  std::printf("list file %s\n  DefaultQst = %s\n", HostUtf8(list).c_str(), HostUtf8(value).c_str());
  for (unsigned n = 1; n <= 64; ++n) {
    WCHAR key[32];
    wsprintfW(key, u"OtherFiles%u", n);
    ReadIniString(SCENARIO_SECTION, key, u"", value, SCENARIO_PATH_CHARS, list);
    if (value[0] == 0) break;
    std::printf("  OtherFiles%u = %s\n", n, HostUtf8(value).c_str());
  }
}

int RunExportBundle(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  if (argc < 3) {
    std::fprintf(stderr, "usage: korvhost export-bundle PRINTER FILE\n");
    return 2;
  }
  std::u16string user = HostWide(argv[2]);
  return WithFullPrinterContext("export-bundle", argv[1], BUNDLE_CONTEXT_KIND, [&](DriverContext *ctx) {
    // The installation makes the shared data folder and the store's custom-size and
    // watermark sections the bundle copies; so does this command (ten custom-size
    // sections, empty where the driver INI gives none, as the custom-size page writes them).
    CreateSharedDataDir(ctx);
    EnsureStoreSlots(ctx);
    RefreshFreeSizeSections(ctx);
    WCHAR main[SCENARIO_PATH_CHARS] = {};
    BOOL made = MakeScenarioBundlePath(user.c_str(), main, ctx);
    BOOL exported = FALSE;
    if (made) {
      SaveSettingsFile(ctx->printer, main, SETTINGS_FILE_SAVE_LANGUAGE, ctx);
      exported = ExportScenarioBundle(user.c_str(), main, ctx);
      if (!exported) DeleteScenarioFolder(main);
    }
    BOOL saved = SaveSettingsFile(ctx->printer, user.c_str(), 0, ctx);
    std::printf("bundle folder made %s, main file %s\nexport %s (%s)\nsettings file %s saved %s\n",
                made ? "TRUE" : "FALSE", HostUtf8(main).c_str(), exported ? "TRUE" : "FALSE",
                exported ? "kept" : "folder removed", argv[2], saved ? "TRUE" : "FALSE");
    WCHAR list[SCENARIO_PATH_CHARS] = {};
    if (exported && ReplaceExtension(list, SCENARIO_PATH_CHARS, user.c_str(), u"lst")) PrintListFile(list);
    return made && exported && saved ? 0 : 1;
  });
}

}  // namespace

KORVHOST_COMMAND(export_bundle, "export-bundle", "PRINTER FILE",
                 "save the settings to FILE as the settings-file dialog does, with its scenario bundle and list file",
                 RunExportBundle);
