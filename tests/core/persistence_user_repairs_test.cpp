// The one-time per-user repairs: the terminal-server repair's states and the move of
// shared preset files into the user's folder (at most 16 entries a list), and the move of
// a store left in the old low-integrity folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "persistence/user_repairs.h"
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

// Also the name of the printer's section in the stores and preset files, so the tests use it as a
// section name throughout.
const char16_t kPrinter[] = u"Laser A";

// Works out the shared and the per-user store path for one printer and creates both folders, but
// neither store file. A test therefore starts with no store and builds up just the state it needs.
class UserRepairTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    printer_ = AddPrinter(kPrinter);
    // The fixture owns this block and frees it in TearDown, which the test framework also runs
    // after a failed SetUp, when the pointer may still be null.
    info_ = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer_, 2));
    ASSERT_NE(info_, nullptr);
    WCHAR path[MAX_PATH];
    // The third argument selects the store: 0 gives the shared path, 1 the user's.
    ASSERT_TRUE(BuildStorePathForInfo(path, MAX_PATH, 0, printer_, info_));
    sharedStore_ = path;
    ASSERT_TRUE(BuildStorePathForInfo(path, MAX_PATH, 1, printer_, info_));
    userStore_ = path;
    // Cut before the last backslash, so the folder has no trailing separator and the tests add one
    // when they append a file name.
    sharedFolder_ = sharedStore_.substr(0, sharedStore_.rfind(u'\\'));
    userFolder_ = userStore_.substr(0, userStore_.rfind(u'\\'));
    CreateDirs(sharedFolder_);
    CreateDirs(userFolder_);
  }
  void TearDown() override {
    FreeIfNotNull(info_);
    ServicesTest::TearDown();
  }
  // Narrows each character on its own, which is correct only for ASCII; the paths in these tests
  // must stay within it.
  static std::string Narrow(const std::u16string &text) { return std::string(text.begin(), text.end()); }
  void CreateDirs(const std::u16string &folder) { std::filesystem::create_directories(Host(Narrow(folder))); }
  void Put(const std::u16string &file, const std::u16string &section, const std::u16string &key, const std::u16string &value) {
    ASSERT_TRUE(WriteIniString(section.c_str(), key.c_str(), value.c_str(), file.c_str()));
  }
  std::u16string Get(const std::u16string &file, const std::u16string &section, const std::u16string &key) {
    WCHAR value[MAX_PATH];
    // The default is empty, so an absent key and an empty value look the same to the callers. An
    // expected empty string below means that nothing was stored.
    ReadIniString(section.c_str(), key.c_str(), u"", value, MAX_PATH, file.c_str());
    return value;
  }
  bool Exists(const std::u16string &path) { return std::filesystem::exists(Host(Narrow(path))); }
  // A preset file with its three sections.
  void PresetFile(const std::u16string &path) {
    // The three sections carry different values, so a test can tell which of them were copied
    // along with a file.
    Put(path, kPrinter, u"Paper", u"A4");
    Put(path, u"condition", u"c", u"1");
    Put(path, u"disable", u"d", u"2");
  }
  // An entry is two keys: `PresetList0` holds the file and `PresetList0Name` its name. Passing
  // false for `named` leaves the second out, which the terminal-server repair treats as a broken
  // list.
  void Entry(LPCWSTR list, int n, const std::u16string &file, bool named = true) {
    std::string number = std::to_string(n);
    std::u16string key = std::u16string(list) + std::u16string(number.begin(), number.end());
    Put(userStore_, kPrinter, key, file);
    if (named) Put(userStore_, kPrinter, key + u"Name", u"Entry");
  }

  HANDLE printer_ = nullptr;
  PRINTER_INFO_2W *info_ = nullptr;
  std::u16string sharedStore_, userStore_, sharedFolder_, userFolder_;
};

