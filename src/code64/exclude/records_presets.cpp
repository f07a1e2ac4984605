// The status records that reach into the per-user stores and the chapter list: the user's
// stored presets (56), the print and balance macros with the quality slots (262), toner
// saving with its level (264) and the list of chapter pages (67).
#include <cstddef>

#include "api_state.h"
#include "cap_behaviours.h"
#include "chapter_lists.h"
#include "model/api_rule_queries.h"
#include "model/paper_geometry.h"
#include "model/value_validation.h"
#include "persistence/device_store.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "propagation.h"
#include "record_access.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "status_engine.h"
#include "status_records.h"

using namespace korv_setting_ids;

namespace {

// The only checkValue answer that Passes accepts; every other answer counts as a refusal of the
// value.
constexpr int kValid = 1;
// These codes go to StatusRecordCode and say why a request was refused. The functions that record
// them still return -1 or false, so a code never stands in for a result.
constexpr int32_t kCodeVersion = 6;
constexpr int32_t kCodeRefused = 7;
constexpr int32_t kCodeCombination = 15;
constexpr int32_t kCodeFailed = 100;
constexpr int32_t kCodeUserMacroNeeded = 1000;

// Shared by every DriverContext. While it is null, Capability falls back to CapRunDirect.
PresetCapabilityFn g_capability = nullptr;

// The full 64-bit setting value. Callers narrow it to the width of the record field, or to one
// byte for the preset number.
ULONGLONG Raw(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }
bool Passes(DriverContext *ctx, DWORD id, ULONGLONG value) {
  return GetStatusEngineHooks()->checkValue(id, value, ctx) == kValid;
}
// A capability's handler, called directly.
int32_t Capability(DriverContext *ctx, uint32_t capabilityId) {
  return g_capability != nullptr ? g_capability(ctx, capabilityId) : CapRunDirect(ctx, capabilityId, nullptr);
}
// Both -1 and 0 mean that there is no list. Any other answer counts as present, so the result is
// used as a yes or no and not as a length.
bool ListPresent(DriverContext *ctx, uint32_t capabilityId) {
  const int32_t answer = Capability(ctx, capabilityId);
  return answer != -1 && answer != 0;
}

// ---- Status 56, user preset ----

constexpr size_t kPresetNameOffset = 264;
// The size includes the terminator, so a name has room for 36 bytes and a comment for 512.
constexpr size_t kPresetNameBytes = 37;
constexpr size_t kPresetCommentOffset = 301;
constexpr size_t kPresetCommentBytes = 513;
constexpr size_t kPresetNumberOffset = 816;
// The number starts at 816 and the record ends at 824. The code reads 32 bits of those last 8
// bytes.
constexpr int32_t kPresetRecordBytes = 824;
static_assert(kPresetNameOffset + kPresetNameBytes == kPresetCommentOffset, "name, then comment");
static_assert(kPresetCommentOffset + kPresetCommentBytes + 2 == kPresetNumberOffset, "comment, 2 bytes, number");
static_assert(kPresetNumberOffset + 8 == static_cast<size_t>(kPresetRecordBytes), "user-preset record");
constexpr uint32_t kCapUserPresets = 85;
constexpr int32_t kLevelCurrentPreset = 14;
// Both versions have the same size; version 2 needs level 11.
const RecordVersionRow kPresetVersions[] = {{kPresetRecordBytes, 1}, {kPresetRecordBytes, 11}};
constexpr uint32_t kPresetVersionCount = sizeof(kPresetVersions) / sizeof(kPresetVersions[0]);

// The comment's backslash-n pairs as CR LF, in place (the same length).
void ExpandLineBreaksInPlace(char *text, size_t capacity) {
  // The bound is i + 1 because each step looks one byte ahead. A single backslash at the end of
  // the text is left as it is.
  for (size_t i = 0; i + 1 < capacity && text[i] != 0; ++i) {
    if (text[i] == '\\' && text[i + 1] == 'n') {
      text[i] = '\r';
      text[i + 1] = '\n';
      // Steps over the second half of the pair just written. With the five bytes a, backslash, n,
      // b, 0, the result is a, CR, LF, b, 0, and the next byte looked at is b.
      ++i;
    }
  }
}

// The stored name and comment of preset index `index` into the record; empty for no index.
void PutPresetTexts(DriverContext *ctx, void *record, int32_t index) {
  // The buffers start zeroed, so with a negative index or no store path the record gets empty
  // texts in place of whatever the caller left in those fields.
  WCHAR name[kPresetNameBytes] = {};
  WCHAR comment[kPresetCommentBytes] = {};
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (index >= 0 && store != nullptr && section != nullptr) {
    // One key buffer serves both reads, so each key has to be formatted right before its own
    // ReadIniString call.
    WCHAR key[PRESET_KEY_CHARS];
    FormatPresetKey(key, PRESET_KEY_CHARS, static_cast<DWORD>(index), PRESET_KEY_NAME);
    ReadIniString(section, key, u"", name, kPresetNameBytes, store);
    FormatPresetKey(key, PRESET_KEY_CHARS, static_cast<DWORD>(index), PRESET_KEY_COMMENT);
    ReadIniString(section, key, u"", comment, kPresetCommentBytes, store);
  }
  // Forces an end on both texts, whatever length the store returned, before the conversion runs
  // over them.
  name[kPresetNameBytes - 1] = 0;
  comment[kPresetCommentBytes - 1] = 0;
  // The byte buffers are zeroed and one byte larger than the record fields, while the conversion
  // limits are one less than the fields, 36 and 512. The converted text therefore has a terminator
  // inside the field width.
  char ansiName[kPresetNameBytes + 1] = {};
  char ansiComment[kPresetCommentBytes + 1] = {};
  ConvertWideToAnsi(ansiName, name, static_cast<int>(kPresetNameBytes) - 1);
  ConvertWideToAnsi(ansiComment, comment, static_cast<int>(kPresetCommentBytes) - 1);
  // This works on the converted bytes, before they are copied to the record. Each pair is replaced
  // by two bytes, so the comment cannot outgrow its 513-byte field.
  ExpandLineBreaksInPlace(ansiComment, kPresetCommentBytes);
  PutRecordText(record, kPresetNameOffset, kPresetNameBytes, ansiName);
  PutRecordText(record, kPresetCommentOffset, kPresetCommentBytes, ansiComment);
}

// ---- Status 262, macros and quality slots ----

constexpr size_t kPrintMacroOffset = 4;
constexpr size_t kBalanceMacroOffset = 8;
constexpr size_t kUserMacroOffset = 12;
constexpr size_t kMacroSwitchOffset = 28;
constexpr uint32_t kCapPrintMacros = 266;
constexpr uint32_t kCapBalanceMacros = 268;
// Macro 160 does not load a slot when applied: it stores the current settings into slot 128. The
// numbers follow the same rule as the other macros, 160 - 32 = 128.
constexpr uint32_t kCurrentSettingsMacro = 160;
constexpr DWORD kCurrentSettingsSlot = 128;
// Macro numbers from here up name quality slots, and the slot is the macro minus 32: macro 32 is
// slot 0 and macro 35 is slot 3. A smaller number must be rejected before the subtraction, which
// is unsigned and would wrap.
constexpr uint32_t kFirstSlotMacro = 32;

// ---- Status 264, toner saving ----

constexpr size_t kTonerLevelOffset = 4;
constexpr size_t kTonerSwitchOffset = 28;
constexpr uint32_t kCapTonerPlace = 274;
constexpr uint32_t kCapTonerLevels = 275;
// With this answer from capability 274, toner saving can only be applied while the user macro mode
// is on.
constexpr int32_t kTonerOnUserOthersPage = 2;

// ---- Status 67, chapter pages ----

constexpr size_t kChapterSwitchOffset = 4;
constexpr size_t kChapterOperationOffset = 8;
constexpr size_t kChapterCountOffset = 12;
constexpr size_t kChapterEntryOffset = 16;
constexpr size_t kChapterFirstOffset = 20;
constexpr size_t kChapterKindOffset = 24;
constexpr size_t kChapterTrayOffset = 28;
constexpr size_t kChapterPrintOffset = 32;
constexpr size_t kChapterLastOffset = 36;
// Version 1 is 36 bytes at level 13, version 2 is 40 bytes at level 15. The last page sits at
// offset 36, just past the end of a version 1 record, so each access to it has to be guarded by
// the version.
const RecordVersionRow kChapterVersions[] = {{36, 13}, {40, 15}};
constexpr uint32_t kChapterVersionCount = sizeof(kChapterVersions) / sizeof(kChapterVersions[0]);
constexpr uint32_t kOpSwitchOnly = 0;
constexpr uint32_t kOpAdd = 1;
constexpr uint32_t kOpDelete = 2;
constexpr uint32_t kOpClear = 3;
constexpr uint32_t kKindPageOnly = 1;
constexpr int32_t kLevelRangeKind = 15;
constexpr uint32_t kLastChapterPage = 30000;
constexpr uint32_t kPrintSideDuplex = 2;
constexpr int kRuleDisabled = 4;
// Ample for a 32-bit number, which needs at most 10 digits and the terminator.
constexpr size_t kPageTextChars = 32;

uint32_t ChapterCount(DriverContext *ctx) { return static_cast<uint32_t>(Raw(ctx, kWdmChapterNum)); }

// The chapters module loads the section-3 settings, the chapter list with them, from
// printer data again and refreshes its entries.
void ReloadChapters(DriverContext *ctx) {
  // The loaded mark has to be cleared before the query, because it is what tells the module that
  // its chapter items are already there. Without a work area the query still runs.
  if (ctx->work != nullptr) ctx->work->chapterDeviceItemsLoaded = 0;
  QueryModuleOption(ctx);
}

// The first page as decimal text in 1001, and read back.
void PutPageText(DriverContext *ctx, uint32_t page) {
  WCHAR text[kPageTextChars];
  wsprintfW(text, u"%u", page);
  SettingItem *item = FindItemById(ctx, kWdmChapterPage);
  if (item != nullptr) SetItemString(ctx, item, text);
}
uint32_t PageTextValue(DriverContext *ctx) {
  WCHAR text[KORV_SCRATCH_CHARS] = {};
  SettingItem *item = FindItemById(ctx, kWdmChapterPage);
  if (item != nullptr) GetItemString(ctx, item, text);
  text[KORV_SCRATCH_CHARS - 1] = 0;
  uint32_t value = 0;
  // Reading stops at the first character that is not a digit, so "12-15" gives 12 and an empty
  // text gives 0, which matches no accepted page. It also stops once the value passes 30000; the
  // largest possible result is 300009, so long digit strings cannot overflow.
  for (size_t i = 0; text[i] >= u'0' && text[i] <= u'9' && value <= kLastChapterPage; ++i) {
    value = value * 10 + static_cast<uint32_t>(text[i] - u'0');
  }
  return value;
}

// The checks of an added page before anything is written; records its own codes.
bool ChapterPageAccepted(DriverContext *ctx, const void *record, uint32_t version) {
  const uint32_t first = RecordU32(record, kChapterFirstOffset);
  const uint32_t kind = RecordU32(record, kChapterKindOffset);
  const uint32_t tray = RecordU32(record, kChapterTrayOffset);
  // Pages run from 1 to 30000. Refusals for a bad range, kind, level or tray return without a
  // code; only the two conflicts with other settings below record one.
  if (first < 1 || first > kLastChapterPage) return false;
  if (kind != CHAPTER_KIND_PAGE && kind != kKindPageOnly && kind != CHAPTER_KIND_RANGE) return false;
  // The range kind needs level 15 whatever the record version, so a version 1 record can carry it
  // too, but without a last page.
  if (kind == CHAPTER_KIND_RANGE && ApiGetLevel() < kLevelRangeKind) return false;
  if (kind == CHAPTER_KIND_PAGE) {
    const uint32_t side = RecordU32(record, kChapterPrintOffset);
    if (!Passes(ctx, kWdmChapterTray, tray) || side > kPrintSideDuplex) return false;
    // Side 2 is a valid value by itself, but it conflicts with the job while duplex is switched
    // off, hence the combination code.
    if (side == kPrintSideDuplex && Raw(ctx, kQdmFuncSelectDuplex) == 0) {
      StatusRecordCode(ctx, kCodeCombination);
      return false;
    }
    // The side is checked against the settings in ctx, so the tray of the new page has to be in
    // place first. Otherwise the rule would judge the side against the previous tray.
    SetSettingRaw(ctx, kWdmChapterTray, tray);
    if (CheckSettingValue(FindItemById(ctx, kWdmChapterPrint), kWdmChapterPrint, side, ctx) == kRuleDisabled) {
      StatusRecordCode(ctx, kCodeCombination);
      return false;
    }
  } else if (kind == CHAPTER_KIND_RANGE) {
    if (!Passes(ctx, kWdmChapterTray, tray)) return false;
    if (version >= 2) {
      const uint32_t last = RecordU32(record, kChapterLastOffset);
      // A range of a single page is allowed: 5 to 5 passes, 9 to 5 is refused.
      if (last < 1 || last > kLastChapterPage || last < first) return false;
    }
  }
  return true;
}

// Step 7 of an APPLY: the list operation the record names; false (with its code) when the
// chapter list refuses it.
bool RunChapterOperation(DriverContext *ctx, const void *record, uint32_t operation, uint32_t version,
                         uint32_t count) {
  // The words carry both the input and the answer, and their meaning depends on the operation. An
  // add answers in word 3, a delete in word 1 and a clear in word 0. Success needs a return value
  // of 1 and a zero in that word.
  ChapterListRequest request = {};
  bool ok = false;
  if (operation == kOpAdd) {
    request.word[0] = static_cast<int32_t>(RecordU32(record, kChapterFirstOffset));
    // A version 1 record ends before this field, so the list gets 0 as the last page and the
    // record is not read past its end.
    request.word[2] = version >= 2 ? static_cast<int32_t>(RecordU32(record, kChapterLastOffset)) : 0;
    ok = ChapterListOp(ctx, nullptr, CHAPTER_OP_ADD, &request) == 1 && request.word[3] == 0;
    if (!ok) StatusRecordCode(ctx, kCodeCombination);
  } else if (operation == kOpDelete) {
    // Records count entries from 1 and the list counts from 0: entry 3 is index 2. The caller has
    // already checked that the entry is at least 1.
    request.word[0] = static_cast<int32_t>(RecordU32(record, kChapterEntryOffset) - 1);
    ok = ChapterListOp(ctx, nullptr, CHAPTER_OP_DELETE, &request) == 1 && request.word[1] == 0;
    // The count was taken before the delete, so 1 means that the list has just become empty.
    // Chapters are then switched off, over the value the caller wrote from the record.
    if (ok && count == 1) SetSettingRaw(ctx, kQdmFuncSelectChapter, 0);
    if (!ok) StatusRecordCode(ctx, kCodeFailed);
  } else {
    // Reached only for a clear, since StatusApplyChapters lets no operation through other than
    // add, delete and clear.
    ok = ChapterListOp(ctx, nullptr, CHAPTER_OP_CLEAR, &request) == 1 && request.word[0] == 0;
    if (ok) SetSettingRaw(ctx, kQdmFuncSelectChapter, 0);
    if (!ok) StatusRecordCode(ctx, kCodeFailed);
  }
  return ok;
}

}  // namespace

