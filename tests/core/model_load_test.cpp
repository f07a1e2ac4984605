// Loading the sample printer's model description: when the cache file beside the data
// file is trusted, rebuilt, deleted or left alone (counted in parses), and the full
// contexts that a loaded description makes possible.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "devmode_private.h"
#include "model/description_cache.h"
#include "model/description_image.h"
#include "model/description_load.h"
#include "model/description_records.h"
#include "model/devmode_defaults.h"
#include "model/virtual_conditions.h"
#include "persistence_store_fixture.h"
#include "platform_test/kernel_controls.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "static_tables.h"

namespace korvtest {
namespace {

const char16_t kDataFile[] = u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV7LWM93.QPD";
const char16_t kCacheFile[] = u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV7LWM93.BCS";

std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class ModelLoadTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    FreeDescriptionCache();
  }
  void TearDown() override {
    FreeDescriptionCache();
    StoreTest::TearDown();
  }
  std::string DataHost() { return machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LWM93.QPD"); }
  std::string CacheHost() { return machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LWM93.BCS"); }
  // Loads through a light context of the sample printer; *parses gets the parses it took.
  const ModelDescription *Load(DWORD *parses) {
    DriverContext *ctx = MakeContext();
    const DWORD before = GetDescriptionParseCount();
    const ModelDescription *model = ctx != nullptr ? LoadModelDescription(ctx) : nullptr;
    *parses = GetDescriptionParseCount() - before;
    return model;
  }
  static ULONGLONG WriteTime(const char16_t *path) {
    FILETIME t = {0, 0};
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      GetFileTime(h, nullptr, nullptr, &t);
      CloseHandle(h);
    }
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  }
  static bool SetWriteTime(const char16_t *path, ULONGLONG value) {
    FILETIME t = {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
    HANDLE h = CreateFileW(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    const bool set = h != INVALID_HANDLE_VALUE && SetFileTime(h, nullptr, nullptr, &t);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return set;
  }
};

// ---- What each cache file state makes of the next process's load ----

enum CacheAfter { CACHE_KEPT, CACHE_REWRITTEN };

struct TrustCase {
  const char *what;
  void (*spoil)(ModelLoadTest *test, std::string *cache);  // changes the good cache file's bytes or time
  DWORD parses;
  CacheAfter after;
};

void PatchU32(std::string *cache, size_t at, DWORD value) { std::memcpy(&(*cache)[at], &value, 4); }
void PatchU64(std::string *cache, size_t at, ULONGLONG value) { std::memcpy(&(*cache)[at], &value, 8); }

}  // namespace

TEST_F(ModelLoadTest, TheCacheFileIsTrustedOnlyWhenAllItsTestsHold) {
  static const TrustCase cases[] = {
      {"equal write times", nullptr, 0, CACHE_KEPT},
      {"one second older", nullptr, 1, CACHE_REWRITTEN},
      {"exactly the header's size", [](ModelLoadTest *, std::string *c) { c->resize(sizeof(DescriptionHeader)); }, 1,
       CACHE_REWRITTEN},
      {"size field one more than the length",
       [](ModelLoadTest *, std::string *c) { PatchU32(c, 32, static_cast<DWORD>(c->size() + 1)); }, 1, CACHE_REWRITTEN},
      {"truncated", [](ModelLoadTest *, std::string *c) { c->resize(c->size() / 2); }, 1, CACHE_REWRITTEN},
      {"another version", [](ModelLoadTest *, std::string *c) { std::memcpy(&(*c)[0], u"9.01", 8); }, 1, CACHE_REWRITTEN},
      {"a node offset outside the block",
       [](ModelLoadTest *, std::string *c) { PatchU64(c, offsetof(DescriptionHeader, firstNode), c->size() + 64); }, 1,
       CACHE_REWRITTEN},
  };
  DWORD parses = 0;
  ASSERT_NE(Load(&parses), nullptr);
  EXPECT_EQ(parses, 1u);
  const std::string good = ReadBytes(CacheHost());
  ASSERT_GT(good.size(), sizeof(DescriptionHeader));
  const ULONGLONG dataTime = WriteTime(kDataFile);
  for (const TrustCase &c : cases) {
    FreeDescriptionCache();  // a new process
    std::string cache = good;
    if (c.spoil != nullptr) c.spoil(this, &cache);
    WriteBytes(CacheHost(), cache);
    const bool older = std::strcmp(c.what, "one second older") == 0;
    ASSERT_TRUE(SetWriteTime(kCacheFile, older ? dataTime - 10000000ull : dataTime)) << c.what;
    const ModelDescription *model = Load(&parses);
    ASSERT_NE(model, nullptr) << c.what;
    EXPECT_EQ(parses, c.parses) << c.what;
    EXPECT_EQ(ReadBytes(CacheHost()), c.after == CACHE_KEPT ? cache : good) << c.what;
    // A rewritten file is written anew, so it is no longer older than the data file
    // (the stale file's bytes were already the good ones: only its time tells).
    if (c.after == CACHE_REWRITTEN) {
      EXPECT_GE(WriteTime(kCacheFile), dataTime) << c.what;
    }
    EXPECT_EQ(std::u16string(model->header.fileVersion), u"9.00") << c.what;
    // The process keeps what it loaded.
    EXPECT_EQ(Load(&parses), model) << c.what;
    EXPECT_EQ(parses, 0u) << c.what;
    // And the next process trusts the file as it was left.
    FreeDescriptionCache();
    ASSERT_NE(Load(&parses), nullptr) << c.what;
    EXPECT_EQ(parses, 0u) << c.what << ": the next process";
  }
}

// A data file of another version than the driver's: its cache file goes, and every new
// process parses the text without writing one.
TEST_F(ModelLoadTest, ADataFileOfAnotherVersionIsParsedInEveryProcess) {
  DWORD parses = 0;
  ASSERT_NE(Load(&parses), nullptr);
  ASSERT_TRUE(std::filesystem::exists(CacheHost()));
  std::string text = ReadBytes(DataHost());
  const size_t at = text.find("*FileVersion: 9.00");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 18, "*FileVersion: 9.01");
  WriteBytes(DataHost(), text);
  ASSERT_TRUE(SetWriteTime(kCacheFile, WriteTime(kDataFile)));  // fresh, so it is read and judged
  for (int process = 0; process < 2; ++process) {
    FreeDescriptionCache();
    const ModelDescription *model = Load(&parses);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(parses, 1u) << process;
    EXPECT_EQ(std::u16string(model->header.fileVersion), u"9.01");
    EXPECT_FALSE(std::filesystem::exists(CacheHost())) << process;
  }
}

TEST_F(ModelLoadTest, FullKindsOfTheSamplePrinterShareOneDescription) {
  Store(u"RAM", Le(256, 4));
  struct Case {
    DWORD kindFlags;
    bool deviceSettings;
  } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {1 | CTX_FLAG_LOAD_DEVICE, true}};
  const ModelDescription *shared = nullptr;
  for (const Case &c : cases) {
    DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, c.kindFlags, CTX_MODE_UI, 0, nullptr, nullptr);
    ASSERT_NE(ctx, nullptr) << c.kindFlags;
    ASSERT_NE(ctx->model, nullptr) << c.kindFlags;
    if (shared == nullptr) shared = ctx->model;
    EXPECT_EQ(ctx->model, shared) << c.kindFlags;
    ASSERT_NE(ctx->settings, nullptr) << c.kindFlags;
    EXPECT_EQ(ReadLe16(ctx->settings->bytes + KORV_SECTION2_START_AT), KORV_SECTION2_START) << c.kindFlags;
    EXPECT_EQ(ReadLe16(ctx->settings->bytes + KORV_SECTION3_START_AT), KORV_SECTION3_START) << c.kindFlags;
    EXPECT_EQ(GetSettingRaw(ctx, kQdmPrinterMemory, nullptr), c.deviceSettings ? 256u : 0u) << c.kindFlags;
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
  }
}