// The store is built up one key at a time and the state is read after each step. State 0 is
// returned both without printer information and after the repair is marked, so it means nothing to
// do rather than success.
TEST_F(UserRepairTest, TerminalServerStatesFollowTheUserStore) {
  EXPECT_EQ(GetTsRepairState(printer_, nullptr), 0u) << "no printer information";
  EXPECT_EQ(GetTsRepairState(printer_, info_), 3u) << "no user store";
  Put(userStore_, kPrinter, u"Paper", u"A4");
  EXPECT_EQ(GetTsRepairState(printer_, info_), 3u) << "no Count";
  // The presence of the key matters, not its number: a count of 0 already moves the state from 3
  // to 2.
  Put(userStore_, kPrinter, u"Count", u"0");
  EXPECT_EQ(GetTsRepairState(printer_, info_), 2u);
  Put(userStore_, kPrinter, TS_REPAIR_MARKER, u"1");
  EXPECT_EQ(GetTsRepairState(printer_, info_), 0u);
}

TEST_F(UserRepairTest, SharedPresetFilesMoveIntoTheUsersFolder) {
  const std::u16string sharedPreset = sharedFolder_ + u"\\P0.qsd";
  // This file is never created. Its entry already points into the user's folder, so the repair
  // leaves it alone and needs no source for it.
  const std::u16string ownPreset = userFolder_ + u"\\P1.qsd";
  const std::u16string sharedQuality = sharedFolder_ + u"\\Q0.qsq";
  PresetFile(sharedPreset);
  PresetFile(sharedQuality);
  Put(userStore_, kPrinter, u"Count", u"2");
  Entry(u"PresetList", 0, sharedPreset);
  Entry(u"PresetList", 1, ownPreset);
  Put(userStore_, kPrinter, u"QualityCount", u"1");
  Entry(u"QualityList", 0, sharedQuality);

  // Asserted, because the checks below have a meaning only after a completed repair, which returns
  // 0.
  ASSERT_EQ(RepairTsUserStore(printer_, info_), 0u);
  const std::u16string movedPreset = userFolder_ + u"\\P0.qsd";
  const std::u16string movedQuality = userFolder_ + u"\\Q0.qsq";
  EXPECT_EQ(Get(userStore_, kPrinter, u"PresetList0"), movedPreset);
  EXPECT_EQ(Get(userStore_, kPrinter, u"PresetList1"), ownPreset) << "already the user's";
  EXPECT_EQ(Get(userStore_, kPrinter, u"QualityList0"), movedQuality);
  EXPECT_EQ(Get(movedPreset, kPrinter, u"Paper"), u"A4");
  EXPECT_EQ(Get(movedPreset, u"condition", u"c"), u"1");
  EXPECT_EQ(Get(movedPreset, u"disable", u"d"), u"2");
  EXPECT_EQ(Get(movedQuality, kPrinter, u"Paper"), u"A4");
  EXPECT_EQ(Get(movedQuality, u"condition", u"c"), u"") << "a quality file takes only the printer's section";
  // No preview path was stored beforehand; the repair sets one below the user's folder by itself.
  EXPECT_EQ(Get(userStore_, kPrinter, u"DrvDefPreviewPath"), userFolder_ + u"\\PREVIEW");
  EXPECT_EQ(Get(userStore_, kPrinter, TS_REPAIR_MARKER), u"1");
  EXPECT_EQ(GetTsRepairState(printer_, info_), 0u);
}

TEST_F(UserRepairTest, TerminalServerRepairCountsAtMostSixteenEntries) {
  // A shared-store count every user may write: 99 listed, 16 real entries, then nothing.
  Put(userStore_, kPrinter, u"Count", u"99");
  // Entries 0 to 15 exist and point into the user's folder, so no file has to move. Going on to
  // entry 16 would find no key and end with 3, as the broken-list test shows, so the result 0
  // proves that the count of 99 was cut to 16.
  for (int n = 0; n < 16; ++n) Entry(u"PresetList", n, userFolder_ + u"\\own.qsd");
  EXPECT_EQ(RepairTsUserStore(printer_, info_), 0u);
  EXPECT_EQ(Get(userStore_, kPrinter, TS_REPAIR_MARKER), u"1");
}

// An empty `file` means that no list key is written at all, although the count still announces one
// entry.
struct BrokenCase {
  const char *label;
  std::u16string file;
  bool named;
};

