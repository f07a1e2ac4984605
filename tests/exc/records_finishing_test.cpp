// The finishing and cover records through KORVDrvSetStatus and KORVDrvGetStatus on the sample
// printer, its model given the anti-copy ranges and the back-cover type: the page stamps'
// flags, font and versions, the anti-copy pattern's modes and positions, the covers' duplex
// and hidden-type refusals, folding's variants.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "api_handles.h"
#include "api_state.h"
#include "cap_dispatch.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "model/description_cache.h"
#include "printer_fixture.h"
#include "records_fixture.h"
#include "propagation.h"
#include "record_access.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "status_engine.h"
#include "status_records.h"

namespace {

// The anti-copy font size, angle and line pitch as numbers; the back-cover type as a list.
const char kFinishingFeatures[] =
    "\n*OpenUI *QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_SIZE: Numeric\n*NumericValue: \"1 24 8 72 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_ANGLE: Numeric\n*NumericValue: \"1 0 0 90 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_SPACE: Numeric\n*NumericValue: \"1 10 5 50 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_RADIOLIST_20: PickOne\n*DefaultQPD_RADIOLIST_20: IDC_BACKCOVER_RADIO_NOPRINT\n"
    "*QPD_RADIOLIST_20 IDC_BACKCOVER_RADIO_NOPRINT: \"\"\n*QPD_RADIOLIST_20 IDC_BACKCOVER_RADIO_SPRINT: \"\"\n"
    "*QPD_RADIOLIST_20 IDC_BACKCOVER_RADIO_DPRINT: \"\"\n*CloseUI\n";
// The rules hiding back-cover type 3.
const char kHiddenBackItem[] = "*Item 5=BackOptions: { IDC_BACKCOVER_RADIO_DPRINT NULL Always NULL }\n";
const char kHiddenBackRow[] = "    QPD_RADIOLIST_20 NULL NULL BackOptions NULL NULL NULL NULL\n";

using Fields = std::vector<std::pair<size_t, uint32_t>>;

// The value check for settings no model describes: every value passes but those named here.
std::set<DWORD> g_refused;
int CheckAllButRefused(DWORD id, ULONGLONG, DriverContext *) { return g_refused.count(id) != 0 ? 0 : 1; }
// Capability answers the engine's query gives inside a call (others go to CapDispatch).
std::vector<std::pair<int32_t, int32_t>> g_capAnswers;
int32_t ScriptedCapability(int32_t handle, int32_t capabilityId, void *buffer) {
  for (const auto &answer : g_capAnswers) {
    if (answer.first == capabilityId) return answer.second;
  }
  return CapDispatch(handle, capabilityId, buffer);
}

// The settings as the APPLY left them, taken before the change is carried to the others (the
// re-merge puts back the defaults of settings the sample's model does not describe).
std::vector<DWORD> g_watched;
std::vector<ULONGLONG> g_afterApply;
std::vector<ULONGLONG> g_afterPropagate;
BOOL CaptureThenPropagate(StatusTableSpan table, int32_t handle, const StatusDescriptor *row, const void *record,
                          uint8_t *bitmap, uint32_t bitmapBytes) {
  ApiHandleLock lock(handle);
  g_afterApply.clear();
  for (DWORD id : g_watched) g_afterApply.push_back(GetSettingRaw(lock.context(), id, nullptr));
  const BOOL carried = StatusPropagateChange(table, handle, row, record, bitmap, bitmapBytes);
  g_afterPropagate.clear();
  for (DWORD id : g_watched) g_afterPropagate.push_back(GetSettingRaw(lock.context(), id, nullptr));
  return carried;
}

class RecordsFinishingTest : public korvtest::RecordsTest {
 protected:
  void SetUp() override {
    korvtest::SamplePrinterTest::SetUp();
    ResetStatusEngineHooks();
    GetStatusEngineHooks()->queryCapability = ScriptedCapability;
    GetStatusEngineHooks()->propagateChange = CaptureThenPropagate;
    g_watched.clear();
    g_afterApply.clear();
    GetStatusEngineHooks()->isSettingOffered = [](DriverContext *, uint32_t) -> BOOL { return TRUE; };
    GetStatusEngineHooks()->checkValue = CheckAllButRefused;
    g_refused.clear();
    g_capAnswers.clear();
    ApiSetDriverLevel(API_LEVEL_MAX);
    Enable(Model());
  }
  void TearDown() override {
    guard_.reset();
    ResetStatusEngineHooks();
    FreeDescriptionCache();
    ApiSetLevel(API_LEVEL_LOAD_CURRENT);
    korvtest::SamplePrinterTest::TearDown();
  }
  // The sample's model with these records' features; `hideBackType3` adds the rule hiding
  // back-cover type 3.
  static std::string Model(bool hideBackType3 = false) {
    std::string model = SampleModel();
    const std::string judge1 = "*Judge 1=NoDuplexUnit:";
    model = Edited(model, judge1, std::string(kFinishingFeatures) + "\n" + judge1);
    if (hideBackType3) {
      const std::string judge22 =
          "*Judge 22=FinisherOut: NoFinisher && (QPD_IDC_PRESET_CHOICE_OUTPUT == IDS_OUTPUT_FINISHERSHIFT)";
      model = Edited(model, judge22, judge22 + "\n*Judge 23=Always: QPD_OptionDuplex == 1");
      const std::string item4 = "*Item 4=NupOptions: { IDS_NUP_16IN1 NULL SmallPaper NULL }\n";
      model = Edited(model, item4, item4 + kHiddenBackItem);
      const std::string exclusive = "*Exclusive: {\n";
      model = Edited(model, exclusive, exclusive + kHiddenBackRow);
    }
    return model;
  }
  void Enable(const std::string &model) {
    EnableModel(model);
  }
  ULONGLONG Raw(DWORD id) { return GetSettingRaw(ctx_, id, nullptr); }
  std::string Text(DWORD id) {
    SettingItem *item = nullptr;
    const ULONGLONG at = GetSettingRaw(ctx_, id, &item);
    if (item == nullptr || at == 0) return "";
    const char *text = reinterpret_cast<const char *>(static_cast<UINT_PTR>(at));
    return std::string(text, strnlen(text, ITEM_SIZE(item)));
  }
  std::vector<BYTE> Devmode() const {
    return std::vector<BYTE>(ctx_->settings->bytes, ctx_->settings->bytes + KORV_DEVMODE_TOTAL_SIZE);
  }
  int32_t Set(uint32_t status, std::vector<uint8_t> *record, int32_t *code) {
    std::array<uint8_t, 64> bitmap{};
    const int32_t result = KORVDrvSetStatus(handle_, status, record->data(), bitmap.data(), 0);
    *code = KORVDrvGetLastError(handle_);
    return result;
  }
  static std::vector<uint8_t> Record(size_t bytes, uint32_t version, const Fields &fields) {
    std::vector<uint8_t> record(bytes, 0);
    PutRecordU32(record.data(), 0, version);
    for (const auto &field : fields) PutRecordU32(record.data(), field.first, field.second);
    return record;
  }
  static void PutText(std::vector<uint8_t> *record, size_t offset, size_t n, const char *text) {
    PutRecordText(record->data(), offset, n, text);
  }

