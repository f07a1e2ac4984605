// Settings files: the plain save's layout and the device-items file, the stamp checks and
// their messages, the preset and bare transfers, the texts an empty key clears, refused
// paths, sections larger than the first buffer, the in-memory reader and its fallback,
// the quality-file rebuild, the section names of the per-user store, and a plain save
// loaded back into a fresh full context.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "context/context_cache.h"
#include "devmode_private.h"
#include "model/description_cache.h"
#include "model/devmode_merge.h"
#include "model/model_seams.h"
#include "persistence/persistence_seams.h"
#include "persistence/settings_files.h"
#include "persistence/user_store.h"
#include "persistence_store_fixture.h"
#include "platform_test/kernel_controls.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/printer_names.h"
#include "services/terminal_server.h"
#include "settings_block.h"
#include "settings/generated/setting_ids.h"

using korvtest::StoreTest;

namespace {

// Clears the whole field first so that no tail of a longer old text remains. The length is not
// checked: text must be shorter than the item's size, which also leaves a zero byte at its end.
void SetText(DriverContext *ctx, DWORD id, const char *text) {
  SettingItem *item = FindItemById(ctx, id);
  BYTE *field = GetItemAddress(ctx, item);
  std::memset(field, 0, ITEM_SIZE(item));
  std::memcpy(field, text, std::strlen(text));
}

struct Message {
  DWORD id;
  std::u16string text;
};
// Global because the seam takes a plain function, which cannot carry a fixture pointer. SetUp
// empties it, and tests with several loads clear it again between them.
std::vector<Message> g_messages;
// Answers IDOK at once, so a load that would show a message box runs on without a user. A null
// text is recorded as an empty one.
int RecordMessage(DriverContext *, HWND, DWORD id, LPCWSTR text) {
  g_messages.push_back({id, text != nullptr ? text : u""});
  return IDOK;
}

class SettingsFileTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    g_messages.clear();
    // The table is rebuilt for every test, so a seam that one test replaces, such as the file
    // copy, does not reach the next. The override receives the address of this member, so TearDown
    // has to take it off before the fixture goes away.
    seams_ = PersistenceSeamTable{};
    seams_.showWarningMessageWithText = RecordMessage;
    SetPersistenceSeamOverride(&seams_);
  }
  void TearDown() override {
    SetPersistenceSeamOverride(nullptr);
    StoreTest::TearDown();
  }
  // The file's bytes as text (the profile API writes UTF-16 or ANSI; both read back here).
  static std::string ReadHostText(const std::string &hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::u16string Value(const std::u16string &section, const std::u16string &key, const std::u16string &path) {
    std::vector<WCHAR> buffer(8192);
    GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<none>", buffer.data(), 8192, path.c_str());
    return buffer.data();
  }
  // Keys of a section in file order.
  std::vector<std::u16string> Keys(const std::u16string &section, const std::u16string &path) {
    // The buffer has room for about a million characters, so a section with several hundred keys
    // comes back whole.
    std::vector<WCHAR> buffer(1 << 20);
    DWORD n = GetPrivateProfileSectionW(section.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str());
    std::vector<std::u16string> keys;
    // The section arrives as texts that each end in a zero. For A=1 and B=2 the count is 8, the
    // lines start at 0 and 4, and adding the length plus one steps over each terminator.
    for (DWORD i = 0; i < n;) {
      std::u16string line(buffer.data() + i);
      i += static_cast<DWORD>(line.size()) + 1;
      keys.push_back(line.substr(0, line.find(u'=')));
    }
    return keys;
  }
  // An unknown item and an item without a key name both give an empty text, which callers can test
  // before using it as a key.
  static std::u16string Key(DriverContext *ctx, DWORD id) {
    SettingItem *item = FindItemById(ctx, id);
    return item != nullptr && item->extension != nullptr && item->extension->keyName != nullptr ? item->extension->keyName
                                                                                                : u"";
  }
  PersistenceSeamTable seams_{};
};

std::u16string Wide(const std::string &s) { return std::u16string(s.begin(), s.end()); }

// Writes a stamped section by hand: the stamp's version, this machine and language.
void WriteStamp(const std::u16string &section, const std::u16string &path, DWORD version, DWORD machine = 93,
                DWORD language = 0xFFFFFFFFu, DriverContext *ctx = nullptr) {
  // The all-ones default means the language the context has now, so that the stamp matches it.
  // Each caller passes its context for this reason.
  if (language == 0xFFFFFFFFu) language = static_cast<DWORD>(GetSettingRaw(ctx, kQdmLanguageID, nullptr));
  WritePrivateProfileStringW(section.c_str(), u"QstVersion", Wide(std::to_string(version)).c_str(), path.c_str());
  WritePrivateProfileStringW(section.c_str(), u"QstMachine", Wide(std::to_string(machine)).c_str(), path.c_str());
  WritePrivateProfileStringW(section.c_str(), u"QstLanguage", Wide(std::to_string(language)).c_str(), path.c_str());
}

