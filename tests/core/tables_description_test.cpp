// The compiled-in driver description, its slot readers and the build switches.
#include <gtest/gtest.h>

#include <string>

#include "driver_description.h"
#include "services/file_locations.h"
#include "settings/generated/setting_ids.h"

namespace {

std::u16string Text(int slot) {
  LPCWSTR text = GetDescriptionText(GetTemplateDriverDescription(), slot);
  return text != nullptr ? std::u16string(text) : std::u16string(u"<none>");
}

TEST(DriverDescription, NumberSlotsAreConsistent) {
  const DriverDescription *d = GetTemplateDriverDescription();
  auto value = [d](int slot) { return GetDescriptionValue(d, slot); };
  // A free size has room between its limits, and the public defaults fall inside them.
  EXPECT_LT(value(DD_FREE_MIN_WIDTH), value(DD_FREE_MAX_WIDTH));
  EXPECT_LT(value(DD_FREE_MIN_LENGTH), value(DD_FREE_MAX_LENGTH));
  EXPECT_LE(value(DD_FREE_MIN_WIDTH), value(DD_FREE_MIN_LENGTH));
  // The DEVMODE version a stamp carries is the version the driver writes.
  EXPECT_EQ(value(DD_STAMP_DEVMODE_VERSION), value(DD_DEVMODE_VERSION));
  // Default copies lie within the copy limit; resolutions are positive.
  EXPECT_GE(value(DD_COPIES), 1u);
  EXPECT_LE(value(DD_COPIES), value(DD_MAX_COPIES));
  for (int slot : {DD_DEFAULT_RESOLUTION, DD_PRINT_QUALITY, DD_Y_RESOLUTION, DD_REPAIR_RESOLUTION_W,
                   DD_REPAIR_RESOLUTION_H})
    EXPECT_GT(value(slot), 0u) << "slot " << slot;
  // Landscape turns by a quarter either way; the model tag reads "priv".
  EXPECT_TRUE(value(DD_LANDSCAPE_ROTATION) == 90 || value(DD_LANDSCAPE_ROTATION) == 270);
  EXPECT_EQ(value(DD_MODEL_TAG), 0x76697270u);
}

// A plain file name (the rule the driver applies to file names from printer data) with an extension.
static bool IsPlainFileName(const std::u16string &name) {
  size_t dot = name.rfind(u'.');
  return IsBareFileName(name.c_str()) && dot != std::u16string::npos && dot > 0 && dot + 1 < name.size();
}

TEST(DriverDescription, FileNameSlotsArePlainNamesAndVersionsAreNumbers) {
  for (int slot : {DD_STORE_FILE, DD_SPOOL_MODULE, DD_DRIVER_INI, DD_SETTINGS_API_LIBRARY, DD_RESOURCE_LIBRARY,
                   DD_INSTALL_INI})
    EXPECT_TRUE(IsPlainFileName(Text(slot))) << "slot " << slot;
  for (int slot : {DD_EXTENSION_VERSION_1, DD_EXTENSION_VERSION_2, DD_VERSION_TEXT}) {
    std::u16string text = Text(slot);
    size_t dot = text.find(u'.');
    ASSERT_NE(dot, std::u16string::npos) << "slot " << slot;
    EXPECT_EQ(text.find_first_not_of(u"0123456789."), std::u16string::npos) << "slot " << slot;
    EXPECT_GT(dot, 0u);
    EXPECT_LT(dot + 1, text.size());
  }
  EXPECT_FALSE(Text(DD_PAPER_NAME).empty());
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

TEST(BuildSwitches, NoLinkModuleWithoutTheConfigurationLinkAndHooksLeaveValues) {
  // Without a configured link no bit names an available module, whatever the build sets.
  for (DWORD bit = 0; bit < 64; ++bit) EXPECT_FALSE(IsLinkModuleAvailable(bit, 0, nullptr)) << bit;
  EXPECT_NE(GetBuildOptionWord() & BUILD_OPTION_JOB_PROMPT, 0u);
  // The option hooks of this build change nothing they are handed.
  DWORD inOut = 5;
  HandleInstalledOptionHook(kQdmSourceOptionTypeDuplex, 1, &inOut, nullptr);
  HandleOptionCodeHook(132, nullptr);
  EXPECT_EQ(inOut, 5u);
}

}  // namespace
