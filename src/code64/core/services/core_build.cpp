// The selected build of this copy of the core.
#include "services/core_build.h"

static DWORD g_coreBuild = CORE_BUILD_UI;

BOOL SelectCoreBuild(DWORD build) {
  BOOL ok = FALSE;
  if (build < CORE_BUILD_COUNT) {
    g_coreBuild = build;
    ok = TRUE;
  }
  return ok;
}

DWORD GetCoreBuild(void) { return g_coreBuild; }

BOOL IsCoreBuildWithoutUi(void) { return g_coreBuild != CORE_BUILD_UI ? TRUE : FALSE; }
