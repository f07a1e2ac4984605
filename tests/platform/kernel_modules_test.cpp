// Modules and resource strings: loading by Windows path and by bare name, the errors of
// a missing file and a missing export, reference counts, built-in modules, module file
// names, resource libraries and LoadStringW's documented buffer rules.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "temp_machine.h"

namespace {

namespace fs = std::filesystem;

// Fixture for tests that put files on the temporary machine and then reach them through Windows
// paths. Both helpers take a path below the machine root and let HostPath turn it into a host
// path, so "drives/c/drv/x.dll" is what the tests load as C:\drv\x.dll.
class ModuleTest : public MachineTest {
 protected:
  // Writes a file at a path below the machine root ("drives/c/...").
  void WriteFile(const std::string &relative, const std::string &content) {
    // The parent folders come first because ofstream does not create them, and a failed open here
    // would pass silently.
    fs::path p = machine_.HostPath(relative);
    fs::create_directories(p.parent_path());
    // Binary mode keeps the bytes as given. The temporary stream closes at the end of the
    // statement, so the content is complete on disk before a test loads it.
    std::ofstream(p, std::ios::binary) << content;
  }
  // Copies a real shared library to the given place. The caller picks the file name and its case,
  // which lets tests install HELLO.DLL and ask for hello.dll.
  void InstallHello(const std::string &relative) {
    fs::path p = machine_.HostPath(relative);
    fs::create_directories(p.parent_path());
    fs::copy_file(BuildPath("lib/libhello_module.so"), p, fs::copy_options::overwrite_existing);
  }
};

// A library with a DllMain that logs each call (and refuses the attach when its file name
// holds "refuse"), installed in the driver folder.
class DllMainTest : public ModuleTest {
 protected:
  // Both files are copies of one library, so the name alone decides whether the attach is refused.
  // The log path has to be in the environment before the first load, since the attach is logged
  // during that load.
  void SetUp() override {
    log_ = machine_.HostPath("dllmain.log");
    setenv("KORV_DLLMAIN_LOG", log_.c_str(), 1);
    for (const char *name : {"ui.dll", "refuse.dll"}) {
      fs::path p = machine_.HostPath(std::string("drives/c/drv/") + name);
      fs::create_directories(p.parent_path());
      fs::copy_file(BuildPath("lib/libdllmain_module.so"), p, fs::copy_options::overwrite_existing);
    }
  }
  // The environment belongs to the whole process, so the variable is removed before another test
  // can log to this machine's path.
  void TearDown() override { unsetenv("KORV_DLLMAIN_LOG"); }
  // The calls logged so far, one word each ("attach", "detach").
  std::string Calls() {
    // The log holds pairs of a call and a handle. The handles are read only to step over them, so
    // "attach 0x10" and "detach 0x10" give "attach detach". A log that does not exist yet gives an
    // empty string.
    std::ifstream in(log_);
    std::string word, handle, out;
    while (in >> word >> handle) out += (out.empty() ? "" : " ") + word;
    return out;
  }
  std::string log_;
};

TEST_F(ModuleTest, MissingFileGivesModNotFound) {
  // A full path, a bare name and a network path take different ways through the lookup but have to
  // end in the same error.
  for (LPCWSTR name : {u"C:\\Windows\\system32\\NOPE.DLL", u"nope.dll", u"\\\\SRV01\\share\\x.dll"}) {
    // Clearing the error first proves that the failing call set it, not an earlier round.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  }
}

TEST_F(ModuleTest, ExportIsFoundAndCalledAndAMissingOneGivesProcNotFound) {
  // The installed name and the requested path differ in case, so the load succeeds only if the
  // lookup ignores case even on a host whose file names are case sensitive.
  InstallHello("drives/c/Windows/system32/HELLO.DLL");
  HMODULE m = LoadLibraryW(u"C:\\Windows\\System32\\hello.dll");
  ASSERT_NE(m, nullptr) << GetLastError();
  // GetProcAddress knows no signature. The cast has to match the exported function, or the call
  // below is undefined.
  auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(m, "HelloAdd"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(40, 2), 42);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(m, "HelloMissing"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(m));
}

TEST_F(ModuleTest, OneFileLoadedTwiceIsOneModuleUntilTheLastFree) {
  InstallHello("drives/c/Windows/system32/HELLO.DLL");
  // Two loads by different spellings must give one handle and two references, so the module stays
  // until the second free.
  HMODULE byPath = LoadLibraryW(u"C:\\WINDOWS\\SYSTEM32\\HELLO.DLL");
  HMODULE byName = LoadLibraryW(u"Hello");  // bare name, ".dll" added, found in system32
  ASSERT_NE(byPath, nullptr);
  EXPECT_EQ(byName, byPath);
  EXPECT_EQ(GetModuleHandleW(u"HELLO.dll"), byPath);
  // The counter lives in the library. Getting 1 and then 2 across the first free shows that the
  // same image stayed loaded and was not loaded afresh. The pointer is not called after the last
  // free, when its code may be gone.
  auto count = reinterpret_cast<int (*)()>(GetProcAddress(byName, "HelloCount"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(FreeLibrary(byName));
  EXPECT_EQ(count(), 2) << "still loaded after one of two frees";
  EXPECT_TRUE(FreeLibrary(byPath));
  EXPECT_EQ(GetModuleHandleW(u"hello.dll"), nullptr);
  // The handle has no reference left, so a third free is an error and not a silent success.
  EXPECT_FALSE(FreeLibrary(byPath));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ModuleTest, AFileThatIsNoModuleIsRefused) {
  // The file exists and starts with the letters of a Windows executable, so the expected error is
  // the one for a bad format, not the one for a missing module.
  WriteFile("drives/c/Windows/system32/junk.dll", "MZ not a library here");
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"junk.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
}

TEST_F(ModuleTest, BuiltinModulesAnswerToTheirNameInAnyCase) {
  HMODULE bare = LoadLibraryW(u"Shell32.DLL");
  // Case, folder and a missing extension make no difference: both spellings lead to the one
  // built-in module.
  HMODULE full = LoadLibraryW(u"c:\\windows\\system32\\SHELL32");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(full, bare);
  // A built-in module hands out the address of the function linked into this program, so a call
  // through the pointer and a direct call run the same code.
  EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(bare, "SHGetFolderPathW")),
            reinterpret_cast<void *>(&SHGetFolderPathW));
  SetLastError(0);
  // The function is known to the platform but belongs to a different module. The lookup must stay
  // within the module asked.
  EXPECT_EQ(GetProcAddress(bare, "CoTaskMemAlloc"), nullptr) << "another built-in module's export";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // Only in the system folder: elsewhere the name is a plain file.
  EXPECT_EQ(LoadLibraryW(u"C:\\Other\\shell32.dll"), nullptr);
  // The error still held the missing-export value from above, so seeing the missing-module value
  // shows that this load set it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // One free for each of the two successful loads.
  FreeLibrary(full);
  FreeLibrary(bare);
}

// A module of the test program put at a machine path: found there before any file, its
// exports asked of the lookup, gone again once taken away.
int g_answer = 41;
// Compares the text, not the pointers, and needs a non-null name. The result is the address of a
// variable, which is enough because the test compares it and does not call it.
void *LookUpAnswer(const char *name) { return std::string(name) == "Answer" ? &g_answer : nullptr; }

TEST_F(ModuleTest, TestModuleAnswersAtItsPathUntilTakenAway) {
  const char16_t path[] = u"C:\\Drivers\\Plug.DLL";
  // A file that cannot be loaded lies at the same path. The first load can therefore succeed only
  // through the registration, and the later one fails with a format error once the registration is
  // gone.
  WriteFile("drives/c/Drivers/Plug.DLL", "not a module");
  KorvRegisterTestModule(path, LookUpAnswer);
  HMODULE module = LoadLibraryW(u"c:\\drivers\\plug.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(module, "Answer")), &g_answer);
  EXPECT_EQ(GetProcAddress(module, "Other"), nullptr);
  EXPECT_EQ(GetModuleHandleW(path), module);
  FreeLibrary(module);
  EXPECT_EQ(GetModuleHandleW(path), nullptr) << "freed with its last reference";
  // A null lookup takes the registration away. The path and the file stay, so the next load
  // reaches the file.
  KorvRegisterTestModule(path, nullptr);
  EXPECT_EQ(LoadLibraryW(path), nullptr) << "the file there is no module";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
}

TEST_F(ModuleTest, ModuleFileNameIsTheWindowsPathAndIsCutWithATerminator) {
  InstallHello("drives/c/Drivers/x64/HELLO.DLL");
  HMODULE m = LoadLibraryW(u"C:\\Drivers\\x64\\HELLO.DLL");
  ASSERT_NE(m, nullptr);
  WCHAR buf[MAX_PATH];
  // The path has 24 characters, and that is the expected result: the terminator is not counted.
  const std::u16string want = u"C:\\Drivers\\x64\\HELLO.DLL";
  EXPECT_EQ(GetModuleFileNameW(m, buf, MAX_PATH), want.size());
  EXPECT_EQ(std::u16string(buf), want);
  SetLastError(0);
  // A buffer of 5 holds the four characters C:\D and a terminator. The result is the buffer size,
  // 5, not the 4 characters copied, and the error tells a cut name from one that fits.
  EXPECT_EQ(GetModuleFileNameW(m, buf, 5), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(buf), u"C:\\D");
  // A null module stands for the program itself, whose path the test can choose.
  KorvSetProcessImagePath(u"C:\\Windows\\splwow64.exe");
  ASSERT_GT(GetModuleFileNameW(nullptr, buf, MAX_PATH), 0u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows\\splwow64.exe");
  // The image path is set for the process, so the test clears it again before others run.
  KorvSetProcessImagePath(nullptr);
  FreeLibrary(m);
}

// ---- Resource libraries ----

const char kStrings[] =
    "KORVRES 1\r\n"
    "# the language library of a test\n"
    "STRING 29 Tray\n"
    "STRING 153   mm\n"
    "STRING 15000 Line one\\nline two\\ttab \\\\ done\n"
    "STRING 50017 \\x0020lead blank \xE6\x97\xA5\\x65E5\n"
    "\n"
    "VERSIONINFO 1 reserved for later kinds\n";

// The sample text mixes both line endings and holds a comment, a blank line and a line of another
// kind, none of which may stop the load. Blanks before a text are dropped, so "153   mm" gives
// "mm", and a wanted leading blank has to be written as an escape.
TEST_F(ModuleTest, ResourceLibraryLoadsAndGivesItsStrings) {
  WriteFile("drives/c/drv/KORVus.DLL", kStrings);
  HMODULE res = LoadLibraryExW(u"C:\\drv\\korvus.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(res, nullptr) << GetLastError();
  // This second load adds a reference, which is why the test frees the handle twice at its end.
  EXPECT_EQ(LoadLibraryW(u"C:\\drv\\korvus.dll"), res) << "a resource library is data either way";
  struct Case {
    UINT id;
    std::u16string text;
  } cases[] = {
      {29, u"Tray"},
      {153, u"mm"},
      {15000, u"Line one\nline two\ttab \\ done"},
      {50017, u" lead blank \x65E5\x65E5"},
  };
  for (const Case &c : cases) {
    WCHAR buf[64];
    // The result counts UTF-16 units without the terminator: 4 for id 29, and 28 for id 15000,
    // where each escape has become one character. In id 50017 the three UTF-8 bytes and the hex
    // escape both give U+65E5, so it counts 14.
    EXPECT_EQ(LoadStringW(res, c.id, buf, 64), static_cast<int>(c.text.size())) << c.id;
    EXPECT_EQ(std::u16string(buf), c.text) << c.id;
  }
  EXPECT_EQ(GetProcAddress(res, "HelloAdd"), nullptr);
  FreeLibrary(res);
  FreeLibrary(res);
}

TEST_F(ModuleTest, LoadStringFollowsTheDocumentedBufferRules) {
  WriteFile("drives/c/drv/strings.dll", kStrings);
  HMODULE res = LoadLibraryW(u"C:\\drv\\strings.dll");
  ASSERT_NE(res, nullptr);
  WCHAR buf[8];
  // Truncation: size-1 characters and a terminator.
  EXPECT_EQ(LoadStringW(res, 15000, buf, 5), 4);
  // With room for 5, the 28-character text is cut to these 4 characters.
  EXPECT_EQ(std::u16string(buf), u"Line");
  // A missing id: 0 and an empty buffer.
  buf[0] = u'X';
  // The X put in before makes the next check meaningful: the call itself has to write the
  // terminator even when it finds nothing.
  EXPECT_EQ(LoadStringW(res, 4242, buf, 8), 0);
  EXPECT_EQ(buf[0], 0);
  // Size 0: a read-only pointer to the string itself.
  LPCWSTR direct = nullptr;
  // With size 0 the buffer argument is really the address of a pointer, hence the cast. The call
  // stores where the text lies and returns its length, 4.
  EXPECT_EQ(LoadStringW(res, 29, reinterpret_cast<LPWSTR>(&direct), 0), 4);
  ASSERT_NE(direct, nullptr);
  // The length is passed because text reached this way need not end in a terminator. It is read
  // before FreeLibrary, since it belongs to the module.
  EXPECT_EQ(std::u16string(direct, 4), u"Tray");
  // A module without resources and a foreign handle give empty texts too.
  buf[0] = u'X';
  EXPECT_EQ(LoadStringW(nullptr, 29, buf, 8), 0);
  EXPECT_EQ(buf[0], 0);
  buf[0] = u'X';
  // The address of a local array is readable memory but was never returned by a load, so it must
  // not be taken for a module.
  EXPECT_EQ(LoadStringW(reinterpret_cast<HINSTANCE>(buf), 29, buf, 8), 0);
  EXPECT_EQ(buf[0], 0);
  FreeLibrary(res);
}

TEST_F(ModuleTest, MalformedResourceLibrariesAreRefused) {
  // Each text breaks one rule. The id 70000, for example, is above 65535 and does not fit the 16
  // bits of a resource id.
  const char *bad[] = {
      "KORVRES 1\nSTRING x text\n",             // id not a number
      "KORVRES 1\nSTRING 70000 text\n",         // id out of range
      "KORVRES 1\nSTRING 5 a\nSTRING 5 b\n",    // id twice
      "KORVRES 1\nSTRING 5 bad \\q escape\n",   // unknown escape
      "KORVRES 1\nSTRING 5 short \\x12\n",      // cut hex escape
      "KORVRES 1\nSTRING 5 ends in \\\n",       // lone backslash
      "KORVRES 2\nSTRING 5 text\n",             // unknown version
  };
  for (const char *text : bad) {
    // Each round rewrites the same path. That works because a refused load leaves no module behind
    // that could answer for the next text.
    WriteFile("drives/c/drv/bad.dll", text);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"C:\\drv\\bad.dll"), nullptr) << text;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT)) << text;
  }
}

TEST_F(DllMainTest, AttachOnceAtTheFirstLoadAndDetachBeforeTheLastFreeReturns) {
  HMODULE first = LoadLibraryW(u"C:\\drv\\ui.dll");
  ASSERT_NE(first, nullptr) << GetLastError();
  EXPECT_EQ(Calls(), "attach");
  // A different case and the ANSI function still reach the module already loaded. With the first
  // load this makes three references.
  HMODULE again = LoadLibraryExW(u"c:\\DRV\\UI.DLL", nullptr, 0);
  HMODULE ansi = LoadLibraryA("C:\\drv\\ui.dll");
  EXPECT_EQ(again, first);
  EXPECT_EQ(ansi, first);
  EXPECT_EQ(Calls(), "attach") << "a module loaded again is not attached again";
  // The handle DllMain got is the module's handle.
  std::ifstream in(log_);
  std::string word, handle;
  in >> word >> handle;
  std::ostringstream expected;
  // The handle is compared as text, so it is printed as a void pointer, the form expected in the
  // log.
  expected << static_cast<void *>(first);
  EXPECT_EQ(handle, expected.str());
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_TRUE(FreeLibrary(ansi));
  // Two of three references are gone, and no detach may be logged yet.
  EXPECT_EQ(Calls(), "attach");
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(Calls(), "attach detach") << "the last free detaches before it returns";
  EXPECT_EQ(GetModuleHandleW(u"ui.dll"), nullptr);
  // Loaded as data it is not run.
  HMODULE data = LoadLibraryExW(u"C:\\drv\\ui.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // A data load still succeeds and gives a handle, but neither it nor its free may add a word to
  // the log.
  ASSERT_NE(data, nullptr);
  FreeLibrary(data);
  EXPECT_EQ(Calls(), "attach detach");
}

TEST_F(DllMainTest, AnAttachThatAnswersFalseFailsTheLoadWithDllInitFailed) {
  // The second round shows that a refusal is not remembered: the library is loaded and asked
  // again, with the same result.
  for (int round = 0; round < 2; ++round) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"C:\\drv\\refuse.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    EXPECT_EQ(GetModuleHandleW(u"refuse.dll"), nullptr) << "the refused library is unloaded";
  }
  EXPECT_EQ(Calls(), "attach attach") << "each load tries again; a refused attach gets no detach";
  HMODULE hello = nullptr;
  InstallHello("drives/c/drv/hello.dll");
  hello = LoadLibraryW(u"C:\\drv\\hello.dll");
  EXPECT_NE(hello, nullptr) << "a library without DllMain loads as before";
  FreeLibrary(hello);
}

TEST_F(DllMainTest, ALibraryStillLoadedAtExitIsDetached) {
  // The detach at exit can be seen only from outside, so a child process loads the library and
  // ends. It inherits the log path through the environment.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HMODULE m = LoadLibraryW(u"C:\\drv\\ui.dll");
    // std::exit runs the exit handlers and static destructors, which gives the detach its chance
    // to run. _exit would skip them. Code 3 tells the parent that the load itself failed.
    std::exit(m != nullptr ? 0 : 3);
  }
  int status = 0;
  // The log is read only after the child has ended, when its detach has been written.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Calls(), "attach detach");
}

}  // namespace
