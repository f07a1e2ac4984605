// The status records of ids 1 to 35 through KORVDrvSetStatus and KORVDrvGetStatus on the
// sample printer (its model with a few features added or its rules changed): the
// single-value records with their DEVMODE fields, refusals and the action word; the paper
// size with its custom size, limits and versions.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api_handles.h"
#include "api_state.h"
#include "cap_behaviours.h"
#include "driver_description.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "model/description_cache.h"
#include "persistence/user_store.h"
#include "printer_fixture.h"
#include "records_fixture.h"
#include "record_access.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings_block.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "status_engine.h"
#include "status_records.h"

using namespace korv_setting_ids;

namespace {

// The action features the sample's model lacks, as switches.
const char kActionFeatures[] =
    "\n*OpenUI *QPD_IDC_ACTION_CHOICE_PROOF: Boolean\n*DefaultQPD_IDC_ACTION_CHOICE_PROOF: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ACTION_CHOICE_MERGE: Boolean\n*DefaultQPD_IDC_ACTION_CHOICE_MERGE: False\n*CloseUI\n";

class RecordsBasicTest : public korvtest::RecordsTest {
 protected:
  void SetUp() override {
    korvtest::SamplePrinterTest::SetUp();
    ResetStatusEngineHooks();
    ApiSetDriverLevel(API_LEVEL_MAX);
    Enable("");
  }
  void TearDown() override {
    guard_.reset();
    FreeDescriptionCache();
    ApiSetLevel(API_LEVEL_LOAD_CURRENT);
    korvtest::SamplePrinterTest::TearDown();
  }
  // The sample's model with a custom size among its papers.
  static std::string CustomPaperModel() {
    const std::string legal = "*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_LEGAL: \"LEGAL\"";
    return Edited(SampleModel(), legal, legal + "\n*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE_INPUT: \"CUSTOM\"");
  }
  // A handle on the sample printer whose model has `extra` appended (or is `model`).
  void Enable(const std::string &extra, const std::string &model = "") {
    if (!extra.empty() || !model.empty()) {
      EnableModel((model.empty() ? SampleModel() : model) + extra);
    } else {
      OpenHandle();
    }
  }
  ULONGLONG Raw(DWORD id) { return GetSettingRaw(ctx_, id, nullptr); }
  // A set of a 32-byte record holding the given {offset, value} fields, zero elsewhere.
  int32_t SetFields(uint32_t status, std::initializer_list<std::pair<size_t, uint32_t>> fields) {
    std::vector<uint8_t> record(STATUS_SINGLE_RECORD_BYTES, 0);
    for (const auto &field : fields) PutRecordU32(record.data(), field.first, field.second);
    std::array<uint8_t, 64> bitmap{};
    return KORVDrvSetStatus(handle_, status, record.data(), bitmap.data(), 0);
  }
  // A set of a 32-byte record {version 1, value at 4}; the code after it.
  int32_t SetValue(uint32_t status, uint32_t value, int32_t *code) {
    const int32_t result = SetFields(status, {{0, 1}, {4, value}});
    *code = KORVDrvGetLastError(handle_);
    return result;
  }
};

}  // namespace

TEST(SingleValueRows, EveryRowIsAStatusOfTheTableWithItsMainSetting) {
  uint32_t last = 0;
  for (const SingleValueRow &row : kSingleValueRows) {
    SCOPED_TRACE(row.statusId);
    EXPECT_GT(row.statusId, last) << "rows in id order";
    last = row.statusId;
    const StatusDescriptor *status = FindStatusDescriptorAt(GeneratedStatusTable(), row.statusId, API_LEVEL_MAX);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->mainSetting, row.settingId);
    // A read-only record has its GET alone.
    const bool readOnly = row.rule == SINGLE_RULE_READ_ONLY;
    EXPECT_EQ(status->apply, readOnly ? nullptr : StatusApplySingleValue);
    EXPECT_EQ(status->verify, readOnly ? nullptr : StatusVerifySingleValue);
    EXPECT_EQ(status->get, StatusGetSingleValue);
  }
}

// A valid value is written and read back; the four public fields gain their dmFields bit.
TEST_F(RecordsBasicTest, SingleValuesAreWrittenReadBackAndNameTheirDevmodeField) {
  struct Case {
    uint32_t status;
    DWORD setting;
    uint32_t value;
    DWORD field;
  };
  const Case cases[] = {{2, kDmDefaultSource, 1, 0x200}, {3, kQdmMediaType, 260, 0},
                        {5, kDmColor, 1, 0x800},         {6, kDmOrientation, 2, 0x1},
                        {9, kDmCopies, 3, 0x100},        {4, kQdmOutputTrayID, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.status);
    SetSettingRaw(ctx_, kDmFields, Raw(kDmFields) & ~static_cast<ULONGLONG>(c.field));
    int32_t code = 0;
    EXPECT_EQ(SetValue(c.status, c.value, &code), 0);
    EXPECT_EQ(Raw(c.setting), c.value);
    if (c.field != 0) {
      EXPECT_EQ(Raw(kDmFields) & c.field, c.field);
    }
    // A get fills offset 4 and leaves the caller's other bytes; the record is exactly its size.
    std::vector<uint8_t> record(STATUS_SINGLE_RECORD_BYTES, 0xEE);
    EXPECT_EQ(KORVDrvGetStatus(handle_, c.status, nullptr, 1), STATUS_SINGLE_RECORD_BYTES);
    ASSERT_EQ(KORVDrvGetStatus(handle_, c.status, record.data(), 1), STATUS_SINGLE_RECORD_BYTES);
    EXPECT_EQ(RecordU32(record.data(), 0), 1u);
    EXPECT_EQ(RecordU32(record.data(), 4), c.value);
    for (size_t i = 8; i < record.size(); ++i) EXPECT_EQ(record[i], 0xEE) << i;
  }
}

