// korvhost context: makes a driver context of any kind for a printer of the machine and
// shows what it holds (names, kind and mode, the model description, the feature modules).
#include <cstdlib>
#include <string>
#include <vector>

#include "driver_description.h"
#include "extension_module.h"
#include "host_command.h"
#include "host_errors.h"
#include "host_text.h"
#include "host_values.h"
#include "platform/windows.h"
#include "context/context_create.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/store_paths.h"
#include "context/process_attach.h"
#include "context/template_context.h"
#include "services/core_build.h"
#include "model/description_records.h"

// Indexed by a module's place in the context's module table, so the order here must follow that
// table. With fewer names than KORV_MODULE_COUNT, the remaining pointers would be null and reach
// printf as strings.
static const char *const kModuleNames[KORV_MODULE_COUNT] = {
    "user presets", "watermarks", "colour profiles", "custom paper size", "chapters",
    "installed options", "font substitution", "settings summary", "settings lock", "job options"};

// The kinds a context is made of (4, the light kind, has no model description) and the
// creation flags that may go with them.
#define HOST_LAST_KIND 4u
#define HOST_KIND_FLAGS (CTX_FLAG_NO_LOCK | CTX_FLAG_AS_ADMIN | CTX_FLAG_LOAD_DEVICE | CTX_FLAG_REUSE | CTX_FLAG_ANY_HANDLE)

// The device-query cache's items for the printer as the context left them (the settings
// API's context moves them into printer data for an administrator; the rendering library's
// only reads them).
static void PrintCacheItems(DriverContext *ctx) {
  WCHAR path[MAX_PATH] = {};
  BuildPathInDataDir(path, MAX_PATH, BIDI_CACHE_FILE_NAME, ctx);
  const std::u16string section = ctx->work->printerName;
  std::vector<WCHAR> keys(32768, 0);
  // A null key name asks for the names of all keys in the section, each ended by a zero, with one
  // more zero after the last. A return of 0 means the section is empty or absent.
  const DWORD n = GetPrivateProfileStringW(section.c_str(), nullptr, u"", keys.data(), static_cast<DWORD>(keys.size()), path);
  std::printf("device cache:   %s [%s]%s\n", HostUtf8(path).c_str(), HostUtf8(section).c_str(), n == 0 ? " none" : "");
  // Each step skips a name and its zero: for "Duplex" and "Tray" the pointer moves 7 characters,
  // then 5, and lands on the closing zero. An empty list starts on that zero, so the loop does not
  // run.
  for (const WCHAR *key = keys.data(); *key != 0; key += std::char_traits<char16_t>::length(key) + 1) {
    WCHAR value[512] = {};
    GetPrivateProfileStringW(section.c_str(), key, u"", value, 512, path);
    std::printf("  %s=%s\n", HostUtf8(key).c_str(), HostUtf8(value).c_str());
  }
}

// Needs a context with a work area, which RunContext checks first; the model, the settings block
// and the module table may each be absent and are tested here.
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
  // The model's header is read only when a model was loaded; the light kind has none.
  if (ctx->model != nullptr)
    std::printf("description:    %s, %u bytes\n", HostUtf8(ctx->model->header.fileVersion).c_str(),
                static_cast<unsigned>(ctx->model->header.totalSize));
  else
    std::printf("description:    none (light kind)\n");
  std::printf("settings block: %s\n", ctx->settings != nullptr ? "yes" : "none");
  // Outside the user interface's build: whether the context shares the template's pages, and
  // the device-query cache it read.
  if (GetCoreBuild() != CORE_BUILD_UI) {
    // The page tables are compared by address, so a copy with the same contents still counts as
    // the context's own.
    std::printf("page table:     %s\n", ctx->pages == GetTemplateContext()->pages ? "the template's (shared)" : "its own copy");
    PrintCacheItems(ctx);
  }
  const ModuleTable *modules = work->modules;
  // Without a module table, or with a table that has no array, the count is 0 and the loop below
  // is skipped.
  int count = modules != nullptr && modules->modules != nullptr ? modules->count : 0;
  std::printf("modules:        %d\n", count);
  for (int i = 0; i < count; ++i) {
    // A module beyond the known names is still listed, with "?" for its name.
    std::printf("  %d %-18s private data %llu bytes\n", i, i < KORV_MODULE_COUNT ? kModuleNames[i] : "?",
                static_cast<unsigned long long>(modules->modules[i].privateSize));
  }
}

static int RunContext(int argc, char **argv) {
  // Used when KIND or MODE is left out: the light kind, in the user interface's mode.
  DWORD kind = HOST_LAST_KIND;
  DWORD mode = CTX_MODE_UI;
  // Two tests on one word: the kind bits may be at most 4, and no bit outside the kind and the
  // allowed flags may be set. So 0x402 is kind 2 with flag 0x400, while 5 and 0x2004 are refused.
  if (argc > 2 && (!HostParseDword(argv[2], &kind) || (kind & CTX_KIND_MASK) > HOST_LAST_KIND ||
                   (kind & ~(CTX_KIND_MASK | HOST_KIND_FLAGS)) != 0))
    return HostUsageError("context", "KIND \"%s\" is not a kind: 0 to 3 (full, the model loaded) or 4 (light), "
                          "optionally plus flags of 0x1F00", argv[2]);
  // MODE is only parsed, not checked bit by bit, so any number that parses is passed on to
  // CreateContextEx.
  if (argc > 3 && !HostParseDword(argv[3], &mode))
    return HostUsageError("context", "MODE \"%s\" is not a number (a CTX_MODE_ word, 0x... for hex)", argv[3]);
  // Comes after the argument checks, so a mistyped KIND or MODE is reported whether or not this
  // check would pass.
  if (!HostNeedMachine()) return 1;
  // Paired with CoreProcessDetach at the end; from here on the code must not return early.
  CoreProcessAttach();
  std::u16string name = HostWide(argv[1]);
  HANDLE printer = nullptr;
  int rc = 1;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "korvhost context: cannot open printer \"%s\" (%s)\n", argv[1], HostLastErrorText().c_str());
  } else {
    DriverContext *ctx = CreateContextEx(printer, printer, nullptr, kind, mode, 0, nullptr, nullptr);
    // A context without a work area counts as a failure too, since PrintContext reads the work
    // area at once.
    if (ctx == nullptr || ctx->work == nullptr) {
      std::fprintf(stderr, "korvhost context: no context could be made for \"%s\"\n", argv[1]);
    } else {
      PrintContext(ctx);
      rc = 0;
    }
    // Runs on both branches, so a context that came back without its work area is also released.
    // The release comes before ClosePrinter because the context was made with that handle.
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
  }
  // Detaching comes last, once the context has been released and the printer closed.
  CoreProcessDetach();
  return rc;
}

// The printer name is required and the other two are optional, which is why RunContext tests argc
// before it reads argv[2] and argv[3], but not for argv[1].
KORVHOST_COMMAND(context, "context", HOST_GROUP_PRINTER, "PRINTER [KIND] [MODE]",
                 "make a driver context and show what it holds: KIND 0 to 3 load the model, 4 (the default) is "
                 "light; flags 0x100-0x1000 may be added (0x400 loads the stored device settings)",
                 1, 3, RunContext);
