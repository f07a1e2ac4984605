// The status records of ids 1 to 35 that are not job, watermark or settings-file records:
// the single-value family driven by its rows (also those of ids 38 to 269, with their
// capability gates), the paper and output paper sizes, scaling, the
// cover-sheet and mark-paper tray pairs, N-up, duplex, the shift margin, stapling and punching with
// the trial of a function, sorting, the paper rotation, the resolution and the colour planes.
#include <cstddef>
#include <cstring>

#include "api_frame.h"
#include "api_state.h"
#include "cap_behaviours.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/api_rule_queries.h"
#include "model/paper_geometry.h"
#include "model/description_records.h"
#include "model/feature_types.h"
#include "devmode_api.h"
#include "devmode_private.h"
#include "propagation.h"
#include "services/memory.h"
#include "settings/devmode_syncs.h"
#include "settings/resolution_modes.h"
#include "settings_block.h"
#include "settings/length_units.h"
#include "template_tables.h"

#include "model/value_validation.h"
#include "persistence/device_store.h"
#include "record_access.h"
#include "services/printer_data.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "status_engine.h"
#include "status_records.h"

namespace {

// The offsets below are shared by records with different layouts: 8, 12 and 16 hold width, length
// and orientation for paper, but the two scale percentages and the centering for scaling, and 8
// holds the tray for a tray pair. Moving one of them shifts a field in several records at once.
constexpr size_t kValueOffset = 4;
constexpr size_t kWidthOffset = 8;
constexpr size_t kLengthOffset = 12;
constexpr size_t kOrientOffset = 16;
constexpr int kValid = 1;
constexpr uint32_t kCustomPaper = 256;
// Paper ids 384 to 393, both ends included, take their size from the kWdm free-size settings; id
// 256 is the custom size, whose lengths come from the record itself.
constexpr uint32_t kFirstFreeSize = 384;
constexpr uint32_t kLastFreeSize = 393;
// The largest custom length still written to the 16-bit DEVMODE fields. 32760 is stored there;
// 32761 goes down the overflow path, where the free-size settings alone carry the size.
constexpr uint32_t kShortOverLimit = 32760;
constexpr WORD kLockedPaperMessage = 10205;
// From this level on, the custom-size limits are read as 32-bit pairs (capabilities 124 and 125);
// below it, as 16-bit pairs (13 and 14).
constexpr int32_t kLevelWideLimits = 16;
constexpr uint32_t kCapLargestCustom = 13;
constexpr uint32_t kCapSmallestCustom = 14;
constexpr uint32_t kCapLargestCustom32 = 124;
constexpr uint32_t kCapSmallestCustom32 = 125;
constexpr DWORD kPaperFields = DM_PAPERLENGTH | DM_PAPERWIDTH;

// Status 7: version 1 from level 1, version 2 (the custom size's orientation) from 12.
const RecordVersionRow kPaperSizeVersions[] = {{32, 1}, {32, 12}};
// The row count doubles as the newest version number, because version v is row v - 1. A new
// version is therefore added as the last row, and its level decides who may use it.
constexpr uint32_t kPaperSizeVersionCount = sizeof(kPaperSizeVersions) / sizeof(kPaperSizeVersions[0]);

// Status 8: version 1 from level 1, 2 (the custom output size) from 10, 3 (its orientation)
// from 12.
const RecordVersionRow kOutputPaperVersions[] = {{32, 1}, {32, 10}, {32, 12}};
constexpr uint32_t kOutputPaperVersionCount = sizeof(kOutputPaperVersions) / sizeof(kOutputPaperVersions[0]);

// Status 14: version 1 from level 1, 2 (the frame line) from 10.
const RecordVersionRow kNupVersions[] = {{32, 1}, {32, 10}};
constexpr uint32_t kNupVersionCount = sizeof(kNupVersions) / sizeof(kNupVersions[0]);
constexpr size_t kLineOffset = 8;
// The frame line belongs to page types up to and including this value. Types 32769 to 32772 lie
// above it, so their records neither set nor check the line.
constexpr uint32_t kNupLastPageType = 32768;
constexpr int32_t kLevelNupKinds = 15;
constexpr uint32_t kStatusNup = 14;

// Status 19: version 1 from level 1, 2 (the separation sheet) from 10.
const RecordVersionRow kSortingVersions[] = {{32, 1}, {32, 10}};
constexpr uint32_t kSortingVersionCount = sizeof(kSortingVersions) / sizeof(kSortingVersions[0]);
constexpr uint32_t kCapSeparationCycle = 76;
constexpr size_t kSheetOffset = 8;
constexpr size_t kCycleOffset = 12;

// Status 28: version 1 from level 1, 2 (the mode) from 12, 3 (the layouts) from 14.
const RecordVersionRow kRotationVersions[] = {{32, 1}, {32, 12}, {32, 14}};
constexpr uint32_t kRotationVersionCount = sizeof(kRotationVersions) / sizeof(kRotationVersions[0]);
constexpr size_t kModeOffset = 8;
constexpr size_t kNupLayoutOffset = 12;
constexpr size_t kBookLayoutOffset = 16;
// The rotation modes as the record carries them. Mode 2 stores the paper rotation as well, mode 1
// stores the two layouts in a version-3 record, and another mode stores nothing but itself.
constexpr uint32_t kRotationWithPaper = 2;
constexpr uint32_t kRotationWithLayouts = 1;
constexpr uint32_t kSameAsDocument = 1024;
constexpr uint32_t kCustomOutput = 448;
constexpr int kStrictlyValid = 1;

ULONGLONG Raw(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }
// Stricter than Valid further down: it asks CheckSettingValue with the setting's own item and
// takes nothing but 1 as acceptance, so any other answer refuses the value.
bool StrictlyValid(DriverContext *ctx, DWORD id, ULONGLONG value) {
  return CheckSettingValue(FindItemById(ctx, id), id, value, ctx) == kStrictlyValid;
}
// Status 11: version 2 (the centering) from level 14.
const RecordVersionRow kScalingVersions[] = {{32, 1}, {32, 14}};
constexpr uint32_t kScalingVersionCount = sizeof(kScalingVersions) / sizeof(kScalingVersions[0]);
// The type decides which percentages count: 1 uses the first, 3 uses both, and 2 uses neither, so
// whatever a type-2 record holds at offsets 8 and 12 is ignored.
constexpr uint32_t kScalePercent = 1;
constexpr uint32_t kScaleFit = 2;
constexpr uint32_t kScaleBoth = 3;
constexpr uint32_t kCoverHiddenType = 3;
// The CheckSettingValue answer that makes the cover-sheet apply refuse type 3; other answers to
// that check let it through.
constexpr int kHiddenOption = 5;
constexpr uint32_t kStatusCovers = 12;
constexpr size_t kSwitchOffset = STATUS_SWITCH_OFFSET;
// The order is the record's order: entry i belongs to offset 4 + 4 * i, so the black plane, entry
// 3, sits at offset 16. Reordering this table would swap planes in apply, verify and get alike.
const DWORD kPlaneSettings[4] = {kQdmPlaneUseCMYKCyan, kQdmPlaneUseCMYKMagenta, kQdmPlaneUseCMYKYellow,
                                 kQdmPlaneUseCMYKBlack};

constexpr int kResolutionList = 0;
constexpr int kResolutionRange = 1;
constexpr uint32_t kStatusDuplex = 15;
constexpr uint32_t kStatusStaple = 20;
constexpr uint32_t kCapDuplexTypes = 104;
constexpr DWORD kMarginDpi = 1200;

// The function-select setting of a status with a switch at offset 28 (the switch table's).
DWORD FunctionOf(uint32_t statusId) { return StatusFindMainSetting(statusId, nullptr); }

// dmDuplex of the context's DEVMODE from the duplex settings.
void SyncDuplex(DriverContext *ctx) {
  // The sync works on a local copy, since the DEVMODE is a plain byte buffer, and only dmDuplex is
  // copied back. Anything else the sync changes in the copy is dropped. The buffer must hold at
  // least a whole DEVMODEW.
  BYTE *devmode = GetContextDevmode(ctx);
  if (devmode == nullptr) return;
  DEVMODEW fields;
  std::memcpy(&fields, devmode, sizeof(fields));
  SyncDevmodeDuplex(&fields, ctx);
  std::memcpy(devmode + offsetof(DEVMODEW, dmDuplex), &fields.dmDuplex, sizeof(fields.dmDuplex));
}

// A length in 0.1 mm as 1/1200 inch, and back.
ULONGLONG Dots(uint32_t tenths) { return DisplayUnitsToDots(DISPLAY_UNIT_TENTH_MM, tenths, kMarginDpi); }
// 254 tenths of a millimetre are one inch, or 1200 dots, which makes one tenth about 4.7 dots. A
// length can therefore not be expected to survive the trip to whole dots and back in every case.
uint32_t Tenths(ULONGLONG dots) {
  return static_cast<uint32_t>(DotsToDisplayUnits(DISPLAY_UNIT_TENTH_MM, static_cast<DWORD>(dots), kMarginDpi));
}

// The type and tray settings and the function switch of a tray-pair status.
struct TrayPair {
  DWORD type, tray, function;
};
// Any status other than 12 gets the mark-paper settings, so this must be called for tray-pair
// statuses only.
TrayPair TrayPairOf(uint32_t statusId) {
  return statusId == kStatusCovers ? TrayPair{kQdmCoverType, kQdmCoverInputTray, kQdmFuncSelectCover}
                                   : TrayPair{kQdmMarkPaperType, kQdmMPInputTray, kQdmFuncSelectMark};
}

// Offset 28 of 0 turns the function off and ends the set; true when it did.
bool SwitchedOff(DriverContext *ctx, const void *record, DWORD function) {
  // Only an exact 0 switches off; any other value lets the set continue, and the callers store
  // that value as the function's new state. Once this returns true, the callers look at no further
  // field of the record.
  if (RecordU32(record, kSwitchOffset) != 0) return false;
  SetSettingRaw(ctx, function, 0);
  return true;
}

// Passes the setting's id with a length of 0. Other callers pass id 0 with a raw length instead,
// when they already hold the value to be converted.
uint32_t Display(DriverContext *ctx, DWORD id) { return static_cast<uint32_t>(GetLengthForDisplay(ctx, id, 0)); }
bool Valid(DriverContext *ctx, DWORD id, ULONGLONG value) { return ValidateSettingValue(id, value, ctx) == kValid; }

// Keeps the DEVMODE naming its paper in one way: by id or by lengths. With orientation and paper
// size marked (0x3), custom gives 0xD, which is orientation, length and width; calling it again
// with false gives 0x3 back. The other bits are left as they were.
void SetPaperFields(DriverContext *ctx, bool custom) {
  DWORD fields = static_cast<DWORD>(Raw(ctx, kDmFields));
  fields = custom ? (fields | kPaperFields) & ~static_cast<DWORD>(DM_PAPERSIZE) : (fields & ~kPaperFields) | DM_PAPERSIZE;
  SetSettingRaw(ctx, kDmFields, fields);
}

// While a settings lock bit is set, a paper whose first firing alert is the locked-paper
// message is refused.
bool PaperLockedOut(DriverContext *ctx, ULONGLONG paper) {
  // The alert depends on the settings as they stand, so the paper is put in place for the query
  // and the former one restored before the answer is used. Without a lock bit, a feature node or
  // an alert the paper is not locked out.
  if (!HasAnyLockBit(ctx)) return false;
  const FeatureNode *node = FindFeatureNode(kDmPaperSize, ctx);
  if (node == nullptr) return false;
  const ULONGLONG before = Raw(ctx, kDmPaperSize);
  SetSettingRaw(ctx, kDmPaperSize, paper);
  const WORD alertId = GetFeatureAlert(node, ctx);
  SetSettingRaw(ctx, kDmPaperSize, before);
  const Alert *alert = alertId != 0 ? FindAlertById(ctx, alertId) : nullptr;
  return alert != nullptr && alert->messageId == kLockedPaperMessage;
}

constexpr DWORD kPageSeparationFunction = 0x200;

// What a single-value record needs before GET and APPLY: its capability gate and, for page
// separation, its API function.
bool SingleValueOpen(DriverContext *ctx, const SingleValueRow &row) {
  // A gate of 0 means the row needs no capability. Get and apply both ask here, so a status that
  // can't be read can't be set either; verify doesn't ask.
  if (row.gate != 0 && !StatusCapabilityGate(ctx, row.gate)) return false;
  if (row.check == SINGLE_CHECK_PAGE_SEPARATION) return IsApiFunctionEnabled(ctx, kPageSeparationFunction) != FALSE;
  return true;
}

// What APPLY needs beyond that before it looks at the value.
bool PreconditionHolds(DriverContext *ctx, const SingleValueRow &row) {
  // These conditions block a set but not a get: the value stays readable while the job binder is
  // not installed or colour matching is off.
  if (row.check == SINGLE_CHECK_JOB_BINDER) return IsAddOnInstalled(ADDON_KIND_JOB_BINDER, ctx) != FALSE;
  if (row.check == SINGLE_CHECK_MATCHING_ON) return GetSettingRaw(ctx, kQdmColorMatching, nullptr) != 0;
  return true;
}

// The row picks the test. The bit rule takes 0 and 1 without asking the model, the valid rule
// leaves it to the setting's own validation, and a row with any other rule can't be set at all.
bool SingleValueAccepted(DriverContext *ctx, const SingleValueRow &row, ULONGLONG value) {
  switch (row.rule) {
    case SINGLE_RULE_VALID: return ValidateSettingValue(row.settingId, value, ctx) == kValid;
    case SINGLE_RULE_BIT: return value <= 1;
    default: return false;  // read only
  }
}

}  // namespace

