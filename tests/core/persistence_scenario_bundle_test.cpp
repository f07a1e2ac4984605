// Scenario bundles: the calendar count and base-36 numbers, the bundle folder and file
// names at a fixed local time, the exported files and list file, and the deletion that
// touches only a bundle folder of the shared data folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/scenario_bundle.h"
#include "persistence/user_store.h"
#include "persistence_store_fixture.h"
#include "platform_test/kernel_controls.h"
#include "services/file_locations.h"
#include "services/file_primitives.h"
#include "services/store_paths.h"

namespace korvtest {
namespace {

// ---- Numbers ----

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0) {
  SYSTEMTIME t = {};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  return t;
}

// The count treats a month as 31 days and a year as 12 such months, so it is not calendar time.
// February 28 to March 1 is therefore 4 days, with the 29th, 30th and 31st counted in every
// February, and a year is 12 * 31 = 372 days.
TEST(ScenarioNumbers, CountUsesTwelveMonthsOf31Days) {
  const DWORD day = 86400;
  SYSTEMTIME jan31 = Time(2024, 1, 31), feb1 = Time(2024, 2, 1), feb28 = Time(2023, 2, 28), mar1 = Time(2023, 3, 1);
  EXPECT_EQ(ScenarioSecondsCount(&feb1) - ScenarioSecondsCount(&jan31), day);
  EXPECT_EQ(ScenarioSecondsCount(&mar1) - ScenarioSecondsCount(&feb28), 4 * day);
  SYSTEMTIME start = Time(1970, 1, 1, 0, 0, 1), year = Time(1971, 1, 1);
  // One second past midnight on 1 January 1970 counts as 1, which puts zero at that midnight.
  EXPECT_EQ(ScenarioSecondsCount(&start), 1u);
  EXPECT_EQ(ScenarioSecondsCount(&year), 372 * day);
}

TEST(ScenarioNumbers, SixDigitsCarryAndBorrowAcrossTheBase) {
  WCHAR digits[SCENARIO_DIGITS + 1];
  // Six digits hold 36^6 = 2176782336 values. The largest, one less, is ZZZZZZ, and 2176782336
  // itself still fits a DWORD but wraps to 000000.
  const std::pair<DWORD, const char16_t *> encoded[] = {
      {0, u"000000"}, {35, u"00000Z"}, {36, u"000010"}, {2176782335u, u"ZZZZZZ"}, {2176782336u, u"000000"}};
  for (const auto &c : encoded) {
    EncodeBase36Digits(c.first, digits);
    EXPECT_EQ(std::u16string(digits), c.second) << c.first;
  }
  // Each pair is run up and then down again. In 0009ZZ both Z digits turn to 0 and carry, so the 9
  // becomes A; stepping back borrows through the same digits. At the end of the range the step
  // wraps both ways.
  const std::pair<const char16_t *, const char16_t *> steps[] = {
      {u"000009", u"00000A"}, {u"00000Z", u"000010"}, {u"0009ZZ", u"000A00"}, {u"ZZZZZZ", u"000000"}};
  for (const auto &c : steps) {
    std::u16string up = c.first;
    IncrementBase36Digits(up.data());
    EXPECT_EQ(up, c.second);
    DecrementBase36Digits(up.data());
    EXPECT_EQ(up, c.first);
  }
}

// ---- Bundles of a printer ----

class ScenarioBundleTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ctx_ = MakeContext();
    ASSERT_NE(ctx_, nullptr);
    SYSTEMTIME now = Time(2024, 1, 2, 3, 4, 5);
    // The fixed time must agree with folder_, whose name starts with the same moment written as
    // 20240102030405. The expected bundle file names depend on it too.
    KorvSetLocalTime(&now);
    store_ = GetUserStorePath(ctx_);
    section_ = GetStoreSectionName(ctx_);
    language_ = GetStoreLanguageCode(ctx_);
    // The profile calls create files but no folders, so both must exist first: docs for the user's
    // file and its list, own for the preset and quality files that FillStore writes.
    CreateDirectoryW(u"C:\\docs", nullptr);
    CreateDirectoryW(u"C:\\own", nullptr);
    // An export needs all ten free-size sections; a later test removes number 3 and expects
    // failure. The two-argument Cat adds language_ to these names, so the language must have been
    // read before this loop.
    for (int n = 0; n < 10; ++n)
      WritePrivateProfileStringW(Cat(u"FreeSize", n).c_str(), u"wdmFreeSizeWidth", u"100", store_.c_str());
  }
  void TearDown() override {
    KorvSetLocalTime(nullptr);
    StoreTest::TearDown();
  }
  // Writes n as one or two digits, so n must lie in 0 to 99: 12 gives '1' and '2', whereas 100
  // would give a character past '9' in the tens place.
  static std::u16string Cat(const std::u16string &a, int n, const std::u16string &b) {
    std::u16string s = a;
    if (n >= 10) s.push_back(static_cast<char16_t>(u'0' + n / 10));
    s.push_back(static_cast<char16_t>(u'0' + n % 10));
    s.append(b);
    return s;
  }
  // Only the exact prefix FreeSize gets the language code, because those section names end in it,
  // as in FreeSize, 3, code. Other prefixes give the plain number.
  std::u16string Cat(const std::u16string &a, int n) const {
    std::u16string s = Cat(a, n, u"");
    return a == u"FreeSize" ? s + language_ : s;
  }
  void SetStore(const std::u16string &key, const std::u16string &value) {
    WritePrivateProfileStringW(section_.c_str(), key.c_str(), value.c_str(), store_.c_str());
  }
  // `presets` presets and `qualities` quality entries, each with its own file.
  void FillStore(int presets, int qualities) {
    SetStore(u"Count", Cat(u"", presets, u""));
    for (int i = 0; i < presets; ++i) {
      std::u16string own = Cat(u"C:\\own\\p", i, u".qsr");
      // The copies value is i + 1, different for each preset, so a preset exported under the wrong
      // index shows up as a wrong number.
      WritePrivateProfileStringW(section_.c_str(), u"dmCopies", Cat(u"", i + 1, u"").c_str(), own.c_str());
      SetStore(Cat(u"PresetList", i, u""), own);
      SetStore(Cat(u"PresetList", i, u"Name"), Cat(u"Set ", i, u""));
      SetStore(Cat(u"PresetList", i, u"Comment"), u"note");
    }
    // Preset 0 alone has a condition section, which the export must carry over next to the
    // settings. The line is outside the loop and so runs for zero presets as well.
    WritePrivateProfileStringW(u"condition", u"Opt1", u"DUPLEX", u"C:\\own\\p0.qsr");
    SetStore(u"QualityCount", Cat(u"", qualities, u""));
    for (int i = 0; i < qualities; ++i) {
      std::u16string own = Cat(u"C:\\own\\q", i, u".qsq");
      WritePrivateProfileStringW(section_.c_str(), u"qdmGloss", u"1", own.c_str());
      SetStore(Cat(u"QualityList", i, u""), own);
      SetStore(Cat(u"QualityList", i, u"Name"), Cat(u"Quality ", i, u""));
    }
  }
  static std::u16string Read(const std::u16string &section, const std::u16string &key, const std::u16string &path) {
    WCHAR buffer[512] = {};
    GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<none>", buffer, 512, path.c_str());
    return buffer;
  }
  std::u16string MakePath(const std::u16string &user) {
    WCHAR main[SCENARIO_PATH_CHARS] = {};
    // EXPECT is used because an ASSERT returns without a value and cannot stand in a function that
    // returns a string. On failure the zeroed buffer gives an empty path, which the caller's own
    // checks then report.
    EXPECT_TRUE(MakeScenarioBundlePath(user.c_str(), main, ctx_));
    return main;
  }

  DriverContext *ctx_ = nullptr;
  std::u16string store_, section_, language_;
  const std::u16string user_ = u"C:\\docs\\My.qst";
  // Made of the shared data folder, the 14 digits of the time fixed in SetUp and the base name of
  // user_. A change to either of those must be repeated here.
  const std::u16string folder_ = u"C:\\_korv\\korv\\20240102030405My";
};

