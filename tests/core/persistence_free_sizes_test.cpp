// Custom paper size slots and lengths of a context: the paper-id mapping, the unit
// conversions, the store sections read once per context, the display of lengths and
// limits, the output paper and the duplex sync.
#include <gtest/gtest.h>

#include "persistence/free_size_slots.h"
#include "persistence/settings_files.h"
#include "persistence_store_fixture.h"
#include "settings/devmode_syncs.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"

using korvtest::StoreTest;

namespace {

// Checks how custom paper sizes are numbered, converted, stored and shown. The first two tests
// call plain conversion functions and need no context. The FreeSizeStoreTest cases write slot
// sections into the settings store or set values in a context, then look at the slots in
// ctx->work, the settings and the DEVMODE that result. A context reads the slots from the store
// once, so a change in the store is seen by a context created later.
TEST(FreeSizeIds, SlotsMapToPaperIdsAndBack) {
  struct Case {
    DWORD id;
    DWORD slot;
    bool user;
  };
  // Ids 384 to 393 are user slots 0 to 9; 256 and 448 map to slots 10 and 11. Id 394 lies just
  // past the range and also gives slot 0, so a caller needs IsUserFreeSizeId to tell it from 384.
  const Case cases[] = {{384, 0, true}, {393, 9, true}, {256, 10, false}, {448, 11, false}, {394, 0, false}};
  for (const Case &c : cases) {
    EXPECT_EQ(IsUserFreeSizeId(c.id) != FALSE, c.user) << c.id;
    EXPECT_EQ(GetFreeSizeSlotForId(c.id, nullptr), c.slot) << c.id;
    // Slot 0 maps back to 384, so 394 has no way back.
    if (c.id != 394) {
      EXPECT_EQ(GetFreeSizeIdForSlot(c.slot, 12, nullptr), c.id) << c.id;
    }
  }
  // The same slot 11 gives 448 when the count is 12, as in the loop above.
  EXPECT_EQ(GetFreeSizeIdForSlot(11, 10, nullptr), 0u) << "above the count";
}

TEST(FreeSizeUnits, MillimetreTenthsNeverConvertBackShort) {
  // One hundredth of an inch is 2.54 tenths of a millimetre and is rounded up to 3. Rounding down
  // to 2 would convert back to less than 1. 850 gives exactly 2159.
  const DWORD pairs[][2] = {{100, 254}, {1, 3}, {0, 0}, {850, 2159}};
  for (const auto &p : pairs) {
    EXPECT_EQ(InchHundredthsToMmTenths(p[0]), p[1]) << p[0];
    EXPECT_GE(MmTenthsToInchHundredths(InchHundredthsToMmTenths(p[0])), p[0]);
  }
  EXPECT_EQ(MmTenthsToInchHundredths(254), 100u);
  // Times 2.54 the result no longer fits in 32 bits, so it stays at the top value and does not
  // wrap to a small length.
  EXPECT_EQ(InchHundredthsToMmTenths(0xFFFFFFFFu), 0xFFFFFFFFu) << "the top value ends";
}

class FreeSizeStoreTest : public StoreTest {};

TEST_F(FreeSizeStoreTest, SlotsAreReadFromTheStoreOncePerContext) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  WCHAR section[32];
  FormatFreeSizeKey(section, 32, 6, ctx);
  std::u16string store = StorePath();
  WritePrivateProfileStringW(section, u"QstVersion", u"322", store.c_str());
  WritePrivateProfileStringW(section, u"wdmFreeSizeName", u"Poster", store.c_str());
  WritePrivateProfileStringW(section, u"wdmFreeSizeWidth", u"6000", store.c_str());
  WritePrivateProfileStringW(section, u"wdmFreeSizeLength", u"9000", store.c_str());
  WritePrivateProfileStringW(section, u"wdmFreeSizeTray", u"4", store.c_str());
  WritePrivateProfileStringW(section, u"wdmFreeSizeOrient", u"2", store.c_str());
  // 111 is in no section, so slot data left behind in the edit settings would show after the load.
  SetSettingRaw(ctx, kWdmFreeSizeWidth, 111);
  LoadAllFreeSizes(ctx);
  EXPECT_EQ(ctx->work->freeSizes[6].width, 6000);
  EXPECT_EQ(ctx->work->freeSizes[6].length, 9000);
  EXPECT_STREQ(ctx->work->freeSizes[6].name, "Poster");
  EXPECT_EQ(ctx->work->freeSizes[6].orientation, 2);
  // Four settings belong to a slot, so the width of slot 6 lies 24 ids after that of the first
  // slot.
  EXPECT_EQ(GetSettingRaw(ctx, kWdmFreeSize1Width + 4 * 6, nullptr), 6000u) << "published into the slot's settings";
  EXPECT_EQ(GetSettingRaw(ctx, kWdmFreeSizeWidth, nullptr), 111u) << "the edit settings are put back";
  WritePrivateProfileStringW(section, u"wdmFreeSizeWidth", u"7000", store.c_str());
  LoadAllFreeSizes(ctx);
  EXPECT_EQ(ctx->work->freeSizes[6].width, 6000) << "read once";

