// The user-code refresh: the stored code (printer data or the first-run file) copied into
// the job's user code when no job-code plug-in owns it, the first-run file's user-code keys
// filled where they are missing, and the driver's identity items handed to the plug-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "persistence/first_run.h"
#include "services/data_folders.h"
#include "settings/generated/setting_ids.h"
#include "standin_fixture.h"

namespace korvtest {
namespace {

using Lines = std::vector<std::string>;

// Runs the refresh against its possible sources, with a log to show what a plug-in was told.
// Context gives the codes a known start, and the tests judge by whether that start survives.
class UserCodeTest : public StandInTest {
 protected:
  // Builds the path without creating the file, which the server connection test relies on.
  std::u16string FirstRunPath(DriverContext *ctx) {
    WCHAR path[MAX_PATH] = {};
    BuildPathInDataDir(path, MAX_PATH, FIRST_RUN_FILE, ctx);
    return path;
  }
  static std::u16string Key(const std::u16string &path, const std::u16string &section, const char16_t *key) {
    WCHAR text[64] = {};
    GetPrivateProfileStringW(section.c_str(), key, u"<none>", text, 64, path.c_str());
    return text;
  }
  static void Put(const std::u16string &path, const std::u16string &section, const char16_t *key,
                  const char16_t *value) {
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key, value, path.c_str()));
  }
  // A light context whose user codes start as "old".
  DriverContext *Context(HANDLE printer) {
    DriverContext *ctx = MakeContext(printer);
    EXPECT_NE(ctx, nullptr);
    if (ctx == nullptr) return nullptr;
    // "old" marks an item that the refresh has left alone; an empty start could not be told from a
    // code that was cleared.
    for (DWORD id : {kQdmUserCode, kQdmLogCode, kQdmDllLogCode}) SetText(ctx, id, u"old");
    // The use flag and status byte 1229 start at 1, so a test can see them being cleared.
    SetSettingRaw(ctx, kQdmLogCodeUse, 1);
    SetDmStatusByte(ctx, 1229, 1);
    return ctx;
  }
  // The opening calls of the session that hands over the driver's items. Item 256 carries "KORV"
  // in a field of 32 bytes.
  static Lines DriverItems(const std::string &opened) {
    return {"JCGetInterface(517)", opened,
            "setItem(256, 1, \"KORV\", 32, " + WideHex(u"KORV", 32) + ")"};
  }
};

TEST_F(UserCodeTest, PrinterDataCodeReachesTheJobWithoutAPlugin) {
  Store(u"ServerUse", {1});
  Store(u"UserCodeUse", {1});
  // The stored text carries its own terminating zero.
  Store(u"UserCode", {'1', '2', '3', '4', '5', '6', '7', '8', 0});
  DriverContext *ctx = Context(admin_);
  RefreshJobCodeUserItems(ctx);
  EXPECT_EQ(Text(ctx, kQdmUserCode), u"12345678");
  EXPECT_EQ(Text(ctx, kQdmLogCode), u"12345678");
  // Context already set this flag to 1, so the refresh must have kept it for a code that is in
  // use.
  EXPECT_EQ(GetSettingRaw(ctx, kQdmLogCodeUse, nullptr), 1u);
  EXPECT_EQ(GetDmStatusByte(ctx, 1229), 0) << "the provider flags are cleared";
  // "UserCodeUse" 0: the code is loaded but not used.
  Store(u"UserCodeUse", {0});
  Store(u"UserCode", {'9', '9', 0});
  RefreshJobCodeUserItems(ctx);
  // The loaded code always replaces the log code, but it goes on to the user code just when its
  // use flag is set. The user code therefore keeps the value of the first refresh.
  EXPECT_EQ(Text(ctx, kQdmLogCode), u"99");
  EXPECT_EQ(Text(ctx, kQdmUserCode), u"12345678");
}

