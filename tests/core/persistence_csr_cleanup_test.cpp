// The client-side-rendering clean-up: sections of "\\CSR|" queues dropped from INI files
// by whole sections only, the marker of the store sweep, the job-code registry values,
// what each clean-up mode touches, and the two queue tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "persistence/csr_cleanup.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/spooler_info.h"
#include "services/store_paths.h"
#include "services_fixture.h"

namespace korvtest {
namespace {

// Lays entries of queues beside ordinary ones in INI files and the registry, runs one clean-up
// call and compares what is left, so that removing too little or too much both show. The base
// fixture holds the file and registry helpers and serves the tests of the strip itself. The
// derived fixture adds a printer and works out the store paths from it, and its tests check which
// targets a sweep or mode reaches. File contents are compared exactly, so line endings and stray
// bytes count.
const char16_t kCsrPrinter[] = u"\\\\CSR|SRV01\\Laser";
// Spells the same queue name as kCsrPrinter in narrow characters. The two must change together,
// because files use this one and the registry the other.
const char kCsrHeader[] = "[\\\\CSR|SRV01\\Laser]\r\n";

class CsrCleanupTest : public ServicesTest {
 protected:
  // Opened in binary so that line breaks and bytes such as 0x83 arrive unchanged. A file that
  // cannot be opened gives an empty string.
  std::string ReadHost(const std::string &windowsPath) {
    std::ifstream in(Host(windowsPath), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // Converts one character at a time, as Narrow does in the other direction, so both are right for
  // ASCII paths only.
  std::u16string Wide(const std::string &text) { return std::u16string(text.begin(), text.end()); }
  // Writes `bytes` and dates the file an hour back, so a rewrite shows in its write time.
  std::filesystem::file_time_type WriteAged(const std::string &windowsPath, const std::string &bytes) {
    WriteHostFile(windowsPath, bytes);
    auto aged = std::filesystem::last_write_time(Host(windowsPath)) - std::chrono::hours(1);
    std::filesystem::last_write_time(Host(windowsPath), aged);
    return aged;
  }
  std::filesystem::file_time_type WriteTime(const std::string &windowsPath) {
    return std::filesystem::last_write_time(Host(windowsPath));
  }
  static std::string Narrow(const std::u16string &text) { return std::string(text.begin(), text.end()); }
  // Creates the key or opens an existing one, so repeated calls add values to the same group. A
  // failed ASSERT leaves only this helper, and the calling test runs on.
  void SetValue(HKEY root, const std::u16string &group, const std::u16string &name) {
    std::u16string subkey = u"SOFTWARE\\TARVO\\JOBCODE\\" + group;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    DWORD one = 1;
    RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), sizeof one);
    RegCloseKey(key);
  }
  // Asks only whether the value exists. A missing key also gives false, so a test that expects a
  // value gone should check as well that a neighbour such as "Office" is still there.
  bool HasValue(HKEY root, const std::u16string &group, const std::u16string &name) {
    std::u16string subkey = u"SOFTWARE\\TARVO\\JOBCODE\\" + group;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    bool found = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
  }
};

// Each case runs on two code pages, so `after` has to hold on both.
struct StripCase {
  const char *label;
  std::string before;
  std::string after;  // equal to `before`: the file must not be rewritten
};

TEST_F(CsrCleanupTest, StripDropsWholeSectionsNamedAfterQueuesOnly) {
  const std::string other = "[\\\\SRV01\\Laser]\r\nCount=1\r\n";
  const std::string next = "[COMMON]\r\nVer=3\r\n";
  // Only a [ that is first on its line, leading blanks aside, starts a section. In the "v=a[b"
  // case the bracket within the value is dropped with its line, but "[w=3" on the next line ends
  // the drop even without a closing bracket, so it stays together with "z=4". An indented queue
  // header goes with its two blanks.
  const StripCase cases[] = {
      {"a queue section between two others", other + kCsrHeader + "Count=2\r\nPresetList0=x\r\n" + next, other + next},
      {"text before the first header stays", "; made by setup\r\n" + std::string(kCsrHeader) + "a=1\r\n" + next,
       "; made by setup\r\n" + next},
      {"the last section runs to the end", other + kCsrHeader + "a=1", other},
      {"an indented header counts as a header", other + "  " + kCsrHeader + "a=1\r\n" + next, other + next},
      {"a trail byte [ does not end the drop", other + kCsrHeader + "Name=\x83[\x83[x\r\nb=2\r\n" + next, other + next},
      {"a lead byte before a line break", other + kCsrHeader + "a=\x83\r\n" + next, other + next},
      {"a [ inside a dropped value leaves nothing", other + kCsrHeader + "v=a[b\r\n[w=3\r\nz=4\r\n" + next,
       other + "[w=3\r\nz=4\r\n" + next},
      {"a kept value holding the header text", "[A]\r\nv=[\\\\CSR|x\r\nw=2\r\n" + next, "[A]\r\nv=[\\\\CSR|x\r\nw=2\r\n" + next},
      {"two queues in a row", std::string(kCsrHeader) + "a=1\n[\\\\CSR|B\\C]\nb=2\n" + next, next},
      {"no queue section", other + next, other + next},
  };
  // On code page 932 the byte 0x83 is a lead byte and a following [ is its trail byte; on 1252
  // both are characters of their own. The result must be the same, and a lead byte right before a
  // line break must not hide the next header.
  for (UINT codePage : {932u, 1252u}) {
    ASSERT_TRUE(KorvSetAnsiCodePage(codePage));
    for (const StripCase &c : cases) {
      SCOPED_TRACE(std::string(c.label) + " on code page " + std::to_string(codePage));
      const std::string path = "C:\\data\\store.ini";
      // The file is written anew for each case, as the case before it may have stripped it.
      auto aged = WriteAged(path, c.before);
      ASSERT_TRUE(StripCsrSections(Wide(path).c_str()));
      EXPECT_EQ(ReadHost(path), c.after);
      if (c.after == c.before) {
        EXPECT_EQ(WriteTime(path), aged) << "rewritten without a change";
      }
    }
  }
}

TEST_F(CsrCleanupTest, StripReplacesTheFileAndLeavesNoOtherFileBehind) {
  WriteHostFile("C:\\data\\store.ini", std::string(kCsrHeader) + "a=1\r\n[B]\r\nb=2\r\n");
  ASSERT_TRUE(StripCsrSections(u"C:\\data\\store.ini"));
  EXPECT_EQ(ReadHost("C:\\data\\store.ini"), "[B]\r\nb=2\r\n");
  // Counts what is in the folder afterwards: a temporary or backup file left by the replacement
  // would raise the count above 1.
  size_t files = 0;
  for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::path(Host("C:\\data\\store.ini")).parent_path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);

