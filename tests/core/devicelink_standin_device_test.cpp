// The device-configuration query end to end: the stand-in module in the driver folder asks
// the stand-in device, on a thread of its own, over the local socket the printer's port
// names; what the device answers, and how the transport fails, reach the configuration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devicelink/bidi_query.h"
#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "platform/windows.h"
#include "services/file_locations.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "standin_device.h"
#include "standin_fixture.h"

namespace korvtest {
namespace {

// Each query line gives the reply to one id: id 1 answers with two 32-bit values, 3 and 4, so its
// data is 8 bytes long. The tests build their failure cases by appending further lines for an id
// already listed here, such as "query 20 drop", so changing id 20 changes those cases too.
const char kDevice[] =
    "model KORV SL93\n"
    "query 1 u32 3 4\n"
    "query 20 u32 22 23\n"
    "query 21 u32 1 1\n"
    "query 23 u32 0 0\n"
    "query 2 u32 16 999\n"
    "query 11 u32 268435456\n"
    "query 8 text V1.3\n";

// Joins the device, the installed module and the printer's port. Attach must run before a query
// can reach the device, and a test that calls it more than once has to stop the device in between.
class StandInDeviceTest : public StandInTest {
 protected:
  void TearDown() override {
    // The device goes first, so its thread no longer runs while the base class takes its own state
    // down.
    device_.Stop();
    StandInTest::TearDown();
  }
  // The device on its thread, the module installed, the printer's port pointing at the
  // device and the query allowed; a full context of the printer.
  DriverContext *Attach(const std::string &script, const std::string &portOptions = "") {
    // The script is parsed before the start, so a mistake in a test's script shows as a parse
    // error with its line and not as an odd reply later.
    standin_device::DeviceScript parsed;
    std::string error;
    EXPECT_TRUE(standin_device::ParseScript(script, &parsed, &error)) << error;
    EXPECT_TRUE(device_.Start(parsed));
    Install("bidi_module", std::string(kDriverFolderHost) + "qv7man64.dll");
    // The port number is known once the device has started, so Start has to come before this line.
    // The options follow the number directly and bring their own comma, as in ",timeout=200".
    SetPort("KORVDEV:127.0.0.1:" + std::to_string(device_.Port()) + portOptions);
    // The context is made after the port is set, so that it belongs to a printer that already
    // points at the device.
    DriverContext *ctx = Full();
    if (ctx == nullptr) return nullptr;
    // Both switches are written as "1" to the user's store, in the section named by the context's
    // language suffix.
    for (LPCWSTR key : {BIDI_SWITCH_QUERIES, BIDI_SWITCH_MODEL})
      EXPECT_TRUE(WritePrivateProfileStringW(LoadLanguageSuffix(ctx), key, u"1", GetUserStorePath(ctx)));
    // Drops what the setup has logged, so the counts of "initialize" and "close" in a test cover
    // its own calls.
    TakeLog("qv7man64");
    return ctx;
  }
  void SetPort(const std::string &port) {
    DWORD needed = 0;
    // The first call has no buffer and just reports the size; the second fills a buffer of that
    // size. The info is then changed in place and written back, which keeps the other fields as
    // they were.
    GetPrinterW(admin_, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(admin_, 2, buffer.data(), needed, &needed));
    auto *info = reinterpret_cast<PRINTER_INFO_2W *>(buffer.data());
    // This string has to live until SetPrinterW returns, because pPortName points into it.
    // Widening char by char is enough for the plain ASCII port names used here.
    std::u16string wide(port.begin(), port.end());
    info->pPortName = &wide[0];
    info->Attributes |= 0x800u;
    ASSERT_TRUE(SetPrinterW(admin_, 2, buffer.data(), 0));
  }
  // Returns a copy of the configuration block, so a snapshot taken before a query does not change
  // along with the context.
  static std::vector<BYTE> Section(DriverContext *ctx) {
    return std::vector<BYTE>(GetPrinterConfigBlock(ctx), GetPrinterConfigBlock(ctx) + GetPrinterConfigSize());
  }
  // Matches a part of a line, so a caller can leave out the arguments or bytes it does not care
  // about.
  static bool Has(const std::vector<std::string> &lines, const std::string &part) {
    for (const std::string &line : lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  standin_device::Device device_;
};

TEST_F(StandInDeviceTest, TheQueryAsksTheDeviceOverItsPortAndDecodesItsReplies) {
  DriverContext *ctx = Attach(kDevice);
  ASSERT_NE(ctx, nullptr);
  // Starts the item at 1, so that the 0 expected after the query must have been written by it and
  // cannot be a leftover.
  SetSettingRaw(ctx, 10113, 1);
  ASSERT_TRUE(QueryDeviceOptions(ctx, nullptr, 4));
  EXPECT_EQ(GetSettingRaw(ctx, 10111, nullptr), 1u);
  EXPECT_EQ(GetSettingRaw(ctx, 10113, nullptr), 0u);
  // The device reports 268435456 for id 11 and the setting holds that divided by 1024: 262144.
  EXPECT_EQ(GetSettingRaw(ctx, kQdmPrinterMemory, nullptr), 262144u);
  EXPECT_EQ(GetSettingRaw(ctx, 10021, nullptr), 1u) << "option code 16";
  EXPECT_EQ(GetDmBidiRetrievedFlag(ctx), 1);
  // The device's own record of requests shows what really crossed the socket; the module's log
  // further down shows the same exchange from the caller's side. Requests carry the begin value in
  // decimal, the log in hexadecimal.
  const std::vector<std::string> requests = device_.Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "MODEL"), 1) << "the probe asks nothing";
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "BEGIN " + std::to_string(BIDI_BEGIN_OPTIONS)), 1);
  EXPECT_TRUE(Has(requests, "Q 1 0")) << "a size request first";
  const std::vector<std::string> log = TakeLog("qv7man64");
  EXPECT_EQ(std::count(log.begin(), log.end(), "initialize"), 2) << "loaded for the probe and the query";
  EXPECT_EQ(std::count(log.begin(), log.end(), "close"), 2) << "every open closed";
  EXPECT_TRUE(Has(log, "beginQuery(0x2011C) -> 1"));
  // The second step of the exchange: after the request with size 0 the caller passes a buffer of 8
  // bytes. The log line ends with the byte count, 8, and the two values from the script, 3 and 4.
  EXPECT_TRUE(Has(log, "query(1, buffer, 8) -> 2 needed 8 bytes 8 3 4"));

