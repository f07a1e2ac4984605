// The settings API's chapter list operations: add, delete, clear, read a stored entry,
// compare two lists, and the profile count and name.
#include "chapter_lists.h"

#include <cstring>

#include "persistence/user_store.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "template_tables.h"

using namespace korv_setting_ids;

namespace {

// Edits and reads the context's chapter list, an array of entries in which a page of 0 marks the
// end. ChapterListOp unpacks a request and passes it to the function for that operation; add,
// delete and clear first go through TakeArray, which bounds the work by the array's real size. Add
// and delete read from a scratch copy while they write over the live array, and add puts the copy
// back when the new entry is refused. The length is held separately in kWdmChapterNum, which must
// be written again whenever the array changes.
constexpr DWORD kRangeChars = sizeof(ChapterEntry::pageRange) / sizeof(WCHAR);
// TraysAllowed stores the k-th distinct tray under position k - 1, so the order of this table
// matters.
constexpr DWORD kUseTrays[8] = {kWdmChapterUseTray1, kWdmChapterUseTray2, kWdmChapterUseTray3, kWdmChapterUseTray4,
                                kWdmChapterUseTray5, kWdmChapterUseTray6, kWdmChapterUseTray7, kWdmChapterUseTray8};

// The chapter array and the room the operations may use: the array holds `capacity` entries
// and the list at most `max` of them (wdmChapterMax, kept inside the array).
struct ChapterArray {
  ChapterEntry *entries = nullptr;
  DWORD capacity = 0;
  DWORD max = 0;
};

bool TakeArray(DriverContext *ctx, ChapterArray *array) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr) return false;
  if (!EnsureChapterEntries(ctx)) return false;
  array->entries = static_cast<ChapterEntry *>(ctx->work->chapterArray);
  array->capacity = ctx->work->chapterCount;
  if (array->entries == nullptr || array->capacity == 0) return false;
  // Read as a signed number so that a negative setting becomes 0 and is not taken for a huge
  // limit.
  const LONG max = static_cast<LONG>(GetSettingRaw(ctx, kWdmChapterMax, nullptr));
  array->max = max < 0 ? 0 : static_cast<DWORD>(max);
  // One entry is held back for the empty entry that closes the list. With a capacity of 50 the
  // list holds at most 49, even if the setting asks for 200. The subtraction cannot wrap, because
  // a capacity of 0 was turned away above.
  if (array->max > array->capacity - 1) array->max = array->capacity - 1;
  return true;
}

// Copies the full capacity and not just the used part, so that a refused addition can put the
// array back byte for byte. The caller frees the copy.
ChapterEntry *CopyOf(const ChapterArray &array) {
  ChapterEntry *copy = static_cast<ChapterEntry *>(AllocForCopy(sizeof(ChapterEntry) * array.capacity));
  if (copy != nullptr) std::memcpy(copy, array.entries, sizeof(ChapterEntry) * array.capacity);
  return copy;
}

// The decimal value of a range text after its first '-' (the whole text without one), read
// inside the field; leading digits only, 0 for none.
LONG RangeLastPage(const WCHAR *text, DWORD chars) {
  DWORD i = 0;
  while (i < chars && text[i] != 0 && text[i] != u'-') ++i;
  // The text 3-7 gives 7 and 12 gives 12, while 5- gives 0 because no digit follows the dash.
  DWORD start = (i < chars && text[i] == u'-') ? i + 1 : 0;
  LONG value = 0;
  for (DWORD k = start; k < chars && text[k] >= u'0' && text[k] <= u'9'; ++k) {
    value = value * 10 + (text[k] - u'0');
    // Capping inside the loop keeps the multiplication from overflowing however many digits
    // follow, and 32767 is also the largest page an entry's SHORT can hold.
    if (value > 0x7FFF) return 0x7FFF;
  }
  return value;
}

bool RangeIsEmpty(const WCHAR *text) { return text[0] == 0; }

