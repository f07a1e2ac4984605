// Paths mapped once and used again: what the host side or another machine changes after a
// path was mapped is seen by the next call, as if every call walked the machine folder.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/windows.h"
#include "platform_test_util.h"
#include "temp_machine.h"

namespace {

namespace fs = std::filesystem;

// The content of a file read through the stand-in, or "error N".
std::string ReadThrough(const char16_t *path) {
  HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "error " + std::to_string(GetLastError());
  char buf[64];
  DWORD n = 0;
  std::string text;
  if (ReadFile(h, buf, sizeof buf, &n, nullptr)) text.assign(buf, n);
  CloseHandle(h);
  return text;
}

// Lets the folders made so far age past the host's timestamp granularity, so that mappings
// into them are kept.
void LetFoldersSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(450)); }

struct HostChangeCase {
  const char *what;
  const char *folder;                                  // below drives/c, made before
  const char *file;                                    // planted in it ("" for none)
  const char16_t *path;                                // what the stand-in is asked for
  std::function<void(const std::string &dir)> change;  // on the host side, after a first call
  const char *expected;                                // what the next read gives
};

TEST(KeptPaths, HostSideChangesAfterAMappingAreSeen) {
  TempMachine machine;
  const std::string outside = machine.root() + "-outside";
  fs::create_directories(outside);
  const HostChangeCase cases[] = {
      {"renamed to another spelling", "c1", "a.ini", u"C:\\c1\\a.ini",
       [](const std::string &d) { fs::rename(d + "/a.ini", d + "/A.INI"); }, "text"},
      {"removed", "c2", "a.ini", u"C:\\c2\\A.ini", [](const std::string &d) { fs::remove(d + "/a.ini"); },
       "error 2"},
      {"made under another spelling after a miss", "c3", "", u"C:\\c3\\new.ini",
       [](const std::string &d) { WriteHost(d + "/NEW.INI", "text"); }, "text"},
      {"replaced by another file", "c4", "a.ini", u"C:\\C4\\a.ini",
       [](const std::string &d) {
         WriteHost(d + "/b.ini", "other");
         fs::rename(d + "/b.ini", d + "/a.ini");
       },
       "other"},
      {"folder moved out of the machine and linked back", "c5", "a.ini", u"C:\\c5\\a.ini",
       [&outside](const std::string &d) {
         fs::rename(d, outside + "/c5");
         fs::create_directory_symlink(outside + "/c5", d);
       },
       "error 5"},
      {"folder removed and made again", "c6/sub", "a.ini", u"C:\\c6\\SUB\\a.ini",
       [](const std::string &d) {
         fs::remove_all(d);
         fs::create_directories(d);
         WriteHost(d + "/A.ini", "again");
       },
       "again"},
  };
  for (const HostChangeCase &c : cases) {
    const std::string dir = machine.HostPath(std::string("drives/c/") + c.folder);
    fs::create_directories(dir);
    if (c.file[0] != 0) WriteHost(dir + "/" + c.file, "text");
  }
  LetFoldersSettle();
  for (const HostChangeCase &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = machine.HostPath(std::string("drives/c/") + c.folder);
    // Twice, so that the second call is served by what the first one kept.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(ReadThrough(c.path), c.file[0] != 0 ? "text" : "error 2");
    c.change(dir);
    EXPECT_EQ(ReadThrough(c.path), c.expected);
  }
  fs::remove_all(outside);
}