// A save without flags is checked from three sides: the four stamp keys come first, the settings
// follow in table order with the secret and excluded ones left out, and a second file receives the
// device items.
TEST_F(SettingsFileTest, PlainSaveStampsTheModelSectionAndKeepsSecretsOut) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  // Language and item 707 get known values because the stamp repeats them: 3 must appear as
  // QstLanguage and 2 as QstOSKind.
  SetSettingRaw(ctx, kQdmLanguageID, 3);
  SetSettingRaw(ctx, 707, 2);
  SetText(ctx, kWdmAuthenticationPassword, "secret");
  // The password is filled before the save, so the absence of its key further down cannot be put
  // down to an empty field.
  SetText(ctx, kQdmJOBPassword, "1234");
  const char16_t *path = u"C:\\_korv\\plain.qst";
  SaveSettingsFile(admin_, path, 0, ctx);
  std::vector<std::u16string> keys = Keys(GetModelName(ctx), path);
  ASSERT_GT(keys.size(), 900u) << "a bare save writes every document setting";
  EXPECT_EQ((std::vector<std::u16string>(keys.begin(), keys.begin() + 4)),
            (std::vector<std::u16string>{u"QstVersion", u"QstMachine", u"QstLanguage", u"QstOSKind"}));
  EXPECT_EQ(Value(GetModelName(ctx), u"QstVersion", path), u"322");
  EXPECT_EQ(Value(GetModelName(ctx), u"QstMachine", path), u"93");
  EXPECT_EQ(Value(GetModelName(ctx), u"QstLanguage", path), u"3");
  EXPECT_EQ(Value(GetModelName(ctx), u"QstOSKind", path), u"2");
  // Settings follow in item-table order.
  std::vector<size_t> rows;
  // Starts at 4 to pass over the stamp keys. Each remaining key is turned into the row of the
  // first item with that key name, and the rows must then be in ascending order.
  for (size_t i = 4; i < keys.size(); ++i) {
    for (DWORD row = 0; row < ctx->items->count; ++row) {
      const SettingItem &item = ctx->items->items[row];
      if (item.extension != nullptr && item.extension->keyName != nullptr && keys[i] == item.extension->keyName) {
        rows.push_back(row);
        break;
      }
    }
  }
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
  const DWORD excluded[] = {1113, 1114, 1115, 1116, kQdmJOBPassword, kQdmStoredPassword, 608, 609, 610, 681, 682, 683};
  for (DWORD id : excluded)
    EXPECT_EQ(std::count(keys.begin(), keys.end(), Key(ctx, id)), 0) << id;
  EXPECT_EQ(Value(printer_, u"QstVersion", path), u"<none>") << "a plain save writes the model section only";

  // The device-items file: the printer configuration from 10004 on, the font lists as 0.
  std::u16string device = u"C:\\_korv\\QV0DV172.txt";
  std::vector<std::u16string> deviceKeys = Keys(u"KORVPrnSection", device);
  ASSERT_FALSE(deviceKeys.empty());
  EXPECT_EQ(deviceKeys.front(), Key(ctx, kQdmFontTableNum));
  for (DWORD id = 10001; id <= 10003; ++id) EXPECT_EQ(std::count(deviceKeys.begin(), deviceKeys.end(), Key(ctx, id)), 0) << id;
  for (DWORD id = 10004; id <= 10011; ++id)
    if (!Key(ctx, id).empty()) {
      EXPECT_EQ(Value(u"KORVPrnSection", Key(ctx, id), device), u"0") << id;
    }
}

// A stand-in conversion rule that records each version it is run for.
std::vector<DWORD> g_steps;
// Installs the replacement rule for as long as the object lives and takes it off in the
// destructor. The override points at the member table, so the object must stay in scope during the
// load.
struct ConversionSeams {
  ModelSeamTable table{};
  // Static so that the lambda, which captures nothing, can still reach it. Its address only serves
  // as a non-null row: the replacement rule ignores its arguments apart from the context.
  static inline int row = 0;
  ConversionSeams() {
    table.findExclusiveRow = [](DWORD, DriverContext *) { return reinterpret_cast<const ExclusiveRow *>(&row); };
    table.runExclusiveTransact = [](DWORD, DWORD, DriverContext *ctx) -> WORD {
      // Reads the version from the context at the moment of the call, which shows that the load
      // sets it before each conversion step.
      g_steps.push_back(static_cast<DWORD>(GetSettingRaw(ctx, kWdmConvertVersion, nullptr)));
      return 0;
    };
    SetModelSeamOverride(&table);
  }
  ~ConversionSeams() { SetModelSeamOverride(nullptr); }
};

