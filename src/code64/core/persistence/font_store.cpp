// The font lists in printer data: the device-font and cartridge lists as a count and an
// array, the substitution tables as numbered pairs of names, and the first write of the
// model's lists to a printer that has none.
#include "persistence/font_store.h"

#include <cstring>

#include "model/model_fonts.h"
#include "persistence/printer_values.h"
#include "platform/windows.h"
#include "services/core_build.h"
#include "services/memory.h"
#include "settings_item.h"

// Moves font lists between a context's settings and printer data. In the context a list is a count
// setting plus a pointer setting to a block the context owns; a load frees the old block, reads
// the count, then the contents, and hands over a new block. When a count is missing, the loads
// other than the default table's first save the model's list and read that back. Saves write
// contents before counts, and reads go by the count. Device and cartridge fonts share one path
// through ListKind, while substitution tables use PairNames and store each name as its own value.
#define FONT_NAME_BYTES 64u
#define VALUE_NAME_CHARS 32u

static const WCHAR kDeviceFontCount[] = u"DeviceFontNum";
static const WCHAR kDeviceFontList[] = u"DeviceFont";
static const WCHAR kOptionFontCount[] = u"OptionFontNum";
static const WCHAR kOptionFontList[] = u"OptionFont";
static const WCHAR kTableCount[] = u"FontTableNum";
// The pair count of the last table save, kept beside FontTableNum so that a shorter table can
// delete the pairs it no longer covers. Loads go by FontTableNum.
static const WCHAR kTableLastWritten[] = u"LastFontTableNum";
static const WCHAR kDefaultTableCount[] = u"DefFontTableNum";

// The names of one kind of substitution pair.
struct PairNames {
  const WCHAR *trueType;
  const WCHAR *device;
};
static const PairNames kUserPairs = {u"TTFontTable", u"DevFontTable"};
static const PairNames kDefaultPairs = {u"TTFontDefTable", u"DevFontDefTable"};

// A record list of the context: its count and list setting, value names and the model's copy.
struct ListKind {
  DWORD countId;
  DWORD listId;
  const WCHAR *countName;
  const WCHAR *listName;
  FontListRecord *(*copyFromModel)(DriverContext *ctx, DWORD *count);
};
static const ListKind kDeviceFonts = {kQdmDeviceFontNum, kQdmDeviceFont, kDeviceFontCount, kDeviceFontList,
                                      CopyDeviceFontList};
static const ListKind kOptionFonts = {kQdmOptionFontNum, kQdmOptionFont, kOptionFontCount, kOptionFontList,
                                      CopyFontCartridgeList};

static bool UsableContext(const DriverContext *ctx) {
  return ctx != nullptr && ctx->work != nullptr && ctx->settings != nullptr;
}

