// Setting values: typed reads and writes of an item in a settings block, the
// raw/logical translation, text values, change marks and classes, the store error
// code and the small predicates built directly on values.
#include <cstring>

#include "devmode_private.h"
#include "driver_context.h"
#include "driver_description.h"
#include "settings/generated/settings_catalogue.h"
#include "settings/item_table.h"
#include "settings/resource_strings.h"
#include "settings/rule_links.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings_block.h"
#include "settings_item.h"
#include "template_tables.h"
#include "settings/generated/setting_ids.h"

// Ids used here.

// ---- Value substitution (tray values shown under another value when a setting
// enables it). The table is empty in this driver; rows end with an empty row. ----
struct ValueSubstitution {
  WORD value;
  WORD substitute;
  // A nonzero raw value of this setting switches the row on; SubstituteValue skips a row that has
  // 0 here.
  WORD enablingSettingId;
};
static const ValueSubstitution kValueSubstitutions[] = {{0, 0, 0}};

// ---- Addressing ----

// Bytes an item's typed access touches from its address.
static DWORD ItemExtent(const SettingItem *item) {
  DWORD type = ITEM_TYPE(item);
  DWORD size = ITEM_SIZE(item);
  DWORD width = size;
  if (type >= ITEM_TYPE_BIT0 && type <= ITEM_TYPE_BIT31) {
    // A bit item reaches as far as the byte holding its bit: bit 10 gives 10 / 8 + 1 = 2 bytes.
    width = (type - ITEM_TYPE_BIT0) / 8 + 1;
  } else if (type == ITEM_TYPE_INT8 || type == ITEM_TYPE_UINT8) {
    width = 1;
  } else if (type == ITEM_TYPE_INT16 || type == ITEM_TYPE_UINT16) {
    width = 2;
  } else if (type == ITEM_TYPE_UINT32_COUNTER || type == ITEM_TYPE_UINT32) {
    width = 4;
  }
  // The larger of the two counts, so a size code smaller than the type's real width cannot let an
  // access run past the end of the block.
  return width > size ? width : size;
}

// The address is the section's start plus the item's offset. The typed reads and writes below
// depend on its null result for a missing block or item, an unknown section or an item that does
// not fit; they then read 0 or write nothing.
BYTE *GetItemAddressInBlock(SettingsBlock *block, const SettingItem *item) {
  if (block == nullptr || item == nullptr) return nullptr;
  DWORD startAt = 0;
  switch (ITEM_SECTION(item)) {
    case KORV_SECTION_DEVMODE: startAt = KORV_SECTION1_START_AT; break;
    case KORV_SECTION_PRINTER_CONFIG: startAt = KORV_SECTION2_START_AT; break;
    case KORV_SECTION_WORK: startAt = KORV_SECTION3_START_AT; break;
    default: return nullptr;
  }
  // The section starts come from the block itself (a DEVMODE adopted from outside
  // carries its own); an item that would end outside the block has no address.
  ULONGLONG start = ReadLe16(block->bytes + startAt);
  // The sum is formed in 64 bits, so a large offset cannot wrap round to a small one and pass the
  // test. The end is one past the last byte, hence an end equal to the block size still fits.
  ULONGLONG end = start + item->offset + ItemExtent(item);
  if (end > KORV_SETTINGS_BLOCK_SIZE) return nullptr;
  return block->bytes + start + item->offset;
}

BYTE *GetItemAddress(DriverContext *ctx, const SettingItem *item) {
  return ctx != nullptr ? GetItemAddressInBlock(ctx->settings, item) : nullptr;
}

// The same item may lie at another position here than in the current settings, because the section
// starts are read from whichever block is addressed. An address must therefore not be carried over
// from one block to another.
BYTE *GetOriginalItemAddress(DriverContext *ctx, const SettingItem *item) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  return GetItemAddressInBlock(ctx->work->originalSettings, item);
}

BYTE *GetDefaultItemAddress(DriverContext *ctx, const SettingItem *item) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  return GetItemAddressInBlock(ctx->work->defaultSettings, item);
}

// ---- Typed access ----

