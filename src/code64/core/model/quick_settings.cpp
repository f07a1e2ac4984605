// The quick-settings block: the code tables that turn a request's bytes into setting
// values, the quick-set list and its mask, and the availability block of offered codes.
#include "model/quick_settings.h"

#include "model/capability_lists.h"
#include <cstring>

#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "model/capability_lists.h"
#include "model/condition_paper_seams.h"
#include "model/description_records.h"
#include "model/devmode_defaults.h"
#include "model/merge_flags.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/option_availability.h"
#include "persistence/device_store.h"
#include "services/memory.h"
#include "settings/devmode_syncs.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "static_tables.h"
#include "template_tables.h"

// ---- Tables ----

static const WORD kQuickSetList[] = {
    QUICK_SETTING_RUN_MODE, kQdmDstResolutionW, kQdmOutPaperSize, kQdmOutputTrayID, kQdmFuncSelectScale,
    kQdmFuncSelectNup, kQdmFuncSelectDuplex, kQdmFuncSelectSort, kQdmFuncSelectPunch, kQdmFuncSelectStaple,
    kQdmScaleType, kQdmScaleH, kQdmNUPPOSTKind, kQdmNUPType, kQdmDuplexType,
    kQdmSortType, kQdmPunchType, kQdmStapleType, kQdmExtPrintArea, QUICK_SET_LIST_END,
};
// The mark at the end is left out of the count, so a list index doubles as a bit number: index 1,
// the resolution, is mask bit 0x2. Reordering the list changes the meaning of each mask.
#define QUICK_SET_COUNT (sizeof(kQuickSetList) / sizeof(kQuickSetList[0]) - 1)
// Masks are built with 1u << n in a DWORD, so the list has room for at most 32 settings.
static_assert(QUICK_SET_COUNT == 19, "19 quick-set settings before the end mark");

// A finishing function by code: 1 turns it off, codes from `firstCode` on choose the
// type values in order, any other code turns it on with an all-ones type.
struct FunctionCodes {
  BYTE byteIndex;
  WORD selectId;
  WORD typeId;
  BYTE firstCode;
  BYTE count;
  // Rows with fewer values leave zeros at the end, and `count` keeps those from being read as
  // types.
  WORD types[11];
};
// The index is code minus firstCode: staple code 4 takes types[2], which is 50. Several codes may
// share a type, as staple codes 4, 6 and 11 do, so a type cannot be turned back into one code.
static const FunctionCodes kFunctionCodes[] = {
    {QUICK_BYTE_DUPLEX, kQdmFuncSelectDuplex, kQdmDuplexType, 2, 3, {1, 2, 3}},
    {QUICK_BYTE_SORT, kQdmFuncSelectSort, kQdmSortType, 2, 3, {1, 4, 6}},
    {QUICK_BYTE_PUNCH, kQdmFuncSelectPunch, kQdmPunchType, 2, 3, {1, 2, 3}},
    {QUICK_BYTE_STAPLE, kQdmFuncSelectStaple, kQdmStapleType, 2, 11, {34, 33, 50, 49, 50, 49, 65, 67, 66, 50, 49}},
};

// A plain value by code: codes from `firstCode` choose the values in order, any other
// code gives all ones.
struct ValueCodes {
  BYTE byteIndex;
  WORD settingId;
  BYTE firstCode;
  BYTE count;
  WORD values[18];
};
#define QUICK_NO_VALUE 0xFFFFu  // a code inside the range that has no value
static const ValueCodes kResolutionCodes = {QUICK_BYTE_RESOLUTION, kQdmDstResolutionW, 1, 3, {400, 600, 1200}};
static const ValueCodes kPrintAreaCodes = {QUICK_BYTE_PRINT_AREA, kQdmExtPrintArea, 1, 2, {0, 1}};
// Code 4 gives 70 and code 18 gives 269. Codes 16 and 17 fall inside the range but hold the
// no-value mark, which keeps 269 in its place.
static const ValueCodes kPaperCodes = {
    QUICK_BYTE_PAPER, kQdmOutPaperSize, 1, 18,
    {8, 9, 11, 70, 12, 13, 88, 1, 5, 43, 6, 3, 267, 268, 66, QUICK_NO_VALUE, QUICK_NO_VALUE, 269}};
