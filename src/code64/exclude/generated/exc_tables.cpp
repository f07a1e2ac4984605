// Generated from the status and capability lists; do not edit by hand. The status table, the
// capability table, the level limits, the switch table, the offered ids, the display texts of
// the value names and the layout of the all-capabilities block.
#include "../exc_tables.h"

#include "../cap_behaviours.h"
#include "../status_records.h"

// Status rows: id, supported, record version, main setting, APPLY, VERIFY, GET, related
// settings. The comment names the handlers each row is to have (A, V, G); a row whose handlers
// are not built yet has none.
const StatusDescriptor kStatusTable[STATUS_TABLE_ROWS] = {
    {1, 1, 1, 0, StatusApplySettingsFile, StatusVerifyAlways, StatusGetSettingsFile, {}},  // AVG
    {2, 1, 1, 13, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {13}},  // AVG
    {3, 1, 1, 54, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {54}},  // AVG
    {4, 1, 1, 53, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {53}},  // AVG
    {5, 1, 1, 15, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {15}},  // AVG
    {6, 1, 1, 7, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {7}},  // AVG
    {7, 1, 2, 8, StatusApplyPaperSize, StatusVerifyPaperSize, StatusGetPaperSize, {8, 10, 9}},  // AVG
    {8, 1, 3, 46, StatusApplyOutputPaper, StatusVerifyOutputPaper, StatusGetOutputPaper, {46}},  // AVG
    {9, 1, 1, 12, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {12}},  // AVG
    {10, 1, 3, 209, StatusApplyJobType, StatusVerifyJobType, StatusGetJobType, {209, 202, 207, 208, 204, 206, 205, 953}},  // AVG
    {11, 1, 2, 55, StatusApplyScaling, StatusVerifyScaling, StatusGetScaling, {55, 87, 89, 90}},  // AVG
    {12, 1, 1, 65, StatusApplyTrayPair, StatusVerifyTrayPair, StatusGetTrayPair, {65, 124, 125}},  // AVG
    {13, 1, 1, 64, StatusApplyTrayPair, StatusVerifyTrayPair, StatusGetTrayPair, {64, 122, 123}},  // AVG
    {14, 1, 2, 56, StatusApplyNup, StatusVerifyNup, StatusGetNup, {56, 91, 92}},  // AVG
    {15, 1, 1, 58, StatusApplyDuplex, StatusVerifyFunctionSwitch, StatusGetDuplex, {58, 94}},  // AVG
    {16, 1, 3, 117, StatusApplyStamp, StatusVerifyAlways, StatusGetStamp, {}},  // AVG
    {17, 1, 1, 60, StatusApplyStampChoice, StatusVerifyAlways, StatusGetStampChoice, {60, 118}},  // AVG
    {18, 1, 1, 67, StatusApplyShift, StatusVerifyFunctionSwitch, StatusGetShift, {67, 95}},  // AVG
    {19, 1, 2, 61, StatusApplySorting, StatusVerifySorting, StatusGetSorting, {61, 119, 388, 411}},  // AVG
    {20, 1, 1, 63, StatusApplyFunctionPair, StatusVerifyFunctionSwitch, StatusGetFunctionPair, {63, 121}},  // AVG
    {21, 1, 1, 62, StatusApplyFunctionPair, StatusVerifyFunctionSwitch, StatusGetFunctionPair, {62, 120}},  // AVG
    {22, 1, 1, 183, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {183}},  // AVG
    {23, 1, 1, 184, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {184}},  // AVG
    {24, 1, 1, 187, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {187}},  // AVG
    {25, 1, 1, 201, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {201}},  // AVG
    {26, 1, 1, 202, StatusApplyUserId, StatusVerifyAlways, StatusGetUserId, {202}},  // AVG
    {27, 1, 1, 173, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {173}},  // AVG
    {28, 1, 3, 194, StatusApplyRotation, StatusVerifyRotation, StatusGetRotation, {194, 602, 679, 680}},  // AVG
    {29, 1, 1, 215, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {215}},  // AVG
    {30, 1, 1, 212, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {212}},  // AVG
    {31, 1, 1, 211, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {211}},  // AVG
    {32, 1, 1, 213, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {213}},  // AVG
    {33, 1, 1, 217, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {217}},  // AVG
    {34, 1, 1, 38, StatusApplyResolution, StatusVerifyAlways, StatusGetResolution, {38, 152}},  // AVG
    {35, 1, 1, 144, StatusApplyPlanes, StatusVerifyPlanes, StatusGetPlanes, {144, 145, 146, 147}},  // AVG
    {36, 1, 1, 0, nullptr, nullptr, nullptr, {}},  // none
    {37, 0, 1, 0, nullptr, nullptr, nullptr, {}},  // none
    {38, 1, 1, 128, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {128}},  // AVG
    {39, 1, 1, 134, StatusApplyObjectValue, StatusVerifyObjectValue, StatusGetObjectValue, {134}},  // AVG
    {40, 1, 1, 138, StatusApplyObjectValue, StatusVerifyObjectValue, StatusGetObjectValue, {138}},  // AVG
    {41, 1, 1, 139, StatusApplyObjectValue, StatusVerifyObjectValue, StatusGetObjectValue, {139}},  // AVG
    {42, 1, 1, 140, StatusApplyObjectValue, StatusVerifyObjectValue, StatusGetObjectValue, {140}},  // AVG
    {43, 1, 1, 141, StatusApplyColourBalance, StatusVerifyColourBalance, StatusGetColourBalance, {141, 142, 143}},  // AVG
    {44, 0, 1, 0, nullptr, nullptr, nullptr, {}},  // none
    {45, 1, 1, 383, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {383}},  // AVG
    {46, 1, 1, 163, StatusApplyObjectValue, StatusVerifyObjectValue, StatusGetObjectValue, {163}},  // AVG
    {47, 1, 2, 100, StatusApplyPageStamps, StatusVerifyPageStamps, StatusGetPageStamps, {100, 101, 102, 108, 110, 112, 103, 114}},  // AVG
    {48, 1, 1, 193, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {193}},  // AVG
    {49, 1, 1, 174, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {174}},  // AVG
    {50, 1, 1, 0, StatusApplyDriverInfo, StatusVerifyDriverInfo, StatusGetDriverInfo, {}},  // AVG
    {51, 1, 1, 78, StatusApplySwitchRecord, StatusVerifyFunctionSwitch, StatusGetSwitchRecord, {78, 511}},  // AVG
    {52, 1, 1, 530, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {530}},  // AVG
    {53, 1, 1, 531, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {531}},  // AVG
    {54, 1, 1, 10354, nullptr, nullptr, StatusGetAuthState, {10354, 10355}},  // G
    {55, 1, 1, 79, StatusApplyCopyProtect, StatusVerifyCopyProtect, StatusGetCopyProtect, {79}},  // AVG
    {56, 1, 2, 37, StatusApplyUserPreset, StatusVerifyUserPreset, StatusGetUserPreset, {37}},  // AVG
    {57, 1, 1, 601, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {601}},  // AVG
    {58, 1, 1, 386, StatusApplySwitchRecord, StatusVerifySwitchRecord, StatusGetSwitchRecord, {386, 403}},  // AVG
    {59, 1, 1, 10354, StatusApplyCredentials, StatusVerifyAlways, StatusGetCredentials, {10354, 10355, 1112, 1113}},  // AVG
    {60, 1, 1, 10354, StatusApplyAuthMode, StatusVerifyAuthMode, StatusGetAuthMode, {10354, 10355, 1114}},  // AVG
    {61, 1, 1, 227, StatusApplyLoadShare, StatusVerifyLoadShare, StatusGetLoadShare, {227}},  // AVG
    {62, 1, 1, 197, StatusApplyIndexRotation, StatusVerifyIndexRotation, StatusGetIndexRotation, {197, 195}},  // AVG
    {63, 1, 1, 0, nullptr, nullptr, StatusGetTrayInfo, {}},  // G
    {64, 1, 1, 66, StatusApplyBackCover, StatusVerifyBackCover, StatusGetBackCover, {66, 126, 127}},  // AVG
    {65, 1, 1, 70, StatusApplyBackCover, StatusVerifyBackCover, StatusGetBackCover, {70, 410, 408}},  // AVG
    {66, 1, 1, 0, StatusApplyCoverMedia, StatusVerifyAlways, StatusGetCoverMedia, {404, 405, 406, 407, 409}},  // AVG
    {67, 1, 2, 69, StatusApplyChapters, StatusVerifyChapters, StatusGetChapters, {69, 997, 998, 999, 1005, 1006, 1007, 1008}},  // AVG
    {68, 1, 1, 537, StatusApplySwitchRecord, StatusVerifySwitchRecord, StatusGetSwitchRecord, {537, 690}},  // AVG
    {69, 1, 1, 80, StatusApplySwitchRecord, StatusVerifySwitchRecord, StatusGetSwitchRecord, {80}},  // AVG
    {70, 1, 1, 81, StatusApplySwitchRecord, StatusVerifySwitchRecord, StatusGetSwitchRecord, {81, 82}},  // AVG
    {71, 1, 1, 691, StatusApplySwitchRecord, StatusVerifySwitchRecord, StatusGetSwitchRecord, {691, 692}},  // AVG
    {72, 1, 1, 393, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {393}},  // AVG
    {73, 1, 1, 539, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {539}},  // AVG
    {74, 1, 1, 394, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {394}},  // AVG
    {75, 1, 1, 10358, nullptr, nullptr, StatusGetSingleValue, {10358}},  // G
    {76, 1, 1, 218, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {218}},  // AVG
    {77, 1, 1, 219, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {219}},  // AVG
    {78, 1, 1, 220, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {220}},  // AVG
    {79, 1, 1, 543, StatusApplyFolding, StatusVerifyFolding, StatusGetFolding, {543, 544, 545, 693, 694, 695, 696}},  // AVG
    {257, 1, 1, 129, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {129}},  // AVG
    {258, 1, 1, 176, nullptr, nullptr, nullptr, {}},  // none
    {259, 1, 1, 177, nullptr, nullptr, nullptr, {}},  // none
    {260, 1, 1, 178, nullptr, nullptr, nullptr, {}},  // none
    {261, 1, 1, 179, nullptr, nullptr, nullptr, {}},  // none
    {262, 1, 1, 0, StatusApplyMacros, StatusVerifyMacros, StatusGetMacros, {176, 177, 178, 179}},  // AVG
    {263, 1, 1, 154, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {154}},  // AVG
    {264, 1, 1, 68, StatusApplyTonerSave, StatusVerifyTonerSave, StatusGetTonerSave, {68, 200}},  // AVG
    {265, 1, 1, 130, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {130}},  // AVG
    {266, 1, 1, 131, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {131}},  // AVG
    {267, 1, 1, 132, StatusApplyObjectValue, StatusVerifyObjectValue, StatusGetObjectValue, {132}},  // AVG
    {268, 1, 1, 196, StatusApplySingleValue, StatusVerifySingleValue, StatusGetSingleValue, {196}},  // AVG
    {269, 1, 1, 133, StatusApplyObjectValue, StatusVerifyObjectValue, StatusGetObjectValue, {133}},  // AVG
};
static_assert(sizeof(kStatusTable) / sizeof(kStatusTable[0]) == 92, "92 status rows");
static_assert(STATUS_LOW_ROWS == 79 && STATUS_HIGH_ROWS == 13, "79 low and 13 high status rows");

