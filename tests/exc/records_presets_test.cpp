// The preset, macro, toner-save and chapter records through KORVDrvSetStatus and
// KORVDrvGetStatus on the sample printer: stored presets read by number and chosen, the
// quality slot the current settings are kept in, toner saving behind the page that offers it,
// and the chapter list edited entry by entry.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api_handles.h"
#include "api_state.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "model/description_cache.h"
#include "modules/modules.h"
#include "persistence/user_presets.h"
#include "services/memory.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "printer_fixture.h"
#include "records_fixture.h"
#include "record_access.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "status_engine.h"
#include "status_records.h"

using namespace korv_setting_ids;

namespace {

constexpr size_t kPresetBytes = 824;
constexpr size_t kNameOffset = 264;
constexpr size_t kCommentOffset = 301;
constexpr size_t kNumberOffset = 816;

using Fields = std::vector<std::pair<size_t, uint32_t>>;

// The answers of the capabilities the records call directly; a missing one answers 0.
std::map<uint32_t, int32_t> g_capabilities;
int32_t ScriptedCapability(DriverContext *, uint32_t id) {
  const auto it = g_capabilities.find(id);
  return it != g_capabilities.end() ? it->second : 0;
}
int AnyValuePasses(DWORD, ULONGLONG, DriverContext *) { return 1; }
BOOL AlwaysOffered(DriverContext *, uint32_t) { return TRUE; }

class RecordsPresetsTest : public korvtest::RecordsTest {
 protected:
  void SetUp() override {
    korvtest::SamplePrinterTest::SetUp();
    ResetStatusEngineHooks();
    // Toner saving, the macros and the chapter switch have no feature in the sample's model:
    // the engine's offered test is answered for them.
    GetStatusEngineHooks()->isSettingOffered = AlwaysOffered;
    g_capabilities.clear();
    GetStatusEngineHooks()->checkValue = AnyValuePasses;
    SetPresetRecordCapabilities(ScriptedCapability);
    ApiSetDriverLevel(API_LEVEL_MAX);
    ASSERT_NO_FATAL_FAILURE(OpenHandle());
    std::u16string folder(GetUserStorePath(ctx_));
    folder.resize(folder.rfind(u'\\'));
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  void TearDown() override {
    guard_.reset();
    SetPresetRecordCapabilities(nullptr);
    ResetStatusEngineHooks();
    FreeDescriptionCache();
    ApiSetLevel(API_LEVEL_LOAD_CURRENT);
    korvtest::SamplePrinterTest::TearDown();
  }
  ULONGLONG Raw(DWORD id) { return GetSettingRaw(ctx_, id, nullptr); }
  void StoreKey(const char16_t *key, const char16_t *value) {
    ASSERT_TRUE(WriteIniString(GetStoreSectionName(ctx_), key, value, GetUserStorePath(ctx_)));
  }
  // Two presets in the user's store ("Count" as given).
  void StorePresets(const char16_t *count) {
    StoreKey(STORE_KEY_PRESET_COUNT, count);
    StoreKey(u"PresetList0Name", u"Office");
    StoreKey(u"PresetList0Comment", u"a\\nb");
    StoreKey(u"PresetList1Name", u"Draft");
    StoreKey(u"PresetList1Comment", u"two words");
  }
  // A chapter list with room for 4 pages, in the store's limits too (a reload reads them).
  void PrepareChapters() {
    StoreKey(STORE_KEY_CHAPTER_MAX, u"4");
    StoreKey(STORE_KEY_CHAPTER_TRAY_MAX, u"8");
    ApiHandleLock lock(handle_);
    SetSettingRaw(ctx_, kWdmChapterMax, 4);
    SetSettingRaw(ctx_, kWdmChapterTrayMax, 8);
    SetSettingRaw(ctx_, kQdmFuncSelectCover, 0);
    FreeIfNotNull(ctx_->work->chapterArray);
    ctx_->work->chapterArray = nullptr;
    ASSERT_TRUE(EnsureChapterEntries(ctx_));
  }
  // A GET of status 67 for `entry` into a record of 0xEE bytes.
  int32_t GetChapter(int32_t version, uint32_t entry, std::vector<uint8_t> *record) {
    record->assign(40, 0xEE);
    PutRecordU32(record->data(), 16, entry);
    return KORVDrvGetStatus(handle_, 67, record->data(), version);
  }
  int32_t Set(uint32_t status, size_t bytes, const Fields &fields, int32_t *code) {
    std::vector<uint8_t> record(bytes, 0);
    for (const auto &field : fields) PutRecordU32(record.data(), field.first, field.second);
    std::array<uint8_t, 64> bitmap{};
    const int32_t result = KORVDrvSetStatus(handle_, status, record.data(), bitmap.data(), 0);
    *code = KORVDrvGetLastError(handle_);
    return result;
  }
};

std::string Text(const std::vector<uint8_t> &record, size_t offset) {
  return std::string(reinterpret_cast<const char *>(record.data() + offset));
}

}  // namespace

TEST(PresetRecordRows, TheStatusesNameTheirHandlers) {
  struct Case {
    uint32_t status;
    StatusApplyFn apply, verify;
    StatusGetFn get;
  };
  const Case cases[] = {{56, StatusApplyUserPreset, StatusVerifyUserPreset, StatusGetUserPreset},
                        {67, StatusApplyChapters, StatusVerifyChapters, StatusGetChapters},
                        {262, StatusApplyMacros, StatusVerifyMacros, StatusGetMacros},
                        {264, StatusApplyTonerSave, StatusVerifyTonerSave, StatusGetTonerSave}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.status);
    const StatusDescriptor *row = FindStatusDescriptorAt(GeneratedStatusTable(), c.status, API_LEVEL_MAX);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->apply, c.apply);
    EXPECT_EQ(row->verify, c.verify);
    EXPECT_EQ(row->get, c.get);
  }
}

