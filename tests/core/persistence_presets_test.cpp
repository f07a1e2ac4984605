// User presets, quality entries and watermark stamps of the per-user store: applying
// through the preset cache, the dropped preset, the watermark of a preset, new user file
// names, the paths a save may write, the stamp count through saves and deletions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/devmode_merge.h"
#include "model/paper_geometry.h"
#include "modules/modules.h"
#include "persistence/persistence_seams.h"
#include "persistence/settings_files.h"
#include "persistence/stamp_store.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "persistence_store_fixture.h"
#include "platform_test/window_driver.h"
#include "settings/generated/setting_ids.h"

using korvtest::StoreTest;

namespace {

int g_stampWarnings = 0;
// Takes the place of the warning box with text and answers IDOK, so a test can count the warnings
// without a window.
int CountWarning(DriverContext *, HWND, DWORD, LPCWSTR) {
  ++g_stampWarnings;
  return IDOK;
}

// "StampCount" as a module sees it whenever a settings file is written (event 24).
std::vector<DWORD> g_countsAtSaves;
// Saves of other contexts are ignored. The pointer is set just around the call under observation.
DriverContext *g_watched = nullptr;
// Reads the count from the store while a file is being written, so a count changed for a short
// time during an operation shows up too. Returning 0 leaves the event to its normal course.
int WatchSaves(DriverContext *ctx, DWORD event, void *parameter, void *) {
  if (event != MODULE_EVENT_SETTINGS_FILE || ctx != g_watched || parameter == nullptr) return 0;
  const auto *transfer = static_cast<const ModuleSettingsFileTransfer *>(parameter);
  if ((transfer->flags & SETTINGS_FILE_WRITE) != 0) g_countsAtSaves.push_back(GetStampCount(ctx));
  return 0;
}
int NoRequest(DriverContext *, WORD, void *) { return 0; }

// Gives each preset test a fresh context on the store of StoreTest, with the text warnings
// counted. Tests set a value in ctx_, save it to a file, change the setting or the file, and then
// apply the slot to see which source won. The helpers write the store keys directly, so a test can
// also set up lists that the program itself would not write.
class PresetTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    g_stampWarnings = 0;
    seams_ = PersistenceSeamTable{};
    seams_.showWarningMessageWithText = CountWarning;
    // The override goes in before MakeContext, so a warning raised while the context is built is
    // counted as well. The table is a member and lives until TearDown has cleared the pointer.
    SetPersistenceSeamOverride(&seams_);
    ctx_ = MakeContext();
    ASSERT_NE(ctx_, nullptr);
    userDir_ = u"C:\\_korv";  // the store's folder when the machine is no terminal server
  }
  void TearDown() override {
    SetPersistenceSeamOverride(nullptr);
    StoreTest::TearDown();
  }
  // A preset-marked, watermark-free one-byte setting with a key name.
  SettingItem *PresetByte() {
    for (WORD row = 6; row < 690; ++row) {
      SettingItem *item = &ctx_->items->items[row];
      // A key name is required because the tests change the value in the saved file under that
      // key.
      if (item->extension == nullptr || item->extension->keyName == nullptr || ITEM_TYPE(item) != ITEM_TYPE_UINT8) continue;
      if ((item->marks & ITEM_MARK_PRESET) != 0 && (item->marks & ITEM_MARK_WATERMARK) == 0 && item->id != kQdmPresetNo)
        return item;
    }
    // Null means that no row fits, so callers check the result before they use it.
    return nullptr;
  }
  // Preset n listed in the store as `path`, its file saved from the current settings.
  void ListPreset(DWORD n, const std::u16string &path, const std::u16string &name) {
    // Stores the path and the name but not "Count" or a comment, which tests write themselves when
    // they need them. The file takes the current settings, so the wanted value has to be set
    // before the call.
    WCHAR key[PRESET_KEY_CHARS];
    FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
    WriteIni(key, path);
    FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_NAME);
    WriteIni(key, name);
    ASSERT_TRUE(SaveSettingsFile(admin_, path.c_str(), SETTINGS_FILE_PRESET, ctx_));
  }
  std::u16string PresetPath(DWORD n) {
    WCHAR key[PRESET_KEY_CHARS];
    FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
    return IniValue(key, StorePath());
  }
  std::u16string Text(DWORD id) {
    WCHAR text[1025] = {};
    GetItemString(ctx_, FindItemById(ctx_, id), text);
    return text;
  }
  // A user preset file holding a preset of `printer` (host side, fast enough for thousands).
  void TakeUserFile(DWORD i, const std::u16string &printer) {
    char name[32];
    // The number is padded to four digits, so 3 gives user0003.qst, the same name that UserFile
    // builds for the Windows path.
    std::snprintf(name, sizeof(name), "user%04u.qst", i);
    std::string host = machine_.HostPath("drives/c/_korv/") + name;
    std::ofstream out(host, std::ios::binary);
    // The section name says which printer the preset belongs to. It is copied character by
    // character, which works for plain ASCII printer names.
    out << "[" << std::string(printer.begin(), printer.end()) << "]\r\nQstMachine=93\r\n";
  }
  std::u16string UserFile(DWORD i) {
    char name[32];
    std::snprintf(name, sizeof(name), "\\user%04u.qst", i);
    return userDir_ + std::u16string(name, name + std::strlen(name));
  }

  PersistenceSeamTable seams_{};
  DriverContext *ctx_ = nullptr;
  std::u16string userDir_;
};

