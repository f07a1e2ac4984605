// The context's chapter list: its store keys, and the dialog's add and deletes run on
// the context's array within its allocated room.
#include <cstring>

#include "modules/chapter_pages.h"
#include "modules/tray_index.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

namespace {

// Moves the chapter list between a store and the array in the work area, and applies the dialog's
// edits to that array. The array holds the entries, while settings hold the chapter count, the
// limits and the trays in use, so an edit has to update both. TakeList comes before direct work on
// the array, and UsedPart limits the loops over it. LoadChapterList takes its count from
// kWdmChapterNum, so that setting must be in place before the load. Added text is parsed, sorted
// and merged by the chapter page functions, and the results are then written back to the settings.
const DWORD kUseTrays[CHAPTER_USE_TRAYS] = {kWdmChapterUseTray1, kWdmChapterUseTray2, kWdmChapterUseTray3,
                                            kWdmChapterUseTray4, kWdmChapterUseTray5, kWdmChapterUseTray6,
                                            kWdmChapterUseTray7, kWdmChapterUseTray8};
// By key kind: 1 page, 2 tray, 3 kind, 4 print, 5 the range text.
const char16_t *const kKeyNames[CHAPTER_KEY_RANGE + 1] = {nullptr, u"wdmChapterPage", u"wdmChapterTray",
                                                           u"wdmChapterKind", u"wdmChapterPrint",
                                                           u"wdmChapterPageRange"};

// Exactly enough for the longest key FormatKey can build: 28 characters of name, 11 digits and the
// terminator.
#define CHAPTER_KEY_CHARS 40

// Expects n of 0 or more. The digits come out lowest first and are copied back in reverse, so 12
// is collected as 2, 1 and written as 12. Callers pass the entry index plus one: the page key of
// entry 0 is wdmChapterPage1.
void FormatKey(WCHAR *key, const char16_t *name, LONG n) {
  DWORD i = 0;
  for (; name[i] != 0 && i < CHAPTER_KEY_CHARS - 12; ++i) key[i] = name[i];
  WCHAR digits[12];
  int d = 0;
  do {
    digits[d++] = static_cast<WCHAR>(u'0' + n % 10);
    n /= 10;
  } while (n > 0 && d < 11);
  while (d > 0) key[i++] = digits[--d];
  key[i] = 0;
}

LONG RawLong(DriverContext *ctx, DWORD id) { return static_cast<LONG>(GetSettingRaw(ctx, id, nullptr)); }

// The array and its room; false without either.
bool TakeList(DriverContext *ctx, ChapterEntry **list, DWORD *room) {
  // On success the array is present and `room` is at least 1, which UsedPart relies on. The room
  // comes from work->chapterCount, the allocated size; the number of chapters in use is the
  // setting kWdmChapterNum.
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr) return false;
  if (!EnsureChapterEntries(ctx)) return false;
  *list = static_cast<ChapterEntry *>(ctx->work->chapterArray);
  *room = ctx->work->chapterCount;
  return *list != nullptr && *room > 0;
}

LONG UsedPart(DriverContext *ctx, DWORD room) {
  LONG max = RawLong(ctx, kWdmChapterMax);
  if (max < 0) max = 0;
  // Keeps the last allocated entry out of the loops: with room for 10 and a maximum of 50, the
  // result is 9. A room of 0 would wrap here, so call this only after TakeList has succeeded.
  if (static_cast<DWORD>(max) > room - 1) max = static_cast<LONG>(room - 1);
  return max;
}

}  // namespace

// The store the keys are read from or written to (a settings file, else the per-user
// store) and its section (the language section with CHAPTER_READ_LANGUAGE).
static bool KeyPlace(DriverContext *ctx, LPCWSTR file, DWORD flags, LPCWSTR *path, LPCWSTR *section) {
  *path = file != nullptr ? file : GetUserStorePath(ctx);
  // ctx->work is used unchecked, so callers test it first.
  if ((flags & CHAPTER_READ_LANGUAGE) != 0) {
    *section = ctx->work->languageSuffix[0] != 0 ? ctx->work->languageSuffix : GetStoreLanguageCode(ctx);
  } else {
    *section = GetStoreSectionName(ctx);
  }
  return *path != nullptr && (*path)[0] != 0 && *section != nullptr;
}