  // Status 47 with the given flags, font "Korv Sans" size 12, each position 1 and form 1,
  // the text "Draft" with form 2 and the order 1.
  static std::vector<uint8_t> Stamps(uint32_t version, uint32_t flags) {
    std::vector<uint8_t> record =
        Record(version >= 2 ? 108 : 104, version,
               {{4, flags}, {40, 12}, {44, 1}, {48, 1}, {52, 1}, {56, 1}, {60, 1}, {64, 2}});
    if (version >= 2) PutRecordU32(record.data(), 104, 1);
    PutText(&record, 8, 32, "Korv Sans");
    PutText(&record, 68, 36, "Draft");
    return record;
  }
  // Status 55 mode 2/3 with text "COPY", font "Korv Sans" 24, angle 45, the given position.
  static std::vector<uint8_t> Guard(uint32_t mode, uint32_t position) {
    std::vector<uint8_t> record = Record(172, 1,
                                         {{4, mode}, {8, 1}, {12, 2}, {16, 0}, {20, 1}, {124, 24}, {128, 1},
                                          {132, 45}, {136, position}, {140, 10}, {144, 1}, {148, 3}});
    PutText(&record, 24, 65, "COPY");
    PutText(&record, 89, 35, "Korv Sans");
    return record;
  }
};

}  // namespace

