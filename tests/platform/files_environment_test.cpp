// The process environment: PATH of its own, variables set and deleted, the known ones fixed.
#include <gtest/gtest.h>

#include <string>

#include "platform/windows.h"
#include "temp_machine.h"

namespace {

// Returns the value as a string, with the raw API result in `result` when asked for. A missing
// variable and an empty one both give "", as does a value too long for the 256-character buffer,
// where the call returns the needed size instead of a length.
std::u16string Get(const char16_t *name, DWORD *result = nullptr) {
  char16_t buffer[256] = {};
  DWORD n = GetEnvironmentVariableW(name, buffer, 256);
  if (result != nullptr) *result = n;
  return n < 256 ? std::u16string(buffer, n) : std::u16string();
}

TEST(Environment, PathSetDeletedAndOthers) {
  EXPECT_EQ(Get(u"PATH"), u"C:\\Windows\\system32;C:\\Windows");
  EXPECT_EQ(Get(u"path"), u"C:\\Windows\\system32;C:\\Windows");
  ASSERT_TRUE(SetEnvironmentVariableW(u"Path", u"C:\\A"));
  EXPECT_EQ(Get(u"PATH"), u"C:\\A");
  ASSERT_TRUE(SetEnvironmentVariableW(u"PATH", u""));
  // Starts at 7 so that the 0 checked below must come from the call.
  DWORD n = 7;
  EXPECT_EQ(Get(u"PATH", &n), u"");
  EXPECT_EQ(n, 0u);
  ASSERT_TRUE(SetEnvironmentVariableW(u"PATH", nullptr));
  // Cleared first, since a return of 0 alone also fits an empty value; the error code tells a
  // deleted variable apart.
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableW(u"PATH", nullptr, 0), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
  ASSERT_TRUE(SetEnvironmentVariableW(u"KORV_NEW", u"1"));
  EXPECT_EQ(Get(u"KORV_NEW"), u"1");
  EXPECT_TRUE(SetEnvironmentVariableW(u"KORV_ABSENT", nullptr));  // deleting what is absent
  // Short buffer: the size with the terminator.
  char16_t small[1];
  // "1" needs one character plus the terminator, hence 2.
  EXPECT_EQ(GetEnvironmentVariableW(u"KORV_NEW", small, 1), 2u);
}

TEST(Environment, RefusesBadNamesAndKnownVariables) {
  struct Case {
    const char16_t *name;
    DWORD error;
  };
  const Case cases[] = {{nullptr, ERROR_INVALID_PARAMETER},
                        {u"", ERROR_INVALID_PARAMETER},
                        {u"A=B", ERROR_INVALID_PARAMETER},
                        {u"SystemRoot", ERROR_ACCESS_DENIED},
                        {u"temp", ERROR_ACCESS_DENIED}};
  for (const Case &c : cases) {
    // Reset so that a code left by the previous case cannot satisfy this one.
    SetLastError(0);
    EXPECT_FALSE(SetEnvironmentVariableW(c.name, u"X"));
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The refused set above must leave the old value in place.
  EXPECT_EQ(Get(u"SystemRoot"), u"C:\\Windows");
}

}  // namespace
