// The settings API's and the rendering library's device link and setting access: the
// work-settings section and its offsets, the OS classes, the PJL tables, the retrieved
// mark from cache or printer data, the refresh of the device configuration, the error
// codes a failed module call leaves in the handle, the window-less query, the default trays
// and the job-code services the settings API adds.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core_build_guard.h"
#include "devicelink/api_device_link.h"
#include "devicelink/bidi_errors.h"
#include "devicelink/bidi_query.h"
#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "persistence/batch_install.h"
#include "persistence/device_store.h"
#include "platform_test/kernel_controls.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/work_settings.h"
#include "settings_block.h"
#include "settings_item.h"
#include "standin_fixture.h"

namespace korvtest {
namespace {

// An in-process bidirectional-communication module: how it answers and what it saw.
struct Device {
  // A result of 0 makes that call fail with the error stored beside it. The defaults let every
  // step succeed, so a test sets only what it wants to break.
  uint32_t openOk = 1;
  DWORD openError = 0;
  uint32_t beginResult = 1;
  DWORD beginError = 0;
  uint32_t beginExResult = 1;
  DWORD beginExError = 0;
  // Counts the runs of the module's entry point. 0 means the answer came from stored state without
  // touching the device.
  int loads = 0;
  bool windowSeen = false;
} *g_device = nullptr;

// Looks for any top-level window and keeps a hit until the test resets it, so a window that exists
// during just one of the calls is still noticed.
void Look() { g_device->windowSeen |= FindWindowW(nullptr, nullptr) != nullptr; }
// The call itself returns 1 even when it fails. The failure shows only in the ok value and in the
// last error.
uint32_t Open(const char16_t *, uint64_t *device, uint32_t *ok) {
  Look();
  *device = 0x44;
  *ok = g_device->openOk;
  if (g_device->openOk == 0) SetLastError(g_device->openError);
  return 1;
}
void Close(uint64_t) {}
uint32_t BeginQuery(uint64_t, uint64_t *job, uint32_t, uint64_t *) {
  Look();
  *job = 0x55;
  // The error is set only on failure, so a success leaves the thread's last error alone.
  if (g_device->beginResult == 0) SetLastError(g_device->beginError);
  return g_device->beginResult;
}
uint32_t BeginQueryEx(uint64_t, uint64_t *info, uint16_t, uint32_t) {
  *info = 0x66;
  if (g_device->beginExResult == 0) SetLastError(g_device->beginExError);
  return g_device->beginExResult;
}
// Copies the name with its terminator, 10 units or 20 bytes, and does not look at the length
// passed in.
uint32_t GetModel(uint64_t, uint32_t, char16_t *buffer, uint32_t) {
  const char16_t model[] = u"KORV SL93";
  std::memcpy(buffer, model, sizeof model);
  return 1;
}
// Answers 0 with nothing needed, so a query runs through to its end but brings no device data.
int32_t Query(uint64_t, uint32_t, void *, uint32_t, uint32_t *needed) {
  Look();
  *needed = 0;
  return 0;
}
uint32_t QueryJob(uint64_t, uint16_t, uint32_t, void *, uint32_t, uint32_t *needed) {
  *needed = 0;
  return 0;
}
// Each load passes through here, which makes it the place to count. The functions read their
// answers from g_device, so that must point to the test's device before the module is used.
uint32_t Initialize(BidiApiTable *table) {
  ++g_device->loads;
  table->open = Open;
  table->close = Close;
  table->beginQuery = BeginQuery;
  table->beginQueryEx = BeginQueryEx;
  table->getModelName = GetModel;
  table->query = Query;
  table->queryJob = QueryJob;
  return 1;
}
// Resolves the one entry point and gives null for any other name. The remaining functions are
// reached through the table that the entry point fills.
void *Lookup(const char *name) {
  return std::strcmp(name, BIDI_ENTRY_POINT) == 0 ? reinterpret_cast<void *>(&Initialize) : nullptr;
}

class CoreBuildDeviceLinkTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    g_device = &device_;
  }
  // The module is unregistered before g_device is cleared, because its functions use that pointer
  // without checking it. The path is empty when the test never called Ready().
  void TearDown() override {
    if (!modulePath_.empty()) KorvRegisterTestModule(modulePath_.c_str(), nullptr);
    g_device = nullptr;
    StandInTest::TearDown();
  }
  // A full context with the module in place and the printer's device link on.
  DriverContext *Ready() {
    // The first GetPrinterW call only finds out the buffer size. The printer is changed before the
    // context is created, and the module is registered after it, because its path is built from
    // the context.
    DWORD needed = 0;
    GetPrinterW(admin_, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(GetPrinterW(admin_, 2, buffer.data(), needed, &needed));
    // 0x800 is the spooler's attribute for enabled bidirectional communication. The other
    // attributes are kept.
    reinterpret_cast<PRINTER_INFO_2W *>(buffer.data())->Attributes |= 0x800u;
    EXPECT_TRUE(SetPrinterW(admin_, 2, buffer.data(), 0));
    DriverContext *ctx = Full();
    if (ctx == nullptr) return nullptr;
    modulePath_ = BuildDriverDirPath(ctx, BIDI_MODULE_FILE);
    KorvRegisterTestModule(modulePath_.c_str(), Lookup);
    return ctx;
  }
  // The cache's "BidiFlag" for the printer (none: removed).
  static void CacheFlag(DriverContext *ctx, const char16_t *value) {
    WCHAR path[MAX_PATH] = {};
    BuildPathInDataDir(path, MAX_PATH, BIDI_CACHE_FILE, ctx);
    // The section is the printer's name, and a null value makes the profile call delete the key.
    WritePrivateProfileStringW(GetPrinterName(ctx), u"BidiFlag", value, path);
  }
  Device device_;
  std::u16string modulePath_;
};

TEST_F(CoreBuildDeviceLinkTest, TheWorkSettingsSectionAndTheOsClasses) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  // The section starts at byte 6500 and is 3680 bytes long. Together that is 10180, the size of
  // the whole block, so it runs exactly to the block's end.
  EXPECT_EQ(GetWorkSettingsBlock(ctx) - ctx->settings->bytes, 6500);
  EXPECT_EQ(GetWorkSettingsSize(), 3680u);
  EXPECT_EQ(GetWorkSettingsSize() + 6500, sizeof(SettingsBlock));
  // A damaged section offset gives no section rather than an address past the block.
  ctx->settings->bytes[365] = 0xFF;
  ctx->settings->bytes[366] = 0xFF;
  EXPECT_EQ(GetWorkSettingsBlock(ctx), nullptr);
  EXPECT_EQ(GetWorkSettingsBlock(nullptr), nullptr);
  // Both setters write the same status byte, 0 for the first class and 3 for the second.
  SetDmOsClassWin95(ctx);
  EXPECT_EQ(GetDmStatusByte(ctx, 1220), 0);
  SetDmOsClassWin98(ctx);
  EXPECT_EQ(GetDmStatusByte(ctx, 1220), 3);