// The stamp's version alone decides whether document settings are applied: 310 passes, 299 and 400
// are refused. The device pass runs in either case, so after a refusal the result tells how that
// pass went, while the context's error code tells about the stamp.
TEST_F(SettingsFileTest, StampDecidesWhetherTheDocumentSettingsApply) {
  struct Case {
    DWORD version;
    DWORD flags;
    bool authenticationKeys;  // the file holds the two device-pass keys
    bool accepted;
    bool message;
    bool result;
  };
  const Case cases[] = {
      {310, 0, true, true, false, false},  // accepted (the result is FALSE and the code 4: the file lacks most keys)
      {299, 0, true, false, true, true},
      {400, 0, true, false, true, true},
      {400, 0, false, false, true, false},  // the device pass fails on a missing key
      {299, SETTINGS_FILE_NO_WARNING, true, false, false, true},
      {299, SETTINGS_FILE_QUALITY, true, false, false, true},
  };
  Store(u"BidiFlag", Le(0, 4));  // printer data is writable: the device pass reads its keys
  for (const Case &c : cases) {
    DriverContext *ctx = MakeContext();
    ASSERT_NE(ctx, nullptr);
    std::u16string path = u"C:\\_korv\\stamp" + Wide(std::to_string(c.version)) + u".qst";
    // Several rows share a version and so a file name. Without the deletion, the second 400 row
    // would find the authentication keys the first one wrote, and its device pass would not fail.
    DeleteFileW(path.c_str());
    std::u16string section = printer_;
    WriteStamp(section, path, c.version, 93, 0xFFFFFFFFu, ctx);
    // Loads without flags get their keys in the model's section, loads with flags in the
    // printer's. The comma keeps the change of section inside the if, so both parts depend on the
    // flags.
    if (c.flags == 0) WriteStamp(GetModelName(ctx), path, c.version, 93, 0xFFFFFFFFu, ctx), section = GetModelName(ctx);
    WritePrivateProfileStringW(section.c_str(), Key(ctx, kQdmPrnMethod).c_str(), u"2", path.c_str());
    WritePrivateProfileStringW(section.c_str(), Key(ctx, kQdmColorMatching).c_str(), u"1", path.c_str());
    if (c.authenticationKeys) {
      WritePrivateProfileStringW(section.c_str(), Key(ctx, kQdmPrnFuncAuthenticationMode).c_str(), u"1", path.c_str());
      WritePrivateProfileStringW(section.c_str(), Key(ctx, kQdmPrnFuncAuthenticationSecureMode).c_str(), u"1", path.c_str());
    }
    g_messages.clear();
    g_steps.clear();
    // Declared inside the loop, so the rule is installed before this row's load and removed at the
    // end of the row.
    ConversionSeams conversion;
    BOOL result = LoadSettingsFile(admin_, path.c_str(), c.flags, ctx);
    EXPECT_EQ(result != FALSE, c.result) << c.version << " flags " << c.flags;
    // Code 1 marks a refused stamp. The accepted row ends with the unread code because its file
    // holds only a few of the keys a full load asks for.
    EXPECT_EQ(GetContextLastError(ctx), c.accepted ? SETTINGS_FILE_SETTING_UNREAD : 1u) << c.version;
    EXPECT_EQ(GetSettingRaw(ctx, kQdmPrnMethod, nullptr), c.accepted ? 2u : 0u) << c.version;
    // The message appears only for a refused stamp in a load without flags. Both the no-warning
    // flag and the quality flag keep it away, though the refusal itself stays the same.
    ASSERT_EQ(g_messages.size(), c.message ? 1u : 0u) << c.version << " flags " << c.flags;
    if (c.message) {
      EXPECT_EQ(g_messages[0].id, 10023u);
      EXPECT_EQ(g_messages[0].text, path);
    }
    if (c.accepted) {
      // Conversion goes one version at a time, from the one after the file's to the current one:
      // 310 gives 311 to 322, which is 12 steps.
      ASSERT_EQ(g_steps.size(), 12u);
      EXPECT_EQ(g_steps.front(), 311u);
      EXPECT_EQ(g_steps.back(), 322u);
    } else {
      EXPECT_TRUE(g_steps.empty());
    }
  }
}

TEST_F(SettingsFileTest, MachineAndLanguageMustMatch) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  const char16_t *path = u"C:\\_korv\\other.qst";
  const DWORD language = static_cast<DWORD>(GetSettingRaw(ctx, kQdmLanguageID, nullptr));
  // Of the four pairs only machine 93 with the context's own language is accepted. Each round
  // overwrites the same stamp keys, so one file serves them all.
  for (DWORD machine : {92u, 93u}) {
    for (DWORD lang : {language, language + 1}) {
      WriteStamp(printer_, path, 322, machine, lang, ctx);
      WritePrivateProfileStringW(printer_.c_str(), Key(ctx, kQdmPrnMethod).c_str(), u"2", path);
      SetSettingRaw(ctx, kQdmPrnMethod, 0);
      LoadSettingsFile(admin_, path, SETTINGS_FILE_NO_WARNING | SETTINGS_FILE_PRESET, ctx);
      bool same = machine == 93 && lang == language;
      // The accepted file holds just its stamp and one setting, yet the code is 0: a preset load
      // does not report the many missing keys as a load without flags does.
      EXPECT_EQ(GetContextLastError(ctx), same ? 0u : 1u) << machine << " " << lang;
    }
  }
}

// With the tray lock on, a file may be loaded only if its tray equals the current one. The check
// comes before any setting is applied, so a refusal leaves the context as it was.
TEST_F(SettingsFileTest, TrayLockRefusesAFileWithAnotherTray) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, kQdmLock000InfoBitTray, 1);
  SetSettingRaw(ctx, kDmDefaultSource, 7);
  const char16_t *path = u"C:\\_korv\\locked.qst";
  SaveSettingsFile(admin_, path, SETTINGS_FILE_PRESET, ctx);
  SetSettingRaw(ctx, kQdmPrnMethod, 2);
  // Only the tray in the file is changed, from 7 to 15, so the refusal can have no other cause.
  WritePrivateProfileStringW(printer_.c_str(), Key(ctx, kDmDefaultSource).c_str(), u"15", path);
  EXPECT_FALSE(LoadSettingsFile(admin_, path, 0, ctx));
  EXPECT_EQ(GetContextLastError(ctx), 3u);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0].id, 12041u);
  EXPECT_EQ(g_messages[0].text, path);
  EXPECT_EQ(GetSettingRaw(ctx, kDmDefaultSource, nullptr), 7u);
  // A finished load without flags puts 255 in the low byte of this setting; the 0 shows that the
  // refused load stopped before that step.
  EXPECT_EQ(GetSettingRaw(ctx, kQdmPresetNo, nullptr), 0u) << "no follow-up after a refusal";
  // The same tray passes the check.
  WritePrivateProfileStringW(printer_.c_str(), Key(ctx, kDmDefaultSource).c_str(), u"7", path);
  g_messages.clear();
  LoadSettingsFile(admin_, path, 0, ctx);
  EXPECT_EQ(GetContextLastError(ctx), 0u);
  EXPECT_TRUE(g_messages.empty());
}