// Output trays by code; codes 14 and 15 take a value of the quick-settings option table.
#define QUICK_TRAY_THIRD_VALUE 0xFFFEu
#define QUICK_TRAY_SECOND_VALUE 0xFFFDu
// Code 3 gives 13 and code 16 gives 14. The two marks stand at codes 14 and 15 and are replaced in
// CodeValue when a request is applied, so they must differ from every real tray value.
static const ValueCodes kTrayCodes = {
    QUICK_BYTE_OUTPUT_TRAY, kQdmOutputTrayID, 1, 17,
    {0, 2, 13, 4, 15, 16, 17, 18, 19, 20, 21, 22, 23, QUICK_TRAY_THIRD_VALUE, QUICK_TRAY_SECOND_VALUE, 14, 1}};

// Scaling words 16385 to 16391 name fixed ratios; other nonzero words are the ratio.
#define QUICK_SCALE_FIRST_NAMED 16385u
static const WORD kNamedScales[] = {67, 70, 75, 80, 88, 100, 115};

// N-up codes 4 to 7: kind 2 with these layouts.
static const WORD kNupLayouts[] = {33, 34, 37, 38};

// For trays and papers the bit follows the request code: code c sits at bit (c - 1) % 8 of byte 7
// + (c - 1) / 8 for trays, or 13 + (c - 1) / 8 for papers. Paper 269 has code 18, hence byte 15,
// mask 0x02. A change to either code table has to be carried over here.
static const QuickCapsBit kCapsBits[] = {
    {kQdmSortType, 1, 2, 0x01}, {kQdmSortType, 4, 2, 0x02}, {kQdmSortType, 6, 2, 0x04},
    {kQdmPunchType, 1, 4, 0x01}, {kQdmPunchType, 2, 4, 0x02}, {kQdmPunchType, 3, 4, 0x04},
    {kQdmStapleType, 34, 5, 0x01}, {kQdmStapleType, 33, 5, 0x02}, {kQdmStapleType, 18, 5, 0x04},
    {kQdmStapleType, 17, 5, 0x08}, {kQdmStapleType, 2, 5, 0x10}, {kQdmStapleType, 1, 5, 0x20},
    {kQdmStapleType, 65, 5, 0x40}, {kQdmStapleType, 67, 5, 0x80}, {kQdmStapleType, 66, 6, 0x01},
    {kQdmStapleType, 50, 6, 0x02}, {kQdmStapleType, 49, 6, 0x04},
    {kQdmOutputTrayID, 0, 7, 0x01}, {kQdmOutputTrayID, 2, 7, 0x02}, {kQdmOutputTrayID, 13, 7, 0x04},
    {kQdmOutputTrayID, 4, 7, 0x08}, {kQdmOutputTrayID, 15, 7, 0x10}, {kQdmOutputTrayID, 16, 7, 0x20},
    {kQdmOutputTrayID, 17, 7, 0x40}, {kQdmOutputTrayID, 18, 7, 0x80}, {kQdmOutputTrayID, 19, 8, 0x01},
    {kQdmOutputTrayID, 20, 8, 0x02}, {kQdmOutputTrayID, 21, 8, 0x04}, {kQdmOutputTrayID, 22, 8, 0x08},
    {kQdmOutputTrayID, 23, 8, 0x10}, {kQdmOutputTrayID, 14, 8, 0x80},
    {kQdmDstResolutionW, 400, 10, 0x01}, {kQdmDstResolutionW, 600, 10, 0x02}, {kQdmDstResolutionW, 1200, 10, 0x04},
    {kQdmOutPaperSize, 8, 13, 0x01}, {kQdmOutPaperSize, 9, 13, 0x02}, {kQdmOutPaperSize, 11, 13, 0x04},
    {kQdmOutPaperSize, 70, 13, 0x08}, {kQdmOutPaperSize, 12, 13, 0x10}, {kQdmOutPaperSize, 13, 13, 0x20},
    {kQdmOutPaperSize, 88, 13, 0x40}, {kQdmOutPaperSize, 1, 13, 0x80}, {kQdmOutPaperSize, 5, 14, 0x01},
    {kQdmOutPaperSize, 43, 14, 0x02}, {kQdmOutPaperSize, 6, 14, 0x04}, {kQdmOutPaperSize, 3, 14, 0x08},
    {kQdmOutPaperSize, 267, 14, 0x10}, {kQdmOutPaperSize, 268, 14, 0x20}, {kQdmOutPaperSize, 66, 14, 0x40},
    {kQdmOutPaperSize, 269, 15, 0x02},
};