// Passing null brings back the direct call through CapRunDirect.
void SetPresetRecordCapabilities(PresetCapabilityFn capability) { g_capability = capability; }

// ---- Status 56 ----

int32_t StatusApplyUserPreset(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && ctx->settings != nullptr && record != nullptr) {
    const uint32_t version = RecordU32(record, 0);
    const uint32_t number = RecordU32(record, kPresetNumberOffset);
    // The version table also lists version 1, but an apply needs at least version 2.
    const bool versionOk = version >= 2 && StatusApplyVersion(kPresetVersions, kPresetVersionCount, version) != 0;
    // Only the first KORV_PRESET_SLOTS presets can be loaded: a number past them would be
    // reported as set while the settings stay as they were.
    if (versionOk && number >= 1 && number <= GetPresetCount(ctx) && number <= KORV_PRESET_SLOTS) {
      // The setting is zero-based and the record is one-based: preset 1 is stored as 0. Saving
      // comes last so that the printer data holds the preset number together with the values
      // loaded from the slot.
      SetSettingRaw(ctx, kQdmPresetNo, number - 1);
      ApplyPresetSlot(ctx, number - 1);
      SaveSettingsToPrinterData(ctx);
      result = 1;
    }
  }
  return result;
}

// Compares only the low byte, after shifting the record number to the zero-based form: record
// number 3 matches a stored 2, and number 0 matches a stored 255, no preset.
int32_t StatusVerifyUserPreset(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && record != nullptr) {
    const uint32_t number = RecordU32(record, kPresetNumberOffset);
    result = static_cast<uint8_t>(Raw(ctx, kQdmPresetNo)) == static_cast<uint8_t>(number - 1) ? 1 : -1;
  }
  return result;
}

