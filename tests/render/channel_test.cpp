// The output channel's paths: the driver directory put on the process PATH, the spool
// module's path, the Windows-folder paths, and the name list a filter is opened with.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "channel.h"
#include "devicelink/plugin_registry.h"
#include "page_stream.h"
#include "pagestream/pagestream.h"
#include "records.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/gdi_engine.h"
#include "printer_fixture.h"

namespace korvtest {
namespace {

// No trailing backslash: SpoolDllPath returns it in this form for FALSE, appends it to PATH in
// this form, and puts a backslash and the module name after it for TRUE.
const char16_t kDriverDir[] = u"C:\\Windows\\system32\\spool\\drivers\\x64\\3";

// Holds what SpoolDllPath reads: an open printer, a pool and a zeroed PDEV with a spool module
// name. pdev_.printer stays null here; tests that bind a channel must set it themselves.
class ChannelPathTest : public SamplePrinterTest {
 protected:
  void SetUp() override {
    SamplePrinterTest::SetUp();
    printer_handle_ = Open(printer_);
    ASSERT_NE(printer_handle_, nullptr);
    pool_ = PoolCreate();
    ASSERT_NE(pool_, nullptr);
    // Zeroing comes before the pool and the name are stored, or it would wipe them. Later code
    // relies on the null channel module, plugin list and name list it leaves.
    std::memset(&pdev_, 0, sizeof pdev_);
    pdev_.pool = pool_;
    // sizeof of the literal counts its terminator: 13 characters of 2 bytes, so 26 bytes are
    // copied and the name ends in a null.
    std::memcpy(pdev_.spoolModuleName, u"QV7RS124.DLL", sizeof(u"QV7RS124.DLL"));
  }
  void TearDown() override {
    PoolDestroy(pool_);
    SamplePrinterTest::TearDown();
  }
  // Reads PATH back after a call. A deleted PATH and an empty one both come back as an empty
  // string, so the tests can't tell these two apart through it.
  static std::u16string Path() {
    static char16_t buffer[8192];
    DWORD n = GetEnvironmentVariableW(u"PATH", buffer, 8192);
    // When the value fits, n is its length without the terminator; when it doesn't, n is the size
    // needed, 8192 or more, and the buffer can't be used. The result is then empty.
    return std::u16string(buffer, n < 8192 ? n : 0);
  }
  HANDLE printer_handle_ = nullptr;
  PdevPool *pool_ = nullptr;
  Pdev pdev_;
};

// Runs two calls per starting PATH: the first, for the directory, may append it, and the second,
// for the full module path, must leave PATH as it is. An empty or deleted PATH still gets the
// separator, so the result starts with a semicolon.
TEST_F(ChannelPathTest, DriverDirectoryGoesOnPathOnce) {
  const std::u16string dir(kDriverDir);
  struct Case {
    const char16_t *path;  // none: PATH deleted
    std::u16string after;
  };
  // The directory stands between two others, so it has to be found inside the list and not just at
  // its end; PATH must then stay unchanged.
  const std::u16string holding = u"C:\\Tools;" + dir + u";C:\\Other";
  const Case cases[] = {
      {u"", u";" + dir},
      {nullptr, u";" + dir},
      {u"C:\\Windows", u"C:\\Windows;" + dir},
      {holding.c_str(), holding},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(SetEnvironmentVariableW(u"PATH", c.path));
    WCHAR buffer[SPOOL_PATH_CHARS];
    // The last argument picks the answer: FALSE gives the driver directory, TRUE the directory
    // with the spool module's name behind it. Both forms put the directory on PATH.
    ASSERT_TRUE(SpoolDllPath(&pdev_, printer_handle_, buffer, FALSE));
    EXPECT_EQ(std::u16string(buffer), dir);
    EXPECT_EQ(Path(), c.after);
    ASSERT_TRUE(SpoolDllPath(&pdev_, printer_handle_, buffer, TRUE));
    EXPECT_EQ(std::u16string(buffer), dir + u"\\QV7RS124.DLL");
    EXPECT_EQ(Path(), c.after);  // the second call finds it there
  }
}

// The joined value is 4090 + 1 + 39 = 4130 characters, which Path() can still read back whole in
// its 8192-character buffer.
TEST_F(ChannelPathTest, LongPathTakesAPoolBlock) {
  std::u16string longPath(4090, u'x');
  ASSERT_TRUE(SetEnvironmentVariableW(u"PATH", longPath.c_str()));
  WCHAR buffer[SPOOL_PATH_CHARS];
  ASSERT_TRUE(SpoolDllPath(&pdev_, printer_handle_, buffer, FALSE));
  EXPECT_EQ(Path(), longPath + u";" + kDriverDir);
  EXPECT_EQ(pool_->newest, nullptr);  // its blocks are given back
}

// The directory alone doesn't need the module name, so an empty name fails just the full path.
// Without a printer handle even the directory can't be found.
TEST_F(ChannelPathTest, NoSpoolModuleNameGivesNoPath) {
  pdev_.spoolModuleName[0] = 0;
  WCHAR buffer[SPOOL_PATH_CHARS];
  EXPECT_TRUE(SpoolDllPath(&pdev_, printer_handle_, buffer, FALSE));
  EXPECT_FALSE(SpoolDllPath(&pdev_, printer_handle_, buffer, TRUE));
  EXPECT_FALSE(SpoolDllPath(&pdev_, nullptr, buffer, FALSE));
}

// With the 40-character folder, a 200-character file name makes a path of 240, which is accepted;
// 201 makes 241, which is refused and must leave PATH alone.
TEST_F(ChannelPathTest, ADriverPathPast240CharactersGivesNoDirectory) {
  // The driver folder "C:\\Windows\\system32\\spool\\drivers\\x64\\3\\" is 40 characters.
  struct Case {
    size_t fileChars;
    bool found;
  };
  const Case cases[] = {{200, true}, {201, false}};
  for (const Case &c : cases) {
    // Four characters go to ".DLL", so 200 means 196 letters and the extension.
    const std::u16string file = std::u16string(c.fileChars - 4, u'd') + u".DLL";
    // The last digit of the length sets the printers apart: "Long 0" for 200 and "Long 1" for 201,
    // so that each case opens the driver path it installed.
    const std::u16string printer = u"Long " + std::u16string(1, static_cast<char16_t>(u'0' + c.fileChars % 10));
    std::string error;
    ASSERT_TRUE(korvengine::InstallDriverPrinter(BuildPath("lib/libhello_module.so"), file, printer, &error)) << error;
    // ChannelBind takes no printer argument, so the handle has to be in the PDEV before the
    // refused case binds below.
    pdev_.printer = Open(printer);
    ASSERT_NE(pdev_.printer, nullptr);
    // PATH is set anew in each round, because the accepted case appends the directory to it.
    ASSERT_TRUE(SetEnvironmentVariableW(u"PATH", u"C:\\Windows"));
    WCHAR buffer[SPOOL_PATH_CHARS] = {};
    EXPECT_EQ(SpoolDllPath(&pdev_, pdev_.printer, buffer, TRUE) != FALSE, c.found) << c.fileChars;
    EXPECT_EQ(Path(), c.found ? u"C:\\Windows;" + std::u16string(kDriverDir) : u"C:\\Windows") << c.fileChars;
    if (!c.found) {
      // The log is emptied first, so that an empty list afterwards shows that this bind failed
      // before it called the spool module.
      korvengine::ClearCapture();
      EXPECT_FALSE(ChannelBind(&pdev_, 1));
      EXPECT_EQ(pdev_.stream.channel.module, nullptr);
      EXPECT_TRUE(korvengine::CapturedCalls().empty());
    }
    // Holds for both outcomes: the refused path must give its pool blocks back as well.
    EXPECT_EQ(pool_->newest, nullptr);
  }
}

// The size passed is in characters and includes the terminator. The full path has 23, so 24 is
// just enough and 23 fails.
TEST(ChannelWindowsPath, FitsOrIsEmpty) {
  const std::u16string full = u"C:\\Windows\\splwow64.exe";
  WCHAR buffer[64];
  ASSERT_TRUE(GetWindowsPath(buffer, 64, u"splwow64.exe"));
  EXPECT_EQ(std::u16string(buffer), full);
  const DWORD need = static_cast<DWORD>(full.size() + 1);
  EXPECT_TRUE(GetWindowsPath(buffer, need, u"splwow64.exe"));
  // The buffer still holds the path of the successful call; the mark makes sure that the zero seen
  // below was written by the failing call.
  buffer[0] = u'?';
  EXPECT_FALSE(GetWindowsPath(buffer, need - 1, u"splwow64.exe"));
  EXPECT_EQ(buffer[0], 0);
}

// Builds the list from plugin entries in their order. An entry without an install path takes no
// slot, so three entries with one such entry give the same list as two.
TEST(ChannelNameList, InstallPathsThenSpoolModuleThenNull) {
  char a[] = "A", b[] = "B", pathA[] = "C:\\F\\a.dll", pathB[] = "C:\\F\\b.dll";
  PluginEntry ea{a, nullptr, pathA, 0, 0}, en{b, nullptr, nullptr, 0, 0}, eb{b, nullptr, pathB, 1, 0};
  struct Case {
    std::vector<PluginEntry *> entries;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{&ea, &eb}, {"C:\\F\\a.dll", "C:\\F\\b.dll", "D:\\QV7RS124.DLL"}},
      {{&ea, &en, &eb}, {"C:\\F\\a.dll", "C:\\F\\b.dll", "D:\\QV7RS124.DLL"}},
      {{&en}, {"D:\\QV7RS124.DLL"}},
  };
  for (const Case &c : cases) {
    // The case is const, while PluginList wants a changeable array of pointers, so the entries are
    // copied for the call. The copy has to live as long as plugins is used.
    std::vector<PluginEntry *> entries = c.entries;
    PluginList plugins{static_cast<DWORD>(entries.size()), entries.data()};
    FilterNameList *list = BuildFilterNameList(&plugins, "D:\\QV7RS124.DLL");
    ASSERT_NE(list, nullptr);
    // The count includes the closing null: the entry without a path leaves one name, the spool
    // module, and a count of 2.
    ASSERT_EQ(list->count, c.names.size() + 1);
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(std::string(list->names[i]), c.names[i]);
    EXPECT_EQ(list->names[c.names.size()], nullptr);
    FreeFilterNameList(list);
  }
}


// The channel bound as a document starts: the spool module or the first filter, with the
// calls each gets, from the capture modules of the stand-in engine.
class ChannelBindTest : public ChannelPathTest {
 protected:
  // The capture module goes in before the log is cleared, so that a test starts with an empty log.
  // pdev_.printer is set because the bind hands this handle to the module that starts the
  // document.
  void SetUp() override {
    ChannelPathTest::SetUp();
    ASSERT_TRUE(korvengine::InstallSpoolCapture());
    korvengine::ClearCapture();
    pdev_.printer = printer_handle_;
  }
  void TearDown() override {
    // The channel ends before its lists are freed, since a bound filter still uses the names when
    // it closes. A failed bind or an ended channel leaves the module null, and then there is
    // nothing to end.
    if (pdev_.stream.channel.module != nullptr) ChannelEnd(&pdev_);
    FreePluginList(pdev_.plugins);
    FreeFilterNameList(pdev_.filterNames);
    // The knobs belong to the engine and not to the fixture, so a forced failure would otherwise
    // carry over into the next test.
    korvengine::SetCaptureKnobs(korvengine::CaptureKnobs());
    ChannelPathTest::TearDown();
  }
  static void Register(const std::u16string &id, const char16_t *path) { RegisterFilterPlugin(id, path); }
  // The filters as the PDEV finds them.
  void FindFilters() {
    pdev_.plugins = FindPluginsOfCategory(PLUGIN_CATEGORY_FILTER, "C:\\Windows\\system32\\spool\\drivers\\x64\\3");
    // No list means no filters: the flag follows from the search result, and ChannelBind sets it
    // back to 0 when it drops the list.
    pdev_.filtersPresent = pdev_.plugins != nullptr ? 1 : 0;
  }
  // Turns each captured call into its name followed by its integer arguments, for example
  // "StartDoc 1234 42" for printer handle 1234 and job 42, so that a whole run can be compared at
  // once.
  static std::vector<std::string> Calls() {
    std::vector<std::string> names;
    for (const korvengine::CaptureCall &c : korvengine::CapturedCalls()) {
      std::string line = c.name;
      for (int64_t a : c.args) line += " " + std::to_string(a);
      names.push_back(line);
    }
    return names;
  }
  // The handle as a decimal number, the way Calls() prints an argument.
  static std::string Printer(HANDLE h) { return std::to_string(reinterpret_cast<uintptr_t>(h)); }
};

// Runs the same document twice. With DrvSplStartDocEx not exported the start goes through StartDoc
// instead; the other calls stay the same.
TEST_F(ChannelBindTest, WithoutFiltersTheSpoolModuleStartsTheDocument) {
  for (const char *missing : {"", "DrvSplStartDocEx"}) {
    // The whole log is compared at the end of each round, so the first round's calls must not
    // remain in it.
    korvengine::ClearCapture();
    korvengine::CaptureKnobs knobs;
    knobs.missingExport = missing;
    korvengine::SetCaptureKnobs(knobs);
    ASSERT_TRUE(ChannelBind(&pdev_, 42)) << missing;
    EXPECT_NE(pdev_.stream.channel.handle, nullptr);
    EXPECT_NE(pdev_.stream.channel.splWrite, nullptr);
    ChannelStartPage(&pdev_);
    EXPECT_TRUE(ChannelEndPage(&pdev_));
    ChannelEnd(&pdev_);
    // The null module is what keeps TearDown from ending the channel a second time.
    EXPECT_EQ(pdev_.stream.channel.module, nullptr);
    const std::string start = std::string(missing[0] == 0 ? "StartDocEx " : "StartDoc ") + Printer(printer_handle_);
    EXPECT_EQ(Calls(), (std::vector<std::string>{start + " 42", "StartPage", "EndPage", "EndDoc", "Close"}));
  }
}

// Just the first filter is loaded. The second has no capture module installed, yet its path still
// goes into the names, since passing the data on is left to the first.
TEST_F(ChannelBindTest, FirstFilterGetsEveryNameAndTheSpoolModule) {
  ASSERT_TRUE(korvengine::InstallFilterCapture(u"C:\\Filters\\a.dll"));
  Register(u"COM.TEST.A", u"C:\\Filters\\a.dll");
  Register(u"COM.TEST.B", u"C:\\Filters\\b.dll");
  FindFilters();
  ASSERT_TRUE(ChannelBind(&pdev_, 7));
  ASSERT_NE(pdev_.filterNames, nullptr);
  // Two filters, the spool module and the null make 4, while the filter's Open is logged with 3,
  // the names without the null.
  ASSERT_EQ(pdev_.filterNames->count, 4u);
  EXPECT_EQ(std::string(pdev_.filterNames->names[0]), "C:\\Filters\\a.dll");
  EXPECT_EQ(std::string(pdev_.filterNames->names[1]), "C:\\Filters\\b.dll");
  EXPECT_EQ(std::string(pdev_.filterNames->names[2]), "C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV7RS124.DLL");
  EXPECT_EQ(pdev_.filterNames->names[3], nullptr);
  ChannelStartPage(&pdev_);
  EXPECT_TRUE(ChannelEndPage(&pdev_));
  ChannelEnd(&pdev_);
  // The comparison is exact, so it also shows that ChannelBind itself makes no call to the spool
  // module when a filter is bound.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"GetInterface 256", "Open 3", "StartDoc " + Printer(printer_handle_) + " 7",
                                               "StartPage", "EndPage", "EndDoc", "Close", "DisposeInterface"}));
  EXPECT_NE(pdev_.filterNames, nullptr);  // the lists stay with the PDEV
  EXPECT_EQ(pdev_.filtersPresent, 1u);
}

