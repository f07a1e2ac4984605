// The device's replies to the configuration query, from an in-process device table: trays
// and their details, options, memory, versions and job information, the chapter-separator
// trays the chapters module answers, counts that overstate their replies, texts without a
// terminator and the all-or-nothing restore of the printer configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "devicelink/bidi_replies.h"
#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "persistence/batch_install.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "services/code_tables.h"
#include "platform_test/kernel_controls.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "standin_fixture.h"
#include "static_tables.h"

namespace korvtest {
namespace {

// One answer of the device: the needed size it reports, the call's result and its bytes.
struct Answer {
  uint32_t needed = 0;
  int32_t result = 0;
  std::vector<uint8_t> bytes;
};

Answer Words(std::vector<uint32_t> words, int32_t result = -2) {
  Answer a;
  a.bytes.resize(words.size() * 4);
  std::memcpy(a.bytes.data(), words.data(), a.bytes.size());
  a.needed = static_cast<uint32_t>(a.bytes.size());
  a.result = result == -2 ? static_cast<int32_t>(words.size()) : result;
  return a;
}
Answer Chars(const std::string &text, bool withNul = true) {
  Answer a;
  a.bytes.assign(text.begin(), text.end());
  if (withNul) a.bytes.push_back(0);
  a.needed = static_cast<uint32_t>(a.bytes.size());
  a.result = 1;
  return a;
}

struct FakeDevice {
  std::map<uint32_t, Answer> queries;
  std::map<uint32_t, Answer> items;
  std::vector<uint32_t> asked;  // query ids with a buffer, in order
} *g_device = nullptr;

int32_t FakeQuery(uint64_t, uint32_t id, void *buffer, uint32_t size, uint32_t *needed) {
  auto it = g_device->queries.find(id);
  if (it == g_device->queries.end()) {
    *needed = 0;
    return 0;
  }
  *needed = it->second.needed;
  if (buffer == nullptr) return 0;
  g_device->asked.push_back(id);
  std::memcpy(buffer, it->second.bytes.data(), std::min<size_t>(size, it->second.bytes.size()));
  return it->second.result;
}
uint32_t FakeBeginEx(uint64_t, uint64_t *info, uint16_t kind, uint32_t one) {
  *info = 7;
  return kind == BIDI_JOB_KIND && one == 1 ? 1 : 0;
}
uint32_t FakeQueryJob(uint64_t, uint16_t, uint32_t item, void *buffer, uint32_t size, uint32_t *needed) {
  auto it = g_device->items.find(item);
  if (it == g_device->items.end()) {
    *needed = 0;
    return 0;
  }
  *needed = it->second.needed;
  if (buffer != nullptr) std::memcpy(buffer, it->second.bytes.data(), std::min<size_t>(size, it->second.bytes.size()));
  return 1;
}

BidiApiTable FakeTable() {
  BidiApiTable t{};
  t.beginQueryEx = FakeBeginEx;
  t.query = FakeQuery;
  t.queryJob = FakeQueryJob;
  return t;
}

class BidiRepliesTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    g_device = &device_;
    table_ = FakeTable();
  }
  void TearDown() override {
    KorvFailAllocationAfter(0);
    SetFeatureBitsOverride(nullptr);
    g_device = nullptr;
    StandInTest::TearDown();
  }
  static ULONGLONG Raw(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }
  BOOL Options(DriverContext *ctx) { return DecodeOptionReplies(&table_, 1, 2, ctx); }
  FakeDevice device_;
  BidiApiTable table_{};
};