TEST(PresetKeys, KeysCarryNumberAndKind) {
  struct Case {
    DWORD n, kind;
    const char16_t *key;
  };
  const Case cases[] = {{0, PRESET_KEY_PATH, u"PresetList0"}, {15, PRESET_KEY_NAME, u"PresetList15Name"},
                        {3, PRESET_KEY_COMMENT, u"PresetList3Comment"}};
  for (const Case &c : cases) {
    WCHAR key[PRESET_KEY_CHARS];
    FormatPresetKey(key, PRESET_KEY_CHARS, c.n, c.kind);
    EXPECT_EQ(std::u16string(key), c.key);
  }
  // Six characters hold five letters and the terminator, so PresetList12Name is cut to "Prese" and
  // still ends properly.
  WCHAR small[6];
  FormatPresetKey(small, 6, 12, PRESET_KEY_NAME);
  EXPECT_EQ(std::u16string(small), u"Prese") << "cut to the buffer";
}

TEST_F(PresetTest, StoredCountNeverExceedsThePresetNumbers) {
  // Values above 16 read as 16 and negative ones as 0, so a damaged count cannot lead to slots
  // outside 0 to 15.
  const std::pair<const char16_t *, DWORD> cases[] = {{u"3", 3}, {u"16", 16}, {u"40", 16}, {u"-1", 0}};
  for (const auto &c : cases) {
    WriteIni(u"Count", c.first);
    EXPECT_EQ(GetPresetCount(ctx_), c.second) << std::string(c.first, c.first + 2);
  }
  // A full list takes no seventeenth entry.
  WriteIni(u"Count", u"16");
  // With 16 listed, the next entry would be slot 16. Neither the count nor a new key may appear.
  AppendPresetEntry(ctx_, u"C:\\_korv\\x.qst", u"x", u"");
  EXPECT_EQ(IniValue(u"Count", StorePath()), u"16");
  EXPECT_EQ(IniValue(u"PresetList16", StorePath()), u"<none>");
}