// A filter whose file loads but which lacks its interface export, answers zero or can't open makes
// the bind fail. There is no fallback to the spool module here, unlike for a file that can't be
// loaded.
TEST_F(ChannelBindTest, AFilterThatCannotBindFailsTheDocument) {
  ASSERT_TRUE(korvengine::InstallFilterCapture(u"C:\\Filters\\a.dll"));
  Register(u"COM.TEST.A", u"C:\\Filters\\a.dll");
  struct Case {
    const char *missing;
    bool answersZero;
    bool openFails;
  };
  const Case cases[] = {{"IKORVGetInterface", false, false}, {"", true, false}, {"", false, true}};
  for (const Case &c : cases) {
    // The lists are searched anew in each round, because the previous one ended with both freed.
    FindFilters();
    korvengine::CaptureKnobs knobs;
    knobs.missingExport = c.missing;
    knobs.getInterfaceFails = c.answersZero;
    if (c.openFails) knobs.failCall = "Open";
    korvengine::SetCaptureKnobs(knobs);
    // Taken after FindFilters, so the count includes the plugin list; a lower count after the bind
    // shows that its blocks were given back.
    const LONG blocks = KorvLiveBlockCount();
    EXPECT_FALSE(ChannelBind(&pdev_, 1)) << c.missing << c.answersZero << c.openFails;
    EXPECT_EQ(pdev_.stream.channel.module, nullptr);
    // A failed Open is left out of these checks: for it the test asserts just the FALSE answer and
    // the null module.
    if (!c.openFails) {
      EXPECT_EQ(pdev_.filtersPresent, 0u);
      EXPECT_EQ(pdev_.plugins, nullptr);
      EXPECT_EQ(pdev_.filterNames, nullptr);
      EXPECT_LT(KorvLiveBlockCount(), blocks);
    }
    FreePluginList(pdev_.plugins);
    FreeFilterNameList(pdev_.filterNames);
    // Cleared after the free, or TearDown would free the same lists again.
    pdev_.plugins = nullptr;
    pdev_.filterNames = nullptr;
  }
}

