// The generic function of each behaviour kind, the look-up of a capability's behaviour row
// and the query every descriptor names.
#include "cap_behaviours.h"

#include <cstring>

#include "api_frame.h"
#include "api_state.h"
#include "cap_dispatch.h"
#include "model/api_value_limits.h"
#include "model/capability_lists.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/paper_geometry.h"
#include "services/memory.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings/resource_strings.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "status_engine.h"

namespace {

// Answers a capability by finding its row in a sorted table and running the row's kind on the
// context and the caller's buffer. CapRunBehaviour is the way in: CapFindBehaviour searches,
// RunRow switches on the kind, and the helpers turn setting, param and extra into model look-ups.
// A row may name a gate, another capability asked first, so one run can lead to a second run here
// or to a nested CapQuery. List kinds are asked twice, with a null buffer for the count and then
// with a buffer to fill.
constexpr DWORD kMarginDpi = 1200;

// List callbacks over the paper sources and the papers, in the shape CapGetOptionNames takes.
int32_t BinValues(DriverContext *ctx, WORD *values, uint32_t, BOOL) { return ListBinValues(ctx, values); }
int32_t BinNames(DriverContext *ctx, WCHAR *slots, uint32_t slotWidth, uint32_t, BOOL) {
  // ListBinNames is given no width, so a buffer with slots of another size is refused; a count
  // request writes nothing and accepts any width.
  if (slots == nullptr || slotWidth == CAPS_BIN_NAME_CHARS) return ListBinNames(ctx, slots);
  return -1;
}
int32_t PaperValues(DriverContext *ctx, WORD *values, uint32_t settingId, BOOL) {
  return ListPaperValues(ctx, values, settingId);
}
// The paper names of dmPaperSize (the options the rules allow), the option names of any
// other setting.
int32_t PaperNames(DriverContext *ctx, WCHAR *slots, uint32_t slotWidth, uint32_t settingId, BOOL) {
  if (settingId == kDmPaperSize) {
    if (slots == nullptr || slotWidth == CAPS_PAPER_NAME_CHARS) return ListPaperNames(ctx, slots);
    return -1;
  }
  // Every option of another list setting, in the order ListPaperValues gives their values.
  const FeatureNode *node = FindFeatureNode(settingId, ctx);
  // The payload is an option chain only for the pick-one and pick-many types; for other types the
  // cast below would misread the record.
  if (node == nullptr || node->payload == nullptr || slotWidth == 0 ||
      (node->type & (FEATURE_TYPE_PICK_ONE | FEATURE_TYPE_PICK_MANY)) == 0)
    return -1;
  const int total = GetFeatureOptionCount(settingId, ctx);
  int32_t listed = 0;
  // Ends at the chain's end or at the model's option count, whichever comes first, with or without
  // a buffer, so both calls give the same number.
  for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr && listed < total;
       o = o->next) {
    if (slots != nullptr) {
      WCHAR *slot = slots + static_cast<size_t>(listed) * slotWidth;
      std::memset(slot, 0, sizeof(WCHAR) * slotWidth);
      LoadResString(ctx, static_cast<UINT>(o->optionId & 0xFFFFu), slot, static_cast<int>(slotWidth), TRUE);
      // A text that fills the slot is cut to slotWidth - 1 characters.
      slot[slotWidth - 1] = 0;
    }
    ++listed;
  }
  return listed > 0 ? listed : -1;
}

// The gate of a row: the capability it depends on answers nonzero.
bool GateOpen(DriverContext *ctx, const CapBehaviourRow &row) {
  if (row.gate == 0) return true;
  if ((row.extra & CAP_GATE_BY_QUERY) != 0) {
    const int32_t handle = CapCurrentHandle();
    // CapQuery locks the same handle again on this thread, which works because the handle's lock
    // is recursive.
    if (handle != 0) return CapQuery(handle, row.gate, nullptr) != 0;
  }
  return CapRunDirect(ctx, row.gate, nullptr) != 0;
}

int32_t FailValue(const CapBehaviourRow &row, int32_t n) {
  // With the flag -1 becomes 0; a count of 5, or -1 without the flag, passes through.
  return n < 0 && (row.extra & CAP_FAIL_GIVES_ZERO) != 0 ? 0 : n;
}

int32_t OptionNames(DriverContext *ctx, const CapBehaviourRow &row, char *slots) {
  WordListFn values = ListOptionValues;
  StringListFn names = ListOptionNames;
  // For this kind extra is a selector compared whole, not flag bits: 1 means the bins here and
  // CAP_FAIL_GIVES_ZERO in the gated list kinds.
  if (row.extra == CAP_NAMES_BINS) {
    values = BinValues;
    names = BinNames;
  } else if (row.extra == CAP_NAMES_PAPERS) {
    values = PaperValues;
    names = PaperNames;
  }
  return CapGetOptionNames(ctx, row.capabilityId, slots, row.setting, row.param, values, names);
}

