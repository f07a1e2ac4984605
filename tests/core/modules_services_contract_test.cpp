// What the core relies on from the ten feature modules, one row per answer, each sent
// through the module dispatch of a context on the sample printer (or called as the core
// calls it). Rows marked `later` hold today's answer; the module issue named there settles
// the row differently and changes it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/page_option_queries.h"
#include "modules/modules.h"
#include "persistence/scenario_bundle.h"
#include "persistence/settings_files.h"
#include "persistence/user_store.h"
#include "persistence_store_fixture.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "settings/free_size_limits.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

using korvtest::StoreTest;

namespace {

// Sends events, requests and setting queries to the modules of one printer context and compares
// the answers with the expected ones. A single test walks a table of rows; each row holds a
// function that sets up its input, makes the call and reports the first difference it finds. SetUp
// makes one context for the whole table, so settings and store keys written by one row are still
// there for the next. The store helpers are made public because the checks are free functions that
// get the fixture by reference.
class ModuleServicesTest : public StoreTest {
 public:
  using StoreTest::IniValue;
  using StoreTest::StorePath;
  using StoreTest::WriteIni;

 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ctx_ = MakeContext();
    ASSERT_NE(ctx_, nullptr);
  }
  DriverContext *ctx_ = nullptr;
};

using Check = std::function<testing::AssertionResult(ModuleServicesTest &, DriverContext *)>;

// The row is checked the same way whether or not `later` is set; that text is only added to the
// trace of a failure.
struct ContractRow {
  const char *line;   // the answer the core relies on
  const char *later;  // the issue that settles it differently, or nullptr
  Check check;
};

testing::AssertionResult Fail(const std::string &why) { return testing::AssertionFailure() << why; }
testing::AssertionResult Pass() { return testing::AssertionSuccess(); }

// The event sent through the context's module table as the dispatch sends it; the index of
// the module that stopped it, -1 when every module let it go on.
INT StoppedAt(DriverContext *ctx, DWORD event, void *parameter) {
  // A missing table gives -2, which is neither a module index nor -1, so checks that expect a stop
  // and checks that expect none both fail on it.
  ModuleTable *table = ctx->work != nullptr ? ctx->work->modules : nullptr;
  if (table == nullptr) return -2;
  // The first module that returns nonzero ends the walk, so modules behind it in the table do not
  // see the event. A module without an event callback is passed over.
  for (INT i = 0; i < table->count; ++i) {
    ExtensionModule *module = &table->modules[i];
    if (module->onEvent != nullptr && module->onEvent(ctx, event, parameter, module->privateData) != 0) return i;
  }
  return -1;
}

// Event 3 for one control of a page whose maintenance list is bound (no row selected).
testing::AssertionResult ControlState(DriverContext *ctx) {
  Control controls[3] = {};
  controls[0].dlgItemId = 2139;
  controls[0].item = FindItemById(ctx, 1545);
  if (controls[0].item == nullptr) return Fail("no setting for the maintenance list");
  WriteItemValue(ctx, controls[0].item, 0xFFFF);
  controls[1].dlgItemId = 2705;  // the presets module's own: answered
  controls[2].dlgItemId = 2141;  // not any module's: left to the rules
  Page page{};
  page.pageId = 1007;
  page.controls = controls;
  page.controlCount = 3;
  ControlStateQuery own{&controls[1], &page, 0};
  ControlStateQuery other{&controls[2], &page, 0};
  const INT answered = StoppedAt(ctx, MODULE_EVENT_CONTROL_STATE, &own);
  const INT left = StoppedAt(ctx, MODULE_EVENT_CONTROL_STATE, &other);
  // Bits 2 and 3 of the state are read as one value: a state of 4 gives 1 and passes, while 0
  // gives 0 and 8 gives 2, which fail.
  if (answered < 0 || left != -1 || own.handled != 1 || ((controls[1].state >> 2) & 3) != 1) return Fail("own control not answered");
  // A module could write to the query and still return 0, so an index of -1 alone does not prove
  // that the control was left as it was.
  if (other.handled != 0 || controls[2].state != 0) return Fail("another control was answered");
  return Pass();
}