TEST_F(ChannelBindTest, UnloadableOrPathlessFiltersFallBackToTheSpoolModule) {
  // The first filter's file is not there; then filters without an install path, whose name
  // list holds only the spool module: neither is loaded as a filter.
  for (const char16_t *path : {u"C:\\Filters\\gone.dll", static_cast<const char16_t *>(nullptr)}) {
    korvengine::ClearCapture();
    // The key of the previous round is removed, so that the second round's entry doesn't keep the
    // first round's install path.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\TARVO\\KorvPlugins\\iKORVFilter\\COM.TEST.A");
    Register(u"COM.TEST.A", path);
    FindFilters();
    // The filter counts as present before the bind; the zero afterwards is therefore the work of
    // ChannelBind.
    ASSERT_EQ(pdev_.filtersPresent, 1u);
    ASSERT_TRUE(ChannelBind(&pdev_, 5));
    EXPECT_EQ(pdev_.filtersPresent, 0u);
    EXPECT_EQ(pdev_.plugins, nullptr);
    EXPECT_EQ(pdev_.filterNames, nullptr);
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls()[0], "StartDocEx " + Printer(printer_handle_) + " 5");
    ChannelEnd(&pdev_);
  }
}

// Without a name there is no module path to load, and the bind has to fail before anything is
// called.
TEST_F(ChannelBindTest, NoSpoolModuleNameBindsNothing) {
  pdev_.spoolModuleName[0] = 0;
  EXPECT_FALSE(ChannelBind(&pdev_, 1));
  EXPECT_EQ(pdev_.stream.channel.module, nullptr);
  EXPECT_TRUE(Calls().empty());
}