// The order of the checks decides what a caller learns. Without the capability even a size query
// fails; a null record then gets the size before the version is looked at; only a real record has
// its version and number checked.
int32_t StatusGetUserPreset(DriverContext *ctx, uint32_t, void *record, int32_t requested) {
  int32_t result = -1;
  if (ctx == nullptr || !StatusCapabilityGate(ctx, kCapUserPresets)) {
    result = -1;
  } else if (record == nullptr) {
    result = kPresetRecordBytes;
  } else if (StatusGetVersion(kPresetVersions, kPresetVersionCount, requested) == 0) {
    StatusRecordCode(ctx, kCodeVersion);
  } else {
    const int32_t number = static_cast<int32_t>(RecordU32(record, kPresetNumberOffset));
    const int32_t count = static_cast<int32_t>(GetPresetCount(ctx));
    // Asking for the current preset with number 0 needs level 14. Stored presets from 1 to the
    // count can be read below that level.
    if (number == 0 && ApiGetLevel() < kLevelCurrentPreset) {
      StatusRecordCode(ctx, kCodeRefused);
    } else if (number != 0 && (number < 1 || number > count)) {
      StatusRecordCode(ctx, kCodeRefused);
    } else {
      // Number 0 is the current preset; 255 (none) names no stored preset.
      const int32_t index = number != 0 ? number - 1 : static_cast<int8_t>(Raw(ctx, kQdmPresetNo));
      // An index of -1, which is what a stored 255 becomes as a signed byte, produces empty texts
      // and still counts as a successful read.
      PutPresetTexts(ctx, record, index);
      result = kPresetRecordBytes;
    }
  }
  return result;
}