// Values that are no option, outside the range or of a setting without a feature are refused
// with 7 and change nothing.
TEST_F(RecordsBasicTest, AValueTheModelDoesNotOfferIsRefused) {
  struct Case {
    const char *what;
    uint32_t status;
    DWORD setting;
    uint32_t value;
  };
  const Case cases[] = {{"no media option", 3, kQdmMediaType, 9999},
                        {"copies above the range", 9, kDmCopies, 1000},
                        {"copies below the range", 9, kDmCopies, 0},
                        {"no output-direction feature", 22, kQdmExtOutputDirection, 1},
                        {"no proof-print feature", 30, kQdmActionProof, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const ULONGLONG before = Raw(c.setting);
    const std::vector<BYTE> settings(ctx_->settings->bytes, ctx_->settings->bytes + KORV_DEVMODE_TOTAL_SIZE);
    int32_t code = 0;
    EXPECT_EQ(SetValue(c.status, c.value, &code), -1);
    EXPECT_EQ(code, KORVDRV_ERR_SET_REFUSED);
    EXPECT_EQ(Raw(c.setting), before);
    EXPECT_EQ(std::memcmp(settings.data(), ctx_->settings->bytes, settings.size()), 0);
  }
}

// A tray the rules disable is refused with 7; the same tray only hidden is accepted.
TEST_F(RecordsBasicTest, ADisabledTrayIsRefusedAndAHiddenOneAccepted) {
  // Tray 2's own rule row, its Judge always true (the sample has its duplex unit).
  constexpr uint32_t kTray2 = 3;
  const std::string judge22 = "*Judge 22=FinisherOut: NoFinisher && (QPD_IDC_PRESET_CHOICE_OUTPUT == IDS_OUTPUT_FINISHERSHIFT)";
  const std::string rows = Edited(SampleModel(), judge22, judge22 + "\n*Judge 23=Always: QPD_OptionDuplex == 1");
  struct Case {
    const char *what;
    std::string model;
    int32_t result;
    int32_t code;
  };
  const Case cases[] = {
      {"disabled and hidden",
       Edited(rows, "{ IDS_SOURCE_MANUAL NoBypass NoBypass NULL }", "{ IDS_SOURCE_TRAY2 Always Always NULL }"), -1,
       KORVDRV_ERR_SET_REFUSED},
      {"hidden only", Edited(rows, "{ IDS_SOURCE_MANUAL NoBypass NoBypass NULL }", "{ IDS_SOURCE_TRAY2 NULL Always NULL }"),
       0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Enable("", c.model);
    SetSettingRaw(ctx_, kDmFields, Raw(kDmFields) & ~0x200ull);
    const ULONGLONG before = Raw(kDmDefaultSource);
    ASSERT_NE(before, kTray2);
    int32_t code = 0;
    EXPECT_EQ(SetValue(2, kTray2, &code), c.result);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Raw(kDmDefaultSource), c.result == 0 ? kTray2 : before);
    EXPECT_EQ((Raw(kDmFields) & 0x200) != 0, c.result == 0);
  }
}

// The action records store their setting as the 16-bit "qdmAction" word; the file-merge
// action needs the job-binder add-on.
TEST_F(RecordsBasicTest, ActionsStoreTheirWordAndFileMergeNeedsTheAddOn) {
  Enable(kActionFeatures);
  std::u16string folder(GetUserStorePath(ctx_));
  folder.resize(folder.rfind(u'\\'));
  CreateDirectoryW(folder.c_str(), nullptr);
  int32_t code = 0;
  EXPECT_EQ(SetValue(30, 1, &code), 0);
  EXPECT_EQ(Raw(kQdmActionProof), 1u);
  // The proof-print action is bit 1 of the action byte; the store gets the whole 16-bit word.
  const UINT word = GetPrivateProfileIntW(GetStoreSectionName(ctx_), u"qdmAction", 0x10000, GetUserStorePath(ctx_));
  ASSERT_LT(word, 0x10000u) << "no qdmAction word stored";
  EXPECT_EQ(word & 0x2u, 0x2u);
  EXPECT_EQ(SetValue(30, 0, &code), 0);
  EXPECT_EQ(GetPrivateProfileIntW(GetStoreSectionName(ctx_), u"qdmAction", 0x10000, GetUserStorePath(ctx_)) & 0x2u, 0u);
  // The sample installs no job binder.
  EXPECT_EQ(SetValue(29, 1, &code), -1);
  EXPECT_EQ(code, KORVDRV_ERR_SET_REFUSED);
  EXPECT_EQ(Raw(kQdmActionMarge), 0u);
}

// VERIFY compares offset 4 with the setting the rules left.
TEST_F(RecordsBasicTest, VerifyComparesTheValueTheRulesLeft) {
  std::vector<uint8_t> record(STATUS_SINGLE_RECORD_BYTES, 0);
  PutRecordU32(record.data(), 4, static_cast<uint32_t>(Raw(kDmCopies)));
  EXPECT_EQ(StatusVerifySingleValue(ctx_, 9, record.data(), nullptr, 0), 1);
  PutRecordU32(record.data(), 4, static_cast<uint32_t>(Raw(kDmCopies)) + 1);
  EXPECT_EQ(StatusVerifySingleValue(ctx_, 9, record.data(), nullptr, 0), -1);
  EXPECT_EQ(StatusVerifySingleValue(ctx_, 7, record.data(), nullptr, 0), -1) << "no single-value row";
}

namespace {

// A status 7 record {version, paper, width, length, orientation}.
std::vector<uint8_t> PaperRecord(uint32_t version, uint32_t paper, uint32_t width, uint32_t length, uint32_t orient = 0) {
  std::vector<uint8_t> record(STATUS_SINGLE_RECORD_BYTES, 0);
  PutRecordU32(record.data(), 0, version);
  PutRecordU32(record.data(), 4, paper);
  PutRecordU32(record.data(), 8, width);
  PutRecordU32(record.data(), 12, length);
  PutRecordU32(record.data(), 16, orient);
  return record;
}

}  // namespace

// A custom size wider than long is stored the right way up in 1/1200 inch, and the caller's
// record shows it swapped; a standard paper names the paper field only.
TEST_F(RecordsBasicTest, APaperSizeStoresTheCustomSizeUprightAndItsFields) {
  Enable("", CustomPaperModel());
  SetSettingRaw(ctx_, kQdmDspUnit, 0);  // 0.1 mm
  std::vector<uint8_t> record = PaperRecord(1, 256, 2970, 2100);
  std::array<uint8_t, 64> bitmap{};
  ASSERT_EQ(KORVDrvSetStatus(handle_, 7, record.data(), bitmap.data(), 0), 0) << KORVDrvGetLastError(handle_);
  EXPECT_EQ(RecordU32(record.data(), 8), 2100u);
  EXPECT_EQ(RecordU32(record.data(), 12), 2970u);
  EXPECT_EQ(Raw(kDmPaperSize), 256u);
  EXPECT_EQ(Raw(kQdmPaperFreeSizeWidth), static_cast<ULONGLONG>(SetLengthFromDisplay(ctx_, 0, 2100)));
  EXPECT_EQ(Raw(kQdmPaperFreeSizeLength), static_cast<ULONGLONG>(SetLengthFromDisplay(ctx_, 0, 2970)));
  EXPECT_EQ(Raw(kDmPaperWidth), 2100u);
  EXPECT_EQ(Raw(kDmPaperLength), 2970u);
  EXPECT_EQ(Raw(kDmFields) & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH), ULONGLONG(DM_PAPERLENGTH | DM_PAPERWIDTH));
  std::vector<uint8_t> got(STATUS_SINGLE_RECORD_BYTES, 0xEE);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 7, got.data(), 1), 32);
  EXPECT_EQ(RecordU32(got.data(), 4), 256u);
  EXPECT_EQ(RecordU32(got.data(), 8), 2100u);
  EXPECT_EQ(RecordU32(got.data(), 12), 2970u);

  // A4 (9): the paper field only; the custom size's fields go.
  record = PaperRecord(1, 9, 0, 0);
  ASSERT_EQ(KORVDrvSetStatus(handle_, 7, record.data(), bitmap.data(), 0), 0);
  EXPECT_EQ(Raw(kDmFields) & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH), ULONGLONG(DM_PAPERSIZE));

  // Outside the custom-size limits, or a side of 0: refused with 7.
  for (const auto &[width, length] : {std::pair<uint32_t, uint32_t>{10, 2970}, {2100, 0}, {0, 0}, {2100, 99999}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << length);
    record = PaperRecord(1, 256, width, length);
    EXPECT_EQ(KORVDrvSetStatus(handle_, 7, record.data(), bitmap.data(), 0), -1);
    EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_SET_REFUSED);
    EXPECT_EQ(Raw(kDmPaperSize), 9u);
  }
}