int32_t MarginLimit(DriverContext *ctx, const CapBehaviourRow &row) {
  LONG values[4] = {};  // first largest, first smallest, second largest, second smallest
  BOOL ok = FALSE;
  // The getters take each smallest before its largest, while values keeps the largest first, hence
  // the swapped indexes. With extra 2 the answer is the second setting's largest.
  if (row.param == CAP_LIMITS_ODD_EVEN) ok = GetOddEvenMarginLimits(ctx, &values[1], &values[0], &values[3], &values[2]);
  if (row.param == CAP_LIMITS_SHIFT) ok = GetShiftMarginLimits(ctx, &values[1], &values[0], &values[3], &values[2]);
  if (row.param == CAP_LIMITS_CREEP) ok = GetCreepMarginLimits(ctx, &values[1], &values[0], &values[3], &values[2]);
  // ok stays FALSE for a param that names none of the three sets, and extra must be checked before
  // it indexes values.
  if (!ok || row.extra > 3) return -1;
  // At 1200 dots to the inch, a limit of 1200 dots is 25.4 mm, or 254 tenths.
  return static_cast<int32_t>(
      DotsToDisplayUnits(DISPLAY_UNIT_TENTH_MM, static_cast<DWORD>(values[row.extra]), kMarginDpi));
}

int32_t ColourLimit(DriverContext *ctx, const CapBehaviourRow &row) {
  const FeatureNode *node = FindFeatureNode(row.setting, ctx);
  if (node == nullptr || (node->type & FEATURE_TYPE_FLAGS_OFF) != FEATURE_TYPE_NUMERIC || node->payload == nullptr)
    return 0xFFFF;
  const NumericRecord *record = static_cast<const NumericRecord *>(node->payload);
  const LONG value = row.param != 0 ? record->maximum : record->minimum;
  // The mask keeps a negative limit from looking like a failure: -100 comes back as 65436.
  return static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFFu);
}

int32_t PaperExtent16(DriverContext *ctx, const CapBehaviourRow &row, void *buffer) {
  WORD width = 0, length = 0;
  const DWORD answer = GetPaperExtent(ctx, &width, &length, row.param);
  // The pair is copied whatever the answer is; it starts as 0 and 0, so a look-up that sets
  // neither stores zeros.
  if (buffer != nullptr) {
    const int16_t pair[2] = {static_cast<int16_t>(width), static_cast<int16_t>(length)};
    std::memcpy(buffer, pair, sizeof(pair));
  }
  return static_cast<int32_t>(answer);
}

int32_t PaperExtent32(DriverContext *ctx, const CapBehaviourRow &row, void *buffer) {
  PaperSize size{};
  // On failure the buffer keeps its old contents, unlike in the 16-bit form.
  if (!GetPaperExtentLimits(ctx, &size, row.param)) return -1;
  if (buffer != nullptr) {
    const int32_t pair[2] = {size.width, size.length};
    std::memcpy(buffer, pair, sizeof(pair));
  }
  return 1;
}

int32_t ScaleLimit(DriverContext *ctx, const CapBehaviourRow &row, void *buffer) {
  ScalePair minimum{}, maximum{};
  if (!GetScaleLimits(ctx, &minimum, &maximum)) return -1;
  const ScalePair pick = row.param != 0 ? maximum : minimum;
  if (buffer != nullptr) {
    const int16_t pair[2] = {pick.h, pick.v};
    std::memcpy(buffer, pair, sizeof(pair));
  }
  // v takes the high word and h the low one: h 25 with v 400 gives 400 * 65536 + 25 = 26214425.
  // The casts to uint16_t keep the sign of a negative h out of v's half.
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(pick.v)) << 16) |
                              static_cast<uint16_t>(pick.h));
}

// The second 16-bit field of the text record of the setting's grouped feature: the most
// characters the model allows.
int32_t TextLength(DriverContext *ctx, const CapBehaviourRow &row) {
  const FeatureNode *node = FindSettingNodeGrouped(row.setting, ctx);
  if (node == nullptr || (node->type & FEATURE_TYPE_FLAGS_OFF) != FEATURE_TYPE_STRING || node->payload == nullptr)
    return 0;
  return static_cast<const StringRecord *>(node->payload)->number;
}