  // A missing file is reported as a failure, unlike a file that merely has no queue section.
  EXPECT_FALSE(StripCsrSections(u"C:\\data\\missing.ini"));
  EXPECT_FALSE(StripCsrSections(nullptr));
}

// The files and values one clean-up may touch, for a printer of this machine.
class CsrTargetsTest : public CsrCleanupTest {
 protected:
  void SetUp() override {
    CsrCleanupTest::SetUp();
    printer_ = AddPrinter(u"Laser A");
    // The fixture owns this block until TearDown frees it.
    info_ = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer_, 2));
    ASSERT_NE(info_, nullptr);
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(BuildStorePathForInfo(path, MAX_PATH, 0, printer_, info_));
    sharedStore_ = Narrow(path);
    ASSERT_TRUE(BuildStorePathForInfo(path, MAX_PATH, 1, printer_, info_));
    userStore_ = Narrow(path);
    // The mode table expects different results for the two stores, which one shared path could not
    // give.
    ASSERT_NE(sharedStore_, userStore_);
    // The + 1 keeps the trailing backslash, so file names can be appended directly.
    sharedFolder_ = sharedStore_.substr(0, sharedStore_.rfind('\\') + 1);
    firstRun_ = sharedFolder_ + "QV0UC170.ini";
    batchIni_ = "C:\\Windows\\system32\\KORV.ini";
  }
  void TearDown() override {
    // TearDown also runs when an ASSERT ended SetUp early, so the pointer may still be null here.
    FreeIfNotNull(info_);
    CsrCleanupTest::TearDown();
  }
  static std::string WithQueue() { return std::string("[A]\r\na=1\r\n") + kCsrHeader + "b=2\r\n"; }
  // Compares the whole file. It is false for a missing file, and also for a store that has been
  // given a marker, so the store is checked before it is marked.
  bool Stripped(const std::string &path) { return ReadHost(path) == "[A]\r\na=1\r\n"; }
  std::u16string Marker(const std::string &store) {
    WCHAR value[8];
    // The empty default makes a missing marker and a missing file both read as "".
    ReadIniString(u"COMMON", CSR_REPAIR_MARKER, u"", value, 8, Wide(store).c_str());
    return value;
  }
  // Every group key of both lists, each with one queue value and one other value.
  void FillJobCodeKeys() {
    // These groups lie under the current user and the three below under the local machine, which
    // lets a test tell the two sweeps apart.
    for (const char16_t *group : {u"JCBillingCode", u"JCStelvixPassword", u"JCInfo1", u"JCJobID", u"JCOwnerID",
                                  u"JCPrintPassword", u"JCUserID", u"JCUserName"}) {
      SetValue(HKEY_CURRENT_USER, group, u"Office");
      SetValue(HKEY_CURRENT_USER, group, kCsrPrinter);
    }
    for (const char16_t *group : {u"JCDriverLanguage", u"JCDriverPDL", u"JCDriverVersion"}) {
      SetValue(HKEY_LOCAL_MACHINE, group, u"Office");
      SetValue(HKEY_LOCAL_MACHINE, group, kCsrPrinter);
    }
  }

  HANDLE printer_ = nullptr;
  PRINTER_INFO_2W *info_ = nullptr;
  std::string sharedStore_, userStore_, sharedFolder_, firstRun_, batchIni_;
};

