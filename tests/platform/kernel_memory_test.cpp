// The heap: fixed zero-filled blocks, sizes, re-allocation rules, the return values of
// the free functions, the injected allocation failure and the live-block count.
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
