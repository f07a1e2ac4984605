// The model registry file: the single and the numbered form written from the driver and
// installation INI files, left untouched when it matches, and the expand-file programs
// started hidden, each waited for at most the limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "persistence/model_registry.h"
#include "platform_test/kernel_controls.h"
#include "services/ini_access.h"
#include "services_fixture.h"

namespace korvtest {
namespace {

// The programs and both INI files are named through this folder, while the registry file lies in
// the system folder; the checks below depend on the two being different folders.
const std::u16string kFolder = kDriverFolder;
const std::u16string kDriverIni = kFolder + u"QV7LW172.ini";
const std::u16string kInstallIni = kFolder + u"QVINST.INI";
const std::u16string kRegistry = u"C:\\Windows\\system32\\qvzdb.ini";
const std::u16string kSystemDir = u"C:\\Windows\\system32";

// Each test gets its own printer and a context built on it. The INI files are filled by the test
// itself, so a test without a Put starts with no model section named.
class ModelRegistryTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    printer_ = AddPrinter(u"Laser A");
    context_ = std::make_unique<HandContext>(printer_);
    // Registered programs and start records are reached through free functions, not through the
    // fixture, so they are reset before and after each test; otherwise a count such as the
    // expected three starts would include another test's programs.
    KorvRegisterProgram(nullptr, nullptr);
    KorvClearProgramStarts();
  }
  void TearDown() override {
    KorvRegisterProgram(nullptr, nullptr);
    KorvClearProgramStarts();
    // A limit of 0 selects EXPAND_FILE_WAIT_MS again, as the last test shows, so a limit of 250
    // set there does not outlast it.
    SetExpandFileWaitLimit(0);
    ServicesTest::TearDown();
  }
  DriverContext *ctx() { return context_->get(); }
  // ASSERT_TRUE returns only from this helper: after a failed write the test is marked failed but
  // still runs on.
  void Put(const std::u16string &file, const std::u16string &section, const std::u16string &key, const std::u16string &value) {
    ASSERT_TRUE(WriteIniString(section.c_str(), key.c_str(), value.c_str(), file.c_str()));
  }
  // The default is empty, so a missing key, a missing file and an empty value all read as u"". The
  // checks that a section was not written rely on this.
  std::u16string Get(const std::u16string &section, const std::u16string &key) {
    WCHAR value[MAX_PATH];
    ReadIniString(section.c_str(), key.c_str(), u"", value, MAX_PATH, kRegistry.c_str());
    return value;
  }
  // Narrows the path one character at a time, which holds only for ASCII paths like those used
  // here.
  std::string HostOf(const std::u16string &path) { return Host(std::string(path.begin(), path.end())); }
  bool RegistryExists() { return std::filesystem::exists(HostOf(kRegistry)); }
  // Dates the registry file an hour back; a rewrite then shows in its write time.
  std::filesystem::file_time_type AgeRegistry() {
    // The registry file must already exist, since this form of last_write_time throws for a
    // missing file. Tests therefore call the helper after a successful write.
    auto aged = std::filesystem::last_write_time(HostOf(kRegistry)) - std::chrono::hours(1);
    std::filesystem::last_write_time(HostOf(kRegistry), aged);
    return aged;
  }
  std::filesystem::file_time_type RegistryTime() { return std::filesystem::last_write_time(HostOf(kRegistry)); }
  // Fills the installation side of one model section: LoadDll32 and Version32 here turn up as
  // LoadDll and Version in the registry file. The ResDll value does not come from this file.
  void InstallValues(const std::u16string &section, const std::u16string &dll, const std::u16string &version) {
    Put(kInstallIni, section, u"LoadDll32", dll);
    Put(kInstallIni, section, u"Version32", version);
  }

  HANDLE printer_ = nullptr;
  // Destroyed with the fixture object, which happens after TearDown has returned.
  std::unique_ptr<HandContext> context_;
};