// The ids lie on the edges of the range 996 to 1009: the save event is tried just below and at the
// lower end, the load event at and just above the upper end.
testing::AssertionResult StoreItemQueries(DriverContext *ctx) {
  struct Case {
    DWORD event, id;
    ULONGLONG answer;
    bool stops;
  } cases[] = {{MODULE_EVENT_SAVE_CLASS, 995, 1, true},
               {MODULE_EVENT_SAVE_CLASS, 996, 0, false},
               {MODULE_EVENT_LOAD_PRINTER_ITEMS, 1009, 0, false},
               {MODULE_EVENT_LOAD_PRINTER_ITEMS, 1010, 1, true}};
  for (const Case &c : cases) {
    ModuleItemQuery query{2, FindItemById(ctx, c.id), 0};
    if (query.item == nullptr) return Fail("no setting " + std::to_string(c.id));
    const bool stopped = StoppedAt(ctx, c.event, &query) >= 0;
    if (query.answer != c.answer || stopped != c.stops) return Fail("item " + std::to_string(c.id));
  }
  return Pass();
}

testing::AssertionResult FileItemKeptNone(DriverContext *ctx) {
  for (DWORD id : {kQdmPresetNo, kDmCopies, kWdmChapterNum}) {
    ModuleFileItemQuery query{FindItemById(ctx, id), 0};
    if (StoppedAt(ctx, MODULE_EVENT_FILE_ITEM, &query) != -1 || query.answer != 0)
      return Fail("setting " + std::to_string(id) + " kept out");
  }
  return Pass();
}

// The same two files serve two creations that differ in the last field of the record: with 1 the
// store's own count stays, with 0 it is replaced. The source's maximum 5, default 2 and count 3
// and the store's count 7 all differ, so the value read shows where it came from.
testing::AssertionResult StoreCreationCopiesProfileLimits(ModuleServicesTest &, DriverContext *ctx) {
  CreateDirectoryW(u"C:\\drv", nullptr);
  const char16_t *ini = u"C:\\drv\\QV7LW172.ini";
  const char16_t *store = u"C:\\drv\\contract-store.ini";
  LPCWSTR section = GetDriverLanguageCode(ctx);
  if (section == nullptr) return Fail("no language section");
  WriteIniString(section, u"CmmMax", u"5", ini);
  WriteIniString(section, u"CmmDefault", u"2", ini);
  WriteIniString(section, u"CmmCount", u"3", ini);
  WriteIniString(section, u"CmmCount", u"7", store);
  ModuleStoreCreation keep{ini, store, 1};
  NotifyModules(ctx, 15, &keep);
  WCHAR value[16];
  ReadIniString(section, u"CmmCount", u"", value, 16, store);
  if (std::u16string(value) != u"7") return Fail("the store's count was not kept");
  ModuleStoreCreation replace{ini, store, 0};
  NotifyModules(ctx, 15, &replace);
  // A renewed store starts with the default entries only: its count is the source's CmmDefault.
  ReadIniString(section, u"CmmCount", u"", value, 16, store);
  if (std::u16string(value) != u"2") return Fail("the count is not the default count");
  ReadIniString(section, u"CmmMax", u"", value, 16, store);
  return std::u16string(value) == u"5" ? Pass() : Fail("CmmMax not copied");
}

