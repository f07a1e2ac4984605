// The switch and mode records of ids 38 to 269 through KORVDrvSetStatus and KORVDrvGetStatus
// on the sample printer, its model given the margin, manual-tray orientation, load-share and
// cover-media features: the switch that turns a function off, the margin gate, the creep
// margins in 0.1 mm, the load-share table with capability 93, index rotation on its media.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "api_handles.h"
#include "api_state.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "model/description_cache.h"
#include "printer_fixture.h"
#include "records_fixture.h"
#include "record_access.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings_block.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "status_engine.h"
#include "status_records.h"

namespace {

const char kMarginFeature[] =
    "*OpenUI *QPD_IDC_FINISH_CHOICE_MARGIN: Boolean\n*DefaultQPD_IDC_FINISH_CHOICE_MARGIN: False\n*CloseUI\n";
const char kOtherFeatures[] =
    "*OpenUI *QPD_IDC_ORIENTATION_CHOICE_ORIENTATION: Boolean\n"
    "*DefaultQPD_IDC_ORIENTATION_CHOICE_ORIENTATION: False\n*CloseUI\n"
    "*OpenUI *QPD_RADIOLIST_23: PickOne\n*DefaultQPD_RADIOLIST_23: IDC_ORIENTATION_RADIO_PORTRAIT\n"
    "*QPD_RADIOLIST_23 IDC_ORIENTATION_RADIO_PORTRAIT: \"\"\n*QPD_RADIOLIST_23 IDC_ORIENTATION_RADIO_LANDSCAPE: \"\"\n"
    "*CloseUI\n"
    "*OpenUI *QPD_RADIOLIST_18: PickOne\n*DefaultQPD_RADIOLIST_18: IDC_COMMAND_RADIO_AUTO32\n"
    "*QPD_RADIOLIST_18 IDC_COMMAND_RADIO_AUTO32: \"\"\n*QPD_RADIOLIST_18 IDC_COMMAND_RADIO_PRINTER32: \"\"\n"
    "*QPD_RADIOLIST_18 IDC_COMMAND_RADIO_DRIVER32: \"\"\n*QPD_RADIOLIST_18 IDC_COMMAND_RADIO_AUTO16: \"\"\n"
    "*QPD_RADIOLIST_18 IDC_COMMAND_RADIO_PRINTER16: \"\"\n*QPD_RADIOLIST_18 IDC_COMMAND_RADIO_DRIVER16: \"\"\n"
    "*CloseUI\n"
    "*OpenUI *QPD_IDC_COVER_CHOICE_MEDIATYPE: PickOne\n*DefaultQPD_IDC_COVER_CHOICE_MEDIATYPE: IDS_MEDIATYPE_NORMAL\n"
    "*QPD_IDC_COVER_CHOICE_MEDIATYPE IDS_MEDIATYPE_NORMAL: \"\"\n"
    "*QPD_IDC_COVER_CHOICE_MEDIATYPE IDS_MEDIATYPE_RECYCLED: \"\"\n*CloseUI\n";
// The load-share options the rules allow: raw 0, 16, 1 and 18 (API values 0, 0, 1 and 3);
// raw 17 and 2 are disabled.
const char kShareItem[] =
    "*Item 5=ShareOptions: { IDC_COMMAND_RADIO_AUTO32 NULL NULL NULL IDC_COMMAND_RADIO_AUTO16 NULL NULL NULL\n"
    "    IDC_COMMAND_RADIO_PRINTER32 NULL NULL NULL IDC_COMMAND_RADIO_PRINTER16 Always NULL NULL\n"
    "    IDC_COMMAND_RADIO_DRIVER32 Always NULL NULL IDC_COMMAND_RADIO_DRIVER16 NULL NULL NULL }\n";
const char kShareRow[] = "    QPD_RADIOLIST_18 NULL NULL ShareOptions NULL NULL NULL NULL\n";

constexpr uint32_t kOfferedIndexMedia = 272;

// {offset, value} fields of a record; {setting, raw value} pairs.
using Fields = std::vector<std::pair<size_t, uint32_t>>;
using Settings = std::vector<std::pair<DWORD, ULONGLONG>>;

// The value check of the switch records for settings no model can describe: every value
// passes but those of the settings named here.
std::set<DWORD> g_refusedSettings;
int CheckAllButRefused(DWORD id, ULONGLONG, DriverContext *) { return g_refusedSettings.count(id) != 0 ? 0 : 1; }

class RecordsSwitchTest : public korvtest::RecordsTest {
 protected:
  void SetUp() override {
    korvtest::SamplePrinterTest::SetUp();
    ResetStatusEngineHooks();
    g_refusedSettings.clear();
    // The load-share table is the process's: each test starts with no row offered.
    LoadShareRow *rows = GetLoadShareTable();
    for (int i = 0; i < LOAD_SHARE_ROWS; ++i) rows[i].offered = 0;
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
  // The sample's model with the features of these records (the margin's only with `margin`)
  // and its rules with the load-share options and `extraRow` in the Exclusive table.
  static std::string Model(bool margin = true, const std::string &extraRow = "") {
    std::string model = SampleModel();
    const std::string judge1 = "*Judge 1=NoDuplexUnit:";
    const std::string features = std::string(margin ? kMarginFeature : "") + kOtherFeatures + "\n";
    model = Edited(model, judge1, features + judge1);
    const std::string judge22 = "*Judge 22=FinisherOut: NoFinisher && (QPD_IDC_PRESET_CHOICE_OUTPUT == IDS_OUTPUT_FINISHERSHIFT)";
    // The sample has its duplex unit: the Judge always holds.
    model = Edited(model, judge22, judge22 + "\n*Judge 23=Always: QPD_OptionDuplex == 1");
    const std::string item4 = "*Item 4=NupOptions: { IDS_NUP_16IN1 NULL SmallPaper NULL }\n";
    model = Edited(model, item4, item4 + kShareItem);
    const std::string exclusive = "*Exclusive: {\n";
    return Edited(model, exclusive, exclusive + kShareRow + extraRow);
  }
  void Enable(const std::string &model) {
    EnableModel(model);
  }
  ULONGLONG Raw(DWORD id) { return GetSettingRaw(ctx_, id, nullptr); }
  static std::vector<uint8_t> Record(const Fields &fields) {
    std::vector<uint8_t> record(STATUS_SINGLE_RECORD_BYTES, 0);
    PutRecordU32(record.data(), 0, 1);
    for (const auto &field : fields) PutRecordU32(record.data(), field.first, field.second);
    return record;
  }
  // A set of a version-1 record with the given {offset, value} fields; the code after it.
  int32_t Set(uint32_t status, const Fields &fields, int32_t *code) {
    std::vector<uint8_t> record = Record(fields);
    std::array<uint8_t, 64> bitmap{};
    const int32_t result = KORVDrvSetStatus(handle_, status, record.data(), bitmap.data(), 0);
    *code = KORVDrvGetLastError(handle_);
    return result;
  }
  // The record a GET fills over a record of 0xEE bytes.
  std::vector<uint8_t> Get(uint32_t status) {
    std::vector<uint8_t> record(STATUS_SINGLE_RECORD_BYTES, 0xEE);
    EXPECT_EQ(KORVDrvGetStatus(handle_, status, record.data(), 1), STATUS_SINGLE_RECORD_BYTES) << status;
    return record;
  }
  std::vector<uint32_t> LoadShareList() {
    const int32_t n = KORVDrvGetCaps(handle_, 93, nullptr);
    std::vector<uint32_t> values(n > 0 ? static_cast<size_t>(n) : 0, 0xEEEEEEEEu);
    if (n > 0) {
      EXPECT_EQ(KORVDrvGetCaps(handle_, 93, values.data()), n);
    }
    return values;
  }
};

}  // namespace

// Each row is a status of the table whose handlers are the family's and whose settings are
// the status's own.
TEST(SwitchRecordRows, EveryRowIsAStatusWithItsOwnSettings) {
  for (const SwitchRecordRow &row : kSwitchRecordRows) {
    SCOPED_TRACE(row.statusId);
    const StatusDescriptor *status = FindStatusDescriptorAt(GeneratedStatusTable(), row.statusId, API_LEVEL_MAX);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->apply, StatusApplySwitchRecord);
    EXPECT_EQ(status->get, StatusGetSwitchRecord);
    std::set<uint32_t> related(status->relatedSettings, status->relatedSettings + STATUS_RELATED_SETTINGS);
    for (const SwitchRecordField &field : row.fields) {
      if (field.settingId != 0) {
        EXPECT_EQ(related.count(field.settingId), 1u) << field.settingId;
      }
    }
    if (row.switchSetting != 0) {
      EXPECT_EQ(related.count(row.switchSetting), 1u);
    }
  }
}

