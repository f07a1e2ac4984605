// The settings API's shared routines: the grouped feature look-up and the availability
// tests, the destination-resolution refresh, the paper geometry recheck, the action store,
// the resolution kind, alternates and their remap, file names and paths in
// 8-bit text (code page 932 included), the font test, the load-share marks and the job-code
// exchange through the stand-in plug-in.
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "api_handles.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "model/description_cache.h"
#include "model/description_records.h"
#include "model/judge_eval.h"
#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "printer_fixture.h"
#include "settings/generated/setting_ids.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "static_tables.h"
#include "temp_machine.h"
#include "template_tables.h"

using namespace korv_setting_ids;

namespace {

class SharedRoutinesTest : public korvtest::SamplePrinterTest {
 protected:
  void SetUp() override {
    korvtest::SamplePrinterTest::SetUp();
    guard_.reset();
    guard_ = std::make_unique<CoreBuildGuard>(CORE_BUILD_SETTINGS_API, [this] { KORVDrvDisable(handle_); });
    handle_ = KORVDrvEnable("KORV Sample Laser");
    ASSERT_NE(handle_, 0);
    ApiHandleLock lock(handle_);
    ctx_ = lock.context();
    ASSERT_NE(ctx_, nullptr);
  }
  void TearDown() override {
    guard_.reset();
    korvtest::SamplePrinterTest::TearDown();
  }
  // The control of the context's page with that dialog item.
  Control *ControlOf(DWORD pageId, DWORD dlgItemId) {
    Page *page = FindPageById(ctx_, pageId);
    return page != nullptr ? FindControlByDlgItem(ctx_, page, dlgItemId) : nullptr;
  }
  std::unique_ptr<CoreBuildGuard> guard_;
  KORVDRV_HANDLE handle_ = 0;
  DriverContext *ctx_ = nullptr;
};

}  // namespace

TEST_F(SharedRoutinesTest, AlternatesAndTheirRemap) {
  struct Case {
    DWORD id, selector, alternate;
  };
  const Case cases[] = {{140, 2, 978}, {137, 0, 967}, {163, 1, 1059}, {143, 2, 987},
                        {100, 0, 100}, {100, 2, 100}, {137, 3, 137}, {0, 0, 0}};
  for (const Case &c : cases) EXPECT_EQ(LookupAlternateSetting(ctx_, c.id, c.selector), c.alternate) << c.id;
  SetSettingRaw(ctx_, kQdmAdjustMode, 1);
  SetSettingRaw(ctx_, kQdmAdjustObject, 1);
  EXPECT_EQ(RemapSettingId(ctx_, 137), 968u);
  SetSettingRaw(ctx_, kQdmAdjustMode, 0);
  EXPECT_EQ(RemapSettingId(ctx_, 137), 137u);
}

TEST(SharedRoutineNames, FileNamesPathsAndExtensions) {
  struct Case {
    const char *text;
    BOOL allowBackslash;
    BOOL valid;
  };
  const Case cases[] = {{"a.txt", FALSE, TRUE}, {"a\\b", FALSE, FALSE}, {"a\\b", TRUE, TRUE},  {"a:b", TRUE, FALSE},
                        {"a*b", TRUE, FALSE},   {"a|b", FALSE, FALSE},  {"a,b", FALSE, FALSE}, {"", FALSE, TRUE}};
  for (const Case &c : cases) {
    EXPECT_EQ(IsValidFileName(c.text, std::strlen(c.text) + 1, c.allowBackslash), c.valid) << c.text;
  }
  EXPECT_FALSE(IsValidFileName(nullptr, 10, TRUE));
  EXPECT_TRUE(IsValidPath("C:\\dir\\a.txt", 13));
  EXPECT_FALSE(IsValidPath("C:\\dir:a", 9));
  EXPECT_FALSE(IsValidPath(nullptr, 4));

  DWORD length = 99;
  const char *plain = "a.qpy";
  EXPECT_EQ(PathExtension(plain, 6, &length), plain);
  EXPECT_EQ(length, 0u);
  const char *full = "C:\\x\\a.QPY";
  EXPECT_STREQ(PathExtension(full, 11, &length), "QPY");
  EXPECT_EQ(length, 3u);
  const char *dotDir = "C:\\x.d\\a";
  EXPECT_EQ(PathExtension(dotDir, 9, &length), dotDir);
  EXPECT_EQ(length, 0u);
  EXPECT_STREQ(PathLastComponent(full, 11), "a.QPY");
  EXPECT_STREQ(PathLastComponent(plain, 6), "a.qpy");
}

