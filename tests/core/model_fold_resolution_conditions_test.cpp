// Fold, locked-default and resolution conditions: fold kinds and edges by qdmMachineID,
// the manual feed in use, the locked defaults, the dot limits with load sharing, scaling
// and posters, the tint block, the resolution lock and the re-entry of condition 835.
#include <gtest/gtest.h>

#include <vector>

#include "condition_bench.h"
#include "model/condition_paper_seams.h"
#include "model/feature_lookup.h"
#include "model/fold_conditions.h"
#include "model/resolution_conditions.h"
#include "model_builder.h"
#include "settings/generated/setting_ids.h"

using korvtest::ConditionBench;
using korvtest::Raw;

namespace {

struct Case {
  const char *what;
  std::vector<Raw> settings;
  // id is the condition to evaluate and want its exact value; these conditions answer 0 or 1.
  DWORD id, want;
};

void RunCases(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    ConditionBench b;
    // Settings go in one call at a time in list order, so a later entry for the same setting
    // replaces an earlier one. The cases rely on this: Fold sets orientation 1, and
    // kLandscapeSheet joined behind it turns it into 2. A new bench per case keeps settings from
    // leaking into the next.
    for (const Raw &r : c.settings) b.Set({r});
    EXPECT_EQ(b.Value(c.id), c.want) << c.what << " (" << c.id << ")";
  }
}

// The first list is taken by value because it is extended and returned; the caller's list stays as
// it was. Order matters, since the entries of b are applied last and win.
std::vector<Raw> Join(std::vector<Raw> a, const std::vector<Raw> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Model 144, output paper p on a portrait page, fed from tray 2.
std::vector<Raw> Fold(DWORD machine, DWORD paper) {
  // The model is a parameter, and 144 is just the one used most. Source 3 is tray 2, so the job
  // itself is not on the manual feed; cases that need the manual feed append source 4, which then
  // replaces this entry.
  return {{kQdmMachineID, machine}, {kQdmOutPaperSize, paper}, {kDmOrientation, 1}, {kDmDefaultSource, 3}};
}
// To be joined after Fold, never before it: Fold carries its own orientation of 1 and would undo
// this one.
const std::vector<Raw> kLandscapeSheet = {{kDmOrientation, 2}};

}  // namespace

