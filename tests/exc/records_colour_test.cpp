// The colour and output records of ids 38 to 269 through KORVDrvSetStatus and
// KORVDrvGetStatus on the sample printer (its model with the features these records need
// added): the single-value records with their capability gates, API function, read-only
// record and store write; the object-adjusted records with the adjusted object's variant and
// their colour-matching rules; the colour balance.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api_frame.h"
#include "api_handles.h"
#include "api_state.h"
#include "cap_dispatch.h"
#include "chapter_lists.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "model/description_cache.h"
#include "model/description_records.h"
#include "model/feature_types.h"
#include "persistence/user_store.h"
#include "printer_fixture.h"
#include "records_fixture.h"
#include "record_access.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "status_engine.h"
#include "status_records.h"

using namespace korv_setting_ids;

namespace {

constexpr uint8_t kGuard = 0xEE;

// Features of these records the sample's model lacks.
const char kColourFeatures[] =
    "\n*OpenUI *QPD_RADIOLIST_14: Boolean\n*DefaultQPD_RADIOLIST_14: False\n*CloseUI\n"
    "*OpenUI *QPD_RADIOLIST_15: Numeric\n*NumericValue: \"0 0 0 2 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS: Numeric\n*NumericValue: \"0 0 -10 10 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_BrightnessLine: Numeric\n*NumericValue: \"0 0 -50 50 0 0 1 1\"\n*CloseUI\n"
    "*OpenUI *QPD_IDC_USER_OTHERS_CHOICE_IMAGE: Boolean\n*DefaultQPD_IDC_USER_OTHERS_CHOICE_IMAGE: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_INIT_CHOICE_NEAR_STANDARD_SIZE: Boolean\n*DefaultQPD_IDC_INIT_CHOICE_NEAR_STANDARD_SIZE: False\n"
    "*CloseUI\n"
    "*OpenUI *QPD_IDC_ACTION_CHOICE_HOLD: Boolean\n*DefaultQPD_IDC_ACTION_CHOICE_HOLD: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ACTION_CHOICE_SAVE: Boolean\n*DefaultQPD_IDC_ACTION_CHOICE_SAVE: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ACTION_CHOICE_PRINT_AND_SAVE: Boolean\n*DefaultQPD_IDC_ACTION_CHOICE_PRINT_AND_SAVE: False\n"
    "*CloseUI\n"
    "*OpenUI *QPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT: Boolean\n*DefaultQPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT: False\n"
    "*CloseUI\n"
    "*OpenUI *QPD_IDC_UTILITY_CHOICE_PREVIEW: Boolean\n*DefaultQPD_IDC_UTILITY_CHOICE_PREVIEW: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_ADVANCED_CHOICE_REDUCE_FONT: Boolean\n*DefaultQPD_IDC_ADVANCED_CHOICE_REDUCE_FONT: False\n"
    "*CloseUI\n";

// A numeric feature put into the loaded model for a setting that no model can name (the
// colour mode, the colour balance and the colour-matching settings have no feature name, and
// their items no feature index).
struct AddedNode {
  FeatureNode node;
  NumericRecord range;
  DWORD settingId;
  FeatureNode *before;
  ULONGLONG featureIndexBefore;
};

// Scripted capability answers on the engine's hook (0 forwards to the dispatch).
std::vector<std::pair<int32_t, int32_t>> g_capAnswers;
int32_t ScriptedCapability(int32_t handle, int32_t capabilityId, void *buffer) {
  for (const auto &answer : g_capAnswers) {
    if (answer.first == capabilityId) return answer.second;
  }
  return CapDispatch(handle, capabilityId, buffer);
}
BOOL AlwaysOffered(DriverContext *, uint32_t) { return TRUE; }

// The colour modes the model's list gives (the sample has no colour-mode list).
std::vector<uint32_t> g_colourModes;
int ScriptedOptionCodes(DriverContext *, DWORD *out, DWORD settingId) {
  if (settingId != kQdmColorMode) return -1;
  if (out != nullptr) std::copy(g_colourModes.begin(), g_colourModes.end(), out);
  return static_cast<int>(g_colourModes.size());
}

class RecordsColourTest : public korvtest::RecordsTest {
 protected:
  void SetUp() override {
    korvtest::SamplePrinterTest::SetUp();
    ResetStatusEngineHooks();
    g_capAnswers.clear();
    ApiSetDriverLevel(API_LEVEL_MAX);
    Enable(kColourFeatures);
  }
  void TearDown() override {
    RemoveAddedNodes();
    guard_.reset();
    ResetStatusEngineHooks();
    SetCapOptionCodesSource(nullptr);
    FreeDescriptionCache();
    ApiSetLevel(API_LEVEL_LOAD_CURRENT);
    korvtest::SamplePrinterTest::TearDown();
  }
  // A handle on the sample printer whose model has `extra` appended.
  void Enable(const std::string &extra) {
    RemoveAddedNodes();
    EnableModel(SampleModel() + extra);
  }
  // The setting gets a numeric feature from `minimum` to `maximum` in the loaded model.
  void AddNumericNode(DWORD settingId, LONG minimum, LONG maximum) {
    ASSERT_NE(ctx_->model, nullptr);
    ASSERT_LE(settingId, static_cast<DWORD>(DESC_LOW_ID_LAST));
    auto added = std::make_unique<AddedNode>();
    added->range.minimum = minimum;
    added->range.maximum = maximum;
    added->node.payload = &added->range;
    added->node.type = FEATURE_TYPE_NUMERIC;
    added->node.settingId = static_cast<WORD>(settingId);
    added->node.featureIndex = 0xFFFF;
    added->settingId = settingId;
    SettingItem *item = FindItemById(ctx_, settingId);
    ASSERT_NE(item, nullptr);
    added->featureIndexBefore = item->featureIndex;
    if (item->featureIndex == 0) item->featureIndex = added->node.featureIndex;
    FeatureNode **slot = &const_cast<ModelDescription *>(ctx_->model)->header.lowIds[settingId - DESC_LOW_ID_FIRST];
    added->before = *slot;
    *slot = &added->node;
    added_.push_back(std::move(added));
  }
  void RemoveAddedNodes() {
    if (ctx_ != nullptr && ctx_->model != nullptr) {
      for (auto it = added_.rbegin(); it != added_.rend(); ++it) {
        const_cast<ModelDescription *>(ctx_->model)->header.lowIds[(*it)->settingId - DESC_LOW_ID_FIRST] = (*it)->before;
        SettingItem *item = FindItemById(ctx_, (*it)->settingId);
        if (item != nullptr) item->featureIndex = (*it)->featureIndexBefore;
      }
    }
    added_.clear();
  }
  // The switches of the driver INI's "KORVAPIFunc1" (the sample's are 7).
  void SetApiFunctions(const char16_t *bits) {
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenContextPrinter(ctx_, &printer, nullptr));
    WCHAR path[MAX_PATH];
    GetApiDriverIniPath(printer, path, MAX_PATH);
    CloseContextPrinter(printer);
    ASSERT_TRUE(WritePrivateProfileStringW(API_INI_SECTION, API_INI_KEY_FUNCTIONS, bits, path));
  }
  ULONGLONG Raw(DWORD id) { return GetSettingRaw(ctx_, id, nullptr); }
  int16_t Signed(DWORD id) { return static_cast<int16_t>(Raw(id)); }
  // A set of a 32-byte record {version 1, the value at `offset` (u32 at 4, i16 elsewhere)};
  // the code after it.
  int32_t SetRecord(uint32_t status, std::initializer_list<std::pair<size_t, int32_t>> fields, int32_t *code) {
    std::vector<uint8_t> record(STATUS_SINGLE_RECORD_BYTES, 0);
    PutRecordU32(record.data(), 0, 1);
    for (const auto &field : fields) {
      if (field.first == 4) PutRecordU32(record.data(), 4, static_cast<uint32_t>(field.second));
      else PutRecordU16(record.data(), field.first, static_cast<uint16_t>(field.second));
    }
    std::array<uint8_t, 64> bitmap{};
    const int32_t result = KORVDrvSetStatus(handle_, status, record.data(), bitmap.data(), 0);
    *code = KORVDrvGetLastError(handle_);
    return result;
  }
  // A GET into a 32-byte record of guard bytes with 8 more behind it.
  std::vector<uint8_t> Get(uint32_t status, int32_t *result) {
    std::vector<uint8_t> record(STATUS_SINGLE_RECORD_BYTES + 8, kGuard);
    *result = KORVDrvGetStatus(handle_, status, record.data(), 1);
    return record;
  }
  static void ExpectGuardsFrom(const std::vector<uint8_t> &record, size_t from) {
    for (size_t i = from; i < record.size(); ++i) EXPECT_EQ(record[i], kGuard) << "byte " << i;
  }

