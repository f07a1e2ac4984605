// The settings API's exports through dlopen: level negotiation, handles (0, disabled, never
// issued) on every export, enable on the sample printer with what it stores, and the
// sample caller's output.
#include <stdio.h>
#include <sys/wait.h>
#include <string.h>

#include <array>
#include <string>
#include <vector>

#include "exc_api_fixture.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/spooler_controls.h"

namespace {

// A Windows path for a host path inside the machine root ("<root>/drives/c/a/b" -> "C:\a\b").
std::u16string WindowsPath(const std::string &root, const std::string &host) {
  std::string rest = host.substr(root.size() + strlen("/drives/"));
  std::u16string path;
  path += static_cast<char16_t>(toupper(static_cast<unsigned char>(rest[0])));
  path += u':';
  for (size_t i = 1; i < rest.size(); ++i) path += rest[i] == '/' ? u'\\' : static_cast<char16_t>(rest[i]);
  return path;
}

std::u16string ReadIni(const std::u16string &file, const char16_t *section, const char16_t *key,
                       const char16_t *missing = u"") {
  std::array<WCHAR, 300> text{};
  GetPrivateProfileStringW(section, key, missing, text.data(), static_cast<DWORD>(text.size()), file.c_str());
  return std::u16string(text.data());
}

}  // namespace

// The driver's declared level and what it does to the two levels. The current level shows
// through the last error: recorded (0 after enable) above 8, -1 at 8 or below.
TEST_F(ExcApiTest, CheckApiVerReadsTheDriverLevel) {
  EXPECT_EQ(api_.checkApiVer(nullptr), 0);
  EXPECT_EQ(api_.checkApiVer(""), 0);
  EXPECT_EQ(api_.checkApiVer(kPrinter), 16);  // the sample driver declares 16
  EXPECT_EQ(api_.checkApiVer("No Such Printer"), 3);

  SetDriverLevelKey(u"20");
  EXPECT_EQ(api_.checkApiVer(kPrinter), 16);
  SetDriverLevelKey(u"12");
  EXPECT_EQ(api_.checkApiVer(kPrinter), 12);
  SetDriverLevelKey(nullptr);
  EXPECT_EQ(api_.checkApiVer(kPrinter), 3);
  RemoveApiSection();
  EXPECT_EQ(api_.checkApiVer(kPrinter), 3);
}

TEST_F(ExcApiTest, InitTakesTheLowerLevelAndRecordsOnlyAboveEight) {
  const KORVDRV_INIT_INFO at16 = {0, 16};
  const KORVDRV_INIT_INFO at8 = {0, 8};
  const KORVDRV_INIT_INFO at20 = {7, 20};
  EXPECT_EQ(api_.init(0, &at16), 0);
  EXPECT_EQ(api_.init(1, nullptr), 0);

  // Load leaves the current level at 3: nothing is recorded.
  KORVDRV_HANDLE h = api_.enable(kPrinter);
  ASSERT_NE(h, 0);
  EXPECT_EQ(api_.getLastError(h), -1);
  // A refused init changes nothing.
  EXPECT_EQ(api_.init(0, &at16), 0);
  EXPECT_EQ(api_.getLastError(h), -1);
  EXPECT_EQ(api_.init(1, &at20), 1);  // the driver's 16
  EXPECT_EQ(api_.getLastError(h), 0);
  EXPECT_EQ(api_.init(1, &at8), 1);
  EXPECT_EQ(api_.getLastError(h), -1);
  std::vector<uint8_t> noFile(824, 0);  // status 1 with no settings file: would record 10
  EXPECT_EQ(api_.getStatus(h, 1, noFile.data(), 1), -1);
  EXPECT_EQ(api_.init(1, &at16), 1);
  EXPECT_EQ(api_.getLastError(h), 0);  // nothing was recorded at 8
  EXPECT_EQ(api_.disable(h), 1);

  // A driver declaring 3 pulls the current level down with it.
  SetDriverLevelKey(nullptr);
  h = api_.enable(kPrinter);
  ASSERT_NE(h, 0);
  EXPECT_EQ(api_.init(1, &at20), 1);
  EXPECT_EQ(api_.getLastError(h), -1);
  EXPECT_EQ(api_.disable(h), 1);
}

