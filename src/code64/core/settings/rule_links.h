// What the settings core asks of the rule engine above it while it translates values,
// as a table of function pointers the engine's side fills when the core is set up.
// Unfilled entries give the answers of a context without rules.
#pragma once

#include <driver_context.h>

struct SettingsRuleLinks {
  DWORD (*isSheetLandscapeAfterLayout)(DriverContext *ctx);  // 1 when the sheet is landscape after layout
};

// The table is not copied and must outlive its use; none empties it.
void SetSettingsRuleLinks(const SettingsRuleLinks *links);

// The calls through the table, each with the unfilled answer (0).
DWORD LinkedSheetLandscapeAfterLayout(DriverContext *ctx);
