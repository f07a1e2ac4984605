// The font lists beside a settings block: lookups by index and name, the
// replacement of the substitution list, and the ownership of each block's lists.
#include "settings/font_lists.h"

#include <cstring>

#include "services/memory.h"
#include "settings_block.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"

// The four lists a block owns: count id, list id, record size.
struct OwnedList {
  // Setting id of the item holding the record count; it is looked up through the context, unlike
  // the list pointer, which sits in the block's slot.
  DWORD countId;
  DWORD listId;
  SIZE_T recordSize;
};
// Freeing, detaching and duplicating all walk this table, so a list missing here would be leaked
// or left shared between blocks. Each record size must match the type its readers cast the slot
// to.
static const OwnedList kOwnedLists[] = {
    {kQdmFontTableNum, kQdmFontTable, sizeof(FontSubstitutionRecord)},
    {kQdmDeviceFontNum, kQdmDeviceFont, sizeof(FontListRecord)},
    {kQdmOptionFontNum, kQdmOptionFont, sizeof(FontListRecord)},
    {kQdmInstOptionFontNum, kQdmInstOptionFont, sizeof(FontListRecord)},
};

// Returned in place of null, so callers of the name lookups can read the result without a check.
static const WCHAR kEmptyText[1] = {0};

static void *ReadSlot(SettingsBlock *block, DWORD listId) {
  BYTE *slot = GetDevmodeListSlot(block, listId);
  if (slot == nullptr) return nullptr;
  void *list = nullptr;
  // Copied as bytes because the slot is a BYTE pointer with no promise of pointer alignment.
  std::memcpy(&list, slot, sizeof(list));
  return list;
}

static void WriteSlot(SettingsBlock *block, DWORD listId, void *list) {
  BYTE *slot = GetDevmodeListSlot(block, listId);
  if (slot != nullptr) std::memcpy(slot, &list, sizeof(list));
}

// The count item's value in `block`, as the unsigned 16-bit number the lists use.
static DWORD ReadCount(DriverContext *ctx, SettingsBlock *block, DWORD countId) {
  SettingItem *item = FindItemById(ctx, countId);
  if (item == nullptr) return 0;
  // Masking caps a count at 65535, so the largest list size, 128 * 65535 bytes, cannot overflow in
  // the allocation below.
  return static_cast<DWORD>(ReadItemValueInBlock(block, item) & 0xFFFFu);
}

static void WriteCount(DriverContext *ctx, SettingsBlock *block, DWORD countId, DWORD count) {
  SettingItem *item = FindItemById(ctx, countId);
  if (item != nullptr) WriteItemValueInBlock(block, item, count);
}

void FreeBlockFontLists(DriverContext *ctx, SettingsBlock *block) {
  if (block == nullptr) return;
  for (const OwnedList &list : kOwnedLists) {
    FreeIfNotNull(ReadSlot(block, list.listId));
    // Clearing the slot after the free makes a second call harmless: it reads null and frees
    // nothing.
    WriteSlot(block, list.listId, nullptr);
    WriteCount(ctx, block, list.countId, 0);
  }
}

// For a block whose pointers belong to another block, where freeing them would leave the owner
// with dangling lists.
void DetachBlockFontLists(DriverContext *ctx, SettingsBlock *block) {
  if (block == nullptr) return;
  for (const OwnedList &list : kOwnedLists) {
    WriteSlot(block, list.listId, nullptr);
    WriteCount(ctx, block, list.countId, 0);
  }
}

void DuplicateBlockFontLists(DriverContext *ctx, SettingsBlock *block) {
  if (block == nullptr) return;
  for (const OwnedList &list : kOwnedLists) {
    void *shared = ReadSlot(block, list.listId);
    DWORD count = ReadCount(ctx, block, list.countId);
    void *copy = nullptr;
    if (shared != nullptr && count > 0) {
      // Sized from the count in the block, for example 3 device fonts take 3 * 68 = 204 bytes.
      copy = AllocZero(list.recordSize * count);
      if (copy != nullptr) std::memcpy(copy, shared, list.recordSize * count);
    }
    // The shared pointer is overwritten, not freed, since the block it was copied from still owns
    // that list.
    WriteSlot(block, list.listId, copy);
    // Keeps count and slot in step: without records the count must be 0, or readers would index a
    // null list.
    if (copy == nullptr) WriteCount(ctx, block, list.countId, 0);
  }
}

