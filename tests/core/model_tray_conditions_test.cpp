// Sheet orientation and tray paper conditions: the sheet after N-up and booklet layout,
// which tray holds the output paper (automatic selection, locks, the manual feed by
// machine, the free-size matching machines), the feed flags of the job's source and the
// extra-sheet trays.
#include <gtest/gtest.h>

#include <vector>

#include "condition_bench.h"
#include "model/sheet_conditions.h"
#include "model/tray_conditions.h"
#include "settings/generated/setting_ids.h"

using korvtest::ConditionBench;
using korvtest::Raw;

// An N-up type and a booklet type can each turn the sheet, and a turn flips the orientation
// instead of forcing landscape. N-up type 2 makes a portrait sheet landscape (1) and a landscape
// sheet portrait (0). With N-up 19 and duplex type 17 together, only 17 turns the sheet, so
// portrait gives 1.
TEST(SheetCondition, LandscapeAfterNupAndBooklet) {
  struct Case {
    // Orientation is 1 for portrait and 2 for landscape, as in DEVMODE. An N-up type has no effect
    // while N-up is off: {1, 0, 2, 0, 0, 0} stays portrait.
    DWORD orientation, nupOn, nupType, duplexOn, duplexType;
    DWORD want;
  } cases[] = {
      {1, 1, 2, 0, 0, 1},   {1, 1, 19, 0, 0, 0},  {1, 1, 130, 0, 0, 1}, {1, 0, 0, 1, 17, 1}, {2, 0, 0, 0, 0, 1},
      {1, 0, 0, 0, 0, 0},   {1, 1, 1, 0, 0, 1},   {1, 1, 18, 0, 0, 1},  {1, 1, 128, 0, 0, 0}, {1, 1, 129, 0, 0, 1},
      {1, 1, 160, 0, 0, 0}, {1, 1, 161, 0, 0, 1}, {1, 1, 164, 0, 0, 1}, {1, 1, 165, 0, 0, 0}, {2, 1, 2, 0, 0, 0},
      {1, 0, 2, 0, 0, 0},   {1, 0, 0, 1, 16, 0},  {2, 0, 0, 1, 17, 0},  {1, 1, 19, 1, 17, 1},
      {1, 1, 0x10002, 0, 0, 1},  // the N-up kind is a 16-bit value
  };
  for (const Case &c : cases) {
    ConditionBench b;
    b.Set({{kDmOrientation, c.orientation}, {kQdmFuncSelectNup, c.nupOn}, {kQdmNUPType, c.nupType},
           {kQdmFuncSelectDuplex, c.duplexOn}, {kQdmDuplexType, c.duplexType}});
    EXPECT_EQ(b.Value(819), c.want) << c.orientation << " " << c.nupOn << "/" << c.nupType << " " << c.duplexOn << "/"
                                    << c.duplexType;
    // The condition number and the direct function must give the same answer, so both are held to
    // one expected value.
    EXPECT_EQ(IsSheetLandscapeAfterLayout(b.ctx()), c.want);
  }
}

