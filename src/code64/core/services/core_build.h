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

// Selects the build; FALSE (and nothing changed) for a value that names none, and for
// another build while a context lives (made and not yet destroyed, parked ones included).
// The build is chosen before the first context is made and is not changed under a live one.
BOOL SelectCoreBuild(DWORD build);
// The selected build (CORE_BUILD_UI until another is selected); always below CORE_BUILD_COUNT.
DWORD GetCoreBuild(void);
// TRUE in the two builds without a user interface (the settings API and the rendering library).
BOOL IsCoreBuildWithoutUi(void);

// A copy compiled with KORV_FIXED_CORE_BUILD (the benchmark's plain counterpart of the build
// table, never a driver library) reads that build as a constant: each table indexed by the
// build then folds to the one body.
#ifdef KORV_FIXED_CORE_BUILD
#define GetCoreBuild() static_cast<DWORD>(KORV_FIXED_CORE_BUILD)
#define IsCoreBuildWithoutUi() (KORV_FIXED_CORE_BUILD != CORE_BUILD_UI ? TRUE : FALSE)
#endif
// The live-context count the selection reads: the context maker notes each context it
// allocates and each one it frees.
void NoteContextMade(void);
void NoteContextGone(void);
LONG GetLiveContextCount(void);
