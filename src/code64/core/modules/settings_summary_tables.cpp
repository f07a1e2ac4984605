// Settings summary: the four summary definitions (label, switch feature, value feature by
// name), the locked-defaults list composed from the others by steps, and their resolution
// to rule-feature indexes, made once per process.
#include <mutex>

#include "modules/modules.h"
#include "template_tables.h"

namespace {

// Turns hand-written lists of feature names into tables of label, switch index and value index
// that callers read by pointer. The name rows are compile-time constants; the first call that
// needs them runs ResolveAll, which looks the names up and fills one static Resolved object. Three
// lists map row for row, while the locked list is put together from ranges of the maintenance and
// status lists and from rows of its own. Those two lists must therefore be resolved before it.
// After that single pass nothing here writes to the tables again.
struct SummaryRowName {
  WORD label;
  const char *switchName;  // none: no switch feature
  const char *valueName;   // none: no value feature
};

// A label is no key: 244, 1114 and 1115 each occur four times, with other value features after
// 1122, 1123 and 1124. Only the position tells such rows apart. A row with two null names, such as
// 1202, carries its label alone.
constexpr SummaryRowName kStatusRows[28] = {
    {240, nullptr, "QPD_IDC_USER_QUALITY_CHOICE_RESOLUTION"},
    {388, nullptr, "QPD_IDC_USER_QUALITY_CHOICE_SMOOTHING"},
    {241, nullptr, "QPD_IDC_USER_QUALITY_CHOICE_IMAGE"},
    {1101, "QPD_IDC_USER_QUALITY_CHOICE_CHARBLACK", nullptr},
    {13182, "QPD_IDC_USER_QUALITY_CHOICE_INCREASEBOLD", nullptr},
    {242, nullptr, "QPD_RADIOLIST_8"},
    {1105, "QPD_IDC_USER_OTHERS_CHOICE_IMAGE", nullptr},
    {1106, "QPD_IDC_USER_OTHERS_CHOICE_APPLICATION", nullptr},
    {1149, "QPD_IDC_USER_OTHERS_CHOICE_TONERSAVE_MODE", "QPD_IDC_USER_OTHERS_CHOICE_TONERSAVE"},
    {13041, "QPD_IDC_USER_OTHERS_CHOICE_TTF", nullptr},
    {1202, nullptr, nullptr},
    {1112, nullptr, nullptr},
    {244, nullptr, "QPD_IDC_USER_QUALITY_CHOICE_DITHERING"},
    {1114, nullptr, "QPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS"},
    {1115, nullptr, "QPD_IDC_USER_QUALITY_EDIT_CONTRAST"},
    {1121, nullptr, nullptr},
    {1122, nullptr, nullptr},
    {244, nullptr, "QPD_DitherTypeText"},
    {1114, nullptr, "QPD_BrightnessText"},
    {1115, nullptr, "QPD_ContrastText"},
    {1123, nullptr, nullptr},
    {244, nullptr, "QPD_DitherTypeLine"},
    {1114, nullptr, "QPD_BrightnessLine"},
    {1115, nullptr, "QPD_ContrastLine"},
    {1124, nullptr, nullptr},
    {244, nullptr, "QPD_DitherTypeImage"},
    {1114, nullptr, "QPD_BrightnessImage"},
    {1115, nullptr, "QPD_ContrastImage"},
};
// Row positions matter here, because kLockedSteps picks these rows by number, counted from 1. A
// row inserted near the top would shift every later range: the step that drops the value of row 22
// (label 254) would then hit label 1129. Change the steps together with this list.
constexpr SummaryRowName kMaintenanceRows[98] = {
    {1001, nullptr, "QPD_IDC_PRESET_CHOICE_SOURCETRAY"},
    {1002, nullptr, "QPD_IDC_PRESET_CHOICE_MEDIATYPE"},
    {1003, nullptr, "QPD_IDC_PRESET_CHOICE_OUTPUT"},
    {1004, nullptr, "QPD_IDC_PRESET_CHOICE_PRINTTYPE"},
    {253, "QPD_IDC_BASIC_CHOICE_SCALE", "QPD_IDC_BASIC_CHOICE_SCALE_TYPE"},
    {1006, nullptr, "QPD_IDC_BASIC_EDIT_SCALE_V"},
    {1007, nullptr, "QPD_IDC_BASIC_EDIT_SCALE_H"},
    {1008, nullptr, "QPD_IDC_BASIC_EDIT_SCALE"},
    {1009, "QPD_IDC_BASIC_CHOICE_COVER", nullptr},
    {1010, nullptr, "QPD_IDC_COVER_CHOICE_TRAY"},
    {1011, nullptr, "QPD_RADIOLIST_9"},
    {1145, nullptr, "QPD_IDC_COVER_CHOICE_MEDIATYPE"},
    {1015, "QPD_IDC_BASIC_CHOICE_MARKPAPER", nullptr},
    {1016, nullptr, "QPD_IDC_MARK_CHOICE_TRAY"},
    {1017, nullptr, "QPD_RADIOLIST_10"},
    {1145, nullptr, "QPD_IDC_MARK_CHOICE_MEDIATYPE"},
    {1139, "QPD_IDC_CVRMARK_CHOICE_REVERSECOVER", nullptr},
    {1140, nullptr, "QPD_IDC_REVERSECOVER_CHOICE_TRAY"},
    {1141, nullptr, "QPD_RADIOLIST_24"},
    {1145, nullptr, "QPD_IDC_REVERSECOVER_CHOICE_MEDIATYPE"},
    {1129, "QPD_IDC_CVRMARK_CHOICE_CHAPTER", nullptr},
    {254, "QPD_IDC_EDIT_CHOICE_NUP", "QPD_IDC_EDIT_STATIC_NUP"},
    {1201, nullptr, "QPD_IDC_EDIT_CHOICE_NUP_KIND"},
    {1201, nullptr, "QPD_IDC_EDIT_STATIC_NUP"},
    {1020, "QPD_IDC_EDIT_CHOICE_NUP_LINE", nullptr},
    {255, "QPD_IDC_EDIT_CHOICE_DUPLEX", "QPD_IDC_EDIT_STATIC_DUPLEX"},
    {256, "QPD_IDC_EDIT_CHOICE_STAMP", nullptr},
    {1021, nullptr, "QPD_IDC_EDIT_CHOICE_STAMP_TYPE"},
    {1022, nullptr, "QPD_IDC_STAMP_CHAR_EDIT_CHAR"},
    {1023, nullptr, "QPD_WmFontName"},
    {1024, nullptr, "QPD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE"},
    {1025, nullptr, "QPD_IDC_STAMP_CHAR_CHOICE_EFFECT"},
    {1026, nullptr, "QPD_IDC_STAMP_CHAR_CHOICE_COLOR"},
    {1027, nullptr, "QPD_IDC_STAMP_CHAR_EDIT_DENSITY"},
    {1028, nullptr, "QPD_IDC_STAMP_CHAR_EDIT_SIZE"},
    {1029, nullptr, "QPD_IDC_STAMP_CHAR_EDIT_ANGLE"},
    {1030, nullptr, "QPD_IDC_STAMP_CHAR_CHOICE_POSITION"},
    {1031, "QPD_IDC_STAMP_CHAR_CHOICE_TILING", nullptr},
    {1032, "QPD_IDC_STAMP_CHAR_CHOICE_OPAQUE", nullptr},
    {1033, "QPD_IDC_STAMP_CHAR_CHOICE_PAGE", nullptr},
    {1203, "QPD_IDC_STAMP_CHAR_CHOICE_2PLANEPRINT", nullptr},
    {1021, nullptr, "QPD_IDC_EDIT_CHOICE_STAMP_TYPE"},
    {1030, nullptr, "QPD_IDC_STAMP_IMAGE_CHOICE_POSITION"},
    {1034, nullptr, "QPD_IDC_STAMP_IMAGE_EDIT_SIZE"},
    {1031, "QPD_IDC_STAMP_IMAGE_CHOICE_TILING", nullptr},
    {1032, "QPD_IDC_STAMP_IMAGE_CHOICE_OPAQUE", nullptr},
    {1033, "QPD_IDC_STAMP_IMAGE_CHOICE_PAGE", nullptr},
    {1035, nullptr, "QPD_IDC_EDIT_CHOICE_STAMP_TYPE"},
    {1036, "QPD_IDC_OVERLAY_CHOICE_FRONT", nullptr},
    {1033, "QPD_IDC_OVERLAY_CHOICE_PAGE", nullptr},
    {258, "QPD_IDC_FINISH_CHOICE_MARGIN", nullptr},
    {1037, nullptr, nullptr},
    {1038, nullptr, "QPD_HFFontName"},
    {1039, nullptr, "QPD_IDC_HF_EDIT_SIZE"},
    {1040, "QPD_IDC_HF_CHOICE_DATE", nullptr},
    {1043, nullptr, "QPD_IDC_HF_CHOICE_DATE_POS"},
    {1044, nullptr, "QPD_IDC_HF_CHOICE_DATE_FORM"},
    {1041, "QPD_IDC_HF_CHOICE_PAGE", nullptr},
    {1043, nullptr, "QPD_IDC_HF_CHOICE_PAGE_POS"},
    {1044, nullptr, "QPD_IDC_HF_CHOICE_PAGE_FORM"},
    {1042, "QPD_IDC_HF_CHOICE_STR", nullptr},
    {1043, nullptr, "QPD_IDC_HF_CHOICE_STR_POS"},
    {1044, nullptr, "QPD_IDC_HF_CHOICE_STR_FORM"},
    {1045, nullptr, nullptr},
    {1046, nullptr, "QPD_IDC_MARGIN_CHOICE_POSITION"},
    {1047, nullptr, "QPD_IDC_MARGIN_EDIT_MARGIN"},
    {1048, nullptr, "QPD_IDC_MARGIN_EDIT_MARGIN"},
    {1049, nullptr, "QPD_IDC_MARGIN_EDIT_MARGIN_TB"},
    {1050, nullptr, "QPD_IDC_MARGIN_EDIT_MARGIN_TB"},
    {1051, nullptr, nullptr},
    {1052, nullptr, "QPD_IDC_MARGIN_EDIT_FACE_MM"},
    {1053, nullptr, "QPD_IDC_MARGIN_EDIT_BACK_MM"},
    {13163, "QPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT", nullptr},
    {13164, nullptr, "QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_DENSITY"},
    {13167, "QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN", "QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_PATTERN_TYPE"},
    {13166, "QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_SWITCH", nullptr},
    {13179, "QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COPY_GUARD", nullptr},
    {13168, nullptr, "QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_CHAR"},
    {13169, nullptr, "QPD_CopyProtectFontName"},
    {13170, nullptr, "QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONTSTYLE"},
    {13173, nullptr, "QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_POSITION"},
    {13171, nullptr, "QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_SIZE"},
    {13172, nullptr, "QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_ANGLE"},
    {13178, nullptr, "QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_SPACE"},
    {13176, "QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_TILING", nullptr},
    {13177, "QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_RETURN", nullptr},
    {13174, "QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_OUTLINE", nullptr},
    {13175, "QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_BG_WHITE", nullptr},
    {257, "QPD_IDC_FINISH_CHOICE_SORT", nullptr},
    {259, "QPD_IDC_FINISH_CHOICE_STAPLE", "QPD_IDC_FINISH_STATIC_STAPLE"},
    {260, "QPD_IDC_FINISH_CHOICE_PUNCH", "QPD_IDC_FINISH_STATIC_PUNCH"},
    {13408, "QPD_IDC_FINISH_CHOICE_PRINTERSTAMP", nullptr},
    {1054, "QPD_IDC_OTHERS_CHOICE_DIRECTION", nullptr},
    {1055, "QPD_IDC_OTHERS_CHOICE_ORDER", nullptr},
    {1056, "QPD_IDC_OTHERS_CHOICE_REVERSAL", nullptr},
    {13040, "QPD_IDC_OTHERS_CHOICE_SPACE", nullptr},
    {1057, "QPD_IDC_OTHERS_CHOICE_EMFSPOOL", nullptr},
    {1058, nullptr, "QPD_IDC_OTHERS_CHOICE_EMULATION"},
};
// The locked-defaults list's own rows.
constexpr SummaryRowName kLockedPaperRows[10] = {
    {13377, nullptr, "QPD_RADIOLIST_1"},
    {13378, nullptr, "QPD_IDC_PRESET_CHOICE_PAPERSIZE"},
    {13379, nullptr, nullptr},
    {13380, nullptr, "QPD_IDC_FREE_CHOICE_SOURCETRAY"},
    {13381, nullptr, "QPD_RADIOLIST_19"},
    {13382, nullptr, "QPD_IDC_PRESET_CHOICE_PRINTSIZE"},
    {13383, nullptr, nullptr},
    {13384, nullptr, "QPD_PrintFreeTray"},
    {13385, nullptr, "QPD_PrintFreeOrient"},
    {13617, nullptr, "QPD_IDC_PRESET_EDIT_COPIES"},
};
// 13386 and 13387 both show the user id: each is shown for its own print method.
constexpr SummaryRowName kLockedPrintTypeRows[13] = {
    {13400, nullptr, "QPD_IDC_PRINTTYPE_EDIT_NAME"},
    {13386, nullptr, "QPD_IDC_PRINTTYPE_EDIT_USERID"},
    {13387, nullptr, "QPD_IDC_PRINTTYPE_EDIT_USERID"},
    {13391, nullptr, "QPD_IDC_PRINTTYPE_EDIT_OWNER"},
    {13392, nullptr, "QPD_IDC_PRINTTYPE_EDIT_DOCUMENT"},
    {13388, nullptr, "QPD_IDC_PRINTTYPE_EDIT_USERID"},
    {13393, nullptr, "QPD_IDC_PRINTTYPE_EDIT_NAME_HOLD"},
    {13389, nullptr, "QPD_IDC_PRINTTYPE_EDIT_USERID"},
    {13394, nullptr, "QPD_IDC_PRINTTYPE_EDIT_NAME_SAVE"},
    {13401, "QPD_IDC_PRINTTYPE_CHOICE_SHARED_PRNDATA", nullptr},
    {13390, nullptr, "QPD_IDC_PRINTTYPE_EDIT_USERID"},
    {13395, nullptr, "QPD_IDC_PRINTTYPE_EDIT_NAME_PRINT_AND_SAVE"},
    {13402, "QPD_IDC_PRINTTYPE_CHOICE_SHARED_PRNDATA", nullptr},
};
// Shows the same value feature as maintenance row 8, but under label 13403 instead of 1008. Rows 6
// and 7 have no counterpart in the locked list.
constexpr SummaryRowName kLockedScaleRow[1] = {{13403, nullptr, "QPD_IDC_BASIC_EDIT_SCALE"}};
constexpr SummaryRowName kLockedStampFileRow[1] = {{13406, nullptr, "QPD_IDC_STAMP_IMAGE_EDIT_FILE"}};
constexpr SummaryRowName kLockedTailRows[35] = {
    {1202, nullptr, nullptr},
    {13410, nullptr, "QPD_RADIOLIST_12"},
    {13411, nullptr, "QPD_IDC_PRINTTYPE_EDIT_USERID"},
    {13412, nullptr, "QPD_IDC_AUTHENTICATION_EDIT_USER"},
    {13414, nullptr, "QPD_RADIOLIST_33"},
    {13415, "QPD_IDC_ROTATION3_CHOICE_DIRECTION", nullptr},
    {13416, nullptr, "QPD_IDC_ROTATION3_CHOICE_LAYOUT"},
    {13417, nullptr, "QPD_IDC_ROTATION3_CHOICE_BOOKLET"},
    {13418, nullptr, "QPD_RADIOLIST_18"},
    {13419, nullptr, nullptr},
    {13420, "QPD_IDC_ACTION_CHOICE_MERGE", nullptr},
    {13421, "QPD_IDC_ACTION_CHOICE_PROOF", nullptr},
    {13422, "QPD_IDC_ACTION_CHOICE_SECURITY", nullptr},
    {13423, "QPD_IDC_ACTION_CHOICE_STORED", nullptr},
    {13424, "QPD_IDC_ACTION_CHOICE_OVERLAY", nullptr},
    {13425, "QPD_IDC_ACTION_CHOICE_HOLD", nullptr},
    {13426, "QPD_IDC_ACTION_CHOICE_SAVE", nullptr},
    {13427, "QPD_IDC_ACTION_CHOICE_PRINT_AND_SAVE", nullptr},
    {13428, nullptr, "QPD_RADIOLIST_7"},
    {13439, "QPD_IDC_ORIENTATION_CHOICE_ORIENTATION", "QPD_RADIOLIST_23"},
    {13441, nullptr, "QPD_IDC_INIT_CHOICE_PRINTAREA"},
    {13619, "QPD_IDC_INIT_CHOICE_NEAR_STANDARD_SIZE", nullptr},
    {13442, nullptr, nullptr},
    {13443, nullptr, "QPD_IDC_OPTION_CHOICE_TOTALRAM"},
    {13449, "QPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT", nullptr},
    {13450, "QPD_IDC_UTILITY_CHOICE_NOTIFY_ERROR", nullptr},
    {13455, "QPD_IDC_UTILITY_CHOICE_PREVIEW", nullptr},
    {13456, "QPD_IDC_ADVANCED_CHOICE_AUTHENTICATION", nullptr},
    {13457, "QPD_IDC_ADVANCED_CHOICE_NETWORK", nullptr},
    {13458, "QPD_IDC_ADVANCED_CHOICE_APPLICATION_STATUS_CHANGE", nullptr},
    {13571, nullptr, "QPD_IDC_ADVANCED_CHOICE_REDUCE_FONT"},
    {1202, nullptr, nullptr},
    {13459, nullptr, "QPD_RADIOLIST_3"},
    {13460, nullptr, "QPD_RADIOLIST_4"},
    {13461, nullptr, "QPD_IDC_USER_QUALITY_EDIT_NAME"},
};
// No step of the locked list draws on these rows. Six of the ten have neither feature and so
// resolve to a bare label; the other four have a value feature only.
constexpr SummaryRowName kVersionRows[10] = {
    {13331, nullptr, nullptr},
    {13332, nullptr, "QPD_IDC_VERSION_EDIT_DRIVER_VERSION"},
    {1202, nullptr, nullptr},
    {13001, nullptr, nullptr},
    {13002, nullptr, nullptr},
    {1202, nullptr, nullptr},
    {1202, nullptr, nullptr},
    {13333, nullptr, "QPD_IDC_VERSION_EDIT_SYSTEM"},
    {13334, nullptr, "QPD_IDC_VERSION_EDIT_KORV"},
    {13335, nullptr, "QPD_IDC_VERSION_EDIT_USERCODE"},
};

// One step of the locked-defaults list: lines first..last (from 1) of the maintenance list,
// of the status list or of the step's own rows; `noValue` drops the value feature.
enum StepSource : BYTE { kFromMaintenance, kFromStatus, kOwnRows };
// Both bounds are inclusive, so first 23 and last 32 give ten lines, and equal bounds give one.
// The pointer to own rows is read only for kOwnRows and stays null for the other two sources.
struct ComposeStep {
  StepSource source;
  BYTE noValue;
  WORD first;
  WORD last;
  const SummaryRowName *own;
};
// The order of the steps is the order of the lines in the finished list. The table is constexpr so
// that its total length is known at compile time and can size the array that receives the lines.
// Splitting the maintenance range around row 33 is what leaves that row out.
constexpr ComposeStep kLockedSteps[] = {
    {kFromMaintenance, 0, 1, 3, nullptr},       // M 1-3
    {kOwnRows, 0, 1, 10, kLockedPaperRows},     // paper and copies
    {kFromMaintenance, 0, 4, 4, nullptr},       // M 4
    {kOwnRows, 0, 1, 13, kLockedPrintTypeRows}, // print methods
    {kFromMaintenance, 0, 5, 5, nullptr},       // M 5
    {kOwnRows, 0, 1, 1, kLockedScaleRow},       // in place of M 6-8
    {kFromMaintenance, 0, 9, 21, nullptr},      // M 9-21
    {kFromMaintenance, 1, 22, 22, nullptr},     // M 22 without value
    {kFromMaintenance, 0, 23, 32, nullptr},     // M 23-32 (M 33 left out)
    {kFromMaintenance, 0, 34, 42, nullptr},     // M 34-42
    {kOwnRows, 0, 1, 1, kLockedStampFileRow},   // the stamp image file
    {kFromMaintenance, 0, 43, 98, nullptr},     // M 43-98
    {kOwnRows, 0, 1, 35, kLockedTailRows},      // job, device and utility lines
    {kFromStatus, 0, 1, 28, nullptr},           // S 1-28
};

// Counts the lines just as the loop in ResolveAll walks them, both bounds included. The first
// three steps, for example, add 3, 10 and 1 and bring the sum to 14. Because the two agree, the
// loop fills the locked array exactly.
constexpr WORD StepsLength(const ComposeStep *steps, size_t count) {
  WORD n = 0;
  for (size_t i = 0; i < count; ++i) n = static_cast<WORD>(n + steps[i].last - steps[i].first + 1);
  return n;
}
// Sizes Resolved::locked and is also the line count given in the locked definition, so a changed
// step moves both at once.
constexpr WORD kLockedCount = StepsLength(kLockedSteps, sizeof(kLockedSteps) / sizeof(kLockedSteps[0]));
// The steps add up as 3+10+1+13+1+1+13+1+10+9+1+56+35+28 = 182. A step whose range is changed by
// mistake stops the build here, unless another step makes up the difference.
static_assert(kLockedCount == 182, "the locked-defaults list has 182 lines");
// The counts 28, 98 and 10 are written out again in Resolved, in ResolveAll and, for the first
// two, in the step ranges. These checks stop the build when a table is resized without a visit to
// those places.
static_assert(sizeof(kStatusRows) / sizeof(kStatusRows[0]) == 28, "28 status lines");
static_assert(sizeof(kMaintenanceRows) / sizeof(kMaintenanceRows[0]) == 98, "98 maintenance lines");
static_assert(sizeof(kVersionRows) / sizeof(kVersionRows[0]) == 10, "10 version lines");

// Holds the rows and the definitions that point at them in one object. The definitions keep
// addresses of the arrays beside them, so a copy of this struct would still point into the
// original.
struct Resolved {
  SummaryEntry status[28];
  SummaryEntry maintenance[98];
  SummaryEntry locked[kLockedCount];
  SummaryEntry version[10];
  SummaryDefinition definitions[SUMMARY_DEFINITION_COUNT];
  const char *unresolved;  // the first name the rule-feature table lacks
};
// Has static storage, so it starts zeroed: the unresolved name is null before the first look-up,
// which FeatureOf relies on to recognise the first failure. Pointers into it stay valid until the
// process ends.
Resolved g_resolved;
// Shared by both accessors, so whichever is called first does the work and the other finds it
// done.
std::once_flag g_resolveOnce;

// Gives 0 both for a row without a name and for a name that is not in the table, so the index
// alone cannot tell the two apart. The second case is recorded through the pointer, and only the
// first such name is kept. A failed look-up does not stop the pass; the row simply ends up without
// that feature.
WORD FeatureOf(const char *name, const char **unresolved) {
  if (name == nullptr) return 0;
  const RuleFeature *feature = FindRuleFeatureByName(name);
  if (feature != nullptr) return feature->featureIndex;
  if (*unresolved == nullptr) *unresolved = name;
  return 0;
}

// Writes one entry per row, so the output needs room for the full count. The braced list is
// evaluated from left to right, so a row with two missing names reports its switch name first.
void ResolveRows(const SummaryRowName *rows, WORD count, SummaryEntry *out, const char **unresolved) {
  for (WORD i = 0; i < count; ++i)
    out[i] = {rows[i].label, FeatureOf(rows[i].switchName, unresolved), FeatureOf(rows[i].valueName, unresolved)};
}

// Runs once, under g_resolveOnce. The three plain lists come first because the steps copy entries
// that are already resolved. This order also decides which missing name is reported: status,
// maintenance, version, and then the locked list's own rows.
void ResolveAll() {
  Resolved &r = g_resolved;
  ResolveRows(kStatusRows, 28, r.status, &r.unresolved);
  ResolveRows(kMaintenanceRows, 98, r.maintenance, &r.unresolved);
  ResolveRows(kVersionRows, 10, r.version, &r.unresolved);
  WORD at = 0;
  for (const ComposeStep &step : kLockedSteps) {
    // Lines count from 1 and the arrays from 0, hence the subtraction of 1 for each source. Step
    // 22..22 runs once and reads maintenance[21], label 254.
    for (WORD line = step.first; line <= step.last; ++line) {
      SummaryEntry entry{};
      if (step.source == kFromMaintenance) {
        // Takes a copy, so a later change to the entry leaves the maintenance list as it was.
        entry = r.maintenance[line - 1];
      } else if (step.source == kFromStatus) {
        entry = r.status[line - 1];
      } else {
        // Own rows still hold names, so they are resolved here one at a time. The copied rows need
        // no second look-up.
        ResolveRows(step.own + line - 1, 1, &entry, &r.unresolved);
      }
      // Clears the value in the copy only. Label 254 therefore has its switch feature alone in the
      // locked list, while the maintenance list goes on showing both.
      if (step.noValue != 0) entry.valueFeature = 0;
      // The write position runs on across the steps. It has no check of its own; it stays in range
      // because the array length is computed from these same steps.
      r.locked[at++] = entry;
    }
  }
  // Each slot is addressed by the constant that callers pass to GetSummaryDefinition, so the order
  // of these four assignments does not matter. The counts must match the arrays they stand beside.
  r.definitions[SUMMARY_STATUS] = {SUMMARY_DEFINITION_TAG, 28, r.status};
  r.definitions[SUMMARY_MAINTENANCE] = {SUMMARY_DEFINITION_TAG, 98, r.maintenance};
  r.definitions[SUMMARY_LOCKED] = {SUMMARY_DEFINITION_TAG, kLockedCount, r.locked};
  r.definitions[SUMMARY_VERSION] = {SUMMARY_DEFINITION_TAG, 10, r.version};
}

}  // namespace

// An unknown number gives null and does not start the resolution. Otherwise the result points into
// static storage: the caller must not free it and may keep it.
const SummaryDefinition *GetSummaryDefinition(DWORD which) {
  if (which >= SUMMARY_DEFINITION_COUNT) return nullptr;
  // Threads that arrive while the first one is still resolving wait here, so none of them sees a
  // half-filled table. Later calls pass straight through.
  std::call_once(g_resolveOnce, ResolveAll);
  return &g_resolved.definitions[which];
}

// Null means that every name was found. It runs the resolution itself if needed, so it can be
// called before any definition is requested. The text is one of the literals in the tables above
// and needs no freeing.
const char *FindUnresolvedSummaryName() {
  std::call_once(g_resolveOnce, ResolveAll);
  return g_resolved.unresolved;
}