  // A slot saved from the edit settings reads back in another context.
  SetSettingRaw(ctx, kWdmFreeSizeWidth, 5000);
  SetSettingRaw(ctx, kWdmFreeSizeLength, 8000);
  // Writes what the edit settings hold now, 5000 by 8000, as slot 2.
  WriteFreeSizeSection(ctx, 2);
  DriverContext *other = MakeContext();
  ASSERT_NE(other, nullptr);
  LoadAllFreeSizes(other);
  EXPECT_EQ(other->work->freeSizes[2].width, 5000);
  EXPECT_EQ(other->work->freeSizes[2].length, 8000);
  EXPECT_EQ(other->work->freeSizes[6].width, 7000);
}

TEST_F(FreeSizeStoreTest, LengthsDisplayNeverShowingMoreThanStored) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, kQdmDspUnit, 0);
  // 100.0 mm is 4724.4 units at 1200 to the inch and is cut to 4724. Going back rounds up: 4724
  // gives 999.9 and so 1000, 4725 gives 1000.1 and so 1001.
  EXPECT_EQ(SetLengthFromDisplay(ctx, 0, 1000), 4724);
  EXPECT_EQ(GetLengthForDisplay(ctx, 0, 4724), 1000);
  EXPECT_EQ(GetLengthForDisplay(ctx, 0, 4725), 1001);
  EXPECT_EQ(SetLengthFromDisplay(ctx, 0, -1), 0);
  // With id 0 the call just converts; with a setting id it stores the result as well.
  SetLengthFromDisplay(ctx, kWdmFreeSizeWidth, 1000);
  EXPECT_EQ(GetSettingValue(ctx, kWdmFreeSizeWidth, nullptr), 4724u);
  struct Case {
    DWORD unit;
    DWORD id;
    LONG minimum, maximum;
  };
  // In inches a minimum is rounded up and a maximum down, so both stay inside the metric limits:
  // 1000 is 393.7 and becomes 394, 4320 is 1700.8 and becomes 1700.
  const Case cases[] = {{0, kWdmFreeSizeWidth, 1000, 4320}, {1, kWdmFreeSizeWidth, 394, 1700},
                        {0, kWdmFreeSizeLength, 1280, 5940}, {1, kWdmFreeSizeLength, 504, 2338}};
  for (const Case &c : cases) {
    SetSettingRaw(ctx, kQdmDspUnit, c.unit);
    LONG minimum = 0, maximum = 0;
    ASSERT_TRUE(GetCustomSizeDisplayLimits(ctx, c.id, &minimum, &maximum));
    EXPECT_EQ(minimum, c.minimum) << c.unit << " " << c.id;
    EXPECT_EQ(maximum, c.maximum) << c.unit << " " << c.id;
  }
  EXPECT_FALSE(GetCustomSizeDisplayLimits(ctx, kWdmFreeSizeTray, nullptr, nullptr));
  EXPECT_EQ(MulDivOrFail(10, 20, 0), -1);
}

TEST_F(FreeSizeStoreTest, OutputPaperAndDuplex) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, kDmPaperSize, 9);
  // 1024 follows the document's paper, here 9, and 1026 takes the fit paper; an ordinary id such
  // as 11 is returned as it is.
  SetSettingRaw(ctx, kQdmOutPaperSize, 1024);
  EXPECT_EQ(GetOutputPaperSize(ctx), 9u);
  SetSettingRaw(ctx, kQdmOutPaperSize, 1026);
  EXPECT_EQ(GetOutputPaperSize(ctx), GetFitPaperSize(ctx));
  SetSettingRaw(ctx, kQdmOutPaperSize, 11);
  EXPECT_EQ(GetOutputPaperSize(ctx), 11u);

  DEVMODEW dm{};
  SetSettingRaw(ctx, kQdmFuncSelectDuplex, 1);
  SetSettingRaw(ctx, kQdmDuplexType, 1);
  // The same binding type 1 gives DMDUP_HORIZONTAL (3) in portrait and DMDUP_VERTICAL (2) in
  // landscape. With duplex off the result is DMDUP_SIMPLEX (1).
  dm.dmOrientation = 1;
  SyncDevmodeDuplex(&dm, ctx);
  EXPECT_EQ(dm.dmDuplex, 3);
  dm.dmOrientation = 2;
  SyncDevmodeDuplex(&dm, ctx);
  EXPECT_EQ(dm.dmDuplex, 2);
  SetSettingRaw(ctx, kQdmFuncSelectDuplex, 0);
  SyncDevmodeDuplex(&dm, ctx);
  EXPECT_EQ(dm.dmDuplex, 1);
}

}  // namespace