// Three trays (tray 1, tray 2, bypass): presence, paper and feed direction, media, lock and
// the capable trays the cover, insert and reverse-cover defaults are chosen from.
TEST_F(BidiRepliesTest, TraysTheirDetailsAndTheDefaultTraysComeFromTheReplies) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  device_.queries[1] = Words({3, 4, 2});
  device_.queries[20] = Words({22, 23, 999});
  device_.queries[21] = Words({0, 1, 3});
  device_.queries[23] = Words({BIDI_TRAY_LOCKED, BIDI_TRAY_COVER, BIDI_TRAY_COVER});
  ASSERT_TRUE(Options(ctx));
  struct Row {
    DWORD id;
    ULONGLONG value;
  } rows[] = {
      {10111, 1}, {10112, 1}, {10139, 1}, {10113, 0}, {10138, 0},  // presence: tray 1, 2, bypass; not 3, manual
      {10175, 1}, {10143, 1},                                       // code 22: paper 1, rotated
      {10176, 1}, {10144, 0},                                       // code 23: paper 1, normal
      {10203, 0}, {10171, 1},                                       // 999: no paper, rotated
      {10207, 1}, {10208, 1}, {10235, 2},                           // media 0 gives 1; 1 → 1; 3 → 2
      {10239, 1}, {10240, 0}, {10267, 0},                           // locks
      {kQdmCoverDefTray, 3},                                        // code 4 precedes code 2
      {kQdmMPDefTray, 1},                                           // no insert tray: tray 1
      {kQdmReverseCoverDefTray, 1},
  };
  for (const Row &r : rows) EXPECT_EQ(Raw(ctx, r.id), r.value) << r.id;
  EXPECT_EQ(GetDmBidiFuncFlags(ctx), BIDI_FUNC_COVER) << "cover found, no insert, no reverse cover";
}

// Tray separators: event 8 answered by the chapters module sets bit n of the kind's mask
// for tray index n (the large-capacity tray is bit 25), event 9 the kind's default tray.
TEST_F(BidiRepliesTest, ChapterSeparatorTraysReachTheMasksAndTheirDefaults) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  device_.queries[1] = Words({3, 11, 4});
  device_.queries[20] = Words({23, 23, 23});
  device_.queries[21] = Words({1, 1, 1});
  device_.queries[23] = Words({BIDI_TRAY_CHAPTER_KIND1, BIDI_TRAY_CHAPTER_KIND1 | BIDI_TRAY_CHAPTER_KIND3,
                               BIDI_TRAY_INSERT});
  ASSERT_TRUE(Options(ctx));
  EXPECT_EQ(Raw(ctx, kQdmTrayChapterSep1), (1u << 0) | (1u << 25));
  EXPECT_EQ(Raw(ctx, kQdmTrayChapterSep2), 0u);
  EXPECT_EQ(Raw(ctx, kQdmTrayChapterSep3), 1u << 25);
  EXPECT_EQ(Raw(ctx, kQdmChapterDefTray1), 11u) << "the last tray serving kind 1";
  EXPECT_EQ(Raw(ctx, kQdmChapterDefTray3), 1u) << "reset to tray 1 and never taken: kind 1 comes first";
  EXPECT_EQ(Raw(ctx, kQdmMPDefTray), 3u);
  EXPECT_EQ(GetDmBidiFuncFlags(ctx), BIDI_FUNC_INSERT | BIDI_FUNC_CHAPTER1 | BIDI_FUNC_CHAPTER3);
}

TEST_F(BidiRepliesTest, NothingToReportLeavesEveryTrayAbsent) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, 10111, 1);
  device_.queries[1] = Words({3, 4});
  device_.queries[21] = Words({1, 1});
  device_.queries[23] = Words({0, 0});  // no reply 20: the tray step ends, nothing decoded
  ASSERT_TRUE(Options(ctx));
  for (DWORD id = 10111; id <= 10142; ++id) EXPECT_EQ(Raw(ctx, id), 0u) << id;
}

