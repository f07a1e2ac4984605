// The page framework over the sample printer's pages: the one-time binding and its behaviour
// bits, the option and label tables, the pages a sheet gets and in what order, one page's
// life from WM_MEASUREITEM to its first refresh, the layout's scaling, a modal dialog's
// close by page, the deferred conflict message, help routing and the built-in page hook.
#include <string>
#include <vector>

#include "context/context_create.h"
#include "controls/control_families.h"
#include "controls/control_types.h"
#include "extension_module.h"
#include "model/description_image.h"
#include "model/description_records.h"
#include "modules/modules.h"
#include "pages/option_tables.h"
#include "pages/page_framework.h"
#include "pages/page_hook.h"
#include "pages/page_seams.h"
#include "pages/page_setup.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "services/resource_libraries.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"
#include "ui_fixture.h"

namespace korvtest {
namespace {

// What the seams and the recording hook saw.
struct Seen {
  // In order of arrival, as RecHook and RecRefresh write them; the order itself is what the
  // page-life test compares.
  std::vector<std::string> events;
  // Addresses only, compared for identity and not owned.
  std::vector<const RuleAlertEntry *> conflicts;
  std::vector<DWORD> activated;  // activePageId at each PSN_SETACTIVE refresh
  int attach = 0;
};
Seen g_seen;

// Runs the real refresh first and notes it afterwards, so the entry means a full refresh that has
// returned. Partial refreshes are passed through unrecorded.
void RecRefresh(DriverContext *ctx, Page *page, DWORD full) {
  RefreshPage(ctx, page, full);
  if (full == 1) g_seen.events.push_back("refresh full");
  if (full == 1 && ctx != nullptr && page != nullptr) g_seen.activated.push_back(ctx->activePageId);
}
// Takes the place of the conflict message and answers IDOK at once, so these alerts add nothing to
// the message box count.
INT RecConflict(DriverContext *, const RuleAlertEntry *alert, HWND) {
  g_seen.conflicts.push_back(alert);
  return IDOK;
}
// Filled by position: the refresh is the first member and the conflict message the fifth. A member
// added to PageSeams before them would shift both.
const PageSeams kRecordingSeams = {RecRefresh, nullptr, nullptr, nullptr, RecConflict, nullptr,
                                   nullptr,    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Notes the page-level calls, those with a null control, and then hands everything to the built-in
// hook so that recording changes no result.
INT RecHook(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (control == nullptr) {
    // Windows sends WM_MEASUREITEM for owner-drawn lists and combos before WM_INITDIALOG, when the
    // dialog has not yet been given its context.
    const char *measure = ctx == nullptr ? "measure, no context" : "measure";
    if (message == WM_MEASUREITEM && (g_seen.events.empty() || g_seen.events.back() != measure))
      g_seen.events.push_back(measure);  // once for each owner-drawn control in a row
    if (message == WM_INITDIALOG) g_seen.events.push_back("init");
    if (message == PAGE_MSG_LAY_OUT) g_seen.events.push_back("layout");
  }
  return RunBuiltInPageHook(ctx, page, control, message, wParam, lParam);
}

// Counts the attachments and returns the new count, which is never 0.
LONG_PTR RecAttach(DriverContext *, Page *, Control *) { return ++g_seen.attach; }
// One row, for type 50, the type of the preset list 2001. Controls of other types find no row and
// so do not count.
const ControlTypeEntry kAttachRows[] = {
    {50, nullptr, RecAttach, nullptr, nullptr, nullptr, ControlWindowProc},
};

// Contents of the small resource library that the feed caption test writes to disk and loads in
// place of the language library.
const char kFeedLabels[] =
    "KORVRES 1\n"
    "STRING 13724 Short edge\n"
    "STRING 13725 Long edge\n";

// Each test gets a fresh UI context with the recording seams installed. Hooks, tables and modules
// are swapped per test.
class PagesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ctx_ = CreateContextFromDriverInfo(handle_, handle_, nullptr, CTX_MODE_UI, nullptr, nullptr);
    ASSERT_NE(ctx_, nullptr);
    // The record is global, so it is emptied before the seams that write to it are installed.
    g_seen = Seen();
    SetPageSeamsOverride(&kRecordingSeams);
  }
  void TearDown() override {
    // All overrides go before the windows do. Some tests pass tables from their own stack, gone by
    // now, and destroying a window can still send messages to the page code.
    SetPageSeamsOverride(nullptr);
    SetControlTypeTableOverride(nullptr, 0);
    SetBuiltInPageHook(RunBuiltInPageHook);
    // The pages go before their context, as a sheet's do: a page still open would be
    // destroyed later with a context pointer that no longer holds.
    KorvWinReset();
    // TearDown also runs after the assertion in SetUp has failed, when there is no context to
    // release.
    if (ctx_ != nullptr) ReleaseContextWithMode(ctx_, CTX_RELEASE_DESTROY);
    UiTest::TearDown();
  }
  // Null when either the page or the control is missing; otherwise a pointer into the context's
  // page table, so a change through it is seen by the framework.
  Control *ControlOf(WORD pageId, WORD dlgItemId) {
    Page *page = FindPageById(ctx_, pageId);
    return page != nullptr ? FindControlByDlgItem(ctx_, page, dlgItemId) : nullptr;
  }
  // A page of the language library shown as the framework's dialog.
  HWND OpenPage(WORD pageId, bool modal = false) {
    // Does not pump, so the posted layout is still waiting on return; tests that need the finished
    // page call KorvWinPump themselves.
    ctx_->activePageId = pageId;
    Page *page = FindPageById(ctx_, pageId);
    // The window is created modeless in either case. This flag alone makes the framework treat it
    // as a modal dialog, which lets a test send IDOK or IDCANCEL directly and look at the result.
    if (page != nullptr) page->shownAsDialog = modal ? 1 : 0;
    return CreateDialogParamW(GetLanguageResourceDll(ctx_), reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(pageId)),
                              nullptr, PageDialogProc, reinterpret_cast<LPARAM>(ctx_));
  }
  DriverContext *ctx_ = nullptr;
};

