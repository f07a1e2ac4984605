// Length conversions between stored units and display units, the ratio scaling and
// the checked multiply-divide.
#include <gtest/gtest.h>

#include "settings/length_units.h"

namespace {

TEST(LengthUnits, FixedConversionsAndTheirMissingDivisors) {
  struct Case {
    const char *what;
    DWORD (*convert)(DWORD, DWORD);
    DWORD a, b, expected;
  };
  const Case cases[] = {
      {"dots to 0.1 mm", DotsToTenthMm, 4724, 1200, 999},
      {"dots to 0.1 mm, no resolution", DotsToTenthMm, 4724, 0, 0},
      {"dots to 0.01 inch", DotsToHundredthInch, 4724, 1200, 393},
      {"dots to 0.01 inch below 100 dpi", DotsToHundredthInch, 4724, 50, 0},
      {"0.1 mm to dots", TenthMmToDots, 1000, 1200, 4724},
      {"0.01 inch to dots", HundredthInchToDots, 394, 1200, 4728},
  };
  for (const Case &c : cases) EXPECT_EQ(c.convert(c.a, c.b), c.expected) << c.what;
}

TEST(LengthUnits, RatioScalingKeepsLargeValuesWhole) {
  EXPECT_EQ(ScaleByRatio(4724, 1200, 600), 2362u);
  EXPECT_EQ(ScaleByRatio(0xF0000000u, 1200, 600), 0x78000000u) << "no overflowing product";
  EXPECT_EQ(ScaleByRatio(4724, 0, 600), 0u);
  EXPECT_EQ(ScaleByRatio(4724, 1200, 0), 0u);
}

TEST(LengthUnits, DisplayValuesNeverShowMoreOrLessThanStored) {
  struct Case {
    DWORD unit, value, dpi, expected;
  };
  // Display to length: the largest even length that does not display larger.
  const Case toDots[] = {
      {DISPLAY_UNIT_TENTH_MM, 1000, 1200, 4724},
      {DISPLAY_UNIT_TENTH_MM, 1001, 1200, 4728},  // 4729 is odd
      {DISPLAY_UNIT_TENTH_MM, 1000, 600, 2362},
      {DISPLAY_UNIT_HUNDREDTH_INCH, 394, 1200, 4728},
      {3, 1000, 1200, 0},
      {DISPLAY_UNIT_TENTH_MM, 0, 1200, 0},
  };
  for (const Case &c : toDots)
    EXPECT_EQ(DisplayUnitsToDots(c.unit, c.value, c.dpi), c.expected) << c.unit << " " << c.value << " @" << c.dpi;
  // Length to display: rounded up, so a display never shows less.
  const Case toDisplay[] = {
      {DISPLAY_UNIT_TENTH_MM, 4724, 1200, 1000},
      {DISPLAY_UNIT_TENTH_MM, 4725, 1200, 1001},
      {DISPLAY_UNIT_TENTH_MM, 20408, 1200, 4320},
      {DISPLAY_UNIT_TENTH_MM, 2362, 600, 1000},
      {DISPLAY_UNIT_HUNDREDTH_INCH, 4725, 1200, 394},
      {DISPLAY_UNIT_HUNDREDTH_INCH, 0xFFFFFFFFu, 1200, 357913942},  // near the top: ends, unwrapped
      {DISPLAY_UNIT_TENTH_MM, 0xFFFFFFFFu, 1200, 909101411},
      // One stored unit more than a whole display unit shows the next unit; 9921 is the A4 width.
      {DISPLAY_UNIT_TENTH_MM, 0, 1200, 0},
      {DISPLAY_UNIT_TENTH_MM, 1, 1200, 1},
      {DISPLAY_UNIT_TENTH_MM, 1200, 1200, 254},
      {DISPLAY_UNIT_TENTH_MM, 9921, 1200, 2100},
      {DISPLAY_UNIT_HUNDREDTH_INCH, 1, 1200, 1},
      {DISPLAY_UNIT_HUNDREDTH_INCH, 12, 1200, 1},
      {DISPLAY_UNIT_HUNDREDTH_INCH, 13, 1200, 2},
      {DISPLAY_UNIT_HUNDREDTH_INCH, 9921, 1200, 827},
      {3, 4724, 1200, 0},
  };
  for (const Case &c : toDisplay)
    EXPECT_EQ(DotsToDisplayUnits(c.unit, c.value, c.dpi), c.expected) << c.unit << " " << c.value << " @" << c.dpi;
}

TEST(LengthUnits, MulDivOrFail) {
  struct Case {
    LONG a, b, c, expected;
  };
  const Case cases[] = {
      {2362, 100, 4724, 50},
      {-6, 4, 3, -8},
      {10, 100, 0, -1},
      {(LONG)0x80000000u, 1, -1, (LONG)0x80000000u},  // the one quotient that does not fit wraps
  };
  for (const Case &c : cases) EXPECT_EQ(MulDivOrFail(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

}  // namespace
