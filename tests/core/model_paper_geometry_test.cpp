// Paper geometry: A4 in both orientations from the page values, the output paper that
// follows a free-size document, the custom-size clamp and the large-paper branch, the
// search of a paper by size, and the reactions to a changed paper.
#include <gtest/gtest.h>

#include <cstring>

#include "driver_description.h"
#include "model/builtin_func.h"
#include "model/model_services.h"
#include "model/paper_geometry.h"
#include "model_test_util.h"
#include "persistence/free_size_slots.h"
#include "settings/devmode_syncs.h"
#include "settings/generated/setting_ids.h"
#include "settings_fixture.h"
#include "core_build_guard.h"

namespace {

// A4 with one portrait page value at 600 dpi, A3 with a size only, the custom size, and an
// output-size feature offering A3 and A4.
const char kModel[] =
    "*OpenUI *QPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
    "*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: \"A3\"\n"
    "*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
    "*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE_INPUT: \"FREE\"\n"
    "*PageMMValue Paper IDS_PAPERSIZE_A3: \"2970 4200\"\n"
    "*PageMMValue Paper IDS_PAPERSIZE_A4: \"2100 2970\"\n"
    "*PageValue Paper IDS_PAPERSIZE_A4: 600 IDC_PRESET_RADIO_PORTRAIT \"118 118 4724 6780 4960 7016\"\n"
    "*PageMMValue Paper IDS_FREESIZE_INPUT: \"2100 2970\"\n"
    "*PageValue Paper IDS_FREESIZE_INPUT: 600 IDC_PRESET_RADIO_PORTRAIT \"100 50 0 0 0 0\"\n"
    "*CloseUI\n"
    "*OpenUI *QPD_IDC_PRESET_CHOICE_PRINTSIZE: PickOne\n"
    "*QPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_A3: \"A3\"\n"
    "*QPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
    "*CloseUI\n";

// Runs the geometry functions on a settings context backed by the small model text above, then
// reads the results back from the settings and from a DEVMODE. Every test starts from one state:
// A4, portrait, 600 dpi both ways. Settings carry input as well as output, so paper and
// orientation must be in place before a call, and stale values are planted where a test has to
// show that something was, or was not, written. Free sizes count 1200 units to the inch, while
// DEVMODE sizes are tenths of a millimetre.
class PaperGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(model_.header(), nullptr);
    ASSERT_TRUE(model_.diagnostics().empty()) << model_.diagnostics().front().reason;
    // A private copy, so that a test can raise a limit in one of its slots without changing the
    // template that other tests start from.
    description_ = *GetTemplateDriverDescription();
    ctx()->description = &description_;
    // The context holds a bare pointer into model_. Members are destroyed in reverse order, so
    // model_ has to stay declared before sc_ to outlive it.
    ctx()->model = reinterpret_cast<const ModelDescription *>(model_.header());
    // The free-size slots count as read: the tests fill them directly.
    ctx()->work->changeClass |= CHANGE_CLASS_FREE_SIZES_LOADED;
    // Both values must equal the 600 of the PageValue lines. At another resolution the page value
    // isn't found and the geometry functions write nothing.
    SetSettingRaw(ctx(), kQdmDstResolutionW, 600);
    SetSettingRaw(ctx(), kQdmDstResolutionH, 600);
    SetSettingRaw(ctx(), kDmOrientation, 1);
    SetSettingRaw(ctx(), kDmPaperSize, 9);
  }
  DriverContext *ctx() { return sc_.ctx(); }
  DWORD Raw(DWORD id) { return static_cast<DWORD>(GetSettingRaw(ctx(), id, nullptr)); }
  // Reads neighbouring setting ids in one go. For a paper group the order is length, width,
  // printable length, printable width and the two offsets, which is not the order of a PageValue
  // line: that one starts with the offsets and gives each width before its length.
  std::vector<DWORD> Range(DWORD first, DWORD count) {
    std::vector<DWORD> out;
    for (DWORD i = 0; i < count; ++i) out.push_back(Raw(first + i));
    return out;
  }
  // Slot n belongs to paper id 384 + n, so slot 3 is paper 387 and slot 6 is paper 390. The slot's
  // orientation is left alone; a test that depends on it sets it after this call.
  void SetSlot(DWORD slot, LONG width, LONG length, WORD source = 0) {
    FreeSizeSlot &s = ctx()->work->freeSizes[slot];
    s.width = width;
    s.length = length;
    s.source = source;
    std::strcpy(s.name, "Banner");
  }

  ParsedModel model_{kModel};
  DriverDescription description_{};
  SettingsContext sc_;
};