// Under code page 932 a double-byte character whose trail byte is 0x5C is no backslash, and a
// field ending in a lone lead byte is scanned without reading past the field.
class SharedRoutineCodePages : public MachineTest {};

TEST_F(SharedRoutineCodePages, DoubleByteTextsUnderCodePage932) {
  KorvMachineFacts facts;
  ASSERT_TRUE(KorvGetMachineFacts(&facts));
  const UINT saved = facts.ansiCodePage;
  facts.ansiCodePage = 932;
  ASSERT_TRUE(KorvSetMachineFacts(&facts));
  const char soWithYen[] = {static_cast<char>(0x83), 0x5C, '.', 't', 'x', 't', 0};
  EXPECT_TRUE(IsValidFileName(soWithYen, sizeof soWithYen, FALSE));
  EXPECT_STREQ(PathLastComponent(soWithYen, sizeof soWithYen), soWithYen);
  // A lead byte followed by its NUL: the NUL ends the text, the byte after it is not read.
  const char leadThenNul[] = {'a', static_cast<char>(0x83), 0, '\\', 0};
  EXPECT_TRUE(IsValidFileName(leadThenNul, sizeof leadThenNul, FALSE));
  // A field of four bytes ending in a lead byte, no NUL: heap-allocated exactly, so a read past
  // it is a sanitizer report.
  std::unique_ptr<char[]> field(new char[4]{'a', 'b', 'c', static_cast<char>(0x83)});
  EXPECT_TRUE(IsValidFileName(field.get(), 4, FALSE));
  EXPECT_TRUE(IsValidPath(field.get(), 4));
  DWORD length = 0;
  EXPECT_EQ(PathExtension(field.get(), 4, &length), field.get());
  facts.ansiCodePage = saved;
  ASSERT_TRUE(KorvSetMachineFacts(&facts));
}

TEST_F(SharedRoutinesTest, FontsAreTrueTypeFacesByExactName) {
  struct Case {
    const char *face;
    BOOL installed;
  };
  const Case cases[] = {{"Korv Sans", TRUE},   {"Korv Mono", TRUE},    {"korv sans", FALSE},
                        {"Korv System", FALSE}, {"@Korv Sans", FALSE}, {"Korv", FALSE}};
  for (const Case &c : cases) EXPECT_EQ(IsFontInstalled(ctx_, c.face), c.installed) << c.face;
  EXPECT_FALSE(IsFontInstalled(ctx_, nullptr));
}

// Rows once offered stay offered: a second printer's marks add to the first's.
TEST_F(SharedRoutinesTest, LoadShareMarksOnlyAdd) {
  LoadShareRow *table = GetLoadShareTable();
  for (int i = 0; i < LOAD_SHARE_ROWS; ++i) table[i].offered = 0;
  table[5].offered = 1;  // as another printer left it
  MarkLoadShareOptions(ctx_);
  EXPECT_EQ(table[5].offered, 1u);
  const uint32_t raws[LOAD_SHARE_ROWS] = {0, 16, 1, 17, 2, 18};
  const WORD options[LOAD_SHARE_ROWS] = {2669, 2672, 2670, 2673, 2671, 2674};
  for (int i = 0; i < LOAD_SHARE_ROWS; ++i) {
    EXPECT_EQ(table[i].rawValue, raws[i]);
    EXPECT_EQ(LoadShareOption(raws[i]), options[i]);
  }
  std::vector<uint32_t> first;
  for (int i = 0; i < LOAD_SHARE_ROWS; ++i) first.push_back(table[i].offered);
  MarkLoadShareOptions(ctx_);
  for (int i = 0; i < LOAD_SHARE_ROWS; ++i) EXPECT_GE(table[i].offered, first[i]);
}

TEST_F(SharedRoutinesTest, UserMacroModeAndTheShiftReset) {
  SetSettingRaw(ctx_, kQdmUseUserMacro, 1);
  SetSettingRaw(ctx_, kQdmUserPrintMacro, 160);
  EXPECT_TRUE(IsUserMacroMode(ctx_));
  SetSettingRaw(ctx_, kQdmUserPrintMacro, 128);
  EXPECT_FALSE(IsUserMacroMode(ctx_));
  SetSettingRaw(ctx_, kQdmShiftMarginX, 5);
  SetSettingRaw(ctx_, kQdmCreepMarginOutside, 7);
  ResetShiftSettings(ctx_);
  EXPECT_EQ(GetSettingValue(ctx_, kQdmShiftMarginX, nullptr), 0u);
  EXPECT_EQ(GetSettingValue(ctx_, kQdmCreepMarginOutside, nullptr), 0u);
}


