// The default bundle's preset list: the bound of 16, the model's switch, the marker; the
// re-installation against the printer's options with its prompt; the once-per-printer
// installation; the store keys from the driver INI and the default-settings refresh.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "condition_printer_fixture.h"
#include "persistence/preset_refresh.h"
#include "persistence/store_migration.h"
#include "persistence/user_store.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/window_driver.h"
#include "services/file_locations.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "services/terminal_server.h"
#include "settings_block.h"

namespace korvtest {
namespace {

// Each test runs on the printer of the base fixture and sees the work of the persistence functions
// through INI files. Bundle writes a preset bundle below C:\bundle, SetStore prepares the
// printer's section of the per-user store, the call under test runs, and Store reads back what was
// listed. Dialog and lock steps can be replaced by counting functions through
// SetPresetRefreshStepsOverride, and TearDown takes that replacement out again.
class PresetRefreshTest : public ConditionPrinterTest {
 protected:
  void SetUp() override {
    ConditionPrinterTest::SetUp();
    // The store path, section and language all come from ctx_, so the base SetUp has to run before
    // them. Store, SetStore and Bundle work on these members.
    store_ = GetUserStorePath(ctx_);
    section_ = GetStoreSectionName(ctx_);
    language_ = GetStoreLanguageCode(ctx_);
    // The profile functions create a missing file but not a missing folder, so without this line
    // the bundle writes would fail.
    CreateDirectoryW(u"C:\\bundle", nullptr);
  }
  void TearDown() override {
    // Tests hand over the address of a table on their own stack. It is gone by now, so the
    // override is cleared before the base teardown runs.
    SetPresetRefreshStepsOverride(nullptr);
    ConditionPrinterTest::TearDown();
  }
  std::u16string Store(const std::u16string &key) {
    WCHAR buffer[512] = {};
    GetPrivateProfileStringW(section_.c_str(), key.c_str(), u"<none>", buffer, 512, store_.c_str());
    return buffer;
  }
  // A null value deletes the key, as WritePrivateProfileStringW defines it. Tests use this to take
  // the PresetRefresh mark away.
  void SetStore(const std::u16string &key, const char16_t *value) {
    WritePrivateProfileStringW(section_.c_str(), key.c_str(), value, store_.c_str());
  }
  // A bundle of `count` preset entries C:\bundle\pNN.qsd, each named "Set NN".
  std::u16string Bundle(int count) {
    const std::u16string bundle = u"C:\\bundle\\default.qsb";
    // A bundle left at this path would keep keys that the new one does not write, such as higher
    // entry numbers or the install marker.
    DeleteFileW(bundle.c_str());
    WritePrivateProfileStringW(language_.c_str(), u"NumDeficonfiles", std::u16string(Number(count)).c_str(), bundle.c_str());
    // Bundle entries count from 1, while the store's PresetList slots count from 0. Entry 0 stays
    // unset here because it has another use, shown in the last test.
    for (int i = 1; i <= count; ++i) {
      std::u16string key = Cat({u"Deficonfiles", Number(i)});
      WritePrivateProfileStringW(language_.c_str(), key.c_str(), Entry(i).c_str(), bundle.c_str());
      // The display name is stored in the entry's own file, under the language section. The bundle
      // itself holds just the count and the paths.
      WritePrivateProfileStringW(language_.c_str(), u"setname", Cat({u"Set ", Number(i)}).c_str(), Entry(i).c_str());
    }
    return bundle;
  }
  // Works for 0 to 99: 7 gives "7" and 20 gives "20". From 100 on, the tens character would no
  // longer be a digit.
  static std::u16string Number(int n) {
    std::u16string s;
    if (n >= 10) s.push_back(static_cast<char16_t>(u'0' + n / 10));
    s.push_back(static_cast<char16_t>(u'0' + n % 10));
    return s;
  }
  // One-digit numbers are padded, so 2 gives p02.qsd and 12 gives p12.qsd. The installed copies
  // that tests expect keep this stem with the extension .qsr.
  static std::u16string Entry(int i) {
    std::u16string path = u"C:\\bundle\\p";
    path.append(i < 10 ? u"0" : u"");
    path.append(Number(i));
    path.append(u".qsd");
    return path;
  }
  std::u16string store_, section_, language_;
};

// The replaced steps are plain functions without access to the fixture, so they count here. A test
// resets g_recorded before the call it measures.
struct Recorded {
  int dialogs = 0;
  int lockWrites = 0;
};
Recorded g_recorded;
// Replaces the first-use dialog and returns without confirming anything, which the caller sees as
// a dialog closed without OK.
void CountDialog(DriverContext *ctx, DWORD, DWORD pageId, LPARAM) {
  ++g_recorded.dialogs;
  EXPECT_EQ(pageId, 1011u);
  // The flag has to be up while the dialog is open. The once-per-printer test checks that it is
  // down again afterwards.
  EXPECT_EQ(ctx->work->firstUseDialog, 1u);
}
// Answers TRUE so that the caller sees a successful lock write, while nothing but the counter
// changes.
BOOL CountLockWrite(HANDLE, DriverContext *) {
  ++g_recorded.lockWrites;
  return TRUE;
}

}  // namespace

TEST_F(PresetRefreshTest, AtMostSixteenPresetsAreRegistered) {
  // Twenty entries are four more than the list can take, so the bound is reached even from an
  // empty list.
  const std::u16string bundle = Bundle(20);
  struct Case {
    const char16_t *listed;  // "Count" before
    DWORD flags;
    const char16_t *countAfter;
  } cases[] = {
      {u"5", INSTALL_REGISTER, u"16"},  // the list is emptied first
      {u"3", INSTALL_REGISTER | INSTALL_CONDITIONS | INSTALL_MARKER_MODE, u"16"},
      {u"14", INSTALL_REGISTER | INSTALL_CONDITIONS | INSTALL_MARKER_MODE, u"16"},
  };
  // With INSTALL_REGISTER alone the stored 5 does not matter and 16 of the 20 entries are taken.
  // In marker mode the listed ones stay: 3 leaves room for 13 more, 14 for 2 more, and the count
  // ends at 16 each time.
  for (const Case &c : cases) {
    SetStore(u"Count", c.listed);
    SetStore(u"PresetList15", u"<old>");
    ASSERT_TRUE(InstallDefaultPresets(bundle.c_str(), language_.c_str(), c.flags, ctx_, 0, nullptr));
    EXPECT_EQ(Store(u"Count"), c.countAfter) << std::hex << c.flags;
  }
  // After 14 listed ones the marker-mode run added two: entries 1 and 2.
  EXPECT_EQ(Store(u"PresetList14"), u"C:\\_korv\\p01.qsr");
  EXPECT_EQ(Store(u"PresetList15Name"), u"Set 2");
  // Slots run from 0 to 15, so a PresetList16 key would be a seventeenth preset.
  EXPECT_EQ(Store(u"PresetList16"), u"<none>");
}

TEST_F(PresetRefreshTest, ADisabledModelIsSkippedAndTheMarkerWritten) {
  const std::u16string bundle = Bundle(3);
  // The switch sits in the entry's own file: section "disable", the model name as key, and the
  // value 1.
  WritePrivateProfileStringW(u"disable", GetModelName(ctx_), u"1", Entry(2).c_str());
  ASSERT_TRUE(InstallDefaultPresets(bundle.c_str(), language_.c_str(), INSTALL_REGISTER, ctx_, 0, nullptr));
  EXPECT_EQ(Store(u"Count"), u"2");
  // A skipped entry leaves no gap in the list. Entry 1 goes to slot 0 and entry 3 moves up to slot
  // 1.
  EXPECT_EQ(Store(u"PresetList1Name"), u"Set 3");
  WCHAR done[8] = {};
  GetPrivateProfileStringW(language_.c_str(), u"DrvInstPresetDone", u"", done, 8, bundle.c_str());
  // The marker belongs to the bundle file, not the store, and a run that just registers does not
  // write it.
  EXPECT_EQ(std::u16string(done), u"");
  ASSERT_TRUE(InstallDefaultPresets(bundle.c_str(), language_.c_str(), 0x102, ctx_, 0, nullptr));
  GetPrivateProfileStringW(language_.c_str(), u"DrvInstPresetDone", u"", done, 8, bundle.c_str());
  EXPECT_EQ(std::u16string(done), u"1");
  EXPECT_EQ(Store(u"Count"), u"2") << "copy mode alone registers nothing";
}

TEST_F(PresetRefreshTest, ReinstallingJudgesEachListedPreset) {
  // Bundle entry 1 is never re-added; entry 2's copy is the listed default.
  const std::u16string bundle = Bundle(2);
  // ReinstallDefaultPresets takes no path, so the bundle is named to it through this store key.
  SetStore(u"DefaultQst", bundle.c_str());
  const std::u16string user = u"C:\\_korv\\user0001.qst";
  const std::u16string installed = u"C:\\_korv\\p02.qsr";
  // Writing one key creates the file, so slot 0 points to a user preset that exists on disk.
  WritePrivateProfileStringW(section_.c_str(), u"QstVersion", u"322", user.c_str());
  struct Case {
    bool hddDisabled;  // the default's condition holds
    DWORD prompt;
    int answer;
    const char16_t *countAfter;
    int messages;
  } cases[] = {
      {true, 1, IDOK, u"2", 0},       // nothing dropped: no question
      {false, 1, IDCANCEL, u"2", 1},  // dropped, the user cancels: the list stays
      {false, 1, IDOK, u"1", 1},      // dropped; its copy still fails its condition, so it is not added back
      {false, 0, IDOK, u"1", 0},      // no prompt asked for
  };
  // Each round writes the condition and the whole list again, because the round before may have
  // dropped slot 1 and lowered the count.
  for (const Case &c : cases) {
    WritePrivateProfileStringW(u"condition", u"ConditionOption0_0", u"Opt_HDD", installed.c_str());
    SetStore(u"Count", u"2");
    SetStore(u"PresetList0", user.c_str());
    SetStore(u"PresetList0Name", u"Mine");
    SetStore(u"PresetList1", installed.c_str());
    SetStore(u"PresetList1Name", u"Default");
    // The middle argument decides the case: with true the Opt_HDD condition holds and the default
    // stays listed, with false it fails and the default is to be dropped.
    Disable(false, c.hddDisabled, false);
    // The box counter keeps running over all rounds, so the difference is compared and not the
    // total.
    int before = KorvWinMessageBoxCount();
    if (c.messages > 0) KorvWinAnswerMessageBox(c.answer);
    BOOL result = ReinstallDefaultPresets(ctx_, c.prompt);
    EXPECT_EQ(KorvWinMessageBoxCount() - before, c.messages);
    EXPECT_EQ(Store(u"PresetList0Name"), u"Mine") << "the user's preset stays";
    if (c.answer == IDCANCEL) {
      EXPECT_FALSE(result);
      EXPECT_EQ(Store(u"PresetList1Name"), u"Default");
      continue;
    }
    // After a drop the count is 1 and slot 1 lies beyond the list, so its name is checked just for
    // the round that keeps it.
    if (c.hddDisabled) {
      EXPECT_EQ(Store(u"PresetList1Name"), u"Default");
    }
    EXPECT_EQ(Store(u"Count"), c.countAfter);
  }
}

// The settings API's refresh drops a preset that no longer applies without asking and
// answers the new count.
TEST_F(PresetRefreshTest, TheSettingsApiRefreshDropsWithoutAsking) {
  const std::u16string bundle = Bundle(2);
  SetStore(u"DefaultQst", bundle.c_str());
  const std::u16string user = u"C:\\_korv\\user0001.qst";
  const std::u16string installed = u"C:\\_korv\\p02.qsr";
  WritePrivateProfileStringW(section_.c_str(), u"QstVersion", u"322", user.c_str());
  WritePrivateProfileStringW(u"condition", u"ConditionOption0_0", u"Opt_HDD", installed.c_str());
  SetStore(u"Count", u"2");
  SetStore(u"PresetList0", user.c_str());
  SetStore(u"PresetList0Name", u"Mine");
  SetStore(u"PresetList1", installed.c_str());
  SetStore(u"PresetList1Name", u"Default");
  // With all three false the Opt_HDD condition of slot 1 fails, which makes that preset the one to
  // drop.
  Disable(false, false, false);
  const int before = KorvWinMessageBoxCount();
  // The result 1 is a count and not a success flag: two were listed and one was dropped. The store
  // has to show the same number.
  EXPECT_EQ(RefreshDefaultPresets(ctx_, 1), 1);
  EXPECT_EQ(KorvWinMessageBoxCount(), before) << "no question";
  EXPECT_EQ(Store(u"Count"), u"1");
  EXPECT_EQ(Store(u"PresetList0Name"), u"Mine");
}

TEST_F(PresetRefreshTest, AStoreCountOutsideTheSlotsIsReadWithinThem) {
  const std::u16string bundle = Bundle(1);
  SetStore(u"DefaultQst", bundle.c_str());
  struct Case {
    const char16_t *count;
    const char16_t *countAfter;
    const char16_t *lastName;  // slot 15's name afterwards, nullptr: not asked
  } cases[] = {{u"99", u"16", u"N15"}, {u"-3", u"0", nullptr}};  // a negative count lists none
  for (const Case &c : cases) {
    // Twenty slots are filled although 16 are allowed. A count of 99 taken as it stands would find
    // real entries in slots 16 to 19 and not stop at missing keys.
    for (int n = 0; n < 20; ++n) {
      const std::u16string key = Cat({u"PresetList", Number(n)});
      const std::u16string file = Cat({u"C:\\_korv\\user", Number(n), u".qst"});
      WritePrivateProfileStringW(section_.c_str(), u"QstVersion", u"322", file.c_str());
      SetStore(key, file.c_str());
      SetStore(Cat({key, u"Name"}), Cat({u"N", Number(n)}).c_str());
    }
    SetStore(u"Count", c.count);
    ReinstallDefaultPresets(ctx_, 0);
    // The message copies two characters, which both counts, "99" and "-3", have.
    EXPECT_EQ(Store(u"Count"), c.countAfter) << std::string(c.count, c.count + 2);
    if (c.lastName != nullptr) {
      EXPECT_EQ(Store(u"PresetList15Name"), c.lastName);
    }
  }
}

TEST_F(PresetRefreshTest, ANegativeQualityCountIsNone) {
  // A negative count put into a DWORD unchanged would be huge: -1 would become 4294967295 entries.
  // Negative and empty values therefore read as 0.
  const struct {
    const char16_t *stored;
    DWORD count;
  } cases[] = {{u"3", 3}, {u"-1", 0}, {u"-2147483648", 0}, {u"", 0}};
  for (const auto &c : cases) {
    SetStore(u"QualityCount", c.stored);
    // The length is measured because one case is the empty string, where a fixed two characters
    // would run past its end.
    EXPECT_EQ(GetQualityCount(ctx_), c.count) << std::string(c.stored, c.stored + std::char_traits<char16_t>::length(c.stored));
  }
}

TEST_F(PresetRefreshTest, DefaultPresetsAreAppliedOncePerPrinter) {
  PresetRefreshSteps steps = {CountDialog, nullptr, nullptr};
  SetPresetRefreshStepsOverride(&steps);
  std::vector<uint8_t> bytes;
  // With the mark already in the store, all three modes answer TRUE and do nothing. The printer's
  // own value is deleted first, so its absence afterwards shows that no installation wrote it.
  for (DWORD mode : {0u, 1u, 2u}) {
    SetStore(u"PresetRefresh", u"1");
    DeletePrinterDataW(admin_, const_cast<LPWSTR>(u"PresetRefresh"));
    g_recorded = {};
    int before = KorvWinMessageBoxCount();
    EXPECT_TRUE(ApplyDefaultPresetsOnce(ctx_, mode));
    EXPECT_EQ(KorvWinMessageBoxCount(), before) << mode;
    EXPECT_EQ(g_recorded.dialogs, 0) << mode;
    EXPECT_FALSE(Stored(u"PresetRefresh", &bytes)) << mode;
  }
  // Without the mark, mode 1 installs and leaves it in two places: the store key and the printer
  // data.
  SetStore(u"PresetRefresh", nullptr);
  EXPECT_TRUE(ApplyDefaultPresetsOnce(ctx_, 1));
  EXPECT_EQ(Store(u"PresetRefresh"), u"1");
  ASSERT_TRUE(Stored(u"PresetRefresh", &bytes));
  // The printer data is a DWORD of 1, stored as four bytes with the lowest first.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 0, 0}));

  // Mode 0 asks first; a dialog closed without OK installs nothing.
  SetStore(u"PresetRefresh", nullptr);
  DeletePrinterDataW(admin_, const_cast<LPWSTR>(u"PresetRefresh"));
  g_recorded = {};
  int before = KorvWinMessageBoxCount();
  EXPECT_TRUE(ApplyDefaultPresetsOnce(ctx_, 0));
  EXPECT_EQ(KorvWinMessageBoxCount() - before, 1);
  // The question comes up once and leads to the dialog. As CountDialog confirms nothing, the call
  // still answers TRUE but the mark stays unwritten.
  EXPECT_EQ(g_recorded.dialogs, 1);
  EXPECT_EQ(ctx_->work->firstUseDialog, 0u);
  EXPECT_EQ(Store(u"PresetRefresh"), u"<none>");
}

TEST_F(PresetRefreshTest, ATerminalServerIsNotAskedAtFirstUse) {
  ASSERT_TRUE(KorvSetOsVersion(5, 1, 2600, VER_NT_WORKSTATION, VER_SUITE_TERMINAL));
  // The terminal server answer is cached, so the caches are emptied after the version is changed.
  // Otherwise an answer from before the change could still be used.
  ForgetPlatformServiceCaches();
  ASSERT_TRUE(IsTerminalServerCached(admin_));
  PresetRefreshSteps steps = {CountDialog, nullptr, nullptr};
  SetPresetRefreshStepsOverride(&steps);
  // Mode 1 is left out, since the test above shows it installing and writing the mark. Modes 0 and
  // 2 succeed here without a box, a dialog or a mark.
  for (DWORD mode : {0u, 2u}) {
    g_recorded = {};
    int before = KorvWinMessageBoxCount();
    EXPECT_TRUE(ApplyDefaultPresetsOnce(ctx_, mode));
    EXPECT_EQ(KorvWinMessageBoxCount(), before) << mode;
    EXPECT_EQ(g_recorded.dialogs, 0) << mode;
    EXPECT_EQ(Store(u"PresetRefresh"), u"<none>") << mode;
  }
  // The cached answer describes the system set up for this test and must not reach the next one.
  ForgetPlatformServiceCaches();
}

TEST_F(PresetRefreshTest, StoreKeysFollowTheDriverIni) {
  const std::u16string driverIni = GetDriverIniPath(ctx_);
  struct Case {
    const char16_t *inIni;  // DrvDefPreviewPath2k, none: absent
    DWORD mode;
    std::u16string after;
  } cases[] = {
      {u"D:\\ini", 2, u"C:\\mine"},
      {nullptr, 2, u""},
      {u"D:\\ini", 0, u"D:\\ini"},
  };
  // From NT 5 on, the driver INI key with the suffix "2k" is the one that counts. The cases rest
  // on this, and the key without the suffix gets a wrong path so that a mix-up would show.
  ASSERT_TRUE(IsNt5OrLater());
  for (const Case &c : cases) {
    // A null value removes the key, which makes the second case an INI without this entry.
    WritePrivateProfileStringW(language_.c_str(), u"DrvDefPreviewPath2k", c.inIni, driverIni.c_str());
    WritePrivateProfileStringW(language_.c_str(), u"DrvDefPreviewPath", u"D:\\wrong-suffix", driverIni.c_str());
    SetStore(u"DrvDefPreviewPath", u"C:\\mine");
    ASSERT_TRUE(WriteStoreKeysByClass(ctx_, c.mode, nullptr));
    // Mode 2 keeps the user's C:\mine as long as the INI has the key, and empties it when the INI
    // has none. Mode 0 replaces it with the INI's D:\ini.
    EXPECT_EQ(Store(u"DrvDefPreviewPath"), c.after) << c.mode;
    EXPECT_EQ(Store(u"PresetRefresh"), c.mode == 2 ? u"1" : u"0");
  }
  EXPECT_FALSE(WriteStoreKeysByClass(ctx_, 1, nullptr));
  // Mode 3 stores the given bundle name under both keys. Mode 4 then removes BatchInstQst and
  // leaves DefaultQst as it was, while mode 1 is refused.
  ASSERT_TRUE(WriteStoreKeysByClass(ctx_, 3, u"x.qsb"));
  EXPECT_EQ(Store(u"DefaultQst"), u"x.qsb");
  EXPECT_EQ(Store(u"BatchInstQst"), u"x.qsb");
  ASSERT_TRUE(WriteStoreKeysByClass(ctx_, 4, nullptr));
  EXPECT_EQ(Store(u"BatchInstQst"), u"<none>");
  EXPECT_EQ(Store(u"DefaultQst"), u"x.qsb");
}

TEST_F(PresetRefreshTest, RefreshingTheDefaultsKeepsTheContextsBlock) {
  PresetRefreshSteps steps = {nullptr, nullptr, CountLockWrite};
  SetPresetRefreshStepsOverride(&steps);
  g_recorded = {};
  // Two different values tell the sources apart: 41 goes into the saved defaults and 7 stays in
  // the context.
  SetSettingRaw(ctx_, kQdmShiftMarginX, 41);
  ASSERT_TRUE(SaveDefaultSection(ctx_));  // the locked defaults the refresh loads
  SetSettingRaw(ctx_, kQdmShiftMarginX, 7);
  // The whole block is copied and not just the margin, so any setting that the loading of the
  // defaults left behind would show.
  std::vector<BYTE> before(ctx_->settings->bytes, ctx_->settings->bytes + sizeof(SettingsBlock));
  EXPECT_TRUE(RefreshDefaultSettingsStore(ctx_));
  std::vector<BYTE> after(ctx_->settings->bytes, ctx_->settings->bytes + sizeof(SettingsBlock));
  EXPECT_EQ(before, after);
  EXPECT_EQ(g_recorded.lockWrites, 1);
  // The default copy holds the loaded defaults.
  ASSERT_NE(ctx_->work->defaultSettings, nullptr);
  EXPECT_EQ(ReadItemValueInBlock(ctx_->work->defaultSettings, FindItemById(ctx_, kQdmShiftMarginX)), 41u);
  // The default section now holds the refreshed defaults.
  const std::u16string section = Cat({section_, u".DefaultSection"});
  WCHAR buffer[32] = {};
  GetPrivateProfileStringW(section.c_str(), GetItemKeyName(ctx_, kQdmMachineID), u"", buffer, 32, store_.c_str());
  EXPECT_NE(std::u16string(buffer), u"");
}

TEST_F(PresetRefreshTest, BundleSectionsAndQualityEntriesAreInstalled) {
  const std::u16string bundle = Bundle(1);
  const std::u16string driverIni = GetDriverIniPath(ctx_);
  // CopyBundleSections gets only the context, so the bundle is found through the driver INI.
  WritePrivateProfileStringW(language_.c_str(), u"DefaultQst", bundle.c_str(), driverIni.c_str());
  // Entry 0 of each list names the file that holds the listed files' sections.
  const std::u16string source = u"C:\\bundle\\sections.ini";
  WritePrivateProfileStringW(language_.c_str(), u"Deficonfiles0", source.c_str(), bundle.c_str());
  // In the shared file a section name ends with the name of the file it is meant for:
  // "conditionp01.qsd" becomes the section "condition" of p01.qsd.
  WritePrivateProfileStringW(u"conditionp01.qsd", u"ConditionOption0_0", u"Opt_Bank", source.c_str());
  WritePrivateProfileStringW(u"disablep01.qsd", u"Other", u"1", source.c_str());
  WritePrivateProfileStringW(Cat({language_, u"p01.qsd"}).c_str(), u"setname", u"From sections", source.c_str());
  // An old key in the target section shows whether the section is replaced or merged. It has to be
  // gone after the copy.
  WritePrivateProfileStringW(u"condition", u"Stale", u"1", Entry(1).c_str());
  const std::u16string quality = u"C:\\bundle\\fine.qsq";
  const std::u16string plain = u"C:\\bundle\\plain.qsq";
  WritePrivateProfileStringW(language_.c_str(), u"NumDefqualityfiles", u"2", bundle.c_str());
  WritePrivateProfileStringW(language_.c_str(), u"Defqualityfiles0", source.c_str(), bundle.c_str());
  WritePrivateProfileStringW(language_.c_str(), u"Defqualityfiles1", quality.c_str(), bundle.c_str());
  WritePrivateProfileStringW(language_.c_str(), u"Defqualityfiles2", plain.c_str(), bundle.c_str());
  WritePrivateProfileStringW(Cat({language_, u"fine.qsq"}).c_str(), u"qualityname", u"Fine", source.c_str());

  ASSERT_TRUE(CopyBundleSections(ctx_));
  WCHAR buffer[64] = {};
  GetPrivateProfileStringW(u"condition", u"ConditionOption0_0", u"", buffer, 64, Entry(1).c_str());
  EXPECT_EQ(std::u16string(buffer), u"Opt_Bank");
  GetPrivateProfileStringW(u"condition", u"Stale", u"<gone>", buffer, 64, Entry(1).c_str());
  EXPECT_EQ(std::u16string(buffer), u"<gone>");
  GetPrivateProfileStringW(u"disable", u"Other", u"", buffer, 64, Entry(1).c_str());
  EXPECT_EQ(std::u16string(buffer), u"1");
  GetPrivateProfileStringW(language_.c_str(), u"setname", u"", buffer, 64, Entry(1).c_str());
  EXPECT_EQ(std::u16string(buffer), u"From sections");

  // The name "Fine" stands just in sections.ini until CopyBundleSections has put it into fine.qsq,
  // so the quality files are installed after that step.
  ASSERT_TRUE(InstallDefaultQualityFiles(bundle.c_str(), language_.c_str(), INSTALL_REGISTER | INSTALL_MARKER_MODE, ctx_));
  EXPECT_EQ(Store(u"QualityCount"), u"2");
  // Bundle entry 1 becomes store slot 0, and the listed path is the installed .qsr copy, not the
  // .qsq source.
  EXPECT_EQ(Store(u"QualityList0"), u"C:\\_korv\\fine.qsr");
  EXPECT_EQ(Store(u"QualityList0Name"), u"Fine");
  EXPECT_EQ(Store(u"QualityList1Name"), u"NoName");  // plain.qsq names none
  GetPrivateProfileStringW(language_.c_str(), u"DrvInstQualityDone", u"", buffer, 64, bundle.c_str());
  EXPECT_EQ(std::u16string(buffer), u"1");
}

}  // namespace korvtest