TEST_F(PagesTest, SetupBindsEveryControlOnceWithTheBehaviourBitsOfItsDialogItem) {
  ASSERT_NE(ctx_->model, nullptr);
  // 1 means that this call did the binding; the second call further down gives 0.
  ASSERT_EQ(SetupPageTable(ctx_, nullptr), 1);
  struct Row {
    WORD page, item;
    DWORD mask, expected;
  } const rows[] = {
      {1001, 2032, 0xFFFFFFFFu, 0x00100000u},  // assigned: the template's bits are gone
      {1002, 2038, 0x02000000u, 0x02000000u},  // the preset-save button acts as OK
      {1023, 2341, 0x00400000u, 0x00400000u},  // file-path edit
      {1003, 2085, 0x08000000u, 0x08000000u},  // type 47: pictures only
      {1002, 2036, 0x04000000u, 0x04000000u},  // preset choice not refilled by a rule change
      {1002, 2039, 0x08000000u, 0},            // no row, no bit
  };
  for (const Row &row : rows) {
    const Control *control = ControlOf(row.page, row.item);
    ASSERT_NE(control, nullptr) << row.page << "/" << row.item;
    // The mask limits a row to the bits it is about, and an expected 0 checks that they are
    // absent. The first row masks nothing out, so it compares the whole word.
    EXPECT_EQ(control->flags & row.mask, row.expected) << row.page << "/" << row.item;
  }
  EXPECT_EQ(ControlOf(1003, 2085)->typeCode, 47);

  // The binding's own test: a control of the first page carries a feature now.
  const Page &first = ctx_->pages->pages[0];
  bool featured = false;
  // The OR keeps an earlier hit, so a single bound control on the page is enough.
  for (SHORT c = 0; c < first.controlCount; ++c) featured = featured || first.controls[c].ruleNode != nullptr;
  EXPECT_TRUE(featured) << first.pageId;
  // 2078 on page 1003 shares the preset choice's id and so its setting.
  ASSERT_NE(ControlOf(1002, 2036)->item, nullptr);
  EXPECT_EQ(ControlOf(1003, 2078)->item, ControlOf(1002, 2036)->item);
  EXPECT_EQ(ControlOf(1003, 2078)->controlId, ControlOf(1002, 2036)->controlId);

  // Change classes of a write, and the preset numbers as the pages read them.
  AddChangeClass(ctx_, 0);
  // Flipping the lowest bit guarantees a changed value whatever the sample printer has as its
  // default.
  SetSettingRaw(ctx_, kQdmOutputOptionTypeHDD, GetSettingRaw(ctx_, kQdmOutputOptionTypeHDD, nullptr) ^ 1);
  // All four bits of the mask have to be set by this one write.
  EXPECT_EQ(GetChangeClass(ctx_) & 0x01130000u, 0x01130000u);
  // Slot n reads as 119 + n: 2 gives 121 and 15 gives 134. The raw all-ones value means no preset
  // and falls just below the range, at 118.
  const struct {
    ULONGLONG raw, shown;
  } presets[] = {{0xFFFFFFFFu, 118}, {0, 119}, {2, 121}, {15, 134}};
  for (const auto &p : presets) {
    SetSettingRaw(ctx_, kQdmPresetNo, p.raw);
    EXPECT_EQ(GetSettingValue(ctx_, kQdmPresetNo, nullptr), p.shown) << p.raw;
  }

  // The extra-data copies: the preview's turned into setting ids and shared.
  const WORD *preview = ControlOf(1002, 2039)->extra;
  ASSERT_NE(preview, nullptr);
  // The pointers are compared, not just the words: both controls have to share the one translated
  // copy.
  EXPECT_EQ(preview, GetPreviewExtraCopy());
  EXPECT_EQ(preview[0], 8);
  EXPECT_EQ(preview[2], kWdmWmFontName);
  EXPECT_EQ(ControlOf(1001, 2001)->extra, preview);
  const WORD *sample = ControlOf(1038, 2249)->extra;
  ASSERT_NE(sample, nullptr);
  // Words 3 to 8 become six consecutive setting ids, so word 3 is kQdmBrightness itself and word 8
  // is kQdmBrightness + 5.
  for (int i = 3; i < 9; ++i) EXPECT_EQ(sample[i], kQdmBrightness + (i - 3)) << i;

  // A second binding returns at once: the change-class word is not cleared again.
  AddChangeClass(ctx_, 0x00010000u);
  // The 0 shows that the call did nothing, and the bit added just before it would be lost if the
  // binding ran again.
  EXPECT_EQ(SetupPageTable(ctx_, nullptr), 0);
  EXPECT_NE(GetChangeClass(ctx_) & 0x00010000u, 0u);
  // Cursors and brushes belong to the context (freed with it).
  EXPECT_NE(ctx_->work->faceBrush, nullptr);
  EXPECT_NE(ctx_->work->whiteBrush, nullptr);
}

// The page binding allocates the chapter list; the list must still be reachable after it,
// with room for the limit + 1 entries.
TEST_F(PagesTest, TheChapterListStaysReachableAfterThePagesAreSetUp) {
  // A limit of 4 gives room for 5 entries, while the number 2 makes only entries 0 and 1
  // available: the room follows the limit, the access follows the number.
  SetSettingRaw(ctx_, kWdmChapterMax, 4);
  SetSettingRaw(ctx_, kWdmChapterNum, 2);
  SetupPageTable(ctx_, nullptr);
  ASSERT_NE(ctx_->work->chapterArray, nullptr);
  EXPECT_EQ(ctx_->work->chapterCount, 5u);
  EXPECT_NE(GetChapterEntry(ctx_, 0), nullptr);
  EXPECT_NE(GetChapterEntry(ctx_, 1), nullptr);
  EXPECT_EQ(GetChapterEntry(ctx_, 2), nullptr) << "past the count";

  // The ends of the range: a limit of 0 still needs one entry, and 0xFFFF needs 0x10000, a count
  // that would wrap to 0 in 16 bits.
  const struct {
    ULONGLONG max;
    DWORD room;
  } limits[] = {{0, 1}, {0xFFFF, 0x10000}};
  for (const auto &l : limits) {
    // List and count are reset together so that the call below has to allocate for the new limit
    // instead of finding the old list.
    ctx_->work->chapterArray = FreeIfNotNull(ctx_->work->chapterArray);
    ctx_->work->chapterCount = 0;
    SetSettingRaw(ctx_, kWdmChapterMax, l.max);
    ASSERT_TRUE(EnsureChapterEntries(ctx_)) << l.max;
    EXPECT_EQ(ctx_->work->chapterCount, l.room) << l.max;
  }
}

