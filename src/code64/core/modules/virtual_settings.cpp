// The virtual settings the feature modules answer for the rule evaluator.
#include "modules/modules.h"

ULONGLONG GetModuleVirtualSetting(DriverContext *ctx, WORD id) {
  if (id >= 1292 && id <= 1307) return GetColorMatchingJudgeHook(ctx, id);
  if (id >= 1404 && id <= 1419) return GetJobOptionsJudgeHook(ctx, id);
  return 0;
}
