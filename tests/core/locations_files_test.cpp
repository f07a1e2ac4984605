// Locations of the store and INI files: the shared or per-user store by
// terminal server and busy state, the driver folder and its fallback, the help
// file and the resource libraries, and the bare-name rule for "HelpFileName".
#include <cstdlib>

#include "services_fixture.h"
#include "services/file_locations.h"
#include "services/store_paths.h"

using korvtest::HandContext;
using korvtest::kDriverFolder;
using korvtest::ServicesTest;

namespace {

class LocationsTest : public ServicesTest {
 protected:
  // A terminal server: a server OS whose helper library answers 1.
  void MakeTerminalServer() {
    CopyBuiltModule("libts_helper.so", "C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV0TS150.dll");
    ASSERT_TRUE(KorvSetOsVersion(6, 1, 7601, VER_NT_SERVER, 0));
    setenv("KORV_TS_HELPER_ANSWER", "1", 1);
    ForgetPlatformServiceCaches();
  }
  void TearDown() override {
    unsetenv("KORV_TS_HELPER_ANSWER");
    ServicesTest::TearDown();
  }
  std::u16string In(const std::u16string &name) { return std::u16string(kDriverFolder) + name; }
};

}  // namespace

TEST_F(LocationsTest, WorkstationUsersShareTheStore) {
  HandContext hand(AddPrinter(u"Laser"));
  EXPECT_EQ(std::u16string(GetUserStorePath(hand.get())), u"C:\\_korv\\QV7LW170.ini");
  WCHAR path[MAX_PATH];
  EXPECT_TRUE(BuildStorePathForPrinter(path, 0, 2, hand.ctx.printer));
  EXPECT_EQ(std::u16string(path), u"C:\\_korv\\QV7LW170.ini");
  EXPECT_TRUE(BuildStorePathForPrinter(path, 0, 1, hand.ctx.printer));
  EXPECT_EQ(std::u16string(path), u"C:\\Users\\korv\\_korv\\QV7LW170.ini");
}

TEST_F(LocationsTest, TerminalServerStoreIsPerUserUnlessBusy) {
  MakeTerminalServer();
  HandContext hand(AddPrinter(u"Laser"));
  EXPECT_EQ(std::u16string(GetUserStorePath(hand.get())), u"C:\\Users\\korv\\_korv\\QV7LW170.ini");
  HandContext busy(hand.ctx.printer);
  busy.work->mode = CTX_MODE_UI | CTX_MODE_BUSY;
  EXPECT_EQ(std::u16string(GetUserStorePath(busy.get())), u"C:\\_korv\\QV7LW170.ini");
  // A store path placed from outside keeps its folder.
  HandContext placed(hand.ctx.printer);
  std::u16string outside = u"D:\\x\\y.ini";
  std::copy(outside.begin(), outside.end() + 1, placed.work->userStorePath);
  EXPECT_EQ(std::u16string(GetUserStorePath(placed.get())), u"D:\\x\\QV7LW170.ini");
}

TEST_F(LocationsTest, TwoUsersGetTwoStoresOnlyOnATerminalServer) {
  ASSERT_TRUE(korvsetup::AddUser("anna", false));
  HANDLE printer = AddPrinter(u"Laser");
  struct Case {
    bool terminalServer;
    const char *user;
    const char16_t *store;
  };
  const Case cases[] = {{false, "korv", u"C:\\_korv\\QV7LW170.ini"},
                        {false, "anna", u"C:\\_korv\\QV7LW170.ini"},
                        {true, "korv", u"C:\\Users\\korv\\_korv\\QV7LW170.ini"},
                        {true, "anna", u"C:\\Users\\anna\\_korv\\QV7LW170.ini"}};
  for (const Case &c : cases) {
    if (c.terminalServer) MakeTerminalServer();
    ASSERT_TRUE(korvsetup::SwitchUser(c.user));
    HandContext hand(printer);
    EXPECT_EQ(std::u16string(GetUserStorePath(hand.get())), c.store) << c.user << " " << c.terminalServer;
  }
  ASSERT_TRUE(korvsetup::SwitchUser("korv"));
}