TEST_F(PagesTest, WithoutAModelEveryControlHasItsItemAndNoFeature) {
  const ModelDescription *model = ctx_->model;
  // The model is taken away only for the binding. The checks up to its return are EXPECTs, which
  // do not leave the test, so the last line is reached even when some fail.
  ctx_->model = nullptr;
  SetupPageTable(ctx_, nullptr);
  int bound = 0;
  for (SHORT p = 0; p < ctx_->pages->count; ++p) {
    Page &page = ctx_->pages->pages[p];
    for (SHORT c = 0; c < page.controlCount; ++c) {
      const Control &control = page.controls[c];
      EXPECT_EQ(control.ruleNode, nullptr) << page.pageId << "/" << control.dlgItemId;
      // A controlId of 0 or below names no setting. The sign is tested before the cast, since a
      // negative value would turn into a huge feature number.
      SettingItem *item = control.controlId > 0 ? FindItemByFeature(ctx_, static_cast<DWORD>(control.controlId)) : nullptr;
      EXPECT_EQ(control.item, item) << page.pageId << "/" << control.dlgItemId;
      bound += item != nullptr ? 1 : 0;
    }
  }
  // Guards against an empty result: if no control found an item, every comparison above would
  // still hold as null against null.
  EXPECT_GT(bound, 100);
  ctx_->model = model;
}

TEST_F(PagesTest, OptionPicturesAndButtonLabelsComeFromTheirRows) {
  // A bare control is enough, because the table lookups here depend on its dialog item and its
  // state.
  Control control{};
  control.dlgItemId = 2937;
  EXPECT_EQ(GetOptionPicture(&control, 13139), 7445);
  EXPECT_EQ(GetOptionPicture(&control, 0), 0) << "0 ends the table";
  EXPECT_EQ(GetOptionTip(&control, 13139), 0);
  // The greyed bit selects another picture for the same option: 7449 in place of 7445.
  control.state = 0x4;  // greyed
  EXPECT_EQ(GetOptionPicture(&control, 13139), 7449);
  control.dlgItemId = 2938;
  // The same option under another dialog item has no picture: a row belongs to the pair of item
  // and option.
  EXPECT_EQ(GetOptionPicture(&control, 13139), 0);

  const struct {
    WORD item, label;
  } labels[] = {{2037, 0xFFFF}, {2140, 13191}, {2803, 13196}, {3115, 0xFFFF}, {2005, 0}};
  for (const auto &row : labels) {
    control.dlgItemId = row.item;
    // 77 is none of the expected labels, so an id left untouched shows up, above all for item
    // 2005, which must end at 0.
    ctx_->work->buttonLabelId = 77;
    SelectButtonLabel(ctx_, &control);
    EXPECT_EQ(ctx_->work->buttonLabelId, row.label) << row.item;
  }
  ClearButtonLabel(ctx_);
  EXPECT_EQ(ctx_->work->buttonLabelId, 0);
}

// A host callback that accepts every page but the one numbered `refuse` (from 1).
int g_offered = 0, g_refuse = 0;
// The count goes up before the comparison, so the first page is number 1 and a g_refuse of 0
// refuses none. Requests other than adding a page are answered with 0 and not counted.
LONG_PTR CALLBACK CountingHost(HANDLE, UINT function, LPARAM page, LPARAM) {
  if (function != CPSFUNC_ADD_HPROPSHEETPAGE || page == 0) return 0;
  DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(page));
  return ++g_offered == g_refuse ? 0 : 1;
}

TEST_F(PagesTest, AddPropertyPagesCountsThePagesTheHostAccepted) {
  // The host callback is the one way to hand pages over; without it the function reports 0 pages
  // instead of failing.
  EXPECT_EQ(AddPropertyPages(ctx_, SHEET_KIND_DOCUMENT), 0) << "no host callback";
  ctx_->work->sheetHostCallback = CountingHost;
  ctx_->work->sheetHandle = kSheetHandle;
  // Left over as if from an earlier sheet; adding pages has to reset it, or the new sheet would
  // start with OK already pressed.
  ctx_->work->okPressed = 1;
  // The third case shows that a refusal costs one page and does not stop the rest: 9 are offered,
  // the third is refused and 8 are counted.
  const struct {
    DWORD kind;
    int refuse;
    LONG count;
  } cases[] = {{SHEET_KIND_DOCUMENT, 0, 9}, {SHEET_KIND_DEVICE, 0, 4}, {SHEET_KIND_DOCUMENT, 3, 8}};
  for (const auto &c : cases) {
    g_offered = 0;
    g_refuse = c.refuse;
    EXPECT_EQ(AddPropertyPages(ctx_, c.kind), c.count) << c.kind << " refusing " << c.refuse;
    EXPECT_EQ(ctx_->work->okPressed, 0u);
  }
}

