// The heap: fixed zero-filled blocks, sizes, re-allocation rules, the return values of
// the free functions, the injected allocation failure and the live-block count; and the
// virtual memory regions.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/windows.h"
#include "platform_test/kernel_controls.h"

namespace {

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override { baseline_ = KorvLiveBlockCount(); }
  void TearDown() override {
    KorvFailAllocationAfter(0);
    EXPECT_EQ(KorvLiveBlockCount(), baseline_) << "a block was left behind";
  }
  LONG baseline_ = 0;
};

TEST_F(HeapTest, HighWaterIsTheMostLiveBytesSinceTheReset) {
  KorvResetHeapHighWater();
  const SIZE_T base = KorvHeapHighWater();
  void *a = GlobalAlloc(GPTR, 1000);
  void *b = LocalAlloc(LPTR, 500);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(KorvHeapHighWater(), base + 1500);
  GlobalFree(a);
  EXPECT_EQ(KorvHeapHighWater(), base + 1500) << "kept after the free";
  // Growing counts the growth; shrinking gives bytes back.
  b = LocalReAlloc(b, 2000, LMEM_MOVEABLE);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(KorvHeapHighWater(), base + 2000);
  b = LocalReAlloc(b, 100, 0);
  KorvResetHeapHighWater();
  EXPECT_EQ(KorvHeapHighWater(), base + 100);
  LocalFree(b);
  KorvResetHeapHighWater();
  EXPECT_EQ(KorvHeapHighWater(), base);
}

