// System and data folders: which shared data folder applies, the per-user
// folder, bounded path builders, path macros, and the creation, securing and
// removal of the shared data folder without following links.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "services_fixture.h"
#include "services/data_folders.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/printer_data.h"

using korvtest::HandContext;
using korvtest::ServicesTest;

namespace {

class FoldersTest : public ServicesTest {
 protected:
  // Also checks that the returned length agrees with the text. A result of 0 means no folder and
  // becomes an empty string.
  std::u16string Shared(HandContext &hand) {
    WCHAR folder[MAX_PATH];
    DWORD n = GetSharedDataDir(hand.get(), folder, MAX_PATH);
    EXPECT_EQ(n, std::u16string(folder).size());
    return n == 0 ? u"" : std::u16string(folder);
  }
  // Writes the machine-wide value that overrides the choice of folder. The size is given in bytes
  // and includes the terminator, as REG_SZ data needs.
  void SetDirectoryRegValue(const std::u16string &text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, KORV_DRIVER_REG_KEY, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, KORV_DIRECTORY_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                             (DWORD)((text.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
};

}  // namespace

TEST_F(FoldersTest, SharedDataFolderChoice) {
  HandContext local(AddPrinter(u"Laser"));
  EXPECT_EQ(Shared(local), u"C:\\_korv");
  // A local printer never consults the client value.
  SetText(u"Laser", KORV_DIRECTORY_CLIENT_VALUE, u"%SYSTEMROOT%\\Temp");
  EXPECT_EQ(Shared(local), u"C:\\_korv");

  HandContext connection(AddConnection(u"\\\\SRV01\\Laser"));
  SetText(u"\\\\SRV01\\Laser", KORV_DIRECTORY_CLIENT_VALUE, u"%SYSTEMROOT%\\Temp");
  // The macro is expanded and "\_korv" is added, so the client value names the parent folder and
  // not the data folder itself.
  EXPECT_EQ(Shared(connection), u"C:\\Windows\\Temp\\_korv");
  SetText(u"\\\\SRV01\\Laser", KORV_DIRECTORY_CLIENT_VALUE, u"%systemroot%\\NoSuchFolder");
  EXPECT_EQ(Shared(connection), u"C:\\_korv") << "the folder must exist";
  SetText(u"\\\\SRV01\\Laser", KORV_DIRECTORY_CLIENT_VALUE, u"C:\\Windows\\Temp\\");
  EXPECT_EQ(Shared(connection), u"C:\\_korv") << "a path ending in a backslash is not found";

  // The registry value is used unchanged, whether or not the folder exists.
  SetDirectoryRegValue(u"D:\\Shared\\Store");
  // Here nothing is added to the path, unlike with the client value, and a local printer and a
  // connection both get it.
  EXPECT_EQ(Shared(local), u"D:\\Shared\\Store");
  EXPECT_EQ(Shared(connection), u"D:\\Shared\\Store");
}

TEST_F(FoldersTest, ClientValueWithProfileMacroGivesThePerUserFolder) {
  HANDLE printer = AddConnection(u"\\\\SRV01\\Laser");
  SetText(u"\\\\SRV01\\Laser", KORV_DIRECTORY_CLIENT_VALUE, u"%USERPROFILE%\\ignored");
  WCHAR folder[MAX_PATH];
  EXPECT_EQ(GetPrinterDataPath(printer, KORV_DIRECTORY_CLIENT_VALUE, folder, MAX_PATH, nullptr), 1);
  // The profile macro selects the per-user folder as a whole; the rest of the value, "\ignored",
  // plays no part in the result.
  EXPECT_EQ(std::u16string(folder), u"C:\\Users\\korv\\_korv");
  // With no buffer the call still reports whether the value gives a folder.
  EXPECT_EQ(GetPrinterDataPath(printer, KORV_DIRECTORY_CLIENT_VALUE, nullptr, 0, nullptr), 1) << "a test only";
  EXPECT_EQ(GetPrinterDataPath(printer, u"NoSuchValue", folder, MAX_PATH, nullptr), 0);
  // Too long for the 47 characters the store needs after the folder.
  SetText(u"\\\\SRV01\\Laser", KORV_DIRECTORY_CLIENT_VALUE, u"C:\\" + std::u16string(210, u'x'));
  // The value has 3 + 210 = 213 characters, and 213 + 47 is 260, which is all of MAX_PATH.
  EXPECT_EQ(GetPrinterDataPath(printer, KORV_DIRECTORY_CLIENT_VALUE, folder, MAX_PATH, nullptr), 0);
}

TEST_F(FoldersTest, PerUserDataFolder) {
  HandContext hand(AddPrinter(u"Laser"));
  WCHAR folder[MAX_PATH];
  EXPECT_GT(GetUserDataDirForContext(hand.get(), folder, MAX_PATH), 0u);
  EXPECT_EQ(std::u16string(folder), u"C:\\Users\\korv\\_korv");
  // A store path held by the context gives its folder.
  std::u16string store = u"D:\\x\\y.ini";
  std::copy(store.begin(), store.end() + 1, hand.work->userStorePath);
  // The file name and the backslash before it are cut off: "D:\x\y.ini" leaves "D:\x", 4
  // characters.
  EXPECT_EQ(GetUserDataDirForContext(hand.get(), folder, MAX_PATH), 4u);
  EXPECT_EQ(std::u16string(folder), u"D:\\x");
  // The 4 characters would fill the buffer and leave no room for the terminator, so the result is
  // 0 and not a cut path.
  EXPECT_EQ(GetUserDataDirForContext(hand.get(), folder, 4), 0u) << "a folder that does not fit";
  // The handle form ignores the context's store.
  EXPECT_GT(GetUserDataDir(hand.ctx.printer, folder, MAX_PATH), 0u);
  // The context still holds the store on D:, but this call gets just the printer handle and so
  // returns the profile's folder.
  EXPECT_EQ(std::u16string(folder), u"C:\\Users\\korv\\_korv");
  EXPECT_EQ(GetUserDataDir(hand.ctx.printer, folder, 10), 0u);
}

TEST_F(FoldersTest, PathBuildersAreBounded) {
  HANDLE printer = AddPrinter(u"Laser");
  HandContext hand(printer);
  WCHAR path[MAX_PATH];
  // The builders return the caller's buffer, which lets the result be used directly in an
  // expression.
  EXPECT_EQ(std::u16string(BuildPathInDataDir(path, MAX_PATH, u"QV0BI171.ini", hand.get())), u"C:\\_korv\\QV0BI171.ini");
  EXPECT_EQ(std::u16string(BuildPathInSystemDir(path, MAX_PATH, u"KORV.ini")), u"C:\\Windows\\system32\\KORV.ini");
  EXPECT_EQ(std::u16string(BuildPathInWindowsDir(path, MAX_PATH, u"a.ini")), u"C:\\Windows\\a.ini");
  EXPECT_EQ(std::u16string(BuildPathInDriverDir(path, MAX_PATH, u"QV7LW172.ini", printer)),
            std::u16string(korvtest::kDriverFolder) + u"QV7LW172.ini");
  // The whole path must fit: "C:\_korv\" plus 5 characters and the NUL is 15.
  EXPECT_EQ(BuildPathInDataDir(path, 15, u"a.ini", hand.get())[0], u'C');
  // One character less than needed gives an empty string, so a caller can detect the failure by
  // the first character.
  EXPECT_EQ(BuildPathInDataDir(path, 14, u"a.ini", hand.get())[0], 0);
  std::u16string overlong(250, u'h');
  // The name has 254 characters and would fit MAX_PATH by itself, but not behind the driver
  // folder. The check has to cover the joined length.
  EXPECT_EQ(BuildPathInDriverDir(path, MAX_PATH, (overlong + u".hlp").c_str(), printer)[0], 0);
  // None arguments leave the buffer untouched.
  path[0] = u'Z';
  // A null name or a size of 0 also returns the buffer, but without writing to it. The marker 'Z'
  // tells this apart from the overflow case, which empties the buffer.
  EXPECT_EQ(BuildPathInSystemDir(path, MAX_PATH, nullptr), path);
  EXPECT_EQ(path[0], u'Z');
  EXPECT_EQ(BuildPathInSystemDir(path, 0, u"x"), path);
  EXPECT_EQ(path[0], u'Z');
}

TEST_F(FoldersTest, PathsAgainstTheSystemFolderAndMacros) {
  struct Row {
    const char16_t *relative, *resolved;
  };
  // Each leading "..\" takes one level off "C:\Windows\system32": one leaves "C:\Windows", two
  // leave "C:\". A third has nothing left to remove, and a path without any is not resolved, so
  // both give an empty string.
  const Row rows[] = {{u"..\\x", u"C:\\Windows\\x"}, {u"..\\..\\x", u"C:\\x"}, {u"..\\..\\..\\x", u""}, {u"x", u""}};
  WCHAR path[MAX_PATH];
  for (const Row &row : rows) {
    EXPECT_EQ(std::u16string(ResolvePathAgainstSystemDir(path, MAX_PATH, row.relative)), row.resolved);
  }
  // The drive part already ends in a backslash and the given path starts with one, so the result
  // has two.
  EXPECT_EQ(std::u16string(BuildPathFromSystemDrive(path, MAX_PATH, u"\\x")), u"C:\\\\x");
  // The rest has 2 characters and 2 + 4 is 6, one more than the buffer holds.
  EXPECT_EQ(BuildPathFromSystemDrive(path, 5, u"\\x")[0], 0) << "needs the rest plus 4";

  struct MacroRow {
    const char16_t *in, *out;
    BOOL result;
  };
  // The result tells whether the text is a drive path once its macros are expanded. Macro names
  // match in either case of letters, and the backslash after one is kept, hence the doubled one.
  // Network paths, relative paths and the unsupported %TEMP% stay as they are and give FALSE.
  const MacroRow macros[] = {
      {u"C:\\a\\b", u"C:\\a\\b", TRUE},
      {u"%SYSTEMDRIVE%\\x", u"C:\\\\x", TRUE},
      {u"%SystemRoot%\\x", u"C:\\Windows\\\\x", TRUE},
      {u"\\\\server\\share\\file", u"\\\\server\\share\\file", FALSE},
      {u"relative\\x", u"relative\\x", FALSE},
      {u"%TEMP%\\x", u"%TEMP%\\x", FALSE},
  };
  for (const MacroRow &row : macros) {
    std::u16string text = row.in;
    // The macros are expanded in place, so the string is widened to the full size that the call is
    // told about, with zeros after the text.
    text.resize(MAX_PATH, 0);
    EXPECT_EQ(ExpandPathMacros(text.data(), MAX_PATH, nullptr), row.result);
    EXPECT_EQ(std::u16string(text.c_str()), row.out);
  }
}

TEST_F(FoldersTest, ProfileFolderFallsBackToTheSharedFolder) {
  // The profile of the process's token cannot be had while the user has no profile folder.
  HANDLE printer = AddPrinter(u"Laser");
  WCHAR folder[MAX_PATH];
  EXPECT_TRUE(GetUserProfileDir(printer, folder, MAX_PATH));
  EXPECT_EQ(std::u16string(folder), u"C:\\Users\\korv");
  EXPECT_TRUE(GetUserProfileDirNoFallback(printer, nullptr, folder, MAX_PATH));
  EXPECT_FALSE(GetUserProfileDirNoFallback(printer, nullptr, folder, 5)) << "too small for the profile";
  // The profile "C:\Users\korv" has 13 characters and cannot fit 9, while "C:\_korv" has 8 and
  // fits exactly with its terminator. The same shortage without the fallback is a failure, as the
  // call above shows.
  EXPECT_TRUE(GetUserProfileDirEx(printer, folder, 9, TRUE));
  EXPECT_EQ(std::u16string(folder), u"C:\\_korv") << "the shared data folder instead";
}

TEST_F(FoldersTest, CreateSharedFolderHiddenAndSecured) {
  HandContext hand(AddPrinter(u"Laser"));
  EXPECT_TRUE(CreateSharedDataDir(hand.get()));
  DWORD attributes = GetFileAttributesW(u"C:\\_korv");
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  korvsetup::FileSecurity security;
  ASSERT_TRUE(korvsetup::GetFileSecurity(u"C:\\_korv", &security));
  EXPECT_TRUE(security.recorded);
  // The owner is the Administrators group. The entries that follow are for Local System,
  // Administrators and Authenticated Users, in this order.
  EXPECT_EQ(security.ownerSid, "S-1-5-32-544");
  ASSERT_EQ(security.dacl.size(), 3u);
  EXPECT_EQ(security.dacl[0].sid, "S-1-5-18");
  EXPECT_EQ(security.dacl[1].sid, "S-1-5-32-544");
  EXPECT_EQ(security.dacl[2].sid, "S-1-5-11");
  // Ordinary users may change and delete what is in the store, but must not be able to rewrite its
  // permissions or take over its ownership.
  EXPECT_EQ(security.dacl[2].mask & (WRITE_DAC | WRITE_OWNER), 0u) << "modify, not full control";
  EXPECT_TRUE(security.dacl[2].mask & DELETE);
  EXPECT_EQ(security.dacl[0].flags & 0x3, 0x3) << "inherited by files and subfolders";
  EXPECT_TRUE(CreateSharedDataDir(hand.get())) << "an existing folder counts as success";
}

TEST_F(FoldersTest, SecuringSkipsLinksAndHardLinkedFiles) {
  HandContext hand(AddPrinter(u"Laser"));
  // The folder is made before the files and links are put in, so any security found on them later
  // comes from the SecureSettingsStore call.
  ASSERT_TRUE(CreateSharedDataDir(hand.get()));
  WriteHostFile("C:\\_korv\\QV7LW170.ini", "[S]\r\n");
  WriteHostFile("C:\\Windows\\system32\\important.dll", "x");
  ASSERT_EQ(symlink(Host("C:\\Windows\\system32\\important.dll").c_str(), Host("C:\\_korv\\link.dll").c_str()), 0);
  WriteHostFile("C:\\Windows\\win.ini", "y");
  // A hard link is a second name for the same file and has no target to look up. Permissions
  // belong to the file and not to a name, so securing "hard.ini" would change "win.ini" in the
  // Windows folder.
  ASSERT_EQ(link(Host("C:\\Windows\\win.ini").c_str(), Host("C:\\_korv\\hard.ini").c_str()), 0);
  EXPECT_TRUE(SecureSettingsStore(hand.get()));
  korvsetup::FileSecurity security;
  ASSERT_TRUE(korvsetup::GetFileSecurity(u"C:\\_korv\\QV7LW170.ini", &security));
  // This plain file shows that the pass did reach the folder's contents; without it the two FALSE
  // checks below would also hold for a call that did nothing.
  EXPECT_TRUE(security.recorded);
  ASSERT_TRUE(korvsetup::GetFileSecurity(u"C:\\Windows\\system32\\important.dll", &security));
  EXPECT_FALSE(security.recorded) << "the link's target is never re-secured";
  ASSERT_TRUE(korvsetup::GetFileSecurity(u"C:\\Windows\\win.ini", &security));
  EXPECT_FALSE(security.recorded) << "a file with another name elsewhere is left alone";
}

TEST_F(FoldersTest, RemovingTheDefaultFolderRemovesLinksNotTargets) {
  WriteHostFile("C:\\_korv\\a.ini", "a");
  WriteHostFile("C:\\_korv\\sub\\deeper\\b.ini", "b");
  WriteHostFile("C:\\keep\\precious.txt", "p");
  // The link to a folder sits two levels down, so the recursive removal meets it on its way. Going
  // through it would empty "C:\keep"; the link itself has to be removed instead.
  ASSERT_EQ(symlink(Host("C:\\keep").c_str(), Host("C:\\_korv\\sub\\junction").c_str()), 0);
  ASSERT_EQ(symlink(Host("C:\\keep\\precious.txt").c_str(), Host("C:\\_korv\\file.lnk").c_str()), 0);
  // A read-only file must not stop the removal, as one file left behind would keep the folder from
  // being deleted.
  SetFileAttributesW(u"C:\\_korv\\a.ini", FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(RemoveDefaultSharedDataDir());
  EXPECT_FALSE(std::filesystem::exists(Host("C:\\_korv")));
  EXPECT_TRUE(std::filesystem::exists(Host("C:\\keep\\precious.txt")));
  EXPECT_FALSE(RemoveDefaultSharedDataDir()) << "nothing left to remove";
}

TEST_F(FoldersTest, WriteKeepingTheFileTime) {
  LPCWSTR file = u"C:\\Windows\\system32\\KORV.ini";
  WriteHostFile("C:\\Windows\\system32\\KORV.ini", "[Laser]\r\nDrvInstSet=1\r\n");
  HANDLE handle = CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // A fixed time in the past, so that a write which failed to put the time back would leave a
  // clearly different value.
  FILETIME old = {0x12345678, 0x01D00000};
  ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &old));
  CloseHandle(handle);
  // The null value deletes the key, which changes the file's content and would normally renew its
  // write time.
  EXPECT_TRUE(WriteIniStringKeepTime(u"Laser", u"DrvInstSet", nullptr, file, 1));
  handle = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  FILETIME now{};
  ASSERT_TRUE(GetFileTime(handle, nullptr, nullptr, &now));
  CloseHandle(handle);
  // Both halves are compared, since together they make up one 64-bit time.
  EXPECT_EQ(now.dwLowDateTime, old.dwLowDateTime);
  EXPECT_EQ(now.dwHighDateTime, old.dwHighDateTime);
  // The file held 1 for this key, so getting the default 9 shows that the write took place and
  // that the unchanged time is not due to an untouched file.
  EXPECT_EQ(ReadIniInt(u"Laser", u"DrvInstSet", 9, file), 9u) << "the key was deleted";
  EXPECT_FALSE(WriteIniStringKeepTime(u"Laser", u"K", u"v", file, 2)) << "other modes write nothing";
  EXPECT_FALSE(WriteIniStringKeepTime(u"Laser", u"K", u"v", u"Q:\\no\\such\\dir\\f.ini", 1));
}
