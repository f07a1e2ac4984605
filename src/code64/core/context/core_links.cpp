// The fill of the link tables through which lower parts of the core reach the parts above.
#include "context/core_links.h"

#include "context/user_check.h"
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

// The per-user check the configuration link's synchronisation starts with: an install
// state of 0 goes on, 1 and 5 need the user's settings made usable, others stop.
static BOOL CheckUserForConfigLink(DriverContext *ctx, const PRINTER_INFO_2W *printerInfo,
                                   const DRIVER_INFO_3W *driverInfo) {
  DWORD state = 0;
  if (ctx == nullptr || !GetUserInstallState(ctx->printer, &state, printerInfo)) return FALSE;
  if (state == 1 || state == 5) return EnsureUserSettings(ctx->printer, 0, printerInfo, driverInfo) == 1;
  return state == 0;
}

static const ServiceLinks kServiceLinks = {
    ReadSetting, GetUiResDllName, IsConfigServerActive, IsConfigServerActive, GetConfigServerType,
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
    SetConfigLinkUserCheck(CheckUserForConfigLink);
    return true;
  }();
  (void)installed;
}
