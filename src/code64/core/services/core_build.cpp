// The selected build of this copy of the core, and the count of its live contexts that
// keeps the build from changing under one.
#include "services/core_build.h"

#include <atomic>

static DWORD g_coreBuild = CORE_BUILD_UI;
static std::atomic<LONG> g_liveContexts{0};

BOOL SelectCoreBuild(DWORD build) {
  BOOL ok = FALSE;
  if (build < CORE_BUILD_COUNT && (build == g_coreBuild || g_liveContexts.load() == 0)) {
    g_coreBuild = build;
    ok = TRUE;
  }
  return ok;
}

DWORD GetCoreBuild(void) { return g_coreBuild; }

BOOL IsCoreBuildWithoutUi(void) { return g_coreBuild != CORE_BUILD_UI ? TRUE : FALSE; }

void NoteContextMade(void) { g_liveContexts.fetch_add(1); }

void NoteContextGone(void) { g_liveContexts.fetch_sub(1); }

LONG GetLiveContextCount(void) { return g_liveContexts.load(); }
