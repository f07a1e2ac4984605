// Thread state and time: the last error is per thread, the tick count wraps at 32 bits
// under the test clock, and the real clock moves forward.
#include <gtest/gtest.h>

#include <thread>

#include "platform/windows.h"
#include "platform_test/kernel_controls.h"

namespace {

TEST(LastErrorTest, EachThreadKeepsItsOwn) {
  SetLastError(ERROR_ACCESS_DENIED);
  DWORD seenByOther = 0xFFFF;
  std::thread other([&] {
    seenByOther = GetLastError();
    SetLastError(ERROR_FILE_NOT_FOUND);
  });
  other.join();
  EXPECT_EQ(seenByOther, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(TickCountTest, HeldClockWrapsAtThirtyTwoBits) {
  KorvSetTickCount(0xFFFFFFF0u);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  KorvAdvanceTickCount(32);
  EXPECT_EQ(GetTickCount(), 0x10u);
  // Elapsed time across the wrap comes out right in unsigned arithmetic.
  EXPECT_EQ(GetTickCount() - 0xFFFFFFF0u, 32u);
  KorvUseRealTickCount();
}

TEST(TickCountTest, RealClockMovesWithSleep) {
  KorvUseRealTickCount();
  DWORD start = GetTickCount();
  Sleep(30);
  DWORD elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, 25u);
  EXPECT_LT(elapsed, 5000u);
}

TEST(IdentityTest, ThreadIdsDifferAndPseudoHandlesClose) {
  DWORD mine = GetCurrentThreadId();
  DWORD other = 0;
  std::thread t([&] { other = GetCurrentThreadId(); });
  t.join();
  EXPECT_NE(mine, other);
  EXPECT_NE(GetCurrentProcessId(), 0u);
  EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x12345)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