void EmptyEntry(ChapterEntry *entry) { std::memset(entry, 0, sizeof *entry); }

// The field is zeroed behind the text, so it is terminated even when the text had to be cut. A
// null source gives an empty field.
void CopyRange(WCHAR *to, const WCHAR *from) {
  DWORD i = 0;
  for (; from != nullptr && i + 1 < kRangeChars && from[i] != 0; ++i) to[i] = from[i];
  for (; i < kRangeChars; ++i) to[i] = 0;
}

// Whether the new span [lo, hi] of kind `kind` may stand before `next`.
bool SpanFits(LONG lo, LONG hi, BYTE kind, const ChapterEntry &next) {
  // An existing range refuses a new span that starts in it, ends in it or encloses it. Against
  // 5-9, the spans 7-12, 3-6 and 3-12 are refused, while 1-4 and 10-12 fit.
  if (next.kind == CHAPTER_KIND_RANGE) {
    const LONG d = next.page;
    const LONG c = RangeLastPage(next.pageRange, kRangeChars);
    if (lo >= d && lo <= c) return false;
    if (hi >= d && hi <= c) return false;
    if (lo < d && hi > c) return false;
    return true;
  }
  // A new range may not cover the page of an existing entry that is not a range. An empty closing
  // entry passes, since its page 0 lies below any span starting at 1 or later.
  if (kind == CHAPTER_KIND_RANGE && next.page >= lo && next.page <= hi) return false;
  return true;
}

// Trays and print sides of the merged list (the first `count` entries).
bool TraysAllowed(DriverContext *ctx, const ChapterEntry *list, DWORD count) {
  const LONG trayMax = static_cast<LONG>(GetSettingRaw(ctx, kWdmChapterTrayMax, nullptr));
  DWORD mask = 0;
  LONG k = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (list[i].kind != CHAPTER_KIND_PAGE) continue;
    // Each tray code marks one bit of the mask, so entries that share a code use up one place of
    // the tray limit. The remainder keeps the shift within 32 bits.
    const DWORD bit = 1u << (GetChapterTrayCode(ctx, list[i].tray) % 32u);
    if ((mask & bit) != 0) continue;
    mask |= bit;
    ++k;
    if (k > trayMax) return false;
    SetSettingRaw(ctx, kWdmChapterTrayNum, static_cast<ULONGLONG>(k));
    // A ninth and later tray counts against the maximum and has no use-tray setting.
    if (k <= 8) SetSettingRaw(ctx, kUseTrays[k - 1], static_cast<ULONGLONG>(static_cast<WORD>(list[i].tray)));
  }
  for (DWORD i = 0; i < count; ++i) {
    // A tray may not serve entries with print 1 and print 2 at once. This pass looks at entries of
    // all kinds, whereas the count above takes only those of kind 0.
    if (list[i].print != 2) continue;
    for (DWORD m = 0; m < count; ++m) {
      if (list[m].print == 1 && list[m].tray == list[i].tray) return false;
    }
  }
  return true;
}

bool HasChapterListControl(DriverContext *ctx) {
  Page *page = FindPageById(ctx, CHAPTER_PAGE_ID);
  return page != nullptr && FindControlByDlgItem(ctx, page, CHAPTER_LIST_CONTROL) != nullptr;
}

void FormatKey(WCHAR *key, DWORD chars, const char16_t *name, int32_t n) {
  WCHAR text[64];
  // The name, the number of up to 11 characters and the terminator must fit the 64 characters
  // here; the copy below then cuts the text to the caller's size.
  wsprintfW(text, u"%s%d", name, static_cast<int>(n));
  DWORD i = 0;
  for (; i + 1 < chars && text[i] != 0; ++i) key[i] = text[i];
  key[i] = 0;
}

