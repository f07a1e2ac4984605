// The finishing and cover status records: 47 the date, page-number and text stamps, 55 the
// printed anti-copy pattern, 64 the back cover and 65 the reverse cover, 79 folding. Each
// record's settings are checked together before any is written; what a refused set wrote the
// engine rolls back.
#include <cstddef>
#include <cstring>

#include "api_frame.h"
#include "model/api_rule_queries.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/feature_types.h"
#include "model/judge_eval.h"
#include "model/value_validation.h"
#include "record_access.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "status_engine.h"
#include "status_records.h"

namespace {

// The only answer of the engine's checkValue hook that Passes accepts.
constexpr int kValid = 1;
// The answer of CheckSettingValue that makes the back cover trial refuse type 3.
constexpr int kHiddenOption = 5;
constexpr int32_t kCodeFontMissing = 8;
constexpr int32_t kCodeCombination = 15;
// Large enough for each text field handled here: the longest has 65 bytes including its NUL.
constexpr size_t kTextMax = 80;

// Status 47.
const RecordVersionRow kStampVersions[] = {{104, 8}, {108, 10}};
// A version is the row number counted from 1: version 1 has 104 bytes, and version 2 has 108
// because it adds the order field at 104.
constexpr uint32_t kStampVersionCount = sizeof(kStampVersions) / sizeof(kStampVersions[0]);
constexpr uint32_t kStampFlagMask = 0x7;
constexpr uint32_t kTextFlag = 0x4;
// The form value of the text stamp that takes its string from the record; with other forms offset
// 68 is neither checked nor written.
constexpr uint32_t kTextWithString = 2;
constexpr uint32_t kCapStampOrder = 79;
constexpr size_t kStampFlagsOffset = 4;
constexpr size_t kStampFontOffset = 8;
constexpr size_t kStampFontBytes = 32;
constexpr size_t kStampSizeOffset = 40;
constexpr size_t kStampTextOffset = 68;
// 68 + 36 = 104, so the string ends exactly where the order field of version 2 begins.
constexpr size_t kStampTextBytes = 36;
constexpr size_t kStampOrderOffset = 104;

// Status 55.
constexpr int32_t kCopyProtectBytes = 172;
constexpr uint32_t kCapCopyProtect = 84;
// Also the place of the mode in statuses 64 and 65 and of the folding type in status 79.
constexpr size_t kModeOffset = 4;
constexpr size_t kMaskOffset = 16;
// The text and font fields touch: 24 + 65 = 89. Both lengths include the NUL.
constexpr size_t kGuardTextOffset = 24;
constexpr size_t kGuardTextBytes = 65;
constexpr size_t kGuardFontOffset = 89;
constexpr size_t kGuardFontBytes = 35;
constexpr size_t kPositionOffset = 136;
constexpr size_t kFrameOffset = 148;
// A position value that exists only in the record. In the settings it becomes the repeat switch,
// and the position setting keeps its old value.
constexpr uint32_t kRepeated = 64;
// The record has one frame value where the settings have two switches, outline and white
// background: 0 means both off, 3 outline and 255 white background.
constexpr uint32_t kFrameNone = 0;
constexpr uint32_t kFrameOutline = 3;
constexpr uint32_t kFrameWhite = 255;

// Statuses 64 and 65.
constexpr size_t kTrayOffset = 8;
constexpr size_t kOutsideOffset = 12;
constexpr uint32_t kStatusBackCover = 64;
constexpr uint32_t kHiddenBackType = 3;

// Status 79.
constexpr uint32_t kFoldingOff = 255;
// The same offset as the cover's tray, here holding the variant of the folding type.
constexpr size_t kVariantOffset = 8;
constexpr size_t kFoldingFlagsOffset = 12;


ULONGLONG Raw(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }
bool On(DriverContext *ctx, DWORD id) { return Raw(ctx, id) != 0; }
// The value is judged against the context as it stands at this moment, so switches that it depends
// on have to be set before the call.
bool Passes(DriverContext *ctx, DWORD id, ULONGLONG value) {
  return GetStatusEngineHooks()->checkValue(id, value, ctx) == kValid;
}
// Only the low 32 bits of the setting are compared, since a record field holds no more.
bool Same(DriverContext *ctx, DWORD id, uint32_t value) { return static_cast<uint32_t>(Raw(ctx, id)) == value; }

// The setting's text (at most kTextMax bytes) and a text into a setting, as every record does.
void SettingText(DriverContext *ctx, DWORD id, char (&out)[kTextMax + 1]) { StatusSettingText(ctx, id, out, sizeof out); }
void PutSettingText(DriverContext *ctx, DWORD id, const char *text, size_t length) {
  StatusPutSettingText(ctx, id, text, length);
}

// A char[n] field of the record: its text and length, -1 when its bytes hold no NUL.
struct FieldText {
  // Points into the record, so it is valid only as long as the record and owns nothing.
  const char *text;
  int32_t length;
};
FieldText TextAt(const void *record, size_t offset, size_t n) {
  return {static_cast<const char *>(record) + offset, RecordTextLength(record, offset, n)};
}
// The length must not be -1, which would turn into a huge size. The checks before each write make
// sure of this.
void PutText(DriverContext *ctx, DWORD id, const FieldText &field) {
  PutSettingText(ctx, id, field.text, static_cast<size_t>(field.length));
}
// The setting holds the field's text byte for byte.
bool SameText(DriverContext *ctx, DWORD id, const FieldText &field) {
  char stored[kTextMax + 1];
  SettingText(ctx, id, stored);
  // The length is tested first: it rules out a field without a NUL and keeps memcmp within the
  // stored text.
  return field.length >= 0 && std::strlen(stored) == static_cast<size_t>(field.length) &&
         std::memcmp(stored, field.text, static_cast<size_t>(field.length)) == 0;
}
void PutSettingToRecord(DriverContext *ctx, DWORD id, void *record, size_t offset, size_t n) {
  char stored[kTextMax + 1];
  SettingText(ctx, id, stored);
  PutRecordText(record, offset, n, stored);
}

// A font name that is set and installed; error 8 when it is not installed.
bool FontAccepted(DriverContext *ctx, const FieldText &font) {
  // An empty name and one without a NUL are refused without an error code; only a font that is not
  // installed records 8.
  if (font.length <= 0) return false;
  if (IsFontInstalled(ctx, font.text)) return true;
  StatusRecordCode(ctx, kCodeFontMissing);
  return false;
}

// The value lies within the setting's numeric record (unsigned); no record refuses.
bool InNumericRange(DriverContext *ctx, DWORD id, uint32_t value) {
  // The flag bits are masked off before the type is compared. This has to come first, because the
  // options may be read as a NumericRecord only for a numeric feature.
  if ((GetFeatureType(id, ctx) & FEATURE_TYPE_FLAGS_OFF & 0xFFu) != FEATURE_TYPE_NUMERIC) return false;
  const NumericRecord *range = static_cast<const NumericRecord *>(GetFeatureOptions(id, ctx, nullptr));
  // Both ends are included: with a range of 10 to 50, the values 10 and 50 pass and 9 and 51 do
  // not. As an unsigned number 0xFFFFFFFF is far above the range and does not count as -1.
  return range != nullptr && value >= static_cast<uint32_t>(range->minimum) && value <= static_cast<uint32_t>(range->maximum);
}

// ---- Status 47 ----

// The record's version for APPLY and VERIFY (0 acts as 1), 0 below its level.
uint32_t StampApplyVersion(const void *record) {
  return StatusApplyVersion(kStampVersions, kStampVersionCount, RecordU32(record, 0));
}
bool StampOrderCounts(DriverContext *ctx, uint32_t version) {
  // The version is tested first, because a version 1 record ends at 104 and has no order field to
  // read.
  return version >= 2 && StatusCapabilityGate(ctx, kCapStampOrder);
}
bool TextTaken(const void *record, uint32_t flags) {
  // Row 2 of kStampRows has to stay the text stamp, since its form offset is used here by
  // position.
  return (flags & kTextFlag) != 0 && RecordU32(record, kStampRows[2].formOffset) == kTextWithString;
}

// The margin feature, where the model has one, must not be hidden.
bool MarginAllowsStamps(DriverContext *ctx) {
  const FeatureNode *node = FindSettingNodeGrouped(kQdmFuncSelectMargin, ctx);
  // A model without the margin feature allows stamps. Option 0 is the one tested, and only an
  // answer of exactly TRUE counts as hidden.
  return node == nullptr || IsOptionHidden(node, 0, ctx) != TRUE;
}

bool StampsPass(DriverContext *ctx, const void *record, uint32_t flags, uint32_t version) {
  for (const StampRow &row : kStampRows) {
    // The fields of a stamp that is off are not looked at, so they may hold anything.
    if ((flags & row.flag) == 0) continue;
    if (!Passes(ctx, row.positionSetting, RecordU32(record, row.positionOffset)) ||
        !Passes(ctx, row.formSetting, RecordU32(record, row.formOffset)))
      return false;
  }
  // A text stamp with its own string needs at least one character and a NUL within its 36 bytes.
  if (TextTaken(record, flags) && TextAt(record, kStampTextOffset, kStampTextBytes).length <= 0) return false;
  // With all stamps off, the font, size and order are not examined, so a caller can switch
  // everything off without naming an installed font.
  if (flags == 0) return true;
  if (!FontAccepted(ctx, TextAt(record, kStampFontOffset, kStampFontBytes))) return false;
  if (!Passes(ctx, kQdmHFFontPoint, RecordU32(record, kStampSizeOffset))) return false;
  return !StampOrderCounts(ctx, version) || Passes(ctx, kQdmHFFuncSelectOrder, RecordU32(record, kStampOrderOffset));
}

void WriteStamps(DriverContext *ctx, const void *record, uint32_t flags, uint32_t version) {
  // Expects a record that StampsPass has accepted, since the text lengths are not tested again
  // here.
  for (const StampRow &row : kStampRows) {
    const bool on = (flags & row.flag) != 0;
    // Each of the switches is written, so a stamp missing from the flags is turned off. Its
    // position and form settings keep their old values.
    SetSettingRaw(ctx, row.switchSetting, on ? 1 : 0);
    if (on) {
      SetSettingRaw(ctx, row.positionSetting, RecordU32(record, row.positionOffset));
      SetSettingRaw(ctx, row.formSetting, RecordU32(record, row.formOffset));
    }
  }
  if (TextTaken(record, flags)) PutText(ctx, kQdmHFString, TextAt(record, kStampTextOffset, kStampTextBytes));
  if (flags == 0) return;
  // Any stamp also turns the margin on. With flags 0 the function has already returned and the
  // margin stays as it was.
  SetSettingRaw(ctx, kQdmFuncSelectMargin, 1);
  PutText(ctx, kQdmHFFontName, TextAt(record, kStampFontOffset, kStampFontBytes));
  SetSettingRaw(ctx, kQdmHFFontPoint, RecordU32(record, kStampSizeOffset));
  if (StampOrderCounts(ctx, version)) SetSettingRaw(ctx, kQdmHFFuncSelectOrder, RecordU32(record, kStampOrderOffset));
}

// ---- Status 55 ----

bool FieldCounts(const CopyProtectFieldRow &row, uint32_t mode, uint32_t position) {
  // Decides which fields matter for a record. Position 64 brings in the repeated fields and the
  // angle, position 0 only the angle, and position 5 neither; the pattern fields depend on mode 2
  // alone.
  switch (row.when) {
    case COPY_PROTECT_PATTERN: return mode == 2;
    case COPY_PROTECT_REPEATED: return position == kRepeated;
    case COPY_PROTECT_ANGLE: return position == kRepeated || position == 0;
    default: return true;
  }
}

bool FieldPasses(DriverContext *ctx, const CopyProtectFieldRow &row, uint32_t value) {
  // A bit is judged by its value alone and a range by the feature's numeric limits; only the
  // remaining kinds go through the engine's check.
  switch (row.check) {
    case COPY_PROTECT_BIT: return value <= 1;
    case COPY_PROTECT_RANGE: return InNumericRange(ctx, row.settingId, value);
    default: return Passes(ctx, row.settingId, value);
  }
}

// The plain fields of one kind that count pass their checks.
bool FieldsOfKindPass(DriverContext *ctx, const void *record, uint8_t when, uint32_t mode, uint32_t position) {
  for (const CopyProtectFieldRow &row : kCopyProtectFieldRows) {
    // Fields of another kind and fields that do not count are skipped, so a kind without any
    // relevant field passes.
    if (row.when == when && FieldCounts(row, mode, position) && !FieldPasses(ctx, row, RecordU32(record, row.offset)))
      return false;
  }
  return true;
}

// In the order of the checks: the pattern's own fields, the text and font, the font size and
// style, the position with its repeated-text fields and angle, the frame.
bool CopyProtectPasses(DriverContext *ctx, const void *record, uint32_t mode) {
  const uint32_t mask = RecordU32(record, kMaskOffset);
  const uint32_t position = RecordU32(record, kPositionOffset);
  const uint32_t frame = RecordU32(record, kFrameOffset);
  // Outside mode 2 no pattern field counts, so this call passes without a check.
  if (!FieldsOfKindPass(ctx, record, COPY_PROTECT_PATTERN, mode, position)) return false;
  // A mask of 0 means no mask and is not offered to the tile mask setting, which has no part in
  // that case.
  if (mode == 2 && mask != 0 && !Passes(ctx, kQdmCopyProtectTileMask, mask)) return false;
  if (TextAt(record, kGuardTextOffset, kGuardTextBytes).length < 0) return false;
  if (!FontAccepted(ctx, TextAt(record, kGuardFontOffset, kGuardFontBytes))) return false;
  if (!FieldsOfKindPass(ctx, record, COPY_PROTECT_ALWAYS, mode, position)) return false;
  // 64 stands for the repeat switch and is not a value of the position setting, so it is left out
  // of this check.
  if (position != kRepeated && !Passes(ctx, kQdmCopyProtectPosi, position)) return false;
  if (!FieldsOfKindPass(ctx, record, COPY_PROTECT_REPEATED, mode, position)) return false;
  if (!FieldsOfKindPass(ctx, record, COPY_PROTECT_ANGLE, mode, position)) return false;
  // The frame is compared with the three known values directly, because no single setting holds
  // it.
  return frame == kFrameNone || frame == kFrameOutline || frame == kFrameWhite;
}

void WriteCopyProtect(DriverContext *ctx, const void *record, uint32_t mode) {
  const FieldText text = TextAt(record, kGuardTextOffset, kGuardTextBytes);
  const uint32_t mask = RecordU32(record, kMaskOffset);
  const uint32_t position = RecordU32(record, kPositionOffset);
  const uint32_t frame = RecordU32(record, kFrameOffset);
  // Mode 3 is the copy guard with text and mode 2 the text without it; StatusGetCopyProtect tells
  // them apart by this switch.
  SetSettingRaw(ctx, kQdmCopyProtectFuncSelectCopyGuard, mode == 3 ? 1 : 0);
  PutText(ctx, kQdmCopyProtectChar, text);
  if (mode == 2) {
    // A mask of 0 only turns the switch off; the tile mask setting keeps its last value.
    SetSettingRaw(ctx, kQdmCopyProtectFuncSelectMaskPattern, mask != 0 ? 1 : 0);
    if (mask != 0) SetSettingRaw(ctx, kQdmCopyProtectTileMask, mask);
    if (frame == kFrameWhite) {
      // The two frame switches exclude each other, so setting one always clears the other.
      SetSettingRaw(ctx, kQdmCopyProtectFuncSelectWhiteBackground, 1);
      SetSettingRaw(ctx, kQdmCopyProtectFuncSelectOutline, 0);
    }
  }
  if (position == kRepeated) {
    SetSettingRaw(ctx, kQdmCopyProtectFuncSelectRepeat, 1);
  } else {
    // The position is stored only when it is a real one. This is why VERIFY and GET look at the
    // repeat switch for 64 and not at this setting.
    SetSettingRaw(ctx, kQdmCopyProtectPosi, position);
    SetSettingRaw(ctx, kQdmCopyProtectFuncSelectRepeat, 0);
  }
  for (const CopyProtectFieldRow &row : kCopyProtectFieldRows) {
    if (FieldCounts(row, mode, position)) {
      SetSettingRaw(ctx, row.settingId, RecordU32(record, row.offset));
    } else if (row.when == COPY_PROTECT_ANGLE) {
      // An angle that does not count is set to 0, so that an old angle does not stay behind. Other
      // fields that do not count are left alone.
      SetSettingRaw(ctx, row.settingId, 0);
    }
  }
  if (frame == kFrameOutline || frame == kFrameNone) {
    // Frame 3 gives outline 1 and frame 0 gives outline 0; the white background is off for both.
    SetSettingRaw(ctx, kQdmCopyProtectFuncSelectOutline, frame == kFrameOutline ? 1 : 0);
    SetSettingRaw(ctx, kQdmCopyProtectFuncSelectWhiteBackground, 0);
  }
  PutText(ctx, kQdmCopyProtectFontName, TextAt(record, kGuardFontOffset, kGuardFontBytes));
}

bool CopyProtectHolds(DriverContext *ctx, const void *record, uint32_t mode) {
  const FieldText text = TextAt(record, kGuardTextOffset, kGuardTextBytes);
  const uint32_t mask = RecordU32(record, kMaskOffset);
  const uint32_t position = RecordU32(record, kPositionOffset);
  const uint32_t frame = RecordU32(record, kFrameOffset);
  const bool guard = On(ctx, kQdmCopyProtectFuncSelectCopyGuard);
  // Mode 3 needs the guard to be on. For mode 2 its state is not examined.
  if (mode == 3 && !guard) return false;
  if (text.length <= 0) return false;
  if (mode == 2) {
    // The comparison follows the write: a mask of 0 has to show as a cleared switch, since the
    // tile mask setting may still hold an older value.
    const bool maskHolds = mask != 0 ? Same(ctx, kQdmCopyProtectTileMask, mask)
                                     : !On(ctx, kQdmCopyProtectFuncSelectMaskPattern);
    if (!maskHolds) return false;
    if (frame == kFrameWhite && !On(ctx, kQdmCopyProtectFuncSelectWhiteBackground)) return false;
  }
  // For position 64 the repeat switch is compared, because the position setting was not written.
  if (position == kRepeated) {
    if (!On(ctx, kQdmCopyProtectFuncSelectRepeat)) return false;
  } else if (!Same(ctx, kQdmCopyProtectPosi, position)) {
    return false;
  }
  for (const CopyProtectFieldRow &row : kCopyProtectFieldRows) {
    // Only fields that count are compared, so the angle that the write set to 0 does not clash
    // with the record's unused value.
    if (FieldCounts(row, mode, position) && !Same(ctx, row.settingId, RecordU32(record, row.offset))) return false;
  }
  const bool outline = On(ctx, kQdmCopyProtectFuncSelectOutline);
  const bool white = On(ctx, kQdmCopyProtectFuncSelectWhiteBackground);
  // An outline needs the white background to be off, and no frame needs both switches off.
  if (frame == kFrameOutline && (!outline || white)) return false;
  if (frame == kFrameNone && (outline || white)) return false;
  return SameText(ctx, kQdmCopyProtectChar, text) &&
         SameText(ctx, kQdmCopyProtectFontName, TextAt(record, kGuardFontOffset, kGuardFontBytes));
}

// ---- Statuses 64 and 65 ----

struct CoverKind {
  // The setting ids of one cover, so that the same functions can serve statuses 64 and 65.
  DWORD function, type, tray;
  uint32_t modes;             // the highest mode
  const uint32_t *typeOfMode;  // [mode - 1]
  bool duplexRule;             // mode 3 needs duplex, and its type must not be hidden
};
// The index is mode - 1: back cover modes 1, 2 and 3 mean types 0, 2 and 3, while the reverse
// cover's modes equal its types.
const uint32_t kBackTypes[] = {0, 2, 3};
const uint32_t kReverseTypes[] = {1, 2};
CoverKind CoverOf(uint32_t statusId) {
  // Every status id other than 64 is treated as the reverse cover.
  if (statusId == kStatusBackCover)
    return {kQdmFuncSelectBack, kQdmBackCoverType, kQdmBackCoverInputTray, 3, kBackTypes, true};
  return {kQdmFuncSelectReverseCover, kQdmReverseCoverType, kQdmReverseCoverInputTray, 2, kReverseTypes, false};
}
bool OutsideAvailable(DriverContext *ctx) {
  return IsSettingAvailable(ctx, kQdmExtOutput2ReverseCoverOutside, 0, AVAILABLE_NOT_DISABLED | AVAILABLE_NOT_HIDDEN) !=
         FALSE;
}

// The trial of the cover on a copy of the DEVMODE: the hidden type and the outside flag are
// judged with the cover switched on with its tray; the DEVMODE is put back either way.
bool CoverTrialPasses(DriverContext *ctx, const CoverKind &cover, uint32_t type, uint32_t tray, uint32_t outside) {
  // From here on each path has to reach RestoreDevmode, or the trial values would stay in the
  // document.
  BYTE *copy = SnapshotDevmode(ctx);
  if (copy == nullptr) {
    StatusRecordCode(ctx, API_ERROR_FAILED);
    return false;
  }
  SetSettingRaw(ctx, cover.function, 1);
  bool ok = true;
  if (cover.duplexRule) {
    // The tray is set before the type is judged, so that the check sees the cover as it would
    // really be used.
    SetSettingRaw(ctx, cover.tray, tray);
    // Only type 3 is tested, so modes 1 and 2 of the back cover skip it. Answers other than 5 do
    // not refuse the cover.
    if (type == kHiddenBackType &&
        CheckSettingValue(FindItemById(ctx, cover.type), cover.type, type, ctx) == kHiddenOption) {
      StatusRecordCode(ctx, kCodeCombination);
      ok = false;
    }
    if (ok) SetSettingRaw(ctx, cover.type, type);
  } else {
    SetSettingRaw(ctx, cover.tray, tray);
    SetSettingRaw(ctx, cover.type, type);
  }
  // Asked after the trial values are in place, because the cover may change whether the outside
  // flag is available. If it is unavailable, the record's flag is ignored.
  if (ok && OutsideAvailable(ctx)) ok = Passes(ctx, kQdmExtOutput2ReverseCoverOutside, outside);
  // The outcome is kept in ok, so that restoring the DEVMODE cannot be skipped when a check fails.
  RestoreDevmode(ctx, copy, TRUE);
  return ok;
}

// ---- Status 79 ----

const FoldingVariantRow *VariantOf(uint32_t type) {
  for (const FoldingVariantRow &row : kFoldingVariantRows) {
    // A type without a row gives null, which the callers take as a type with no variant setting.
    if (row.type == type) return &row;
  }
  return nullptr;
}

}  // namespace