const StatusLimits kStatusLimitsByLevel[API_LEVEL_ROWS] = {
    {0, 0}, {35, 35}, {35, 35}, {35, 35}, {36, 36}, {36, 36}, {45, 264}, {46, 264}, {47, 264}, {47, 264}, {54, 269}, {56, 269}, {60, 269}, {67, 269}, {72, 269}, {78, 269}, {126, 269}};
static_assert(sizeof(kStatusLimitsByLevel) / sizeof(kStatusLimitsByLevel[0]) == 17, "levels 0 to 16");

const StatusSwitchRow kStatusSwitchTable[STATUS_SWITCH_ROWS] = {
    {11, 55, 0},
    {12, 65, 3},
    {13, 64, 2},
    {14, 56, 0},
    {15, 58, 0},
    {17, 60, 0},
    {18, 67, 0},
    {19, 61, 0},
    {20, 63, 0},
    {21, 62, 0},
    {262, 176, 0},
    {264, 68, 0},
    {51, 78, 0},
    {55, 79, 0},
    {58, 386, 0},
    {79, 543, 0},
};
static_assert(sizeof(kStatusSwitchTable) / sizeof(kStatusSwitchTable[0]) == 16, "16 switch rows");

const uint16_t kOfferedStatusIds[OFFERED_STATUS_IDS] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
    33, 34, 35, 36, 38, 39, 40, 41, 42, 43, 45, 46, 47, 48, 49, 50,
    51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66,
    67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 257, 258, 259,
    260, 261, 262, 264, 265, 266, 267, 268, 269,
};
static_assert(sizeof(kOfferedStatusIds) / sizeof(kOfferedStatusIds[0]) == 89, "89 offered status ids");