// The flags keep their low three bits (written back into the caller's record) and switch the
// stamps; no flag leaves the font, size and order; only a version-2 record writes the order.
TEST_F(RecordsFinishingTest, StampFlagsSwitchTheStampsAndOnlyVersionTwoWritesTheOrder) {
  g_capAnswers = {{79, 1}};
  struct Case {
    const char *what;
    uint32_t version;
    uint32_t flags;
    uint32_t flagsAfter;
    ULONGLONG date, page, text;
    bool fontWritten;
    bool orderWritten;
  };
  const Case cases[] = {
      {"text only, other bits ignored", 2, 0x0C, 4, 0, 0, 1, true, true},
      {"all three", 2, 0x7, 7, 1, 1, 1, true, true},
      {"none", 2, 0, 0, 0, 0, 0, false, false},
      {"version 1", 1, 0x3, 3, 1, 1, 0, true, false},
      {"version 0 acts as 1", 0, 0x1, 1, 1, 0, 0, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (DWORD id : {kQdmHFFuncSelectDate, kQdmHFFuncSelectPage, kQdmHFFuncSelectString}) SetSettingRaw(ctx_, id, 1);
    SetSettingRaw(ctx_, kQdmHFFontPoint, 30);
    SetSettingRaw(ctx_, kQdmHFFuncSelectOrder, 0);
    const std::string fontBefore = Text(kQdmHFFontName);
    std::vector<uint8_t> record = Stamps(c.version, c.flags);
    int32_t code = 0;
    ASSERT_GE(Set(47, &record, &code), 0) << code;
    EXPECT_EQ(RecordU32(record.data(), 4), c.flagsAfter);
    EXPECT_EQ(Raw(kQdmHFFuncSelectDate), c.date);
    EXPECT_EQ(Raw(kQdmHFFuncSelectPage), c.page);
    EXPECT_EQ(Raw(kQdmHFFuncSelectString), c.text);
    EXPECT_EQ(Raw(kQdmHFFontPoint), c.fontWritten ? 12u : 30u);
    EXPECT_EQ(Text(kQdmHFFontName), c.fontWritten ? std::string("Korv Sans") : fontBefore);
    EXPECT_EQ(Raw(kQdmHFFuncSelectOrder), c.orderWritten ? 1u : 0u);
    if (c.text != 0) {
      EXPECT_EQ(Text(kQdmHFString), "Draft");
      EXPECT_EQ(Raw(kQdmHFStrForm), 2u);
    }
  }
}

// The font must be installed by its exact name (8 otherwise); an empty font, a font or text
// field without its NUL, an empty text of form 2, a position the check refuses: 7.
TEST_F(RecordsFinishingTest, StampFontsAndTextsAreChecked) {
  struct Case {
    const char *what;
    const char *font;
    bool fontWithoutNul;
    bool textWithoutNul;
    const char *text;
    DWORD refused;
    int32_t result;
    int32_t code;
  };
  const Case cases[] = {
      {"installed", "Korv Serif", false, false, "Draft", 0, 0, 0},
      {"wrong case", "korv serif", false, false, "Draft", 0, -1, KORVDRV_ERR_FONT_MISSING},
      {"empty font", "", false, false, "Draft", 0, -1, KORVDRV_ERR_SET_REFUSED},
      {"font without NUL", "Korv Serif", true, false, "Draft", 0, -1, KORVDRV_ERR_SET_REFUSED},
      {"text without NUL", "Korv Serif", false, true, "Draft", 0, -1, KORVDRV_ERR_SET_REFUSED},
      {"empty text", "Korv Serif", false, false, "", 0, -1, KORVDRV_ERR_SET_REFUSED},
      // The field takes 35 characters, the setting 32: the cut text is not kept.
      {"text longer than the setting", "Korv Serif", false, false, "0123456789012345678901234567890123", 0, -1,
       KORVDRV_ERR_SET_REFUSED},
      {"text as long as the setting", "Korv Serif", false, false, "01234567890123456789012345678901", 0, 0, 0},
      {"text position refused", "Korv Serif", false, false, "Draft", kQdmHFStrPosi, -1, KORVDRV_ERR_SET_REFUSED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    g_refused = {};
    if (c.refused != 0) g_refused.insert(c.refused);
    SetSettingRaw(ctx_, kQdmHFFuncSelectString, 0);
    std::vector<uint8_t> record = Stamps(2, 0x4);
    PutText(&record, 8, 32, c.font);
    PutText(&record, 68, 36, c.text);
    if (c.fontWithoutNul) std::memset(record.data() + 8, 'K', 32);
    if (c.textWithoutNul) std::memset(record.data() + 68, 'D', 36);
    int32_t code = 0;
    EXPECT_EQ(Set(47, &record, &code), c.result);
    // A set that is kept leaves the last error as the call before left it.
    if (c.result == -1) {
      EXPECT_EQ(code, c.code);
    }
    EXPECT_EQ(Raw(kQdmHFFuncSelectString), c.result == 0 ? 1u : 0u);
    if (c.result == 0) {
      EXPECT_EQ(Text(kQdmHFString), c.text);
    }
  }
}

// A GET sizes the record by the version asked (0 answers as version 2) and needs its level;
// the order reads 103 only while capability 79 answers.
TEST_F(RecordsFinishingTest, StampGetsFollowTheVersionAskedAndItsLevel) {
  SetSettingRaw(ctx_, kQdmHFFuncSelectPage, 1);
  SetSettingRaw(ctx_, kQdmHFPagePosi, 3);
  SetSettingRaw(ctx_, kQdmHFFuncSelectOrder, 1);
  struct Case {
    int32_t level;
    int32_t version;
    int32_t cap79;
    int32_t result;
    int32_t code;
    uint32_t order;
  };
  const Case cases[] = {{9, 2, 1, -1, KORVDRV_ERR_VERSION_LEVEL, 0}, {8, 1, 1, 104, 0, 0xEEEEEEEE},
                        {10, 2, 1, 108, 0, 1},  {16, 0, 1, 108, 0, 1},
                        {16, 2, 0, 108, 0, 0},  {7, 1, 1, -1, -1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " version " << c.version << " cap " << c.cap79);
    g_capAnswers = {{79, c.cap79}};
    ApiSetLevel(c.level);
    EXPECT_EQ(KORVDrvGetStatus(handle_, 47, nullptr, c.version), c.result);
    std::vector<uint8_t> record(108, 0xEE);
    EXPECT_EQ(KORVDrvGetStatus(handle_, 47, record.data(), c.version), c.result);
    if (c.code >= 0 && c.result == -1) {
      EXPECT_EQ(KORVDrvGetLastError(handle_), c.code);
    }
    if (c.result > 0) {
      EXPECT_EQ(RecordU32(record.data(), 0), c.version == 0 ? 2u : static_cast<uint32_t>(c.version));
      EXPECT_EQ(RecordU32(record.data(), 4), 2u);
      EXPECT_EQ(RecordU32(record.data(), 52), 3u);
      EXPECT_EQ(RecordU32(record.data(), 104), c.order);
    }
    ApiSetLevel(API_LEVEL_MAX);
  }
}

// Mode 1 turns the copy guard on with an empty text and reads nothing else (a text and font
// without NUL pass); mode 0 turns the pattern off.
TEST_F(RecordsFinishingTest, CopyGuardWithoutTextReadsNoOtherField) {
  std::vector<uint8_t> record = Record(172, 1, {{4, 1}, {148, 4}, {124, 999}});
  std::memset(record.data() + 24, 'X', 65 + 35);
  int32_t code = 0;
  ASSERT_EQ(Set(55, &record, &code), 0) << code;
  EXPECT_EQ(Raw(kQdmFuncSelectCopyProtect), 1u);
  EXPECT_EQ(Raw(kQdmCopyProtectFuncSelectCopyGuard), 1u);
  EXPECT_EQ(Text(kQdmCopyProtectChar), "");
  g_capAnswers = {{84, 1}};
  std::vector<uint8_t> back(172, 0xEE);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 55, back.data(), 1), 172);
  EXPECT_EQ(RecordU32(back.data(), 4), 1u);
  EXPECT_EQ(back[24], 0);
  record = Record(172, 1, {{4, 0}});
  ASSERT_EQ(Set(55, &record, &code), 0) << code;
  EXPECT_EQ(Raw(kQdmFuncSelectCopyProtect), 0u);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 55, back.data(), 1), 172);
  EXPECT_EQ(RecordU32(back.data(), 4), 0u);
}

