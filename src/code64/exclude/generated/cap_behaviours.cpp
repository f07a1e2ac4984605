// Generated from the capability lists; do not edit by hand. One behaviour row per capability
// id with a handler: id, kind, setting, parameter, extra, gate capability, entry bytes, the
// hand-written function of a CAP_KIND_HAND row.
#include "../cap_behaviours.h"

#include "model/capability_lists.h"

constexpr CapBehaviourRow kCapBehaviourTable[CAP_BEHAVIOUR_ROWS] = {
    {1, CAP_KIND_ONE, 0, 0, 0, 0, 0, nullptr},
    {2, CAP_KIND_OPTION_IDS, 13, 0, 0, 0, 4, nullptr},
    {3, CAP_KIND_OPTION_NAMES, 13, 24, CAP_NAMES_BINS, 0, 24, nullptr},
    {4, CAP_KIND_OPTION_IDS, 54, 0, 0, 0, 4, nullptr},
    {5, CAP_KIND_OPTION_NAMES, 54, 64, CAP_NAMES_OPTIONS, 0, 64, nullptr},
    {6, CAP_KIND_OPTION_IDS, 53, 0, 0, 0, 4, nullptr},
    {7, CAP_KIND_OPTION_NAMES, 53, 64, CAP_NAMES_OPTIONS, 0, 64, nullptr},
    {8, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapColourPrinting},
    {9, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapLandscapeRotation},
    {10, CAP_KIND_WORD_LIST, 8, 0, 0, 0, 4, nullptr},
    {11, CAP_KIND_STRING_LIST, 8, 64, 0, 0, 64, nullptr},
    {12, CAP_KIND_HAND, 0, 0, 0, 0, 8, CapPaperDimensions},
    {13, CAP_KIND_PAPER_EXTENT16, 0, CAPS_EXTENT_MAXIMUM, 0, 0, 0, nullptr},
    {14, CAP_KIND_PAPER_EXTENT16, 0, CAPS_EXTENT_MINIMUM, 0, 0, 0, nullptr},
    {15, CAP_KIND_OPTION_IDS, 46, 0, 0, 0, 4, nullptr},
    {16, CAP_KIND_OPTION_NAMES, 46, 64, CAP_NAMES_PAPERS, 0, 64, nullptr},
    {17, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapLargestCopyCount},
    {18, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapJobTypes},
    {19, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapScaling},
    {20, CAP_KIND_SCALE_LIMIT, 0, 1, 0, 0, 0, nullptr},
    {21, CAP_KIND_SCALE_LIMIT, 0, 0, 0, 0, 0, nullptr},
    {22, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapCoverSheets},
    {23, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapMarkPaper},
    {24, CAP_KIND_ONE, 0, 0, 0, 0, 0, nullptr},
    {25, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapDuplex},
    {26, CAP_KIND_MM_LIMIT, 0, CAP_LIMITS_ODD_EVEN, 0, 0, 0, nullptr},
    {27, CAP_KIND_MM_LIMIT, 0, CAP_LIMITS_ODD_EVEN, 1, 0, 0, nullptr},
    {28, CAP_KIND_MM_LIMIT, 0, CAP_LIMITS_ODD_EVEN, 2, 0, 0, nullptr},
    {29, CAP_KIND_MM_LIMIT, 0, CAP_LIMITS_ODD_EVEN, 3, 0, 0, nullptr},
    {30, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapWatermarkKinds},
    {31, CAP_KIND_AVAILABLE, 60, 1, 0, 0, 0, nullptr},
    {32, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapWatermarkNumbers},
    {33, CAP_KIND_HAND, 0, 0, 0, 0, 64, CapWatermarkNames},
    {34, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapShiftMargin},
    {35, CAP_KIND_MM_LIMIT, 0, CAP_LIMITS_SHIFT, 0, 0, 0, nullptr},
    {36, CAP_KIND_MM_LIMIT, 0, CAP_LIMITS_SHIFT, 1, 0, 0, nullptr},
    {37, CAP_KIND_MM_LIMIT, 0, CAP_LIMITS_SHIFT, 2, 0, 0, nullptr},
    {38, CAP_KIND_MM_LIMIT, 0, CAP_LIMITS_SHIFT, 3, 0, 0, nullptr},
    {39, CAP_KIND_OPTION_IDS, 119, 0, 0, 0, 4, nullptr},
    {40, CAP_KIND_OPTION_IDS, 121, 0, 0, 0, 4, nullptr},
    {41, CAP_KIND_OPTION_IDS, 120, 0, 0, 0, 4, nullptr},
    {42, CAP_KIND_HAS_NODE, 183, 0, 0, 0, 0, nullptr},
    {43, CAP_KIND_AVAILABLE, 184, 1, 0, 0, 0, nullptr},
    {44, CAP_KIND_HAS_NODE, 187, 0, 0, 0, 0, nullptr},
    {45, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapEmulations},
    {46, CAP_KIND_HAS_NODE, 202, 0, 0, 0, 0, nullptr},
    {47, CAP_KIND_SELECTABLE, 173, 0, 0, 0, 4, nullptr},
    {48, CAP_KIND_HAS_NODE, 194, 0, 0, 0, 0, nullptr},
    {49, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapFileMergeAction},
    {50, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapHardDiskPrint},
    {51, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapHardDiskPrint},
    {52, CAP_KIND_AVAILABLE, 213, 1, 0, 0, 0, nullptr},
    {53, CAP_KIND_AVAILABLE, 217, 1, 0, 0, 0, nullptr},
    {54, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapResolutionModes},
    {55, CAP_KIND_HAS_NODE, 144, 0, 0, 0, 0, nullptr},
    {56, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapMarkPaperTypes},
    {57, CAP_KIND_FUNCTION_BITS, 0, 4, 0, 0, 0, nullptr},
    {60, CAP_KIND_HAS_NODE, 128, 0, 0, 0, 0, nullptr},
    {61, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapColourModes},
    {62, CAP_KIND_HAS_NODE, 138, 0, 0, 0, 0, nullptr},
    {63, CAP_KIND_HAS_NODE, 139, 0, 0, 0, 0, nullptr},
    {64, CAP_KIND_HAS_NODE, 140, 0, 0, 0, 0, nullptr},
    {65, CAP_KIND_HAS_NODE, 141, 0, 0, 0, 0, nullptr},
    {66, CAP_KIND_SELECTABLE, 121, 0, CAP_FAIL_GIVES_ZERO, 40, 4, nullptr},
    {67, CAP_KIND_SELECTABLE, 120, 0, CAP_FAIL_GIVES_ZERO, 41, 4, nullptr},
    {69, CAP_KIND_HAS_NODE, 383, 0, 0, 0, 0, nullptr},
    {70, CAP_KIND_HAS_NODE, 163, 0, 0, 0, 0, nullptr},
    {71, CAP_KIND_HAS_NODE, 100, 0, 0, 0, 0, nullptr},
    {72, CAP_KIND_HAS_NODE, 193, 0, 0, 0, 0, nullptr},
    {73, CAP_KIND_HAS_NODE, 174, 0, 0, 0, 0, nullptr},
    {74, CAP_KIND_LEVEL_ABOVE, 0, 9, 0, 0, 0, nullptr},
    {75, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapFoldTypes},
    {76, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapSeparationCycle},
    {77, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapPrinterStampKinds},
    {78, CAP_KIND_AVAILABLE, 1098, 1, 0, 0, 0, nullptr},
    {79, CAP_KIND_AVAILABLE, 103, 1, 0, 0, 0, nullptr},
    {80, CAP_KIND_AVAILABLE, 530, 3, 0, 0, 0, nullptr},
    {81, CAP_KIND_AVAILABLE, 531, 3, 0, 0, 0, nullptr},
    {82, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapAuthentication},
    {83, CAP_KIND_TEXT_LENGTH, 207, 0, 0, 0, 0, nullptr},
    {84, CAP_KIND_AVAILABLE, 79, 1, 0, 0, 0, nullptr},
    {85, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapUserPresets},
    {86, CAP_KIND_HAND, 0, 0, 0, 0, 64, CapUserPresetNames},
    {87, CAP_KIND_AVAILABLE, 601, 1, 0, 0, 0, nullptr},
    {88, CAP_KIND_AVAILABLE, 386, 1, 0, 0, 0, nullptr},
    {89, CAP_KIND_RAW_VALUE, 10354, 0, 1, 0, 0, nullptr},
    {90, CAP_KIND_TEXT_LENGTH, 1112, 0, 0, 0, 0, nullptr},
    {91, CAP_KIND_TEXT_LENGTH, 1113, 0, 0, 0, 0, nullptr},
    {92, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapAuthenticationStates},
    {93, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapLoadShareValues},
    {94, CAP_KIND_AVAILABLE, 197, 1, 0, 0, 0, nullptr},
    {95, CAP_KIND_LEVEL_ABOVE, 0, 12, 0, 0, 0, nullptr},
    {96, CAP_KIND_AVAILABLE, 66, 1, 0, 0, 0, nullptr},
    {97, CAP_KIND_AVAILABLE, 70, 1, 0, 0, 0, nullptr},
    {98, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapCoverMediaType},
    {99, CAP_KIND_AVAILABLE, 69, 1, 0, 0, 0, nullptr},
    {100, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapChapterPages},
    {101, CAP_KIND_AVAILABLE, 679, 1, 0, 0, 0, nullptr},
    {102, CAP_KIND_AVAILABLE, 680, 1, 0, 0, 0, nullptr},
    {103, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapDuplexTypesOn},
    {104, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapDuplexTypesAllowed},
    {105, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapNupTypes},
    {106, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapNupTypesAllOrders},
    {107, CAP_KIND_OPTION_IDS, 15, 0, 0, 8, 4, nullptr},
    {108, CAP_KIND_AVAILABLE, 537, 1, 0, 0, 0, nullptr},
    {109, CAP_KIND_SELECTABLE, 690, 0, CAP_FAIL_GIVES_ZERO, 108, 4, nullptr},
    {110, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapMarginOverlap},
    {111, CAP_KIND_AVAILABLE, 81, 1, 0, 0, 0, nullptr},
    {112, CAP_KIND_AVAILABLE, 691, 1, 0, 0, 0, nullptr},
    {113, CAP_KIND_MM_LIMIT, 0, CAP_LIMITS_CREEP, 0, 0, 0, nullptr},
    {114, CAP_KIND_MM_LIMIT, 0, CAP_LIMITS_CREEP, 1, 0, 0, nullptr},
    {115, CAP_KIND_MM_LIMIT, 0, CAP_LIMITS_CREEP, 2, 0, 0, nullptr},
    {116, CAP_KIND_MM_LIMIT, 0, CAP_LIMITS_CREEP, 3, 0, 0, nullptr},
    {117, CAP_KIND_AVAILABLE, 393, 1, 0, 0, 0, nullptr},
    {118, CAP_KIND_FUNCTION_BITS, 0, 512, 15, 0, 0, nullptr},
    {119, CAP_KIND_AVAILABLE, 394, 1, 0, 0, 0, nullptr},
    {120, CAP_KIND_AVAILABLE, 10358, 1, 0, 0, 0, nullptr},
    {121, CAP_KIND_AVAILABLE, 218, 1, 0, 0, 0, nullptr},
    {122, CAP_KIND_AVAILABLE, 219, 1, 0, 0, 0, nullptr},
    {123, CAP_KIND_AVAILABLE, 220, 1, 0, 0, 0, nullptr},
    {124, CAP_KIND_PAPER_EXTENT32, 0, 1, 0, 0, 0, nullptr},
    {125, CAP_KIND_PAPER_EXTENT32, 0, 0, 0, 0, 0, nullptr},
    {126, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapFoldingUnit},
    {127, CAP_KIND_OPTION_NAMES, 54, 260, CAP_NAMES_OPTIONS, 0, 260, nullptr},
    {257, CAP_KIND_HAS_NODE, 129, 0, 0, 0, 0, nullptr},
    {258, CAP_KIND_COLOUR_LIMIT, 138, 1, 0, 0, 0, nullptr},
    {259, CAP_KIND_COLOUR_LIMIT, 138, 0, 0, 0, 0, nullptr},
    {260, CAP_KIND_COLOUR_LIMIT, 139, 1, 0, 0, 0, nullptr},
    {261, CAP_KIND_COLOUR_LIMIT, 139, 0, 0, 0, 0, nullptr},
    {262, CAP_KIND_COLOUR_LIMIT, 140, 1, 0, 0, 0, nullptr},
    {263, CAP_KIND_COLOUR_LIMIT, 140, 0, 0, 0, 0, nullptr},
    {264, CAP_KIND_COLOUR_LIMIT, 141, 1, 0, 0, 0, nullptr},
    {265, CAP_KIND_COLOUR_LIMIT, 141, 0, 0, 0, 0, nullptr},
    {266, CAP_KIND_SETTING_VALUES, 177, 0, 0, 0, 4, nullptr},
    {267, CAP_KIND_VALUE_NAMES, 177, 0, 0, 0, 64, nullptr},
    {268, CAP_KIND_SETTING_VALUES, 178, 0, 0, 0, 4, nullptr},
    {269, CAP_KIND_VALUE_NAMES, 178, 0, 0, 0, 64, nullptr},
    {270, CAP_KIND_HAS_NODE, 176, 0, 0, 0, 0, nullptr},
    {271, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapUserMacroValues},
    {272, CAP_KIND_HAND, 0, 0, 0, 0, 64, CapUserMacroNames},
    {273, CAP_KIND_HAS_NODE, 154, 0, 0, 0, 0, nullptr},
    {274, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapTonerSavePlace},
    {275, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapTonerSaveLevels},
    {276, CAP_KIND_HAND, 0, 0, 0, 0, 0, CapColourMatching},
    {277, CAP_KIND_SETTING_VALUES, 131, 0, CAP_FAIL_GIVES_ZERO | CAP_GATE_BY_QUERY, 276, 4, nullptr},
    {278, CAP_KIND_SETTING_VALUES, 132, 0, CAP_FAIL_GIVES_ZERO | CAP_GATE_BY_QUERY, 276, 4, nullptr},
    {279, CAP_KIND_VALUE_NAMES, 132, 1, CAP_FAIL_GIVES_ZERO | CAP_GATE_BY_QUERY, 276, 64, nullptr},
    {280, CAP_KIND_HAS_NODE, 196, 0, 0, 0, 0, nullptr},
    {281, CAP_KIND_HAND, 0, 0, 0, 0, 4, CapMatchingModes},
    {282, CAP_KIND_HAND, 0, 0, 0, 0, 64, CapMatchingModeNames},
    {CAPABILITY_KEYED_ID, CAP_KIND_RAW_VALUE, 234, 0, 0, 0, 0, nullptr},
};
static_assert(sizeof(kCapBehaviourTable) / sizeof(kCapBehaviourTable[0]) == 151, "151 behaviour rows");
static_assert(CAP_BEHAVIOUR_ROWS == 124 + 26 + 1, "ids 1-127 less three, 257-282, the keyed id");