TEST_F(PresetTest, SecondApplyComesFromTheCacheUntilSomethingFreesIt) {
  SettingItem *item = PresetByte();
  ASSERT_NE(item, nullptr);
  const std::u16string path = u"C:\\_korv\\user0000.qst";
  // ListPreset saves the settings as they are now, so the 3 has to be in place before it runs.
  WriteItemValue(ctx_, item, 3);
  ListPreset(0, path, u"Mine");
  WritePrivateProfileStringW(printer_.c_str(), u"PresetList0Comment", u"for letters", StorePath().c_str());

  // The setting is cleared first, so the 3 read afterwards can come only from the preset.
  WriteItemValue(ctx_, item, 0);
  ApplyPresetSlot(ctx_, 0);
  EXPECT_EQ(ReadItemValue(ctx_, item), 3u);
  EXPECT_EQ(Text(kWdmPresetName), u"Mine");
  EXPECT_EQ(Text(kWdmPresetComment), u"for letters");

  // The file changes behind the cache: the second apply does not read it, nor the names.
  WritePrivateProfileStringW(printer_.c_str(), item->extension->keyName, u"5", path.c_str());
  WriteIni(u"PresetList0Name", u"Renamed");
  // Clearing the setting again shows that the second apply does write the value. The cache still
  // holds 3 and "Mine" while the file says 5 and the store says "Renamed".
  WriteItemValue(ctx_, item, 0);
  EXPECT_EQ(ApplyPresetSlot(ctx_, 0), 1);
  EXPECT_EQ(ReadItemValue(ctx_, item), 3u);
  EXPECT_EQ(Text(kWdmPresetName), u"Mine");

  // Each of these frees the cache, so the next apply reads the file again.
  struct Freeing {
    const char *what;
    void (*run)(DriverContext *);
  };
  const Freeing freeing[] = {
      {"watermark save", [](DriverContext *c) { SaveStampSlot(c, STAMP_UNCOUNTED); }},
      {"list change", [](DriverContext *c) { ResetPresetCount(c); }},
      {"settings save", [](DriverContext *c) { SavePresetSlotSettings(c, 1); }},
  };
  for (const Freeing &f : freeing) {
    ApplyPresetSlot(ctx_, 0);  // fills the slot again
    WritePrivateProfileStringW(printer_.c_str(), item->extension->keyName, u"5", path.c_str());
    f.run(ctx_);
    WriteItemValue(ctx_, item, 0);
    ApplyPresetSlot(ctx_, 0);
    EXPECT_EQ(ReadItemValue(ctx_, item), 5u) << f.what;
    WritePrivateProfileStringW(printer_.c_str(), item->extension->keyName, u"3", path.c_str());
  }
  // Outside the preset numbers only the name and comment are emptied.
  EXPECT_EQ(ApplyPresetSlot(ctx_, 16), 0);
  EXPECT_EQ(Text(kWdmPresetName), u"");
  EXPECT_EQ(Text(kWdmPresetComment), u"");
}

TEST_F(PresetTest, PresetThatNoLongerLoadsIsDroppedForPresetZero) {
  SettingItem *item = PresetByte();
  ASSERT_NE(item, nullptr);
  // The two presets hold different values, 2 and 7, so the value at the end tells which one was
  // applied.
  WriteItemValue(ctx_, item, 2);
  ListPreset(0, u"C:\\_korv\\user0000.qst", u"Standard");
  WriteItemValue(ctx_, item, 7);
  ListPreset(1, u"C:\\_korv\\user0001.qst", u"Old");
  // A machine number that differs from the saved one makes the file fail to load.
  WritePrivateProfileStringW(printer_.c_str(), u"QstMachine", u"12", u"C:\\_korv\\user0001.qst");

  int boxes = KorvWinMessageBoxCount();
  ApplyPresetSlot(ctx_, 1);
  EXPECT_EQ(PresetPath(1), u"") << "the entry is emptied";
  EXPECT_EQ(ReadItemValue(ctx_, item), 2u) << "preset 0 applied";
  ASSERT_EQ(KorvWinMessageBoxCount(), boxes + 1) << "one warning";
  KorvMessageBoxRecord box{};
  // Boxes are numbered from 0, so the count taken before the call is the number of the new box.
  ASSERT_TRUE(KorvWinGetMessageBox(boxes, &box));
  EXPECT_EQ(std::u16string(box.caption), printer_);
  EXPECT_NE(box.style & MB_ICONWARNING, 0u);
  EXPECT_EQ(g_stampWarnings, 0) << "the file's own mismatch message is held back";
}

