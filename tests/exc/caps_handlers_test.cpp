// The capability handlers inside the library: the behaviour rows against the capability
// table, the what-if lists that must leave the settings block as it was, the count-then-fill
// bound of a handle, and the answers of the handlers over the sample printer's model with a
// few features added.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "api_frame.h"
#include "api_handles.h"
#include "api_state.h"
#include "cap_behaviours.h"
#include "cap_dispatch.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "model/description_cache.h"
#include "persistence/stamp_store.h"
#include "persistence/user_store.h"
#include "services/store_paths.h"
#include "printer_fixture.h"
#include "settings/font_lists.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings/resource_strings.h"
#include "services/text_conversion.h"
#include "driver_description.h"
#include "shared_routines.h"
#include "settings_block.h"
#include "settings_item.h"
#include "status_engine.h"

using namespace korv_setting_ids;

TEST(CapBehaviourTable, EveryOfferedIdHasOneRowAndSharedHandlersShareIt) {
  std::set<uint32_t> offered(std::begin(kOfferedCapabilityIds), std::end(kOfferedCapabilityIds));
  for (const CapabilityDescriptor &descriptor : kCapabilityTable) {
    const uint32_t id = descriptor.capabilityId;
    int rows = 0;
    for (const CapBehaviourRow &row : kCapBehaviourTable) rows += row.capabilityId == id ? 1 : 0;
    SCOPED_TRACE(id);
    if (descriptor.supported == 0) {
      EXPECT_EQ(rows, 0);
      EXPECT_EQ(descriptor.query, nullptr);
      continue;
    }
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(descriptor.query, CapRunBehaviour);
    const CapBehaviourRow *row = CapFindBehaviour(id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->capabilityId, id);
    EXPECT_EQ(row->kind == CAP_KIND_HAND, row->hand != nullptr);
    if (row->gate != 0) {
      EXPECT_NE(CapFindBehaviour(row->gate), nullptr) << "gate " << row->gate;
    }
    offered.erase(id == CAPABILITY_KEYED_ID ? 0 : id);
  }
  EXPECT_TRUE(offered.empty()) << "an offered id without a supported row";
  EXPECT_NE(CapFindBehaviour(273), nullptr);  // not offered, yet it has its handler
  auto same = [](uint32_t a, uint32_t b) {
    const CapBehaviourRow *x = CapFindBehaviour(a);
    const CapBehaviourRow *y = CapFindBehaviour(b);
    return x != nullptr && y != nullptr && x->kind == y->kind && x->setting == y->setting && x->param == y->param &&
           x->extra == y->extra && x->gate == y->gate && x->hand == y->hand;
  };
  EXPECT_TRUE(same(1, 24));
  EXPECT_TRUE(same(50, 51));
  EXPECT_FALSE(same(1, 50));
  for (uint32_t id : {0u, 58u, 59u, 68u, 128u, 256u, 283u}) EXPECT_EQ(CapFindBehaviour(id), nullptr) << id;
}