  std::vector<std::unique_ptr<AddedNode>> added_;
};

}  // namespace

TEST(ObjectValueRows, EveryRowIsAStatusOfTheTableWithItsMainSetting) {
  uint32_t last = 0;
  for (const ObjectValueRow &row : kObjectValueRows) {
    SCOPED_TRACE(row.statusId);
    EXPECT_GT(row.statusId, last) << "rows in id order";
    last = row.statusId;
    const StatusDescriptor *status = FindStatusDescriptorAt(GeneratedStatusTable(), row.statusId, API_LEVEL_MAX);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->mainSetting, row.settingId);
    EXPECT_EQ(status->apply, StatusApplyObjectValue);
    EXPECT_EQ(status->verify, StatusVerifyObjectValue);
    EXPECT_EQ(status->get, StatusGetObjectValue);
    EXPECT_EQ(FindSingleValueRow(row.statusId), nullptr);
  }
}

// A valid value is written and read back at offset 4 with the caller's other bytes left;
// a value the model does not offer is refused with 7 and changes nothing.
TEST_F(RecordsColourTest, SingleValuesAreCheckedWrittenAndReadBack) {
  struct Case {
    uint32_t status;
    DWORD setting;
    uint32_t value;
    int32_t result;
  };
  const Case cases[] = {{38, kQdmAdjustMode, 1, 0},       {257, kQdmAdjustObject, 2, 0},
                        {257, kQdmAdjustObject, 3, -1},   {49, kQdmImagePrint, 1, 0},
                        {49, kQdmImagePrint, 2, -1},      {74, kQdmExtOutput2NearStandard, 1, 0},
                        {52, kQdmFunc2SelectJobComplete, 1, 0}, {76, kQdmActionPause, 1, 0},
                        {45, kQdmExtOutput2A4Fit, 1, -1}};  // the fit to A4 has no feature
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.status << " = " << c.value);
    const ULONGLONG before = Raw(c.setting);
    int32_t code = 0;
    EXPECT_EQ(SetRecord(c.status, {{4, static_cast<int32_t>(c.value)}}, &code), c.result);
    if (c.result != 0) {
      EXPECT_EQ(code, KORVDRV_ERR_SET_REFUSED);
      EXPECT_EQ(Raw(c.setting), before);
      continue;
    }
    EXPECT_EQ(Raw(c.setting), c.value);
    int32_t size = 0;
    const std::vector<uint8_t> got = Get(c.status, &size);
    ASSERT_EQ(size, STATUS_SINGLE_RECORD_BYTES);
    EXPECT_EQ(RecordU32(got.data(), 4), c.value);
    ExpectGuardsFrom(got, 8);
  }
}

