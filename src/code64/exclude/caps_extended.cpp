// The hand-written capability handlers of the later capability ids: folding, separation
// sheets, printer stamps, authentication, user presets, load share, covers, chapters, the
// duplex and N-up lists worked out on a DEVMODE copy, the margin overlap, user macros,
// toner saving and colour matching.
#include <cstring>

#include "api_frame.h"
#include "api_state.h"
#include "cap_behaviours.h"
#include "cap_dispatch.h"
#include "devmode_private.h"
#include "model/api_rule_queries.h"
#include "model/api_value_limits.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/snapshots.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "status_engine.h"
#include "template_tables.h"

using namespace korv_setting_ids;

namespace {

// Answers capability queries from the context's current settings and availability rules, returning
// either a single value or the length of a list whose entries go into the caller's buffer. For the
// list handlers a null buffer asks for the length alone, and CapUserMacroNames uses this to size
// its own array before a second call. Several handlers build on others, by calling them directly
// or through CapRunDirect with a capability number. Where the answer depends on a setting that is
// not in force, the handler changes the live settings between a snapshot and its restore, so no
// return may stand between those two steps.
constexpr uint32_t kNameSlotBytes = 64;
// Limits the text written for a macro name; the name slots themselves still lie 64 bytes apart.
constexpr uint32_t kMacroNameBytes = 33;
constexpr uint32_t kCurrentMacro = 160;
// Macro values count quality slots from here, so value 34 means slot 2.
constexpr uint32_t kMacroSlotBase = 32;
// Registered profiles are listed after the matching modes as 200, 201, 202 and so on, so the third
// profile is value 202.
constexpr uint32_t kProfileValueBase = 200;
constexpr DWORD kPageAdvanced = 4019;
constexpr DWORD kPageStampChar = 1022;
constexpr DWORD kPageStampImage = 1023;
constexpr DWORD kStampCharItem = 2878;
constexpr DWORD kStampImageItem = 2879;
constexpr DWORD kPagePrintQuality = 1006;
constexpr DWORD kPageUserOthers = 1029;
constexpr DWORD kPresetNameChars = 260;
constexpr ULONGLONG kNupOrderProbe = 9;

bool Available(DriverContext *ctx, DWORD settingId) {
  return IsSettingAvailable(ctx, settingId, 0, AVAILABLE_NOT_DISABLED) != FALSE;
}

// The index counts 32-bit entries, not bytes. A null buffer makes the call do nothing, which lets
// a handler run the same path for the length alone; otherwise the caller must have room for as
// many entries as the handler answers.
void Put(void *buffer, int32_t index, uint32_t value) {
  if (buffer != nullptr) static_cast<uint32_t *>(buffer)[index] = value;
}

// Null stays null here instead of turning into a small non-null address, so a list function given
// the shifted position still sees a request for the count alone.
uint32_t *At(void *buffer, int32_t index) {
  return buffer != nullptr ? static_cast<uint32_t *>(buffer) + index : nullptr;
}

// Secure authentication can be chosen: the advanced page exists, its rule does not disable
// it (no rule row: not disabled) and secure mode is available.
bool SecureModeOffered(DriverContext *ctx) {
  const Page *page = FindPageById(ctx, kPageAdvanced);
  if (page == nullptr) return false;
  // Only a positive result means disabled; zero and negative results go on to the availability
  // test.
  if (IsOptionDisabledByFeatureIndex(page->featureIndex, 0, ctx) > 0) return false;
  return Available(ctx, kQdmPrnFuncAuthenticationSecureMode);
}

// qdmAdjustMode 1 taken to 0 for the scope, and back to 1 whatever happens.
class AdjustModeOff {
 public:
  // Only a value of exactly 1 is remembered and cleared. Any other value is left alone by the
  // constructor and the destructor alike.
  explicit AdjustModeOff(DriverContext *ctx) : ctx_(ctx), was_(GetSettingRaw(ctx, kQdmAdjustMode, nullptr) == 1) {
    if (was_) SetSettingRaw(ctx_, kQdmAdjustMode, 0);
  }
  ~AdjustModeOff() {
    if (was_) SetSettingRaw(ctx_, kQdmAdjustMode, 1);
  }
  // Copying is ruled out because two guards for one context would each write the 1 back, one of
  // them possibly while the other's scope is still running.
  AdjustModeOff(const AdjustModeOff &) = delete;
  AdjustModeOff &operator=(const AdjustModeOff &) = delete;

