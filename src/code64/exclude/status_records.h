// The status records' handlers: the rows that drive each family's generic handler and the
// handlers themselves, one file per group of records (records_basic, ...).
#pragma once

#include <cstdint>

#include "exc_tables.h"

// What a single-value record checks before its value (beyond the value's validity).
enum SingleValueCheck : uint8_t {
  SINGLE_CHECK_NONE = 0,
  SINGLE_CHECK_JOB_BINDER = 1,       // APPLY: the job-binder add-on must be installed
  SINGLE_CHECK_PAGE_SEPARATION = 2,  // GET and APPLY: bit 0x200 of the driver INI's API functions
  SINGLE_CHECK_MATCHING_ON = 3,      // APPLY: colour matching (qdmColorMatching) must be on
};

// What a single-value record does after the write.
enum SingleValueAfter : uint8_t {
  SINGLE_AFTER_NONE = 0,
  SINGLE_AFTER_ACTION = 1,  // the setting's change is stored as the "qdmAction" word
  SINGLE_AFTER_STORE = 2,   // the item is stored at once; GET first reads it back from the user's store
};

// How a single-value record's value is judged.
enum SingleValueRule : uint8_t {
  SINGLE_RULE_VALID = 0,      // the value must be valid for the setting
  SINGLE_RULE_BIT = 1,        // 0 or 1, without asking the rules
  SINGLE_RULE_READ_ONLY = 2,  // GET only: APPLY refuses
};

// One single-value record: its value at offset 4 is the raw value of `settingId`.
struct SingleValueRow {
  uint32_t statusId;
  uint16_t settingId;
  uint8_t check;         // SingleValueCheck
  uint8_t after;         // SingleValueAfter
  uint32_t dmFieldsBit;  // the working DEVMODE's dmFields gains it after the write (0: none)
  uint16_t gate;         // a capability that must answer neither -1 nor 0 for GET and APPLY (0: none)
  uint8_t rule;          // SingleValueRule
  uint8_t reserved;
};
static_assert(sizeof(SingleValueRow) == 16, "single-value row");

// The single-value records (2-6, 9, 22-25, 27, 29-33 of records_basic; 38, 45, 48, 49, 52,
// 53, 57, 72-78, 257, 263, 265, 266, 268 of the colour and output records), in id order.
#define SINGLE_VALUE_ROWS 35
extern const SingleValueRow kSingleValueRows[SINGLE_VALUE_ROWS];
const SingleValueRow *FindSingleValueRow(uint32_t statusId);

// A capability asked on the handle of the status call in progress, without a buffer (the
// capability's own handler directly outside a call): true when it answers neither -1 nor 0.
bool StatusCapabilityGate(DriverContext *ctx, uint32_t capabilityId);

// What an object-adjusted record checks beyond the value's validity.
enum ObjectValueCheck : uint8_t {
  OBJECT_CHECK_NONE = 0,
  OBJECT_CHECK_COLOUR_MODE = 1,   // 255 only when the colour-mode list has it, and for all objects or images
  OBJECT_CHECK_MATCHING_ON = 2,   // colour matching must be on
  OBJECT_CHECK_MATCHING_OFF = 3,  // colour matching must be off; the value below 200 + the profiles
};

// One object-adjusted record: offset 8 the i16 value of `settingId` (written to the variant
// of the adjusted object while adjustment is on); GET adds its text, line and image variants.
struct ObjectValueRow {
  uint32_t statusId;
  uint16_t settingId;
  uint16_t gate;  // as SingleValueRow::gate
  uint8_t check;  // ObjectValueCheck
  uint8_t reserved[3];
};
static_assert(sizeof(ObjectValueRow) == 12, "object-adjusted row");

// The object-adjusted records 39-42, 46, 267, 269, in id order.
#define OBJECT_VALUE_ROWS 7
extern const ObjectValueRow kObjectValueRows[OBJECT_VALUE_ROWS];
const ObjectValueRow *FindObjectValueRow(uint32_t statusId);

