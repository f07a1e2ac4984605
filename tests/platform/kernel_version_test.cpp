// Version tests: GetVersionExW by record size, VerSetConditionMask's bit layout, and
// VerifyVersionInfoW against the machine's facts, which every process of the machine shares.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "temp_machine.h"

namespace {

// Stores facts about a test machine through the Korv setters, or writes them straight into its
// facts file, and reads them back through the Windows version, code page and locale calls. Most
// tests run on a temporary machine supplied by the fixture, so a test that sets nothing sees the
// defaults. The answers depend on stored state, so each setter has to run before the query that
// checks it. Failure cases also look at the last error, which tells a version that does not match
// from a malformed request.
class VersionTest : public MachineTest {};

TEST_F(VersionTest, DefaultsAreWindows61Sp1Workstation) {
  OSVERSIONINFOEXW ex = {};
  // The caller states the record's size before the call, because that field tells GetVersionExW
  // which of the two layouts it was given.
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.dwMinorVersion, 1u);
  EXPECT_EQ(ex.dwBuildNumber, 7601u);
  EXPECT_EQ(ex.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_EQ(std::u16string(ex.szCSDVersion), u"Service Pack 1");
  EXPECT_EQ(ex.wServicePackMajor, 1);
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
  EXPECT_EQ(ex.wSuiteMask & VER_SUITE_TERMINAL, 0);
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
}

TEST_F(VersionTest, RecordSizeDecidesWhatIsFilled) {
  OSVERSIONINFOEXW ex = {};
  ex.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  // A marker no product type uses. If it is still there after the call, nothing was written past
  // the short record.
  ex.wProductType = 0xEE;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.wProductType, 0xEE) << "the short record has no extended part";
  // The two accepted sizes are 276 (five DWORDs and 128 UTF-16 units) and 284 (eight bytes more).
  // The list tries zero, one byte under the short record, a size between the two and one above the
  // long record.
  for (DWORD size : {0u, 275u, 280u, 300u}) {
    ex.dwOSVersionInfoSize = size;
    // Cleared in each round so that the error of the round before cannot satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex))) << size;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  }
}


// The minor number appears only when it is not zero, and the text is empty only when both are
// zero: 2 and 1 give "Service Pack 2.1", while 0 and 3 still give "Service Pack 0.3".
TEST_F(VersionTest, ServicePackTextFollowsTheStoredNumbers) {
  const struct {
    WORD major, minor;
    const char16_t *text;
  } kCases[] = {
      {0, 0, u""},
      {1, 0, u"Service Pack 1"},
      {2, 1, u"Service Pack 2.1"},
      {10, 0, u"Service Pack 10"},
      {0, 3, u"Service Pack 0.3"},
      {65535, 65535, u"Service Pack 65535.65535"},
  };
  for (const auto &c : kCases) {
    ASSERT_TRUE(KorvSetServicePack(c.major, c.minor));
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    // Filling the field with '#' shows that the call writes the terminator itself, even for the
    // empty text.
    std::fill(std::begin(info.szCSDVersion), std::end(info.szCSDVersion), u'#');
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(std::u16string(info.szCSDVersion), c.text) << c.major << "." << c.minor;
  }
}
// A type's bit position picks its slot of three bits. VER_SUITENAME is 0x40, bit 6, so its
// condition lands at shift 18; VER_PRODUCT_TYPE is bit 7 and lands at 21.
TEST_F(VersionTest, ConditionMaskHasThreeBitsPerType) {
  ULONGLONG m = 0;
  m = VerSetConditionMask(m, VER_MINORVERSION, VER_GREATER_EQUAL);
  m = VerSetConditionMask(m, VER_MAJORVERSION, VER_EQUAL);
  m = VerSetConditionMask(m, VER_SUITENAME, VER_AND);
  m = VerSetConditionMask(m, VER_PRODUCT_TYPE, VER_LESS_EQUAL);
  EXPECT_EQ(m, 3ull | (1ull << 3) | (6ull << 18) | (5ull << 21));
  // The old condition has to be cleared first: VER_EQUAL (1) merged with VER_LESS (4) would give
  // 5, which is VER_LESS_EQUAL.
  EXPECT_EQ(VerSetConditionMask(m, VER_MAJORVERSION, VER_LESS), 3ull | (4ull << 3) | (6ull << 18) | (5ull << 21))
      << "a type set again takes the new condition";
}

// Builds the "this version or later" mask. Each call takes the mask so far and returns it with one
// more slot filled, so the result has to be passed on.
ULONGLONG AtLeast() {
  ULONGLONG m = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
  m = VerSetConditionMask(m, VER_MINORVERSION, VER_GREATER_EQUAL);
  return VerSetConditionMask(m, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
}

// The machine is at its default, 6.1 with service pack 1. Asking for 6.0 with service pack 5
// succeeds because the higher minor number settles it before the service pack is looked at;
// comparing each field alone would fail on 1 >= 5.
TEST_F(VersionTest, VerifyComparesMajorMinorAndServicePackAsOneNumber) {
  struct Case {
    DWORD major, minor;
    WORD sp;
    bool want;
  } cases[] = {
      {6, 1, 1, true}, {6, 1, 2, false}, {6, 0, 5, true}, {5, 2, 9, true}, {6, 2, 0, false}, {7, 0, 0, false}};
  for (const Case &c : cases) {
    OSVERSIONINFOEXW want = {};
    want.dwOSVersionInfoSize = sizeof want;
    want.dwMajorVersion = c.major;
    want.dwMinorVersion = c.minor;
    want.wServicePackMajor = c.sp;
    SetLastError(0);
    EXPECT_EQ(VerifyVersionInfoW(&want, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, AtLeast()) != 0,
              c.want)
        << c.major << "." << c.minor << " sp" << c.sp;
    if (!c.want) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OLD_WIN_VERSION));
    }
  }
}