// The built-in host's page service with each page record it is handed read back first.
struct HandedPage {
  PROPSHEETPAGEW record;
  bool taken;
};
std::vector<HandedPage> g_handed;
PFNCOMPROPSHEET g_builtInHost = nullptr;
// Sits between AddPropertyPages and the built-in host. It copies the page record, passes the call
// on and returns the host's answer unchanged, so the code under test notices no difference.
LONG_PTR CALLBACK ReadingHost(HANDLE sheet, UINT function, LPARAM page, LPARAM lParam2) {
  HandedPage seen{};
  // The parameter is a page handle only for this function code, so the code is tested before the
  // parameter is used as one.
  const bool read = function == CPSFUNC_ADD_HPROPSHEETPAGE &&
                    KorvGetSheetPageRecord(reinterpret_cast<HPROPSHEETPAGE>(page), &seen.record);
  const LONG_PTR answer = g_builtInHost(sheet, function, page, lParam2);
  seen.taken = answer != 0;
  if (read) g_handed.push_back(seen);
  return answer;
}
LONG g_added = -1;
// Adds the pages through the built-in host and shows no sheet (INIT fails: the host frees
// the pages it took).
LONG CALLBACK AddOnlySheet(PPROPSHEETUI_INFO info, LPARAM lParam) {
  DriverContext *ctx = reinterpret_cast<DriverContext *>(lParam);
  if (info->Reason != PROPSHEETUI_REASON_INIT) return 1;
  g_builtInHost = info->pfnComPropSheet;
  // ReadingHost takes the place of the host's service, whose address was saved just above for it
  // to call. Both must be set before AddPropertyPages, which starts calling at once.
  ctx->work->sheetHostCallback = ReadingHost;
  ctx->work->sheetHandle = info->hComPropSheet;
  g_added = AddPropertyPages(ctx, SHEET_KIND_DOCUMENT);
  return -1;
}

TEST_F(PagesTest, EachPageHandedToTheHostIsAFullRecordWithHelpAndARefusedOneIsNotCounted) {
  // The document sheet's pages in the order in which they must be offered.
  const std::vector<WORD> all = {1001, 1002, 1003, 1004, 1042, 1005, 1006, 1010, 4023};
  for (DWORD refuse : {0u, 3u}) {
    g_handed.clear();
    KorvHostRefusePage(refuse);
    DWORD result = 0;
    CallCommonPropertySheetUI(nullptr, AddOnlySheet, reinterpret_cast<LPARAM>(ctx_), &result);
    // The size stays 9 in the refusing round as well: the pages after the refused one are still
    // offered.
    ASSERT_EQ(g_handed.size(), all.size()) << "refusing " << refuse;
    LONG taken = 0;
    for (size_t i = 0; i < g_handed.size(); ++i) {
      const PROPSHEETPAGEW &r = g_handed[i].record;
      EXPECT_EQ(r.dwSize, 96u) << i;
      // An exact comparison, so any further flag fails, not only a missing help flag.
      EXPECT_EQ(r.dwFlags, static_cast<DWORD>(PSP_HASHELP)) << i;
      EXPECT_EQ(r.pszTemplate, MAKEINTRESOURCEW(all[i])) << i;
      EXPECT_EQ(r.hInstance, GetLanguageResourceDll(ctx_)) << i;
      EXPECT_EQ(r.pfnDlgProc, PageDialogProcEntry) << i;
      EXPECT_EQ(r.lParam, reinterpret_cast<LPARAM>(ctx_)) << i;
      // The refusal counts from 1 and the index from 0: refusing 3 concerns index 2, page 1003.
      EXPECT_EQ(g_handed[i].taken, refuse == 0 || i + 1 != refuse) << i;
      taken += g_handed[i].taken ? 1 : 0;
    }
    EXPECT_EQ(g_added, taken);
    // The count is checked against the host's answers above and against a fixed number here, so a
    // host that refused nothing at all would be noticed.
    EXPECT_EQ(g_added, refuse == 0 ? 9 : 8);
  }
}

// Binary mode keeps the bytes and line ends as they are. A missing file gives an empty string and
// no failure here; the test notices it when building the model.
std::string ReadFixture(const char *name) {
  std::ifstream in(std::string(KORV_FIXTURES_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A model whose rule disables the print-quality page (1006) while duplex printing is on.
TEST_F(PagesTest, APageWhoseRuleFeatureIsDisabledIsLeftOut) {
  WriteHostFile("C:\\models\\PAGERULE.QPD", ReadFixture("page_rule_model.qpd"));
  ModelDescription *model = BuildModelDescription(nullptr, u"C:\\models\\PAGERULE.QPD", FALSE);
  ASSERT_NE(model, nullptr);
  const ModelDescription *sample = ctx_->model;
  // The context keeps its pages and settings and only the model is exchanged, so the difference
  // between the two cases comes from the duplex setting.
  ctx_->model = model;
  const struct {
    ULONGLONG duplex;
    std::vector<WORD> pages;
  } cases[] = {
      {0, {1001, 1002, 1003, 1004, 1042, 1005, 1006, 1010, 4023}},
      {1, {1001, 1002, 1003, 1004, 1042, 1005, 1010, 4023}},
  };
  for (const auto &c : cases) {
    SetSettingValue(ctx_, kQdmSourceOptionTypeDuplex, c.duplex);
    ASSERT_EQ(GetSettingValue(ctx_, kQdmSourceOptionTypeDuplex, nullptr), c.duplex);
    g_handed.clear();
    DWORD result = 0;
    CallCommonPropertySheetUI(nullptr, AddOnlySheet, reinterpret_cast<LPARAM>(ctx_), &result);
    std::vector<WORD> order;
    // The template is a resource number in the form of a pointer: its low word is the page id, and
    // it must not be read as a string.
    for (const HandedPage &h : g_handed) order.push_back(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(h.record.pszTemplate)));
    EXPECT_EQ(order, c.pages) << "duplex " << c.duplex;
    EXPECT_EQ(g_added, static_cast<LONG>(c.pages.size())) << "duplex " << c.duplex;
  }
  // Put back before the other model is freed, so the context at no time points to freed memory and
  // its release meets the model it started with.
  ctx_->model = sample;
  FreeIfNotNull(model);
}

// The sheet's tabs selected one by one: the page each makes current.
struct SheetVisit {
  DriverContext *ctx;
  std::vector<DWORD> order;
  WORD firstPageId = 0;
  int withHelp = 0;  // pages whose Help button is enabled (their PSP_HASHELP)
};
// Runs while the sheet is modal. Selecting index 0, 1, 2 and so on makes each page active in turn,
// and the first index without a page ends the loop; 16 is only an upper bound.
void VisitEveryPage(void *context, HWND sheet) {
  SheetVisit *visit = static_cast<SheetVisit *>(context);
  for (int i = 0; i < 16; ++i) {
    if (SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0) == 0) break;
    // The selection is done by the time SendMessageW returns, so activePageId already names the
    // page just shown.
    visit->order.push_back(visit->ctx->activePageId);
    HWND help = GetDlgItem(sheet, IDHELP);
    if (help != nullptr && IsWindowEnabled(help)) ++visit->withHelp;
  }
  visit->firstPageId = visit->ctx->work->firstPageId;
  // Closes the sheet; otherwise the modal call that started this visit would not return to the
  // test.
  KorvWinPressSheetButton(sheet, PSBTN_CANCEL);
}
// PagesOnlySheet takes context and sheet kind from these globals, since the test passes 0 as its
// lParam.
DriverContext *g_sheetContext = nullptr;
DWORD g_sheetKind = 0;
LONG CALLBACK PagesOnlySheet(PPROPSHEETUI_INFO info, LPARAM) {
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    g_sheetContext->work->sheetHostCallback = info->pfnComPropSheet;
    g_sheetContext->work->sheetHandle = info->hComPropSheet;
    // At least one accepted page lets the sheet open; with none, INIT fails and no empty sheet
    // appears.
    return AddPropertyPages(g_sheetContext, g_sheetKind) > 0 ? 1 : -1;
  }
  return 1;
}

