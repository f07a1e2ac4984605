// Generated from the status record lists; do not edit by hand. The sub-requests of status
// 50 {code, lowest API level, GET, APPLY, VERIFY, setting} and the paper-source code of each
// tray index of status 63.
#include "../status_records.h"

const DeviceSubRequestRow kDeviceSubRequestRows[DEVICE_SUB_REQUEST_ROWS] = {
    {0, 0, DEVICE_GET_VERSIONS, DEVICE_APPLY_NOTHING, DEVICE_VERIFY_ALWAYS, 0},
    {246, 13, DEVICE_GET_USER_CODE, DEVICE_APPLY_USER_CODE, DEVICE_VERIFY_ALWAYS, 203},
    {247, 12, DEVICE_GET_REFUSED, DEVICE_APPLY_STAMP, DEVICE_VERIFY_ALWAYS, 0},
    {248, 12, DEVICE_GET_PUNCH_NAMES, DEVICE_APPLY_REFUSED, DEVICE_VERIFY_ALWAYS, 62},
    {249, 12, DEVICE_GET_SETTING, DEVICE_APPLY_REFUSED, DEVICE_VERIFY_ALWAYS, 197},
    {250, 12, DEVICE_GET_SETTING, DEVICE_APPLY_REFUSED, DEVICE_VERIFY_ALWAYS, 70},
    {251, 12, DEVICE_GET_SETTING, DEVICE_APPLY_REFUSED, DEVICE_VERIFY_ALWAYS, 88},
    {252, 12, DEVICE_GET_SETTING, DEVICE_APPLY_REFUSED, DEVICE_VERIFY_ALWAYS, 69},
    {253, 12, DEVICE_GET_SETTING, DEVICE_APPLY_REFUSED, DEVICE_VERIFY_ALWAYS, 66},
    {254, 12, DEVICE_GET_RAW, DEVICE_APPLY_RAW, DEVICE_VERIFY_RAW, 704},
    {256, 10, DEVICE_GET_TEXT, DEVICE_APPLY_TEXT, DEVICE_VERIFY_ALWAYS, 598},
};

const uint16_t kDeviceTraySources[DEVICE_TRAY_INDEXES] = {
    1, 3, 2, 256, 261, 262, 263, 0,    // 0-7
    0, 0, 0, 0, 0, 298, 295, 296,      // 8-15
    287, 288, 289, 290, 0, 0, 0, 0,    // 16-23
    0, 11, 0, 4, 4, 286, 0, 0,         // 24-31
};

static_assert(sizeof(kDeviceSubRequestRows) / sizeof(kDeviceSubRequestRows[0]) == 11, "11 sub-requests of status 50");
static_assert(sizeof(kDeviceTraySources) / sizeof(kDeviceTraySources[0]) == 32, "32 tray indexes");
