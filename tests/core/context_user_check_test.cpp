// The install stamps and the per-user install state on and off a terminal server, the
// per-user check of a new and an outdated user, the bound on shared list counts, and a
// server connection's client data folder.
#include <gtest/gtest.h>

#include <string>

#include "context/user_check.h"
#include "init_fixture.h"
#include "services/file_primitives.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"

namespace korvtest {
namespace {

// The expected stamps rest on the simulated clock, which reads 2024-01-02 03:04:05 until a test
// calls SetClock; a stamp of 20240102030405 therefore means that it was written during the test.
class UserCheckTest : public InitTest {
 protected:
  // Deletes both stores first, so a null argument means that the key is missing, which differs
  // from an empty stamp. With a null user stamp there is no user store at all.
  void Stamps(const char16_t *user, const char16_t *sharedFirst, const char16_t *shared) {
    DeleteFileW(kSharedStore);
    DeleteFileW(kUserStore);
    if (user != nullptr) Put(kUserStore, STAMP_KEY_INST_TIME, user);
    if (sharedFirst != nullptr) Put(kSharedStore, STAMP_KEY_FIRST_INST_TIME, sharedFirst);
    if (shared != nullptr) Put(kSharedStore, STAMP_KEY_INST_TIME, shared);
  }
  DWORD State() {
    // Starts at 99, which none of the expected states should equal, so a call that leaves the
    // state unwritten shows up in the comparison.
    DWORD state = 99;
    EXPECT_TRUE(GetUserInstallState(admin_, &state, nullptr));
    return state;
  }
  // A shared list of `count` entries "C:\_korv\<stem>NN.qst" whose "qsd"/"qsq" files exist.
  void SharedList(const char16_t *countKey, const char16_t *keyStem, const char16_t *extension, int entries,
                  const char16_t *count) {
    // The announced count is separate from the number of entries made, which lets a test claim 99
    // entries while 20 exist.
    Put(kSharedStore, countKey, count);
    for (int i = 0; i < entries; ++i) {
      // File names carry two digits but keys do not: entry 3 of PresetList has the key PresetList3
      // and the value C:\_korv\PresetList03.qst. The file that gets created is PresetList03.qsd;
      // the .qst named in the list is not made here.
      std::u16string stem = Cat({u"C:\\_korv\\", keyStem, i < 10 ? u"0" : u"", Number(i)});
      Put(kSharedStore, Cat({keyStem, Number(i)}), Cat({stem, u".qst"}).c_str());
      Touch(Cat({stem, u".", extension}));
    }
  }
  // Works for 0 to 99, giving "7" for 7 and "15" for 15; from 100 on the first character would no
  // longer be a digit.
  static std::u16string Number(int n) {
    std::u16string s;
    if (n >= 10) s.push_back(static_cast<char16_t>(u'0' + n / 10));
    s.push_back(static_cast<char16_t>(u'0' + n % 10));
    return s;
  }
  int UserFilesEnding(const std::string &ending) {
    int n = 0;
    // The iterator throws if the folder does not exist, so this may be called only after a copy
    // has created the user's folder.
    for (const auto &entry : std::filesystem::directory_iterator(HostOf(u"C:\\Users\\korv\\_korv\\"))) {
      const std::string name = entry.path().filename().string();
      // The length test must come first: the sizes are unsigned, and for a name shorter than the
      // ending the subtraction would wrap round to a huge position.
      if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) ++n;
    }
    return n;
  }
};

TEST_F(UserCheckTest, TheUserStateFollowsTheStamps) {
  MakeTerminalServer();
  struct Case {
    const char *name;
    const char16_t *user, *sharedFirst, *shared;
    bool adminChange;
    DWORD state;
  };
  // The stamps are year to second in fixed width, so comparing them as text gives their order in
  // time. The first install counts before the shared stamp: 20231231235959 is later than the
  // shared 20231201000000, yet the user is new because it lies before 20240101000000. AdminChange
  // matters only for a user who is older, as the case of a newer stamp with it set shows.
  const Case cases[] = {
      {"equal stamps", u"20240102030405", u"20240101000000", u"20240102030405", false, USER_STATE_CURRENT},
      {"one second older", u"20240102030404", u"20240101000000", u"20240102030405", false, USER_STATE_OLDER},
      {"older, AdminChange", u"20240102030404", u"20240101000000", u"20240102030405", true, USER_STATE_ADMIN_CHANGE},
      {"newer than the shared", u"20240102030406", u"20240101000000", u"20240102030405", true, USER_STATE_CURRENT},
      {"older than the first install", u"20231231235959", u"20240101000000", u"20231201000000", false, USER_STATE_NEW},
      {"empty user stamp", u"", u"20240101000000", u"20240102030405", false, USER_STATE_NEW},
      {"no shared stamps", u"20240102030404", nullptr, nullptr, true, USER_STATE_CURRENT},
      // Only 14 characters count.
      {"longer texts", u"20240102030405x", nullptr, u"20240102030405y", true, USER_STATE_CURRENT},
  };
  for (const Case &c : cases) {
    Stamps(c.user, c.sharedFirst, c.shared);
    SetAdminChange(c.adminChange);
    EXPECT_EQ(State(), c.state) << c.name;
  }
  // An absent store ends in the same state as the empty stamp in the table above.
  Stamps(nullptr, u"20240101000000", u"20240102030405");
  EXPECT_FALSE(Exists(kUserStore));
  EXPECT_EQ(State(), USER_STATE_NEW) << "no user store";
}

TEST_F(UserCheckTest, StampsGoToTheLevelsStoreOnlyOnATerminalServer) {
  // Elsewhere nothing is written, and that is success.
  EXPECT_TRUE(WriteInstallStamp(admin_, INSTALL_TYPE_INIT, INSTALL_STAMP_FIRST, nullptr, nullptr));
  EXPECT_FALSE(Exists(kSharedStore));
  EXPECT_FALSE(Exists(kUserStore));

  MakeTerminalServer();
  CreateDirectoryW(u"C:\\Users\\korv\\_korv", nullptr);  // the per-user copy made it
  struct Case {
    DWORD level, type;
    const char16_t *store;
    const char16_t *typeText;
    bool first;
  };
  // The type 0x10002 is stored as "2", so only its low word reaches the store. The first-install
  // level writes the ordinary time stamp too, whereas the shared level leaves the first-install
  // key out.
  const Case cases[] = {{INSTALL_STAMP_SHARED, INSTALL_TYPE_BATCH, kSharedStore, u"3", false},
                        {INSTALL_STAMP_USER, INSTALL_TYPE_INIT, kUserStore, u"1", false},
                        {INSTALL_STAMP_FIRST, 0x10002u, kSharedStore, u"2", true}};
  for (const Case &c : cases) {
    // Both stores are removed for each case, so a stamp found afterwards, in the right store or
    // the other one, was written by this call.
    DeleteFileW(kSharedStore);
    DeleteFileW(kUserStore);
    ASSERT_TRUE(WriteInstallStamp(admin_, c.type, c.level, nullptr, nullptr)) << c.level;
    const std::u16string other = c.store == kSharedStore ? kUserStore : kSharedStore;
    EXPECT_EQ(Key(c.store, STAMP_KEY_INST_TIME), u"20240102030405") << c.level;
    EXPECT_EQ(Key(c.store, STAMP_KEY_FIRST_INST_TIME), c.first ? u"20240102030405" : u"<none>") << c.level;
    EXPECT_EQ(Key(c.store, STAMP_KEY_INST_TYPE), c.typeText) << c.level;
    EXPECT_EQ(Key(c.store, STAMP_KEY_INST_VERSION), u"9.00") << c.level;
    EXPECT_EQ(Key(other, STAMP_KEY_INST_TIME), u"<none>") << c.level;
  }
}

TEST_F(UserCheckTest, ANewUserGetsTheSharedPresetsAndIsCurrentAfterwards) {
  MakeTerminalServer();
  SharedList(STORE_KEY_PRESET_COUNT, u"PresetList", u"qsd", 2, u"2");
  SharedList(STORE_KEY_QUALITY_COUNT, u"QualityList", u"qsq", 1, u"1");
  // Both shared stamps lie a day before the simulated clock, so a user stamped during this test
  // comes out newer and therefore current.
  Put(kSharedStore, STAMP_KEY_FIRST_INST_TIME, u"20240101000000");
  Put(kSharedStore, STAMP_KEY_INST_TIME, u"20240101000000");
  // The driver's default bundle lists one preset, which every store the initialisation fills
  // then lists too.
  const std::u16string driverDir = u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\";
  Put(Cat({driverDir, u"default.qsb"}), u"NumDeficonfiles", u"1", u"us");
  Put(Cat({driverDir, u"default.qsb"}), u"Deficonfiles1", u"C:\\bundle\\p01.qsd", u"us");
  Put(u"C:\\bundle\\p01.qsd", u"setname", u"Set 01", u"us");
  Put(Cat({driverDir, u"QV7LW172.ini"}), u"DefaultQst", u"default.qsb", u"us");
  // The missing user store is what makes this user new and sends the check through copying and
  // initialising.
  ASSERT_FALSE(Exists(kUserStore));

  ASSERT_TRUE(EnsureUserSettings(admin_, USER_CHECK_CONNECTION, nullptr, nullptr));
  EXPECT_TRUE(Exists(u"C:\\Users\\korv\\_korv\\PresetList00.qsd"));
  EXPECT_TRUE(Exists(u"C:\\Users\\korv\\_korv\\PresetList01.qsd"));
  EXPECT_TRUE(Exists(u"C:\\Users\\korv\\_korv\\QualityList00.qsq"));
  // Re-initialised: the user store was filled from the driver INI and stamped at level 1.
  EXPECT_EQ(Key(kUserStore, u"TARVOINFO", u"PrinterInformation"), u"KORV SL93 Color Laser");
  EXPECT_EQ(Key(kUserStore, u"QstVersion", u"us"), u"322");
  EXPECT_EQ(Key(kUserStore, STAMP_KEY_INST_TIME), u"20240102030405");
  EXPECT_EQ(Key(kUserStore, STAMP_KEY_INST_TYPE), u"1");
  // Two preset files were copied, but the list counts one: the initialisation filled it from the
  // default bundle, which names a single preset.
  EXPECT_EQ(Key(kUserStore, STORE_KEY_PRESET_COUNT), u"1");
  // Initialising the user must not touch the shared stamp; a newer one there would make other
  // users look outdated.
  EXPECT_EQ(Key(kSharedStore, STAMP_KEY_INST_TIME), u"20240101000000");
  EXPECT_EQ(State(), USER_STATE_CURRENT);

  // The next entry point changes nothing.
  SetClock(2024, 1, 3, 0, 0, 0);
  // The clock has moved on to 3 January, so a stamp written again would read 20240103000000 and
  // not the old value expected below.
  ASSERT_TRUE(EnsureUserSettings(admin_, USER_CHECK_CONNECTION, nullptr, nullptr));
  EXPECT_EQ(Key(kUserStore, STAMP_KEY_INST_TIME), u"20240102030405");

  // A later administrator stamp sends the user through an upgrade.
  ASSERT_TRUE(WriteInstallStamp(admin_, INSTALL_TYPE_INIT, INSTALL_STAMP_SHARED, nullptr, nullptr));
  // The shared stamp is now 20240103000000 against the user's 20240102030405, and the user is
  // still later than the first install, which makes the state older and not new.
  EXPECT_EQ(State(), USER_STATE_OLDER);
  // One second more sets the stamp written by the upgrade apart from the shared one and places the
  // user after it.
  SetClock(2024, 1, 3, 0, 0, 1);
  ASSERT_TRUE(EnsureUserSettings(admin_, USER_CHECK_CONNECTION, nullptr, nullptr));
  EXPECT_EQ(Key(kUserStore, STAMP_KEY_INST_TIME), u"20240103000001");
  EXPECT_EQ(State(), USER_STATE_CURRENT);
}

TEST_F(UserCheckTest, ASharedCountIsReadAsAtMostSixteen) {
  MakeTerminalServer();
  // Twenty files exist and the count says 99, so neither a lack of files nor the count itself can
  // explain a stop at 16; the bound does.
  SharedList(STORE_KEY_PRESET_COUNT, u"PresetList", u"qsd", 20, u"99");
  SharedList(STORE_KEY_QUALITY_COUNT, u"QualityList", u"qsq", 20, u"99");
  ASSERT_TRUE(CopySharedPresetsToUser(admin_));
  EXPECT_EQ(UserFilesEnding(".qsd"), 16);
  EXPECT_EQ(UserFilesEnding(".qsq"), 16);

  // The batch copy rewrites the lists into the user store with the same bound.
  Put(kSharedStore, u"DefaultQst", u"C:\\bundle\\default.qsb");
  Put(kSharedStore, u"BatchInstQst", u"C:\\bundle\\default.qsb");
  // Success is 0 here, unlike the calls around it that answer true.
  ASSERT_EQ(CopyBatchPresetsToUser(admin_, nullptr, nullptr), 0u);
  EXPECT_EQ(Key(kUserStore, STORE_KEY_PRESET_COUNT), u"16");
  // Entries are numbered from 0, so 15 is the last of sixteen. Its path now leads to the user's
  // folder, while the shared list named C:\_korv\PresetList15.qst.
  EXPECT_EQ(Key(kUserStore, u"PresetList15"), u"C:\\Users\\korv\\_korv\\PresetList15.qst");
  EXPECT_EQ(Key(kUserStore, u"PresetList16"), u"<none>");
  EXPECT_EQ(Key(kUserStore, STORE_KEY_QUALITY_COUNT), u"16");
  EXPECT_EQ(Key(kUserStore, u"QualityList16"), u"<none>");
  EXPECT_EQ(Key(kUserStore, u"DefaultQst"), u"C:\\bundle\\default.qsb");
}

TEST_F(UserCheckTest, AnOlderUserIsUpgradedOnlyWhenBothVersionsAreKnown) {
  MakeTerminalServer();
  CreateDirectoryW(u"C:\\Users\\korv\\_korv", nullptr);
  struct Case {
    const char16_t *userVersion, *sharedVersion;
    bool stamped;
  };
  // Both versions have to be present but need not match: 300 against 322 is upgraded just like 322
  // against 322.
  const Case cases[] = {{nullptr, u"322", false}, {u"322", nullptr, false}, {u"322", u"322", true}, {u"300", u"322", true}};
  for (const Case &c : cases) {
    // The user is one second behind the shared stamp and later than the first install, which gives
    // the older state that each case starts from.
    Stamps(u"20240101000000", u"20231201000000", u"20240101000001");
    Put(kUserStore, u"Count", u"0");
    // A null version leaves the key missing, because Stamps has just deleted both stores.
    Put(kUserStore, STORE_KEY_QST_VERSION, c.userVersion, u"us");
    Put(kSharedStore, STORE_KEY_QST_VERSION, c.sharedVersion, u"us");
    ASSERT_EQ(State(), USER_STATE_OLDER);
    // The call succeeds even where a version is missing and nothing is upgraded, so the time stamp
    // below is what tells the two outcomes apart.
    EXPECT_TRUE(UpgradeUserSettings(admin_, USER_STATE_OLDER, nullptr, nullptr));
    EXPECT_EQ(Key(kUserStore, STAMP_KEY_INST_TIME), c.stamped ? u"20240102030405" : u"20240101000000")
        << (c.userVersion ? "user set " : "user missing ") << (c.sharedVersion ? "shared set" : "shared missing");
  }
}

TEST_F(UserCheckTest, AConnectionOnATerminalServerIsMarkedOnceAndFollowsTheDriverVersion) {
  MakeTerminalServer();
  HANDLE connection = OpenForAdmin(kServerConnection);
  ASSERT_NE(connection, nullptr);
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(connection, 2));
  ASSERT_NE(info, nullptr);
  // The marks of a connection are kept in a section under the printer's name, so the test derives
  // that name with the same function from the spooler's information. The information block belongs
  // to the caller and is freed once the name has been copied.
  WCHAR section[KORV_NAME_CHARS] = {};
  GetPrinterNameFromInfo(connection, section, KORV_NAME_CHARS, info);
  FreeIfNotNull(info);
  struct Case {
    const char16_t *done, *version;
    const char16_t *versionAfter;
  };
  // A connection without marks gets both of them, one already marked with 8.00 is raised to the
  // driver's 9.00, and one at 9.00 stays as it is.
  const Case cases[] = {{nullptr, nullptr, u"9.00"}, {u"1", u"8.00", u"9.00"}, {u"1", u"9.00", u"9.00"}};
  for (const Case &c : cases) {
    DeleteFileW(kSharedStore);
    Put(kSharedStore, u"BatchInstallDone", c.done, section);
    Put(kSharedStore, STAMP_KEY_INST_VERSION, c.version, section);
    EnsureUserSettings(connection, USER_CHECK_CONNECTION, nullptr, nullptr);
    EXPECT_EQ(Key(kSharedStore, u"BatchInstallDone", section), u"1");
    EXPECT_EQ(Key(kSharedStore, STAMP_KEY_INST_VERSION, section), c.versionAfter);
  }
  // The device-capabilities query passes no connection flag: nothing is marked.
  DeleteFileW(kSharedStore);
  // The store was deleted just before, so the mark left by the last case cannot be mistaken for
  // one made by this call.
  EnsureUserSettings(connection, 0, nullptr, nullptr);
  EXPECT_EQ(Key(kSharedStore, u"BatchInstallDone", section), u"<none>");
}