ULONGLONG ReadItemValueInBlock(SettingsBlock *block, const SettingItem *item) {
  if (block == nullptr || item == nullptr) return 0;
  // List pseudo ids come first because their 64-bit slot is found by id, not by section and
  // offset; the addressing below does not apply to them.
  if (IsListPseudoId(item->id)) return ReadLe64(GetDevmodeListSlot(block, (DWORD)item->id));
  const BYTE *p = GetItemAddressInBlock(block, item);
  if (p == nullptr) return 0;
  DWORD type = ITEM_TYPE(item);
  if (type >= ITEM_TYPE_BIT0 && type <= ITEM_TYPE_BIT31) {
    DWORD bit = type - ITEM_TYPE_BIT0;
    // Bits count upwards from the lowest bit of the first byte: bit 10 is byte 1 shifted right by
    // 2.
    return (p[bit / 8] >> (bit % 8)) & 1u;
  }
  switch (type) {
    // Signed values are extended to 32 bits only, and the upper half of the result stays 0. A
    // stored byte 0xFF reads as 0xFFFFFFFF, so a caller must cast to DWORD and then LONG to get -1
    // back.
    case ITEM_TYPE_INT8: return (DWORD)(LONG)(int8_t)p[0];
    case ITEM_TYPE_INT16: return (DWORD)(LONG)(int16_t)ReadLe16(p);
    case ITEM_TYPE_UINT32_COUNTER:
    case ITEM_TYPE_UINT32: return ReadLe32(p);
    case ITEM_TYPE_UINT8: return p[0];
    case ITEM_TYPE_UINT16: return ReadLe16(p);
    // The result points into the block itself and is no copy, so a later write to the field
    // changes what the caller sees there.
    default: return (ULONGLONG)(UINT_PTR)p;  // texts, blocks and unknown codes: the address
  }
}

// Writes `raw` in the item's form at its address `p` in a block.
static void WriteItemValueAt(BYTE *p, const SettingItem *item, ULONGLONG raw) {
  DWORD type = ITEM_TYPE(item);
  if (type >= ITEM_TYPE_BIT0 && type <= ITEM_TYPE_BIT31) {
    DWORD bit = type - ITEM_TYPE_BIT0;
    BYTE mask = (BYTE)(1u << (bit % 8));
    // Any nonzero value sets the bit, so 2 reads back as 1. The other bits of the byte belong to
    // other settings and must keep their state.
    if (raw != 0) {
      p[bit / 8] |= mask;
    } else {
      p[bit / 8] &= (BYTE)~mask;
    }
    return;
  }
  switch (type) {
    case ITEM_TYPE_INT8:
    case ITEM_TYPE_UINT8: p[0] = (BYTE)raw; return;
    case ITEM_TYPE_INT16:
    // Only the low 16 bits are stored. 0xFFFFFFFF becomes 0xFFFF, which reads back as 0xFFFFFFFF
    // for the signed type but as 0xFFFF for the unsigned one.
    case ITEM_TYPE_UINT16: WriteLe16(p, (WORD)raw); return;
    case ITEM_TYPE_UINT32_COUNTER:
    case ITEM_TYPE_UINT32: WriteLe32(p, (DWORD)raw); return;
    default:
      // Texts and blocks: a nonzero value is the address of `size` bytes to copy
      // (which may be the field itself); 0 clears the field.
      if (raw != 0) {
        // memmove, because source and field may overlap. The caller must know the item's type: for
        // these types a plain number would be taken as an address, and ITEM_SIZE bytes must be
        // readable there.
        memmove(p, (const void *)(UINT_PTR)raw, ITEM_SIZE(item));
      } else {
        memset(p, 0, ITEM_SIZE(item));
      }
      return;
  }
}

// Changes only the bytes of the block. Marks, the dirty flag and the change class are left to
// WriteItemValue, which is the way to change the current settings of a context.
void WriteItemValueInBlock(SettingsBlock *block, const SettingItem *item, ULONGLONG raw) {
  if (block == nullptr || item == nullptr) return;
  if (IsListPseudoId(item->id)) {
    WriteLe64(GetDevmodeListSlot(block, (DWORD)item->id), raw);
    return;
  }
  BYTE *p = GetItemAddressInBlock(block, item);
  if (p != nullptr) WriteItemValueAt(p, item, raw);
}

// A missing context, item or address gives 0, which looks the same as a stored 0.
ULONGLONG ReadItemValue(DriverContext *ctx, const SettingItem *item) {
  return ctx != nullptr ? ReadItemValueInBlock(ctx->settings, item) : 0;
}

ULONGLONG ReadOriginalItemValue(DriverContext *ctx, const SettingItem *item) {
  if (ctx == nullptr || ctx->work == nullptr) return 0;
  return ReadItemValueInBlock(ctx->work->originalSettings, item);
}