// Returns the table's own row, or nullptr for an id that isn't of the single-value family. The
// three single-value functions turn that nullptr into -1.
const SingleValueRow *FindSingleValueRow(uint32_t statusId) {
  for (const SingleValueRow &row : kSingleValueRows) {
    if (row.statusId == statusId) return &row;
  }
  return nullptr;
}

// With an API call in progress the question goes through the engine's hook with that call's
// handle; without one (handle 0) the capability is run directly on the context. Both -1 and 0
// count as closed, any other answer as open.
bool StatusCapabilityGate(DriverContext *ctx, uint32_t capabilityId) {
  if (ctx == nullptr) return false;
  const int32_t handle = StatusCallHandle();
  const int32_t answer = handle != 0
                             ? GetStatusEngineHooks()->queryCapability(handle, static_cast<int32_t>(capabilityId), nullptr)
                             : CapRunDirect(ctx, capabilityId, nullptr);
  return answer != -1 && answer != 0;
}

// Everything is checked before the first write, so a result of -1 leaves the settings as they
// were. The order is null checks, the row, its gate, the precondition and last the value.
int32_t StatusApplySingleValue(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *, int32_t) {
  const SingleValueRow *row = FindSingleValueRow(statusId);
  int32_t result = -1;
  if (ctx != nullptr && record != nullptr && row != nullptr && SingleValueOpen(ctx, *row) && PreconditionHolds(ctx, *row)) {
    const ULONGLONG value = RecordU32(record, kValueOffset);
    if (SingleValueAccepted(ctx, *row, value)) {
      SetSettingRaw(ctx, row->settingId, value);
      // The bit is added to dmFields by OR, so that the marks of the other fields survive. A row
      // with 0 here has no DEVMODE field to announce.
      if (row->dmFieldsBit != 0) {
        SetSettingRaw(ctx, kDmFields, GetSettingRaw(ctx, kDmFields, nullptr) | row->dmFieldsBit);
      }
      // The follow-up runs after the new value is in the settings: an action row notifies its
      // action, and a store row writes the item out at once. The get of a store row reads that
      // item back from the user's store.
      if (row->after == SINGLE_AFTER_ACTION) {
        NotifyActionSetting(ctx, FindItemById(ctx, row->settingId), GetUserStorePath(ctx));
      } else if (row->after == SINGLE_AFTER_STORE) {
        SettingItem *item = FindItemById(ctx, row->settingId);
        if (item != nullptr) WriteItemToPrinterOrStore(ctx->printer, ctx, item, GetUserStorePath(ctx));
      }
      result = 1;
    }
  }
  return result;
}

// Reads the setting back and compares its low 32 bits with the record. A mismatch after a
// successful apply means that something changed the value in between.
int32_t StatusVerifySingleValue(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *, int32_t) {
  const SingleValueRow *row = FindSingleValueRow(statusId);
  if (ctx == nullptr || record == nullptr || row == nullptr) return -1;
  const uint32_t now = static_cast<uint32_t>(GetSettingRaw(ctx, row->settingId, nullptr));
  return RecordU32(record, kValueOffset) == now ? 1 : -1;
}

// A null record asks for the size alone, but the gate is still tested first, so a closed status
// answers -1 and not a size. The version word at offset 0 is left as the caller had it.
int32_t StatusGetSingleValue(DriverContext *ctx, uint32_t statusId, void *record, int32_t) {
  const SingleValueRow *row = FindSingleValueRow(statusId);
  if (ctx == nullptr || row == nullptr || !SingleValueOpen(ctx, *row)) return -1;
  if (record != nullptr) {
    if (row->after == SINGLE_AFTER_STORE) {
      // Another program may have stored the item since: the user's store has the last word.
      SettingItem *item = FindItemById(ctx, row->settingId);
      if (item != nullptr) ReadItemFromIni(ctx, item, GetUserStorePath(ctx), nullptr, nullptr);
    }
    PutRecordU32(record, kValueOffset, static_cast<uint32_t>(GetSettingRaw(ctx, row->settingId, nullptr)));
  }
  return STATUS_SINGLE_RECORD_BYTES;
}

