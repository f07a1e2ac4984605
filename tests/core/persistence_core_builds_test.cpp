// Settings files as the libraries without a user interface load and save them: no
// warning of a refused stamp or lock, no job-code exchange, the settings API's adjust mode
// off while the merge runs, the watermark's tile settings carried with each watermark
// entry, the rendering library's free-size slot text, and the paths and printer-data reads
// only one library needs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core_build_guard.h"
#include "persistence/free_size_slots.h"
#include "persistence/persistence_seams.h"
#include "persistence/settings_files.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "standin_fixture.h"

namespace korvtest {
namespace {

// Runs settings-file operations under different builds and checks where their results part. A seam
// table routes messages and, in one test, the context merge into the two global vectors, since
// plain function pointers cannot capture the fixture. SetUp clears both vectors and installs the
// table, and tests clear them again just before the call they measure. Looping tests set the build
// through a guard first and only then make the context, so a context belongs to one pass.
std::vector<DWORD> g_messages;
// Answers IDOK at once, so no test waits on a dialog. The text is ignored; the tests compare ids
// alone.
int RecordMessage(DriverContext *, HWND, DWORD id, LPCWSTR) {
  g_messages.push_back(id);
  return IDOK;
}
// One entry is added per merge call, so the size also tells how often the merge ran.
std::vector<ULONGLONG> g_adjustInMerge;
// Reads the setting at the moment of the call, because a value switched off and put back would not
// show afterwards. Nothing is merged here.
void RecordMerge(DriverContext *ctx, DWORD) { g_adjustInMerge.push_back(GetSettingRaw(ctx, kQdmAdjustMode, nullptr)); }

class CoreBuildSettingsFileTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    g_messages.clear();
    g_adjustInMerge.clear();
    seams_.showWarningMessageWithText = RecordMessage;
    SetPersistenceSeamOverride(&seams_);
  }
  void TearDown() override {
    // The override was given the address of a fixture member, so it is withdrawn while that member
    // still exists.
    SetPersistenceSeamOverride(nullptr);
    StandInTest::TearDown();
  }
  static std::u16string Key(DriverContext *ctx, DWORD id) {
    const WCHAR *name = GetItemKeyName(ctx, id);
    // A null name becomes an empty string, since a std::u16string must not be built from a null
    // pointer.
    return name != nullptr ? name : u"";
  }
  // Returns the file's text without zero bytes. Index 3 skips the drive prefix, so
  // "C:\_korv\stamp1.ini" is looked up as drives/c/_korv/stamp1.ini. It suits only ASCII paths on
  // drive C, because each character is cut to one byte.
  std::string HostText(const std::u16string &windowsPath) {
    std::string rest;
    for (size_t i = 3; i < windowsPath.size(); ++i) rest.push_back(windowsPath[i] == u'\\' ? '/' : char(windowsPath[i]));
    std::ifstream in(machine_.HostPath("drives/c/" + rest), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text;
    for (char c : s.str())
      if (c != 0) text.push_back(c);  // UTF-16 or ANSI alike
    return text;
  }
  PersistenceSeamTable seams_{};
};

// Provokes two refusals, one by stamp and one by lock. The error code must be the same in every
// build; only the recorded message may differ.
TEST_F(CoreBuildSettingsFileTest, RefusedStampsAndLocksWarnOnlyInTheUserInterface) {
  for (const CoreBuildName &b : kCoreBuilds) {
    CoreBuildGuard guard(b.build, [this] { ReleaseContexts(); });
    DriverContext *ctx = MakeContext();
    ASSERT_NE(ctx, nullptr) << b.name;
    const std::u16string path = u"C:\\_korv\\old.qst";
    WritePrivateProfileStringW(printer_.c_str(), u"QstVersion", u"299", path.c_str());
    // The value 2 differs from the 0 expected after the refusal, so a load that went partly
    // through would show.
    WritePrivateProfileStringW(printer_.c_str(), Key(ctx, kQdmPrnMethod).c_str(), u"2", path.c_str());
    g_messages.clear();
    LoadSettingsFile(admin_, path.c_str(), SETTINGS_FILE_PRESET, ctx);
    EXPECT_EQ(GetContextLastError(ctx), SETTINGS_FILE_STAMP_REFUSED) << b.name;
    EXPECT_EQ(GetSettingRaw(ctx, kQdmPrnMethod, nullptr), 0u) << b.name << ": nothing loaded";
    EXPECT_EQ(g_messages, b.build == CORE_BUILD_UI ? std::vector<DWORD>{10023} : std::vector<DWORD>{}) << b.name;

    const std::u16string locked = u"C:\\_korv\\locked.qst";
    SetSettingRaw(ctx, kQdmLock000InfoBitTray, 1);
    SetSettingRaw(ctx, kDmDefaultSource, 7);
    SaveSettingsFile(admin_, locked.c_str(), SETTINGS_FILE_PRESET, ctx);
    // The context still holds 7 with the lock set, so a 15 written straight into the saved file is
    // what makes the load differ and fail.
    WritePrivateProfileStringW(printer_.c_str(), Key(ctx, kDmDefaultSource).c_str(), u"15", locked.c_str());
    g_messages.clear();
    EXPECT_FALSE(LoadSettingsFile(admin_, locked.c_str(), 0, ctx)) << b.name;
    EXPECT_EQ(GetContextLastError(ctx), SETTINGS_FILE_LOCKED_DIFFERS) << b.name;
    EXPECT_EQ(g_messages, b.build == CORE_BUILD_UI ? std::vector<DWORD>{12041} : std::vector<DWORD>{}) << b.name;
  }
}

TEST_F(CoreBuildSettingsFileTest, APlainLoadRunsTheJobCodeExchangeOnlyInTheUserInterface) {
  InstallJobCode();
  seams_.mergeContextDevmode = RecordMerge;
  for (const CoreBuildName &b : kCoreBuilds) {
    CoreBuildGuard guard(b.build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr) << b.name;
    const std::u16string path = u"C:\\_korv\\plain.qst";
    SetSettingRaw(ctx, kQdmAdjustMode, 1);  // the file's value, loaded back
    ASSERT_TRUE(SaveSettingsFile(admin_, path.c_str(), 0, ctx)) << b.name;
    // Takes out whatever the save logged, so that the next TakeLog shows the load alone.
    TakeLog();
    g_adjustInMerge.clear();
    LoadSettingsFile(admin_, path.c_str(), 0, ctx);
    EXPECT_EQ(TakeLog().empty(), b.build != CORE_BUILD_UI) << b.name;
    // Must stop the test on failure, as the next line reads element 0.
    ASSERT_EQ(g_adjustInMerge.size(), 1u) << b.name;
    EXPECT_EQ(g_adjustInMerge[0], b.build == CORE_BUILD_SETTINGS_API ? 0u : 1u) << b.name << ": during the merge";
    // Every build must end with 1, so the 0 seen by the settings API's merge is only temporary.
    EXPECT_EQ(GetSettingRaw(ctx, kQdmAdjustMode, nullptr), 1u) << b.name << ": after it";
  }
}

TEST_F(CoreBuildSettingsFileTest, AWatermarkEntryCarriesItsTileSettingsWithoutTheUserInterface) {
  for (const CoreBuildName &b : kCoreBuilds) {
    CoreBuildGuard guard(b.build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr) << b.name;
    // Each build gets its own file, so a key written in one pass cannot be found in the next.
    // Build 1 gives stamp1.ini; the sum yields a digit only for build values 0 to 9.
    const std::u16string path = u"C:\\_korv\\stamp" + std::u16string(1, u'0' + b.build) + u".ini";
    SetSettingRaw(ctx, kWdmWmTilePattern, 3);
    ASSERT_TRUE(TransferDocumentItems(admin_, path.c_str(), SETTINGS_FILE_WRITE | SETTINGS_FILE_WATERMARK, ctx));
    const std::u16string key = Key(ctx, kWdmWmTilePattern);
    ASSERT_FALSE(key.empty());
    // Looks at the raw file, which checks the writing apart from the reading below.
    const bool saved = HostText(path).find(std::string(key.begin(), key.end()) + "=") != std::string::npos;
    EXPECT_EQ(saved, b.build != CORE_BUILD_UI) << b.name;
    // Reset to 0, so a 3 after the read can only have come from the file.
    SetSettingRaw(ctx, kWdmWmTilePattern, 0);
    TransferDocumentItems(admin_, path.c_str(), SETTINGS_FILE_READ | SETTINGS_FILE_WATERMARK, ctx);
    EXPECT_EQ(GetSettingRaw(ctx, kWdmWmTilePattern, nullptr), b.build != CORE_BUILD_UI ? 3u : 0u) << b.name;
  }
}

TEST_F(CoreBuildSettingsFileTest, TheRenderingLibrarysFreeSizeSlotShowsTheNameInEveryText) {
  for (const CoreBuildName &b : kCoreBuilds) {
    CoreBuildGuard guard(b.build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr);
    SetText(ctx, kWdmFreeSizeName, u"My size");
    // Slot 2 takes its name from the setting in every build, while the label equals that name only
    // in the rendering library.
    CaptureFreeSizeSlot(ctx, 2);
    EXPECT_STREQ(ctx->work->freeSizes[2].name, "My size") << b.name;
    if (b.build == CORE_BUILD_RENDERING)
      EXPECT_STREQ(ctx->work->freeSizes[2].label, "My size");
    else
      EXPECT_STRNE(ctx->work->freeSizes[2].label, "My size") << b.name << ": the slot's label";
  }
}

TEST_F(CoreBuildSettingsFileTest, TheSettingsApiAppliesAPresetWithoutRetryNamesOrAnOutOfRangeSlot) {
  for (DWORD build : {CORE_BUILD_UI, CORE_BUILD_SETTINGS_API}) {
    CoreBuildGuard guard(build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr);
    const std::u16string store = GetUserStorePath(ctx);
    const std::u16string section = GetStoreSectionName(ctx);
    const std::u16string preset = u"C:\\_korv\\stale.qst";
    // The stamp 299 makes the load of this preset fail, which the slot 3 step below relies on.
    WritePrivateProfileStringW(printer_.c_str(), u"QstVersion", u"299", preset.c_str());
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"PresetList3", preset.c_str(), store.c_str()));
    SetText(ctx, kWdmPresetName, u"name");
    SetText(ctx, kWdmPresetComment, u"comment");
    // Slot 16 is out of range. The user interface empties the name and comment, while the settings
    // API leaves both as they were.
    ApplyPresetSlot(ctx, 16);
    const bool ui = build == CORE_BUILD_UI;
    EXPECT_EQ(Text(ctx, kWdmPresetName), ui ? u"" : u"name") << build;
    EXPECT_EQ(Text(ctx, kWdmPresetComment), ui ? u"" : u"comment") << build;
    // The refused preset in slot 3 is tried with the settings API only.
    if (ui) continue;
    g_messages.clear();
    ApplyPresetSlot(ctx, 3);
    EXPECT_EQ(GetContextLastError(ctx), SETTINGS_FILE_STAMP_REFUSED) << "the store error stays for the caller";
    EXPECT_TRUE(g_messages.empty());
    WCHAR kept[MAX_PATH] = {};
    GetPrivateProfileStringW(section.c_str(), u"PresetList3", u"", kept, MAX_PATH, store.c_str());
    EXPECT_EQ(std::u16string(kept), preset) << "no retry empties the key";
    EXPECT_EQ(Text(ctx, kWdmPresetName), u"name");
  }
}