TEST_F(PresetTest, PresetWatermarkFollowsTheStoredWatermarks) {
  // Watermark 1 of the store carries its own text.
  SetItemString(ctx_, FindItemById(ctx_, kWdmWmChar), u"CONFIDENTIAL");
  SetSettingRaw(ctx_, kQdmWmKind, 1);
  ASSERT_TRUE(SaveStampSlot(ctx_, 1));
  // Saving watermark 1 raises the count to 2, so 0 and 1 are the valid numbers for the cases
  // below.
  ASSERT_EQ(GetStampCount(ctx_), 2u);
  struct Case {
    ULONGLONG id, kind;
    ULONGLONG onAfter, idAfter;
    const char16_t *text;
  };
  // Number 1 lies below the count and stays on. With kind 1 its text comes from the store, and
  // with kind 0 the preset's own "draft" stays. Numbers 2 and 5 are not below the count, so the
  // watermark is switched off and the number goes back to 0.
  const Case cases[] = {{1, 1, 1, 1, u"CONFIDENTIAL"}, {1, 0, 1, 1, u"draft"}, {2, 1, 0, 0, u"draft"}, {5, 1, 0, 0, u"draft"}};
  DWORD n = 0;
  for (const Case &c : cases) {
    SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, 1);
    SetSettingRaw(ctx_, kQdmWmID, c.id);
    SetSettingRaw(ctx_, kQdmWmKind, c.kind);
    // The text goes into the preset file with the save below, so "draft" afterwards means that the
    // stored watermark was not used.
    SetItemString(ctx_, FindItemById(ctx_, kWdmWmChar), u"draft");
    std::u16string path = u"C:\\_korv\\wm" + std::u16string(1, static_cast<char16_t>(u'0' + n)) + u".qst";
    WCHAR key[PRESET_KEY_CHARS];
    FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
    WriteIni(key, path);
    // Written by hand so that the save's own watermark step does not touch it.
    ASSERT_TRUE(SaveSettingsFile(admin_, path.c_str(), SETTINGS_FILE_PRESET, ctx_));
    // The number is written as one character, so the cases have to stay within 0 to 9.
    WritePrivateProfileStringW(printer_.c_str(), u"qdmWmID", std::u16string(1, static_cast<char16_t>(u'0' + c.id)).c_str(), path.c_str());
    WritePrivateProfileStringW(printer_.c_str(), u"qdmFuncSelectWaterMark", u"1", path.c_str());
    ApplyPresetSlot(ctx_, n);
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmFuncSelectWaterMark, nullptr), c.onAfter) << n;
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmID, nullptr), c.idAfter) << n;
    EXPECT_EQ(Text(kWdmWmChar), c.text) << n;
    ++n;
  }
}

TEST_F(PresetTest, NewUserFileNameSkipsOnlyThisPrintersPresets) {
  // Files 0 to 2 belong to this printer and are taken. File 3 belongs to another printer, so its
  // number counts as free and is the name returned.
  for (DWORD i = 0; i < 3; ++i) TakeUserFile(i, printer_);
  TakeUserFile(3, u"Another Printer");
  WCHAR name[PRESET_PATH_CHARS];
  ASSERT_TRUE(MakeUserPresetFileName(ctx_, name, PRESET_PATH_CHARS));
  EXPECT_EQ(std::u16string(name), UserFile(3));

  // Before a save from the pages: empty entries and installed copies get that name,
  // the user's own files and too-short paths stay.
  struct Case {
    const char16_t *stored;
    bool renamed;
  };
  const Case cases[] = {{u"", true},
                        {u"C:\\_korv\\Office.qsr", true},
                        {u"C:\\_korv\\OFFICE.QSR", true},
                        {u"C:\\_korv\\user0001.qst", false},
                        {u"ab", false}};
  for (const Case &c : cases) {
    WriteIni(u"PresetList3", c.stored);
    // The call succeeds whether or not it renames, so the listed path is what has to be checked.
    // The extension is compared without regard to case, as the Office.qsr and OFFICE.QSR rows
    // show.
    EXPECT_TRUE(EnsureUserPresetFile(ctx_, 3));
    EXPECT_EQ(PresetPath(3), c.renamed ? UserFile(3) : std::u16string(c.stored)) << &c - cases;
  }
  // Slot 16 is the first one outside the list and is refused.
  EXPECT_FALSE(EnsureUserPresetFile(ctx_, 16));
}

