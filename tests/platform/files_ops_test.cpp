// Whole-file operations of the stand-in Windows: attributes and the read-only rule, delete,
// copy, move, folders, host links (removed, never followed), and the find calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>

#include "platform/windows.h"
#include "platform_test_util.h"
#include "temp_machine.h"

namespace {

// lstat looks at the entry itself and doesn't follow a symlink, so a link counts as present even
// when its target is gone. The link tests rely on this to see that the link was removed, and not
// merely that its target is missing.
bool HostExists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Narrows one UTF-16 unit at a time up to the terminator, so `s` must not be null. A unit above
// 0x7F would not survive the cast in a useful form.
std::string Utf8(const char16_t *s) {
  std::string out;
  for (; *s; ++s) out += static_cast<char>(*s);  // the names here are ASCII
  return out;
}

// Works on one folder from two sides: tests plant and inspect files through host paths, and act on
// them through Windows paths. A disagreement between the two views is what the tests are after.
class FileOps : public MachineTest {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can take C:\_korv as
  // present.
  void SetUp() override { ASSERT_TRUE(CreateDirectoryW(u"C:\\_korv", nullptr)); }
  // The host side takes the name exactly as written, with forward slashes for subfolders. Unlike
  // in the API calls, the spelling must be the one the file was made with.
  std::string Korv(const std::string &name) { return machine_.HostPath("drives/c/_korv/" + name); }

