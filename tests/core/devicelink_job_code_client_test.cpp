// The job-code plug-in reached without the user interface's binding, against the stand-in
// plug-in: the settings API's one-shot item read (its buffer capacities, the cut of a long
// value, the terminator of a value that fills the buffer, every failure), and the rendering
// library's credentials client (its calls in order, the gate, the credential checks, the
// telephone line and the two-stage password transform with its over-long outputs).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "devicelink/device_link.h"
#include "devicelink/job_code_client.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/machine_setup.h"
#include "settings/generated/setting_ids.h"
#include "standin_fixture.h"

namespace korvtest {
namespace {

using Lines = std::vector<std::string>;

class JobCodeClientTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    InstallJobCode();
  }
  std::string Opened() { return "openSession(" + Narrow(printer_) + ")"; }
  // Each UTF-16 unit becomes one char, so the result is right only for ASCII names.
  static std::string Narrow(const std::u16string &text) { return std::string(text.begin(), text.end()); }
  // The byte count is the size the plug-in reported, not the capacity of the caller's buffer: 9
  // characters in item 1 give 20 here although the item's buffer takes 18.
  static std::string Read(DWORD item, size_t bytes) {
    const std::string n = std::to_string(item);
    return "getItem(" + n + ", 1, buffer, " + std::to_string(bytes) + ")";
  }
  static std::string Size(DWORD item) { return "getItem(" + std::to_string(item) + ", 1, NULL, 0)"; }
  // The two reads of a text item of `chars` characters.
  static void Both(Lines *log, DWORD item, size_t chars) {
    log->push_back(Size(item));
    log->push_back(Read(item, (chars + 1) * 2));
  }
  // What TransformPassword's reads of a wide item log.
  static void Wide(Lines *log, DWORD item, size_t chars) {
    // A plain read through Both has no attributes call, so this line tells the transform's own
    // read of an item from the fetch's read of it.
    log->push_back("getItemAttributes(" + std::to_string(item) + ")");
    Both(log, item, chars);
  }
  // One transform stage with nothing between opening and transforming. The output length is asked
  // for first, then the output buffer is offered with one byte more than the input: a length of 2
  // logs a buffer of 3.
  static void Stage(Lines *log, DWORD kind, size_t length) {
    log->push_back("openTransform(" + std::to_string(kind) + ")");
    log->push_back("transform(" + std::to_string(length) + ", NULL, 0)");
    log->push_back("transform(" + std::to_string(length) + ", buffer, " + std::to_string(length + 1) + ")");
    log->push_back("closeTransform");
  }
  // The ASSERT inside returns from this helper only, so a failed write is reported but the calling
  // test goes on.
  void SecureMode(DWORD value) {
    ASSERT_EQ(SetPrinterDataW(admin_, u"AuthenticationSecureMode", REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4),
              ERROR_SUCCESS);
  }
  static std::u16string Xor(const std::u16string &text, char16_t key) {
    std::u16string out;
    for (char16_t c : text) out += static_cast<char16_t>(c ^ key);
    return out;
  }
};

