// The printer events and the conversion paths leave the process-wide busy flag clear on
// every exit, failures included; a conversion for a printer without its store touches nothing.
#include <filesystem>
#include <string>
#include <vector>

#include "context/context_cache.h"
#include "devmode_conversion.h"
#include "printer_events.h"
#include "services/store_paths.h"
#include "ui_fixture.h"

namespace korvtest {
namespace {

using BusyFlagTest = UiTest;
using ConversionTest = UiTest;

TEST_F(BusyFlagTest, EveryEventAndConversionEndsWithTheFlagClear) {
  std::u16string missing = u"No Such Printer";
  std::vector<BYTE> out(1236, 0);
  LONG size = 1236;
  for (const std::u16string &name : {printer_, missing}) {
    for (INT event = 1; event <= 4; ++event) {
      SetContextBusyFlag(0);
      DrvPrinterEventBody(const_cast<LPWSTR>(name.c_str()), event, 0, 0);
      EXPECT_EQ(GetContextBusyFlag(), 0u) << event;
    }
    size = 1236;
    DrvConvertDevModeBody(const_cast<LPWSTR>(name.c_str()), nullptr, reinterpret_cast<PDEVMODEW>(out.data()), &size,
                          CDM_DRIVER_DEFAULT);
    EXPECT_EQ(GetContextBusyFlag(), 0u);
    std::vector<BYTE> target = out;
    size = 1236;
    DrvConvertDevModeBody(const_cast<LPWSTR>(name.c_str()), reinterpret_cast<PDEVMODEW>(out.data()),
                          reinterpret_cast<PDEVMODEW>(target.data()), &size, CDM_CONVERT);
    EXPECT_EQ(GetContextBusyFlag(), 0u);
  }
}

TEST_F(ConversionTest, APrinterWithoutItsStoreFileIsConvertedWithoutTouchingIt) {
  WCHAR store[MAX_PATH] = {};
  ASSERT_TRUE(BuildStorePathForPrinter(store, 0, 0, handle_));
  std::string path;
  for (const WCHAR *c = store; *c != 0; ++c) path.push_back(static_cast<char>(*c));
  std::vector<BYTE> out(1236, 0);
  LONG size = 1236;
  ASSERT_TRUE(DrvConvertDevModeBody(const_cast<LPWSTR>(printer_.c_str()), nullptr,
                                    reinterpret_cast<PDEVMODEW>(out.data()), &size, CDM_DRIVER_DEFAULT));
  ASSERT_TRUE(std::filesystem::exists(Host(path)));
  std::filesystem::remove(Host(path));
  DeletePrinterDataW(handle_, u"KORVPrinterName");
  std::vector<BYTE> target = out;
  size = 1236;
  EXPECT_TRUE(DrvConvertDevModeBody(const_cast<LPWSTR>(printer_.c_str()), reinterpret_cast<PDEVMODEW>(out.data()),
                                    reinterpret_cast<PDEVMODEW>(target.data()), &size, CDM_CONVERT));
  EXPECT_FALSE(std::filesystem::exists(Host(path)));
  DWORD type = 0, needed = 0;
  BYTE data[600];
  EXPECT_NE(GetPrinterDataW(handle_, u"KORVPrinterName", &type, data, sizeof data, &needed), 0u)
      << "the printer's recorded name is left alone";
  EXPECT_EQ(reinterpret_cast<const DEVMODEW *>(target.data())->dmSize, 220u);
}

}  // namespace
}  // namespace korvtest
