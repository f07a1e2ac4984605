// Integer angles and lengths of the text path: table sine and cosine, the tangent search and
// the vector direction built on it, the integer vector length and the float scale.
#include "int_math.h"

#include "generated/trig_tables.h"

static_assert(sizeof kSineQ14 / sizeof kSineQ14[0] == 91);
static_assert(sizeof kTangent / sizeof kTangent[0] == TANGENT_ENTRIES);

LONG ScaleFloat(float x, LONG v) {
  const float product = x * static_cast<float>(v);
  LONG result = 0;
  if (product != product) {
    result = 0;
  } else if (product >= 2147483648.0f) {
    result = 0x7FFFFFFF;
  } else if (product <= -2147483648.0f) {
    result = static_cast<LONG>(-0x7FFFFFFF - 1);
  } else {
    result = static_cast<LONG>(product);  // the conversion truncates toward zero
  }
  return result;
}

// The least r with r * r >= n (n below 2^63).
static ULONGLONG CeilSqrt(ULONGLONG n) {
  ULONGLONG root = 0;
  for (ULONGLONG bit = 1ull << 31; bit != 0; bit >>= 1) {
    const ULONGLONG trial = root | bit;
    if (trial * trial <= n) root = trial;
  }
  return root * root < n ? root + 1 : root;
}

LONG IntHypot(LONG a, LONG b) {
  const LONGLONG ax = a < 0 ? -static_cast<LONGLONG>(a) : a;
  const LONGLONG bx = b < 0 ? -static_cast<LONGLONG>(b) : b;
  ULONGLONG length = 0;
  if (ax == 0) {
    length = static_cast<ULONGLONG>(bx);
  } else if (bx == 0) {
    length = static_cast<ULONGLONG>(ax);
  } else {
    const ULONGLONG sum = static_cast<ULONGLONG>(ax * ax) + static_cast<ULONGLONG>(bx * bx);
    length = CeilSqrt(sum);
  }
  return length > 0x7FFFFFFFull ? 0x7FFFFFFF : static_cast<LONG>(length);
}

// Quarter turns q from the start value, the angle left within its quarter.
static LONG QuarterSine(LONG n, LONG q) {
  if (n < 0) n = n % 360 + 360;
  q += n / 90;
  n %= 90;
  const LONG index = (q & 1) != 0 ? 90 - n : n;
  const LONG value = kSineQ14[index];
  return (q & 2) != 0 ? -value : value;
}

LONG SinTable(LONG n) { return QuarterSine(n, 0); }
LONG CosTable(LONG n) { return QuarterSine(n, 1); }

SHORT AtanSearch(SHORT lo, SHORT hi, SHORT t) {
  if (lo < 0 || hi < lo || hi > TANGENT_ENTRIES) return 0;
  while (lo - hi >= 2 || hi - lo >= 2) {
    const SHORT q3 = static_cast<SHORT>((lo + 3 * hi) >> 2);
    const SHORT mid = static_cast<SHORT>((lo + hi) >> 1);
    const SHORT q1 = static_cast<SHORT>((3 * lo + hi) >> 2);
    if (t > kTangent[q3]) {
      lo = q3;
    } else if (t > kTangent[mid]) {
      lo = mid;
      hi = q3;
    } else if (t > kTangent[q1]) {
      lo = q1;
      hi = mid;
    } else {
      hi = q1;
    }
  }
  return lo;
}

SHORT AngleOfVector(SHORT x16, SHORT y16) {
  // 32-bit arithmetic: the quadrant turn of -32768 and its scale stay exact.
  LONG x = x16, y = y16;
  LONG angle = 0;
  if (y == 0) {
    angle = x < 0 ? 180 : 0;
  } else if (x == 0) {
    angle = y < 0 ? -90 : 90;
  } else {
    LONG base = 0;
    if (y > 0 && x < 0) {
      base = 90;
      const LONG t = x;
      x = y;
      y = -t;
    } else if (y < 0 && x > 0) {
      base = -90;
      const LONG t = x;
      x = -y;
      y = t;
    } else if (y < 0 && x < 0) {
      base = -180;
      x = -x;
      y = -y;
    }
    LONG a = 450;
    if (x != y) {
      LONG s = 32767 / x < 32767 / y ? 32767 / x : 32767 / y;
      if (s < 1) s = 1;
      x *= s;
      y *= s;
      const bool swapped = y > x;
      const LONG larger = swapped ? y : x, smaller = swapped ? x : y;
      const LONG t = static_cast<LONG>((static_cast<LONGLONG>(smaller) * TANGENT_ONE + larger / 2) / larger);
      a = AtanSearch(0, TANGENT_ENTRIES, static_cast<SHORT>(t));
      if (swapped) a = 900 - a;
    }
    angle = (a + 5) / 10 + base;
  }
  return static_cast<SHORT>(angle);
}