TEST_F(ScenarioBundleTest, BundleFolderIsNamedByTheTimeAndTheBaseName) {
  const std::u16string main = MakePath(user_);
  // SPE36T is the seconds count in base 36. 2 January 2024 03:04:05 is 54 * 372 + 1 = 20089 days,
  // or 1735689600 seconds, plus 11045 for the time of day, giving 1735700645. Its highest digit is
  // 28, written S. The name is Q, these six digits, an index character and the extension.
  EXPECT_EQ(main, folder_ + u"\\QSPE36T1.qsb");
  EXPECT_NE(GetFileAttributesW(folder_.c_str()), INVALID_FILE_ATTRIBUTES);
  // The folder already exists at this second call, so making the path must accept an existing
  // folder. Only the base name counts, not the drive or folder of the user's file.
  EXPECT_EQ(MakePath(u"D:\\other\\My.qst"), main);  // same base name, same second

  // A long base name is cut so that the main file's path fits.
  std::u16string longUser = u"C:\\docs\\";
  longUser.append(250, u'n');
  longUser.append(u".qst");
  const std::u16string cut = MakePath(longUser);
  // 259 characters and the terminator fill the 260 of MAX_PATH. The data folder takes 14, the time
  // 14 and the main file's part 13, which leaves 218 of the 250 letters.
  EXPECT_EQ(cut.size(), 259u);
  EXPECT_EQ(cut.substr(cut.size() - 13), u"\\QSPE36T1.qsb");
}