TEST_F(PresetTest, WithEveryUserFileNameTakenNothingIsOverwritten) {
  for (DWORD i = 0; i < USER_PRESET_FILE_NAMES; ++i) TakeUserFile(i, printer_);
  WCHAR name[PRESET_PATH_CHARS];
  EXPECT_FALSE(MakeUserPresetFileName(ctx_, name, PRESET_PATH_CHARS));
  // On failure the buffer holds an empty string. It was not filled before the call, so the
  // function itself has to write the terminator.
  EXPECT_EQ(name[0], 0);
  std::string last = machine_.HostPath("drives/c/_korv/user9999.qst");
  // The size is taken before the failing calls and compared at the end, to show that the file with
  // the highest number was not reused.
  auto before = std::filesystem::file_size(last);

  WriteIni(u"PresetList3", u"C:\\_korv\\Office.qsr");
  // An installed copy needs a new name before it can be saved. As none is free, the call fails and
  // the entry keeps its old path.
  EXPECT_FALSE(EnsureUserPresetFile(ctx_, 3));
  EXPECT_EQ(PresetPath(3), u"C:\\_korv\\Office.qsr");
  // A path outside the data folders would need a new name too: the save fails.
  CreateDirectoryW(u"C:\\elsewhere", nullptr);
  WriteIni(u"PresetList4", u"C:\\elsewhere\\p.qst");
  EXPECT_FALSE(SavePresetSlot(ctx_, 4));
  EXPECT_FALSE(std::filesystem::exists(machine_.HostPath("drives/c/elsewhere/p.qst")));
  EXPECT_EQ(std::filesystem::file_size(last), before);
}

TEST_F(PresetTest, SavesWriteOnlyInsideTheDataFolders) {
  CreateDirectoryW(u"C:\\elsewhere", nullptr);
  SettingItem *item = PresetByte();
  ASSERT_NE(item, nullptr);
  WriteItemValue(ctx_, item, 4);
  SetItemString(ctx_, FindItemById(ctx_, kWdmPresetName), u"Letters");
  SetItemString(ctx_, FindItemById(ctx_, kWdmUserSetName), u"Photo");
  struct Case {
    // Preset and quality saves have the same signature, so one table can cover both.
    const char16_t *key;
    BOOL (*save)(DriverContext *, DWORD);
    DWORD n;
    const char16_t *stored;
    bool moved;
  };
  // A path is judged by where it leads. C:\_korv\sub\..\..\elsewhere\q.qst starts in the data
  // folder but ends in C:\elsewhere, so it is moved just like the plain outside path.
  const Case cases[] = {
      {u"PresetList2", SavePresetSlot, 2, u"C:\\elsewhere\\p.qst", true},
      {u"PresetList5", SavePresetSlot, 5, u"C:\\_korv\\sub\\..\\..\\elsewhere\\q.qst", true},
      {u"PresetList6", SavePresetSlot, 6, u"C:\\_korv\\mine.qst", false},
      {u"QualityList0", SaveQualitySlot, 0, u"C:\\elsewhere\\q.qsr", true},
      {u"QualityList1", SaveQualitySlot, 1, u"C:\\_korv\\photo.qsr", false},
  };
  // Each moved save creates a file and so uses up a name. The three moved rows get user0000,
  // user0001 and user0002 in turn, and the quality row draws from the same names.
  DWORD next = 0;
  for (const Case &c : cases) {
    WriteIni(c.key, c.stored);
    EXPECT_TRUE(c.save(ctx_, c.n)) << c.n;
    std::u16string now = IniValue(c.key, StorePath());
    if (c.moved) {
      EXPECT_EQ(now, UserFile(next)) << c.n;
      ++next;
    } else {
      EXPECT_EQ(now, c.stored);
    }
    EXPECT_NE(IniValue(u"QstVersion", now), u"<none>") << "written at the path now listed";
  }
  EXPECT_FALSE(std::filesystem::exists(machine_.HostPath("drives/c/elsewhere/p.qst")));
  EXPECT_FALSE(std::filesystem::exists(machine_.HostPath("drives/c/elsewhere/q.qsr")));
  // An accepted save also stores the display name, taken from the setting for its kind: the preset
  // name for presets and the user set name for quality entries.
  EXPECT_EQ(IniValue(u"PresetList6Name", StorePath()), u"Letters");
  EXPECT_EQ(IniValue(u"QualityList1Name", StorePath()), u"Photo");
}

