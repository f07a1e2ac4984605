// Value checks of the settings against the model description and its rules, their
// repair, and the public DEVMODE field checks with the driver's fallback ranges.
#include "model/value_validation.h"

#include "model/description_records.h"
#include "model/merge_flags.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "persistence/free_size_slots.h"
#include "services/core_build.h"
#include "settings/generated/setting_ids.h"
#include "settings/setting_repair.h"
#include "settings_item.h"
#include "static_tables.h"

// Checks raw setting values against their feature in the model description and, on request,
// replaces rejected ones in the settings. A check finds the item and its feature node, then judges
// by the node's type: option list, switch or number range, with list values translated to logical
// ones first. The full checks also consult hidden options, governing functions and the core build,
// while the plain ones serve the public DEVMODE fields, with fallbacks for fields the model does
// not describe. The pass at the end runs the full repairing check over a span of setting ids.
static BOOL IsListType(WORD type) {
  return type == FEATURE_TYPE_PICK_ONE || type == FEATURE_TYPE_PICK_MANY || type == FEATURE_TYPE_PICK_PAGE ||
         type == FEATURE_TYPE_PICK_SLOT;
}

// Without a context or work block the flags read as 0, so a repair neither keeps a disabled value
// nor clamps a scale.
static DWORD MergeFlagsOf(DriverContext *ctx) { return ctx != nullptr && ctx->work != nullptr ? ctx->work->mergeFlags : 0; }

// The translation step of the list checks: FALSE when the raw value has no logical
// value of its own; *logical receives the value the check goes on with, *hasLogical
// whether it came through a translation.
static BOOL TranslateForCheck(DriverContext *ctx, const SettingItem *item, ULONGLONG raw, ULONGLONG *logical,
                              bool *translated) {
  const bool hasTable = item->extension != nullptr && item->extension->translation != nullptr;
  *translated = hasTable;
  if (!hasTable) {
    *logical = raw;
    return TRUE;
  }
  const ULONGLONG value = ToLogicalValue(ctx, item, raw);
  // A result equal to the raw value is ambiguous: the table may map the value to itself or have no
  // entry for it. HasLogicalValue tells the two apart. On FALSE the logical output is not written,
  // so callers must stop there.
  if (value == raw && !HasLogicalValue(ctx, item, raw)) return FALSE;
  *logical = value;
  return TRUE;
}

// A function setting is in effect when the model describes it, the rules neither
// disable nor hide the feature as a whole, and it is switched on.
static bool IsFunctionInEffect(DWORD id, DriverContext *ctx) {
  const FeatureNode *node = FindFeatureForSetting(id, ctx);
  if (node == nullptr) return false;
  if (IsOptionDisabled(node, 0, ctx) || IsOptionHidden(node, 0, ctx)) return false;
  return GetSettingRaw(ctx, id, nullptr) != 0;
}

// 0 means that no function governs the setting. For a governed type, a value the rules disable is
// reported only while its function is in effect.
static DWORD GoverningFunctionOf(DWORD id) {
  switch (id) {
    case kQdmDuplexType: return kQdmFuncSelectDuplex;
    case kQdmPunchType: return kQdmFuncSelectPunch;
    case kQdmStapleType: return kQdmFuncSelectStaple;
    case kQdmFoldType: return kQdmFuncSelectFold;
    case kQdmCopyProtectTileMask: return kQdmCopyProtectFuncSelectMaskPattern;
    default: return 0;
  }
}

// An unknown value gives kind 0, which callers take as no kind to follow. The optional word is 2
// for value 3 alone and 1 otherwise, unknown values included: 3 gives kind 1 and word 2, 161 gives
// kind 10 and word 1.
DWORD NupKindOf(DWORD value, WORD *outWord) {
  DWORD kind = 0;
  switch (value) {
    case 1: case 2: case 3: kind = 1; break;
    case 33: case 34: case 37: case 38: kind = 2; break;
    case 65: case 66: case 69: case 70: kind = 3; break;
    case 97: case 98: case 101: case 102: kind = 4; break;
    case 129: case 130: kind = 11; break;
    case 161: case 162: case 163: case 164: kind = 10; break;
    case 32769: case 32770: case 32771: kind = 9; break;
    default: kind = 0; break;
  }
  if (outWord != nullptr) *outWord = value == 3 ? 2 : 1;
  return kind;
}