// A capability gate that answers 0 closes GET and APPLY: the job-complete function without
// its feature (capability 80 answers 0) gets -1 with the record as the caller had it.
TEST_F(RecordsColourTest, AClosedCapabilityGateRefusesGetAndSet) {
  Enable("");
  ASSERT_EQ(KORVDrvGetCaps(handle_, 80, nullptr), 0);
  int32_t result = 0;
  const std::vector<uint8_t> got = Get(52, &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_FAILED);
  // The engine writes the version at 0 after every GET; the handler wrote nothing.
  ExpectGuardsFrom(got, 4);
  EXPECT_EQ(KORVDrvGetStatus(handle_, 52, nullptr, 1), -1);
  int32_t code = 0;
  EXPECT_EQ(SetRecord(52, {{4, 0}}, &code), -1);
  EXPECT_EQ(code, KORVDRV_ERR_SET_REFUSED);

  // The scripted gates of the other gated records, closed and open.
  Enable(kColourFeatures);
  GetStatusEngineHooks()->queryCapability = ScriptedCapability;
  AddNumericNode(kQdmColorMatching, 0, 1);
  for (const auto &[status, capability] : {std::pair<uint32_t, int32_t>{265, 276}, {53, 81}, {57, 87}, {268, 280}, {267, 278}, {269, 281}}) {
    SCOPED_TRACE(status);
    for (int32_t answer : {0, -1, 1}) {
      g_capAnswers = {{capability, answer}};
      EXPECT_EQ(KORVDrvGetStatus(handle_, status, nullptr, 1), answer == 1 ? STATUS_SINGLE_RECORD_BYTES : -1) << answer;
    }
  }
}