ULONGLONG ReadDefaultItemValue(DriverContext *ctx, const SettingItem *item) {
  if (ctx == nullptr || ctx->work == nullptr) return 0;
  return ReadItemValueInBlock(ctx->work->defaultSettings, item);
}

// The item handed back through outItem lets a caller tell a setting that has no item (null) from
// one whose value is 0. It is set before the read, whatever the read returns.
ULONGLONG GetSettingRaw(DriverContext *ctx, DWORD id, SettingItem **outItem) {
  SettingItem *item = FindItemById(ctx, id);
  if (outItem != nullptr) *outItem = item;
  return ReadItemValue(ctx, item);
}

ULONGLONG GetOriginalSettingRaw(DriverContext *ctx, DWORD id, SettingItem **outItem) {
  SettingItem *item = FindItemById(ctx, id);
  if (outItem != nullptr) *outItem = item;
  return ReadOriginalItemValue(ctx, item);
}

ULONGLONG GetDefaultSettingRaw(DriverContext *ctx, DWORD id, SettingItem **outItem) {
  SettingItem *item = FindItemById(ctx, id);
  if (outItem != nullptr) *outItem = item;
  return ReadDefaultItemValue(ctx, item);
}

// Stores the value in the current settings and records the change. The result is the context's
// whole accumulated change class when the item carries class bits, and 0 otherwise, so 0 does not
// mean that the write failed.
DWORD WriteItemValue(DriverContext *ctx, SettingItem *item, ULONGLONG raw) {
  if (ctx == nullptr || item == nullptr) return 0;
  // List slots are written without marks, dirty flag or change class.
  if (IsListPseudoId(item->id)) {
    WriteItemValueInBlock(ctx->settings, item, raw);
    return 0;
  }
  BYTE *at = GetItemAddress(ctx, item);
  // An item without an address must leave before the bookkeeping, or a change would be recorded
  // that never reached the block.
  if (at == nullptr) return 0;
  WriteItemValueAt(at, item, raw);
  DWORD result = 0;
  // The mask clears the whole group of change marks before the one mark is set; marks outside the
  // group survive.
  item->marks = (item->marks & ~(ULONGLONG)ITEM_MARK_CHANGED_MASK) | ITEM_MARK_CHANGED;
  if (ctx->work != nullptr) ctx->work->dirty = 1;
  // While the scale type is 1, the vertical scale follows the horizontal one. The nested write
  // does its own marking and adds its own class bits. It cannot recurse further, since it writes
  // kQdmScaleV, and a direct write to kQdmScaleV does not flow back.
  if (item->id == kQdmScaleH && GetSettingRaw(ctx, kQdmScaleType, nullptr) == 1) {
    SetSettingRaw(ctx, kQdmScaleV, raw);
  }
  DWORD classBits = (DWORD)(item->uiFlags & ITEM_UI_CHANGE_CLASS_MASK);
  if (classBits != 0) result = AddChangeClass(ctx, classBits);
  return result;
}

void WriteOriginalItemValue(DriverContext *ctx, const SettingItem *item, ULONGLONG raw) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  WriteItemValueInBlock(ctx->work->originalSettings, item, raw);
}

DWORD SetSettingRaw(DriverContext *ctx, DWORD id, ULONGLONG raw) {
  return WriteItemValue(ctx, FindItemById(ctx, id), raw);
}

void SetOriginalSettingRaw(DriverContext *ctx, DWORD id, ULONGLONG raw) {
  WriteOriginalItemValue(ctx, FindItemById(ctx, id), raw);
}

void SetSettingUnlessLocked(DWORD mode, DWORD id, ULONGLONG value, DriverContext *ctx) {
  (void)mode;
  SetSettingRaw(ctx, id, value);
}

// ---- Translation ----

// Whether the second half of an item's table is active: for 92 and 94 in
// landscape, for 120 and 121 when the sheet is landscape after layout.
static bool HasSettingDependentHalves(ULONGLONG id) {
  // IsRawValueFixed relies on this list too. An id added here also needs its case in
  // UsesSecondHalf, which otherwise keeps to the first half.
  return id == kQdmNUPType || id == kQdmDuplexType || id == kQdmPunchType || id == kQdmStapleType;
}