// A length above 32760 display units fits only the 32-bit limits of level 16: there it marks
// the size as over-long, with no public size and the paper field named; at level 15 the
// 16-bit limits refuse it.
TEST_F(RecordsBasicTest, AnOverLongCustomSizeNeedsLevel16) {
  Enable("", CustomPaperModel());
  SetSettingRaw(ctx_, kQdmDspUnit, 0);
  // Room for 4 m of paper in the driver's description.
  DriverDescription description = *GetContextDescription(ctx_);
  DriverDescription *saved = ctx_->description;
  description.slot[DD_FREE_MAX_LENGTH].value = 40000u * 1200u / 254u;
  ctx_->description = &description;
  int32_t largest[2] = {};
  ASSERT_EQ(CapRunDirect(ctx_, 124, largest), 1);
  ASSERT_GT(largest[1], 33000) << "the model's limits keep the length below the test's";
  std::array<uint8_t, 64> bitmap{};
  for (int32_t level : {15, 16}) {
    SCOPED_TRACE(level);
    ApiSetLevel(level);
    std::vector<uint8_t> record = PaperRecord(1, 256, 2100, 33000);
    const int32_t result = KORVDrvSetStatus(handle_, 7, record.data(), bitmap.data(), 0);
    if (level == 15) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_SET_REFUSED);
      continue;
    }
    ASSERT_EQ(result, 0) << KORVDrvGetLastError(handle_);
    EXPECT_EQ(Raw(kQdmFuncSelectFreeShortOver), 1u);
    EXPECT_EQ(Raw(kDmPaperWidth), 0u);
    EXPECT_EQ(Raw(kDmPaperLength), 0u);
    EXPECT_EQ(Raw(kDmFields) & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH), ULONGLONG(DM_PAPERSIZE));
    // GET gives the length from the stored custom size.
    std::vector<uint8_t> got(STATUS_SINGLE_RECORD_BYTES, 0);
    ASSERT_EQ(KORVDrvGetStatus(handle_, 7, got.data(), 1), 32);
    EXPECT_EQ(RecordU32(got.data(), 8), 2100u);
    EXPECT_EQ(RecordU32(got.data(), 12), 33000u);
  }
  ctx_->description = saved;
}

// Version 2 (the orientation of a custom size) needs level 12: refused by a set and by a
// get with code 6 below it, while version 1 answers 32.
TEST_F(RecordsBasicTest, APaperSizeVersion2NeedsLevel12) {
  ApiSetLevel(11);
  std::array<uint8_t, 64> bitmap{};
  std::vector<uint8_t> record = PaperRecord(2, 9, 0, 0);
  const ULONGLONG before = Raw(kDmPaperSize);
  EXPECT_EQ(KORVDrvSetStatus(handle_, 7, record.data(), bitmap.data(), 0), -1);
  EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_SET_REFUSED);
  EXPECT_EQ(Raw(kDmPaperSize), before);
  std::vector<uint8_t> got(STATUS_SINGLE_RECORD_BYTES, 0);
  EXPECT_EQ(KORVDrvGetStatus(handle_, 7, got.data(), 2), -1);
  EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_VERSION_LEVEL);
  EXPECT_EQ(KORVDrvGetStatus(handle_, 7, got.data(), 1), 32);
  EXPECT_EQ(RecordU32(got.data(), 0), 1u);
  ApiSetLevel(12);
  record = PaperRecord(2, 9, 0, 0);
  EXPECT_EQ(KORVDrvSetStatus(handle_, 7, record.data(), bitmap.data(), 0), 0);
  EXPECT_EQ(KORVDrvGetStatus(handle_, 7, got.data(), 2), 32);
  EXPECT_EQ(RecordU32(got.data(), 0), 2u);
}

namespace {

// An output paper list the sample's model lacks: the document's size, A4 and a custom size.
const char kOutputPapers[] =
    "\n*OpenUI *QPD_IDC_PRESET_CHOICE_PRINTSIZE: PickOne\n*DefaultQPD_IDC_PRESET_CHOICE_PRINTSIZE: IDS_PRINTSIZE_SAME\n"
    "*QPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PRINTSIZE_SAME: \"SAME\"\n"
    "*QPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
    "*QPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_FREESIZE_INPUT: \"CUSTOM\"\n*CloseUI\n";

}  // namespace

// The output paper: a custom size has no place in a version-1 record, neither in a set nor
// in a get; A4 reads back with its size from the model, the document's size with the
// document's public size.
TEST_F(RecordsBasicTest, AnOutputPaperOfVersion1HasNoCustomSize) {
  Enable(kOutputPapers);
  SetSettingRaw(ctx_, kQdmDspUnit, 0);
  std::array<uint8_t, 64> bitmap{};
  std::vector<uint8_t> record = PaperRecord(1, 448, 2100, 2970);
  const ULONGLONG before = Raw(kQdmOutPaperSize);
  EXPECT_EQ(KORVDrvSetStatus(handle_, 8, record.data(), bitmap.data(), 0), -1);
  EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_VERSION_LEVEL);
  EXPECT_EQ(Raw(kQdmOutPaperSize), before);

  record = PaperRecord(2, 9, 0, 0);
  ASSERT_EQ(KORVDrvSetStatus(handle_, 8, record.data(), bitmap.data(), 0), 0) << KORVDrvGetLastError(handle_);
  EXPECT_EQ(Raw(kQdmOutPaperSize), 9u);
  std::vector<uint8_t> got(STATUS_SINGLE_RECORD_BYTES, 0xEE);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 8, got.data(), 2), 32);
  EXPECT_EQ(RecordU32(got.data(), 4), 9u);
  EXPECT_EQ(RecordU32(got.data(), 8), 2100u);
  EXPECT_EQ(RecordU32(got.data(), 12), 2970u);
  EXPECT_EQ(RecordU32(got.data(), 16), 0u);

  record = PaperRecord(2, 1024, 0, 0);
  ASSERT_EQ(KORVDrvSetStatus(handle_, 8, record.data(), bitmap.data(), 0), 0);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 8, got.data(), 2), 32);
  EXPECT_EQ(RecordU32(got.data(), 8), static_cast<uint32_t>(Raw(kDmPaperWidth)));
  EXPECT_EQ(RecordU32(got.data(), 12), static_cast<uint32_t>(Raw(kDmPaperLength)));

  // With the custom output size in place, a version-1 get cannot show it.
  SetSettingRaw(ctx_, kQdmOutPaperSize, 448);
  std::fill(got.begin(), got.end(), 0xEE);
  EXPECT_EQ(KORVDrvGetStatus(handle_, 8, got.data(), 1), -1);
  EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_VERSION_LEVEL);
  for (size_t i = 4; i < got.size(); ++i) EXPECT_EQ(got[i], 0xEE) << i;
  // Version 2 needs level 10.
  SetSettingRaw(ctx_, kQdmOutPaperSize, 9);
  ApiSetLevel(9);
  EXPECT_EQ(KORVDrvGetStatus(handle_, 8, got.data(), 2), -1);
  EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_VERSION_LEVEL);
  EXPECT_EQ(KORVDrvGetStatus(handle_, 8, got.data(), 1), 32);
  record = PaperRecord(2, 1024, 0, 0);
  EXPECT_EQ(KORVDrvSetStatus(handle_, 8, record.data(), bitmap.data(), 0), -1);
  EXPECT_EQ(Raw(kQdmOutPaperSize), 9u);
}