// Bytes of the availability block that do not depend on the printer.
struct FixedCapsByte {
  BYTE byteIndex;
  BYTE value;
};
// Byte 7 also holds tray bits, so these values are assigned first and the offered trays are ORed
// in afterwards.
static const FixedCapsByte kFixedCaps[] = {{3, 3}, {7, 0x02}, {11, 1}, {12, 0x3F}, {17, 1}};
#define CAPS_BYTE_DUPLEX 1u
#define CAPS_DUPLEX_CODES 0x07u
// This byte is shared with the rows of trays 19 to 23 and 14. The two masks below are the places
// of tray codes 14 and 15, whose values are not constants and so have no row in kCapsBits.
#define CAPS_BYTE_SPECIAL_TRAYS 8u
#define CAPS_TRAY_THIRD_VALUE 0x20u
#define CAPS_TRAY_SECOND_VALUE 0x40u

// The settings whose allowed values mark the availability bits.
static const WORD kAllowedListSettings[] = {kQdmSortType, kQdmPunchType, kQdmStapleType, kQdmOutPaperSize};

// Value lists the availability asks for: capacity of each.
#define QUICK_LIST_CAPACITY 64u

const WORD *GetQuickSetList(DWORD *count) {
  if (count != nullptr) *count = QUICK_SET_COUNT;
  return kQuickSetList;
}

// Unlike the quick-set list this table has no end mark, so a caller needs the count to walk it.
const QuickCapsBit *GetQuickCapsBits(DWORD *count) {
  if (count != nullptr) *count = sizeof(kCapsBits) / sizeof(kCapsBits[0]);
  return kCapsBits;
}

// ---- Writing settings ----

DWORD QuickSetSetting(DriverContext *ctx, DWORD settingId, ULONGLONG value) {
  // Stays 0 for an unlisted setting, and the first match ends the loop because the bit is then
  // nonzero.
  DWORD bit = 0;
  for (DWORD n = 0; n < QUICK_SET_COUNT && bit == 0; ++n) {
    if (kQuickSetList[n] == settingId) bit = 1u << n;
  }
  if (ctx != nullptr && bit != 0) SetSettingRaw(ctx, settingId, value);
  // The bit says that the setting is listed and a write was requested; the outcome of the write is
  // not part of it.
  return ctx != nullptr ? bit : 0;
}

// Kept apart from the writes so that a request can store all its values before a Transact runs. A
// feature reached through two listed settings runs once for each of them.
void RunQuickSetTransacts(DriverContext *ctx, DWORD mask) {
  if (ctx == nullptr) return;
  for (DWORD n = 0; n < QUICK_SET_COUNT; ++n) {
    if ((mask & (1u << n)) == 0) continue;
    const FeatureNode *node = FindFeatureForSetting(kQuickSetList[n], ctx);
    if (node != nullptr) RunFeatureTransact(node, ctx);
  }
}

// All ones in the setting's width (the write keeps as many bytes as the setting has).
#define QUICK_ALL_ONES (~0ULL)