  // Gathers the names a pattern yields and sets `*error` on both outcomes. A set is returned so
  // that the comparison doesn't depend on the order in which the entries are listed.
  std::set<std::string> Find(const char16_t *pattern, DWORD *error) {
    std::set<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern, &data);
    *error = (h == INVALID_HANDLE_VALUE) ? GetLastError() : ERROR_SUCCESS;
    // A failed search has no handle, so it must return before FindNextFileW and FindClose.
    if (h == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already filled `data` with the first match, so the name is stored before
    // the next one is asked for.
    do names.insert(Utf8(data.cFileName));
    while (FindNextFileW(h, &data));
    // FindNextFileW returns FALSE both at the end and on a failure; only this code shows that the
    // list was complete. It is read before FindClose, which could change the last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return names;
  }
};

// Walks one file through default, read-only and cleared attributes, then checks that nothing of
// them is left once the file is deleted and made again.
TEST_F(FileOps, AttributesAndTheReadOnlyRule) {
  WriteHost(Korv("a.txt"), "data");
  EXPECT_EQ(GetFileAttributesW(u"C:\\_korv\\a.txt"), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributesW(u"C:\\_korv"), FILE_ATTRIBUTE_DIRECTORY);
  // The two lookups fail differently: a missing last name in an existing folder gives
  // FILE_NOT_FOUND, while a missing folder on the way gives PATH_NOT_FOUND.
  EXPECT_EQ(GetFileAttributesW(u"C:\\_korv\\none.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(u"C:\\nofolder\\none.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // Set under A.TXT and read back as a.txt, so both spellings must reach the same stored
  // attributes. The new value replaces the old one, and the archive bit is gone afterwards.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\_korv\\A.TXT", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributesW(u"C:\\_korv\\a.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(DeleteFileW(u"C:\\_korv\\a.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(CreateFileW(u"C:\\_korv\\a.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  WriteHost(Korv("b.txt"), "b");
  // The replace flag doesn't override a read-only target. The source b.txt is an ordinary file, so
  // the refusal can only come from a.txt.
  EXPECT_FALSE(MoveFileExW(u"C:\\_korv\\b.txt", u"C:\\_korv\\a.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE h = CreateFileW(u"C:\\_korv\\a.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);  // reading is fine
  CloseHandle(h);
  // The refused delete, open and move must also have left the content alone, not just returned an
  // error.
  EXPECT_EQ(ReadHost(Korv("a.txt")), "data");

  // Clearing the read-only bit is what lets the delete below succeed. An explicit NORMAL reads
  // back as NORMAL, not as the ARCHIVE default of a file whose attributes were never set.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\_korv\\a.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(u"C:\\_korv\\a.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFileW(u"C:\\_korv\\a.txt"));
  EXPECT_FALSE(HostExists(Korv("a.txt")));
  // A folder keeps its bits beside the directory bit.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\_korv", FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributesW(u"C:\\_KORV"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
  // A new file of the same name starts with the defaults again.
  WriteHost(Korv("a.txt"), "again");
  // The file was remade through the host, not through CreateFileW, so attributes remembered under
  // the old name would show up here.
  EXPECT_EQ(GetFileAttributesW(u"C:\\_korv\\a.txt"), FILE_ATTRIBUTE_ARCHIVE);
}

// The attribute data of a path: its attributes, size and write time, a host link followed
// only while it stays inside the machine, and the errors GetFileAttributesW gives.
TEST_F(FileOps, AttributeDataFollowsLinksInsideTheMachineOnly) {
  WriteHost(Korv("a.txt"), "data");
  // The three links cover a target inside the machine, one outside it, and one that was never
  // created. They are expected to give the target's data, ACCESS_DENIED and FILE_NOT_FOUND in that
  // order.
  ASSERT_EQ(symlink(Korv("a.txt").c_str(), Korv("link.txt").c_str()), 0);
  ASSERT_EQ(symlink("/etc/passwd", Korv("out.txt").c_str()), 0);
  ASSERT_EQ(symlink(Korv("gone.txt").c_str(), Korv("dangling.txt").c_str()), 0);
  // `attributes` and `size` are compared only when `error` is ERROR_SUCCESS; the failing rows
  // leave them at 0.
  struct Case {
    const char16_t *path;
    DWORD error;  // ERROR_SUCCESS: found
    DWORD attributes;
    DWORD size;
  };
  const Case cases[] = {
      {u"C:\\_korv\\A.TXT", ERROR_SUCCESS, FILE_ATTRIBUTE_ARCHIVE, 4},
      {u"C:\\_korv\\link.txt", ERROR_SUCCESS, FILE_ATTRIBUTE_ARCHIVE, 4},
      {u"C:\\_korv", ERROR_SUCCESS, FILE_ATTRIBUTE_DIRECTORY, 0},
      {u"C:\\_korv\\none.txt", ERROR_FILE_NOT_FOUND, 0, 0},
      {u"C:\\nofolder\\none.txt", ERROR_PATH_NOT_FOUND, 0, 0},
      {u"C:\\_korv\\out.txt", ERROR_ACCESS_DENIED, 0, 0},
      {u"C:\\_korv\\dangling.txt", ERROR_FILE_NOT_FOUND, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Utf8(c.path));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const BOOL found = GetFileAttributesExW(c.path, GetFileExInfoStandard, &data);
    // Both sides are reduced to bool first, because a BOOL may signal success with any nonzero
    // value.
    EXPECT_EQ(found != FALSE, c.error == ERROR_SUCCESS);
    if (!found) {
      EXPECT_EQ(GetLastError(), c.error);
      continue;
    }
    EXPECT_EQ(data.dwFileAttributes, c.attributes);
    // For link.txt the expected 4 is the length of "data" in the target, not the length of the
    // path the link stores.
    EXPECT_EQ(data.nFileSizeLow, c.size);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
  }
  // A rewritten file shows its new size and write time.
  WIN32_FILE_ATTRIBUTE_DATA before{}, after{};
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\_korv\\a.txt", GetFileExInfoStandard, &before));
  // The first entry is the access time, left as it is; the second sets the write time to 1,000,000
  // seconds after 1970, which is 12 January 1970. A fixed time far from now makes the change
  // visible without waiting for the clock.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000, 0}};
  WriteHost(Korv("a.txt"), "longer data");
  // Must come after WriteHost, since writing the file would set the write time to the present
  // again.
  ASSERT_EQ(utimensat(AT_FDCWD, Korv("a.txt").c_str(), times, 0), 0);
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\_korv\\a.txt", GetFileExInfoStandard, &after));
  EXPECT_EQ(after.nFileSizeLow, 11u);
  EXPECT_NE(after.ftLastWriteTime.dwLowDateTime, before.ftLastWriteTime.dwLowDateTime);
  // A level other than GetFileExInfoStandard is refused even though the file exists.
  EXPECT_FALSE(GetFileAttributesExW(u"C:\\_korv\\a.txt", GetFileExMaxInfoLevel, &after));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Checks the overwrite rules of copy and move, and what happens to the attributes in each case.
TEST_F(FileOps, CopyAndMove) {
  WriteHost(Korv("src.txt"), "source");
  WriteHost(Korv("dst.txt"), "target");
  // TRUE asks the copy to fail if the target exists, so dst.txt must keep "target".
  EXPECT_FALSE(CopyFileW(u"C:\\_korv\\src.txt", u"C:\\_korv\\dst.txt", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(ReadHost(Korv("dst.txt")), "target");
  ASSERT_TRUE(SetFileAttributesW(u"C:\\_korv\\src.txt", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(CopyFileW(u"C:\\_korv\\SRC.txt", u"C:\\_korv\\dst.txt", FALSE));
  EXPECT_EQ(ReadHost(Korv("dst.txt")), "source");
  // The copy takes the source's hidden bit and gains the archive bit, which the source had lost
  // when its attributes were set to HIDDEN alone.
  EXPECT_EQ(GetFileAttributesW(u"C:\\_korv\\dst.txt"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_FALSE(CopyFileW(u"C:\\_korv\\none.txt", u"C:\\_korv\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  WriteHost(Korv("m1.txt"), "one");
  WriteHost(Korv("m2.txt"), "two");
  // Without the replace flag a move onto an existing name fails with ALREADY_EXISTS, whereas the
  // refused copy above reports FILE_EXISTS. Callers that test the code must tell the two apart.
  EXPECT_FALSE(MoveFileW(u"C:\\_korv\\m1.txt", u"C:\\_korv\\m2.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(MoveFileExW(u"C:\\_korv\\m1.txt", u"C:\\_korv\\m2.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadHost(Korv("m2.txt")), "one");
  EXPECT_FALSE(HostExists(Korv("m1.txt")));
  // The attributes travel with a moved file.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\_korv\\m2.txt", FILE_ATTRIBUTE_READONLY));
  // A read-only file may still be moved; the rule in the first test protects a read-only target
  // from being replaced. The bit must arrive with nothing added, unlike after a copy.
  ASSERT_TRUE(MoveFileW(u"C:\\_korv\\m2.txt", u"C:\\_korv\\m3.txt"));
  EXPECT_EQ(GetFileAttributesW(u"C:\\_korv\\m3.txt"), FILE_ATTRIBUTE_READONLY);
}

TEST_F(FileOps, FoldersAndTheirErrors) {
  EXPECT_FALSE(CreateDirectoryW(u"C:\\_KORV", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // CreateDirectoryW makes one level only, so the missing parent "no" is an error and is not
  // created.
  EXPECT_FALSE(CreateDirectoryW(u"C:\\_korv\\no\\deeper", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_korv\\sub", nullptr));
  // Having a file inside serves two checks: it keeps `sub` from being removed, and it gives
  // RemoveDirectoryW a path that isn't a folder.
  WriteHost(Korv("sub/f.txt"), "f");
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\_korv\\sub"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\_korv\\sub\\f.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  // DeleteFileW refuses a folder with ACCESS_DENIED, while RemoveDirectoryW refuses a file with
  // ERROR_DIRECTORY.
  EXPECT_FALSE(DeleteFileW(u"C:\\_korv\\sub"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(DeleteFileW(u"C:\\_korv\\SUB\\F.TXT"));
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\_korv\\sub"));
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\_korv\\sub"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A path that ends in a backslash names a folder: it reaches an existing folder, makes a new one
// with CreateDirectoryW, and never reaches, makes or removes a file of that name.
TEST_F(FileOps, ATrailingBackslashNamesOnlyAFolder) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_korv\\sub", nullptr));
  WriteHost(Korv("f.txt"), "f");
  // Reduces an open to success or failure and closes the handle at once. With share mode 0, a
  // handle left open could get in the way of later cases on the same file.
  auto open = [](const char16_t *path, DWORD disposition) {
    HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    CloseHandle(h);
    return TRUE;
  };
  struct Case {
    const char *what;
    std::function<BOOL()> call;
    BOOL ok;
    DWORD error;  // when it fails
  };
  // The rows run in order on shared files, so the one that removes `sub` must stay after the one
  // that reads its attributes. The errors follow one pattern: a backslash after an existing file
  // gives INVALID_NAME, and after a name that doesn't exist FILE_NOT_FOUND.
  const Case cases[] = {
      {"attributes of a folder", [] { return GetFileAttributesW(u"C:\\_korv\\sub\\") == FILE_ATTRIBUTE_DIRECTORY; }, TRUE, 0},
      {"attributes of a file", [] { return GetFileAttributesW(u"C:\\_korv\\f.txt\\") != INVALID_FILE_ATTRIBUTES; }, FALSE, ERROR_INVALID_NAME},
      {"attributes of nothing", [] { return GetFileAttributesW(u"C:\\_korv\\none\\") != INVALID_FILE_ATTRIBUTES; }, FALSE, ERROR_FILE_NOT_FOUND},
      {"open a file", [&] { return open(u"C:\\_korv\\f.txt\\", OPEN_EXISTING); }, FALSE, ERROR_INVALID_NAME},
      {"truncate a file", [&] { return open(u"C:\\_korv\\f.txt\\", CREATE_ALWAYS); }, FALSE, ERROR_INVALID_NAME},
      {"create a file", [&] { return open(u"C:\\_korv\\new.txt\\", CREATE_NEW); }, FALSE, ERROR_FILE_NOT_FOUND},
      {"delete a file", [] { return DeleteFileW(u"C:\\_korv\\f.txt\\"); }, FALSE, ERROR_INVALID_NAME},
      {"copy onto a new name", [] { return CopyFileW(u"C:\\_korv\\f.txt", u"C:\\_korv\\copy.txt\\", TRUE); }, FALSE, ERROR_FILE_NOT_FOUND},
      {"write an INI file", [] { return WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\_korv\\t.ini\\"); }, FALSE, ERROR_FILE_NOT_FOUND},
      {"make a folder", [] { return CreateDirectoryW(u"C:\\_korv\\made\\", nullptr); }, TRUE, 0},
      {"remove a folder", [] { return RemoveDirectoryW(u"C:\\_korv\\sub\\"); }, TRUE, 0},
  };
  for (const Case &c : cases) {
    // Clears the code left by the row before, so that an expected error can't be matched by a
    // stale one.
    SetLastError(0);
    EXPECT_EQ(c.call(), c.ok) << c.what;
    if (!c.ok) {
      EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
  }
  // The CREATE_ALWAYS row would have emptied this file if the backslash had merely been dropped.
  EXPECT_EQ(ReadHost(Korv("f.txt")), "f");
  EXPECT_FALSE(HostExists(Korv("new.txt")));
  EXPECT_FALSE(HostExists(Korv("copy.txt")));
  EXPECT_FALSE(HostExists(Korv("t.ini")));
  EXPECT_TRUE(HostExists(Korv("made")));
  EXPECT_FALSE(HostExists(Korv("sub")));
}

TEST_F(FileOps, LinksAreRemovedNotFollowed) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_korv\\target", nullptr));
  WriteHost(Korv("target/keep.txt"), "keep");
  WriteHost(Korv("file.txt"), "file");
  // A host link to a folder plays the part of a junction, and the next one that of a file link.
  ASSERT_EQ(symlink(Korv("target").c_str(), Korv("junction").c_str()), 0);
  ASSERT_EQ(symlink(Korv("file.txt").c_str(), Korv("filelink.txt").c_str()), 0);

  // GetFileAttributesW describes the link itself, with the reparse bit set. GetFileAttributesExW,
  // tested above, follows a link inside the machine and reports a plain ARCHIVE file.
  EXPECT_EQ(GetFileAttributesW(u"C:\\_korv\\junction"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_NE(GetFileAttributesW(u"C:\\_korv\\filelink.txt") & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(u"C:\\_korv\\junction", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  FindClose(h);

  // The link is the way in for ordinary calls ...
  h = CreateFileW(u"C:\\_korv\\junction\\keep.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // ... but removing it removes the link alone.
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\_korv\\junction"));
  EXPECT_TRUE(DeleteFileW(u"C:\\_korv\\filelink.txt"));
  EXPECT_FALSE(HostExists(Korv("junction")));
  EXPECT_FALSE(HostExists(Korv("filelink.txt")));
  // Had a removal gone through the link, keep.txt or file.txt would be missing now.
  EXPECT_EQ(ReadHost(Korv("target/keep.txt")), "keep");
  EXPECT_EQ(ReadHost(Korv("file.txt")), "file");
}

TEST_F(FileOps, FindMatchesWithoutCaseAndNeverReportsDotEntries) {
  // The names are chosen as near misses: "long.qsrx" must not match "*.qsr", and "ab.qsr" must not
  // match "?.QSR", where the question mark stands for one character.
  for (const char *name : {"a.qsr", "B.QSR", "c.txt", "long.qsrx", "ab.qsr"}) WriteHost(Korv(name), "x");
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_korv\\folder.qsr", nullptr));
  struct Case {
    const char16_t *pattern;
    std::set<std::string> names;
    DWORD error;
  };
  // Names come back in their stored spelling whatever the pattern's case. A path ending in a
  // backslash has no pattern to match and finds nothing, even for an existing folder. Since whole
  // sets are compared, a "." or ".." among the results would fail the "*" row.
  const Case cases[] = {
      {u"C:\\_korv\\*.qsr", {"a.qsr", "B.QSR", "ab.qsr", "folder.qsr"}, ERROR_SUCCESS},
      {u"C:\\_KORV\\?.QSR", {"a.qsr", "B.QSR"}, ERROR_SUCCESS},
      {u"C:\\_korv\\*", {"a.qsr", "B.QSR", "c.txt", "long.qsrx", "ab.qsr", "folder.qsr"}, ERROR_SUCCESS},
      {u"C:\\_korv\\*.*", {"a.qsr", "B.QSR", "c.txt", "long.qsrx", "ab.qsr", "folder.qsr"}, ERROR_SUCCESS},
      {u"C:\\_korv\\c.TXT", {"c.txt"}, ERROR_SUCCESS},
      {u"C:\\_korv\\*.bmp", {}, ERROR_FILE_NOT_FOUND},
      {u"C:\\_korv\\", {}, ERROR_FILE_NOT_FOUND},
      {u"C:\\_korv\\folder.qsr\\", {}, ERROR_FILE_NOT_FOUND},
      {u"C:\\_korv\\missing\\*", {}, ERROR_PATH_NOT_FOUND},
  };
  for (const Case &c : cases) {
    DWORD error = 0;
    std::set<std::string> found = Find(c.pattern, &error);
    EXPECT_EQ(found, c.names) << Utf8(c.pattern);
    EXPECT_EQ(error, c.error) << Utf8(c.pattern);
  }
  // The folder entry says what it is.
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(u"C:\\_korv\\folder.*", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Compared for equality, so a stray archive bit on the folder would fail too.
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  FindClose(h);
}

}  // namespace