// Follows the marker through its life: absent, still absent after a sweep without preset files,
// set to 1, then removed. The state is 2 while a store exists without the marker; 0 covers a
// marked store as well as a missing store or missing printer information.
TEST_F(CsrTargetsTest, TheStoreSweepMarksOnlyWhenPresetFilesWereStripped) {
  EXPECT_EQ(GetCsrRepairState(printer_, info_, 0), 0u) << "no store";
  WriteHostFile(sharedStore_, WithQueue());
  EXPECT_EQ(GetCsrRepairState(printer_, info_, 0), 2u);
  EXPECT_EQ(GetCsrRepairState(printer_, nullptr, 0), 0u) << "no printer information";

  EXPECT_EQ(StripCsrSectionsFromStores(printer_, info_, 0, TRUE), 0u);
  EXPECT_TRUE(Stripped(sharedStore_));
  EXPECT_EQ(Marker(sharedStore_), u"") << "no preset file: the sweep repeats";
  // The store holds no queue section any more, yet the state stays 2, because it follows the
  // marker and not the contents.
  EXPECT_EQ(GetCsrRepairState(printer_, info_, 0), 2u);

  std::string storeName = sharedStore_.substr(sharedFolder_.size());
  // A preset file belongs to a store when it begins with the first four characters of the store's
  // name: ABCD1.ini would own ABCD_p1.qsr. The ZZZZ file must therefore stay untouched.
  std::string preset = sharedFolder_ + storeName.substr(0, 4) + "_p1.qsr";
  std::string otherPreset = sharedFolder_ + "ZZZZ_p1.qsr";
  // The store was stripped by the first sweep, so the marker set by the second one comes from the
  // preset file.
  WriteHostFile(preset, WithQueue());
  WriteHostFile(otherPreset, WithQueue());
  EXPECT_EQ(StripCsrSectionsFromStores(printer_, info_, 0, TRUE), 0u);
  EXPECT_TRUE(Stripped(preset));
  EXPECT_FALSE(Stripped(otherPreset)) << "only the store's own preset files";
  EXPECT_EQ(Marker(sharedStore_), u"1");
  EXPECT_EQ(GetCsrRepairState(printer_, info_, 0), 0u);

  EXPECT_EQ(StripCsrSectionsFromStores(printer_, info_, 0, FALSE), 0u);
  EXPECT_EQ(Marker(sharedStore_), u"") << "without the marker flag the marker goes";
  EXPECT_EQ(GetCsrRepairState(printer_, info_, 0), 2u);
}