// ---- Status 262 ----

int32_t StatusApplyMacros(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && ctx->settings != nullptr && record != nullptr) {
    const uint32_t onOff = RecordU32(record, kMacroSwitchOffset);
    const uint32_t print = RecordU32(record, kPrintMacroOffset);
    const uint32_t balance = RecordU32(record, kBalanceMacroOffset);
    const uint32_t user = RecordU32(record, kUserMacroOffset);
    // Both lists are queried before any setting is changed. They decide which of the record's
    // macro fields are checked and written; a field without its list is ignored.
    const bool printList = ListPresent(ctx, kCapPrintMacros);
    const bool balanceList = ListPresent(ctx, kCapBalanceMacros);
    if (onOff != 0) {
      bool ok = Passes(ctx, kQdmUserPrintMacro, user);
      if (ok && user == kCurrentSettingsMacro) {
        SaveQualitySlot(ctx, kCurrentSettingsSlot);
      } else if (ok) {
        // The lower limit is tested first because the next line subtracts it. The macro setting
        // must also be offered at present, not just hold a valid number.
        ok = user >= kFirstSlotMacro && IsSettingOffered(ctx, kQdmUserPrintMacro) == TRUE;
        if (ok) ApplyQualitySlot(ctx, user - kFirstSlotMacro);
      }
      if (ok) {
        // The switch and the macro are written after the slot was loaded or saved, so the record's
        // values stand over anything the slot load put there.
        SetSettingRaw(ctx, kQdmUseUserMacro, onOff);
        SetSettingRaw(ctx, kQdmUserPrintMacro, user);
        // With a balance list but no print list, the user macro is chosen through the balance
        // macro, where 32 stands for it. The branch for a cleared switch reads 32 the same way.
        if (!printList && balanceList) SetSettingRaw(ctx, kQdmBalanceMacro, kFirstSlotMacro);
        result = 1;
      }
    } else if ((!printList || Passes(ctx, kQdmPrintMacro, print)) &&
               (!balanceList || Passes(ctx, kQdmBalanceMacro, balance))) {
      // Both macros have been checked by now, each only if its list is present, so a refused value
      // leaves all the settings untouched.
      SetSettingRaw(ctx, kQdmUseUserMacro, 0);
      if (printList) SetSettingRaw(ctx, kQdmPrintMacro, print);
      if (balanceList) {
        // This setting is 1 only while the media type transactions run, and must go back to 0
        // before the balance macro is written.
        SetSettingRaw(ctx, kWdmUIStart, 1);
        SetSettingRaw(ctx, kQdmUserPrintMacro, kFirstSlotMacro);
        RunSettingTransacts(ctx, kQdmMediaType);
        SetSettingRaw(ctx, kWdmUIStart, 0);
        SetSettingRaw(ctx, kQdmBalanceMacro, balance);
        // Read again after the transactions, because they can change it from the 32 set above. The
        // slot follows from the value found now: 34 would load slot 2.
        const ULONGLONG named = Raw(ctx, kQdmUserPrintMacro);
        if (balance == kFirstSlotMacro && named >= kFirstSlotMacro) {
          ApplyQualitySlot(ctx, static_cast<DWORD>(named - kFirstSlotMacro));
        }
      }
      result = 1;
    }
  }
  return result;
}