// The model has a portrait page value only, so the landscape figures must come from swapping each
// width with its length. The offsets are 118 both ways and don't show the turn.
TEST_F(PaperGeometryTest, A4TakesItsPageValueAndTheTurnedEntryInLandscape) {
  struct Case {
    DWORD orientation;
    std::vector<DWORD> dots;  // settings 40-45
    SHORT length, width;      // dmPaperLength, dmPaperWidth
  };
  const Case cases[] = {{1, {7016, 4960, 6780, 4724, 118, 118}, 2970, 2100},
                        {2, {4960, 7016, 4724, 6780, 118, 118}, 2100, 2970}};
  for (const Case &c : cases) {
    SetSettingRaw(ctx(), kDmOrientation, c.orientation);
    // Starts at 1 so that the 0 expected below proves the call cleared it.
    SetSettingRaw(ctx(), kQdmFuncSelectFreeShortOver, 1);
    DEVMODEW devmode = {};
    // The length bits start set and DM_PAPERSIZE clear. The single equality on dmFields then
    // covers both the bits removed and the bit added.
    devmode.dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
    ResolveDocumentPaperGeometryOriented(9, kDmPaperSize, ctx(), &devmode);
    EXPECT_EQ(Range(kQdmSrcPaperLengthDot, 6), c.dots) << c.orientation;
    EXPECT_EQ(devmode.dmPaperLength, c.length) << c.orientation;
    EXPECT_EQ(devmode.dmPaperWidth, c.width) << c.orientation;
    EXPECT_EQ(devmode.dmFields, static_cast<DWORD>(DM_PAPERSIZE)) << "a standard paper drops the length bits";
    EXPECT_EQ(Raw(kQdmFuncSelectFreeShortOver), 0u);

    // The output paper A4 gives the same dots and its size in 0.1 mm.
    SetSettingRaw(ctx(), kQdmOutPaperSize, 9);
    // No DEVMODE is passed here, so the output size can be read from the settings alone.
    ResolveOutputPaperGeometry(9, kQdmOutPaperSize, ctx(), nullptr);
    EXPECT_EQ(Range(kQdmDstPaperLengthDot, 6), c.dots) << c.orientation;
    EXPECT_EQ(Raw(kQdmDstPaperLengthMM), static_cast<DWORD>(c.length));
    EXPECT_EQ(Raw(kQdmDstPaperWidthMM), static_cast<DWORD>(c.width));
  }
}

// Failure must leave the caller's data as it was: settings keep their old values, the DEVMODE
// gains no field bits, and the area and size structures aren't cleared.
TEST_F(PaperGeometryTest, PapersWithoutAPageValueOrAtAnotherResolutionWriteNothing) {
  // 77 occurs in none of the model's page values, so any write to the six settings would show.
  for (DWORD id = kQdmSrcPaperLengthDot; id <= kQdmSrcYOffset; ++id) SetSettingRaw(ctx(), id, 77);
  DEVMODEW devmode = {};
  ResolveDocumentPaperGeometry(8, kDmPaperSize, ctx(), &devmode);  // A3: a size, no page value
  EXPECT_EQ(Range(kQdmSrcPaperLengthDot, 6), std::vector<DWORD>(6, 77));
  EXPECT_EQ(devmode.dmFields, 0u);
  // Changing the horizontal resolution alone is enough to make the A4 page value unusable,
  // although the vertical one still says 600.
  SetSettingRaw(ctx(), kQdmDstResolutionW, 300);
  PageArea area = {1, 1, 1, 1};
  PaperSize size = {1, 1};
  EXPECT_FALSE(LookupPageValue(ctx(), &area, &size, 41));
  EXPECT_EQ(area.left, 1) << "left as the caller had it";
  // With no model both lookups have to return FALSE. The pointer needs no restoring, as each test
  // gets a fixture of its own.
  ctx()->model = nullptr;
  EXPECT_FALSE(LookupPageValue(ctx(), &area, &size, 41));
  EXPECT_FALSE(GetPaperMmSize(ctx(), &size, 0));
}