TEST_F(CsrTargetsTest, QueueValuesGoAndOtherValuesStay) {
  FillJobCodeKeys();
  // Puts a second queue value into the group. A loop that deletes by index while it counts upwards
  // would skip one of the two.
  SetValue(HKEY_CURRENT_USER, u"JCUserID", u"\\\\CSR|SRV02\\Copier");
  EXPECT_EQ(DeleteCsrJobCodeUserValues(), 0u);
  EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, u"JCUserID", kCsrPrinter));
  EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, u"JCUserID", u"\\\\CSR|SRV02\\Copier"));
  EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, u"JCUserID", u"Office"));
  EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, u"JCUserName", kCsrPrinter)) << "the last group too";
  EXPECT_TRUE(HasValue(HKEY_LOCAL_MACHINE, u"JCDriverPDL", kCsrPrinter)) << "the user's sweep leaves the machine's";

  EXPECT_EQ(DeleteCsrJobCodeDriverValues(), 0u);
  EXPECT_FALSE(HasValue(HKEY_LOCAL_MACHINE, u"JCDriverVersion", kCsrPrinter));
  EXPECT_TRUE(HasValue(HKEY_LOCAL_MACHINE, u"JCDriverVersion", u"Office"));
  // A key that does not exist gives FALSE here, whereas the two sweeps above return 0 for success.
  EXPECT_FALSE(DeleteCsrRegistryValues(u"SOFTWARE\\TARVO\\JOBCODE\\Missing", HKEY_CURRENT_USER));
}

TEST_F(CsrTargetsTest, PrinterValuesModeDeletesOnlyTheQueuesOwnName) {
  HANDLE queue = AddConnection(kCsrPrinter);
  ASSERT_NE(queue, nullptr);
  // Begins with the queue's full name, so a comparison by prefix would wrongly delete it. "Laser"
  // checks the opposite case, a name that is only a part of it.
  const std::u16string longer = std::u16string(kCsrPrinter) + u"2";
  for (const char16_t *name : {kCsrPrinter, longer.c_str(), u"Laser"}) {
    SetValue(HKEY_CURRENT_USER, u"JCUserName", name);
    SetValue(HKEY_LOCAL_MACHINE, u"JCDriverPDL", name);
  }
  // The printer information may be null, as the handle is enough to find the name. The one call
  // covers both registry roots.
  EXPECT_EQ(CleanupCsrUserValues(queue, nullptr), 0u);
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    const char16_t *group = root == HKEY_CURRENT_USER ? u"JCUserName" : u"JCDriverPDL";
    EXPECT_FALSE(HasValue(root, group, kCsrPrinter));
    EXPECT_TRUE(HasValue(root, group, longer));
    EXPECT_TRUE(HasValue(root, group, u"Laser"));
  }
  // Without a printer this call returns 1 for failure, while the next one reports the same failure
  // as FALSE.
  EXPECT_EQ(CleanupCsrUserValues(nullptr, nullptr), 1u);
  EXPECT_FALSE(DeleteJobCodeUserValues(nullptr));
}