// Every export given a value that is not open answers its failure value and records
// nothing: 0, a disabled handle's value, values never issued.
TEST_F(ExcApiTest, EveryExportRefusesHandlesThatAreNotOpen) {
  const KORVDRV_INIT_INFO at16 = {0, 16};
  ASSERT_EQ(api_.init(1, &at16), 1);
  const KORVDRV_HANDLE open = api_.enable(kPrinter);
  ASSERT_NE(open, 0);
  const KORVDRV_HANDLE disabled = api_.enable(kPrinter);
  ASSERT_NE(disabled, 0);
  EXPECT_NE(disabled, open);
  EXPECT_EQ(api_.disable(disabled), 1);
  EXPECT_EQ(api_.disable(disabled), 1);

  // A new enable never hands out the disabled value again.
  const KORVDRV_HANDLE again = api_.enable(kPrinter);
  ASSERT_NE(again, 0);
  EXPECT_NE(again, disabled);
  EXPECT_NE(again, open);

  struct Case {
    const char *what;
    KORVDRV_HANDLE handle;
  };
  const Case cases[] = {{"zero", 0},
                        {"disabled", disabled},
                        {"never issued", 0x7FFFFF00},
                        {"negative", -5},
                        {"open plus one slot", open + 1},
                        {"open's slot, next generation", open + 256}};
  std::vector<uint8_t> buffer(4096, 0xAB);
  std::array<uint8_t, 64> bitmap;
  bitmap.fill(0xCD);
  for (const Case &c : cases) {
    if (c.handle == again) continue;
    SCOPED_TRACE(c.what);
    EXPECT_EQ(api_.getCaps(c.handle, 0, buffer.data()), -1);
    EXPECT_EQ(api_.getCaps(c.handle, 1, buffer.data()), -1);
    EXPECT_EQ(api_.getStatus(c.handle, 1, buffer.data(), 1), -1);
    EXPECT_EQ(api_.setStatus(c.handle, 1, buffer.data(), bitmap.data(), 0), -1);
    EXPECT_EQ(api_.getDevmode(c.handle, KORVDRV_DEVMODE_CURRENT, buffer.data()), -1);
    EXPECT_EQ(api_.getDevmodeEx(c.handle, KORVDRV_DEVMODE_CURRENT, buffer.data(), nullptr), -1);
    EXPECT_EQ(api_.saveQualityData(c.handle), 0);
    EXPECT_EQ(api_.restoreQualityData(c.handle), 0);
    EXPECT_EQ(api_.getLastError(c.handle), -1);
    EXPECT_EQ(api_.disable(c.handle), 1);
  }
  // Nothing was written or recorded anywhere.
  for (uint8_t b : buffer) ASSERT_EQ(b, 0xAB);
  for (uint8_t b : bitmap) ASSERT_EQ(b, 0xCD);
  EXPECT_EQ(api_.getLastError(open), 0);
  EXPECT_EQ(api_.getLastError(again), 0);
  EXPECT_EQ(api_.disable(open), 1);
  EXPECT_EQ(api_.disable(again), 1);
}

// An open handle answers through the engines: capability 0 with the status bitmap, statuses
// without handlers refused, the current DEVMODE and the quality copy.
TEST_F(ExcApiTest, AnOpenHandleAnswersThroughTheEngines) {
  const KORVDRV_INIT_INFO at16 = {0, 16};
  ASSERT_EQ(api_.init(1, &at16), 1);
  const KORVDRV_HANDLE h = api_.enable(kPrinter);
  ASSERT_NE(h, 0);
  std::array<uint8_t, 64> bitmap{};
  std::vector<uint8_t> record(1024, 0);
  EXPECT_EQ(api_.getCaps(h, 0, record.data()), 64);
  EXPECT_EQ(api_.getLastError(h), 0);
  // Status 1 without a settings file's path: refused with code 10.
  EXPECT_EQ(api_.getStatus(h, 1, record.data(), 1), -1);
  EXPECT_EQ(api_.getLastError(h), 10);
  // Tray 0 is no option of the input tray: the set is refused with 7; the tray of a get is
  // taken.
  EXPECT_EQ(api_.setStatus(h, 2, record.data(), bitmap.data(), 0), -1);
  EXPECT_EQ(api_.getLastError(h), KORVDRV_ERR_SET_REFUSED);
  ASSERT_EQ(api_.getStatus(h, 2, record.data(), 1), 32);
  EXPECT_EQ(api_.setStatus(h, 2, record.data(), bitmap.data(), 0), 0);
  KORVDRV_DEVMODE devmode;
  EXPECT_EQ(api_.getDevmode(h, KORVDRV_DEVMODE_CURRENT, &devmode), KORVDRV_DEVMODE_BYTES);
  EXPECT_EQ(api_.saveQualityData(h), 1);
  EXPECT_EQ(api_.disable(h), 1);
}