int32_t StatusApplyPageStamps(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && ctx->settings != nullptr && record != nullptr) {
    const uint32_t version = StampApplyVersion(record);
    // Version 0 means that the API level does not reach the record's version, so nothing more of
    // the record is read.
    if (version != 0 && MarginAllowsStamps(ctx)) {
      const uint32_t flags = RecordU32(record, kStampFlagsOffset) & kStampFlagMask;
      // The masked flags go back into the caller's record even if a later check refuses it: 0x1D
      // becomes 0x05.
      PutRecordU32(record, kStampFlagsOffset, flags);
      if (StampsPass(ctx, record, flags, version)) {
        WriteStamps(ctx, record, flags, version);
        result = 1;
      }
    }
  }
  return result;
}

int32_t StatusVerifyPageStamps(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && record != nullptr) {
    const uint32_t version = StampApplyVersion(record);
    // Masked again here, so VERIFY does not depend on APPLY having cleaned the record.
    const uint32_t flags = RecordU32(record, kStampFlagsOffset) & kStampFlagMask;
    bool holds = version != 0;
    for (const StampRow &row : kStampRows) {
      const bool on = (flags & row.flag) != 0;
      // The switch has to agree in both directions: a stamp that is on but missing from the flags
      // fails as well.
      holds = holds && On(ctx, row.switchSetting) == on;
      if (holds && on) {
        holds = Same(ctx, row.positionSetting, RecordU32(record, row.positionOffset)) &&
                Same(ctx, row.formSetting, RecordU32(record, row.formOffset));
      }
    }
    if (holds && TextTaken(record, flags)) {
      holds = SameText(ctx, kQdmHFString, TextAt(record, kStampTextOffset, kStampTextBytes));
    }
    // The font, size and order were written only when a stamp was on, so with flags 0 their
    // settings are not compared.
    if (holds && flags != 0) {
      holds = SameText(ctx, kQdmHFFontName, TextAt(record, kStampFontOffset, kStampFontBytes)) &&
              Same(ctx, kQdmHFFontPoint, RecordU32(record, kStampSizeOffset)) &&
              (!StampOrderCounts(ctx, version) ||
               Same(ctx, kQdmHFFuncSelectOrder, RecordU32(record, kStampOrderOffset)));
    }
    result = holds ? 1 : -1;
  }
  return result;
}

