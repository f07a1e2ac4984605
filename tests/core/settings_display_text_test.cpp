// The settings summary's text of a rule feature while no model description is loaded:
// every feature takes the path of a feature without node (watermark kind and name, else
// the number), cut to the caller's buffer.
#include <gtest/gtest.h>

#include <string>

#include "services_fixture.h"
#include "settings_fixture.h"
#include "settings_item.h"
#include "template_tables.h"
#include "settings/generated/setting_ids.h"

using korvtest::ServicesTest;

namespace {

// Rule features of the settings used here.
const DWORD kFeatureWmKind = 55;    // qdmWmKind (117)
const DWORD kFeatureWmId = 149;     // qdmWmID (118)
const DWORD kFeatureCopies = 550;   // dmCopies (12)
const DWORD kFeatureOkButton = 1;   // a button: no setting

std::u16string Format(DriverContext *ctx, DWORD featureIndex, DWORD size = 64) {
  WCHAR text[64];
  for (WCHAR &c : text) c = u'#';
  FormatSettingText(ctx, featureIndex, text, size);
  // Nothing past the caller's size is touched.
  for (DWORD i = size; i < 64; ++i) EXPECT_EQ(text[i], u'#') << "written past the buffer at " << i;
  return std::u16string(text);
}

class DisplayTextTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // A context without a printer finds its language library under the system folder.
    WriteHostFile("C:\\Windows\\system32\\spool\\drivers\\w32x86\\2\\ZT620dus.dll",
                  "KORVRES 1\nSTRING 96 No watermark\n");
    SetSettingRaw(sc_.ctx(), kQdmLanguageID, 1);  // English
  }
  SettingsContext sc_;
};

TEST_F(DisplayTextTest, WatermarkKindNamesItsKindOrTheNoneString) {
  ASSERT_EQ(FindItemByFeature(sc_.ctx(), kFeatureWmKind), sc_.item(117));
  const std::pair<DWORD, std::u16string> cases[] = {
      {1, u"文字ｽﾀﾝﾌﾟ"}, {2, u"ｲﾒｰｼﾞｽﾀﾝﾌﾟ"}, {3, u"合成"}, {0, u"No watermark"}, {4, u"No watermark"}};
  for (const auto &[kind, text] : cases) {
    SetSettingRaw(sc_.ctx(), kQdmWmKind, kind);
    EXPECT_EQ(Format(sc_.ctx(), kFeatureWmKind), text) << kind;
  }
  SetSettingRaw(sc_.ctx(), kQdmWmKind, 2);
  EXPECT_EQ(Format(sc_.ctx(), kFeatureWmKind, 4), u"ｲﾒｰ") << "cut to the buffer, terminated";
}

TEST_F(DisplayTextTest, WatermarkNameIsTheTextOfItsKindsControl) {
  // A page with the three name controls, each bound to its own text setting.
  Control controls[3] = {};
  const DWORD dlgItems[3] = {2310, 2339, 2584};
  const DWORD textIds[3] = {202, 204, 206};
  for (int i = 0; i < 3; ++i) {
    controls[i].dlgItemId = (WORD)dlgItems[i];
    controls[i].item = sc_.item(textIds[i]);
  }
  Page page{};
  page.controls = controls;
  page.controlCount = 3;
  PageTable pages{1, &page};
  sc_.ctx()->pages = &pages;
  SetItemString(sc_.ctx(), sc_.item(202), u"SECRET");
  SetItemString(sc_.ctx(), sc_.item(204), u"logo");
  SetItemString(sc_.ctx(), sc_.item(206), u"mixed");

  const std::pair<DWORD, std::u16string> cases[] = {
      {1, u"SECRET"}, {2, u"logo"}, {3, u"mixed"}, {0, u"No watermark"}};
  for (const auto &[kind, text] : cases) {
    SetSettingRaw(sc_.ctx(), kQdmWmKind, kind);
    EXPECT_EQ(Format(sc_.ctx(), kFeatureWmId), text) << kind;
  }
  SetSettingRaw(sc_.ctx(), kQdmWmKind, 1);
  EXPECT_EQ(Format(sc_.ctx(), kFeatureWmId, 4), u"SEC") << "a long name is cut to the buffer";
  sc_.ctx()->pages = nullptr;
  EXPECT_EQ(Format(sc_.ctx(), kFeatureWmId), u"") << "no control: empty";
}

TEST(DisplayText, OtherSettingsShowTheirNumber) {
  SettingsContext sc;
  DriverContext *ctx = sc.ctx();
  SetSettingRaw(ctx, kDmCopies, 1234);
  EXPECT_EQ(Format(ctx, kFeatureCopies), u"1234");
  EXPECT_EQ(Format(ctx, kFeatureCopies, 3), u"12");
  EXPECT_EQ(Format(ctx, kFeatureCopies, 1), u"");
  SetSettingRaw(ctx, kDmCopies, 0xFFFF);  // a 16-bit signed field reads back as -1
  EXPECT_EQ(Format(ctx, kFeatureCopies), u"-1");
  EXPECT_EQ(Format(ctx, kFeatureOkButton), u"0") << "a feature without setting shows 0";
  // Missing arguments write nothing.
  WCHAR text[4] = {u'#', 0, 0, 0};
  FormatSettingText(ctx, kFeatureCopies, text, 0);
  FormatSettingText(nullptr, kFeatureCopies, text, 4);
  EXPECT_EQ(text[0], u'#');
  FormatSettingText(ctx, kFeatureCopies, nullptr, 4);
}

}  // namespace