TEST_F(UserCheckTest, OffATerminalServerOnlyConnectionsAreExamined) {
  // A local printer: nothing to do, no stamp anywhere.
  EXPECT_TRUE(EnsureUserSettings(admin_, USER_CHECK_CONNECTION, nullptr, nullptr));
  EXPECT_EQ(Key(kSharedStore, STAMP_KEY_INST_TIME), u"<none>");
  EXPECT_EQ(Key(kUserStore, STAMP_KEY_INST_TIME), u"<none>");

  // A connection without its client data folder cannot be made usable.
  HANDLE connection = OpenForAdmin(kServerConnection);
  ASSERT_NE(connection, nullptr);
  // The folder is required with and without the connection flag, so both calls must fail.
  EXPECT_FALSE(EnsureUserSettings(connection, 0, nullptr, nullptr));
  EXPECT_FALSE(EnsureUserSettings(connection, USER_CHECK_CONNECTION, nullptr, nullptr));

  // With a folder that exists, the shared store there gets the driver's versions.
  CreateDirectoryW(u"C:\\conn", nullptr);
  ASSERT_TRUE(korvsetup::SetPrinterText(kServerConnection, u"_KORVDirectoryClient", u"C:\\conn"));
  EXPECT_TRUE(EnsureUserSettings(connection, 0, nullptr, nullptr));
  // The client folder named in the printer's data takes the place of the usual shared location.
  // The test itself makes only C:\conn, not the _korv folder below it.
  const std::u16string store = u"C:\\conn\\_korv\\QV7LW170.ini";
  WCHAR section[KORV_NAME_CHARS] = {};
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(connection, 2));
  ASSERT_NE(info, nullptr);
  GetPrinterNameFromInfo(connection, section, KORV_NAME_CHARS, info);
  FreeIfNotNull(info);
  EXPECT_EQ(Key(store, STORE_KEY_QST_VERSION, section), u"322");
  EXPECT_EQ(Key(store, STAMP_KEY_INST_VERSION, section), u"9.00");
  // Off a terminal server the versions are recorded but no install time, in line with
  // WriteInstallStamp, which writes nothing there.
  EXPECT_EQ(Key(store, STAMP_KEY_INST_TIME, section), u"<none>");
}

}  // namespace
}  // namespace korvtest