// The stand-in filter module as the first filter: the data goes through it to the spool
// module at the end of its name list, and every call it gets is in its log. (Its own folder:
// the capture filter of the tests above stays registered at its path for the process.)
class ChannelFilterModuleTest : public ChannelBindTest {
 protected:
  void SetUp() override {
    ChannelBindTest::SetUp();
    const std::string to = machine_.HostPath("drives/c/Filters/standin/a.dll");
    std::filesystem::create_directories(std::filesystem::path(to).parent_path());
    // copy_file throws when the target exists, so the machine's drive must not hold this file yet
    // when a test starts.
    std::filesystem::copy_file(BuildPath("lib/libfilter_plugin.so"), to);
    Register(u"COM.TEST.A", u"C:\\Filters\\standin\\a.dll");
    Register(u"COM.TEST.B", u"C:\\Filters\\b.dll");
    // The stream points back into pdev_, at its job flags and at the PDEV itself, so pdev_ must
    // stay where it is while the stream is in use.
    pdev_.stream.pool = pool_;
    pdev_.stream.jobFlags = &pdev_.jobFlags;
    pdev_.stream.pdev = &pdev_;
    StreamReset(&pdev_.stream);
  }
  // Sets the answer of one of the filter's calls through its ini file. A null value deletes the
  // key, which brings the normal answer back. The folder may exist from an earlier call, so that
  // result isn't checked.
  static void Script(const char16_t *key, const char16_t *value) {
    CreateDirectoryW(u"C:\\KorvStandIn", nullptr);
    ASSERT_TRUE(WritePrivateProfileStringW(u"Module", key, value, u"C:\\KorvStandIn\\KORVFilter.ini"));
  }
  // The filter's log since the last call, writes counted rather than listed.
  std::vector<std::string> FilterLog(uint64_t *writes) {
    std::vector<std::string> out;
    *writes = 0;
    for (const std::string &line : machine_.TakeStandInLog("KORVFilter")) {
      // The byte count starts after the six characters of "write(". Runs of writes become one
      // entry: 100 and then 28 bytes give a single "write" and a total of 128, so the comparison
      // doesn't depend on how the stream splits its data.
      if (line.rfind("write(", 0) == 0) {
        *writes += std::stoull(line.substr(6));
        if (out.empty() || out.back() != "write") out.push_back("write");
      } else {
        out.push_back(line);
      }
    }
    return out;
  }
};