// Code 0 leaves both settings alone and adds no bits, and code 1 leaves the type as it was. Punch
// code 3 writes select 1 and type 2; duplex code 9 is past the table and writes select 1 with an
// all-ones type.
static DWORD ApplyFunctionCode(DriverContext *ctx, const FunctionCodes &t, BYTE code) {
  DWORD mask = 0;
  if (code == 1) {
    mask |= QuickSetSetting(ctx, t.selectId, 0);
  } else if (code != 0) {
    mask |= QuickSetSetting(ctx, t.selectId, 1);
    const bool known = code >= t.firstCode && code < t.firstCode + t.count;
    mask |= QuickSetSetting(ctx, t.typeId, known ? t.types[code - t.firstCode] : QUICK_ALL_ONES);
  }
  return mask;
}

// The value a code names in the table, or all ones.
static ULONGLONG CodeValue(const ValueCodes &t, BYTE code, DriverContext *ctx) {
  // This test also guards the array index below. Code 0 would end here as all ones, which is why
  // ApplyValueCode filters it out first.
  if (code < t.firstCode || code >= t.firstCode + t.count) return QUICK_ALL_ONES;
  const WORD value = t.values[code - t.firstCode];
  if (value == QUICK_NO_VALUE) return QUICK_ALL_ONES;
  if (value == QUICK_TRAY_THIRD_VALUE || value == QUICK_TRAY_SECOND_VALUE) {
    const QuickSettingRow *row = FindFirstSetQuickSetting(ctx);
    // Widening through LONGLONG keeps the sign, so a negative field would become a 64-bit value
    // with its high bits set.
    return (ULONGLONG)(LONGLONG)(value == QUICK_TRAY_THIRD_VALUE ? row->thirdField : row->secondField);
  }
  return value;
}

static DWORD ApplyValueCode(DriverContext *ctx, const ValueCodes &t, BYTE code) {
  // Code 0 means no change, while an unknown code still writes: resolution code 2 stores 600, code
  // 9 stores all ones.
  return code != 0 ? QuickSetSetting(ctx, t.settingId, CodeValue(t, code, ctx)) : 0;
}

static DWORD ApplyScaleWord(DriverContext *ctx, WORD word) {
  if (word == 0) return 0;
  ULONGLONG ratio = word;
  // Word 16387 is index 2 and gives 75, and 150 stays 150. A word past the named range, such as
  // 16392, is taken as the ratio itself.
  if (word >= QUICK_SCALE_FIRST_NAMED && word < QUICK_SCALE_FIRST_NAMED + sizeof(kNamedScales) / sizeof(kNamedScales[0]))
    ratio = kNamedScales[word - QUICK_SCALE_FIRST_NAMED];
  // The scale type first, so that the write of the horizontal ratio mirrors it.
  DWORD mask = QuickSetSetting(ctx, kQdmFuncSelectScale, 1);
  mask |= QuickSetSetting(ctx, kQdmScaleType, 1);
  return mask | QuickSetSetting(ctx, kQdmScaleH, ratio);
}

// Code 1 turns the function off and leaves kind and layout untouched. Code 5 gives kind 2 with
// layout 34; codes from 8 on turn the function on with both values all ones.
static DWORD ApplyNupCode(DriverContext *ctx, BYTE code) {
  if (code == 0) return 0;
  if (code == 1) return QuickSetSetting(ctx, kQdmFuncSelectNup, 0);
  ULONGLONG kind = QUICK_ALL_ONES, layout = QUICK_ALL_ONES;
  if (code == 2) {
    kind = 1;
    // The layout depends on the orientation, where 1 is portrait. QuickApplyBlock has by then
    // copied the incoming DEVMODE over the context's own.
    layout = GetSettingRaw(ctx, kDmOrientation, nullptr) == 1 ? 1 : 3;
  } else if (code == 3) {
    kind = 1;
    layout = 2;
  } else if (code >= 4 && code < 4 + sizeof(kNupLayouts) / sizeof(kNupLayouts[0])) {
    kind = 2;
    layout = kNupLayouts[code - 4];
  }
  DWORD mask = QuickSetSetting(ctx, kQdmFuncSelectNup, 1);
  mask |= QuickSetSetting(ctx, kQdmNUPPOSTKind, kind);
  return mask | QuickSetSetting(ctx, kQdmNUPType, layout);
}

