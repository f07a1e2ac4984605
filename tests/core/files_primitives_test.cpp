// File primitives and INI key access: escaped section names, name and extension
// handling, time comparisons, policy copies and pattern deletion.
#include <filesystem>

#include "services_fixture.h"
#include "services/data_folders.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"

using korvtest::HandContext;
using korvtest::ServicesTest;

namespace {

// Reads in binary mode, so line ends come back as they were stored. A file that cannot be opened
// gives an empty string.
std::string ReadHost(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Last-write times as 100 ns ticks after 2020-01-01 (the host keeps them to the second).
const ULONGLONG kEpoch2020 = 132223104000000000ull;
// One second is 10,000,000 ticks of 100 ns.
const ULONGLONG kSecond = 10000000ull;

// Sets the last-write time to a number of whole seconds after the base date, so tests can order
// files without waiting. The file has to exist and be writable, as it is opened with
// GENERIC_WRITE.
void SetWriteTime(LPCWSTR path, ULONGLONG seconds) {
  ULONGLONG ticks = kEpoch2020 + seconds * kSecond;
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // A FILETIME holds the 64-bit tick count in two halves: the cast keeps the low 32 bits and the
  // shift brings down the high ones.
  FILETIME time = {(DWORD)ticks, (DWORD)(ticks >> 32)};
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
  CloseHandle(file);
}

}  // namespace

TEST_F(ServicesTest, IniSectionWithBracketsIsEscapedBothWays) {
  LPCWSTR file = u"C:\\_korv\\QV7LW170.ini";
  std::filesystem::create_directories(Host("C:\\_korv"));
  ASSERT_TRUE(WriteIniString(u"Printer [A]", u"Key", u"Value", file));
  std::string text = ReadHost(Host("C:\\_korv\\QV7LW170.ini"));
  // Both brackets become commas in the stored header. A raw "]" inside the name could end the
  // header early, and the section would then not be found again under its full name.
  EXPECT_NE(text.find("[Printer ,A,]"), std::string::npos) << text;
  EXPECT_EQ(text.find("[A]"), std::string::npos);
  WCHAR value[32];
  // The caller uses the same unescaped name for reading. The result is the number of characters
  // without the terminator, 5 for "Value".
  EXPECT_EQ(ReadIniString(u"Printer [A]", u"Key", u"none", value, 32, file), 5u);
  EXPECT_EQ(std::u16string(value), u"Value");
  EXPECT_EQ(ReadIniInt(u"Printer [A]", u"Missing", 42, file), 42u);
  ASSERT_TRUE(WriteIniString(u"Printer [A]", u"Count", u"7", file));
  EXPECT_EQ(ReadIniInt(u"Printer [A]", u"Count", 0, file), 7u);
  // A NULL value deletes the key.
  ASSERT_TRUE(WriteIniString(u"Printer [A]", u"Key", nullptr, file));
  // The length 4 is that of the default "none", which shows that the key is gone and not merely
  // empty.
  EXPECT_EQ(ReadIniString(u"Printer [A]", u"Key", u"none", value, 32, file), 4u);
}

TEST_F(ServicesTest, IniReadsFallBackToTheDefaultWithoutMemory) {
  WCHAR value[4];
  // The failure is armed again before each of the three calls, so each meets it by itself. Results
  // are kept in variables and checked after the 0 has switched the failure off.
  KorvFailAllocationAfter(1);
  DWORD n = ReadIniString(u"S", u"K", u"default", value, 4, u"C:\\x.ini");
  KorvFailAllocationAfter(1);
  UINT i = ReadIniInt(u"S", u"K", 9, u"C:\\x.ini");
  KorvFailAllocationAfter(1);
  BOOL written = WriteIniString(u"S", u"K", u"v", u"C:\\x.ini");
  KorvFailAllocationAfter(0);
  EXPECT_EQ(n, 3u);
  // The default is cut to the buffer even on this path: 4 characters hold "def" and the
  // terminator, and the count returned is 3.
  EXPECT_EQ(std::u16string(value), u"def");
  EXPECT_EQ(i, 9u);
  EXPECT_FALSE(written);
}

TEST(FilesNames, ExtensionsAndFileNameParts) {
  // The text columns hold what the returned pointer shows, which runs on to the end of the path;
  // the lengths tell how much of it counts.
  struct Row {
    const char16_t *path;
    const char16_t *ext;
    DWORD extLength;
    const char16_t *base;
    DWORD baseLength;
    BOOL shortExt;
  };
  // Without a dot in the last part the extension search returns the name itself with length 0, so
  // callers must look at the length; the dot in "data.dir" does not count. A path ending in a
  // backslash comes back whole. A short extension has at most three characters and needs a name
  // before it: "a.b" passes, while ".qst" fails for its empty name and "name.qsdx" for its four
  // characters.
  const Row rows[] = {
      {u"C:\\data\\user0001.qst", u"qst", 3, u"user0001.qst", 8, TRUE},
      {u"C:\\data.dir\\readme", u"readme", 0, u"readme", 6, FALSE},
      {u".qst", u"qst", 3, u".qst", 0, FALSE},
      {u"name.qsdx", u"qsdx", 4, u"name.qsdx", 4, FALSE},
      {u"a.b", u"b", 1, u"a.b", 1, TRUE},
      {u"C:\\dir\\", u"C:\\dir\\", 0, u"C:\\dir\\", 0, FALSE},
  };
  for (const Row &row : rows) {
    // Starts at a value no row expects, so a function that fails to write the length is noticed.
    DWORD length = 99;
    EXPECT_EQ(std::u16string(FindExtension(row.path, &length)), row.ext) << std::u16string(row.path).size();
    EXPECT_EQ(length, row.extLength);
    EXPECT_EQ(std::u16string(FindBaseNameLength(row.path, &length)), row.base);
    EXPECT_EQ(length, row.baseLength);
    EXPECT_EQ(HasShortExtension(row.path), row.shortExt);
    EXPECT_EQ(IsShortExtensionFileName(row.path), row.shortExt != FALSE);
  }
  EXPECT_EQ(FindFileNamePart(nullptr), nullptr);
  EXPECT_EQ(std::u16string(FindFileNamePart(u"C:\\a\\b.ini")), u"b.ini");
}

TEST(FilesNames, ReplaceExtensionIsBounded) {
  WCHAR out[32];
  // The folder name holds a dot as well; only the one in the file name may be replaced.
  ASSERT_TRUE(ReplaceExtension(out, 32, u"C:\\a.b\\preset.qst", u"qsr"));
  EXPECT_EQ(std::u16string(out), u"C:\\a.b\\preset.qsr");
  ASSERT_TRUE(ReplaceExtensionWithQsq(out, 32, u"C:\\x\\list.q"));
  EXPECT_EQ(std::u16string(out), u"C:\\x\\list.qsq");
  // With no extension to replace, the new one is added after a dot, and the dot in "x.d" is left
  // alone.
  ASSERT_TRUE(ReplaceExtension(out, 32, u"C:\\x.d\\noext", u"qsr"));
  EXPECT_EQ(std::u16string(out), u"C:\\x.d\\noext.qsr");
  // The result "C:\x\list.qsr" has 13 characters and needs 14 with its terminator, so 10 are too
  // few. The buffer is then left as an empty string, not as a cut path that might name another
  // file.
  EXPECT_FALSE(ReplaceExtension(out, 10, u"C:\\x\\list.qst", u"qsr"));
  EXPECT_EQ(out[0], 0);
  EXPECT_FALSE(ReplaceExtension(out, 32, u"", u"qsr"));
}

TEST_F(ServicesTest, CompareFileTimesByMode) {
  WriteHostFile("C:\\t\\a.txt", "a");
  WriteHostFile("C:\\t\\b.txt", "b");
  SetWriteTime(u"C:\\t\\a.txt", 100);
  SetWriteTime(u"C:\\t\\b.txt", 100);
  // Mode 0 asks for equal times, and mode 1 asks that the second file is not older than the first,
  // so equal times satisfy both.
  EXPECT_TRUE(CompareFileTimes(u"C:\\t\\a.txt", u"C:\\t\\b.txt", 0));
  EXPECT_TRUE(CompareFileTimes(u"C:\\t\\a.txt", u"C:\\t\\b.txt", 1));
  SetWriteTime(u"C:\\t\\b.txt", 200);
  EXPECT_FALSE(CompareFileTimes(u"C:\\t\\a.txt", u"C:\\t\\b.txt", 0));
  EXPECT_TRUE(CompareFileTimes(u"C:\\t\\a.txt", u"C:\\t\\b.txt", 1)) << "second is later";
  EXPECT_FALSE(CompareFileTimes(u"C:\\t\\b.txt", u"C:\\t\\a.txt", 1));
  // A mode other than 0 and 1 gives FALSE, as does a file whose time cannot be read or a null
  // path.
  EXPECT_FALSE(CompareFileTimes(u"C:\\t\\a.txt", u"C:\\t\\b.txt", 2));
  EXPECT_FALSE(CompareFileTimes(u"C:\\t\\a.txt", u"C:\\t\\missing.txt", 1));
  EXPECT_FALSE(CompareFileTimes(nullptr, u"C:\\t\\a.txt", 0));
}

TEST_F(ServicesTest, SupportFileCopyByPolicy) {
  HandContext hand(AddPrinter(u"Laser"));
  const std::string source = "C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QVSUP.DAT";
  LPCWSTR target = u"C:\\Windows\\system32\\QVSUP.DAT";
  WriteHostFile(source, "new");
  // Missing target: copied with either policy.
  EXPECT_TRUE(InstallSupportFile(u"QVSUP.DAT", nullptr, KORV_COPY_IF_NEWER, hand.get()));
  EXPECT_EQ(ReadHost(Host("C:\\Windows\\system32\\QVSUP.DAT")), "new");
  // Target as new as the source: policy 2 copies nothing and reports FALSE.
  WriteHostFile("C:\\Windows\\system32\\QVSUP.DAT", "kept");
  // Equal times are enough to keep the target, as the source must be strictly newer to be copied.
  // The differing contents, "new" and "kept", show which file is there afterwards.
  SetWriteTime(u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QVSUP.DAT", 500);
  SetWriteTime(target, 500);
  EXPECT_FALSE(InstallSupportFile(u"QVSUP.DAT", nullptr, KORV_COPY_IF_NEWER, hand.get()));
  EXPECT_EQ(ReadHost(Host("C:\\Windows\\system32\\QVSUP.DAT")), "kept");
  // Policy 1 with an existing target: TRUE, untouched.
  EXPECT_TRUE(InstallSupportFile(u"QVSUP.DAT", nullptr, KORV_COPY_IF_MISSING, hand.get()));
  EXPECT_EQ(ReadHost(Host("C:\\Windows\\system32\\QVSUP.DAT")), "kept");
  // An older target is replaced, also when it is read-only.
  SetWriteTime(target, 400);
  // The attribute is set after the time, because SetWriteTime opens the file for writing and a
  // read-only file would refuse that.
  SetFileAttributesW(target, FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(InstallSupportFile(u"QVSUP.DAT", nullptr, KORV_COPY_IF_NEWER, hand.get()));
  EXPECT_EQ(ReadHost(Host("C:\\Windows\\system32\\QVSUP.DAT")), "new");
  // The replaced file must carry the archive bit; the mask leaves its other attributes out of the
  // check.
  EXPECT_EQ(GetFileAttributesW(target) & FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE);
  // A missing source is never copied.
  EXPECT_FALSE(InstallSupportFile(u"NONE.DAT", nullptr, KORV_COPY_IF_MISSING, hand.get()));
  // An absolute target takes its source from the driver folder by its file name.
  ASSERT_TRUE(CreateDirectoryIfMissing(u"C:\\t"));
  EXPECT_TRUE(InstallDriverFile(u"C:\\t\\QVSUP.DAT", nullptr, KORV_COPY_IF_MISSING, hand.get()));
  EXPECT_EQ(ReadHost(Host("C:\\t\\QVSUP.DAT")), "new");
}

TEST_F(ServicesTest, CopyFileByPolicyNeedsAbsolutePaths) {
  WriteHostFile("C:\\t\\s.txt", "s");
  // The source is present and absolute, so the relative target alone makes this fail.
  EXPECT_FALSE(CopyFileByPolicy(u"t.txt", u"C:\\t\\s.txt", 1));
  EXPECT_TRUE(CopyFileByPolicy(u"C:\\t\\d.txt", u"C:\\t\\s.txt", 1));
  // Paths are compared without regard to case. A file copied onto itself counts as done, although
  // policy 2 reports FALSE for two different files with equal times.
  EXPECT_TRUE(CopyFileByPolicy(u"C:\\t\\s.txt", u"c:\\T\\S.TXT", 2)) << "the same path";
  SetWriteTime(u"C:\\t\\s.txt", 700);
  SetWriteTime(u"C:\\t\\d.txt", 700);
  EXPECT_FALSE(CopyFileByPolicy(u"C:\\t\\d.txt", u"C:\\t\\s.txt", 2)) << "equal times";
}

TEST_F(ServicesTest, DeleteFilesByPatternDeletesReadOnlyMatches) {
  WriteHostFile("C:\\_korv\\a.qsr", "1");
  WriteHostFile("C:\\_korv\\b.qsr", "2");
  WriteHostFile("C:\\_korv\\c.qst", "3");
  // Without clearing this attribute first, the delete of this match would fail.
  SetFileAttributesW(u"C:\\_korv\\b.qsr", FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(DeleteFilesByPattern(u"C:\\_korv\\*.qsr"));
  EXPECT_FALSE(FileExists(u"C:\\_korv\\a.qsr"));
  EXPECT_FALSE(FileExists(u"C:\\_korv\\b.qsr"));
  EXPECT_TRUE(FileExists(u"C:\\_korv\\c.qst"));
  // The result tells whether something was deleted, so a second run over the same pattern is FALSE
  // and a caller should not take that for an error.
  EXPECT_FALSE(DeleteFilesByPattern(u"C:\\_korv\\*.qsr")) << "nothing left to delete";
}

TEST_F(ServicesTest, ForcedDeleteAndDirectories) {
  WriteHostFile("C:\\t\\ro.txt", "x");
  SetFileAttributesW(u"C:\\t\\ro.txt", FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(ClearReadOnlyAttribute(u"C:\\t\\ro.txt"));
  EXPECT_EQ(GetFileAttributesW(u"C:\\t\\ro.txt") & FILE_ATTRIBUTE_READONLY, 0u);
  SetFileAttributesW(u"C:\\t\\ro.txt", FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(DeleteFileForce(u"C:\\t\\ro.txt"));
  EXPECT_FALSE(FileExists(u"C:\\t\\ro.txt"));
  // The forced delete sets the attributes first, so it fails on an absent file before it comes to
  // the deletion.
  EXPECT_FALSE(DeleteFileForce(u"C:\\t\\ro.txt")) << "attributes of a missing file cannot be set";
  EXPECT_TRUE(CreateDirectoryIfMissing(u"C:\\t\\sub"));
  EXPECT_TRUE(CreateDirectoryIfMissing(u"C:\\t\\sub"));
  // One level is created at a time: "C:\none" does not exist, so the folder below it cannot be
  // made. The repeated call above shows that an existing folder is a success.
  EXPECT_FALSE(CreateDirectoryIfMissing(u"C:\\none\\deeper"));
  EXPECT_FALSE(CreateDirectoryIfMissing(nullptr));
}