// Saving and loading treat the preset mark differently: the save writes marked and unmarked items
// alike, while the load takes only the marked ones from the file.
TEST_F(SettingsFileTest, PresetFlagSavesAllAndLoadsOnlyPresetSettings) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  SettingItem *marked = nullptr;
  SettingItem *unmarked = nullptr;
  // Looks for two byte-sized items that count as preset document items and differ in the mark.
  // Until both kinds are found, a later row replaces an earlier one of the same kind, which is
  // fine since any such pair will do.
  for (DWORD row = 6; row < 690 && (marked == nullptr || unmarked == nullptr); ++row) {
    SettingItem *item = &ctx->items->items[row];
    if (item->extension == nullptr || item->extension->keyName == nullptr || ITEM_TYPE(item) != ITEM_TYPE_UINT8) continue;
    if (!IsPresetDocumentItem(item)) continue;
    ((item->marks & ITEM_MARK_PRESET) != 0 ? marked : unmarked) = item;
  }
  ASSERT_NE(marked, nullptr);
  ASSERT_NE(unmarked, nullptr);
  WriteItemValue(ctx, marked, 3);
  WriteItemValue(ctx, unmarked, 3);
  const char16_t *path = u"C:\\_korv\\preset.qst";
  SaveSettingsFile(admin_, path, SETTINGS_FILE_PRESET, ctx);
  EXPECT_EQ(Value(printer_, marked->extension->keyName, path), u"3");
  EXPECT_EQ(Value(printer_, unmarked->extension->keyName, path), u"3");
  // Both go back to 0 after the save, so a 3 afterwards can only come from the file.
  WriteItemValue(ctx, marked, 0);
  WriteItemValue(ctx, unmarked, 0);
  LoadSettingsFile(admin_, path, SETTINGS_FILE_PRESET, ctx);
  EXPECT_EQ(GetContextLastError(ctx), 0u);
  EXPECT_EQ(ReadItemValue(ctx, marked), 3u);
  EXPECT_EQ(ReadItemValue(ctx, unmarked), 0u);
}

TEST_F(SettingsFileTest, BareLoadLeavesHeaderJobAndPresetSettings) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  const char16_t *path = u"C:\\_korv\\bare.qst";
  // The file has a printer section and no model section, and a load without flags still reads it.
  WriteStamp(printer_, path, 322, 93, 0xFFFFFFFFu, ctx);
  const DWORD kept[] = {2, 3, 4, 5, 562, 563, kQdmPausePrintFileName, kQdmSavePrintFileName, kQdmPrintAndSaveFileName};
  // Each of these gets a 1 in the file, but the load must leave the context's own value, which is
  // noted in before ahead of the load.
  for (DWORD id : kept) WritePrivateProfileStringW(printer_.c_str(), Key(ctx, id).c_str(), u"1", path);
  WritePrivateProfileStringW(printer_.c_str(), Key(ctx, kQdmPresetNo).c_str(), u"3", path);
  WritePrivateProfileStringW(printer_.c_str(), Key(ctx, kQdmPrnMethod).c_str(), u"2", path);
  std::vector<ULONGLONG> before;
  for (DWORD id : kept) before.push_back(GetSettingRaw(ctx, id, nullptr));
  LoadSettingsFile(admin_, path, 0, ctx);
  EXPECT_EQ(GetContextLastError(ctx), SETTINGS_FILE_SETTING_UNREAD) << "the file holds a few keys only";
  EXPECT_EQ(GetSettingRaw(ctx, kQdmPrnMethod, nullptr), 2u);
  for (size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(GetSettingRaw(ctx, kept[i], nullptr), before[i]) << kept[i];
  // The file says 3, but the load itself sets the low byte to 255 to mark the settings as
  // belonging to no preset.
  EXPECT_EQ(GetSettingRaw(ctx, kQdmPresetNo, nullptr) & 0xFF, 255u);
}

TEST_F(SettingsFileTest, ASaveWritesCheckedPublicFieldsAndALoadMergesThem) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  const char16_t *path = u"C:\\_korv\\scale.qst";
  const std::u16string section = GetModelName(ctx);
  // The scale's bit is set so that the public field check looks at the scale at all; the later
  // check that the bit is gone also needs it set in the file.
  const ULONGLONG fields = GetSettingRaw(ctx, kDmFields, nullptr) | DM_SCALE;
  // The save checks the public fields on its copy: a scale out of its limits is written
  // as the default, and the context keeps what it had.
  SetSettingRaw(ctx, kDmScale, 0);
  SetSettingRaw(ctx, kDmFields, fields);
  SaveSettingsFile(admin_, path, 0, ctx);
  EXPECT_EQ(Value(section, Key(ctx, kDmScale), path), u"100");
  EXPECT_EQ(GetSettingRaw(ctx, kDmScale, nullptr), 0u);
  // The load merges the context's DEVMODE after applying the file: the same scale in the
  // file comes out as the default, its bit cleared.
  WritePrivateProfileStringW(section.c_str(), Key(ctx, kDmScale).c_str(), u"0", path);
  WritePrivateProfileStringW(section.c_str(), Key(ctx, kDmFields).c_str(), Wide(std::to_string(fields)).c_str(), path);
  // 50 differs from both the file's 0 and the default of 100, so the result shows which of the
  // three the merge chose.
  SetSettingRaw(ctx, kDmScale, 50);
  LoadSettingsFile(admin_, path, 0, ctx);
  EXPECT_EQ(GetSettingRaw(ctx, kDmScale, nullptr), 100u);
  EXPECT_EQ(GetSettingRaw(ctx, kDmFields, nullptr) & DM_SCALE, 0u);
}