// An enable that cannot open its printer answers 0 and keeps nothing.
TEST_F(ExcApiTest, AnUnopenablePrinterGivesNoHandleAndKeepsNothing) {
  const KORVDRV_HANDLE h = api_.enable(kPrinter);  // the process-wide caches are made once
  ASSERT_NE(h, 0);
  const LONG blocks = KorvLiveBlockCount();
  EXPECT_EQ(api_.enable("No Such Printer"), 0);
  EXPECT_EQ(api_.enable(nullptr), 0);
  EXPECT_EQ(api_.enable(""), 0);
  EXPECT_EQ(KorvLiveBlockCount(), blocks);
  EXPECT_EQ(api_.disable(h), 1);
}

// Enable and disable give back every block the handle took.
TEST_F(ExcApiTest, DisableGivesBackWhatEnableTook) {
  api_.disable(api_.enable(kPrinter));
  const LONG blocks = KorvLiveBlockCount();
  for (int i = 0; i < 3; ++i) {
    const KORVDRV_HANDLE h = api_.enable(kPrinter);
    ASSERT_NE(h, 0);
    EXPECT_GT(KorvLiveBlockCount(), blocks);
    EXPECT_EQ(api_.disable(h), 1);
    EXPECT_EQ(KorvLiveBlockCount(), blocks);
  }
}

// Enable asks the spooler for the printer's DEVMODE: the size, and the copy only when one
// is stored.
TEST_F(ExcApiTest, EnableRunsTheSpoolersDocumentProperties) {
  KorvClearDocumentPropertiesCalls();
  KORVDRV_HANDLE h = api_.enable(kPrinter);
  ASSERT_NE(h, 0);
  std::vector<uint8_t> stored;
  ASSERT_TRUE(korvsetup::GetStoredDevmode(installed_.printerName, &stored));
  EXPECT_EQ(KorvDocumentPropertiesCallCount(), stored.empty() ? 1 : 2);
  api_.disable(h);

  DEVMODEW devmode;
  memset(&devmode, 0, sizeof devmode);
  memcpy(devmode.dmDeviceName, u"KORV Sample Laser", sizeof(u"KORV Sample Laser"));
  devmode.dmSpecVersion = DM_SPECVERSION;
  devmode.dmSize = sizeof devmode;
  ASSERT_TRUE(korvsetup::SetStoredDevmode(installed_.printerName, &devmode, sizeof devmode));
  KorvClearDocumentPropertiesCalls();
  h = api_.enable(kPrinter);
  EXPECT_NE(h, 0);
  EXPECT_EQ(KorvDocumentPropertiesCallCount(), 2);
  api_.disable(h);
}

// The quality entry QualityList128 derived from QualityList0, its name, and the stored
// watermark slot 256 that does not count.
TEST_F(ExcApiTest, EnableRegistersTheQualityEntryAndTheStoredWatermark) {
  // The sample's per-user store, in the shared data folder a printer install makes.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_korv", nullptr));
  KORVDRV_HANDLE h = api_.enable(kPrinter);
  ASSERT_NE(h, 0);
  api_.disable(h);
  const std::string host = FindHostFileHolding("Stamp256");
  ASSERT_FALSE(host.empty()) << "no store holds watermark slot 256";
  const std::u16string store = WindowsPath(root_, host);
  EXPECT_EQ(store, u"C:\\_korv\\QV7LW170.ini");
  // The printer's section is the one holding the quality keys.
  const char16_t *section = u"KORV Sample Laser";
  const std::u16string stampCount = ReadIni(store, u"us", u"StampCount");
  EXPECT_EQ(ReadIni(store, section, u"QualityList128"), u"");

  struct Case {
    const char16_t *source;
    const char16_t *derived;  // "" for none written
  };
  const Case cases[] = {{u"C:\\q\\abc.qsq", u"C:\\q\\aby.qsq"},
                        {u"C:\\q\\qualy.qsq", u"C:\\q\\qualz.qsq"},  // never the source itself
                        {u"C:\\q.d\\a.b.c", u"C:\\q.d\\a.y.c"},
                        {u".qsq", u""},
                        {u"noext", u""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.source, c.source + std::char_traits<char16_t>::length(c.source)));
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"QualityList0", c.source, store.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"QualityList128", nullptr, store.c_str()));
    h = api_.enable(kPrinter);
    ASSERT_NE(h, 0);
    api_.disable(h);
    EXPECT_EQ(ReadIni(store, section, u"QualityList128"), c.derived);
    EXPECT_EQ(ReadIni(store, section, u"QualityList0"), c.source);
    // The name is string 922 of the language library (empty while the sample installs none).
    EXPECT_EQ(ReadIni(store, section, u"QualityList128Name", u"(none)"), c.derived[0] != 0 ? u"" : u"(none)");
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"QualityList128Name", nullptr, store.c_str()));
  }
  EXPECT_EQ(ReadIni(store, u"us", u"StampCount"), stampCount);
}