// Installed options: mapped codes set their setting, every other option setting stays 0.
TEST_F(BidiRepliesTest, InstalledOptionsSetOnlyTheirMappedSettings) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  for (DWORD row : {6u, 7u}) {
    const AllowedValuesRow *group = GetAllowedValuesRowByIndex(row);
    for (DWORD i = 0; i < group->count; ++i) SetSettingRaw(ctx, group->values[i], 1);
  }
  device_.queries[2] = Words({1, 16, 6, 7, 32, 3, 143, 999});
  ASSERT_TRUE(Options(ctx));
  const DWORD on[] = {10014, 10021, 10047, 10056, 10058, 10070, 10106};
  for (DWORD row : {6u, 7u}) {
    const AllowedValuesRow *group = GetAllowedValuesRowByIndex(row);
    for (DWORD i = 0; i < group->count; ++i) {
      const DWORD id = group->values[i];
      const bool expected = std::find(std::begin(on), std::end(on), id) != std::end(on);
      EXPECT_EQ(Raw(ctx, id), expected ? 1u : 0u) << id;
    }
  }
}

// Memory size and type by the device's answers.
TEST_F(BidiRepliesTest, MemoryAndItsTypeFollowTheReplies) {
  struct Case {
    const char *label;
    Answer memory;
    Answer type;  // item 258
    ULONGLONG size;
    ULONGLONG kind;
  } cases[] = {
      {"256 MiB, type 2", Words({268435456u}, 1), Words({2}), 262144, 0},
      {"failed reply", Words({268435456u}, -1), Words({1}), 77, 1},
      {"needed size 2", [] { Answer a = Words({268435456u}, 1); a.needed = 2; return a; }(), Words({7}), 77, 1},
      {"type needs nothing", Words({4096}, 1), [] { Answer a = Words({2}); a.needed = 0; return a; }(), 4, 1},
  };
  for (const Case &c : cases) {
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr);
    SetSettingRaw(ctx, kQdmPrinterMemory, 77);
    SetSettingRaw(ctx, kQdmMemoryType, 9);
    device_.queries.clear();
    device_.items.clear();
    device_.queries[11] = c.memory;
    device_.items[258] = c.type;
    ASSERT_TRUE(Options(ctx)) << c.label;
    EXPECT_EQ(Raw(ctx, kQdmPrinterMemory), c.size) << c.label;
    EXPECT_EQ(Raw(ctx, kQdmMemoryType), c.kind) << c.label;
  }
}

// Text replies reach their settings terminated and cut, filled buffers included.
TEST_F(BidiRepliesTest, VersionTextsAreTerminatedAndCutToTheirSettings) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  device_.queries[8] = Chars("V1.23-SYSTEM-VERSION-LONG", false);  // 25 bytes, no NUL
  device_.items[2] = Chars("EMU0123456789ABCDEF", false);          // fills its buffer
  device_.items[259] = Chars("other");
  ASSERT_TRUE(Options(ctx));
  EXPECT_EQ(Text(ctx, kQdmSystemVersion), u"V1.23-SYSTEM-VE");
  EXPECT_EQ(Text(ctx, kQdmEmulationVersion), u"EMU0123456789AB");
  EXPECT_EQ(Text(ctx, kQdmOther), u"other");

  // The version query alone: system, then emulation version.
  device_.items[2] = Chars("E2");
  device_.queries[8] = Chars("S2");
  ASSERT_TRUE(DecodeVersionReplies(&table_, 1, 2, ctx));
  EXPECT_EQ(Text(ctx, kQdmSystemVersion), u"S2");
  EXPECT_EQ(Text(ctx, kQdmEmulationVersion), u"E2");
}

// Counts the device overstates: every index stays inside the reply and the lists.
TEST_F(BidiRepliesTest, CountsBeyondTheirRepliesDecodeOnlyWhatTheRepliesHold) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  device_.queries[1] = Words({3, 4}, 6);  // result 6, 8 bytes
  device_.queries[20] = Words({23, 23, 23, 23, 23, 23});
  device_.queries[21] = Words({1, 1, 1, 1, 1, 1});
  device_.queries[23] = Words({BIDI_TRAY_COVER});  // 4 bytes
  device_.queries[2] = Words({1, 16}, 1000);
  ASSERT_TRUE(Options(ctx));
  EXPECT_EQ(Raw(ctx, 10111), 1u);
  EXPECT_EQ(Raw(ctx, 10112), 1u);
  EXPECT_EQ(Raw(ctx, kQdmCoverDefTray), 1u);
  EXPECT_EQ(Raw(ctx, 10014), 1u);
  EXPECT_EQ(Raw(ctx, 10021), 1u);
}