// A key that is missing and a key that is empty mean different things for the user name. The first
// load finds only the stamp and must keep alice; the second finds the key with no value and must
// clear the name.
TEST_F(SettingsFileTest, EmptyUserNameClearsItMissingKeepsIt) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  const char16_t *path = u"C:\\_korv\\auth.qst";
  std::u16string key = Key(ctx, kWdmAuthenticationUserName);
  WriteStamp(printer_, path, 322, 93, 0xFFFFFFFFu, ctx);
  SetText(ctx, kWdmAuthenticationUserName, "alice");
  LoadSettingsFile(admin_, path, SETTINGS_FILE_PRESET | SETTINGS_FILE_NO_WARNING, ctx);
  WCHAR text[300] = {};
  GetItemString(ctx, FindItemById(ctx, kWdmAuthenticationUserName), text);
  EXPECT_EQ(std::u16string(text), u"alice") << "a missing key keeps the name";
  WritePrivateProfileStringW(printer_.c_str(), key.c_str(), u"", path);
  LoadSettingsFile(admin_, path, 0, ctx);
  GetItemString(ctx, FindItemById(ctx, kWdmAuthenticationUserName), text);
  EXPECT_EQ(std::u16string(text), u"") << "an empty key clears it";
}

TEST_F(SettingsFileTest, NetworkPathIsRefusedAndNothingIsCreated) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  const char16_t *path = u"\\\\SRV01\\s\\x.qst";
  // An odd code is set beforehand to show that even a refused load resets it to 0 and does not
  // leave an older error standing.
  SetContextLastError(ctx, 7);
  EXPECT_FALSE(LoadSettingsFile(admin_, path, 0, ctx));
  EXPECT_EQ(GetContextLastError(ctx), 0u);
  EXPECT_FALSE(SaveSettingsFile(admin_, path, 0, ctx));
  // A bare file name is refused like the network path, this time with the quality flag, so the
  // path rule does not depend on the kind of save.
  EXPECT_FALSE(SaveSettingsFile(admin_, u"x.qst", SETTINGS_FILE_QUALITY, ctx));
  EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(u"x.qst"), INVALID_FILE_ATTRIBUTES);
}

// Fills each text setting that a save writes to its full length, then loads the file into a second
// context and compares field by field. A cut anywhere in the section would show as an unequal
// field or a missing key.
TEST_F(SettingsFileTest, FullTextsLoadBackEqual) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  std::vector<DWORD> texts;
  for (DWORD row = 0; row < 1249; ++row) {
    SettingItem *item = &ctx->items->items[row];
    if (row >= 696 && row <= 913) continue;
    DWORD type = ITEM_TYPE(item);
    bool wide = type == ITEM_TYPE_WIDE || type == ITEM_TYPE_WIDE_TEXT;
    // Secret items are left out because a save does not write them, so they could not come back
    // equal. Items without a key name have no line in the file.
    if ((type != ITEM_TYPE_ANSI && type != ITEM_TYPE_ANSI_TEXT && !wide) || item->extension == nullptr ||
        item->extension->keyName == nullptr || !IsPresetDocumentItem(item) || !IsNotAuthSecretItem(item))
      continue;
    DWORD chars = ITEM_SIZE(item);
    // One character and its terminator need two places, so smaller items cannot take a fill text.
    if (chars < 2) continue;
    // One place stays free for the terminator. The letter follows the row, so row 26 gets a and
    // row 27 gets b, and a value that lands in a neighbouring field is noticed.
    std::u16string fill(chars - 1, u'a' + static_cast<char16_t>(row % 26));
    SetItemString(ctx, item, fill.c_str());
    texts.push_back(static_cast<DWORD>(item->id));

  }
  const char16_t *path = u"C:\\_korv\\large.qst";
  SaveSettingsFile(admin_, path, 0, ctx);
  // This item table's full texts come to about 28,000 bytes of section; the section is
  // written whole, so every key is there with its full value.
  std::vector<std::u16string> keys = Keys(GetModelName(ctx), path);
  ASSERT_GT(keys.size(), 900u);
  // The fresh context holds none of the fill texts, so equal fields afterwards must have come
  // through the file.
  DriverContext *back = MakeContext();
  ASSERT_NE(back, nullptr);
  LoadSettingsFile(admin_, path, 0, back);
  EXPECT_EQ(GetContextLastError(back), 0u);
  for (DWORD id : texts) EXPECT_EQ(Field(back, id), Field(ctx, id)) << id;
}

TEST_F(SettingsFileTest, TextReaderFallsBackToTheProfileApiForASectionItCannotFind) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  // A section header indented is not found by the text reader; the profile API finds it.
  struct Case {
    const char *header;
    bool utf16;
  };
  // The plain header and the UTF-16 file are for the text reader, the indented header for the
  // fallback. All three must end the same way, so a caller cannot tell which reader was used.
  const Case cases[] = {{"[", false}, {"  [", false}, {"[", true}};
  int n = 0;
  for (const Case &c : cases) {
    std::string name(printer_.begin(), printer_.end());
    std::u16string key = Key(ctx, kQdmPrnMethod);
    std::string text = c.header + name + "]\r\nQstVersion=322\r\nQstMachine=93\r\nQstLanguage=" +
                       std::to_string(GetSettingRaw(ctx, kQdmLanguageID, nullptr)) + "\r\n" +
                       std::string(key.begin(), key.end()) + "=2\r\n";
    // The host path and the C: path below name the same file. Writing through the host gives
    // control over the exact bytes, which the profile calls would choose for themselves.
    std::string host = machine_.HostPath("drives/c/_korv/reader" + std::to_string(++n) + ".qst");
    std::ofstream out(host, std::ios::binary);
    if (c.utf16) {
      // FF FE marks UTF-16 with the low byte first. Each character is then followed by a zero
      // byte, so A becomes 41 00; this holds only for ASCII text.
      out << '\xFF' << '\xFE';
      for (char ch : text) out << ch << '\0';
    } else {
      out << text;
    }
    // Closed before the load so that the whole text is on disk when it is read.
    out.close();
    std::u16string path = u"C:\\_korv\\reader" + Wide(std::to_string(n)) + u".qst";
    // Set back to 0 so that the 2 read in the round before does not count for this one.
    SetSettingRaw(ctx, kQdmPrnMethod, 0);
    LoadSettingsFile(admin_, path.c_str(), 0, ctx);
    EXPECT_EQ(GetContextLastError(ctx), SETTINGS_FILE_SETTING_UNREAD) << n << ": the stamp is accepted, one key read";
    EXPECT_EQ(GetSettingRaw(ctx, kQdmPrnMethod, nullptr), 2u) << n;
  }
}