TEST_F(PagesTest, TheSheetsShowTheirPagesInTableOrder) {
  // The sheets run with the framework's own functions here, so nothing is recorded in g_seen.
  SetPageSeamsOverride(nullptr);
  const struct {
    DWORD kind;
    std::vector<DWORD> pages;
  } sheets[] = {
      {SHEET_KIND_DOCUMENT, {1001, 1002, 1003, 1004, 1042, 1005, 1006, 1010, 4023}},
      {SHEET_KIND_DEVICE, {1011, 1015, 1008, 4019}},
  };
  for (const auto &sheet : sheets) {
    // Reset for each sheet. All pages are visited, yet the value must be the first page's at the
    // end, so later pages may not overwrite it.
    ctx_->work->firstPageId = 0;
    g_sheetContext = ctx_;
    g_sheetKind = sheet.kind;
    SheetVisit visit{ctx_, {}};
    KorvWinOnModal("sheet", VisitEveryPage, &visit);
    DWORD result = 0;
    CallCommonPropertySheetUI(nullptr, PagesOnlySheet, 0, &result);
    EXPECT_EQ(visit.order, sheet.pages) << sheet.kind;
    EXPECT_EQ(visit.firstPageId, sheet.pages[0]);
    EXPECT_EQ(visit.withHelp, static_cast<int>(sheet.pages.size()));
  }
}

TEST_F(PagesTest, APageIsMeasuredInitialisedAndShownOnlyWhenItsLayoutRuns) {
  SetBuiltInPageHook(RecHook);
  PROPSHEETPAGEW sheetPage{};
  sheetPage.dwSize = sizeof sheetPage;
  sheetPage.pszTemplate = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(1001));
  sheetPage.lParam = reinterpret_cast<LPARAM>(ctx_);
  // Goes through the entry procedure the way a property sheet does: the lParam is the page record,
  // and the context is found in the record's own lParam. OpenPage passes the context directly.
  HWND page = CreateDialogParamW(GetLanguageResourceDll(ctx_), sheetPage.pszTemplate, nullptr, PageDialogProcEntry,
                                 reinterpret_cast<LPARAM>(&sheetPage));
  ASSERT_NE(page, nullptr);
  HWND label = GetDlgItem(page, 3302);  // a label
  ASSERT_NE(label, nullptr);
  // Looks at the label's own style bit, which does not depend on whether the page window is
  // visible.
  auto shown = [](HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; };
  EXPECT_FALSE(shown(label)) << "hidden until the layout";
  EXPECT_FALSE(IsWindowEnabled(page));
  // This is the state between creation and layout: children hidden, page disabled and the flag
  // set, so no input reaches a half-built page.
  EXPECT_EQ(ctx_->work->pageInitialising, 1u);
  // Delivers the posted layout message, which shows the children, enables the page and leads to
  // the first full refresh.
  KorvWinPump();
  EXPECT_TRUE(shown(label));
  EXPECT_TRUE(IsWindowEnabled(page));
  EXPECT_EQ(ctx_->work->pageInitialising, 0u);
  EXPECT_EQ(ctx_->work->firstPageId, 1001);
  // The measuring comes before the context is known, and RecHook folds its run of calls into one
  // entry. The full refresh must come after the layout.
  const std::vector<std::string> expected = {"measure, no context", "init", "layout", "refresh full"};
  EXPECT_EQ(g_seen.events, expected);
  // The preset list is owner drawn: its item height came from the measure-item table.
  const ListItemMetric *row = FindMeasureItemEntry(2001);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(SendDlgItemMessageW(page, 2001, LB_GETITEMHEIGHT, 0, 0), row->itemHeight);
}

TEST_F(PagesTest, TheLayoutScalesEveryChildWhenOneReachesPastTheClientArea) {
  // A popup without a border has a client area as large as the window: 203 by 103. Leaving 3 free
  // at the right gives a usable width of 200.
  HWND page = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 203, 103, nullptr, nullptr, nullptr, nullptr);
  RECT client{};
  GetClientRect(page, &client);
  const LONG width = client.right - 3;
  // The wide child reaches to 400, twice the usable width, so the columns shrink by 200/400: its
  // right edge goes to 200 and the small child's left edge from 200 to 100.
  HWND wide = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 2 * width, 10, page, nullptr, nullptr, nullptr);
  HWND small = CreateWindowExW(0, u"Static", u"", WS_CHILD, width, 20, 10, 10, page, nullptr, nullptr, nullptr);
  LayOutPage(ctx_, page);
  RECT r{};
  GetWindowRect(wide, &r);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT *>(&r), 2);
  EXPECT_EQ(r.right, width);
  GetWindowRect(small, &r);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT *>(&r), 2);
  EXPECT_EQ(r.left, MulDiv(width, width, 2 * width));
  // The lowest child ends at 30, well inside the height of 103. Rows and columns are scaled
  // separately, so only the columns move.
  EXPECT_EQ(r.top, 20) << "the height fitted: rows unscaled";
  // Both children were created without WS_VISIBLE: showing them is part of the layout.
  EXPECT_TRUE(IsWindowVisible(small));
}