TEST_F(ModelRegistryTest, TheSingleFormWritesOnceAndOnlyWhatDiffers) {
  EXPECT_FALSE(WriteModelRegistryEntry(ctx())) << "no model section named";
  EXPECT_FALSE(SyncModelRegistryEntry(ctx()));
  Put(kDriverIni, u"Models", kDriverName, u"  Model93");
  InstallValues(u"Model93", u"QV7LW100.DLL", u"1.00");
  ASSERT_EQ(GetModelRegistrySection(ctx()), std::u16string(u"Model93")) << "leading spaces dropped";

  ASSERT_TRUE(WriteModelRegistryEntry(ctx()));
  EXPECT_EQ(Get(u"Model93", u"LoadDll"), u"QV7LW100.DLL");
  // No ResDll key was put into the model section, yet a library name is written; the numbered test
  // puts that key and gets its value instead.
  EXPECT_EQ(Get(u"Model93", u"ResDll"), u"ZT620d64.dll");
  EXPECT_EQ(Get(u"Model93", u"Version"), u"1.00");

  // Values that match, ignoring case, are not rewritten.
  Put(kRegistry, u"Model93", u"LoadDll", u"qv7lw100.dll");
  // Aged after the Put above, because that Put writes the same file and would otherwise look like
  // a rewrite by the sync.
  auto aged = AgeRegistry();
  EXPECT_TRUE(SyncModelRegistryEntry(ctx()));
  EXPECT_EQ(RegistryTime(), aged);

  // Only the version changes, from 1.00 to 1.10, so one differing value out of three must be
  // enough to cause a write.
  InstallValues(u"Model93", u"QV7LW100.DLL", u"1.10");
  EXPECT_TRUE(SyncModelRegistryEntry(ctx()));
  EXPECT_EQ(Get(u"Model93", u"Version"), u"1.10");
  EXPECT_NE(RegistryTime(), aged);
}

TEST_F(ModelRegistryTest, TheNumberedFormWritesEachSectionAndNeverReadsModels) {
  // Both forms are present at once. The entry under the plain "Models" section is the one that
  // must lose to Models1 and Models2.
  Put(kDriverIni, u"Models", kDriverName, u"Single");
  Put(kDriverIni, u"Models1", kDriverName, u"M1");
  Put(kDriverIni, u"Models2", kDriverName, u"M2");
  Put(kDriverIni, u"Models4", kDriverName, u"M4");  // after the gap: never reached
  // Single and M4 get complete values too, so their absence from the registry file can only mean
  // they were not reached, not that they had nothing to write.
  for (const char16_t *section : {u"Single", u"M1", u"M2", u"M4"}) {
    InstallValues(section, std::u16string(section) + u".dll", u"2.0");
    Put(kDriverIni, section, u"ResDll", std::u16string(section) + u"r.dll");
  }
  ASSERT_TRUE(WriteModelRegistryEntry(ctx()));
  EXPECT_EQ(Get(u"M1", u"LoadDll"), u"M1.dll");
  EXPECT_EQ(Get(u"M1", u"ResDll"), u"M1r.dll");
  EXPECT_EQ(Get(u"M2", u"Version"), u"2.0");
  EXPECT_EQ(Get(u"M2", u"ResDll"), u"M2r.dll");
  EXPECT_EQ(Get(u"Single", u"LoadDll"), u"");
  EXPECT_EQ(Get(u"M4", u"LoadDll"), u"");
  EXPECT_EQ(ctx()->work->modelRegistrySection[0], 0) << "the single form's name was read";

  auto aged = AgeRegistry();
  EXPECT_TRUE(SyncModelRegistryEntry(ctx()));
  EXPECT_EQ(RegistryTime(), aged) << "both sections match";
  // Only the second section differs now, so the comparison has to go on past M1, which still
  // matches.
  Put(kDriverIni, u"M2", u"ResDll", u"new.dll");
  EXPECT_TRUE(SyncModelRegistryEntry(ctx()));
  EXPECT_EQ(Get(u"M2", u"ResDll"), u"new.dll");
  EXPECT_EQ(ctx()->work->modelRegistrySection[0], 0);
}

TEST_F(ModelRegistryTest, WithoutAResourceLibraryNothingIsWrittenOrCompared) {
  // Blanks the library name in the context's description; all other data for the single form is
  // complete.
  context_->description.slot[DD_RESOURCE_LIBRARY].text = u"";
  Put(kDriverIni, u"Models", kDriverName, u"Model93");
  InstallValues(u"Model93", u"QV7LW100.DLL", u"1.00");
  // Both calls report success although no file appears, unlike the case without a model section,
  // which returns FALSE.
  EXPECT_TRUE(WriteModelRegistryEntry(ctx()));
  EXPECT_TRUE(SyncModelRegistryEntry(ctx()));
  EXPECT_FALSE(RegistryExists());
}