// A tray matches when its paper code equals the output paper, or when the machine has a free-size
// rule that pairs the two codes. Output 384 with tray code 449 gives 1 for tray 1 on 165 but 0 on
// 93. A tray set to 256 does not match output 384 even on 165.
TEST(TrayCondition, WhichTrayHoldsTheOutputPaper) {
  struct Case {
    const char *what;
    // The machine also decides which setting stands behind tray 5 and whether the manual feed
    // needs an installed tray. With paper 9 in the LCT alone, condition 830 is 0 on 93 and 1 on
    // 165.
    DWORD machine;
    std::vector<Raw> settings;
    // The id picks the question: 820 is automatic selection, 821 to 824 are trays 1 to 4, 825 is
    // the LCT and 826 the manual feed. Only automatic selection asks whether the LCT is installed:
    // with paper 9 there and no option set, 825 is 1 but 820 is 0.
    DWORD id, want;
  } cases[] = {
      {"free size against free-size tray, no rule", 93, {{kQdmOutPaperSize, 384}, {kQdmTray1Paper, 449}}, 821, 0},
      {"free size against free-size tray, 165", 165, {{kQdmOutPaperSize, 384}, {kQdmTray1Paper, 449}}, 821, 1},
      {"free-size rule on 162", 162, {{kQdmOutPaperSize, 256}, {kQdmTray2Paper, 390}}, 822, 1},
      {"a tray holds no document free size", 165, {{kQdmOutPaperSize, 384}, {kQdmTray1Paper, 256}}, 821, 0},
      {"automatic selection never matches free sizes", 165, {{kQdmOutPaperSize, 384}, {kQdmTray1Paper, 449}}, 820, 0},
      {"tray 5 has no free-size rule", 165, {{kQdmOutPaperSize, 384}, {kQdmTray26PaperLCT1, 449}}, 830, 0},
      {"tray 2 is source 3", 93, {{kQdmOutPaperSize, 9}, {kQdmTray2Paper, 9}}, 822, 1},
      {"tray 3 is source 2", 93, {{kQdmOutPaperSize, 9}, {kQdmTray3Paper, 9}}, 823, 1},
      {"tray 3 not tray 2", 93, {{kQdmOutPaperSize, 9}, {kQdmTray3Paper, 9}}, 822, 0},
      {"tray 4", 93, {{kQdmOutPaperSize, 8}, {kQdmTray4Paper, 8}}, 824, 1},
      {"829 is tray 4", 93, {{kQdmOutPaperSize, 8}, {kQdmTray4Paper, 8}}, 829, 1},
      {"large-capacity tray", 93, {{kQdmOutPaperSize, 9}, {kQdmTray26PaperLCT1, 9}}, 825, 1},
      {"tray 5 on 93", 93, {{kQdmOutPaperSize, 9}, {kQdmTray5Paper, 9}}, 830, 1},
      {"tray 5 on 93 is not the LCT", 93, {{kQdmOutPaperSize, 9}, {kQdmTray26PaperLCT1, 9}}, 830, 0},
      {"tray 5 on 165 is the LCT", 165, {{kQdmOutPaperSize, 9}, {kQdmTray26PaperLCT1, 9}}, 830, 1},
      {"tray 6", 93, {{kQdmOutPaperSize, 9}, {kQdmTray6Paper, 9}}, 832, 1},
      {"tray 7", 93, {{kQdmOutPaperSize, 9}, {kQdmTray7Paper, 9}}, 833, 1},
      {"tray 7 holds another paper", 93, {{kQdmOutPaperSize, 9}, {kQdmTray7Paper, 8}}, 833, 0},
      {"output 1024 is the document paper", 93, {{kQdmOutPaperSize, 1024}, {kDmPaperSize, 11}, {kQdmTray1Paper, 11}}, 821, 1},
      // Automatic selection.
      {"auto: unlocked tray 2", 93, {{kQdmOutPaperSize, 9}, {kQdmTray2Paper, 9}}, 820, 1},
      {"auto: locked tray 2", 93, {{kQdmOutPaperSize, 9}, {kQdmTray2Paper, 9}, {kQdmTrayLock1, 1}}, 820, 0},
      {"auto: LCT not installed", 93, {{kQdmOutPaperSize, 9}, {kQdmTray26PaperLCT1, 9}}, 820, 0},
      {"auto: LCT installed", 93, {{kQdmOutPaperSize, 9}, {kQdmTray26PaperLCT1, 9}, {kQdmSourceOptionTypeLCT1, 1}}, 820, 1},
      {"auto: LCT locked", 93,
       {{kQdmOutPaperSize, 9}, {kQdmTray26PaperLCT1, 9}, {kQdmSourceOptionTypeLCT1, 1}, {kQdmTrayLock25, 1}}, 820, 0},
      {"auto: multi-purpose tray installed", 93, {{kQdmOutPaperSize, 9}, {kQdmTray29PaperMulti, 9}, {kQdmSourceOptionTypeMulti, 1}}, 820, 1},
      {"auto: manual tray on a fixed-manual machine", 143, {{kQdmOutPaperSize, 9}, {kQdmTray28PaperManual, 9}}, 820, 1},
      {"auto: manual tray locked", 143, {{kQdmOutPaperSize, 9}, {kQdmTray28PaperManual, 9}, {kQdmTrayLock27, 1}}, 820, 0},
      {"auto: manual tray not installed", 93, {{kQdmOutPaperSize, 9}, {kQdmTray28PaperManual, 9}}, 820, 0},
      {"auto: tray 5 lock on 93", 93, {{kQdmOutPaperSize, 9}, {kQdmTray5Paper, 9}, {kQdmTrayLock4, 1}}, 820, 0},
      // The manual feed.
      {"manual: neither tray installed", 93, {{kQdmOutPaperSize, 9}, {kQdmTray28PaperManual, 9}, {kQdmTray29PaperMulti, 9}}, 826, 0},
      {"manual: manual tray installed", 93, {{kQdmOutPaperSize, 9}, {kQdmTray28PaperManual, 9}, {kQdmSourceOptionTypeManual, 1}}, 826, 1},
      {"manual: multi-purpose tray", 93, {{kQdmOutPaperSize, 9}, {kQdmTray29PaperMulti, 9}, {kQdmSourceOptionTypeMulti, 1}}, 826, 1},
      {"manual: the manual tray wins over multi", 93,
       {{kQdmOutPaperSize, 9}, {kQdmTray29PaperMulti, 9}, {kQdmSourceOptionTypeMulti, 1}, {kQdmSourceOptionTypeManual, 1}}, 826, 0},
      {"manual: fixed-manual machine", 172, {{kQdmOutPaperSize, 9}, {kQdmTray28PaperManual, 9}}, 826, 1},
      {"manual: 165 free size", 165, {{kQdmOutPaperSize, 448}, {kQdmTray28PaperManual, 449}}, 826, 1},
      {"manual: 165 always the manual tray", 165, {{kQdmOutPaperSize, 9}, {kQdmTray29PaperMulti, 9}, {kQdmSourceOptionTypeMulti, 1}}, 826, 0},
  };
  for (const Case &c : cases) {
    ConditionBench b(c.machine);
    // Lock and orientation settings count from 0 while paper settings count from 1, so
    // kQdmTray2Paper goes with kQdmTrayLock1 and kQdmTray26PaperLCT1 with kQdmTrayLock25. A row
    // using the same number for both would lock the next tray.
    for (const Raw &r : c.settings) b.Set({r});
    // On 93 the manual feed asks an installed manual tray first and does not fall through: with
    // both options installed and paper 9 only in the multi-purpose tray, 826 is 0.
    EXPECT_EQ(b.Value(c.id), c.want) << c.what;
  }
}