// The sample printer: qdmMediaType (54) has its feature's control on page 1001, qdmDuplex
// rule target 63 is disabled and hidden by the rules, 91 only disabled, qdmDstResolutionW
// (38) has a feature but no control, qdmOutPaperSize-like 46 no feature at all.
TEST_F(SharedRoutinesTest, OfferedOnPageAndAvailable) {
  struct Case {
    DWORD id;
    BOOL offered;
    DWORD page;
    BOOL onPage;
    BOOL plain, notDisabled, notHidden;
  };
  const Case cases[] = {
      {54, TRUE, 1001, TRUE, TRUE, TRUE, TRUE},     // control with the feature's id on page 1001
      {54, TRUE, 1002, FALSE, TRUE, TRUE, TRUE},    // the basic page shows 54 by another control id
      {54, TRUE, 9999, FALSE, TRUE, TRUE, TRUE},    // a page the context lacks
      {152, TRUE, 1021, TRUE, TRUE, TRUE, TRUE},
      {63, FALSE, 1004, FALSE, TRUE, FALSE, FALSE},  // disabled as a whole, hidden too
      {91, FALSE, 1003, FALSE, TRUE, FALSE, TRUE},   // disabled, not hidden
      {38, FALSE, 1021, FALSE, TRUE, TRUE, TRUE},    // a feature without a control
      {46, FALSE, 1002, FALSE, FALSE, FALSE, FALSE}, // no feature
  };
  for (const Case &c : cases) {
    EXPECT_EQ(IsSettingOffered(ctx_, c.id), c.offered) << c.id;
    EXPECT_EQ(IsSettingOnPage(ctx_, c.id, c.page), c.onPage) << c.id << " on " << c.page;
    EXPECT_EQ(IsSettingAvailable(ctx_, c.id, 0, 0), c.plain) << c.id;
    EXPECT_EQ(IsSettingAvailable(ctx_, c.id, 0, AVAILABLE_NOT_DISABLED), c.notDisabled) << c.id;
    EXPECT_EQ(IsSettingAvailable(ctx_, c.id, 0, AVAILABLE_NOT_HIDDEN), c.notHidden) << c.id;
  }
  EXPECT_FALSE(IsSettingOffered(nullptr, 54));
  EXPECT_FALSE(IsSettingAvailable(nullptr, 54, 0, 0));
}

TEST_F(SharedRoutinesTest, PageControlAvailability) {
  struct Case {
    DWORD page, dlgItem, flags;
    BOOL available;
  };
  const Case cases[] = {
      {1001, 3303, 0, TRUE},  {1001, 3303, 3, TRUE},   // a rule row that neither disables nor hides
      {1004, 3409, 0, TRUE},  {1004, 3409, 1, FALSE}, {1004, 3409, 2, FALSE},
      {1003, 3393, 1, FALSE}, {1003, 3393, 2, TRUE},   // disabled, not hidden
      {1002, 2064, 0, TRUE},  {1002, 2064, 1, FALSE}, {1002, 2064, 2, FALSE},  // no rule row
      {9999, 3303, 0, TRUE},                           // a missing page: any page's control
      {1002, 3303, 0, FALSE},                          // the page holds no such control
      {1001, 9999, 0, FALSE},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IsPageControlAvailable(ctx_, c.page, c.dlgItem, c.flags), c.available)
        << c.page << "/" << c.dlgItem << " flags " << c.flags;
  Control *control = ControlOf(1001, 3303);
  ASSERT_NE(control, nullptr);
  control->controlId = 0;  // a control without a rule feature is never available
  EXPECT_FALSE(IsPageControlAvailable(ctx_, 1001, 3303, 0));
}