 private:
  DriverContext *ctx_;
  // Decided once at construction, since by the time the destructor runs the live setting reads 0
  // and can no longer tell what it was.
  bool was_;
};

// The allowed N-up types appended from `at`; their count, or -1.
int32_t AppendNupTypes(DriverContext *ctx, void *buffer, int32_t at) {
  const int n = ListSelectableValues(ctx, reinterpret_cast<DWORD *>(At(buffer, at)), kQdmNUPType);
  // Callers add only a result above zero to their running total, so a failed listing appends
  // nothing and leaves the entries before it valid.
  return n < 0 ? -1 : n;
}

}  // namespace

// The value 0 is listed with or without the folding unit. With the unit the buffer receives 0, 1,
// 2, 3 and the answer is 4.
int32_t CapFoldTypes(DriverContext *ctx, uint32_t, void *buffer) {
  Put(buffer, 0, 0);
  if (GetSettingRaw(ctx, kQdmOutputOption3TypeFoldingUnit, nullptr) == 0) return 1;
  for (int32_t i = 1; i <= 3; ++i) Put(buffer, i, static_cast<uint32_t>(i));
  return 4;
}

// Answers the largest cycle the model's description allows, not a list. 0 means separation sheets
// are unavailable, and -1 that the feature node is absent, is not numeric or carries no record.
int32_t CapSeparationCycle(DriverContext *ctx, uint32_t, void *) {
  if (!Available(ctx, kQdmExtOutput2SeparationSheet)) return 0;
  const FeatureNode *node = FindFeatureNode(kQdmSeparationSheetCycle, ctx);
  // The flag bits are masked off before the comparison. The payload may be read as a NumericRecord
  // only after the type has proved numeric.
  if (node == nullptr || (node->type & FEATURE_TYPE_FLAGS_OFF) != FEATURE_TYPE_NUMERIC || node->payload == nullptr)
    return -1;
  return static_cast<const NumericRecord *>(node->payload)->maximum;
}

// Entries are packed without gaps: when only the image stamp control is available, entry 0 holds 2
// and the answer is 1. A reader must therefore go by the value and not by the position.
int32_t CapPrinterStampKinds(DriverContext *ctx, uint32_t, void *buffer) {
  const DWORD flags = AVAILABLE_NOT_DISABLED | AVAILABLE_NOT_HIDDEN;
  int32_t n = 0;
  if (IsPageControlAvailable(ctx, kPageStampChar, kStampCharItem, flags)) Put(buffer, n++, 1);
  if (IsPageControlAvailable(ctx, kPageStampImage, kStampImageItem, flags)) Put(buffer, n++, 2);
  return n;
}

// 0 without authentication, 1 with authentication but no secure mode, 2 when secure mode is
// offered too. CapAuthenticationStates makes the same two tests, so the pair has to change
// together.
int32_t CapAuthentication(DriverContext *ctx, uint32_t, void *) {
  if (!Available(ctx, kQdmPrnFuncAuthenticationMode)) return 0;
  return SecureModeOffered(ctx) ? 2 : 1;
}

// Presets are numbered from 1 without gaps, so three of them give 1, 2, 3.
int32_t CapUserPresets(DriverContext *ctx, uint32_t, void *buffer) {
  const DWORD count = GetPresetCount(ctx);
  for (DWORD i = 0; i < count; ++i) Put(buffer, static_cast<int32_t>(i), i + 1);
  return static_cast<int32_t>(count);
}