// A true flag means the target must be cleaned, and false that it must be left as it was. The
// flags stand in the order of the initializers below.
struct ModeCase {
  DWORD mode;
  bool sharedStore, userStore, firstRun, batchIni, machineValues, userValues;
};

TEST_F(CsrTargetsTest, EachModeCleansItsOwnTargets) {
  // Initializing leaves the user's store and registry values alone. Adding a connection leaves the
  // first-run file and KORV.ini alone. The other three modes clean all six targets.
  const ModeCase cases[] = {
      {CSR_MODE_INITIALIZE, true, false, true, true, true, false},
      {CSR_MODE_ADD_CONNECTION, true, true, false, false, true, true},
      {CSR_MODE_UPGRADE, true, true, true, true, true, true},
      {CSR_MODE_CONVERT, true, true, true, true, true, true},
      {CSR_MODE_AFTER_CALLBACK, true, true, true, true, true, true},
  };
  for (const ModeCase &c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    // Every target is filled again for each mode, since the mode before has already cleaned some
    // of them.
    for (const std::string *path : {&sharedStore_, &userStore_, &firstRun_, &batchIni_}) WriteHostFile(*path, WithQueue());
    FillJobCodeKeys();
    EXPECT_EQ(CleanupCsrEntries(printer_, nullptr, FALSE, c.mode), 0u);
    EXPECT_EQ(Stripped(sharedStore_), c.sharedStore);
    EXPECT_EQ(Stripped(userStore_), c.userStore);
    EXPECT_EQ(Stripped(firstRun_), c.firstRun);
    EXPECT_EQ(Stripped(batchIni_), c.batchIni);
    EXPECT_EQ(!HasValue(HKEY_LOCAL_MACHINE, u"JCDriverLanguage", kCsrPrinter), c.machineValues);
    EXPECT_EQ(!HasValue(HKEY_CURRENT_USER, u"JCBillingCode", kCsrPrinter), c.userValues);
  }
  EXPECT_EQ(CleanupCsrEntries(nullptr, info_, FALSE, CSR_MODE_UPGRADE), 1u);
  EXPECT_EQ(CleanupCsrFiles(nullptr, nullptr), 1u);

  // The after-callback form takes the mutex itself and leaves it free.
  WriteHostFile(userStore_, WithQueue());
  EXPECT_EQ(CleanupCsrFiles(printer_, info_), 0u);
  EXPECT_TRUE(Stripped(userStore_));
  HANDLE mutex = OpenDriverMutex();
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  ReleaseMutex(mutex);
}

TEST_F(CsrTargetsTest, QueueTestsNeedVistaAndTheirName) {
  HANDLE queue = AddConnection(kCsrPrinter);
  ASSERT_NE(queue, nullptr);
  // Null printer information is accepted, so the name has to come from the handle.
  EXPECT_TRUE(IsCsrPrinterName(queue, nullptr));
  EXPECT_FALSE(IsCsrPrinterName(printer_, info_));
  EXPECT_TRUE(IsNotDsPublishedName(printer_));
  // Once the published name equals the printer's own name, the test above turns from TRUE to
  // FALSE.
  SetKeyedText(u"Laser A", u"DsSpooler", u"printerName", u"Laser A");
  EXPECT_FALSE(IsNotDsPublishedName(printer_));

  // Version 5.1 is below Vista's 6.0, so the queue that passed above must now fail although its
  // name is unchanged.
  ASSERT_TRUE(KorvSetOsVersion(5, 1, 2600, VER_NT_WORKSTATION, 0));
  // The version is cached, so without this call the tests below would still see the earlier
  // system.
  ForgetOsVersionCache();
  EXPECT_FALSE(IsCsrPrinterName(queue, nullptr));
  EXPECT_FALSE(IsNotDsPublishedName(queue));
}

}  // namespace
}  // namespace korvtest
