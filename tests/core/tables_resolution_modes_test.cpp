// The resolution-mode lookups over the static resolution table.
#include <gtest/gtest.h>

#include "settings/resolution_modes.h"

namespace {

// Several modes share 600 dpi. The plain lookup gives the first listed, 3, and the next-mode
// lookup carries on from the mode it is handed: 3 leads to 17, 17 to 18 and 36 to 20, where 20
// ends the run with 0.
TEST(ResolutionModes, ModeOfAResolutionAndTheNextModeOfTheSame) {
  EXPECT_EQ(GetResolutionModeForDpi(600), 3);
  EXPECT_EQ(GetResolutionModeForDpi(150), 33);
  EXPECT_EQ(GetResolutionModeForDpi(0), 0);
  EXPECT_EQ(GetResolutionModeForDpi(999), 0);
  struct Case {
    WORD dpi, mode, expected;
  };
  const Case next[] = {
      {600, 3, 17}, {600, 17, 18}, {600, 36, 20}, {600, 20, 0}, {300, 1, 34},
      {600, 7, 0},   // a mode not in the table
      {0, 3, 0},
      {1200, 4, 37},
  };
  for (const Case &c : next) EXPECT_EQ(GetNextResolutionModeForDpi(c.dpi, c.mode), c.expected) << c.dpi << " after " << c.mode;
}

TEST(ResolutionModes, RowOfAModeAndModeOfAPair) {
  EXPECT_EQ(FindResolutionMode(0), nullptr);
  EXPECT_EQ(FindResolutionMode(7), nullptr);
  ASSERT_NE(FindResolutionMode(37), nullptr);
  EXPECT_EQ(FindResolutionMode(37)->xDpi, 1200);
  EXPECT_EQ(GetResolutionModeForDpiPair(300, 300), 1);
  EXPECT_EQ(GetResolutionModeForDpiPair(2400, 2400), 5);
  // Both axes must match, so 600 by 300 gives 0 although each number has a mode of its own.
  EXPECT_EQ(GetResolutionModeForDpiPair(600, 300), 0);
  EXPECT_EQ(GetResolutionModeForDpiPair(600, 0), 0);
  EXPECT_EQ(GetResolutionModeForDpiPair(0, 600), 0);
}

}  // namespace
