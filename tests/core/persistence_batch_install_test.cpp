// Batch installation: the one-shot keys of the system batch INI (user code, user ID,
// credentials), which sections count as empty, the data and spool folder keys with their
// deletion modes, and the batch default bundle with its markers and its roll-back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "persistence/batch_install.h"
#include "persistence/first_run.h"
#include "persistence/settings_files.h"
#include "persistence/user_store.h"
#include "persistence_store_fixture.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/file_primitives.h"
#include "services/printer_data.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"

namespace korvtest {
namespace {

// Seeds INI sections, runs one batch step on them, and checks what the step left behind. A step
// reads keys from the section named after the printer, moves their values into the context's
// settings, printer data or driver registry values, and removes the keys so that they act once.
// The tests therefore look at both ends: the place the value went to, and the key that must be
// gone. Markers written to the INI, the user store and printer data record that the batch is done,
// and later calls depend on them. The bundle tests add a second file whose section is named by
// language code instead of printer.
class BatchTest : public StoreTest {
 protected:
  // The order matters: the INI path is derived from the context, so the context has to exist
  // first.
  void SetUp() override {
    StoreTest::SetUp();
    ctx_ = MakeContext();
    ASSERT_NE(ctx_, nullptr);
    ini_ = GetSystemBatchIniPath(ctx_);
    ASSERT_EQ(ini_, u"C:\\Windows\\system32\\KORV.ini");
  }
  std::u16string Key(const std::u16string &key) {
    WCHAR buffer[512] = {};
    GetPrivateProfileStringW(printer_.c_str(), key.c_str(), u"<none>", buffer, 512, ini_.c_str());
    return buffer;
  }
  // An empty value leaves a key with no text in the file; removing a key takes a null value, which
  // this helper cannot pass. The ASSERT ends only the helper: the test is marked as failed but its
  // body goes on.
  void Put(const std::u16string &key, const std::u16string &value) {
    ASSERT_TRUE(WritePrivateProfileStringW(printer_.c_str(), key.c_str(), value.c_str(), ini_.c_str()));
  }
  std::u16string Text(DWORD id) {
    WCHAR buffer[KORV_SCRATCH_CHARS] = {};
    GetItemString(ctx_, FindItemById(ctx_, id), buffer);
    return buffer;
  }
  void SetText(DWORD id, const std::u16string &text) { SetItemString(ctx_, FindItemById(ctx_, id), text.c_str()); }
  ULONGLONG Raw(DWORD id) { return GetSettingRaw(ctx_, id, nullptr); }
  // If the file cannot be opened the result is a zero time, so a comparison with a stamped time
  // fails instead of passing by accident.
  static FILETIME WriteTime(const std::u16string &path) {
    FILETIME t = {};
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return t;
    GetFileTime(h, nullptr, nullptr, &t);
    CloseHandle(h);
    return t;
  }
  // Only the last-write time changes; the null arguments leave the creation and access times
  // alone. OPEN_EXISTING keeps the helper from creating the file.
  static void SetWriteTime(const std::u16string &path, DWORD high) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME t{0, high};
    SetFileTime(h, nullptr, nullptr, &t);
    CloseHandle(h);
  }
  static std::u16string DriverValue(LPCWSTR name) {
    WCHAR buffer[MAX_PATH] = {};
    if (!ReadDriverRegValue(name, buffer, sizeof(buffer))) return u"<none>";
    return buffer;
  }
  DriverContext *ctx_ = nullptr;
  std::u16string ini_;
};

// ---- User code ----

struct UserCodeCase {
  const char16_t *value;
  // Expected state of the log-code switch afterwards; it is 1 before the call, so 0 shows that the
  // step turned it off.
  ULONGLONG use;
  const char16_t *code;
  // Expected output flag. It is 1 for a refused code as well, so it does not mean that a code was
  // stored.
  DWORD handled;
  const char16_t *firstRunCode;  // "UserCode" of the first-run file afterwards
  WORD changed;                  // the work area's batch-user-code word
};

// The four forms of the key: "*" changes no setting and reports not handled; an empty value clears
// both codes, turns the switch off and records "0" in the first-run file; an all-digit value
// becomes the code; "12a4" is refused, so 777 stays, yet it counts as handled. The key is removed
// in all four cases.
TEST_F(BatchTest, UserCodeKeyActsOnceByItsForm) {
  const UserCodeCase cases[] = {
      {u"*", 1, u"777", 0, u"<none>", 0},
      {u"", 0, u"", 1, u"0", 1},
      {u"12345678", 1, u"12345678", 1, u"<none>", 1},
      {u"12a4", 1, u"777", 1, u"<none>", 0},
  };
  WCHAR firstRun[MAX_PATH];
  GetFirstRunIniPath(ctx_, firstRun, MAX_PATH);
  for (const UserCodeCase &c : cases) {
    SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
    // The empty-value row writes "0" to this file and the next row expects no value there, so the
    // file must not carry over between rows.
    DeleteFileW(firstRun);
    SetSettingRaw(ctx_, kQdmLogCodeUse, 1);
    SetText(kQdmLogCode, u"777");
    SetText(kQdmUserCode, u"777");
    Put(BATCH_KEY_USER_CODE, c.value);
    // 9 is neither of the expected results, so the call has to write the flag for 0 as well as for
    // 1.
    DWORD handled = 9;
    ApplyBatchUserCode(ini_.c_str(), printer_.c_str(), &handled, ctx_);
    EXPECT_EQ(handled, c.handled);
    EXPECT_EQ(Raw(kQdmLogCodeUse), c.use);
    EXPECT_EQ(Text(kQdmLogCode), c.code);
    EXPECT_EQ(Text(kQdmUserCode), c.code);
    EXPECT_EQ(Key(BATCH_KEY_USER_CODE), u"<none>");
    WCHAR value[16] = {};
    GetPrivateProfileStringW(printer_.c_str(), FIRST_RUN_KEY_USER_CODE, u"<none>", value, 16, firstRun);
    EXPECT_EQ(std::u16string(value), c.firstRunCode);
    GetPrivateProfileStringW(printer_.c_str(), FIRST_RUN_KEY_USER_CODE_FIXED, u"<none>", value, 16, firstRun);
    EXPECT_EQ(std::u16string(value), c.firstRunCode);
    // The word is not reset between rows. The third row leaves it at 1 and the fourth expects 0,
    // so the step must write it on a refusal too.
    EXPECT_EQ(ctx_->work->batchUserCode, c.changed);
  }
}

// ---- User ID, owner and credentials ----

TEST_F(BatchTest, UserIdAndOwnerAreTakenOnlyWithinTheirLimits) {
  // The rows sit on both sides of each limit: a user ID of 8 characters is taken and one of 9 is
  // not; an owner name of 16 is taken and one of 17 is not. The hyphen makes "ab-cd" fail although
  // it is short enough, while an owner name may contain spaces.
  struct Case {
    const char16_t *key;
    DWORD id;
    const char16_t *value;
    bool taken;
  } cases[] = {
      {BATCH_KEY_USER_ID, kQdmUserID, u"abcdefgh", true},
      {BATCH_KEY_USER_ID, kQdmUserID, u"abcdefghi", false},
      {BATCH_KEY_USER_ID, kQdmUserID, u"ab-cd", false},
      {BATCH_KEY_OWNER_ID, kQdmOwnerName, u"Owner Name 16chr", true},
      {BATCH_KEY_OWNER_ID, kQdmOwnerName, u"Owner Name 17char", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
    SetText(c.id, u"old");
    Put(c.key, c.value);
    // The result says that a key was found and dealt with, not that its value was accepted:
    // refused rows also return true and lose their key.
    EXPECT_TRUE(ApplyBatchCredentials(ini_.c_str(), printer_.c_str(), ctx_));
    EXPECT_EQ(Text(c.id), c.taken ? c.value : u"old");
    EXPECT_EQ(Key(c.key), u"<none>");
    EXPECT_EQ(Key(BATCH_KEY_DRV_INST_SET), c.taken ? u"1" : u"<none>");
    // A null value deletes the marker. Without this, the marker from an accepted row would still
    // be there when the next row expects none.
    WritePrivateProfileStringW(printer_.c_str(), BATCH_KEY_DRV_INST_SET, nullptr, ini_.c_str());
  }
}

TEST_F(BatchTest, NetworkKeySetsBothModesAndOverridesTheExplicitOnes) {
  // Both modes start at 0 and the explicit keys below also ask for 0, so a final 1 can come only
  // from the network key.
  SetSettingRaw(ctx_, kQdmPrnFuncAuthenticationMode, 0);
  SetSettingRaw(ctx_, kQdmPrnFuncAuthenticationSecureMode, 0);
  Put(BATCH_KEY_NETWORK_KEY, u"Key12345");
  Put(BATCH_KEY_SECURE_MODE, u"0");
  Put(BATCH_KEY_AUTH_MODE, u"0");
  EXPECT_TRUE(ApplyBatchCredentials(ini_.c_str(), printer_.c_str(), ctx_));
  EXPECT_EQ(Text(kWdmAuthenticationNetworkKey), u"Key12345");
  EXPECT_EQ(Raw(kQdmPrnFuncAuthenticationMode), 1u);
  EXPECT_EQ(Raw(kQdmPrnFuncAuthenticationSecureMode), 1u);
  // The two mode bits are reported along with the network key bit, although the values of the
  // explicit keys were overridden.
  EXPECT_EQ(ctx_->work->batchCredentials, BATCH_CRED_AUTH_MODE | BATCH_CRED_SECURE_MODE | BATCH_CRED_NETWORK_KEY_SET);
  for (const char16_t *key : {BATCH_KEY_NETWORK_KEY, BATCH_KEY_SECURE_MODE, BATCH_KEY_AUTH_MODE})
    EXPECT_EQ(Key(key), u"<none>");
  EXPECT_EQ(Key(BATCH_KEY_DRV_INST_SET), u"1");
  // The secret is not left anywhere in the file.
  HANDLE h = CreateFileW(ini_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char bytes[4096] = {};
  DWORD got = 0;
  ReadFile(h, bytes, sizeof(bytes) - 1, &got, nullptr);
  CloseHandle(h);
  EXPECT_EQ(std::string(bytes, got).find("Key12345"), std::string::npos);
  EXPECT_EQ(std::string(bytes, got).find("Authentication"), std::string::npos);
}

TEST_F(BatchTest, AuthenticationKeysEachSetTheModeTheyImply) {
  // A mode implied by another key beats the explicit one: secure mode "0" with authentication mode
  // "0" ends as 1 and 0, because the presence of the secure key turns authentication on. "7" is no
  // valid secure value, so the secure mode stays and only the authentication bit is set. An empty
  // user name is a request to clear the name and has its own bit. The mode "x" changes nothing and
  // sets no bit.
  struct Case {
    std::vector<std::pair<const char16_t *, const char16_t *>> keys;
    ULONGLONG mode, secure;
    const char16_t *user;
    BYTE bits;
  } cases[] = {
      // A refused network key still turns both modes on.
      {{{BATCH_KEY_NETWORK_KEY, u"no spaces"}}, 1, 1, u"kept", BATCH_CRED_AUTH_MODE | BATCH_CRED_SECURE_MODE},
      {{{BATCH_KEY_SECURE_MODE, u"0"}, {BATCH_KEY_AUTH_MODE, u"0"}}, 1, 0, u"kept",
       BATCH_CRED_AUTH_MODE | BATCH_CRED_SECURE_MODE},
      {{{BATCH_KEY_SECURE_MODE, u"7"}}, 1, 1, u"kept", BATCH_CRED_AUTH_MODE},
      {{{BATCH_KEY_AUTH_USER, u""}}, 1, 1, u"",
       BATCH_CRED_AUTH_MODE | BATCH_CRED_USER_NAME_SET | BATCH_CRED_USER_NAME_CLEARED},
      {{{BATCH_KEY_AUTH_USER, u"alice"}, {BATCH_KEY_AUTH_MODE, u"0"}}, 1, 1, u"alice",
       BATCH_CRED_AUTH_MODE | BATCH_CRED_USER_NAME_SET},
      {{{BATCH_KEY_AUTH_MODE, u"0"}}, 0, 1, u"kept", BATCH_CRED_AUTH_MODE},
      {{{BATCH_KEY_AUTH_MODE, u"x"}}, 1, 1, u"kept", 0},
  };
  int row = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(row++);
    // Each row starts with both modes on and a known user name, so a 0 or a new name is the work
    // of the row's own keys.
    SetSettingRaw(ctx_, kQdmPrnFuncAuthenticationMode, 1);
    SetSettingRaw(ctx_, kQdmPrnFuncAuthenticationSecureMode, 1);
    SetText(kWdmAuthenticationUserName, u"kept");
    for (const auto &k : c.keys) Put(k.first, k.second);
    EXPECT_TRUE(ApplyBatchCredentials(ini_.c_str(), printer_.c_str(), ctx_));
    EXPECT_EQ(Raw(kQdmPrnFuncAuthenticationMode), c.mode);
    EXPECT_EQ(Raw(kQdmPrnFuncAuthenticationSecureMode), c.secure);
    EXPECT_EQ(Text(kWdmAuthenticationUserName), c.user);
    // The mask is not cleared here between rows. The last row expects 0 after a row that set the
    // authentication bit, so a call must start its mask afresh.
    EXPECT_EQ(ctx_->work->batchCredentials, c.bits);
    for (const auto &k : c.keys) EXPECT_EQ(Key(k.first), u"<none>");
  }
  // Nothing present: nothing acted on.
  EXPECT_FALSE(ApplyBatchCredentials(ini_.c_str(), printer_.c_str(), ctx_));
}

// ---- Empty sections ----

TEST_F(BatchTest, SectionIsEmptyWhenOnlyUnsetOrUncountedKeysRemain) {
  EXPECT_FALSE(HasSystemBatchSection(ctx_));  // no file
  // What counts as unset depends on the key. For the user code and the data folder "*" means
  // unset, while an empty value is a real request to clear. For the default bundle and the user ID
  // an empty value means unset. The spool folder is not counted even when it has a value, so a
  // section holding only that key is empty.
  struct Case {
    const char16_t *key;
    const char16_t *value;
    bool empty;
  } cases[] = {
      {BATCH_KEY_SPOOL_DIR, u"C:\\spool", true}, {BATCH_KEY_USER_CODE, u"*", true},
      {BATCH_KEY_USER_CODE, u"", false},        {BATCH_KEY_DEFAULT_BUNDLE, u"", true},
      {BATCH_KEY_DEFAULT_BUNDLE, u"a.qsb", false}, {BATCH_KEY_DATA_DIR, u"*", true},
      {BATCH_KEY_DATA_DIR, u"", false},         {BATCH_KEY_AUTH_MODE, u"1", false},
      {BATCH_KEY_USER_ID, u"", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key)));
    // Starting without a file leaves a single key in the section, so the result belongs to that
    // key alone.
    DeleteFileW(ini_.c_str());
    Put(c.key, c.value);
    EXPECT_EQ(IsBatchSectionEmpty(ini_.c_str(), printer_.c_str()), c.empty ? TRUE : FALSE);
    // The context form and the name form must agree with each other and be the opposite of the
    // emptiness check.
    EXPECT_EQ(HasSystemBatchSection(ctx_), c.empty ? FALSE : TRUE);
    EXPECT_EQ(HasSystemBatchSectionForName(printer_.c_str()), c.empty ? FALSE : TRUE);
  }
}