namespace {

// Scaling, cover-sheet and mark-paper features the sample's model lacks.
const char kScaleAndCovers[] =
    "\n*OpenUI *QPD_IDC_BASIC_CHOICE_SCALE_TYPE: PickOne\n*DefaultQPD_IDC_BASIC_CHOICE_SCALE_TYPE: IDS_SCALE_ZOOM\n"
    "*QPD_IDC_BASIC_CHOICE_SCALE_TYPE IDS_SCALE_ZOOM: \"ZOOM\"\n*QPD_IDC_BASIC_CHOICE_SCALE_TYPE IDS_SCALE_PAPER: \"FIT\"\n"
    "*QPD_IDC_BASIC_CHOICE_SCALE_TYPE IDS_SCALE_INDEPENDENCE: \"XY\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_PRESET_EDIT_SCALE: Numeric\n*NumericValue: \"1 100 25 400 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_PRESET_EDIT_SCALE_V: Numeric\n*NumericValue: \"1 100 25 400 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_COVER_CHOICE_TRAY: PickOne\n*DefaultQPD_IDC_COVER_CHOICE_TRAY: IDS_SOURCE_TRAY1\n"
    "*QPD_IDC_COVER_CHOICE_TRAY IDS_SOURCE_TRAY1: \"TRAY1\"\n*QPD_IDC_COVER_CHOICE_TRAY IDS_SOURCE_TRAY2: \"TRAY2\"\n*CloseUI\n"
    "*OpenUI *QPD_RADIOLIST_9: PickOne\n*DefaultQPD_RADIOLIST_9: IDC_COVER_RADIO_NOPRINT\n"
    "*QPD_RADIOLIST_9 IDC_COVER_RADIO_NOPRINT: \"BLANK\"\n*CloseUI\n";

std::vector<uint8_t> SwitchRecord(uint32_t version, std::initializer_list<uint32_t> fields, uint32_t function) {
  std::vector<uint8_t> record(STATUS_SINGLE_RECORD_BYTES, 0);
  PutRecordU32(record.data(), 0, version);
  size_t at = 4;
  for (uint32_t f : fields) {
    PutRecordU32(record.data(), at, f);
    at += 4;
  }
  PutRecordU32(record.data(), STATUS_SWITCH_OFFSET, function);
  return record;
}

}  // namespace

// Offset 28 of 0 turns scaling off whatever the other fields hold; otherwise the type and its
// percentages must be valid, and a get reads them back.
TEST_F(RecordsBasicTest, ScalingTurnsOffByItsSwitchAndChecksItsPercentages) {
  Enable(kScaleAndCovers);
  std::array<uint8_t, 64> bitmap{};
  SetSettingRaw(ctx_, kQdmFuncSelectScale, 1);
  std::vector<uint8_t> record = SwitchRecord(1, {9999, 5000, 5000}, 0);
  EXPECT_EQ(KORVDrvSetStatus(handle_, 11, record.data(), bitmap.data(), 0), 0);
  EXPECT_EQ(Raw(kQdmFuncSelectScale), 0u);

  record = SwitchRecord(1, {3, 150, 80}, 1);
  ASSERT_EQ(KORVDrvSetStatus(handle_, 11, record.data(), bitmap.data(), 0), 0) << KORVDrvGetLastError(handle_);
  EXPECT_EQ(Raw(kQdmScaleType), 3u);
  EXPECT_EQ(Raw(kQdmScaleH), 150u);
  EXPECT_EQ(Raw(kQdmScaleV), 80u);
  EXPECT_EQ(Raw(kQdmFuncSelectScale), 1u);
  std::vector<uint8_t> got(STATUS_SINGLE_RECORD_BYTES, 0);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 11, got.data(), 1), 32);
  EXPECT_EQ(RecordU32(got.data(), 4), 3u);
  EXPECT_EQ(RecordU32(got.data(), 8), 150u);
  EXPECT_EQ(RecordU32(got.data(), 12), 80u);
  EXPECT_EQ(RecordU32(got.data(), 28), 1u);

  struct Case {
    const char *what;
    std::vector<uint8_t> record;
  };
  const Case refused[] = {{"no such type", SwitchRecord(1, {9999, 100, 100}, 1)},
                          {"percentage above the range", SwitchRecord(1, {1, 500, 100}, 1)},
                          {"vertical percentage below the range", SwitchRecord(1, {3, 100, 10}, 1)}};
  for (const Case &c : refused) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> r = c.record;
    EXPECT_EQ(KORVDrvSetStatus(handle_, 11, r.data(), bitmap.data(), 0), -1);
    EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_SET_REFUSED);
    EXPECT_EQ(Raw(kQdmScaleH), 150u);
  }
  // Version 2 (the centering) needs level 14.
  ApiSetLevel(13);
  EXPECT_EQ(KORVDrvGetStatus(handle_, 11, got.data(), 2), -1);
  EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_VERSION_LEVEL);
}