TEST_F(UserRepairTest, ABrokenEntryListEndsTheRepairUnmarked) {
  const BrokenCase cases[] = {
      {"missing key", u"", true},
      {"no backslash", u"P0.qsd", true},
      {"no name", u"C:\\x\\P0.qsd", false},
  };
  for (const BrokenCase &c : cases) {
    SCOPED_TRACE(c.label);
    // The store is removed between cases, since a key left from the previous one could complete
    // the list or change how it is broken.
    std::filesystem::remove(Host(Narrow(userStore_)));
    Put(userStore_, kPrinter, u"Count", u"1");
    if (!c.file.empty()) Entry(u"PresetList", 0, c.file, c.named);
    EXPECT_EQ(RepairTsUserStore(printer_, info_), 3u);
    // A repair that stops early must not set the marker; with it, GetTsRepairState would return 0
    // and the list would pass as repaired.
    EXPECT_EQ(Get(userStore_, kPrinter, TS_REPAIR_MARKER), u"");
  }
  // Absent printer information has its own result, 1, distinct from the 3 of a broken list.
  EXPECT_EQ(RepairTsUserStore(printer_, nullptr), 1u);
}

class LocalLowRepairTest : public UserRepairTest {
 protected:
  void SetUp() override {
    UserRepairTest::SetUp();
    WCHAR root[MAX_PATH];
    ASSERT_TRUE(GetLocalAppDataLowDir(root, MAX_PATH));
    oldFolder_ = std::u16string(root) + u"\\_korv";
    CreateDirs(oldFolder_);
    // The old store has the same file name as the user's. The part taken from the last backslash
    // on includes that backslash, so it joins directly to the folder.
    oldStore_ = oldFolder_ + userStore_.substr(userStore_.rfind(u'\\'));
  }
  std::u16string oldFolder_, oldStore_;
};