// Operation 5: stored entry n + 1 of the printer's section of the per-user store.
void ReadStoredEntry(DriverContext *ctx, ChapterListRequest *request) {
  // The entry after the last 32-bit number is none: nothing is read for it.
  const bool numbered = request->word[0] < 0x7FFFFFFF;
  // Requests count from 0 and the store from 1, so index 0 reads wdmChapterPage1, wdmChapterKind1
  // and so on.
  const int32_t n = numbered ? request->word[0] + 1 : 0;
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  const bool usable = numbered && store != nullptr && store[0] != 0 && section != nullptr;
  WCHAR key[64];
  static const char16_t *const kIntKeys[4] = {u"wdmChapterPage", u"wdmChapterKind", u"wdmChapterTray",
                                              u"wdmChapterPrint"};
  for (int w = 0; w < 4; ++w) {
    FormatKey(key, 64, kIntKeys[w], n);
    // Word 0 keeps the index, and words 1 to 4 receive page, kind, tray and print in the order of
    // the key table, or 0 when the store cannot be used.
    request->word[w + 1] = usable ? static_cast<int32_t>(ReadIniInt(section, key, 0, store)) : 0;
  }
  // Word 5 is written only for a range; for other kinds it keeps what the caller had in it.
  if (request->word[2] != CHAPTER_KIND_RANGE) return;
  WCHAR range[kRangeChars + 1] = {};
  FormatKey(key, 64, u"wdmChapterPageRange", n);
  if (usable) ReadIniString(section, key, u"", range, kRangeChars + 1, store);
  // A range without text ends on its own first page.
  request->word[5] = RangeIsEmpty(range) ? request->word[1] : RangeLastPage(range, kRangeChars + 1);
}

}  // namespace

// Merges one entry into a list kept in page order, in a single pass that reads the scratch copy
// and writes the live array. Kind, tray and print side come from the current settings, not from
// the caller, so they must be set before the call.
int ChapterAddPages(DriverContext *ctx, LONG firstPage, const WCHAR *rangeText) {
  ChapterArray array;
  if (!TakeArray(ctx, &array)) return 1;
  // The page goes into a SHORT and 0 marks the end of the list, which leaves 1 to 32767.
  if (firstPage <= 0 || firstPage > 0x7FFF) return 1;
  ChapterEntry *scratch = CopyOf(array);
  if (scratch == nullptr) return 1;

  const BYTE kind = static_cast<BYTE>(GetSettingRaw(ctx, kWdmChapterKind, nullptr));
  const SHORT tray = static_cast<SHORT>(GetSettingRaw(ctx, kWdmChapterTray, nullptr));
  const BYTE print = static_cast<BYTE>(GetSettingRaw(ctx, kWdmChapterPrint, nullptr));
  const LONG lo = firstPage;
  const LONG hi = kind == CHAPTER_KIND_RANGE ? RangeLastPage(rangeText, kRangeChars) : firstPage;
  // With a cover switched on whose type is not 1, a range may not begin on page 1. A single page 1
  // is not affected.
  const bool coverForbidsPageOne = GetSettingRaw(ctx, kQdmFuncSelectCover, nullptr) != 0 &&
                                   GetSettingRaw(ctx, kQdmCoverType, nullptr) != 1;

  ChapterEntry added;
  EmptyEntry(&added);
  added.page = static_cast<SHORT>(firstPage);
  added.kind = kind;
  // Entries of other kinds keep tray and print at 0, whatever the two settings hold.
  if (kind == CHAPTER_KIND_PAGE || kind == CHAPTER_KIND_RANGE) {
    added.tray = tray;
    added.print = print;
  }
  if (kind == CHAPTER_KIND_RANGE) CopyRange(added.pageRange, rangeText);

  bool refused = false;
  bool placed = false;
  DWORD i = 0;  // next existing entry of the scratch copy
  DWORD j = 0;  // next position of the chapter array
  // Stands in for the entry after the last one, so the overlap test runs the same way when the new
  // entry goes to the end.
  ChapterEntry end;
  EmptyEntry(&end);
  for (;;) {
    const bool existingLeft = i < array.max && scratch[i].page != 0;
    if (!existingLeft && placed) break;
    // Tested before each write, while an entry is still waiting. With a limit of 2 and pages 1 and
    // 5 in the list, adding 3 writes 1 and 3 and is then refused, because 5 finds no place.
    if (j >= array.max) {
      refused = true;
      break;
    }
    // The test ends once the entry is placed: in a list in page order, if the first entry at or
    // after the new page lies clear of the span, the later ones do too.
    if (!placed) {
      if (!SpanFits(lo, hi, kind, existingLeft ? scratch[i] : end) ||
          (kind == CHAPTER_KIND_RANGE && coverForbidsPageOne && lo == 1)) {
        refused = true;
        break;
      }
    }
    const LONG c0 = existingLeft ? scratch[i].page : 0;
    if (!placed && (c0 == 0 || c0 >= firstPage)) {
      array.entries[j++] = added;
      placed = true;
      // An existing entry with the same first page is passed over and so replaced: adding 5 to 2,
      // 5, 8 leaves three entries.
      if (c0 == firstPage) ++i;
    } else {
      array.entries[j++] = scratch[i++];
    }
  }
  if (!refused) {
    if (j < array.capacity) EmptyEntry(&array.entries[j]);
    refused = !TraysAllowed(ctx, array.entries, j);
  }
  if (refused) {
    // The merge has been writing to the live array all along, so a refusal for lack of room, for
    // an overlap or by the tray rules has to put the whole array back.
    std::memcpy(array.entries, scratch, sizeof(ChapterEntry) * array.capacity);
  } else {
    SetSettingRaw(ctx, kWdmChapterNum, j);
  }
  FreeIfNotNull(scratch);
  return refused ? 1 : 0;
}