// A failure anywhere in the option query puts the printer configuration back byte for byte.
// Under a batch installation's preset the trays are decoded as the device reports them, but
// no default tray, chapter mask, module event or tray-function flag comes of them.
TEST_F(BidiRepliesTest, ABatchPresetDecodesTraysButNoDefaultsMasksOrFlags) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  WCHAR store[MAX_PATH] = {};
  ASSERT_TRUE(BuildStorePathForPrinter(store, 0, 0, ctx->printer));
  ASSERT_TRUE(WritePrivateProfileStringW(GetPrinterName(ctx), BATCH_KEY_STORE_BUNDLE, u"C:\\bundle.qst", store));
  ASSERT_TRUE(HasBatchInstQst(ctx));
  device_.queries[1] = Words({3, 4, 11});
  device_.queries[20] = Words({22, 23, 999});
  device_.queries[21] = Words({0, 1, 3});
  device_.queries[23] = Words({BIDI_TRAY_LOCKED, BIDI_TRAY_COVER | BIDI_TRAY_CHAPTER_KIND1, BIDI_TRAY_INSERT});
  SetSettingRaw(ctx, kQdmCoverDefTray, 77);
  SetSettingRaw(ctx, kQdmMPDefTray, 78);
  SetSettingRaw(ctx, kQdmChapterDefTray1, 79);
  SetSettingRaw(ctx, kQdmTrayChapterSep1, 0x5);
  SetDmBidiFuncFlags(ctx, 0x7F);
  ASSERT_TRUE(Options(ctx));
  struct Row {
    DWORD id;
    ULONGLONG value;
  } rows[] = {
      {10111, 1}, {10112, 1}, {10175, 1}, {10143, 1}, {10176, 1}, {10144, 0},  // trays and papers
      {10207, 1}, {10208, 1}, {10239, 1}, {10240, 0},                          // media and locks
      {kQdmCoverDefTray, 77}, {kQdmMPDefTray, 78}, {kQdmChapterDefTray1, 79},  // no defaults
      {kQdmTrayChapterSep1, 0x5},                                               // no mask
  };
  for (const Row &r : rows) EXPECT_EQ(Raw(ctx, r.id), r.value) << r.id;
  EXPECT_EQ(GetDmBidiFuncFlags(ctx), 0) << "the flags byte";
}

// Custom media, with the feature on: the count bounded by the table's rows, each medium's
// code mapped (an unknown code gives 1), its name walked inside the names reply, its
// character set; a count above the codes reply reads 0 beyond it.
TEST_F(BidiRepliesTest, CustomMediaComeFromTheirFourReplies) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  const DWORD words[2] = {(1u << 11) | (1u << 12) | 0xD80u, 0};
  SetFeatureBitsOverride(words);
  ctx->work->capabilityBits |= 1u;
  ASSERT_TRUE(IsCustomMediaQueryOn(ctx));
  device_.queries[80] = Words({0}, 3);
  device_.queries[81] = Words({115, 999});  // a third code is missing
  Answer names = Chars(std::string("Thick\0Glossy\0Card", 17), false);
  device_.queries[82] = names;
  device_.queries[83] = Words({1, 128, 2});
  ASSERT_TRUE(Options(ctx));
  SetFeatureBitsOverride(nullptr);
  EXPECT_EQ(GetSettingValue(ctx, kWdmCustomMediaDataNum, nullptr), 3u);
  EXPECT_EQ(Text(ctx, kWdmCustomMedia1Name), u"Thick");
  EXPECT_EQ(Text(ctx, kWdmCustomMedia1Name + 1), u"Glossy");
  EXPECT_EQ(Text(ctx, kWdmCustomMedia1Name + 2), u"Card") << "the last name fills its reply, unterminated";
  EXPECT_EQ(Raw(ctx, kWdmCustomMedia1Quot + 1), 1u) << "unknown code 999";
  EXPECT_EQ(Raw(ctx, kWdmCustomMedia1Quot + 2), 1u) << "no code: 0, then 1";
  EXPECT_EQ(Raw(ctx, kWdmMedia1NameCharSet + 1), 128u);
  EXPECT_EQ(Raw(ctx, kWdmMedia1NameCharSet + 2), 2u);
}