TEST_F(ChannelFilterModuleTest, AFilterPassesThePageOnToTheSpoolModule) {
  FindFilters();
  ASSERT_TRUE(ChannelBind(&pdev_, 7));
  PageStream *stream = &pdev_.stream;
  // The job header goes out before the page starts, which is the "write" between startDoc and
  // startPage in the log.
  ASSERT_TRUE(StreamWriteJobHeader(stream, nullptr));
  ChannelStartPage(&pdev_);
  ASSERT_TRUE(StreamWritePageHeader(stream, nullptr));
  const RECTL r{10, 20, 30, 40};
  ASSERT_NE(RecPageBegin(stream, 4000, 6000, 600, 600), nullptr);
  ASSERT_NE(RecRect(stream, &r, &r, 1), nullptr);
  ASSERT_NE(RecPageEnd(stream), nullptr);
  ASSERT_TRUE(StreamFlush(stream));
  ASSERT_TRUE(StreamWritePageTrailer(stream, nullptr));
  EXPECT_TRUE(ChannelEndPage(&pdev_));
  ChannelEnd(&pdev_);
  EXPECT_EQ(pdev_.stream.channel.module, nullptr);
  EXPECT_EQ(pdev_.jobFlags & PDEV_JOB_ABORTED, 0u);

  uint64_t written = 0;
  EXPECT_EQ(FilterLog(&written),
            (std::vector<std::string>{"IKORVGetInterface(0x100)",
                                      "open(C:\\Filters\\standin\\a.dll, C:\\Filters\\b.dll, "
                                      "C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV7RS124.DLL)",
                                      "startDoc(7)", "write", "startPage", "write", "endPage", "endDoc",
                                      "close(C:\\Filters\\standin\\a.dll, C:\\Filters\\b.dll, "
                                      "C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV7RS124.DLL)",
                                      "IKORVDisposeInterface"}));
  const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
  // The bytes given to the filter must equal those that reached the spool module, so none were
  // lost or added on the way.
  EXPECT_EQ(written, bytes.size());
  std::vector<std::string> spool;
  // Writes are left out, and equal calls in a row count once; what remains is the order of the
  // document calls.
  for (const std::string &call : Calls())
    if (call.rfind("Write", 0) != 0 && (spool.empty() || spool.back() != call)) spool.push_back(call);
  EXPECT_EQ(spool, (std::vector<std::string>{"StartDocEx " + Printer(printer_handle_) + " 7", "StartPage", "EndPage",
                                             "EndDoc", "Close"}));
  pagestream::Error error{};
  pagestream::DecodeStats stats{};
  ASSERT_TRUE(pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, nullptr, &stats, &error)) << error.reason;
  EXPECT_EQ(stats.pages, 1u);
  // The page begin, the rectangle and the page end; the headers and the trailer aren't counted as
  // records.
  EXPECT_EQ(stats.records, 3u);
}