static bool UsesSecondHalf(DriverContext *ctx, const SettingItem *item) {
  if (!HasSettingDependentHalves(item->id)) return false;
  switch (item->id) {
    case kQdmNUPType:
    // The raw orientation is compared, where 2 is landscape as in a DEVMODE. Reading it raw also
    // keeps the translation from calling itself.
    case kQdmDuplexType: return GetSettingRaw(ctx, kDmOrientation, nullptr) == 2;
    case kQdmPunchType:
    // Until a rule table is set, the linked call answers 0 and the first half is used.
    case kQdmStapleType: return LinkedSheetLandscapeAfterLayout(ctx) == 1;
    default: return false;
  }
}

// First row of the active half (the second half begins right after the first end row).
static const ValueTranslation *HalfStart(const ValueTranslation *rows, bool second) {
  // With rows of logical values 1, 2, 0, 3, 0 the second half starts at the row with 3. The table
  // must really have a second half, since the step past the first end row is not checked.
  if (second) {
    while (rows->logicalValue != 0) ++rows;
    ++rows;
  }
  return rows;
}

// The generated index of an item's table, when the item still carries the
// template's table (a context's items always do).
static const TranslationIndex *IndexOf(const SettingItem *item) {
  DWORD position = 0;
  if (item->id >= 1 && item->id <= KORV_LAST_DENSE_ID) {
    position = (DWORD)item->id - 1;
  } else if (item->id > KORV_HIGH_ID_BASE && item->id <= KORV_LAST_HIGH_ID) {
    // The high ids follow the dense ones without a gap: id KORV_HIGH_ID_BASE + 1 gets position
    // KORV_LAST_DENSE_ID, right after the last dense id at KORV_LAST_DENSE_ID - 1.
    position = (DWORD)item->id - KORV_HIGH_ID_BASE - 1 + KORV_LAST_DENSE_ID;
  } else {
    return nullptr;
  }
  const TranslationIndex *index = kItemTranslationIndex[position];
  // An index describes one particular table, so it counts only if the item points to that same
  // table; otherwise the lookups scan the item's rows. The item's extension must not be null here,
  // which callers ensure through TableOf.
  return index != nullptr && index->rows == item->extension->translation ? index : nullptr;
}

