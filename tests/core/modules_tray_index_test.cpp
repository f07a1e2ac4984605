// The tray-index table: option values to per-tray setting indexes, and the indexes past
// the per-tray settings that address none.
#include <gtest/gtest.h>

#include "modules/tray_index.h"

TEST(TrayIndexTable, OptionValuesGiveTheirIndex) {
  const struct {
    LONG value;
    DWORD index;
  } cases[] = {{2, 0},   {7, 25},    {169, 25},   {800, 25},   {801, 25}, {4, 27},
               {618, 27}, {13260, 16}, {13624, 1}, {13551, 286}, {9999, 0}, {0, 0}};
  for (const auto &c : cases) EXPECT_EQ(GetTrayIndex(c.value), c.index) << c.value;
  EXPECT_EQ(FindTrayIndexRow(9999)->optionValue, 0) << "an absent value finds the end row";
  // Compared as 16-bit: the value's low half names the row.
  EXPECT_EQ(GetTrayIndex(0x10000 + 7), 25u);
}

TEST(TrayIndexTable, OnlyTheFirst32IndexesAddressPerTraySettings) {
  EXPECT_EQ(TraySettingId(TRAY_PRESENCE_FIRST, 0), 10111u);
  EXPECT_EQ(TraySettingId(TRAY_LOCK_FIRST, 31), 10270u);
  // 13551's index 286 would be 10111 + 286, a lock-information setting.
  EXPECT_EQ(TraySettingId(TRAY_PRESENCE_FIRST, GetTrayIndex(13551)), 0u);
  EXPECT_EQ(TraySettingId(TRAY_MEDIA_FIRST, 32), 0u);
}