// Cover sheets: the type and tray must be options; the pair and the switch are written and
// read back, and the switch alone turns the function off.
TEST_F(RecordsBasicTest, CoverSheetsTakeTheirTypeAndTray) {
  Enable(kScaleAndCovers);
  std::array<uint8_t, 64> bitmap{};
  std::vector<uint8_t> record = SwitchRecord(1, {1, 3}, 1);
  ASSERT_EQ(KORVDrvSetStatus(handle_, 12, record.data(), bitmap.data(), 0), 0) << KORVDrvGetLastError(handle_);
  EXPECT_EQ(Raw(kQdmCoverType), 1u);
  EXPECT_EQ(Raw(kQdmCoverInputTray), 3u);
  EXPECT_EQ(Raw(kQdmFuncSelectCover), 1u);
  std::vector<uint8_t> got(STATUS_SINGLE_RECORD_BYTES, 0xEE);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 12, got.data(), 1), 32);
  EXPECT_EQ(RecordU32(got.data(), 4), 1u);
  EXPECT_EQ(RecordU32(got.data(), 8), 3u);
  EXPECT_EQ(RecordU32(got.data(), 28), 1u);
  for (size_t i = 12; i < 28; ++i) EXPECT_EQ(got[i], 0xEE) << i;
  for (const auto &[type, tray] : {std::pair<uint32_t, uint32_t>{1, 4}, {77, 1}}) {
    SCOPED_TRACE(testing::Message() << type << " from " << tray);
    record = SwitchRecord(1, {type, tray}, 1);
    EXPECT_EQ(KORVDrvSetStatus(handle_, 12, record.data(), bitmap.data(), 0), -1);
    EXPECT_EQ(Raw(kQdmCoverInputTray), 3u);
  }
  record = SwitchRecord(1, {77, 77}, 0);
  EXPECT_EQ(KORVDrvSetStatus(handle_, 12, record.data(), bitmap.data(), 0), 0);
  EXPECT_EQ(Raw(kQdmFuncSelectCover), 0u);
}

// The colour planes: all four 0 is refused (the sample offers no plane settings, so the
// export refuses at its gate with 2; the handler refuses by itself too); a get reads the four.
TEST_F(RecordsBasicTest, ColourPlanesAllOffAreRefused) {
  std::array<uint8_t, 64> bitmap{};
  std::vector<uint8_t> record(STATUS_SINGLE_RECORD_BYTES, 0);
  PutRecordU32(record.data(), 0, 1);
  const std::vector<ULONGLONG> before = {Raw(kQdmPlaneUseCMYKCyan), Raw(kQdmPlaneUseCMYKMagenta),
                                         Raw(kQdmPlaneUseCMYKYellow), Raw(kQdmPlaneUseCMYKBlack)};
  EXPECT_EQ(KORVDrvSetStatus(handle_, 35, record.data(), bitmap.data(), 0), -1);
  EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_UNAVAILABLE);
  std::vector<uint8_t> got(STATUS_SINGLE_RECORD_BYTES, 0);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 35, got.data(), 1), 32);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(RecordU32(got.data(), 4 + 4 * i), static_cast<uint32_t>(before[i])) << i;
  // The handler's own test, apart from the validity of each plane.
  EXPECT_EQ(StatusApplyPlanes(ctx_, 35, record.data(), nullptr, 0), -1);
}

namespace {

// Duplex margins and the right-edge duplex type the sample's model lacks.
std::string DuplexMarginModel(const std::string &sample) {
  const std::string longEdge = "*QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_DUP_L_P: \"LONGEDGE\"";
  return sample.substr(0, sample.find(longEdge)) + longEdge + "\n*QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_DUP_R_P: \"RIGHT\"" +
         sample.substr(sample.find(longEdge) + longEdge.size()) +
         "\n*OpenUI *QPD_IDC_EDIT_EDIT_MARGIN_FACE: Numeric\n*NumericValue: \"1 0 0 2400 0 0 1 1\"\n*CloseUI\n"
         "*OpenUI *QPD_IDC_EDIT_EDIT_MARGIN_BACK: Numeric\n*NumericValue: \"1 0 0 2400 0 0 1 1\"\n*CloseUI\n";
}

}  // namespace

// Duplex type 2 with margins of 5 and 8 mm: the margins are stored in 1/1200 inch with the
// margin function on, and read back in 0.1 mm; a type the model lacks is refused; the switch
// alone turns duplex off.
TEST_F(RecordsBasicTest, DuplexWithMarginsTurnsTheMarginFunctionOn) {
  Enable("", DuplexMarginModel(SampleModel()));
  std::array<uint8_t, 64> bitmap{};
  SetSettingRaw(ctx_, kQdmFuncSelectMargin, 0);
  std::vector<uint8_t> record = SwitchRecord(1, {2, 50, 80}, 1);
  ASSERT_EQ(KORVDrvSetStatus(handle_, 15, record.data(), bitmap.data(), 0), 0) << KORVDrvGetLastError(handle_);
  EXPECT_EQ(Raw(kQdmDuplexType), 2u);
  EXPECT_EQ(Raw(kQdmFuncSelectDuplex), 1u);
  EXPECT_EQ(Raw(kQdmFuncSelectMargin), 1u);
  EXPECT_EQ(Raw(kQdmMarginOdd), DisplayUnitsToDots(DISPLAY_UNIT_TENTH_MM, 50, 1200));
  EXPECT_EQ(Raw(kQdmMarginEven), DisplayUnitsToDots(DISPLAY_UNIT_TENTH_MM, 80, 1200));
  std::vector<uint8_t> got(STATUS_SINGLE_RECORD_BYTES, 0);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 15, got.data(), 1), 32);
  EXPECT_EQ(RecordU32(got.data(), 4), 2u);
  EXPECT_EQ(RecordU32(got.data(), 8), 50u);
  EXPECT_EQ(RecordU32(got.data(), 12), 80u);
  EXPECT_EQ(RecordU32(got.data(), 28), 1u);

  record = SwitchRecord(1, {22, 0, 0}, 1);  // a booklet type the model does not offer
  EXPECT_EQ(KORVDrvSetStatus(handle_, 15, record.data(), bitmap.data(), 0), -1);
  EXPECT_EQ(Raw(kQdmDuplexType), 2u);
  record = SwitchRecord(1, {2, 99999, 80}, 1);  // a margin beyond its range
  EXPECT_EQ(KORVDrvSetStatus(handle_, 15, record.data(), bitmap.data(), 0), -1);

  record = SwitchRecord(1, {0, 0, 0}, 0);
  ASSERT_EQ(KORVDrvSetStatus(handle_, 15, record.data(), bitmap.data(), 0), 0);
  EXPECT_EQ(Raw(kQdmFuncSelectDuplex), 0u);
  // Without the margin function a get reports no margins.
  SetSettingRaw(ctx_, kQdmFuncSelectMargin, 0);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 15, got.data(), 1), 32);
  EXPECT_EQ(RecordU32(got.data(), 8), 0u);
  EXPECT_EQ(RecordU32(got.data(), 12), 0u);
}