// Capability rows: id, supported, checked setting, query (the behaviour rows of every id with one).
const CapabilityDescriptor kCapabilityTable[CAPABILITY_TABLE_ROWS] = {
    {1, 1, 0, CapRunBehaviour}, {2, 1, 0, CapRunBehaviour}, {3, 1, 0, CapRunBehaviour}, {4, 1, 0, CapRunBehaviour},
    {5, 1, 0, CapRunBehaviour}, {6, 1, 0, CapRunBehaviour}, {7, 1, 0, CapRunBehaviour}, {8, 1, 15, CapRunBehaviour},
    {9, 1, 0, CapRunBehaviour}, {10, 1, 0, CapRunBehaviour}, {11, 1, 0, CapRunBehaviour}, {12, 1, 0, CapRunBehaviour},
    {13, 1, 0, CapRunBehaviour}, {14, 1, 0, CapRunBehaviour}, {15, 1, 0, CapRunBehaviour}, {16, 1, 0, CapRunBehaviour},
    {17, 1, 0, CapRunBehaviour}, {18, 1, 0, CapRunBehaviour}, {19, 1, 0, CapRunBehaviour}, {20, 1, 0, CapRunBehaviour},
    {21, 1, 0, CapRunBehaviour}, {22, 1, 0, CapRunBehaviour}, {23, 1, 0, CapRunBehaviour}, {24, 1, 0, CapRunBehaviour},
    {25, 1, 0, CapRunBehaviour}, {26, 1, 0, CapRunBehaviour}, {27, 1, 0, CapRunBehaviour}, {28, 1, 0, CapRunBehaviour},
    {29, 1, 0, CapRunBehaviour}, {30, 1, 0, CapRunBehaviour}, {31, 1, 0, CapRunBehaviour}, {32, 1, 0, CapRunBehaviour},
    {33, 1, 0, CapRunBehaviour}, {34, 1, 0, CapRunBehaviour}, {35, 1, 0, CapRunBehaviour}, {36, 1, 0, CapRunBehaviour},
    {37, 1, 0, CapRunBehaviour}, {38, 1, 0, CapRunBehaviour}, {39, 1, 0, CapRunBehaviour}, {40, 1, 0, CapRunBehaviour},
    {41, 1, 0, CapRunBehaviour}, {42, 1, 0, CapRunBehaviour}, {43, 1, 0, CapRunBehaviour}, {44, 1, 0, CapRunBehaviour},
    {45, 1, 0, CapRunBehaviour}, {46, 1, 0, CapRunBehaviour}, {47, 1, 0, CapRunBehaviour}, {48, 1, 0, CapRunBehaviour},
    {49, 1, 0, CapRunBehaviour}, {50, 1, 0, CapRunBehaviour}, {51, 1, 0, CapRunBehaviour}, {52, 1, 0, CapRunBehaviour},
    {53, 1, 0, CapRunBehaviour}, {54, 1, 0, CapRunBehaviour}, {55, 1, 144, CapRunBehaviour}, {56, 1, 0, CapRunBehaviour},
    {57, 1, 0, CapRunBehaviour}, {58, 0, 0, nullptr}, {59, 0, 0, nullptr}, {60, 1, 0, CapRunBehaviour},
    {61, 1, 134, CapRunBehaviour}, {62, 1, 0, CapRunBehaviour}, {63, 1, 0, CapRunBehaviour}, {64, 1, 140, CapRunBehaviour},
    {65, 1, 141, CapRunBehaviour}, {66, 1, 0, CapRunBehaviour}, {67, 1, 0, CapRunBehaviour}, {68, 0, 0, nullptr},
    {69, 1, 0, CapRunBehaviour}, {70, 1, 163, CapRunBehaviour}, {71, 1, 0, CapRunBehaviour}, {72, 1, 193, CapRunBehaviour},
    {73, 1, 0, CapRunBehaviour}, {74, 1, 0, CapRunBehaviour}, {75, 1, 78, CapRunBehaviour}, {76, 1, 388, CapRunBehaviour},
    {77, 1, 1081, CapRunBehaviour}, {78, 1, 1098, CapRunBehaviour}, {79, 1, 103, CapRunBehaviour}, {80, 1, 530, CapRunBehaviour},
    {81, 1, 531, CapRunBehaviour}, {82, 1, 10354, CapRunBehaviour}, {83, 1, 0, CapRunBehaviour}, {84, 1, 79, CapRunBehaviour},
    {85, 1, 37, CapRunBehaviour}, {86, 1, 0, CapRunBehaviour}, {87, 1, 0, CapRunBehaviour}, {88, 1, 0, CapRunBehaviour},
    {89, 1, 0, CapRunBehaviour}, {90, 1, 0, CapRunBehaviour}, {91, 1, 0, CapRunBehaviour}, {92, 1, 0, CapRunBehaviour},
    {93, 1, 0, CapRunBehaviour}, {94, 1, 0, CapRunBehaviour}, {95, 1, 0, CapRunBehaviour}, {96, 1, 0, CapRunBehaviour},
    {97, 1, 0, CapRunBehaviour}, {98, 1, 0, CapRunBehaviour}, {99, 1, 0, CapRunBehaviour}, {100, 1, 0, CapRunBehaviour},
    {101, 1, 679, CapRunBehaviour}, {102, 1, 680, CapRunBehaviour}, {103, 1, 0, CapRunBehaviour}, {104, 1, 0, CapRunBehaviour},
    {105, 1, 0, CapRunBehaviour}, {106, 1, 0, CapRunBehaviour}, {107, 1, 0, CapRunBehaviour}, {108, 1, 0, CapRunBehaviour},
    {109, 1, 0, CapRunBehaviour}, {110, 1, 0, CapRunBehaviour}, {111, 1, 0, CapRunBehaviour}, {112, 1, 0, CapRunBehaviour},
    {113, 1, 0, CapRunBehaviour}, {114, 1, 0, CapRunBehaviour}, {115, 1, 0, CapRunBehaviour}, {116, 1, 0, CapRunBehaviour},
    {117, 1, 0, CapRunBehaviour}, {118, 1, 0, CapRunBehaviour}, {119, 1, 0, CapRunBehaviour}, {120, 1, 0, CapRunBehaviour},
    {121, 1, 0, CapRunBehaviour}, {122, 1, 0, CapRunBehaviour}, {123, 1, 0, CapRunBehaviour}, {124, 1, 0, CapRunBehaviour},
    {125, 1, 0, CapRunBehaviour}, {126, 1, 543, CapRunBehaviour}, {127, 1, 0, CapRunBehaviour}, {257, 1, 0, CapRunBehaviour},
    {258, 1, 0, CapRunBehaviour}, {259, 1, 0, CapRunBehaviour}, {260, 1, 0, CapRunBehaviour}, {261, 1, 0, CapRunBehaviour},
    {262, 1, 140, CapRunBehaviour}, {263, 1, 140, CapRunBehaviour}, {264, 1, 141, CapRunBehaviour}, {265, 1, 141, CapRunBehaviour},
    {266, 1, 177, CapRunBehaviour}, {267, 1, 177, CapRunBehaviour}, {268, 1, 178, CapRunBehaviour}, {269, 1, 178, CapRunBehaviour},
    {270, 1, 0, CapRunBehaviour}, {271, 1, 0, CapRunBehaviour}, {272, 1, 0, CapRunBehaviour}, {273, 1, 0, CapRunBehaviour},
    {274, 1, 0, CapRunBehaviour}, {275, 1, 0, CapRunBehaviour}, {276, 1, 130, CapRunBehaviour}, {277, 1, 131, CapRunBehaviour},
    {278, 1, 132, CapRunBehaviour}, {279, 1, 132, CapRunBehaviour}, {280, 1, 196, CapRunBehaviour}, {281, 1, 133, CapRunBehaviour},
    {282, 1, 133, CapRunBehaviour},
    {CAPABILITY_KEYED_ID, 1, 0, CapRunBehaviour},
};
static_assert(sizeof(kCapabilityTable) / sizeof(kCapabilityTable[0]) == 154, "154 capability rows");
static_assert(CAPABILITY_LOW_ROWS == 127 && CAPABILITY_HIGH_ROWS == 26 && CAPABILITY_KEYED_ROWS == 1, "rows per block");

