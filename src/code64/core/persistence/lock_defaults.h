// The steps of a load pass that belong to the administrator locks and the special
// functions (the locked default settings, the special-function settings and switch) and
// the custom media table. They arrive with the locks; until then each does nothing, and
// a test may put its own table in their place to watch when they run.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

struct LockDefaultSteps {
  BOOL (*readLockDefaultData)(HANDLE printer, DriverContext *ctx);
  BOOL (*loadSpecialFunctionSettings)(HANDLE printer, DriverContext *ctx);
  BOOL (*loadDriverSettingsSwitch)(HANDLE printer, DriverContext *ctx);
  BOOL (*loadCustomMediaTable)(HANDLE printer, DriverContext *ctx);
  BOOL (*saveCustomMediaTable)(HANDLE printer, DriverContext *ctx);
};

BOOL ReadLockDefaultData(HANDLE printer, DriverContext *ctx);
BOOL LoadSpecialFunctionSettings(HANDLE printer, DriverContext *ctx);
BOOL LoadDriverSettingsSwitch(HANDLE printer, DriverContext *ctx);
BOOL LoadCustomMediaTable(HANDLE printer, DriverContext *ctx);
BOOL SaveCustomMediaTable(HANDLE printer, DriverContext *ctx);

// The form of the resolution feature (of qdmDstResolutionW): 0 for a list with options,
// 1 for a number while the setting is not 0, else -1.
int GetResolutionFeatureForm(DriverContext *ctx);

// Replaces the steps (none restores the built-in ones). For tests; the table must
// outlive its use.
void SetLockDefaultStepsOverride(const LockDefaultSteps *steps);