int32_t StatusGetPageStamps(DriverContext *ctx, uint32_t, void *record, int32_t requested) {
  int32_t result = -1;
  if (ctx != nullptr) {
    // The version comes from the requested value and not from the record, so a caller can ask for
    // a size without having a record.
    const uint32_t version = StatusGetVersion(kStampVersions, kStampVersionCount, requested);
    if (version == 0) {
      StatusRecordCode(ctx, API_ERROR_VERSION);
    } else {
      if (record != nullptr) {
        uint32_t flags = 0;
        for (const StampRow &row : kStampRows) {
          // Only the flag depends on the switch; position and form are reported for stamps that
          // are off too.
          if (On(ctx, row.switchSetting)) flags |= row.flag;
          PutRecordU32(record, row.positionOffset, static_cast<uint32_t>(Raw(ctx, row.positionSetting)));
          PutRecordU32(record, row.formOffset, static_cast<uint32_t>(Raw(ctx, row.formSetting)));
        }
        PutRecordU32(record, kStampFlagsOffset, flags);
        PutSettingToRecord(ctx, kQdmHFString, record, kStampTextOffset, kStampTextBytes);
        PutSettingToRecord(ctx, kQdmHFFontName, record, kStampFontOffset, kStampFontBytes);
        PutRecordU32(record, kStampSizeOffset, static_cast<uint32_t>(Raw(ctx, kQdmHFFontPoint)));
        // A version 1 record ends at 104, so the order field must not be written for it. In
        // version 2 it reads 0 when the model lacks capability 79.
        if (version >= 2) {
          const bool order = StatusCapabilityGate(ctx, kCapStampOrder);
          PutRecordU32(record, kStampOrderOffset, order ? static_cast<uint32_t>(Raw(ctx, kQdmHFFuncSelectOrder)) : 0);
        }
      }
      // Versions count from 1 and rows from 0: version 2 returns the size of row 1, which is 108.
      result = static_cast<int32_t>(kStampVersions[version - 1].size);
    }
  }
  return result;
}