namespace {

// The sample's duplex types with two booklet types, 19 (bound at the left, portrait) and 17
// (bound at the top, landscape), and a rule that turns 19 into 17 on A5 and A6.
std::string BookletTurnModel(const std::string &sample) {
  const std::string shortEdge = "*QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_DUP_T_P: \"SHORTEDGE\"";
  std::string model = sample;
  model.replace(model.find(shortEdge), shortEdge.size(),
                shortEdge + "\n*QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_BOO_BL_P: \"BOOKLETLEFT\"" +
                    "\n*QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_BOO_BT_L: \"BOOKLETTOP\"");
  const std::string action = "*Action 1=SetDuplexOff: { QPD_IDC_EDIT_CHOICE_DUPLEX 0 }";
  model.replace(model.find(action), action.size(),
                "*Judge 40=LeftBookletSmall: SmallPaper && (QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE == IDB_E_BOO_BL_P)\n" +
                    action + "\n*Action 40=SetTopBooklet: { QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_BOO_BT_L }");
  const std::string transact = "*Transact 1=MediaForcesSimplex: { DuplexOnBadMedia SetDuplexOff }";
  model.replace(model.find(transact), transact.size(),
                transact + "\n*Transact 40=SmallBookletTurns: { LeftBookletSmall SetTopBooklet }");
  const std::string row = "QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE         DuplexOff  NoDuplex   NULL          NULL                 NULL";
  model.replace(model.find(row), row.size(),
                "QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE         DuplexOff  NoDuplex   NULL          NULL                 "
                "SmallBookletTurns");
  return model;
}

}  // namespace

// A set of booklet type 19 that the rules leave at 17 marks status 15 itself in the bitmap
// (byte 1, bit 0x02); one that ends at 19 does not. VERIFY looks at the function only, so
// both sets hold.
TEST_F(RecordsBasicTest, DuplexIsMarkedChangedWhenTheRulesTurnItsBookletType) {
  Enable("", BookletTurnModel(SampleModel()));
  struct Case {
    const char *paper;
    ULONGLONG paperSize;
    ULONGLONG endsAt;
    bool marked;
  };
  const Case cases[] = {{"A4", 9, 19, false}, {"A5", 11, 17, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.paper);
    SetSettingRaw(ctx_, kDmPaperSize, c.paperSize);
    SetSettingRaw(ctx_, kQdmDuplexType, 3);
    SetSettingRaw(ctx_, kQdmFuncSelectDuplex, 0);
    std::array<uint8_t, 64> bitmap{};
    std::vector<uint8_t> record = SwitchRecord(1, {19, 0, 0}, 1);
    ASSERT_EQ(KORVDrvSetStatus(handle_, 15, record.data(), bitmap.data(), 0), 0) << KORVDrvGetLastError(handle_);
    EXPECT_EQ(Raw(kQdmDuplexType), c.endsAt);
    EXPECT_EQ(Raw(kQdmFuncSelectDuplex), 1u);
    EXPECT_EQ(bitmap[1] & 0x02, c.marked ? 0x02 : 0);
  }
}

// Stapling: with the finisher installed the trial turns stapling on with the type; without it
// the rules disable stapling and the set is refused.
TEST_F(RecordsBasicTest, StaplingIsTriedWithItsFunctionOn) {
  const std::string fitted =
      Edited(SampleModel(), "*DefaultQPD_OptionFin2000: False", "*DefaultQPD_OptionFin2000: True");
  Enable("", fitted);
  SetSettingRaw(ctx_, kQdmFuncSelectStaple, 0);
  std::array<uint8_t, 64> bitmap{};
  std::vector<uint8_t> record = SwitchRecord(1, {50}, 1);
  ASSERT_EQ(KORVDrvSetStatus(handle_, 20, record.data(), bitmap.data(), 0), 0) << KORVDrvGetLastError(handle_);
  EXPECT_EQ(Raw(kQdmStapleType), 50u);
  EXPECT_EQ(Raw(kQdmFuncSelectStaple), 1u);
  std::vector<uint8_t> got(STATUS_SINGLE_RECORD_BYTES, 0);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 20, got.data(), 1), 32);
  EXPECT_EQ(RecordU32(got.data(), 4), 50u);
  EXPECT_EQ(RecordU32(got.data(), 28), 1u);
  record = SwitchRecord(1, {34}, 1);  // a staple position the model does not offer
  EXPECT_EQ(KORVDrvSetStatus(handle_, 20, record.data(), bitmap.data(), 0), -1);
  EXPECT_EQ(Raw(kQdmStapleType), 50u);

  // The finisher removed.
  SetSettingRaw(ctx_, kQdmOutputOptionTypeFin2000, 0);
  SetSettingRaw(ctx_, kQdmFuncSelectStaple, 0);
  record = SwitchRecord(1, {50}, 1);
  EXPECT_EQ(KORVDrvSetStatus(handle_, 20, record.data(), bitmap.data(), 0), -1);
  EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_SET_REFUSED);
  EXPECT_EQ(Raw(kQdmFuncSelectStaple), 0u);
}

// The function-switch VERIFY: offset 28 of 0, or the function on after the rules.
TEST_F(RecordsBasicTest, TheFunctionSwitchVerifyLooksAtTheFunctionOnly) {
  std::vector<uint8_t> record = SwitchRecord(1, {0}, 0);
  SetSettingRaw(ctx_, kQdmFuncSelectMargin, 0);
  EXPECT_EQ(StatusVerifyFunctionSwitch(ctx_, 18, record.data(), nullptr, 0), 1);
  PutRecordU32(record.data(), STATUS_SWITCH_OFFSET, 1);
  EXPECT_EQ(StatusVerifyFunctionSwitch(ctx_, 18, record.data(), nullptr, 0), -1);
  SetSettingRaw(ctx_, kQdmFuncSelectMargin, 1);
  EXPECT_EQ(StatusVerifyFunctionSwitch(ctx_, 18, record.data(), nullptr, 0), 1);
  SetSettingRaw(ctx_, kQdmFuncSelectStaple, 0);
  EXPECT_EQ(StatusVerifyFunctionSwitch(ctx_, 20, record.data(), nullptr, 0), -1);
}