static const TranslationKey *FindKey(const TranslationKeys &keys, DWORD key) {
  // Binary search over the half-open range from low to high, so the keys must be in ascending
  // order. With 5 keys it looks at position 2, then at 4 if the wanted key is larger. An empty set
  // returns null at once.
  DWORD low = 0;
  DWORD high = keys.count;
  while (low < high) {
    DWORD mid = (low + high) / 2;
    if (keys.keys[mid].key == key) return &keys.keys[mid];
    if (keys.keys[mid].key < key) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return nullptr;
}

// The logical value of the first choosable row with that raw value in the active half.
static bool LookUpRaw(DriverContext *ctx, const SettingItem *item, DWORD raw, ULONGLONG *logical) {
  bool second = UsesSecondHalf(ctx, item);
  const TranslationIndex *index = IndexOf(item);
  // A half without keys falls through to the scan. Where keys exist their answer is final, and a
  // miss is not looked for again in the rows.
  if (index != nullptr && index->byRaw[second ? 1 : 0].keys != nullptr) {
    const TranslationKey *key = FindKey(index->byRaw[second ? 1 : 0], raw);
    if (key != nullptr) *logical = key->value;
    return key != nullptr;
  }
  // Logical 0 ends a half, so no row can translate to a logical 0.
  for (const ValueTranslation *row = HalfStart(item->extension->translation, second); row->logicalValue != 0; ++row) {
    // A raw value found only in rows marked as not choosable counts as missing. On a miss *logical
    // is left untouched.
    if (row->rawValue == raw && row->logicalValue != KORV_LOGICAL_NOT_CHOOSABLE) {
      *logical = row->logicalValue;
      return true;
    }
  }
  return false;
}

// The raw value of the first choosable row with that logical value in the active half.
static bool LookUpLogical(DriverContext *ctx, const SettingItem *item, WORD logical, ULONGLONG *raw) {
  // Refused before the index and the scan, so the marker cannot match the rows that carry it.
  if (logical == KORV_LOGICAL_NOT_CHOOSABLE) return false;
  bool second = UsesSecondHalf(ctx, item);
  const TranslationIndex *index = IndexOf(item);
  if (index != nullptr && index->byLogical[second ? 1 : 0].keys != nullptr) {
    const TranslationKey *key = FindKey(index->byLogical[second ? 1 : 0], logical);
    if (key != nullptr) *raw = key->value;
    return key != nullptr;
  }
  for (const ValueTranslation *row = HalfStart(item->extension->translation, second); row->logicalValue != 0; ++row) {
    if (row->logicalValue == logical) {
      *raw = row->rawValue;
      return true;
    }
  }
  return false;
}

static const ValueTranslation *TableOf(const SettingItem *item) {
  if (item == nullptr || item->extension == nullptr) return nullptr;
  return item->extension->translation;
}

static bool SubstitutionApplies(const SettingItem *item) {
  // The first row decides whether the table has content at all; with an empty table no item is
  // substituted.
  return kValueSubstitutions[0].value != 0 && HasValueSubstitution((DWORD)item->id);
}

// Step 4 of the raw-to-logical translation: a substitution row may replace the result.
static ULONGLONG SubstituteValue(DriverContext *ctx, const SettingItem *item, ULONGLONG result) {
  for (const ValueSubstitution *row = kValueSubstitutions; row->value != 0; ++row) {
    if (row->value != result || row->enablingSettingId == 0) continue;
    DWORD id = (DWORD)item->id;
    bool trayItem = id == kDmDefaultSource || id == kWdmFreeSizeTray || id == kQdmPaperFreeSizeTray ||
                    id == kQdmPrintFreeSizeTray;
    // For these trays under a tray lock, the lock's own setting alone decides, and the row's
    // enabling setting is not consulted.
    if (IsFeatureKindEnabled(ctx, 2, 0) && trayItem && IsTrayLocked(ctx)) {
      return GetSettingRaw(ctx, kQdmLockInfoLockSmallPaperTray, nullptr) != 0 ? row->substitute : result;
    }
    // A row that is switched off does not end the search; a later row for the same value may still
    // apply.
    if (GetSettingRaw(ctx, row->enablingSettingId, nullptr) != 0) return row->substitute;
  }
  return result;
}

ULONGLONG ToLogicalValue(DriverContext *ctx, const SettingItem *item, ULONGLONG raw) {
  if (TableOf(item) == nullptr) return raw;
  ULONGLONG result = raw;
  // A raw value without a row is returned unchanged, so the result alone does not show whether it
  // was translated. HasLogicalValue answers that question.
  if (!LookUpRaw(ctx, item, (DWORD)raw, &result)) return raw;
  if (SubstitutionApplies(item)) result = SubstituteValue(ctx, item, result);
  return result;
}

ULONGLONG ToRawValue(DriverContext *ctx, const SettingItem *item, ULONGLONG logical) {
  if (TableOf(item) == nullptr) return logical;
  // Undoes the substitution before the table lookup, the reverse order of ToLogicalValue, because
  // the table knows only the unsubstituted values. The first row with that substitute wins,
  // whatever the state of its enabling setting.
  if (SubstitutionApplies(item)) {
    for (const ValueSubstitution *row = kValueSubstitutions; row->value != 0; ++row) {
      if (row->substitute == logical) {
        logical = row->value;
        break;
      }
    }
  }
  // A row marked as not choosable never answers, so a logical 0xFFFF stays as it is.
  ULONGLONG raw = logical;
  if (!LookUpLogical(ctx, item, (WORD)logical, &raw)) return logical;
  return raw;
}

// TRUE when the raw value of a logical one does not depend on other settings: the item has no
// table, or has one with neither substitution nor dependent halves. A caller may not assume this
// for a null item, which gives FALSE.
BOOL IsRawValueFixed(const SettingItem *item) {
  if (item == nullptr) return FALSE;
  if (TableOf(item) == nullptr) return TRUE;
  return !SubstitutionApplies(item) && !HasSettingDependentHalves(item->id) ? TRUE : FALSE;
}

// Unlike ToLogicalValue, which passes such values through, this reports FALSE for an item without
// a table and for a raw value that has no choosable row in the active half.
BOOL HasLogicalValue(DriverContext *ctx, const SettingItem *item, ULONGLONG raw) {
  if (TableOf(item) == nullptr) return FALSE;
  ULONGLONG logical = 0;
  return LookUpRaw(ctx, item, (DWORD)raw, &logical) ? TRUE : FALSE;
}

BOOL HasValueSubstitution(DWORD id) {
  switch (id) {
    case kDmDefaultSource: case kQdmMPInputTray: case kQdmCoverInputTray: case kQdmBackCoverInputTray: case kQdmPaperFreeSizeTray: case kQdmPrintFreeSizeTray: case kQdmReverseCoverInputTray: case kWdmFreeSizeTray: case kWdmSrcFreeSizeTray:
    case kWdmChapterUseTray1: case kWdmChapterUseTray2: case kWdmChapterUseTray3: case kWdmChapterTray: case kWdmChapterUseTray4: case kWdmChapterUseTray5: case kWdmChapterUseTray6: case kWdmChapterUseTray7: case kWdmChapterUseTray8:
    case kQdmCoverDefTray: case kQdmMPDefTray: case kQdmChapterDefTray1: case kQdmChapterDefTray2: case kQdmChapterDefTray3: case kQdmReverseCoverDefTray:
      return TRUE;
    default: break;
  }
  // Every fourth id from 1120 to 1156, ten in all: 1120, 1124 and so on. 1122 is in the range but
  // leaves a remainder of 2.
  return id >= 1120 && id <= 1156 && (id - 1120) % 4 == 0;
}

// ---- Logical reads and writes ----

ULONGLONG GetItemValue(DriverContext *ctx, const SettingItem *item) {
  // A null item is harmless: the read gives 0, and without a table the translation returns that 0.
  return ToLogicalValue(ctx, item, ReadItemValue(ctx, item));
}

ULONGLONG GetSettingValue(DriverContext *ctx, DWORD id, SettingItem **outItem) {
  SettingItem *item = FindItemById(ctx, id);
  if (outItem != nullptr) *outItem = item;
  return GetItemValue(ctx, item);
}

ULONGLONG GetSettingValueByFeature(DriverContext *ctx, DWORD featureIndex, SettingItem **outItem) {
  SettingItem *item = FindItemByFeature(ctx, featureIndex);
  if (outItem != nullptr) *outItem = item;
  return GetItemValue(ctx, item);
}

DWORD SetItemValue(DriverContext *ctx, SettingItem *item, ULONGLONG logical) {
  if (item == nullptr) return 0;
  // For an item with two halves the row is chosen by the orientation or layout at this moment, so
  // those settings must be written first. A stored raw value is not translated again when they
  // change later.
  return WriteItemValue(ctx, item, ToRawValue(ctx, item, logical));
}

DWORD SetSettingValue(DriverContext *ctx, DWORD id, ULONGLONG logical) {
  return SetItemValue(ctx, FindItemById(ctx, id), logical);
}

ULONGLONG GetControlValue(DriverContext *ctx, const Control *control) {
  return control != nullptr ? GetItemValue(ctx, control->item) : 0;
}

DWORD SetControlValue(DriverContext *ctx, const Control *control, ULONGLONG logical) {
  return control != nullptr ? SetItemValue(ctx, control->item, logical) : 0;
}

// ---- Strings ----

static bool IsAnsiType(DWORD type) { return type == ITEM_TYPE_ANSI || type == ITEM_TYPE_ANSI_TEXT; }
static bool IsWideType(DWORD type) { return type == ITEM_TYPE_WIDE || type == ITEM_TYPE_WIDE_TEXT; }

// Longest ANSI text field converted through a bounded copy.
#define KORV_TEXT_FIELD_MAX 1024u

// The buffer must hold size characters, or size / 2 for a wide field. The result is the field's
// address in the block, not the buffer; when it is null the buffer has not been touched.
BYTE *GetItemString(DriverContext *ctx, const SettingItem *item, WCHAR *buffer) {
  BYTE *field = nullptr;
  if (ctx != nullptr && item != nullptr && buffer != nullptr) field = GetItemAddress(ctx, item);
  if (field != nullptr) {
    DWORD type = ITEM_TYPE(item);
    DWORD size = ITEM_SIZE(item);
    if (IsAnsiType(type)) {
      // The field need not be terminated: convert a terminated copy of the first
      // size - 1 bytes, which is all a buffer of `size` characters can keep.
      CHAR text[KORV_TEXT_FIELD_MAX];
      DWORD n = size < KORV_TEXT_FIELD_MAX ? size : KORV_TEXT_FIELD_MAX;
      if (n == 0) {
        buffer[0] = 0;
      } else {
        // For a field of 32 bytes, 31 are copied and text[31] becomes the terminator, so a field
        // filled to its last byte loses that byte.
        memcpy(text, field, n - 1);
        text[n - 1] = '\0';
        buffer[0] = 0;
        ConvertAnsiToWide(buffer, text, (int)n);
        // Ends the text at the last permitted character whatever the conversion wrote.
        buffer[n - 1] = 0;
      }
    } else if (IsWideType(type)) {
      DWORD chars = size / 2;
      DWORD i = 0;
      // Stops one character early to leave room for the terminator: a field of 64 bytes has 32
      // characters, of which at most 31 are copied. A size of 0 gives an empty text.
      for (; i + 1 < chars; ++i) {
        WCHAR ch = (WCHAR)ReadLe16(field + 2 * i);
        if (ch == 0) break;
        buffer[i] = ch;
      }
      buffer[i] = 0;
    } else {
      // Not a text: "wrong", kept to the `size` characters the buffer is known to hold.
      CopyWideBounded(buffer, size, u"wrong");
    }
  }
  return field;
}

BYTE *SetItemString(DriverContext *ctx, SettingItem *item, const WCHAR *text) {
  BYTE *field = nullptr;
  if (ctx != nullptr && item != nullptr && text != nullptr) field = GetItemAddress(ctx, item);
  if (field != nullptr) {
    // Writing 0 clears the field and also does the marking, dirty flag and change class; the text
    // is then put straight into the field. Since the field is cleared first, `text` must not point
    // into it.
    WriteItemValue(ctx, item, 0);
    DWORD type = ITEM_TYPE(item);
    DWORD size = ITEM_SIZE(item);
    if (IsAnsiType(type) && size > 1 && size <= KORV_TEXT_FIELD_MAX) {
      // Convert at most size - 1 characters into the size - 1 bytes before the
      // terminator; the conversion keeps whole characters only, so a double-byte
      // character that does not fit is left out rather than cut after its lead byte.
      WCHAR wide[KORV_TEXT_FIELD_MAX];
      CHAR ansi[KORV_TEXT_FIELD_MAX];
      DWORD n = 0;
      for (; n + 1 < size && text[n] != 0; ++n) wide[n] = text[n];
      wide[n] = 0;
      ConvertWideToAnsi(ansi, wide, (int)(size - 1));
      // The converted text may fill all size - 1 bytes, so the length is bounded here and the
      // terminator is written separately.
      size_t bytes = strnlen(ansi, size - 1);
      memcpy(field, ansi, bytes);
      field[bytes] = 0;
    } else if (IsWideType(type) && size >= 2) {
      // A field of 64 bytes gives a limit of 31 characters, which puts the terminator at byte 62
      // at the latest.
      DWORD limit = size / 2 - 1;
      DWORD i = 0;
      for (; i < limit && text[i] != 0; ++i) WriteLe16(field + 2 * i, (WORD)text[i]);
      WriteLe16(field + 2 * i, 0);
    }
  }
  return field;
}

BYTE *GetControlString(DriverContext *ctx, DWORD dlgItemId, WCHAR *buffer) {
  Control *control = FindControlByDlgItem(ctx, nullptr, dlgItemId);
  return control != nullptr ? GetItemString(ctx, control->item, buffer) : nullptr;
}

BYTE *SetControlString(DriverContext *ctx, DWORD dlgItemId, const WCHAR *text) {
  Control *control = FindControlByDlgItem(ctx, nullptr, dlgItemId);
  return control != nullptr ? SetItemString(ctx, control->item, text) : nullptr;
}

// The meaning of `value` depends on the item's type: for a text it is the id of a string resource,
// otherwise a logical value.
void SetSettingValueOrResourceText(DriverContext *ctx, DWORD id, ULONGLONG value) {
  SettingItem *item = FindItemById(ctx, id);
  if (item == nullptr) return;
  DWORD type = ITEM_TYPE(item);
  bool textType = type == ITEM_TYPE_ANSI || type == ITEM_TYPE_WIDE || type == ITEM_TYPE_ANSI_TEXT ||
                  type == ITEM_TYPE_WIDE_TEXT || (type >= ITEM_TYPE_TEXT13 && type <= ITEM_TYPE_TEXT15);
  // Loading needs the scratch buffer of the work area, so without one a text item stays as it is.
  // The buffer is shared by the whole context, and its former content is lost.
  if (textType && ctx->work != nullptr) {
    ctx->work->scratchText[0] = 0;
    LoadResString(ctx, (UINT)value, ctx->work->scratchText, KORV_SCRATCH_CHARS, TRUE);
    SetItemString(ctx, item, ctx->work->scratchText);
  } else if (!textType) {
    SetItemValue(ctx, item, value);
  }
}

// ---- Change classes and the store error code ----

DWORD AddChangeClass(DriverContext *ctx, DWORD bits) {
  if (ctx == nullptr || ctx->work == nullptr) return 0;
  // Adding 0 is the way to reset the whole class, so a caller must not pass 0 to mean "no change";
  // WriteItemValue tests for that first.
  if (bits == 0) {
    ctx->work->changeClass = 0;
  } else {
    // The low 16 bits hold one value that a new one replaces, while the upper bits accumulate.
    // Adding 0x20001 to 0x10002 gives 0x30001; adding 0x20000 gives 0x30002, as the low half is
    // then kept.
    if ((bits & 0xFFFFu) != 0) ctx->work->changeClass &= ~0xFFFFu;
    ctx->work->changeClass |= bits;
  }
  return ctx->work->changeClass;
}

DWORD GetChangeClass(DriverContext *ctx) {
  return ctx != nullptr && ctx->work != nullptr ? ctx->work->changeClass : 0;
}

void ClearChangeClass(DriverContext *ctx, DWORD bits) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  ctx->work->changeClass &= ~bits;
  // If one of the top four bits is among those cleared, all the given bits are also removed from
  // every snapshot level. Otherwise the snapshots keep their classes.
  if ((bits & 0xF0000000u) != 0) {
    for (DWORD i = 0; i < KORV_SNAPSHOT_LEVELS; ++i) ctx->work->snapshotChangeClass[i] &= ~bits;
  }
}

