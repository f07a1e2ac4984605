// The PJL-command exports through dlopen: the base, updates and their change texts, value
// lists, printer options and values, the watermark list, the store path and the ANSI
// DEVMODE, each with the buffer protocol a caller sees.
#include <string.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "exc_api_fixture.h"

namespace {

struct PjlExports {
  ExcGetIniFileNameFn getIniFileName;
  ExcGetDriverDevmodeFn getDriverDevmode;
  ExcGetExclusiveFn getExclusive;
  ExcFreeExclusiveFn freeExclusive;
  ExcSetCommandBaseFn setCommandBase;
  ExcGetCommandBaseFn getCommandBase;
  ExcUpdateCommandFn updateCommand;
  ExcGetCommandChangeFn getCommandChange;
  ExcGetCommandValueFn getCommandValue;
  ExcGetPrinterOptionFn getPrinterOption;
  ExcGetPrinterValueFn getPrinterValue;
  ExcGetWaterMarkListFn getWaterMarkList;
};

std::string Line(const std::string &name, const std::string &value) { return "@PJL SET " + name + " = " + value + " \r\n"; }

const char *const kBaseLines[][2] = {{"APLPAGESIZE", "A4"}, {"APLPAGELAYOUT", "PORTRAIT"}, {"PAPER", "SAME"},
                                     {"TRAY", "ALL"}};

std::string RequiredBase() {
  std::string s;
  for (const auto &l : kBaseLines) s += Line(l[0], l[1]);
  return s;
}

// Multi-string items.
std::vector<std::string> Items(const std::string &bytes) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < bytes.size() && bytes[at] != 0) {
    const size_t end = bytes.find('\0', at);
    out.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

}  // namespace

class ExcPjlTest : public ExcApiTest {
 protected:
  void SetUp() override {
    ExcApiTest::SetUp();
    if (HasFatalFailure()) return;
    Take(&pjl_.getIniFileName, "ExcGetIniFileName");
    Take(&pjl_.getDriverDevmode, "ExcGetDriverDevmode");
    Take(&pjl_.getExclusive, "ExcGetExclusive");
    Take(&pjl_.freeExclusive, "ExcFreeExclusive");
    Take(&pjl_.setCommandBase, "ExcSetCommandBase");
    Take(&pjl_.getCommandBase, "ExcGetCommandBase");
    Take(&pjl_.updateCommand, "ExcUpdateCommand");
    Take(&pjl_.getCommandChange, "ExcGetCommandChange");
    Take(&pjl_.getCommandValue, "ExcGetCommandValue");
    Take(&pjl_.getPrinterOption, "ExcGetPrinterOption");
    Take(&pjl_.getPrinterValue, "ExcGetPrinterValue");
    Take(&pjl_.getWaterMarkList, "ExcGetWaterMarkList");
  }
  void TearDown() override {
    if (handle_ != nullptr) pjl_.freeExclusive(handle_);
    ExcApiTest::TearDown();
  }
  void Open() {
    handle_ = pjl_.getExclusive(kPrinter);
    ASSERT_NE(handle_, nullptr);
  }

  std::string Change() {
    int32_t needed = -5;
    const int32_t sized = pjl_.getCommandChange(handle_, 0, nullptr, &needed);
    EXPECT_EQ(sized, needed > 0 ? 1 : 0);
    std::string buf(needed > 0 ? needed : 0, '\x7f');
    if (needed > 0) {
      EXPECT_EQ(pjl_.getCommandChange(handle_, needed, buf.data(), &needed), 0);
    }
    return needed > 0 ? buf.substr(0, buf.size() - 1) : "";
  }
  std::string Base() {
    int32_t needed = -5;
    pjl_.getCommandBase(handle_, 0, nullptr, &needed);
    std::string buf(needed > 0 ? needed : 0, '\x7f');
    if (needed > 0) {
      EXPECT_EQ(pjl_.getCommandBase(handle_, needed, buf.data(), &needed), 0);
    }
    return needed > 0 ? buf.substr(0, buf.size() - 1) : "";
  }
  std::vector<std::string> Values(const char *name, int32_t filter) {
    int32_t needed = -5;
    const int32_t sized = pjl_.getCommandValue(handle_, name, filter, 0, nullptr, &needed);
    if (needed == 0) {
      EXPECT_EQ(sized, 0);
      return {};
    }
    EXPECT_EQ(sized, 1);
    std::string buf(needed, '\x7f');
    EXPECT_EQ(pjl_.getCommandValue(handle_, name, filter, needed, buf.data(), &needed), 0);
    return Items(buf);
  }