// Follows a 6000 x 9000 unit paper through the sums. At 600 dpi it is 3000 x 4500 dots; taking the
// offsets 100 and 50 off both sides leaves 2800 x 4400 printable. In tenths of a millimetre, 6000
// * 254 / 1200 is 1270 and 9000 gives 1905.
TEST_F(PaperGeometryTest, OutputSameAsAFreeSizeDocumentCopiesTheDocumentDots) {
  // A decoy: paper 256 takes its size from the two settings below, so none of this slot's numbers
  // may turn up in the result.
  SetSlot(10, 4724, 6046);
  SetSettingValue(ctx(), kQdmPaperFreeSizeWidth, 6000);
  SetSettingValue(ctx(), kQdmPaperFreeSizeLength, 9000);
  SetSettingRaw(ctx(), kDmPaperSize, 256);
  DEVMODEW devmode = {};
  ResolveDocumentPaperGeometry(256, kDmPaperSize, ctx(), &devmode);
  const std::vector<DWORD> document = {4500, 3000, 4400, 2800, 100, 50};
  EXPECT_EQ(Range(kQdmSrcPaperLengthDot, 6), document);
  EXPECT_EQ(devmode.dmFields, static_cast<DWORD>(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH));
  EXPECT_EQ(devmode.dmPaperWidth, 1270);
  EXPECT_EQ(devmode.dmPaperLength, 1905);
  // 1024 means the same paper as the document. The output call receives just that id and has to
  // learn about the free size from the context.
  SetSettingRaw(ctx(), kQdmOutPaperSize, 1024);
  ResolveOutputPaperGeometry(1024, kQdmOutPaperSize, ctx(), nullptr);
  EXPECT_EQ(Range(kQdmDstPaperLengthDot, 6), document);
}

// The default limit cuts the length to 28062 units, which is 14031 dots or 5940 tenths. With the
// limit at 200000 the slot's 160629 units pass, giving 80314 dots. That is 34000 tenths, more than
// a SHORT can hold, and the DEVMODE then carries zero sizes without their field bits.
TEST_F(PaperGeometryTest, LongFreeSizeIsClampedUnlessTheLimitIsRaised) {
  SetSettingRaw(ctx(), kQdmDspUnit, 0);
  SetSlot(3, 9921, 160629);  // 210 x 3400 mm
  for (int raised = 0; raised < 2; ++raised) {
    // Only the second pass raises the limit, and it stays raised for the width check after the
    // loop.
    if (raised) description_.slot[DD_FREE_MAX_LENGTH].value = 200000;
    DEVMODEW devmode = {};
    devmode.dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
    // A planted value: both passes expect something else, 5940 or 0, so the field must have been
    // written.
    devmode.dmPaperLength = 1;
    ResolveDocumentPaperGeometry(387, kDmPaperSize, ctx(), &devmode);
    EXPECT_EQ(Raw(kWdmSrcFreeSizeLength), 160629u) << "the slot goes to the source settings unclamped";
    if (!raised) {
      EXPECT_EQ(Raw(kQdmFuncSelectFreeShortOver), 0u);
      EXPECT_EQ(Raw(kQdmSrcPaperLengthDot), 28062u / 2) << "5940 mm at 600 dpi";
      EXPECT_EQ(devmode.dmPaperLength, 5940);
      EXPECT_EQ(devmode.dmPaperWidth, 2100);
      EXPECT_EQ(devmode.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH));
    } else {
      EXPECT_EQ(Raw(kQdmFuncSelectFreeShortOver), 1u);
      EXPECT_EQ(Raw(kQdmSrcPaperLengthDot), 160629u / 2);
      EXPECT_EQ(devmode.dmPaperLength, 0);
      EXPECT_EQ(devmode.dmPaperWidth, 0);
      EXPECT_EQ(devmode.dmFields, static_cast<DWORD>(DM_PAPERSIZE));
    }
  }
  // Below the minimum width (1000 display units) the width is raised to it.
  SetSlot(3, 2000, 9921);
  // 2000 units are about 42 mm. The width becomes 4724 units, which is 2362 dots and rounds to
  // 1000 tenths.
  DEVMODEW devmode = {};
  ResolveDocumentPaperGeometry(387, kDmPaperSize, ctx(), &devmode);
  EXPECT_EQ(Raw(kQdmSrcPaperWidthDot), 4724u / 2);
  EXPECT_EQ(devmode.dmPaperWidth, 1000);
}