TEST_F(PagesTest, AModalDialogClosesByItsPagesRules) {
  SetupPageTable(ctx_, nullptr);
  // IDOK with a deferred conflict queued does nothing until it was shown.
  HWND stamp = OpenPage(1023, true);
  ASSERT_NE(stamp, nullptr);
  // Only posted, so the message is still in the queue when OK is pressed on the next line.
  PostMessageW(stamp, PAGE_MSG_DEFERRED_CONFLICT, 2341, 0);
  EXPECT_EQ(PageDialogProc(stamp, WM_COMMAND, IDOK, 0), 0);
  EXPECT_EQ(FindPageById(ctx_, 1023)->window, stamp);
  // Takes the queued message out, so the next OK is judged by its file. Its lParam of 0 matches no
  // Alert entry, so nothing is shown for it.
  KorvWinPump();

  // A file that is not a bitmap with a 40-byte header is refused with 10043.
  WriteHostFile("C:\\pics\\not.bmp", "BMnot a bitmap at all, only text");
  SetDlgItemTextW(stamp, 2341, u"C:\\pics\\not.bmp");
  ctx_->work->okPressed = 1;
  EXPECT_EQ(PageDialogProc(stamp, WM_COMMAND, IDOK, 0), 0);
  ASSERT_EQ(KorvWinMessageBoxCount(), 1);
  KorvMessageBoxRecord box{};
  ASSERT_TRUE(KorvWinGetMessageBox(0, &box));
  EXPECT_NE(box.style & MB_ICONWARNING, 0u);
  EXPECT_EQ(std::u16string(box.caption), printer_);
  // The refusal also takes the OK back; the dialog is still open and must not count as confirmed.
  EXPECT_EQ(ctx_->work->okPressed, 0u);
  EXPECT_EQ(FindPageById(ctx_, 1023)->window, stamp) << "the dialog stays";

  // Cancel on the free-size dialog forgets the edited free sizes (they are read from the
  // store again) and ends the dialog.
  HWND freeSize = OpenPage(1017, true);
  ASSERT_NE(freeSize, nullptr);
  const LONG stored = ctx_->work->freeSizes[0].width;
  // Changes the size in memory only. Finding the old value after Cancel proves that the list was
  // read from the store again.
  ctx_->work->freeSizes[0].width = stored + 1234;
  EXPECT_EQ(PageDialogProc(freeSize, WM_COMMAND, IDCANCEL, 0), 1);
  EXPECT_EQ(ctx_->work->freeSizes[0].width, stored);
  // A closed page has no window, and that is how the framework tells open pages from closed ones.
  EXPECT_EQ(FindPageById(ctx_, 1017)->window, nullptr);
  EXPECT_EQ(ctx_->work->okPressed, 0u);
}

// The first control of the context's pages whose rule feature has an Alert entry.
Control *ControlWithAlert(DriverContext *ctx, Page **outPage) {
  for (SHORT p = 0; p < ctx->pages->count; ++p) {
    Page &page = ctx->pages->pages[p];
    for (SHORT c = 0; c < page.controlCount; ++c) {
      const FeatureNode *node = static_cast<const FeatureNode *>(page.controls[c].ruleNode);
      // A control may lack the feature, the feature its rule row, and the row an alert, so each
      // step is tested before the next is followed.
      if (node != nullptr && node->ruleRow != nullptr && node->ruleRow->alert != 0) {
        *outPage = &page;
        return &page.controls[c];
      }
    }
  }
  return nullptr;
}

TEST_F(PagesTest, TheDeferredConflictShowsOnlyAnAlertEntryOfTheControlsFeature) {
  SetupPageTable(ctx_, nullptr);
  Page *page = nullptr;
  Control *control = ControlWithAlert(ctx_, &page);
  ASSERT_NE(control, nullptr);
  HWND window = OpenPage(page->pageId);
  ASSERT_NE(window, nullptr);
  const RuleAlertEntry *entry =
      reinterpret_cast<const RuleAlertEntry *>(static_cast<UINT_PTR>(static_cast<const FeatureNode *>(control->ruleNode)->ruleRow->alert));
  // The copy has the same contents at another address. It must be turned down all the same, which
  // shows that the entry is recognised by its address and not by what it holds.
  RuleAlertEntry forged = *entry;
  PageDialogProc(window, PAGE_MSG_DEFERRED_CONFLICT, control->dlgItemId, reinterpret_cast<LPARAM>(&forged));
  // Reading from this address would end the test with an access fault, so passing this line shows
  // that the value is compared without being followed.
  PageDialogProc(window, PAGE_MSG_DEFERRED_CONFLICT, control->dlgItemId, 0x1000);
  EXPECT_TRUE(g_seen.conflicts.empty()) << "an address from the message is never read";
  PageDialogProc(window, PAGE_MSG_DEFERRED_CONFLICT, control->dlgItemId, reinterpret_cast<LPARAM>(entry));
  ASSERT_EQ(g_seen.conflicts.size(), 1u);
  EXPECT_EQ(g_seen.conflicts[0], entry);
}