namespace {

// Features the sample's model lacks: the mark-paper and watermark functions, a brightness
// range of -50 to 50, and an empty-named toner-save level.
const char kExtraFeatures[] =
    "\n*OpenUI *QPD_IDC_BASIC_CHOICE_MARKPAPER: Boolean\n*DefaultQPD_IDC_BASIC_CHOICE_MARKPAPER: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_EDIT_CHOICE_STAMP: Boolean\n*DefaultQPD_IDC_EDIT_CHOICE_STAMP: False\n*CloseUI\n"
    "*OpenUI *QPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS: Numeric\n*NumericValue: \"1 0 -50 50 0 0 1 1\"\n*CloseUI\n";

class CapsHandlersTest : public korvtest::SamplePrinterTest {
 protected:
  void SetUp() override {
    korvtest::SamplePrinterTest::SetUp();
    ResetStatusEngineHooks();
    ApiSetDriverLevel(API_LEVEL_MAX);
    Enable("");
  }
  void TearDown() override {
    if (ctx_ != nullptr && savedDescription_ != nullptr) ctx_->description = savedDescription_;
    guard_.reset();
    SetCapAllowedValuesSource(nullptr);
    SetCapOptionCodesSource(nullptr);
    FreeDescriptionCache();
    ApiSetLevel(API_LEVEL_LOAD_CURRENT);
    korvtest::SamplePrinterTest::TearDown();
  }
  std::string ModelPath() const {
    return machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LWM93.QPD");
  }
  std::string SampleModel() const {
    std::ifstream in(KORV_SOURCE_DIR "/samples/sample-printer/driver/QV7LWM93.QPD", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // A handle on the sample printer whose model has `extra` appended (or is `model`).
  void Enable(const std::string &extra, const std::string &model = "") {
    guard_.reset();
    if (!extra.empty() || !model.empty()) {
      korvtest::WriteModelFile(ModelPath(), (model.empty() ? SampleModel() : model) + extra);
    }
    FreeDescriptionCache();
    guard_ = std::make_unique<CoreBuildGuard>(CORE_BUILD_SETTINGS_API, [this] { KORVDrvDisable(handle_); });
    handle_ = KORVDrvEnable("KORV Sample Laser");
    ASSERT_NE(handle_, 0);
    ApiSetLevel(API_LEVEL_MAX);
    ApiHandleLock lock(handle_);
    ctx_ = lock.context();
    record_ = lock.record();
    ASSERT_NE(ctx_, nullptr);
  }
  // The settings block byte for byte, except that each of its four font-list slots counts
  // by the list it points to (a restored snapshot holds its own copy of each list).
  std::vector<BYTE> Block() const {
    std::vector<BYTE> bytes(ctx_->settings->bytes, ctx_->settings->bytes + sizeof(ctx_->settings->bytes));
    struct OwnedList {
      DWORD count, list;
      size_t record;
    };
    const OwnedList lists[] = {{kQdmFontTableNum, kQdmFontTable, sizeof(FontSubstitutionRecord)},
                               {kQdmDeviceFontNum, kQdmDeviceFont, sizeof(FontListRecord)},
                               {kQdmOptionFontNum, kQdmOptionFont, sizeof(FontListRecord)},
                               {kQdmInstOptionFontNum, kQdmInstOptionFont, sizeof(FontListRecord)}};
    for (const OwnedList &l : lists) {
      BYTE *slot = GetDevmodeListSlot(ctx_->settings, l.list);
      if (slot == nullptr) continue;
      const BYTE *list = nullptr;
      std::memcpy(&list, slot, sizeof(list));
      std::memset(bytes.data() + (slot - ctx_->settings->bytes), 0, sizeof(list));
      const size_t n = static_cast<size_t>(GetSettingRaw(ctx_, l.count, nullptr));
      if (list != nullptr) bytes.insert(bytes.end(), list, list + n * l.record);
    }
    return bytes;
  }
  int32_t Run(uint32_t id, void *buffer = nullptr) { return CapRunBehaviour(ctx_, id, buffer); }
  std::vector<uint32_t> List(uint32_t id) {
    const int32_t n = Run(id);
    if (n <= 0) return {};
    std::vector<uint32_t> out(static_cast<size_t>(n));
    EXPECT_EQ(Run(id, out.data()), n) << id;
    return out;
  }
  void MakeStoreFolder() {
    std::u16string folder(GetUserStorePath(ctx_));
    folder.resize(folder.rfind(u'\\'));
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  void StoreWatermark(DWORD n, DWORD kind, const std::u16string &name) {
    MakeStoreFolder();
    SetSettingRaw(ctx_, kQdmWmKind, kind);
    ASSERT_NE(SetItemString(ctx_, FindItemById(ctx_, kind == 1 ? kWdmWmCharName : kWdmWmImageName), name.c_str()),
              nullptr);
    ASSERT_TRUE(SaveStampSlot(ctx_, n));
  }

  // The context's driver description replaced by a copy with one slot changed.
  void SetDescriptionSlot(DWORD slot, DWORD value) {
    if (savedDescription_ == nullptr) {
      savedDescription_ = ctx_->description;
      description_ = *GetContextDescription(ctx_);
      ctx_->description = &description_;
    }
    description_.slot[slot].value = value;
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

  std::unique_ptr<CoreBuildGuard> guard_;
  DriverDescription description_{};
  DriverDescription *savedDescription_ = nullptr;
  KORVDRV_HANDLE handle_ = 0;
  DriverContext *ctx_ = nullptr;
  ApiHandleRecord *record_ = nullptr;
};

// Offered option codes of the colour mode (134) and the colour-matching mode (133), which the
// sample's model has no feature for; the adjustment setting 128 as each call saw it.
std::vector<uint32_t> g_colourModes;
bool g_matchingFails = false;
std::vector<ULONGLONG> g_adjustSeen;
int ScriptedOptionCodes(DriverContext *ctx, DWORD *out, DWORD settingId) {
  g_adjustSeen.push_back(GetSettingRaw(ctx, kQdmAdjustMode, nullptr));
  if (settingId == kQdmColorMatchingMode && g_matchingFails) return -1;
  if (settingId != kQdmColorMode && settingId != kQdmColorMatchingMode) return -1;
  if (out != nullptr) std::copy(g_colourModes.begin(), g_colourModes.end(), out);
  return static_cast<int>(g_colourModes.size());
}

std::vector<uint32_t> g_allowed;
int ScriptedAllowed(DriverContext *, DWORD, DWORD capacity, LONGLONG *values, DWORD *count) {
  *count = static_cast<DWORD>(g_allowed.size());
  if (values == nullptr) return 1;
  for (DWORD i = 0; i < *count && i < capacity; ++i) values[i] = g_allowed[i];
  return 0;
}

}  // namespace

TEST_F(CapsHandlersTest, WhatIfListsLeaveTheSettingsBlockAsItWas) {
  Enable(kExtraFeatures);
  SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, 1);
  StoreWatermark(0, 1, u"Draft");
  StoreWatermark(1, 2, u"Logo");
  StoreWatermark(2, 1, u"Secret");
  SetSettingRaw(ctx_, kQdmAdjustMode, 1);
  SetSettingRaw(ctx_, kQdmWmID, 1);
  std::vector<BYTE> buffer(64 * 1024, 0);
  for (uint32_t id : {32u, 33u, 61u, 103u, 105u, 106u, 271u, 272u, 281u, 282u}) {
    SCOPED_TRACE(id);
    const std::vector<BYTE> before = Block();
    const int32_t count = Run(id);
    EXPECT_TRUE(Block() == before) << "counting changed the settings";
    EXPECT_LE(Run(id, buffer.data()), count < 0 ? 0 : count);
    EXPECT_TRUE(Block() == before) << "filling changed the settings";
  }
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmAdjustMode, nullptr), 1u);
  // The one read that keeps a change: the job types refresh the two add-on status bytes.
  const std::vector<BYTE> before = Block();
  Run(18, buffer.data());
  const std::vector<BYTE> after = Block();
  for (size_t i = 0; i < before.size(); ++i) {
    if (i == 1218 || i == 1230) continue;
    ASSERT_EQ(after[i], before[i]) << "byte " << i;
  }
}

TEST_F(CapsHandlersTest, WatermarkNumbersAndNamesFollowTheStore) {
  Enable(kExtraFeatures);
  SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, 1);
  StoreWatermark(0, 1, u"Draft");
  StoreWatermark(1, 2, u"Logo");
  StoreWatermark(2, 3, std::u16string(80, u'x'));
  EXPECT_EQ(List(32), (std::vector<uint32_t>{256, 1, 2, 3}));
  ASSERT_EQ(Run(33), 4);
  std::vector<char> names(4 * 64, 'z');
  ASSERT_EQ(Run(33, names.data()), 4);
  EXPECT_EQ(names[0], 0);
  EXPECT_STREQ(&names[64], "Draft");
  EXPECT_STREQ(&names[128], "Logo");
  // A long name is cut to what its setting and the slot keep: at most 63 bytes and the NUL.
  EXPECT_GT(std::strlen(&names[192]), 0u);
  EXPECT_LT(std::strlen(&names[192]), 64u);
  EXPECT_EQ(std::string(&names[192]), std::string(std::strlen(&names[192]), 'x'));
}