// Position 64 repeats the text (519 on, 523 kept); position 0 keeps the angle, another valid
// position writes it as 0; GET reads the record back.
TEST_F(RecordsFinishingTest, CopyProtectPositionsDecideRepeatAndAngle) {
  g_capAnswers = {{84, 1}};
  struct Case {
    uint32_t mode;
    uint32_t position;
    ULONGLONG repeat, posi, angle;
  };
  const Case cases[] = {{3, 64, 1, 7, 45}, {3, 0, 0, 0, 45}, {3, 2, 0, 2, 0}, {2, 64, 1, 7, 45}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " position " << c.position);
    SetSettingRaw(ctx_, kQdmCopyProtectPosi, 7);
    SetSettingRaw(ctx_, kQdmCopyProtectAngle, 30);
    std::vector<uint8_t> record = Guard(c.mode, c.position);
    int32_t code = 0;
    ASSERT_EQ(Set(55, &record, &code), 0) << code;
    EXPECT_EQ(Raw(kQdmCopyProtectFuncSelectRepeat), c.repeat);
    EXPECT_EQ(Raw(kQdmCopyProtectPosi), c.posi);
    EXPECT_EQ(Raw(kQdmCopyProtectAngle), c.angle);
    EXPECT_EQ(Raw(kQdmCopyProtectFuncSelectCopyGuard), c.mode == 3 ? 1u : 0u);
    EXPECT_EQ(Raw(kQdmCopyProtectFuncSelectOutline), 1u);
    EXPECT_EQ(Text(kQdmCopyProtectChar), "COPY");
    EXPECT_EQ(Text(kQdmCopyProtectFontName), "Korv Sans");
    std::vector<uint8_t> back(172, 0xEE);
    ASSERT_EQ(KORVDrvGetStatus(handle_, 55, back.data(), 1), 172);
    EXPECT_EQ(RecordU32(back.data(), 4), c.mode);
    EXPECT_EQ(RecordU32(back.data(), 136), c.position == 64 ? 64u : c.position);
    EXPECT_EQ(RecordU32(back.data(), 132), static_cast<uint32_t>(c.angle));
    EXPECT_EQ(RecordU32(back.data(), 148), 3u);
    EXPECT_STREQ(reinterpret_cast<const char *>(back.data() + 24), "COPY");
    EXPECT_STREQ(reinterpret_cast<const char *>(back.data() + 89), "Korv Sans");
  }
  // The GET is behind capability 84.
  g_capAnswers = {{84, 0}};
  EXPECT_EQ(KORVDrvGetStatus(handle_, 55, nullptr, 1), -1);
}