// ---- Folder keys ----

TEST_F(BatchTest, DataFolderKeyStoresTheFolderWithItsDataName) {
  // The root already ends in a backslash, so the data name is joined without a second one and
  // gives C:\_korv. The client folder is stored as written, with no data name added.
  Put(BATCH_KEY_DATA_DIR, u"C:\\");
  Put(BATCH_KEY_DATA_DIR_CLIENT, u"D:\\client");
  EXPECT_TRUE(ApplySystemBatchFolders(admin_, printer_.c_str(), nullptr));
  EXPECT_EQ(DriverValue(KORV_DIRECTORY_VALUE), u"C:\\_korv");
  std::vector<uint8_t> client;
  ASSERT_TRUE(Stored(KORV_DIRECTORY_CLIENT_VALUE, &client));
  const std::u16string expected = u"D:\\client";
  // The text has 9 characters, so 18 bytes are stored; a reader must take the length from the
  // value's size and not look for a terminator.
  ASSERT_EQ(client.size(), expected.size() * 2);  // without a terminator
  EXPECT_EQ(std::memcmp(client.data(), expected.data(), client.size()), 0);
  EXPECT_EQ(Key(BATCH_KEY_DATA_DIR), u"<none>");
  EXPECT_EQ(Key(BATCH_KEY_DATA_DIR_CLIENT), u"<none>");

  // A folder that does not exist is not stored; an empty value stores the empty text.
  Put(BATCH_KEY_DATA_DIR, u"C:\\missing");
  ApplySystemBatchFolders(admin_, printer_.c_str(), nullptr);
  // The earlier folder survives a refused one, so a mistyped path does not lose a working setting.
  EXPECT_EQ(DriverValue(KORV_DIRECTORY_VALUE), u"C:\\_korv");
  Put(BATCH_KEY_DATA_DIR, u"");
  ApplySystemBatchFolders(admin_, printer_.c_str(), nullptr);
  EXPECT_EQ(DriverValue(KORV_DIRECTORY_VALUE), u"");
}