// Conditions 842, 843 and 844 tell whether the output paper is of fold kind 1, 2 or 3 on the
// model, while 845 and 846 tell whether a fold at the right/left or at the bottom edge is
// possible. The kind depends on both paper and model: A3 is kind 1 on 144 and has no kind on 93.
TEST(FoldCondition, KindsAndEdgesByTheModelSetting) {
  // A kind alone does not allow an edge; a tray that counts as a fold source must also hold
  // fitting paper. This entry loads A3 in tray 1, and the case without it expects 0 for the same
  // paper.
  const std::vector<Raw> a3InTray1 = {{kQdmTray1Paper, 8}};
  // Tray papers are numbered from 1 and tray orientations from 0, so kQdmTrayOrient0 belongs to
  // tray 1 and kQdmTrayOrient2 to tray 3. The manual feed is source 4. For covers, back covers and
  // chapters it blocks the fold only while their function is switched on: cover tray 4 with covers
  // off still gives 1 for the bottom edge, with covers on it gives 0.
  RunCases({
      {"A3 is kind 1 on 144", Fold(144, 8), 842, 1},
      {"A3 is not kind 2", Fold(144, 8), 843, 0},
      {"A3 on 93 has no kind", Fold(93, 8), 842, 0},
      {"A4 is kind 2 on 158", Fold(158, 9), 843, 1},
      {"A5 is kind 3 on 186", Fold(186, 11), 844, 1},
      {"512 is kind 1 on 162", Fold(162, 512), 842, 1},
      {"512 is not kind 3 on 162", Fold(162, 512), 844, 0},
      {"512 has no kind on 144", Fold(144, 512), 842, 0},
      {"free size 390 is kind 3", Fold(144, 390), 844, 1},
      // Edges: kind 1 folds only along the sheet.
      {"A3, portrait sheet: no right/left edge", Join(Fold(144, 8), a3InTray1), 845, 0},
      {"A3, portrait sheet: bottom edge", Join(Fold(144, 8), a3InTray1), 846, 1},
      {"A3 loaded landscape", Join(Fold(144, 8), {{kQdmTray1Paper, 8}, {kQdmTrayOrient0, 1}}), 846, 0},
      {"no fold source holds A3", Fold(144, 8), 846, 0},
      {"93: every edge 0", Join(Fold(93, 8), a3InTray1), 846, 0},
      {"93: right/left 0", Join(Join(Fold(93, 8), a3InTray1), kLandscapeSheet), 845, 0},
      {"cover from the manual feed", Join(Fold(144, 8), {{kQdmTray1Paper, 8}, {kQdmCoverInputTray, 4}, {kQdmFuncSelectCover, 1}}), 846, 0},
      {"cover from the manual feed, right/left", Join(Join(Fold(144, 8), a3InTray1), Join(kLandscapeSheet, {{kQdmCoverInputTray, 4}, {kQdmFuncSelectCover, 1}})), 845, 0},
      {"cover tray 4 with covers off", Join(Fold(144, 8), {{kQdmTray1Paper, 8}, {kQdmCoverInputTray, 4}}), 846, 1},
      {"job from the manual feed", Join(Fold(144, 8), {{kQdmTray1Paper, 8}, {kDmDefaultSource, 4}}), 846, 0},
      {"chapters from the manual feed", Join(Fold(144, 8), {{kQdmTray1Paper, 8}, {kQdmFuncSelectChapter, 1}, {kWdmChapterUseTray7, 4}}), 846, 0},
      {"chapter tray 4 with chapters off", Join(Fold(144, 8), {{kQdmTray1Paper, 8}, {kWdmChapterTray, 4}}), 846, 1},
      {"back cover from the manual feed", Join(Fold(144, 8), {{kQdmTray1Paper, 8}, {kQdmBackCoverInputTray, 4}, {kQdmFuncSelectBack, 1}}), 846, 0},
      // Kind 2 on a landscape sheet: along it the paper itself, across it any kind-1 paper.
      {"A4, landscape sheet, A4 portrait in tray 2", Join(Join(Fold(144, 9), kLandscapeSheet), {{kQdmTray2Paper, 9}}), 845, 1},
      {"A4, landscape sheet, no A4", Join(Fold(144, 9), kLandscapeSheet), 845, 0},
      {"A4, landscape sheet, B4 portrait in tray 3", Join(Join(Fold(144, 9), kLandscapeSheet), {{kQdmTray3Paper, 12}}), 846, 1},
      {"A4, landscape sheet, B4 landscape", Join(Join(Fold(144, 9), kLandscapeSheet), {{kQdmTray3Paper, 12}, {kQdmTrayOrient2, 1}}), 846, 0},
      // Kind 3: any kind-1 paper, else any kind-2 paper.
      {"A5 with A4 in tray 4", Join(Fold(144, 11), {{kQdmTray4Paper, 9}}), 845, 1},
      {"A5 with A3 in tray 7", Join(Fold(144, 11), {{kQdmTray7Paper, 8}}), 846, 1},
      {"A5 with nothing foldable", Join(Fold(144, 11), {{kQdmTray1Paper, 11}}), 846, 0},
      // The fold sources by model: 144 takes trays 5 to 7, the others the large-capacity tray.
      {"144: tray 5", Join(Fold(144, 8), {{kQdmTray5Paper, 8}}), 846, 1},
      {"144: not the LCT", Join(Fold(144, 8), {{kQdmTray26PaperLCT1, 8}}), 846, 0},
      {"158: the LCT", Join(Fold(158, 8), {{kQdmTray26PaperLCT1, 8}}), 846, 1},
      {"158: not tray 5", Join(Fold(158, 8), {{kQdmTray5Paper, 8}}), 846, 0},
  });
}