// Refusals of modes 2 and 3 leave the DEVMODE as it was; an empty text passes APPLY but not
// VERIFY and is rolled back with 7.
TEST_F(RecordsFinishingTest, CopyProtectRefusalsAreRolledBack) {
  struct Case {
    const char *what;
    uint32_t mode;
    Fields fields;
    const char *text;
    const char *font;
    int32_t code;
    DWORD refused = 0;
  };
  const Case cases[] = {
      {"empty text fails VERIFY", 2, {}, "", "Korv Sans", KORVDRV_ERR_SET_REFUSED},
      {"frame 4", 2, {{148, 4}}, "COPY", "Korv Sans", KORVDRV_ERR_SET_REFUSED},
      {"mode 4", 4, {}, "COPY", "Korv Sans", KORVDRV_ERR_SET_REFUSED},
      {"font not installed", 3, {}, "COPY", "Korv Gothic", KORVDRV_ERR_FONT_MISSING},
      {"font size above the range", 3, {{124, 73}}, "COPY", "Korv Sans", KORVDRV_ERR_SET_REFUSED},
      {"font size below the range", 3, {{124, 7}}, "COPY", "Korv Sans", KORVDRV_ERR_SET_REFUSED},
      {"angle at position 0 above the range", 3, {{136, 0}, {132, 91}}, "COPY", "Korv Sans", KORVDRV_ERR_SET_REFUSED},
      {"line pitch when repeated", 3, {{140, 51}}, "COPY", "Korv Sans", KORVDRV_ERR_SET_REFUSED},
      {"reversed 2 when repeated", 3, {{144, 2}}, "COPY", "Korv Sans", KORVDRV_ERR_SET_REFUSED},
      {"switched pattern 2 in mode 2", 2, {{20, 2}}, "COPY", "Korv Sans", KORVDRV_ERR_SET_REFUSED},
      {"colour refused in mode 2", 2, {}, "COPY", "Korv Sans", KORVDRV_ERR_SET_REFUSED, kQdmCopyProtectColor},
      {"mask refused in mode 2", 2, {{16, 5}}, "COPY", "Korv Sans", KORVDRV_ERR_SET_REFUSED, kQdmCopyProtectTileMask},
      {"position refused", 3, {{136, 2}}, "COPY", "Korv Sans", KORVDRV_ERR_SET_REFUSED, kQdmCopyProtectPosi},
      {"font style refused", 3, {}, "COPY", "Korv Sans", KORVDRV_ERR_SET_REFUSED, kQdmCopyProtectFontStyle},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    g_refused = {};
    if (c.refused != 0) g_refused.insert(c.refused);
    SetSettingRaw(ctx_, kQdmFuncSelectCopyProtect, 0);
    const std::vector<BYTE> before = Devmode();
    std::vector<uint8_t> record = Guard(c.mode, 64);
    for (const auto &field : c.fields) PutRecordU32(record.data(), field.first, field.second);
    PutText(&record, 24, 65, c.text);
    PutText(&record, 89, 35, c.font);
    g_watched = {kQdmFuncSelectCopyProtect};
    g_afterApply.clear();
    int32_t code = 0;
    EXPECT_EQ(Set(55, &record, &code), -1);
    EXPECT_EQ(code, c.code);
    // Only the empty text gets past the APPLY (and so to the change's propagation).
    EXPECT_EQ(g_afterApply.empty(), c.text[0] != 0);
    EXPECT_EQ(Raw(kQdmFuncSelectCopyProtect), 0u);
    EXPECT_TRUE(Devmode() == before);
  }
  // Outside its mode a field is not looked at: the colour, mask and switched pattern of mode
  // 3, the line pitch of a fixed position.
  g_refused = {kQdmCopyProtectColor, kQdmCopyProtectTileMask};
  for (const Fields &fields : {Fields{{20, 2}, {16, 5}}, Fields{{136, 2}, {140, 51}}}) {
    std::vector<uint8_t> record = Guard(3, 64);
    for (const auto &field : fields) PutRecordU32(record.data(), field.first, field.second);
    int32_t code = 0;
    EXPECT_EQ(Set(55, &record, &code), 0) << code;
  }
}