int32_t RunRow(DriverContext *ctx, const CapBehaviourRow &row, void *buffer) {
  uint32_t *u32 = static_cast<uint32_t *>(buffer);
  char *slots = static_cast<char *>(buffer);
  switch (row.kind) {
    case CAP_KIND_ONE:
      return 1;
    case CAP_KIND_HAS_NODE:
      return HasSettingNode(ctx, 0, row.setting) ? 1 : 0;
    case CAP_KIND_AVAILABLE:
      return IsSettingAvailable(ctx, row.setting, 0, row.param) ? 1 : 0;
    case CAP_KIND_LEVEL_ABOVE:
      return ApiGetLevel() > static_cast<int32_t>(row.param) ? 1 : 0;
    case CAP_KIND_FUNCTION_BITS:
      // The conditional covers the whole && expression, so a level below extra answers 0 without
      // the function bits being asked.
      return ApiGetLevel() >= static_cast<int32_t>(row.extra) && IsApiFunctionEnabled(ctx, row.param) ? 1 : 0;
    case CAP_KIND_OPTION_IDS:
      if (!GateOpen(ctx, row)) return 0;
      return CapGetOptionIds(ctx, row.capabilityId, u32, row.setting);
    case CAP_KIND_OPTION_NAMES:
      return OptionNames(ctx, row, slots);
    case CAP_KIND_WORD_LIST:
      return CapGetWordList(ctx, row.capabilityId, u32, row.setting, PaperValues);
    case CAP_KIND_STRING_LIST:
      return CapGetStringList(ctx, row.capabilityId, slots, row.param, row.setting, PaperNames);
    case CAP_KIND_SELECTABLE:
      if (!GateOpen(ctx, row)) return 0;
      return FailValue(row, ListSelectableValues(ctx, reinterpret_cast<DWORD *>(u32), row.setting));
    case CAP_KIND_SETTING_VALUES:
      if (!GateOpen(ctx, row)) return 0;
      return FailValue(row, CapGetSettingValues(ctx, row.capabilityId, u32, row.setting));
    case CAP_KIND_VALUE_NAMES:
      if (!GateOpen(ctx, row)) return 0;
      // Here param is the name mode and entryBytes the slot width, whereas CAP_KIND_STRING_LIST
      // takes its width from param.
      return FailValue(row, CapGetSettingValueNames(ctx, row.capabilityId, slots, row.setting, row.entryBytes,
                                                    static_cast<int32_t>(row.param)));
    case CAP_KIND_MM_LIMIT:
      return MarginLimit(ctx, row);
    case CAP_KIND_COLOUR_LIMIT:
      return ColourLimit(ctx, row);
    case CAP_KIND_PAPER_EXTENT16:
      return PaperExtent16(ctx, row, buffer);
    case CAP_KIND_PAPER_EXTENT32:
      return PaperExtent32(ctx, row, buffer);
    case CAP_KIND_SCALE_LIMIT:
      return ScaleLimit(ctx, row, buffer);
    case CAP_KIND_TEXT_LENGTH:
      return TextLength(ctx, row);
    case CAP_KIND_RAW_VALUE:
      if (row.extra != 0 && !IsSettingAvailable(ctx, row.setting, 0, AVAILABLE_NOT_DISABLED)) return 0;
      return static_cast<int32_t>(GetSettingRaw(ctx, row.setting, nullptr));
    case CAP_KIND_HAND:
      return row.hand != nullptr ? row.hand(ctx, row.capabilityId, buffer) : 0;
  }
  return 0;
}

}  // namespace

// A binary search, so kCapBehaviourTable must stay sorted by ascending capabilityId; a row out of
// order could be missed. With 151 rows the first probe is index 75, and at most 8 probes are made.
int32_t CapBehaviourIndex(uint32_t capabilityId) {
  int32_t low = 0;
  int32_t high = CAP_BEHAVIOUR_ROWS - 1;
  while (low <= high) {
    const int32_t mid = (low + high) / 2;
    const uint32_t id = kCapBehaviourTable[mid].capabilityId;
    if (id == capabilityId) return mid;
    if (id < capabilityId) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return -1;
}

const CapBehaviourRow *CapFindBehaviour(uint32_t capabilityId) {
  const int32_t index = CapBehaviourIndex(capabilityId);
  return index < 0 ? nullptr : &kCapBehaviourTable[index];
}

int32_t CapRunBehaviour(DriverContext *ctx, uint32_t capabilityId, void *buffer) {
  const CapBehaviourRow *row = CapFindBehaviour(capabilityId);
  // A null context or an id without a row answers 0, as a capability that is not there does, and
  // not -1.
  if (ctx == nullptr || row == nullptr) return 0;
  return RunRow(ctx, *row, buffer);
}

int32_t CapRunDirect(DriverContext *ctx, uint32_t capabilityId, void *buffer) {
  // Goes round CapQuery, so no handle lock is taken and no count is remembered; ctx must already
  // be held by the caller.
  return CapRunBehaviour(ctx, capabilityId, buffer);
}

int CapListHolds(DriverContext *ctx, uint32_t capabilityId, uint32_t value) {
  const int32_t count = CapRunDirect(ctx, capabilityId, nullptr);
  int found = 0;
  uint32_t *entries = count > 0 ? static_cast<uint32_t *>(AllocZero(sizeof(uint32_t) * static_cast<size_t>(count))) : nullptr;
  if (count > 0 && entries == nullptr) {
    found = -1;
  } else if (entries != nullptr) {
    const int32_t filled = CapRunDirect(ctx, capabilityId, entries);
    // Stops at the first match and at the smaller of the two counts, since entries has room for
    // count values and the second run may report fewer.
    for (int32_t i = 0; i < filled && i < count && found == 0; ++i) found = entries[i] == value ? 1 : 0;
    FreeIfNotNull(entries);
  }
  return found;
}
