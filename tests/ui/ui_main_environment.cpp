// The library's attach for the whole program, as the loader runs DllMain once for korvui.
#include <gtest/gtest.h>

#include "entry_frame.h"

namespace {

class UiLibraryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { UiDllMain(reinterpret_cast<HINSTANCE>(&module_), DLL_PROCESS_ATTACH, nullptr); }
  void TearDown() override { UiDllMain(reinterpret_cast<HINSTANCE>(&module_), DLL_PROCESS_DETACH, nullptr); }

 private:
  int module_ = 0;
};

const ::testing::Environment *const kEnvironment = ::testing::AddGlobalTestEnvironment(new UiLibraryEnvironment);

}  // namespace