int32_t CapUserPresetNames(DriverContext *ctx, uint32_t, void *buffer) {
  const int32_t handle = CapCurrentHandle();
  // The count comes from capability 85, asked through the current handle when there is one and
  // straight from the context otherwise. A count of zero or less, errors included, is passed on
  // unchanged.
  const int32_t count = handle != 0 ? CapQuery(handle, 85, nullptr) : CapRunDirect(ctx, 85, nullptr);
  if (buffer == nullptr || count <= 0) return count;
  WCHAR key[PRESET_KEY_CHARS];
  WCHAR *name = static_cast<WCHAR *>(AllocZero(sizeof(WCHAR) * kPresetNameChars));
  if (name == nullptr) return -1;
  const LPWSTR path = GetUserStorePath(ctx);
  const LPWSTR section = GetStoreSectionName(ctx);
  int32_t result = count;
  for (int32_t i = 0; i < count; ++i) {
    char *slot = static_cast<char *>(buffer) + static_cast<size_t>(i) * kNameSlotBytes;
    std::memset(slot, 0, kNameSlotBytes);
    FormatPresetKey(key, PRESET_KEY_CHARS, static_cast<DWORD>(i), PRESET_KEY_NAME);
    // One buffer serves all the presets, so it is emptied before each read and no name can carry
    // over from the preset before.
    name[0] = 0;
    if (path != nullptr && section != nullptr) ReadIniString(section, key, u"", name, kPresetNameChars, path);
    name[kPresetNameChars - 1] = 0;
    // A failed conversion turns the final answer into -1, but the loop goes on so that the
    // remaining slots are still filled.
    if (ConvertWideToAnsi(slot, name, static_cast<int>(kNameSlotBytes)) == nullptr) result = -1;
    // Forcing the last byte to zero leaves at most 63 bytes of name in a slot and keeps it
    // terminated when the text was cut.
    slot[kNameSlotBytes - 1] = 0;
  }
  FreeIfNotNull(name);
  return result;
}

// The list is one entry longer than CapAuthentication's answer when that is not 0: an answer of 1
// goes with the entries 0 and 1, an answer of 2 with 0, 1 and 2.
int32_t CapAuthenticationStates(DriverContext *ctx, uint32_t, void *buffer) {
  if (!Available(ctx, kQdmPrnFuncAuthenticationMode)) return 0;
  Put(buffer, 0, 0);
  Put(buffer, 1, 1);
  if (!SecureModeOffered(ctx)) return 2;
  Put(buffer, 2, 2);
  return 3;
}

// The rows offered since the handles were opened: the same table status 61 writes through.
int32_t CapLoadShareValues(DriverContext *, uint32_t, void *buffer) {
  const LoadShareRow *rows = GetLoadShareTable();
  int32_t n = 0;
  for (int32_t i = 0; i < LOAD_SHARE_ROWS; ++i) {
    // Rows that are not offered leave no gap: if only the first and third rows are offered, their
    // values land in entries 0 and 1.
    if (rows[i].offered != 0) Put(buffer, n++, rows[i].apiValue);
  }
  return n;
}

// A yes or no answer: one available media setting among those listed is enough, and the search
// stops at it.
int32_t CapCoverMediaType(DriverContext *ctx, uint32_t, void *) {
  static const DWORD kMediaSettings[] = {kQdmCoverMediaType, kQdmBackCoverMediaType, kQdmMPInputMediaType,
                                         kQdmChapterMediaType, kQdmReverseCoverMediaType};
  for (DWORD id : kMediaSettings) {
    if (Available(ctx, id)) return 1;
  }
  return 0;
}

int32_t CapChapterPages(DriverContext *ctx, uint32_t, void *) {
  if (!Available(ctx, kQdmFuncSelectChapter)) return 0;
  // This is the configured limit on the chapter list, not the number of entries it holds at
  // present.
  return static_cast<int32_t>(GetSettingRaw(ctx, kWdmChapterMax, nullptr));
}

