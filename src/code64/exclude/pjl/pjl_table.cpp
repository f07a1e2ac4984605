// Generated from the driver's table listings; do not edit by hand.
// The PJL option table (48 rows), its 23 value lists, the alias, required, forced-feed and
// booklet constants, and the watermark line table.
#include "pjl/pjl_table.h"

#include "settings/generated/setting_ids.h"

using namespace korv_setting_ids;

namespace {

const ConditionListEntry kList0[] = {{nullptr, 0, kQdmFuncSelectSort, 0, 1, 0}};
const ConditionListEntry kList1[] = {{&kList1[1], 0, kQdmOutputOptionTypeHDD, 0, 1, 0}, {nullptr, 0, kQdmPrinterMemory, 0, 256, 0}};
const ConditionListEntry kList2[] = {{nullptr, 0, kQdmOutputOptionTypeFin2000, 0, 1, 0}};
const ConditionListEntry kList3[] = {{nullptr, 0, kQdmFuncSelectSort, 0, 0, 0}};
const ConditionListEntry kList4[] = {{nullptr, 0, kQdmOutputOptionTypeUpperBin, 0, 1, 0}};
const ConditionListEntry kList5[] = {{nullptr, 0, kQdmOutputOptionTypeOutside, 0, 1, 0}};
const ConditionListEntry kList6[] = {{nullptr, 0, kQdmSourceOptionTypeManual, 0, 1, 0}};
const ConditionListEntry kList7[] = {{nullptr, 0, kQdmSourceOptionTypeDuplex, 0, 1, 0}};
const ConditionListEntry kList8[] = {{nullptr, 0, kQdmFuncSelectStaple, 0, 1, 0}};
const ConditionListEntry kList9[] = {{nullptr, 0, kQdmFuncSelectStaple, 0, 0, 0}};
const ConditionListEntry kList10[] = {{nullptr, 0, kQdmFuncSelectPunch, 0, 1, 0}};
const ConditionListEntry kList11[] = {{nullptr, 0, kQdmFuncSelectPunch, 0, 0, 0}};
const ConditionListEntry kList12[] = {{nullptr, 0, kQdmLogCodeUse, 0, 1, 0}};
const ConditionListEntry kList13[] = {{nullptr, 0, kQdmFuncSelectScale, 0, 1, 0}};
const ConditionListEntry kList14[] = {{nullptr, 0, kQdmFuncSelectScale, 0, 0, 0}};
const ConditionListEntry kList15[] = {{nullptr, 0, kQdmFuncSelectDuplex, 0, 1, 0}};
const ConditionListEntry kList16[] = {{&kList16[1], 1, kQdmNUPPOSTKind, 0, 1, 0}, {nullptr, 0, kQdmFuncSelectNup, 0, 1, 0}};
const ConditionListEntry kList17[] = {{&kList17[1], 1, kQdmNUPPOSTKind, 0, 2, 0}, {nullptr, 0, kQdmFuncSelectNup, 0, 1, 0}};
const ConditionListEntry kList18[] = {{&kList18[1], 1, kQdmNUPPOSTKind, 0, 3, 0}, {nullptr, 0, kQdmFuncSelectNup, 0, 1, 0}};
const ConditionListEntry kList19[] = {{&kList19[1], 1, kQdmNUPPOSTKind, 0, 4, 0}, {nullptr, 0, kQdmFuncSelectNup, 0, 1, 0}};
const ConditionListEntry kList20[] = {{nullptr, 0, kQdmFuncSelectNup, 0, 0, 0}};
const ConditionListEntry kList21[] = {{nullptr, 0, kQdmFuncSelectNup, 0, 1, 0}};
const ConditionListEntry kList22[] = {{&kList22[1], 1, kQdmBalanceMacro, 0, 17, 0}, {nullptr, 0, kQdmUseUserMacro, 0, 0, 0}};
const ConditionListEntry kList23[] = {{nullptr, 0, kQdmFuncSelectDuplex, 0, 0, 0}};
const PjlValueRow kCollateRows[] = {
    {0x0, 1, "SORT", kList0, kList1},
    {0x0, 6, "ROTATEALL", kList0, kList1},
    {0x0, 4, "SHIFT", kList0, kList2},
    {0x1, 0, "OFF", kList3, nullptr},
};
const PjlValueList kCollate = {4, kCollateRows};
const PjlValueRow kOutputBinRows[] = {
    {0x0, 2, "UPPER", nullptr, nullptr},
    {0x0, 13, "INNER", nullptr, kList4},
    {0x0, 4, "LOWER", nullptr, kList5},
    {0x10, 31, "FINISHERPROOF", nullptr, kList2},
    {0x10, 32, "FINISHERSHIFT", nullptr, kList2},
    {0x10, 0, "UPPER", nullptr, nullptr},
};
const PjlValueList kOutputBin = {6, kOutputBinRows};
const PjlValueRow kTrayRows[] = {
    {0x0, 7, "ALL", nullptr, nullptr},
    {0x0, 1, "TRAY1", nullptr, nullptr},
    {0x0, 3, "TRAY2", nullptr, nullptr},
    {0x0, 2, "TRAY3", nullptr, nullptr},
    {0x0, 256, "TRAY4", nullptr, nullptr},
    {0x0, 261, "TRAY5", nullptr, nullptr},
    {0x0, 4, "MANUAL", nullptr, kList6},
};
const PjlValueList kTray = {7, kTrayRows};
const PjlValueRow kDuplexRows[] = {
    {0x0, 1, "ON", nullptr, kList7},
    {0x0, 0, "OFF", nullptr, nullptr},
};
const PjlValueList kDuplex = {2, kDuplexRows};
const PjlValueRow kStapleRows[] = {
    {0x0, 34, "LEFTTOPSLANT", kList8, kList2},
    {0x0, 33, "RIGHTTOPSLANT", kList8, kList2},
    {0x0, 65, "TOP2", kList8, kList2},
    {0x0, 67, "LEFT2", kList8, kList2},
    {0x0, 66, "RIGHT2", kList8, kList2},
    {0x0, 50, "LEFTTOP", kList8, kList2},
    {0x0, 49, "RIGHTTOP", kList8, kList2},
    {0x1, 0, "OFF", kList9, nullptr},
};
const PjlValueList kStaple = {8, kStapleRows};
const PjlValueRow kPunchRows[] = {
    {0x0, 1, "TOP", kList10, kList2},
    {0x0, 2, "RIGHT", kList10, kList2},
    {0x0, 3, "LEFT", kList10, kList2},
    {0x1, 0, "OFF", kList11, nullptr},
};
const PjlValueList kPunch = {4, kPunchRows};
const PjlValueRow kTrayPaperARows[] = {
    {0x0, 0, "NONE", nullptr, nullptr},
    {0x0, 8, "A3", nullptr, nullptr},
    {0x0, 9, "A4", nullptr, nullptr},
    {0x0, 11, "A5", nullptr, nullptr},
    {0x0, 12, "JISB4", nullptr, nullptr},
    {0x0, 13, "JISB5", nullptr, nullptr},
    {0x0, 1, "LETTER", nullptr, nullptr},
    {0x0, 5, "LEGAL", nullptr, nullptr},
    {0x0, 6, "HALFLETTER", nullptr, nullptr},
    {0x0, 3, "LEDGER", nullptr, nullptr},
};
const PjlValueList kTrayPaperA = {10, kTrayPaperARows};
const PjlValueRow kTrayPaperBRows[] = {
    {0x0, 0, "NONE", nullptr, nullptr},
    {0x0, 66, "A2", nullptr, nullptr},
    {0x0, 8, "A3", nullptr, nullptr},
    {0x0, 9, "A4", nullptr, nullptr},
    {0x0, 269, "JISB3", nullptr, nullptr},
    {0x0, 12, "JISB4", nullptr, nullptr},
    {0x0, 13, "JISB5", nullptr, nullptr},
    {0x0, 1, "LETTER", nullptr, nullptr},
    {0x0, 5, "LEGAL", nullptr, nullptr},
    {0x0, 3, "LEDGER", nullptr, nullptr},
    {0x0, 518, "ANSIC", nullptr, nullptr},
};
const PjlValueList kTrayPaperB = {11, kTrayPaperBRows};
const PjlValueRow kManualPaperRows[] = {
    {0x0, 0, "NONE", nullptr, nullptr},
    {0x0, 66, "A2", nullptr, nullptr},
    {0x0, 8, "A3", nullptr, nullptr},
    {0x0, 9, "A4", nullptr, nullptr},
    {0x0, 11, "A5", nullptr, nullptr},
    {0x0, 70, "A6", nullptr, nullptr},
    {0x0, 43, "JPOST", nullptr, nullptr},
    {0x0, 82, "JPOSTD", nullptr, nullptr},
    {0x0, 269, "JISB3", nullptr, nullptr},
    {0x0, 12, "JISB4", nullptr, nullptr},
    {0x0, 13, "JISB5", nullptr, nullptr},
    {0x0, 88, "JISB6", nullptr, nullptr},
    {0x0, 1, "LETTER", nullptr, nullptr},
    {0x0, 5, "LEGAL", nullptr, nullptr},
    {0x0, 6, "HALFLETTER", nullptr, nullptr},
    {0x0, 3, "LEDGER", nullptr, nullptr},
    {0x0, 518, "ANSIC", nullptr, nullptr},
    {0x0, 256, "CUSTOM", nullptr, nullptr},
};
const PjlValueList kManualPaper = {18, kManualPaperRows};
const PjlValueRow kTrayOrientationRows[] = {
    {0x0, 0, "PORTRAIT", nullptr, nullptr},
    {0x0, 1, "LANDSCAPE", nullptr, nullptr},
};
const PjlValueList kTrayOrientation = {2, kTrayOrientationRows};
const PjlValueRow kMediaRows[] = {
    {0x0, 300, "PLAINORRECYCLED", nullptr, nullptr},
    {0x0, 301, "AUTO", nullptr, nullptr},
    {0x0, 1, "PLAIN", nullptr, nullptr},
    {0x0, 260, "RECYCLED", nullptr, nullptr},
    {0x0, 264, "COLOR", nullptr, nullptr},
    {0x0, 258, "SPECIAL", nullptr, nullptr},
    {0x0, 265, "LETTERHEAD", nullptr, nullptr},
    {0x0, 262, "LABELS", nullptr, kList6},
    {0x0, 2, "TRANSPARENCY", nullptr, kList6},
    {0x0, 257, "THICK", nullptr, kList6},
    {0x0, 263, "TRANSLUCENT", nullptr, nullptr},
    {0x0, 271, "THIN", nullptr, nullptr},
    {0x0, 294, "FILM", nullptr, nullptr},
};
const PjlValueList kMedia = {13, kMediaRows};
const PjlValueRow kPageSizeRows[] = {
    {0x0, 267, "A0", nullptr, nullptr},
    {0x0, 268, "A1", nullptr, nullptr},
    {0x0, 66, "A2", nullptr, nullptr},
    {0x0, 8, "A3", nullptr, nullptr},
    {0x0, 9, "A4", nullptr, nullptr},
    {0x0, 11, "A5", nullptr, nullptr},
    {0x0, 70, "A6", nullptr, nullptr},
    {0x0, 43, "JPOST", nullptr, nullptr},
    {0x0, 82, "JPOSTD", nullptr, nullptr},
    {0x0, 270, "JISB1", nullptr, nullptr},
    {0x0, 271, "JISB2", nullptr, nullptr},
    {0x0, 269, "JISB3", nullptr, nullptr},
    {0x0, 12, "JISB4", nullptr, nullptr},
    {0x0, 13, "JISB5", nullptr, nullptr},
    {0x0, 88, "JISB6", nullptr, nullptr},
    {0x0, 1, "LETTER", nullptr, nullptr},
    {0x0, 5, "LEGAL", nullptr, nullptr},
    {0x0, 6, "HALFLETTER", nullptr, nullptr},
    {0x0, 3, "LEDGER", nullptr, nullptr},
    {0x0, 518, "ANSIC", nullptr, nullptr},
    {0x0, 256, "CUSTOM", nullptr, nullptr},
};
const PjlValueList kPageSize = {21, kPageSizeRows};
const PjlValueRow kPageLayoutRows[] = {
    {0x0, 1, "PORTRAIT", nullptr, nullptr},
    {0x0, 2, "LANDSCAPE", nullptr, nullptr},
};
const PjlValueList kPageLayout = {2, kPageLayoutRows};
const PjlValueRow kOutputPaperRows[] = {
    {0x0, 1024, "SAME", nullptr, nullptr},
    {0x0, 66, "A2", nullptr, nullptr},
    {0x0, 8, "A3", nullptr, nullptr},
    {0x0, 9, "A4", nullptr, nullptr},
    {0x0, 11, "A5", nullptr, nullptr},
    {0x0, 70, "A6", nullptr, kList6},
    {0x0, 43, "JPOST", nullptr, kList6},
    {0x0, 82, "JPOSTD", nullptr, kList6},
    {0x0, 269, "JISB3", nullptr, nullptr},
    {0x0, 12, "JISB4", nullptr, nullptr},
    {0x0, 13, "JISB5", nullptr, nullptr},
    {0x0, 88, "JISB6", nullptr, kList6},
    {0x0, 1, "LETTER", nullptr, nullptr},
    {0x0, 5, "LEGAL", nullptr, nullptr},
    {0x0, 6, "HALFLETTER", nullptr, nullptr},
    {0x0, 3, "LEDGER", nullptr, nullptr},
    {0x0, 518, "ANSIC", nullptr, nullptr},
    {0x0, 448, "CUSTOM", nullptr, kList6},
    {0x10, 384, "CUSTOM", nullptr, kList6},
    {0x10, 385, "CUSTOM", nullptr, kList6},
    {0x10, 386, "CUSTOM", nullptr, kList6},
    {0x10, 387, "CUSTOM", nullptr, kList6},
    {0x10, 388, "CUSTOM", nullptr, kList6},
    {0x10, 389, "CUSTOM", nullptr, kList6},
    {0x10, 390, "CUSTOM", nullptr, kList6},
    {0x10, 391, "CUSTOM", nullptr, kList6},
    {0x10, 392, "CUSTOM", nullptr, kList6},
    {0x10, 393, "CUSTOM", nullptr, kList6},
};
const PjlValueList kOutputPaper = {28, kOutputPaperRows};
const PjlValueRow kScaleTypeRows[] = {
    {0x0, 2, "PAPERDEFSCALE", kList13, nullptr},
    {0x0, 1, "PAPERSCALE", kList13, nullptr},
    {0x1, 0, "OFF", kList14, nullptr},
};
const PjlValueList kScaleType = {3, kScaleTypeRows};
const PjlValueRow kBindingRows[] = {
    {0x0, 3, "LEFT", nullptr, kList15},
    {0x0, 2, "RIGHT", nullptr, kList15},
    {0x0, 1, "TOP", nullptr, kList15},
    {0x10, 19, "LEFT", nullptr, kList15},
    {0x10, 18, "RIGHT", nullptr, kList15},
    {0x10, 17, "TOP", nullptr, kList15},
    {0x10, 22, "LEFT", nullptr, kList15},
    {0x10, 21, "RIGHT", nullptr, kList15},
    {0x10, 20, "TOP", nullptr, kList15},
};
const PjlValueList kBinding = {9, kBindingRows};
const PjlValueRow kNupRows[] = {
    {0x0, 1, "2IN1P1", kList16, nullptr},
    {0x0, 2, "2IN1P2", kList16, nullptr},
    {0x10, 3, "2IN1P1", kList16, nullptr},
    {0x0, 33, "4IN1P1", kList17, nullptr},
    {0x0, 37, "4IN1P2", kList17, nullptr},
    {0x0, 34, "4IN1P3", kList17, nullptr},
    {0x0, 38, "4IN1P4", kList17, nullptr},
    {0x0, 65, "9IN1P1", kList18, nullptr},
    {0x0, 69, "9IN1P2", kList18, nullptr},
    {0x0, 66, "9IN1P3", kList18, nullptr},
    {0x0, 70, "9IN1P4", kList18, nullptr},
    {0x0, 97, "16IN1P1", kList19, nullptr},
    {0x0, 101, "16IN1P2", kList19, nullptr},
    {0x0, 98, "16IN1P3", kList19, nullptr},
    {0x0, 102, "16IN1P4", kList19, nullptr},
    {0x1, 0, "OFF", kList20, nullptr},
};
const PjlValueList kNup = {16, kNupRows};
const PjlValueRow kNupEnclosureRows[] = {
    {0x0, 1, "CHAINSTITCH", nullptr, kList21},
    {0x0, 0, "OFF", nullptr, kList21},
};
const PjlValueList kNupEnclosure = {2, kNupEnclosureRows};
const PjlValueRow kResolutionRows[] = {
    {0x0, 600, "600", kList22, nullptr},
};
const PjlValueList kResolution = {1, kResolutionRows};
const PjlValueRow kColourRows[] = {
    {0x0, 1, "MONO", nullptr, nullptr},
};
const PjlValueList kColour = {1, kColourRows};
const PjlValueRow kSimplexBindingRows[] = {
    {0x0, 3, "LEFT", nullptr, kList23},
    {0x0, 2, "RIGHT", nullptr, kList23},
    {0x0, 1, "TOP", nullptr, kList23},
    {0x0, 4, "BOTTOM", nullptr, kList23},
};
const PjlValueList kSimplexBinding = {4, kSimplexBindingRows};
const PjlValueRow kPunchHolesRows[] = {
    {0x1, 0, "JP2", nullptr, kList2},
};
const PjlValueList kPunchHoles = {1, kPunchHolesRows};
const PjlValueRow kBookletRows[] = {
    {0x0, 2, "BOOKLETF", nullptr, kList15},
    {0x0, 1, "BOOKLETC", nullptr, kList15},
    {0x0, 0, "OFF", nullptr, nullptr},
};
const PjlValueList kBooklet = {3, kBookletRows};

const PjlValueList *const kValueLists[] = {
    &kCollate, &kOutputBin, &kTray, &kDuplex, &kStaple, &kPunch, &kTrayPaperA, &kTrayPaperB, &kManualPaper, &kTrayOrientation, &kMedia, &kPageSize, &kPageLayout, &kOutputPaper, &kScaleType, &kBinding, &kNup, &kNupEnclosure, &kResolution, &kColour, &kSimplexBinding, &kPunchHoles, &kBooklet,
};
static_assert(sizeof(kValueLists) / sizeof(kValueLists[0]) == PJL_VALUE_LIST_COUNT, "23 value lists");

const PjlOptionRow kRows[] = {
    {kQdmSortType, 0, 0x1, 3, 1, "COLLATE", nullptr, &kCollate},  // 1
    {kQdmOutputTrayID, 0, 0x1, 3, 1, "OUTBIN", nullptr, &kOutputBin},  // 2
    {kDmDefaultSource, 0, 0x1, 3, 1, "TRAY", nullptr, &kTray},  // 3
    {kQdmFuncSelectDuplex, 0, 0x1, 3, 1, "DUPLEX", nullptr, &kDuplex},  // 4
    {kQdmStapleType, 0, 0x1, 3, 1, "STAPLE", nullptr, &kStaple},  // 5
    {kQdmPunchType, 0, 0x1, 3, 1, "PUNCH", nullptr, &kPunch},  // 6
    {kQdmPrinterMemory, 0, 0x2, 4, 1, "MEMORYSIZE", nullptr, nullptr},  // 7
    {kQdmLogCode, 0, 0x2, 4, 16, "USERCODE", kList12, nullptr},  // 8
    {kQdmTray1Paper, 0, 0x1, 4, 1, "TRAYPAPER1", nullptr, &kTrayPaperA},  // 9
    {kQdmTray2Paper, 0, 0x1, 4, 1, "TRAYPAPER2", nullptr, &kTrayPaperA},  // 10
    {kQdmTray3Paper, 0, 0x1, 4, 1, "TRAYPAPER3", nullptr, &kTrayPaperB},  // 11
    {kQdmTray4Paper, 0, 0x1, 4, 1, "TRAYPAPER4", nullptr, &kTrayPaperB},  // 12
    {kQdmTray5Paper, 0, 0x1, 4, 1, "TRAYPAPER5", nullptr, &kTrayPaperB},  // 13
    {kQdmTray28PaperManual, 0, 0x1, 4, 1, "MANUALPAPER", nullptr, &kManualPaper},  // 14
    {kQdmTrayOrient0, 0, 0x1, 4, 1, "TRAYPAPERORIENT1", nullptr, &kTrayOrientation},  // 15
    {kQdmTrayOrient1, 0, 0x1, 4, 1, "TRAYPAPERORIENT2", nullptr, &kTrayOrientation},  // 16
    {kQdmTrayOrient2, 0, 0x1, 4, 1, "TRAYPAPERORIENT3", nullptr, &kTrayOrientation},  // 17
    {kQdmTrayOrient3, 0, 0x1, 4, 1, "TRAYPAPERORIENT4", nullptr, &kTrayOrientation},  // 18
    {kQdmTrayOrient4, 0, 0x1, 4, 1, "TRAYPAPERORIENT5", nullptr, &kTrayOrientation},  // 19
    {kQdmTrayOrient27, 0, 0x1, 4, 1, "MANUALPAPERORIENT", nullptr, &kTrayOrientation},  // 20
    {kQdmTray1Media, 0, 0x1, 4, 1, "TRAYPAPERMEDIA1", nullptr, &kMedia},  // 21
    {kQdmTray2Media, 0, 0x1, 4, 1, "TRAYPAPERMEDIA2", nullptr, &kMedia},  // 22
    {kQdmTray3Media, 0, 0x1, 4, 1, "TRAYPAPERMEDIA3", nullptr, &kMedia},  // 23
    {kQdmTray4Media, 0, 0x1, 4, 1, "TRAYPAPERMEDIA4", nullptr, &kMedia},  // 24
    {kQdmTray5Media, 0, 0x1, 4, 1, "TRAYPAPERMEDIA5", nullptr, &kMedia},  // 25
    {kQdmTray28MediaManual, 0, 0x1, 4, 1, "MANUALPAPERMEDIA", nullptr, &kMedia},  // 26
    {kDmPaperSize, 0, 0x1, 1, 1, "APLPAGESIZE", nullptr, &kPageSize},  // 27
    {kDmOrientation, 0, 0x1, 1, 1, "APLPAGELAYOUT", nullptr, &kPageLayout},  // 28
    {kQdmOutPaperSize, 0, 0x1, 3, 1, "PAPER", nullptr, &kOutputPaper},  // 29
    {kDmCopies, 0, 0x2, 1, 8, "COPIES", nullptr, nullptr},  // 30
    {kQdmScaleType, 0, 0x1, 1, 1, "SCALETYPE", nullptr, &kScaleType},  // 31
    {kQdmScaleV, 0, 0x2, 1, 8, "PAPERSCALEH", nullptr, nullptr},  // 32
    {kQdmScaleH, 0, 0x2, 1, 8, "PAPERSCALEW", nullptr, nullptr},  // 33
    {kQdmDuplexType, 0, 0x10801, 1, 1, "BINDING", nullptr, &kBinding},  // 34
    {kQdmMarginOdd, 0, 0x2, 1, 8, "MARGINODD", nullptr, nullptr},  // 35
    {kQdmMarginEven, 0, 0x2, 1, 8, "MARGINEVEN", nullptr, nullptr},  // 36
    {kQdmNUPType, 0, 0x1, 1, 1, "NUP", nullptr, &kNup},  // 37
    {kQdmNUPLine, 0, 0x1, 1, 1, "NUPENCLOSURE", nullptr, &kNupEnclosure},  // 38
    {kQdmMediaType, 0, 0x1, 1, 1, "MEDIATYPE", nullptr, &kMedia},  // 39
    {kQdmDstResolutionH, 0, 0x1, 1, 1, "DSTRESOLUTIONH", nullptr, &kResolution},  // 40
    {kQdmDstResolutionW, 0, 0x1, 1, 1, "DSTRESOLUTIONW", nullptr, &kResolution},  // 41
    {kDmYResolution, 0, 0x1, 1, 1, "SRCRESOLUTIONH", nullptr, &kResolution},  // 42
    {kDmPrintQuality, 0, 0x1, 1, 1, "SRCRESOLUTIONW", nullptr, &kResolution},  // 43
    {kDmColor, 0, 0x1, 1, 1, "COLORSELECT", nullptr, &kColour},  // 44
    {kQdmShiftDir, 0, 0x1, 1, 1, "SIMPLEXBINDING", nullptr, &kSimplexBinding},  // 45
    {0, 0, 0x10100, 1, 1, "FORCEFEED", nullptr, nullptr},  // 46
    {kQdmFuncSelectPunch, 0, 0x1, 3, 1, "PUNCHHOLE", nullptr, &kPunchHoles},  // 47
    {724, 0, 0x11001, 1, 1, "BOOKLET", nullptr, &kBooklet},  // 48
};
static_assert(sizeof(kRows) / sizeof(kRows[0]) == PJL_OPTION_ROW_COUNT, "the table has 48 rows");

const PjlAliasEntry kAliases[] = {{kQdmFuncSelectSort, kQdmSortType}};
static_assert(sizeof(kAliases) / sizeof(kAliases[0]) == PJL_ALIAS_COUNT, "one alias");
const WORD kRequired[] = {kDmPaperSize, kDmOrientation, kQdmOutPaperSize, kDmDefaultSource};
static_assert(sizeof(kRequired) / sizeof(kRequired[0]) == PJL_REQUIRED_COUNT, "four required positions");
const WORD kForcedFeed[] = {kQdmFuncSelectStaple, kQdmFuncSelectPunch};
static_assert(sizeof(kForcedFeed) / sizeof(kForcedFeed[0]) == PJL_FORCED_FEED_COUNT, "two forced-feed positions");
const DWORD kBookletBases[] = {1, 17, 20};
static_assert(sizeof(kBookletBases) / sizeof(kBookletBases[0]) == PJL_BOOKLET_BASE_COUNT, "three booklet bases");

const PjlWatermarkRow kWatermarkRows[] = {
    {0, 0, 16, kWdmWmChar},
    {1, 0, 16, kWdmWmImage},
    {16, 2, 4, kWdmWmPage},
    {16, 0, 8, kWdmWmStartPage},
    {16, 0, 8, kWdmWmEndPage},
    {16, 0, 0, 0},
    {16, 0, 1, kWdmWmPosi},
    {16, 0, 4, kWdmWmOpaque},
    {0, 0, 8, kWdmWmDensity},
    {1, 0, 8, kWdmWmFontScale},
    {0, 0, 1, kWdmWmEffect},
    {0, 0, 8, kWdmWmAngle},
    {0, 0, 16, kWdmWmFontName},
    {0, 0, 8, kWdmWmFontPoint},
    {0, 0, 1, kWdmWmFontStyle},
    {0, 0, 8, kWdmWmColorR},
    {0, 0, 8, kWdmWmColorG},
    {0, 0, 8, kWdmWmColorB},
};
static_assert(sizeof(kWatermarkRows) / sizeof(kWatermarkRows[0]) == PJL_WATERMARK_ROW_COUNT, "18 watermark rows");

}  // namespace

const PjlOptionRow *GetPjlOptionRows(void) { return kRows; }
const PjlValueList *const *GetPjlValueLists(void) { return kValueLists; }
const PjlAliasEntry *GetPjlAliases(void) { return kAliases; }
const WORD *GetPjlRequiredPositions(void) { return kRequired; }
const WORD *GetPjlForcedFeedPositions(void) { return kForcedFeed; }
const DWORD *GetPjlBookletBases(void) { return kBookletBases; }
const PjlWatermarkRow *GetPjlWatermarkRows(void) { return kWatermarkRows; }
