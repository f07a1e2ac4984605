// Print method and job options: the module of the print-method and job pages,
// which also answers the resolution list, the fit-paper query and a judge hook.
#include "modules/modules.h"

#include "devicelink/bidi_query.h"
#include "devicelink/bidi_replies.h"
#include "devicelink/device_link.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"


int OnJobOptionsRequest(DriverContext *, WORD, void *) { return 0; }

int OnJobOptionsCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) { return 0; }

int OnJobOptionsEvent(DriverContext *ctx, DWORD event, void *parameter, void *) {
  ULONGLONG *answer = static_cast<ULONGLONG *>(parameter);
  switch (event) {
    case MODULE_EVENT_DEVICE_QUERY: {
      DeviceQueryRequest *request = static_cast<DeviceQueryRequest *>(parameter);
      if (request != nullptr) request->result = static_cast<ULONGLONG>(QueryDeviceOptionsWithProgress(ctx, request->parent));
      return 1;
    }
    case MODULE_EVENT_TRAY_DETAILS:
      if (answer != nullptr) *answer = 1;
      return 1;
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
  if (id != kWdmJudgeHookUcf90) return 0;
  ULONGLONG copies = GetSettingRaw(ctx, kDmCopies, nullptr);
  ULONGLONG cycle = GetSettingRaw(ctx, kQdmSeparationSheetCycle, nullptr);
  // Both are compared as signed 16-bit numbers.
  return static_cast<SHORT>(copies) < static_cast<SHORT>(cycle) ? TRUE : FALSE;
}