// Lists the duplex types as they stand with duplex switched on, whatever the current setting is.
// While duplex is not locked a 0 leads the list and two types make an answer of 3; while it is
// locked the types start at entry 0 and overwrite that 0.
int32_t CapDuplexTypesOn(DriverContext *ctx, uint32_t capabilityId, void *buffer) {
  if (CapRunDirect(ctx, 25, nullptr) == 0) return 0;
  const int32_t lead = IsDuplexLocked(ctx) ? 0 : 1;
  Put(buffer, 0, 0);
  BYTE *copy = SnapshotDevmode(ctx);
  if (copy == nullptr) return -1;
  // Duplex is switched on in the live settings, so the restore below must run before any return,
  // on a failed listing as well.
  SetSettingRaw(ctx, kQdmFuncSelectDuplex, 1);
  const int32_t n = CapGetOptionIds(ctx, capabilityId, At(buffer, lead), kQdmDuplexType);
  RestoreDevmode(ctx, copy, TRUE);
  return n < 0 ? -1 : n + lead;
}

int32_t CapDuplexTypesAllowed(DriverContext *ctx, uint32_t, void *buffer) {
  if (CapRunDirect(ctx, 25, nullptr) == 0) return 0;
  const int32_t lead = IsDuplexLocked(ctx) ? 0 : 1;
  Put(buffer, 0, 0);
  const int n = ListSelectableValues(ctx, reinterpret_cast<DWORD *>(At(buffer, lead)), kQdmDuplexType);
  // A failed listing is not reported as -1 here, unlike in CapDuplexTypesOn. The answer falls back
  // to the leading 0 alone, or to an empty list while duplex is locked.
  return n < 0 ? lead : n + lead;
}

// The types under the current settings come first, followed by those selectable with
// kQdmNUPPOSTKind at 9, if that value is accepted. Repeats are not removed, so four types and then
// two more answer 6 even where they overlap.
int32_t CapNupTypes(DriverContext *ctx, uint32_t capabilityId, void *buffer) {
  BYTE *copy = SnapshotDevmode(ctx);
  if (copy == nullptr) return -1;
  int32_t total = CapGetOptionIds(ctx, capabilityId, static_cast<uint32_t *>(buffer), kQdmNUPType);
  if (total >= 0) {
    SettingItem *item = FindItemById(ctx, kQdmNUPPOSTKind);
    if (item != nullptr && CheckSettingValue(item, kQdmNUPPOSTKind, kNupOrderProbe, ctx) == 1) {
      SetSettingRaw(ctx, kQdmNUPPOSTKind, kNupOrderProbe);
      const int32_t more = AppendNupTypes(ctx, buffer, total);
      if (more > 0) total += more;
    }
  }
  // The restore also runs after a failed listing, and total then still carries the negative result
  // to the caller.
  RestoreDevmode(ctx, copy, TRUE);
  return total;
}

// Tries each selectable value of kQdmNUPPOSTKind in turn and joins the N-up types it permits,
// behind a leading 0 unless N-up is locked. Two values with three and four types and no lock
// answer 8.
int32_t CapNupTypesAllOrders(DriverContext *ctx, uint32_t, void *buffer) {
  const int orders = ListSelectableValues(ctx, nullptr, kQdmNUPPOSTKind);
  DWORD *kinds = orders > 0 ? static_cast<DWORD *>(AllocZero(sizeof(DWORD) * static_cast<size_t>(orders))) : nullptr;
  if (orders > 0 && kinds == nullptr) return -1;
  // The values are gathered before the first change, because the loop below overwrites the very
  // setting being listed.
  const int listed = kinds != nullptr ? ListSelectableValues(ctx, kinds, kQdmNUPPOSTKind) : 0;
  BYTE *copy = SnapshotDevmode(ctx);
  if (copy == nullptr) {
    FreeIfNotNull(kinds);
    return -1;
  }
  int32_t total = IsNupLocked(ctx) ? 0 : 1;
  Put(buffer, 0, 0);
  // The second listing could report more values than the first, and the array has room only for
  // the first count. A negative result simply runs no round.
  for (int i = 0; i < listed && i < orders; ++i) {
    SetSettingRaw(ctx, kQdmNUPPOSTKind, kinds[i]);
    const int32_t more = AppendNupTypes(ctx, buffer, total);
    if (more > 0) total += more;
  }
  RestoreDevmode(ctx, copy, TRUE);
  FreeIfNotNull(kinds);
  return total;
}