// Scripts one zero answer per round. A zero from IKORVGetInterface or open fails the bind; a zero
// from endPage lets the document start and comes back as FALSE from ChannelEndPage.
TEST_F(ChannelFilterModuleTest, TheFiltersAnswersDecideTheDocumentAndThePage) {
  struct Case {
    const char16_t *key;
    bool binds;
    bool pageEnds;
  };
  const Case cases[] = {{u"IKORVGetInterface", false, false}, {u"open", false, false}, {u"endPage", true, false}};
  for (const Case &c : cases) {
    // The ini file lasts through the loop, so the keys are removed before the one under test is
    // set.
    Script(u"IKORVGetInterface", nullptr);
    Script(u"open", nullptr);
    Script(u"endPage", nullptr);
    Script(c.key, u"0");
    FindFilters();
    EXPECT_EQ(ChannelBind(&pdev_, 3) != FALSE, c.binds) << &c - cases;
    if (c.binds) {
      EXPECT_EQ(ChannelEndPage(&pdev_) != FALSE, c.pageEnds) << &c - cases;
      ChannelEnd(&pdev_);
    }
    EXPECT_EQ(pdev_.stream.channel.module, nullptr);
    FreePluginList(pdev_.plugins);
    FreeFilterNameList(pdev_.filterNames);
    pdev_.plugins = nullptr;
    pdev_.filterNames = nullptr;
    uint64_t written = 0;
    // Reading the log also empties it, so the next round starts with none of these lines.
    FilterLog(&written);
  }
}

