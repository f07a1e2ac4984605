// korvhost paths: the folders and file paths the driver computes for a printer
// (shared and per-user data folder, store, driver INI, help file, resource libraries).
#include <string>

#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "context/context_create.h"
#include "services/file_locations.h"
#include "services/spooler_info.h"
#include "services/store_paths.h"
#include "services/terminal_server.h"
#include "context/process_attach.h"

static void Show(const char *label, const WCHAR *path) {
  const std::string text = HostUtf8(path);
  std::printf("%-22s %s\n", label, text.empty() ? "(none)" : text.c_str());
}

// A path the driver computes, marked when nothing is there: a file the installation did not
// bring, or a folder not made yet.
static void ShowFile(const char *label, const WCHAR *path, bool folder = false) {
  const std::string text = HostUtf8(path);
  const bool there = !text.empty() && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
  std::printf("%-22s %s%s\n", label, text.empty() ? "(none)" : text.c_str(),
              text.empty() || there ? "" : folder ? "  (not made)" : "  (not installed)");
}

static void PrintPaths(DriverContext *ctx) {
  WCHAR folder[MAX_PATH];
  Show("printer:", ctx->work->printerName);
  std::printf("%-22s %s\n", "connection:", IsServerPrinter(ctx) ? "to a print server" : "local");
  std::printf("%-22s %s\n", "terminal server:", IsTerminalServerCached(ctx->printer) ? "yes" : "no");
  ShowFile("shared data folder:", GetSharedDataDir(ctx, folder, MAX_PATH) > 0 ? folder : nullptr, true);
  ShowFile("per-user data folder:", GetUserDataDirForContext(ctx, folder, MAX_PATH) > 0 ? folder : nullptr, true);
  ShowFile("store:", GetUserStorePath(ctx));
  ShowFile("driver folder:", GetDriverDir(ctx), true);
  ShowFile("driver INI:", GetDriverIniPath(ctx));
  ShowFile("installer INI:", GetInstallIniPath(ctx));
  ShowFile("help file:", GetHelpFilePath(ctx));
  ShowFile("language resources:", GetLanguageResourcePath(ctx));
  ShowFile("common resources:", GetCommonResourcePath(ctx));
}

static int RunPaths(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  // A light context: names and folders only, no model description.
  return WithPrinterContext("paths", argv[1], HOST_LIGHT_KIND, nullptr, false, [](HANDLE, DriverContext *ctx) {
    PrintPaths(ctx);
    return 0;
  });
}

KORVHOST_COMMAND(paths, "paths", HOST_GROUP_PRINTER, "PRINTER",
                 "show the data folders, store, driver INI, help and resource paths of a printer (marked when "
                 "not there)", 1, 1, RunPaths);