int32_t StatusVerifyMacros(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && record != nullptr) {
    const uint32_t onOff = RecordU32(record, kMacroSwitchOffset);
    const uint32_t balance = RecordU32(record, kBalanceMacroOffset);
    bool kept = true;
    if (onOff != 0) {
      // With the switch on, only the user macro and the switch are compared. The apply ignores the
      // record's print and balance fields in that case.
      kept = Raw(ctx, kQdmUserPrintMacro) == RecordU32(record, kUserMacroOffset) && Raw(ctx, kQdmUseUserMacro) == onOff;
    } else {
      const bool balanceList = ListPresent(ctx, kCapBalanceMacros);
      if (ListPresent(ctx, kCapPrintMacros)) kept = Raw(ctx, kQdmPrintMacro) == RecordU32(record, kPrintMacroOffset);
      if (kept && balanceList) kept = Raw(ctx, kQdmBalanceMacro) == balance;
      // Balance macro 32 makes the apply load a quality slot, so the user macro switch is not
      // required to be 0 afterwards. For every other balance value it is.
      const bool slotApplied = kept && balanceList && balance == kFirstSlotMacro;
      if (kept && !slotApplied) kept = Raw(ctx, kQdmUseUserMacro) == 0;
    }
    result = kept ? 1 : -1;
  }
  return result;
}

