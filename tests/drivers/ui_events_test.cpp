// The document and printer events, the DEVMODE conversion and the driver upgrade as GDI and
// the spooler call them through korvui's exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/security.h"
#include "platform_test/machine_setup.h"
#include "platform_test/spooler_controls.h"
#include "ui_library_fixture.h"

namespace korvtest {
namespace {

// The escape number TextEscapes filters on; other escapes the driver sends do not count in these
// tests.
constexpr int kEscapeText = 122;

// Adds four exports of the driver library to the base fixture. Each test calls them through the
// typed pointers, as GDI or the spooler would.
class UiEventsTest : public UiLibraryTest {
 protected:
  void SetUp() override {
    UiLibraryTest::SetUp();
    document_ = Export<PFN_DrvDocumentEvent>("DrvDocumentEvent");
    printer_event_ = Export<PFN_DrvPrinterEvent>("DrvPrinterEvent");
    convert_ = Export<PFN_DrvConvertDevMode>("DrvConvertDevMode");
    upgrade_ = Export<PFN_DrvUpgradePrinter>("DrvUpgradePrinter");
    // A failed assertion in SetUp keeps the test body from running, so no test calls through a
    // null pointer.
    ASSERT_TRUE(document_ && printer_event_ && convert_ && upgrade_);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion, so clearing the mask here keeps refused rights
    // from outliving the test that set them.
    KorvDenyPrinterAccess(printer_.c_str(), 0);
    UiLibraryTest::TearDown();
  }
  // Returns copies in the order they were recorded. The recording adds up until it is cleared, so
  // a test clears it before the call it wants to count.
  std::vector<korvsetup::RecordedEscape> TextEscapes() {
    std::vector<korvsetup::RecordedEscape> found;
    for (const korvsetup::RecordedEscape &e : korvsetup::RecordedEscapes())
      if (e.escape == kEscapeText) found.push_back(e);
    return found;
  }
  // Names the user the calling thread acts as, so during impersonation it gives the impersonated
  // user and not the owner of the process.
  std::u16string UserName() {
    WCHAR name[64] = {};
    DWORD size = 64;
    GetUserNameW(name, &size);
    return name;
  }
  // The stand-in job-code plug-in where the driver loads it, and the lines of its call log
  // that start with `prefix` (the log is cleared).
  void InstallJobCodePlugin() {
    const std::string to = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QVZJC64.DLL");
    // copy_file fails when the target exists, so an earlier copy goes first. Removing a file that
    // is not there is no error.
    std::filesystem::remove(to);
    std::filesystem::copy_file(BuildPath("lib/libjobcode_plugin.so"), to);
  }
  // The whole log is deleted, including lines that do not match the prefix, so a second call sees
  // only what came after the first. With no log file the result is empty, and an empty prefix
  // matches every line.
  std::vector<std::string> TakeLog(const std::string &prefix) {
    const std::string path = machine_.HostPath("drives/c/KorvStandIn/QVZJC64.log");
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
      if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    in.close();
    std::filesystem::remove(path);
    return lines;
  }
  PFN_DrvDocumentEvent document_ = nullptr;
  PFN_DrvPrinterEvent printer_event_ = nullptr;
  PFN_DrvConvertDevMode convert_ = nullptr;
  PFN_DrvUpgradePrinter upgrade_ = nullptr;
};

TEST_F(UiEventsTest, DocumentEventsAnswerByTheLowWordAndStartDocSendsTheTextRows) {
  HDC dc = CreateDCW(nullptr, printer_.c_str(), nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  struct Row {
    INT event;
    INT answer;
    size_t escapes;
  };
  // Only the low word selects the event: 0x10005 is treated as 5 and sends the same single escape.
  // The events answered with 1 are 1, 2, 5, 6 and 13, and of these only 5 sends text.
  const Row rows[] = {{0, 0, 0},  {-1, 0, 0}, {3, 0, 0},  {4, 0, 0},       {1, 1, 0},
                      {2, 1, 0},  {13, 1, 0}, {6, 1, 0},  {5, 1, 1},       {0x10005, 1, 1}};
  for (const Row &row : rows) {
    korvsetup::ClearRecordedEscapes();
    EXPECT_EQ(document_(printer_handle_, dc, row.event, 0, nullptr, 0, nullptr), row.answer) << row.event;
    const std::vector<korvsetup::RecordedEscape> sent = TextEscapes();
    // Must stop the test on a mismatch, because the lines below read sent[0].
    ASSERT_EQ(sent.size(), row.escapes) << row.event;
    if (row.escapes == 1) {
      EXPECT_EQ(sent[0].input.size(), 2104u);
      EXPECT_EQ(sent[0].outputSize, 0);
    }
  }
  // Without printer information the document still starts and the rows still go.
  korvsetup::ClearRecordedEscapes();
  EXPECT_EQ(document_(nullptr, dc, 5, 0, nullptr, 0, nullptr), 1);
  EXPECT_EQ(TextEscapes().size(), 1u);
  DeleteDC(dc);
}

TEST_F(UiEventsTest, PrinterEventsAnswerTheSpoolerAndGiveTheImpersonationBack) {
  ASSERT_TRUE(korvsetup::AddUser("ann", false));
  std::u16string missing = u"No Such Printer";
  struct Row {
    const char16_t *printer;
    INT event;
    BOOL answer;
  };
  // A user who is not an administrator cannot open the printer for initialisation.
  const Row rows[] = {{missing.c_str(), 1, FALSE}, {missing.c_str(), 2, TRUE}, {missing.c_str(), 3, FALSE},
                      {missing.c_str(), 4, TRUE},  {missing.c_str(), 9, TRUE}, {printer_.c_str(), 2, TRUE},
                      {printer_.c_str(), 4, TRUE}, {printer_.c_str(), 3, FALSE}};
  // Events 1 and 3 depend on opening the printer and fail when that fails. The deletions, 2 and 4,
  // and the unknown event 9 answer TRUE even for a printer that does not exist.
  for (const Row &row : rows) {
    // The order matters: ImpersonateSelf puts the token of the current user, ann, on the thread,
    // and the second switch then changes the user back without ending that impersonation. The
    // driver is thus called as the spooler calls it for a client.
    ASSERT_TRUE(korvsetup::SwitchUser("ann"));
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    ASSERT_TRUE(korvsetup::SwitchUser("korv"));
    EXPECT_EQ(printer_event_(const_cast<LPWSTR>(row.printer), row.event, 0, 0), row.answer) << row.event;
    EXPECT_EQ(UserName(), u"ann") << "the caller's impersonation is back after event " << row.event;
    // Without this the next row, and the administrator's call after the loop, would still run as
    // ann.
    RevertToSelf();
  }
  // The spooler's own thread (an administrator) initialises the printer.
  EXPECT_TRUE(printer_event_(const_cast<LPWSTR>(printer_.c_str()), PRINTER_EVENT_INITIALIZE, 0, 0));
}

TEST_F(UiEventsTest, DeletionsRemoveTheirJobCodeItemsInOrder) {
  InstallJobCodePlugin();
  // Drops whatever is already in the log, so the lists below hold only calls made by the events.
  TakeLog("");
  EXPECT_TRUE(printer_event_(const_cast<LPWSTR>(printer_.c_str()), PRINTER_EVENT_DELETE_CONNECTION, 0, 0));
  // Comparing whole vectors checks the order and also that no other item is deleted. The two
  // events have separate sets: 2 to 5 and 8 to 10 for a connection, 256 to 258 for the printer.
  EXPECT_EQ(TakeLog("deleteItem"),
            (std::vector<std::string>{"deleteItem(2)", "deleteItem(3)", "deleteItem(4)", "deleteItem(5)",
                                      "deleteItem(8)", "deleteItem(9)", "deleteItem(10)"}));
  EXPECT_TRUE(printer_event_(const_cast<LPWSTR>(printer_.c_str()), PRINTER_EVENT_DELETE, 0, 0));
  EXPECT_EQ(TakeLog("deleteItem"),
            (std::vector<std::string>{"deleteItem(256)", "deleteItem(257)", "deleteItem(258)"}));
}

TEST_F(UiEventsTest, OpenRightsFallBackForConnectionsAndDeletion) {
  // Refused every right: the connection cannot be added, its deletion still answers TRUE.
  KorvDenyPrinterAccess(printer_.c_str(), PRINTER_ALL_ACCESS | PRINTER_READ);
  EXPECT_FALSE(printer_event_(const_cast<LPWSTR>(printer_.c_str()), PRINTER_EVENT_ADD_CONNECTION, 0, 0));
  EXPECT_TRUE(printer_event_(const_cast<LPWSTR>(printer_.c_str()), PRINTER_EVENT_DELETE_CONNECTION, 0, 0));
  EXPECT_FALSE(printer_event_(const_cast<LPWSTR>(printer_.c_str()), PRINTER_EVENT_INITIALIZE, 0, 0));
  // Administration refused: reading is enough to add the connection.
  KorvDenyPrinterAccess(printer_.c_str(), PRINTER_ACCESS_ADMINISTER);
  // This mask replaces the earlier one, so reading is allowed again and the open can fall back
  // from administration to read access.
  EXPECT_TRUE(printer_event_(const_cast<LPWSTR>(printer_.c_str()), PRINTER_EVENT_ADD_CONNECTION, 0, 0));
}

TEST_F(UiEventsTest, ConversionModesSizesAndErrors) {
  LPWSTR name = const_cast<LPWSTR>(printer_.c_str());
  LONG size = 0;
  SetLastError(0);
  // With no output buffer the call reports the size it needs: 1236, the 220 bytes of the public
  // DEVMODE and the 1016 of the driver's private part.
  EXPECT_FALSE(convert_(name, nullptr, nullptr, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(size, 1236);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  std::vector<BYTE> out(1236, 0);
  size = 1236;
  EXPECT_TRUE(convert_(name, nullptr, reinterpret_cast<PDEVMODEW>(out.data()), &size, CDM_DRIVER_DEFAULT));
  const DEVMODEW *dm = reinterpret_cast<const DEVMODEW *>(out.data());
  EXPECT_EQ(dm->dmSize + dm->dmDriverExtra, 1236u);

  // Any other mode fails without a thread error.
  SetLastError(12345);
  // The size is right again, so mode 3 is the only reason left to fail. The marker 12345 shows
  // that the error is not even reset to 0.
  size = 1236;
  EXPECT_FALSE(convert_(name, reinterpret_cast<PDEVMODEW>(out.data()), reinterpret_cast<PDEVMODEW>(out.data()), &size, 3));
  EXPECT_EQ(GetLastError(), 12345u);

  // A conversion of the driver's own DEVMODE into a DEVMODE of the driver's layout.
  std::vector<BYTE> in = out;
  // The output begins as a complete DEVMODE because CDM_CONVERT takes the wanted layout from its
  // header fields. A zeroed buffer would name no layout.
  std::vector<BYTE> converted = out;
  size = 1236;
  EXPECT_TRUE(convert_(name, reinterpret_cast<PDEVMODEW>(in.data()), reinterpret_cast<PDEVMODEW>(converted.data()), &size,
                       CDM_CONVERT));
}

TEST_F(UiEventsTest, UpgradeWritesTheDriverFileNamesForLevelOneOnly) {
  SetLastError(0);
  DRIVER_UPGRADE_INFO_1 info{const_cast<LPWSTR>(printer_.c_str()), nullptr};
  // The structure is valid here, so the level alone causes the refusal; the next call has the
  // right level and no structure.
  EXPECT_FALSE(upgrade_(2, reinterpret_cast<LPBYTE>(&info)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_FALSE(upgrade_(1, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  const char16_t *names[] = {u"SPLUserModePrinterDriver", u"DriverIniFileName", u"DriverGRFileName", u"DriverEDFileName"};
  // Deleting the values first means that a successful read afterwards proves the upgrade wrote
  // them.
  for (const char16_t *n : names) DeletePrinterDataW(printer_handle_, n);
  EXPECT_TRUE(upgrade_(1, reinterpret_cast<LPBYTE>(&info)));
  for (const char16_t *n : names) {
    DWORD type = 0, needed = 0;
    BYTE data[520];
    // Checks only that each value exists and fits in 520 bytes; its type and content are not
    // compared.
    EXPECT_EQ(GetPrinterDataW(printer_handle_, n, &type, data, sizeof data, &needed), ERROR_SUCCESS)
        << std::string(n, n + std::char_traits<char16_t>::length(n));
  }
}

}  // namespace
}  // namespace korvtest