// Picks the layout a set works by. Version 0 means 1 with no level test, and a number past the
// newest becomes the newest. A level that is too low gives 0 and no older version: with the output
// paper rows, version 3 at level 11 gives 0, since row 3 needs 12.
uint32_t StatusApplyVersion(const RecordVersionRow *rows, uint32_t count, uint32_t version) {
  if (rows == nullptr || count == 0) return 0;
  if (version == 0) return 1;
  const uint32_t v = version > count ? count : version;
  return ApiGetLevel() >= rows[v - 1].level ? v : 0;
}

// Differs from the apply rule in that 0 asks for the newest version, as does a number past the
// newest; a negative request turns into a huge unsigned one and ends up there too. At level 11 a
// request of 0 for the output paper gives 0, because version 3 needs level 12.
uint32_t StatusGetVersion(const RecordVersionRow *rows, uint32_t count, int32_t requested) {
  if (rows == nullptr || count == 0) return 0;
  const uint32_t asked = static_cast<uint32_t>(requested);
  const uint32_t v = asked == 0 || asked > count ? count : asked;
  return ApiGetLevel() >= rows[v - 1].level ? v : 0;
}

// Leaves the code where the API's last error is kept. It is dropped silently when the context has
// no work area or error slot, or when the level is at or below API_LEVEL_NO_ERRORS, so callers
// must still return their own failure.
void StatusRecordCode(DriverContext *ctx, int32_t code) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->work->apiLastError == nullptr) return;
  if (ApiGetLevel() > API_LEVEL_NO_ERRORS) *ctx->work->apiLastError = static_cast<DWORD>(code);
}

// Checks the size as the caller gave it, index 0 of each limit pair against the width and index 1
// against the length, with both ends allowed. A zero side is refused before any capability is
// asked.
bool StatusCheckCustomSize(DriverContext *ctx, uint32_t width, uint32_t length) {
  if (ctx == nullptr || width == 0 || length == 0) return false;
  if (ApiGetLevel() >= kLevelWideLimits) {
    // At this level both limit queries must answer 1, otherwise the size is refused. A side above
    // 0x7FFFFFFF turns negative in the signed compare.
    int32_t largest[2] = {}, smallest[2] = {};
    if (CapRunDirect(ctx, kCapLargestCustom32, largest) != 1 || CapRunDirect(ctx, kCapSmallestCustom32, smallest) != 1)
      return false;
    const int32_t w = static_cast<int32_t>(width), l = static_cast<int32_t>(length);
    return w >= smallest[0] && w <= largest[0] && l >= smallest[1] && l <= largest[1];
  }
  // The pairs start at zero, so limits that are not filled in refuse a size such as 2100 by 2970
  // instead of comparing it with leftover stack contents.
  int16_t largest[2] = {}, smallest[2] = {};
  CapRunDirect(ctx, kCapLargestCustom, largest);
  CapRunDirect(ctx, kCapSmallestCustom, smallest);
  const int16_t w = static_cast<int16_t>(width & 0xFFFFu), l = static_cast<int16_t>(length & 0xFFFFu);
  return w >= smallest[0] && w <= largest[0] && l >= smallest[1] && l <= largest[1];
}

// Validates the paper id, the lock, the custom size and the orientation before the first lasting
// write. The lock test comes after the validity test because it briefly writes the paper into the
// settings.
int32_t StatusApplyPaperSize(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const uint32_t version = StatusApplyVersion(kPaperSizeVersions, kPaperSizeVersionCount, RecordU32(record, 0));
  const uint32_t paper = RecordU32(record, kValueOffset);
  uint32_t width = RecordU32(record, kWidthOffset);
  uint32_t length = RecordU32(record, kLengthOffset);
  const bool custom = paper == kCustomPaper;
  bool ok = version != 0 && Valid(ctx, kDmPaperSize, paper) && !PaperLockedOut(ctx, paper);
  if (ok && custom) {
    ok = StatusCheckCustomSize(ctx, width, length) &&
         (version < 2 || Valid(ctx, kQdmPaperFreeSizeOrient, RecordU32(record, kOrientOffset)));
  }
  if (!ok) return -1;
  SetSettingRaw(ctx, kDmPaperSize, paper);
  if (custom) {
    // The shorter side is stored as the width: 4200 by 2970 becomes 2970 by 4200. The record is
    // changed along with it, because the verify compares the record with the stored sides and
    // would otherwise fail. The size limits were tested on the order the caller gave.
    if (width > length) {
      const uint32_t longer = width;
      width = length;
      length = longer;
      PutRecordU32(record, kWidthOffset, width);
      PutRecordU32(record, kLengthOffset, length);
    }
    // One long side is enough to leave the DEVMODE lengths: for 2970 by 40000 the flag is set,
    // both DEVMODE lengths become 0 and dmFields goes back to naming the paper by id. The full
    // size then lives in the free-size settings, which are written in either case.
    const bool over = width > kShortOverLimit || length > kShortOverLimit;
    SetSettingRaw(ctx, kQdmFuncSelectFreeShortOver, over ? 1 : 0);
    SetSettingRaw(ctx, kDmPaperWidth, over ? 0 : width & 0xFFFFu);
    SetSettingRaw(ctx, kDmPaperLength, over ? 0 : length & 0xFFFFu);
    SetPaperFields(ctx, !over);
    SetLengthFromDisplay(ctx, kQdmPaperFreeSizeWidth, static_cast<LONG>(width));
    SetLengthFromDisplay(ctx, kQdmPaperFreeSizeLength, static_cast<LONG>(length));
    // Must follow the two length writes, since it rechecks the geometry from the settings. The
    // orientation is written afterwards, and only for a record version that has the field.
    RecheckPaperGeometry(ctx);
    if (version >= 2) SetSettingRaw(ctx, kQdmPaperFreeSizeOrient, RecordU32(record, kOrientOffset));
  } else {
    // A paper known by its id leaves the custom lengths and the overflow flag untouched and just
    // makes dmFields name the paper by id again.
    SetPaperFields(ctx, false);
  }
  DispatchContextEvent(ctx, 1);
  return 1;
}

// For a paper other than the custom size the id is all that is compared. A custom size is also
// checked against both places that hold it, then against the orientation when the record version
// has one.
int32_t StatusVerifyPaperSize(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const uint32_t paper = RecordU32(record, kValueOffset);
  if (paper != static_cast<uint32_t>(Raw(ctx, kDmPaperSize))) return -1;
  if (paper != kCustomPaper) return 1;
  const uint32_t width = RecordU32(record, kWidthOffset);
  const uint32_t length = RecordU32(record, kLengthOffset);
  // With the overflow flag set the DEVMODE lengths hold 0 and say nothing about the size, so this
  // comparison is skipped and the free-size settings decide alone.
  if (Raw(ctx, kQdmFuncSelectFreeShortOver) == 0 &&
      (width != static_cast<uint32_t>(Raw(ctx, kDmPaperWidth)) || length != static_cast<uint32_t>(Raw(ctx, kDmPaperLength))))
    return -1;
  // The record's sides are converted to the unit the settings use and compared there. Converting
  // the stored sides back instead could bring in a rounding difference.
  if (SetLengthFromDisplay(ctx, 0, static_cast<LONG>(width)) != static_cast<LONG>(Raw(ctx, kQdmPaperFreeSizeWidth)) ||
      SetLengthFromDisplay(ctx, 0, static_cast<LONG>(length)) != static_cast<LONG>(Raw(ctx, kQdmPaperFreeSizeLength)))
    return -1;
  const uint32_t version = StatusApplyVersion(kPaperSizeVersions, kPaperSizeVersionCount, RecordU32(record, 0));
  if (version >= 2 && RecordU32(record, kOrientOffset) != static_cast<uint32_t>(Raw(ctx, kQdmPaperFreeSizeOrient)))
    return -1;
  return 1;
}