// Status 56 GET: a preset by number, or the current one from level 14; its name and comment
// with the comment's line breaks as CR LF, the caller's other bytes as passed.
TEST_F(RecordsPresetsTest, AStoredPresetIsReadByNumberOrAsTheCurrentOne) {
  StorePresets(u"2");
  struct Case {
    const char *what;
    int32_t level;
    uint32_t number;
    uint32_t current;  // qdmPresetNo
    int32_t version;
    int32_t result;
    int32_t code;
    const char *name;
    const char *comment;
  };
  const Case cases[] = {
      {"current, none selected, level 14", 14, 0, 255, 2, 824, 0, "", ""},
      {"current at level 13", 13, 0, 255, 2, -1, 7, nullptr, nullptr},
      {"current selected", 16, 0, 1, 2, 824, 0, "Draft", "two words"},
      {"number 1", 16, 1, 255, 2, 824, 0, "Office", "a\r\nb"},
      {"number 1 at level 13", 13, 1, 255, 2, 824, 0, "Office", "a\r\nb"},
      {"past the count", 16, 3, 255, 2, -1, 7, nullptr, nullptr},
      {"negative", 16, 0xFFFFFFFFu, 255, 2, -1, 7, nullptr, nullptr},
      {"version 1 at level 13", 13, 1, 255, 1, 824, 0, "Office", "a\r\nb"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ApiSetLevel(c.level);
    SetSettingRaw(ctx_, kQdmPresetNo, c.current);
    std::vector<uint8_t> record(kPresetBytes, 0xEE);
    PutRecordU32(record.data(), 0, static_cast<uint32_t>(c.version));
    PutRecordU32(record.data(), kNumberOffset, c.number);
    EXPECT_EQ(KORVDrvGetStatus(handle_, 56, nullptr, c.version), 824);
    EXPECT_EQ(KORVDrvGetStatus(handle_, 56, record.data(), c.version), c.result);
    if (c.result < 0) {
      EXPECT_EQ(KORVDrvGetLastError(handle_), c.code);
      continue;
    }
    EXPECT_EQ(Text(record, kNameOffset), c.name);
    EXPECT_EQ(Text(record, kCommentOffset), c.comment);
    EXPECT_EQ(record[kCommentOffset - 1], 0);  // the name's field is zero-filled after its text
    for (size_t i = 4; i < kNameOffset; ++i) ASSERT_EQ(record[i], 0xEE) << i;
    EXPECT_EQ(RecordU32(record.data(), kNumberOffset), c.number);
  }
}

// Without stored presets the record is not available.
TEST_F(RecordsPresetsTest, NoStoredPresetsNoPresetRecord) {
  std::vector<uint8_t> record(kPresetBytes, 0);
  PutRecordU32(record.data(), kNumberOffset, 1);
  EXPECT_EQ(KORVDrvGetStatus(handle_, 56, record.data(), 2), -1);
  int32_t code = 0;
  EXPECT_EQ(Set(56, kPresetBytes, {{0, 2}, {kNumberOffset, 1}}, &code), -1);
}

// Status 56 APPLY: a version-2 record with a stored number selects it; numbers past the
// count or past the presets that can be loaded change nothing.
TEST_F(RecordsPresetsTest, APresetIsChosenOnlyWhenItCanBeLoaded) {
  struct Case {
    const char *what;
    const char16_t *count;
    uint32_t version;
    uint32_t number;
    int32_t result;
    ULONGLONG presetNo;  // after the set
  };
  const Case cases[] = {
      {"number 2", u"2", 2, 2, 0, 1},
      {"version 1", u"2", 1, 1, -1, 7},
      {"version 0", u"2", 0, 1, -1, 7},
      {"number 0", u"2", 2, 0, -1, 7},
      {"past the count", u"2", 2, 3, -1, 7},
      {"17 of a count of 20", u"20", 2, 17, -1, 7},
      {"16 of a count of 20", u"20", 2, 16, 0, 15},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    StorePresets(c.count);
    SetSettingRaw(ctx_, kQdmPresetNo, 7);
    int32_t code = 0;
    EXPECT_EQ(Set(56, kPresetBytes, {{0, c.version}, {kNumberOffset, c.number}}, &code), c.result);
    EXPECT_EQ(Raw(kQdmPresetNo), c.presetNo);
    if (c.result < 0) {
      EXPECT_EQ(code, KORVDRV_ERR_SET_REFUSED);
    }
  }
}

// Status 262, switch on with user macro 160: the current settings, as they were before the
// record, are kept as quality slot 128; then the user macro names them.
TEST_F(RecordsPresetsTest, TheCurrentSettingsAreKeptBeforeUserMacro160NamesThem) {
  StoreKey(u"QualityList128", u"unnamed");
  SetSettingRaw(ctx_, kQdmUseUserMacro, 0);
  SetSettingRaw(ctx_, kQdmUserPrintMacro, 33);
  int32_t code = 0;
  ASSERT_EQ(Set(262, 32, {{0, 1}, {12, 160}, {28, 1}}, &code), 0) << code;
  EXPECT_EQ(Raw(kQdmUserPrintMacro), 160u);
  EXPECT_EQ(Raw(kQdmUseUserMacro), 1u);
  // The slot holds the user macro as it was.
  EXPECT_TRUE(ApplyQualitySlot(ctx_, 128));
  EXPECT_EQ(Raw(kQdmUserPrintMacro), 33u);
}

// Status 262, switch off: with a balance-macro list the media-type rules run with user macro
// 32, and a balance macro of 32 then applies the quality slot that the user macro names
// (slot 0 here, which holds user macro 45); another balance macro applies none. The handlers
// are called on the handle's context: the sample's model describes no balance macro, so the
// engine's re-merge puts a default back and the set as a whole is never kept there.
TEST_F(RecordsPresetsTest, BalanceMacro32AppliesTheSlotTheUserMacroNames) {
  StoreKey(u"QualityList0", u"unnamed");
  SetSettingRaw(ctx_, kQdmUserPrintMacro, 45);
  SetSettingRaw(ctx_, kQdmBalanceMacro, 32);
  ASSERT_TRUE(SaveQualitySlot(ctx_, 0));
  g_capabilities = {{268, 3}};
  struct Case {
    uint32_t balance;
    ULONGLONG userMacro;  // after the set
  };
  const Case cases[] = {{32, 45}, {33, 32}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.balance);
    SetSettingRaw(ctx_, kQdmUseUserMacro, 1);
    SetSettingRaw(ctx_, kQdmUserPrintMacro, 160);
    SetSettingRaw(ctx_, kQdmPrintMacro, 7);
    std::vector<uint8_t> record(32, 0);
    for (const auto &field : Fields{{0, 1}, {4, 9}, {8, c.balance}, {12, 160}, {28, 0}}) {
      PutRecordU32(record.data(), field.first, field.second);
    }
    ApiHandleLock lock(handle_);
    ASSERT_EQ(StatusApplyMacros(ctx_, 262, record.data(), nullptr, 0), 1);
    EXPECT_EQ(Raw(kQdmUseUserMacro), 0u);
    EXPECT_EQ(Raw(kQdmBalanceMacro), c.balance);
    EXPECT_EQ(Raw(kQdmUserPrintMacro), c.userMacro);
    EXPECT_EQ(Raw(kQdmPrintMacro), 7u);  // no print-macro list: the print macro is not written
    EXPECT_EQ(Raw(kWdmUIStart), 0u);
    EXPECT_EQ(StatusVerifyMacros(ctx_, 262, record.data(), nullptr, 0), 1);
    // With a print-macro list too, the print macro must be the record's.
    g_capabilities[266] = 2;
    EXPECT_EQ(StatusVerifyMacros(ctx_, 262, record.data(), nullptr, 0), -1);
    g_capabilities.erase(266);
  }
}