TEST_F(PagesTest, HelpGoesToTheControlUnderTheCursorUnlessItIsAServiceControl) {
  HWND window = OpenPage(1001);
  ASSERT_NE(window, nullptr);
  // The children are hidden until the layout has run, and their final positions are needed for the
  // cursor points below.
  KorvWinPump();
  Page *page = FindPageById(ctx_, 1001);
  Control *service = ControlOf(1001, 2003);
  Control *plain = ControlOf(1001, 2034);
  ASSERT_NE(service, nullptr);
  ASSERT_NE(plain, nullptr);
  // Set by hand after the page is bound, since the binding assigns the flags of its controls.
  service->flags |= CONTROL_FLAG_SERVICE;
  // WM_CONTEXTMENU carries the cursor in screen coordinates, so the window rectangle is used
  // without conversion.
  auto centre = [](HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  PageDialogProc(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), centre(service->window));
  // The service control swallows the request; it does not fall back to the page's help.
  EXPECT_EQ(KorvWinHelpCount(), 0);
  PageDialogProc(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), centre(plain->window));
  ASSERT_EQ(KorvWinHelpCount(), 1);
  KorvHelpRecord help{};
  ASSERT_TRUE(KorvWinGetHelp(0, &help));
  EXPECT_EQ(help.command, static_cast<UINT>(HELP_CONTEXTMENU));
  // For a control of type 4 the page is the help window; other types name their own window.
  EXPECT_EQ(help.hwnd, plain->typeCode == 4 ? window : plain->window);
  ASSERT_GE(help.pairCount, 1);
  // HELP_CONTEXTMENU takes pairs of control id and help id, so the first two values belong
  // together.
  EXPECT_EQ(help.pairs[0], plain->dlgItemId);
  EXPECT_EQ(help.pairs[1], plain->helpId);

  // The sheet's Help button concerns the page as a whole, so the page's own helpId is expected and
  // no control's.
  NMHDR header{window, 0, static_cast<UINT>(PSN_HELP)};
  PageDialogProc(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
  ASSERT_EQ(KorvWinHelpCount(), 2);
  ASSERT_TRUE(KorvWinGetHelp(1, &help));
  EXPECT_EQ(help.command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(help.data, page->helpId);
}

TEST_F(PagesTest, TheBuiltInHookSetsTheFeedCaptionsAndNeverVetoes) {
  WriteHostFile("C:\\drv\\feed.dll", kFeedLabels);
  // The context has a single handle for the language library, so the old one is released before it
  // is overwritten. The new one then belongs to the context.
  FreeLibrary(ctx_->languageResDll);
  ctx_->languageResDll = LoadLibraryW(u"C:\\drv\\feed.dll");
  ASSERT_NE(ctx_->languageResDll, nullptr);
  Page *page = FindPageById(ctx_, 1011);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(FindControlByDlgItem(ctx_, page, 2173), nullptr);
  // A bare window stands for the open page; the hook finds its two buttons by their ids 2173 and
  // 2175.
  page->window = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND first = CreateWindowExW(0, u"Button", u"", WS_CHILD, 0, 0, 80, 16, page->window,
                               reinterpret_cast<HMENU>(2173), nullptr, nullptr);
  HWND second = CreateWindowExW(0, u"Button", u"", WS_CHILD, 0, 20, 80, 16, page->window,
                                reinterpret_cast<HMENU>(2175), nullptr, nullptr);
  // Feed 0 puts string 13725, Long edge, on the first button and 13724 on the second; feed 1 swaps
  // them. Both captions differ between the cases, so neither can be left over.
  const struct {
    ULONGLONG feed;
    const char16_t *first, *second;
  } cases[] = {{0, u"Long edge", u"Short edge"}, {1, u"Short edge", u"Long edge"}};
  for (const auto &c : cases) {
    SetSettingRaw(ctx_, kQdmMachineTypeFeed, c.feed);
    // 0 lets the message go on to the framework; the hook only adds its captions.
    EXPECT_EQ(RunBuiltInPageHook(ctx_, page, nullptr, WM_INITDIALOG, 0, 0), 0);
    WCHAR text[64];
    GetWindowTextW(first, text, 64);
    EXPECT_EQ(std::u16string(text), c.first) << c.feed;
    GetWindowTextW(second, text, 64);
    EXPECT_EQ(std::u16string(text), c.second) << c.feed;
  }
  SetSettingRaw(ctx_, kQdmMachineTypeFeed, 0);
  // The remaining two calls, one for a single control and one for an unrelated message, must be
  // let through in the same way.
  EXPECT_EQ(RunBuiltInPageHook(ctx_, page, FindControlByDlgItem(ctx_, page, 2173), WM_INITDIALOG, 0, 0), 0);
  EXPECT_EQ(RunBuiltInPageHook(ctx_, page, nullptr, WM_PAINT, 0, 0), 0);
}

TEST_F(PagesTest, TheControlGroupsReattachOpenPagesOnlyAndKeepThePresetListInRange) {
  SetupPageTable(ctx_, nullptr);
  SetControlTypeTableOverride(kAttachRows, 1);
  Control *list = ControlOf(1001, 2001);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->item, nullptr);
  // 124 lies outside the range of the five presets set up below, yet has to survive as long as no
  // page is open.
  SetItemValue(ctx_, list->item, 124);
  RefreshPresetControls(ctx_);  // no page open: nothing attached, nothing changed
  EXPECT_EQ(g_seen.attach, 0);
  EXPECT_EQ(GetItemValue(ctx_, list->item), 124u);

  // Giving the page any window makes it count as open; the controls of the other pages must still
  // be left alone.
  FindPageById(ctx_, 1001)->window = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                                     nullptr, nullptr);
  const std::u16string store = GetUserStorePath(ctx_);
  CreateDirectoryW(store.substr(0, store.rfind(u'\\')).c_str(), nullptr);
  ASSERT_TRUE(WriteIniString(GetStoreSectionName(ctx_), STORE_KEY_PRESET_COUNT, u"5", store.c_str()));
  ASSERT_EQ(GetPresetCount(ctx_), 5u);
  // Five presets take the values 119 to 123. So 124 is one too far and falls back to 119, the last
  // valid value 123 stays, and 118, no selection, is kept and not corrected.
  const struct {
    ULONGLONG before, after;
  } cases[] = {{124, 119}, {123, 123}, {118, 118}};
  for (const auto &c : cases) {
    SetItemValue(ctx_, list->item, c.before);
    RefreshPresetControls(ctx_);
    EXPECT_EQ(GetItemValue(ctx_, list->item), c.after) << c.before;
  }
  // One control of type 50 on one open page, refreshed three times; the first refresh, with no
  // page open, added nothing.
  EXPECT_EQ(g_seen.attach, 3) << "the list 2001 once per refresh; its page alone is open";
}

// Stands for the button type's own command and reports it as handled, so the settings are changed
// by the framework's re-apply alone.
INT HandledCommand(DriverContext *, Page *, Control *, WPARAM, LPARAM) { return 1; }

