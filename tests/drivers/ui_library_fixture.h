// The user-interface library as the spooler and applications load it: through the
// printer's configuration file, its exports found by name, with printer-data and stored
// DEVMODE helpers for the tests of the exports that read them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/driver_ui.h"
#include "platform/windows.h"
#include "printer_fixture.h"

namespace korvtest {

inline constexpr DWORD kNone = 0xFFFFFFFFu;

class UiLibraryTest : public SamplePrinterTest {
 protected:
  void SetUp() override {
    SamplePrinterTest::SetUp();
    printer_handle_ = Open(printer_);
    ASSERT_NE(printer_handle_, nullptr);
    std::vector<BYTE> info = DriverInfo3(printer_handle_);
    ASSERT_FALSE(info.empty());
    library_ = LoadLibraryW(reinterpret_cast<DRIVER_INFO_3W *>(info.data())->pConfigFile);
    ASSERT_NE(library_, nullptr) << GetLastError();
    caps_ = Export<PFN_DrvDeviceCapabilities>("DrvDeviceCapabilities");
  }
  void TearDown() override {
    if (library_ != nullptr) {
      EXPECT_TRUE(FreeLibrary(library_));
    }
    SamplePrinterTest::TearDown();
  }
  DWORD Caps(DWORD index, void *output = nullptr, DEVMODEW *devmode = nullptr) {
    return caps_(printer_handle_, nullptr, index, output, devmode);
  }
  void SetDword(const char16_t *name, DWORD value) {
    ASSERT_EQ(SetPrinterDataW(printer_handle_, name, REG_DWORD, reinterpret_cast<LPBYTE>(&value), sizeof value),
              ERROR_SUCCESS);
  }
  void SetByte(const char16_t *name, BYTE value) {
    ASSERT_EQ(SetPrinterDataW(printer_handle_, name, REG_BINARY, &value, 1), ERROR_SUCCESS);
  }
  // The printer's DEVMODE as the driver writes it, to change and store again.
  std::vector<BYTE> DriverDevmode() {
    auto properties =
        reinterpret_cast<PFN_DrvDocumentProperties>(GetProcAddress(library_, "DrvDocumentProperties"));
    std::vector<BYTE> dm(1236);
    EXPECT_EQ(properties(nullptr, printer_handle_, nullptr, reinterpret_cast<PDEVMODEW>(dm.data()), nullptr, DM_COPY),
              IDOK);
    return dm;
  }
  void StoreDevmode(std::vector<BYTE> &dm) {
    PRINTER_INFO_8W info{reinterpret_cast<PDEVMODEW>(dm.data())};
    ASSERT_TRUE(SetPrinterW(printer_handle_, 8, reinterpret_cast<LPBYTE>(&info), 0));
  }
  template <typename T>
  T Export(const char *name) {
    T entry = reinterpret_cast<T>(GetProcAddress(library_, name));
    EXPECT_NE(entry, nullptr) << name;
    return entry;
  }
  HANDLE printer_handle_ = nullptr;
  HMODULE library_ = nullptr;
  PFN_DrvDeviceCapabilities caps_ = nullptr;
};

}  // namespace korvtest