TEST_F(PaperGeometryTest, FindPaperBySizeTakesTenthsWithATolerance) {
  struct Case {
    LONG width, length;
    BOOL tolerant;
    DWORD paper;
  };
  // With tolerance a size may be 17 tenths over, but 18 over or 10 under fails. Without it a
  // single tenth is too much, yet a turned paper is still found: 2970 x 2100 gives A4. The last
  // row is A4 in whole millimetres and must find nothing.
  const Case cases[] = {{2100, 2970, TRUE, 9}, {2110, 2980, TRUE, 9},  {2117, 2987, TRUE, 9},
                        {2118, 2970, TRUE, 0}, {2090, 2970, TRUE, 0},  {2101, 2970, FALSE, 0},
                        {2970, 2100, FALSE, 9}, {4200, 2970, FALSE, 8}, {210, 297, TRUE, 0}};
  for (const Case &c : cases) {
    EXPECT_EQ(FindPaperBySize(ctx(), c.width, c.length, c.tolerant), c.paper) << c.width << "x" << c.length;
  }
  // The custom size has A4's size too, but it is never the answer; nor a paper the output
  // size refuses.
  PaperCheckTable refuseA4 = {[](DWORD, ULONGLONG raw, DriverContext *) -> DWORD { return raw == 9 ? 0 : 1; },
                              nullptr};
  // The override points at a local table, so it has to be reset before the test returns.
  SetPaperCheckOverride(&refuseA4);
  EXPECT_EQ(FindPaperBySize(ctx(), 2100, 2970, TRUE), 0u);
  SetPaperCheckOverride(nullptr);
}

// The document size follows the orientation, which is why landscape A4 reports 2970 as its width.
// For a fixed print size the figures come from its settings: 1200 units are one inch, or 254
// tenths.
TEST_F(PaperGeometryTest, MmSizesOfDocumentAndOutputPaper) {
  PaperSize size = {};
  SetSettingRaw(ctx(), kDmOrientation, 2);
  ASSERT_TRUE(GetPaperMmSize(ctx(), &size, 0));
  EXPECT_EQ(size.width, 2970);
  EXPECT_EQ(size.length, 2100);
  SetSettingRaw(ctx(), kDmOrientation, 1);
  SetSettingRaw(ctx(), kQdmOutPaperSize, 8);
  ASSERT_TRUE(GetOutputPaperMmSize(ctx(), &size));
  EXPECT_EQ(size.width, 2970);
  EXPECT_EQ(size.length, 4200);
  EXPECT_EQ(Raw(kDmPaperSize), 9u) << "the document paper is put back";
  // The fixed print size gives its own slot's size.
  SetSettingValue(ctx(), kQdmPrintFreeSizeWidth, 1200);
  SetSettingValue(ctx(), kQdmPrintFreeSizeLength, 2400);
  SetSettingRaw(ctx(), kQdmOutPaperSize, 448);
  ASSERT_TRUE(GetOutputPaperMmSize(ctx(), &size));
  EXPECT_EQ(size.width, 254);
  EXPECT_EQ(size.length, 508);
}