TEST_F(BatchTest, ModeZeroDeletionCreatesAMissingFileAndKeepsAnExistingOnesTime) {
  // The file must be absent here for the next check to show that the call itself creates it.
  ASSERT_FALSE(FileExists(ini_.c_str()));
  EXPECT_TRUE(ApplySystemBatchFolders(admin_, printer_.c_str(), nullptr));
  EXPECT_TRUE(FileExists(ini_.c_str()));

  Put(BATCH_KEY_DATA_DIR, u"C:\\");
  Put(BATCH_KEY_SPOOL_DIR, u"C:\\");
  // The time is stamped after both keys are written, because those writes would move it. The two
  // steps below then change the file by removing keys, and must put the stamped time back.
  SetWriteTime(ini_, 0x01C00000);
  ApplySystemBatchFolders(admin_, printer_.c_str(), nullptr);
  ApplyBatchSpoolDirectory(ini_.c_str(), printer_.c_str(), ctx_, 0);
  EXPECT_EQ(Key(BATCH_KEY_DATA_DIR), u"<none>");
  EXPECT_EQ(Key(BATCH_KEY_SPOOL_DIR), u"<none>");
  EXPECT_EQ(WriteTime(ini_).dwHighDateTime, 0x01C00000u);

  // Mode 1 leaves a missing file missing.
  const std::u16string other = u"C:\\Windows\\system32\\other.ini";
  ApplyBatchSpoolDirectory(other.c_str(), printer_.c_str(), ctx_, 1);
  ApplyBatchDataFolders(admin_, printer_.c_str(), other.c_str(), nullptr, 1);
  EXPECT_FALSE(FileExists(other.c_str()));
}