TEST(LockedDefaultCondition, ALockedDefaultSwitchesTheFunctionOn) {
  // Two blocks are involved: defaultValue goes into the default settings and current into the live
  // ones. In these cases the live value has no say. Locked with default 1 and current 0 gives 1
  // for condition 871, while locked with default 0 and current 1 gives 0.
  struct LockCase {
    DWORD locked, defaultValue, current, id, want;
  } cases[] = {
      {1, 1, 0, 871, 1}, {0, 1, 0, 871, 0}, {1, 0, 1, 871, 0}, {1, 1, 0, 870, 0}, {0, 0, 1, 870, 0},
  };
  for (const LockCase &c : cases) {
    ConditionBench b;
    b.Set({{kQdmLock000InfoBitDefault, c.locked}, {kQdmFuncSelectTonerSave, c.current}});
    // Set reaches the live settings, so the default has to be written into its own block directly.
    // Without this step the lock would have no default to bring into force.
    WriteItemValueInBlock(b.settings().defaults(), b.settings().item(kQdmFuncSelectTonerSave), c.defaultValue);
    EXPECT_EQ(b.Value(c.id), c.want) << c.locked << " " << c.defaultValue << " " << c.current << " " << c.id;
  }
  ConditionBench b;
  b.Set({{kQdmLock000InfoBitDefault, 1}});
  // Condition 870 follows copy protection, not toner saving, which is why the toner cases above
  // expect 0 for it even when locked with default 1.
  WriteItemValueInBlock(b.settings().defaults(), b.settings().item(kQdmFuncSelectCopyProtect), 1);
  EXPECT_EQ(b.Value(870), 1u);
  // A locked default of 3 copies is not zero, yet it must not count as a function that is switched
  // on; a mere test for a nonzero default would answer 1 here.
  WriteItemValueInBlock(b.settings().defaults(), b.settings().item(kDmCopies), 3);
  EXPECT_EQ(IsLockedDefaultFunctionOn(b.ctx(), kDmCopies), 0u) << "only the function switches";
  EXPECT_EQ(b.Value(841), 0u) << "the fit list is empty";
}