  PjlExports pjl_{};
  ExcHandle *handle_ = nullptr;
};

// The base: its required lines, a bad line, an empty text; the handle checks.
TEST_F(ExcPjlTest, BaseNeedsTheFourRequiredLinesAndGoodLines) {
  Open();
  struct Case {
    const char *what;
    std::string text;
    int32_t result;
  };
  const Case cases[] = {
      {"only COPIES", Line("COPIES", "2"), -2},
      {"empty", "", -2},
      {"blanks", "   ", -2},
      {"three of four", Line("APLPAGESIZE", "A4") + Line("APLPAGELAYOUT", "PORTRAIT") + Line("PAPER", "SAME"), -2},
      {"no blank before =", RequiredBase() + "@PJL SET TRAY=TRAY1 \r\n", -1},
      {"small letters", "@pjl SET TRAY = TRAY1 \r\n" + RequiredBase(), -1},
      {"no line end", RequiredBase() + "@PJL SET COPIES = 2 ", -1},
      {"the four", RequiredBase(), 0},
      {"unknown names passed over", RequiredBase() + Line("NOSUCHOPTION", "1"), 0},
  };
  for (const Case &c : cases) {
    int32_t needed = -5;
    EXPECT_EQ(pjl_.setCommandBase(handle_, c.text.c_str(), &needed), c.result) << c.what;
    EXPECT_EQ(needed, 0) << c.what;
    EXPECT_EQ(pjl_.setCommandBase(handle_, c.text.c_str(), nullptr), c.result) << c.what;
  }
  int32_t needed = -5;
  EXPECT_EQ(pjl_.setCommandBase(handle_, nullptr, &needed), -2);
  EXPECT_EQ(Base(), "");
  // The base is kept in the rewritten form of the lines it has.
  ASSERT_EQ(pjl_.setCommandBase(handle_, ("  " + RequiredBase()).c_str(), &needed), 0);
  EXPECT_EQ(Base(), RequiredBase());
}

TEST_F(ExcPjlTest, HandlesThatAreNotLiveAnswerMinusOne) {
  Open();
  ExcHandle *freed = pjl_.getExclusive(kPrinter);
  ASSERT_NE(freed, nullptr);
  pjl_.freeExclusive(freed);
  pjl_.freeExclusive(freed);  // a second free is ignored
  pjl_.freeExclusive(nullptr);
  alignas(8) char bogus[64] = {};
  ExcHandle *never = reinterpret_cast<ExcHandle *>(bogus);
  char buf[16];
  for (ExcHandle *h : {static_cast<ExcHandle *>(nullptr), freed, never}) {
    int32_t needed = -5;
    EXPECT_EQ(pjl_.setCommandBase(h, RequiredBase().c_str(), &needed), -1);
    EXPECT_EQ(pjl_.getCommandBase(h, sizeof buf, buf, &needed), -1);
    EXPECT_EQ(pjl_.updateCommand(h, Line("COPIES", "2").c_str(), &needed), -1);
    EXPECT_EQ(pjl_.getCommandChange(h, sizeof buf, buf, &needed), -1);
    EXPECT_EQ(pjl_.getCommandValue(h, "TRAY", 0, sizeof buf, buf, &needed), -1);
    EXPECT_EQ(pjl_.getPrinterOption(h, "TRAY", sizeof buf, buf, &needed), -1);
    EXPECT_EQ(pjl_.getPrinterValue(h, "TRAYPAPER1", sizeof buf, buf, &needed), -1);
    EXPECT_EQ(pjl_.getWaterMarkList(h, 0, sizeof buf, buf, &needed), -1);
  }
  for (char c : bogus) EXPECT_EQ(c, 0);
  EXPECT_EQ(pjl_.getExclusive("No Such Printer"), nullptr);
  EXPECT_EQ(pjl_.getExclusive(nullptr), nullptr);
}