int32_t StatusApplyCopyProtect(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && ctx->settings != nullptr && record != nullptr) {
    const uint32_t mode = RecordU32(record, kModeOffset);
    if (mode == 0) {
      // Only the main switch is cleared; text, font and pattern keep their values for the next
      // time.
      SetSettingRaw(ctx, kQdmFuncSelectCopyProtect, 0);
      result = 1;
    } else {
      // Switched on before the checks because they judge values against the current settings. A
      // refused record or a mode above 3 leaves it on and returns -1, relying on the engine's
      // rollback.
      SetSettingRaw(ctx, kQdmFuncSelectCopyProtect, 1);
      if (mode == 1) {
        // Mode 1 is the copy guard without text. The text has to be emptied, because GET would
        // otherwise report mode 3.
        SetSettingRaw(ctx, kQdmCopyProtectFuncSelectCopyGuard, 1);
        PutSettingText(ctx, kQdmCopyProtectChar, "", 0);
        result = 1;
      } else if ((mode == 2 || mode == 3) && CopyProtectPasses(ctx, record, mode)) {
        WriteCopyProtect(ctx, record, mode);
        result = 1;
      }
    }
  }
  return result;
}

int32_t StatusVerifyCopyProtect(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && record != nullptr) {
    const uint32_t mode = RecordU32(record, kModeOffset);
    char text[kTextMax + 1];
    SettingText(ctx, kQdmCopyProtectChar, text);
    if (mode == 0) {
      result = 1;
    } else if (!On(ctx, kQdmFuncSelectCopyProtect)) {
      result = -1;
    } else if (mode == 1) {
      // Guard on and text empty is exactly the state that APPLY writes for mode 1.
      result = On(ctx, kQdmCopyProtectFuncSelectCopyGuard) && text[0] == 0 ? 1 : -1;
    } else if (mode == 2 || mode == 3) {
      result = CopyProtectHolds(ctx, record, mode) ? 1 : -1;
    }
  }
  return result;
}