// Status 51: a switch of 0 turns folding off and leaves the fold type; the model cannot
// describe a fold type, so one is refused. GET shows both.
TEST_F(RecordsSwitchTest, FoldingIsTurnedOffWithoutTouchingItsType) {
  // Folding has no feature in any model: the engine's offered test is answered for it.
  GetStatusEngineHooks()->isSettingOffered = [](DriverContext *, uint32_t) -> BOOL { return TRUE; };
  SetSettingRaw(ctx_, kQdmFuncSelectFold, 1);
  SetSettingRaw(ctx_, kQdmFoldType, 3);
  std::vector<uint8_t> record = Get(51);
  EXPECT_EQ(RecordU32(record.data(), 4), 3u);
  EXPECT_EQ(RecordU32(record.data(), 28), 1u);
  int32_t code = 0;
  EXPECT_EQ(Set(51, {{4, 5}, {28, 1}}, &code), -1);
  EXPECT_EQ(code, KORVDRV_ERR_SET_REFUSED);
  EXPECT_EQ(Raw(kQdmFuncSelectFold), 1u);
  EXPECT_EQ(Set(51, {{4, 5}, {28, 0}}, &code), 0);
  EXPECT_EQ(Raw(kQdmFuncSelectFold), 0u);
  EXPECT_EQ(Raw(kQdmFoldType), 3u);
  // The shared function-switch VERIFY: the type is not compared, the switch is.
  record = Record({{4, 9}, {28, 1}});
  EXPECT_EQ(StatusVerifyFunctionSwitch(ctx_, 51, record.data(), nullptr, 0), -1);
  SetSettingRaw(ctx_, kQdmFuncSelectFold, 1);
  EXPECT_EQ(StatusVerifyFunctionSwitch(ctx_, 51, record.data(), nullptr, 0), 1);
}

