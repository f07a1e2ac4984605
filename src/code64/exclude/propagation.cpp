// The change a successful set carries on: the Transacts of the changed features, the job
// type stored, the DEVMODE fields derived and merged again, then the changed-status bitmap
// from the applied status's own rules and every other status's related settings.
#include "propagation.h"

#include <cstring>

#include "api_frame.h"
#include "api_handles.h"
#include "chapter_lists.h"
#include "devmode_api.h"
#include "devmode_private.h"
#include "model/description_records.h"
#include "model/devmode_defaults.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/paper_geometry.h"
#include "modules/modules.h"
#include "persistence/device_store.h"
#include "record_access.h"
#include "services/memory.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "status_engine.h"

namespace {

// Levels are compared with ApiGetLevel(): below 6, applying status 35 also sets kQdmUseUserMacro;
// below 10, the two separation-sheet settings are skipped as related settings; from 14 on, status
// 28 may mark itself.
constexpr int32_t kLevelWideBitmap = 6;
constexpr int32_t kLevelSeparationSheet = 10;
constexpr int32_t kLevelLayoutRotation = 14;
constexpr uint32_t kCapabilitySeparationSheet = 76;
constexpr uint32_t kStatusChapters = 67;
// The kDmPaperSize value that means the size is given by width and length instead of a named form.
constexpr uint32_t kCustomPaper = 256;

// Raw reads the settings as they stand now, Before reads the copy taken before the set; change
// detection below is the difference of the two.
ULONGLONG Raw(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }
ULONGLONG Before(DriverContext *ctx, DWORD id) { return GetOriginalSettingRaw(ctx, id, nullptr); }

bool InList(uint32_t id, const uint32_t *ids, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

// Text items compare as texts, other non-numeric items (blocks, wide arrays) as their bytes,
// numbers and bits as raw values. A text is present when both blocks hold its place.
bool IsTextType(DWORD type) {
  return type == ITEM_TYPE_ANSI || type == ITEM_TYPE_ANSI_TEXT || type == ITEM_TYPE_WIDE_TEXT ||
         (type >= ITEM_TYPE_TEXT13 && type <= ITEM_TYPE_TEXT15);
}
bool IsBytesType(DWORD type) { return type == ITEM_TYPE_WIDE || type == ITEM_TYPE_BLOCK || type == ITEM_TYPE_BLOCK2; }

// Compares unit by unit and stops at the first all-zero unit, so leftovers after the terminator
// don't count: with unit 1, "AB\0X" and "AB\0Y" are equal. Testing only a for zero is enough,
// because the units have just been found equal.
bool TextsDiffer(const BYTE *a, const BYTE *b, DWORD size, DWORD unit) {
  for (DWORD i = 0; i + unit <= size; i += unit) {
    if (std::memcmp(a + i, b + i, unit) != 0) return true;
    bool end = true;
    for (DWORD k = 0; k < unit; ++k) end = end && a[i + k] == 0;
    if (end) return false;
  }
  return false;
}

// Whether setting s reads differently now than before the set.
bool SettingChanged(DriverContext *ctx, DWORD s) {
  SettingItem *item = FindItemById(ctx, s);
  // A setting the context has no item for counts as unchanged.
  if (item == nullptr) return false;
  const DWORD type = ITEM_TYPE(item);
  if (IsTextType(type) || IsBytesType(type)) {
    const BYTE *now = GetItemAddress(ctx, item);
    const BYTE *before = GetOriginalItemAddress(ctx, item);
    // If either block lacks the item's place there is nothing to compare, and the setting counts
    // as unchanged.
    if (now == nullptr || before == nullptr) return false;
    if (IsBytesType(type)) return std::memcmp(now, before, ITEM_SIZE(item)) != 0;
    return TextsDiffer(now, before, ITEM_SIZE(item), type == ITEM_TYPE_WIDE_TEXT ? 2u : 1u);
  }
  return Raw(ctx, s) != Before(ctx, s);
}

bool IsText(DriverContext *ctx, DWORD s) {
  SettingItem *item = FindItemById(ctx, s);
  return item != nullptr && IsTextType(ITEM_TYPE(item));
}

void Mark(uint8_t *bitmap, uint32_t bytes, uint32_t id) {
  // Ids start at 1, eight to a byte: id 67 falls in byte (67 - 1) >> 3 = 8 and needs a bitmap of
  // at least 9 bytes. Zero is refused before the subtraction could wrap, and ids beyond the
  // caller's buffer are dropped silently.
  if (bitmap == nullptr || id == 0 || ((id - 1) >> 3) >= bytes) return;
  SetAvailabilityBit(bitmap, id);
}

// A capability asked inside the set; the query opens and closes the printer by itself, so the
// set's printer is put back.
int32_t AskCapability(int32_t handle, DriverContext *ctx, uint32_t id) {
  HANDLE printer = ctx->printer;
  HANDLE owner = ctx->owner;
  const int32_t answer = GetStatusEngineHooks()->queryCapability(handle, static_cast<int32_t>(id), nullptr);
  ctx->printer = printer;
  ctx->owner = owner;
  return answer;
}

// Step 4's Transacts of a job status: the flag bits of each job kind.
void RunJobTransacts(DriverContext *ctx, const void *record) {
  struct JobBit {
    uint32_t kind;
    uint32_t bits;
    DWORD setting;
  };
  // A row fires when one or more of its bits are set, in table order. Kind 3 with flags 0x0C runs
  // kQdmStoredPassword (0x104 contains 0x4) and then kQdmOwnerName (0x8). A kind without rows,
  // such as 4, runs nothing.
  static const JobBit kJobBits[] = {
      {0, 0x1, kQdmUserID},          {1, 0x1, kQdmUserID},         {1, 0x82, kQdmJOBPassword},
      {2, 0x1, kQdmUserID},          {3, 0x1, kQdmUserID},         {3, 0x104, kQdmStoredPassword},
      {3, 0x8, kQdmOwnerName},       {3, 0x10, kQdmDocumentName},  {5, 0x20, kQdmMergeFileName},
      {7, 0x40, kWdmOvlPath},        {8, 0x1, kQdmUserID},         {8, 0x200, kQdmDocumentName},
      {9, 0x1, kQdmUserID},          {9, 0x400, kQdmDocumentName}, {9, 0x800, kQdmStoredPassword},
      {9, 0x4000, kQdmSharedPrnData}, {10, 0x1, kQdmUserID},       {10, 0x1000, kQdmDocumentName},
      {10, 0x2000, kQdmStoredPassword}, {10, 0x4000, kQdmSharedPrnData}};
  const uint32_t kind = RecordU32(record, 4);
  const uint32_t flags = RecordU32(record, 8);
  for (const JobBit &b : kJobBits) {
    if (b.kind == kind && (flags & b.bits) != 0) RunSettingTransacts(ctx, b.setting);
  }
}

// Runs the extra Transacts a status needs beyond those of its main setting, which
// StatusPropagateChange has already run. A status without a case needs no more.
void RunStatusTransacts(DriverContext *ctx, uint32_t statusId, const void *record) {
  switch (statusId) {
    case 3:
      // The flag is up only while the media type's Transacts run, and ends at 0 whatever it held
      // before.
      SetSettingRaw(ctx, kWdmUIStart, 1);
      RunSettingTransacts(ctx, kQdmMediaType);
      SetSettingRaw(ctx, kWdmUIStart, 0);
      return;
    case 19: RunSettingTransacts(ctx, kQdmSortType); return;
    case 10: RunJobTransacts(ctx, record); return;
    case 11: {
      RunSettingTransacts(ctx, kQdmScaleType);
      // Read after the scale type's own Transacts, which may have changed it. Type 1 goes on to
      // kQdmScaleH only, type 3 to kQdmScaleV and then kQdmScaleH, other types to neither.
      const ULONGLONG type = Raw(ctx, kQdmScaleType);
      if (type == 1 || type == 3) {
        if (type == 3) RunSettingTransacts(ctx, kQdmScaleV);
        RunSettingTransacts(ctx, kQdmScaleH);
      }
      return;
    }
    case 14:
      RunSettingTransacts(ctx, kQdmNUPPOSTKind);
      RunSettingTransacts(ctx, kQdmNUPType);
      return;
    case 15: RunSettingTransacts(ctx, kQdmDuplexType); return;
    case 20: RunSettingTransacts(ctx, kQdmStapleType); return;
    case 21: RunSettingTransacts(ctx, kQdmPunchType); return;
    case 35:
      RunSettingTransacts(ctx, kQdmPlaneUseCMYKMagenta);
      RunSettingTransacts(ctx, kQdmPlaneUseCMYKYellow);
      RunSettingTransacts(ctx, kQdmPlaneUseCMYKBlack);
      return;
    case 51: RunSettingTransacts(ctx, kQdmFoldType); return;
    case 79: {
      static const uint32_t kFolding[] = {kQdmFunc2SelectFoldingPunch, kQdmFunc2SelectFoldingCorner, kQdmFoldingType,
                                          kQdmFoldingLongFanType,      kQdmFoldingCustomType,        kQdmFoldingProgramType};
      const DescriptionHeader *header = GetContextModelHeader(ctx);
      // Walks the model's nodes rather than the list above, so the folding features run in the
      // model's order, and a model without a header runs none.
      for (const FeatureNode *node = header != nullptr ? header->firstNode : nullptr; node != nullptr; node = node->next) {
        if (InList(node->settingId, kFolding, sizeof(kFolding) / sizeof(kFolding[0]))) RunFeatureTransact(node, ctx);
      }
      return;
    }
    case 262:
      // The four macro settings' Transacts run with this flag at 1; it is lowered again before
      // returning.
      SetSettingRaw(ctx, kWdmCtrlWorkPrompt, 1);
      RunSettingTransacts(ctx, kQdmUseUserMacro);
      RunSettingTransacts(ctx, kQdmPrintMacro);
      RunSettingTransacts(ctx, kQdmBalanceMacro);
      RunSettingTransacts(ctx, kQdmUserPrintMacro);
      SetSettingRaw(ctx, kWdmCtrlWorkPrompt, 0);
      return;
    default: return;
  }
}

// Steps 6 to 8: the custom size the set asked for, or the one the context had, kept in the
// DEVMODE's fields whatever the derived settings did to them.
void KeepCustomSize(DriverContext *ctx, uint32_t statusId, const void *record) {
  // These three are read before the sync below, which can overwrite them; they are what the
  // context's custom size is restored from.
  const bool custom = Raw(ctx, kDmPaperSize) == kCustomPaper;
  const ULONGLONG width = Raw(ctx, kDmPaperWidth);
  const ULONGLONG length = Raw(ctx, kDmPaperLength);
  SyncSettingsFromDevmode(GetContextDevmode(ctx), ctx, 3);
  ULONGLONG newWidth = width;
  ULONGLONG newLength = length;
  // The set asked for a custom size, so the record's width and length win over what the context
  // held.
  if (statusId == 7 && RecordU32(record, 4) == kCustomPaper) {
    SetSettingRaw(ctx, kDmPaperSize, kCustomPaper);
    // A size too long for the public fields stays out of them: the set left them 0 with the
    // paper field named, and the record's low 16 bits would be a wrong size.
    if (Raw(ctx, kQdmFuncSelectFreeShortOver) != 0) return;
    newWidth = RecordU16(record, 8);
    newLength = RecordU16(record, 12);
  } else if (Raw(ctx, kDmPaperSize) != kCustomPaper || !custom) {
    // With no new custom size asked for, the old one is put back only if the paper was custom both
    // before and after the sync; otherwise the synced values stand.
    return;
  }
  SetSettingRaw(ctx, kDmPaperWidth, newWidth & 0xFFFFu);
  SetSettingRaw(ctx, kDmPaperLength, newLength & 0xFFFFu);
  const DWORD fields = static_cast<DWORD>(Raw(ctx, kDmFields));
  // Names the paper by its dimensions and no longer by its form: fields 0x3 become (0x3 | 0xC) &
  // ~0x2 = 0xD.
  SetSettingRaw(ctx, kDmFields, (fields | DM_PAPERLENGTH | DM_PAPERWIDTH) & ~static_cast<DWORD>(DM_PAPERSIZE));
}

bool DevmodeHasCustomSize(DriverContext *ctx) {
  const DWORD both = DM_PAPERLENGTH | DM_PAPERWIDTH;
  // A field bit alone is not enough: both dimensions must be named in dmFields and be nonzero.
  return (static_cast<DWORD>(Raw(ctx, kDmFields)) & both) == both && Raw(ctx, kDmPaperWidth) != 0 &&
         Raw(ctx, kDmPaperLength) != 0;
}

// Each pair is {value stored now, value the record asked for}, and the direction matters: {3, 2}
// is listed for N-up but {2, 3} is not, so asking for 2 and ending at 3 matches while the reverse
// does not.
bool PairIn(ULONGLONG now, uint32_t asked, const uint32_t (*pairs)[2], size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (pairs[i][0] == now && pairs[i][1] == asked) return true;
  }
  return false;
}

// The applied status's own rules.
void MarkOwnStatus(int32_t handle, DriverContext *ctx, uint32_t id, const void *record, uint8_t *bitmap,
                   uint32_t bytes) {
  // The applied status is marked only when the setting ended at a listed counterpart of the value
  // asked for. Ending at exactly the value asked for matches no pair.
  static const uint32_t kNupPairs[][2] = {{1, 3},     {3, 1},     {3, 2},     {129, 130},
                                          {130, 129}, {161, 163}, {163, 161}, {163, 162}};
  static const uint32_t kDuplexPairs[][2] = {{18, 17}, {17, 18}, {17, 19}, {21, 20}, {20, 21}, {20, 22}};
  switch (id) {
    case 14:
      if (PairIn(Raw(ctx, kQdmNUPType), RecordU32(record, 4), kNupPairs, sizeof(kNupPairs) / sizeof(kNupPairs[0])))
        Mark(bitmap, bytes, id);
      return;
    case 15:
      if (PairIn(Raw(ctx, kQdmDuplexType), RecordU32(record, 4), kDuplexPairs,
                 sizeof(kDuplexPairs) / sizeof(kDuplexPairs[0])))
        Mark(bitmap, bytes, id);
      return;
    case 19: {
      const int32_t sheets = AskCapability(handle, ctx, kCapabilitySeparationSheet);
      // Answers of -1 and 0 both rule the mark out; otherwise the sheet must be on and the stored
      // cycle must differ from the one in the record.
      if (sheets != -1 && sheets != 0 && Raw(ctx, kQdmExtOutput2SeparationSheet) != 0 &&
          Raw(ctx, kQdmSeparationSheetCycle) != RecordU32(record, 12)) {
        Mark(bitmap, bytes, id);
      }
      return;
    }
    case 66:
      if (!SettingChanged(ctx, kQdmExtOutput2ReverseCoverOutside)) return;
      // Status 66 marks 64 or 65 instead of itself. The first available one wins, and with neither
      // available nothing is marked.
      if (IsSettingAvailable(ctx, kQdmFuncSelectBack, 0, AVAILABLE_NOT_DISABLED | AVAILABLE_NOT_HIDDEN)) {
        Mark(bitmap, bytes, 64);
      } else if (IsSettingAvailable(ctx, kQdmFuncSelectReverseCover, 0, AVAILABLE_NOT_DISABLED | AVAILABLE_NOT_HIDDEN)) {
        Mark(bitmap, bytes, 65);
      }
      return;
    case 67:
      if (Raw(ctx, kQdmFuncSelectChapter) != RecordU32(record, 4)) Mark(bitmap, bytes, id);
      return;
    case 28:
      // The rotation must have changed together with at least one of the two layouts; a rotation
      // change alone marks nothing.
      if (ApiGetLevel() >= kLevelLayoutRotation && SettingChanged(ctx, kQdmRotationMode) &&
          (SettingChanged(ctx, kQdmNupLayout) || SettingChanged(ctx, kQdmBookLayout))) {
        Mark(bitmap, bytes, id);
      }
      return;
    default: return;
  }
}

// Result of examining one related setting of another status.
enum class Verdict { kSkip, kStop, kMark };

// Here i is the status examined, s the setting and j its place in the status's related list. The
// order of the tests matters: special statuses decide first, then whether the setting changed at
// all, and only then whether its rules let the change count.
Verdict ExamineRelated(DriverContext *ctx, ApiHandleRecord *handleRecord, uint32_t i, DWORD s, uint32_t j) {
  static const uint32_t kMarkAtOnce[] = {kQdmUserID,        kQdmOwnerName,      kQdmMergeFileName, kQdmDocumentName,
                                         kQdmJOBPassword,   kQdmStoredPassword, kWdmOvlPath};
  if ((s == kQdmExtOutput2SeparationSheet || s == kQdmSeparationSheetCycle) && ApiGetLevel() < kLevelSeparationSheet)
    return Verdict::kSkip;
  // A zero ends the related list, which may be shorter than its array.
  if (s == 0) return Verdict::kStop;
  if (i == 7 && (s == kDmPaperLength || s == kDmPaperWidth)) {
    // Width and length count for status 7 only while the DEVMODE really carries a custom size, so
    // leftover dimensions behind a named form don't mark it.
    return DevmodeHasCustomSize(ctx) && SettingChanged(ctx, s) ? Verdict::kMark : Verdict::kSkip;
  }
  if (i == 11) {
    const ULONGLONG type = Raw(ctx, kQdmScaleType);
    // For types up to 2, kQdmScaleV never counts. kQdmScaleH is decided by its change alone for
    // type 2, and goes through the general tests for types 0 and 1.
    if (type <= 2) {
      if (s == kQdmScaleV) return Verdict::kSkip;
      if (s == kQdmScaleH && type == 2) return SettingChanged(ctx, s) ? Verdict::kMark : Verdict::kSkip;
    }
  }
  if (i == 34) {
    // The kind of resolution node decides which settings apply: kind 0 leaves out the combined
    // one, kind 1 leaves out the width, and -1 leaves out all of them.
    const int kind = GetResolutionNodeKind(ctx);
    if (kind == -1) return Verdict::kSkip;
    if (kind == 0 && s == kQdmDstResolutionBoth) return Verdict::kSkip;
    if (kind == 1 && s == kQdmDstResolutionW) return Verdict::kSkip;
  }
  if (i == 18) {
    // The margin switch never marks status 18 itself but acts as its gate: unless the switch
    // changed, the scan stops before the other settings are looked at.
    if (s == kQdmFuncSelectMargin) return Verdict::kSkip;
    if (!SettingChanged(ctx, kQdmFuncSelectMargin)) return Verdict::kStop;
  }
  // For these two statuses a change is enough; the rule states below are not asked.
  if (i == 265 || i == 268) return SettingChanged(ctx, s) ? Verdict::kMark : Verdict::kSkip;
  if (!SettingChanged(ctx, s)) return Verdict::kSkip;
  // A change in one of these texts marks the status without asking the rules, provided the item is
  // really stored as text.
  if (IsText(ctx, s) && InList(s, kMarkAtOnce, sizeof(kMarkAtOnce) / sizeof(kMarkAtOnce[0]))) return Verdict::kMark;

  StatusEngineHooks *hooks = GetStatusEngineHooks();
  const StatusSwitchRow *switchRow = nullptr;
  const uint32_t m = StatusFindMainSetting(i, &switchRow);
  if (m != 0 && switchRow != nullptr && s != m) {
    // With flag 1, a main setting that its rules disable or hide silences the status's other
    // settings. With flag 2, a main setting of 0 silences settings 124 and 122.
    if ((switchRow->flags & 1u) != 0) {
      const uint32_t state = hooks->settingRuleState(ctx, m);
      if ((state & RULE_STATE_FOUND) != 0 && (state & (RULE_STATE_DISABLED | RULE_STATE_HIDDEN)) != 0)
        return Verdict::kSkip;
    }
    if ((switchRow->flags & 2u) != 0 && Raw(ctx, m) == 0 && (s == 124 || s == 122)) return Verdict::kSkip;
  }
  const uint32_t state = hooks->settingRuleState(ctx, s);
  if ((state & RULE_STATE_FOUND) != 0 && handleRecord != nullptr && handleRecord->enableStates != nullptr) {
    if ((state & RULE_STATE_DISABLED) != 0) return Verdict::kSkip;
    // enableStates holds two integers per entry and API_ENABLE_STATE_ENTRIES entries per status,
    // so place j of status i starts at integer (i * API_ENABLE_STATE_ENTRIES + j) * 2.
    const int32_t *pair =
        handleRecord->enableStates + (static_cast<size_t>(i) * API_ENABLE_STATE_ENTRIES + j) * 2;
    // A hidden setting is skipped only if the second integer of its pair is nonzero; a disabled
    // one is skipped regardless of the pair.
    if ((state & RULE_STATE_HIDDEN) != 0 && pair[1] != 0) return Verdict::kSkip;
  }
  return Verdict::kMark;
}

// Whether another status reads differently now, by its related settings.
bool RelatedChanged(DriverContext *ctx, ApiHandleRecord *handleRecord, const StatusDescriptor &row) {
  // For these statuses each related setting is examined up to four times: first itself, then its
  // alternates 0 to 2.
  static const uint32_t kWithAlternates[] = {39, 40, 41, 42, 43, 46, 267, 269};
  const uint32_t i = row.statusId;
  const bool alternates = InList(i, kWithAlternates, sizeof(kWithAlternates) / sizeof(kWithAlternates[0]));
  // Ids above API_STATUS_ID_MAX have no place in enableStates. They are examined without the
  // handle record, which keeps the index in ExamineRelated inside the array.
  const bool enableIndex = i <= API_STATUS_ID_MAX;
  for (uint32_t j = 0; j < STATUS_RELATED_SETTINGS; ++j) {
    const DWORD s = row.relatedSettings[j];
    const uint32_t passes = alternates && s != 0 ? 4u : 1u;
    for (uint32_t pass = 0; pass < passes; ++pass) {
      const DWORD examined = pass == 0 ? s : LookupAlternateSetting(ctx, s, pass - 1);
      const Verdict v = ExamineRelated(ctx, enableIndex ? handleRecord : nullptr, i, examined, j);
      if (v == Verdict::kMark) return true;
      if (v == Verdict::kStop) return false;
    }
  }
  return false;
}

// Entries the chapter comparison covers: the larger of the counts before and now, never past
// wdmChapterMax nor past either array.
DWORD ChapterCompareCount(DriverContext *ctx, DWORD copied) {
  const LONG before = static_cast<LONG>(Before(ctx, kWdmChapterNum));
  const LONG now = static_cast<LONG>(Raw(ctx, kWdmChapterNum));
  const LONG max = static_cast<LONG>(Raw(ctx, kWdmChapterMax));
  // Taking the larger count lets a shortened list show as changed. With 5 before, 3 now, a maximum
  // of 10, 4 entries copied and an array of 8, the count goes from 5 to 4.
  LONG n = before > now ? before : now;
  if (n > max) n = max;
  if (n <= 0) return 0;
  DWORD count = static_cast<DWORD>(n);
  if (count > copied) count = copied;
  if (count > ctx->work->chapterCount) count = ctx->work->chapterCount;
  return count;
}

}  // namespace