TEST_F(JobCodeClientTest, ReadOnceReadsStraightOrCutsAndTerminates) {
  // Item 1 takes 18 bytes, that is 8 characters and a terminator. A value of 20 bytes is read
  // whole elsewhere and cut; one of exactly 18 bytes without a terminator is read straight and
  // loses its ninth character to the NUL. Item 9 has room for the terminator alone, so "abc"
  // arrives as an empty string.
  struct Case {
    const char *label;
    DWORD item;
    const char16_t *value;
    bool noNul;
    std::u16string expected;
    std::string read;  // the buffered read's log line
  } cases[] = {
      {"8 characters fill the 18 bytes", 1, u"12345678", false, u"12345678", Read(1, 18)},
      {"9 characters are cut", 1, u"123456789", false, u"12345678", Read(1, 20)},
      {"filled to the end without a NUL", 1, u"123456789", true, u"12345678", Read(1, 18)},
      {"item 9 holds 2 bytes", 9, u"abc", false, u"", Read(9, 8)},
      {"a short owner name", 2, u"Ann", false, u"Ann", Read(2, 8)},
  };
  for (const Case &c : cases) {
    // One digit is appended to the key, so this works for items 1 to 9 only.
    const std::u16string key = u"Item" + std::u16string(1, static_cast<char16_t>(u'0' + c.item));
    JobCode(key, c.value);
    JobCode(key + u"NoNul", c.noNul ? u"1" : nullptr);
    WCHAR buffer[80];
    // The buffer is far larger than any capacity in the table and filled with a marker, so a write
    // past the capacity shows. For item 1 the first unit that must stay untouched is 18 / 2 = 9.
    for (WCHAR &w : buffer) w = u'#';
    ASSERT_TRUE(ReadJobCodeItemOnce(admin_, c.item, 1, buffer)) << c.label;
    EXPECT_EQ(std::u16string(buffer), c.expected) << c.label;
    EXPECT_EQ(buffer[JobCodeOnceCapacity(c.item) / 2], u'#') << c.label << ": nothing past the capacity";
    EXPECT_EQ(TakeLog(), (Lines{"JCGetInterface(517)", Opened(), Size(c.item), c.read, "closeSession",
                                "JCDisposeInterface"}))
        << c.label;
    // A null handle means the last reference to the plug-in is gone; a load without its matching
    // free would still be found here.
    EXPECT_EQ(GetModuleHandleW(kJobCodePluginPath), nullptr) << c.label;
    JobCode(key, nullptr);
  }
}

TEST_F(JobCodeClientTest, ReadOnceFailsWithoutTouchingTheBuffer) {
  // Each failure undoes just what had succeeded before it. A refused interface leaves nothing to
  // dispose, a refused session is disposed but not closed, and a failed size query needs both. A
  // size of 0 counts as a failure even though the query itself succeeded. An empty log line stands
  // for the openSession line.
  struct Case {
    const char *label;
    const char16_t *section;  // the printer's or the module's
    const char16_t *key;
    const char16_t *value;
    Lines log;
  } cases[] = {
      {"interface refused", u"Module", u"JCGetInterface517", u"1", {"JCGetInterface(517)"}},
      {"session refused", nullptr, u"openSession", u"5", {"JCGetInterface(517)", "", "JCDisposeInterface"}},
      {"size refused", nullptr, u"sizeQuery", u"13",
       {"JCGetInterface(517)", "", Size(1), "closeSession", "JCDisposeInterface"}},
      {"no size", nullptr, u"Item1Needed", u"0",
       {"JCGetInterface(517)", "", Size(1), "closeSession", "JCDisposeInterface"}},
  };
  JobCode(u"Item1", u"1234");
  for (Case &c : cases) {
    for (std::string &line : c.log)
      if (line.empty()) line = Opened();
    // A case without a section is scripted under the printer's own name, which the fixture knows
    // only at run time.
    const std::u16string section = c.section != nullptr ? std::u16string(c.section) : printer_;
    Script(u"QVZJC64", section, c.key, c.value);
    WCHAR buffer[9] = {u'#', u'#', 0};
    EXPECT_FALSE(ReadJobCodeItemOnce(admin_, 1, 1, buffer)) << c.label;
    EXPECT_EQ(std::u16string(buffer), u"##") << c.label;
    EXPECT_EQ(TakeLog(), c.log) << c.label;
    EXPECT_EQ(GetModuleHandleW(kJobCodePluginPath), nullptr) << c.label;
    Script(u"QVZJC64", section, c.key, nullptr);
  }
  // This comes last because the file is not put back here; SetUp installs the plug-in again for
  // the next test.
  std::filesystem::remove(machine_.HostPath(std::string(kDriverFolderHost) + "QVZJC64.DLL"));
  WCHAR buffer[9] = {u'#', 0};
  EXPECT_FALSE(ReadJobCodeItemOnce(admin_, 1, 1, buffer)) << "no plug-in";
  EXPECT_EQ(buffer[0], u'#');
}

