// Which library's behaviour this copy of the core has: the user interface (korvui), the
// settings API (korvexc) or the rendering library (korvgr). The core is compiled once; each
// library selects its build in its load hook, before its process attach, and a function that
// behaves differently picks its body from a small table indexed by the build.
#pragma once

#include "platform/win_types.h"

enum CoreBuild : DWORD {
  CORE_BUILD_UI = 0,
  CORE_BUILD_SETTINGS_API = 1,
  CORE_BUILD_RENDERING = 2,
  CORE_BUILD_COUNT = 3,
};

// Selects the build; FALSE (and nothing changed) for a value that names none. The build is
// chosen before the first context is made and is not changed under a live context.
BOOL SelectCoreBuild(DWORD build);
// The selected build (CORE_BUILD_UI until another is selected); always below CORE_BUILD_COUNT.
DWORD GetCoreBuild(void);
// TRUE in the two builds without a user interface (the settings API and the rendering library).
BOOL IsCoreBuildWithoutUi(void);
