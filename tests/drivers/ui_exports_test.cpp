// korvui as the spooler meets it: loaded through the printer's configuration file with
// LoadLibraryW (its DllMain run by the loader), its six entry points found with
// GetProcAddress and called with records of their Windows sizes.
#include <gtest/gtest.h>

#include <vector>

#include "platform_test/window_driver.h"
#include "ui_library_fixture.h"

namespace korvtest {
namespace {

class UiExportsTest : public UiLibraryTest {
 protected:
  void TearDown() override {
    KorvHideBuiltinModule("compstui.dll", FALSE);
    UiLibraryTest::TearDown();
  }
};

TEST_F(UiExportsTest, TheSixEntryPointsAnswerThroughTheLoader) {
  auto documentProperties = Export<PFN_DrvDocumentProperties>("DrvDocumentProperties");
  auto advanced = Export<PFN_DrvAdvancedDocumentProperties>("DrvAdvancedDocumentProperties");
  auto documentSheets = Export<PFN_DrvDocumentPropertySheets>("DrvDocumentPropertySheets");
  auto deviceSheets = Export<PFN_DrvDevicePropertySheets>("DrvDevicePropertySheets");
  auto printerProperties = Export<PFN_PrinterProperties>("PrinterProperties");
  ASSERT_NE(Export<PFN_DllMain>("DllMain"), nullptr);
  ASSERT_TRUE(documentProperties && advanced && documentSheets && deviceSheets && printerProperties);

  std::vector<BYTE> out(1236);
  PDEVMODEW dm = reinterpret_cast<PDEVMODEW>(out.data());
  EXPECT_EQ(documentProperties(nullptr, printer_handle_, nullptr, dm, nullptr, 0), 1236);
  EXPECT_EQ(documentProperties(nullptr, printer_handle_, nullptr, nullptr, nullptr, DM_COPY), 1236);
  EXPECT_EQ(advanced(nullptr, printer_handle_, nullptr, nullptr, nullptr), 1236);
  DOCUMENTPROPERTYHEADER header{sizeof header, 0, printer_handle_, nullptr, nullptr, nullptr, 0, DM_COPY};
  EXPECT_EQ(documentSheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1236);
  EXPECT_EQ(header.cbOut, 1236u);
  EXPECT_EQ(deviceSheets(nullptr, 0), -1);
  EXPECT_EQ(documentSheets(nullptr, 0), -1);

  // The DEVMODE of the printer, written without a sheet.
  EXPECT_EQ(documentProperties(nullptr, printer_handle_, nullptr, dm, nullptr, DM_COPY), IDOK);
  EXPECT_EQ(dm->dmSize + dm->dmDriverExtra, 1236u);

  // The sheets run in the host; without a page the device sheet ends without OK.
  EXPECT_FALSE(printerProperties(nullptr, printer_handle_));
  EXPECT_EQ(documentProperties(nullptr, printer_handle_, nullptr, dm, nullptr, DM_PROMPT | DM_COPY), IDCANCEL);
  KorvHideBuiltinModule("compstui.dll", TRUE);
  EXPECT_EQ(documentProperties(nullptr, printer_handle_, nullptr, dm, nullptr, DM_PROMPT | DM_COPY), -1);
  EXPECT_FALSE(printerProperties(nullptr, printer_handle_));
}

}  // namespace
}  // namespace korvtest