DWORD GetFontCount(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return 0;
  return ReadCount(ctx, ctx->settings, kQdmDeviceFontNum) + ReadCount(ctx, ctx->settings, kQdmOptionFontNum);
}

DWORD GetDeviceFontCount(DriverContext *ctx) { return GetFontCount(ctx); }

const WCHAR *GetDeviceFontNameByIndex(DriverContext *ctx, DWORD index) {
  if (ctx == nullptr || ctx->settings == nullptr) return kEmptyText;
  DWORD deviceCount = ReadCount(ctx, ctx->settings, kQdmDeviceFontNum);
  const FontListRecord *devices = static_cast<const FontListRecord *>(ReadSlot(ctx->settings, kQdmDeviceFont));
  // An index inside the device count never falls through to the option fonts, even when the device
  // list is null.
  if (index < deviceCount) return devices != nullptr ? devices[index].name : kEmptyText;
  // Option fonts follow the device fonts: with 3 device and 2 option fonts, index 4 gives option
  // entry 1 and index 5 gives the empty text.
  DWORD optionIndex = index - deviceCount;
  DWORD optionCount = ReadCount(ctx, ctx->settings, kQdmOptionFontNum);
  const FontListRecord *options = static_cast<const FontListRecord *>(ReadSlot(ctx->settings, kQdmOptionFont));
  if (optionIndex < optionCount && options != nullptr) return options[optionIndex].name;
  return kEmptyText;
}

// Exact, case-sensitive comparison that also accepts names filling all `capacity` characters
// without a terminator.
static bool SameName(const WCHAR *a, const WCHAR *b, SIZE_T capacity) {
  for (SIZE_T i = 0; i < capacity; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

const WCHAR *FindFontSubstitute(DriverContext *ctx, const WCHAR *trueTypeName) {
  if (ctx == nullptr || ctx->settings == nullptr || trueTypeName == nullptr) return GetDeviceFontNameByIndex(ctx, 0);
  DWORD count = ReadCount(ctx, ctx->settings, kQdmFontTableNum);
  const FontSubstitutionRecord *records =
      static_cast<const FontSubstitutionRecord *>(ReadSlot(ctx->settings, kQdmFontTable));
  for (DWORD i = 0; records != nullptr && i < count; ++i) {
    // The first matching record wins, and the returned pointer lies inside the list, so it is
    // valid only until the list is replaced or freed.
    if (SameName(records[i].trueTypeName, trueTypeName, 32)) return records[i].deviceFontName;
  }
  return GetDeviceFontNameByIndex(ctx, 0);
}

// Ownership of `records` passes on both results, so the caller must not use or free it after a
// FALSE. It must not be the list already in the slot, which is freed before the new one is stored.
BOOL ReplaceFontSubstitutionTable(DriverContext *ctx, DWORD count, FontSubstitutionRecord *records) {
  if (ctx == nullptr || ctx->settings == nullptr || ctx->work == nullptr) {
    FreeIfNotNull(records);
    return FALSE;
  }
  WorkArea *work = ctx->work;
  SettingsBlock *block = ctx->settings;
  if (work->originalFontList == nullptr) {
    // Kept aside once; the snapshots hold copies of their own, so nothing else refers to it.
    work->originalFontList = ReadSlot(block, kQdmFontTable);
    work->originalFontCount = ReadCount(ctx, block, kQdmFontTableNum);
    // Emptied so that the free below does not release the list just set aside.
    WriteSlot(block, kQdmFontTable, nullptr);
  }
  FreeIfNotNull(ReadSlot(block, kQdmFontTable));
  WriteSlot(block, kQdmFontTable, nullptr);
  // A null `records` forces the count to 0 whatever `count` says.
  SetSettingRaw(ctx, kQdmFontTableNum, records != nullptr ? count : 0);
  if (records != nullptr) WriteSlot(block, kQdmFontTable, records);
  return TRUE;
}