TEST_F(CoreBuildSettingsFileTest, AbsolutePathsAndTheLogFileName) {
  // A path counts as absolute with a drive, colon and backslash, or with two leading backslashes.
  // "C:x" and "\x" still depend on a current folder or drive.
  struct Case {
    const char16_t *path;
    BOOL absolute;
  } cases[] = {{u"C:\\x", TRUE}, {u"\\\\s\\x", TRUE}, {u"C:x", FALSE}, {u"\\x", FALSE}, {u"", FALSE},
               {nullptr, FALSE}, {u"C", FALSE}};
  for (const Case &c : cases) EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << (c.path != nullptr ? c.path[0] : 0);

  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  WCHAR buffer[64] = {};
  // Removes the value first, so the failing read does not depend on what was set up before.
  DeletePrinterDataW(admin_, const_cast<LPWSTR>(u"LogFileName"));
  EXPECT_FALSE(ReadLogFileNameValue(buffer, sizeof buffer, ctx)) << "no value";
  std::u16string name = u"C:\\logs\\job.log";
  // The size is in bytes and includes the terminator: 15 characters give (15 + 1) * 2 = 32.
  ASSERT_EQ(SetPrinterDataW(admin_, u"LogFileName", REG_SZ, reinterpret_cast<LPBYTE>(name.data()),
                            static_cast<DWORD>((name.size() + 1) * 2)),
            ERROR_SUCCESS);
  EXPECT_TRUE(ReadLogFileNameValue(buffer, sizeof buffer, ctx));
  EXPECT_EQ(std::u16string(buffer), name);
  // The value exists by now, so these two calls fail because of the zero size and the null buffer.
  EXPECT_FALSE(ReadLogFileNameValue(buffer, 0, ctx));
  EXPECT_FALSE(ReadLogFileNameValue(nullptr, 64, ctx));
}

}  // namespace
}  // namespace korvtest