// Statuses 68 to 71 are refused while the margin feature is missing or hidden, a switch-off
// of 68 too; a margin that is only disabled lets them through.
TEST_F(RecordsSwitchTest, TheMarginRecordsNeedAVisibleMarginFeature) {
  GetStatusEngineHooks()->checkValue = CheckAllButRefused;
  struct Variant {
    const char *what;
    bool margin;
    const char *row;
    bool open;
  };
  const Variant models[] = {
      {"no margin feature", false, "", false},
      {"margin hidden", true, "    QPD_IDC_FINISH_CHOICE_MARGIN NULL Always NULL NULL NULL NULL NULL\n", false},
      {"margin disabled, not hidden", true, "    QPD_IDC_FINISH_CHOICE_MARGIN Always NULL NULL NULL NULL NULL NULL\n",
       true},
      {"margin offered", true, "", true},
  };
  struct Request {
    uint32_t status;
    Fields fields;
    DWORD setting;  // written by an accepted request
    ULONGLONG value;
  };
  const Request requests[] = {{68, {{4, 2}, {28, 0}}, kQdmFunc2SelectEdgeCorner, 0},
                              {69, {{4, 1}}, kQdmFuncSelectMarginOverlap, 1},
                              {70, {{4, 1}, {8, 1}}, kQdmFuncSelectCrops, 1},
                              {71, {{4, 50}, {8, 80}}, kQdmCreepMarginOutside, DisplayUnitsToDots(DISPLAY_UNIT_TENTH_MM, 80, 1200)}};
  for (const Variant &m : models) {
    SCOPED_TRACE(m.what);
    Enable(Model(m.margin, m.row));
    for (const Request &r : requests) {
      SCOPED_TRACE(r.status);
      SetSettingRaw(ctx_, kQdmFunc2SelectEdgeCorner, 1);
      SetSettingRaw(ctx_, r.setting, r.value == 0 ? 1 : 0);
      const ULONGLONG before = Raw(r.setting);
      int32_t code = 0;
      EXPECT_EQ(Set(r.status, r.fields, &code), m.open ? 0 : -1);
      EXPECT_EQ(code, m.open ? 0 : KORVDRV_ERR_SET_REFUSED);
      EXPECT_EQ(Raw(r.setting), m.open ? r.value : before);
    }
  }
}

