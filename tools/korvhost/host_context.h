// Driver contexts of a printer for the korvhost commands: the core attached, the printer
// opened, the context made, the command's body run, and all of it released again.
#pragma once

#include <cstdio>
#include <string>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "devmode_private.h"
#include "host_errors.h"
#include "host_text.h"
#include "persistence/device_store.h"
#include "platform/windows.h"
#include "services/memory.h"
#include "settings_block.h"

// The kind of a light context: names, folders and printer data, no model description.
#define HOST_LIGHT_KIND 4u

// Runs `body(printer, ctx)` on a context of `kind` made for the printer, opened with
// `defaults` (none: the caller's own access), and answers its result; 1, with the reason on
// standard error, when the printer cannot be opened or the context is not what `full` asks
// (a full one has settings and a model, any other a work area).
template <typename Body>
int WithPrinterContext(const char *command, const char *printerName, DWORD kind, PRINTER_DEFAULTSW *defaults,
                       bool full, Body body) {
  CoreProcessAttach();
  std::u16string name = HostWide(printerName);
  HANDLE printer = nullptr;
  int rc = 1;
  if (!OpenPrinterW(name.data(), &printer, defaults)) {
    std::fprintf(stderr, "korvhost %s: cannot open printer \"%s\" (%s)\n", command, printerName, HostLastErrorText().c_str());
  } else {
    DriverContext *ctx = CreateContextEx(printer, printer, nullptr, kind, CTX_MODE_UI, 0, nullptr, nullptr);
    if (full && (ctx == nullptr || ctx->settings == nullptr || ctx->model == nullptr)) {
      std::fprintf(stderr, "korvhost %s: no full context for \"%s\" (its model description does not load)\n", command,
                   printerName);
    } else if (!full && (ctx == nullptr || ctx->work == nullptr)) {
      std::fprintf(stderr, "korvhost %s: no context could be made for \"%s\"\n", command, printerName);
    } else {
      rc = body(printer, ctx);
    }
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
  }
  CoreProcessDetach();
  return rc;
}

// Runs `body(ctx)` on a full context of `kind` (0-3) and answers its result.
template <typename Body>
int WithFullPrinterContext(const char *command, const char *printerName, DWORD kind, Body body) {
  return WithPrinterContext(command, printerName, kind, nullptr, true,
                            [&](HANDLE, DriverContext *ctx) { return body(ctx); });
}

// Runs `body(printer, ctx)` on a light context given a settings block of its own, loaded from
// the printer's stored settings (printer data and the per-user store).
template <typename Body>
int WithLoadedLightContext(const char *command, const char *printerName, PRINTER_DEFAULTSW *defaults, Body body) {
  return WithPrinterContext(command, printerName, HOST_LIGHT_KIND, defaults, false,
                            [&](HANDLE printer, DriverContext *ctx) {
                              SettingsBlock *block = static_cast<SettingsBlock *>(AllocZero(sizeof(SettingsBlock)));
                              if (block == nullptr) {
                                std::fprintf(stderr, "korvhost %s: no memory for the settings of \"%s\"\n", command,
                                             printerName);
                                return 1;
                              }
                              // A light context has no settings block of its own; this one is freed with it.
                              DmWritePrivateSizes(block->bytes);
                              ctx->settings = block;
                              LoadPrinterSettings(printer, STORE_SCOPE_ALL, ctx);
                              return body(printer, ctx);
                            });
}