// Returns 0 for a missing key as well as for refused arguments, so the caller can't tell them
// apart. The range text is not a number and has its own reader below.
LONG ReadChapterIntKey(DriverContext *ctx, LONG n, DWORD kind, LPCWSTR file, DWORD flags) {
  LONG value = 0;
  LPCWSTR path = nullptr;
  LPCWSTR section = nullptr;
  if (ctx != nullptr && ctx->work != nullptr && n >= 0 && kind >= CHAPTER_KEY_PAGE && kind <= CHAPTER_KEY_PRINT &&
      KeyPlace(ctx, file, flags, &path, &section)) {
    WCHAR key[CHAPTER_KEY_CHARS];
    FormatKey(key, kKeyNames[kind], n + 1);
    value = static_cast<LONG>(ReadIniInt(section, key, 0, path));
  }
  return value;
}

// The buffer must hold CHAPTER_RANGE_CHARS characters. It is emptied before the other checks, so a
// refused call leaves an empty string.
void ReadChapterStringKey(DriverContext *ctx, LONG n, DWORD kind, LPCWSTR file, WCHAR *buffer, DWORD flags) {
  if (buffer == nullptr) return;
  buffer[0] = 0;
  LPCWSTR path = nullptr;
  LPCWSTR section = nullptr;
  if (ctx == nullptr || ctx->work == nullptr || n < 0 || kind != CHAPTER_KEY_RANGE ||
      !KeyPlace(ctx, file, flags, &path, &section))
    return;
  WCHAR key[CHAPTER_KEY_CHARS];
  FormatKey(key, kKeyNames[kind], n + 1);
  ReadIniString(section, key, u"", buffer, CHAPTER_RANGE_CHARS, path);
  buffer[CHAPTER_RANGE_CHARS - 1] = 0;
}

// Returns the count setting unchanged, even when fewer entries fit. With a count of 3 and a usable
// part of 10, entries 0 to 2 are read and 3 to 9 are zeroed; a page of 0 is what ends the list for
// SaveChapterList and RecountChapterTrays.
LONG LoadChapterList(DriverContext *ctx, LPCWSTR file, DWORD flags) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr) return 0;
  const LONG count = RawLong(ctx, kWdmChapterNum);
  // Without a first entry (a count of 0, no memory) nothing changes.
  if (GetChapterEntry(ctx, 0) == nullptr) return count;
  ChapterEntry *list = nullptr;
  DWORD room = 0;
  if (!TakeList(ctx, &list, &room)) return count;
  const LONG max = UsedPart(ctx, room);
  for (LONG n = 0; n < max; ++n) {
    ChapterEntry entry{};
    if (n < count) {
      entry.page = static_cast<SHORT>(ReadChapterIntKey(ctx, n, CHAPTER_KEY_PAGE, file, flags));
      entry.kind = static_cast<BYTE>(ReadChapterIntKey(ctx, n, CHAPTER_KEY_KIND, file, flags));
      entry.tray = static_cast<SHORT>(ReadChapterIntKey(ctx, n, CHAPTER_KEY_TRAY, file, flags));
      entry.print = static_cast<BYTE>(ReadChapterIntKey(ctx, n, CHAPTER_KEY_PRINT, file, flags));
      ReadChapterStringKey(ctx, n, CHAPTER_KEY_RANGE, file, entry.pageRange, flags);
    }
    list[n] = entry;
  }
  return count;
}