// A null record is a size query and gets the same answer as a filled one.
int32_t StatusGetMacros(DriverContext *ctx, uint32_t, void *record, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr) {
    if (record != nullptr) {
      PutRecordU32(record, kPrintMacroOffset, static_cast<uint32_t>(Raw(ctx, kQdmPrintMacro)));
      PutRecordU32(record, kBalanceMacroOffset, static_cast<uint32_t>(Raw(ctx, kQdmBalanceMacro)));
      const uint32_t user = static_cast<uint32_t>(Raw(ctx, kQdmUserPrintMacro));
      PutRecordU32(record, kUserMacroOffset, user);
      PutRecordU32(record, kMacroSwitchOffset, static_cast<uint32_t>(Raw(ctx, kQdmUseUserMacro)));
      // With a balance list only, the switch just written is replaced by 0, unless the user macro
      // is 160. User macro 33 with the switch at 1 is therefore reported with the switch at 0.
      if (!ListPresent(ctx, kCapPrintMacros) && ListPresent(ctx, kCapBalanceMacros) && user != kCurrentSettingsMacro) {
        PutRecordU32(record, kMacroSwitchOffset, 0);
      }
    }
    result = STATUS_SINGLE_RECORD_BYTES;
  }
  return result;
}

// ---- Status 264 ----

int32_t StatusApplyTonerSave(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && ctx->settings != nullptr && record != nullptr) {
    // An answer of 0 means that toner saving cannot be set, and the apply fails without a code.
    const int32_t place = Capability(ctx, kCapTonerPlace);
    const uint32_t onOff = RecordU32(record, kTonerSwitchOffset);
    const uint32_t level = RecordU32(record, kTonerLevelOffset);
    bool ok = place != 0;
    if (ok && place == kTonerOnUserOthersPage && IsUserMacroMode(ctx) != TRUE) {
      StatusRecordCode(ctx, kCodeUserMacroNeeded);
      ok = false;
    }
    if (ok && onOff != 0) {
      // With a single level there is nothing to choose: the record must name the level already
      // set, and the setting is not written. With more levels the value is checked and then
      // stored.
      if (Capability(ctx, kCapTonerLevels) == 1) {
        ok = Raw(ctx, kQdmTonerSave) == level;
      } else {
        ok = Passes(ctx, kQdmTonerSave, level);
        if (ok) SetSettingRaw(ctx, kQdmTonerSave, level);
      }
    }
    if (ok) {
      // The switch is written last, after the level was accepted. When switching off, the record's
      // level is ignored and the stored one stays.
      SetSettingRaw(ctx, kQdmFuncSelectTonerSave, onOff);
      result = 1;
    }
  }
  return result;
}