std::vector<std::pair<std::u16string, std::u16string>> g_copies;
// Notes the two paths and reports success without copying anything, so the test sees which rebuild
// was asked for while the stale file stays as it is.
BOOL RecordCopy(DriverContext *, LPCWSTR source, LPCWSTR target, DWORD) {
  g_copies.push_back({source, target});
  return TRUE;
}

TEST_F(SettingsFileTest, StaleQualityFileIsRebuiltOnlyInsideTheDataFolders) {
  seams_.copyPresetFile = RecordCopy;
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  CreateDirectoryW(u"C:\\elsewhere", nullptr);
  struct Case {
    const char16_t *path;
    bool rebuilt;
  };
  // The last path resolves to C:\_korv\x.qsr, inside the data folder, but is still not rebuilt
  // because it contains a step upward.
  const Case cases[] = {{u"C:\\_korv\\fine.qsr", true}, {u"C:\\elsewhere\\fine.qsr", false}, {u"C:\\_korv\\sub\\..\\x.qsr", false}};
  for (const Case &c : cases) {
    g_copies.clear();
    // Version 299 is too old to be accepted, which is what makes the quality file stale.
    WriteStamp(printer_, c.path, 299, 93, 0xFFFFFFFFu, ctx);
    WritePrivateProfileStringW(printer_.c_str(), Key(ctx, kQdmPrnFuncAuthenticationMode).c_str(), u"0", c.path);
    WritePrivateProfileStringW(printer_.c_str(), Key(ctx, kQdmPrnFuncAuthenticationSecureMode).c_str(), u"0", c.path);
    LoadSettingsFile(admin_, c.path, SETTINGS_FILE_QUALITY, ctx);
    EXPECT_EQ(GetContextLastError(ctx), 1u) << std::string(c.path, c.path + 5);
    ASSERT_EQ(g_copies.size(), c.rebuilt ? 1u : 0u);
    if (c.rebuilt) {
      // The source of a rebuild is the .qsq file with the same base name in the same folder, and
      // the target is the stale .qsr file itself.
      EXPECT_EQ(g_copies[0].first, u"C:\\_korv\\fine.qsq");
      EXPECT_EQ(g_copies[0].second, c.path);
    }
  }
  EXPECT_TRUE(g_messages.empty()) << "a quality file's mismatch shows no message";
}

TEST_F(SettingsFileTest, SectionTextGrowsPastItsFirstSizeAndIsWrittenWhole) {
  // This item table's sections stay below the usual first size, so a small one stands in:
  // a section many times its size must be written whole and load back equal.
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  SetText(ctx, kWdmAuthenticationUserName, "grown-user");
  SetSettingRaw(ctx, kQdmDuplexType, 17);
  const char16_t *small = u"C:\\_korv\\small.qst";
  const char16_t *usual = u"C:\\_korv\\usual.qst";
  SaveSettingsFile(admin_, usual, 0, ctx);
  // The size is set without a context and so applies beyond this one save; passing 0 right after
  // brings back the usual size. The first save runs before the change to give the file to compare
  // with.
  SetSettingsSectionStartBytes(64);
  SaveSettingsFile(admin_, small, 0, ctx);
  SetSettingsSectionStartBytes(0);
  // Comparing the raw bytes catches text lost or doubled where the buffer grew, which reading
  // single keys might miss.
  EXPECT_EQ(ReadHostText(machine_.HostPath("drives/c/_korv/small.qst")),
            ReadHostText(machine_.HostPath("drives/c/_korv/usual.qst")));
  EXPECT_GT(Keys(GetModelName(ctx), small).size(), 900u);
  DriverContext *back = MakeContext();
  ASSERT_NE(back, nullptr);
  LoadSettingsFile(admin_, small, 0, back);
  EXPECT_EQ(Field(back, kWdmAuthenticationUserName), Field(ctx, kWdmAuthenticationUserName));
  EXPECT_EQ(GetSettingRaw(back, kQdmDuplexType, nullptr), 17u);
}

// A transfer may put another section name in place while it works, so the name is checked after
// each kind of save, after each load, and after a load that fails because the file is missing.
TEST_F(SettingsFileTest, PrinterNameIsRestoredAfterEveryTransfer) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  std::u16string name = GetStoreSectionName(ctx);
  const DWORD flags[] = {0, SETTINGS_FILE_SAVE_LANGUAGE, SETTINGS_FILE_PRESET};
  for (DWORD f : flags) {
    SaveSettingsFile(admin_, u"C:\\_korv\\name.qst", f, ctx);
    EXPECT_EQ(std::u16string(GetStoreSectionName(ctx)), name) << f;
    // The language flag is taken out for loads, as it selects the section that a save writes.
    LoadSettingsFile(admin_, u"C:\\_korv\\name.qst", f & ~SETTINGS_FILE_SAVE_LANGUAGE, ctx);
    EXPECT_EQ(std::u16string(GetStoreSectionName(ctx)), name) << f;
    LoadSettingsFile(admin_, u"C:\\no folder\\missing.qst", f & ~SETTINGS_FILE_SAVE_LANGUAGE, ctx);
    EXPECT_EQ(GetContextLastError(ctx), 2u);
    EXPECT_EQ(std::u16string(GetStoreSectionName(ctx)), name) << f;
  }
  // All three saves went to the same file, so this also shows that the later ones left the
  // language section in place.
  EXPECT_NE(Value(GetStoreLanguageCode(ctx), u"QstVersion", u"C:\\_korv\\name.qst"), u"<none>") << "the language save";
}