TEST_F(BatchTest, SpoolFolderGoesToPrinterDataOrMachineWide) {
  std::u16string folder = u"C:\\";
  folder.append(140, u's');
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  Put(BATCH_KEY_SPOOL_DIR, folder);
  ApplyBatchSpoolDirectory(ini_.c_str(), printer_.c_str(), ctx_, 0);
  std::vector<uint8_t> stored;
  ASSERT_TRUE(Stored(BATCH_KEY_SPOOL_DIR, &stored));
  // The folder has 3 + 140 = 143 characters, so 144 * 2 = 288 bytes are stored. Unlike the client
  // data folder, this value includes its terminator.
  ASSERT_EQ(stored.size(), (folder.size() + 1) * 2);  // whole, with its terminator
  EXPECT_EQ(std::memcmp(stored.data(), folder.c_str(), stored.size()), 0);
  // Without the key for all printers the folder stays with this printer and no machine-wide value
  // appears.
  EXPECT_EQ(DriverValue(BATCH_KEY_SPOOL_DIR), u"<none>");

  Put(BATCH_KEY_SPOOL_DIR, u"%SystemDrive%\\");
  Put(BATCH_KEY_SPOOL_DIR_ALL, u"ON");
  ApplyBatchSpoolDirectory(ini_.c_str(), printer_.c_str(), ctx_, 0);
  EXPECT_EQ(DriverValue(BATCH_KEY_SPOOL_DIR), u"C:\\");
  EXPECT_EQ(Key(BATCH_KEY_SPOOL_DIR_ALL), u"<none>");
}

