// The machine's fixed folders, temporary names, full path names, environment expansion and the
// FILETIME / SYSTEMTIME conversions of the stand-in Windows.
#include <sys/stat.h>

#include <string>

#include "platform/windows.h"
#include "temp_machine.h"

namespace {

using FileSystem = MachineTest;

// Checks the size contract shared by the folder calls: too small a buffer returns the size needed
// with the terminator, and success returns the length without it. For C:\Windows that is 11 and
// 10.
TEST_F(FileSystem, FolderCallsFollowTheSizeContract) {
  WCHAR buf[MAX_PATH];
  // The pointer type takes the buffer first and the size second. GetTempPathW has them the other
  // way round and is therefore checked outside the table.
  struct Case {
    UINT (*call)(LPWSTR, UINT);
    const char16_t *expected;
  };
  const Case cases[] = {
      {GetSystemDirectoryW, u"C:\\Windows\\system32"},
      {GetWindowsDirectoryW, u"C:\\Windows"},
      {GetSystemWindowsDirectoryW, u"C:\\Windows"},
  };
  for (const Case &c : cases) {
    std::u16string want(c.expected);
    UINT len = static_cast<UINT>(want.size());
    EXPECT_EQ(c.call(nullptr, 0), len + 1);
    // A marker that isn't in the expected text shows whether the failed call touched the buffer.
    buf[0] = u'#';
    EXPECT_EQ(c.call(buf, len), len + 1);  // one short: the size needed, nothing written
    EXPECT_EQ(buf[0], u'#');
    EXPECT_EQ(c.call(buf, len + 1), len);
    EXPECT_EQ(std::u16string(buf), want);
  }
  EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 16u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows\\Temp\\");
  // The folders exist in every machine.
  EXPECT_EQ(GetFileAttributesW(u"C:\\Windows\\System32"), FILE_ATTRIBUTE_DIRECTORY);
  // `buf` still holds the temporary path with its trailing backslash, so this also checks that
  // such a path reaches the folder.
  EXPECT_EQ(GetFileAttributesW(buf), FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(FileSystem, TempFileNamesAreCreatedUniqueOrBuiltAsAsked) {
  WCHAR first[MAX_PATH], second[MAX_PATH];
  // Number 0 asks the call to pick a free number and create the file. The folder is given once
  // without and once with a trailing backslash, and both must work.
  UINT a = GetTempFileNameW(u"C:\\Windows\\Temp", u"korvx", 0, first);
  UINT b = GetTempFileNameW(u"C:\\Windows\\Temp\\", u"korvx", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(std::u16string(first), std::u16string(second));
  // Searching backwards from position 0 tests for a leading match. Only the first three letters of
  // the prefix "korvx" are required here.
  EXPECT_EQ(std::u16string(first).rfind(u"C:\\Windows\\Temp\\kor", 0), 0u);
  EXPECT_NE(GetFileAttributesW(first), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW(second), INVALID_FILE_ATTRIBUTES);
  // A given number is returned unchanged and written into the name in upper-case hex.
  EXPECT_EQ(GetTempFileNameW(u"C:\\_korv", u"q", 0x1A2B, first), 0x1A2Bu);
  EXPECT_EQ(std::u16string(first), u"C:\\_korv\\q1A2B.TMP");
  EXPECT_EQ(GetFileAttributesW(first), INVALID_FILE_ATTRIBUTES);  // a given number creates nothing
  // With number 0 a file has to be created, so a missing folder makes the call fail.
  EXPECT_EQ(GetTempFileNameW(u"C:\\nowhere", u"q", 0, first), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST_F(FileSystem, FullPathNames) {
  struct Case {
    const char16_t *in;
    const char16_t *out;
    const char16_t *filePart;  // NULL: none
  };
  // Dot parts are resolved in the text, and ".." stops at the drive root or at the share. Forward
  // slashes become backslashes, the case of the drive letter is kept, and a path ending in a
  // backslash has no file part.
  const Case cases[] = {
      {u"C:\\a\\.\\b\\..\\c.ini", u"C:\\a\\c.ini", u"c.ini"},
      {u"c:/x/y/", u"c:\\x\\y\\", nullptr},
      {u"rel.txt", u"C:\\rel.txt", u"rel.txt"},
      {u"\\\\SRV01\\share\\..\\..\\f", u"\\\\SRV01\\share\\f", u"f"},
      {u"C:\\..\\..", u"C:\\", nullptr},
  };
  for (const Case &c : cases) {
    WCHAR buf[MAX_PATH];
    LPWSTR part = nullptr;
    DWORD n = GetFullPathNameW(c.in, MAX_PATH, buf, &part);
    EXPECT_EQ(std::u16string(buf), std::u16string(c.out));
    EXPECT_EQ(n, std::u16string(c.out).size());
    if (c.filePart == nullptr) EXPECT_EQ(part, nullptr);
    else if (part != nullptr) EXPECT_EQ(std::u16string(part), std::u16string(c.filePart));
    else ADD_FAILURE() << "no file part";
  }
  WCHAR small[4];
  // "C:\abc\def" has 10 characters, so the size needed is 11 with the terminator. The successful
  // calls above return the length without it.
  EXPECT_EQ(GetFullPathNameW(u"C:\\abc\\def", 4, small, nullptr), 11u);
}

TEST_F(FileSystem, EnvironmentExpansion) {
  WCHAR buf[MAX_PATH];
  struct Case {
    const char16_t *in;
    const char16_t *out;
  };
  // An unknown name stays in the text with its percent signs, and so does a percent sign without a
  // partner. In "%%windir%" the first sign is kept and the second opens the variable.
  const Case cases[] = {
      {u"%SYSTEMROOT%\\Temp", u"C:\\Windows\\Temp"},
      {u"%windir%;%SystemDrive%\\_korv", u"C:\\Windows;C:\\_korv"},
      {u"%TEMP%", u"C:\\Windows\\Temp"},
      {u"%UNKNOWN%\\%windir%", u"%UNKNOWN%\\C:\\Windows"},
      {u"100% %windir", u"100% %windir"},
      {u"%%windir%", u"%C:\\Windows"},
  };
  for (const Case &c : cases) {
    std::u16string want(c.out);
    // Unlike GetFullPathNameW, this call counts the terminator on success as well.
    EXPECT_EQ(ExpandEnvironmentStringsW(c.in, buf, MAX_PATH), want.size() + 1);
    EXPECT_EQ(std::u16string(buf), want);
  }
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%windir%", buf, 5), 11u);  // too small: the size needed

  WCHAR profile[MAX_PATH];
  ASSERT_GT(GetEnvironmentVariableW(u"UserProfile", profile, MAX_PATH), 0u);
  EXPECT_EQ(std::u16string(profile).rfind(u"C:\\Users\\", 0), 0u);
  ExpandEnvironmentStringsW(u"%USERPROFILE%\\_korv", buf, MAX_PATH);
  // The user's folder name isn't fixed by the test, so the expansion is compared with what
  // GetEnvironmentVariableW returned.
  EXPECT_EQ(std::u16string(buf), std::u16string(profile) + u"\\_korv");
  EXPECT_EQ(GetEnvironmentVariableW(u"windir", buf, 3), 11u);
  EXPECT_EQ(GetEnvironmentVariableW(u"NO_SUCH_VARIABLE", buf, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
}

TEST_F(FileSystem, FileTimeAndSystemTimeConversions) {
  struct Case {
    SYSTEMTIME st;
    ULONGLONG ticks;
  };
  // A FILETIME counts 100 ns steps from the start of 1601, so the first row is 0. In the last row,
  // a leap day, 789 ms give the final digits 7890000. The third field of each SYSTEMTIME is the
  // day of the week.
  const Case cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0ull},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
      {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000ull},
  };
  for (const Case &c : cases) {
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
    // The high half is widened before the shift, since shifting a 32-bit value by 32 bits is
    // undefined.
    EXPECT_EQ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, c.ticks);
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, c.st.wYear);
    EXPECT_EQ(back.wMonth, c.st.wMonth);
    EXPECT_EQ(back.wDay, c.st.wDay);
    EXPECT_EQ(back.wDayOfWeek, c.st.wDayOfWeek);
    EXPECT_EQ(back.wHour, c.st.wHour);
    EXPECT_EQ(back.wMinute, c.st.wMinute);
    EXPECT_EQ(back.wSecond, c.st.wSecond);
    EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
  }
  SYSTEMTIME bad = {2001, 2, 0, 29, 0, 0, 0, 0};  // not a leap year
  FILETIME ft;
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  FILETIME now, later;
  GetSystemTimeAsFileTime(&now);
  later = now;
  // One step in the high half is 2^32 units, about seven minutes, so `later` is greater whatever
  // the low half holds.
  later.dwHighDateTime += 1;
  EXPECT_EQ(CompareFileTime(&now, &later), -1);
  EXPECT_EQ(CompareFileTime(&later, &now), 1);
  EXPECT_EQ(CompareFileTime(&now, &now), 0);
  SYSTEMTIME local;
  GetLocalTime(&local);
  EXPECT_GE(local.wYear, 2024);
}

}  // namespace