// The sample C caller on a fresh machine: levels 16 and 16, last error 0, the statuses of
// capability 0, a get of status 9, status 7 set to A4 with the statuses it changed (262: the
// first set's refresh gives the balance macro its derived value), the trays and papers with their names (the
// allowed trays the model has no option for are unnamed), exit 0; a printer that does not exist
// gets no handle and exits 1.
TEST_F(ExcApiTest, TheSampleCallerNegotiatesAndEnables) {
  struct Case {
    const char *printer;
    const char *output;
    int status;
  };
  const Case cases[] = {
      {"KORV Sample Laser",
       "driver level: 16\ncurrent level: 16\nhandle: open\nlast error: 0\n"
       "capability 0: 64 bytes: FF FF FF FF F7 EF FF FF FF FE 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
       "00 00 00 FD F8 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
       "status 9: 32 (last error 0)\n"
       "status 7 set to A4: 0 (last error 0)\nchanged statuses: 262\n"
       "trays: 7\n  7 \"Auto Select\"\n  1 \"Tray 1\"\n  3 \"Tray 2\"\n  2 \"\"\n  256 \"\"\n  261 \"\"\n"
       "  4 \"Bypass Tray\"\n"
       "papers: 6\n  9 \"A4 (210 x 297 mm)\" 2100 x 2970\n  11 \"A5 (148 x 210 mm)\" 1480 x 2100\n"
       "  70 \"A6 (105 x 148 mm)\" 1050 x 1480\n  13 \"B5 JIS (182 x 257 mm)\" 1820 x 2570\n"
       "  1 \"Letter (8 1/2 x 11\")\" 2159 x 2794\n  5 \"Legal (8 1/2 x 14\")\" 2159 x 3556\n"
       "current DEVMODE: 1236 bytes (size asked first: 1236)\n"
       "PJL base: 0\n"
       "PJL update STAPLE = LEFTTOP: 1, change text 25 bytes\n"
       "  @PJL SET STAPLE = OFF \n",
       0},
      {"No Such Printer", "driver level: 3\ncurrent level: 3\nhandle: none\nlast error: -1\n", 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.printer);
    const std::string command = std::string("'") + KORV_EXC_CALLER + "' '" + c.printer + "'";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[256];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
    const int status = pclose(pipe);
    EXPECT_EQ(output, c.output);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
  }
}

// With a third argument the caller writes the current DEVMODE there: the driver's 1,236 bytes.
TEST_F(ExcApiTest, TheSampleCallerWritesTheCurrentDevmode) {
  const std::string file = root_ + "/current.devmode";
  const std::string command = std::string("'") + KORV_EXC_CALLER + "' '" + kPrinter + "' '" + KORV_LIB_DIR +
                              "/libkorvexc.so' '" + file + "'";
  FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[256];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
  ASSERT_EQ(pclose(pipe), 0) << output;
  EXPECT_NE(output.find("DEVMODE file " + file + ": written\n"), std::string::npos) << output;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), size_t(KORVDRV_DEVMODE_BYTES));
  DEVMODEW pub;
  memcpy(&pub, bytes.data(), sizeof pub);
  EXPECT_EQ(pub.dmSize, 220);
  EXPECT_EQ(pub.dmDriverExtra, 1016);
  EXPECT_EQ(bytes.compare(220, 4, "KORV"), 0);
}