// The coded bytes in table order; the mask of the settings written.
static DWORD ApplyCodes(DriverContext *ctx, const BYTE *block) {
  // Written for each coded request, even one whose codes are all 0.
  DWORD mask = QuickSetSetting(ctx, QUICK_SETTING_RUN_MODE, 0);
  for (const FunctionCodes &t : kFunctionCodes) {
    mask |= ApplyFunctionCode(ctx, t, block[t.byteIndex]);
    // Collation follows the sort function whatever the code; dmCollate takes no bit.
    if (t.selectId == kQdmFuncSelectSort)
      SetSettingRaw(ctx, kDmCollate, GetSettingRaw(ctx, kQdmFuncSelectSort, nullptr) != 0 ? 1 : 0);
  }
  mask |= ApplyValueCode(ctx, kTrayCodes, block[QUICK_BYTE_OUTPUT_TRAY]);
  mask |= ApplyValueCode(ctx, kResolutionCodes, block[QUICK_BYTE_RESOLUTION]);
  mask |= ApplyValueCode(ctx, kPrintAreaCodes, block[QUICK_BYTE_PRINT_AREA]);
  mask |= ApplyScaleWord(ctx, ReadLe16(block + QUICK_BYTE_SCALE));
  mask |= ApplyNupCode(ctx, block[QUICK_BYTE_NUP]);
  return mask | ApplyValueCode(ctx, kPaperCodes, block[QUICK_BYTE_PAPER]);
}

// ---- The request ----

int QuickApplyBlock(DriverContext *ctx, BYTE *incoming) {
  // The context's DEVMODE is the working area for every mode. Modes 2 to 4 leave their result in
  // it, whereas a coded request puts the earlier bytes back.
  BYTE *own = GetContextDevmode(ctx);
  if (own == nullptr || incoming == nullptr || ctx->work == nullptr) return 0;
  BYTE block[KORV_QUICK_BLOCK_SIZE];
  std::memcpy(block, incoming + DM_OFS_YCOM_MEMBER, sizeof(block));
  // A block not marked valid counts as success: the incoming DEVMODE stays as it is and no merge
  // flag is set.
  if (block[QUICK_BYTE_VALID] != 1) return 1;
  ctx->work->mergeFlags |= MERGE_QUICK_BLOCK;
  int result = 1;
  switch (block[QUICK_BYTE_MODE]) {
    case QUICK_MODE_DEFAULTS:
      LoadAllDefaults(ctx);
      std::memcpy(incoming, own, KORV_DEVMODE_TOTAL_SIZE);
      break;
    case QUICK_MODE_DEVICE_QUERY:
      // On failure the incoming DEVMODE keeps its bytes and the caller gets 0.
      if (QueryDeviceOptionsSilently(ctx) == 0) result = 0;
      else std::memcpy(incoming, own, KORV_DEVMODE_TOTAL_SIZE);
      break;
    case QUICK_MODE_DEFAULTS_AND_QUERY:
      LoadAllDefaults(ctx);
      LoadPrinterSettings(ctx->printer, STORE_SCOPE_PRINTER, ctx);
      // Copied before the query, so that a failed query still hands back the defaults and stored
      // settings along with the 0.
      std::memcpy(incoming, own, KORV_DEVMODE_TOTAL_SIZE);
      if (QueryDeviceOptionsSilently(ctx) == 0) result = 0;
      else std::memcpy(incoming, own, KORV_DEVMODE_TOTAL_SIZE);
      break;
    default: {
      // Setters and Transacts work on the context, so the incoming DEVMODE takes the place of the
      // context's own for a while. This copy is what restores it; if it cannot be allocated,
      // neither DEVMODE has been changed.
      BYTE *saved = static_cast<BYTE *>(AllocZero(KORV_DEVMODE_TOTAL_SIZE));
      if (saved == nullptr) {
        result = 0;
        break;
      }
      std::memcpy(saved, own, KORV_DEVMODE_TOTAL_SIZE);
      std::memcpy(own, incoming, KORV_DEVMODE_TOTAL_SIZE);
      // ApplyCodes is the argument and so finishes first; the Transacts then see the complete
      // request. The two syncs follow because they derive DEVMODE fields from the final values.
      RunQuickSetTransacts(ctx, ApplyCodes(ctx, block));
      ConditionSyncPrintQualityFromDestResolution(ctx);
      SyncDevmodeDuplex(reinterpret_cast<DEVMODEW *>(own), ctx);
      std::memcpy(incoming, own, KORV_DEVMODE_TOTAL_SIZE);
      // Any exit added between the swap and this line would leave the caller's request in the
      // context.
      std::memcpy(own, saved, KORV_DEVMODE_TOTAL_SIZE);
      FreeIfNotNull(saved);
      break;
    }
  }
  return result;
}