void SaveChapterList(DriverContext *ctx, LPCWSTR file) {
  // Without an array no chapter was loaded or added: the stored list stands.
  if (ctx == nullptr || ctx->work == nullptr || ctx->work->chapterArray == nullptr) return;
  ChapterEntry *list = nullptr;
  DWORD room = 0;
  if (!TakeList(ctx, &list, &room)) return;
  LPCWSTR store = nullptr;
  LPCWSTR section = nullptr;
  // Flags of 0 mean the list is written to the normal section, not the language section.
  if (!KeyPlace(ctx, file, 0, &store, &section)) return;
  const LONG max = UsedPart(ctx, room);
  const LONG count = RawLong(ctx, kWdmChapterNum);
  for (LONG n = 0; n < max && n < count; ++n) {
    const ChapterEntry &e = list[n];
    // Indexed by key kind, so the order here must match the CHAPTER_KEY_ numbers; index 0 is
    // unused. The `order` array below only sets the sequence of writing.
    const LONG values[CHAPTER_KEY_PRINT + 1] = {0, e.page, e.tray, e.kind, e.print};
    const DWORD order[4] = {CHAPTER_KEY_PAGE, CHAPTER_KEY_KIND, CHAPTER_KEY_TRAY, CHAPTER_KEY_PRINT};
    WCHAR key[CHAPTER_KEY_CHARS];
    WCHAR text[CHAPTER_RANGE_CHARS];
    for (DWORD w : order) {
      FormatKey(key, kKeyNames[w], n + 1);
      wsprintfW(text, u"%d", static_cast<int>(values[w]));
      WriteIniString(section, key, text, store);
    }
    FormatKey(key, kKeyNames[CHAPTER_KEY_RANGE], n + 1);
    // Copies the full text size, so pageRange must be at least CHAPTER_RANGE_CHARS long; the next
    // line makes sure the copy is terminated.
    std::memcpy(text, e.pageRange, sizeof(text));
    text[CHAPTER_RANGE_CHARS - 1] = 0;
    WriteIniString(section, key, text, store);
    // The first entry with page 0 is still written, then the count is cut to the entries before
    // it: with a count of 5 and page 0 in entry 2, the count becomes 2. Saving can therefore
    // change kWdmChapterNum, and code that stores the count needs the value from after this call.
    if (e.page == 0) {
      SetSettingRaw(ctx, kWdmChapterNum, static_cast<ULONGLONG>(n));
      break;
    }
  }
}

DWORD GetChapterTrayIndex(DriverContext *ctx, SHORT tray) {
  const SettingItem *item = FindItemById(ctx, kWdmChapterTray);
  if (item == nullptr) return GetTrayIndex(tray);
  // Going through WORD prevents sign extension: a tray of -1 is converted as 0xFFFF, not as a
  // 64-bit value of all ones.
  return GetTrayIndex(static_cast<LONG>(ToLogicalValue(ctx, item, static_cast<ULONGLONG>(static_cast<WORD>(tray)))));
}

// Fits GetChapterTrayIndex to the callback of ChapterMergeInput, which hands the context back as a
// plain pointer.
static DWORD ChapterTrayIndexOf(void *data, SHORT tray) {
  return GetChapterTrayIndex(static_cast<DriverContext *>(data), tray);
}

DWORD AddChaptersFromText(DriverContext *ctx, const WCHAR *text) {
  ChapterEntry *list = nullptr;
  DWORD room = 0;
  if (!TakeList(ctx, &list, &room)) return CHAPTER_MSG_TOO_MANY;
  // One instance per thread, kept between calls, so only the first n entries reported by the
  // parser belong to this call.
  static thread_local ChapterPageArrays arrays;
  ChapterMergeInput in{};
  in.chapterMax = RawLong(ctx, kWdmChapterMax);
  in.trayMax = RawLong(ctx, kWdmChapterTrayMax);
  in.kind = static_cast<BYTE>(GetSettingRaw(ctx, kWdmChapterKind, nullptr));
  in.tray = static_cast<SHORT>(GetSettingRaw(ctx, kWdmChapterTray, nullptr));
  in.print = static_cast<BYTE>(GetSettingRaw(ctx, kWdmChapterPrint, nullptr));
  in.coversOn = GetSettingRaw(ctx, kQdmFuncSelectCover, nullptr) != 0;
  in.coverType = RawLong(ctx, kQdmCoverType);
  in.trayIndexOf = ChapterTrayIndexOf;
  in.trayIndexData = ctx;
  DWORD message = 0;
  const LONG n = ParseChapterPageText(text, in.kind, in.chapterMax, &arrays, &message);
  // A negative result carries the parser's message; 0 means there was nothing to add, which counts
  // as success and changes no setting.
  if (n < 0) return message;
  if (n == 0) return 0;
  SortChapterPages(&arrays, n);
  ChapterMergeResult out{};
  message = MergeChapterPages(list, room, &arrays, &in, &out);
  // The tray check's settings stay as written, refused or not.
  if ((out.useTraysWritten & (1u << CHAPTER_USE_TRAYS)) != 0)
    SetSettingRaw(ctx, kWdmChapterTrayNum, static_cast<ULONGLONG>(out.trayNum));
  // Bit c marks useTrays[c] as written, and the bit just above these marks trayNum. Unmarked
  // settings keep their old values.
  for (DWORD c = 0; c < CHAPTER_USE_TRAYS; ++c)
    if ((out.useTraysWritten & (1u << c)) != 0)
      SetSettingRaw(ctx, kUseTrays[c], static_cast<ULONGLONG>(static_cast<WORD>(out.useTrays[c])));
  // The count changes only when the merge was accepted.
  if (message == 0) SetSettingRaw(ctx, kWdmChapterNum, static_cast<ULONGLONG>(out.count));
  return message;
}