// qdmNUPType's raw value v (option `option`) is being checked: keep qdmNUPPOSTKind in
// step with its kind, and move a disabled value of the post kind to that kind's first layout.
static void AdjustNupForValue(ULONGLONG v, ULONGLONG option, const FeatureNode *node, DriverContext *ctx) {
  // While the N-up function is not in effect, neither setting is touched. Past this point the
  // function writes settings although it is called from a check.
  if (!IsFunctionInEffect(kQdmFuncSelectNup, ctx)) return;
  const DWORD post = (DWORD)GetSettingRaw(ctx, kQdmNUPPOSTKind, nullptr);
  const DWORD kind = NupKindOf((DWORD)v, nullptr);
  // Any orientation other than 1 counts as landscape, an unset 0 included.
  const bool landscape = (SHORT)GetSettingRaw(ctx, kDmOrientation, nullptr) != 1;
  const bool disabled = IsOptionDisabled(node, (WORD)option, ctx) != FALSE;
  // Another kind than the post kind: the post kind follows the value.
  auto follow = [&]() {
    if (kind != 0) SetSettingRaw(ctx, kQdmNUPPOSTKind, kind);
    // Kind 1 also rewrites the layout itself. With post kind 2 and value 2 in portrait, the post
    // kind becomes 1 and qdmNUPType becomes 1; in landscape the type becomes 3. Kind 0 changes
    // nothing.
    if (kind == 1) SetSettingRaw(ctx, kQdmNUPType, landscape ? 3 : 1);
  };
  switch (post) {
    case 1:
      if (kind == 1) {
        if (disabled) SetSettingRaw(ctx, kQdmNUPType, landscape ? 3 : 1);
      } else if (kind != 0) {
        // The layout is left alone here: the value already belongs to the new kind and only the
        // post kind has to catch up.
        SetSettingRaw(ctx, kQdmNUPPOSTKind, kind);
      }
      break;
    case 2: case 3: case 4: case 9:
      // For these post kinds a value of the same kind stays as it is, even when the rules disable
      // it.
      if (kind != post) follow();
      break;
    case 10:
      if (kind == 10) {
        if (disabled) SetSettingRaw(ctx, kQdmNUPType, landscape ? 163 : 161);
      } else {
        follow();
      }
      break;
    case 11:
      if (kind == 11) {
        if (disabled) SetSettingRaw(ctx, kQdmNUPType, landscape ? 130 : 129);
      } else {
        follow();
      }
      break;
    // Any other post kind, 0 included, is left unchanged whatever the value's kind is.
    default: break;
  }
}

// Both sides are cut to 16 bits, so 65537 matches option 1. An empty list answers FALSE.
BOOL IsOptionInList(const void *firstOption, ULONGLONG value) {
  for (const FeatureOption *o = static_cast<const FeatureOption *>(firstOption); o != nullptr; o = o->next) {
    if ((WORD)o->optionId == (WORD)value) return TRUE;
  }
  return FALSE;
}

BOOL IsBooleanValue(ULONGLONG value) { return value == 0 || value == 1 ? TRUE : FALSE; }

// Both limits are included and the comparison is signed; a missing record accepts nothing.
BOOL IsValueInNumericRange(const void *numericRecord, LONG value) {
  const NumericRecord *r = static_cast<const NumericRecord *>(numericRecord);
  return r != nullptr && r->minimum <= value && value <= r->maximum ? TRUE : FALSE;
}