// ---- Markers ----

TEST_F(BatchTest, MarkersReadAsTheyWereWritten) {
  EXPECT_FALSE(IsBatchInstallDoneInPrinterData(admin_));
  // One call leaves the mark in three places: printer data, the batch INI and the user store. The
  // checks below read each of them separately.
  EXPECT_TRUE(MarkBatchInstallDone(ini_.c_str(), printer_.c_str(), 1, TRUE, ctx_));
  EXPECT_TRUE(IsBatchInstallDoneInPrinterData(admin_));
  EXPECT_EQ(Key(BATCH_KEY_INSTALL_DONE), u"1");
  EXPECT_EQ(IniValue(BATCH_KEY_INSTALL_DONE, GetUserStorePath(ctx_)), u"1");
  // Writing 0 to the mark makes printer data read as not done again, so its value counts and not
  // merely its presence.
  MarkBatchInstallDone(ini_.c_str(), printer_.c_str(), 0, TRUE, ctx_);
  EXPECT_FALSE(IsBatchInstallDoneInPrinterData(admin_));

  // Only the value 1 counts as set: 32767 is non-zero and still reads as FALSE, as does a missing
  // key.
  const std::pair<const char16_t *, BOOL> drvInstSet[] = {{u"1", TRUE}, {u"0", FALSE}, {u"32767", FALSE}};
  EXPECT_FALSE(IsDrvInstSet(ini_.c_str(), printer_.c_str()));
  for (const auto &c : drvInstSet) {
    Put(BATCH_KEY_DRV_INST_SET, c.first);
    EXPECT_EQ(IsDrvInstSet(ini_.c_str(), printer_.c_str()), c.second);
  }
}

