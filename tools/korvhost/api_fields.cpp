// The status records' fields by name for korvhost api: the records the public header
// declares take its field names and offsets; the 32-byte records of one function or a few
// values take the names below, at the offsets of their record tables.
#include "api_fields.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "korvexc.h"

namespace {

// Describes status records as tables of named fields and converts single fields between text and
// record bytes. A caller finds a record's table by status id, then a field in it by name, and
// hands that field with the record's bytes to PutApiField or FormatApiField. Both work from the
// field's offset and kind alone, so a wrong table entry reads or writes the wrong bytes without
// any error. The tables are constant and nothing is kept between calls. Numbers are little-endian,
// and text is zero-terminated within a field of fixed size.
#define U32(name, offset) {name, offset, API_FIELD_U32, 4}
// The kind sets the range and the number of bytes moved: a field of this kind takes -32768 to
// 32767 and touches two bytes.
#define I16(name, offset) {name, offset, API_FIELD_I16, 2}
// A field of a header record under its own name.
#define HEADER(type, field, kind) \
  {#field, static_cast<uint16_t>(offsetof(type, field)), kind, static_cast<uint16_t>(sizeof(((type *)nullptr)->field))}
// For members whose path or name differs from the name a user types, such as u.values.value,
// offered as "value". Offset and size are cut to 16 bits by the casts, so a record described this
// way has to stay below 64 KB. The null pointer is never followed, because sizeof does not
// evaluate its operand.
#define HEADER_AS(name, type, field, kind) \
  {name, static_cast<uint16_t>(offsetof(type, field)), kind, static_cast<uint16_t>(sizeof(((type *)nullptr)->field))}

// Every record begins with its version.
#define VERSION U32("version", 0)

// ---- 32-byte records ----
const ApiField kTray[] = {VERSION, U32("tray", 4)};
const ApiField kMedia[] = {VERSION, U32("media", 4)};
const ApiField kOutputTray[] = {VERSION, U32("output_tray", 4)};
const ApiField kColour[] = {VERSION, U32("colour", 4)};
const ApiField kOrientation[] = {VERSION, U32("orientation", 4)};
// Shared by records 7 and 8, so a change here alters both.
const ApiField kPaperSize[] = {VERSION, U32("paper_size", 4), U32("width", 8), U32("length", 12),
                               U32("orientation", 16)};
const ApiField kCopies[] = {VERSION, U32("copies", 4)};
// Bytes 20 to 27 have no name here, so they can be neither set nor shown by name. The switch is
// the last word of the record: offset 28 plus 4 bytes makes 32.
const ApiField kScaling[] = {VERSION,           U32("type", 4),       U32("scale_h", 8), U32("scale_v", 12),
                             U32("centering", 16), U32("switch", 28)};
// Shared by records 12 and 13.
const ApiField kTrayPair[] = {VERSION, U32("type", 4), U32("tray", 8), U32("switch", 28)};
const ApiField kNup[] = {VERSION, U32("type", 4), U32("line", 8), U32("switch", 28)};
const ApiField kDuplex[] = {VERSION, U32("type", 4), U32("margin_odd", 8), U32("margin_even", 12), U32("switch", 28)};
const ApiField kWatermarkChoice[] = {VERSION, U32("number", 4), U32("switch", 28)};
// Both shifts are unsigned kinds: "-1" is refused, and four FF bytes are shown as 4294967295.
const ApiField kShift[] = {VERSION, U32("direction", 4), U32("shift_x", 8), U32("shift_y", 12), U32("switch", 28)};
const ApiField kSorting[] = {VERSION, U32("type", 4), U32("separation_sheet", 8), U32("cycle", 12), U32("switch", 28)};
// Shared by records 20 and 21, which have just a type and a switch.
const ApiField kFunction[] = {VERSION, U32("type", 4), U32("switch", 28)};
const ApiField kDirection[] = {VERSION, U32("direction", 4)};
const ApiField kOrderly[] = {VERSION, U32("orderly", 4)};
const ApiField kWhitePaper[] = {VERSION, U32("white_paper", 4)};
const ApiField kEmulation[] = {VERSION, U32("emulation", 4)};
const ApiField kPrintArea[] = {VERSION, U32("print_area", 4)};
const ApiField kRotation[] = {VERSION, U32("rotation", 4), U32("mode", 8), U32("nup_layout", 12), U32("book_layout", 16)};
// Shared by records 29 to 33 and 76 to 78; a field added here appears in all eight.
const ApiField kAction[] = {VERSION, U32("action", 4)};
const ApiField kResolution[] = {VERSION, U32("resolution", 4)};
const ApiField kPlanes[] = {VERSION, U32("cyan", 4), U32("magenta", 8), U32("yellow", 12), U32("black", 16)};
const ApiField kAdjustMode[] = {VERSION, U32("mode", 4)};
// One colour value with its text, line and image variants (the variants are GET's).
const ApiField kObjectValue[] = {VERSION, I16("value", 8), I16("text", 10), I16("line", 12), I16("image", 14)};
// Twelve 16-bit values fill the record from offset 8 to its end, the last one at 30 taking bytes
// 30 and 31. Bytes 4 to 7 have no name.
const ApiField kBalance[] = {VERSION,
                             I16("red", 8),
                             I16("green", 10),
                             I16("blue", 12),
                             I16("text_red", 14),
                             I16("text_green", 16),
                             I16("text_blue", 18),
                             I16("line_red", 20),
                             I16("line_green", 22),
                             I16("line_blue", 24),
                             I16("image_red", 26),
                             I16("image_green", 28),
                             I16("image_blue", 30)};
const ApiField kA4Fit[] = {VERSION, U32("a4_fit", 4)};
const ApiField kEmfSpool[] = {VERSION, U32("emf_spool", 4)};
const ApiField kImagePrint[] = {VERSION, U32("image_print", 4)};
const ApiField kFold[] = {VERSION, U32("fold_type", 4), U32("switch", 28)};
const ApiField kJobComplete[] = {VERSION, U32("job_complete", 4)};
const ApiField kJobError[] = {VERSION, U32("job_error", 4)};
const ApiField kState[] = {VERSION, U32("state", 4)};
const ApiField kPreview[] = {VERSION, U32("preview", 4)};
// The switch is at offset 4 here, not at 28 as in the other 32-byte records that have one, so the
// position cannot be assumed from the name.
const ApiField kManualTray[] = {VERSION, U32("switch", 4), U32("orientation", 8)};
const ApiField kLoadShare[] = {VERSION, U32("load_share", 4)};
const ApiField kMode[] = {VERSION, U32("mode", 4)};
// Shared by records 64 and 65.
const ApiField kCover[] = {VERSION, U32("mode", 4), U32("tray", 8), U32("outside", 12)};
const ApiField kCoverMedia[] = {VERSION, U32("media", 4)};
const ApiField kEdgeCorner[] = {VERSION, U32("position", 4), U32("switch", 28)};
const ApiField kOverlap[] = {VERSION, U32("overlap", 4)};
const ApiField kCrops[] = {VERSION, U32("crop_marks", 4), U32("first_page_only", 8)};
const ApiField kCreep[] = {VERSION, U32("inside", 4), U32("outside", 8)};
const ApiField kPaperFace[] = {VERSION, U32("paper_face", 4)};
const ApiField kPageSeparation[] = {VERSION, U32("page_separation", 4)};
const ApiField kNearStandard[] = {VERSION, U32("near_standard", 4)};
const ApiField kReduceFont[] = {VERSION, U32("reduce_font", 4)};
const ApiField kFolding[] = {VERSION, U32("type", 4), U32("variant", 8), U32("flags", 12)};
const ApiField kAdjustObject[] = {VERSION, U32("object", 4)};
const ApiField kMacros[] = {VERSION, U32("print_macro", 4), U32("balance_macro", 8), U32("user_macro", 12),
                            U32("switch", 28)};
const ApiField kEcoColour[] = {VERSION, U32("eco_colour", 4)};
const ApiField kTonerSave[] = {VERSION, U32("toner_save", 4), U32("switch", 28)};
const ApiField kColourMatching[] = {VERSION, U32("colour_matching", 4)};
const ApiField kIcmType[] = {VERSION, U32("icm_type", 4)};
const ApiField kPrinterSide[] = {VERSION, U32("printer_side", 4)};

// ---- The header's records ----
const ApiField kSettingsFile[] = {VERSION, HEADER(KORVDRV_SETTINGS_FILE_RECORD, path, API_FIELD_TEXT),
                                  HEADER(KORVDRV_SETTINGS_FILE_RECORD, presetName, API_FIELD_TEXT),
                                  HEADER(KORVDRV_SETTINGS_FILE_RECORD, presetComment, API_FIELD_TEXT)};
// The text sizes come from the struct members, so the length limit of each field follows the
// header by itself. Names are compared to their end, so jobPassword does not match
// jobPasswordLong, nor documentName any of its numbered variants.
const ApiField kJob[] = {VERSION,
                         HEADER(KORVDRV_JOB_RECORD, jobType, API_FIELD_U32),
                         HEADER(KORVDRV_JOB_RECORD, flags, API_FIELD_U32),
                         HEADER(KORVDRV_JOB_RECORD, userId, API_FIELD_TEXT),
                         HEADER(KORVDRV_JOB_RECORD, jobPassword, API_FIELD_TEXT),
                         HEADER(KORVDRV_JOB_RECORD, storedPassword, API_FIELD_TEXT),
                         HEADER(KORVDRV_JOB_RECORD, ownerName, API_FIELD_TEXT),
                         HEADER(KORVDRV_JOB_RECORD, documentName, API_FIELD_TEXT),
                         HEADER(KORVDRV_JOB_RECORD, mergeFileName, API_FIELD_TEXT),
                         HEADER(KORVDRV_JOB_RECORD, overlayPath, API_FIELD_TEXT),
                         HEADER(KORVDRV_JOB_RECORD, jobPasswordLong, API_FIELD_TEXT),
                         HEADER(KORVDRV_JOB_RECORD, storedPasswordLong, API_FIELD_TEXT),
                         HEADER(KORVDRV_JOB_RECORD, documentName8, API_FIELD_TEXT),
                         HEADER(KORVDRV_JOB_RECORD, documentName9, API_FIELD_TEXT),
                         HEADER(KORVDRV_JOB_RECORD, password9, API_FIELD_TEXT),
                         HEADER(KORVDRV_JOB_RECORD, documentName10, API_FIELD_TEXT),
                         HEADER(KORVDRV_JOB_RECORD, password10, API_FIELD_TEXT),
                         HEADER(KORVDRV_JOB_RECORD, sharedPrintData, API_FIELD_U32)};
// The order of entries has no effect on where a field is read or written, since each carries its
// own offset from the struct.
const ApiField kWatermark[] = {VERSION,
                               HEADER(KORVDRV_WATERMARK_RECORD, kind, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, position, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, opaque, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, pageChoice, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, fontStyle, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, effect, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, colorIndex, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, density, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, fontSizeOrScale, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, angle, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, text, API_FIELD_TEXT),
                               HEADER(KORVDRV_WATERMARK_RECORD, fontName, API_FIELD_TEXT),
                               HEADER(KORVDRV_WATERMARK_RECORD, imagePath, API_FIELD_TEXT),
                               HEADER(KORVDRV_WATERMARK_RECORD, linePitch, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, textPattern, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, tilePattern, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, tileColorIndex, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, tileDensity, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, tileMask, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, tileRotated, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, hiddenPattern, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, twoPlanePrinting, API_FIELD_U32),
                               HEADER(KORVDRV_WATERMARK_RECORD, functionOrder, API_FIELD_U32)};
const ApiField kUserId[] = {VERSION, HEADER(KORVDRV_USER_ID_RECORD, flags, API_FIELD_U32),
                            HEADER(KORVDRV_USER_ID_RECORD, userId, API_FIELD_TEXT)};
const ApiField kPageStamp[] = {VERSION,
                               HEADER(KORVDRV_PAGE_STAMP_RECORD, flags, API_FIELD_U32),
                               HEADER(KORVDRV_PAGE_STAMP_RECORD, fontName, API_FIELD_TEXT),
                               HEADER(KORVDRV_PAGE_STAMP_RECORD, fontSize, API_FIELD_U32),
                               HEADER(KORVDRV_PAGE_STAMP_RECORD, datePosition, API_FIELD_U32),
                               HEADER(KORVDRV_PAGE_STAMP_RECORD, dateForm, API_FIELD_U32),
                               HEADER(KORVDRV_PAGE_STAMP_RECORD, pagePosition, API_FIELD_U32),
                               HEADER(KORVDRV_PAGE_STAMP_RECORD, pageForm, API_FIELD_U32),
                               HEADER(KORVDRV_PAGE_STAMP_RECORD, textPosition, API_FIELD_U32),
                               HEADER(KORVDRV_PAGE_STAMP_RECORD, textForm, API_FIELD_U32),
                               HEADER(KORVDRV_PAGE_STAMP_RECORD, text, API_FIELD_TEXT),
                               HEADER(KORVDRV_PAGE_STAMP_RECORD, order, API_FIELD_U32)};
// The sub-request decides which of the overlapping fields hold.
const ApiField kDriverInfo[] = {VERSION, HEADER(KORVDRV_DRIVER_INFO_RECORD, subRequest, API_FIELD_U32),
                                HEADER_AS("driverVersion", KORVDRV_DRIVER_INFO_RECORD, u.driverVersion, API_FIELD_TEXT),
                                HEADER_AS("value", KORVDRV_DRIVER_INFO_RECORD, u.values.value, API_FIELD_U32),
                                HEADER_AS("sizeOrReference", KORVDRV_DRIVER_INFO_RECORD, u.values.sizeOrReference,
                                          API_FIELD_U32),
                                HEADER(KORVDRV_DRIVER_INFO_RECORD, text, API_FIELD_TEXT)};
const ApiField kCopyProtect[] = {VERSION,
                                 HEADER(KORVDRV_COPY_PROTECT_RECORD, mode, API_FIELD_U32),
                                 HEADER(KORVDRV_COPY_PROTECT_RECORD, color, API_FIELD_U32),
                                 HEADER(KORVDRV_COPY_PROTECT_RECORD, density, API_FIELD_U32),
                                 HEADER(KORVDRV_COPY_PROTECT_RECORD, maskPattern, API_FIELD_U32),
                                 HEADER(KORVDRV_COPY_PROTECT_RECORD, switchedPattern, API_FIELD_U32),
                                 HEADER(KORVDRV_COPY_PROTECT_RECORD, text, API_FIELD_TEXT),
                                 HEADER(KORVDRV_COPY_PROTECT_RECORD, fontName, API_FIELD_TEXT),
                                 HEADER(KORVDRV_COPY_PROTECT_RECORD, fontSize, API_FIELD_U32),
                                 HEADER(KORVDRV_COPY_PROTECT_RECORD, fontStyle, API_FIELD_U32),
                                 HEADER(KORVDRV_COPY_PROTECT_RECORD, angle, API_FIELD_U32),
                                 HEADER(KORVDRV_COPY_PROTECT_RECORD, position, API_FIELD_U32),
                                 HEADER(KORVDRV_COPY_PROTECT_RECORD, linePitch, API_FIELD_U32),
                                 HEADER(KORVDRV_COPY_PROTECT_RECORD, reversed, API_FIELD_U32),
                                 HEADER(KORVDRV_COPY_PROTECT_RECORD, frame, API_FIELD_U32)};
// presetName and presetComment also occur in record 1. They do not clash, because a name is looked
// up only within the one record the caller has chosen.
const ApiField kPreset[] = {VERSION, HEADER(KORVDRV_PRESET_RECORD, presetName, API_FIELD_TEXT),
                            HEADER(KORVDRV_PRESET_RECORD, presetComment, API_FIELD_TEXT),
                            HEADER(KORVDRV_PRESET_RECORD, presetNumber, API_FIELD_U32)};
const ApiField kCredentials[] = {VERSION, HEADER(KORVDRV_CREDENTIALS_RECORD, state, API_FIELD_U32),
                                 HEADER(KORVDRV_CREDENTIALS_RECORD, userName, API_FIELD_TEXT),
                                 HEADER(KORVDRV_CREDENTIALS_RECORD, password, API_FIELD_TEXT)};
const ApiField kNetworkKey[] = {VERSION, HEADER(KORVDRV_NETWORK_KEY_RECORD, state, API_FIELD_U32),
                                HEADER(KORVDRV_NETWORK_KEY_RECORD, networkKey, API_FIELD_TEXT)};
// The macro turns the whole member expression into the name, so a limit is addressed as
// "limits[0].maxLength", brackets and dot included; only case and underscores may differ. The
// limits are signed kinds and accept negative numbers, unlike the fields above them.
const ApiField kTrayInfo[] = {VERSION,
                              HEADER(KORVDRV_TRAY_RECORD, paperSource, API_FIELD_U32),
                              HEADER(KORVDRV_TRAY_RECORD, paperSize, API_FIELD_U32),
                              HEADER(KORVDRV_TRAY_RECORD, orientation, API_FIELD_U32),
                              HEADER(KORVDRV_TRAY_RECORD, mediaType, API_FIELD_U32),
                              HEADER(KORVDRV_TRAY_RECORD, lock, API_FIELD_U32),
                              HEADER(KORVDRV_TRAY_RECORD, limits[0].maxLength, API_FIELD_I32),
                              HEADER(KORVDRV_TRAY_RECORD, limits[0].minLength, API_FIELD_I32),
                              HEADER(KORVDRV_TRAY_RECORD, limits[0].maxWidth, API_FIELD_I32),
                              HEADER(KORVDRV_TRAY_RECORD, limits[0].minWidth, API_FIELD_I32),
                              HEADER(KORVDRV_TRAY_RECORD, limits[1].maxLength, API_FIELD_I32),
                              HEADER(KORVDRV_TRAY_RECORD, limits[1].minLength, API_FIELD_I32),
                              HEADER(KORVDRV_TRAY_RECORD, limits[1].maxWidth, API_FIELD_I32),
                              HEADER(KORVDRV_TRAY_RECORD, limits[1].minWidth, API_FIELD_I32)};
// Two names differ from the members: "switch" stands for chapterSwitch, since switch is a keyword
// and cannot name a member, and "page" stands for firstPage. The member names themselves are not
// found by a lookup.
const ApiField kChapter[] = {VERSION,
                             HEADER_AS("switch", KORVDRV_CHAPTER_RECORD, chapterSwitch, API_FIELD_U32),
                             HEADER(KORVDRV_CHAPTER_RECORD, operation, API_FIELD_U32),
                             HEADER(KORVDRV_CHAPTER_RECORD, count, API_FIELD_U32),
                             HEADER(KORVDRV_CHAPTER_RECORD, entry, API_FIELD_U32),
                             HEADER_AS("page", KORVDRV_CHAPTER_RECORD, firstPage, API_FIELD_U32),
                             HEADER(KORVDRV_CHAPTER_RECORD, kind, API_FIELD_U32),
                             HEADER(KORVDRV_CHAPTER_RECORD, tray, API_FIELD_U32),
                             HEADER(KORVDRV_CHAPTER_RECORD, printSide, API_FIELD_U32),
                             HEADER(KORVDRV_CHAPTER_RECORD, lastPage, API_FIELD_U32)};

// The count is worked out from the array's size, so the argument has to be the array itself; a
// pointer would give a wrong count. The size is fixed at 32, so every field listed must end at or
// before byte 32.
#define SMALL(id, fields) {id, 32, fields, sizeof(fields) / sizeof(fields[0])}
// Takes the record size from the struct, so that it changes together with the offsets the field
// macros compute.
#define RECORD(id, type, fields) {id, sizeof(type), fields, sizeof(fields) / sizeof(fields[0])}

// In id order.
const ApiRecordFields kRecords[] = {
    RECORD(1, KORVDRV_SETTINGS_FILE_RECORD, kSettingsFile),
    SMALL(2, kTray),
    SMALL(3, kMedia),
    SMALL(4, kOutputTray),
    SMALL(5, kColour),
    SMALL(6, kOrientation),
    SMALL(7, kPaperSize),
    SMALL(8, kPaperSize),
    SMALL(9, kCopies),
    RECORD(10, KORVDRV_JOB_RECORD, kJob),
    SMALL(11, kScaling),
    SMALL(12, kTrayPair),
    SMALL(13, kTrayPair),
    SMALL(14, kNup),
    SMALL(15, kDuplex),
    RECORD(16, KORVDRV_WATERMARK_RECORD, kWatermark),
    SMALL(17, kWatermarkChoice),
    SMALL(18, kShift),
    SMALL(19, kSorting),
    SMALL(20, kFunction),
    SMALL(21, kFunction),
    SMALL(22, kDirection),
    SMALL(23, kOrderly),
    SMALL(24, kWhitePaper),
    SMALL(25, kEmulation),
    RECORD(26, KORVDRV_USER_ID_RECORD, kUserId),
    SMALL(27, kPrintArea),
    SMALL(28, kRotation),
    SMALL(29, kAction),
    SMALL(30, kAction),
    SMALL(31, kAction),
    SMALL(32, kAction),
    SMALL(33, kAction),
    SMALL(34, kResolution),
    SMALL(35, kPlanes),
    SMALL(38, kAdjustMode),
    SMALL(39, kObjectValue),
    SMALL(40, kObjectValue),
    SMALL(41, kObjectValue),
    SMALL(42, kObjectValue),
    SMALL(43, kBalance),
    SMALL(45, kA4Fit),
    SMALL(46, kObjectValue),
    RECORD(47, KORVDRV_PAGE_STAMP_RECORD, kPageStamp),
    SMALL(48, kEmfSpool),
    SMALL(49, kImagePrint),
    RECORD(50, KORVDRV_DRIVER_INFO_RECORD, kDriverInfo),
    SMALL(51, kFold),
    SMALL(52, kJobComplete),
    SMALL(53, kJobError),
    SMALL(54, kState),
    RECORD(55, KORVDRV_COPY_PROTECT_RECORD, kCopyProtect),
    RECORD(56, KORVDRV_PRESET_RECORD, kPreset),
    SMALL(57, kPreview),
    SMALL(58, kManualTray),
    RECORD(59, KORVDRV_CREDENTIALS_RECORD, kCredentials),
    RECORD(60, KORVDRV_NETWORK_KEY_RECORD, kNetworkKey),
    SMALL(61, kLoadShare),
    SMALL(62, kMode),
    RECORD(63, KORVDRV_TRAY_RECORD, kTrayInfo),
    SMALL(64, kCover),
    SMALL(65, kCover),
    SMALL(66, kCoverMedia),
    RECORD(67, KORVDRV_CHAPTER_RECORD, kChapter),
    SMALL(68, kEdgeCorner),
    SMALL(69, kOverlap),
    SMALL(70, kCrops),
    SMALL(71, kCreep),
    SMALL(72, kPaperFace),
    SMALL(73, kPageSeparation),
    SMALL(74, kNearStandard),
    SMALL(75, kReduceFont),
    SMALL(76, kAction),
    SMALL(77, kAction),
    SMALL(78, kAction),
    SMALL(79, kFolding),
    SMALL(257, kAdjustObject),
    SMALL(262, kMacros),
    SMALL(263, kEcoColour),
    SMALL(264, kTonerSave),
    SMALL(265, kColourMatching),
    SMALL(266, kIcmType),
    SMALL(267, kObjectValue),
    SMALL(268, kPrinterSide),
    SMALL(269, kObjectValue),
};
// Statuses 1-35 without 36, 38-79 without 44, 257 and 262-269.
static_assert(sizeof(kRecords) / sizeof(kRecords[0]) == 35 + 41 + 1 + 8, "status records with fields");

// The number kinds in ApiFieldKind order: the values a field takes and its width.
struct NumberKind {
  // Inclusive bounds. They are long long because one type has to hold both -2147483648 and
  // 4294967295. A negative low also marks the kind as signed for FormatApiField.
  long long low, high;
  // In bytes, and at most 4, because the conversions pass the value through a uint32_t.
  uint16_t width;
};
// Indexed directly by a field's kind: unsigned 32-bit, signed 32-bit, unsigned 16-bit, signed
// 16-bit. A new number kind needs its row at the same position as in the enum, and the enum has to
// keep the text kind after all of them.
const NumberKind kNumberKinds[] = {
    {0, 0xFFFFFFFFll, 4}, {INT32_MIN, INT32_MAX, 4}, {0, 0xFFFF, 2}, {INT16_MIN, INT16_MAX, 2}};
// Ties the row count to the value of the text kind. PutApiField and FormatApiField rely on it when
// they treat each kind below the row count as a number and the rest as text.
static_assert(sizeof(kNumberKinds) / sizeof(kNumberKinds[0]) == API_FIELD_TEXT, "every kind before the text");

// Equal when the names match with case and underscores ignored.
bool SameName(const char *a, const char *b) {
  // Underscores are skipped on both sides before each comparison, so "paper_size" matches
  // "PaperSize": after "paper" the left side steps over its underscore and both go on with s.
  // Underscores at the end are skipped too, so "tray_" equals "tray".
  for (;;) {
    while (*a == '_') ++a;
    while (*b == '_') ++b;
    // One side has ended, so the names match only if the other has ended as well. "tray" against
    // "tray_info" compares the zero with the i and fails.
    if (*a == 0 || *b == 0) return *a == *b;
    // tolower is defined only for unsigned char values and EOF, so a plain char with its high bit
    // set must not reach it as a negative number.
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    ++a;
    ++b;
  }
}

// A whole decimal or 0x number within [low, high].
bool ReadNumber(const char *text, long long low, long long high, long long *value) {
  // strtoll skips leading white space, and for an empty text it returns 0 with end on the
  // terminating zero, which would pass the test below as a valid 0. Both cases are therefore
  // refused first.
  if (*text == 0 || std::isspace(static_cast<unsigned char>(*text))) return false;
  // strtoll sets errno on overflow but never clears it, so an older error would otherwise make a
  // good number fail.
  errno = 0;
  char *end = nullptr;
  // Base 0 lets the prefix choose: "16" and "0x10" both give 16, and a leading zero means octal,
  // so "010" gives 8.
  const long long v = std::strtoll(text, &end, 0);
  // The test on end refuses trailing characters as in "12pt", and also a lone "-", where nothing
  // is converted and end stays at the start. On any refusal the caller's value is left as it was.
  if (errno != 0 || *end != 0 || v < low || v > high) return false;
  *value = v;
  // Reached only with the value stored and within both bounds.
  return true;
}

}  // namespace

// Returns null for an id without a row, such as 36, 37 or 44, so the result has to be tested
// before use. A found pointer leads into the constant table and stays valid for the whole run; the
// caller must not free it.
const ApiRecordFields *FindApiRecordFields(uint32_t statusId) {
  const ApiRecordFields *found = nullptr;
  for (const ApiRecordFields &record : kRecords) {
    // The walk does not stop at a match, so if an id were listed twice the later row would win.
    // The result does not depend on the rows being sorted.
    if (record.statusId == statusId) found = &record;
  }
  return found;
}

// Returns the first field whose name matches, or null if none does. Names that differ only in case
// or underscores count as equal, so within one record the second of such a pair could never be
// reached.
const ApiField *FindApiField(const ApiRecordFields &record, const char *name) {
  const ApiField *found = nullptr;
  for (uint32_t i = 0; i < record.count && found == nullptr; ++i) {
    if (SameName(record.fields[i].name, name)) found = &record.fields[i];
  }
  return found;
}

// Writes one value into a record. The bytes must start at the record's first byte and cover at
// least the field's offset plus its length, since nothing here knows the buffer's size. The value
// is checked in full before the first byte is stored, so a refused one leaves the record
// unchanged. The error text is set only on failure, and error may be null.
bool PutApiField(const ApiField &field, const char *value, uint8_t *bytes, std::string *error) {
  uint8_t *at = bytes + field.offset;
  char message[128] = {};
  bool ok = true;
  // Kinds below the row count are numbers and serve as the index; everything else is handled as
  // text.
  if (field.kind < sizeof(kNumberKinds) / sizeof(kNumberKinds[0])) {
    const NumberKind &k = kNumberKinds[field.kind];
    long long number = 0;
    ok = ReadNumber(value, k.low, k.high, &number);
    if (ok) {
      // The low bytes of the number, little-endian as the records are.
      const uint32_t v = static_cast<uint32_t>(number);
      // Stores byte by byte, so neither the alignment of the field nor the byte order of the host
      // matters. 300 is 0x12C and becomes 2C 01 00 00 in a 32-bit field; -2 becomes FE FF in a
      // 16-bit one, its upper half being dropped.
      for (uint16_t i = 0; i < k.width; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
    } else {
      // The message has no subject, so whoever prints it has to put the field's name in front.
      std::snprintf(message, sizeof message, "is not a number from %lld to %lld", k.low, k.high);
    }
  } else {
    const size_t length = std::strlen(value);
    // Strictly less, which keeps one byte for the terminating zero: a 16-byte field takes up to 15
    // characters. An empty value is accepted and clears the field.
    ok = length < field.size;
    if (ok) {
      // Clears the entire field first, so that nothing of a longer earlier text remains behind the
      // new one. It also supplies the terminating zero, which the copy below does not bring along.
      std::memset(at, 0, field.size);
      std::memcpy(at, value, length);
    } else {
      std::snprintf(message, sizeof message, "is longer than the field's %u characters",
                    static_cast<unsigned>(field.size - 1));
    }
  }
  if (!ok && error != nullptr) *error = message;
  return ok;
}

// Turns one field into text, the counterpart of PutApiField. Numbers come out in decimal whichever
// base they were entered in, so 0x10 is shown as 16. Text comes out in double quotes with unusual
// bytes escaped. PutApiField does not undo quotes or escapes, so a formatted text cannot be put
// back as it stands.
std::string FormatApiField(const ApiField &field, const uint8_t *bytes) {
  const uint8_t *at = bytes + field.offset;
  std::string text;
  if (field.kind < sizeof(kNumberKinds) / sizeof(kNumberKinds[0])) {
    const NumberKind &k = kNumberKinds[field.kind];
    uint32_t v = 0;
    // Each byte is widened before the shift, so the fourth one moves into the top bits of an
    // unsigned value and not into the sign of an int.
    for (uint16_t i = 0; i < k.width; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
    // Starts out as the unsigned reading. For the bytes FE FF in a signed 16-bit field v is 65534;
    // the top bit is set, so 65536 is taken off below and -2 remains.
    long long number = v;
    // A signed kind's top bit makes it negative.
    if (k.low < 0 && ((v >> (8 * k.width - 1)) & 1u) != 0) number -= 1ll << (8 * k.width);
    text = std::to_string(number);
  } else {
    text += '"';
    // Stops at the first zero or at the end of the field, so a text that fills its field without a
    // terminating zero does not run on into the next field.
    for (uint16_t i = 0; i < field.size && at[i] != 0; ++i) {
      const uint8_t c = at[i];
      // Only printable ASCII passes unchanged. The quote and the backslash are escaped as well, so
      // that a quote inside the text cannot be taken for the closing one, nor a real backslash for
      // the start of an escape.
      if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
        text += static_cast<char>(c);
      } else {
        // An escape takes four characters and a zero, for example \x22 for a quote, so eight bytes
        // are enough.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        text += escaped;
      }
    }
    text += '"';
  }
  return text;
}