static int CheckValueAgainstNode(SettingItem *item, DWORD id, ULONGLONG raw, DriverContext *ctx, const FeatureNode *node) {
  if (item == nullptr || node == nullptr) return VALUE_INVALID;
  const WORD type = (WORD)(GetFeatureNodeTypeWord(node) & FEATURE_TYPE_FLAGS_OFF);
  int result = VALUE_VALID;
  if (IsListType(type)) {
    ULONGLONG value = raw;
    bool translated = false;
    if (!TranslateForCheck(ctx, item, raw, &value, &translated)) return VALUE_INVALID;
    // A list feature without options can only vouch for a value through the translation table: a
    // translated value other than 0 passes, an untranslated one fails.
    if (node->payload == nullptr) return translated && value != 0 ? VALUE_VALID : VALUE_INVALID;
    if (!IsOptionInList(node->payload, value)) return VALUE_INVALID;
    // From here the value is known to be in the list and only the rules are left. The first branch
    // that fits decides alone, so a governed type is never reported as hidden.
    const DWORD governing = GoverningFunctionOf(id);
    if (id == kQdmNUPType) {
      // This can change qdmNUPPOSTKind and qdmNUPType, so even a caller that only validates may
      // alter settings. The result stays valid, also for a disabled layout.
      AdjustNupForValue(raw, value, node, ctx);
    } else if (governing != 0) {
      if (IsFunctionInEffect(governing, ctx) && IsOptionDisabled(node, (WORD)value, ctx)) result = VALUE_DISABLED;
    } else if ((id == kQdmColorMatchingMode || id == kWdmColorMatchingText || id == kWdmColorMatchingLine ||
                id == kWdmColorMatchingImage) && raw >= 200 && raw <= 215) {
      // Raw values 200 to 215 of the colour matching settings skip the disabled and hidden tests,
      // but they still had to be in the option list.
      result = VALUE_VALID;
    } else if (IsOptionDisabled(node, (WORD)value, ctx)) {
      // Disabled is asked before hidden, so a value that is both counts as disabled and is
      // rejected by callers that let hidden ones pass.
      result = VALUE_DISABLED;
    } else if (IsOptionHidden(node, (WORD)value, ctx)) {
      result = VALUE_HIDDEN;
    }
  } else if (type == FEATURE_TYPE_BOOLEAN) {
    result = IsBooleanValue(raw) ? VALUE_VALID : VALUE_INVALID;
  } else if (type == FEATURE_TYPE_NUMERIC) {
    // The raw value is narrowed to a signed 32-bit number first, so 0xFFFFFFFF is compared as -1.
    result = IsValueInNumericRange(node->payload, (LONG)raw) ? VALUE_VALID : VALUE_INVALID;
  }
  // A type that is neither list, switch nor number, such as a text, is not examined and stays
  // valid.
  return result;
}

// The libraries without a user interface take two more values whatever the node says: the
// user macro 160 and the colour mode 255.
static int CheckValueWithoutUi(SettingItem *item, DWORD id, ULONGLONG raw, DriverContext *ctx, const FeatureNode *node) {
  // The node check runs first in all cases, so its N-up adjustment happens in these builds too.
  const int result = CheckValueAgainstNode(item, id, raw, ctx, node);
  if ((id == kQdmUserPrintMacro && raw == 160) || (id == kQdmColorMode && raw == 255)) return VALUE_VALID;
  return result;
}

typedef int (*CheckValueBody)(SettingItem *, DWORD, ULONGLONG, DriverContext *, const FeatureNode *);
// Indexed by GetCoreBuild, so the order must follow the build numbers. A build added without an
// entry here would leave a null pointer that CheckSettingValueNode calls untested.
static const CheckValueBody kCheckValueBodies[CORE_BUILD_COUNT] = {CheckValueAgainstNode, CheckValueWithoutUi,
                                                                   CheckValueWithoutUi};

int CheckSettingValueNode(SettingItem *item, DWORD id, ULONGLONG raw, DriverContext *ctx, const FeatureNode *node) {
  return kCheckValueBodies[GetCoreBuild()](item, id, raw, ctx, node);
}

// The plain check has no side effects on N-up and no exceptions for governed types, colour
// matching or core builds. A disabled value is simply invalid and hidden options are not asked
// about.
int IsValueAllowedByFeature(SettingItem *item, DWORD id, ULONGLONG raw, DriverContext *ctx) {
  if (item == nullptr) return VALUE_INVALID;
  const WORD type = GetFeatureType(id, ctx);
  int result = VALUE_VALID;
  if (IsListType(type)) {
    ULONGLONG value = raw;
    bool translated = false;
    if (!TranslateForCheck(ctx, item, raw, &value, &translated)) return VALUE_INVALID;
    const FeatureNode *node = FindFeatureForSetting(id, ctx);
    if (node != nullptr && node->payload != nullptr) {
      result = !IsOptionInList(node->payload, value) || IsOptionDisabled(node, (WORD)value, ctx) ? VALUE_INVALID
                                                                                                  : VALUE_VALID;
    } else {
      result = translated && value != 0 ? VALUE_VALID : VALUE_INVALID;
    }
  } else if (type == FEATURE_TYPE_BOOLEAN) {
    result = IsBooleanValue(raw) ? VALUE_VALID : VALUE_INVALID;
  } else if (type == FEATURE_TYPE_NUMERIC) {
    const FeatureNode *node = FindFeatureForSetting(id, ctx);
    result = node != nullptr && IsValueInNumericRange(node->payload, (LONG)raw) ? VALUE_VALID : VALUE_INVALID;
  }
  return result;
}