// The version is settled before the null test, so even a size request fails with the version error
// when the level is too low.
int32_t StatusGetPaperSize(DriverContext *ctx, uint32_t, void *record, int32_t requested) {
  if (ctx == nullptr) return -1;
  const uint32_t version = StatusGetVersion(kPaperSizeVersions, kPaperSizeVersionCount, requested);
  if (version == 0) {
    StatusRecordCode(ctx, API_ERROR_VERSION);
    return -1;
  }
  if (record == nullptr) return static_cast<int32_t>(kPaperSizeVersions[version - 1].size);
  const uint32_t paper = static_cast<uint32_t>(Raw(ctx, kDmPaperSize));
  uint32_t width = static_cast<uint32_t>(Raw(ctx, kDmPaperWidth));
  uint32_t length = static_cast<uint32_t>(Raw(ctx, kDmPaperLength));
  const bool freeSize = paper >= kFirstFreeSize && paper <= kLastFreeSize;
  // The DEVMODE lengths are the answer unless the overflow flag is set. Then a custom paper
  // converts its own stored sides, papers 384 to 393 take the free-size settings, and any other
  // paper keeps the DEVMODE values.
  if (Raw(ctx, kQdmFuncSelectFreeShortOver) != 0) {
    if (paper == kCustomPaper) {
      width = static_cast<uint32_t>(GetLengthForDisplay(ctx, 0, static_cast<LONG>(Raw(ctx, kQdmPaperFreeSizeWidth))));
      length = static_cast<uint32_t>(GetLengthForDisplay(ctx, 0, static_cast<LONG>(Raw(ctx, kQdmPaperFreeSizeLength))));
    } else if (freeSize) {
      width = static_cast<uint32_t>(GetLengthForDisplay(ctx, kWdmFreeSizeWidth, 0));
      length = static_cast<uint32_t>(GetLengthForDisplay(ctx, kWdmFreeSizeLength, 0));
    }
  }
  PutRecordU32(record, kValueOffset, paper);
  PutRecordU32(record, kWidthOffset, width);
  PutRecordU32(record, kLengthOffset, length);
  // The orientation has two sources, one for the custom size and one for papers 384 to 393. For
  // other papers and for version 1 the field is still written, as 0.
  uint32_t orient = 0;
  if (version >= 2 && paper == kCustomPaper) orient = static_cast<uint32_t>(Raw(ctx, kQdmPaperFreeSizeOrient));
  if (version >= 2 && freeSize) orient = static_cast<uint32_t>(Raw(ctx, kWdmSrcFreeSizeOrient));
  PutRecordU32(record, kOrientOffset, orient);
  return static_cast<int32_t>(kPaperSizeVersions[version - 1].size);
}

// The paper must pass both the ordinary and the strict check, except for 1024 (same as the
// document), which is spared the strict one. Nothing is written until the paper, the sides and the
// orientation have all passed.
int32_t StatusApplyOutputPaper(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const uint32_t version = StatusApplyVersion(kOutputPaperVersions, kOutputPaperVersionCount, RecordU32(record, 0));
  const uint32_t paper = RecordU32(record, kValueOffset);
  bool ok = version != 0 && Valid(ctx, kQdmOutPaperSize, paper) &&
            (paper == kSameAsDocument || StrictlyValid(ctx, kQdmOutPaperSize, paper));
  const bool custom = paper == kCustomOutput;
  LONG width = 0, length = 0;
  if (ok && custom) {
    // A version-1 record has no fields for a custom size, so 448 is refused with the version error
    // even though the paper id itself is valid.
    if (version == 1) {
      StatusRecordCode(ctx, API_ERROR_VERSION);
      return -1;
    }
    // Converted first, because the strict checks and the settings work in the stored unit. The
    // results are kept in locals and written later; unlike the document's custom size, the two
    // sides are not swapped.
    width = SetLengthFromDisplay(ctx, 0, static_cast<LONG>(RecordU32(record, kWidthOffset)));
    length = SetLengthFromDisplay(ctx, 0, static_cast<LONG>(RecordU32(record, kLengthOffset)));
    ok = StrictlyValid(ctx, kQdmPrintFreeSizeWidth, static_cast<ULONGLONG>(width)) &&
         StrictlyValid(ctx, kQdmPrintFreeSizeLength, static_cast<ULONGLONG>(length)) &&
         (version < 3 || Valid(ctx, kQdmPrintFreeSizeOrient, RecordU32(record, kOrientOffset)));
  }
  if (!ok) return -1;
  SetSettingRaw(ctx, kQdmOutPaperSize, paper);
  if (custom) {
    SetSettingRaw(ctx, kQdmPrintFreeSizeWidth, static_cast<ULONGLONG>(width));
    SetSettingRaw(ctx, kQdmPrintFreeSizeLength, static_cast<ULONGLONG>(length));
    RecheckPaperGeometry(ctx);
    if (version == 3) SetSettingRaw(ctx, kQdmPrintFreeSizeOrient, RecordU32(record, kOrientOffset));
  }
  DispatchContextEvent(ctx, 1);
  return 1;
}

// Sides are compared for the custom output size alone, and from version 2 on; otherwise a matching
// paper id is enough. The comparison is made in display units, the same ones the get reports.
int32_t StatusVerifyOutputPaper(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const uint32_t paper = RecordU32(record, kValueOffset);
  if (paper != static_cast<uint32_t>(Raw(ctx, kQdmOutPaperSize))) return -1;
  const uint32_t version = StatusApplyVersion(kOutputPaperVersions, kOutputPaperVersionCount, RecordU32(record, 0));
  if (paper != kCustomOutput || version < 2) return 1;
  if (RecordU32(record, kWidthOffset) != Display(ctx, kQdmPrintFreeSizeWidth) ||
      RecordU32(record, kLengthOffset) != Display(ctx, kQdmPrintFreeSizeLength))
    return -1;
  return version < 3 || RecordU32(record, kOrientOffset) == static_cast<uint32_t>(Raw(ctx, kQdmPrintFreeSizeOrient)) ? 1 : -1;
}

int32_t StatusGetOutputPaper(DriverContext *ctx, uint32_t, void *record, int32_t requested) {
  if (ctx == nullptr) return -1;
  const uint32_t version = StatusGetVersion(kOutputPaperVersions, kOutputPaperVersionCount, requested);
  const uint32_t paper = static_cast<uint32_t>(Raw(ctx, kQdmOutPaperSize));
  // A custom output size has no place in a version-1 record.
  if (version == 0 || (version == 1 && paper == kCustomOutput)) {
    StatusRecordCode(ctx, API_ERROR_VERSION);
    return -1;
  }
  const int32_t size = static_cast<int32_t>(kOutputPaperVersions[version - 1].size);
  if (record == nullptr) return size;
  PutRecordU32(record, kValueOffset, paper);
  // Clears the orientation up front for every version. A version-2 record keeps this 0, and
  // version 3 overwrites it at the end.
  PutRecordU32(record, kOrientOffset, 0);
  if (version == 1) return size;
  uint32_t width = 0, length = 0, orient = 0;
  const bool freeSize = IsFreeSizePaperId(paper, ctx) != FALSE;
  // With the output same as the document, the size reported is the document's: the DEVMODE
  // lengths, or the free-size settings when the overflow flag says those lengths are unused. The
  // orientation stays 0 in this branch.
  if (paper == kSameAsDocument) {
    width = static_cast<uint32_t>(Raw(ctx, kDmPaperWidth));
    length = static_cast<uint32_t>(Raw(ctx, kDmPaperLength));
    const uint32_t document = static_cast<uint32_t>(Raw(ctx, kDmPaperSize));
    if (Raw(ctx, kQdmFuncSelectFreeShortOver) != 0) {
      if (document == kCustomPaper) {
        width = Display(ctx, kQdmPaperFreeSizeWidth);
        length = Display(ctx, kQdmPaperFreeSizeLength);
      } else if (document >= kFirstFreeSize && document <= kLastFreeSize) {
        width = Display(ctx, kWdmFreeSizeWidth);
        length = Display(ctx, kWdmFreeSizeLength);
      }
    }
  } else if (paper == kCustomOutput || freeSize) {
    width = Display(ctx, paper == kCustomOutput ? kQdmPrintFreeSizeWidth : kWdmFreeSizeWidth);
    length = Display(ctx, paper == kCustomOutput ? kQdmPrintFreeSizeLength : kWdmFreeSizeLength);
    orient = static_cast<uint32_t>(Raw(ctx, paper == kCustomOutput ? kQdmPrintFreeSizeOrient : kWdmFreeSizeOrient));
  } else {
    // A paper with a fixed size gets it from the paper geometry. When that lookup fails, width and
    // length are reported as 0 and the get still succeeds.
    PaperSize mm{};
    if (GetPaperMmSize(ctx, &mm, kQdmOutPaperSize)) {
      width = static_cast<uint32_t>(mm.width);
      length = static_cast<uint32_t>(mm.length);
    }
  }
  PutRecordU32(record, kWidthOffset, width);
  PutRecordU32(record, kLengthOffset, length);
  if (version == 3) PutRecordU32(record, kOrientOffset, orient);
  return size;
}

// Finds which option of a pick-one or pick-many feature stands for a raw value, by turning each
// option id into its symbol and comparing the symbol's raw value. On failure `*option` is left
// untouched, so callers must test the result first.
bool StatusFindOptionByValue(DriverContext *ctx, DWORD settingId, ULONGLONG raw, WORD *option) {
  if (ctx == nullptr || option == nullptr) return false;
  const WORD type = static_cast<WORD>(GetFeatureType(settingId, ctx) & FEATURE_TYPE_FLAGS_OFF);
  if ((type & (FEATURE_TYPE_PICK_ONE | FEATURE_TYPE_PICK_MANY)) == 0) return false;
  const int count = GetFeatureOptionCount(settingId, ctx);
  const FeatureOption *entry = static_cast<const FeatureOption *>(GetFeatureOptions(settingId, ctx, nullptr));
  // Stops at the end of the list or after the announced count, whichever comes first, so a count
  // larger than the list does no harm.
  for (int seen = 0; entry != nullptr && seen < count; entry = entry->next, ++seen) {
    const WORD value = static_cast<WORD>(entry->optionId & 0xFFFFu);
    const Symbol *symbol = FindSymbolByValue(settingId, value);
    if (symbol != nullptr && symbol->rawValue == raw) {
      *option = value;
      return true;
    }
  }
  return false;
}

