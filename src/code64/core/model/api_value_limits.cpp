// The settings API's value lists and limits over the model description and its rules.
#include "model/api_value_limits.h"

#include <cstring>

#include <driver_description.h>
#include <template_tables.h>

#include "model/capability_lists.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/model_services.h"
#include "model/option_availability.h"
#include "model/paper_geometry.h"
#include "settings/generated/setting_ids.h"
#include "services/memory.h"
#include "settings/length_units.h"

// Looks up the feature node of a setting and turns it into an answer: a Numeric node yields a
// value record whose minimum and maximum serve as copy, scale and margin limits, while a PickOne
// node has its options walked and the disabled ones dropped. Paper extents come from the driver
// description instead, which is also the fallback for copies. Option names take a separate path,
// from an availability row through a what-if test per option, measured first and copied second.
// Nothing is kept between calls, so each answer reflects the context as it stands at that moment.
#define LIMITS_MM_DPI 1200u

// The lower bound is tested first, so a range with minimum above maximum still gives one of its
// bounds: 90 in the range 100 to 80 becomes 100.
static LONG Clamp(LONG value, LONG minimum, LONG maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

// Any flag other than 0 asks for the largest size. The description holds lengths in 1/1200 inch,
// so 12000 dots become 2540 tenths of a millimetre before any clamping.
BOOL GetPaperExtentLimits(DriverContext *ctx, PaperSize *out, DWORD flag) {
  if (out == nullptr) return FALSE;
  const DriverDescription *description = GetContextDescription(ctx);
  const bool minimum = flag == 0;
  LONG w = (LONG)DotsToDisplayUnits(
      DISPLAY_UNIT_TENTH_MM, (DWORD)GetDescriptionValue(description, minimum ? DD_FREE_MIN_WIDTH : DD_FREE_MAX_WIDTH),
      LIMITS_MM_DPI);
  LONG l = (LONG)DotsToDisplayUnits(
      DISPLAY_UNIT_TENTH_MM, (DWORD)GetDescriptionValue(description, minimum ? DD_FREE_MIN_LENGTH : DD_FREE_MAX_LENGTH),
      LIMITS_MM_DPI);
  LONG low = 0, high = 0;
  // The display limits are in the same unit as the converted value, so clamping has to follow the
  // conversion. When no limits are reported for a side, that side keeps its converted description
  // value; width and length are decided independently.
  if (GetCustomSizeDisplayLimits(ctx, kWdmFreeSizeWidth, &low, &high)) w = Clamp(w, low, high);
  if (GetCustomSizeDisplayLimits(ctx, kWdmFreeSizeLength, &low, &high)) l = Clamp(l, low, high);
  out->width = w;
  out->length = l;
  return TRUE;
}

// The value record of a setting's Numeric feature; none otherwise.
static const NumericRecord *NumericRange(DWORD settingId, DriverContext *ctx) {
  const FeatureNode *node = FindFeatureForSetting(settingId, ctx);
  // The flag bits are masked off before the comparison, so a Numeric feature that also carries
  // flags still matches. The payload's layout depends on the type, which is why the cast below may
  // only follow this test.
  if (node == nullptr || (GetFeatureNodeTypeWord(node) & FEATURE_TYPE_FLAGS_OFF) != FEATURE_TYPE_NUMERIC) return nullptr;
  return static_cast<const NumericRecord *>(node->payload);
}

LONG GetMaxCopies(DriverContext *ctx) {
  const NumericRecord *range = NumericRange(kDmCopies, ctx);
  // A null range covers a setting without a node, a node of another type and a Numeric node
  // without a record; all three fall back on the description.
  return range != nullptr ? range->maximum : (LONG)GetDescriptionValue(GetContextDescription(ctx), DD_MAX_COPIES);
}

// A first call without a buffer gives the number of entries to allocate for a second call. On -1
// the buffer may already hold some codes, since the walk can fail halfway.
int CollectEnabledOptionCodes(DriverContext *ctx, DWORD *out, DWORD settingId) {
  const FeatureNode *node = FindFeatureForSetting(settingId, ctx);
  if (node == nullptr) return -1;
  const int total = GetFeatureOptionCount(settingId, ctx);
  const FeatureOption *option = static_cast<const FeatureOption *>(GetFeatureOptions(settingId, ctx, nullptr));
  if (GetFeatureType(settingId, ctx) != FEATURE_TYPE_PICK_ONE || total <= 0 || option == nullptr) return -1;
  int counted = 0;
  int seen = 0;
  // The walk stops at the end of the chain or at the declared count, whichever comes first. `seen`
  // counts visited options and `counted` the enabled ones, so with three options and the second
  // disabled the codes land in out[0] and out[1] and the result is 2.
  for (; option != nullptr && seen < total; option = option->next, ++seen) {
    const WORD value = (WORD)(option->optionId & 0xFFFFu);
    const Symbol *symbol = FindSymbolByValue(settingId, value);
    // This test comes before the disable test, so even a disabled option without a named symbol
    // makes the whole list fail.
    if (symbol == nullptr || symbol->name == nullptr || symbol->name[0] == 0) return -1;
    if (IsOptionDisabled(node, value, ctx)) continue;
    if (out != nullptr) out[counted] = (DWORD)symbol->rawValue;
    ++counted;
  }
  return counted > 0 ? counted : -1;
}

int ListSelectableValues(DriverContext *ctx, DWORD *out, DWORD settingId) {
  return CollectEnabledOptionCodes(ctx, out, settingId);
}

BOOL GetScaleLimits(DriverContext *ctx, ScalePair *minimum, ScalePair *maximum) {
  if (minimum == nullptr && maximum == nullptr) return FALSE;
  const NumericRecord *h = NumericRange(kQdmScaleH, ctx);
  const NumericRecord *v = NumericRange(kQdmScaleV, ctx);
  // Both records are required before either out is written, so a caller that asks for just the
  // minimum still gets FALSE when one of the two settings has no range.
  if (h == nullptr || v == nullptr) return FALSE;
  if (maximum != nullptr) *maximum = ScalePair{(SHORT)h->maximum, (SHORT)v->maximum};
  if (minimum != nullptr) *minimum = ScalePair{(SHORT)h->minimum, (SHORT)v->minimum};
  return TRUE;
}

// The shared form of the three margin-limit answers.
static BOOL MarginLimits(DriverContext *ctx, DWORD first, DWORD second, LONG *out1, LONG *out2, LONG *out3,
                         LONG *out4) {
  if (out1 == nullptr && out2 == nullptr && out3 == nullptr && out4 == nullptr) return FALSE;
  // The first setting is looked up only if one of its outs is wanted, so its missing feature does
  // not fail a caller who asks for the second pair alone.
  if (out1 != nullptr || out2 != nullptr) {
    const NumericRecord *range = NumericRange(first, ctx);
    if (range == nullptr) return FALSE;
    if (out1 != nullptr) *out1 = range->minimum;
    if (out2 != nullptr) *out2 = range->maximum;
  }
  if (out3 == nullptr && out4 == nullptr) return TRUE;
  const NumericRecord *range = NumericRange(second, ctx);
  if (range == nullptr) return FALSE;
  if (out3 != nullptr) *out3 = range->minimum;
  if (out4 != nullptr) *out4 = range->maximum;
  return TRUE;
}

BOOL GetOddEvenMarginLimits(DriverContext *ctx, LONG *minOdd, LONG *maxOdd, LONG *minEven, LONG *maxEven) {
  return MarginLimits(ctx, kQdmMarginOdd, kQdmMarginEven, minOdd, maxOdd, minEven, maxEven);
}
BOOL GetShiftMarginLimits(DriverContext *ctx, LONG *minX, LONG *maxX, LONG *minY, LONG *maxY) {
  return MarginLimits(ctx, kQdmShiftMarginX, kQdmShiftMarginY, minX, maxX, minY, maxY);
}
BOOL GetCreepMarginLimits(DriverContext *ctx, LONG *minInside, LONG *maxInside, LONG *minOutside, LONG *maxOutside) {
  return MarginLimits(ctx, kQdmCreepMarginInside, kQdmCreepMarginOutside, minInside, maxInside, minOutside,
                      maxOutside);
}

// The result holds mode codes, not dpi pairs, and options disabled by the rules are left out.
int ListResolutionModes(DriverContext *ctx, DWORD *out) {
  return ListResolutionEntries(ctx, out, RESOLUTION_ENTRY_MODES);
}

BOOL HasSettingNode(DriverContext *ctx, DWORD, DWORD settingId) {
  return FindFeatureForSetting(settingId, ctx) != nullptr ? TRUE : FALSE;
}

// Rows the option-name listing finds: listed ones and those of a holding condition list.
#define OPTION_NAME_ROW_MASK (AVAIL_ROW_LISTED | AVAIL_ROW_CONDITIONAL)
// Feature bit 23: the list's count is the static table's.
#define FEATURE_BIT_STATIC_COUNT 23u

int ListRowOptionNames(DriverContext *ctx, const AvailabilityRow *row, DWORD bytes, char *buffer, DWORD *needed) {
  if (needed != nullptr) *needed = 0;
  const AvailabilityValueList *list = row != nullptr ? row->values : nullptr;
  if (ctx == nullptr || list == nullptr || list->values == nullptr) return 0;
  // The bound for both passes below is fixed here, from the static table or from the list itself
  // depending on the feature bit.
  const ULONGLONG count = IsFeatureBitSet(FEATURE_BIT_STATIC_COUNT) ? GetStaticTableCount(list) : list->count;
  // An empty or oversized list is answered as nothing to list, before the count is used to size an
  // allocation.
  if (count == 0 || count > AVAILABILITY_MAX_VALUES) return 0;
  // The first pass stores each name's length here and the second copies from it, so the what-if
  // test runs once per option and both passes agree. Zeroed memory matters: a length of 0 marks an
  // option to skip.
  DWORD *lengths = static_cast<DWORD *>(AllocZero(static_cast<SIZE_T>(count) * sizeof(DWORD)));
  if (lengths == nullptr) return -1;
  ULONGLONG sum = 0;
  for (ULONGLONG n = 0; n < count; ++n) {
    const AvailabilityValue *option = &list->values[n];
    if (option->name == nullptr || !AvailWhatIf(ctx, row, option)) continue;
    // The terminating NUL is included, so even an empty name has length 1 and is not mistaken for
    // a skipped one.
    lengths[n] = static_cast<DWORD>(std::strlen(option->name) + 1);
    sum += lengths[n];
  }
  int result = 0;
  if (sum != 0) {
    // The extra byte is the NUL that closes the list. For the names "A4" and "Letter" the lengths
    // are 3 and 7, the sum is 10 and *needed becomes 11.
    if (needed != nullptr) *needed = static_cast<DWORD>(sum + 1);
    // The sum is 64 bits wide, so adding 1 cannot wrap and let a short buffer pass. A buffer that
    // is too small is left untouched rather than partly filled.
    if (buffer != nullptr && bytes >= sum + 1) {
      DWORD at = 0;
      for (ULONGLONG n = 0; n < count; ++n) {
        if (lengths[n] == 0) continue;
        std::memcpy(buffer + at, list->values[n].name, lengths[n]);
        at += lengths[n];
      }
      buffer[at] = 0;
    } else {
      result = 1;
    }
  }
  FreeIfNotNull(lengths);
  return result;
}

int ListSettingOptionNames(DriverContext *ctx, DWORD id, DWORD bytes, char *buffer, DWORD *needed) {
  if (needed != nullptr) *needed = 0;
  // Without a context, or without a matching row, the row is null and the call below answers 0
  // with *needed at 0.
  const AvailabilityRow *row = ctx != nullptr ? FindAvailabilityEntry(ctx, id, OPTION_NAME_ROW_MASK) : nullptr;
  return ListRowOptionNames(ctx, row, bytes, buffer, needed);
}
