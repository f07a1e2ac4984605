// korvhost export-bundle: saves a printer's settings to a file as the settings-file
// dialog will, with the scenario bundle beside it, and prints the files it wrote.
#include <string>

#include "host_command.h"
#include "host_context.h"
#include "host_errors.h"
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

int RunExportBundle(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  std::u16string user = HostWide(argv[2]);
  if (user.size() < 3 || user[1] != u':' || (user[2] != u'\\' && user[2] != u'/'))
    return HostUsageError("export-bundle", "FILE \"%s\" is not a Windows path from a drive (C:\\...)", argv[2]);
  return WithFullPrinterContext("export-bundle", argv[1], BUNDLE_CONTEXT_KIND, [&](DriverContext *ctx) {
    // The file goes into a folder of the machine that must be there already.
    const size_t slash = user.find_last_of(u"\\/");
    if (slash != std::u16string::npos && slash > 0 && user[slash - 1] != u':') {
      const std::u16string folder = user.substr(0, slash);
      const DWORD attributes = GetFileAttributesW(folder.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        const DWORD error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : static_cast<DWORD>(ERROR_DIRECTORY);
        std::fprintf(stderr, "korvhost export-bundle: the folder \"%s\" of FILE is not there (%s)\n",
                     HostUtf8(folder).c_str(), HostErrorText(error).c_str());
        return 1;
      }
    }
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
    const std::string exportError = exported || GetLastError() == ERROR_SUCCESS ? std::string() : ", " + HostLastErrorText();
    SetLastError(ERROR_SUCCESS);
    BOOL saved = SaveSettingsFile(ctx->printer, user.c_str(), 0, ctx);
    const std::string saveError = saved || GetLastError() == ERROR_SUCCESS ? std::string() : " (" + HostLastErrorText() + ")";
    std::printf("bundle folder made %s, main file %s\nexport %s (%s%s)\nsettings file %s saved %s%s\n",
                made ? "TRUE" : "FALSE", HostUtf8(main).c_str(), exported ? "TRUE" : "FALSE",
                exported ? "kept" : "folder removed", exportError.c_str(), argv[2], saved ? "TRUE" : "FALSE",
                saveError.c_str());
    WCHAR list[SCENARIO_PATH_CHARS] = {};
    if (exported && ReplaceExtension(list, SCENARIO_PATH_CHARS, user.c_str(), u"lst")) PrintListFile(list);
    return made && exported && saved ? 0 : 1;
  });
}

}  // namespace

KORVHOST_COMMAND(export_bundle, "export-bundle", HOST_GROUP_STORES, "PRINTER FILE",
                 "save the settings to FILE as the settings-file dialog does, with its scenario bundle and list file", 2, 2, RunExportBundle);