void ResetItemToDefault(DriverContext *ctx, SettingItem *item) {
  if (ctx == nullptr || item == nullptr) return;
  SetItemValue(ctx, item, GetFeatureDefault((DWORD)item->id, ctx));
}

void ClampScaleOrReset(DriverContext *ctx, SettingItem *item, DWORD id, ULONGLONG raw) {
  // Only the two scale settings look up a range; for any other id it stays null and the item goes
  // to its default. With a range of 25 to 400, a raw 500 is stored as 400 and a raw 10 as 25.
  const FeatureNode *node = id == kQdmScaleH || id == kQdmScaleV ? FindFeatureForSetting(id, ctx) : nullptr;
  const NumericRecord *range = nullptr;
  if (node != nullptr && (GetFeatureNodeTypeWord(node) & FEATURE_TYPE_FLAGS_OFF) == FEATURE_TYPE_NUMERIC)
    range = static_cast<const NumericRecord *>(node->payload);
  const LONG value = (LONG)raw;
  // Widening through LONGLONG keeps the sign of a negative limit.
  if (range != nullptr && value < range->minimum) SetItemValue(ctx, item, (ULONGLONG)(LONGLONG)range->minimum);
  else if (range != nullptr && value > range->maximum) SetItemValue(ctx, item, (ULONGLONG)(LONGLONG)range->maximum);
  else ResetItemToDefault(ctx, item);
}

// The preset number's repair: option ids of presets map to their numbers; a number the
// setting can hold stays, anything else becomes preset 0.
static void RepairPresetNumber(DriverContext *ctx, ULONGLONG raw) {
  ULONGLONG mapped = raw;
  if (raw >= PRESET_FIRST_OPTION && raw <= PRESET_FIRST_OPTION + 15) mapped = raw - PRESET_FIRST_OPTION;
  else if (raw == PRESET_FIRST_OPTION - 1) mapped = 255;
  // The mapped number is used for this test only, and a value that passes stays stored as it was.
  // PRESET_FIRST_OPTION + 3 maps to 3 and stays, 255 stays, while 200 is replaced by preset 0.
  if (mapped <= 127 || (mapped & 0xFFu) == 255) return;
  SetSettingValue(ctx, kQdmPresetNo, 0);
}

// The shared start of the checks: 2 or 3, or 0 with the item and node found.
static int FindCheckedFeature(DWORD id, DriverContext *ctx, bool plain, SettingItem **item, const FeatureNode **node) {
  *item = ctx != nullptr ? FindItemById(ctx, id) : nullptr;
  *node = nullptr;
  // A null context ends here as well, so callers that go on have a context, an item and a node.
  if (*item == nullptr || (*item)->featureIndex == 0) return VALUE_NO_FEATURE_INDEX;
  *node = FindFeatureForSetting(id, ctx);
  if (*node == nullptr) return VALUE_NO_FEATURE_NODE;
  // The type word is compared with its flag bits still in place, and only for the plain checks.
  if (plain && GetFeatureNodeTypeWord(*node) == FEATURE_TYPE_UNKNOWN) return VALUE_NO_FEATURE_NODE;
  // VALUE_INVALID serves as the signal to go on, not as a verdict, which is why callers return
  // early on any other result.
  return VALUE_INVALID;
}

int ValidateSettingValue(DWORD id, ULONGLONG raw, DriverContext *ctx) {
  SettingItem *item = nullptr;
  const FeatureNode *node = nullptr;
  int found = FindCheckedFeature(id, ctx, false, &item, &node);
  if (found != VALUE_INVALID) return found;
  const int check = CheckSettingValueNode(item, id, raw, ctx, node);
  // A hidden value passes because it is only kept out of sight; a disabled one is rejected.
  return check == VALUE_VALID || check == VALUE_HIDDEN ? VALUE_VALID : VALUE_INVALID;
}

