// korvhost paths: the folders and file paths the driver computes for a printer
// (shared and per-user data folder, store, driver INI, help file, resource libraries).
#include <string>

#include "host_command.h"
#include "platform/windows.h"
#include "settings/data_folders.h"
#include "settings/context_create.h"
#include "settings/file_locations.h"
#include "settings/platform_services.h"
#include "settings/process_attach.h"

static std::string Utf8(const WCHAR *text) {
  std::string out;
  for (size_t i = 0; text != nullptr && text[i] != 0; ++i) {
    unsigned int c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// UTF-8 argument to UTF-16 (printer names may hold any character).
static std::u16string Wide(const char *text) {
  std::u16string out;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  while (*p != 0) {
    unsigned int c = *p++;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra > 0) c &= (0x3F >> extra);
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i) c = (c << 6) | (*p++ & 0x3F);
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

static void Show(const char *label, const WCHAR *path) {
  const std::string text = Utf8(path);
  std::printf("%-22s %s\n", label, text.empty() ? "(none)" : text.c_str());
}

static void PrintPaths(DriverContext *ctx) {
  WCHAR folder[MAX_PATH];
  Show("printer:", ctx->work->printerName);
  std::printf("%-22s %s\n", "connection:", IsServerPrinter(ctx) ? "to a print server" : "local");
  std::printf("%-22s %s\n", "terminal server:", IsTerminalServerCached(ctx->printer) ? "yes" : "no");
  Show("shared data folder:", GetSharedDataDir(ctx, folder, MAX_PATH) > 0 ? folder : nullptr);
  Show("per-user data folder:", GetUserDataDirForContext(ctx, folder, MAX_PATH) > 0 ? folder : nullptr);
  Show("store:", GetUserStorePath(ctx));
  Show("driver folder:", GetDriverDir(ctx));
  Show("driver INI:", GetDriverIniPath(ctx));
  Show("installer INI:", GetInstallIniPath(ctx));
  Show("help file:", GetHelpFilePath(ctx));
  Show("language resources:", GetLanguageResourcePath(ctx));
  Show("common resources:", GetCommonResourcePath(ctx));
}

static int RunPaths(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: korvhost paths PRINTER\n");
    return 2;
  }
  CoreProcessAttach();
  std::u16string name = Wide(argv[1]);
  HANDLE printer = nullptr;
  int rc = 1;
  if (!OpenPrinterW(name.c_str(), &printer, nullptr)) {
    std::fprintf(stderr, "korvhost paths: cannot open printer \"%s\" (error %u)\n", argv[1],
                 static_cast<unsigned>(GetLastError()));
  } else {
    // A light context: names and folders only, no model description.
    DriverContext *ctx = CreateContextEx(printer, printer, nullptr, 4, CTX_MODE_UI, 0, nullptr, nullptr);
    if (ctx == nullptr || ctx->work == nullptr) {
      std::fprintf(stderr, "korvhost paths: no context could be made for \"%s\"\n", argv[1]);
    } else {
      PrintPaths(ctx);
      rc = 0;
    }
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
  }
  CoreProcessDetach();
  return rc;
}

KORVHOST_COMMAND(paths, "paths", "PRINTER",
                 "show the data folders, store, driver INI, help and resource paths of a printer", RunPaths);