// The setting-to-control row of 54 names control 2064 of page 1002; given the control id of
// 152's feature, that feature is the grouped node while the page is a document or quality
// page whose own feature is not disabled.
TEST_F(SharedRoutinesTest, GroupedNodeFollowsThePageOfTheSettingsControl) {
  const FeatureNode *own = FindFeatureForSetting(54, ctx_);
  const FeatureNode *resolution = FindFeatureForSetting(152, ctx_);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(resolution, nullptr);
  EXPECT_EQ(FindSettingNodeGrouped(54, ctx_), own);  // the sample's control id has no feature
  Control *control = ControlOf(1002, 2064);
  Page *page = FindPageById(ctx_, 1002);
  ASSERT_NE(control, nullptr);
  control->controlId = static_cast<SHORT>(resolution->featureIndex);
  const DWORD disabledFeature = FindFeatureForSetting(63, ctx_)->featureIndex;
  struct Case {
    DWORD flags;
    WORD pageFeature;
    const FeatureNode *node;
  };
  const Case cases[] = {
      {PAGE_KIND_DOCUMENT | PAGE_KIND_SHEET_10, page->featureIndex, resolution},
      {PAGE_KIND_QUALITY, page->featureIndex, resolution},
      {PAGE_KIND_DIALOG, page->featureIndex, own},
      {PAGE_KIND_DEVICE, page->featureIndex, own},
      {PAGE_KIND_DOCUMENT, static_cast<WORD>(disabledFeature), own},
  };
  for (const Case &c : cases) {
    page->flags = c.flags;
    page->featureIndex = c.pageFeature;
    EXPECT_EQ(FindSettingNodeGrouped(54, ctx_), c.node) << std::hex << c.flags << " " << c.pageFeature;
  }
  EXPECT_EQ(FindSettingNodeGrouped(54, nullptr), nullptr);

  // The binding writes the control's rule feature through the same row, page and control.
  control->ruleNode = nullptr;
  BindSettingControlFeature(54, ctx_);
  EXPECT_EQ(control->ruleNode, resolution);
  BindSettingControlFeature(46, ctx_);  // its control exists; nothing else is touched
  EXPECT_EQ(control->ruleNode, resolution);
}

// qdmDstResolutionBoth's Transact sets the destination resolution from the chosen option;
// the prompt setting is back at 0 afterwards.
TEST_F(SharedRoutinesTest, DestinationResolutionRefreshRunsTheTransact) {
  SetSettingValue(ctx_, kQdmDstResolutionBoth, 84);  // IDS_RESOLUTION_300
  SetSettingRaw(ctx_, kQdmDstResolutionW, 600);
  SetSettingRaw(ctx_, kWdmCtrlWorkPrompt, 0);
  RefreshDestinationResolution(ctx_);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmDstResolutionW, nullptr), 300u);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmCtrlWorkPrompt, nullptr), 0u);
  RefreshDestinationResolution(nullptr);
}

// A5 instead of A4 at 300 dpi: the document paper's width in dots follows, rechecked directly
// (which also takes the print quality from the destination resolution) or through context
// event 1; a custom size in the DEVMODE gives its own width.
TEST_F(SharedRoutinesTest, PaperGeometryAgainAtTheDestinationResolution) {
  const LONG a4At600 = static_cast<LONG>(GetSettingRaw(ctx_, kQdmSrcPaperWidthDot, nullptr));
  ASSERT_GT(a4At600, 4000);
  struct Case {
    const char *name;
    void (*run)(DriverContext *);
    ULONGLONG quality;  // the print quality after the run
  };
  const Case cases[] = {{"recheck", [](DriverContext *c) { EXPECT_EQ(RecheckPaperGeometry(c), 0); }, 300},
                        {"event 1", [](DriverContext *c) { DispatchContextEvent(c, 1); }, 600}};
  for (const Case &c : cases) {
    SetSettingRaw(ctx_, kDmPaperSize, 11);  // A5
    SetSettingRaw(ctx_, kQdmDstResolutionW, 300);
    c.run(ctx_);
    EXPECT_EQ(GetSettingRaw(ctx_, kDmPrintQuality, nullptr), c.quality) << c.name;
    const LONG a5 = static_cast<LONG>(GetSettingRaw(ctx_, kQdmSrcPaperWidthDot, nullptr));
    EXPECT_NEAR(a5, a4At600 * 148 / 210 / 2, 4) << c.name;
    SetSettingRaw(ctx_, kDmPaperSize, 9);
    SetSettingRaw(ctx_, kQdmDstResolutionW, 600);
    SetSettingRaw(ctx_, kDmPrintQuality, 600);
    c.run(ctx_);
    EXPECT_EQ(static_cast<LONG>(GetSettingRaw(ctx_, kQdmSrcPaperWidthDot, nullptr)), a4At600) << c.name;
  }
  const DWORD fields = static_cast<DWORD>(GetSettingRaw(ctx_, kDmFields, nullptr));
  SetSettingRaw(ctx_, kDmFields, fields | DM_PAPERLENGTH | DM_PAPERWIDTH);
  SetSettingRaw(ctx_, kDmPaperWidth, 1000);  // 100 mm
  SetSettingRaw(ctx_, kDmPaperLength, 2000);
  RecheckPaperGeometry(ctx_);
  EXPECT_NEAR(static_cast<LONG>(GetSettingRaw(ctx_, kQdmSrcPaperWidthDot, nullptr)), 2362, 4);
  EXPECT_EQ(RecheckPaperGeometry(nullptr), 0);
  DispatchContextEvent(nullptr, 1);
}

