// Print method and job options: the module of the print-method and job pages,
// which also answers the resolution list, the fit-paper query and a judge hook.
#include "modules/modules.h"

#include "settings_item.h"

#define SETTING_COPIES 12u
#define SETTING_SEPARATION_SHEET_CYCLE 411u
#define JUDGE_COPIES_BELOW_CYCLE 1404u

int OnJobOptionsRequest(DriverContext *, WORD, void *) { return 0; }

int OnJobOptionsCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) { return 0; }

int OnJobOptionsEvent(DriverContext *, DWORD event, void *parameter, void *) {
  ULONGLONG *answer = static_cast<ULONGLONG *>(parameter);
  switch (event) {
    case MODULE_EVENT_LIST_RESOLUTIONS:
      if (answer != nullptr) *answer = 0;
      return 1;
    case MODULE_EVENT_FIT_PAPER:
      if (answer != nullptr) *answer = 1;
      return 0;
    default:
      return 0;
  }
}

ULONGLONG GetJobOptionsJudgeHook(DriverContext *ctx, WORD id) {
  if (id != JUDGE_COPIES_BELOW_CYCLE) return 0;
  ULONGLONG copies = GetSettingRaw(ctx, SETTING_COPIES, nullptr);
  ULONGLONG cycle = GetSettingRaw(ctx, SETTING_SEPARATION_SHEET_CYCLE, nullptr);
  return copies < cycle ? TRUE : FALSE;
}