// ---- Availability ----

int ListQuickTrayCodes(DriverContext *ctx, LONG *out, DWORD settingId) {
  const FeatureNode *node = ctx != nullptr ? FindFeatureForSetting(settingId, ctx) : nullptr;
  if (node == nullptr || (node->type & 0xFFu) != FEATURE_TYPE_PICK_ONE || node->payload == nullptr) return -1;
  int count = 0;
  for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr; o = o->next) {
    const WORD option = static_cast<WORD>(o->optionId);
    const Symbol *symbol = FindSymbolByValue(settingId, option);
    // Tested before the disabling rules, so even a disabled option without a symbol fails the
    // whole list. Entries already stored in `out` are then to be ignored.
    if (symbol == nullptr) return -1;
    if (IsOptionDisabled(node, option, ctx)) continue;
    if (out != nullptr) out[count] = (LONG)symbol->rawValue;
    ++count;
  }
  return count > 0 ? count : -1;
}

int ListOutputTrayCodes(DriverContext *ctx, LONG *out) { return ListQuickTrayCodes(ctx, out, kQdmOutputTrayID); }

// The resolutions offered with equal x and y (the capability list's pairs), as values.
static DWORD ListSquareResolutions(DriverContext *ctx, LONGLONG *values, DWORD capacity) {
  // Each resolution takes two entries, x then y. The first call below counts, the second fills;
  // with more than 64 resolutions nothing is listed rather than a part.
  LONG pairs[2 * QUICK_LIST_CAPACITY];
  const int total = ListResolutions(ctx, nullptr);
  DWORD count = 0;
  if (total > 0 && static_cast<DWORD>(total) <= QUICK_LIST_CAPACITY && ListResolutions(ctx, pairs) == total) {
    for (int i = 0; i < total && count < capacity; ++i) {
      // A pair 600, 600 yields 600, while 600, 1200 is skipped.
      if (pairs[2 * i] == pairs[2 * i + 1]) values[count++] = pairs[2 * i];
    }
  }
  return count;
}

// Sets the bits of `settingId`'s rows for each value offered.
static void MarkOffered(BYTE *block, DWORD settingId, const LONGLONG *values, DWORD count) {
  // Bits are ORed in, so earlier marks survive and a repeated value does no harm. Paper value 9
  // sets mask 0x02 in byte 13; a value without a row is passed over.
  for (DWORD i = 0; i < count; ++i) {
    for (const QuickCapsBit &bit : kCapsBits) {
      if (bit.settingId == settingId && (LONGLONG)bit.value == values[i]) block[bit.byte] |= bit.mask;
    }
  }
}