int32_t StatusGetCopyProtect(DriverContext *ctx, uint32_t, void *record, int32_t) {
  int32_t result = -1;
  // The capability is asked before the null test, so a model without the feature refuses to give
  // the size as well.
  if (ctx != nullptr && StatusCapabilityGate(ctx, kCapCopyProtect)) {
    if (record != nullptr) {
      char text[kTextMax + 1];
      SettingText(ctx, kQdmCopyProtectChar, text);
      const bool guard = On(ctx, kQdmCopyProtectFuncSelectCopyGuard);
      // The mode is derived from the guard and the text: both give 3, the guard alone 1, the text
      // alone 2. With neither, the mode stays 0 even though the main switch is on.
      uint32_t mode = 0;
      if (On(ctx, kQdmFuncSelectCopyProtect)) {
        if (guard) {
          mode = text[0] != 0 ? 3 : 1;
        } else if (text[0] != 0) {
          mode = 2;
        }
      }
      PutRecordU32(record, kModeOffset, mode);
      for (const CopyProtectFieldRow &row : kCopyProtectFieldRows) {
        // All plain fields are reported, including those that do not count for the current mode or
        // position.
        PutRecordU32(record, row.offset, static_cast<uint32_t>(Raw(ctx, row.settingId)));
      }
      const bool masked = On(ctx, kQdmCopyProtectFuncSelectMaskPattern);
      // With the mask switch off the record gets 0, although the setting may still hold an older
      // mask.
      PutRecordU32(record, kMaskOffset, masked ? static_cast<uint32_t>(Raw(ctx, kQdmCopyProtectTileMask)) : 0);
      const bool repeated = On(ctx, kQdmCopyProtectFuncSelectRepeat);
      PutRecordU32(record, kPositionOffset, repeated ? kRepeated : static_cast<uint32_t>(Raw(ctx, kQdmCopyProtectPosi)));
      uint32_t frame = kFrameNone;
      // The outline is asked first, so it wins if both switches are on.
      if (On(ctx, kQdmCopyProtectFuncSelectOutline)) {
        frame = kFrameOutline;
      } else if (On(ctx, kQdmCopyProtectFuncSelectWhiteBackground)) {
        frame = kFrameWhite;
      }
      PutRecordU32(record, kFrameOffset, frame);
      PutRecordText(record, kGuardTextOffset, kGuardTextBytes, text);
      PutSettingToRecord(ctx, kQdmCopyProtectFontName, record, kGuardFontOffset, kGuardFontBytes);
    }
    result = kCopyProtectBytes;
  }
  return result;
}