testing::AssertionResult ChapterListFollowsTheStorePasses(ModuleServicesTest &t, DriverContext *ctx) {
  SetSettingRaw(ctx, kWdmChapterMax, 10);
  SetSettingRaw(ctx, kWdmChapterTrayMax, 4);
  if (!EnsureChapterEntries(ctx)) return Fail("no chapter list");
  // The pointer is kept across both passes, so the load must fill this same array and not put a
  // new one in its place.
  ChapterEntry *list = static_cast<ChapterEntry *>(ctx->work->chapterArray);
  list[0] = ChapterEntry{3, 2, 3, 1, {u'3'}};
  SetSettingRaw(ctx, kWdmChapterNum, 1);
  // Only the second field differs from the pass that saves the list. This one has to come first:
  // once the key is in the store, its absence can no longer show that the pass was ignored.
  ModuleStorePass other{3, 1};
  if (StoppedAt(ctx, MODULE_EVENT_SAVE_PASS_DONE, &other) != -1) return Fail("a pass stopped the dispatch");
  if (t.IniValue(u"wdmChapterPage1", t.StorePath()) != u"<none>") return Fail("another pass saved the list");
  ModuleStorePass chapters{3, 2};
  if (StoppedAt(ctx, MODULE_EVENT_SAVE_PASS_DONE, &chapters) != -1) return Fail("the save pass stopped");
  // List entry 0 is stored under the key with number 1.
  if (t.IniValue(u"wdmChapterPage1", t.StorePath()) != u"3") return Fail("the list was not saved");
  // The entry in memory is spoiled so that a page of 3 afterwards can only have come from the
  // store.
  list[0].page = 77;
  if (StoppedAt(ctx, MODULE_EVENT_LOAD_PASS_DONE, &chapters) != -1) return Fail("the load pass stopped");
  return list[0].page == 3 ? Pass() : Fail("the list was not loaded");
}

testing::AssertionResult ListQueries(DriverContext *ctx) {
  // Starting at 5 tells an untouched value from one set to 0; fit starts at 0 because its answer
  // is 1.
  ULONGLONG resolutions = 5, bins = 5, names = 5, fit = 0;
  NotifyModules(ctx, MODULE_EVENT_LIST_RESOLUTIONS, &resolutions);
  NotifyModules(ctx, MODULE_EVENT_LIST_BINS, &bins);
  NotifyModules(ctx, MODULE_EVENT_LIST_BINS, &names);
  const INT stopped = StoppedAt(ctx, MODULE_EVENT_FIT_PAPER, &fit);
  if (resolutions != 0) return Fail("event 30 not answered by the job options");
  if (bins != 5 || names != 5) return Fail("event 33 answered");
  return fit == 1 && stopped >= 0 ? Pass() : Fail("event 54 not answered");
}

testing::AssertionResult InchFreeSizeVeto(DriverContext *ctx) {
  DEVMODEW devmode{};
  devmode.dmPaperSize = 256;
  SetSettingRaw(ctx, kDmPaperSize, 256);  // the fixed custom size, in inches below
  SetSettingRaw(ctx, kQdmDspUnit, 1);
  SetSettingRaw(ctx, kWdmInputFreeSizeType, 1);
  // The settings hold hundredths of an inch. 2794 * 2.54 is 7096.76 and 2159 * 2.54 is 5483.86,
  // which go up to the 7097 and 5484 expected below.
  SetSettingRaw(ctx, kQdmPaperINCHLength, 2794);
  SetSettingRaw(ctx, kQdmPaperINCHWidth, 2159);
  ModulePaperGeometry geometry{&devmode, 0};
  NotifyModules(ctx, MODULE_EVENT_PAPER_GEOMETRY, &geometry);
  // 27.94 by 21.59 inches in tenths of a millimetre, raised until the way back gives the inches.
  if (geometry.veto == 0 || devmode.dmPaperLength != 7097 || devmode.dmPaperWidth != 5484) return Fail("no inch size: veto " + std::to_string(geometry.veto) + ", " + std::to_string(devmode.dmPaperLength) + " by " + std::to_string(devmode.dmPaperWidth));
  // Nothing but the display unit changes, so a missing veto comes from the unit. The DEVMODE still
  // holds the sizes from the first call, and therefore only the veto is compared.
  SetSettingRaw(ctx, kQdmDspUnit, 0);
  ModulePaperGeometry metric{&devmode, 0};
  NotifyModules(ctx, MODULE_EVENT_PAPER_GEOMETRY, &metric);
  return metric.veto == 0 ? Pass() : Fail("vetoed in millimetres");
}

