// The custom paper size module: the limits by tray and orientation, the exact inch copy of a
// size typed in inches (the edit events, the DEVMODE's paper fields, the unit change), the
// length-below-width swap and the rule that its events end the broadcast.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "context/context_create.h"
#include "context/extension_modules.h"
#include "context_fixture.h"
#include "model/description_records.h"
#include "modules/modules.h"
#include "persistence/free_size_slots.h"
#include "platform/window.h"
#include "settings/control_events.h"
#include "settings/free_size_limits.h"
#include "settings/length_units.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"
#include "template_tables.h"
#include "settings/generated/setting_ids.h"

namespace {

// These tests drive the custom paper size module through its three entry points, events, requests
// and commands, and read the outcome back from the context's raw settings. The fixture gives a
// light context a settings block and swaps in a small hand-made page table, so the module finds
// its controls by page and dialog id without a real dialog. Most tests call the module's functions
// directly and check both the answer and the settings it changed. The last test puts the module in
// a table with a probe behind it and goes through the dispatch instead, to see which events get
// past it.
const DWORD kLight = 4 | CTX_FLAG_REUSE;

// A light context with a settings block and a page table of its own: page 1041 with its
// first length and width edits (numeric features with the defaults below) and a spin of
// page 1017.
class CustomSizeTest : public ContextTest {
 protected:
  // Stored lengths count 1/1200 inch. The two defaults differ so that a length cannot pass for a
  // width, and the unit change test depends on a length that equals its default being carried over
  // in a way of its own.
  static constexpr LONG kDefaultLength = 5000, kDefaultWidth = 3000;
  // The settings block has to exist before a test writes settings by id, and the page table goes
  // in last, once the controls it points to are filled. All of these records are fixture members,
  // so they outlive the context's use of them.
  void SetUp() override {
    ContextTest::SetUp();
    ctx_ = CreateContextEx(nullptr, nullptr, nullptr, kLight, CTX_MODE_UI, 0, printer_.get(), nullptr);
    ASSERT_NE(ctx_, nullptr);
    ASSERT_NE(GiveContextSettingsBlock(ctx_), nullptr);
    for (int i = 0; i < 2; ++i) {
      numbers_[i] = NumericRecord{};
      numbers_[i].defaultValue = i == 0 ? kDefaultLength : kDefaultWidth;
      numbers_[i].minimum = 600;
      numbers_[i].maximum = 40000;
      nodes_[i] = FeatureNode{};
      nodes_[i].type = FEATURE_TYPE_NUMERIC;
      nodes_[i].payload = &numbers_[i];
    }
    // The module knows the controls by these dialog ids: 2682 is the length edit and 2689 the
    // width edit. Each edit carries its setting in item and its default and range in the numeric
    // node.
    input_[0].dlgItemId = 2682;
    input_[0].ruleNode = &nodes_[0];
    input_[0].item = FindItemById(ctx_, kQdmPaperFreeSizeLength);
    input_[1].dlgItemId = 2689;
    input_[1].ruleNode = &nodes_[1];
    input_[1].item = FindItemById(ctx_, kQdmPaperFreeSizeWidth);
    // The spin starts with no setting bound, which lets the binding test show that a request binds
    // it together with the edits.
    input_[2].dlgItemId = 2685;  // the length spin
    slots_[0].dlgItemId = 2221;
    pages_[0] = Page{};
    pages_[0].pageId = 1041;
    pages_[0].controls = input_;
    pages_[0].controlCount = 3;
    pages_[1] = Page{};
    pages_[1].pageId = 1017;
    pages_[1].controls = slots_;
    pages_[1].controlCount = 1;
    pages_[2] = Page{};
    pages_[2].pageId = 1013;
    table_.count = 3;
    table_.pages = pages_;
    // The context's own page table is kept so that TearDown can put it back.
    saved_ = ctx_->pages;
    ctx_->pages = &table_;
  }
  // The original page table returns before the release, because the one in force belongs to the
  // fixture and not to the context. The module table override is cleared after that, so a table
  // installed by one test does not reach the next.
  void TearDown() override {
    ctx_->pages = saved_;
    ReleaseContextEx(ctx_, CTX_RELEASE_DESTROY);
    SetModuleTableOverride(nullptr, 0);
    ContextTest::TearDown();
  }
  // Inches, the fixed custom paper size and the paper size being entered.
  void InchCopyInForce() {
    // The display unit 1, paper size 256 and input type 1 are needed together for the inch copy to
    // count. kWdmDspUnit is set to the same unit so that no unit change is pending.
    SetSettingRaw(ctx_, kQdmDspUnit, 1);
    SetSettingRaw(ctx_, kWdmDspUnit, 1);
    SetSettingRaw(ctx_, kDmPaperSize, 256);
    SetSettingRaw(ctx_, kWdmInputFreeSizeType, 1);
  }
  ULONGLONG Raw(DWORD id) { return GetSettingRaw(ctx_, id, nullptr); }

