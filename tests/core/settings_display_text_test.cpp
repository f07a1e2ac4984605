// The settings summary's text of a rule feature: by the kind of the model's feature node
// (option string, on/off, number with unit, text), and without a node the watermark
// kind and name, else the number; always cut to the caller's buffer.
#include <gtest/gtest.h>

#include <string>

#include "services_fixture.h"
#include "settings_fixture.h"
#include "model/feature_types.h"
#include "model_stand_in.h"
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
                  "KORVRES 1\nSTRING 96 No watermark\nSTRING 261 Two-sided\nSTRING 2300 Plain\n"
                  "STRING 370 On\nSTRING 371 Off\nSTRING 4000 mm\n");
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

TEST_F(DisplayTextTest, ATextWithoutANodeShowsItsTextAndANumberItsNumber) {
  SettingItem *text = sc_.item(203);  // qdmUserCode
  ASSERT_NE(text->featureIndex, 0u);
  SetItemString(sc_.ctx(), text, u"U7");
  EXPECT_EQ(Format(sc_.ctx(), static_cast<DWORD>(text->featureIndex)), u"U7");
  SetItemString(sc_.ctx(), text, u"");
  EXPECT_EQ(Format(sc_.ctx(), static_cast<DWORD>(text->featureIndex)), u"");
  SetSettingRaw(sc_.ctx(), kDmCopies, 3);
  EXPECT_EQ(Format(sc_.ctx(), kFeatureCopies), u"3");
}

// The first rule feature whose item passes the test; 0 when none does.
template <typename Test>
DWORD FindFeature(DriverContext *ctx, Test test) {
  for (DWORD feature = 1; feature < 1865; ++feature) {
    const SettingItem *item = FindItemByFeature(ctx, feature);
    if (item != nullptr && test(item)) return feature;
  }
  return 0;
}

TEST_F(DisplayTextTest, ModelFeaturesShowTheirOptionSwitchNumberOrText) {
  DriverContext *ctx = sc_.ctx();
  korvtest::ModelStandIn model;
  korvtest::FakeNode &copies = model.nodes[kFeatureCopies];
  struct Case {
    WORD typeWord;
    WORD unitId;
    ULONGLONG value;
    std::u16string text;
  } cases[] = {
      {FEATURE_TYPE_PICK_ONE, 0, 2300, u"Plain"},               // the option's own string
      {FEATURE_TYPE_PICK_MANY, 0, 2284, u"Two-sided"},          // a display substitution
      {FEATURE_TYPE_PICK_ONE, 0, 2299, u"2299 is not string-ID"},
      {FEATURE_TYPE_PICK_ONE | 0x2000, 0, 2300, u"Plain"},      // flags above the kind do not count
      {FEATURE_TYPE_BOOLEAN, 0, 1, u"On"},
      {FEATURE_TYPE_BOOLEAN, 0, 0, u"Off"},
      {FEATURE_TYPE_NUMERIC, 4000, 12, u"12mm"},
      {FEATURE_TYPE_NUMERIC, 0, 12, u"12"},
  };
  for (const Case &c : cases) {
    copies.typeWord = c.typeWord;
    copies.unitId = c.unitId;
    SetSettingRaw(ctx, kDmCopies, c.value);
    EXPECT_EQ(Format(ctx, kFeatureCopies), c.text) << std::hex << c.typeWord << std::dec << " " << c.value;
  }
  copies.typeWord = FEATURE_TYPE_NUMERIC;
  copies.unitId = 4000;
  EXPECT_EQ(Format(ctx, kFeatureCopies, 6), u"12mm") << "number and unit fit";
  EXPECT_EQ(Format(ctx, kFeatureCopies, 4), u"12m") << "number and unit cut to the buffer";
}

TEST_F(DisplayTextTest, ModelLengthsShowInDisplayUnitsAndTextsWhole) {
  DriverContext *ctx = sc_.ctx();
  korvtest::ModelStandIn model;
  // A length item (the model marks it) shown in the display unit.
  const DWORD lengthFeature = kFeatureCopies;
  SettingItem *lengthItem = FindItemByFeature(ctx, lengthFeature);
  ASSERT_NE(lengthItem, nullptr);
  lengthItem->uiFlags |= ITEM_UI_LENGTH_1200;
  const DWORD textFeature = FindFeature(ctx, [](const SettingItem *item) {
    return ITEM_TYPE(item) == ITEM_TYPE_WIDE_TEXT && ITEM_SIZE(item) >= 32;
  });
  ASSERT_NE(textFeature, 0u);
  model.nodes[lengthFeature].typeWord = FEATURE_TYPE_NUMERIC;
  model.nodes[textFeature].typeWord = FEATURE_TYPE_STRING;
  const DWORD lengthId = (DWORD)lengthItem->id;
  // 2400 / 1200 inch is 2 inches: 50.8 mm, or 2.00 inches.
  SetSettingRaw(ctx, lengthId, 2400);
  SetSettingRaw(ctx, kQdmDspUnit, 0);
  EXPECT_EQ(Format(ctx, lengthFeature), u"50.8");
  SetSettingRaw(ctx, kQdmDspUnit, 1);
  EXPECT_EQ(Format(ctx, lengthFeature), u"2.00");
  SettingItem *text = FindItemByFeature(ctx, textFeature);
  SetItemString(ctx, text, u"Quarterly report");
  EXPECT_EQ(Format(ctx, textFeature), u"Quarterly report");
  EXPECT_EQ(Format(ctx, textFeature, 8), u"Quarter") << "a text is cut to the buffer";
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
