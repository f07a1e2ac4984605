// The table through which the settings core asks the rule engine above it.
#include "settings/rule_links.h"

#include <atomic>

static std::atomic<const SettingsRuleLinks *> g_links{nullptr};

void SetSettingsRuleLinks(const SettingsRuleLinks *links) { g_links.store(links, std::memory_order_release); }

DWORD LinkedSheetLandscapeAfterLayout(DriverContext *ctx) {
  const SettingsRuleLinks *links = g_links.load(std::memory_order_acquire);
  return links != nullptr && links->isSheetLandscapeAfterLayout != nullptr ? links->isSheetLandscapeAfterLayout(ctx)
                                                                           : 0;
}