// The pause, save and print-and-save actions store the 16-bit "qdmAction" word after the
// write, each action with a bit of its own.
TEST_F(RecordsColourTest, TheActionsStoreTheirWord) {
  std::u16string folder(GetUserStorePath(ctx_));
  folder.resize(folder.rfind(u'\\'));
  CreateDirectoryW(folder.c_str(), nullptr);
  auto word = [this] {
    return GetPrivateProfileIntW(GetStoreSectionName(ctx_), u"qdmAction", 0x10000, GetUserStorePath(ctx_));
  };
  UINT seen = 0;
  for (uint32_t status : {76u, 77u, 78u}) {
    SCOPED_TRACE(status);
    int32_t code = 0;
    ASSERT_EQ(SetRecord(status, {{4, 1}}, &code), 0) << code;
    const UINT on = word();
    ASSERT_LT(on, 0x10000u) << "no qdmAction word stored";
    ASSERT_EQ(SetRecord(status, {{4, 0}}, &code), 0) << code;
    const UINT off = word();
    const UINT bit = on & ~off;
    EXPECT_NE(bit, 0u);
    EXPECT_EQ(bit & seen, 0u) << "a bit of another action";
    seen |= bit;
  }
}

// The font reduction is read only: its GET reports the printer's setting, a set is refused.
TEST_F(RecordsColourTest, TheFontReductionIsReadOnly) {
  SetSettingRaw(ctx_, kQdmPrnFuncReduceFont, 1);
  int32_t result = 0;
  const std::vector<uint8_t> got = Get(75, &result);
  ASSERT_EQ(result, STATUS_SINGLE_RECORD_BYTES);
  EXPECT_EQ(RecordU32(got.data(), 4), 1u);
  int32_t code = 0;
  EXPECT_EQ(SetRecord(75, {{4, 0}}, &code), -1);
  EXPECT_EQ(code, KORVDRV_ERR_FAILED);
  EXPECT_EQ(Raw(kQdmPrnFuncReduceFont), 1u);
  std::vector<uint8_t> record(STATUS_SINGLE_RECORD_BYTES, 0);
  EXPECT_EQ(StatusApplySingleValue(ctx_, 75, record.data(), nullptr, 0), -1) << "the row refuses an APPLY itself";
}

// Page separation needs bit 0x200 of the API functions for GET and APPLY, and takes 0 or 1
// without asking the rules (the model has no feature for it).
TEST_F(RecordsColourTest, PageSeparationNeedsItsFunctionAndABit) {
  struct Case {
    const char16_t *functions;
    int32_t value;
    int32_t result;
  };
  const Case cases[] = {{u"7", 1, -1}, {u"519", 2, -1}, {u"519", 1, 0}, {u"519", 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " with " << (c.functions[0] == u'7' ? "7" : "0x207"));
    SetApiFunctions(c.functions);
    SetSettingRaw(ctx_, kQdmFunc2SelectPageSeparation, c.value == 0 ? 1 : 0);
    const ULONGLONG before = Raw(kQdmFunc2SelectPageSeparation);
    int32_t code = 0;
    EXPECT_EQ(SetRecord(73, {{4, c.value}}, &code), c.result);
    EXPECT_EQ(Raw(kQdmFunc2SelectPageSeparation), c.result == 0 ? static_cast<ULONGLONG>(c.value) : before);
    if (c.result != 0) {
      EXPECT_EQ(code, KORVDRV_ERR_SET_REFUSED);
    }
    EXPECT_EQ(KORVDrvGetStatus(handle_, 73, nullptr, 1), c.functions[0] == u'7' ? -1 : STATUS_SINGLE_RECORD_BYTES);
  }
}

