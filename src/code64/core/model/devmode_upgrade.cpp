// The version upgrade of a DEVMODE's settings through the model's conversion rule.
#include "model/devmode_upgrade.h"

#include "devmode_private.h"
#include "model/judge_eval.h"
#include "settings/devmode_convert.h"
#include "settings_item.h"
#include "template_tables.h"
#include "settings/generated/setting_ids.h"

#define CONVERSION_RULE_NAME "QPD_ConvertDevmode"

int UpgradeDevmode(const BYTE *devmode, DriverContext *ctx) {
  int result = 0;
  BYTE *own = GetDevmodePrivatePart(ctx);
  if (own != nullptr && CompareDevmodeVersion(devmode) == 1) {
    DWORD stored = ReadDevmodeVersion(devmode);
    DWORD current = CurrentDevmodeVersion(ctx);
    result = RunDevmodeConversionSteps(stored, current, ctx);
    // The version is written even when the steps return 0, so a model without the conversion rule
    // still ends up with the current version stored.
    WritePrivateVersion(own, current);
  }
  return result;
}

int RunDevmodeConversionSteps(DWORD from, DWORD to, DriverContext *ctx) {
  const RuleFeature *rule = FindRuleFeatureByName(CONVERSION_RULE_NAME);
  if (rule == nullptr || FindExclusiveRow(rule->featureIndex, ctx) == nullptr) return 0;
  // Going from 3 to 6 runs the rule with 4, 5 and 6. When the rule itself leaves 6 or more in the
  // setting, the loop ends early; a lower value does not move `version`, which counts on by
  // itself.
  for (DWORD version = from; version < to;) {
    ++version;
    SetSettingRaw(ctx, kWdmConvertVersion, version);
    RunExclusiveTransact(rule->featureIndex, 0, ctx);
    if (GetSettingRaw(ctx, kWdmConvertVersion, nullptr) >= to) break;
  }
  return 1;
}