// The item goes to the store as "qdmAction", cut to 16 bits; its key and layout are put back.
// The item is a copy of a 32-bit stored setting given its own store section.
TEST_F(SharedRoutinesTest, ActionSettingStoredAsSixteenBits) {
  SettingItem *source = nullptr;
  for (DWORD id = 1; id <= KORV_LAST_DENSE_ID && source == nullptr; ++id) {
    SettingItem *candidate = FindItemById(ctx_, id);
    if (candidate != nullptr && candidate->storeKind == ITEM_STORE_INI_KEY && candidate->storeKey != nullptr &&
        ITEM_TYPE(candidate) == ITEM_TYPE_UINT32)
      source = candidate;
  }
  ASSERT_NE(source, nullptr);
  SetSettingRaw(ctx_, static_cast<DWORD>(source->id), 0x10005);
  SettingItem item = *source;
  item.storeSection = u"Action";
  const ULONGLONG layout = item.layout;
  const std::u16string path = u"C:\\Windows\\action.ini";
  DeleteFileW(path.c_str());
  ASSERT_TRUE(NotifyActionSetting(ctx_, &item, path.c_str()));
  EXPECT_EQ(item.storeKey, source->storeKey);
  EXPECT_EQ(item.layout, layout);
  EXPECT_EQ(GetPrivateProfileIntW(u"Action", u"qdmAction", 99, path.c_str()), 5u);
  EXPECT_EQ(GetPrivateProfileIntW(u"Action", source->storeKey, 99, path.c_str()), 99u);  // not under its own key
  EXPECT_EQ(GetSettingRaw(ctx_, static_cast<DWORD>(source->id), nullptr), 0x10005u);
  EXPECT_FALSE(NotifyActionSetting(ctx_, nullptr, path.c_str()));
}

TEST_F(SharedRoutinesTest, ResolutionKindFromItsFeatureAndValue) {
  EXPECT_EQ(GetResolutionNodeKind(ctx_), 1);  // a range at 600
  SetSettingRaw(ctx_, kQdmDstResolutionW, 0);
  EXPECT_EQ(GetResolutionNodeKind(ctx_), -1);
  EXPECT_EQ(GetResolutionNodeKind(nullptr), -1);
}