// "<prefix><number>" into a buffer of VALUE_NAME_CHARS characters.
static void NumberedName(const WCHAR *prefix, DWORD number, WCHAR *out) {
  DWORD length = 0;
  // The prefix is cut at 20 characters, which leaves room for the ten digits a DWORD can have and
  // the terminator: 20 + 10 + 1 = 31 of 32.
  while (prefix[length] != 0 && length < VALUE_NAME_CHARS - 12) {
    out[length] = prefix[length];
    ++length;
  }
  WCHAR digits[12];
  DWORD count = 0;
  // Digits come lowest first and are copied back in reverse, so 12 is gathered as 2, 1 and gives
  // "TTFontTable12". The do loop gives the number 0 its one digit.
  do {
    digits[count++] = static_cast<WCHAR>(u'0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) out[length++] = digits[--count];
  out[length] = 0;
}

// A 16-bit count value (from `values` when given); false when it cannot be read.
static bool ReadCount(HANDLE printer, const WCHAR *name, DWORD *count, const PrinterValues *values = nullptr) {
  BYTE bytes[sizeof(WORD)] = {};
  DWORD needed = 0;
  // A value larger than two bytes is refused. On failure *count is left untouched, so callers
  // provide their own fallback.
  if (ReadPrinterValue(printer, values, name, bytes, sizeof(bytes), &needed) != ERROR_SUCCESS ||
      needed > sizeof(bytes))
    return false;
  WORD value = 0;
  std::memcpy(&value, bytes, sizeof(value));
  *count = value;
  return true;
}

static bool WriteBinary(HANDLE printer, const WCHAR *name, const void *data, DWORD size) {
  return SetPrinterDataW(printer, name, REG_BINARY, static_cast<LPBYTE>(const_cast<void *>(data)), size) ==
         ERROR_SUCCESS;
}

static bool WriteCount(HANDLE printer, const WCHAR *name, DWORD count) {
  WORD value = static_cast<WORD>(count);
  return WriteBinary(printer, name, &value, sizeof(value));
}

// Exactly `size` bytes of a value into `buffer`.
static bool ReadExactly(HANDLE printer, const WCHAR *name, void *buffer, DWORD size,
                        const PrinterValues *values = nullptr) {
  DWORD needed = 0;
  return ReadPrinterValue(printer, values, name, static_cast<LPBYTE>(buffer), size, &needed) == ERROR_SUCCESS &&
         needed == size;
}

static void *ListOf(DriverContext *ctx, DWORD listId) {
  return reinterpret_cast<void *>(static_cast<UINT_PTR>(GetSettingRaw(ctx, listId, nullptr)));
}

static DWORD CountOf(DriverContext *ctx, DWORD countId) {
  return static_cast<DWORD>(GetSettingRaw(ctx, countId, nullptr) & 0xFFFFu);
}

// Frees the context's list of that kind and sets count and list to 0.
static void DropList(DriverContext *ctx, DWORD countId, DWORD listId) {
  // Both settings are zeroed along with the free, since a leftover address would be read or freed
  // again by a later save or load.
  FreeIfNotNull(ListOf(ctx, listId));
  SetSettingRaw(ctx, listId, 0);
  SetSettingRaw(ctx, countId, 0);
}

// Ownership of `list` passes to the context. An older list is not freed here, so DropList has to
// come first, as it does in each load below.
static void TakeList(DriverContext *ctx, DWORD countId, DWORD listId, void *list, DWORD count) {
  SetSettingRaw(ctx, countId, count);
  SetSettingRaw(ctx, listId, static_cast<ULONGLONG>(reinterpret_cast<UINT_PTR>(list)));
}

// A kind-0 context asked to skip an unchanged list: the list equals the original one.
static bool SameAsOriginal(DriverContext *ctx, DWORD countId, DWORD listId, const void *list, DWORD count,
                           SIZE_T recordSize) {
  // Without a kind-0 context and its original settings there is nothing to compare with; false
  // makes the caller write the list.
  if (ctx->work->kind != 0 || ctx->work->originalSettings == nullptr) return false;
  DWORD originalCount = static_cast<DWORD>(GetOriginalSettingRaw(ctx, countId, nullptr) & 0xFFFFu);
  const void *original = reinterpret_cast<const void *>(static_cast<UINT_PTR>(GetOriginalSettingRaw(ctx, listId, nullptr)));
  if (originalCount != count) return false;
  if (count == 0) return true;
  return original != nullptr && list != nullptr && std::memcmp(original, list, recordSize * count) == 0;
}

// ---- Device fonts and cartridges ----

static BOOL SaveRecordList(HANDLE printer, DriverContext *ctx, DWORD flags, const ListKind &kind) {
  if (!UsableContext(ctx)) return FALSE;
  DWORD count = 0;
  // The list is either a copy from the model, owned and freed here, or the context's own list,
  // which is only borrowed. An empty list writes nothing and returns FALSE, which LoadRecordList
  // takes as having nothing to fall back on; an unchanged list is skipped with TRUE.
  FontListRecord *owned = nullptr;
  const FontListRecord *list = nullptr;
  if ((flags & FONT_SAVE_FROM_MODEL) != 0) {
    owned = kind.copyFromModel(ctx, &count);
    list = owned;
  } else {
    list = static_cast<const FontListRecord *>(ListOf(ctx, kind.listId));
    count = CountOf(ctx, kind.countId);
  }
  BOOL result = FALSE;
  if (list != nullptr && count > 0) {
    if ((flags & FONT_SAVE_IF_CHANGED) != 0 &&
        SameAsOriginal(ctx, kind.countId, kind.listId, list, count, sizeof(FontListRecord))) {
      result = TRUE;
    } else {
      // The list before its count, so that a failed write leaves a count that matches.
      result = WriteBinary(printer, kind.listName, list, static_cast<DWORD>(sizeof(FontListRecord) * count)) &&
                       WriteCount(printer, kind.countName, count)
                   ? TRUE
                   : FALSE;
    }
  }
  FreeIfNotNull(owned);
  return result;
}

static BOOL LoadRecordList(HANDLE printer, DriverContext *ctx, const ListKind &kind, PrinterValues *values = nullptr) {
  if (!UsableContext(ctx)) return FALSE;
  // Dropped before anything is read, so a failure below leaves the context with an empty list
  // rather than an old one.
  DropList(ctx, kind.countId, kind.listId);
  DWORD count = 0;
  if (!ReadCount(printer, kind.countName, &count, values)) {
    if (values != nullptr) DropPrinterValues(values);  // the model's list may be written now
    if (!SaveRecordList(printer, ctx, FONT_SAVE_FROM_MODEL, kind)) return TRUE;  // the model has none
    // Reads without the snapshot, which was taken before the write and would still lack the count.
    if (!ReadCount(printer, kind.countName, &count)) count = 0;
  }
  if (count > 0) {
    DWORD bytes = static_cast<DWORD>(sizeof(FontListRecord) * count);
    void *block = AllocZero(bytes);
    // With a count of 3 the stored value must be exactly 3 * sizeof(FontListRecord) bytes; a
    // shorter or longer one is refused, the block is freed and the list stays empty.
    if (block != nullptr && ReadExactly(printer, kind.listName, block, bytes, values)) {
      TakeList(ctx, kind.countId, kind.listId, block, count);
    } else {
      FreeIfNotNull(block);
    }
  }
  // TRUE here needs a list that was taken over: a stored count of 0 gives FALSE, unlike a missing
  // count with no model list, which returned TRUE above.
  return CountOf(ctx, kind.countId) != 0 ? TRUE : FALSE;
}

BOOL LoadDeviceFontList(HANDLE printer, DriverContext *ctx) { return LoadRecordList(printer, ctx, kDeviceFonts); }

BOOL LoadOptionFontList(HANDLE printer, DriverContext *ctx) { return LoadRecordList(printer, ctx, kOptionFonts); }

BOOL SaveDeviceFontList(HANDLE printer, DriverContext *ctx, DWORD flags) {
  return SaveRecordList(printer, ctx, flags, kDeviceFonts);
}

BOOL SaveOptionFontList(HANDLE printer, DriverContext *ctx, DWORD flags) {
  return SaveRecordList(printer, ctx, flags, kOptionFonts);
}

// ---- Substitution tables ----

void SplitFontTableEntries(const FontSubstitutionRecord *records, WCHAR (*trueTypeNames)[32],
                           WCHAR (*deviceNames)[32], DWORD count) {
  if (records == nullptr || trueTypeNames == nullptr || deviceNames == nullptr) return;
  for (DWORD i = 0; i < count; ++i) {
    std::memcpy(trueTypeNames[i], records[i].trueTypeName, FONT_NAME_BYTES);
    std::memcpy(deviceNames[i], records[i].deviceFontName, FONT_NAME_BYTES);
  }
}

void JoinFontTableEntries(FontSubstitutionRecord *records, const WCHAR (*trueTypeNames)[32],
                          const WCHAR (*deviceNames)[32], DWORD count) {
  if (records == nullptr || trueTypeNames == nullptr || deviceNames == nullptr) return;
  for (DWORD i = 0; i < count; ++i) {
    std::memcpy(records[i].trueTypeName, trueTypeNames[i], FONT_NAME_BYTES);
    std::memcpy(records[i].deviceFontName, deviceNames[i], FONT_NAME_BYTES);
  }
}

// The pair functions copy FONT_NAME_BYTES straight into rows of 32 characters; with another
// character size they would overrun or cut the names, so the build stops instead.
static_assert(sizeof(WCHAR[32]) == FONT_NAME_BYTES, "a font name is 64 bytes");

BOOL SaveFontSubstitutionTable(HANDLE printer, const FontSubstitutionRecord *records, DWORD count, DWORD flags) {
  bool isDefault = (flags & FONT_SAVE_DEFAULT) != 0;
  const PairNames &names = isDefault ? kDefaultPairs : kUserPairs;
  if (count > 0 && records == nullptr) return FALSE;
  DWORD lastWritten = 0;
  // Read before the count is overwritten below, because the old number is needed to find the
  // surplus pairs. For the default table it is not read, and pairs beyond a shorter one stay.
  if (!isDefault && !ReadCount(printer, kTableLastWritten, &lastWritten)) lastWritten = 0;
  WCHAR(*trueTypeNames)[32] = nullptr;
  WCHAR(*deviceNames)[32] = nullptr;
  if (count > 0) {
    trueTypeNames = static_cast<WCHAR(*)[32]>(AllocZero(FONT_NAME_BYTES * count));
    deviceNames = static_cast<WCHAR(*)[32]>(AllocZero(FONT_NAME_BYTES * count));
  }
  bool written = count == 0 || (trueTypeNames != nullptr && deviceNames != nullptr);
  if (written) SplitFontTableEntries(records, trueTypeNames, deviceNames, count);
  WCHAR name[VALUE_NAME_CHARS];
  // Pairs 1 to n; the first failed write ends the save with the older values in place.
  for (DWORD i = 0; written && i < count; ++i) {
    NumberedName(names.trueType, i + 1, name);
    written = WriteBinary(printer, name, trueTypeNames[i], FONT_NAME_BYTES);
    if (written) {
      NumberedName(names.device, i + 1, name);
      written = WriteBinary(printer, name, deviceNames[i], FONT_NAME_BYTES);
    }
  }
  if (written) written = WriteCount(printer, isDefault ? kDefaultTableCount : kTableLastWritten, count);
  // Outside the user interface the pairs beyond a shorter table stay (the count bounds every read).
  if (written && !isDefault && !IsCoreBuildWithoutUi()) {
    // Going from 5 pairs to 3 deletes numbers 4 and 5. A table that grew or kept its size skips
    // the loop, and an unreadable old count, taken as 0, deletes nothing.
    for (DWORD i = count + 1; i <= lastWritten; ++i) {
      NumberedName(names.trueType, i, name);
      DeletePrinterDataW(printer, name);
      NumberedName(names.device, i, name);
      DeletePrinterDataW(printer, name);
    }
  }
  FreeIfNotNull(trueTypeNames);
  FreeIfNotNull(deviceNames);
  return written ? TRUE : FALSE;
}

static DWORD ReadTablePairs(HANDLE printer, FontSubstitutionRecord *records, DWORD count, DWORD flags,
                            const PrinterValues *values) {
  if (records == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  if (count == 0) return 0;
  const PairNames &names = (flags & FONT_SAVE_DEFAULT) != 0 ? kDefaultPairs : kUserPairs;
  WCHAR(*trueTypeNames)[32] = static_cast<WCHAR(*)[32]>(AllocZero(FONT_NAME_BYTES * count));
  WCHAR(*deviceNames)[32] = static_cast<WCHAR(*)[32]>(AllocZero(FONT_NAME_BYTES * count));
  DWORD result = 0;
  if (trueTypeNames == nullptr || deviceNames == nullptr) {
    result = ERROR_NOT_ENOUGH_MEMORY;
  } else {
    WCHAR name[VALUE_NAME_CHARS];
    for (DWORD i = 0; i < count; ++i) {
      DWORD needed = 0;
      NumberedName(names.trueType, i + 1, name);
      DWORD error = ReadPrinterValue(printer, values, name, reinterpret_cast<LPBYTE>(trueTypeNames[i]),
                                     FONT_NAME_BYTES, &needed);
      if (error == ERROR_SUCCESS) {
        NumberedName(names.device, i + 1, name);
        error = ReadPrinterValue(printer, values, name, reinterpret_cast<LPBYTE>(deviceNames[i]), FONT_NAME_BYTES,
                                 &needed);
      }
      // A pair that fails is blanked in both halves and the loop goes on, so the good pairs still
      // reach `records`. The result keeps the last error: if pairs 2 and 4 fail, it is that of
      // pair 4.
      if (error != ERROR_SUCCESS) {
        std::memset(trueTypeNames[i], 0, FONT_NAME_BYTES);
        std::memset(deviceNames[i], 0, FONT_NAME_BYTES);
        result = error;
      }
      // Stored bytes need not end in a terminator; forcing one limits a name to 31 characters.
      trueTypeNames[i][31] = 0;
      deviceNames[i][31] = 0;
    }
    JoinFontTableEntries(records, trueTypeNames, deviceNames, count);
  }
  FreeIfNotNull(trueTypeNames);
  FreeIfNotNull(deviceNames);
  return result;
}

DWORD ReadFontSubstitutionTable(HANDLE printer, FontSubstitutionRecord *records, DWORD count, DWORD flags) {
  return ReadTablePairs(printer, records, count, flags, nullptr);
}

BOOL SaveFontSubstitutionList(HANDLE printer, DriverContext *ctx, DWORD flags) {
  if (!UsableContext(ctx)) return FALSE;
  DWORD count = 0;
  FontSubstitutionRecord *owned = nullptr;
  const FontSubstitutionRecord *list = nullptr;
  if ((flags & FONT_SAVE_FROM_MODEL) != 0) {
    owned = CopyFontSubstitutionList(ctx, &count);
    if (owned == nullptr || count == 0) {
      FreeIfNotNull(owned);
      return TRUE;  // the model has no table: nothing to write
    }
    list = owned;
  } else {
    list = static_cast<const FontSubstitutionRecord *>(ListOf(ctx, kQdmFontTable));
    // A null list counts as 0 whatever the setting says, because SaveFontSubstitutionTable refuses
    // null records with a count. An empty table is written as count 0, so removing all pairs is
    // saved, unlike an empty list in SaveRecordList.
    count = list != nullptr ? CountOf(ctx, kQdmFontTableNum) : 0;
  }
  BOOL result = TRUE;
  if ((flags & FONT_SAVE_DEFAULT) != 0) {
    // The default table has its own value names and count, so FontTableNum and the user's pairs
    // stay as they are. FONT_SAVE_IF_CHANGED has no effect on this branch.
    result = SaveFontSubstitutionTable(printer, list, count, FONT_SAVE_DEFAULT);
  } else if ((flags & FONT_SAVE_IF_CHANGED) == 0 ||
             !SameAsOriginal(ctx, kQdmFontTableNum, kQdmFontTable, list, count,
                             sizeof(FontSubstitutionRecord))) {
    // The count follows its table, so a failed save leaves the older count with the older pairs.
    result = SaveFontSubstitutionTable(printer, list, count, 0) && WriteCount(printer, kTableCount, count) ? TRUE : FALSE;
  }
  FreeIfNotNull(owned);
  return result;
}

// Loads the table counted by `countName` (pairs of `flags`) into the context.
static BOOL LoadTable(HANDLE printer, DriverContext *ctx, DWORD count, DWORD flags,
                      const PrinterValues *values = nullptr) {
  if (count == 0) return TRUE;
  auto *block = static_cast<FontSubstitutionRecord *>(AllocZero(sizeof(FontSubstitutionRecord) * count));
  // All or nothing: one unreadable pair frees the whole block and leaves the context without a
  // table. Both kinds of table land in the same two settings, so a default table takes the user
  // table's place in the context.
  if (block != nullptr && ReadTablePairs(printer, block, count, flags, values) == 0) {
    TakeList(ctx, kQdmFontTableNum, kQdmFontTable, block, count);
    return TRUE;
  }
  FreeIfNotNull(block);
  return FALSE;
}

static BOOL LoadUserTable(HANDLE printer, DriverContext *ctx, PrinterValues *values) {
  if (!UsableContext(ctx)) return FALSE;
  DropList(ctx, kQdmFontTableNum, kQdmFontTable);
  DWORD count = 0;
  if (!ReadCount(printer, kTableCount, &count, values)) {
    if (values != nullptr) DropPrinterValues(values);  // the model's table may be written now
    // TRUE also covers a model without a table, in which case the count is still missing on the
    // second read. After a failed save the load still ends with TRUE and an empty table.
    if (!SaveFontSubstitutionList(printer, ctx, FONT_SAVE_FROM_MODEL)) return TRUE;
    if (!ReadCount(printer, kTableCount, &count)) return TRUE;  // the model has none either
  }
  return LoadTable(printer, ctx, count, 0, values);
}

BOOL LoadFontSubstitutionList(HANDLE printer, DriverContext *ctx) { return LoadUserTable(printer, ctx, nullptr); }

BOOL LoadDefaultFontSubstitutionList(HANDLE printer, DriverContext *ctx) {
  if (!UsableContext(ctx)) return FALSE;
  DropList(ctx, kQdmFontTableNum, kQdmFontTable);
  DWORD count = 0;
  // Nothing is taken from the model here: without a stored default count the call fails, with the
  // context's table already emptied.
  if (!ReadCount(printer, kDefaultTableCount, &count)) return FALSE;
  return LoadTable(printer, ctx, count, FONT_SAVE_DEFAULT);
}

BOOL EnsureDefaultFontSubstitution(HANDLE printer, DriverContext *ctx) {
  DWORD count = 0;
  // Any readable count, 0 included, means that the default table exists and is left alone. For a
  // model without a table nothing is written, so the next call tries again.
  if (ReadCount(printer, kDefaultTableCount, &count)) return TRUE;
  return SaveFontSubstitutionList(printer, ctx, FONT_SAVE_FROM_MODEL | FONT_SAVE_DEFAULT);
}

BOOL LoadFontLists(HANDLE printer, DriverContext *ctx) {
  // The three lists' counts and values from one read of the printer's values.
  // A write of a model's list drops them, and the reads after it go to the spooler.
  PrinterValues values;
  if (UsableContext(ctx)) TakePrinterValues(printer, &values);
  // All three loads run before their results are joined, so a failure in one list does not keep
  // the others from loading.
  BOOL devices = LoadRecordList(printer, ctx, kDeviceFonts, &values);
  BOOL options = LoadRecordList(printer, ctx, kOptionFonts, &values);
  BOOL table = LoadUserTable(printer, ctx, &values);
  DropPrinterValues(&values);
  return devices && options && table ? TRUE : FALSE;
}

BOOL FreeFontTables(DriverContext *ctx) {
  if (ctx != nullptr) FreeBlockFontLists(ctx, ctx->settings);
  return TRUE;
}

BOOL SaveFontListsIfChanged(HANDLE printer, DriverContext *ctx) {
  // Each list is tried whatever became of the one before, and the TRUE at the end does not tell
  // whether the writes worked.
  SaveDeviceFontList(printer, ctx, FONT_SAVE_IF_CHANGED);
  SaveOptionFontList(printer, ctx, FONT_SAVE_IF_CHANGED);
  SaveFontSubstitutionList(printer, ctx, FONT_SAVE_IF_CHANGED);
  return TRUE;
}

BOOL SaveFontListsFromDescription(HANDLE printer, DriverContext *ctx) {
  // Writes over the lists the printer has, without comparing; a list the model lacks leaves the
  // stored one as it is.
  SaveDeviceFontList(printer, ctx, FONT_SAVE_FROM_MODEL);
  SaveOptionFontList(printer, ctx, FONT_SAVE_FROM_MODEL);
  SaveFontSubstitutionList(printer, ctx, FONT_SAVE_FROM_MODEL);
  return TRUE;
}

// With null records, a successful replacement is followed by a load that sets count and list anew
// from printer data; without a stored default count the table ends empty.
void SetFontSubstitutionTable(DriverContext *ctx, DWORD count, FontSubstitutionRecord *records) {
  // No list given: the printer's stored default table.
  if (ReplaceFontSubstitutionTable(ctx, count, records) && records == nullptr)
    LoadDefaultFontSubstitutionList(ctx->printer, ctx);
}
