// The fill of the link tables through which lower parts of the core reach the parts above.
#include "context/core_links.h"

#include "devicelink/config_link.h"
#include "model/builtin_func.h"
#include "model/condition_dispatch.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/sheet_conditions.h"
#include "services/service_links.h"
#include "settings/rule_links.h"
#include "settings_item.h"

static ULONGLONG ReadSetting(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }

static const ServiceLinks kServiceLinks = {
    ReadSetting, GetUiResDllName, IsBevlonLinkAvailable, IsBevlonBidiLinkAvailable, GetConfigLinkPrinterKind,
};

static const JudgeEvalLinks kJudgeLinks = {
    GetVirtualConditionValue,
    RunBuiltInFunc,
};

static const SettingsRuleLinks kRuleLinks = {
    IsSheetLandscapeAfterLayout,
};

void InstallCoreLinks() {
  // Thread-safe once: the tables hold constants, so a second fill would change nothing.
  static const bool installed = [] {
    SetServiceLinks(&kServiceLinks);
    SetSettingsRuleLinks(&kRuleLinks);
    SetJudgeEvalLinks(&kJudgeLinks);
    return true;
  }();
  (void)installed;
}
