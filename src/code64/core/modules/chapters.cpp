// Chapters and covers: the module of the chapter list, whose settings are kept
// in the per-user store rather than with the printer's other items.
#include "modules/modules.h"

#include "settings_item.h"
#include "settings/generated/setting_ids.h"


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

int OnChaptersEvent(DriverContext *, DWORD event, void *parameter, void *) {
  switch (event) {
    case MODULE_EVENT_SAVE_CLASS:
    case MODULE_EVENT_LOAD_PRINTER_ITEMS:
      return AnswerItemQuery(static_cast<ModuleItemQuery *>(parameter));
    default:
      // The chapter list's load and save (events 18, 23, 24) and the option query
      // (event 12) go through the per-user store.
      return 0;
  }
}