// ---- The system batch INI and its bundle ----

class BatchBundleTest : public BatchTest {
 protected:
  // The folder has to exist before the first write, since the profile functions create a missing
  // file but not its folder. The bundle's section is named by the language code, so keys that
  // tests add must go under language_ and not under the printer name.
  void SetUp() override {
    BatchTest::SetUp();
    CreateDirectoryW(u"C:\\bundle", nullptr);
    language_ = GetStoreLanguageCode(ctx_);
    bundle_ = u"C:\\bundle\\site.qsb";
    WritePrivateProfileStringW(language_.c_str(), u"QstVersion", u"900", bundle_.c_str());
  }
  std::u16string language_, bundle_;
};

TEST_F(BatchBundleTest, BundleIsAppliedOnceAndItsNameKept) {
  Put(BATCH_KEY_DEFAULT_BUNDLE, bundle_);
  ASSERT_TRUE(HasSystemBatchSection(ctx_));
  EXPECT_TRUE(ApplyBatchDefaultBundle(0, ctx_, 0));
  EXPECT_EQ(Key(BATCH_KEY_DEFAULT_BUNDLE), u"<none>");
  // The path moves from the request key to a record key. The request is gone, so it cannot run
  // again, but the INI still tells which bundle was used.
  EXPECT_EQ(Key(BATCH_KEY_DEFAULT_BUNDLE_NAME), bundle_);
  EXPECT_EQ(Key(BATCH_KEY_INSTALL_DONE), u"1");
  EXPECT_EQ(Key(BATCH_KEY_DRV_INST_SET), u"1");
  EXPECT_EQ(IniValue(BATCH_KEY_INSTALL_DONE, GetUserStorePath(ctx_)), u"1");
  EXPECT_EQ(IniValue(BATCH_KEY_STORE_BUNDLE, GetUserStorePath(ctx_)), bundle_);
  EXPECT_TRUE(IsBatchInstallDoneInPrinterData(admin_));
  // The second initialisation finds nothing left to do.
  EXPECT_FALSE(HasSystemBatchSection(ctx_));
  EXPECT_FALSE(ApplyBatchDefaultBundle(0, ctx_, 0));
}

TEST_F(BatchBundleTest, BundleKeepsTheUsersOwnIdentity) {
  WritePrivateProfileStringW(language_.c_str(), GetItemKeyName(ctx_, kQdmUserID), u"bundle", bundle_.c_str());
  WritePrivateProfileStringW(language_.c_str(), GetItemKeyName(ctx_, kQdmOwnerName), u"bundle", bundle_.c_str());
  // The own user ID is set before the bundle is applied, and a text that is not empty wins over
  // the bundle's. The owner name is left as it was, to show the other outcome.
  SetText(kQdmUserID, u"mine");
  Put(BATCH_KEY_DEFAULT_BUNDLE, bundle_);
  ASSERT_TRUE(ApplyBatchDefaultBundle(0, ctx_, 0));
  EXPECT_EQ(Text(kQdmUserID), u"mine");
  EXPECT_EQ(Text(kQdmOwnerName), u"bundle");  // an empty own text gives way
}