// With values the model would take, each margin record writes its fields, turns the margin
// on and reads back as it was given; the creep margins are stored in 1/1200 inch.
TEST_F(RecordsSwitchTest, MarginRecordsWriteTheirFieldsAndTurnTheMarginOn) {
  GetStatusEngineHooks()->checkValue = CheckAllButRefused;
  struct Case {
    const char *what;
    uint32_t status;
    Fields fields;
    Settings settings;
    Fields read;
  };
  const Case cases[] = {
      {"edge corner", 68, {{4, 1}, {28, 1}}, {{kQdmCornerPosi, 1}, {kQdmFunc2SelectEdgeCorner, 1}}, {{4, 1}, {28, 1}}},
      {"margin overlap", 69, {{4, 1}}, {{kQdmFuncSelectMarginOverlap, 1}}, {{4, 1}}},
      {"crop marks on the first page", 70, {{4, 1}, {8, 1}}, {{kQdmFuncSelectCrops, 1}, {kQdmFuncSelectCropsFirst, 1}},
       {{4, 1}, {8, 1}}},
      // Crop marks off leave the first-page choice as it was (0 here).
      {"crop marks off", 70, {{4, 0}, {8, 1}}, {{kQdmFuncSelectCrops, 0}, {kQdmFuncSelectCropsFirst, 0}}, {{4, 0}, {8, 0}}},
      {"creep margins", 71, {{4, 50}, {8, 80}}, {{kQdmCreepMarginInside, 236}, {kQdmCreepMarginOutside, 376}},
       {{4, 50}, {8, 80}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (DWORD id : {kQdmFuncSelectMargin, kQdmCornerPosi, kQdmFunc2SelectEdgeCorner, kQdmFuncSelectMarginOverlap,
                     kQdmFuncSelectCrops, kQdmFuncSelectCropsFirst, kQdmCreepMarginInside, kQdmCreepMarginOutside}) {
      SetSettingRaw(ctx_, id, 0);
    }
    int32_t code = 0;
    EXPECT_EQ(Set(c.status, c.fields, &code), 0);
    EXPECT_EQ(Raw(kQdmFuncSelectMargin), 1u);
    for (const auto &s : c.settings) EXPECT_EQ(Raw(s.first), s.second) << s.first;
    const std::vector<uint8_t> record = Get(c.status);
    for (const auto &f : c.read) EXPECT_EQ(RecordU32(record.data(), f.first), f.second) << f.first;
  }
  // A field the check refuses refuses the whole record; the second crop field only counts
  // while crop marks are on.
  g_refusedSettings = {kQdmCreepMarginOutside, kQdmFuncSelectCropsFirst};
  int32_t code = 0;
  EXPECT_EQ(Set(71, {{4, 10}, {8, 10}}, &code), -1);
  EXPECT_EQ(Raw(kQdmCreepMarginInside), 236u);
  EXPECT_EQ(Set(70, {{4, 1}, {8, 1}}, &code), -1);
  EXPECT_EQ(Set(70, {{4, 0}, {8, 1}}, &code), 0);
  // The model cannot describe a corner position: the re-merge puts its default (1) back, so
  // another position is not kept and the set is undone.
  SetSettingRaw(ctx_, kQdmFunc2SelectEdgeCorner, 0);
  SetSettingRaw(ctx_, kQdmCornerPosi, 1);
  EXPECT_EQ(Set(68, {{4, 2}, {28, 1}}, &code), -1);
  EXPECT_EQ(code, KORVDRV_ERR_SET_REFUSED);
  EXPECT_EQ(Raw(kQdmFunc2SelectEdgeCorner), 0u);
  // The creep margins read 0 while the margin is off.
  SetSettingRaw(ctx_, kQdmFuncSelectMargin, 0);
  SetSettingRaw(ctx_, kQdmCreepMarginInside, 236);
  const std::vector<uint8_t> record = Get(71);
  EXPECT_EQ(RecordU32(record.data(), 4), 0u);
  EXPECT_EQ(RecordU32(record.data(), 8), 0u);
}

// VERIFY of 71 converts the stored lengths back to 0.1 mm: only a length that shows as the
// record's value is kept. VERIFY of 68 and 70 ignores what their switch leaves unused.
TEST_F(RecordsSwitchTest, VerifyComparesWhatTheRecordNames) {
  struct Case {
    const char *what;
    uint32_t status;
    Settings settings;
    Fields fields;
    int32_t kept;
  };
  const Case cases[] = {
      {"creep margins as given", 71, {{kQdmCreepMarginInside, 236}, {kQdmCreepMarginOutside, 376}}, {{4, 50}, {8, 80}}, 1},
      {"inside a tenth short", 71, {{kQdmCreepMarginInside, 236}, {kQdmCreepMarginOutside, 376}}, {{4, 49}, {8, 80}}, -1},
      // 378/1200 inch is longer than 8.0 mm: it shows as 8.1.
      {"outside shows a tenth more", 71, {{kQdmCreepMarginInside, 236}, {kQdmCreepMarginOutside, 378}}, {{4, 50}, {8, 80}},
       -1},
      {"edge corner off", 68, {{kQdmFunc2SelectEdgeCorner, 0}, {kQdmCornerPosi, 0}}, {{4, 3}, {28, 0}}, 1},
      {"edge corner turned off by the rules", 68, {{kQdmFunc2SelectEdgeCorner, 0}, {kQdmCornerPosi, 3}}, {{4, 3}, {28, 1}},
       -1},
      {"edge corner moved", 68, {{kQdmFunc2SelectEdgeCorner, 1}, {kQdmCornerPosi, 2}}, {{4, 3}, {28, 1}}, -1},
      {"crop marks off, first page not compared", 70, {{kQdmFuncSelectCrops, 0}, {kQdmFuncSelectCropsFirst, 1}},
       {{4, 0}, {8, 0}}, 1},
      {"crop marks on, first page compared", 70, {{kQdmFuncSelectCrops, 1}, {kQdmFuncSelectCropsFirst, 1}},
       {{4, 1}, {8, 0}}, -1},
      {"overlap changed", 69, {{kQdmFuncSelectMarginOverlap, 0}}, {{4, 1}}, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto &s : c.settings) SetSettingRaw(ctx_, s.first, s.second);
    std::vector<uint8_t> record = Record(c.fields);
    EXPECT_EQ(StatusVerifySwitchRecord(ctx_, c.status, record.data(), nullptr, 0), c.kept);
  }
}

// Status 58: the switch at 4 is the manual-tray orientation function itself; the orientation
// is written and compared only while it is on.
TEST_F(RecordsSwitchTest, ManualTrayOrientationFollowsItsSwitch) {
  constexpr uint32_t kPortrait = 1;
  constexpr uint32_t kLandscape = 0;
  struct Case {
    const char *what;
    uint32_t on, orientation;
    int32_t result;
    ULONGLONG function, stored;
  };
  // Before each: the function on with landscape.
  const Case cases[] = {
      {"portrait", 1, kPortrait, 0, 1, kPortrait},
      {"off leaves the orientation", 0, kPortrait, 0, 0, kLandscape},
      {"off with an orientation no option has", 0, 7, 0, 0, kLandscape},
      {"no such orientation", 1, 7, -1, 1, kLandscape},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetSettingRaw(ctx_, kQdmExtOutput2OrientationManualTray, 1);
    SetSettingRaw(ctx_, kQdmOrientationManualTray, kLandscape);
    int32_t code = 0;
    EXPECT_EQ(Set(58, {{4, c.on}, {8, c.orientation}}, &code), c.result);
    EXPECT_EQ(code, c.result == 0 ? 0 : KORVDRV_ERR_SET_REFUSED);
    EXPECT_EQ(Raw(kQdmExtOutput2OrientationManualTray), c.function);
    EXPECT_EQ(Raw(kQdmOrientationManualTray), c.stored);
    const std::vector<uint8_t> record = Get(58);
    EXPECT_EQ(RecordU32(record.data(), 4), c.function);
    EXPECT_EQ(RecordU32(record.data(), 8), c.stored);
  }
  // VERIFY: the orientation counts only while the record turns the function on.
  SetSettingRaw(ctx_, kQdmExtOutput2OrientationManualTray, 1);
  SetSettingRaw(ctx_, kQdmOrientationManualTray, kLandscape);
  std::vector<uint8_t> record = Record({{4, 1}, {8, kPortrait}});
  EXPECT_EQ(StatusVerifySwitchRecord(ctx_, 58, record.data(), nullptr, 0), -1);
  record = Record({{4, 0}, {8, kPortrait}});
  EXPECT_EQ(StatusVerifySwitchRecord(ctx_, 58, record.data(), nullptr, 0), -1) << "the function is still on";
  SetSettingRaw(ctx_, kQdmExtOutput2OrientationManualTray, 0);
  EXPECT_EQ(StatusVerifySwitchRecord(ctx_, 58, record.data(), nullptr, 0), 1);
}

// Status 62 sets index rotation and shift print by mode, only while the media is the index
// media (272), and reads the mode back.
TEST_F(RecordsSwitchTest, IndexRotationNeedsItsMedia) {
  struct Case {
    ULONGLONG media;
    uint32_t mode;
    int32_t result, code;
    ULONGLONG rotation, shift;
  };
  // Before each: rotation off, shift print on.
  const Case cases[] = {
      {kOfferedIndexMedia, 0, 0, 0, 0, 0},
      {kOfferedIndexMedia, 1, 0, 0, 1, 0},
      {kOfferedIndexMedia, 2, 0, 0, 1, 1},
      {kOfferedIndexMedia, 3, -1, KORVDRV_ERR_SET_REFUSED, 0, 1},
      {1, 2, -1, KORVDRV_ERR_COMBINATION, 0, 1},
      {1, 0, -1, KORVDRV_ERR_COMBINATION, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "media " << c.media << " mode " << c.mode);
    SetSettingRaw(ctx_, kQdmMediaType, c.media);
    SetSettingRaw(ctx_, kQdmExtOutputIndexRotation, 0);
    SetSettingRaw(ctx_, kQdmExtOutputShiftPrint, 1);
    int32_t code = 0;
    EXPECT_EQ(Set(62, {{4, c.mode}}, &code), c.result);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Raw(kQdmExtOutputIndexRotation), c.rotation);
    EXPECT_EQ(Raw(kQdmExtOutputShiftPrint), c.shift);
    const std::vector<uint8_t> record = Get(62);
    EXPECT_EQ(RecordU32(record.data(), 4), c.result == 0 ? c.mode : 0u);
  }
  // VERIFY: each mode needs its pair; a mode that names none is kept.
  SetSettingRaw(ctx_, kQdmExtOutputIndexRotation, 1);
  SetSettingRaw(ctx_, kQdmExtOutputShiftPrint, 0);
  for (const auto &mode : std::initializer_list<std::pair<uint32_t, int32_t>>{{0, -1}, {1, 1}, {2, -1}, {9, 1}}) {
    std::vector<uint8_t> record = Record({{4, mode.first}});
    EXPECT_EQ(StatusVerifyIndexRotation(ctx_, 62, record.data(), nullptr, 0), mode.second) << mode.first;
  }
}

// Status 61 goes through the load-share table the handle's rules marked, which capability 93
// lists: a value with one offered row is kept; a value with two rows of different raw values
// writes the first and is never kept; a value without an offered row is refused.
TEST_F(RecordsSwitchTest, LoadShareGoesThroughTheOfferedRows) {
  EXPECT_EQ(LoadShareList(), (std::vector<uint32_t>{0, 0, 1, 3}));
  struct Case {
    uint32_t value;
    int32_t result;
    ULONGLONG raw;  // afterwards; before each it is 17
  };
  const Case cases[] = {{1, 0, 1}, {3, 0, 18}, {2, -1, 17}, {0, -1, 17}, {7, -1, 17}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    SetSettingRaw(ctx_, kQdmLoadShare, 17);
    int32_t code = 0;
    EXPECT_EQ(Set(61, {{4, c.value}}, &code), c.result);
    EXPECT_EQ(code, c.result == 0 ? 0 : KORVDRV_ERR_SET_REFUSED);
    EXPECT_EQ(Raw(kQdmLoadShare), c.raw);
  }
  // The value of two rows: the first row's raw value is written, which the second's denies.
  SetSettingRaw(ctx_, kQdmLoadShare, 17);
  std::vector<uint8_t> record = Record({{4, 0}});
  EXPECT_EQ(StatusApplyLoadShare(ctx_, 61, record.data(), nullptr, 0), 1);
  EXPECT_EQ(Raw(kQdmLoadShare), 0u);
  EXPECT_EQ(StatusVerifyLoadShare(ctx_, 61, record.data(), nullptr, 0), -1);
  // GET names the API value of the offered row of the raw value; offset 4 stays as it was
  // when no offered row has it.
  for (const auto &read : std::initializer_list<std::pair<ULONGLONG, uint32_t>>{
           {16, 0}, {18, 3}, {1, 1}, {17, 0xEEEEEEEEu}, {2, 0xEEEEEEEEu}}) {
    SetSettingRaw(ctx_, kQdmLoadShare, read.first);
    EXPECT_EQ(RecordU32(Get(61).data(), 4), read.second) << read.first;
  }
}

// Status 66 takes a media the cover's feature offers and gives it to all five sheets; GET
// reads the mark paper's.
TEST_F(RecordsSwitchTest, CoverMediaGoesToEverySheet) {
  const DWORD sheets[] = {kQdmCoverMediaType, kQdmBackCoverMediaType, kQdmMPInputMediaType, kQdmChapterMediaType,
                          kQdmReverseCoverMediaType};
  constexpr uint32_t kRecycled = 260;
  for (DWORD id : sheets) SetSettingRaw(ctx_, id, 1);
  int32_t code = 0;
  EXPECT_EQ(Set(66, {{4, 9999}}, &code), -1);
  EXPECT_EQ(code, KORVDRV_ERR_SET_REFUSED);
  for (DWORD id : sheets) EXPECT_EQ(Raw(id), 1u) << id;
  EXPECT_EQ(Set(66, {{4, kRecycled}}, &code), 0);
  for (DWORD id : sheets) EXPECT_EQ(Raw(id), kRecycled) << id;
  SetSettingRaw(ctx_, kQdmMPInputMediaType, 1);
  EXPECT_EQ(RecordU32(Get(66).data(), 4), 1u);
}
