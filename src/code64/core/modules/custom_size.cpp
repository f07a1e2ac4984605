// Custom paper size: the module of the free-size pages, which also sets the
// paper of an inch free size for the paper geometry.
#include "modules/modules.h"

#include "model/description_records.h"
#include "settings/free_size_limits.h"
#include "settings/length_units.h"
#include "settings_item.h"
#include "static_tables.h"
#include "template_tables.h"
#include "settings/generated/setting_ids.h"

#define FREE_SIZE_FIXED 256

#define PAGE_CUSTOM_SIZE 1017u
#define PAGE_CUSTOM_SIZE_INPUT 1041u

static bool IsControlIn(DWORD id, const WORD *ids, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

static const WORD kLengthControls[] = {2220, 2221, 2392, 2393, 2400, 2401, 2682, 2683, 2684, 2685, 2686, 2687};
static const WORD kWidthControls[] = {2224, 2225, 2394, 2395, 2398, 2399, 2689, 2690, 2691, 2692, 2693, 2694};

BOOL GetFreeSizeControlLimits(DriverContext *ctx, const Control *control, LONG *maximum, LONG *minimum) {
  if (ctx == nullptr || control == nullptr) return FALSE;
  DWORD trayId = 0, orientId = 0;
  if (ctx->activePageId == PAGE_CUSTOM_SIZE) {
    trayId = kWdmFreeSizeTray;
    orientId = kWdmFreeSizeOrient;
  } else if (ctx->activePageId == PAGE_CUSTOM_SIZE_INPUT) {
    bool paper = GetSettingRaw(ctx, kWdmInputFreeSizeType, nullptr) == 1;
    trayId = paper ? kQdmPaperFreeSizeTray : kQdmPrintFreeSizeTray;
    orientId = paper ? kQdmPaperFreeSizeOrient : kQdmPrintFreeSizeOrient;
  } else {
    return FALSE;
  }
  DWORD lengthFlag;
  if (IsControlIn(control->dlgItemId, kLengthControls, sizeof(kLengthControls) / sizeof(kLengthControls[0]))) {
    lengthFlag = 1;
  } else if (IsControlIn(control->dlgItemId, kWidthControls, sizeof(kWidthControls) / sizeof(kWidthControls[0]))) {
    lengthFlag = 0;
  } else {
    return FALSE;
  }
  DWORD tray = static_cast<DWORD>(GetSettingRaw(ctx, trayId, nullptr));
  DWORD orientation = static_cast<DWORD>(GetSettingRaw(ctx, orientId, nullptr));
  return GetFreeSizeLimits(ctx, tray, orientation, maximum, minimum, lengthFlag);
}

BOOL GetControlRange(DriverContext *ctx, const Control *control, LONG *minimum, LONG *maximum) {
  if (ctx == nullptr || control == nullptr || minimum == nullptr || maximum == nullptr) return FALSE;
  LONG low = 0, high = 0;
  if (!GetFreeSizeControlLimits(ctx, control, &high, &low)) {
    const FeatureNode *node = static_cast<const FeatureNode *>(control->ruleNode);
    if (node == nullptr || node->payload == nullptr || (node->type & 0xFFu) != FEATURE_TYPE_NUMERIC) return FALSE;
    low = static_cast<const NumericRecord *>(node->payload)->minimum;
    high = static_cast<const NumericRecord *>(node->payload)->maximum;
  }
  LONG shownLow = GetLengthForDisplay(ctx, 0, low);
  if (SetLengthFromDisplay(ctx, 0, shownLow) < low) ++shownLow;
  LONG shownHigh = GetLengthForDisplay(ctx, 0, high);
  if (shownHigh > 0 && SetLengthFromDisplay(ctx, 0, shownHigh) > high) --shownHigh;
  *minimum = shownLow;
  *maximum = shownHigh;
  return TRUE;
}

int OnFreeSizeRequest(DriverContext *, WORD, void *) { return 0; }

int OnFreeSizeCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) { return 0; }

// Event 45: an inch free size takes its paper length and width from the inch
// settings, so the geometry is not rounded through millimetres.
static int AnswerPaperGeometry(DriverContext *ctx, ModulePaperGeometry *geometry) {
  if (geometry == nullptr || geometry->devmode == nullptr) return 0;
  if (GetSettingRaw(ctx, kQdmDspUnit, nullptr) == 0) return 0;
  if (geometry->devmode->dmPaperSize != FREE_SIZE_FIXED) return 0;
  if (GetSettingRaw(ctx, kWdmInputFreeSizeType, nullptr) != 1) return 0;
  geometry->devmode->dmPaperLength = static_cast<SHORT>(GetSettingRaw(ctx, kQdmPaperINCHLength, nullptr));
  geometry->devmode->dmPaperWidth = static_cast<SHORT>(GetSettingRaw(ctx, kQdmPaperINCHWidth, nullptr));
  geometry->veto = 1;
  return 0;
}

int OnFreeSizeEvent(DriverContext *ctx, DWORD event, void *parameter, void *) {
  if (event == MODULE_EVENT_PAPER_GEOMETRY) return AnswerPaperGeometry(ctx, static_cast<ModulePaperGeometry *>(parameter));
  return 0;
}

// Event 47 comes only from the user interface's rule actions.
#define MODULE_EVENT_RULE_ACTION 47u

int OnFreeSizeEventRendering(DriverContext *ctx, DWORD event, void *parameter, void *privateData) {
  if (event == MODULE_EVENT_RULE_ACTION) return 0;
  return OnFreeSizeEvent(ctx, event, parameter, privateData);
}