TEST_F(CapsHandlersTest, TraysAndMarkPaper) {
  Enable(kExtraFeatures);
  SetCapAllowedValuesSource(ScriptedAllowed);
  struct Case {
    std::vector<uint32_t> trays;
    int32_t markPaper;
  };
  const Case cases[] = {{{7, 1, 2}, 1}, {{7, 1}, 0}, {{1, 2}, 1}, {{7}, 0}};
  for (const Case &c : cases) {
    g_allowed = c.trays;
    SCOPED_TRACE(c.trays.size());
    EXPECT_EQ(List(2), c.trays);
    EXPECT_EQ(Run(23), c.markPaper);
    EXPECT_EQ(Run(56), c.markPaper == 1 ? 2 : 0) << "without a mark-paper type feature: {1, 0}";
  }
}

TEST_F(CapsHandlersTest, ValuesFlagsAndRanges) {
  Enable(kExtraFeatures);
  EXPECT_EQ(Run(258), 50);
  EXPECT_EQ(Run(259), 65486);
  EXPECT_EQ(Run(260), 65535) << "contrast has no numeric record";
  EXPECT_EQ(Run(17), 999);
  struct Level {
    int32_t level, above9, above12;
  };
  for (const Level &l : {Level{9, 0, 0}, Level{10, 1, 0}, Level{12, 1, 0}, Level{13, 1, 1}}) {
    ApiSetLevel(l.level);
    EXPECT_EQ(Run(74), l.above9) << l.level;
    EXPECT_EQ(Run(95), l.above12) << l.level;
  }
  ApiSetLevel(API_LEVEL_MAX);
  // Colour: the machine type, then the colour lock's own setting.
  struct Colour {
    ULONGLONG machine, lock, lockInfo;
    int32_t answer;
  };
  for (const Colour &c : {Colour{1, 0, 0, 1}, Colour{1, 1, 2, 1}, Colour{1, 1, 1, 0}, Colour{0, 0, 0, 0}}) {
    SetSettingRaw(ctx_, kQdmMachineTypeColor, c.machine);
    SetSettingRaw(ctx_, kQdmLock001InfoBitColor, c.lock);
    SetSettingRaw(ctx_, kWdmLock008Info, c.lockInfo);
    EXPECT_EQ(Run(8), c.answer) << c.machine << " " << c.lock << " " << c.lockInfo;
    for (int32_t level : {3, 16}) {
      ApiSetLevel(level);
      EXPECT_EQ(Run(CAPABILITY_KEYED_ID), c.machine == 1 ? 1 : 0);
    }
    ApiSetLevel(API_LEVEL_MAX);
  }
  // Folding: one entry without the unit, four with it.
  SetSettingRaw(ctx_, kQdmOutputOption3TypeFoldingUnit, 0);
  EXPECT_EQ(List(75), (std::vector<uint32_t>{0}));
  SetSettingRaw(ctx_, kQdmOutputOption3TypeFoldingUnit, 1);
  EXPECT_EQ(List(75), (std::vector<uint32_t>{0, 1, 2, 3}));
  // User macros without an offered macro setting: the current settings only.
  EXPECT_EQ(List(271), (std::vector<uint32_t>{160}));
}