// A bracket inside a section name would break its header line, so both kinds become commas:
// Printer [A] is stored as Printer ,A, in the per-user store and in settings files alike.
TEST_F(SettingsFileTest, BracketsOfThePrinterNameAreEscapedInTheStoreAndItsFiles) {
  korvsetup::PrinterSpec spec;
  spec.name = u"Printer [A]";
  spec.portName = u"LPT1:";
  spec.driverName = driver_;
  ASSERT_TRUE(korvsetup::AddPrinter(spec));
  HANDLE printer = OpenForAdmin(spec.name);
  ASSERT_NE(printer, nullptr);
  DriverContext *ctx = MakeContext(printer);
  ASSERT_NE(ctx, nullptr);
  ASSERT_TRUE(WriteIniString(GetStoreSectionName(ctx), u"Count", u"3", StorePath().c_str()));
  // Reading the count back shows that the reading side uses the same changed name as the write
  // above.
  EXPECT_EQ(GetPresetCount(ctx), 3u);
  EXPECT_NE(ReadHostText(machine_.HostPath("drives/c/_korv/QV7LW170.ini")).find("[Printer ,A,]"), std::string::npos);
  ASSERT_TRUE(TransferDocumentItems(printer, u"C:\\_korv\\bracket.qst", SETTINGS_FILE_WRITE, ctx));
  std::string file = ReadHostText(machine_.HostPath("drives/c/_korv/bracket.qst"));
  EXPECT_NE(file.find("[Printer ,A,]"), std::string::npos) << file.substr(0, 200);
  EXPECT_EQ(file.find("[Printer [A]]"), std::string::npos);
}

TEST_F(SettingsFileTest, StoreCountsAndChapterLimits) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(GetPresetCount(ctx), 0u);
  EXPECT_EQ(GetQualityCount(ctx), 0u);
  WriteIni(u"Count", u"3");
  WriteIni(u"QualityCount", u"2");
  WriteIni(u"ChapterMax", u"40");
  EXPECT_EQ(GetPresetCount(ctx), 3u);
  EXPECT_EQ(GetQualityCount(ctx), 2u);
  // The store has no key for the tray limit, and the 9 shows that loading does not keep the old
  // value in that case but sets 0.
  SetSettingRaw(ctx, kWdmChapterTrayMax, 9);
  LoadChapterLimits(ctx);
  EXPECT_EQ(GetSettingRaw(ctx, kWdmChapterMax, nullptr), 40u);
  EXPECT_EQ(GetSettingRaw(ctx, kWdmChapterTrayMax, nullptr), 0u);
  WCHAR key[32];
  // The index is written in decimal as it stands, with three digits here: 160 - 32 gives
  // QualityList128.
  FormatQualityKey(key, 32, 160 - 32);
  EXPECT_EQ(std::u16string(key), u"QualityList128");
}

// ---- A plain save loaded back ----

// A fresh full context as the settings-file dialog has one: kind 1, English.
class SettingsFileRoundTrip : public SettingsFileTest {
 protected:
  DriverContext *FullContext() {
    DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, 1, CTX_MODE_UI, 0, nullptr, nullptr);
    if (ctx == nullptr) return nullptr;
    // Put on the fixture's list before the checks below, so a context that lacks its settings or
    // model is on it too, even though the caller gets null.
    contexts_.push_back(ctx);
    if (ctx->settings == nullptr || ctx->model == nullptr) return nullptr;
    SetSettingRaw(ctx, kQdmLanguageID, 1);
    return ctx;
  }
  // The printer's data file holds the test description from now on.
  void UseTestDescription() {
    const std::string folder = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/");
    std::ifstream in(std::string(KORV_FIXTURES_DIR) + "/model_fixture.qpd", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Stops before the printer's data file is overwritten with nothing if the fixture cannot be
    // read. An ASSERT leaves only this helper; the calling test goes on.
    ASSERT_FALSE(text.str().empty());
    // The temporary stream closes at the end of the statement, so the new file is complete before
    // the caches are emptied.
    std::ofstream(folder + "QV7LWM93.QPD", std::ios::binary) << text.str();
    std::filesystem::remove(folder + "QV7LWM93.BCS");
    // Both caches may still hold the old description, so they are emptied once the files are in
    // place. A context made before this call would not show the new description, so tests call it
    // first.
    PurgeContextCache(TRUE);
    FreeDescriptionCache();
  }
  // Copies the raw bytes of the whole block, which lets Changed compare each item later without
  // knowing its type.
  static std::vector<BYTE> Block(DriverContext *ctx) {
    const BYTE *bytes = reinterpret_cast<const BYTE *>(ctx->settings);
    return std::vector<BYTE>(bytes, bytes + sizeof(SettingsBlock));
  }
  // The settings whose bytes differ from those in `before`.
  static std::vector<DWORD> Changed(DriverContext *ctx, std::vector<BYTE> before) {
    std::vector<DWORD> ids;
    SettingsBlock *old = reinterpret_cast<SettingsBlock *>(before.data());
    for (DWORD i = 0; i < ctx->items->count; ++i) {
      const SettingItem *item = &ctx->items->items[i];
      const BYTE *was = GetItemAddressInBlock(old, item);
      const BYTE *now = GetItemAddress(ctx, item);
      // Items without an address in the block are passed over. The rest are compared over their
      // full size, so bytes after a text's terminator count as well.
      if (was != nullptr && now != nullptr && std::memcmp(was, now, ITEM_SIZE(item)) != 0)
        ids.push_back(static_cast<DWORD>(item->id));
    }
    return ids;
  }
  // Saves the context's settings to `path` and loads them back into it: both answer TRUE
  // with the code 0 and only the load's own steps change a setting.
  void ExpectRoundTrip(DriverContext *ctx, const char16_t *path) {
    const std::vector<BYTE> before = Block(ctx);
    EXPECT_TRUE(SaveSettingsFile(admin_, path, 0, ctx));
    EXPECT_EQ(GetContextLastError(ctx), 0u);
    // Checked before the load, since a change made by the save would otherwise be taken for one
    // made by the load.
    ASSERT_TRUE(Changed(ctx, before).empty()) << "a save leaves the context as it was";
    EXPECT_TRUE(LoadSettingsFile(admin_, path, 0, ctx));
    EXPECT_EQ(GetContextLastError(ctx), 0u);
    // Set on purpose: the load marks the settings as no preset's (37) and applies the locale
    // country's defaults (172); the save checks the public DEVMODE fields on its copy, whose
    // resolution gives the balance macro (178) the file then holds.
    const std::vector<DWORD> own = {kQdmPresetNo, kQdmLocaleID, kQdmBalanceMacro};
    for (DWORD id : Changed(ctx, before))
      EXPECT_NE(std::find(own.begin(), own.end(), id), own.end()) << "setting " << id << " changed by the load";
    EXPECT_TRUE(g_messages.empty());
  }
};