void SetContextLastError(DriverContext *ctx, DWORD code) {
  // Without a work area the code is dropped, and GetContextLastError then returns 0.
  if (ctx != nullptr && ctx->work != nullptr) ctx->work->storeError = code;
}

DWORD GetContextLastError(DriverContext *ctx) {
  return ctx != nullptr && ctx->work != nullptr ? ctx->work->storeError : 0;
}

// ---- Lock tests and predicates ----

static BOOL IsSettingOn(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr) != 0; }

BOOL IsDefaultLocked(DriverContext *ctx) { return IsSettingOn(ctx, kQdmLock000InfoBitDefault); }
BOOL IsTrayLocked(DriverContext *ctx) { return IsSettingOn(ctx, kQdmLock000InfoBitTray); }
BOOL IsMediaLocked(DriverContext *ctx) { return IsSettingOn(ctx, kQdmLock000InfoBitMedia); }
BOOL IsNupLocked(DriverContext *ctx) { return IsSettingOn(ctx, kQdmLock000InfoBitNupKind); }
BOOL IsNupAllLocked(DriverContext *ctx) { return IsSettingOn(ctx, kQdmLock000InfoBitNupKindAll); }
BOOL IsDuplexLocked(DriverContext *ctx) { return IsSettingOn(ctx, kQdmLock000InfoBitDuplex); }
BOOL IsPrintTypeLocked(DriverContext *ctx) { return IsSettingOn(ctx, kQdmLock000InfoBitPrintType); }
BOOL IsResolutionLocked(DriverContext *ctx) { return IsSettingOn(ctx, kQdmLock000InfoBitResolution); }
BOOL IsColorLocked(DriverContext *ctx) { return IsSettingOn(ctx, kQdmLock001InfoBitColor); }

BOOL HasAnyLockBit(DriverContext *ctx) {
  // Relies on the 16 lock bits having consecutive ids from kQdmLock000InfoBitDefault on;
  // renumbering the settings would make it test others.
  for (DWORD id = kQdmLock000InfoBitDefault; id < kQdmLock000InfoBitDefault + 16; ++id) {
    if (IsSettingOn(ctx, id)) return TRUE;
  }
  return FALSE;
}

ULONGLONG GetLockInfo(DriverContext *ctx) { return GetSettingRaw(ctx, kQdmLockInfoLockInfo, nullptr); }

ULONGLONG GetCustomFuncSetting(DriverContext *ctx, DWORD id) {
  // An id outside the custom function range gives 0 without a lookup, so this cannot be used to
  // read other settings.
  if (id < kWdmCustomFunc0 || id > kWdmCustomFunc31) return 0;
  return GetSettingRaw(ctx, id, nullptr);
}