// The plug-in fails the read itself, straight into the buffer or through the temporary one:
// reported as not read, and everything is closed as after a good read.
TEST_F(JobCodeClientTest, ReadOnceReportsAFailedReadAsFailure) {
  const struct {
    const char16_t *value;
    std::string read;
  } cases[] = {{u"12345678", Read(1, 18)}, {u"123456789", Read(1, 20)}};
  // Only the read with a buffer is made to fail. The size query still answers, so both cases get
  // as far as their second getItem call: 18 bytes straight into the caller's buffer, 20 bytes
  // through the temporary one.
  Script(u"QVZJC64", printer_, u"read", u"7");
  for (const auto &c : cases) {
    JobCode(u"Item1", c.value);
    WCHAR buffer[9] = {u'#', 0};
    EXPECT_FALSE(ReadJobCodeItemOnce(admin_, 1, 1, buffer)) << c.read;
    EXPECT_EQ(std::u16string(buffer), u"#") << "a failed read leaves the buffer as it was: " << c.read;
    EXPECT_EQ(TakeLog(), (Lines{"JCGetInterface(517)", Opened(), Size(1), c.read, "closeSession", "JCDisposeInterface"}))
        << c.read;
    EXPECT_EQ(GetModuleHandleW(kJobCodePluginPath), nullptr) << c.read;
  }
  Script(u"QVZJC64", printer_, u"read", nullptr);
  JobCode(u"Item1", nullptr);
}

// Every allocation of the call fails once in turn: a value that needs the temporary buffer
// is either read whole or reported as not read, never TRUE with the buffer untouched.
TEST_F(JobCodeClientTest, ReadOnceReportsAFailedTemporaryBufferAsFailure) {
  // Nine characters need 20 bytes against a capacity of 18, which forces the temporary buffer
  // whose allocation this test is after.
  JobCode(u"Item1", u"123456789");
  bool sawScratchFailure = false;
  for (DWORD n = 1; n < 200; ++n) {
    WCHAR buffer[9] = {u'#', 0};
    KorvFailAllocationAfter(n);
    const BOOL read = ReadJobCodeItemOnce(admin_, 1, 1, buffer);
    // Switched off before anything else runs, because taking the log and building the messages
    // allocate too.
    KorvFailAllocationAfter(0);
    const Lines log = TakeLog();
    if (read) {
      EXPECT_NE(buffer[0], u'#') << n << ": TRUE only with the value read";
    } else {
      EXPECT_EQ(buffer[0], u'#') << n;
    }
    const bool sized = std::find(log.begin(), log.end(), Size(1)) != log.end();
    const bool wasRead = std::find(log.begin(), log.end(), Read(1, 20)) != log.end();
    // The size was answered but the buffered read never reached the plug-in, so the allocation
    // that failed lies between the two calls. The session and the interface were already open by
    // then and have to be given back.
    if (sized && !wasRead) {
      sawScratchFailure = true;
      EXPECT_FALSE(read) << n;
      EXPECT_EQ(log.back(), "JCDisposeInterface") << n << ": closed and disposed";
      EXPECT_NE(std::find(log.begin(), log.end(), "closeSession"), log.end()) << n;
      EXPECT_EQ(GetModuleHandleW(kJobCodePluginPath), nullptr) << n;
    }
  }
  // Without this the test would pass even if no value of n had hit the temporary buffer.
  EXPECT_TRUE(sawScratchFailure);
}

