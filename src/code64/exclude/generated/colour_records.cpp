// Generated from the status record lists; do not edit by hand. The rows of the
// object-adjusted records: status, setting, capability gate, check beyond the value.
#include "../status_records.h"

const ObjectValueRow kObjectValueRows[OBJECT_VALUE_ROWS] = {
    {39, 134, 0, OBJECT_CHECK_COLOUR_MODE, {}},     // colour mode
    {40, 138, 0, OBJECT_CHECK_NONE, {}},            // brightness
    {41, 139, 0, OBJECT_CHECK_NONE, {}},            // contrast
    {42, 140, 0, OBJECT_CHECK_NONE, {}},            // saturation
    {46, 163, 0, OBJECT_CHECK_NONE, {}},            // colour revision
    {267, 132, 278, OBJECT_CHECK_MATCHING_ON, {}},  // ICM intent
    {269, 133, 281, OBJECT_CHECK_MATCHING_OFF, {}},  // colour-matching mode
};

static_assert(sizeof(kObjectValueRows) / sizeof(kObjectValueRows[0]) == 7, "7 object-adjusted records");