TEST_F(HeapTest, ZeroInitBlocksAreClearedAlignedAndSized) {
  for (SIZE_T size : {SIZE_T(0), SIZE_T(1), SIZE_T(7), SIZE_T(4096)}) {
    auto *p = static_cast<unsigned char *>(GlobalAlloc(GPTR, size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
    EXPECT_EQ(GlobalSize(p), size);
    for (SIZE_T i = 0; i < size; ++i) ASSERT_EQ(p[i], 0) << "byte " << i;
    EXPECT_EQ(GlobalFree(p), nullptr);
  }
  void *local = LocalAlloc(LPTR, 16);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(LocalSize(local), 16u);
  EXPECT_EQ(LocalFree(local), nullptr);
}

TEST_F(HeapTest, FreeReturnsNullOnSuccessAndTheBlockForAForeignPointer) {
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  alignas(16) static unsigned char foreign[64] = {};
  SetLastError(0);
  EXPECT_EQ(GlobalFree(foreign + 16), foreign + 16);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(HeapTest, ReAllocGrowsOnlyWhenMoveableAndZeroFillsTheGrowth) {
  auto *p = static_cast<unsigned char *>(GlobalAlloc(GMEM_FIXED, 8));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0xAB, 8);
  // A fixed block may not move: growing without GMEM_MOVEABLE fails and keeps it.
  EXPECT_EQ(GlobalReAlloc(p, 64, GMEM_ZEROINIT), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(GlobalSize(p), 8u);
  auto *q = static_cast<unsigned char *>(GlobalReAlloc(p, 64, GMEM_MOVEABLE | GMEM_ZEROINIT));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(GlobalSize(q), 64u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(q[i], 0xAB);
  for (int i = 8; i < 64; ++i) ASSERT_EQ(q[i], 0) << "byte " << i;
  // Shrinking needs no move.
  EXPECT_EQ(LocalReAlloc(q, 4, LMEM_FIXED), q);
  EXPECT_EQ(LocalSize(q), 4u);
  EXPECT_EQ(GlobalFree(q), nullptr);
}

TEST_F(HeapTest, TheArmedAllocationFailsAndOnlyThatOne) {
  KorvFailAllocationAfter(3);
  void *a = GlobalAlloc(GPTR, 8);
  void *b = LocalAlloc(LPTR, 8);
  SetLastError(0);
  void *c = GlobalReAlloc(a, 16, GMEM_MOVEABLE);  // the third call
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  void *d = GlobalAlloc(GPTR, 8);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_NE(d, nullptr);
  EXPECT_EQ(KorvLiveBlockCount(), baseline_ + 3);
  GlobalFree(a);
  LocalFree(b);
  GlobalFree(d);
}

TEST_F(HeapTest, LiveCountShowsALeak) {
  void *p = GlobalAlloc(GPTR, 32);
  EXPECT_EQ(KorvLiveBlockCount(), baseline_ + 1);
  GlobalFree(p);
}

}  // namespace

TEST(GlobalLockTest, ALockGivesTheFixedBlocksAddressAndAnUnlockCountsNothing) {
  HGLOBAL block = GlobalAlloc(GHND, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalLock(block), block);
  SetLastError(5);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), 0u);
  GlobalFree(block);
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_FALSE(GlobalUnlock(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Virtual memory: an exact address is honoured or refused with 487, a region is released
// once, bad arguments are refused, and the injected allocation failure applies.
TEST_F(HeapTest, VirtualRegionsAtAnExactAddressOrRefused) {
  // The lowest free 64 KB-aligned address from 64 KB up.
  void *low = nullptr;
  for (uintptr_t at = 0x10000; low == nullptr && at < (uintptr_t(1) << 32); at += VIRTUAL_ALLOC_GRANULARITY) {
    low = VirtualAlloc(reinterpret_cast<void *>(at), 5000, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (low == nullptr) {
      ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
    }
  }
  ASSERT_NE(low, nullptr);
  EXPECT_LT(reinterpret_cast<uintptr_t>(low), uintptr_t(1) << 32);
  const auto *bytes = static_cast<const unsigned char *>(low);
  for (size_t i = 0; i < 5000; ++i) ASSERT_EQ(bytes[i], 0) << i;
  std::memset(low, 0x5A, 5000);
  // The same address again is taken; an address off the granularity is refused.
  EXPECT_EQ(VirtualAlloc(low, 100, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  EXPECT_EQ(VirtualAlloc(static_cast<char *>(low) + 4096, 100, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  struct Bad {
    DWORD type;
    DWORD protect;
    SIZE_T bytes;
  };
  for (const Bad &b : {Bad{MEM_COMMIT, PAGE_READWRITE, 100}, Bad{MEM_RESERVE | MEM_COMMIT, 0x02, 100},
                       Bad{MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE, 0}}) {
    EXPECT_EQ(VirtualAlloc(nullptr, b.bytes, b.type, b.protect), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(VirtualFree(low, 100, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(static_cast<char *>(low) + 64, 0, MEM_RELEASE));
  EXPECT_TRUE(VirtualFree(low, 0, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(low, 0, MEM_RELEASE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Freed: the address is free again.
  void *again = VirtualAlloc(low, 100, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  EXPECT_EQ(again, low);
  EXPECT_TRUE(VirtualFree(again, 0, MEM_RELEASE));
  KorvFailAllocationAfter(1);
  EXPECT_EQ(VirtualAlloc(nullptr, 100, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

// VirtualQuery: an address inside a region reports the region's base, the committed
// read-write pages from its own page to the region's end; before, after and once the region
// is released it is free; no record, a short one or an address above the top are refused.
TEST_F(HeapTest, VirtualQueryReportsTheRegionHoldingAnAddress) {
  const SIZE_T page = 4096;
  char *region = static_cast<char *>(VirtualAlloc(nullptr, 3 * page - 100, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(region, nullptr);
  struct Case {
    const char *at;
    DWORD state;
    const char *base;
    SIZE_T size;
  };
  const Case cases[] = {
      {region, MEM_COMMIT, region, 3 * page},
      {region + page + 17, MEM_COMMIT, region + page, 2 * page},
      {region + 3 * page - 1, MEM_COMMIT, region + 2 * page, page},
      {region + 3 * page, MEM_FREE, region + 3 * page, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.at - region);
    MEMORY_BASIC_INFORMATION info = {};
    ASSERT_EQ(VirtualQuery(c.at, &info, sizeof(info)), sizeof(info));
    EXPECT_EQ(info.State, c.state);
    EXPECT_EQ(info.BaseAddress, c.base);
    if (c.state == MEM_COMMIT) {
      EXPECT_EQ(info.AllocationBase, region);
      EXPECT_EQ(info.Protect, PAGE_READWRITE);
      EXPECT_EQ(info.RegionSize, c.size);
    } else {
      EXPECT_EQ(info.AllocationBase, nullptr);
      EXPECT_NE(info.Protect, PAGE_READWRITE);
      if (c.size != 0) {
        EXPECT_GE(info.RegionSize, c.size);
      }
    }
  }
  MEMORY_BASIC_INFORMATION info = {};
  EXPECT_EQ(VirtualQuery(region, nullptr, sizeof(info)), 0u);
  EXPECT_EQ(VirtualQuery(region, &info, sizeof(info) - 1), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(VirtualQuery(reinterpret_cast<void *>(VIRTUAL_ADDRESS_TOP), &info, sizeof(info)), 0u);
  ASSERT_TRUE(VirtualFree(region, 0, MEM_RELEASE));
  ASSERT_EQ(VirtualQuery(region + page, &info, sizeof(info)), sizeof(info));
  EXPECT_EQ(info.State, MEM_FREE);
}