TEST_F(UserCodeTest, FirstRunFileKeysAreReadAndFilledIn) {
  DriverContext *ctx = Context(admin_);
  const std::u16string path = FirstRunPath(ctx);
  ASSERT_FALSE(path.empty());
  // No file yet: it is made with the printer's keys and an empty most-recent code.
  EXPECT_TRUE(LoadUserCodeFromStore(ctx));
  EXPECT_EQ(Key(path, printer_, u"UserCode"), u"0");
  EXPECT_EQ(Key(path, printer_, u"UserCodeString"), u"");
  EXPECT_EQ(Key(path, u"TARVO UserCode", u"MRUUserCode"), u"");
  // Both the flag and the code had other values from Context, so the 0 and the empty text come
  // from the new file's keys.
  EXPECT_EQ(GetSettingRaw(ctx, kQdmLogCodeUse, nullptr), 0u);
  EXPECT_EQ(Text(ctx, kQdmLogCode), u"");
  RefreshJobCodeUserItems(ctx);
  // With the use flag at 0 the empty code is not copied over the job's user code.
  EXPECT_EQ(Text(ctx, kQdmUserCode), u"old");

  // A section without "UserCode" takes the most recent code, unused.
  ASSERT_TRUE(WritePrivateProfileStringW(printer_.c_str(), nullptr, nullptr, path.c_str()));
  // The NULL key in the call above removed the printer's whole section, so the most recent code is
  // the one left to be found.
  Put(path, u"TARVO UserCode", u"MRUUserCode", u"777");
  RefreshJobCodeUserItems(ctx);
  EXPECT_EQ(Text(ctx, kQdmLogCode), u"777");
  EXPECT_EQ(Text(ctx, kQdmDllLogCode), u"777");
  EXPECT_EQ(GetSettingRaw(ctx, kQdmLogCodeUse, nullptr), 0u);
  // The keys that were absent are written back: "0" for the use and the most recent code as the
  // string. The next refresh thus finds a complete section.
  EXPECT_EQ(Key(path, printer_, u"UserCode"), u"0");
  EXPECT_EQ(Key(path, printer_, u"UserCodeString"), u"777");
  EXPECT_EQ(Text(ctx, kQdmUserCode), u"old");

  // The printer's own code, in use and fixed, cut to eight characters.
  Put(path, printer_, u"UserCode", u"1");
  // Ten characters, of which the first eight, "43210987", are kept.
  Put(path, printer_, u"UserCodeString", u"4321098765");
  Put(path, printer_, u"UserCodeFIX", u"1");
  RefreshJobCodeUserItems(ctx);
  EXPECT_EQ(Text(ctx, kQdmLogCode), u"43210987");
  EXPECT_EQ(Text(ctx, kQdmUserCode), u"43210987");
  EXPECT_EQ(GetDmStatusByte(ctx, 1228), 1);
}

TEST_F(UserCodeTest, APluginSessionOwnsTheCodeAndGetsOnlyTheDriverItems) {
  // The stored code is valid and marked as in use, so without the plug-in it would replace "old"
  // as in the first test. That the codes stay shows the plug-in's precedence.
  InstallJobCode();
  Store(u"ServerUse", {1});
  Store(u"UserCodeUse", {1});
  Store(u"UserCode", {'1', '2', '3', 0});
  struct Case {
    const char *label;
    HANDLE printer;
    std::u16string name;
  } cases[] = {{"local printer", admin_, printer_}, {"server connection", Open(kServerConnection), kServerConnection}};
  for (const Case &c : cases) {
    DriverContext *ctx = Context(c.printer);
    ASSERT_NE(ctx, nullptr);
    // Empties the log of anything written while the context was made, because the whole log is
    // counted below.
    TakeLog();
    RefreshJobCodeUserItems(ctx);
    EXPECT_EQ(Text(ctx, kQdmUserCode), u"old") << c.label;
    EXPECT_EQ(Text(ctx, kQdmLogCode), u"old") << c.label;
    EXPECT_EQ(GetDmStatusByte(ctx, 1229), 1) << c.label;
    const std::string opened = "openSession(" + std::string(c.name.begin(), c.name.end()) + ")";
    Lines log = TakeLog();
    // Two sessions follow each other. The first opens and closes without setting anything, 4
    // lines. The second has 3 lines up to item 256, then items 257 and 258, then 2 lines to close:
    // 4 + 3 + 2 + 2 = 11.
    ASSERT_EQ(log.size(), 11u) << c.label;
    EXPECT_EQ(Lines(log.begin(), log.begin() + 4), (Lines{"JCGetInterface(517)", opened, "closeSession", "JCDisposeInterface"}));
    EXPECT_EQ(Lines(log.begin() + 4, log.begin() + 7), DriverItems(opened)) << c.label;
    // Only the start is compared, so the item number and its first argument are fixed here while
    // the value may vary.
    EXPECT_EQ(log[7].rfind("setItem(257, 1, ", 0), 0u) << log[7];
    EXPECT_EQ(log[8].rfind("setItem(258, 4, ", 0), 0u) << log[8];
    EXPECT_EQ(Lines(log.begin() + 9, log.end()), (Lines{"closeSession", "JCDisposeInterface"})) << c.label;
  }
}

TEST_F(UserCodeTest, AServerConnectionLoadsNoCode) {
  HANDLE connection = Open(kServerConnection);
  DriverContext *ctx = Context(connection);
  ASSERT_NE(ctx, nullptr);
  const std::u16string path = FirstRunPath(ctx);
  // Loading reports FALSE for a connection, yet the copy step below still reports TRUE. As both
  // codes start as "old", that copy cannot change the text.
  EXPECT_FALSE(LoadUserCodeSettings(ctx));
  EXPECT_TRUE(CopyLogCodeToUserCode(ctx));
  RefreshJobCodeUserItems(ctx);
  EXPECT_EQ(Text(ctx, kQdmUserCode), u"old");
  EXPECT_EQ(Text(ctx, kQdmLogCode), u"old");
  // The path was worked out before the calls, so a file made by any of them would be found here.
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "no first-run file made";
}

}  // namespace
}  // namespace korvtest