TEST_F(LocalLowRepairTest, TheOldStoreMovesWithItsFilesAndSectionsOnce) {
  const std::u16string oldPreset = oldFolder_ + u"\\P0.qsd";
  const std::u16string oldQuality = oldFolder_ + u"\\Q0.qsq";
  PresetFile(oldPreset);
  PresetFile(oldQuality);
  Put(oldStore_, kPrinter, u"Count", u"1");
  // These entries have no `Name` keys. Unlike the terminal-server repair, this move does not need
  // them.
  Put(oldStore_, kPrinter, u"PresetList0", oldPreset);
  Put(oldStore_, kPrinter, u"QualityCount", u"1");
  Put(oldStore_, kPrinter, u"QualityList0", oldQuality);
  // The two paths differ in where they lie: this one is below the old folder and is rewritten to
  // the user's, while the preview path is elsewhere and must stay unchanged.
  Put(oldStore_, kPrinter, u"DrvDefJobMergePath", oldFolder_ + u"\\QMP");
  Put(oldStore_, kPrinter, u"DrvDefPreviewPath", u"D:\\Previews\\PREVIEW");
  const std::u16string bundle = u"C:\\Bundles\\My.qst";
  CreateDirs(u"C:\\Bundles");
  Put(oldStore_, kPrinter, u"DefaultQst", bundle);
  // Gives a count for watermarks but none for custom sizes, so of the two sections written next
  // only the watermark may move.
  Put(oldStore_, u"us", u"StampCount", u"1");
  Put(oldStore_, u"Stamp0us", u"Text", u"DRAFT");
  Put(oldStore_, u"FreeSize0us", u"Width", u"100");
  Put(oldStore_, u"PrinterInformation", u"Model", u"93");
  // These lists count from 1, whereas the preset and quality lists count from 0. Their entries
  // cover a name after the system-folder prefix, a name without the prefix, and a prefix followed
  // by a longer path. Only the first is moved.
  Put(bundle, u"us", u"NumDeficonfiles", u"2");
  Put(bundle, u"us", u"Deficonfiles1", u"%sysdir%\\icon1.ico");
  Put(bundle, u"us", u"Deficonfiles2", u"plain.ico");
  Put(bundle, u"us", u"NumDefqualityfiles", u"1");
  Put(bundle, u"us", u"Defqualityfiles1", u"%SYSDIR%\\..\\..\\secret.ini");
  WriteHostFile(Narrow(oldFolder_ + u"\\icon1.ico"), "icon");
  WriteHostFile(Narrow(oldFolder_ + u"\\plain.ico"), "plain");
  // All three source files exist, so a file that does not arrive was left out because of how its
  // entry is written.
  WriteHostFile(Narrow(oldFolder_ + u"\\..\\..\\secret.ini"), "secret");

  ASSERT_TRUE(RepairLocalLowStore(printer_, info_));
  EXPECT_EQ(Get(userStore_, kPrinter, u"PresetList0"), userFolder_ + u"\\P0.qsd");
  EXPECT_EQ(Get(userFolder_ + u"\\P0.qsd", u"condition", u"c"), u"1");
  EXPECT_EQ(Get(userStore_, kPrinter, u"QualityList0"), userFolder_ + u"\\Q0.qsq");
  // In this move a quality file brings its `disable` section along but not `condition`, as the
  // next check shows.
  EXPECT_EQ(Get(userFolder_ + u"\\Q0.qsq", u"disable", u"d"), u"2");
  EXPECT_EQ(Get(userFolder_ + u"\\Q0.qsq", u"condition", u"c"), u"");
  EXPECT_EQ(Get(userStore_, kPrinter, u"DrvDefJobMergePath"), userFolder_ + u"\\QMP");
  EXPECT_EQ(Get(userStore_, kPrinter, u"DrvDefPreviewPath"), u"D:\\Previews\\PREVIEW") << "not in the old folder";
  EXPECT_EQ(Get(userStore_, u"Stamp0us", u"Text"), u"DRAFT");
  EXPECT_EQ(Get(userStore_, u"FreeSize0us", u"Width"), u"") << "FreeSizeCount is 0";
  EXPECT_EQ(Get(userStore_, u"PrinterInformation", u"Model"), u"93");
  EXPECT_TRUE(Exists(userFolder_ + u"\\icon1.ico"));
  EXPECT_FALSE(Exists(userFolder_ + u"\\plain.ico")) << "not a system-folder file";
  EXPECT_FALSE(Exists(userFolder_ + u"\\..\\..\\secret.ini")) << "a path, not a file name";
  // The marker goes into the printer's section and into the language section, so both are checked.
  EXPECT_EQ(Get(userStore_, kPrinter, LOCAL_LOW_REPAIR_MARKER), u"1");
  EXPECT_EQ(Get(userStore_, u"us", LOCAL_LOW_REPAIR_MARKER), u"1");

  // Once marked, a changed old store is left alone.
  Put(oldStore_, kPrinter, u"Count", u"7");
  // The old store now says 7, so a second move would show up as a changed count.
  ASSERT_TRUE(RepairLocalLowStore(printer_, info_));
  EXPECT_EQ(Get(userStore_, kPrinter, u"Count"), u"1");
}

// The old system comes first, because that half needs an absent user store and the second half
// creates one by writing the markers.
TEST_F(LocalLowRepairTest, NothingToMoveCountsAsDoneAndOldSystemsAreSkipped) {
  ASSERT_TRUE(KorvSetOsVersion(5, 1, 2600, VER_NT_WORKSTATION, 0));
  // The system version is cached, so the cache has to be dropped after each change or the repair
  // would go on using the earlier answer.
  ForgetOsVersionCache();
  EXPECT_TRUE(RepairLocalLowStore(printer_, info_));
  EXPECT_FALSE(Exists(userStore_)) << "before Vista nothing is written";

  ASSERT_TRUE(KorvSetOsVersion(6, 1, 7601, VER_NT_WORKSTATION, 0));
  ForgetOsVersionCache();
  EXPECT_TRUE(RepairLocalLowStore(printer_, info_));
  EXPECT_EQ(Get(userStore_, kPrinter, LOCAL_LOW_REPAIR_MARKER), u"1") << "no old store counts as done";
  EXPECT_EQ(Get(userStore_, u"us", LOCAL_LOW_REPAIR_MARKER), u"1");
}

}  // namespace
}  // namespace korvtest
