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

#define JOB_REQUEST_SEPARATION_CYCLE 901

void SetSeparationCycleFromCopies(DriverContext *ctx) {
  const SHORT copies = static_cast<SHORT>(GetSettingRaw(ctx, kDmCopies, nullptr));
  if (copies > 0) SetSettingRaw(ctx, kQdmSeparationSheetCycle, static_cast<ULONGLONG>(copies));
}

int OnJobOptionsRequestNoUi(DriverContext *ctx, WORD request, void *) {
  if (request != JOB_REQUEST_SEPARATION_CYCLE) return 0;
  SetSeparationCycleFromCopies(ctx);
  return 1;
}

// The shared events but event 14, a page event that opens a dialog.
static bool IsPageFreeJobEvent(DWORD event) {
  switch (event) {
    case 17: case 21: case 30: case 32: case 34: case 35: case 54: case 66: case 67:
      return true;
    default:
      return false;
  }
}

int OnJobOptionsEventSettingsApi(DriverContext *ctx, DWORD event, void *parameter, void *privateData) {
  return IsPageFreeJobEvent(event) ? OnJobOptionsEvent(ctx, event, parameter, privateData) : 0;
}

// Events 17 and 21 come only from the device link, which the rendering library does not carry.
int OnJobOptionsEventRendering(DriverContext *ctx, DWORD event, void *parameter, void *privateData) {
  if (event == MODULE_EVENT_DEVICE_QUERY || event == MODULE_EVENT_TRAY_DETAILS) return 0;
  return OnJobOptionsEventSettingsApi(ctx, event, parameter, privateData);
}

ULONGLONG GetJobOptionsJudgeHook(DriverContext *ctx, WORD id) {
  if (id != kWdmJudgeHookUcf90) return 0;
  ULONGLONG copies = GetSettingRaw(ctx, kDmCopies, nullptr);
  ULONGLONG cycle = GetSettingRaw(ctx, kQdmSeparationSheetCycle, nullptr);
  // Both are compared as signed 16-bit numbers.
  return static_cast<SHORT>(copies) < static_cast<SHORT>(cycle) ? TRUE : FALSE;
}