// The version is tested before the switch, so a level that is too low can't even turn scaling off.
// After that an off switch ends the set without the other fields being checked.
int32_t StatusApplyScaling(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const uint32_t version = StatusApplyVersion(kScalingVersions, kScalingVersionCount, RecordU32(record, 0));
  if (version == 0) return -1;
  if (SwitchedOff(ctx, record, kQdmFuncSelectScale)) return 1;
  const uint32_t type = RecordU32(record, kValueOffset);
  // Types 1 and 3 use the first percentage and, from version 2, the centering; type 3 uses the
  // second percentage too. A type-3 record thus needs both values valid, while a type-2 record is
  // accepted whatever they hold.
  const bool percent = type == kScalePercent || type == kScaleBoth;
  const uint32_t h = RecordU32(record, kWidthOffset), v = RecordU32(record, kLengthOffset);
  const uint32_t centering = RecordU32(record, kOrientOffset);
  if (!Valid(ctx, kQdmScaleType, type) || (percent && !Valid(ctx, kQdmScaleH, h)) ||
      (type == kScaleBoth && !Valid(ctx, kQdmScaleV, v)) || (percent && version >= 2 && !Valid(ctx, kQdmScaleCentering, centering)))
    return -1;
  SetSettingRaw(ctx, kQdmScaleType, type);
  if (percent) SetSettingRaw(ctx, kQdmScaleH, h);
  if (type == kScaleBoth) SetSettingRaw(ctx, kQdmScaleV, v);
  if (percent && version >= 2) SetSettingRaw(ctx, kQdmScaleCentering, centering);
  // The function goes on after its values are in place. For the fit type the event follows last,
  // when type and switch can both be seen by its handlers.
  SetSettingRaw(ctx, kQdmFuncSelectScale, RecordU32(record, kSwitchOffset));
  if (type == kScaleFit) DispatchContextEvent(ctx, 1);
  return 1;
}

// A record that switches scaling off passes without a look at the settings. For one that switches
// it on, only the fields its type uses are compared, matching what the apply wrote.
int32_t StatusVerifyScaling(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  if (RecordU32(record, kSwitchOffset) == 0) return 1;
  if (Raw(ctx, kQdmFuncSelectScale) == 0) return -1;
  const uint32_t version = StatusApplyVersion(kScalingVersions, kScalingVersionCount, RecordU32(record, 0));
  const uint32_t type = RecordU32(record, kValueOffset);
  const bool percent = type == kScalePercent || type == kScaleBoth;
  auto same = [&](size_t offset, DWORD id) { return RecordU32(record, offset) == static_cast<uint32_t>(Raw(ctx, id)); };
  if (!same(kValueOffset, kQdmScaleType)) return -1;
  if (percent && !same(kWidthOffset, kQdmScaleH)) return -1;
  if (type == kScaleBoth && !same(kLengthOffset, kQdmScaleV)) return -1;
  if (percent && version >= 2 && !same(kOrientOffset, kQdmScaleCentering)) return -1;
  return 1;
}

int32_t StatusGetScaling(DriverContext *ctx, uint32_t, void *record, int32_t requested) {
  if (ctx == nullptr) return -1;
  const uint32_t version = StatusGetVersion(kScalingVersions, kScalingVersionCount, requested);
  if (version == 0) {
    StatusRecordCode(ctx, API_ERROR_VERSION);
    return -1;
  }
  if (record == nullptr) return STATUS_SINGLE_RECORD_BYTES;
  // In fit mode the event is dispatched before the percentages are read, the same event the apply
  // sends for this type. It has to stay ahead of the reads for its effect to show in the record.
  if (Raw(ctx, kQdmScaleType) == kScaleFit) DispatchContextEvent(ctx, 1);
  PutRecordU32(record, kValueOffset, static_cast<uint32_t>(Raw(ctx, kQdmScaleType)));
  PutRecordU32(record, kWidthOffset, static_cast<uint32_t>(Raw(ctx, kQdmScaleH)));
  PutRecordU32(record, kLengthOffset, static_cast<uint32_t>(Raw(ctx, kQdmScaleV)));
  if (version >= 2) PutRecordU32(record, kOrientOffset, static_cast<uint32_t>(Raw(ctx, kQdmScaleCentering)));
  PutRecordU32(record, kSwitchOffset, static_cast<uint32_t>(Raw(ctx, kQdmFuncSelectScale)));
  return STATUS_SINGLE_RECORD_BYTES;
}

int32_t StatusApplyTrayPair(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const TrayPair pair = TrayPairOf(statusId);
  if (SwitchedOff(ctx, record, pair.function)) return 1;
  const uint32_t type = RecordU32(record, kValueOffset);
  const uint32_t tray = RecordU32(record, kWidthOffset);
  if (!Valid(ctx, pair.type, type) || !Valid(ctx, pair.tray, tray)) return -1;
  WORD option = 0;
  // Worked out before the trial below changes the tray, so for both statuses it describes the type
  // under the settings as they were.
  const bool available = StatusFindOptionByValue(ctx, pair.type, type, &option) &&
                         IsSettingAvailable(ctx, pair.type, option, AVAILABLE_NOT_DISABLED | AVAILABLE_NOT_HIDDEN);
  bool ok = true;
  if (statusId == kStatusCovers) {
    // The type is judged with the tray in place; the DEVMODE is put back either way.
    BYTE *copy = SnapshotDevmode(ctx);
    if (copy == nullptr) {
      StatusRecordCode(ctx, API_ERROR_FAILED);
      return -1;
    }
    SetSettingRaw(ctx, pair.tray, tray);
    if (type == kCoverHiddenType && CheckSettingValue(FindItemById(ctx, pair.type), pair.type, type, ctx) == kHiddenOption)
      ok = false;
    // For covers the availability found above counts only while duplex is on with a type from 17
    // to 19. With type 16 or 20, or with duplex off, a valid type passes unless the hidden test
    // refused it.
    const ULONGLONG duplexType = Raw(ctx, kQdmDuplexType);
    if (ok && Raw(ctx, kQdmFuncSelectDuplex) != 0 && duplexType >= 17 && duplexType <= 19) ok = available;
    // Undoes the trial tray before the result is used, so a refusal leaves no trace and the
    // lasting writes below start from the original settings.
    RestoreDevmode(ctx, copy, TRUE);
  } else {
    ok = available;
  }
  if (!ok) return -1;
  SetSettingRaw(ctx, pair.type, type);
  SetSettingRaw(ctx, pair.tray, tray);
  SetSettingRaw(ctx, pair.function, RecordU32(record, kSwitchOffset));
  return 1;
}

// Type and tray count only when the record switches the function on; in that case the function
// must be on and both must match.
int32_t StatusVerifyTrayPair(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const TrayPair pair = TrayPairOf(statusId);
  if (RecordU32(record, kSwitchOffset) == 0) return 1;
  if (Raw(ctx, pair.function) == 0) return -1;
  return RecordU32(record, kValueOffset) == static_cast<uint32_t>(Raw(ctx, pair.type)) &&
                 RecordU32(record, kWidthOffset) == static_cast<uint32_t>(Raw(ctx, pair.tray))
             ? 1
             : -1;
}

int32_t StatusGetTrayPair(DriverContext *ctx, uint32_t statusId, void *record, int32_t) {
  if (ctx == nullptr) return -1;
  if (record == nullptr) return STATUS_SINGLE_RECORD_BYTES;
  const TrayPair pair = TrayPairOf(statusId);
  PutRecordU32(record, kValueOffset, static_cast<uint32_t>(Raw(ctx, pair.type)));
  PutRecordU32(record, kWidthOffset, static_cast<uint32_t>(Raw(ctx, pair.tray)));
  PutRecordU32(record, kSwitchOffset, static_cast<uint32_t>(Raw(ctx, pair.function)));
  return STATUS_SINGLE_RECORD_BYTES;
}

int32_t StatusApplyPlanes(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  // A set that would turn off all four planes is refused: 0, 0, 0, 0 gives -1, while 0, 0, 0, 1
  // goes on to the validity checks.
  bool any = false;
  for (size_t i = 0; i < 4; ++i) any = any || RecordU32(record, kValueOffset + 4 * i) != 0;
  if (!any) return -1;
  // Checking runs in a loop of its own ahead of the writes, so a bad fourth plane can't leave the
  // first three changed.
  for (size_t i = 0; i < 4; ++i) {
    if (!Valid(ctx, kPlaneSettings[i], RecordU32(record, kValueOffset + 4 * i))) return -1;
  }
  for (size_t i = 0; i < 4; ++i) SetSettingRaw(ctx, kPlaneSettings[i], RecordU32(record, kValueOffset + 4 * i));
  return 1;
}