// Rows per kind.
constexpr int CountKind(CapKind kind) {
  int n = 0;
  for (const CapBehaviourRow &row : kCapBehaviourTable) n += row.kind == kind ? 1 : 0;
  return n;
}
// Rows ordered by id, so a lookup can halve.
constexpr bool RowsAscend() {
  for (int i = 1; i < CAP_BEHAVIOUR_ROWS; ++i) {
    if (kCapBehaviourTable[i - 1].capabilityId >= kCapBehaviourTable[i].capabilityId) return false;
  }
  return true;
}
static_assert(RowsAscend(), "behaviour rows ascend by id");
static_assert(CountKind(CAP_KIND_HAND) == 43, "43 hand-written rows");
static_assert(CountKind(CAP_KIND_AVAILABLE) == 26, "available rows");
static_assert(CountKind(CAP_KIND_COLOUR_LIMIT) == 8, "colour limit rows");
static_assert(CountKind(CAP_KIND_FUNCTION_BITS) == 2, "function bits rows");
static_assert(CountKind(CAP_KIND_HAS_NODE) == 19, "has node rows");
static_assert(CountKind(CAP_KIND_LEVEL_ABOVE) == 2, "level above rows");
static_assert(CountKind(CAP_KIND_MM_LIMIT) == 12, "mm limit rows");
static_assert(CountKind(CAP_KIND_ONE) == 2, "one rows");
static_assert(CountKind(CAP_KIND_OPTION_IDS) == 8, "option ids rows");
static_assert(CountKind(CAP_KIND_OPTION_NAMES) == 5, "option names rows");
static_assert(CountKind(CAP_KIND_PAPER_EXTENT16) == 2, "paper extent16 rows");
static_assert(CountKind(CAP_KIND_PAPER_EXTENT32) == 2, "paper extent32 rows");
static_assert(CountKind(CAP_KIND_RAW_VALUE) == 2, "raw value rows");
static_assert(CountKind(CAP_KIND_SCALE_LIMIT) == 2, "scale limit rows");
static_assert(CountKind(CAP_KIND_SELECTABLE) == 4, "selectable rows");
static_assert(CountKind(CAP_KIND_SETTING_VALUES) == 4, "setting values rows");
static_assert(CountKind(CAP_KIND_STRING_LIST) == 1, "string list rows");
static_assert(CountKind(CAP_KIND_TEXT_LENGTH) == 3, "text length rows");
static_assert(CountKind(CAP_KIND_VALUE_NAMES) == 3, "value names rows");
static_assert(CountKind(CAP_KIND_WORD_LIST) == 1, "word list rows");