// Mode 0 returns the slot's source and leaves the setting alone, mode 1 stores it in
// kDmDefaultSource, and mode 2 is refused with 0. A paper without a slot gives 0 as well.
TEST_F(PaperGeometryTest, FreeSizeSourceIsReadOrSetByMode) {
  SetSlot(6, 4724, 6046, 4);
  EXPECT_EQ(ApplyFreeSizeSlotSource(ctx(), 390, 0), 4u);
  EXPECT_EQ(Raw(kDmDefaultSource), 0u);
  EXPECT_NE(ApplyFreeSizeSlotSource(ctx(), 390, 1), 0u);
  EXPECT_EQ(Raw(kDmDefaultSource), 4u);
  EXPECT_EQ(ApplyFreeSizeSlotSource(ctx(), 390, 2), 0u);
  EXPECT_EQ(ApplyFreeSizeSlotSource(ctx(), 9, 0), 0u);
}

// Reaction 3 follows the document paper and reaction 4 the output paper, both loading into the
// same pair of settings. The slots differ in size so the last one loaded can be told apart.
TEST_F(PaperGeometryTest, ReactionsLoadTheSlotOfTheChangedPaper) {
  SetSlot(6, 5000, 8000);
  SetSlot(2, 3000, 7000);
  SetSettingRaw(ctx(), kDmPaperSize, 390);
  SetSettingRaw(ctx(), kQdmOutPaperSize, 386);
  ReactToSettingChange(ctx(), 3);
  EXPECT_EQ(Raw(kWdmFreeSizeWidth), 5000u);
  EXPECT_EQ(Raw(kWdmFreeSizeLength), 8000u);
  ReactToSettingChange(ctx(), 4);
  EXPECT_EQ(Raw(kWdmFreeSizeWidth), 3000u);
  ReactToSettingChange(ctx(), 2);
  EXPECT_EQ(Raw(kWdmFreeSizeWidth), 3000u) << "other reactions do nothing";
  SetSettingRaw(ctx(), kDmPaperSize, 9);
  ReactToSettingChange(ctx(), 3);
  EXPECT_EQ(Raw(kWdmFreeSizeWidth), 3000u) << "a standard paper has no slot";
}

TEST_F(PaperGeometryTest, PaperReactionComputesBothPapersAndTheirScale) {
  // A4 onto A4: the same size, scale 100 unless a scale is in force.
  SetSettingRaw(ctx(), kQdmOutPaperSize, 1024);
  // A stale scale. It must go back to 100 because kQdmFuncSelectScale is off.
  SetSettingRaw(ctx(), kQdmScaleH, 50);
  ReactToSettingChange(ctx(), 1);
  EXPECT_EQ(Raw(kQdmSrcPaperLengthDot), 7016u);
  EXPECT_EQ(Raw(kQdmDstPaperLengthDot), 7016u);
  EXPECT_EQ(Raw(kDmPaperLength), 2970u);
  EXPECT_EQ(Raw(kQdmScaleH), 100u);
  EXPECT_EQ(Raw(kQdmScaleV), 100u);
  // Scale to fit with a smaller output paper: the smaller of the two ratios.
  SetSettingRaw(ctx(), kQdmFuncSelectScale, 1);
  SetSettingRaw(ctx(), kQdmScaleType, 2);
  // The source is 4960 x 7016 dots. A width of 2480 gives 50 percent and a length of 4000 gives
  // 57, so the width decides; using the larger ratio would push the page past the paper's edge.
  SetSettingRaw(ctx(), kQdmDstPaperWidthDot, 2480);
  SetSettingRaw(ctx(), kQdmOutPaperSize, 11);  // no page value: 47-52 stay as set
  SetSettingRaw(ctx(), kQdmDstPaperLengthDot, 4000);
  ReactToSettingChange(ctx(), 1);
  EXPECT_EQ(GetSettingValue(ctx(), kQdmScaleH, nullptr), 50u) << "2480 / 4960";
}