testing::AssertionResult LockInfoCopied(DriverContext *ctx) {
  const DWORD pairs[][2] = {{13, 1202}, {54, 1203}, {91, 1204}, {209, 1207}, {10434, 1208}, {15, 1209}};
  // Running numbers give each source its own value: 13 gets 2, 54 gets 3, and so on to 15 with 7.
  // A copy into the wrong target shows up, since 1202 must read 2 and 1209 must read 7.
  DWORD value = 2;
  for (const auto &pair : pairs) SetSettingRaw(ctx, pair[0], value++);
  if (SendModuleRequest(ctx, SETTINGS_LOCK_REQUEST_STORE_INFO) == 0) return Fail("request 312 not answered");
  value = 2;
  for (const auto &pair : pairs)
    if (GetSettingRaw(ctx, pair[1], nullptr) != value++) return Fail("setting " + std::to_string(pair[1]));
  return Pass();
}

testing::AssertionResult JudgeHooks(DriverContext *ctx) {
  // The hook compares strictly: 3 copies against a cycle of 5 give 1, 5 against 5 give 0.
  SetSettingRaw(ctx, kDmCopies, 3);
  SetSettingRaw(ctx, kQdmSeparationSheetCycle, 5);
  if (GetModuleVirtualSetting(ctx, kWdmJudgeHookUcf90) != 1) return Fail("1404: copies below the cycle");
  SetSettingRaw(ctx, kDmCopies, 5);
  if (GetModuleVirtualSetting(ctx, kWdmJudgeHookUcf90) != 0) return Fail("1404: copies at the cycle");
  // No profile registered: the list is not full (0 of 16).
  if (GetModuleVirtualSetting(ctx, kWdmJudgeHookUcf21) != 0) return Fail("1293 without a store");
  return GetModuleVirtualSetting(ctx, kWdmJudgeHookUcf30) == 0 ? Pass() : Fail("another id answered");
}

// Nothing here sets the selection; the check relies on the earlier rows leaving it unset.
testing::AssertionResult SelectedProfileHook(DriverContext *ctx) {
  // No entry selected (-1) is below any default count.
  return GetModuleVirtualSetting(ctx, kWdmJudgeHookUcf20) == 1 ? Pass() : Fail("1292 not 1 without a selection");
}

testing::AssertionResult CustomSizeLimits(DriverContext *ctx) {
  SetSettingRaw(ctx, kQdmDspUnit, 0);
  LONG maximum = 0, minimum = 0;
  if (!GetFreeSizeLimits(ctx, 4, 1, &maximum, &minimum, 0) || maximum != 20408 || minimum != 4724)
    return Fail("widths of the large tray");
  if (GetFreeSizeLimits(ctx, 5, 1, &maximum, &minimum, 0)) return Fail("a row for tray 5");
  SetSettingRaw(ctx, kWdmFreeSizeTray, 4);
  SetSettingRaw(ctx, kWdmFreeSizeOrient, 1);
  Control width{};
  width.dlgItemId = 2224;
  const WORD page = ctx->activePageId;
  // The control's limits depend on the active page: the same control id has limits on page 1017
  // and none on page 1002.
  ctx->activePageId = 1017;
  const BOOL onPage = GetFreeSizeControlLimits(ctx, &width, &maximum, &minimum);
  ctx->activePageId = 1002;
  const BOOL offPage = GetFreeSizeControlLimits(ctx, &width, &maximum, &minimum);
  // The context is shared with the rows that follow, so the page goes back before the results are
  // judged.
  ctx->activePageId = page;
  return onPage && !offPage ? Pass() : Fail("the control limits");
}

testing::AssertionResult PresetListAppendAndReset(ModuleServicesTest &t, DriverContext *ctx) {
  // Slots count from 0, so with a count of 2 the new entry goes to slot 2, into the PresetList2
  // keys, and the count becomes 3.
  t.WriteIni(u"Count", u"2");
  AppendPresetEntry(ctx, u"C:\\p.qst", u"N", u"C");
  if (t.IniValue(u"PresetList2", t.StorePath()) != u"C:\\p.qst" || t.IniValue(u"PresetList2Name", t.StorePath()) != u"N" ||
      t.IniValue(u"PresetList2Comment", t.StorePath()) != u"C" || t.IniValue(u"Count", t.StorePath()) != u"3")
    return Fail("the entry was not appended");
  ResetPresetCount(ctx);
  return t.IniValue(u"Count", t.StorePath()) == u"0" && GetPresetCount(ctx) == 0 ? Pass() : Fail("the count stays");
}