TEST_F(VersionTest, SuiteAndProductTypeTests) {
  OSVERSIONINFOEXW want = {};
  want.dwOSVersionInfoSize = sizeof want;
  want.wSuiteMask = VER_SUITE_TERMINAL;
  ULONGLONG suiteAnd = VerSetConditionMask(0, VER_SUITENAME, VER_AND);
  EXPECT_FALSE(VerifyVersionInfoW(&want, VER_SUITENAME, suiteAnd));
  // The first check failed because the default machine has no terminal suite. From here on the
  // machine is a server with two suites.
  ASSERT_TRUE(KorvSetOsVersion(5, 2, 3790, VER_NT_SERVER, VER_SUITE_TERMINAL | VER_SUITE_ENTERPRISE));
  EXPECT_TRUE(VerifyVersionInfoW(&want, VER_SUITENAME, suiteAnd));
  want.wSuiteMask = VER_SUITE_TERMINAL | VER_SUITE_DATACENTER;
  EXPECT_FALSE(VerifyVersionInfoW(&want, VER_SUITENAME, suiteAnd)) << "AND needs every bit";
  // OR is content with one shared bit, here the terminal suite.
  EXPECT_TRUE(VerifyVersionInfoW(&want, VER_SUITENAME, VerSetConditionMask(0, VER_SUITENAME, VER_OR)));
  want.wProductType = VER_NT_WORKSTATION;
  EXPECT_FALSE(VerifyVersionInfoW(&want, VER_PRODUCT_TYPE, VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL)));
  want.wProductType = VER_NT_SERVER;
  EXPECT_TRUE(VerifyVersionInfoW(&want, VER_PRODUCT_TYPE, VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL)));
  SetLastError(0);
  // Asking about no type at all is a bad request, reported differently from a version that does
  // not match.
  EXPECT_FALSE(VerifyVersionInfoW(&want, 0, suiteAnd));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_ARGUMENTS));
  EXPECT_FALSE(VerifyVersionInfoW(&want, VER_PRODUCT_TYPE, 0)) << "a type without a condition";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_ARGUMENTS));
}

TEST_F(VersionTest, FactsAreSharedByEveryProcessOfTheMachine) {
  ASSERT_TRUE(KorvSetOsVersion(5, 0, 2195, VER_NT_WORKSTATION, 0));
  ASSERT_TRUE(KorvSetServicePack(3, 0));
  ASSERT_TRUE(KorvSetAnsiCodePage(936));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    OSVERSIONINFOEXW ex = {};
    ex.dwOSVersionInfoSize = sizeof ex;
    // The child gathers its results in a bool, since a failed expectation in a forked process
    // would not reach the parent's test result.
    bool ok = GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)) && ex.dwMajorVersion == 5 &&
              ex.dwMinorVersion == 0 && ex.wServicePackMajor == 3 && GetACP() == 936;
    // And a change made here is seen by the parent.
    ok = ok && KorvSetUserDefaultLcid(0x0411);
    // _exit leaves without running destructors or exit handlers, so the child does not tear down
    // what belongs to the parent's test.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(GetUserDefaultLCID(), 0x0411u);
  // The child's change to the locale left the code page stored earlier in place.
  EXPECT_EQ(GetACP(), 936u);
}

// A hand-edited facts file: a value the setter would refuse reads as the default,
// the other lines still count.
TEST_F(VersionTest, StoredValuesTheSetterRefusesReadAsTheDefault) {
  struct Row {
    const char *line;
    UINT codePage;
  };
  const Row rows[] = {{"codepage 9", 1252}, {"codepage 65001", 1252}, {"codepage 0", 1252},
                      {"codepage 4294967295", 1252}, {"codepage 932", 932}, {"codepage 1251", 1251}};
  for (const Row &row : rows) {
    TempMachine machine;  // a machine of its own per file, so no cached copy is reused
    std::filesystem::create_directories(machine.HostPath("facts"));
    // The line under test stands between two good ones, so the checks show that reading goes on
    // past a refused value. 1041 is 0x0411.
    std::ofstream(machine.HostPath("facts/facts.txt"), std::ios::binary) << "major 5\n" << row.line << "\nlcid 1041\n";
    EXPECT_EQ(GetACP(), row.codePage) << row.line;
    EXPECT_EQ(GetUserDefaultLCID(), 0x0411u) << row.line;
    KorvMachineFacts f;
    ASSERT_TRUE(KorvGetMachineFacts(&f));
    EXPECT_EQ(f.majorVersion, 5u) << row.line;
    EXPECT_TRUE(KorvSetMachineFacts(&f)) << row.line << ": what is read back can be stored";
  }
}

TEST(VersionNoMachineTest, WithoutAMachineRootTheDefaultsHoldAndSettersFail) {
  TempMachine scoped;  // restores whatever was set before on exit
  // Has to come after the TempMachine, which remembers the environment it will restore.
  unsetenv("KORV_MACHINE");
  EXPECT_FALSE(KorvSetAnsiCodePage(932));
  EXPECT_EQ(GetACP(), 1252u);
  KorvMachineFacts f;
  ASSERT_TRUE(KorvGetMachineFacts(&f));
  EXPECT_EQ(f.majorVersion, 6u);
}

}  // namespace
