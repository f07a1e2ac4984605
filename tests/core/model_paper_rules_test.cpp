// The paper geometry asks the value checks with the rules: a paper whose option a rule
// disables gets no geometry, the same paper with the rule's Judge false does.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "model/description_cache.h"
#include "model/paper_geometry.h"
#include "persistence_store_fixture.h"
#include "settings/generated/setting_ids.h"

namespace korvtest {
namespace {

// A4 and A5 with their page values at 600 dpi; A5 is disabled while no duplex unit is fitted.
const char kRuledPapers[] =
    "*FileVersion: 9.00\n"
    "*UIResDLLName: \"QV7LWRus.dll\"\n"
    "*OpenUI *QPD_OptionDuplex: Boolean\n"
    "*DefaultQPD_OptionDuplex: False\n"
    "*CloseUI\n"
    "*OpenUI *QPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
    "*DefaultQPD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4\n"
    "*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
    "*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A5: \"A5\"\n"
    "*PageMMValue Paper IDS_PAPERSIZE_A4: \"2100 2970\"\n"
    "*PageMMValue Paper IDS_PAPERSIZE_A5: \"1480 2100\"\n"
    "*PageValue Paper IDS_PAPERSIZE_A4: 600 IDC_PRESET_RADIO_PORTRAIT \"118 118 4724 6780 4960 7016\"\n"
    "*PageValue Paper IDS_PAPERSIZE_A5: 600 IDC_PRESET_RADIO_PORTRAIT \"118 118 3260 4724 3496 4960\"\n"
    "*CloseUI\n"
    "*Judge 1=NoUnit: QPD_OptionDuplex == 0\n"
    "*Item 1=PaperOptions: { IDS_PAPERSIZE_A5 NoUnit NULL NULL }\n"
    "*Exclusive: {\n"
    "    QPD_IDC_PRESET_CHOICE_PAPERSIZE NULL NULL PaperOptions NULL NULL NULL NULL\n"
    "}\n";

class PaperRulesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    std::ofstream(machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LWM93.QPD"), std::ios::binary)
        << kRuledPapers;
    FreeDescriptionCache();
  }
  void TearDown() override {
    StoreTest::TearDown();
    FreeDescriptionCache();
  }
};

}  // namespace

TEST_F(PaperRulesTest, ADisabledPaperGetsNoGeometry) {
  DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, 1, CTX_MODE_UI, 0, nullptr, nullptr);
  ASSERT_NE(ctx, nullptr);
  ASSERT_NE(ctx->model, nullptr);
  const DWORD a5 = 11;
  struct Case {
    DWORD unit;          // qdmSourceOptionTypeDuplex
    DWORD printable;     // qdmSrcPaperLengthDot afterwards (0: untouched)
  } cases[] = {{0, 0}, {1, 4960}};
  for (const Case &c : cases) {
    SetSettingRaw(ctx, kQdmSourceOptionTypeDuplex, c.unit);
    SetSettingRaw(ctx, kQdmDstResolutionW, 600);
    SetSettingRaw(ctx, kQdmDstResolutionH, 600);
    SetSettingRaw(ctx, kDmOrientation, 1);
    SetSettingRaw(ctx, kDmPaperSize, a5);
    SetSettingRaw(ctx, kQdmSrcPaperLengthDot, 0);
    ResolveDocumentPaperGeometry(a5, kDmPaperSize, ctx, nullptr);
    EXPECT_EQ(GetSettingRaw(ctx, kQdmSrcPaperLengthDot, nullptr), c.printable) << "duplex unit " << c.unit;
  }
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

}  // namespace korvtest