int32_t StatusVerifyTonerSave(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && record != nullptr) {
    const uint32_t onOff = RecordU32(record, kTonerSwitchOffset);
    // The level is only compared for a record that switches toner saving on, just as the apply
    // only looks at it then.
    const bool kept = onOff == 0 || (Raw(ctx, kQdmFuncSelectTonerSave) == onOff &&
                                     Raw(ctx, kQdmTonerSave) == RecordU32(record, kTonerLevelOffset));
    result = kept ? 1 : -1;
  }
  return result;
}

int32_t StatusGetTonerSave(DriverContext *ctx, uint32_t, void *record, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr) {
    if (record != nullptr) {
      PutRecordU32(record, kTonerSwitchOffset, static_cast<uint32_t>(Raw(ctx, kQdmFuncSelectTonerSave)));
      PutRecordU32(record, kTonerLevelOffset, static_cast<uint32_t>(Raw(ctx, kQdmTonerSave)));
    }
    result = STATUS_SINGLE_RECORD_BYTES;
  }
  return result;
}

// ---- Status 67 ----

int32_t StatusApplyChapters(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && ctx->settings != nullptr && record != nullptr) {
    const uint32_t version = StatusApplyVersion(kChapterVersions, kChapterVersionCount, RecordU32(record, 0));
    const uint32_t onOff = RecordU32(record, kChapterSwitchOffset);
    const uint32_t operation = RecordU32(record, kChapterOperationOffset);
    if (version != 0 && onOff <= 1) {
      // The list has to be loaded again before it is counted, since the count decides the switch,
      // the valid entries for a delete and whether a delete empties the list.
      ReloadChapters(ctx);
      const uint32_t count = ChapterCount(ctx);
      if (operation == kOpSwitchOnly) {
        // Chapters cannot be switched on over an empty list: a request for 1 with no entries is
        // stored as 0 and still succeeds. StatusVerifyChapters expects the same.
        SetSettingRaw(ctx, kQdmFuncSelectChapter, onOff == 1 && count == 0 ? 0 : onOff);
        result = 1;
      } else {
        SetSettingRaw(ctx, kQdmFuncSelectChapter, 1);
        bool ok = operation == kOpAdd || operation == kOpDelete || operation == kOpClear;
        if (ok && operation == kOpDelete) {
          const uint32_t entry = RecordU32(record, kChapterEntryOffset);
          // Entries run from 1 to the count, so an empty list refuses every delete, and the later
          // subtraction of 1 cannot wrap.
          ok = entry >= 1 && entry <= count;
        }
        if (ok && operation == kOpAdd) ok = ChapterPageAccepted(ctx, record, version);
        if (ok) {
          // Must come before the list operation, which may put 0 over it when a delete or clear
          // leaves the list empty.
          SetSettingRaw(ctx, kQdmFuncSelectChapter, onOff);
          if (operation == kOpAdd) {
            const uint32_t kind = RecordU32(record, kChapterKindOffset);
            SetSettingRaw(ctx, kWdmChapterKind, kind);
            // The page, kind, tray and side also go into the settings here, besides the request
            // passed to the list. StatusVerifyChapters compares those settings with the record.
            PutPageText(ctx, RecordU32(record, kChapterFirstOffset));
            // A page-only entry has no tray or side and a range has no side. The record fields
            // that do not apply are left out here and in the verify.
            if (kind != kKindPageOnly) SetSettingRaw(ctx, kWdmChapterTray, RecordU32(record, kChapterTrayOffset));
            if (kind == CHAPTER_KIND_PAGE) SetSettingRaw(ctx, kWdmChapterPrint, RecordU32(record, kChapterPrintOffset));
          }
          ok = RunChapterOperation(ctx, record, operation, version, count);
        }
        result = ok ? 1 : -1;
      }
    }
  }
  return result;
}