TEST_F(ScenarioBundleTest, ExportWritesEveryFileAndTheListBesideTheUsersFile) {
  FillStore(12, 2);
  const std::u16string main = MakePath(user_);
  ASSERT_TRUE(ExportScenarioBundle(user_.c_str(), main.c_str(), ctx_));

  // Twelve presets take the index characters 0-9, A and B; quality files the next number.
  const char16_t index[] = u"0123456789AB";
  for (int i = 0; i < 12; ++i) {
    // Presets share the six digits of the main file and differ by index character and extension.
    // Preset 1 is QSPE36T1.qsd beside the main file QSPE36T1.qsb, so the extension is all that
    // keeps these two apart.
    std::u16string preset = folder_ + u"\\QSPE36T" + std::u16string(1, index[i]) + u".qsd";
    SCOPED_TRACE(i);
    // The preset's own file kept this value under the printer's section; the exported copy has it
    // under the language code.
    EXPECT_EQ(Read(language_, u"dmCopies", preset), Cat(u"", i + 1, u""));
    EXPECT_EQ(Read(language_, u"setname", preset), Cat(u"Set ", i, u""));
    EXPECT_EQ(Read(language_, u"setcomment", preset), u"note");
    EXPECT_EQ(Read(SCENARIO_SECTION, u"DriverType", preset), u"KORV");
    EXPECT_EQ(Read(u"ScenarioInstallData", u"OtherFiles" + Cat(u"", i + 1, u""), u"C:\\docs\\My.lst"), preset);
  }
  EXPECT_EQ(Read(u"condition", u"Opt1", folder_ + u"\\QSPE36T0.qsd"), u"DUPLEX");
  const std::u16string quality0 = folder_ + u"\\QSPE36U0.qsq";
  EXPECT_EQ(Read(language_, u"qdmGloss", quality0), u"1");
  EXPECT_EQ(Read(language_, u"qualityname", quality0), u"Quality 0");

  EXPECT_EQ(Read(language_, u"NumDeficonfiles", main), u"12");
  // Keys count from 1 while index characters count from 0, so the twelfth preset is the one with
  // index B. The main file names its members by a %sysdir% prefix, not by the bundle folder.
  EXPECT_EQ(Read(language_, u"Deficonfiles12", main), u"%sysdir%QSPE36TB.qsd");
  EXPECT_EQ(Read(language_, u"NumDefqualityfiles", main), u"2");
  EXPECT_EQ(Read(language_, u"Defqualityfiles1", main), u"%sysdir%QSPE36U0.qsq");
  EXPECT_EQ(Read(language_, u"FreeSizeCount", main), u"10");
  EXPECT_EQ(Read(language_, u"StampCount", main), u"0");
  EXPECT_EQ(Read(Cat(u"FreeSize", 9), u"wdmFreeSizeWidth", main), u"100");
  EXPECT_EQ(Read(SCENARIO_SECTION, u"DefaultQstName", main), user_);

  const std::u16string list = u"C:\\docs\\My.lst";
  EXPECT_EQ(Read(SCENARIO_SECTION, u"TARVOKORVDriverFileList", list), u"1");
  EXPECT_EQ(Read(SCENARIO_SECTION, u"DefaultQst", list), main);
  // Numbering runs on from presets to quality files: 1 to 12 are the presets, 13 and 14 the two
  // quality files, and a key 15 must not exist.
  EXPECT_EQ(Read(SCENARIO_SECTION, u"OtherFiles13", list), quality0);
  EXPECT_EQ(Read(SCENARIO_SECTION, u"OtherFiles14", list), folder_ + u"\\QSPE36U1.qsq");
  EXPECT_EQ(Read(SCENARIO_SECTION, u"OtherFiles15", list), u"<none>");
  for (const std::u16string &path : {user_, main, list}) {
    EXPECT_EQ(Read(SCENARIO_SECTION, u"DriverVersion", path), u"9.00");
    EXPECT_EQ(Read(SCENARIO_SECTION, u"QstFileOSVersion", path), u"1");
    EXPECT_NE(Read(SCENARIO_SECTION, u"DrvInst", path), u"<none>");
  }
}

