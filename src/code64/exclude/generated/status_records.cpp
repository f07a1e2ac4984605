// Generated from the status record lists; do not edit by hand. The rows of the single-value
// records: status, setting, check before the value, step after the write, dmFields bit,
// capability gate, rule of the value.
#include "../status_records.h"

#include "platform/win_types.h"

const SingleValueRow kSingleValueRows[SINGLE_VALUE_ROWS] = {
    {2, 13, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0x200, 0, SINGLE_RULE_VALID, 0},         // input tray, DM_DEFAULTSOURCE
    {3, 54, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},             // media type
    {4, 53, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},             // output tray
    {5, 15, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0x800, 0, SINGLE_RULE_VALID, 0},         // colour, DM_COLOR
    {6, 7, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0x1, 0, SINGLE_RULE_VALID, 0},            // orientation, DM_ORIENTATION
    {9, 12, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0x100, 0, SINGLE_RULE_VALID, 0},         // copies, DM_COPIES
    {22, 183, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},           // output direction
    {23, 184, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},           // orderly output
    {24, 187, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},           // white-paper output
    {25, 201, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},           // emulation
    {27, 173, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},           // print area
    {29, 215, SINGLE_CHECK_JOB_BINDER, SINGLE_AFTER_ACTION, 0, 0, SINGLE_RULE_VALID, 0},   // file-merge action
    {30, 212, SINGLE_CHECK_NONE, SINGLE_AFTER_ACTION, 0, 0, SINGLE_RULE_VALID, 0},         // proof-print action
    {31, 211, SINGLE_CHECK_NONE, SINGLE_AFTER_ACTION, 0, 0, SINGLE_RULE_VALID, 0},         // secure-print action
    {32, 213, SINGLE_CHECK_NONE, SINGLE_AFTER_ACTION, 0, 0, SINGLE_RULE_VALID, 0},         // stored-print action
    {33, 217, SINGLE_CHECK_NONE, SINGLE_AFTER_ACTION, 0, 0, SINGLE_RULE_VALID, 0},         // form-overlay action
    {38, 128, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},           // object adjustment on/off
    {45, 383, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},           // fit to A4
    {48, 193, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},           // spooling as EMF
    {49, 174, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},           // image printing
    {52, 530, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 80, SINGLE_RULE_VALID, 0},          // job-complete function
    {53, 531, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 81, SINGLE_RULE_VALID, 0},          // job-error function
    {57, 601, SINGLE_CHECK_NONE, SINGLE_AFTER_STORE, 0, 87, SINGLE_RULE_VALID, 0},         // preview printing
    {72, 393, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},           // paper face
    {73, 539, SINGLE_CHECK_PAGE_SEPARATION, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_BIT, 0},  // page separation
    {74, 394, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},           // near-standard size
    {75, 10358, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_READ_ONLY, 0},     // font reduction
    {76, 218, SINGLE_CHECK_NONE, SINGLE_AFTER_ACTION, 0, 0, SINGLE_RULE_VALID, 0},         // pause action
    {77, 219, SINGLE_CHECK_NONE, SINGLE_AFTER_ACTION, 0, 0, SINGLE_RULE_VALID, 0},         // save action
    {78, 220, SINGLE_CHECK_NONE, SINGLE_AFTER_ACTION, 0, 0, SINGLE_RULE_VALID, 0},         // print-and-save action
    {257, 129, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},          // adjusted object
    {263, 154, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 0, SINGLE_RULE_VALID, 0},          // eco colour
    {265, 130, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 276, SINGLE_RULE_VALID, 0},        // colour matching
    {266, 131, SINGLE_CHECK_MATCHING_ON, SINGLE_AFTER_NONE, 0, 277, SINGLE_RULE_VALID, 0},  // ICM type
    {268, 196, SINGLE_CHECK_NONE, SINGLE_AFTER_NONE, 0, 280, SINGLE_RULE_VALID, 0},        // printer side
};

static_assert(sizeof(kSingleValueRows) / sizeof(kSingleValueRows[0]) == 35,
              "16 single-value records of 1 to 35 and 19 of 38 to 269");