// The trial turns the function on with the value and asks the rules: transparencies force
// simplex, so a duplex type fails its trial on them and passes on plain paper; the DEVMODE is
// as before either way.
TEST_F(RecordsBasicTest, ATrialAsksTheRulesAndPutsTheDevmodeBack) {
  struct Case {
    const char *what;
    ULONGLONG media;
    bool passes;
  };
  const Case cases[] = {{"plain paper", 1, true}, {"transparency", 2, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetSettingRaw(ctx_, kQdmFuncSelectDuplex, 0);
    SetSettingRaw(ctx_, kQdmMediaType, c.media);
    const std::vector<BYTE> before(ctx_->settings->bytes, ctx_->settings->bytes + KORV_DEVMODE_TOTAL_SIZE);
    EXPECT_EQ(StatusTrySettingValue(ctx_, 15, kQdmFuncSelectDuplex, kQdmDuplexType, 3), c.passes);
    EXPECT_EQ(std::memcmp(before.data(), ctx_->settings->bytes, before.size()), 0);
  }
  // A function already on needs no trial.
  SetSettingRaw(ctx_, kQdmFuncSelectDuplex, 1);
  EXPECT_TRUE(StatusTrySettingValue(ctx_, 15, kQdmFuncSelectDuplex, kQdmDuplexType, 12345));
}

// The resolution: on a model whose resolution is a list, a mode is written as its dpi and
// read back as the first mode of that dpi (17 is 600 dpi, read as 3); a mode outside the
// table records 100. On the sample's range it is the combined resolution setting.
TEST_F(RecordsBasicTest, AResolutionModeIsWrittenAsItsDpi) {
  // A list of two resolutions, without the rule that makes the user's quality choice the
  // resolution.
  const std::string list = Edited(
      Edited(SampleModel(), "*OpenUI *QPD_DstResolutionW: Numeric\n*NumericValue: \"0 600 300 1200 0 0 1 1\"",
             "*OpenUI *QPD_DstResolutionW: PickOne\n*DefaultQPD_DstResolutionW: QDMRESO_300DPI\n"
             "*QPD_DstResolutionW QDMRESO_300DPI: \"300\"\n*QPD_DstResolutionW QDMRESO_600DPI: \"600\""),
      "*Transact 6=ResolutionFollows: { Reso300 SetReso300 Reso600 SetReso600 Reso1200 SetReso1200 }", "*% no rule");
  Enable("", list);
  int32_t code = 0;
  std::vector<uint8_t> got(STATUS_SINGLE_RECORD_BYTES, 0);
  ASSERT_EQ(SetValue(34, 1, &code), 0) << code;
  EXPECT_EQ(Raw(kQdmDstResolutionW), 300u);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 34, got.data(), 1), 32);
  EXPECT_EQ(RecordU32(got.data(), 4), 1u);
  ASSERT_EQ(SetValue(34, 17, &code), 0) << code;
  EXPECT_EQ(Raw(kQdmDstResolutionW), 600u);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 34, got.data(), 1), 32);
  EXPECT_EQ(RecordU32(got.data(), 4), 3u);
  EXPECT_EQ(SetValue(34, 99, &code), -1);
  EXPECT_EQ(code, KORVDRV_ERR_FAILED);
  EXPECT_EQ(SetValue(34, 4, &code), -1) << "1200 dpi is no option of the list";
  EXPECT_EQ(Raw(kQdmDstResolutionW), 600u);

  Enable("", SampleModel());
  ASSERT_EQ(GetResolutionNodeKind(ctx_), 1);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 34, got.data(), 1), 32);
  EXPECT_EQ(RecordU32(got.data(), 4), static_cast<uint32_t>(Raw(kQdmDstResolutionBoth)));
}

// Status 28 by record version: the rotation alone, the mode with it, the mode with the
// layouts that are available; version 0 writes nothing, a version above the level is refused.
constexpr const char *kRotationModel =
    "\n*OpenUI *QPD_IDC_ROTATION3_CHOICE_DIRECTION: Numeric\n*NumericValue: \"1 0 0 1 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_RADIOLIST_33: Numeric\n*NumericValue: \"1 0 0 2 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ROTATION3_CHOICE_LAYOUT: Numeric\n*NumericValue: \"1 0 0 7 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ROTATION3_CHOICE_BOOKLET: Numeric\n*NumericValue: \"1 0 0 3 0 0 1 1\"\n*CloseUI\n";

TEST_F(RecordsBasicTest, ThePaperRotationWritesByItsRecordVersion) {
  Enable(kRotationModel);
  const auto set = [this](uint32_t version, uint32_t rotation, uint32_t mode, uint32_t nup, uint32_t book) {
    return SetFields(28, {{0, version}, {4, rotation}, {8, mode}, {12, nup}, {16, book}});
  };
  ASSERT_GE(set(1, 1, 0, 0, 0), 0) << KORVDrvGetLastError(handle_);
  EXPECT_EQ(Raw(kQdmExtOutputPaperRotation), 1u);
  EXPECT_EQ(Raw(kQdmRotationMode), 0u);
  ASSERT_GE(set(2, 0, 2, 0, 0), 0) << KORVDrvGetLastError(handle_);
  EXPECT_EQ(Raw(kQdmExtOutputPaperRotation), 0u);
  EXPECT_EQ(Raw(kQdmRotationMode), 2u);
  ASSERT_GE(set(3, 1, 1, 5, 2), 0) << KORVDrvGetLastError(handle_);
  EXPECT_EQ(Raw(kQdmRotationMode), 1u);
  EXPECT_EQ(Raw(kQdmExtOutputPaperRotation), 0u) << "mode 1 leaves the rotation";
  EXPECT_EQ(Raw(kQdmNupLayout), 5u);
  EXPECT_EQ(Raw(kQdmBookLayout), 2u);
  std::vector<uint8_t> got(STATUS_SINGLE_RECORD_BYTES, 0xEE);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 28, got.data(), 3), 32);
  EXPECT_EQ(RecordU32(got.data(), 4), 0u);
  EXPECT_EQ(RecordU32(got.data(), 8), 1u);
  EXPECT_EQ(RecordU32(got.data(), 12), 5u);
  EXPECT_EQ(RecordU32(got.data(), 16), 2u);

  EXPECT_EQ(set(3, 0, 1, 9, 0), -1) << "a layout out of its range";
  EXPECT_EQ(Raw(kQdmNupLayout), 5u);
  EXPECT_EQ(set(2, 2, 2, 0, 0), -1) << "a rotation out of its range";
  EXPECT_EQ(Raw(kQdmRotationMode), 1u);
  EXPECT_EQ(set(2, 0, 3, 0, 0), -1) << "a mode out of its range";
  EXPECT_GE(set(2, 1, 0, 7, 0), 0) << "version 2 of mode 0 writes the mode alone";
  EXPECT_EQ(Raw(kQdmRotationMode), 0u);
  EXPECT_EQ(Raw(kQdmExtOutputPaperRotation), 0u);
  EXPECT_EQ(Raw(kQdmNupLayout), 5u);
  EXPECT_GE(set(3, 0, 0, 7, 0), 0) << "version 3 of mode 0 writes the mode as version 2 does";
  EXPECT_EQ(Raw(kQdmNupLayout), 5u);
  EXPECT_GE(set(0, 1, 2, 0, 0), 0) << "version 0 writes nothing and holds";
  EXPECT_EQ(Raw(kQdmExtOutputPaperRotation), 0u);
  EXPECT_EQ(Raw(kQdmRotationMode), 0u);

  ApiSetLevel(11);
  EXPECT_EQ(set(2, 1, 2, 0, 0), -1);
  EXPECT_EQ(KORVDrvGetStatus(handle_, 28, got.data(), 2), -1);
  EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_VERSION_LEVEL);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 28, got.data(), 1), 32);
  EXPECT_EQ(RecordU32(got.data(), 4), 0u);
}