int32_t StatusVerifyPlanes(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  for (size_t i = 0; i < 4; ++i) {
    if (RecordU32(record, kValueOffset + 4 * i) != static_cast<uint32_t>(Raw(ctx, kPlaneSettings[i]))) return -1;
  }
  return 1;
}

int32_t StatusGetPlanes(DriverContext *ctx, uint32_t, void *record, int32_t) {
  if (ctx == nullptr) return -1;
  if (record == nullptr) return STATUS_SINGLE_RECORD_BYTES;
  for (size_t i = 0; i < 4; ++i) PutRecordU32(record, kValueOffset + 4 * i, static_cast<uint32_t>(Raw(ctx, kPlaneSettings[i])));
  return STATUS_SINGLE_RECORD_BYTES;
}

// Finds out whether a function would stay on with this value once its rules have run. The trial
// happens on the live settings and is undone from the snapshot, so the caller still has to write
// the values itself. It needs a context with settings.
bool StatusTrySettingValue(DriverContext *ctx, uint32_t statusId, DWORD function, DWORD setting, ULONGLONG value) {
  if (ctx == nullptr || ctx->settings == nullptr) return false;
  // A function that is already on passes without a trial; the callers have checked the value with
  // Valid before they come here.
  if (Raw(ctx, function) != 0) return true;
  BYTE *copy = SnapshotDevmode(ctx);
  if (copy == nullptr) {
    StatusRecordCode(ctx, API_ERROR_FAILED);
    return false;
  }
  SetSettingRaw(ctx, function, 1);
  SetSettingRaw(ctx, setting, value);
  // For duplex, dmDuplex must match the trial settings before the rules run. The second sync, made
  // for every status, picks up what the rules did to the duplex settings before the DEVMODE is
  // merged again.
  if (statusId == kStatusDuplex) SyncDuplex(ctx);
  RunSettingTransacts(ctx, function);
  SyncDuplex(ctx);
  RemergeDevmode(ctx, nullptr);
  // Read before the restore, as the answer lies in the trial state: the rules may have switched
  // the function off again or made the value invalid.
  const bool ok = Raw(ctx, function) != 0 && Valid(ctx, setting, value);
  RestoreDevmode(ctx, copy, TRUE);
  return ok;
}

// Compares the switch alone, not the type. An off switch passes at once; any other value needs the
// status's function to be on.
int32_t StatusVerifyFunctionSwitch(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  return RecordU32(record, kSwitchOffset) == 0 || Raw(ctx, FunctionOf(statusId)) != 0 ? 1 : -1;
}

int32_t StatusApplyDuplex(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const uint32_t type = RecordU32(record, kValueOffset);
  // Comes ahead of the switch test, so under the lock even a record that turns duplex off must
  // carry a type of the list. A negative answer means the list could not be read and leaves an
  // error code; a type not in it is refused without one.
  if (IsDuplexLocked(ctx)) {
    const int listed = CapListHolds(ctx, kCapDuplexTypes, type);  // under the lock: a type of its list
    if (listed < 0) StatusRecordCode(ctx, API_ERROR_FAILED);
    if (listed != 1) return -1;
  }
  if (SwitchedOff(ctx, record, kQdmFuncSelectDuplex)) {
    // Without this, dmDuplex would go on showing the former duplex mode after the function was
    // switched off.
    SyncDuplex(ctx);
    return 1;
  }
  // Types 1 to 3 carry the two binding margins. For another type the margin fields are neither
  // checked nor stored, and the margin function keeps its state.
  const bool margins = type >= 1 && type <= 3;
  const ULONGLONG odd = Dots(RecordU32(record, kWidthOffset));
  const ULONGLONG even = Dots(RecordU32(record, kLengthOffset));
  if (!Valid(ctx, kQdmDuplexType, type) || !StatusTrySettingValue(ctx, kStatusDuplex, kQdmFuncSelectDuplex, kQdmDuplexType, type))
    return -1;
  if (margins && (!Valid(ctx, kQdmMarginOdd, odd) || !Valid(ctx, kQdmMarginEven, even))) return -1;
  SetSettingRaw(ctx, kQdmDuplexType, type);
  SetSettingRaw(ctx, kQdmFuncSelectDuplex, RecordU32(record, kSwitchOffset));
  // Follows both the type and the switch, because dmDuplex is derived from the duplex settings as
  // they stand at this point.
  SyncDuplex(ctx);
  if (margins) {
    SetSettingRaw(ctx, kQdmFuncSelectMargin, 1);
    SetSettingRaw(ctx, kQdmMarginOdd, odd);
    SetSettingRaw(ctx, kQdmMarginEven, even);
  }
  return 1;
}

int32_t StatusGetDuplex(DriverContext *ctx, uint32_t, void *record, int32_t) {
  if (ctx == nullptr) return -1;
  if (record == nullptr) return STATUS_SINGLE_RECORD_BYTES;
  // The margin function is shared with the shift status, so a shift set earlier also makes this
  // get report the stored margins. With the function off both are given as 0, whatever the
  // settings still hold.
  const bool margins = Raw(ctx, kQdmFuncSelectMargin) != 0;
  PutRecordU32(record, kValueOffset, static_cast<uint32_t>(Raw(ctx, kQdmDuplexType)));
  PutRecordU32(record, kWidthOffset, margins ? Tenths(Raw(ctx, kQdmMarginOdd)) : 0);
  PutRecordU32(record, kLengthOffset, margins ? Tenths(Raw(ctx, kQdmMarginEven)) : 0);
  PutRecordU32(record, kSwitchOffset, static_cast<uint32_t>(Raw(ctx, kQdmFuncSelectDuplex)));
  return STATUS_SINGLE_RECORD_BYTES;
}

// Converts the two distances to dots before checking them, since validation and storage use that
// unit. All three values must pass before the first is written.
int32_t StatusApplyShift(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const uint32_t direction = RecordU32(record, kValueOffset);
  const ULONGLONG x = Dots(RecordU32(record, kWidthOffset));
  const ULONGLONG y = Dots(RecordU32(record, kLengthOffset));
  if (!Valid(ctx, kQdmShiftDir, direction) || !Valid(ctx, kQdmShiftMarginX, x) || !Valid(ctx, kQdmShiftMarginY, y)) return -1;
  SetSettingRaw(ctx, kQdmShiftDir, direction);
  SetSettingRaw(ctx, kQdmShiftMarginX, x);
  SetSettingRaw(ctx, kQdmShiftMarginY, y);
  // The shift is on whatever offset 28 holds.
  SetSettingRaw(ctx, kQdmFuncSelectMargin, 1);
  return 1;
}

int32_t StatusGetShift(DriverContext *ctx, uint32_t, void *record, int32_t) {
  if (ctx == nullptr) return -1;
  if (record == nullptr) return STATUS_SINGLE_RECORD_BYTES;
  // The direction is reported even while the margin function is off; the distances are then 0.
  // Offset 28 is not written, so the caller's value stays there.
  const bool on = Raw(ctx, kQdmFuncSelectMargin) != 0;
  PutRecordU32(record, kValueOffset, static_cast<uint32_t>(Raw(ctx, kQdmShiftDir)));
  PutRecordU32(record, kWidthOffset, on ? Tenths(Raw(ctx, kQdmShiftMarginX)) : 0);
  PutRecordU32(record, kLengthOffset, on ? Tenths(Raw(ctx, kQdmShiftMarginY)) : 0);
  return STATUS_SINGLE_RECORD_BYTES;
}

int32_t StatusApplyFunctionPair(DriverContext *ctx, uint32_t statusId, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const DWORD function = FunctionOf(statusId);
  // Status 20 is stapling and any other status is taken as punching, so a further status sent here
  // would change the punch type.
  const DWORD setting = statusId == kStatusStaple ? kQdmStapleType : kQdmPunchType;
  if (SwitchedOff(ctx, record, function)) return 1;
  const uint32_t type = RecordU32(record, kValueOffset);
  // The value check comes first because the trial skips its own checks when the function is
  // already on. Both leave the settings as they were when they refuse.
  if (!Valid(ctx, setting, type) || !StatusTrySettingValue(ctx, statusId, function, setting, type)) return -1;
  SetSettingRaw(ctx, setting, type);
  SetSettingRaw(ctx, function, RecordU32(record, kSwitchOffset));
  return 1;
}