void DeleteChapterOfRow(DriverContext *ctx, LONG row, LONG *selection) {
  ChapterEntry *list = nullptr;
  DWORD room = 0;
  if (!TakeList(ctx, &list, &room)) return;
  ChapterDeleteResult out{};
  // Must be taken before kWdmChapterNum is overwritten below. The use-tray settings are not
  // updated by either delete; RecountChapterTrays rebuilds them from the array.
  ctx->work->previousChapterCount = RawLong(ctx, kWdmChapterNum);
  DeleteChapterRow(list, room, RawLong(ctx, kWdmChapterMax), row, RawLong(ctx, kWdmChapterNum), &out);
  SetSettingRaw(ctx, kWdmChapterNum, static_cast<ULONGLONG>(out.count));
  if (selection != nullptr) *selection = out.selection;
}

void DeleteAllChaptersOf(DriverContext *ctx) {
  ChapterEntry *list = nullptr;
  DWORD room = 0;
  if (!TakeList(ctx, &list, &room)) return;
  ClearChapterRows(list, room, RawLong(ctx, kWdmChapterMax));
  ctx->work->previousChapterCount = RawLong(ctx, kWdmChapterNum);
  SetSettingRaw(ctx, kWdmChapterNum, 0);
}

DWORD GetChapterTrayCode(DriverContext *ctx, SHORT tray) { return GetChapterTrayIndex(ctx, tray); }

// Counts the different trays among entries of kind 0 up to the first page of 0. Trays with indexes
// 2, 5, 2 give a count of 2 and fill the first two use-tray settings. Settings beyond the count
// are not cleared, so kWdmChapterTrayNum tells how many apply.
void RecountChapterTrays(DriverContext *ctx) {
  ChapterEntry *list = nullptr;
  DWORD room = 0;
  if (!TakeList(ctx, &list, &room)) return;
  // Distinct trays by index, kept as a set: an index of 32 or more counts like any other.
  DWORD seen[CHAPTER_PAGE_SLOTS];
  LONG count = 0;
  const LONG max = UsedPart(ctx, room);
  for (LONG e = 0; e < max && list[e].page != 0; ++e) {
    if (list[e].kind != 0) continue;
    const DWORD index = GetChapterTrayIndex(ctx, list[e].tray);
    bool known = false;
    for (LONG k = 0; k < count && !known; ++k) known = seen[k] == index;
    if (known) continue;
    if (count < CHAPTER_PAGE_SLOTS) seen[count] = index;
    ++count;
    const DWORD slot = static_cast<DWORD>(count) <= CHAPTER_USE_TRAYS ? static_cast<DWORD>(count) - 1 : 0;
    // Stores the tray value of the first entry with this index, not the index itself.
    SetSettingRaw(ctx, kUseTrays[slot], static_cast<ULONGLONG>(static_cast<WORD>(list[e].tray)));
  }
  SetSettingRaw(ctx, kWdmChapterTrayNum, static_cast<ULONGLONG>(count));
}

// Bits 2 and 3 of countMarks matter only together with flag 4. Flags 5 with marks 4 load, since 4
// >> 2 is 1, but with marks 0 they give none; flags 9 load whatever the marks. Flags 2 save, and
// so do flags 6 with those marks set, while flags 3 or 10 give none. Load is tested first, so
// flags 7 with marks 4 load.
DWORD ChapterFileTransfer(DWORD flags, ULONGLONG countMarks) {
  const bool preset = ((countMarks >> 2) & 3u) != 0;
  if (flags == 1 || ((flags & 4u) != 0 && (flags & 1u) != 0 && preset) || ((flags & 8u) != 0 && (flags & 1u) != 0))
    return CHAPTER_FILE_LOAD;
  if (flags == 2 || ((flags & 4u) != 0 && (flags & 2u) != 0 && preset)) return CHAPTER_FILE_SAVE;
  return CHAPTER_FILE_NONE;
}
