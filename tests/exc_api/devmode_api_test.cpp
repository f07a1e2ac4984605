// The DEVMODE calls through dlopen: sizes, flags and their codes, the current settings a merge
// leaves, a caller's DEVMODE shorter than the driver's, and the print-notification probe by
// level.
#include <stddef.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "exc_api_fixture.h"
#include "platform_test/kernel_controls.h"

namespace {

DEVMODEW PublicPart(const KORVDRV_DEVMODE &dm) {
  DEVMODEW pub;
  memcpy(&pub, dm.bytes, sizeof pub);
  return pub;
}

}  // namespace

class ExcDevmodeTest : public ExcApiTest {
 protected:
  void SetUp() override {
    ExcApiTest::SetUp();
    if (HasFatalFailure()) return;
    Open(16);
  }
  void TearDown() override {
    if (handle_ != 0) api_.disable(handle_);
    ExcApiTest::TearDown();
  }
  void Open(int32_t level) {
    if (handle_ != 0) api_.disable(handle_);
    const KORVDRV_INIT_INFO info = {0, level};
    ASSERT_EQ(api_.init(1, &info), 1);
    handle_ = api_.enable(kPrinter);
    ASSERT_NE(handle_, 0);
  }
  KORVDRV_DEVMODE Get(int32_t flags) {
    KORVDRV_DEVMODE dm;
    memset(&dm, 0xAB, sizeof dm);
    EXPECT_EQ(api_.getDevmode(handle_, flags, &dm), KORVDRV_DEVMODE_BYTES) << "flags " << flags;
    return dm;
  }
  // The current DEVMODE with dmCopies changed, merged back; the DEVMODE the merge handed out.
  KORVDRV_DEVMODE MergeCopies(short copies) {
    KORVDRV_DEVMODE dm = Get(KORVDRV_DEVMODE_CURRENT);
    DEVMODEW pub = PublicPart(dm);
    pub.dmCopies = copies;
    pub.dmFields |= DM_COPIES;
    memcpy(dm.bytes, &pub, sizeof pub);
    KORVDRV_DEVMODE out;
    EXPECT_EQ(api_.getDevmodeEx(handle_, KORVDRV_DEVMODE_MERGE, &out, &dm), KORVDRV_DEVMODE_BYTES);
    return out;
  }

  KORVDRV_HANDLE handle_ = 0;
};