TEST_F(ModelLoadTest, AnUnreadableDescriptionGivesNoFullContext) {
  WriteBytes(DataHost(), "");
  const LONG baseline = KorvLiveBlockCount();
  for (DWORD kind : {0u, 3u}) EXPECT_EQ(CreateContextEx(admin_, admin_, nullptr, kind, CTX_MODE_UI, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(KorvLiveBlockCount(), baseline);
}

// A condition reader keeps its item in the work area, and a parked context comes back with it:
// the second read, after parking, reads through the kept item (here pointed at another
// setting to show that nothing is looked up again).
TEST_F(ModelLoadTest, AConditionReaderSlotSurvivesParking) {
  DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, 0, CTX_MODE_UI, 0, nullptr, nullptr);
  ASSERT_NE(ctx, nullptr);
  ASSERT_NE(ctx->model, nullptr);
  SetSettingRaw(ctx, kQdmTray1Paper, 9);
  SetSettingRaw(ctx, kQdmTray2Paper, 11);
  EXPECT_EQ(ReadConditionSetting(ctx, READER_TRAY1_PAPER), 9u);
  ctx->work->conditionReaders[READER_TRAY1_PAPER] = FindItemById(ctx, kQdmTray2Paper);
  ReleaseContextEx(ctx, CTX_RELEASE_PARK);
  DriverContext *again = CreateContextEx(admin_, admin_, nullptr, 0, CTX_MODE_UI, 0, nullptr, nullptr);
  ASSERT_EQ(again, ctx) << "the parked context is handed out again";
  EXPECT_EQ(ReadConditionSetting(again, READER_TRAY1_PAPER), 11u) << "the kept item, not a new lookup";
  ReleaseContextEx(again, CTX_RELEASE_DESTROY);
}

// A full context's summary text goes by the loaded model's nodes and comes from the library
// the description names (the sample's English strings).
TEST_F(ModelLoadTest, SummaryTextFollowsTheLoadedModel) {
  DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, 1, CTX_MODE_UI, 0, nullptr, nullptr);
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, kQdmLanguageID, 1);  // English
  struct Case {
    DWORD setting;
    ULONGLONG raw;
    DWORD feature;
    std::u16string text;
  } cases[] = {
      {kQdmMediaType, 1, 532, u"Plain"},      // PickOne: the option's string
      {kQdmFuncSelectDuplex, 1, 651, u"On"},  // Boolean
      {kQdmFuncSelectDuplex, 0, 651, u"Off"},
  };
  for (const Case &c : cases) {
    SetSettingRaw(ctx, c.setting, c.raw);
    WCHAR text[64] = {};
    FormatSettingText(ctx, c.feature, text, 64);
    EXPECT_EQ(std::u16string(text), c.text) << c.setting << " " << c.raw;
  }
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

