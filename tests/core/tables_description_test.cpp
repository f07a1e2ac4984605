// The compiled-in driver description, its slot readers and the build switches.
#include <gtest/gtest.h>

#include <string>

#include "driver_description.h"

namespace {

std::u16string Text(int slot) {
  LPCWSTR text = GetDescriptionText(GetTemplateDriverDescription(), slot);
  return text != nullptr ? std::u16string(text) : std::u16string(u"<none>");
}

TEST(DriverDescription, NumberSlots) {
  struct Case {
    int slot;
    ULONGLONG value;
  } cases[] = {
      {DD_SPEC_VERSION, 0x401}, {DD_DRIVER_VERSION, 0x400}, {DD_FIELDS, 0x7F03}, {DD_MAX_COPIES, 999},
      {DD_LANDSCAPE_ROTATION, 90}, {DD_DEFAULT_RESOLUTION, 600},
      {11, 1}, {12, 9}, {13, 0}, {14, 0}, {15, 100}, {16, 1}, {17, 7}, {18, 600}, {19, 1}, {20, 1},
      {21, 600}, {22, 3}, {23, 0}, {25, 1}, {26, 1}, {27, 1}, {28, 1},
      {DD_MODEL_TAG, 0x76697270}, {DD_DEVMODE_VERSION, 322}, {DD_MACHINE_ID, 93}, {DD_DRIVER_TYPE, 0},
      {DD_REPAIR_RESOLUTION_W, 600}, {DD_REPAIR_RESOLUTION_H, 600}, {DD_REPAIR_KORV_VERSION, 16},
      {DD_STAMP_DEVMODE_VERSION, 322}, {DD_FREE_MIN_WIDTH, 4724}, {DD_FREE_MAX_WIDTH, 20408},
      {DD_FREE_MIN_LENGTH, 6046}, {DD_FREE_MAX_LENGTH, 28062},
  };
  for (const Case &c : cases)
    EXPECT_EQ(GetDescriptionValue(GetTemplateDriverDescription(), c.slot), c.value) << "slot " << c.slot;
}

TEST(DriverDescription, TextSlots) {
  struct Case {
    int slot;
    const char16_t *text;
  } cases[] = {
      {DD_STORE_FILE, u"QV7LW170.ini"},     {DD_SPOOL_MODULE, u"QV7RS124.DLL"}, {DD_PAPER_NAME, u"A4"},
      {DD_EXTENSION_VERSION_1, u"01.00"},   {DD_EXTENSION_VERSION_2, u"01.00"}, {DD_FALLBACK_MODEL, u"JP"},
      {DD_DRIVER_INI, u"QV7LW172.ini"},     {DD_SETTINGS_API_LIBRARY, u"QV7LW140.DLL"},
      {DD_RESOURCE_LIBRARY, u"ZT620d64.dll"}, {DD_VERSION_TEXT, u"9.00"}, {DD_INSTALL_INI, u"QVINST.INI"},
  };
  for (const Case &c : cases) EXPECT_EQ(Text(c.slot), c.text) << "slot " << c.slot;
}

TEST(DriverDescription, ReadersRefuseTheWrongKindAndBadSlots) {
  const DriverDescription *d = GetTemplateDriverDescription();
  EXPECT_EQ(GetDescriptionText(d, DD_MACHINE_ID), nullptr);
  EXPECT_EQ(GetDescriptionText(d, DD_MODEL_LIST), nullptr);
  EXPECT_EQ(GetDescriptionValue(d, DD_STORE_FILE), 0u);
  EXPECT_EQ(GetDescriptionValue(d, DD_MODEL_LIST), 0u);
  EXPECT_EQ(GetDescriptionValue(d, -1), 0u);
  EXPECT_EQ(GetDescriptionValue(d, DRIVER_DESCRIPTION_SLOTS), 0u);
  EXPECT_EQ(GetDescriptionText(d, DRIVER_DESCRIPTION_SLOTS), nullptr);
  EXPECT_EQ(GetDescriptionValue(nullptr, DD_MACHINE_ID), 0u);
  EXPECT_EQ(GetDescriptionText(nullptr, DD_STORE_FILE), nullptr);
  EXPECT_EQ(GetDescriptionModelList(nullptr), nullptr);

  // A context's copy reads the same.
  DriverDescription copy = *d;
  EXPECT_EQ(GetDescriptionValue(&copy, DD_DEVMODE_VERSION), 322u);
  EXPECT_EQ(GetDescriptionModelList(&copy), GetDescriptionModelList(d));
}

TEST(DriverDescription, ModelList) {
  const ModelNameList *list = GetDescriptionModelList(GetTemplateDriverDescription());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 1);
  const ModelNameEntry &entry = list->entries[0];
  EXPECT_EQ(std::u16string(entry.name), KORV_MODEL_NAME);
  EXPECT_EQ(entry.modelNumbers[0], 3);
  EXPECT_EQ(entry.modelNumbers[1], 5);
  EXPECT_EQ(entry.modelNumbers[2], 1);
  EXPECT_EQ(entry.capabilityBits, 0u);
}

TEST(BuildSwitches, FeatureBitsAndKinds) {
  for (DWORD bit = 0; bit < 80; ++bit) {
    const bool set = bit == 7 || bit == 8 || bit == 10 || bit == 11;
    EXPECT_EQ(IsFeatureBitSet(bit) != FALSE, set) << bit;
  }
  EXPECT_FALSE(IsFeatureBitSet(0xFFFFFFFFu));
  EXPECT_FALSE(IsFreeSizeTraySubstitutionOn());
  for (DWORD kind = 0; kind <= 5; ++kind) EXPECT_TRUE(IsFeatureKindEnabled(nullptr, kind, 0)) << kind;
  EXPECT_FALSE(IsFeatureKindEnabled(nullptr, 6, 0));
  EXPECT_FALSE(IsFeatureKindEnabled(nullptr, 0xFFFF, 0));
  EXPECT_TRUE(IsFeatureKindEnabled(nullptr, 0x10003, 0));  // the kind is taken as 16-bit
}

TEST(BuildSwitches, FixedAnswers) {
  EXPECT_EQ(GetBuildOptionWord(), 2u);
  EXPECT_NE(GetBuildOptionWord() & BUILD_OPTION_JOB_PROMPT, 0u);
  EXPECT_EQ(ReturnTrue(), 1);
  EXPECT_EQ(ReturnFalse(), 0);
  EXPECT_FALSE(IsLockSwitchOn());
  EXPECT_TRUE(IsInstallFeatureEnabled(1));
  for (DWORD n : {0u, 2u, 8u, 9u}) EXPECT_FALSE(IsInstallFeatureEnabled(n)) << n;
  // Bit 0 is clear, bit 7 is set but no configuration link is configured, bit 8 names no module.
  EXPECT_FALSE(IsLinkModuleAvailable(0, 0, nullptr));
  EXPECT_FALSE(IsLinkModuleAvailable(7, 0, nullptr));
  EXPECT_FALSE(IsLinkModuleAvailable(8, 0, nullptr));
  DWORD inOut = 5;
  HandleInstalledOptionHook(10014, 1, &inOut, nullptr);
  HandleOptionCodeHook(132, nullptr);
  EXPECT_EQ(inOut, 5u);
}

}  // namespace