// Each call's answer and code; a failed call leaves the output as it was, and a NULL output
// still answers the size.
TEST_F(ExcDevmodeTest, AnswersAndCodesByFlags) {
  const KORVDRV_DEVMODE current = Get(KORVDRV_DEVMODE_CURRENT);
  struct Case {
    const char *what;
    bool ex;
    int32_t flags;
    bool withInput;
    bool withOutput;
    int32_t result;
    int32_t code;  // -1: not looked at
  };
  const Case cases[] = {
      {"current, no output", false, 0x4, false, false, KORVDRV_DEVMODE_BYTES, -1},
      {"defaults", false, 0x1, false, true, KORVDRV_DEVMODE_BYTES, 0},
      {"stored", false, 0x2, false, true, KORVDRV_DEVMODE_BYTES, 0},
      {"defaults, no output", false, 0x1, false, false, KORVDRV_DEVMODE_BYTES, 0},
      {"no flag", false, 0x0, false, true, -1, KORVDRV_ERR_UNKNOWN_FLAG},
      {"modifiers only", false, 0x10 | 0x20 | 0x40, false, true, -1, KORVDRV_ERR_UNKNOWN_FLAG},
      {"merge flag on the plain call", false, 0x8, true, true, -1, KORVDRV_ERR_UNKNOWN_FLAG},
      {"Ex merge with the device refresh", true, 0x8 | 0x10, true, true, -1, KORVDRV_ERR_UNKNOWN_FLAG},
      {"Ex merge without input", true, 0x8, false, true, -1, KORVDRV_ERR_NO_RECORD},
      {"Ex merge", true, 0x8, true, true, KORVDRV_DEVMODE_BYTES, -1},
      {"Ex merge, no output", true, 0x8, true, false, KORVDRV_DEVMODE_BYTES, -1},
      {"Ex no flag", true, 0x0, true, true, -1, KORVDRV_ERR_UNKNOWN_FLAG},
      {"Ex current ignores the input", true, 0x4, false, true, KORVDRV_DEVMODE_BYTES, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    KORVDRV_DEVMODE out;
    memset(&out, 0xAB, sizeof out);
    void *output = c.withOutput ? &out : nullptr;
    const void *input = c.withInput ? &current : nullptr;
    const int32_t result = c.ex ? api_.getDevmodeEx(handle_, c.flags, output, input)
                                : api_.getDevmode(handle_, c.flags, output);
    EXPECT_EQ(result, c.result);
    if (c.code != -1) {
      EXPECT_EQ(api_.getLastError(handle_), c.code);
    }
    const bool written = result == KORVDRV_DEVMODE_BYTES && c.withOutput;
    bool untouched = true;
    for (uint8_t b : out.bytes) untouched = untouched && b == 0xAB;
    EXPECT_EQ(untouched, !written);
    if (written) {
      const DEVMODEW pub = PublicPart(out);
      EXPECT_EQ(pub.dmSize, 220);
      EXPECT_EQ(pub.dmDriverExtra, 1016);
      EXPECT_EQ(memcmp(out.bytes + 220, "KORV", 4), 0);
    }
  }
}

// A merged DEVMODE is what the current flag hands out next; the defaults replace it, and a
// combination of main flags acts as its first one (1, then 2, then 4).
TEST_F(ExcDevmodeTest, TheMergedSettingsStayCurrentUntilDefaultsReplaceThem) {
  const KORVDRV_DEVMODE defaults = Get(KORVDRV_DEVMODE_DEFAULT);
  EXPECT_EQ(PublicPart(defaults).dmCopies, 1);
  EXPECT_EQ(PublicPart(MergeCopies(3)).dmCopies, 3);
  EXPECT_EQ(PublicPart(Get(KORVDRV_DEVMODE_CURRENT)).dmCopies, 3);
  // Again: the current settings are stable from one call to the next.
  const KORVDRV_DEVMODE first = Get(KORVDRV_DEVMODE_CURRENT);
  const KORVDRV_DEVMODE second = Get(KORVDRV_DEVMODE_CURRENT);
  EXPECT_EQ(memcmp(first.bytes, second.bytes, KORVDRV_DEVMODE_BYTES), 0);

  EXPECT_EQ(PublicPart(Get(0x1 | 0x4)).dmCopies, 1);  // defaults before current
  EXPECT_EQ(PublicPart(Get(KORVDRV_DEVMODE_CURRENT)).dmCopies, 1);
  MergeCopies(4);
  EXPECT_EQ(PublicPart(Get(0x2 | 0x4)).dmCopies, 1);  // stored before current
  MergeCopies(5);
  const KORVDRV_DEVMODE both = Get(0x1 | 0x2);
  const KORVDRV_DEVMODE plain = Get(KORVDRV_DEVMODE_DEFAULT);
  EXPECT_EQ(memcmp(both.bytes, plain.bytes, KORVDRV_DEVMODE_BYTES), 0);
  const KORVDRV_DEVMODE stored6 = Get(0x2 | 0x4);
  const KORVDRV_DEVMODE stored = Get(KORVDRV_DEVMODE_STORED);
  EXPECT_EQ(memcmp(stored6.bytes, stored.bytes, KORVDRV_DEVMODE_BYTES), 0);
}

// Every variant, repeated, keeps no memory beyond what its first call left (font lists
// rebuilt, copies freed).
TEST_F(ExcDevmodeTest, RepeatedCallsKeepNoMoreMemory) {
  const KORVDRV_DEVMODE current = Get(KORVDRV_DEVMODE_CURRENT);
  for (int32_t flags : {0x1, 0x2, 0x4, 0x8, 0x1 | 0x10 | 0x20 | 0x40, 0x2 | 0x40}) {
    SCOPED_TRACE(flags);
    KORVDRV_DEVMODE out;
    auto call = [&]() {
      return flags == 0x8 ? api_.getDevmodeEx(handle_, flags, &out, &current) : api_.getDevmode(handle_, flags, &out);
    };
    ASSERT_EQ(call(), KORVDRV_DEVMODE_BYTES);
    const LONG blocks = KorvLiveBlockCount();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(call(), KORVDRV_DEVMODE_BYTES);
    EXPECT_EQ(KorvLiveBlockCount(), blocks);
  }
  ASSERT_EQ(api_.saveQualityData(handle_), 1);
  const LONG blocks = KorvLiveBlockCount();
  ASSERT_EQ(api_.restoreQualityData(handle_), 1);
  EXPECT_EQ(KorvLiveBlockCount(), blocks);
}

// A merge that runs out of memory is a failure: whichever allocation of the call fails, the
// call either hands out the caller's DEVMODE merged or answers -1 with code 100 and leaves the
// output as it was; never the size with the caller's DEVMODE left out.
TEST_F(ExcDevmodeTest, AMergeThatFailsAnswersTheFailure) {
  KORVDRV_DEVMODE in = Get(KORVDRV_DEVMODE_CURRENT);
  DEVMODEW pub = PublicPart(in);
  ASSERT_NE(pub.dmCopies, 7);
  pub.dmCopies = 7;
  pub.dmFields |= DM_COPIES;
  memcpy(in.bytes, &pub, sizeof pub);
  const KORVDRV_DEVMODE before = Get(KORVDRV_DEVMODE_CURRENT);
  int refused = 0;
  for (DWORD n = 1; n <= 40; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
    // Every round starts from the same current settings.
    KORVDRV_DEVMODE reset = before;
    ASSERT_EQ(api_.getDevmodeEx(handle_, KORVDRV_DEVMODE_MERGE, nullptr, &reset), KORVDRV_DEVMODE_BYTES);
    KORVDRV_DEVMODE out;
    memset(&out, 0xAB, sizeof out);
    KorvFailAllocationAfter(n);
    const int32_t result = api_.getDevmodeEx(handle_, KORVDRV_DEVMODE_MERGE, &out, &in);
    KorvFailAllocationAfter(0);
    if (result == -1) {
      ++refused;
      EXPECT_EQ(api_.getLastError(handle_), KORVDRV_ERR_FAILED);
      bool untouched = true;
      for (uint8_t b : out.bytes) untouched = untouched && b == 0xAB;
      EXPECT_TRUE(untouched);
    } else {
      ASSERT_EQ(result, KORVDRV_DEVMODE_BYTES);
      EXPECT_EQ(PublicPart(out).dmCopies, 7);
    }
  }
  EXPECT_GT(refused, 0);
}

// A caller's DEVMODE is outside input: one of only its public part, or one that claims a
// private part of another size, sits in a heap block of exactly its size and is merged
// without a read past it; the private part the driver hands back is its own.
TEST_F(ExcDevmodeTest, ACallersShortDevmodeIsReadOnlyWithinItsSize) {
  const KORVDRV_DEVMODE current = Get(KORVDRV_DEVMODE_CURRENT);
  struct Case {
    const char *what;
    WORD size;
    WORD extra;
  };
  const Case cases[] = {{"public part only", 220, 0},
                        {"an older public part", 156, 0},
                        {"a short private part", 220, 16},
                        {"the header up to dmFields", offsetof(DEVMODEW, dmFields), 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const size_t bytes = size_t(c.size) + c.extra;
    std::unique_ptr<uint8_t[]> block(new uint8_t[bytes]);
    memcpy(block.get(), current.bytes, bytes);
    memcpy(block.get() + offsetof(DEVMODEW, dmSize), &c.size, sizeof c.size);
    memcpy(block.get() + offsetof(DEVMODEW, dmDriverExtra), &c.extra, sizeof c.extra);
    KORVDRV_DEVMODE out;
    ASSERT_EQ(api_.getDevmodeEx(handle_, KORVDRV_DEVMODE_MERGE, &out, block.get()), KORVDRV_DEVMODE_BYTES);
    EXPECT_EQ(PublicPart(out).dmSize, 220);
    EXPECT_EQ(PublicPart(out).dmDriverExtra, 1016);
    EXPECT_EQ(memcmp(out.bytes + 220, "KORV", 4), 0);
  }
}

namespace {

std::string ReadWhole(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// The device query runs for flag 0x10 with the defaults or the stored settings only: with a
// device link on and the stand-in module installed, its calls show in the module's log (no
// device answers, so the query fails and the DEVMODE is still handed out).
TEST_F(ExcDevmodeTest, TheDeviceQueryRunsOnlyWithTheDefaultsOrStoredFlags) {
  std::filesystem::copy_file(KORV_LIB_DIR "/libbidi_module.so",
                             root_ + "/drives/c/Windows/system32/spool/drivers/x64/3/qv7man64.dll",
                             std::filesystem::copy_options::overwrite_existing);
  std::u16string name(kPrinter, kPrinter + strlen(kPrinter));
  PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, &admin));
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
  reinterpret_cast<PRINTER_INFO_2W *>(info.data())->Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
  ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0));
  ClosePrinter(printer);
  Open(16);
  const std::string log = root_ + "/drives/c/KorvStandIn/qv7man64.log";
  struct Case {
    int32_t flags;
    bool queried;
  };
  const Case cases[] = {{0x1 | 0x10, true}, {0x2 | 0x10, true}, {0x4 | 0x10, false}, {0x1, false}, {0x2, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    std::filesystem::remove(log);
    KORVDRV_DEVMODE out;
    EXPECT_EQ(api_.getDevmode(handle_, c.flags, &out), KORVDRV_DEVMODE_BYTES);
    EXPECT_EQ(!ReadWhole(log).empty(), c.queried) << ReadWhole(log);
  }
}

// The print-notification probe runs for flag 0x20 from level 10 on only.
TEST_F(ExcDevmodeTest, TheNotificationProbeWaitsForLevel10) {
  const std::string system32 = root_ + "/drives/c/Windows/system32";
  std::filesystem::create_directories(system32);
  std::filesystem::copy_file(KORV_LIB_DIR "/libnotification_module.so", system32 + "/QMPNInf.dll",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string log = root_ + "/drives/c/KorvStandIn/QMPNInf.log";
  auto calls = [&log]() {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  for (int32_t level : {9, 10}) {
    SCOPED_TRACE(level);
    Open(level);
    std::filesystem::remove(log);
    for (int32_t flags : {0x1 | 0x20, 0x2 | 0x20, 0x4 | 0x20}) {
      KORVDRV_DEVMODE out;
      EXPECT_EQ(api_.getDevmode(handle_, flags, &out), KORVDRV_DEVMODE_BYTES);
    }
    const std::string text = calls();
    size_t probes = 0;
    for (size_t at = text.find("QMGetPrintNotificationCapability"); at != std::string::npos;
         at = text.find("QMGetPrintNotificationCapability", at + 1)) {
      ++probes;
    }
    EXPECT_EQ(probes, level >= 10 ? 3u : 0u) << text;
    EXPECT_EQ(text.find("QMGetPrintNotificationValue"), std::string::npos) << text;
  }
}
