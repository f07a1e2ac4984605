// The settings API's shared routines: alternates and their remap, file names and paths in
// 8-bit text (code page 932 included), the font test, the load-share marks and the job-code
// exchange through the stand-in plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api_handles.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "printer_fixture.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "temp_machine.h"

using namespace korv_setting_ids;

namespace {

class SharedRoutinesTest : public korvtest::SamplePrinterTest {
 protected:
  void SetUp() override {
    korvtest::SamplePrinterTest::SetUp();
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
