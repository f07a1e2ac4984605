// Chapters and covers: the module of the chapter list, whose settings are kept
// in the per-user store rather than with the printer's other items.
#include "modules/modules.h"

#include "modules/chapter_pages.h"

#include <cstring>

#include "devicelink/bidi_replies.h"
#include "model/judge_eval.h"
#include "model/page_option_queries.h"
#include "model/paper_geometry.h"
#include "persistence/device_store.h"
#include "persistence/settings_files.h"
#include "persistence/user_store.h"
#include "services/memory.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"

// The chapter-separator kinds a device tray serves, by its attribute word.
static const DWORD kChapterKindBits[3] = {BIDI_TRAY_CHAPTER_KIND1, BIDI_TRAY_CHAPTER_KIND2, BIDI_TRAY_CHAPTER_KIND3};
static const DWORD kChapterDefaultTrays[3] = {kQdmChapterDefTray1, kQdmChapterDefTray2, kQdmChapterDefTray3};
static const BYTE kChapterFlagBits[3] = {BIDI_FUNC_CHAPTER1, BIDI_FUNC_CHAPTER2, BIDI_FUNC_CHAPTER3};

// 1 when the tray serves separators of that kind (1 to 3), or of any kind for kind 0.
DWORD TestChapterTrayFlag(DWORD attributes, DWORD kind) {
  DWORD mask = 0;
  if (kind == 0)
    mask = kChapterKindBits[0] | kChapterKindBits[1] | kChapterKindBits[2];
  else if (kind <= 3)
    mask = kChapterKindBits[kind - 1];
  return (attributes & mask) != 0 ? 1 : 0;
}

// The first kind the tray serves takes the tray as its default; its flag bit is set.
void SetChapterDefaultTrayByFlag(DWORD attributes, DWORD tray, BYTE *flags, DriverContext *ctx) {
  for (int k = 0; k < 3; ++k) {
    if ((attributes & kChapterKindBits[k]) == 0) continue;
    SetSettingRaw(ctx, kChapterDefaultTrays[k], tray);
    if (flags != nullptr) *flags = static_cast<BYTE>(*flags | kChapterFlagBits[k]);
    break;
  }
}

void ResetChapterDefaultTrays(DriverContext *ctx) {
  for (DWORD id : kChapterDefaultTrays) SetSettingRaw(ctx, id, MapDeviceTrayCode(3));
}



#define MODULE_EVENT_CHAPTERS_RELOADED 11u
#define MODULE_EVENT_CHAPTER_DEVMODE_MERGED 13u
#define MODULE_EVENT_CHAPTER_DIALOG_BUTTON 25u
#define CHAPTER_STORE_CLASS 3
#define CHAPTER_STORE_MODE 2u
#define CHAPTER_REQUEST_COVER_COPY_FIRST 303
#define CHAPTER_REQUEST_COVER_COPY_LAST 307

// The cover media types, in the order of requests 303 to 307.
static const DWORD kCoverMediaTypes[5] = {kQdmCoverMediaType, kQdmBackCoverMediaType, kQdmMPInputMediaType,
                                          kQdmChapterMediaType, kQdmReverseCoverMediaType};

void SetAllCoverMediaTypes(DriverContext *ctx, DWORD settingId) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  const ULONGLONG value = GetSettingRaw(ctx, settingId, nullptr);
  for (DWORD id : kCoverMediaTypes) {
    if (id != settingId) SetSettingRaw(ctx, id, value);
  }
}

// The limit comes from the printer's settings file: a negative one counts as 0 and
// the room stays within 16 bits of entries.
#define CHAPTER_MAX_LIMIT 0xFFFF