TEST_F(JobCodeClientTest, AFetchReadsTheMaskedItemsInTableOrderAndClosesEverything) {
  // The mask 0x389F has nine bits set and nine items are read: 1 to 5 and 8 to 11. The array of
  // values is indexed by item number, which is why entries 0, 6 and 7 are blank.
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  const std::u16string values[] = {u"", u"777", u"Owner", u"jp", u"uid", u"Doc", u"", u"", u"sp", u"Auth",
                                   u"pw", u"net"};
  for (DWORD item : {1u, 2u, 3u, 4u, 5u, 8u, 9u, 10u, 11u})
    JobCode(u"Item" + (item < 10 ? std::u16string(1, u'0' + item) : u"1" + std::u16string(1, u'0' + item - 10)),
            values[item].c_str());
  // Item 7 does hold a value, so the setting keeping its 5 shows that the mask left it out, not
  // that the plug-in had nothing to give.
  JobCode(u"Item7", u"12");
  SetSettingRaw(ctx, kQdmTelLine, 5);
  EXPECT_EQ(CredentialsFetch(ctx, admin_, 0, 0x389F), 1);
  // Both interfaces are obtained before the session is opened, so a missing transform is noticed
  // before any item has been read.
  Lines expected = {"JCGetInterface(517)", "JCGetInterface(642)", Opened()};
  for (DWORD item : {1u, 2u, 3u, 4u, 5u, 8u, 9u, 10u}) Both(&expected, item, values[item].size());
  // The password is transformed as soon as item 10 has been read and before item 11 is asked for.
  // Stage cannot describe this first stage, because the item is read a second time between opening
  // the transform and using it.
  expected.push_back("openTransform(4)");
  Wide(&expected, 10, 2);
  expected.insert(expected.end(), {"transform(2, NULL, 0)", "transform(2, buffer, 3)", "closeTransform"});
  Stage(&expected, 1, 2);
  Both(&expected, 11, 3);
  // The session is closed while its interface is still held, and the transform's interface goes
  // last.
  expected.insert(expected.end(), {"closeSession", "JCDisposeInterface", "JCDisposeInterface(transform)"});
  EXPECT_EQ(TakeLog(), expected);
  EXPECT_EQ(Text(ctx, kQdmUserCode), u"777");
  EXPECT_EQ(Text(ctx, kQdmOwnerName), u"Owner");
  EXPECT_EQ(Text(ctx, kQdmJOBPassword), u"jp");
  EXPECT_EQ(Text(ctx, kQdmUserID), u"uid");
  EXPECT_EQ(Text(ctx, kQdmDocumentName), u"Doc");
  EXPECT_EQ(Text(ctx, kQdmStoredPassword), u"sp");
  EXPECT_EQ(Text(ctx, kWdmAuthenticationUserName), u"Auth");
  EXPECT_EQ(Text(ctx, kWdmAuthenticationPassword), Xor(u"pw", 4 ^ 1)) << "the second stage of the first";
  EXPECT_EQ(Text(ctx, kWdmAuthenticationNetworkKey), u"net");
  EXPECT_EQ(GetSettingRaw(ctx, kQdmTelLine, nullptr), 5u) << "item 7 is not in the mask";
  EXPECT_EQ(GetModuleHandleW(kJobCodePluginPath), nullptr);

  // With the item's own bit in the mask, the text "12" arrives as the number 12.
  EXPECT_EQ(CredentialsFetch(ctx, admin_, 0, JOB_CODE_TEL_LINE), 1);
  EXPECT_EQ(GetSettingRaw(ctx, kQdmTelLine, nullptr), 12u);
}

TEST_F(JobCodeClientTest, WithoutTheTransformInterfaceNothingIsFetched) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  JobCode(u"Item1", u"777");
  // The first interface was already granted when the second is refused, so it has to be disposed.
  // No session is opened, and the user code stays empty although item 1 holds "777".
  Script(u"QVZJC64", u"Module", u"JCGetInterface642", u"1");
  EXPECT_EQ(CredentialsFetch(ctx, admin_, 0, 0x389F), 0);
  EXPECT_EQ(TakeLog(), (Lines{"JCGetInterface(517)", "JCGetInterface(642)", "JCDisposeInterface"}));
  EXPECT_EQ(Text(ctx, kQdmUserCode), u"");
  EXPECT_EQ(GetModuleHandleW(kJobCodePluginPath), nullptr);
  Script(u"QVZJC64", u"Module", u"JCGetInterface642", nullptr);
  // With the first interface refused the second is not even asked for, and there is nothing to
  // dispose.
  Script(u"QVZJC64", u"Module", u"JCGetInterface517", u"1");
  EXPECT_EQ(CredentialsFetch(ctx, admin_, 0, 0x389F), 0);
  EXPECT_EQ(TakeLog(), (Lines{"JCGetInterface(517)"}));
}

