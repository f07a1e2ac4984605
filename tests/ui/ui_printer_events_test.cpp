// The printer events and the conversion paths leave the process-wide busy flag clear on
// every exit, failures included.
#include <string>
#include <vector>

#include "context/context_cache.h"
#include "devmode_conversion.h"
#include "printer_events.h"
#include "ui_fixture.h"

namespace korvtest {
namespace {

using BusyFlagTest = UiTest;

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

}  // namespace
}  // namespace korvtest