// GetTrayPaperInfo answers in bits, 1 for the paper found in portrait and 2 for landscape. Under
// automatic selection, A4 portrait in tray 1 and landscape in tray 2 give 1 | 2 = 3, and locking
// tray 2 leaves 1.
TEST(TrayCondition, FeedFlagsOfTheJobSource) {
  struct Case {
    const char *what;
    DWORD machine;
    std::vector<Raw> settings;
    // The paper is passed as an argument and may be a free-size code. Whether it matches tray code
    // 449 depends on machine and source together: 162 accepts 385 in tray 1 but refuses 256 in the
    // manual tray, where 165 accepts it.
    LONG paper;
    DWORD want;
  } cases[] = {
      {"auto: portrait in tray 1, landscape in tray 2", 93,
       {{kDmDefaultSource, 7}, {kQdmTray1Paper, 9}, {kQdmTray2Paper, 9}, {kQdmTrayOrient1, 1}}, 9, 3},
      {"auto: the locked landscape tray does not count", 93,
       {{kDmDefaultSource, 7}, {kQdmTray1Paper, 9}, {kQdmTray2Paper, 9}, {kQdmTrayOrient1, 1}, {kQdmTrayLock1, 1}}, 9, 1},
      {"tray 1 landscape", 93, {{kDmDefaultSource, 1}, {kQdmTray1Paper, 9}, {kQdmTrayOrient0, 1}}, 9, 2},
      {"tray 1 holds another paper", 93, {{kDmDefaultSource, 1}, {kQdmTray1Paper, 8}}, 9, 0},
      {"tray 1 free size on 162", 162, {{kDmDefaultSource, 1}, {kQdmTray1Paper, 449}}, 385, 1},
      {"tray 1 free size on 93", 93, {{kDmDefaultSource, 1}, {kQdmTray1Paper, 449}}, 385, 0},
      {"LCT", 93, {{kDmDefaultSource, 11}, {kQdmTray26PaperLCT1, 9}, {kQdmTrayOrient25, 1}}, 9, 2},
      {"manual on 93 without trays", 93, {{kDmDefaultSource, 4}, {kQdmTray28PaperManual, 9}}, 9, 0},
      {"manual: multi-purpose tray", 93,
       {{kDmDefaultSource, 4}, {kQdmSourceOptionTypeMulti, 1}, {kQdmTray29PaperMulti, 9}, {kQdmTrayOrient28, 1}}, 9, 2},
      {"manual on 165 free size", 165, {{kDmDefaultSource, 4}, {kQdmTray28PaperManual, 449}}, 256, 1},
      {"manual on 162 has no free-size rule", 162,
       {{kDmDefaultSource, 4}, {kQdmSourceOptionTypeManual, 1}, {kQdmTray28PaperManual, 449}}, 256, 0},
      {"external tray feeds nothing", 93, {{kDmDefaultSource, 286}, {kQdmTray30PaperExt1, 9}}, 9, 0},
  };
  for (const Case &c : cases) {
    ConditionBench b(c.machine);
    for (const Raw &r : c.settings) b.Set({r});
    EXPECT_EQ(GetTrayPaperInfo(b.ctx(), c.paper), c.want) << c.what;
  }
}

