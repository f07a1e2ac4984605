// The handle table every kind of kernel object shares: CloseHandle closes any kind
// exactly once, a handle is never handed out twice, and a call made for one kind
// refuses a handle of another kind without closing it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/windows.h"
#include "temp_machine.h"

namespace {

// Each helper hands its caller an open handle that the caller must close. Both work on one file,
// C:\handles.txt, in the machine MachineTest sets up.
class HandleTableTest : public MachineTest {
 protected:
  // A file of a few bytes, opened for reading and writing.
  HANDLE OpenFile() {
    // OPEN_ALWAYS lets repeated calls reuse the file, and sharing read and write lets OpenFind
    // open it while a test still holds it. Each call writes the same four bytes from the start, so
    // the size stays 4.
    HANDLE f = CreateFileW(u"C:\\handles.txt", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return f;
    DWORD written = 0;
    WriteFile(f, "data", 4, &written, nullptr);
    return f;
  }
  // Makes sure the pattern has a match before searching. FindFirstFileW already consumes that
  // match, so the returned search has nothing left to find.
  HANDLE OpenFind() {
    HANDLE f = OpenFile();
    CloseHandle(f);
    WIN32_FIND_DATAW data;
    return FindFirstFileW(u"C:\\handles.*", &data);
  }
};

enum Kind { kMutex, kFile, kFind, kMapping, kToken };

struct KindCase {
  Kind kind;
  const char *label;
};

const KindCase kKinds[] = {
    {kMutex, "mutex"}, {kFile, "file"}, {kFind, "find"}, {kMapping, "mapping"}, {kToken, "token"},
};

}  // namespace

TEST_F(HandleTableTest, EveryKindClosesOnceAndNoHandleIsHandedOutTwice) {
  // Keeps the values of closed handles too, so the second round catches a value reused from the
  // first, even across kinds.
  std::set<HANDLE> seen;
  for (int round = 0; round < 2; ++round) {
    for (const KindCase &c : kKinds) {
      HANDLE h = nullptr;
      HANDLE file = nullptr;  // the file under a mapping
      switch (c.kind) {
        case kMutex:
          h = CreateMutexW(nullptr, FALSE, nullptr);
          break;
        case kFile:
          h = OpenFile();
          break;
        case kFind:
          h = OpenFind();
          break;
        case kMapping:
          file = OpenFile();
          h = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
          break;
        case kToken:
          // Success comes back as a BOOL here, so a failure is turned into the null handle checked
          // below.
          if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &h)) h = nullptr;
          break;
      }
      // Both failure values are checked: mutexes and mappings fail with null, files and searches
      // with INVALID_HANDLE_VALUE.
      ASSERT_NE(h, nullptr) << c.label << " " << GetLastError();
      ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.label << " " << GetLastError();
      EXPECT_TRUE(seen.insert(h).second) << c.label << " handle handed out again";
      EXPECT_TRUE(CloseHandle(h)) << c.label;
      // Cleared so that the error read below can only come from the second close.
      SetLastError(0);
      EXPECT_FALSE(CloseHandle(h)) << c.label << " closed twice";
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << c.label;
      // Closing the mapping does not close the file handle it was made from.
      if (file != nullptr) {
        EXPECT_TRUE(CloseHandle(file));
      }
    }
  }
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(HandleTableTest, ACallForOneKindRefusesAnotherKindAndLeavesItOpen) {
  // TRUE makes this thread the owner at once; without that the ReleaseMutex below would fail even
  // on an intact handle.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
  HANDLE file = OpenFile();
  HANDLE find = OpenFind();
  ASSERT_NE(mutex, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);

  // No handle may be closed by these refusals; the calls after them depend on all three being
  // open.
  EXPECT_FALSE(FindClose(mutex)) << "a find close of a mutex";
  EXPECT_FALSE(FindClose(file)) << "a find close of a file";
  EXPECT_FALSE(ReleaseMutex(file)) << "a mutex release of a file";
  EXPECT_EQ(GetFileSize(find, nullptr), INVALID_FILE_SIZE) << "a file call on a find";
  EXPECT_EQ(CreateFileMappingW(mutex, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr) << "a mapping of a mutex";
  EXPECT_EQ(MapViewOfFile(file, FILE_MAP_READ, 0, 0, 0), nullptr) << "a view of a file handle";

  // Each still works as its own kind.
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(GetFileSize(file, nullptr), 4u);
  WIN32_FIND_DATAW data;
  EXPECT_FALSE(FindNextFileW(find, &data)) << "one file matches";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(find));
  EXPECT_FALSE(FindClose(find)) << "closed by its own call, the handle is gone";
  EXPECT_FALSE(CloseHandle(find));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_TRUE(CloseHandle(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex)) << "a closed mutex";
}
