// Generated from the template tables and the pages' designs; do not edit by hand.
// The control rows of the 79 pages, in page order, each page's rows in rule-feature order,
// with the extra data some control types read. Each row's comment names where its values
// come from.
#include "settings/template_tables_data.h"

namespace {

// Tag 8: the watermark preview, fourteen rule-feature indexes in slot order.
constexpr WORD kPreviewExtra[15] = {8, 1105, 65, 1109, 1111, 1113, 1115, 1121, 1118, 1138, 1140, 1096, 1097, 1098, 1099};
// Tag 1: the quality sample; entries 3 to 8 zero (the six colour-adjustment settings).
constexpr WORD kSampleExtra[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
// Tag 3: scroll steps and the scale image drawn along the track.
constexpr WORD kBarToneExtra[4] = {3, 1, 10, 6162};
constexpr WORD kBarBalanceExtra[4] = {3, 1, 10, 6163};
constexpr WORD kBarExtra[4] = {3, 1, 10, 0};
constexpr WORD kBarFineExtra[4] = {3, 1, 2, 0};
// The check list: one setting per row, ended by 0.
constexpr WORD kCheckListExtra[13] = {349, 350, 351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 0};
// Tag 5: the colour-balance buttons step the three balance bars.
constexpr SpinTarget kBalanceDownTargets[3] = {{3663, 0, -1, 0}, {3665, 0, -1, 0}, {3667, 0, -1, 0}};
constexpr SpinTarget kBalanceUpTargets[3] = {{3663, 0, 1, 0}, {3665, 0, 1, 0}, {3667, 0, 1, 0}};
constexpr SpinTargetList kBalanceDownExtra = {5, 3, 0, kBalanceDownTargets};
constexpr SpinTargetList kBalanceUpExtra = {5, 3, 0, kBalanceUpTargets};

constexpr ControlRow kControlRows[1397] = {
    // page 1001 QPD_IDD_PRESET: 42 rows
    {528, 2001, 50, 0, 2001, 0, 2039, 0, 37, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_ICONLIST; id: rule 4: id tied to the name; type: preset icon list; setting 37; link: preset list drives the preview
    {529, 3301, 0, 0, 3301, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_GROUP_COPIES; id: rule 5: next free id; type: label
    {530, 2003, 21, 0, 2003, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_BUTTON_CHANGE; id: rule 4: id tied to the name; type: button
    {531, 3302, 0, 0, 3302, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_STATIC_MEDIATYPE; id: rule 5: next free id; type: label
    {532, 3303, 43, 0, 3303, 0, 0, 0, 54, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_CHOICE_MEDIATYPE; id: rule 5: next free id; type: drop-down list; setting 54
    {533, 3304, 0, 0, 3304, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_STATIC_SOURCETRAY; id: rule 5: next free id; type: label
    {534, 3305, 43, 0, 3305, 0, 0, 0, 13, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_CHOICE_SOURCETRAY; id: rule 5: next free id; type: drop-down list; setting 13
    {535, 3306, 0, 0, 3306, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_STATIC_OUTPUT; id: rule 5: next free id; type: label
    {536, 3307, 43, 0, 3307, 0, 0, 0, 53, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_CHOICE_OUTPUT; id: rule 5: next free id; type: drop-down list; setting 53
    {537, 3308, 21, 0, 3308, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_BUTTON_INIT; id: rule 5: next free id; type: button
    {538, 3010, 21, 0, 3010, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_BUTTON_UTILITY; id: rule 4: id tied to the name; type: button
    {539, 3309, 21, 0, 3309, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_BUTTON_VERSION; id: rule 5: next free id; type: button
    {540, 3310, 0, 0, 3310, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_STATIC_PAPERSIZE; id: rule 5: next free id; type: label
    {541, 3311, 43, 0, 3311, 0, 0, 0, 8, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_CHOICE_PAPERSIZE; id: rule 5: next free id; type: drop-down list; setting 8
    {542, 3312, 0, 0, 3312, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_STATIC_SCALE; id: rule 5: next free id; type: label
    {543, 3313, 63, 0, 3313, 0, 0, 0, 89, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_EDIT_SCALE; id: rule 5: next free id; type: numeric edit; setting 89
    {544, 3314, 0, 0, 3314, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_STATIC_PRINTSIZE; id: rule 5: next free id; type: label
    {545, 3315, 43, 0, 3315, 0, 0, 0, 46, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_CHOICE_PRINTSIZE; id: rule 5: next free id; type: drop-down list; setting 46
    {546, 3316, 0, 0, 3316, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_GROUP_ORIENTATION; id: rule 5: next free id; type: label
    {547, 2026, 41, 0, 2026, 0, 0, 0, 7, 0x0, nullptr, 0, 0},
    //   IDC_PRESET_RADIO_PORTRAIT; id: rule 1: radio member; type: radio member; setting 7
    {547, 2027, 41, 0, 2027, 0, 0, 0, 7, 0x0, nullptr, 0, 0},
    //   IDC_PRESET_RADIO_LANDSCAPE; id: rule 1: radio member; type: radio member; setting 7
    {548, 3317, 2, 0, 3317, 0, 547, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_BMP_ORIENTATION; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {549, 3318, 0, 0, 3318, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_STATIC_COPIES; id: rule 5: next free id; type: label
    {550, 3319, 63, 0, 3319, 0, 0, 0, 12, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_EDIT_COPIES; id: rule 5: next free id; type: numeric edit; setting 12
    {551, 3320, 81, 0, 3320, 0, 3319, 0, 12, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_SPIN_COPIES; id: rule 5: next free id; type: spin; setting 12; link: the edit of the same name
    {552, 3321, 0, 0, 3321, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_STATIC_PRINTTYPE; id: rule 5: next free id; type: label
    {553, 2032, 48, 0, 2032, 0, 0, 0, 209, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_CHOICE_PRINTTYPE; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 209
    {554, 3322, 21, 0, 3322, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_BUTTON_PRINTTYPE; id: rule 5: next free id; type: button
    {555, 2034, 21, 0, 2034, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_BUTTON_DEFAULT; id: rule 4: id tied to the name; type: button
    {556, 3323, 0, 0, 3323, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_STATIC_COLOR; id: rule 5: next free id; type: label
    {557, 3324, 43, 0, 3324, 0, 0, 0, 15, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_CHOICE_COLOR; id: rule 5: next free id; type: drop-down list; setting 15
    {558, 3325, 0, 0, 3325, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_STATIC_SCALE_V; id: rule 5: next free id; type: label
    {559, 3326, 63, 0, 3326, 0, 0, 0, 90, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_EDIT_SCALE_V; id: rule 5: next free id; type: numeric edit; setting 90
    {560, 3327, 0, 0, 3327, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_STATIC_SCALE_H; id: rule 5: next free id; type: label
    {561, 3328, 63, 0, 3328, 0, 0, 0, 89, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_EDIT_SCALE_H; id: rule 5: next free id; type: numeric edit; setting 89
    {562, 3329, 0, 0, 3329, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_STATIC_PRESETNAME; id: rule 5: next free id; type: label
    {563, 2408, 61, 0, 2408, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_EDIT_PRESETNAME; id: rule 4: id tied to the name; type: text edit
    {564, 2002, 21, 0, 2002, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_BUTTON_MAINTENANCE; id: rule 4: id tied to the name; type: button
    {565, 3330, 2, 0, 3330, 0, 3324, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_BMP_COLOR; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {566, 3331, 2, 0, 3331, 0, 3311, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_BMP_PAPERSIZE; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {567, 3332, 2, 0, 3332, 0, 3315, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_BMP_PRINTSIZE; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {568, 3333, 0, 0, 3333, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_BMP_ARROW_SCALE; id: rule 5: next free id; type: picture
    // page 1002 QPD_IDD_BASIC: 54 rows
    {569, 2036, 48, 0, 2036, 0, 0, 0, 37, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_CHOICE_PRESETNAME; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 37
    {570, 2037, 21, 0, 2037, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BUTTON_MAINTENANCE; id: rule 4: id tied to the name; type: button
    {571, 2038, 21, 0, 2038, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BUTTON_PRESETSAVE; id: rule 4: id tied to the name; type: button
    {572, 2039, 2, 0, 2039, 0, 0, 0, 0, 0x0, kPreviewExtra, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PREVIEW; id: rule 4: preview id; type: picture with extra data; extra: tag 8 preview
    {573, 3334, 0, 0, 3334, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PRINT_TYPE; id: rule 5: next free id; type: label
    {574, 2041, 48, 0, 2041, 0, 0, 0, 209, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_CHOICE_PRINT_TYPE; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 209
    {575, 3335, 21, 0, 3335, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BUTTON_PRINT_TYPE; id: rule 5: next free id; type: button
    {576, 3336, 0, 0, 3336, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_STATIC_COLOR; id: rule 5: next free id; type: label
    {577, 3337, 43, 0, 3337, 0, 0, 0, 15, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_CHOICE_COLOR; id: rule 5: next free id; type: drop-down list; setting 15
    {578, 3338, 2, 0, 3338, 0, 3337, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BMP_COLOR; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {579, 3339, 0, 0, 3339, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PAPERSIZE; id: rule 5: next free id; type: label
    {580, 2017, 48, 0, 2017, 0, 0, 0, 8, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_CHOICE_PAPERSIZE2; id: rule 4: the control of its setting; type: owner-drawn drop-down; setting 8
    {581, 3340, 2, 0, 3340, 0, 2017, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BMP_PAPERSIZE; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {582, 3341, 2, 0, 3341, 0, 3347, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BMP_ARROW_SCALE; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {583, 3342, 0, 0, 3342, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_STATIC_SCALE; id: rule 5: next free id; type: label
    {584, 3343, 63, 0, 3343, 0, 0, 0, 89, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_EDIT_SCALE; id: rule 5: next free id; type: numeric edit; setting 89
    {585, 3344, 81, 0, 3344, 0, 3343, 0, 89, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_SPIN_SCALE; id: rule 5: next free id; type: spin; setting 89; link: the edit of the same name
    {586, 3345, 0, 0, 3345, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PRINTSIZE; id: rule 5: next free id; type: label
    {587, 2053, 48, 0, 2053, 0, 0, 0, 46, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_CHOICE_PRINTSIZE; id: rule 4: the control of its setting; type: owner-drawn drop-down; setting 46
    {588, 3346, 2, 0, 3346, 0, 2053, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BMP_PRINTSIZE; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {589, 3347, 22, 0, 3347, 0, 0, 0, 55, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_CHOICE_SCALE; id: rule 5: next free id; type: two-valued choice; setting 55
    {590, 3348, 43, 0, 3348, 0, 0, 0, 87, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_CHOICE_SCALE_TYPE; id: rule 5: next free id; type: drop-down list; setting 87
    {591, 3349, 2, 0, 3349, 0, 0, 0, 1544, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BMP_PRINTER; id: rule 5: next free id; type: picture with a setting or link; setting 1544
    {592, 3350, 0, 0, 3350, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BMP_EXTENSIONS; id: rule 5: next free id; type: picture
    {593, 3351, 21, 0, 3351, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BUTTON_EXTENSIONS; id: rule 5: next free id; type: button
    {594, 3352, 22, 0, 3352, 0, 0, 0, 65, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_CHOICE_COVER; id: rule 5: next free id; type: two-valued choice; setting 65
    {595, 3353, 21, 0, 3353, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BUTTON_COVER; id: rule 5: next free id; type: button
    {596, 3354, 22, 0, 3354, 0, 0, 0, 64, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_CHOICE_MARKPAPER; id: rule 5: next free id; type: two-valued choice; setting 64
    {597, 3355, 21, 0, 3355, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BUTTON_MARKPAPER; id: rule 5: next free id; type: button
    {598, 3356, 21, 0, 3356, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BUTTON_VERSION; id: rule 5: next free id; type: button
    {599, 3357, 0, 0, 3357, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_GROUP_ORIENTATION; id: rule 5: next free id; type: label
    {600, 2026, 41, 0, 2026, 0, 0, 0, 7, 0x0, nullptr, 0, 0},
    //   IDC_PRESET_RADIO_PORTRAIT; id: rule 1: radio member; type: radio member; setting 7
    {600, 2027, 41, 0, 2027, 0, 0, 0, 7, 0x0, nullptr, 0, 0},
    //   IDC_PRESET_RADIO_LANDSCAPE; id: rule 1: radio member; type: radio member; setting 7
    {601, 3358, 0, 0, 3358, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_GROUP_COPIES; id: rule 5: next free id; type: label
    {602, 3359, 2, 0, 3359, 0, 600, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BMP_ORIENTATION; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {603, 3360, 0, 0, 3360, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_STATIC_COPIES; id: rule 5: next free id; type: label
    {604, 3361, 63, 0, 3361, 0, 0, 0, 12, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_EDIT_COPIES; id: rule 5: next free id; type: numeric edit; setting 12
    {605, 3362, 81, 0, 3362, 0, 3361, 0, 12, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_SPIN_COPIES; id: rule 5: next free id; type: spin; setting 12; link: the edit of the same name
    {606, 3363, 22, 0, 3363, 0, 0, 0, 88, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_CHOICE_CENTERING; id: rule 5: next free id; type: two-valued choice; setting 88
    {607, 3364, 0, 0, 3364, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_STATIC_MEDIATYPE; id: rule 5: next free id; type: label
    {608, 2064, 48, 0, 2064, 0, 0, 0, 54, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_CHOICE_MEDIATYPE; id: rule 4: the control of its setting; type: owner-drawn drop-down; setting 54
    {609, 3365, 0, 0, 3365, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_STATIC_SOURCETRAY; id: rule 5: next free id; type: label
    {610, 2007, 48, 0, 2007, 0, 0, 0, 13, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRESET_CHOICE_SOURCETRAY2; id: rule 4: the control of its setting; type: owner-drawn drop-down; setting 13
    {611, 3366, 0, 0, 3366, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_STATIC_OUTPUT; id: rule 5: next free id; type: label
    {612, 2066, 48, 0, 2066, 0, 0, 0, 53, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_CHOICE_OUTPUT; id: rule 4: the control of its setting; type: owner-drawn drop-down; setting 53
    {613, 3367, 21, 0, 3367, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {614, 2067, 2, 0, 2067, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BMP_INPUT; id: rule 4: id tied to the name; type: tray picture
    {615, 3203, 2, 0, 3203, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_BMP_OUTPUT; id: rule 4: id tied to the name; type: tray picture
    {616, 3368, 0, 0, 3368, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_STATIC_SCALE_V; id: rule 5: next free id; type: label
    {617, 3369, 0, 0, 3369, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_STATIC_SCALE_H; id: rule 5: next free id; type: label
    {618, 3370, 63, 0, 3370, 0, 0, 0, 90, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_EDIT_SCALE_V; id: rule 5: next free id; type: numeric edit; setting 90
    {619, 3371, 63, 0, 3371, 0, 0, 0, 89, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_EDIT_SCALE_H; id: rule 5: next free id; type: numeric edit; setting 89
    {620, 3372, 61, 0, 3372, 0, 0, 0, 925, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_EDIT_NAME; id: rule 5: next free id; type: text edit; setting 925
    {621, 3373, 0, 0, 3373, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PRESETNAME; id: rule 5: next free id; type: label
    // page 1003 QPD_IDD_EDIT: 45 rows
    {622, 2078, 48, 0, 2078, 0, 0, 0, 37, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_CHOICE_PRESETNAME; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 37
    {623, 2079, 21, 0, 2079, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_BUTTON_MAINTENANCE; id: rule 4: id tied to the name; type: button
    {624, 2080, 21, 0, 2080, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_BUTTON_PRESETSAVE; id: rule 4: id tied to the name; type: button
    {625, 2039, 2, 0, 2039, 0, 0, 0, 0, 0x0, kPreviewExtra, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PREVIEW2; id: rule 4: preview id; type: picture with extra data; extra: tag 8 preview
    {626, 2093, 21, 0, 2093, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_BUTTON_DEFAULT; id: rule 4: id tied to the name; type: button
    {627, 3374, 0, 0, 3374, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_STATIC_MARGIN_POSITION; id: rule 5: next free id; type: label
    {628, 3375, 63, 0, 3375, 0, 0, 0, 96, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_EDIT_EDIT_MARGIN; id: rule 5: next free id; type: numeric edit; setting 96; flags: length setting
    {629, 3376, 0, 0, 3376, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_STATIC_SHIFT_Y; id: rule 5: next free id; type: label
    {630, 3377, 61, 0, 3377, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_EDIT_SHIFT_Y; id: rule 5: next free id; type: text edit
    {631, 3378, 0, 0, 3378, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_STATIC_NUP_TERM; id: rule 5: next free id; type: label
    {632, 3379, 0, 0, 3379, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_STATIC_DUPLEX_TERM; id: rule 5: next free id; type: label
    {633, 3380, 22, 0, 3380, 0, 0, 0, 67, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_CHOICE_MARGIN; id: rule 5: next free id; type: two-valued choice; setting 67
    {634, 3381, 0, 0, 3381, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_STATIC_MARGIN_FACE; id: rule 5: next free id; type: label
    {635, 3382, 63, 0, 3382, 0, 0, 0, 98, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_EDIT_EDIT_MARGIN_FACE; id: rule 5: next free id; type: numeric edit; setting 98; flags: length setting
    {636, 3383, 0, 0, 3383, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_STATIC_MARGIN_BACK; id: rule 5: next free id; type: label
    {637, 3384, 63, 0, 3384, 0, 0, 0, 99, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_EDIT_EDIT_MARGIN_BACK; id: rule 5: next free id; type: numeric edit; setting 99; flags: length setting
    {638, 3385, 21, 0, 3385, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_BUTTON_MARGIN; id: rule 5: next free id; type: button
    {639, 3386, 0, 0, 3386, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_STATIC_PAPERSIZE; id: rule 5: next free id; type: label
    {640, 3387, 0, 0, 3387, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_STATUS_PAPERSIZE; id: rule 5: next free id; type: label
    {641, 3388, 0, 0, 3388, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_BMP_ARROW_SCALE; id: rule 5: next free id; type: picture
    {642, 3389, 0, 0, 3389, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_STATIC_PRINTSIZE; id: rule 5: next free id; type: label
    {643, 3390, 0, 0, 3390, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_STATUS_PRINTSIZE; id: rule 5: next free id; type: label
    {644, 2082, 22, 0, 2082, 0, 0, 0, 56, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_CHOICE_NUP; id: rule 4: id tied to the name; type: two-valued choice; setting 56
    {645, 3391, 43, 0, 3391, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_CHOICE_REPEAT; id: rule 5: next free id; type: drop-down list
    {646, 3392, 1, 0, 3392, 0, 0, 0, 954, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_STATIC_NUP; id: rule 5: next free id; type: label with a setting; setting 954
    {647, 3393, 43, 0, 3393, 0, 0, 0, 91, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_CHOICE_NUP_KIND; id: rule 5: next free id; type: drop-down list; setting 91
    {648, 3394, 43, 0, 3394, 0, 0, 0, 93, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_CHOICE_NUP_LINE; id: rule 5: next free id; type: drop-down list; setting 93
    {649, 2085, 47, 0, 2085, 0, 0, 0, 92, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_CHOICE_NUP_TYPE; id: rule 4: id tied to the name; type: owner-drawn image list; setting 92
    {650, 3395, 43, 0, 3395, 0, 0, 0, 92, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_CHOICE_NUP_TYPE_LAND; id: rule 5: next free id; type: drop-down list; setting 92
    {651, 3396, 22, 0, 3396, 0, 0, 0, 58, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_CHOICE_DUPLEX; id: rule 5: next free id; type: two-valued choice; setting 58
    {652, 3397, 1, 0, 3397, 0, 0, 0, 955, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_STATIC_DUPLEX; id: rule 5: next free id; type: label with a setting; setting 955
    {653, 2087, 47, 0, 2087, 0, 0, 0, 94, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE; id: rule 4: id tied to the name; type: owner-drawn image list; setting 94
    {654, 3398, 43, 0, 3398, 0, 0, 0, 94, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE_LAND; id: rule 5: next free id; type: drop-down list; setting 94
    {655, 2088, 22, 0, 2088, 0, 0, 0, 60, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_CHOICE_STAMP; id: rule 4: id tied to the name; type: check box; setting 60
    {656, 2089, 48, 0, 2089, 0, 0, 0, 118, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_CHOICE_STAMP_TYPE; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 118
    {657, 2090, 21, 0, 2090, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_BUTTON_STAMP; id: rule 4: id tied to the name; type: button
    {658, 2406, 21, 0, 2406, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_BUTTON_STAMP_DEL; id: rule 4: id tied to the name; type: button
    {659, 2407, 21, 0, 2407, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_BUTTON_OVERLAY; id: rule 4: id tied to the name; type: button
    {660, 2091, 21, 0, 2091, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_BUTTON_CHARSTAMP; id: rule 4: id tied to the name; type: button
    {661, 2092, 21, 0, 2092, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_BUTTON_IMAGESTAMP; id: rule 4: id tied to the name; type: button
    {662, 2974, 2, 0, 2974, 0, 2928, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_BMP_ILLEGALCOPY_PROTECT; id: rule 4: id tied to the name; type: picture with a setting or link; link: the choice it shows
    {663, 2928, 22, 0, 2928, 0, 0, 0, 79, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT; id: rule 4: id tied to the name; type: two-valued choice; setting 79
    {664, 2929, 21, 0, 2929, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT; id: rule 4: id tied to the name; type: button
    {665, 3399, 61, 0, 3399, 0, 0, 0, 925, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_EDIT_NAME; id: rule 5: next free id; type: text edit; setting 925
    {666, 3400, 0, 0, 3400, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_STATIC_PRESETNAME; id: rule 5: next free id; type: label
    // page 1004 QPD_IDD_FINISH: 30 rows
    {667, 2095, 48, 0, 2095, 0, 0, 0, 37, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_CHOICE_PRESETNAME; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 37
    {668, 2096, 21, 0, 2096, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_BUTTON_MAINTENANCE; id: rule 4: id tied to the name; type: button
    {669, 2097, 21, 0, 2097, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_BUTTON_PRESETSAVE; id: rule 4: id tied to the name; type: button
    {670, 2039, 2, 0, 2039, 0, 0, 0, 0, 0x0, kPreviewExtra, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PREVIEW3; id: rule 4: preview id; type: picture with extra data; extra: tag 8 preview
    {671, 2107, 21, 0, 2107, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_BUTTON_DEFAULT; id: rule 4: id tied to the name; type: button
    {672, 3401, 0, 0, 3401, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_STATIC_STAPLE_TERM; id: rule 5: next free id; type: label
    {673, 3402, 0, 0, 3402, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_STATIC_PUNCH_TERM; id: rule 5: next free id; type: label
    {674, 3403, 0, 0, 3403, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_STATIC_Z_FOLD_TERM; id: rule 5: next free id; type: label
    {675, 3404, 22, 0, 3404, 0, 0, 0, 61, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_CHOICE_SORT; id: rule 5: next free id; type: two-valued choice; setting 61
    {676, 3405, 43, 0, 3405, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_CHOICE_SEPARATIONSHEET; id: rule 5: next free id; type: drop-down list
    {677, 3406, 0, 0, 3406, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_STATIC_SEPARATIONSHEETCYCLE; id: rule 5: next free id; type: label
    {678, 3407, 61, 0, 3407, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_EDIT_SEPARATIONSHEETCYCLE; id: rule 5: next free id; type: text edit
    {679, 3408, 81, 0, 3408, 0, 3407, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_SPIN_SEPARATIONSHEETCYCLE; id: rule 5: next free id; type: spin; link: the edit of the same name
    {680, 3409, 22, 0, 3409, 0, 0, 0, 63, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_CHOICE_STAPLE; id: rule 5: next free id; type: two-valued choice; setting 63
    {681, 3410, 1, 0, 3410, 0, 0, 0, 957, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_STATIC_STAPLE; id: rule 5: next free id; type: label with a setting; setting 957
    {682, 2100, 47, 0, 2100, 0, 0, 0, 121, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_CHOICE_STAPLE_TYPE; id: rule 4: id tied to the name; type: owner-drawn image list; setting 121
    {683, 3411, 43, 0, 3411, 0, 0, 0, 121, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_CHOICE_STAPLE_TYPE_LAND; id: rule 5: next free id; type: drop-down list; setting 121
    {684, 3412, 22, 0, 3412, 0, 0, 0, 62, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_CHOICE_PUNCH; id: rule 5: next free id; type: two-valued choice; setting 62
    {685, 3413, 1, 0, 3413, 0, 0, 0, 956, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_STATIC_PUNCH; id: rule 5: next free id; type: label with a setting; setting 956
    {686, 2102, 47, 0, 2102, 0, 0, 0, 120, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_CHOICE_PUNCH_TYPE; id: rule 4: id tied to the name; type: owner-drawn image list; setting 120
    {687, 3414, 43, 0, 3414, 0, 0, 0, 120, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_CHOICE_PUNCH_TYPE_LAND; id: rule 5: next free id; type: drop-down list; setting 120
    {688, 3415, 43, 0, 3415, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_CHOICE_Z_FOLD; id: rule 5: next free id; type: drop-down list
    {689, 3416, 0, 0, 3416, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_STATIC_Z_FOLD; id: rule 5: next free id; type: label
    {690, 2895, 47, 0, 2895, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_CHOICE_Z_FOLD_TYPE; id: rule 4: id tied to the name; type: owner-drawn image list
    {691, 3417, 0, 0, 3417, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_STATIC_SEPARATE_LINE; id: rule 5: next free id; type: label
    {692, 3418, 22, 0, 3418, 0, 0, 0, 71, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_CHOICE_PRINTERSTAMP; id: rule 5: next free id; type: two-valued choice; setting 71
    {693, 3419, 43, 0, 3419, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_CHOICE_FOLDING; id: rule 5: next free id; type: drop-down list
    {694, 3420, 21, 0, 3420, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_BUTTON_FOLDING; id: rule 5: next free id; type: button
    {695, 3421, 61, 0, 3421, 0, 0, 0, 925, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_EDIT_NAME; id: rule 5: next free id; type: text edit; setting 925
    {696, 3422, 0, 0, 3422, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FINISH_STATIC_PRESETNAME; id: rule 5: next free id; type: label
    // page 1042 QPD_IDD_CVRMARK: 26 rows
    {697, 3423, 0, 0, 3423, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_PRESETNAME; id: rule 5: next free id; type: no kind word
    {698, 2713, 48, 0, 2713, 0, 0, 0, 37, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_CHOICE_PRESETNAME; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 37
    {699, 3424, 61, 0, 3424, 0, 0, 0, 925, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_EDIT_NAME; id: rule 5: next free id; type: text edit; setting 925
    {700, 2714, 21, 0, 2714, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_BUTTON_MAINTENANCE; id: rule 4: id tied to the name; type: button
    {701, 2715, 21, 0, 2715, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_BUTTON_PRESETSAVE; id: rule 4: id tied to the name; type: button
    {702, 2039, 2, 0, 2039, 0, 0, 0, 0, 0x0, kPreviewExtra, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PREVIEW9; id: rule 4: preview id; type: picture with extra data; extra: tag 8 preview
    {703, 2071, 22, 0, 2071, 0, 0, 0, 65, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_CHOICE_COVER2; id: rule 4: the control of its setting; type: two-valued choice; setting 65
    {704, 3425, 21, 0, 3425, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_BUTTON_COVER; id: rule 5: next free id; type: button
    {705, 3426, 22, 0, 3426, 0, 0, 0, 66, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_CHOICE_BACKCOVER; id: rule 5: next free id; type: two-valued choice; setting 66
    {706, 3427, 21, 0, 3427, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_BUTTON_BACKCOVER; id: rule 5: next free id; type: button
    {707, 3428, 22, 0, 3428, 0, 0, 0, 70, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_CHOICE_REVERSECOVER; id: rule 5: next free id; type: two-valued choice; setting 70
    {708, 3429, 21, 0, 3429, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_BUTTON_REVERSECOVER; id: rule 5: next free id; type: button
    {709, 2726, 22, 0, 2726, 0, 0, 0, 69, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_CHOICE_CHAPTER; id: rule 4: id tied to the name; type: two-valued choice; setting 69
    {710, 3430, 21, 0, 3430, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_BUTTON_CHAPTER; id: rule 5: next free id; type: button
    {711, 2073, 22, 0, 2073, 0, 0, 0, 64, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BASIC_CHOICE_MARKPAPER2; id: rule 4: the control of its setting; type: two-valued choice; setting 64
    {712, 3431, 21, 0, 3431, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_BUTTON_MARKPAPER; id: rule 5: next free id; type: button
    {713, 3432, 0, 0, 3432, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_STATIC_STATUS; id: rule 5: next free id; type: label
    {714, 3433, 0, 0, 3433, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_STATIC_NUMBER; id: rule 5: next free id; type: label
    {715, 3434, 0, 0, 3434, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_STATIC_PAGE; id: rule 5: next free id; type: label
    {716, 3435, 0, 0, 3435, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_STATIC_KIND; id: rule 5: next free id; type: label
    {717, 3436, 0, 0, 3436, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_STATIC_COLON; id: rule 5: next free id; type: label
    {718, 3437, 0, 0, 3437, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_STATIC_TRAY; id: rule 5: next free id; type: label
    {719, 3438, 0, 0, 3438, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_STATIC_PRINT; id: rule 5: next free id; type: label
    {720, 2813, 48, 0, 2813, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_CHOICE_CHAPTERLIST; id: rule 4: id tied to the name; type: owner-drawn drop-down
    {721, 3439, 0, 0, 3439, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_BMP_TRAY; id: rule 5: next free id; type: picture
    {722, 3440, 21, 0, 3440, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CVRMARK_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    // page 1005 QPD_IDD_OTHERS: 20 rows
    {723, 2109, 48, 0, 2109, 0, 0, 0, 37, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_CHOICE_PRESETNAME; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 37
    {724, 2114, 21, 0, 2114, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_BUTTON_MAINTENANCE; id: rule 4: id tied to the name; type: button
    {725, 2115, 21, 0, 2115, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_BUTTON_PRESETSAVE; id: rule 4: id tied to the name; type: button
    {726, 2039, 2, 0, 2039, 0, 0, 0, 0, 0x0, kPreviewExtra, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PREVIEW4; id: rule 4: preview id; type: picture with extra data; extra: tag 8 preview
    {727, 3441, 21, 0, 3441, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {728, 3442, 43, 0, 3442, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_CHOICE_INDEX_ROTATION; id: rule 5: next free id; type: drop-down list
    {729, 3443, 22, 0, 3443, 0, 0, 0, 195, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_CHOICE_INDEX; id: rule 5: next free id; type: two-valued choice; setting 195
    {730, 3444, 22, 0, 3444, 0, 0, 0, 183, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_CHOICE_DIRECTION; id: rule 5: next free id; type: two-valued choice; setting 183
    {731, 3445, 22, 0, 3445, 0, 0, 0, 184, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_CHOICE_ORDER; id: rule 5: next free id; type: two-valued choice; setting 184
    {732, 3446, 22, 0, 3446, 0, 0, 0, 192, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_CHOICE_APPLICATIONSORT; id: rule 5: next free id; type: two-valued choice; setting 192
    {733, 3447, 43, 0, 3447, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_CHOICE_JAMBACKUPOFF; id: rule 5: next free id; type: drop-down list
    {734, 3448, 43, 0, 3448, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_CHOICE_FACE_UP; id: rule 5: next free id; type: drop-down list
    {735, 3449, 22, 0, 3449, 0, 0, 0, 193, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_CHOICE_EMFSPOOL; id: rule 5: next free id; type: two-valued choice; setting 193
    {736, 3450, 22, 0, 3450, 0, 0, 0, 187, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_CHOICE_REVERSAL; id: rule 5: next free id; type: two-valued choice; setting 187
    {737, 3451, 22, 0, 3451, 0, 0, 0, 389, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_CHOICE_SPACE; id: rule 5: next free id; type: two-valued choice; setting 389
    {738, 3452, 21, 0, 3452, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_BUTTON_SAVE_RESTORE; id: rule 5: next free id; type: button
    {739, 3453, 0, 0, 3453, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_STATIC_EMULATION; id: rule 5: next free id; type: label
    {740, 3454, 43, 0, 3454, 0, 0, 0, 201, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_CHOICE_EMULATION; id: rule 5: next free id; type: drop-down list; setting 201
    {741, 3455, 61, 0, 3455, 0, 0, 0, 925, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_EDIT_NAME; id: rule 5: next free id; type: text edit; setting 925
    {742, 3456, 0, 0, 3456, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_STATIC_PRESETNAME; id: rule 5: next free id; type: label
    // page 1006 QPD_IDD_PRINTQUALITY: 39 rows
    {743, 3457, 0, 0, 3457, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_GROUP_PRINTMODE; id: rule 5: next free id; type: label
    {744, 3458, 2, 0, 3458, 0, 750, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_BMP_STANDARD; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {745, 3459, 2, 0, 3459, 0, 750, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_BMP_PHOTO; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {746, 3460, 2, 0, 3460, 0, 3478, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_BMP_TONERSAVE; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {747, 3461, 2, 0, 3461, 0, 750, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_BMP_DTP; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {748, 3462, 2, 0, 3462, 0, 750, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_BMP_CAD; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {749, 3463, 0, 0, 3463, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_BMP_POP; id: rule 5: next free id; type: picture
    {750, 2122, 41, 0, 2122, 0, 0, 0, 177, 0x0, nullptr, 0, 0},
    //   IDC_PRINTQUALITY_RADIO_STANDARD; id: rule 1: radio member; type: radio member; setting 177
    {750, 2126, 41, 0, 2126, 0, 0, 0, 177, 0x0, nullptr, 0, 0},
    //   IDC_PRINTQUALITY_RADIO_PHOTO; id: rule 1: radio member; type: radio member; setting 177
    {750, 2977, 41, 0, 2977, 0, 0, 0, 177, 0x0, nullptr, 0, 0},
    //   IDC_PRINTQUALITY_RADIO_PHOTO_SP; id: rule 1: radio member; type: radio member; setting 177
    {750, 2481, 41, 0, 2481, 0, 0, 0, 177, 0x0, nullptr, 0, 0},
    //   IDC_PRINTQUALITY_RADIO_TONERSAVE; id: rule 1: radio member; type: radio member; setting 177
    {750, 2127, 41, 0, 2127, 0, 0, 0, 177, 0x0, nullptr, 0, 0},
    //   IDC_PRINTQUALITY_RADIO_DTP; id: rule 1: radio member; type: radio member; setting 177
    {750, 2128, 41, 0, 2128, 0, 0, 0, 177, 0x0, nullptr, 0, 0},
    //   IDC_PRINTQUALITY_RADIO_CAD; id: rule 1: radio member; type: radio member; setting 177
    {750, 2565, 41, 0, 2565, 0, 0, 0, 177, 0x0, nullptr, 0, 0},
    //   IDC_PRINTQUALITY_RADIO_SPEED; id: rule 1: radio member; type: radio member; setting 177
    {750, 2883, 41, 0, 2883, 0, 0, 0, 177, 0x0, nullptr, 0, 0},
    //   IDC_PRINTQUALITY_RADIO_TWOCOLOR; id: rule 1: radio member; type: radio member; setting 177
    {751, 3464, 0, 0, 3464, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_GROUP_PRINT_BALANCE; id: rule 5: next free id; type: label
    {752, 3465, 2, 0, 3465, 0, 755, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_BMP_PRINT_BALANCE; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {753, 3466, 0, 0, 3466, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_STATIC_MEDIATYPE; id: rule 5: next free id; type: label
    {754, 3467, 0, 0, 3467, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_STATIC_MEDIATYPE_TYPE; id: rule 5: next free id; type: label
    {755, 3169, 41, 0, 3169, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_PRINTQUALITY_RADIO_PRINT_BALANCE_FINE; id: rule 1: radio member; type: radio member
    {755, 3170, 41, 0, 3170, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_PRINTQUALITY_RADIO_PRINT_BALANCE_NORMAL; id: rule 1: radio member; type: radio member
    {755, 3171, 41, 0, 3171, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_PRINTQUALITY_RADIO_PRINT_BALANCE_FAST; id: rule 1: radio member; type: radio member
    {756, 3468, 0, 0, 3468, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_HELP; id: rule 5: next free id; type: no kind word
    {757, 3469, 0, 0, 3469, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_HELP_PRINT_BALANCE; id: rule 5: next free id; type: no kind word
    {758, 3470, 0, 0, 3470, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_GROUP_BALANCE; id: rule 5: next free id; type: label
    {759, 2131, 41, 0, 2131, 0, 0, 0, 178, 0x0, nullptr, 0, 0},
    //   IDC_PRINTQUALITY_RADIO_FINE; id: rule 1: radio member; type: radio member; setting 178
    {759, 2132, 41, 0, 2132, 0, 0, 0, 178, 0x0, nullptr, 0, 0},
    //   IDC_PRINTQUALITY_RADIO_FAST; id: rule 1: radio member; type: radio member; setting 178
    {759, 3197, 41, 0, 3197, 0, 0, 0, 178, 0x0, nullptr, 0, 0},
    //   IDC_PRINTQUALITY_RADIO_HIGH_SPEED; id: rule 1: radio member; type: radio member; setting 178
    {760, 3471, 43, 0, 3471, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE; id: rule 5: next free id; type: drop-down list
    {761, 3472, 43, 0, 3472, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_CHOICE_INKSAVE_MODE; id: rule 5: next free id; type: drop-down list
    {762, 3473, 0, 0, 3473, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_STATIC_DENSITY; id: rule 5: next free id; type: label
    {763, 3474, 43, 0, 3474, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_CHOICE_DENSITY; id: rule 5: next free id; type: drop-down list
    {764, 2133, 22, 0, 2133, 0, 0, 0, 176, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_CHOICE_USER; id: rule 4: id tied to the name; type: two-valued choice; setting 176
    {765, 2136, 21, 0, 2136, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_BUTTON_USER; id: rule 4: id tied to the name; type: button
    {766, 3475, 21, 0, 3475, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {767, 3476, 2, 0, 3476, 0, 750, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_BMP_SPEED; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {768, 2134, 48, 0, 2134, 0, 0, 0, 179, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 179
    {769, 3477, 21, 0, 3477, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_BUTTON_STATUS; id: rule 5: next free id; type: button
    {770, 3478, 43, 0, 3478, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE; id: rule 5: next free id; type: drop-down list
    // page 1010 QPD_IDD_DIALOG_INIT: 49 rows
    {771, 3479, 0, 0, 3479, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_PRINTAREA; id: rule 5: next free id; type: label
    {772, 3480, 0, 0, 3480, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_GROUP_SHOWTYPE; id: rule 5: next free id; type: label
    {773, 2152, 48, 0, 2152, 0, 0, 0, 173, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_CHOICE_PRINTAREA; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 173
    {774, 3481, 22, 0, 3481, 0, 0, 0, 394, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_CHOICE_NEAR_STANDARD_SIZE; id: rule 5: next free id; type: two-valued choice; setting 394
    {775, 2570, 21, 0, 2570, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BUTTON_USERCODE; id: rule 4: id tied to the name; type: button
    {776, 3482, 21, 0, 3482, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BUTTON_AUTHENTICATION; id: rule 5: next free id; type: button
    {777, 3483, 21, 0, 3483, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BUTTON_ROTATION; id: rule 5: next free id; type: button
    {778, 3484, 21, 0, 3484, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BUTTON_COMMAND; id: rule 5: next free id; type: button
    {779, 3485, 21, 0, 3485, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BUTTON_SORT; id: rule 5: next free id; type: button
    {780, 3486, 21, 0, 3486, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BUTTON_PRINTPOST; id: rule 5: next free id; type: button
    {781, 3487, 21, 0, 3487, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BUTTON_MULTITRAY_ORIENTATION; id: rule 5: next free id; type: button
    {782, 3488, 21, 0, 3488, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BUTTON_PAPER_POS; id: rule 5: next free id; type: button
    {783, 3489, 2, 0, 3489, 0, 2877, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BMP_A4FIT; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {784, 2877, 43, 0, 2877, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_CHOICE_A4FIT; id: rule 4: id tied to the name; type: drop-down list
    {785, 3490, 21, 0, 3490, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BUTTON_ACTION; id: rule 5: next free id; type: button
    {786, 3491, 21, 0, 3491, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BUTTON_FREESIZE; id: rule 5: next free id; type: button
    {787, 2159, 0, 0, 2159, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_GROUP_OPTION; id: rule 4: id tied to the name; type: label
    {788, 3492, 0, 0, 3492, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BMP_PRINTER; id: rule 5: next free id; type: picture
    {789, 3493, 0, 0, 3493, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BMP_EXTENSIONS; id: rule 5: next free id; type: picture
    {790, 3494, 21, 0, 3494, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BUTTON_EXTENSIONS; id: rule 5: next free id; type: button
    {791, 2160, 21, 0, 2160, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BUTTON_OPTION; id: rule 4: id tied to the name; type: button
    {792, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_INIT_OK; id: rule 3: dialog button; type: dialog item
    {793, 3495, 21, 0, 3495, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BUTTON_MIDFILES; id: rule 5: next free id; type: button
    {794, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_INIT_CANCEL; id: rule 3: dialog button; type: dialog item
    {795, 3496, 21, 0, 3496, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {796, 3497, 0, 0, 3497, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_RAMTYPE; id: rule 5: next free id; type: label
    {797, 3498, 0, 0, 3498, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_TOTALRAM; id: rule 5: next free id; type: label
    {798, 3499, 0, 0, 3499, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_OPTIONRAM; id: rule 5: next free id; type: label
    {799, 3500, 0, 0, 3500, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_OPTIONRAM_TYPE; id: rule 5: next free id; type: label
    {800, 3501, 0, 0, 3501, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_OPTIONRAM_SUB; id: rule 5: next free id; type: label
    {801, 3502, 0, 0, 3502, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_TRAY4; id: rule 5: next free id; type: label
    {802, 3503, 0, 0, 3503, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_LCTTRAY; id: rule 5: next free id; type: label
    {803, 2540, 0, 0, 2540, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_MANUALTRAY; id: rule 4: id tied to the name; type: label
    {804, 3504, 2, 0, 3504, 0, 806, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BMP_SHOWTYPE_PRESET; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {805, 3505, 2, 0, 3505, 0, 806, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_BMP_SHOWTYPE_TAB; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {806, 2514, 41, 0, 2514, 0, 0, 0, 36, 0x0, nullptr, 0, 0},
    //   IDC_INIT_RADIO_SHOWTYPE_PRESET; id: rule 1: radio member; type: radio member; setting 36
    {806, 2515, 41, 0, 2515, 0, 0, 0, 36, 0x0, nullptr, 0, 0},
    //   IDC_INIT_RADIO_SHOWTYPE_TAB; id: rule 1: radio member; type: radio member; setting 36
    {807, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_INIT_HELP; id: rule 3: dialog button; type: dialog item
    {808, 2112, 21, 0, 2112, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OTHERS_BUTTON_VERSION; id: rule 4: id tied to the name; type: button
    {809, 3506, 0, 0, 3506, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_TRAY1; id: rule 5: next free id; type: label
    {810, 2411, 0, 0, 2411, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_MULTITRAY; id: rule 4: id tied to the name; type: label
    {811, 3507, 0, 0, 3507, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_TRAY5; id: rule 5: next free id; type: label
    {812, 3508, 0, 0, 3508, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_NTRAY5; id: rule 5: next free id; type: label
    {813, 3509, 0, 0, 3509, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_TRAY2; id: rule 5: next free id; type: label
    {814, 3510, 0, 0, 3510, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_TRAY3; id: rule 5: next free id; type: label
    {815, 3511, 0, 0, 3511, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_STATIC_USERID; id: rule 5: next free id; type: label
    {816, 2241, 61, 0, 2241, 0, 0, 0, 202, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_EDIT_USERID; id: rule 4: id tied to the name; type: text edit; setting 202
    {817, 3512, 61, 0, 3512, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_EDIT_USERID_PROOF; id: rule 5: next free id; type: text edit
    {818, 3513, 0, 0, 3513, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INIT_STATIC_BORDER; id: rule 5: next free id; type: label
    // page 1011 QPD_IDD_DIALOG_OPTION: 27 rows
    {819, 3514, 0, 0, 3514, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_BMP_PRINTER; id: rule 5: next free id; type: picture
    {820, 3515, 0, 0, 3515, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_BMP_EXTENSIONS; id: rule 5: next free id; type: picture
    {821, 3516, 21, 0, 3516, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_BUTTON_EXTENSIONS; id: rule 5: next free id; type: button
    {822, 3517, 0, 0, 3517, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_STATIC_OPTION; id: rule 5: next free id; type: label
    {823, 2164, 48, 0, 2164, 0, 0, 0, 1546, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_CHOICE_OPTION; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 1546
    {824, 3518, 0, 0, 3518, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_STATIC_TOTALRAM; id: rule 5: next free id; type: label
    {825, 3519, 43, 0, 3519, 0, 0, 0, 10012, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_CHOICE_TOTALRAM; id: rule 5: next free id; type: drop-down list; setting 10012
    {826, 3520, 0, 0, 3520, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_STATIC_OPTIONRAM; id: rule 5: next free id; type: label
    {827, 3521, 0, 0, 3521, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_STATIC_OPTIONRAM_TYPE; id: rule 5: next free id; type: label
    {828, 3522, 0, 0, 3522, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_STATIC_OPTIONRAM_SUB; id: rule 5: next free id; type: label
    {829, 3523, 0, 0, 3523, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_STATIC_SOURCE; id: rule 5: next free id; type: label
    {830, 2166, 43, 0, 2166, 0, 0, 0, 1547, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_CHOICE_SOURCE; id: rule 4: id tied to the name; type: drop-down list; setting 1547
    {831, 3524, 0, 0, 3524, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_STATIC_PAPERSIZE; id: rule 5: next free id; type: label
    {832, 2168, 48, 0, 2168, 0, 0, 0, 1548, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_CHOICE_PAPERSIZE; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 1548
    {833, 3525, 0, 0, 3525, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_STATIC_PAPERMEDIA; id: rule 5: next free id; type: label
    {834, 2170, 48, 0, 2170, 0, 0, 0, 1549, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_CHOICE_PAPERMEDIA; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 1549
    {835, 3526, 0, 0, 3526, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_GROUP_ORIENTATION; id: rule 5: next free id; type: label
    {836, 3527, 2, 0, 3527, 0, 837, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_BMP_PORTLAIT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {837, 2173, 41, 0, 2173, 0, 0, 0, 1550, 0x0, nullptr, 0, 0},
    //   IDC_OPTION_RADIO_PORTRAIT; id: rule 1: radio member; type: radio member; setting 1550
    {837, 2175, 41, 0, 2175, 0, 0, 0, 1550, 0x0, nullptr, 0, 0},
    //   IDC_OPTION_RADIO_LANDSCAPE; id: rule 1: radio member; type: radio member; setting 1550
    {838, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_OPTION_OK; id: rule 3: dialog button; type: dialog item
    {839, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_OPTION_CANCEL; id: rule 3: dialog button; type: dialog item
    {840, 3528, 2, 0, 3528, 0, 837, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_BMP_LANDSCAPE; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {841, 2176, 21, 0, 2176, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_BUTTON_DEFAULT; id: rule 4: id tied to the name; type: button
    {842, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_OPTION_HELP; id: rule 3: dialog button; type: dialog item
    {843, 3529, 21, 0, 3529, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_BUTTON_VERSION; id: rule 5: next free id; type: button
    {844, 2551, 43, 0, 2551, 0, 0, 0, 1556, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OPTION_CHOICE_TRAYLOCK; id: rule 4: id tied to the name; type: drop-down list; setting 1556
    // page 1009 QPD_IDD_TTF: 10 rows
    {845, 3530, 0, 0, 3530, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_TTF_STATIC_LIST; id: rule 5: next free id; type: label
    {846, 3531, 0, 0, 3531, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_TTF_STATIC_DEVICE; id: rule 5: next free id; type: label
    {847, 2383, 0, 0, 2383, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_TTF_SELECT_TTF; id: rule 4: id tied to the name; type: no kind word
    {848, 2385, 48, 0, 2385, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_TTF_CHOICE_TTF; id: rule 4: id tied to the name; type: owner-drawn drop-down
    {849, 3532, 0, 0, 3532, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_TTF_STATIC_TTF; id: rule 5: next free id; type: label
    {850, 2384, 48, 0, 2384, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_TTF_CHOICE_DEVICEFONT; id: rule 4: id tied to the name; type: owner-drawn drop-down
    {851, 2386, 21, 0, 2386, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_TTF_BUTTON_DEFAULT; id: rule 4: id tied to the name; type: button
    {852, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_TTF_OK; id: rule 3: dialog button; type: dialog item
    {853, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_TTF_CANCEL; id: rule 3: dialog button; type: dialog item
    {854, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_TTF_HELP; id: rule 3: dialog button; type: dialog item
    // page 1015 QPD_IDD_DIALOG_PRINTPOST: 23 rows
    {855, 3533, 0, 0, 3533, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_BMP_PRINTER; id: rule 5: next free id; type: picture
    {856, 3534, 0, 0, 3534, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_STATIC_TRAY1; id: rule 5: next free id; type: label
    {857, 3535, 61, 0, 3535, 0, 0, 0, 1453, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_EDIT_TRAYNAME1; id: rule 5: next free id; type: text edit; setting 1453
    {858, 3536, 0, 0, 3536, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_STATIC_TRAY2; id: rule 5: next free id; type: label
    {859, 3537, 61, 0, 3537, 0, 0, 0, 1454, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_EDIT_TRAYNAME2; id: rule 5: next free id; type: text edit; setting 1454
    {860, 3538, 0, 0, 3538, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_STATIC_TRAY3; id: rule 5: next free id; type: label
    {861, 3539, 61, 0, 3539, 0, 0, 0, 1455, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_EDIT_TRAYNAME3; id: rule 5: next free id; type: text edit; setting 1455
    {862, 3540, 0, 0, 3540, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_STATIC_TRAY4; id: rule 5: next free id; type: label
    {863, 3541, 61, 0, 3541, 0, 0, 0, 1456, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_EDIT_TRAYNAME4; id: rule 5: next free id; type: text edit; setting 1456
    {864, 3542, 0, 0, 3542, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_STATIC_TRAY5; id: rule 5: next free id; type: label
    {865, 3543, 61, 0, 3543, 0, 0, 0, 1457, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_EDIT_TRAYNAME5; id: rule 5: next free id; type: text edit; setting 1457
    {866, 3544, 0, 0, 3544, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_STATIC_TRAY6; id: rule 5: next free id; type: label
    {867, 3545, 61, 0, 3545, 0, 0, 0, 1458, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_EDIT_TRAYNAME6; id: rule 5: next free id; type: text edit; setting 1458
    {868, 3546, 0, 0, 3546, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_STATIC_TRAY7; id: rule 5: next free id; type: label
    {869, 3547, 61, 0, 3547, 0, 0, 0, 1459, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_EDIT_TRAYNAME7; id: rule 5: next free id; type: text edit; setting 1459
    {870, 3548, 0, 0, 3548, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_STATIC_TRAY8; id: rule 5: next free id; type: label
    {871, 3549, 61, 0, 3549, 0, 0, 0, 1460, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_EDIT_TRAYNAME8; id: rule 5: next free id; type: text edit; setting 1460
    {872, 3550, 0, 0, 3550, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_STATIC_TRAY9; id: rule 5: next free id; type: label
    {873, 3551, 61, 0, 3551, 0, 0, 0, 1461, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_EDIT_TRAYNAME9; id: rule 5: next free id; type: text edit; setting 1461
    {874, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_PRINTPOST_OK; id: rule 3: dialog button; type: dialog item
    {875, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_PRINTPOST_CANCEL; id: rule 3: dialog button; type: dialog item
    {876, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_PRINTPOST_HELP; id: rule 3: dialog button; type: dialog item
    {877, 3552, 21, 0, 3552, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTPOST_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    // page 1008 QPD_IDD_USER_CODE: 5 rows
    {878, 3553, 43, 0, 3553, 0, 0, 0, 10001, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USERCODE_CHOICE_SERVER; id: rule 5: next free id; type: drop-down list; setting 10001
    {879, 3554, 43, 0, 3554, 0, 0, 0, 10002, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USERCODE_CHOICE_USERCODE; id: rule 5: next free id; type: drop-down list; setting 10002
    {880, 3555, 0, 0, 3555, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USERCODE_STATIC_USERCODE; id: rule 5: next free id; type: label
    {881, 3556, 61, 0, 3556, 0, 0, 0, 203, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USERCODE_EDIT_USERCODE; id: rule 5: next free id; type: text edit; setting 203
    {882, 3557, 21, 0, 3557, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USERCODE_BUTTON_CHANGE; id: rule 5: next free id; type: button
    // page 1007 QPD_IDD_MAINTENANCE: 14 rows
    {883, 2139, 50, 0, 2139, 0, 0, 0, 1545, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MAINTENANCE_ICONLIST; id: rule 4: id tied to the name; type: icon list; setting 1545
    {884, 3558, 0, 0, 3558, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MAINTENANCE_STATIC_STATUS; id: rule 5: next free id; type: label
    {885, 2141, 21, 0, 2141, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MAINTENANCE_BUTTON_REFRESH; id: rule 4: id tied to the name; type: button
    {886, 2140, 21, 0, 2140, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MAINTENANCE_BUTTON_PRESET_DELETE; id: rule 4: id tied to the name; type: button
    {887, 2705, 21, 0, 2705, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MAINTENANCE_BUTTON_PRESET_SAVE; id: rule 4: id tied to the name; type: button
    {888, 3559, 0, 0, 3559, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MAINTENANCE_STATIC_PRESETNAME; id: rule 5: next free id; type: label
    {889, 2145, 61, 0, 2145, 0, 0, 0, 925, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MAINTENANCE_EDIT_PRESETNAME; id: rule 4: id tied to the name; type: text edit; setting 925
    {890, 2142, 21, 0, 2142, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MAINTENANCE_BUTTON_PRESET_LOAD; id: rule 4: id tied to the name; type: button
    {891, 8, 0, 0, 8, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_MAINTENANCE_CLOSE; id: rule 3: dialog button; type: dialog item
    {892, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_MAINTENANCE_HELP; id: rule 3: dialog button; type: dialog item
    {893, 2143, 21, 0, 2143, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MAINTENANCE_BUTTON_MOVEBACK; id: rule 4: id tied to the name; type: button
    {894, 2144, 21, 0, 2144, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MAINTENANCE_BUTTON_MOVENEXT; id: rule 4: id tied to the name; type: button
    {895, 2148, 0, 0, 2148, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MAINTENANCE_STATUS; id: rule 4: id tied to the name; type: label
    {896, 2146, 61, 0, 2146, 0, 0, 0, 926, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MAINTENANCE_EDIT_HELP; id: rule 4: id tied to the name; type: text edit; setting 926
    // page 1012 QPD_IDD_DIALOG_ROTATION: 8 rows
    {897, 3560, 0, 0, 3560, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION_STATIC_PORTRAIT; id: rule 5: next free id; type: label
    {898, 3561, 0, 0, 3561, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION_STATIC_LANDSCAPE; id: rule 5: next free id; type: label
    {899, 3562, 0, 0, 3562, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION_BMP_ILLUSTRATION1; id: rule 5: next free id; type: picture
    {900, 3563, 0, 0, 3563, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION_BMP_ILLUSTRATION2; id: rule 5: next free id; type: picture
    {901, 3564, 43, 0, 3564, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION_CHOICE_DIRECTION; id: rule 5: next free id; type: drop-down list
    {902, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ROTATION_OK; id: rule 3: dialog button; type: dialog item
    {903, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ROTATION_CANCEL; id: rule 3: dialog button; type: dialog item
    {904, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ROTATION_HELP; id: rule 3: dialog button; type: dialog item
    // page 1013 QPD_IDD_DIALOG_UNIT: 6 rows
    {905, 3565, 0, 0, 3565, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_UNIT_GROUP_UNIT; id: rule 5: next free id; type: label
    {906, 2182, 41, 0, 2182, 0, 0, 0, 171, 0x0, nullptr, 0, 0},
    //   IDC_UNIT_RADIO_MM; id: rule 1: radio member; type: radio member; setting 171
    {906, 2183, 41, 0, 2183, 0, 0, 0, 171, 0x0, nullptr, 0, 0},
    //   IDC_UNIT_RADIO_INCH; id: rule 1: radio member; type: radio member; setting 171
    {907, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_UNIT_OK; id: rule 3: dialog button; type: dialog item
    {908, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_UNIT_CANCEL; id: rule 3: dialog button; type: dialog item
    {909, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_UNIT_HELP; id: rule 3: dialog button; type: dialog item
    // page 1014 QPD_IDD_DIALOG_SORT: 11 rows
    {910, 3566, 0, 0, 3566, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SORT_GROUP_SORT; id: rule 5: next free id; type: label
    {911, 2184, 41, 0, 2184, 0, 0, 0, 119, 0x0, nullptr, 0, 0},
    //   IDC_SORT_RADIO_STANDARD; id: rule 1: radio member; type: radio member; setting 119
    {911, 2186, 41, 0, 2186, 0, 0, 0, 119, 0x0, nullptr, 0, 0},
    //   IDC_SORT_RADIO_ROTATION; id: rule 1: radio member; type: radio member; setting 119
    {911, 2185, 41, 0, 2185, 0, 0, 0, 119, 0x0, nullptr, 0, 0},
    //   IDC_SORT_RADIO_SHIFT; id: rule 1: radio member; type: radio member; setting 119
    {912, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_SORT_OK; id: rule 3: dialog button; type: dialog item
    {913, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_SORT_CANCEL; id: rule 3: dialog button; type: dialog item
    {914, 3567, 2, 0, 3567, 0, 911, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SORT_BMP_STANDARD; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {915, 3568, 2, 0, 3568, 0, 911, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SORT_BMP_ROTATION; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {916, 3569, 2, 0, 3569, 0, 911, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SORT_BMP_SHIFT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {917, 3570, 21, 0, 3570, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SORT_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {918, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_SORT_HELP; id: rule 3: dialog button; type: dialog item
    // page 1016 QPD_IDD_DIALOG_ACTION: 14 rows
    {919, 3571, 22, 0, 3571, 0, 0, 0, 215, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ACTION_CHOICE_MERGE; id: rule 5: next free id; type: two-valued choice; setting 215
    {920, 3572, 22, 0, 3572, 0, 0, 0, 212, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ACTION_CHOICE_PROOF; id: rule 5: next free id; type: two-valued choice; setting 212
    {921, 3573, 22, 0, 3573, 0, 0, 0, 213, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ACTION_CHOICE_STORED; id: rule 5: next free id; type: two-valued choice; setting 213
    {922, 3574, 43, 0, 3574, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ACTION_CHOICE_STORE_FILE; id: rule 5: next free id; type: drop-down list
    {923, 3575, 22, 0, 3575, 0, 0, 0, 217, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ACTION_CHOICE_OVERLAY; id: rule 5: next free id; type: two-valued choice; setting 217
    {924, 3576, 22, 0, 3576, 0, 0, 0, 218, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ACTION_CHOICE_HOLD; id: rule 5: next free id; type: two-valued choice; setting 218
    {925, 3577, 22, 0, 3577, 0, 0, 0, 219, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ACTION_CHOICE_SAVE; id: rule 5: next free id; type: two-valued choice; setting 219
    {926, 3578, 22, 0, 3578, 0, 0, 0, 220, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ACTION_CHOICE_PRINT_AND_SAVE; id: rule 5: next free id; type: two-valued choice; setting 220
    {927, 3579, 22, 0, 3579, 0, 0, 0, 216, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ACTION_CHOICE_REMOTE; id: rule 5: next free id; type: two-valued choice; setting 216
    {928, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ACTION_OK; id: rule 3: dialog button; type: dialog item
    {929, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ACTION_CANCEL; id: rule 3: dialog button; type: dialog item
    {930, 3580, 21, 0, 3580, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ACTION_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {931, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ACTION_HELP; id: rule 3: dialog button; type: dialog item
    {932, 3581, 22, 0, 3581, 0, 0, 0, 211, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ACTION_CHOICE_SECURITY; id: rule 5: next free id; type: two-valued choice; setting 211
    // page 1017 QPD_IDD_DIALOG_FREESIZE: 40 rows
    {933, 3582, 0, 0, 3582, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_STATIC_SOURCETRAY; id: rule 5: next free id; type: label
    {934, 2217, 48, 0, 2217, 0, 0, 0, 918, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_CHOICE_SOURCETRAY; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 918
    {935, 3583, 0, 0, 3583, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_GROUP_ORIENTATION; id: rule 5: next free id; type: label
    {936, 3584, 2, 0, 3584, 0, 942, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_BMP_PORTLAIT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {937, 3585, 2, 0, 3585, 0, 942, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_BMP_LANDSCAPE; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {938, 3586, 2, 0, 3586, 0, 943, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_BMP_PORTRAIT_ROLL1; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {939, 3587, 2, 0, 3587, 0, 943, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_BMP_LANDSCAPE_ROLL1; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {940, 3588, 2, 0, 3588, 0, 943, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_BMP_LANDSCAPE_ROLL2; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {941, 3589, 2, 0, 3589, 0, 943, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_BMP_PORTRAIT_ROLL2; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {942, 2679, 41, 0, 2679, 0, 0, 0, 919, 0x0, nullptr, 0, 0},
    //   IDC_FREESIZE_RADIO_PORTRAIT; id: rule 1: radio member; type: radio member; setting 919
    {942, 2680, 41, 0, 2680, 0, 0, 0, 919, 0x0, nullptr, 0, 0},
    //   IDC_FREESIZE_RADIO_LANDSCAPE; id: rule 1: radio member; type: radio member; setting 919
    {943, 3069, 41, 0, 3069, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FREESIZE_RADIO_PORTRAIT_ROLL1; id: rule 1: radio member; type: radio member
    {943, 3070, 41, 0, 3070, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FREESIZE_RADIO_LANDSCAPE_ROLL1; id: rule 1: radio member; type: radio member
    {944, 3072, 41, 0, 3072, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FREESIZE_RADIO_LANDSCAPE_ROLL2; id: rule 1: radio member; type: radio member
    {944, 3071, 41, 0, 3071, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FREESIZE_RADIO_PORTRAIT_ROLL2; id: rule 1: radio member; type: radio member
    {945, 3590, 0, 0, 3590, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_STATIC_LENGTH; id: rule 5: next free id; type: label
    {946, 2220, 63, 0, 2220, 0, 0, 0, 917, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_EDIT_LENGTH_MM; id: rule 4: id tied to the name; type: numeric edit; setting 917; flags: length setting
    {947, 2221, 81, 0, 2221, 0, 2220, 0, 917, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_SPIN_LENGTH_MM; id: rule 4: id tied to the name; type: spin; setting 917; link: the edit of the same name; flags: length setting
    {948, 3591, 0, 0, 3591, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_STATIC_LENGTHRANGE; id: rule 5: next free id; type: label
    {949, 3592, 0, 0, 3592, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_STATIC_WIDTH; id: rule 5: next free id; type: label
    {950, 2224, 63, 0, 2224, 0, 0, 0, 916, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_EDIT_WIDTH_MM; id: rule 4: id tied to the name; type: numeric edit; setting 916; flags: length setting
    {951, 2225, 81, 0, 2225, 0, 2224, 0, 916, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_SPIN_WIDTH_MM; id: rule 4: id tied to the name; type: spin; setting 916; link: the edit of the same name; flags: length setting
    {952, 3593, 0, 0, 3593, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_STATIC_WIDTHRANGE; id: rule 5: next free id; type: label
    {953, 2227, 21, 0, 2227, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_BUTTON_DEFAULT; id: rule 4: id tied to the name; type: button
    {954, 3594, 0, 0, 3594, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_STATIC_ENTRY; id: rule 5: next free id; type: label
    {955, 2364, 48, 0, 2364, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_CHOICE_ENTRY; id: rule 4: id tied to the name; type: owner-drawn drop-down
    {956, 3595, 0, 0, 3595, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_STATIC_NAME; id: rule 5: next free id; type: label
    {957, 2365, 61, 0, 2365, 0, 0, 0, 915, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_EDIT_NAME; id: rule 4: id tied to the name; type: text edit; setting 915
    {958, 3596, 21, 0, 3596, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_BUTTON_UNIT; id: rule 5: next free id; type: button
    {959, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_FREESIZE_OK; id: rule 3: dialog button; type: dialog item
    {960, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_FREESIZE_CANCEL; id: rule 3: dialog button; type: dialog item
    {961, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_FREESIZE_HELP; id: rule 3: dialog button; type: dialog item
    {962, 2392, 63, 0, 2392, 0, 0, 0, 917, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_EDIT_LENGTH_INCH; id: rule 4: id tied to the name; type: numeric edit; setting 917; flags: length setting
    {963, 2393, 81, 0, 2393, 0, 2392, 0, 917, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_SPIN_LENGTH_INCH; id: rule 4: id tied to the name; type: spin; setting 917; link: the edit of the same name; flags: length setting
    {964, 3597, 63, 0, 3597, 0, 0, 0, 917, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_EDIT_LENGTH_MISC; id: rule 5: next free id; type: numeric edit; setting 917; flags: length setting
    {965, 3598, 81, 0, 3598, 0, 3597, 0, 917, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_SPIN_LENGTH_MISC; id: rule 5: next free id; type: spin; setting 917; link: the edit of the same name; flags: length setting
    {966, 2394, 63, 0, 2394, 0, 0, 0, 916, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_EDIT_WIDTH_INCH; id: rule 4: id tied to the name; type: numeric edit; setting 916; flags: length setting
    {967, 2395, 81, 0, 2395, 0, 2394, 0, 916, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_SPIN_WIDTH_INCH; id: rule 4: id tied to the name; type: spin; setting 916; link: the edit of the same name; flags: length setting
    {968, 3599, 63, 0, 3599, 0, 0, 0, 916, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_EDIT_WIDTH_MISC; id: rule 5: next free id; type: numeric edit; setting 916; flags: length setting
    {969, 3600, 81, 0, 3600, 0, 3599, 0, 916, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREESIZE_SPIN_WIDTH_MISC; id: rule 5: next free id; type: spin; setting 916; link: the edit of the same name; flags: length setting
    // page 1018 QPD_IDD_DIALOG_SCALE: 13 rows
    {970, 3601, 0, 0, 3601, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SCALE_GROUP_SCALE; id: rule 5: next free id; type: label
    {971, 3602, 0, 0, 3602, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SCALE_BMP_LENGTH; id: rule 5: next free id; type: picture
    {972, 3603, 0, 0, 3603, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SCALE_STATIC_LENGTH; id: rule 5: next free id; type: label
    {973, 3604, 63, 0, 3604, 0, 0, 0, 90, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SCALE_EDIT_LENGTH; id: rule 5: next free id; type: numeric edit; setting 90
    {974, 3605, 81, 0, 3605, 0, 3604, 0, 90, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SCALE_SPIN_LENGTH; id: rule 5: next free id; type: spin; setting 90; link: the edit of the same name
    {975, 3606, 0, 0, 3606, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SCALE_BMP_WIDTH; id: rule 5: next free id; type: picture
    {976, 3607, 0, 0, 3607, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SCALE_STATIC_WIDTH; id: rule 5: next free id; type: label
    {977, 3608, 63, 0, 3608, 0, 0, 0, 89, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SCALE_EDIT_WIDTH; id: rule 5: next free id; type: numeric edit; setting 89
    {978, 3609, 81, 0, 3609, 0, 3608, 0, 89, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SCALE_SPIN_WIDTH; id: rule 5: next free id; type: spin; setting 89; link: the edit of the same name
    {979, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_SCALE_OK; id: rule 3: dialog button; type: dialog item
    {980, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_SCALE_CANCEL; id: rule 3: dialog button; type: dialog item
    {981, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_SCALE_HELP; id: rule 3: dialog button; type: dialog item
    {982, 3610, 0, 0, 3610, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SCALE_BMP_ILLUSTRATION; id: rule 5: next free id; type: picture
    // page 1019 QPD_IDD_DIALOG_PRINTTYPE: 27 rows
    {983, 3611, 0, 0, 3611, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_STATIC_NAME; id: rule 5: next free id; type: label
    {984, 3612, 0, 0, 3612, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_STATIC_USER_ID; id: rule 5: next free id; type: label
    {985, 2241, 61, 0, 2241, 0, 0, 0, 202, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_EDIT_USERID2; id: rule 4: id tied to the name; type: text edit; setting 202
    {986, 3613, 0, 0, 3613, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_STATIC_USERID_HELP; id: rule 5: next free id; type: label
    {987, 2243, 61, 0, 2243, 0, 0, 0, 205, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_EDIT_NAME; id: rule 4: id tied to the name; type: text edit; setting 205
    {988, 3614, 0, 0, 3614, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_STATIC_PASSWORD; id: rule 5: next free id; type: label
    {989, 2245, 61, 0, 2245, 0, 0, 0, 207, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_EDIT_PASSWORD; id: rule 4: id tied to the name; type: text edit; setting 207
    {990, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_PRINTTYPE_OK; id: rule 3: dialog button; type: dialog item
    {991, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_PRINTTYPE_CANCEL; id: rule 3: dialog button; type: dialog item
    {992, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_PRINTTYPE_HELP; id: rule 3: dialog button; type: dialog item
    {993, 3615, 21, 0, 3615, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {994, 2533, 61, 0, 2533, 0, 0, 0, 208, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_EDIT_PASSWORD_STORED; id: rule 4: id tied to the name; type: text edit; setting 208
    {995, 3060, 61, 0, 3060, 0, 0, 0, 208, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_EDIT_PASSWORD_SAVE; id: rule 4: id tied to the name; type: text edit; setting 208
    {996, 3108, 61, 0, 3108, 0, 0, 0, 208, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_EDIT_PASSWORD_PRINT_AND_SAVE; id: rule 4: id tied to the name; type: text edit; setting 208
    {997, 3616, 0, 0, 3616, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_STATIC_PASSWORD_HELP2; id: rule 5: next free id; type: label
    {998, 3617, 0, 0, 3617, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_STATIC_OWNER_HELP; id: rule 5: next free id; type: label
    {999, 3618, 0, 0, 3618, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_STATIC_DOCUMENT_HELP; id: rule 5: next free id; type: label
    {1000, 3619, 0, 0, 3619, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_STATIC_FILE_HELP; id: rule 5: next free id; type: label
    {1001, 3620, 0, 0, 3620, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_STATIC_PASSWORD_HELP; id: rule 5: next free id; type: label
    {1002, 3621, 0, 0, 3621, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_STATIC_BORDER; id: rule 5: next free id; type: label
    {1003, 3622, 43, 0, 3622, 0, 0, 0, 607, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_CHOICE_SHARED_PRNDATA; id: rule 5: next free id; type: drop-down list; setting 607
    {1004, 2532, 61, 0, 2532, 0, 0, 0, 206, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_EDIT_DOCUMENT; id: rule 4: id tied to the name; type: text edit; setting 206
    {1005, 3058, 61, 0, 3058, 0, 0, 0, 206, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_EDIT_NAME_HOLD; id: rule 4: id tied to the name; type: text edit; setting 206
    {1006, 3059, 61, 0, 3059, 0, 0, 0, 206, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_EDIT_NAME_SAVE; id: rule 4: id tied to the name; type: text edit; setting 206
    {1007, 3107, 61, 0, 3107, 0, 0, 0, 206, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_EDIT_NAME_PRINT_AND_SAVE; id: rule 4: id tied to the name; type: text edit; setting 206
    {1008, 3623, 0, 0, 3623, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_STATIC_OWNER; id: rule 5: next free id; type: label
    {1009, 2423, 61, 0, 2423, 0, 0, 0, 204, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTTYPE_EDIT_OWNER; id: rule 4: id tied to the name; type: text edit; setting 204
    // page 1020 QPD_IDD_DIALOG_STATUS: 3 rows
    {1010, 3624, 0, 0, 3624, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STATUS_STATIC_LIST; id: rule 5: next free id; type: label
    {1011, 2248, 42, 0, 2248, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STATUS_LIST; id: rule 4: id tied to the name; type: list
    {1012, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_STATUS_OK; id: rule 3: dialog button; type: dialog item
    // page 1021 QPD_IDD_DIALOG_USER_PQC: 36 rows
    {1013, 3625, 0, 0, 3625, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_GROUP_SETTING; id: rule 5: next free id; type: label
    {1014, 3626, 0, 0, 3626, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_NAME; id: rule 5: next free id; type: label
    {1015, 2281, 61, 0, 2281, 0, 0, 0, 927, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_EDIT_NAME; id: rule 4: id tied to the name; type: text edit; setting 927
    {1016, 3627, 0, 0, 3627, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_MODE; id: rule 5: next free id; type: label
    {1017, 3628, 0, 0, 3628, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_MODE2; id: rule 5: next free id; type: label
    {1018, 2632, 48, 0, 2632, 0, 0, 0, 1557, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_MODE; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 1557
    {1019, 2633, 41, 0, 2633, 0, 0, 0, 128, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_ALL; id: rule 1: radio member; type: radio member; setting 128
    {1019, 2634, 41, 0, 2634, 0, 0, 0, 128, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_OBJECT; id: rule 1: radio member; type: radio member; setting 128
    {1020, 2635, 41, 0, 2635, 0, 0, 0, 129, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_TEXT; id: rule 1: radio member; type: radio member; setting 129
    {1020, 2636, 41, 0, 2636, 0, 0, 0, 129, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_LINE; id: rule 1: radio member; type: radio member; setting 129
    {1020, 2637, 41, 0, 2637, 0, 0, 0, 129, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_PHOTO; id: rule 1: radio member; type: radio member; setting 129
    {1021, 3629, 0, 0, 3629, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_ICMMODE; id: rule 5: next free id; type: label
    {1022, 2256, 48, 0, 2256, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_ICMMODE; id: rule 4: id tied to the name; type: owner-drawn drop-down
    {1023, 3630, 0, 0, 3630, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_GLAYMODE; id: rule 5: next free id; type: label
    {1024, 3631, 43, 0, 3631, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_GLAYMODE; id: rule 5: next free id; type: drop-down list
    {1025, 3632, 43, 0, 3632, 0, 0, 0, 182, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_SMOOTHING; id: rule 5: next free id; type: drop-down list; setting 182
    {1026, 3633, 43, 0, 3633, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_OTHERS_CHOICE_COLORREVISION; id: rule 5: next free id; type: drop-down list
    {1027, 3634, 43, 0, 3634, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM; id: rule 5: next free id; type: drop-down list
    {1028, 3635, 0, 0, 3635, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ICM_STATIC_TYPE; id: rule 5: next free id; type: label
    {1029, 3636, 43, 0, 3636, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ICM_CHOICE_TYPE; id: rule 5: next free id; type: drop-down list
    {1030, 3637, 0, 0, 3637, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ICM_STATIC_INTENT; id: rule 5: next free id; type: label
    {1031, 2574, 48, 0, 2574, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ICM_CHOICE_INTENT; id: rule 4: id tied to the name; type: owner-drawn drop-down
    {1032, 3638, 22, 0, 3638, 0, 0, 0, 135, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_CHARBLACK; id: rule 5: next free id; type: two-valued choice; setting 135
    {1033, 3639, 43, 0, 3639, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_ENHANCEBOLD; id: rule 5: next free id; type: drop-down list
    {1034, 3640, 22, 0, 3640, 0, 0, 0, 164, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_INCREASEBOLD; id: rule 5: next free id; type: two-valued choice; setting 164
    {1035, 3641, 43, 0, 3641, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_AUTOCOR; id: rule 5: next free id; type: drop-down list
    {1036, 3642, 0, 0, 3642, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_RESOLUTION; id: rule 5: next free id; type: label
    {1037, 3643, 43, 0, 3643, 0, 0, 0, 152, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_RESOLUTION; id: rule 5: next free id; type: drop-down list; setting 152
    {1038, 3644, 0, 0, 3644, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_MEDIATYPE; id: rule 5: next free id; type: label
    {1039, 3645, 0, 0, 3645, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_MODE2_MEDIATYPE; id: rule 5: next free id; type: label
    {1040, 3646, 0, 0, 3646, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_IMAGE; id: rule 5: next free id; type: label
    {1041, 3647, 43, 0, 3647, 0, 0, 0, 181, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_IMAGE; id: rule 5: next free id; type: drop-down list; setting 181
    {1042, 3648, 0, 0, 3648, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_DITHERING; id: rule 5: next free id; type: label
    {1043, 3649, 43, 0, 3649, 0, 0, 0, 137, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_DITHERING; id: rule 5: next free id; type: drop-down list; setting 137
    {1044, 3650, 21, 0, 3650, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1045, 3651, 43, 0, 3651, 0, 0, 0, 181, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_IMAGE600; id: rule 5: next free id; type: drop-down list; setting 181
    // page 1038 QPD_IDD_DIALOG_USER_BALANCE: 25 rows
    {1046, 2633, 41, 0, 2633, 0, 0, 0, 128, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_ALL; id: rule 1: radio member; type: radio member; setting 128
    {1046, 2634, 41, 0, 2634, 0, 0, 0, 128, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_OBJECT; id: rule 1: radio member; type: radio member; setting 128
    {1047, 2635, 41, 0, 2635, 0, 0, 0, 129, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_TEXT; id: rule 1: radio member; type: radio member; setting 129
    {1047, 2636, 41, 0, 2636, 0, 0, 0, 129, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_LINE; id: rule 1: radio member; type: radio member; setting 129
    {1047, 2637, 41, 0, 2637, 0, 0, 0, 129, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_PHOTO; id: rule 1: radio member; type: radio member; setting 129
    {1048, 2249, 2, 0, 2249, 0, 0, 0, 0, 0x0, kSampleExtra, 0, 0},
    //   QPD_IDC_USER_QUALITY_SAMPLE; id: rule 4: id tied to the name; type: picture with extra data; extra: tag 1 sample
    {1049, 3652, 0, 0, 3652, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_BRIGHTNESS; id: rule 5: next free id; type: label
    {1050, 3653, 63, 0, 3653, 0, 0, 0, 138, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS; id: rule 5: next free id; type: numeric edit; setting 138
    {1051, 3654, 84, 0, 3654, 0, 3653, 0, 138, 0x0, kBarToneExtra, 0, 0},
    //   QPD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS; id: rule 5: next free id; type: colour-adjustment bar; setting 138; link: the edit of the same name; extra: tag 3, image 6162
    {1052, 3655, 0, 0, 3655, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_CONTRAST; id: rule 5: next free id; type: label
    {1053, 3656, 63, 0, 3656, 0, 0, 0, 139, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_EDIT_CONTRAST; id: rule 5: next free id; type: numeric edit; setting 139
    {1054, 3657, 84, 0, 3657, 0, 3656, 0, 139, 0x0, kBarToneExtra, 0, 0},
    //   QPD_IDC_USER_QUALITY_SCROLLBAR_CONTRAST; id: rule 5: next free id; type: colour-adjustment bar; setting 139; link: the edit of the same name; extra: tag 3, image 6162
    {1055, 3658, 0, 0, 3658, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_SATURATION; id: rule 5: next free id; type: label
    {1056, 3659, 61, 0, 3659, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_EDIT_SATURATION; id: rule 5: next free id; type: text edit
    {1057, 3660, 84, 0, 3660, 0, 3659, 0, 0, 0x0, kBarToneExtra, 0, 0},
    //   QPD_IDC_USER_QUALITY_SCROLLBAR_SATURATION; id: rule 5: next free id; type: colour-adjustment bar; link: the edit of the same name; extra: tag 3, image 6162
    {1058, 3661, 0, 0, 3661, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_COLORBALANCE; id: rule 5: next free id; type: label
    {1059, 3662, 61, 0, 3662, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_EDIT_COLORBALANCER; id: rule 5: next free id; type: text edit
    {1060, 3663, 84, 0, 3663, 0, 3662, 0, 0, 0x0, kBarBalanceExtra, 0, 0},
    //   QPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER; id: rule 5: next free id; type: colour-adjustment bar; link: the edit of the same name; extra: tag 3, image 6163
    {1061, 3664, 61, 0, 3664, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_EDIT_COLORBALANCEG; id: rule 5: next free id; type: text edit
    {1062, 3665, 84, 0, 3665, 0, 3664, 0, 0, 0x0, kBarBalanceExtra, 0, 0},
    //   QPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG; id: rule 5: next free id; type: colour-adjustment bar; link: the edit of the same name; extra: tag 3, image 6163
    {1063, 3666, 61, 0, 3666, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_EDIT_COLORBALANCEB; id: rule 5: next free id; type: text edit
    {1064, 3667, 84, 0, 3667, 0, 3666, 0, 0, 0x0, kBarBalanceExtra, 0, 0},
    //   QPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB; id: rule 5: next free id; type: colour-adjustment bar; link: the edit of the same name; extra: tag 3, image 6163
    {1065, 2502, 21, 0, 2502, 0, 0, 0, 0, 0x0, &kBalanceDownExtra, 0, 0},
    //   QPD_IDC_USER_QUALITY_BUTTON_COLORBALANCEDOWN; id: rule 4: id tied to the name; type: button; extra: tag 5, delta -1
    {1066, 2503, 21, 0, 2503, 0, 0, 0, 0, 0x0, &kBalanceUpExtra, 0, 0},
    //   QPD_IDC_USER_QUALITY_BUTTON_COLORBALANCEUP; id: rule 4: id tied to the name; type: button; extra: tag 5, delta +1
    {1067, 3668, 21, 0, 3668, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_BALANCE_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    // page 4004 QPD_IDD_DIALOG_USER_TTF: 13 rows
    {1068, 2284, 41, 0, 2284, 0, 0, 0, 180, 0x0, nullptr, 0, 0},
    //   IDC_USER_TTF_RADIO_BEST; id: rule 1: radio member; type: radio member; setting 180
    {1068, 2285, 41, 0, 2285, 0, 0, 0, 180, 0x0, nullptr, 0, 0},
    //   IDC_USER_TTF_RADIO_BITMAP; id: rule 1: radio member; type: radio member; setting 180
    {1068, 2286, 41, 0, 2286, 0, 0, 0, 180, 0x0, nullptr, 0, 0},
    //   IDC_USER_TTF_RADIO_TABLE; id: rule 1: radio member; type: radio member; setting 180
    {1069, 3669, 0, 0, 3669, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_TTF_STATIC_DEVICE; id: rule 5: next free id; type: label
    {1070, 3670, 43, 0, 3670, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_TTF_CHOICE_TTF2; id: rule 5: next free id; type: drop-down list
    {1071, 3671, 0, 0, 3671, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_TTF_STATIC_LIST; id: rule 5: next free id; type: label
    {1072, 2291, 0, 0, 2291, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_TTF_SELECT_TTF; id: rule 4: id tied to the name; type: no kind word
    {1073, 3672, 0, 0, 3672, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_TTF_STATIC_TTF; id: rule 5: next free id; type: label
    {1074, 3673, 43, 0, 3673, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_TTF_CHOICE_DEVICEFONT2; id: rule 5: next free id; type: drop-down list
    {1075, 3674, 21, 0, 3674, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_TTF_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1076, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_USER_TTF_OK; id: rule 3: dialog button; type: dialog item
    {1077, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_USER_TTF_CANCEL; id: rule 3: dialog button; type: dialog item
    {1078, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_USER_TTF_HELP; id: rule 3: dialog button; type: dialog item
    // page 1029 QPD_IDD_DIALOG_USER_OTHERS: 15 rows
    {1079, 3675, 43, 0, 3675, 0, 0, 0, 174, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_OTHERS_CHOICE_IMAGE; id: rule 5: next free id; type: drop-down list; setting 174
    {1080, 3676, 43, 0, 3676, 0, 0, 0, 175, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_OTHERS_CHOICE_APPLICATION; id: rule 5: next free id; type: drop-down list; setting 175
    {1081, 3677, 21, 0, 3677, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_OTHERS_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1082, 3678, 0, 0, 3678, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_OTHERS_GROUP_CMYK; id: rule 5: next free id; type: label
    {1083, 3679, 43, 0, 3679, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_OTHERS_CHOICE_C; id: rule 5: next free id; type: drop-down list
    {1084, 3680, 43, 0, 3680, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_OTHERS_CHOICE_Y; id: rule 5: next free id; type: drop-down list
    {1085, 3681, 43, 0, 3681, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_OTHERS_CHOICE_M; id: rule 5: next free id; type: drop-down list
    {1086, 3682, 43, 0, 3682, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_OTHERS_CHOICE_K; id: rule 5: next free id; type: drop-down list
    {1087, 3683, 22, 0, 3683, 0, 0, 0, 68, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_OTHERS_CHOICE_TONERSAVE_MODE; id: rule 5: next free id; type: two-valued choice; setting 68
    {1088, 3684, 43, 0, 3684, 0, 0, 0, 200, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_OTHERS_CHOICE_TONERSAVE; id: rule 5: next free id; type: drop-down list; setting 200
    {1089, 3685, 43, 0, 3685, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_OTHERS_CHOICE_LINE168; id: rule 5: next free id; type: drop-down list
    {1090, 3686, 22, 0, 3686, 0, 0, 0, 167, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_OTHERS_CHOICE_TTF; id: rule 5: next free id; type: two-valued choice; setting 167
    {1091, 3687, 21, 0, 3687, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_OTHERS_BUTTON_TTFMOD; id: rule 5: next free id; type: button
    {1092, 3688, 22, 0, 3688, 0, 0, 0, 165, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION_MODE; id: rule 5: next free id; type: two-valued choice; setting 165
    {1093, 3689, 43, 0, 3689, 0, 0, 0, 444, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION; id: rule 5: next free id; type: drop-down list; setting 444
    // page 1022 QPD_IDD_DIALOG_STAMP_CHAR: 33 rows
    {1094, 2039, 2, 0, 2039, 0, 0, 0, 0, 0x0, kPreviewExtra, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PREVIEW5; id: rule 4: preview id; type: picture with extra data; extra: tag 8 preview
    {1095, 3690, 0, 0, 3690, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_STATIC_POSITION; id: rule 5: next free id; type: label
    {1096, 3691, 43, 0, 3691, 0, 0, 0, 939, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_CHOICE_POSITION; id: rule 5: next free id; type: drop-down list; setting 939
    {1097, 3692, 22, 0, 3692, 0, 0, 0, 940, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_CHOICE_TILING; id: rule 5: next free id; type: two-valued choice; setting 940
    {1098, 3693, 22, 0, 3693, 0, 0, 0, 935, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_CHOICE_OPAQUE; id: rule 5: next free id; type: two-valued choice; setting 935
    {1099, 3694, 43, 0, 3694, 0, 0, 0, 941, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_CHOICE_PAGE; id: rule 5: next free id; type: drop-down list; setting 941
    {1100, 3695, 22, 0, 3695, 0, 0, 0, 1098, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_CHOICE_ORIGINALPAGE; id: rule 5: next free id; type: two-valued choice; setting 1098
    {1101, 3696, 22, 0, 3696, 0, 0, 0, 1081, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_CHOICE_2PLANEPRINT; id: rule 5: next free id; type: two-valued choice; setting 1081
    {1102, 3697, 0, 0, 3697, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_STATIC_NAME; id: rule 5: next free id; type: label
    {1103, 3698, 61, 0, 3698, 0, 0, 0, 931, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_EDIT_NAME; id: rule 5: next free id; type: text edit; setting 931
    {1104, 3699, 0, 0, 3699, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_STATIC_CHAR; id: rule 5: next free id; type: label
    {1105, 3700, 61, 0, 3700, 0, 0, 0, 929, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_EDIT_CHAR; id: rule 5: next free id; type: text edit; setting 929
    {1106, 3701, 0, 0, 3701, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_STATIC_FONT; id: rule 5: next free id; type: label
    {1107, 2314, 48, 0, 2314, 0, 0, 0, 933, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_CHOICE_FONT; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 933
    {1108, 3702, 0, 0, 3702, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_STATIC_FONTSTYLE; id: rule 5: next free id; type: label
    {1109, 3703, 43, 0, 3703, 0, 0, 0, 951, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE; id: rule 5: next free id; type: drop-down list; setting 951
    {1110, 3704, 0, 0, 3704, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_STATIC_EFFECT; id: rule 5: next free id; type: label
    {1111, 3705, 43, 0, 3705, 0, 0, 0, 938, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_CHOICE_EFFECT; id: rule 5: next free id; type: drop-down list; setting 938
    {1112, 3706, 0, 0, 3706, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_STATIC_COLOR; id: rule 5: next free id; type: label
    {1113, 3707, 43, 0, 3707, 0, 0, 0, 947, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_CHOICE_COLOR; id: rule 5: next free id; type: drop-down list; setting 947
    {1114, 3708, 0, 0, 3708, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_STATIC_DENSITY; id: rule 5: next free id; type: label
    {1115, 3709, 63, 0, 3709, 0, 0, 0, 937, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_EDIT_DENSITY; id: rule 5: next free id; type: numeric edit; setting 937
    {1116, 3710, 82, 0, 3710, 0, 3709, 0, 937, 0x0, kBarExtra, 0, 0},
    //   QPD_IDC_STAMP_CHAR_SCROLLBAR_DENSITY; id: rule 5: next free id; type: scroll bar; setting 937; link: the edit of the same name; extra: tag 3
    {1117, 3711, 0, 0, 3711, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_STATIC_SIZE; id: rule 5: next free id; type: label
    {1118, 3712, 63, 0, 3712, 0, 0, 0, 946, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_EDIT_SIZE; id: rule 5: next free id; type: numeric edit; setting 946
    {1119, 3713, 82, 0, 3713, 0, 3712, 0, 946, 0x0, kBarExtra, 0, 0},
    //   QPD_IDC_STAMP_CHAR_SCROLLBAR_SIZE; id: rule 5: next free id; type: scroll bar; setting 946; link: the edit of the same name; extra: tag 3
    {1120, 3714, 0, 0, 3714, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_STATIC_ANGLE; id: rule 5: next free id; type: label
    {1121, 3715, 63, 0, 3715, 0, 0, 0, 944, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_EDIT_ANGLE; id: rule 5: next free id; type: numeric edit; setting 944
    {1122, 3716, 82, 0, 3716, 0, 3715, 0, 944, 0x0, kBarExtra, 0, 0},
    //   QPD_IDC_STAMP_CHAR_SCROLLBAR_ANGLE; id: rule 5: next free id; type: scroll bar; setting 944; link: the edit of the same name; extra: tag 3
    {1123, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_STAMP_CHAR_OK; id: rule 3: dialog button; type: dialog item
    {1124, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_STAMP_CHAR_CANCEL; id: rule 3: dialog button; type: dialog item
    {1125, 2330, 21, 0, 2330, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_CHAR_BUTTON_DEFAULT; id: rule 4: id tied to the name; type: button
    {1126, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_STAMP_CHAR_HELP; id: rule 3: dialog button; type: dialog item
    // page 1023 QPD_IDD_DIALOG_STAMP_IMAGE: 20 rows
    {1127, 2039, 2, 0, 2039, 0, 0, 0, 0, 0x0, kPreviewExtra, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PREVIEW6; id: rule 4: preview id; type: picture with extra data; extra: tag 8 preview
    {1128, 3717, 0, 0, 3717, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_STATIC_POSITION; id: rule 5: next free id; type: label
    {1129, 3718, 43, 0, 3718, 0, 0, 0, 939, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_CHOICE_POSITION; id: rule 5: next free id; type: drop-down list; setting 939
    {1130, 3719, 22, 0, 3719, 0, 0, 0, 940, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_CHOICE_TILING; id: rule 5: next free id; type: two-valued choice; setting 940
    {1131, 3720, 22, 0, 3720, 0, 0, 0, 935, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_CHOICE_OPAQUE; id: rule 5: next free id; type: two-valued choice; setting 935
    {1132, 3721, 43, 0, 3721, 0, 0, 0, 941, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_CHOICE_PAGE; id: rule 5: next free id; type: drop-down list; setting 941
    {1133, 3722, 22, 0, 3722, 0, 0, 0, 1098, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_CHOICE_ORIGINALPAGE; id: rule 5: next free id; type: two-valued choice; setting 1098
    {1134, 3723, 22, 0, 3723, 0, 0, 0, 1081, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_CHOICE_2PLANEPRINT; id: rule 5: next free id; type: two-valued choice; setting 1081
    {1135, 3724, 0, 0, 3724, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_STATIC_NAME; id: rule 5: next free id; type: label
    {1136, 3725, 61, 0, 3725, 0, 0, 0, 932, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_EDIT_NAME; id: rule 5: next free id; type: text edit; setting 932
    {1137, 3726, 0, 0, 3726, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_STATIC_FILE; id: rule 5: next free id; type: label
    {1138, 2341, 61, 0, 2341, 0, 0, 0, 930, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_EDIT_FILE; id: rule 4: id tied to the name; type: text edit; setting 930
    {1139, 3727, 0, 0, 3727, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_STATIC_SIZE; id: rule 5: next free id; type: label
    {1140, 3728, 63, 0, 3728, 0, 0, 0, 952, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_EDIT_SIZE; id: rule 5: next free id; type: numeric edit; setting 952
    {1141, 3729, 82, 0, 3729, 0, 3728, 0, 952, 0x0, kBarExtra, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_SCROLLBAR_SIZE; id: rule 5: next free id; type: scroll bar; setting 952; link: the edit of the same name; extra: tag 3
    {1142, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_STAMP_IMAGE_OK; id: rule 3: dialog button; type: dialog item
    {1143, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_STAMP_IMAGE_CANCEL; id: rule 3: dialog button; type: dialog item
    {1144, 3730, 21, 0, 3730, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1145, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_STAMP_IMAGE_HELP; id: rule 3: dialog button; type: dialog item
    {1146, 3731, 21, 0, 3731, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STAMP_IMAGE_BUTTON_REFERENCE; id: rule 5: next free id; type: button
    // page 1024 QPD_IDD_DIALOG_MARGIN: 68 rows
    {1147, 3732, 0, 0, 3732, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_STATIC_POSITION; id: rule 5: next free id; type: label
    {1148, 3733, 0, 0, 3733, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_GROUP_TITLE; id: rule 5: next free id; type: label
    {1149, 2039, 2, 0, 2039, 0, 0, 0, 0, 0x0, kPreviewExtra, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PREVIEW7; id: rule 4: preview id; type: picture with extra data; extra: tag 8 preview
    {1150, 3734, 0, 0, 3734, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_STATIC_FONT; id: rule 5: next free id; type: label
    {1151, 2647, 48, 0, 2647, 0, 0, 0, 988, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_CHOICE_FONT; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 988
    {1152, 3735, 0, 0, 3735, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_STATIC_SIZE; id: rule 5: next free id; type: label
    {1153, 3736, 63, 0, 3736, 0, 0, 0, 116, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_EDIT_SIZE; id: rule 5: next free id; type: numeric edit; setting 116
    {1154, 3737, 82, 0, 3737, 0, 3736, 0, 116, 0x0, kBarExtra, 0, 0},
    //   QPD_IDC_HF_SCROLLBAR_SIZE; id: rule 5: next free id; type: scroll bar; setting 116; link: the edit of the same name; extra: tag 3
    {1155, 3738, 22, 0, 3738, 0, 0, 0, 103, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_CHOICE_ORIGINALPAGE; id: rule 5: next free id; type: two-valued choice; setting 103
    {1156, 3739, 22, 0, 3739, 0, 0, 0, 100, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_CHOICE_DATE; id: rule 5: next free id; type: two-valued choice; setting 100
    {1157, 3740, 0, 0, 3740, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_STATIC_DATE_POS; id: rule 5: next free id; type: label
    {1158, 3741, 43, 0, 3741, 0, 0, 0, 108, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_CHOICE_DATE_POS; id: rule 5: next free id; type: drop-down list; setting 108
    {1159, 3742, 0, 0, 3742, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_STATIC_DATE_FORM; id: rule 5: next free id; type: label
    {1160, 3743, 43, 0, 3743, 0, 0, 0, 109, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_CHOICE_DATE_FORM; id: rule 5: next free id; type: drop-down list; setting 109
    {1161, 3744, 22, 0, 3744, 0, 0, 0, 101, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_CHOICE_PAGE; id: rule 5: next free id; type: two-valued choice; setting 101
    {1162, 3745, 0, 0, 3745, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_STATIC_PAGE_POS; id: rule 5: next free id; type: label
    {1163, 3746, 43, 0, 3746, 0, 0, 0, 110, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_CHOICE_PAGE_POS; id: rule 5: next free id; type: drop-down list; setting 110
    {1164, 3747, 0, 0, 3747, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_STATIC_PAGE_FORM; id: rule 5: next free id; type: label
    {1165, 3748, 43, 0, 3748, 0, 0, 0, 111, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_CHOICE_PAGE_FORM; id: rule 5: next free id; type: drop-down list; setting 111
    {1166, 3749, 22, 0, 3749, 0, 0, 0, 102, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_CHOICE_STR; id: rule 5: next free id; type: two-valued choice; setting 102
    {1167, 3750, 0, 0, 3750, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_STATIC_STR_POS; id: rule 5: next free id; type: label
    {1168, 3751, 43, 0, 3751, 0, 0, 0, 112, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_CHOICE_STR_POS; id: rule 5: next free id; type: drop-down list; setting 112
    {1169, 3752, 0, 0, 3752, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_STATIC_STR_FORM; id: rule 5: next free id; type: label
    {1170, 3753, 43, 0, 3753, 0, 0, 0, 113, 0x0, nullptr, 0, 0},
    //   QPD_IDC_HF_CHOICE_STR_FORM; id: rule 5: next free id; type: drop-down list; setting 113
    {1171, 3754, 0, 0, 3754, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_GROUP_EDGECORNER; id: rule 5: next free id; type: label
    {1172, 3755, 43, 0, 3755, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_CHOICE_EDGE_CORNER; id: rule 5: next free id; type: drop-down list
    {1173, 3756, 2, 0, 3756, 0, 3757, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_BMP_EDGECORNER; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1174, 3757, 43, 0, 3757, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_CHOICE_EDGECORNER; id: rule 5: next free id; type: drop-down list
    {1175, 3758, 43, 0, 3758, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_CHOICE_COMMBO_EDGECORNER; id: rule 5: next free id; type: drop-down list
    {1176, 3759, 43, 0, 3759, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_CHOICE_CROPS; id: rule 5: next free id; type: drop-down list
    {1177, 3760, 43, 0, 3760, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_CHOICE_CROPS_FIRST_PAGE; id: rule 5: next free id; type: drop-down list
    {1178, 3761, 0, 0, 3761, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_GROUP_SIMPLEX_MARGIN; id: rule 5: next free id; type: label
    {1179, 3762, 0, 0, 3762, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_BMP_SIMPLEX; id: rule 5: next free id; type: picture
    {1180, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_MARGIN_OK; id: rule 3: dialog button; type: dialog item
    {1181, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_MARGIN_CANCEL; id: rule 3: dialog button; type: dialog item
    {1182, 3763, 43, 0, 3763, 0, 0, 0, 95, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_CHOICE_POSITION; id: rule 5: next free id; type: drop-down list; setting 95
    {1183, 3764, 0, 0, 3764, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_STATIC_MARGIN; id: rule 5: next free id; type: label
    {1184, 3765, 63, 0, 3765, 0, 0, 0, 96, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_EDIT_MARGIN; id: rule 5: next free id; type: numeric edit; setting 96; flags: length setting
    {1185, 3766, 81, 0, 3766, 0, 3765, 0, 96, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_SPIN_MARGIN; id: rule 5: next free id; type: spin; setting 96; link: the edit of the same name; flags: length setting
    {1186, 3767, 0, 0, 3767, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_STATIC_MARGIN_WIDTHRANGE; id: rule 5: next free id; type: label
    {1187, 3768, 0, 0, 3768, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_STATIC_MARGIN_TB; id: rule 5: next free id; type: label
    {1188, 3769, 63, 0, 3769, 0, 0, 0, 97, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_EDIT_MARGIN_TB; id: rule 5: next free id; type: numeric edit; setting 97; flags: length setting
    {1189, 3770, 81, 0, 3770, 0, 3769, 0, 97, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_SPIN_MARGIN_TB; id: rule 5: next free id; type: spin; setting 97; link: the edit of the same name; flags: length setting
    {1190, 3771, 0, 0, 3771, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_STATIC_MARGIN_WIDTHRANGE_TB; id: rule 5: next free id; type: label
    {1191, 3772, 0, 0, 3772, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_GROUP_DUPLEX_MARGIN; id: rule 5: next free id; type: label
    {1192, 3773, 0, 0, 3773, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_BMP_DUPLEX; id: rule 5: next free id; type: picture
    {1193, 3774, 21, 0, 3774, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_BUTTON_UNIT; id: rule 5: next free id; type: button
    {1194, 3775, 0, 0, 3775, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_STATIC_FACE; id: rule 5: next free id; type: label
    {1195, 3776, 63, 0, 3776, 0, 0, 0, 98, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_EDIT_FACE_MM; id: rule 5: next free id; type: numeric edit; setting 98; flags: length setting
    {1196, 3777, 81, 0, 3777, 0, 3776, 0, 98, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_SPIN_FACE_MM; id: rule 5: next free id; type: spin; setting 98; link: the edit of the same name; flags: length setting
    {1197, 3778, 0, 0, 3778, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_STATIC_MARGIN_FACERANGE; id: rule 5: next free id; type: label
    {1198, 3779, 0, 0, 3779, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_STATIC_BACK; id: rule 5: next free id; type: label
    {1199, 3780, 63, 0, 3780, 0, 0, 0, 99, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_EDIT_BACK_MM; id: rule 5: next free id; type: numeric edit; setting 99; flags: length setting
    {1200, 3781, 81, 0, 3781, 0, 3780, 0, 99, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_SPIN_BACK_MM; id: rule 5: next free id; type: spin; setting 99; link: the edit of the same name; flags: length setting
    {1201, 3782, 0, 0, 3782, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_STATIC_MARGIN_BACKRANGE; id: rule 5: next free id; type: label
    {1202, 3783, 0, 0, 3783, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_GROUP_CREEP; id: rule 5: next free id; type: label
    {1203, 3784, 0, 0, 3784, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_BMP_CREEP; id: rule 5: next free id; type: picture
    {1204, 3785, 0, 0, 3785, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_STATIC_CREEP_INSIDE_PAGE; id: rule 5: next free id; type: label
    {1205, 3786, 61, 0, 3786, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_EDIT_CREEP_INSIDE_PAGE; id: rule 5: next free id; type: text edit
    {1206, 3787, 81, 0, 3787, 0, 3786, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_SPIN_CREEP_INSIDE_PAGE; id: rule 5: next free id; type: spin; link: the edit of the same name
    {1207, 3788, 0, 0, 3788, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_STATIC_RANGE_CREEP_INSIDE_PAGE; id: rule 5: next free id; type: label
    {1208, 3789, 0, 0, 3789, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_STATIC_CREEP_OUTSIDE_PAGE; id: rule 5: next free id; type: label
    {1209, 3790, 61, 0, 3790, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_EDIT_CREEP_OUTSIDE_PAGE; id: rule 5: next free id; type: text edit
    {1210, 3791, 81, 0, 3791, 0, 3790, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_SPIN_CREEP_OUTSIDE_PAGE; id: rule 5: next free id; type: spin; link: the edit of the same name
    {1211, 3792, 0, 0, 3792, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_STATIC_RANGE_CREEP_OUTSIDE_PAGE; id: rule 5: next free id; type: label
    {1212, 2357, 21, 0, 2357, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_BUTTON_DEFAULT; id: rule 4: id tied to the name; type: button
    {1213, 3793, 0, 0, 3793, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARGIN_STATIC_POINT; id: rule 5: next free id; type: label
    {1214, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_MARGIN_HELP; id: rule 3: dialog button; type: dialog item
    // page 1030 QPD_IDD_DIALOG_COVER: 23 rows
    {1215, 3794, 0, 0, 3794, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_BMP_PRINTER; id: rule 5: next free id; type: picture
    {1216, 3795, 0, 0, 3795, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_TRAYC; id: rule 5: next free id; type: label
    {1217, 2440, 48, 0, 2440, 0, 0, 0, 125, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_CHOICE_TRAY; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 125
    {1218, 3796, 0, 0, 3796, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_TRAYN; id: rule 5: next free id; type: label
    {1219, 3797, 0, 0, 3797, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_GROUP_PRINTTYPE; id: rule 5: next free id; type: label
    {1220, 3798, 2, 0, 3798, 0, 1223, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_BMP_NOPRINT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1221, 3799, 2, 0, 3799, 0, 1223, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_BMP_SPRINT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1222, 3800, 2, 0, 3800, 0, 1223, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_BMP_DPRINT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1223, 2431, 41, 0, 2431, 0, 0, 0, 124, 0x0, nullptr, 0, 0},
    //   IDC_COVER_RADIO_NOPRINT; id: rule 1: radio member; type: radio member; setting 124
    {1223, 2435, 41, 0, 2435, 0, 0, 0, 124, 0x0, nullptr, 0, 0},
    //   IDC_COVER_RADIO_SPRINT; id: rule 1: radio member; type: radio member; setting 124
    {1223, 2436, 41, 0, 2436, 0, 0, 0, 124, 0x0, nullptr, 0, 0},
    //   IDC_COVER_RADIO_DPRINT; id: rule 1: radio member; type: radio member; setting 124
    {1224, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_COVER_OK; id: rule 3: dialog button; type: dialog item
    {1225, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_COVER_CANCEL; id: rule 3: dialog button; type: dialog item
    {1226, 3801, 21, 0, 3801, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1227, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_COVER_HELP; id: rule 3: dialog button; type: dialog item
    {1228, 3802, 2, 0, 3802, 0, 1223, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_BMP_COVER; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1229, 3803, 2, 0, 3803, 0, 2440, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_BMP_INPUT; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1230, 3804, 1, 0, 3804, 0, 0, 0, 125, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_TRAY1_COVER; id: rule 5: next free id; type: label with a setting; setting 125
    {1231, 3805, 1, 0, 3805, 0, 0, 0, 13, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_TRAY1_NORMAL; id: rule 5: next free id; type: label with a setting; setting 13
    {1232, 3806, 1, 0, 3806, 0, 0, 0, 13, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_TRAY2_NORMAL; id: rule 5: next free id; type: label with a setting; setting 13
    {1233, 3807, 0, 0, 3807, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_MEDIATYPE; id: rule 5: next free id; type: label
    {1234, 3808, 43, 0, 3808, 0, 0, 0, 404, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_CHOICE_MEDIATYPE; id: rule 5: next free id; type: drop-down list; setting 404
    {1235, 3809, 1, 0, 3809, 0, 0, 0, 125, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_TRAY2_COVER; id: rule 5: next free id; type: label with a setting; setting 125
    // page 1031 QPD_IDD_DIALOG_MARK: 21 rows
    {1236, 3810, 0, 0, 3810, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARK_BMP_PRINTER; id: rule 5: next free id; type: picture
    {1237, 3811, 0, 0, 3811, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARK_STATIC_TRAYM; id: rule 5: next free id; type: label
    {1238, 2443, 48, 0, 2443, 0, 0, 0, 123, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARK_CHOICE_TRAY; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 123
    {1239, 3812, 1, 0, 3812, 0, 0, 0, 123, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARK_STATIC_TRAY1_MARK; id: rule 5: next free id; type: label with a setting; setting 123
    {1240, 3813, 1, 0, 3813, 0, 0, 0, 123, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARK_STATIC_TRAY2_MARK; id: rule 5: next free id; type: label with a setting; setting 123
    {1241, 3814, 0, 0, 3814, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARK_STATIC_TRAYN; id: rule 5: next free id; type: label
    {1242, 3815, 0, 0, 3815, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARK_GROUP_PRINTTYPE; id: rule 5: next free id; type: label
    {1243, 3816, 2, 0, 3816, 0, 1245, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARK_BMP_NOPRINT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1244, 3817, 2, 0, 3817, 0, 1245, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARK_BMP_PRINT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1245, 2447, 41, 0, 2447, 0, 0, 0, 122, 0x0, nullptr, 0, 0},
    //   IDC_MARK_RADIO_NOPRINT; id: rule 1: radio member; type: radio member; setting 122
    {1245, 2448, 41, 0, 2448, 0, 0, 0, 122, 0x0, nullptr, 0, 0},
    //   IDC_MARK_RADIO_SPRINT; id: rule 1: radio member; type: radio member; setting 122
    {1246, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_MARK_OK; id: rule 3: dialog button; type: dialog item
    {1247, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_MARK_CANCEL; id: rule 3: dialog button; type: dialog item
    {1248, 3818, 21, 0, 3818, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARK_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1249, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_MARK_HELP; id: rule 3: dialog button; type: dialog item
    {1250, 3819, 2, 0, 3819, 0, 1245, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARK_BMP_MARK; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1251, 3820, 2, 0, 3820, 0, 2443, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARK_BMP_INPUT; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1252, 3821, 1, 0, 3821, 0, 0, 0, 13, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_TRAY1_NORMAL2; id: rule 5: next free id; type: label with a setting; setting 13
    {1253, 3822, 1, 0, 3822, 0, 0, 0, 13, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_TRAY2_NORMAL2; id: rule 5: next free id; type: label with a setting; setting 13
    {1254, 3823, 0, 0, 3823, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARK_STATIC_MEDIATYPE; id: rule 5: next free id; type: label
    {1255, 3824, 43, 0, 3824, 0, 0, 0, 406, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MARK_CHOICE_MEDIATYPE; id: rule 5: next free id; type: drop-down list; setting 406
    // page 1034 QPD_IDD_DIALOG_REMOTE: 10 rows
    {1256, 2482, 41, 0, 2482, 0, 0, 0, 229, 0x0, nullptr, 0, 0},
    //   IDC_REMOTE_RADIO_ADDRESS; id: rule 1: radio member; type: radio member; setting 229
    {1256, 2483, 41, 0, 2483, 0, 0, 0, 229, 0x0, nullptr, 0, 0},
    //   IDC_REMOTE_RADIO_TELNO; id: rule 1: radio member; type: radio member; setting 229
    {1257, 3825, 61, 0, 3825, 0, 0, 0, 231, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REMOTE_EDIT_TELNO; id: rule 5: next free id; type: text edit; setting 231
    {1258, 3826, 0, 0, 3826, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REMOTE_STATIC_TELLINE; id: rule 5: next free id; type: label
    {1259, 3827, 43, 0, 3827, 0, 0, 0, 232, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REMOTE_CHOICE_TELLINE; id: rule 5: next free id; type: drop-down list; setting 232
    {1260, 3828, 43, 0, 3828, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REMOTE_CHOICE_ADDRESS; id: rule 5: next free id; type: drop-down list
    {1261, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_REMOTE_OK; id: rule 3: dialog button; type: dialog item
    {1262, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_REMOTE_CANCEL; id: rule 3: dialog button; type: dialog item
    {1263, 3829, 21, 0, 3829, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REMOTE_BUTTON_ADDRESS; id: rule 5: next free id; type: button
    {1264, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_REMOTE_HELP; id: rule 3: dialog button; type: dialog item
    // page 1035 QPD_IDD_DIALOG_ADDRESS: 13 rows
    {1265, 3830, 0, 0, 3830, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADDRESS_STATIC_NAME; id: rule 5: next free id; type: label
    {1266, 3831, 61, 0, 3831, 0, 0, 0, 1552, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADDRESS_EDIT_NAME; id: rule 5: next free id; type: text edit; setting 1552
    {1267, 3832, 0, 0, 3832, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADDRESS_STATIC_TELNO; id: rule 5: next free id; type: label
    {1268, 3833, 61, 0, 3833, 0, 0, 0, 1553, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADDRESS_EDIT_TELNO; id: rule 5: next free id; type: text edit; setting 1553
    {1269, 3834, 0, 0, 3834, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADDRESS_STATIC_TELLINE; id: rule 5: next free id; type: label
    {1270, 3835, 43, 0, 3835, 0, 0, 0, 1554, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADDRESS_CHOICE_TELLINE; id: rule 5: next free id; type: drop-down list; setting 1554
    {1271, 3836, 0, 0, 3836, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADDRESS_STATIC_ADDRESS; id: rule 5: next free id; type: label
    {1272, 3837, 0, 0, 3837, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADDRESS_ADDRESSLIST; id: rule 5: next free id; type: no kind word
    {1273, 3838, 21, 0, 3838, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADDRESS_BUTTON_ADD; id: rule 5: next free id; type: button
    {1274, 3839, 21, 0, 3839, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADDRESS_BUTTON_WRITE; id: rule 5: next free id; type: button
    {1275, 3840, 21, 0, 3840, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADDRESS_BUTTON_DELETE; id: rule 5: next free id; type: button
    {1276, 8, 0, 0, 8, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ADDRESS_CLOSE; id: rule 3: dialog button; type: dialog item
    {1277, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ADDRESS_HELP; id: rule 3: dialog button; type: dialog item
    // page 1036 QPD_IDD_DIALOG_ICM: 4 rows
    {1278, 3841, 21, 0, 3841, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ICM_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1279, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ICM_OK; id: rule 3: dialog button; type: dialog item
    {1280, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ICM_CANCEL; id: rule 3: dialog button; type: dialog item
    {1281, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ICM_HELP; id: rule 3: dialog button; type: dialog item
    // page 1037 QPD_IDD_DIALOG_OVERLAY: 12 rows
    {1282, 2039, 2, 0, 2039, 0, 0, 0, 0, 0x0, kPreviewExtra, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PREVIEW8; id: rule 4: preview id; type: picture with extra data; extra: tag 8 preview
    {1283, 3842, 22, 0, 3842, 0, 0, 0, 935, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OVERLAY_CHOICE_FRONT; id: rule 5: next free id; type: two-valued choice; setting 935
    {1284, 3843, 43, 0, 3843, 0, 0, 0, 941, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OVERLAY_CHOICE_PAGE; id: rule 5: next free id; type: drop-down list; setting 941
    {1285, 3844, 0, 0, 3844, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OVERLAY_STATIC_NAME; id: rule 5: next free id; type: label
    {1286, 3845, 61, 0, 3845, 0, 0, 0, 932, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OVERLAY_EDIT_NAME; id: rule 5: next free id; type: text edit; setting 932
    {1287, 3846, 0, 0, 3846, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OVERLAY_STATIC_FILE; id: rule 5: next free id; type: label
    {1288, 2586, 61, 0, 2586, 0, 0, 0, 930, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OVERLAY_EDIT_FILE; id: rule 4: id tied to the name; type: text edit; setting 930
    {1289, 3847, 21, 0, 3847, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OVERLAY_BUTTON_REFERENCE; id: rule 5: next free id; type: button
    {1290, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_OVERLAY_OK; id: rule 3: dialog button; type: dialog item
    {1291, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_OVERLAY_CANCEL; id: rule 3: dialog button; type: dialog item
    {1292, 3848, 21, 0, 3848, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_OVERLAY_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1293, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_OVERLAY_HELP; id: rule 3: dialog button; type: dialog item
    // page 1039 QPD_IDD_DIALOG_INPUT_HFSTRING: 5 rows
    {1294, 3849, 0, 0, 3849, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INPUT_HF_STATIC_STRING; id: rule 5: next free id; type: label
    {1295, 3850, 61, 0, 3850, 0, 0, 0, 114, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INPUT_HF_EDIT_STRING; id: rule 5: next free id; type: text edit; setting 114
    {1296, 3851, 0, 0, 3851, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_INPUT_HF_STATIC_HELP; id: rule 5: next free id; type: label
    {1297, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_INPUT_HFSTRING_OK; id: rule 3: dialog button; type: dialog item
    {1298, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_INPUT_HFSTRING_CANCEL; id: rule 3: dialog button; type: dialog item
    // page 1040 QPD_IDD_DIALOG_COMMAND: 10 rows
    {1299, 2669, 41, 0, 2669, 0, 0, 0, 227, 0x0, nullptr, 0, 0},
    //   IDC_COMMAND_RADIO_AUTO32; id: rule 1: radio member; type: radio member; setting 227
    {1299, 2670, 41, 0, 2670, 0, 0, 0, 227, 0x0, nullptr, 0, 0},
    //   IDC_COMMAND_RADIO_PRINTER32; id: rule 1: radio member; type: radio member; setting 227
    {1299, 2671, 41, 0, 2671, 0, 0, 0, 227, 0x0, nullptr, 0, 0},
    //   IDC_COMMAND_RADIO_DRIVER32; id: rule 1: radio member; type: radio member; setting 227
    {1299, 2672, 41, 0, 2672, 0, 0, 0, 227, 0x0, nullptr, 0, 0},
    //   IDC_COMMAND_RADIO_AUTO16; id: rule 1: radio member; type: radio member; setting 227
    {1299, 2673, 41, 0, 2673, 0, 0, 0, 227, 0x0, nullptr, 0, 0},
    //   IDC_COMMAND_RADIO_PRINTER16; id: rule 1: radio member; type: radio member; setting 227
    {1299, 2674, 41, 0, 2674, 0, 0, 0, 227, 0x0, nullptr, 0, 0},
    //   IDC_COMMAND_RADIO_DRIVER16; id: rule 1: radio member; type: radio member; setting 227
    {1300, 3852, 21, 0, 3852, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COMMAND_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1301, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_COMMAND_OK; id: rule 3: dialog button; type: dialog item
    {1302, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_COMMAND_CANCEL; id: rule 3: dialog button; type: dialog item
    {1303, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_COMMAND_HELP; id: rule 3: dialog button; type: dialog item
    // page 1041 QPD_IDD_DIALOG_FREESIZE_INPUT: 37 rows
    {1304, 3853, 0, 0, 3853, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_STATIC_LENGTH; id: rule 5: next free id; type: label
    {1305, 3854, 63, 0, 3854, 0, 0, 0, 341, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREE_EDIT_LENGTH1; id: rule 5: next free id; type: numeric edit; setting 341; flags: length setting
    {1306, 3855, 81, 0, 3855, 0, 3854, 0, 341, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREE_SPIN_LENGTH1; id: rule 5: next free id; type: spin; setting 341; link: the edit of the same name; flags: length setting
    {1307, 3856, 63, 0, 3856, 0, 0, 0, 341, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREE_EDIT_LENGTH2; id: rule 5: next free id; type: numeric edit; setting 341; flags: length setting
    {1308, 3857, 81, 0, 3857, 0, 3856, 0, 341, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREE_SPIN_LENGTH2; id: rule 5: next free id; type: spin; setting 341; link: the edit of the same name; flags: length setting
    {1309, 3858, 63, 0, 3858, 0, 0, 0, 341, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREE_EDIT_LENGTH3; id: rule 5: next free id; type: numeric edit; setting 341; flags: length setting
    {1310, 3859, 81, 0, 3859, 0, 3858, 0, 341, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREE_SPIN_LENGTH3; id: rule 5: next free id; type: spin; setting 341; link: the edit of the same name; flags: length setting
    {1311, 3860, 0, 0, 3860, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_STATIC_WIDTH; id: rule 5: next free id; type: label
    {1312, 3861, 63, 0, 3861, 0, 0, 0, 340, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREE_EDIT_WIDTH1; id: rule 5: next free id; type: numeric edit; setting 340; flags: length setting
    {1313, 3862, 81, 0, 3862, 0, 3861, 0, 340, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREE_SPIN_WIDTH1; id: rule 5: next free id; type: spin; setting 340; link: the edit of the same name; flags: length setting
    {1314, 3863, 63, 0, 3863, 0, 0, 0, 340, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREE_EDIT_WIDTH2; id: rule 5: next free id; type: numeric edit; setting 340; flags: length setting
    {1315, 3864, 81, 0, 3864, 0, 3863, 0, 340, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREE_SPIN_WIDTH2; id: rule 5: next free id; type: spin; setting 340; link: the edit of the same name; flags: length setting
    {1316, 3865, 63, 0, 3865, 0, 0, 0, 340, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREE_EDIT_WIDTH3; id: rule 5: next free id; type: numeric edit; setting 340; flags: length setting
    {1317, 3866, 81, 0, 3866, 0, 3865, 0, 340, 0x80000000, nullptr, 0, 0},
    //   QPD_IDC_FREE_SPIN_WIDTH3; id: rule 5: next free id; type: spin; setting 340; link: the edit of the same name; flags: length setting
    {1318, 3867, 0, 0, 3867, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_STATIC_LENGTHRANGE; id: rule 5: next free id; type: label
    {1319, 3868, 0, 0, 3868, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_STATIC_WIDTHRANGE; id: rule 5: next free id; type: label
    {1320, 3869, 21, 0, 3869, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_BUTTON_UNIT; id: rule 5: next free id; type: button
    {1321, 3870, 0, 0, 3870, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_STATIC_SOURCETRAY; id: rule 5: next free id; type: label
    {1322, 2697, 48, 0, 2697, 0, 0, 0, 342, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_CHOICE_SOURCETRAY; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 342
    {1323, 3871, 0, 0, 3871, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_GROUP_ORIENTATION; id: rule 5: next free id; type: label
    {1324, 3872, 2, 0, 3872, 0, 1330, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_BMP_PORTLAIT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1325, 3873, 2, 0, 3873, 0, 1330, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_BMP_LANDSCAPE; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1326, 3874, 2, 0, 3874, 0, 1331, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_BMP_PORTRAIT_ROLL1; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1327, 3875, 2, 0, 3875, 0, 1331, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_BMP_LANDSCAPE_ROLL1; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1328, 3876, 2, 0, 3876, 0, 1331, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_BMP_LANDSCAPE_ROLL2; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1329, 3877, 2, 0, 3877, 0, 1331, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_BMP_PORTRAIT_ROLL2; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1330, 2701, 41, 0, 2701, 0, 0, 0, 343, 0x0, nullptr, 0, 0},
    //   IDC_FREE_RADIO_PORTRAIT; id: rule 1: radio member; type: radio member; setting 343
    {1330, 2702, 41, 0, 2702, 0, 0, 0, 343, 0x0, nullptr, 0, 0},
    //   IDC_FREE_RADIO_LANDSCAPE; id: rule 1: radio member; type: radio member; setting 343
    {1331, 3073, 41, 0, 3073, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FREE_RADIO_PORTRAIT_ROLL1; id: rule 1: radio member; type: radio member
    {1331, 3074, 41, 0, 3074, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FREE_RADIO_LANDSCAPE_ROLL1; id: rule 1: radio member; type: radio member
    {1332, 3076, 41, 0, 3076, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FREE_RADIO_LANDSCAPE_ROLL2; id: rule 1: radio member; type: radio member
    {1332, 3075, 41, 0, 3075, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FREE_RADIO_PORTRAIT_ROLL2; id: rule 1: radio member; type: radio member
    {1333, 3878, 21, 0, 3878, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_BUTTON_FREESIZE; id: rule 5: next free id; type: button
    {1334, 3879, 21, 0, 3879, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FREE_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1335, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_FREESIZE_INPUT_OK; id: rule 3: dialog button; type: dialog item
    {1336, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_FREESIZE_INPUT_CANCEL; id: rule 3: dialog button; type: dialog item
    {1337, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_FREESIZE_INPUT_HELP; id: rule 3: dialog button; type: dialog item
    // page 1043 QPD_IDD_DIALOG_BACKCOVER: 24 rows
    {1338, 3880, 0, 0, 3880, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_BMP_PRINTER; id: rule 5: next free id; type: picture
    {1339, 3881, 2, 0, 3881, 0, 1354, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_BMP_COVER; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1340, 3882, 0, 0, 3882, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_STATIC_TRAY; id: rule 5: next free id; type: label
    {1341, 2752, 48, 0, 2752, 0, 0, 0, 127, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_CHOICE_TRAY; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 127
    {1342, 3883, 1, 0, 3883, 0, 0, 0, 127, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_STATIC_TRAY1_BACKCOVER; id: rule 5: next free id; type: label with a setting; setting 127
    {1343, 3884, 1, 0, 3884, 0, 0, 0, 127, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_STATIC_TRAY2_BACKCOVER; id: rule 5: next free id; type: label with a setting; setting 127
    {1344, 3885, 2, 0, 3885, 0, 2752, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_BMP_INPUT; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1345, 3886, 0, 0, 3886, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_STATIC_TRAYN; id: rule 5: next free id; type: label
    {1346, 3887, 1, 0, 3887, 0, 0, 0, 13, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_TRAY1_NORMAL3; id: rule 5: next free id; type: label with a setting; setting 13
    {1347, 3888, 1, 0, 3888, 0, 0, 0, 13, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_TRAY2_NORMAL3; id: rule 5: next free id; type: label with a setting; setting 13
    {1348, 3889, 0, 0, 3889, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_STATIC_MEDIATYPE; id: rule 5: next free id; type: label
    {1349, 3890, 43, 0, 3890, 0, 0, 0, 405, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_CHOICE_MEDIATYPE; id: rule 5: next free id; type: drop-down list; setting 405
    {1350, 3891, 0, 0, 3891, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_GROUP_PRINTTYPE; id: rule 5: next free id; type: label
    {1351, 3892, 2, 0, 3892, 0, 1354, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_BMP_NOPRINT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1352, 3893, 2, 0, 3893, 0, 1354, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_BMP_SPRINT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1353, 3894, 2, 0, 3894, 0, 1354, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_BMP_DPRINT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1354, 2747, 41, 0, 2747, 0, 0, 0, 126, 0x0, nullptr, 0, 0},
    //   IDC_BACKCOVER_RADIO_NOPRINT; id: rule 1: radio member; type: radio member; setting 126
    {1354, 2746, 41, 0, 2746, 0, 0, 0, 126, 0x0, nullptr, 0, 0},
    //   IDC_BACKCOVER_RADIO_SPRINT; id: rule 1: radio member; type: radio member; setting 126
    {1354, 2745, 41, 0, 2745, 0, 0, 0, 126, 0x0, nullptr, 0, 0},
    //   IDC_BACKCOVER_RADIO_DPRINT; id: rule 1: radio member; type: radio member; setting 126
    {1355, 3895, 22, 0, 3895, 0, 0, 0, 387, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_CHOICE_OUTSIDE; id: rule 5: next free id; type: two-valued choice; setting 387
    {1356, 3896, 21, 0, 3896, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BACKCOVER_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1357, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_BACKCOVER_OK; id: rule 3: dialog button; type: dialog item
    {1358, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_BACKCOVER_CANCEL; id: rule 3: dialog button; type: dialog item
    {1359, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_BACKCOVER_HELP; id: rule 3: dialog button; type: dialog item
    // page 1044 QPD_IDD_DIALOG_CHAPTER: 37 rows
    {1360, 3897, 0, 0, 3897, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_CHAPTER; id: rule 5: next free id; type: label
    {1361, 3898, 0, 0, 3898, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_ORDER1; id: rule 5: next free id; type: label
    {1362, 2776, 61, 0, 2776, 0, 0, 0, 1001, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_PAGE; id: rule 4: id tied to the name; type: no kind word, text setting; setting 1001
    {1363, 3899, 0, 0, 3899, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_PREVIEW; id: rule 5: next free id; type: label
    {1364, 3900, 0, 0, 3900, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_ORDER2; id: rule 5: next free id; type: label
    {1365, 2781, 48, 0, 2781, 0, 0, 0, 1002, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_CHOICE_KIND; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 1002
    {1366, 3901, 2, 0, 3901, 0, 2800, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_BMP_CHAPTER; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1367, 3902, 0, 0, 3902, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_ORDER3; id: rule 5: next free id; type: label
    {1368, 2771, 48, 0, 2771, 0, 0, 0, 1003, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_CHOICE_TRAY; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 1003
    {1369, 2782, 1, 0, 2782, 0, 0, 0, 1003, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_TRAY1_COVER; id: rule 4: id tied to the name; type: label with a setting; setting 1003
    {1370, 3903, 1, 0, 3903, 0, 0, 0, 1003, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_TRAY2_COVER; id: rule 5: next free id; type: label with a setting; setting 1003
    {1371, 3904, 0, 0, 3904, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_MEDIATYPE; id: rule 5: next free id; type: label
    {1372, 3905, 43, 0, 3905, 0, 0, 0, 407, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_CHOICE_MEDIATYPE; id: rule 5: next free id; type: drop-down list; setting 407
    {1373, 3906, 2, 0, 3906, 0, 2771, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_BMP_INPUT; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1374, 3907, 0, 0, 3907, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_TRAYN; id: rule 5: next free id; type: label
    {1375, 3908, 1, 0, 3908, 0, 0, 0, 13, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_TRAY1_NORMAL4; id: rule 5: next free id; type: label with a setting; setting 13
    {1376, 3909, 1, 0, 3909, 0, 0, 0, 13, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_TRAY2_NORMAL4; id: rule 5: next free id; type: label with a setting; setting 13
    {1377, 3910, 0, 0, 3910, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_ORDER4; id: rule 5: next free id; type: label
    {1378, 2791, 48, 0, 2791, 0, 0, 0, 1004, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_CHOICE_PRINT; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 1004
    {1379, 2792, 21, 0, 2792, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_BUTTON_ADD; id: rule 4: id tied to the name; type: button
    {1380, 3911, 0, 0, 3911, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_STATUS; id: rule 5: next free id; type: label
    {1381, 3912, 0, 0, 3912, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_NUMBER; id: rule 5: next free id; type: label
    {1382, 3913, 0, 0, 3913, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_PAGE; id: rule 5: next free id; type: label
    {1383, 3914, 0, 0, 3914, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_KIND; id: rule 5: next free id; type: label
    {1384, 3915, 0, 0, 3915, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_COLON; id: rule 5: next free id; type: label
    {1385, 3916, 0, 0, 3916, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_TRAY; id: rule 5: next free id; type: label
    {1386, 3917, 0, 0, 3917, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_PRINT; id: rule 5: next free id; type: label
    {1387, 2800, 48, 0, 2800, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_CHOICE_CHAPTER; id: rule 4: id tied to the name; type: owner-drawn drop-down
    {1388, 3918, 2, 0, 3918, 0, 2771, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_BMP_TRAY; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1389, 2802, 21, 0, 2802, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_BUTTON_DELL; id: rule 4: id tied to the name; type: button
    {1390, 2803, 21, 0, 2803, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_BUTTON_DELLALL; id: rule 4: id tied to the name; type: button
    {1391, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_CHAPTER_OK; id: rule 3: dialog button; type: dialog item
    {1392, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_CHAPTER_CANCEL; id: rule 3: dialog button; type: dialog item
    {1393, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_CHAPTER_HELP; id: rule 3: dialog button; type: dialog item
    {1394, 3919, 0, 0, 3919, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_DUPLEX; id: rule 5: next free id; type: label
    {1395, 3920, 0, 0, 3920, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_STATIC_NUP; id: rule 5: next free id; type: label
    {1396, 3921, 0, 0, 3921, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CHAPTER_BMP_ILLUSTRATION; id: rule 5: next free id; type: picture
    // page 4014 QPD_IDD_DIALOG_REVERSECOVER: 22 rows
    {1397, 3922, 0, 0, 3922, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_BMP_PRINTER; id: rule 5: next free id; type: picture
    {1398, 3923, 2, 0, 3923, 0, 1412, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_BMP_REVERSECOVER; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1399, 3924, 0, 0, 3924, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_STATIC_TRAY; id: rule 5: next free id; type: label
    {1400, 2846, 48, 0, 2846, 0, 0, 0, 408, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_CHOICE_TRAY; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 408
    {1401, 3925, 1, 0, 3925, 0, 0, 0, 408, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_STATIC_TRAY1_REVERSECOVER; id: rule 5: next free id; type: label with a setting; setting 408
    {1402, 3926, 1, 0, 3926, 0, 0, 0, 408, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_STATIC_TRAY2_REVERSECOVER; id: rule 5: next free id; type: label with a setting; setting 408
    {1403, 3927, 2, 0, 3927, 0, 2846, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_BMP_INPUT; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1404, 3928, 0, 0, 3928, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_STATIC_TRAYN; id: rule 5: next free id; type: label
    {1405, 3929, 1, 0, 3929, 0, 0, 0, 13, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_TRAY1_NORMAL5; id: rule 5: next free id; type: label with a setting; setting 13
    {1406, 3930, 1, 0, 3930, 0, 0, 0, 13, 0x0, nullptr, 0, 0},
    //   QPD_IDC_COVER_STATIC_TRAY2_NORMAL5; id: rule 5: next free id; type: label with a setting; setting 13
    {1407, 3931, 0, 0, 3931, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_STATIC_MEDIATYPE; id: rule 5: next free id; type: label
    {1408, 3932, 43, 0, 3932, 0, 0, 0, 409, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_CHOICE_MEDIATYPE; id: rule 5: next free id; type: drop-down list; setting 409
    {1409, 3933, 0, 0, 3933, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_GROUP_PRINTTYPE; id: rule 5: next free id; type: label
    {1410, 3934, 2, 0, 3934, 0, 1412, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_BMP_NOPRINT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1411, 3935, 2, 0, 3935, 0, 1412, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_BMP_PRINT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1412, 2856, 41, 0, 2856, 0, 0, 0, 410, 0x0, nullptr, 0, 0},
    //   IDC_REVERSECOVER_RADIO_NOPRINT; id: rule 1: radio member; type: radio member; setting 410
    {1412, 2857, 41, 0, 2857, 0, 0, 0, 410, 0x0, nullptr, 0, 0},
    //   IDC_REVERSECOVER_RADIO_PRINT; id: rule 1: radio member; type: radio member; setting 410
    {1413, 3936, 22, 0, 3936, 0, 0, 0, 387, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_CHOICE_OUTSIDE; id: rule 5: next free id; type: two-valued choice; setting 387
    {1414, 3937, 21, 0, 3937, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_REVERSECOVER_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1415, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_REVERSECOVER_OK; id: rule 3: dialog button; type: dialog item
    {1416, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_REVERSECOVER_CANCEL; id: rule 3: dialog button; type: dialog item
    {1417, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_REVERSECOVER_HELP; id: rule 3: dialog button; type: dialog item
    // page 4015 QPD_IDD_DIALOG_CREATE_MIDFILES: 10 rows
    {1418, 1088, 0, 0, 1088, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10887; id: rule 2: dialog item of 4015; type: dialog item
    {1419, 1121, 0, 0, 1121, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11217; id: rule 2: dialog item of 4015; type: dialog item
    {1420, 2897, 43, 0, 2897, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CREATE_MIDFILES_CHOICE_ALL_PRINTERS; id: rule 4: id tied to the name; type: drop-down list
    {1421, 1091, 0, 0, 1091, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10917; id: rule 2: dialog item of 4015; type: dialog item
    {1422, 1137, 0, 0, 1137, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11377; id: rule 2: dialog item of 4015; type: dialog item
    {1423, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_CREATE_MIDFILES_OK; id: rule 3: dialog button; type: dialog item
    {1424, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_CREATE_MIDFILES_CANCEL; id: rule 3: dialog button; type: dialog item
    {1425, 1037, 0, 0, 1037, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10377; id: rule 2: dialog item of 4015; type: dialog item
    {1426, 2887, 21, 0, 2887, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CREATE_MIDFILES_BUTTON_DEFAULT; id: rule 4: id tied to the name; type: button
    {1427, 1152, 0, 0, 1152, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11527; id: rule 2: dialog item of 4015; type: dialog item
    // page 4016 QPD_IDD_MASTERPRINT: 26 rows
    {1428, 3938, 0, 0, 3938, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_STATIC_PRESETNAME; id: rule 5: next free id; type: label
    {1429, 2921, 48, 0, 2921, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_CHOICE_PRESETNAME; id: rule 4: id tied to the name; type: owner-drawn drop-down
    {1430, 3939, 61, 0, 3939, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_EDIT_NAME; id: rule 5: next free id; type: text edit
    {1431, 2922, 21, 0, 2922, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_BUTTON_MAINTENANCE; id: rule 4: id tied to the name; type: button
    {1432, 2923, 21, 0, 2923, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_BUTTON_PRESETSAVE; id: rule 4: id tied to the name; type: button
    {1433, 2039, 2, 0, 2039, 0, 0, 0, 0, 0x0, kPreviewExtra, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PREVIEW10; id: rule 4: preview id; type: picture with extra data; extra: tag 8 preview
    {1434, 3940, 43, 0, 3940, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_CHOICE_PRNSIDE; id: rule 5: next free id; type: drop-down list
    {1435, 3941, 43, 0, 3941, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_CHOICE_AUTO_PRINT; id: rule 5: next free id; type: drop-down list
    {1436, 3942, 0, 0, 3942, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_STATIC_BORDER1; id: rule 5: next free id; type: label
    {1437, 3943, 43, 0, 3943, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_CHOICE_JOBSEPARATOR; id: rule 5: next free id; type: drop-down list
    {1438, 3944, 43, 0, 3944, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_CHOICE_SORT; id: rule 5: next free id; type: drop-down list
    {1439, 3945, 43, 0, 3945, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_CHOICE_SKIPFEED; id: rule 5: next free id; type: drop-down list
    {1440, 3946, 0, 0, 3946, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_STATIC_SKIPFEED; id: rule 5: next free id; type: label
    {1441, 3947, 61, 0, 3947, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_EDIT_SKIPFEED; id: rule 5: next free id; type: text edit
    {1442, 3948, 81, 0, 3948, 0, 3947, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_SPIN_SKIPFEED; id: rule 5: next free id; type: spin; link: the edit of the same name
    {1443, 3949, 43, 0, 3949, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_CHOICE_ECOMODE; id: rule 5: next free id; type: drop-down list
    {1444, 3950, 43, 0, 3950, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_CHOICE_ECOMODE_TYPE; id: rule 5: next free id; type: drop-down list
    {1445, 3951, 0, 0, 3951, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_STATIC_SPEED; id: rule 5: next free id; type: label
    {1446, 3952, 43, 0, 3952, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_CHOICE_SPEED_TYPE; id: rule 5: next free id; type: drop-down list
    {1447, 3953, 43, 0, 3953, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_CHOICE_ENABLE_SMASTER; id: rule 5: next free id; type: drop-down list
    {1448, 3954, 21, 0, 3954, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1449, 3955, 0, 0, 3955, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_JOBSEPARATOR_SHOW; id: rule 5: next free id; type: no kind word
    {1450, 3956, 0, 0, 3956, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_SORT_SHOW; id: rule 5: next free id; type: no kind word
    {1451, 3957, 2, 0, 3957, 0, 3943, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_BMP_JOBSEPARATOR; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1452, 3958, 2, 0, 3958, 0, 3944, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_BMP_SORT; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1453, 3959, 0, 0, 3959, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT_STATIC_BORDER2; id: rule 5: next free id; type: label
    // page 4017 QPD_IDD_DIALOG_ILLEGALCOPY_PROTECT: 45 rows
    {1454, 3960, 0, 0, 3960, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_BMP_PRINDED; id: rule 5: next free id; type: picture
    {1455, 3961, 0, 0, 3961, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED; id: rule 5: next free id; type: label
    {1456, 2931, 0, 0, 2931, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW; id: rule 4: id tied to the name; type: label
    {1457, 3962, 0, 0, 3962, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_BMP_ARROW_PREVIEW; id: rule 5: next free id; type: picture
    {1458, 3963, 0, 0, 3963, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_BMP_COPIED; id: rule 5: next free id; type: picture
    {1459, 3964, 0, 0, 3964, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED; id: rule 5: next free id; type: label
    {1460, 2943, 0, 0, 2943, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW; id: rule 4: id tied to the name; type: label
    {1461, 3965, 0, 0, 3965, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_GROUP_PATTERN; id: rule 5: next free id; type: label
    {1462, 3966, 0, 0, 3966, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_COLOR; id: rule 5: next free id; type: label
    {1463, 2937, 48, 0, 2937, 0, 0, 0, 512, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 512
    {1464, 3967, 0, 0, 3967, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_DENSITY; id: rule 5: next free id; type: label
    {1465, 3968, 63, 0, 3968, 0, 0, 0, 513, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_DENSITY; id: rule 5: next free id; type: numeric edit; setting 513
    {1466, 3969, 82, 0, 3969, 0, 3968, 0, 513, 0x0, kBarExtra, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_DENSITY; id: rule 5: next free id; type: scroll bar; setting 513; link: the edit of the same name; extra: tag 3
    {1467, 3970, 22, 0, 3970, 0, 0, 0, 516, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN; id: rule 5: next free id; type: two-valued choice; setting 516
    {1468, 3971, 1, 0, 3971, 0, 0, 0, 1110, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_PATTERN_TYPE; id: rule 5: next free id; type: label with a setting; setting 1110
    {1469, 3972, 43, 0, 3972, 0, 0, 0, 522, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN_TYPE; id: rule 5: next free id; type: drop-down list; setting 522
    {1470, 3973, 22, 0, 3973, 0, 0, 0, 514, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_SWITCH; id: rule 5: next free id; type: two-valued choice; setting 514
    {1471, 3974, 22, 0, 3974, 0, 0, 0, 515, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COPY_GUARD; id: rule 5: next free id; type: two-valued choice; setting 515
    {1472, 3975, 0, 0, 3975, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_GROUP_TEXT; id: rule 5: next free id; type: label
    {1473, 3976, 0, 0, 3976, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_CHAR; id: rule 5: next free id; type: label
    {1474, 3977, 61, 0, 3977, 0, 0, 0, 524, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_CHAR; id: rule 5: next free id; type: text edit; setting 524
    {1475, 3978, 0, 0, 3978, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_FONT; id: rule 5: next free id; type: label
    {1476, 2948, 48, 0, 2948, 0, 0, 0, 1111, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONT; id: rule 4: id tied to the name; type: owner-drawn drop-down; setting 1111
    {1477, 3979, 0, 0, 3979, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_FONTSTYLE; id: rule 5: next free id; type: label
    {1478, 3980, 43, 0, 3980, 0, 0, 0, 526, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONTSTYLE; id: rule 5: next free id; type: drop-down list; setting 526
    {1479, 3981, 0, 0, 3981, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_POSITION; id: rule 5: next free id; type: label
    {1480, 3982, 43, 0, 3982, 0, 0, 0, 523, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_POSITION; id: rule 5: next free id; type: drop-down list; setting 523
    {1481, 3983, 0, 0, 3983, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_SIZE; id: rule 5: next free id; type: label
    {1482, 3984, 63, 0, 3984, 0, 0, 0, 527, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_SIZE; id: rule 5: next free id; type: numeric edit; setting 527
    {1483, 3985, 82, 0, 3985, 0, 3984, 0, 527, 0x0, kBarExtra, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_SIZE; id: rule 5: next free id; type: scroll bar; setting 527; link: the edit of the same name; extra: tag 3
    {1484, 3986, 0, 0, 3986, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_ANGLE; id: rule 5: next free id; type: label
    {1485, 3987, 63, 0, 3987, 0, 0, 0, 528, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_ANGLE; id: rule 5: next free id; type: numeric edit; setting 528
    {1486, 3988, 82, 0, 3988, 0, 3987, 0, 528, 0x0, kBarExtra, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_ANGLE; id: rule 5: next free id; type: scroll bar; setting 528; link: the edit of the same name; extra: tag 3
    {1487, 3989, 0, 0, 3989, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_SPACE; id: rule 5: next free id; type: label
    {1488, 3990, 63, 0, 3990, 0, 0, 0, 529, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_EDIT_SPACE; id: rule 5: next free id; type: numeric edit; setting 529
    {1489, 3991, 82, 0, 3991, 0, 3990, 0, 529, 0x0, kBarExtra, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_SPACE; id: rule 5: next free id; type: scroll bar; setting 529; link: the edit of the same name; extra: tag 3
    {1490, 3992, 0, 0, 3992, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_STATIC_BORDER; id: rule 5: next free id; type: label
    {1491, 3993, 22, 0, 3993, 0, 0, 0, 519, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_TILING; id: rule 5: next free id; type: two-valued choice; setting 519
    {1492, 3994, 22, 0, 3994, 0, 0, 0, 520, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_RETURN; id: rule 5: next free id; type: two-valued choice; setting 520
    {1493, 3995, 22, 0, 3995, 0, 0, 0, 517, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_OUTLINE; id: rule 5: next free id; type: two-valued choice; setting 517
    {1494, 3996, 22, 0, 3996, 0, 0, 0, 518, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_BG_WHITE; id: rule 5: next free id; type: two-valued choice; setting 518
    {1495, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ILLEGALCOPY_PROTECT_OK; id: rule 3: dialog button; type: dialog item
    {1496, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ILLEGALCOPY_PROTECT_CANCEL; id: rule 3: dialog button; type: dialog item
    {1497, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ILLEGALCOPY_PROTECT_HELP; id: rule 3: dialog button; type: dialog item
    {1498, 2973, 21, 0, 2973, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ILLEGALCOPY_PROTECT_BUTTON_DEFAULT; id: rule 4: id tied to the name; type: button
    // page 4018 QPD_IDD_DIALOG_PAPER_POS: 10 rows
    {1499, 3997, 43, 0, 3997, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_DIALOG_PAPER_POS_CHOICE_ORIENTATION; id: rule 5: next free id; type: drop-down list
    {1500, 3998, 0, 0, 3998, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PAPER_POS_GROUP_ORIENTATION; id: rule 5: next free id; type: label
    {1501, 3999, 2, 0, 3999, 0, 1503, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PAPER_POS_BMP_PORTLAIT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1502, 4000, 2, 0, 4000, 0, 1503, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PAPER_POS_BMP_LANDSCAPE; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1503, 2982, 41, 0, 2982, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_PAPER_POS_RADIO_PORTRAIT; id: rule 1: radio member; type: radio member
    {1503, 2983, 41, 0, 2983, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_PAPER_POS_RADIO_LANDSCAPE; id: rule 1: radio member; type: radio member
    {1504, 4001, 21, 0, 4001, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PAPER_POS_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1505, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_PAPER_POS_OK; id: rule 3: dialog button; type: dialog item
    {1506, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_PAPER_POS_CANCEL; id: rule 3: dialog button; type: dialog item
    {1507, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_PAPER_POS_HELP; id: rule 3: dialog button; type: dialog item
    // page 4019 QPD_IDD_ADVANCED: 12 rows
    {1508, 4002, 0, 0, 4002, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADVANCED_GROUP_AUTHENTICATION; id: rule 5: next free id; type: label
    {1509, 2985, 22, 0, 2985, 0, 0, 0, 10354, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADVANCED_CHOICE_AUTHENTICATION; id: rule 4: id tied to the name; type: two-valued choice; setting 10354
    {1510, 2986, 22, 0, 2986, 0, 0, 0, 10355, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADVANCED_CHOICE_NETWORK; id: rule 4: id tied to the name; type: two-valued choice; setting 10355
    {1511, 4003, 0, 0, 4003, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADVANCED_STATIC_NETWORK_KEY; id: rule 5: next free id; type: label
    {1512, 2988, 61, 0, 2988, 0, 0, 0, 1114, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADVANCED_EDIT_NETWORK_KEY; id: rule 4: id tied to the name; type: text edit; setting 1114
    {1513, 4004, 0, 0, 4004, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADVANCED_STATIC_NETWORK_KEY_HELP; id: rule 5: next free id; type: label
    {1514, 4005, 21, 0, 4005, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADVANCED_BUTTON_TTFMOD; id: rule 5: next free id; type: button
    {1515, 4006, 21, 0, 4006, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADVANCED_BUTTON_PRINTPOST; id: rule 5: next free id; type: button
    {1516, 4007, 22, 0, 4007, 0, 0, 0, 10356, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADVANCED_CHOICE_APPLICATION_STATUS_CHANGE; id: rule 5: next free id; type: two-valued choice; setting 10356
    {1517, 4008, 22, 0, 4008, 0, 0, 0, 10358, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADVANCED_CHOICE_REDUCE_FONT; id: rule 5: next free id; type: two-valued choice; setting 10358
    {1518, 4009, 43, 0, 4009, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADVANCED_CHOICE_LIMITATION_SETTING; id: rule 5: next free id; type: drop-down list
    {1519, 4010, 21, 0, 4010, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ADVANCED_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    // page 4020 QPD_IDD_DIALOG_ATPASSWORD_INPUT: 5 rows
    {1520, 4011, 0, 0, 4011, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ATPASSWORD_INPUT_STATIC_INPUT; id: rule 5: next free id; type: label
    {1521, 2996, 61, 0, 2996, 0, 0, 0, 1115, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ATPASSWORD_INPUT_EDIT_PASSWORD; id: rule 4: id tied to the name; type: text edit; setting 1115
    {1522, 4012, 0, 0, 4012, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ATPASSWORD_INPUT_STATIC_INPUT2; id: rule 5: next free id; type: label
    {1523, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ATPASSWORD_INPUT_OK; id: rule 3: dialog button; type: dialog item
    {1524, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ATPASSWORD_INPUT_CANCEL; id: rule 3: dialog button; type: dialog item
    // page 4021 QPD_IDD_DIALOG_NETWORK_KEY_INPUT: 5 rows
    {1525, 4013, 0, 0, 4013, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_NETWORK_KEY_INPUT_STATIC_INPUT; id: rule 5: next free id; type: label
    {1526, 2999, 61, 0, 2999, 0, 0, 0, 1116, 0x0, nullptr, 0, 0},
    //   QPD_IDC_NETWORK_KEY_INPUT_EDIT_KEY; id: rule 4: id tied to the name; type: text edit; setting 1116
    {1527, 4014, 0, 0, 4014, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_NETWORK_KEY_INPUT_STATIC_INPUT2; id: rule 5: next free id; type: label
    {1528, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_NETWORK_KEY_INPUT_OK; id: rule 3: dialog button; type: dialog item
    {1529, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_NETWORK_KEY_INPUT_CANCEL; id: rule 3: dialog button; type: dialog item
    // page 4022 QPD_IDD_DIALOG_AUTHENTICATION: 12 rows
    {1530, 4015, 22, 0, 4015, 0, 0, 0, 10354, 0x0, nullptr, 0, 0},
    //   QPD_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION; id: rule 5: next free id; type: two-valued choice; setting 10354
    {1531, 4016, 0, 0, 4016, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_AUTHENTICATION_STATIC_BORDER; id: rule 5: next free id; type: label
    {1532, 4017, 0, 0, 4017, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_AUTHENTICATION_STATIC_USER; id: rule 5: next free id; type: label
    {1533, 3003, 61, 0, 3003, 0, 0, 0, 1112, 0x0, nullptr, 0, 0},
    //   QPD_IDC_AUTHENTICATION_EDIT_USER; id: rule 4: id tied to the name; type: text edit; setting 1112
    {1534, 4018, 0, 0, 4018, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_AUTHENTICATION_STATIC_USER_HELP; id: rule 5: next free id; type: label
    {1535, 4019, 0, 0, 4019, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_AUTHENTICATION_STATIC_PASSWORD; id: rule 5: next free id; type: label
    {1536, 3006, 61, 0, 3006, 0, 0, 0, 1113, 0x0, nullptr, 0, 0},
    //   QPD_IDC_AUTHENTICATION_EDIT_PASSWORD; id: rule 4: id tied to the name; type: text edit; setting 1113
    {1537, 4020, 0, 0, 4020, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_AUTHENTICATION_STATIC_PASSWORD_HELP; id: rule 5: next free id; type: label
    {1538, 4021, 21, 0, 4021, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_AUTHENTICATION_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1539, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_AUTHENTICATION_OK; id: rule 3: dialog button; type: dialog item
    {1540, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_AUTHENTICATION_CANCEL; id: rule 3: dialog button; type: dialog item
    {1541, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_AUTHENTICATION_HELP; id: rule 3: dialog button; type: dialog item
    // page 4023 QPD_IDD_UTILITY: 11 rows
    {1542, 4022, 0, 0, 4022, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_UTILITY_GROUP_NOTIFICATION; id: rule 5: next free id; type: label
    {1543, 4023, 21, 0, 4023, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_UTILITY_BUTTON_REFRESH_INFO; id: rule 5: next free id; type: button
    {1544, 4024, 22, 0, 4024, 0, 0, 0, 530, 0x0, nullptr, 0, 0},
    //   QPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT; id: rule 5: next free id; type: two-valued choice; setting 530
    {1545, 4025, 22, 0, 4025, 0, 0, 0, 531, 0x0, nullptr, 0, 0},
    //   QPD_IDC_UTILITY_CHOICE_NOTIFY_ERROR; id: rule 5: next free id; type: two-valued choice; setting 531
    {1546, 4026, 43, 0, 4026, 0, 0, 0, 1159, 0x0, nullptr, 0, 0},
    //   QPD_IDC_UTILITY_CHOICE_IMAGEOVERLAY; id: rule 5: next free id; type: drop-down list; setting 1159
    {1547, 4027, 21, 0, 4027, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_UTILITY_BUTTON_IMAGEOVERLAY; id: rule 5: next free id; type: button
    {1548, 4028, 43, 0, 4028, 0, 0, 0, 601, 0x0, nullptr, 0, 0},
    //   QPD_IDC_UTILITY_CHOICE_PREVIEW; id: rule 5: next free id; type: drop-down list; setting 601
    {1549, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_UTILITY_OK; id: rule 3: dialog button; type: dialog item
    {1550, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_UTILITY_CANCEL; id: rule 3: dialog button; type: dialog item
    {1551, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_UTILITY_HELP; id: rule 3: dialog button; type: dialog item
    {1552, 4029, 21, 0, 4029, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_UTILITY_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    // page 4024 QPD_IDD_DIALOG_DENSITY: 18 rows
    {1553, 3039, 0, 0, 3039, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_DENSITY_BMP_SAMPLE; id: rule 4: id tied to the name; type: picture
    {1554, 4030, 0, 0, 4030, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_DENSITY_STATIC_TYPE_DENSITY; id: rule 5: next free id; type: label
    {1555, 3029, 48, 0, 3029, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_DENSITY_CHOICE_TYPE_DENSITY; id: rule 4: id tied to the name; type: owner-drawn drop-down
    {1556, 4031, 0, 0, 4031, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_DENSITY_STATIC_DEEPLY; id: rule 5: next free id; type: label
    {1557, 4032, 0, 0, 4032, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_DENSITY_STATIC_LIGHTLY; id: rule 5: next free id; type: label
    {1558, 4033, 0, 0, 4033, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_DENSITY_STATIC_TEXT; id: rule 5: next free id; type: label
    {1559, 4034, 61, 0, 4034, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_DENSITY_EDIT_TEXT; id: rule 5: next free id; type: text edit
    {1560, 4035, 82, 0, 4035, 0, 4034, 0, 0, 0x0, kBarFineExtra, 0, 0},
    //   QPD_IDC_DENSITY_SCROLLBAR_TEXT; id: rule 5: next free id; type: scroll bar; link: the edit of the same name; extra: tag 3, fine steps
    {1561, 4036, 0, 0, 4036, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_DENSITY_STATIC_LINE; id: rule 5: next free id; type: label
    {1562, 4037, 61, 0, 4037, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_DENSITY_EDIT_LINE; id: rule 5: next free id; type: text edit
    {1563, 4038, 82, 0, 4038, 0, 4037, 0, 0, 0x0, kBarFineExtra, 0, 0},
    //   QPD_IDC_DENSITY_SCROLLBAR_LINE; id: rule 5: next free id; type: scroll bar; link: the edit of the same name; extra: tag 3, fine steps
    {1564, 4039, 0, 0, 4039, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_DENSITY_STATIC_PHOTO; id: rule 5: next free id; type: label
    {1565, 4040, 61, 0, 4040, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_DENSITY_EDIT_PHOTO; id: rule 5: next free id; type: text edit
    {1566, 4041, 82, 0, 4041, 0, 4040, 0, 0, 0x0, kBarFineExtra, 0, 0},
    //   QPD_IDC_DENSITY_SCROLLBAR_PHOTO; id: rule 5: next free id; type: scroll bar; link: the edit of the same name; extra: tag 3, fine steps
    {1567, 4042, 21, 0, 4042, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_DENSITY_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1568, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_DENSITY_OK; id: rule 3: dialog button; type: dialog item
    {1569, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_DENSITY_CANCEL; id: rule 3: dialog button; type: dialog item
    {1570, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_DENSITY_HELP; id: rule 3: dialog button; type: dialog item
    // page 4025 QPD_IDD_DIALOG_IMAGEOVERLAY: 18 rows
    {1571, 4043, 63, 0, 4043, 0, 0, 0, 1160, 0x0, nullptr, 0, 0},
    //   QPD_IDC_IMAGEOVERLAY_EDIT_ENTRY_NUMBER; id: rule 5: next free id; type: numeric edit; setting 1160
    {1572, 4044, 0, 0, 4044, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_IMAGEOVERLAY_STATIC_ENTRY_NUMBER; id: rule 5: next free id; type: label
    {1573, 4045, 0, 0, 4045, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_IMAGEOVERLAY_STATIC_ENTRY_NUMBER_HELP; id: rule 5: next free id; type: label
    {1574, 4046, 0, 0, 4046, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_IMAGEOVERLAY_STATIC_ENTRY_NUMBER_HELP2; id: rule 5: next free id; type: label
    {1575, 4047, 0, 0, 4047, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_IMAGEOVERLAY_STATIC_ENTRY_NAME; id: rule 5: next free id; type: label
    {1576, 4048, 61, 0, 4048, 0, 0, 0, 1161, 0x0, nullptr, 0, 0},
    //   QPD_IDC_IMAGEOVERLAY_EDIT_ENTRY_NAME; id: rule 5: next free id; type: text edit; setting 1161
    {1577, 4049, 0, 0, 4049, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_IMAGEOVERLAY_STATIC_ENTRY_NAME_HELP; id: rule 5: next free id; type: label
    {1578, 4050, 0, 0, 4050, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_IMAGEOVERLAY_GROUP_DIRECTION; id: rule 5: next free id; type: label
    {1579, 4051, 2, 0, 4051, 0, 1583, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_IMAGEOVERLAY_BMP_DIRECTION_SAME; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1580, 4052, 2, 0, 4052, 0, 1583, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_IMAGEOVERLAY_BMP_DIRECTION_SAME2; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1581, 4053, 2, 0, 4053, 0, 1583, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_IMAGEOVERLAY_BMP_DIRECTION_ROTATION; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1582, 4054, 2, 0, 4054, 0, 1583, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_IMAGEOVERLAY_BMP_DIRECTION_ROTATION2; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1583, 3053, 41, 0, 3053, 0, 0, 0, 1162, 0x0, nullptr, 0, 0},
    //   IDC_IMAGEOVERLAY_RADIO_DIRECTION_SAME; id: rule 1: radio member; type: radio member; setting 1162
    {1583, 3055, 41, 0, 3055, 0, 0, 0, 1162, 0x0, nullptr, 0, 0},
    //   IDC_IMAGEOVERLAY_RADIO_DIRECTION_ROTATION; id: rule 1: radio member; type: radio member; setting 1162
    {1584, 4055, 21, 0, 4055, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_IMAGEOVERLAY_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1585, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_IMAGEOVERLAY_OK; id: rule 3: dialog button; type: dialog item
    {1586, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_IMAGEOVERLAY_CANCEL; id: rule 3: dialog button; type: dialog item
    {1587, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_IMAGEOVERLAY_HELP; id: rule 3: dialog button; type: dialog item
    // page 4026 QPD_IDD_DIALOG_ROTATION2: 11 rows
    {1588, 3024, 41, 0, 3024, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_ROTATION_RADIO_PRINTER; id: rule 1: radio member; type: radio member
    {1588, 3025, 41, 0, 3025, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_ROTATION_RADIO_EMULATION; id: rule 1: radio member; type: radio member
    {1589, 4056, 43, 0, 4056, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION2_CHOICE_DIRECTION; id: rule 5: next free id; type: drop-down list
    {1590, 4057, 0, 0, 4057, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION2_STATIC_PRINT_RESULT; id: rule 5: next free id; type: label
    {1591, 4058, 0, 0, 4058, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION2_STATIC_PORTRAIT; id: rule 5: next free id; type: label
    {1592, 4059, 0, 0, 4059, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION2_STATIC_LANDSCAPE; id: rule 5: next free id; type: label
    {1593, 4060, 0, 0, 4060, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION2_BMP_ILLUSTRATION1; id: rule 5: next free id; type: picture
    {1594, 4061, 0, 0, 4061, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION2_BMP_ILLUSTRATION2; id: rule 5: next free id; type: picture
    {1595, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ROTATION2_OK; id: rule 3: dialog button; type: dialog item
    {1596, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ROTATION2_CANCEL; id: rule 3: dialog button; type: dialog item
    {1597, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ROTATION2_HELP; id: rule 3: dialog button; type: dialog item
    // page 4027 QPD_IDD_DIALOG_VERSION2: 3 rows
    {1598, 3085, 0, 0, 3085, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_VERSION2_BMP_BRAND; id: rule 4: id tied to the name; type: picture
    {1599, 3086, 0, 0, 3086, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_VERSION2_STATUS_LIST; id: rule 4: id tied to the name; type: label
    {1600, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_VERSION2_OK; id: rule 3: dialog button; type: dialog item
    // page 4028 QPD_IDD_DIALOG_ROTATION3: 21 rows
    {1601, 3087, 41, 0, 3087, 0, 0, 0, 602, 0x0, nullptr, 0, 0},
    //   IDC_ROTATION3_RADIO_PRINTER; id: rule 1: radio member; type: radio member; setting 602
    {1601, 3088, 41, 0, 3088, 0, 0, 0, 602, 0x0, nullptr, 0, 0},
    //   IDC_ROTATION3_RADIO_EMULATION; id: rule 1: radio member; type: radio member; setting 602
    {1602, 4062, 0, 0, 4062, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_GROUP_PRINT_RESULT; id: rule 5: next free id; type: label
    {1603, 4063, 22, 0, 4063, 0, 0, 0, 194, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_CHOICE_DIRECTION; id: rule 5: next free id; type: two-valued choice; setting 194
    {1604, 4064, 0, 0, 4064, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_STATIC_BORDER; id: rule 5: next free id; type: label
    {1605, 4065, 0, 0, 4065, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_STATIC_PORTRAIT; id: rule 5: next free id; type: label
    {1606, 4066, 0, 0, 4066, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_STATIC_LANDSCAPE; id: rule 5: next free id; type: label
    {1607, 4067, 0, 0, 4067, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_BMP_ILLUSTRATION1; id: rule 5: next free id; type: picture
    {1608, 4068, 0, 0, 4068, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_BMP_ILLUSTRATION2; id: rule 5: next free id; type: picture
    {1609, 4069, 0, 0, 4069, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_GROUP_LAYOUT; id: rule 5: next free id; type: label
    {1610, 4070, 2, 0, 4070, 0, 4072, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_BMP_LAYOUT1; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1611, 4071, 2, 0, 4071, 0, 4072, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_BMP_LAYOUT2; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1612, 4072, 43, 0, 4072, 0, 0, 0, 679, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_CHOICE_LAYOUT; id: rule 5: next free id; type: drop-down list; setting 679
    {1613, 4073, 0, 0, 4073, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_GROUP_BOOKLET; id: rule 5: next free id; type: label
    {1614, 4074, 2, 0, 4074, 0, 4076, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_BMP_BOOKLET1; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1615, 4075, 2, 0, 4075, 0, 4076, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_BMP_BOOKLET2; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1616, 4076, 43, 0, 4076, 0, 0, 0, 680, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_CHOICE_BOOKLET; id: rule 5: next free id; type: drop-down list; setting 680
    {1617, 4077, 21, 0, 4077, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ROTATION3_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1618, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ROTATION3_OK; id: rule 3: dialog button; type: dialog item
    {1619, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ROTATION3_CANCEL; id: rule 3: dialog button; type: dialog item
    {1620, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ROTATION3_HELP; id: rule 3: dialog button; type: dialog item
    // page 4029 QPD_IDD_DIALOG_DISKLIMIT: 3 rows
    {1621, 3110, 63, 0, 3110, 0, 0, 0, 681, 0x0, nullptr, 0, 0},
    //   QPD_IDC_DISKLIMIT_EDIT_DISKLIMIT; id: rule 4: id tied to the name; type: numeric edit; setting 681
    {1622, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_DISKLIMIT_OK; id: rule 3: dialog button; type: dialog item
    {1623, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_DISKLIMIT_CANCEL; id: rule 3: dialog button; type: dialog item
    // page 4030 QPD_IDD_MASTERPRINT2: 35 rows
    {1624, 4078, 0, 0, 4078, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_STATIC_PRESETNAME; id: rule 5: next free id; type: label
    {1625, 3112, 48, 0, 3112, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_CHOICE_PRESETNAME; id: rule 4: id tied to the name; type: owner-drawn drop-down
    {1626, 4079, 61, 0, 4079, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_EDIT_NAME; id: rule 5: next free id; type: text edit
    {1627, 3114, 21, 0, 3114, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_BUTTON_MAINTENANCE; id: rule 4: id tied to the name; type: button
    {1628, 3115, 21, 0, 3115, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_BUTTON_PRESETSAVE; id: rule 4: id tied to the name; type: button
    {1629, 2039, 2, 0, 2039, 0, 0, 0, 0, 0x0, kPreviewExtra, 0, 0},
    //   QPD_IDC_BASIC_STATIC_PREVIEW11; id: rule 4: preview id; type: picture with extra data; extra: tag 8 preview
    {1630, 4080, 0, 0, 4080, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_STATIC; id: rule 5: next free id; type: label
    {1631, 4081, 43, 0, 4081, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_CHOICE_PRNSIDE; id: rule 5: next free id; type: drop-down list
    {1632, 4082, 0, 0, 4082, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_STATIC_CYCLE_SETTING; id: rule 5: next free id; type: label
    {1633, 4083, 43, 0, 4083, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_CHOICE_CYCLE_SETTING; id: rule 5: next free id; type: drop-down list
    {1634, 4084, 43, 0, 4084, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_CHOICE_AUTO_PRINT; id: rule 5: next free id; type: drop-down list
    {1635, 4085, 0, 0, 4085, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_STATIC_BORDER1; id: rule 5: next free id; type: label
    {1636, 4086, 43, 0, 4086, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_CHOICE_JOBSEPARATOR; id: rule 5: next free id; type: drop-down list
    {1637, 4087, 43, 0, 4087, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_CHOICE_SORT; id: rule 5: next free id; type: drop-down list
    {1638, 4088, 0, 0, 4088, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_JOBSEPARATOR_SHOW; id: rule 5: next free id; type: no kind word
    {1639, 4089, 0, 0, 4089, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_SORT_SHOW; id: rule 5: next free id; type: no kind word
    {1640, 4090, 2, 0, 4090, 0, 4086, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_BMP_JOBSEPARATOR; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1641, 4091, 2, 0, 4091, 0, 4087, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_BMP_SORT; id: rule 5: next free id; type: picture with a setting or link; link: the choice it shows
    {1642, 4092, 0, 0, 4092, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_STATIC_BORDER2; id: rule 5: next free id; type: label
    {1643, 4093, 43, 0, 4093, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_CHOICE_SKIPFEED; id: rule 5: next free id; type: drop-down list
    {1644, 4094, 0, 0, 4094, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_STATIC_SKIPFEED; id: rule 5: next free id; type: label
    {1645, 4095, 61, 0, 4095, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_EDIT_SKIPFEED; id: rule 5: next free id; type: text edit
    {1646, 4096, 81, 0, 4096, 0, 4095, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_SPIN_SKIPFEED; id: rule 5: next free id; type: spin; link: the edit of the same name
    {1647, 4097, 43, 0, 4097, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_CHOICE_ECOMODE; id: rule 5: next free id; type: drop-down list
    {1648, 4098, 43, 0, 4098, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_CHOICE_ECOMODE_TYPE; id: rule 5: next free id; type: drop-down list
    {1649, 4099, 0, 0, 4099, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_STATIC_SPEED; id: rule 5: next free id; type: label
    {1650, 4100, 43, 0, 4100, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_CHOICE_SPEED_TYPE; id: rule 5: next free id; type: drop-down list
    {1651, 4101, 43, 0, 4101, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_CHOICE_RESET_PRNPANEL; id: rule 5: next free id; type: drop-down list
    {1652, 4102, 43, 0, 4102, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_CHOICE_ENABLE_SMASTER; id: rule 5: next free id; type: drop-down list
    {1653, 4103, 21, 0, 4103, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1654, 4104, 0, 0, 4104, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_STATIC_BORDER_GROUP_1; id: rule 5: next free id; type: label
    {1655, 4105, 0, 0, 4105, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_STATIC_BORDER_GROUP_2; id: rule 5: next free id; type: label
    {1656, 4106, 0, 0, 4106, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_STATIC_BORDER_GROUP_3; id: rule 5: next free id; type: label
    {1657, 4107, 0, 0, 4107, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_STATIC_BORDER_GROUP_4; id: rule 5: next free id; type: label
    {1658, 4108, 0, 0, 4108, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_MASTERPRINT2_STATIC_BORDER_GROUP_5; id: rule 5: next free id; type: label
    // page 4031 QPD_IDD_DIALOG_LIMITATION: 21 rows
    {1659, 4109, 22, 0, 4109, 0, 0, 0, 10419, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_CHOICE_SOURCETRAY; id: rule 5: next free id; type: two-valued choice; setting 10419
    {1660, 4110, 61, 0, 4110, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_EDIT_SOURCETRAY; id: rule 5: next free id; type: text edit
    {1661, 4111, 22, 0, 4111, 0, 0, 0, 10424, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_CHOICE_PRINT_TYPE; id: rule 5: next free id; type: two-valued choice; setting 10424
    {1662, 4112, 61, 0, 4112, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_EDIT_PRINT_TYPE; id: rule 5: next free id; type: text edit
    {1663, 4113, 22, 0, 4113, 0, 0, 0, 10420, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_CHOICE_MEDIATYPE; id: rule 5: next free id; type: two-valued choice; setting 10420
    {1664, 4114, 61, 0, 4114, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_EDIT_MEDIATYPE; id: rule 5: next free id; type: text edit
    {1665, 4115, 22, 0, 4115, 0, 0, 0, 10425, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_CHOICE_RESOLUTION; id: rule 5: next free id; type: two-valued choice; setting 10425
    {1666, 4116, 43, 0, 4116, 0, 0, 0, 10434, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_CHOICE_COMBO_RESOLUTION; id: rule 5: next free id; type: drop-down list; setting 10434
    {1667, 4117, 22, 0, 4117, 0, 0, 0, 10421, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_CHOICE_NUP; id: rule 5: next free id; type: two-valued choice; setting 10421
    {1668, 4118, 61, 0, 4118, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_EDIT_NUP; id: rule 5: next free id; type: text edit
    {1669, 4119, 22, 0, 4119, 0, 0, 0, 10422, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY; id: rule 5: next free id; type: two-valued choice; setting 10422
    {1670, 4120, 22, 0, 4120, 0, 0, 0, 10423, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_CHOICE_DUPLEX; id: rule 5: next free id; type: two-valued choice; setting 10423
    {1671, 4121, 22, 0, 4121, 0, 0, 0, 10426, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_CHOICE_COLOR; id: rule 5: next free id; type: two-valued choice; setting 10426
    {1672, 4122, 61, 0, 4122, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_EDIT_COLOR; id: rule 5: next free id; type: text edit
    {1673, 4123, 0, 0, 4123, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_GROUP_DRIVER_DEFAULT_SETTING; id: rule 5: next free id; type: label
    {1674, 4124, 22, 0, 4124, 0, 0, 0, 10418, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_CHOICE_DOCUMENT_DEFAULT; id: rule 5: next free id; type: two-valued choice; setting 10418
    {1675, 3157, 21, 0, 3157, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_BUTTON_STATUS; id: rule 4: id tied to the name; type: button
    {1676, 3158, 21, 0, 3158, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_BUTTON_DEFAULT; id: rule 4: id tied to the name; type: button
    {1677, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_LIMITATION_OK; id: rule 3: dialog button; type: dialog item
    {1678, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_LIMITATION_CANCEL; id: rule 3: dialog button; type: dialog item
    {1679, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_LIMITATION_HELP; id: rule 3: dialog button; type: dialog item
    // page 4032 QPD_IDD_DIALOG_LIMITATION_STATUS: 3 rows
    {1680, 4125, 0, 0, 4125, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_STATUS_STATIC_LIST; id: rule 5: next free id; type: label
    {1681, 3164, 0, 0, 3164, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_LIMITATION_STATUS_EDIT_LIST; id: rule 4: id tied to the name; type: label
    {1682, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_LIMITATION_STATUS_OK; id: rule 3: dialog button; type: dialog item
    // page 4033 QPD_IDD_DIALOG_EXTENSIONS: 2 rows
    {1683, 4126, 0, 0, 4126, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EXTENSIONS_BMP_PRINTER; id: rule 5: next free id; type: picture
    {1684, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_EXTENSIONS_OK; id: rule 3: dialog button; type: dialog item
    // page 4034 QPD_IDD_DIALOG_FOLDING: 21 rows
    {1685, 4127, 0, 0, 4127, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FOLDING_STATIC_PAPERSIZE; id: rule 5: next free id; type: label
    {1686, 4128, 0, 0, 4128, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FOLDING_STATIC_PAPERSIZE_OUTPUT; id: rule 5: next free id; type: label
    {1687, 4129, 0, 0, 4129, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FOLDING_GROUP_FOLDING_SETUP; id: rule 5: next free id; type: label
    {1688, 3217, 41, 0, 3217, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FOLDING_RADIO_BINDING; id: rule 1: radio member; type: radio member
    {1688, 3218, 41, 0, 3218, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FOLDING_RADIO_FAN; id: rule 1: radio member; type: radio member
    {1688, 3219, 41, 0, 3219, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FOLDING_RADIO_BINDING_DIN; id: rule 1: radio member; type: radio member
    {1688, 3220, 41, 0, 3220, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FOLDING_RADIO_FAN_Z; id: rule 1: radio member; type: radio member
    {1688, 3221, 41, 0, 3221, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FOLDING_RADIO_WRAP; id: rule 1: radio member; type: radio member
    {1688, 3222, 41, 0, 3222, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FOLDING_RADIO_LONGFAN; id: rule 1: radio member; type: radio member
    {1688, 3224, 41, 0, 3224, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FOLDING_RADIO_CUSTOM; id: rule 1: radio member; type: radio member
    {1688, 3226, 41, 0, 3226, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_FOLDING_RADIO_PROGRAM; id: rule 1: radio member; type: radio member
    {1688, 3228, 41, 0, 3228, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDS_FOLDING_RADIO_FOLD_NONE; id: rule 1: radio member; type: radio member
    {1689, 4130, 0, 0, 4130, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FOLDING_COMMBO_LONGFAN; id: rule 5: next free id; type: no kind word
    {1690, 4131, 0, 0, 4131, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FOLDING_COMMBO_CUSTOM; id: rule 5: next free id; type: no kind word
    {1691, 4132, 0, 0, 4132, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FOLDING_COMMBO_PROGRAM; id: rule 5: next free id; type: no kind word
    {1692, 4133, 43, 0, 4133, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FOLDING_CHOICE_PUNCH; id: rule 5: next free id; type: drop-down list
    {1693, 4134, 43, 0, 4134, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FOLDING_CHOICE_FOLD_CORNER; id: rule 5: next free id; type: drop-down list
    {1694, 4135, 21, 0, 4135, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_FOLDING_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1695, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_FOLDING_OK; id: rule 3: dialog button; type: dialog item
    {1696, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_FOLDING_CANCEL; id: rule 3: dialog button; type: dialog item
    {1697, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_FOLDING_HELP; id: rule 3: dialog button; type: dialog item
    // page 1065 QPD_IDD_DIALOG_HIDDEN_FUNC: 3 rows
    {1698, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_HIDDEN_FUNC_OK; id: rule 3: dialog button; type: dialog item
    {1699, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_HIDDEN_FUNC_CANCEL; id: rule 3: dialog button; type: dialog item
    {1700, 4136, 49, 0, 4136, 0, 0, 0, 1558, 0x0, kCheckListExtra, 0, 0},
    //   QPD_IDC_HIDDEN_FUNC; id: rule 5: next free id; type: check list; setting 1558; extra: check list from 349
    // page 1032 QPD_IDD_DIALOG_SAVE_PRESET: 7 rows
    {1701, 4137, 0, 0, 4137, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SAVE_PRESET_STATIC_PRESETNAME; id: rule 5: next free id; type: label
    {1702, 2452, 61, 0, 2452, 0, 0, 0, 1551, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SAVE_PRESET_EDIT_PRESETNAME; id: rule 4: id tied to the name; type: text edit; setting 1551
    {1703, 4138, 0, 0, 4138, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SAVE_PRESET_STATIC_PRESETHELP; id: rule 5: next free id; type: label
    {1704, 2453, 61, 0, 2453, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SAVE_PRESET_EDIT_HELP; id: rule 4: id tied to the name; type: text edit
    {1705, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_SAVE_PRESET_OK; id: rule 3: dialog button; type: dialog item
    {1706, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_SAVE_PRESET_CANCEL; id: rule 3: dialog button; type: dialog item
    {1707, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_SAVE_PRESET_HELP; id: rule 3: dialog button; type: dialog item
    // page 1033 QPD_IDD_DIALOG_SAVE_USER: 8 rows
    {1708, 4139, 0, 0, 4139, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SAVE_USER_STATIC_NAME; id: rule 5: next free id; type: label
    {1709, 2455, 61, 0, 2455, 0, 0, 0, 927, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SAVE_USER_EDIT_NAME; id: rule 4: id tied to the name; type: text edit; setting 927
    {1710, 4140, 0, 0, 4140, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SAVE_USER_STATIC_ICON; id: rule 5: next free id; type: label
    {1711, 2457, 47, 0, 2457, 0, 0, 0, 928, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SAVE_USER_CHOICE_USER_TYPE; id: rule 4: id tied to the name; type: owner-drawn image list; setting 928
    {1712, 4141, 0, 0, 4141, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_SAVE_USER_STATIC_POSITION_HELP; id: rule 5: next free id; type: label
    {1713, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_SAVE_USER_OK; id: rule 3: dialog button; type: dialog item
    {1714, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_SAVE_USER_CANCEL; id: rule 3: dialog button; type: dialog item
    {1715, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_SAVE_USER_HELP; id: rule 3: dialog button; type: dialog item
    // page 1025 QPD_IDD_DIALOG_VERSION: 13 rows
    {1716, 4142, 0, 0, 4142, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_VERSION_STATIC_DRIVER_NAME; id: rule 5: next free id; type: label
    {1717, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_VERSION_OK; id: rule 3: dialog button; type: dialog item
    {1718, 2361, 0, 0, 2361, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_VERSION_STATIC_DRIVER_VERSION; id: rule 4: id tied to the name; type: label
    {1719, 4143, 61, 0, 4143, 0, 0, 0, 1250, 0x0, nullptr, 0, 0},
    //   QPD_IDC_VERSION_EDIT_DRIVER_VERSION; id: rule 5: next free id; type: text edit; setting 1250
    {1720, 4144, 0, 0, 4144, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_VERSION_STATIC_COPYRIGHT_OEM; id: rule 5: next free id; type: label
    {1721, 4145, 0, 0, 4145, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_VERSION_STATIC_COPYRIGHT_MS; id: rule 5: next free id; type: label
    {1722, 4146, 0, 0, 4146, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_VERSION_STATIC_COPYRIGHT_TARVO; id: rule 5: next free id; type: label
    {1723, 4147, 0, 0, 4147, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_VERSION_STATIC_USERCODE; id: rule 5: next free id; type: label
    {1724, 4148, 61, 0, 4148, 0, 0, 0, 203, 0x0, nullptr, 0, 0},
    //   QPD_IDC_VERSION_EDIT_USERCODE; id: rule 5: next free id; type: text edit; setting 203
    {1725, 4149, 0, 0, 4149, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_VERSION_STATIC_SYSTEM; id: rule 5: next free id; type: label
    {1726, 4150, 0, 0, 4150, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_VERSION_STATIC_KORV; id: rule 5: next free id; type: label
    {1727, 4151, 61, 0, 4151, 0, 0, 0, 10271, 0x0, nullptr, 0, 0},
    //   QPD_IDC_VERSION_EDIT_SYSTEM; id: rule 5: next free id; type: text edit; setting 10271
    {1728, 4152, 61, 0, 4152, 0, 0, 0, 10272, 0x0, nullptr, 0, 0},
    //   QPD_IDC_VERSION_EDIT_KORV; id: rule 5: next free id; type: text edit; setting 10272
    // page 1026 QPD_IDD_DIALOG_USERCODE_CHANGE: 3 rows
    {1729, 4153, 0, 0, 4153, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USERCODE_CHANGE_STATIC_CONFIRMATION; id: rule 5: next free id; type: label
    {1730, 6, 0, 0, 6, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_USERCODE_CHANGE_YES; id: rule 3: dialog button; type: dialog item
    {1731, 7, 0, 0, 7, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_USERCODE_CHANGE_NO; id: rule 3: dialog button; type: dialog item
    // page 1027 QPD_IDD_DIALOG_USERCODE_INPUT: 6 rows
    {1732, 4154, 0, 0, 4154, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USERCODE_INPUT_STATIC_INPUT; id: rule 5: next free id; type: label
    {1733, 4155, 0, 0, 4155, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USERCODE_INPUT_STATIC_USERCODE; id: rule 5: next free id; type: label
    {1734, 4156, 61, 0, 4156, 0, 0, 0, 10003, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USERCODE_INPUT_EDIT_USERCODE; id: rule 5: next free id; type: text edit; setting 10003
    {1735, 4157, 0, 0, 4157, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USERCODE_INPUT_STATIC_MAX; id: rule 5: next free id; type: label
    {1736, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_USERCODE_INPUT_OK; id: rule 3: dialog button; type: dialog item
    {1737, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_USERCODE_INPUT_CANCEL; id: rule 3: dialog button; type: dialog item
    // page 1028 QPD_IDD_DIALOG_USERCODE_CONFIRMATION: 5 rows
    {1738, 4158, 0, 0, 4158, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USERCODE_CONFIRMATION_STATIC_USERCODE; id: rule 5: next free id; type: label
    {1739, 4159, 61, 0, 4159, 0, 0, 0, 10003, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USERCODE_CONFIRMATION_USERCODE; id: rule 5: next free id; type: no kind word, text setting; setting 10003
    {1740, 4160, 0, 0, 4160, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USERCODE_CONFIRMATION_STATIC_CONFIRMATION; id: rule 5: next free id; type: label
    {1741, 6, 0, 0, 6, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_USERCODE_CONFIRMATION_YES; id: rule 3: dialog button; type: dialog item
    {1742, 7, 0, 0, 7, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_USERCODE_CONFIRMATION_NO; id: rule 3: dialog button; type: dialog item
    // page 4005 QPD_IDD_DIALOG_PASSWORD_INPUT: 5 rows
    {1743, 4161, 0, 0, 4161, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PASSWORD_INPUT_STATIC_INPUT; id: rule 5: next free id; type: label
    {1744, 4162, 0, 0, 4162, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PASSWORD_INPUT_STATIC_INPUT2; id: rule 5: next free id; type: label
    {1745, 2527, 61, 0, 2527, 0, 0, 0, 1555, 0x0, nullptr, 0, 0},
    //   QPD_IDC_PASSWORD_INPUT_EDIT_PASSWORD; id: rule 4: id tied to the name; type: text edit; setting 1555
    {1746, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_PASSWORD_INPUT_OK; id: rule 3: dialog button; type: dialog item
    {1747, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_PASSWORD_INPUT_CANCEL; id: rule 3: dialog button; type: dialog item
    // page 4006 QPD_IDD_DLG_STATUS: 1 rows
    {1748, 5005, 0, 0, 5005, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_STATUS_MESSAGE; id: rule 4: id tied to the name; type: no kind word
    // page 4001 QPD_FILEOPEN: 12 rows
    {1749, 1090, 0, 0, 1090, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_1090; id: rule 2: dialog item of 4001; type: dialog item
    {1750, 1152, 0, 0, 1152, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_1152; id: rule 2: dialog item of 4001; type: dialog item
    {1751, 1120, 0, 0, 1120, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_1120; id: rule 2: dialog item of 4001; type: dialog item
    {1752, 1088, 0, 0, 1088, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_1088; id: rule 2: dialog item of 4001; type: dialog item
    {1753, 1121, 0, 0, 1121, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_1121; id: rule 2: dialog item of 4001; type: dialog item
    {1754, 1089, 0, 0, 1089, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_1089; id: rule 2: dialog item of 4001; type: dialog item
    {1755, 1136, 0, 0, 1136, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_1136; id: rule 2: dialog item of 4001; type: dialog item
    {1756, 1091, 0, 0, 1091, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_1091; id: rule 2: dialog item of 4001; type: dialog item
    {1757, 1137, 0, 0, 1137, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_1137; id: rule 2: dialog item of 4001; type: dialog item
    {1758, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_FILEOPEN_OK; id: rule 3: dialog button; type: dialog item
    {1759, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_FILEOPEN_CANCEL; id: rule 3: dialog button; type: dialog item
    {1760, 1037, 0, 0, 1037, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_1037; id: rule 2: dialog item of 4001; type: dialog item
    // page 4002 QPD_QSTOPENSAVE: 15 rows
    {1761, 1090, 0, 0, 1090, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10902; id: rule 2: dialog item of 4002; type: dialog item
    {1762, 1152, 0, 0, 1152, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11522; id: rule 2: dialog item of 4002; type: dialog item
    {1763, 1120, 0, 0, 1120, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11202; id: rule 2: dialog item of 4002; type: dialog item
    {1764, 1088, 0, 0, 1088, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10882; id: rule 2: dialog item of 4002; type: dialog item
    {1765, 1121, 0, 0, 1121, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11212; id: rule 2: dialog item of 4002; type: dialog item
    {1766, 1089, 0, 0, 1089, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10892; id: rule 2: dialog item of 4002; type: dialog item
    {1767, 1136, 0, 0, 1136, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11362; id: rule 2: dialog item of 4002; type: dialog item
    {1768, 1091, 0, 0, 1091, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10912; id: rule 2: dialog item of 4002; type: dialog item
    {1769, 1137, 0, 0, 1137, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11372; id: rule 2: dialog item of 4002; type: dialog item
    {1770, 5001, 0, 0, 5001, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BUTTON_NEW; id: rule 4: id tied to the name; type: no kind word
    {1771, 5002, 0, 0, 5002, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BUTTON_READ; id: rule 4: id tied to the name; type: no kind word
    {1772, 5003, 0, 0, 5003, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BUTTON_DEL; id: rule 4: id tied to the name; type: no kind word
    {1773, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_QSTOPENSAVE_OK; id: rule 3: dialog button; type: dialog item
    {1774, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_QSTOPENSAVE_CANCEL; id: rule 3: dialog button; type: dialog item
    {1775, 1037, 0, 0, 1037, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10372; id: rule 2: dialog item of 4002; type: dialog item
    // page 4003 QPD_FILEREFER: 12 rows
    {1776, 1090, 0, 0, 1090, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10903; id: rule 2: dialog item of 4003; type: dialog item
    {1777, 1152, 0, 0, 1152, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11523; id: rule 2: dialog item of 4003; type: dialog item
    {1778, 1120, 0, 0, 1120, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11203; id: rule 2: dialog item of 4003; type: dialog item
    {1779, 1088, 0, 0, 1088, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10883; id: rule 2: dialog item of 4003; type: dialog item
    {1780, 1121, 0, 0, 1121, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11213; id: rule 2: dialog item of 4003; type: dialog item
    {1781, 1089, 0, 0, 1089, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10893; id: rule 2: dialog item of 4003; type: dialog item
    {1782, 1136, 0, 0, 1136, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11363; id: rule 2: dialog item of 4003; type: dialog item
    {1783, 1091, 0, 0, 1091, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10913; id: rule 2: dialog item of 4003; type: dialog item
    {1784, 1137, 0, 0, 1137, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11373; id: rule 2: dialog item of 4003; type: dialog item
    {1785, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_FILEREFER_OK; id: rule 3: dialog button; type: dialog item
    {1786, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_FILEREFER_CANCEL; id: rule 3: dialog button; type: dialog item
    {1787, 1037, 0, 0, 1037, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10373; id: rule 2: dialog item of 4003; type: dialog item
    // page 4007 QPD_QPYSAVE: 13 rows
    {1788, 1090, 0, 0, 1090, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10904; id: rule 2: dialog item of 4007; type: dialog item
    {1789, 1152, 0, 0, 1152, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11524; id: rule 2: dialog item of 4007; type: dialog item
    {1790, 1120, 0, 0, 1120, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11204; id: rule 2: dialog item of 4007; type: dialog item
    {1791, 1088, 0, 0, 1088, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10884; id: rule 2: dialog item of 4007; type: dialog item
    {1792, 1121, 0, 0, 1121, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11214; id: rule 2: dialog item of 4007; type: dialog item
    {1793, 1089, 0, 0, 1089, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10894; id: rule 2: dialog item of 4007; type: dialog item
    {1794, 1136, 0, 0, 1136, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11364; id: rule 2: dialog item of 4007; type: dialog item
    {1795, 1091, 0, 0, 1091, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10914; id: rule 2: dialog item of 4007; type: dialog item
    {1796, 1137, 0, 0, 1137, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11374; id: rule 2: dialog item of 4007; type: dialog item
    {1797, 5003, 0, 0, 5003, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_BUTTON_DEL2; id: rule 4: id tied to the name; type: no kind word
    {1798, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_QPYSAVE_OK; id: rule 3: dialog button; type: dialog item
    {1799, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_QPYSAVE_CANCEL; id: rule 3: dialog button; type: dialog item
    {1800, 1037, 0, 0, 1037, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10374; id: rule 2: dialog item of 4007; type: dialog item
    // page 4008 QPD_QPYREFER: 12 rows
    {1801, 1090, 0, 0, 1090, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10905; id: rule 2: dialog item of 4008; type: dialog item
    {1802, 1152, 0, 0, 1152, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11525; id: rule 2: dialog item of 4008; type: dialog item
    {1803, 1120, 0, 0, 1120, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11205; id: rule 2: dialog item of 4008; type: dialog item
    {1804, 1088, 0, 0, 1088, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10885; id: rule 2: dialog item of 4008; type: dialog item
    {1805, 1121, 0, 0, 1121, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11215; id: rule 2: dialog item of 4008; type: dialog item
    {1806, 1089, 0, 0, 1089, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10895; id: rule 2: dialog item of 4008; type: dialog item
    {1807, 1136, 0, 0, 1136, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11365; id: rule 2: dialog item of 4008; type: dialog item
    {1808, 1091, 0, 0, 1091, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10915; id: rule 2: dialog item of 4008; type: dialog item
    {1809, 1137, 0, 0, 1137, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11375; id: rule 2: dialog item of 4008; type: dialog item
    {1810, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_QPYREFER_OK; id: rule 3: dialog button; type: dialog item
    {1811, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_QPYREFER_CANCEL; id: rule 3: dialog button; type: dialog item
    {1812, 1037, 0, 0, 1037, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10375; id: rule 2: dialog item of 4008; type: dialog item
    // page 4009 QPD_FILESAVE: 12 rows
    {1813, 1090, 0, 0, 1090, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10906; id: rule 2: dialog item of 4009; type: dialog item
    {1814, 1152, 0, 0, 1152, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11526; id: rule 2: dialog item of 4009; type: dialog item
    {1815, 1120, 0, 0, 1120, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11206; id: rule 2: dialog item of 4009; type: dialog item
    {1816, 1088, 0, 0, 1088, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10886; id: rule 2: dialog item of 4009; type: dialog item
    {1817, 1121, 0, 0, 1121, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11216; id: rule 2: dialog item of 4009; type: dialog item
    {1818, 1089, 0, 0, 1089, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10896; id: rule 2: dialog item of 4009; type: dialog item
    {1819, 1136, 0, 0, 1136, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11366; id: rule 2: dialog item of 4009; type: dialog item
    {1820, 1091, 0, 0, 1091, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10916; id: rule 2: dialog item of 4009; type: dialog item
    {1821, 1137, 0, 0, 1137, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_11376; id: rule 2: dialog item of 4009; type: dialog item
    {1822, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_FILESAVE_OK; id: rule 3: dialog button; type: dialog item
    {1823, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_FILESAVE_CANCEL; id: rule 3: dialog button; type: dialog item
    {1824, 1037, 0, 0, 1037, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_ITEM_10376; id: rule 2: dialog item of 4009; type: dialog item
    // page 4010 QPD_IDD_DIALOG_USER_ICMMODE: 17 rows
    {1825, 2633, 41, 0, 2633, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_ALL; id: rule 1: radio member; type: radio member
    {1825, 2634, 41, 0, 2634, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_OBJECT; id: rule 1: radio member; type: radio member
    {1826, 2635, 41, 0, 2635, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_TEXT; id: rule 1: radio member; type: radio member
    {1826, 2636, 41, 0, 2636, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_LINE; id: rule 1: radio member; type: radio member
    {1826, 2637, 41, 0, 2637, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   IDC_USER_QUALITY_RADIO_PHOTO; id: rule 1: radio member; type: radio member
    {1827, 4163, 0, 0, 4163, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_STATIC_ICMMODE2; id: rule 5: next free id; type: label
    {1828, 4164, 43, 0, 4164, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_ICMMODE2; id: rule 5: next free id; type: drop-down list
    {1829, 4165, 21, 0, 4165, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_BUTTON_ICMMODE_ADD; id: rule 5: next free id; type: button
    {1830, 4166, 21, 0, 4166, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_BUTTON_ICMMODE_DELL; id: rule 5: next free id; type: button
    {1831, 4167, 21, 0, 4167, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_EDIT_BUTTON_ICMMODE_MOD; id: rule 5: next free id; type: button
    {1832, 4168, 43, 0, 4168, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_PRINTERSIDE; id: rule 5: next free id; type: drop-down list
    {1833, 4169, 43, 0, 4169, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM2; id: rule 5: next free id; type: drop-down list
    {1834, 4170, 0, 0, 4170, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ICM_STATIC_TYPE2; id: rule 5: next free id; type: label
    {1835, 4171, 43, 0, 4171, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ICM_CHOICE_TYPE2; id: rule 5: next free id; type: drop-down list
    {1836, 4172, 0, 0, 4172, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ICM_STATIC_INTENT2; id: rule 5: next free id; type: label
    {1837, 4173, 43, 0, 4173, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ICM_CHOICE_INTENT2; id: rule 5: next free id; type: drop-down list
    {1838, 4174, 0, 0, 4174, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_USER_QUALITY_ICMMODE_DEFAULT; id: rule 5: next free id; type: no kind word
    // page 4011 QPD_IDD_CMMADDPROFILE: 8 rows
    {1839, 4175, 0, 0, 4175, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CMM_STATIC_NAME; id: rule 5: next free id; type: label
    {1840, 2823, 61, 0, 2823, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CMM_EDIT_NAME; id: rule 4: id tied to the name; type: text edit
    {1841, 4176, 0, 0, 4176, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CMM_STATIC_FILE; id: rule 5: next free id; type: label
    {1842, 2825, 61, 0, 2825, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CMM_EDIT_FILE; id: rule 4: id tied to the name; type: text edit
    {1843, 2826, 21, 0, 2826, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CMM_BUTTON_REFERENCE; id: rule 4: id tied to the name; type: button
    {1844, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_CMMADDPROFILE_OK; id: rule 3: dialog button; type: dialog item
    {1845, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_CMMADDPROFILE_CANCEL; id: rule 3: dialog button; type: dialog item
    {1846, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_CMMADDPROFILE_HELP; id: rule 3: dialog button; type: dialog item
    // page 4012 QPD_IDD_CMMMODPROFILE: 8 rows
    {1847, 4177, 0, 0, 4177, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CMM_STATIC_NAME2; id: rule 5: next free id; type: label
    {1848, 4178, 61, 0, 4178, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CMM_EDIT_NAME2; id: rule 5: next free id; type: text edit
    {1849, 4179, 0, 0, 4179, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CMM_STATIC_FILE2; id: rule 5: next free id; type: label
    {1850, 4180, 61, 0, 4180, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CMM_EDIT_FILE2; id: rule 5: next free id; type: text edit
    {1851, 4181, 21, 0, 4181, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_CMM_BUTTON_REFERENCE2; id: rule 5: next free id; type: button
    {1852, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_CMMMODPROFILE_OK; id: rule 3: dialog button; type: dialog item
    {1853, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_CMMMODPROFILE_CANCEL; id: rule 3: dialog button; type: dialog item
    {1854, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_CMMMODPROFILE_HELP; id: rule 3: dialog button; type: dialog item
    // page 4013 QPD_IDD_DIALOG_ORIENTATION: 11 rows
    {1855, 4182, 0, 0, 4182, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ORIENTATION_GROUP_ORIENTATION; id: rule 5: next free id; type: label
    {1856, 4183, 22, 0, 4183, 0, 0, 0, 386, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ORIENTATION_CHOICE_ORIENTATION; id: rule 5: next free id; type: two-valued choice; setting 386
    {1857, 4184, 43, 0, 4184, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ORIENTATION_CHOICE_ORIENTATION_MULTI; id: rule 5: next free id; type: drop-down list
    {1858, 4185, 2, 0, 4185, 0, 1860, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ORIENTATION_BMP_PORTLAIT; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1859, 4186, 2, 0, 4186, 0, 1860, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ORIENTATION_BMP_LANDSCAPE; id: rule 5: next free id; type: picture with a setting or link; link: the radio group it shows
    {1860, 2840, 41, 0, 2840, 0, 0, 0, 403, 0x0, nullptr, 0, 0},
    //   IDC_ORIENTATION_RADIO_PORTRAIT; id: rule 1: radio member; type: radio member; setting 403
    {1860, 2841, 41, 0, 2841, 0, 0, 0, 403, 0x0, nullptr, 0, 0},
    //   IDC_ORIENTATION_RADIO_LANDSCAPE; id: rule 1: radio member; type: radio member; setting 403
    {1861, 4187, 21, 0, 4187, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDC_ORIENTATION_BUTTON_DEFAULT; id: rule 5: next free id; type: button
    {1862, 1, 0, 0, 1, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ORIENTATION_OK; id: rule 3: dialog button; type: dialog item
    {1863, 2, 0, 0, 2, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ORIENTATION_CANCEL; id: rule 3: dialog button; type: dialog item
    {1864, 9, 0, 0, 9, 0, 0, 0, 0, 0x0, nullptr, 0, 0},
    //   QPD_IDD_DIALOG_ORIENTATION_HELP; id: rule 3: dialog button; type: dialog item
};

// Where the rows' values come from: indexes into the texts, for the dialog item id, the type,
// the link and the extra data.
constexpr const char *kSourceTexts[52] = {
    "",
    "rule 4: id tied to the name",
    "preset icon list",
    "preset list drives the preview",
    "rule 5: next free id",
    "label",
    "button",
    "drop-down list",
    "numeric edit",
    "rule 1: radio member",
    "radio member",
    "picture with a setting or link",
    "the radio group it shows",
    "spin",
    "the edit of the same name",
    "owner-drawn drop-down",
    "text edit",
    "the choice it shows",
    "picture",
    "rule 4: preview id",
    "picture with extra data",
    "tag 8 preview",
    "rule 4: the control of its setting",
    "two-valued choice",
    "tray picture",
    "label with a setting",
    "owner-drawn image list",
    "check box",
    "no kind word",
    "rule 3: dialog button",
    "dialog item",
    "icon list",
    "list",
    "tag 1 sample",
    "colour-adjustment bar",
    "tag 3, image 6162",
    "tag 3, image 6163",
    "tag 5, delta -1",
    "tag 5, delta +1",
    "scroll bar",
    "tag 3",
    "no kind word, text setting",
    "rule 2: dialog item of 4015",
    "tag 3, fine steps",
    "check list",
    "check list from 349",
    "rule 2: dialog item of 4001",
    "rule 2: dialog item of 4002",
    "rule 2: dialog item of 4003",
    "rule 2: dialog item of 4007",
    "rule 2: dialog item of 4008",
    "rule 2: dialog item of 4009",
};
constexpr ControlRowSource kControlRowSources[1397] = {
    {1, 2, 3, 0}, {4, 5, 0, 0}, {1, 6, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0},
    {4, 7, 0, 0}, {4, 6, 0, 0}, {1, 6, 0, 0}, {4, 6, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 8, 0, 0},
    {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 11, 12, 0}, {4, 5, 0, 0}, {4, 8, 0, 0},
    {4, 13, 14, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 6, 0, 0}, {1, 6, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0},
    {4, 8, 0, 0}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {1, 6, 0, 0}, {4, 11, 17, 0}, {4, 11, 17, 0},
    {4, 11, 17, 0}, {4, 18, 0, 0}, {1, 15, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0}, {19, 20, 0, 21}, {4, 5, 0, 0}, {1, 15, 0, 0},
    {4, 6, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 11, 17, 0}, {4, 5, 0, 0}, {22, 15, 0, 0}, {4, 11, 17, 0}, {4, 11, 17, 0},
    {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 13, 14, 0}, {4, 5, 0, 0}, {22, 15, 0, 0}, {4, 11, 17, 0}, {4, 23, 0, 0}, {4, 7, 0, 0},
    {4, 11, 0, 0}, {4, 18, 0, 0}, {4, 6, 0, 0}, {4, 23, 0, 0}, {4, 6, 0, 0}, {4, 23, 0, 0}, {4, 6, 0, 0}, {4, 6, 0, 0},
    {4, 5, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 5, 0, 0}, {4, 11, 12, 0}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 13, 14, 0},
    {4, 23, 0, 0}, {4, 5, 0, 0}, {22, 15, 0, 0}, {4, 5, 0, 0}, {22, 15, 0, 0}, {4, 5, 0, 0}, {22, 15, 0, 0}, {4, 6, 0, 0},
    {1, 24, 0, 0}, {1, 24, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 8, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0},
    {1, 15, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0}, {19, 20, 0, 21}, {1, 6, 0, 0}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 5, 0, 0},
    {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 23, 0, 0}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 5, 0, 0}, {4, 8, 0, 0},
    {4, 6, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 18, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 23, 0, 0}, {4, 7, 0, 0},
    {4, 25, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {1, 26, 0, 0}, {4, 7, 0, 0}, {4, 23, 0, 0}, {4, 25, 0, 0}, {1, 26, 0, 0},
    {4, 7, 0, 0}, {1, 27, 0, 0}, {1, 15, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0},
    {1, 11, 17, 0}, {1, 23, 0, 0}, {1, 6, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0},
    {19, 20, 0, 21}, {1, 6, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 23, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0},
    {4, 16, 0, 0}, {4, 13, 14, 0}, {4, 23, 0, 0}, {4, 25, 0, 0}, {1, 26, 0, 0}, {4, 7, 0, 0}, {4, 23, 0, 0}, {4, 25, 0, 0},
    {1, 26, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {1, 26, 0, 0}, {4, 5, 0, 0}, {4, 23, 0, 0}, {4, 7, 0, 0},
    {4, 6, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 28, 0, 0}, {1, 15, 0, 0}, {4, 16, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0},
    {19, 20, 0, 21}, {22, 23, 0, 0}, {4, 6, 0, 0}, {4, 23, 0, 0}, {4, 6, 0, 0}, {4, 23, 0, 0}, {4, 6, 0, 0}, {1, 23, 0, 0},
    {4, 6, 0, 0}, {22, 23, 0, 0}, {4, 6, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0},
    {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 18, 0, 0}, {4, 6, 0, 0}, {1, 15, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0},
    {19, 20, 0, 21}, {4, 6, 0, 0}, {4, 7, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 7, 0, 0},
    {4, 7, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 6, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 16, 0, 0},
    {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 11, 17, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 18, 0, 0},
    {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0},
    {4, 5, 0, 0}, {4, 11, 12, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 28, 0, 0},
    {4, 28, 0, 0}, {4, 5, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0},
    {4, 7, 0, 0}, {1, 23, 0, 0}, {1, 6, 0, 0}, {4, 6, 0, 0}, {4, 11, 12, 0}, {1, 15, 0, 0}, {4, 6, 0, 0}, {4, 7, 0, 0},
    {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 23, 0, 0}, {1, 6, 0, 0}, {4, 6, 0, 0}, {4, 6, 0, 0}, {4, 6, 0, 0},
    {4, 6, 0, 0}, {4, 6, 0, 0}, {4, 6, 0, 0}, {4, 6, 0, 0}, {4, 11, 17, 0}, {1, 7, 0, 0}, {4, 6, 0, 0}, {4, 6, 0, 0},
    {1, 5, 0, 0}, {4, 18, 0, 0}, {4, 18, 0, 0}, {4, 6, 0, 0}, {1, 6, 0, 0}, {29, 30, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0},
    {4, 6, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0},
    {1, 5, 0, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {29, 30, 0, 0}, {1, 6, 0, 0}, {4, 5, 0, 0},
    {1, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {4, 16, 0, 0},
    {4, 5, 0, 0}, {4, 18, 0, 0}, {4, 18, 0, 0}, {4, 6, 0, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0},
    {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 7, 0, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 5, 0, 0},
    {1, 15, 0, 0}, {4, 5, 0, 0}, {4, 11, 12, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 11, 12, 0},
    {1, 6, 0, 0}, {29, 30, 0, 0}, {4, 6, 0, 0}, {1, 7, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 28, 0, 0}, {1, 15, 0, 0},
    {4, 5, 0, 0}, {1, 15, 0, 0}, {1, 6, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 18, 0, 0}, {4, 5, 0, 0},
    {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0},
    {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0},
    {4, 16, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 6, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0},
    {4, 16, 0, 0}, {4, 6, 0, 0}, {1, 31, 0, 0}, {4, 5, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0}, {4, 5, 0, 0},
    {1, 16, 0, 0}, {1, 6, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0}, {1, 5, 0, 0}, {1, 16, 0, 0},
    {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 18, 0, 0}, {4, 18, 0, 0}, {4, 7, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0},
    {4, 5, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {9, 10, 0, 0},
    {9, 10, 0, 0}, {9, 10, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 6, 0, 0},
    {29, 30, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 7, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0},
    {4, 23, 0, 0}, {4, 23, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0}, {4, 23, 0, 0}, {4, 5, 0, 0},
    {1, 15, 0, 0}, {4, 5, 0, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 11, 12, 0},
    {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 5, 0, 0}, {1, 8, 0, 0},
    {1, 13, 14, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 8, 0, 0}, {1, 13, 14, 0}, {4, 5, 0, 0}, {1, 6, 0, 0}, {4, 5, 0, 0},
    {1, 15, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {1, 8, 0, 0},
    {1, 13, 14, 0}, {4, 8, 0, 0}, {4, 13, 14, 0}, {1, 8, 0, 0}, {1, 13, 14, 0}, {4, 8, 0, 0}, {4, 13, 14, 0}, {4, 5, 0, 0},
    {4, 18, 0, 0}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 13, 14, 0}, {4, 18, 0, 0}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 13, 14, 0},
    {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 18, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {4, 5, 0, 0},
    {1, 16, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 6, 0, 0}, {1, 16, 0, 0},
    {1, 16, 0, 0}, {1, 16, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0},
    {4, 7, 0, 0}, {1, 16, 0, 0}, {1, 16, 0, 0}, {1, 16, 0, 0}, {1, 16, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {4, 5, 0, 0},
    {1, 32, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 15, 0, 0},
    {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 5, 0, 0},
    {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {1, 15, 0, 0},
    {4, 23, 0, 0}, {4, 7, 0, 0}, {4, 23, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0},
    {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 6, 0, 0}, {4, 7, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0},
    {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {1, 20, 0, 33}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 34, 14, 35}, {4, 5, 0, 0},
    {4, 8, 0, 0}, {4, 34, 14, 35}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 34, 14, 35}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 34, 14, 36},
    {4, 16, 0, 0}, {4, 34, 14, 36}, {4, 16, 0, 0}, {4, 34, 14, 36}, {1, 6, 0, 37}, {1, 6, 0, 38}, {4, 6, 0, 0}, {9, 10, 0, 0},
    {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {1, 28, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0},
    {4, 6, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 6, 0, 0}, {4, 5, 0, 0},
    {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 23, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 23, 0, 0},
    {4, 6, 0, 0}, {4, 23, 0, 0}, {4, 7, 0, 0}, {19, 20, 0, 21}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0},
    {4, 7, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0},
    {1, 15, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0},
    {4, 8, 0, 0}, {4, 39, 14, 40}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 39, 14, 40}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 39, 14, 40},
    {29, 30, 0, 0}, {29, 30, 0, 0}, {1, 6, 0, 0}, {29, 30, 0, 0}, {19, 20, 0, 21}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 23, 0, 0},
    {4, 23, 0, 0}, {4, 7, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0},
    {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 39, 14, 40}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0}, {4, 6, 0, 0},
    {4, 5, 0, 0}, {4, 5, 0, 0}, {19, 20, 0, 21}, {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 39, 14, 40},
    {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 23, 0, 0}, {4, 5, 0, 0},
    {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 23, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0},
    {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 11, 17, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0},
    {4, 18, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 13, 14, 0}, {4, 5, 0, 0},
    {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 13, 14, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 18, 0, 0}, {4, 6, 0, 0}, {4, 5, 0, 0},
    {4, 8, 0, 0}, {4, 13, 14, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 13, 14, 0}, {4, 5, 0, 0}, {4, 5, 0, 0},
    {4, 18, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 13, 14, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 13, 14, 0},
    {4, 5, 0, 0}, {1, 6, 0, 0}, {4, 5, 0, 0}, {29, 30, 0, 0}, {4, 18, 0, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 5, 0, 0},
    {4, 5, 0, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {29, 30, 0, 0},
    {29, 30, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0}, {4, 11, 12, 0}, {4, 11, 17, 0}, {4, 25, 0, 0}, {4, 25, 0, 0}, {4, 25, 0, 0},
    {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 25, 0, 0}, {4, 18, 0, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 25, 0, 0}, {4, 25, 0, 0},
    {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0},
    {4, 6, 0, 0}, {29, 30, 0, 0}, {4, 11, 12, 0}, {4, 11, 17, 0}, {4, 25, 0, 0}, {4, 25, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0},
    {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0},
    {4, 6, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0},
    {4, 5, 0, 0}, {4, 28, 0, 0}, {4, 6, 0, 0}, {4, 6, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 6, 0, 0},
    {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {19, 20, 0, 21}, {4, 23, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0},
    {4, 5, 0, 0}, {1, 16, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0},
    {4, 16, 0, 0}, {4, 5, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0},
    {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {4, 8, 0, 0},
    {4, 13, 14, 0}, {4, 8, 0, 0}, {4, 13, 14, 0}, {4, 8, 0, 0}, {4, 13, 14, 0}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 13, 14, 0},
    {4, 8, 0, 0}, {4, 13, 14, 0}, {4, 8, 0, 0}, {4, 13, 14, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 6, 0, 0}, {4, 5, 0, 0},
    {1, 15, 0, 0}, {4, 5, 0, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 11, 12, 0},
    {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 6, 0, 0}, {4, 6, 0, 0},
    {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 18, 0, 0}, {4, 11, 12, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 25, 0, 0},
    {4, 25, 0, 0}, {4, 11, 17, 0}, {4, 5, 0, 0}, {4, 25, 0, 0}, {4, 25, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0},
    {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 23, 0, 0}, {4, 6, 0, 0},
    {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 41, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0},
    {1, 15, 0, 0}, {4, 11, 17, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {1, 25, 0, 0}, {4, 25, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0},
    {4, 11, 17, 0}, {4, 5, 0, 0}, {4, 25, 0, 0}, {4, 25, 0, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {1, 6, 0, 0}, {4, 5, 0, 0},
    {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 11, 17, 0},
    {1, 6, 0, 0}, {1, 6, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 18, 0, 0},
    {4, 18, 0, 0}, {4, 11, 12, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 25, 0, 0}, {4, 25, 0, 0}, {4, 11, 17, 0}, {4, 5, 0, 0},
    {4, 25, 0, 0}, {4, 25, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {9, 10, 0, 0},
    {9, 10, 0, 0}, {4, 23, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {42, 30, 0, 0}, {42, 30, 0, 0},
    {1, 7, 0, 0}, {42, 30, 0, 0}, {42, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {42, 30, 0, 0}, {1, 6, 0, 0}, {42, 30, 0, 0},
    {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 16, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0}, {19, 20, 0, 21}, {4, 7, 0, 0}, {4, 7, 0, 0},
    {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 13, 14, 0}, {4, 7, 0, 0},
    {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 6, 0, 0}, {4, 28, 0, 0}, {4, 28, 0, 0}, {4, 11, 17, 0},
    {4, 11, 17, 0}, {4, 5, 0, 0}, {4, 18, 0, 0}, {4, 5, 0, 0}, {1, 5, 0, 0}, {4, 18, 0, 0}, {4, 18, 0, 0}, {4, 5, 0, 0},
    {1, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 39, 14, 40}, {4, 23, 0, 0},
    {4, 25, 0, 0}, {4, 7, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0},
    {1, 15, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 39, 14, 40},
    {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 39, 14, 40}, {4, 5, 0, 0}, {4, 8, 0, 0}, {4, 39, 14, 40}, {4, 5, 0, 0}, {4, 23, 0, 0},
    {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {1, 6, 0, 0}, {4, 7, 0, 0},
    {4, 5, 0, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0},
    {29, 30, 0, 0}, {4, 5, 0, 0}, {1, 23, 0, 0}, {1, 23, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {4, 5, 0, 0}, {4, 6, 0, 0},
    {4, 6, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 7, 0, 0}, {4, 6, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {4, 5, 0, 0},
    {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {4, 5, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 23, 0, 0},
    {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {4, 5, 0, 0}, {4, 6, 0, 0},
    {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {4, 6, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 7, 0, 0},
    {4, 6, 0, 0}, {4, 7, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 6, 0, 0}, {1, 18, 0, 0}, {4, 5, 0, 0},
    {1, 15, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 39, 14, 43}, {4, 5, 0, 0}, {4, 16, 0, 0},
    {4, 39, 14, 43}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 39, 14, 43}, {4, 6, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0},
    {4, 8, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0},
    {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0},
    {29, 30, 0, 0}, {29, 30, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0},
    {4, 18, 0, 0}, {4, 18, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {1, 18, 0, 0}, {1, 5, 0, 0}, {29, 30, 0, 0},
    {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 5, 0, 0}, {4, 23, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 18, 0, 0},
    {4, 18, 0, 0}, {4, 5, 0, 0}, {4, 11, 17, 0}, {4, 11, 17, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 11, 17, 0}, {4, 11, 17, 0},
    {4, 7, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {1, 8, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0},
    {4, 5, 0, 0}, {1, 15, 0, 0}, {4, 16, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0}, {19, 20, 0, 21}, {4, 5, 0, 0}, {4, 7, 0, 0},
    {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 28, 0, 0}, {4, 28, 0, 0},
    {4, 11, 17, 0}, {4, 11, 17, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 13, 14, 0}, {4, 7, 0, 0},
    {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 6, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0},
    {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 23, 0, 0}, {4, 16, 0, 0}, {4, 23, 0, 0}, {4, 16, 0, 0}, {4, 23, 0, 0},
    {4, 16, 0, 0}, {4, 23, 0, 0}, {4, 7, 0, 0}, {4, 23, 0, 0}, {4, 16, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0}, {4, 23, 0, 0},
    {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 23, 0, 0}, {1, 6, 0, 0}, {1, 6, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0},
    {4, 5, 0, 0}, {1, 5, 0, 0}, {29, 30, 0, 0}, {4, 18, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0},
    {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0},
    {9, 10, 0, 0}, {4, 28, 0, 0}, {4, 28, 0, 0}, {4, 28, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0},
    {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 44, 0, 45}, {4, 5, 0, 0}, {1, 16, 0, 0}, {4, 5, 0, 0},
    {1, 16, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {4, 5, 0, 0}, {1, 26, 0, 0},
    {4, 5, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {29, 30, 0, 0}, {1, 5, 0, 0}, {4, 16, 0, 0},
    {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0},
    {4, 16, 0, 0}, {4, 5, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0},
    {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {4, 41, 0, 0}, {4, 5, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0},
    {4, 5, 0, 0}, {1, 16, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {1, 28, 0, 0}, {46, 30, 0, 0}, {46, 30, 0, 0}, {46, 30, 0, 0},
    {46, 30, 0, 0}, {46, 30, 0, 0}, {46, 30, 0, 0}, {46, 30, 0, 0}, {46, 30, 0, 0}, {46, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0},
    {46, 30, 0, 0}, {47, 30, 0, 0}, {47, 30, 0, 0}, {47, 30, 0, 0}, {47, 30, 0, 0}, {47, 30, 0, 0}, {47, 30, 0, 0}, {47, 30, 0, 0},
    {47, 30, 0, 0}, {47, 30, 0, 0}, {1, 28, 0, 0}, {1, 28, 0, 0}, {1, 28, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {47, 30, 0, 0},
    {48, 30, 0, 0}, {48, 30, 0, 0}, {48, 30, 0, 0}, {48, 30, 0, 0}, {48, 30, 0, 0}, {48, 30, 0, 0}, {48, 30, 0, 0}, {48, 30, 0, 0},
    {48, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {48, 30, 0, 0}, {49, 30, 0, 0}, {49, 30, 0, 0}, {49, 30, 0, 0}, {49, 30, 0, 0},
    {49, 30, 0, 0}, {49, 30, 0, 0}, {49, 30, 0, 0}, {49, 30, 0, 0}, {49, 30, 0, 0}, {1, 28, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0},
    {49, 30, 0, 0}, {50, 30, 0, 0}, {50, 30, 0, 0}, {50, 30, 0, 0}, {50, 30, 0, 0}, {50, 30, 0, 0}, {50, 30, 0, 0}, {50, 30, 0, 0},
    {50, 30, 0, 0}, {50, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {50, 30, 0, 0}, {51, 30, 0, 0}, {51, 30, 0, 0}, {51, 30, 0, 0},
    {51, 30, 0, 0}, {51, 30, 0, 0}, {51, 30, 0, 0}, {51, 30, 0, 0}, {51, 30, 0, 0}, {51, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0},
    {51, 30, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {9, 10, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0},
    {4, 6, 0, 0}, {4, 6, 0, 0}, {4, 6, 0, 0}, {4, 7, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0}, {4, 7, 0, 0}, {4, 5, 0, 0},
    {4, 7, 0, 0}, {4, 28, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {4, 5, 0, 0}, {1, 16, 0, 0}, {1, 6, 0, 0}, {29, 30, 0, 0},
    {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 5, 0, 0}, {4, 16, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0},
    {29, 30, 0, 0}, {29, 30, 0, 0}, {4, 5, 0, 0}, {4, 23, 0, 0}, {4, 7, 0, 0}, {4, 11, 12, 0}, {4, 11, 12, 0}, {9, 10, 0, 0},
    {9, 10, 0, 0}, {4, 6, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0}, {29, 30, 0, 0},
};

// First row of each page, in page-table order, then the row count.
constexpr WORD kPageControlStart[TEMPLATE_PAGE_COUNT + 1] = {
    0, 42, 96, 141, 171, 197, 217, 256, 305, 332, 342, 365, 370, 384, 392, 398,
    409, 423, 463, 476, 503, 506, 542, 567, 580, 595, 628, 648, 716, 739, 760, 770,
    783, 787, 799, 804, 814, 851, 875, 912, 934, 944, 970, 1015, 1025, 1037, 1042, 1047,
    1059, 1070, 1088, 1106, 1117, 1120, 1141, 1144, 1179, 1200, 1203, 1205, 1226, 1229, 1236, 1244,
    1257, 1260, 1266, 1271, 1276, 1277, 1289, 1304, 1316, 1329, 1341, 1353, 1370, 1378, 1386, 1397,
};

constexpr int CountRowsWithSetting() {
  int n = 0;
  for (const ControlRow &row : kControlRows) n += row.settingId != 0 ? 1 : 0;
  return n;
}

// Every feature from the first control feature to the last names the rows of exactly one
// run: a control, or the members of one radio group, which follow each other.
constexpr bool FeaturesUsedOnce() {
  int expected = FEATURE_INDEX_LAST_PAGE + 1;
  for (int i = 0; i < CONTROL_ROW_COUNT; ++i) {
    const int id = kControlRows[i].controlId;
    if (i > 0 && id == kControlRows[i - 1].controlId) continue;
    if (id != expected) return false;
    ++expected;
  }
  return expected == FEATURE_INDEX_LAST + 1;
}

constexpr bool DialogItemsUniqueWithinPages() {
  for (int p = 0; p < TEMPLATE_PAGE_COUNT; ++p) {
    for (int i = kPageControlStart[p]; i < kPageControlStart[p + 1]; ++i) {
      for (int j = i + 1; j < kPageControlStart[p + 1]; ++j) {
        if (kControlRows[i].dlgItemId == kControlRows[j].dlgItemId) return false;
      }
    }
  }
  return true;
}

constexpr int CountLengthRows() {
  int n = 0;
  for (const ControlRow &row : kControlRows) n += (row.flags & 0x80000000u) != 0 ? 1 : 0;
  return n;
}

static_assert(sizeof(kControlRows) / sizeof(kControlRows[0]) == CONTROL_ROW_COUNT, "1,397 control rows");
static_assert(kPageControlStart[TEMPLATE_PAGE_COUNT] == CONTROL_ROW_COUNT, "the pages' runs cover every row");
static_assert(CountRowsWithSetting() == 404, "404 rows edit a setting");
static_assert(FeaturesUsedOnce(), "every control feature is used by one row or radio group");
static_assert(DialogItemsUniqueWithinPages(), "dialog item ids unique within a page");
static_assert(CountLengthRows() == 35, "rows bound to a length setting");

}  // namespace

const ControlRow *const g_controlRows = kControlRows;
const WORD *const g_pageControlStart = kPageControlStart;
const ControlRowSource *const g_controlRowSources = kControlRowSources;
const char *const *const g_controlSourceTexts = kSourceTexts;
