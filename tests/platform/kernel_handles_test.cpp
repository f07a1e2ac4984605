// The handle table other areas register their objects in: CloseHandle closes any kind
// exactly once, and a lookup sees only live handles of the asked kind.
#include <gtest/gtest.h>

#include "../../src/platform/kernel/handles.h"
#include "platform/windows.h"

namespace {

int g_closed = 0;
void CountClose(void *object) { g_closed += *static_cast<int *>(object); }

TEST(HandleTableTest, CloseHandleClosesARegisteredKindOnce) {
  int weight = 1;
  HANDLE h = korvplat::RegisterHandle(korvplat::kHandleFind, &weight, CountClose);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(korvplat::HandleKind(h), korvplat::kHandleFind);
  EXPECT_EQ(korvplat::LookupHandle(h, korvplat::kHandleFind), &weight);
  EXPECT_EQ(korvplat::LookupHandle(h, korvplat::kHandleFile), nullptr) << "another kind";
  EXPECT_FALSE(korvplat::CloseRegisteredHandle(h, korvplat::kHandleFile)) << "a kind-checked close of another kind";
  g_closed = 0;
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(g_closed, 1);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(g_closed, 1);
  EXPECT_EQ(korvplat::LookupHandle(h, korvplat::kHandleFind), nullptr);
  HANDLE next = korvplat::RegisterHandle(korvplat::kHandleFind, &weight, CountClose);
  EXPECT_NE(next, h) << "handles are not reused";
  EXPECT_TRUE(korvplat::CloseRegisteredHandle(next, korvplat::kHandleFind));
  EXPECT_EQ(korvplat::RegisterHandle(korvplat::kHandleNone, &weight, CountClose), nullptr);
  EXPECT_EQ(korvplat::RegisterHandle(korvplat::kHandleFile, nullptr, CountClose), nullptr);
}

}  // namespace
