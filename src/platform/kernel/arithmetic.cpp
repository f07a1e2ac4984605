// The kernel's arithmetic helper MulDiv.
#include <cstdint>
#include <cstdlib>

#include "platform/kernel.h"

// Computes number * numerator / denominator in 64 bits, rounded to nearest with halves away from
// zero; a zero denominator or a result outside int gives -1.
KORVAPI int WINAPI MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t product = static_cast<int64_t>(number) * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  uint64_t magnitude = static_cast<uint64_t>(product < 0 ? -product : product);
  const uint64_t divisor = static_cast<uint64_t>(denominator < 0 ? -static_cast<int64_t>(denominator) : denominator);
  // Half the divisor rounds: -7 * 1 / 2 gives (7 + 1) / 2 = 4, then -4.
  uint64_t quotient = (magnitude + divisor / 2) / divisor;
  if (quotient > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return -1;
  return negative ? static_cast<int>(-static_cast<int64_t>(quotient)) : static_cast<int>(quotient);
}