const StatusLimits kCapabilityLimitsByLevel[API_LEVEL_ROWS] = {
    {0, 0}, {55, 55}, {56, 56}, {56, 56}, {57, 57}, {57, 57}, {69, 275}, {70, 275}, {71, 275}, {71, 275}, {83, 282}, {86, 282}, {92, 282}, {100, 282}, {117, 282}, {123, 282}, {127, 282}};
static_assert(sizeof(kCapabilityLimitsByLevel) / sizeof(kCapabilityLimitsByLevel[0]) == 17, "levels 0 to 16");

const uint16_t kOfferedCapabilityIds[OFFERED_CAPABILITY_IDS] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
    33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
    49, 50, 51, 52, 53, 54, 55, 56, 57, 60, 61, 62, 63, 64, 65, 66,
    67, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83,
    84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99,
    100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115,
    116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 257, 258, 259, 260,
    261, 262, 263, 264, 265, 266, 267, 268, 269, 270, 271, 272, 274, 275, 276, 277,
    278, 279, 280, 281, 282,
};
static_assert(sizeof(kOfferedCapabilityIds) / sizeof(kOfferedCapabilityIds[0]) == 149, "149 offered capability ids");

const DisplayTextRow kDisplayTextTable[DISPLAY_TEXT_ROWS] = {
    {2284, 261}, {2285, 262}, {2286, 263}, {2431, 1012}, {2435, 1013}, {2436, 1014},
    {2447, 1018}, {2448, 1019}, {2747, 1130}, {2746, 1131}, {2745, 1132}, {2856, 1143},
    {2857, 1144}, {2122, 60401}, {2126, 60402}, {2127, 60403}, {2128, 60404}, {2481, 491},
    {2565, 60405}, {2883, 13014}, {2131, 60407}, {2132, 60405}, {2026, 13479}, {2027, 13480},
    {2701, 13463}, {2702, 13464}, {2514, 13467}, {2515, 13468}, {3087, 13469}, {3088, 13470},
    {2669, 92}, {2670, 13471}, {2671, 13472}, {2672, 92}, {2673, 13471}, {2674, 13473},
    {2184, 13474}, {2186, 13475}, {2185, 13476}, {2840, 13463}, {2841, 13464}, {3053, 13477},
    {3055, 13478}, {3197, 13537}, {3169, 13493}, {3170, 13494}, {3171, 13495}, {2001, 13376},
    {3217, 13644}, {3218, 13645}, {3219, 13646}, {3220, 13647}, {3221, 13648}, {3222, 13649},
    {3224, 13650}, {3226, 13651}, {3228, 13652},
};
static_assert(sizeof(kDisplayTextTable) / sizeof(kDisplayTextTable[0]) == 57, "57 display-text rows");