// The back cover: a type no mode names leaves offset 4; mode 3 needs duplex and a visible
// type 3 (15 otherwise, the DEVMODE as before); the reverse cover has types 1 and 2.
TEST_F(RecordsFinishingTest, CoversCheckTheirModesDuplexAndHiddenType) {
  SetSettingRaw(ctx_, kQdmFuncSelectBack, 1);
  SetSettingRaw(ctx_, kQdmBackCoverType, 1);
  SetSettingRaw(ctx_, kQdmBackCoverInputTray, 4);
  std::vector<uint8_t> got = Record(32, 1, {{4, 77}});
  ASSERT_EQ(KORVDrvGetStatus(handle_, 64, got.data(), 1), 32);
  EXPECT_EQ(RecordU32(got.data(), 4), 77u);
  EXPECT_EQ(RecordU32(got.data(), 8), 4u);

  struct Case {
    const char *what;
    bool hideType3;
    uint32_t status;
    uint32_t mode;
    ULONGLONG duplex;
    int32_t result;
    int32_t code;
    ULONGLONG type;
  };
  const Case cases[] = {
      {"back mode 3 without duplex", false, 64, 3, 0, -1, KORVDRV_ERR_COMBINATION, 0},
      {"back mode 3 hidden type", true, 64, 3, 1, -1, KORVDRV_ERR_COMBINATION, 0},
      {"back mode 3", false, 64, 3, 1, 0, 0, 3},
      {"back mode 2 hidden type 3", true, 64, 2, 0, 0, 0, 2},
      {"back mode 1", false, 64, 1, 0, 0, 0, 0},
      {"back mode 4", false, 64, 4, 1, -1, KORVDRV_ERR_SET_REFUSED, 0},
      {"reverse mode 2", false, 65, 2, 0, 0, 0, 2},
      {"reverse mode 1", false, 65, 1, 0, 0, 0, 1},
      {"reverse mode 3", false, 65, 3, 1, -1, KORVDRV_ERR_SET_REFUSED, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Enable(Model(c.hideType3));
    const DWORD function = c.status == 64 ? kQdmFuncSelectBack : kQdmFuncSelectReverseCover;
    const DWORD type = c.status == 64 ? kQdmBackCoverType : kQdmReverseCoverType;
    const DWORD tray = c.status == 64 ? kQdmBackCoverInputTray : kQdmReverseCoverInputTray;
    SetSettingRaw(ctx_, kQdmFuncSelectDuplex, c.duplex);
    SetSettingRaw(ctx_, function, 0);
    SetSettingRaw(ctx_, type, 9);
    const std::vector<BYTE> before = Devmode();
    std::vector<uint8_t> record = Record(32, 1, {{4, c.mode}, {8, 2}});
    int32_t code = 0;
    EXPECT_EQ(Set(c.status, &record, &code), c.result);
    EXPECT_EQ(code, c.code);
    if (c.result == 0) {
      EXPECT_EQ(Raw(function), 1u);
      EXPECT_EQ(Raw(type), c.type);
      EXPECT_EQ(Raw(tray), 2u);
      std::vector<uint8_t> back(32, 0);
      ASSERT_EQ(KORVDrvGetStatus(handle_, c.status, back.data(), 1), 32);
      EXPECT_EQ(RecordU32(back.data(), 4), c.mode);
    } else {
      EXPECT_TRUE(Devmode() == before);
    }
  }
  // A tray the check refuses, and mode 0.
  g_refused = {kQdmReverseCoverInputTray};
  std::vector<uint8_t> record = Record(32, 1, {{4, 1}, {8, 2}});
  int32_t code = 0;
  EXPECT_EQ(Set(65, &record, &code), -1);
  SetSettingRaw(ctx_, kQdmFuncSelectReverseCover, 1);
  record = Record(32, 1, {{4, 0}});
  EXPECT_EQ(Set(65, &record, &code), 0);
  EXPECT_EQ(Raw(kQdmFuncSelectReverseCover), 0u);
}

// Types 5, 6 and 7 write their variant's setting, others ignore offset 8; 255 turns folding
// off and keeps the type; a refused value writes nothing. (The sample's model describes none
// of these settings, so the re-merge after the APPLY puts their defaults back: the writes are
// read as the APPLY left them.)
TEST_F(RecordsFinishingTest, FoldingWritesTheVariantOfItsType) {
  g_watched = {kQdmFunc2SelectFolding, kQdmFoldingType, kQdmFoldingLongFanType, kQdmFoldingCustomType,
               kQdmFoldingProgramType, kQdmFunc2SelectFoldingPunch, kQdmFunc2SelectFoldingCorner};
  struct Case {
    uint32_t type;
    uint32_t flags;
    DWORD refused;
    int32_t result;
    std::vector<ULONGLONG> written;  // as g_watched
  };
  const Case cases[] = {
      {5, 1, 0, 0, {1, 5, 6, 0, 0, 1, 0}},
      {6, 2, 0, 0, {1, 6, 0, 6, 0, 0, 1}},
      {7, 3, 0, 0, {1, 7, 0, 0, 6, 1, 1}},
      {3, 0, 0, 0, {1, 3, 0, 0, 0, 0, 0}},
      {3, 0, kQdmFoldingLongFanType, 0, {1, 3, 0, 0, 0, 0, 0}},
      {255, 3, kQdmFoldingType, 0, {0, 2, 0, 0, 0, 0, 0}},
      {5, 0, kQdmFoldingLongFanType, -1, {}},
      {6, 0, kQdmFoldingType, -1, {}},
      {3, 1, kQdmFunc2SelectFoldingPunch, -1, {}},
      {3, 2, kQdmFunc2SelectFoldingCorner, -1, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " refused " << c.refused);
    g_refused = {};
    if (c.refused != 0) g_refused.insert(c.refused);
    for (DWORD id : g_watched) SetSettingRaw(ctx_, id, 0);
    SetSettingRaw(ctx_, kQdmFoldingType, 2);
    const std::vector<BYTE> before = Devmode();
    g_afterApply.clear();
    std::vector<uint8_t> record = Record(32, 1, {{4, c.type}, {8, 6}, {12, c.flags}});
    int32_t code = 0;
    EXPECT_EQ(Set(79, &record, &code), c.result) << code;
    if (c.result == 0) {
      EXPECT_EQ(g_afterApply, c.written);
    } else {
      EXPECT_EQ(code, KORVDRV_ERR_SET_REFUSED);
      EXPECT_TRUE(Devmode() == before);
    }
  }
}

// GET: the type while folding is on (else 255), the variant of types 5-7 (else 0), the flags.
TEST_F(RecordsFinishingTest, FoldingGetReadsTypeVariantAndFlags) {
  struct Case {
    ULONGLONG folding, type, punch, corner;
    uint32_t shownType, variant, flags;
  };
  const Case cases[] = {{1, 5, 1, 0, 5, 11, 1}, {1, 6, 0, 1, 6, 12, 2}, {1, 7, 1, 1, 7, 13, 3},
                        {1, 3, 0, 0, 3, 0, 0},  {0, 6, 1, 0, 255, 0, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " on " << c.folding);
    SetSettingRaw(ctx_, kQdmFunc2SelectFolding, c.folding);
    SetSettingRaw(ctx_, kQdmFoldingType, c.type);
    SetSettingRaw(ctx_, kQdmFoldingLongFanType, 11);
    SetSettingRaw(ctx_, kQdmFoldingCustomType, 12);
    SetSettingRaw(ctx_, kQdmFoldingProgramType, 13);
    SetSettingRaw(ctx_, kQdmFunc2SelectFoldingPunch, c.punch);
    SetSettingRaw(ctx_, kQdmFunc2SelectFoldingCorner, c.corner);
    std::vector<uint8_t> back(32, 0xEE);
    ASSERT_EQ(KORVDrvGetStatus(handle_, 79, back.data(), 1), 32);
    EXPECT_EQ(RecordU32(back.data(), 4), c.shownType);
    EXPECT_EQ(RecordU32(back.data(), 8), c.variant);
    EXPECT_EQ(RecordU32(back.data(), 12), c.flags);
  }
}