// Status 262 GET: without a print-macro list but with a balance-macro list the switch reads 0
// unless the user macro is 160.
TEST_F(RecordsPresetsTest, TheMacroSwitchReadsOffWhenOnlyTheBalanceListIsOffered) {
  struct Case {
    std::map<uint32_t, int32_t> lists;
    ULONGLONG userMacro;
    uint32_t shown;
  };
  const Case cases[] = {{{{268, 2}}, 40, 0}, {{{268, 2}}, 160, 1}, {{{266, 2}, {268, 2}}, 40, 1}, {{}, 40, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lists.size());
    g_capabilities = c.lists;
    SetSettingRaw(ctx_, kQdmUseUserMacro, 1);
    SetSettingRaw(ctx_, kQdmUserPrintMacro, c.userMacro);
    SetSettingRaw(ctx_, kQdmPrintMacro, 5);
    SetSettingRaw(ctx_, kQdmBalanceMacro, 6);
    std::vector<uint8_t> record(32, 0xEE);
    ASSERT_EQ(KORVDrvGetStatus(handle_, 262, record.data(), 1), 32);
    EXPECT_EQ(RecordU32(record.data(), 4), 5u);
    EXPECT_EQ(RecordU32(record.data(), 8), 6u);
    EXPECT_EQ(RecordU32(record.data(), 12), c.userMacro);
    EXPECT_EQ(RecordU32(record.data(), 28), c.shown);
  }
}

