// Integer angles, lengths and the glyph run-length form: the tables recomputed in double
// precision, the vector direction against atan2 over a grid, and the compressor read back by
// a reader written here from the byte format and by the page-stream reader's own check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "generated/trig_tables.h"
#include "glyph_rle.h"
#include "int_math.h"
#include "pagestream/pagestream.h"

namespace {

const double kPi = 3.14159265358979323846;

// The sine table holds whole degrees 0 to 90 with 16384 standing for 1.0.
TEST(IntMath, TablesAreTheRoundedSineAndTangent) {
  for (int i = 0; i <= 90; ++i) {
    const double exact = 16384.0 * std::sin(i * kPi / 180.0);
    // Entry 21 (5871.5005) is kept at 5871, the checkpoint value the text path was set by.
    const long expected = i == 21 ? 5871 : std::lround(exact);
    EXPECT_EQ(kSineQ14[i], expected) << "sine entry " << i;
  }
  // Tangent entries step by a tenth of a degree, so 450 of them run from 0 to 44.9 degrees.
  for (int i = 0; i < 450; ++i)
    EXPECT_EQ(kTangent[i], std::lround(32767.0 * std::tan(i / 10.0 * kPi / 180.0))) << "tangent entry " << i;
  // Literal values pin both ends without the loop's own formula: 32767 * tan(0.1°) is about 57.19,
  // so 57.
  EXPECT_EQ(kTangent[1], 57);
  EXPECT_EQ(kTangent[449], 32653);
  EXPECT_EQ(kSineQ14[21], 5871);
  EXPECT_EQ(kSineQ14[90], 16384);
}

TEST(IntMath, SineAndCosineOverTheCircle) {
  struct Row {
    LONG n, sine, cosine;
  };
  // The last rows leave 0 to 359 on purpose: -30 must act as 330, and 750 as 30.
  const Row rows[] = {{0, 0, 16384},     {30, 8192, 14189},   {90, 16384, 0},     {180, 0, -16384},
                      {210, -8192, -14189}, {270, -16384, 0}, {359, -286, 16382}, {360, 0, 16384},
                      {-30, -8192, 14189}, {720 + 30, 8192, 14189}};
  for (const Row &r : rows) {
    EXPECT_EQ(SinTable(r.n), r.sine) << r.n;
    EXPECT_EQ(CosTable(r.n), r.cosine) << r.n;
  }
  // A tolerance of one unit rather than exact rounding also admits entry 21, which is just over
  // half a unit low.
  for (LONG n = 0; n < 360; ++n) {
    EXPECT_NEAR(SinTable(n), 16384.0 * std::sin(n * kPi / 180.0), 1.0) << n;
    EXPECT_NEAR(CosTable(n), 16384.0 * std::cos(n * kPi / 180.0), 1.0) << n;
  }
}

TEST(IntMath, HypotIsTheLeastRootNotBelowTheLength) {
  struct Row {
    LONG a, b, r;
  };
  // The root is rounded up, so (1, 1) gives 2. For 46341 twice, the sum of squares is 4294976562,
  // past 32 bits and just above 65536 squared, hence 65537. Lengths too big for a LONG, including
  // the magnitude of the lowest LONG, come back as 0x7FFFFFFF.
  const Row rows[] = {{3, 4, 5},         {1, 1, 2},           {0, -7, 7},        {-9, 0, 9},
                      {60000, 80000, 100000}, {46341, 46341, 65537}, {-2147483647 - 1, 0, 0x7FFFFFFF},
                      {2147483647, 2147483647, 0x7FFFFFFF}, {0, 0, 0}};
  for (const Row &r : rows) EXPECT_EQ(IntHypot(r.a, r.b), r.r) << r.a << ", " << r.b;
  std::mt19937 gen(7);
  std::uniform_int_distribution<LONG> d(-3000000, 3000000);
  for (int i = 0; i < 2000; ++i) {
    const LONG a = d(gen), b = d(gen);
    // The 1ll factor widens before multiplying: 3000000 squared is 9e12, far beyond a 32-bit LONG.
    const long long r = IntHypot(a, b), sum = 1ll * a * a + 1ll * b * b;
    // For (0, 0) the strict lower bound below cannot hold, as (0 - 1) squared is 1 and not under
    // 0. Zero operands are covered by the rows above.
    if (a == 0 || b == 0) continue;
    // These two bounds define the rounded-up root in integers alone, so no floating-point square
    // root can blur the expected value.
    EXPECT_GE(r * r, sum);
    EXPECT_LT((r - 1) * (r - 1), sum);
  }
}

TEST(IntMath, ScaleFloatTruncatesTowardZero) {
  // The product is 4.5, and its negative must give -4, where a floor would give -5.
  EXPECT_EQ(ScaleFloat(1.5f, 3), 4);
  EXPECT_EQ(ScaleFloat(-1.5f, 3), -4);
  EXPECT_EQ(ScaleFloat(0.999f, 1), 0);
  // Products outside the LONG range clamp to its nearest end and NaN becomes 0; a bare C++ cast
  // would be undefined for all three.
  EXPECT_EQ(ScaleFloat(1e20f, 10), 0x7FFFFFFF);
  EXPECT_EQ(ScaleFloat(-1e20f, 10), -0x7FFFFFFF - 1);
  EXPECT_EQ(ScaleFloat(std::nanf(""), 10), 0);
}

TEST(IntMath, AtanSearchFindsTheLastTangentBelow) {
  for (int t = -5; t <= 32767; t += 7) {
    int expected = 0;
    // A plain scan is the reference: the last index whose tangent is strictly below t, or 0 when
    // none is. For t = 58 that is entry 1 (57), while t = 57 itself would still give 0.
    for (int i = 0; i < 450; ++i)
      if (kTangent[i] < t) expected = i;
    ASSERT_EQ(AtanSearch(0, 450, static_cast<SHORT>(t)), expected) << t;
  }
  // Bounds outside the table yield 0. The value 100 lies between entries 1 and 2, so a search that
  // went ahead would have answered 1.
  EXPECT_EQ(AtanSearch(-1, 450, 100), 0);
  EXPECT_EQ(AtanSearch(0, 451, 100), 0);
}

TEST(IntMath, AngleOfVectorFollowsAtan2) {
  struct Row {
    SHORT x, y, angle;
  };
  // The negative x axis gives 180, but a vector just below it rounds to -180, keeping its sign.
  // The -32768 rows matter because that value has no positive counterpart in a SHORT.
  const Row rows[] = {{5000, 0, 0},    {0, 5000, 90},    {-5000, 0, 180}, {0, -5000, -90}, {4330, 2500, 30},
                      {7, 7, 45},      {-7, 7, 135},     {-7, -7, -135},  {7, -7, -45},    {0, 0, 0},
                      {-32768, -1, -180}, {-32768, 32767, 135}};
  for (const Row &r : rows) EXPECT_EQ(AngleOfVector(r.x, r.y), r.angle) << r.x << ", " << r.y;
  // The search floors to a tenth below the tangent and the tenths are rounded to degrees: half
  // a degree and a tenth, and a little more where the tangent's quantization adds to it
  // ((-29170, 20884) is 0.6023 off).
  double worst = 0;
  for (int x = -32768; x <= 32767; x += 257) {
    for (int y = -32768; y <= 32767; y += 263) {
      if (x == 0 && y == 0) continue;
      const double exact = std::atan2(y, x) * 180.0 / kPi;
      double diff = std::fabs(AngleOfVector(static_cast<SHORT>(x), static_cast<SHORT>(y)) - exact);
      // Angles either side of the half turn are close although their numbers are not: 180 against
      // -179.9 differs by 359.9, which is really 0.1.
      if (diff > 180.0) diff = 360.0 - diff;
      ASSERT_LE(diff, 0.605) << x << ", " << y;
      worst = diff > worst ? diff : worst;
    }
  }
  EXPECT_GT(worst, 0.55) << "the grid reaches the rounding's edge";
}

// ---- The run-length form ----

// A reader written from the byte format: the expanded bytes, or false for a malformed item.
bool Expand(const std::vector<uint8_t> &in, std::vector<uint8_t> *out) {
  // A control byte holds a run flag in bit 7, a zero count in bits 3 to 6 and a length less one in
  // bits 0 to 2. 0x93 means two zeros, then a run: length 3 + 1 = 4, and one more for runs, so
  // five copies of the next byte.
  size_t p = 0;
  // A field at its maximum goes on in extra bytes, which are summed until one is not 0xFF. Zeros
  // of 15 followed by 0xFF, 0x03 make 15 + 255 + 3 = 273.
  auto extension = [&](size_t *value) {
    for (;;) {
      if (p >= in.size()) return false;
      const uint8_t b = in[p++];
      *value += b;
      if (b != 0xFF) return true;
    }
  };
  while (p < in.size()) {
    const uint8_t c = in[p++];
    size_t zeros = (c >> 3) & 15, length = (c & 7) + 1;
    // The zero count's extension precedes the length's, and both precede the data, so these two
    // reads must stay in this order.
    if (zeros == 15 && !extension(&zeros)) return false;
    if (length == 8 && !extension(&length)) return false;
    out->insert(out->end(), zeros, 0);
    if ((c & 0x80) != 0) {
      if (p >= in.size()) return false;
      out->insert(out->end(), length + 1, in[p++]);
    } else {
      // Comparing with the bytes left cannot wrap, since p never passes the end, whereas p +
      // length could for a huge length.
      if (in.size() - p < length) return false;
      out->insert(out->end(), in.begin() + static_cast<long>(p), in.begin() + static_cast<long>(p + length));
      p += length;
    }
  }
  return true;
}

// Returns just the bytes the compressor reported; a refusal (negative) or an empty result gives an
// empty vector.
std::vector<uint8_t> Compress(const std::vector<uint8_t> &in, DWORD capacity, LONG *result) {
  std::vector<uint8_t> out(capacity + 1, 0xEE);  // one guard byte past the capacity
  *result = GlyphDataCompress(in.data(), static_cast<DWORD>(in.size()), out.data(), capacity);
  EXPECT_EQ(out[capacity], 0xEE) << "written past the capacity";
  out.resize(*result > 0 ? static_cast<size_t>(*result) : 0);
  return out;
}

TEST(GlyphRle, WorkedItems) {
  struct Row {
    std::vector<uint8_t> in;
    DWORD capacity;
    LONG result;
    std::vector<uint8_t> out;
  };
  std::vector<uint8_t> twentyZeros(20, 0);
  twentyZeros.insert(twentyZeros.end(), {9, 9, 9});
  std::vector<uint8_t> longZeros(15 + 255 + 3, 0);
  longZeros.push_back(4);
  std::vector<uint8_t> longLiteral;
  // Alternating 1 and 2 offers no run or zero, so all 265 bytes form one literal: 3 header bytes
  // plus 265 make 268.
  for (int i = 0; i < 8 + 255 + 2; ++i) longLiteral.push_back(static_cast<uint8_t>(1 + i % 2));
  std::vector<uint8_t> longLiteralOut = {0x07, 0xFF, 0x02};
  longLiteralOut.insert(longLiteralOut.end(), longLiteral.begin(), longLiteral.end());
  // Trailing zeros are left out of the output, so input of zeros alone gives 0 bytes. That is
  // distinct from -1, which means the capacity was too small: {1, 2, 3} needs 4 bytes.
  const Row rows[] = {
      {{1, 2, 3, 0, 0, 5, 5, 5, 5, 5, 0, 0, 0}, 64, 6, {0x02, 1, 2, 3, 0x93, 5}},
      {twentyZeros, 64, 3, {0xF9, 0x05, 0x09}},
      {std::vector<uint8_t>(40, 0), 64, 0, {}},
      {{}, 64, 0, {}},
      {{1, 2, 3}, 3, -1, {}},
      {{1, 2, 3}, 4, 4, {0x02, 1, 2, 3}},
      {{7, 7, 7}, 2, 2, {0x81, 7}},
      {{7, 7, 7}, 1, -1, {}},
      {longZeros, 8, 4, {0x78, 0xFF, 0x03, 4}},
      {longLiteral, 300, 268, longLiteralOut},
      // A literal stops before four equal bytes, and before three equal bytes ahead of a zero.
      {{1, 2, 2, 2, 2, 3}, 64, 6, {0x00, 1, 0x82, 2, 0x00, 3}},
      {{1, 2, 2, 2, 0, 3}, 64, 6, {0x00, 1, 0x81, 2, 0x08, 3}},
      {{1, 2, 2, 2, 3}, 64, 6, {0x04, 1, 2, 2, 2, 3}},
      {{4, 4, 1, 0, 1}, 64, 6, {0x02, 4, 4, 1, 0x08, 1}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    LONG result = 0;
    const std::vector<uint8_t> out = Compress(rows[i].in, rows[i].capacity, &result);
    EXPECT_EQ(result, rows[i].result) << "row " << i;
    if (result >= 0) {
      EXPECT_EQ(out, rows[i].out) << "row " << i;
    }
  }
}

TEST(GlyphRle, OutputPast64KiBReportsItsFullLength) {
  std::vector<uint8_t> in;
  for (int i = 0; i < 70000; ++i) in.push_back(static_cast<uint8_t>(1 + i % 3));
  LONG result = 0;
  Compress(in, 80000, &result);
  EXPECT_GT(result, 65535);
  // The extension takes 69992 / 255 = 274 full bytes and a closing one, so the total is 1 + 274 +
  // 1 + 70000 = 70276.
  EXPECT_EQ(result, 1 + (70000 - 8) / 255 + 1 + 70000) << "one literal: control, extension, data";
}

TEST(GlyphRle, RoundTripsRandomGlyphs) {
  std::mt19937 gen(55);
  for (int round = 0; round < 3000; ++round) {
    const size_t n = gen() % 600;
    std::vector<uint8_t> in(n);
    const int kind = round % 3;
    for (auto &b : in) {
      const unsigned r = gen() % 16;
      // Kind 0 is plain noise; the others are half zeros and about a third 0xFF, which produces
      // zero gaps and runs.
      b = kind == 0 ? static_cast<uint8_t>(gen()) : r < 8 ? 0 : r < 13 ? 0xFF : static_cast<uint8_t>(r);
    }
    // Kind 2 also gets stretches of 30 equal bytes, long enough to need the extension bytes.
    for (size_t k = 0; kind == 2 && k + 30 < n; k += 97) std::fill(in.begin() + static_cast<long>(k), in.begin() + static_cast<long>(k + 30), in[k]);
    // Capacities from 0 to somewhat above the input size exercise both refusal and success.
    const DWORD capacity = static_cast<DWORD>(gen() % (n + n / 4 + 8));
    LONG result = 0;
    const std::vector<uint8_t> out = Compress(in, capacity, &result);
    if (result < 0) {
      // Refused only when the whole output would not fit: compressed with room, it is longer.
      LONG roomy = 0;
      Compress(in, static_cast<DWORD>(2 * n + 16), &roomy);
      ASSERT_GT(roomy, static_cast<LONG>(capacity)) << "round " << round;
      continue;
    }
    ASSERT_LE(result, static_cast<LONG>(capacity));
    std::vector<uint8_t> back;
    ASSERT_TRUE(Expand(out, &back)) << "round " << round;
    // The size is checked first because the resize below would hide an overlong expansion by
    // cutting it. Padding with zeros then restores the trailing ones the compressor dropped.
    ASSERT_LE(back.size(), in.size());
    back.resize(in.size(), 0);
    ASSERT_EQ(back, in) << "round " << round;
    // The 0xEE fill shows whether the reader writes the dropped trailing zeros itself; here
    // nothing pads them afterwards.
    std::vector<uint8_t> reader(in.size() + 1, 0xEE);
    char reason[128] = "";
    ASSERT_GE(pagestream::ExpandGlyphRuns(out.data(), out.size(), reader.data(), in.size(), reason, sizeof reason), 0)
        << reason;
    reader.resize(in.size());
    ASSERT_EQ(reader, in) << "round " << round;
  }
}

TEST(GlyphRle, OrZeroTurnsRefusalIntoRawRows) {
  const BYTE rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
  BYTE out[8] = {};
  // The two rows are taken as six bytes in a row, giving one control byte and six of data. That
  // fits 8 but not 6, and the refusal then reads 0 instead of -1.
  EXPECT_EQ(GlyphDataCompressOrZero(nullptr, &rows[0][0], out, 8, 2, 3), 7);
  EXPECT_EQ(GlyphDataCompressOrZero(nullptr, &rows[0][0], out, 6, 2, 3), 0);
  // The product of these dimensions is 2^32, one more than a 32-bit count can hold, and the answer
  // must again be 0.
  EXPECT_EQ(GlyphDataCompressOrZero(nullptr, &rows[0][0], out, 8, 0x10000, 0x10000), 0);
}

}  // namespace