  PrinterInfoFixture printer_{u"Korv Office"};
  DriverContext *ctx_ = nullptr;
  NumericRecord numbers_[2];
  FeatureNode nodes_[2];
  Control input_[3] = {};
  Control slots_[1] = {};
  Page pages_[3];
  PageTable table_{};
  PageTable *saved_ = nullptr;
};

// The last argument chooses the dimension: 1 asks for length limits, 0 for width limits. Tray 7
// and orientation 3 have no row, and the lookup then returns FALSE instead of falling back to
// another row.
TEST_F(CustomSizeTest, LimitsComeFromTheBuiltInTable) {
  EXPECT_EQ(FindModelFreeSizeLimitTable(ctx_), nullptr) << "no model of this driver has a table of its own";
  SetSettingRaw(ctx_, kQdmDspUnit, 0);
  LONG maximum = 0, minimum = 0;
  ASSERT_TRUE(GetFreeSizeLimits(ctx_, 4, 1, &maximum, &minimum, 1));
  EXPECT_EQ(maximum, 28062);
  EXPECT_EQ(minimum, 6046);
  ASSERT_TRUE(GetFreeSizeLimits(ctx_, 4, 1, &maximum, &minimum, 0));
  EXPECT_EQ(maximum, 20408);
  EXPECT_EQ(minimum, 4724);
  EXPECT_FALSE(GetFreeSizeLimits(ctx_, 7, 1, &maximum, &minimum, 1));
  EXPECT_FALSE(GetFreeSizeLimits(ctx_, 4, 3, &maximum, &minimum, 1));
  // Each limit is a length the unit shows exactly, inside the table's range.
  for (DWORD unit : {0u, 1u}) {
    SetSettingRaw(ctx_, kQdmDspUnit, unit);
    for (DWORD tray : {1u, 2u, 3u, 4u, 256u})
      for (DWORD orientation : {1u, 2u})
        for (DWORD length : {0u, 1u}) {
          ASSERT_TRUE(GetFreeSizeLimits(ctx_, tray, orientation, &maximum, &minimum, length));
          // A limit has to survive being shown and read back, or an edit holding the maximum would
          // drift when it is redisplayed. In inches the display step is a hundredth, 12 stored
          // units, so a limit of 20400 shows as 1700 and returns as 20400.
          EXPECT_EQ(SetLengthFromDisplay(ctx_, 0, GetLengthForDisplay(ctx_, 0, maximum)), maximum) << tray;
          EXPECT_EQ(SetLengthFromDisplay(ctx_, 0, GetLengthForDisplay(ctx_, 0, minimum)), minimum) << tray;
          EXPECT_LT(minimum, maximum);
        }
  }
}

// The spin of page 1017 takes its range from the tray and orientation being edited for the slot.
// 28062 and 6046 are the length limits of tray 4, so control 2221 is treated as a length.
TEST_F(CustomSizeTest, TheSpinOfTheSlotDialogTakesTheSlotsLimits) {
  SetSettingRaw(ctx_, kQdmDspUnit, 0);
  SetSettingRaw(ctx_, kWdmFreeSizeTray, 4);
  SetSettingRaw(ctx_, kWdmFreeSizeOrient, 1);
  ctx_->activePageId = 1017;
  // The range starts as maximum 1 and minimum 2, values no table row gives, so an untouched range
  // can be told from a supplied one.
  SpinRangeEvent range{&slots_[0], 1, 2, 0};
  EXPECT_EQ(OnFreeSizeEvent(ctx_, MODULE_EVENT_SPIN_RANGE, &range, nullptr), 1);
  EXPECT_EQ(range.supplied, 1);
  EXPECT_EQ(range.maximum, 28062);
  EXPECT_EQ(range.minimum, 6046);
  SetSettingRaw(ctx_, kWdmFreeSizeTray, 9);  // no row: the spin keeps its own range
  SpinRangeEvent none{&slots_[0], 1, 2, 0};
  // The event is answered with 1 even when there is no row; the supplied field alone tells the
  // caller whether to use the range.
  EXPECT_EQ(OnFreeSizeEvent(ctx_, MODULE_EVENT_SPIN_RANGE, &none, nullptr), 1);
  EXPECT_EQ(none.supplied, 0);
  EXPECT_EQ(none.maximum, 1);
}

// The copy holds hundredths of an inch, so a typed 8.50 arrives as 850 and is stored unchanged.
// Each event acts on the length or the width according to the control it carries, and later steps
// build on the values left by earlier ones.
TEST_F(CustomSizeTest, TheInchCopyKeepsWhatWasTypedInInches) {
  InchCopyInForce();
  NumberValueEvent typed{&input_[1], 850};
  EXPECT_EQ(OnFreeSizeEvent(ctx_, MODULE_EVENT_NUMBER_TYPED, &typed, nullptr), 1);
  EXPECT_EQ(Raw(kQdmPaperINCHWidth), 850u);
  NumberValueEvent shown{&input_[1], 0};
  // The event's value goes in as 0 and comes back as 850, so here the module writes the number to
  // be shown instead of reading one.
  OnFreeSizeEvent(ctx_, MODULE_EVENT_NUMBER_SHOWN, &shown, nullptr);
  EXPECT_EQ(shown.value, 850);
  NumberValueEvent spun{&input_[2], 1100};
  OnFreeSizeEvent(ctx_, MODULE_EVENT_SPIN_POSITION, &spun, nullptr);
  EXPECT_EQ(Raw(kQdmPaperINCHLength), 1100u);
  // A committed value comes in stored units, unlike the typed one: 13200 divided by 12 is 1100
  // hundredths, the same length the spin has just set.
  NumberValueEvent committed{&input_[0], 13200};  // 11 inches in 1/1200 inch
  OnFreeSizeEvent(ctx_, MODULE_EVENT_NUMBER_COMMITTED, &committed, nullptr);
  EXPECT_EQ(Raw(kQdmPaperINCHLength), 1100u);

  DEVMODEW devmode{};
  ModulePaperGeometry geometry{&devmode, 0};
  EXPECT_EQ(OnFreeSizeEvent(ctx_, MODULE_EVENT_PAPER_GEOMETRY, &geometry, nullptr), 1);
  // A nonzero veto goes with paper fields filled from the inch copy, in tenths of a millimetre:
  // 850 hundredths give 8.5 x 254 = 2159, and 1100 give 11 x 254 = 2794.
  EXPECT_EQ(geometry.veto, 1u);
  EXPECT_EQ(devmode.dmPaperWidth, 2159);
  EXPECT_EQ(devmode.dmPaperLength, 2794);
  devmode.dmPaperWidth = 2100;  // an incoming DEVMODE's size into the copy
  // This event takes the DEVMODE itself, not the geometry record. 2100 tenths of a millimetre are
  // 826.77 hundredths of an inch, and the fraction is dropped, giving 826.
  EXPECT_EQ(OnFreeSizeEvent(ctx_, MODULE_EVENT_DEVMODE_SIZE, &devmode, nullptr), 1);
  EXPECT_EQ(Raw(kQdmPaperINCHWidth), 826u);

  // Millimetres: the copy is left alone, the events still answered.
  SetSettingRaw(ctx_, kQdmDspUnit, 0);
  NumberValueEvent metric{&input_[1], 500};
  EXPECT_EQ(OnFreeSizeEvent(ctx_, MODULE_EVENT_NUMBER_TYPED, &metric, nullptr), 1);
  EXPECT_EQ(Raw(kQdmPaperINCHWidth), 826u);
  NumberValueEvent compare{&input_[1], 0};
  EXPECT_EQ(OnFreeSizeEvent(ctx_, MODULE_EVENT_INCH_TEXT_COMPARE, &compare, nullptr), 1);
  EXPECT_EQ(compare.value, 1) << "the edits compare their inch text in either unit";
}

// A unit change is noticed by comparing kQdmDspUnit, the unit chosen, with kWdmDspUnit, the unit
// last carried over. OK on page 1013 converts the sizes and then makes the two equal. The command
// still returns 0, so it goes on to the other modules.
TEST_F(CustomSizeTest, TheUnitChangeCarriesTheSizeOver) {
  InchCopyInForce();
  SetSettingRaw(ctx_, kWdmDspUnit, 0);  // the dialog switched millimetres to inches
  SetSettingRaw(ctx_, kQdmPaperFreeSizeTray, 4);
  SetSettingRaw(ctx_, kQdmPaperFreeSizeOrient, 1);
  SetSettingRaw(ctx_, kQdmPaperFreeSizeLength, kDefaultLength);
  SetSettingRaw(ctx_, kQdmPaperFreeSizeWidth, 4000);  // 3.33 inches: below the tray's 3.94
  EXPECT_EQ(OnFreeSizeCommand(ctx_, &pages_[2], nullptr, WM_COMMAND, IDOK, 0, nullptr), 0);
  EXPECT_EQ(Raw(kWdmDspUnit), 1u);
  // The length is at its default and is converted without clamping: 5000 lies below 6046, tray 4's
  // smallest metric length, yet the plain converted value is expected.
  EXPECT_EQ(Raw(kQdmPaperINCHLength), static_cast<ULONGLONG>(GetLengthForDisplay(ctx_, 0, kDefaultLength)));
  EXPECT_EQ(Raw(kQdmPaperINCHWidth), 394u) << "through tenths of a millimetre, clamped to the tray";

  // Back to millimetres: the stored size from the inch copy, the default length kept.
  SetSettingRaw(ctx_, kQdmPaperINCHWidth, 850);
  SetSettingRaw(ctx_, kQdmDspUnit, 0);
  OnFreeSizeCommand(ctx_, &pages_[2], nullptr, WM_COMMAND, IDOK, 0, nullptr);
  EXPECT_EQ(Raw(kWdmDspUnit), 0u);
  // 5000 is not a whole number of hundredths of an inch, so converting the rounded inch copy back
  // could miss it. The stored default has to stay as it was.
  EXPECT_EQ(Raw(kQdmPaperFreeSizeLength), static_cast<ULONGLONG>(kDefaultLength));
  EXPECT_EQ(Raw(kQdmPaperFreeSizeWidth), static_cast<ULONGLONG>(SetLengthFromDisplay(ctx_, 0, 2159)));

  // The same unit again: nothing happens.
  SetSettingRaw(ctx_, kQdmPaperFreeSizeWidth, 7777);
  OnFreeSizeCommand(ctx_, &pages_[2], nullptr, WM_COMMAND, IDOK, 0, nullptr);
  EXPECT_EQ(Raw(kQdmPaperFreeSizeWidth), 7777u);
}

// Request 202 swaps a pair only when the length is strictly below the width: 100 by 200 becomes
// 200 by 100, while 200 by 200 stays.
TEST_F(CustomSizeTest, LengthBelowWidthIsSwapped) {
  ctx_->work->freeSizeCurrentSlot = 3;
  const struct {
    DWORD lengthId, widthId;
    ULONGLONG length, width;
    bool captured;
  } cases[] = {
      {kWdmFreeSizeLength, kWdmFreeSizeWidth, 100, 200, true},
      {kWdmFreeSizeLength, kWdmFreeSizeWidth, 200, 200, false},
      {kQdmPaperFreeSizeLength, kQdmPaperFreeSizeWidth, 100, 200, false},
      {kQdmPrintFreeSizeLength, kQdmPrintFreeSizeWidth, 100, 200, false},
  };
  for (const auto &c : cases) {
    // All three pairs are first set to 500 by 500, which needs no swap, so only the pair under
    // test can change.
    for (DWORD id : {kWdmFreeSizeLength, kWdmFreeSizeWidth, kQdmPaperFreeSizeLength, kQdmPaperFreeSizeWidth,
                     kQdmPrintFreeSizeLength, kQdmPrintFreeSizeWidth})
      SetSettingRaw(ctx_, id, 500);
    // -1 marks the slot record as unwritten. Only a swap of the slot's own pair fills record 3;
    // swaps of the paper and print pairs leave it alone.
    ctx_->work->freeSizes[3].length = -1;
    SetSettingRaw(ctx_, c.lengthId, c.length);
    SetSettingRaw(ctx_, c.widthId, c.width);
    EXPECT_EQ(OnFreeSizeRequest(ctx_, 202, nullptr), 1);
    EXPECT_EQ(Raw(c.lengthId), c.width > c.length ? c.width : c.length) << c.lengthId;
    EXPECT_EQ(Raw(c.widthId), c.width > c.length ? c.length : c.width) << c.lengthId;
    EXPECT_EQ(ctx_->work->freeSizes[3].length != -1, c.captured) << c.lengthId << " " << c.length;
  }
  // The inch copy follows while in force.
  InchCopyInForce();
  // The stored paper pair is still 500 by 500 here, so the inch pair is swapped by its own values
  // and not because the stored pair was.
  SetSettingRaw(ctx_, kQdmPaperINCHLength, 850);
  SetSettingRaw(ctx_, kQdmPaperINCHWidth, 1100);
  OnFreeSizeRequest(ctx_, 202, nullptr);
  EXPECT_EQ(Raw(kQdmPaperINCHLength), 1100u);
  EXPECT_EQ(Raw(kQdmPaperINCHWidth), 850u);
}

// The same edits serve two sizes: request 201 binds them to the print size and 200 to the paper
// size. SetUp binds them to the paper size, so 201 is sent first to make the change visible.
// Request 206 is not handled and returns 0.
TEST_F(CustomSizeTest, InputBindingFollowsTheSizeBeingEntered) {
  EXPECT_EQ(OnFreeSizeRequest(ctx_, 201, nullptr), 1);
  EXPECT_EQ(input_[0].item->id, kQdmPrintFreeSizeLength);
  EXPECT_EQ(input_[1].item->id, kQdmPrintFreeSizeWidth);
  EXPECT_EQ(OnFreeSizeRequest(ctx_, 200, nullptr), 1);
  EXPECT_EQ(input_[0].item->id, kQdmPaperFreeSizeLength);
  EXPECT_EQ(input_[2].item->id, kQdmPaperFreeSizeLength) << "the spin too";
  EXPECT_EQ(OnFreeSizeRequest(ctx_, 206, nullptr), 0);
}

// The probe is a plain function pointer without access to the fixture, so its counts live at file
// scope. Events of 70 and above are not counted, which keeps the index inside the array.
int g_probeSeen[70];
int ProbeEvent(DriverContext *, DWORD event, void *, void *) {
  if (event < 70) ++g_probeSeen[event];
  return 0;
}

// A nonzero answer ends the dispatch, so a probe in row 4, right behind the module in row 3, must
// see none of its events. The override is installed before the context is created, because the
// context gets its module table then.
TEST_F(CustomSizeTest, ItsEventsNeverReachTheLaterModules) {
  ExtensionModule table[KORV_MODULE_COUNT] = {};
  for (auto &m : table) m = {0, nullptr, IgnoreModuleRequest, IgnoreModuleCommand, IgnoreModuleEvent};
  table[3].onEvent = OnFreeSizeEvent;
  table[4].onEvent = ProbeEvent;
  SetModuleTableOverride(table, KORV_MODULE_COUNT);
  DriverContext *ctx = CreateContextEx(nullptr, nullptr, nullptr, 4, CTX_MODE_UI, 0, printer_.get(), nullptr);
  ASSERT_NE(ctx, nullptr);
  ASSERT_NE(GiveContextSettingsBlock(ctx), nullptr);
  // Creating the context already sends set-up events through the table, so the counts are cleared
  // only afterwards.
  std::fill(std::begin(g_probeSeen), std::end(g_probeSeen), 0);
  Control none{};
  NumberValueEvent value{&none, 0};
  SpinRangeEvent range{&none, 0, 0, 0};
  PageFeatureEvent transact{nullptr, nullptr};
  DEVMODEW devmode{};
  ModulePaperGeometry geometry{&devmode, 0};
  NumberKeyStepEvent step{&none, 0};
  // The parameter is an untyped pointer, and each event reads it as its own record type. The lines
  // below pair each event with the record it expects; the rest share the number value record.
  for (DWORD event : {38u, 39u, 40u, 41u, 42u, 43u, 44u, 45u, 46u, 47u, 51u, 55u}) {
    void *parameter = &value;
    if (event == 42) parameter = nullptr;
    if (event == 44) parameter = &devmode;
    if (event == 45) parameter = &geometry;
    if (event == 46) parameter = &range;
    if (event == 47) parameter = &transact;
    if (event == 55) parameter = &step;
    NotifyModules(ctx, event, parameter);
    EXPECT_EQ(g_probeSeen[event], 0) << event;
  }
  // Event 48 is the counter-check: it does reach row 4, so the zero counts above come from the
  // module's answers and not from a probe that is never called.
  NotifyModules(ctx, 48, nullptr);
  EXPECT_EQ(g_probeSeen[48], 1) << "other events go on";
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

}  // namespace