int32_t CapMarginOverlap(DriverContext *ctx, uint32_t, void *) {
  // Only 0 from capability 108 ends the check; a negative answer goes on to the availability test.
  if (CapRunDirect(ctx, 108, nullptr) == 0) return 0;
  return Available(ctx, kQdmFuncSelectMarginOverlap) ? 1 : 0;
}

int32_t CapFoldingUnit(DriverContext *ctx, uint32_t, void *) {
  if (!Available(ctx, kQdmFunc2SelectFolding)) return 0;
  return GetSettingRaw(ctx, kQdmOutputOption3TypeFoldingPunch, nullptr) != 0 ||
                 GetSettingRaw(ctx, kQdmOutputOption3TypeFoldingFan, nullptr) != 0 ||
                 GetSettingRaw(ctx, kQdmOutputOption3TypeFoldingFolder, nullptr) != 0
             ? 1
             : 0;
}

// Entry 0 is 160, and each quality slot adds one entry. A slot's value is known only once the slot
// is applied, so the slots are loaded into the live settings one after another under a snapshot
// and the macro setting is read back each time.
int32_t CapUserMacroValues(DriverContext *ctx, uint32_t, void *buffer) {
  Put(buffer, 0, kCurrentMacro);
  if (!IsSettingOffered(ctx, kQdmUserPrintMacro)) return 1;
  DWORD count = GetQualityCount(ctx);
  // The store's count is hand-editable: one the answer cannot hold (a negative one among
  // them) lists no quality slot.
  if (count >= 0x7FFFFFFFu) count = 0;
  // A request for the length leaves before the snapshot and so does not disturb the settings.
  // Three slots answer 4.
  if (buffer == nullptr) return static_cast<int32_t>(count) + 1;
  if (!PushSettingsSnapshot(ctx)) {
    PopSettingsSnapshot(ctx, FALSE);
    return -1;
  }
  for (DWORD i = 0; i < count; ++i) {
    ApplyQualitySlot(ctx, i);
    Put(buffer, static_cast<int32_t>(i) + 1, static_cast<uint32_t>(GetSettingRaw(ctx, kQdmUserPrintMacro, nullptr)));
  }
  PopSettingsSnapshot(ctx, TRUE);
  return static_cast<int32_t>(count) + 1;
}

int32_t CapUserMacroNames(DriverContext *ctx, uint32_t capabilityId, void *buffer) {
  const int32_t count = CapUserMacroValues(ctx, capabilityId, nullptr);
  if (buffer == nullptr || count <= 0) return count;
  uint32_t *values = static_cast<uint32_t *>(AllocZero(sizeof(uint32_t) * static_cast<size_t>(count)));
  if (values == nullptr) return -1;
  // The values are fetched again into an array sized by the first answer. If the two answers
  // differ the names could not be matched to the entries, so the result is -1.
  int32_t result = CapUserMacroValues(ctx, capabilityId, values) == count ? count : -1;
  if (result > 0 && !PushSettingsSnapshot(ctx)) {
    PopSettingsSnapshot(ctx, FALSE);
    result = -1;
  } else if (result > 0) {
    for (int32_t i = 0; i < count; ++i) {
      char *slot = static_cast<char *>(buffer) + static_cast<size_t>(i) * kNameSlotBytes;
      std::memset(slot, 0, kNameSlotBytes);
      // The subtraction is unsigned, so values below 32 must be kept out of it. Value 35 applies
      // slot 3, and the leading 160 applies slot 128.
      if (values[i] >= kMacroSlotBase) ApplyQualitySlot(ctx, values[i] - kMacroSlotBase);
      if (!CapSettingTextToSlot(ctx, kWdmUserSetName, slot, kMacroNameBytes)) result = -1;
    }
    PopSettingsSnapshot(ctx, TRUE);
  }
  FreeIfNotNull(values);
  return result;
}

