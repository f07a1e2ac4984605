// Printer device contexts and the escapes recorded on them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "printer_fixture.h"

namespace {

// These tests check what a printer device context keeps: the devmode it was created with, and the
// escapes sent to it, in call order with their input bytes. SetUp empties the record after the
// base fixture has run, so the counts in a test cover its own escapes only. A refused escape
// returns -1, sets the last error and leaves the record as it was.
class GdiEscapeTest : public korvtest::SamplePrinterTest {
 protected:
  void SetUp() override {
    SamplePrinterTest::SetUp();
    korvsetup::ClearRecordedEscapes();
  }
};

TEST_F(GdiEscapeTest, EscapesAreRecordedWithTheirBytes) {
  std::vector<uint8_t> devmode = korvtest::MakeForeignDevmode(100);
  HDC dc = CreateDCW(u"WINSPOOL", printer_.c_str(), nullptr, reinterpret_cast<const DEVMODEW *>(devmode.data()));
  ASSERT_NE(dc, nullptr);
  std::u16string device;
  std::vector<uint8_t> kept;
  ASSERT_TRUE(korvsetup::GetDcDevmode(dc, &device, &kept));
  EXPECT_EQ(device, printer_);
  EXPECT_EQ(kept, devmode) << "dmSize + dmDriverExtra bytes";

  std::vector<char> rows(4 * 526);
  // Seven is odd, so the low byte takes 256 different values before it repeats, and a shifted or
  // cut copy fails the memcmp.
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<char>(i * 7);
  EXPECT_EQ(ExtEscape(dc, 122, static_cast<int>(rows.size()), rows.data(), 0, nullptr), 1);
  char answer[4];
  EXPECT_EQ(ExtEscape(dc, GETTECHNOLOGY, 0, nullptr, sizeof answer, answer), 0) << "no driver to answer";

  std::vector<korvsetup::RecordedEscape> escapes = korvsetup::RecordedEscapes();
  ASSERT_EQ(escapes.size(), 2u);
  EXPECT_EQ(escapes[0].escape, 122);
  EXPECT_EQ(escapes[0].device, printer_);
  ASSERT_EQ(escapes[0].input.size(), 2104u);
  EXPECT_EQ(std::memcmp(escapes[0].input.data(), rows.data(), rows.size()), 0);
  EXPECT_EQ(escapes[1].escape, GETTECHNOLOGY);
  EXPECT_EQ(escapes[1].outputSize, 4);
  EXPECT_TRUE(DeleteDC(dc));

  // The handle is dead but the record outlives it: the two earlier entries stay and this call adds
  // none.
  EXPECT_EQ(ExtEscape(dc, 122, 4, rows.data(), 0, nullptr), -1) << "a deleted context";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(korvsetup::RecordedEscapes().size(), 2u);
}

TEST_F(GdiEscapeTest, ContextsNeedAnInstalledPrinter) {
  EXPECT_EQ(CreateDCW(nullptr, u"No Such Printer", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  DEVMODEW broken{};
  // The device name alone takes 64 bytes, so a size of 10 cannot even reach the dmSize field.
  broken.dmSize = 10;
  EXPECT_EQ(CreateICW(nullptr, printer_.c_str(), nullptr, &broken), nullptr);
  HDC ic = CreateICW(nullptr, korvtest::kCsrQueue, nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  EXPECT_EQ(ExtEscape(ic, 122, -1, nullptr, 0, nullptr), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(korvsetup::RecordedEscapes().empty());
  DeleteDC(ic);
}

}  // namespace