// The object-adjusted family and status 43, the colour balance (records_colour.cpp).
int32_t StatusApplyObjectValue(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                               int32_t mode);
int32_t StatusVerifyObjectValue(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                                int32_t mode);
int32_t StatusGetObjectValue(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusApplyColourBalance(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                                 int32_t mode);
int32_t StatusVerifyColourBalance(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                                  int32_t mode);
int32_t StatusGetColourBalance(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);

#define STATUS_SINGLE_RECORD_BYTES 32

// One record version of a status: its size and the lowest API level that may use it.
struct RecordVersionRow {
  uint32_t size;
  int32_t level;
};

// The version a handler works with: 0 reads as 1 (APPLY) or as the status's own version
// (GET), a version above the status's own as its own. 0 when the current API level is below
// that version's level (a version 0 record passes for APPLY).
uint32_t StatusApplyVersion(const RecordVersionRow *rows, uint32_t count, uint32_t version);
uint32_t StatusGetVersion(const RecordVersionRow *rows, uint32_t count, int32_t requested);
// A handler's own code, recorded for the handle (above API level 8).
void StatusRecordCode(DriverContext *ctx, int32_t code);
// Status 7's limit test of a custom size in display units.
bool StatusCheckCustomSize(DriverContext *ctx, uint32_t width, uint32_t length);

// The single-value family (records_basic.cpp).
int32_t StatusApplySingleValue(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                               int32_t mode);
int32_t StatusVerifySingleValue(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                                int32_t mode);
int32_t StatusGetSingleValue(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);

// Status 7, the paper size (records_basic.cpp).
int32_t StatusApplyPaperSize(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyPaperSize(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetPaperSize(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);

// Status 8, the output paper size (records_basic.cpp).
int32_t StatusApplyOutputPaper(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyOutputPaper(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetOutputPaper(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);

// The function switch at offset 28 of statuses 11-15 and 17-21: 0 turns the function off.
#define STATUS_SWITCH_OFFSET 28

// Status 11, scaling; 12 and 13, cover sheets and mark paper (the tray pair); 35, the colour
// planes (records_basic.cpp).
int32_t StatusApplyScaling(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyScaling(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetScaling(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusApplyTrayPair(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyTrayPair(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetTrayPair(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusApplyPlanes(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyPlanes(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetPlanes(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
// The option of a list feature whose symbol's raw value is `raw`; false without one.
bool StatusFindOptionByValue(DriverContext *ctx, DWORD settingId, ULONGLONG raw, WORD *option);

// The trial of a function (statuses 14, 15, 20 and 21): succeeds at once while the function
// is on; otherwise turns it on with the value on a DEVMODE copy, runs the function's rules and
// a re-merge, and succeeds when the function stayed on and the value valid. The DEVMODE is
// put back either way; a copy that cannot be had records 100.
bool StatusTrySettingValue(DriverContext *ctx, uint32_t statusId, DWORD function, DWORD setting, ULONGLONG value);
// The function-switch VERIFY (15, 18, 20, 21): 1 when offset 28 is 0 or the function is on.
int32_t StatusVerifyFunctionSwitch(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                                   int32_t mode);
// Status 14, N-up: the type with the kind it implies, the trial of the function, and the
// frame line of a version-2 record.
int32_t StatusApplyNup(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyNup(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetNup(DriverContext *ctx, uint32_t statusId, void *record, int32_t requestedVersion);
// The N-up kind of a type: 0 when the type leaves the kind as it is.
uint32_t StatusNupKindOf(uint32_t type);

// Status 15, duplex; 18, shift margin; 20 and 21, stapling and punching (records_basic.cpp).
int32_t StatusApplyDuplex(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetDuplex(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusApplyShift(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetShift(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusApplyFunctionPair(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                                int32_t mode);
int32_t StatusGetFunctionPair(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
// Status 19, sorting: the sort type behind the function switch, and in version 2 the
// separation sheet and its cycle while capability 76 offers them.
int32_t StatusApplySorting(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifySorting(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetSorting(DriverContext *ctx, uint32_t statusId, void *record, int32_t requestedVersion);

// Status 28, the paper rotation: the rotation alone (version 1), with its mode (2), and with
// the N-up and book layouts where those are available (3).
int32_t StatusApplyRotation(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyRotation(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetRotation(DriverContext *ctx, uint32_t statusId, void *record, int32_t requestedVersion);

// Status 34, the resolution: a mode of the table when the resolution feature is a list, the
// combined resolution setting when it is a range (records_basic.cpp); its VERIFY is 1.
int32_t StatusApplyResolution(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyAlways(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetResolution(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);

// The switch records (51 folding, 58 manual-tray orientation, 68 edge corner, 69 margin
// overlap, 70 crop marks, 71 creep margins): up to two fields, each a setting's raw value or a
// length, and a function switch whose 0 turns the function off without looking at the fields
// (records_switch.cpp).
enum SwitchFieldUnit : uint8_t {
  SWITCH_UNIT_RAW = 0,
  SWITCH_UNIT_TENTH_MM = 1,  // 0.1 mm in the record, 1/1200 inch in the setting
};
enum SwitchRecordFlag : uint8_t {
  // Refused while the margin feature is missing or hidden (also a switch-off); a write of
  // the fields turns the margin on.
  SWITCH_FLAG_MARGIN = 0x1,
  // The first field must also survive the trial of the function.
  SWITCH_FLAG_TRIAL = 0x2,
  // The second field counts only while the first is nonzero / is 1.
  SWITCH_FLAG_SECOND_IF_ON = 0x4,
  SWITCH_FLAG_SECOND_IF_ONE = 0x8,
  // A GET answers 0 for the fields while the margin is off.
  SWITCH_FLAG_READ_WITH_MARGIN = 0x10,
};
struct SwitchRecordField {
  uint16_t settingId;  // 0: no field
  uint8_t offset;
  uint8_t unit;        // SwitchFieldUnit
};
static_assert(sizeof(SwitchRecordField) == 4, "switch-record field");
struct SwitchRecordRow {
  uint32_t statusId;
  uint16_t switchSetting;  // the function the switch turns on and off; 0: no switch
  uint8_t switchOffset;    // the switch's field: 28, or the first field's own offset
  uint8_t flags;           // SwitchRecordFlag
  SwitchRecordField fields[2];
};
static_assert(sizeof(SwitchRecordRow) == 16, "switch-record row");
#define SWITCH_RECORD_ROWS 6
extern const SwitchRecordRow kSwitchRecordRows[SWITCH_RECORD_ROWS];
const SwitchRecordRow *FindSwitchRecordRow(uint32_t statusId);
int32_t StatusApplySwitchRecord(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                                int32_t mode);
int32_t StatusVerifySwitchRecord(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                                 int32_t mode);
int32_t StatusGetSwitchRecord(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);

// The preset records (records_presets.cpp): 56 the user's stored presets (824 bytes at every
// version; APPLY from version 2), 262 the print and balance macros with the quality slots,
// 264 toner saving with its level, 67 the chapter pages (36 bytes from API level 13, 40 from
// level 15).
int32_t StatusApplyUserPreset(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                              int32_t mode);
int32_t StatusVerifyUserPreset(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                               int32_t mode);
int32_t StatusGetUserPreset(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusApplyMacros(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyMacros(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetMacros(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusApplyTonerSave(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                             int32_t mode);
int32_t StatusVerifyTonerSave(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                              int32_t mode);
int32_t StatusGetTonerSave(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusApplyChapters(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyChapters(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                             int32_t mode);
int32_t StatusGetChapters(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
// The answers of the capabilities the preset records call directly (266, 268, 274, 275).
// Tests replace them; none puts the real ones back.
typedef int32_t (*PresetCapabilityFn)(DriverContext *ctx, uint32_t capabilityId);
void SetPresetRecordCapabilities(PresetCapabilityFn capability);

// The mode records (records_switch.cpp): 61 the load-share value through the process-wide
// load-share table, 62 index rotation and shift print (mode 0, 1, 2; only on media 272), 66
// the media of the cover, mark-paper and chapter sheets (its VERIFY is 1).
int32_t StatusApplyLoadShare(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyLoadShare(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetLoadShare(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusApplyIndexRotation(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                                 int32_t mode);
int32_t StatusVerifyIndexRotation(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                                  int32_t mode);
int32_t StatusGetIndexRotation(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusApplyCoverMedia(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetCoverMedia(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);

// ---- The finishing and cover records (records_finishing.cpp) ----
// Status 47, page stamps: each of the three stamps has a flag bit, a switch and a position
// and form {setting, offset}.
struct StampRow {
  uint32_t flag;            // bit of the record's stamp flags
  uint16_t switchSetting;   // 100, 101, 102
  uint16_t positionSetting;
  uint16_t formSetting;
  uint8_t positionOffset;
  uint8_t formOffset;
};
static_assert(sizeof(StampRow) == 12, "stamp row");
#define STAMP_ROWS 3
extern const StampRow kStampRows[STAMP_ROWS];

// Status 55, the anti-copy pattern: the plain fields, when they count and how they are judged
// (the mode, mask, position, frame and texts have rules of their own).
enum CopyProtectWhen : uint8_t {
  COPY_PROTECT_ALWAYS = 0,      // modes 2 and 3
  COPY_PROTECT_PATTERN = 1,     // mode 2 only
  COPY_PROTECT_REPEATED = 2,    // position 64 (repeated over the page)
  COPY_PROTECT_ANGLE = 3,       // repeated or position 0; written as 0 otherwise
};
enum CopyProtectCheck : uint8_t {
  COPY_PROTECT_VALID = 0,  // the value check of the setting
  COPY_PROTECT_BIT = 1,    // 0 or 1
  COPY_PROTECT_RANGE = 2,  // within the minimum and maximum of the setting's numeric record
};
struct CopyProtectFieldRow {
  uint16_t settingId;
  uint8_t offset;
  uint8_t when;   // CopyProtectWhen
  uint8_t check;  // CopyProtectCheck
  uint8_t reserved[3];
};
static_assert(sizeof(CopyProtectFieldRow) == 8, "anti-copy field row");
#define COPY_PROTECT_FIELD_ROWS 8
extern const CopyProtectFieldRow kCopyProtectFieldRows[COPY_PROTECT_FIELD_ROWS];

// Status 79, folding: the folding types whose variant (offset 8) has a setting of its own.
struct FoldingVariantRow {
  uint32_t type;
  uint16_t settingId;
  uint16_t reserved;
};
static_assert(sizeof(FoldingVariantRow) == 8, "folding variant row");
#define FOLDING_VARIANT_ROWS 3
extern const FoldingVariantRow kFoldingVariantRows[FOLDING_VARIANT_ROWS];

// Status 47 page stamps, 55 anti-copy pattern, 64 back cover, 65 reverse cover, 79 folding.
int32_t StatusApplyPageStamps(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyPageStamps(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetPageStamps(DriverContext *ctx, uint32_t statusId, void *record, int32_t requestedVersion);
int32_t StatusApplyCopyProtect(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                               int32_t mode);
int32_t StatusVerifyCopyProtect(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                                int32_t mode);
int32_t StatusGetCopyProtect(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
// The back cover (64) and the reverse cover (65) share their handlers.
int32_t StatusApplyBackCover(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyBackCover(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetBackCover(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusApplyFolding(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyFolding(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetFolding(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);

// The device records (records_device.cpp): 54 the authentication state, 59 the credentials,
// 60 the authentication mode and network key, 50 the driver information with its
// sub-requests, 63 a tray's settings and custom-size limits.
// What a sub-request of status 50 does in each step.
enum DeviceSubGet : uint8_t {
  DEVICE_GET_VERSIONS = 0,    // driver version at 8, core version at 40
  DEVICE_GET_USER_CODE = 1,   // the entry offered at 24, the user code at 40
  DEVICE_GET_REFUSED = 2,     // error 13
  DEVICE_GET_PUNCH_NAMES = 3, // the names' size (mode 0) or the names into the caller's buffer (mode 1)
  DEVICE_GET_SETTING = 4,     // the setting's raw value at 24 while it is available, else 0
  DEVICE_GET_RAW = 5,         // the setting's raw value at 24
  DEVICE_GET_TEXT = 6,        // the setting's text at 40
};
enum DeviceSubApply : uint8_t {
  DEVICE_APPLY_NOTHING = 0,
  DEVICE_APPLY_USER_CODE = 1,
  DEVICE_APPLY_STAMP = 2,     // a stored watermark into slot 256
  DEVICE_APPLY_REFUSED = 3,   // error 12
  DEVICE_APPLY_RAW = 4,       // the value at 24, checked, into the setting
  DEVICE_APPLY_TEXT = 5,      // the text at 40, cut to 20 characters
};
enum DeviceSubVerify : uint8_t {
  DEVICE_VERIFY_ALWAYS = 0,
  DEVICE_VERIFY_RAW = 1,      // from level 12 the setting must hold the value at 24
};
struct DeviceSubRequestRow {
  uint16_t code;
  int8_t level;      // lowest API level; below it the sub-request does nothing
  uint8_t get;       // DeviceSubGet
  uint8_t apply;     // DeviceSubApply
  uint8_t verify;    // DeviceSubVerify
  uint16_t setting;  // the setting it reads or writes (0: none)
};
static_assert(sizeof(DeviceSubRequestRow) == 8, "status 50 sub-request row");
#define DEVICE_SUB_REQUEST_ROWS 11
extern const DeviceSubRequestRow kDeviceSubRequestRows[DEVICE_SUB_REQUEST_ROWS];
// The paper-source code of each tray index (0: no tray); tray i keeps its paper size,
// orientation, media type and lock in settings 10175 + i, 10143 + i, 10207 + i, 10239 + i.
#define DEVICE_TRAY_INDEXES 32
extern const uint16_t kDeviceTraySources[DEVICE_TRAY_INDEXES];
int32_t StatusGetAuthState(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusApplyCredentials(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                               int32_t mode);
int32_t StatusGetCredentials(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusApplyAuthMode(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyAuthMode(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetAuthMode(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusApplyDriverInfo(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                              int32_t mode);
int32_t StatusVerifyDriverInfo(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                               int32_t mode);
int32_t StatusGetDriverInfo(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
int32_t StatusGetTrayInfo(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
// The option rule status 63 asks for the manual tray (TestSettingOptionRule's answers; 1
// counts as disabled). Tests replace it; none puts TestSettingOptionRule back.
typedef int (*DeviceOptionRuleFn)(DWORD settingId, WORD option, DriverContext *ctx);
void SetDeviceOptionRule(DeviceOptionRuleFn rule);

// Status 1, a settings file: APPLY loads it into the printer's settings (its VERIFY is 1), GET
// previews its preset name and comment (records_job.cpp).
int32_t StatusApplySettingsFile(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                                int32_t mode);
int32_t StatusGetSettingsFile(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);

// Status 10, the job type with its job codes: the user id, passwords and names it hands the
// job-code plug-in, the overlay path and the shared print data (records_job.cpp). VERIFY
// compares offset 4 with the job type.
int32_t StatusApplyJobType(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusVerifyJobType(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetJobType(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);

// Status 16, the settings API's own watermark: APPLY checks the record and stores it in the
// per-user store as the uncounted watermark 256 without changing the document's settings
// (its VERIFY is 1); GET reads it back (records_job.cpp).
int32_t StatusApplyStamp(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetStamp(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
// Status 17, the document's watermark: a stored number (1-based) or 256 behind the function
// switch (its VERIFY is 1).
int32_t StatusApplyStampChoice(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap,
                               int32_t mode);
int32_t StatusGetStampChoice(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
// Status 26, the user id alone, with its job-code item (its VERIFY is 1).
int32_t StatusApplyUserId(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *changedBitmap, int32_t mode);
int32_t StatusGetUserId(DriverContext *ctx, uint32_t statusId, void *record, int32_t version);