  struct Os {
    // Only platform 1 with a minor version above 0 counts, here 10 and 90. Platform 2 fails
    // whatever its minor version of 1 might suggest.
    DWORD platform, minor;
    BOOL win98;
  } systems[] = {{1, 0, FALSE}, {1, 10, TRUE}, {1, 90, TRUE}, {2, 1, FALSE}};
  for (const Os &os : systems) {
    KorvMachineFacts facts;
    // The current facts are read first, so only the three version fields change and the others
    // keep their values.
    ASSERT_TRUE(KorvGetMachineFacts(&facts));
    facts.platformId = os.platform;
    facts.majorVersion = 4;
    facts.minorVersion = os.minor;
    ASSERT_TRUE(KorvSetMachineFacts(&facts));
    EXPECT_EQ(IsWin98OrMe(), os.win98) << os.platform << "." << os.minor;
  }
}

TEST_F(CoreBuildDeviceLinkTest, ThePjlEngineTables) {
  const PjlTable *required = PjlRequiredOptionList();
  // Each table carries its own count, which must agree with the separate count function, since
  // callers may use either one.
  ASSERT_EQ(required->count, PjlRequiredOptionCount());
  const uint32_t *rows = static_cast<const uint32_t *>(required->rows);
  EXPECT_EQ(std::vector<uint32_t>(rows, rows + 4), (std::vector<uint32_t>{8, 7, 46, 13}));
  const PjlTable *aliases = PjlAliasTable();
  ASSERT_EQ(aliases->count, PjlAliasCount());
  ASSERT_EQ(aliases->count, 1);
  EXPECT_EQ(static_cast<const PjlAliasRow *>(aliases->rows)[0].key, 61u);
  EXPECT_EQ(static_cast<const PjlAliasRow *>(aliases->rows)[0].value, 119u);
  // The field count is not the number of names: the lookup has names for 0 and 1 and gives null
  // from index 2.
  EXPECT_EQ(PjlWatermarkFieldCount(), 18);
  EXPECT_STREQ(GetPjlWatermarkName(0), "WMKORDER");
  EXPECT_STREQ(GetPjlWatermarkName(1), "PAPER");
  EXPECT_EQ(GetPjlWatermarkName(2), nullptr);
}