int32_t StatusVerifyChapters(DriverContext *ctx, uint32_t, void *record, uint8_t *, int32_t) {
  int32_t result = -1;
  if (ctx != nullptr && record != nullptr) {
    const uint32_t count = ChapterCount(ctx);
    const uint32_t onOff = RecordU32(record, kChapterSwitchOffset);
    const ULONGLONG chapter = Raw(ctx, kQdmFuncSelectChapter);
    bool kept = true;
    switch (RecordU32(record, kChapterOperationOffset)) {
      case kOpAdd: {
        const uint32_t kind = RecordU32(record, kChapterKindOffset);
        const ULONGLONG tray = RecordU32(record, kChapterTrayOffset);
        kept = count != 0 && chapter == onOff && Raw(ctx, kWdmChapterKind) == kind &&
               PageTextValue(ctx) == RecordU32(record, kChapterFirstOffset);
        if (kept && kind != kKindPageOnly) kept = Raw(ctx, kWdmChapterTray) == tray;
        if (kept && kind == CHAPTER_KIND_PAGE) kept = Raw(ctx, kWdmChapterPrint) == RecordU32(record, kChapterPrintOffset);
        break;
      }
      // Entries may remain after a delete, and then the switch can have either value. Once the
      // list is empty the switch has to be off.
      case kOpDelete: kept = count != 0 || chapter == 0; break;
      case kOpClear: kept = count == 0 && chapter == 0; break;
      // An on request over an empty list is expected to read back as 0.
      case kOpSwitchOnly: kept = chapter == (count != 0 ? onOff : 0); break;
      default: break;
    }
    result = kept ? 1 : -1;
  }
  return result;
}

int32_t StatusGetChapters(DriverContext *ctx, uint32_t, void *record, int32_t requested) {
  int32_t result = -1;
  // The version is settled before the null record is handled, because the size returned depends on
  // it: 36 bytes for version 1, 40 for version 2.
  const uint32_t version =
      ctx != nullptr ? StatusGetVersion(kChapterVersions, kChapterVersionCount, requested) : 0;
  if (ctx == nullptr) {
    result = -1;
  } else if (version == 0) {
    StatusRecordCode(ctx, kCodeVersion);
  } else if (record == nullptr) {
    result = static_cast<int32_t>(kChapterVersions[version - 1].size);
  } else {
    ReloadChapters(ctx);
    const uint32_t entry = RecordU32(record, kChapterEntryOffset);
    const uint32_t count = ChapterCount(ctx);
    // Entry 0 asks for the switch and the count alone and works on an empty list too. An entry
    // past the count is refused before anything is written to the record.
    if (entry > count) {
      StatusRecordCode(ctx, kCodeRefused);
    } else {
      // Reading is not passive: after the reload the settings are announced as reloaded and saved
      // to the printer data, and only then is the switch read for the record.
      NotifySettingsReloaded(ctx);
      SaveSettingsToPrinterData(ctx);
      PutRecordU32(record, kChapterSwitchOffset, static_cast<uint32_t>(Raw(ctx, kQdmFuncSelectChapter)));
      PutRecordU32(record, kChapterCountOffset, count);
      if (entry != 0) {
        ChapterListRequest request = {};
        // The one-based entry becomes a list index in word 0, and the stored page comes back in
        // words 1 to 5.
        request.word[0] = static_cast<int32_t>(entry - 1);
        ChapterListOp(ctx, nullptr, CHAPTER_OP_READ_STORED, &request);
        PutRecordU32(record, kChapterFirstOffset, static_cast<uint32_t>(request.word[1]));
        PutRecordU32(record, kChapterKindOffset, static_cast<uint32_t>(request.word[2]));
        PutRecordU32(record, kChapterTrayOffset, static_cast<uint32_t>(request.word[3]));
        PutRecordU32(record, kChapterPrintOffset, static_cast<uint32_t>(request.word[4]));
        // The last page lies past the end of a 36-byte version 1 record, so writing it there would
        // overrun the caller's buffer.
        if (version > 1) PutRecordU32(record, kChapterLastOffset, static_cast<uint32_t>(request.word[5]));
      }
      result = static_cast<int32_t>(kChapterVersions[version - 1].size);
    }
  }
  return result;
}
