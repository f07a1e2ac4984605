// Generated from the status record lists; do not edit by hand. The rows of the single-value
// records: status, setting, check before the value, step after the write, dmFields bit.
#include "../status_records.h"

#include "platform/win_types.h"

const SingleValueRow kSingleValueRows[SINGLE_VALUE_BASIC_ROWS] = {
    {2, 13, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0x200},         // input tray, DM_DEFAULTSOURCE
    {3, 54, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0},             // media type
    {4, 53, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0},             // output tray
    {5, 15, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0x800},         // colour, DM_COLOR
    {6, 7, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0x1},            // orientation, DM_ORIENTATION
    {9, 12, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0x100},         // copies, DM_COPIES
    {22, 183, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0},           // output direction
    {23, 184, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0},           // orderly output
    {24, 187, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0},           // white-paper output
    {25, 201, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0},           // emulation
    {27, 173, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0},           // print area
    {29, 215, SINGLE_CHECK_JOB_BINDER, SINGLE_AFTER_ACTION, 0},   // file-merge action
    {30, 212, SINGLE_CHECK_NONE, SINGLE_AFTER_ACTION, 0},         // proof-print action
    {31, 211, SINGLE_CHECK_NONE, SINGLE_AFTER_ACTION, 0},         // secure-print action
    {32, 213, SINGLE_CHECK_NONE, SINGLE_AFTER_ACTION, 0},         // stored-print action
    {33, 217, SINGLE_CHECK_NONE, SINGLE_AFTER_ACTION, 0},         // form-overlay action
};

static_assert(sizeof(kSingleValueRows) / sizeof(kSingleValueRows[0]) == 16, "16 single-value records of 1 to 35");
