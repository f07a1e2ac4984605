// The settings API's frame called unexported: the exact levels of the negotiation, the
// contexts behind handles, and the quality name the enable derives.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "api_frame.h"
#include "api_handles.h"
#include "api_seams.h"
#include "api_state.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "platform/windows.h"
#include "printer_fixture.h"

namespace {

// These tests exercise the settings API from inside the library, where levels, contexts and handle
// records can be read directly. The fixture puts both API levels back to their load values and
// finds the driver INI through which a driver declares its level. The tests then walk through the
// level negotiation, follow a context from enable to disable, check the derived quality file
// names, and race a disable against a running call held by a scripted dispatch.
class ApiFrameTest : public korvtest::SamplePrinterTest {
 protected:
  void SetUp() override {
    korvtest::SamplePrinterTest::SetUp();
    // The levels outlive a single handle, so they are reset before each test; the first
    // negotiation step relies on finding 16 and 3.
    ApiSetLevel(API_LEVEL_LOAD_CURRENT);
    ApiSetDriverLevel(API_LEVEL_LOAD_DRIVER);
    driverIni_ = DriverIni();
  }
  std::u16string DriverIni() {
    HANDLE printer = Open(printer_);
    WCHAR path[MAX_PATH];
    GetApiDriverIniPath(printer, path, MAX_PATH);
    return path;
  }
  // A null value deletes the key, which is how the "no key" step is set up.
  void SetLevelKey(const char16_t *value) {
    ASSERT_TRUE(WritePrivateProfileStringW(API_INI_SECTION, API_INI_KEY_LEVEL, value, driverIni_.c_str()));
  }
  std::u16string driverIni_;
  const char *name_ = "KORV Sample Laser";
};

}  // namespace

TEST_F(ApiFrameTest, LevelsFollowTheNegotiation) {
  const KORVDRV_INIT_INFO at20 = {0, 20};
  const KORVDRV_INIT_INFO at5 = {0, 5};
  const KORVDRV_INIT_INFO atMinus = {0, -4};
  struct Step {
    const char *what;
    const char16_t *key;              // the driver INI's KORVAPIVer before the call (unchanged: "=")
    int call;                         // 0 CheckAPIVer, 1 Init(1), 2 Init(0), 3 Init(1, NULL)
    const KORVDRV_INIT_INFO *info;
    int32_t answer;
    int32_t driver;
    int32_t current;
  };
  // The steps build on each other and cannot be reordered: each starts from the levels the
  // previous one left. Declaring 12 lowers the driver level to 12, so the next init asking for 20
  // gets a current level of 12. Later, declaring 2 pulls the current level down to 2, and
  // declaring 14 raises the driver level alone.
  const Step steps[] = {
      {"load", u"=", -1, nullptr, 0, 16, 3},
      {"declares 20", u"20", 0, nullptr, 16, 16, 3},
      {"declares 12", u"12", 0, nullptr, 12, 12, 3},
      {"init above the driver", u"=", 1, &at20, 1, 12, 12},
      {"init 0 changes nothing", u"=", 2, &at5, 0, 12, 12},
      {"init without a record changes nothing", u"=", 3, nullptr, 0, 12, 12},
      {"init below the driver", u"=", 1, &at5, 1, 12, 5},
      {"a negative caller level is taken as it is", u"=", 1, &atMinus, 1, 12, -4},
      {"declares 2: both levels", u"2", 0, nullptr, 2, 2, 2},
      {"declares 14: current kept", u"14", 0, nullptr, 14, 14, 2},
      {"no key: 3 and 3", nullptr, 0, nullptr, 3, 3, 3},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    // The "=" marker keeps the key from the step before; a null key has to be tested first, since
    // a string cannot be built from it.
    if (s.key == nullptr || std::u16string(s.key) != u"=") SetLevelKey(s.key);
    int32_t answer = 0;
    switch (s.call) {
      case 0: answer = KORVDrvCheckAPIVer(name_); break;
      case 1: answer = KORVDrvInit(1, s.info); break;
      case 2: answer = KORVDrvInit(0, s.info); break;
      case 3: answer = KORVDrvInit(1, nullptr); break;
      default: break;
    }
    EXPECT_EQ(answer, s.answer);
    EXPECT_EQ(ApiGetDriverLevel(), s.driver);
    EXPECT_EQ(ApiGetLevel(), s.current);
  }
  // As an index the level is held within 0 to 16: -4 becomes 0 and 20 becomes 16, although the
  // negotiation itself stores -4 unchanged.
  EXPECT_EQ(ApiLevelIndex(-4), 0);
  EXPECT_EQ(ApiLevelIndex(20), 16);
  EXPECT_EQ(ApiLevelIndex(9), 9);
}

