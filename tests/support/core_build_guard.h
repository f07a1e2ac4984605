// Selects one build of the core for a test's scope and restores the user-interface build;
// either selection refused (a context still alive) fails the test. A scope that makes
// contexts names how to end them: that runs first when the scope ends.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "services/core_build.h"

class CoreBuildGuard {
 public:
  explicit CoreBuildGuard(DWORD build, std::function<void()> endContexts = {}) : endContexts_(std::move(endContexts)) {
    EXPECT_TRUE(SelectCoreBuild(build)) << "build " << build << " refused: " << GetLiveContextCount()
                                        << " contexts alive";
  }
  ~CoreBuildGuard() {
    if (endContexts_) endContexts_();
    EXPECT_TRUE(SelectCoreBuild(CORE_BUILD_UI)) << "the user interface's build refused: " << GetLiveContextCount()
                                                << " contexts alive";
  }
  CoreBuildGuard(const CoreBuildGuard &) = delete;
  CoreBuildGuard &operator=(const CoreBuildGuard &) = delete;

 private:
  std::function<void()> endContexts_;
};

// The three builds with the names korvhost and the test tables print.
struct CoreBuildName {
  DWORD build;
  const char *name;
};
static const CoreBuildName kCoreBuilds[] = {
    {CORE_BUILD_UI, "ui"}, {CORE_BUILD_SETTINGS_API, "exc"}, {CORE_BUILD_RENDERING, "gr"}};