// Two registered profiles in the per-user store: the count, each name, an index past the
// count reading the first entry and a negative index an empty name. The sample's name edit
// of the add-profile page carries a rule feature without a setting, so the name cannot be
// read until the control is given one (here a text setting's feature).
TEST_F(SharedRoutinesTest, ColourProfilesFromTheUserStore) {
  LPCWSTR store = GetUserStorePath(ctx_);
  LPCWSTR language = GetDriverLanguageCode(ctx_);
  ASSERT_NE(store, nullptr);
  ASSERT_NE(language, nullptr);
  std::u16string folder(store);
  folder.resize(folder.rfind(u'\\'));
  CreateDirectoryW(folder.c_str(), nullptr);
  ASSERT_TRUE(WritePrivateProfileStringW(language, u"CmmCount", u"2", store));
  const char16_t *names[2] = {u"Office RGB", u"Proof"};
  for (int n = 0; n < 2; ++n) {
    std::u16string section = u"ColorMatching";
    section.append(1, static_cast<char16_t>(u'0' + n));
    section.append(language);
    WritePrivateProfileStringW(section.c_str(), u"qdmColorMatchingMode", names[n], store);
    WritePrivateProfileStringW(section.c_str(), u"wdmColorProfilePath", u"C:\\p.icc", store);
  }
  EXPECT_EQ(GetColorProfileCount(ctx_), 2u);
  EXPECT_EQ(GetColorProfileCount(nullptr), 0u);

  WCHAR text[KORV_PATH_CHARS] = {};
  EXPECT_FALSE(GetColorProfileName(ctx_, 0, text));  // the name edit has no setting
  SettingItem *nameItem = nullptr;
  for (DWORD id = 1; id <= KORV_LAST_DENSE_ID && nameItem == nullptr; ++id) {
    SettingItem *candidate = FindItemById(ctx_, id);
    if (candidate != nullptr && ITEM_TYPE(candidate) == ITEM_TYPE_WIDE_TEXT && ITEM_SIZE(candidate) >= 64 &&
        candidate->featureIndex != 0 && FindItemByFeature(ctx_, static_cast<DWORD>(candidate->featureIndex)) == candidate)
      nameItem = candidate;
  }
  ASSERT_NE(nameItem, nullptr);
  Control *nameControl = ControlOf(4011, 2823);
  Control *pathControl = ControlOf(4011, 2825);
  ASSERT_NE(nameControl, nullptr);
  ASSERT_NE(pathControl, nullptr);
  nameControl->controlId = static_cast<SHORT>(nameItem->featureIndex);
  pathControl->controlId = 0;  // a control without a setting is skipped
  struct Case {
    int32_t index;
    const char16_t *name;
  };
  const Case cases[] = {{0, u"Office RGB"}, {1, u"Proof"}, {2, u"Office RGB"}, {7, u"Office RGB"}, {-1, u""}};
  for (const Case &c : cases) {
    std::fill(std::begin(text), std::end(text), u'#');
    ASSERT_TRUE(GetColorProfileName(ctx_, c.index, text)) << c.index;
    EXPECT_EQ(std::u16string(text), std::u16string(c.name)) << c.index;
  }
  EXPECT_FALSE(GetColorProfileName(ctx_, 0, nullptr));
}

namespace {

// The sample printer with a description of one feature for qdmDstResolutionW, of the kind
// the test names.
class ResolutionKindTest : public korvtest::SamplePrinterTest {
 protected:
  void TearDown() override {
    guard_.reset();
    FreeDescriptionCache();
    korvtest::SamplePrinterTest::TearDown();
  }
  DriverContext *EnableWith(const std::string &feature) {
    guard_.reset();
    const std::string text = std::string("*FileVersion: 9.00\n*UIResDLLName: \"QV7LWRus.dll\"\n").append(feature);
    korvtest::WriteModelFile(machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LWM93.QPD"), text);
    FreeDescriptionCache();
    guard_ = std::make_unique<CoreBuildGuard>(CORE_BUILD_SETTINGS_API, [this] { KORVDrvDisable(handle_); });
    handle_ = KORVDrvEnable("KORV Sample Laser");
    if (handle_ == 0) return nullptr;
    ApiHandleLock lock(handle_);
    return lock.context();
  }
  std::unique_ptr<CoreBuildGuard> guard_;
  KORVDRV_HANDLE handle_ = 0;
};

}  // namespace

TEST_F(ResolutionKindTest, ListWithOptionsIsKindZeroOtherTypesNone) {
  struct Case {
    const char *feature;
    int kind;
  };
  const Case cases[] = {
      {"*OpenUI *QPD_DstResolutionW: PickOne\n*DefaultQPD_DstResolutionW: IDS_RESOLUTION_600\n"
       "*QPD_DstResolutionW IDS_RESOLUTION_600: \"600\"\n*CloseUI\n",
       0},
      {"*OpenUI *QPD_DstResolutionW: PickOne\n*CloseUI\n", -1},  // a list without options
      {"*OpenUI *QPD_DstResolutionW: Boolean\n*DefaultQPD_DstResolutionW: True\n*CloseUI\n", -1},
      {"", -1},  // no feature
  };
  for (const Case &c : cases) {
    DriverContext *ctx = EnableWith(c.feature);
    ASSERT_NE(ctx, nullptr) << c.feature;
    SetSettingRaw(ctx, kQdmDstResolutionW, 600);
    EXPECT_EQ(GetResolutionNodeKind(ctx), c.kind) << c.feature;
    guard_.reset();
  }
}