// A GET of the preview setting takes what the user's store holds now (another program may
// have stored it since), under the printer's section; a set writes it.
TEST_F(RecordsColourTest, ThePreviewIsReadBackFromTheUsersStore) {
  std::u16string folder(GetUserStorePath(ctx_));
  folder.resize(folder.rfind(u'\\'));
  CreateDirectoryW(folder.c_str(), nullptr);
  const SettingItem *item = FindItemById(ctx_, kQdmPreviewPrint);
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->storeKey, nullptr);
  const std::u16string key(item->storeKey);
  int32_t code = 0;
  ASSERT_EQ(SetRecord(57, {{4, 1}}, &code), 0) << code;
  EXPECT_EQ(Raw(kQdmPreviewPrint), 1u);
  for (const char16_t *stored : {u"0", u"1"}) {
    ASSERT_TRUE(WritePrivateProfileStringW(printer_.c_str(), key.c_str(), stored, GetUserStorePath(ctx_)));
    int32_t result = 0;
    const std::vector<uint8_t> got = Get(57, &result);
    ASSERT_EQ(result, STATUS_SINGLE_RECORD_BYTES);
    EXPECT_EQ(RecordU32(got.data(), 4), static_cast<uint32_t>(stored[0] - u'0'));
    EXPECT_EQ(Raw(kQdmPreviewPrint), static_cast<ULONGLONG>(stored[0] - u'0'));
  }
}

// GET gives the setting itself at 8 and its text, line and image variants at 10, 12 and 14,
// whether object adjustment is on or off.
TEST_F(RecordsColourTest, AnObjectValueGetShowsTheValueAndItsThreeVariants) {
  struct Case {
    uint32_t status;
    DWORD setting;
    std::array<DWORD, 3> variants;
    uint16_t value;
    std::array<uint16_t, 3> variantValues;  // the colour revision is a bit
  };
  const Case cases[] = {{39, kQdmColorMode, {964, 965, 966}, 1, {2, 3, 4}},
                        {40, kQdmBrightness, {970, 971, 972}, 1, {2, 3, 0xFFFC}},
                        {41, kQdmContrast, {973, 974, 975}, 1, {2, 3, 4}},
                        {42, kQdmSaturation, {976, 977, 978}, 1, {2, 3, 4}},
                        {46, kQdmQualityFuncColorRevision, {1043, 1059, 1075}, 0, {1, 1, 0}},
                        {46, kQdmQualityFuncColorRevision, {1043, 1059, 1075}, 1, {0, 1, 0}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.status);
    SetSettingRaw(ctx_, c.setting, c.value);
    for (size_t k = 0; k < 3; ++k) {
      SetSettingRaw(ctx_, c.variants[k], static_cast<ULONGLONG>(static_cast<int16_t>(c.variantValues[k])));
    }
    for (ULONGLONG adjust : {0ull, 1ull}) {
      SetSettingRaw(ctx_, kQdmAdjustMode, adjust);
      SetSettingRaw(ctx_, kQdmAdjustObject, 1);
      int32_t result = 0;
      const std::vector<uint8_t> got = Get(c.status, &result);
      ASSERT_EQ(result, STATUS_SINGLE_RECORD_BYTES);
      EXPECT_EQ(RecordU16(got.data(), 8), c.value) << adjust;
      for (size_t k = 0; k < 3; ++k) EXPECT_EQ(RecordU16(got.data(), 10 + 2 * k), c.variantValues[k]) << adjust;
      for (size_t i = 4; i < 8; ++i) EXPECT_EQ(got[i], kGuard);
      ExpectGuardsFrom(got, 16);
    }
  }
}