TEST_F(BatchBundleTest, BundleWhosePresetsFailLeavesTheSettingsBlockAsItWas) {
  // One preset entry and a store outside any drive: the preset list cannot be installed.
  WritePrivateProfileStringW(language_.c_str(), u"NumDeficonfiles", u"1", bundle_.c_str());
  WritePrivateProfileStringW(language_.c_str(), u"Deficonfiles1", u"C:\\bundle\\p1.qsd", bundle_.c_str());
  // This entry gives the bundle a setting to change, so the byte comparison below has something to
  // catch if the roll-back is left out.
  WritePrivateProfileStringW(language_.c_str(), GetItemKeyName(ctx_, kQdmOwnerName), u"bundle", bundle_.c_str());
  Put(BATCH_KEY_DEFAULT_BUNDLE, bundle_);
  const std::u16string unc = u"\\\\SRV01\\share\\_korv";
  // The size is in bytes and includes the terminator, hence the extra character before doubling.
  ASSERT_TRUE(WriteDriverRegValue(KORV_DIRECTORY_VALUE, unc.c_str(), static_cast<DWORD>((unc.size() + 1) * 2)));
  // Confirms the precondition: the second character of the store path is not a colon, so the store
  // has no drive letter.
  ASSERT_FALSE(GetUserStorePath(ctx_)[1] == u':');
  // The whole block is copied as bytes, so the comparison covers all of its fields and not just
  // the owner name the bundle carries.
  std::vector<uint8_t> before(reinterpret_cast<const uint8_t *>(ctx_->settings),
                              reinterpret_cast<const uint8_t *>(ctx_->settings) + sizeof(SettingsBlock));
  EXPECT_FALSE(ApplyBatchDefaultBundle(0, ctx_, 0));
  EXPECT_EQ(std::memcmp(before.data(), ctx_->settings, sizeof(SettingsBlock)), 0);
  EXPECT_EQ(Key(BATCH_KEY_DEFAULT_BUNDLE_NAME), bundle_);  // the batch is done all the same
}

TEST_F(BatchBundleTest, SystemBatchIniRunsEveryKeyOfItsSection) {
  EXPECT_FALSE(ApplySystemBatchIni(ctx_));  // no file
  Put(BATCH_KEY_USER_CODE, u"4321");
  Put(BATCH_KEY_USER_ID, u"user1");
  // The result tells whether a bundle remains to be applied, not whether keys were handled: it is
  // false here although the user code and user ID below both took effect.
  EXPECT_FALSE(ApplySystemBatchIni(ctx_));  // no bundle named: marked done
  EXPECT_EQ(Key(BATCH_KEY_INSTALL_DONE), u"1");
  EXPECT_TRUE(IsBatchInstallDoneInPrinterData(admin_));
  EXPECT_EQ(Text(kQdmLogCode), u"4321");
  EXPECT_EQ(Text(kQdmUserID), u"user1");
  EXPECT_EQ(ctx_->work->batchUserCodeMark, 1);
  EXPECT_EQ(Key(BATCH_KEY_USER_CODE), u"<none>");
  EXPECT_EQ(Key(BATCH_KEY_USER_ID), u"<none>");

  Put(BATCH_KEY_DEFAULT_BUNDLE, bundle_);
  // The done mark from the earlier call does not stop a newly named bundle from being reported.
  // The key must survive this call, because ApplyBatchDefaultBundle reads the path from it and
  // removes it itself.
  EXPECT_TRUE(ApplySystemBatchIni(ctx_));
  EXPECT_EQ(Key(BATCH_KEY_DEFAULT_BUNDLE), bundle_);  // left for the bundle's own step
}

TEST_F(BatchBundleTest, DriverDefaultBundleMarksTheStoreAndClearsTheBatchRecord) {
  const std::u16string driverIni = GetDriverIniPath(ctx_);
  WritePrivateProfileStringW(language_.c_str(), u"DefaultQst", bundle_.c_str(), driverIni.c_str());
  // These two keys stand for the record of an earlier batch, which the driver's own bundle
  // replaces; both must be gone afterwards.
  Put(BATCH_KEY_DEFAULT_BUNDLE_NAME, bundle_);
  Put(BATCH_KEY_INSTALL_DONE, u"1");
  EXPECT_TRUE(ApplyDriverDefaultBundle(0, 2, ctx_));
  EXPECT_EQ(IniValue(BATCH_KEY_INSTALL_DONE, GetUserStorePath(ctx_)), u"1");
  // The store keeps the path under the default-bundle key here, while a bundle from the batch INI
  // is recorded under BATCH_KEY_STORE_BUNDLE.
  EXPECT_EQ(IniValue(BATCH_KEY_DEFAULT_BUNDLE, GetUserStorePath(ctx_)), bundle_);
  EXPECT_FALSE(IsBatchInstallDoneInPrinterData(admin_));  // type 2 leaves printer data
  EXPECT_EQ(Key(BATCH_KEY_DEFAULT_BUNDLE_NAME), u"<none>");
  EXPECT_EQ(Key(BATCH_KEY_INSTALL_DONE), u"<none>");

  // Without a batch INI none is made.
  DeleteFileW(ini_.c_str());
  // Type 0 marks printer data, which type 2 left alone. The INI was deleted just before, so
  // clearing its record must not bring the file back.
  EXPECT_TRUE(ApplyDriverDefaultBundle(0, 0, ctx_));
  EXPECT_FALSE(FileExists(ini_.c_str()));
  EXPECT_TRUE(IsBatchInstallDoneInPrinterData(admin_));
}