TEST_F(JobCodeClientTest, TheJobsOwnerOrTheCallingUserGatesTheFetch) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  JobCode(u"Item1", u"777");
  for (const char16_t *owner : {u"alice", u"UNKNOWN", u""}) {
    const DWORD job = korvsetup::AddPrinterJob(printer_, owner, u"doc");
    ASSERT_NE(job, 0u);
    // Emptied for each owner, so that the "777" checked below comes from this fetch and not from
    // the one before.
    SetText(ctx, kQdmUserCode, u"");
    EXPECT_EQ(CredentialsFetch(ctx, admin_, job, JOB_CODE_USER_CODE), 1) << Narrow(owner);
    EXPECT_EQ(Text(ctx, kQdmUserCode), u"777");
    const Lines log = TakeLog();
    ASSERT_GT(log.size(), 2u);
    EXPECT_EQ(log[2], Opened()) << "the printer's name, whoever the user is";
  }
}

TEST_F(JobCodeClientTest, CredentialChecksRunOnlyInAuthenticationMode) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  JobCode(u"Property9", u"256");
  // In authentication mode the pair stands or falls together. A bad or empty user name leaves both
  // settings empty and item 10 unread. A bad password is noticed only after the user name was
  // stored, so the name is emptied again. A failed check still lets the fetch return 1.
  struct Case {
    const char *label;
    bool mode;
    const char16_t *user;
    const char16_t *userNeeded;
    const char16_t *password;
    std::u16string storedUser;
    bool passwordRead;
    bool passwordStored;
  } cases[] = {
      {"no check without the mode", false, u"a:b", nullptr, u"pw", u"a:b", true, true},
      {"a colon fails the user-name check", true, u"a:b", nullptr, u"pw", u"", false, false},
      {"a clean pair", true, u"ab", nullptr, u"pw", u"ab", true, true},
      {"a user name of size 0", true, u"ab", u"0", u"pw", u"", false, false},
      {"a refused password empties the user name", true, u"ab", nullptr, u"p\x01w", u"", true, false},
  };
  for (const Case &c : cases) {
    SetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, c.mode ? 1 : 0);
    JobCode(u"Item9", c.user);
    JobCode(u"Item9Needed", c.userNeeded);
    JobCode(u"Item10", c.password);
    // The old texts tell a setting that was emptied from one that was left alone.
    SetText(ctx, kWdmAuthenticationUserName, u"old");
    SetText(ctx, kWdmAuthenticationPassword, u"old");
    EXPECT_EQ(CredentialsFetch(ctx, admin_, 0, JOB_CODE_AUTH_USER | JOB_CODE_AUTH_PASSWORD), 1) << c.label;
    EXPECT_EQ(Text(ctx, kWdmAuthenticationUserName), c.storedUser) << c.label;
    EXPECT_EQ(Text(ctx, kWdmAuthenticationPassword), c.passwordStored ? Xor(u"pw", 4 ^ 1) : u"") << c.label;
    const Lines log = TakeLog();
    const bool propertyRead = std::find(log.begin(), log.end(), "getProperty(9, 1, 4, buffer, 4)") != log.end();
    EXPECT_EQ(propertyRead, c.mode) << c.label;
    EXPECT_EQ(std::find(log.begin(), log.end(), Size(10)) != log.end(), c.passwordRead) << c.label;
    if (c.mode) {
      // The reads stand between enterLeave(2, 0) and enterLeave(0, 2), after the property's own pair.
      const auto first = std::find(log.begin(), log.end(), Size(9));
      ASSERT_NE(first, log.end()) << c.label;
      EXPECT_EQ(*(first - 1), "enterLeave(2, 0)") << c.label;
      ASSERT_GE(log.size(), 4u);
      // The last three lines are closeSession and the two disposals, so the fourth from the end
      // must be the leave that follows the last read.
      EXPECT_EQ(log[log.size() - 4], "enterLeave(0, 2)") << c.label;
    }
  }
}