TEST_F(ModelRegistryTest, ExpandProgramsStartHiddenInTheirFoldersOneAfterTheOther) {
  // The count covers the empty key as well: with 2 entries, SystemDir2 is reached even though
  // SystemDir1 names nothing.
  Put(kDriverIni, u"Expand File", u"SystemDirfiles", u"2");
  Put(kDriverIni, u"Expand File", u"SystemDir1", u"");
  Put(kDriverIni, u"Expand File", u"SystemDir2", u"expsys.exe");
  Put(kDriverIni, u"Expand File", u"DriverDirfiles", u"2");
  Put(kDriverIni, u"Expand File", u"DriverDir1", u"missing.exe");
  Put(kDriverIni, u"Expand File", u"DriverDir2", u"expdrv.exe");
  // The second field sets how long the program runs: 10 here, INFINITE for the program that does
  // not end in the next test. No spec is registered for missing.exe, so its start fails.
  KorvProgramSpec quick{0, 10, nullptr, nullptr};
  KorvRegisterProgram((kFolder + u"expsys.exe").c_str(), &quick);
  KorvRegisterProgram((kFolder + u"expdrv.exe").c_str(), &quick);

  RunExpandFilePrograms(ctx());
  struct Expected {
    std::u16string program;
    std::u16string folder;
    bool started;
  };
  // The system group comes first. Its program is still found in the driver folder; only the
  // current directory changes to the system folder. A failed start leaves a record too and does
  // not stop the programs after it.
  const Expected expected[] = {
      {kFolder + u"expsys.exe", kSystemDir, true},
      {kFolder + u"missing.exe", kFolder, false},
      {kFolder + u"expdrv.exe", kFolder, true},
  };
  ASSERT_EQ(KorvProgramStartCount(), 3u) << "the empty first key starts nothing";
  for (DWORD i = 0; i < 3; ++i) {
    KorvProgramStart rec{};
    ASSERT_TRUE(KorvGetProgramStart(i, &rec));
    EXPECT_EQ(std::u16string(rec.program), expected[i].program);
    EXPECT_EQ(std::u16string(rec.currentDirectory), expected[i].folder);
    EXPECT_EQ(rec.started, expected[i].started ? TRUE : FALSE);
    EXPECT_EQ(std::u16string(rec.commandLine), u"");
    EXPECT_FALSE(rec.inheritHandles);
    // Masked, so other start flags may be set; showWindow counts only when this flag is present.
    EXPECT_EQ(rec.startFlags & STARTF_USESHOWWINDOW, STARTF_USESHOWWINDOW);
    EXPECT_EQ(rec.showWindow, SW_HIDE);
    // A program that failed to start has no process to wait for, hence zero waits.
    EXPECT_EQ(rec.waits, expected[i].started ? 1u : 0u);
  }
}

TEST_F(ModelRegistryTest, AProgramThatDoesNotEndIsWaitedForAtMostTheLimit) {
  Put(kDriverIni, u"Expand File", u"SystemDirfiles", u"2");
  Put(kDriverIni, u"Expand File", u"SystemDir1", u"hang.exe");
  Put(kDriverIni, u"Expand File", u"SystemDir2", u"next.exe");
  KorvProgramSpec hang{0, INFINITE, nullptr, nullptr};
  KorvProgramSpec quick{0, 0, nullptr, nullptr};
  KorvRegisterProgram((kFolder + u"hang.exe").c_str(), &hang);
  KorvRegisterProgram((kFolder + u"next.exe").c_str(), &quick);

  // Two rounds with the same registered programs; only the start records are cleared between them.
  // Limit 0 must give the default wait, and 250 must be passed on unchanged.
  for (DWORD limit : {0u, 250u}) {
    SCOPED_TRACE(limit);
    KorvClearProgramStarts();
    SetExpandFileWaitLimit(limit);
    RunExpandFilePrograms(ctx());
    ASSERT_EQ(KorvProgramStartCount(), 2u) << "the next program still starts";
    KorvProgramStart rec{};
    // Record 0 is hang.exe, the first in the list. One wait with the full limit shows that it is
    // not waited for again after the time runs out.
    ASSERT_TRUE(KorvGetProgramStart(0, &rec));
    EXPECT_EQ(rec.waits, 1u);
    EXPECT_EQ(rec.lastWaitMilliseconds, limit == 0 ? EXPAND_FILE_WAIT_MS : limit);
  }
  // Pins the default at 600000 milliseconds.
  EXPECT_EQ(EXPAND_FILE_WAIT_MS, 10u * 60u * 1000u);
}

}  // namespace
}  // namespace korvtest