// The retrieved mark by where the configuration is kept: the cache for a local printer
// that has a cached "BidiFlag", printer data otherwise (a server connection always).
TEST_F(CoreBuildDeviceLinkTest, TheRetrievedMarkFollowsTheCacheOrPrinterData) {
  // The guard comes before the context, so the context is created under the chosen build. The
  // callback lets it release the fixture's contexts.
  CoreBuildGuard guard(CORE_BUILD_RENDERING, [this] { ReleaseContexts(); });
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  struct Case {
    const char *label;
    bool server;
    const char16_t *cache;
    DWORD printerData;
    // The expected mark follows one source only. For a server the cached 1 is ignored, for a local
    // printer a cached 0 wins over printer data, and without a cache only bit 0 counts, so a
    // stored 2 gives 0.
    BYTE mark;
  } cases[] = {
      {"server, cache set, printer data clear", true, u"1", 0, 0},
      {"server, printer data set", true, u"0", 1, 1},
      {"local, cache set", false, u"1", 0, 1},
      {"local, cache 0 beats printer data", false, u"0", 1, 0},
      {"local without a cache, printer data set", false, nullptr, 1, 1},
      {"local without a cache, bit 0 clear", false, nullptr, 2, 0},
  };
  for (const Case &c : cases) {
    SetDmServerPrinterFlag(ctx, c.server ? 1 : 0);
    CacheFlag(ctx, c.cache);
    WriteBidiFlag(admin_, c.printerData, ctx);
    // The mark starts as the opposite of the expected one, so a refresh that does nothing fails in
    // every case.
    SetDmBidiRetrievedFlag(ctx, c.mark ? 0 : 1);
    RefreshBidiRetrievedFlag(ctx);
    EXPECT_EQ(GetDmBidiRetrievedFlag(ctx), c.mark) << c.label;
  }
}

// A stored 1 is taken as it is, without loading the module. A stored 0 gives 0 when no query is
// allowed, and otherwise the device is asked and the mark becomes 1.
TEST_F(CoreBuildDeviceLinkTest, TheRefreshTakesTheCachedStateQueriesOrClears) {
  CoreBuildGuard guard(CORE_BUILD_SETTINGS_API, [this] { ReleaseContexts(); });
  DriverContext *ctx = Ready();
  ASSERT_NE(ctx, nullptr);
  struct Case {
    const char *label;
    bool server;
    const char16_t *cache;
    DWORD printerData;
    BOOL query;
    int answer;
    BYTE mark;
    // A refresh that queries loads the module twice, and one that relies on stored state does not
    // load it.
    int loads;
  } cases[] = {
      {"cache 0, no query", false, u"0", 1, FALSE, 0, 0, 0},
      {"cache 1", false, u"1", 0, FALSE, 1, 1, 0},
      {"cache 0, query", false, u"0", 1, TRUE, 1, 1, 2},
      {"server follows printer data", true, u"1", 0, FALSE, 0, 0, 0},
      {"server with printer data set", true, u"0", 1, FALSE, 1, 1, 0},
      {"no cache, printer data clear, query", false, nullptr, 0, TRUE, 1, 1, 2},
  };
  for (const Case &c : cases) {
    // Reset for each case, because the count would otherwise add up over the rows.
    device_.loads = 0;
    SetDmServerPrinterFlag(ctx, c.server ? 1 : 0);
    CacheFlag(ctx, c.cache);
    WriteBidiFlag(admin_, c.printerData, ctx);
    SetDmBidiRetrievedFlag(ctx, c.mark ? 0 : 1);
    EXPECT_EQ(RefreshDeviceConfiguration(ctx, c.query), c.answer) << c.label;
    EXPECT_EQ(GetDmBidiRetrievedFlag(ctx), c.mark) << c.label;
    EXPECT_EQ(device_.loads, c.loads) << c.label;
  }
  // The cached state is taken only while queries are allowed.
  ASSERT_TRUE(WritePrivateProfileStringW(LoadLanguageSuffix(ctx), BIDI_SWITCH_QUERIES, u"0", GetUserStorePath(ctx)));
  EXPECT_FALSE(IsBidiSupportedByDriver(ctx));
  SetDmServerPrinterFlag(ctx, 0);
  // The cache says 1 and the mark is already 1, yet the call must clear the mark: with queries
  // off, the cached state no longer counts. The call still returns 1.
  CacheFlag(ctx, u"1");
  SetDmBidiRetrievedFlag(ctx, 1);
  EXPECT_EQ(ApplyCachedBidiState(ctx), 1);
  EXPECT_EQ(GetDmBidiRetrievedFlag(ctx), 0);
}