TEST_F(SettingsFileRoundTrip, ASaveOfTheSamplePrinterLoadsBack) {
  DriverContext *ctx = FullContext();
  ASSERT_NE(ctx, nullptr);
  ExpectRoundTrip(ctx, u"C:\\_korv\\sample.qst");
}

TEST_F(SettingsFileRoundTrip, ASaveOverTheTestDescriptionLoadsBack) {
  // The description has to be replaced before the context is made, as the context takes its model
  // from it.
  UseTestDescription();
  DriverContext *ctx = FullContext();
  ASSERT_NE(ctx, nullptr);
  // A fresh block over this description holds a duplex unit the description lacks and no
  // paper extents; the load's merge puts them right, so the context is first brought into
  // line as that merge does.
  ASSERT_TRUE(MergeDevmode(ctx, GetContextDevmode(ctx), MERGE_SETTINGS_FILE | DM_MODIFY));
  ExpectRoundTrip(ctx, u"C:\\_korv\\fixture.qst");
}

// A saved file changed by hand: a missing key or an empty number fails the load with code 4
// and keeps the setting; an empty text is read as the empty text.
TEST_F(SettingsFileRoundTrip, AMissingKeyOrAnEmptyNumberFailsAnEmptyTextIsRead) {
  struct Case {
    const char *what;
    DWORD id;
    const char16_t *value;  // none: the key removed
    bool result;
  };
  const Case cases[] = {
      {"missing number", kQdmPrnMethod, nullptr, false},
      {"empty number", kQdmPrnMethod, u"", false},
      {"missing text", kQdmUserID, nullptr, false},
      {"empty text", kQdmUserID, u"", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    DriverContext *ctx = FullContext();
    ASSERT_NE(ctx, nullptr);
    const char16_t *path = u"C:\\_korv\\edited.qst";
    // The file gets 2 and saved, and the context is then changed to 3 and current. Each later
    // value therefore shows whether it was read from the file or kept.
    SetSettingRaw(ctx, kQdmPrnMethod, 2);
    SetItemString(ctx, FindItemById(ctx, kQdmUserID), u"saved");
    ASSERT_TRUE(SaveSettingsFile(admin_, path, 0, ctx));
    // A null value removes the key, while an empty text leaves the key with nothing after the
    // equals sign. The table depends on this difference.
    ASSERT_TRUE(WritePrivateProfileStringW(GetModelName(ctx), Key(ctx, c.id).c_str(), c.value, path));
    SetSettingRaw(ctx, kQdmPrnMethod, 3);
    SetItemString(ctx, FindItemById(ctx, kQdmUserID), u"current");
    EXPECT_EQ(LoadSettingsFile(admin_, path, 0, ctx) != FALSE, c.result);
    EXPECT_EQ(GetContextLastError(ctx), c.result ? 0u : SETTINGS_FILE_SETTING_UNREAD);
    WCHAR text[64] = {};
    GetItemString(ctx, FindItemById(ctx, kQdmUserID), text);
    if (c.id == kQdmPrnMethod) {
      EXPECT_EQ(GetSettingRaw(ctx, kQdmPrnMethod, nullptr), 3u) << "a number the file does not give is kept";
      // One unreadable key does not stop the load: the other setting is still taken from the file,
      // although the result is FALSE.
      EXPECT_EQ(std::u16string(text), u"saved");
    } else {
      EXPECT_EQ(GetSettingRaw(ctx, kQdmPrnMethod, nullptr), 2u);
      // An empty text is a valid value and replaces current; without the key, current stays.
      EXPECT_EQ(std::u16string(text), c.result ? u"" : u"current");
    }
  }
}

}  // namespace