int ValidateAndRepairSetting(DWORD id, ULONGLONG raw, DriverContext *ctx) {
  SettingItem *item = nullptr;
  const FeatureNode *node = nullptr;
  int found = FindCheckedFeature(id, ctx, false, &item, &node);
  if (found != VALUE_INVALID) return found;
  const int check = CheckSettingValueNode(item, id, raw, ctx, node);
  if (check == VALUE_VALID || check == VALUE_HIDDEN) return VALUE_VALID;
  const DWORD flags = MergeFlagsOf(ctx);
  // The preset number comes first, so the merge flags never affect it. Otherwise the flag for
  // keeping disabled values goes before the quick-block clamp, and the default is the last resort.
  if (id == kQdmPresetNo) RepairPresetNumber(ctx, raw);
  else if (check == VALUE_DISABLED && (flags & MERGE_KEEP_DISABLED) != 0) {
    // the rules' disabled value is kept for the caller to resolve
  } else if ((flags & MERGE_QUICK_BLOCK) != 0) ClampScaleOrReset(ctx, item, id, raw);
  else ResetItemToDefault(ctx, item);
  // Valid is returned after a repair too, so the caller's raw value may no longer be the stored
  // one and has to be read again.
  return VALUE_VALID;
}

int ValidateSettingPlain(DWORD id, ULONGLONG raw, DriverContext *ctx) {
  SettingItem *item = nullptr;
  const FeatureNode *node = nullptr;
  int found = FindCheckedFeature(id, ctx, true, &item, &node);
  if (found != VALUE_INVALID) return found;
  return IsValueAllowedByFeature(item, id, raw, ctx) == VALUE_VALID ? VALUE_VALID : VALUE_INVALID;
}

int ValidateAndRepairSettingPlain(DWORD id, ULONGLONG raw, DriverContext *ctx) {
  SettingItem *item = nullptr;
  const FeatureNode *node = nullptr;
  int found = FindCheckedFeature(id, ctx, true, &item, &node);
  if (found != VALUE_INVALID) return found;
  if (IsValueAllowedByFeature(item, id, raw, ctx) == VALUE_VALID) return VALUE_VALID;
  const bool translated = item->extension != nullptr && item->extension->translation != nullptr;
  // The value is looked up in the translation table alone, so one that the rules disable still
  // passes here, and nothing is written. List values without a table go on to be reset.
  if ((GetFeatureNodeTypeWord(node) & 0x3u) != 0 && translated) {
    // A list value is only reported: a value of the item's table passes, others fail.
    return HasLogicalValue(ctx, item, raw) ? VALUE_VALID : VALUE_INVALID;
  }
  if (id == kQdmPresetNo) RepairPresetNumber(ctx, raw);
  else ResetItemToDefault(ctx, item);
  return VALUE_VALID;
}

// ---- The public DEVMODE fields ----

// The plain check of the field's setting; `fallback` decides when the model does not
// describe the field.
static BOOL CheckField(DWORD id, LONG value, DriverContext *ctx, bool repair, BOOL (*fallback)(LONG)) {
  // Sign extension turns -4 into 0xFFFFFFFFFFFFFFFC; the numeric check narrows it back to -4.
  const ULONGLONG raw = (ULONGLONG)(LONGLONG)value;
  const int result = repair ? ValidateAndRepairSettingPlain(id, raw, ctx) : ValidateSettingPlain(id, raw, ctx);
  // The fallback is used only when the model has no feature for the field. Once a feature is found
  // its verdict stands, even against a value the fallback would accept.
  if (result == VALUE_NO_FEATURE_INDEX || result == VALUE_NO_FEATURE_NODE) return fallback != nullptr ? fallback(value) : FALSE;
  return result == VALUE_INVALID ? FALSE : TRUE;
}

static BOOL InRange(LONG value, LONG low, LONG high) { return value >= low && value <= high ? TRUE : FALSE; }
static BOOL Allowed(DWORD id, LONG value) { return IsSettingValueAllowed(id, (DWORD)value); }