TEST_F(LocationsTest, DriverFolderFilesAndTheFallbackFolder) {
  HandContext hand(AddPrinter(u"Laser"));
  EXPECT_EQ(std::u16string(GetDriverDir(hand.get())), kDriverFolder);
  EXPECT_EQ(std::u16string(GetDriverIniPath(hand.get())), In(u"QV7LW172.ini"));
  EXPECT_EQ(std::u16string(GetInstallIniPath(hand.get())), In(u"QVINST.INI"));
  EXPECT_EQ(std::u16string(BuildDriverDirPath(hand.get(), u"KORVPLUG.ini")), In(u"KORVPLUG.ini"));
  WCHAR path[MAX_PATH];
  EXPECT_EQ(std::u16string(GetDriverIniPathForHandle(hand.ctx.printer, path, 0)), In(u"QV7LW172.ini"));
  EXPECT_EQ(GetDriverIniPathForHandle(hand.ctx.printer, nullptr, 0), nullptr);
  // A driver INI named by a full path is used as it stands.
  hand.description.slot[DD_DRIVER_INI].text = u"D:\\conf\\driver.ini";
  EXPECT_EQ(std::u16string(GetDriverIniPath(hand.get())), u"D:\\conf\\driver.ini");
  // No driver information: the system folder's fallback.
  HandContext unknown(nullptr);
  EXPECT_EQ(std::u16string(GetDriverDir(unknown.get())), u"C:\\Windows\\system32\\spool\\drivers\\w32x86\\2\\");
  // A name that does not fit leaves the path empty.
  EXPECT_EQ(BuildDriverDirPath(hand.get(), std::u16string(240, u'n').c_str())[0], 0);
}

TEST_F(LocationsTest, ResourceLibrariesAndHelpFile) {
  HandContext hand(AddPrinter(u"Laser"));
  EXPECT_EQ(std::u16string(GetLanguageResourcePath(hand.get())), In(u"ZT620dus.dll"));
  EXPECT_EQ(std::u16string(GetCommonResourcePath(hand.get())), In(u"ZT62CdXX.dll"));
  EXPECT_FALSE(IsJapaneseResource(hand.get()));
  // Without "HelpFileName": the language library's name with "hlp".
  EXPECT_EQ(std::u16string(GetHelpFilePath(hand.get())), In(u"ZT620dus.hlp"));
  SetText(u"Laser", u"HelpFileName", u"QV7LWgm.HLP");
  EXPECT_EQ(std::u16string(GetHelpFilePath(hand.get())), In(u"QV7LWgm.HLP"));
}

TEST_F(LocationsTest, HelpFileNameMustBeABareName) {
  HandContext hand(AddPrinter(u"Laser"));
  const char16_t *refused[] = {u"..\\..\\..\\evil.hlp", u"C:\\evil.hlp", u"sub\\x.hlp", u"a/b.hlp", u"x..hlp"};
  for (const char16_t *name : refused) {
    SetText(u"Laser", u"HelpFileName", name);
    EXPECT_EQ(GetHelpFilePath(hand.get())[0], 0) << std::u16string(name).size();
    EXPECT_FALSE(IsBareFileName(name));
  }
  EXPECT_TRUE(IsBareFileName(u"QV7LWus.hlp"));
  EXPECT_FALSE(IsBareFileName(u""));
  // A name over the 260-byte limit is not read: the language library's help file.
  SetText(u"Laser", u"HelpFileName", std::u16string(200, u'h') + u".hlp");
  EXPECT_EQ(std::u16string(GetHelpFilePath(hand.get())), std::u16string(kDriverFolder) + u"ZT620dus.hlp");
}
