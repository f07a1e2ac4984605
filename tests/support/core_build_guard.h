// Selects one build of the core for a test's scope and restores the user-interface build.
#pragma once

#include "services/core_build.h"

class CoreBuildGuard {
 public:
  explicit CoreBuildGuard(DWORD build) { SelectCoreBuild(build); }
  ~CoreBuildGuard() { SelectCoreBuild(CORE_BUILD_UI); }
  CoreBuildGuard(const CoreBuildGuard &) = delete;
  CoreBuildGuard &operator=(const CoreBuildGuard &) = delete;
};

// The three builds with the names korvhost and the test tables print.
struct CoreBuildName {
  DWORD build;
  const char *name;
};
static const CoreBuildName kCoreBuilds[] = {
    {CORE_BUILD_UI, "ui"}, {CORE_BUILD_SETTINGS_API, "exc"}, {CORE_BUILD_RENDERING, "gr"}};