TEST_F(ChannelFilterModuleTest, AResetInsideTheDocumentHandsTheChannelAndItsNamesOn) {
  // The PDEV of the document, bound to the filter, and a new one with lists of its own.
  pdev_.headGuard = pdev_.tailGuard = PDEV_GUARD;
  FindFilters();
  ASSERT_TRUE(ChannelBind(&pdev_, 9));
  // Set by hand, because the channel is bound directly here and no document start or page count
  // has run. The count of 1 must turn up in the new PDEV.
  pdev_.jobFlags |= PDEV_JOB_DOC_STARTED;
  pdev_.pageCount = 1;
  // The address is kept to tell, after the reset, whose list the new PDEV holds.
  char **opened = pdev_.filterNames->names;
  Pdev fresh;
  std::memset(&fresh, 0, sizeof fresh);
  fresh.headGuard = fresh.tailGuard = PDEV_GUARD;
  fresh.pool = PoolCreate();
  ASSERT_NE(fresh.pool, nullptr);
  fresh.printer = printer_handle_;
  fresh.stream.pool = fresh.pool;
  fresh.stream.jobFlags = &fresh.jobFlags;
  fresh.stream.pdev = &fresh;
  StreamReset(&fresh.stream);
  fresh.plugins = FindPluginsOfCategory(PLUGIN_CATEGORY_FILTER, "C:\\Windows\\system32\\spool\\drivers\\x64\\3");
  // This list ends in another module path, on drive D, so using it by mistake would show in the
  // names that the filter logs at its close.
  fresh.filterNames = BuildFilterNameList(fresh.plugins, "D:\\QV7RS124.DLL");
  fresh.filtersPresent = 1;
  ASSERT_NE(fresh.filterNames, nullptr);

  // Page 1 on the first PDEV, then the reset, then page 2 on the new one.
  const RECTL r{10, 20, 30, 40};
  // A failed ASSERT inside the lambda leaves just the lambda; the test goes on after it.
  auto page = [&](PageStream *stream) {
    ChannelStartPage(stream->pdev);
    ASSERT_TRUE(StreamWritePageHeader(stream, nullptr));
    ASSERT_NE(RecPageBegin(stream, 4000, 6000, 600, 600), nullptr);
    ASSERT_NE(RecRect(stream, &r, &r, 1), nullptr);
    ASSERT_NE(RecPageEnd(stream), nullptr);
    ASSERT_TRUE(StreamFlush(stream));
    ASSERT_TRUE(StreamWritePageTrailer(stream, nullptr));
    EXPECT_TRUE(ChannelEndPage(stream->pdev));
  };
  ASSERT_TRUE(StreamWriteJobHeader(&pdev_.stream, nullptr));
  page(&pdev_.stream);
  // The channel moves without being closed and opened again. The old PDEV keeps its copies of the
  // module and the handle, but loses both lists.
  ASSERT_TRUE(ResetPdev(reinterpret_cast<DHPDEV>(&pdev_), reinterpret_cast<DHPDEV>(&fresh)));
  EXPECT_EQ(fresh.stream.channel.module, pdev_.stream.channel.module);
  EXPECT_EQ(fresh.stream.channel.handle, pdev_.stream.channel.handle);
  EXPECT_EQ(fresh.pageCount, 1u);
  EXPECT_EQ(fresh.jobId, pdev_.jobId);
  ASSERT_NE(fresh.filterNames, nullptr);
  char **moved = fresh.filterNames->names;  // a packed field: read by value
  EXPECT_EQ(moved, opened);                  // the list the filter holds, not the new PDEV's own
  EXPECT_EQ(pdev_.filterNames, nullptr);
  EXPECT_EQ(pdev_.plugins, nullptr);
  // The old PDEV goes (its pool with it); the filter's names must outlive it.
  DisablePdev(reinterpret_cast<DHPDEV>(&pdev_));
  // TearDown destroys pool_, and the one it pointed to went with the old PDEV, so a new pool takes
  // its place.
  pool_ = PoolCreate();
  page(&fresh.stream);
  ChannelEnd(&fresh);
  EXPECT_EQ(fresh.stream.channel.module, nullptr);

  uint64_t written = 0;
  const std::vector<std::string> log = FilterLog(&written);
  ASSERT_GE(log.size(), 2u);
  // The last line is the interface's disposal, the one before it the close, which has to show the
  // names that the old PDEV opened the filter with.
  EXPECT_EQ(log[log.size() - 2],
            "close(C:\\Filters\\standin\\a.dll, C:\\Filters\\b.dll, "
            "C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV7RS124.DLL)");
  const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
  EXPECT_EQ(written, bytes.size());
  pagestream::Error error{};
  pagestream::DecodeStats stats{};
  ASSERT_TRUE(pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, nullptr, &stats, &error)) << error.reason;
  // The pages of both PDEVs decode as one stream with a single job header.
  EXPECT_EQ(stats.pages, 2u);
  // fresh is a local that TearDown doesn't know, so its lists and pool are freed here, after
  // ChannelEnd has finished with the names.
  FreePluginList(fresh.plugins);
  FreeFilterNameList(fresh.filterNames);
  PoolDestroy(fresh.pool);
  // The channel was ended through fresh; with the old copy still set, TearDown would end it again.
  pdev_.stream.channel.module = nullptr;
}

}  // namespace
}  // namespace korvtest