testing::AssertionResult IgnoringCallbacks(DriverContext *ctx) {
  // 9 serves as a marker, and the request and event numbers are ones that other rows show to be
  // answered, so a 0 here comes from the callbacks themselves.
  ULONGLONG parameter = 9;
  if (IgnoreModuleRequest(ctx, 312, &parameter) != 0 || IgnoreModuleEvent(ctx, 54, &parameter, nullptr) != 0)
    return Fail("an ignoring callback answered");
  return parameter == 9 ? Pass() : Fail("an ignoring callback wrote");
}

testing::AssertionResult SettingsFileTransferNotAnswered(DriverContext *ctx) {
  ModuleSettingsFileTransfer record{1, u"C:\\none.qsd"};
  return StoppedAt(ctx, MODULE_EVENT_SETTINGS_FILE, &record) == -1 ? Pass() : Fail("event 24 answered");
}

testing::AssertionResult BundleFilesAnswered(DriverContext *ctx) {
  WCHAR main[] = u"C:\\none\\bundle.qsb";
  if (StoppedAt(ctx, MODULE_EVENT_BUNDLE_PRESETS, main) < 0) return Fail("event 63 not answered");
  return StoppedAt(ctx, MODULE_EVENT_BUNDLE_QUALITY, main) >= 0 ? Pass() : Fail("event 64 not answered");
}

// Fits a check that needs only the context to the Check signature. The function is a template
// argument, so On<F> is an ordinary function that can stand in the table beside the checks that
// take the fixture.
template <testing::AssertionResult (*F)(DriverContext *)>
testing::AssertionResult On(ModuleServicesTest &, DriverContext *ctx) {
  return F(ctx);
}

TEST_F(ModuleServicesTest, EveryAnswerTheCoreReliesOn) {
  const ContractRow rows[] = {
      {"event 3: a module's own control gets its state, others are left to the rules", nullptr, On<ControlState>},
      {"events 4, 5: answer 1 and stop outside 996-1009, 0 inside", nullptr, On<StoreItemQueries>},
      {"event 6: no setting is kept out", nullptr, On<FileItemKeptNone>},
      {"event 15: CmmMax and CmmDefault copied into a new store, CmmCount the default count", nullptr,
       StoreCreationCopiesProfileLimits},
      {"events 18, 23: pass {3, 2} loads and saves the chapter list, answer 0", nullptr,
       ChapterListFollowsTheStorePasses},
      {"event 24: the chapter list of a settings file", "chapters (dialog 1044, page 1042)",
       On<SettingsFileTransferNotAnswered>},
      {"events 30, 33, 54: resolutions unfiltered by the job options, bins left, fit paper 1", nullptr,
       On<ListQueries>},
      {"event 45: the inch free size sets the paper and vetoes", nullptr, On<InchFreeSizeVeto>},
      {"events 63, 64: the bundle's preset and quality files, answer 1", "the settings lock's bundle marks",
       On<BundleFilesAnswered>},
      {"request 312: the locked settings copied into the lock info", nullptr, On<LockInfoCopied>},
      {"judge hooks 1293 and 1404", nullptr, On<JudgeHooks>},
      {"judge hook 1292: the selected profile below the default count", nullptr,
       On<SelectedProfileHook>},
      {"custom-size limits by row and by control", nullptr, On<CustomSizeLimits>},
      {"preset list: append and reset", nullptr, PresetListAppendAndReset},
      {"IgnoreModuleRequest and IgnoreModuleEvent", nullptr, On<IgnoringCallbacks>},
  };
  for (const ContractRow &row : rows) {
    SCOPED_TRACE(row.later != nullptr ? std::string(row.line) + " [settled later by " + row.later + "]" : row.line);
    // EXPECT_TRUE and not ASSERT_TRUE, so that the rows after a failed one still run.
    EXPECT_TRUE(row.check(*this, ctx_));
  }
}

}  // namespace
