// Chapters and covers: the module of the chapter list, whose settings are kept
// in the per-user store rather than with the printer's other items.
#include "modules/modules.h"

#include "devicelink/bidi_replies.h"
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


int OnChaptersRequest(DriverContext *, WORD, void *) { return 0; }

int OnChaptersCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) { return 0; }

// Events 4 and 5: every item but the chapter settings is kept out of the
// printer's store by this module's answer; the chapter settings are left to the store.
static int AnswerItemQuery(ModuleItemQuery *query) {
  if (query == nullptr || query->item == nullptr) return 0;
  ULONGLONG id = query->item->id;
  if (id >= kWdmChapterNum && id <= kWdmChapterUseTray8) return 0;
  query->answer = 1;
  return 1;
}

int OnChaptersEvent(DriverContext *ctx, DWORD event, void *parameter, void *) {
  switch (event) {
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
    default:
      // The chapter list's load and save (events 18, 23, 24) and the option query
      // (event 12) go through the per-user store.
      return 0;
  }
}