  // The version query begins a session of its own with another begin value, 0x104. The text for id
  // 8 ends up in the system version.
  ASSERT_TRUE(QueryDeviceVersionsWithProgress(ctx, nullptr));
  EXPECT_TRUE(Has(TakeLog("qv7man64"), "beginQuery(0x104) -> 1"));
  EXPECT_EQ(Text(ctx, kQdmSystemVersion), u"V1.3");
}

// Every failure of the transport fails the query and leaves the configuration as it was.
TEST_F(StandInDeviceTest, ATransportFailureFailsTheQueryAndRestoresTheConfiguration) {
  // Each case appends its fault to the working script or to the port name, and names the log line
  // that proves the query failed for that reason. The error tells the faults apart: 121 for a late
  // answer (1500 against a time-out of 200), 64 for a dropped connection, 13 for a frame that
  // cannot be read, and for a refused begin the scripted 5. "R 2 8" lacks the error and data
  // fields, and "ABC" is one and a half bytes.
  struct Case {
    const char *label;
    std::string script;
    std::string port;
    const char *logged;
  } cases[] = {
      {"id 20 answers after the time-out", std::string(kDevice) + "query 20 delay 1500\n", ",timeout=200",
       "query(20, NULL, 0) -> -1 error 121"},
      {"the connection drops after id 1", std::string(kDevice) + "query 20 drop\n", "",
       "query(20, NULL, 0) -> -1 error 64"},
      {"the begin is refused", std::string(kDevice) + "begin fail 5\n", "", "beginQuery(0x2011C) -> 0 error 5"},
      {"a malformed answer to id 20", std::string(kDevice) + "query 20 frame R 2 8\n", "",
       "query(20, NULL, 0) -> -1 error 13"},
      {"an answer with odd hex", std::string(kDevice) + "query 20 frame R 2 8 0 ABC\n", "",
       "query(20, NULL, 0) -> -1 error 13"},
  };
  for (const Case &c : cases) {
    DriverContext *ctx = Attach(c.script, c.port);
    ASSERT_NE(ctx, nullptr);
    // Id 1 is answered before id 20 fails, so a query may already hold good replies when it breaks
    // off. The snapshot is taken after this change, so the restored block must also keep the 1.
    SetSettingRaw(ctx, 10113, 1);
    const std::vector<BYTE> before = Section(ctx);
    EXPECT_FALSE(QueryDeviceOptions(ctx, nullptr, 4)) << c.label;
    EXPECT_TRUE(Section(ctx) == before) << c.label << ": the configuration is restored";
    EXPECT_EQ(GetDmBidiRetrievedFlag(ctx), 0) << c.label;
    EXPECT_EQ(Text(ctx, kQdmSystemVersion), u"") << c.label;
    const std::vector<std::string> log = TakeLog("qv7man64");
    EXPECT_TRUE(Has(log, c.logged)) << c.label;
    // One close belongs to the probe and one to the query, so a failed begin or reply must still
    // close its session.
    EXPECT_EQ(std::count(log.begin(), log.end(), "close"), 2) << c.label << ": every open closed";
    // The next pass starts the same device object with another script.
    device_.Stop();
  }
}