TEST_F(JobCodeClientTest, SecureModeSendsTheNamesBeforeThePassword) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  JobCode(u"Item9", u"user");
  JobCode(u"Item10", u"secret");
  JobCode(u"Item11", u"key");
  SecureMode(1);
  EXPECT_EQ(CredentialsFetch(ctx, admin_, 0, JOB_CODE_AUTH_PASSWORD), 1);
  Lines expected = {"JCGetInterface(517)", "JCGetInterface(642)", Opened()};
  // Only the password is in the mask. Items 9 and 11 are read solely because secure mode feeds
  // them to the first stage, and they have to go in before the property is set and the password
  // follows.
  Both(&expected, 10, 6);
  expected.push_back("openTransform(2)");
  Wide(&expected, 9, 4);
  Wide(&expected, 11, 3);
  expected.push_back("setTransformProperty(256, 16)");
  Wide(&expected, 10, 6);
  expected.insert(expected.end(), {"transform(6, NULL, 0)", "transform(6, buffer, 7)", "closeTransform"});
  Stage(&expected, 1, 6);
  expected.insert(expected.end(), {"closeSession", "JCDisposeInterface", "JCDisposeInterface(transform)"});
  EXPECT_EQ(TakeLog(), expected);
  // Secure mode opens the first stage with kind 2 instead of 4, so the folded key is 2 ^ 1 = 3 and
  // the leading "s" becomes "p".
  EXPECT_EQ(Text(ctx, kWdmAuthenticationPassword), Xor(u"secret", 2 ^ 1));
  SecureMode(2);  // bit 0 clear
  EXPECT_EQ(CredentialsFetch(ctx, admin_, 0, JOB_CODE_AUTH_PASSWORD), 1);
  EXPECT_EQ(Text(ctx, kWdmAuthenticationPassword), Xor(u"secret", 4 ^ 1));
}

// Outputs longer than a stage's buffer count as a failed transform: the password is stored empty.
TEST_F(JobCodeClientTest, AnOverlongTransformStoresAnEmptyPassword) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  const std::u16string longPassword(150, u'q');
  // TransformExtra lengthens the output of both stages. 2 + 598 = 600 bytes already fail the
  // first. 2 + 509 = 511 pass it, but the second would give 1020. 150 + 120 = 270 pass too, then
  // 390 exceed 256. 150 + 50 = 200 and then 250 fit both, and the setting keeps 192 characters.
  struct Case {
    const char *label;
    std::u16string password;
    const char16_t *extra;
    size_t storedChars;
  } cases[] = {
      {"600 bytes from the first stage", u"pw", u"598", 0},
      {"511 bytes fit the first stage, not the second", u"pw", u"509", 0},
      {"the second stage over 256 bytes", longPassword, u"120", 0},
      {"both stages fit: cut to the setting", longPassword, u"50", 192},
  };
  for (const Case &c : cases) {
    JobCode(u"Item10", c.password.c_str());
    Script(u"QVZJC64", u"Module", u"TransformExtra", c.extra);
    SetText(ctx, kWdmAuthenticationPassword, u"old");
    // A failed transform does not fail the fetch: it returns 1 in all four cases, and only the
    // stored length tells them apart.
    EXPECT_EQ(CredentialsFetch(ctx, admin_, 0, JOB_CODE_AUTH_PASSWORD), 1) << c.label;
    EXPECT_EQ(Text(ctx, kWdmAuthenticationPassword).size(), c.storedChars) << c.label;
    TakeLog();
  }
  Script(u"QVZJC64", u"Module", u"TransformExtra", nullptr);
}

TEST_F(JobCodeClientTest, CharacterChecksAndSecureMode) {
  // The quote and the colon are refused in item 9 but allowed in item 10. Control characters, 0x7F
  // and bytes above it are refused in item 10, and an empty text passes.
  struct Case {
    const char *text;
    DWORD item;
    BOOL ok;
  } cases[] = {
      {"", 9, TRUE},         {"user.name-1", 9, TRUE}, {"a\"b", 9, FALSE}, {"a:b", 9, FALSE},
      {"a:b\"c", 10, TRUE},  {"a\tb", 10, FALSE},      {"\x7F", 10, FALSE}, {"\xE9", 10, FALSE},
  };
  for (const Case &c : cases) EXPECT_EQ(CheckCredentialCharacters(c.text, c.item), c.ok) << c.text << " " << c.item;
  // Asked before the value has been written, so a missing value counts as off. Afterwards only bit
  // 0 decides: 3 is on, 2 is off.
  EXPECT_FALSE(IsAuthenticationSecureMode(admin_));
  SecureMode(3);
  EXPECT_TRUE(IsAuthenticationSecureMode(admin_));
  SecureMode(2);
  EXPECT_FALSE(IsAuthenticationSecureMode(admin_));
}

}  // namespace
}  // namespace korvtest