// A brightness is checked against the brightness's own range and written to the variant of
// the adjusted object while adjustment is on.
TEST_F(RecordsColourTest, AnObjectValueGoesToTheAdjustedObjectsVariant) {
  struct Case {
    ULONGLONG adjust;
    ULONGLONG object;
    int32_t value;
    int32_t result;
    DWORD written;  // 0: nothing
  };
  const Case cases[] = {{1, 1, 5, 0, 971},     {1, 1, -5, 0, 971}, {1, 1, 20, -1, 0},  // 20 fits the line's range only
                        {0, 1, 4, 0, kQdmBrightness}, {1, 0, 3, 0, 970},  {1, 2, -7, 0, 972}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.adjust << "/" << c.object << ": " << c.value);
    for (DWORD id : {kQdmBrightness, DWORD{970}, DWORD{971}, DWORD{972}}) SetSettingRaw(ctx_, id, 0);
    SetSettingRaw(ctx_, kQdmAdjustMode, c.adjust);
    SetSettingRaw(ctx_, kQdmAdjustObject, c.object);
    int32_t code = 0;
    EXPECT_EQ(SetRecord(40, {{8, c.value}}, &code), c.result) << code;
    if (c.result != 0) {
      EXPECT_EQ(code, KORVDRV_ERR_SET_REFUSED);
    }
    for (DWORD id : {kQdmBrightness, DWORD{970}, DWORD{971}, DWORD{972}}) {
      EXPECT_EQ(Signed(id), id == c.written ? c.value : 0) << id;
    }
  }
}

// A colour mode of 255 is for every object or for images only, and only while the colour-mode
// list offers it (bit 2 of the API functions adds it there).
TEST_F(RecordsColourTest, ColourMode255NeedsTheListAndAllObjectsOrImages) {
  GetStatusEngineHooks()->isSettingOffered = AlwaysOffered;
  SetCapOptionCodesSource(ScriptedOptionCodes);
  g_colourModes = {0, 1};
  AddNumericNode(kQdmColorMode, 0, 3);
  struct Case {
    const char16_t *functions;
    ULONGLONG adjust;
    ULONGLONG object;
    int32_t value;
    int32_t result;
    DWORD written;
  };
  const Case cases[] = {{u"7", 1, 0, 255, -1, 0},   {u"7", 1, 1, 255, -1, 0}, {u"7", 1, 2, 255, 0, 966},
                        {u"7", 0, 0, 255, 0, kQdmColorMode}, {u"5", 0, 0, 255, -1, 0},  // the list without 255
                        {u"5", 1, 0, 2, 0, 964},   {u"7", 0, 0, 4, -1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.adjust << "/" << c.object << ": " << c.value);
    SetApiFunctions(c.functions);
    for (DWORD id : {kQdmColorMode, DWORD{964}, DWORD{965}, DWORD{966}}) SetSettingRaw(ctx_, id, 0);
    SetSettingRaw(ctx_, kQdmAdjustMode, c.adjust);
    SetSettingRaw(ctx_, kQdmAdjustObject, c.object);
    int32_t code = 0;
    EXPECT_EQ(SetRecord(39, {{8, c.value}}, &code), c.result) << code;
    for (DWORD id : {kQdmColorMode, DWORD{964}, DWORD{965}, DWORD{966}}) {
      EXPECT_EQ(Raw(id) & 0xFFFF, id == c.written ? static_cast<ULONGLONG>(c.value) : 0u) << id;
    }
  }
}