// One `values` buffer serves all the lists in turn, so each list must be marked before the next is
// fetched. The result is false just when a buffer cannot be allocated, and the block is then
// untouched.
static bool BuildAvailabilityBlock(DriverContext *ctx, BYTE *block) {
  LONGLONG *values = static_cast<LONGLONG *>(AllocZero(QUICK_LIST_CAPACITY * sizeof(LONGLONG)));
  LONG *trays = static_cast<LONG *>(AllocZero(QUICK_LIST_CAPACITY * sizeof(LONG)));
  const bool ok = values != nullptr && trays != nullptr;
  if (ok) {
    std::memset(block, 0, KORV_QUICK_BLOCK_SIZE);
    for (const FixedCapsByte &fixed : kFixedCaps) block[fixed.byteIndex] = fixed.value;
    if (HasDuplexUnit(ctx) != 0) block[CAPS_BYTE_DUPLEX] = CAPS_DUPLEX_CODES;
    for (WORD id : kAllowedListSettings) {
      DWORD count = 0;
      if (ListAllowedValues(ctx, id, QUICK_LIST_CAPACITY, values, &count) == 0 && count <= QUICK_LIST_CAPACITY)
        MarkOffered(block, id, values, count);
    }
    MarkOffered(block, kQdmDstResolutionW, values, ListSquareResolutions(ctx, values, QUICK_LIST_CAPACITY));
    // ListOutputTrayCodes takes no capacity, so the option count is checked beforehand. Both too
    // many options and a failed listing give -1, which skips the loop and the marking below.
    const int trayCount = GetFeatureOptionCount(kQdmOutputTrayID, ctx) <= (int)QUICK_LIST_CAPACITY
                              ? ListOutputTrayCodes(ctx, trays)
                              : -1;
    for (int i = 0; i < trayCount; ++i) {
      values[i] = trays[i];
      // The third value is tested first, so a tray that matches both marks that bit alone. The
      // same trays still go through MarkOffered for the fixed tray values.
      if (IsQuickSettingValue(trays[i], u' ')) block[CAPS_BYTE_SPECIAL_TRAYS] |= CAPS_TRAY_THIRD_VALUE;
      else if (IsQuickSettingValue(trays[i], u'x')) block[CAPS_BYTE_SPECIAL_TRAYS] |= CAPS_TRAY_SECOND_VALUE;
    }
    if (trayCount > 0) MarkOffered(block, kQdmOutputTrayID, values, (DWORD)trayCount);
  }
  FreeIfNotNull(values);
  FreeIfNotNull(trays);
  return ok;
}

// Copies 32 bytes into a block setting of the context.
static void WriteBlockSetting(DriverContext *ctx, DWORD id, const BYTE *bytes) {
  SettingItem *item = FindItemById(ctx, id);
  BYTE *at = item != nullptr ? GetItemAddress(ctx, item) : nullptr;
  // The smaller of the two sizes is copied, so a shorter setting is not overrun and a longer one
  // keeps its remaining bytes. A setting without an item or address is skipped silently.
  if (at != nullptr) std::memcpy(at, bytes, ITEM_SIZE(item) < KORV_QUICK_BLOCK_SIZE ? ITEM_SIZE(item) : KORV_QUICK_BLOCK_SIZE);
}

int QuickBuildAvailability(DriverContext *ctx) {
  if (GetContextDevmode(ctx) == nullptr) return 0;
  BYTE block[KORV_QUICK_BLOCK_SIZE];
  // Returns before either setting is written, so a failed build leaves the previous availability
  // and request in place.
  if (!BuildAvailabilityBlock(ctx, block)) return 0;
  WriteBlockSetting(ctx, kQdmYcomCaps, block);
  // The zeroed request has a valid byte of 0, which QuickApplyBlock passes over without applying
  // anything.
  std::memset(block, 0, sizeof(block));
  WriteBlockSetting(ctx, kQdmYcomMember, block);
  return 1;
}