TEST_F(PresetTest, QualityEntriesApplyTheirFileAndName) {
  SettingItem *quality = nullptr;
  // The search stops at the first one-byte quality setting with a key name. The key is needed
  // further down to write a value into the installed copy by hand.
  for (WORD row = 6; row < 690 && quality == nullptr; ++row) {
    SettingItem *item = &ctx_->items->items[row];
    if ((item->marks & ITEM_MARK_QUALITY) != 0 && item->extension != nullptr && item->extension->keyName != nullptr &&
        ITEM_TYPE(item) == ITEM_TYPE_UINT8)
      quality = item;
  }
  ASSERT_NE(quality, nullptr);
  WriteIni(u"QualityList0", u"C:\\_korv\\photo.qsr");
  WriteIni(u"QualityList0Name", u"Photo");
  WriteItemValue(ctx_, quality, 2);
  ASSERT_TRUE(SaveSettingsFile(admin_, u"C:\\_korv\\photo.qsr", SETTINGS_FILE_QUALITY, ctx_));
  // Clearing the setting makes sure that the 2 comes from the file.
  WriteItemValue(ctx_, quality, 0);
  ApplyQualitySlot(ctx_, 0);
  EXPECT_EQ(ReadItemValue(ctx_, quality), 2u);
  EXPECT_EQ(Text(kWdmUserSetName), u"Photo");

  // The installed copy beside it holds its settings in the language section.
  std::u16string copy = userDir_ + u"\\photo.qsq";
  std::u16string language = GetStoreLanguageCode(ctx_);
  WritePrivateProfileStringW(language.c_str(), quality->extension->keyName, u"1", copy.c_str());
  WritePrivateProfileStringW(language.c_str(), u"qualityname", u"Photo (installed)", copy.c_str());
  ApplyUserQualitySlot(ctx_, 0);
  EXPECT_EQ(ReadItemValue(ctx_, quality), 1u);
  // Loading the name is a separate call from applying the values, and it reads "qualityname" from
  // the same installed copy.
  LoadInstalledQualityName(ctx_, 0);
  EXPECT_EQ(Text(kWdmUserSetName), u"Photo (installed)");
}

TEST_F(PresetTest, RefreshKeepsReadOnlyMarksAndTheSettings) {
  SettingItem *item = PresetByte();
  ASSERT_NE(item, nullptr);
  WriteItemValue(ctx_, item, 6);
  ListPreset(0, u"C:\\_korv\\user0000.qst", u"Kept");
  // ListPreset does not write the count, so it is set here to make slot 0 part of the list.
  WriteIni(u"Count", u"1");
  WritePrivateProfileStringW(printer_.c_str(), u"Readonly", u"1", u"C:\\_korv\\user0000.qst");
  WritePrivateProfileStringW(printer_.c_str(), u"QstVersion", u"310", u"C:\\_korv\\user0000.qst");
  // The "Readonly" key in the preset's own file makes the slot unwritable for the user. The
  // refresh still rewrites such a file and keeps the mark.
  EXPECT_FALSE(IsPresetSlotWritable(ctx_, 0));
  // The current setting now differs from the file's 6. The 6 found at the end shows that the
  // refresh saved the file's own values and not the current ones.
  WriteItemValue(ctx_, item, 1);
  RefreshPresetFiles(ctx_);
  EXPECT_EQ(ReadItemValue(ctx_, item), 1u) << "the settings are put back";
  EXPECT_EQ(IniValue(u"Readonly", u"C:\\_korv\\user0000.qst"), u"1");
  EXPECT_NE(IniValue(u"QstVersion", u"C:\\_korv\\user0000.qst"), u"310") << "rewritten";
  EXPECT_EQ(IniValue(item->extension->keyName, u"C:\\_korv\\user0000.qst"), u"6");
}