// Updates: an option the base lacks or a NULL line change nothing; a bad line is refused;
// the change text is fetched once, with the buffer protocol.
TEST_F(ExcPjlTest, UpdatesAndTheirChangeText) {
  Open();
  int32_t needed = -5;
  ASSERT_EQ(pjl_.setCommandBase(handle_, (RequiredBase() + Line("DUPLEX", "OFF") + Line("STAPLE", "OFF")).c_str(),
                                &needed), 0);
  const std::string base = Base();
  EXPECT_EQ(pjl_.updateCommand(handle_, Line("BINDING", "LEFT").c_str(), &needed), 0);  // not in the base
  EXPECT_EQ(needed, 0);
  EXPECT_EQ(pjl_.updateCommand(handle_, nullptr, &needed), 0);
  EXPECT_EQ(pjl_.updateCommand(handle_, "@PJL SET TRAY=TRAY1 \r\n", &needed), -1);
  // A value no tray has is a refused change: the tray as it is comes back.
  EXPECT_EQ(pjl_.updateCommand(handle_, Line("TRAY", "NOSUCHTRAY").c_str(), nullptr), 1);
  EXPECT_EQ(Change(), Line("TRAY", "ALL"));
  EXPECT_EQ(Base(), base);
  // A change the rules refuse (stapling without the finisher) comes back as the caller's
  // option at its old value.
  EXPECT_EQ(pjl_.updateCommand(handle_, Line("STAPLE", "LEFTTOP").c_str(), &needed), 1);
  const std::string refused = Line("STAPLE", "OFF");
  EXPECT_EQ(needed, static_cast<int32_t>(refused.size() + 1));
  char small[4] = {'x', 'x', 'x', 'x'};
  int32_t sized = -5;
  EXPECT_EQ(pjl_.getCommandChange(handle_, 0, nullptr, &sized), 1);
  EXPECT_EQ(sized, needed);
  EXPECT_EQ(pjl_.getCommandChange(handle_, -3, small, &sized), 1);
  EXPECT_EQ(pjl_.getCommandChange(handle_, needed - 1, small, &sized), 1);
  EXPECT_EQ(small[0], 'x');
  std::string buf(needed + 2, '\x7f');
  EXPECT_EQ(pjl_.getCommandChange(handle_, needed, buf.data(), &sized), 0);
  EXPECT_EQ(buf.substr(0, needed), refused + std::string(1, '\0'));
  EXPECT_EQ(buf[needed], '\x7f');
  EXPECT_EQ(pjl_.getCommandChange(handle_, needed, buf.data(), &sized), 0);
  EXPECT_EQ(sized, 0);
  EXPECT_EQ(pjl_.getCommandChange(handle_, 0, nullptr, nullptr), 0);
  EXPECT_EQ(Base(), base);
  // An allowed change: nothing else changes, and the base takes the new value.
  EXPECT_EQ(pjl_.updateCommand(handle_, Line("TRAY", "TRAY1").c_str(), &needed), 0);
  EXPECT_EQ(needed, 0);
  EXPECT_NE(Base().find(Line("TRAY", "TRAY1")), std::string::npos) << Base();
}

TEST_F(ExcPjlTest, ValueListsAndPrinterOptions) {
  Open();
  int32_t needed = -5;
  ASSERT_EQ(pjl_.setCommandBase(handle_, (RequiredBase() + Line("DUPLEX", "OFF")).c_str(), &needed), 0);
  EXPECT_EQ(Values("APLPAGELAYOUT", 0), (std::vector<std::string>{"PORTRAIT", "LANDSCAPE"}));
  EXPECT_EQ(Values("NOSUCHOPTION", 0), std::vector<std::string>{});
  EXPECT_EQ(Values("TRAYPAPER1", 0), std::vector<std::string>{});  // a printer value, not a command
  EXPECT_EQ(Values("STAPLE", 1), std::vector<std::string>{});       // not in the base
  EXPECT_EQ(Values("BINDING", 0), (std::vector<std::string>{"LEFT", "RIGHT", "TOP"}));
  // Duplex off: no binding survives.
  EXPECT_EQ(Values("BINDING", 1), std::vector<std::string>{});
  // Without the finisher the staple option lists OFF alone.
  char buf[16];
  memset(buf, 'x', sizeof buf);
  EXPECT_EQ(pjl_.getPrinterOption(handle_, "STAPLE", sizeof buf, buf, &needed), 0);
  EXPECT_EQ(needed, 5);
  EXPECT_EQ(std::string(buf, 6), std::string("OFF\0\0x", 6));
  EXPECT_EQ(pjl_.getPrinterOption(handle_, "STAPLE", 4, buf, &needed), 1);
  EXPECT_EQ(pjl_.getPrinterOption(handle_, "STAPLE", 5, nullptr, &needed), 1);
  EXPECT_EQ(pjl_.getPrinterOption(handle_, "APLPAGESIZE", sizeof buf, buf, &needed), 0);  // no printer option
  EXPECT_EQ(needed, 0);
}

