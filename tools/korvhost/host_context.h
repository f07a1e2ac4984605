// A full driver context of a printer for the korvhost commands: the core attached, the
// printer opened, the context made, the command's body run, and all of it released again.
#pragma once

#include <cstdio>
#include <string>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "host_text.h"
#include "platform/windows.h"

// Runs `body(ctx)` on a full context of `kind` (0-3) and answers its result; 1 (with the
// reason on standard error) when the printer cannot be opened or no full context is made.
template <typename Body>
int WithFullPrinterContext(const char *command, const char *printerName, DWORD kind, Body body) {
  CoreProcessAttach();
  std::u16string name = HostWide(printerName);
  HANDLE printer = nullptr;
  int rc = 1;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "korvhost %s: cannot open printer \"%s\" (error %u)\n", command, printerName,
                 static_cast<unsigned>(GetLastError()));
  } else {
    DriverContext *ctx = CreateContextEx(printer, printer, nullptr, kind, CTX_MODE_UI, 0, nullptr, nullptr);
    if (ctx == nullptr || ctx->settings == nullptr || ctx->model == nullptr) {
      std::fprintf(stderr, "korvhost %s: no full context for \"%s\" (its model description does not load)\n", command,
                   printerName);
    } else {
      rc = body(ctx);
    }
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
  }
  CoreProcessDetach();
  return rc;
}
