// Generated from the driver's table listings; do not edit by hand.
// The option-availability table (48 rows), its lock table and the setting-id range map.
#include "settings/availability_table.h"

#include "settings/generated/setting_ids.h"

namespace {

const ConditionListEntry kList0[] = {{nullptr, 0, kQdmFuncSelectSort, 0, 1, 0}};
const ConditionListEntry kList1[] = {{&kList1[1], 0, kQdmOutputOptionTypeHDD, 0, 1, 0}, {nullptr, 0, kQdmPrinterMemory, 0, 256, 0}};
const ConditionListEntry kList2[] = {{nullptr, 0, kQdmOutputOptionTypeFin2000, 0, 1, 0}};
const ConditionListEntry kList3[] = {{nullptr, 0, kQdmFuncSelectSort, 0, 0, 0}};
const AvailabilityValue kValues0[] = {
    {0x0, 1, "SORT", 0, kList0, kList1, 0},
    {0x0, 6, "ROTATEALL", 0, kList0, kList1, 0},
    {0x0, 4, "SHIFT", 0, kList0, kList2, 0},
    {0x1, 0, "OFF", 0, kList3, nullptr, 0},
};
const AvailabilityValueList kValues0List = {4, kValues0};
const ConditionListEntry kList4[] = {{nullptr, 0, kQdmOutputOptionTypeUpperBin, 0, 1, 0}};
const ConditionListEntry kList5[] = {{nullptr, 0, kQdmOutputOptionTypeOutside, 0, 1, 0}};
const AvailabilityValue kValues1[] = {
    {0x0, 2, "UPPER", 0, nullptr, nullptr, 0},
    {0x0, 13, "INNER", 0, nullptr, kList4, 0},
    {0x0, 4, "LOWER", 0, nullptr, kList5, 0},
    {0x10, 31, "FINISHERPROOF", 0, nullptr, kList2, 0},
    {0x10, 32, "FINISHERSHIFT", 0, nullptr, kList2, 0},
    {0x10, 0, "UPPER", 0, nullptr, nullptr, 0},
};
const AvailabilityValueList kValues1List = {6, kValues1};
const ConditionListEntry kList6[] = {{nullptr, 0, kQdmSourceOptionTypeManual, 0, 1, 0}};
const AvailabilityValue kValues2[] = {
    {0x0, 7, "ALL", 0, nullptr, nullptr, 0},
    {0x0, 1, "TRAY1", 0, nullptr, nullptr, 0},
    {0x0, 3, "TRAY2", 0, nullptr, nullptr, 0},
    {0x0, 2, "TRAY3", 0, nullptr, nullptr, 0},
    {0x0, 256, "TRAY4", 0, nullptr, nullptr, 0},
    {0x0, 261, "TRAY5", 0, nullptr, nullptr, 0},
    {0x0, 4, "MANUAL", 0, nullptr, kList6, 0},
};
const AvailabilityValueList kValues2List = {7, kValues2};
const ConditionListEntry kList7[] = {{nullptr, 0, kQdmSourceOptionTypeDuplex, 0, 1, 0}};
const AvailabilityValue kValues3[] = {
    {0x0, 1, "ON", 0, nullptr, kList7, 0},
    {0x0, 0, "OFF", 0, nullptr, nullptr, 0},
};
const AvailabilityValueList kValues3List = {2, kValues3};
const ConditionListEntry kList8[] = {{nullptr, 0, kQdmFuncSelectStaple, 0, 1, 0}};
const ConditionListEntry kList9[] = {{nullptr, 0, kQdmFuncSelectStaple, 0, 0, 0}};
const AvailabilityValue kValues4[] = {
    {0x0, 34, "LEFTTOPSLANT", 0, kList8, kList2, 0},
    {0x0, 33, "RIGHTTOPSLANT", 0, kList8, kList2, 0},
    {0x0, 65, "TOP2", 0, kList8, kList2, 0},
    {0x0, 67, "LEFT2", 0, kList8, kList2, 0},
    {0x0, 66, "RIGHT2", 0, kList8, kList2, 0},
    {0x0, 50, "LEFTTOP", 0, kList8, kList2, 0},
    {0x0, 49, "RIGHTTOP", 0, kList8, kList2, 0},
    {0x1, 0, "OFF", 0, kList9, nullptr, 0},
};
const AvailabilityValueList kValues4List = {8, kValues4};
const ConditionListEntry kList10[] = {{nullptr, 0, kQdmFuncSelectPunch, 0, 1, 0}};
const ConditionListEntry kList11[] = {{nullptr, 0, kQdmFuncSelectPunch, 0, 0, 0}};
const AvailabilityValue kValues5[] = {
    {0x0, 1, "TOP", 0, kList10, kList2, 0},
    {0x0, 2, "RIGHT", 0, kList10, kList2, 0},
    {0x0, 3, "LEFT", 0, kList10, kList2, 0},
    {0x1, 0, "OFF", 0, kList11, nullptr, 0},
};
const AvailabilityValueList kValues5List = {4, kValues5};
const ConditionListEntry kList12[] = {{nullptr, 0, kQdmLogCodeUse, 0, 1, 0}};
const AvailabilityValue kValues6[] = {
    {0x0, 0, "NONE", 0, nullptr, nullptr, 0},
    {0x0, 8, "A3", 0, nullptr, nullptr, 0},
    {0x0, 9, "A4", 0, nullptr, nullptr, 0},
    {0x0, 11, "A5", 0, nullptr, nullptr, 0},
    {0x0, 12, "JISB4", 0, nullptr, nullptr, 0},
    {0x0, 13, "JISB5", 0, nullptr, nullptr, 0},
    {0x0, 1, "LETTER", 0, nullptr, nullptr, 0},
    {0x0, 5, "LEGAL", 0, nullptr, nullptr, 0},
    {0x0, 6, "HALFLETTER", 0, nullptr, nullptr, 0},
    {0x0, 3, "LEDGER", 0, nullptr, nullptr, 0},
};
const AvailabilityValueList kValues6List = {10, kValues6};
const AvailabilityValue kValues7[] = {
    {0x0, 0, "NONE", 0, nullptr, nullptr, 0},
    {0x0, 66, "A2", 0, nullptr, nullptr, 0},
    {0x0, 8, "A3", 0, nullptr, nullptr, 0},
    {0x0, 9, "A4", 0, nullptr, nullptr, 0},
    {0x0, 11, "A5", 0, nullptr, nullptr, 0},
    {0x0, 70, "A6", 0, nullptr, nullptr, 0},
    {0x0, 43, "JPOST", 0, nullptr, nullptr, 0},
    {0x0, 82, "JPOSTD", 0, nullptr, nullptr, 0},
    {0x0, 269, "JISB3", 0, nullptr, nullptr, 0},
    {0x0, 12, "JISB4", 0, nullptr, nullptr, 0},
    {0x0, 13, "JISB5", 0, nullptr, nullptr, 0},
    {0x0, 88, "JISB6", 0, nullptr, nullptr, 0},
    {0x0, 1, "LETTER", 0, nullptr, nullptr, 0},
    {0x0, 5, "LEGAL", 0, nullptr, nullptr, 0},
    {0x0, 6, "HALFLETTER", 0, nullptr, nullptr, 0},
    {0x0, 3, "LEDGER", 0, nullptr, nullptr, 0},
    {0x0, 518, "ANSIC", 0, nullptr, nullptr, 0},
    {0x0, 256, "CUSTOM", 0, nullptr, nullptr, 0},
};
const AvailabilityValueList kValues7List = {18, kValues7};
const AvailabilityValue kValues8[] = {
    {0x0, 0, "PORTRAIT", 0, nullptr, nullptr, 0},
    {0x0, 1, "LANDSCAPE", 0, nullptr, nullptr, 0},
};
const AvailabilityValueList kValues8List = {2, kValues8};
const AvailabilityValue kValues9[] = {
    {0x0, 300, "PLAINORRECYCLED", 0, nullptr, nullptr, 0},
    {0x0, 301, "AUTO", 0, nullptr, nullptr, 0},
    {0x0, 1, "PLAIN", 0, nullptr, nullptr, 0},
    {0x0, 260, "RECYCLED", 0, nullptr, nullptr, 0},
    {0x0, 264, "COLOR", 0, nullptr, nullptr, 0},
    {0x0, 258, "SPECIAL", 0, nullptr, nullptr, 0},
    {0x0, 265, "LETTERHEAD", 0, nullptr, nullptr, 0},
    {0x0, 262, "LABELS", 0, nullptr, kList6, 0},
    {0x0, 2, "TRANSPARENCY", 0, nullptr, kList6, 0},
    {0x0, 257, "THICK", 0, nullptr, kList6, 0},
    {0x0, 263, "TRANSLUCENT", 0, nullptr, nullptr, 0},
    {0x0, 271, "THIN", 0, nullptr, nullptr, 0},
    {0x0, 294, "FILM", 0, nullptr, nullptr, 0},
};
const AvailabilityValueList kValues9List = {13, kValues9};
const AvailabilityValue kValues10[] = {
    {0x0, 267, "A0", 0, nullptr, nullptr, 0},
    {0x0, 268, "A1", 0, nullptr, nullptr, 0},
    {0x0, 66, "A2", 0, nullptr, nullptr, 0},
    {0x0, 8, "A3", 0, nullptr, nullptr, 0},
    {0x0, 9, "A4", 0, nullptr, nullptr, 0},
    {0x0, 11, "A5", 0, nullptr, nullptr, 0},
    {0x0, 70, "A6", 0, nullptr, nullptr, 0},
    {0x0, 43, "JPOST", 0, nullptr, nullptr, 0},
    {0x0, 82, "JPOSTD", 0, nullptr, nullptr, 0},
    {0x0, 270, "JISB1", 0, nullptr, nullptr, 0},
    {0x0, 271, "JISB2", 0, nullptr, nullptr, 0},
    {0x0, 269, "JISB3", 0, nullptr, nullptr, 0},
    {0x0, 12, "JISB4", 0, nullptr, nullptr, 0},
    {0x0, 13, "JISB5", 0, nullptr, nullptr, 0},
    {0x0, 88, "JISB6", 0, nullptr, nullptr, 0},
    {0x0, 1, "LETTER", 0, nullptr, nullptr, 0},
    {0x0, 5, "LEGAL", 0, nullptr, nullptr, 0},
    {0x0, 6, "HALFLETTER", 0, nullptr, nullptr, 0},
    {0x0, 3, "LEDGER", 0, nullptr, nullptr, 0},
    {0x0, 518, "ANSIC", 0, nullptr, nullptr, 0},
    {0x0, 256, "CUSTOM", 0, nullptr, nullptr, 0},
};
const AvailabilityValueList kValues10List = {21, kValues10};
const AvailabilityValue kValues11[] = {
    {0x0, 1, "PORTRAIT", 0, nullptr, nullptr, 0},
    {0x0, 2, "LANDSCAPE", 0, nullptr, nullptr, 0},
};
const AvailabilityValueList kValues11List = {2, kValues11};
const AvailabilityValue kValues12[] = {
    {0x0, 1024, "SAME", 0, nullptr, nullptr, 0},
    {0x0, 66, "A2", 0, nullptr, nullptr, 0},
    {0x0, 8, "A3", 0, nullptr, nullptr, 0},
    {0x0, 9, "A4", 0, nullptr, nullptr, 0},
    {0x0, 11, "A5", 0, nullptr, nullptr, 0},
    {0x0, 70, "A6", 0, nullptr, kList6, 0},
    {0x0, 43, "JPOST", 0, nullptr, kList6, 0},
    {0x0, 82, "JPOSTD", 0, nullptr, kList6, 0},
    {0x0, 269, "JISB3", 0, nullptr, nullptr, 0},
    {0x0, 12, "JISB4", 0, nullptr, nullptr, 0},
    {0x0, 13, "JISB5", 0, nullptr, nullptr, 0},
    {0x0, 88, "JISB6", 0, nullptr, kList6, 0},
    {0x0, 1, "LETTER", 0, nullptr, nullptr, 0},
    {0x0, 5, "LEGAL", 0, nullptr, nullptr, 0},
    {0x0, 6, "HALFLETTER", 0, nullptr, nullptr, 0},
    {0x0, 3, "LEDGER", 0, nullptr, nullptr, 0},
    {0x0, 518, "ANSIC", 0, nullptr, nullptr, 0},
    {0x0, 448, "CUSTOM", 0, nullptr, kList6, 0},
    {0x10, 384, "CUSTOM", 0, nullptr, kList6, 0},
    {0x10, 385, "CUSTOM", 0, nullptr, kList6, 0},
    {0x10, 386, "CUSTOM", 0, nullptr, kList6, 0},
    {0x10, 387, "CUSTOM", 0, nullptr, kList6, 0},
    {0x10, 388, "CUSTOM", 0, nullptr, kList6, 0},
    {0x10, 389, "CUSTOM", 0, nullptr, kList6, 0},
    {0x10, 390, "CUSTOM", 0, nullptr, kList6, 0},
    {0x10, 391, "CUSTOM", 0, nullptr, kList6, 0},
    {0x10, 392, "CUSTOM", 0, nullptr, kList6, 0},
    {0x10, 393, "CUSTOM", 0, nullptr, kList6, 0},
};
const AvailabilityValueList kValues12List = {28, kValues12};
const ConditionListEntry kList13[] = {{nullptr, 0, kQdmFuncSelectScale, 0, 1, 0}};
const ConditionListEntry kList14[] = {{nullptr, 0, kQdmFuncSelectScale, 0, 0, 0}};
const AvailabilityValue kValues13[] = {
    {0x0, 2, "PAPERDEFSCALE", 0, kList13, nullptr, 0},
    {0x0, 1, "PAPERSCALE", 0, kList13, nullptr, 0},
    {0x1, 0, "OFF", 0, kList14, nullptr, 0},
};
const AvailabilityValueList kValues13List = {3, kValues13};
const ConditionListEntry kList15[] = {{nullptr, 0, kQdmFuncSelectDuplex, 0, 1, 0}};
const AvailabilityValue kValues14[] = {
    {0x0, 3, "LEFT", 0, nullptr, kList15, 0},
    {0x0, 2, "RIGHT", 0, nullptr, kList15, 0},
    {0x0, 1, "TOP", 0, nullptr, kList15, 0},
    {0x10, 19, "LEFT", 0, nullptr, kList15, 0},
    {0x10, 18, "RIGHT", 0, nullptr, kList15, 0},
    {0x10, 17, "TOP", 0, nullptr, kList15, 0},
    {0x10, 22, "LEFT", 0, nullptr, kList15, 0},
    {0x10, 21, "RIGHT", 0, nullptr, kList15, 0},
    {0x10, 20, "TOP", 0, nullptr, kList15, 0},
};
const AvailabilityValueList kValues14List = {9, kValues14};
const ConditionListEntry kList16[] = {{&kList16[1], 1, kQdmNUPPOSTKind, 0, 1, 0}, {nullptr, 0, kQdmFuncSelectNup, 0, 1, 0}};
const ConditionListEntry kList17[] = {{&kList17[1], 1, kQdmNUPPOSTKind, 0, 2, 0}, {nullptr, 0, kQdmFuncSelectNup, 0, 1, 0}};
const ConditionListEntry kList18[] = {{&kList18[1], 1, kQdmNUPPOSTKind, 0, 3, 0}, {nullptr, 0, kQdmFuncSelectNup, 0, 1, 0}};
const ConditionListEntry kList19[] = {{&kList19[1], 1, kQdmNUPPOSTKind, 0, 4, 0}, {nullptr, 0, kQdmFuncSelectNup, 0, 1, 0}};
const ConditionListEntry kList20[] = {{nullptr, 0, kQdmFuncSelectNup, 0, 0, 0}};
const AvailabilityValue kValues15[] = {
    {0x0, 1, "2IN1P1", 0, kList16, nullptr, 0},
    {0x0, 2, "2IN1P2", 0, kList16, nullptr, 0},
    {0x10, 3, "2IN1P1", 0, kList16, nullptr, 0},
    {0x0, 33, "4IN1P1", 0, kList17, nullptr, 0},
    {0x0, 37, "4IN1P2", 0, kList17, nullptr, 0},
    {0x0, 34, "4IN1P3", 0, kList17, nullptr, 0},
    {0x0, 38, "4IN1P4", 0, kList17, nullptr, 0},
    {0x0, 65, "9IN1P1", 0, kList18, nullptr, 0},
    {0x0, 69, "9IN1P2", 0, kList18, nullptr, 0},
    {0x0, 66, "9IN1P3", 0, kList18, nullptr, 0},
    {0x0, 70, "9IN1P4", 0, kList18, nullptr, 0},
    {0x0, 97, "16IN1P1", 0, kList19, nullptr, 0},
    {0x0, 101, "16IN1P2", 0, kList19, nullptr, 0},
    {0x0, 98, "16IN1P3", 0, kList19, nullptr, 0},
    {0x0, 102, "16IN1P4", 0, kList19, nullptr, 0},
    {0x1, 0, "OFF", 0, kList20, nullptr, 0},
};
const AvailabilityValueList kValues15List = {16, kValues15};
const ConditionListEntry kList21[] = {{nullptr, 0, kQdmFuncSelectNup, 0, 1, 0}};
const AvailabilityValue kValues16[] = {
    {0x0, 1, "CHAINSTITCH", 0, nullptr, kList21, 0},
    {0x0, 0, "OFF", 0, nullptr, kList21, 0},
};
const AvailabilityValueList kValues16List = {2, kValues16};
const ConditionListEntry kList22[] = {{&kList22[1], 1, kQdmBalanceMacro, 0, 17, 0}, {nullptr, 0, kQdmUseUserMacro, 0, 0, 0}};
const AvailabilityValue kValues17[] = {
    {0x0, 600, "600", 0, kList22, nullptr, 0},
};
const AvailabilityValueList kValues17List = {1, kValues17};
const AvailabilityValue kValues18[] = {
    {0x0, 1, "MONO", 0, nullptr, nullptr, 0},
};
const AvailabilityValueList kValues18List = {1, kValues18};
const ConditionListEntry kList23[] = {{nullptr, 0, kQdmFuncSelectDuplex, 0, 0, 0}};
const AvailabilityValue kValues19[] = {
    {0x0, 3, "LEFT", 0, nullptr, kList23, 0},
    {0x0, 2, "RIGHT", 0, nullptr, kList23, 0},
    {0x0, 1, "TOP", 0, nullptr, kList23, 0},
    {0x0, 4, "BOTTOM", 0, nullptr, kList23, 0},
};
const AvailabilityValueList kValues19List = {4, kValues19};
const AvailabilityValue kValues20[] = {
    {0x1, 0, "JP2", 0, nullptr, kList2, 0},
};
const AvailabilityValueList kValues20List = {1, kValues20};
const AvailabilityValue kValues21[] = {
    {0x0, 2, "BOOKLETF", 0, nullptr, kList15, 0},
    {0x0, 1, "BOOKLETC", 0, nullptr, kList15, 0},
    {0x0, 0, "OFF", 0, nullptr, nullptr, 0},
};
const AvailabilityValueList kValues21List = {3, kValues21};

const AvailabilityRow kRows[] = {
    {kQdmSortType, 0, 0x1, 3, 1, "COLLATE", nullptr, &kValues0List, nullptr},  // 0
    {kQdmOutputTrayID, 0, 0x1, 3, 1, "OUTBIN", nullptr, &kValues1List, nullptr},  // 1
    {kDmDefaultSource, 0, 0x1, 3, 1, "TRAY", nullptr, &kValues2List, nullptr},  // 2
    {kQdmFuncSelectDuplex, 0, 0x1, 3, 1, "DUPLEX", nullptr, &kValues3List, nullptr},  // 3
    {kQdmStapleType, 0, 0x1, 3, 1, "STAPLE", nullptr, &kValues4List, nullptr},  // 4
    {kQdmPunchType, 0, 0x1, 3, 1, "PUNCH", nullptr, &kValues5List, nullptr},  // 5
    {kQdmPrinterMemory, 0, 0x2, 4, 1, "MEMORYSIZE", nullptr, nullptr, nullptr},  // 6
    {kQdmLogCode, 0, 0x2, 4, 16, "USERCODE", kList12, nullptr, nullptr},  // 7
    {kQdmTray1Paper, 0, 0x1, 4, 1, "TRAYPAPER1", nullptr, &kValues6List, nullptr},  // 8
    {kQdmTray2Paper, 0, 0x1, 4, 1, "TRAYPAPER2", nullptr, &kValues6List, nullptr},  // 9
    {kQdmTray3Paper, 0, 0x1, 4, 1, "TRAYPAPER3", nullptr, &kValues6List, nullptr},  // 10
    {kQdmTray4Paper, 0, 0x1, 4, 1, "TRAYPAPER4", nullptr, &kValues6List, nullptr},  // 11
    {kQdmTray5Paper, 0, 0x1, 4, 1, "TRAYPAPER5", nullptr, &kValues6List, nullptr},  // 12
    {kQdmTray28PaperManual, 0, 0x1, 4, 1, "MANUALPAPER", nullptr, &kValues7List, nullptr},  // 13
    {kQdmTrayOrient0, 0, 0x1, 4, 1, "TRAYPAPERORIENT1", nullptr, &kValues8List, nullptr},  // 14
    {kQdmTrayOrient1, 0, 0x1, 4, 1, "TRAYPAPERORIENT2", nullptr, &kValues8List, nullptr},  // 15
    {kQdmTrayOrient2, 0, 0x1, 4, 1, "TRAYPAPERORIENT3", nullptr, &kValues8List, nullptr},  // 16
    {kQdmTrayOrient3, 0, 0x1, 4, 1, "TRAYPAPERORIENT4", nullptr, &kValues8List, nullptr},  // 17
    {kQdmTrayOrient4, 0, 0x1, 4, 1, "TRAYPAPERORIENT5", nullptr, &kValues8List, nullptr},  // 18
    {kQdmTrayOrient27, 0, 0x1, 4, 1, "MANUALPAPERORIENT", nullptr, &kValues8List, nullptr},  // 19
    {kQdmTray1Media, 0, 0x1, 4, 1, "TRAYPAPERMEDIA1", nullptr, &kValues9List, nullptr},  // 20
    {kQdmTray2Media, 0, 0x1, 4, 1, "TRAYPAPERMEDIA2", nullptr, &kValues9List, nullptr},  // 21
    {kQdmTray3Media, 0, 0x1, 4, 1, "TRAYPAPERMEDIA3", nullptr, &kValues9List, nullptr},  // 22
    {kQdmTray4Media, 0, 0x1, 4, 1, "TRAYPAPERMEDIA4", nullptr, &kValues9List, nullptr},  // 23
    {kQdmTray5Media, 0, 0x1, 4, 1, "TRAYPAPERMEDIA5", nullptr, &kValues9List, nullptr},  // 24
    {kQdmTray28MediaManual, 0, 0x1, 4, 1, "MANUALPAPERMEDIA", nullptr, &kValues9List, nullptr},  // 25
    {kDmPaperSize, 0, 0x1, 1, 1, "APLPAGESIZE", nullptr, &kValues10List, nullptr},  // 26
    {kDmOrientation, 0, 0x1, 1, 1, "APLPAGELAYOUT", nullptr, &kValues11List, nullptr},  // 27
    {kQdmOutPaperSize, 0, 0x1, 3, 1, "PAPER", nullptr, &kValues12List, nullptr},  // 28
    {kDmCopies, 0, 0x2, 1, 8, "COPIES", nullptr, nullptr, nullptr},  // 29
    {kQdmScaleType, 0, 0x1, 1, 1, "SCALETYPE", nullptr, &kValues13List, nullptr},  // 30
    {kQdmScaleV, 0, 0x2, 1, 8, "PAPERSCALEH", nullptr, nullptr, nullptr},  // 31
    {kQdmScaleH, 0, 0x2, 1, 8, "PAPERSCALEW", nullptr, nullptr, nullptr},  // 32
    {kQdmDuplexType, 0, 0x10801, 1, 1, "BINDING", nullptr, &kValues14List, nullptr},  // 33
    {kQdmMarginOdd, 0, 0x2, 1, 8, "MARGINODD", nullptr, nullptr, nullptr},  // 34
    {kQdmMarginEven, 0, 0x2, 1, 8, "MARGINEVEN", nullptr, nullptr, nullptr},  // 35
    {kQdmNUPType, 0, 0x1, 1, 1, "NUP", nullptr, &kValues15List, nullptr},  // 36
    {kQdmNUPLine, 0, 0x1, 1, 1, "NUPENCLOSURE", nullptr, &kValues16List, nullptr},  // 37
    {kQdmMediaType, 0, 0x1, 1, 1, "MEDIATYPE", nullptr, &kValues9List, nullptr},  // 38
    {kQdmDstResolutionH, 0, 0x1, 1, 1, "DSTRESOLUTIONH", nullptr, &kValues17List, nullptr},  // 39
    {kQdmDstResolutionW, 0, 0x1, 1, 1, "DSTRESOLUTIONW", nullptr, &kValues17List, nullptr},  // 40
    {kDmYResolution, 0, 0x1, 1, 1, "SRCRESOLUTIONH", nullptr, &kValues17List, nullptr},  // 41
    {kDmPrintQuality, 0, 0x1, 1, 1, "SRCRESOLUTIONW", nullptr, &kValues17List, nullptr},  // 42
    {kDmColor, 0, 0x1, 1, 1, "COLORSELECT", nullptr, &kValues18List, nullptr},  // 43
    {kQdmShiftDir, 0, 0x1, 1, 1, "SIMPLEXBINDING", nullptr, &kValues19List, nullptr},  // 44
    {0, 0, 0x10100, 1, 1, "FORCEFEED", nullptr, nullptr, nullptr},  // 45
    {kQdmFuncSelectPunch, 0, 0x1, 3, 1, "PUNCHHOLE", nullptr, &kValues20List, nullptr},  // 46
    {724, 0, 0x11001, 1, 1, "BOOKLET", nullptr, &kValues21List, nullptr},  // 47
};
static_assert(sizeof(kRows) / sizeof(kRows[0]) == AVAILABILITY_ROW_COUNT, "the table has 48 rows");

// The distinct value lists, for GetStaticTableCount.
const AvailabilityValueList *const kValueLists[] = {
    &kValues0List,
    &kValues1List,
    &kValues2List,
    &kValues3List,
    &kValues4List,
    &kValues5List,
    &kValues6List,
    &kValues7List,
    &kValues8List,
    &kValues9List,
    &kValues10List,
    &kValues11List,
    &kValues12List,
    &kValues13List,
    &kValues14List,
    &kValues15List,
    &kValues16List,
    &kValues17List,
    &kValues18List,
    &kValues19List,
    &kValues20List,
    &kValues21List,
};
static_assert(sizeof(kValueLists) / sizeof(kValueLists[0]) == AVAILABILITY_VALUE_LIST_COUNT, "distinct value lists");

// Row positions in ascending key order (the first row of each key; key 0 left out).
struct KeyIndex {
  WORD key;
  BYTE row;
};
const KeyIndex kByKey[] = {
    {kDmOrientation, 27}, {kDmPaperSize, 26}, {kDmCopies, 29}, {kDmDefaultSource, 2}, {kDmPrintQuality, 42},
    {kDmColor, 43}, {kDmYResolution, 41}, {kQdmDstResolutionW, 40}, {kQdmDstResolutionH, 39},
    {kQdmOutPaperSize, 28}, {kQdmOutputTrayID, 1}, {kQdmMediaType, 38}, {kQdmFuncSelectDuplex, 3},
    {kQdmFuncSelectPunch, 46}, {kQdmScaleType, 30}, {kQdmScaleH, 32}, {kQdmScaleV, 31}, {kQdmNUPType, 36},
    {kQdmNUPLine, 37}, {kQdmDuplexType, 33}, {kQdmShiftDir, 44}, {kQdmMarginOdd, 34}, {kQdmMarginEven, 35},
    {kQdmSortType, 0}, {kQdmPunchType, 5}, {kQdmStapleType, 4}, {724, 47}, {kQdmLogCode, 7},
    {kQdmPrinterMemory, 6}, {kQdmTrayOrient0, 14}, {kQdmTrayOrient1, 15}, {kQdmTrayOrient2, 16},
    {kQdmTrayOrient3, 17}, {kQdmTrayOrient4, 18}, {kQdmTrayOrient27, 19}, {kQdmTray1Paper, 8},
    {kQdmTray2Paper, 9}, {kQdmTray3Paper, 10}, {kQdmTray4Paper, 11}, {kQdmTray5Paper, 12},
    {kQdmTray28PaperManual, 13}, {kQdmTray1Media, 20}, {kQdmTray2Media, 21}, {kQdmTray3Media, 22},
    {kQdmTray4Media, 23}, {kQdmTray5Media, 24}, {kQdmTray28MediaManual, 25},
};
constexpr int kKeyCount = 47;
static_assert(sizeof(kByKey) / sizeof(kByKey[0]) == kKeyCount, "key index size");

const LockedValueRow kLocks[] = {
    {kDmDefaultSource, kQdmLock000InfoBitTray, kWdmLock001Info},
    {kQdmMediaType, kQdmLock000InfoBitMedia, kWdmLock002Info},
    {kQdmNUPPOSTKind, kQdmLock000InfoBitNupKind, kWdmLock003Info},
    {0, kQdmLock000InfoBitNupKindAll, kWdmLock004Info},
    {kQdmFuncSelectDuplex, kQdmLock000InfoBitDuplex, kWdmLock005Info},
    {kQdmLockPrnMethod, kQdmLock000InfoBitPrintType, kWdmLock006Info},
    {kQdmLockDstResolutionBoth, kQdmLock000InfoBitResolution, kWdmLock007Info},
    {kDmColor, kQdmLock001InfoBitColor, kWdmLock008Info},
};
static_assert(sizeof(kLocks) / sizeof(kLocks[0]) == LOCKED_VALUE_ROW_COUNT, "the lock table has 8 rows");

const SettingRange kRanges[] = {
    {kQdmSourceOptionTypeDuplex, kQdmInOptionSupportDuplex},
    {kQdmOutputOptionTypeSimple, kQdmOutOptionSupportSimple},
    {kQdmOutputOption2TypeFin3000NA2, kQdmOutOption2SupportFin3000NA2},
    {kQdmOutputOption3TypeFoldingUnit, kQdmOutOption3SupportFoldingUnit},
    {kQdmOutputOption4Type0, kQdmOutOption4Support0},
    {0, 0},
};
static_assert(sizeof(kRanges) / sizeof(kRanges[0]) == SETTING_RANGE_COUNT + 1, "five ranges and the end row");

const AvailabilityTable kTable = {AVAILABILITY_ROW_COUNT, kRows};

}  // namespace

static_assert(AVAILABILITY_MAX_VALUES == 28, "the longest value list");

const AvailabilityTable *GetAvailabilityTable(void) { return &kTable; }

const AvailabilityRow *FindAvailabilityRowByKey(DWORD settingId) {
  int lo = 0, hi = kKeyCount;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (kByKey[mid].key < settingId)
      lo = mid + 1;
    else
      hi = mid;
  }
  const AvailabilityRow *row = nullptr;
  if (settingId != 0 && lo < kKeyCount && kByKey[lo].key == settingId) row = &kRows[kByKey[lo].row];
  return row;
}

const LockedValueRow *GetLockedValueTable(void) { return kLocks; }

DWORD GetLockedValueTableCount(void) { return LOCKED_VALUE_ROW_COUNT; }

const SettingRange *GetSettingRangeMap(void) { return kRanges; }

ULONGLONG GetStaticTableCount(const AvailabilityValueList *table) {
  ULONGLONG count = 0;
  for (const AvailabilityValueList *list : kValueLists) {
    if (table != nullptr && list == table) count = list->count;
  }
  return count;
}