// The number tells which page carries the toner saving switch, and the print quality page wins
// when both do. CapTonerSaveLevels turns it back into a page id.
int32_t CapTonerSavePlace(DriverContext *ctx, uint32_t, void *) {
  if (IsSettingOnPage(ctx, kQdmFuncSelectTonerSave, kPagePrintQuality)) return 1;
  if (IsSettingOnPage(ctx, kQdmFuncSelectTonerSave, kPageUserOthers)) return 2;
  return 0;
}

int32_t CapTonerSaveLevels(DriverContext *ctx, uint32_t capabilityId, void *buffer) {
  const int32_t place = CapTonerSavePlace(ctx, capabilityId, nullptr);
  if (place == 0) return 0;
  const DWORD page = place == 1 ? kPagePrintQuality : kPageUserOthers;
  if (IsSettingOnPage(ctx, kQdmTonerSave, page))
    return CapGetSettingValues(ctx, capabilityId, static_cast<uint32_t *>(buffer), kQdmTonerSave);
  // Without a level control on that page there is nothing to choose from, so the level in force
  // becomes the only entry.
  Put(buffer, 0, static_cast<uint32_t>(GetSettingRaw(ctx, kQdmTonerSave, nullptr)));
  return 1;
}

int32_t CapColourMatching(DriverContext *ctx, uint32_t, void *) {
  const BYTE osClass = GetDmOsClass(ctx);
  // These two classes answer 0 before the model is asked whether it has the setting.
  if (osClass == 0 || osClass == 1) return 0;
  return HasSettingNode(ctx, 0, kQdmColorMatching) ? 1 : 0;
}

int32_t CapMatchingModes(DriverContext *ctx, uint32_t capabilityId, void *buffer) {
  int32_t n = 0;
  {
    // The inner braces end the guard right after the listing, so the adjust mode is already back
    // when the profiles are counted.
    AdjustModeOff scope(ctx);
    n = CapGetSettingValues(ctx, capabilityId, static_cast<uint32_t *>(buffer), kQdmColorMatchingMode);
  }
  if (n < 0) return 0;
  const UINT profiles = GetColorProfileCount(ctx);
  // Four modes and two profiles put 200 and 201 into entries 4 and 5, and the answer is 6.
  for (UINT i = 0; i < profiles; ++i) Put(buffer, n + static_cast<int32_t>(i), kProfileValueBase + i);
  return n + static_cast<int32_t>(profiles);
}

// Profile names follow the mode names in index order, as the values do in CapMatchingModes, so
// profile i takes slot n + i. The order has to be the same in both.
int32_t CapMatchingModeNames(DriverContext *ctx, uint32_t capabilityId, void *buffer) {
  int32_t n = 0;
  {
    AdjustModeOff scope(ctx);
    n = CapGetSettingValueNames(ctx, capabilityId, static_cast<char *>(buffer), kQdmColorMatchingMode, kNameSlotBytes,
                                1);
  }
  if (n < 0) return 0;
  const UINT profiles = GetColorProfileCount(ctx);
  if (buffer == nullptr) return n + static_cast<int32_t>(profiles);
  WCHAR *name = static_cast<WCHAR *>(AllocZero(sizeof(WCHAR) * KORV_PATH_CHARS));
  if (name == nullptr) return -1;
  int32_t result = n + static_cast<int32_t>(profiles);
  for (UINT i = 0; i < profiles; ++i) {
    if (!GetColorProfileName(ctx, static_cast<int32_t>(i), name)) continue;  // the entry stays as it was
    // The conversion reads up to a terminator, so one is put at the end of the buffer whatever the
    // name's length.
    name[KORV_PATH_CHARS - 1] = 0;
    char *slot = static_cast<char *>(buffer) + static_cast<size_t>(n + static_cast<int32_t>(i)) * kNameSlotBytes;
    if (ConvertWideToAnsi(slot, name, static_cast<int>(kNameSlotBytes)) == nullptr) result = -1;
    slot[kNameSlotBytes - 1] = 0;
  }
  FreeIfNotNull(name);
  return result;
}