// The user print macro's quality entry loads its file; only a merge that keeps disabled
// values also takes the entry's name.
TEST_F(PresetTest, TheSelectedUserQualityTakesItsNameOnlyWhenDisabledValuesAreKept) {
  WriteIni(u"QualityList1", u"C:\\_korv\\draft.qsr");
  WriteIni(u"QualityList1Name", u"Draft");
  ASSERT_TRUE(SaveSettingsFile(admin_, u"C:\\_korv\\draft.qsr", SETTINGS_FILE_QUALITY, ctx_));
  SetSettingRaw(ctx_, kQdmUseUserMacro, 1);
  // The value 33 leads to QualityList1, so "Draft" is the name that can appear.
  SetSettingRaw(ctx_, kQdmUserPrintMacro, 33);  // the second user quality entry
  for (DWORD flags : {0x0u, static_cast<DWORD>(MERGE_KEEP_DISABLED)}) {
    // The name is emptied in each round, so a name found afterwards was set by this call.
    SetItemString(ctx_, FindItemById(ctx_, kWdmUserSetName), u"");
    ctx_->work->mergeFlags = flags;
    ApplySelectedUserQuality(ctx_);
    EXPECT_EQ(Text(kWdmUserSetName), flags != 0 ? u"Draft" : u"") << std::hex << flags;
  }
}

// Adds helpers for the watermark sections, which lie in the same store file as the preset list.
// Tests save texts under chosen numbers and compare the stored sections with the count.
class StampTest : public PresetTest {
 protected:
  // The save takes the text from the current settings, so this helper also changes ctx_: the text
  // stays there, and the saved number becomes the selected one.
  void SaveText(DWORD n, const char16_t *text) {
    SetItemString(ctx_, FindItemById(ctx_, kWdmWmChar), text);
    ASSERT_TRUE(SaveStampSlot(ctx_, n));
  }
  std::u16string Section(DWORD n) {
    // The section name carries the language code after the number, so it is built by the same
    // function that the store code uses.
    WCHAR section[STAMP_KEY_CHARS];
    FormatStampKey(section, STAMP_KEY_CHARS, n, ctx_);
    return section;
  }
  std::u16string StoredText(DWORD n) {
    WCHAR buffer[128] = {};
    GetPrivateProfileStringW(Section(n).c_str(), u"wdmWmChar", u"<none>", buffer, 128, StorePath().c_str());
    return buffer;
  }
};

TEST_F(StampTest, SavingRaisesTheCountOnlyPastIt) {
  EXPECT_EQ(Section(0), u"Stamp0" + std::u16string(GetStoreLanguageCode(ctx_)));
  // Saving number 5 with a count of 3 raises the count to 6, although 3 and 4 were never written.
  // Saving number 2 then lies below the count and leaves it alone.
  SetStampCount(ctx_, 3);
  SaveText(5, u"five");
  EXPECT_EQ(GetStampCount(ctx_), 6u);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmID, nullptr), 5u);
  SaveText(2, u"two");
  EXPECT_EQ(GetStampCount(ctx_), 6u);
  SaveText(STAMP_UNCOUNTED, u"scratch");
  EXPECT_EQ(GetStampCount(ctx_), 6u);
  // The uncounted slot is stored like the others but never adds to the count.
  EXPECT_EQ(StoredText(STAMP_UNCOUNTED), u"scratch");
  // Counted but never written: loading it changes nothing.
  SetItemString(ctx_, FindItemById(ctx_, kWdmWmChar), u"kept");
  // Number 4 is below the count of 6 but has no section. The load answers FALSE and leaves the
  // text being edited as it is.
  EXPECT_FALSE(LoadStampSlot(ctx_, 4));
  EXPECT_EQ(Text(kWdmWmChar), u"kept");
  LoadStampSlot(ctx_, 5);  // empty texts of the section count as failed reads
  EXPECT_EQ(Text(kWdmWmChar), u"five");
}