void RunSettingTransacts(DriverContext *ctx, uint32_t settingId) {
  const DescriptionHeader *header = GetContextModelHeader(ctx);
  for (const FeatureNode *node = header != nullptr ? header->firstNode : nullptr; node != nullptr; node = node->next) {
    // No early exit: several nodes may carry the same setting, and each one's Transact runs.
    if (node->settingId == settingId) RunFeatureTransact(node, ctx);
  }
}

// Carries out the steps after a successful set: Transacts, custom size, refresh, and then marking,
// which must come last because it compares the final settings with those before the set. The
// bitmap may be null; the change is still carried on, just not reported. The result is that of
// RefreshAfterApply, or TRUE when there is nothing to work on.
BOOL StatusPropagateChange(StatusTableSpan table, int32_t handle, const StatusDescriptor *row, const void *record,
                           uint8_t *bitmap, uint32_t bitmapBytes) {
  ApiHandleLock lock(handle);
  DriverContext *ctx = lock.context();
  // Cleared ahead of the checks, so an early return leaves an empty bitmap rather than the
  // caller's old bytes.
  if (bitmap != nullptr) std::memset(bitmap, 0, bitmapBytes);
  if (ctx == nullptr || ctx->settings == nullptr || ctx->work == nullptr || ctx->work->originalSettings == nullptr ||
      row == nullptr || record == nullptr) {
    return TRUE;
  }
  WorkArea *work = ctx->work;
  const uint32_t id = row->statusId;
  const bool modeChange = Raw(ctx, kQdmUIModeChange) == 1;
  // Held at 0 during the work and put back at the end, so code added after this point must not
  // return early.
  if (modeChange) SetSettingRaw(ctx, kQdmUIModeChange, 0);

  // The whole chapter array as it was, the room wdmChapterMax + 1 entries took.
  ChapterEntry *chapters = nullptr;
  DWORD copied = 0;
  bool proceed = true;
  BOOL merged = TRUE;
  if (work->chapterArray != nullptr && work->chapterCount != 0) {
    copied = work->chapterCount;
    // The copy has to be made before the Transacts run, since they and the refresh may change the
    // live array. If it can't be allocated, the steps below are skipped, but the mode flag is
    // still restored.
    chapters = static_cast<ChapterEntry *>(AllocForCopy(sizeof(ChapterEntry) * copied));
    if (chapters != nullptr) std::memcpy(chapters, work->chapterArray, sizeof(ChapterEntry) * copied);
    proceed = chapters != nullptr;
  }

  if (proceed) {
    if (row->mainSetting != 0) RunSettingTransacts(ctx, row->mainSetting);
    RunStatusTransacts(ctx, id, record);
    SettingItem *method = FindItemById(ctx, kQdmPrnMethod);
    if (method != nullptr) WriteItemToPrinterOrStore(ctx->printer, ctx, method, GetUserStorePath(ctx));
    // Must stand between the Transacts and the refresh, so that the merge works from the restored
    // size.
    KeepCustomSize(ctx, id, record);
    if (ApiGetLevel() < kLevelWideBitmap && id == 35) SetSettingRaw(ctx, kQdmUseUserMacro, 1);
    merged = RefreshAfterApply(ctx, nullptr);
    NotifySettingsReloaded(ctx);

    if (bitmap != nullptr) {
      MarkOwnStatus(handle, ctx, id, record, bitmap, bitmapBytes);
      const uint32_t low = StatusGetIdLimit(0);
      const uint32_t high = StatusGetIdLimit(1);
      for (uint32_t i = 1; i <= high; ++i) {
        // Status ids form two ranges, 1 to low and STATUS_HIGH_FIRST to high; the first id past
        // low jumps over the gap. The check after it covers a high limit that lies below the
        // second range.
        if (i > low && i < STATUS_HIGH_FIRST) i = STATUS_HIGH_FIRST;
        if (i > high) break;
        // The applied status has its own rules in MarkOwnStatus and must not be marked merely
        // because its settings changed.
        if (i == id) continue;
        const StatusDescriptor *other = FindStatusDescriptorAt(table, i, ApiGetLevel());
        if (other == nullptr || other->supported == 0) continue;
        if (RelatedChanged(ctx, lock.record(), *other)) Mark(bitmap, bitmapBytes, i);
      }
    }
    // A chapter list the set changed, whichever status it was.
    const bool chaptersDiffer =
        chapters != nullptr && ChapterEntriesDiffer(chapters, static_cast<const ChapterEntry *>(work->chapterArray),
                                                    ChapterCompareCount(ctx, copied)) != 0;
    if (chaptersDiffer) Mark(bitmap, bitmapBytes, kStatusChapters);
    // Applying status 67 saves the settings even if the list compares equal, and a changed list
    // saves them even when no bitmap was asked for.
    if (id == kStatusChapters || chaptersDiffer) SaveSettingsToPrinterData(ctx);
  }

  if (modeChange) SetSettingRaw(ctx, kQdmUIModeChange, 1);
  FreeIfNotNull(chapters);
  return merged;
}