TEST_F(ScenarioBundleTest, ExportFailsOnAMissingSectionAndTheFolderCanGo) {
  FillStore(2, 0);
  // A null key removes the whole section, so preset 1 still has its file and its store entry but
  // nothing under the printer's name to export.
  WritePrivateProfileStringW(section_.c_str(), nullptr, nullptr, u"C:\\own\\p1.qsr");  // no printer section
  const std::u16string main = MakePath(user_);
  EXPECT_FALSE(ExportScenarioBundle(user_.c_str(), main.c_str(), ctx_));
  EXPECT_FALSE(FileExists(u"C:\\docs\\My.lst"));
  // A failed export leaves the folder that MakePath created, so the caller has to remove it. The
  // argument is the main file's path, and the folder holding it is what goes.
  EXPECT_TRUE(DeleteScenarioFolder(main.c_str()));
  EXPECT_EQ(GetFileAttributesW(folder_.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(DeleteScenarioFolder(main.c_str()));  // nothing left to delete

  // With no presets counted, the damaged preset file from above plays no part, and the second
  // failure is due to the removed FreeSize section alone.
  FillStore(0, 0);
  WritePrivateProfileStringW(Cat(u"FreeSize", 3).c_str(), nullptr, nullptr, store_.c_str());
  const std::u16string again = MakePath(user_);
  EXPECT_FALSE(ExportScenarioBundle(user_.c_str(), again.c_str(), ctx_));
}

TEST_F(ScenarioBundleTest, DeletingTheUsersFileDeletesItsBundle) {
  FillStore(1, 1);
  const std::u16string main = MakePath(user_);
  ASSERT_TRUE(ExportScenarioBundle(user_.c_str(), main.c_str(), ctx_));
  // A read-only main file must not keep the folder from being deleted.
  SetFileAttributesW(main.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(DeleteScenarioForFile(user_.c_str(), ctx_));
  EXPECT_EQ(GetFileAttributesW(folder_.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(FileExists(u"C:\\docs\\My.lst"));
  EXPECT_TRUE(DeleteScenarioForFile(user_.c_str(), ctx_));  // no list file: nothing to do
}

// The list file is editable text, so its path is followed only when it has the form of a bundle.
// The rows break that form in turn: another root, a sibling folder, a letter among the 14 digits,
// no base name after them, a step upward, a deeper folder, and a forward slash. In each case the
// call still answers TRUE and removes the list file.
TEST_F(ScenarioBundleTest, ListFileNamingAFolderElsewhereDeletesNothing) {
  const char16_t *const named[] = {
      u"C:\\elsewhere\\QSPE36T1.qsb",
      u"C:\\_korv\\elsewhere\\QSPE36T1.qsb",
      u"C:\\_korv\\korv\\2024010203040xMy\\QSPE36T1.qsb",
      u"C:\\_korv\\korv\\20240102030405\\QSPE36T1.qsb",
      u"C:\\_korv\\korv\\20240102030405My\\..\\..\\elsewhere\\QSPE36T1.qsb",
      u"C:\\_korv\\korv\\20240102030405My\\sub\\QSPE36T1.qsb",
      u"C:\\_korv\\korv/20240102030405My\\QSPE36T1.qsb",
  };
  const std::u16string list = u"C:\\docs\\My.lst";
  for (const char16_t *path : named) {
    std::u16string mainPath = path;
    SCOPED_TRACE(std::string(mainPath.begin(), mainPath.end()));
    std::u16string folder = mainPath.substr(0, mainPath.rfind(u'\\'));
    // Parents come before children because CreateDirectoryW makes only the last part of a path. On
    // later rounds the calls fail on existing folders, which does no harm.
    for (const char16_t *dir : {u"C:\\elsewhere", u"C:\\_korv\\elsewhere", u"C:\\_korv\\korv",
                                u"C:\\_korv\\korv\\2024010203040xMy", u"C:\\_korv\\korv\\20240102030405",
                                u"C:\\_korv\\korv\\20240102030405My", u"C:\\_korv\\korv\\20240102030405My\\sub"})
      CreateDirectoryW(dir, nullptr);
    // The file lies at exactly the path the list names, so it would disappear if the deletion
    // followed that path.
    const std::u16string victim = folder + u"\\QSPE36T1.qsb";
    WritePrivateProfileStringW(u"x", u"y", u"z", victim.c_str());
    ASSERT_TRUE(FileExists(victim.c_str()));
    // Written anew in each round, since the deletion before it removed the list file.
    WritePrivateProfileStringW(SCENARIO_SECTION, u"DefaultQst", mainPath.c_str(), list.c_str());
    EXPECT_TRUE(DeleteScenarioForFile(user_.c_str(), ctx_));
    EXPECT_TRUE(FileExists(victim.c_str()));
    EXPECT_FALSE(FileExists(list.c_str()));
  }
}

}  // namespace
}  // namespace korvtest