// Breaks one step of the query at a time and checks both the result and the code left for the
// API's caller. The two are separate, since a query can succeed and still record an error.
TEST_F(CoreBuildDeviceLinkTest, AFailedModuleCallLeavesTheMappedCodeInTheHandle) {
  CoreBuildGuard guard(CORE_BUILD_SETTINGS_API, [this] { ReleaseContexts(); });
  DriverContext *ctx = Ready();
  ASSERT_NE(ctx, nullptr);
  // No mapped code has this value, so finding it afterwards means that nothing was recorded.
  DWORD lastError = 0xAAAA;
  // The context writes through this pointer, so the code shows up directly in the local variable.
  // It is set back to null further down, before the variable goes out of scope.
  ctx->work->apiLastError = &lastError;
  struct Case {
    const char *label;
    uint32_t openOk;
    DWORD openError;
    uint32_t begin;
    DWORD beginError;
    uint32_t beginEx;
    DWORD beginExError;
    BOOL result;
    // Errors 14 and 56 become 201, 10 becomes 202 and the others 200. Error 102 counts as begun,
    // so the query succeeds and records nothing. In the last row only the job information fails:
    // the result stays TRUE, but 202 is recorded.
    DWORD recorded;
  } cases[] = {
      {"begin fails with 14", 1, 0, 0, 14, 1, 0, FALSE, 201},
      {"begin fails with 56", 1, 0, 0, 56, 1, 0, FALSE, 201},
      {"begin fails with 10", 1, 0, 0, 10, 1, 0, FALSE, 202},
      {"begin fails with 7", 1, 0, 0, 7, 1, 0, FALSE, 200},
      {"begin fails with an unknown code", 1, 0, 0, 4242, 1, 0, FALSE, 200},
      {"102 counts as begun", 1, 0, 0, 102, 1, 0, TRUE, 0xAAAA},
      {"no handle from the open", 0, 14, 1, 0, 1, 0, FALSE, 201},
      {"the job information cannot begin", 1, 0, 1, 0, 0, 10, TRUE, 202},
  };
  for (const Case &c : cases) {
    lastError = 0xAAAA;
    device_.openOk = c.openOk;
    device_.openError = c.openError;
    device_.beginResult = c.begin;
    device_.beginError = c.beginError;
    device_.beginExResult = c.beginEx;
    device_.beginExError = c.beginExError;
    device_.windowSeen = false;
    EXPECT_EQ(QueryDeviceOptions(ctx), c.result) << c.label;
    EXPECT_EQ(lastError, c.recorded) << c.label;
    EXPECT_FALSE(device_.windowSeen) << c.label << ": no window during the query";
  }
  // A context without a handle records nothing.
  ctx->work->apiLastError = nullptr;
  // The begin fails again, now with no place to record the code. The query must still return FALSE
  // in the ordinary way.
  device_.beginResult = 0;
  device_.beginError = 14;
  EXPECT_FALSE(QueryDeviceOptions(ctx));
  EXPECT_EQ(MapBidiError(102), 0u);
  // All of these share the general code 200, including 0, so a failure without a last error is
  // still reported as one.
  for (DWORD code : {2u, 5u, 103u, 59u, 101u, 55u, 8u, 9u, 58u, 60u, 1u, 6u, 17u, 18u, 0u}) EXPECT_EQ(MapBidiError(code), 200u) << code;
}