int ChapterDeleteEntry(DriverContext *ctx, int32_t index) {
  ChapterArray array;
  if (!TakeArray(ctx, &array) || !HasChapterListControl(ctx)) return 1;
  ChapterEntry *scratch = CopyOf(array);
  if (scratch == nullptr) return 1;
  DWORD i = 0;
  bool counted = false;
  for (DWORD j = 0; j < array.max; ++j) {
    if (j + 1 < array.max) {
      // Stepping over the index once moves the later entries forward: pages 2, 5, 8 with index 1
      // become 2, 8. A negative index steps over nothing.
      if (index >= 0 && i == static_cast<DWORD>(index)) ++i;
      if (i < array.capacity) {
        array.entries[j] = scratch[i];
      } else {
        EmptyEntry(&array.entries[j]);
      }
      ++i;
    } else {
      // After a removal at most max - 1 entries remain, so the last position is emptied outright.
      EmptyEntry(&array.entries[j]);
    }
    // The new length is the position of the first empty entry, not the old length less one, so it
    // stays right for an index beyond the end of the list.
    if (!counted && array.entries[j].page == 0) {
      SetSettingRaw(ctx, kWdmChapterNum, j);
      counted = true;
    }
  }
  FreeIfNotNull(scratch);
  return 0;
}

int ChapterClearList(DriverContext *ctx) {
  ChapterArray array;
  if (!TakeArray(ctx, &array)) return 0;
  for (DWORD j = 0; j < array.max; ++j) EmptyEntry(&array.entries[j]);
  SetSettingRaw(ctx, kWdmChapterNum, 0);
  return 0;
}

int ChapterListsDiffer(DriverContext *ctx, const ChapterEntry *a, const ChapterEntry *b) {
  if (a == nullptr || b == nullptr) return 1;
  ChapterArray array;
  if (!TakeArray(ctx, &array)) return 1;
  const LONG num = static_cast<LONG>(GetSettingRaw(ctx, kWdmChapterNum, nullptr));
  // The length comes from the context and not from the two lists, so both must hold at least that
  // many entries. A negative number counts as 0, which makes the lists equal.
  DWORD count = num < 0 ? 0 : static_cast<DWORD>(num);
  if (count > array.capacity) count = array.capacity;
  return ChapterEntriesDiffer(a, b, count);
}