TEST_F(PagesTest, ACommandOnThePresetPageReappliesThePresetButKeepsSourceMediaTrayAndColour) {
  SetupPageTable(ctx_, nullptr);
  const std::u16string store = GetUserStorePath(ctx_);
  CreateDirectoryW(store.substr(0, store.rfind(u'\\')).c_str(), nullptr);
  // Raw slot 2, which the pages read as 121.
  SetSettingRaw(ctx_, kQdmPresetNo, 2);
  ASSERT_EQ(GetSettingValue(ctx_, kQdmPresetNo, nullptr), 121u);
  ASSERT_TRUE(EnsureUserPresetFile(ctx_, 2));
  // Saved before the settings below are changed, so the preset holds the old values and
  // re-applying it would overwrite any setting not deliberately kept.
  ASSERT_TRUE(SavePresetSlot(ctx_, 2));

  HWND window = OpenPage(1001);
  ASSERT_NE(window, nullptr);
  KorvWinPump();
  // A button the presets module leaves to its type (2034 applies the default preset itself).
  Control *button = ControlOf(1001, 3308);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->window, nullptr);
  const ControlTypeEntry rows[] = {{button->typeCode, nullptr, nullptr, nullptr, HandledCommand, nullptr, nullptr}};
  SetControlTypeTableOverride(rows, 1);

  const DWORD kept[] = {kDmDefaultSource, kQdmMediaType, kQdmOutputTrayID, kDmColor};
  std::vector<ULONGLONG> changed;
  for (DWORD id : kept) {
    // One more than the saved value, so a setting taken back from the preset cannot look like a
    // kept one.
    SetSettingRaw(ctx_, id, GetSettingRaw(ctx_, id, nullptr) + 1);
    // Read back instead of computed, so the comparison holds even if the write adjusts the value.
    changed.push_back(GetSettingRaw(ctx_, id, nullptr));
  }
  // The name is in the store while the item is emptied on the next line, so finding it in the item
  // afterwards shows that the preset was loaded again.
  ASSERT_TRUE(WriteIniString(GetStoreSectionName(ctx_), u"PresetList2Name", u"Two", store.c_str()));
  SetItemString(ctx_, FindItemById(ctx_, kWdmPresetName), u"");
  // The refresh after the command would drop the preset for the hand-edited settings; only
  // the re-apply is looked at here.
  PageSeams noRefresh{};
  noRefresh.refreshPage = [](DriverContext *, Page *, DWORD) {};
  SetPageSeamsOverride(&noRefresh);
  EXPECT_EQ(PageDialogProc(window, WM_COMMAND, MAKEWPARAM(3308, BN_CLICKED), reinterpret_cast<LPARAM>(button->window)), 1);
  WCHAR name[64] = {};
  GetItemString(ctx_, FindItemById(ctx_, kWdmPresetName), name);
  EXPECT_EQ(std::u16string(name), u"Two") << "preset 2 applied again";
  for (size_t i = 0; i < changed.size(); ++i) EXPECT_EQ(GetSettingRaw(ctx_, kept[i], nullptr), changed[i]) << kept[i];
  EXPECT_EQ(ctx_->work->lastCommandId, 3308);
}

std::vector<std::string> g_moduleSaw;
// Notes only the page's own initialisation, not the calls for single controls. Returning 0 leaves
// the message to whoever comes next.
int RecModuleCommand(DriverContext *, Page *page, Control *control, UINT message, WPARAM, LPARAM, void *) {
  if (message == WM_INITDIALOG && control == nullptr && page != nullptr)
    g_moduleSaw.push_back("init " + std::to_string(page->pageId));
  return 0;
}
// The parameter's type depends on the event, so it is cast only after the event has been
// recognised.
int RecModuleEvent(DriverContext *, DWORD event, void *parameter, void *) {
  if (event == PAGE_EVENT_SERVICE_GESTURE) {
    const PageControlEvent *e = static_cast<const PageControlEvent *>(parameter);
    g_moduleSaw.push_back("event 14 on " + std::to_string(e->control->dlgItemId));
  }
  return 0;
}

TEST_F(PagesTest, ModulesSeeThePagesPastTheBuiltInHookAndTheServiceGesture) {
  ExtensionModule recorder{0, nullptr, nullptr, RecModuleCommand, RecModuleEvent};
  // The recorder is the only module during this test, so what is seen has come through the
  // framework itself and not from another module's action.
  ModuleTable table{&recorder, 1};
  ModuleTable *own = ctx_->work->modules;
  ctx_->work->modules = &table;
  g_moduleSaw.clear();
  HWND edit = OpenPage(1003);
  HWND options = OpenPage(1011);
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(options, nullptr);
  KorvWinPump();
  Control *service = ControlOf(1003, 2093);
  ASSERT_NE(service, nullptr);
  ASSERT_NE(service->window, nullptr);
  RECT r{};
  GetWindowRect(service->window, &r);
  POINT point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // Mouse messages carry client coordinates of the page, so the screen centre of the control is
  // converted first.
  ScreenToClient(edit, &point);
  const LPARAM at = MAKELPARAM(point.x, point.y);
  // Three attempts at the same point: without the service flag, with the flag but without Shift,
  // and with everything in place. Only the third may produce an event.
  PageDialogProc(edit, WM_RBUTTONDBLCLK, MK_CONTROL | MK_SHIFT, at);  // not a service control yet
  service->flags |= CONTROL_FLAG_SERVICE;
  PageDialogProc(edit, WM_RBUTTONDBLCLK, MK_CONTROL, at);  // Shift missing
  PageDialogProc(edit, WM_RBUTTONDBLCLK, MK_CONTROL | MK_SHIFT, at);
  // The table and its module live on this test's stack, so the context gets its own table back
  // before they go out of scope and before TearDown releases it.
  ctx_->work->modules = own;
  // The pages appear in the order they were opened, followed by a single gesture event for the
  // three attempts.
  const std::vector<std::string> expected = {"init 1003", "init 1011", "event 14 on 2093"};
  EXPECT_EQ(g_moduleSaw, expected);
}

}  // namespace
}  // namespace korvtest