TEST(ResolutionCondition, DotLimitsWithoutALock) {
  // dmFields without the paper length and width: the recompute leaves the page as set.
  const auto at = [](DWORD dpi) { return std::vector<Raw>{{kDmPrintQuality, dpi}, {kQdmDstResolutionW, dpi}, {kDmPaperSize, 9}}; };
  // The limits apply at 1200 dpi; at 600 even a page of 90000 dots passes. With load share 3 the
  // longest side allowed is 30708 dots, with load share 0 it is 32124. Cases come in pairs on both
  // sides of a limit, so an off-by-one shows: 30708 gives 0 and 30709 gives 600.
  struct DotCase {
    const char *what;
    std::vector<Raw> settings;
    // 0 means that the resolution can stay, any other value is the resolution to fall back to.
    WORD want;
  } cases[] = {
      {"600 dpi, any page", Join(at(600), {{kQdmDstPaperWidthDot, 90000}, {kQdmDstPaperLengthDot, 90000}, {kQdmLoadShare, 3}}), 0},
      {"1200, load share 3, width 30709", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmDstPaperWidthDot, 30709}}), 600},
      {"1200, load share 3, width 30708", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmDstPaperWidthDot, 30708}}), 0},
      {"1200, load share 3, length 30709", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmDstPaperLengthDot, 30709}}), 600},
      {"load share 0x103 reads its low byte", Join(at(1200), {{kQdmLoadShare, 0x103}, {kQdmDstPaperWidthDot, 30709}}), 600},
      {"load share 0, 32124 square", Join(at(1200), {{kQdmOutPaperSize, 9}, {kQdmDstPaperWidthDot, 32124}, {kQdmDstPaperLengthDot, 32124}}), 0},
      {"load share 0, 32125", Join(at(1200), {{kQdmOutPaperSize, 9}, {kQdmDstPaperWidthDot, 32125}, {kQdmDstPaperLengthDot, 32124}}), 600},
      {"load share 2, source ignored", Join(at(1200), {{kQdmLoadShare, 2}, {kQdmOutPaperSize, 9}, {kQdmSrcPaperWidthDot, 40000}}), 0},
      {"output 1024 checks the source", Join(at(1200), {{kQdmOutPaperSize, 1024}, {kQdmSrcPaperLengthDot, 32125}}), 600},
      {"output 1024 ignores the destination", Join(at(1200), {{kQdmOutPaperSize, 1024}, {kQdmDstPaperLengthDot, 32125}}), 0},
      {"poster 2 sheets on 20000 x 30000", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmFuncSelectNup, 1}, {kQdmNUPPOSTKind, 9},
                                                             {kQdmNUPType, 32769}, {kQdmSrcPaperWidthDot, 20000}, {kQdmSrcPaperLengthDot, 30000}}), 600},
      {"poster 2 sheets on 15000 x 30000", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmFuncSelectNup, 1}, {kQdmNUPPOSTKind, 9},
                                                             {kQdmNUPType, 32769}, {kQdmSrcPaperWidthDot, 15000}, {kQdmSrcPaperLengthDot, 30000}}), 0},
      {"poster square doubles the length", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmFuncSelectNup, 1}, {kQdmNUPPOSTKind, 9},
                                                              {kQdmNUPType, 32769}, {kQdmSrcPaperWidthDot, 16000}, {kQdmSrcPaperLengthDot, 16000}}), 600},
      {"poster of 3 on 10000 x 11000", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmFuncSelectNup, 1}, {kQdmNUPPOSTKind, 9},
                                                          {kQdmNUPType, 32771}, {kQdmSrcPaperWidthDot, 10000}, {kQdmSrcPaperLengthDot, 11000}}), 600},
      {"not a poster kind", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmFuncSelectNup, 1}, {kQdmNUPPOSTKind, 8},
                                              {kQdmNUPType, 32771}, {kQdmSrcPaperWidthDot, 10000}, {kQdmSrcPaperLengthDot, 11000}}), 0},
      {"scale 150 on a 21000-dot source", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmFuncSelectScale, 1}, {kQdmScaleType, 1},
                                                             {kQdmScaleH, 150}, {kQdmScaleV, 100}, {kQdmSrcPaperWidthDot, 21000}}), 600},
      {"scale 146 on a 21000-dot source", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmFuncSelectScale, 1}, {kQdmScaleType, 1},
                                                             {kQdmScaleH, 146}, {kQdmSrcPaperWidthDot, 21000}}), 0},
      {"scale by its own vertical factor", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmFuncSelectScale, 1}, {kQdmScaleType, 3},
                                                              {kQdmScaleH, 100}, {kQdmScaleV, 150}, {kQdmSrcPaperLengthDot, 21000}}), 600},
      {"fit scaling keeps the size", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmFuncSelectScale, 1}, {kQdmScaleType, 2},
                                                        {kQdmScaleH, 150}, {kQdmSrcPaperWidthDot, 21000}}), 0},
      // Products beyond 32 bits: 70000 dots at 32767 % would wrap negative in signed 32 bits;
      // 131077 dots at 32767 % (2^32 + 32763, then / 100) and a poster of 16384 on 262145
      // dots (2^32 + 16384) would wrap to a small page in unsigned 32 bits.
      {"a huge scaled source", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmFuncSelectScale, 1}, {kQdmScaleType, 1},
                                                  {kQdmScaleH, 32767}, {kQdmSrcPaperWidthDot, 70000}, {kQdmSrcPaperLengthDot, 90}}), 600},
      {"a scaled source past 2^32", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmFuncSelectScale, 1}, {kQdmScaleType, 1},
                                                       {kQdmScaleH, 32767}, {kQdmSrcPaperWidthDot, 131077}, {kQdmSrcPaperLengthDot, 90}}), 600},
      {"a huge poster", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmFuncSelectNup, 1}, {kQdmNUPPOSTKind, 9}, {kQdmNUPType, 32768 + 32767},
                                           {kQdmSrcPaperWidthDot, 70000}, {kQdmSrcPaperLengthDot, 70000}}), 600},
      {"a poster past 2^32", Join(at(1200), {{kQdmLoadShare, 3}, {kQdmFuncSelectNup, 1}, {kQdmNUPPOSTKind, 9}, {kQdmNUPType, 32768 + 16384},
                                                {kQdmSrcPaperWidthDot, 262145}, {kQdmSrcPaperLengthDot, 262145}}), 600},
  };
  // Scaling and posters multiply the source size before the limit is checked. 21000 dots at 150 %
  // are 31500 and too many for load share 3, while at 146 % they are 30660 and fit. Type 32769
  // splits a page over two sheets: 15000 x 30000 becomes 30000 x 30000 and passes, 20000 x 30000
  // becomes 40000 wide and does not. Type 32771 multiplies both sides by 3, so 10000 x 11000 fails
  // by its length of 33000.
  for (const DotCase &c : cases) {
    ConditionBench b;
    for (const Raw &r : c.settings) b.Set({r});
    EXPECT_EQ(GetResolutionOverLimit(b.ctx(), 1), c.want) << c.what;
    // Condition 835 is the same question turned round: 1 says that the resolution is allowed, so
    // it must be 1 exactly where the limit check answers 0.
    EXPECT_EQ(b.Value(835), c.want == 0 ? 1u : 0u) << c.what;
    // With neither a lock nor a tint block set, the required change is the bare limit result, so
    // all three ways of asking have to agree.
    EXPECT_EQ(GetRequiredResolutionChange(b.ctx(), 0), c.want) << c.what;
  }
}

