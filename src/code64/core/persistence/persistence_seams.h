// The steps of a settings-file load and save that later subsystems supply, each called
// through this table so that a test can put its own answer in front. The table in force is
// made in persistence_seam_table.cpp, above the subsystems whose answers it holds.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

struct PersistenceSeamTable {
  // Warning with one text argument (the file's path); the owner none means the active window.
  int (*showWarningMessageWithText)(DriverContext *ctx, HWND owner, DWORD messageId, LPCWSTR text);
  // 1 when the resolution feature takes numbers, 0 when it lists options, -1 unknown.
  int (*getResolutionFeatureForm)(DriverContext *ctx);
  // After a load: the selected watermark stored under its number (setting qdmWmID).
  void (*storeSelectedWatermark)(DriverContext *ctx);
  // Before a save, on the copy of the settings: the selected watermark loaded.
  void (*loadSelectedWatermark)(DriverContext *ctx);
  // The current settings saved into quality entry `entry` / entry `entry` loaded.
  void (*saveQualityEntry)(DriverContext *ctx, DWORD entry);
  void (*loadQualityEntry)(DriverContext *ctx, DWORD entry);
  // The locale-country defaults of a loaded file.
  void (*applyLocaleDefaults)(DriverContext *ctx);
  // The context's own DEVMODE merged into its settings with the merge flags.
  void (*mergeContextDevmode)(DriverContext *ctx, DWORD mergeFlags);
  // The public DEVMODE fields taken into the settings before a save.
  void (*takePublicDevmodeFields)(DriverContext *ctx);
  // The feature default of a setting.
  ULONGLONG (*getFeatureDefault)(DriverContext *ctx, DWORD settingId);
  // A quality file rebuilt from its installed copy.
  BOOL (*copyPresetFile)(DriverContext *ctx, LPCWSTR source, LPCWSTR target, DWORD flags);
};

// Puts the table's entries in front of the built-in ones (none: the built-in ones again).
// The table is not copied and must outlive its use; tests only.
void SetPersistenceSeamOverride(const PersistenceSeamTable *table);
// The entries in force: each the override's when it has one, else the built-in one.
PersistenceSeamTable GetPersistenceSeams(void);
