// The feature-module table of a context: dispatch order and the stop rule, the
// once-per-life set-up and tear-down events, and the module answers the core reads.
#include <gtest/gtest.h>

#include <array>

#include "context_fixture.h"
#include "model/page_option_queries.h"
#include "modules/modules.h"
#include "settings/free_size_limits.h"
#include "context/context_cache.h"
#include "context/context_create.h"
#include "context/extension_modules.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "settings_item.h"
#include "template_tables.h"
#include "settings/generated/setting_ids.h"

namespace {

// Two groups of tests cover a context's module table. The first installs ten counting modules
// through the override and checks the dispatch itself: the order, the stop at the first nonzero
// answer, and set-up and tear-down across the context cache. Its callbacks share one global
// counter record, reset before each test, whose stopAt picks the module that answers. The second
// group leaves the real modules in place, gives a light context a settings block, and checks the
// answers the core reads, either through the dispatch or by calling a module's function directly.
struct Calls {
  std::array<int, KORV_MODULE_COUNT> init{}, term{}, other{}, requests{}, commands{};
  int stopAt = -1;  // module index that answers nonzero to events other than 1 and 2
};
// Module callbacks are plain functions and cannot reach the fixture, so they count here.
Calls g_calls;

// The template argument is the module's row. Each row thus gets a function of its own, and a count
// shows which row was called without help from the private data.
template <int N>
int CountingEvent(DriverContext *, DWORD event, void *, void *) {
  if (event == MODULE_EVENT_INIT) ++g_calls.init[N];
  else if (event == MODULE_EVENT_TERMINATE) ++g_calls.term[N];
  else ++g_calls.other[N];
  // Set-up and tear-down are answered with 0 even by the stopping module, so stopAt cannot keep
  // them from the rows behind it.
  return (event > 2 && g_calls.stopAt == N) ? 1 : 0;
}
template <int N>
int CountingRequest(DriverContext *, WORD, void *) {
  ++g_calls.requests[N];
  return g_calls.stopAt == N ? 1 : 0;
}
// The stopping answer is 7 and not 1, so a test can tell that the command route returns the
// handler's own answer.
template <int N>
int CountingCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) {
  ++g_calls.commands[N];
  return g_calls.stopAt == N ? 7 : 0;
}
// Only row 4 asks for private data, 8 bytes, so the tests can see both a row that gets a block and
// rows that get none.
#define REC(n) {n == 4 ? 8u : 0u, nullptr, CountingRequest<n>, CountingCommand<n>, CountingEvent<n>}
const ExtensionModule kCounting[KORV_MODULE_COUNT] = {REC(0), REC(1), REC(2), REC(3), REC(4),
                                                       REC(5), REC(6), REC(7), REC(8), REC(9)};

// The cache test creates two contexts with these same flags and relies on the second call
// returning the parked first one.
const DWORD kLight = 4 | CTX_FLAG_REUSE;

class ModulesTest : public ContextTest {
 protected:
  // The override has to be in force before a test creates its context, since the set-up events are
  // counted from that moment.
  void SetUp() override {
    ContextTest::SetUp();
    g_calls = Calls{};
    SetModuleTableOverride(kCounting, KORV_MODULE_COUNT);
  }
  PrinterInfoFixture printer_{u"Korv Office"};
};