int32_t StatusGetFunctionPair(DriverContext *ctx, uint32_t statusId, void *record, int32_t) {
  if (ctx == nullptr) return -1;
  if (record == nullptr) return STATUS_SINGLE_RECORD_BYTES;
  const DWORD setting = statusId == kStatusStaple ? kQdmStapleType : kQdmPunchType;
  PutRecordU32(record, kValueOffset, static_cast<uint32_t>(Raw(ctx, setting)));
  PutRecordU32(record, kSwitchOffset, static_cast<uint32_t>(Raw(ctx, FunctionOf(statusId))));
  return STATUS_SINGLE_RECORD_BYTES;
}

// Has the signature of the other verify functions but reports success without comparing the record
// with the settings.
int32_t StatusVerifyAlways(DriverContext *, uint32_t, void *, uint8_t *, int32_t) { return 1; }

int32_t StatusApplyResolution(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const int kind = GetResolutionNodeKind(ctx);
  const uint32_t value = RecordU32(record, kValueOffset);
  // A range takes the record's value as the resolution itself. The work-prompt setting is 1 only
  // while the setting's rules run and is put back to 0 right after, so it must stay wrapped
  // closely around that call.
  if (kind == kResolutionRange) {
    if (!Valid(ctx, kQdmDstResolutionBoth, value)) return -1;
    SetSettingRaw(ctx, kQdmDstResolutionBoth, value);
    SetSettingRaw(ctx, kWdmCtrlWorkPrompt, 1);
    RunSettingTransact(ctx, kQdmDstResolutionBoth);
    SetSettingRaw(ctx, kWdmCtrlWorkPrompt, 0);
  } else if (kind == kResolutionList) {
    // For a list the low 16 bits are a mode id, not a resolution. The mode's horizontal value is
    // what gets checked and stored; an unknown id fails with an error code.
    const ResolutionRow *row = FindResolutionMode(static_cast<WORD>(value & 0xFFFFu));
    if (row == nullptr) {
      StatusRecordCode(ctx, API_ERROR_FAILED);
      return -1;
    }
    if (!Valid(ctx, kQdmDstResolutionW, row->xDpi)) return -1;
    SetSettingRaw(ctx, kQdmDstResolutionW, row->xDpi);
  } else {
    StatusRecordCode(ctx, API_ERROR_FAILED);
    return -1;
  }
  // Both kinds end here, so that the print quality follows the destination resolution just stored.
  SyncPrintQualityFromDestResolution(nullptr, ctx);
  return 1;
}

int32_t StatusGetResolution(DriverContext *ctx, uint32_t, void *record, int32_t) {
  if (ctx == nullptr) return -1;
  if (record == nullptr) return STATUS_SINGLE_RECORD_BYTES;
  const int kind = GetResolutionNodeKind(ctx);
  uint32_t value = 0;
  if (kind == kResolutionRange) {
    value = static_cast<uint32_t>(Raw(ctx, kQdmDstResolutionBoth));
  } else if (kind == kResolutionList) {
    // Looks up the mode with the same number in both directions, so the stored width must belong
    // to a mode with equal resolutions. When no mode fits, the get answers -1 without recording a
    // code.
    const WORD dpi = static_cast<WORD>(Raw(ctx, kQdmDstResolutionW));
    value = FindResolutionModeByDpiPair(dpi, dpi);
    if (value == 0) return -1;
  } else {
    StatusRecordCode(ctx, API_ERROR_FAILED);
    return -1;
  }
  PutRecordU32(record, kValueOffset, value);
  return STATUS_SINGLE_RECORD_BYTES;
}

namespace {

// The record version status 28 works by: 0 when the level is too low or the record says 0.
uint32_t RotationVersion(void *record) {
  // Version 0 stays 0 here, whereas StatusApplyVersion alone would turn it into version 1.
  const uint32_t asked = RecordU32(record, 0);
  if (asked == 0) return 0;
  return StatusApplyVersion(kRotationVersions, kRotationVersionCount, asked);
}

// The flags differ by caller: apply and verify want a layout neither disabled nor hidden, the get
// only one that isn't disabled. A hidden layout can therefore be reported though a set would skip
// it.
bool LayoutUsable(DriverContext *ctx, DWORD id, DWORD flags) { return IsSettingAvailable(ctx, id, 0, flags) != FALSE; }

}  // namespace

int32_t StatusApplyRotation(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  // A record of version 0 succeeds and changes nothing; the verify accepts such a record as well.
  if (RecordU32(record, 0) == 0) return 1;
  const uint32_t version = RotationVersion(record);
  if (version == 0) return -1;
  const uint32_t rotation = RecordU32(record, kValueOffset);
  if (version == 1) {
    if (!Valid(ctx, kQdmExtOutputPaperRotation, rotation)) return -1;
    SetSettingRaw(ctx, kQdmExtOutputPaperRotation, rotation);
    return 1;
  }
  const uint32_t mode = RecordU32(record, kModeOffset);
  if (!Valid(ctx, kQdmRotationMode, mode)) return -1;
  // With mode 2 the rotation and the mode belong together, so the rotation is checked before
  // either is written. The layouts are not touched, even by a version-3 record.
  if (mode == kRotationWithPaper) {
    if (!Valid(ctx, kQdmExtOutputPaperRotation, rotation)) return -1;
    SetSettingRaw(ctx, kQdmRotationMode, mode);
    SetSettingRaw(ctx, kQdmExtOutputPaperRotation, rotation);
    return 1;
  }
  // A mode other than 2 writes the mode; version 3 with mode 1 adds the layouts that are
  // available (a version-3 record of another mode writes the mode as version 2 does).
  SetSettingRaw(ctx, kQdmRotationMode, mode);
  if (version == 3 && mode == kRotationWithLayouts) {
    const DWORD both = AVAILABLE_NOT_DISABLED | AVAILABLE_NOT_HIDDEN;
    const struct {
      DWORD id;
      size_t offset;
    } layouts[] = {{kQdmNupLayout, kNupLayoutOffset}, {kQdmBookLayout, kBookLayoutOffset}};
    for (const auto &layout : layouts) {
      // A layout that can't be used now is passed over, not refused, and its field in the record
      // is ignored. The mode is already stored at this point, so availability is judged under the
      // new mode.
      if (!LayoutUsable(ctx, layout.id, both)) continue;
      const uint32_t value = RecordU32(record, layout.offset);
      if (!Valid(ctx, layout.id, value)) return -1;
      SetSettingRaw(ctx, layout.id, value);
    }
  }
  return 1;
}

int32_t StatusVerifyRotation(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const uint32_t asked = RecordU32(record, 0);
  // Clamps the version by the row count alone and doesn't ask the level: 5 becomes 3, and 0 stays
  // 0 and passes below without a comparison.
  const uint32_t version = asked == 0 ? 0 : (asked > kRotationVersionCount ? kRotationVersionCount : asked);
  const auto same = [&](size_t offset, DWORD id) { return RecordU32(record, offset) == static_cast<uint32_t>(Raw(ctx, id)); };
  if (version == 1) return same(kValueOffset, kQdmExtOutputPaperRotation) ? 1 : -1;
  if (version != 2 && version != 3) return 1;
  if (RecordU32(record, kModeOffset) == kRotationWithPaper)
    return same(kValueOffset, kQdmExtOutputPaperRotation) && same(kModeOffset, kQdmRotationMode) ? 1 : -1;
  if (!same(kModeOffset, kQdmRotationMode)) return -1;
  // A version-3 record of a mode other than 1 and 2 was written as version 2; it is checked so.
  if (version == 3 && RecordU32(record, kModeOffset) == kRotationWithLayouts) {
    // Uses the same flags as the apply, so a layout the apply skipped as unavailable is not held
    // against the record.
    const DWORD both = AVAILABLE_NOT_DISABLED | AVAILABLE_NOT_HIDDEN;
    if (LayoutUsable(ctx, kQdmNupLayout, both) && !same(kNupLayoutOffset, kQdmNupLayout)) return -1;
    if (LayoutUsable(ctx, kQdmBookLayout, both) && !same(kBookLayoutOffset, kQdmBookLayout)) return -1;
  }
  return 1;
}

int32_t StatusGetRotation(DriverContext *ctx, uint32_t, void *record, int32_t requested) {
  if (ctx == nullptr) return -1;
  const uint32_t version = StatusGetVersion(kRotationVersions, kRotationVersionCount, requested);
  if (version == 0) {
    StatusRecordCode(ctx, API_ERROR_VERSION);
    return -1;
  }
  const int32_t size = static_cast<int32_t>(kRotationVersions[version - 1].size);
  if (record == nullptr) return size;
  // The version actually used is written back, which matters when the caller asked for 0 or a
  // number past the newest. The other gets here leave offset 0 alone.
  PutRecordU32(record, 0, version);
  PutRecordU32(record, kValueOffset, static_cast<uint32_t>(Raw(ctx, kQdmExtOutputPaperRotation)));
  if (version >= 2) PutRecordU32(record, kModeOffset, static_cast<uint32_t>(Raw(ctx, kQdmRotationMode)));
  // A disabled layout leaves its field as the caller passed it, so a caller who needs to tell the
  // difference must fill the record beforehand.
  if (version == 3) {
    if (LayoutUsable(ctx, kQdmNupLayout, AVAILABLE_NOT_DISABLED))
      PutRecordU32(record, kNupLayoutOffset, static_cast<uint32_t>(Raw(ctx, kQdmNupLayout)));
    if (LayoutUsable(ctx, kQdmBookLayout, AVAILABLE_NOT_DISABLED))
      PutRecordU32(record, kBookLayoutOffset, static_cast<uint32_t>(Raw(ctx, kQdmBookLayout)));
  }
  return size;
}