// The refresh of derived settings stores the driver-type text that qdmDriverType chooses in
// qdmOther (modes 1, 3 and 4), and leaves it alone in mode 2.
TEST_F(ModelLoadTest, DerivedRefreshStoresTheDriverTypeText) {
  DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, 0, CTX_MODE_UI, 0, nullptr, nullptr);
  ASSERT_NE(ctx, nullptr);
  ASSERT_NE(ctx->settings, nullptr);
  SettingItem *other = FindItemById(ctx, kQdmOther);
  ASSERT_NE(other, nullptr);
  auto text = [&] { return std::string(reinterpret_cast<const char *>(GetItemAddress(ctx, other))); };
  struct Case {
    ULONGLONG type;
    DWORD mode;
    const char *expected;  // none: as before
  };
  const Case cases[] = {{0, 1, "KORV Page Printer"}, {1, 1, "KORV Page Printer (Auto Tray)"},
                        {0, 2, nullptr},             {0, 3, "KORV Page Printer"},
                        {7, 4, "KORV Page Printer (Auto Tray)"}};
  for (const Case &c : cases) {
    std::memset(GetItemAddress(ctx, other), 'x', ITEM_SIZE(other) - 1);
    GetItemAddress(ctx, other)[ITEM_SIZE(other) - 1] = 0;
    SetSettingRaw(ctx, kQdmDriverType, c.type);
    RefreshDerivedSettings(ctx->settings->bytes, ctx, c.mode);
    EXPECT_EQ(text(), c.expected != nullptr ? std::string(c.expected) : std::string(ITEM_SIZE(other) - 1, 'x'))
        << c.type << " " << c.mode;
  }
  EXPECT_LT(std::strlen(GetDriverTypeName(1)), ITEM_SIZE(other));
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

}  // namespace korvtest