// This lookup reports what a source holds without comparing it to a paper, so external tray 286
// gives paper 9 and orientation 1 although its feed flags are 0. Automatic selection (7) has no
// single tray to report and gives -1 for both.
TEST(TrayCondition, TrayPaperAndOrientationBySource) {
  struct Case {
    DWORD machine, source;
    std::vector<Raw> settings;
    LONG paper, orientation;
  } cases[] = {
      {93, 286, {{kQdmTray30PaperExt1, 9}, {kQdmTrayOrient29, 1}}, 9, 1},
      {93, 261, {{kQdmTray5Paper, 8}, {kQdmTray26PaperLCT1, 9}}, 8, 0},
      {150, 261, {{kQdmTray5Paper, 8}, {kQdmTray26PaperLCT1, 9}}, 8, 0},
      {165, 261, {{kQdmTray5Paper, 8}, {kQdmTray26PaperLCT1, 9}}, 9, 0},
      {93, 4, {{kQdmTray28PaperManual, 9}}, -1, -1},
      {149, 4, {{kQdmTray28PaperManual, 9}}, 9, 0},
      {93, 4, {{kQdmSourceOptionTypeMulti, 1}, {kQdmTray29PaperMulti, 13}, {kQdmTrayOrient28, 1}}, 13, 1},
      {93, 7, {{kQdmTray1Paper, 9}}, -1, -1},
      {93, 5, {}, -1, -1},
  };
  for (const Case &c : cases) {
    ConditionBench b(c.machine);
    for (const Raw &r : c.settings) b.Set({r});
    // Both outputs start at 0, so an expected -1 can only come from a write by the call.
    LONG paper = 0, orientation = 0;
    GetTrayPaperAndOrientation(b.ctx(), c.source, &paper, &orientation);
    EXPECT_EQ(paper, c.paper) << c.machine << " " << c.source;
    EXPECT_EQ(orientation, c.orientation) << c.machine << " " << c.source;
  }
}

// For some machines the driver type decides too: 145 searches with type 1 but not type 0, and 148
// with type 1 but not type 2. The extra-sheet conditions depend on this split when the job uses
// automatic selection.
TEST(TrayCondition, MachinesThatSearchTheTraysThemselves) {
  struct Case {
    DWORD machine, driverType, want;
  } cases[] = {{93, 0, 1},  {142, 0, 1}, {190, 0, 1}, {146, 0, 1}, {145, 0, 0}, {145, 1, 1},
               {148, 1, 1}, {148, 2, 0}, {143, 0, 0}, {147, 1, 0}, {138, 0, 0}, {165, 0, 1}};
  for (const Case &c : cases) {
    ConditionBench b(c.machine, c.driverType);
    EXPECT_EQ(IsAutoTraySearchModel(b.ctx()), c.want) << c.machine << " " << c.driverType;
  }
}