int32_t StatusApplyBackCover(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && ctx->settings != nullptr && record != nullptr) {
    // The status id selects the cover's settings and rules; the rest of the function is the same
    // for both covers.
    const CoverKind cover = CoverOf(statusId);
    const uint32_t mode = RecordU32(record, kModeOffset);
    const uint32_t tray = RecordU32(record, kTrayOffset);
    const uint32_t outside = RecordU32(record, kOutsideOffset);
    if (mode == 0) {
      // Only the switch is cleared; type and tray keep their values.
      SetSettingRaw(ctx, cover.function, 0);
      result = 1;
    } else if (mode > cover.modes) {
      // This bound has to come before typeOfMode[mode - 1] is read: mode 3 would run past the two
      // entries of the reverse cover.
      result = -1;
    } else if (cover.duplexRule && mode == 3 && !On(ctx, kQdmFuncSelectDuplex)) {
      // The result stays -1: back cover mode 3 is refused while duplex is off.
      StatusRecordCode(ctx, kCodeCombination);
    } else if (Passes(ctx, cover.tray, tray) && CoverTrialPasses(ctx, cover, cover.typeOfMode[mode - 1], tray, outside)) {
      // The final writes start again from the DEVMODE as it was before the trial.
      SetSettingRaw(ctx, cover.function, 1);
      SetSettingRaw(ctx, cover.type, cover.typeOfMode[mode - 1]);
      SetSettingRaw(ctx, cover.tray, tray);
      // Asked again now that the cover is on, for the same reason as in the trial.
      if (OutsideAvailable(ctx)) SetSettingRaw(ctx, kQdmExtOutput2ReverseCoverOutside, outside);
      result = 1;
    }
  }
  return result;
}