TEST_F(CapsHandlersTest, AFillWritesNoMoreThanTheHandlesLastCount) {
  Enable(kExtraFeatures);
  SetCapAllowedValuesSource(ScriptedAllowed);
  GetStatusEngineHooks()->isSettingOffered = [](DriverContext *, uint32_t) -> BOOL { return TRUE; };
  g_allowed = {7, 1};
  ASSERT_EQ(CapQuery(handle_, 2, nullptr), 2);
  g_allowed = {7, 1, 2, 3};  // the list grew between the two calls
  std::vector<uint32_t> trays(2 + 16, 0xEEEEEEEEu);
  EXPECT_EQ(CapQuery(handle_, 2, trays.data()), 2);
  EXPECT_EQ(trays[0], 7u);
  EXPECT_EQ(trays[1], 1u);
  for (size_t i = 2; i < trays.size(); ++i) EXPECT_EQ(trays[i], 0xEEEEEEEEu) << i;
  // A new count lifts the bound; a list that shrank fills what it has.
  ASSERT_EQ(CapQuery(handle_, 2, nullptr), 4);
  g_allowed = {7};
  EXPECT_EQ(CapQuery(handle_, 2, trays.data()), 1);
}

TEST_F(CapsHandlersTest, WatermarkKindsByLevelAndSwitch) {
  Enable(kExtraFeatures);
  ApiSetLevel(2);
  const std::vector<uint32_t> low = List(30);
  ASSERT_FALSE(low.empty());
  EXPECT_EQ(std::count(low.begin(), low.end(), 128u), 0) << "never below level 3";
  ApiSetLevel(3);
  const std::vector<uint32_t> high = List(30);
  ASSERT_EQ(high.size(), low.size() + 1) << "the driver INI's switches have bit 0";
  EXPECT_EQ(high.back(), 128u);
  EXPECT_EQ(high[0], 1u);
  EXPECT_EQ(high[1], 2u);
}