TEST(ResolutionCondition, TintBlockAndResolutionLock) {
  {
    ConditionBench b;  // feature bit 8 is built in
    // The two resolutions differ from each other and from 600, so a write to either of them would
    // be seen below. The page is not too large here; the 600 comes from the tint block alone.
    b.Set({{kQdmFunc2SelectTintBlockUI, 1}, {kDmPrintQuality, 200}, {kQdmDstResolutionW, 300}});
    EXPECT_EQ(GetRequiredResolutionChange(b.ctx(), 0), 600u);
    EXPECT_EQ(b.Get(kDmPrintQuality), 200u);
    EXPECT_EQ(b.Get(kQdmDstResolutionW), 300u) << "no setting is touched";
    EXPECT_EQ(GetRequiredResolutionChange(b.ctx(), 1), 0u) << "the tint block rule is for dmPrintQuality";
  }
  const std::vector<Raw> locked = {{kQdmLock000InfoBitResolution, 1}};
  // mode is the locked choice, not a dpi value: 3 stands for 600, 4 for 1200. which selects the
  // resolution asked about, 0 for dmPrintQuality and 1 for the destination. The call returns a
  // resolution and also writes the locked one into the settings, so both want and qualityAfter are
  // checked.
  struct LockCase {
    const char *what;
    DWORD mode, quality, dstWidth, which, decreaseOnly;
    WORD want;
    ULONGLONG qualityAfter;
  } cases[] = {
      {"locked to 600, quality 1200", 3, 1200, 1200, 0, 0, 0, 600},
      {"locked to 1200, page too large, 835's form", 4, 1200, 1200, 1, 1, 600, 1200},
      {"locked to 1200, page too large", 4, 1200, 1200, 0, 0, 600, 1200},
      {"locked to 1200 from 600: the fallback is the old value", 4, 600, 600, 0, 0, 0, 1200},
      {"locked to 1200 from 600, only a decrease", 4, 600, 600, 1, 1, 0, 1200},
      {"locked to 600 from 1200 on the destination", 3, 1200, 1200, 1, 0, 0, 600},
      {"a mode the table lacks", 99, 1200, 1200, 0, 0, 600, 1200},
  };
  // Trace for mode 4 from 600: the lock raises the quality to 1200, the page is then too large,
  // the fallback would be 600, and since that is the value the job started with, the answer is 0.
  // From 1200 the same fallback is a real change and 600 is returned. Mode 3 ends at 600 dpi,
  // where the dot limits do not apply. Mode 99 has no resolution, so the quality stays at 1200 and
  // only the limit decides.
  for (const LockCase &c : cases) {
    ConditionBench b;
    // The page is 40000 dots wide under load share 3, over the limit of 30708, so every case that
    // ends at 1200 dpi is too large and the differences come from the lock alone.
    b.Set({{kQdmLock000InfoBitResolution, 1}, {kQdmLockDstResolutionBoth, c.mode}, {kDmPrintQuality, c.quality},
           {kQdmDstResolutionW, c.dstWidth}, {kQdmLoadShare, 3}, {kQdmDstPaperWidthDot, 40000}});
    EXPECT_EQ(GetEffectiveResolution(b.ctx(), c.which, c.decreaseOnly), c.want) << c.what;
    EXPECT_EQ(b.Get(kDmPrintQuality), c.qualityAfter) << c.what;
  }
  {
    // As the DEVMODE checks ask: the lock itself sets dmPrintQuality, nothing is left to write.
    ConditionBench merge;
    merge.Set({{kQdmLock000InfoBitResolution, 1}, {kQdmLockDstResolutionBoth, 3}, {kDmPrintQuality, 1200}});
    EXPECT_EQ(GetRequiredResolutionChange(merge.ctx(), 0), 0u);
    EXPECT_EQ(merge.Get(kDmPrintQuality), 600u);
    EXPECT_EQ(merge.Get(kQdmDstResolutionW), 600u) << "the resolution settings follow";
  }
  ConditionBench b;
  // The lock to 1200 does not excuse the page from its dot limit: the condition has to refuse it
  // just as it does without a lock.
  b.Set({{kQdmLock000InfoBitResolution, 1}, {kQdmLockDstResolutionBoth, 4}, {kDmPrintQuality, 1200},
         {kQdmDstResolutionW, 1200}, {kQdmLoadShare, 3}, {kQdmDstPaperWidthDot, 40000}});
  EXPECT_EQ(b.Value(835), 0u) << "locked to 1200 and the page too large";
  ConditionBench tint;
  // Mode 6 locks to 200, but the tint block comes first: 600 is returned and the quality keeps its
  // 300, so the locked value was not written on this path.
  tint.Set({{kQdmLock000InfoBitResolution, 1}, {kQdmLockDstResolutionBoth, 6}, {kQdmFunc2SelectTintBlockUI, 1},
            {kDmPrintQuality, 300}});
  EXPECT_EQ(GetRequiredResolutionChange(tint.ctx(), 0), 600u) << "locked to 200 with the tint block";
  EXPECT_EQ(tint.Get(kDmPrintQuality), 300u);
}

