// Generated from the status record lists; do not edit by hand. The field encodings of the
// finishing records: status 47's stamps, status 55's plain fields, status 79's variants.
#include "../status_records.h"

// {flag, switch, position, form, position offset, form offset}
const StampRow kStampRows[STAMP_ROWS] = {
    {0x1, 100, 108, 109, 44, 48},  // date
    {0x2, 101, 110, 111, 52, 56},  // page number
    {0x4, 102, 112, 113, 60, 64},  // text
};
static_assert(sizeof(kStampRows) / sizeof(kStampRows[0]) == 3, "3 page stamps");

// {setting, offset, when, check}
const CopyProtectFieldRow kCopyProtectFieldRows[COPY_PROTECT_FIELD_ROWS] = {
    {512, 8, COPY_PROTECT_PATTERN, COPY_PROTECT_VALID, {}},     // colour
    {513, 12, COPY_PROTECT_PATTERN, COPY_PROTECT_VALID, {}},    // density
    {514, 20, COPY_PROTECT_PATTERN, COPY_PROTECT_BIT, {}},      // switched pattern
    {527, 124, COPY_PROTECT_ALWAYS, COPY_PROTECT_RANGE, {}},    // font size
    {526, 128, COPY_PROTECT_ALWAYS, COPY_PROTECT_VALID, {}},    // font style
    {528, 132, COPY_PROTECT_ANGLE, COPY_PROTECT_RANGE, {}},     // angle
    {529, 140, COPY_PROTECT_REPEATED, COPY_PROTECT_RANGE, {}},  // line pitch
    {520, 144, COPY_PROTECT_REPEATED, COPY_PROTECT_BIT, {}},    // reversed
};
static_assert(sizeof(kCopyProtectFieldRows) / sizeof(kCopyProtectFieldRows[0]) == 8, "8 plain anti-copy fields");

// {folding type, variant setting}
const FoldingVariantRow kFoldingVariantRows[FOLDING_VARIANT_ROWS] = {
    {5, 694, 0},  // long fan
    {6, 695, 0},  // custom
    {7, 696, 0},  // program
};
static_assert(sizeof(kFoldingVariantRows) / sizeof(kFoldingVariantRows[0]) == 3, "3 folding variants");