// The condition is 1 when the extra sheet's tray holds the job's paper in an orientation the job
// itself feeds. A cover from tray 2 loaded with A4 landscape gives 0, because tray 1 feeds the job
// in portrait.
TEST(TrayCondition, ExtraSheetTraysHoldTheJobPaperInItsOrientation) {
  // The job feeds A4 portrait from tray 1 unless a case says otherwise.
  const std::vector<Raw> job = {{kDmDefaultSource, 1}, {kQdmTray1Paper, 9}};
  struct Case {
    const char *what;
    DWORD machine, driverType;
    std::vector<Raw> settings;
    // Conditions 836 to 840 follow the cover, inserted sheets, back cover, chapters and reverse
    // cover. Their tray settings hold source codes, not tray numbers: 3 is tray 2 and 2 is tray 3.
    DWORD id, want;
  } cases[] = {
      {"cover from tray 2 with A4 portrait", 93, 0, {{kQdmCoverInputTray, 3}, {kQdmTray2Paper, 9}}, 836, 1},
      {"cover tray loaded landscape", 93, 0, {{kQdmCoverInputTray, 3}, {kQdmTray2Paper, 9}, {kQdmTrayOrient1, 1}}, 836, 0},
      {"cover tray holds another paper", 93, 0, {{kQdmCoverInputTray, 3}, {kQdmTray2Paper, 8}}, 836, 0},
      {"cover from automatic selection", 93, 0, {{kQdmCoverInputTray, 7}, {kQdmTray2Paper, 9}}, 836, 0},
      {"inserted sheets", 93, 0, {{kQdmMPInputTray, 2}, {kQdmTray3Paper, 9}}, 837, 1},
      {"back cover", 93, 0, {{kQdmBackCoverInputTray, 256}, {kQdmTray4Paper, 9}}, 838, 1},
      {"chapters", 93, 0, {{kWdmChapterTray, 263}, {kQdmTray7Paper, 9}}, 839, 1},
      {"reverse cover", 93, 0, {{kQdmReverseCoverInputTray, 262}, {kQdmTray6Paper, 9}}, 840, 1},
      {"reverse cover tray empty", 93, 0, {{kQdmReverseCoverInputTray, 262}}, 840, 0},
      // The tray's own paper is looked for where the job takes its paper: under automatic
      // selection every candidate on a searching machine, tray 1 elsewhere.
      {"auto job, searching machine", 93, 0,
       {{kDmDefaultSource, 7}, {kQdmTray1Paper, 8}, {kQdmCoverInputTray, 3}, {kQdmTray2Paper, 9}}, 836, 1},
      {"auto job, machine without search", 143, 0,
       {{kDmDefaultSource, 7}, {kQdmTray1Paper, 8}, {kQdmCoverInputTray, 3}, {kQdmTray2Paper, 9}}, 836, 0},
      {"auto job, 145 of driver type 1 searches", 145, 1,
       {{kDmDefaultSource, 7}, {kQdmTray1Paper, 8}, {kQdmCoverInputTray, 3}, {kQdmTray2Paper, 9}}, 836, 1},
      {"auto job, tray 1 on a machine without search", 143, 0,
       {{kDmDefaultSource, 7}, {kQdmCoverInputTray, 3}, {kQdmTray2Paper, 9}, {kQdmTray1Paper, 9}}, 836, 1},
  };
  for (const Case &c : cases) {
    ConditionBench b(c.machine, c.driverType);
    for (const Raw &r : job) b.Set({r});
    // The case settings must follow the job's so that they replace them. In the first automatic
    // row, source 7 replaces 1 and tray 1 paper 8 replaces 9, which leaves the A4 sheets in tray
    // 2.
    for (const Raw &r : c.settings) b.Set({r});
    EXPECT_EQ(b.Value(c.id), c.want) << c.what;
  }
}