namespace {

// A geometry recompute that checks the selected paper against its disable Judge, as the
// paper geometry does; it counts how often it ran.
const FeatureNode *g_paperNode = nullptr;
// Counts the runs of the hook. It is global, like the node pointer, because the hook is a plain
// function and cannot carry state of its own.
int g_recomputes = 0;
void CheckPaperOnRecompute(DriverContext *ctx, DWORD) {
  ++g_recomputes;
  // The check evaluates the Judge of paper 9, which reads condition 835 and so leads back to where
  // the recompute was started. The cap of 50 ends the chain if the re-entry guard stops working:
  // the test then fails on the count instead of running out of stack.
  if (g_recomputes < 50) IsOptionDisabled(g_paperNode, 9, ctx);
}

}  // namespace

TEST(ResolutionCondition, ARuleOnTheSelectedPaperThatReadsTheConditionDoesNotRecurse) {
  korvtest::ModelBuilder builder;
  FeatureNode *paper = builder.Node(1, static_cast<WORD>(kDmPaperSize), FEATURE_TYPE_PICK_ONE);
  builder.Options(paper, {9});
  ExclusiveRow *row = builder.Row(paper);
  // The Judge reads condition 835 and negates it, so the paper is disabled when the resolution is
  // not allowed. That closes the circle: 835 recomputes the geometry, the geometry checks the
  // paper, and the paper asks for 835.
  builder.Item(row, 9, builder.Judge({korvtest::S(835), korvtest::Op(JUDGE_OP_NOT), korvtest::End()}));
  g_paperNode = paper;
  ConditionPaperSeamTable seams{};
  // Only the geometry recompute is replaced; the braces set every other entry of the table to
  // null.
  seams.resolveOutputPaperGeometry = CheckPaperOnRecompute;
  SetConditionPaperSeamOverride(&seams);
  // These are the last width that passes and the first that fails at 1200 dpi with load share 3,
  // so the guard is shown to leave both answers correct.
  for (DWORD width : {30708u, 30709u}) {
    ConditionBench b;
    b.ctx()->model = builder.model();
    b.Set({{kDmPaperSize, 9}, {kDmPrintQuality, 1200}, {kQdmDstResolutionW, 1200}, {kQdmLoadShare, 3},
           {kQdmDstPaperWidthDot, width}});
    // Reset after the settings are in place, so only recomputes caused by the read below are
    // counted.
    g_recomputes = 0;
    EXPECT_EQ(b.Value(835), width <= 30708 ? 1u : 0u) << width;
    EXPECT_EQ(g_recomputes, 1) << "the nested read answers without computing";
    // The busy mark has to be down again once the outer read ends. If it stayed up, the next read
    // would be taken for a nested one and answer without computing.
    EXPECT_EQ(b.settings().work()->resolutionCheckBusy, 0u);
    g_recomputes = 0;
    EXPECT_EQ(GetRequiredResolutionChange(b.ctx(), 0), width <= 30708 ? 0u : 600u) << width;
    EXPECT_EQ(g_recomputes, 2) << "the check's own 835 computes once, its nested read not";
  }
  // The override is not tied to this test's objects, so it has to be taken back here; a later test
  // in the same process would otherwise run the counting hook with this test's node.
  SetConditionPaperSeamOverride(nullptr);
}