// Status 19: the sort type behind its function switch; the separation sheet of version 2 is
// answered 0 while capability 76 does not offer it (the sample has no such feature).
TEST_F(RecordsBasicTest, SortingWritesItsTypeBehindTheFunctionSwitch) {
  Enable("\n*OpenUI *QPD_RADIOLIST_7: Numeric\n*NumericValue: \"1 0 0 3 0 0 1 1\"\n*CloseUI\n");
  const auto set = [this](uint32_t version, uint32_t type, uint32_t sheet, uint32_t cycle, uint32_t on) {
    return SetFields(19, {{0, version}, {4, type}, {8, sheet}, {12, cycle}, {28, on}});
  };
  ASSERT_GE(set(1, 2, 0, 0, 1), 0) << KORVDrvGetLastError(handle_);
  EXPECT_EQ(Raw(kQdmSortType), 2u);
  EXPECT_EQ(Raw(kQdmFuncSelectSort), 1u);
  std::vector<uint8_t> got(STATUS_SINGLE_RECORD_BYTES, 0xEE);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 19, got.data(), 1), 32);
  EXPECT_EQ(RecordU32(got.data(), 4), 2u);
  EXPECT_EQ(RecordU32(got.data(), 28), 1u);
  EXPECT_EQ(RecordU32(got.data(), 8), 0xEEEEEEEEu) << "version 1 has no separation sheet";

  EXPECT_EQ(set(1, 9, 0, 0, 1), -1) << "a type out of its range";
  EXPECT_EQ(Raw(kQdmSortType), 2u);
  EXPECT_GE(set(1, 9, 0, 0, 0), 0) << "switched off, the type is not looked at";
  EXPECT_EQ(Raw(kQdmFuncSelectSort), 0u);
  EXPECT_EQ(Raw(kQdmSortType), 2u);

  ASSERT_EQ(CapRunDirect(ctx_, 76, nullptr), 0);
  ASSERT_GE(set(2, 1, 1, 0, 1), 0) << KORVDrvGetLastError(handle_);
  EXPECT_EQ(Raw(kQdmSortType), 1u);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 19, got.data(), 2), 32);
  EXPECT_EQ(RecordU32(got.data(), 8), 0u);
  EXPECT_EQ(RecordU32(got.data(), 12), 0u);

  ApiSetLevel(9);
  EXPECT_EQ(set(2, 3, 0, 0, 1), -1);
  EXPECT_EQ(Raw(kQdmSortType), 1u);
  EXPECT_EQ(KORVDrvGetStatus(handle_, 19, got.data(), 2), -1);
  EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_VERSION_LEVEL);
}

// Status 14: the type writes the kind it implies (kinds 10 and 11 only from level 15), the
// function switch comes last, and a version-2 record carries the frame line.
TEST_F(RecordsBasicTest, NupWritesTheKindOfItsType) {
  std::string model = Edited(SampleModel(),
                             "*OpenUI *QPD_IDC_EDIT_CHOICE_NUP_KIND: PickOne\n*OptionCommand: { \"@PJL SET NUP = \" \" <0D0A>\" }\n"
                             "*DefaultQPD_IDC_EDIT_CHOICE_NUP_KIND: IDS_NUP_2IN1\n",
                             "*OpenUI *QPD_IDC_EDIT_CHOICE_NUP_KIND: Numeric\n*NumericValue: \"1 1 0 11 0 0 1 1\"\n");
  model = Edited(model, "*QPD_IDC_EDIT_CHOICE_NUP_KIND: IDList { {IDS_NUP_2IN1 \"2\"} {IDS_NUP_4IN1 \"4\"}\n    {IDS_NUP_9IN1 \"9\"} {IDS_NUP_16IN1 \"16\"} }\n", "");
  Enable("\n*OpenUI *QPD_IDC_EDIT_CHOICE_NUP_TYPE: Numeric\n*NumericValue: \"1 1 0 40000 0 0 1 1\"\n*CloseUI\n"
         "*OpenUI *QPD_IDC_EDIT_CHOICE_NUP_LINE: Numeric\n*NumericValue: \"1 0 0 3 0 0 1 1\"\n*CloseUI\n",
         model);
  const auto set = [this](uint32_t version, uint32_t type, uint32_t line, uint32_t on) {
    return SetFields(14, {{0, version}, {4, type}, {8, line}, {28, on}});
  };
  EXPECT_EQ(StatusNupKindOf(2), 1u);
  EXPECT_EQ(StatusNupKindOf(38), 2u);
  EXPECT_EQ(StatusNupKindOf(162), 10u);
  EXPECT_EQ(StatusNupKindOf(32772), 9u);
  EXPECT_EQ(StatusNupKindOf(4), 0u);

  ASSERT_GE(set(2, 33, 2, 1), 0) << KORVDrvGetLastError(handle_);
  EXPECT_EQ(Raw(kQdmNUPType), 33u);
  EXPECT_EQ(Raw(kQdmNUPPOSTKind), 2u);
  EXPECT_EQ(Raw(kQdmNUPLine), 2u);
  EXPECT_EQ(Raw(kQdmFuncSelectNup), 1u);
  std::vector<uint8_t> got(STATUS_SINGLE_RECORD_BYTES, 0);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 14, got.data(), 2), 32);
  EXPECT_EQ(RecordU32(got.data(), 4), 33u);
  EXPECT_EQ(RecordU32(got.data(), 8), 2u);
  EXPECT_EQ(RecordU32(got.data(), 28), 1u);

  ApiSetLevel(14);
  EXPECT_EQ(set(1, 129, 0, 1), -1) << "kind 11 needs level 15";
  EXPECT_EQ(Raw(kQdmNUPPOSTKind), 2u);
  ApiSetLevel(15);
  ASSERT_GE(set(1, 129, 0, 1), 0) << KORVDrvGetLastError(handle_);
  EXPECT_EQ(Raw(kQdmNUPPOSTKind), 11u);
  EXPECT_EQ(Raw(kQdmNUPLine), 2u) << "version 1 leaves the line";
  EXPECT_EQ(set(2, 65, 9, 1), -1) << "a line out of its range puts the kind back";
  EXPECT_EQ(Raw(kQdmNUPPOSTKind), 11u);
  EXPECT_EQ(Raw(kQdmNUPType), 129u);
  EXPECT_GE(set(1, 0, 0, 0), 0);
  EXPECT_EQ(Raw(kQdmFuncSelectNup), 0u);
  EXPECT_EQ(Raw(kQdmNUPType), 129u);

  // The handler itself puts the kind back (through the API the engine's roll-back also would).
  std::vector<uint8_t> record(STATUS_SINGLE_RECORD_BYTES, 0);
  PutRecordU32(record.data(), 0, 2);
  PutRecordU32(record.data(), 4, 65);
  PutRecordU32(record.data(), 8, 9);
  PutRecordU32(record.data(), 28, 1);
  EXPECT_EQ(StatusApplyNup(ctx_, 14, record.data(), nullptr, 0), -1);
  EXPECT_EQ(Raw(kQdmNUPPOSTKind), 11u);
}