// A base longer than a text buffer's first 4,096 bytes is kept and handed back whole.
TEST_F(ExcPjlTest, LongBaseIsHandedBackWhole) {
  Open();
  std::string base = RequiredBase();
  while (base.size() < 3 * 4096) base += Line("APLPAGESIZE", "A4");
  int32_t needed = -5;
  ASSERT_EQ(pjl_.setCommandBase(handle_, base.c_str(), &needed), 0);
  EXPECT_EQ(Base(), base);
}

// A store without watermarks lists nothing.
TEST_F(ExcPjlTest, NoStoredWatermarksListNothing) {
  Open();
  int32_t needed = -5;
  char buf[8];
  EXPECT_EQ(pjl_.getWaterMarkList(handle_, 0, sizeof buf, buf, &needed), 0);
  EXPECT_EQ(needed, 0);
  EXPECT_EQ(pjl_.getWaterMarkList(handle_, 1, 0, nullptr, &needed), 0);
  EXPECT_EQ(needed, 0);
}

TEST_F(ExcPjlTest, StorePathOfThePrinter) {
  int32_t needed = -5;
  EXPECT_EQ(pjl_.getIniFileName(kPrinter, 0, nullptr, &needed), 1);
  ASSERT_GT(needed, 13);
  std::string path(needed + 1, '\x7f');
  EXPECT_EQ(pjl_.getIniFileName(kPrinter, needed - 1, path.data(), &needed), 1);
  EXPECT_EQ(path[0], '\x7f');
  EXPECT_EQ(pjl_.getIniFileName(kPrinter, needed, path.data(), &needed), 0);
  EXPECT_EQ(path[needed], '\x7f');
  EXPECT_EQ(path[needed - 1], '\0');
  path.resize(needed - 1);
  EXPECT_EQ(static_cast<int32_t>(strlen(path.c_str())) + 1, needed);
  EXPECT_EQ(path.substr(path.size() - 13), "\\QV7LW170.ini") << path;
  EXPECT_EQ(pjl_.getIniFileName("No Such Printer", 0, nullptr, &needed), -1);
  EXPECT_EQ(needed, 0);
  EXPECT_EQ(pjl_.getIniFileName(nullptr, 0, nullptr, nullptr), -1);
}

// The default DEVMODE in ANSI form: sizes, flags, and the bytes as the wide DEVMODE has them.
TEST_F(ExcPjlTest, DriverDevmodeInAnsiForm) {
  int32_t needed = -5;
  std::vector<uint8_t> ansi(KORVDRV_DEVMODE_ANSI_BYTES + 4, 0xCD);
  EXPECT_EQ(pjl_.getDriverDevmode(kPrinter, 1, KORVDRV_DEVMODE_ANSI_BYTES - 1, ansi.data(), &needed), 1);
  EXPECT_EQ(needed, KORVDRV_DEVMODE_ANSI_BYTES);
  EXPECT_EQ(pjl_.getDriverDevmode(kPrinter, 1, KORVDRV_DEVMODE_ANSI_BYTES, nullptr, &needed), 1);
  EXPECT_EQ(pjl_.getDriverDevmode(kPrinter, 2, KORVDRV_DEVMODE_ANSI_BYTES, ansi.data(), &needed), -1);
  EXPECT_EQ(ansi[0], 0xCD);
  EXPECT_EQ(pjl_.getDriverDevmode("No Such Printer", 1, KORVDRV_DEVMODE_ANSI_BYTES, ansi.data(), &needed), -1);
  // The wide defaults as a handle of the status API hands them out.
  const KORVDRV_INIT_INFO info = {0, 16};
  ASSERT_EQ(api_.init(1, &info), 1);
  const KORVDRV_HANDLE h = api_.enable(kPrinter);
  ASSERT_NE(h, 0);
  std::vector<uint8_t> wide(KORVDRV_DEVMODE_BYTES);
  ASSERT_EQ(api_.getDevmode(h, KORVDRV_DEVMODE_DEFAULT, wide.data()), KORVDRV_DEVMODE_BYTES);
  api_.disable(h);
  EXPECT_EQ(pjl_.getDriverDevmode(kPrinter, 1, KORVDRV_DEVMODE_ANSI_BYTES, ansi.data(), &needed), 0);
  EXPECT_EQ(needed, KORVDRV_DEVMODE_ANSI_BYTES);
  EXPECT_EQ(ansi[KORVDRV_DEVMODE_ANSI_BYTES], 0xCD);
  EXPECT_EQ(ansi[36] | ansi[37] << 8, 156);
  for (int i = 32; i <= 69; ++i) {
    if (i != 36 && i != 37) {
      EXPECT_EQ(ansi[i], wide[i + 32]) << "byte " << i;
    }
  }
  for (int i = 102; i < KORVDRV_DEVMODE_ANSI_BYTES; ++i) EXPECT_EQ(ansi[i], wide[i + 64]) << "byte " << i;
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(ansi.data())), "KORV Sample Laser");
  // The form name in 8-bit text.
  std::string form;
  for (int i = 0; i < 32 && wide[102 + 2 * i] != 0; ++i) form += static_cast<char>(wide[102 + 2 * i]);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(ansi.data() + 70)), form);
}

