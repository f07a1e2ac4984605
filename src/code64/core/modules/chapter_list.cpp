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

const DWORD kUseTrays[CHAPTER_USE_TRAYS] = {kWdmChapterUseTray1, kWdmChapterUseTray2, kWdmChapterUseTray3,
                                            kWdmChapterUseTray4, kWdmChapterUseTray5, kWdmChapterUseTray6,
                                            kWdmChapterUseTray7, kWdmChapterUseTray8};
const char16_t *const kIntKeys[4] = {u"wdmChapterPage", u"wdmChapterKind", u"wdmChapterTray", u"wdmChapterPrint"};
const char16_t kRangeKey[] = u"wdmChapterPageRange";

#define CHAPTER_KEY_CHARS 40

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
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr) return false;
  if (!EnsureChapterEntries(ctx)) return false;
  *list = static_cast<ChapterEntry *>(ctx->work->chapterArray);
  *room = ctx->work->chapterCount;
  return *list != nullptr && *room > 0;
}

LONG UsedPart(DriverContext *ctx, DWORD room) {
  LONG max = RawLong(ctx, kWdmChapterMax);
  if (max < 0) max = 0;
  if (static_cast<DWORD>(max) > room - 1) max = static_cast<LONG>(room - 1);
  return max;
}

}  // namespace

LONG LoadChapterList(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr) return 0;
  // A store without chapters makes no array: a job without them keeps none.
  const LONG count = RawLong(ctx, kWdmChapterNum);
  if (count <= 0) return 0;
  ChapterEntry *list = nullptr;
  DWORD room = 0;
  if (!TakeList(ctx, &list, &room)) return 0;
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  const bool usable = store != nullptr && store[0] != 0 && section != nullptr;
  const LONG max = UsedPart(ctx, room);
  for (LONG n = 0; n < max; ++n) {
    ChapterEntry entry{};
    if (n < count && usable) {
      WCHAR key[CHAPTER_KEY_CHARS];
      LONG values[4];
      for (int w = 0; w < 4; ++w) {
        FormatKey(key, kIntKeys[w], n + 1);
        values[w] = static_cast<LONG>(ReadIniInt(section, key, 0, store));
      }
      entry.page = static_cast<SHORT>(values[0]);
      entry.kind = static_cast<BYTE>(values[1]);
      entry.tray = static_cast<SHORT>(values[2]);
      entry.print = static_cast<BYTE>(values[3]);
      FormatKey(key, kRangeKey, n + 1);
      ReadIniString(section, key, u"", entry.pageRange, CHAPTER_RANGE_CHARS, store);
      entry.pageRange[CHAPTER_RANGE_CHARS - 1] = 0;
    }
    list[n] = entry;
  }
  return count;
}

void SaveChapterList(DriverContext *ctx) {
  // Without an array no chapter was loaded or added: the stored list stands.
  if (ctx == nullptr || ctx->work == nullptr || ctx->work->chapterArray == nullptr) return;
  ChapterEntry *list = nullptr;
  DWORD room = 0;
  if (!TakeList(ctx, &list, &room)) return;
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr) return;
  const LONG max = UsedPart(ctx, room);
  for (LONG n = 0; n < max; ++n) {
    const ChapterEntry &e = list[n];
    const LONG values[4] = {e.page, e.kind, e.tray, e.print};
    WCHAR key[CHAPTER_KEY_CHARS];
    WCHAR text[CHAPTER_RANGE_CHARS];
    for (int w = 0; w < 4; ++w) {
      FormatKey(key, kIntKeys[w], n + 1);
      wsprintfW(text, u"%d", static_cast<int>(values[w]));
      WriteIniString(section, key, text, store);
    }
    FormatKey(key, kRangeKey, n + 1);
    std::memcpy(text, e.pageRange, sizeof(text));
    text[CHAPTER_RANGE_CHARS - 1] = 0;
    WriteIniString(section, key, text, store);
    if (e.page == 0) {
      SetSettingRaw(ctx, kWdmChapterNum, static_cast<ULONGLONG>(n));
      break;
    }
  }
}

DWORD GetChapterTrayIndex(DriverContext *ctx, SHORT tray) {
  const SettingItem *item = FindItemById(ctx, kWdmChapterTray);
  if (item == nullptr) return GetTrayIndex(tray);
  return GetTrayIndex(static_cast<LONG>(ToLogicalValue(ctx, item, static_cast<ULONGLONG>(static_cast<WORD>(tray)))));
}

static DWORD ChapterTrayIndexOf(void *data, SHORT tray) {
  return GetChapterTrayIndex(static_cast<DriverContext *>(data), tray);
}

DWORD AddChaptersFromText(DriverContext *ctx, const WCHAR *text) {
  ChapterEntry *list = nullptr;
  DWORD room = 0;
  if (!TakeList(ctx, &list, &room)) return CHAPTER_MSG_TOO_MANY;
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
  if (n < 0) return message;
  if (n == 0) return 0;
  SortChapterPages(&arrays, n);
  ChapterMergeResult out{};
  message = MergeChapterPages(list, room, &arrays, &in, &out);
  // The tray check's settings stay as written, refused or not.
  if ((out.useTraysWritten & (1u << CHAPTER_USE_TRAYS)) != 0)
    SetSettingRaw(ctx, kWdmChapterTrayNum, static_cast<ULONGLONG>(out.trayNum));
  for (DWORD c = 0; c < CHAPTER_USE_TRAYS; ++c)
    if ((out.useTraysWritten & (1u << c)) != 0)
      SetSettingRaw(ctx, kUseTrays[c], static_cast<ULONGLONG>(static_cast<WORD>(out.useTrays[c])));
  if (message == 0) SetSettingRaw(ctx, kWdmChapterNum, static_cast<ULONGLONG>(out.count));
  return message;
}

void DeleteChapterOfRow(DriverContext *ctx, LONG row, LONG *selection) {
  ChapterEntry *list = nullptr;
  DWORD room = 0;
  if (!TakeList(ctx, &list, &room)) return;
  ChapterDeleteResult out{};
  DeleteChapterRow(list, room, RawLong(ctx, kWdmChapterMax), row, RawLong(ctx, kWdmChapterNum), &out);
  SetSettingRaw(ctx, kWdmChapterNum, static_cast<ULONGLONG>(out.count));
  if (selection != nullptr) *selection = out.selection;
}

void DeleteAllChaptersOf(DriverContext *ctx) {
  ChapterEntry *list = nullptr;
  DWORD room = 0;
  if (!TakeList(ctx, &list, &room)) return;
  ClearChapterRows(list, room, RawLong(ctx, kWdmChapterMax));
  SetSettingRaw(ctx, kWdmChapterNum, 0);
}