// With stopAt at 2, rows 0 to 2 are called once and rows 3 to 9 not at all, for events, requests
// and commands alike.
TEST_F(ModulesTest, NonzeroAnswerStopsDispatchAtThatModule) {
  DriverContext *ctx = CreateContextEx(nullptr, nullptr, nullptr, kLight, CTX_MODE_UI, 0, printer_.get(), nullptr);
  ASSERT_NE(ctx, nullptr);
  g_calls.stopAt = 2;
  // A stopped event or request returns the module count, not the row that stopped it or that row's
  // answer. Only the command route passes the answer through.
  EXPECT_EQ(NotifyModules(ctx, 42, nullptr), KORV_MODULE_COUNT);
  EXPECT_EQ(SendModuleRequest(ctx, 312), KORV_MODULE_COUNT);
  EXPECT_EQ(RouteCommandToModules(ctx, nullptr, nullptr, 0x111, 1, 2), 7);
  for (int i = 0; i < KORV_MODULE_COUNT; ++i) {
    // The counters are not cleared after the creation, so a count of exactly 1 also shows that
    // creating this context sent no other event and no request.
    int expected = i <= 2 ? 1 : 0;
    EXPECT_EQ(g_calls.other[i], expected) << "event, module " << i;
    EXPECT_EQ(g_calls.requests[i], expected) << "request, module " << i;
    EXPECT_EQ(g_calls.commands[i], expected) << "command, module " << i;
  }
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

// Parking and reuse must not repeat the set-up or run the tear-down. The context is created,
// parked, taken back, parked again and then purged, and each module still counts one set-up and
// one tear-down.
TEST_F(ModulesTest, SetUpAndTearDownOncePerContextLifeAcrossTheCache) {
  DriverContext *ctx = CreateContextEx(nullptr, nullptr, nullptr, kLight, CTX_MODE_UI, 0, printer_.get(), nullptr);
  ASSERT_NE(ctx, nullptr);
  ASSERT_NE(ctx->work->modules, nullptr);
  EXPECT_NE(ctx->work->modules->modules[4].privateData, nullptr);  // the one module with private data
  EXPECT_EQ(ctx->work->modules->modules[3].privateData, nullptr);
  ReleaseContext(ctx);  // parked
  DriverContext *again = CreateContextEx(nullptr, nullptr, nullptr, kLight, CTX_MODE_UI, 0, printer_.get(), nullptr);
  // The same pointer has to come back. With a new context the counts below would no longer be
  // about a single life.
  ASSERT_EQ(again, ctx);
  ReleaseContext(again);
  // The purge destroys the one parked context and returns 1; the tear-down events are sent by
  // then, so the counts are read after it.
  EXPECT_EQ(PurgeContextCache(TRUE), 1u);
  for (int i = 0; i < KORV_MODULE_COUNT; ++i) {
    EXPECT_EQ(g_calls.init[i], 1) << "module " << i;
    EXPECT_EQ(g_calls.term[i], 1) << "module " << i;
  }
}

// Once its modules are freed, a context still accepts events, requests and commands, and each
// returns 0. The module option falls back to 1 instead of 0.
TEST_F(ModulesTest, WithoutModuleTableNothingIsCalled) {
  DriverContext *ctx = CreateContextEx(nullptr, nullptr, nullptr, kLight, CTX_MODE_UI, 0, printer_.get(), nullptr);
  ASSERT_NE(ctx, nullptr);
  FreeContextModules(ctx);
  // The counters are cleared after the modules are freed, so the checks below see only what
  // happens without a table. That includes the release at the end, which must not send a
  // tear-down.
  g_calls = Calls{};
  EXPECT_EQ(NotifyModules(ctx, 42, nullptr), 0);
  EXPECT_EQ(SendModuleRequest(ctx, 1), 0);
  EXPECT_EQ(RouteCommandToModules(ctx, nullptr, nullptr, 0x111, 0, 0), 0);
  EXPECT_EQ(QueryModuleOption(ctx), 1u);
  EXPECT_EQ(g_calls.other[0] + g_calls.requests[0] + g_calls.commands[0], 0);
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
  EXPECT_EQ(g_calls.term[0], 0);
}

// The real modules, as the core relies on their answers.
class FeatureModulesTest : public ContextTest {
 protected:
  // The tests read and write settings by id, so the light context needs its settings block before
  // any of them runs.
  void SetUp() override {
    ContextTest::SetUp();
    ctx_ = CreateContextEx(nullptr, nullptr, nullptr, kLight, CTX_MODE_UI, 0, printer_.get(), nullptr);
    ASSERT_NE(ctx_, nullptr);
    ASSERT_NE(GiveContextSettingsBlock(ctx_), nullptr);
  }
  void TearDown() override {
    ReleaseContextEx(ctx_, CTX_RELEASE_DESTROY);
    ContextTest::TearDown();
  }
  PrinterInfoFixture printer_{u"Korv Office"};
  DriverContext *ctx_ = nullptr;
};

// An answer of 1 goes with a setting that is kept out, 0 with one that is let through. The ids sit
// on both sides of the edges: 995 is out and 996 in for event 4, 1009 in and 1010 out for event 5.
TEST_F(FeatureModulesTest, StoreItemQueriesKeepOutAllButTheChapterSettings) {
  struct Case {
    DWORD event;
    DWORD id;
    ULONGLONG answer;
    INT stops;  // the chapters module stops the dispatch
  };
  const Case cases[] = {{4, 995, 1, 1}, {4, 996, 0, 0}, {5, 1009, 0, 0}, {5, 1010, 1, 1}, {4, 10001, 1, 1}};
  for (const Case &c : cases) {
    ModuleItemQuery query{2, FindItemById(ctx_, c.id), 0};
    // An id missing from the item table would put a null item into the query, so the test stops
    // here instead of passing it on.
    ASSERT_NE(query.item, nullptr) << c.id;
    NotifyModules(ctx_, c.event, &query);
    EXPECT_EQ(query.answer, c.answer) << "event " << c.event << " id " << c.id;
  }
}

// The module answers through the query's handled field and the control's state. The list is on the
// page passed along with the button, and its setting says that nothing is selected.
TEST_F(FeatureModulesTest, ControlStateQueryIsAnsweredForTheMaintenanceButtonsOnly) {
  Control controls[3] = {};
  controls[0].dlgItemId = 2139;
  controls[0].item = FindItemById(ctx_, 1545);  // the maintenance list's row
  ASSERT_NE(controls[0].item, nullptr);
  WriteItemValue(ctx_, controls[0].item, 0xFFFF);  // no row selected
  controls[1].dlgItemId = 2705;                    // save
  controls[2].dlgItemId = 2141;                    // refresh: left to the rules
  Page page{};
  page.pageId = 1007;
  page.controls = controls;
  page.controlCount = 3;
  ControlStateQuery save{&controls[1], &page, 0};
  EXPECT_NE(NotifyModules(ctx_, MODULE_EVENT_CONTROL_STATE, &save), 0);
  EXPECT_EQ(save.handled, 1u);
  // The enabled state is a two-bit field at bits 2 and 3 of the control's state: a state of 4
  // shifts down to 1, which means disabled.
  EXPECT_EQ((controls[1].state >> 2) & 3, 1) << "no selection: save disabled";
  ControlStateQuery refresh{&controls[2], &page, 0};
  NotifyModules(ctx_, MODULE_EVENT_CONTROL_STATE, &refresh);
  // The refresh button gets neither a handled mark nor a state change, which leaves the decision
  // to the caller.
  EXPECT_EQ(refresh.handled, 0u);
  EXPECT_EQ(controls[2].state, 0);
}

TEST_F(FeatureModulesTest, ListAndPaperQueries) {
  // The starting values differ from the expected answers, so a written answer can be told from an
  // untouched one: resolutions go from 5 to 0, bins stay 5, and fit goes from 0 to 1.
  ULONGLONG resolutions = 5, bins = 5, fit = 0;
  NotifyModules(ctx_, MODULE_EVENT_LIST_RESOLUTIONS, &resolutions);
  NotifyModules(ctx_, MODULE_EVENT_LIST_BINS, &bins);
  NotifyModules(ctx_, MODULE_EVENT_FIT_PAPER, &fit);
  ULONGLONG fitAgain = 0;
  // The module is called directly because its own return value matters here, and the dispatch
  // would not show which module answered.
  EXPECT_EQ(OnJobOptionsEvent(ctx_, MODULE_EVENT_FIT_PAPER, &fitAgain, nullptr), 1);  // answered: the broadcast ends
  EXPECT_EQ(fitAgain, 1u);
  EXPECT_EQ(resolutions, 0u);
  EXPECT_EQ(bins, 5u);  // untouched: the lists stay filtered by the rules
  EXPECT_EQ(fit, 1u);
  ModuleFileItemQuery fileItem{FindItemById(ctx_, kQdmPresetNo), 0};
  NotifyModules(ctx_, MODULE_EVENT_FILE_ITEM, &fileItem);
  EXPECT_EQ(fileItem.answer, 0u);
  EXPECT_EQ(QueryModuleOption(ctx_), 1u);
}

// Hook 90 compares the copies with the separation cycle: 3 copies against a cycle of 5 give 1, and
// 5 against 5 give 0. The other hooks asked here answer 0.
TEST_F(FeatureModulesTest, VirtualSettingsOfTheJudgeHooks) {
  SetSettingRaw(ctx_, kDmCopies, 3);    // dmCopies
  SetSettingRaw(ctx_, kQdmSeparationSheetCycle, 5);   // separation-sheet cycle
  EXPECT_EQ(GetModuleVirtualSetting(ctx_, kWdmJudgeHookUcf90), 1u);
  SetSettingRaw(ctx_, kDmCopies, 5);
  EXPECT_EQ(GetModuleVirtualSetting(ctx_, kWdmJudgeHookUcf90), 0u);
  EXPECT_EQ(GetModuleVirtualSetting(ctx_, kWdmJudgeHookUcf91), 0u);
  EXPECT_EQ(GetModuleVirtualSetting(ctx_, kWdmJudgeHookUcf30), 0u);
  EXPECT_EQ(GetModuleVirtualSetting(ctx_, kWdmJudgeHookCore00), 0u);
}

TEST_F(FeatureModulesTest, LockInfoRequestCopiesTheLockedSettings) {
  // Each pair is a source setting and the setting that receives its copy. The sources get 2 to 7
  // in order, so a crossed pair shows up: 13 holds 2 and must reach 1202, 15 holds 7 and must
  // reach 1209.
  const DWORD pairs[][2] = {{13, 1202}, {54, 1203}, {91, 1204}, {209, 1207}, {10434, 1208}, {15, 1209}};
  DWORD value = 2;
  for (const auto &pair : pairs) SetSettingRaw(ctx_, pair[0], value++);
  SendModuleRequest(ctx_, SETTINGS_LOCK_REQUEST_STORE_INFO);
  value = 2;
  // The macro evaluates its arguments once, so the increment steps through the values in the same
  // order as the loop that wrote them.
  for (const auto &pair : pairs) EXPECT_EQ(GetSettingRaw(ctx_, pair[1], nullptr), value++) << pair[1];
}

TEST_F(FeatureModulesTest, InchFreeSizeSetsThePaperFromTheInchSettings) {
  struct Case {
    DWORD unit, paper, inputType;
    bool veto;
  };
  // The first case meets all three conditions. Each of the others breaks just one: the unit, the
  // paper size or the input type.
  const Case cases[] = {{1, 256, 1, true}, {0, 256, 1, false}, {1, 9, 1, false}, {1, 256, 2, false}};
  for (const Case &c : cases) {
    DEVMODEW devmode{};
    // 11 and 22 are marks: they must still be there when the inch size does not apply, so the
    // module may not clear fields it does not fill.
    devmode.dmPaperLength = 11;
    devmode.dmPaperWidth = 22;
    SetSettingRaw(ctx_, kQdmDspUnit, c.unit);
    SetSettingRaw(ctx_, kDmPaperSize, c.paper);
    SetSettingRaw(ctx_, kWdmInputFreeSizeType, c.inputType);
    SetSettingRaw(ctx_, kQdmPaperINCHLength, 1100);  // 11 inches
    SetSettingRaw(ctx_, kQdmPaperINCHWidth, 850);    // 8.50 inches
    ModulePaperGeometry geometry{&devmode, 0};
    EXPECT_EQ(OnFreeSizeEvent(ctx_, MODULE_EVENT_PAPER_GEOMETRY, &geometry, nullptr), 1) << "answered either way";
    EXPECT_EQ(geometry.veto != 0, c.veto) << c.unit << " " << c.paper << " " << c.inputType;
    // Tenths of a millimetre rounded up so that they convert back to at least the inch value.
    EXPECT_EQ(devmode.dmPaperLength, c.veto ? 2794 : 11);
    EXPECT_EQ(devmode.dmPaperWidth, c.veto ? 2159 : 22);
  }
}

// The hook turns to 1 when the stored profile count reaches the maximum: with a maximum of 2, a
// count of 1 gives 0 and a count of 2 gives 1.
TEST_F(FeatureModulesTest, ProfileListFullHookFollowsTheStore) {
  LPCWSTR store = GetUserStorePath(ctx_);
  ASSERT_NE(store, nullptr);
  ASSERT_NE(store[0], 0);
  std::u16string folder(store);
  // The store path is cut at its last backslash and that folder created, so that the store file
  // can be written. The result is not checked here; a failure would show in the asserted writes
  // below.
  folder.resize(folder.rfind(u'\\'));
  CreateDirectoryW(folder.c_str(), nullptr);
  LPCWSTR section = GetDriverLanguageCode(ctx_);
  EXPECT_EQ(GetModuleVirtualSetting(ctx_, kWdmJudgeHookUcf21), 0u);  // no store yet: 0 of 16
  ASSERT_TRUE(WriteIniString(section, u"CmmMax", u"2", store));
  ASSERT_TRUE(WriteIniString(section, u"CmmCount", u"1", store));
  EXPECT_EQ(GetModuleVirtualSetting(ctx_, kWdmJudgeHookUcf21), 0u);
  ASSERT_TRUE(WriteIniString(section, u"CmmCount", u"2", store));
  EXPECT_EQ(GetModuleVirtualSetting(ctx_, kWdmJudgeHookUcf21), 1u);
}

TEST_F(FeatureModulesTest, CustomSizeLimitsByTrayOrientationUnitAndControl) {
  struct Case {
    DWORD unit, tray, orientation, lengthFlag;
    BOOL found;
    LONG maximum, minimum;
  };
  // In inches the limits are whole hundredths of 12 units: 20400 is 17.00 inches and 4728 is 3.94.
  // The metric limits of the same row, 20408 and 4724, differ slightly because they are fitted to
  // the metric display.
  const Case cases[] = {
      {0, 4, 1, 0, TRUE, 20408, 4724},  // metric widths of the large tray: 1000 to 4320 shown
      {0, 4, 1, 1, TRUE, 28062, 6046},
      {1, 4, 1, 0, TRUE, 20400, 4728},  // inch: whole hundredths
      {1, 1, 2, 1, TRUE, 14028, 8508},
      {0, 5, 1, 0, FALSE, 0, 0},        // no row for tray 5
  };
  for (const Case &c : cases) {
    SetSettingRaw(ctx_, kQdmDspUnit, c.unit);
    // The limits start at 0 for each case, and the case without a row expects them still at 0, so
    // a failed lookup must not write to them.
    LONG maximum = 0, minimum = 0;
    EXPECT_EQ(GetFreeSizeLimits(ctx_, c.tray, c.orientation, &maximum, &minimum, c.lengthFlag), c.found) << c.tray;
    EXPECT_EQ(maximum, c.maximum) << c.tray << " " << c.lengthFlag;
    EXPECT_EQ(minimum, c.minimum) << c.tray << " " << c.lengthFlag;
  }

  SetSettingRaw(ctx_, kQdmDspUnit, 0);
  SetSettingRaw(ctx_, kWdmFreeSizeTray, 4);
  SetSettingRaw(ctx_, kWdmFreeSizeOrient, 1);
  Control width{};
  // Control 2224 is a width edit, as the limits expected further down are the width limits of tray
  // 4.
  width.dlgItemId = 2224;
  Control other{};
  other.dlgItemId = 2001;
  LONG maximum = 0, minimum = 0;
  // Both the active page and the control have to match. The width edit gets no limits on page
  // 1002, and an unrelated control gets none on page 1017.
  ctx_->activePageId = 1002;
  EXPECT_FALSE(GetFreeSizeControlLimits(ctx_, &width, &maximum, &minimum));
  ctx_->activePageId = 1017;
  EXPECT_FALSE(GetFreeSizeControlLimits(ctx_, &other, &maximum, &minimum));
  ASSERT_TRUE(GetFreeSizeControlLimits(ctx_, &width, &maximum, &minimum));
  EXPECT_EQ(maximum, 20408);
  EXPECT_EQ(minimum, 4724);
  // The input page takes the print size's tray unless the paper size is being entered.
  ctx_->activePageId = 1041;
  SetSettingRaw(ctx_, kWdmInputFreeSizeType, 2);
  // The slot's tray is still 4, so limits of tray 1 can only come from the print size settings. In
  // millimetres this row gives 14030 and 8502, where the inch case above has 14028 and 8508.
  SetSettingRaw(ctx_, kQdmPrintFreeSizeTray, 1);
  SetSettingRaw(ctx_, kQdmPrintFreeSizeOrient, 2);
  Control length{};
  length.dlgItemId = 2682;
  ASSERT_TRUE(GetFreeSizeControlLimits(ctx_, &length, &maximum, &minimum));
  EXPECT_EQ(maximum, 14030);
  EXPECT_EQ(minimum, 8502);
}

}  // namespace