TEST_F(BatchBundleTest, InstallFilesAreCopiedFromTheDriverFolder) {
  const std::u16string driverIni = GetDriverIniPath(ctx_);
  // The file name is appended directly, which relies on the driver folder text ending in a
  // separator.
  const std::u16string source = std::u16string(GetDriverDir(ctx_)) + u"extra.dat";
  // An empty file is enough, since the test checks for existence and not for contents.
  HANDLE h = CreateFileW(source.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  CreateDirectoryW(u"C:\\target", nullptr);
  WritePrivateProfileStringW(language_.c_str(), BATCH_KEY_INSTALL_FILE_COUNT, u"2", driverIni.c_str());
  // The entry names the target path; the source is the file of the same name in the driver folder,
  // here extra.dat.
  WritePrivateProfileStringW(language_.c_str(), u"Installfiles1", u"C:\\target\\extra.dat", driverIni.c_str());
  WritePrivateProfileStringW(language_.c_str(), u"Installfiles2", u"C:\\target\\absent.dat", driverIni.c_str());
  // The count of 2 makes the step look at both numbered entries. The second has no source file,
  // which is skipped without turning the result into a failure.
  EXPECT_TRUE(InstallBatchFiles(ctx_, 0));
  EXPECT_TRUE(FileExists(u"C:\\target\\extra.dat"));
  EXPECT_FALSE(FileExists(u"C:\\target\\absent.dat"));
}

// ---- The device items in the default settings file ----

TEST_F(BatchBundleTest, DeviceItemsGoToTheDefaultSettingsFileTheDriverIniNames) {
  const std::u16string driverIni = GetDriverIniPath(ctx_);
  SetText(kQdmLogCode, u"4321");                 // a device item the language files keep out
  SetText(kWdmPrintPostTray1Name, u"Post tray");  // a configuration item
  SetText(kQdmOwnerName, u"owner");               // a job item: not saved
  struct Case {
    // The first name has no folder and is resolved against the driver folder; the second is
    // already absolute and is used unchanged.
    std::u16string named, written;
  } cases[] = {
      {u"defaults.qst", std::u16string(GetDriverDir(ctx_)) + u"defaults.qst"},  // made absolute
      {u"C:\\bundle\\site.qst", u"C:\\bundle\\site.qst"},                     // kept
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.named.begin(), c.named.end()));
    WritePrivateProfileStringW(language_.c_str(), u"DefaultQst", c.named.c_str(), driverIni.c_str());
    EXPECT_TRUE(SaveDeviceItemsToDefaultSettingsFile(ctx_));
    WCHAR buffer[64] = {};
    // The lambda reads from the path where the file is expected, not from the name in the driver
    // INI. It returns a copy, so reusing the buffer for the next key is harmless.
    auto value = [&](LPCWSTR key) {
      GetPrivateProfileStringW(language_.c_str(), key, u"<none>", buffer, 64, c.written.c_str());
      return std::u16string(buffer);
    };
    EXPECT_NE(value(STAMP_KEY_VERSION), u"<none>");
    // The test never sets this item, yet its key must be present: device items are written with
    // whatever value they hold.
    EXPECT_NE(value(GetItemKeyName(ctx_, kQdmSourceOptionType26)), u"<none>");
    EXPECT_EQ(value(GetItemKeyName(ctx_, kQdmLogCode)), u"<none>");
    EXPECT_EQ(value(GetItemKeyName(ctx_, kWdmPrintPostTray1Name)), u"Post tray");
    EXPECT_EQ(value(GetItemKeyName(ctx_, kQdmOwnerName)), u"<none>");
  }
  // Without a name nothing is written anywhere.
  WritePrivateProfileStringW(language_.c_str(), u"DefaultQst", nullptr, driverIni.c_str());
  // The loop has already created this file, so it must be deleted for its absence to show that the
  // next call wrote nothing.
  DeleteFileW(cases[0].written.c_str());
  // Having no file named is not an error: the call still returns true.
  EXPECT_TRUE(SaveDeviceItemsToDefaultSettingsFile(ctx_));
  EXPECT_FALSE(FileExists(cases[0].written.c_str()));
}

}  // namespace
}  // namespace korvtest