TEST_F(CapsHandlersTest, DuplexTypesOpenWithOffUnlessTheDuplexIsLocked) {
  ASSERT_EQ(Run(25), 1);  // the sample has a duplex unit
  SetSettingRaw(ctx_, kQdmLock000InfoBitDuplex, 0);
  const std::vector<uint32_t> open = List(103);
  ASSERT_GE(open.size(), 2u);
  EXPECT_EQ(open[0], 0u);
  const std::vector<uint32_t> allowed = List(104);
  ASSERT_FALSE(allowed.empty());
  EXPECT_EQ(allowed[0], 0u);
  SetSettingRaw(ctx_, kQdmLock000InfoBitDuplex, 1);
  const std::vector<uint32_t> locked = List(103);
  EXPECT_EQ(locked, std::vector<uint32_t>(open.begin() + 1, open.end())) << "the first duplex type first, not 0";
  EXPECT_EQ(List(104), std::vector<uint32_t>(allowed.begin() + 1, allowed.end()));
}

TEST_F(CapsHandlersTest, PresetNamesFromTheStoreCutToTheirSlot) {
  MakeStoreFolder();
  const LPWSTR store = GetUserStorePath(ctx_);
  const LPWSTR section = GetStoreSectionName(ctx_);
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"Count", u"3", store));
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"PresetList0Name", u"Office", store));
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"PresetList2Name", std::u16string(100, u'n').c_str(), store));
  EXPECT_EQ(List(85), (std::vector<uint32_t>{1, 2, 3}));
  ASSERT_EQ(Run(86), 3);
  std::vector<char> names(3 * 64, 'z');
  ASSERT_EQ(Run(86, names.data()), 3);
  EXPECT_STREQ(&names[0], "Office");
  EXPECT_STREQ(&names[64], "") << "a preset without a name";
  EXPECT_EQ(std::string(&names[128]), std::string(63, 'n'));
}

TEST_F(CapsHandlersTest, PaperExtentsPackLengthOverWidth) {
  for (uint32_t id : {13u, 14u}) {
    int16_t pair[2] = {-1, -1};
    const uint32_t answer = static_cast<uint32_t>(Run(id, pair));
    ASSERT_GT(pair[0], 0) << id;
    EXPECT_EQ(answer, static_cast<uint32_t>(pair[1]) << 16 | static_cast<uint16_t>(pair[0])) << id;
    int32_t wide[2] = {};
    ASSERT_EQ(Run(id == 13 ? 124 : 125, wide), 1);
    EXPECT_EQ(wide[0], pair[0]) << "the same extent as two i32";
    EXPECT_EQ(wide[1], pair[1]);
  }
  int16_t largest[2], smallest[2];
  Run(13, largest);
  Run(14, smallest);
  EXPECT_GT(largest[0], smallest[0]);
  EXPECT_GT(largest[1], smallest[1]);
}

