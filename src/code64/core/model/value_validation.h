// Whether a setting's value is acceptable under the model description and its rules,
// the repair of a value that is not, and the checks of the public DEVMODE fields that
// fall back on the driver's own ranges when the model does not describe a field, and
// the validation of every private setting that follows defaults and merges.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

struct FeatureNode;
struct SettingItem;

// Results of the checks.
#define VALUE_INVALID 0
#define VALUE_VALID 1
#define VALUE_NO_FEATURE_INDEX 2  // no item, or an item the model does not name
#define VALUE_NO_FEATURE_NODE 3   // no node in the loaded description (plain: or TypeUnknown)
#define VALUE_DISABLED 4
#define VALUE_HIDDEN 5

// The first option id of the preset numbers: 119 to 134 are presets 0 to 15, 118 is 255.
#define PRESET_FIRST_OPTION 119u

// The full check with repair: 2 or 3 as above, else 1 (an unacceptable value is
// repaired first: the preset number mapped, a disabled value kept under
// MERGE_KEEP_DISABLED, the scales clamped under MERGE_QUICK_BLOCK, else the default).
int ValidateAndRepairSetting(DWORD id, ULONGLONG raw, DriverContext *ctx);
// The full check: 2, 3, 1 (valid or hidden) or 0.
int ValidateSettingValue(DWORD id, ULONGLONG raw, DriverContext *ctx);
// The plain check (membership and disabling only) with and without repair.
int ValidateAndRepairSettingPlain(DWORD id, ULONGLONG raw, DriverContext *ctx);
int ValidateSettingPlain(DWORD id, ULONGLONG raw, DriverContext *ctx);
// The full check of a value against a node: 0, 1, 4 or 5. Checking qdmNUPType may
// write qdmNUPPOSTKind and qdmNUPType to keep the two in step.
int CheckSettingValueNode(SettingItem *item, DWORD id, ULONGLONG raw, DriverContext *ctx, const FeatureNode *node);
// The plain check: 0 or 1 (hidden options pass).
int IsValueAllowedByFeature(SettingItem *item, DWORD id, ULONGLONG raw, DriverContext *ctx);

BOOL IsOptionInList(const void *firstOption, ULONGLONG value);
BOOL IsBooleanValue(ULONGLONG value);
BOOL IsValueInNumericRange(const void *numericRecord, LONG value);
// qdmScaleH / qdmScaleV of a Numeric feature: clamped into its range; anything else reset.
void ClampScaleOrReset(DriverContext *ctx, SettingItem *item, DWORD id, ULONGLONG raw);
// The N-up kind of a qdmNUPType value (0 for none); *outWord (when given) := 2 for
// value 3, else 1.
DWORD NupKindOf(DWORD value, WORD *outWord);
// The setting := its model default, as a logical value.
void ResetItemToDefault(DriverContext *ctx, SettingItem *item);

// The public DEVMODE field checks: the plain check of the field's setting, and the
// driver's own range when the model does not describe the field.
BOOL IsDefaultSourceValid(LONG value, DriverContext *ctx);
BOOL IsOrientationValid(LONG value, DriverContext *ctx);
BOOL IsPaperSizeValid(LONG value, DriverContext *ctx);
BOOL IsPrintQualityValid(LONG value, DriverContext *ctx);
BOOL IsColorValid(LONG value, DriverContext *ctx);
BOOL IsDuplexValid(LONG value, DriverContext *ctx);
BOOL IsTrueTypeOptionValid(LONG value, DriverContext *ctx);
BOOL IsIcmMethodValid(LONG value, DriverContext *ctx);
BOOL IsIcmIntentValid(LONG value, DriverContext *ctx);
BOOL IsMediaTypeValid(LONG value, DriverContext *ctx);
BOOL IsDitherTypeValid(LONG value, DriverContext *ctx);
// -4 to -1, the quality presets of dmPrintQuality.
BOOL IsQualityPresetValue(LONG value);
BOOL AcceptAnyValue(LONG value, DriverContext *ctx);

// Paper ids: the twelve free sizes, their value range, the standard papers and the
// large-paper value.
BOOL IsFreeSizePaperId(DWORD paperId, DriverContext *ctx);
BOOL IsFreeSizePaperValue(DWORD value);
BOOL IsStandardPaperValue(DWORD value);
BOOL IsLargePaperValue(DWORD value);


// Passes of ValRepairAllSettings.
#define VALREPAIR_AFTER_DEFAULTS 1u
#define VALREPAIR_AFTER_MERGE 2u

// Validates and repairs settings 35 to 696 of the context (the repair table's row for
// a setting the model does not describe). Returns 697.
DWORD ValRepairAllSettings(const BYTE *devmode, DriverContext *ctx, DWORD mode);