BOOL EnsureChapterEntries(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr) return FALSE;
  WorkArea *work = ctx->work;
  if (work->chapterArray != nullptr) return TRUE;
  LONG max = static_cast<LONG>(GetSettingRaw(ctx, kWdmChapterMax, nullptr));
  if (max < 0) max = 0;
  if (max > CHAPTER_MAX_LIMIT) max = CHAPTER_MAX_LIMIT;
  const DWORD room = static_cast<DWORD>(max) + 1;
  work->chapterArray = AllocZero(sizeof(ChapterEntry) * room);
  if (work->chapterArray == nullptr) return FALSE;
  work->chapterCount = room;
  return TRUE;
}

ChapterEntry *GetChapterEntry(DriverContext *ctx, LONG n) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr || n < 0) return nullptr;
  if (static_cast<ULONGLONG>(n) >= GetSettingValue(ctx, kWdmChapterNum, nullptr)) return nullptr;
  WorkArea *work = ctx->work;
  if (!EnsureChapterEntries(ctx)) return nullptr;
  if (static_cast<DWORD>(n) >= work->chapterCount) return nullptr;
  return static_cast<ChapterEntry *>(work->chapterArray) + n;
}

// The chapter trays in the order a changed tray is looked for.
static const DWORD kChapterUseTrays[8] = {kWdmChapterUseTray1, kWdmChapterUseTray2, kWdmChapterUseTray3,
                                          kWdmChapterUseTray4, kWdmChapterUseTray5, kWdmChapterUseTray6,
                                          kWdmChapterUseTray7, kWdmChapterUseTray8};

static void RenameChapterTray(DriverContext *ctx, SHORT oldTray, SHORT newTray) {
  for (DWORD id : kChapterUseTrays) {
    if (static_cast<SHORT>(GetSettingRaw(ctx, id, nullptr)) != oldTray) continue;
    SetSettingRaw(ctx, id, static_cast<ULONGLONG>(static_cast<WORD>(newTray)));
    return;
  }
}

void RevalidateChapterTrays(DriverContext *ctx, BOOL withKind) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  const ULONGLONG savedKind = GetSettingRaw(ctx, kWdmChapterKind, nullptr);
  const ULONGLONG savedTray = GetSettingRaw(ctx, kWdmChapterTray, nullptr);
  const ULONGLONG savedPrint = GetSettingRaw(ctx, kWdmChapterPrint, nullptr);
  const ULONGLONG max = GetSettingRaw(ctx, kWdmChapterMax, nullptr);
  const ULONGLONG count = GetSettingRaw(ctx, kWdmChapterNum, nullptr);
  for (LONG i = 0; static_cast<ULONGLONG>(i) < max && static_cast<ULONGLONG>(i) < count; ++i) {
    ChapterEntry *entry = GetChapterEntry(ctx, i);
    if (entry == nullptr) break;
    if (withKind) {
      SetSettingRaw(ctx, kWdmChapterKind, entry->kind);
      SetSettingRaw(ctx, kWdmChapterTray, static_cast<WORD>(entry->tray));
      SetSettingRaw(ctx, kWdmChapterPrint, entry->print);
      RunSettingTransact(ctx, kWdmChapterKind);
      entry->kind = static_cast<BYTE>(GetSettingRaw(ctx, kWdmChapterKind, nullptr));
    } else {
      SetSettingRaw(ctx, kWdmChapterTray, static_cast<WORD>(entry->tray));
    }
    RunSettingTransact(ctx, kWdmChapterTray);
    const SHORT tray = static_cast<SHORT>(GetSettingRaw(ctx, kWdmChapterTray, nullptr));
    if (tray != entry->tray) RenameChapterTray(ctx, entry->tray, tray);
    entry->tray = tray;
    if (!withKind) SetSettingRaw(ctx, kWdmChapterPrint, entry->print);
    RunSettingTransact(ctx, kWdmChapterPrint);
    entry->print = static_cast<BYTE>(GetSettingRaw(ctx, kWdmChapterPrint, nullptr));
  }
  if (withKind) SetSettingRaw(ctx, kWdmChapterKind, savedKind);
  SetSettingRaw(ctx, kWdmChapterTray, savedTray);
  SetSettingRaw(ctx, kWdmChapterPrint, savedPrint);
}