TEST_F(CapsHandlersTest, AuthenticationFollowsTheAdvancedPageAndSecureMode) {
  const std::string features =
      "\n*OpenUI *QPD_IDC_ADVANCED_CHOICE_AUTHENTICATION: Boolean\n"
      "*DefaultQPD_IDC_ADVANCED_CHOICE_AUTHENTICATION: False\n*CloseUI\n"
      "*OpenUI *QPD_IDC_ADVANCED_CHOICE_NETWORK: Boolean\n*DefaultQPD_IDC_ADVANCED_CHOICE_NETWORK: False\n*CloseUI\n";
  // The advanced page disabled by a rule that always holds (the sample has its duplex unit).
  std::string disabled = SampleModel();
  const size_t judge = disabled.find("*Judge 22=");
  ASSERT_NE(judge, std::string::npos);
  disabled.insert(disabled.find('\n', judge) + 1, "*Judge 23=AdvancedOff: QPD_OptionDuplex == 1\n");
  const size_t rows = disabled.find("*Exclusive: {\n");
  ASSERT_NE(rows, std::string::npos);
  disabled.insert(rows + 14, "    QPD_IDD_ADVANCED AdvancedOff NULL NULL NULL NULL NULL NULL\n");
  struct Case {
    const char *what;
    std::string model, extra;
    int32_t authentication;
    std::vector<uint32_t> states;
  };
  const Case cases[] = {
      {"no authentication feature", "", "", 0, {}},
      {"the page shown, secure mode available", "", features, 2, {0, 1, 2}},
      {"the page disabled by its rule", disabled, features, 1, {0, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Enable(c.extra, c.model);
    EXPECT_EQ(Run(82), c.authentication);
    EXPECT_EQ(List(92), c.states);
  }
}

// The figures the handlers give for a largest custom size of 210 x 297 mm, an export driver,
// the watermark kinds with the overlay control disabled, and the colour-mode and
// colour-matching lists around the adjustment setting 128.
TEST_F(CapsHandlersTest, PaperLimitsExportDriverAndColourLists) {
  Enable(kExtraFeatures);
  // 210 x 297 mm as the description's dots at 1200 dpi.
  auto dotsFor = [](DWORD tenths) {
    DWORD dots = tenths * 1200 / 254;
    while (DotsToDisplayUnits(DISPLAY_UNIT_TENTH_MM, dots, 1200) < tenths) ++dots;
    return dots;
  };
  SetDescriptionSlot(DD_FREE_MAX_WIDTH, dotsFor(2100));
  SetDescriptionSlot(DD_FREE_MAX_LENGTH, dotsFor(2970));
  int16_t pair[2] = {};
  EXPECT_EQ(Run(13, pair), 194644020);
  EXPECT_EQ(pair[0], 2100);
  EXPECT_EQ(pair[1], 2970);

  SetDescriptionSlot(DD_DRIVER_TYPE, 1);
  record_->lastError = 0;
  EXPECT_EQ(CapQuery(handle_, 45, nullptr), -1);
  EXPECT_EQ(KORVDrvGetLastError(handle_), 3);
  SetDescriptionSlot(DD_DRIVER_TYPE, 0);
  record_->lastError = 0;
  CapQuery(handle_, 45, nullptr);
  EXPECT_NE(KORVDrvGetLastError(handle_), 3) << "only the export driver has no emulations";

  // The sample's edit page has no usable overlay button: kinds 1, 2 and, from level 3, 128.
  ASSERT_FALSE(IsPageControlAvailable(ctx_, 1003, 2407, AVAILABLE_NOT_DISABLED));
  SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, 1);
  ApiSetLevel(3);
  EXPECT_EQ(Run(30), 3);
  EXPECT_EQ(List(30), (std::vector<uint32_t>{1, 2, 128}));
  ApiSetLevel(API_LEVEL_MAX);

  // Capability 61 lists with 128 cleared and puts it back; the second switch bit adds 255.
  SetCapOptionCodesSource(ScriptedOptionCodes);
  g_colourModes = {0, 1, 2};
  SetSettingRaw(ctx_, kQdmAdjustMode, 0);
  const std::vector<uint32_t> plain = List(61);
  EXPECT_EQ(plain, (std::vector<uint32_t>{0, 1, 2, 255}));
  SetSettingRaw(ctx_, kQdmAdjustMode, 1);
  g_adjustSeen.clear();
  EXPECT_EQ(List(61), plain);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmAdjustMode, nullptr), 1u);
  ASSERT_FALSE(g_adjustSeen.empty());
  for (ULONGLONG seen : g_adjustSeen) EXPECT_EQ(seen, 0u) << "the list is taken with 128 off";
  SetApiFunctions(u"5");
  EXPECT_EQ(List(61), (std::vector<uint32_t>{0, 1, 2}));
  SetApiFunctions(u"7");

  // Capability 281: the matching modes, then one value per stored profile from 200; 128 is
  // back at 1 whether or not the list of 133 could be taken.
  MakeStoreFolder();
  const LPCWSTR store = GetUserStorePath(ctx_);
  ASSERT_TRUE(WritePrivateProfileStringW(GetDriverLanguageCode(ctx_), u"CmmCount", u"3", store));
  ASSERT_EQ(GetColorProfileCount(ctx_), 3u);
  g_colourModes = {0, 1};
  EXPECT_EQ(List(281), (std::vector<uint32_t>{0, 1, 200, 201, 202}));
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmAdjustMode, nullptr), 1u);
  g_matchingFails = true;
  std::vector<uint32_t> buffer(16, 0xEEEEEEEEu);
  EXPECT_EQ(Run(281), 0);
  EXPECT_EQ(Run(281, buffer.data()), 0);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmAdjustMode, nullptr), 1u);
  g_matchingFails = false;
}

