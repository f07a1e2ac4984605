// The rendering library as GDI loads it: the printer's driver file through the stand-in
// loader, its hook table by index, PDEVs made from DEVMODEs the user-interface library
// writes with chosen settings.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/ddi.h"
#include "platform/driver_ui.h"
#include "platform/windows.h"
#include "pagestream/pagestream.h"
#include "platform_test/gdi_engine.h"
#include "printer_fixture.h"
#include "settings_block.h"
#include "settings_item.h"

namespace korvtest {

using SettingValues = std::vector<std::pair<DWORD, ULONGLONG>>;

// GDIINFO and DEVINFO as big as the test asks, bytes past the records marked.
struct PdevInfo {
  GDIINFO gdi{};
  std::vector<BYTE> devinfo = std::vector<BYTE>(sizeof(DEVINFO), 0);
  const DEVINFO &dev() const { return *reinterpret_cast<const DEVINFO *>(devinfo.data()); }
};

class RenderLibraryTest : public SamplePrinterTest {
 protected:
  void SetUp() override {
    SamplePrinterTest::SetUp();
    printer_handle_ = Open(printer_);
    ASSERT_NE(printer_handle_, nullptr);
    std::vector<BYTE> info = DriverInfo3(printer_handle_);
    ASSERT_FALSE(info.empty());
    const DRIVER_INFO_3W *d = reinterpret_cast<DRIVER_INFO_3W *>(info.data());
    driver_path_ = d->pDriverPath;
    library_ = LoadLibraryW(d->pDriverPath);
    ASSERT_NE(library_, nullptr) << GetLastError();
    enable_ = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(library_, "DrvEnableDriver"));
    ASSERT_NE(enable_, nullptr);
    DRVENABLEDATA data{};
    ASSERT_TRUE(enable_(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof data, &data));
    for (ULONG i = 0; i < data.c; ++i) hooks_[data.pdrvfn[i].iFunc] = reinterpret_cast<void *>(data.pdrvfn[i].pfn);
  }
  void TearDown() override {
    if (ui_library_ != nullptr) {
      EXPECT_TRUE(FreeLibrary(ui_library_));
    }
    if (library_ != nullptr) {
      EXPECT_TRUE(FreeLibrary(library_));
    }
    SamplePrinterTest::TearDown();
  }
  template <typename T>
  T Hook(ULONG index) {
    return reinterpret_cast<T>(hooks_[index]);
  }
  // The printer's DEVMODE as the user-interface library writes it, with `values` (raw)
  // written into it.
  std::vector<BYTE> Devmode(const SettingValues &values = {}) {
    if (ui_library_ == nullptr) {
      std::vector<BYTE> info = DriverInfo3(printer_handle_);
      if (!info.empty()) ui_library_ = LoadLibraryW(reinterpret_cast<DRIVER_INFO_3W *>(info.data())->pConfigFile);
    }
    auto properties =
        reinterpret_cast<PFN_DrvDocumentProperties>(GetProcAddress(ui_library_, "DrvDocumentProperties"));
    std::vector<BYTE> block(sizeof(SettingsBlock), 0);
    EXPECT_EQ(properties(nullptr, printer_handle_, nullptr, reinterpret_cast<PDEVMODEW>(block.data()), nullptr,
                         DM_COPY),
              IDOK);
    const SettingItemTable *items = GetTemplateItemTable();
    for (const auto &[id, raw] : values) {
      const SettingItem *item = nullptr;
      for (WORD i = 0; i < items->count && item == nullptr; ++i)
        if (items->items[i].id == id) item = &items->items[i];
      EXPECT_NE(item, nullptr) << id;
      if (item != nullptr) WriteItemValueInBlock(reinterpret_cast<SettingsBlock *>(block.data()), item, raw);
    }
    block.resize(KORV_DEVMODE_TOTAL_SIZE);
    return block;
  }
  // DrvEnablePDEV with the DEVMODE (none when empty); the PDEV or NULL.
  DHPDEV Enable(std::vector<BYTE> *devmode, PdevInfo *info, ULONG devInfoSize = sizeof(DEVINFO)) {
    info->devinfo.assign(devInfoSize, 0xA5);
    HSURF patterns[4] = {reinterpret_cast<HSURF>(1), reinterpret_cast<HSURF>(2), reinterpret_cast<HSURF>(3),
                         reinterpret_cast<HSURF>(4)};
    DHPDEV pdev = Hook<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV)(
        devmode != nullptr && !devmode->empty() ? reinterpret_cast<DEVMODEW *>(devmode->data()) : nullptr, nullptr,
        4, patterns, sizeof info->gdi, reinterpret_cast<ULONG *>(&info->gdi), devInfoSize,
        reinterpret_cast<DEVINFO *>(info->devinfo.data()), nullptr, nullptr, printer_handle_);
    if (pdev != nullptr) {
      for (HSURF p : patterns) EXPECT_EQ(p, nullptr);
    }
    return pdev;
  }
  DHPDEV EnableWith(const SettingValues &values, PdevInfo *info) {
    std::vector<BYTE> dm = Devmode(values);
    return Enable(&dm, info);
  }
  void Disable(DHPDEV pdev) { Hook<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(pdev); }

  HANDLE printer_handle_ = nullptr;
  HMODULE library_ = nullptr;
  HMODULE ui_library_ = nullptr;
  std::u16string driver_path_;
  PFN_DrvEnableDriver enable_ = nullptr;
  void *hooks_[INDEX_LAST] = {};
};

// The rendering library writing through the capture spool module, the capture emptied
// before each test and its knobs back to the defaults after. Whatever a test leaves in the
// capture is read back strictly, unless the test cut the stream on purpose (cutStream_).
class SpoolCaptureTest : public RenderLibraryTest {
 protected:
  void SetUp() override {
    RenderLibraryTest::SetUp();
    ASSERT_TRUE(korvengine::InstallSpoolCapture());
    korvengine::ClearCapture();
  }
  void TearDown() override {
    const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
    if (!cutStream_ && !HasFatalFailure() && !bytes.empty()) {
      pagestream::DecodeStats stats{};
      pagestream::Error error{};
      EXPECT_TRUE(pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, nullptr, &stats, &error))
          << error.reason << " at " << error.offset;
    }
    korvengine::SetCaptureKnobs(korvengine::CaptureKnobs());
    RenderLibraryTest::TearDown();
  }
  bool cutStream_ = false;
};

}  // namespace korvtest