TEST_F(StampTest, DeletingMovesTheLaterOnesDownAndKeepsTheCountMeanwhile) {
  const char16_t *texts[] = {u"w0", u"w1", u"w2", u"w3"};
  for (DWORD n = 0; n < 4; ++n) SaveText(n, texts[n]);
  ASSERT_EQ(GetStampCount(ctx_), 4u);
  SetItemString(ctx_, FindItemById(ctx_, kWdmWmChar), u"editing");

  static const ExtensionModule watcher[] = {{0, nullptr, NoRequest, nullptr, WatchSaves}};
  // The module table is replaced before MakeContext, so the watched context is created with the
  // watcher in place.
  SetModuleTableOverride(watcher, 1);
  DriverContext *watched = MakeContext();
  ASSERT_NE(watched, nullptr);
  g_watched = watched;
  g_countsAtSaves.clear();
  DeleteStampSlot(watched, 1);
  g_watched = nullptr;
  // Deleting 1 of 4 moves 2 to 1 and 3 to 2, which takes two saves. Both see a count of 4, and the
  // count goes down to 3 once the moves are done.
  EXPECT_EQ(g_countsAtSaves, (std::vector<DWORD>{4, 4})) << "no save lowers or raises the count";
  EXPECT_EQ(GetStampCount(ctx_), 3u);
  EXPECT_EQ(StoredText(0), u"w0");
  EXPECT_EQ(StoredText(1), u"w2");
  EXPECT_EQ(StoredText(2), u"w3");
  EXPECT_EQ(StoredText(3), u"w3") << "the old last section stays beyond the count";
  EXPECT_EQ(Text(kWdmWmChar), u"editing");
}

TEST_F(StampTest, SelectedWatermarkReloadsForKnownKinds) {
  SaveText(2, u"stored");
  struct Case {
    ULONGLONG on, kind;
    const char16_t *text;
  };
  // The stored text is loaded when the watermark is on and its kind is 1 or 128. With kind 7, or
  // with the watermark off, the edited text stays.
  const Case cases[] = {{1, 1, u"stored"}, {1, 128, u"stored"}, {1, 7, u"edited"}, {0, 1, u"edited"}};
  for (const Case &c : cases) {
    SetItemString(ctx_, FindItemById(ctx_, kWdmWmChar), u"edited");
    SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, c.on);
    SetSettingRaw(ctx_, kQdmWmKind, c.kind);
    // SaveText left number 2 selected, but it is set again here so that each case starts from the
    // same selection.
    SetSettingRaw(ctx_, kQdmWmID, 2);
    ReloadSelectedStamp(ctx_);
    EXPECT_EQ(Text(kWdmWmChar), c.text) << c.on << " " << c.kind;
  }
}

TEST_F(StampTest, PlainLoadStoresItsWatermarkAtMostAtTheCount) {
  SaveText(0, u"first");
  ASSERT_EQ(GetStampCount(ctx_), 1u);
  SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, 1);
  SetSettingRaw(ctx_, kQdmWmKind, 1);
  SetSettingRaw(ctx_, kQdmWmID, 9);
  SetItemString(ctx_, FindItemById(ctx_, kWdmWmChar), u"from file");
  const char16_t *path = u"C:\\_korv\\plain.qst";
  ASSERT_TRUE(SaveSettingsFile(admin_, path, SETTINGS_FILE_NO_WARNING | SETTINGS_FILE_PRESET, ctx_));
  // The text and the number are written into the file once more after the save, so the load sees
  // exactly these values whatever the save did with the watermark.
  WritePrivateProfileStringW(printer_.c_str(), u"wdmWmChar", u"from file", path);
  WritePrivateProfileStringW(printer_.c_str(), u"qdmWmID", u"9", path);
  // Number 9 lies beyond the count of 1, so the watermark is stored as number 1, right after the
  // existing one. The count becomes 2, and number 0 keeps its text.
  LoadSettingsFile(admin_, path, 0, ctx_);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmID, nullptr), 1u);
  EXPECT_EQ(GetStampCount(ctx_), 2u);
  EXPECT_EQ(StoredText(1), u"from file");
  EXPECT_EQ(StoredText(0), u"first");
}

}  // namespace