int OnChaptersRequestNoUi(DriverContext *ctx, WORD request, void *) {
  if (request < CHAPTER_REQUEST_COVER_COPY_FIRST || request > CHAPTER_REQUEST_COVER_COPY_LAST) return 0;
  SetAllCoverMediaTypes(ctx, kCoverMediaTypes[request - CHAPTER_REQUEST_COVER_COPY_FIRST]);
  return 1;
}

// The page-free chapter events: set-up, tear-down, control state and the snapshot copies
// of the chapter list answer 0; the list is kept across a roll-back by the caller.
static bool IsPageEventOfChapters(DWORD event) {
  switch (event) {
    case 1: case 2: case 3: case 25: case 26: case 27:
      return true;
    default:
      return false;
  }
}

int OnChaptersEventSettingsApi(DriverContext *ctx, DWORD event, void *parameter, void *privateData) {
  if (IsPageEventOfChapters(event)) return 0;
  if (event == MODULE_EVENT_CHAPTERS_RELOADED) {
    RevalidateChapterTrays(ctx, TRUE);
    return 0;
  }
  return OnChaptersEvent(ctx, event, parameter, privateData);
}

// The rendering library never resets the default chapter trays (event 10 does nothing).
int OnChaptersEventRendering(DriverContext *ctx, DWORD event, void *parameter, void *privateData) {
  if (IsPageEventOfChapters(event)) return 0;
  if (event == MODULE_EVENT_CHAPTER_RESET) return 1;
  return OnChaptersEvent(ctx, event, parameter, privateData);
}

// The dialog's requests and the pages' commands are the page half's, registered by the
// user-interface library; without it they do nothing.
static ModuleRequestFn g_dialogRequest = nullptr;

void SetChapterDialogRequest(ModuleRequestFn request) { g_dialogRequest = request; }

int OnChaptersRequest(DriverContext *ctx, WORD request, void *privateData) {
  if (request >= CHAPTER_REQUEST_ADD && request <= CHAPTER_REQUEST_DELETE_ALL) {
    if (g_dialogRequest != nullptr) g_dialogRequest(ctx, request, privateData);
    return 1;
  }
  return OnChaptersRequestNoUi(ctx, request, privateData);
}

int OnChaptersCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam,
                      void *privateData) {
  ModuleCommandFn command = GetModulePageCommand(CHAPTERS_MODULE_RECORD);
  return command != nullptr ? command(ctx, page, control, message, wParam, lParam, privateData) : 0;
}

BOOL LoadChapterDeviceItemsOnce(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  if (ctx->work->chapterDeviceItemsLoaded != 0) return TRUE;
  const BOOL loaded = LoadPrinterItems(ctx->printer, ctx, CHAPTER_STORE_CLASS, CHAPTER_STORE_MODE);
  LoadChapterLimits(ctx);
  NotifySettingsReloaded(ctx);
  ctx->work->chapterDeviceItemsLoaded = 1;
  return loaded;
}

void QueryModulesWhenChapterOn(DriverContext *ctx) {
  if (ctx != nullptr && ctx->settings != nullptr && GetSettingRaw(ctx, kQdmFuncSelectChapter, nullptr) != 0)
    QueryModuleOption(ctx);
}

// The entries a snapshot copy covers: the first wdmChapterMax, within the room.
static DWORD SnapshotEntries(DriverContext *ctx) {
  LONG max = static_cast<LONG>(GetSettingRaw(ctx, kWdmChapterMax, nullptr));
  if (max < 0) max = 0;
  const DWORD room = ctx->work->chapterCount;
  return static_cast<DWORD>(max) < room ? static_cast<DWORD>(max) : room;
}