int ChapterEntriesDiffer(const ChapterEntry *a, const ChapterEntry *b, DWORD count) {
  // Comes before the null checks, so that with nothing to compare even absent lists count as
  // equal.
  if (count == 0) return 0;
  if (a == nullptr || b == nullptr) return 1;
  for (DWORD i = 0; i < count; ++i) {
    if (a[i].page != b[i].page || a[i].kind != b[i].kind || a[i].tray != b[i].tray || a[i].print != b[i].print) {
      return 1;
    }
  }
  return 0;
}

// Operation 1: registered profile n's name, as the name control of the add-profile page
// edits it, into the caller's KORV_PATH_CHARS characters; 0 without that control or setting.
static int ReadProfileName(DriverContext *ctx, int32_t index, WCHAR *text) {
  if (text == nullptr) return 0;
  // The index reaches the item only through this load, so it has to come before the name is read.
  LoadColorMatchingEntry(ctx, index);
  const Control *control = GetColorMatchingModeControl(ctx);
  SettingItem *item = control != nullptr && control->controlId > 0
                          ? FindItemByFeature(ctx, static_cast<DWORD>(control->controlId))
                          : nullptr;
  if (item == nullptr) return 0;
  const DWORD chars = ITEM_SIZE(item) + 1;
  WCHAR *name = static_cast<WCHAR *>(AllocZero(chars * sizeof(WCHAR)));
  if (name == nullptr) return 0;
  GetItemString(ctx, item, name);
  DWORD i = 0;
  // The copy stops at the caller's KORV_PATH_CHARS, at the end of the item's own buffer or at the
  // terminator, whichever comes first.
  for (; i + 1 < KORV_PATH_CHARS && i + 1 < chars && name[i] != 0; ++i) text[i] = name[i];
  text[i] = 0;
  FreeIfNotNull(name);
  return 1;
}

int ChapterListOp(DriverContext *ctx, ApiHandleRecord *record, uint32_t operation, ChapterListRequest *request) {
  if (operation > CHAPTER_OP_COMPARE || ctx == nullptr || request == nullptr) return 0;
  switch (operation) {
    case CHAPTER_OP_PROFILE_COUNT:
      request->word[0] = static_cast<int32_t>(GetCmmCount(ctx));
      return 1;
    case CHAPTER_OP_PROFILE_NAME:
      return ReadProfileName(ctx, request->word[0], request->text);
    case CHAPTER_OP_ADD: {
      if (FindPageById(ctx, CHAPTER_PAGE_ID) == nullptr) return 0;
      const int32_t first = request->word[0];
      const int32_t last = request->word[2];
      WCHAR range[32];
      // First 3 and last 9 give the text 3-9; a last page of 0 or equal to the first gives the
      // single number. ChapterAddPages uses the text only when the chapter kind setting is a
      // range.
      if (last == 0 || last == first) {
        wsprintfW(range, u"%d", static_cast<int>(first));
      } else {
        wsprintfW(range, u"%d-%d", static_cast<int>(first), static_cast<int>(last));
      }
      // The refusal is reported in word 3. The return value 1 says only that the operation was
      // run.
      request->word[3] = ChapterAddPages(ctx, first, range);
      return 1;
    }
    case CHAPTER_OP_DELETE:
      if (record != nullptr) record->chapterIndex = request->word[0];
      request->word[1] = ChapterDeleteEntry(ctx, request->word[0]);
      return 1;
    case CHAPTER_OP_CLEAR:
      request->word[0] = ChapterClearList(ctx);
      return 1;
    case CHAPTER_OP_READ_STORED:
      ReadStoredEntry(ctx, request);
      return 1;
    default:
      // Only the compare operation gets here, since larger numbers were turned away before the
      // switch.
      request->word[2] = ChapterListsDiffer(ctx, request->listA, request->listB);
      return 1;
  }
}