int32_t StatusVerifyBackCover(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && record != nullptr) {
    const CoverKind cover = CoverOf(statusId);
    const uint32_t mode = RecordU32(record, kModeOffset);
    if (mode == 0) {
      // With mode 0 the cover has to be off; type and tray are not compared.
      result = On(ctx, cover.function) ? -1 : 1;
    } else if (mode <= cover.modes) {
      // The outside flag takes part only where it is available, matching the condition under which
      // APPLY writes it.
      const bool holds = Same(ctx, cover.type, cover.typeOfMode[mode - 1]) &&
                         Same(ctx, cover.tray, RecordU32(record, kTrayOffset)) &&
                         (!OutsideAvailable(ctx) ||
                          Same(ctx, kQdmExtOutput2ReverseCoverOutside, RecordU32(record, kOutsideOffset)));
      result = holds ? 1 : -1;
    }
  }
  return result;
}

// A cover type that no mode names leaves offset 4 as the caller passed it.
int32_t StatusGetBackCover(DriverContext *ctx, uint32_t statusId, void *record, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr) {
    if (record != nullptr) {
      const CoverKind cover = CoverOf(statusId);
      if (!On(ctx, cover.function)) {
        PutRecordU32(record, kModeOffset, 0);
      } else {
        const ULONGLONG type = Raw(ctx, cover.type);
        for (uint32_t mode = 1; mode <= cover.modes; ++mode) {
          // Turns the type back into its mode: for the back cover type 0 gives mode 1 and type 2
          // gives mode 2.
          if (cover.typeOfMode[mode - 1] == type) PutRecordU32(record, kModeOffset, mode);
        }
      }
      PutRecordU32(record, kTrayOffset, static_cast<uint32_t>(Raw(ctx, cover.tray)));
      // Reported without asking whether the flag is available.
      PutRecordU32(record, kOutsideOffset, static_cast<uint32_t>(Raw(ctx, kQdmExtOutput2ReverseCoverOutside)));
    }
    result = STATUS_SINGLE_RECORD_BYTES;
  }
  return result;
}