// The ICM type and intent need colour matching on, the colour-matching mode needs it off and
// a mode below 200 plus the number of profiles.
TEST_F(RecordsColourTest, ColourMatchingDecidesWhichOfItsRecordsMaySet) {
  GetStatusEngineHooks()->queryCapability = ScriptedCapability;
  g_capAnswers = {{276, 1}, {277, 1}, {278, 1}, {281, 1}};
  AddNumericNode(kQdmColorMatching, 0, 1);
  AddNumericNode(kQdmICMType, 0, 3);
  AddNumericNode(kQdmICMIntent, 0, 3);
  AddNumericNode(kQdmColorMatchingMode, 0, 400);
  ChapterListRequest request = {};
  ASSERT_EQ(ChapterListOp(ctx_, nullptr, CHAPTER_OP_PROFILE_COUNT, &request), 1);
  const int32_t lastMode = 199 + request.word[0];
  struct Case {
    uint32_t status;
    DWORD setting;
    ULONGLONG matching;
    int32_t value;
    int32_t result;
  };
  const Case cases[] = {{269, kQdmColorMatchingMode, 1, 1, -1}, {269, kQdmColorMatchingMode, 0, 1, 0},
                        {269, kQdmColorMatchingMode, 0, lastMode, 0}, {269, kQdmColorMatchingMode, 0, lastMode + 1, -1},
                        {266, kQdmICMType, 0, 1, -1},           {266, kQdmICMType, 1, 2, 0},
                        {267, kQdmICMIntent, 0, 1, -1},         {267, kQdmICMIntent, 1, 3, 0},
                        {265, kQdmColorMatching, 0, 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.status << " = " << c.value << " with matching " << c.matching);
    SetSettingRaw(ctx_, c.setting, 0);
    if (c.setting != kQdmColorMatching) SetSettingRaw(ctx_, kQdmColorMatching, c.matching);
    const size_t offset = c.status == 267 || c.status == 269 ? 8 : 4;
    int32_t code = 0;
    EXPECT_EQ(SetRecord(c.status, {{offset, c.value}}, &code), c.result) << code;
    EXPECT_EQ(Raw(c.setting), c.result == 0 ? static_cast<ULONGLONG>(c.value) : 0u);
  }
}

// The three colour-balance values are all checked before any is written, then written to the
// adjusted object's variants; GET shows them and the nine variants by object.
TEST_F(RecordsColourTest, TheColourBalanceIsCheckedWhollyAndWrittenByObject) {
  GetStatusEngineHooks()->isSettingOffered = AlwaysOffered;
  const DWORD base[3] = {kQdmColorBalanceR, kQdmColorBalanceG, kQdmColorBalanceB};
  for (DWORD id : base) AddNumericNode(id, -10, 10);
  const DWORD image[3] = {981, 984, 987};
  SetSettingRaw(ctx_, kQdmAdjustMode, 1);
  SetSettingRaw(ctx_, kQdmAdjustObject, 2);
  int32_t code = 0;
  ASSERT_EQ(SetRecord(43, {{8, 1}, {10, -2}, {12, 3}}, &code), 0) << code;
  const int16_t given[3] = {1, -2, 3};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Signed(image[i]), given[i]) << i;
    EXPECT_EQ(Raw(base[i]), 0u) << i;
  }
  // Blue outside the range: nothing is written, not even red and green.
  EXPECT_EQ(SetRecord(43, {{8, 4}, {10, 5}, {12, 11}}, &code), -1);
  EXPECT_EQ(Signed(981), 1);
  EXPECT_EQ(Signed(984), -2);

  // GET: 8, 10, 12 the balance itself; then text, line and image red, green, blue.
  const DWORD variants[9] = {979, 982, 985, 980, 983, 986, 981, 984, 987};
  for (size_t i = 0; i < 3; ++i) SetSettingRaw(ctx_, base[i], 1 + i);
  for (size_t k = 0; k < 9; ++k) SetSettingRaw(ctx_, variants[k], 10 + k);
  int32_t result = 0;
  const std::vector<uint8_t> got = Get(43, &result);
  ASSERT_EQ(result, STATUS_SINGLE_RECORD_BYTES);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(RecordU16(got.data(), 8 + 2 * i), 1 + i) << i;
  for (size_t k = 0; k < 9; ++k) EXPECT_EQ(RecordU16(got.data(), 14 + 2 * k), 10 + k) << k;
  ExpectGuardsFrom(got, 32);
}

// Page separation and the colour-mode list read the API functions inside a call: the call's
// own printer stays the context's (the reading opens and closes a printer of its own).
TEST_F(RecordsColourTest, ReadingTheApiFunctionsKeepsTheCallsPrinter) {
  HANDLE call = Open(printer_);
  ASSERT_NE(call, nullptr);
  SetApiFunctions(u"519");
  ctx_->printer = call;
  ctx_->owner = call;
  EXPECT_TRUE(IsApiFunctionEnabled(ctx_, 0x200));
  EXPECT_EQ(ctx_->printer, call);
  EXPECT_EQ(ctx_->owner, call);
  ctx_->printer = nullptr;
  ctx_->owner = nullptr;
}
