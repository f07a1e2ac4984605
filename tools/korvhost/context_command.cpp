// korvhost context: makes a driver context of any kind for a printer of the machine and
// shows what it holds (names, kind and mode, the model description, the feature modules).
#include <cstdlib>
#include <string>

#include "driver_description.h"
#include "extension_module.h"
#include "host_command.h"
#include "host_errors.h"
#include "host_text.h"
#include "platform/windows.h"
#include "context/context_create.h"
#include "services/file_locations.h"
#include "context/process_attach.h"
#include "model/description_records.h"

static const char *const kModuleNames[KORV_MODULE_COUNT] = {
    "user presets", "watermarks", "colour profiles", "custom paper size", "chapters",
    "installed options", "font substitution", "settings summary", "settings lock", "job options"};

// A number argument (decimal or 0x hex); false when it is not one.
static bool ParseNumber(const char *text, DWORD *value) {
  char *end = nullptr;
  unsigned long parsed = std::strtoul(text, &end, 0);
  if (end == text || *end != 0 || parsed > 0xFFFFFFFFul) return false;
  *value = static_cast<DWORD>(parsed);
  return true;
}

static void PrintContext(DriverContext *ctx) {
  const WorkArea *work = ctx->work;
  std::printf("printer:        %s\n", HostUtf8(work->printerName).c_str());
  std::printf("raw name:       %s\n", HostUtf8(work->rawPrinterName).c_str());
  std::printf("model:          %s\n", HostUtf8(work->modelName).c_str());
  std::printf("store file:     %s\n", HostUtf8(GetDescriptionText(ctx->description, DD_STORE_FILE)).c_str());
  std::printf("driver INI:     %s\n", HostUtf8(GetDescriptionText(ctx->description, DD_DRIVER_INI)).c_str());
  std::printf("install INI:    %s\n", HostUtf8(GetDescriptionText(ctx->description, DD_INSTALL_INI)).c_str());
  std::printf("user store:     %s\n", HostUtf8(GetUserStorePath(ctx)).c_str());
  std::printf("language:       %s\n", HostUtf8(work->languageSuffix).c_str());
  std::printf("kind:           %u\n", static_cast<unsigned>(work->kind));
  std::printf("mode:           0x%08X\n", static_cast<unsigned>(work->mode));
  std::printf("lock:           %s\n", work->mutexEnabled != 0 ? "takes the driver mutex" : "no lock");
  std::printf("admin check:    %s\n", work->adminCheck != 0 ? "on" : "caller treated as administrator");
  std::printf("capabilities:   0x%08X\n", static_cast<unsigned>(work->capabilityBits));
  if (ctx->model != nullptr)
    std::printf("description:    %s, %u bytes\n", HostUtf8(ctx->model->header.fileVersion).c_str(),
                static_cast<unsigned>(ctx->model->header.totalSize));
  else
    std::printf("description:    none (light kind)\n");
  std::printf("settings block: %s\n", ctx->settings != nullptr ? "yes" : "none");
  const ModuleTable *modules = work->modules;
  int count = modules != nullptr && modules->modules != nullptr ? modules->count : 0;
  std::printf("modules:        %d\n", count);
  for (int i = 0; i < count; ++i) {
    std::printf("  %d %-18s private data %llu bytes\n", i, i < KORV_MODULE_COUNT ? kModuleNames[i] : "?",
                static_cast<unsigned long long>(modules->modules[i].privateSize));
  }
}

static int RunContext(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  if (argc < 2) {
    std::fprintf(stderr, "usage: korvhost context PRINTER [KIND] [MODE]\n");
    return 2;
  }
  DWORD kind = 4;
  DWORD mode = CTX_MODE_UI;
  if ((argc > 2 && !ParseNumber(argv[2], &kind)) || (argc > 3 && !ParseNumber(argv[3], &mode))) {
    std::fprintf(stderr, "korvhost context: KIND and MODE are numbers (0x... for hex)\n");
    return 2;
  }
  CoreProcessAttach();
  std::u16string name = HostWide(argv[1]);
  HANDLE printer = nullptr;
  int rc = 1;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "korvhost context: cannot open printer \"%s\" (%s)\n", argv[1], HostLastErrorText().c_str());
  } else {
    DriverContext *ctx = CreateContextEx(printer, printer, nullptr, kind, mode, 0, nullptr, nullptr);
    if (ctx == nullptr || ctx->work == nullptr) {
      std::fprintf(stderr, "korvhost context: no context could be made for \"%s\"\n", argv[1]);
    } else {
      PrintContext(ctx);
      rc = 0;
    }
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
  }
  CoreProcessDetach();
  return rc;
}

KORVHOST_COMMAND(context, "context", "PRINTER [KIND] [MODE]",
                 "make a driver context (kinds 0-3 load the model) and show what it holds", RunContext);