BOOL IsDefaultSourceValid(LONG value, DriverContext *ctx) {
  return CheckField(kDmDefaultSource, value, ctx, false,
                    [](LONG v) { return InRange(v, 1, 15) || Allowed(kDmDefaultSource, v) ? TRUE : FALSE; });
}
BOOL IsOrientationValid(LONG value, DriverContext *ctx) {
  // The only field that asks for repair. With a feature in the model, a rejected orientation can
  // be reset to the default and still answer TRUE; without one, 5 gives FALSE and nothing is
  // written.
  return CheckField(kDmOrientation, value, ctx, true, [](LONG v) { return InRange(v, 1, 2); });
}
// There is no fallback, so without a feature in the model every paper size is refused.
BOOL IsPaperSizeValid(LONG value, DriverContext *ctx) { return CheckField(kDmPaperSize, value, ctx, false, nullptr); }
BOOL IsPrintQualityValid(LONG value, DriverContext *ctx) {
  return CheckField(kDmPrintQuality, value, ctx, false, [](LONG v) { return Allowed(kDmPrintQuality, v); });
}
BOOL IsColorValid(LONG value, DriverContext *ctx) {
  return CheckField(kDmColor, value, ctx, false, [](LONG v) { return InRange(v, 1, 2); });
}
BOOL IsDuplexValid(LONG value, DriverContext *ctx) {
  return CheckField(kDmDuplex, value, ctx, false, [](LONG v) { return InRange(v, 1, 3); });
}
BOOL IsTrueTypeOptionValid(LONG value, DriverContext *ctx) {
  return CheckField(kDmTTOption, value, ctx, false, [](LONG v) { return InRange(v, 1, 4); });
}
BOOL IsIcmMethodValid(LONG value, DriverContext *ctx) {
  return CheckField(kDmICMMethod, value, ctx, false,
                    [](LONG v) { return InRange(v, 1, 4) || Allowed(kDmICMMethod, v) ? TRUE : FALSE; });
}
BOOL IsIcmIntentValid(LONG value, DriverContext *ctx) {
  return CheckField(kDmICMIntent, value, ctx, false,
                    [](LONG v) { return InRange(v, 1, 2) || Allowed(kDmICMIntent, v) ? TRUE : FALSE; });
}
BOOL IsMediaTypeValid(LONG value, DriverContext *ctx) {
  return CheckField(kDmMediaType, value, ctx, false,
                    [](LONG v) { return InRange(v, 1, 3) || Allowed(kDmMediaType, v) ? TRUE : FALSE; });
}
// In the fallback 10 passes by itself, while 5 to 9 need the setting's own allowed values.
BOOL IsDitherTypeValid(LONG value, DriverContext *ctx) {
  return CheckField(kDmDitherType, value, ctx, false,
                    [](LONG v) { return InRange(v, 1, 4) || v == 10 || Allowed(kDmDitherType, v) ? TRUE : FALSE; });
}
BOOL IsQualityPresetValue(LONG value) { return InRange(value, -4, -1); }
BOOL AcceptAnyValue(LONG, DriverContext *) { return TRUE; }

BOOL IsFreeSizePaperValue(DWORD value) { return (value >= 384 && value <= 393) || value == 448 || value == 256 ? TRUE : FALSE; }
// A paper id is a free size when its slot maps back to it (an unknown id gives slot 0).
BOOL IsFreeSizePaperId(DWORD paperId, DriverContext *ctx) {
  // 0 is refused before the round trip, because a slot without an id could otherwise map back to 0
  // and match.
  if (paperId == 0) return FALSE;
  const DWORD slot = GetFreeSizeSlotForId(paperId, ctx);
  return GetFreeSizeIdForSlot(slot, GetFreeSizeIdCount(ctx), ctx) == paperId ? TRUE : FALSE;
}
BOOL IsStandardPaperValue(DWORD value) { return (value >= 1 && value <= 118) || IsSettingValueAllowed(kDmPaperSize, value); }
BOOL IsLargePaperValue(DWORD value) { return value == 1024 ? TRUE : FALSE; }

DWORD ValRepairAllSettings(const BYTE *, DriverContext *ctx, DWORD mode) {
  DWORD id = 35;
  // Ids go upward and each value is read just before its check, so changes made by earlier repairs
  // are seen by later ones.
  for (; id <= 696; ++id) {
    if (ctx == nullptr) continue;
    const ULONGLONG raw = GetSettingRaw(ctx, id, nullptr);
    // Only settings without a feature index go to the separate repair. A setting with an index but
    // no feature node is left as it is.
    if (ValidateAndRepairSetting(id, raw, ctx) == VALUE_NO_FEATURE_INDEX) RunSettingRepair(id, mode, ctx);
  }
  // The loop always runs to its end, so the result is 697 even without a context, when nothing was
  // checked.
  return id;
}