// The block: offset, capability, form, element size, gating status, lowest level (0: any),
// capability whose answer must be nonzero (0: none).
constexpr CapsBlockRow kCapsBlockLayout[CAPS_BLOCK_ROWS] = {
    {8, 1, CAPS_FORM_VALUE, 4, 1, 0, 0},
    {12, 2, CAPS_FORM_LIST, 4, 2, 0, 0},
    {24, 3, CAPS_FORM_LIST, 24, 2, 0, 0},
    {40, 4, CAPS_FORM_LIST, 4, 3, 0, 0},
    {56, 5, CAPS_FORM_LIST, 64, 3, 0, 0},
    {72, 6, CAPS_FORM_LIST, 4, 4, 0, 0},
    {88, 7, CAPS_FORM_LIST, 64, 4, 0, 0},
    {104, 8, CAPS_FORM_VALUE, 4, 5, 0, 0},
    {108, 9, CAPS_FORM_VALUE, 4, 6, 0, 0},
    {112, 10, CAPS_FORM_LIST, 4, 7, 0, 0},
    {128, 11, CAPS_FORM_LIST, 64, 7, 0, 0},
    {144, 12, CAPS_FORM_LIST, 8, 7, 0, 0},
    {160, 13, CAPS_FORM_PAIR16, 2, 7, 0, 0},
    {164, 14, CAPS_FORM_PAIR16, 2, 7, 0, 0},
    {168, 15, CAPS_FORM_LIST, 4, 8, 0, 0},
    {184, 16, CAPS_FORM_LIST, 64, 8, 0, 0},
    {200, 17, CAPS_FORM_VALUE, 4, 9, 0, 0},
    {204, 18, CAPS_FORM_LIST, 4, 10, 0, 0},
    {216, 19, CAPS_FORM_VALUE, 4, 11, 0, 0},
    {220, 20, CAPS_FORM_PAIR16, 2, 11, 0, 0},
    {224, 21, CAPS_FORM_PAIR16, 2, 11, 0, 0},
    {228, 22, CAPS_FORM_VALUE, 4, 12, 0, 0},
    {232, 23, CAPS_FORM_VALUE, 4, 13, 0, 0},
    {236, 24, CAPS_FORM_VALUE, 4, 14, 0, 0},
    {240, 25, CAPS_FORM_VALUE, 4, 15, 0, 0},
    {244, 26, CAPS_FORM_VALUE, 4, 15, 0, 0},
    {248, 27, CAPS_FORM_VALUE, 4, 15, 0, 0},
    {252, 28, CAPS_FORM_VALUE, 4, 15, 0, 0},
    {256, 29, CAPS_FORM_VALUE, 4, 15, 0, 0},
    {260, 30, CAPS_FORM_LIST, 4, 16, 0, 0},
    {272, 31, CAPS_FORM_VALUE, 4, 17, 0, 0},
    {276, 32, CAPS_FORM_LIST, 4, 17, 0, 31},
    {288, 33, CAPS_FORM_LIST, 64, 17, 0, 31},
    {304, 34, CAPS_FORM_VALUE, 4, 18, 0, 0},
    {308, 35, CAPS_FORM_VALUE, 4, 18, 0, 34},
    {312, 36, CAPS_FORM_VALUE, 4, 18, 0, 34},
    {316, 37, CAPS_FORM_VALUE, 4, 18, 0, 34},
    {320, 38, CAPS_FORM_VALUE, 4, 18, 0, 34},
    {324, 39, CAPS_FORM_LIST, 4, 19, 0, 0},
    {336, 40, CAPS_FORM_LIST, 4, 20, 0, 0},
    {352, 41, CAPS_FORM_LIST, 4, 21, 0, 0},
    {368, 42, CAPS_FORM_VALUE, 4, 22, 0, 0},
    {372, 43, CAPS_FORM_VALUE, 4, 23, 0, 0},
    {376, 44, CAPS_FORM_VALUE, 4, 24, 0, 0},
    {380, 45, CAPS_FORM_LIST, 4, 25, 0, 0},
    {392, 46, CAPS_FORM_VALUE, 4, 26, 0, 0},
    {396, 47, CAPS_FORM_LIST, 4, 27, 0, 0},
    {408, 48, CAPS_FORM_VALUE, 4, 28, 0, 0},
    {412, 49, CAPS_FORM_VALUE, 4, 29, 0, 0},
    {416, 50, CAPS_FORM_VALUE, 4, 30, 0, 0},
    {420, 51, CAPS_FORM_VALUE, 4, 31, 0, 0},
    {424, 52, CAPS_FORM_VALUE, 4, 32, 0, 0},
    {428, 53, CAPS_FORM_VALUE, 4, 33, 0, 0},
    {432, 54, CAPS_FORM_LIST, 4, 34, 0, 0},
    {448, 55, CAPS_FORM_VALUE, 4, 35, 0, 0},
    {452, 56, CAPS_FORM_LIST, 4, 13, 0, 0},
    {464, 57, CAPS_FORM_VALUE, 4, 36, 0, 0},
    {468, 66, CAPS_FORM_LIST, 4, 20, 6, 0},
    {480, 67, CAPS_FORM_LIST, 4, 21, 6, 0},
    {496, 60, CAPS_FORM_VALUE, 4, 38, 6, 0},
    {500, 257, CAPS_FORM_VALUE, 4, 257, 6, 0},
    {504, 61, CAPS_FORM_LIST, 4, 39, 6, 0},
    {520, 62, CAPS_FORM_VALUE, 4, 40, 6, 0},
    {524, 258, CAPS_FORM_VALUE, 4, 40, 6, 0},
    {528, 259, CAPS_FORM_VALUE, 4, 40, 6, 0},
    {532, 63, CAPS_FORM_VALUE, 4, 41, 6, 0},
    {536, 260, CAPS_FORM_VALUE, 4, 41, 6, 0},
    {540, 261, CAPS_FORM_VALUE, 4, 41, 6, 0},
    {544, 64, CAPS_FORM_VALUE, 4, 42, 6, 0},
    {548, 262, CAPS_FORM_VALUE, 4, 42, 6, 0},
    {552, 263, CAPS_FORM_VALUE, 4, 42, 6, 0},
    {556, 65, CAPS_FORM_VALUE, 4, 43, 6, 0},
    {560, 264, CAPS_FORM_VALUE, 4, 43, 6, 0},
    {564, 265, CAPS_FORM_VALUE, 4, 43, 6, 0},
    {568, 266, CAPS_FORM_LIST, 4, 259, 6, 0},
    {584, 267, CAPS_FORM_LIST, 64, 259, 6, 0},
    {600, 268, CAPS_FORM_LIST, 4, 260, 6, 0},
    {616, 269, CAPS_FORM_LIST, 64, 260, 6, 0},
    {632, 270, CAPS_FORM_VALUE, 4, 258, 6, 0},
    {636, 271, CAPS_FORM_LIST, 4, 261, 6, 0},
    {648, 272, CAPS_FORM_LIST, 64, 261, 6, 0},
    {664, 69, CAPS_FORM_VALUE, 4, 45, 6, 0},
    {668, 273, CAPS_FORM_VALUE, 4, 263, 6, 0},
    {672, 274, CAPS_FORM_VALUE, 4, 264, 6, 0},
    {676, 275, CAPS_FORM_LIST, 4, 264, 6, 0},
    {688, 70, CAPS_FORM_VALUE, 4, 46, 6, 0},
    {692, 71, CAPS_FORM_VALUE, 4, 47, 6, 0},
    {696, 72, CAPS_FORM_VALUE, 4, 48, 6, 0},
    {700, 73, CAPS_FORM_VALUE, 4, 49, 6, 0},
    {704, 74, CAPS_FORM_VALUE, 4, 50, 6, 0},
    {708, 75, CAPS_FORM_LIST, 4, 51, 6, 0},
    {720, 76, CAPS_FORM_VALUE, 4, 19, 6, 0},
    {724, 77, CAPS_FORM_LIST, 4, 16, 6, 0},
    {736, 78, CAPS_FORM_VALUE, 4, 16, 6, 0},
    {740, 79, CAPS_FORM_VALUE, 4, 47, 6, 0},
    {744, 80, CAPS_FORM_VALUE, 4, 52, 6, 0},
    {748, 81, CAPS_FORM_VALUE, 4, 53, 6, 0},
    {752, 82, CAPS_FORM_VALUE, 4, 54, 6, 0},
    {756, 83, CAPS_FORM_VALUE, 4, 10, 6, 0},
    {760, 276, CAPS_FORM_VALUE, 4, 265, 6, 0},
    {764, 277, CAPS_FORM_LIST, 4, 266, 6, 0},
    {776, 278, CAPS_FORM_LIST, 4, 267, 6, 0},
    {792, 279, CAPS_FORM_LIST, 64, 267, 6, 0},
    {808, 280, CAPS_FORM_VALUE, 4, 268, 6, 0},
    {812, 281, CAPS_FORM_LIST, 4, 269, 6, 0},
    {824, 282, CAPS_FORM_LIST, 64, 269, 6, 0},
    {840, 85, CAPS_FORM_LIST, 4, 56, 6, 0},
    {856, 86, CAPS_FORM_LIST, 64, 56, 6, 0},
    {872, 84, CAPS_FORM_VALUE, 4, 55, 6, 0},
    {876, 87, CAPS_FORM_VALUE, 4, 57, 6, 0},
    {880, 88, CAPS_FORM_VALUE, 4, 58, 6, 0},
    {884, 89, CAPS_FORM_VALUE, 4, 59, 6, 0},
    {888, 90, CAPS_FORM_VALUE, 4, 59, 6, 0},
    {892, 91, CAPS_FORM_VALUE, 4, 59, 6, 0},
    {896, 92, CAPS_FORM_LIST, 4, 60, 6, 0},
    {912, 93, CAPS_FORM_LIST, 4, 61, 6, 0},
    {928, 94, CAPS_FORM_VALUE, 4, 62, 6, 0},
    {932, 95, CAPS_FORM_VALUE, 4, 63, 6, 0},
    {936, 96, CAPS_FORM_VALUE, 4, 64, 6, 0},
    {940, 97, CAPS_FORM_VALUE, 4, 65, 6, 0},
    {944, 98, CAPS_FORM_VALUE, 4, 66, 6, 0},
    {948, 99, CAPS_FORM_VALUE, 4, 67, 6, 0},
    {952, 100, CAPS_FORM_VALUE, 4, 67, 6, 0},
    {956, 101, CAPS_FORM_VALUE, 4, 28, 14, 0},
    {960, 102, CAPS_FORM_VALUE, 4, 28, 14, 0},
    {964, 103, CAPS_FORM_LIST, 4, 15, 14, 0},
    {976, 104, CAPS_FORM_LIST, 4, 15, 14, 0},
    {992, 105, CAPS_FORM_LIST, 4, 14, 14, 0},
    {1008, 106, CAPS_FORM_LIST, 4, 14, 14, 0},
    {1024, 107, CAPS_FORM_LIST, 4, 5, 14, 0},
    {1040, 108, CAPS_FORM_VALUE, 4, 68, 6, 0},
    {1044, 109, CAPS_FORM_LIST, 4, 68, 6, 0},
    {1056, 110, CAPS_FORM_VALUE, 4, 69, 6, 0},
    {1060, 111, CAPS_FORM_VALUE, 4, 70, 6, 0},
    {1064, 112, CAPS_FORM_VALUE, 4, 71, 6, 0},
    {1068, 113, CAPS_FORM_VALUE, 4, 71, 6, 112},
    {1072, 114, CAPS_FORM_VALUE, 4, 71, 6, 112},
    {1076, 115, CAPS_FORM_VALUE, 4, 71, 6, 112},
    {1080, 116, CAPS_FORM_VALUE, 4, 71, 6, 112},
    {1084, 117, CAPS_FORM_VALUE, 4, 72, 6, 0},
    {1088, 118, CAPS_FORM_VALUE, 4, 73, 6, 0},
    {1092, 119, CAPS_FORM_VALUE, 4, 74, 6, 0},
    {1096, 120, CAPS_FORM_VALUE, 4, 75, 6, 0},
    {1100, 121, CAPS_FORM_VALUE, 4, 76, 6, 0},
    {1104, 122, CAPS_FORM_VALUE, 4, 77, 6, 0},
    {1108, 123, CAPS_FORM_VALUE, 4, 78, 6, 0},
    {1112, 124, CAPS_FORM_PAIR32, 4, 7, 16, 0},
    {1120, 125, CAPS_FORM_PAIR32, 4, 7, 16, 0},
    {1128, 126, CAPS_FORM_VALUE, 4, 79, 6, 0},
    {1132, 127, CAPS_FORM_LIST, 260, 3, 16, 0},
};
static_assert(sizeof(kCapsBlockLayout) / sizeof(kCapsBlockLayout[0]) == 150, "150 block fields");

namespace {
constexpr uint32_t FieldEnd(const CapsBlockRow &row) {
  return row.form == CAPS_FORM_LIST ? ((row.offset + 4u + 7u) & ~7u) + 8u : row.form == CAPS_FORM_PAIR32 ? row.offset + 8u : row.offset + 4u;
}
constexpr bool LayoutIsOrdered() {
  uint32_t end = 8;
  for (const CapsBlockRow &row : kCapsBlockLayout) {
    if (row.offset < end) return false;
    end = FieldEnd(row);
  }
  return end == CAPS_BLOCK_BYTES;
}
}  // namespace
static_assert(LayoutIsOrdered(), "block fields increase, do not overlap and end at 1,144");
