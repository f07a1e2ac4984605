// The feature-module tables of the libraries without pages: commands ignored, the page-free
// requests and events each library keeps, the chapter list left to the caller across a
// roll-back, the colour profiles taken without a look at the file, and the build held while
// a context lives.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "context/extension_modules.h"
#include "core_build_guard.h"
#include "devicelink/bidi_replies.h"
#include "model_builder.h"
#include "model/judge_eval.h"
#include "modules/modules.h"
#include "persistence_store_fixture.h"
#include "platform_test/window_driver.h"
#include "services/text_conversion.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"
#include "settings/control_events.h"
#include "settings/free_size_limits.h"
#include "settings_item.h"
#include "settings/resource_strings.h"
#include "platform_test/kernel_controls.h"
#include "driver_description.h"
#include "settings/snapshots.h"

namespace korvtest {
namespace {

class ModuleBuildTest : public StoreTest {
 protected:
  DriverContext *Full() {
    DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, 2, CTX_MODE_UI, 0, nullptr, nullptr);
    EXPECT_NE(ctx, nullptr);
    if (ctx != nullptr) contexts_.push_back(ctx);
    return ctx;
  }
  static ULONGLONG Raw(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }
  // The first nonzero answer of the context's modules, as the dispatch stops at it.
  static int Ask(DriverContext *ctx, WORD request) {
    const ModuleTable *table = ctx->work->modules;
    for (INT i = 0; i < table->count; ++i) {
      const ExtensionModule &m = table->modules[i];
      const int answer = m.onRequest != nullptr ? m.onRequest(ctx, request, m.privateData) : 0;
      if (answer != 0) return answer;
    }
    return 0;
  }
  static int Tell(DriverContext *ctx, DWORD event, void *parameter) {
    const ModuleTable *table = ctx->work->modules;
    for (INT i = 0; i < table->count; ++i) {
      const ExtensionModule &m = table->modules[i];
      const int answer = m.onEvent != nullptr ? m.onEvent(ctx, event, parameter, m.privateData) : 0;
      if (answer != 0) return answer;
    }
    return 0;
  }
};

const DWORD kNoUiBuilds[] = {CORE_BUILD_SETTINGS_API, CORE_BUILD_RENDERING};

std::string FileText(const std::string &hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// The build is chosen with no context alive: a change is refused while one is made and not
// yet destroyed (parked in the cache included); selecting the build in force always works.
TEST_F(ModuleBuildTest, TheBuildNeverChangesUnderALiveContext) {
  ASSERT_EQ(GetLiveContextCount(), 0);
  EXPECT_FALSE(SelectCoreBuild(CORE_BUILD_COUNT));
  ASSERT_TRUE(SelectCoreBuild(CORE_BUILD_SETTINGS_API));
  DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, 2, CTX_MODE_UI, 0, nullptr, nullptr);
  ASSERT_NE(ctx, nullptr);
  DriverContext *light = CreateContextEx(admin_, nullptr, nullptr, 4, CTX_MODE_UI, 0, nullptr, nullptr);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(GetLiveContextCount(), 2);
  ReleaseContextEx(light, CTX_RELEASE_DESTROY);
  const struct {
    DWORD build;
    BOOL taken;
  } whileAlive[] = {{CORE_BUILD_RENDERING, FALSE}, {CORE_BUILD_UI, FALSE}, {CORE_BUILD_SETTINGS_API, TRUE}};
  for (const auto &c : whileAlive) {
    EXPECT_EQ(SelectCoreBuild(c.build), c.taken) << c.build;
    EXPECT_EQ(GetCoreBuild(), static_cast<DWORD>(CORE_BUILD_SETTINGS_API)) << c.build;
  }
  ReleaseContextEx(ctx, CTX_RELEASE_PARK);
  ASSERT_EQ(GetLiveContextCount(), 1) << "parked, not destroyed";
  EXPECT_FALSE(SelectCoreBuild(CORE_BUILD_UI)) << "a parked context keeps its build's module table";
  PurgeContextCache(TRUE);
  EXPECT_EQ(GetLiveContextCount(), 0);
  EXPECT_TRUE(SelectCoreBuild(CORE_BUILD_UI));
}

TEST_F(ModuleBuildTest, EveryCommandIsIgnoredWithoutPages) {
  for (DWORD build : kNoUiBuilds) {
    CoreBuildGuard guard(build, [this] { ReleaseContexts(); });
    INT count = 0;
    const ExtensionModule *table = GetUiModuleTable(&count);
    ASSERT_EQ(count, 10);
    for (INT i = 0; i < count; ++i) EXPECT_EQ(table[i].onCommand, IgnoreModuleCommand) << build << " row " << i;
    EXPECT_EQ(table[4].privateSize, CHAPTERS_PRIVATE_SIZE);
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(RouteCommandToModules(ctx, nullptr, nullptr, WM_COMMAND, 1, 0), 0);
  }
  INT count = 0;
  EXPECT_NE(GetUiModuleTable(&count)[0].onCommand, IgnoreModuleCommand) << "the user interface keeps its pages";
}

TEST_F(ModuleBuildTest, PageFreeRequestsDoWhatTheLibrariesNeed) {
  for (DWORD build : kNoUiBuilds) {
    SCOPED_TRACE(build);
    CoreBuildGuard guard(build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr);

    // Adding a profile at the maximum: handled, nothing written, nothing shown.
    const std::u16string store = GetUserStorePath(ctx);
    LPCWSTR section = GetDriverLanguageCode(ctx);
    ASSERT_TRUE(section != nullptr && section[0] != 0);
    WriteIniString(section, u"CmmCount", u"3", store.c_str());
    WriteIniString(section, u"CmmMax", u"3", store.c_str());
    ASSERT_EQ(store, StorePath());
    const std::string file = machine_.HostPath("drives/c/_korv/QV7LW170.ini");
    const std::string before = FileText(file);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(Ask(ctx, 111), 1);
    EXPECT_EQ(FileText(file), before);
    KorvMessageBoxRecord box = {};
    EXPECT_FALSE(KorvWinGetMessageBox(0, &box));
    EXPECT_EQ(Ask(ctx, 100), 0) << "a profile control's request";
    EXPECT_EQ(Ask(ctx, 200), 0) << "a custom-size page's request";

    // 303: the cover media type into the four others.
    const DWORD covers[] = {kQdmBackCoverMediaType, kQdmMPInputMediaType, kQdmChapterMediaType, kQdmReverseCoverMediaType};
    SetSettingRaw(ctx, kQdmCoverMediaType, 7);
    for (DWORD id : covers) SetSettingRaw(ctx, id, 2);
    EXPECT_EQ(Ask(ctx, 303), 1);
    for (DWORD id : covers) EXPECT_EQ(Raw(ctx, id), 7u) << id;
    EXPECT_EQ(Ask(ctx, 300), 0);

    // A lock key while the defaults are locked: setting 35 from the default copy.
    WriteItemValueInBlock(ctx->work->defaultSettings, FindItemById(ctx, kQdmMachineID), 4);
    SetSettingRaw(ctx, kQdmMachineID, 9);
    SetSettingRaw(ctx, kQdmLock000InfoBitDefault, 0);
    EXPECT_EQ(Ask(ctx, 10000), 0);
    EXPECT_EQ(Raw(ctx, kQdmMachineID), 9u);
    SetSettingRaw(ctx, kQdmLock000InfoBitDefault, 1);
    EXPECT_EQ(Ask(ctx, 10000), 1);
    EXPECT_EQ(Raw(ctx, kQdmMachineID), 4u);
    EXPECT_EQ(Ask(ctx, 318), 0) << "a lock page's request";

    // 901: the separation cycle follows a positive copy count.
    SetSettingRaw(ctx, kQdmSeparationSheetCycle, 2);
    SetSettingRaw(ctx, kDmCopies, 0);
    EXPECT_EQ(Ask(ctx, 901), 1);
    EXPECT_EQ(Raw(ctx, kQdmSeparationSheetCycle), 2u);
    SetSettingRaw(ctx, kDmCopies, 5);
    EXPECT_EQ(Ask(ctx, 901), 1);
    EXPECT_EQ(Raw(ctx, kQdmSeparationSheetCycle), 5u);
    EXPECT_EQ(Ask(ctx, 250), 0) << "the device version query with its window";
  }
}

TEST_F(ModuleBuildTest, ChapterEventsDifferBetweenTheTwoLibraries) {
  const DWORD trays[] = {kQdmChapterDefTray1, kQdmChapterDefTray1 + 1, kQdmChapterDefTray1 + 2};
  struct Case {
    DWORD build;
    bool reset;      // event 10 sets the default chapter trays
    BYTE kindAfter;  // event 11 with a rule that makes the kind 1
  } cases[] = {{CORE_BUILD_SETTINGS_API, true, 1}, {CORE_BUILD_RENDERING, false, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.build);
    CoreBuildGuard guard(c.build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr);
    for (DWORD id : trays) SetSettingRaw(ctx, id, 0x55);
    EXPECT_EQ(Tell(ctx, 10, nullptr), 1);
    for (DWORD id : trays) EXPECT_EQ(Raw(ctx, id), c.reset ? (ULONGLONG)MapDeviceTrayCode(3) : 0x55u) << id;

    // One chapter entry of kind 0; the kind's rule makes it 1.
    SetSettingRaw(ctx, kWdmChapterMax, 4);
    SetSettingRaw(ctx, kWdmChapterNum, 1);
    ChapterEntry *entry = GetChapterEntry(ctx, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(GetChapterEntry(ctx, 1), nullptr) << "past the count";
    entry->page = 3;
    entry->kind = 0;
    entry->print = 1;
    ModelBuilder rules;
    FeatureNode *kind = rules.Node(80, kWdmChapterKind, FEATURE_TYPE_PICK_ONE);
    ExclusiveRow *row = rules.Row(kind);
    rules.Action(rules.Transact(&row->transact, nullptr), (WORD)kWdmChapterKind, 1);
    const ModelDescription *model = ctx->model;
    ctx->model = rules.model();
    SetSettingRaw(ctx, kWdmChapterKind, 0);
    Tell(ctx, 11, nullptr);
    ctx->model = model;
    EXPECT_EQ(entry->kind, c.kindAfter);
    EXPECT_EQ(Raw(ctx, kWdmChapterKind), 0u) << "the edit setting is put back";
    EXPECT_EQ(entry->print, 1);

    // An edit between a snapshot push and its pop stays: only the settings block rolls back.
    PushSettingsSnapshot(ctx);
    entry->page = 7;
    PopSettingsSnapshot(ctx, TRUE);
    EXPECT_EQ(GetChapterEntry(ctx, 0)->page, 7);
  }
}

TEST_F(ModuleBuildTest, AnyProfilePathIsTaken) {
  // The judge hook of the profile path holds without a look at any file outside the user
  // interface, which opens the file the path names (none here).
  for (const CoreBuildName &b : kCoreBuilds) {
    CoreBuildGuard guard(b.build, [this] { ReleaseContexts(); });
    EXPECT_EQ(IsValidPrinterIccProfile(u"C:\\missing\\none.icc"), b.build != CORE_BUILD_UI) << b.name;
    EXPECT_EQ(IsValidPrinterIccProfile(u""), b.build != CORE_BUILD_UI) << b.name;
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(GetColorMatchingJudgeHook(ctx, kWdmJudgeHookUcf22), b.build == CORE_BUILD_UI ? 0u : 1u) << b.name;
  }
}


// The services of the colour-profile and custom-size modules the libraries without pages rely
// on, run in each library's build and, for the events and requests, through its module table.
TEST_F(ModuleBuildTest, ProfileAndCustomSizeServicesInEveryLibrary) {
  for (const CoreBuildName &b : kCoreBuilds) {
    SCOPED_TRACE(b.name);
    CoreBuildGuard guard(b.build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr);
    const std::u16string store = GetUserStorePath(ctx);
    LPCWSTR section = GetDriverLanguageCode(ctx);
    DeleteFileW(store.c_str());
    WriteIniString(section, u"CmmMax", u"3", store.c_str());
    for (int n = 0; n < 2; ++n) {
      WCHAR entry[64];
      FormatColorMatchingSection(ctx, entry, 64, n);
      WriteIniString(entry, u"qdmColorMatchingMode", n == 0 ? u"zero" : u"one", store.c_str());
    }
    SetCmmCount(ctx, 2);
    EXPECT_EQ(GetCmmCount(ctx), 2u);
    EXPECT_EQ(GetCmmDefault(ctx), 4);
    EXPECT_EQ(GetCmmMax(ctx), 3u);
    // The model binds no settings to the entry edits; their records are there all the same.
    ASSERT_NE(GetColorMatchingModeControl(ctx), nullptr);
    ASSERT_NE(GetColorProfilePathControl(ctx), nullptr);
    Control *name = GetColorMatchingModeControl(ctx);
    name->item = FindItemById(ctx, kWdmPresetComment);
    LoadColorMatchingEntry(ctx, 1);
    WCHAR text[KORV_SCRATCH_CHARS] = {};
    GetItemString(ctx, name->item, text);
    EXPECT_EQ(std::u16string(text), u"one");
    SaveColorMatchingEntry(ctx, 0);
    DeleteColorMatchingEntry(ctx, 0);
    EXPECT_EQ(GetCmmCount(ctx), 1u);
    name->item = nullptr;
    EXPECT_EQ(GetSelectedProfileIndex(ctx), -1) << "no mode list in this model";
    EXPECT_EQ(GetColorMatchingJudgeHook(ctx, kWdmJudgeHookUcf20), 1u);
    EXPECT_EQ(Ask(ctx, 111), 1);
    EXPECT_EQ(GetCmmCount(ctx), 2u);
    EXPECT_EQ(GetColorMatchingJudgeHook(ctx, kWdmJudgeHookUcf21), 0u);
    EXPECT_EQ(Ask(ctx, 111), 1);
    EXPECT_EQ(GetColorMatchingJudgeHook(ctx, kWdmJudgeHookUcf21), 1u);
    KorvMessageBoxRecord box{};
    EXPECT_EQ(KorvWinGetMessageBox(0, &box), FALSE) << "the list was not full before";

    SetSettingRaw(ctx, kQdmAdjustMode, 1);
    SetSettingRaw(ctx, kQdmAdjustObject, 1);
    SetSettingRaw(ctx, kWdmColorMatchingLine, 201);
    ctx->work->colorMatchingRestoreMarks = 0;
    RememberColorMatchingMode(ctx);
    EXPECT_EQ(ctx->work->colorMatchingRestore[2], 201);
    EXPECT_EQ(ctx->work->colorMatchingRestoreMarks, 4);
    EXPECT_EQ(FindModelFreeSizeLimitTable(ctx), nullptr);

    // The events through the library's table: the store copy (15) and the paper fields (45).
    const char16_t *copy = u"C:\\_korv\\copy.ini";
    WriteIniString(section, u"CmmDefault", u"3", store.c_str());
    ModuleStoreCreation record{store.c_str(), copy, 0};
    EXPECT_EQ(Tell(ctx, 15, &record), 1);
    EXPECT_EQ(ReadIniInt(section, u"CmmCount", 99, copy), 3u);
    SetSettingRaw(ctx, kQdmDspUnit, 1);
    SetSettingRaw(ctx, kDmPaperSize, 256);
    SetSettingRaw(ctx, kWdmInputFreeSizeType, 1);
    SetSettingRaw(ctx, kQdmPaperINCHWidth, 850);
    DEVMODEW devmode{};
    ModulePaperGeometry geometry{&devmode, 0};
    EXPECT_EQ(Tell(ctx, MODULE_EVENT_PAPER_GEOMETRY, &geometry), 1);
    EXPECT_EQ(devmode.dmPaperWidth, 2159);
    Control other{};
    NumberValueEvent shown{&other, 0};
    EXPECT_EQ(Tell(ctx, 38, &shown), 1);
  }
}

// The settings API cuts a custom media name that does not fit without splitting a double-byte
// character; the user interface cuts it by wide characters.
TEST_F(ModuleBuildTest, TheSettingsApiCutsAMediaNameAtACharacter) {
  ASSERT_TRUE(KorvSetAnsiCodePage(932));
  static const DWORD bits[2] = {0xD80u | (1u << 12), 0};
  SetFeatureBitsOverride(bits);
  struct Case {
    DWORD build;
    int size;
    std::u16string want;
  } cases[] = {
      {CORE_BUILD_SETTINGS_API, 4, u"AB"},   {CORE_BUILD_UI, 4, u"AB\u3042"},
      {CORE_BUILD_SETTINGS_API, 5, u"AB\u3042"}, {CORE_BUILD_SETTINGS_API, 16, u"AB\u3042C"},
  };
  for (const Case &c : cases) {
    CoreBuildGuard guard(c.build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr);
    ctx->work->capabilityBits |= 1u;
    SetItemString(ctx, FindItemById(ctx, kWdmCustomMedia1Name), u"AB\u3042C");
    WCHAR buffer[16] = u"x";
    DecorateResString(ctx, 13708, buffer, c.size);
    EXPECT_EQ(std::u16string(buffer), c.want) << c.build << " " << c.size;
  }
  SetFeatureBitsOverride(nullptr);
}

}  // namespace korvtest
