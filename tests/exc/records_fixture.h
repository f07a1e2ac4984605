// The status-record tests' handle on the sample printer: the model file rewritten with a
// test's features, a settings-API handle at the highest level on it, and its driver context.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "api_handles.h"
#include "api_state.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "model/description_cache.h"
#include "printer_fixture.h"

namespace korvtest {

class RecordsTest : public SamplePrinterTest {
 protected:
  std::string ModelPath() const {
    return machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LWM93.QPD");
  }
  static std::string SampleModel() {
    std::ifstream in(KORV_SOURCE_DIR "/samples/sample-printer/driver/QV7LWM93.QPD", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // `model` with its first `from` replaced by `to` (a failure when there is none).
  static std::string Edited(std::string model, const std::string &from, const std::string &to) {
    const size_t at = model.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) model.replace(at, from.size(), to);
    return model;
  }
  // A new handle on the model as the printer's file has it now (the handle before it closed,
  // the cached description dropped), at the highest API level.
  void OpenHandle() {
    guard_.reset();
    FreeDescriptionCache();
    guard_ = std::make_unique<CoreBuildGuard>(CORE_BUILD_SETTINGS_API, [this] { KORVDrvDisable(handle_); });
    handle_ = KORVDrvEnable("KORV Sample Laser");
    ASSERT_NE(handle_, 0);
    ApiSetLevel(API_LEVEL_MAX);
    ApiHandleLock lock(handle_);
    ctx_ = lock.context();
    ASSERT_NE(ctx_, nullptr);
  }
  // A new handle on the printer whose model file is `model`.
  void EnableModel(const std::string &model) {
    guard_.reset();
    WriteModelFile(ModelPath(), model);
    OpenHandle();
  }

  std::unique_ptr<CoreBuildGuard> guard_;
  KORVDRV_HANDLE handle_ = 0;
  DriverContext *ctx_ = nullptr;
};

}  // namespace korvtest