TEST_F(BidiRepliesTest, AFailedOptionQueryRestoresTheConfigurationSection) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  device_.queries[1] = Words({3, 4, 2});
  device_.queries[20] = Words({22, 23, 999});
  device_.queries[21] = Words({0, 1, 3});
  device_.queries[23] = Words({1, 4, 4});
  device_.queries[2] = Words({1, 16});
  device_.queries[11] = Words({268435456u}, 1);
  device_.queries[8] = Chars("V1");
  SetSettingRaw(ctx, 10113, 1);
  SetSettingRaw(ctx, kQdmPrinterMemory, 5);
  const DWORD size = GetPrinterConfigSize();
  ASSERT_EQ(size, 5264u);
  const std::vector<BYTE> before(GetPrinterConfigBlock(ctx), GetPrinterConfigBlock(ctx) + size);
  int failures = 0;
  for (DWORD n = 1; n <= 12; ++n) {
    std::memcpy(GetPrinterConfigBlock(ctx), before.data(), size);
    KorvFailAllocationAfter(n);
    const BOOL ok = Options(ctx);
    KorvFailAllocationAfter(0);
    if (ok) continue;
    ++failures;
    const std::vector<BYTE> after(GetPrinterConfigBlock(ctx), GetPrinterConfigBlock(ctx) + size);
    EXPECT_TRUE(after == before) << "allocation " << n;
  }
  EXPECT_GE(failures, 5) << "the steps' allocations fail the query";
  std::memcpy(GetPrinterConfigBlock(ctx), before.data(), size);
  ASSERT_TRUE(Options(ctx));
  EXPECT_EQ(Raw(ctx, 10113), 0u);
  EXPECT_EQ(Raw(ctx, kQdmPrinterMemory), 262144u);
}

TEST(BidiCodeMaps, DeviceCodesMapAsTheTablesSay) {
  DWORD rotated = 9;
  EXPECT_EQ(MapDevicePaperCode(22, &rotated), 1u);
  EXPECT_EQ(rotated, 1u);
  EXPECT_EQ(MapDevicePaperCode(23, &rotated), 1u);
  EXPECT_EQ(rotated, 0u);
  EXPECT_EQ(MapDevicePaperCode(0, &rotated), 0u) << "a group mark is no paper";
  EXPECT_EQ(MapDeviceMediaCode(0), 0u);
  EXPECT_EQ(MapDeviceMediaCode(115), 1040u);
  EXPECT_EQ(MapDeviceTrayCode(7), 261u) << "the tray-5 row comes first";
  EXPECT_EQ(MapDeviceTrayCode(11), 11u);
  EXPECT_EQ(MapDeviceTrayCode(999), 0u);
  const DWORD codes[] = {0, 2, 101, 4, 4, 77};
  EXPECT_EQ(PickTrayByPriority(codes, 6), 4u);
  EXPECT_EQ(PickTrayByPriority(codes, 3), 2u);
  EXPECT_EQ(PickTrayByPriority(codes, 1), 0u);
  const DeviceCodeRow empty[] = {{0, 0, 0}};
  const DeviceCodeRow fallback[] = {{5, 0, 70}, {0, 0, 0}};
  EXPECT_EQ(LookupCodeTable(empty, fallback, 70), 5u);
  EXPECT_EQ(LookupCodeTable(GetTrayFieldCodeMap(), fallback, 70), 0u) << "a primary with rows keeps its answer";
}

}  // namespace
}  // namespace korvtest
