// A copy of the core in a shared library of its own, as each driver library holds one: it
// makes a full context of a printer and runs the setting change on it. model_bench loads it
// twice, linked with the core as shipped (each call of a function that differs between the
// builds picks its body from the build table) and with those functions compiled for the user
// interface's build alone (the body called directly).
#include "context/context_cache.h"
#include "context/context_create.h"
#include "context/process_attach.h"
#include "model/description_cache.h"
#include "services/core_build.h"
#include "setting_change.h"

#define KORV_BENCH_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
DriverContext *g_ctx = nullptr;
korvbench::RuledSetting g_setting;
unsigned g_turn = 0;
volatile DWORD g_sink = 0;
}  // namespace

__attribute__((constructor)) static void LibraryLoad() {
  SelectCoreBuild(CORE_BUILD_UI);
  CoreProcessAttach();
}

__attribute__((destructor)) static void LibraryUnload() { CoreProcessDetach(); }

// A full context of the printer over its description with a ruled setting; FALSE when
// either is missing (nothing is then kept).
KORV_BENCH_EXPORT BOOL KorvBenchOpenContext(HANDLE printer) {
  if (g_ctx != nullptr) return FALSE;
  g_ctx = CreateContextEx(printer, printer, nullptr, 0, CTX_MODE_UI, 0, nullptr, nullptr);
  if (g_ctx != nullptr && g_ctx->model != nullptr) g_setting = korvbench::FindRuledSetting(g_ctx);
  if (g_ctx != nullptr && (g_ctx->model == nullptr || g_setting.node == nullptr)) {
    ReleaseContextEx(g_ctx, CTX_RELEASE_DESTROY);
    g_ctx = nullptr;
  }
  return g_ctx != nullptr ? TRUE : FALSE;
}

// `times` changes of the ruled setting, its two values in turn.
KORV_BENCH_EXPORT void KorvBenchChangeSetting(DWORD times) {
  for (DWORD i = 0; g_ctx != nullptr && i < times; ++i)
    g_sink = korvbench::ChangeRuledSetting(g_ctx, g_setting, g_setting.values[++g_turn & 1u]);
}

// Ends the context and forgets the description, so the next open reads the printer's again.
KORV_BENCH_EXPORT void KorvBenchCloseContext(void) {
  if (g_ctx != nullptr) ReleaseContextEx(g_ctx, CTX_RELEASE_DESTROY);
  g_ctx = nullptr;
  PurgeContextCache(TRUE);
  FreeDescriptionCache();
}