// Mode 0 of the value names: the load-share setting's raw 0 shows display value 2669, which
// the display-text table names by string 92.
TEST_F(CapsHandlersTest, ValueNamesOfMode0GoThroughTheDisplayTextTable) {
  // The sample's language library lacks the two strings the table names; the machine's copy
  // gains them.
  std::ofstream(machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LWRus.dll"),
                std::ios::binary | std::ios::app)
      << "STRING 92 Share automatically\nSTRING 13471 Share by the printer\n";
  Enable("\n*OpenUI *QPD_RADIOLIST_18: PickOne\n*DefaultQPD_RADIOLIST_18: IDC_COMMAND_RADIO_AUTO32\n"
         "*QPD_RADIOLIST_18 IDC_COMMAND_RADIO_AUTO32: \"\"\n*QPD_RADIOLIST_18 IDC_COMMAND_RADIO_PRINTER32: \"\"\n"
         "*CloseUI\n");
  constexpr DWORD kLoadShare = 227;
  constexpr uint32_t kWidth = 64;
  const int32_t n = CapGetSettingValues(ctx_, 0, nullptr, kLoadShare);
  ASSERT_EQ(n, 2);
  std::vector<uint32_t> codes(2);
  ASSERT_EQ(CapGetSettingValues(ctx_, 0, codes.data(), kLoadShare), 2);
  EXPECT_EQ(codes, (std::vector<uint32_t>{0, 1}));
  std::vector<char> slots(2 * kWidth, 'x');
  // The language library is found through the printer, open as inside a call.
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenContextPrinter(ctx_, &printer, nullptr));
  const int32_t named = CapGetSettingValueNames(ctx_, 0, slots.data(), kLoadShare, kWidth, 0);
  CloseContextPrinter(printer);
  ctx_->printer = nullptr;
  ctx_->owner = nullptr;
  ASSERT_EQ(named, 2);
  EXPECT_STREQ(slots.data(), "Share automatically");
  EXPECT_STREQ(slots.data() + kWidth, "Share by the printer");
}

// The quality count is read from the per-user store, which any hand may edit: a count that
// does not fit an answer lists the current settings alone, in the count and in the fill.
TEST_F(CapsHandlersTest, UserMacroCountThatCannotBeAnsweredListsTheCurrentSettingsOnly) {
  Enable("\n*OpenUI *QPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE: Boolean\n"
         "*DefaultQPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE: False\n*CloseUI\n");
  ASSERT_TRUE(IsSettingOffered(ctx_, kQdmUserPrintMacro));
  MakeStoreFolder();
  const LPWSTR store = GetUserStorePath(ctx_);
  const LPWSTR section = GetStoreSectionName(ctx_);
  struct Case {
    const char16_t *count;
    int32_t answer;
  };
  for (const Case &c : {Case{u"2", 3}, Case{u"-1", 1}, Case{u"2147483647", 1}, Case{u"4294967295", 1}}) {
    SCOPED_TRACE(std::string(c.count, c.count + std::char_traits<char16_t>::length(c.count)));
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"QualityCount", c.count, store));
    const int32_t counted = Run(271);
    EXPECT_EQ(counted, c.answer);
    EXPECT_EQ(Run(272), c.answer);
    if (c.answer != 1 || counted != 1) continue;
    std::vector<uint32_t> values(4, 0xEEEEEEEEu);
    EXPECT_EQ(Run(271, values.data()), 1);
    EXPECT_EQ(values[0], 160u);
    EXPECT_EQ(values[1], 0xEEEEEEEEu);
  }
}