int32_t StatusApplyFolding(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && ctx->settings != nullptr && record != nullptr) {
    const uint32_t type = RecordU32(record, kModeOffset);
    // Bit 0 is the punch and bit 1 the corner: a value of 2 gives punch 0 and corner 1. Higher
    // bits are ignored.
    const uint32_t flags = RecordU32(record, kFoldingFlagsOffset);
    const FoldingVariantRow *variant = VariantOf(type);
    const uint32_t value = RecordU32(record, kVariantOffset);
    if (type == kFoldingOff) {
      // Off needs no checks and leaves the type, variant and punch settings as they were.
      SetSettingRaw(ctx, kQdmFunc2SelectFolding, 0);
      result = 1;
    } else if (Passes(ctx, kQdmFunc2SelectFolding, 1) && Passes(ctx, kQdmFunc2SelectFoldingPunch, flags & 1u) &&
               Passes(ctx, kQdmFunc2SelectFoldingCorner, (flags >> 1) & 1u) && Passes(ctx, kQdmFoldingType, type) &&
               (variant == nullptr || Passes(ctx, variant->settingId, value))) {
      // All values have passed by now, so the settings are written together or not at all.
      SetSettingRaw(ctx, kQdmFunc2SelectFolding, 1);
      SetSettingRaw(ctx, kQdmFunc2SelectFoldingPunch, flags & 1u);
      SetSettingRaw(ctx, kQdmFunc2SelectFoldingCorner, (flags >> 1) & 1u);
      SetSettingRaw(ctx, kQdmFoldingType, type);
      // The variant is stored in a setting that depends on the type; without one, offset 8 is
      // ignored.
      if (variant != nullptr) SetSettingRaw(ctx, variant->settingId, value);
      result = 1;
    }
  }
  return result;
}

// Only the switch is compared: the type, variant and flags are not.
int32_t StatusVerifyFolding(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && record != nullptr) {
    result = RecordU32(record, kModeOffset) == kFoldingOff || On(ctx, kQdmFunc2SelectFolding) ? 1 : -1;
  }
  return result;
}

int32_t StatusGetFolding(DriverContext *ctx, uint32_t, void *record, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr) {
    if (record != nullptr) {
      // While folding is off the type reads 255, the same value that switches it off in APPLY, so
      // a record read here can be applied again.
      const uint32_t type =
          On(ctx, kQdmFunc2SelectFolding) ? static_cast<uint32_t>(Raw(ctx, kQdmFoldingType)) : kFoldingOff;
      const FoldingVariantRow *variant = VariantOf(type);
      PutRecordU32(record, kModeOffset, type);
      // 0 stands for a type without a variant setting.
      PutRecordU32(record, kVariantOffset, variant != nullptr ? static_cast<uint32_t>(Raw(ctx, variant->settingId)) : 0);
      // Only a stored value of exactly 1 sets a bit, and the bits match those APPLY reads. They
      // are reported even while folding is off.
      const uint32_t flags = (Raw(ctx, kQdmFunc2SelectFoldingPunch) == 1 ? 1u : 0u) |
                             (Raw(ctx, kQdmFunc2SelectFoldingCorner) == 1 ? 2u : 0u);
      PutRecordU32(record, kFoldingFlagsOffset, flags);
    }
    result = STATUS_SINGLE_RECORD_BYTES;
  }
  return result;
}