// A printer name longer than the ANSI DEVMODE's device name is cut to 31 bytes and a NUL.
TEST_F(ExcPjlTest, DriverDevmodeCutsALongPrinterName) {
  const std::string copy = root_ + "/long-name-sample";
  std::filesystem::copy(KORV_SAMPLE_PRINTER_DIR, copy, std::filesystem::copy_options::recursive);
  const std::string longName = "KORV Sample Laser on the third floor east wing";
  {
    std::ifstream in(copy + "/install.ini", std::ios::binary);
    std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "Name=KORV Sample Laser";
    ASSERT_NE(ini.find(from), std::string::npos);
    ini.replace(ini.find(from), from.size(), "Name=" + longName);
    std::ofstream(copy + "/install.ini", std::ios::binary | std::ios::trunc) << ini;
  }
  korvsetup::InstallResult installed;
  std::string error;
  ASSERT_TRUE(korvsetup::InstallSamplePrinter(copy, KORV_LIB_DIR, &installed, &error)) << error;
  std::vector<uint8_t> ansi(KORVDRV_DEVMODE_ANSI_BYTES, 0xCD);
  int32_t needed = 0;
  ASSERT_EQ(pjl_.getDriverDevmode(longName.c_str(), 1, KORVDRV_DEVMODE_ANSI_BYTES, ansi.data(), &needed), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(ansi.data()), 32), longName.substr(0, 31) + std::string(1, '\0'));
}

// A free while another thread's calls are in flight waits for the call it meets; every call
// after the free answers -1 (the sanitizer builds watch for a call on freed memory).
TEST_F(ExcPjlTest, AFreeWaitsForTheCallsInFlight) {
  Open();
  int32_t needed = 0;
  ASSERT_EQ(pjl_.setCommandBase(handle_, (RequiredBase() + Line("DUPLEX", "OFF")).c_str(), &needed), 0);
  ExcHandle *shared = handle_;
  std::atomic<bool> started{false};
  std::atomic<int> afterFree{0};
  std::atomic<bool> freed{false};
  std::thread caller([&] {
    char buf[512];
    int32_t size = 0;
    for (int i = 0; i < 2000; ++i) {
      const bool wasFreed = freed.load();
      const int32_t a = pjl_.getCommandValue(shared, "APLPAGELAYOUT", 1, sizeof buf, buf, &size);
      const int32_t b = pjl_.updateCommand(shared, Line("TRAY", i % 2 ? "TRAY1" : "ALL").c_str(), &size);
      started = true;
      if (wasFreed) {
        EXPECT_EQ(a, -1);
        EXPECT_EQ(b, -1);
        if (++afterFree > 20) break;
      }
    }
  });
  while (!started) std::this_thread::yield();
  pjl_.freeExclusive(shared);
  freed = true;
  handle_ = nullptr;
  caller.join();
  EXPECT_GT(afterFree.load(), 0);
}

// Several callers queued on a handle while it is freed: the free finishes and so do they. A
// caller that waits for the handle's call in flight holds up no other caller and no free.
TEST_F(ExcPjlTest, AFreeMeetingSeveralQueuedCallersFinishes) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    ExcHandle *shared = pjl_.getExclusive(kPrinter);
    ASSERT_NE(shared, nullptr);
    int32_t needed = 0;
    ASSERT_EQ(pjl_.setCommandBase(shared, RequiredBase().c_str(), &needed), 0);
    std::atomic<int> running{0};
    std::atomic<bool> freed{false};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
      callers.emplace_back([&] {
        char buf[512];
        int32_t size = 0;
        ++running;
        while (!freed.load()) pjl_.getCommandValue(shared, "TRAY", 0, sizeof buf, buf, &size);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(pjl_.getCommandBase(shared, sizeof buf, buf, &size), -1);
      });
    }
    while (running.load() < 4) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pjl_.freeExclusive(shared);
    freed = true;
    for (std::thread &t : callers) t.join();
  }
}
