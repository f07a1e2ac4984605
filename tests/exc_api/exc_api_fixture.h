// The settings API as a caller sees it: a machine of its own with the sample printer,
// libkorvexc.so loaded with dlopen and every export taken with dlsym.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "korvexc.h"
#include "platform/windows.h"
#include "platform_test/machine_setup.h"

// The pointers are null until SetUp fills them through Take, and they go stale once TearDown
// closes the library.
struct ExcExports {
  KORVDrvCheckAPIVerFn checkApiVer;
  KORVDrvInitFn init;
  KORVDrvEnableFn enable;
  KORVDrvDisableFn disable;
  KORVDrvGetCapsFn getCaps;
  KORVDrvSetStatusFn setStatus;
  KORVDrvGetStatusFn getStatus;
  KORVDrvGetDevmodeFn getDevmode;
  KORVDrvGetDevmodeExFn getDevmodeEx;
  KORVDrvSaveQualityDataFn saveQualityData;
  KORVDrvRestoreQualityDataFn restoreQualityData;
  KORVDrvGetLastErrorFn getLastError;
};

// A derived fixture runs this SetUp before its own and this TearDown after its own, because its
// cleanup still calls through api_, which needs the library loaded. GoogleTest runs TearDown even
// after a failed SetUp, so TearDown copes with a half-built fixture.
class ExcApiTest : public ::testing::Test {
 protected:
  static constexpr const char *kPrinter = "KORV Sample Laser";

  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvexcapi-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer; root_
    // stays empty if it fails.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    // Set ahead of the install and the dlopen; programs a test starts inherit it too.
    setenv("KORV_MACHINE", root_.c_str(), 1);
    std::string error;
    ASSERT_TRUE(korvsetup::InstallSamplePrinter(KORV_SAMPLE_PRINTER_DIR, KORV_LIB_DIR, &installed_, &error)) << error;
    for (const std::u16string &file : installed_.files) {
      // 12 is the length of the INI's file name. The size test comes first because size() - 12
      // would wrap for a shorter path and make compare throw.
      if (file.size() >= 12 && file.compare(file.size() - 12, 12, u"QV7LW172.ini") == 0) driverIni_ = file;
    }
    ASSERT_FALSE(driverIni_.empty());
    // RTLD_NOW makes an unresolved function fail here instead of at its first call.
    library_ = dlopen(KORV_LIB_DIR "/libkorvexc.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    Take(&api_.checkApiVer, "KORVDrvCheckAPIVer");
    Take(&api_.init, "KORVDrvInit");
    Take(&api_.enable, "KORVDrvEnable");
    Take(&api_.disable, "KORVDrvDisable");
    Take(&api_.getCaps, "KORVDrvGetCaps");
    Take(&api_.setStatus, "KORVDrvSetStatus");
    Take(&api_.getStatus, "KORVDrvGetStatus");
    Take(&api_.getDevmode, "KORVDrvGetDevmode");
    Take(&api_.getDevmodeEx, "KORVDrvGetDevmodeEx");
    Take(&api_.saveQualityData, "KORVDrvSaveQualityData");
    Take(&api_.restoreQualityData, "KORVDrvRestoreQualityData");
    Take(&api_.getLastError, "KORVDrvGetLastError");
  }

  void TearDown() override {
    if (library_ != nullptr) dlclose(library_);
    unsetenv("KORV_MACHINE");
    std::error_code ec;
    // Any value of KORV_KEEP_MACHINE, even an empty one, keeps the directory. With ec, a failed
    // removal doesn't throw.
    if (!root_.empty() && getenv("KORV_KEEP_MACHINE") == nullptr) std::filesystem::remove_all(root_, ec);
  }

  template <typename Fn>
  void Take(Fn *fn, const char *name) {
    *fn = reinterpret_cast<Fn>(dlsym(library_, name));
    // A fatal assertion leaves only Take, so SetUp goes on to the next export and one run reports
    // each missing name.
    ASSERT_NE(*fn, nullptr) << name;
  }

  // "KORVAPIVer" of the driver INI: a value, or none (the key removed), or the whole
  // section removed.
  void SetDriverLevelKey(const char16_t *value) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"KORVAPI", u"KORVAPIVer", value, driverIni_.c_str()));
  }
  void RemoveApiSection() { ASSERT_TRUE(WritePrivateProfileStringW(u"KORVAPI", nullptr, nullptr, driverIni_.c_str())); }

  // The Windows-path store file of the machine that holds `marker` (host path), or "".
  std::string FindHostFileHolding(const std::string &marker) const {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (ec || !it->is_regular_file() || it->path().extension() == ".log") continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::u16string wide(marker.begin(), marker.end());
      // The marker as UTF-16 bytes: on a little-endian host "St" is searched as 53 00 74 00.
      // Widening char by char holds for ASCII markers only.
      const std::string wideBytes(reinterpret_cast<const char *>(wide.data()), wide.size() * 2);
      if (bytes.find(marker) != std::string::npos || bytes.find(wideBytes) != std::string::npos) {
        return it->path().string();
      }
    }
    return "";
  }

  std::string root_;
  korvsetup::InstallResult installed_;
  std::u16string driverIni_;
  void *library_ = nullptr;
  ExcExports api_{};
};