// An answer holding more bytes than asked for is copied only as far as the caller's buffer.
TEST_F(StandInDeviceTest, AnAnswerIsCopiedOnlyAsFarAsTheCallersBuffer) {
  // The frame claims 8 bytes but carries 800 hex digits, that is 400 bytes of 0x77. Two values fit
  // the caller's 8 bytes, and each reads 0x77777777, which is 2004318071.
  DriverContext *ctx = Attach(std::string(kDevice) + "query 20 frame R 2 8 0 " + std::string(800, '7') + "\n");
  ASSERT_NE(ctx, nullptr);
  ASSERT_TRUE(QueryDeviceOptions(ctx, nullptr, 4));
  EXPECT_TRUE(Has(TakeLog("qv7man64"), "query(20, buffer, 8) -> 2 needed 8 bytes 8 2004318071 2004318071"));
}

// No device at the port: the probe fails with a refused connection and nothing is asked;
// a port of another form is refused as malformed.
TEST_F(StandInDeviceTest, APortWithoutADeviceFailsTheProbe) {
  DriverContext *ctx = Attach(kDevice);
  ASSERT_NE(ctx, nullptr);
  // Read while the device still runs; after the stop this is a port number with no listener behind
  // it.
  const uint16_t port = device_.Port();
  device_.Stop();
  for (const std::string &name : {"KORVDEV:127.0.0.1:" + std::to_string(port), std::string("LPT1:")}) {
    SetPort(name);
    // A new context is made for each port name, after SetPort has changed the printer.
    DriverContext *again = Full();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(QueryDeviceOptions(again, nullptr, 4)) << name;
    const std::vector<std::string> log = TakeLog("qv7man64");
    EXPECT_TRUE(Has(log, name == "LPT1:" ? "-> 0 error 13" : "-> 0 error 1225")) << name;
    // The failure has to come from the probe, so no query session may begin.
    EXPECT_FALSE(Has(log, "beginQuery")) << name;
  }
}

// The device's answer lines, from its script.
TEST(StandInDeviceScript, AnswersFollowTheScript) {
  // The script sets an answer step by step: "query 2 u32 1 2" gives the data and "query 2 result
  // 7" then replaces just the result.
  standin_device::DeviceScript script;
  std::string error;
  ASSERT_TRUE(standin_device::ParseScript("model M 1\nbegin fail 102\nquery 8 text AB\nquery 2 u32 1 2\nquery 2 result 7\n"
                                          "item 258 hex 0200 0000\nitem 259 needed 40\nquery 5 error 5\n",
                                          &script, &error))
      << error;
  // An answer reads "R", result, bytes needed, error, then the data in hex. For "AB" the needed
  // size stays 2 whatever the request's size: size 0 brings no data, size 1 brings 41. Values are
  // little-endian, so 1 and 2 become 01000000 and 02000000. An unknown id gives zeros, while a
  // request with a wrong verb, argument count or number gives "E 13". The space after the error
  // stays even when no data follows.
  struct Case {
    const char *request;
    const char *answer;
  } cases[] = {
      {"MODEL", "R 1 3 0 4D2031"},        {"BEGIN 260", "E 102"},
      {"Q 8 0", "R 1 2 0 "},             {"Q 8 1", "R 1 2 0 41"},
      {"Q 2 64", "R 7 8 0 0100000002000000"}, {"J 258 4", "R 1 4 0 02000000"},
      {"J 259 0", "R 0 40 0 "},          {"Q 5 0", "R 0 0 5 "},
      {"Q 99 4", "R 0 0 0 "},            {"Q 1", "E 13"},
      {"Q 1 2 3", "E 13"},               {"HELLO", "E 13"},
      {"Q -1 4", "E 13"},
  };
  for (const Case &c : cases) {
    bool drop = false;
    uint32_t delay = 0;
    EXPECT_EQ(standin_device::Answer(script, c.request, &drop, &delay), c.answer) << c.request;
  }
  EXPECT_FALSE(standin_device::ParseScript("query x u32 1\n", &script, &error));
  EXPECT_EQ(error, "line 1: query needs an id");
  // The first line is valid, so the error must count lines and name the second one.
  EXPECT_FALSE(standin_device::ParseScript("model A\nquery 1 hex 123\n", &script, &error));
  EXPECT_EQ(error, "line 2: odd number of hex digits");
}

}  // namespace
}  // namespace korvtest