// The private data is one pointer: the copy of the list a snapshot push took, with the
// array's room (the room never changes once the array exists).
static void SnapshotChapters(DriverContext *ctx, void *privateData, bool push) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr || privateData == nullptr) return;
  WorkArea *work = ctx->work;
  ChapterEntry **copy = static_cast<ChapterEntry **>(privateData);
  if (work->chapterArray == nullptr || work->chapterCount == 0) return;
  const DWORD entries = SnapshotEntries(ctx);
  if (push) {
    if (*copy == nullptr) *copy = static_cast<ChapterEntry *>(AllocZero(sizeof(ChapterEntry) * work->chapterCount));
    if (*copy == nullptr) return;
    std::memcpy(*copy, work->chapterArray, sizeof(ChapterEntry) * entries);
  } else if (*copy != nullptr) {
    std::memcpy(work->chapterArray, *copy, sizeof(ChapterEntry) * entries);
  }
}

// Event 3 for the delete button: disabled while the list shows no selection or an empty row.
static int AnswerDeleteButtonState(DriverContext *ctx, ControlStateQuery *query) {
  if (query == nullptr || query->control == nullptr || query->control->dlgItemId != CHAPTER_BUTTON_DELETE) return 0;
  const Page *page = query->page;
  const Control *list = nullptr;
  for (SHORT i = 0; page != nullptr && page->controls != nullptr && i < page->controlCount && list == nullptr; ++i)
    if (page->controls[i].dlgItemId == CHAPTER_LIST) list = &page->controls[i];
  LONG row = -1;
  if (list != nullptr && list->window != nullptr) {
    // A list box, or an owner-drawn combo box in some templates.
    WCHAR name[16] = {};
    GetClassNameW(list->window, name, 16);
    const bool combo = name[0] == u'C' && name[1] == u'o' && name[5] == u'B';
    row = static_cast<LONG>(SendMessageW(list->window, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
  }
  const ChapterEntry *entry = row >= 0 ? GetChapterEntry(ctx, row) : nullptr;
  if (row < 0 || entry == nullptr || entry->page == 0) {
    query->control->state = static_cast<WORD>((query->control->state & ~CONTROL_STATE_HIDDEN_MASK) |
                                              (1u << CONTROL_STATE_HIDDEN_SHIFT));
    query->handled = 1;
  }
  return 1;
}

// Event 24: the list goes with a settings file's document pass.
static void TransferChaptersWithFile(DriverContext *ctx, const ModuleSettingsFileTransfer *pass) {
  if (ctx == nullptr || pass == nullptr) return;
  const SettingItem *count = FindItemById(ctx, kWdmChapterNum);
  const DWORD what = ChapterFileTransfer(static_cast<DWORD>(pass->flags), count != nullptr ? count->marks : 0);
  if (what == CHAPTER_FILE_LOAD)
    LoadChapterList(ctx, pass->path, static_cast<DWORD>(pass->flags));
  else if (what == CHAPTER_FILE_SAVE)
    SaveChapterList(ctx, pass->path);
}

// Event 25: the chapter dialog's OK counts the trays again, its Cancel puts the count back.
static void OnChapterDialogButton(DriverContext *ctx, const ModulePageButton *button) {
  if (ctx == nullptr || ctx->work == nullptr || button == nullptr || button->page == nullptr ||
      button->page->pageId != CHAPTER_DIALOG_PAGE)
    return;
  if (button->commandId == IDOK)
    RecountChapterTrays(ctx);
  else if (button->commandId == IDCANCEL)
    SetSettingRaw(ctx, kWdmChapterNum, static_cast<ULONGLONG>(static_cast<ULONG>(ctx->work->previousChapterCount)));
}

// Events 4 and 5: every item but the chapter settings is kept out of the
// printer's store by this module's answer; the chapter settings are left to the store.
static int AnswerItemQuery(ModuleItemQuery *query) {
  if (query == nullptr || query->item == nullptr) return 0;
  ULONGLONG id = query->item->id;
  if (id >= kWdmChapterNum && id <= kWdmChapterUseTray8) return 0;
  query->answer = 1;
  return 1;
}

int OnChaptersEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData) {
  switch (event) {
    case MODULE_EVENT_INIT:
      if (privateData != nullptr) *static_cast<ChapterEntry **>(privateData) = nullptr;
      if (ctx != nullptr && ctx->work != nullptr) ctx->work->chapterDeviceItemsLoaded = 0;
      return 0;
    case MODULE_EVENT_TERMINATE:
      if (privateData != nullptr) {
        ChapterEntry **copy = static_cast<ChapterEntry **>(privateData);
        FreeIfNotNull(*copy);
        *copy = nullptr;
      }
      return 0;
    case MODULE_EVENT_CONTROL_STATE:
      return AnswerDeleteButtonState(ctx, static_cast<ControlStateQuery *>(parameter));
    case MODULE_EVENT_QUERY_OPTION: {
      ULONGLONG *answer = static_cast<ULONGLONG *>(parameter);
      const BOOL loaded = LoadChapterDeviceItemsOnce(ctx);
      if (answer != nullptr) *answer = static_cast<ULONGLONG>(loaded);
      return 1;
    }
    case MODULE_EVENT_CHAPTER_DEVMODE_MERGED:
      QueryModulesWhenChapterOn(ctx);
      return 1;
    case MODULE_EVENT_SETTINGS_FILE:
      TransferChaptersWithFile(ctx, static_cast<const ModuleSettingsFileTransfer *>(parameter));
      return 0;
    case MODULE_EVENT_CHAPTER_DIALOG_BUTTON:
      OnChapterDialogButton(ctx, static_cast<const ModulePageButton *>(parameter));
      return 0;
    case MODULE_EVENT_SNAPSHOT_PUSH:
    case MODULE_EVENT_SNAPSHOT_RESTORE:
      SnapshotChapters(ctx, privateData, event == MODULE_EVENT_SNAPSHOT_PUSH);
      return 0;
    case MODULE_EVENT_CHAPTER_TRAY_TEST: {
      ChapterTrayTest *test = static_cast<ChapterTrayTest *>(parameter);
      if (test != nullptr)
        test->answer = TestChapterTrayFlag(static_cast<DWORD>(test->attributes), static_cast<DWORD>(test->kind));
      return 1;
    }
    case MODULE_EVENT_CHAPTER_DEFAULT_TRAY: {
      ChapterDefaultTray *record = static_cast<ChapterDefaultTray *>(parameter);
      if (record != nullptr)
        SetChapterDefaultTrayByFlag(static_cast<DWORD>(record->attributes), static_cast<DWORD>(record->trayValue),
                                    record->flags, ctx);
      return 1;
    }
    case MODULE_EVENT_CHAPTER_RESET:
      ResetChapterDefaultTrays(ctx);
      return 1;
    case MODULE_EVENT_SAVE_CLASS:
    case MODULE_EVENT_LOAD_PRINTER_ITEMS:
      return AnswerItemQuery(static_cast<ModuleItemQuery *>(parameter));
    case MODULE_EVENT_LOAD_PASS_DONE:
    case MODULE_EVENT_SAVE_PASS_DONE: {
      // The list goes with the per-user store's class-3 items.
      const ModuleStorePass *pass = static_cast<const ModuleStorePass *>(parameter);
      if (pass == nullptr || pass->itemClass != 3 || pass->mode != 2) return 0;
      if (event == MODULE_EVENT_LOAD_PASS_DONE)
        LoadChapterList(ctx, nullptr, 0);
      else
        SaveChapterList(ctx, nullptr);
      return 0;
    }
    case MODULE_EVENT_CHAPTERS_RELOADED:
      RevalidateChapterTrays(ctx, FALSE);
      return 1;
    default:
      return 0;
  }
}