namespace {

// Capability 76 offers the separation sheet: neither -1 nor 0.
bool SeparationOffered(DriverContext *ctx) {
  const int32_t answer = CapRunDirect(ctx, kCapSeparationCycle, nullptr);
  return answer != -1 && answer != 0;
}

}  // namespace

int32_t StatusApplySorting(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const uint32_t version = StatusApplyVersion(kSortingVersions, kSortingVersionCount, RecordU32(record, 0));
  if (version == 0) return -1;
  if (SwitchedOff(ctx, record, kQdmFuncSelectSort)) return 1;
  const uint32_t type = RecordU32(record, kValueOffset);
  if (!Valid(ctx, kQdmSortType, type)) return -1;
  // When the record is version 1 or the device offers no separation sheet, the sheet fields are
  // ignored and the sort type is still set.
  const bool sheet = version >= 2 && SeparationOffered(ctx);
  const uint32_t separation = RecordU32(record, kSheetOffset);
  const uint32_t cycle = RecordU32(record, kCycleOffset);
  // The cycle matters only with a separation of 1. With 0 an out-of-range cycle is accepted, and
  // the stored cycle stays as it was.
  if (sheet && (!Valid(ctx, kQdmExtOutput2SeparationSheet, separation) ||
                (separation == 1 && !Valid(ctx, kQdmSeparationSheetCycle, cycle))))
    return -1;
  SetSettingRaw(ctx, kQdmSortType, type);
  if (sheet) {
    SetSettingRaw(ctx, kQdmExtOutput2SeparationSheet, separation);
    if (separation == 1) SetSettingRaw(ctx, kQdmSeparationSheetCycle, cycle);
  }
  SetSettingRaw(ctx, kQdmFuncSelectSort, RecordU32(record, kSwitchOffset));
  return 1;
}

// Compares the switch and, where it applies, the separation sheet. The sort type and the cycle are
// not compared.
int32_t StatusVerifySorting(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  if (RecordU32(record, kSwitchOffset) == 0) return 1;
  if (Raw(ctx, kQdmFuncSelectSort) == 0) return -1;
  const uint32_t version = StatusApplyVersion(kSortingVersions, kSortingVersionCount, RecordU32(record, 0));
  if (version >= 2 && SeparationOffered(ctx) &&
      RecordU32(record, kSheetOffset) != static_cast<uint32_t>(Raw(ctx, kQdmExtOutput2SeparationSheet)))
    return -1;
  return 1;
}

int32_t StatusGetSorting(DriverContext *ctx, uint32_t, void *record, int32_t requested) {
  if (ctx == nullptr) return -1;
  const uint32_t version = StatusGetVersion(kSortingVersions, kSortingVersionCount, requested);
  if (version == 0) {
    StatusRecordCode(ctx, API_ERROR_VERSION);
    return -1;
  }
  const int32_t size = static_cast<int32_t>(kSortingVersions[version - 1].size);
  if (record == nullptr) return size;
  PutRecordU32(record, kValueOffset, static_cast<uint32_t>(Raw(ctx, kQdmSortType)));
  PutRecordU32(record, kSwitchOffset, static_cast<uint32_t>(Raw(ctx, kQdmFuncSelectSort)));
  if (version >= 2) {
    // Without the separation capability both fields are reported as 0 and not left as the caller
    // had them, whatever the settings hold.
    const bool sheet = SeparationOffered(ctx);
    PutRecordU32(record, kSheetOffset, sheet ? static_cast<uint32_t>(Raw(ctx, kQdmExtOutput2SeparationSheet)) : 0);
    PutRecordU32(record, kCycleOffset, sheet ? static_cast<uint32_t>(Raw(ctx, kQdmSeparationSheetCycle)) : 0);
  }
  return size;
}

// Maps a page type to its kind by ranges with both ends included: 34 gives 2, 102 gives 4 and 162
// gives 10. A type in a gap, such as 35, gives 0, which tells the apply to leave the stored kind
// alone.
uint32_t StatusNupKindOf(uint32_t type) {
  struct KindRow {
    uint32_t first, last, kind;
  };
  static const KindRow kKinds[] = {{1, 3, 1},       {33, 34, 2},     {37, 38, 2},       {65, 66, 3},
                                   {69, 70, 3},     {97, 98, 4},     {101, 102, 4},     {129, 130, 11},
                                   {161, 163, 10},  {32769, 32772, 9}};
  for (const KindRow &row : kKinds) {
    if (type >= row.first && type <= row.last) return row.kind;
  }
  return 0;
}

int32_t StatusApplyNup(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  const uint32_t version = StatusApplyVersion(kNupVersions, kNupVersionCount, RecordU32(record, 0));
  if (version == 0) return -1;
  const uint32_t type = RecordU32(record, kValueOffset);
  // While N-up is locked, type 0 is refused even when the record also turns the function off. This
  // must stay ahead of the switch test, which would otherwise end the set with success.
  if (IsNupLocked(ctx) && type == 0) return -1;
  if (SwitchedOff(ctx, record, kQdmFuncSelectNup)) return 1;
  if (!Valid(ctx, kQdmNUPType, type)) return -1;
  const uint32_t kind = StatusNupKindOf(type);
  // Kinds 10 and 11 do not exist below level 15: their types are refused there.
  if ((kind == 10 || kind == 11) && ApiGetLevel() < kLevelNupKinds) return -1;
  // Kept because the new kind goes into the settings before the trial, where the type is judged
  // together with it. Each refusal after that write has to put this value back.
  const ULONGLONG previousKind = Raw(ctx, kQdmNUPPOSTKind);
  if (kind != 0) {
    if (!Valid(ctx, kQdmNUPPOSTKind, kind)) return -1;
    SetSettingRaw(ctx, kQdmNUPPOSTKind, kind);
  }
  const bool line = version >= 2 && type <= kNupLastPageType;
  const uint32_t frame = RecordU32(record, kLineOffset);
  // The trial restores its own changes but takes its snapshot after the kind was written, so the
  // kind would remain after a refusal without the explicit write-back here.
  if (!StatusTrySettingValue(ctx, kStatusNup, kQdmFuncSelectNup, kQdmNUPType, type) ||
      (line && !Valid(ctx, kQdmNUPLine, frame))) {
    SetSettingRaw(ctx, kQdmNUPPOSTKind, previousKind);
    return -1;
  }
  SetSettingRaw(ctx, kQdmNUPType, type);
  if (line) SetSettingRaw(ctx, kQdmNUPLine, frame);
  SetSettingRaw(ctx, kQdmFuncSelectNup, RecordU32(record, kSwitchOffset));
  return 1;
}

// For a record that switches N-up on, the function must be on and, from version 2 with a type up
// to 32768, the frame line must match. The page type itself is not compared.
int32_t StatusVerifyNup(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  if (ctx == nullptr || record == nullptr) return -1;
  if (RecordU32(record, kSwitchOffset) == 0) return 1;
  if (Raw(ctx, kQdmFuncSelectNup) == 0) return -1;
  const uint32_t version = StatusApplyVersion(kNupVersions, kNupVersionCount, RecordU32(record, 0));
  if (version >= 2 && RecordU32(record, kValueOffset) <= kNupLastPageType &&
      RecordU32(record, kLineOffset) != static_cast<uint32_t>(Raw(ctx, kQdmNUPLine)))
    return -1;
  return 1;
}

int32_t StatusGetNup(DriverContext *ctx, uint32_t, void *record, int32_t requested) {
  if (ctx == nullptr) return -1;
  const uint32_t version = StatusGetVersion(kNupVersions, kNupVersionCount, requested);
  if (version == 0) {
    StatusRecordCode(ctx, API_ERROR_VERSION);
    return -1;
  }
  const int32_t size = static_cast<int32_t>(kNupVersions[version - 1].size);
  if (record == nullptr) return size;
  PutRecordU32(record, kValueOffset, static_cast<uint32_t>(Raw(ctx, kQdmNUPType)));
  PutRecordU32(record, kSwitchOffset, static_cast<uint32_t>(Raw(ctx, kQdmFuncSelectNup)));
  // Version 1 records don't have the frame line, so offset 8 is left alone for them although both
  // versions have the same size.
  if (version >= 2) PutRecordU32(record, kLineOffset, static_cast<uint32_t>(Raw(ctx, kQdmNUPLine)));
  return size;
}