// The same Windows path in another machine is that machine's file, and a store folder the
// host removed is made again when the stand-in next needs it.
TEST(KeptPaths, EachMachineMapsItsOwnFolders) {
  TempMachine first;
  fs::create_directories(first.HostPath("drives/c/data"));
  WriteHost(first.HostPath("drives/c/data/a.ini"), "first");
  LetFoldersSettle();
  EXPECT_EQ(ReadThrough(u"C:\\data\\a.ini"), "first");
  EXPECT_EQ(ReadThrough(u"C:\\data\\a.ini"), "first");
  {
    TempMachine second;  // KORV_MACHINE names the second machine while it lives
    fs::create_directories(second.HostPath("drives/c/data"));
    WriteHost(second.HostPath("drives/c/data/A.INI"), "second");
    fs::rename(second.HostPath("drives/c/data"), second.HostPath("drives/c/DATA"));
    EXPECT_EQ(ReadThrough(u"C:\\data\\a.ini"), "second");
  }
  EXPECT_EQ(ReadThrough(u"C:\\data\\a.ini"), "first");

  // A stored attribute needs the side store's folder, which the host has removed meanwhile.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\data\\a.ini", FILE_ATTRIBUTE_HIDDEN));
  fs::remove_all(first.HostPath("attrs"));
  EXPECT_EQ(GetFileAttributesW(u"C:\\data\\a.ini"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(SetFileAttributesW(u"C:\\data\\a.ini", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(u"C:\\data\\a.ini"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

// A library missing from a settled folder is found once the host puts it there.
TEST(KeptPaths, ALibraryMissingOnceLoadsWhenItArrives) {
  TempMachine machine;
  const std::string dir = machine.HostPath("drives/c/libs");
  fs::create_directories(dir);
  LetFoldersSettle();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(LoadLibraryW(u"C:\\libs\\Later.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  }
  fs::copy_file(BuildPath("lib/libhello_module.so"), dir + "/LATER.DLL");
  HMODULE module = LoadLibraryW(u"C:\\libs\\Later.dll");
  EXPECT_NE(module, nullptr);
  if (module != nullptr) FreeLibrary(module);
}

}  // namespace

// The machine variable is read as it is at each call: set again, changed in place in the
// string given to putenv, moved by a variable unset before it, or unset itself.
TEST(KeptPaths, TheMachineVariableIsReadAsItIsAtEachCall) {
  TempMachine first;
  TempMachine second;  // the variable names the second machine now
  fs::create_directories(first.HostPath("drives/c/data"));
  fs::create_directories(second.HostPath("drives/c/data"));
  WriteHost(first.HostPath("drives/c/data/a.ini"), "first");
  WriteHost(second.HostPath("drives/c/data/a.ini"), "second");
  const std::string kept = std::getenv("KORV_MACHINE");

  setenv("KORV_MACHINE", first.root().c_str(), 1);
  EXPECT_EQ(ReadThrough(u"C:\\data\\a.ini"), "first");
  EXPECT_EQ(ReadThrough(u"C:\\data\\a.ini"), "first");
  setenv("KORV_MACHINE", second.root().c_str(), 1);
  EXPECT_EQ(ReadThrough(u"C:\\data\\a.ini"), "second") << "set again";

  // A variable before it is unset: the entries after it move down.
  unsetenv("KORV_MACHINE");
  setenv("KORV_KEPT_PATHS_BEFORE", "1", 1);
  setenv("KORV_MACHINE", first.root().c_str(), 1);
  EXPECT_EQ(ReadThrough(u"C:\\data\\a.ini"), "first");
  unsetenv("KORV_KEPT_PATHS_BEFORE");
  EXPECT_EQ(ReadThrough(u"C:\\data\\a.ini"), "first") << "moved";
  setenv("KORV_MACHINE", second.root().c_str(), 1);
  EXPECT_EQ(ReadThrough(u"C:\\data\\a.ini"), "second") << "set again after the move";

  // The string given to putenv is the entry itself: a change to it is seen.
  static char entry[4096];
  std::snprintf(entry, sizeof entry, "KORV_MACHINE=%s", first.root().c_str());
  putenv(entry);
  EXPECT_EQ(ReadThrough(u"C:\\data\\a.ini"), "first");
  std::snprintf(entry, sizeof entry, "KORV_MACHINE=%s", second.root().c_str());
  EXPECT_EQ(ReadThrough(u"C:\\data\\a.ini"), "second") << "changed in place";

  unsetenv("KORV_MACHINE");
  EXPECT_NE(ReadThrough(u"C:\\data\\a.ini"), "second") << "unset";
  setenv("KORV_MACHINE", kept.c_str(), 1);
}