TEST_F(CoreBuildDeviceLinkTest, DefaultTraysAreCopiedWithoutStoreKeyUnlessABatchPresetExists) {
  CoreBuildGuard guard(CORE_BUILD_SETTINGS_API, [this] { ReleaseContexts(); });
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  // The four defaults get different values, base + 1 to base + 4, so a tray filled from the wrong
  // default is noticed.
  auto apply = [&](ULONGLONG base) {
    SetSettingRaw(ctx, kQdmCoverDefTray, base + 1);
    SetSettingRaw(ctx, kQdmMPDefTray, base + 2);
    SetSettingRaw(ctx, kQdmReverseCoverDefTray, base + 3);
    SetSettingRaw(ctx, kQdmChapterDefTray1, base + 4);
    ApplyDefaultTraySettings(ctx);
  };
  // Applied again and again: no mark of an earlier copy holds it back.
  for (ULONGLONG base : {0u, 2u}) {
    apply(base);
    EXPECT_EQ(GetSettingRaw(ctx, kQdmCoverInputTray, nullptr), base + 1);
    // The front and back covers share one default tray, so both receive base + 1.
    EXPECT_EQ(GetSettingRaw(ctx, kQdmBackCoverInputTray, nullptr), base + 1);
    EXPECT_EQ(GetSettingRaw(ctx, kQdmMPInputTray, nullptr), base + 2);
    EXPECT_EQ(GetSettingRaw(ctx, kQdmReverseCoverInputTray, nullptr), base + 3);
    EXPECT_EQ(GetSettingRaw(ctx, kWdmChapterTray, nullptr), base + 4);
  }
  WCHAR value[32] = {};
  // The default text comes back only if the key is missing, which shows that the copy changed the
  // settings but not the store.
  GetPrivateProfileStringW(GetPrinterName(ctx), GetItemKeyName(ctx, kWdmChapterTray), u"<none>", value, 32,
                           GetUserStorePath(ctx));
  EXPECT_EQ(std::u16string(value), u"<none>") << "no store key written";
  WCHAR store[MAX_PATH] = {};
  ASSERT_TRUE(BuildStorePathForPrinter(store, 0, 0, ctx->printer));
  // This key in the printer's own store section is what makes the batch preset count as present.
  ASSERT_TRUE(WritePrivateProfileStringW(GetPrinterName(ctx), BATCH_KEY_STORE_BUNDLE, u"preset.qst", store));
  ASSERT_TRUE(HasBatchInstQst(ctx));
  // Base 5 would give 6 for the cover and 9 for the chapter tray. The 3 and 6 from the round with
  // base 2 must remain.
  apply(5);
  EXPECT_EQ(GetSettingRaw(ctx, kQdmCoverInputTray, nullptr), 3u) << "a batch preset keeps the trays";
  EXPECT_EQ(GetSettingRaw(ctx, kWdmChapterTray, nullptr), 6u);
}

// The first half clears single items of the settings. The second shows that one request does the
// whole exchange with the plug-in, from opening the session to unloading it.
TEST_F(CoreBuildDeviceLinkTest, OneJobCodeItemSettingIsEmptiedAndTheRequestIsTheWholeExchange) {
  InstallJobCode();
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  SetText(ctx, kQdmUserCode, u"123");
  SetSettingRaw(ctx, kQdmTelLine, 7);
  SetText(ctx, kWdmAuthenticationNetworkKey, u"net");
  // Items 1, 7 and 11 are the user code, the line number and the network key. Texts become empty
  // and the number becomes 0.
  EXPECT_EQ(ClearJobCodeItemSetting(ctx, 1), 0u);
  EXPECT_EQ(ClearJobCodeItemSetting(ctx, 7), 0u);
  EXPECT_EQ(ClearJobCodeItemSetting(ctx, 11), 0u);
  EXPECT_EQ(Text(ctx, kQdmUserCode), u"");
  EXPECT_EQ(GetSettingRaw(ctx, kQdmTelLine, nullptr), 0u);
  EXPECT_EQ(Text(ctx, kWdmAuthenticationNetworkKey), u"");
  // Values just outside 1 to 11 are refused with an error code, and so is 256, whose low byte
  // alone would be 0.
  for (DWORD item : {0u, 12u, 256u}) EXPECT_EQ(ClearJobCodeItemSetting(ctx, item), 0x20000001u) << item;

  JobCode(u"Item1", u"555");
  EXPECT_EQ(JobCodeRequest(ctx, JOB_CODE_REQUEST_LOAD, JOB_CODE_USER_CODE), 0u);
  EXPECT_EQ(Text(ctx, kQdmUserCode), u"555");
  SetText(ctx, kQdmUserCode, u"666");
  EXPECT_EQ(JobCodeRequest(ctx, JOB_CODE_REQUEST_SAVE, JOB_CODE_USER_CODE), 0u);
  TakeLog();
  // The setting is emptied between the save and the load, so the 666 read back can only have come
  // from the plug-in.
  SetText(ctx, kQdmUserCode, u"");
  EXPECT_EQ(JobCodeRequest(ctx, JOB_CODE_REQUEST_LOAD, JOB_CODE_USER_CODE), 0u);
  EXPECT_EQ(Text(ctx, kQdmUserCode), u"666");
  // Opening is not a request of its own here, because load and save open the session themselves.
  EXPECT_EQ(JobCodeRequest(ctx, JOB_CODE_REQUEST_OPEN, 0), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  JobCode(u"openSession", u"9");
  EXPECT_EQ(JobCodeRequest(ctx, JOB_CODE_REQUEST_LOAD, JOB_CODE_USER_CODE), 9u) << "the open's error";
  // After a failed open, too, the plug-in must not stay loaded.
  EXPECT_EQ(GetModuleHandleW(kJobCodePluginPath), nullptr);
}

}  // namespace
}  // namespace korvtest