// Each direction starts from one changed setting and must bring the other three into line. After
// the first half all of them hold 1200, so every 300 in the second half stems from the destination
// width.
TEST_F(PaperGeometryTest, ResolutionSettingsFollowEachOther) {
  SetSettingRaw(ctx(), kDmPrintQuality, 1200);
  SyncResolutionFromPrintQuality(nullptr, ctx());
  EXPECT_EQ(Range(kQdmDstResolutionW, 2), (std::vector<DWORD>{1200, 1200}));
  EXPECT_EQ(Raw(kDmYResolution), 1200u);
  SetSettingRaw(ctx(), kQdmDstResolutionW, 300);
  SyncPrintQualityFromDestResolution(nullptr, ctx());
  EXPECT_EQ(Raw(kQdmDstResolutionH), 300u);
  EXPECT_EQ(Raw(kDmPrintQuality), 300u);
  EXPECT_EQ(Raw(kDmYResolution), 300u);
}

}  // namespace

// The builds agree on the dots of the oriented call but differ elsewhere. The UI build turns the
// current paper's extent, the rendering build turns the fixed print size and the plain call, and
// the settings build leaves dmPaperLength unturned at 2970. Halving 9921 and 14031 units in whole
// numbers gives 4960 and 7015 dots.
TEST_F(PaperGeometryTest, EachBuildTurnsALandscapeFreeSizeItsOwnWay) {
  // A custom size held by the DEVMODE itself (not large), landscape.
  SetSettingRaw(ctx(), kDmOrientation, 2);
  SetSettingRaw(ctx(), kDmFields, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
  SetSettingRaw(ctx(), kDmPaperSize, 256);
  SetSettingRaw(ctx(), kDmPaperWidth, 2100);
  SetSettingRaw(ctx(), kDmPaperLength, 2970);
  // Slot 3 (paper 387): 210 x 297 mm, its own orientation landscape.
  SetSlot(3, 9921, 14031);
  ctx()->work->freeSizes[3].orientation = 2;
  struct Case {
    DWORD build;
    LONG extentWidth, extentLength;  // ComputePaperExtent, the current paper
    LONG slotWidth, slotLength;      // ComputePaperExtent, free-size id 448
    DWORD plainLengthDot;            // qdmSrcPaperLengthDot, not oriented
    DWORD orientedLengthDot;         // qdmSrcPaperLengthDot, oriented
    SHORT orientedDmLength;          // dmPaperLength, oriented
  } cases[] = {
      {CORE_BUILD_UI, 2970, 2100, 2100, 2970, 7015, 4960, 2100},
      {CORE_BUILD_SETTINGS_API, 2100, 2970, 2100, 2970, 7015, 4960, 2970},
      {CORE_BUILD_RENDERING, 2100, 2970, 2970, 2100, 4960, 4960, 2100},
  };
  for (const Case &c : cases) {
    // Scoped to one pass, so each build's row is computed under that build alone.
    CoreBuildGuard guard(c.build);
    PaperSize size = {};
    ASSERT_TRUE(ComputePaperExtent(ctx(), &size, 256, TRUE));
    EXPECT_EQ(size.width, c.extentWidth) << c.build;
    EXPECT_EQ(size.length, c.extentLength) << c.build;
    // The fixed print size, its orientation word landscape.
    SetSettingValue(ctx(), kQdmPrintFreeSizeWidth, 9921);
    SetSettingValue(ctx(), kQdmPrintFreeSizeLength, 14031);
    SetSettingRaw(ctx(), kQdmPrintFreeSizeLength + 2, 2);
    ASSERT_TRUE(ComputePaperExtent(ctx(), &size, 448, FALSE));
    EXPECT_EQ(size.width, c.slotWidth) << c.build;
    EXPECT_EQ(size.length, c.slotLength) << c.build;

    DEVMODEW devmode = {};
    devmode.dmOrientation = 2;
    ResolveDocumentPaperGeometry(387, kDmPaperSize, ctx(), &devmode);
    EXPECT_EQ(Raw(kQdmSrcPaperLengthDot), c.plainLengthDot) << c.build;
    // Cleared so that neither the plain call's sizes nor its landscape word can feed the oriented
    // result.
    devmode = DEVMODEW{};
    ResolveDocumentPaperGeometryOriented(387, kDmPaperSize, ctx(), &devmode);
    EXPECT_EQ(Raw(kQdmSrcPaperLengthDot), c.orientedLengthDot) << c.build;
    EXPECT_EQ(devmode.dmPaperLength, c.orientedDmLength) << c.build;
  }
}

// Tells a copy from a recalculation by planting an offset that the model doesn't contain. The
// rendering build brings over the planted 1; the others work A4 out again and get 118.
TEST_F(PaperGeometryTest, TheRenderingLibrarysSameAsDocumentCopiesWhateverThePaper) {
  DEVMODEW devmode = {};
  ResolveDocumentPaperGeometry(9, kDmPaperSize, ctx(), &devmode);
  const std::vector<DWORD> a4 = {7016, 4960, 6780, 4724, 118, 118};
  ASSERT_EQ(Range(kQdmSrcPaperLengthDot, 6), a4);
  for (const CoreBuildName &b : kCoreBuilds) {
    CoreBuildGuard guard(b.build);
    // Zeroed on every pass, otherwise the previous build's result could satisfy the check.
    for (DWORD i = 0; i < 6; ++i) SetSettingRaw(ctx(), kQdmDstPaperLengthDot + i, 0);
    // Settings 40-45 changed behind the document paper: only a copy brings them over.
    SetSettingRaw(ctx(), kQdmSrcXOffset, 1);
    ResolveOutputPaperGeometry(1024, kQdmOutPaperSize, ctx(), nullptr);
    EXPECT_EQ(Raw(kQdmDstXOffset), b.build == CORE_BUILD_RENDERING ? 1u : 118u) << b.name;
    SetSettingRaw(ctx(), kQdmSrcXOffset, 118);
  }
}

// Covers the sources of the current size in turn: the model's value for A4, the print-size
// settings for 448, and the model again for A3 although the large-paper setting is still on. A
// paper missing from the model returns FALSE.
TEST_F(PaperGeometryTest, TheCurrentPaperSizeIsTheFreeSizeOrThePageMmValue) {
  PaperSize size = {};
  ASSERT_TRUE(GetCurrentPaperMmSize(ctx(), &size));
  EXPECT_EQ(size.width, 2100);
  EXPECT_EQ(size.length, 2970);
  SetSettingRaw(ctx(), kDmPaperSize, 448);
  SetSettingValue(ctx(), kQdmPrintFreeSizeWidth, 1200);
  SetSettingValue(ctx(), kQdmPrintFreeSizeLength, 2400);
  SetSettingRaw(ctx(), kDmFields, 0);
  SetSettingRaw(ctx(), kQdmFuncSelectFreeShortOver, 1);
  ASSERT_TRUE(GetCurrentPaperMmSize(ctx(), &size));
  EXPECT_EQ(size.width, 254);
  EXPECT_EQ(size.length, 508);
  SetSettingRaw(ctx(), kDmPaperSize, 8);  // A3: its PageMMValue
  ASSERT_TRUE(GetCurrentPaperMmSize(ctx(), &size));
  EXPECT_EQ(size.length, 4200);
  SetSettingRaw(ctx(), kDmPaperSize, 1);  // a paper the model lacks
  EXPECT_FALSE(GetCurrentPaperMmSize(ctx(), &size));
}
