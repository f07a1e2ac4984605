// The status and capability tables as a caller sees them: capability 0's status bitmap at
// each level, which statuses the exports refuse and with which code, and the
// all-capabilities block with its release.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "exc_api_fixture.h"
#include "platform_test/kernel_controls.h"

namespace {

class ExcTablesApiTest : public ExcApiTest {
 protected:
  void SetUp() override {
    ExcApiTest::SetUp();
    SetDriverLevelKey(u"16");
  }
  // A handle enabled at driver level 16, then the current level `level`.
  KORVDRV_HANDLE EnableAt(int32_t level) {
    const KORVDRV_HANDLE h = api_.enable(kPrinter);
    const KORVDRV_INIT_INFO info = {0, level};
    EXPECT_EQ(api_.init(1, &info), 1);
    return h;
  }
  static void *AsBuffer(int32_t address) {
    return reinterpret_cast<void *>(static_cast<uintptr_t>(static_cast<uint32_t>(address)));
  }
};

}  // namespace

TEST_F(ExcTablesApiTest, CapabilityZeroAnswersTheAvailableStatusesOfTheLevel) {
  struct Case {
    int32_t level;
    int32_t size;
    std::vector<std::pair<int, uint8_t>> nonzero;  // every other byte of `size` is 0
  };
  const Case cases[] = {
      {6, 64, {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0xF7}, {5, 0xE8}, {32, 0xFD}}},
      {5, 32, {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0xF0}}},
      {3, 32, {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0xE0}}},
      // Level 16 reaches id 126, but only 1 to 79 have rows (not 37, 44), and 257 to 269 (not 263).
      {16, 64, {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0xF7}, {5, 0xEF}, {6, 0xFF}, {7, 0xFF},
                {8, 0xFF}, {9, 0xFE}, {32, 0xFD}, {33, 0xF8}}},
      {0, 32, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.level);
    const KORVDRV_HANDLE h = EnableAt(c.level);
    ASSERT_NE(h, 0);
    std::array<uint8_t, 72> buffer;
    buffer.fill(0xAA);
    EXPECT_EQ(api_.getCaps(h, 0, nullptr), c.size);
    ASSERT_EQ(api_.getCaps(h, 0, buffer.data()), c.size);
    std::array<uint8_t, 72> expected;
    expected.fill(0xAA);
    std::memset(expected.data(), 0, static_cast<size_t>(c.size));
    for (const auto &[at, value] : c.nonzero) expected[static_cast<size_t>(at)] = value;
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(api_.disable(h), 1);
  }
}

