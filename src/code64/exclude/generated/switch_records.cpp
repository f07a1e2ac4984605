// Generated from the status record lists; do not edit by hand. The rows of the switch
// records: status, switch setting and its offset, flags, and the two fields {setting, offset,
// unit}.
#include "../status_records.h"

const SwitchRecordRow kSwitchRecordRows[SWITCH_RECORD_ROWS] = {
    {51, 78, 28, SWITCH_FLAG_TRIAL, {{511, 4, SWITCH_UNIT_RAW}, {0, 0, SWITCH_UNIT_RAW}}},       // folding
    {58, 386, 4, SWITCH_FLAG_SECOND_IF_ON, {{386, 4, SWITCH_UNIT_RAW}, {403, 8, SWITCH_UNIT_RAW}}},  // manual-tray orientation
    {68, 537, 28, SWITCH_FLAG_MARGIN, {{690, 4, SWITCH_UNIT_RAW}, {0, 0, SWITCH_UNIT_RAW}}},     // edge corner
    {69, 0, 0, SWITCH_FLAG_MARGIN, {{80, 4, SWITCH_UNIT_RAW}, {0, 0, SWITCH_UNIT_RAW}}},         // margin overlap
    {70, 0, 0, SWITCH_FLAG_MARGIN | SWITCH_FLAG_SECOND_IF_ONE,
     {{81, 4, SWITCH_UNIT_RAW}, {82, 8, SWITCH_UNIT_RAW}}},                                      // crop marks
    {71, 0, 0, SWITCH_FLAG_MARGIN | SWITCH_FLAG_READ_WITH_MARGIN,
     {{691, 4, SWITCH_UNIT_TENTH_MM}, {692, 8, SWITCH_UNIT_TENTH_MM}}},                          // creep margins
};

static_assert(sizeof(kSwitchRecordRows) / sizeof(kSwitchRecordRows[0]) == 6, "6 switch records of 38 to 269");
