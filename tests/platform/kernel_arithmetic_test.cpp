// MulDiv: a 64-bit product divided and rounded half away from zero, -1 on a zero divisor
// or a result past 32 bits.
#include <gtest/gtest.h>

#include "platform/windows.h"

namespace {

TEST(MulDivTest, RoundsThroughA64BitProductAndRefusesWhatDoesNotFit) {
  struct Case {
    int number, numerator, denominator, expected;
  } const cases[] = {
      {10, 3, 4, 8},                      // 7.5 rounds up
      {-10, 3, 4, -8},                    // and away from zero when negative
      {10, -3, -4, 8},                    // two negative signs
      {7, 1, 3, 2},                       // 2.33 rounds down
      {0x40000000, 8, 4, -1},             // 2^31 does not fit a positive int
      {-0x40000000, 8, 4, INT32_MIN},     // while -2^31 does
      {100000, 100000, 100000, 100000},   // the product alone would overflow 32 bits
      {5, 5, 0, -1},                      // zero divisor
  };
  for (const Case &c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

}  // namespace