// Each enable makes a context of its own; disable destroys it, parked ones included.
TEST_F(ApiFrameTest, EnableDisableEnableMakesAFreshContext) {
  CoreBuildGuard guard(CORE_BUILD_SETTINGS_API);
  const LONG before = GetLiveContextCount();
  const KORVDRV_HANDLE first = KORVDrvEnable(name_);
  ASSERT_NE(first, 0);
  DriverContext *firstContext = nullptr;
  {
    // The inner block releases the lock before the handle is disabled. After that firstContext
    // must not be followed, because the disable destroys what it points to.
    ApiHandleLock lock(first);
    firstContext = lock.context();
    ASSERT_NE(firstContext, nullptr);
    EXPECT_EQ(firstContext->work->mode & CTX_MODE_SETTINGS_API, CTX_MODE_SETTINGS_API);
    // The context reports errors through a pointer into the handle's record, so a code written
    // deep in a handler is the one the handle later returns.
    EXPECT_EQ(firstContext->work->apiLastError, reinterpret_cast<DWORD *>(&lock.record()->lastError));
    EXPECT_NE(firstContext->work->chapterArray, nullptr);
    EXPECT_EQ(std::u16string(firstContext->work->printerName), u"KORV Sample Laser");
  }
  EXPECT_EQ(GetLiveContextCount(), before + 1);
  EXPECT_EQ(KORVDrvDisable(first), 1);
  EXPECT_EQ(GetLiveContextCount(), before);
  const KORVDRV_HANDLE second = KORVDrvEnable(name_);
  ASSERT_NE(second, 0);
  // A handle value is not handed out again straight away, so a stale first handle cannot reach the
  // second context.
  EXPECT_NE(second, first);
  EXPECT_EQ(GetLiveContextCount(), before + 1);
  EXPECT_EQ(KORVDrvDisable(second), 1);
  EXPECT_EQ(GetLiveContextCount(), before);
  EXPECT_EQ(ApiOpenHandleCount(), 0u);
}

// The character before the last dot becomes 'y', or 'z' if it already was 'y', so the derived name
// differs from its source: abc.qsq gives aby.qsq and qualy.qsq gives qualz.qsq. With no dot, or
// nothing before it, there is no derived name.
TEST(ApiQualityName, DerivedFromTheCharacterBeforeTheLastDot) {
  struct Case {
    const char16_t *source;
    const char16_t *derived;  // nullptr: none
  };
  const Case cases[] = {{u"C:\\q\\abc.qsq", u"C:\\q\\aby.qsq"}, {u"C:\\q\\qualy.qsq", u"C:\\q\\qualz.qsq"},
                        {u"a.b.c", u"a.y.c"},                     {u"ay.", u"az."},
                        {u".qsq", nullptr},                       {u"", nullptr},
                        {u"plain", nullptr}};
  for (const Case &c : cases) {
    WCHAR out[260] = {};
    const BOOL made = DeriveApiQualityName(c.source, out, 260);
    EXPECT_EQ(made != FALSE, c.derived != nullptr);
    if (c.derived != nullptr) {
      EXPECT_EQ(std::u16string(out), c.derived);
    }
  }
  // A source without its NUL inside the capacity is not read past it.
  const WCHAR unterminated[4] = {u'a', u'b', u'.', u'c'};
  WCHAR out[4];
  EXPECT_FALSE(DeriveApiQualityName(unterminated, out, 4));
}

namespace {

// A capability dispatch that holds the call until the test lets it go.
std::atomic<int> g_inDispatch{0};
std::atomic<bool> g_release{false};
// The count tells the test that the call has really entered the dispatch, and the answer 7 shows
// later that it finished normally.
int32_t BlockingDispatch(int32_t, int32_t, void *) {
  g_inDispatch.fetch_add(1);
  while (!g_release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 7;
}

}  // namespace

// Calls on one handle serialise: a disable waits for the call in flight, and the value is
// refused once it returns.
TEST_F(ApiFrameTest, DisableWaitsForTheCallInFlight) {
  CoreBuildGuard guard(CORE_BUILD_SETTINGS_API);
  const KORVDRV_HANDLE h = KORVDrvEnable(name_);
  ASSERT_NE(h, 0);
  GetApiSeams()->dispatchCapability = BlockingDispatch;
  g_inDispatch = 0;
  g_release = false;
  std::atomic<int32_t> capsAnswer{0};
  std::thread caller([&] { capsAnswer = KORVDrvGetCaps(h, 5, nullptr); });
  while (g_inDispatch.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::atomic<bool> disabled{false};
  std::thread closer([&] {
    KORVDrvDisable(h);
    disabled = true;
  });
  // The pause gives the closing thread time to reach the disable. A slow machine can only make
  // this check miss an early return; it cannot make a correct disable fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(disabled.load()) << "the disable did not wait for the call";
  // The release has to come before the joins, since the held call would otherwise spin forever and
  // the disable would wait behind it.
  g_release = true;
  caller.join();
  closer.join();
  EXPECT_EQ(capsAnswer.load(), 7);
  EXPECT_TRUE(disabled.load());
  EXPECT_EQ(KORVDrvGetCaps(h, 5, nullptr), -1);
  // The count stays at 1, which shows that the call on the disabled handle was refused before it
  // reached the dispatch.
  EXPECT_EQ(g_inDispatch.load(), 1);
  ResetApiSeams();
}