// Status 264: where toner saving is offered (capability 274) decides whether the record may
// be set at all; switch 0 turns it off without looking at the level; a single offered level
// (capability 275 = 1) must be the current one and is not written.
TEST_F(RecordsPresetsTest, TonerSavingFollowsThePageThatOffersIt) {
  struct Case {
    const char *what;
    int32_t place;   // capability 274
    int32_t levels;  // capability 275
    bool userMacro160;
    uint32_t onOff, level;
    int32_t result, code;
    ULONGLONG onAfter, levelAfter;
  };
  // Before each case: toner saving on at level 2.
  const Case cases[] = {
      {"off, any level", 1, 3, false, 0, 0xDEADBEEF, 0, 0, 0, 2},
      {"off, not offered", 0, 3, false, 0, 1, -1, 7, 1, 2},
      {"user-others page without user macro 160", 2, 3, false, 0, 1, -1, 1000, 1, 2},
      {"user-others page with user macro 160", 2, 3, true, 1, 4, 0, 0, 1, 4},
      {"a level of the list", 1, 3, false, 1, 5, 0, 0, 1, 5},
      {"the single level", 1, 1, false, 1, 2, 0, 0, 1, 2},
      {"another than the single level", 1, 1, false, 1, 3, -1, 7, 1, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    g_capabilities = {{274, c.place}, {275, c.levels}};
    SetSettingRaw(ctx_, kQdmFuncSelectTonerSave, 1);
    SetSettingRaw(ctx_, kQdmTonerSave, 2);
    SetSettingRaw(ctx_, kQdmUseUserMacro, c.userMacro160 ? 1 : 0);
    SetSettingRaw(ctx_, kQdmUserPrintMacro, 160);
    int32_t code = 0;
    EXPECT_EQ(Set(264, 32, {{0, 1}, {4, c.level}, {28, c.onOff}}, &code), c.result);
    if (c.result < 0) {
      EXPECT_EQ(code, c.code);
    }
    EXPECT_EQ(Raw(kQdmFuncSelectTonerSave), c.onAfter);
    EXPECT_EQ(Raw(kQdmTonerSave), c.levelAfter);
    std::vector<uint8_t> record(32, 0xEE);
    ASSERT_EQ(KORVDrvGetStatus(handle_, 264, record.data(), 1), 32);
    EXPECT_EQ(RecordU32(record.data(), 4), c.levelAfter);
    EXPECT_EQ(RecordU32(record.data(), 28), c.onAfter);
  }
}

// Status 67 APPLY: what the chapter list refuses before anything is written.
TEST_F(RecordsPresetsTest, AChapterRecordTheListCannotTakeIsRefused) {
  PrepareChapters();
  struct Case {
    const char *what;
    int32_t level;
    uint32_t version;
    Fields fields;  // beside the version
    int32_t result, code;
    ULONGLONG chapterAfter;
  };
  const Case cases[] = {
      {"switch only, on without pages", 16, 2, {{4, 1}, {8, 0}}, 0, 0, 0},
      {"switch only, off", 16, 2, {{4, 0}, {8, 0}}, 0, 0, 0},
      {"switch 2", 16, 2, {{4, 2}, {8, 0}}, -1, 7, 0},
      {"operation 4", 16, 2, {{4, 1}, {8, 4}}, -1, 7, 0},
      {"range kind at level 14", 14, 1, {{4, 1}, {8, 1}, {20, 10}, {24, 3}, {28, 1}}, -1, 7, 0},
      {"range 10..5", 16, 2, {{4, 1}, {8, 1}, {20, 10}, {24, 3}, {28, 1}, {36, 5}}, -1, 7, 0},
      {"range past the last page", 16, 2, {{4, 1}, {8, 1}, {20, 10}, {24, 3}, {28, 1}, {36, 30001}}, -1, 7, 0},
      {"kind 2", 16, 2, {{4, 1}, {8, 1}, {20, 10}, {24, 2}}, -1, 7, 0},
      {"page 0", 16, 2, {{4, 1}, {8, 1}, {20, 0}, {24, 1}}, -1, 7, 0},
      {"page 30001", 16, 2, {{4, 1}, {8, 1}, {20, 30001}, {24, 1}}, -1, 7, 0},
      {"print side 3", 16, 2, {{4, 1}, {8, 1}, {20, 5}, {24, 0}, {28, 1}, {32, 3}}, -1, 7, 0},
      {"print side 2 without duplex", 16, 2, {{4, 1}, {8, 1}, {20, 5}, {24, 0}, {28, 1}, {32, 2}}, -1, 15, 0},
      {"delete entry 1 of none", 16, 2, {{4, 1}, {8, 2}, {16, 1}}, -1, 7, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ApiSetLevel(c.level);
    SetSettingRaw(ctx_, kQdmFuncSelectDuplex, 0);
    SetSettingRaw(ctx_, kQdmFuncSelectChapter, 0);
    Fields fields = c.fields;
    fields.push_back({0, c.version});
    int32_t code = 0;
    EXPECT_EQ(Set(67, c.version >= 2 ? 40 : 36, fields, &code), c.result);
    if (c.result < 0) {
      EXPECT_EQ(code, c.code);
    }
    EXPECT_EQ(Raw(kQdmFuncSelectChapter), c.chapterAfter);
    EXPECT_EQ(Raw(kWdmChapterNum), 0u);
  }
}

// Status 67: pages added, read back by entry, deleted one by one; the chapter function goes
// off with the last page.
TEST_F(RecordsPresetsTest, ChapterPagesAreAddedReadAndDeleted) {
  PrepareChapters();
  int32_t code = 0;
  ASSERT_EQ(Set(67, 40, {{0, 2}, {4, 1}, {8, 1}, {20, 5}, {24, 1}}, &code), 0) << code;
  ASSERT_EQ(Set(67, 40, {{0, 2}, {4, 1}, {8, 1}, {20, 10}, {24, 3}, {28, 1}, {36, 12}}, &code), 0) << code;
  EXPECT_EQ(Raw(kWdmChapterNum), 2u);
  EXPECT_EQ(Raw(kQdmFuncSelectChapter), 1u);
  // A page that overlaps the range is the list's to refuse.
  EXPECT_EQ(Set(67, 40, {{0, 2}, {4, 1}, {8, 1}, {20, 11}, {24, 1}}, &code), -1);
  EXPECT_EQ(code, 15);

  std::vector<uint8_t> record;
  ASSERT_EQ(GetChapter(2, 2, &record), 40);
  EXPECT_EQ(RecordU32(record.data(), 4), 1u);
  EXPECT_EQ(RecordU32(record.data(), 12), 2u);
  EXPECT_EQ(RecordU32(record.data(), 20), 10u);
  EXPECT_EQ(RecordU32(record.data(), 24), 3u);
  EXPECT_EQ(RecordU32(record.data(), 28), 1u);
  EXPECT_EQ(RecordU32(record.data(), 36), 12u);
  // Version 0 reads as version 2; version 1 leaves the last page's field as passed.
  ASSERT_EQ(GetChapter(0, 1, &record), 40);
  EXPECT_EQ(RecordU32(record.data(), 20), 5u);
  EXPECT_EQ(RecordU32(record.data(), 24), 1u);
  ASSERT_EQ(GetChapter(1, 2, &record), 36);
  EXPECT_EQ(RecordU32(record.data(), 36), 0xEEEEEEEEu);
  // Entry 0 reads the count and the switch alone.
  ASSERT_EQ(GetChapter(2, 0, &record), 40);
  EXPECT_EQ(RecordU32(record.data(), 12), 2u);
  EXPECT_EQ(RecordU32(record.data(), 20), 0xEEEEEEEEu);
  // An entry past the count.
  EXPECT_EQ(GetChapter(2, 3, &record), -1);
  EXPECT_EQ(KORVDrvGetLastError(handle_), 7);

  // Switch only: off and on again while pages exist.
  ASSERT_EQ(Set(67, 40, {{0, 2}, {4, 0}, {8, 0}}, &code), 0);
  EXPECT_EQ(Raw(kQdmFuncSelectChapter), 0u);
  ASSERT_EQ(Set(67, 40, {{0, 2}, {4, 1}, {8, 0}}, &code), 0);
  EXPECT_EQ(Raw(kQdmFuncSelectChapter), 1u);

  EXPECT_EQ(Set(67, 40, {{0, 2}, {4, 1}, {8, 2}, {16, 3}}, &code), -1);
  ASSERT_EQ(Set(67, 40, {{0, 2}, {4, 1}, {8, 2}, {16, 1}}, &code), 0) << code;
  EXPECT_EQ(Raw(kWdmChapterNum), 1u);
  EXPECT_EQ(Raw(kQdmFuncSelectChapter), 1u);
  ASSERT_EQ(Set(67, 40, {{0, 2}, {4, 1}, {8, 2}, {16, 1}}, &code), 0) << code;
  EXPECT_EQ(Raw(kWdmChapterNum), 0u);
  EXPECT_EQ(Raw(kQdmFuncSelectChapter), 0u);

  // Clearing the list turns the function off too.
  ASSERT_EQ(Set(67, 40, {{0, 2}, {4, 1}, {8, 1}, {20, 7}, {24, 1}}, &code), 0) << code;
  ASSERT_EQ(Set(67, 40, {{0, 2}, {4, 1}, {8, 3}}, &code), 0) << code;
  EXPECT_EQ(Raw(kWdmChapterNum), 0u);
  EXPECT_EQ(Raw(kQdmFuncSelectChapter), 0u);
}

// Status 67 GET: the version chooses size and level (version 0 is version 2).
TEST_F(RecordsPresetsTest, AChapterRecordVersionNeedsItsLevel) {
  struct Case {
    int32_t level, version, result, code;
  };
  const Case cases[] = {{14, 1, 36, 0}, {14, 2, -1, 6}, {14, 0, -1, 6}, {15, 2, 40, 0}, {15, 0, 40, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << "/" << c.version);
    ApiSetLevel(c.level);
    EXPECT_EQ(KORVDrvGetStatus(handle_, 67, nullptr, c.version), c.result);
    std::vector<uint8_t> record;
    EXPECT_EQ(GetChapter(c.version, 0, &record), c.result);
    if (c.result < 0) {
      EXPECT_EQ(KORVDrvGetLastError(handle_), c.code);
    }
  }
}

// After each refused set of these records every status GET and the current DEVMODE read as
// before (what the handlers wrote before refusing is rolled back with the DEVMODE, the work
// settings and the chapter rows).
TEST_F(RecordsPresetsTest, ARefusedSetLosesNothing) {
  PrepareChapters();
  StorePresets(u"20");
  int32_t code = 0;
  // A chapter page and toner saving on, so there is something to lose.
  g_capabilities = {{274, 1}, {275, 3}};
  ASSERT_EQ(Set(67, 40, {{0, 2}, {4, 1}, {8, 1}, {20, 5}, {24, 1}}, &code), 0) << code;
  ASSERT_EQ(Set(264, 32, {{0, 1}, {4, 3}, {28, 1}}, &code), 0) << code;
  SetSettingRaw(ctx_, kQdmFuncSelectDuplex, 0);
  auto snapshot = [this] {
    std::vector<uint8_t> all(KORVDRV_DEVMODE_BYTES, 0);
    EXPECT_EQ(KORVDrvGetDevmode(handle_, KORVDRV_DEVMODE_CURRENT, all.data()), KORVDRV_DEVMODE_BYTES);
    for (int32_t id = 1; id <= 270; ++id) {
      const int32_t size = KORVDrvGetStatus(handle_, id, nullptr, 0);
      if (size <= 0) continue;
      std::vector<uint8_t> record(static_cast<size_t>(size), 0);
      if (id == 56) PutRecordU32(record.data(), kNumberOffset, 1);
      all.push_back(static_cast<uint8_t>(KORVDrvGetStatus(handle_, id, record.data(), 0)));
      all.insert(all.end(), record.begin(), record.end());
    }
    return all;
  };
  struct Case {
    const char *what;
    uint32_t status;
    size_t bytes;
    Fields fields;
    std::map<uint32_t, int32_t> capabilities;
  };
  const Case cases[] = {
      {"56 number 17", 56, kPresetBytes, {{0, 2}, {kNumberOffset, 17}}, {}},
      {"67 range 10..5", 67, 40, {{0, 2}, {4, 1}, {8, 1}, {20, 10}, {24, 3}, {28, 1}, {36, 5}}, {}},
      {"67 print side 2 without duplex", 67, 40, {{0, 2}, {4, 0}, {8, 1}, {20, 9}, {24, 0}, {28, 1}, {32, 2}}, {}},
      {"67 delete entry 2 of 1", 67, 40, {{0, 2}, {4, 0}, {8, 2}, {16, 2}}, {}},
      {"67 operation 4", 67, 40, {{0, 2}, {4, 0}, {8, 4}}, {}},
      {"262 a user macro not offered", 262, 32, {{0, 1}, {12, 40}, {28, 1}}, {}},
      {"264 not offered", 264, 32, {{0, 1}, {28, 0}}, {{274, 0}}},
      {"264 without user macro 160", 264, 32, {{0, 1}, {4, 5}, {28, 1}}, {{274, 2}, {275, 3}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    g_capabilities = {{274, 1}, {275, 3}};
    const std::vector<uint8_t> before = snapshot();
    g_capabilities = c.capabilities;
    EXPECT_EQ(Set(c.status, c.bytes, c.fields, &code), -1);
    g_capabilities = {{274, 1}, {275, 3}};
    EXPECT_TRUE(before == snapshot());
    EXPECT_EQ(Raw(kWdmChapterNum), 1u);
  }
}