TEST_F(ExcTablesApiTest, StatusesWithoutARowOrHandlerAreRefusedWithTheirCodes) {
  struct Case {
    const char *what;
    int32_t level;
    int32_t status;
    bool set;
    int32_t code;  // -1: the code before the call stays
  };
  const Case cases[] = {
      {"37 is not offered", 16, 37, true, KORVDRV_ERR_UNAVAILABLE},
      {"44 is not offered", 16, 44, true, KORVDRV_ERR_UNAVAILABLE},
      {"263 is not offered", 16, 263, true, KORVDRV_ERR_UNAVAILABLE},
      {"100 has no row at 16", 16, 100, true, KORVDRV_ERR_UNAVAILABLE},
      {"0", 16, 0, true, KORVDRV_ERR_UNAVAILABLE},
      {"513", 16, 513, false, KORVDRV_ERR_UNAVAILABLE},
      {"a negative id is a large one", 16, -1, true, KORVDRV_ERR_UNAVAILABLE},
      {"36 has no APPLY", 16, 36, true, KORVDRV_ERR_FAILED},
      {"36 has no GET: nothing recorded", 16, 36, false, -1},
      // The bitmap is the driver's level: an id above the current level reaches the engine.
      {"54 above the current level 9", 9, 54, true, KORVDRV_ERR_FAILED},
      {"265 above the current level 9", 9, 265, false, KORVDRV_ERR_FAILED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const KORVDRV_HANDLE h = EnableAt(c.level);
    ASSERT_NE(h, 0);
    std::vector<uint8_t> record(1024, 0);
    std::array<uint8_t, 64> bitmap{};
    const int32_t result = c.set ? api_.setStatus(h, c.status, record.data(), bitmap.data(), 1)
                                 : api_.getStatus(h, c.status, record.data(), 0);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(api_.getLastError(h), c.code == -1 ? 0 : c.code);
    EXPECT_EQ(api_.disable(h), 1);
  }
}

TEST_F(ExcTablesApiTest, UnsupportedAndUnofferedCapabilitiesAnswerZero) {
  const KORVDRV_HANDLE h = EnableAt(16);
  ASSERT_NE(h, 0);
  std::array<uint8_t, 1024> buffer{};
  for (int32_t id : {58, 59, 68, 273, 128, 256, 283, 0x30001, -5}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(api_.getCaps(h, id, buffer.data()), 0);
    EXPECT_EQ(api_.getCaps(h, id, nullptr), 0);
  }
  EXPECT_EQ(api_.getLastError(h), 0);
  EXPECT_EQ(api_.disable(h), 1);
}

TEST_F(ExcTablesApiTest, TheAllCapabilitiesBlockLiesBelow4GbAndIsFreedOnce) {
  for (int32_t level : {5, 6, 16}) {
    SCOPED_TRACE(level);
    const KORVDRV_HANDLE h = EnableAt(level);
    ASSERT_NE(h, 0);
    const LONG blocks = KorvLiveBlockCount();
    const int32_t address = api_.getCaps(h, static_cast<int32_t>(0x80000001u), nullptr);
    ASSERT_NE(address, 0);
    const auto *block = static_cast<const KORVDRV_ALL_CAPABILITIES *>(AsBuffer(address));
    std::array<uint8_t, 64> bitmap{};
    const int32_t size = api_.getCaps(h, 0, bitmap.data());
    ASSERT_NE(block->statusBitmap, nullptr);
    EXPECT_EQ(std::memcmp(block->statusBitmap, bitmap.data(), static_cast<size_t>(size)), 0);
    if (level < 6) {
      const auto *bytes = reinterpret_cast<const uint8_t *>(block);
      for (size_t i = 468; i < sizeof(KORVDRV_ALL_CAPABILITIES); ++i) ASSERT_EQ(bytes[i], 0) << i;
    }
    EXPECT_EQ(api_.getCaps(h, static_cast<int32_t>(0x80000002u), AsBuffer(address)), 1);
    EXPECT_EQ(KorvLiveBlockCount(), blocks);
    // Freed once only; NULL is nothing to free; an address never given out is left alone.
    EXPECT_EQ(api_.getCaps(h, static_cast<int32_t>(0x80000002u), AsBuffer(address)), -1);
    EXPECT_EQ(api_.getCaps(h, static_cast<int32_t>(0x80000002u), nullptr), 1);
    int32_t local = 0;
    EXPECT_EQ(api_.getCaps(h, static_cast<int32_t>(0x80000002u), &local), -1);
    EXPECT_EQ(api_.disable(h), 1);
  }
}

// Every status capability 0 offers at level 16, read into a record of exactly the size its
// GET reports and set back from it: neither call writes outside the record or the 64-byte
// bitmap, and a GET answers at most the size it reported.
TEST_F(ExcTablesApiTest, EveryOfferedStatusStaysInsideItsRecord) {
  const KORVDRV_HANDLE h = EnableAt(16);
  ASSERT_NE(h, 0);
  std::array<uint8_t, 72> offered{};
  ASSERT_EQ(api_.getCaps(h, 0, offered.data()), 64);
  int swept = 0;
  for (int byte = 0; byte < 64; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      if ((offered[static_cast<size_t>(byte)] & (0x80 >> bit)) == 0) continue;
      const int32_t id = (byte < 32 ? 1 + 8 * byte : 257 + 8 * (byte - 32)) + bit;
      SCOPED_TRACE(id);
      const int32_t size = api_.getStatus(h, id, nullptr, 0);
      if (size <= 0) continue;  // 36, and statuses whose GET is gated off on the sample
      ASSERT_LE(size, 1024);
      constexpr size_t kGuard = 64;
      std::vector<uint8_t> buffer(static_cast<size_t>(size) + 2 * kGuard, 0x5A);
      uint8_t *record = buffer.data() + kGuard;
      std::memset(record, 0, static_cast<size_t>(size));
      const int32_t got = api_.getStatus(h, id, record, 0);
      std::array<uint8_t, 72> bitmap;
      bitmap.fill(0xC3);
      if (got != -1) {
        EXPECT_LE(got, size);
        api_.setStatus(h, id, record, bitmap.data(), 0);
        for (size_t i = 64; i < bitmap.size(); ++i) EXPECT_EQ(bitmap[i], 0xC3) << "bitmap byte " << i;
        ++swept;
      }
      for (size_t i = 0; i < kGuard; ++i) {
        EXPECT_EQ(buffer[i], 0x5A) << "before the record, byte " << i;
        EXPECT_EQ(buffer[kGuard + static_cast<size_t>(size) + i], 0x5A) << "after the record, byte " << i;
      }
    }
  }
  EXPECT_GT(swept, 60);
  EXPECT_EQ(api_.disable(h), 1);
}
